/*
 * Scans a folder for user-content containers and keeps those of the supported version as entries
 * under ids. The constructor starts the thread, whose Run calls Scan; Scan reads a container's
 * version, then adds its path, name and id under m_Lock. Readers take the same lock and copy out,
 * so they can run during the scan. StartEntry hands a listed path to the load callback or shows a
 * popup.
 */
#include "online/UsercontentList.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "engine/files/FolderListing.h"
#include "engine/files/ResFile.h"
#include "engine/services/Logger.h"
#include "platform/Thread.h"
#include "platform/WideString.h"

#include <string>
#include <utility>

namespace
{
const char16_t* const kPattern = u"*.zqu";
constexpr size_t kExtensionLength = 4;
const char* const kVersionMember = "Version.xml";

// The last path component without its extension; either separator.
CZQStringW DisplayName(const CZQStringW& path)
{
    const std::u16string text(path.GetString());
    const size_t slash = text.find_last_of(u"/\\");
    std::u16string name = slash == std::u16string::npos ? text : text.substr(slash + 1);
    // The check keeps the unsigned subtraction from wrapping; a shorter name stays whole.
    // "maps/Harbor.zqu" gives "Harbor".
    if (name.size() >= kExtensionLength)
        name.resize(name.size() - kExtensionLength);
    return CZQStringW(name.c_str(), static_cast<int32>(name.size()));
}
} // namespace

int32 ReadUsercontentVersion(const CZQStringW& path)
{
    if (path.IsEmpty())
        return 1;
    // Straight from the container on disk: the scan thread must not go
    // through the file database of the main thread.
    std::vector<BYTE> data;
    const std::string container = Platform::Utf16ToUtf8(path.GetString());
    // An unreadable or empty member counts as version 1, which equals kSupportedVersion, so such a
    // container is still listed.
    if (!CResFile::ReadContainerEntry(container.c_str(), kVersionMember, data, 0) || data.empty())
        return 1;
    CMemoryStreamFile stream(data.data(), static_cast<uint32>(data.size()));
    CInOut ar;
    if (!ar.Open(&stream, true, true, false) || ar.EndsInsideElement())
        return 1;
    int32 version = 1;
    if (!ar.SerializeInt("Version", version))
        return 1;
    return version;
}

CUsercontentListUpdater::CUsercontentListUpdater(const CZQStringW& folder, LoadGame load, ShowPopup popup)
    : m_Folder(folder), m_Load(std::move(load)), m_Popup(std::move(popup))
{
    // Started in the body, when the lock, the list and the flags are constructed, because the
    // thread may use them at once.
    if (!Start("UsercontentScan", false)) {
        // Without a thread the list is still made, on the caller.
        CLogger::GetInstance()->Printf("Online", "Usercontent", "Scan", "no scan thread; scanning on the caller");
        Scan();
    }
}

CUsercontentListUpdater::~CUsercontentListUpdater()
{
    // The members are destroyed after this body, so the thread must have ended by then. Scan looks
    // at m_Stop only between files, so the wait can include a whole version read.
    m_Stop.store(true);
    if (m_ThreadHandle != nullptr)
        Platform::WaitForThread(m_ThreadHandle, Platform::kInfinite);
}

DWORD CUsercontentListUpdater::Run()
{
    Scan();
    return 0;
}

void CUsercontentListUpdater::Scan()
{
    std::vector<CZQStringW> paths;
    if (!m_Folder.IsEmpty())
        FindFilesInFolder(m_Folder, CZQStringW(kPattern), paths);
    for (const CZQStringW& path : paths) {
        if (m_Stop.load())
            break;
        if (ReadUsercontentVersion(path) != kSupportedVersion)
            continue;
        SEntry entry;
        entry.m_Path = path;
        entry.m_Name = DisplayName(path);
        const int32 id = m_IDManager.GetNewID();
        // Taken only after the file was read, so that read never blocks a reader. Entry and id are
        // added under one hold, so an id that a reader copies has its entry.
        std::lock_guard<std::mutex> hold(m_Lock);
        m_Entries.emplace(id, std::move(entry));
        m_IDs.push_back(id);
        m_Changed = true;
    }
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        m_Changed = true;
    }
    // Stored last, so whoever sees true finds the list in its final state.
    m_Finished.store(true);
}

bool CUsercontentListUpdater::IsChanged() const
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_Changed;
}

void CUsercontentListUpdater::ClearChanged()
{
    std::lock_guard<std::mutex> hold(m_Lock);
    m_Changed = false;
}

std::vector<int32> CUsercontentListUpdater::GetEntryIDs() const
{
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_IDs;
}

const CUsercontentListUpdater::SEntry* CUsercontentListUpdater::Find(int32 id) const
{
    // Takes no lock itself: callers hold m_Lock, which one thread must not lock twice, and use the
    // pointer before releasing it.
    const auto found = m_Entries.find(id);
    return found == m_Entries.end() ? nullptr : &found->second;
}

bool CUsercontentListUpdater::GetEntryPath(int32 id, CZQStringW& out) const
{
    std::lock_guard<std::mutex> hold(m_Lock);
    const SEntry* entry = Find(id);
    if (entry == nullptr)
        return false;
    out = entry->m_Path;
    return true;
}

bool CUsercontentListUpdater::GetEntryName(int32 id, CZQStringW& out) const
{
    std::lock_guard<std::mutex> hold(m_Lock);
    const SEntry* entry = Find(id);
    if (entry == nullptr)
        return false;
    out = entry->m_Name;
    return true;
}

// No container member gives these; unknown for every entry.
bool CUsercontentListUpdater::GetEntryDescription(int32 /*id*/, CZQStringW& /*out*/) const { return false; }
bool CUsercontentListUpdater::GetEntryPreviewName(int32 /*id*/, CZQStringW& /*out*/) const { return false; }
bool CUsercontentListUpdater::GetEntryDifficulty(int32 /*id*/, int32& /*out*/) const { return false; }

bool CUsercontentListUpdater::StartEntry(int32 id)
{
    CZQStringW path;
    // The lock is released again before a callback runs, so a callback can use the accessors. True
    // means the id is listed, even when the popup is shown.
    if (!GetEntryPath(id, path))
        return false;
    if (FileExists(path.GetString(), ENGINEFILE_LOOSE_ONLY)) {
        if (m_Load)
            m_Load(path);
    } else if (m_Popup) {
        m_Popup(kTextFileMissing);
    }
    return true;
}
