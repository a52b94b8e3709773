#pragma once
// The GUI's settings: the icon definitions, the quest reminder, file watching,
// the language folder and the localisation file.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CLocalisationSettings
{
public:
    CLocalisationSettings() : m_LanguageFolder("data/loca/eng"), m_LocalisationFile("txt/localisation.xml") {}

    // Also sets the process-wide folder of localised textures.
    void SetLanguageFolder(const CZQString& folder);
    const CZQString& GetLanguageFolder() const { return m_LanguageFolder; }
    const CZQString& GetLocalisationFile() const { return m_LocalisationFile; }
    void SetIconDefinitionsPath(const CZQString& path) { m_IconDefinitionsPath = path; }
    const CZQString& GetIconDefinitionsPath() const { return m_IconDefinitionsPath; }
    void SetQuestReminder(bool on) { m_QuestReminder = on; }
    bool GetQuestReminder() const { return m_QuestReminder; }
    void SetFileWatching(bool on) { m_FileWatching = on; }
    bool GetFileWatching() const { return m_FileWatching; }
    void SetFlagByte(uint8 value) { m_FlagByte = value; }
    uint8 GetFlagByte() const { return m_FlagByte; }

private:
    uint8 m_FlagByte = 0;
    CZQString m_IconDefinitionsPath;
    bool m_QuestReminder = false;
    bool m_FileWatching = false;
    CZQString m_LanguageFolder;
    CZQString m_LocalisationFile;
};

// The folder of localised textures: the language folder with '/' separators
// and without trailing '/', blanks or tabs.
const CZQString& GetLocalisedTextureFolder();
