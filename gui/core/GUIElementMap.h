#pragma once
// The GUI element map: every window of the loaded dialogs under its access id,
// and per widget kind a typed map, so that menu code finds its elements by
// name. The typed look-up reports unknown and mistyped names in the GUI
// warning log, which helps find dialogs and code that no longer agree.
//
// TODO: least form (issue "GUI core and text engine"): windows carry only
// their access id; the dialogs do not register their windows yet, the
// look-ups with dummy fallbacks and the other widget kinds come with the
// GUI core.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string>
#include <vector>

class CGUIEvent;

class CGUIWnd
{
public:
    explicit CGUIWnd(const char* accessId) : m_AccessID(accessId ? accessId : "") {}
    // Registers the window as dead with the GUI core, so that its queued
    // listener messages are dropped.
    virtual ~CGUIWnd();
    CGUIWnd(const CGUIWnd&) = delete;
    CGUIWnd& operator=(const CGUIWnd&) = delete;
    const std::string& GetAccessID() const { return m_AccessID; }
    // Whether the window is shown.
    bool IsVisible() const { return m_Visible; }
    // Off a GUI thread the change is queued for the GUI job's next frame.
    void SetVisible(bool visible, bool argument2 = false, bool argument3 = false);
    // The change itself, on the thread that draws the GUI (the deferred commands).
    void ApplyVisible(bool visible, bool argument2, bool argument3);
    // Dispatches an event through the window's tree; true when a window took it.
    // TODO: least form (issue "GUI window base, element map, warning log,
    // window events…"): no window takes an event yet.
    virtual bool HandleEvent(const CGUIEvent& /*event*/) { return false; }
    // Removes the children marked for removal throughout the tree.
    // TODO: least form (issue "GUI window base, element map, warning log,
    // window events…"): no child is marked, so nothing is removed.
    virtual int32 RemoveMarkedChildren() { return 0; }

    // The sequence instances that play on the window; blocking ones are in
    // the second list too.
    void AddSequence(int32 id, bool blocking);
    void RemoveSequence(int32 id);
    // TODO: the postponed hide of the window and its ancestors comes with the
    // window base (issue "GUI window base, element map, warning log, window
    // events…"); until then hides are never postponed and only the id goes.
    void RemoveBlockingSequence(int32 id);
    const std::vector<int32>& GetSequenceIds() const { return m_SequenceIds; }
    const std::vector<int32>& GetBlockingSequenceIds() const { return m_BlockingSequenceIds; }

private:
    std::string m_AccessID;
    bool m_Visible = false;
    std::vector<int32> m_SequenceIds;
    std::vector<int32> m_BlockingSequenceIds;
};

class CGUIWndButton : public CGUIWnd
{
public:
    using CGUIWnd::CGUIWnd;
};

class CGUIWndCardLayout : public CGUIWnd
{
public:
    using CGUIWnd::CGUIWnd;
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

// A printf-style message into "GUI_Warnings.log" in the working folder while
// the GUI warning switch is on (off at start; nothing in the game turns it
// on). The first message of a run truncates the file; line feeds are stored
// as CR LF; a message is cut to 499 characters. Returns the characters
// written, 0 while the switch is off, -1 when the file does not open.
int32 WriteGUIWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetGUIWarningsEnabled(bool enabled);
bool AreGUIWarningsEnabled();
