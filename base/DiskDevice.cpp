/*
 * Carries out device operations on the local file system by turning device paths into native names
 * and calling the Platform disk functions. Failures are reported on the device, system errors by
 * way of ReportSystemError, and the method then answers false, null or -1. Copy and Move share one
 * recursive walk, in which CopyEntry and CopyTree call each other. Open hands out DiskFile objects
 * that own a system handle, and OpenDirectory hands out iterators over a listing read once.
 */
#include "base/DiskDevice.h"

#include "base/Callbacks.h"
#include "base/MemoryInterface.h"
#include "base/SystemInfo.h"
#include "base/Text.h"
#include "platform/DiskCalls.h"
#include "platform/FileSystem.h"

#include <string>
#include <vector>

namespace Pivra {

namespace {

constexpr OpenMode kReadOnlyMask = 109; // R, C, B, O, S

// The name the system is given: every existing component found whatever its case.
std::string Native(const char* text)
{
    // A null text is resolved as an empty one.
    return Platform::ResolvePath(text ? text : "");
}

std::string Native(PathName* path)
{
    return Native(path->GetNativeText());
}

// The roots of the system information that a Linux path can start with.
void RootPrefixes(char* list, uint32 size)
{
    const char* roots = GetSystemInfo().m_Roots;
    uint32 used = 0;
    for (const char* p = roots; *p;) {
        uint32 length = 0;
        while (p[length])
            ++length;
        // The UNC root "\\" names nothing on Linux.
        if (p[0] == '/' && used + length + 2 < size) {
            CopyText(list + used, p, size - used);
            used += length + 1;
        }
        p += length + 1;
    }
    if (used == 0)
        CopyText(list, "/", size);
}

} // namespace

DiskDevice::DiskDevice(Allocator* allocator, const char* prefixList) : Device("disk:", allocator, 255)
{
    m_Separator = '/';
    if (prefixList) {
        SetPrefixes(prefixList);
    } else {
        char list[128] = {};
        RootPrefixes(list, sizeof(list));
        SetPrefixes(list);
    }
    // Comes last, when the separator and prefixes are already set.
    Register();
}

DiskDevice::~DiskDevice()
{
    Unregister();
}

uint32 DiskDevice::GetTypeId()
{
    return TypeId<DiskDevice>::Get();
}

bool DiskDevice::ReportSystemError(int error, DeviceFile* file)
{
    ReportError(ResultFromSystemError(uint32(error)), file);
    // Answering false lets a failing branch report and leave in one statement.
    return false;
}

bool DiskDevice::GetAccessMask(const char* path, uint32, OpenMode* mask)
{
    Platform::DiskEntryInfo info;
    int error = 0;
    if (!Platform::DiskStat(Native(path).c_str(), true, info, &error)) {
        // A failed lookup still yields a full mask. Open ignores the answer and tests the mode
        // against this mask, so a file that does not exist yet can pass the check and be created.
        if (mask)
            *mask = 255;
        return ReportSystemError(error);
    }
    if (mask)
        *mask = info.m_Writable ? 255 : kReadOnlyMask;
    return true;
}

bool DiskDevice::ExistsNative(const char* native)
{
    // The true passed to DiskStat follows links, so a link counts as existing only if its target
    // does.
    Platform::DiskEntryInfo info;
    int error = 0;
    if (Platform::DiskStat(native, true, info, &error))
        return true;
    return ReportSystemError(error);
}

bool DiskDevice::Exists(PathName* path)
{
    return ExistsNative(Native(path).c_str());
}

bool DiskDevice::IsDirectory(PathName* path)
{
    const std::string native = Native(path);
    if (!ExistsNative(native.c_str())) {
        // Follows the system error already reported by ExistsNative, so whatever made the lookup
        // fail, NotFound is the last report.
        ReportError(Results::NotFound);
        return false;
    }
    Platform::DiskEntryInfo info;
    return Platform::DiskStat(native.c_str(), true, info, nullptr) && info.m_IsDirectory;
}

bool DiskDevice::IsFile(PathName* path)
{
    if (!Exists(path)) {
        ReportError(Results::NotFound);
        return false;
    }
    // Whatever exists and is not a directory counts as a file.
    return !IsDirectory(path);
}

bool DiskDevice::GetAccess(PathName* path, OpenMode* mode)
{
    if (!Exists(path)) {
        ReportError(Results::NotFound);
        return false;
    }
    OpenMode mask = 255;
    GetAccessMask(path->GetNativeText(), 0, &mask);
    if (mask & OpenModes::Write)
        mask |= OpenModes::Writable;
    if (mode)
        *mode = mask;
    return true;
}

bool DiskDevice::SetAccess(PathName* path, OpenMode mode)
{
    if (!Exists(path)) {
        ReportError(Results::NotFound);
        return false;
    }
    int error = 0;
    // Either bit makes the entry writable, and a mode with neither takes write access away. Other
    // bits play no part.
    const bool writable = (mode & (OpenModes::Write | OpenModes::Writable)) != 0;
    if (!Platform::DiskSetWritable(Native(path).c_str(), writable, &error))
        return ReportSystemError(error);
    return true;
}

bool DiskDevice::CreateDirectories(const char* native)
{
    std::string text = native;
    // Trailing slashes go, so that the last component is left for the final call; a lone "/" is
    // kept.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    int error = 0;
    // Starts at 1 to pass over the root slash. For "/a/b/c" the loop makes "/a" and "/a/b", and
    // the call after it makes "/a/b/c".
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] != '/')
            continue;
        const std::string step = text.substr(0, i);
        // Parents that already exist are fine here, whereas the final directory must be new or the
        // call fails.
        if (!Platform::DiskMakeDirectory(step.c_str(), &error) && error != Platform::kDiskErrorExists)
            return ReportSystemError(error);
    }
    if (!Platform::DiskMakeDirectory(text.c_str(), &error))
        return ReportSystemError(error);
    return true;
}

bool DiskDevice::CreateDirectory(PathName* path)
{
    return CreateDirectories(Native(path).c_str());
}

bool DiskDevice::CreateFile(PathName* path)
{
    std::string native = Native(path);
    Platform::DiskOpenFlags flags;
    flags.m_Write = true;
    flags.m_Create = true;
    // An existing file is emptied.
    flags.m_Truncate = true;
    int error = 0;
    int fd = Platform::DiskOpen(native.c_str(), flags, &error);
    // Only a missing parent is worth a second try: its directories are made and the open is
    // repeated once.
    if (fd < 0 && error == Platform::kDiskErrorNotFound) {
        const size_t slash = native.find_last_of('/');
        if (slash != std::string::npos && slash > 0 && !CreateDirectories(native.substr(0, slash).c_str()))
            return false;
        // Resolved again because the parents now exist and can be matched to their real names.
        native = Native(path);
        fd = Platform::DiskOpen(native.c_str(), flags, &error);
    }
    if (fd < 0)
        return ReportSystemError(error);
    Platform::DiskClose(fd);
    return true;
}

int32 DiskDevice::TimeOf(PathName* path, uint32 which)
{
    if (!Exists(path)) {
        ReportError(Results::NotFound);
        return -1;
    }
    Platform::DiskEntryInfo info;
    int error = 0;
    if (!Platform::DiskStat(Native(path).c_str(), true, info, &error)) {
        ReportSystemError(error);
        return -1;
    }
    const int64 seconds = which == 0 ? info.m_AccessTime : which == 1 ? info.m_CreationTime : info.m_ModificationTime;
    // Keeps the low 32 bits of the seconds, so 4294967301 comes out as 5.
    return int32(uint32(uint64(seconds)));
}

int32 DiskDevice::GetAccessTime(PathName* path)
{
    return TimeOf(path, 0);
}

int32 DiskDevice::GetCreationTime(PathName* path)
{
    return TimeOf(path, 1);
}

int32 DiskDevice::GetModificationTime(PathName* path)
{
    return TimeOf(path, 2);
}

bool DiskDevice::Touch(PathName* path)
{
    if (!Exists(path)) {
        ReportError(Results::NotFound);
        return false;
    }
    int error = 0;
    if (Platform::DiskTouch(Native(path).c_str(), &error))
        return true;
    // Callers see three results only: a missing file becomes PathNotFound, a denial or overflow
    // becomes AccessDenied, and the rest becomes BadParameter.
    const Result code = ResultFromSystemError(uint32(error));
    ReportError(code == Results::FileNotFound ? Results::PathNotFound
                : (code == Results::AccessDenied || code == Results::Overflow) ? Results::AccessDenied
                                                                                : Results::BadParameter);
    return false;
}

// Works depth first, because a directory can be removed only once it is empty. The first failure
// ends the walk, and what was deleted before it stays deleted.
bool DiskDevice::DeleteTree(const char* native)
{
    std::vector<std::string> names;
    int error = 0;
    // The listing has to leave out "." and "..", or the recursion would come back to the same
    // directory.
    if (!Platform::DiskListDirectory(native, names, &error))
        return ReportSystemError(error);
    for (const std::string& name : names) {
        const std::string entry = std::string(native) + "/" + name;
        Platform::DiskEntryInfo info;
        // A link is removed as a link: nothing outside the tree is reached through it.
        if (!Platform::DiskStat(entry.c_str(), false, info, &error))
            return ReportSystemError(error);
        const bool ok = info.m_IsDirectory ? DeleteTree(entry.c_str()) : Platform::DiskUnlink(entry.c_str(), &error);
        // A failed subtree has reported its own error, so only a failed unlink is reported here.
        if (!ok)
            return info.m_IsDirectory ? false : ReportSystemError(error);
    }
    if (!Platform::DiskRemoveDirectory(native, &error))
        return ReportSystemError(error);
    return true;
}

bool DiskDevice::Delete(PathName* path)
{
    const std::string native = Native(path);
    Platform::DiskEntryInfo info;
    int error = 0;
    // Looks at the link itself, so a link to a directory is unlinked and the directory behind it
    // keeps its contents.
    if (!Platform::DiskStat(native.c_str(), false, info, &error)) {
        ReportSystemError(error);
        ReportError(Results::NotFound);
        return false;
    }
    if (info.m_IsDirectory)
        return DeleteTree(native.c_str());
    // A link skips this test, since unlinking it does not touch the file it points to.
    if (!info.m_IsLink && !info.m_Writable) {
        ReportError(Results::AccessDenied);
        return false;
    }
    if (!Platform::DiskUnlink(native.c_str(), &error))
        return ReportSystemError(error);
    return true;
}

bool DiskDevice::CopyFileExclusive(const char* source, const char* target)
{
    int error = 0;
    Platform::DiskOpenFlags in;
    in.m_Read = true;
    // The source is opened first, so a source that cannot be read leaves no empty target behind.
    const int from = Platform::DiskOpen(source, in, &error);
    if (from < 0)
        return ReportSystemError(error);
    Platform::DiskOpenFlags out;
    out.m_Write = true;
    out.m_Exclusive = true;
    const int to = Platform::DiskOpen(target, out, &error);
    if (to < 0) {
        Platform::DiskClose(from);
        return ReportSystemError(error);
    }
    char buffer[4096];
    bool ok = true;
    for (;;) {
        const int64 got = Platform::DiskRead(from, buffer, sizeof(buffer), &error);
        // Zero is the end of the file and a negative count an error. A file of 10000 bytes goes as
        // 4096, 4096 and 1808, and then the 0 ends the loop.
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        // A short write counts as a failure; the rest of the block is not tried again.
        if (Platform::DiskWrite(to, buffer, uint64(got), &error) != got) {
            ok = false;
            break;
        }
    }
    Platform::DiskClose(from);
    Platform::DiskClose(to);
    return ok ? true : ReportSystemError(error);
}

// One entry of a walk: a link as a link, a file by copy or rename.
bool DiskDevice::CopyEntry(const char* source, const char* target, bool move)
{
    Platform::DiskEntryInfo info;
    int error = 0;
    if (!Platform::DiskStat(source, false, info, &error))
        return ReportSystemError(error);
    // A directory is not renamed as a whole even on a move: its entries are moved one by one, and
    // the emptied source is removed only when all of them succeeded.
    if (info.m_IsDirectory) {
        if (!CopyTree(target, source, move))
            return false;
        if (move && !Platform::DiskRemoveDirectory(source, &error))
            return ReportSystemError(error);
        return true;
    }
    Platform::DiskEntryInfo existing;
    // A rename on Linux would silently replace an existing file, so the target is tested before
    // either way is taken. Links are not followed, so a dangling link also counts as existing.
    if (Platform::DiskStat(target, false, existing, nullptr)) {
        ReportError(Results::AlreadyExist);
        return false;
    }
    if (move) {
        if (Platform::DiskRename(source, target, &error))
            return true;
        // A rename cannot cross file systems. Only that error falls through to copying and then
        // deleting the source; others end the move.
        if (error != Platform::kDiskErrorCrossDevice)
            return ReportSystemError(error);
    }
    if (info.m_IsLink) {
        std::string link;
        // The link text is copied unchanged, so a relative link is resolved from its new place.
        if (!Platform::DiskReadLink(source, link, &error) || !Platform::DiskMakeLink(link.c_str(), target, &error))
            return ReportSystemError(error);
    } else if (!CopyFileExclusive(source, target)) {
        return false;
    }
    // The source goes only after the copy is complete, so a failed copy leaves it where it was.
    if (move && !Platform::DiskUnlink(source, &error))
        return ReportSystemError(error);
    return true;
}

// Takes the target first, the reverse of CopyEntry; both are plain strings, so the compiler will
// not notice a swap.
bool DiskDevice::CopyTree(const char* target, const char* source, bool move)
{
    int error = 0;
    // An existing target directory is merged into, while a file of the same name inside it stops
    // the walk in CopyEntry.
    if (!Platform::DiskMakeDirectory(target, &error) && error != Platform::kDiskErrorExists)
        return ReportSystemError(error);
    std::vector<std::string> names;
    if (!Platform::DiskListDirectory(source, names, &error))
        return ReportSystemError(error);
    for (const std::string& name : names) {
        const std::string from = std::string(source) + "/" + name;
        const std::string to = std::string(target) + "/" + name;
        if (!CopyEntry(from.c_str(), to.c_str(), move))
            return false;
    }
    return true;
}

bool DiskDevice::Copy(PathName* source, PathName* target)
{
    // Follows links, so a link whose target is gone is NotFound here, although CopyEntry itself
    // could copy it.
    if (!Exists(source)) {
        ReportError(Results::NotFound);
        return false;
    }
    return CopyEntry(Native(source).c_str(), Native(target).c_str(), false);
}

bool DiskDevice::Move(PathName* source, PathName* target)
{
    if (!Exists(source)) {
        ReportError(Results::NotFound);
        return false;
    }
    return CopyEntry(Native(source).c_str(), Native(target).c_str(), true);
}

DirectoryIterator* DiskDevice::OpenDirectory(PathName* path, const char* pattern)
{
    if (!Exists(path)) {
        ReportError(Results::NotFound);
        return nullptr;
    }
    // The iterator lists the native name but builds its entries from the device text, so callers
    // get paths they can hand back to the device.
    DiskDirectoryIterator* iterator =
        PivraNewWith<DiskDirectoryIterator>(m_Allocator, path->GetText(), Native(path).c_str(), pattern);
    if (!iterator) {
        ReportError(Results::OutOfMemory);
        return nullptr;
    }
    iterator->m_Owner = this;
    return iterator;
}

void DiskDevice::CloseDirectory(DirectoryIterator* iterator)
{
    // Must use the allocator that OpenDirectory took the iterator from.
    PivraDeleteWith(iterator, m_Allocator);
}

DeviceFile* DiskDevice::Open(const char* path, uint32 prefixLength, OpenMode mode)
{
    OpenMode mask = 255;
    GetAccessMask(path, prefixLength, &mask);
    if (!CheckOpenMode(mode, mask))
        return nullptr;
    Platform::DiskOpenFlags flags;
    flags.m_Read = (mode & OpenModes::Read) != 0;
    flags.m_Write = (mode & OpenModes::Write) != 0;
    const bool create = (mode & OpenModes::Create) != 0;
    flags.m_Create = create;
    // Create without Append empties an existing file; with Append its contents stay.
    flags.m_Truncate = create && !(mode & OpenModes::Append);
    flags.m_RandomAccess = (mode & OpenModes::Positioning) != 0;
    std::string native = Native(path);
    int error = 0;
    int fd = Platform::DiskOpen(native.c_str(), flags, &error);
    // Parents are made only when the mode asks for creation, and the open is then tried once more.
    if (fd < 0 && create && error == Platform::kDiskErrorNotFound) {
        const size_t slash = native.find_last_of('/');
        if (slash == std::string::npos || slash == 0 || !CreateDirectories(native.substr(0, slash).c_str()))
            return nullptr;
        native = Native(path);
        fd = Platform::DiskOpen(native.c_str(), flags, &error);
    }
    if (fd < 0) {
        ReportSystemError(error);
        return nullptr;
    }
    DiskFile* file = PivraNewWith<DiskFile>(m_Allocator, this, mode, fd);
    if (!file) {
        // No DiskFile owns the handle yet, so it has to be closed by hand. Once the object exists,
        // its destructor does this.
        Platform::DiskClose(fd);
        ReportError(Results::OutOfMemory);
        return nullptr;
    }
    LinkFile(file);
    if (mode & OpenModes::Append) {
        // Tries the handle first: one that cannot be positioned skips the seek through the file
        // object, and the open still succeeds.
        const int64 end = Platform::DiskSeek(fd, 0, 2, nullptr);
        if (end >= 0)
            file->Seek(kSeekToEnd);
    }
    Acknowledge(file);
    return file;
}

void DiskDevice::Close(DeviceFile* file)
{
    DestroyFile(file);
}

// --- files -----------------------------------------------------------------

DiskFile::~DiskFile()
{
    Platform::DiskClose(m_Handle);
}

bool DiskFile::ReadSlot(void* buffer, uint32 count, uint32* got)
{
    int error = 0;
    const int64 n = Platform::DiskRead(m_Handle, buffer, count, &error);
    if (n < 0)
        return Disk()->ReportSystemError(error, this);
    *got = uint32(n);
    m_Position += uint64(n);
    m_Cached = m_Position;
    // At the end of the file this answers false with a count of 0 and reports no error.
    return n > 0;
}

bool DiskFile::WriteSlot(const void* buffer, uint32 count, uint32* written)
{
    int error = 0;
    const int64 n = Platform::DiskWrite(m_Handle, buffer, count, &error);
    // Progress is recorded before the error is looked at, so a partly done write still moves the
    // position. The error must start at 0 for the test below.
    if (n > 0) {
        *written = uint32(n);
        m_Position += uint64(n);
        m_Cached = m_Position;
    }
    if (error)
        return Disk()->ReportSystemError(error, this);
    return true;
}

bool DiskFile::RemainingSlot(uint64* remaining)
{
    int error = 0;
    // Asks the system for the current position (1) rather than using m_Cached. Size 100 at
    // position 40 leaves 60, and a position past the end leaves 0.
    const int64 current = Platform::DiskSeek(m_Handle, 0, 1, &error);
    const int64 size = Platform::DiskSize(m_Handle, &error);
    if (current < 0 || size < 0)
        return Disk()->ReportSystemError(error, this);
    if (remaining)
        *remaining = size > current ? uint64(size - current) : 0;
    return true;
}

bool DiskFile::SeekSlot(uint64 position)
{
    // Saves a system call when the handle already stands there. kSeekToEnd is a marker and not a
    // position, so it must always go to the system.
    if (position == m_Cached && position != kSeekToEnd)
        return true;
    int error = 0;
    const int64 at = position == kSeekToEnd ? Platform::DiskSeek(m_Handle, 0, 2, &error)
                                            : Platform::DiskSeek(m_Handle, int64(position), 0, &error);
    // Any failed seek is reported as OutOfRange, and both stored positions keep their old values.
    if (at < 0) {
        m_Device->ReportError(Results::OutOfRange, this);
        return false;
    }
    m_Cached = m_Position = uint64(at);
    return true;
}

bool DiskFile::TellSlot(uint64* position)
{
    const int64 at = Platform::DiskSeek(m_Handle, 0, 1, nullptr);
    if (at < 0)
        return false;
    if (position)
        *position = uint64(at);
    return true;
}

uint64 DiskFile::SizeSlot()
{
    const int64 size = Platform::DiskSize(m_Handle, nullptr);
    // A failed query and an empty file both give 0.
    return size > 0 ? uint64(size) : 0;
}

bool DiskFile::AtEndSlot()
{
    // Makes no seek and trusts m_Cached, so each slot that moves the handle has to update it.
    return SizeSlot() == m_Cached;
}

// --- directory listing ---------------------------------------------------------

DiskDirectoryIterator::DiskDirectoryIterator(const char* directory, const char* native, const char* pattern)
    : m_Directory(directory), m_Pattern(pattern ? pattern : "")
{
    const uint32 length = m_Directory.GetLength();
    const char last = length ? m_Directory.Data()[length - 1] : 0;
    // Adds a separator only where none ends the text: "disk:" stays as it is, while "disk:/data"
    // becomes "disk:/data/".
    if (last != '/' && last != '\\' && last != ':')
        m_Directory.Append("/");
    std::vector<std::string> names;
    // The names are read once, so later changes in the directory do not show. A failed listing
    // leaves the iterator without entries.
    if (Platform::DiskListDirectory(native, names, nullptr))
        for (const std::string& name : names)
            m_Names.PushBack(PivraString(name.c_str()));
    // Stops at the first match, so the caller reads an entry before the first Next.
    Take();
}

bool DiskDirectoryIterator::Take()
{
    // Leaves m_Index on the match, and Next steps past it. With ".x", "a" and "b" and no pattern,
    // the constructor stops at 1, Next at 2, and the Next after that finds nothing.
    for (; m_Index < m_Names.GetSize(); ++m_Index) {
        const char* name = m_Names[m_Index].CStr();
        // Skips every name with a leading dot, whatever the pattern says.
        if (name[0] == '.')
            continue;
        if (!m_Pattern.IsEmpty() && !WildcardMatch(m_Pattern.CStr(), name))
            continue;
        PivraString text = m_Directory;
        text.Append(name);
        m_Entry.SetText(text.CStr());
        m_HasEntry = true;
        return true;
    }
    m_HasEntry = false;
    return false;
}

bool DiskDirectoryIterator::Next()
{
    // Once the end is reached the index stays put and further calls keep answering false.
    if (!m_HasEntry)
        return false;
    ++m_Index;
    return Take();
}

} // namespace Pivra
