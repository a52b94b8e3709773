#pragma once
// The GUI element map: every window under its access id, per widget class a
// typed table, the windows with a path and the groups, the window templates
// of the definitions and the render-target windows that hold a GPU target.
// Menu code keeps element names, not pointers, and asks the map each time;
// the typed look-up reports unknown and mistyped names in the GUI warning
// log, the dummy look-up hands out a shared window of the class instead.
//
// Windows enter themselves when they are made and leave when they go; only
// entries that point at the leaving window go with it. Keys are byte strings.

#include "engine/base/ZQString.h"
#include "engine/services/CriticalSection.h"
#include "gui/core/GUIWarnings.h"
#include "gui/core/GUIWnd.h"
#include "platform/PlatformTypes.h"

#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndCardLayout;
class CGUIWndCircularlyProgressBar;
class CGUIWndComboBox;
class CGUIWndDotlineButton;
class CGUIWndEditfield;
class CGUIWndFrame;
class CGUIWndLabel;
class CGUIWndListbox;
class CGUIWndModalFrame;
class CGUIWndProgressBar;
class CGUIWndRenderTarget;
class CGUIWndSlider;
class CGUIWndTemplate;
class CGUIWndVideoPanel;

// The shared stand-in of a widget class: made on first use, deleted with the
// GUI core (then the destroyed flag keeps the look-up from making another).
template <class T>
struct SGUIDummy
{
    static inline T* s_Window = nullptr;
    static inline bool s_Destroyed = false;
};

// The creators: the class's default settings with flags 0x1000000, so the
// dummy is never shown, and no name, so it is in no table.
CGUIWnd* CreateDummyWindow();
CGUIWndLabel* CreateDummyLabel();
CGUIWndButton* CreateDummyButton();
CGUIWndSlider* CreateDummySlider();
CGUIWndEditfield* CreateDummyEditfield();
CGUIWndBoxLayout* CreateDummyBoxLayout();
CGUIWndComboBox* CreateDummyComboBox();
CGUIWndListbox* CreateDummyListbox();
CGUIWndProgressBar* CreateDummyProgressBar();
CGUIWndCardLayout* CreateDummyCardLayout();
CGUIWndFrame* CreateDummyFrame();
CGUIWndRenderTarget* CreateDummyRenderTarget();
CGUIWndCircularlyProgressBar* CreateDummyCircularlyProgressBar();
CGUIWndModalFrame* CreateDummyModalFrame();
CGUIWndVideoPanel* CreateDummyVideoPanel();
CGUIWndDotlineButton* CreateDummyDotlineButton();

// The creator of a class, for the dummy look-up.
template <class T>
T* CreateDummyOf();
template <>
CGUIWnd* CreateDummyOf<CGUIWnd>();
template <>
CGUIWndLabel* CreateDummyOf<CGUIWndLabel>();
template <>
CGUIWndButton* CreateDummyOf<CGUIWndButton>();
template <>
CGUIWndSlider* CreateDummyOf<CGUIWndSlider>();
template <>
CGUIWndEditfield* CreateDummyOf<CGUIWndEditfield>();
template <>
CGUIWndBoxLayout* CreateDummyOf<CGUIWndBoxLayout>();
template <>
CGUIWndComboBox* CreateDummyOf<CGUIWndComboBox>();
template <>
CGUIWndListbox* CreateDummyOf<CGUIWndListbox>();
template <>
CGUIWndProgressBar* CreateDummyOf<CGUIWndProgressBar>();
template <>
CGUIWndCardLayout* CreateDummyOf<CGUIWndCardLayout>();
template <>
CGUIWndFrame* CreateDummyOf<CGUIWndFrame>();
template <>
CGUIWndRenderTarget* CreateDummyOf<CGUIWndRenderTarget>();
template <>
CGUIWndCircularlyProgressBar* CreateDummyOf<CGUIWndCircularlyProgressBar>();
template <>
CGUIWndModalFrame* CreateDummyOf<CGUIWndModalFrame>();
template <>
CGUIWndVideoPanel* CreateDummyOf<CGUIWndVideoPanel>();
template <>
CGUIWndDotlineButton* CreateDummyOf<CGUIWndDotlineButton>();

// The GUI core's destructor: the dummies of the fourteen classes with a
// typed table go, and their look-up answers null from then on.
void DestroyGUIDummies();
// A new GUI core hands out dummies again.
void ReviveGUIDummies();

class CGUIElementMap
{
public:
    using WindowTable = std::map<std::string, CGUIWnd*>;
    using GroupList = std::list<CGUIWnd*>;

    CGUIElementMap() = default;
    // Empties the tables and closes the GUI warning log.
    virtual ~CGUIElementMap();
    CGUIElementMap(const CGUIElementMap&) = delete;
    CGUIElementMap& operator=(const CGUIElementMap&) = delete;

    // The duplicate-id box (with the definition warnings on and without the
    // skip flag), the access-id entry (the last registration wins), and for
    // a window of a class with a typed table its typed entry. Typed entries
    // are only made for whole windows: a widget's constructor registers.
    void Register(const char* accessId, CGUIWnd* window, bool skipDuplicateCheck);
    void Register(CGUIWnd* window);
    // The window base's own entry while the widget is not made yet: the
    // box and the access-id entry, no typed entry.
    void RegisterUntyped(const char* accessId, CGUIWnd* window, bool skipDuplicateCheck);
    void AddNamedWindow(CGUIWnd* window);
    // Appends the window of the access id to the group (again when listed).
    void AddToGroup(const char* accessId, const char* group);
    // Removes exactly the entries that point at the window.
    void Unregister(CGUIWnd* window);
    // The access-id and typed entries under the id that point at the window.
    void UnregisterAccessID(const char* accessId, CGUIWnd* window);
    void RebuildPathTable();
    void Clear();
    void ClearTemplates();

    CGUIWnd* FindWnd(const char* accessId) const;
    CGUIWnd* FindElement(const char* path) const;
    // The index of windows by path, as RebuildPathTable left it.
    const WindowTable& GetPathTable() const { return m_Paths; }
    GroupList* FindGroup(const char* group);

    // True with the element when T's table holds the id; else null, false
    // and the warnings of the GUI warning log.
    template <class T>
    bool GetElement(const CZQString& accessId, T*& out) const
    {
        CGUIWnd* found = FindTyped(T::kWidgetType, accessId.GetString());
        out = static_cast<T*>(found);
        return found != nullptr;
    }
    // The label of the id through the validating lookup; null (with its
    // warnings) when none is registered.
    CGUIWndLabel* FindLabel(const CZQString& accessId) const;
    // The window of the id when it is of T's type number, else T's dummy;
    // null only after the GUI core destroyed the dummies. A name that finds
    // no such window is logged once, with the dialog that should hold it
    // when the caller names one.
    template <class T>
    T* GetElementOrDummy(const CZQString& accessId, std::string_view dialog = {}) const
    {
        CGUIWnd* found = FindWnd(accessId.GetString());
        // A window that is there is found whether or not the stand-ins are.
        if (found != nullptr && found->GetWidgetType() == WidgetTypeOf<T>())
            return static_cast<T*>(found);
        ReportMissingElement(accessId.GetString(), dialog, WidgetTypeOf<T>(), found);
        if (SGUIDummy<T>::s_Window == nullptr) {
            if (SGUIDummy<T>::s_Destroyed)
                return nullptr;
            SGUIDummy<T>::s_Window = CreateDummyOf<T>();
        }
        return SGUIDummy<T>::s_Window;
    }
    // The type number of T's windows (the plain window's is 0).
    template <class T>
    static constexpr int32 WidgetTypeOf()
    {
        if constexpr (requires { T::kWidgetType; })
            return T::kWidgetType;
        else
            return 0;
    }

    // Templates of the definitions (not owned): the newest record under a
    // name, a record's number is its place in the list. The compile and the
    // cache's load register their records here.
    void AddTemplate(const char* referenceId, CGUIWndTemplate* windowTemplate, bool skipDuplicateCheck);
    int32 GetElementId(const char* referenceId) const;
    CGUIWndTemplate* GetTemplate(int32 index) const;

    // Held by the menu manager's render-target pass for its whole loop.
    CCriticalSection& GetLock() const { return m_Lock; }
    void AddRenderTarget(CGUIWndRenderTarget* target);
    void RemoveRenderTarget(CGUIWndRenderTarget* target);
    void GetRenderTargets(std::vector<CGUIWndRenderTarget*>& out) const;

    // Whether the class of the type number has a typed table.
    static bool HasTypedTable(int32 widgetType);
    const WindowTable* GetTypedTable(int32 widgetType) const;
    const std::set<CGUIWnd*>& GetNamedWindows() const { return m_NamedWindows; }
    int32 GetTemplateCount() const { return static_cast<int32>(m_TemplateList.size()); }

private:
    static constexpr int32 kTypeCount = 16;
    // The log line of a look-up that hands out a dummy: once per dialog and
    // name until the tables are cleared, nothing while no dialog is loaded.
    void ReportMissingElement(const char* accessId, std::string_view dialog, int32 widgetType,
                              const CGUIWnd* found) const;
    // The typed entry, or null after the lookup's warnings.
    CGUIWnd* FindTyped(int32 widgetType, const char* accessId) const;
    WindowTable* TypedTable(int32 widgetType);

    mutable CCriticalSection m_Lock{"GUIElementMapLock"};
    WindowTable m_Typed[kTypeCount];
    WindowTable m_Windows;
    std::map<std::string, CGUIWndTemplate*> m_Templates;
    std::vector<CGUIWndTemplate*> m_TemplateList;
    std::map<std::string, int32> m_TemplateIndices;
    std::map<std::string, GroupList*> m_Groups;
    WindowTable m_Paths;
    std::set<CGUIWnd*> m_NamedWindows;
    std::vector<CGUIWndRenderTarget*> m_RenderTargets;
    mutable std::mutex m_ReportedLock;
    mutable std::set<std::string> m_Reported;
};

// The process-wide element map.
CGUIElementMap& GetGUIElementMap();

// The card layout of the id shows the card now; a timed change is dropped.
void SetCardLayoutCard(const char* accessId, const char* card);

// The GUI definition warning switch: duplicate ids and templates are shown
// in message boxes while it is on. Off at start.
void SetGUIDefinitionWarnings(bool on);
bool AreGUIDefinitionWarningsOn();
