/*
 * Generates the code behind five of the binding bases by handing each one's element and event
 * tables to QUOR_OM_BASE_BODY. Each pair must be the one that declares the same class in the
 * header, or declaration and body drift apart.
 */
#include "menus/objectmenus/ObjectMenuBases.h"

#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"

QUOR_OM_BASE_BODY(ObjectmenuHouseBase, QUOR_HOUSE_MENU_ELEMENTS, QUOR_HOUSE_MENU_EVENTS)
QUOR_OM_BASE_BODY(ObjectmenuForeignGeneralBase, QUOR_FOREIGN_GENERAL_ELEMENTS, QUOR_FOREIGN_GENERAL_EVENTS)
QUOR_OM_BASE_BODY(ObjectmenuButtonsBase, QUOR_OBJECT_BUTTONS_ELEMENTS, QUOR_OBJECT_BUTTONS_EVENTS)
QUOR_OM_BASE_BODY(ObjectmenuTournamentArenaBase, QUOR_TOURNAMENT_ARENA_ELEMENTS, QUOR_TOURNAMENT_ARENA_EVENTS)
QUOR_OM_BASE_BODY(EffectBarBase, QUOR_EFFECT_BAR_ELEMENTS, QUOR_EFFECT_BAR_EVENTS)
