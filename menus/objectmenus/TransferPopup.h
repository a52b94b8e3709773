#pragma once
// The transfer amount popup (menu 0x28): a goods button of the trade menus
// hands it the kind of transfer and its own name; a plain click moves 999 (as
// much as possible) at once, a click with the Shift action held opens the
// popup at the pointer for a typed amount. Either way it posts the message
// that does the move. One listener per level, entry 1 of the in-game set.

#include "engine/base/ZQString.h"
#include "menus/objectmenus/ShipMenuBases.h"
#include "platform/PlatformTypes.h"

class CGameEngine;

class CTransferPopupListener : public PopupTransferAmountBase
{
public:
    // Kinds of transfer.
    static constexpr int32 kModeLoad = 0;
    static constexpr int32 kModeUnload = 1;
    static constexpr int32 kModeWarehouseToShip = 2;
    static constexpr int32 kModeShipToWarehouse = 3;
    static constexpr int32 kModeDirectTrade = 4;
    static constexpr int32 kImmediateAmount = 999;
    // A typed amount is capped here.
    static constexpr int32 kMaxAmount = 999999;

    explicit CTransferPopupListener(CGameEngine* engine);

#define QUOR_TRANSFER_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_POPUP_TRANSFER_AMOUNT_EVENTS(QUOR_TRANSFER_OVERRIDE)
#undef QUOR_TRANSFER_OVERRIDE

    // The number at the start of the text (blanks skipped, digits only),
    // capped at kMaxAmount; 0 when it starts with no digit.
    static int32 ParseAmount(const CZQStringW& text);
    // The rectangle moved back inside the GUI design screen where it sticks out.
    static RECT KeepInsideScreen(const RECT& rect);

    int32 m_TransferMode = 0;
    CZQString m_SourceName;
    int32 m_SourceValue = -1;
    int32 m_TransferObjectHID = -1;
    bool m_Immediate = false;

private:
    CGameEngine* m_Engine;
};
