// The wares of a computer party (player 1, the admiral, selling wood and
// buying tools at the peasant level, with two item slots) and its ship
// trade: the activations per level, the first stocking, the production at
// the stock bounds, the item slots, the shuffle's cooldown, the buyers a
// ship may go to and the offer that forgets ships that are gone; the look-ups
// of the levels and the offered items.

#include "tests/Game/ThirdParty/ThirdPartyTestSupport.h"

#include "Game/Island/Warehouse.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataRelations.h"

using namespace ThirdPartyTest;

namespace
{

constexpr int32 kPeasant = 7;
constexpr int32 kUnit = 1000;

class ThirdPartyWaresTest : public CPartyWorld
{
protected:
    void SetUp() override
    {
        CPartyWorld::SetUp();
        m_Wood = ProductFromName("Wood", -1);
        m_Tools = ProductFromName("Tools", -1);
        ASSERT_GE(m_Wood, 0);
        ASSERT_GE(m_Tools, 0);
        ASSERT_NE(Wares(), nullptr);
    }
    CThirdPartyWares* Wares() { return Data() ? Data()->GetWares() : nullptr; }
    CThirdPartyShipTrade* Ships() { return Data() ? Data()->GetShipTrade() : nullptr; }
    CWarehouse* Storage()
    {
        CIsland* island = m_World->GetIsland(m_World->GetIslandIDOfObject(kParty));
        return island ? island->GetWarehouse(kParty) : nullptr;
    }
    int32 Units(int32 ware) { return Storage()->GetStock(ware) / kUnit; }
    void SetUnits(int32 ware, int32 units) { Storage()->ChangeStock(ware, units * kUnit - Storage()->GetStock(ware)); }

    int32 m_Wood = -1;
    int32 m_Tools = -1;
};

} // namespace

TEST_F(ThirdPartyWaresTest, OnlyLevelsWithSlotsOrProductsGetAnActivation)
{
    std::vector<int32> levels;
    for (const auto& [level, activation] : Wares()->m_ActivationLevels)
        levels.push_back(level);
    EXPECT_EQ(levels, (std::vector<int32> {7, 8, 9, 10}));
    // Without item slots only the peasants' products remain.
    EditProfile(kAdmiral, "HonourTradeData", "<ItemSlots></ItemSlots>");
    CThirdPartyWares fresh;
    fresh.Init(kParty);
    levels.clear();
    for (const auto& [level, activation] : fresh.m_ActivationLevels)
        levels.push_back(level);
    EXPECT_EQ(levels, (std::vector<int32> {7}));
    EXPECT_EQ(fresh.Find(8), nullptr);
    ASSERT_NE(fresh.Find(kPeasant), nullptr);
    EXPECT_EQ(fresh.Find(kPeasant)->m_Level, kPeasant);
    EXPECT_EQ(fresh.Find(kPeasant)->m_PlayerID, kParty);
}

TEST_F(ThirdPartyWaresTest, TheFirstUpdateStocksTheStartProductsAndOffersItemsAtStart)
{
    ASSERT_NE(Storage(), nullptr);
    CThirdPartyProductActivation* peasants = Wares()->Find(kPeasant);
    const int32 wood = Units(m_Wood);
    const int32 tools = Units(m_Tools);
    At(1000);
    peasants->Update();
    EXPECT_EQ(Units(m_Wood), wood + 10);
    EXPECT_EQ(Units(m_Tools), tools + 4);
    ASSERT_EQ(peasants->m_CurrentItems.size(), 2u);
    std::vector<int32> items;
    peasants->GetCurrentItems(items);
    ASSERT_EQ(items.size(), 1u) << "ItemsAtStart is 1";
    EXPECT_EQ(Storage()->GetStock(items[0]), 1000) << "one piece";
    // Both products are scheduled; an item timer runs for the empty slot.
    EXPECT_EQ(peasants->m_NextProducingTime.size(), 2u);
    EXPECT_EQ(peasants->m_NextProducingTime[m_Tools], 31000);
    EXPECT_GE(peasants->m_NextItemProduceTime, 31000);
    EXPECT_LT(peasants->m_NextItemProduceTime, 61000);
    // The trade ware look-up finds both wares with their direction.
    CThirdPartyData::STradeWare entry;
    ASSERT_TRUE(Data()->FindTradeWare(m_Wood, entry));
    EXPECT_TRUE(entry.m_Offer);
    ASSERT_TRUE(Data()->FindTradeWare(m_Tools, entry));
    EXPECT_FALSE(entry.m_Offer);
}

TEST_F(ThirdPartyWaresTest, ProductsAreMadeBelowTheirCountAndUsedOnlyFromStock)
{
    CThirdPartyProductActivation* peasants = Wares()->Find(kPeasant);
    At(1000);
    peasants->Update();
    struct SCase {
        int32 m_WoodBefore, m_WoodAfter, m_ToolsBefore, m_ToolsAfter;
    };
    // Wood is sold: +5 while below 20. Tools are bought: -2 while one is there.
    for (const SCase& c : {SCase {20, 20, 0, 0}, SCase {19, 24, 1, 0}, SCase {3, 8, 5, 3}}) {
        SetUnits(m_Wood, c.m_WoodBefore);
        SetUnits(m_Tools, c.m_ToolsBefore);
        const int32 now = std::max(peasants->m_NextProducingTime[m_Wood], peasants->m_NextProducingTime[m_Tools]);
        At(now);
        peasants->Update();
        EXPECT_EQ(Units(m_Wood), c.m_WoodAfter) << c.m_WoodBefore;
        EXPECT_EQ(Units(m_Tools), c.m_ToolsAfter) << c.m_ToolsBefore;
        // Rescheduled from now.
        EXPECT_GE(peasants->m_NextProducingTime[m_Wood], now + 20000);
        EXPECT_EQ(peasants->m_NextProducingTime[m_Tools], now + 30000);
    }
}

TEST_F(ThirdPartyWaresTest, ASoldOutItemFreesItsSlotAndTheNextComesAfterADelay)
{
    CThirdPartyProductActivation* peasants = Wares()->Find(kPeasant);
    At(1000);
    peasants->Update();
    std::vector<int32> items;
    peasants->GetCurrentItems(items);
    ASSERT_EQ(items.size(), 1u);
    // The timer of the empty slot brings the second item, one at most.
    At(peasants->m_NextItemProduceTime);
    peasants->Update();
    items.clear();
    peasants->GetCurrentItems(items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NE(items[0], items[1]);
    EXPECT_EQ(peasants->m_NextItemProduceTime, 0);
    // A player buys the first item: its slot is free at the next update and
    // a new timer starts; the item comes when it runs out.
    Storage()->ChangeStock(items[0], -Storage()->GetStock(items[0]));
    At(m_World->GetGameTime() + 1000);
    peasants->Update();
    EXPECT_EQ(peasants->m_CurrentItems[0], 0);
    EXPECT_GE(peasants->m_NextItemProduceTime, m_World->GetGameTime() + 30000);
    At(peasants->m_NextItemProduceTime);
    peasants->Update();
    EXPECT_NE(peasants->m_CurrentItems[0], 0);
}

TEST_F(ThirdPartyWaresTest, TheShuffleCooldownReadsZeroWhenItEndsAndFullAfterwards)
{
    CThirdPartyProductActivation* peasants = Wares()->Find(kPeasant);
    At(1000);
    peasants->Update();
    EXPECT_TRUE(peasants->IsShuffleAvailable());
    EXPECT_EQ(peasants->GetShuffleHonourCost(), 10);
    EXPECT_EQ(peasants->GetShuffleGoldCost(), 500);
    EXPECT_FALSE(peasants->CanShuffle(kHuman)) << "no gold, no honour";
    Gold(kHuman, 600);
    Player(kHuman)->SetResource(1, 20);
    ASSERT_TRUE(peasants->CanShuffle(kHuman));
    // Through the world command of the human.
    const int32 record[] = {CWorldManager::kCmdShuffleItems, 3, kHuman, kParty, kPeasant};
    At(2000);
    m_World->HandleMessage(record, kHuman);
    EXPECT_EQ(Player(kHuman)->GetResource(0), 100);
    EXPECT_EQ(Player(kHuman)->GetResource(1), 10);
    EXPECT_EQ(peasants->m_NextShuffleItemsTime, 122000);
    EXPECT_EQ(peasants->GetShuffleCooldownPercent(), 100);
    At(3000);
    EXPECT_EQ(peasants->GetShuffleCooldownPercent(), 99);
    EXPECT_EQ(peasants->GetShuffleRemainingTime(), 118800);
    EXPECT_FALSE(peasants->CanShuffle(kHuman));
    At(122000);
    EXPECT_EQ(peasants->GetShuffleCooldownPercent(), 0);
    At(122100);
    EXPECT_EQ(peasants->GetShuffleCooldownPercent(), 100);
    Gold(kHuman, 600);
    EXPECT_TRUE(peasants->CanShuffle(kHuman));
}

TEST_F(ThirdPartyWaresTest, TheActivationsSavedFormMatchesItsGoldenText)
{
    CThirdPartyProductActivation activation;
    activation.m_PlayerID = 1;
    activation.m_Level = kPeasant;
    activation.m_CurrentItems = {109010, 0};
    activation.m_NextProducingTime = {{m_Wood, 21000}, {m_Tools, 31000}};
    activation.m_NextItemProduceTime = 45000;
    const std::string text = SavePart(activation, "v");
    EXPECT_EQ(text, Golden("ThirdPartyProductActivationGolden.xml"));
    EXPECT_EQ(text.find("m_NextShuffleItemsTime"), std::string::npos);
    CThirdPartyProductActivation back;
    ASSERT_TRUE(LoadPart(back, "v", Golden("ThirdPartyProductActivationGolden.xml")));
    EXPECT_EQ(SavePart(back, "v"), text);
    EXPECT_EQ(back.m_Level, kPeasant);
    EXPECT_EQ(back.m_NextProducingTime, activation.m_NextProducingTime);
    // The wares keep their activations by level name.
    CThirdPartyWares wares;
    wares.m_PlayerID = 1;
    wares.m_ActivationLevels[kPeasant] = activation;
    const std::string all = SavePart(wares, "m_ThirdPartyWares");
    EXPECT_NE(all.find("<ResidentLevel>Peasant</ResidentLevel>"), std::string::npos) << all;
    CThirdPartyWares again;
    ASSERT_TRUE(LoadPart(again, "m_ThirdPartyWares", all));
    EXPECT_EQ(SavePart(again, "m_ThirdPartyWares"), all);
}

TEST_F(ThirdPartyWaresTest, OnlyABuyerWithATradeTreatyMayBuyAShip)
{
    CThirdPartyShipTrade* ships = Ships();
    ASSERT_NE(ships, nullptr);
    EXPECT_TRUE(ships->m_Enabled);
    struct SCase {
        int32 m_Treaty;
        bool m_May;
    };
    for (const SCase& c : {SCase {TREATY_WAR, false}, SCase {TREATY_PEACETREATY, false}, SCase {TREATY_PEACEPACT, false},
                           SCase {TREATY_TRADETREATY, true}, SCase {TREATY_ALLIANCEPACT, true}}) {
        SetTreaty(kParty, kHuman, c.m_Treaty);
        EXPECT_EQ(ships->CanBuyShipGUID(kHuman, 104001), c.m_May) << c.m_Treaty;
    }
    // A disabled trade sells nothing.
    ships->m_Enabled = false;
    EXPECT_FALSE(ships->CanBuyShipGUID(kHuman, 104001));
}

TEST_F(ThirdPartyWaresTest, AShipThatIsGoneIsNoLongerOffered)
{
    CThirdPartyShipTrade* ships = Ships();
    ASSERT_NE(ships, nullptr);
    std::vector<int32> own;
    Player(kHuman)->GetShips(own);
    ASSERT_FALSE(own.empty());
    // A live ship and one that no longer exists.
    ships->m_Ships = {own.front(), 987654};
    ships->m_NextSellShipTime = 1 << 30;
    At(1000);
    ships->Update();
    EXPECT_EQ(ships->m_Ships, (std::vector<int32> {own.front()}));
    EXPECT_TRUE(ships->IsOffered(own.front()));
    // A loaded list keeps what was saved; its first update drops the lost ship alike.
    ships->m_Ships.push_back(987654);
    const std::string text = SavePart(*ships, "m_ThirdPartyShipTrade");
    CThirdPartyShipTrade back;
    ASSERT_TRUE(LoadPart(back, "m_ThirdPartyShipTrade", text));
    EXPECT_EQ(back.m_Ships, (std::vector<int32> {own.front(), 987654}));
    EXPECT_EQ(back.m_NextSellShipTime, 1 << 30);
    back.Update();
    EXPECT_EQ(back.m_Ships, (std::vector<int32> {own.front()}));
}

TEST_F(ThirdPartyWaresTest, ShipsAreOfferedOnlyAfterTheCooldownAndOnePerUpdate)
{
    CThirdPartyShipTrade* ships = Ships();
    ASSERT_NE(ships, nullptr);
    ASSERT_NE(m_World->GetQuestManager(), nullptr);
    At(1000);
    ships->m_NextSellShipTime = 2000;
    ships->Update();
    EXPECT_TRUE(ships->m_Ships.empty());
    At(2000);
    ships->Update();
    ASSERT_EQ(ships->m_Ships.size(), 1u);
    CHandle* offered = GetHandleByHID(ships->m_Ships[0], m_World);
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->m_PlayerID, kParty);
    EXPECT_EQ(offered->m_GUID, 104001);
    // One ship per peasant level is on offer: no second one.
    At(3000);
    ships->Update();
    EXPECT_EQ(ships->m_Ships.size(), 1u);
}

TEST_F(ThirdPartyWaresTest, TheWaresLookUpsFindTheLevelsAndTheOfferedItemsWithTheirSlots)
{
    // Levels in level order; none below the peasants.
    std::vector<CThirdPartyProductActivation*> entries;
    Data()->CollectWareEntries(entries);
    ASSERT_EQ(entries.size(), 4u);
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i]->m_Level, kPeasant + static_cast<int32>(i));
    EXPECT_EQ(Data()->FindWare(kPeasant), Wares()->Find(kPeasant));
    EXPECT_EQ(Data()->FindWare(3), nullptr);

    CThirdPartyProductActivation* citizens = Wares()->Find(kPeasant + 1);
    ASSERT_NE(citizens, nullptr);
    const int32 item = 7777;
    citizens->m_CurrentItems = {0, item};
    CThirdPartyData::SOfferedItem offer;
    ASSERT_TRUE(Data()->FindOfferedItem(item, offer));
    EXPECT_EQ(offer.m_ItemGUID, item);
    EXPECT_EQ(offer.m_Level, kPeasant + 1);
    EXPECT_EQ(offer.m_Slot, 1);
    const CProfileDataHonourTradeData* trade = Player(kParty)->GetProfileData()->GetHonourTradeData();
    ASSERT_NE(trade, nullptr);
    ASSERT_EQ(trade->GetItemSlots().size(), 2u);
    EXPECT_EQ(offer.m_ItemPool, trade->GetItemSlots()[1].m_ItemPool);
    EXPECT_EQ(offer.m_OrientItemPool, trade->GetItemSlots()[1].m_OrientItemPool);
    EXPECT_TRUE(Data()->OffersProfile(item));
    // An empty slot offers nothing, and a lower level is searched first.
    EXPECT_FALSE(Data()->FindOfferedItem(0, offer));
    EXPECT_EQ(offer.m_Slot, -1);
    Wares()->Find(kPeasant)->m_CurrentItems = {item, 0};
    ASSERT_TRUE(Data()->FindOfferedItem(item, offer));
    EXPECT_EQ(offer.m_Level, kPeasant);
    EXPECT_EQ(offer.m_Slot, 0);
    for (CThirdPartyProductActivation* entry : entries)
        entry->m_CurrentItems.assign(entry->m_CurrentItems.size(), 0);
    EXPECT_FALSE(Data()->OffersProfile(item));
}
