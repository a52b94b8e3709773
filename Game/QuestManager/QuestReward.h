#pragma once
// A quest's reward: up to four choices of money and goods drawn when the
// quest starts, and the named reward pools that any game code draws goods
// from. Every draw takes the game's synchronised random numbers, so each
// participant draws the same reward.

#include "engine/base/Access.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <vector>

class CInOut;
class CQuestDataContainer;

// One goods record of rewards and demands; a negative amount is taken from
// the player.
struct TransActionItem {
    int32 Product = 0;
    int32 Amount = 0;
    int32 ItemGUID = 0;
    int32 QuestID = 0;

    bool operator==(const TransActionItem&) const = default;
    // "Amount", "ItemGUID", "Product" (by name) and "QuestID" (default 0).
    bool Serialize(CInOut& ar);
};
static_assert(sizeof(TransActionItem) == 16, "the goods record is four words");

// A list of goods records as "arraysize" and one "i" per record.
bool SerializeTransActionItems(CInOut& ar, const char* name, std::vector<TransActionItem>& items);

class CQuestReward : public CAccess
{
public:
    bool Serialize(CInOut& ar) override;

    int32 m_RewardMoney = 0;
    std::vector<TransActionItem> m_RewardProducts;
};

class CQuestRewardChoices : public CAccess
{
public:
    static constexpr int32 kMaxChoices = 4;

    bool Serialize(CInOut& ar) override;
    // Draws a variation of the quest's reward and fills its choices.
    void Draw(const CQuestDataContainer* quest, const std::vector<TransActionItem>& exclusions);
    // The shared empty reward for an index outside the valid choices.
    const CQuestReward& GetChoice(int32 index) const;

    CQuestReward m_Rewards[kMaxChoices];
    int32 m_Choices = 0;
    int32 m_Variation = -1;

private:
    void FillChoice(CQuestReward& reward, const CQuestDataContainer* quest, int32 variation, int32 choice,
                    const std::vector<TransActionItem>& exclusions);
};

class CQuestRewardPool
{
public:
    explicit CQuestRewardPool(const CQuestDataContainer* definition);
    TransActionItem Draw(int32 level, int32 amountClass, const std::vector<TransActionItem>& exclusions);
    int32 GetGUID() const { return m_GUID; }
    void Relink();

private:
    const CQuestDataContainer* m_Definition = nullptr;
    int32 m_GUID = 0;
};

class CQuestRewardPoolManager
{
public:
    void AddPool(const CQuestDataContainer* definition);
    void RelinkDefinitions();
    TransActionItem DrawReward(int32 poolGUID, int32 level, int32 amountClass,
                               const std::vector<TransActionItem>& exclusions);
    TransActionItem DrawRewardForLevels(int32 orientLevel, int32 occidentLevel, int32 poolGUID, int32 amountClass,
                                        const std::vector<TransActionItem>& exclusions);
    bool HasPool(int32 guid) const { return m_Pools.count(guid) != 0; }

private:
    std::map<int32, std::unique_ptr<CQuestRewardPool>> m_Pools;
};
