#include "gui/core/GUIElementMap.h"

#include "gui/definitions/ElementFilter.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndDotlineButton.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndModalFrame.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/GUIWndSlider.h"
#include "gui/widgets/GUIWndVideoPanel.h"
#include "engine/services/Logger.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

namespace
{
// Atomic, so the switch can be set and read from different threads without a lock.
std::atomic<bool> g_DefinitionWarnings{false};

// The format needs exactly one %s for the name. Text beyond 599 characters is cut off, still
// terminated, because snprintf is bounded by the buffer; a null name prints as nothing.
void ShowWarningBox(const char* format, const char* name)
{
    char text[600];
    std::snprintf(text, sizeof(text), format, name != nullptr ? name : "");
    Platform::MessageBoxA(text, "Warning", Platform::MB_OK);
}

CGUIWndCreateParams DummySettings()
{
    CGUIWndCreateParams settings;
    settings.m_Flags = CGUIWndCreateParams::kFlagDummy;
    return settings;
}

// Works for a widget class whose header is included above and which has a default-constructible
// Params and a constructor of this shape. Each call makes a new window; that there is one per
// class comes from GetElementOrDummy, which keeps the first in SGUIDummy.
template <class T>
T* MakeDummy()
{
    return new T(DummySettings(), typename T::Params{}, nullptr);
}

// Deleting null is harmless, so a class whose dummy was never asked for needs no check. The
// pointer is cleared so that no look-up returns the deleted window, and the flag then stops
// GetElementOrDummy from making a new one.
template <class T>
void DestroyDummy()
{
    delete SGUIDummy<T>::s_Window;
    SGUIDummy<T>::s_Window = nullptr;
    SGUIDummy<T>::s_Destroyed = true;
}
} // namespace

void SetGUIDefinitionWarnings(bool on) { g_DefinitionWarnings.store(on); }

bool AreGUIDefinitionWarningsOn() { return g_DefinitionWarnings.load(); }

// --- Dummies ----------------------------------------------------------------------

CGUIWnd* CreateDummyWindow() { return new CGUIWnd(DummySettings(), 0, true, nullptr); }
CGUIWndLabel* CreateDummyLabel() { return MakeDummy<CGUIWndLabel>(); }
CGUIWndButton* CreateDummyButton() { return MakeDummy<CGUIWndButton>(); }
CGUIWndSlider* CreateDummySlider() { return MakeDummy<CGUIWndSlider>(); }
CGUIWndEditfield* CreateDummyEditfield() { return MakeDummy<CGUIWndEditfield>(); }
CGUIWndBoxLayout* CreateDummyBoxLayout() { return MakeDummy<CGUIWndBoxLayout>(); }
CGUIWndComboBox* CreateDummyComboBox() { return MakeDummy<CGUIWndComboBox>(); }
CGUIWndListbox* CreateDummyListbox() { return MakeDummy<CGUIWndListbox>(); }
CGUIWndProgressBar* CreateDummyProgressBar() { return MakeDummy<CGUIWndProgressBar>(); }
CGUIWndCardLayout* CreateDummyCardLayout() { return MakeDummy<CGUIWndCardLayout>(); }
CGUIWndFrame* CreateDummyFrame() { return MakeDummy<CGUIWndFrame>(); }
// The render-target record of a dummy is all cleared: the default one is.
CGUIWndRenderTarget* CreateDummyRenderTarget() { return MakeDummy<CGUIWndRenderTarget>(); }
CGUIWndCircularlyProgressBar* CreateDummyCircularlyProgressBar() { return MakeDummy<CGUIWndCircularlyProgressBar>(); }
CGUIWndModalFrame* CreateDummyModalFrame() { return MakeDummy<CGUIWndModalFrame>(); }
CGUIWndVideoPanel* CreateDummyVideoPanel() { return MakeDummy<CGUIWndVideoPanel>(); }
CGUIWndDotlineButton* CreateDummyDotlineButton() { return MakeDummy<CGUIWndDotlineButton>(); }

// These specializations let the look-up template in the header make a dummy of a class that is
// only forward-declared there. A further widget class used with GetElementOrDummy needs its own
// creator and a specialization here, or the program does not link.
template <> CGUIWnd* CreateDummyOf<CGUIWnd>() { return CreateDummyWindow(); }
template <> CGUIWndLabel* CreateDummyOf<CGUIWndLabel>() { return CreateDummyLabel(); }
template <> CGUIWndButton* CreateDummyOf<CGUIWndButton>() { return CreateDummyButton(); }
template <> CGUIWndSlider* CreateDummyOf<CGUIWndSlider>() { return CreateDummySlider(); }
template <> CGUIWndEditfield* CreateDummyOf<CGUIWndEditfield>() { return CreateDummyEditfield(); }
template <> CGUIWndBoxLayout* CreateDummyOf<CGUIWndBoxLayout>() { return CreateDummyBoxLayout(); }
template <> CGUIWndComboBox* CreateDummyOf<CGUIWndComboBox>() { return CreateDummyComboBox(); }
template <> CGUIWndListbox* CreateDummyOf<CGUIWndListbox>() { return CreateDummyListbox(); }
template <> CGUIWndProgressBar* CreateDummyOf<CGUIWndProgressBar>() { return CreateDummyProgressBar(); }
template <> CGUIWndCardLayout* CreateDummyOf<CGUIWndCardLayout>() { return CreateDummyCardLayout(); }
template <> CGUIWndFrame* CreateDummyOf<CGUIWndFrame>() { return CreateDummyFrame(); }
template <> CGUIWndRenderTarget* CreateDummyOf<CGUIWndRenderTarget>() { return CreateDummyRenderTarget(); }
template <> CGUIWndCircularlyProgressBar* CreateDummyOf<CGUIWndCircularlyProgressBar>()
{
    return CreateDummyCircularlyProgressBar();
}
template <> CGUIWndModalFrame* CreateDummyOf<CGUIWndModalFrame>() { return CreateDummyModalFrame(); }
template <> CGUIWndVideoPanel* CreateDummyOf<CGUIWndVideoPanel>() { return CreateDummyVideoPanel(); }
template <> CGUIWndDotlineButton* CreateDummyOf<CGUIWndDotlineButton>() { return CreateDummyDotlineButton(); }

// Keep this list equal to the one in ReviveGUIDummies: a class destroyed here but not revived
// there would answer null for the rest of the run.
void DestroyGUIDummies()
{
    DestroyDummy<CGUIWndCircularlyProgressBar>();
    DestroyDummy<CGUIWndBoxLayout>();
    DestroyDummy<CGUIWndButton>();
    DestroyDummy<CGUIWndCardLayout>();
    DestroyDummy<CGUIWndComboBox>();
    DestroyDummy<CGUIWndEditfield>();
    DestroyDummy<CGUIWndFrame>();
    DestroyDummy<CGUIWndLabel>();
    DestroyDummy<CGUIWndListbox>();
    DestroyDummy<CGUIWndModalFrame>();
    DestroyDummy<CGUIWndProgressBar>();
    DestroyDummy<CGUIWndRenderTarget>();
    DestroyDummy<CGUIWndSlider>();
    DestroyDummy<CGUIWndVideoPanel>();
}

// Only the flags are reset. The windows themselves are made again one by one, when a look-up first
// needs a dummy of the class.
void ReviveGUIDummies()
{
    SGUIDummy<CGUIWndCircularlyProgressBar>::s_Destroyed = false;
    SGUIDummy<CGUIWndBoxLayout>::s_Destroyed = false;
    SGUIDummy<CGUIWndButton>::s_Destroyed = false;
    SGUIDummy<CGUIWndCardLayout>::s_Destroyed = false;
    SGUIDummy<CGUIWndComboBox>::s_Destroyed = false;
    SGUIDummy<CGUIWndEditfield>::s_Destroyed = false;
    SGUIDummy<CGUIWndFrame>::s_Destroyed = false;
    SGUIDummy<CGUIWndLabel>::s_Destroyed = false;
    SGUIDummy<CGUIWndListbox>::s_Destroyed = false;
    SGUIDummy<CGUIWndModalFrame>::s_Destroyed = false;
    SGUIDummy<CGUIWndProgressBar>::s_Destroyed = false;
    SGUIDummy<CGUIWndRenderTarget>::s_Destroyed = false;
    SGUIDummy<CGUIWndSlider>::s_Destroyed = false;
    SGUIDummy<CGUIWndVideoPanel>::s_Destroyed = false;
}

// --- Registration -------------------------------------------------------------------

CGUIElementMap::~CGUIElementMap()
{
    Clear();
    CloseGUIWarningLog();
}

// Valid numbers are 1 to 15 without 4, which makes fourteen. The upper bound also keeps the index
// inside m_Typed with its 16 slots; slots 0 and 4 exist but stay empty. Raising the limit means
// raising kTypeCount too.
bool CGUIElementMap::HasTypedTable(int32 widgetType)
{
    return widgetType >= 1 && widgetType <= 15 && widgetType != 4;
}

CGUIElementMap::WindowTable* CGUIElementMap::TypedTable(int32 widgetType)
{
    return HasTypedTable(widgetType) ? &m_Typed[widgetType] : nullptr;
}

const CGUIElementMap::WindowTable* CGUIElementMap::GetTypedTable(int32 widgetType) const
{
    return HasTypedTable(widgetType) ? &m_Typed[widgetType] : nullptr;
}

// A null id is stored under the empty string. The check only warns and never refuses: if A and
// then B register as "ok", the entry ends up pointing at B, and a later Unregister of A leaves it
// alone because it no longer points at A.
void CGUIElementMap::RegisterUntyped(const char* accessId, CGUIWnd* window, bool skipDuplicateCheck)
{
    const std::string id = accessId != nullptr ? accessId : "";
    if (!skipDuplicateCheck && AreGUIDefinitionWarningsOn()) {
        const auto found = m_Windows.find(id);
        // A window entered again under its own id is no duplicate.
        if (found != m_Windows.end() && found->second != nullptr && found->second != window)
            ShowWarningBox("Duplicate access ID: %s", id.c_str());
    }
    m_Windows[id] = window;
}

void CGUIElementMap::Register(const char* accessId, CGUIWnd* window, bool skipDuplicateCheck)
{
    RegisterUntyped(accessId, window, skipDuplicateCheck);
    if (window == nullptr)
        return;
    // The type number picks the table, and GetElement later casts the entry to the class of that
    // number without a further check. A window that reports a wrong number would therefore be cast
    // to the wrong class.
    if (WindowTable* typed = TypedTable(window->GetWidgetType()))
        (*typed)[accessId != nullptr ? accessId : ""] = window;
}

// Skips the duplicate check, so a window can be entered again or replace another under its id
// without a box.
void CGUIElementMap::Register(CGUIWnd* window)
{
    if (window != nullptr)
        Register(window->GetAccessID(), window, true);
}

void CGUIElementMap::AddNamedWindow(CGUIWnd* window)
{
    if (window != nullptr)
        m_NamedWindows.insert(window);
}

void CGUIElementMap::AddToGroup(const char* accessId, const char* group)
{
    CGUIWnd* window = FindWnd(accessId);
    if (window == nullptr || group == nullptr || group[0] == '\0')
        return;
    // The reference is to the map's own slot, which is null for a new group. It is filled at once
    // because Unregister and Clear use the list of every group without a null check. The map owns
    // the list until Clear, so its address stays the same while members come and go.
    GroupList*& list = m_Groups[group];
    if (list == nullptr)
        list = new GroupList;
    list->push_back(window);
}

void CGUIElementMap::Unregister(CGUIWnd* window)
{
    // Only what points at this window goes: a newer window under the same
    // id stays findable, and nothing is left pointing at freed memory.
    if (window == nullptr)
        return;
    // Uses the id the window has now. An entry made under an earlier id is not found this way, so
    // UnregisterAccessID has to be called with the old id before an id changes.
    UnregisterAccessID(window->GetAccessID(), window);
    // Removes each occurrence, since AddToGroup may have listed the window more than once. A group
    // that becomes empty stays, and FindGroup then returns an empty list, not null.
    for (auto& group : m_Groups)
        group.second->remove(window);
    m_NamedWindows.erase(window);
    // Searched by pointer and not by path, so the entry is found even if the window's path has
    // changed since the last rebuild.
    for (auto it = m_Paths.begin(); it != m_Paths.end();) {
        if (it->second == window)
            it = m_Paths.erase(it);
        else
            ++it;
    }
    // A render-target window leaves the render-target list itself, before
    // its window base goes.
}

void CGUIElementMap::UnregisterAccessID(const char* accessId, CGUIWnd* window)
{
    const std::string id = accessId != nullptr ? accessId : "";
    const auto found = m_Windows.find(id);
    if (found != m_Windows.end() && found->second == window)
        m_Windows.erase(found);
    // Goes through all typed tables instead of asking the window for its type number, so the
    // result does not depend on what a half-destroyed window would answer.
    for (WindowTable& typed : m_Typed) {
        const auto entry = typed.find(id);
        if (entry != typed.end() && entry->second == window)
            typed.erase(entry);
    }
}

// Run this again after named windows were added or paths changed, as FindElement sees only the
// last result. Windows with an empty path id are left out. If two windows share a path, the one
// later in the set's pointer order wins, not the one added last.
void CGUIElementMap::RebuildPathTable()
{
    m_Paths.clear();
    for (CGUIWnd* window : m_NamedWindows) {
        if (window->GetPathID()[0] != '\0')
            m_Paths[window->GetPath().GetString()] = window;
    }
    if (!CElementFilter::IsEnabled())
        return;
    // The names are copied first so that no iterator into m_Paths is in use while the filter is
    // applied.
    std::vector<std::string> names;
    for (const auto& entry : m_Paths)
        names.emplace_back(entry.second->GetAccessID());
    for (const std::string& name : names)
        CElementFilter::GetInstance().Apply(name.c_str());
}

// Frees the group lists, the only things the map owns by pointer; windows and templates are merely
// forgotten. The render-target list is left as it is, since those windows leave it through
// RemoveRenderTarget. With the reported names gone, a name still missing is logged again.
void CGUIElementMap::Clear()
{
    m_NamedWindows.clear();
    for (auto& group : m_Groups)
        delete group.second;
    m_Groups.clear();
    m_Windows.clear();
    for (WindowTable& typed : m_Typed)
        typed.clear();
    m_Paths.clear();
    ClearTemplates();
    std::lock_guard lock(m_ReportedLock);
    m_Reported.clear();
}

// The three go together: the stored numbers are positions in m_TemplateList and mean nothing once
// the list is emptied.
void CGUIElementMap::ClearTemplates()
{
    m_Templates.clear();
    m_TemplateIndices.clear();
    m_TemplateList.clear();
}

// --- Look-ups -------------------------------------------------------------------------

CGUIWnd* CGUIElementMap::FindWnd(const char* accessId) const
{
    const auto found = m_Windows.find(accessId != nullptr ? accessId : "");
    return found != m_Windows.end() ? found->second : nullptr;
}

void CGUIElementMap::ReportMissingElement(const char* accessId, std::string_view dialog, int32 widgetType,
                                          const CGUIWnd* found) const
{
    // An empty name asks for the dummy itself; before the dialogs are in,
    // every name would be missing.
    if (accessId == nullptr || *accessId == 0 || m_Windows.empty())
        return;
    // The dialog is part of the key, so "ok" missing in dialogs "a" and "b" gives "a/ok" and
    // "b/ok" and is logged twice. A missing element and one of the wrong type share a key, so only
    // the first of the two is logged.
    const std::string key = std::string(dialog) + '/' + accessId;
    {
        // insert reports false when the key was already there, which makes test and entry one step
        // under the lock. The lock ends with this block, before anything is written to the log.
        std::lock_guard lock(m_ReportedLock);
        if (!m_Reported.insert(key).second)
            return;
    }
    const std::string where = dialog.empty() ? std::string() : " of dialog " + std::string(dialog);
    if (found != nullptr)
        CLogger::GetInstance()->Printf("GUI", "ElementMap", "GetElement",
                                       "element %s%s is of widget type %d, not %d: the menu goes on without it",
                                       accessId, where.c_str(), found->GetWidgetType(), widgetType);
    else
        CLogger::GetInstance()->Printf("GUI", "ElementMap", "GetElement",
                                       "element %s%s is missing: the menu goes on without it", accessId,
                                       where.c_str());
}

CGUIWnd* CGUIElementMap::FindElement(const char* path) const
{
    const auto found = m_Paths.find(path != nullptr ? path : "");
    return found != m_Paths.end() ? found->second : nullptr;
}

CGUIElementMap::GroupList* CGUIElementMap::FindGroup(const char* group)
{
    const auto found = m_Groups.find(group != nullptr ? group : "");
    return found != m_Groups.end() ? found->second : nullptr;
}

// If "ok" is registered as type 2 and asked for as type 3, table 3 misses, the not-found warning
// is written, the access-id table then finds the window and the wrong-type error follows; the
// result is still null. A type without a table goes straight to the warnings. The first text is
// split after \xFC because the letters "be" that follow are hex digits and would be read as part
// of the escape.
CGUIWnd* CGUIElementMap::FindTyped(int32 widgetType, const char* accessId) const
{
    const std::string id = accessId != nullptr ? accessId : "";
    if (const WindowTable* typed = GetTypedTable(widgetType)) {
        const auto found = typed->find(id);
        if (found != typed->end())
            return found->second;
    }
    // The texts are Latin-1 bytes ("\xFC" is u-umlaut).
    if (id.empty())
        WriteGUIWarning("Warning: Es wurde ein Leerstring als AccessID \xFC" "bergeben.\n");
    else
        WriteGUIWarning("Warning: Es wurde ein Element referenziert, das nicht gefunden werden kann (%s).\n",
                        id.c_str());
    if (FindWnd(id.c_str()) != nullptr)
        WriteGUIWarning("Error: Das Element %s existiert, aber es wurde ein anderer Typ erwartet.\n", id.c_str());
    return nullptr;
}

// --- Templates ----------------------------------------------------------------------------

void CGUIElementMap::AddTemplate(const char* referenceId, CGUIWndTemplate* windowTemplate, bool skipDuplicateCheck)
{
    const std::string id = referenceId != nullptr ? referenceId : "";
    if (id.empty()) {
        if (AreGUIDefinitionWarningsOn())
            Platform::MessageBoxA("Empty template added", "Warning", Platform::MB_OK);
        return;
    }
    if (!skipDuplicateCheck && m_Templates.count(id) != 0 && AreGUIDefinitionWarningsOn())
        ShowWarningBox("Duplicate template reference ID: %s", id.c_str());
    m_Templates[id] = windowTemplate;
    m_TemplateIndices[id] = static_cast<int32>(m_TemplateList.size());
    m_TemplateList.push_back(windowTemplate);
}

// The -1 for an unknown name can be passed on to GetTemplate, which answers null for it.
int32 CGUIElementMap::GetElementId(const char* referenceId) const
{
    const auto found = m_TemplateIndices.find(referenceId != nullptr ? referenceId : "");
    return found != m_TemplateIndices.end() ? found->second : -1;
}

CGUIWndTemplate* CGUIElementMap::GetTemplate(int32 index) const
{
    if (index < 0 || index >= static_cast<int32>(m_TemplateList.size()))
        return nullptr;
    return m_TemplateList[static_cast<size_t>(index)];
}

// --- Render targets ---------------------------------------------------------------------

void CGUIElementMap::AddRenderTarget(CGUIWndRenderTarget* target)
{
    // Search and append happen under one lock, so two threads adding the same target cannot both
    // find it absent.
    CScopedLock guard(m_Lock);
    if (target != nullptr && std::find(m_RenderTargets.begin(), m_RenderTargets.end(), target) == m_RenderTargets.end())
        m_RenderTargets.push_back(target);
}

void CGUIElementMap::RemoveRenderTarget(CGUIWndRenderTarget* target)
{
    CScopedLock guard(m_Lock);
    std::erase(m_RenderTargets, target);
}

// Hands out a copy, so the caller's loop is not disturbed when targets are added or removed. The
// copy does not keep the windows alive; a caller that uses the pointers while others may remove
// targets has to hold GetLock for that time.
void CGUIElementMap::GetRenderTargets(std::vector<CGUIWndRenderTarget*>& out) const
{
    CScopedLock guard(m_Lock);
    out = m_RenderTargets;
}

// Made on the first call and destroyed at program exit, which is also when its destructor closes
// the warning log.
CGUIElementMap& GetGUIElementMap()
{
    static CGUIElementMap s_Map;
    return s_Map;
}

void SetCardLayoutCard(const char* accessId, const char* card)
{
    CGUIWndCardLayout* cards = nullptr;
    // The type of the cards pointer selects the typed table, so an id that belongs to another kind
    // of widget ends here too, with its warnings written and nothing changed.
    if (!GetGUIElementMap().GetElement(CZQString(accessId != nullptr ? accessId : ""), cards))
        return;
    cards->SetCurrentCard(card);
    cards->CancelTimedCard();
}

CGUIWndLabel* CGUIElementMap::FindLabel(const CZQString& accessId) const
{
    CGUIWndLabel* label = nullptr;
    return GetElement(accessId, label) ? label : nullptr;
}
