/*
 * Keeps a list of map files by name, signature and size, turns it into bytes and back, and checks
 * it against the local map folder. AddFile stores only a name and marks the list; Refresh later
 * fills in signature and size from disk, and WriteBytes calls it before packing. A list read from
 * bytes carries the sender's values and is not marked, so VerifyLocalFiles can compare them with
 * fresh local ones. The map folder is shared by all lists and guarded by a mutex.
 */
#include "Game/ZQUFileList.h"

#include "engine/files/EngineFile.h"
#include "engine/files/ResourceFileIO.h"

#include <memory>
#include <mutex>

#include <algorithm>
#include <cstddef>
#include <string>

// Layout: one length byte, the signature, four size bytes, then the name in 16-bit units with a
// zero unit at the end. ReadBytes must follow any change made here.
void CZQUFileEntry::WriteBytes(std::vector<BYTE>& out, const CZQUFileEntry& entry)
{
    const size_t count = std::min(entry.m_Signature.size(), kMaxSignature);
    out.push_back(static_cast<BYTE>(count));
    out.insert(out.end(), entry.m_Signature.begin(), entry.m_Signature.begin() + static_cast<std::ptrdiff_t>(count));
    // Lowest byte first: a size of 0x00012345 becomes 45 23 01 00.
    for (int32 shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<BYTE>(entry.m_FileSize >> shift));
    const WCHAR* name = entry.m_FileName.GetString();
    for (int32 i = 0; i < entry.m_FileName.GetLength(); ++i) {
        const uint16 unit = static_cast<uint16>(name[i]);
        out.push_back(static_cast<BYTE>(unit & 0xff));
        out.push_back(static_cast<BYTE>(unit >> 8));
    }
    out.push_back(0);
    out.push_back(0);
}

// Works on a copy of the position and a temporary entry, so on failure both pos and entry keep
// their old values.
bool CZQUFileEntry::ReadBytes(const std::vector<BYTE>& data, size_t& pos, CZQUFileEntry& entry)
{
    size_t at = pos;
    if (at >= data.size())
        return false;
    const size_t count = data[at++];
    // Compares with the bytes left instead of adding to the position, which rules out an overflow.
    // With 10 bytes of data and a length byte of 200, 200 > 9 fails.
    if (count > data.size() - at)
        return false;
    CZQUFileEntry read;
    read.m_Signature.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                            data.begin() + static_cast<std::ptrdiff_t>(at + count));
    at += count;
    if (data.size() - at < 4)
        return false;
    for (int32 shift = 0; shift < 32; shift += 8)
        read.m_FileSize |= static_cast<uint32>(data[at++]) << shift;
    std::u16string name;
    for (;;) {
        // A name without its closing zero unit runs into this test and fails the entry.
        if (data.size() - at < 2)
            return false;
        const uint16 unit = static_cast<uint16>(data[at] | (data[at + 1] << 8));
        at += 2;
        if (unit == 0)
            break;
        name.push_back(static_cast<WCHAR>(unit));
    }
    read.m_FileName = CZQStringW(name.c_str(), static_cast<int32>(name.size()));
    entry = std::move(read);
    pos = at;
    return true;
}

namespace
{

// Guards s_MapFolder; the getter returns a copy made under the lock, so no reference to the shared
// string gets out.
std::mutex s_MapFolderLock;
CZQStringW s_MapFolder;

} // namespace

void CZQUFileList::SetMapFolder(const CZQStringW& folder)
{
    std::lock_guard<std::mutex> lock(s_MapFolderLock);
    s_MapFolder = folder;
}

CZQStringW CZQUFileList::GetMapFolder()
{
    std::lock_guard<std::mutex> lock(s_MapFolderLock);
    return s_MapFolder;
}

bool CZQUFileEntry::IsPlainFileName(const CZQStringW& name)
{
    const int32 length = name.GetLength();
    if (length == 0)
        return false;
    const WCHAR* text = name.GetString();
    WCHAR previous = 0;
    for (int32 i = 0; i < length; ++i) {
        const WCHAR c = text[i];
        if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':')
            return false;
        // Two dots in a row are refused anywhere in the name: a.b passes, a..b does not.
        if (c == u'.' && previous == u'.')
            return false;
        previous = c;
    }
    return true;
}

bool CZQUFileEntry::ReadFromFile(CZQUFileEntry& entry)
{
    // The name comes from savegames and from a host's set-up: it must not
    // reach outside the map folder.
    if (!IsPlainFileName(entry.m_FileName))
        return false;
    CZQStringW path = CZQUFileList::GetMapFolder();
    // The separator is added here, so the folder is expected without one at its end.
    path += u"\\";
    path += entry.m_FileName;
    CResourceFileIO file;
    if (!file.Open(path.GetString(), ENGINEFILE_READ))
        return false;
    BYTE* stored = nullptr;
    uint32 length = 0;
    // Cleared before reading, so a file without a stored signature ends with an empty one and not
    // with an earlier value.
    entry.m_Signature.clear();
    if (CResourceFileIO::ReadStoredSignature(file, stored, length)) {
        // The buffer becomes ours on success; the owner frees it even if the assignment throws.
        const std::unique_ptr<BYTE[]> owned(stored);
        entry.m_Signature.assign(stored, stored + std::min<size_t>(length, kMaxSignature));
    }
    entry.m_FileSize = file.GetSize();
    file.Close();
    return true;
}

void CZQUFileList::Clear()
{
    m_Entries.clear();
    m_NeedsRefresh = false;
}

void CZQUFileList::AddFile(const CZQStringW& fileName)
{
    CZQUFileEntry entry;
    entry.m_FileName = fileName;
    m_Entries.push_back(std::move(entry));
    m_NeedsRefresh = true;
}

// Stops at the first file that cannot be read. The mark then stays set, so the next call starts
// again from the first entry.
bool CZQUFileList::Refresh()
{
    if (!m_NeedsRefresh)
        return true;
    for (CZQUFileEntry& entry : m_Entries) {
        if (!CZQUFileEntry::ReadFromFile(entry))
            return false;
    }
    m_NeedsRefresh = false;
    return true;
}

bool CZQUFileList::WriteBytes(std::vector<BYTE>& out)
{
    Refresh();
    for (const CZQUFileEntry& entry : m_Entries)
        CZQUFileEntry::WriteBytes(out, entry);
    return true;
}

// Replaces the old list. Entries have no count in front and are read until the data ends, so empty
// data gives an empty list. After a failure, the entries read before the broken one remain.
bool CZQUFileList::ReadBytes(const std::vector<BYTE>& data)
{
    Clear();
    size_t pos = 0;
    while (pos < data.size()) {
        CZQUFileEntry entry;
        if (!CZQUFileEntry::ReadBytes(data, pos, entry))
            return false;
        m_Entries.push_back(std::move(entry));
    }
    m_NeedsRefresh = false;
    return true;
}

bool CZQUFileList::VerifyLocalFiles(CZQUFileEntry& failed) const
{
    for (const CZQUFileEntry& entry : m_Entries) {
        // Set before each check, so on false it names the file that did not match. After success
        // it holds the last name checked and has no meaning.
        failed.m_FileName = entry.m_FileName;
        CZQUFileEntry local;
        local.m_FileName = entry.m_FileName;
        if (!CZQUFileEntry::ReadFromFile(local))
            return false;
        // Local signatures are cut to kMaxSignature when read, so the stored length is limited the
        // same way before comparing. Equal lengths must be established first, because std::equal
        // here takes its length from the local side alone.
        const size_t stored = std::min(entry.m_Signature.size(), CZQUFileEntry::kMaxSignature);
        if (local.m_Signature.size() != stored ||
            !std::equal(local.m_Signature.begin(), local.m_Signature.end(), entry.m_Signature.begin()))
            return false;
        if (local.m_FileSize != entry.m_FileSize)
            return false;
    }
    return true;
}
