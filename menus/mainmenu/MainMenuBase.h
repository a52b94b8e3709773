#pragma once
// The main menu's binding class, menu 7: the bound names of MainMenuNames.h as
// typed members, the listener's registration with the GUI core, and the
// dispatch of events 0x700001 to 0x70008B to one handler each. Every access
// looks the name up again, so a rebuilt dialog is found without any change
// here and a missing window is its class's dummy.

#include "engine/base/ZQString.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIPointerArray.h"
#include "gui/core/MenuNumbers.h"
#include "menus/mainmenu/MainMenuNames.h"
#include "platform/PlatformTypes.h"

#include <string>

class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndCardLayout;
class CGUIWndComboBox;
class CGUIWndEditfield;
class CGUIWndFrame;
class CGUIWndLabel;
class CGUIWndListbox;
class CGUIWndProgressBar;
class CGUIWndRenderTarget;
class CGUIWndSlider;
class CGUIWndVideoPanel;

// One bound name: the window registered under it when it is a T, else T's dummy.
template <class T>
class GUINamedElement
{
public:
    explicit GUINamedElement(const char* accessId) : m_Name(accessId) {}
    T* Get() const { return GetGUIElementMap().GetElementOrDummy<T>(m_Name); }
    T* operator->() const { return Get(); }
    const CZQString& GetName() const { return m_Name; }

private:
    CZQString m_Name;
};

// The handlers' parameter lists and the dispatcher's argument lists per kind.
#define QUOR_MM_DECL_NONE
#define QUOR_MM_DECL_I int32,
#define QUOR_MM_DECL_T const CZQString&,
#define QUOR_MM_DECL_II int32, int32,
#define QUOR_MM_DECL_TT const CZQString&, const CZQString&,
#define QUOR_MM_DECL_TI const CZQString&, int32,
#define QUOR_MM_DECL_ITT int32, const CZQString&, const CZQString&,
#define QUOR_MM_DECL_TTT const CZQString&, const CZQString&, const CZQString&,

class MainMenuBase : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kMainMenu);
    static constexpr int32 kFirstEventID = kMenuID + MainMenuNames::kFirstEvent;
    static constexpr int32 kLastEventID = kMenuID + MainMenuNames::kLastEvent;

    // Binds every name and registers with the GUI core when it exists.
    MainMenuBase();
    // Unregisters first.
    ~MainMenuBase() override;

    // Stores the message as the current one; -1 for an id outside the menu's
    // events, else the handler's result.
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;

    // A handler's integer: blanks skipped, one sign, the digits up to the
    // first other character, clamped to 32 bits; 0 without digits.
    static int32 IntParameter(const CGUIListenerMessage& message, int32 index);
    // A handler's text: the field, empty when it is missing.
    static CZQString TextParameter(const CGUIListenerMessage& message, int32 index);

#define QUOR_MM_HANDLER(number, name, kinds, handler, owner) \
    virtual int32 handler(QUOR_MM_DECL_##kinds const CGUIEventContext& context) = 0;
    QUOR_MAIN_MENU_EVENTS(QUOR_MM_HANDLER)
#undef QUOR_MM_HANDLER

#define QUOR_MM_NAMED(member, type, name, page) GUINamedElement<type> member{name};
    QUOR_MAIN_MENU_NAMED_ELEMENTS(QUOR_MM_NAMED)
#undef QUOR_MM_NAMED
#define QUOR_MM_ARRAY(member, type, stem, first, last, page) GUIPointerArray<type> member;
#define QUOR_MM_ARRAY_NAMES(member, type, page, ...) GUIPointerArray<type> member;
    QUOR_MAIN_MENU_ELEMENT_ARRAYS(QUOR_MM_ARRAY, QUOR_MM_ARRAY_NAMES)
#undef QUOR_MM_ARRAY
#undef QUOR_MM_ARRAY_NAMES
};
