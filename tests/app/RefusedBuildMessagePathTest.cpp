// A refused build says why in the running game on the bundled map: the
// build menu's first building is taken into placement by a click on its
// button, and a click where it may not stand makes the floating messages
// frame show a label made from its bundled template, holding the refusal's
// text of the bundled localisation, over the clicked place, until it has
// faded; the finished label then shows the next refusal again.

#include "PathSupport.h"
#include "AppTestSupport.h"
#include "ObjectAimSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Handle.h"
#include "Game/Island/BuildCosts.h"
#include "Game/Island/Island.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "menus/MiniMapWrapper.h"
#include "menus/hud/Buildmenu.h"
#include "tests/Game/StoredFormSupport.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIScreen.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/BuildMenuPage.h"
#include "menus/hud/SetWindowListener.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace
{

constexpr int32 kFirstResidentsPage = 7;
// The message stands at the snapped building position, not the pixel itself.
constexpr int32 kPlaceTolerance = 48;
constexpr int32 kPeasantHouse = 102001;

// The local player's objects of a GUID.
int32 CountOwnObjects(CGameEngine& engine, int32 guid)
{
    int32 count = 0;
    for (CBaseObject* object : AllObjects(*engine.GetWorldManager()))
        count += object->m_GUID == guid && object->m_PlayerID == engine.m_CurPlayerID;
    return count;
}

using QuorTest::Shown;

int32 Fail(int32 code, const char* why)
{
    return QuorTest::FailStep(nullptr, code, why);
}

// The ground places of the view's middle outside the build menu, every
// step pixels: the pointer is moved to each and the preview follows for two
// frames, then visit (x, y) says whether the walk ends there.
bool WalkPlacesInView(CProgramFrames& run, CSetWindowListener& input, int32 step,
                      const std::function<bool(int32, int32)>& visit)
{
    CGUIWnd* menu = GetGUIElementMap().FindWnd("BUILDMENU");
    const RECT menuRect = menu ? menu->GetPixelRect() : RECT {0, 0, 0, 0};
    int32 width = 0;
    int32 height = 0;
    g_MainFrame->m_Window->GetClientSize(width, height);
    for (int32 y = height / 4; y < height * 3 / 4; y += step)
        for (int32 x = width / 4; x < width * 3 / 4; x += step) {
            if (Shown("BUILDMENU") && x >= menuRect.left && x < menuRect.right && y >= menuRect.top &&
                y < menuRect.bottom)
                continue;
            CFixedVector3 at;
            if (!input.PickAt(x, y, at))
                continue;
            QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, x, y);
            run.Run(2);
            if (visit(x, y))
                return true;
        }
    return false;
}

int32 RunRefusedBuild(const std::string& commandLine)
{
    using Platform::EInputEvent;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, nullptr, 5))
        return failed;
    if (!g_MainFrame || !g_MainFrame->m_Window)
        return 4;
    CProgramFrames& run = program.Frames();
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CSetWindowListener* input = CSetWindowListener::GetCurrent();
    if (!engine || !input || !engine->GetIngameMessageFrame())
        return Fail(6, "no game or placement input at the level start");
    if (GetGUIElementMap().FindWnd(CIngameMessageFrame::kFrameName) == nullptr ||
        GetGUIElementMap().GetElementId(CIngameMessageFrame::kLabelTemplate) < 0)
        return Fail(7, "the bundled GUI has no floating messages frame or label template");
    OpenBuildMenuPage(engine, kFirstResidentsPage);
    if (!run.Until(10, [] { return Shown("BUILDMENU") && Shown("BUILDMENU_BUTTON_0"); }))
        return Fail(8, "the build menu's first button does not show");
    CGUIWndButton* button = nullptr;
    if (!GetGUIElementMap().GetElement(CZQString("BUILDMENU_BUTTON_0"), button))
        return 9;
    run.Run(1);
    const RECT r = button->GetPixelRect();
    QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    if (!run.Until(10, [&] { return input->GetMode() == CSetWindowListener::kModeBuilding; }))
        return Fail(10, "the click on the building button started no placement");

    // A spot where the building may not stand, outside the menu.
    POINT refused {-1, -1};
    WalkPlacesInView(run, *input, 16, [&](int32 x, int32 y) {
        if (input->IsValid())
            return false;
        refused = POINT {x, y};
        return true;
    });
    if (refused.x < 0)
        return Fail(11, "no spot in view refuses the building");
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseLeft, refused.x, refused.y);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseLeft, refused.x, refused.y);
    if (!run.Until(10, [] { return GetGUIElementMap().FindWnd("__INGAME_MESSAGE_LABEL0") != nullptr; }))
        return Fail(12, "the refused build made no message label");
    auto* label = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("__INGAME_MESSAGE_LABEL0"));
    if (label == nullptr || label->GetParent() != GetGUIElementMap().FindWnd(CIngameMessageFrame::kFrameName))
        return Fail(13, "the message label is not a label of the floating messages frame");
    // Showing from the GUI job may wait for the GUI thread's next frame.
    if (!run.Until(10, [] { return Shown(CIngameMessageFrame::kFrameName); }))
        return Fail(14, "the floating messages frame is not shown");
    // The hide that follows the show waits for the label's rise and fade.
    if (!run.Until(10, [&] { return label->IsVisible(true); }))
        return Fail(17, "the message label does not show");
    const int32 text = label->GetTextGUID();
    CZQStringW words;
    if (text <= 0 || !CGUICore::GetInstance()->GetTextEngine()->FindText(static_cast<uint32>(text), words) ||
        words.GetLength() == 0) {
        std::fprintf(stderr, "the label's text %d is not among the bundled texts\n", text);
        return 15;
    }
    // Over the clicked place: the label's middle in window pixels.
    const RECT shown = label->GetPixelRect();
    const int32 mx = (shown.left + shown.right) / 2;
    const int32 my = (shown.top + shown.bottom) / 2;
    if (std::abs(mx - refused.x) > kPlaceTolerance || std::abs(my - refused.y) > kPlaceTolerance) {
        std::fprintf(stderr, "the label stands at %d,%d, the click was at %ld,%ld\n", mx, my,
                     static_cast<long>(refused.x), static_cast<long>(refused.y));
        return 16;
    }
    // Readable for three seconds of the frames' clock, gone after its fade.
    run.Run(20);
    if (!label->IsVisible(true))
        return Fail(18, "the message left before it could be read");
    if (!run.Until(40, [&] { return !label->IsVisible(false); }))
        return Fail(19, "the message stays on the screen after its fade");
    // The faded label is finished: the next refusal shows on it again
    // instead of on a new label.
    if (!run.Until(5, [&] { return !label->GetTextElement().HasText(); }))
        return Fail(20, "the finished label keeps its text");
    if (input->GetMode() != CSetWindowListener::kModeBuilding)
        return Fail(21, "the placement ended with the refusal");
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseLeft, refused.x, refused.y);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseLeft, refused.x, refused.y);
    if (!run.Until(10, [&] { return label->IsVisible(true) && label->GetTextGUID() == text; }))
        return Fail(22, "the second refusal does not show on the finished label");
    if (GetGUIElementMap().FindWnd("__INGAME_MESSAGE_LABEL1") != nullptr)
        return Fail(23, "the second refusal made a new label");
    return 0;
}

// The button of a building on the residents' pages, the menu left open on
// its page; null when none of them shows it.
CGUIWndButton* BuildingButton(CGameEngine* engine, CProgramFrames& run, int32 guid)
{
    for (int32 page = kFirstResidentsPage; page <= kFirstResidentsPage + 3; ++page) {
        OpenBuildMenuPage(engine, page);
        run.Run(2);
        for (int32 i = 0; i < CBuildmenuListener::kButtonCount; ++i) {
            CGUIWndButton* button = nullptr;
            const std::string name = "BUILDMENU_BUTTON_" + std::to_string(i);
            if (GetGUIElementMap().GetElement(CZQString(name.c_str()), button) && button->IsVisible(true) &&
                button->GetIconGUID() == guid)
                return button;
        }
    }
    return nullptr;
}

// Peasant houses cost wood: house after house is placed by clicks on free
// places until the player's Kontor lacks the wood (at the bundled start it
// lacks it for the first one) and a click is refused with the missing
// building material's text over the place; that house is not built.
// The view over the local player's village: a click on the minimap at its
// warehouse, as a player brings free ground into view (the start view looks
// over the sea, where no house may stand).
bool LookAtOwnWarehouse(CProgramFrames& run, CGameEngine& engine)
{
    CMiniMapWrapper* map = engine.GetMiniMap();
    CGUIWnd* placeholder = GetGUIElementMap().FindWnd("MINIMAP_PLACEHOLDER");
    CWorldManager* world = engine.GetWorldManager();
    const CIsland* island = world ? world->GetIsland(1) : nullptr;
    CHandle* warehouse = island ? GetHandleByHID(island->GetWarehouseHID(engine.m_CurPlayerID), world) : nullptr;
    if (!map || !placeholder || !placeholder->IsVisible(true) || !warehouse)
        return false;
    const POINT inside = map->WorldToMinimap(warehouse->m_Position.m_x, warehouse->m_Position.m_z);
    const RECT screen = placeholder->GetScreenRect(false);
    const RECT pixels = placeholder->GetPixelRect();
    const int32 sw = std::max<int32>(screen.right - screen.left, 1);
    const int32 sh = std::max<int32>(screen.bottom - screen.top, 1);
    QuorTest::ClickWindowAt(pixels.left + inside.x * (pixels.right - pixels.left) / sw,
                            pixels.top + inside.y * (pixels.bottom - pixels.top) / sh);
    run.Run(5);
    return true;
}

int32 RunUnaffordableBuild(const std::string& commandLine)
{
    using Platform::EInputEvent;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, nullptr, 5))
        return failed;
    CProgramFrames& run = program.Frames();
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CSetWindowListener* input = CSetWindowListener::GetCurrent();
    if (!engine || !input || !g_pGUIBalancing)
        return Fail(6, "no game or placement input at the level start");
    // The wheel turned back steps the view in, so that the village's ground
    // spans more pixels.
    int32 width = 0;
    int32 height = 0;
    g_MainFrame->m_Window->GetClientSize(width, height);
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, width / 2, height / 2);
    QuorTest::InjectWindowInput(EInputEvent::MouseWheel, 0, width / 2, height / 2, -1);
    run.Run(10);
    if (!LookAtOwnWarehouse(run, *engine))
        return Fail(13, "no minimap or warehouse to bring the village into view");
    CGUIWndButton* button = BuildingButton(engine, run, kPeasantHouse);
    if (!button)
        return Fail(7, "the build menu shows no peasant house");
    const RECT r = button->GetPixelRect();
    QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    if (!run.Until(10, [&] { return input->GetMode() == CSetWindowListener::kModeBuilding; }))
        return Fail(8, "the click on the house's button started no placement");
    // The menu covers the village under the centred view: the down arrow
    // brings the warehouse above it, with the free ground round it.
    CWorldManager* world = engine->GetWorldManager();
    CHandle* warehouse = GetHandleByHID(world->GetIsland(1)->GetWarehouseHID(engine->m_CurPlayerID), world);
    CGUIWnd* menu = GetGUIElementMap().FindWnd("BUILDMENU");
    const auto until = [&](int32 count, const std::function<bool()>& done) { return run.Until(count, done); };
    int32 wx = 0;
    int32 wy = 0;
    if (!warehouse || !menu ||
        !QuorTest::ScrollDownUntilAboveMenu(*engine->GetGameInterface(), *warehouse, width, height,
                                            menu->GetPixelRect().top, until, wx, wy))
        return Fail(14, "the down arrow does not bring the village above the build menu");
    const int32 expected = g_pGUIBalancing->GetBuildingUnpayableText(COSTCHECK_NO_GOODS);
    const auto refusalShown = [&](CGUIWndLabel*& shown) {
        for (int32 i = 0; i < 8; ++i) {
            const std::string name = "__INGAME_MESSAGE_LABEL" + std::to_string(i);
            auto* label = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd(name.c_str()));
            if (label != nullptr && label->GetTextGUID() == expected && label->IsVisible(true)) {
                shown = label;
                return true;
            }
        }
        return false;
    };
    CGUIWndLabel* label = nullptr;
    POINT refusedAt {-1, -1};
    int32 built = 0;
    bool builtRefused = false;
    WalkPlacesInView(run, *input, 24, [&](int32 x, int32 y) {
        if (!input->IsValid())
            return false;
        const int32 before = CountOwnObjects(*engine, kPeasantHouse);
        QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseLeft, x, y);
        QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseLeft, x, y);
        if (run.Until(10, [&] { return refusalShown(label); })) {
            refusedAt = POINT {x, y};
            builtRefused = CountOwnObjects(*engine, kPeasantHouse) != before;
            return true;
        }
        if (run.Until(10, [&] { return CountOwnObjects(*engine, kPeasantHouse) > before; }))
            ++built;
        return false;
    });
    if (builtRefused)
        return Fail(9, "the refused house was built");
    std::fprintf(stderr, "%d houses built before the refusal\n", built);
    if (!label)
        return Fail(10, "no click was refused with the missing material's text");
    CZQStringW words;
    if (!CGUICore::GetInstance()->GetTextEngine()->FindText(static_cast<uint32>(expected), words) ||
        words.GetLength() == 0)
        return Fail(12, "the missing material's text is not among the bundled texts");
    const RECT shown = label->GetPixelRect();
    if (std::abs((shown.left + shown.right) / 2 - refusedAt.x) > kPlaceTolerance ||
        std::abs((shown.top + shown.bottom) / 2 - refusedAt.y) > kPlaceTolerance)
        return Fail(13, "the refusal does not stand over the clicked place");
    return 0;
}

class RefusedBuildMessagePathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(RefusedBuildMessagePathTest, APlacementWhereTheBuildingMayNotStandShowsTheRefusalAtThePlaceOnAReusedLabel)
{
    SaveSettings([](CInitFile& settings) {
        settings.m_ScreenXSize = 512;
        settings.m_ScreenYSize = 384;
    });
    ExpectBundledMapRunEndsWell(RunRefusedBuild, 120);
}

TEST_F(RefusedBuildMessagePathTest, AHouseTheKontorLacksTheWoodForIsRefusedWithTheMissingMaterialsText)
{
    SaveSettings([](CInitFile& settings) {
        settings.m_ScreenXSize = 512;
        settings.m_ScreenYSize = 384;
    });
    ExpectBundledMapRunEndsWell(RunUnaffordableBuild, 120);
}
