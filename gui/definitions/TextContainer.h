#pragma once
// A watched file of numbered texts ("GUID=text" lines, UTF-16LE with its
// byte-order mark) for one GUID range of the text engine. A variant file of
// the same name in a sub-folder overrides entries of the main file. Changes
// are delivered in the main thread's sync step and reload the main file.

#include "engine/services/FileChangeNotify.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string>

class CTextContainer : public CFileChangeNotify
{
public:
    // Lines longer than this are split.
    static constexpr size_t kMaxLineLength = 409599;

    CTextContainer(const char* path, const char* subFolder, int32 firstGUID, int32 lastGUID);
    ~CTextContainer() override = default;

    // False when the file does not open or lacks the byte-order mark; entries
    // are only added or replaced.
    bool Load(const char* path);
    void OnFileChanged(const CZQString& fileName, int32 userValue) override;

    // The text of the GUID, null when the container has none.
    const std::u16string* Find(int32 guid) const;
    const std::string& GetPath() const { return m_Path; }
    int32 GetFirstGUID() const { return m_FirstGUID; }
    int32 GetLastGUID() const { return m_LastGUID; }
    const std::map<int32, std::u16string>& GetTexts() const { return m_Texts; }

private:
    std::string m_Path;
    int32 m_FirstGUID;
    int32 m_LastGUID;
    std::map<int32, std::u16string> m_Texts;
};
