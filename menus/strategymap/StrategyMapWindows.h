#pragma once
// Small helpers of the strategy map's files over the windows it makes at run
// time: each is found by its name in the element map at every use.

#include "engine/base/ZQString.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/managers/GUIEventHandler.h"
#include "menus/frame/DynamicGUIElementManager.h"
#include "menus/strategymap/StrategyMapWrapper.h"

#include <vector>

class CGameEngine;
class CHandle;

namespace StrategyMapWindows
{

// The map's prefix and the format's one number.
inline CZQString Name(const char* format, int32 value)
{
    CZQString name;
    name.Format(format, CStrategyMapWrapper::kPrefix, value);
    return name;
}

// The prefix, the name part and the entry number ("%d").
inline CZQString EntryName(const char* part, int32 index)
{
    CZQString name;
    name.Format("%s%s%d", CStrategyMapWrapper::kPrefix, part, index);
    return name;
}

inline CZQString Number(int32 value)
{
    CZQString text;
    text.Format("%d", value);
    return text;
}

inline CGUIWnd* Find(const CZQString& name)
{
    return name.IsEmpty() ? nullptr : GetGUIElementMap().FindWnd(name.GetString());
}

template <class T>
T* FindAs(const CZQString& name)
{
    return dynamic_cast<T*>(Find(name));
}

inline void Show(const CZQString& name, bool shown)
{
    if (CGUIWnd* window = Find(name))
        window->SetVisible(shown, true, false);
}

// One handler of the event with one action.
inline void Bind(CGUIWnd* window, const char* event, const char* action, const CZQString& parameter)
{
    if (window == nullptr)
        return;
    auto* handler = new CGUIEventHandler(event);
    handler->AddMessage(action, parameter.GetString());
    window->AddEventHandler(handler);
}

// The game object of the HID; null for -1, 0, no engine or no world.
CHandle* ObjectOf(CGameEngine* engine, int32 hid);

// A game command (id, count, arguments) onto the lock-step path.
void PostCommand(CGameEngine* engine, int32 id, std::vector<int32> arguments);

inline CDynamicGUIElementManager& Elements() { return *CSingletonTemplate<CDynamicGUIElementManager>::GetInstance(); }

// A new entry of a panel: made without parent, found by its name and
// appended to the box.
inline CGUIWnd* AppendEntry(const char* templateName, const CZQString& name, CGUIWnd* box)
{
    Elements().CreateLabel(templateName, name.GetString(), nullptr);
    CGUIWnd* entry = Find(name);
    if (entry != nullptr && box != nullptr)
        box->AddChild(entry);
    return entry;
}

// Applies the template only when the window has another one (by template id).
inline void ApplyTemplateOnChange(CGUIWnd* window, const char* templateName)
{
    if (window == nullptr)
        return;
    const int32 id = GetGUIElementMap().GetElementId(templateName);
    if (window->GetTemplateIndex() != id)
        window->ApplyTemplateByName(templateName);
}

} // namespace StrategyMapWindows
