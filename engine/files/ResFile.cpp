/*
 * Answers lookups by normalised name from a merged in-memory directory, and reads or rewrites
 * single container archives named by path. Mount opens an archive and rebuilds the directory;
 * FindEntry and ReadEntry normalise the name, then find the owning archive and entry through it.
 * The mounted state is shared and guarded by one lock. The container operations are separate: they
 * load the whole file into memory, parse it and, for changes, save it again through a writer.
 * GetArchiveEntryData joins both worlds with loose files on disk, in the order the prefer-loose
 * switch gives.
 */
#include "engine/files/ResFile.h"

#include "engine/base/ZQString.h"
#include "engine/files/CryptUtils.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResourceArchive.h"
#include "engine/services/Logger.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/WideString.h"

#include <chrono>
#include <cstring>

namespace
{

// Lowers ASCII and Latin-1 capitals by adding 32, for example 0xC4 to 0xE4. 0xD7 is the
// multiplication sign and is left out because adding 32 would turn it into the division sign 0xF7.
// Letters beyond Latin-1 pass unchanged, so their case still matters in lookups.
WCHAR FoldCase(WCHAR c)
{
    if (c >= u'A' && c <= u'Z')
        return static_cast<WCHAR>(c + 32);
    // Latin-1 capitals, as the data names may carry umlauts.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<WCHAR>(c + 32);
    return c;
}

// Builds the key form of a name: ".\Data//AI\X.csl" becomes "data/ai/x.csl". A trailing "/" is
// kept, which SplitPattern relies on, and ".." parts are not resolved.
std::u16string Normalize(std::u16string_view in)
{
    std::u16string out;
    out.reserve(in.size());
    for (WCHAR c : in)
    {
        if (c == u'\\')
            c = u'/';
        // Runs after the "\" conversion, so mixed pairs such as "\/" also shrink to one separator.
        if (c == u'/' && !out.empty() && out.back() == u'/')
            continue;
        out.push_back(FoldCase(c));
    }
    // Loops because removing one prefix can uncover another: "/./a" becomes "./a", then "a".
    for (;;)
    {
        if (out.size() >= 2 && out[0] == u'.' && out[1] == u'/')
            out.erase(0, 2);
        else if (!out.empty() && out[0] == u'/')
            out.erase(0, 1);
        else
            break;
    }
    return out;
}

void LogArchive(const char* text)
{
    CLogger::GetInstance()->Log("Files", "CResFile", "Archive", text);
}

// Supplies the time stamped on a container member when it is written.
int64 NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Cuts the normalised pattern at its last "/": "Data\AI\*.csl" gives folder "data/ai" and mask
// "*.csl". Without a separator the folder is empty and the whole text is the mask.
void CResFile::SplitPattern(const char* pattern, std::u16string& folder, std::string& mask)
{
    std::u16string normalised = CResFile::NormalizeName(pattern != nullptr ? pattern : "");
    size_t slash = normalised.rfind(u'/');
    if (slash == std::u16string::npos)
    {
        folder.clear();
        mask = CResFile::NarrowName(normalised);
    }
    else
    {
        folder = normalised.substr(0, slash);
        mask = CResFile::NarrowName(normalised.substr(slash + 1));
    }
    // "data/" leaves no mask after the cut, and a null pattern leaves nothing at all; both then
    // match every file name.
    if (mask.empty())
        mask = "*";
}

namespace
{

// Loads the complete container file into image, which callers then parse from memory. On a failed
// signature check image already holds the bytes, so only the return value says whether they may be
// used.
bool OpenContainer(const std::string& path, uint32 flags, std::vector<BYTE>& image)
{
    if (!ReadWholeDiskFile(Platform::ResolvePath(path), image, 0xffffffffu))
        return false;
    CMemorySource source(image.data(), image.size());
    if ((flags & RESFILE_VERIFY) && !g_bLooseDataFlag && !CCryptUtils::VerifyResourceFile(source))
    {
        LogArchive(("signature check failed: " + path).c_str());
        return false;
    }
    return true;
}

} // namespace

CResFile::CResFile() : m_Lock("ResFileLock") {}

CResFile::~CResFile() = default;

std::u16string CResFile::NormalizeName(const char* name)
{
    if (name == nullptr)
        return std::u16string();
    return Normalize(Platform::Utf8ToUtf16(name));
}

std::u16string CResFile::NormalizeName(const WCHAR* name)
{
    if (name == nullptr)
        return std::u16string();
    return Normalize(std::u16string_view(name));
}

std::string CResFile::NarrowName(const std::u16string& name)
{
    return Platform::Utf16ToUtf8(name.c_str(), static_cast<ptrdiff_t>(name.size()));
}

void CResFile::SetPreferLooseFiles(bool prefer)
{
    CScopedLock lock(m_Lock);
    m_PreferLooseFiles = prefer;
}

bool CResFile::GetPreferLooseFiles() const
{
    CScopedLock lock(m_Lock);
    return m_PreferLooseFiles;
}

// Opens the archive before taking the lock, so lookups from other threads are not held up by the
// disk work. A failed open leaves the set and its generation unchanged.
bool CResFile::Mount(const char* archivePath)
{
    if (archivePath == nullptr || *archivePath == 0)
        return false;
    auto archive = std::make_unique<CResourceArchive>();
    std::string error;
    std::string resolved = Platform::ResolvePath(archivePath);
    if (!archive->Open(resolved, &error))
    {
        LogArchive((std::string("can not mount '") + archivePath + "': " + error).c_str());
        return false;
    }
    CScopedLock lock(m_Lock);
    m_Archives.push_back(std::move(archive));
    ++m_Generation;
    // Rebuilding at once makes the new members visible without waiting for FinishMounting.
    RebuildMergedDirectory();
    return true;
}

int32 CResFile::GetArchiveCount() const
{
    CScopedLock lock(m_Lock);
    return static_cast<int32>(m_Archives.size());
}

// Only stores the flag; the lookups here do not consult it, and UnmountAll clears it.
void CResFile::SetIndexed(bool indexed)
{
    CScopedLock lock(m_Lock);
    m_Indexed = indexed;
}

bool CResFile::IsIndexed() const
{
    CScopedLock lock(m_Lock);
    return m_Indexed;
}

// Raises the finished flag without advancing the generation, since the set of archives stays the
// same.
void CResFile::FinishMounting()
{
    CScopedLock lock(m_Lock);
    RebuildMergedDirectory();
    m_MountingFinished = true;
}

bool CResFile::IsMountingFinished() const
{
    CScopedLock lock(m_Lock);
    return m_MountingFinished;
}

// Returns the set to its unmounted state but keeps the prefer-loose switch. The generation moves
// on instead of restarting at 0, so an index built for the old set sees a difference.
void CResFile::UnmountAll()
{
    CScopedLock lock(m_Lock);
    m_Archives.clear();
    m_Directory.clear();
    m_Indexed = false;
    m_MountingFinished = false;
    m_IterationIndex = 0;
    ++m_Generation;
}

uint32 CResFile::GetGeneration() const
{
    CScopedLock lock(m_Lock);
    return m_Generation;
}

// The caller must hold m_Lock. Archives are visited in mount order and a later assignment
// overwrites an earlier one: if archives 0 and 2 both hold "data/a.txt", the key ends up pointing
// at archive 2. The stored pairs are positions in m_Archives and in that archive's entry list, so
// the map has to be rebuilt or cleared whenever the archive list changes.
void CResFile::RebuildMergedDirectory()
{
    m_Directory.clear();
    for (uint32 a = 0; a < m_Archives.size(); ++a)
    {
        const std::vector<SResArchiveEntry>& entries = m_Archives[a]->GetEntries();
        for (uint32 e = 0; e < entries.size(); ++e)
            m_Directory[entries[e].m_Name] = SMerged{a, e};
    }
}

// Restarts the walk that GetNextArchive continues. The position lives in the object, not with the
// caller, so a second walk started meanwhile resets the first. With no archives, name is left as
// it was.
bool CResFile::GetFirstArchive(CZQString& name)
{
    CScopedLock lock(m_Lock);
    m_IterationIndex = 0;
    if (m_Archives.empty())
        return false;
    name = m_Archives[0]->GetPath().c_str();
    m_IterationIndex = 1;
    return true;
}

bool CResFile::GetNextArchive(CZQString& name)
{
    CScopedLock lock(m_Lock);
    // Position 0 means no walk has been started. With three archives the first call yields index
    // 0, the next two yield 1 and 2, and at 3 the walk ends.
    if (m_IterationIndex == 0 || m_IterationIndex >= m_Archives.size())
        return false;
    name = m_Archives[m_IterationIndex]->GetPath().c_str();
    ++m_IterationIndex;
    return true;
}

uint64 CResFile::GetArchiveTotalSize() const
{
    CScopedLock lock(m_Lock);
    uint64 total = 0;
    for (const auto& archive : m_Archives)
        total += archive->GetFileSize();
    return total;
}

// An estimate: it adds the archives' own directories to the merged map's pairs and key text, but
// not the map's internal node overhead.
uint64 CResFile::GetResidentBufferSize() const
{
    CScopedLock lock(m_Lock);
    uint64 total = 0;
    for (const auto& archive : m_Archives)
        total += archive->GetDirectoryBytes();
    for (const auto& entry : m_Directory)
        total += sizeof(entry) + entry.first.capacity() * sizeof(WCHAR);
    return total;
}

bool CResFile::FindEntry(const char* name, SResEntryInfo& info) const
{
    return FindNormalized(NormalizeName(name), info);
}

bool CResFile::FindEntry(const WCHAR* name, SResEntryInfo& info) const
{
    return FindNormalized(NormalizeName(name), info);
}

// Copies the entry's details while the lock is held, so info stays usable after the archives are
// unmounted. On a miss info is not touched.
bool CResFile::FindNormalized(const std::u16string& name, SResEntryInfo& info) const
{
    CScopedLock lock(m_Lock);
    auto it = m_Directory.find(name);
    if (it == m_Directory.end())
        return false;
    const CResourceArchive& archive = *m_Archives[it->second.m_Archive];
    const SResArchiveEntry& entry = archive.GetEntries()[it->second.m_Entry];
    info.m_ArchivePath = archive.GetPath();
    info.m_Name = NarrowName(entry.m_Name);
    info.m_Offset = entry.m_Offset;
    info.m_StoredSize = entry.m_StoredSize;
    info.m_OriginalSize = entry.m_OriginalSize;
    info.m_Time = entry.m_Time;
    info.m_Flags = entry.m_Flags;
    return true;
}

bool CResFile::HasEntry(const char* name) const
{
    SResEntryInfo info;
    return FindEntry(name, info);
}

bool CResFile::ReadEntry(const char* name, std::vector<BYTE>& data) const
{
    return ReadNormalized(NormalizeName(name), data);
}

bool CResFile::ReadEntry(const WCHAR* name, std::vector<BYTE>& data) const
{
    return ReadNormalized(NormalizeName(name), data);
}

// Holds the lock through the read itself, so UnmountAll can't destroy the archive halfway; other
// calls on the set wait meanwhile.
bool CResFile::ReadNormalized(const std::u16string& name, std::vector<BYTE>& data) const
{
    CScopedLock lock(m_Lock);
    auto it = m_Directory.find(name);
    if (it == m_Directory.end())
        return false;
    return m_Archives[it->second.m_Archive]->ReadEntryData(it->second.m_Entry, data);
}

void CResFile::ListEntries(std::vector<std::string>& names) const
{
    CScopedLock lock(m_Lock);
    names.clear();
    names.reserve(m_Directory.size());
    for (const auto& entry : m_Directory)
        names.push_back(NarrowName(entry.first));
}

// "a|b|c" splits into "a" and "b|c". Text with no bar, or with nothing before or after it, is
// refused and both outputs keep their values.
bool CResFile::SplitContainerName(const char* name, std::string& container, std::string& entry)
{
    if (name == nullptr)
        return false;
    const char* bar = std::strchr(name, '|');
    if (bar == nullptr || bar == name || bar[1] == 0)
        return false;
    container.assign(name, bar);
    entry.assign(bar + 1);
    return true;
}

// Loads and parses the file afresh on each call, without using the mounted set or its lock, so it
// sees the container as last saved.
bool CResFile::ReadContainerEntry(const char* containerPath, const char* entryName, std::vector<BYTE>& data,
                                  uint32 flags)
{
    if (containerPath == nullptr || entryName == nullptr)
        return false;
    std::vector<BYTE> image;
    if (!OpenContainer(containerPath, flags, image))
        return false;
    CMemorySource source(image.data(), image.size());
    CResourceArchive archive;
    if (!archive.Parse(source, nullptr))
        return false;
    int32 index = archive.FindEntry(NormalizeName(entryName));
    if (index < 0)
        return false;
    return CResourceArchive::ReadEntryData(source, archive.GetEntries()[index], data);
}

bool CResFile::WriteContainerEntry(const char* containerPath, const char* entryName, const BYTE* data, uint32 size,
                                   uint32 flags, bool compress)
{
    if (containerPath == nullptr || *containerPath == 0 || entryName == nullptr)
        return false;
    std::string resolved = Platform::ResolvePath(containerPath);
    CResourceArchiveWriter writer;
    // A missing file leaves the writer empty, and the save then creates a container with just the
    // new member. An existing file must load completely first, because saving a partly loaded one
    // would lose its other members.
    if (Platform::IsRegularFile(resolved))
    {
        std::vector<BYTE> image;
        if (!OpenContainer(resolved, flags, image))
            return false;
        CMemorySource source(image.data(), image.size());
        if (!writer.LoadFrom(source))
        {
            LogArchive(("container is damaged, not rewritten: " + resolved).c_str());
            return false;
        }
    }
    if (!writer.AddMember(NormalizeName(entryName), data, size, NowSeconds(), compress))
        return false;
    bool sign = (flags & RESFILE_SIGN) && !g_bLooseDataFlag;
    return writer.Save(resolved, sign);
}

// Loads the container, drops the member and saves the rest. Whether the member was present is not
// examined, so removing an absent name still rewrites the file and returns the result of the save.
bool RemoveArchiveEntry(const char* containerEntry, uint32 flags)
{
    std::string container;
    std::string entry;
    if (!CResFile::SplitContainerName(containerEntry, container, entry))
        return false;
    std::string resolved = Platform::ResolvePath(container);
    std::vector<BYTE> image;
    if (!OpenContainer(resolved, flags, image))
        return false;
    CMemorySource source(image.data(), image.size());
    CResourceArchiveWriter writer;
    if (!writer.LoadFrom(source))
        return false;
    writer.RemoveMember(CResFile::NormalizeName(entry.c_str()));
    bool sign = (flags & RESFILE_SIGN) && !g_bLooseDataFlag;
    return writer.Save(resolved, sign);
}

namespace
{

bool LooseEntryData(const char* name, CZQString& physicalPath, uint32& dataOffset, uint32& dataSize,
                    uint32& entryFlags)
{
    std::string resolved = Platform::ResolvePath(name);
    if (resolved.empty() || !Platform::IsRegularFile(resolved))
        return false;
    int64 size = Platform::GetFileSizeByName(resolved);
    // The size is reported in 32 bits, so 4294967295 bytes is the largest file accepted; a larger
    // one counts as not found rather than being cut short.
    if (size < 0 || size > 0xffffffffLL)
        return false;
    physicalPath = resolved.c_str();
    dataOffset = 0;
    dataSize = static_cast<uint32>(size);
    entryFlags = 0;
    return true;
}

// A name with a usable bar is looked up in that container alone and never in the mounted set;
// other names go to the merged directory. The outputs are written only on success, so the caller
// can try another source after a miss.
bool ArchivedEntryData(CResFile& set, const char* name, CZQString& physicalPath, uint32& dataOffset,
                       uint32& dataSize, uint32& entryFlags)
{
    std::string container;
    std::string entry;
    if (CResFile::SplitContainerName(name, container, entry))
    {
        std::vector<BYTE> image;
        if (!OpenContainer(container, 0, image))
            return false;
        CMemorySource source(image.data(), image.size());
        CResourceArchive archive;
        if (!archive.Parse(source, nullptr))
            return false;
        int32 index = archive.FindEntry(CResFile::NormalizeName(entry.c_str()));
        if (index < 0)
            return false;
        const SResArchiveEntry& e = archive.GetEntries()[index];
        physicalPath = Platform::ResolvePath(container).c_str();
        dataOffset = e.m_Offset;
        // This is the size on disk. For a member flagged RESENTRY_COMPRESSED it counts packed
        // bytes, so the flags must be read along with it.
        dataSize = e.m_StoredSize;
        entryFlags = e.m_Flags;
        return true;
    }
    SResEntryInfo info;
    if (!set.FindEntry(name, info))
        return false;
    physicalPath = info.m_ArchivePath.c_str();
    dataOffset = info.m_Offset;
    dataSize = info.m_StoredSize;
    entryFlags = info.m_Flags;
    return true;
}

} // namespace

// The second source is tried only when the first one misses, so the switch decides which copy wins
// when both exist.
bool GetArchiveEntryData(const char* name, CZQString& physicalPath, uint32& dataOffset, uint32& dataSize,
                         uint32& entryFlags)
{
    if (name == nullptr || *name == 0)
        return false;
    CResFile& set = *CResFile::GetInstance();
    if (set.GetPreferLooseFiles())
        return LooseEntryData(name, physicalPath, dataOffset, dataSize, entryFlags) ||
               ArchivedEntryData(set, name, physicalPath, dataOffset, dataSize, entryFlags);
    return ArchivedEntryData(set, name, physicalPath, dataOffset, dataSize, entryFlags) ||
           LooseEntryData(name, physicalPath, dataOffset, dataSize, entryFlags);
}

void CResourceMap::FindFiles(const char* pattern, std::vector<CZQString>& files, bool withSubfolders)
{
    FindFiles(*CResFile::GetInstance(), pattern, files, withSubfolders);
}

// Scans a snapshot of the member names, already normalised like the pattern's folder, so plain
// string comparison is enough. Matches are appended in the directory's sorted order.
void CResourceMap::FindFiles(const CResFile& set, const char* pattern, std::vector<CZQString>& files,
                             bool withSubfolders)
{
    std::u16string folder;
    std::string mask;
    CResFile::SplitPattern(pattern, folder, mask);
    std::string folderNarrow = CResFile::NarrowName(folder);
    std::vector<std::string> names;
    set.ListEntries(names);
    for (const std::string& name : names)
    {
        size_t slash = name.rfind('/');
        std::string entryFolder = slash == std::string::npos ? std::string() : name.substr(0, slash);
        std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
        bool inFolder = entryFolder == folderNarrow;
        // The added "/" keeps sibling folders apart: for "data/ai" the first 8 characters must be
        // "data/ai/", which accepts "data/ai/boss" and rejects "data/aix". An empty folder stands
        // for the root and takes in every member.
        if (!inFolder && withSubfolders)
            inFolder = folderNarrow.empty() || entryFolder.compare(0, folderNarrow.size() + 1, folderNarrow + "/") == 0;
        if (inFolder && Platform::MatchesPattern(file, mask))
            files.push_back(CZQString(name.c_str()));
    }
}
