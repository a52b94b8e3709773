/*
 * Creates GUI widgets at run time from a template name, an access ID and an optional parent. Each
 * Create method builds a widget with default parameters and hands it to Finish, which lets
 * InitCreatedElement apply the template, the ID and the parent and then checks that the widget
 * still has the wanted type. CreateNamed picks the Create method by widget class and gives back
 * the name instead of the pointer.
 */
#include "menus/frame/DynamicGUIElementManager.h"

#include "gui/core/GUIWndCreateParams.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndDotlineButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"

#include <new>
#include <type_traits>

// The part of creation that does not depend on the widget class. A null window, as left by a
// failed allocation, is passed through as null, so the Create methods need no check of their own.
CGUIWnd* CDynamicGUIElementManager::InitCreatedElement(const char* templateName, const char* accessId, CGUIWnd* parent,
                                                       CGUIWnd* window)
{
    if (window == nullptr)
        return nullptr;
    // A null or empty template name leaves the widget with its constructor's defaults.
    if (templateName != nullptr && templateName[0] != '\0')
        window->ApplyTemplateByName(templateName);
    // Set after the template, so the caller's ID is the one written last; null becomes an empty
    // ID.
    window->SetAccessID(accessId != nullptr ? accessId : "");
    // Read after the template step and acted on before the window joins its parent, so a hidden
    // element is already hidden when it is added.
    if (window->HasFlag(CGUIWndCreateParams::kFlagHidden))
        window->SetVisible(false, false, false);
    // Without a parent the window stays outside any tree, and the caller has to keep the returned
    // pointer.
    if (parent != nullptr)
        parent->AddChild(window, nullptr);
    return window;
}

// Turns the general window back into the caller's type. The static_cast at the end does no check
// at run time and relies on the comparison of GetWidgetType with T::kWidgetType, so each T used
// here must have a kWidgetType of its own.
template <class T>
T* CDynamicGUIElementManager::Finish(const char* templateName, const char* accessId, CGUIWnd* parent, T* window)
{
    CGUIWnd* made = InitCreatedElement(templateName, accessId, parent, window);
    if (made == nullptr)
        return nullptr;
    // A template of another class made a window the caller can not use:
    // it goes again rather than staying in the tree unreachable.
    if (made->GetWidgetType() != T::kWidgetType) {
        // Detached before the delete, so that the parent is not left with a pointer to a destroyed
        // child.
        if (parent != nullptr)
            parent->RemoveChild(made, false);
        delete made;
        // Callers see the same null for a wrong template class as for a failed allocation.
        return nullptr;
    }
    return static_cast<T*>(made);
}

// Despite the name the setting itself lives on; just the text formats of its three tool tips are
// put back to default ones.
void CDynamicGUIElementManager::DestroyButtonCreateParams(CGUIButtonSetting& setting)
{
    for (CGUIToolTipSetting* tip : {&setting.m_PressedToolTip, &setting.m_DisabledToolTip, &setting.m_NormalToolTip})
        tip->m_TextFormat = CTextFormat();
}

// Replaces the whole setting, so fields must be filled in after this call, not before.
void CDynamicGUIElementManager::InitComboBoxCreateParams(CGUIComboBoxSetting& setting) { setting = CGUIComboBoxSetting(); }

// The pattern for the simple widgets: default creation parameters, then Finish. The nothrow form
// of new yields null instead of throwing when memory runs out, which is the case Finish is ready
// for.
CGUIWndLabel* CDynamicGUIElementManager::CreateLabel(const char* templateName, const char* accessId, CGUIWnd* parent)
{
    return Finish(templateName, accessId, parent,
                  new (std::nothrow) CGUIWndLabel(CGUIWndCreateParams(), CGUIWndLabel::Params{}, nullptr));
}

CGUIWndButton* CDynamicGUIElementManager::CreateButton(const char* templateName, const char* accessId, CGUIWnd* parent)
{
    CGUIButtonSetting setting;
    auto* button = new (std::nothrow) CGUIWndButton(CGUIWndCreateParams(), setting, nullptr);
    // Comes after the constructor, which thus reads the setting before its text formats are reset.
    // The reset also runs when the allocation gave null, as it touches just the local setting.
    DestroyButtonCreateParams(setting);
    return Finish(templateName, accessId, parent, button);
}

CGUIWndEditfield* CDynamicGUIElementManager::CreateEditfield(const char* templateName, const char* accessId,
                                                             CGUIWnd* parent)
{
    return Finish(templateName, accessId, parent,
                  new (std::nothrow) CGUIWndEditfield(CGUIWndCreateParams(), CGUIWndEditfield::Params{}, nullptr));
}

CGUIWndBoxLayout* CDynamicGUIElementManager::CreateBoxLayout(const char* templateName, const char* accessId,
                                                             CGUIWnd* parent)
{
    return Finish(templateName, accessId, parent,
                  new (std::nothrow) CGUIWndBoxLayout(CGUIWndCreateParams(), CGUIWndBoxLayout::Params{}, nullptr));
}

CGUIWndComboBox* CDynamicGUIElementManager::CreateComboBox(const char* templateName, const char* accessId,
                                                           CGUIWnd* parent)
{
    CGUIComboBoxSetting setting;
    // Runs before the constructor reads the setting.
    InitComboBoxCreateParams(setting);
    return Finish(templateName, accessId, parent,
                  new (std::nothrow) CGUIWndComboBox(CGUIWndCreateParams(), setting, nullptr));
}

CGUIWndDotlineButton* CDynamicGUIElementManager::CreateDotlineButton(const char* templateName, const char* accessId,
                                                                     CGUIWnd* parent)
{
    CGUIWndDotlineButton::Params setting;
    auto* button = new (std::nothrow) CGUIWndDotlineButton(CGUIWndCreateParams(), setting, nullptr);
    return Finish(templateName, accessId, parent, button);
}

CGUIWndProgressBar* CDynamicGUIElementManager::CreateProgressBar(const char* templateName, const char* accessId,
                                                                 CGUIWnd* parent)
{
    return Finish(templateName, accessId, parent,
                  new (std::nothrow) CGUIWndProgressBar(CGUIWndCreateParams(), CGUIWndProgressBar::Params{}, nullptr));
}

CGUIWndCircularlyProgressBar* CDynamicGUIElementManager::CreateCircularlyProgressBar(const char* templateName,
                                                                                     const char* accessId,
                                                                                     CGUIWnd* parent)
{
    return Finish(templateName, accessId, parent,
                  new (std::nothrow) CGUIWndCircularlyProgressBar(CGUIWndCreateParams(),
                                                                  CGUIWndCircularlyProgressBar::Params{}, nullptr));
}

CGUIWndCardLayout* CDynamicGUIElementManager::CreateCardLayout(const char* templateName, const char* accessId,
                                                               CGUIWnd* parent)
{
    return Finish(templateName, accessId, parent,
                  new (std::nothrow) CGUIWndCardLayout(CGUIWndCreateParams(), CGUIWndCardLayout::Params{}, nullptr));
}

// For callers that refer to elements by name. The choice among the Create methods is made at
// compile time, so a given T costs no run-time test.
template <class T>
CZQString CDynamicGUIElementManager::CreateNamed(const char* templateName, const char* accessId, CGUIWnd* parent)
{
    // The pointer's type contains T, so a class without a branch of its own does not silently
    // become a card layout: it falls into the last branch, where the assignment fails to compile
    // because the return types differ.
    T* (CDynamicGUIElementManager::*create)(const char*, const char*, CGUIWnd*) = nullptr;
    if constexpr (std::is_same_v<T, CGUIWndLabel>)
        create = &CDynamicGUIElementManager::CreateLabel;
    else if constexpr (std::is_same_v<T, CGUIWndButton>)
        create = &CDynamicGUIElementManager::CreateButton;
    else if constexpr (std::is_same_v<T, CGUIWndEditfield>)
        create = &CDynamicGUIElementManager::CreateEditfield;
    else if constexpr (std::is_same_v<T, CGUIWndBoxLayout>)
        create = &CDynamicGUIElementManager::CreateBoxLayout;
    else if constexpr (std::is_same_v<T, CGUIWndComboBox>)
        create = &CDynamicGUIElementManager::CreateComboBox;
    else if constexpr (std::is_same_v<T, CGUIWndDotlineButton>)
        create = &CDynamicGUIElementManager::CreateDotlineButton;
    else if constexpr (std::is_same_v<T, CGUIWndProgressBar>)
        create = &CDynamicGUIElementManager::CreateProgressBar;
    else if constexpr (std::is_same_v<T, CGUIWndCircularlyProgressBar>)
        create = &CDynamicGUIElementManager::CreateCircularlyProgressBar;
    else
        create = &CDynamicGUIElementManager::CreateCardLayout;
    (this->*create)(templateName, accessId, parent);
    // Built from the argument, not read from the window, so the name says nothing about whether
    // creation succeeded. A caller that needs to know uses the Create method and tests its
    // pointer.
    return CZQString(accessId != nullptr ? accessId : "");
}

// The body of CreateNamed stands in this source file, so other source files can link just to the
// versions instantiated here. A further widget class needs a branch above as well as a line in
// this list.
template CZQString CDynamicGUIElementManager::CreateNamed<CGUIWndLabel>(const char*, const char*, CGUIWnd*);
template CZQString CDynamicGUIElementManager::CreateNamed<CGUIWndButton>(const char*, const char*, CGUIWnd*);
template CZQString CDynamicGUIElementManager::CreateNamed<CGUIWndEditfield>(const char*, const char*, CGUIWnd*);
template CZQString CDynamicGUIElementManager::CreateNamed<CGUIWndBoxLayout>(const char*, const char*, CGUIWnd*);
template CZQString CDynamicGUIElementManager::CreateNamed<CGUIWndComboBox>(const char*, const char*, CGUIWnd*);
template CZQString CDynamicGUIElementManager::CreateNamed<CGUIWndDotlineButton>(const char*, const char*, CGUIWnd*);
template CZQString CDynamicGUIElementManager::CreateNamed<CGUIWndProgressBar>(const char*, const char*, CGUIWnd*);
template CZQString CDynamicGUIElementManager::CreateNamed<CGUIWndCircularlyProgressBar>(const char*, const char*,
                                                                                         CGUIWnd*);
template CZQString CDynamicGUIElementManager::CreateNamed<CGUIWndCardLayout>(const char*, const char*, CGUIWnd*);
