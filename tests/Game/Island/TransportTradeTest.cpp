// The transport's trades with the Kontors of the bundled map (player 0 on
// island 1, player 1 on island 2) and the build payment from its cargo.

#include "tests/Game/Island/CargoTestSupport.h"
#include "tests/Game/Island/GameFolderEdit.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/IntermediatePrices.h"
#include "Game/Island/WarePrices.h"
#include "data/AssetDefinitions.h"

#include <functional>
#include <memory>

namespace
{
// Checks a ship's cargo against city storages: what moves in a trade, who pays, and how building
// is paid from cargo and the player's resources. SetUp() gives the ship of player 0 an own and a
// foreign Kontor, and the tests then vary treaty, trade setting, stock or money. Trades and cargo
// count in tons while city stock counts in thousandths of a ton, so 10 t moves 10000. Signs follow
// the ship: a positive amount loads it, a negative one unloads it, and money in the result is
// positive when the ship's owner pays.
const int32 kWood = ProductFromName("Wood", -1);
const int32 kFlour = ProductFromName("Flour", -1);
constexpr int32 kPrestigeItem = 109013;
constexpr int32 kQuestItem = 20005;
constexpr int32 kGalleon = 109006;
constexpr int32 kSwordsman = 105001;
constexpr int32 kMoney = 100000;

class TransportTradeTest : public CCargoTest
{
protected:
    void SetUp() override
    {
        CCargoTest::SetUp();
        m_Ship = MakeShip(0);
        m_Own = Kontor(0);
        m_Partner = Kontor(1);
        ASSERT_NE(Cargo(m_Ship), nullptr);
        ASSERT_NE(m_Own, nullptr);
        ASSERT_NE(m_Partner, nullptr);
        ASSERT_NE(m_Partner->GetCity(), nullptr);
        Player(0)->SetType(PLAYERTYPE_HUMAN);
        Player(1)->SetType(PLAYERTYPE_COMPUTER);
        Player(0)->SetTreatyStatus(1, TREATY_TRADETREATY);
        Player(0)->SetResource(0, kMoney);
        Player(1)->SetResource(0, kMoney);
        Player(0)->SetResource(1, kMoney);
        Player(1)->SetResource(1, kMoney);
    }
    STradeResult Trade(CHandle* partner, int32 ware, int32 amount)
    {
        return Cargo(m_Ship)->Trade(partner->m_ID, ware, amount, -1, 0, -1, false, false);
    }
    // Takes the price from the game's own formula, so the tests check how a price is multiplied
    // and booked and don't depend on the balancing's numbers. The flag buying is seen from the
    // ship.
    CPricePair Price(int32 ware, bool buying)
    {
        return ComputeWarePrice(ware, *m_Engine->GetIntermediatePrices(), 0, 1, buying);
    }
    // Overwrites slot 0 of the partner city. Type 1 makes the city take the ware until it holds
    // that many tons, type -1 makes it sell down to them.
    void SetSetting(int32 ware, int32 type, int32 tons)
    {
        CWarehouse* city = m_Partner->GetCity();
        // A failed ASSERT leaves just this helper; the calling test goes on with the old slot and
        // is reported as failed.
        ASSERT_GT(city->GetUsableTradeSlotCount(), 0);
        city->SetTradeSlot(0, {ware, type, tons, 0});
    }

    CHandle* m_Ship = nullptr;
    CHandle* m_Own = nullptr;
    CHandle* m_Partner = nullptr;
};

} // namespace

TEST_F(TransportTradeTest, AnOwnPartnerTradesWithoutPricesOrTreaty)
{
    Player(0)->SetTreatyStatus(1, TREATY_WAR);
    SetStock(*m_Own->GetCity(), kWood, 20000);
    EXPECT_EQ(Trade(m_Own, kWood, 10), (STradeResult {10, 0, 0}));
    EXPECT_EQ(Trade(m_Own, kWood, -4), (STradeResult {-4, 0, 0}));
    // 20000 less 10 t is 10000, and the 4 t brought back make 14000; the ship is left with 6 t.
    EXPECT_EQ(m_Own->GetCity()->GetStock(kWood), 14000);
    EXPECT_EQ(Cargo(m_Ship)->GetAmountOf(kWood, 0), 6);
    EXPECT_EQ(Player(0)->GetResource(0), kMoney);
    // Buying is bounded by the stock.
    EXPECT_EQ(Trade(m_Own, kWood, 50).m_Amount, 14);
}

TEST_F(TransportTradeTest, AComputerCityBuysOnlyUpToItsSetting)
{
    // The city holds 25 t and takes wood up to 30 t, so 5 of the 10 t offered fit.
    SetSetting(kWood, 1, 30);
    SetStock(*m_Partner->GetCity(), kWood, 25000);
    Cargo(m_Ship)->AddGoods(kWood, 20, false, 0);
    const CPricePair price = Price(kWood, false);
    ASSERT_GT(price.m_goldPrice, 0);
    const STradeResult result = Trade(m_Partner, kWood, -10);
    // Amount and money are negative because the ship sells: it loses 5 t and its owner's money
    // grows by 5 times the price.
    EXPECT_EQ(result, (STradeResult {-5, -5 * price.m_goldPrice, -5 * price.m_honourPrice}));
    EXPECT_EQ(Cargo(m_Ship)->GetAmountOf(kWood, 0), 15);
    EXPECT_EQ(m_Partner->GetCity()->GetStock(kWood), 30000);
    // The computer city is a foreign storage: it pays nothing, the seller is paid.
    EXPECT_EQ(Player(1)->GetResource(0), kMoney);
    EXPECT_EQ(Player(0)->GetResource(0), kMoney + 5 * price.m_goldPrice);
    // Full: nothing more.
    EXPECT_EQ(Trade(m_Partner, kWood, -10), STradeResult {});
}

TEST_F(TransportTradeTest, BuyingIsBoundByTheSettingTheStockAndTheMoney)
{
    SetSetting(kWood, -1, 10);
    SetStock(*m_Partner->GetCity(), kWood, 40000);
    const CPricePair price = Price(kWood, true);
    ASSERT_GT(price.m_goldPrice, 0);
    // 30 t above the kept 10 t, but money for 3 t only.
    Player(0)->SetResource(0, 3 * price.m_goldPrice + price.m_goldPrice / 2);
    Player(0)->SetResource(1, 1000000);
    const STradeResult result = Trade(m_Partner, kWood, 50);
    // Three and a half prices buy 3 t, and half a price is left over; the order is cut down, not
    // refused.
    EXPECT_EQ(result.m_Amount, 3);
    EXPECT_EQ(result.m_Money, 3 * price.m_goldPrice);
    EXPECT_EQ(Player(0)->GetResource(0), price.m_goldPrice / 2);
    EXPECT_EQ(Player(1)->GetResource(0), kMoney + 3 * price.m_goldPrice);
    // With money the setting bounds it.
    Player(0)->SetResource(0, 1000000);
    // Of the 30 t for sale 3 are gone, which leaves 27. After that the city holds its 10 t and the
    // next order gets nothing.
    EXPECT_EQ(Trade(m_Partner, kWood, 50).m_Amount, 27);
    EXPECT_EQ(Trade(m_Partner, kWood, 5), STradeResult {});
}

TEST_F(TransportTradeTest, RefusalsMoveNothing)
{
    // The trades reach this object without getting it as an argument, so it has to exist before
    // the refused one is tried.
    CTriggerEngine triggers;
    Cargo(m_Ship)->AddGoods(kWood, 10, false, 0);
    // Without a buying setting the city would take no wood at all, and the cases would show
    // nothing about treaty or refusal.
    SetSetting(kWood, 1, 100);
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"no treaty", [&] { Player(0)->SetTreatyStatus(1, TREATY_PEACEPACT); }},
        {"refused ware", [&] { Player(1)->SetWareRefused(0, kWood, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32 stock = m_Partner->GetCity()->GetStock(kWood);
        c.arrange();
        EXPECT_EQ(Trade(m_Partner, kWood, -10), STradeResult {});
        EXPECT_EQ(Cargo(m_Ship)->GetAmountOf(kWood, 0), 10);
        EXPECT_EQ(m_Partner->GetCity()->GetStock(kWood), stock);
        // Both conditions are restored whichever case ran, so the next case and the call after the
        // loop start from a state that allows trade.
        Player(0)->SetTreatyStatus(1, TREATY_TRADETREATY);
        Player(1)->SetWareRefused(0, kWood, false);
    }
    EXPECT_EQ(Cargo(m_Ship)->Trade(999999, kWood, -10, -1, 0, -1, false, false), STradeResult {});
    // The refused ware is the partner's blocked purchase, once.
    EXPECT_EQ(triggers.m_blockedPurchaseTries, (std::map<int32, std::set<int32>> {{1, {kWood}}}));
}

TEST_F(TransportTradeTest, AForeignStorageWithoutASettingForTheWareTakesNothingAndPaysNothing)
{
    Cargo(m_Ship)->AddGoods(kFlour, 10, false, 0);
    const int32 stock = m_Partner->GetCity()->GetStock(kFlour);
    EXPECT_EQ(Trade(m_Partner, kFlour, -10), STradeResult {});
    EXPECT_EQ(Cargo(m_Ship)->GetAmountOf(kFlour, 0), 10);
    EXPECT_EQ(m_Partner->GetCity()->GetStock(kFlour), stock);
    EXPECT_EQ(Player(0)->GetResource(0), kMoney);
    EXPECT_EQ(Player(1)->GetResource(0), kMoney);
}

TEST_F(TransportTradeTest, QuestAndPrestigeItemsStayWithTheirOwner)
{
    Cargo(m_Ship)->AddGoods(kQuestItem, 1, false, 0);
    Cargo(m_Ship)->AddGoods(kPrestigeItem, 1, false, 0);
    EXPECT_EQ(Trade(m_Partner, kQuestItem, -1), STradeResult {});
    EXPECT_EQ(Trade(m_Partner, kPrestigeItem, -1), STradeResult {});
    EXPECT_EQ(Cargo(m_Ship)->CountPrestigeItems(), 1);
    // The owner's own Kontor takes both.
    EXPECT_EQ(Trade(m_Own, kPrestigeItem, -1).m_Amount, -1);
    EXPECT_EQ(Trade(m_Own, kQuestItem, -1).m_Amount, -1);
    EXPECT_TRUE(Cargo(m_Ship)->IsEmpty());
}

TEST_F(TransportTradeTest, PrestigeItemsAreCountedAndTakenPieceByPiece)
{
    Cargo(m_Ship)->AddGoods(kPrestigeItem, 1, false, 0);
    Cargo(m_Ship)->AddGoods(kWood, 5, false, 0);
    std::vector<int32> taken;
    // Returns true when it took something and puts the GUIDs into the list; other goods stay
    // aboard. With nothing left the second call returns false.
    EXPECT_TRUE(Cargo(m_Ship)->TakePrestigeItems(taken));
    EXPECT_EQ(taken, std::vector<int32> {kPrestigeItem});
    EXPECT_EQ(Cargo(m_Ship)->CountPrestigeItems(), 0);
    EXPECT_EQ(Cargo(m_Ship)->GetAmountOf(kWood, 0), 5);
    EXPECT_FALSE(Cargo(m_Ship)->TakePrestigeItems(taken));
}

TEST_F(TransportTradeTest, FitsIntoTriesTheCargoOnACopyOfTheOther)
{
    CHandle* other = MakeShip(0, 3, 3);
    Cargo(m_Ship)->AddGoods(kWood, 60, false, 0);
    EXPECT_TRUE(Cargo(m_Ship)->FitsInto(*Cargo(other)));
    // One free slot of 50 t is too little for the 60 t.
    Cargo(other)->AddGoods(kFlour, 150, false, 0);
    EXPECT_FALSE(Cargo(m_Ship)->FitsInto(*Cargo(other)));
    // Nothing was moved by the test.
    EXPECT_EQ(Cargo(other)->GetGoodsTotal(), 150);
    EXPECT_EQ(Cargo(m_Ship)->GetGoodsTotal(), 60);
}

// --- Build payment -------------------------------------------------------------------------

using PayBuildCostTest = TransportTradeTest;

TEST_F(PayBuildCostTest, EachCodeAndTheRoundingToTons)
{
    CPropertyTransport& cargo = *Cargo(m_Ship);
    struct Case {
        const char* name;
        int32 money, honour, wood;
        int32 guid;
        int32 code;
    };
    // The galleon costs 50000 money, 10 honour and 2500 kg of wood, as the payment at the end
    // shows. The failing galleon cases stay just below one of these: 49999, 9, or 2 t. An unknown
    // GUID answers like missing goods, while an asset without build cost is payable with nothing.
    const std::vector<Case> cases = {
        {"payable", 60000, 20, 3, kGalleon, CPropertyTransport::BUILDPAY_OK},
        {"money", 49999, 20, 3, kGalleon, CPropertyTransport::BUILDPAY_NO_MONEY},
        {"honour", 60000, 9, 3, kGalleon, CPropertyTransport::BUILDPAY_NO_HONOR},
        {"2 t for 2500 kg", 60000, 20, 2, kGalleon, CPropertyTransport::BUILDPAY_NO_GOODS},
        {"no asset", 60000, 20, 3, 999999, CPropertyTransport::BUILDPAY_NO_GOODS},
        {"no build cost", 0, 0, 0, kShip, CPropertyTransport::BUILDPAY_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // AddGoods() adds to what is aboard, so the former case's wood has to go first.
        cargo.ClearAll();
        cargo.AddGoods(kWood, c.wood, false, 0);
        Player(0)->SetResource(0, c.money);
        Player(0)->SetResource(1, c.honour);
        // With true the cost is checked but not taken: cargo and money are unchanged afterwards,
        // even when the answer is OK.
        EXPECT_EQ(cargo.PayBuildCost(c.guid, true), c.code);
        EXPECT_EQ(cargo.GetAmountOf(kWood, 0), c.wood);
        EXPECT_EQ(Player(0)->GetResource(0), c.money);
    }
    // Paying 2500 kg takes 3 t; the island build command's payment is this one.
    cargo.ClearAll();
    // 4 t instead of 3 make the rounding visible: 2500 kg taken as 3 t leave 1 t.
    cargo.AddGoods(kWood, 4, false, 0);
    Player(0)->SetResource(0, 60000);
    Player(0)->SetResource(1, 20);
    EXPECT_EQ(cargo.PayObjectCosts(kGalleon, false), CPropertyTransport::BUILDPAY_OK);
    EXPECT_EQ(cargo.GetAmountOf(kWood, 0), 1);
    EXPECT_EQ(Player(0)->GetResource(0), 10000);
    EXPECT_EQ(Player(0)->GetResource(1), 10);
}

TEST_F(PayBuildCostTest, AnObjectThatNeedsClaimWaitsForAFreeClaim)
{
    CGameFolderEdit edit;
    ASSERT_TRUE(edit.InsertBefore(CGameFolderEdit::kAssets, "<Name>Swordsman</Name>", "<MilitaryClaimDemand>",
                                  "<BuildCost><MoneyCost>10</MoneyCost></BuildCost>\n"));
    // The inserted cost is read when the assets are loaded again. The player's 100000 covers its
    // 10, so money can't be the cause of a refusal below.
    ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
    // Every claim the residents give is used: the claim check refuses.
    World()->AddMilitaryClaimUsed(0, World()->GetMilitaryClaimTotal(0));
    EXPECT_EQ(Cargo(m_Ship)->PayBuildCost(kSwordsman, true), CPropertyTransport::BUILDPAY_NO_CLAIM);
    World()->SetClaimChecksOff(true);
    EXPECT_EQ(Cargo(m_Ship)->PayBuildCost(kSwordsman, true), CPropertyTransport::BUILDPAY_OK);
    // A free claim is enough with the checks on.
    World()->SetClaimChecksOff(false);
    // Adding the negated count brings the used claims to 0, and the total must be above 0 for a
    // claim to be free.
    World()->AddMilitaryClaimUsed(0, -World()->GetMilitaryClaimUsed(0));
    ASSERT_GT(World()->GetMilitaryClaimTotal(0), 0);
    EXPECT_EQ(Cargo(m_Ship)->PayBuildCost(kSwordsman, true), CPropertyTransport::BUILDPAY_OK);
}
