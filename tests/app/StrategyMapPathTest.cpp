// The strategy map in the running program on the bundled map: a click on
// the menu buttons' strategy-map button opens the full-screen map, which
// binds the local player's trade routes and marks both players' Kontors and
// the local player's merchant ships; the filter button hides the Kontors
// and brings them back; a click on a Kontor's marker makes a route, whose
// command reaches the open map as a notice after its tick; a click on
// another Kontor with the close button clicked in the same frame reaches the
// closed map, which only asks for its panel's rebuild; the current island is
// 0 only while the map is open.

#include "AppTestSupport.h"
#include "ExploreSupport.h"
#include "BackBufferSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "al/ALImplementation.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "app/MainControl.h"
#include "render/core/RenderEngine.h"
#include "render/overlays/MiniMap.h"
#include "render/output/GUIManager.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/text/ProcessedText.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "menus/strategymap/StrategyMapWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr const char* kPath = "strategy map path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

CGameEngine* Engine() { return g_MainControl ? g_MainControl->m_GameEngine : nullptr; }

bool Shown(const char* name)
{
    const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsVisible(true);
}

std::string MarkerName(const char* kind, int32 hid)
{
    return std::string(CStrategyMapWrapper::kPrefix) + kind + std::to_string(hid);
}

CGUIWndLabel* Label(const std::string& name)
{
    return dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd(name.c_str()));
}

// The icons of the label's processed text in their order.
std::vector<int32> ShownIcons(CGUIWndLabel& label)
{
    std::vector<int32> icons;
    CTextEngine* texts = CGUICore::GetInstance()->GetTextEngine();
    if (const CProcessedText* processed = texts->GetProcessedText(label.GetTextElement().GetProcessedTextId()))
        for (const CTextLine* line : processed->m_Lines)
            for (const CTextPart* part : line->m_Parts)
                if (part->m_IconGUID != -1)
                    icons.push_back(part->m_IconGUID);
    return icons;
}

// The tool tip's body shows the expanded "[SHIPINFO]" of the local player's
// ship: one icon per cargo slot (the ware's icon, the empty hold's icon for
// an empty slot), then the icon of the ship's state.
int32 CheckShipInfoBody(QuorTest::CProgramRun& program, int32 hid, CWorldManager* world)
{
    CGUIWndLabel* body = Label(MarkerName("DYNSHIP_CONTEXT_BODY", hid));
    const CHandle* ship = GetHandleByHID(hid, world);
    const auto* sailing = ship != nullptr ? dynamic_cast<const CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    const auto* cargo = ship != nullptr ? dynamic_cast<const CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    if (body == nullptr || sailing == nullptr || cargo == nullptr || g_pGUIBalancing == nullptr)
        return Fail(30, "the ship's tool tip has no body");
    std::vector<int32> expected;
    for (int32 i = 0; i < cargo->GetSlotCount(); ++i) {
        const TransportSlot& slot = cargo->GetSlot(i);
        expected.push_back(slot.m_amount <= 0 ? g_pGUIBalancing->GetFrequentlyUsedIcons().m_LoadingChamberIcon
                                              : g_pGUIBalancing->GetProductIconGUID(slot.m_productType));
    }
    expected.push_back(g_pGUIBalancing->GetShipStateIcon(std::clamp(sailing->GetShipState(), 0, 8)).m_IconGUID);
    std::vector<int32> shown;
    program.FramesUntil(10, [&] {
        shown = ShownIcons(*body);
        return shown == expected;
    });
    if (shown != expected || cargo->GetSlotCount() == 0) {
        std::string both;
        for (const int32 icon : shown)
            both += std::to_string(icon) + " ";
        both += "| expected ";
        for (const int32 icon : expected)
            both += std::to_string(icon) + " ";
        std::fprintf(stderr, "ship %d tool tip icons %s\n", hid, both.c_str());
        return Fail(31, "the ship's tool tip body is not its expanded ship information");
    }
    return 0;
}

// The back buffer's pixel (R, G, B) at (x, y); false without one.
bool PixelAt(int32 x, int32 y, int32 (&rgb)[3])
{
    CALImplementation* layer = Engine() != nullptr ? Engine()->GetGameInterface() : nullptr;
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (layer == nullptr || !QuorTest::ReadBackBuffer(*layer, bytes, width, height) || x < 0 || y < 0 ||
        x >= static_cast<int32>(width) || y >= static_cast<int32>(height))
        return false;
    const uint8* pixel = &bytes[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4];
    rgb[0] = pixel[2];
    rgb[1] = pixel[1];
    rgb[2] = pixel[0];
    return true;
}

bool Near(const int32 (&a)[3], const int32 (&b)[3])
{
    return std::abs(a[0] - b[0]) <= 4 && std::abs(a[1] - b[1]) <= 4 && std::abs(a[2] - b[2]) <= 4;
}

int32 RunStrategyMap(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath, 4))
        return failed;
    CGameEngine& engine = *Engine();
    CWorldManager* world = engine.GetWorldManager();
    CStrategyMapWrapper* map = engine.GetStrategyMap();
    if (world == nullptr || map == nullptr)
        return Fail(5, "the game made no strategy map");
    // The start's script explores player 1's island for the local player:
    // its Kontors are out of the fog without a voyage.
    auto kontorsOfPlayerOneUncovered = [&] {
        bool any = false;
        for (const auto& [id, island] : world->GetIslands())
            if (island != nullptr)
                for (const int32 hid : island->GetBuildingList(CIsland::CATEGORY_KONTOR, 1)) {
                    const CBaseObject* kontor = world->FindObject(hid);
                    if (kontor == nullptr || !world->IsTileDiscovered(static_cast<int32>(kontor->m_Position.m_x / 4096),
                                                                      static_cast<int32>(kontor->m_Position.m_z / 4096)))
                        return false;
                    any = true;
                }
        return any;
    };
    if (!program.FramesUntil(60, kontorsOfPlayerOneUncovered))
        return Fail(40, "player 1's Kontors are not uncovered at the start");
    const int32 local = engine.m_CurPlayerID;
    // The route and ship line textures of the settings are loaded.
    if (map->GetRouteLineTexture() == -1 || map->GetShipLineTexture() == -1 ||
        map->GetRouteLineTexture() == map->GetShipLineTexture())
        return Fail(29, "the map's two line textures are not loaded");
    if (!program.FramesUntil(60, [] { return Shown("STRATEGY_MAP_BUTTON"); }))
        return Fail(6, "the menu buttons show no strategy-map button");
    if (Shown("STRATEGYMAP"))
        return Fail(7, "the map is open before the click");
    if (!QuorTest::ClickShownWindow("STRATEGY_MAP_BUTTON") || !program.FramesUntil(30, [] { return Shown("STRATEGYMAP"); }))
        return Fail(8, "the click does not open the map");
    program.Frame();
    if (map->GetTradeRouteManager() != &engine.GetPlayer(local)->m_tradeRouteManager)
        return Fail(9, "the open map does not hold the local player's trade routes");
    // Every Kontor of the local player and of player 1 is marked.
    std::vector<int32> kontors;
    for (const auto& [id, island] : world->GetIslands())
        for (const int32 player : {local, 1})
            if (island != nullptr)
                for (const int32 hid : island->GetBuildingList(CIsland::CATEGORY_KONTOR, player))
                    kontors.push_back(hid);
    if (kontors.size() < 2)
        return Fail(10, "the bundled map has fewer than two Kontors");
    for (const int32 hid : kontors) {
        const CGUIWnd* button = GetGUIElementMap().FindWnd(MarkerName("DYNWAREHOUSE_", hid).c_str());
        if (map->GetWarehouseMarkers().count(hid) == 0 || button == nullptr || !button->IsVisible(true)) {
            std::fprintf(stderr, "Kontor %d has no shown marker\n", hid);
            return Fail(11, "a Kontor has no shown marker");
        }
    }
    // The render side takes the map's view: the placeholder grown by the
    // diagonal, turned by 45 degrees.
    CALImplementation* layer = engine.GetGameInterface();
    CRenderEngine* renderer = layer != nullptr ? layer->GetEngine() : nullptr;
    auto* gui = renderer != nullptr ? dynamic_cast<CGUIManager*>(renderer->GetManager(MANAGER_GUI)) : nullptr;
    const CMiniMap* picture = gui != nullptr ? gui->GetMiniMap() : nullptr;
    const CGUIWnd* placeholder = GetGUIElementMap().FindWnd("STRATEGYMAP_PLACEHOLDER");
    if (picture == nullptr || placeholder == nullptr)
        return Fail(23, "no render-side map picture or no placeholder");
    const RECT pixels = const_cast<CGUIWnd*>(placeholder)->GetPixelRect();
    const int32 grow = -static_cast<int32>(static_cast<float>(pixels.right - pixels.left) * (1.0f - std::sqrt(2.0f)) * 0.5f);
    if (!program.FramesUntil(10, [&] {
            return picture->rotation == 0.7853982f &&
                   picture->screenWidth == static_cast<float>(pixels.right - pixels.left + 2 * grow) &&
                   picture->screenLeft == static_cast<float>(pixels.left - grow);
        })) {
        std::fprintf(stderr, "picture at %f, %f size %f x %f turned %f; placeholder %d..%d\n", picture->screenLeft,
                     picture->screenTop, picture->screenWidth, picture->screenHeight, picture->rotation, static_cast<int>(pixels.left),
                     static_cast<int>(pixels.right));
        return Fail(24, "the render side does not draw the map's view");
    }
    // Merchant ships are marked, warships are not.
    for (const int32 hid : engine.GetPlayer(local)->m_Ships) {
        const CHandle* ship = GetHandleByHID(hid, world);
        if (ship == nullptr)
            continue;
        const bool military = ship->HasProperty(PROPERTYTYPE_MILITARYOBJECT);
        if (map->GetShipMarkers().count(hid) != (military ? 0u : 1u)) {
            std::fprintf(stderr, "ship %d (military %d) marker count %zu\n", hid, military ? 1 : 0,
                         map->GetShipMarkers().count(hid));
            return Fail(12, "a ship's marker is not what its kind asks for");
        }
    }
    // The pointer on a merchant ship's marker shows its tool tip.
    int32 merchant = -1;
    for (const auto& [hid, marker] : map->GetShipMarkers())
        if (const CHandle* ship = GetHandleByHID(hid, world); ship != nullptr && ship->m_PlayerID == local)
            merchant = hid;
    if (merchant == -1)
        return Fail(25, "the local player has no marked ship");
    const CStrategyMapShipMarker& shipMarker = map->GetShipMarkers().at(merchant);
    CGUIWnd* highlight = GetGUIElementMap().FindWnd(shipMarker.m_HighlightName.GetString());
    if (highlight == nullptr || !highlight->IsVisible(true))
        return Fail(26, "the ship's marker is not shown");
    const RECT shipRect = highlight->GetPixelRect();
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, (shipRect.left + shipRect.right) / 2,
                                (shipRect.top + shipRect.bottom) / 2);
    if (!program.FramesUntil(10, [&] { return Shown(shipMarker.m_ContextName.GetString()); }))
        return Fail(27, "the pointer on the ship's marker does not show its tool tip");
    // Its body is the ship's expanded "[SHIPINFO]": the state icon and text
    // of the local player's ship, the same words a label of the same ship's
    // "[SHIPINFO]" shows.
    if (const int32 failed = CheckShipInfoBody(program, merchant, world))
        return failed;
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
    if (!program.FramesUntil(10, [&] { return !Shown(shipMarker.m_ContextName.GetString()); }))
        return Fail(28, "the pointer leaving the ship's marker does not hide its tool tip");
    // The warehouses filter hides the marker and a second click brings it back.
    const std::string marker = MarkerName("DYNWAREHOUSE_", kontors.front());
    // The marker's pixel: the warehouse template's flat colour (200, 40, 40)
    // tinted in the owner's colour, inside the button beside its emblem;
    // a marker width to the right lies the map, not the marker.
    CGUIWnd* kontorButton = GetGUIElementMap().FindWnd(marker.c_str());
    const CHandle* kontor = GetHandleByHID(kontors.front(), world);
    if (kontorButton == nullptr || kontor == nullptr || engine.GetPlayer(kontor->m_PlayerID) == nullptr)
        return Fail(33, "the Kontor's marker or owner is gone");
    const RECT kontorRect = kontorButton->GetPixelRect();
    const int32 sampleX = kontorRect.left + 3;
    const int32 sampleY = (kontorRect.top + kontorRect.bottom) / 2;
    const uint32 tint = engine.GetPlayer(kontor->m_PlayerID)->m_Color;
    const int32 markerColour[3] = {static_cast<int32>(200 * ((tint >> 16) & 0xFF) / 255),
                                   static_cast<int32>(40 * ((tint >> 8) & 0xFF) / 255),
                                   static_cast<int32>(40 * (tint & 0xFF) / 255)};
    int32 pixel[3] = {};
    int32 beside[3] = {};
    const auto markerPixel = [&] { return PixelAt(sampleX, sampleY, pixel) && Near(pixel, markerColour); };
    program.FramesUntil(5, markerPixel);
    if (!markerPixel() || !PixelAt(sampleX + (kontorRect.right - kontorRect.left) + 4, sampleY, beside) ||
        Near(beside, markerColour)) {
        std::fprintf(stderr, "marker pixel (%d, %d, %d) expected (%d, %d, %d), beside (%d, %d, %d)\n", pixel[0], pixel[1],
                     pixel[2], markerColour[0], markerColour[1], markerColour[2], beside[0], beside[1], beside[2]);
        return Fail(34, "the back buffer does not show the Kontor's marker at its map point");
    }
    const auto markerShown = [&] {
        const CGUIWnd* button = GetGUIElementMap().FindWnd(marker.c_str());
        return button != nullptr && button->IsVisible(true);
    };
    if (!QuorTest::ClickShownWindow("STRATEGYMAP_FILTER_WAREHOUSES") ||
        !program.FramesUntil(10, [&] { return !markerShown(); }))
        return Fail(13, "the warehouses filter does not hide the Kontor's marker");
    program.FramesUntil(5, [&] { return PixelAt(sampleX, sampleY, pixel) && !Near(pixel, markerColour); });
    if (!PixelAt(sampleX, sampleY, pixel) || Near(pixel, markerColour))
        return Fail(35, "the hidden marker is still drawn");
    const auto* filter = dynamic_cast<const CGUIWndButton*>(GetGUIElementMap().FindWnd("STRATEGYMAP_FILTER_WAREHOUSES"));
    if (filter == nullptr || !filter->IsToggled())
        return Fail(14, "the warehouses filter button is not pressed");
    // A move between the clicks: each is a click of its own, no double click.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
    program.Frame();
    if (!QuorTest::ClickShownWindow("STRATEGYMAP_FILTER_WAREHOUSES") || !program.FramesUntil(10, markerShown))
        return Fail(15, "a second click does not bring the marker back");
    program.FramesUntil(5, markerPixel);
    if (!markerPixel())
        return Fail(36, "the marker shown again is not drawn");
    // The current island is 0 while the map is open (asked as the camera's
    // step asks when the view moves).
    engine.UpdateCurrentIsland();
    if (engine.m_CurrentIslandID != 0)
        return Fail(16, "the current island is not 0 while the map is open");
    // A click on the Kontor's marker makes a route: the command reaches the
    // open map as a notice after its tick.
    const int32 applied = map->GetAppliedNoticeCount();
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
    program.Frame();
    if (!QuorTest::ClickShownWindow(marker.c_str()) ||
        !program.FramesUntil(60, [&] { return map->GetAppliedNoticeCount() > applied; }))
        return Fail(17, "the click on the Kontor's marker does not reach the open map as a route");
    if (engine.GetPlayer(local)->m_tradeRouteManager.m_TradeRoutes.empty())
        return Fail(18, "the route command made no route");
    // Closed: the next command only asks for the panel's rebuild.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
    program.Frame();
    if (!QuorTest::ClickShownWindow("STRATEGY_MAP_CLOSE_BUTTON") || !program.FramesUntil(30, [] { return !Shown("STRATEGYMAP"); }))
        return Fail(19, "the close button does not close the map");
    engine.UpdateCurrentIsland();
    if (engine.m_CurrentIslandID == 0)
        return Fail(20, "the current island stays 0 with the map closed");
    // The map opened again: a click on the other Kontor adds it to the
    // selected route, and the close button, clicked in the same frame,
    // closes the map before the command's tick.
    if (!QuorTest::ClickShownWindow("STRATEGY_MAP_BUTTON") || !program.FramesUntil(30, [] { return Shown("STRATEGYMAP"); }))
        return Fail(37, "the map does not open again");
    program.FramesUntil(10, [&] { return map->GetPanelRebuildCount() > 0 && !map->IsPanelRebuildRequested(); });
    const std::string other = MarkerName("DYNWAREHOUSE_", kontors.back());
    const int32 before = map->GetAppliedNoticeCount();
    const int32 rebuilds = map->GetPanelRebuildCount();
    const size_t stops = engine.GetPlayer(local)->m_tradeRouteManager.m_TradeRoutes[0].m_Waypoints.size();
    if (!QuorTest::ClickShownWindow(other.c_str()) || !QuorTest::ClickShownWindow("STRATEGY_MAP_CLOSE_BUTTON"))
        return Fail(38, "the other Kontor's marker or the close button is not shown");
    if (!program.FramesUntil(60, [&] {
            return engine.GetPlayer(local)->m_tradeRouteManager.m_TradeRoutes[0].m_Waypoints.size() > stops;
        }))
        return Fail(39, "the click on the other Kontor adds no stop");
    if (!program.FramesUntil(60, [&] { return map->GetPanelRebuildCount() > rebuilds; }))
        return Fail(21, "the closed map does not rebuild its panel after the route command");
    if (map->GetAppliedNoticeCount() != before)
        return Fail(22, "the closed map applied a notice");
    return 0;
}

class StrategyMapPathTest : public CProgramStartOnScreen<1024, 768>
{
};

} // namespace

TEST_F(StrategyMapPathTest, TheMenuButtonOpensTheMapWithTheKontorsAndShipsAndItHearsTheRoutes)
{
    ExpectBundledMapRunEndsWell(RunStrategyMap, 240);
}
