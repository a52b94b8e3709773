// The island information bar: the fertilities of the island under the camera
// in the balancing's order, its deposits by resource, the bar placed beside
// the info bar's wares, and the camera walk over a resource's deposits.

#include "menus/info/InfobarIslandInfo.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/IslandRecord.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIScreen.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/ToolTipManager.h"
#include "menus/hud/GUIListenerHelper.h"

#include <algorithm>

// Fills the island bar for the island whose id the engine holds as current, and answers clicks and
// hovering on it. An update collects fertilities and deposits, shows or hides the widgets, and
// places the frame last. FillResources also records which resource each panel shows and which
// objects are its deposits; OnSelectNextResource depends on both maps to move the camera. The
// fertility labels keep their own tooltips, which OnUpdateFertilityButtonContext copies to the one
// button when the hovered label changes.
QUOR_OM_BASE_BODY(InfobarIslandInfoBase, QUOR_INFOBAR_ISLAND_INFO_ELEMENTS, QUOR_INFOBAR_ISLAND_INFO_EVENTS)

namespace
{
constexpr int32 kStateToolTipNumber = 400;

// Gives -1 as the icon when the balancing is not loaded or the fertility is outside its table, so
// callers need no check of their own.
int32 FertilityIcon(int32 fertility)
{
    if (g_pGUIBalancing == nullptr || fertility < 0 || fertility >= kGUIFertilityCount)
        return -1;
    return g_pGUIBalancing->GetFertilityIconGUID(fertility);
}

int32 ResourceIcon(int32 resource)
{
    if (g_pGUIBalancing == nullptr || resource < 0 || resource >= 9)
        return -1;
    return g_pGUIBalancing->GetResourceIconGUID(resource);
}

void Show(CGUIWnd* window, bool visible)
{
    if (window)
        window->SetVisible(visible, true, false);
}
} // namespace

CInfobarIslandInfoListener::CInfobarIslandInfoListener(CGameEngine* engine) : m_Engine(engine) {}

// The balancing's order decides the sequence and the island only decides membership: order {3, 1,
// 2} with island {2, 3} gives {3, 2}. A fertility missing from the order is not shown, and one
// listed twice on the island appears once.
std::vector<int32> CInfobarIslandInfoListener::OrderedFertilities(const std::vector<int32>& order,
                                                                  const std::vector<int32>& island)
{
    std::vector<int32> shown;
    for (int32 fertility : order)
        if (std::find(island.begin(), island.end(), fertility) != island.end())
            shown.push_back(fertility);
    return shown;
}

// Steps through a list and wraps: with size 3 the counter goes 0, 1, 2, 0. A counter left over
// from a longer list, say 7, also returns to 0. For an empty list the result is 0 too, which is
// not a valid index, so the caller must test for that.
int32 CInfobarIslandInfoListener::NextDepositIndex(int32 counter, int32 size)
{
    if (counter < 0)
        return 0;
    return counter < size - 1 ? counter + 1 : 0;
}

// Centres the bar in its parent unless it would overlap the wares. The test uses screen
// coordinates, the result the parent's. With width 200, centres 400 (own) and 500 (screen) and
// wares ending at 450, the centred bar would start at 400 on screen, so the result is 400 + 450 -
// 500 = 350, which is 450 on screen. With wares ending at 300 it is 400 - 100 = 300.
int32 CInfobarIslandInfoListener::BarLeft(int32 width, int32 ownCentre, int32 screenCentre, int32 waresRight)
{
    if (screenCentre - width / 2 < waresRight)
        return ownCentre + waresRight - screenCentre;
    return ownCentre - width / 2;
}

int32 CInfobarIslandInfoListener::OnUpdateInfobarIslandInfo(const CGUIEventContext&)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    const int32 islandId = m_Engine ? m_Engine->m_CurrentIslandID : 0;
    CIslandRecord* record = world && islandId > 0 ? world->CGOPManager::GetIsland(islandId, false) : nullptr;
    CGUIWndLabel* name = m_InfobarIslandInfoName.Get();
    // A null engine or world also ends here, so the two fill methods below can use m_Engine and
    // its world without testing them.
    if (!record || record->GetType() == kHiddenIslandType) {
        Show(m_InfobarIslandInfoPanel.Get(), false);
        Show(name, false);
        if (name)
            name->SetTextGUID(-1, true);
        return 1;
    }
    FillFertilities(islandId, *record);
    FillResources(islandId);
    Show(m_InfobarIslandInfoPanel.Get(), true);
    Show(name, true);
    if (name)
        name->SetTextGUID(kIslandNameText, true);
    // Runs after the widgets were shown or hidden, because it may fit the frame to its children
    // and needs the final width.
    PlaceBar();
    return 1;
}

void CInfobarIslandInfoListener::FillFertilities(int32 islandId, CIslandRecord& record)
{
    CWorldManager* world = m_Engine->GetWorldManager();
    std::vector<int32> island;
    // On an island the local player has not explored the list stays empty, which hides all labels
    // and the button.
    if (world->GetExplorationStatus(islandId, m_Engine->m_CurPlayerID) >= 1)
        for (const CIslandFertility& entry : record.GetFertilities())
            island.push_back(entry.m_Fertility);
    static const std::vector<int32> kNoOrder;
    const std::vector<int32>& order = g_pGUIBalancing ? g_pGUIBalancing->GetFertilityOrder() : kNoOrder;
    size_t i = 0;
    for (int32 fertility : OrderedFertilities(order, island)) {
        // More than four go to names past the list: the dummy takes them.
        CGUIWndLabel* label = m_InfobarFertility[i++];
        if (!label)
            continue;
        const int32 icon = FertilityIcon(fertility);
        label->SetVisible(true, true, false);
        label->SetIconGUID(icon);
        label->SetIconVariation(0);
        CGUIToolTipSetting tip = label->GetToolTipSetting();
        tip.m_TextFormat.SetDefaultIconGUID(icon);
        // The whole setting is written back before the text is chosen below: the copy still
        // carries the label's former text GUID.
        label->SetToolTipSetting(tip);
        label->SetToolTip(icon == kNoFertilityIcon ? kNoFertilityToolTip : kFertilityToolTip, 0, nullptr);
    }
    // i now counts the fertilities found. The loop below continues from there and hides the unused
    // labels; with four or more it does nothing.
    Show(m_InfobarFertilityButton.Get(), i > 0);
    for (; i < 4; ++i)
        Show(m_InfobarFertility[i], false);
}

void CInfobarIslandInfoListener::FillResources(int32 islandId)
{
    CWorldManager* world = m_Engine->GetWorldManager();
    m_DepositsByResource.clear();
    // Entry 0 of an object's configuration names its resource. Objects without that entry, ids
    // that no longer resolve and objects on other islands are skipped.
    for (const auto& [hid, config] : world->GetObjectConfigs()) {
        const CBaseObject* object = world->FindObject(hid);
        const auto resource = config.find(0);
        if (object && resource != config.end() && object->GetIslandID() == islandId)
            m_DepositsByResource[resource->second].push_back(hid);
    }
    size_t panel = 0;
    for (const auto& [resource, deposits] : m_DepositsByResource) {
        const int32 icon = ResourceIcon(resource);
        if (CGUIWndButton* button = m_InfobarResourcePanel[panel]) {
            button->SetVisible(true, true, false);
            CGUIToolTipSetting tip = button->GetToolTipSetting();
            tip.m_TextFormat.SetDefaultIconGUID(icon);
            button->SetStateToolTipSetting(tip, 0);
        }
        if (CGUIWndLabel* label = m_InfobarResourceIcon[panel]) {
            label->SetIconGUID(icon);
            CGUIToolTipSetting tip = label->GetToolTipSetting();
            tip.m_TextFormat.SetDefaultIconGUID(icon);
            label->SetToolTipSetting(tip);
        }
        if (CGUIWndLabel* amount = m_InfobarResourceAmount[panel])
            amount->SetText(CGUIListenerHelper::FormatNumber(static_cast<int32>(deposits.size())), true);
        // Remembers what this panel shows, for the click handler. The map is not cleared between
        // islands: entries beyond the current resources remain, but their panels are hidden below.
        m_ResourceByPanel[static_cast<int32>(panel)] = resource;
        ++panel;
    }
    // Must be taken before the loop below, which advances panel to the panel count and would make
    // the test false.
    const bool none = panel == 0;
    for (; panel < m_InfobarResourcePanel.GetCount(); ++panel)
        Show(m_InfobarResourcePanel[panel], false);
    Show(m_InfobarNoResourcesLabel.Get(), none);
}

void CInfobarIslandInfoListener::PlaceBar()
{
    CGUIWndFrame* frame = m_InfobarIslandInfo.Get();
    CGUIWnd* parent = frame ? frame->GetParent() : nullptr;
    if (!parent)
        return;
    RECT r = frame->GetRect(false);
    // A frame without a width yet is fitted to its children first; otherwise BarLeft would compute
    // with a width of 0.
    if (r.right - r.left < 1) {
        frame->FitToChildren(0, 0, -1, -1, -1, -1, false);
        r = frame->GetRect(false);
    }
    const int32 width = r.right - r.left;
    const RECT own = parent->GetRect(false);
    const RECT screen = parent->GetScreenRect(false);
    CGUIWnd* wares = GetGUIElementMap().FindWnd("INFOBAR_WARES_PANEL");
    // Without a wares panel the parent's own left edge is the limit.
    const int32 waresRight = wares ? wares->GetScreenRect(false).right : screen.left;
    const int32 left = BarLeft(width, (own.left + own.right) / 2, (screen.left + screen.right) / 2, waresRight);
    // The frame's stored extent is shifted by its anchoring on a screen
    // wider than the dialogs' layout: the extent takes the left edge less
    // that shift, so that the frame shows at it.
    const RECT extent = frame->GetRect(true);
    // With a shown left of 120 and a stored left of 100 the shift is 20; a target of 350 is then
    // stored as 330 and shows at 350.
    const int32 shift = r.left - extent.left;
    frame->SetRect(left - shift, extent.top, left - shift + width, extent.bottom);
}

// Each click moves the camera to the next deposit of the panel's resource. A resource without
// deposits uses the empty list, which resets the counter and leaves the camera where it is.
// Changing panels does not restart the walk: after index 1 on one panel, another with five
// deposits starts at 2.
int32 CInfobarIslandInfoListener::OnSelectNextResource(int32 panel, const CGUIEventContext&)
{
    const auto recorded = m_ResourceByPanel.find(panel);
    const int32 resource = recorded != m_ResourceByPanel.end() ? recorded->second : 0;
    static const std::vector<int32> kNone;
    const auto found = m_DepositsByResource.find(resource);
    const std::vector<int32>& deposits = found != m_DepositsByResource.end() ? found->second : kNone;
    m_NextDeposit = NextDepositIndex(m_NextDeposit, static_cast<int32>(deposits.size()));
    // The counter is shared by all panels; the step above keeps it inside
    // this list.
    if (!deposits.empty() && m_Engine)
        m_Engine->SetCameraTargetToObject(deposits[static_cast<size_t>(m_NextDeposit)]);
    return 1;
}

int32 CInfobarIslandInfoListener::OnUpdateFertilityButtonContext(const CGUIEventContext&)
{
    CGUICore* core = CGUICore::GetInstance();
    if (!core)
        return 1;
    int32 x = 0;
    int32 y = 0;
    core->GetInputEngine().GetMousePosition(x, y);
    // Converts x and y in place, so that the hit tests below compare in the GUI's coordinates.
    CGUIScreen::GetInstance()->ScreenToGUI(x, y);
    int32 hovered = -1;
    for (size_t i = 0; i < m_InfobarFertility.GetCount() && hovered < 0; ++i)
        if (CGUIWndLabel* label = m_InfobarFertility[i]; label && label->HitTest(POINT{x, y}))
            hovered = static_cast<int32>(i);
    // Leaves early while the mouse stays on the same label; otherwise each call would restart the
    // tooltip or show it again.
    if (hovered == m_HoveredFertility)
        return 1;
    m_HoveredFertility = hovered;
    CGUIWndButton* button = m_InfobarFertilityButton.Get();
    CToolTipManager* tips = CToolTipManager::GetInstance();
    if (!button)
        return 1;
    if (hovered < 0) {
        button->StoreStateToolTip(-1, 0, kStateToolTipNumber);
        if (tips)
            tips->RestartTimer();
        return 1;
    }
    // Not tested for null, since hovered is only set from a label that existed in the loop above.
    CGUIWndLabel* label = m_InfobarFertility[static_cast<size_t>(hovered)];
    const CGUIToolTipSetting tip = label->GetToolTipSetting();
    for (int32 state = 0; state <= 2; ++state)
        button->StoreStateToolTip(tip.m_TextGUID, state, kStateToolTipNumber);
    button->SetStateToolTipIcon(tip.m_TextFormat.GetDefaultIconGUID());
    if (tips)
        tips->ShowWindowToolTip(button, tip.m_TextGUID);
    return 1;
}
