#include "base/Device.h"

#include "base/Allocator.h"
#include "base/Callbacks.h"
#include "base/DeviceManager.h"
#include "base/MemoryInterface.h"
#include "base/Text.h"

namespace Pivra {

const char* FormatOpenMode(OpenMode mode, char* buffer)
{
    static const char kLetters[] = "RWCBAOSD";
    uint32 n = 0;
    for (uint32 bit = 0; bit < 8; ++bit)
        if (mode & (1u << bit))
            buffer[n++] = kLetters[bit];
    buffer[n] = 0;
    return buffer;
}

bool IsOpenModeAllowed(OpenMode mode, OpenMode mask)
{
    return (mode & ~mask) == 0 && (mode & (OpenModes::Read | OpenModes::Write | OpenModes::Create)) != 0;
}

Device::Device(const char* className, Allocator* allocator, OpenMode capabilities)
    : m_Capabilities(capabilities),
      m_ClassName(className ? className : "Device"),
      m_Allocator(allocator ? allocator : GetDefaultAllocator())
{
    SetPrefix(m_ClassName);
}

Device::~Device()
{
    Unregister();
}

bool Device::Register()
{
    DeviceManager* manager = GetDeviceManager();
    if (!manager || m_Registered)
        return m_Registered;
    return manager->RegisterDevice(this);
}

void Device::Unregister()
{
    DeviceManager* manager = GetDeviceManager();
    if (manager && m_Registered)
        manager->UnregisterDevice(this);
}

bool Device::SetPrefixes(const char* list)
{
    char buffer[sizeof(m_Prefixes)] = {};
    uint32 used = 0;
    uint32 count = 0;
    for (const char* p = list; p && *p;) {
        uint32 length = 0;
        while (p[length])
            ++length;
        if (used + length + 1 >= sizeof(buffer))
            break;
        for (uint32 i = 0; i <= length; ++i)
            buffer[used + i] = p[i];
        used += length + 1;
        ++count;
        p += length + 1;
    }
    if (count == 0)
        return false;
    for (uint32 i = 0; i < sizeof(m_Prefixes); ++i)
        m_Prefixes[i] = buffer[i];
    m_PrefixCount = count;
    if (m_Registered && GetDeviceManager())
        GetDeviceManager()->Changed();
    return true;
}

bool Device::SetPrefix(const char* prefix)
{
    char list[sizeof(m_Prefixes)] = {};
    CopyText(list, prefix, sizeof(list) - 1);
    return SetPrefixes(list);
}

const char* Device::GetPrefix(uint32 index) const
{
    const char* p = m_Prefixes;
    for (uint32 i = 0; i < m_PrefixCount; ++i) {
        if (i == index)
            return p;
        while (*p)
            ++p;
        ++p;
    }
    return nullptr;
}

bool Device::RemovePrefix(const char* prefix)
{
    char list[sizeof(m_Prefixes)] = {};
    uint32 used = 0;
    bool found = false;
    for (uint32 i = 0; i < m_PrefixCount; ++i) {
        const char* p = GetPrefix(i);
        if (!found && ComparePath(p, prefix, !m_CaseSensitive) == 0) {
            found = true;
            continue;
        }
        used += CopyText(list + used, p, sizeof(list) - used) + 1;
    }
    if (!found) {
        SetResult(Results::NotFound);
        return false;
    }
    if (m_PrefixCount == 1) {
        SetResult(Results::Conflict);
        return false;
    }
    return SetPrefixes(list);
}

int32 Device::MatchPrefix(const char* path) const
{
    for (uint32 i = 0; i < m_PrefixCount; ++i) {
        const char* prefix = GetPrefix(i);
        uint32 length = 0;
        while (prefix[length])
            ++length;
        const bool match = length ? ComparePath(prefix, path, length, !m_CaseSensitive) == 0
                                  : ComparePath(prefix, path, !m_CaseSensitive) == 0;
        if (match)
            return int32(length);
    }
    return -1;
}

void Device::ReportError(Result code, DeviceFile* file)
{
    if (code > Results::Unknown)
        code = Results::Unknown;
    m_LastError = code;
    SetResult(code);
    if (m_ErrorCallback)
        m_ErrorCallback(m_ErrorUser, this, file, code);
}

void Device::Acknowledge(DeviceFile* file)
{
    if (m_LastError == 0)
        return;
    m_LastError = 0;
    SetResult(Results::Ok);
    if (m_ErrorCallback)
        m_ErrorCallback(m_ErrorUser, this, file, 0);
}

bool Device::CheckOpenMode(OpenMode mode, OpenMode mask)
{
    if (IsOpenModeAllowed(mode, mask))
        return true;
    ReportError(Results::Unsupported);
    return false;
}

DeviceFile* Device::GetOpenFile(uint32 index)
{
    SpinLockGuard guard(&m_FileLock);
    DeviceFile* file = m_FirstFile;
    while (file && index--)
        file = file->m_Next;
    return file;
}

uint32 Device::GetOpenFileCount()
{
    SpinLockGuard guard(&m_FileLock);
    uint32 count = 0;
    for (DeviceFile* file = m_FirstFile; file; file = file->m_Next)
        ++count;
    return count;
}

void Device::LinkFile(DeviceFile* file)
{
    SpinLockGuard guard(&m_FileLock);
    file->m_Previous = m_LastFile;
    file->m_Next = nullptr;
    if (m_LastFile)
        m_LastFile->m_Next = file;
    else
        m_FirstFile = file;
    m_LastFile = file;
}

void Device::UnlinkFile(DeviceFile* file)
{
    SpinLockGuard guard(&m_FileLock);
    if (file->m_Previous)
        file->m_Previous->m_Next = file->m_Next;
    else if (m_FirstFile == file)
        m_FirstFile = file->m_Next;
    if (file->m_Next)
        file->m_Next->m_Previous = file->m_Previous;
    else if (m_LastFile == file)
        m_LastFile = file->m_Previous;
    file->m_Next = file->m_Previous = nullptr;
}

void Device::DestroyFile(DeviceFile* file)
{
    if (!file)
        return;
    UnlinkFile(file);
    PivraDeleteWith(file, m_Allocator);
}

uint32 Device::GetTypeId()
{
    return TypeId<Device>::Get();
}

namespace {
bool Unsupported(Device* device)
{
    device->ReportError(Results::Unsupported);
    return false;
}
} // namespace

bool Device::GetAccess(PathName*, OpenMode*) { return Unsupported(this); }
bool Device::SetAccess(PathName*, OpenMode) { return Unsupported(this); }
bool Device::Exists(PathName*) { return Unsupported(this); }
bool Device::IsDirectory(PathName*) { return Unsupported(this); }
bool Device::IsFile(PathName*) { return Unsupported(this); }
bool Device::CreateFile(PathName*) { return Unsupported(this); }
bool Device::CreateDirectory(PathName*) { return Unsupported(this); }
int32 Device::GetAccessTime(PathName*) { return Unsupported(this) ? 0 : -1; }
int32 Device::GetCreationTime(PathName*) { return Unsupported(this) ? 0 : -1; }
int32 Device::GetModificationTime(PathName*) { return Unsupported(this) ? 0 : -1; }
bool Device::Touch(PathName*) { return Unsupported(this); }
bool Device::Delete(PathName*) { return Unsupported(this); }
bool Device::Copy(PathName*, PathName*) { return Unsupported(this); }
bool Device::Move(PathName*, PathName*) { return Unsupported(this); }
DirectoryIterator* Device::OpenDirectory(PathName*, const char*) { return Unsupported(this) ? nullptr : nullptr; }
void Device::CloseDirectory(DirectoryIterator*) {}

// --- open files -------------------------------------------------------------

bool DeviceFile::Fail(Result code)
{
    m_Device->ReportError(code, this);
    return false;
}

bool DeviceFile::Read(void* buffer, uint32 count, uint32* got)
{
    uint32 local = 0;
    uint32* out = got ? got : &local;
    *out = 0;
    if (!(m_Mode & OpenModes::Read))
        return Fail(Results::Unsupported);
    if (count == 0)
        return true;
    if (!buffer)
        return Fail(Results::BadParameter);
    if (!ReadSlot(buffer, count, out))
        return false;
    m_Device->Acknowledge(this);
    return true;
}

bool DeviceFile::Write(const void* buffer, uint32 count, uint32* written)
{
    uint32 local = 0;
    uint32* out = written ? written : &local;
    *out = 0;
    if (!(m_Mode & OpenModes::Write))
        return Fail(Results::Unsupported);
    if (count == 0)
        return true;
    if (!buffer)
        return Fail(Results::BadParameter);
    if (!WriteSlot(buffer, count, out))
        return false;
    m_Device->Acknowledge(this);
    return true;
}

bool DeviceFile::GetRemaining(uint64* remaining)
{
    if (!(m_Mode & OpenModes::Read))
        return Fail(Results::Unsupported);
    if (!RemainingSlot(remaining))
        return false;
    m_Device->Acknowledge(this);
    return true;
}

bool DeviceFile::Seek(uint64 position)
{
    if (!(m_Mode & OpenModes::Positioning))
        return Fail(Results::Unsupported);
    if (!SeekSlot(position))
        return false;
    m_Device->Acknowledge(this);
    return true;
}

bool DeviceFile::Tell(uint64* position)
{
    if (!(m_Mode & OpenModes::Positioning))
        return Fail(Results::Unsupported);
    return TellSlot(position);
}

// --- mounts -------------------------------------------------------------------

DeviceMount::~DeviceMount()
{
    if (m_Registered && GetDeviceManager())
        GetDeviceManager()->UnregisterMount(this);
}

bool DeviceMount::SetText(const char* text)
{
    DeviceManager* manager = GetDeviceManager();
    if (m_Registered && manager)
        manager->UnregisterMount(this);
    m_Registered = false;
    CopyText(m_Text, text ? text : "", sizeof(m_Text));
    char* equals = const_cast<char*>(FindChar(m_Text, '='));
    if (!equals || !*equals) {
        m_Prefix = m_Text;
        m_Target = m_Text + sizeof(m_Text) - 1;
        return false;
    }
    *equals = 0;
    m_Prefix = m_Text;
    m_Target = equals + 1;
    return manager && manager->RegisterMount(this);
}

} // namespace Pivra
