// The diplomacy menu's centre: the selected party's portrait, name and
// message, its faction, party or own panel, the reputation ring with its
// needle and hover, the own progress bars and the Orient title progress.

#include "menus/info/DiplomacyMenu.h"
#include "menus/info/DiplomacyMenuParts.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataRelations.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/FixedVector.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/ToolTipManager.h"
#include "menus/texttags/TagCall.h"
#include "online/PlayerProfiles.h"

#include <cmath>

using DiplomacyMenuParts::Show;
using DiplomacyMenuParts::StateColor;
using DiplomacyMenuParts::StatusIcon;

namespace
{
// Bounds the local player's id before it indexes a party's treaty status or reputation.
constexpr int32 kPlayerCount = 30;
constexpr float kDegreesToRadians = 0.017453292f;
// The ring covers distances 156 to 208 from its centre, both ends included.
constexpr int32 kRingInner = 156;
constexpr int32 kRingWidth = 52;
constexpr int32 kReputationToolTip = 10175020;
constexpr int32 kAllianceReputationToolTip = 10175023;
constexpr const char* kSelfBackground =
    "data/config/gui/backgrounds/final/diplomacy_frames/diplomacyCenterSelfBackground.bg2";
constexpr const char* kNpcBackground =
    "data/config/gui/backgrounds/final/diplomacy_frames/diplomacycenternpcbackground.bg2";


// Reads the pointer and converts it to GUI coordinates, so it can be compared with widget
// rectangles. Without a core the conversion starts from 0, 0.
void MousePosition(int32& x, int32& y)
{
    x = 0;
    y = 0;
    if (CGUICore* core = CGUICore::GetInstance())
        core->GetInputEngine().GetMousePosition(x, y);
    if (CGUIScreen* screen = CGUIScreen::GetInstance())
        screen->ScreenToGUI(x, y);
}
} // namespace

int32 DistanceToMouse(int32 x, int32 y)
{
    int32 mx = 0;
    int32 my = 0;
    MousePosition(mx, my);
    // The differences are taken as doubles, so squaring cannot overflow an integer. The root is
    // cut to a whole number: offsets of 3 and 4 give 5, offsets of 1 and 1 give 1.
    const double dx = static_cast<double>(mx) - x;
    const double dy = static_cast<double>(my) - y;
    return static_cast<int32>(std::sqrt(dx * dx + dy * dy));
}

int32 AngleToMouse(int32 x, int32 y)
{
    int32 mx = 0;
    int32 my = 0;
    MousePosition(mx, my);
    // The vectors are fixed point with 12 fraction bits, so 100 is stored as 409600. Widening to
    // int64 before the shift keeps large coordinates from overflowing, and the shift back drops
    // the fraction.
    const CFixedVector2 from(int64 {x} << 12, int64 {y} << 12);
    const CFixedVector2 to(int64 {mx} << 12, int64 {my} << 12);
    return static_cast<int32>(from.AngleTo(to) >> 12);
}

// Turns a reputation percentage into radians, running backwards from the start angle. With a start
// of 90 and a size of 180, r 0 gives 90 degrees, r 50 gives 0 and r 100 gives -90.
float CDiplomacyMenuListener::ReputationNeedleAngle(int32 startDegrees, int32 sizeDegrees, int32 r)
{
    return static_cast<float>(startDegrees) * kDegreesToRadians -
           static_cast<float>(sizeDegrees) * (static_cast<float>(r) * 0.01f) * kDegreesToRadians;
}

// Finds the segment under a point given by distance d and angle a. An entry holds value, maximum,
// start angle and end angle, in that order, as GetReputationSegmentUnderMouse builds it.
int32 CDiplomacyMenuListener::ReputationSegmentAt(int32 d, int32 a, const std::vector<std::vector<int32>>& segments)
{
    if (d - kRingInner < 0 || d - kRingInner > kRingWidth)
        return -1;
    for (size_t i = 0; i < segments.size(); ++i) {
        const std::vector<int32>& s = segments[i];
        // A maximum of 0 is replaced by 1 to avoid a division by zero.
        const float f = static_cast<float>(s[0]) / static_cast<float>(s[1] != 0 ? s[1] : 1);
        // This is the angle the bar's fill reaches. An entry of 25, 100, 180, 0 reaches 135, so an
        // angle of 140 hits it while 100 goes on to the next entry.
        const float w = f * static_cast<float>(s[3] - s[2]) + static_cast<float>(s[2]);
        if (w <= static_cast<float>(a))
            return static_cast<int32>(i);
    }
    // Past the other fills the point belongs to the last of the four bars.
    return 3;
}

// Rebuilds the centre for the selected slot. The portrait, name and message are set for any party;
// then the slot picks the panel: 0 the local player, 1 and 2 the factions, 3 to 6 the other
// parties.
void CDiplomacyMenuListener::UpdateSelectedParty()
{
    const int32 p = SelectedParty();
    const CPlayer* party = Player(p);
    if (!party)
        return;
    CGUIWndLabel* background = m_SelectedBackground.Get();
    background->ReleaseBackground();
    const int32 local = LocalID();
    if (p == local) {
        background->SetBackground(kSelfBackground);
        Show(m_SelectedColorCircle.Get(), false);
    } else {
        background->SetBackground(kNpcBackground);
        Show(m_SelectedColorCircle.Get(), true);
        // The circle shows the current player's treaty towards the party, while the status icon
        // further down reads the party's side.
        if (const CPlayer* current = m_Engine->GetCurrentPlayer())
            m_SelectedColorCircle->SetColor(StateColor(TreatyTowards(*current, p)));
    }
    SetPartyPortrait(p, m_SelectedPortrait.Get(), local);
    m_SelectedName->SetText(party->m_Name, true);
    const CThirdMessageList* list = m_Engine->GetThirdMessageList();
    const CThirdMessage* message = list ? list->GetMessageAt(list->FindMessageOfSender(p)) : nullptr;
    // A message with text 0 counts as no message, the same test UpdateThirdPartyMessage makes.
    if (message && message->m_Text != 0) {
        Show(m_SelectedMessageLabel.Get(), true);
        UpdateThirdPartyMessage();
    } else {
        Show(m_SelectedMessageLabel.Get(), false);
    }
    CGUIWndLabel* emblem = nullptr;
    const int32 s = m_SelectedSlot;
    if (s == 1 || s == 2) {
        m_PlayerTypeCards->ShowCard(s == 1 ? "DIPLOMACY_SELECTED_OCCIDENT_PANEL" : "DIPLOMACY_SELECTED_ORIENT_PANEL",
                                    -1);
        // Two sets of names are passed because the function finds its progress bar and its tool
        // tip carrier by name.
        if (s == 2)
            UpdateOrientLevels(m_OrientLevels, m_OrientLevelProgress.GetName(), m_OrientLevelProgressFake.GetName());
        Show(m_ActionPanel.Get(), true);
        m_MainActionsPanel->ShowCard("DIPLOMACY_THIRD_PARTY_ACTIONS_PANEL", -1);
        UpdateActionButtons(true);
        emblem = m_SelectedPlayerEmblemFaction.Get();
    } else if (s >= 3 && s <= 6) {
        m_PlayerTypeCards->ShowCard("DIPLOMACY_SELECTED_CSP_PANEL", -1);
        const bool nation4 = party->m_NationID == 4;
        // Nation 4 has no action panel, so its action buttons are not refreshed, but its
        // reputation and treaty buttons still are.
        if (nation4) {
            Show(m_ActionPanel.Get(), false);
        } else {
            Show(m_ActionPanel.Get(), true);
            m_MainActionsPanel->ShowCard("DIPLOMACY_THIRD_PARTY_ACTIONS_PANEL", -1);
            UpdateActionButtons(false);
        }
        UpdateReputation(p);
        UpdateTreatyButtons(p, nation4);
        emblem = m_SelectedPlayerEmblemCSP.Get();
        m_SelectedStatusCSP->SetIconGUID(StatusIcon(local >= 0 && local < kPlayerCount ? party->m_TreatyStatus[local]
                                                                                        : 1));
    } else if (s == 0) {
        m_PlayerTypeCards->ShowCard("DIPLOMACY_SELECTED_PLAYER_PANEL", -1);
        UpdateOwnProgressBars();
        emblem = m_SelectedPlayerEmblem.Get();
        Show(m_ActionPanel.Get(), true);
        m_MainActionsPanel->ShowCard("DIPLOMACY_CUR_PLAYER_ACTIONS_PANEL", -1);
    }
    if (emblem) {
        emblem->SetIconGUID(party->m_symbolGUID);
        emblem->SetColor(party->m_Color);
    }
}

void CDiplomacyMenuListener::UpdateReputation(int32 p)
{
    const CPlayer* party = Player(p);
    if (!party)
        return;
    const int32 local = LocalID();
    // Reputation is stored in hundredths of a percent: 7550 becomes 75. Without a KI profile or a
    // valid local id the value is -1.
    const int32 r = party->m_KIProfile && local >= 0 && local < kPlayerCount ? party->m_Reputation[local] / 100 : -1;
    const CPropertyDataGUIBalancing* gui = g_pGUIBalancing;
    if (gui)
        m_ReputationIndicator->SetRotationAngle(
            ReputationNeedleAngle(gui->GetDiplomacyReputationStartAngle(), gui->GetDiplomacyReputationAngleSize(), r));
    if (party->m_KIProfile || party->m_Type == 1) {
        const CProfileDataContainer* profile = party->GetProfileData();
        if (const CProfileDataReputation* reputation = profile ? profile->GetReputation() : nullptr)
            for (int32 i = 0; i < 4; ++i)
                At(m_ReputationBars, i)->SetValue(reputation->GetReputationLimit(i));
    }
    // From status 6, the alliance, the ring switches to its own tool tip.
    const int32 status = TreatyTowards(*party, local);
    CGUIWndLabel* pane = m_ReputationGlassPane.Get();
    pane->SetToolTip(status < 6 ? kReputationToolTip : kAllianceReputationToolTip, 0, "");
    // The tip is read after its text has been chosen, given the two players and the emblem, and
    // then written back.
    CGUIToolTipSetting tip = pane->GetToolTipSetting();
    TagContext::SetPlayer(tip.m_TextFormat, local);
    TagContext::SetGUID(tip.m_TextFormat, party->m_symbolGUID);
    TagContext::SetSecondPlayer(tip.m_TextFormat, party->m_PlayerID);
    pane->SetToolTipSetting(tip);
}

int32 CDiplomacyMenuListener::GetReputationSegmentUnderMouse() const
{
    // The first bar's rectangle supplies the centre for the whole ring, so the four bars have to
    // share one centre.
    CGUIWndCircularlyProgressBar* first = At(m_ReputationBars, 0);
    const RECT rect = first->GetScreenRect(false);
    const int32 cx = (rect.left + rect.right) / 2;
    const int32 cy = (rect.top + rect.bottom) / 2;
    std::vector<std::vector<int32>> segments;
    for (int32 i = 0; i < 4; ++i) {
        const CGUIWndCircularlyProgressBar* bar = At(m_ReputationBars, i);
        const CGUICircularProgressBarSetting setting = bar->GetCircularSetting();
        // The bars must be added in index order, because the position in this list becomes the
        // segment number.
        segments.push_back({bar->GetValue(), bar->GetMaximum(), setting.m_A2, setting.m_B2});
    }
    // Adding 90 turns the measured angle by a quarter so that it lines up with the bars' angles.
    return ReputationSegmentAt(DistanceToMouse(cx, cy), AngleToMouse(cx, cy) + 90, segments);
}

int32 CDiplomacyMenuListener::OnMouseOverReputationBar(const CGUIEventContext& context)
{
    const int32 s = GetReputationSegmentUnderMouse();
    if (s == -1)
        return OnMouseExitReputationBar(context);
    // The tool tip is requested once, on entering the ring. Moving on to another segment keeps the
    // number of the first one until the mouse leaves.
    if (m_HoveredSegment == -1) {
        if (CToolTipManager* tips = CToolTipManager::GetInstance())
            tips->ShowWindowToolTip(m_ReputationGlassPane.Get(), -1);
        m_HoveredSegment = s;
    }
    return 1;
}

int32 CDiplomacyMenuListener::OnMouseExitReputationBar(const CGUIEventContext&)
{
    // The mouse-over handler also calls this for points off the ring, so the test keeps the timer
    // from being restarted on repeated calls.
    if (m_HoveredSegment >= 0) {
        if (CToolTipManager* tips = CToolTipManager::GetInstance())
            tips->RestartTimer();
        m_HoveredSegment = -1;
    }
    return 1;
}

void CDiplomacyMenuListener::UpdateOwnProgressBars()
{
    if (!g_pBalancing)
        return;
    const size_t medals = g_pBalancing->GetMedals()->size();
    // With no medals defined the bar counts as full; otherwise 7 awards out of 20 medals give 35.
    const int32 medalPercent =
        medals == 0 ? 100
                    : static_cast<int32>(100.0f * static_cast<float>(CountProfileAwards(0)) / static_cast<float>(medals));
    m_PlayerMedalsBar->SetValue(medalPercent);
    // The title count is used as a fraction of one, so 0.5 fills half the bar.
    m_PlayerTitlesBar->SetValue(static_cast<int32>(100.0f * CountOwnTitles()));
    int32 gained = 0;
    int32 total = 0;
    CountOwnAchievements(nullptr, gained, total);
    // Widening to int64 keeps the product from overflowing. The division rounds down, so 3 of 8
    // gives 37.
    m_PlayerAchievementsBar->SetValue(total == 0 ? 100 : static_cast<int32>(int64 {gained} * 100 / total));
}

void CDiplomacyMenuListener::UpdateThirdPartyMessage()
{
    const CThirdMessageList* list = m_Engine ? m_Engine->GetThirdMessageList() : nullptr;
    const CThirdMessage* message = list ? list->GetMessageAt(list->FindMessageOfSender(SelectedParty())) : nullptr;
    if (!message || message->m_Text == 0)
        return;
    m_ThirdPartyMessageText->SetText(list->GetMessageText(*message), true);
    // A message that can be answered shows yes and no, and any other shows close. Yes is enabled
    // only while the message can be accepted.
    const bool question = message->HasYes();
    if (question)
        m_ThirdPartyMessageYes->SetEnabled(message->CanAccept(m_Engine));
    Show(m_ThirdPartyMessageYes.Get(), question);
    Show(m_ThirdPartyMessageNo.Get(), question);
    Show(m_ThirdPartyMessageClose.Get(), !question);
}

void UpdateOrientLevels(const GUIPointerArray<CGUIWndLabel>& markers, const CZQString& progressName,
                        const CZQString& carrierName)
{
    const CPlayer* local = g_GameEngine ? g_GameEngine->GetCurrentPlayer() : nullptr;
    // Without a local player these defaults stand: a full bar and, with last at -1, no lit marker.
    int32 percent = 100;
    int32 last = -1;
    if (local) {
        const SUnlockedLevelInfo info = local->GetUnlockedLevelInfo();
        last = info.m_Count;
        const int64 value = local->GetResource(2);
        // A next price of 0 leaves the bar at 100 and avoids the division. Otherwise a value of
        // 150 against a price of 600 gives 25, and a surplus is capped at 100.
        if (info.m_NextPrice != 0) {
            const int64 share = value * 100 / info.m_NextPrice;
            percent = share > 100 ? 100 : static_cast<int32>(share);
        }
    }
    GetGUIElementMap().GetElementOrDummy<CGUIWndProgressBar>(progressName)->SetValue(percent);
    const size_t titles = g_pBalancing ? g_pBalancing->GetOrientTitles()->size() : 0;
    if (g_pGUIBalancing) {
        const ThirdpartyMenuValues& values = g_pGUIBalancing->GetOrientProgressTooltipDefault();
        // With five titles, a count of 3 still selects the default text because 4 is below 5; a
        // count of 4 selects the final one.
        const int32 text = static_cast<size_t>(last + 1) < titles ? values.m_OrientProgressTooltipDefault
                                                                  : values.m_OrientProgressTooltipMax;
        GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(carrierName)->SelectStateToolTip(text, 3);
    }
    // Markers below the unlocked count show their own image, the rest image 0: a count of 2 gives
    // 1, 2, 0 and so on.
    for (size_t i = 0; i < markers.GetCount(); ++i)
        markers[i]->SetBackgroundIndex(static_cast<int32>(i) < last ? static_cast<int32>(i) + 1 : 0);
}
