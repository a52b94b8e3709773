// The diplomacy menu's action panel: the treaty buttons, the tribute
// panels with their three amounts and the diplomatic actions, each posting
// its world command.

#include "menus/info/DiplomacyMenu.h"
#include "menus/info/DiplomacyMenuParts.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "gui/text/Editfield.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/texttags/TagCall.h"

#include <string>

using DiplomacyMenuParts::Show;

namespace
{
// Bounds the per-player arrays read below; player ids are compared with it before they serve as an
// index.
constexpr int32 kPlayerCount = 30;
constexpr int32 kToolTipNumber = 400;
constexpr int32 kTreatyLockToolTip = 10175071;
constexpr int32 kIconWar = 175000;
constexpr int32 kIconPeace = 175001;
constexpr int32 kIconTrade = 175002;
constexpr int32 kIconAlliance = 175003;
// These numbers go both into the chance query for the tool tip and into the posted command, so the
// chance shown belongs to the action that is sent.
constexpr int32 kActionIngratiate = 2;
constexpr int32 kActionIntimidate = 3;
constexpr int32 kActionAskForHelp = 5;
// The two actions' captions and the tool tip that shows an action with its
// chance ("[DIPLOMACY_SUCCESSPERCENTAGE]").
constexpr int32 kTextIngratiate = 175084;
constexpr int32 kTextIntimidate = 175085;
constexpr int32 kActionChanceToolTip = 175098;

// The values are compared with the stored treaty status and also posted in the treaty commands.
// They have gaps: a status of 3 or 5 matches no case in the switches below.
enum : int32 { kWar = 1, kPeaceTreaty = 2, kTradeTreaty = 4, kAllianceTreaty = 6 };

// A tool-tip row: the button, its text for a faction and for another party,
// its icon (0 none) for each.
struct STributeTip
{
    const char* m_Button;
    int32 m_Faction;
    int32 m_FactionIcon;
    int32 m_Other;
    int32 m_OtherIcon;
};
// For a faction the three demand amounts have icons of their own, while for another party they
// share the icons of the offer amounts.
constexpr STributeTip kTips[] = {
    {"DIPLOMACY_ACTION_DEMAND_TRIBUTE_BUTTON", 175056, 0, 175010, 0},
    {"DIPLOMACY_ACTION_OFFER_TRIBUTE_BUTTON", 175057, 0, 175011, 0},
    {"DIPLOMACY_TRIBUTE_OFFER_LOW_BUTTON", 175050, 1239, 175015, 1239},
    {"DIPLOMACY_TRIBUTE_OFFER_MEDIUM_BUTTON", 175051, 1240, 175016, 1240},
    {"DIPLOMACY_TRIBUTE_OFFER_HIGH_BUTTON", 175052, 1241, 175017, 1241},
    {"DIPLOMACY_TRIBUTE_DEMAND_LOW_BUTTON", 175053, 1242, 175068, 1239},
    {"DIPLOMACY_TRIBUTE_DEMAND_MEDIUM_BUTTON", 175054, 1243, 175069, 1240},
    {"DIPLOMACY_TRIBUTE_DEMAND_HIGH_BUTTON", 175055, 1244, 175070, 1241},
    {"DIPLOMACY_DEMAND_TRIBUTE_CONFIRM_BUTTON", 175048, 0, 175024, 0},
    {"DIPLOMACY_OFFER_TRIBUTE_CONFIRM_BUTTON", 175049, 0, 175026, 0},
    {"DIPLOMACY_DEMAND_TRIBUTE_CANCEL_BUTTON", 175058, 0, 175025, 0},
    {"DIPLOMACY_OFFER_TRIBUTE_CANCEL_BUTTON", 175059, 0, 175028, 0},
};


// UpdateActionButtons compares the returned pointer with member buttons, so a table name must lead
// to the same widget as the member.
CGUIWndButton* ButtonNamed(const char* name) { return GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(name); }

// The level of an amount kind (0 low, 1 medium, 2 high), -1 for another kind.
int32 LevelOfKind(int32 kind) { return kind >= 0 && kind <= 2 ? 2 - kind : -1; }

// The action's tool tip: its caption and the party's chance to give in.
void SetActionChanceToolTip(CGUIWndButton* button, int32 caption, int32 chance)
{
    if (!button)
        return;
    button->SetStateToolTip(kActionChanceToolTip, 0, kToolTipNumber);
    // The setting is held in a local variable, so the caption and chance take effect when it is
    // written back at the end.
    CGUIToolTipSetting tip = button->GetToolTipSetting();
    const CTextEngine* texts = CTextEngine::GetInstance();
    tip.m_TextFormat.m_Text = texts ? texts->GetText(static_cast<uint32>(caption)) : CZQStringW();
    TagContext::SetInteger(tip.m_TextFormat, chance);
    button->SetStateToolTipSetting(tip, -1);
}
} // namespace

// Gives the next treaty up the ladder: 1 to 2 to 4 to 6. Nation 4 has no peace step and goes from
// 1 straight to 4. A result of 0 means there is nothing further to offer, which covers alliance
// and unknown values.
int32 CDiplomacyMenuListener::NextTreatyOffer(int32 t, bool nation4)
{
    switch (t) {
    case kWar: return nation4 ? kTradeTreaty : kPeaceTreaty;
    case kPeaceTreaty: return kTradeTreaty;
    case kTradeTreaty: return kAllianceTreaty;
    default: return 0;
    }
}

// Nation 4's trade treaty is sent as 2 instead of 4. This fits UpdateTreatyButtons, which shows
// war as the step below both a peace treaty and nation 4's trade treaty.
int32 CDiplomacyMenuListener::BrokenTreatyValue(int32 t, bool nation4)
{
    return t == kTradeTreaty && nation4 ? kPeaceTreaty : t;
}

// Refreshes the panel for the selected party. A faction gets the support fleet button, another
// party gets the two actions with their chances; the tribute buttons serve both and differ in
// texts and icons.
void CDiplomacyMenuListener::UpdateActionButtons(bool faction)
{
    const int32 party = SelectedParty();
    UpdateActionAvailability(party);
    if (faction) {
        Show(m_IngratiateButton.Get(), false);
        Show(m_IntimidateButton.Get(), false);
        CGUIWndButton* fleet = m_SupportFleetButton.Get();
        Show(fleet, true);
        CGUIToolTipSetting tip = fleet->GetToolTipSetting();
        TagContext::SetPlayer(tip.m_TextFormat, party);
        fleet->SetStateToolTipSetting(tip, -1);
    } else {
        Show(m_IngratiateButton.Get(), true);
        Show(m_IntimidateButton.Get(), true);
        Show(m_SupportFleetButton.Get(), false);
        const CPlayer* other = Player(party);
        // The chance is asked of the other party's behaviour towards the local player, and is 0
        // when that party cannot be found.
        const auto chance = [&](int32 action) {
            return other ? other->m_DiplomacyBehaviour.GetChance(action, LocalID()) : 0;
        };
        SetActionChanceToolTip(m_IngratiateButton.Get(), kTextIngratiate, chance(kActionIngratiate));
        SetActionChanceToolTip(m_IntimidateButton.Get(), kTextIntimidate, chance(kActionIntimidate));
    }
    for (const STributeTip& row : kTips) {
        CGUIWndButton* button = ButtonNamed(row.m_Button);
        const int32 icon = faction ? row.m_FactionIcon : row.m_OtherIcon;
        button->SetStateToolTip(faction ? row.m_Faction : row.m_Other, 0, kToolTipNumber);
        // An icon of 0 leaves the button's present icon in place.
        if (icon != 0)
            button->SetIconGUID(icon, false);
        // The confirm tool tips need values as well as a text. They are filled after
        // SetStateToolTip because the helper reads the button's current setting and adds the
        // party, chance and amount to it.
        if (button == m_DemandTributeConfirmButton.Get())
            UpdateTributeConfirmToolTip(button, true);
        else if (button == m_OfferTributeConfirmButton.Get())
            UpdateTributeConfirmToolTip(button, false);
    }
    // The two opening buttons follow the visibility of their amount panels, so they pop out again
    // once a cancel has hidden the panel and this update runs.
    m_DemandTributeButton->SetToggled(m_TributeDemandAmountPanel->IsVisible(false), false);
    m_OfferTributeButton->SetToggled(m_TributeOfferAmountPanel->IsVisible(false), false);
    // SetTributeAmountLevel toggles the chosen button on but does not release its neighbours;
    // these six lines do that. With TRIBUTELEVEL_NONE the three buttons of that side are off.
    m_TributeDemandLowButton->SetToggled(m_DemandTributeLevel == TRIBUTELEVEL_LOW, false);
    m_TributeDemandMediumButton->SetToggled(m_DemandTributeLevel == TRIBUTELEVEL_MEDIUM, false);
    m_TributeDemandHighButton->SetToggled(m_DemandTributeLevel == TRIBUTELEVEL_HIGH, false);
    m_TributeOfferLowButton->SetToggled(m_OfferTributeLevel == TRIBUTELEVEL_LOW, false);
    m_TributeOfferMediumButton->SetToggled(m_OfferTributeLevel == TRIBUTELEVEL_MEDIUM, false);
    m_TributeOfferHighButton->SetToggled(m_OfferTributeLevel == TRIBUTELEVEL_HIGH, false);
}

void CDiplomacyMenuListener::UpdateActionAvailability(int32 party)
{
    const CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    const int32 local = LocalID();
    const CPlayer* other = Player(party);
    // The fleet needs both the world's permission and the party's own readiness towards the local
    // player.
    const bool fleet = world && other && world->CanRequestSupportFleet(local, party) &&
                       other->m_DiplomacyBehaviour.IsReady(DIPLOMACYACTION_ORDERMILITARYSUPPORT, local);
    m_SupportFleetButton->SetEnabled(fleet);
    // Level 3 ("none chosen") has no amount: nothing to confirm.
    const bool demandLevel = m_DemandTributeLevel >= 0 && m_DemandTributeLevel <= 2;
    const bool offerLevel = m_OfferTributeLevel >= 0 && m_OfferTributeLevel <= 2;
    // The level test comes before the world query, so the query is not made while no amount is
    // chosen.
    m_DemandTributeConfirmButton->SetEnabled(world && demandLevel &&
                                             world->CanDemandTribute(local, party, m_DemandTributeLevel));
    const CPlayer* self = Local();
    // A missing local player counts as having no gold, and the self test below keeps the offer
    // disabled even if the amount were 0.
    const int64 gold = self ? self->GetResource(0) : 0;
    // An offer must be covered by the gold in hand, and an exact match is enough: 500 gold allows
    // an offer of 500 but not one of 501.
    m_OfferTributeConfirmButton->SetEnabled(
        world && offerLevel && self && gold >= world->GetTributeAmount(local, m_OfferTributeLevel, false, party));
}

void CDiplomacyMenuListener::UpdateTributeConfirmToolTip(CGUIWndButton* button, bool demand)
{
    if (!button)
        return;
    const int32 level = demand ? m_DemandTributeLevel : m_OfferTributeLevel;
    const int32 party = SelectedParty();
    const CPlayer* other = Player(party);
    // The kind argument is 0 for a demand and 1 for an offer, the reverse of the flag in the
    // tribute command posted below. Without a party the tip shows an even 50.
    const int32 chance = other ? other->GetTributeSuccessChance(LocalID(), demand ? 0 : 1, level) : 50;
    const CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    CGUIToolTipSetting tip = button->GetToolTipSetting();
    TagContext::SetPlayer(tip.m_TextFormat, party);
    TagContext::SetInteger(tip.m_TextFormat, chance);
    // The amount is the second number of the text, beside the chance set on the line before.
    tip.m_TextFormat.m_Value2 = world ? world->GetTributeAmount(LocalID(), level, demand, party) : 0;
    button->SetStateToolTipSetting(tip, -1);
}

int32 CDiplomacyMenuListener::GetDemandTributeAmount() const
{
    const int32 party = SelectedParty();
    const CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world)
        return 0;
    // Slots 1 and 2 are the factions, whose demand amount comes from its own query. That query
    // takes the party first and the local player second, the other way round from
    // GetTributeAmount.
    if (m_SelectedSlot == 1 || m_SelectedSlot == 2)
        return world->GetFactionDemandAmount(party, LocalID(), m_DemandTributeLevel);
    return world->GetTributeAmount(LocalID(), m_DemandTributeLevel, true, party);
}

void CDiplomacyMenuListener::UpdateTreatyButtons(int32 partyID, bool nation4)
{
    const CPlayer* party = Player(partyID);
    const CPlayer* local = Local();
    if (!party || !local)
        return;
    CGUIWndButton* prev = m_PrevTreatyButton.Get();
    CGUIWndButton* next = m_NextTreatyButton.Get();
    const int32 now = m_Engine->GetGameTime();
    // The pair stays locked while at least one unit of game time remains: an end time of 5000
    // locks at 4999 and releases at 5000. An id beyond the arrays is treated as locked too, and
    // the id test must come first because it guards the index.
    if (party->m_PlayerID >= kPlayerCount || local->m_TreatyEndTime[party->m_PlayerID] - now >= 1) {
        for (CGUIWndButton* button : {prev, next}) {
            button->SetEnabled(false);
            button->StoreStateToolTip(kTreatyLockToolTip, 1, kToolTipNumber);
        }
        return;
    }
    // An earlier pass may have disabled the buttons, so both start enabled and the cases below
    // switch off what does not apply.
    prev->SetEnabled(true);
    next->SetEnabled(true);
    const int32 localID = LocalID();
    // This reads the party's status towards the local player; an id outside the array counts as
    // war.
    const int32 status = localID < kPlayerCount ? party->m_TreatyStatus[localID] : kWar;
    const auto set = [](CGUIWndButton* button, int32 icon, int32 tip) {
        button->SetIconGUID(icon, false);
        button->SetStateToolTip(tip, 0, kToolTipNumber);
    };
    switch (status) {
    case kWar:
        // War is the lowest step, so there is nothing to break. The next step follows
        // NextTreatyOffer: trade for nation 4, peace for the others.
        prev->SetEnabled(false);
        set(prev, kIconWar, nation4 ? 175042 : 175036);
        if (nation4)
            set(next, kIconTrade, 175043);
        else
            set(next, kIconPeace, 175039);
        break;
    case kPeaceTreaty:
        set(prev, kIconWar, 175036);
        set(next, kIconTrade, 175040);
        break;
    case kTradeTreaty:
        if (nation4) {
            set(prev, kIconWar, 175042);
            // A running tribute order towards the local player blocks the alliance with nation 4
            // and swaps in a tool tip of its own.
            const bool ordered = localID < kPlayerCount && party->m_TributeOrder[localID] > 0;
            set(next, kIconAlliance, ordered ? 175073 : 175046);
            if (ordered)
                next->SetEnabled(false);
        } else {
            set(prev, kIconPeace, 175037);
            set(next, kIconAlliance, 175045);
        }
        break;
    case kAllianceTreaty:
        set(prev, kIconTrade, nation4 ? 175044 : 175038);
        // An alliance with nation 4 cannot be stepped down from here, whereas with other parties
        // it can.
        if (nation4)
            prev->SetEnabled(false);
        // Alliance is the top of the ladder, matching the 0 that NextTreatyOffer returns for it.
        next->SetEnabled(false);
        set(next, kIconAlliance, nation4 ? 175046 : 175041);
        break;
    default: break;
    }
}

int32 CDiplomacyMenuListener::OnBreakCurrentTreaty(const CGUIEventContext&)
{
    const CPlayer* local = Local();
    // A negative slot means no party is selected, so no command is posted.
    if (m_SelectedSlot < 0 || !local)
        return 1;
    const int32 party = SelectedParty();
    const CPlayer* other = Player(party);
    const int32 t = BrokenTreatyValue(TreatyTowards(*local, party), other && other->m_NationID == 4);
    // In the commands of this file the second number is the count of values after it: here four,
    // namely the two players, the treaty and a 0.
    PostCommand({kCmdStepTreatyDown, 4, LocalID(), party, t, 0});
    return 1;
}

int32 CDiplomacyMenuListener::OnOfferNextTreaty(const CGUIEventContext&)
{
    const CPlayer* local = Local();
    if (m_SelectedSlot < 0 || !local)
        return 1;
    const int32 party = SelectedParty();
    const CPlayer* other = Player(party);
    const int32 next = NextTreatyOffer(TreatyTowards(*local, party), other && other->m_NationID == 4);
    // At the top of the ladder the click is accepted but sends nothing.
    if (next != 0)
        PostCommand({kCmdOfferTreaty, 4, LocalID(), party, next, 0});
    return 1;
}

int32 CDiplomacyMenuListener::OnIngratiate(const CGUIEventContext&)
{
    // Here the action number comes first and the two players after it, unlike the treaty and
    // tribute commands.
    PostCommand({kCmdDiplomaticAction, 3, kActionIngratiate, LocalID(), SelectedParty()});
    return 1;
}

int32 CDiplomacyMenuListener::OnIntimidate(const CGUIEventContext&)
{
    PostCommand({kCmdDiplomaticAction, 3, kActionIntimidate, LocalID(), SelectedParty()});
    return 1;
}

int32 CDiplomacyMenuListener::OnDemandFactionHelp(const CGUIEventContext&)
{
    PostCommand({kCmdDiplomaticAction, 3, kActionAskForHelp, LocalID(), SelectedParty()});
    return 1;
}

// First step of a demand: the amounts appear while the confirmation stays hidden until
// SetTributeAmountLevel shows it. OnDemandTribute or OnCancelDemandTribute ends the sequence.
int32 CDiplomacyMenuListener::OnStartDemandTribute(const CGUIEventContext&)
{
    Show(m_TributeDemandAmountPanel.Get(), true);
    Show(m_TributeDemandConfirmationPanel.Get(), false);
    return 1;
}

int32 CDiplomacyMenuListener::OnStartOfferTribute(const CGUIEventContext&)
{
    Show(m_TributeOfferAmountPanel.Get(), true);
    Show(m_TributeOfferConfirmationPanel.Get(), false);
    return 1;
}

// Shared by demand and offer: stores the level, toggles its button, writes the amount into the
// side's field and opens the confirmation panel.
void CDiplomacyMenuListener::SetTributeAmountLevel(bool demand, int32 kind)
{
    // The kinds run opposite to the levels: kind 0 gives level 2 and kind 2 gives level 0. An
    // unknown kind gives -1, which keeps the earlier level but still refreshes the amount and
    // shows the panel.
    const int32 level = LevelOfKind(kind);
    if (level >= 0) {
        (demand ? m_DemandTributeLevel : m_OfferTributeLevel) = level;
        CGUIWndButton* low = demand ? m_TributeDemandLowButton.Get() : m_TributeOfferLowButton.Get();
        CGUIWndButton* medium = demand ? m_TributeDemandMediumButton.Get() : m_TributeOfferMediumButton.Get();
        CGUIWndButton* high = demand ? m_TributeDemandHighButton.Get() : m_TributeOfferHighButton.Get();
        (level == TRIBUTELEVEL_LOW ? low : level == TRIBUTELEVEL_MEDIUM ? medium : high)->SetToggled(true, false);
    }
    const CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    // A demand goes through GetDemandTributeAmount because factions have a separate amount; an
    // offer has one source for every party.
    const int32 amount = demand ? GetDemandTributeAmount()
                                : (world ? world->GetTributeAmount(LocalID(), m_OfferTributeLevel, false,
                                                                   SelectedParty())
                                         : 0);
    (demand ? m_DemandTributeAmountField.Get() : m_OfferTributeAmountField.Get())
        ->SetTextA(std::to_string(amount).c_str());
    Show(demand ? m_TributeDemandConfirmationPanel.Get() : m_TributeOfferConfirmationPanel.Get(), true);
}

int32 CDiplomacyMenuListener::OnSetDemandTributeAmount(int32 kind, const CZQString&, const CGUIEventContext&)
{
    SetTributeAmountLevel(true, kind);
    return 1;
}

int32 CDiplomacyMenuListener::OnSetOfferTributeAmount(int32 kind, const CZQString&, const CGUIEventContext&)
{
    SetTributeAmountLevel(false, kind);
    return 1;
}

int32 CDiplomacyMenuListener::OnDemandTribute(const CGUIEventContext& context)
{
    const CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    const int32 party = SelectedParty();
    // The amount must be worked out before the cancel call below, which resets the level it
    // depends on.
    const int32 amount = world ? world->GetTributeAmount(LocalID(), m_DemandTributeLevel, true, party) : 0;
    // The 1 after the amount marks a demand; OnOfferTribute sends 0 in that place.
    PostCommand({kCmdTribute, 5, LocalID(), party, amount, 1, -1});
    return OnCancelDemandTribute(context);
}

int32 CDiplomacyMenuListener::OnOfferTribute(const CGUIEventContext& context)
{
    const CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    const int32 party = SelectedParty();
    const int32 amount = world ? world->GetTributeAmount(LocalID(), m_OfferTributeLevel, false, party) : 0;
    PostCommand({kCmdTribute, 5, LocalID(), party, amount, 0, -1});
    // Sending ends like a cancel: both offer panels close and the level is cleared.
    return OnCancelOfferTribute(context);
}

int32 CDiplomacyMenuListener::OnCancelDemandTribute(const CGUIEventContext&)
{
    Show(m_TributeDemandAmountPanel.Get(), false);
    Show(m_TributeDemandConfirmationPanel.Get(), false);
    // Clearing the level makes the next UpdateActionAvailability disable the confirm button until
    // an amount is chosen again.
    m_DemandTributeLevel = TRIBUTELEVEL_NONE;
    return 1;
}

int32 CDiplomacyMenuListener::OnCancelOfferTribute(const CGUIEventContext&)
{
    Show(m_TributeOfferAmountPanel.Get(), false);
    Show(m_TributeOfferConfirmationPanel.Get(), false);
    m_OfferTributeLevel = TRIBUTELEVEL_NONE;
    return 1;
}
