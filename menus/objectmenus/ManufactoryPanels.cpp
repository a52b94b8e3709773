// The manufactory menu's production panels: the raw materials of a plant,
// the fields or deposit of a farm, a monument's levels, the instant pickup
// with its cooldown ring and the refill button of a deposit farm.

#include "menus/objectmenus/ManufactoryMenu.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyFactory.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyResource.h"
#include "Game/Island/Warehouse.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsUpgrade.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/objectmenus/ManufactoryWheel.h"

#include <string>

namespace
{
constexpr int32 kToolTipNumber = 400;
// One past the last index of the nine-entry table that ResourceIcon is declared with, so a deposit
// without a record gets no icon.
constexpr int32 kNoDepositType = 9;
constexpr int32 kResourceAvailable = 0;
constexpr int32 kNothingToCollectText = 150013;
constexpr int32 kWarehouseFullText = 150031;
constexpr int32 kNoPickupObjectText = 150032;
constexpr const char* kButtonHighlight = "data/config/gui/sequences/ButtonHighlight.xml";

// Percentage of capacity, rounded down: 2 of 3 gives 66. A zero or negative capacity gives 0,
// which also keeps the division valid.
int32 Fill(int32 amount, int32 capacity, bool capped)
{
    if (capacity < 1)
        return 0;
    // The product is formed in 64 bits because an amount of 30000000 times 100 would already
    // overflow int32.
    const int32 fill = static_cast<int32>(int64{amount} * 100 / capacity);
    return capped && fill > 100 ? 100 : fill;
}
} // namespace

// Reads the stock of one or two raw materials from the factory property and passes fill, icon and
// alert to the widgets of the matching layout. Without a factory property the ware widgets keep
// their previous state, but the pickup button is still updated.
void CManufactoryListener::UpdateFactoryPanel(const SBuilding& b, int32 kind, int32 raw1, int32 raw2, bool problem)
{
    auto* factory = b.m_Object ? dynamic_cast<CPropertyFactory*>(b.m_Object->GetProperty(PROPERTYTYPE_FACTORY)) : nullptr;
    if (factory) {
        // A monument's need per step is spread over its production value.
        const int32 value = b.m_Production ? b.m_Production->GetProductionValue() : 0;
        // Looks up capacity and need for one ware and returns them through fill and needed. The
        // reserved and held amounts are fetched only because GetRawStore hands them out.
        auto raw = [&](int32 ware, int32 stock, int32& fill, int32& needed) {
            int32 capacity = 0;
            int32 reserved = 0;
            int32 held = 0;
            factory->GetRawStore(ware, capacity, needed, reserved, held);
            // Not capped, so a stock of 12 in a capacity of 10 passes 120 to the bar.
            fill = Fill(stock, capacity, false);
            // With a need of 6000 and a production value of 4, the alert compares the stock with
            // 1500. A value of 0 leaves the need undivided.
            if (b.m_Monument && value != 0)
                needed /= value;
        };
        int32 fill1 = 0;
        int32 needed1 = 0;
        raw(raw1, factory->m_RawGoods1, fill1, needed1);
        // Low stock alone raises no alert; the caller must also report a problem. A stock equal to
        // the need is not short.
        const bool short1 = factory->m_RawGoods1 < needed1 && problem;
        const int32 available = m_WareToolTips[kResourceAvailable];
        // One raw material uses bar and frame [0]. Two use bars and frames [1] and [2], with icons
        // [0] and [1].
        if (kind == 1) {
            m_ProductionNeededWareIcon->SetIconGUID(WareIcon(raw1));
            m_ManufactoryNeededWareAmountBar[0]->SetValue(fill1);
            CGUIListenerHelper::SetRedAlert(m_ProductionNeededWare[0], short1);
            m_ProductionNeededWareIcon->SetToolTip(available, 0, nullptr);
        } else {
            int32 fill2 = 0;
            int32 needed2 = 0;
            raw(raw2, factory->m_RawGoods2, fill2, needed2);
            m_ProductionNeededWareIcons[0]->SetIconGUID(WareIcon(raw1));
            m_ManufactoryNeededWareAmountBar[1]->SetValue(fill1);
            m_ProductionNeededWareIcons[1]->SetIconGUID(WareIcon(raw2));
            m_ManufactoryNeededWareAmountBar[2]->SetValue(fill2);
            CGUIListenerHelper::SetRedAlert(m_ProductionNeededWare[1], short1);
            CGUIListenerHelper::SetRedAlert(m_ProductionNeededWare[2], factory->m_RawGoods2 < needed2 && problem);
            m_ProductionNeededWareIcons[0]->SetToolTip(available, 0, nullptr);
            m_ProductionNeededWareIcons[1]->SetToolTip(available, 0, nullptr);
        }
    }
    if (!b.m_Monument)
        UpdateInstantPickupButton(b, m_ProductionInstantPickup.Get(), m_InstantPickupCooldown.Get());
}

// True means that a deposit object was found, not that it holds anything. The outputs are set
// before the first return, so callers may use them even after false: the fill then works out as 0
// from a maximum of 0.
bool CManufactoryListener::FarmDeposit(const SBuilding& b, int32& type, int32& amount, int32& maximum) const
{
    type = kNoDepositType;
    amount = 0;
    maximum = 0;
    const CPropertyResource* resource = b.m_Farm ? b.m_Farm->GetWorkedDeposit(m_Engine->GetWorldManager()) : nullptr;
    if (!resource)
        return false;
    // A deposit without a record still returns true, with the no-deposit type and both amounts 0.
    if (resource->HasRecord()) {
        type = resource->GetResourceKind();
        amount = resource->GetAmount();
        maximum = resource->GetMaxAmount();
    }
    return true;
}

// A field GUID of 1 or more selects the field layout; anything lower leaves only the deposit
// display. In the field layout a found deposit takes precedence over the field count for both the
// icon and the bar.
void CManufactoryListener::UpdateFarmPanel(const SBuilding& b, int32 fieldGUID, bool problem)
{
    int32 type = 0;
    int32 amount = 0;
    int32 maximum = 0;
    const bool deposit = FarmDeposit(b, type, amount, maximum);
    const int32 depositFill = Fill(amount, maximum, true);
    CGUIWnd* needed = m_ProductionNeededWare[0];
    CGUIWnd* resource = m_ProductionNeededResource.Get();
    if (fieldGUID >= 1) {
        if (b.m_Farm) {
            const int32 count = b.m_Farm->GetFieldCount(false);
            int32 fill = 0;
            if (deposit) {
                fill = depositFill;
                m_ProductionNeededWareIcon->SetIconGUID(ResourceIcon(type));
            } else {
                // 5 fields of 8 needed give 62, and surplus fields stay at 100.
                fill = Fill(count, b.m_Farm->GetNeededFieldCount(), true);
                m_ProductionNeededWareIcon->SetIconGUID(fieldGUID);
            }
            // Only a farm with no field at all is flagged; one that is merely short of fields
            // keeps its normal look.
            const bool alert = count == 0 && problem;
            CGUIListenerHelper::SetRedAlert(needed, alert);
            CGUIListenerHelper::SetRedAlert(resource, alert);
            // Both branches are needed: the blink begun while the alert holds is ended by the
            // first update that finds it gone.
            if (alert)
                CGUIListenerHelper::StartFirstBlink(m_ProductionAfforestButton.Get(), true);
            else
                CGUIListenerHelper::FinishFirstBlink(m_ProductionAfforestButton.Get());
            const int32 available = m_WareToolTips[kResourceAvailable];
            m_ProductionNeededWareIcon->SetToolTip(available, 0, nullptr);
            resource->SetToolTip(available, 0, nullptr);
            m_ManufactoryNeededWareAmountBar[0]->SetValue(fill);
        }
        const CPropertyDataContainer* field = GetAssetByGUID(fieldGUID);
        // A field asset that carries a resource cannot be planted, so it hides both buttons, as
        // does a GUID with no asset.
        const bool plantable = field && !field->GetResource();
        m_ProductionBuildFarmfieldButton->SetVisible(plantable);
        if (plantable)
            m_ProductionBuildFarmfieldButton->SetIconGUID(fieldGUID, false);
        // Re-planting is offered at 5 of 8 fields and withdrawn at 8 of 8. Without a farm property
        // there is no count to compare, and plantable decides alone.
        m_ProductionAfforestButton->SetVisible(
            plantable && (!b.m_Farm || b.m_Farm->GetFieldCount(false) < b.m_Farm->GetNeededFieldCount()));
    } else {
        // The same widgets serve the field layout, so an alert left from an earlier update has to
        // be cleared here.
        CGUIListenerHelper::SetRedAlert(needed, false);
        CGUIListenerHelper::SetRedAlert(resource, false);
        // With neither field nor deposit the bar shows full and the icon is removed with -1.
        m_ManufactoryNeededWareAmountBar[0]->SetValue(deposit ? depositFill : 100);
        m_ProductionNeededWareIcon->SetIconGUID(deposit ? ResourceIcon(type) : -1);
        m_ProductionBuildFarmfieldButton->SetVisible(false);
        m_ProductionAfforestButton->SetVisible(false);
    }
    UpdateInstantPickupButton(b, m_ProductionInstantPickup.Get(), m_InstantPickupCooldown.Get());
}

void CManufactoryListener::UpdateRefillMineButton(const SBuilding& b, CGUIWndButton* button)
{
    int32 type = 0;
    int32 amount = 0;
    int32 maximum = 0;
    // FarmDeposit must stay on the left of the condition, since it fills the two amounts compared
    // on the right. They are compared in whole thousands: 1999 of 2500 shows the button (1 below
    // 2), 2100 of 2500 does not (2 against 2).
    button->SetVisible(FarmDeposit(b, type, amount, maximum) && amount / 1000 < maximum / 1000);
}

// Switches the shared dialog between its monument and ware cards, so the else branch has to undo
// each card choice for an ordinary building. The background is only chosen on the way and applied
// once at the end.
void CManufactoryListener::UpdateMonumentPanel(const SBuilding& b)
{
    const CPropertyDataContainer* data = b.m_Object ? b.m_Object->GetPropertyData() : nullptr;
    const ManufactoryValues* values = g_pGUIBalancing ? &g_pGUIBalancing->GetManufactoryValues() : nullptr;
    CZQString background;
    bool notFinished = true;
    if (b.m_Monument && b.m_Production) {
        m_ManufactoryMonumentDiamondsPanel->SetVisible(true);
        m_ManufactoryResultLayout->SetCurrentCard(m_ManufactoryMonumentProductionPanel.GetName());
        m_ProductionControlLayout->SetCurrentCard(m_MonumentStatusControls.GetName());
        if (values)
            background = values->m_MonumentBackground;
        if (const CPropertyDataUpgradable* upgradable = data->GetUpgradable()) {
            const int32 level = upgradable->GetUpgradeLevel();
            // At level 1 with a chain count of 4 there are 4 diamonds, the first enabled. At level
            // 4 with a count of 1 there are still 4, all enabled.
            const int32 levels = level + CGUIListenerHelper::CountUpgradeChain(b.m_Object->m_GUID) - 1;
            int32 guid = upgradable->GetBaseGUID();
            int32 levelToolTip = 0;
            const int32 diamonds = static_cast<int32>(m_ManufactoryMonumentDiamond.GetCount());
            // Two limits apply: the levels of the chain and the number of diamond widgets in the
            // dialog.
            for (int32 i = 0; i < levels && i < diamonds; ++i) {
                CGUIWndLabel* diamond = m_ManufactoryMonumentDiamond[i];
                diamond->ReleaseBackground();
                diamond->SetBackground(upgradable->GetUpgradeLevelBackground().GetString());
                diamond->SetEnabled(i < level);
                diamond->SetVisible(true);
                // The walk starts at the base GUID and moves one upgrade per diamond, so diamond i
                // describes step i. If a step lacks the asset or its groups, guid stays put and
                // the tool-tip is 0.
                const CPropertyDataContainer* step = GetAssetByGUID(guid);
                int32 toolTip = 0;
                if (step && step->GetUpgradable() && step->GetMonument()) {
                    guid = step->GetUpgradable()->GetUpgradeGUID();
                    toolTip = step->GetMonument()->GetProgressTooltipp() + 10000000;
                }
                diamond->SetToolTip(toolTip, 0, nullptr);
                // The diamond at index level is the first one not yet reached, so its tool-tip
                // also describes the running progress. A finished monument has no such diamond and
                // keeps 0.
                if (i == level)
                    levelToolTip = toolTip;
            }
            // Hides diamonds left over from a monument with more levels. The start is clamped
            // because levels can be -1, for level 0 with a chain count of 0.
            for (int32 i = levels < 0 ? 0 : levels; i < diamonds; ++i)
                m_ManufactoryMonumentDiamond[i]->SetVisible(false);
            m_ManufactoryMonumentNextLevel->SetBackgroundIndex(level);
            m_ManufactoryMonumentProgressBg->SetToolTip(levelToolTip, 0, nullptr);
            // Without a production capacity there is no progress to show.
            const int32 capacity = b.m_Production->GetProductionValue();
            const int32 progress = capacity >= 1 ? b.m_Production->m_Goods * 100 / capacity : 0;
            CGUIWndProgressBar* bar = m_ManufactoryMonumentProgress.Get();
            bar->ReleaseBackground();
            bar->SetBackground(upgradable->GetProgressBackground().GetString());
            bar->SetValue(progress);
            // Highlights the diamond reached last, index 1 at level 2, once production is stopped
            // with no goods in store. The two level checks keep the index inside the diamond
            // array.
            if (capacity >= 1 && b.m_Production->m_Goods == 0 && b.m_Production->m_ProductionStopped && level >= 1 &&
                level - 1 < diamonds)
                CGUIListenerHelper::StartSequenceOnce(m_ManufactoryMonumentDiamond[level - 1], kButtonHighlight);
            // An upgrade GUID of 0 marks the last level: there is nothing left to produce, so the
            // production panel gives way to the spacer below.
            if (upgradable->GetUpgradeGUID() == 0) {
                notFinished = false;
                if (values)
                    background = values->m_MonumentFinishedBackground;
                m_ManufactoryStopProductionButton1->SetVisible(false);
            }
        }
    } else {
        m_ManufactoryMonumentDiamondsPanel->SetVisible(false);
        m_ManufactoryResultLayout->SetCurrentCard(m_ManufactoryWareProductionPanel.GetName());
        m_ProductionControlLayout->SetCurrentCard(m_ProductionStatusControls.GetName());
        if (values)
            background = values->m_ProductionBackground;
    }
    CGUIWndBoxLayout* inner = m_ManufactoryInnerBoxlayout.Get();
    // The background is replaced only when its name differs, so repeated updates leave it alone.
    // The null check is needed because a std::string must not be built from a null pointer.
    if (std::string(inner->GetBackgroundName() ? inner->GetBackgroundName() : "") != background.GetString()) {
        inner->ReleaseBackground();
        inner->SetBackground(background.GetString());
    }
    // Stays true for ordinary buildings too, so exactly one of panel and spacer is visible.
    m_ManufactoryProductionPanel->SetVisible(notFinished);
    m_MonumentFinishedSpacer->SetVisible(!notFinished);
}

// Collects three flags and applies them at the end, so a failed check simply leaves the button
// hidden or disabled and the ring off. The button is visible for the player's own production
// buildings except a noria, and enabled only when the cooldown is over and a pickup can succeed.
void CManufactoryListener::UpdateInstantPickupButton(const SBuilding& b, CGUIWndButton* button,
                                                     CGUIWndCircularlyProgressBar* ring)
{
    bool visible = false;
    bool busy = false;
    bool enabled = false;
    CHandle* object = b.m_Object;
    const CPropertyDataContainer* data = object ? object->GetPropertyData() : nullptr;
    CIsland* island = object ? object->GetGameIsland() : nullptr;
    if (b.m_Production && b.m_Own && data && !data->GetNoria()) {
        visible = true;
        if (island) {
            // The last pickup is looked up by island, so one pickup starts the cooldown for the
            // other buildings there too.
            const int32 done = CInstantPickupClock::Done(m_Engine->GetGameTime(),
                                                         CInstantPickupClock::LastPickup(island->GetIslandID()),
                                                         CInstantPickupClock::CooldownLength());
            // The ring shows the time remaining: 70 percent done sets it to 30. The button stays
            // disabled meanwhile and its tool-tip is not touched.
            if (100 - done != 0) {
                ring->SetValue(100 - done);
                busy = true;
            } else {
                int32 text = kNothingToCollectText;
                const CWarehouse* warehouse = island->GetWarehouse(object->m_PlayerID);
                const CPropertyDataWareProduction* ware = data->GetWareProduction();
                const int32 product = ware ? ware->GetProduct() : -1;
                // The order decides which reason the player sees, as the first match wins. Goods
                // that are all reserved, say 5 of 5, count as nothing to collect; a missing
                // warehouse is reported as a full one. The world search comes last and enables the
                // button on any nonzero result.
                if (b.m_Production->m_Goods == b.m_Production->m_ReservedGoods)
                    text = kNothingToCollectText;
                else if (!warehouse || warehouse->GetStock(product, 0, true) >= warehouse->GetCapacity())
                    text = kWarehouseFullText;
                else if (m_Engine->GetWorldManager() &&
                         m_Engine->GetWorldManager()->FindNearestKindObject(object->m_PlayerID, object->m_ID, true) != 0)
                    enabled = true;
                else
                    text = kNoPickupObjectText;
                button->SetStateToolTip(text, 0, kToolTipNumber);
            }
        }
    }
    button->SetVisible(visible);
    button->SetEnabled(enabled);
    ring->SetVisible(busy);
}
