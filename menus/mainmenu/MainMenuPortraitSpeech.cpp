// The chosen computer players' portraits speak: after the idle delay one of
// them, chosen at random, says a line of its AI profile's messages, its
// portrait switched to the talking render hint; when the line ends the next
// one speaks. States: 1 idle wait, 2 speaking, 3 waiting after a selection,
// 4 held. The random choices are the menu's, not the simulation's, so they
// use the program's C generator.

#include "menus/mainmenu/MainMenuListener.h"

#include "Game/SpeachManager.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataIdentity.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "online/PlayerProfiles.h"
#include "platform/Clock.h"
#include "platform/CrtRandom.h"

#include <cstdlib>

namespace
{
constexpr int32 kTalkingHint = 8;
constexpr int32 kSilentHint = 9;

// Chooses between the two configured delays: true for the wait after a selection, false for the
// idle wait. Without the GUI balancing it is 0, so a deadline built from it equals the current
// tick.
int32 AudioDelay(bool afterSelection)
{
    if (g_GUIBalancing == nullptr)
        return 0;
    const MainMenuValues& values = g_GUIBalancing->GetMainMenu();
    return afterSelection ? values.m_SelectProfileAudioDelay : values.m_IdleProfileAudioDelay;
}

// The tick count wraps after 49.7 days: the signed difference decides.
bool HasPassed(uint32 deadline, uint32 now)
{
    // Unsigned subtraction wraps with the counter: deadline 0xFFFFFFF0 and now 0x10 give 0x20, so
    // 32 ticks have passed. Equal values give 0, which is not yet passed. The sign is right only
    // while the two lie less than about 24.8 days apart.
    return static_cast<int32>(now - deadline) > 0;
}
} // namespace

void CMainMenuListener::SetCharacterAudioState(int32 slot, int32 state)
{
    CPlayerProfiles* profiles = m_Profiles != nullptr ? m_Profiles : CPlayerProfiles::GetInstance();
    // Repeating the stored state and slot is a no-op, so a second request for the same wait does
    // not push its deadline back. State 2 with slot -1 gets through again once a slot has been
    // drawn, because the stored slot then differs from -1.
    if (profiles == nullptr || (state == m_CharacterAudioState && slot == m_CharacterAudioSlot))
        return;
    m_CharacterAudioState = state;
    const uint32 now = Platform::GetTickCount();
    switch (state) {
    case 1:
        m_CharacterAudioSlot = -1;
        m_IdleAudioDeadline = now + static_cast<uint32>(AudioDelay(false));
        break;
    case 2: {
        m_CharacterAudioSlot = slot;
        // Slot -1 asks for a random computer player. With no computer players the slot stays -1,
        // no profile is looked up and no line starts.
        if (slot == -1) {
            const int32 computers = m_CustomGameParameters.CountComputerPlayers();
            if (computers >= 1)
                m_CharacterAudioSlot = Platform::CrtRand() % computers;
        }
        // Slots count computer players from 0, while their player infos start at index 1: slot 2
        // reads player 3.
        const CPlayerInfo* info =
            m_CharacterAudioSlot != -1 ? m_CustomGameParameters.GetPlayerInfo(m_CharacterAudioSlot + 1) : nullptr;
        CProfileDefinitions* definitions = CProfileDefinitions::GetInstance();
        CProfileDataContainer* container =
            info != nullptr && definitions != nullptr ? definitions->FindByGUID(info->m_Profile) : nullptr;
        const CProfileDataMessages* messages = container != nullptr ? container->GetMessages() : nullptr;
        if (messages != nullptr) {
            // Messages are found only through a non-null info, so info needs no check of its own
            // here.
            const int32 category = profiles->GetOpponentMessageCategory(info->m_Profile);
            if (category >= 0 && category < kTriggerEventCount) {
                const std::vector<ProfileMessage>& lines = messages->GetMessages(category);
                if (!lines.empty()) {
                    const size_t pick = static_cast<size_t>(std::abs(Platform::CrtRand())) % lines.size();
                    if (CSpeachManager* speeches = CSpeachManager::GetInstance())
                        speeches->PlaySpeech(lines[pick].m_Text, 1, true, 2);
                }
            }
        }
        break;
    }
    case 3:
        m_CharacterAudioSlot = slot;
        m_IdleAudioDeadline = now + static_cast<uint32>(AudioDelay(true));
        break;
    case 4: m_CharacterAudioSlot = slot; break;
    default: break;
    }
    // Runs for every state, so leaving state 2 also returns the speaker's portrait to the silent
    // hint.
    for (size_t i = 0; i < m_MainMenuEndlessComputerPlayerPortraits.GetCount(); ++i) {
        CGUIWndRenderTarget* portrait = m_MainMenuEndlessComputerPlayerPortraits[i];
        if (portrait == nullptr)
            continue;
        const int32 s = static_cast<int32>(i);
        if (g_Balancing != nullptr)
            portrait->SetContentID(g_Balancing->GetSequenceID(GetComputerPlayerSequence(s)));
        // In state 2 with slot 1, portrait 1 gets hint 8 and the rest get 9. Slot -1 matches no
        // portrait.
        portrait->SetRenderHint(state == 2 && s == m_CharacterAudioSlot ? kTalkingHint : kSilentHint);
    }
}

void CMainMenuListener::UpdateCharacterAudio()
{
    CSpeachManager* speeches = CSpeachManager::GetInstance();
    if (speeches == nullptr || g_GUIBalancing == nullptr || m_CharacterAudioState < 1 || m_CharacterAudioState > 4)
        return;
    // While speaking, the deadline is ignored: the end of the current speech alone triggers the
    // next random draw.
    if (m_CharacterAudioState == 2) {
        if (!speeches->HasCurrentSpeech())
            SetCharacterAudioState(-1, 2);
        return;
    }
    const uint32 now = Platform::GetTickCount();
    // A deadline of 0 means none has been set, so the first update starts the idle delay instead
    // of speaking at once.
    if (m_IdleAudioDeadline == 0)
        m_IdleAudioDeadline = now + static_cast<uint32>(AudioDelay(false));
    else if (HasPassed(m_IdleAudioDeadline, now) && !speeches->HasCurrentSpeech())
        SetCharacterAudioState(m_CharacterAudioSlot, 2);
}

void CMainMenuListener::Update()
{
    const CGUIWnd* frame = m_MainMenu.Get();
    // The deadline is not moved while the menu is hidden, so that time counts towards the delay.
    if (frame == nullptr || !frame->IsVisible())
        return;
    for (const char* card : {"MAIN_MENU_CARD_ENDLESS_GAME_CUSTOM", "MAIN_MENU_CARD_ENDLESS_GAME_WIZARD",
                             "MAIN_MENU_CARD_ENDLESS_GAME_PRESETS", "MAIN_MENU_CARD_CSP_SELECTION"}) {
        if (IsCurrentCard(card)) {
            OnUpdateCharacteraudios(CGUIEventContext());
            // One matching card is enough; returning here keeps the update to one per call.
            return;
        }
    }
}

int32 CMainMenuListener::OnEnterCharacter(int32 /*slot*/, const CGUIEventContext& /*context*/)
{
    return 1;
}

int32 CMainMenuListener::OnLeaveCharacter(int32 /*slot*/, const CGUIEventContext& /*context*/)
{
    // A wait after a selection survives the pointer leaving, so the selected character still gets
    // to speak. Any other state falls back to the idle wait.
    if (m_CharacterAudioState != 3)
        SetCharacterAudioState(-1, 1);
    return 1;
}

int32 CMainMenuListener::OnUpdateCharacteraudios(const CGUIEventContext& /*context*/)
{
    UpdateCharacterAudio();
    return 1;
}
