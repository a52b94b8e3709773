#include "gui/definitions/GUIControlCreator.h"

#include "gui/core/GUIElementMap.h"
#include "gui/managers/MenuManager.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/GUIWndSlider.h"
#include "gui/widgets/GUIWndVideoPanel.h"

namespace
{
template <class T> CGUIWnd* Make(const CGUIWndCreateParams& settings)
{
    return new T(settings, typename T::Params{}, nullptr);
}

CGUIWnd* MakeOfType(int32 type, const CGUIWndCreateParams& settings)
{
    switch (type) {
    case CGUIWndLabel::kWidgetType: return Make<CGUIWndLabel>(settings);
    case CGUIWndButton::kWidgetType: return Make<CGUIWndButton>(settings);
    case CGUIWndSlider::kWidgetType: return Make<CGUIWndSlider>(settings);
    case CGUIWndEditfield::kWidgetType: return Make<CGUIWndEditfield>(settings);
    case CGUIWndBoxLayout::kWidgetType: return Make<CGUIWndBoxLayout>(settings);
    case CGUIWndComboBox::kWidgetType: return Make<CGUIWndComboBox>(settings);
    case CGUIWndListbox::kWidgetType: return Make<CGUIWndListbox>(settings);
    case CGUIWndProgressBar::kWidgetType: return Make<CGUIWndProgressBar>(settings);
    case CGUIWndCardLayout::kWidgetType: return Make<CGUIWndCardLayout>(settings);
    case CGUIWndRenderTarget::kWidgetType: return Make<CGUIWndRenderTarget>(settings);
    case CGUIWndCircularlyProgressBar::kWidgetType: return Make<CGUIWndCircularlyProgressBar>(settings);
    case CGUIWndVideoPanel::kWidgetType: return Make<CGUIWndVideoPanel>(settings);
    default: return nullptr;
    }
}

CGUIWnd* FindParent(const char* name)
{
    CGUIElementMap& map = GetGUIElementMap();
    CGUIWnd* parent = map.FindElement(name);
    return parent != nullptr ? parent : map.FindWnd(name);
}
} // namespace

int32 CGUIControlCreator::CreateControl(int32 type, const char* parentName, const char* name)
{
    CGUIWnd* parent = FindParent(parentName);
    if (parent == nullptr)
        return kNoParent;
    CGUIWndCreateParams settings;
    CopyBoundedName(settings.m_AccessID, CGUIWndCreateParams::kNameSize, name, CGUIWndCreateParams::kNameLength);
    CGUIWnd* window = MakeOfType(type, settings);
    if (window == nullptr)
        return kNoWidgetKind;
    parent->AddChild(window);
    GetGUIElementMap().RebuildPathTable();
    return kDone;
}

int32 CGUIControlCreator::CreateFrame(const char* name)
{
    CGUIWnd* panel = m_Owner != nullptr ? m_Owner->GetMenuPanel() : nullptr;
    CGUIWndCreateParams settings;
    CopyBoundedName(settings.m_AccessID, CGUIWndCreateParams::kNameSize, name, CGUIWndCreateParams::kNameLength);
    CGUIWnd* frame = new CGUIWndFrame(settings, CGUIWndFrame::Params{}, nullptr);
    if (panel != nullptr)
        panel->AddChild(frame);
    else
        delete frame;
    GetGUIElementMap().RebuildPathTable();
    return kDone;
}
