#pragma once
// The fifteen components of a computer player. Each reaches the player id,
// its siblings and the automatic-build flag only through its owner link.

#include "Game/KIEngine/AIPlayerInterface/AIBuildingList.h"
#include "Game/KIEngine/AIPlayerInterface/AIShipGroupManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIShipTask.h"
#include "Game/KIEngine/AIPlayerInterface/AITransportManager.h"
#include "engine/base/Access.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CAIComputer;
class CHandle;
class CKIModule;
class CProfileDataBuild;
class CProfileDataShipFight;

// A script variable handed to a native by reference: the executor's checked
// handle. A bad reference reads nothing and writes nothing.
struct CAIScriptReference {
    CKIModule* m_Module = nullptr;
    int32 m_Reference = 0;
    bool Read(int32& value) const;
    bool Write(int32 value) const;
};

// Common to every component: the owner link and the savegame step.
class CAIComponent : public CAccess {
public:
    void SetOwner(CAIComputer* owner) { m_Owner = owner; }
    CAIComputer* GetOwner() const { return m_Owner; }

protected:
    CAIComputer* m_Owner = nullptr;
};

// The IslandPopulationManager: it asks the resource manager for residences
// and nomad houses and sets the tax and the residence upgrades of a city.
// Scripts drive it; it keeps only the times of its last requests.
class CAIIslandPopulationManager : public CAIComponent {
public:
    // The four elements in their order.
    bool Serialize(CInOut& archive) override;
    // PlanResidentsOnIsland for the main island, when the player has a
    // village centre (category 11) on it.
    void PlanResidents(int32 guid);
    // Eight residence requests (kind 1) unless a level lacks a good or the
    // island has the profile's residences already.
    void PlanResidentsOnIsland(int32 islandId, int32 guid);
    // Eight nomad-house requests (kind 14) while the orient main island has
    // fewer houses of levels 4 and 5 than "NomadbyLevel" asks.
    void RequestNomadHouses(int32 guid);
    // The tax steps of levels 7 to 9 and the upgrades of levels 4 and 7 to 10.
    void SetTax(int32 islandId);
    // The civilisation cap SetTax works below: "MaxCivilizationLevel", or
    // with "LimitToPlayer" the human players' highest level (one less until
    // "UpgradeDelayTime" has passed since it changed); notes that level.
    int32 UpdateCivilisationCap(const CProfileDataBuild& build);
    // The residence-request priority: income less upkeep b (-400..100) and,
    // over the final goods, the negative net balances n and the gross
    // production g (the products in 64 bits).
    static int32 ComputeResidentPriority(int64 income, int64 upkeep, int64 negativeNet, int64 gross);
    // The tax step of a level from its free places and the island's state.
    struct STaxCensus {
        int64 m_Capacity = 0;
        int64 m_Occupied = 0;
        int32 m_Residences = 0;
        int32 m_HighestLevel = 0;
    };
    static int32 ChooseTaxStep(const STaxCensus& census, int32 level, int32 wanted, int32 charges,
                               bool needsSatisfied, int32 cap, int64 money);

    int32 m_Reserved = 0;
    int32 m_LastResidentGameTick = 0;
    int32 m_LastNomadResidentGameTick = 0;
    int32 m_LTPlayerMaxLevel = 0;
    int32 m_PlayerChangeLevelTime = 0;
};

// The HonourUsage: honour for each new resident level, achievements and
// third-party items bought on timers, and items used on ships and against
// enemies. Timers are game times in ms; 0 means not scheduled yet.
class CAIHonourUsage : public CAIComponent {
public:
    // The four elements in their order, the level by its name.
    bool Serialize(CInOut& archive) override;
    // GrantLevelHonour, CheckBuyAchievement, CheckBuyItem, CheckUseItem.
    void Update();
    void GrantLevelHonour();
    void CheckBuyAchievement();
    void CheckBuyItem();
    void CheckUseItem();
    // "ItemPriorities"[type] x the honour price; 0 when the player's honour
    // does not reach the price or the item is unknown.
    int32 GetItemValue(int32 item) const;
    // The item of highest value a third party offers the player; 0 when none.
    int32 FindBestItemOfPlayer(int32 player) const;
    bool FindBestItemOffer(int32& player, int32& item) const;
    // The achievement to buy next; 0 when none.
    int32 FindAchievementToBuy() const;
    // The socket of the main warehouse holding a force-treaty item stronger
    // than the slot's treaty with the player; -1 when none.
    int32 FindForceTreatyItemSlot(int32 player) const;
    bool HasForceTreatyItem(int32 player) const;
    bool UseForceTreatyItem(int32 player);
    static bool IsItemForShipUpgrade(int32 item);

    int32 m_NextItemBuyTime = 0;
    int32 m_NextCheckAchievementTime = 0;
    int32 m_LastResidentLevel = 0;
    int32 m_NextUseItemTime = 0;

private:
    // The city item's ship task and target; false when it is skipped.
    bool UseCityItem(int32 item);
};

