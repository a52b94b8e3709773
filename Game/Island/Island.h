#pragma once
// The game-side state of one island: per player its objects by building
// category, its residents and its feedback grid. The world manager makes one
// per island id (0 is the open sea) and ticks it.
//
// Why it is built this way:
// - Every per-player table checks the player id against its own width (30
//   for objects, 8 for residents) and answers a neutral value outside it.
// - Object lists keep registration order, so "the first warehouse" is the
//   same on every machine.

#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CFeedbackGrid;

// TODO: warehouses, residents and taxes, upgrades, norias, fertility, GUID
// counts, military lists, scripts, the animal grid and the savegame members
// are not built; only the object lists, the resident counts the main-island
// rule reads, the area and the feedback grid pointer are here.
class CIsland {
public:
    enum : int32 {
        CATEGORY_KONTOR = 1,
        CATEGORY_NATIVE_MAIN_BUILDING = 16,
        CATEGORY_COUNT = 24,
        PLAYER_COUNT = 30,
        RESIDENT_PLAYER_COUNT = 8
    };

    explicit CIsland(int32 islandId);
    ~CIsland();
    CIsland(const CIsland&) = delete;
    CIsland& operator=(const CIsland&) = delete;

    // Stores the rectangle; a non-zero grid flag (the island id) makes the feedback grid.
    void SetArea(int32 gridFlag, int32 left, int32 top, int32 width, int32 height);
    // One step of the island; the sea (id 0) gets no feedback update.
    void Tick();

    int32 GetIslandID() const { return m_IslandID; }
    RECT GetArea() const { return RECT {m_Left, m_Top, m_Left + m_Width, m_Top + m_Height}; }
    CFeedbackGrid* GetFeedbackGrid() const { return m_FeedBackGrid; }
    // Takes the grid over in place of the island's own (null for none).
    void ReplaceFeedbackGrid(CFeedbackGrid* grid);

    // Nothing for a category above 23 or a player outside 0..29.
    void RegisterObject(int32 category, int32 player, int32 hid);
    // Removes the first occurrence; the same bounds.
    void UnregisterObject(int32 category, int32 player, int32 hid);
    // The list of a category and player; empty outside the bounds.
    const std::vector<int32>& GetBuildingList(int32 category, int32 player) const;
    // First HID of the player's "Kontor" list, -1 when none.
    int32 GetWarehouseHID(int32 player) const;
    // Objects of a player over all categories; -1 sums all 30 players.
    int32 CountObjects(int32 player) const;
    // Appends the HIDs of a player's objects (all players for -1).
    void CollectObjects(int32 player, std::vector<int32>& hids) const;
    bool IsSettledBy(int32 player) const;

    // Residents of player 0..7 (0 for others); the main-island rule weighs them.
    int32 GetResidentCount(int32 player) const;
    void SetResidentCount(int32 player, int32 count);

    // Range-combat plus close-combat troops of player 0..29 on the island; 0 outside.
    // TODO: the military lists that keep these counters come with the
    // island's military bookkeeping; until then no troop is counted.
    int32 GetCombatTroopCount(int32 player) const;
    // Recomputes the siege lists of the island's trade buildings.
    // TODO: the sieges come with the island's building rules; nothing is besieged yet.
    void UpdateSieges() {}

private:
    int32 m_IslandID;
    int32 m_Left = 0;
    int32 m_Top = 0;
    int32 m_Width = 0;
    int32 m_Height = 0;
    std::vector<int32> m_BuildingLists[CATEGORY_COUNT][PLAYER_COUNT];
    int32 m_ResidentCount[RESIDENT_PLAYER_COUNT] = {};
    int32 m_RangeCombatTroopCount[PLAYER_COUNT] = {};
    int32 m_CloseCombatTroopCount[PLAYER_COUNT] = {};
    CFeedbackGrid* m_FeedBackGrid = nullptr;
};
