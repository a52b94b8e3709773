// The in-game menu buttons' states, recomputed at every update.

#include "menus/objectmenus/MenuButtons.h"

#include "Game/ActivationManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIElementMap.h"
#include "gui/managers/BlinkManager.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/SetWindowListener.h"

QUOR_OM_BASE_BODY(MenubuttonsBase, QUOR_MENU_BUTTONS_ELEMENTS, QUOR_MENU_BUTTONS_EVENTS)

namespace
{
// IDs 0 to 29 are asked for their resident level. ID 30 still has a player record but counts as
// level 0, so CultureUnlocked refuses it.
constexpr int32 kLastLocalPlayer = 29;
constexpr int32 kLastPlayerRecord = 30;

// The frame is looked up by name at each call; one that is not found counts as closed.
bool IsOpen(const char* frame)
{
    const CGUIWnd* window = GetGUIElementMap().FindWnd(frame);
    return window && window->IsVisible(false);
}

// The explicit blink of the window's name follows the flag.
void SetBlink(const CGUIWnd* window, bool blink)
{
    CBlinkManager* blinks = CBlinkManager::GetInstance();
    if (!blinks || !window)
        return;
    // Blinking is started or stopped only when the state differs from the flag, so the update can
    // call this every time without starting a running blink again.
    const bool blinking = blinks->GetBlinkState(window) == CBlinkManager::kExplicit;
    if (blink && !blinking)
        blinks->StartBlink(window->GetAccessID());
    else if (!blink && blinking)
        blinks->StopBlink(window->GetAccessID());
}
} // namespace

CMenuButtonsListener::CMenuButtonsListener(CGameEngine* engine) : m_Engine(engine)
{
    // Without the balancing data the five text GUIDs stay 0.
    if (g_pGUIBalancing)
        for (int32 i = 0; i < 5; ++i)
            m_CurrentMenuTextGUIDs[i] = g_pGUIBalancing->GetMenuButtonsNavigationPointTextGUID(i);
    // The diplomacy button is set here once and left alone by the update, so the game mode must
    // already be known when the listener is built.
    const bool campaign = m_Engine && m_Engine->GetGameMode() == kCampaignGameType;
    // Null once the GUI core has gone: the menu then shows nothing.
    CGUIWndButton* diplomacy = m_DiplomacymenuButton.Get();
    if (diplomacy == nullptr)
        return;
    diplomacy->SetEnabled(!campaign);
    if (campaign)
        diplomacy->RemoveButtonFlags(CGUIWndButton::kFlagDraggable);
    else
        diplomacy->AddButtonFlags(CGUIWndButton::kFlagDraggable);
}

CMenuButtonsListener::~CMenuButtonsListener() = default;

void CMenuButtonsListener::SetBuildMenuButtonBlink(bool blink) { SetBlink(m_BuildmenuButton.Get(), blink); }

// Uses the engine unchecked; OnUpdateMenuButtons calls it after it has found a world, which proves
// the engine.
bool CMenuButtonsListener::CultureUnlocked() const
{
    const int32 local = m_Engine->m_CurPlayerID;
    // A local player without a player record has no contacts: no culture.
    if (local < 0 || local > kLastPlayerRecord)
        return false;
    CWorldManager* world = m_Engine->GetWorldManager();
    // The level ever held by residents, which the islands note as houses fill.
    const int32 level = local <= kLastLocalPlayer && world ? world->GetMaximumResidentsLevelEver(local) : 0;
    const CPlayer* player = m_Engine->GetPlayer(local);
    const CPlayer* current = m_Engine->GetCurrentPlayer();
    // Nations 1 and 2 are looked up in the local player's record, nation 4 in the current
    // player's. One contact is enough: level 8 with nation 1 met unlocks the culture button
    // outside the campaign, level 7 does not.
    const bool met = (player && (player->HasMetNation(2) || player->HasMetNation(1))) ||
                     (current && current->HasMetNation(4));
    return level >= kCultureLevel && met && m_Engine->GetGameMode() != kCampaignGameType;
}

int32 CMenuButtonsListener::OnUpdateMenuButtons(const CGUIEventContext&)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    // Without a world the buttons keep the states they had.
    if (!world)
        return 1;
    const bool settled = world->HasSettlement(m_Engine->m_CurPlayerID);

    CGUIWndButton* build = m_BuildmenuButton.Get();
    // Both are needed: a settlement of the local player and the permission set through
    // IMenuButtonsState.
    build->SetEnabled(settled && m_BuildMenuAllowed);
    build->SetToggled(IsOpen("BUILDMENU"), false);

    const CSetWindowListener* placement = CSetWindowListener::GetCurrent();
    m_TearDownButton->SetEnabled(settled && m_TearDownAllowed);
    m_TearDownButton->SetToggled(placement && placement->GetMode() == CSetWindowListener::kModeRemove, false);

    // The first open frame names the menu.
    int32 text = m_CurrentMenuTextGUIDs[4];
    bool fullscreen = false;
    if (IsOpen("BUILDMENU")) {
        text = m_CurrentMenuTextGUIDs[0];
        // Opening the build menu ends the button's blink, whoever started it.
        if (CBlinkManager* blinks = CBlinkManager::GetInstance())
            blinks->StopBlink(build->GetAccessID());
    } else if (IsOpen("FULLSCREEN_DIALOGS_MENU")) {
        text = m_CurrentMenuTextGUIDs[1];
        fullscreen = true;
    } else if (IsOpen("INGAME_OPTIONS_MENU")) {
        text = m_CurrentMenuTextGUIDs[2];
    } else if (IsOpen("OBJECT_LIST_MENU")) {
        text = m_CurrentMenuTextGUIDs[3];
    }
    m_MenubuttonsCurrentmenuTextLabel->SetTextGUID(text, false);
    m_FullscreenDialogsButton->SetToggled(fullscreen, false);

    CActivationManager* activation = CActivationManager::GetInstance();
    CGUIWndButton* culture = m_CultureMenuButton.Get();
    culture->SetEnabled(CultureUnlocked());
    const bool cultureOpen = IsOpen("CULTURE_MENU");
    // The flag is cleared before SetBlink reads it below, so the blink ends in the same update
    // that finds the culture menu open.
    if (cultureOpen && activation)
        activation->m_cultureButtonBlinkState = false;
    culture->SetToggled(cultureOpen, false);
    SetBlink(culture, activation && activation->m_cultureButtonBlinkState);

    if (activation) {
        // Once set, the flag holds: losing the last settlement later does not disable the strategy
        // map button again.
        activation->m_strategymapButtonActive = activation->m_strategymapButtonActive || settled;
        m_StrategyMapButton->SetEnabled(activation->m_strategymapButtonActive);
    }
    return 1;
}
