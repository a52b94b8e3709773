// The activation manager: a fresh game's flags, the building lists and
// their one message, the load amount, the product and ware-bit answers and
// the savegame member.

#include "GameEngineTestSupport.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/ActivationManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/services/MemoryLog.h"
#include "gui/managers/BlinkManager.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <memory>

namespace
{

// The activation manager is a singleton that outlives each test, so SetUp brings it back to a
// known state, while the engine is created only by tests that need a map.
class ActivationManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Entering the copy of the game folder changes the working folder, on which relative paths
        // such as the map's depend. The old one is kept so that TearDown can return to it.
        m_OldFolder = std::filesystem::current_path();
        CMemoryLog::Instance().SetLogFolder(std::filesystem::temp_directory_path().string());
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        // A fatal failure in SetUp skips the test body, so no test runs without asset definitions.
        // TearDown still runs, and resetting an empty engine pointer is harmless.
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        Manager().Reset();
        // The building lists belong to the singleton as well; emptying them here keeps entries
        // pushed by one test out of the next.
        for (int32 list = 0; list < CActivationManager::kBuildingListCount; ++list)
            Manager().BuildingList(list).clear();
    }
    void TearDown() override
    {
        // The engine goes first, while the working folder is still the game folder and the
        // dispatcher and control it points to are alive.
        m_Engine.reset();
        std::filesystem::current_path(m_OldFolder);
    }
    static CActivationManager& Manager() { return *CActivationManager::GetInstance(); }

    // The bundled map with player 0 as the local player.
    CWorldManager* StartBundledMap()
    {
        // The engine gets a control that records commands instead of a real one, so tests can read
        // what would have been sent from m_Link.m_Commands.
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_Link);
        CWorldManager* world = m_Engine->GetWorldManager();
        EXPECT_TRUE(world->LoadWorldFile(u"data/maps/FirstIsles.www"));
        m_Engine->m_CurPlayerID = 0;
        return world;
    }
    // Returns a copy of the queue, so each call is a snapshot and a result kept earlier does not
    // see later messages.
    std::vector<CGameMessage> Messages() const { return m_Engine->GetMessageQueue()->GetMessages(); }

    std::filesystem::path m_OldFolder;
    CTestRootDispatcher m_Root;
    CRecordingMainControl m_Link;
    // Declared after m_Root and m_Link, whose addresses it is given: members are destroyed in
    // reverse order, so the engine never outlives them.
    std::unique_ptr<CGameEngine> m_Engine;
};

} // namespace

TEST_F(ActivationManagerTest, AFreshGameHasItsResetValues)
{
    CActivationManager& manager = Manager();
    // Every field set here differs from its reset value; otherwise the checks after Reset would
    // pass even if it did nothing.
    manager.m_isHonourEarned = true;
    manager.m_strategyMapActivations.reset();
    manager.m_isDemandCategoryNew[3] = 0;
    manager.m_wareInIntermediateLevel.set(5);
    manager.m_cultureButtonBlinkState = false;
    manager.Reset();
    EXPECT_FALSE(manager.m_isHonourEarned);
    // 15 is binary 1111, so the four lowest activations are on after a reset and no higher one is.
    EXPECT_EQ(manager.m_strategyMapActivations.to_ulong(), 15u);
    EXPECT_TRUE(manager.m_cultureButtonBlinkState);
    EXPECT_TRUE(manager.m_isEnabled);
    EXPECT_TRUE(manager.m_wareInIntermediateLevel.none());
    // Every demand category starts as new except 1 and 7, which is why the loop treats these two
    // apart.
    for (int32 category = 0; category < CActivationManager::kDemandCategoryCount; ++category)
        EXPECT_EQ(manager.m_isDemandCategoryNew[category], (category == 1 || category == 7) ? 0 : 1) << category;
    // The load amount is taken from the GUI balancing data, not from a constant, so that data must
    // be loaded before the pointer is followed.
    ASSERT_NE(g_pGUIBalancing, nullptr);
    EXPECT_EQ(manager.m_strategymapLoadAmount, g_pGUIBalancing->GetStrategymapSettings().m_DefaultLoadAmount);
}

TEST_F(ActivationManagerTest, BuildableAtLevelStartGoesSilentlyAndALaterOneGivesOneMessageWithItsTab)
{
    StartBundledMap();
    CActivationManager& manager = Manager();
    manager.InitBuildingLists();
    // The bundled balancing's lists name buildings the local player may build.
    ASSERT_FALSE(g_pBalancing->GetBuildingConstructionSettings(0)->empty());
    for (int32 list = 0; list < CActivationManager::kBuildingListCount; ++list)
        EXPECT_TRUE(manager.GetBuildingList(list).empty()) << list;
    EXPECT_TRUE(Messages().empty());

    // A building unknown at the start, then known: one message with tab 9.
    manager.BuildingList(2).push_back(103102);
    // The second GUID cannot be built, so a single report has to deal with both outcomes: 103102
    // leaves the list and gives the message, 999999 stays and gives none.
    manager.BuildingList(2).push_back(999999);
    manager.ReportNewBuildings(true);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].m_MsgId, CActivationManager::kMessageNewBuilding);
    EXPECT_EQ(Messages()[0].m_type, 1);
    EXPECT_EQ(Messages()[0].m_menuParam, 9);
    EXPECT_TRUE(Messages()[0].m_menuID == CZQString("BUILDMENU"));
    // The tab reaches the player in two ways, as the message's menu parameter and as the blinking
    // tab of the build menu, and both must agree.
    EXPECT_EQ(CBlinkManager::GetInstance()->GetBlinkingBuildMenuTab(), 9);
    // The unbuildable GUID stays and reports nothing again.
    EXPECT_EQ(manager.GetBuildingList(2), std::vector<int32>{999999});
    // Entries are removed once reported, so a second run finds only 999999 and the message count
    // stays at 1.
    manager.ReportNewBuildings(true);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(ActivationManagerTest, TheBundledBalancingFillsAllFiveListsAtLevelStart)
{
    // A player without objects checks nothing, so the lists keep what the data names.
    StartBundledMap();
    // Player 20 has no objects, so the lists keep their contents here, whereas for player 0 the
    // same initialisation leaves them empty.
    m_Engine->m_CurPlayerID = 20;
    Manager().InitBuildingLists();
    // One row per list. Vectors are compared element by element, so a change in the order of the
    // balancing data fails as much as a missing GUID does.
    const std::vector<int32> expected[CActivationManager::kBuildingListCount] = {
        {102001, 101101, 101001},
        {107001, 107002, 101002, 108003},
        {107003, 107004, 101005, 101102},
        {107005, 102101, 101006, 103201},
        {101003, 108004, 103301, 108002, 103002},
    };
    for (int32 list = 0; list < CActivationManager::kBuildingListCount; ++list) {
        EXPECT_EQ(Manager().GetBuildingList(list), expected[list]) << list;
        // Each GUID must also resolve to a loaded asset; a list could match its expected numbers
        // and still name a building that does not exist.
        for (int32 guid : expected[list])
            EXPECT_NE(GetAssetByGUID(guid), nullptr) << guid;
    }
    ASSERT_EQ(g_pBalancing->GetFactionBuildingConstructionSettings()->size(), 5u);
}

TEST_F(ActivationManagerTest, APlayerWithoutObjectsChecksNothing)
{
    StartBundledMap();
    m_Engine->m_CurPlayerID = 20;
    // The same GUID is reported and removed for player 0 in the level start test. Here it must
    // remain, as dropping it unchecked would lose its message for good.
    Manager().BuildingList(0).push_back(103102);
    Manager().ReportNewBuildings(true);
    EXPECT_EQ(Manager().GetBuildingList(0), std::vector<int32>{103102});
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ActivationManagerTest, ProductsAndWareBits)
{
    StartBundledMap();
    CActivationManager& manager = Manager();
    // Above 67 always; a Peasant product always; others by their ware bit.
    EXPECT_TRUE(manager.IsProductActive(68));
    EXPECT_TRUE(manager.IsProductActive(1000));
    int32 peasant = -1;
    int32 other = -1;
    // Picks the first fitting products from the bundled data rather than fixed numbers. The second
    // must lie above level 7 and have a ware bit greater than 0, since bit 0 never counts as
    // reached.
    for (int32 product = 0; product < CActivationManager::kProductCount; ++product) {
        const SBalancingProductLevel* level = g_pBalancing->GetProductLevel(product);
        if (level->m_Level == 7 && peasant < 0)
            peasant = product;
        if (level->m_Level > 7 && level->m_VisibleFromIntermediatelevel > 0 && other < 0)
            other = product;
    }
    // Without these checks a failed search would leave -1, which would then be used as a product
    // index below.
    ASSERT_GE(peasant, 0);
    ASSERT_GE(other, 0);
    EXPECT_TRUE(manager.IsProductActive(peasant));
    EXPECT_FALSE(manager.IsProductActive(other));
    // Only this one bit changes between the two answers for the same product, so the bit alone
    // decides it.
    manager.m_wareInIntermediateLevel.set(g_pBalancing->GetProductLevel(other)->m_VisibleFromIntermediatelevel);
    EXPECT_TRUE(manager.IsProductActive(other));

    // With all bits set, a false answer below can only come from the range check. Numbers 1 to 107
    // are accepted; 0, 108, 5000 and -1 are refused whatever the bits hold.
    manager.m_wareInIntermediateLevel.set();
    const struct {
        int32 m_Bit;
        bool m_Expected;
    } bits[] = {{0, false}, {1, true}, {107, true}, {108, false}, {5000, false}, {-1, false}};
    for (const auto& c : bits)
        EXPECT_EQ(manager.IsWareInIntermediateLevel(c.m_Bit), c.m_Expected) << c.m_Bit;
}

TEST_F(ActivationManagerTest, RaisingTheLoadAmountChangesOnlyTheFullSlots)
{
    StartBundledMap();
    CTradeRouteManager& routes = m_Engine->GetPlayer(0)->m_tradeRouteManager;
    const int32 routeId = routes.CreateRoute();
    CTradeRoute* route = routes.FindRoute(routeId);
    ASSERT_NE(route, nullptr);
    const int32 first = route->InsertWaypoint(-1);
    const int32 second = route->InsertWaypoint(first);
    // The waypoints are looked up by ID after both inserts, so the pointers do not depend on an
    // insert leaving earlier waypoints where they were.
    CTradeRouteWaypoint* a = route->FindWaypoint(first);
    CTradeRouteWaypoint* b = route->FindWaypoint(second);
    ASSERT_TRUE(a && b);
    // Two slots hold exactly the old amount of 20, with opposite trade types and in different
    // waypoints. The slot with 15 is a choice of the player's own and must be left alone.
    a->GetTradeSlot(0)->m_productType = 5;
    a->GetTradeSlot(0)->m_tradeType = 1;
    a->GetTradeSlot(0)->m_quantity = 20;
    a->GetTradeSlot(1)->m_quantity = 15;
    b->GetTradeSlot(4)->m_productType = 9;
    b->GetTradeSlot(4)->m_tradeType = -1;
    b->GetTradeSlot(4)->m_quantity = 20;
    CActivationManager& manager = Manager();
    manager.m_strategymapLoadAmount = 20;
    // Slots equal to the old amount are raised from 20 to 30, so the old value has to be compared
    // before the new one is stored.
    manager.UpdateStrategymapLoadAmount(30);
    EXPECT_EQ(manager.m_strategymapLoadAmount, 30);
    // Changes go out as commands, one per full slot. The last five numbers are waypoint, slot,
    // product, new amount and trade type: slot 4 of the second waypoint gives 4, 9, 30, -1. No
    // command names the slot with 15.
    EXPECT_EQ(m_Link.m_Commands, (std::vector<std::vector<int32>>{
                                     {0x70000028, 7, 0, routeId, first, 0, 5, 30, 1},
                                     {0x70000028, 7, 0, routeId, second, 4, 9, 30, -1},
                                 }));
    // Lowering changes nothing.
    manager.UpdateStrategymapLoadAmount(25);
    // 25 is below the current 30, so neither the amount nor any slot changes and the command count
    // stays at two.
    EXPECT_EQ(manager.m_strategymapLoadAmount, 30);
    EXPECT_EQ(m_Link.m_Commands.size(), 2u);
}

TEST_F(ActivationManagerTest, TheSavegameMemberRoundTripsInBothForms)
{
    CActivationManager& manager = Manager();
    // The values from here on differ from those of a reset, so each one found after the read must
    // have come from the file.
    manager.m_isEnabled = false;
    manager.m_isHonourEarned = true;
    manager.m_wasWarehouseTabActivated[4] = 1;
    manager.m_areArmyCostsShown = true;
    manager.m_wareInIntermediateLevel.set(107);
    manager.m_wareInIntermediateLevel.set(3);
    manager.m_wareMenuTabVisible.set(10);
    manager.m_strategyMapActivations.reset(2);
    manager.m_strategymapLoadAmount = 40;
    manager.m_tradebuttonBlinkState.set(5);
    manager.m_isDemandCategoryNew[0] = 0;
    manager.m_cultureButtonBlinkState = false;
    manager.m_questlogButtonActive = true;
    manager.m_alternativeWarehouseMenuSorting = true;
    // A copy is required, as the manager is reset and read back in place; comparing it with itself
    // would prove nothing.
    const CActivationManager written = manager;
    // The process ID keeps test processes that run at the same time from writing to the same
    // files.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("quor_activation_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const bool binary : {false, true}) {
        const std::string file = (folder / (binary ? "a.bin" : "a.xml")).string();
        {
            // The inner block closes the archive and then the stream before the file is opened
            // again for reading. The archive is declared second and so destroyed first, while its
            // stream still exists.
            CEngineFile stream;
            ASSERT_TRUE(stream.OpenA(file.c_str(), 0x4002));
            CInOut ar;
            ASSERT_TRUE(ar.Open(&stream, false, true, binary));
            ar.BeginElement("m_activationManager");
            manager.Serialize(ar);
            ar.EndElement("m_activationManager");
        }
        // Wipes the state between writing and reading. The second pass then writes what the first
        // one read, so a value lost in the first form shows in both.
        manager.Reset();
        {
            CEngineFile stream;
            ASSERT_TRUE(stream.OpenA(file.c_str(), 0x8003));
            CInOut ar;
            // The arguments are the same for both forms, so this one call must read a.xml as well
            // as a.bin. Serialize is shared by both directions too; the archive's mode decides
            // whether it writes or reads.
            ASSERT_TRUE(ar.Open(&stream, true, true, true));
            ASSERT_TRUE(ar.BeginElement("m_activationManager"));
            manager.Serialize(ar);
            ar.EndElement("m_activationManager");
        }
        EXPECT_EQ(manager.m_isEnabled, written.m_isEnabled);
        EXPECT_EQ(manager.m_isHonourEarned, written.m_isHonourEarned);
        EXPECT_EQ(manager.m_wasWarehouseTabActivated[4], 1);
        EXPECT_EQ(manager.m_areArmyCostsShown, true);
        EXPECT_EQ(manager.m_wareInIntermediateLevel, written.m_wareInIntermediateLevel);
        EXPECT_EQ(manager.m_wareMenuTabVisible, written.m_wareMenuTabVisible);
        EXPECT_EQ(manager.m_strategyMapActivations, written.m_strategyMapActivations);
        EXPECT_EQ(manager.m_strategymapLoadAmount, 40);
        EXPECT_EQ(manager.m_tradebuttonBlinkState, written.m_tradebuttonBlinkState);
        EXPECT_EQ(manager.m_isDemandCategoryNew[0], 0);
        // Category 2 was never touched and must still be new, which shows that the flags are
        // stored one by one and the 0 of category 0 does not spread.
        EXPECT_EQ(manager.m_isDemandCategoryNew[2], 1);
        EXPECT_FALSE(manager.m_cultureButtonBlinkState);
        EXPECT_TRUE(manager.m_questlogButtonActive);
        EXPECT_TRUE(manager.m_alternativeWarehouseMenuSorting);
    }
    std::filesystem::remove_all(folder);
}

namespace
{

TEST_F(ActivationManagerTest, AWareMenuTabsElementShowsByTheTabsBitAndARememberedOneBlinksFirst)
{
    CActivationManager& manager = Manager();
    // With no tab remembered, the first call has to find its bit unset.
    manager.m_wareMenuTabVisible.reset();
    CGUIWndButton kept("WARE_TAB_KEPT");
    CGUIWndButton other("WARE_TAB_OTHER");
    CGUIWndFrame frame("WARE_TAB_FRAME");
    // All windows start visible, so a hidden one below must have been hidden by ShowWareMenuTab,
    // which finds them by name alone.
    for (CGUIWnd* window : std::initializer_list<CGUIWnd*>{&kept, &other, &frame})
        window->SetVisible(true, false, true);

    manager.ShowWareMenuTab(3, "WARE_TAB_OTHER", false);
    EXPECT_FALSE(other.IsVisible()) << "the tab's bit is not set";
    EXPECT_FALSE(other.HasFlag(CGUIWndCreateParams::kFlagBlinkFirst));
    // Passing true does three things at once: it sets the tab's bit, shows the element and, as
    // this is a button, marks it to blink. Passing false only applies the bit as it stands.
    manager.ShowWareMenuTab(3, "WARE_TAB_KEPT", true);
    EXPECT_TRUE(manager.m_wareMenuTabVisible.test(3));
    EXPECT_TRUE(kept.IsVisible());
    EXPECT_TRUE(kept.HasFlag(CGUIWndCreateParams::kFlagBlinkFirst));
    // Once remembered, the tab's other elements show too, without the flag.
    other.SetVisible(false, false, true);
    manager.ShowWareMenuTab(3, "WARE_TAB_OTHER", false);
    EXPECT_TRUE(other.IsVisible());
    EXPECT_FALSE(other.HasFlag(CGUIWndCreateParams::kFlagBlinkFirst));
    // Any window of the name follows the bit; only a button takes the blink.
    manager.ShowWareMenuTab(4, "WARE_TAB_FRAME", false);
    EXPECT_FALSE(frame.IsVisible());
    manager.ShowWareMenuTab(4, "WARE_TAB_FRAME", true);
    EXPECT_TRUE(frame.IsVisible());
    EXPECT_FALSE(frame.HasFlag(CGUIWndCreateParams::kFlagBlinkFirst));

    // Tab 11, tabs outside 0..10 and names outside the map change nothing.
    struct SCase {
        int32 tab;
        const char* name;
    };
    // Tab 11 is refused although it directly follows the last valid tab, 10. The final case has a
    // valid tab but an unknown name, and so fails at the window lookup instead.
    for (const SCase& c : {SCase{11, "WARE_TAB_KEPT"}, SCase{-1, "WARE_TAB_KEPT"}, SCase{12, "WARE_TAB_KEPT"},
                           SCase{5, "NO_SUCH_ELEMENT"}}) {
        const auto before = manager.m_wareMenuTabVisible;
        kept.SetVisible(true, false, true);
        manager.ShowWareMenuTab(c.tab, c.name, true);
        EXPECT_TRUE(kept.IsVisible()) << c.tab << " " << c.name;
        // Remembering the tab does not depend on finding the window: bit 5 is set even though no
        // element has that name. The refused tabs leave the whole bit set as it was.
        if (c.tab == 5)
            EXPECT_TRUE(manager.m_wareMenuTabVisible.test(5)) << "the bit is still remembered";
        else
            EXPECT_EQ(manager.m_wareMenuTabVisible, before) << c.tab;
    }
    // The manager outlives the windows, which are local to this test, so the tabs remembered for
    // them are cleared.
    manager.m_wareMenuTabVisible.reset();
}

} // namespace
