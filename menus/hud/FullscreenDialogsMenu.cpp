/*
 * Brings three buttons of the bar in line with the current game state. The listener keeps no copy
 * of that state: its one event leads to UpdateButtons, which looks up the widgets, the world and
 * the placement mode afresh each time.
 */
#include "menus/hud/FullscreenDialogsMenu.h"

#include "Game/ActivationManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "menus/hud/SetWindowListener.h"

CFullscreenDialogsMenuListener::CFullscreenDialogsMenuListener(PlacementSource placement)
    : CGUIListener(kMenuID), m_Placement(std::move(placement))
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
}

CFullscreenDialogsMenuListener::~CFullscreenDialogsMenuListener()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

int32 CFullscreenDialogsMenuListener::OnListenerMessage(const CGUIListenerMessage& message,
                                                        const CGUIEventContext& /*context*/)
{
    // 1 reports the event as handled, -1 any other message.
    return DispatchHandlerNumber(message, 1) == 1 ? UpdateButtons() : -1;
}

int32 CFullscreenDialogsMenuListener::UpdateButtons()
{
    CGUIElementMap& map = GetGUIElementMap();
    auto* pipette = map.GetElementOrDummy<CGUIWndButton>(CZQString("PIPETTE_BUTTON"));
    auto* book = map.GetElementOrDummy<CGUIWndButton>(CZQString("ACTION_BUTTON_BOOK_BUTTON"));
    auto* questLog = map.GetElementOrDummy<CGUIWndButton>(CZQString("QUESTLOG_BUTTON"));
    auto* bookFrame = map.GetElementOrDummy<CGUIWndFrame>(CZQString("ACTION_BUTTON_BOOK_FRAME"));
    CWorldManager* world = CWorldManager::GetWorldManager();
    // Without a game engine the player is -1; the world is still asked with that ID if it exists.
    const int32 player = g_GameEngine != nullptr ? g_GameEngine->m_CurPlayerID : -1;
    // The listener is fetched through the callback on each update and not stored, so it may come
    // and go between updates. An empty callback or a null result gives mode 0.
    CSetWindowListener* placement = m_Placement ? m_Placement() : nullptr;
    const int32 mode = placement != nullptr ? placement->GetMode() : 0;
    if (pipette != nullptr) {
        pipette->SetEnabled(world != nullptr && world->HasObjectsOnAnyIsland(player));
        pipette->SetToggled(mode == CSetWindowListener::kModePipette, false);
    }
    // The toggle follows the book's frame itself, so the button also comes up again when the frame
    // was closed by other means than this button.
    if (book != nullptr)
        book->SetToggled(bookFrame != nullptr && bookFrame->IsVisible(false), false);
    // A missing activation manager disables the button, just as a cleared flag does.
    if (questLog != nullptr) {
        const CActivationManager* activation = CActivationManager::GetInstance();
        questLog->SetEnabled(activation != nullptr && activation->m_questlogButtonActive);
    }
    return 1;
}
