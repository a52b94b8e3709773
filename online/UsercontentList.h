#pragma once
// The scenarios that the player keeps in the per-user scenario folder, as the
// main menu's user-content card lists them. The folder is scanned on one
// background thread; every user-content container (".zqu") whose
// "Version.xml" member names version 1 becomes an entry with an id. The GUI
// thread reads the entries and the changed flag while the scan runs: both
// live under one lock, and the accessors copy out.
//
// What a scenario container holds besides "Version.xml" gives no display
// name, description, preview or difficulty, so an entry's name is its file
// name without the extension, and its description, preview member and
// difficulty stay unknown (their accessors answer false for them as for an
// id that is not listed).

#include "engine/base/ZQString.h"
#include "engine/services/ThreadObject.h"
#include "engine/services/UniqueIDManager.h"
#include "platform/PlatformTypes.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

// "Version" of the container's "Version.xml" member; 1 when it can not be read.
int32 ReadUsercontentVersion(const CZQStringW& path);

class CUsercontentListUpdater : public CThreadObject
{
public:
    // The only version this program plays.
    static constexpr int32 kSupportedVersion = 1;
    // "The file does not exist."
    static constexpr int32 kTextFileMissing = 124306;

    // The main control's load of a savegame or scenario by its full path.
    using LoadGame = std::function<void(const CZQStringW& path)>;
    // The main menu's info popup with a text id.
    using ShowPopup = std::function<void(int32 textId)>;

    // Starts the scan of folder at once; an empty folder lists nothing.
    CUsercontentListUpdater(const CZQStringW& folder, LoadGame load, ShowPopup popup);
    // Stops the scan and waits for its thread before the list goes.
    ~CUsercontentListUpdater() override;

    // Set whenever the scan added an entry (and once when it ended).
    bool IsChanged() const;
    void ClearChanged();
    // True once the scan thread has gone through the whole folder (or stopped).
    bool IsScanFinished() const { return m_Finished.load(); }

    // The listed ids in scan order, copied.
    std::vector<int32> GetEntryIDs() const;
    // The allocator of the entry ids; the card rotates its hot list.
    CUniqueIDManager& GetIDManager() { return m_IDManager; }

    // Each false, with out unchanged, for an id that is not listed (and for
    // the details no container gives; see above).
    bool GetEntryPath(int32 id, CZQStringW& out) const;
    bool GetEntryName(int32 id, CZQStringW& out) const;
    bool GetEntryDescription(int32 id, CZQStringW& out) const;
    bool GetEntryPreviewName(int32 id, CZQStringW& out) const;
    bool GetEntryDifficulty(int32 id, int32& out) const;

    // The entry's file loaded as a game when it is still there, else popup
    // 124306. False for an id that is not listed.
    bool StartEntry(int32 id);

protected:
    DWORD Run() override;

private:
    struct SEntry {
        CZQStringW m_Path;
        CZQStringW m_Name;
    };

    void Scan();
    const SEntry* Find(int32 id) const;

    const CZQStringW m_Folder;
    LoadGame m_Load;
    ShowPopup m_Popup;
    CUniqueIDManager m_IDManager{true};

    mutable std::mutex m_Lock;
    std::map<int32, SEntry> m_Entries;
    std::vector<int32> m_IDs;
    bool m_Changed = false;

    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Finished{false};
};
