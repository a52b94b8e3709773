#pragma once
// Windows built at run time: one widget of a class from default settings,
// dressed by a template of the dialog definitions, registered under its
// access id and hung under a parent. Stateless.

#include "engine/base/ZQString.h"
#include "engine/services/SingletonTemplate.h"

struct CGUIButtonSetting;
class CGUIWnd;
class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndCardLayout;
class CGUIWndCircularlyProgressBar;
class CGUIWndComboBox;
class CGUIWndDotlineButton;
class CGUIWndEditfield;
class CGUIWndLabel;
class CGUIWndProgressBar;
struct CGUIComboBoxSetting;

class CDynamicGUIElementManager : public CSingletonTemplate<CDynamicGUIElementManager>, public CSingletonBase
{
public:
    // Null when the window cannot be made or a template of another widget
    // class was applied (the window is deleted then). An empty template
    // leaves the defaults; an empty access id registers nothing.
    CGUIWndLabel* CreateLabel(const char* templateName, const char* accessId, CGUIWnd* parent);
    CGUIWndButton* CreateButton(const char* templateName, const char* accessId, CGUIWnd* parent);
    CGUIWndEditfield* CreateEditfield(const char* templateName, const char* accessId, CGUIWnd* parent);
    CGUIWndBoxLayout* CreateBoxLayout(const char* templateName, const char* accessId, CGUIWnd* parent);
    CGUIWndComboBox* CreateComboBox(const char* templateName, const char* accessId, CGUIWnd* parent);
    CGUIWndDotlineButton* CreateDotlineButton(const char* templateName, const char* accessId, CGUIWnd* parent);
    CGUIWndProgressBar* CreateProgressBar(const char* templateName, const char* accessId, CGUIWnd* parent);
    CGUIWndCircularlyProgressBar* CreateCircularlyProgressBar(const char* templateName, const char* accessId,
                                                              CGUIWnd* parent);
    CGUIWndCardLayout* CreateCardLayout(const char* templateName, const char* accessId, CGUIWnd* parent);

    // The second form of each: the window as above, answered by a copy of
    // the access id it was given (callers that keep names, not pointers).
    template <class T>
    CZQString CreateNamed(const char* templateName, const char* accessId, CGUIWnd* parent);

    // The template, the access id, hidden when the template says so, then
    // appended to the parent, which owns it from then on.
    CGUIWnd* InitCreatedElement(const char* templateName, const char* accessId, CGUIWnd* parent, CGUIWnd* window);

    // Frees the text formats of the three per-state tool tips, last first.
    static void DestroyButtonCreateParams(CGUIButtonSetting& setting);
    // The combo box's default construction setting.
    static void InitComboBoxCreateParams(CGUIComboBoxSetting& setting);

private:
    friend class CSingletonTemplate<CDynamicGUIElementManager>;
    CDynamicGUIElementManager() = default;

    // InitCreatedElement, then the class check by widget type number.
    template <class T>
    T* Finish(const char* templateName, const char* accessId, CGUIWnd* parent, T* window);
};
