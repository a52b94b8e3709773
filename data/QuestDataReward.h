#pragma once
// What a player gets for a quest: reward variations of choices (Reward),
// weighted pools of goods, items and ships per population level
// (RewardPool) and a ship with a load (ShipReward), with the weighted draws
// over them. The draws take the game's synchronised random numbers from
// their caller, so every participant draws the same reward.

#include "data/QuestDataContainer.h"

#include <functional>
#include <vector>

class CQuestDataBalancing;

// Hands out the next number of the game's synchronised random table (a
// 15-bit value) at each call.
using QuestRandomSource = std::function<int32()>;

class CQuestDataReward : public CQuestData {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_REWARD;
    explicit CQuestDataReward(CQuestDataContainer* container) : CQuestData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const std::vector<SQuestRewardVariation>& GetRewardVariations() const { return m_RewardVariations; }
    bool GetShowQuestReward() const { return m_ShowQuestReward; }
    // GUID of the reward definition used in place of this one; 0 = none.
    int32 GetRewardLink() const { return m_RewardLink; }
    int32 GetRewardDelay() const { return m_RewardDelay; }

    // The variation that one random number picks, weighted by "Percentage":
    // the first whose running sum exceeds the number modulo the sum. -1 when
    // the weights sum to 0 (nothing is offered). Negative weights count as 0.
    int32 PickVariation(int32 random) const;
    // How many of a variation's choices are offered: at most the first four.
    static int32 GetOfferedChoiceCount(const SQuestRewardVariation& variation);

    // The "Reward" part of "DefaultContainerValues".
    static void ReadContainerValues(CInOut& ar);

private:
    std::vector<SQuestRewardVariation> m_RewardVariations;
    bool m_ShowQuestReward = false;
    int32 m_RewardLink = 0;
    int32 m_RewardDelay = 0;
};

enum EQuestPoolDrawKind : int32 {
    QUEST_POOL_DRAW_NONE = 0,
    QUEST_POOL_DRAW_PRODUCT = 1,
    QUEST_POOL_DRAW_ITEM = 2,
    QUEST_POOL_DRAW_SHIP = 3,
};

// The outcome of one pool draw.
struct SQuestPoolDraw {
    int32 m_Kind = QUEST_POOL_DRAW_NONE;
    // Goods index for a product, else the item or ship GUID.
    int32 m_Id = 0;
    // Goods amount, 1 for an item, the entry's "Count" for ships.
    int32 m_Amount = 0;
};

class CQuestDataRewardPool : public CQuestData {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_REWARDPOOL;
    // True for a candidate the draw must leave out (kind, goods index or GUID).
    using LeaveOut = std::function<bool(int32 kind, int32 id)>;

    explicit CQuestDataRewardPool(CQuestDataContainer* container) : CQuestData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The 11 level entries of one good (goods index 0..67; no range check).
    const SQuestPoolProduct* GetProducts(int32 product) const { return m_Products[product]; }
    // Population level 0..10; no range check.
    const std::vector<SQuestPoolItem>& GetItems(int32 level) const { return m_Items[level]; }
    const std::vector<SQuestPoolShip>& GetShips(int32 level) const { return m_ShipsPerLevel[level]; }

    // One draw at a population level: the priority weights of the goods whose
    // "Amount" is not 0 there, of the level's items and of its ships, in that
    // order, pick by the first random number; a good then takes a second one
    // for its amount within the range of amountLevel. False (and kind none)
    // when nothing has weight or the level is outside 0..10.
    bool Draw(int32 level, int32 amountLevel, const CQuestDataBalancing& balancing, const QuestRandomSource& random,
              const LeaveOut& leaveOut, SQuestPoolDraw& result) const;

    // The "RewardPool" part of "DefaultContainerValues".
    static void ReadContainerValues(CInOut& ar);

private:
    void SetAllToItemDefaults();

    SQuestPoolProduct m_Products[kProductCount][kQuestLevelCount];
    std::vector<SQuestPoolItem> m_Items[kQuestLevelCount];
    std::vector<SQuestPoolShip> m_ShipsPerLevel[kQuestLevelCount];
};

class CQuestDataShipReward : public CQuestData {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_SHIPREWARD;
    explicit CQuestDataShipReward(CQuestDataContainer* container) : CQuestData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetRewardShip() const { return m_RewardShip; }
    const std::vector<SQuestProductAmount>& GetRewardShipLoad() const { return m_RewardShipLoad; }

private:
    int32 m_RewardShip = 0;
    std::vector<SQuestProductAmount> m_RewardShipLoad;
};
