/*
 * Binds the main menu's element arrays to their window names and turns each GUI event into a call
 * of one virtual handler. Two macro lists drive this: the array list is expanded in the
 * constructor, the event list in the switch. DispatchHandlerNumber yields the event's number, and
 * its case reads the parameters by kind and calls the handler.
 */
#include "menus/mainmenu/MainMenuBase.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"

#include <initializer_list>

namespace
{
// A stem "X" with the range 1 to 3 adds X1, X2 and X3 in that order; the range includes last.
template <class T>
void FillArray(GUIPointerArray<T>& array, const char* stem, int32 first, int32 last)
{
    for (int32 number = first; number <= last; ++number)
        array.Add((std::string(stem) + std::to_string(number)).c_str());
}

template <class T>
void FillArray(GUIPointerArray<T>& array, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        array.Add(name);
}
} // namespace

MainMenuBase::MainMenuBase() : CGUIListener(kMenuID)
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
#define QUOR_MM_FILL(member, type, stem, first, last, page) FillArray(member, stem, first, last);
#define QUOR_MM_FILL_NAMES(member, type, page, ...) FillArray(member, {__VA_ARGS__});
    QUOR_MAIN_MENU_ELEMENT_ARRAYS(QUOR_MM_FILL, QUOR_MM_FILL_NAMES)
#undef QUOR_MM_FILL
#undef QUOR_MM_FILL_NAMES
}

MainMenuBase::~MainMenuBase()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

int32 MainMenuBase::IntParameter(const CGUIListenerMessage& message, int32 index)
{
    return CGUIListener::ParameterToInt(message.GetParameter(index));
}

CZQString MainMenuBase::TextParameter(const CGUIListenerMessage& message, int32 index)
{
    return CZQString(message.GetParameter(index).c_str());
}

#define QUOR_MM_ARGS_NONE
// The trailing comma belongs to the list, because the context follows as the last argument; the
// empty kind needs none.
#define QUOR_MM_ARGS_I IntParameter(message, 0),
#define QUOR_MM_ARGS_T TextParameter(message, 0),
#define QUOR_MM_ARGS_II IntParameter(message, 0), IntParameter(message, 1),
#define QUOR_MM_ARGS_TT TextParameter(message, 0), TextParameter(message, 1),
#define QUOR_MM_ARGS_TI TextParameter(message, 0), IntParameter(message, 1),
#define QUOR_MM_ARGS_ITT IntParameter(message, 0), TextParameter(message, 1), TextParameter(message, 2),
#define QUOR_MM_ARGS_TTT TextParameter(message, 0), TextParameter(message, 1), TextParameter(message, 2),

int32 MainMenuBase::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    switch (DispatchHandlerNumber(message, MainMenuNames::kLastEvent)) {
// The kind is pasted onto QUOR_MM_ARGS_, so it must match the handler's declaration.
#define QUOR_MM_CASE(number, name, kinds, handler, owner) \
    case number: return handler(QUOR_MM_ARGS_##kinds context);
        QUOR_MAIN_MENU_EVENTS(QUOR_MM_CASE)
#undef QUOR_MM_CASE
    default: return -1;
    }
}
