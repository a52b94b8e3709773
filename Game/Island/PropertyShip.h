#pragma once
// The ship property (type 11): what a ship sees around itself for trade, its
// sails and sounds, its displayed state, its registration with its player and
// the ship claim, and its trade-route assignment with the trade at a stop.
//
// Why it is built this way:
// - The route cycle is the ship's script's: the property only answers which
//   stop comes next and trades when the script asks (CallFunction). Nothing
//   here sails a route on its own.
// - The scans that read other objects run on ticks spread by HID, so the
//   cost of many ships is spread evenly and the same on every participant.
// - The lists rebuilt by Update (partners, own ships, islands, the last tile,
//   the can-found and sails flags, the drift's directions, the slow zone)
//   are derived state and never saved. The drift's anchor is saved: it
//   cannot be rebuilt from where the ship lies.

#include "Game/GameObjectProperty.h"
#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"

#include <array>
#include <bitset>
#include <map>
#include <set>
#include <vector>

class CHandle;
class CPropertyWalking;
class CQuestDataMapQuest;
class CQuestInstance;
class CTradeRoute;
class CTradeRouteWaypoint;

class CPropertyShip : public CGameObjectProperty {
public:
    // The displayed states of GetShipState.
    enum EShipState : int32 {
        SHIPSTATE_IDLE = 0,
        SHIPSTATE_TRADEROUTE = 5,
        SHIPSTATE_ESCORT = 6,
        SHIPSTATE_PATROL = 7,
        SHIPSTATE_FIGHT = 8,
    };
    // The flag bits of m_ShipState that scripts set.
    static constexpr int32 kShipStateBits = 9;
    static constexpr int32 kSlotCount = 6;
    using TradedAmounts = std::array<int32, kSlotCount>;

    // The script interface (function ids).
    static constexpr int32 kFunctionTradeAtWaypoint = 29473091;
    static constexpr int32 kFunctionCheckWaypoint = 29584902;
    static constexpr int32 kFunctionSetRouteInactive = 29720472;
    static constexpr int32 kFunctionNextWaypoint = 29805995;
    static constexpr int32 kFunctionHasActiveRoute = 30125448;
    static constexpr int32 kFunctionIsStop = 30156308;

    // --- Object property ---------------------------------------------------------

    void Create(int32 mode) override;
    void Notify(int32 code) override;
    void Destroy(int32 reason) override;
    void Update() override;
    bool StopAction(int32 reason) override;
    void RefreshVisuals() override;
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetTypeID() const override { return PROPERTYTYPE_SHIP; }
    bool NeedsUpdate() const override { return true; }
    int32 GetSize() const override;
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;

    // The state of a fresh ship (Create's modes 0, 1, 2 and 4); the guards
    // and the patrol way stay.
    // drawDelay false: the delay is about to be read from a savegame, and a
    // load must draw nothing from the game's random table.
    void Reset(bool drawDelay = true);

    // --- Trade route ---------------------------------------------------------------

    // The owner's route of that id; null for a negative id, an owner above
    // 29 or a route the owner does not have.
    CTradeRoute* GetTradeRoute(int32 routeId) const;
    // The route assignment (command 0x50000018): the ship leaves its old
    // route (undocking) and joins the new one at its first waypoint; -1
    // only takes it off its route.
    void SetTradeRoute(int32 routeId);
    // Switches the sailing of the assigned route on or off (command
    // 0x5000001A, script call 29720472).
    void SetTradeRouteActive(bool active);
    // The route of m_tradeRouteID exists, is active and has more than one waypoint.
    bool HasActiveTradeRoute() const;
    // Empty without route.
    CZQStringW GetTradeRouteName() const;
    // Script call 29805995: the waypoint to sail to, -1 without an active
    // route of two stops; a fresh assignment starts at the first waypoint.
    int32 GetNextTradeRouteWaypoint();
    // The unloading and loading at the stop of the waypoint, or with
    // checkOnly only whether the stop is valid; advances to the next waypoint.
    bool TradeAtWaypoint(int32 waypointId, bool checkOnly);
    // Recomputes m_tradeRouteEfficiency (0..100) from m_tradedWaresInSlot.
    void UpdateTradeRouteEfficiency();

    // --- State ------------------------------------------------------------------------

    int32 GetShipState() const;
    // A bit of 9 or more (which a script can pass) is refused: false, no
    // change, a line in the log.
    bool HasShipStateFlag(int32 bit) const;
    bool SetShipStateFlag(int32 bit, bool on);
    // The state the owner's computer player keeps for the ship; 0 without.
    int32 GetAIShipState() const;

    // --- Surroundings -----------------------------------------------------------------

    // The first trade partner in range; 0 when there is none or the owner is held.
    int32 GetFirstTradePartner() const;
    // The trade partners in range; emptied first when the owner is held.
    const std::vector<int32>& GetTradePartners();
    // Whether a trade partner in range belongs to the player (false while held).
    bool CanTradeWithPlayer(int32 player) const;
    // The owner's other ships in range; emptied first when the owner is held.
    const std::vector<int32>& GetOwnShipsInRange();
    const std::vector<int32>& GetIslandsInRange() const { return m_IslandsInRange; }
    // For the GUI only (the plague partners concern the local player).
    bool IsPlaguePartner(int32 hid) const;
    // The menus' names of the three reach lists: the trade partners (first),
    // the plague partners (second) and the owner's ships in range (third).
    int32 GetFirstObjectInReach() const { return GetFirstTradePartner(); }
    const std::vector<int32>& GetReachList() { return GetTradePartners(); }
    const std::vector<int32>& GetThirdReachList() { return GetOwnShipsInRange(); }
    bool IsInSecondReachList(int32 hid) const { return IsPlaguePartner(hid); }
    // Whether the ship may deal with something in reach: a partner of the first
    // list that is not in the second, or an own ship in range (GUI only).
    bool HasTradableReach();
    bool HasTradeContact() const;
    bool CanFoundWarehouse() const;
    // A place for the owner's fort lies in the ship's build reach (checked
    // every tenth tick, as the warehouse site).
    bool HasFortSite() const;
    int32 GetSlowZone() const { return m_SlowZone; }
    void SetSlowZone(int32 hid) { m_SlowZone = hid; }

    // --- Speed ------------------------------------------------------------------------

    // The factor (20.12) that load and damage leave of the walking speed,
    // never below the upgraded "LoadDamageCap"; 0 without ship data or walking.
    int64 GetMaxSpeedFactor() const;
    // Sets the walking speed from GetMaxSpeedFactor and the escort, patrol
    // and slow-zone limits.
    void UpdateSpeed();

    // --- GUI orders (posted as object commands) ------------------------------------------

    void OrderStopPatrol();
    void OrderToggleTradeRoute();
    void OrderStopAll();
    void OrderTogglePatrolPause();

    // --- Map quests -------------------------------------------------------------------

    // Every tick from Update: starts, keeps, ends or cancels the charting.
    void UpdateMapQuest();
    // The visible side of a running map quest; ending also clears the quest members.
    void SetMapQuestRunning(bool start);
    // For the transfer menu: the running map quest needs the ware or item.
    bool IsNeededForMapQuest(int32 guid) const;
    bool IsMapQuestGoods(int32 guid) const { return IsNeededForMapQuest(guid); }

    // --- Escort and patrol (PropertyShipEscort.cpp) --------------------------------------
    // m_EscortPatrol: 0 none, 1 escorting m_iEscortLead, 2 patrolling toward
    // point m_iEscortLead, 3 escorting and attacking m_iEscortEnemy, 4 patrolling
    // and attacking, 5 patrolling and helping a group member, 6 patrol paused.

    // Command 0x50000020: leaves the route and escorts the lead, a live ship.
    void StartEscort(int32 lead);
    void StopEscort();
    // Command 0x50000022: leaves the route, appends the point (20.12) to the
    // patrol way and joins the group of the partner, a ship of the same player.
    void AddPatrolPoint(int32 partner, int64 x, int64 z);
    // Command 0x50000021 (after StopAction): the patrol ends and its way is emptied.
    void ClearPatrol();
    void StopPatrol();
    // Command 0x50000024: pauses a patrol, or resumes it toward the same point.
    void TogglePatrolPause();
    // From the hit points of the damaged ship: the escorts of a lead, or the
    // patrol ship itself, turn on the attacker (a live game object).
    void CallGuards(int32 attacker);
    // Every two seconds from Update.
    void EscortPatrolStep();
    bool IsEscorting() const { return m_EscortPatrol == 1 || m_EscortPatrol == 3; }
    bool IsPatrolling() const { return m_EscortPatrol >= 2 && m_EscortPatrol <= 6 && m_EscortPatrol != 3; }
    bool IsPatrolPaused() const { return m_EscortPatrol == 6; }
    // The live lead while escorting, else null; its position, else (-1, -1).
    CHandle* GetEscortLead() const;
    CFixedVector2 GetEscortLeadPosition() const;
    // The lead's handle name while escorting, else empty.
    CZQStringW GetEscortLeadName() const;
    // The points that show the patrol way: the closed polygon, both points of
    // two, or a circle of 17 points around a single one.
    void GetPatrolOutline(std::vector<CFixedVector2>& points) const;
    // The distance to the nearest segment of the closed patrol way; the
    // largest value without points.
    int64 GetDistanceToPatrolWay(const CFixedVector2& position) const;
    // The speed limit of an escort lagging by lag (20.12, negative ahead)
    // behind a lead of that speed; 0 for no limit.
    static int64 GetEscortSpeedLimit(int64 lag, int64 leadSpeed);
    // The ship's place in the formation around the lead's position ahead
    // (one of eight places, by HID).
    CFixedVector2 GetFormationPlace(const CFixedVector2& leadAhead) const;
    // The move order of every escort and patrol movement: it ends the ship's
    // fight and keeps it from looking for one on the way.
    static bool MoveShipTo(CBaseObject* ship, CPropertyWalking* walking, const CFixedVector2& point);

    // --- Derived state (rebuilt by Update, not saved) -------------------------------------

    // The warehouses and harbour masters of the owner or of trade partners
    // within trading distance.
    std::vector<int32> m_TradePartners;
    std::vector<int32> m_PlaguePartners;
    std::vector<int32> m_OwnShipsInRange;
    bool m_CanFoundWarehouse = false;
    bool m_FortSite = false;
    std::vector<int32> m_IslandsInRange;
    int32 m_LastTileX = 0;
    int32 m_LastTileZ = 0;
    // Written and read only by the walking property's drift; the anchor is saved.
    CFixedVector2 m_AnchorPosition;
    int64 m_LastDirection = 0;
    int64 m_AnchorDirection = 0;
    bool m_SailsSet = true;
    int32 m_SlowZone = 0;

    // --- Saved state (names are the savegame's) ----------------------------------------

    int32 m_MapQuestID = 0;
    int32 m_MapIslandID = 0;
    int32 m_MapEndTime = 0;
    int32 m_MapIslandUnitHID = 0;
    bool m_LastMoveStatus = false;
    int32 m_LastMoveStatusChange = 0;
    int32 m_tradeRouteID = -1;
    int32 m_currentWaypointOnTradeRoute = -1;
    bool m_isTradeRouteActive = false;
    // Warehouse HID to what each of the six trade slots moved there on the last visit.
    std::map<int32, TradedAmounts> m_tradedWaresInSlot;
    int32 m_tradeRouteEfficiency = 0;
    int32 m_zeroEfficiencyTours = 0;
    // Set while the ship boards an enemy ship; the ship does not drift then.
    bool m_IsBoardingEnemyShip = false;
    std::bitset<kShipStateBits> m_ShipState;
    int32 m_EscortPatrol = 0;
    std::set<int32> m_setGuards;
    int32 m_iEscortLead = 0;
    int32 m_iEscortEnemy = 0;
    int32 m_iEscortPatrolSpeedRestriction = 0;
    std::vector<CFixedVector2> ptPatrolWay;

private:
    CHandle* GetHandle() const;
    CPropertyWalking* GetWalking() const;
    bool IsOwnerHeld() const;
    static bool IsShipStateBit(int32 bit);
    bool IsMoving() const;
    bool IsLocalShip() const;
    int32 Now() const;
    // 0 to 5000 ms from the game's random table.
    int32 RandomDelay() const;
    // "SeaStrength" of a ship that can fight, else 0.
    int32 GetSeaStrength() const;
    void CountShipClaim(int64 sign);
    void CollectNearIslands();
    void CollectTradePartners();
    void CheckWarehouseSite();
    void CheckFortSite();
    // A coast site of an island in reach where the player may build and place
    // the GUID; on free or own land only when asked.
    bool HasBuildSite(int32 guid, bool freeOrOwnLandOnly) const;
    void UpdateMovementStatus();
    void SetSails(bool set);
    // The stop warehouse HID of a waypoint (the key of m_tradedWaresInSlot).
    static int32 GetStopWarehouse(const CTradeRouteWaypoint& waypoint);
    // The running map quest's instance and its MapQuest data, or null.
    const CQuestDataMapQuest* FindMapQuestData(int32 questId, const CQuestInstance** instance = nullptr) const;
    bool CarriesMapQuestGoods(const CQuestDataMapQuest& data) const;
    // What of the quest's item found no room goes overboard as flotsam when
    // the ship's asset can spawn objects; otherwise it is lost.
    void DropMapQuestItem(int32 item, int32 amount);
    // The steps of the escort and patrol states.
    void FollowEscortLead();
    void EscortAttack();
    void PatrolStep();
    void PatrolAttack();
    void SelectNearestPatrolPoint();
};
