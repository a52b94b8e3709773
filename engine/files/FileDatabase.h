#pragma once
// The file database: one sorted index over the loose data folder and the
// members of the mounted archives, so folder scans (scripts, shaders) see
// both without walking the disk each time. The index is rebuilt on request;
// when the archive set changes (a late mount) the archive part follows on the
// next query by itself.

#include "engine/services/CriticalSection.h"
#include "engine/services/SingletonTemplate.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string>
#include <vector>

class CResFile;

class CFileDatabase : public CSingletonTemplate<CFileDatabase>, public CSingletonBase
{
public:
    CFileDatabase();
    ~CFileDatabase() override;

    // The archive set indexed (the program's set unless given).
    void SetArchiveSet(CResFile* archives);
    // The loose folders indexed, relative to the working folder ("data").
    void SetLooseFolders(const std::vector<std::string>& folders);

    // Indexes the loose folders and the archive members anew.
    void Rebuild();
    bool IsBuilt() const;
    uint32 GetFileCount() const;

    // Whether the index knows the file (any separator, any case).
    bool Contains(const char* name) const;
    // Names matching "folder/mask", sorted, with "/" separators; a member that
    // is also a loose file is listed once, in the loose spelling.
    void FindFiles(const char* pattern, bool withSubfolders, std::vector<std::string>& names) const;

private:
    void IndexLooseFolder(const std::string& folder);
    void RefreshArchives() const;

    mutable CCriticalSection m_Lock;
    CResFile* m_Archives = nullptr;
    std::vector<std::string> m_LooseFolders;
    // Normalised name -> spelling to report.
    std::map<std::u16string, std::string> m_Loose;
    mutable std::map<std::u16string, std::string> m_Members;
    mutable uint32 m_ArchiveGeneration = 0;
    bool m_Built = false;
};
