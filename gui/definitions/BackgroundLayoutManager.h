#pragma once
// The background layout manager: every background definition and cell of the
// GUI in two tables, the layouts it hands out on them, and the ".bg2" files
// it has read by normalised name, so a file is read once however many
// windows show it. Read ".bg2" files are watched while file watching is on
// and reloaded in the main thread's sync step, where the GUI job does not
// draw. Owned by the GUI core.

#include "engine/services/FileChangeNotify.h"
#include "gui/definitions/BackgroundLayout.h"

#include <list>
#include <map>
#include <string>
#include <vector>

class CBackgroundLayoutManager : public CFileChangeNotify
{
public:
    static constexpr int32 kNameFieldSize = 260;
    static constexpr int32 kNameEntrySize = kNameFieldSize + 4;

    CBackgroundLayoutManager();
    ~CBackgroundLayoutManager() override;
    // Whether the manager still exists: a window gives its layouts back to
    // their manager while it does, also while the GUI core is going.
    static bool IsAlive(const CBackgroundLayoutManager* manager);

    // Lower case, "\" made "/": the key of the name table.
    static std::string NormalizeName(const char* name);

    // False, and nothing changed, when the file does not open or its counts
    // and ranges do not fit its size.
    bool ReadBinary(const char* path);
    bool WriteBinary(const char* path) const;
    CBackgroundLayout* CreateLayout();
    CBackgroundLayout* CloneLayout(const CBackgroundLayout* layout);
    void ReleaseLayout(CBackgroundLayout* layout);
    bool FindLoaded(const std::string& name, CBackgroundLayout& layout) const;
    void RegisterName(const std::string& name, uint32 range);
    void Clear();
    void OnFileChanged(const CZQString& fileName, int32 userValue) override;
    int32 GetDefinitionCount() const { return static_cast<int32>(m_Definitions.size()); }

    std::vector<CBackgroundDefinition>& GetDefinitions() { return m_Definitions; }
    std::vector<CBackgroundIcon>& GetIcons() { return m_Icons; }
    const std::map<std::string, uint32>& GetNames() const { return m_Names; }
    const std::list<CBackgroundLayout*>& GetLayouts() const { return m_Layouts; }
    // Follows the GUI core's "EnableWatchThreads" setting; on without a core
    // only when set here.
    bool IsFileWatching() const;
    void SetFileWatching(bool on) { m_FileWatching = on; }
    // Files read from their own ".bg2" since the start.
    int32 GetFilesRead() const { return m_FilesRead; }
    void CountFileRead() { ++m_FilesRead; }

private:
    std::vector<CBackgroundDefinition> m_Definitions;
    std::vector<CBackgroundIcon> m_Icons;
    std::map<std::string, uint32> m_Names;
    std::list<CBackgroundLayout*> m_Layouts;
    bool m_FileWatching = false;
    int32 m_FilesRead = 0;
};
