#pragma once
// The one binding convention of the menus: a Base is written as an element
// table (single names, numbered families with stem, range and widget class)
// and an event table (number, name, parameter kinds, handler). The macros
// expand them into members, family fills, pure handlers and the router's
// cases; CMenuBinding registers the menu with the GUI core and converts the
// parameters.

#include "engine/base/ZQString.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/MenuNumbers.h"
#include "menus/GUINamedElement.h"
#include "platform/PlatformTypes.h"

#include <string_view>

class CMenuBinding : public CGUIListener
{
public:
    // Registers with the GUI core when it exists.
    explicit CMenuBinding(int32 menuID);
    // Unregisters first.
    ~CMenuBinding() override;

    // Parameter k of the message: its integer (blanks skipped, one sign, the
    // digits, clamped to 32 bits; 0 without digits) or its text.
    static int32 IntParameter(const CGUIListenerMessage& message, int32 index);
    static CZQString TextParameter(const CGUIListenerMessage& message, int32 index);
};

// A binding base's dialog: its class name without the "Base" at the end.
constexpr std::string_view DialogOfBinding(std::string_view className)
{
    return className.ends_with("Base") ? className.substr(0, className.size() - 4) : className;
}

#define QUOR_OM_DECL_NONE
#define QUOR_OM_DECL_I int32,
#define QUOR_OM_DECL_II int32, int32,
#define QUOR_OM_DECL_III int32, int32, int32,
#define QUOR_OM_DECL_T const CZQString&,
#define QUOR_OM_DECL_IT int32, const CZQString&,
#define QUOR_OM_DECL_TT const CZQString&, const CZQString&,
#define QUOR_OM_DECL_ITII int32, const CZQString&, int32, int32,
#define QUOR_OM_DECL_IIIII int32, int32, int32, int32, int32,
#define QUOR_OM_DECL_IIIIII int32, int32, int32, int32, int32, int32,
#define QUOR_OM_ARGS_NONE
#define QUOR_OM_ARGS_I IntParameter(message, 0),
#define QUOR_OM_ARGS_II IntParameter(message, 0), IntParameter(message, 1),
#define QUOR_OM_ARGS_III IntParameter(message, 0), IntParameter(message, 1), IntParameter(message, 2),
#define QUOR_OM_ARGS_T TextParameter(message, 0),
#define QUOR_OM_ARGS_IT IntParameter(message, 0), TextParameter(message, 1),
#define QUOR_OM_ARGS_TT TextParameter(message, 0), TextParameter(message, 1),
#define QUOR_OM_ARGS_ITII \
    IntParameter(message, 0), TextParameter(message, 1), IntParameter(message, 2), IntParameter(message, 3),
#define QUOR_OM_ARGS_IIIII \
    IntParameter(message, 0), IntParameter(message, 1), IntParameter(message, 2), IntParameter(message, 3), \
        IntParameter(message, 4),
#define QUOR_OM_ARGS_IIIIII \
    IntParameter(message, 0), IntParameter(message, 1), IntParameter(message, 2), IntParameter(message, 3), \
        IntParameter(message, 4), IntParameter(message, 5),

#define QUOR_OM_HANDLER(number, name, kinds, handler) \
    virtual int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) = 0;
#define QUOR_OM_NAMED(member, type, name) GUINamedElement<type> member{name, kDialog};
#define QUOR_OM_FAMILY(member, type, stem, first, last) GUIPointerArray<type> member;
#define QUOR_OM_NO_NAMED(member, type, name)
#define QUOR_OM_FILL(member, type, stem, first, last) FillGUIFamily(member, stem, first, last, kDialog);
#define QUOR_OM_CASE(number, name, kinds, handler) \
    case number: return handler(QUOR_OM_ARGS_##kinds context);
#define QUOR_OM_COUNT_EVENT(number, name, kinds, handler) +1

// A binding base from its name and event tables: the class (in a header)
// and its constructor and router (in one source file).
#define QUOR_OM_BASE(Class, number, ELEMENTS, EVENTS)                                                       \
    class Class : public CMenuBinding                                                               \
    {                                                                                                     \
    public:                                                                                               \
        static constexpr int32 kMenuID = MenuNumbers::MenuID(number);                                     \
        static constexpr int32 kEventCount = 0 EVENTS(QUOR_OM_COUNT_EVENT);                               \
        static constexpr std::string_view kDialog = DialogOfBinding(#Class);                              \
        Class();                                                                                          \
        /* Stores the message; -1 for an id outside the menu's events, else the handler's result. */      \
        int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override; \
        EVENTS(QUOR_OM_HANDLER)                                                                           \
        ELEMENTS(QUOR_OM_NAMED, QUOR_OM_FAMILY)                                                           \
    };

#define QUOR_OM_BASE_BODY(Class, ELEMENTS, EVENTS)                                                        \
    Class::Class() : CMenuBinding(kMenuID) { ELEMENTS(QUOR_OM_NO_NAMED, QUOR_OM_FILL) }              \
    int32 Class::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context)    \
    {                                                                                                     \
        switch (DispatchHandlerNumber(message, kEventCount)) {                                            \
            EVENTS(QUOR_OM_CASE)                                                                          \
        default: return -1;                                                                               \
        }                                                                                                 \
    }
