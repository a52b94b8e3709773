#pragma once
// The game object: every building, ship, unit, army and third party object of
// the game is a CHandle, an engine object that the game pool manager pools
// apart from the engine's. Its behaviour comes from its game properties; the
// object itself keeps the state every kind of object shares (status, island,
// script modules, name, quests, upgrades, dummies, repair target, effect and
// flag words), carries out owner and type changes and removal, and executes
// the object commands that the command router hands it at the game tick.
//
// Everything here runs in the lock-step simulation: it reads game state only,
// draws random numbers only from the game engine's table, and the local
// player decides only whether a message is shown.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Game/UpgradeList.h"
#include "engine/base/ZQString.h"

#include <functional>
#include <list>
#include <map>
#include <vector>

class CIsland;
class CPropertyDataHealArmies;
class CPropertyDataRepairShips;
class CPropertyHitpoints;
class CPlayer;
class CWarehouse;
struct InfoLayerData;

// Object command ids (argument 0 is always the object's HID).
enum EObjectCommand : int32 {
    OBJECTCMD_FIRST = 0x50000001,
    OBJECTCMD_UPGRADE = 0x50000001,
    OBJECTCMD_DEMOLISH = 0x50000002,
    OBJECTCMD_TAX_SCREW_PIN = 0x50000003,
    OBJECTCMD_IGNORED_4 = 0x50000004,
    OBJECTCMD_PRODUCTION_STOP = 0x50000005,
    OBJECTCMD_FARM_REFILL = 0x50000006,
    OBJECTCMD_SET_NAME = 0x50000007,
    OBJECTCMD_CITY_NAME = 0x50000008,
    OBJECTCMD_ROTATE = 0x50000009,
    OBJECTCMD_FIGHT_MODE = 0x5000000A,
    OBJECTCMD_DROP_FLOTSAM = 0x5000000B,
    OBJECTCMD_IGNORED_C = 0x5000000C,
    OBJECTCMD_MILITARY_ORDER = 0x5000000D,
    OBJECTCMD_MILITARY_STOP = 0x5000000E,
    OBJECTCMD_ATTACK = 0x5000000F,
    OBJECTCMD_ITEM_SLOT = 0x50000010,
    OBJECTCMD_PICKUP = 0x50000011,
    OBJECTCMD_USE_ITEM = 0x50000012,
    OBJECTCMD_FARM_REQUEST = 0x50000013,
    OBJECTCMD_CALL_TRANSPORTER = 0x50000014,
    OBJECTCMD_TRADE = 0x50000015,
    OBJECTCMD_WAREHOUSE_LOAD = 0x50000016,
    OBJECTCMD_THIRD_PARTY_PURCHASE = 0x50000017,
    OBJECTCMD_TRADE_ROUTE = 0x50000018,
    OBJECTCMD_SUPPORT = 0x50000019,
    OBJECTCMD_TRADE_ROUTE_ACTIVE = 0x5000001A,
    OBJECTCMD_SCHEDULE_REMOVAL = 0x5000001B,
    OBJECTCMD_AUTOMATISM = 0x5000001C,
    OBJECTCMD_AUTO_SUPPORT = 0x5000001D,
    OBJECTCMD_BLOCK_SUPPLIES = 0x5000001E,
    OBJECTCMD_CAMOUFLAGE = 0x5000001F,
    OBJECTCMD_ESCORT = 0x50000020,
    OBJECTCMD_CLEAR_PATROL = 0x50000021,
    OBJECTCMD_PATROL_POINT = 0x50000022,
    OBJECTCMD_STOP_WALKING = 0x50000023,
    OBJECTCMD_PATROL_PAUSE = 0x50000024,
    OBJECTCMD_ASSEMBLY_POINT = 0x50000025,
    OBJECTCMD_ITEM_TRANSFER = 0x50000026,
    OBJECTCMD_TRANSPORT_TRANSFER = 0x50000027,
    OBJECTCMD_MERGE_SLOTS = 0x50000028,
    // The project's own: a shipyard order added (1) or removed (0) at the
    // tick on every participant, not on the clicking machine alone.
    OBJECTCMD_SHIP_ORDER = 0x50000029,
    OBJECTCMD_LAST = 0x50000029,
};

// The game's object filter: after the base test, each set bit of the game
// flag word adds one test (the first failing one decides); the result is then
// chained with the next filter by the four lowest bits (1 and, 2 and not,
// 4 or, 8 or not; none: the result stands).
class CHandleMatchInfo : public CMatchInfo {
public:
    enum EGameFlags : uint32 {
        CHAIN_AND = 0x1,
        CHAIN_AND_NOT = 0x2,
        CHAIN_OR = 0x4,
        CHAIN_OR_NOT = 0x8,
        GAMEMATCH_RELATION = 0x10,
        GAMEMATCH_TEAM = 0x20,
        GAMEMATCH_NEUTRAL = 0x40,
        GAMEMATCH_WALKING_ON_WAY = 0x80,
        GAMEMATCH_CLOSE_COMBAT = 0x100,
        GAMEMATCH_ATTACKS_DIRECTLY = 0x200,
        GAMEMATCH_ISLAND_ACCEPTS = 0x400,
        GAMEMATCH_USABLE = 0x800,
        GAMEMATCH_BURNING = 0x1000,
        GAMEMATCH_NOT_BURNING = 0x2000,
        GAMEMATCH_BUILDING_TYPE = 0x4000,
        GAMEMATCH_NO_RESIDENTS = 0x8000,
        GAMEMATCH_FREE_ARMY = 0x10000,
        GAMEMATCH_WORLD_CONDITION = 0x20000,
        GAMEMATCH_NOT_HELD = 0x40000,
        GAMEMATCH_BUILDING_FLAG = 0x80000,
        GAMEMATCH_WAREHOUSE_FLAG = 0x100000,
        GAMEMATCH_SPECIAL_FORCES = 0x200000,
        GAMEMATCH_SPECIAL_FORCES_MODE = 0x400000,
        GAMEMATCH_CAN_TRADE = 0x800000,
        GAMEMATCH_TEAM_OR_RELATION = 0x1000000,
        GAMEMATCH_READY_TO_ATTACK = 0x2000000,
        GAMEMATCH_NEAR_WAREHOUSE = 0x4000000,
        GAMEMATCH_LOCAL_OR_ALLY = 0x8000000,
        GAMEMATCH_UNDER_ATTACK = 0x10000000,
    };
    static constexpr int32 kAnyBuildingType = 24;

    bool AcceptsEngineObjects() const override { return false; }

    uint32 m_GameFlags = 0;
    int32 m_BuildingType = kAnyBuildingType;
    int32 m_Player = -1;
    int32 m_Team = -1;
    const CMatchInfo* m_Next = nullptr;
};

class CHandle : public CBaseObject {
public:
    // Values of m_Status: hidden and removal-pending objects are not active.
    enum EStatus : int32 { STATUS_NORMAL = 1, STATUS_HIDDEN = 3, STATUS_REMOVAL_PENDING = 4 };
    // Kinds of the timed object events (event type 253).
    enum ETimedEvent : int32 {
        TIMEDEVENT_ITEM_EFFECT_END = 0,
        TIMEDEVENT_ITEM_COOLDOWN_END = 1,
        TIMEDEVENT_CULTIVATION_END = 2,
        TIMEDEVENT_FEEDBACK_FLEE = 3,
        TIMEDEVENT_REQUEST_REMOVAL = 4,
        TIMEDEVENT_EXTINGUISH = 5,
        TIMEDEVENT_REPORT_FIRE = 6,
        TIMEDEVENT_PLAGUE_END = 7,
        TIMEDEVENT_INCUBATION_END = 8,
        TIMEDEVENT_MESH = 9,
    };
    // Bits of m_HandleFlags (bits above 8 are not used).
    enum EHandleFlags : int32 {
        HANDLEFLAG_HELD = 0x1,
        HANDLEFLAG_SHROUD = 0x4,
        HANDLEFLAG_ITEM_CONTAINER = 0x8,
        HANDLEFLAG_AREA_WATCH = 0x10,
        HANDLEFLAG_WATCHED_INSIDE = 0x20,
    };
    static constexpr int32 kFlagBitCount = 9;
    // The name buffer holds 127 characters and a terminator.
    static constexpr int32 kMaxNameLength = 127;
    // The owner of what the game itself creates; it has no CPlayer.
    static constexpr int32 kNeutralPlayer = 15;
    // Owners up to this id have a CPlayer.
    static constexpr int32 kLastPlayerWithPlayer = 29;
    // The object manager's owner-change request {0x100002, 3, HID, player, reason}.
    static constexpr int32 kOwnerChangeMessage = 0x100002;
    // The sender of a command whose sender checks the router did not apply
    // (the main control's GAMECMD_SENDER_DIRECT).
    static constexpr int32 kSenderDirect = -2;
    // The farm request {0x100006, 3, HID, 0, flag}.
    static constexpr int32 kFarmRequestMessage = 0x100006;
    // Find the text of a text GUID; false when no text has it.
    using TextLookup = std::function<bool(uint32 guid, CZQStringW& text)>;

    CHandle() = default;
    ~CHandle() override = default;

    // --- Operations of the object manager ------------------------------------

    bool IsEngineObject() const override { return false; }
    SFeatureList GetUpgradeList() const override { return m_Upgrades.GetFeatures(); }
    int32 GetMemorySize() const override;
    // The island, the owner and the birth time, the properties, then (unless
    // loading a savegame) the creation count, the stored name and the
    // script modules.
    int32 Initialise(int32 player, int32 guid, int32 variation, const CFixedVector3& position, int64 direction,
                     int32 islandId, bool loading, bool keepHID) override;
    // The deferred removal the object manager runs; during the game engine's
    // shut-down only the release.
    void Remove() override;
    // Nothing while removal is pending; else status 4 and the queued request.
    void RequestRemoval() override;
    // The base members, then in a savegame the game object's members.
    bool Serialize(CInOut& ar, bool savegame, CIslandRecord* island) override;
    void Update() override;
    bool NeedsUpdate() const override;
    int32 GetIslandID() const override;
    // The properties' AND; then the script modules (code 100) and the
    // military bookkeeping are told.
    bool StopAction(int32 reason) override;
    bool Matches(const CMatchInfo& filter) const override;
    int32 GetHitpoints() const override;
    int32 GetMaxHitpoints() const override;
    // Unless forced, towers keep their owner; -2 is the territory's owner,
    // -1 the neutral player.
    void RequestOwnerChange(int32 player, int32 force, int32 reason) override;
    void RefreshAssetData() override;
    // The walking property and the feedback unit follow the position.
    bool OnPositionChanged(const CFixedVector3& position, bool moved, bool teleported) override;
    // With the flag the walking property takes the direction.
    void OnDirectionChanged(int64 direction, bool flag) override;
    void SetWalkMode(int32 mode) override;
    // The walking property's target is that HID.
    bool HasWalkTarget(int32 hid) const override;
    // Keeps a terrain object that does not walk on the ground; whether it changed.
    bool AdjustToGround() override;

    // --- Commands --------------------------------------------------------------

    // One object command (id, count, args; args[0] is this object's HID).
    // senderSlot is GAMECMD_SENDER_DIRECT (-2) when the router's sender checks
    // do not apply (one human slot, computer players, the game itself).
    void HandleMessage(const int32* record, int32 senderSlot);

    // --- Lifecycle -------------------------------------------------------------

    // The object manager's owner change: a new HID, the new owner, and
    // Destroy/Create/Notify(5) on the properties.
    void ChangeOwner(int32 player, int32 reason);
    // The type change of an upgrade; 1 done, 0 when a check failed (then
    // nothing changed).
    int32 ChangeGUID(bool payCosts, int32 targetGUID, bool checkCosts, bool rebuild);
    bool CanUpgrade(int32 targetGUID) const;
    bool CanUpgradeTo(int32 targetGUID) const { return CanUpgrade(targetGUID); }
    // With report the reason of a refusal is shown at the object.
    bool CanDemolish(bool report) const;
    // Requests the removal and plays the destruction effects (once).
    void PlayDestroyEffects(bool tellIsland);
    // A timed removal after the delay; with hide the object hides at once.
    void ScheduleRemoval(int32 delay, bool hide);
    // A timed object event came due; args are the event's words after the
    // HID, its kind first. False when the kind was not handled.
    bool OnTimedEvent(const int32* args, int32 count);
    // A ship's route assignment (command 0x50000018: ship HID, route id or
    // -1), run at the tick on every participant: the ship HID is neither -1
    // nor 0, the object exists and is not being removed. False when refused.
    bool AssignTradeRoute(const int32* record);
    // Gives the ship the route (-1: none) and tells the local player's map;
    // false without a ship property.
    bool AssignTradeRoute(int32 routeId);
    // Command 0x5000001A: a ship's route on or off (off stops the walking
    // first); nothing without a ship or while the object is held.
    void SetTradeRouteActive(bool active);
    // The third party purchase: the buyer pays, the owner's city storage
    // gives up the wares. pairs holds (ware GUID, amount) pairs.
    void ThirdPartyExchange(int32 buyer, const int32* pairs, int32 pairCount);
    // The military orders of the object commands; nothing without a military object.
    void MilitaryOrder(int32 armyGUID, int32 x, int32 z);
    void MilitaryStopAction();
    // The computer player's object queries and its demolition order.
    void StartDestruction();
    bool IsFighting() const;
    // A path access point of the second object connects to one of the
    // first's in the walkers' layer, for the player's movement mask.
    static bool IsReachableFrom(int32 firstHID, int32 secondHID, int32 playerId);
    // A path access point of the object connects to the position.
    static bool IsPositionReachable(int32 hid, const CFixedVector3& position, int32 playerId);
    void SetMilitaryTarget(int32 targetHID);
    void SetMilitarySupportTarget(int32 targetHID);
    void SetBlockSupplies(int32 value, bool all);
    // The object the hitpoints name as last attacker targets this one.
    bool IsTargetOfLastAttacker() const;
    // Its own GUID, or both assets' influence areas share a bit.
    bool SharesInfluenceWith(int32 guid) const;
    // Whether the attacker may attack the target.
    static bool CanAttack(int32 attackerHID, const CHandle* target);

    // --- Shared state ----------------------------------------------------------

    int32 GetStatus() const { return m_Status; }
    // 3 hides and 1 shows the object; other values are ignored.
    void SetStatus(int32 status);
    // Cut to 127 characters wherever a name is set.
    void SetHandleName(const CZQStringW& name);
    const CZQStringW& GetHandleName() const { return m_HandleName; }
    void AddQuest(int32 questId);
    void RemoveQuest(int32 questId);
    void AddKIModule(int32 moduleId);
    void RemoveKIModule(int32 moduleId);
    // Wakes the script modules that wait on this object.
    void WakeWaitingScripts();
    // The selection property marks the object selected.
    bool IsSelected() const;
    // The selection property allows it.
    bool CanBeSelected() const;
    // Selects or deselects through the selection property; nothing without
    // one or when the state stays. A local owner's building shows its
    // influence while selected.
    void SetSelected(bool on, bool report);
    // Passes a code to the attached script modules.
    void NotifyKIModules(int32 code);
    // The ambient population may take the object: no script module is bound
    // to it, or every bound one is known and ready.
    bool IsAvailableForFeedback() const;
    void ApplyEffect(const CObjectEffect& effect);
    void RemoveEffect(const CObjectEffect& effect);
    void OccupyDummy(const CZQString& dummy, int32 occupant);
    void ReleaseDummy(const CZQString& dummy);
    // The occupant, 0 for a free dummy.
    int32 GetDummyOccupant(const CZQString& dummy) const;
    void SetHeld(bool held);
    bool IsHeld() const { return (m_HandleFlags & HANDLEFLAG_HELD) != 0; }
    // The game-side island, or null.
    CIsland* GetGameIsland() const { return m_Island; }
    // The owner's city storage on the object's island; null above 29.
    CWarehouse* GetCity() const;
    bool IsWarehouse() const;
    // "BuildingLevel", -1 without building data.
    int32 GetBuildingLevel() const;
    // "BuildingType", -1 without building data.
    int32 GetBuildingType() const;
    // The CPlayer of the owner (0..29), else null.
    CPlayer* GetOwnerPlayer() const;
    // The info layer's entries and the hitpoints' states; nothing without
    // an info layer. With forOwner the owner (after its alias player) sees
    // the info when below 15; a negative start becomes the game time.
    void AddInfo(const InfoLayerData& info, bool forOwner);
    // The vision update: the area around the object is revealed for its
    // owner and for the players 0..7 whose treaty with the owner is above a
    // trade pact. A ship sees its upgraded "VisionRadius".
    // TODO: (searched "building radius", RevealArea: only named by the
    // object's creation) a building reveals by its building radius, which no asset key
    // or balancing value names; until one does, a building reveals nothing.
    void RevealArea();
    void RemoveInfo(int32 infoType);
    void SetMilitaryInfo(int32 type, int32 duration, int32 sequenceId);
    // The hitpoints property, or null.
    CPropertyHitpoints* GetHitpointsProperty() const;
    bool IsSmoking() const;
    bool IsDamaged() const;
    bool IsBurning() const;
    bool IsUnderAttack(bool ignoreMilitary) const;
    bool IsInCombat() const;
    // The owner's computer player is told that the object goes.
    void NotifyComputerPlayer(int32 reason);
    // Every computer player is told that this building came into being.
    void NotifyComputerPlayersOfBuilding();
    void UpdateMonumentState(bool start);
    // The asset at the object's position is blocked by the territory or
    // claim of a player that is not allied with the owner.
    bool IsBlockedByOtherPlayers() const;

    // The next default name of the object's name pool (its "NamePool"): the
    // text of first + counter mod (last - first + 1) of the pool's text GUID
    // range, the world manager's counter of the pool rising per attempt; for
    // the pools 1 to 5 a name the owner's ships bear is renumbered. Empty
    // after 1000 attempts without a known text. The object keeps its name.
    // The simulation's counter is taken at game ticks only; the GUI takes
    // its own and sends the name it picked in the rename command.
    enum class ENameCounter
    {
        kSimulation,
        kLocal,
    };
    static void AssignDefaultName(CHandle* object, CZQStringW& name,
                                  ENameCounter counter = ENameCounter::kSimulation);
    // The same with the texts looked up through the given function.
    static void AssignDefaultName(CHandle* object, CZQStringW& name, const TextLookup& findText,
                                  ENameCounter counter = ENameCounter::kSimulation);

    // Saved state (in this order after the base members).
    // Game time at creation or at the last owner change; -1 until set.
    int32 m_BirthTime = -1;
    // 1 normal, 3 hidden (inside a building, in a harbour), 4 removal pending.
    int32 m_Status = STATUS_NORMAL;
    std::list<int32> m_KIModules;
    CZQStringW m_HandleName;
    std::vector<int32> m_Quests;
    CUpgradeList m_Upgrades;
    std::map<CZQString, int32> m_OccupiedDummies;
    int32 m_RepairHID = 0;
    // Bit 0: a sandstorm lies on the object.
    int32 m_HandleEffects = 0;
    int32 m_HandleFlags = 0;

    // The flags as "bitsetString" text: nine "0"/"1", bit 8 first.
    static CZQString FlagsToText(int32 flags);
    // The flags of such a text; false (and 0) for another length or other
    // characters.
    static bool FlagsFromText(const CZQString& text, int32& flags);

    // Modes 0 new, 1 map, 2 savegame, 3 refresh, 4 type change, 5 owner
    // change. Public for the level start, which starts the held ones.
    void StartKIModules(int32 mode);
    // An object of the local player enters the in-game object list as it
    // becomes active and leaves it as it is deactivated.
    void TellObjectList(bool active);

private:
    // The game tests of a game filter, without the chaining.
    bool MatchesGameFlags(const CHandleMatchInfo& filter) const;
    // The game filter's free army: no army, or a standing unbound one, or one
    // without walking whose military object rests.
    bool IsFreeArmy() const;
    void SerializeGameMembers(CInOut& ar);
    void SerializeFlags(CInOut& ar);
    void StopKIModules(int32 code);
    // The object manager's placement test of the object where it stands,
    // the object itself left out.
    bool CanBePlacedAgain() const;
    // Shows a text at the object for the local owner (refusals, upgrades).
    void ShowOwnerMessage(int32 textId) const;
    // The city (objects of the owner on the island) with the same GUID.
    void CollectCityObjects(std::vector<CHandle*>& objects, bool sameGUID) const;
    void HandleUpgradeCommand(const int32* args, int32 count);
    void HandleRotateCommand(int32 mode);
    void HandleCityNameCommand(const int32* args, int32 count, int32 senderSlot);
    void HandleFarmRequestCommand(bool allOfCity);
    // Object command 0x50000006: the farm's refill, with the flag for every farm of the GUID in the city.
    void HandleFarmRefillCommand(bool allOfCity);
    void HandleProductionStopCommand(bool stop, bool allOfCity);
    // The commands on items, cargo, trade, flotsam and the assembly point
    // (HandleCargo.cpp); false for other ids.
    bool HandleCargoCommand(int32 id, const int32* args, int32 count);
    void HandleItemSlotCommand(int32 item, int32 slot);
    void HandleTradeCommand(const int32* args, int32 count);
    void HandleWarehouseLoadCommand(const int32* args, int32 count);
    void HandleItemTransferCommand(const int32* args, int32 count);
    void HandleTransportTransferCommand(const int32* args, int32 count);
    // For the local player's object: the floating text of the goods moved at
    // the object, or (when asked) the text that nothing moved.
    void ShowMovedGoods(int32 ware, int32 moved, const CBaseObject* at, bool sayNothingMoved) const;
    void HandleAssemblyPointCommand(int32 x, int32 z);
    // Timed events 0 (an item effect ends) and 1 (a socket's cooldown ends).
    bool OnItemEvent(const int32* args, int32 count);
    // Flag bit 3: a building made with a construction plan leaves the item
    // container of its owner's warehouse (removal, owner change).
    void LeaveWarehouseItemContainer();

    // The repair and healing step of Update (HandleServices.cpp).
    void UpdateServices();
    void RepairShips(const CPropertyDataRepairShips& data);
    void HealArmies(const CPropertyDataHealArmies& data);
    // Picks the target (kept while it qualifies, else the most damaged unit of
    // the list, else of the building's affected objects, else the object
    // itself when selfService), stores it as m_RepairHID and marks it.
    void ServeUnit(const std::vector<int32>& units, int64 radius, bool selfService);
    // A live damaged unit with hitpoints, not in combat, within the radius.
    bool IsServiceTarget(const CHandle* unit, int64 radius) const;
    int32 FindServiceTarget(const std::vector<int32>& units, int64 radius) const;
    // The info audience bit of a player (after its alias player); 0 for the
    // neutral and higher players.
    static int32 InfoAudienceOf(int32 player);

    // Derived state: the island of the id given at creation.
    CIsland* m_Island = nullptr;
};
