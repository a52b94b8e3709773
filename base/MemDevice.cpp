#include "base/MemDevice.h"

#include "base/Callbacks.h"
#include "base/DeviceManager.h"
#include "base/MemoryInterface.h"
#include "base/Text.h"

#include <cstring>

namespace Pivra {

namespace {

MemoryBlockRegistry* g_Registry = nullptr;

constexpr OpenMode kUserBufferMask = 45; // R, C, B, O
constexpr uint32 kDefaultMaximum = 0x400000;

class RegistryIterator : public DirectoryIterator {
public:
    RegistryIterator(const char* directory, const char* pattern) : m_Base(directory)
    {
        const uint32 length = m_Base.GetLength();
        const char last = length ? m_Base.Data()[length - 1] : 0;
        if (last != '\\' && last != ':')
            m_Base.Append("\\");
        if (MemoryBlockRegistry* registry = GetMemoryBlockRegistry()) {
            Vector<PivraString> names = registry->GetNames();
            for (uint32 i = 0; i < names.GetSize(); ++i)
                if (!pattern || !*pattern || WildcardMatch(pattern, names[i].CStr()))
                    m_Names.PushBack(names[i]);
        }
        Take();
    }
    PathName* GetEntry() override { return &m_Entry; }
    bool Next() override
    {
        if (m_Index < m_Names.GetSize())
            ++m_Index;
        return Take();
    }
    bool HasEntry() override { return m_Index < m_Names.GetSize(); }

private:
    bool Take()
    {
        if (m_Index >= m_Names.GetSize())
            return false;
        PivraString text = m_Base;
        text.Append(m_Names[m_Index]);
        m_Entry.SetText(text.CStr());
        return true;
    }

    PathName m_Entry;
    PivraString m_Base;
    Vector<PivraString> m_Names;
    uint32 m_Index = 0;
};

// The name of a bound path object on the memory device.
const char* NameOf(PathName* path)
{
    return MemoryBlockName(path->GetNativeText(), path->GetPrefixLength());
}

} // namespace

const char* MemoryBlockName(const char* path, uint32 prefixLength)
{
    const char* rest = path + prefixLength;
    return FindChar(rest, '>') ? OptionReader::SkipOptions(rest) : rest;
}

// --- registry --------------------------------------------------------------------

MemoryBlockRegistry* GetMemoryBlockRegistry()
{
    return g_Registry;
}

void SetMemoryBlockRegistry(MemoryBlockRegistry* registry)
{
    g_Registry = registry;
}

MemoryBlockRegistry::~MemoryBlockRegistry()
{
    for (;;) {
        HashMap::Entry* entry = m_Map.First();
        if (!entry)
            break;
        MemoryBlock* block = static_cast<MemoryBlock*>(entry->m_Value);
        PivraString key = entry->m_Key;
        m_Map.Erase(key.CStr());
        // The block removes its other names itself.
        PivraDeleteWith(block, block->GetAllocator());
    }
}

MemoryBlock* MemoryBlockRegistry::Find(const char* name)
{
    SpinLockGuard guard(&m_Map.GetLock());
    void** value = m_Map.Find(name);
    return value ? static_cast<MemoryBlock*>(*value) : nullptr;
}

bool MemoryBlockRegistry::Add(const char* name, MemoryBlock* block)
{
    SpinLockGuard guard(&m_Map.GetLock());
    return m_Map.Set(name, block) != nullptr;
}

void MemoryBlockRegistry::Remove(MemoryBlock* block)
{
    SpinLockGuard guard(&m_Map.GetLock());
    for (;;) {
        HashMap::Entry* entry = m_Map.First();
        while (entry && entry->m_Value != block)
            entry = m_Map.Next(entry);
        if (!entry)
            return;
        PivraString key = entry->m_Key;
        m_Map.Erase(key.CStr());
    }
}

bool MemoryBlockRegistry::Contains(MemoryBlock* block)
{
    SpinLockGuard guard(&m_Map.GetLock());
    for (HashMap::Entry* entry = m_Map.First(); entry; entry = m_Map.Next(entry))
        if (entry->m_Value == block)
            return true;
    return false;
}

Vector<PivraString> MemoryBlockRegistry::GetNames()
{
    SpinLockGuard guard(&m_Map.GetLock());
    Vector<PivraString> names;
    for (HashMap::Entry* entry = m_Map.First(); entry; entry = m_Map.Next(entry))
        names.PushBack(entry->m_Key);
    return names;
}

// --- buffers --------------------------------------------------------------------

FlatBuffer::FlatBuffer(Allocator* allocator, uint32 capacity)
    : m_Start(static_cast<uint8*>(PivraAlloc(capacity, allocator))), m_Capacity(capacity),
      m_Owned(true)
{
    if (!m_Start)
        m_Capacity = 0;
}

FlatBuffer::FlatBuffer(void* memory, uint32 size)
    : m_Start(static_cast<uint8*>(memory)), m_Size(size), m_Capacity(size)
{
}

FlatBuffer::~FlatBuffer()
{
    if (m_Owned)
        PivraFree(m_Start);
}

uint32 FlatBuffer::ReadAt(uint32 position, void* buffer, uint32 count, Result* code)
{
    if (position > m_Size) {
        *code = Results::OutOfRange;
        return 0;
    }
    const uint32 n = count < m_Size - position ? count : m_Size - position;
    std::memcpy(buffer, m_Start + position, n);
    return n;
}

uint32 FlatBuffer::WriteAt(uint32 position, const void* data, uint32 count, Result* code)
{
    if (position > m_Capacity) {
        *code = Results::OutOfRange;
        return 0;
    }
    const uint32 n = count < m_Capacity - position ? count : m_Capacity - position;
    std::memcpy(m_Start + position, data, n);
    if (position + n > m_Size)
        m_Size = position + n;
    return n;
}

PagedBuffer::PagedBuffer(Allocator* allocator, uint32 maximum)
    : m_Allocator(allocator), m_Maximum((maximum + kPageSize - 1) / kPageSize * kPageSize)
{
    AddPage();
}

PagedBuffer::~PagedBuffer()
{
    while (m_First) {
        Page* next = m_First->m_Next;
        PivraFree(m_First->m_Data);
        PivraFree(m_First);
        m_First = next;
    }
}

bool PagedBuffer::AddPage()
{
    Page* page = static_cast<Page*>(PivraAlloc(sizeof(Page), m_Allocator));
    uint8* data = static_cast<uint8*>(PivraAlloc(kPageSize, m_Allocator));
    if (!page || !data) {
        PivraFree(page);
        PivraFree(data);
        return false;
    }
    *page = Page{nullptr, m_Last, data};
    if (m_Last)
        m_Last->m_Next = page;
    else
        m_First = page;
    m_Last = page;
    m_Allocated += kPageSize;
    return true;
}

PagedBuffer::Page* PagedBuffer::PageAt(uint32 index) const
{
    Page* page = m_First;
    while (page && index--)
        page = page->m_Next;
    return page;
}

uint32 PagedBuffer::WriteAt(uint32 position, const void* data, uint32 count, Result* code)
{
    if (position >= m_Maximum) {
        *code = Results::OutOfRange;
        return 0;
    }
    if (count > m_Maximum - position)
        count = m_Maximum - position;
    while (m_Allocated < position + count)
        if (!AddPage()) {
            *code = Results::OutOfMemory;
            count = m_Allocated > position ? m_Allocated - position : 0;
            break;
        }
    uint32 done = 0;
    Page* page = PageAt(position / kPageSize);
    uint32 offset = position % kPageSize;
    while (done < count && page) {
        const uint32 n = count - done < kPageSize - offset ? count - done : kPageSize - offset;
        std::memcpy(page->m_Data + offset, static_cast<const uint8*>(data) + done, n);
        done += n;
        offset = 0;
        page = page->m_Next;
    }
    if (position + done > m_Size)
        m_Size = position + done;
    return done;
}

uint32 PagedBuffer::ReadAt(uint32 position, void* buffer, uint32 count, Result* code)
{
    if (position >= m_Size) {
        if (count)
            *code = Results::OutOfRange;
        return 0;
    }
    if (count > m_Size - position)
        count = m_Size - position;
    uint32 done = 0;
    Page* page = PageAt(position / kPageSize);
    uint32 offset = position % kPageSize;
    while (done < count && page) {
        const uint32 n = count - done < kPageSize - offset ? count - done : kPageSize - offset;
        std::memcpy(static_cast<uint8*>(buffer) + done, page->m_Data + offset, n);
        done += n;
        offset = 0;
        page = page->m_Next;
    }
    return done;
}

// --- blocks -----------------------------------------------------------------------

MemoryBlock::MemoryBlock(const char* name, Allocator* allocator, MemoryBuffer* buffer, OpenMode accessMask)
    : Device(nullptr, allocator, 255), m_Name(name), m_AccessMask(accessMask), m_Buffer(buffer)
{
    m_ClassName = m_Name.CStr();
    SetPrefix(m_ClassName);
    // A name another device serves already stays reachable through "mem:" only.
    Register();
}

MemoryBlock::~MemoryBlock()
{
    PivraDeleteWith(m_Buffer, m_Allocator);
    Unregister();
    if (MemoryBlockRegistry* registry = GetMemoryBlockRegistry())
        registry->Remove(this);
}

bool MemoryBlock::GetAccessMask(const char*, uint32, OpenMode* mask)
{
    if (mask)
        *mask = m_AccessMask;
    return true;
}

DeviceFile* MemoryBlock::Open(const char*, uint32, OpenMode mode)
{
    if (!CheckOpenMode(mode, m_AccessMask))
        return nullptr;
    const bool writeOnly = (mode & (OpenModes::Read | OpenModes::Write | OpenModes::Create)) == OpenModes::Write;
    MemoryFile* file = PivraNewWith<MemoryFile>(m_Allocator, this, mode, writeOnly ? m_Buffer->GetSize() : 0u);
    if (!file) {
        ReportError(Results::OutOfMemory);
        return nullptr;
    }
    if ((mode & OpenModes::Create) && !(mode & OpenModes::Append) && (m_AccessMask & OpenModes::Write)) {
        m_Section.Enter();
        SpinLockGuard guard(&m_FileLock);
        m_Buffer->Empty();
        for (DeviceFile* other = m_FirstFile; other; other = other->m_Next) {
            if (other->GetMode() & OpenModes::Positioning)
                static_cast<MemoryFile*>(other)->Rewind();
            else
                ReportError(Results::Unsupported, other);
        }
        m_Section.Leave();
    }
    LinkFile(file);
    if (mode & OpenModes::Append)
        file->Seek(kSeekToEnd);
    return file;
}

void MemoryBlock::Close(DeviceFile* file)
{
    DestroyFile(file);
    MemoryBlockRegistry* registry = GetMemoryBlockRegistry();
    if (registry && GetOpenFileCount() == 0 && registry->Contains(this))
        PivraDeleteWith(this, m_Allocator);
}

// --- files --------------------------------------------------------------------------

MemoryFile::MemoryFile(MemoryBlock* block, OpenMode mode, uint32 position)
    : DeviceFile(block, mode), m_Offset(position)
{
    m_Position = position;
}

namespace {
class SectionGuard {
public:
    explicit SectionGuard(CriticalSection& section) : m_Section(section) { m_Section.Enter(); }
    ~SectionGuard() { m_Section.Leave(); }
    SectionGuard(const SectionGuard&) = delete;
    SectionGuard& operator=(const SectionGuard&) = delete;

private:
    CriticalSection& m_Section;
};
} // namespace

bool MemoryFile::ReadSlot(void* buffer, uint32 count, uint32* got)
{
    SectionGuard guard(Block()->GetSection());
    Result code = 0;
    *got = Block()->GetBuffer()->ReadAt(m_Offset, buffer, count, &code);
    m_Offset += *got;
    m_Position = m_Offset;
    if (code)
        return Fail(code);
    return *got > 0;
}

bool MemoryFile::WriteSlot(const void* data, uint32 count, uint32* written)
{
    SectionGuard guard(Block()->GetSection());
    Result code = 0;
    *written = Block()->GetBuffer()->WriteAt(m_Offset, data, count, &code);
    m_Offset += *written;
    m_Position = m_Offset;
    if (code)
        return Fail(code);
    return true;
}

bool MemoryFile::RemainingSlot(uint64* remaining)
{
    SectionGuard guard(Block()->GetSection());
    const uint32 size = Block()->GetBuffer()->GetSize();
    if (remaining)
        *remaining = size > m_Offset ? size - m_Offset : 0;
    return true;
}

bool MemoryFile::SeekSlot(uint64 position)
{
    SectionGuard guard(Block()->GetSection());
    const uint32 size = Block()->GetBuffer()->GetSize();
    if (position == kSeekToEnd)
        position = size;
    if (position > size)
        return Fail(Results::OutOfRange);
    m_Offset = uint32(position);
    m_Position = m_Offset;
    return true;
}

bool MemoryFile::TellSlot(uint64* position)
{
    SectionGuard guard(Block()->GetSection());
    if (position)
        *position = m_Offset;
    return true;
}

uint64 MemoryFile::SizeSlot()
{
    SectionGuard guard(Block()->GetSection());
    return Block()->GetBuffer()->GetSize();
}

bool MemoryFile::AtEndSlot()
{
    if (!(m_Mode & OpenModes::Read))
        return Fail(Results::Unsupported);
    SectionGuard guard(Block()->GetSection());
    return m_Offset >= Block()->GetBuffer()->GetSize();
}

// --- the device -----------------------------------------------------------------------

MemDevice::MemDevice(const char* className, Allocator* allocator)
    : Device(className ? className : "MemDevice", allocator, 255)
{
    m_TypeName = "Memory";
    Register();
}

MemDevice::~MemDevice()
{
    Unregister();
}

uint32 MemDevice::GetTypeId()
{
    return TypeId<MemDevice>::Get();
}

MemoryBlock* MemDevice::MakeBlock(const char* name, MemoryBuffer* buffer, OpenMode mask)
{
    MemoryBlockRegistry* registry = GetMemoryBlockRegistry();
    MemoryBlock* block = buffer && registry ? PivraNewWith<MemoryBlock>(m_Allocator, name, m_Allocator, buffer, mask)
                                            : nullptr;
    if (!block) {
        PivraDeleteWith(buffer, m_Allocator);
        ReportError(Results::OutOfMemory);
        return nullptr;
    }
    if (!registry->Add(name, block)) {
        PivraDeleteWith(block, m_Allocator);
        ReportError(Results::OutOfMemory);
        return nullptr;
    }
    return block;
}

MemoryBlock* MemDevice::CreateBlock(const char* path, uint32 prefixLength)
{
    const char* options = path + prefixLength;
    const char* name = MemoryBlockName(path, prefixLength);
    char mode[16] = {};
    uint32 maxSize = 0;
    uint32 userBuffer = 0;
    OptionReader::ReadText(options, "mode", mode, sizeof(mode));
    OptionReader::ReadUnsigned(options, "maxsize", &maxSize);
    // An address in path text would reach any memory: user buffers are registered by a typed call.
    if (OptionReader::ReadUnsigned(options, "userbuffer", &userBuffer) && userBuffer != 0) {
        ReportError(Results::BadParameter);
        return nullptr;
    }
    MemoryBuffer* buffer = nullptr;
    if (maxSize != 0) {
        if (maxSize < 4) {
            ReportError(Results::BadParameter);
            return nullptr;
        }
        if (CompareTextNoCase(mode, "static") == 0) {
            FlatBuffer* flat = PivraNewWith<FlatBuffer>(m_Allocator, m_Allocator, maxSize);
            if (flat && !flat->IsValid()) {
                PivraDeleteWith(flat, m_Allocator);
                flat = nullptr;
            }
            buffer = flat;
        } else {
            buffer = PivraNewWith<PagedBuffer>(m_Allocator, m_Allocator, maxSize);
        }
    } else {
        buffer = PivraNewWith<PagedBuffer>(m_Allocator, m_Allocator, kDefaultMaximum);
    }
    return MakeBlock(name, buffer, 255);
}

bool MemDevice::RegisterUserBuffer(const char* name, const void* memory, uint32 size)
{
    MemoryBlockRegistry* registry = GetMemoryBlockRegistry();
    if (!name || !*name || !memory || size < 4 || !registry) {
        ReportError(Results::BadParameter);
        return false;
    }
    if (registry->Find(name)) {
        ReportError(Results::AlreadyExist);
        return false;
    }
    // The block only reads it (its mask has no W).
    return MakeBlock(name, PivraNewWith<FlatBuffer>(m_Allocator, const_cast<void*>(memory), size), kUserBufferMask) !=
           nullptr;
}

bool MemDevice::GetAccessMask(const char* path, uint32 prefixLength, OpenMode* mask)
{
    MemoryBlockRegistry* registry = GetMemoryBlockRegistry();
    MemoryBlock* block = registry ? registry->Find(MemoryBlockName(path, prefixLength)) : nullptr;
    if (!block) {
        if (mask)
            *mask = 255;
        return false;
    }
    return block->GetAccessMask(path, 0, mask);
}

DeviceFile* MemDevice::GetOpenFile(uint32)
{
    return nullptr;
}

bool MemDevice::Exists(PathName* path)
{
    const char* name = NameOf(path);
    if (!*name)
        return true;
    MemoryBlockRegistry* registry = GetMemoryBlockRegistry();
    return registry && registry->Find(name);
}

bool MemDevice::GetAccess(PathName* path, OpenMode* mode)
{
    if (!Exists(path)) {
        ReportError(Results::NotFound);
        return false;
    }
    OpenMode mask = 255;
    GetAccessMask(path->GetNativeText(), path->GetPrefixLength(), &mask);
    if (mode)
        *mode = mask;
    return true;
}

bool MemDevice::IsDirectory(PathName* path)
{
    if (!Exists(path)) {
        ReportError(Results::NotFound);
        return false;
    }
    return !*NameOf(path);
}

bool MemDevice::IsFile(PathName* path)
{
    return Exists(path) && *NameOf(path);
}

bool MemDevice::CreateFile(PathName* path)
{
    MemoryBlockRegistry* registry = GetMemoryBlockRegistry();
    if (registry && registry->Find(NameOf(path))) {
        ReportError(Results::AlreadyExist);
        return false;
    }
    return CreateBlock(path->GetNativeText(), path->GetPrefixLength()) != nullptr;
}

bool MemDevice::Delete(PathName* path)
{
    if (!Exists(path)) {
        ReportError(Results::NotFound);
        return false;
    }
    MemoryBlock* block = GetMemoryBlockRegistry()->Find(NameOf(path));
    if (!block)
        return false; // "mem:" itself
    if (block->GetOpenFileCount() != 0) {
        ReportError(Results::AccessDenied);
        return false;
    }
    PivraDeleteWith(block, m_Allocator);
    return true;
}

bool MemDevice::Copy(PathName* source, PathName* target)
{
    DeviceManager* manager = GetDeviceManager();
    return manager && manager->CopyStream(source->GetText(), target->GetText());
}

bool MemDevice::Move(PathName* source, PathName* target)
{
    return Copy(source, target) && Delete(source);
}

DirectoryIterator* MemDevice::OpenDirectory(PathName* path, const char* pattern)
{
    if (!Exists(path)) {
        ReportError(Results::NotFound);
        return nullptr;
    }
    RegistryIterator* iterator = PivraNewWith<RegistryIterator>(m_Allocator, path->GetText(), pattern);
    if (iterator)
        iterator->m_Owner = this;
    return iterator;
}

void MemDevice::CloseDirectory(DirectoryIterator* iterator)
{
    PivraDeleteWith(iterator, m_Allocator);
}

DeviceFile* MemDevice::Open(const char* path, uint32 prefixLength, OpenMode mode)
{
    MemoryBlockRegistry* registry = GetMemoryBlockRegistry();
    MemoryBlock* block = registry ? registry->Find(MemoryBlockName(path, prefixLength)) : nullptr;
    if (!block) {
        if (!(mode & (OpenModes::Write | OpenModes::Create))) {
            ReportError(Results::FileNotFound);
            return nullptr;
        }
        block = CreateBlock(path, prefixLength);
        if (!block)
            return nullptr;
    }
    return block->Open(path, 0, mode);
}

void MemDevice::Close(DeviceFile*)
{
}

} // namespace Pivra
