#include "engine/files/ResourceArchive.h"

#include "engine/files/CryptUtils.h"
#include "engine/files/EngineFile.h"
#include "engine/files/ResFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

const char* const RESARCHIVE_MAGIC = "Resource File V2.0";

namespace
{

uint16 GetU16(const BYTE* p) { return static_cast<uint16>(p[0] | (p[1] << 8)); }

uint32 GetU32(const BYTE* p)
{
    return static_cast<uint32>(p[0]) | (static_cast<uint32>(p[1]) << 8) |
           (static_cast<uint32>(p[2]) << 16) | (static_cast<uint32>(p[3]) << 24);
}

int64 GetI64(const BYTE* p)
{
    return static_cast<int64>(static_cast<uint64>(GetU32(p)) | (static_cast<uint64>(GetU32(p + 4)) << 32));
}

void PutU16(std::vector<BYTE>& out, uint16 v)
{
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}

void PutU32(std::vector<BYTE>& out, uint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void SetU32(BYTE* p, uint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

void PutI64(std::vector<BYTE>& out, int64 v)
{
    uint64 u = static_cast<uint64>(v);
    PutU32(out, static_cast<uint32>(u));
    PutU32(out, static_cast<uint32>(u >> 32));
}

bool IsPlausibleEntry(const SResArchiveEntry& entry, uint64 dataEnd)
{
    if (entry.m_Offset < RESARCHIVE_HEADER_SIZE)
        return false;
    if (static_cast<uint64>(entry.m_Offset) + entry.m_StoredSize > dataEnd)
        return false;
    if (entry.m_Flags & RESENTRY_COMPRESSED)
    {
        if (entry.m_OriginalSize > RESARCHIVE_MAX_MEMBER_SIZE)
            return false;
        if (static_cast<uint64>(entry.m_OriginalSize) >
            static_cast<uint64>(entry.m_StoredSize) * RESARCHIVE_MAX_INFLATE_RATIO + 64)
            return false;
    }
    else if (entry.m_OriginalSize != entry.m_StoredSize)
        return false;
    return true;
}

void SetError(std::string* error, const char* text)
{
    if (error != nullptr)
        *error = text;
}

} // namespace

CStdFileSource::CStdFileSource(std::FILE* file) : m_File(file) {}

uint64 CStdFileSource::GetSize()
{
    if (m_Size < 0 && m_File != nullptr)
    {
        if (std::fseek(m_File, 0, SEEK_END) == 0)
        {
            long end = std::ftell(m_File);
            if (end >= 0)
                m_Size = end;
        }
    }
    return m_Size < 0 ? 0 : static_cast<uint64>(m_Size);
}

bool CStdFileSource::ReadAt(uint64 offset, void* buffer, uint32 n)
{
    if (m_File == nullptr || offset + n > GetSize())
        return false;
    if (n == 0)
        return true;
    if (std::fseek(m_File, static_cast<long>(offset), SEEK_SET) != 0)
        return false;
    return std::fread(buffer, 1, n, m_File) == n;
}

uint64 CEngineFileSource::GetSize() { return m_File.GetSize(); }

bool CEngineFileSource::ReadAt(uint64 offset, void* buffer, uint32 n)
{
    uint64 size = GetSize();
    if (offset + n > size || offset > 0x7fffffffu)
        return false;
    if (n == 0)
        return true;
    if (m_File.Seek(static_cast<int32>(offset), ENGINEFILE_SEEK_SET) != offset)
        return false;
    BYTE* p = static_cast<BYTE*>(buffer);
    uint32 done = 0;
    while (done < n)
    {
        uint32 got = m_File.Read(p + done, n - done);
        if (got == 0)
            return false;
        done += got;
    }
    return true;
}

bool CMemorySource::ReadAt(uint64 offset, void* buffer, uint32 n)
{
    if (offset > m_Size || n > m_Size - offset)
        return false;
    if (n != 0)
        std::memcpy(buffer, m_Data + offset, n);
    return true;
}

CResourceArchive::~CResourceArchive() { Close(); }

bool CResourceArchive::ReadHeader(IResourceSource& source, SResArchiveHeader& header)
{
    BYTE raw[RESARCHIVE_HEADER_SIZE];
    if (source.GetSize() < RESARCHIVE_HEADER_SIZE || !source.ReadAt(0, raw, RESARCHIVE_HEADER_SIZE))
        return false;
    size_t magicLen = std::strlen(RESARCHIVE_MAGIC);
    for (size_t i = 0; i < magicLen; ++i)
    {
        if (GetU16(raw + 2 * i) != static_cast<uint16>(RESARCHIVE_MAGIC[i]))
            return false;
    }
    if (GetU16(raw + 2 * magicLen) != 0)
        return false;
    header.m_SignatureLength = GetU32(raw + RESARCHIVE_SIGLEN_OFFSET);
    std::memcpy(header.m_Signature, raw + RESARCHIVE_SIG_OFFSET, RESARCHIVE_SIG_FIELD_SIZE);
    header.m_DirectoryOffset = GetU32(raw + RESARCHIVE_DIRINFO_OFFSET);
    header.m_EntryCount = GetU32(raw + RESARCHIVE_DIRINFO_OFFSET + 4);
    return true;
}

bool CResourceArchive::Parse(IResourceSource& source, std::string* error)
{
    m_Entries.clear();
    m_FileSize = source.GetSize();
    if (!ReadHeader(source, m_Header))
    {
        SetError(error, "not a resource archive (short file or wrong magic)");
        return false;
    }
    if (m_Header.m_SignatureLength > RESARCHIVE_SIG_FIELD_SIZE)
    {
        SetError(error, "signature length out of range");
        return false;
    }
    uint64 dirOffset = m_Header.m_DirectoryOffset;
    if (dirOffset < RESARCHIVE_HEADER_SIZE || dirOffset > m_FileSize)
    {
        SetError(error, "directory offset outside the file");
        return false;
    }
    uint64 dirBytes = m_FileSize - dirOffset;
    uint32 count = m_Header.m_EntryCount;
    if (count > RESARCHIVE_MAX_ENTRIES || static_cast<uint64>(count) * RESARCHIVE_ENTRY_FIXED_SIZE > dirBytes)
    {
        SetError(error, "entry count does not fit the directory");
        return false;
    }
    // The directory can not be larger than its entries at their longest names.
    uint64 maxDirBytes = static_cast<uint64>(count) * (RESARCHIVE_ENTRY_FIXED_SIZE + 2 * RESARCHIVE_MAX_NAME_UNITS);
    if (dirBytes > maxDirBytes)
    {
        SetError(error, "bytes after the directory");
        return false;
    }
    std::vector<BYTE> dir(static_cast<size_t>(dirBytes));
    if (!source.ReadAt(dirOffset, dir.data(), static_cast<uint32>(dirBytes)))
    {
        SetError(error, "directory unreadable");
        return false;
    }
    m_Entries.reserve(count);
    size_t pos = 0;
    for (uint32 i = 0; i < count; ++i)
    {
        if (dir.size() - pos < RESARCHIVE_ENTRY_FIXED_SIZE)
        {
            SetError(error, "directory truncated");
            m_Entries.clear();
            return false;
        }
        uint16 nameUnits = GetU16(dir.data() + pos);
        pos += 2;
        if (nameUnits == 0 || nameUnits > RESARCHIVE_MAX_NAME_UNITS ||
            dir.size() - pos < static_cast<size_t>(nameUnits) * 2 + (RESARCHIVE_ENTRY_FIXED_SIZE - 2))
        {
            SetError(error, "entry name length out of range");
            m_Entries.clear();
            return false;
        }
        std::u16string raw;
        raw.reserve(nameUnits);
        for (uint16 u = 0; u < nameUnits; ++u)
        {
            WCHAR c = static_cast<WCHAR>(GetU16(dir.data() + pos));
            pos += 2;
            if (c == 0)
            {
                SetError(error, "entry name holds a NUL");
                m_Entries.clear();
                return false;
            }
            raw.push_back(c);
        }
        SResArchiveEntry entry;
        entry.m_Name = CResFile::NormalizeName(raw.c_str());
        entry.m_Offset = GetU32(dir.data() + pos);
        entry.m_StoredSize = GetU32(dir.data() + pos + 4);
        entry.m_OriginalSize = GetU32(dir.data() + pos + 8);
        entry.m_Time = GetI64(dir.data() + pos + 12);
        entry.m_Flags = GetU32(dir.data() + pos + 20);
        pos += RESARCHIVE_ENTRY_FIXED_SIZE - 2;
        if (entry.m_Name.empty() || !IsPlausibleEntry(entry, dirOffset))
        {
            SetError(error, "entry data outside the archive or sizes inconsistent");
            m_Entries.clear();
            return false;
        }
        m_Entries.push_back(std::move(entry));
    }
    if (pos != dir.size())
    {
        SetError(error, "bytes after the directory");
        m_Entries.clear();
        return false;
    }
    return true;
}

bool CResourceArchive::Open(const std::string& path, std::string* error)
{
    Close();
    m_File = std::fopen(path.c_str(), "rb");
    if (m_File == nullptr)
    {
        SetError(error, "file does not open");
        return false;
    }
    CStdFileSource source(m_File);
    if (!Parse(source, error))
    {
        Close();
        return false;
    }
    m_Path = path;
    return true;
}

void CResourceArchive::Close()
{
    if (m_File != nullptr)
        std::fclose(m_File);
    m_File = nullptr;
    m_Entries.clear();
    m_Path.clear();
    m_FileSize = 0;
}

uint64 CResourceArchive::GetDirectoryBytes() const
{
    uint64 bytes = m_Entries.capacity() * sizeof(SResArchiveEntry);
    for (const SResArchiveEntry& e : m_Entries)
        bytes += e.m_Name.capacity() * sizeof(WCHAR);
    return bytes;
}

int32 CResourceArchive::FindEntry(const std::u16string& name) const
{
    for (size_t i = m_Entries.size(); i-- > 0;)
    {
        if (m_Entries[i].m_Name == name)
            return static_cast<int32>(i);
    }
    return -1;
}

bool CResourceArchive::ReadEntryData(uint32 index, std::vector<BYTE>& data)
{
    if (m_File == nullptr || index >= m_Entries.size())
        return false;
    CStdFileSource source(m_File);
    return ReadEntryData(source, m_Entries[index], data);
}

bool CResourceArchive::ReadStoredData(IResourceSource& source, const SResArchiveEntry& entry,
                                      std::vector<BYTE>& data)
{
    if (!IsPlausibleEntry(entry, source.GetSize()))
        return false;
    std::vector<BYTE> stored(entry.m_StoredSize);
    if (!source.ReadAt(entry.m_Offset, stored.data(), entry.m_StoredSize))
        return false;
    data.swap(stored);
    return true;
}

bool CResourceArchive::ReadEntryData(IResourceSource& source, const SResArchiveEntry& entry,
                                     std::vector<BYTE>& data)
{
    std::vector<BYTE> stored;
    if (!ReadStoredData(source, entry, stored))
        return false;
    if (!(entry.m_Flags & RESENTRY_COMPRESSED))
    {
        data.swap(stored);
        return true;
    }
    return ZlibUncompress(stored.data(), stored.size(), entry.m_OriginalSize, data);
}

bool CResourceArchiveWriter::LoadFrom(IResourceSource& source)
{
    CResourceArchive archive;
    if (!archive.Parse(source, nullptr))
        return false;
    std::vector<SMember> members;
    for (const SResArchiveEntry& entry : archive.GetEntries())
    {
        SMember member;
        member.m_Entry = entry;
        if (!CResourceArchive::ReadStoredData(source, entry, member.m_Stored))
            return false;
        // A later entry of the same name wins, as in the reader.
        auto same = std::find_if(members.begin(), members.end(),
                                 [&](const SMember& m) { return m.m_Entry.m_Name == entry.m_Name; });
        if (same != members.end())
            members.erase(same);
        members.push_back(std::move(member));
    }
    m_Members.swap(members);
    return true;
}

bool CResourceArchiveWriter::AddMember(const std::u16string& name, const BYTE* data, uint32 size,
                                       int64 time, bool compress, int32 level)
{
    std::u16string normalised = CResFile::NormalizeName(name.c_str());
    if (normalised.empty() || normalised.size() > RESARCHIVE_MAX_NAME_UNITS ||
        (data == nullptr && size != 0) || size > RESARCHIVE_MAX_MEMBER_SIZE)
        return false;
    SMember member;
    member.m_Entry.m_Name = normalised;
    member.m_Entry.m_OriginalSize = size;
    member.m_Entry.m_Time = time;
    if (compress)
    {
        if (!ZlibCompress(data, size, level, member.m_Stored))
            return false;
        member.m_Entry.m_Flags = RESENTRY_COMPRESSED;
    }
    else if (size != 0)
        member.m_Stored.assign(data, data + size);
    member.m_Entry.m_StoredSize = static_cast<uint32>(member.m_Stored.size());
    RemoveMember(normalised);
    m_Members.push_back(std::move(member));
    return true;
}

uint32 CResourceArchiveWriter::RemoveMember(const std::u16string& name)
{
    std::u16string normalised = CResFile::NormalizeName(name.c_str());
    size_t before = m_Members.size();
    std::erase_if(m_Members, [&](const SMember& m) { return m.m_Entry.m_Name == normalised; });
    return static_cast<uint32>(before - m_Members.size());
}

const SResArchiveEntry* CResourceArchiveWriter::GetMember(const std::u16string& name) const
{
    std::u16string normalised = CResFile::NormalizeName(name.c_str());
    for (const SMember& m : m_Members)
    {
        if (m.m_Entry.m_Name == normalised)
            return &m.m_Entry;
    }
    return nullptr;
}

bool CResourceArchiveWriter::BuildImage(std::vector<BYTE>& image, bool sign) const
{
    std::vector<BYTE> out(RESARCHIVE_HEADER_SIZE, 0);
    for (size_t i = 0; RESARCHIVE_MAGIC[i] != 0; ++i)
        out[2 * i] = static_cast<BYTE>(RESARCHIVE_MAGIC[i]);
    std::vector<uint32> offsets;
    offsets.reserve(m_Members.size());
    for (const SMember& m : m_Members)
    {
        if (out.size() + m.m_Stored.size() > 0xffffffffu)
            return false;
        offsets.push_back(static_cast<uint32>(out.size()));
        out.insert(out.end(), m.m_Stored.begin(), m.m_Stored.end());
    }
    uint64 dirOffset = out.size();
    for (size_t i = 0; i < m_Members.size(); ++i)
    {
        const SResArchiveEntry& e = m_Members[i].m_Entry;
        PutU16(out, static_cast<uint16>(e.m_Name.size()));
        for (WCHAR c : e.m_Name)
            PutU16(out, static_cast<uint16>(c));
        PutU32(out, offsets[i]);
        PutU32(out, e.m_StoredSize);
        PutU32(out, e.m_OriginalSize);
        PutI64(out, e.m_Time);
        PutU32(out, e.m_Flags);
    }
    if (out.size() > 0xffffffffu)
        return false;
    SetU32(out.data() + RESARCHIVE_DIRINFO_OFFSET, static_cast<uint32>(dirOffset));
    SetU32(out.data() + RESARCHIVE_DIRINFO_OFFSET + 4, static_cast<uint32>(m_Members.size()));
    if (sign)
    {
        SetU32(out.data() + RESARCHIVE_SIGLEN_OFFSET, CRYPT_SIGNATURE_SIZE);
        CMemorySource source(out.data(), out.size());
        BYTE signature[CRYPT_SIGNATURE_SIZE];
        if (!CCryptUtils::ComputeArchiveSignature(source, signature))
            return false;
        std::memcpy(out.data() + RESARCHIVE_SIG_OFFSET, signature, CRYPT_SIGNATURE_SIZE);
    }
    image.swap(out);
    return true;
}

bool CResourceArchiveWriter::Save(const std::string& path, bool sign) const
{
    std::vector<BYTE> image;
    return BuildImage(image, sign) && WriteFileReplacing(path, image.data(), image.size());
}

bool WriteFileReplacing(const std::string& path, const BYTE* data, size_t size)
{
    if (path.empty())
        return false;
    std::random_device random;
    std::string temp = path + ".tmp" + std::to_string(random() & 0xffffff);
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    std::error_code ec;
    if (ok)
        std::filesystem::rename(temp, path, ec);
    if (!ok || ec)
    {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool ReadWholeDiskFile(const std::string& path, std::vector<BYTE>& data, uint64 maxSize)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    CStdFileSource source(file);
    uint64 size = source.GetSize();
    bool ok = size <= maxSize;
    std::vector<BYTE> bytes;
    if (ok)
    {
        bytes.resize(static_cast<size_t>(size));
        ok = source.ReadAt(0, bytes.data(), static_cast<uint32>(size));
    }
    std::fclose(file);
    if (ok)
        data.swap(bytes);
    return ok;
}

bool ZlibCompress(const BYTE* data, uint32 size, int32 level, std::vector<BYTE>& out)
{
    level = std::clamp(level, 0, 9);
    uLongf bound = compressBound(size);
    std::vector<BYTE> buffer(bound);
    static const BYTE s_Empty = 0;
    if (compress2(buffer.data(), &bound, data != nullptr ? data : &s_Empty, size, level) != Z_OK)
        return false;
    buffer.resize(bound);
    out.swap(buffer);
    return true;
}

bool ZlibUncompress(const BYTE* data, size_t size, uint32 expectedSize, std::vector<BYTE>& out)
{
    if (expectedSize > RESARCHIVE_MAX_MEMBER_SIZE || size > 0xffffffffu)
        return false;
    std::vector<BYTE> buffer(expectedSize);
    // One spare byte shows a stream that would produce more than announced.
    BYTE spare = 0;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = expectedSize != 0 ? buffer.data() : &spare;
    stream.avail_out = expectedSize;
    int result = inflate(&stream, Z_FINISH);
    if (result == Z_BUF_ERROR && stream.avail_out == 0)
    {
        stream.next_out = &spare;
        stream.avail_out = 1;
        result = inflate(&stream, Z_FINISH);
    }
    bool ok = result == Z_STREAM_END && stream.total_out == expectedSize;
    inflateEnd(&stream);
    if (ok)
        out.swap(buffer);
    return ok;
}
