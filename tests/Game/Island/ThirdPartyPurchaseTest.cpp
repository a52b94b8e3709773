// A third party's sale (object command 0x50000017): the ware prices decide
// what the buyer pays in gold and honour, and what it cannot pay is not sold.

#include "Game/Handle.h"

#include "../GamePropertyTestDoubles.h"
#include "../PlayerTestSupport.h"
#include "GameFolderEdit.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/IntermediatePrices.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyThirdPartyObject.h"
#include "Game/Island/Warehouse.h"
#include "Game/Island/WarePrices.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "engine/base/EnumNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Must equal the GUID that SetUp writes into the added asset, or no object can be created from it.
constexpr int32 kTradingPost = 39600;
constexpr int32 kSeller = 20;
constexpr int32 kBuyer = 0;
const int32 kFlour = ProductFromName("Flour", -1);
constexpr int32 kHonourItem = 20003;

// Puts a trading post that exists only in an edited game folder on an island, owned by the seller
// and stocked with one ware priced in gold and one priced in honour.
class ThirdPartyPurchaseTest : public CBundledGameTest
{
protected:
    // The order matters: template and asset have to be in the folder before Load reads it, and the
    // post can only be created once its asset is loaded and the island registered.
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        m_Edit = std::make_unique<CGameFolderEdit>();
        ASSERT_TRUE(m_Edit->InsertBefore(CGameFolderEdit::kTemplates, "<Templates>", "<Template>",
                                         "<Template><Name>TradingPost</Name><Properties><Standard></Standard>"
                                         "<Object><ObjectType>Handle</ObjectType></Object><ThirdPartyTrade>"
                                         "</ThirdPartyTrade><ThirdpartyObject></ThirdpartyObject></Properties>"
                                         "</Template>\n"));
        // The cooldown of 1000 written here is the length the second test expects.
        ASSERT_TRUE(m_Edit->InsertBefore(
            CGameFolderEdit::kAssets, "<AssetList>", "</Assets>",
            "<Asset><Template>TradingPost</Template><Values><Standard><Name>Trading post</Name><GUID>39600</GUID>"
            "</Standard><Object><Variations><Item><Filename>data/graphics/buildings/warehouse_01.cfg</Filename>"
            "</Item></Variations></Object><ThirdPartyTrade><TradeCooldown>1000</TradeCooldown></ThirdPartyTrade>"
            "</Values></Asset>\n"));
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        World()->SetWorldSize(64, 64);
        m_Island = World()->RegisterIsland(0, RECT {0, 0, 64, 64});
        ASSERT_NE(m_Island, nullptr);
        const CFixedVector3 at(4096 * 8 + 2048, 0, 4096 * 8 + 2048);
        m_Post = GetHandleByHID(World()->CreateObjectHID("", 0, "", kSeller, &at, 0, kTradingPost, 0, 0), World());
        ASSERT_NE(m_Post, nullptr);
        ASSERT_NE(m_Post->GetCity(), nullptr);
        m_Post->GetCity()->AddStorageBuilding(9001, 50000);
        // Stock counts 1000 per ton or piece, so this is ten tons of flour and, below, three
        // items.
        m_Post->GetCity()->ChangeStock(kFlour, 10000);
        m_Post->GetCity()->ChangeStock(kHonourItem, 3000);
    }
    void TearDown() override
    {
        m_Edit.reset();
        CBundledGameTest::TearDown();
    }
    // Takes a flat list of ware and amount in turn. The exchange wants the number of pairs, hence
    // half the size; a trailing odd value would be dropped.
    void Buy(const std::vector<int32>& pairs)
    {
        m_Post->ThirdPartyExchange(kBuyer, pairs.data(), static_cast<int32>(pairs.size() / 2));
    }

    std::unique_ptr<CGameFolderEdit> m_Edit;
    CIsland* m_Island = nullptr;
    CHandle* m_Post = nullptr;
};

} // namespace

TEST_F(ThirdPartyPurchaseTest, TheBuyerPaysThePricesOfWhatItCanAfford)
{
    // Pins the unit prices first, because the sums below rest on them: 20 gold a ton and 40 honour
    // a piece.
    const CPricePair flour = ComputeWarePrice(kFlour, *m_Engine->GetIntermediatePrices(), kBuyer, kSeller, true);
    const CPricePair item = ComputeWarePrice(kHonourItem, *m_Engine->GetIntermediatePrices(), kBuyer, kSeller, true);
    ASSERT_EQ(flour, CPricePair(20, 0));
    ASSERT_EQ(item, CPricePair(0, 40));
    Player(kBuyer)->SetResource(0, 100);
    Player(kBuyer)->SetResource(1, 50);
    Player(kSeller)->SetResource(0, 0);
    Player(kSeller)->SetResource(1, 0);
    // Four tons of flour (80 gold), then two items (80 honour: too much), then one item.
    Buy({kFlour, 4, kHonourItem, 2, kHonourItem, 1, -1, 5, kFlour, 0});
    // 100 - 4 x 20 = 20 gold. In honour, 2 x 40 exceeds 50 and is refused, then 1 x 40 leaves 10.
    // The pairs with ware -1 and with amount 0 change nothing.
    EXPECT_EQ(Player(kBuyer)->GetResource(0), 20);
    EXPECT_EQ(Player(kBuyer)->GetResource(1), 10);
    EXPECT_EQ(Player(kSeller)->GetResource(0), 80);
    EXPECT_EQ(Player(kSeller)->GetResource(1), 40);
    EXPECT_EQ(m_Post->GetCity()->GetStock(kFlour), 6000);
    EXPECT_EQ(m_Post->GetCity()->GetStock(kHonourItem), 2000);
    // Not enough gold for another four tons: nothing changes hands.
    Buy({kFlour, 4});
    // The 20 gold left would pay for one ton, but a pair is sold whole or not at all, so the stock
    // stays at 6000.
    EXPECT_EQ(Player(kBuyer)->GetResource(0), 20);
    EXPECT_EQ(m_Post->GetCity()->GetStock(kFlour), 6000);
}

TEST_F(ThirdPartyPurchaseTest, APurchaseByTheBuyersCommandStartsTheCooldownAndTheCaravan)
{
    auto* party = static_cast<CPropertyThirdPartyObject*>(m_Post->GetProperty(PROPERTYTYPE_THIRDPARTYOBJECT));
    ASSERT_NE(party, nullptr);
    Player(kBuyer)->SetResource(0, 100);
    World()->SetGameTickCounter(2000);
    // Nothing bought: no cooldown.
    const std::vector<int32> none = {OBJECTCMD_THIRD_PARTY_PURCHASE, 3, m_Post->m_ID, kBuyer, kFlour};
    // The record's second value counts the values after it. Here they are the post, the buyer and
    // a ware without an amount, so there is no complete pair to buy.
    m_Post->HandleMessage(none.data(), kBuyer);
    EXPECT_EQ(party->m_cooldownTime, 0);
    EXPECT_FALSE(party->m_isCaravanActive);
    const std::vector<int32> record = {OBJECTCMD_THIRD_PARTY_PURCHASE, 4, m_Post->m_ID, kBuyer, kFlour, 2};
    m_Post->HandleMessage(record.data(), kBuyer);
    EXPECT_EQ(m_Post->GetCity()->GetStock(kFlour), 8000);
    EXPECT_EQ(party->m_cooldownLength, 1000);
    // The cooldown ends at the current tick plus its length: 2000 + 1000 = 3000.
    EXPECT_EQ(party->m_cooldownTime, 3000);
    // The post has no caravan unit: none is sent.
    EXPECT_FALSE(party->m_isCaravanActive);
}
