#pragma once
// The best scores with the players' names, best first, kept in a small
// UTF-16 file: "HighscoreTable" holding one "Entry" per score with its
// "Playername" and "Score". A missing user file is made from the language's
// default table. Lives with the main control.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <list>

class CConfigDocTemplateW;
class CXMLExtNode;
using CConfigNode = CXMLExtNode;

class CHighscoreTable
{
public:
    static constexpr int32 kMaxEntries = 10;

    struct SEntry {
        CZQStringW m_Name;
        int64 m_Score = 0;
    };

    // Reads the file, made from the default file first when it does not load.
    // False, with the table unchanged, when neither gives a table.
    bool Load(const char* fileName, const char* defaultFileName);
    // Before the first lower score; an equal score goes behind the others.
    void AddScore(const CZQStringW& name, int64 score);
    // Rewrites the file (the table's own when the name is empty). Nothing is
    // written when the file does not load.
    bool Save(const char* fileName);
    // Writes the default table's content under the file name, its folder
    // created first (a failed creation is left to the write to report).
    bool CreateFromDefault(const char* fileName, const char* defaultFileName);

    // The table's elements below the file node (which loses its children).
    void WriteTree(CConfigDocTemplateW& document, CConfigNode* fileNode) const;
    // The signed 64-bit decimal at the start of the text; the range's ends
    // for a number beyond it, 0 without digits.
    static int64 ParseScore(const CZQStringW& text);

    const std::list<SEntry>& GetEntries() const { return m_Entries; }
    const CZQString& GetFileName() const { return m_FileName; }

private:
    int32 m_MaxEntries = kMaxEntries;
    CZQString m_FileName;
    std::list<SEntry> m_Entries;
};
