#pragma once
// Windows built at run time: one widget of a class from default settings,
// dressed by a template of the dialog definitions, registered under its
// access id and hung under a parent. Stateless.

#include "engine/services/SingletonTemplate.h"

class CGUIWnd;
class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndLabel;

class CDynamicGUIElementManager : public CSingletonTemplate<CDynamicGUIElementManager>, public CSingletonBase
{
public:
    // Null when the window cannot be made. An empty template leaves the
    // defaults; an empty access id registers nothing.
    CGUIWndLabel* CreateLabel(const char* templateName, const char* accessId, CGUIWnd* parent);
    CGUIWndButton* CreateButton(const char* templateName, const char* accessId, CGUIWnd* parent);
    CGUIWndBoxLayout* CreateBoxLayout(const char* templateName, const char* accessId, CGUIWnd* parent);
    // The template, the access id, hidden when the template says so, then
    // appended to the parent, which owns it from then on.
    CGUIWnd* InitCreatedElement(const char* templateName, const char* accessId, CGUIWnd* parent, CGUIWnd* window);

private:
    friend class CSingletonTemplate<CDynamicGUIElementManager>;
    CDynamicGUIElementManager() = default;
};
