#pragma once
// The savegames of one folder as the load/save card lists them: every
// ".sww" file in the folder listing's order, each with an id, its display
// name, its time and a few values of the game it holds. The list is a
// snapshot made in the constructor; a new list sees later changes.

#include "engine/base/ZQString.h"
#include "engine/services/ThreadObject.h"
#include "engine/services/UniqueIDManager.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <vector>

class CGameCreateParameters;
class CMainMenuHost;

struct CSavegameEntry {
    int32 m_ID = -1;
    CZQStringW m_Path;
    CZQStringW m_Name;
    int64 m_Time = 0;
    int32 m_BackgroundType = 0;
    int32 m_ProfileID = 0;
    CZQStringW m_OnlineID;
    bool m_AchievementsAllowed = false;
    bool m_ContentChanged = false;
    bool m_ContentGame = false;
};

// No thread is started for it: the scan runs in the constructor on the GUI
// thread, like every other operation.
class CSavegameListUpdater : public CThreadObject
{
public:
    static constexpr int32 kTextDeleteMissing = 124310;
    static constexpr int32 kTextDeleteFailed = 124311;
    static constexpr int32 kTextLoadMissing = 124306;

    // The host serves the popups, the load and the save; null refuses them.
    CSavegameListUpdater(const CZQStringW& folder, CMainMenuHost* host);
    ~CSavegameListUpdater() override;

    const std::vector<int32>& GetIDs() const { return m_IDs; }
    bool GetPath(int32 id, CZQStringW& out) const;
    bool GetName(int32 id, CZQStringW& out) const;
    bool GetFileTime(int32 id, int64& out) const;
    bool GetBackgroundType(int32 id, int32& out) const;
    bool GetProfileID(int32 id, int32& out) const;
    bool GetOnlineID(int32 id, CZQStringW& out) const;
    bool GetAchievementsAllowed(int32 id, bool& out) const;
    bool HasChangedContent(int32 id, bool& out) const;
    bool IsContentGame(int32 id, bool& out) const;

    // The file and its ".mpid" companion go; false (with a popup) when the
    // file is missing or stays.
    bool DeleteSavegame(int32 id);
    // Saves the running game under the entry's name. The old file is not
    // removed here: the writer replaces it only once the new one is
    // complete, so a save that fails keeps it.
    bool OverwriteSavegame(int32 id);
    bool LoadSavegame(int32 id);

    bool IsChanged() const { return m_Changed; }
    void ClearChanged();

    // A savegame's parameters: "game2.xml", else "game.xml" of the container.
    static bool ReadParameters(const CZQStringW& path, CGameCreateParameters& out);

private:
    const CSavegameEntry* Find(int32 id) const;
    bool ReadSavegameInfo(CSavegameEntry& entry);

    CMainMenuHost* m_Host;
    std::map<int32, std::unique_ptr<CSavegameEntry>> m_Entries;
    std::vector<int32> m_IDs;
    CUniqueIDManager m_IDManager{true};
    bool m_Changed = false;
};

// The save of the running game under name, through the host.
bool RequestSaveGame(CMainMenuHost* host, const CZQStringW& name);
