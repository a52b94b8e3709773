#pragma once
// The building property (type 8): the building's place in its island's
// economy. Its centre is the influence network: the buildings whose
// influence covers this one and the buildings its own influence covers, two
// ordered HID sets kept as mirror images of each other across all buildings
// (ordered, because the save order and "the first influencing building"
// depend on it). It registers the building with its island, counts the
// workers sent out, keeps the scripts' service flags and two reachability
// caches, and spawns units. It has no per-tick update.

#include "Game/GameObjectProperty.h"
#include "engine/base/FixedVector.h"

#include <set>
#include <unordered_map>
#include <vector>

class CHandle;
class CPropertyDataContainer;
class SFeatureList;

class CPropertyBuilding : public CGameObjectProperty {
public:
    // The "BuildingType" values the rules read.
    enum EBuildingType : int32 {
        TYPE_NONE = 0,
        TYPE_KONTOR = 1,
        TYPE_MARKETHOUSE = 2,
        TYPE_RESIDENCE = 3,
        TYPE_FARM = 4,
        TYPE_FACTORY = 5,
        TYPE_FARMFIELD = 6,
        TYPE_PUBLIC_BUILDING = 7,
        TYPE_NORIA = 8,
        TYPE_MARKETPLACE = 11,
        TYPE_SUPPORT = 14,
        TYPE_MONUMENT = 15,
        TYPE_HARBOUR_MASTER = 18,
        TYPE_PIER = 19,
        TYPE_SHIP_REPAIR = 20,
    };
    // Bits of m_FeedbackStateFlags the building's own tests read.
    static constexpr uint32 kFireServiceBit = 0x2;
    static constexpr uint32 kInfectionServiceBit = 0x4;
    static constexpr uint32 kRepairServiceBit = 0x10;
    // The query flags of the link rebuild: owner, rectangle, building data and
    // the expansion to the found objects' groups; without it while loading
    // remaps HIDs.
    static constexpr uint32 kLinkQueryFlags = 0x912;
    static constexpr uint32 kRemapLinkQueryFlags = 0x812;

    // The script functions of the group.
    enum EBuildingFunction : int32 {
        FN_GET_PUBLIC_BUILDING_EFFICIENCY = 6431376,
        FN_SPAWN_MARKET_WALKER = 6497308,
        FN_LIST_INFLUENCING = 6506978,
        FN_FIND_INFECTION_TARGET = 6526152,
        FN_SET_FEEDBACK_FLAG = 6653632,
        FN_GET_SENT_WORKERS = 6693013,
        FN_SPAWN_UNIT_TO_TARGET = 6698456,
        FN_GET_BUILDING_LEVEL = 6710164,
        FN_FIND_FIRE_TARGET = 6710490,
        FN_IS_REPAIR_TARGET = 6805585,
        FN_LIST_AFFECTED = 6887822,
        FN_SPAWN_UNIT_PLACED = 6899318,
        FN_FIND_REPAIR_TARGET = 6922191,
        FN_HAS_FEEDBACK_FLAG = 7004140,
        FN_IS_FIRE_TARGET = 7043812,
        FN_CAN_REACH_BY_PATH = 7045773,
        FN_GET_WORKER_STATE = 7102849,
        FN_SPAWN_UNIT = 7120175,
        FN_RETURN_WORKERS = 7133990,
        FN_IS_INFECTION_TARGET = 7213242,
        FN_GET_AVAILABLE_WORKERS = 7256427,
    };

    int32 GetTypeID() const override { return PROPERTYTYPE_BUILDING; }
    bool NeedsUpdate() const override { return false; }
    void Create(int32 mode) override;
    // Codes 0, 1 and 5 rebuild the links and register with the island.
    void Notify(int32 mode) override;
    // A level (not a savegame) rebuilds the links.
    void OnWorldStart(bool fromSavegame) override;
    void Destroy(int32 reason) override;
    void GetDebugText(std::string& text) const override;
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetSize() const override;
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;

    // 0 without building data.
    int32 GetBuildingType() const;
    // 1 without building data.
    int32 GetBuildingLevel() const;
    int32 GetProduct() const;
    int32 GetRawMaterial1() const;
    int32 GetRawMaterial2() const;
    // The worker count with upgrades, minus the workers away unless total.
    int32 GetAvailableWorkers(bool total) const;
    // The owner's influence radius in tiles; 0 without influence.
    int32 GetInfluenceRadius() const;

    // Rebuilds both sets from the buildings around.
    void UpdateInfluenceLinks(int32 code);
    // Takes this building out of every partner's sets and empties its own.
    void ClearInfluenceLinks();
    // A farm attaches the free fields among its affected buildings while it wants them.
    void LinkFarmfields();
    // The farms among the affected (influencing) buildings recompute their productivity.
    void UpdateFarmsOfAffected() const;
    void UpdateFarmsOfInfluencing() const;
    // The rule of this building for a candidate of the GUID, building type,
    // 2D position and product.
    bool InfluencesObject(int32 guid, int32 type, const CFixedVector2& position, int32 product) const;
    // The rule with this building as candidate of a building of the GUID
    // planned at the position.
    bool WouldBeInfluencedBy(const CFixedVector2& position, int32 guid) const;
    // The object of the first influencing HID; null when none or gone.
    CHandle* GetInfluencingBuildingObject() const;
    const std::set<int32>& GetInfluencingBuildings() const { return m_InfluencingBuildings; }
    const std::set<int32>& GetAffectedBuildings() const { return m_AffectedBuildings; }
    int32 GetSentWorkerCount() const { return m_SentWorkerCount; }
    uint32 GetFeedbackStateFlags() const { return m_FeedbackStateFlags; }
    // Appends the owner's HID and then its piers in set order.
    void CollectPiers(std::vector<int32>& hids) const;
    // Colours the linked buildings the selection shows in "Highlight", or
    // gives them their own colour back.
    void ShowInfluence(bool on);
    // A live building of the GUID among the influencing ones that this
    // building reaches by street (a fire station, a surgery).
    bool IsServedBy(int32 guid);
    // Object command 0x50000014: the script "Transporter" with the nearest
    // usable warehouse as its object.
    void CallTransporter();
    // For a residence: what a public building of the GUID yields; a missing
    // one may lower the residence's demand cap.
    int32 GetPublicBuildingEfficiency(int32 guid, int32 residentGroup);
    int32 CountActiveNorias() const;
    // Each running noria that waters this building gives up one unit.
    void DrawFromNorias();
    // The "BuildEffect" render object of a building the island places.
    void PlayBuildEffect();

    // Whether this building's walkers can walk from it to the object by street; cached.
    bool GetWorkerState(int32 hid);
    // The units inside the building and the objects attached to it; false
    // when the building can not tell.
    // TODO: no rule fills either list (searched: "GetUnitList",
    // "GetAttachedObjectList", "unit list", "attached object list",
    // "UnitsInBuilding", "UnitOfTypeInBuilding"; the trigger conditions and
    // the worker test only read them), so both answer unknown (false) with
    // an empty list.
    bool GetUnitList(std::vector<int32>& hids) const
    {
        hids.clear();
        return false;
    }
    bool GetAttachedObjectList(std::vector<int32>& hids) const
    {
        hids.clear();
        return false;
    }
    // "DangerRadius" of the danger data, else the influence radius in
    // tiles; 0 without danger data.
    int32 GetDangerRadius() const;
    // "DangerValue" added (sign +1) to or taken (-1) from channel
    // "DangerType" of the island's animal-grid cells within a radius of
    // GetDangerRadius() / 8 cells around the owner's cell.
    void AdjustDanger(CIsland* island, int32 sign) const;
    // A public building's share in the public count of the feedback grid's
    // 3 x 3 cells around it (+1 when made, -1 when torn down).
    void AdjustPublicPlaceCount(CIsland* island, int32 delta) const;
    // A building with a warehouse group adds its storage (tons of its
    // warehouse data, raised by its upgrades) to its owner's warehouse on the
    // island, or takes it out again.
    void RegisterStorage(CIsland* island) const;
    void UnregisterStorage(CIsland* island, bool cutStock) const;
    // Whether a path leads from the object to this building for the owner's alliance; cached.
    bool CanReachByPath(int32 hid);
    // A unit of the GUID at the building for the player: -1 when it cannot be
    // made, cannot walk or cannot prepare its walk to the target. Without a
    // target its walk to the building starts at once; with one it stays prepared.
    int32 SpawnUnit(int32 guid, int32 targetHID, int32 player, int32 spawnMode);
    // A walker of the owner's player put where the building meets its nearest
    // reachable marketplace (else on the building's first passable area
    // point); 0 when it cannot be made or cannot walk.
    int32 SpawnMarketWalker(int32 guid);

    // The support services' target tests and searches (nearest affected
    // building; ties keep the earlier HID; -1 for none).
    bool IsRepairTarget(CHandle* target, bool respectFlags);
    bool IsFireTarget(CHandle* target, bool respectFlags);
    bool IsInfectionTarget(CHandle* target, bool respectFlags);
    int32 FindRepairTarget(int32 referenceHID);
    int32 FindFireTarget(int32 referenceHID);
    int32 FindInfectionTarget(int32 referenceHID);

    // A unit of the GUID (a variation of the asset drawn from the game
    // random) made for the building's owner at its position and direction;
    // null when none could be made.
    static CHandle* SpawnUnitOfType(const CHandle& building, int32 guid);

    // The largest influence radius of any farm seen; starts at 25, only grows, not saved.
    static int32 GetMaxFarmRadius() { return s_MaxFarmRadius; }

private:
    static void UpdateFarmsIn(const std::set<int32>& hids);
    struct SReachCache {
        // Hash look-up by HID; never walked, so its order does not matter.
        std::unordered_map<int32, bool> m_Answers;
        int32 m_Time = -1;
    };
    // The cached answer, or the computed one stored under the HID.
    template <typename TCompute>
    bool Cached(SReachCache& cache, int32 changeTime, int32 hid, TCompute compute);
    // The rule of a building of the asset (type, radius, position) for a
    // candidate; the features are the upgrades of the candidate's type.
    static bool Influences(const CPropertyDataContainer* asset, int32 radius, const CFixedVector2& from,
                           int32 guid, int32 type, const CFixedVector2& position, int32 product,
                           const SFeatureList& candidateFeatures);
    // The owner's upgrades of the GUID's type on its island (links join only
    // one player's objects, so a candidate's upgrades are the owner's).
    SFeatureList CandidateFeatures(int32 guid) const;
    CFixedVector2 Position2D() const;
    // The links to one partner in both directions.
    void LinkInfluencing(CHandle* influencing);
    void LinkAffected(CHandle* affected);
    template <typename TTest>
    int32 FindNearestTarget(int32 referenceHID, TTest test);

    // Saved state.
    int32 m_SentWorkerCount = 0;
    std::set<int32> m_InfluencingBuildings;
    std::set<int32> m_AffectedBuildings;
    uint32 m_FeedbackStateFlags = 0;
    // Derived state, rebuilt on demand; never saved.
    SReachCache m_ReachCache;
    SReachCache m_PathCache;
    // The building's point toward its marketplace, (0, 0) none, and the
    // island change time it was found at.
    CFixedVector2 m_MarketTarget;
    int32 m_MarketTargetTime = -1;

    static int32 s_MaxFarmRadius;
};
