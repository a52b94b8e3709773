/*
 * Keeps two maps from normalised name to reported spelling, one for files on disk and one for
 * archive members, and answers lookups and mask searches from both. Rebuild fills them; until it
 * has run, queries answer from whatever the maps hold. After that, each file query compares the
 * archive generation and relists the members when it has changed, while the disk part stays as it
 * was until the next Rebuild. One lock covers all of this state.
 */
#include "engine/files/FileDatabase.h"

#include "engine/files/ResFile.h"
#include "platform/FileSystem.h"

#include <cstring>

CFileDatabase::CFileDatabase() : m_Lock("FileDatabaseLock"), m_LooseFolders{"data"} {}

CFileDatabase::~CFileDatabase() = default;

void CFileDatabase::SetArchiveSet(CResFile* archives)
{
    CScopedLock lock(m_Lock);
    m_Archives = archives;
    m_ArchiveGeneration = 0;
    m_Members.clear();
    m_Built = false;
}

void CFileDatabase::SetLooseFolders(const std::vector<std::string>& folders)
{
    CScopedLock lock(m_Lock);
    m_LooseFolders = folders;
    m_Built = false;
}

void CFileDatabase::IndexLooseFolder(const std::string& folder)
{
    Platform::FindDataA data;
    std::string pattern = folder + "/*";
    Platform::FindHandle handle = Platform::FindFirstFileA(pattern.c_str(), &data);
    if (handle == Platform::kInvalidFindHandle)
        return;
    do
    {
        // Skipping these two keeps the recursion from re-entering the same folder or climbing out
        // of it. A continue in a do-while still evaluates the condition, so the scan moves on to
        // the next name.
        if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0)
            continue;
        std::string path = folder + "/" + data.cFileName;
        if (data.dwFileAttributes & Platform::kFileAttributeDirectory)
            IndexLooseFolder(path);
        else
            m_Loose.emplace(CResFile::NormalizeName(path.c_str()), path);
    } while (Platform::FindNextFileA(handle, &data));
    Platform::FindClose(handle);
}

// Callers must hold m_Lock, since this rewrites the mutable member map even from const queries.
void CFileDatabase::RefreshArchives() const
{
    CResFile* archives = m_Archives != nullptr ? m_Archives : CResFile::GetInstance();
    uint32 generation = archives->GetGeneration();
    if (generation == m_ArchiveGeneration && m_Built)
        return;
    m_Members.clear();
    std::vector<std::string> names;
    archives->ListEntries(names);
    for (const std::string& name : names)
        m_Members.emplace(CResFile::NormalizeName(name.c_str()), name);
    m_ArchiveGeneration = generation;
}

void CFileDatabase::Rebuild()
{
    CScopedLock lock(m_Lock);
    m_Loose.clear();
    for (const std::string& folder : m_LooseFolders)
    {
        std::u16string normalised = CResFile::NormalizeName(folder.c_str());
        while (!normalised.empty() && normalised.back() == u'/')
            normalised.pop_back();
        IndexLooseFolder(CResFile::NarrowName(normalised));
    }
    m_ArchiveGeneration = 0;
    // With m_Built false, RefreshArchives cannot return early, so the members are relisted even
    // when the generation has not changed.
    m_Built = false;
    RefreshArchives();
    m_Built = true;
}

bool CFileDatabase::IsBuilt() const
{
    CScopedLock lock(m_Lock);
    return m_Built;
}

uint32 CFileDatabase::GetFileCount() const
{
    CScopedLock lock(m_Lock);
    if (m_Built)
        RefreshArchives();
    uint32 count = static_cast<uint32>(m_Loose.size());
    // A member that is also on disk counts once: three loose files and two members with one name
    // in common give 4.
    for (const auto& member : m_Members)
        count += m_Loose.count(member.first) == 0 ? 1 : 0;
    return count;
}

bool CFileDatabase::Contains(const char* name) const
{
    std::u16string key = CResFile::NormalizeName(name);
    CScopedLock lock(m_Lock);
    if (m_Built)
        RefreshArchives();
    return m_Loose.count(key) != 0 || m_Members.count(key) != 0;
}

void CFileDatabase::FindFiles(const char* pattern, bool withSubfolders, std::vector<std::string>& names) const
{
    std::u16string folder;
    std::string mask;
    CResFile::SplitPattern(pattern, folder, mask);
    std::u16string prefix = folder.empty() ? folder : folder + u"/";
    CScopedLock lock(m_Lock);
    if (m_Built)
        RefreshArchives();
    std::map<std::u16string, std::string> found;
    auto scan = [&](const std::map<std::u16string, std::string>& index) {
        // Keys with the same prefix are neighbours in the sorted map, so the walk ends at the
        // first mismatch. With prefix "data/ui/", the key "data/ui/a/b.txt" leaves "a/b.txt",
        // which is skipped without subfolders and otherwise matched as "b.txt".
        for (auto it = index.lower_bound(prefix); it != index.end(); ++it)
        {
            const std::u16string& key = it->first;
            if (key.compare(0, prefix.size(), prefix) != 0)
                break;
            std::u16string rest = key.substr(prefix.size());
            size_t slash = rest.rfind(u'/');
            if (slash != std::u16string::npos && !withSubfolders)
                continue;
            std::u16string file = slash == std::u16string::npos ? rest : rest.substr(slash + 1);
            if (Platform::MatchesPattern(CResFile::NarrowName(file), mask))
                found.emplace(key, it->second);
        }
    };
    // Loose files go first because emplace keeps an existing entry, so the disk spelling wins.
    scan(m_Loose);
    scan(m_Members);
    names.clear();
    for (const auto& entry : found)
        names.push_back(entry.second);
}
