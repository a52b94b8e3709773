#pragma once
// The game-side state of one island: per player its objects by building
// category, its warehouse, its residents and taxes, and island-wide the
// norias, fertility, tendencies, grids, military lists and queued scripts.
// The world manager makes one per island id (0 is the open sea) and ticks it.
//
// Why it is built this way:
// - Per-player tables come in three widths: 30 (every player slot), 8 (the
//   players that can have residents) and 9 (military lists, slot 8 for every
//   other owner). Every accessor checks the player id against its own table's
//   width and answers a neutral value outside it.
// - Object lists keep registration order, so "the first warehouse" is the
//   same on every machine; every other saved or walked container is ordered.
// - The local player's view state (tendencies, m_ResidentLevelReached,
//   m_HighestCityStatusEver) is saved but read by no simulation rule.

#include "Game/Island/BuildCosts.h"
#include "Game/Island/IslandFertility.h"
#include "Game/Island/IslandParts.h"
#include "Game/Island/Warehouse.h"
#include "Game/UpgradeList.h"
#include "engine/base/Access.h"
#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CBaseObject;
class CPropertyDataNoria;
class CFeedbackGrid;
class CHandle;
class CObjectPlacement;
class CPlayer;
struct CStreetPoint;
class CWorldManager;

// A residence building waiting for an upgrade or downgrade.
struct SUpgradeQueueEntry {
    int32 hid = 0;
    int32 gametick = 0;
    int32 estateValue = 0;

    bool operator==(const SUpgradeQueueEntry&) const = default;
    bool Serialize(CInOut& ar);
};

// A script queued to start at the island's next tick.
struct SScriptStart {
    int32 hid = -1;
    CZQString script;
    int32 playerID = 0;

    bool Serialize(CInOut& ar);
};

class CIsland : public CAccess
{
public:
    enum : int32 {
        CATEGORY_KONTOR = 1,
        CATEGORY_MARKETHOUSE = 2,
        CATEGORY_RESIDENCE = 3,
        CATEGORY_FARM = 4,
        CATEGORY_FACTORY = 5,
        CATEGORY_MILITARY = 10,
        CATEGORY_MARKETPLACE = 11,
        CATEGORY_FORT = 13,
        CATEGORY_MONUMENT = 15,
        CATEGORY_NATIVE_MAIN_BUILDING = 16,
        CATEGORY_HARBOUR_MASTER = 18,
        CATEGORY_COUNT = 24,
        PLAYER_COUNT = 30,
        RESIDENT_PLAYER_COUNT = 8,
        MILITARY_SLOT_COUNT = 9,
        LEVEL_COUNT = 11,
        MAINTENANCE_COUNT = 3,
        COOLDOWN_COUNT = 5
    };
    // The per-level tables of 11 levels by 8 players.
    enum ELevelTable : int32 {
        LEVEL_LAST_UPGRADE_TIME,
        LEVEL_UPGRADE_CHARGES,
        LEVEL_TAX_SCREW_PIN,
        LEVEL_RESIDENT_COUNT,
        LEVEL_MORALE,
        LEVEL_TAX,
        LEVEL_GOODS_SUPPLY_QUOTE,
        LEVEL_MISSING_GOODS,
        LEVEL_MORALE_MALUS,
        LEVEL_MORALE_BONUS,
        LEVEL_MORALE_DEMANDS_MISSING,
        LEVEL_TABLE_COUNT
    };
    using LevelTable = int32[LEVEL_COUNT][RESIDENT_PLAYER_COUNT];

    explicit CIsland(int32 islandId, CWorldManager* world = nullptr);
    ~CIsland() override;
    CIsland(const CIsland&) = delete;
    CIsland& operator=(const CIsland&) = delete;

    // Stores the rectangle; a non-zero grid flag (the island id) makes the grids.
    void SetArea(int32 gridFlag, int32 left, int32 top, int32 width, int32 height);
    // One step of the island; the sea (id 0) only starts scripts and refreshes walkers.
    void Tick();
    bool Serialize(CInOut& ar) override;

    int32 GetIslandID() const { return m_IslandID; }
    CWorldManager* GetWorld() const { return m_World; }
    RECT GetArea() const { return RECT {m_Left, m_Top, m_Left + m_Width, m_Top + m_Height}; }
    CFeedbackGrid* GetFeedbackGrid() const { return m_FeedBackGrid; }
    // Takes the grid over in place of the island's own (null for none).
    void ReplaceFeedbackGrid(CFeedbackGrid* grid);
    CAnimalGrid* GetAnimalGrid() const { return m_AnimalGrid; }
    CIslandGameFertility* GetIslandFertility() const { return m_IslandFertility; }

    // --- Objects ---------------------------------------------------------------
    // Nothing for a category above 23 or a player outside 0..29; military
    // bases also join the military lists.
    void RegisterObject(int32 category, int32 player, int32 hid);
    // Removes the first occurrence; the same bounds.
    void UnregisterObject(int32 category, int32 player, int32 hid);
    static bool IsMilitaryBase(int32 category) { return category == CATEGORY_MILITARY || category == CATEGORY_FORT; }
    // The list of a category and player; empty outside the bounds.
    const std::vector<int32>& GetBuildingList(int32 category, int32 player) const;
    CWarehouse* GetWarehouse(int32 player) const;
    // First HID of the player's "Kontor" list, -1 when none.
    int32 GetWarehouseHID(int32 player) const;
    const std::vector<int32>& GetResourceObjectList() const { return m_ResourceObjectList; }
    int32 GetFortHID(int32 player) const;
    int32 GetHarbourMasterHID(int32 player) const;
    // Applies op(hid) to the objects of one category (0..23) and one player
    // (0..29), or of all players in slot order for -1; nothing otherwise.
    template <typename Op>
    void ForEachObject(int32 category, int32 player, Op&& op) const
    {
        if (category < 0 || category >= CATEGORY_COUNT || (player != -1 && (player < 0 || player >= PLAYER_COUNT)))
            return;
        for (int32 p = player == -1 ? 0 : player; p < (player == -1 ? PLAYER_COUNT : player + 1); ++p)
            for (const int32 hid : m_BuildingLists[category][p])
                op(hid);
    }
    // Objects of a player over all categories; -1 sums all 30 players.
    int32 CountObjects(int32 player) const;
    // Appends the HIDs of a player's objects (all players for -1).
    void CollectObjects(int32 player, std::vector<int32>& hids) const;
    bool IsSettledBy(int32 player) const;
    const CZQStringW& GetCityName(int32 player) const;
    // Stores a name the world accepts (1..127 characters) and renames the
    // player's warehouse building; other names change nothing.
    void SetCityName(int32 player, const CZQStringW& name, bool temporary);
    // A city name from a command: false when the world refuses it.
    bool SetCheckedCityName(int32 player, const CZQStringW& name);


    // --- Island commands ------------------------------------------------------------
    // One island command (id, count, args; args[0] is this island's id).
    void HandleMessage(const int32* record);
    // 0x60000002: demolishes the listed objects of args[1] with their refund.
    void DemolishObjects(const int32* record);
    // 0x60000011: removes the player's streets in a rectangle, with the refund.
    void RemoveStreetsInRect(const int32* record);
    void SetAutomaticUpgrade(int32 player, bool on);
    int32 GetBanditInvitationCost(int32 player) const;
    int32 GetBeggarsToShow(int32 player) const;
    // TODO: searched GetBeggarValue, "beggar value" and the island's beggar rules: the value is
    // named for the balance view and the AI's beggar surplus, never computed; the island keeps none
    // and the value is 0.
    int32 GetBeggarValue(int32 /*player*/, int32 /*kind*/) const { return 0; }
    // The game-wide refund mode of demolitions (EDemolitionRefund): the
    // "DemolitionReturn" of the game's create parameters, full by default.
    static int32 GetDemolitionRefundMode();
    static void SetDemolitionRefundMode(int32 mode);

    // --- Build costs -----------------------------------------------------------------
    // The costs of one object of the GUID at the percentage (special GUIDs
    // 40..89 cost the first "SpecialGUIDS" entry); out is left alone without
    // an asset or build costs.
    void GetAssetCosts(SBuildCosts& out, int32 player, int32 percent, int32 guid) const;
    // The total of the request; with round every goods amount goes away from
    // zero to whole tons.
    void SumRequestCosts(SBuildCosts& out, const SBuildCostRequest& request, bool roundToTons) const;
    int32 CheckCosts(int32 player, const SBuildCosts& costs, bool excludeReserved) const;
    // count objects of the GUID (less the replaced object's costs); the
    // totals are written whatever the result.
    int32 CheckBuildCosts(const CBaseObject* replaced, int32 player, int32 guid, int32& money, int32& honor,
                          std::map<int32, int32>& goods, int32 count, bool excludeReserved, bool roundToTons) const;
    int32 CheckBuildCosts(int32 player, int32 guid, SBuildCosts& totals, int32 count, bool excludeReserved,
                          bool roundToTons) const;
    // Charges the player (negative values credit); nothing for a player
    // outside 0..29 or without a warehouse here.
    void PayBuildCosts(int32 player, int32 money, int32 honor, const std::map<int32, int32>& goods);
    void PayBuildCosts(int32 player, const SBuildCosts& costs) { PayBuildCosts(player, costs.money, costs.honor, costs.goods); }
    // Adds the object's refund (negative costs) under the refund mode.
    void AddDemolitionRefund(const CBaseObject* object, SBuildCosts& refund) const;
    // Health rounded down to quarters: the percentage of the costs refunded.
    static int32 DemolitionRefundPercent(int32 hitpoints, int32 maxHitpoints);
    void PayDemolitionRefund(const SBuildCosts& refund, int32 player, const CFixedVector3& position);

    // --- Building ----------------------------------------------------------------------
    // 0x60000010 and 0x60000012.
    void MsgBuildObjects(const int32* record);
    void MsgBuildStreets(const int32* record);
    // The 0x60000012 record of a planned street, as MsgBuildStreets reads it:
    // island, GUID, player, the tile count, then 8 words a tile.
    static std::vector<int32> EncodeStreetCommand(int32 islandId, int32 guid, int32 player,
                                                  const std::vector<CStreetPoint>& tiles);
    // The 23 words of a placement request, as the placement window sends
    // them, and back (sign-extending the low words).
    static constexpr int32 kPlacementTemplateWords = 23;
    // One object of a 0x60000010 record: GUID, variation, position and
    // direction (20.12 degrees).
    struct SBuildEntry {
        int32 m_GUID = 0;
        int32 m_Variation = 0;
        CFixedVector3 m_Position;
        int64 m_Direction = 0;
    };
    // The placement input's three records, in the layouts the receivers
    // read: 0x60000010 (the entries, n reserved words and the request's
    // trailer with entry 0's x, height and y), 0x60000011 (a rectangle) and
    // 0x60000002 (a HID list). The build record has no entry when the list
    // is empty, and the removal record none when the list is.
    static std::vector<int32> EncodeBuildObjectsCommand(int32 islandId, int32 player, int32 payerHID, bool newBuilding,
                                                        int32 itemSlot, bool shift,
                                                        const std::vector<SBuildEntry>& entries,
                                                        const CObjectPlacement& request);
    static std::vector<int32> EncodeRemoveAreaCommand(int32 islandId, int32 player, int32 x1, int32 y1, int32 x2,
                                                      int32 y2);
    static std::vector<int32> EncodeRemoveObjectsCommand(int32 islandId, int32 player,
                                                         const std::vector<int32>& hids);
    static void EncodePlacementTemplate(const CObjectPlacement& request, int32 words[kPlacementTemplateWords]);
    static void DecodePlacementTemplate(const int32 words[kPlacementTemplateWords], int32 variation,
                                        CObjectPlacement& request);
    bool CanBuildAt(const CFixedVector3& position, int32 player, int32 guid, int32 ignoredHID, bool flag);
    bool CanBuildAtSnapped(const CFixedVector3& position, int32 guid, int32 player, bool flag);
    bool FindFreePlaceNear(int32 player, int32 guid, CFixedVector3& position, int64 radius);
    bool IsBlockedByMilitary(int32 player, int32 guid, const CFixedVector3& position, int32 other, bool widen);
    // The target is live and not dying, the other reaches it with the
    // alliance mask of the target's owner, and both stand in one of the
    // island's area lists.
    bool AreInSameMilitaryArea(int32 targetHID, int32 otherHID) const;
    // Whether the attacker may attack the target: an enemy that is alive and,
    // for an attacker walking on land, in its military area.
    bool IsValidAttackTarget(const CHandle* attacker, int32 targetHID) const;
    // The player's base objects here: the Kontor, the fort and the harbour
    // master (0 for each one the player lacks).
    void GetBaseObjects(int32 player, int32 bases[3]) const;
    // The object is live, reaches the other with its player's movement mask,
    // and both stand in one of the island's area lists.
    bool IsReachableInSameArea(int32 hid, int32 otherHID) const;
    // The unit reaches the target with its player's movement mask and both
    // stand in one island zone (military area), whatever the target is.
    bool IsInCloseCombatReach(int32 unitHID, int32 targetHID) const;
    // Both HIDs stand in one of the island's area lists.
    bool ShareAreaList(int32 hid, int32 otherHID) const;
    bool HasFightingAreaMate(int32 hid) const;
    void CollectMilitaryAreaMates(int32 hid, std::vector<int32>& out) const;
    bool HasNoHumanObjects() const;
    // Regroups the island's tiles into military areas: 4-connected land tiles
    // outside the area blockers' footprints, numbered in scan order from 1;
    // each area lists the military bases and marching armies standing in it.
    void RecomputeMilitaryAreas();
    // Writes the island's tiles into the world's military area grid and
    // answers the number of areas; the lookup of bases by area stays.
    int32 FillMilitaryAreaGrid();
    // After loading: the world's area grid is not saved, so an island whose
    // areas were computed before the save writes them again.
    void RestoreMilitaryAreaGrid();
    // Shows or hides the members of the unit group a walking unit leads.
    // TODO: no rule names the unit group a walking property holds (searched:
    // "SetUnitGroupVisibility", "unit group", the walking property's members
    // and group moves, which take their members per order); without one
    // there is no member to pass the visibility on to.
    void SetUnitGroupVisibility(CHandle* /*unit*/, bool /*visible*/, float /*opacity*/) {}

    // --- Counts ----------------------------------------------------------------
    int32 GetPlayerMapValue(int32 player, int32 guid) const;
    // Adds to the player's count of a GUID and tells the world manager.
    void AddGuidCount(int32 player, int32 guid, int32 delta);
    int32 SumGuidCount(int32 guid) const;
    int32 GetTroopCount(int32 player) const;
    int32 GetCombatTroopCount(int32 player) const { return GetTroopCount(player); }
    int32 GetRangeCombatTroopCount(int32 player) const;
    int32 GetCloseCombatTroopCount(int32 player) const;
    void ChangeTroopCount(int32 player, bool rangeCombat, int32 delta);
    // The strategy map's lists: a player's land troops and pitched camps,
    // slot 0..7 per player, slot 8 shared by all others (MilitarySlot).
    // TODO: nothing pitches a camp into its list yet: the armies' camps are
    // placed by their scripts (kFunctionFindCampSite) and the object built
    // there registers nowhere (searched m_BaseCampGUID, FindCampSite).
    void AddToTroopList(int32 owner, int32 hid);
    void AddToCampList(int32 owner, int32 hid);
    // Removal looks in every slot, as the owner may have changed.
    void RemoveFromTroopList(int32 hid);
    void RemoveFromCampList(int32 hid);
    const std::vector<int32>& GetTroopList(int32 slot) const;
    const std::vector<int32>& GetCampList(int32 slot) const;

    // --- Military ----------------------------------------------------------------
    // Owner 0..7 its own slot, any other owner slot 8.
    static int32 MilitarySlot(int32 owner) { return owner >= 0 && owner < RESIDENT_PLAYER_COUNT ? owner : 8; }
    void AddMilitaryBase(int32 owner, int32 hid);
    void RemoveMilitaryBase(int32 owner, int32 hid);
    const std::vector<int32>& GetMilitaryBases(int32 slot) const;
    void AddMarchingArmy(int32 owner, int32 hid);
    // An army that is no longer marching also refreshes its way next tick.
    void RemoveMarchingArmy(int32 owner, int32 hid, bool stillMoving);
    const std::vector<int32>& GetMarchingArmies(int32 slot) const;
    // The army property's registration: the army joins its owner slot's
    // army list (once) and, unless it is a ship, the land-army set; removal
    // looks in every slot, as the owner may already have changed.
    void AddArmy(int32 hid);
    void RemoveArmy(int32 hid);
    void AddLandArmy(int32 hid) { m_LandArmies.insert(hid); }
    void RemoveLandArmy(int32 hid) { m_LandArmies.erase(hid); }
    const std::set<int32>& GetLandArmies() const { return m_LandArmies; }
    // A live game object with army and walking properties.
    static bool IsLandArmy(int32 hid);
    std::vector<std::vector<int32>>& GetMilitaryTopologyLookup() { return m_MilitaryTopologyLookup; }
    void AddHarbourObject(int32 player, int32 hid);
    void RemoveHarbourObject(int32 player, int32 hid);
    const std::vector<int32>& GetHarbourObjects(int32 player) const;
    void AddHarbourOrigin(int32 player, int32 hid);
    void RemoveHarbourOrigin(int32 player, int32 hid);
    // The player's harbour origins in HID order; empty for a player out of range.
    const std::set<int32>& GetHarbourOrigins(int32 player) const;
    void AddAreaBlocker(int32 hid);
    void RemoveAreaBlocker(int32 hid);
    const std::vector<int32>& GetAreaBlockers() const { return m_AreaBlockers; }
    void AddWalkingUpdate(int32 hid) { m_WalkingUpdateHIDs.insert(hid); }
    void SetWalkingUpdatePending() { m_WalkingUpdatePending = true; }
    const std::set<int32>& GetWalkingUpdateHIDs() const { return m_WalkingUpdateHIDs; }

    // --- Production ----------------------------------------------------------------
    // Every living farm of the island recomputes its productivity.
    void RefreshFarms();
    // Recomputes the siege lists of the island's trade buildings.
    void UpdateSieges();
    void FillProductionBuildings(bool withoutMonuments);

    // --- Residents and taxes (players 0..7) ------------------------------------------
    int32 GetResidentCount(int32 player) const;
    void SetResidentCount(int32 player, int32 count);
    int32 GetCurLevel(int32 player) const;
    // One of the 11 x 8 level tables; 0 outside the bounds.
    int32 GetLevelValue(ELevelTable table, int32 player, int32 level) const;
    void SetLevelValue(ELevelTable table, int32 player, int32 level, int32 value);
    int32 GetLevelStatistics(int32 player, int32 level, int32& demandsMissing) const;
    int32 GetResidentCountPerLevel(int32 player, int32 level) const
    {
        return GetLevelValue(LEVEL_RESIDENT_COUNT, player, level);
    }
    int32 GetTaxPerLevel(int32 player, int32 level) const { return GetLevelValue(LEVEL_TAX, player, level); }
    // The upgrade queue of a level; empty for players 8..29.
    const std::list<SUpgradeQueueEntry>& GetUpgradeList(int32 player, int32 level) const;
    std::list<SUpgradeQueueEntry>* GetUpgradeListForChange(int32 player, int32 level);
    std::list<SUpgradeQueueEntry>* GetDowngradeListForChange(int32 player);
    // The maintenance sum of a kind; -1 for owners above 7.
    int64 GetMaintenance(int32 player, int32 kind) const;
    void SetMaintenance(int32 player, int32 kind, int64 value);
    // Books an amount (20.12) into the total of maintenance kind 0..2 of
    // player 0..7; other kinds and players are ignored. The warehouse reads
    // the balance when asked, so nothing is left to refresh.
    void AddLevelAmount(int32 kind, int32 player, int64 amount);
    // Whole maintenance per minute of kind 0..2 (above 2: all three); -1 above player 7.
    int32 GetWholeMaintenance(int32 kind, int32 player) const;
    // Residents of player 0..7 at a level (negative: all).
    int32 GetResidents(int32 player, int32 level) const;
    // Residents of a level move in (delta > 0) or out with a satisfaction factor.
    void ChangeResidents(int32 player, int32 level, int32 delta, int32 factor);
    int32 GetCurrentLevel(int32 player, bool nomadLine) const;
    // City status 0..9; textGUID gets the status's name (unchanged at 0).
    int32 GetCityStatus(int32 player, int32* textGUID = nullptr) const;
    int32 GetSatisfaction(int32 level, int32 player) const;
    int32 GetAverageSatisfaction(int32 player) const;
    int32 GetTaxPercent(int32 player, int32 level) const { return GetLevelValue(LEVEL_TAX, player, level); }
    // The tax 0..100 of the player's (0..7) residents of a level (0..10); 0 outside.
    int32 GetTaxRate(int32 player, int32 level) const { return GetTaxPercent(player, level); }
    // One satisfaction bar of the house portrait: the tax percentage 0..100
    // up to which the level reaches that morale step, judged with the
    // selected house's own demand cap.
    int32 GetMoraleStepFill(int32 player, int32 level, int32 morale) const
    {
        return GetTaxForStep(player, level, morale, true);
    }
    int32 GetTaxScrewPin(int32 player, int32 level) const { return GetLevelValue(LEVEL_TAX_SCREW_PIN, player, level); }
    // The tax percentage 0..100 that keeps the level at that satisfaction step.
    int32 GetTaxForStep(int32 player, int32 level, int32 step, bool preview) const;
    void SetTaxScrewPin(int32 player, int32 level, int32 step);
    void SetTax(bool stepFlag, int32 player, int32 level, int32 percent, bool adjust);
    int32 GetQuoteAfterTaxes(int32 level, int32 player) const;
    // Income per minute of a level; summed over the levels (-1 above player 29).
    int32 GetIncome(int32 level, int32 player) const;
    // The tax money of the player's residents of a level here.
    int32 GetLevelIncome(int32 level, int32 player) const { return GetIncome(level, player); }
    int32 GetTotalIncome(int32 player) const;
    // Credits income minus maintenance for the elapsed game time.
    void PayBalance(int32 player, int32 milliseconds);
    void SetSupplyQuote(int32 player, int32 level, int32 quote);
    void SetSupplyValues(int32 player, int32 level, int32 quote, int32 missing, int32 malus, int32 bonus,
                         int32 demandsMissing);
    int32 GetExpectedStreetBeggars(int32 player) const;
    // Beggars sheltered in the player's hospice here.
    int32 GetHospiceBeggars(int32 player) const { return GetResidents(player, 2); }
    CZQStringW GetDisplayCityName() const;
    void EnsureCityName(CHandle* object);
    int32 GetCooldownSecondsLeft(int32 index) const;
    // Sets a cooldown's start (view state for entries 1..3, see the tournament).
    void SetCooldown(int32 index, int32 start)
    {
        if (index >= 0 && index < COOLDOWN_COUNT)
            m_Cooldown[index] = start;
    }
    int32 GetRequirementGatedValue(int32 level, int32 product, int32 player) const;
    void WriteEconomyDebugInfo(int32 player, int32 levelFilter, std::vector<std::string>& lines) const;
    // The level's summed satisfaction divided by its residents, halves going
    // up; 0 without residents.
    int32 GetLevelRating(int32 player, int32 level) const;
    // The busy and the other military objects of the player here.
    std::pair<int32, int32> GetPlayerCounterPair(int32 player) const;
    // The mission script's per-level setting of a player (players 0..7,
    // levels 0..10): the level's tax screw pin.
    void SetLevelSetting(int32 player, int32 level, int32 value);
    // Whether the player meets the intermediate goal on this island.
    bool MeetsRequirement(int32 goal, int32 player) const;

    // --- Upgrade pacing (players 0..7) -------------------------------------------------
    void GrantUpgradeCharges();
    void ProcessDowngrades();
    void AddUpgradeCharges(int32 player, int32 level, int32 delta);
    bool UpgradeOneBuilding(int32 level, int32 player, bool forced);
    bool GetUpgradeRights(int32 level, int32 player, int32& used, int32& total) const;
    // The marketplace's upgrade step of level 4, 7, 8 or 9: the houses of the
    // step's chain above the level against the limit the player's rights
    // give; false for other levels and players above 7.
    bool GetUpgradeAllowance(int32 level, int32 player, int32& upperCount, int32& limit) const
    {
        return GetUpgradeRights(level, player, upperCount, limit);
    }
    int32 GetBeggarUpgradeRightBonus(int32 player) const;
    int32 GetUpgradeCharges(int32 player, int32 level) const;
    // The most charges the level can hold now, the bound AddUpgradeCharges
    // keeps: its queue and, on levels with rights, the rights left. 0 outside
    // players 0..7 and levels 1..9.
    int32 GetMaxUpgradeCharges(int32 player, int32 level) const;
    bool GetPlayerFlag(int32 player) const { return GetAutomaticUpgrade(player); }
    void SetLastUpgradeTime(int32 player, int32 level);
    void SetLastDowngradeTime(int32 player);
    // The residence houses of (level 0..10, player 0..7); none outside.
    int32 CountPerLevelList(int32 level, int32 player) const;
    const std::vector<int32>& GetResidenceBuildingList(int32 level, int32 player) const;
    void AddResidenceBuilding(int32 level, int32 player, int32 hid);
    void RemoveResidenceBuilding(int32 level, int32 player, int32 hid);
    // Queueing by the residence building: an upgrade entry of its level, a
    // downgrade entry in ascending estate value; a leaving building's entries go.
    void QueueUpgrade(int32 level, int32 player, int32 hid, int32 estateValue);
    void QueueDowngrade(int32 player, int32 hid, int32 estateValue);
    void RemoveFromQueues(int32 hid);
    int32 GetHighestCityStatus(int32 player) const;
    bool GetAutomaticUpgrade(int32 player) const;

    // --- Tendencies, scripts, cooldowns --------------------------------------------------
    // Queues a script ("Module" or "Module(1,2)") for the next tick.
    void QueueScriptStart(int32 hid, const std::string& script, int32 player);
    const std::list<SScriptStart>& GetScriptStartList() const { return m_ScriptStartList; }
    int64 GetTendency(int32 product) const;
    void AddTendency(int32 product, int64 delta);
    // Brings the ware's tendency (20.12) up to the game time: 8192 less per
    // elapsed tick of 100 ms, towards 0.
    void DecayTendency(int32 product);
    // After decaying: 0 rising, 1 steady, 2 falling against the border.
    int32 GetTendencyClass(int32 product);
    int32 GetWareTendency(int32 product) { return GetTendencyClass(product); }
    int32 GetTendencyBorder() const { return m_TendencyBorder; }
    void SetTendencyBorder(int32 border) { m_TendencyBorder = border; }
    int32 GetCooldown(int32 index) const { return index >= 0 && index < COOLDOWN_COUNT ? m_Cooldown[index] : -1; }
    int32 GetStreetChangeTime() const { return m_StreetChangeTime; }
    // Every computer-player build on the island notes the game time.
    void StampComputerBuild() { m_BuildingTimeStamp = Now(); }
    int32 GetBuildingTimeStamp() const { return m_BuildingTimeStamp; }
    int32 GetObjectChangeTime() const { return m_ObjectChangeTime; }
    // The computer player's street orders and builds stamp the island directly.
    void SetStreetChangeTime(int32 time) { m_StreetChangeTime = time; }
    const std::map<std::pair<int32, int32>, SNoriaInfluence>& GetNoriaInfluence() const { return m_NoriaInfluence; }
    void SetNoriaInfluence(int32 x, int32 y, const SNoriaInfluence& influence) { m_NoriaInfluence[{x, y}] = influence; }
    // The tile's value of layer 1..3, at most 255; 0 without a record.
    int32 GetNoriaInfluence(const POINT& tile, int32 layer) const;

    // --- Norias ------------------------------------------------------------------------
    // A record for the noria building (one per building); a pre-grown one
    // (from the level's map) replays its growth at once.
    void AddNoria(CHandle* building, const CPropertyDataNoria* data, bool preGrown);
    // The tick step over all records; a record that has receded after its
    // building went is dropped.
    void UpdateNorias();
    // Spreads the record's layers from tick a to tick b (b < a recedes).
    void SpreadNoria(SNoriaRecord& noria, int32 from, int32 to, bool replay = false);
    // Adds the three deltas to the tile's influence (maxima from the terrain
    // for a new tile); values hold the applied values afterwards.
    void ApplyNoriaInfluence(const POINT& tile, int32 values[SNoriaRecord::kLayers]);
    void PlantGreenObject(SNoriaRecord& noria, int32 tick, bool replay);
    const std::vector<SNoriaRecord*>& GetNorias() const { return m_Norias; }

    // --- Upgrades --------------------------------------------------------------
    // The island-wide upgrades of player 0..29; null outside.
    CUpgradeList* GetPlayerUpgrades(int32 player);
    // The player's upgrades of one object type; null when none or outside.
    CUpgradeList* GetPlayerGUIDUpgrades(int32 player, int32 guid);
    // Adds the effect to the player's list of every GUID (made when absent)
    // and has the world manager re-apply the upgrades of those objects;
    // nothing for a player outside 0..29.
    void AddGUIDEffect(const CObjectEffect& effect, int32 player, const std::vector<int32>& guids, int32 value);
    // Removes the effect from the GUIDs' lists; a list left empty is dropped.
    void RemoveGUIDEffect(const CObjectEffect& effect, int32 player, const std::vector<int32>& guids, int32 value);
    bool AddIslandEffect(int32 player, const CObjectEffect& effect);
    bool RemoveIslandEffect(int32 player, const CObjectEffect& effect);
    // Whether the army of the HID may attack now: a busy one (it attacks
    // directly) when an enemy building, ship or walking army lies within its
    // range; special forces when an enemy wall lies there, or with the
    // world's special-forces mode any enemy building; any other when one of
    // the island's military areas (a battle group of two or more) holds it
    // and a hostile player's object. False for 0, -1, a HID without object or
    // without military object.
    bool CanArmyAttack(int32 hid) const;
    // Whether a military area of two or more holds the army and another
    // military object of its owner that has attackers.
    bool CanArmySupport(int32 hid) const;

private:
    // The first selected object's influence display, when it is military.
    void RefreshSelectedInfluence();
    int32 Now() const;
    void HandleBeggars(bool group, int32 player, int32 count, int32 hid);
    void HoldTournament(int32 player, int32 index, int32 local);
    // Human players of the game (game state, the same on every machine).
    int32 CountHumanPlayers() const;
    bool MeetsStatusRequirements(int32 player, int32 status, bool& a, bool& b) const;
    // Every residence building of (level, player) refreshes its satisfaction and tax.
    void RefreshResidences(int32 level, int32 player);
    void SerializeLevelTables(CInOut& ar);
    void SerializeNoriaInfluence(CInOut& ar);
    // Noria phases: growing continues from the present extent of a receding
    // record and the other way round.
    void StartNoriaGrowing(SNoriaRecord& noria);
    void StartNoriaReceding(SNoriaRecord& noria);
    // The buffers from the influence map as it stands, changing nothing.
    void RebuildNoriaBuffers(SNoriaRecord& noria) const;
    // After loading: the buffers from the loaded map, which stays as read,
    // and the areas of the norias that are not receded.
    void RestoreNoriasAfterLoad();
    void ClaimNoriaArea(const SNoriaRecord& noria) const;
    void PaintNoria(const SNoriaRecord& noria) const;
    // Removes the records' green objects standing within a tile of the point.
    void RemoveGreenObjectsNear(const CFixedVector2& point);
    void SerializeHidSlots(CInOut& ar, const char* name, std::vector<int32>* slots, int32 count);
    void SerializeUpgrades(CInOut& ar);

    CWorldManager* m_World;
    std::list<SScriptStart> m_ScriptStartList;
    std::vector<int32> m_BuildingLists[CATEGORY_COUNT][PLAYER_COUNT];
    int32 m_StreetChangeTime = 200;
    int32 m_ObjectChangeTime = 200;
    int32 m_BuildingTimeStamp = 0;
    std::list<SUpgradeQueueEntry> m_UpgradeList[LEVEL_COUNT][RESIDENT_PLAYER_COUNT];
    std::list<SUpgradeQueueEntry> m_DowngradeList[RESIDENT_PLAYER_COUNT];
    // The level tables, in the order of ELevelTable.
    LevelTable m_LevelTables[LEVEL_TABLE_COUNT] = {};
    // Not saved.
    int32 m_LastDowngradeTime[RESIDENT_PLAYER_COUNT] = {};
    BYTE m_automaticUpgrade[RESIDENT_PLAYER_COUNT];
    int32 m_NextUpgradeChargeUsable[RESIDENT_PLAYER_COUNT] = {};
    // Not saved: the buildings register again when loaded.
    std::vector<int32> m_ResidenceBuildings[LEVEL_COUNT][RESIDENT_PLAYER_COUNT];
    int64 m_Maintenance[MAINTENANCE_COUNT][RESIDENT_PLAYER_COUNT] = {};
    int32 m_ResidentCount[RESIDENT_PLAYER_COUNT] = {};
    int32 m_CurLevel[RESIDENT_PLAYER_COUNT] = {};
    // View state of the local player.
    BYTE m_ResidentLevelReached[LEVEL_COUNT] = {};
    CZQStringW m_CityName[PLAYER_COUNT];
    BYTE m_temporaryCityName[PLAYER_COUNT] = {};
    CWarehouse* m_Warehouses[PLAYER_COUNT] = {};
    // View state of the local player.
    int64 m_Tendency[kWareCount] = {};
    int32 m_TendencyTick[kWareCount] = {};
    int32 m_IslandID;
    int32 m_Left = 0;
    int32 m_Top = 0;
    int32 m_Width = 0;
    int32 m_Height = 0;
    CFeedbackGrid* m_FeedBackGrid = nullptr;
    CAnimalGrid* m_AnimalGrid = nullptr;
    std::map<int32, int32> m_GuidCount[PLAYER_COUNT];
    int32 m_RangeCombatTroopCount[PLAYER_COUNT] = {};
    int32 m_CloseCombatTroopCount[PLAYER_COUNT] = {};
    std::vector<int32> m_ResourceObjectList;
    CIslandGameFertility* m_IslandFertility = nullptr;
    std::vector<SNoriaRecord*> m_Norias;
    // Ordered by tile, so every machine writes the same bytes.
    std::map<std::pair<int32, int32>, SNoriaInfluence> m_NoriaInfluence;
    std::vector<int32> m_MilitaryBases[MILITARY_SLOT_COUNT];
    std::vector<int32> m_MarchingArmies[MILITARY_SLOT_COUNT];
    std::vector<int32> m_TroopList[MILITARY_SLOT_COUNT];
    std::vector<int32> m_CampList[MILITARY_SLOT_COUNT];
    // Derived state: the armies register again when they are loaded.
    std::set<int32> m_LandArmies;
    std::vector<std::vector<int32>> m_MilitaryTopologyLookup;
    // Not saved.
    std::vector<int32> m_AreaBlockers;
    std::map<int32, std::unique_ptr<CUpgradeList>> m_PlayerGUIDUpgrades[PLAYER_COUNT];
    CUpgradeList m_PlayerUpgrades[PLAYER_COUNT];
    int32 m_Cooldown[COOLDOWN_COUNT] = {-1, -1, -1, -1, -1};
    // Not saved.
    std::vector<int32> m_HarbourObjects[PLAYER_COUNT];
    std::set<int32> m_HarbourOrigins[PLAYER_COUNT];
    std::set<int32> m_WalkingUpdateHIDs;
    bool m_WalkingUpdatePending = false;
    // View state of the local player.
    int32 m_HighestCityStatusEver = 0;
    int32 m_HighestCityStatus[RESIDENT_PLAYER_COUNT] = {};
    int32 m_TendencyBorder = 1600;
};

// Both are live, the target has hit points left and lies within the
// attacker's minimum and maximum range.
bool IsTargetInAttackRange(int32 attackerHID, int32 targetHID);
// Whether the object or the position lies strictly inside the influence
// circle of the base, whose owner must be one of the players in the mask.
bool IsObjectInInfluence(const CBaseObject* object, const CBaseObject* base, uint32 allianceMask);
bool IsPositionInInfluence(const CFixedVector3& position, const CBaseObject* base, uint32 allianceMask);
