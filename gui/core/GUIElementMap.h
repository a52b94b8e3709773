#pragma once
// The GUI element map: every window of the loaded dialogs under its access id,
// and per widget kind a typed map, so that menu code finds its elements by
// name. The typed look-up reports unknown and mistyped names in the GUI
// warning log, which helps find dialogs and code that no longer agree.
//
// Windows enter themselves under their access id when they are made and
// leave when they go; only entries that point at the leaving window go.
//
// TODO: least form (issue "GUI window base, element map, warning log, window
// events…"): only the button and card-layout tables exist; the other typed
// tables, the dummy look-ups, groups, paths, templates and the render-target
// list are still missing.

#include "engine/base/ZQString.h"
#include "gui/core/GUIWarnings.h"
#include "gui/core/GUIWnd.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string>
#include <vector>

// TODO: least forms (issue "GUI definition files, templates and the widgets
// of every dialog"): windows of their type numbers without widget behaviour.
class CGUIWndButton : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 2;
    explicit CGUIWndButton(const char* accessId);
};

class CGUIWndCardLayout : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 10;
    explicit CGUIWndCardLayout(const char* accessId);
};

class CGUIElementMap
{
public:
    template <class T>
    using TypedMap = std::map<std::string, T*>;

    CGUIElementMap() = default;
    // Closes the GUI warning log.
    ~CGUIElementMap();
    CGUIElementMap(const CGUIElementMap&) = delete;
    CGUIElementMap& operator=(const CGUIElementMap&) = delete;

    // Enters a window (not owned) under its access id, and into the typed map
    // of its kind; a later window of the same id replaces the earlier one.
    void Register(CGUIWnd* window);
    // The window base's own entry: while the base is being made the object
    // is no widget yet, so a widget's constructor registers it again.
    void RegisterUntyped(CGUIWnd* window);
    void Unregister(CGUIWnd* window);
    // The window of the access id in the general registry, or null.
    CGUIWnd* FindWnd(const char* accessId) const;

    // The typed look-up: true with the element when the typed map holds the
    // id; else null, false and the warnings of the GUI warning log.
    template <class T>
    static bool GetElement(const CGUIElementMap& map, const CZQString& accessId, const TypedMap<T>& typed, T*& out)
    {
        const auto found = typed.find(accessId.GetString());
        if (found != typed.end()) {
            out = found->second;
            return true;
        }
        out = nullptr;
        map.ReportMissing(accessId.GetString());
        return false;
    }
    // The button registered under the id, or null.
    CGUIWndButton* GetButton(const CZQString& accessId) const;

    const TypedMap<CGUIWndButton>& GetButtons() const { return m_Buttons; }
    const TypedMap<CGUIWndCardLayout>& GetCardLayouts() const { return m_CardLayouts; }

private:
    void ReportMissing(const char* accessId) const;

    TypedMap<CGUIWnd> m_Windows;
    TypedMap<CGUIWndButton> m_Buttons;
    TypedMap<CGUIWndCardLayout> m_CardLayouts;
};

// The process-wide element map.
CGUIElementMap& GetGUIElementMap();
