// The strategy map's guidance for a new player, the fading of warehouse
// names, the highlight under a dragged line modifier and its drop, which
// adds a stop or a free waypoint or moves one.

#include "menus/strategymap/StrategyMapWindows.h"

#include "Game/ActivationManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/TradeRouteManager.h"
#include "gui/core/GUICore.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/core/GUIScreen.h"
#include "gui/managers/GUIEvent.h"

#include <algorithm>
#include <bitset>
#include <string>
#include <vector>

using namespace StrategyMapWindows;

namespace
{

constexpr const char* kGuidance = "data/config/gui/sequences/StrategymapUserGuidance.xml";
constexpr const char* kGuidanceWarning = "data/config/gui/sequences/StrategymapUserGuidanceWarning.xml";
constexpr const char* kAutoHide = "data/config/gui/sequences/Strategymap_Autohide.xml";
constexpr const char* kHighlight = "data/config/gui/sequences/strategymap_highlight.xml";

// Null while there is no GUI core; each caller tests this before it starts or stops anything.
CGUISequenceManager* Sequences()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? &core->GetSequenceManager() : nullptr;
}

// Does nothing if the window already has a sequence, so the repeated updates do not start the hint
// over again.
void StartGuidance(CGUISequenceManager& sequences, const std::string& window)
{
    if (!sequences.HasSequences(window))
        sequences.StartSequence(kGuidance, "complete", window, true);
}

// Ends whatever sequences the window has, not just the guidance. Calling it for a window without a
// hint does no harm.
void StopGuidance(CGUISequenceManager& sequences, const std::string& window)
{
    if (sequences.HasSequences(window))
        sequences.FinishAllSequences(window);
}

// Tests p against the rectangle with the right and bottom edges left out: with left 50 and right
// 100, x 99 hits and x 100 misses, so windows that touch do not both claim the edge. A missing or
// hidden window is never hit. The point must be in the same coordinates as GetRect(false).
bool Hits(const CZQString& name, const POINT& p)
{
    CGUIWnd* window = Find(name);
    if (window == nullptr || !window->IsVisible(false))
        return false;
    const RECT r = window->GetRect(false);
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

// Brings the hints in line with the activation bits on each call until m_GuidanceFlag is set. Bit
// 0 holds back the other hints. Once it is clear, bit 1 (new stop) goes before bit 3 (ware
// panels), while bit 2 (ship) is judged on its own: bits 1 and 2 together show both the stop and
// the ship hint.
void CStrategyMapWrapper::UpdateUserGuidance()
{
    CGUISequenceManager* sequences = Sequences();
    const CActivationManager* activation = CActivationManager::GetInstance();
    if (m_GuidanceFlag || sequences == nullptr || activation == nullptr)
        return;
    const std::bitset<4> bits = activation->m_strategyMapActivations;
    const std::string route = m_StrategymapNewrouteButton.GetName().GetString();
    const std::string stop = m_StrategymapNewwaypointButton.GetName().GetString();
    const std::string ship = m_StrategymapNewshipButton.GetName().GetString();
    // One hint at a time: the route first, then its stops, then wares and ship.
    if (bits.test(0)) {
        StartGuidance(*sequences, route);
        // Bit 0 is set on this path, so this stores false and the next call runs again.
        m_GuidanceFlag = bits.none();
        return;
    }
    StopGuidance(*sequences, route);
    if (bits.test(1)) {
        StartGuidance(*sequences, stop);
    } else {
        StopGuidance(*sequences, stop);
        // The ware panels are touched only while bit 1 is clear. Bit 3 then starts or stops the
        // hint on the panel of every waypoint entry alike.
        for (int32 n = 0; n < m_WaypointEntityCount; ++n) {
            const std::string panel = EntryName("ADD_WARE_PANEL", n).GetString();
            if (bits.test(3))
                StartGuidance(*sequences, panel);
            else
                StopGuidance(*sequences, panel);
        }
    }
    if (bits.test(2)) {
        // A disabled selector warns that there is no ship to give.
        const CGUIWnd* selector = m_StrategymapNewshipButton.Get();
        const char* file = selector != nullptr && selector->IsEnabledInTree() ? kGuidance : kGuidanceWarning;
        // The check names the file because the selector can become enabled or disabled while its
        // hint runs. StartGuidance would see a sequence on the button and keep the old one; here
        // the old one is ended and the fitting one started.
        if (!sequences->IsSequenceRunning(ship, file)) {
            StopGuidance(*sequences, ship);
            sequences->StartSequence(file, "complete", ship, true);
        }
    } else {
        StopGuidance(*sequences, ship);
    }
    // With no bit left, the steps above have just stopped each hint, so the flag may now end
    // further updates. Setting it earlier would leave the last hint running.
    m_GuidanceFlag = bits.none();
}

// Plays the mouse-exit sequence on each warehouse name that is transparent to the mouse or
// invisible and does not lie under the pointer.
void CStrategyMapWrapper::AutoHideWarehouseNames()
{
    CGUISequenceManager* sequences = Sequences();
    if (sequences == nullptr)
        return;
    // The pointer in screen pixels, as the labels' pixel rectangles.
    const CGUIEvent* move = CGUICore::GetInstance()->GetLastMouseMoveEvent();
    // Without a mouse event the pointer stays at -1, -1 and is not converted, so it lies outside
    // any label whose rectangle starts at 0 or beyond.
    POINT mouse{move != nullptr ? move->GetX() : -1, move != nullptr ? move->GetY() : -1};
    if (move != nullptr && CGUIScreen::GetInstance() != nullptr)
        CGUIScreen::GetInstance()->GUIToScreen(mouse.x, mouse.y);
    for (const auto& [hid, marker] : m_WarehouseMarkers) {
        CGUIWndLabel* label = GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(marker.m_LabelName);
        if (!label->IsMouseTransparentOrInvisible())
            continue;
        const RECT r = label->GetPixelRect();
        if (mouse.x < r.left || mouse.x >= r.right || mouse.y < r.top || mouse.y >= r.bottom)
            sequences->StartSequence(kAutoHide, "OnMouseExitIncludingChildren", marker.m_LabelName.GetString(), false);
    }
}

// Plays the enter or exit sequence on the marker's three windows. The exit plays only where a
// window has sequences, so a marker that was never lit does not fade. An HID without a marker is
// ignored, which lets OnDragOver pass -1 for "no warehouse".
void CStrategyMapWrapper::HighlightWarehouseMarker(int32 hid, bool on)
{
    CGUISequenceManager* sequences = Sequences();
    const auto found = m_WarehouseMarkers.find(hid);
    if (sequences == nullptr || found == m_WarehouseMarkers.end())
        return;
    const CStrategyMapWarehouseMarker& marker = found->second;
    for (const CZQString* name : {&marker.m_ButtonName, &marker.m_HighlightName, &marker.m_DestroyedName}) {
        if (on)
            sequences->StartSequence(kHighlight, "OnMouseEnter", name->GetString(), false);
        else if (sequences->HasSequences(name->GetString()))
            sequences->StartSequence(kHighlight, "OnMouseExit", name->GetString(), false);
    }
}

// Returns the last marker hit in map order, or -1 for none. If all is given, the HID of each
// marker hit is appended to it; the vector is not cleared first. OnDragOver needs just the one,
// OnDrop takes the whole list.
int32 CStrategyMapWrapper::WarehouseMarkerAt(const POINT& p, std::vector<int32>* all) const
{
    int32 last = -1;
    for (const auto& [hid, marker] : m_WarehouseMarkers) {
        const CGUIWnd* button = Find(marker.m_ButtonName);
        // While the button is hidden, the highlight window stands in for it as the target.
        const bool hit = button != nullptr && button->IsVisible(false) ? Hits(marker.m_ButtonName, p)
                                                                       : Hits(marker.m_HighlightName, p);
        if (!hit)
            continue;
        last = hid;
        if (all != nullptr)
            all->push_back(hid);
    }
    return last;
}

// The window's template decides, not its name. An unknown template gives -1 and is ruled out, or a
// window whose own index is -1 would match. The test of m_TradeRouteManager also covers OnDrop,
// which uses the manager without checking again.
bool CStrategyMapWrapper::IsLineModifier(const CGUIWndButton* window) const
{
    const int32 modifier = GetGUIElementMap().GetElementId("TRADEROUTE_LINE_MODIFIER");
    return m_TradeRouteManager != nullptr && window != nullptr && modifier != -1 &&
           window->GetTemplateIndex() == modifier;
}

// With the placeholder's origin at 120, 80, the screen point 500, 300 becomes 380, 220. Without a
// placeholder the point is returned as it is.
POINT CStrategyMapWrapper::ToPlaceholder(const POINT& screen) const
{
    CGUIWnd* placeholder = m_StrategymapPlaceholder.Get();
    const POINT origin = placeholder != nullptr ? placeholder->GetScreenOrigin() : POINT{0, 0};
    return POINT{screen.x - origin.x, screen.y - origin.y};
}

// Acts only when the warehouse under the pointer changes, so the sequences do not restart on each
// move. Going from warehouse 7 to 9 turns 7 off and 9 on; going on to open map turns 9 off, and
// the call for -1 does nothing.
void CStrategyMapWrapper::OnDragOver(CGUIWndButton* button, const POINT& point)
{
    if (!IsLineModifier(button))
        return;
    const int32 hid = WarehouseMarkerAt(ToPlaceholder(point), nullptr);
    if (hid == m_DragHoverWarehouseHID)
        return;
    HighlightWarehouseMarker(m_DragHoverWarehouseHID, false);
    HighlightWarehouseMarker(hid, true);
    m_DragHoverWarehouseHID = hid;
}

// Returns 1 for a window that is no line modifier and 0 once the drop is dealt with. The waypoint
// comes from the IDs that OnStrategymapLinemodifierLdown stored at the press.
int32 CStrategyMapWrapper::OnDrop(CGUIWndButton* button, const POINT& point)
{
    if (!IsLineModifier(button))
        return 1;
    POINT p = ToPlaceholder(point);
    const RECT own = button->GetRect(false);
    const int32 width = m_PlaceholderRect.right - m_PlaceholderRect.left;
    const int32 height = m_PlaceholderRect.bottom - m_PlaceholderRect.top;
    // Keeps the point between the modifier's own size and the placeholder's. For a modifier 16
    // wide on a placeholder 800 wide, x 5 becomes 16 and x 900 becomes 800. The lower bound is
    // applied last and wins if the two conflict.
    p.x = std::max(static_cast<int32>(own.right - own.left), std::min(static_cast<int32>(p.x), width));
    p.y = std::max(static_cast<int32>(own.bottom - own.top), std::min(static_cast<int32>(p.y), height));
    std::vector<int32> hits;
    WarehouseMarkerAt(p, &hits);
    // Markers can overlap, and each warehouse under the point gets its own command.
    for (const int32 hid : hits)
        PostCommand(m_GameEngine, 0x70000021, {LocalPlayer(), m_SelectedRouteID, -1, m_PressedModifierWaypointID, hid});
    if (hits.empty()) {
        // Whole units in 20.12; the low 32 bits of each travel, and the
        // world manager widens them back with their sign.
        const CFixedVector3 world = MapToWorld(p.x, p.y);
        // The waypoint may have gone since the press; then nothing is sent.
        if (const CTradeRouteWaypoint* waypoint =
                m_TradeRouteManager->FindWaypoint(m_PressedModifierRouteID, m_PressedModifierWaypointID)) {
            // The ID goes into one of two places by type. Stop 12 is sent as -1, 12 and free
            // waypoint 12 as 12, -1, so the receiver can tell the two cases apart.
            const bool stop = waypoint->m_waypointType == 1;
            PostCommand(m_GameEngine, 0x70000022,
                        {LocalPlayer(), m_PressedModifierRouteID, stop ? -1 : waypoint->m_id, stop ? waypoint->m_id : -1,
                         static_cast<int32>(static_cast<uint32>(world.m_x)),
                         static_cast<int32>(static_cast<uint32>(world.m_z))});
        }
    }
    // The press is used up, so the IDs are cleared whether or not a command was sent.
    m_PressedModifierRouteID = -1;
    m_PressedModifierWaypointID = -1;
    return 0;
}
