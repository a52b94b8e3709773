#include "menus/frame/DynamicGUIElementManager.h"

#include "gui/core/GUIWndCreateParams.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"

#include <new>

CGUIWnd* CDynamicGUIElementManager::InitCreatedElement(const char* templateName, const char* accessId, CGUIWnd* parent,
                                                       CGUIWnd* window)
{
    if (window == nullptr)
        return nullptr;
    if (templateName != nullptr && templateName[0] != '\0')
        window->ApplyTemplateByName(templateName);
    window->SetAccessID(accessId != nullptr ? accessId : "");
    if (window->HasFlag(CGUIWndCreateParams::kFlagHidden))
        window->SetVisible(false, false, false);
    if (parent != nullptr)
        parent->AddChild(window, nullptr);
    return window;
}

CGUIWndLabel* CDynamicGUIElementManager::CreateLabel(const char* templateName, const char* accessId, CGUIWnd* parent)
{
    auto* label = new (std::nothrow) CGUIWndLabel(CGUIWndCreateParams(), CGUIWndLabel::Params{}, nullptr);
    return dynamic_cast<CGUIWndLabel*>(InitCreatedElement(templateName, accessId, parent, label));
}

CGUIWndButton* CDynamicGUIElementManager::CreateButton(const char* templateName, const char* accessId, CGUIWnd* parent)
{
    auto* button = new (std::nothrow) CGUIWndButton(CGUIWndCreateParams(), CGUIWndButton::Params{}, nullptr);
    return dynamic_cast<CGUIWndButton*>(InitCreatedElement(templateName, accessId, parent, button));
}

CGUIWndBoxLayout* CDynamicGUIElementManager::CreateBoxLayout(const char* templateName, const char* accessId,
                                                             CGUIWnd* parent)
{
    auto* box = new (std::nothrow) CGUIWndBoxLayout(CGUIWndCreateParams(), CGUIWndBoxLayout::Params{}, nullptr);
    return dynamic_cast<CGUIWndBoxLayout*>(InitCreatedElement(templateName, accessId, parent, box));
}
