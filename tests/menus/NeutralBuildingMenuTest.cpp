// The neutral building menu over the bundled map: player 1 is a neutral
// faction (the admiral's peasant wares: wood sold, tools bought) whose
// buildings are test assets made from player 0's wheat farm, so that they
// stand on player 0's street to its Kontor. The connected icon by the
// claim, the trade card and its cooldown ring, the trade rows, the start
// and end of the caravan trade, the production panel by the raw materials,
// the military panel, the wheels and the drop that the menu never takes.

#include "tests/Game/RecordingDoubles.h"
#include "tests/Game/ThirdParty/ThirdPartyTestSupport.h"
#include "tests/menus/MenuWindowSupport.h"

#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyFactory.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyThirdPartyObject.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestPool.h"
#include "Game/ThirdMessageList.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUITextElement.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/objectmenus/ManufactoryWheel.h"
#include "menus/objectmenus/NeutralBuildingMenu.h"
#include "menus/info/UnitSuffixText.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/texttags/TextTagProcessor.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace ThirdPartyTest;

namespace
{
using QuorTest::MenuWindow;
using QuorTest::MenuWindowShown;

// These GUIDs are repeated as literal text in the XML below, and the loader only sees that text,
// so a number changed here has to change there too. The barracks entry is also the one that
// carries the MilitaryObject the cooldown tests write to.
constexpr int32 kTradePost = 118201;
constexpr int32 kMill = 118202;
constexpr int32 kBakery = 118203;
constexpr int32 kBarracks = 118204;
constexpr int32 kProducer = 118205;

// Four neutral buildings of the wheat farm's shape: a caravan trade post, a
// production of one and of two raw materials, and a unit production.
const char* kNeutralBuildings = R"(<Assets>
<Asset><Template>Factory</Template><Values><Standard><Name>trade post</Name><GUID>118201</GUID></Standard>
<Object><Variations><Item><Filename>data/graphics/buildings/wheat_farm_01.cfg</Filename></Item></Variations></Object>
<Selection></Selection><ThirdpartyObject><NeutralBuildingType>Trade</NeutralBuildingType></ThirdpartyObject>
<Factory><RawMaterial1>Wood</RawMaterial1><RawCapacity1>4000</RawCapacity1></Factory>
</Values></Asset>
<Asset><Template>Factory</Template><Values><Standard><Name>mill</Name><GUID>118202</GUID></Standard>
<Object><Variations><Item><Filename>data/graphics/buildings/wheat_farm_01.cfg</Filename></Item></Variations></Object>
<Selection></Selection><ThirdpartyObject><NeutralBuildingType>Honor</NeutralBuildingType></ThirdpartyObject>
<Factory><RawMaterial1>Wood</RawMaterial1><RawCapacity1>4000</RawCapacity1></Factory>
<WareProduction><Product>Tools</Product><ProductionTime>60000</ProductionTime></WareProduction>
</Values></Asset>
<Asset><Template>Factory</Template><Values><Standard><Name>bakery</Name><GUID>118203</GUID></Standard>
<Object><Variations><Item><Filename>data/graphics/buildings/wheat_farm_01.cfg</Filename></Item></Variations></Object>
<Selection></Selection><ThirdpartyObject><NeutralBuildingType>PassiveSupport</NeutralBuildingType></ThirdpartyObject>
<Factory><RawMaterial1>Wood</RawMaterial1><RawCapacity1>4000</RawCapacity1>
<RawMaterial2>Tools</RawMaterial2><RawCapacity2>2000</RawCapacity2></Factory>
<WareProduction><Product>Tools</Product><ProductionTime>60000</ProductionTime></WareProduction>
</Values></Asset>
<Asset><Template>Factory</Template><Values><Standard><Name>barracks</Name><GUID>118204</GUID></Standard>
<Object><Variations><Item><Filename>data/graphics/buildings/wheat_farm_01.cfg</Filename></Item></Variations></Object>
<Selection></Selection><ThirdpartyObject><NeutralBuildingType>UnitProduction</NeutralBuildingType>
<ProducedUnitGUID>104001</ProducedUnitGUID><ProducedUnitTooltipGUID>170049</ProducedUnitTooltipGUID></ThirdpartyObject>
<Factory></Factory><MilitaryObject></MilitaryObject>
</Values></Asset>
<Asset><Template>Factory</Template><Values><Standard><Name>producer</Name><GUID>118205</GUID></Standard>
<Object><Variations><Item><Filename>data/graphics/buildings/wheat_farm_01.cfg</Filename></Item></Variations></Object>
<Selection></Selection><ThirdpartyObject><NeutralBuildingType>WareProduction</NeutralBuildingType></ThirdpartyObject>
<Factory></Factory>
</Values></Asset>
</Assets>)";

// Names of the windows that SetUp puts on the desktop. A test can look a window up through
// MenuWindow only if its name comes out of this list.
std::vector<QuorTest::SMenuName> AllNames()
{
    std::vector<QuorTest::SMenuName> names;
    // The two macros are handed to the element list without naming a target, so they append to the
    // local by its name; renaming it breaks the build.
    QUOR_NEUTRAL_BUILDING_ELEMENTS(QUOR_TEST_MENU_NAMED, QUOR_TEST_MENU_FAMILY)
    return names;
}

// Row windows are numbered from 1: Row("WARE_AMOUNT", 2) gives NEUTRALBUILDING_WARE_AMOUNT2. Loops
// that count from 0 add 1 before they call it.
std::string Row(const char* family, int32 k) { return std::string("NEUTRALBUILDING_") + family + std::to_string(k); }

// Reads the literal text of the label's current state. A label without a state gives an empty
// string, so a comparison fails with a readable message instead of following a null pointer.
std::u16string LabelText(const std::string& name)
{
    const CGUITextElementState* state = MenuWindow<CGUIWndLabel>(name.c_str())->GetTextElement().GetState();
    return state ? std::u16string(state->m_Literal.GetString()) : std::u16string();
}

// Widens char by char, which is right for ASCII only. The tests pass it numbers and tag text,
// never translated names.
std::u16string u16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Fixture for tests that drive the listener directly. A test places a building with Building(),
// which also selects it, sends one of the menu's events with Send(), and then reads the windows,
// the recorded GUI messages or the recorded commands. Nothing refreshes by itself here: after
// changing the world a test has to send the event again before it looks at a window.
class NeutralBuildingMenuTest : public CPartyWorld
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CPartyWorld::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // code below would go on with a world that was not built.
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories("mod");
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete on disk before the load below opens it.
        std::ofstream("mod/NeutralBuildings.xml") << kNeutralBuildings;
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(
            Platform::Utf8ToUtf16("mod/NeutralBuildings.xml").c_str()));
        // The windows have to exist before an event is sent, because the listener writes its
        // results into them and the tests read them back by name.
        QuorTest::AddMenuWindows(m_GUI.GetDesktop(), AllNames());
        Player(kParty)->SetType(PLAYERTYPE_NEUTRAL);
        // The human is the local player, whose claim on the faction the menu compares with. Tests
        // pass 2 as the other player.
        m_Engine->m_CurPlayerID = kHuman;
        m_Menu = std::make_unique<CNeutralBuildingListener>(m_Engine.get());
    }
    void TearDown() override
    {
        // The menu was built on the raw engine pointer, so it goes while that engine is still
        // there.
        m_Menu.reset();
        // The trade test raises this flag by hand; it is lowered so that no trade counts as open
        // while the world is taken down.
        m_Engine->m_TradeFlag = 0;
        CPartyWorld::TearDown();
        // The test assets do not outlive the test.
        CAssetDefinitions::GetInstance()->Load();
    }
    // A building of the faction where player 0's farm stands, claimed by the user.
    CHandle* Building(int32 guid, int32 user = kHuman)
    {
        // The farm only lends its position. With no farm, or when the asset cannot be made, the
        // result is null, which is why callers assert on it first.
        CHandle* farm = Farm();
        if (farm == nullptr)
            return nullptr;
        CHandle* building = Make(guid, CFixedVector2(farm->m_Position.m_x, farm->m_Position.m_z), kParty);
        if (building == nullptr)
            return nullptr;
        // The claim is written straight into the faction instead of being earned through a trade
        // or quest. A test may overwrite it later and send the event again.
        Player(kParty)->m_UsingPlayer = user;
        // Clearing first leaves the new building as the only selected one. Tests that call
        // Building() several times rely on this, since the menu and the text tags work on the
        // selection.
        m_World->ClearSelection();
        m_World->Select(building, false, false);
        return building;
    }
    // Gives null when the building has no such property or it is of another class, so callers
    // assert before they write to its cooldown or reward.
    CPropertyThirdPartyObject* Function(CHandle* building)
    {
        return dynamic_cast<CPropertyThirdPartyObject*>(building->GetProperty(PROPERTYTYPE_THIRDPARTYOBJECT));
    }
    // Calls the listener without going through the GUI's dispatch, so an event arrives even where
    // the button that would send it is disabled. The tests use 2 for producing a delivery, 3 for
    // the military panel, 4 for the connected icon and the quantity buttons, 5 for the producer, 6
    // for the production panel and 7 for the trade.
    int32 Send(int32 event, const char* parameters = "")
    {
        CGUIListenerMessage message("", parameters);
        message.m_EventID = ObjectmenuNeutralBuildingBase::kMenuID + event;
        return m_Menu->OnListenerMessage(message, CGUIEventContext(0, 0, nullptr, nullptr));
    }
    // Picks the recorded commands with this id. The id stays as the first value of a command, so
    // expected lists start with it too.
    std::vector<std::vector<int32>> Commands(int32 id) { return QuorTest::CommandsWithID(m_MainControl.m_Commands, id); }
    // Name of the card the layout shows now; an empty name means that none is chosen.
    const std::string& Card(const char* layout) const
    {
        // The returned reference points to one shared string that the next call overwrites.
        // Compare it at once, or copy it before asking for a second layout.
        static std::string card;
        card = MenuWindow<CGUIWndCardLayout>(layout)->GetCurrentCard().GetString();
        return card;
    }

    // Stands in for the GUI and records the messages sent to listeners. Declared before the menu,
    // so it is still alive if the menu is only destroyed along with the fixture.
    CRecordingGUICore m_GUI;
    std::unique_ptr<CNeutralBuildingListener> m_Menu;
};

} // namespace

// Three claims are tried on one building: nobody, player 2 and the user. Only the claim is changed
// between the passes, followed by a new event 4.
TEST_F(NeutralBuildingMenuTest, TheConnectedIconTellsWhoClaimedTheFaction)
{
    CPlayer* other = Player(2);
    ASSERT_NE(other, nullptr);
    // A colour unlike the white of an unclaimed faction, so the second case can only pass if the
    // icon takes the claiming player's own colour.
    other->m_Color = 0xFF3366CC;
    // In the user's own case the icon is hidden, yet its colour and tool tip are still set, so
    // those two are checked for a hidden icon as well.
    const struct {
        int32 user;
        uint32 colour;
        bool shown;
        int32 text;
    } cases[] = {
        {-1, 0xFFFFFFFF, true, CNeutralBuildingListener::kTextNotClaimed},
        {2, 0xFF3366CC, true, CNeutralBuildingListener::kTextClaimedByOther},
        {kHuman, Player(kHuman)->m_Color, false, CNeutralBuildingListener::kTextClaimedByOther},
    };
    ASSERT_NE(Building(kTradePost), nullptr);
    // The normal state's texts of the two tool tips.
    for (const int32 text : {CNeutralBuildingListener::kTextNotClaimed, CNeutralBuildingListener::kTextClaimedByOther})
        m_GUI.m_Texts.m_Texts[static_cast<uint32>(text + 10000000)] = "tip";
    for (const auto& c : cases) {
        Player(kParty)->m_UsingPlayer = c.user;
        Send(4);
        CGUIWndLabel* icon = MenuWindow<CGUIWndLabel>("NEUTRALBUILDING_CONNECTED_ICON");
        EXPECT_EQ(icon->IsVisible(), c.shown) << c.user;
        EXPECT_EQ(icon->GetSettings().m_Color, c.colour) << c.user;
        EXPECT_EQ(icon->GetToolTipSetting().m_TextGUID, c.text + 10000000) << c.user;
    }
}

// The ring shows the share of the wait that is still left, in percent, and event 7 picks between
// the cooldown card and the trade card.
TEST_F(NeutralBuildingMenuTest, TheTradeCardShowsTheCooldownRingUntilItRunsOut)
{
    CHandle* building = Building(kTradePost);
    ASSERT_NE(building, nullptr);
    CPropertyThirdPartyObject* function = Function(building);
    ASSERT_NE(function, nullptr);
    // The cooldown's end is stored as an absolute game time, so every case adds its remainder to
    // this one reading.
    const int32 now = m_Engine->GetGameTime();
    // The ring is remaining * 100 / length: 25 of 100 and 60000 of 240000 both give 25. With 0
    // remaining the end equals the present time, which already counts as run out; its ring value
    // of -1 is never compared.
    const struct {
        int32 remaining;
        int32 length;
        bool coolingDown;
        int32 ring;
    } cases[] = {
        {25, 100, true, 25},
        {60000, 240000, true, 25},
        // A length of 0 (a savegame may carry it) divides nothing.
        {500, 0, true, 0},
        {0, 100, false, -1},
    };
    for (const auto& c : cases) {
        function->m_cooldownTime = now + c.remaining;
        function->m_cooldownLength = c.length;
        Send(7);
        if (c.coolingDown) {
            EXPECT_EQ(Card("NEUTRALBUILDING_TRADE_CARDS"), "NEUTRALBUILDING_COOLDOWN_CARD") << c.remaining;
            EXPECT_EQ(MenuWindow<CGUIWndCircularlyProgressBar>("NEUTRALBUILDING_TRADE_COOLDOWN")->GetValue(), c.ring)
                << c.remaining << " of " << c.length;
            EXPECT_TRUE(ObjectMenuWheel::IsTurning(MenuWindow<CGUIWndLabel>("NEUTRALBUILDING_TRADE_WHEEL")));
            // The trade post's XML defines no trade values, so there is no ware whose icon could
            // stand in the wheel.
            EXPECT_EQ(MenuWindow<CGUIWndLabel>("NEUTRALBUILDING_WHEEL_ICON")->GetIconGUID(), 0) << "no TradeValues record";
        } else {
            EXPECT_EQ(Card("NEUTRALBUILDING_TRADE_CARDS"), "NEUTRALBUILDING_TRADE_CARD");
        }
    }
}

// Stocks are set on the faction's own storage, then the rows are read twice: first without a trade
// message, when they show but cannot be used, then with one.
TEST_F(NeutralBuildingMenuTest, TheTradeRowsListTheFactionsPeasantWaresEvenBelowThePeasants)
{
    CHandle* building = Building(kTradePost);
    ASSERT_NE(building, nullptr);
    CIsland* island = m_World->GetIsland(building->GetIslandID());
    ASSERT_NE(island, nullptr);
    // The faction's storage on the building's island.
    CWarehouse* storage = island->GetWarehouse(kParty);
    ASSERT_NE(storage, nullptr);
    // Level 7 holds the peasants' wares, and the same 7 is compared with the user's highest
    // resident level below.
    const CThirdPartyProductActivation* peasants = Data()->GetWares()->Find(7);
    ASSERT_NE(peasants, nullptr);
    ASSERT_NE(peasants->GetLevelTradeData(), nullptr);
    const std::vector<ProfileTradeProduct>& products = peasants->GetLevelTradeData()->m_Products;
    ASSERT_EQ(products.size(), 2u) << "wood sold, tools bought";
    // Guards the point of the test: had the user already reached the peasants, the rows would
    // prove nothing about showing them early.
    ASSERT_LT(m_World->GetHighestResidentLevelReached(kHuman), 7);
    const int32 wood = ProductFromName("Wood", -1);
    const int32 tools = ProductFromName("Tools", -1);
    // Makes room first, so that the stock amounts set next cannot run into the storage's limit.
    if (storage->GetCapacity() < 200000)
        storage->AddStorageBuilding(9001, 200000);
    // ChangeStock takes a difference, so the present stock is subtracted to land on an exact
    // amount. 12999 is one short of 13 t, and the label must read 12: part tons are cut off, not
    // rounded.
    storage->ChangeStock(wood, 12999 - storage->GetStock(wood));
    storage->ChangeStock(tools, 3000 - storage->GetStock(tools));
    Send(7);
    std::vector<int32> items;
    // The lookup hands out a const record while this call needs a mutable one; the list is filled
    // here only to know how many rows to expect.
    const_cast<CThirdPartyProductActivation*>(peasants)->GetCurrentItems(items);
    // Wares and items share the four rows. Two wares and one item would show rows 1 to 3, and
    // anything beyond a fourth entry gets no row.
    const size_t entries = std::min<size_t>(products.size() + items.size(), 4);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(MenuWindowShown(Row("WARE_PANEL", static_cast<int32>(i + 1)).c_str()), i < entries) << i;
    // The sold ware's stock; the bought ware's count minus the stock, in tons.
    EXPECT_EQ(LabelText(Row("WARE_AMOUNT", 1)), u"12");
    // The bought ware shows what is still wanted: with 3000 units in stock, 3 t come off the count
    // in the trade data.
    EXPECT_EQ(LabelText(Row("WARE_AMOUNT", 2)), u16(std::to_string(products[1].m_ProductCount - 3)));
    EXPECT_EQ(MenuWindow<CGUIWndButton>(Row("WARE_ICONBUTTON", 1).c_str())->GetIconGUID(), GetWareGUID(wood));
    // Only under the trade trigger of the current third party message are
    // the quantity buttons and the offers active.
    EXPECT_FALSE(MenuWindow<CGUIWndButton>(Row("WARE_ICONBUTTON", 1).c_str())->IsEnabled());
    // The quantity buttons belong to event 4 and the rows to event 7, so both events are sent
    // again after the message arrives.
    Send(4);
    EXPECT_FALSE(MenuWindowShown("NEUTRALBUILDING_TRADE_QUANTITY_BUTTONS"));
    CThirdMessage message;
    message.m_ThirdPartyTrigger = CNeutralBuildingListener::kTradeTrigger;
    message.m_Text = 1;
    ASSERT_NE(m_Engine->GetThirdMessageList(), nullptr);
    ASSERT_NE(m_Engine->GetThirdMessageList()->AddMessage(message, true), -1);
    // Makes sure the new message really became the current one, and pins the trigger constant to
    // its number.
    ASSERT_EQ(m_Engine->GetThirdMessageList()->GetCurrentMessage()->m_ThirdPartyTrigger, 61);
    Send(4);
    EXPECT_TRUE(MenuWindowShown("NEUTRALBUILDING_TRADE_QUANTITY_BUTTONS"));
    Send(7);
    EXPECT_TRUE(MenuWindow<CGUIWndButton>(Row("WARE_ICONBUTTON", 1).c_str())->IsEnabled());
    EXPECT_TRUE(MenuWindow<CGUIWndLabel>(Row("WARE_PRICE", 1).c_str())->IsEnabled());
    // Removes the trade trigger again, so it does not stay current while the fixture is taken
    // down.
    m_Engine->GetThirdMessageList()->ClearMessages();
}

// Event 7 compares the open trade's partner with the selected building. The trade flag and the
// partner are set by hand, because the recorder only notes the messages and opens no trade in
// answer to them.
TEST_F(NeutralBuildingMenuTest, TheTradeOpensWithAConnectedClaimedBuildingAndEndsWhenItCoolsDown)
{
    CHandle* building = Building(kTradePost);
    ASSERT_NE(building, nullptr);
    // Precondition for the first expectation: the menu opens a trade only for a connected
    // building, so a missing street would look like a fault of the menu.
    ASSERT_NE(m_World->FindNearestKindObject(kHuman, building->m_ID, true), 0) << "on player 0's street";
    // Drops whatever placing and selecting the building recorded, as the whole list is compared
    // below.
    m_GUI.m_ListenerMessages.clear();
    Send(7);
    // A recorded message is its name, a bar and its parameters, which are empty here.
    EXPECT_EQ(m_GUI.m_ListenerMessages, std::vector<std::string>({"INITIALISE_NEUTRALBUILDING_TRADE|"}));
    // Open with this building: nothing more is sent.
    m_GUI.m_ListenerMessages.clear();
    m_Engine->m_TradeFlag = 1;
    m_Engine->GetActiveTransaction()->SetPartnerHID(building->m_ID);
    Send(7);
    EXPECT_TRUE(m_GUI.m_ListenerMessages.empty());
    // Open with another partner: that trade ends first.
    m_Engine->GetActiveTransaction()->SetPartnerHID(building->m_ID + 1);
    Send(7);
    // Only the end is sent in this pass. The trade with the selected building is not opened in the
    // same update.
    EXPECT_EQ(m_GUI.m_ListenerMessages, std::vector<std::string>({"END_TRADE|"}));
    // The rows stay while a trade is open; not claimed, nothing is opened.
    m_GUI.m_ListenerMessages.clear();
    m_Engine->m_TradeFlag = 0;
    // With no trade open and a connected building, the claim of player 2 is the one thing left
    // that holds the trade back.
    Player(kParty)->m_UsingPlayer = 2;
    Send(7);
    EXPECT_TRUE(m_GUI.m_ListenerMessages.empty());
}

// Event 6 picks the card by the number of raw materials. The order of the cases matters: the trade
// post comes after the bakery, so that it has to clear what the bakery left behind.
TEST_F(NeutralBuildingMenuTest, TheProductionPanelShowsTheCardOfItsRawMaterials)
{
    // The trade post does have a raw material but no ware production, which is why it gets no card
    // and a disabled button.
    const struct {
        int32 guid;
        const char* card;
        bool enabled;
    } cases[] = {
        {kMill, "NEUTRALBUILDING_PRODUCTION_1TO1_PANEL", true},
        {kBakery, "NEUTRALBUILDING_PRODUCTION_2TO1_PANEL", true},
        {kTradePost, "", false},
    };
    for (const auto& c : cases) {
        CHandle* building = Building(c.guid);
        ASSERT_NE(building, nullptr) << c.guid;
        // The same stores are set in every case; what differs is the capacity given in the XML and
        // the bar that shows it.
        if (auto* factory = dynamic_cast<CPropertyFactory*>(building->GetProperty(PROPERTYTYPE_FACTORY))) {
            factory->m_RawGoods1 = 1000;
            factory->m_RawGoods2 = 1500;
        }
        Send(6);
        EXPECT_EQ(Card("NEUTRALBUILDING_PRODUCTION_LAYOUT"), c.card) << c.guid;
        EXPECT_EQ(MenuWindow<CGUIWndButton>("NEUTRALBUILDING_START_PRODUCTION_BUTTON")->IsEnabled(), c.enabled)
            << c.guid;
        EXPECT_FALSE(ObjectMenuWheel::IsTurning(MenuWindow<CGUIWndLabel>("NEUTRALBUILDING_PRODUCTION_WHEEL_ROTATOR")))
            << "not producing";
        if (c.guid == kMill) {
            // One raw material uses bar 0: 1000 of 4000 is 25 percent. Two raw materials use bars
            // 1 and 2 instead.
            EXPECT_EQ(MenuWindow<CGUIWndProgressBar>("NEUTRALBUILDING_NEEDED_WARE_AMOUNT_BAR0")->GetValue(), 25);
        } else if (c.guid == kBakery) {
            EXPECT_EQ(MenuWindow<CGUIWndProgressBar>("NEUTRALBUILDING_NEEDED_WARE_AMOUNT_BAR1")->GetValue(), 25);
            // The second store holds 1500 of a capacity of 2000, so 75 percent.
            EXPECT_EQ(MenuWindow<CGUIWndProgressBar>("NEUTRALBUILDING_NEEDED_WARE_AMOUNT_BAR2")->GetValue(), 75);
        } else {
            // Bar 1 stood at 25 after the bakery, so 0 shows that it was reset and not merely left
            // alone.
            EXPECT_EQ(MenuWindow<CGUIWndProgressBar>("NEUTRALBUILDING_NEEDED_WARE_AMOUNT_BAR1")->GetValue(), 0);
        }
    }
}

// The button is found disabled twice for different reasons, first because player 2 holds the claim
// and then because of the cooldown.
TEST_F(NeutralBuildingMenuTest, TheUnitButtonIsOnlyForTheUserOfTheFactionAndShowsTheLargestCooldown)
{
    CHandle* building = Building(kBarracks, 2);
    ASSERT_NE(building, nullptr);
    Send(3);
    CGUIWndButton* unit = MenuWindow<CGUIWndButton>("NEUTRALBUILDING_PRODUCTION_BUTTON");
    // The icon is the ProducedUnitGUID from the barracks' XML, and it shows even when the user may
    // not order the unit.
    EXPECT_EQ(unit->GetIconGUID(), 104001);
    EXPECT_FALSE(unit->IsEnabled()) << "claimed by another player";
    EXPECT_EQ(MenuWindow<CGUIWndCircularlyProgressBar>("NEUTRALBUILDING_MILITARY_COOLDOWN")->GetValue(), 0);
    // The largest running cooldown: 250 of 1000 ms left.
    auto* military =
        dynamic_cast<CPropertyMilitaryObject*>(building->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    ASSERT_NE(military, nullptr);
    military->m_CooldownValues[1] = 1000;
    military->m_CooldownAdditions[1] = 0;
    // The entry with the most time left decides, not the one with the largest share. Entry 2 has
    // 100 of 100 left, which would be 100 percent, but its 100 ms are fewer than the 250 ms of
    // entry 1, so the ring shows 250 * 100 / 1000 = 25.
    military->m_ActiveCooldowns[1] = 250;
    military->m_ActiveCooldowns[2] = 100;
    military->m_CooldownValues[2] = 100;
    // With the claim moved to the user, a button that is still disabled can only be held by the
    // cooldown.
    Player(kParty)->m_UsingPlayer = kHuman;
    Send(3);
    EXPECT_EQ(MenuWindow<CGUIWndCircularlyProgressBar>("NEUTRALBUILDING_MILITARY_COOLDOWN")->GetValue(), 25);
    EXPECT_FALSE(unit->IsEnabled()) << "cooling down";
}

// The tag finds the object through the current third party message and reads that object's last
// reward, so the test sets both and expands the tag after each change.
TEST_F(NeutralBuildingMenuTest, TheRewardTagWithoutAQuestShowsWhatTheMessagesObjectLastHandedOut)
{
    CTextTagProcessor processor;
    m_GUI.m_Texts.SetTagProcessor(&processor);
    processor.RegisterTags();
    // Runs on leaving the test, also after a failed assertion. The deleter only detaches the
    // processor and frees nothing, since the GUI is a member of the fixture. Declared after the
    // processor, it is destroyed before it, so the texts never keep a pointer to a dead processor.
    const std::unique_ptr<CRecordingGUICore, void (*)(CRecordingGUICore*)> detach(
        &m_GUI, [](CRecordingGUICore* gui) { gui->m_Texts.SetTagProcessor(nullptr); });
    // Uses EXPECT because a fatal assertion returns without a value, which a lambda that returns a
    // string does not allow.
    const auto expand = [&](const char16_t* text) {
        CZQStringW out;
        EXPECT_TRUE(m_GUI.m_Texts.ExpandTags(text, CTextFormat(), out));
        return std::u16string(out.GetString());
    };
    CHandle* building = Building(kBarracks);
    ASSERT_NE(building, nullptr);
    CPropertyThirdPartyObject* function = Function(building);
    ASSERT_NE(function, nullptr);
    CThirdMessageList* list = m_Engine->GetThirdMessageList();
    ASSERT_NE(list, nullptr);
    CThirdMessage message;
    message.m_Text = 1;
    message.m_PlayerID = kParty;
    // Ties the message to the barracks; this id is how the tag gets to the reward.
    message.m_HID = building->m_ID;
    ASSERT_GE(list->AddMessage(message, true), 0);
    // Nothing handed out yet: no line.
    EXPECT_EQ(expand(u"<[THIRDPARTY_REWARD]>"), u"<>");
    // An item: one of it.
    constexpr int32 kItem = 29950;
    // The item's name is looked up under its own GUID, so the text is stored there for the
    // expansion to find.
    m_GUI.m_Texts.m_Texts[kItem] = "Spyglass";
    // The third field names an item. For goods the first field holds the ware and the second its
    // amount in tons, as the next case sets them.
    function->m_LastReward = {0, 0, kItem, 0};
    EXPECT_EQ(expand(u"<[THIRDPARTY_REWARD]>"), u"<[AUTOSIZE_ICONGUID 29950 0] 1 Spyglass>");
    // Goods: their tons; the tooltip and quest rows show a quest's reward only.
    function->m_LastReward = {ProductFromName("Tools", -1), 3, 0, 0};
    const std::u16string goods = expand(u"<[THIRDPARTY_REWARD]>");
    // Only the amount is looked for, because the ware's icon and name around it depend on the
    // loaded data.
    EXPECT_NE(goods.find(u" 3t "), std::u16string::npos) << std::string(goods.begin(), goods.end());
    EXPECT_EQ(goods.find(u"[CR]"), std::u16string::npos);
    // The goods are still set here, so the empty result shows that these two tags do not fall back
    // on the object's last reward.
    EXPECT_EQ(expand(u"<[THIRDPARTY_QUEST_REWARD][THIRDPARTY_REWARD_TOOLTIP 0]>"), u"<>");
    // A message whose object is gone shows nothing.
    list->ClearMessages();
    message.m_HID = 0;
    ASSERT_GE(list->AddMessage(message, true), 0);
    EXPECT_EQ(expand(u"<[THIRDPARTY_REWARD]>"), u"<>");
    list->ClearMessages();
}

// Both tags read the selected building. The trade's wait comes from an absolute end time, the
// military one from a remaining time per entry, and both are in milliseconds.
TEST_F(NeutralBuildingMenuTest, SelectionTagsTheSelectedBuildingsTradeAndMilitaryCooldownsLeft)
{
    CTextTagProcessor processor;
    m_GUI.m_Texts.SetTagProcessor(&processor);
    processor.RegisterTags();
    // The text engine outlives the processor whichever way the test ends.
    const std::unique_ptr<CRecordingGUICore, void (*)(CRecordingGUICore*)> detach(
        &m_GUI, [](CRecordingGUICore* gui) { gui->m_Texts.SetTagProcessor(nullptr); });
    const auto expand = [&](const char16_t* text) {
        CZQStringW out;
        EXPECT_TRUE(m_GUI.m_Texts.ExpandTags(text, CTextFormat(), out));
        return std::u16string(out.GetString());
    };
    // Expected texts go through the same formatter as the menus, so the test pins the number of
    // seconds and not the way a duration is written.
    const auto duration = [](int32 seconds) {
        return std::u16string(CGUIListenerHelper::FormatDuration(seconds).GetString());
    };
    CHandle* building = Building(kBarracks);
    ASSERT_NE(building, nullptr);
    CPropertyThirdPartyObject* function = Function(building);
    auto* military = dynamic_cast<CPropertyMilitaryObject*>(building->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    ASSERT_NE(function, nullptr);
    ASSERT_NE(military, nullptr);
    const int32 now = m_Engine->GetGameTime();
    // Nothing runs: both insert nothing.
    function->m_cooldownTime = now;
    // The bar keeps the two results apart, so it shows which of the tags inserted something.
    EXPECT_EQ(expand(u"[NEUTRAL_BUILDING_TRADE_COOLDOWN_TIME]|[MILITARY_COOLDOWN]"), u"|");
    // The trade's wait in whole seconds, a part second left showing nothing.
    const struct {
        int32 remaining;
        int32 seconds;
    } trades[] = {{125500, 125}, {1000, 1}, {999, 0}, {-5000, 0}};
    for (const auto& c : trades) {
        function->m_cooldownTime = now + c.remaining;
        EXPECT_EQ(expand(u"[NEUTRAL_BUILDING_TRADE_COOLDOWN_TIME]"), c.seconds > 0 ? duration(c.seconds) : u"")
            << c.remaining;
    }
    function->m_cooldownTime = now;
    // The military object's longest running cooldown, whichever entry it is.
    military->m_CooldownValues[1] = 90000;
    military->m_ActiveCooldowns[1] = 30000;
    military->m_CooldownValues[2] = 300000;
    military->m_ActiveCooldowns[2] = 250000;
    // Entry 2 has 250000 ms left against 30000 ms in entry 1, so 250 s are shown.
    EXPECT_EQ(expand(u"[MILITARY_COOLDOWN]"), duration(250));
    // Once the longer entry has run out, the tag falls back to the 30 s of the other one.
    military->m_ActiveCooldowns[2] = 0;
    EXPECT_EQ(expand(u"[MILITARY_COOLDOWN]|[NEUTRAL_BUILDING_TRADE_COOLDOWN_TIME]"), duration(30) + u"|");
    military->m_ActiveCooldowns[1] = 0;
    // Without a selection there is no building to ask.
    military->m_ActiveCooldowns[1] = 30000;
    // Both cooldowns are running again, so an empty result can only come from the missing
    // selection.
    function->m_cooldownTime = now + 60000;
    m_World->ClearSelection();
    EXPECT_EQ(expand(u"[MILITARY_COOLDOWN][NEUTRAL_BUILDING_TRADE_COOLDOWN_TIME]"), u"");
}

// Amounts are shown as stock/capacity in whole tons, both cut down from units of 1000. The test
// goes through a factory with two stores, one with a single store, a farm and a noria.
TEST_F(NeutralBuildingMenuTest, SelectionTagsTheSelectedBuildingsProductionStoresInTons)
{
    CTextTagProcessor processor;
    m_GUI.m_Texts.SetTagProcessor(&processor);
    processor.RegisterTags();
    const std::unique_ptr<CRecordingGUICore, void (*)(CRecordingGUICore*)> detach(
        &m_GUI, [](CRecordingGUICore* gui) { gui->m_Texts.SetTagProcessor(nullptr); });
    const auto expand = [&](const char16_t* text) {
        CZQStringW out;
        EXPECT_TRUE(m_GUI.m_Texts.ExpandTags(text, CTextFormat(), out));
        return std::u16string(out.GetString());
    };
    // A factory of two raw materials with a known production capacity.
    constexpr int32 kSmithy = 118206;
    // A further asset beside those of the fixture, which stay loaded: the mill is used again
    // below. It has a ProductionCapacity, which the fixture's factories leave out.
    std::ofstream("mod/Smithy.xml")
        << "<Assets><Asset><Template>Factory</Template><Values><Standard><Name>smithy</Name><GUID>118206</GUID>"
           "</Standard><Object><Variations><Item><Filename>data/graphics/buildings/wheat_farm_01.cfg</Filename>"
           "</Item></Variations></Object><Selection></Selection><Factory><RawMaterial1>Wood</RawMaterial1>"
           "<RawCapacity1>6000</RawCapacity1><RawMaterial2>Tools</RawMaterial2><RawCapacity2>3000</RawCapacity2>"
           "</Factory><WareProduction><Product>Tools</Product><ProductionCapacity>8000</ProductionCapacity>"
           "<ProductionTime>60000</ProductionTime></WareProduction></Values></Asset></Assets>";
    ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Smithy.xml").c_str()));
    CHandle* smithy = Building(kSmithy);
    ASSERT_NE(smithy, nullptr);
    auto* factory = dynamic_cast<CPropertyFactory*>(smithy->GetProperty(PROPERTYTYPE_FACTORY));
    ASSERT_NE(factory, nullptr);
    const int32 tools = smithy->GetPropertyData()->GetWareProduction()->GetProduct();
    // The second of the product tags adds the product's name, which it finds under the product's
    // icon GUID, so a text is stored there.
    m_GUI.m_Texts.m_Texts[static_cast<uint32>(g_pGUIBalancing->GetProductIconGUID(tools))] = "Tools";
    // 2500 of 6000 reads 2/6, and 999 of 3000 reads 0/3, as less than a ton does not count.
    factory->m_RawGoods1 = 2500;
    factory->m_RawGoods2 = 999;
    factory->m_Goods = 5400;
    EXPECT_EQ(expand(u"[SEL_BUILDING_RAW_MATERIAL1_AMOUNT]|[SEL_BUILDING_RAW_MATERIAL2_AMOUNT]"), u"2/6|0/3");
    // 5400 of 8000 is 5/8. The second tag gives the same amount with the name behind it.
    EXPECT_EQ(expand(u"[SEL_BUILDING_PRODUCED_AMOUNT]|[INFOLAYER_PRODUCED_AMOUNT]"), u"5/8|5/8 Tools");
    // A factory of one raw material has no second store to show.
    CHandle* mill = Building(kMill);
    ASSERT_NE(mill, nullptr);
    dynamic_cast<CPropertyFactory*>(mill->GetProperty(PROPERTYTYPE_FACTORY))->m_RawGoods1 = 4000;
    EXPECT_EQ(expand(u"[SEL_BUILDING_RAW_MATERIAL1_AMOUNT]|[SEL_BUILDING_RAW_MATERIAL2_AMOUNT]"), u"4/4|");
    // A farm: its harvest store; a noria only tells whether it works.
    CHandle* farm = Farm();
    ASSERT_NE(farm, nullptr);
    auto* harvest = dynamic_cast<CPropertyFarm*>(farm->GetProperty(PROPERTYTYPE_FARM));
    ASSERT_NE(harvest, nullptr);
    // Below 1000 the capacity would be cut to 0 t and the expected text would say little.
    ASSERT_GE(harvest->GetProductionValue(), 1000);
    harvest->m_Goods = 1000;
    // The farm comes with the map and not from Building(), so it has to be selected by hand.
    m_World->ClearSelection();
    m_World->Select(farm, false, false);
    EXPECT_EQ(expand(u"[SEL_BUILDING_PRODUCED_AMOUNT]"),
              u16("1/" + std::to_string(harvest->GetProductionValue() / 1000)));
    CHandle* noria = Make(103201, CFixedVector2(farm->m_Position.m_x, farm->m_Position.m_z), 0);
    ASSERT_NE(noria, nullptr);
    // The property is asked for under the farm type but cast to the more general production class,
    // which holds the two fields set below.
    auto* water = dynamic_cast<CPropertyProduction*>(noria->GetProperty(PROPERTYTYPE_FARM));
    ASSERT_NE(water, nullptr);
    m_World->ClearSelection();
    m_World->Select(noria, false, false);
    // Three tons in store, yet 1/1 is expected: for a noria the stock is not shown at all, and
    // only the working flag chooses between 1/1 and 0/0.
    water->m_Goods = 3000;
    water->m_IsProducing = true;
    EXPECT_EQ(expand(u"[SEL_BUILDING_PRODUCED_AMOUNT]"), u"1/1");
    water->m_IsProducing = false;
    EXPECT_EQ(expand(u"[SEL_BUILDING_PRODUCED_AMOUNT]"), u"0/0");
    // Nothing for an object without production, or without a selection.
    m_World->ClearSelection();
    EXPECT_EQ(expand(u"[SEL_BUILDING_PRODUCED_AMOUNT][INFOLAYER_PRODUCED_AMOUNT][SEL_BUILDING_RAW_MATERIAL1_AMOUNT]"),
              u"");
}

// The one tag gives the price of a single field, the other the price of the missing fields
// together. Whether that sum is marked affordable still depends on the price of one field.
TEST_F(NeutralBuildingMenuTest, SelectionTagsOneFarmFieldOrTheMissingOnesAgainstOneFieldsShare)
{
    CTextTagProcessor processor;
    m_GUI.m_Texts.SetTagProcessor(&processor);
    processor.RegisterTags();
    const std::unique_ptr<CRecordingGUICore, void (*)(CRecordingGUICore*)> detach(
        &m_GUI, [](CRecordingGUICore* gui) { gui->m_Texts.SetTagProcessor(nullptr); });
    m_GUI.m_Texts.m_Texts[198212] = "<red>";
    m_GUI.m_Texts.m_Texts[198213] = "<green>";
    const auto expand = [&](const char16_t* text) {
        CZQStringW out;
        EXPECT_TRUE(m_GUI.m_Texts.ExpandTags(text, CTextFormat(), out));
        return std::u16string(out.GetString());
    };
    // Builds the expected line with the same prefix helper and icon setting that the program
    // provides, so the test pins the price and the affordable flag, not the colour text itself.
    const auto line = [](int32 gold, bool affordable) {
        CZQStringW prefix;
        SelectUnitSuffixText(prefix, affordable, 2, 0);
        const int32 icon = g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon;
        return u"[CR]" + std::u16string(prefix.GetString()) + u16("[AUTOSIZE_ICONGUID " + std::to_string(icon) +
                                                                    " 0] " + std::to_string(gold) + "[DEFAULTCOLOR]");
    };
    // The bundled wheat farm plants fields of 50 gold each and wants six.
    CHandle* farm = Farm();
    ASSERT_NE(farm, nullptr);
    auto* fields = dynamic_cast<CPropertyFarm*>(farm->GetProperty(PROPERTYTYPE_FARM));
    ASSERT_NE(fields, nullptr);
    ASSERT_EQ(fields->GetFarmFieldGUID(), 103002);
    // Taken from the farm itself, so the expected sums follow the map if its number of planted
    // fields changes.
    const int32 missing = fields->GetNeededFieldCount() - fields->GetFieldCount(false);
    // With a single missing field both tags would give the same price, and the rule of one field's
    // share could not be told from one that compares the whole sum.
    ASSERT_GE(missing, 2) << "the bundled farm stands without most of its fields";
    m_World->ClearSelection();
    m_World->Select(farm, false, false);
    CPlayer* human = m_Engine->GetPlayer(kHuman);
    // Kept so that the gold can be put back after the two amounts tried below.
    const int64 money = human->m_Resource[0];
    // Enough gold for one field only: one field is affordable, and so are
    // the missing fields against one field's share.
    human->m_Resource[0] = int64{60} << 10;
    // Gold is held with 10 fraction bits, so 60 gold is stored as 61440. That covers one field at
    // 50.
    EXPECT_EQ(expand(u"[SEL_FARM_FARMFIELD_COSTS]"), line(50, true));
    // With five fields missing, for instance, the line would read 250 and still count as
    // affordable at 60 gold.
    EXPECT_EQ(expand(u"[SEL_FARM_CULTIVATION_COSTS]"), line(50 * missing, true));
    // 40 gold does not pay for one field, so both lines change to the other prefix.
    human->m_Resource[0] = int64{40} << 10;
    EXPECT_EQ(expand(u"[SEL_FARM_FARMFIELD_COSTS]"), line(50, false));
    EXPECT_EQ(expand(u"[SEL_FARM_CULTIVATION_COSTS]"), line(50 * missing, false));
    human->m_Resource[0] = money;
    // A building without fields costs nothing here.
    ASSERT_NE(Building(kMill), nullptr);
    EXPECT_EQ(expand(u"[SEL_FARM_FARMFIELD_COSTS][SEL_FARM_CULTIVATION_COSTS]"), u"");
}

// Sends the event with the toggled size and with a size given outright. Neither may post a
// command, since this fixture starts no quest.
TEST_F(NeutralBuildingMenuTest, ADeliveryIsOnlyProducedForARunningQuest)
{
    ASSERT_NE(Building(kTradePost), nullptr);
    Send(2, "-1");
    Send(2, "1");
    EXPECT_TRUE(Commands(CNeutralBuildingListener::kCmdProduce).empty()) << "no delivery quest";
}

// The boxes are made visible first, so finding them hidden afterwards shows that the drop did it.
// The return value of 1 is how the listener turns a drop down.
TEST_F(NeutralBuildingMenuTest, TheDropIsNeverTakenAndHidesTheHighlightBoxes)
{
    for (const char* box : {"NEUTRALBUILDING_OFFERED_WARES_HIGHLIGHT_BOX", "NEUTRALBUILDING_TRADE_WARES_HIGHLIGHT_BOX"})
        MenuWindow<CGUIWndLabel>(box)->SetVisible(true);
    EXPECT_EQ(m_Menu->OnDrop(MenuWindow<CGUIWndButton>("NEUTRALBUILDING_WARE_ICONBUTTON1"), POINT{5, 5}), 1);
    EXPECT_FALSE(MenuWindowShown("NEUTRALBUILDING_OFFERED_WARES_HIGHLIGHT_BOX"));
    EXPECT_FALSE(MenuWindowShown("NEUTRALBUILDING_TRADE_WARES_HIGHLIGHT_BOX"));
}

namespace
{
// The two quest GUIDs are repeated in the XML below and must agree with it. The quest ID is the
// test's own choice and comes back in the posted command.
constexpr int32 kWaresQuest = 200901;
constexpr int32 kItemQuest = 200902;
constexpr int32 kQuestID = 41;

// Two delivery quests of the admiral's group: 30 t of wood and 15 t of
// tools, the second one also an item.
const char* kDeliveryQuests = R"(<AssetList><Groups><Group><GUID>200502</GUID><Assets>
<Asset><Template>TimedQuest</Template><Values><Standard><GUID>200901</GUID></Standard>
<Quest><QuestType>FollowUpQuest</QuestType><QuestSender>30002</QuestSender><Mission>GetWares</Mission></Quest>
<GetWares><WaresToGet><Wood>30</Wood><Tools>15</Tools></WaresToGet><SpawnedShip>1</SpawnedShip></GetWares>
</Values></Asset>
<Asset><Template>TimedQuest</Template><Values><Standard><GUID>200902</GUID></Standard>
<Quest><QuestType>FollowUpQuest</QuestType><QuestSender>30002</QuestSender><Mission>GetWares</Mission></Quest>
<GetWares><WaresToGet><Wood>30</Wood></WaresToGet><SpawnedShip>1</SpawnedShip>
<ItemsToGet><Item><Item>120001</Item><ItemCount>1</ItemCount></Item></ItemsToGet></GetWares>
</Values></Asset>
</Assets></Group></Groups></AssetList>)";

// The producer of a faction of nation 7 with one delivery quest running.
class NeutralBuildingProductionTest : public NeutralBuildingMenuTest
{
protected:
    void SetUp() override
    {
        // Brings up the world, the neutral assets and the menu first; what follows needs the
        // faction and its claim to exist.
        NeutralBuildingMenuTest::SetUp();
        if (HasFatalFailure())
            return;
        // The quests lie next to the world file under its name with _Quests added, which is how
        // the load beside FirstIsles.www below comes to find them. The file is written into the
        // map folder, so TearDown has to delete it again.
        std::ofstream("data/maps/FirstIsles_Quests.xml") << kDeliveryQuests;
        ASSERT_TRUE(GetQuestDefinitions()->LoadBase());
        ASSERT_TRUE(GetQuestDefinitions()->LoadBesideWorldFile(u"data/maps/FirstIsles.www"));
        Player(kParty)->m_NationID = 7;
        CQuestPoolList& pools = m_World->GetQuestManager()->GetQuestPoolList();
        // The faction may already have a pool from the world's own setup, so one is made only when
        // it is missing.
        if (pools.GetPool(kParty) == nullptr)
            pools.CreatePoolForPlayer(kParty);
        m_Pool = pools.GetPool(kParty);
        ASSERT_NE(m_Pool, nullptr);
        m_Building = Building(kProducer);
        ASSERT_NE(m_Building, nullptr);
        ASSERT_NE(m_World->FindNearestKindObject(kHuman, m_Building->m_ID, true), 0);
        CIsland* island = m_World->GetIsland(m_Building->GetIslandID());
        // The user's own storage on the island, unlike the trade rows, which read the faction's:
        // the wares for a delivery come from the user.
        m_Storage = island != nullptr ? island->GetWarehouse(kHuman) : nullptr;
        ASSERT_NE(m_Storage, nullptr);
        m_Wood = ProductFromName("Wood", -1);
        m_Tools = ProductFromName("Tools", -1);
    }
    void TearDown() override
    {
        // With an error code the removal does not throw, so TearDown also gets through when SetUp
        // stopped before the file was written.
        std::error_code ignored;
        std::filesystem::remove("data/maps/FirstIsles_Quests.xml", ignored);
        NeutralBuildingMenuTest::TearDown();
    }
    // Creates the quest and sets it running directly, without the quest manager's own start. The
    // result is null when the definition is unknown. The ID is the same on each call, so a test
    // starts one quest only.
    CQuestInstance* StartQuest(int32 guid)
    {
        const CQuestDataContainer* definition = GetQuestDefinitions()->FindByGUID(guid);
        CQuestInstance* quest = definition ? m_Pool->CreateInstance(kQuestID, definition, 200502) : nullptr;
        if (quest != nullptr)
            quest->m_QuestState = QuestState::Running;
        return quest;
    }
    // Sets an exact stock by adding the difference to the present one: 45 t with 12000 units in
    // store adds 33000.
    void SetTons(int32 ware, int32 tons) { m_Storage->ChangeStock(ware, tons * 1000 - m_Storage->GetStock(ware)); }
    // The size buttons hold the chosen size themselves, so toggling one is how a test makes the
    // choice.
    CGUIWndButton* Size(const char* name) { return MenuWindow<CGUIWndButton>(name); }

    // Pointers into the world of the base fixture. They are not freed here and are stale after
    // TearDown.
    CQuestPool* m_Pool = nullptr;
    CHandle* m_Building = nullptr;
    CWarehouse* m_Storage = nullptr;
    int32 m_Wood = -1;
    int32 m_Tools = -1;
};

std::u16string Text(const char* name) { return LabelText(name); }
} // namespace

// Event 5 works out the needed wares from the toggled size, compares them with the user's stock
// and enables OK only when each of them is covered.
TEST_F(NeutralBuildingProductionTest, TheChosenSizeScalesTheNeededWaresAndOKWaitsForThem)
{
    ASSERT_NE(StartQuest(kWaresQuest), nullptr);
    Send(5);
    EXPECT_EQ(Card("NEUTRALBUILDING_PRODUCER_CARDS"), "NEUTRALBUILDING_SELECT_CARD");
    EXPECT_EQ(Card("NEUTRALBUILDING_QUEST_TEXT_CARDS"), "NEUTRALBUILDING_CHOOSE_WARES_TEXT") << "no size yet";
    EXPECT_TRUE(Size("NEUTRALBUILDING_PRODUCE_MANY_BUTTON")->IsEnabled());
    // "Many": 150 % of 30 t and 15 t.
    Size("NEUTRALBUILDING_PRODUCE_MANY_BUTTON")->SetToggled(true, false);
    // 150 percent of 30 t is 45 t, and of 15 t is 22.5 t, which is cut to 22. The tools start one
    // ton short, at 21.
    SetTons(m_Wood, 45);
    SetTons(m_Tools, 21);
    Send(5);
    EXPECT_EQ(Card("NEUTRALBUILDING_QUEST_TEXT_CARDS"), "NEUTRALBUILDING_WARES_INFO_TEXT");
    // Only the amount is compared; the rest of the label is left open.
    EXPECT_EQ(Text("NEUTRALBUILDING_PRODUCER_WARE_TEXT1").substr(0, 4), u"45t ");
    EXPECT_EQ(Text("NEUTRALBUILDING_PRODUCER_WARE_TEXT2").substr(0, 4), u"22t ");
    EXPECT_TRUE(MenuWindowShown("NEUTRALBUILDING_PRODUCER_WARE_PANEL2"));
    EXPECT_FALSE(MenuWindow<CGUIWndButton>("NEUTRALBUILDING_PRODUCER_OK")->IsEnabled()) << "21 t of tools";
    // Exactly 22 t is enough, so the check uses the cut amount that is shown and not 22.5.
    SetTons(m_Tools, 22);
    Send(5);
    EXPECT_TRUE(MenuWindow<CGUIWndButton>("NEUTRALBUILDING_PRODUCER_OK")->IsEnabled());
    // The producer's OK sends the toggled size.
    Send(2, "-1");
    // The last value is the size, 2 for "many"; the one before it is the ID of the running quest.
    EXPECT_EQ(Commands(CNeutralBuildingListener::kCmdProduce),
              (std::vector<std::vector<int32>>{{CNeutralBuildingListener::kCmdProduce, 3, kHuman, kQuestID, 2}}));
}

// First the item holds OK back although there is plenty of wood, then the size is taken away and
// the event is sent all the same.
TEST_F(NeutralBuildingProductionTest, AMissingItemDisablesOKAndNoSizePostsMinusOne)
{
    ASSERT_NE(StartQuest(kItemQuest), nullptr);
    SetTons(m_Wood, 100);
    Size("NEUTRALBUILDING_PRODUCE_FEW_BUTTON")->SetToggled(true, false);
    Send(5);
    // "Few" is half of the quest's amount: 15 t of 30 t.
    EXPECT_EQ(Text("NEUTRALBUILDING_PRODUCER_WARE_TEXT1").substr(0, 4), u"15t ");
    EXPECT_FALSE(MenuWindowShown("NEUTRALBUILDING_PRODUCER_WARE_PANEL2")) << "one ware";
    EXPECT_FALSE(MenuWindow<CGUIWndButton>("NEUTRALBUILDING_PRODUCER_OK")->IsEnabled()) << "the item is missing";
    Size("NEUTRALBUILDING_PRODUCE_FEW_BUTTON")->SetToggled(false, false);
    // OK is disabled at this point, but the event is sent past the button. The command goes out
    // with -1 as its size, the value for no button toggled.
    Send(2, "-1");
    EXPECT_EQ(Commands(CNeutralBuildingListener::kCmdProduce),
              (std::vector<std::vector<int32>>{{CNeutralBuildingListener::kCmdProduce, 3, kHuman, kQuestID, -1}}));
}

// The quest is there but solved, which must count the same as no running quest.
TEST_F(NeutralBuildingProductionTest, WithoutARunningQuestTheSizesWaitAndAnUnclaimedProducerHidesItsCards)
{
    CQuestInstance* quest = StartQuest(kWaresQuest);
    ASSERT_NE(quest, nullptr);
    quest->m_QuestState = QuestState::Solved;
    // Toggled beforehand, so the update has to clear the choice as well as disable the button.
    Size("NEUTRALBUILDING_PRODUCE_NORMAL_BUTTON")->SetToggled(true, false);
    Send(5);
    EXPECT_FALSE(Size("NEUTRALBUILDING_PRODUCE_NORMAL_BUTTON")->IsEnabled());
    EXPECT_FALSE(Size("NEUTRALBUILDING_PRODUCE_NORMAL_BUTTON")->IsToggled());
    EXPECT_EQ(Card("NEUTRALBUILDING_QUEST_TEXT_CARDS"), "NEUTRALBUILDING_COOLDOWN_TEXT");
    // The size is given outright here, so it is the state of the quest that keeps the command from
    // being posted.
    Send(2, "1");
    EXPECT_TRUE(Commands(CNeutralBuildingListener::kCmdProduce).empty());
    // Moving the claim to player 2 hides the whole card layout, not only the buttons in it.
    Player(kParty)->m_UsingPlayer = 2;
    Send(5);
    EXPECT_FALSE(MenuWindowShown("NEUTRALBUILDING_PRODUCER_CARDS"));
}

// Needs no world: the functions under test are static and work on a label made here.
TEST(NeutralBuildingProductionWheelTest, TheWheelTurnsOncePer600000BySpeedAndStopsWhereItStands)
{
    CGUIWndLabel wheel("WHEEL");
    CNeutralBuildingListener::SetWheelSpeed(50, &wheel);
    ASSERT_NE(wheel.GetRotation(), nullptr);
    // 600000 divided by a speed of 50 gives a period of 12000, so double the speed halves the time
    // of one turn.
    EXPECT_EQ(wheel.GetRotation()->m_Period, 12000u);
    EXPECT_TRUE(ObjectMenuWheel::IsTurning(&wheel));
    // Speed 0 means stop and never becomes a divisor. The period of 12000 is kept, as checked
    // below.
    CNeutralBuildingListener::SetWheelSpeed(0, &wheel);
    EXPECT_FALSE(ObjectMenuWheel::IsTurning(&wheel));
    // Read after the first stop. If a second stop stored a new tick, a standing wheel would jump
    // at every update of the menu.
    const uint32 stopped = wheel.GetRotation()->m_OffsetTick;
    CNeutralBuildingListener::SetWheelSpeed(0, &wheel);
    EXPECT_EQ(wheel.GetRotation()->m_OffsetTick, stopped) << "the stop tick stays";
    EXPECT_EQ(wheel.GetRotation()->m_Period, 12000u);
    // A length of zero or less gives 0 instead of a division; otherwise it is the remainder in
    // percent, 40 * 100 / 160 = 25.
    EXPECT_EQ(CNeutralBuildingListener::RemainingPercent(40, 0), 0);
    EXPECT_EQ(CNeutralBuildingListener::RemainingPercent(40, -5), 0);
    EXPECT_EQ(CNeutralBuildingListener::RemainingPercent(40, 160), 25);
}
