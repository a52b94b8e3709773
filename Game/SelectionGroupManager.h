#pragma once
// The ten numbered selection groups (fleets) of one player. A group keeps up
// to 30 ships by HID and a name; storing the selection in a group and
// recalling it later are the console's group commands, renaming is the
// multi-selection menu's.
//
// The groups are view state of one participant: they change only the
// selection and the camera, never the simulation, so they stay out of the
// tick checksum. A recall repeated within "GroupSelectionInterval" moves the
// camera; that interval is measured on the system tick count (the clock the
// platform layer lets tests replace), not on game time, so it works alike at
// every game speed and while paused.

#include "engine/base/Access.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CGameEngine;
class CInOut;

class CSelectionGroupManager : public CAccess
{
public:
    static constexpr int32 kGroupCount = 10;
    static constexpr int32 kMaxGroupSize = 30;

    struct SGroup {
        std::vector<int32> m_hidList;
        CZQStringW m_groupName;
        bool Serialize(CInOut& ar);
    };

    // Ten empty, unnamed groups; no last group, no recall time. The game
    // engine gives the selection, the asset texts and the camera.
    explicit CSelectionGroupManager(CGameEngine* gameEngine = nullptr);
    ~CSelectionGroupManager() override = default;
    void SetGameEngine(CGameEngine* gameEngine) { m_GameEngine = gameEngine; }

    // Default names for all ten groups.
    void InitNames();
    // "<fleet text> <number>", the fleet text being the wide text of the
    // "Fleet" text GUID of the asset texts (GUID 0 without that group).
    CZQStringW GetDefaultName(int32 group) const;
    // The fleet text, a blank and an unsigned number below 10.
    bool IsDefaultName(const CZQStringW& name) const;
    // The lowest group whose name equals the text exactly, else -1.
    int32 FindGroupByName(const CZQStringW& name) const;
    const CZQStringW& GetGroupName(int32 group) const;
    // The wide text of the "Fleet" text GUID.
    CZQStringW GetFleetText() const { return FleetText(); }
    // The multi-selection menu's names of the three above.
    CZQStringW GetDefaultFleetName(int32 group) const { return GetDefaultName(group); }
    bool IsDefaultFleetName(const CZQStringW& name) const { return IsDefaultName(name); }
    int32 FindFleetByName(const CZQStringW& name) const { return FindGroupByName(name); }
    // The multi-selection menu's renaming of the last group: refused when no
    // group was used last, another group bears the text already, or the text
    // is another group's default name. True when the name was taken.
    bool RenameLastGroup(const CZQStringW& name);

    // The HID leaves every group and joins group n unless n is full (then it
    // is in none); numbers above 9 are ignored.
    void AddToGroup(int32 hid, int32 group);
    // The first occurrence of the HID leaves each group.
    void RemoveFromAllGroups(int32 hid);
    // Every selected ship joins group n; afterwards no group was used last.
    void AddSelection(int32 group);
    // Group n is emptied and receives the selected ships; it is the last group.
    void AssignSelection(int32 group);
    // Selects group n; a repeat of the last group within the interval moves
    // the camera to the first selected object instead. False for a number
    // above 9 and for a repeat that only records its time.
    bool RecallGroup(int32 group);

    int32 GetLastGroup() const { return m_LastGroup; }
    int32 GetLastRecallTime() const { return m_LastRecallTime; }
    const std::vector<int32>& GetGroup(int32 group) const;

    // "m_Groups" with one element per group; reading takes at most ten and
    // fails when there are more. The last group and its time are not saved.
    bool Serialize(CInOut& ar) override;

    SGroup m_Groups[kGroupCount];

private:
    static bool IsGroupNumber(int32 group) { return group >= 0 && group < kGroupCount; }
    CZQStringW FleetText() const;
    void AddSelectedShips(int32 group);

    CGameEngine* m_GameEngine;
    int32 m_LastGroup = -1;
    // Milliseconds of the system tick count; -1, 0 or less: none.
    int32 m_LastRecallTime = -1;
};
