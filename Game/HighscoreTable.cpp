/*
 * Keeps a short ranking of scores in memory, highest first, and moves it to and from a node-tree
 * file. Load reads the user's file, going through CreateFromDefault when that fails, and feeds the
 * name and score pairs to AddScore, which alone keeps the order and the size limit. Save goes the
 * other way: it loads the existing file, lets WriteTree replace what is below the top node and
 * writes it back. Load also stores the file name that Save falls back on.
 */
#include "Game/HighscoreTable.h"

#include "engine/base/ConfigDoc.h"
#include "platform/UserFolders.h"
#include "platform/WideString.h"

#include <cstdlib>
#include <string>

namespace
{

// Every folder on the way to the file's folder; existing ones stay.
void MakeFolderOf(const std::string& fileName)
{
    const size_t last = fileName.find_last_of("/\\");
    if (last == std::string::npos || last == 0)
        return;
    // "a/b/c.txt" makes "a" and then "a/b", parents first. Starting at 1 keeps a leading separator
    // from giving an empty folder name.
    for (size_t at = fileName.find_first_of("/\\", 1); at != std::string::npos && at <= last;
         at = fileName.find_first_of("/\\", at + 1)) {
        const std::u16string folder = Platform::Utf8ToUtf16(fileName.c_str(), static_cast<ptrdiff_t>(at));
        Platform::MakeFolder(folder.c_str());
    }
}

} // namespace

int64 CHighscoreTable::ParseScore(const CZQStringW& text)
{
    // strtoll stops at the first other character and saturates at the ends.
    const std::string narrow = Platform::Utf16ToUtf8(text.GetString(), text.GetLength());
    return static_cast<int64>(std::strtoll(narrow.c_str(), nullptr, 10));
}

bool CHighscoreTable::Load(const char* fileName, const char* defaultFileName)
{
    CConfigDocTemplateW document;
    if (!document.Load(fileName)) {
        if (!CreateFromDefault(fileName, defaultFileName) || !document.Load(fileName))
            return false;
    }
    m_Entries.clear();
    m_FileName = fileName;
    CConfigNode* table = document.GoToFirstChild(document.GetTopNode());
    if (table == nullptr)
        return true;
    // The limit is tested between entries only; pairs beyond it inside one entry are trimmed by
    // AddScore.
    for (CConfigNode* child = table->GetChild(0); child != nullptr && static_cast<int32>(m_Entries.size()) < m_MaxEntries;
         child = child->GetNextSibling()) {
        if (child->GetName() != "Entry")
            continue;
        // An entry may carry several name and score pairs; each pair counts.
        CZQStringW name;
        int64 score = 0;
        int32 counted = 0;
        for (CConfigNode* field = child->GetChild(0); field != nullptr; field = field->GetNextSibling()) {
            if (field->GetName() == "Playername") {
                name = document.GetTextW(field);
            } else if (field->GetName() == "Score") {
                score = ParseScore(document.GetTextW(field));
            } else {
                continue;
            }
            // Two fields complete a pair in either order, so "Score" may come before "Playername".
            if (++counted == 2) {
                AddScore(name, score);
                counted = 0;
            }
        }
    }
    return true;
}

void CHighscoreTable::AddScore(const CZQStringW& name, int64 score)
{
    // With 50, 40, 40, 30 a new 40 stops at the 30 and goes in before it. In a full table a score
    // that passes every entry is dropped.
    auto at = m_Entries.begin();
    while (at != m_Entries.end() && at->m_Score >= score)
        ++at;
    if (at != m_Entries.end())
        m_Entries.insert(at, SEntry{name, score});
    else if (static_cast<int32>(m_Entries.size()) < m_MaxEntries)
        m_Entries.push_back(SEntry{name, score});
    while (static_cast<int32>(m_Entries.size()) > m_MaxEntries)
        m_Entries.pop_back();
}

void CHighscoreTable::WriteTree(CConfigDocTemplateW& document, CConfigNode* fileNode) const
{
    document.SetCurrentNode(fileNode);
    document.ClearNode();
    CConfigNode* table = document.AddNode("HighscoreTable", fileNode);
    for (const SEntry& entry : m_Entries) {
        CConfigNode* record = document.AddNode("Entry", table);
        document.SetNodeTextW(entry.m_Name, document.AddNode("Playername", record));
        document.AddNode("Score", record);
        // No node is passed, so this relies on the "Score" node added just before.
        document.SetNodeInt64(entry.m_Score);
    }
}

bool CHighscoreTable::Save(const char* fileName)
{
    const std::string name = fileName != nullptr && fileName[0] != '\0' ? fileName : m_FileName.GetString();
    if (name.empty())
        return false;
    CConfigDocTemplateW document;
    // The save below is given no path; it relies on the document having been loaded from this one.
    if (!document.Load(name.c_str()))
        return false;
    WriteTree(document, document.GetTopNode());
    return document.Save();
}

bool CHighscoreTable::CreateFromDefault(const char* fileName, const char* defaultFileName)
{
    if (fileName == nullptr || fileName[0] == '\0')
        return false;
    CConfigDocTemplateW source;
    if (!source.Load(defaultFileName))
        return false;
    // Made only after the default has loaded, so a missing default leaves no new folders behind.
    MakeFolderOf(fileName);
    return source.SaveNodeToFile(fileName, source.GetTopNode());
}
