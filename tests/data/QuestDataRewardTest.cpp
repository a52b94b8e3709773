/*
 * These tests load quest XML through the CQuestFolderTest fixture and check what the reward,
 * reward pool and ship reward sections hold afterwards, then how variations and pool entries are
 * drawn. The loading tests layer item defaults, template values and the quest's own tags, and pin
 * which layer wins when a tag is missing, empty or partly filled. The draw tests feed numbers from
 * a reproducible table into PickVariation and Draw, so the expected results are exact. Each number
 * taken advances that table, so the order of draws on one table matters.
 */
#include "tests/data/QuestTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The game's synchronised random table as the engine builds it: entry k is
// the (k+1)-th output of x = x * 214013 + 2531011 (mod 2^32) from x = 1,
// each output (x >> 16) & 0x7FFF.
class CSynchronisedTable {
public:
    // A position of n drops the first n outputs: with 1 the next value is 18467 instead of 41.
    // Zero or a negative position drops none.
    explicit CSynchronisedTable(int32 position = 0)
    {
        for (int32 skip = 0; skip < position; ++skip) {
            Next();
        }
    }
    int32 Next()
    {
        // Unsigned arithmetic wraps modulo 2^32, as the recurrence needs. From state 1 it gives
        // 2745024, and 2745024 >> 16 is 41.
        m_State = m_State * 214013u + 2531011u;
        return static_cast<int32>((m_State >> 16) & 0x7FFF);
    }
    // The returned callable holds a pointer to this table, not a copy of its state. The table must
    // outlive it, and numbers taken through it also advance direct calls to Next().
    QuestRandomSource Source()
    {
        return [this]() { return Next(); };
    }

private:
    uint32_t m_State = 1;
};

// Both ends of Much are equal, which lets a test cover the case where there is no range to draw
// from. Normal spans 90 to 110, so a remainder by 20 yields 90 to 109.
const std::string s_Balancing = "<Balancing><RewardPercentages><A>100</A><B>60</B><C>35</C><E>10</E>"
                                "</RewardPercentages><RewardAmountModulator><Normal><MinPercentage>90"
                                "</MinPercentage><MaxPercentage>110</MaxPercentage></Normal><Much><MinPercentage>150"
                                "</MinPercentage><MaxPercentage>150</MaxPercentage></Much></RewardAmountModulator>"
                                "</Balancing>";

class QuestDataRewardTest : public CQuestFolderTest {
protected:
    // Needs loaded quests, because both pointers are dereferenced as they come; call it only after
    // LoadQuest has succeeded.
    const CQuestDataBalancing& Balancing() const { return *m_Quests.GetPropertyDefinitions()->GetBalancing(); }
};

} // namespace

// Guards the worked numbers in the draw tests below: if the generator drifted, they would fail for
// a reason unrelated to rewards.
TEST(QuestSynchronisedTable, StartsWithTheKnownValues)
{
    CSynchronisedTable table;
    EXPECT_EQ(table.Next(), 41);
    EXPECT_EQ(table.Next(), 18467);
    EXPECT_EQ(table.Next(), 6334);
}

// Each list element starts from the defaults given for its own nesting depth, and its tags then
// override single fields.
TEST_F(QuestDataRewardTest, RewardReadsVariationsAndChoicesFromTheirItemDefaults)
{
    // The values directly under each ContainerValues describe one element of that list. They fill
    // in elements the quest lists but add none themselves.
    const std::string containerValues = ContainerValues(
        "<Reward><RewardVariations><ContainerValues><RewardChoices><ContainerValues>"
        "<Pools><RewardPool>77</RewardPool><Amount>Much</Amount></Pools>"
        "<Products><Product>Tools</Product><Amount>5</Amount></Products>"
        "<Items><Amount>2</Amount></Items></ContainerValues>"
        "<GoldAmount>Less</GoldAmount></RewardChoices></ContainerValues>"
        "<Percentage>40</Percentage></RewardVariations></Reward>");
    const CQuestDataContainer* quest = LoadQuest(
        "<Reward><RewardVariations><Item><RewardChoices>"
        "<Item><Pools><Item><Amount>ultra</Amount></Item></Pools><GoldAmount>much</GoldAmount></Item>"
        "<Item><Products><Item><Product>Wood</Product></Item><Item><Product>Silver</Product><Amount>9</Amount></Item>"
        "</Products><Items><Item><Item>21001</Item></Item></Items><GoldAmount>Lots</GoldAmount></Item>"
        "</RewardChoices></Item><Item><Percentage>60</Percentage></Item></RewardVariations>"
        "<ShowQuestReward>1</ShowQuestReward><RewardLink>200201</RewardLink><RewardDelay>5000</RewardDelay></Reward>",
        containerValues);
    ASSERT_NE(quest, nullptr);
    const CQuestDataReward* reward = quest->GetReward();
    EXPECT_TRUE(reward->GetShowQuestReward());
    EXPECT_EQ(reward->GetRewardLink(), 200201);
    EXPECT_EQ(reward->GetRewardDelay(), 5000);
    const auto& variations = reward->GetRewardVariations();
    ASSERT_EQ(variations.size(), 2u);
    EXPECT_EQ(variations[0].m_Percentage, 40);
    EXPECT_EQ(variations[1].m_Percentage, 60);
    // The second variation has no RewardChoices tag, so it stays empty although the defaults
    // describe what a choice looks like.
    EXPECT_TRUE(variations[1].m_RewardChoices.empty());
    ASSERT_EQ(variations[0].m_RewardChoices.size(), 2u);
    const SQuestRewardChoice& first = variations[0].m_RewardChoices[0];
    ASSERT_EQ(first.m_Pools.size(), 1u);
    EXPECT_EQ(first.m_Pools[0].m_RewardPool, 77);
    // The quest's "ultra" replaces the default Much, while pool 77 above comes from the default
    // because the quest leaves it out.
    EXPECT_EQ(first.m_Pools[0].m_Amount, 6);
    EXPECT_EQ(first.m_GoldAmount, 4);
    const SQuestRewardChoice& second = variations[0].m_RewardChoices[1];
    ASSERT_EQ(second.m_Products.size(), 2u);
    EXPECT_EQ(second.m_Products[0].m_Product, 1);
    EXPECT_EQ(second.m_Products[0].m_Amount, 5);
    // Silver reads as 2, the number of Tools, which is the product in the item default. The entry
    // stays in the list and keeps its own amount of 9.
    EXPECT_EQ(second.m_Products[1].m_Product, 2);
    EXPECT_EQ(second.m_Products[1].m_Amount, 9);
    ASSERT_EQ(second.m_Items.size(), 1u);
    EXPECT_EQ(second.m_Items[0].m_Amount, 2);
    EXPECT_EQ(second.m_Items[0].m_Item, 21001);
    EXPECT_EQ(second.m_GoldAmount, 1);
}

// Products are indexed by good and then level, items and ships by level first. The numbers used
// here are Wood 1, Tools 2 and Stone 3, with Peasant 7, Citizen 8, Patrician 9 and Nobleman 10.
TEST_F(QuestDataRewardTest, PoolTablesResetByTheirOwnRules)
{
    // Products has two layers of defaults: the entry default (amount 1, priority C) and, beside
    // it, an array default that raises Nobleman to 2. Checking level 10 therefore shows which
    // layer a good was reset to.
    const std::string containerValues = ContainerValues(
        "<RewardPool><Products><ContainerValues><ProductData><Amount>1</Amount><Priority>C</Priority></ProductData>"
        "</ContainerValues><ProductData><Nobleman><Amount>2</Amount></Nobleman></ProductData></Products>"
        "<Items><ContainerValues><Items><Priority>B</Priority></Items></ContainerValues>"
        "<Items><Item><Item>900</Item></Item></Items></Items>"
        "<ShipsPerLevel><ContainerValues><Ships><Count>3</Count></Ships></ContainerValues></ShipsPerLevel>"
        "</RewardPool>");
    const std::string templateGroups =
        "<RewardPool><Products><Wood><ProductData><Peasant><Amount>50</Amount><Priority>A</Priority></Peasant>"
        "</ProductData></Wood></Products><ShipsPerLevel><Citizen><Ships><Item><Ship>104001</Ship></Item></Ships>"
        "</Citizen></ShipsPerLevel></RewardPool>";
    // Both quests share one template. The first names some tables and the second has an empty
    // RewardPool, so the second shows what the template alone leaves.
    WriteFamily(QuestFile(QuestAsset(1, "Base",
                                     "<RewardPool><Products><Tools></Tools><Stone><ProductData><Citizen><Amount>8"
                                     "</Amount></Citizen></ProductData></Stone></Products>"
                                     "<Items><Patrician><Items><Item><Priority>Z</Priority></Item></Items>"
                                     "</Patrician></Items></RewardPool>") +
                          QuestAsset(2, "Base", "<RewardPool></RewardPool>")),
                containerValues + DefaultValues("<RewardPool/>"), templateGroups);
    ASSERT_TRUE(m_Quests.LoadBase());
    // Property defaults: every table from the item defaults before reading.
    const CQuestDataRewardPool* defaults = m_Quests.GetPropertyDefinitions()->GetRewardPool();
    EXPECT_EQ(defaults->GetProducts(5)[10].m_Amount, 2);
    EXPECT_EQ(defaults->GetProducts(5)[0].m_Amount, 1);
    EXPECT_EQ(defaults->GetProducts(5)[0].m_Priority, 2);
    ASSERT_EQ(defaults->GetItems(3).size(), 1u);
    EXPECT_EQ(defaults->GetItems(3)[0].m_Priority, 1);

    const CQuestDataRewardPool* pool = m_Quests.FindByGUID(1)->GetRewardPool();
    // "Products" present: every good back to the array default...
    EXPECT_EQ(pool->GetProducts(1)[7].m_Amount, 1);
    EXPECT_EQ(pool->GetProducts(1)[10].m_Amount, 2);
    // ...a named good without "ProductData" to the entry default in all levels...
    EXPECT_EQ(pool->GetProducts(2)[10].m_Amount, 1);
    // ...and a named level on top of the entry default.
    EXPECT_EQ(pool->GetProducts(3)[8].m_Amount, 8);
    EXPECT_EQ(pool->GetProducts(3)[8].m_Priority, 2);
    // Stone's Nobleman amount is 1 and not 2: naming a good takes it off the array default, even
    // for levels it doesn't mention.
    EXPECT_EQ(pool->GetProducts(3)[10].m_Amount, 1);
    ASSERT_EQ(pool->GetItems(9).size(), 1u);
    // The unlisted priority Z becomes 6 and does not fall back to the default B, which is 1.
    EXPECT_EQ(pool->GetItems(9)[0].m_Priority, 6);
    // The quest's list replaces the default list instead of merging with it, so item 900 is gone
    // and the unset item is 0.
    EXPECT_EQ(pool->GetItems(9)[0].m_Item, 0);
    // A level the quest doesn't name still gets the default list with its single entry.
    EXPECT_EQ(pool->GetItems(0).size(), 1u);
    // "ShipsPerLevel" absent: the template's ships stay.
    ASSERT_EQ(pool->GetShips(8).size(), 1u);
    EXPECT_EQ(pool->GetShips(8)[0].m_Ship, 104001);
    // The template gives only the ship; the count of 3 comes from the entry default.
    EXPECT_EQ(pool->GetShips(8)[0].m_Count, 3);

    const CQuestDataRewardPool* untouched = m_Quests.FindByGUID(2)->GetRewardPool();
    EXPECT_EQ(untouched->GetProducts(1)[7].m_Amount, 50);
    EXPECT_EQ(untouched->GetProducts(1)[7].m_Priority, 0);
}

// A present but empty tag clears the list, whereas a missing tag keeps the template's. Single
// values such as RewardShip are likewise kept when absent.
TEST_F(QuestDataRewardTest, ShipRewardLoadPresentAndEmptyEmptiesTheTemplatesLoad)
{
    const std::string templateGroups =
        "<ShipReward><RewardShip>104001</RewardShip><RewardShipLoad><Item><Product>Wood</Product><Amount>10</Amount>"
        "</Item></RewardShipLoad></ShipReward>";
    const CQuestDataContainer* quest = LoadQuest("<ShipReward><RewardShipLoad></RewardShipLoad></ShipReward>",
                                                 "", templateGroups);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->GetShipReward()->GetRewardShip(), 104001);
    EXPECT_TRUE(quest->GetShipReward()->GetRewardShipLoad().empty());
    quest = LoadQuest("<ShipReward><RewardShip>104002</RewardShip></ShipReward>", "", templateGroups);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->GetShipReward()->GetRewardShip(), 104002);
    ASSERT_EQ(quest->GetShipReward()->GetRewardShipLoad().size(), 1u);
    EXPECT_EQ(quest->GetShipReward()->GetRewardShipLoad()[0].m_Amount, 10);
}

TEST_F(QuestDataRewardTest, VariationDrawFollowsTheWeightsOfTheTable)
{
    const CQuestDataContainer* quest = LoadQuest(
        "<Reward><RewardVariations><Item><Percentage>30</Percentage></Item><Item><Percentage>70</Percentage></Item>"
        "</RewardVariations></Reward>");
    ASSERT_NE(quest, nullptr);
    const CQuestDataReward* reward = quest->GetReward();
    // 41, 18467, 6334, 26500, 19169, 15724 modulo 100: 41, 67, 34, 0, 69, 24.
    const std::vector<int32> expected = {1, 1, 1, 0, 1, 0};
    CSynchronisedTable table;
    for (size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(reward->PickVariation(table.Next()), expected[index]) << index;
    }
    int32 second = 0;
    // Starting 1000 outputs in gives a fixed stretch of the table, so the count is the same on
    // every run and the bounds around 700 cannot fail by chance.
    CSynchronisedTable later(1000);
    for (int32 draw = 0; draw < 1000; ++draw) {
        second += reward->PickVariation(later.Next()) == 1 ? 1 : 0;
    }
    EXPECT_GT(second, 650);
    EXPECT_LT(second, 750);
    // The boundaries: below 30 the first, from 30 the second.
    EXPECT_EQ(reward->PickVariation(29), 0);
    EXPECT_EQ(reward->PickVariation(30), 1);
    EXPECT_EQ(reward->PickVariation(99), 1);
}

TEST_F(QuestDataRewardTest, VariationDrawWithoutWeightOffersNothingAndAtMostFourChoices)
{
    const CQuestDataContainer* quest = LoadQuest(
        "<Reward><RewardVariations><Item><Percentage>0</Percentage><RewardChoices><Item/><Item/><Item/><Item/>"
        "<Item/><Item/></RewardChoices></Item><Item><Percentage>-5</Percentage></Item></RewardVariations></Reward>");
    ASSERT_NE(quest, nullptr);
    const CQuestDataReward* reward = quest->GetReward();
    // Weights of 0 and -5 leave nothing to choose from, and the result is -1. Callers must test
    // for it before using the result as an index.
    EXPECT_EQ(reward->PickVariation(41), -1);
    // All six choices stay stored; the limit of four applies only to the number offered.
    ASSERT_EQ(reward->GetRewardVariations()[0].m_RewardChoices.size(), 6u);
    EXPECT_EQ(CQuestDataReward::GetOfferedChoiceCount(reward->GetRewardVariations()[0]), 4);
    EXPECT_EQ(CQuestDataReward::GetOfferedChoiceCount(reward->GetRewardVariations()[1]), 0);
}

// The cumulative ranges are Wood 0 to 99, Tools 100 to 159, the item 160 to 194 and the ships 195
// to 204. Stone would add another 100 if goods without an amount counted, and the ship count of 2
// does not multiply its weight.
TEST_F(QuestDataRewardTest, PoolDrawWeighsGoodsItemsAndShipsInThatOrder)
{
    // Peasant: Wood (A = 100), Tools (B = 60), item 900 (C = 35), two ships 104001 (E = 10); Stone has no amount.
    const CQuestDataContainer* quest = LoadQuest(
        "<RewardPool><Products><Wood><ProductData><Peasant><Amount>100</Amount><Priority>A</Priority></Peasant>"
        "</ProductData></Wood><Tools><ProductData><Peasant><Amount>50</Amount><Priority>B</Priority></Peasant>"
        "</ProductData></Tools><Stone><ProductData><Peasant><Priority>A</Priority></Peasant></ProductData></Stone>"
        "</Products><Items><Peasant><Items><Item><Item>900</Item><Priority>C</Priority></Item></Items></Peasant>"
        "</Items><ShipsPerLevel><Peasant><Ships><Item><Ship>104001</Ship><Priority>E</Priority><Count>2</Count>"
        "</Item></Ships></Peasant></ShipsPerLevel></RewardPool>",
        DefaultValues(s_Balancing));
    ASSERT_NE(quest, nullptr);
    const CQuestDataRewardPool* pool = quest->GetRewardPool();
    CSynchronisedTable table;
    const QuestRandomSource random = table.Source();
    struct SExpected {
        int32 m_Kind;
        int32 m_Id;
        int32 m_Amount;
    };
    // Sum 205. 41 -> Wood, amount 100 x (90 + 18467 % 20) / 100 = 97; 6334 % 205 = 184 -> the item;
    // 26500 % 205 = 55 -> Wood, 90 + 19169 % 20 = 99; 15724 % 205 = 144 -> Tools, 50 x 108 / 100 = 54.
    const SExpected expected[] = {
        {QUEST_POOL_DRAW_PRODUCT, 1, 97},
        {QUEST_POOL_DRAW_ITEM, 900, 1},
        {QUEST_POOL_DRAW_PRODUCT, 1, 99},
        {QUEST_POOL_DRAW_PRODUCT, 2, 54},
    };
    // All four draws share one table. A good takes two numbers, one for the entry and one for the
    // amount, but an item takes one, which is why 26500 starts the third draw.
    for (const SExpected& e : expected) {
        SQuestPoolDraw draw;
        ASSERT_TRUE(pool->Draw(7, 3, Balancing(), random, nullptr, draw));
        EXPECT_EQ(draw.m_Kind, e.m_Kind);
        EXPECT_EQ(draw.m_Id, e.m_Id);
        EXPECT_EQ(draw.m_Amount, e.m_Amount);
    }

    // Without the goods only the item (35) and the ships (10) weigh: 41 % 45 = 41 -> the ships.
    CSynchronisedTable fresh;
    SQuestPoolDraw draw;
    // The callback excludes an entry by returning true, and excluded weights leave the sum before
    // the remainder is taken.
    ASSERT_TRUE(pool->Draw(7, 3, Balancing(), fresh.Source(),
                           [](int32 kind, int32) { return kind == QUEST_POOL_DRAW_PRODUCT; }, draw));
    EXPECT_EQ(draw.m_Kind, QUEST_POOL_DRAW_SHIP);
    EXPECT_EQ(draw.m_Id, 104001);
    EXPECT_EQ(draw.m_Amount, 2);

    // A fixed range takes no second number and keeps at least one unit.
    CSynchronisedTable much;
    ASSERT_TRUE(pool->Draw(7, 4, Balancing(), much.Source(), nullptr, draw));
    EXPECT_EQ(draw.m_Amount, 150);
    // Getting the second table value here proves that the draw consumed just one number.
    EXPECT_EQ(much.Next(), 18467);
    // The temporary table lives until the whole Draw call has finished, so the pointer inside its
    // source stays valid throughout.
    ASSERT_TRUE(pool->Draw(7, 0, Balancing(), CSynchronisedTable().Source(), nullptr, draw));
    EXPECT_EQ(draw.m_Amount, 1);

    // A level without weighted entries draws nothing.
    EXPECT_FALSE(pool->Draw(8, 3, Balancing(), random, nullptr, draw));
    // The draw object still held the previous result, so this shows that a failed call resets the
    // kind.
    EXPECT_EQ(draw.m_Kind, QUEST_POOL_DRAW_NONE);
    EXPECT_FALSE(pool->Draw(11, 3, Balancing(), random, nullptr, draw));
}
