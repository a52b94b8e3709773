// The diplomacy menu's ring: the party slots, their frames, portraits,
// treaty colours and message marks, the selection and the refresh.

#include "menus/info/DiplomacyMenu.h"
#include "menus/info/DiplomacyMenuParts.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "menus/hud/IngameMenus.h"
#include "menus/texttags/TagCall.h"

// Takes the same element and event tables as QUOR_OM_BASE in DiplomacyMenu.h. Both uses have to
// name the same pair, or the declared base class and its body no longer match.
QUOR_OM_BASE_BODY(DiplomacymenuBase, QUOR_DIPLOMACY_ELEMENTS, QUOR_DIPLOMACY_EVENTS)

using DiplomacyMenuParts::Show;
using DiplomacyMenuParts::StateColor;
using DiplomacyMenuParts::StatusIcon;

namespace
{
// Player ids run from 0 to 29. Player() and TreatyTowards() both test against this bound before
// they look anything up, so it has to fit the engine's player list and the treaty array.
constexpr int32 kPlayerCount = 30;
constexpr int32 kNationFour = 4;
constexpr int32 kKnownToolTip = 175029;
constexpr int32 kUnknownToolTip = 175067;
constexpr int32 kToolTipNumber = 400;
constexpr const char* kNpcButton = "data/config/gui/backgrounds/final/diplomacy_frames/diplomacynpcbutton.bg2";
// The unmet party's button: the path as the menu has always named it; the
// file layer finds it without regard to case.
constexpr const char* kUnmetNpcButton = "data/config/gui/Backgrounds/Final/diplomacy_frames/diplomacynpcbutton.bg2";
constexpr const char* kLostButton =
    "data/config/gui/backgrounds/final/diplomacy_frames/diplomacyNpcLostBackground.bg2";

} // namespace

CDiplomacyMenuListener::CDiplomacyMenuListener(CGameEngine* engine) : m_Engine(engine)
{
    // The half-transparent panel marks the selected slot. Slot 0 is dimmed here because
    // m_SelectedSlot starts at 0. OnSelectDiplomacyTab later restores the old slot's panel to 1.0,
    // so mark and member must agree from the start.
    if (CGUIWndLabel* panel = At(m_PlayerPanels, 0))
        panel->SetAlpha(0.5f);
    Show(At(m_ConnectionToSelected, 0), true);
    if (CGUIWndLabel* red = m_ReputationRedFiller.Get())
        red->SetColor(StateColor(1));
    // Bar i takes the colour of treaty state segmentStates[i], so bar 2 gets the colour of state
    // 4. The fillers at the two ends repeat the states of the outer bars: red uses state 1 like
    // bar 0, and green uses state 6 like bar 3.
    const int32 segmentStates[] = {1, 2, 4, 6};
    for (int32 i = 0; i < 4; ++i)
        if (CGUIWndCircularlyProgressBar* segment = At(m_ReputationBars, i))
            segment->SetColor(StateColor(segmentStates[i]));
    if (CGUIWndLabel* green = m_ReputationGreenFiller.Get())
        green->SetColor(StateColor(6));
    if (const CPropertyDataGUIBalancing* gui = g_pGUIBalancing) {
        m_PlayerAchievementsBar->SetColor(static_cast<uint32>(gui->GetAchievementsBarColor()));
        m_PlayerMedalsBar->SetColor(static_cast<uint32>(gui->GetMedalsBarColor()));
        m_PlayerTitlesBar->SetColor(static_cast<uint32>(gui->GetTitlesBarColor()));
        m_AchievementsBarBackground->SetColor(static_cast<uint32>(gui->GetAchievementsBarBackgroundColor()));
        m_MedalsBarBackground->SetColor(static_cast<uint32>(gui->GetAchievementsBarBackgroundColor()));
    }
    for (CGUIWndButton* button :
         {m_CurPlayerAchievementsButton.Get(), m_CurPlayerMedalsButton.Get(), m_CurPlayerTitlesButton.Get()}) {
        if (!button)
            continue;
        // tip is a local copy, so the player tag takes effect only once the setting is handed back
        // to the button. The id is the one the engine holds while the menu is being built, or -1
        // without an engine.
        CGUIToolTipSetting tip = button->GetToolTipSetting();
        TagContext::SetPlayer(tip.m_TextFormat, LocalID());
        button->SetStateToolTipSetting(tip, -1);
    }
}

// Turns a missing engine or an id outside 0..29 into null, so callers can pass on the -1 of an
// empty slot unchecked and need only test the result.
CPlayer* CDiplomacyMenuListener::Player(int32 id) const
{
    return m_Engine && id >= 0 && id < kPlayerCount ? m_Engine->GetPlayer(id) : nullptr;
}

int32 CDiplomacyMenuListener::LocalID() const { return m_Engine ? m_Engine->m_CurPlayerID : -1; }

CPlayer* CDiplomacyMenuListener::Local() const
{
    const int32 id = LocalID();
    return id >= 0 && id <= kPlayerCount ? Player(id) : nullptr;
}

void CDiplomacyMenuListener::PostCommand(const std::vector<int32>& record) const
{
    // Without an engine or a control link the command is dropped silently, and the caller gets no
    // sign of it.
    if (IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr)
        link->PostGameCommand(record);
}

int32 CDiplomacyMenuListener::TreatyTowards(const CPlayer& player, int32 other)
{
    // An id out of range, such as the -1 of a selected slot without an entry, yields 1 instead of
    // reading outside the treaty array. The frame is then coloured as for state 1.
    return other >= 0 && other < kPlayerCount ? player.m_TreatyStatus[other] : 1;
}

int32 CDiplomacyMenuListener::GetSlotPlayer(int32 slot) const
{
    const auto found = m_SlotPlayers.find(slot);
    return found != m_SlotPlayers.end() ? found->second : -1;
}

int32 CDiplomacyMenuListener::GetDiplomacyValue(int32 key) const
{
    // One integer key serves three kinds of query. The two tribute keys are tested first, and keys
    // from kFirstSlotKey upwards count slots: kFirstSlotKey + 2 returns the player in slot 2, or
    // -1 when that slot has no entry.
    if (key == kOfferTributeLevelKey)
        return m_OfferTributeLevel;
    if (key == kDemandTributeLevelKey)
        return m_DemandTributeLevel;
    return key >= kFirstSlotKey ? GetSlotPlayer(key - kFirstSlotKey) : -1;
}

// Slots 0 to 2 are fixed: the local player, then nation 2, then nation 1. Nation 4 takes slot 3
// when it is in the game, which pushes the computer players back by one. With it, the second
// computer player gets 4 + 1 = 5, without it 3 + 1 = 4. The caller has to start counter at 0 and
// ask in ascending id order, or the parties change places between refreshes.
int32 CDiplomacyMenuListener::GetPartySlot(const CPlayer& player, int32& counter) const
{
    const bool nationFourActive = m_Engine && m_Engine->FindPlayerByValue(kNationFour) != -1;
    switch (player.m_NationID) {
    case 0:
        if (player.m_PlayerID == LocalID())
            return 0;
        if (player.m_Type == 2)
            return (nationFourActive ? 4 : 3) + counter++;
        return -1;
    case 2: return 1;
    case 1: return 2;
    case kNationFour: return nationFourActive ? 3 : -1;
    default: return -1;
    }
}

bool CDiplomacyMenuListener::IsPartyActiveOrNone(int32 player) const
{
    const CPlayer* party = Player(player);
    return !party || party->IsActive();
}

void CDiplomacyMenuListener::UpdateLayout()
{
    int32 parties = 0;
    for (const CPlayerInfo& info : g_GameCreateParameters.GetPlayerInfos())
        if (info.m_Type == 1 || info.m_Type == 2)
            ++parties;
    // n is the number of slots in use: the type 1 and 2 entries of the create parameters, nation 4
    // if present, and two more for the fixed slots 1 and 2.
    const int32 n = parties + (m_Engine && m_Engine->FindPlayerByValue(kNationFour) != -1 ? 1 : 0) + 2;
    if (n >= 3 && n <= 6) {
        CGUIWndLabel* steps[4][2] = {{At(m_FourOrMoreBackgrounds, 0), At(m_PlayerPanels, 3)},
                                     {At(m_FourOrMoreBackgrounds, 1), At(m_PlayerPanels, 4)},
                                     {At(m_SixOrMoreBackgrounds, 0), At(m_PlayerPanels, 5)},
                                     {At(m_SixOrMoreBackgrounds, 1), At(m_PlayerPanels, 6)}};
        // Step s belongs to panel s + 3, so starting at n - 3 hides the panels from n upwards.
        // With n = 5 the loop runs over steps 2 and 3 and hides panels 5 and 6. With n = 7 the
        // range test above skips the loop and nothing is hidden. The method only hides windows and
        // does not bring one back.
        for (int32 step = n - 3; step < 4; ++step) {
            Show(steps[step][0], false);
            Show(steps[step][1], false);
        }
    }
    if (n != 4)
        Show(m_FourPlayersBackgroundEnd.Get(), false);
    if (n != 6)
        Show(m_SixPlayersBackgroundEnd.Get(), false);
}

void CDiplomacyMenuListener::SetPartyButtonToolTip(int32 slot, int32 text, int32 player, int32 symbol)
{
    CGUIWndButton* button = At(m_PlayerButtons, slot);
    if (!button)
        return;
    // The new text must be in place before the setting is read back below, because the tags are
    // added to that setting's text format. The local player's button keeps the text it has and
    // only gets its tags renewed.
    if (player != LocalID())
        button->SetStateToolTip(text, 0, kToolTipNumber);
    CGUIToolTipSetting tip = button->GetToolTipSetting();
    TagContext::SetPlayer(tip.m_TextFormat, LocalID());
    TagContext::SetSecondPlayer(tip.m_TextFormat, player);
    TagContext::SetGUID(tip.m_TextFormat, symbol);
    button->SetStateToolTipSetting(tip, -1);
}

void CDiplomacyMenuListener::SetPartyPortrait(int32 player, CGUIWndRenderTarget* target, int32 other) const
{
    const CPlayer* party = Player(player);
    // Parties with neither a profile nor type 1 have no portrait to show. This and the next early
    // return leave the target as it was.
    if (!party || !target || (!party->m_KIProfile && party->m_Type != 1))
        return;
    const CProfileDataContainer* profile = party->GetProfileData();
    const CProfileDataStandard* standard = profile ? profile->GetStandard() : nullptr;
    if (!standard)
        return;
    const CThirdMessageList* list = m_Engine ? m_Engine->GetThirdMessageList() : nullptr;
    const CThirdMessage* first = list ? list->GetCurrentMessage() : nullptr;
    const bool talking = first && first->m_PlayerID == player;
    const int32 mood = m_Engine ? m_Engine->GetAttitude(player, other) : 2;
    // Attitude 1 selects sequence 74, 3 selects 72, and any other value 73. Without an engine the
    // mood is taken as 2, which also ends at 73.
    const int32 sequence = mood == 1 ? 74 : mood == 3 ? 72 : 73;
    target->SetFileName(standard->GetPortraitFilename().GetString());
    if (g_pBalancing)
        target->SetContentID(g_pBalancing->GetSequenceID(sequence));
    target->SetRenderHint(talking ? 8 : 9);
}

// Works in two passes. The first goes over the players, assigns slots and fills in the contents of
// the parties already met. The second goes over the slots and sets visibility and button
// backgrounds, so a slot that no player claimed is handled too.
void CDiplomacyMenuListener::UpdatePartyFrames()
{
    const CPlayer* local = Local();
    if (!local)
        return;
    const int32 count = static_cast<int32>(m_PlayerPanels.GetCount());
    std::vector<bool> known(static_cast<size_t>(count), false);
    std::vector<bool> active(static_cast<size_t>(count), false);
    // m_Engine needs no test here: Local() returns a player only when there is an engine.
    const CThirdMessageList* list = m_Engine->GetThirdMessageList();
    int32 counter = 0;
    for (int32 i = 0; i < kPlayerCount; ++i) {
        const CPlayer* player = Player(i);
        if (!player)
            continue;
        // Asked before the met test so that unmet computer players advance the counter as well.
        // Otherwise a party would move to another slot as soon as one with a lower id was
        // discovered.
        const int32 w = GetPartySlot(*player, counter);
        if (w < 0)
            continue;
        m_SlotPlayers[w] = player->m_PlayerID;
        const bool met = local->m_FoundPlayer[i] != 0 || i == LocalID();
        // The map takes any slot number, but the two vectors hold just one entry per panel, so a
        // slot beyond the last panel must not be written to them.
        if (w < count) {
            known[static_cast<size_t>(w)] = met;
            active[static_cast<size_t>(w)] = player->IsActive();
        }
        if (!met) {
            SetPartyButtonToolTip(w, kUnknownToolTip, i, player->m_symbolGUID);
            continue;
        }
        // The selected slot's entry may have come in this very refresh.
        const int32 selectedParty = SelectedParty();
        if (CGUIWndLabel* name = At(m_PlayerNames, w))
            name->SetText(player->m_Name, true);
        SetPartyPortrait(i, At(m_Portraits, w), selectedParty);
        const int32 status = TreatyTowards(*player, selectedParty);
        if (CGUIWndLabel* background = At(m_PlayerBackgrounds, w))
            background->SetColor(StateColor(status));
        if (CGUIWndLabel* arrow = At(m_TreatyColorArrows, w))
            arrow->SetColor(StateColor(status));
        // The selected slot gets no status icon or emblem here. Its relation window is hidden in
        // the second pass, since a party has no relation to itself.
        if (w != m_SelectedSlot) {
            if (CGUIWndLabel* icon = At(m_DiplomaticStatus, w))
                icon->SetIconGUID(StatusIcon(status));
            if (CGUIWndLabel* emblem = At(m_PlayerEmblems, w)) {
                emblem->SetIconGUID(player->m_symbolGUID);
                emblem->SetColor(player->m_Color);
            }
        }
        bool mark = false;
        // A mark needs a message with a text from this sender. The selected party gets none.
        if (w != m_SelectedSlot && list) {
            const CThirdMessage* message = list->GetMessageAt(list->FindMessageOfSender(i));
            mark = message && message->m_Text != 0;
        }
        Show(At(m_MessageIndicators, w), mark);
        SetPartyButtonToolTip(w, kKnownToolTip, i, player->m_symbolGUID);
    }
    for (int32 j = 0; j < count; ++j) {
        CGUIWndButton* button = At(m_PlayerButtons, j);
        // Both branches below set a new background, so the old one is released once here for
        // either case.
        if (button)
            button->ReleaseBackground();
        if (known[static_cast<size_t>(j)]) {
            Show(At(m_PlayerBackgrounds, j), true);
            Show(At(m_DiplomaticStatus, j), true);
            Show(At(m_PlayerEmblems, j), true);
            Show(At(m_PlayerNames, j), true);
            Show(At(m_Portraits, j), true);
            if (button) {
                button->SetEnabled(true);
                button->SetBackground(kNpcButton);
            }
            Show(At(m_RelationToSelected, j), j != m_SelectedSlot);
            continue;
        }
        Show(At(m_PlayerBackgrounds, j), false);
        Show(At(m_DiplomaticStatus, j), false);
        Show(At(m_PlayerEmblems, j), false);
        Show(At(m_MessageIndicators, j), false);
        Show(At(m_Portraits, j), false);
        // An unmet party that is still active has its name hidden and its button disabled. One
        // that is not active shows its name and an enabled button with the lost background.
        const bool stillActive = active[static_cast<size_t>(j)];
        Show(At(m_PlayerNames, j), !stillActive);
        if (button) {
            button->SetEnabled(!stillActive);
            button->SetBackground(stillActive ? kUnmetNpcButton : kLostButton);
        }
        Show(At(m_RelationToSelected, j), false);
    }
}

int32 CDiplomacyMenuListener::OnSelectDiplomacyTab(int32 slot, const CGUIEventContext& context)
{
    // A negative slot is the request to leave the tribute panels: it closes them and clears the
    // demand level, while the selection stays as it is.
    if (slot < 0) {
        IngameMenus::CloseDiplomacyTributePanels(m_Engine);
        m_DemandTributeLevel = TRIBUTELEVEL_NONE;
        return 1;
    }
    // A slot without an entry names no party: nothing to select.
    const int32 party = GetSlotPlayer(slot);
    if (party < 0 || !IsPartyActiveOrNone(party))
        return 1;
    // The old slot is reset before the new one is marked. If both are the same slot, this order
    // leaves it dimmed and connected; the reverse would wipe out its mark.
    if (CGUIWndLabel* old = At(m_PlayerPanels, m_SelectedSlot))
        old->SetAlpha(1.0f);
    Show(At(m_ConnectionToSelected, m_SelectedSlot), false);
    if (CGUIWndLabel* panel = At(m_PlayerPanels, slot))
        panel->SetAlpha(0.5f);
    Show(At(m_ConnectionToSelected, slot), true);
    // Must be set before the refresh, which finds the selected party through this member.
    m_SelectedSlot = slot;
    OnUpdateDiplomacyMenu(context);
    // The third parties learn of it at the tick, the same on every machine.
    const int32 local = LocalID();
    if (local >= 0 && local < kPlayerCount)
        PostCommand({kCmdPlayerAction, 10, kActionDiplomacyShown, local, party, -1, 0, 0, 0, 0, -1, 0});
    return 1;
}

int32 CDiplomacyMenuListener::OnUpdateDiplomacyMenu(const CGUIEventContext& context)
{
    const int32 party = SelectedParty();
    // A party that dropped out cannot stay selected, so the menu falls back to slot 0. When that
    // slot can be selected, its handler calls this method again and does the refresh. The test for
    // slot 0 keeps the two from calling each other endlessly.
    if (const CPlayer* player = Player(party); player && !player->IsActive() && m_SelectedSlot != 0) {
        OnSelectDiplomacyTab(0, context);
        return 1;
    }
    // Told to the message list before the frames are drawn, because the portraits and message
    // marks are read from that same list afterwards.
    if (CThirdMessageList* list = m_Engine ? m_Engine->GetThirdMessageList() : nullptr)
        list->SelectThirdParty(party);
    UpdatePartyFrames();
    if (m_SelectedSlot != -1)
        UpdateSelectedParty();
    return 1;
}
