#pragma once
// The six binding bases of the object-menu listener, each expanded from its
// name table: the house menu (menu 0x0c), the noria (menu id 0, so the GUI
// core keeps it in its plain list and it answers no event), the foreign
// building menu (0x15), the object buttons (0x1e), the tournament arena
// (0x37) and the effect bar (0x31).

#include "gui/core/MenuNumbers.h"
#include "menus/frame/MenuBase.h"
#include "menus/objectmenus/ObjectMenuNames.h"

class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndCardLayout;
class CGUIWndCircularlyProgressBar;
class CGUIWndFrame;
class CGUIWndLabel;
class CGUIWndProgressBar;

QUOR_OM_BASE(ObjectmenuHouseBase, MenuNumbers::kObjectmenuHouse, QUOR_HOUSE_MENU_ELEMENTS, QUOR_HOUSE_MENU_EVENTS)
QUOR_OM_BASE(ObjectmenuForeignGeneralBase, MenuNumbers::kObjectmenuForeignGeneral, QUOR_FOREIGN_GENERAL_ELEMENTS,
             QUOR_FOREIGN_GENERAL_EVENTS)
QUOR_OM_BASE(ObjectmenuButtonsBase, MenuNumbers::kObjectmenuButtons, QUOR_OBJECT_BUTTONS_ELEMENTS,
             QUOR_OBJECT_BUTTONS_EVENTS)
QUOR_OM_BASE(ObjectmenuTournamentArenaBase, MenuNumbers::kObjectmenuTournamentArena, QUOR_TOURNAMENT_ARENA_ELEMENTS,
             QUOR_TOURNAMENT_ARENA_EVENTS)
QUOR_OM_BASE(EffectBarBase, MenuNumbers::kEffectBar, QUOR_EFFECT_BAR_ELEMENTS, QUOR_EFFECT_BAR_EVENTS)

// The noria's names; menu id 0 and the plain router of CGUIListener.
class ObjectmenuNoriaBase : public CMenuBinding
{
public:
    static constexpr int32 kMenuID = 0;
    static constexpr std::string_view kDialog = DialogOfBinding("ObjectmenuNoriaBase");
    ObjectmenuNoriaBase() : CMenuBinding(kMenuID) {}
    QUOR_NORIA_MENU_ELEMENTS(QUOR_OM_NAMED, QUOR_OM_FAMILY)
};
