// The ware amount pop-up of a stop's ware slot: it opens under the slot's
// button, shows the amount on a slider between -L and L (L the player's
// load amount) and sends the slot's new content as one game command. The
// same handlers drive the sliders of the wares view, the computer player's
// warehouse menu and the neutral base, named by the prefix they are given.

#include "menus/strategymap/StrategyMapWindows.h"

#include "Game/ActivationManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsUnits.h"
#include "data/ProfileDataContainer.h"
#include "Components2/GOP/IslandRecord.h"
#include "menus/hud/GUIListenerHelper.h"
#include "Game/Handle.h"
#include "Game/GameEngine/WorldManager.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndSlider.h"
#include "menus/info/UnitSuffixText.h"

#include <climits>
#include <string>

using namespace StrategyMapWindows;

namespace
{

// Edits the ware slot named by m_EditRouteID, m_EditWaypointID and m_EditSlotIndex, which the
// opening handlers store and the others read. OnInitialiseTradePopup sets up a slider and its
// surroundings from a name prefix, then OnUpdateWareAmountSlider matches text, thumb and colour to
// the amount. The result leaves through PostCommand, and the stop's data is not written here.
// Amounts on screen are signed, whereas a slot stores a quantity and a trade type whose sign is
// the opposite: type -1 is a positive amount.
constexpr const char* kPopupSlider = "TRADEROUTE_WAREAMOUNT_SLIDER";
constexpr int32 kScaleLabels = 5;

// Without an activation manager the limit is 0, which shrinks the slider range to 0 and clamps
// typed amounts to 0.
int32 LoadLimit()
{
    const CActivationManager* activation = CActivationManager::GetInstance();
    return activation != nullptr ? activation->m_strategymapLoadAmount : 0;
}

// Callers use the result without a null test, relying on the dummy element for a name that is not
// found.
template <class T>
T* Typed(const std::string& name)
{
    return GetGUIElementMap().GetElementOrDummy<T>(CZQString(name.c_str()));
}

// A window of any class (the dialogs give the portrait windows their own);
// nothing happens to one that is not there.
void ShowAny(const std::string& name, bool shown)
{
    if (CGUIWnd* window = GetGUIElementMap().FindWnd(name.c_str()))
        window->SetVisible(shown, true, false);
}

// An empty background name keeps the present picture, as the old one is released only once a
// replacement is known.
void SetBackgroundOf(const std::string& name, const CZQString& background)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name.c_str());
    if (window == nullptr || background.IsEmpty())
        return;
    window->ReleaseBackground();
    window->SetBackground(background.GetString());
}

// Type -1 with quantity 30 gives 30, type 1 with quantity 30 gives -30, and type 0 gives 0
// whatever the quantity.
int32 SignedAmount(const STradeSlot& slot) { return -(slot.m_tradeType * slot.m_quantity); }

// The bottom centre of the window in screen coordinates.
POINT BottomCentre(CGUIWnd& window)
{
    const RECT r = window.GetRect(false);
    const POINT origin = window.GetScreenOrigin();
    return POINT{(r.left + r.right) / 2 + origin.x, r.bottom + origin.y};
}

} // namespace

// A typed amount: an optional sign and leading digits; none reads as 0,
// too many saturate at the 32-bit ends.
int32 CStrategyMapWrapper::ParseTypedAmount(const CZQStringW& text)
{
    int32 at = 0;
    while (at < text.GetLength() && (text.GetAt(at) == u' ' || text.GetAt(at) == u'\t'))
        ++at;
    bool negative = false;
    // At most one sign is taken, so "+-5" finds no digit after it and reads as 0.
    if (at < text.GetLength() && (text.GetAt(at) == u'+' || text.GetAt(at) == u'-'))
        negative = text.GetAt(at++) == u'-';
    int64 value = 0;
    // Digits are still consumed but no longer added once the value passes 2147483648. The value
    // thus stays below about 2.2e10 and cannot overflow 64 bits, however long the text, while
    // -2147483648 can still be read exactly.
    for (; at < text.GetLength() && text.GetAt(at) >= u'0' && text.GetAt(at) <= u'9'; ++at)
        if (value <= static_cast<int64>(INT32_MAX) + 1)
            value = value * 10 + (text.GetAt(at) - u'0');
    value = negative ? -value : value;
    return static_cast<int32>(std::max<int64>(INT32_MIN, std::min<int64>(INT32_MAX, value)));
}

// Looks the stop up by its ids on each call, so no pointer into the manager's data is held between
// events. A null result means there is nothing to edit.
const CTradeRouteWaypoint* CStrategyMapWrapper::EditedStop() const
{
    return m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindWaypoint(m_EditRouteID, m_EditWaypointID) : nullptr;
}

// Opens the pop-up for the existing slot a of stop i. The edit ids must be stored before
// OnInitialiseTradePopup is called, as it finds the stop through EditedStop.
int32 CStrategyMapWrapper::OnSelectWaypointWareslot(int32 i, int32 a, const CGUIEventContext& /*context*/)
{
    CTradeRoute* route = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(m_SelectedRouteID) : nullptr;
    const int32 w = GetStopWaypointIDAt(m_SelectedRouteID, i);
    CTradeRouteWaypoint* stop = route != nullptr && w >= 0 ? route->FindWaypoint(w) : nullptr;
    if (stop == nullptr)
        return 1;
    m_EditRouteID = m_SelectedRouteID;
    m_EditSlotIndex = a;
    m_EditWaypointID = w;
    m_EditWaypointPanelIndex = i;
    m_IsNewWareSlot = false;
    ShowStopTradeMenus(*stop, true);
    CZQString slotName;
    slotName.Format("%sWAYPOINT_WARE%d_%d", kPrefix, i, a);
    if (auto* slotButton = FindAs<CGUIWndButton>(slotName)) {
        CGUIWndButton* icon = m_TraderouteWareModifierIcon.Get();
        CGUIWnd* popup = m_PopupTraderouteWareModifier.Get();
        CGUIWnd* tab = m_WareModifierTab.Get();
        if (icon != nullptr && popup != nullptr && tab != nullptr) {
            // The icon inside the pop-up is the reference point. With the button's bottom centre
            // at (500, 300) and the icon's at (460, 340), the whole pop-up moves up by 40 and only
            // the tab moves right by 40; sizes stay the same.
            const POINT from = BottomCentre(*slotButton);
            const POINT to = BottomCentre(*icon);
            RECT frame = popup->GetRect(false);
            popup->SetRect(frame.left, frame.top + (from.y - to.y), frame.right, frame.bottom + (from.y - to.y));
            RECT t = tab->GetRect(false);
            tab->SetRect(t.left + (from.x - to.x), t.top, t.right + (from.x - to.x), t.bottom);
            icon->SetIconGUID(slotButton->GetIconGUID(), false);
            CGUIToolTipSetting tip = icon->GetToolTipSetting();
            // The order is fixed by the tool tip's text, which takes these values by position.
            const int32 values[] = {stop->m_kontorID.playerID, stop->m_kontorID.islandID, m_EditRouteID, m_EditWaypointID,
                                    m_EditSlotIndex};
            std::copy(std::begin(values), std::end(values), tip.m_TextFormat.m_Unset2);
            icon->SetToolTipSetting(tip);
        }
        if (a >= 0 && a < CTradeRouteWaypoint::kSlotCount) {
            const STradeSlot& slot = stop->m_ware[static_cast<size_t>(a)];
            // Has to precede OnInitialiseTradePopup, which picks the half of the range for a
            // foreign stop from this flag.
            m_IsPositiveAmount = slot.m_tradeType == -1;
            OnInitialiseTradePopup(CZQString(kPopupSlider), CGUIEventContext());
            // Repeats the call that OnUpdateWareAmountSlider makes, but judges by trade type
            // instead of amount, so a slot with a type and quantity 0 does not count as unset.
            SetWarePopupToolTips(slot.m_tradeType == 0);
            CGUIWndSlider* slider = m_TraderouteWareamountSlider.Get();
            if (slider != nullptr) {
                CGUIToolTipSetting tip = slider->GetToolTipSetting();
                const int32 values[] = {slotButton->GetIconGUID(), stop->m_kontorID.playerID, stop->m_kontorID.islandID};
                std::copy(std::begin(values), std::end(values), tip.m_TextFormat.m_Unset2);
                slider->SetToolTipSetting(tip);
            }
            const int32 amount = SignedAmount(slot);
            if (CGUIWndEditfield* field = m_TraderouteWareModifierAmount.Get()) {
                CZQString text;
                // The sign is always written, so 0 appears as "+0" and takes the green colour
                // along with the positive amounts.
                text.Format("%+d", amount);
                field->SetText(CZQStringW(text));
                if (g_pGUIBalancing != nullptr) {
                    const StrategymapColors& colours = g_pGUIBalancing->GetStrategymapSettings().m_Colors;
                    field->SetTextColor(static_cast<uint32>(amount >= 0 ? colours.m_GreenColor : colours.m_RedColor));
                }
            }
        }
        // Shown only after it has been placed and filled. Its visibility also matters later:
        // OnRemoveWaypointWareslot uses it to decide which slot is meant.
        if (popup != nullptr)
            popup->SetVisible(true, true, false);
    }
    ShowStopOnWarehouseMarker(*route, w, ResolveStopWarehouse(*stop), route->GetVisitIndex(w));
    return 1;
}

// The name is both the slider's own name and the prefix of the windows around it. The setup is
// skipped when the name is empty, the map is hidden or no stop is being edited, but the slider
// update at the end runs regardless.
int32 CStrategyMapWrapper::OnInitialiseTradePopup(const CZQString& name, const CGUIEventContext& context)
{
    const CGUIWnd* frame = Find(m_Strategymap.GetName());
    const CTradeRouteWaypoint* stop = EditedStop();
    if (!name.IsEmpty() && frame != nullptr && frame->IsVisible(true) && stop != nullptr) {
        const std::string s = name.GetString();
        const int32 player = stop->m_kontorID.playerID;
        const bool foreign = player != LocalPlayer();
        // The player id is range-checked before the lookup; outside 0 to 29 there is no party, and
        // icons and portrait stay as they are.
        const CPlayer* party = m_GameEngine != nullptr && player >= 0 && player < 30 ? m_GameEngine->GetPlayer(player) : nullptr;
        if (party != nullptr && g_pGUIBalancing != nullptr) {
            const StrategymapSettings& settings = g_pGUIBalancing->GetStrategymapSettings();
            // A foreign stop shows its owner's profile; an own stop shows one of two icons,
            // depending on whether it is a kontor.
            const int32 left = foreign            ? party->m_ProfileGUID
                               : stop->m_kontorID.isKontor ? settings.m_WaypointLoadIcon
                                                           : settings.m_HarborMastersOfficeIcon;
            Typed<CGUIWndLabel>(s + "_LEFT_ICON")->SetIconGUID(left);
            Typed<CGUIWndLabel>(s + "_RIGHT_ICON")->SetIconGUID(settings.m_ShipIcon);
        }
        if (party != nullptr)
            ShowStopPortrait(s, *stop, *party, foreign);
        // These names let OnUpdateWareAmountSlider and OnSelectTraderouteWare work on whichever
        // slider was set up last, without knowing the menu it belongs to.
        m_SliderName = name;
        m_SliderThumbPanelName = CZQString((s + "_THUMB_PANEL").c_str());
        m_SliderThumbTextName = CZQString((s + "_THUMB_TEXT").c_str());
        const int32 limit = LoadLimit();
        int32 low = -limit;
        int32 high = limit;
        // A foreign stop allows one direction only: 0 to L for a positive amount, -L to 0
        // otherwise. An own stop keeps the full range.
        if (foreign)
            (m_IsPositiveAmount ? low : high) = 0;
        for (int32 i = 0; i < kScaleLabels; ++i) {
            // Multiplying before dividing keeps both ends exact. With L = 50 an own stop gets -50,
            // -25, 0, 25, 50, and a foreign one with a positive amount gets 0, 12, 25, 37, 50.
            const int32 value = low + i * (high - low) / (kScaleLabels - 1);
            CZQString label;
            label.Format("%s_VALUE_INDEX%d", s.c_str(), i);
            CGUIWndLabel* scale = GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(label);
            scale->SetTextA(Number(value), false);
            scale->SetColor(AmountColour(value));
        }
        CGUIWndSlider* slider = Typed<CGUIWndSlider>(s);
        // The template comes before tool tip, range and value because applying one can replace
        // what was set earlier, which is why OnUpdateWareAmountSlider saves and restores around
        // it.
        slider->ApplyTemplateByName("TRADEROUTE_WARE_AMOUNTSLIDER");
        CGUIToolTipSetting tip = slider->GetToolTipSetting();
        tip.m_TextFormat.m_Unset2[0] = player;
        tip.m_TextFormat.m_Unset2[1] = stop->m_kontorID.islandID;
        slider->SetToolTipSetting(tip);
        slider->SetRange(low, high);
        // The slider starts at the full amount of the wanted direction. For a slot that already
        // has a trade type, the update at the end replaces this with the stored amount.
        slider->SetRangeValue(m_IsPositiveAmount ? high : low);
        CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
        const int32 hid = ResolveStopWarehouse(*stop);
        if (const CHandle* warehouse = ObjectOf(m_GameEngine, hid); warehouse != nullptr && world != nullptr)
            if (const CIsland* island = warehouse->GetGameIsland())
                Typed<CGUIWndLabel>(s + "_PLAYERNAME")->SetText(island->GetCityName(warehouse->m_PlayerID), false);
        ShowAny(s + "_CITY_STATUS_ICON", !foreign);
        CGUIListenerHelper::GetInstance().SetupPlayerBadge(
            CZQString((s + "_HONOUR_LEVEL").c_str()), CZQString((s + "_HONOUR_LEVEL_TOOLTIP_FAKE").c_str()),
            CZQString((s + "_PLAYER_ICON").c_str()), CZQString((s + "_REPUTATION_ICON").c_str()), party);
    }
    return OnUpdateWareAmountSlider(context);
}

// Makes the thumb text, thumb panel, colour and tool tips follow the amount. It returns early when
// no stop or valid slot is being edited, which includes the time after OnSelectTraderouteWare has
// reset the ids.
int32 CStrategyMapWrapper::OnUpdateWareAmountSlider(const CGUIEventContext& /*context*/)
{
    const CTradeRouteWaypoint* stop = EditedStop();
    if (stop == nullptr || m_EditSlotIndex < 0 || m_EditSlotIndex >= CTradeRouteWaypoint::kSlotCount)
        return 1;
    const STradeSlot& slot = stop->m_ware[static_cast<size_t>(m_EditSlotIndex)];
    CGUIWndSlider* slider = GetGUIElementMap().GetElementOrDummy<CGUIWndSlider>(m_SliderName);
    // A slot with a trade type dictates the amount; for one without, the slider itself is the
    // source.
    const int32 amount = slot.m_tradeType != 0 ? SignedAmount(slot) : slider->GetRangeValue();
    m_IsPositiveAmount = amount > 0;
    // During a drag the thumb belongs to the mouse, and setting the value would pull it away.
    if (!slider->IsDragging())
        slider->SetRangeValue(amount);
    CZQStringW unit;
    SelectUnitSuffixText(unit, amount >= 0, 2, 0);
    CZQString number;
    number.Format("%+d", amount);
    CZQStringW text = unit;
    text += CZQStringW(number);
    GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(m_SliderThumbTextName)->SetText(text, false);
    if (CGUIWnd* thumb = Find(m_SliderThumbPanelName)) {
        // The thumb's rectangle is relative to the slider and the panel's to its parent, so the
        // difference of the two origins is added. With the slider at x = 300 and the parent at x =
        // 250, a thumb at 10 puts the panel at 60.
        const RECT r = slider->GetThumbRect();
        const POINT origin = slider->GetScreenOrigin();
        const POINT parent = thumb->GetParent() != nullptr ? thumb->GetParent()->GetScreenOrigin() : POINT{0, 0};
        const int32 dx = origin.x - parent.x;
        const int32 dy = origin.y - parent.y;
        thumb->SetRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
    }
    const char* look = amount < 0   ? "TRADEROUTE_WARE_AMOUNTSLIDER_RED"
                       : amount > 0 ? "TRADEROUTE_WARE_AMOUNTSLIDER_GREEN"
                                    : "TRADEROUTE_WARE_AMOUNTSLIDER";
    // The template is applied only when the sign of the amount calls for another look, not on
    // every update.
    if (slider->GetTemplateIndex() != GetGUIElementMap().GetElementId(look)) {
        // The template carries looks; the slider keeps its steps, place and tip.
        const int32 steps = slider->GetStepCount();
        const int32 position = slider->GetValue();
        const CGUIToolTipSetting tip = slider->GetToolTipSetting();
        slider->ApplyTemplateByName(look);
        slider->SetStepCount(steps);
        slider->SetValue(position, true);
        slider->SetToolTipSetting(tip);
    }
    SetWarePopupToolTips(amount == 0);
    return 1;
}

// Sends the amount from the slider (fromSlider 1) or from the text field for a slot that already
// has its ware; the product type is passed on unchanged.
int32 CStrategyMapWrapper::OnSetWaypointWareAmount(int32 fromSlider, const CGUIEventContext& /*context*/)
{
    const CTradeRouteWaypoint* stop = EditedStop();
    if (stop == nullptr)
        return 1;
    const int32 limit = LoadLimit();
    int32 amount = 0;
    if (fromSlider == 1) {
        amount = GetGUIElementMap().GetElementOrDummy<CGUIWndSlider>(CZQString(kPopupSlider))->GetRangeValue();
    } else {
        CZQStringW text;
        if (CGUIWndEditfield* field = m_TraderouteWareModifierAmount.Get())
            field->GetText(text);
        // Typed text can hold any number, so it is clamped here: with L = 40, "500" becomes 40 and
        // "-500" becomes -40. A missing field reads as empty text and gives 0.
        amount = std::max(-limit, std::min(limit, ParseTypedAmount(text)));
    }
    if (m_EditSlotIndex < 0 || m_EditSlotIndex >= CTradeRouteWaypoint::kSlotCount)
        return 1;
    const STradeSlot& slot = stop->m_ware[static_cast<size_t>(m_EditSlotIndex)];
    // A typed 0 on a slot whose quantity is 0 changes nothing, so no command is sent.
    if (fromSlider != 1 && amount == 0 && slot.m_quantity == 0)
        return 1;
    // The direction is the slot's trade type, opposite in sign to the amount: 20 gives -1 and -20
    // gives 1. An amount of 0 has no sign of its own, so the slot keeps its present type.
    const int32 direction = amount > 0 ? -1 : amount < 0 ? 1 : slot.m_tradeType;
    PostCommand(m_GameEngine, 0x70000028,
                {LocalPlayer(), m_EditRouteID, m_EditWaypointID, m_EditSlotIndex, slot.m_productType, amount, direction});
    return 1;
}

// Finishes what OnAddWaypointWareslot began: the clicked button's icon tells the ware, the last
// set up slider the amount. If the sender is no button, the menus still close but nothing is sent
// and the edit ids remain.
int32 CStrategyMapWrapper::OnSelectTraderouteWare(const CGUIEventContext& context)
{
    for (const char* menu : {"POPUP_WARES_VIEW", "OBJECTMENU_NEUTRAL_BASE", "OBJECTMENU_CSP_WAREHOUSE"})
        Show(CZQString(menu), false);
    // Needs the panel index, so it must run before the edit fields are reset below.
    UpdateStopEntry(m_EditWaypointPanelIndex, -1);
    const CGUIWndButton* button = context.m_Sender != nullptr && context.m_Sender->GetWidgetType() == CGUIWndButton::kWidgetType
                                      ? dynamic_cast<const CGUIWndButton*>(context.m_Sender)
                                      : nullptr;
    if (button == nullptr)
        return 1;
    int32 ware = button->GetIconGUID();
    // An item travels by its GUID, a good by its product index.
    const CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    const CFeatureDataContainer* feature = features != nullptr ? features->GetFeature(ware) : nullptr;
    if (feature == nullptr || feature->GetItem() == nullptr)
        ware = GetWareIndex(ware);
    const int32 amount = GetGUIElementMap().GetElementOrDummy<CGUIWndSlider>(m_SliderName)->GetRangeValue();
    // An amount of 0 is sent with direction 1 here, as there is no earlier trade type to keep.
    PostCommand(m_GameEngine, 0x70000028,
                {LocalPlayer(), m_EditRouteID, m_EditWaypointID, m_EditSlotIndex, ware, amount, amount <= 0 ? 1 : -1});
    // Ends the edit once the command has its copies of the ids. With the slot at -1, later slider
    // updates return without touching anything.
    m_EditRouteID = -1;
    m_EditWaypointID = -1;
    m_EditSlotIndex = -1;
    m_EditWaypointPanelIndex = -1;
    return 1;
}

// Serves two callers. With the pop-up open, the edited slot is meant and i and a are ignored;
// otherwise they name the stop and slot on the selected route.
int32 CStrategyMapWrapper::OnRemoveWaypointWareslot(int32 i, int32 a, const CGUIEventContext& /*context*/)
{
    if (m_TradeRouteManager == nullptr)
        return 1;
    int32 route = m_EditRouteID;
    int32 waypoint = m_EditWaypointID;
    int32 slot = m_EditSlotIndex;
    CGUIWnd* popup = m_PopupTraderouteWareModifier.Get();
    if (popup != nullptr && popup->IsVisible(true)) {
        popup->SetVisible(false, true, false);
    } else if (m_TradeRouteManager->FindRoute(m_SelectedRouteID) != nullptr) {
        route = m_SelectedRouteID;
        waypoint = GetStopWaypointIDAt(m_SelectedRouteID, i);
        slot = a;
    } else {
        return 1;
    }
    // Clearing uses the same command as setting an amount, with ware -1, amount 0 and trade type
    // 0. The check drops the request when i matches no stop.
    if (waypoint >= 0)
        PostCommand(m_GameEngine, 0x70000028, {LocalPlayer(), route, waypoint, slot, -1, 0, 0});
    return 1;
}

int32 CStrategyMapWrapper::OnUpdatePortraitFrame(const CZQString& prefix, const CGUIEventContext& /*context*/)
{
    const CTradeRouteWaypoint* stop = EditedStop();
    if (stop == nullptr)
        return 1;
    const std::string p = prefix.GetString();
    CGUIListenerHelper::GetInstance().SetupThirdPartyStanding(
        CZQString((p + "_CITY_STATUS_ICON").c_str()), CZQString((p + "_HONOUR_LEVEL").c_str()),
        CZQString((p + "_REPUTATION_ICON").c_str()), stop->m_kontorID.playerID);
    return 1;
}

// Fills the portrait for either kind of stop. The two portrait windows exclude each other, so both
// are set each time to undo what the previous stop left visible.
void CStrategyMapWrapper::ShowStopPortrait(const std::string& s, const CTradeRouteWaypoint& stop, const CPlayer& party,
                                           bool foreign)
{
    ShowAny(s + "_PORTRAIT", foreign);
    ShowAny(s + "_PORTRAIT_PICTURE", !foreign);
    if (foreign) {
        // The partner's own look: its profile's standard background.
        const CProfileDataContainer* profile = party.GetProfileData();
        if (const CProfileDataStandard* standard = profile != nullptr ? profile->GetStandard() : nullptr)
            SetBackgroundOf(s + "_PORTRAIT_BACKGROUND", standard->GetPortraitBackground());
        return;
    }
    CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    // An own stop is pictured by its warehouse. If that cannot be resolved, the backgrounds set
    // earlier stay.
    CHandle* warehouse = ObjectOf(m_GameEngine, ResolveStopWarehouse(stop));
    if (warehouse == nullptr || world == nullptr)
        return;
    const CPropertyDataContainer* data = warehouse->GetPropertyData();
    if (const CPropertyDataSelection* selection = data != nullptr ? data->GetSelection() : nullptr)
        SetBackgroundOf(s + "_PORTRAIT_PICTURE", selection->GetPortraitForeground());
    // The island's clime picks the northern or the southern background.
    const CIslandRecord* record = world->CGOPManager::GetIsland(warehouse->GetIslandID(), false);
    // The clime is used as an index, so it is checked against the number of climes first.
    if (record != nullptr && g_pGUIBalancing != nullptr && record->Clime >= 0 && record->Clime < kGUIClimeCount)
        SetBackgroundOf(s + "_PORTRAIT_BACKGROUND", g_pGUIBalancing->GetSpecialThirdpartyBackground(record->Clime));
}
