#pragma once
// The combat information overlay: what the local player sees of fights.
// Health bars over damaged units, the military icons of the info layer
// (attacking, supporting, under attack, the battle forecast), a tint on the
// units related to the hovered or selected unit and connection arrows from
// attackers to their targets.
//
// This is the local player's view only: it reads the simulation and writes
// nothing but display state (info-layer icons and bars, mesh tints, arrows),
// which no rule of the simulation reads.
//
// Threads: Register, Unregister, the hover and selection setters and Update
// run on the game job; RenderArrows runs on the main thread while rendering.
// The arrows (the three maps, the free lists and the records) are shared and
// go through one lock: RenderArrows draws them as they stand at its start,
// and an arrow given back to its free list stays allocated until the overlay
// ends, so a render pass never touches freed memory.

#include "Game/CombatInfoOverlayArrow.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class CALImplementation;
class CHandle;
class CPlayer;

class CCombatInfoOverlay
{
public:
    static constexpr int32 kArrowCategories = 3;
    // A full refresh at most this often (game ms), unless requested.
    static constexpr int32 kRefreshInterval = 1000;
    // The info layer's military states the overlay chooses.
    enum EState : int32 {
        STATE_NONE = 0,
        STATE_MARCHING_ATTACKERS = 2,
        STATE_UNDER_ATTACK = 3,
        STATE_ATTACKING = 4,
        STATE_SUPPORTING = 5,
        STATE_SPECIAL_ATTACK = 6,
        STATE_COOLDOWN = 7,
        STATE_TAKEOVER = 8,
        // An army marks what its new camp covers; the overlay leaves it.
        STATE_RELOCATION_MARK = 9,
        STATE_FORECAST = 11,
        STATE_BOARDING = 12,
    };
    // The balancing's "SequenceIDs" of the forecast.
    enum EForecast : int32 { FORECAST_EVEN = 23, FORECAST_FAVOURABLE = 24, FORECAST_UNFAVOURABLE = 25 };
    enum ETint : int32 { TINT_GREEN = 0, TINT_RED = 1, TINT_WHITE = 2 };

    // The tint and the arrow category of an owner seen by the current player.
    struct SRelation
    {
        int32 m_Tint = TINT_WHITE;
        int32 m_Category = ConnectionArrow::KIND_WHITE;
        bool operator==(const SRelation&) const = default;
    };

    CCombatInfoOverlay() = default;
    // Releases the render objects of every arrow (mapped and free).
    ~CCombatInfoOverlay();
    CCombatInfoOverlay(const CCombatInfoOverlay&) = delete;
    CCombatInfoOverlay& operator=(const CCombatInfoOverlay&) = delete;

    // An object with hitpoints enters or leaves the registry.
    void Register(int32 hid);
    void Unregister(int32 hid);
    bool IsRegistered(int32 hid) const;

    // Only a living unit counts (a military object that is no army, or an
    // army without home base, or a ship); else 0.
    void SetHoveredObject(int32 hid);
    int32 GetHoveredObject() const { return m_HoveredHID; }
    // A newly selected object's HID; 0 when the selection is cleared.
    void SetSelectedObject(int32 hid) { m_SelectedHID = hid; }
    int32 GetSelectedObject() const { return m_SelectedHID; }
    // The next Update is a full refresh.
    void RequestRefresh() { m_RefreshRequested = true; }
    bool IsRefreshRequested() const { return m_RefreshRequested; }

    // Once per frame on the game job.
    void Update();
    // Once per rendered frame on the main thread: every mapped arrow.
    void RenderArrows(CALImplementation* layer);
    // The developer console's switch: related objects and arrows of every
    // registered unit.
    void ToggleShowAll();
    bool IsShowAll() const { return m_ShowAll; }

    // The relation table: the owner against the current player, with the
    // owner's player object (null when there is none).
    static SRelation Relate(int32 owner, int32 current, const CPlayer* ownerPlayer);
    // The same for an object of the running game; an object that is gone
    // gives white arrows.
    static SRelation RelationOf(const CHandle* object);
    // The tint colour (RGBA).
    static const float* TintColour(int32 tint);
    // The "SequenceIDs" entry of the forecast for the unit, or 0 without one.
    static int32 ComputeBattleForecast(const CHandle* unit);
    // The forecast's index (23 to 25) from the totals (hitpoints and rates,
    // 20.12 rates); playerUnit: the unit belongs to the current player.
    static int32 ForecastIndex(int64 ownHitpoints, int64 enemyHitpoints, int64 ownRate, int64 enemyRate,
                               bool playerUnit);
    // The close-combat damage (20.12) of B, in the committed-army variant or
    // the plain one; 0 without military data.
    static int64 CloseCombatDamage(const CHandle* attacker, bool committedVariant);
    // B's damage rate against A divided among n defenders (20.12).
    static int64 DamageRate(const CHandle* attacker, const CHandle* defender, int64 damage, int64 defenders);

    // What the tests read.
    struct SFlags
    {
        bool m_Related = false;
        bool m_Bar = false;
    };
    // A registered object's flags of the last update; null when it is not registered.
    const SFlags* GetFlags(int32 hid) const;
    // The registered HIDs in ascending order.
    std::vector<int32> GetRegisteredHIDs() const;
    const std::map<int32, bool>& GetTinted() const { return m_Tinted; }
    // The target of the source's arrow in the category; -1 when it has none.
    int32 GetArrowTarget(int32 category, int32 sourceHID) const;
    // The render object of the source's arrow in the category; -1 without one.
    int32 GetArrowRenderId(int32 category, int32 sourceHID) const;
    // The arrows of a category's map and free list.
    int32 GetArrowCount(int32 category) const;
    int32 GetFreeArrowCount(int32 category) const;

private:
    struct SEntry
    {
        int32 m_HID = 0;
        SFlags m_Flags;
        bool m_Gone = false;
    };
    // The entry of the HID in the array (gone or not), else null.
    SEntry* Search(int32 hid);
    const SEntry* Search(int32 hid) const;
    // The flags of a registered HID in the array, else null.
    SFlags* FindFlags(int32 hid);
    // Merges the late arrivals into the array and drops the gone entries.
    void Settle();
    void ShowRelatedObjects(CHandle* unit, bool arrows, bool tint);
    void MarkRelated(int32 hid);
    void HighlightObject(CHandle* object);
    void ShowAllRelated();
    bool ShowCombatState(CHandle* object);
    void ChooseState(CHandle* object, bool fullRefresh);
    void ShowBar(CHandle* object, SFlags* flags);
    void SetArrow(int32 sourceHID, int32 targetHID);
    void RemoveArrow(int32 hid);
    // The source's arrow in the category's map; the caller holds the lock.
    const ConnectionArrow* FindArrow(int32 category, int32 sourceHID) const;

    int32 m_HoveredHID = 0;
    int32 m_SelectedHID = 0;
    int32 m_LastRefreshTime = 0;
    bool m_ShowAll = false;
    bool m_RefreshRequested = false;
    // The registered objects, a flat array in ascending HID order walked once
    // per frame: a registration above the last HID appends, any other waits
    // in the arrivals, an unregistered entry stays as a gap; the next update
    // settles both (a linear merge), so that neither costs a move of the array.
    std::vector<SEntry> m_Registered;
    std::vector<int32> m_Arrivals;
    size_t m_GoneCount = 0;
    // A walk over the array is running: no compaction.
    bool m_Walking = false;
    std::map<int32, bool> m_Tinted;
    std::set<int32> m_StaleArrows;

    // Guards the arrows below.
    mutable std::mutex m_ArrowLock;
    std::map<int32, ConnectionArrow*> m_Arrows[kArrowCategories];
    std::vector<ConnectionArrow*> m_FreeArrows[kArrowCategories];
    // Every arrow ever made; the maps and free lists point into it.
    std::vector<std::unique_ptr<ConnectionArrow>> m_AllArrows;
    // The layer the render objects were made on.
    CALImplementation* m_Layer = nullptr;
};
