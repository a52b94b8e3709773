#pragma once
// The quest log's window look-ups and texts, shared by the listener and its
// window tree.

#include "engine/base/ZQString.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "platform/PlatformTypes.h"

#include <string>
#include <utility>

class CGUIWndLabel;
class CQuestInstance;

namespace QuestmenuWindows
{

// The window of the name, or the map's dummy of that kind.
template <class T>
T* Element(const CZQString& name)
{
    return GetGUIElementMap().GetElementOrDummy<T>(name);
}

template <class T>
T* Element(const std::string& name)
{
    return Element<T>(CZQString(name.c_str()));
}

inline void SetVisible(CGUIWnd* window, bool show)
{
    if (window != nullptr)
        window->SetVisible(show, true, false);
}

// "<prefix><part>%d_%d" with the key.
std::string EntryName(const char* prefix, const char* part, const std::pair<int32, int32>& key);
// "<prefix><part>%d_%d_%d".
std::string LineName(const char* prefix, const char* part, int32 a, int32 b, int32 c);
// A tag text with one number, for the text-tag expander.
CZQStringW TagText(const char16_t* format, int32 number);
// The quest's title: the text of its Standard group's GUID (-1 without it).
CZQStringW QuestTitleText(const CQuestInstance* quest);
// The label's format on a copy: the quest id and, unless mode is -1, the
// quest-text mode; then assigned back.
void SetQuestFormat(CGUIWndLabel* label, int32 questId, int32 mode);

} // namespace QuestmenuWindows
