// The item type icon beside an item button, and the one-time hints that
// blink a window once per game.

#include "menus/hud/GUIListenerHelper.h"

#include "Game/ActivationManager.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIWnd.h"
#include "gui/managers/BlinkManager.h"
#include "gui/text/IconManager.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"

void CGUIListenerHelper::SetItemTypeIcon(CGUIWndLabel* typeLabel, CGUIWnd* itemWindow, int32 itemGUID, bool withPrice)
{
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    const CFeatureDataContainer* feature = features ? features->GetFeature(itemGUID) : nullptr;
    const CFeatureDataItem* item = feature ? feature->GetItem() : nullptr;
    const CPropertyDataGUIBalancing* balancing = g_pGUIBalancing;
    // The item window may be null, which only skips moving the icon; without the type label
    // nothing is done at all.
    if (!typeLabel || !item || !balancing)
        return;
    const int32 type = item->GetItemType();
    // The range test guards the index into the balancing's icons. For a type outside it the label
    // keeps its old icon, but the item's icon is still placed below.
    if (type >= 0 && type < kGUIItemTypeCount)
        typeLabel->SetIconGUID(balancing->GetItemTypeIcon(type));
    if (!itemWindow)
        return;
    const CIconManager* icons = GetIconManager();
    const POINT size = icons ? icons->GetIconSize(CIconKey{itemGUID, 0}) : POINT{0, 0};
    // The last entry of the icon's size wins.
    const IconSpaceOffset* offset = nullptr;
    // Width and height must both match exactly; without a matching entry the window keeps its icon
    // place. Without an icon manager the size compared is 0 by 0.
    for (const ItemIconSpace& space : balancing->GetWarehouseValues().m_ItemIconSpaces)
        if (space.m_IconSizeX == size.x && space.m_IconSizeY == size.y)
            offset = withPrice ? &space.m_Iconspace_Price : &space.m_Iconspace_WithoutPrice;
    if (!offset)
        return;
    // The widget type is checked before each cast; a window of any other type is left alone.
    if (itemWindow->GetWidgetType() == CGUIWndButton::kWidgetType) {
        auto* button = static_cast<CGUIWndButton*>(itemWindow);
        // Only left and top come from the balancing; right and bottom are read and written back.
        // Insets 2, 2, 5, 5 with an offset of left 8 and top 3 become 8, 3, 5, 5.
        const RECT r = button->GetIconInsets();
        button->SetIconInsets(offset->m_Iconspace_Left, offset->m_Iconspace_Top, r.right, r.bottom);
    } else if (itemWindow->GetWidgetType() == CGUIWndLabel::kWidgetType) {
        auto* label = static_cast<CGUIWndLabel*>(itemWindow);
        const RECT r = label->GetIconSpace();
        label->SetIconSpace(offset->m_Iconspace_Left, offset->m_Iconspace_Top, r.right, r.bottom);
    }
}

void CGUIListenerHelper::BlinkOnce(CGUIWnd* window, int32 hint)
{
    CActivationManager* activation = CActivationManager::GetInstance();
    if (!activation || hint < 0 || hint >= kHintCount || activation->m_tradebuttonBlinkState.test(static_cast<size_t>(hint)))
        return;
    if (window)
        CBlinkManager::GetInstance()->ResetWindowBlink(window);
    // Set even when the window was null, so such a call uses the hint up. The bits live in the
    // activation manager, not in this helper.
    activation->m_tradebuttonBlinkState.set(static_cast<size_t>(hint));
}
