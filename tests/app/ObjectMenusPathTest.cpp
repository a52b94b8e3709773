// The island information bar in the running program on the bundled map:
// over the start island it names the island's city and shows the island's
// fertilities in the balancing's "FertilityOrder", a hovered one lending the
// fertility button its tool tip, and its vein; over the harbour guild's
// island it says there is no deposit; a mine built on the start island's
// vein shows the resource menu of the vein under it; a minimap click over the
// South island shows its iron vein's panel, and a click on the panel moves
// the camera to the vein; over the West island the panel of its two veins
// moves the camera to one and then the other, and a click on the second
// vein shows the resource menu. A click on the player's chapel
// shows the public building menu, and a click on the player's fortress on an
// islet without their Kontor offers its upgrade into one.

#include "AppTestSupport.h"
#include "ExploreSupport.h"
#include "IslandCommandSupport.h"
#include "LabelInFrameSupport.h"
#include "ObjectAimSupport.h"
#include "PathSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Components2/GOP/IslandRecord.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyResource.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "app/MainControl.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWndState.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/MiniMapWrapper.h"
#include "menus/hud/GUIListenerHelper.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace
{

constexpr int32 kScreenWidth = 1024;
constexpr int32 kScreenHeight = 768;
// The house paths' screen, at which the start view's buildings are aimed.
constexpr int32 kSmallWidth = 640;
constexpr int32 kSmallHeight = 512;
constexpr int32 kStartIsland = 1;
constexpr int32 kSouthIsland = 2;
constexpr int32 kWestIsland = 7;
constexpr int32 kGuildIsland = 4;
constexpr int32 kKeepIsland = 8;
constexpr const char* kPath = "island information path";

int32 Fail(int32 code, const char* what) { return QuorTest::FailStep(kPath, code, what); }

CGUIWndLabel* Label(const std::string& name)
{
    return GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(CZQString(name.c_str()));
}

// The icons of the shown fertility labels, in the labels' order.
std::vector<int32> ShownFertilityIcons()
{
    std::vector<int32> icons;
    for (int32 n = 1; n <= 4; ++n) {
        CGUIWndLabel* label = Label("INFOBAR_FERTILITY_" + std::to_string(n));
        if (label->IsVisible(true))
            icons.push_back(label->GetIconGUID());
    }
    return icons;
}

CGameEngine* Engine() { return g_MainControl ? g_MainControl->m_GameEngine : nullptr; }

int32 RunStartIsland(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    CGameEngine* engine = Engine();
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CIslandRecord* record = world ? world->CGOPManager::GetIsland(kStartIsland, false) : nullptr;
    if (!record || !g_pGUIBalancing)
        return Fail(5, "no start island record or no GUI balancing");
    CGUIWndLabel* name = Label("INFOBAR_ISLAND_INFO_NAME");
    if (!program.FramesUntil(30, [&] {
            return engine->m_CurrentIslandID == kStartIsland && QuorTest::Shown("INFOBAR_ISLAND_INFO") &&
                   name->IsVisible(true) && name->GetTextGUID() == 198142;
        }))
        return Fail(6, "the bar does not name the start island under the camera");
    if (name->GetTextElement().GetTextSize().m_Width <= 0)
        return Fail(7, "the island's name label shows no text");
    // The label reads "Island <city>" with the city name player 0's Kontor
    // drew from the bundled names when the map was laid out.
    CIsland* start = world->GetIsland(kStartIsland);
    const CZQStringW city = start ? start->GetCityName(0) : CZQStringW();
    if (city.IsEmpty())
        return Fail(14, "player 0's city on the start island has no name");
    std::string words = "Island";
    for (char16_t c : std::u16string_view(city.GetString()))
        if (c != u' ')
            words.push_back(static_cast<char>(c));
    if (!program.FramesUntil(5, [&] { return QuorTest::ShownWords(*name) == words; })) {
        std::fprintf(stderr, "shown '%s', expected '%s'\n", QuorTest::ShownWords(*name).c_str(), words.c_str());
        return Fail(15, "the bar does not read the island's city name");
    }
    // The island's own list in the balancing's order.
    std::vector<int32> island;
    for (const CIslandFertility& entry : record->GetFertilities())
        island.push_back(entry.m_Fertility);
    std::vector<int32> expected;
    for (int32 fertility : g_pGUIBalancing->GetFertilityOrder())
        if (std::find(island.begin(), island.end(), fertility) != island.end() && expected.size() < 4)
            expected.push_back(g_pGUIBalancing->GetFertilityIconGUID(fertility));
    std::vector<int32> listed;
    for (int32 fertility : island)
        listed.push_back(g_pGUIBalancing->GetFertilityIconGUID(fertility));
    if (expected.size() < 2 || expected == listed)
        return Fail(8, "the start island's fertilities do not tell the two orders apart");
    const std::vector<int32> shown = ShownFertilityIcons();
    if (shown != expected) {
        for (int32 icon : shown)
            std::fprintf(stderr, "shown %d\n", icon);
        for (int32 icon : expected)
            std::fprintf(stderr, "expected %d\n", icon);
        return Fail(9, "the fertilities do not show in the balancing's order");
    }
    if (!QuorTest::Shown("INFOBAR_FERTILITY_BUTTON"))
        return Fail(10, "the fertility button is hidden beside shown fertilities");
    // The pointer over the first fertility gives the fertility button that
    // icon's tool tip.
    CGUIWndButton* button = GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(CZQString("INFOBAR_FERTILITY_BUTTON"));
    CGUIWndLabel* first = Label("INFOBAR_FERTILITY_1");
    const int32 tip = expected.front() == 1100 ? 10140060 : 10140000;
    const RECT icon = first->GetPixelRect();
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, (icon.left + icon.right) / 2,
                                (icon.top + icon.bottom) / 2);
    if (!program.FramesUntil(5, [&] { return button->GetStateToolTipGUID(0) == tip; }))
        return Fail(13, "the hovered fertility does not give the button its tool tip");
    // The start island holds its one iron vein.
    if (QuorTest::Shown("INFOBAR_NO_RESOURCES_LABEL") || !QuorTest::Shown("INFOBAR_RESOURCE_PANEL0") ||
        QuorTest::Shown("INFOBAR_RESOURCE_PANEL1"))
        return Fail(11, "the start island's vein does not show as its one resource panel");
    // The bar starts at the wares panel's right edge.
    CGUIWnd* bar = GetGUIElementMap().FindWnd("INFOBAR_ISLAND_INFO");
    CGUIWnd* wares = GetGUIElementMap().FindWnd("INFOBAR_WARES_PANEL");
    if (!bar || !wares || bar->GetScreenRect(false).left != wares->GetScreenRect(false).right) {
        if (bar && wares)
            std::fprintf(stderr, "bar left %ld, wares right %ld\n", long(bar->GetScreenRect(false).left),
                         long(wares->GetScreenRect(false).right));
        return Fail(12, "the bar does not start at the wares panel's right edge");
    }
    return 0;
}

// The HIDs of the island's deposits, in HID order.
std::vector<int32> Deposits(CWorldManager& world, int32 islandId, int32& resource)
{
    std::vector<int32> found;
    for (const auto& [hid, config] : world.GetObjectConfigs()) {
        const CBaseObject* object = world.FindObject(hid);
        const auto kind = config.find(0);
        if (object && kind != config.end() && object->GetIslandID() == islandId) {
            resource = kind->second;
            found.push_back(hid);
        }
    }
    return found;
}

float DistanceToObject(const CGameEngine& engine, const CBaseObject& object)
{
    const float x = static_cast<float>(object.m_Position.m_x) / 4096.0f;
    const float z = static_cast<float>(object.m_Position.m_z) / 4096.0f;
    return std::hypot(engine.m_CameraTarget.m_X - x, engine.m_CameraTarget.m_Z - z);
}

// The text the label shows, as the program wrote it.
std::string LabelText(CGUIWndLabel* label)
{
    const CGUITextElementState* state = label ? label->GetTextElement().GetState() : nullptr;
    if (!state)
        return {};
    return Platform::Utf16ToUtf8(state->m_String ? state->m_String : state->m_Literal.GetString());
}

// A click on the deposit the camera stands at selects it and shows the
// resource menu: its tons left (whole tons, as the menu's number format
// writes them) and the icon of the ware mined from it.
int32 ClickDeposit(QuorTest::CProgramRun& program, CGameEngine& engine, CWorldManager& world, int32 hid,
                   int32 depositHid)
{
    CHandle* deposit = GetHandleByHID(hid, &world);
    int32 x = 0;
    int32 y = 0;
    if (!deposit ||
        !QuorTest::PointAtSettledObject(engine, *deposit, kScreenWidth, kScreenHeight, program.FramesUntilFunction(), x, y)) {
        const CGUIWnd* under = CGUIWndState::GetHoverWindow();
        std::fprintf(stderr, "deposit %d selection %d at %d %d, hovered %d, window %s\n", deposit != nullptr,
                     deposit && deposit->GetProperty(PROPERTYTYPE_SELECTION) != nullptr, x, y, engine.m_HoverHID,
                     under ? under->GetDebugName().GetString() : "none");
        return Fail(20, "the deposit is not the hovered object under the pointer");
    }
    QuorTest::ClickWindowAt(x, y);
    const CGOPManager::IntValueTable* record = world.GetSnapData(depositHid);
    const auto left = record ? record->find(CPropertyResource::KEY_AMOUNT) : CGOPManager::IntValueTable::const_iterator();
    const auto kind = record ? record->find(CPropertyResource::KEY_KIND) : CGOPManager::IntValueTable::const_iterator();
    if (!record || left == record->end() || kind == record->end() || left->second < 1000)
        return Fail(21, "the bundled deposit holds no tons of a kind");
    const std::string tons = Platform::Utf16ToUtf8(CGUIListenerHelper::FormatNumber(left->second / 1000).GetString()) + "t";
    const int32 icon = g_pGUIBalancing->GetProductIconGUID(*g_Balancing->GetResourceProduct(kind->second));
    CGUIWndLabel* amount = Label("RESOURCE_AMOUNT");
    CGUIWndLabel* picture = Label("RESOURCE_ICON");
    if (!program.FramesUntil(30, [&] {
            return deposit->IsSelected() && QuorTest::Shown("OBJECTMENU_RESOURCE") && amount->IsVisible(true) &&
                   LabelText(amount) == tons && picture->GetIconGUID() == icon;
        })) {
        std::fprintf(stderr, "selected %d, amount '%s' of '%s', icon %d of %d\n", deposit->IsSelected(),
                     LabelText(amount).c_str(), tons.c_str(), picture->GetIconGUID(), icon);
        return Fail(22, "the clicked object does not show the resource menu with its deposit's tons and ware");
    }
    return 0;
}

// A click on the minimap point nearest the middle of the island's bounds
// among those over the island; false when no point lies over it.
bool ClickMinimapOverIsland(CWorldManager& world, CMiniMapWrapper& minimap, CGUIWnd& map, CIslandRecord& island,
                            int32 islandId)
{
    // The minimap point over the middle of the island's bounds.
    const RECT bounds = island.GetRect();
    const float middleX = (bounds.left + bounds.right) / 2.0f;
    const float middleZ = (bounds.top + bounds.bottom) / 2.0f;
    const RECT gui = map.GetScreenRect(false);
    POINT best{0, 0};
    float nearest = std::numeric_limits<float>::max();
    for (int32 y = gui.top + 1; y < gui.bottom - 1; ++y)
        for (int32 x = gui.left + 1; x < gui.right - 1; ++x) {
            const CFixedVector3 point = minimap.MinimapToWorld(x, y);
            if (world.GetIslandIDAtPosition(point) != islandId)
                continue;
            const float d = std::hypot(point.m_x / 4096.0f - middleX, point.m_z / 4096.0f - middleZ);
            if (d < nearest) {
                nearest = d;
                best = POINT{x, y};
            }
        }
    if (nearest == std::numeric_limits<float>::max())
        return false;
    const POINT click = QuorTest::GUIPointToPixel(map, best.x, best.y);
    QuorTest::ClickWindowAt(click.x, click.y);
    return true;
}

// A minimap click over the island's middle shows its one resource panel of
// all its deposits, each of one kind; each click on the panel moves the
// camera to the next deposit, in the world's order. With clickDeposit the
// deposit the camera went to last is then clicked.
int32 RunDepositPanel(const std::string& commandLine, int32 islandId, size_t depositCount, bool clickDeposit = false)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    CGameEngine* engine = Engine();
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CMiniMapWrapper* minimap = engine ? engine->GetMiniMap() : nullptr;
    CGUIWnd* map = GetGUIElementMap().FindWnd("MINIMAP_PLACEHOLDER");
    CIslandRecord* island = world ? world->CGOPManager::GetIsland(islandId, false) : nullptr;
    if (!world || !minimap || !map || !map->IsVisible(true) || !island)
        return Fail(5, "no minimap or no such island");
    int32 resource = -1;
    const std::vector<int32> deposits = Deposits(*world, islandId, resource);
    if (deposits.size() != depositCount)
        return Fail(6, "the island does not hold its deposits");
    if (!ClickMinimapOverIsland(*world, *minimap, *map, *island, islandId))
        return Fail(7, "no minimap point lies over the island");
    CGUIWndButton* panel = GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(CZQString("INFOBAR_RESOURCE_PANEL0"));
    if (depositCount == 0) {
        if (!program.FramesUntil(30, [&] {
                return engine->m_CurrentIslandID == islandId && QuorTest::Shown("INFOBAR_NO_RESOURCES_LABEL") &&
                       !panel->IsVisible(true);
            }))
            return Fail(12, "an island without deposits does not say so");
        return 0;
    }
    if (!program.FramesUntil(30, [&] { return engine->m_CurrentIslandID == islandId && panel->IsVisible(true); }))
        return Fail(8, "the minimap click does not show the island's deposit panel");
    if (Label("INFOBAR_RESOURCE_ICON1")->GetIconGUID() != g_pGUIBalancing->GetResourceIconGUID(resource))
        return Fail(9, "the panel does not show the deposit's resource icon");
    if (QuorTest::Shown("INFOBAR_NO_RESOURCES_LABEL") || QuorTest::Shown("INFOBAR_RESOURCE_PANEL1"))
        return Fail(10, "deposits of one kind show more than their one panel");
    // Each click goes on to the next deposit, in the world's order.
    for (size_t n = 0; n < depositCount; ++n) {
        // Clicks apart as a hand makes them, never a double click.
        program.Frames().Run(30);
        QuorTest::ClickOn(panel);
        const CBaseObject& next = *world->FindObject(deposits[n]);
        if (!program.FramesUntil(10, [&] { return DistanceToObject(*engine, next) < 0.5f; })) {
            std::fprintf(stderr, "click %zu: camera at %f %f\n", n + 1, engine->m_CameraTarget.m_X,
                         engine->m_CameraTarget.m_Z);
            return Fail(11, "a click on the panel does not move the camera to the next deposit");
        }
    }
    return clickDeposit ? ClickDeposit(program, *engine, *world, deposits.back(), deposits.back()) : 0;
}

int32 RunSouthIslandVein(const std::string& commandLine) { return RunDepositPanel(commandLine, kSouthIsland, 1); }

int32 RunWestIslandVeins(const std::string& commandLine) { return RunDepositPanel(commandLine, kWestIsland, 2); }

// The harbour guild's island holds no deposit.
int32 RunGuildIsland(const std::string& commandLine) { return RunDepositPanel(commandLine, kGuildIsland, 0); }

// The West island lies in sight of the start: its ground is discovered,
// so its veins answer the pointer.
int32 RunWestIslandVeinMenu(const std::string& commandLine)
{
    return RunDepositPanel(commandLine, kWestIsland, 2, true);
}

// The player builds a mine on the start island's vein, placed as the build
// input posts it; a click on the vein's panel moves the camera there, and a
// click on the mine shows the resource menu with the tons left in the vein
// under it and the ore's icon.
int32 RunNorthMine(const std::string& commandLine)
{
    constexpr int32 kMine = 109703;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    CGameEngine* engine = Engine();
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    if (!world || !g_MainControl)
        return Fail(5, "no world");
    int32 resource = -1;
    const std::vector<int32> veins = Deposits(*world, kStartIsland, resource);
    if (veins.size() != 1)
        return Fail(6, "the start island does not hold its one vein");
    CFixedVector3 place = world->FindObject(veins[0])->m_Position;
    world->SnapToGrid(kMine, 0, 0, place);
    g_MainControl->PostGameCommand(
        QuorTest::TestedBuildCommand(*world, kStartIsland, engine->m_CurPlayerID, {kMine, place}));
    CHandle* mine = nullptr;
    if (!program.FramesUntil(50, [&] {
            mine = QuorTest::FindPlayersHandle(world, kMine, engine->m_CurPlayerID);
            return mine != nullptr;
        }))
        return Fail(7, "the mine is not built on the vein");
    if (world->GetSnapPartner(mine->m_ID) != veins[0])
        return Fail(8, "the mine does not stand on the vein");
    CGUIWndButton* panel = GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(CZQString("INFOBAR_RESOURCE_PANEL0"));
    if (!program.FramesUntil(30, [&] { return panel->IsVisible(true); }))
        return Fail(9, "the start island shows no vein panel");
    QuorTest::ClickOn(panel);
    if (!program.FramesUntil(10, [&] { return DistanceToObject(*engine, *mine) < 0.5f; }))
        return Fail(10, "the panel does not move the camera to the vein");
    return ClickDeposit(program, *engine, *world, mine->m_ID, veins[0]);
}

// A click on the player's chapel shows the public building menu: no fort,
// so no upgrade button and the plain object button card; no fighting
// property, so no military panel.
int32 RunPublicBuilding(const std::string& commandLine)
{
    constexpr int32 kChapel = 107002;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    CGameEngine* engine = Engine();
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CHandle* chapel = world ? QuorTest::FindPlayersHandle(world, kChapel, engine->m_CurPlayerID) : nullptr;
    if (!chapel)
        return Fail(5, "the player has no chapel");
    world->ClearSelection();
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::PointAtObject(*engine, *chapel, kSmallWidth, kSmallHeight, program.FramesUntilFunction(), x, y))
        return Fail(6, "the chapel is not the hovered object under the pointer");
    QuorTest::ClickWindowAt(x, y);
    CGUIWndCardLayout* cards =
        GetGUIElementMap().GetElementOrDummy<CGUIWndCardLayout>(CZQString("PUBLICBUILDING_OBJECT_BUTTON_CARDS"));
    if (!program.FramesUntil(30, [&] {
            return QuorTest::Shown("OBJECTMENU_PUBLIC") && cards->GetCurrentCard() == "PUBLICBUILDING_OBJECT_BUTTON";
        }))
        return Fail(7, "the chapel's public menu does not show its object button card");
    if (QuorTest::Shown("MILITARY_FORT_UPGRADE_BUTTON") || QuorTest::Shown("PUBLIC_MILITARY_PANEL"))
        return Fail(8, "a chapel offers the fort upgrade or the military panel");
    return 0;
}

// The player's ship sails to the player's islet with no Kontor, beyond the
// start's sight; a minimap click over the islet and a click on the fortress
// there show the public menu with the fort upgrade and the military
// panel; a click on the upgrade button turns the fortress into a Kontor at a
// tick (free, as a fort's upgrade is: the islet has no store to pay from),
// and the island then counts it as the player's warehouse, so the button is
// no longer offered.
int32 RunFortUpgrade(const std::string& commandLine)
{
    constexpr int32 kKontor = 101001;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    CGameEngine* engine = Engine();
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CMiniMapWrapper* minimap = engine ? engine->GetMiniMap() : nullptr;
    CGUIWnd* map = GetGUIElementMap().FindWnd("MINIMAP_PLACEHOLDER");
    CIslandRecord* record = world ? world->CGOPManager::GetIsland(kKeepIsland, false) : nullptr;
    CIsland* island = world ? world->GetIsland(kKeepIsland) : nullptr;
    if (!world || !minimap || !map || !map->IsVisible(true) || !record || !island || !g_Balancing)
        return Fail(5, "no minimap or no islet");
    const int32 player = engine->m_CurPlayerID;
    const int32 fortGUID = g_Balancing->GetSpecialGUIDs()->m_FortGUID;
    CHandle* fort = QuorTest::FindPlayersHandle(world, fortGUID, player);
    if (!fort || fort->GetIslandID() != kKeepIsland || island->GetWarehouseHID(player) != -1)
        return Fail(6, "the player has no fortress on an island without a Kontor of its own");
    const int32 fortHID = fort->m_ID;
    // The islet lies beyond the start's sight: the player's ship sails there.
    if (!QuorTest::ExploreWithOwnShip(*engine, fort->m_Position, kScreenWidth, kScreenHeight,
                                      program.FramesUntilFunction(), 3000))
        return Fail(13, "the player's ship does not bring the islet into sight");
    if (!ClickMinimapOverIsland(*world, *minimap, *map, *record, kKeepIsland))
        return Fail(7, "no minimap point lies over the islet");
    if (!program.FramesUntil(30, [&] { return engine->m_CurrentIslandID == kKeepIsland; }))
        return Fail(8, "the minimap click does not move the camera over the islet");
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::PointAtSettledObject(*engine, *fort, kScreenWidth, kScreenHeight, program.FramesUntilFunction(), x,
                                        y))
        return Fail(9, "the fortress is not the hovered object under the pointer");
    QuorTest::ClickWindowAt(x, y);
    CGUIWndButton* upgrade =
        GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(CZQString("MILITARY_FORT_UPGRADE_BUTTON"));
    if (!program.FramesUntil(30, [&] {
            return fort->IsSelected() && QuorTest::Shown("OBJECTMENU_PUBLIC") && upgrade->IsVisible(true) &&
                   QuorTest::Shown("PUBLIC_MILITARY_PANEL");
        }))
        return Fail(10, "the fortress's public menu does not offer the upgrade with the military panel");
    program.Frames().Run(30);
    QuorTest::ClickOn(upgrade);
    if (!program.FramesUntil(30, [&] {
            CBaseObject* object = world->FindObject(fortHID);
            return object && object->m_GUID == kKontor && island->GetWarehouseHID(player) == fortHID;
        }))
        return Fail(11, "the upgrade button does not turn the fortress into the player's Kontor");
    if (!program.FramesUntil(10, [&] { return !upgrade->IsVisible(true); }))
        return Fail(12, "the upgrade is still offered beside the player's Kontor");
    return 0;
}

class ObjectMenusPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

class ObjectMenusSmallScreenPathTest : public CProgramStartOnScreen<kSmallWidth, kSmallHeight>
{
};

} // namespace

TEST_F(ObjectMenusPathTest, TheIslandBarNamesTheStartIslandAndShowsItsFertilitiesInTheBalancingsOrderWithTheirToolTip)
{
    ExpectBundledMapRunEndsWell(RunStartIsland, 120);
}

TEST_F(ObjectMenusPathTest, AClickOnADepositPanelMovesTheCameraToTheDeposit)
{
    ExpectBundledMapRunEndsWell(RunSouthIslandVein, 120);
}

TEST_F(ObjectMenusPathTest, TwoClicksOnThePanelOfTwoVeinsMoveTheCameraToTheFirstAndThenTheSecond)
{
    ExpectBundledMapRunEndsWell(RunWestIslandVeins, 120);
}

TEST_F(ObjectMenusPathTest, AMinimapClickOverAnIslandWithoutDepositsShowsThatItHasNone)
{
    ExpectBundledMapRunEndsWell(RunGuildIsland, 120);
}

TEST_F(ObjectMenusPathTest, AClickOnTheVeinTheCameraWentToShowsTheResourceMenuWithItsTonsAndOre)
{
    ExpectBundledMapRunEndsWell(RunWestIslandVeinMenu, 120);
}

TEST_F(ObjectMenusPathTest, AMineBuiltOnTheStartIslandsVeinShowsTheResourceMenuWithTheVeinsTonsAndOre)
{
    ExpectBundledMapRunEndsWell(RunNorthMine, 120);
}

TEST_F(ObjectMenusSmallScreenPathTest, AClickOnTheChapelShowsThePublicMenuWithoutFortUpgradeOrMilitaryPanel)
{
    ExpectBundledMapRunEndsWell(RunPublicBuilding, 120);
}

TEST_F(ObjectMenusPathTest, TheFortressOnAnIslandWithoutTheirKontorOffersItsUpgradeWhichMakesItTheirKontor)
{
    ExpectBundledMapRunEndsWell(RunFortUpgrade, 120);
}
