/*
 * Fills the window that carries another player's messages, portrait and trade panels, from the
 * engine's CThirdMessageList and the current selection. RefreshWindow does the full rebuild: it
 * decides whether the window may show, lets UpdateMessageView set text and buttons, then lets
 * UpdatePanel set name, portrait and city panel over that. Between rebuilds,
 * OnUpdateThirdpartyMenu and Update keep the ship arrows, the close button and the blinking yes
 * button current. The event handlers answer 1 whether or not they could act, and hand the player's
 * input to the list or post it as a game command.
 */
#include "menus/ThirdPartyWindow.h"

#include "Game/GUITargets.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertySelection.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "data/ProfileDataContainer.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsUnits.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/managers/BlinkManager.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/info/DiplomacyMenu.h"

#include <algorithm>

QUOR_OM_BASE_BODY(ThirdpartyBase, QUOR_THIRDPARTY_ELEMENTS, QUOR_THIRDPARTY_EVENTS)

namespace
{
constexpr int32 kCityNameCommand = 0x50000008;
// The world manager takes a city name of at most this many characters.
constexpr int32 kCityNameLimit = 127;
// The leading values of a yes action for which Update makes the yes button blink.
constexpr int32 kYesProduce = 0x7000001d;
constexpr int32 kYesAcceptTrade = 0x7000002a;

// A window that does not exist counts as not shown.
bool IsShownWindow(const char* name)
{
    const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsVisible(true);
}

// SetVisible is called only on a real change, so the frequent updates do not repeat it. Null is
// accepted, which lets callers pass a FindWnd result straight in.
void Show(CGUIWnd* window, bool show)
{
    if (window != nullptr && window->IsVisible() != show)
        window->SetVisible(show);
}

// Null while no GUI core exists; Update then does nothing.
CGUISequenceManager* Sequences()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? &core->GetSequenceManager() : nullptr;
}
} // namespace

CThirdPartyWindow::CThirdPartyWindow(CGameEngine* engine) : m_Engine(engine) {}

CThirdPartyWindow::~CThirdPartyWindow() = default;

// Without an engine there is no list. The methods that leave on a null list rely on this: once
// they hold a list, m_Engine may be dereferenced without another check.
CThirdMessageList* CThirdPartyWindow::GetList() const
{
    return m_Engine != nullptr ? m_Engine->GetThirdMessageList() : nullptr;
}

// Both 0 and -1 stand for no object. An object waiting for its removal is treated as already gone,
// so callers never act on one.
CHandle* CThirdPartyWindow::Object(int32 hid) const
{
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    if (world == nullptr || hid == -1 || hid == 0)
        return nullptr;
    CHandle* object = GetHandleByHID(hid, world);
    return object != nullptr && object->GetStatus() != CHandle::STATUS_REMOVAL_PENDING ? object : nullptr;
}

// Looks at the first entry only: if that object is awaiting removal the result is null, even when
// others are selected.
CHandle* CThirdPartyWindow::FirstSelected() const
{
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    return world != nullptr && !world->GetSelection().empty() ? Object(world->GetSelection().front()) : nullptr;
}

bool CThirdPartyWindow::IsShown(const char* name) const { return IsShownWindow(name); }

// The current message decides first, then the strategy map's entry, then the list's own selected
// player. With no message, -1 from the map and 3 in the list, the result is 3. Without a list it
// is -1.
int32 CThirdPartyWindow::ShownPlayer(const CThirdMessage* current) const
{
    if (current != nullptr)
        return current->m_PlayerID;
    const CThirdMessageList* list = GetList();
    if (list == nullptr)
        return -1;
    const int32 mapped = list->GetStrategyMapSelectedPlayer();
    return mapped != -1 ? mapped : list->m_SelectedPlayerID;
}

// --- Rebuild ------------------------------------------------------------------------------------

void CThirdPartyWindow::RefreshWindow()
{
    CThirdMessageList* list = GetList();
    if (list == nullptr)
        return;
    CGUIWndFrame* root = m_Thirdparty.Get();
    // An overlay hides the window but marks a refresh as pending, so the content is rebuilt once
    // the overlay has gone. While the diplomacy menu is shown this step is skipped.
    if (list->IsOverlayActive() && !IsShown("DIPLOMACYMENU")) {
        Show(root, false);
        list->m_RefreshPending = true;
        return;
    }
    // Leaves before the pending mark is cleared, so a rebuild asked for during the block is
    // postponed, not lost.
    if (list->IsMenuBlocked()) {
        Show(root, false);
        return;
    }
    if (!list->IsRefreshPending())
        return;
    // Cleared before the next check: a window that is not wanted uses up the request and stays
    // hidden until a refresh is marked again.
    list->ClearRefreshPending();
    if (!list->IsWindowWanted()) {
        Show(root, false);
        return;
    }
    Show(root, true);
    // Has to run before UpdatePanel, which may replace the background and portrait picture set
    // here with those of the selected own warehouse.
    UpdateMessageView();

    const CThirdMessage* cur = list->GetCurrentMessage();
    const int32 local = m_Engine->m_CurPlayerID;
    int32 player = -1;
    int32 mood = 0;
    if (cur != nullptr) {
        player = cur->m_PlayerID;
        // A mood of 0 in the message means it names none, and the engine's mood between the two
        // players is used.
        mood = cur->m_Mood != 0 ? cur->m_Mood : m_Engine->GetPlayerMood(player, local);
    } else {
        player = list->m_SelectedPlayerID;
        mood = m_Engine->GetPlayerMood(player, local);
        // With no message, an engine answer of -1 becomes 2, which keeps the portrait within the
        // moods 1 to 3 that SetPortraitContent knows.
        if (mood == -1)
            mood = 2;
    }
    UpdatePanel(player, mood);
    // UpdateMessageView shows this label whenever the diplomacy menu is open, so it is hidden
    // again here when there is no message to go with it.
    if (cur == nullptr)
        Show(GetGUIElementMap().FindWnd("TEXTOVERLAY_LABEL"), false);

    // Read only after both updates, because they set these three panels. The bottom bar fills in
    // when none of them is visible.
    const bool panels =
        m_TextAndButtons->IsVisible() || m_CargoPanel->IsVisible() || m_CityStatusPanel->IsVisible();
    Show(m_BottomBar.Get(), !panels);
    // The ship arrows start hidden at each rebuild; OnUpdateThirdpartyMenu brings them back while
    // trading if there are ships to step through.
    Show(m_PrevShip.Get(), false);
    Show(m_NextShip.Get(), false);

    // All of these must hold. A message that offers a yes, carries an info action or has a
    // priority above 9, say 10, gets no close button, nor does any message under the mouse blocker
    // or cinemascope.
    const bool closable = cur != nullptr && list->HasText(0) && !cur->HasYes() && cur->m_CanClose &&
                          cur->m_InfoAction.empty() && cur->m_Prio <= 9 &&
                          cur->m_ThirdPartyTrigger != ThirdPartyMessageType::TRADING_MENU_ACTIVATED &&
                          !IsShown("MOUSE_BLOCKER_FRAME") && !IsShown("CINEMASCOPE");
    Show(m_MessageClose.Get(), closable);
    // The close button waits a moment after a message with text became current.
    m_MessageClose->SetEnabled(list->m_EnableClosButtonTime == 0);
}

void CThirdPartyWindow::UpdateMessageView()
{
    CThirdMessageList* list = GetList();
    if (list == nullptr)
        return;
    const CThirdMessage* cur = list->GetCurrentMessage();
    // The scroll position belongs to the former text, so it is reset before the new one is set.
    m_ScrollbarTextbox->ResetScroll(true);
    const bool market = cur != nullptr && cur->m_ThirdPartyTrigger == ThirdPartyMessageType::TRADING_MENU_ACTIVATED;

    // A message with neither a text id nor a static text still opens the text panel while
    // g_SubtitlesSwitch is set.
    if (cur == nullptr || (cur->m_Text == 0 && cur->m_staticMsgText.IsEmpty() && !g_SubtitlesSwitch)) {
        Show(m_TextAndButtons.Get(), false);
    } else {
        CGUIWndLabel* text = m_MessageText.Get();
        if (cur->m_QuestID != 0)
            text->GetTextElement().GetFormat().m_QuestID = cur->m_QuestID;
        if (market) {
            // The trading menu's text is handed over by its id; other messages go through
            // ComposeText below.
            list->SetMessageTextGUID(cur->m_Text);
        } else {
            CZQStringW composed;
            cur->ComposeText(m_Engine, composed);
            // A static text takes precedence over the composed one.
            list->SetMessageText(cur->m_staticMsgText.IsEmpty() ? composed : cur->m_staticMsgText);
        }
        Show(m_TextAndButtons.Get(), true);
    }

    if (cur != nullptr && !cur->m_portraitForeground.IsEmpty())
        m_PortraitPicture->SetBackground(cur->m_portraitForeground.GetString());
    CGUIWndLabel* background = m_Background.Get();
    // The old background is released first, or it would stay when neither the message nor the
    // profile names one. The message's own background wins over the profile's.
    background->ReleaseBackground();
    if (cur != nullptr && !cur->m_portraitBackground.IsEmpty()) {
        background->SetBackground(cur->m_portraitBackground.GetString());
    } else {
        const CProfileDataContainer* profile = list->GetCurrentProfile();
        const CProfileDataStandard* standard = profile != nullptr ? profile->GetStandard() : nullptr;
        if (standard != nullptr && !standard->GetPortraitBackground().IsEmpty())
            background->SetBackground(standard->GetPortraitBackground().GetString());
    }

    list->UpdateYesButton();
    const bool cinemascope = list->IsCinemascopeShown();
    // Both answer buttons stay hidden during cinemascope, even when the message has answers.
    Show(m_MessageYes.Get(), cur != nullptr && cur->HasYes() && !cinemascope);
    Show(m_MessageNo.Get(), cur != nullptr && cur->HasNo() && !cinemascope);

    // The open diplomacy menu has its own pair of answer buttons, which follow the same message
    // but not the cinemascope state.
    if (IsShown("DIPLOMACYMENU")) {
        CGUIElementMap& map = GetGUIElementMap();
        map.GetElementOrDummy<CGUIWndLabel>("DIPLOMACY_THIRDMSG_TEXTLABEL")->SetTextGUID(0, true);
        Show(map.FindWnd("DIPLOMACY_MESSAGE_OK_BUTTON"), cur != nullptr && cur->HasYes());
        Show(map.FindWnd("DIPLOMACY_MESSAGE_CANCEL_BUTTON"), cur != nullptr && cur->HasNo());
        Show(map.FindWnd("TEXTOVERLAY_LABEL"), true);
    }

    Show(m_CargoPanel.Get(), market);
    const int32 player = ShownPlayer(cur);
    const CPlayer* shown = m_Engine->GetPlayer(player);
    // The partner's side is hidden only for a neutral player; a player that cannot be found still
    // gets it.
    const bool partnerSide = market && !(shown != nullptr && shown->m_Type == PLAYERTYPE_NEUTRAL);
    Show(m_TradePlayerKontor.Get(), partnerSide);
    Show(m_TradePlayerShip.Get(), partnerSide);
    FillPlayerInfo(player);
}

// Works through three cases: a known player, a message without one (caption from the message, both
// portrait elements shown), and neither (both hidden). The locals card, animated, cityPanel and
// orient collect the outcome, and the windows are switched together at the end, so each rebuild
// also undoes what an earlier one showed.
void CThirdPartyWindow::UpdatePanel(int32 player, int32 mood)
{
    CThirdMessageList* list = GetList();
    if (list == nullptr)
        return;
    const CThirdMessage* cur = list->GetCurrentMessage();
    // The name card: the player name label, or the city name field for an own warehouse.
    CZQString card = m_MessagePlayername.GetName();
    const int32 local = m_Engine->m_CurPlayerID;
    const bool own = player == local;
    bool animated = true;
    bool cityPanel = false;
    bool orient = false;
    CGUIWndLabel* nameLabel = m_MessagePlayername.Get();
    const CPlayer* c = player >= 0 ? m_Engine->GetPlayer(player) : nullptr;
    if (c != nullptr) {
        m_HonourLevelTooltipFake->SelectStateToolTip(
            c->m_Type == PLAYERTYPE_COMPUTER ? kHonourTooltipThirdParty : kHonourTooltipPlayer, 0);
        m_HonourLevelTooltipFake->SetToolTipNumber(400);
        // The selection's data may be null at each step: no object, no selection property, or a
        // property without data. The uses below test data, and a non-null data implies a non-null
        // first.
        CHandle* first = FirstSelected();
        const auto* selection =
            first != nullptr ? dynamic_cast<const CPropertySelection*>(first->GetProperty(PROPERTYTYPE_SELECTION))
                             : nullptr;
        const CPropertyDataSelection* data = selection != nullptr ? selection->GetData() : nullptr;
        if (!own) {
            // A selected own house keeps the message list quiet and the
            // Orient elements hidden.
            orient = c->m_NationID == 1 && m_Engine->m_TradeFlag == 0 && !list->IsOwnHouseSelected();
        } else if (data != nullptr && first->IsWarehouse()) {
            // Only an own selected warehouse gets here: its city name field replaces the player
            // name label, and its background replaces the one set by UpdateMessageView.
            card = m_MessageCityname.GetName();
            cityPanel = true;
            if (!data->GetPortraitBackground().IsEmpty())
                m_Background->SetBackground(data->GetPortraitBackground().GetString());
        }
        CHandle* partner = Object(m_Engine->m_TradePartnerHID);
        // While an own or foreign warehouse is selected in a trade, the label names the partner
        // object instead of the player. In both branches the label gets a tag, not the finished
        // name: player 3 gives [PLAYERNAME 3].
        if (first != nullptr && first->IsWarehouse() && m_Engine->m_TradeFlag != 0 && partner != nullptr) {
            nameLabel->SetTextA(CZQString("[OBJECTNAME ") + CZQString(std::to_string(partner->m_ID).c_str()) + "]",
                                true);
        } else {
            nameLabel->SetTextA(CZQString("[PLAYERNAME ") + CZQString(std::to_string(player).c_str()) + "]", true);
        }
        // A still picture takes the place of the animated portrait: the selected object's for the
        // own player, the message's for another one. Without such a picture the animated portrait
        // stays.
        if (own && data != nullptr && !data->GetPortraitForeground().IsEmpty()) {
            m_PortraitPicture->SetBackground(data->GetPortraitForeground().GetString());
            animated = false;
        } else if (!own && cur != nullptr && !cur->m_portraitForeground.IsEmpty()) {
            m_PortraitPicture->SetBackground(cur->m_portraitForeground.GetString());
            animated = false;
        }
    } else if (cur != nullptr) {
        nameLabel->SetTextGUID(cur->m_CaptionGUID, true);
        Show(m_MessagePortrait.Get(), true);
        Show(m_PortraitPicture.Get(), true);
    } else {
        Show(m_MessagePortrait.Get(), false);
        Show(m_PortraitPicture.Get(), false);
    }
    // For a known player exactly one of the two is shown, since they are alternatives for the same
    // portrait.
    if (c != nullptr) {
        Show(m_MessagePortrait.Get(), animated);
        Show(m_PortraitPicture.Get(), !animated);
    }
    if (c != nullptr || cur != nullptr)
        SetPortraitContent(mood, list->GetMessageCount() > 0);
    Show(m_CityStatusPanel.Get(), cityPanel);
    Show(m_CityStatusIcon.Get(), cityPanel);
    m_MessageNameCards->SetCurrentCard(card.GetString());
    Show(m_OrientLevelOffset.Get(), orient);
    Show(m_OrientLevelProgress.Get(), orient);
    Show(m_OrientLevelProgressFake.Get(), orient);
}

// Moods 1 to 3 map downwards onto the content ids: with messages, mood 1 gives 21004 - 1 = 21003
// and mood 3 gives 21001; without messages the same moods give 20003 and 20001. Any other mood,
// such as 0 or -1, falls back to 2001.
void CThirdPartyWindow::SetPortraitContent(int32 mood, bool messagesShown)
{
    int32 content = 2001;
    if (mood >= 1 && mood <= 3)
        content = (messagesShown ? 21004 : 20004) - mood;
    m_MessagePortrait->SetContentID(content);
}

// Uses m_Engine without a check, so a caller must have obtained a list first, as UpdateMessageView
// does.
void CThirdPartyWindow::FillPlayerInfo(int32 player)
{
    CGUIListenerHelper::GetInstance().SetupPlayerBadge(m_HonourLevel.GetName(), m_HonourLevelTooltipFake.GetName(),
                                                       m_PlayerIcon.GetName(), m_ReputationIcon.GetName(),
                                                       m_Engine->GetPlayer(player));
}

// Runs at each menu update event, where FillPlayerInfo runs only at a rebuild.
void CThirdPartyWindow::UpdatePlayerInfo(int32 player)
{
    CGUIListenerHelper::GetInstance().SetupThirdPartyStanding(m_CityStatusIcon.GetName(), m_HonourLevel.GetName(),
                                                              m_ReputationIcon.GetName(), player);
}

void CThirdPartyWindow::CollectShipsAt(std::set<int32>& ships, const CHandle* object) const
{
    // Emptied before the checks, so an early return leaves an empty set and no ships of a former
    // call.
    ships.clear();
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    const CPlayer* local = m_Engine != nullptr ? m_Engine->GetCurrentPlayer() : nullptr;
    // Only a player of the first nation trades from a ship list here.
    if (world == nullptr || local == nullptr || object == nullptr || local->m_NationID != 0)
        return;
    ships = GetLocalShipsAtObject(world, local, object->m_ID);
}

// Builds the command as number, count of the values that follow, object id, owner, then one value
// for each UTF-16 unit of the name. A name of 3 units gives a count of 5 and 7 values in all; an
// empty name gives a count of 2.
std::vector<int32> CThirdPartyWindow::CityNameCommand(int32 hid, int32 owner, const CZQStringW& name)
{
    int32 length = std::min(name.GetLength(), kCityNameLimit);
    // Never between the two halves of a surrogate pair.
    if (length > 0 && length < name.GetLength()) {
        // Looked at only when the name was cut. If the unit at index 126 is a high surrogate, its
        // partner fell behind the limit, so it is dropped too and 126 units remain.
        const auto last = static_cast<uint16>(name.GetString()[length - 1]);
        if (last >= 0xD800 && last <= 0xDBFF)
            --length;
    }
    std::vector<int32> command{kCityNameCommand, length + 2, hid, owner};
    for (int32 i = 0; i < length; ++i)
        command.push_back(static_cast<uint16>(name.GetString()[i]));
    return command;
}

// --- Handlers -----------------------------------------------------------------------------------

int32 CThirdPartyWindow::OnChangeCityName(const CGUIEventContext& /*context*/)
{
    // The city is the object the list holds, not the present selection. It must still exist, stand
    // on an island and belong to the local player when the name is confirmed. The name is not
    // changed here but posted as a command, and without a link nothing happens.
    CThirdMessageList* list = GetList();
    CHandle* city = list != nullptr ? Object(list->GetCityObject()) : nullptr;
    if (city == nullptr || city->GetGameIsland() == nullptr || city->m_PlayerID != m_Engine->m_CurPlayerID)
        return 1;
    IMainControlLink* link = m_Engine->GetMainControlLink();
    if (link != nullptr)
        link->PostGameCommand(CityNameCommand(city->m_ID, city->m_PlayerID, m_MessageCityname->GetPlainText()));
    return 1;
}

int32 CThirdPartyWindow::OnEnableCityNameEditMode(const CGUIEventContext& /*context*/)
{
    if (CThirdMessageList* list = GetList()) {
        CHandle* first = FirstSelected();
        // With nothing usable selected the list is told -1, which Object takes as no object.
        list->StartCityNameEdit(first != nullptr ? first->m_ID : -1);
    }
    return 1;
}

int32 CThirdPartyWindow::OnThirdpartyDeny(const CGUIEventContext& /*context*/)
{
    if (CThirdMessageList* list = GetList())
        list->AnswerNo();
    return 1;
}

int32 CThirdPartyWindow::OnThirdpartyOk(const CGUIEventContext& /*context*/)
{
    if (CThirdMessageList* list = GetList())
        list->AnswerYes();
    return 1;
}

int32 CThirdPartyWindow::OnUpdateCityStatus(const CGUIEventContext& /*context*/)
{
    // The level and its text come from the island of the first selected object, asked for the
    // local player. An island implies a selected object and so an engine, which is why m_Engine is
    // not checked.
    CHandle* first = FirstSelected();
    CIsland* island = first != nullptr ? first->GetGameIsland() : nullptr;
    int32 level = kNoCityStatus;
    int32 textGUID = 0;
    if (island != nullptr)
        level = island->GetCityStatus(m_Engine->m_CurPlayerID, &textGUID);
    int32 colour = -1;
    // The colour table is asked only for a level within its range; otherwise colour stays -1 and
    // no button uses a colour of its own.
    if (level != kNoCityStatus && g_pGUIBalancing != nullptr && level >= 0 && level < kGUISettlementLevelCount)
        colour = g_pGUIBalancing->GetWarehouseColor(level);
    for (size_t i = 0; i < m_LilyFg.GetCount(); ++i) {
        CGUIWndButton* button = m_LilyFg[i];
        // The first button needs level 2, the next one level 3: a level of 3 colours buttons 0 and
        // 1, a level of 1 colours none.
        const bool reached = level >= static_cast<int32>(i) + 2;
        button->SetOwnIconColor(reached ? colour : -1);
        button->SetUseOwnIconColor(reached && colour != -1);
        // Without a selected object on an island there is no status text: disabled.
        button->SetEnabled(island != nullptr && textGUID != 0);
    }
    return 1;
}

int32 CThirdPartyWindow::OnUpdateOrientLevel(const CGUIEventContext& /*context*/)
{
    UpdateOrientLevels(m_OrientLevel, m_OrientLevelProgress.GetName(), m_OrientLevelProgressFake.GetName());
    return 1;
}

int32 CThirdPartyWindow::OnUpdateThirdpartyMenu(const CGUIEventContext& /*context*/)
{
    CThirdMessageList* list = GetList();
    if (list == nullptr)
        return 1;
    // Ends before the updates below, which would only work on a hidden window.
    if (list->IsOverlayActive()) {
        Show(m_Thirdparty.Get(), false);
        return 1;
    }
    UpdatePlayerInfo(ShownPlayer(list->GetCurrentMessage()));
    CWorldManager* world = m_Engine->GetWorldManager();
    CBaseObject* targetObject = GetListenerTargetObject(CGUIListenerHelper::GetInstance(), world);
    // The cast to CHandle is valid only for objects that are not engine objects, so those count as
    // no target.
    CHandle* target = targetObject != nullptr && !targetObject->IsEngineObject() ? static_cast<CHandle*>(targetObject)
                                                                                 : nullptr;
    if (target != nullptr && target->IsWarehouse() && m_Engine->m_TradeFlag != 0) {
        std::set<int32> ships;
        CollectShipsAt(ships, target);
        // With fewer than two ships there is nothing to step to. Outside a trade at a warehouse
        // this block is skipped and the arrows keep the state of the last rebuild or update.
        Show(m_PrevShip.Get(), ships.size() >= 2);
        Show(m_NextShip.Get(), ships.size() >= 2);
    }
    CHandle* first = FirstSelected();
    // The field is written only while the list asks for it, because writing replaces whatever text
    // it holds. The owner check keeps the names of other players' cities out of it.
    if (list->IsCityNameRefresh() && first != nullptr && first->GetGameIsland() != nullptr &&
        first->m_PlayerID == m_Engine->m_CurPlayerID)
        m_MessageCityname->SetText(first->GetGameIsland()->GetCityName(first->m_PlayerID));
    // The close button waits a moment after a message with text became current.
    m_MessageClose->SetEnabled(list->m_EnableClosButtonTime == 0);
    // When the state of the blocking menus no longer matches the one the list remembers, the list
    // is flagged to update the GUI.
    if (list->IsBlockingMenuOpen() != list->WasDiplomacyActive())
        list->m_UpdateGUI = true;
    return 1;
}

// Starts or ends the blinking of the yes button to match the current message; it can be called
// repeatedly, since it acts only on a difference.
void CThirdPartyWindow::Update()
{
    CThirdMessageList* list = GetList();
    const CThirdMessage* cur = list != nullptr ? list->GetCurrentMessage() : nullptr;
    CGUISequenceManager* sequences = Sequences();
    if (sequences == nullptr)
        return;
    const std::string name = m_MessageYes.GetName().GetString();
    CGUIWndButton* yes = m_MessageYes.Get();
    // An empty action gives 0, which matches neither of the two blinking commands and also keeps
    // front() off an empty list.
    const int32 command = cur != nullptr && !cur->m_YesAction.empty() ? cur->m_YesAction.front() : 0;
    if (cur != nullptr && cur->HasYes() && yes->IsEnabledInTree() && yes->IsVisible(true) &&
        (command == kYesProduce || command == kYesAcceptTrade)) {
        // A running sequence is left alone, or the blinking would start over at every call.
        if (!sequences->HasSequences(name))
            sequences->StartSequence(CBlinkManager::GetInstance()->GetBlinkSequence().GetString(), "complete", name,
                                     false);
    } else if (sequences->HasSequences(name)) {
        // Reached once the message, its action or the button's state no longer fits. It finishes
        // all sequences on the button, not only the blinking.
        sequences->FinishAllSequences(name);
    }
}
