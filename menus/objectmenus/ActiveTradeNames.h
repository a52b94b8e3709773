/*
 * Holds the active trade panel's events as one X-macro, so code that passes its own E to the table
 * takes number, name, parameter kind and handler from the same row. The wide parameter kinds are
 * spelled out above it in pairs: a DECL list of handler parameter types, and an ARGS list that
 * reads the matching values out of the message by position.
 */
#pragma once
// The event table of the active trade panel (menu 0x1f): number, name,
// parameter kinds and handler, in the alphabetical order of the names.

#include "menus/frame/MenuBase.h"

// DIRECT_TRADE carries seven numbers.
#define QUOR_OM_DECL_IIIIIII int32, int32, int32, int32, int32, int32, int32,
// Like its DECL partner, this list ends in a comma, so another argument has to follow wherever it
// is expanded.
#define QUOR_OM_ARGS_IIIIIII \
    IntParameter(message, 0), IntParameter(message, 1), IntParameter(message, 2), IntParameter(message, 3), \
        IntParameter(message, 4), IntParameter(message, 5), IntParameter(message, 6),
#define QUOR_OM_DECL_III int32, int32, int32,
#define QUOR_OM_ARGS_III IntParameter(message, 0), IntParameter(message, 1), IntParameter(message, 2),

// The table is one logical line: each row except the last needs its trailing backslash.
#define QUOR_ACTIVE_TRADE_EVENTS(E) \
    E(1, "DIRECT_TRADE", IIIIIII, OnDirectTrade) \
    E(2, "EMPTY_SLOT_FROM_ACTIVE_TRADE", I, OnEmptySlotFromActiveTrade) \
    E(3, "END_TRADE", I, OnEndTrade) \
    E(4, "EXECUTE_TRADE", NONE, OnExecuteTrade) \
    E(5, "FROM_SHIP_TO_WAREHOUSE", II, OnFromShipToWarehouse) \
    E(6, "FROM_WAREHOUSE_TO_SHIP", I, OnFromWarehouseToShip) \
    E(7, "INITIALISE_NEUTRALBUILDING_TRADE", NONE, OnInitialiseNeutralBuildingTrade) \
    E(8, "PUT_INTO_MARKETPLACE", II, OnPutIntoMarketplace) \
    E(9, "REINIT_TRADE_MENU", NONE, OnReinitTradeMenu) \
    E(10, "REMOVE_FROM_MARKETPLACE", II, OnRemoveFromMarketplace) \
    E(11, "SET_LOAD_QUANTITY", I, OnSetLoadQuantity) \
    E(12, "SET_TRADE_LEVEL", I, OnSetTradeLevel) \
    E(13, "TRADE_BUTTON_CLICKED", III, OnTradeButtonClicked) \
    E(14, "UPDATE_MARKETPLACE_BUTTONS", T, OnUpdateMarketplaceButtons) \
    E(15, "UPDATE_QUANTITY_BUTTONS", T, OnUpdateQuantityButtons) \
    E(16, "UPDATE_SHIP_BUTTONS", T, OnUpdateShipButtons) \
    E(17, "UPDATE_WAREHOUSE_BUTTONS", T, OnUpdateWarehouseButtons)
