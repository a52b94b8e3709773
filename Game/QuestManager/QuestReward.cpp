/*
 * Draws quest rewards and reads and writes them. CQuestRewardChoices::Draw picks a variation and
 * has FillChoice build each offered choice from money, fixed goods and pool draws; the pool
 * manager decides between the orient and the occident level and passes the draw on to the named
 * pool. Random numbers come from the engine's shared generator, so adding, dropping or reordering
 * a draw changes the ones after it. The levels are averages over the human players, not those of
 * the player who gets the reward. Pools hold pointers into the quest definitions and must be
 * relinked when those are replaced.
 */
#include "Game/QuestManager/QuestReward.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestManager.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/QuestDataBalancing.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataReward.h"
#include "data/QuestDefinitions.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr int32 kPlayersInQuests = 8;
// Marks that no player has an orient level. An average of fours and fives is never 3, so
// DrawRewardForLevels can tell this value from a real level.
constexpr int32 kNoOrientLevel = 3;
constexpr int32 kNomadLevel = 4;
constexpr int32 kAmbassadorLevel = 5;
constexpr int32 kLowestRewardLevel = 7;

const CQuestDataBalancing* QuestBalancing()
{
    const CQuestDefinitions* quests = GetQuestDefinitions();
    const auto* properties = quests ? quests->GetPropertyDefinitions() : nullptr;
    return properties ? properties->GetBalancing() : nullptr;
}

int32 Random()
{
    // Without an engine each draw yields 0.
    return g_GameEngine ? static_cast<int32>(g_GameEngine->NextRandom()) : 0;
}

CWorldManager* World() { return g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr; }

CQuestRewardPoolManager* PoolManager()
{
    CWorldManager* world = World();
    CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
    return quests ? &quests->GetRewardPoolManager() : nullptr;
}

// The human players 0..7 that take part in the reward's levels.
template <typename Visit>
void ForEachRewardPlayer(Visit&& visit)
{
    for (int32 id = 0; g_GameEngine && id < kPlayersInQuests; ++id)
        if (const CPlayer* player = g_GameEngine->GetPlayer(id); player && player->IsActive() &&
                                                                 player->m_Type == PLAYERTYPE_HUMAN)
            visit(*player);
}

// The average highest resident level of the occident human players, at least 7.
int32 OccidentRewardLevel()
{
    const CWorldManager* world = World();
    int32 sum = 0;
    int32 count = 0;
    ForEachRewardPlayer([&](const CPlayer& player) {
        // Players of other nations are left out of both the sum and the count, so they do not pull
        // the average down.
        if (player.m_NationID != 0 || !world)
            return;
        sum += world->GetHighestResidentLevel(player.m_PlayerID);
        ++count;
    });
    // Integer division rounds down before the floor applies: levels 10 and 9 give 19 / 2 = 9,
    // while 7 and 5 give 6, which is raised to 7. With nobody counted the result is also 7.
    return std::max(count > 0 ? sum / count : 0, kLowestRewardLevel);
}

// The average highest orient level (Nomad, Ambassador) of the human players; 3 for none.
int32 OrientRewardLevel()
{
    const CWorldManager* world = World();
    int32 sum = 0;
    int32 count = 0;
    ForEachRewardPlayer([&](const CPlayer& player) {
        if (!world)
            return;
        // The higher level is tested first, so a player with both kinds of resident counts once,
        // as 5. A player with neither is not counted: one player at 5, one at 4 and one without
        // give 9 / 2 = 4.
        if (world->GetResidentCountOfLevel(player.m_PlayerID, kAmbassadorLevel) > 0)
            sum += kAmbassadorLevel;
        else if (world->GetResidentCountOfLevel(player.m_PlayerID, kNomadLevel) > 0)
            sum += kNomadLevel;
        else
            return;
        ++count;
    });
    return count > 0 ? sum / count : kNoOrientLevel;
}

bool SomePlayerReachedLevelOf(int32 product)
{
    const CWorldManager* world = World();
    // Looks at every player slot, not just the human players 0..7; one that has reached the level
    // is enough. Without a world the answer is false, so Draw leaves out all products.
    for (int32 id = 0; world && id < CGameEngine::kPlayerCount; ++id)
        if (world->HasReachedRequiredLevel(id, product))
            return true;
    return false;
}

bool IsExcludedGUID(int32 guid, const std::vector<TransActionItem>& exclusions)
{
    // The caller's list decides first, then the feature definitions for an id they know. Any other
    // id must be a known asset: one that neither source knows counts as excluded, so a draw cannot
    // hand out an item without a definition.
    if (std::any_of(exclusions.begin(), exclusions.end(), [guid](const TransActionItem& e) { return e.ItemGUID == guid; }))
        return true;
    const CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    if (features && features->GetFeature(guid))
        return !features->IsNotExcluded(guid);
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    return !assets || !assets->FindByGUID(guid);
}

bool HasItemDefinition(int32 guid)
{
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    const CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    return (assets && assets->FindByGUID(guid)) || (features && features->GetFeature(guid));
}

} // namespace

bool TransActionItem::Serialize(CInOut& ar)
{
    bool ok = ar.SerializeInt("Amount", Amount);
    // The call stands before "&& ok" so that each field is still processed after an earlier one
    // failed, which keeps the fields in step.
    ok = ar.SerializeInt("ItemGUID", ItemGUID) && ok;
    ok = ar.SerializeProduct(Product) && ok;
    return ar.SerializeIntDefault("QuestID", QuestID, 0) && ok;
}

bool SerializeTransActionItems(CInOut& ar, const char* name, std::vector<TransActionItem>& items)
{
    if (ar.IsReading() && !ar.HasElement(name)) {
        // A missing list reads as empty.
        items.clear();
        return true;
    }
    if (!ar.BeginElement(name))
        return false;
    bool ok = true;
    if (!ar.IsReading()) {
        // The count goes out only when writing, ahead of the records; when reading, the vector
        // call fills the list without using a count from here.
        int32 count = static_cast<int32>(items.size());
        ar.SerializeInt("arraysize", count);
    }
    ok = ar.SerializeOwnedVector(items);
    ar.EndElement(name);
    return ok;
}

bool CQuestReward::Serialize(CInOut& ar)
{
    bool ok = ar.SerializeInt("m_RewardMoney", m_RewardMoney);
    return SerializeTransActionItems(ar, "m_RewardProducts", m_RewardProducts) && ok;
}

bool CQuestRewardChoices::Serialize(CInOut& ar)
{
    if (!ar.BeginElement("m_RewardChoices"))
        return false;
    bool ok = true;
    if (!ar.IsReading()) {
        // All four slots are written whatever m_Choices says; the number of valid ones is stored
        // separately after the element.
        for (CQuestReward& reward : m_Rewards)
            ok = ar.SerializeObjectMember("i", reward) && ok;
    } else {
        int32 read = 0;
        ar.ForEachChild([&](const CZQString& child) {
            if (child.GetString()[0] != 'i')
                return true;
            // A fifth reward would not fit into m_Rewards, so it fails the read. Children whose
            // name does not begin with "i" are passed over.
            if (read >= kMaxChoices) {
                ok = false;
                return false;
            }
            ok = m_Rewards[read++].Serialize(ar) && ok;
            return true;
        });
    }
    ar.EndElement("m_RewardChoices");
    ok = ar.SerializeInt("m_Choices", m_Choices) && ok;
    ok = ar.SerializeIntDefault("m_Variation", m_Variation, -1) && ok;
    // Keeps a count taken from the data within the array, because GetChoice trusts m_Choices as
    // its upper bound.
    m_Choices = std::clamp(m_Choices, 0, kMaxChoices);
    return ok;
}

const CQuestReward& CQuestRewardChoices::GetChoice(int32 index) const
{
    // Static, so the returned reference stays valid after the call. With m_Choices at 2, index 3
    // gives this empty reward even if slot 3 still holds goods from an earlier draw.
    static const CQuestReward empty;
    return index >= 0 && index < m_Choices ? m_Rewards[index] : empty;
}

void CQuestRewardChoices::Draw(const CQuestDataContainer* quest, const std::vector<TransActionItem>& exclusions)
{
    const CQuestDataReward* reward = quest ? quest->GetReward() : nullptr;
    if (!reward)
        return;
    // A linked reward replaces the quest as well as the reward, because FillChoice fetches the
    // reward from the quest again. One link is followed; a link in the target is not looked at.
    if (reward->GetRewardLink() != 0) {
        const CQuestDefinitions* definitions = GetQuestDefinitions();
        quest = definitions ? definitions->FindByGUID(reward->GetRewardLink()) : nullptr;
        reward = quest ? quest->GetReward() : nullptr;
        if (!reward)
            return;
    }
    const auto& variations = reward->GetRewardVariations();
    if (variations.empty())
        return;
    // Negative weights count as 0 here, and the 64-bit sum cannot overflow when many large weights
    // are added.
    int64 sum = 0;
    for (const SQuestRewardVariation& variation : variations)
        sum += std::max(variation.m_Percentage, 0);
    // With no weight the last drawn variation stays, and no number is drawn.
    if (sum > 0)
        m_Variation = reward->PickVariation(Random());
    // Catches the initial -1 and a kept variation that this reward does not have. The choices then
    // stay as they were.
    if (m_Variation < 0 || m_Variation >= static_cast<int32>(variations.size()))
        return;
    // The count indexes m_Rewards in the loop below, so it must not exceed kMaxChoices. Slots
    // beyond it are not cleared, but GetChoice hides them.
    m_Choices = CQuestDataReward::GetOfferedChoiceCount(variations[m_Variation]);
    for (int32 choice = 0; choice < m_Choices; ++choice)
        FillChoice(m_Rewards[choice], quest, m_Variation, choice, exclusions);
}

void CQuestRewardChoices::FillChoice(CQuestReward& reward, const CQuestDataContainer* quest, int32 variation,
                                     int32 choice, const std::vector<TransActionItem>& exclusions)
{
    // Emptied before any check, so every early return leaves an empty reward and not the goods of
    // an earlier draw.
    reward.m_RewardMoney = 0;
    reward.m_RewardProducts.clear();
    const int32 level = OccidentRewardLevel();
    const int32 orient = OrientRewardLevel();
    const CQuestDataReward* group = quest ? quest->GetReward() : nullptr;
    if (!group)
        return;
    const auto& variations = group->GetRewardVariations();
    if (variation < 0 || variation >= static_cast<int32>(variations.size()))
        return;
    const auto& choices = variations[variation].m_RewardChoices;
    if (choice < 0 || choice >= static_cast<int32>(choices.size()))
        return;
    const SQuestRewardChoice& entry = choices[choice];
    // m_GoldAmount is an index into the money ranges for this level; a value outside the table,
    // such as a negative one, means the choice has no money.
    if (const CQuestDataBalancing* balancing = QuestBalancing();
        balancing && entry.m_GoldAmount >= 0 && entry.m_GoldAmount < kAmountLevelCount) {
        const SQuestMoneyAmounts& amounts = balancing->GetRewardMoneyAmounts(level);
        const SQuestMinMax& range = amounts.m_Amounts[entry.m_GoldAmount];
        reward.m_RewardMoney = range.m_Min;
        // The upper bound is not reached: for 100 to 150, a random number of 70 gives 70 % 50 = 20
        // and so 120 coins. Equal bounds give the minimum and use up no random number.
        if (range.m_Max - range.m_Min > 0)
            reward.m_RewardMoney += Random() % (range.m_Max - range.m_Min);
    }
    // Fixed items without a definition are dropped. The exclusion list is not applied to them, nor
    // to the fixed products at the end; it only steers the pool draws.
    for (const SQuestAmountItem& item : entry.m_Items)
        if (HasItemDefinition(item.m_Item))
            reward.m_RewardProducts.push_back({0, item.m_Amount, item.m_Item, 0});
    if (CQuestRewardPoolManager* pools = PoolManager()) {
        for (const SQuestPoolRef& pool : entry.m_Pools) {
            const TransActionItem drawn =
                pools->DrawRewardForLevels(orient, level, pool.m_RewardPool, pool.m_Amount, exclusions);
            // A record with neither product nor item is how a pool reports that it had nothing to
            // give.
            if (drawn.Product != 0 || drawn.ItemGUID != 0)
                reward.m_RewardProducts.push_back(drawn);
        }
    }
    for (const SQuestProductAmount& product : entry.m_Products)
        reward.m_RewardProducts.push_back({product.m_Product, product.m_Amount, 0, 0});
}

CQuestRewardPool::CQuestRewardPool(const CQuestDataContainer* definition) : m_Definition(definition)
{
    bool hasStandard = false;
    const int32 guid = definition ? definition->GetStandardGUID(hasStandard) : 0;
    // A definition without standard data, or none at all, leaves the GUID at 0.
    m_GUID = hasStandard ? guid : 0;
}

void CQuestRewardPool::Relink()
{
    const CQuestDefinitions* definitions = GetQuestDefinitions();
    // The GUID is the lasting key and the pointer is fetched anew from it. If the definition is
    // gone the pointer becomes null, and Draw then returns an empty record.
    m_Definition = definitions ? definitions->FindRewardPoolDefinition(m_GUID) : nullptr;
}

TransActionItem CQuestRewardPool::Draw(int32 level, int32 amountClass, const std::vector<TransActionItem>& exclusions)
{
    TransActionItem result;
    const CQuestDataRewardPool* pool = m_Definition ? m_Definition->GetRewardPool() : nullptr;
    const CQuestDataBalancing* balancing = QuestBalancing();
    if (!pool || !balancing)
        return result;
    // Tells the pool which entries to pass over. A product is left out if the list names it or if
    // no player has reached its level; every other kind is judged as an item GUID. The kind
    // matters because the two sorts of id are compared with different fields of the exclusion
    // records.
    const auto leaveOut = [&exclusions](int32 kind, int32 id) {
        if (kind == QUEST_POOL_DRAW_PRODUCT)
            return std::any_of(exclusions.begin(), exclusions.end(),
                               [id](const TransActionItem& e) { return e.Product == id; }) ||
                   !SomePlayerReachedLevelOf(id);
        return IsExcludedGUID(id, exclusions);
    };
    SQuestPoolDraw drawn;
    // On failure the record goes back with Amount 0, which DrawRewardForLevels takes as its sign
    // to try the other level.
    if (!pool->Draw(level, amountClass, *balancing, [] { return Random(); }, leaveOut, drawn))
        return result;
    if (drawn.m_Kind == QUEST_POOL_DRAW_PRODUCT) {
        result.Product = drawn.m_Id;
    } else {
        result.ItemGUID = drawn.m_Id;
    }
    result.Amount = drawn.m_Amount;
    return result;
}

void CQuestRewardPoolManager::AddPool(const CQuestDataContainer* definition)
{
    bool hasStandard = false;
    const int32 guid = definition ? definition->GetStandardGUID(hasStandard) : 0;
    // hasStandard stays false for a null definition, so testing it first protects the call after
    // it. The first definition added under a GUID stays; later ones are ignored.
    if (!hasStandard || !definition->GetRewardPool() || m_Pools.count(guid) != 0)
        return;
    m_Pools.emplace(guid, std::make_unique<CQuestRewardPool>(definition));
}

void CQuestRewardPoolManager::RelinkDefinitions()
{
    for (auto& [guid, pool] : m_Pools)
        pool->Relink();
}

TransActionItem CQuestRewardPoolManager::DrawReward(int32 poolGUID, int32 level, int32 amountClass,
                                                    const std::vector<TransActionItem>& exclusions)
{
    const auto found = m_Pools.find(poolGUID);
    return found != m_Pools.end() ? found->second->Draw(level, amountClass, exclusions) : TransActionItem {};
}

TransActionItem CQuestRewardPoolManager::DrawRewardForLevels(int32 orientLevel, int32 occidentLevel, int32 poolGUID,
                                                             int32 amountClass,
                                                             const std::vector<TransActionItem>& exclusions)
{
    if (orientLevel != kNoOrientLevel) {
        const CQuestDataBalancing* balancing = QuestBalancing();
        // Drawn before the balancing is checked, so a number is used up whenever there is an
        // orient level. With a percentage of 70, r = 70 stays with the occident level and r = 71
        // tries the orient one.
        const int32 r = Random() % 100;
        if (balancing && balancing->GetOccidentRewardPercentage() < r) {
            const TransActionItem orient = DrawReward(poolGUID, orientLevel, amountClass, exclusions);
            // An orient draw that yields nothing falls through to a second draw from the same pool
            // at the occident level.
            if (orient.Amount != 0)
                return orient;
        }
    }
    return DrawReward(poolGUID, occidentLevel, amountClass, exclusions);
}
