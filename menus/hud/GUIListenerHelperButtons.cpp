/*
 * Collects the visible ones of up to three named object buttons and mirrors them onto the card
 * that fits their number. The card's own buttons are separate widgets that take over icon, tool
 * tips, two flags and the enabled state. The recorded names keep the order of the visible sources,
 * so entry 0 belongs to the single or first split button and entry 1 to the second.
 */
#include "menus/hud/GUIListenerHelper.h"

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWndCreateParams.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"

#include <string>

namespace
{
CGUIWndButton* Button(const std::string& name)
{
    return GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(CZQString(name.c_str()));
}

// The shown button's look and state onto the card's button.
void CopyObjectButton(CGUIWndButton* from, CGUIWndButton* to)
{
    if (!from || !to)
        return;
    const CGUIButtonSetting& setting = from->GetButtonSetting();
    to->SetIconGUID(setting.m_IconGUID, false);
    to->SetStateToolTipSetting(setting.m_NormalToolTip, 3);
    to->SetStateToolTipSetting(setting.m_PressedToolTip, 2);
    for (uint32 flag : {CGUIWndCreateParams::kFlagBlinkFirst, CGUIWndButton::kFlagDraggable})
        if (from->HasFlag(flag))
            to->AddButtonFlags(flag);
    to->SetEnabled(from->IsEnabled());
}
} // namespace

void CGUIListenerHelper::ArrangeObjectButtons(const char* prefix, const CZQString& first, const CZQString& second,
                                              const CZQString& third)
{
    const std::string stem = prefix ? prefix : "";
    std::vector<CGUIWndButton*> shown;
    // Cleared and refilled before the card layout is looked up, so the names are up to date even
    // when there is no layout to switch.
    m_ObjectButtonNames.clear();
    for (const CZQString* name : {&first, &second, &third}) {
        if (name->IsEmpty())
            continue;
        CGUIWndButton* button = Button(name->GetString());
        // A hidden button leaves no gap: with the first hidden and the other two visible, the
        // second fills the first split button and the third the second.
        if (button && button->IsVisible()) {
            shown.push_back(button);
            m_ObjectButtonNames.push_back(*name);
        }
    }
    CGUIWndCardLayout* cards =
        GetGUIElementMap().GetElementOrDummy<CGUIWndCardLayout>(CZQString((stem + "_OBJECT_BUTTON_CARDS").c_str()));
    if (!cards)
        return;
    switch (shown.size()) {
    case 0: cards->SetCurrentCard((stem + "_OBJECT_BUTTON").c_str()); break;
    case 1:
        cards->SetCurrentCard((stem + "_SINGLE_BUTTON_CARD").c_str());
        CopyObjectButton(shown[0], Button(stem + "_OBJECTMENU_SINGLE_BUTTON"));
        break;
    case 2:
        cards->SetCurrentCard((stem + "_SPLIT_BUTTON_CARD").c_str());
        CopyObjectButton(shown[0], Button(stem + "_OBJECTMENU_SPLIT_FIRST_BUTTON"));
        CopyObjectButton(shown[1], Button(stem + "_OBJECTMENU_SPLIT_SECOND_BUTTON"));
        break;
    default: break;
    }
}
