#pragma once
// The native half of one computer player: its scripts reach it through the
// native functions of groups 22 and 26; the owning player's update calls it
// once per game second. It owns its fifteen components by value and links
// them back to itself.

#include "Game/KIEngine/AIPlayerInterface/AICityBuilder.h"
#include "Game/KIEngine/AIPlayerInterface/AICityPlaner.h"
#include "Game/KIEngine/AIPlayerInterface/AICoastBuilding.h"
#include "Game/KIEngine/AIPlayerInterface/AIComponents.h"
#include "Game/KIEngine/AIPlayerInterface/AIHarbourBuilder.h"
#include "Game/KIEngine/AIPlayerInterface/AIFarmBuilder.h"
#include "Game/KIEngine/AIPlayerInterface/AIMilitary.h"
#include "Game/KIEngine/AIPlayerInterface/AIPatternBuilder.h"
#include "Game/KIEngine/AIPlayerInterface/AIRessourcenManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIStreetCoordinator.h"
#include "Game/KIEngine/AIPlayerInterface/AIWallBuilder.h"
#include "Game/KIEngine/KIAPI.h"
#include "engine/base/Access.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string>
#include <vector>

class CHandle;
class CIsland;
class CKIAPI;
class CPlayer;
class CProfileDataBuild;
class CProfileDataContainer;
class CProfileDataMilitary;
class CProfileDataTrade;

// One native call as the rows see it: the calling executor.
struct SAINativeCall {
    CKIModule* m_Module = nullptr;
};

class CAIComputer : public CAccess, public CKIAPIImplementation {
public:
    explicit CAIComputer(int32 playerId);
    ~CAIComputer() override;
    CAIComputer(const CAIComputer&) = delete;
    CAIComputer& operator=(const CAIComputer&) = delete;

    // The fifteen steps of the savegame form; always true.
    bool Serialize(CInOut& archive) override;
    // Pops exactly the row's count (p1 first: the script's last argument)
    // and runs it; false, touching nothing, for an id of no row.
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;

    // Links every component to this object and resets their transient state;
    // right after construction and before a savegame is read.
    void LinkComponents();
    // The once-per-game-second step.
    void Update();

    // --- Ground services and the game's notifications ----------------------
    // Rectangles are tile rectangles (x0, z0, x1, z1), right and bottom exclusive.
    void DemolishObject(CHandle* object);
    void DemolishObjectByHID(int32 hid);
    // The farm fields in the rectangle, of any owner.
    void DemolishObjectsInRect(int32 islandId, const RECT& tiles);
    void ClearBuildRect(int32 islandId, const RECT& tiles, bool nearCentre, bool keepMarketPlace);
    void ClearAroundPoint(int32 islandId, int32 x, int32 z, int32 radius);
    bool CanAffordOnIsland(int32 islandId, int32 guid);
    bool CanPayBuilding(int32 islandId, int32 guid);
    // All or nothing; the island's demand flags are set from the goods either way.
    bool PayBuilding(int32 islandId, int32 guid);
    // The object goes (reason: why); nothing for another player's object.
    void OnObjectRemoved(int32 reason, CHandle* object);
    // Another player's trading post, market house or market place came.
    void OnForeignObjectBuilt(CHandle* object);
    // The player took the object over.
    void OnObjectTakenOver(CHandle* object);
    // An object of the player was destroyed by the attacker (0 or a HID).
    // No rule of the computer player reacts to it; the last report is kept.
    virtual void OnObjectDestroyed(int32 hid, int32 attackerHID)
    {
        m_LastDestroyed = hid;
        m_LastDestroyer = attackerHID;
    }
    int32 GetLastDestroyed() const { return m_LastDestroyed; }
    int32 GetLastDestroyer() const { return m_LastDestroyer; }

    // The orders mission scripts can give the player's units. Only the
    // records are asked of the computer player: no rule of it fills the
    // unit-order list or reads either, and neither is saved.
    struct SUnitOrder {
        int32 m_UnitHID = 0;
        int32 m_TargetHID = 0;
    };
    struct SAreaOrder {
        std::vector<int32> m_UnitHIDs;
        CZQString m_AreaName;
        // 20.12.
        int64 m_Value = 0;
    };
    std::vector<SUnitOrder>& GetUnitOrders() { return m_UnitOrders; }
    void StartAreaOrder(std::vector<int32> unitHIDs, const CZQString& areaName, int64 value)
    {
        m_AreaOrder.m_UnitHIDs = std::move(unitHIDs);
        m_AreaOrder.m_AreaName = areaName;
        m_AreaOrder.m_Value = value;
    }
    const SAreaOrder& GetAreaOrder() const { return m_AreaOrder; }

    // The four bankbooks, in the order of their "BankBooks" entries (the
    // budget category names).
    static constexpr int32 kBankbookCount = 4;
    int32 GetBankbook(int32 book) const { return book >= 0 && book < kBankbookCount ? m_Credit[book] : 0; }
    // Debug texts: a ware's balances on the island under the camera (goods
    // 7 to 67, empty when both are 0) and a building-list entry (-1: the
    // current one).
    std::string GetWareDebugLine(int32 goods) { return m_RessourcenManager.GetBalanceDebugText(goods); }
    std::string GetProductionDebugText(int32 index) { return m_RessourcenManager.GetEntryDebugText(index); }

    int32 GetPlayerID() const { return m_PlayerID; }
    void SetOwner(CKIAPI* owner) { m_Owner = owner; }
    CKIAPI* GetOwner() const { return m_Owner; }

    // The player and the groups of its AI profile; null when a step is missing.
    CPlayer* GetPlayer() const;
    CProfileDataContainer* GetProfile() const;
    CProfileDataBuild* GetBuildProfile() const;
    CProfileDataTrade* GetTradeProfile() const;
    CProfileDataMilitary* GetMilitaryProfile() const;
    // The Build group of the profile the player's own profile reference
    // names (players 0 to 29); a type-1 player without one has none here,
    // whatever profile CPlayer::GetProfileData falls back to.
    CProfileDataBuild* GetOwnBuildProfile() const;

    // Profile values with their defaults when the group is missing.
    int32 GetNomadStartLevel() const;
    int32 GetColonizeDelayTime() const;
    int32 GetPassiveTradeCooldown() const;
    int32 GetMinWareIntervall() const;
    bool IsResolute() const;
    int32 GetBuildingSpeed() const;
    int32 GetStartMarkethouseCount() const;
    int32 GetRepairTowerCount() const;

    // Rows that read data or act on an object directly.
    static bool HasObjectPosition8(int32 guid);
    static int32 GetSnapToGUID(int32 guid);
    void DisableAutomaticBuild();
    void StartDestructionOf(int32 hid);
    // The player's ship sails away after the delay (milliseconds).
    void OrderShipAway(int32 hid, int32 delay);
    bool IsObjectFighting(int32 hid) const;
    bool IsIntactUnlessDeadWall(int32 hid) const;
    void StopMilitaryAction(int32 hid);
    bool IsSetupFlagSet() const;
    bool HasTreatyWithOwnerOf(int32 hid) const;
    bool IsIsland(int32 islandId) const;
    bool IsIslandOfType1(int32 islandId) const;
    // Moves the position (x, 0, z) of the two variables into the playable
    // world and writes x and z back; nothing for a bad reference.
    void ClampVariablesToWorld(const CAIScriptReference& x, const CAIScriptReference& z);

    // Automatic build and the profile's support, all script calls: the
    // island's preset configuration, the next residence or military
    // building of the automatic build, start resources, refills, the base
    // GUIDs, the credit accounts and an asset's building-list kind (-1
    // when none fits).
    void TakeOverIsland(int32 islandId, int32 settingsFlag);
    int32 NextAutomaticBuild();
    bool IsAutomaticCountReached(int32 guid);
    void GrantStartResources();
    void RefillWarehouses();
    void UnlockBaseGuids();
    void UpdateCredits();
    static int32 ClassifyAsset(int32 guid);

    // The operations of the native rows that the later issues build.
    void NotifyPlayersOnIsland(int32 islandId);
    // The best island to settle next by its land, neighbours, free AI
    // points, a draw and its priority; -1 when none qualifies.
    int32 ChooseNextIsland(int32 byKind, int32 fertility, int32 orient);
    void ProcessTakeOverPosition();
    int32 RegisterKontorIsland();
    int32 ProduceShip(int32 shipGuid, bool placeAtOnce);
    // The build's result, or the negative coast index.
    int32 BuildKontorAtBestCoast(int32 islandId);
    // The island chosen for the GUID; else the first colonised island,
    // which is then entered; -1 without colonised islands.
    int32 GetIslandOfGuid(int32 guid);
    int32 FindOwnBuildingNear(int32 x, int32 z, int32 radius);
    bool RebuildLostKontors();
    bool RebuildKontorOnIsland(CIsland* island);
    // The first island with the player's objects and residents; null when none.
    CIsland* FindIslandWithOwnObjects();
    int32 GetBestWarshipType();
    bool GetIslandAIPoint(int32 islandId, int32 index, const CAIScriptReference& x, const CAIScriptReference& z);
    int32 GetKontorOnMainIsland();
    int32 CountIslandAIPoints(int32 islandId);
    bool IsOwnBuildingInInfluence(int32 x, int32 z, int32 islandId, int32 guid);
    bool CanProduceShipNow(int32 shipGuid);
    void TryToRebuildVillagecenter(int32 guidForOtherIslands, int32 guidForOrientIslands);
    bool BuildKontorOnIsland(int32 coastPositionIndex, int32 shipHid, int32 islandId, int32 guid, int32 goodsFlag);
    int32 GetFirstKontorOnIsland(int32 islandId);
    int32 FindFirstOrientIsland();
    int32 GetWarShipsNeeded();
    bool HasExploredOrientIsland();
    void LoadShipForIsland(int32 shipHid, int32 buildingGuid);
    int32 GetBestTransportShipType();

    // Members in declaration order.
    int32 m_PlayerID;
    CKIAPI* m_Owner = nullptr;
    CAIRessourcenManager m_RessourcenManager;
    CAICityPlaner m_CityPlaner;
    CAICityBuilder m_CityBuilder;
    CAIFarmBuilder m_FarmBuilder;
    CAIPatternBuilder m_PatternBuilder;
    CAIStreetCoordinator m_StreetCoordinator;
    CAITransportManager m_TransportManager;
    CAICoastBuilding m_CoastBuilding;
    CAIShipGroupManager m_ShipGroupManager;
    CAIShipTaskManager m_ShipTaskManager;
    CAIIslandPopulationManager m_IslandPopulationManager;
    CAIWallBuilder m_WallBuilder;
    CAIHarbourBuilder m_HarbourBuilder;
    CAIMilitary m_Military;
    CAIHonourUsage m_HonourUsage;
    std::vector<int32> m_ColonizedIslandOrder;
    std::map<int32, int32> m_IslandPriority;
    std::map<int32, int32> m_GuidIslandMap;
    bool m_IsAutomaticBuild = true;
    std::vector<int32> m_AutomaticBuildingList;
    int32 m_Credit[4] = {};
    std::vector<int32> m_IgnoreHIDEraseLst;
    std::vector<int32> m_IgnorePublicBuilding;
    std::vector<CFixedVector3> m_TakeOverPosition;
    int32 m_Automatic_BuildingCount[11] = {};
    bool m_Automatic_MilitaryBuild = false;
    int32 m_AutomaticStepCount = 0;

    // Calls of Update since construction; not saved (for the checks).
    int32 m_UpdateCount = 0;

private:
    // The island choice before the farm builder's lock is released.
    int32 ChooseIsland(int32 byKind, int32 fertility, int32 orient);
    // The player's shipyards over all islands, in the world's order.
    std::vector<int32> CollectShipyards() const;

    int32 m_LastDestroyed = 0;
    int32 m_LastDestroyer = 0;
    std::vector<SUnitOrder> m_UnitOrders;
    SAreaOrder m_AreaOrder;
};

// One row of the native table: id, values popped, operation.
struct SAINativeRow {
    int32 m_Id;
    int32 m_PopCount;
    void (*m_Run)(CAIComputer& computer, SAINativeCall& call, const int32* p, int32& result);
};
// The 241 rows of groups 22 and 26, by id.
const std::vector<SAINativeRow>& GetAINativeTable();
// The row of an id; null when none.
const SAINativeRow* FindAINativeRow(int32 functionId);
