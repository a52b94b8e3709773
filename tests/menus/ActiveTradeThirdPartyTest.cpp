// The active trade panel with a third party on the bundled map (player 1
// plays the admiral profile as a free harbour: wood sold and tools bought at
// the peasant level): the offers by level with their item places, the
// partner's remaining wish on the offer buttons, and the direct trade cut to
// what the party holds.

#include "tests/Game/RecordingDoubles.h"
#include "tests/data/PropertyDataTestSupport.h"
#include "tests/Game/ThirdParty/ThirdPartyTestSupport.h"
#include "tests/menus/MenuWindowSupport.h"

#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyWares.h"
#include "data/AssetDefinitions.h"
#include "platform/WideString.h"
#include "data/ProfileDataRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUITextElement.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/objectmenus/ActiveTrade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace ThirdPartyTest;

namespace
{
constexpr int32 kPeasant = 7;
constexpr int32 kTradeShip = 104001;
// An item the peasant level offers in the test.
constexpr int32 kItem = 109010;

// Gives an empty string for a label without a text state, so a label that was never written fails
// the comparison instead of crashing the test.
std::u16string LabelText(const std::string& name)
{
    const CGUITextElementState* state =
        QuorTest::MenuWindow<CGUIWndLabel>(name.c_str())->GetTextElement().GetState();
    return state ? std::u16string(state->m_Literal.GetString()) : std::u16string();
}

// Widens byte by byte, which is right for the plain digits it is used on but not for text outside
// ASCII.
std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The third party's Kontor, its storage and a ship of the human player, with the panel on top.
// Commands are recorded and not run, so stocks stay as a test set them even after a trade was
// posted.
class ActiveTradeThirdPartyTest : public CPartyWorld
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CPartyWorld::SetUp();
        // A failed ASSERT in the base class leaves only that function, so without this check the
        // code below would go on with a half-built world.
        if (HasFatalFailure())
            return;
        Player(kParty)->SetType(PLAYERTYPE_HARBOUR);
        m_Engine->m_CurPlayerID = kHuman;
        CIsland* island = m_World->GetIsland(m_World->GetIslandIDOfObject(kParty));
        ASSERT_NE(island, nullptr);
        m_Base = Kontor(kParty, island->GetIslandID());
        ASSERT_NE(m_Base, nullptr);
        m_Storage = island->GetWarehouse(kParty);
        ASSERT_NE(m_Storage, nullptr);
        m_Wood = ProductFromName("Wood", -1);
        m_Tools = ProductFromName("Tools", -1);
        m_World->RecordResidentLevelReached(kHuman, kPeasant);
        // Wish() and several tests dereference this entry, so its absence has to stop the set-up
        // here.
        ASSERT_NE(Peasants(), nullptr);
        const CFixedVector2 at(m_Base->m_Position.m_x + 2 * 4096, m_Base->m_Position.m_z);
        m_Ship = Make(kTradeShip, at, kHuman);
        // A ship that could not be made leads to a null property and a failed ASSERT instead of a
        // crash.
        auto* ship = m_Ship ? dynamic_cast<CPropertyShip*>(m_Ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
        ASSERT_NE(ship, nullptr);
        ASSERT_NE(m_Ship->GetProperty(PROPERTYTYPE_TRANSPORT), nullptr);
        // The partner is entered by hand, so the panel finds the Kontor without the game having to
        // work out which ships are near.
        ship->m_TradePartners = {m_Base->m_ID};
        m_Panel = std::make_unique<CActiveTradeListener>(m_Engine.get(), *m_Engine->GetActiveTransaction());
        CGUIListenerHelper::GetInstance().SetLoadQuantity(10);
    }
    void TearDown() override
    {
        // As in any test with the panel, it must go before the engine whose transaction it was
        // given.
        m_Panel.reset();
        CPartyWorld::TearDown();
    }
    // The event id is looked up in the panel's event list, and a name that is not there is sent
    // with -1.
    int32 Send(const char* event, const char* parameters)
    {
        CGUIListenerMessage message(event, parameters);
        int32 id = -1;
#define QUOR_TEST_EVENT(number, name, kinds, handler) \
    if (std::string(name) == event)                   \
        id = ActiveTradeBase::kMenuID + number;
        QUOR_ACTIVE_TRADE_EVENTS(QUOR_TEST_EVENT)
#undef QUOR_TEST_EVENT
        message.m_EventID = id;
        return static_cast<ActiveTradeBase*>(m_Panel.get())->OnListenerMessage(message, CGUIEventContext());
    }
    void Select(CHandle* object)
    {
        m_World->ClearSelection();
        m_World->Select(object, false, false);
    }
    // The amount is in kilograms in spite of the name: 3000 stands for 3 t. The difference to the
    // present stock is passed on, so the call sets an absolute value.
    void SetTons(int32 ware, int32 kg) { m_Storage->ChangeStock(ware, kg - m_Storage->GetStock(ware)); }
    // Looked up anew on each call, because tests change the profile and the player's type after
    // the set-up and an older pointer might no longer be the party's data.
    CThirdPartyProductActivation* Peasants() { return Data() ? Data()->GetWares()->Find(kPeasant) : nullptr; }
    // The number of tons the level wants of a ware it buys, or -1 for a ware it does not list.
    // Peasants() has to be valid.
    int32 Wish(int32 ware)
    {
        const ProfileTradeProduct* product = CActiveTradeListener::FindLevelWare(*Peasants(), ware);
        return product ? product->m_ProductCount : -1;
    }
    CActiveTransaction& Record() { return *m_Engine->GetActiveTransaction(); }
    // The entries still start with id and argument count, so argument n of a command is found at
    // index n + 2.
    std::vector<std::vector<int32>> Commands(int32 id) { return QuorTest::CommandsWithID(m_MainControl.m_Commands, id); }

    CRecordingGUICore m_GUI;
    std::unique_ptr<CActiveTradeListener> m_Panel;
    CHandle* m_Base = nullptr;
    CHandle* m_Ship = nullptr;
    CWarehouse* m_Storage = nullptr;
    int32 m_Wood = -1;
    int32 m_Tools = -1;
};

// A level's block lists its wares first and its item places after them. A ware the party sells
// shows its stock, even 0; a ware it buys shows the open wish as a negative amount and is marked
// as a demand. With a wish of 20 and 3 t in stock the offer would read -17.
TEST_F(ActiveTradeThirdPartyTest, TheLevelsWaresComeFirstWithStockOrWishThenItsItemPlaces)
{
    const int32 places = CActiveTradeListener::ItemPlaces(Player(kParty));
    ASSERT_GE(places, 1) << "the admiral's honour trade table gives item places";
    // The wish has to be above the 3 t in stock, or no open demand would be left to check.
    ASSERT_GT(Wish(m_Tools), 3);
    SetTons(m_Wood, 0);  // sells, but holds nothing
    SetTons(m_Tools, 3000);
    // The leading 0 is an empty item entry. It takes no place, so the real item lands in offer 2,
    // directly after the two wares.
    Peasants()->m_CurrentItems = {0, kItem};
    Select(m_Ship);
    Send("TRADE_BUTTON_CLICKED", "0; 0");
    ASSERT_EQ(m_Engine->m_TradeFlag, 1);
    const TradeEntry wood = Record().GetOffer(0);
    EXPECT_EQ(wood.m_Ware, m_Wood);
    EXPECT_EQ(wood.m_Amount, 0) << "an empty stock still gives its offer";
    EXPECT_EQ(wood.m_Demand, 0);
    const TradeEntry tools = Record().GetOffer(1);
    EXPECT_EQ(tools.m_Ware, m_Tools);
    EXPECT_EQ(tools.m_Amount, -(Wish(m_Tools) - 3));
    EXPECT_EQ(tools.m_Demand, 1);
    // The level's one item takes the first item place after the wares.
    EXPECT_EQ(Record().GetOffer(2).m_Ware, kItem);
    EXPECT_EQ(Record().GetOffer(2).m_Amount, 1);
    // Two wares, the item places and four more places make the count, which is capped by the size
    // of the record.
    EXPECT_EQ(Record().GetOfferCount(), std::min(2 + places + 4, CActiveTransaction::kOfferCount));
}

// The amount on a demand button is worked out at the redraw and not taken from the offer alone, so
// goods already laid in the sell lane lower it at once. With a wish of 20, 3 t in stock and 2 t in
// the lane it would show 15.
TEST_F(ActiveTradeThirdPartyTest, TheDemandShowsThePartnersWishLessStockAndTheFirstSellLane)
{
    const std::string prefix = "NEUTRALBASE_";
    // The redraw finds its windows by prefix, family and a number from 1, so labels and buttons
    // are made for three places although the level has two wares.
    for (const char* family : {"WARE_PANEL", "WARE_AMOUNT", "WARE_PRICE", "WARE_LOCK", "ITEM_PANEL", "BG"})
        for (int32 k = 1; k <= 3; ++k)
            QuorTest::AddMenuWindow(m_GUI.GetDesktop(), {prefix + family + std::to_string(k), CGUIWndLabel::kWidgetType});
    for (const char* family : {"WARE_ICONBUTTON", "ITEM_ICONBUTTON"})
        for (int32 k = 1; k <= 3; ++k)
            QuorTest::AddMenuWindow(m_GUI.GetDesktop(),
                                    {prefix + family + std::to_string(k), CGUIWndButton::kWidgetType});
    // One kilogram short of 13 t: whole tons are cut off and not rounded, so 12 is shown.
    SetTons(m_Wood, 12999);
    SetTons(m_Tools, 3000);
    // The trade opened from the Kontor: the offers are drawn for its level.
    Select(m_Base);
    Send("TRADE_BUTTON_CLICKED", "0; 0");
    ASSERT_EQ(m_Engine->m_TradeFlag, 1);
    // Written straight into the record, as this test is about the redraw and not about moving
    // goods.
    Record().m_SellLanes[0] = TradeEntry{m_Tools, 2, 0, 0, 0, 2};
    Send("UPDATE_WAREHOUSE_BUTTONS", prefix.c_str());
    EXPECT_TRUE(QuorTest::MenuWindowShown((prefix + "WARE_PANEL1").c_str()));
    EXPECT_EQ(LabelText(prefix + "WARE_AMOUNT1"), u"12") << "wood: what the party holds";
    EXPECT_EQ(LabelText(prefix + "WARE_AMOUNT2"), U16(std::to_string(Wish(m_Tools) - 3 - 2)))
        << "tools: the wish less 3 t in stock and 2 t in the first sell lane";
    EXPECT_FALSE(QuorTest::MenuWindowShown((prefix + "WARE_LOCK1").c_str())) << "no achievement locks the level";
}

// For a third party the limit is the whole stock in full tons, with no kept amount taken off: 50
// asked of 12999 kg gives 12. Asking for 5 leaves 5.
TEST_F(ActiveTradeThirdPartyTest, ADirectTradeTakesAtMostThePartysStockOfAWareItsLevelsList)
{
    SetTons(m_Wood, 12999);
    const auto direct = [&](int32 ware, int32 amount) {
        const std::string text = "152522; " + std::to_string(m_Ship->m_ID) + "; " + std::to_string(m_Base->m_ID) +
                                 "; " + std::to_string(ware) + "; " + std::to_string(amount) + "; 0; 0";
        Send("DIRECT_TRADE", text.c_str());
    };
    direct(m_Wood, 50);
    auto trades = Commands(0x50000015);
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(trades[0], (std::vector<int32>{0x50000015, 9, m_Ship->m_ID, m_Base->m_ID, 1, 1, m_Wood, 12, 0, 0, -1}));
    direct(m_Wood, 5);
    trades = Commands(0x50000015);
    ASSERT_EQ(trades.size(), 2u);
    // Index 7 is the sixth argument, the amount, after the id and the argument count.
    EXPECT_EQ(trades[1][7], 5) << "less than the stock goes whole";
    // A ware the party's levels do not list: nothing.
    int32 unlisted = 1;
    // Looks for the lowest ware the level does not list. The loop also stops at 67, so the check
    // after it makes sure that the ware found is really an unlisted one.
    while (unlisted < 67 && CActiveTradeListener::FindLevelWare(*Peasants(), unlisted))
        ++unlisted;
    ASSERT_EQ(CActiveTradeListener::FindLevelWare(*Peasants(), unlisted), nullptr);
    // With 20 t in stock the amount cannot be the reason for the refusal, which leaves the level's
    // list. The count of trades stays at 2 because the list of commands was not cleared.
    SetTons(unlisted, 20000);
    direct(unlisted, 5);
    EXPECT_EQ(Commands(0x50000015).size(), 2u);
}
} // namespace

namespace
{
// All levels share one list of offers, and the tab decides which block of it is drawn. Window
// numbers start again at 1 in each block and items are counted apart from wares, so the same first
// window shows tools on one tab and wood on the other.
TEST_F(ActiveTradeThirdPartyTest, TheSecondLevelsTabShowsOnlyItsOffersWithItsItemsNumberedAfterItsWares)
{
    constexpr int32 kCitizen = 8;
    // The admiral also trades at the citizen level: tools sold, up to 30 t.
    EditProfile(kAdmiral, "LevelTradeData",
                "<Citizen><Products><Item><Product>Tools</Product><SellProduct>1</SellProduct>"
                "<ProductCount>30</ProductCount></Item></Products></Citizen>");
    // The type is set again after the profile was edited and before the level is looked up; the
    // citizen entry asserted below depends on the edited profile being in use.
    Player(kParty)->SetType(PLAYERTYPE_HARBOUR);
    CThirdPartyProductActivation* citizens = Data() ? Data()->GetWares()->Find(kCitizen) : nullptr;
    ASSERT_NE(citizens, nullptr);
    citizens->m_CurrentItems = {kItem};
    m_World->RecordResidentLevelReached(kHuman, kCitizen);
    const int32 places = CActiveTradeListener::ItemPlaces(Player(kParty));
    ASSERT_GE(places, 1);
    const std::string prefix = "NEUTRALBASE_";
    for (int32 k = 1; k <= 4; ++k) {
        for (const char* family : {"WARE_PANEL", "WARE_AMOUNT", "WARE_PRICE", "WARE_LOCK", "ITEM_PANEL", "ITEM_AMOUNT",
                                   "ITEM_PRICE", "ITEMTYPE_ICON", "ITEM_LOCK", "BG"})
            QuorTest::AddMenuWindow(m_GUI.GetDesktop(), {prefix + family + std::to_string(k), CGUIWndLabel::kWidgetType});
        for (const char* family : {"WARE_ICONBUTTON", "ITEM_ICONBUTTON"})
            QuorTest::AddMenuWindow(m_GUI.GetDesktop(), {prefix + family + std::to_string(k), CGUIWndButton::kWidgetType});
    }
    SetTons(m_Wood, 7000);
    SetTons(m_Tools, 4000);
    Select(m_Base);
    Send("TRADE_BUTTON_CLICKED", "0; 0");
    ASSERT_EQ(m_Engine->m_TradeFlag, 1);
    // The citizen level's block follows the peasant level's wares and item places.
    const int32 first = 2 + places;
    ASSERT_EQ(Record().GetOffer(first).m_Ware, m_Tools);
    // The same ware stands in both blocks: the peasant level buys tools, the citizen level sells
    // them, so here the offer is the stock of 4 t.
    ASSERT_EQ(Record().GetOffer(first).m_Amount, 4);
    ASSERT_EQ(Record().GetOffer(first + 1).m_Ware, kItem);
    Send("SET_TRADE_LEVEL", "1");
    ASSERT_EQ(m_Panel->m_TradeLevel, kCitizen);
    Send("UPDATE_WAREHOUSE_BUTTONS", prefix.c_str());
    // Place 1 is the citizen level's tools; the item is the level's item 1.
    const int32 toolsIcon = g_pGUIBalancing->GetProductIconGUID(m_Tools);
    const int32 woodIcon = g_pGUIBalancing->GetProductIconGUID(m_Wood);
    // The icons are what tells the two wares apart below, so equal ones would make those checks
    // worthless.
    ASSERT_NE(toolsIcon, woodIcon);
    EXPECT_TRUE(QuorTest::MenuWindowShown((prefix + "WARE_PANEL1").c_str()));
    EXPECT_EQ(LabelText(prefix + "WARE_AMOUNT1"), u"4");
    EXPECT_EQ(QuorTest::MenuWindow<CGUIWndButton>((prefix + "WARE_ICONBUTTON1").c_str())->GetIconGUID(), toolsIcon);
    EXPECT_TRUE(QuorTest::MenuWindowShown((prefix + "ITEM_PANEL1").c_str()));
    EXPECT_TRUE(QuorTest::MenuWindowShown((prefix + "ITEM_ICONBUTTON1").c_str()));
    // The item is offer first + 1 in the record but number 1 among the level's items, and an
    // item's icon is its own GUID.
    EXPECT_EQ(QuorTest::MenuWindow<CGUIWndButton>((prefix + "ITEM_ICONBUTTON1").c_str())->GetIconGUID(), kItem);
    // The peasant level's wood is not on this tab.
    for (int32 k = 1; k <= 4; ++k)
        EXPECT_NE(QuorTest::MenuWindow<CGUIWndButton>((prefix + "WARE_ICONBUTTON" + std::to_string(k)).c_str())
                      ->GetIconGUID(),
                  woodIcon)
            << k;
    // The peasant tab shows its own wood first.
    Send("SET_TRADE_LEVEL", "0");
    // Changing the level does not redraw the offers, so the redraw is asked for again.
    Send("UPDATE_WAREHOUSE_BUTTONS", prefix.c_str());
    EXPECT_EQ(QuorTest::MenuWindow<CGUIWndButton>((prefix + "WARE_ICONBUTTON1").c_str())->GetIconGUID(), woodIcon);
    EXPECT_EQ(LabelText(prefix + "WARE_AMOUNT1"), u"7");
}
} // namespace

namespace
{
// A caravan trade post of the faction (player 1, now a neutral building
// owner) by its Kontor, where player 0 has a warehouse too.
class ActiveTradeNeutralBuildingTest : public ActiveTradeThirdPartyTest
{
protected:
    static constexpr int32 kTradePost = 118211;

    // Goes on from the harbour set-up and turns the party into a neutral owner. The trade post's
    // asset has to be loaded before the building can be made, and the human player's warehouse
    // must stand on the same island, since it takes the place of a ship's holds.
    void SetUp() override
    {
        ActiveTradeThirdPartyTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories("mod");
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete on disk when it is loaded below.
        std::ofstream("mod/ActiveTradePost.xml")
            << "<Assets><Asset><Template>Factory</Template><Values><Standard><Name>trade post</Name><GUID>"
            << kTradePost
            << "</GUID></Standard><Object><Variations><Item><Filename>data/graphics/buildings/wheat_farm_01.cfg"
               "</Filename></Item></Variations></Object><Selection></Selection><ThirdpartyObject>"
               "<NeutralBuildingType>Trade</NeutralBuildingType></ThirdpartyObject><Factory></Factory>"
               "</Values></Asset></Assets>";
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(
            Platform::Utf8ToUtf16("mod/ActiveTradePost.xml").c_str()));
        Player(kParty)->SetType(PLAYERTYPE_NEUTRAL);
        const CFixedVector2 near(m_Base->m_Position.m_x - 3 * 4096, m_Base->m_Position.m_z);
        m_Building = Make(kTradePost, near, kParty);
        ASSERT_NE(m_Building, nullptr);
        const CFixedVector2 own(m_Base->m_Position.m_x, m_Base->m_Position.m_z - 4 * 4096);
        ASSERT_NE(Make(kWarehouse, own, kHuman), nullptr);
        m_Island = m_World->GetIsland(m_Building->GetIslandID());
        ASSERT_NE(m_Island, nullptr);
        m_Own = m_Island->GetWarehouse(kHuman);
        ASSERT_NE(m_Own, nullptr) << "player 0's warehouse on the faction's island";
        // The party's storage has to be the one on this island, or SetTons would change a stock
        // the building does not sell from.
        ASSERT_EQ(m_Island->GetWarehouse(kParty), m_Storage);
    }
    void TearDown() override
    {
        ActiveTradeThirdPartyTest::TearDown();
        // The override went into a shared instance that outlives the test, so the definitions are
        // loaded afresh for the tests after it.
        CAssetDefinitions::GetInstance()->Load();
    }

    CHandle* m_Building = nullptr;
    CIsland* m_Island = nullptr;
    CWarehouse* m_Own = nullptr;
};

// No ship takes part: the engine's ship and partner ids stay -1 and just the record knows the
// building. The holds are made from the offered wares, filled with what the player's own warehouse
// has of each.
TEST_F(ActiveTradeNeutralBuildingTest, TheOwnWarehouseStandsInForTheHoldsAndThePurchaseLeavesTheTradeOpen)
{
    SetTons(m_Wood, 12999);
    SetTons(m_Tools, 3000);
    m_Own->ChangeStock(m_Tools, 2000 - m_Own->GetStock(m_Tools));
    Select(m_Building);
    Send("INITIALISE_NEUTRALBUILDING_TRADE", "");
    ASSERT_EQ(m_Engine->m_TradeFlag, 1);
    EXPECT_EQ(m_Engine->m_TradeShipHID, -1);
    EXPECT_EQ(m_Engine->m_TradePartnerHID, -1);
    EXPECT_EQ(Record().m_PartnerHID, m_Building->m_ID);
    // The level's wares, the wish not turned into a demand.
    EXPECT_EQ(Record().GetOffer(0).m_Ware, m_Wood);
    EXPECT_EQ(Record().GetOffer(0).m_Amount, 12);
    EXPECT_EQ(Record().GetOffer(1).m_Ware, m_Tools);
    // At a Kontor this would be negative with a demand mark; for the building the open wish stays
    // a positive amount.
    EXPECT_EQ(Record().GetOffer(1).m_Amount, Wish(m_Tools) - 3);
    // The holds: the offered wares in ascending order with the own stock.
    const int32 low = std::min(m_Wood, m_Tools);
    const int32 high = std::max(m_Wood, m_Tools);
    EXPECT_EQ(Record().GetShipSlotCount(), 2);
    EXPECT_EQ(Record().GetShipSlot(0).m_Ware, low);
    EXPECT_EQ(Record().GetShipSlot(1).m_Ware, high);
    // The holds go by ware number, so the place of the 2 t of tools depends on which of the two
    // wares has the lower one.
    EXPECT_EQ(Record().GetShipSlot(low == m_Tools ? 0 : 1).m_Amount, 2);
    EXPECT_GE(Record().GetSlotCapacity(), 99999);
    // The purchase of the buy lanes: one command; the command's receiver ends the trade.
    Record().m_BuyLanes[0] = TradeEntry{m_Wood, 5, 0, 0, 0, 5};
    Send("EXECUTE_TRADE", "");
    const auto purchases = Commands(0x50000017);
    ASSERT_EQ(purchases.size(), 1u);
    // A purchase has its own command with building, buyer, ware and amount, here 4 arguments for
    // one ware.
    EXPECT_EQ(purchases[0], (std::vector<int32>{0x50000017, 4, m_Building->m_ID, kHuman, m_Wood, 5}));
    // The flag has to survive the panel's work, because the recorded command has not been received
    // yet.
    EXPECT_EQ(m_Engine->m_TradeFlag, 1);
    const auto actions = Commands(CWorldManager::kCmdPlayerAction);
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.back(), (std::vector<int32>{CWorldManager::kCmdPlayerAction, 4, CWorldManager::kActionTradeFinished,
                                                  kHuman, kParty, m_Island->GetIslandID()}));
}
} // namespace

namespace
{
// Six wares added to wood and tools make eight, more than the record has holds for. The wares are
// sorted before the list is cut, so the two highest numbers drop out and not the two listed last.
TEST_F(ActiveTradeNeutralBuildingTest, EightWaresOfTheLevelGiveSixHoldsOfTheLowestWares)
{
    std::string products;
    for (const char* name : {"Beer", "Bread", "Cider", "Coal", "Fur", "Iron"})
        products += std::string("<Item><Product>") + name + "</Product><SellProduct>1</SellProduct></Item>";
    EditProfile(kAdmiral, "Products", products);
    Player(kParty)->SetType(PLAYERTYPE_NEUTRAL);
    ASSERT_NE(Peasants(), nullptr);
    ASSERT_EQ(Peasants()->GetLevelTradeData()->m_Products.size(), 8u);
    std::vector<int32> wares;
    // A product below kWareCount already is a ware index; a larger number is a GUID and has to be
    // turned into the index first, or the sorted order would mix two kinds of number.
    for (const ProfileTradeProduct& product : Peasants()->GetLevelTradeData()->m_Products)
        wares.push_back(product.m_Product < kWareCount ? product.m_Product : GetWareIndex(product.m_Product));
    std::sort(wares.begin(), wares.end());
    // Duplicates would share one hold and give fewer than six, so the test makes sure there are
    // none.
    ASSERT_EQ(std::adjacent_find(wares.begin(), wares.end()), wares.end()) << "eight different wares";
    Select(m_Building);
    Send("INITIALISE_NEUTRALBUILDING_TRADE", "");
    ASSERT_EQ(m_Engine->m_TradeFlag, 1);
    EXPECT_EQ(Record().GetShipSlotCount(), CActiveTransaction::kShipSlotCount);
    for (int32 i = 0; i < CActiveTransaction::kShipSlotCount; ++i)
        EXPECT_EQ(Record().GetShipSlot(i).m_Ware, wares[i]) << i;
    EXPECT_EQ(Record().GetTotalCapacity(), CActiveTransaction::kShipSlotCount * Record().GetSlotCapacity());
}
} // namespace

namespace
{
// The building's own record names an empty offer's tool-tip; another
// building's record and an offer in stock leave it alone.
TEST_F(ActiveTradeNeutralBuildingTest, AnEmptyOfferOfTheBuildingShowsItsRecordsStorageEmptyTip)
{
    constexpr int32 kEmptyTip = 5301;
    constexpr int32 kOtherTip = 5302;
    constexpr int32 kStaleTip = 5303;
    // Added to a tip's text id to get the text for the disabled button: 5301 becomes 20005301.
    constexpr int32 kDisabledTip = 20000000;
    const auto record = [](int32 asset, int32 empty) {
        return "<Item><SelectedAsset>" + std::to_string(asset) + "</SelectedAsset><StorageEmpty>" +
               std::to_string(empty) + "</StorageEmpty></Item>";
    };
    CPropertyDataContainer balancing(nullptr, false);
    // The last record of the building's GUID counts.
    ReadGroups(balancing, "<GUIBalancing><NeutralBuildingValues><TradeValues>" +
                               record(kTradePost, kStaleTip) + record(kTradePost + 1, kOtherTip) +
                               record(kTradePost, kEmptyTip) + "</TradeValues></NeutralBuildingValues></GUIBalancing>");
    // Puts the global pointer back on every way out, including the early return of a failed
    // ASSERT. It is declared after the container, so it is destroyed first and the global does not
    // point into a container that is gone.
    struct SRestore
    {
        CPropertyDataGUIBalancing* m_Saved = g_pGUIBalancing;
        ~SRestore() { g_pGUIBalancing = m_Saved; }
    } restore;
    g_pGUIBalancing = balancing.GetGUIBalancing();
    ASSERT_NE(g_pGUIBalancing, nullptr);
    // The text exists for each of the three tips, so a wrong record would show up as a wrong
    // number and not as a missing text.
    for (const int32 text : {kEmptyTip, kOtherTip, kStaleTip})
        m_GUI.m_Texts.m_Texts[text + kDisabledTip] = "tip";
    const std::string prefix = "NEUTRALBASE_";
    for (const char* family : {"WARE_PANEL", "WARE_AMOUNT", "WARE_PRICE", "WARE_LOCK", "ITEM_PANEL", "BG"})
        for (int32 k = 1; k <= 2; ++k)
            QuorTest::AddMenuWindow(m_GUI.GetDesktop(), {prefix + family + std::to_string(k), CGUIWndLabel::kWidgetType});
    for (const char* family : {"WARE_ICONBUTTON", "ITEM_ICONBUTTON"})
        for (int32 k = 1; k <= 2; ++k)
            QuorTest::AddMenuWindow(m_GUI.GetDesktop(),
                                    {prefix + family + std::to_string(k), CGUIWndButton::kWidgetType});
    // Wood with no stock is the empty offer. Tools have an open wish above 3 t and so a positive
    // amount, which must keep the tip away from their button.
    SetTons(m_Wood, 0);
    SetTons(m_Tools, 3000);
    Select(m_Building);
    Send("INITIALISE_NEUTRALBUILDING_TRADE", "");
    ASSERT_EQ(m_Engine->m_TradeFlag, 1);
    ASSERT_EQ(Record().GetOffer(0).m_Ware, m_Wood);
    ASSERT_EQ(Record().GetOffer(0).m_Amount, 0);
    ASSERT_GT(Record().GetOffer(1).m_Amount, 0);
    Send("UPDATE_WAREHOUSE_BUTTONS", prefix.c_str());
    const auto disabledTip = [&](int32 k) {
        return QuorTest::MenuWindow<CGUIWndButton>((prefix + "WARE_ICONBUTTON" + std::to_string(k)).c_str())
            ->GetButtonSetting()
            .m_DisabledToolTip.m_TextGUID;
    };
    // The first record has the same building but the stale tip and the second belongs to another
    // asset, so 20005301 can only come from the third.
    EXPECT_EQ(disabledTip(1), kEmptyTip + kDisabledTip);
    EXPECT_NE(disabledTip(2), kEmptyTip + kDisabledTip) << "an offer in stock is not empty";
}

// The purchase drops the message list's forced message.
TEST_F(ActiveTradeNeutralBuildingTest, ThePurchaseClearsTheForcedMessage)
{
    CThirdMessageList* messages = m_Engine->GetThirdMessageList();
    ASSERT_NE(messages, nullptr);
    SetTons(m_Wood, 12999);
    Select(m_Building);
    Send("INITIALISE_NEUTRALBUILDING_TRADE", "");
    ASSERT_EQ(m_Engine->m_TradeFlag, 1);
    // Any id other than -1 would do; no message with this number is needed, as the purchase just
    // resets the field.
    messages->m_ForcedMessageID = 7;
    Record().m_BuyLanes[0] = TradeEntry{m_Wood, 5, 0, 0, 0, 5};
    Send("EXECUTE_TRADE", "");
    // Makes sure that the purchase really went out, so the cleared field is checked after a
    // completed purchase and not after an early return.
    ASSERT_EQ(Commands(0x50000017).size(), 1u);
    EXPECT_EQ(messages->m_ForcedMessageID, -1);
}
} // namespace
