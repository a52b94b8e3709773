#pragma once
// The world manager: the object manager of the running game. It owns every
// game object (through the game pool manager it installs), the game-side
// islands and the managers of the later subsystems that live with the world
// (quests, third parties, feedback grids, growing objects, build patterns).
//
// Why it is built this way:
// - It derives from the plain object manager and answers its hooks with the
//   game's rules; hooks the plain manager does not declare yet are plain
//   virtuals here with the same names, so they slot in once the base has them.
// - The managers of later subsystems are held through pointers that may be
//   null; every call goes through a null test, so a world without them (a
//   test, a headless tool) ticks all the same.
// - Islands sit in an ordered map by id and every walk over them goes in id
//   order, so the main-island rule and the tick are the same on every machine.
// - The game time is the object manager's counter; the tick adds 100 ms.

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/OrderDefinitions.h"
#include "engine/base/FixedVector.h"
#include "engine/services/FileChangeNotify.h"
#include "engine/services/UniqueIDManager.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class CAIPatternManager;
class CUpgradeList;
struct CObjectEffect;
struct ProfileFeatureLevel;
class CTarget;
class CAreaShape;
class CBaseObject;
class CDispatcher;
class CFeedbackGridManager;
class CGameEngine;
class CGameMessage;
class CALImplementation;
class CGrowingManager;
class CHandle;
class CTradeLogEntry;
class CIsland;
class CPlayer;
class CPropertyDataContainer;
class CQuestManager;
class CThirdPartyManager;
class CTradeLogEntry;

class CWorldManager : public CGOPManager {
public:
    // Results of CheckBuildCosts.
    enum : int32 { BUILDCOST_OK = 0, BUILDCOST_NO_ISLAND = 3, BUILDCOST_NO_MONEY = 4 };
    // ScheduleObjectEvent's timed object event: type 253 (to the object), kind 9 (its mesh).
    static constexpr int32 kObjectEventType = 253;
    static constexpr int32 kObjectSequenceEvent = 9;
    // Name pools of the default names ("NamePool" 0..10).
    static constexpr int32 kNamePoolCount = 11;
    // Type of the event records the event manager hands to HandleEvent.
    static constexpr int32 kWorldEventType = 255;
    static constexpr int32 kGameTickLength = 100;
    static constexpr int32 kPlayerCount = 30;

    // The game engine and the dispatcher may be null (tests, tools); with a
    // dispatcher the node "WM" hangs below it for the world manager's life.
    CWorldManager(CALImplementation* gameInterface, CGameEngine* gameEngine, CDispatcher* dispatcher);
    ~CWorldManager() override;

    // The running world manager (the same object as CGOPManager::GetInstance), or null.
    static CWorldManager* GetWorldManager() { return s_WorldManager; }

    // --- Hooks of the object manager ----------------------------------------

    // True when a's diplomacy status towards b is above 5.
    bool IsAllied(int32 playerA, int32 playerB) override;
    bool IsHostile(int32 playerA, int32 playerB) override;
    bool IsAtWar(int32 playerA, int32 playerB) override;
    int32 GetCurrentPlayerID() override;
    bool IsEditorManager() override { return false; }
    bool IsScenarioExtension(const char* extension) override;
    bool IsUserContentExtension(const char* extension) override;
    int32 GetAddonVersion() override { return 0; }
    int32 GetBanditPlayer() override;
    // Game property types map to their asset groups as well.
    int32 GetTypeGroupID(int32 typeId) override;
    // A game object (CHandle) for ObjectType 1, else what the plain manager makes.
    CBaseObject* CreateObjectForAsset(CPropertyDataContainer* asset) override;
    void OnIslandExplored(int32 player, int32 islandId, const POINT& tile) override;
    // Watches "Assets.xml", "Properties.xml" and "Templates.xml" so that a
    // change asks for a data reload (refused while watching is switched off).
    void OnGameStart() override;
    bool IsKontorAsset(int32 guid) override;
    bool IsTileDiscovered(int32 x, int32 y) override;
    bool IsTileDiscoveredCoarse(int32 x, int32 y) override;
    // Creates the game-side island when it is missing.
    bool EnsureGameIsland(int32 islandId, int32 a, int32 b) override;
    void ReleaseAllObjects() override;
    // The asset's influence radius in tiles for the player on the island;
    // whether it is not 0. Without influence data the radius is 0.
    bool GetInfluenceRange(int32 guid, int32 islandId, int32 player, int32& range) override;
    // The land in the tile rectangle changed: the farms that may reach into
    // it (the rectangle widened by the largest farm radius) rebuild their rasters.
    void RefreshFarmsInRect(int32 x0, int32 y0, int32 x1, int32 y1) override;
    bool GetInfluenceRadius(int32 guid, int32 islandId, int32 player, int32& radius)
    {
        return GetInfluenceRange(guid, islandId, player, radius);
    }
    // The player's colour as the player list value; -1 above 29 or for a missing player.
    int32 GetPlayerSetting(int32 player) override;
    // False when a street node under the shape lies in the territory of
    // another player towards whom the status is above 1.
    bool CanBuildOverStreets(int32 player, CAreaShape& shape) override;
    // An object started blocking the ground: the ambient units within one
    // world unit around its footprint flee from it shortly after.
    void OnBlockingChanged(CBaseObject* object) override;
    bool MayBuildOverStreets(int32 player, CAreaShape& shape) { return CanBuildOverStreets(player, shape); }
    // 0 ok, 3 no game-side island at the position, 4 the island's cost check
    // found the money, honour or goods short; outHID (may be null) gets the
    // paying warehouse.
    int32 CheckBuildCosts(int32 player, const CFixedVector3& position, int32 guid, int32* outHID) override;
    // The plain manager's objects, then in a savegame the element
    // "GrowingManager" with the running growths.
    void SerializeObjects(CInOut& ar, bool savegame) override;
    // The record the player keeps for the GUID; null above 29 and without a record.
    CPlayerAssetRecord* GetPlayerAssetRecord(int32 player, int32 guid) override;
    // The position of the player's nearest harbour origin on the island at
    // the position within 99 tiles (the first in HID order of equal ones);
    // the position itself when there is none.
    void GetNearestBuildingPosition(CFixedVector3& out, const CFixedVector3& position, int32 player) override;

    // The mesh and influence properties' hooks.
    bool IsEditMode() override { return false; }
    // The game lays no street at once: the street goes as the build command
    // 0x60000012 of the player through the lock-step command path.
    void BuildTempStreet(const std::vector<CStreetPoint>& points, int32 player, int32 guid) override;
    // ARGB of player 0..29; 0xFFFFFFFF (-1, opaque white) otherwise.
    uint32 GetPlayerColor(int32 player) override;
    // Inside "WorldConfig": a level's player block goes into the global game
    // set-up (the third parties' colours reset, the human entries made from
    // the selected profile); writing stores the global set-up's members. A
    // savegame's settings carry the game engine's members after them.
    bool ReadWorldSettings(CInOut& ar) override;
    bool WriteWorldSettings(CInOut& ar) override;
    // Schedules a timed object event for the object at that game time; when
    // it fires the object's mesh runs its waiting sequence.
    void ScheduleObjectEvent(int32 hid, int32 gameTime) override;
    void ShowInfluenceAreas(int32 hid) override;
    std::vector<POINT> GetInfluenceTiles(int32 hid, int64 radius) override;
    int32 GetGroundValue(int32 islandId, const POINT& tile, int32 value) override;
    // The name the HUD uses for IsKontorAsset.
    bool IsKontor(int32 guid) { return IsKontorAsset(guid); }
    // One of the two slots the world manager adds behind the plain manager's.
    virtual void UpdateTerritoryDisplay();
    // Walls: the island is recorded and its tiles re-shaped by the next tick.
    void NotifyWallsChanged(int32 islandId) override;
    bool IsEngineWorld() override { return false; }
    // The player's objects of every category on the game-side island.
    const std::vector<int32>& GetPlayerObjectsOnIsland(int32 islandId, int32 player) override;
    const std::set<int32>& GetWallsChangedIslands() const { return m_WallsChangedIslands; }

    // --- Tick, time and events ----------------------------------------------

    // One 100 ms step of the world: next-tick requests first, then the
    // islands and the managers of the world.
    void Tick();
    // Game start: quest definitions and pools, game actions.
    void StartGame(bool fromSavegame);
    int32 GetGameTime() const { return GetGameTickCounter(); }
    // The progress of the takeover of the object by the player (0 to 7, or
    // -1 for the first player with progress): a 20.12 percentage, 0 while no
    // takeover runs.
    // TODO: least form (searched GetTakeoverProgress, "WarehouseTakeoverRate",
    // "WarehouseTakeoverDecreaseRate", "takeover": the rates are listed and
    // the foreign building menu reads the progress, no rule runs a takeover):
    // the world manager runs no warehouse takeover yet (the
    // military objects' "WarehouseTakeoverRate" and the balancing's
    // "WarehouseTakeoverDecreaseRate" are read by nothing), so none is in progress.
    int64 GetTakeoverProgress(int32 /*hid*/, int32 /*player*/) const { return 0; }
    // Game ticks run so far.
    int32 GetTickCounter() const { return m_TickCount; }
    // An event record of type 255: sub-type, count, arguments. Sub-type 0
    // ends a game action, 1 resets a talent's cooldown, 2 starts a quest and
    // 3 sends a quest message; a record shorter than its sub-type needs, or
    // of another sub-type, reaches no receiver.
    void HandleEvent(const int32* args, int32 count);
    void HandleEvent(const std::vector<int32>& args) { HandleEvent(args.data(), static_cast<int32>(args.size())); }
    // Starts the quest of the GUID for the player (the path of 0x7000001E);
    // owner -1 takes the instance's own owner.
    virtual bool StartQuest(int32 owner, int32 player, int32 questGUID);
    // A quest message from owner to player through the third party layer.
    virtual void SendQuestAction(int32 kind, int32 owner, int32 player, int32 questId);
    // The check-sum dump: "FeedBackEventCount", then "Island%d" with "FeedBackGrid".
    void WriteCheckState(CInOut& ar);
    void SetDataReloadRequested(bool requested) { m_DataReloadRequested = requested; }
    void SetPlayersReinitialised() { m_PlayersReinitialised = true; }
    void SetFeedbackDebug(bool on) { m_FeedbackDebug = on; }
    bool IsFeedbackDebug() const { return m_FeedbackDebug; }
    bool IsDataReloadRequested() const { return m_DataReloadRequested; }
    // The game setting that reveals the whole world to everyone.
    void SetRevealWorld(bool reveal) { m_RevealWorld = reveal; }
    bool IsWorldRevealed() const { return m_RevealWorld; }
    void MarkIslandMilitarilyChanged(int32 islandId) { m_MilitarilyChangedIslands.insert(islandId); }

    // The nearest Kontor or market house of the player on the building's
    // island (squared 2D distance, the first found wins a tie); with usable
    // only among those the building reaches by street. 0 when there is none
    // or the building, its building property or its island is missing.
    int32 FindNearestKindObject(int32 player, int32 buildingHID, bool usableOnly);

    // --- Selection ----------------------------------------------------------

    // The list of selected HIDs in selection order. The rectangle selection
    // and the marking are the object manager's (its clipper).
    // Every selected object is deselected; the tool bar's left-click order
    // flag clears, and without keepMenu its selection state resets too.
    void ClearSelection(bool keepMenu = false);
    // Adds the object with its feedback and closes the tool bar's open
    // panels; with keepMenu the selection targets update at once, without it
    // the tool bar gets refresh bit 2 (which forgets its last order).
    void Select(CBaseObject* object, bool doubleClick, bool keepMenu);
    // The objects the screen rectangle hits, added to the selection or in
    // its place; true when something was selected.
    bool SelectInRect(const RECT& screenRect, bool add);
    // Removes one object from the selection; the tool bar refreshes.
    void Deselect(CBaseObject* object);
    // Keeps only objects with a walking property; when one went, the tool
    // bar gets refresh bit 4.
    void KeepMovableSelection();
    // Adds the object of the HID once and selects it with its feedback;
    // nothing when no object has it.
    void SelectByHID(int32 hid);
    // The first selected object that still exists, or null.
    CBaseObject* GetFirstSelected();
    const std::vector<int32>& GetSelection() const { return m_Selection; }
    int32 GetSelectionCount() const { return static_cast<int32>(m_Selection.size()); }
    // The local player's next troop (not hidden), warehouse (the first of
    // each island, island order) or ship after the one the same cycle
    // reached last, wrapping to the first. Mode 1 selects it alone, mode 2
    // moves the camera to it, any other mode does both. The ships' cycle
    // (the HUD's next-ship action) closes the tool bar's pop-up panels
    // first; with mode 3 it searches on, with one wrap, for a ship on no
    // trade route and does nothing when it comes back to the one it reached
    // last. An empty list changes nothing. View state of this participant:
    // nothing is saved.
    void CycleTroops(int32 mode);
    void CycleWarehouses(int32 mode);
    void CycleShips(int32 mode);
    int32 GetLastCycledTroop() const { return m_LastCycled[0]; }
    // Recomputes every island's influence after its attacker lists changed.
    // TODO: least form: the islands' influence recomputation is not built
    // (searched RefreshIslandInfluences, RecomputeInfluence: the island's
    // recomputation is only named as its service, with no steps); only the
    // requests are counted.
    void RefreshIslandInfluences() { ++m_InfluenceRefreshes; }
    int32 GetInfluenceRefreshes() const { return m_InfluenceRefreshes; }

    // --- Islands and world geometry -----------------------------------------

    // The game-side island, or null (-1 and unknown ids give null).
    CIsland* GetIsland(int32 islandId) const;
    // The engine island record stays reachable by its two-argument form.
    using CGOPManager::GetIsland;
    // Makes the island of that id (once) and gives it its area.
    CIsland* RegisterIsland(int32 islandId, const RECT& area);
    int32 GetIslandCount() const { return static_cast<int32>(m_Islands.size()); }
    // The islands by id, walked in id order.
    const std::map<int32, CIsland*>& GetIslands() const { return m_Islands; }
    // The target of an asset with a target group; null for others.
    const CTarget* GetTarget(int32 assetGUID) const;
    // One target per asset with a target group, from the asset definitions.
    void BuildTargets();
    // The game-side islands with their warehouses as "m_Islands": a "k" (the
    // id) and a "v" (the island) per island in id order. Reading fills the
    // islands of the world's records, making one that is missing.
    bool SerializeIslands(CInOut& ar);
    // Of the islands with a warehouse of the player the one with the player's
    // highest value (earliest on a tie), else the first with anything of the
    // player; -1 when none.
    int32 GetPlayerMainIsland(int32 player) const;
    int32 GetIslandIDOfObject(int32 player) const { return GetPlayerMainIsland(player); }
    // HID of the player's warehouse on the main island, 0 when none.
    int32 GetIslandObject(int32 player) const;
    // That warehouse, else the player's first object of kind 16 (0 none).
    int32 GetHomeObject(int32 player) const;
    // Ids of the islands on which the player owns something, in id order.
    std::vector<int32> GetIslandsWithPlayer(int32 player) const;
    // Whether the player (0 to 29) owns at least one object on some island;
    // false for any other id.
    bool HasObjectsOnAnyIsland(int32 player) const;
    // The object menus' name for the same question.
    bool HasSettlement(int32 player) const { return HasObjectsOnAnyIsland(player); }
    // Appends the player's first warehouse of every island.
    void CollectPlayerWarehouses(int32 player, std::vector<int32>& hids) const;
    // Appends the HIDs of the player's objects of a kind (island category)
    // over all islands, in island id order.
    void CollectObjects(int32 player, int32 kind, std::vector<int32>& hids) const;
    // Pings an object or a place for a player; the flag is the ping's kind
    // (0 a plain ping).
    // TODO: least form (searched PingObject, "ping marker": the world's pings
    // are only named as services): the world's ping marker is not built; a ping for
    // the local player is a minimap ping at the object's place.
    void PingObject(int32 hid, int32 player, int32 flag);
    void PingPosition(const CFixedVector3& position, int32 player, int32 flag);
    // The pieces of an item in the world: in every warehouse, cargo and item
    // slot of a living object.
    int32 CountItemInWorld(int32 item);
    // The players other than the given one that own objects on the island.
    std::vector<int32> GetPlayersOnIsland(int32 islandId, int32 player) const;
    // True when the HID names a game object that is neither hidden (status
    // 3) nor waiting for its removal (status 4).
    bool IsObjectActive(int32 hid);
    // The default-name counter of the name pool, which then rises by one
    // (0 for pools outside 0..10). Saved state, the same on every
    // participant: only what runs at a game tick may take it.
    int32 TakeDefaultNameCounter(int32 pool);
    // The same for the names the local GUI suggests; such a name reaches the
    // simulation only inside a rename command.
    int32 TakeLocalDefaultNameCounter(int32 pool);
    // World size in tiles (1 tile = 1 world unit).
    int32 GetWorldWidth() const { return GetWidth(); }
    int32 GetWorldHeight() const { return GetHeight(); }
    // A point inside the area drawn with the game's random table (x and z,
    // height 0): up to 64 draws inside the bounds, then the area's centre
    // when it lies inside. False for an empty area, without a game engine or
    // when no point was found.
    bool GetRandomPointInArea(CAreaShape& area, CFixedVector3& point);
    bool RandomPointInArea(CAreaShape& area, CFixedVector3& point) { return GetRandomPointInArea(area, point); }
    const CFixedVector3& GetMouseWorldPosition() const { return m_MouseWorldPosition; }
    void SetMouseWorldPosition(const CFixedVector3& position) { m_MouseWorldPosition = position; }
    // The order definitions (OrderDefinitions.cpp); the running game
    // registers none yet.
    COrderDefinitions& GetOrderDefinitions() { return m_OrderDefinitions; }
    bool GetOrderDefinition(int32 orderType, const COrderDefinition*& definition) const;
    // The order that fits the hovered object or the mouse position for the selection.
    bool ResolveHoverAction(int32 hoveredHID, SOrderHit& hit);
    // The queued game-side action's order: the same search.
    bool ResolveContextAction(int32 hoveredHID, SOrderHit& hit) { return ResolveHoverAction(hoveredHID, hit); }
    // Every condition id outside 1 to 6 holds.
    bool TestPositionCondition(const CFixedVector3& position, int32 condition) const;
    int32 GetPathLayerValue(int32 player) const
    {
        return player >= 0 && player < kPlayerCount ? m_PathLayerValues[player] : 0;
    }
    void SetPathLayerValue(int32 player, int32 value)
    {
        if (player >= 0 && player < kPlayerCount)
            m_PathLayerValues[player] = value;
    }

    // --- Per-player counts -----------------------------------------------------

    // The number of the player's objects of a GUID; 0 outside 0..29.
    int32 GetGuidCount(int32 player, int32 guid) const;
    // Adds delta to that count; with notify, a count that rises from 0 tells
    // the third parties.
    void ChangeGuidCount(int32 player, int32 guid, int32 delta, bool notify);
    // After an island's (or, with island -1, the player's world-wide) GUID
    // effect changed: the player's objects of those GUIDs there read their
    // upgraded values again. The producers read the joined lists whenever
    // asked; only the production time is kept, so their production property
    // is refreshed.
    void ReapplyGUIDEffects(const CObjectEffect& effect, int32 player, const std::vector<int32>& guids, int32 islandId,
                            int32 value, bool added);
    // After a player's global effect changed: the player's objects take
    // their upgraded values again.
    // TODO: searched RefreshPlayerObjectsForEffect, "refreshes the player's objects" and the
    // producers' upgrade lists: the producers read only the GUID lists, no rule has an object read
    // the global list, so nothing is re-applied.
    void RefreshPlayerObjectsForEffect(int32 /*player*/, const CObjectEffect& /*effect*/, bool /*added*/) {}
    // The player's global upgrades, or those of one object type; null when
    // the player (or the type's list) does not exist.
    CUpgradeList* GetPlayerUpgrades(int32 player) const;
    CUpgradeList* GetPlayerGUIDUpgrades(int32 player, int32 guid) const;
    // Islands with a warehouse of the player.
    int32 CountWarehouseIslands(int32 player) const;
    // The local player has stored the product 0..67 (view state, not saved).
    void SetProductStored(int32 product)
    {
        if (product >= 0 && product < kProductFlagCount)
            m_ProductStored[product] = 1;
    }
    bool IsProductStored(int32 product) const
    {
        return product >= 0 && product < kProductFlagCount && m_ProductStored[product] != 0;
    }
    // Islands whose exploration status for the player is exactly 1.
    // TODO: (searched CountDiscoveredIslands, "discovered islands", "counted
    // island": nothing names the flag) the island record's flag that marks the islands to be counted is
    // not known; every game-side island but the sea counts.
    int32 CountDiscoveredIslands(int32 player);
    // Residents of player 0..7 over all islands; 0 for others.
    int32 GetResidentCount(int32 player) const;
    // Residents of one level (0..10, negative: all) of player 0..7 over all
    // islands; 0 for others.
    int32 GetResidentCountOfLevel(int32 player, int32 level) const;
    // The highest level 1..10 in which player 0..7 has residents, 0 when none.
    int32 GetHighestResidentLevel(int32 player) const;
    // The average highest level of the active players 0..7 (of nation 0 only
    // with the flag), 0 when none.
    int32 GetAverageResidentLevel(bool humansOnly) const;
    // The world totals of residents (step 4 of an island's resident change)
    // and their maxima, which only rise; players 0..29.
    void AddResidentTotal(int32 player, int32 delta);
    int32 GetResidentTotal(int32 player) const;
    int32 GetMaxResidentTotal(int32 player) const;
    // The highest resident level a player has reached (recorded by the goals).
    void RecordResidentLevelReached(int32 player, int32 level);
    int32 GetHighestResidentLevelReached(int32 player) const;
    // The highest resident level (0..10) ever reached: by the goals'
    // records and by residents moving in. The orient levels (4 Nomad,
    // 5 Ambassador) are kept apart from the others. Player -1 asks for
    // anyone's, ids above 29 read 0.
    void NoteResidentLevelEver(int32 player, int32 level);
    int32 GetMaximumResidentsLevelEver(int32 player) const;
    int32 GetMaximumOrientLevelEver(int32 player) const;
    // The savegame's part of those levels (within the objects' section).
    void SerializeLevelsEver(CInOut& ar);
    void SerializeDefaultNameCounters(CInOut& ar);
    // The player has reached the resident level that the product's
    // "ProductLevel" entry requires; false for a product without an entry.
    bool HasReachedRequiredLevel(int32 player, int32 product) const;
    // Income minus upkeep per minute over all islands; income and upkeep alone.
    int32 GetPlayerBalance(int32 player) const;
    int32 GetPlayerIncome(int32 player) const;
    int32 GetPlayerUpkeep(int32 player) const;
    // The balance view's sums over all islands, 0 for a player outside 0..7:
    // the maintenance of the kind (above 2 all three), the income (not
    // clamped per island) and the beggars' value of the kind.
    int32 SumIslandCosts(int32 player, int32 kind) const;
    int32 SumIslandIncome(int32 player) const;
    int32 SumIslandBeggarValue(int32 player, int32 kind) const;
    // The developer console's cheat flag: the balance view shows its beggar
    // rows whatever the player's level. A view switch of this machine only,
    // so it is neither saved nor compared between participants.
    bool m_ConsoleCheat = false;
    // Once per game minute every active player of slots 0..7, human or
    // computer, is credited its balance of each island (CIsland::PayBalance).
    void PayBalances();
    static constexpr int32 kBalancePeriod = 60000;
    // The player's ambassadors on all islands divided by
    // "AmbassadorPerUpgraderight" (changed by the player's upgrades); 0 for
    // a divisor of 0.
    int32 GetAmbassadorUpgradeRightBonus(int32 player) const;
    // Local-player view state: the two upgrade-right messages were shown.
    bool m_AmbassadorBonusUpgradeRightsMessageSent = false;
    bool m_BeggarBonusUpgradeRightsMessageSent = false;
    // The developer switch that counts every intermediate goal as reached.
    void SetAllIntermediateLevelsReached(bool on) { m_AllIntermediateLevelsReached = on; }
    bool AreAllIntermediateLevelsReached() const { return m_AllIntermediateLevelsReached; }
    // A city name of 1..127 characters without control characters.
    static bool AcceptsCityName(const CZQStringW& name);
    // Hands the city status of a player on an island to the third party data
    // of every active player; nothing when no player has the sender id.
    void SendCityStatusNotification(int32 sender, int32 player, int32 status, int32 islandId);
    // Queues a game message for the local player (text id, values).
    void QueueGameMessage(const CGameMessage& message);

    // --- Military areas -------------------------------------------------------
    // The area id of a tile (an index + 1 into its island's topology lookup), 0 for none.
    int32 GetMilitaryAreaID(const POINT& tile) const;
    void SetMilitaryAreaID(const POINT& tile, int32 area);
    // Tiles that military objects block outside any area.
    void AddBlockedMilitaryPoint(const POINT& tile) { m_BlockedMilitaryPoints.insert({tile.x, tile.y}); }
    void RemoveBlockedMilitaryPoint(const POINT& tile) { m_BlockedMilitaryPoints.erase({tile.x, tile.y}); }
    bool IsBlockedMilitaryPoint(const POINT& tile) const { return m_BlockedMilitaryPoints.count({tile.x, tile.y}) != 0; }
    // The besiegers of a trade building (made when missing).
    std::vector<int32>& GetSiegeList(int32 hid) { return m_SiegeLists[hid]; }
    bool IsSieged(int32 hid) const;
    // Recomputes the areas of the marked islands, then their sieges.
    void ProcessMilitarilyChangedIslands();
    // The wall network re-shapes its dirty tiles and rebuilds its decorations.
    void UpdateWalls();
    const std::set<int32>& GetMilitarilyChangedIslands() const { return m_MilitarilyChangedIslands; }

    // --- Bandit camps -----------------------------------------------------------
    struct SBanditCamp {
        int32 m_Player = -1;
        int32 m_IslandID = -1;
        int32 m_CampHID = -1;
        int32 m_CampIslandID = -1;
    };
    void AddBanditCamp(const SBanditCamp& camp) { m_BanditCamps.push_back(camp); }
    const std::vector<SBanditCamp>& GetBanditCamps() const { return m_BanditCamps; }
    // Removes the player's camp records of the island and starts the
    // "BeggarSpawner" for each camp still standing there (once with no camp
    // when none matched).
    void DismissBanditCamps(int32 player, int32 islandId);
    // Removes an object by HID through the game engine: a game object is
    // removed with its destroy effects; false when there is none or when it
    // may not be demolished now.
    bool RemoveObjectThroughEngine(int32 hid);
    // The claims that residents provide, by the project's own rule (no
    // definition of the game gives one): each level l whose precondition
    // p_l is above 0 gives floor(residents_l / p_l) whole claims; the sum is
    // capped at max when max is above 0. 20.12 (whole claims x 4096).
    static int64 ClaimTotalFromResidents(const int32* residentsPerLevel, const int32* preconditions,
                                         int32 levelCount, int32 max);
    // The player's military claim (20.12) from the balancing "Military"
    // block's "MilitaryClaimResidentPrecondition" and "MilitaryClaimMax";
    // -1 (unknown) without a balancing.
    int64 GetMilitaryClaimTotal(int32 player) const;
    // The claim the objects of player 0..7 use: the sum of the counted
    // demands (derived state, rebuilt by the loaded objects); 0 for others.
    int64 GetMilitaryClaimUsed(int32 player) const;
    // A demand counted in (or out, negative); players outside 0..7 are ignored.
    void AddMilitaryClaimUsed(int32 player, int64 amount);
    // Stores a trade log of the player at the target when the target is a
    // foreign object with a city storage.
    void AddTradeLog(const CTradeLogEntry& entry, int32 targetHID, int32 player);
    // A finished trade of the player at another player's warehouse object:
    // the entry joins the warehouse's trade log; nothing at an own warehouse.
    // The owner's toll features pay their money and goods to the owner once
    // the entry's traded tons reach "MinTradeAmountForTollGeneration".
    void CommitTradeLog(const CTradeLogEntry& entry, CHandle* warehouse, int32 player);
    // The player's ship claim (20.12) by the same rule from
    // "ShipClaimResidentPrecondition" and "ShipClaimMax"; -1 without a
    // balancing.
    int64 GetShipClaimTotal(int32 player) const;
    // The claim that the ships and shipyard orders of player 0..7 hold; 0 for
    // others. Saved state ("m_ShipClaimUsed" in the savegame's object
    // section): a ship re-made from a savegame books nothing.
    int64 GetShipClaimUsed(int32 player) const;
    // Reserved (positive) or released (negative); players outside 0..7 are ignored.
    void AddShipClaimUsed(int32 player, int64 amount);
    // The objects with cargo that lie on the water (ships, floating goods), in
    // the order they came; an object enters once and leaves with its HID.
    void AddWaterTransport(int32 hid);
    void RemoveWaterTransport(int32 hid);
    const std::vector<int32>& GetWaterTransports() const { return m_WaterTransports; }
    // The world's switch that turns the claim checks off.
    // TODO: (searched "claim checks", "ClaimCheck", "claim rule" and the trigger actions' and the
    // game set-up's tables: only the switch is named, never what sets it) no trigger action or
    // setting turns the checks off, so they stay on.
    bool AreClaimChecksOff() const { return m_ClaimChecksOff; }
    void SetClaimChecksOff(bool off) { m_ClaimChecksOff = off; }

    // A game message of the world manager: the player action of that type
    // from one player to another, delivered to the third parties; the
    // message id, -1 when there is no third party layer or no message.
    int32 SendGameMessage(int32 type, int32 from, int32 to, int32 hid = 0, int32 islandID = -1, int32 amount = 0,
                          const std::vector<int32>& yes = {}, const std::vector<int32>& no = {});
    // --- Diplomacy between two players (0..29; nothing without both) ----------------
    // The world command that steps a treaty down: (from, to, treaty, 0).
    static constexpr int32 kCmdStepTreatyDown = 0x70000006;
    // The world commands of offers and answers; the acting player first
    // unless noted.
    // (from, to, treaty, amount): OfferTreaty.
    static constexpr int32 kCmdOfferTreaty = 0x70000004;
    // (offerer, receiver, treaty, amount[, accept]): the receiver's answer,
    // acceptance when the fifth argument is missing; the receiver acts.
    static constexpr int32 kCmdAnswerTreaty = 0x70000005;
    // (from, to, amount, 1 demand or 0 offer[, -1]): a demand orders tribute;
    // an offer pays a standing order of to, else gives the gold.
    static constexpr int32 kCmdTribute = 0x70000008;
    // (partner, other player, ship HID): the ship sale between a party with
    // ship trade and another player; the partner acts.
    static constexpr int32 kCmdShipSale = 0x7000002B;
    // (player, party, resident level): the paid shuffle of the party's items.
    static constexpr int32 kCmdShuffleItems = 0x7000002F;
    // (player, other party): the accepted active trade; the local player's
    // trade panel executes it.
    static constexpr int32 kCmdExecuteTrade = 0x7000002A;
    // (action, from, to[, ship HID or island id]): a player action sent through the third
    // parties at the tick, the same on every machine.
    static constexpr int32 kCmdPlayerAction = 0x7000001C;
    // The player actions the menus send through kCmdPlayerAction.
    static constexpr int32 kActionTradeRequest = 61;
    // Its fourth argument is the island id.
    static constexpr int32 kActionTradeFinished = 60;
    static constexpr int32 kActionShipSale = 136;
    static constexpr int32 kActionShipSaleDeclined = 138;
    // The player action of the command; a trade request's message id goes to
    // the game engine's GUI-only field when the local player takes part.
    void SendPlayerActionCommand(int32 action, int32 from, int32 to, int32 extra);
    // The ship command: the owner of the ship sells it, through the ship
    // trade of whichever of the two has one.
    void TradeShip(int32 first, int32 second, int32 shipHID);
    // The player's paid shuffle of the items the party offers at the level.
    void ShuffleThirdPartyItems(int32 player, int32 party, int32 level);
    // Treaty 1 (War) is declared at once; any other treaty is recorded at the
    // receiver as an offer, an amount above 0 offered as payment, below 0
    // asked for. A receiver with a diplomacy part answers in the same call.
    void OfferTreaty(int32 from, int32 to, int32 treaty, int32 amount);
    // Only a standing offer of that treaty is answered. Accepting pays the
    // amount (the offerer pays a positive one, the receiver a negative one)
    // and sets the treaty on both sides; a payment that cannot be made, or a
    // refusal, declines. False when the treaty was not set.
    bool AnswerTreatyOffer(int32 offerer, int32 receiver, int32 treaty, int32 amount, bool accept);
    // One step down from status treaty: 2 or 3 to War, 4 or 5 to PeaceTreaty,
    // 6 or 7 to TradeTreaty; other values, or a pair already at the lower
    // status, change nothing. With an amount above 0 the other player is asked
    // to pay it or lose the treaty. False when nothing was lowered or asked.
    bool DissolveTreaty(int32 from, int32 to, int32 treaty, int32 amount, bool notify);
    // Moves whole gold; refused (false) for an amount below 1 or above the
    // giver's gold. The diplomacy messages (silent, and notify above) await
    // the texts of the message layer.
    bool GiveMoney(int32 from, int32 to, int32 amount, bool silent);
    // Records the order at the receiver; a receiver with a diplomacy part
    // answers in the same call and, paying, pays. Refused for an amount below 1.
    bool OrderTribute(int32 from, int32 to, int32 amount, int32 flag);
    // The answer of to to the standing order of from: paying pays it (true);
    // refusing, or gold short of it, takes away the treaty of a pay-or-lose
    // demand. The order is cleared either way.
    bool AnswerTributeOrder(int32 from, int32 to, bool pay);
    // Stored at the ally (its record of from names the enemy), player action 11.
    void DemandAssistance(int32 from, int32 ally, int32 enemy);
    // The supporter's profile has a military-support group, from's honour
    // reaches its "HonourCost" and from's used ship claim lies below its total.
    bool CanOrderMilitarySupport(int32 from, int32 supporter) const;
    // Pays the honour and draws once against "SuccessPercentage"; true on
    // success. Refused (no cost, no draw) when it cannot be ordered.
    bool OrderMilitarySupport(int32 from, int32 supporter);
    // (action, from, to): a diplomatic action of the menu; from acts.
    static constexpr int32 kCmdDiplomaticAction = 0x70000029;
    // Action 2 ingratiates, 3 intimidates (each once its cooldown towards
    // from has run out), 5 asks the party for help; others are ignored.
    void ExecuteDiplomaticAction(int32 action, int32 from, int32 to);
    // The gold of a tribute from one player at level 0 (high) to 2 (low); 0
    // for a missing player or a level outside 0..2.
    int32 GetTributeAmount(int32 from, int32 level, bool demand, int32 to) const;
    // The honour a demand towards a faction costs; 0 towards another party.
    int32 GetFactionDemandAmount(int32 faction, int32 player, int32 level) const;
    // The player holds the honour of the demand; false without the player.
    bool CanDemandTribute(int32 player, int32 other, int32 level) const;
    bool CanRequestSupportFleet(int32 from, int32 supporter) const { return CanOrderMilitarySupport(from, supporter); }
    // A demand of the amount towards a faction first costs its honour price
    // (the level whose amount it is); false when the amount is no level's or
    // the honour falls short. True towards another party.
    bool PayFactionDemand(int32 from, int32 to, int32 amount);
    // Whole-number arithmetic of the diplomacy in 64 bits, clamped to 32.
    static int32 ClampToInt32(int64 value);

    // --- Purchases for honour (achievements) ----------------------------------------
    // The player (0..29) may buy the GUID: it owns none of it, the asset has
    // build costs, its honour and money reach them (after its cost upgrades)
    // and it owns the asset's "NeedsGUID" when one is named.
    bool CanBuyWithHonour(int32 player, int32 guid) const;
    // Unlocked unless a third party's "FeatureLevel" table lists the GUID in a
    // row that the player has not opened: row 0 is open, a later row once the
    // player owns at least its "NeededLevelPoints" of the row before (an entry
    // counts when the player owns it or an upgrade of it).
    bool IsUnlockedForPlayer(int32 guid, int32 player) const;
    // A row of such a table: row 0 is open, a row past the table is not, a
    // later row once the player owns its "NeededLevelPoints" of the row before.
    bool IsFeatureLevelUnlocked(int32 level, int32 player, const std::vector<ProfileFeatureLevel>& table) const;
    // Pays the honour and money costs and counts the purchase in the player's
    // GUID count; false, changing nothing, when it cannot be bought.
    bool BuyWithHonour(int32 player, int32 guid);
    // The achievement test of the menus: true for GUID 0, else CanBuyWithHonour
    // of a GUID that no third party's locked row holds.
    bool CanBuyAchievement(int32 player, int32 guid) const;
    // The beggars' answer when a player keeps them: (message kind, player,
    // profile GUID); the player's own machine hears the profile say so.
    static constexpr int32 kCmdBeggarsKept = 0x70000025;
    // The world command of an achievement purchase: (player, GUID).
    static constexpr int32 kCmdBuyAchievement = 0x70000009;
    // Pays and grants the achievement (player action 9, statistics 0x79 and
    // 0x7a); false, changing nothing, when CanBuyAchievement fails or for GUID 0.
    bool BuyAchievement(int32 player, int32 guid);
    // Appends the achievement GUIDs of the player's AI profile's "FeatureLevel"
    // table, row by row.
    void CollectHonourOffers(int32 player, std::vector<int32>& guids) const;
    // The "UpgradeGUID" of the asset's upgradable group; 0 when it names none.
    static int32 GetAssetUpgradeGUID(int32 guid);

    // Whether the player may build the asset on the island: the asset exists
    // and, when it has build costs, the player owns an object of its
    // "NeedsGUID" and has reached its "NeedsIntermediatelevel" (every level
    // counts as reached while the world says so).
    // TODO: searched CanPlayerBuild and "building rules": only named with "building rules, required
    // counts, unlocks"; the island's own rules for an asset and a developer switch that lifts them
    // are given nowhere, so nothing else is refused.
    bool CanPlayerBuild(int32 guid, int32 player, int32 islandId) const;
    // The island zone of a tile (1-based; 0 or less: none): the military
    // area the island's area blockers (walls) enclose it in.
    int32 GetZoneAtTile(int32 x, int32 y) const { return GetMilitaryAreaID(POINT {x, y}); }
    // The objects on the island that a unit of the GUID standing at the
    // position could attack for the player, in HID order: living objects of
    // players without a treaty with it; a range unit's within its range, any
    // other unit's reachable from the position. False for a GUID without
    // military data or a missing island or player.
    bool CollectAttackableTargets(int32 guid, const CFixedVector3& position, std::vector<int32>& targets,
                                  int32 player, int32 islandId);
    // Explores the tiles within the radius (tiles) around a position for a
    // player and reports the islands seen first; display redraws the fog.
    void ExploreArea(int32 player, const CFixedVector3& position, int32 radius, bool display);
    // At a new level's start: the islands whose land a player saw while the
    // world was made are reported as explored.
    void ReportIslandsSeenWhileMade();
    // A player who first sees an island meets the players with a trading
    // post on it.
    void MeetIslandSettlers(int32 player, int32 islandId);
    static constexpr int32 kResidentPlayerCount = 8;

    // --- Trade routes and group orders ----------------------------------------------
    // The world commands 0x70000021..0x70000028 (id, count, args; a0 is the
    // acting player, which the router checked against the sender) and the
    // group attack 0x7000002E (target HID, subject count n, n subject HIDs)
    // and the group move 0x70000020.
    // They act here at the tick on every participant; the strategy map is
    // only told. Other ids and short records change nothing.
    void HandleMessage(const int32* record, int32 senderSlot);
    // The group attack: the subjects' warships attack the target as one
    // group behind the first of them. A checked sender orders only its own
    // objects (senderSlot is the sender's player, or -2 unchecked).
    void OrderGroupAttack(int32 targetHID, const std::vector<int32>& subjects, int32 senderSlot);
    // The group move 0x70000020 (x, z, subject count n, n subject HIDs): the
    // sender's objects with a walking property move to the goal as a group.
    void OrderGroupMove(int64 x, int64 z, const std::vector<int32>& subjects, int32 senderSlot);
    // Refused (-1) once the player has "MaxPlayerTraderouteCount" routes.
    int32 CreateTradeRoute(int32 player);
    // A waypoint id the route lacks inserts a new one after afterId (clearing
    // the free positions around it with the flag); the waypoint takes the
    // position, then the target, and is a free position for target -1.
    // Route -1 creates a route first.
    void AddOrMoveWaypoint(int32 player, int32 routeId, int32 waypointId, int32 afterId, int32 targetHID,
                           const CFixedVector3& position, bool clearFreePositions);
    // The ships that still live leave the route first.
    void DeleteTradeRoute(int32 player, int32 routeId);
    // A stop's free positions go first.
    void DeleteWaypoint(int32 waypointId, int32 player, int32 routeId);
    void RenameTradeRoute(const CZQStringW& name, int32 player, int32 routeId);
    // Slot 0..5 takes {ware, direction, |amount|}; a negative slot takes the
    // first free one; ware -1 removes the slot.
    void SetWaypointWareSlot(int32 slot, int32 ware, int32 player, int32 routeId, int32 waypointId, int32 amount,
                             int32 direction);

    // --- Owned managers (null when absent) ----------------------------------

    CGameEngine* GetGameEngine() const { return m_GameEngine; }
    CQuestManager* GetQuestManager() const { return m_QuestManager; }
    CThirdPartyManager* GetThirdPartyManager() const { return m_ThirdPartyManager; }
    // Takes ownership; the former manager is deleted.
    void SetThirdPartyManager(CThirdPartyManager* manager);
    // The world's third party objects (HIDs), in which the party buildings
    // that protect against the plague are found; their property enters an
    // object on creation and takes it out on removal. Not saved: the objects
    // enter again when they are loaded.
    void AddThirdPartyObject(int32 hid) { m_ThirdPartyObjects.insert(hid); }
    void RemoveThirdPartyObject(int32 hid) { m_ThirdPartyObjects.erase(hid); }
    const std::set<int32>& GetThirdPartyObjects() const { return m_ThirdPartyObjects; }
    CFeedbackGridManager* GetFeedbackGridManager() const { return m_FeedbackGridManager; }
    CGrowingManager* GetGrowingManager() const { return m_GrowingManager; }
    CAIPatternManager* GetAIPatternManager() const { return m_AIPatternManager; }
    // The ids of military objects that carry an army (apart from the render
    // layer's ids); loaded objects claim theirs.
    CUniqueIDManager& GetUniqueIDManager() { return m_UniqueIDManager; }
    // The object menus' list of selectable targets after a cooldown change.
    // TODO: least form (searched UpdateSelectionTargets, "action targets":
    // only named as the rebuild of that list, whose members no rule gives):
    // the world keeps no list of the selected object's
    // action targets (the object menus read the cooldowns themselves), so
    // nothing is rebuilt.
    void UpdateSelectionTargets(bool flag = false) { (void)flag; }
    // Bits 0x18 show the placement display; an order with a highlight GUID
    // clears them (local view state).
    int32 m_PlacementDisplayFlags = 0;
    // The territory of an island after an influence was switched on or off.
    // TODO: least form (searched RefreshIslandInfluence, RecomputeInfluence:
    // named as the camouflage switch's step, never given steps): the
    // island's territory follows the influence
    // property's records; the influence display refresh comes with the
    // render layer's influence view.
    void RefreshIslandInfluence(int32 /*islandId*/) {}
    // The trigger engine's special-forces mode and the strike a special
    // force's sabotage raises in it.
    bool IsSpecialForcesMode() const { return m_SpecialForcesMode; }
    void SetSpecialForcesMode(bool on) { m_SpecialForcesMode = on; }
    bool HasSpecialForcesStrike() const { return m_SpecialForcesStrike; }
    void SetSpecialForcesStrike(bool on) { m_SpecialForcesStrike = on; }
    // The military watch of the mission script: armed, the military objects
    // set its flag.
    // TODO: (searched TriggerMilitaryWatch, "military watch", "watch flag":
    // only the world's side and the condition that reads it are given)
    // no military object calls TriggerMilitaryWatch yet: on which of
    // their events they set the flag is not laid down.
    void ArmMilitaryWatch(bool armed)
    {
        m_MilitaryWatchArmed = armed;
        m_MilitaryWatchTriggered = false;
    }
    bool IsMilitaryWatchArmed() const { return m_MilitaryWatchArmed; }
    void TriggerMilitaryWatch() { m_MilitaryWatchTriggered = m_MilitaryWatchArmed || m_MilitaryWatchTriggered; }
    bool IsMilitaryWatchTriggered() const { return m_MilitaryWatchTriggered; }

    // World entries, the world setting value (-1 until set) and the islands' bounding values.
    std::map<int32, std::pair<int32, int32>>& GetWorldEntries() { return m_WorldEntries; }
    int32 GetWorldSetting() const { return m_WorldSetting; }
    void SetWorldSetting(int32 value) { m_WorldSetting = value; }
    // Crates at the object's harbour (an ambient script's call).
    // TODO: the harbour crates are not specified yet (searched
    // SpawnHarbourCrates, "harbour crates", "crates"); nothing is spawned.
    void SpawnHarbourCrates(int32 hid);

protected:
    // The steps of the tick after the world's own bookkeeping, in this
    // order: the active players, the islands, the balances, the growing
    // manager, the game actions.
    virtual void UpdateActivePlayers();
    virtual void TickIslands();
    virtual void UpdateGrowingManager();
    virtual void UpdateGameActions();
    // The receivers of the event sub-types 0 and 1.
    virtual void EndGameAction(int32 actionId);
    virtual void ResetTalentCooldown(int32 player, int32 talentLevelGUID);

private:
    // The rule of ClaimTotalFromResidents over the player's residents on
    // every island, ship claims or military claims.
    int64 PlayerClaimTotal(int32 player, bool ships) const;
    // Watches the data files and asks for a reload when one changes.
    class CDataFileWatch : public CFileChangeNotify {
    public:
        explicit CDataFileWatch(CWorldManager* owner) : m_Owner(owner) {}
        void OnFileChanged(const CZQString& fileName, int32 userValue) override;

    private:
        CWorldManager* m_Owner;
    };

    CPlayer* FindPlayer(int32 player) const;
    // a's treaty status towards b, or -1 without both players.
    int32 GetTreatyStatus(int32 playerA, int32 playerB) const;
    // Both players' sides; going down to War declares war.
    void SetTreatyBothSides(int32 a, int32 b, int32 status);
    void CarryOutNextGametickMessages();
    void DeleteIslands();

    static CWorldManager* s_WorldManager;

    CGameEngine* m_GameEngine;
    CDispatcher* m_Dispatcher;
    CQuestManager* m_QuestManager = nullptr;
    CThirdPartyManager* m_ThirdPartyManager = nullptr;
    CFeedbackGridManager* m_FeedbackGridManager = nullptr;
    CGrowingManager* m_GrowingManager = nullptr;
    CAIPatternManager* m_AIPatternManager = nullptr;
    CUniqueIDManager m_UniqueIDManager{false};
    bool m_SpecialForcesMode = false;
    bool m_SpecialForcesStrike = false;
    bool m_MilitaryWatchArmed = false;
    bool m_MilitaryWatchTriggered = false;
    std::map<int32, CIsland*> m_Islands;
    // The prepared target group of every asset that has one, by asset GUID.
    std::map<int32, std::unique_ptr<CTarget>> m_Targets;
    std::vector<int32> m_Selection;
    // The HID each cycle reached last (troop, warehouse, ship); 0: none.
    int32 m_LastCycled[3] = {0, 0, 0};
    // Takes the candidate after the last one of that cycle, remembers it and
    // selects it or moves the camera to it; false when there is none.
    bool CycleTo(int32 cycle, const std::vector<int32>& candidates, int32 mode);
    // View state: the least form's request count.
    int32 m_InfluenceRefreshes = 0;
    std::set<int32> m_MilitarilyChangedIslands;
    std::set<int32> m_ThirdPartyObjects;
    // Local to the tick: islands whose walls changed since the last wall update.
    std::set<int32> m_WallsChangedIslands;
    // The list GetPlayerObjectsOnIsland answers, refilled on each call.
    std::vector<int32> m_PlayerObjectsOnIsland;
    // Derived state, rebuilt from the objects: the military area per tile.
    std::vector<int32> m_MilitaryAreaGrid;
    std::set<std::pair<int32, int32>> m_BlockedMilitaryPoints;
    std::map<int32, std::vector<int32>> m_SiegeLists;
    std::vector<SBanditCamp> m_BanditCamps;
    bool m_AllIntermediateLevelsReached = false;
    int32 m_ResidentTotals[kPlayerCount] = {};
    int32 m_MaxResidentTotals[kPlayerCount] = {};
    int32 m_HighestResidentLevelReached[kPlayerCount] = {};
    int32 m_maximumPlayerResidentsLevelEver[kPlayerCount] = {};
    int32 m_maximumPlayerOrientLevelEver[kPlayerCount] = {};
    std::map<int32, std::pair<int32, int32>> m_WorldEntries;
    int32 m_WorldSetting = -1;
    std::map<int32, RECT> m_IslandBounds;
    int32 m_TickCount = 0;
    bool m_DataReloadRequested = false;
    bool m_PlayersReinitialised = false;
    bool m_FeedbackDebug = false;
    bool m_RevealWorld = false;
    CDataFileWatch m_DataFileWatch;
    CFixedVector3 m_MouseWorldPosition;
    COrderDefinitions m_OrderDefinitions;
    int32 m_PathLayerValues[kPlayerCount] = {};
    std::map<int32, int32> m_GuidCounts[kPlayerCount];
    static constexpr int32 kProductFlagCount = 68;
    BYTE m_ProductStored[kProductFlagCount] = {};
    // Saved state.
    int32 m_DefaultNameCounters[kNamePoolCount] = {};
    // Local state: never saved, never compared between participants.
    int32 m_LocalDefaultNameCounters[kNamePoolCount] = {};
    static constexpr int32 kClaimPlayerCount = 8;
    int64 m_MilitaryClaimUsed[kClaimPlayerCount] = {};
    int64 m_ShipClaimUsed[kClaimPlayerCount] = {};
    std::vector<int32> m_WaterTransports;
    bool m_ClaimChecksOff = false;
};
