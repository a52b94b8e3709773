/*
 * Turns path texts into calls on registered devices. Mounts are expanded first, then a device is
 * chosen whose prefix matches and whose capabilities cover the wanted mode, and the operation is
 * handed to it. Text paths are looked up afresh through Locate, while PathName objects are bound
 * by Resolve and keep that binding until the change counter moves, as it does when a device or
 * mount is added or removed. One lock guards both lists; registration calls helpers that take it
 * again on the same thread, so it has to be re-entrant. The option reader at the end works on text
 * alone and needs no manager.
 */
#include "base/DeviceManager.h"

#include "base/Numbers.h"
#include "base/PathName.h"
#include "base/Text.h"
#include "base/Tokenizer.h"

namespace Pivra {

namespace {

// Set from outside through SetDeviceManager and null until then; the pointer is only stored here,
// so the caller keeps ownership.
DeviceManager* g_Manager = nullptr;

uint32 Length(const char* text)
{
    uint32 n = 0;
    while (text[n])
        ++n;
    return n;
}

// Rewrites the other slash into the device's own separator, in place. A device with '\\' gets
// "a/b" as "a\\b", one with '/' gets the reverse, and a device with separator 0 gets the path
// unchanged.
void ConvertSeparators(Device* device, char* path)
{
    const char separator = device->GetSeparator();
    if (!separator)
        return;
    ReplaceChar(path, separator == '/' ? '\\' : '/', separator);
}

// The start of the last name component of a path text.
const char* LastComponent(const char* text, char separator, bool isDirectory)
{
    const uint32 length = Length(text);
    auto findBack = [&](uint32 end) -> int32 {
        for (int32 i = int32(end) - 1; i >= 0; --i) {
            const char c = text[i];
            // Without a device separator both kinds of slash end a component.
            if (separator ? c == separator : (c == '/' || c == '\\'))
                return i;
        }
        return -1;
    };
    // A directory text may end in a separator, which would leave an empty name, so the search is
    // repeated in front of it. For "disk:a/b/" (length 9) the first hit is 8, the second is 6, and
    // the result is "b/" with the slash still on it.
    int32 at = findBack(length);
    if (isDirectory && at >= 0 && uint32(at) + 1 == length)
        at = findBack(uint32(at));
    if (at >= 0)
        return text + at + 1;
    // Without a separator the name follows the device part ("mem:name").
    const char* colon = FindChar(text, ':');
    return colon ? colon + 1 : text;
}

// Extends target by the last name of source, which is how a copy into a directory gets its file
// name. The target object itself is changed, so callers pass a clone. For a directory "mem:a/b/"
// the component "b/" is cut to "b" before it is added.
void AppendLastComponent(PathName* source, PathName* target, bool sourceIsDirectory)
{
    Device* device = source->GetDevice();
    // The source may have no device when it could not be resolved; separator 0 then makes both
    // slashes count.
    const char separator = device ? device->GetSeparator() : 0;
    const char* name = LastComponent(source->GetText(), separator, sourceIsDirectory);
    PivraString component(name);
    // A directory's trailing separator is not part of its name.
    if (sourceIsDirectory && component.GetLength() &&
        (component.Data()[component.GetLength() - 1] == '/' || component.Data()[component.GetLength() - 1] == '\\'))
        component.SetLength(component.GetLength() - 1);
    const char* targetText = target->GetText();
    const uint32 length = Length(targetText);
    const char last = length ? targetText[length - 1] : 0;
    const bool endsWithSeparator = last == '/' || last == '\\' || (separator && last == separator);
    PathName joined(component.CStr());
    // A target that is empty or already ends in a separator takes the name as plain text;
    // otherwise the joining is left to PathName::Append.
    if (endsWithSeparator || length == 0)
        target->AppendText(component.CStr());
    else
        target->Append(joined);
}

} // namespace

DeviceManager* GetDeviceManager()
{
    return g_Manager;
}

void SetDeviceManager(DeviceManager* manager)
{
    g_Manager = manager;
}

DeviceManager::DeviceManager() = default;

DeviceManager::~DeviceManager()
{
    // Only the listeners are dropped. The device and mount lists are links inside objects that
    // belong to others, so nothing in them is freed here.
    m_Events.Clear();
}

bool DeviceManager::ResolveMounts(const char* path, char* out, uint32 size)
{
    return ResolveMountsAt(path, out, size, 0);
}

// Replaces a matching mount prefix by its target and repeats this on the target, then appends the
// rest of the path. With the mount "data:=mem:", "data:a.txt" matches 5 characters, the target
// "mem:" resolves to itself, and the result is "mem:a.txt". The first registered mount that
// matches wins, not the longest prefix, and letter case is ignored.
bool DeviceManager::ResolveMountsAt(const char* path, char* out, uint32 size, uint32 depth)
{
    if (!out || size == 0)
        return false;
    char target[256] = {};
    uint32 prefixLength = 0;
    bool matched = false;
    {
        // The lock covers just the search. The target is copied out, so the mount may change or go
        // away once the lock is released.
        SpinLockGuard guard(&m_Lock);
        for (DeviceMount* mount = m_FirstMount; mount; mount = mount->m_Next) {
            const uint32 length = Length(mount->GetPrefix());
            // An empty prefix would match whatever path comes in, so such a mount is passed over.
            if (length && CompareTextNoCase(mount->GetPrefix(), path, length) == 0) {
                CopyText(target, mount->GetTarget(), sizeof(target));
                prefixLength = length;
                matched = true;
                break;
            }
        }
    }
    // This test stands before the depth check, so a chain of exactly 16 mounts still resolves:
    // depths 0 to 15 each replace a prefix and depth 16 finds plain text. A seventeenth match is
    // refused.
    if (!matched) {
        CopyText(out, path, size);
        return true;
    }
    if (depth >= kMountDepthLimit) {
        // A chain this deep leads back into itself.
        SetResult(Results::Overflow);
        // The output is emptied on failure, so that a caller that ignores the result sees no
        // half-resolved path.
        out[0] = 0;
        return false;
    }
    if (!ResolveMountsAt(target, out, size < kPathLimit ? size : kPathLimit, depth + 1))
        return false;
    AppendText(out, path + prefixLength, size);
    return true;
}

Device* DeviceManager::FindDevice(const char* resolved, uint32* prefixLength, OpenMode wanted)
{
    SpinLockGuard guard(&m_Lock);
    return FindDeviceLocked(resolved, prefixLength, wanted);
}

// Picks, among the devices whose prefix matches and whose capabilities include all wanted bits,
// the one with the fewest capability bits; on a tie the earlier registered one stays. For wanted
// 0x09 (2 bits) a device with 0x09 beats one with 0xFF (8 bits). The length of the matched prefix
// plays no part in the choice. The caller must hold the lock.
Device* DeviceManager::FindDeviceLocked(const char* resolved, uint32* prefixLength, OpenMode wanted)
{
    const uint32 wantedBits = CountBits(wanted);
    Device* best = nullptr;
    uint32 bestBits = 0;
    uint32 bestLength = 0;
    for (Device* device = m_FirstDevice; device; device = device->m_Next) {
        const int32 length = device->MatchPrefix(resolved);
        if (length < 0)
            continue;
        if ((device->GetCapabilities() & wanted) != wanted) {
            // Remembers that a prefix did match, which lets Locate tell an unsupported mode from
            // an unknown device. Other callers have to reset the flag after their probes.
            m_CapabilityMiss = true;
            continue;
        }
        const uint32 bits = CountBits(device->GetCapabilities());
        if (!best || bits < bestBits) {
            best = device;
            bestBits = bits;
            bestLength = uint32(length);
        }
        // The capabilities contain the wanted bits, so an equal count means an exact match and no
        // later device can be narrower.
        if (bits == wantedBits)
            break;
    }
    if (best && prefixLength)
        *prefixLength = bestLength;
    return best;
}

// Common path of the text-based calls: expand mounts, find a device, convert separators. The
// resolved buffer must hold kPathLimit + 1 bytes. A null return leaves a result code behind,
// except for a null path, which sets none here.
Device* DeviceManager::Locate(const char* path, char* resolved, uint32* prefixLength, OpenMode wanted)
{
    m_CapabilityMiss = false;
    if (!path || !ResolveMounts(path, resolved, kPathLimit + 1))
        return nullptr;
    Device* device = FindDevice(resolved, prefixLength, wanted);
    if (!device) {
        SetResult(m_CapabilityMiss ? Results::Unsupported : Results::DeviceNotFound);
        m_CapabilityMiss = false;
        return nullptr;
    }
    // Conversion has to wait until the device is known, since the separator is a property of the
    // device.
    ConvertSeparators(device, resolved);
    return device;
}

DeviceFile* DeviceManager::Open(const char* path, OpenMode mode)
{
    char resolved[kPathLimit + 1] = {};
    uint32 prefixLength = 0;
    Device* device = Locate(path, resolved, &prefixLength, mode);
    if (!device)
        return nullptr;
    DeviceFile* file = device->Open(resolved, prefixLength, mode);
    // The event is dispatched whatever the device returned, so a listener must be ready for a null
    // file.
    m_Events.Dispatch(DeviceEvents::FileOpened, file);
    return file;
}

// Opens on a device that is already known, with a path that is already resolved; no mount
// expansion or capability check happens here. CopyAcross uses it with the texts of bound path
// objects.
DeviceFile* DeviceManager::OpenOn(Device* device, const char* path, uint32 prefixLength, OpenMode mode)
{
    if (!device)
        return nullptr;
    DeviceFile* file = device->Open(path, prefixLength, mode);
    m_Events.Dispatch(DeviceEvents::FileOpened, file);
    return file;
}

void DeviceManager::Close(DeviceFile* file)
{
    // Null is accepted, which lets CopyAcross close both files after just one of them could be
    // opened.
    if (!file)
        return;
    // Listeners are told before the device closes the file, while the object still exists.
    m_Events.Dispatch(DeviceEvents::FileClosing, file);
    file->GetDevice()->Close(file);
}

bool DeviceManager::GetAccessMask(const char* path, OpenMode* mask)
{
    char resolved[kPathLimit + 1] = {};
    uint32 prefixLength = 0;
    // Wanted mode 0 excludes no device by capability, so the matching device with the fewest
    // capability bits answers.
    Device* device = Locate(path, resolved, &prefixLength, 0);
    if (!device)
        return false;
    device->GetAccessMask(resolved, prefixLength, mask);
    return true;
}

Device* DeviceManager::GetDevice(const char* path, OpenMode wanted)
{
    char resolved[kPathLimit + 1] = {};
    uint32 prefixLength = 0;
    return Locate(path, resolved, &prefixLength, wanted);
}

// Refuses a device if one of its prefixes already leads to another device with exactly the same
// capabilities. Devices that share a prefix but differ in capabilities can coexist: 0x09 and 0xFF
// may both serve "mem:", and FindDeviceLocked chooses between them by mode.
bool DeviceManager::RegisterDevice(Device* device)
{
    SpinLockGuard guard(&m_Lock);
    for (uint32 i = 0; i < device->GetPrefixCount(); ++i) {
        char resolved[kPathLimit + 1] = {};
        // Prefixes are compared in resolved form, so a prefix that a mount redirects is checked
        // against the device it really leads to.
        ResolveMounts(device->GetPrefix(i), resolved, sizeof(resolved));
        Device* other = FindDeviceLocked(resolved, nullptr, device->GetCapabilities());
        if (other && other != device && other->GetCapabilities() == device->GetCapabilities()) {
            m_CapabilityMiss = false;
            SetResult(Results::Conflict);
            return false;
        }
    }
    // The probes above may have set the flag as a side effect; it must not leak into a later error
    // report.
    m_CapabilityMiss = false;
    device->m_Previous = m_LastDevice;
    device->m_Next = nullptr;
    if (m_LastDevice)
        m_LastDevice->m_Next = device;
    else
        m_FirstDevice = device;
    m_LastDevice = device;
    device->m_Registered = true;
    device->SetErrorCallback(&DeviceManager::ForwardDeviceError, this);
    // Gives up this function's hold on the lock while listeners run. It is taken back afterwards
    // because the guard unlocks once more at the end of the scope.
    m_Lock.Unlock();
    m_Events.Dispatch(DeviceEvents::DeviceAdded, device);
    m_Lock.Lock();
    // Bindings made before this point may now belong to the new device, so path objects have to
    // resolve again.
    Changed();
    return true;
}

// Runs the same conflict test as RegisterDevice, but asks the holder to drop the prefix instead of
// giving up. A device keeps its last prefix, so RemovePrefix refuses there and the registration
// fails. The guard stays held across the nested RegisterDevice call.
bool DeviceManager::RegisterDeviceTakingPrefixes(Device* device)
{
    SpinLockGuard guard(&m_Lock);
    for (uint32 i = 0; i < device->GetPrefixCount(); ++i) {
        char resolved[kPathLimit + 1] = {};
        ResolveMounts(device->GetPrefix(i), resolved, sizeof(resolved));
        Device* other = FindDeviceLocked(resolved, nullptr, device->GetCapabilities());
        if (other && other != device && other->GetCapabilities() == device->GetCapabilities() &&
            !other->RemovePrefix(device->GetPrefix(i)))
            return false;
    }
    return RegisterDevice(device);
}

void DeviceManager::UnregisterDevice(Device* device)
{
    SpinLockGuard guard(&m_Lock);
    // Makes a second call harmless, and keeps a device that was never linked from overwriting the
    // list ends.
    if (!device->m_Registered)
        return;
    if (device->m_Previous)
        device->m_Previous->m_Next = device->m_Next;
    else
        m_FirstDevice = device->m_Next;
    if (device->m_Next)
        device->m_Next->m_Previous = device->m_Previous;
    else
        m_LastDevice = device->m_Previous;
    device->m_Next = device->m_Previous = nullptr;
    device->m_Registered = false;
    // Cuts the route to ForwardDeviceError, whose user pointer is this manager.
    device->SetErrorCallback(nullptr, nullptr);
    m_Events.Dispatch(DeviceEvents::DeviceRemoved, device);
    Changed();
}

// Adds a mount at the end of the list after two checks: its prefix must be non-empty and must not
// lead to a device yet, and once linked it must resolve. Registering a mount twice returns true
// and changes nothing.
bool DeviceManager::RegisterMount(DeviceMount* mount)
{
    SpinLockGuard guard(&m_Lock);
    if (mount->m_Registered)
        return true;
    char resolved[kPathLimit + 1] = {};
    ResolveMounts(mount->GetPrefix(), resolved, sizeof(resolved));
    // Wanted mode 0 lets a device of any capabilities count as a conflict, unlike in
    // RegisterDevice.
    if (!*mount->GetPrefix() || FindDeviceLocked(resolved, nullptr, 0)) {
        m_CapabilityMiss = false;
        SetResult(Results::Conflict);
        return false;
    }
    m_CapabilityMiss = false;
    // The mount is linked before the loop test because ResolveMounts sees only mounts that are in
    // the list. With "a:=b:" present, adding "b:=a:" makes "b:" run in a circle until the depth
    // limit stops it.
    mount->m_Previous = m_LastMount;
    mount->m_Next = nullptr;
    if (m_LastMount)
        m_LastMount->m_Next = mount;
    else
        m_FirstMount = mount;
    m_LastMount = mount;
    mount->m_Registered = true;
    // A mount whose target leads back to its own prefix would never resolve.
    if (!ResolveMounts(mount->GetPrefix(), resolved, sizeof(resolved))) {
        // Undoes the linking. The lock has been held since, so the mount is still the last entry
        // and only its predecessor needs changing.
        if (mount->m_Previous)
            mount->m_Previous->m_Next = nullptr;
        else
            m_FirstMount = nullptr;
        m_LastMount = mount->m_Previous;
        mount->m_Next = mount->m_Previous = nullptr;
        mount->m_Registered = false;
        SetResult(Results::Conflict);
        return false;
    }
    m_Lock.Unlock();
    m_Events.Dispatch(DeviceEvents::MountAdded, mount);
    m_Lock.Lock();
    Changed();
    return true;
}

void DeviceManager::UnregisterMount(DeviceMount* mount)
{
    SpinLockGuard guard(&m_Lock);
    if (!mount->m_Registered)
        return;
    if (mount->m_Previous)
        mount->m_Previous->m_Next = mount->m_Next;
    else
        m_FirstMount = mount->m_Next;
    if (mount->m_Next)
        mount->m_Next->m_Previous = mount->m_Previous;
    else
        m_LastMount = mount->m_Previous;
    mount->m_Next = mount->m_Previous = nullptr;
    mount->m_Registered = false;
    m_Events.Dispatch(DeviceEvents::MountRemoved, mount);
    Changed();
}

// Walks the list to the given position and returns null past its end. Positions shift when a
// device is unregistered, so an index is good only as long as the list stays the same.
Device* DeviceManager::GetDeviceAt(uint32 index)
{
    SpinLockGuard guard(&m_Lock);
    Device* device = m_FirstDevice;
    while (device && index--)
        device = device->m_Next;
    return device;
}

DeviceMount* DeviceManager::GetMountAt(uint32 index)
{
    SpinLockGuard guard(&m_Lock);
    DeviceMount* mount = m_FirstMount;
    while (mount && index--)
        mount = mount->m_Next;
    return mount;
}

// Installed as the error callback by RegisterDevice, with the manager as user pointer. The record
// lives on the stack, so listeners must copy what they want to keep.
void DeviceManager::ForwardDeviceError(void* user, Device* device, DeviceFile* file, Result code)
{
    DeviceManager* manager = static_cast<DeviceManager*>(user);
    DeviceErrorRecord record{device, file, code};
    manager->m_Events.Dispatch(DeviceEvents::DeviceError, &record);
}

// --- path objects ----------------------------------------------------------------

bool DeviceManager::Resolve(PathName* path)
{
    if (!path)
        return false;
    // Nothing was registered or removed since the path was bound, so the binding still holds. The
    // counter stays within 31 bits and therefore never equals kUnbound, 0x80000000.
    if (path->GetStamp() == m_ChangeCounter)
        return true;
    char text[kPathLimit + 1] = {};
    path->GetText(text, sizeof(text));
    char resolved[kPathLimit + 1] = {};
    uint32 prefixLength = 0;
    // Path objects are bound for all modes at once, so only a device with all eight capability
    // bits can serve them. A device that offers just reading is reached through the text-based
    // Open instead.
    Device* device = Locate(text, resolved, &prefixLength, OpenModes::All);
    if (!device)
        return false;
    path->Bind(device, prefixLength, m_ChangeCounter, resolved);
    return true;
}

bool DeviceManager::GetAccess(PathName* path, OpenMode* mode)
{
    return Resolve(path) && path->GetDevice()->GetAccess(path, mode);
}

bool DeviceManager::SetAccess(PathName* path, OpenMode mode)
{
    return Resolve(path) && path->GetDevice()->SetAccess(path, mode);
}

bool DeviceManager::Exists(PathName* path)
{
    return Resolve(path) && path->GetDevice()->Exists(path);
}

bool DeviceManager::IsDirectory(PathName* path)
{
    return Resolve(path) && path->GetDevice()->IsDirectory(path);
}

bool DeviceManager::IsFile(PathName* path)
{
    return Resolve(path) && path->GetDevice()->IsFile(path);
}

bool DeviceManager::CreateFile(PathName* path)
{
    if (!Resolve(path))
        return false;
    // The check is made here so that an existing entry gives AlreadyExist whichever device is
    // behind the path.
    if (path->GetDevice()->Exists(path)) {
        SetResult(Results::AlreadyExist);
        return false;
    }
    return path->GetDevice()->CreateFile(path);
}

bool DeviceManager::CreateDirectory(PathName* path)
{
    if (!Resolve(path))
        return false;
    if (path->GetDevice()->Exists(path)) {
        SetResult(Results::AlreadyExist);
        return false;
    }
    return path->GetDevice()->CreateDirectory(path);
}

int32 DeviceManager::GetAccessTime(PathName* path)
{
    // -1 stands for a path that could not be resolved.
    return Resolve(path) ? path->GetDevice()->GetAccessTime(path) : -1;
}

int32 DeviceManager::GetCreationTime(PathName* path)
{
    return Resolve(path) ? path->GetDevice()->GetCreationTime(path) : -1;
}

int32 DeviceManager::GetModificationTime(PathName* path)
{
    return Resolve(path) ? path->GetDevice()->GetModificationTime(path) : -1;
}

// Creates a missing file, lets the device touch an existing one, and returns false for a directory
// without setting a result code here.
bool DeviceManager::Touch(PathName* path)
{
    if (!Resolve(path))
        return false;
    Device* device = path->GetDevice();
    if (!device->Exists(path))
        return device->CreateFile(path);
    if (device->IsDirectory(path))
        return false;
    return device->Touch(path);
}

bool DeviceManager::Delete(PathName* path)
{
    return Resolve(path) && path->GetDevice()->Delete(path);
}

DirectoryIterator* DeviceManager::OpenDirectory(PathName* path, const char* pattern)
{
    if (!Resolve(path))
        return nullptr;
    if (!path->GetDevice()->IsDirectory(path)) {
        SetResult(Results::BadParameter);
        return nullptr;
    }
    DirectoryIterator* iterator = path->GetDevice()->OpenDirectory(path, pattern);
    // CloseDirectory finds its device through m_Owner, so an iterator that came back without one
    // gets it here; without an owner the close would do nothing.
    if (iterator && !iterator->m_Owner)
        iterator->m_Owner = path->GetDevice();
    return iterator;
}

void DeviceManager::CloseDirectory(DirectoryIterator* iterator)
{
    if (iterator && iterator->m_Owner)
        iterator->m_Owner->CloseDirectory(iterator);
}

namespace {
// Reads the source to its end into the target; false when a write fails.
bool Pump(DeviceFile* source, DeviceFile* target)
{
    char buffer[4096];
    while (!source->IsAtEnd()) {
        uint32 got = 0;
        // The read's return value is not needed: got starts at 0, and a count of 0 ends the loop.
        source->Read(buffer, sizeof(buffer), &got);
        if (got == 0)
            break; // nothing more comes (a stream without an end, or a read error)
        uint32 written = 0;
        if (!target->Write(buffer, got, &written))
            return false;
    }
    return true;
}
} // namespace

// Copies by path text and asks each side only for the modes it needs: 0x09 for the source and 0x0E
// for the target. A source device therefore need not be writable, whereas Copy resolves both paths
// for all modes.
bool DeviceManager::CopyStream(const char* source, const char* target)
{
    DeviceFile* in = Open(source, OpenModes::Read | OpenModes::Binary);
    if (!in)
        return false;
    DeviceFile* out = Open(target, OpenModes::Write | OpenModes::Create | OpenModes::Binary);
    if (!out) {
        Close(in);
        return false;
    }
    const bool ok = Pump(in, out);
    Close(in);
    Close(out);
    return ok;
}

// Leaves a copy within one device to that device and handles two devices by itself. A file copied
// onto an existing directory goes inside it: "x.txt" to "mem:dir" ends up as "x.txt" in that
// directory.
bool DeviceManager::Copy(PathName* source, PathName* target)
{
    if (!Resolve(source) || !Resolve(target))
        return false;
    if (source->GetDevice() == target->GetDevice())
        return source->GetDevice()->Copy(source, target);
    // The name is appended to a clone, so the caller's target keeps its text. The clone is
    // released on the way out.
    PathName* clone = target->Clone();
    if (!clone)
        return false;
    if (source->GetDevice()->IsFile(source) && target->GetDevice()->IsDirectory(target))
        AppendLastComponent(source, clone, false);
    const bool ok = CopyAcross(source, clone);
    clone->Release();
    return ok;
}

bool DeviceManager::Move(PathName* source, PathName* target)
{
    if (!Resolve(source) || !Resolve(target))
        return false;
    if (source->GetDevice() == target->GetDevice())
        return source->GetDevice()->Move(source, target);
    return Copy(source, target) && source->GetDevice()->Delete(source);
}

// Copies a file, or a directory with its contents by calling itself for the entries. Both paths
// are resolved here because the recursion passes in entries and freshly extended clones.
bool DeviceManager::CopyAcross(PathName* source, PathName* target)
{
    if (!Resolve(source) || !Resolve(target))
        return false;
    Device* from = source->GetDevice();
    if (from->IsDirectory(source)) {
        // The result is ignored on purpose of merging: an existing target directory also yields
        // false, and the entries are then copied into it.
        CreateDirectory(target);
        DirectoryIterator* iterator = OpenDirectory(source, nullptr);
        if (!iterator)
            return false;
        for (; iterator->HasEntry(); iterator->Next()) {
            PathName* entry = iterator->GetEntry();
            // A new clone for each entry keeps target at the directory itself; appending to one
            // shared path would nest the entries in each other.
            PathName* clone = target->Clone();
            if (!clone)
                break;
            const bool isDirectory = Resolve(entry) && entry->GetDevice()->IsDirectory(entry);
            AppendLastComponent(entry, clone, isDirectory);
            CopyAcross(entry, clone);
            clone->Release();
        }
        CloseDirectory(iterator);
        return true;
    }
    // Both paths are bound already, so their native text and prefix length go straight to the
    // devices without another lookup.
    DeviceFile* in = OpenOn(from, source->GetNativeText(), source->GetPrefixLength(),
                            OpenModes::Read | OpenModes::Binary);
    DeviceFile* out = OpenOn(target->GetDevice(), target->GetNativeText(), target->GetPrefixLength(),
                             OpenModes::Write | OpenModes::Create | OpenModes::Binary);
    if (!in || !out) {
        Close(in);
        Close(out);
        return false;
    }
    Pump(in, out);
    Close(in);
    Close(out);
    return true;
}

// Prepares the target before the actual copy or move. A directory source needs a directory: a
// missing one is created, and a file in its place gives BadParameter. A file source aimed at an
// existing directory lands inside it under its own last name.
bool DeviceManager::CopyOrMoveInto(PathName* source, PathName* target, bool move)
{
    if (!Resolve(source) || !Resolve(target))
        return false;
    if (!source->GetDevice()->Exists(source)) {
        SetResult(Results::NotFound);
        return false;
    }
    Device* to = target->GetDevice();
    if (source->GetDevice()->IsDirectory(source)) {
        if (!to->Exists(target)) {
            if (!to->CreateDirectory(target))
                return false;
        } else if (!to->IsDirectory(target)) {
            SetResult(Results::BadParameter);
            return false;
        }
    } else if (to->Exists(target)) {
        if (to->IsDirectory(target)) {
            PathName* clone = target->Clone();
            if (!clone)
                return false;
            AppendLastComponent(source, clone, false);
            const bool ok = move ? Move(source, clone) : Copy(source, clone);
            clone->Release();
            return ok;
        }
        if (!to->Delete(target))
            return false;
    }
    return move ? Move(source, target) : Copy(source, target);
}

bool DeviceManager::CopyInto(PathName* source, PathName* target)
{
    return CopyOrMoveInto(source, target, false);
}

bool DeviceManager::MoveInto(PathName* source, PathName* target)
{
    return CopyOrMoveInto(source, target, true);
}

// --- options -----------------------------------------------------------------------

namespace OptionReader {

namespace {

// The token after the first token equal to name inside "<...>" into buffer.
bool FindValue(const char* text, const char* name, char* buffer, uint32 size)
{
    if (!text)
        return false;
    const char* open = FindChar(text, '<');
    if (!open)
        return false;
    const char* close = FindChar(open, '>');
    if (!close)
        return false;
    static const char* const kSeparators[] = {"=", ",", nullptr};
    // The tokenizer sees only the text between the brackets. In "mem:<size=64>" that is the 7
    // characters "size=64", and asking for "size" yields "64".
    Tokenizer tokenizer(open + 1, int32(close - open - 1), kSeparators, true);
    if (!tokenizer.FindToken(name, true))
        return false;
    const char* value = tokenizer.NextToken();
    // A name with no token after it gives an empty text and still counts as found.
    CopyText(buffer, value ? value : "", size);
    return true;
}

// A wide text of single-byte characters as narrow text.
void Narrow(const char16_t* text, char* buffer, uint32 size)
{
    // Keeps the low byte of each character, so 0x0141 becomes 0x41. Longer text is cut to size - 1
    // characters and null gives an empty text; size must be at least 1 for the terminator.
    uint32 i = 0;
    for (; text && text[i] && i + 1 < size; ++i)
        buffer[i] = char(text[i] & 0xFF);
    buffer[i] = 0;
}

} // namespace

bool ReadText(const char* text, const char* name, char* buffer, uint32 size)
{
    return FindValue(text, name, buffer, size);
}

// True means that the option is present, not that its text is a number; the value starts at 0
// before parsing. A null value pointer just asks for presence.
bool ReadUnsigned(const char* text, const char* name, uint32* value)
{
    char buffer[64] = {};
    if (!FindValue(text, name, buffer, sizeof(buffer)))
        return false;
    uint32 parsed = 0;
    ParseUnsigned(buffer, parsed);
    if (value)
        *value = parsed;
    return true;
}

bool ReadShort(const char* text, const char* name, uint16* value)
{
    char buffer[64] = {};
    if (!FindValue(text, name, buffer, sizeof(buffer)))
        return false;
    uint16 parsed = 0;
    ParseUnsigned16(buffer, parsed);
    if (value)
        *value = parsed;
    return true;
}

// Returns the part after the option list: "<size=64>  name" gives "name". Null comes back as null.
const char* SkipOptions(const char* text)
{
    const char* close = text ? FindChar(text, '>') : nullptr;
    if (!close)
        return text;
    ++close;
    while (*close == ' ')
        ++close;
    return close;
}

const char16_t* SkipOptions(const char16_t* text)
{
    const char16_t* p = text;
    while (p && *p && *p != u'>')
        ++p;
    // Null or a text without '>' is returned from its start, as in the narrow version.
    if (!p || !*p)
        return text;
    ++p;
    while (*p == u' ')
        ++p;
    return p;
}

bool ReadText(const char16_t* text, const char* name, char* buffer, uint32 size)
{
    // Options are looked for in the first 255 characters only, the most this buffer can hold.
    char narrow[DeviceManager::kPathLimit + 1];
    Narrow(text, narrow, sizeof(narrow));
    return ReadText(narrow, name, buffer, size);
}

bool ReadUnsigned(const char16_t* text, const char* name, uint32* value)
{
    char narrow[DeviceManager::kPathLimit + 1];
    Narrow(text, narrow, sizeof(narrow));
    return ReadUnsigned(narrow, name, value);
}

} // namespace OptionReader

} // namespace Pivra
