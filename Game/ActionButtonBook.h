#pragma once
// The action button book: the small HUD frame with the game speed, pause,
// postcard view, quick load and save, screenshot and select-next buttons.
// Its listener keeps the two game-speed buttons enabled in line with the
// main control's game speed; the other buttons' commands are their owners'.

#include "engine/base/ZQString.h"
#include "gui/core/GUIListener.h"
#include "gui/core/MenuNumbers.h"
#include "platform/PlatformTypes.h"

class CGameEngine;

class ActionButtonBookFrameBase : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::kActionButtonBookFrame << 20;
    static constexpr int32 kUpdateEventID = kMenuID + 1;

    // Registers with the GUI core when it exists.
    ActionButtonBookFrameBase();
    // Unregisters first.
    ~ActionButtonBookFrameBase() override;

    // Stores the message; event 1 goes to its handler, any other id is -1.
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;
    // "UPDATE_ACTION_BUTTON_BOOK"; the integer argument is not used.
    virtual int32 OnUpdateActionButtonBook(int32 argument) = 0;

    const CZQString m_ActionButtonBookFrame{"ACTION_BUTTON_BOOK_FRAME"};
    const CZQString m_GamespeedDecreaseButton{"GAMESPEED_DECREASE_BUTTON"};
    const CZQString m_GamespeedIncreaseButton{"GAMESPEED_INCREASE_BUTTON"};
    const CZQString m_PauseButton{"PAUSE_BUTTON"};
    const CZQString m_PostcardviewButton{"POSTCARDVIEW_BUTTON"};
    const CZQString m_QuickloadButton{"QUICKLOAD_BUTTON"};
    const CZQString m_QuicksaveButton{"QUICKSAVE_BUTTON"};
    const CZQString m_ScreenshotButton{"SCREENSHOT_BUTTON"};
    const CZQString m_SelectNextShipButton{"SELECT_NEXT_SHIP_BUTTON"};
    const CZQString m_SelectNextWarehouseButton{"SELECT_NEXT_WAREHOUSE_BUTTON"};
};

class CActionButtonBookListener : public ActionButtonBookFrameBase
{
public:
    static constexpr int64 kNormalSpeed = 4096;

    explicit CActionButtonBookListener(CGameEngine* engine) : m_Engine(engine) {}

    // Decrease is enabled from normal speed up, increase up to normal speed;
    // without a main control the speed is unknown and nothing changes.
    int32 OnUpdateActionButtonBook(int32 argument) override;

private:
    CGameEngine* m_Engine;
};
