/*
 * Scans one folder in the constructor and afterwards answers by id about the savegames it found.
 * The entries live in a map keyed by id, while a separate id vector keeps the folder listing's
 * order, so both must hold the same ids. Deleting updates the map, the vector and the id manager
 * together, once the file is gone; saving and loading only hand a name or path to the host. The
 * changed flag goes up with the scan and with a successful delete and stays up until ClearChanged,
 * which also rotates the id manager's list.
 */
#include "menus/mainmenu/SavegameListUpdater.h"

#include "Game/GameCreateParameters.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "engine/files/FolderListing.h"
#include "menus/mainmenu/MainMenuHost.h"

#include <algorithm>

namespace
{
const char16_t* const kExtension = u".sww";
constexpr int32 kExtensionLength = 4;

// The file name without folder and extension; the last component, so a path
// written with either separator gives the same.
CZQStringW DisplayName(const CZQStringW& path)
{
    const std::u16string text(path.GetString());
    const size_t slash = text.find_last_of(u"/\\");
    std::u16string name = slash == std::u16string::npos ? text : text.substr(slash + 1);
    // Cuts the last four characters without comparing them; the search pattern in the constructor
    // is what makes them the extension. "saves/Camp.sww" gives "Camp", ".sww" gives an empty name,
    // and a name under four characters stays whole.
    if (name.size() >= static_cast<size_t>(kExtensionLength))
        name.resize(name.size() - kExtensionLength);
    return CZQStringW(name.c_str(), static_cast<int32>(name.size()));
}
} // namespace

bool RequestSaveGame(CMainMenuHost* host, const CZQStringW& name)
{
    return host != nullptr && host->RequestSaveGame(name);
}

CSavegameListUpdater::CSavegameListUpdater(const CZQStringW& folder, CMainMenuHost* host) : m_Host(host)
{
    std::vector<CZQStringW> paths;
    // Without a folder nothing is searched and the list stays empty.
    if (!folder.IsEmpty()) {
        const CZQStringW pattern((std::u16string(u"*") + kExtension).c_str());
        FindFilesInFolder(folder, pattern, paths);
    }
    for (const CZQStringW& path : paths) {
        auto entry = std::make_unique<CSavegameEntry>();
        // The id is taken before the file is read, so a rejected file leaves a gap. Ids are
        // therefore keys, not positions in GetIDs().
        entry->m_ID = m_IDManager.GetNewID();
        entry->m_Path = path;
        entry->m_Name = DisplayName(path);
        // The "::" is needed: inside this class the plain name finds the member that looks a time
        // up by id.
        entry->m_Time = ::GetFileTime(path.GetString(), 0);
        if (!ReadSavegameInfo(*entry))
            continue; // the id is not given back
        m_IDs.push_back(entry->m_ID);
        const int32 id = entry->m_ID;
        m_Entries[id] = std::move(entry);
    }
    // Raised for an empty list too, so IsChanged() is true right after construction.
    m_Changed = true;
}

CSavegameListUpdater::~CSavegameListUpdater() = default;

bool CSavegameListUpdater::ReadParameters(const CZQStringW& path, CGameCreateParameters& out)
{
    return out.LoadFromFile(path, CZQStringW(u"game2.xml")) || out.LoadFromFile(path, CZQStringW(u"game.xml"));
}

bool CSavegameListUpdater::ReadSavegameInfo(CSavegameEntry& entry)
{
    // A file that is no container is listed unread, with neutral values.
    if (!IsResourceArchive(entry.m_Path.GetString()))
        return true;
    CGameCreateParameters params;
    // A false here makes the constructor drop the entry. A container whose parameters cannot be
    // read is thus not listed, while a file that is no container is.
    if (!ReadParameters(entry.m_Path, params) || !params.IsBuildCounterSupported())
        return false;
    entry.m_BackgroundType = params.GetLoadBackgroundType();
    entry.m_ProfileID = params.m_InitialProfileID;
    entry.m_OnlineID = params.m_InitialOnlineID;
    entry.m_AchievementsAllowed = params.AreAchievementsAllowed();
    entry.m_ContentChanged = false;
    entry.m_ContentGame = false;
    // Only a user map's content files are compared; for the other game types both content flags
    // stay false.
    if (params.m_GameType == CGameCreateParameters::kGameTypeUserMap) {
        entry.m_ContentGame = true;
        entry.m_ContentChanged = !params.CheckContentFiles();
    }
    m_Changed = true;
    return true;
}

// The map owns the entry, so the pointer holds only until that entry is deleted. An unknown id
// gives null.
const CSavegameEntry* CSavegameListUpdater::Find(int32 id) const
{
    const auto found = m_Entries.find(id);
    return found == m_Entries.end() ? nullptr : found->second.get();
}

// Each use makes one getter that copies a single field. For an unknown id it returns false and
// leaves out as it was.
#define QUOR_SAVEGAME_LOOKUP(function, type, field)               \
    bool CSavegameListUpdater::function(int32 id, type& out) const \
    {                                                              \
        const CSavegameEntry* entry = Find(id);                    \
        if (entry == nullptr)                                      \
            return false;                                          \
        out = entry->field;                                        \
        return true;                                               \
    }
QUOR_SAVEGAME_LOOKUP(GetPath, CZQStringW, m_Path)
QUOR_SAVEGAME_LOOKUP(GetName, CZQStringW, m_Name)
QUOR_SAVEGAME_LOOKUP(GetFileTime, int64, m_Time)
QUOR_SAVEGAME_LOOKUP(GetBackgroundType, int32, m_BackgroundType)
QUOR_SAVEGAME_LOOKUP(GetProfileID, int32, m_ProfileID)
QUOR_SAVEGAME_LOOKUP(GetOnlineID, CZQStringW, m_OnlineID)
QUOR_SAVEGAME_LOOKUP(GetAchievementsAllowed, bool, m_AchievementsAllowed)
QUOR_SAVEGAME_LOOKUP(HasChangedContent, bool, m_ContentChanged)
QUOR_SAVEGAME_LOOKUP(IsContentGame, bool, m_ContentGame)
#undef QUOR_SAVEGAME_LOOKUP

bool CSavegameListUpdater::DeleteSavegame(int32 id)
{
    const auto found = m_Entries.find(id);
    if (found == m_Entries.end())
        return false;
    // A copy, because the entry is erased before the companion's name is built from the path.
    const CZQStringW path = found->second->m_Path;
    if (!FileExists(path.GetString(), ENGINEFILE_LOOSE_ONLY)) {
        if (m_Host != nullptr)
            m_Host->ShowPopupInfo(kTextDeleteMissing);
        return false;
    }
    // The file goes first and the records after it, so a failed removal leaves the list as it was.
    if (!RemoveFile(path.GetString(), 0)) {
        if (m_Host != nullptr)
            m_Host->ShowPopupInfo(kTextDeleteFailed);
        return false;
    }
    // The search result is used untested, which relies on the vector holding every id the map
    // holds.
    m_IDs.erase(std::find(m_IDs.begin(), m_IDs.end(), id));
    m_IDManager.ReleaseID(id);
    m_Entries.erase(found);
    const std::u16string companion = std::u16string(path.GetString()) + u".mpid";
    // The result is ignored, since a savegame may have no companion. For "Camp.sww" the name is
    // "Camp.sww.mpid".
    RemoveFile(companion.c_str(), 0);
    m_Changed = true;
    return true;
}

bool CSavegameListUpdater::OverwriteSavegame(int32 id)
{
    const CSavegameEntry* entry = Find(id);
    if (entry == nullptr)
        return false;
    return RequestSaveGame(m_Host, entry->m_Name);
}

bool CSavegameListUpdater::LoadSavegame(int32 id)
{
    const CSavegameEntry* entry = Find(id);
    if (entry == nullptr)
        return false;
    if (!FileExists(entry->m_Path.GetString(), ENGINEFILE_LOOSE_ONLY)) {
        if (m_Host != nullptr)
            m_Host->ShowPopupInfo(kTextLoadMissing);
        return false;
    }
    // The main control checks the file again and shows its own refusals.
    if (m_Host != nullptr)
        m_Host->LoadSavegame(entry->m_Path);
    // True says that the file was there, not that the game was loaded; it is returned without a
    // host as well.
    return true;
}

void CSavegameListUpdater::ClearChanged()
{
    m_Changed = false;
    m_IDManager.RotateHotList();
}
