/*
 * Fills and drives the build menu: which tabs and building buttons show, which of them are
 * pressed, enabled or blinking, and what a click starts. Messages reach OnListenerMessage, which
 * hands them by number to the On... handlers, while Update polls the engine for the script's marks
 * and level hints. SelectTab stores the chosen tab and refreshes the third-party panel and the
 * buttons; UpdateTabs decides tab visibility and panel size. The choice between level view and
 * function view is a flag in CActivationManager, so SetView has to run before ApplyView or
 * SelectTab.
 */
#include "menus/hud/Buildmenu.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Game/ActivationManager.h"
#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/SetWindowListener.h"
#include "online/PlayerProfile.h"
#include "online/PlayerProfiles.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

constexpr int32 kToolTipNumber = 400;
// The highest player ID that the per-player checks here accept; valid IDs run from 0 to 29.
constexpr int32 kLastPlayer = 29;
constexpr int32 kKontorCapacityKg = 1000;
constexpr int32 kResidenceNeedCategoryA = 11;
constexpr int32 kResidenceNeedCategoryB = 15;
constexpr int32 kFactionNation = 1;
constexpr int32 kFactionAction = 200;
// The level view's first faction tab and its residents' level value.
constexpr int32 kFactionTab = 4;
constexpr int32 kFactionLevelValue = 5;
// Residents' level values count from here: value 7 belongs to tab 0 and value 10 to tab 3.
// OnNewLevel, OpenBuildMenuPage and UpdateTabs all subtract it to get a tab number.
constexpr int32 kFirstLevelValue = 7;

// The level view's categories per tab, then the function view's.
constexpr int32 kTabCategories[2][BuildmenuBase::kTabCount] = {{0, 1, 2, 3, 9, 10}, {4, 5, 6, 7, 8, -1}};

template <class T>
T* Element(const CZQString& name)
{
    return GetGUIElementMap().GetElementOrDummy<T>(name);
}

// Appends count numbered names in rising order, so a widget's position in the array follows from
// its number: prefix "BUILDMENU_TAB_" gives "BUILDMENU_TAB_0", "BUILDMENU_TAB_1" and so on.
template <class T>
void AddNames(GUIPointerArray<T>& array, const std::string& prefix, int32 count, const std::string& suffix = "")
{
    for (int32 i = 0; i < count; ++i)
        array.Add((prefix + std::to_string(i) + suffix).c_str());
}

CGUISequenceManager* Sequences()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? &core->GetSequenceManager() : nullptr;
}

// The balancing list for one category, or null while no balancing is loaded or when the category
// is out of range. A tab without a category (-1) therefore needs no test by the caller.
const std::vector<SBalancingBuildButton>* CategoryList(int32 category)
{
    if (g_pBalancing == nullptr || category < 0 || category >= CBuildmenuListener::kCategoryCount)
        return nullptr;
    return g_pBalancing->GetBuildingConstructionSettings(category);
}

int32 CategorySize(int32 category)
{
    const std::vector<SBalancingBuildButton>* list = CategoryList(category);
    return list != nullptr ? static_cast<int32>(list->size()) : 0;
}

// Accepts null, so callers can pass array entries whose widget was not found.
void SetVisible(CGUIWnd* window, bool shown)
{
    if (window != nullptr)
        window->SetVisible(shown, true, false);
}

// An "IsAchievable" building shows only once the current profile holds it
// among its ornament activations; without a profile it stays hidden.
bool IsAchievableUnlocked(int32 guid)
{
    // An asset that is missing, has no build costs or is not marked achievable counts as unlocked;
    // the profile matters for achievable buildings alone.
    const CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataBuildCost* cost = asset != nullptr ? asset->GetBuildCost() : nullptr;
    if (cost == nullptr || !cost->GetIsAchievable())
        return true;
    CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
    const CPlayerProfile* profile = profiles != nullptr ? profiles->FindProfile(profiles->GetCurrentProfileID()) : nullptr;
    return IsOrnamentActivated(profile, guid);
}

} // namespace

BuildmenuBase::BuildmenuBase() : CGUIListener(kMenuID)
{
    AddNames(m_Tabs, "BUILDMENU_TAB_", kTabCount);
    AddNames(m_TabLabels, "BUILDMENU_TAB_LABEL_", kTabCount);
    AddNames(m_Buttons, "BUILDMENU_BUTTON_", kButtonCount);
    // Faction buttons and locks are stored row after row under the same index, row *
    // kFactionButtonCount + column. UpdateFactionButtons relies on this to find the lock that lies
    // over a button.
    for (int32 r = 0; r < kFactionRowCount; ++r) {
        const std::string row = std::to_string(r);
        AddNames(m_FactionButtons, "BUILDMENU_FACTION_LEVEL_" + row + "_BUTTON_", kFactionButtonCount);
        AddNames(m_Locks, "LOCK_LEVEL_" + row + "_BUTTON_", kFactionButtonCount);
    }
    AddNames(m_FactionRowBoxes, "BUILDMENU_BOXLAYOUT_BUTTONS_LEVEL_", kFactionRowCount);
    AddNames(m_AchievementLabels, "BUILDMENU_ACHIEVEMENT_LABEL_", kFactionRowCount);
    // The first entry is a filler that keeps the array index equal to the row number;
    // UpdateFactionButtons uses separators from row 1 on.
    m_Separators.Add("");
    m_Separators.Add("BUILDMENU_SEPARATOR_LEVEL1");
    m_Separators.Add("BUILDMENU_SEPARATOR_LEVEL2");
    // Registered last, when the name arrays are complete.
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
}

// Takes back the registration made in the constructor, so that the core is not left with a pointer
// to a destroyed listener.
BuildmenuBase::~BuildmenuBase()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

int32 BuildmenuBase::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    const int32 handler = DispatchHandlerNumber(message, kEventCount);
    // Read for all messages alike, but just the tab selection and the build mode toggle use the
    // number.
    const int32 number = ParameterToInt(message.GetParameter(0));
    switch (handler) {
    case 1: return OnBuyBuildAchievement(context);
    case 2: return OnEndBuild(context);
    case 3: return OnSelectMenuTab(number, context);
    case 4: return OnStartBuild(context);
    case 5: return OnStartBuildFromShip(context);
    case 6: return OnStartPipette(context);
    case 7: return OnStartRemove(context);
    case 8: return OnToggleBuildmodeButton(number, context);
    case 9: return OnToggleMenuType(context);
    case 10: return OnUpdateButtonStates(context);
    case 11: return OnUpdateMenuTabs(context);
    case 12: return OnUpdateThirdpartyBuildmenu(context);
    default: return OnDefault(message);
    }
}

CBuildmenuListener::CBuildmenuListener(CGameEngine* engine) : m_Engine(engine)
{
    for (int32 tab = 0; tab < kTabCount; ++tab)
        SetTabCategory(tab, kTabCategories[0][tab]);
    // Needs m_Engine, which the initializer list has already set, because selecting a tab also
    // refreshes the panel and the buttons.
    SelectTab(0);
    m_TabToBlink = -1;
    // Low start values let the first UpdateTabs raise the highest tab to at least 0 and lay out
    // the panel as soon as one button is needed.
    m_HighestTab = -1;
    m_ThirdPartyPanel = false;
    m_PreparedButtonCount = 0;
}

CBuildmenuListener::~CBuildmenuListener() = default;

// The category shown by a tab in the given view, where a view other than 0 means the function
// view. Returns -1 for a tab out of range and for tab 5 of the function view, which has no
// category.
int32 CBuildmenuListener::TabCategory(int32 view, int32 tab)
{
    if (tab < 0 || tab >= kTabCount)
        return -1;
    return kTabCategories[view != 0 ? 1 : 0][tab];
}

// 1 for the function view, 0 for the level view. Without an activation manager the answer is 0 and
// SetView has no effect, so the menu stays in the level view.
int32 CBuildmenuListener::GetView()
{
    CActivationManager* activation = CActivationManager::GetInstance();
    return activation != nullptr && activation->m_alternativeBuildmenuSorting ? 1 : 0;
}

void CBuildmenuListener::SetView(int32 view)
{
    if (CActivationManager* activation = CActivationManager::GetInstance())
        activation->m_alternativeBuildmenuSorting = view != 0;
}

// The GUID being placed in building or street mode, otherwise -1. Click handling accepts positive
// GUIDs only, so -1 matches no clicked button.
int32 CBuildmenuListener::GetPlacingGUID()
{
    const CSetWindowListener* input = CSetWindowListener::GetCurrent();
    if (input == nullptr)
        return -1;
    const int32 mode = input->GetMode();
    return mode == CSetWindowListener::kModeBuilding || mode == CSetWindowListener::kModeStreet ? input->GetGUID()
                                                                                                 : -1;
}

// Gives a tab button the icon and tooltip of a category. The tab must lie between 0 and kTabCount
// - 1, as it indexes the array unchecked; an invalid category such as -1 leaves the button as it
// was.
void CBuildmenuListener::SetTabCategory(int32 tab, int32 category)
{
    CGUIWndButton* button = m_Tabs[static_cast<size_t>(tab)];
    if (button == nullptr || g_pGUIBalancing == nullptr || category < 0 || category >= kCategoryCount)
        return;
    button->SetIconGUID(g_pGUIBalancing->GetBuildmenuCategoryIconGUID(category), false);
    button->SetStateToolTip(g_pGUIBalancing->GetBuildmenuCategoryTooltipGUID(category), 0, kToolTipNumber);
}

CBuildmenuListener::SWorldProgress CBuildmenuListener::ReadWorldProgress() const
{
    SWorldProgress progress;
    const CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    if (world == nullptr)
        return progress;
    const int32 player = m_Engine->m_CurPlayerID;
    progress.m_ResidentsLevelEver = world->GetMaximumResidentsLevelEver(player);
    progress.m_OrientLevelEver = world->GetMaximumOrientLevelEver(player);
    // The developer switch that counts every goal as reached lifts the rules.
    progress.m_RulesLifted = world->AreAllIntermediateLevelsReached();
    return progress;
}

bool CBuildmenuListener::IsRulesSwitchSet() const { return ReadWorldProgress().m_RulesLifted; }

// Compares the engine's state with the last values seen and acts on changes only, so repeated
// calls with nothing new do no button work.
void CBuildmenuListener::Update()
{
    if (m_Engine == nullptr)
        return;
    // The script's marks become the blink set when they changed.
    if (const CTriggerEngine* triggers = m_Engine->GetTriggerEngine();
        triggers != nullptr && triggers->GetMarkedBuildMenuRevision() != m_SeenMarkRevision) {
        // The returned revision is stored with the copied marks; without it the test above would
        // succeed on each call and rebuild the buttons again.
        m_SeenMarkRevision = triggers->CopyMarkedBuildMenuEntries(m_BlinkSet);
        UpdateButtons();
    }
    if (m_Engine->m_LastMenuHint == m_SeenMenuHint)
        return;
    // Negative hints are remembered too, though they trigger nothing. After 8, -1, 8, each seen by
    // a call, the second 8 counts as new again.
    m_SeenMenuHint = m_Engine->m_LastMenuHint;
    if (m_SeenMenuHint >= 0)
        OnNewLevel(m_SeenMenuHint);
}

int32 CBuildmenuListener::FactionPlayer() const
{
    return m_Engine != nullptr ? m_Engine->FindPlayerByValue(kFactionNation) : -1;
}

void CBuildmenuListener::PostFactionAction(int32 factionPlayer)
{
    // A player action changes the third parties' state: it goes through the
    // lock-step path so that every participant runs it at the same tick.
    // Without a player of the faction there is nobody to address (-1 would
    // reach every player).
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    IMainControlLink* link = m_Engine != nullptr ? m_Engine->GetMainControlLink() : nullptr;
    if (world == nullptr || world->GetThirdPartyManager() == nullptr || link == nullptr || factionPlayer < 0)
        return;
    link->PostGameCommand({CWorldManager::kCmdPlayerAction, 4, kFactionAction, m_Engine->m_CurPlayerID, factionPlayer, 0});
}

// Makes a tab the current one in the active view. Each view keeps its own tab (m_FunctionTab or
// m_LevelTab), so switching views returns to where the player was. m_FactionTab is 0 unless a
// faction tab of the level view is open, and that value later decides which button set
// UpdateButtons fills.
void CBuildmenuListener::SelectTab(int32 tab)
{
    const int32 view = GetView();
    if (view == 1 || tab < kFactionTab) {
        m_FactionTab = 0;
    } else {
        m_FactionTab = tab;
        PostFactionAction(FactionPlayer());
    }
    // Becomes the category whose text heads the page. Function tab 2 gives 6, level tab 2 stays 2,
    // and faction tabs 4 and 5 give 9 and 10, in line with kTabCategories.
    int32 title = tab;
    CGUIWndCardLayout* cards = Element<CGUIWndCardLayout>(m_CardLayout);
    const auto showCard = [&](const CZQString& card) {
        if (cards != nullptr) {
            cards->SetCurrentCard(card.GetString());
            cards->CancelTimedCard();
        }
    };
    if (view == 1) {
        m_FunctionTab = tab;
        showCard(m_CardOwn);
        title = tab + 4;
    } else if (m_FactionTab == 0) {
        m_LevelTab = tab;
        showCard(m_CardOwn);
    } else {
        m_LevelTab = tab;
        showCard(m_CardFaction);
        title = tab + 5;
    }
    if (g_pGUIBalancing != nullptr && title >= 0 && title < kCategoryCount)
        if (CGUIWndLabel* label = Element<CGUIWndLabel>(m_LevelTextLabel))
            label->SetTextGUID(g_pGUIBalancing->GetBuildmenuCategoryTextGUID(title), true);
    // Has to follow the assignments above: the panel reads m_LevelTab, and the buttons read
    // m_FactionTab and the tab of the current view.
    UpdateThirdPartyPanel();
    UpdateButtons();
    // The array is indexed before the condition tests the range, hence the clamp. Tab 7 would read
    // button 5 and then be refused.
    if (CGUIWndButton* button = m_Tabs[static_cast<size_t>(std::clamp(tab, 0, kTabCount - 1))];
        button != nullptr && tab >= 0 && tab < kTabCount)
        button->SetToggled(true, false);
}

// Brings tabs, icons and buttons in line with the view flag, which the caller must have set
// beforehand. Only the first five tabs change their category between the views; tab 5 has none in
// the function view and keeps its level view icon.
void CBuildmenuListener::ApplyView()
{
    if (GetView() == 1) {
        SelectTab(m_FunctionTab);
        for (int32 tab = 0; tab < 5; ++tab)
            SetTabCategory(tab, kTabCategories[1][tab]);
        for (int32 tab = 0; tab < 5; ++tab)
            SetVisible(m_TabLabels[static_cast<size_t>(tab)], true);
        // UpdateTabs leaves this label alone in the function view, so it has to be hidden here. On
        // the way back to the level view, UpdateTabs decides about it again.
        SetVisible(m_TabLabels[5], false);
    } else {
        SelectTab(m_LevelTab);
        for (int32 tab = 0; tab < 5; ++tab)
            SetTabCategory(tab, kTabCategories[0][tab]);
    }
    UpdateTabs();
}

void CBuildmenuListener::UpdateTabs()
{
    // The world's values are the local player's (the global ones for player
    // -1, none above 29).
    const int32 player = m_Engine != nullptr ? m_Engine->m_CurPlayerID : -1;
    const SWorldProgress progress = player <= kLastPlayer ? ReadWorldProgress() : SWorldProgress();
    const int32 levelEver = progress.m_ResidentsLevelEver;
    const int32 orientEver = progress.m_OrientLevelEver;
    // The highest residents' tab reached: a level of 9 gives 2 and so opens tabs 0 to 2. Level 7
    // and anything below give 0, which keeps the first tab available.
    const int32 unlocked = levelEver > kFirstLevelValue ? levelEver - kFirstLevelValue : 0;
    const bool rules = progress.m_RulesLifted;
    if (GetView() == 1) {
        for (int32 i = 0; i < 5; ++i)
            SetVisible(m_TabLabels[static_cast<size_t>(i)], CategorySize(i + 4) > 0);
    } else {
        for (int32 i = 0; i < 4; ++i)
            SetVisible(m_TabLabels[static_cast<size_t>(i)], CategorySize(i) > 0 && (i <= unlocked || rules));
        // Opening the tab answers the hint, so it no longer asks for a blink.
        if (m_TabToBlink == m_LevelTab)
            m_TabToBlink = -1;
        if (m_TabToBlink >= 0 && m_TabToBlink < kTabCount)
            if (CGUISequenceManager* sequences = Sequences()) {
                const std::string tabName = m_Tabs.GetName(static_cast<size_t>(m_TabToBlink));
                // UpdateTabs can run many times while a hint is pending; a tab that already has a
                // sequence is left to play on.
                if (!sequences->HasSequences(tabName))
                    sequences->StartSequence(kFirstBlinkSequence, "complete", tabName, false);
            }
        const CPlayer* local = m_Engine != nullptr ? m_Engine->GetCurrentPlayer() : nullptr;
        SetVisible(m_TabLabels[4], rules || (local != nullptr && local->HasMetNation(kFactionNation)));
        const int32 titles = local != nullptr ? local->GetUnlockedLevelInfo().m_Count : -1;
        // Three unlocked titles or a level of 5 reached at any time is enough; the rules switch
        // replaces both.
        SetVisible(m_TabLabels[5], rules || titles >= 3 || orientEver >= 5);
    }
    // Never falls. ResizePanel reads this value, so it must be updated before that call.
    m_HighestTab = std::max(m_HighestTab, rules ? 3 : unlocked);
    ResizePanel();
    for (int32 tab = 0; tab < kTabCount; ++tab)
        if (CGUIWndButton* button = m_Tabs[static_cast<size_t>(tab)])
            button->SetAlpha(button->IsToggled() ? 1.0f : 127.0f / 255.0f);
}

// Tells whether the current player has reached an intermediate level. Without a player, or with a
// level outside the array, the answer is no, unless the rules switch is set.
bool CBuildmenuListener::IsVisibleForPlayer(int32 intermediateLevel) const
{
    if (IsRulesSwitchSet())
        return true;
    const CPlayer* player = m_Engine != nullptr ? m_Engine->GetCurrentPlayer() : nullptr;
    return player != nullptr && intermediateLevel >= 0 && intermediateLevel < CPlayer::kIntermediateLevelCount &&
           player->m_IntermediateLevels[intermediateLevel] != 0;
}

bool CBuildmenuListener::IsBuildingUnlocked(int32 guid) const
{
    if (IsRulesSwitchSet())
        return true;
    const CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataBuildCost* cost = asset != nullptr ? asset->GetBuildCost() : nullptr;
    // A building without build costs is treated as needing level 0, and that level still has to be
    // reached by the player.
    return IsVisibleForPlayer(cost != nullptr ? cost->GetNeedsIntermediateLevel() : 0);
}

// Hides a button and ends its sequences. Buttons are reused for other buildings when the tab
// changes, so a blink left running could show up on the wrong building.
void CBuildmenuListener::HideBuildingButton(CGUIWndButton* button)
{
    if (button == nullptr)
        return;
    SetVisible(button, false);
    CGUISequenceManager* sequences = Sequences();
    if (sequences != nullptr && sequences->HasSequences(button->GetAccessID()))
        sequences->FinishAllSequences(button->GetAccessID());
}

void CBuildmenuListener::ShowBuildingButton(CGUIWndButton* button, int32 guid, int32 tooltip)
{
    if (button == nullptr)
        return;
    SetVisible(button, true);
    // The icon GUID is also the button's record of its building: SendingBuildButton, OnStartBuild
    // and OnUpdateMenuTabs read it back. Setting another icon here would change what a click
    // builds.
    button->SetIconGUID(guid, false);
    button->SetToggled(guid == GetPlacingGUID(), false);
    button->SetStateToolTip(tooltip, 0, kToolTipNumber);
    button->SetEnabled(CanBuildHere(guid));
}

// Matches a button's blinking to m_BlinkSet. A sequence that is already running is not started
// again, so frequent refreshes don't throw the blink back to its beginning.
void CBuildmenuListener::UpdateBlink(CGUIWndButton* button, int32 guid)
{
    CGUISequenceManager* sequences = Sequences();
    if (button == nullptr || sequences == nullptr)
        return;
    const std::string name = button->GetAccessID();
    if (m_BlinkSet.count(guid) != 0) {
        if (!sequences->IsSequenceRunning(name, m_BlinkSequence))
            sequences->StartSequence(m_BlinkSequence, "Complete", name, false);
    } else if (sequences->HasSequences(name)) {
        sequences->FinishAllSequences(name);
    }
}

void CBuildmenuListener::UpdateButtons()
{
    if (m_FactionTab == kFactionTab || m_FactionTab == kFactionTab + 1)
        UpdateFactionButtons();
    else
        UpdateOrdinaryButtons();
}

// Button i stands for entry i of the current category, and the rest are hidden. A locked entry
// leaves its own button hidden and later entries do not move up: with entry 3 locked, entry 4
// still uses button 4.
void CBuildmenuListener::UpdateOrdinaryButtons()
{
    const bool function = GetView() == 1;
    const std::vector<SBalancingBuildButton>* list = CategoryList(function ? m_FunctionTab + 4 : m_LevelTab);
    for (int32 i = 0; i < kButtonCount; ++i) {
        CGUIWndButton* button = m_Buttons[static_cast<size_t>(i)];
        if (list == nullptr || i >= static_cast<int32>(list->size())) {
            HideBuildingButton(button);
            continue;
        }
        const SBalancingBuildButton& entry = (*list)[static_cast<size_t>(i)];
        // The function view also asks for the intermediate level in the building's own costs, on
        // top of the level named in the menu entry.
        if ((function && !IsBuildingUnlocked(entry.m_BuildingGUID)) ||
            !IsVisibleForPlayer(entry.m_VisibleFromIntermediatelevel) || !IsAchievableUnlocked(entry.m_BuildingGUID)) {
            HideBuildingButton(button);
            continue;
        }
        ShowBuildingButton(button, entry.m_BuildingGUID, entry.m_BuildButtonTooltip);
        UpdateBlink(button, entry.m_BuildingGUID);
    }
}

// Fills the rows of the open faction tab: unlocked rows, then the next one under locks as a
// preview. A row's index in the whole balancing list, not its place on the tab, is compared with
// the number of unlocked titles.
void CBuildmenuListener::UpdateFactionButtons()
{
    const int32 category = m_FactionTab + 5;
    const CPlayer* player = m_Engine != nullptr ? m_Engine->GetCurrentPlayer() : nullptr;
    const int32 unlockedCount = player != nullptr ? player->GetUnlockedLevelInfo().m_Count : -1;
    struct SRow {
        const SBalancingFactionBuildMenu* m_Row;
        int32 m_Index;
    };
    std::vector<SRow> rows;
    if (g_pBalancing != nullptr) {
        const std::vector<SBalancingFactionBuildMenu>* all = g_pBalancing->GetFactionBuildingConstructionSettings();
        for (size_t i = 0; all != nullptr && i < all->size(); ++i)
            if ((*all)[i].m_Level == category)
                rows.push_back({&(*all)[i], static_cast<int32>(i)});
    }
    // Ends as the tab's last unlocked row, or -1 for none. If the tab's rows had list indices 3, 4
    // and 5 and the player had 5 titles, 3 and 4 would pass and k would be 1.
    int32 k = -1;
    for (const SRow& row : rows)
        if (row.m_Index < unlockedCount)
            ++k;
    const bool rules = IsRulesSwitchSet();
    for (int32 r = 0; r < kFactionRowCount; ++r) {
        // One row more than the unlocked ones is filled: with k = 0 these are rows 0 and 1. Row 0
        // is filled even when nothing is unlocked.
        const bool filled = r == 0 || rules || k >= r - 1;
        const SBalancingFactionBuildMenu* row = r < static_cast<int32>(rows.size()) ? rows[static_cast<size_t>(r)].m_Row
                                                                                    : nullptr;
        for (int32 j = 0; j < kFactionButtonCount; ++j) {
            const size_t at = static_cast<size_t>(r * kFactionButtonCount + j);
            CGUIWndButton* button = m_FactionButtons[at];
            const bool has = filled && row != nullptr && j < static_cast<int32>(row->m_Buildings.size());
            const SBalancingBuildButton* entry = has ? &row->m_Buildings[static_cast<size_t>(j)] : nullptr;
            if (entry == nullptr || !IsAchievableUnlocked(entry->m_BuildingGUID) ||
                !IsVisibleForPlayer(entry->m_VisibleFromIntermediatelevel)) {
                SetVisible(button, false);
                continue;
            }
            ShowBuildingButton(button, entry->m_BuildingGUID, entry->m_BuildButtonTooltip);
            SetVisible(m_Locks[at], false);
        }
    }
    // The locks over the next locked row.
    const int32 lockedRow = k == 0 ? 1 : (k == 1 ? 2 : (k == 2 ? -1 : 0));
    // Must come after the loop above, which hides the lock of each button it shows. With k = 0 the
    // locks go over row 1, with k = 2 no row is left to lock.
    if (lockedRow >= 0)
        for (int32 j = 0; j < kFactionButtonCount; ++j)
            SetVisible(m_Locks[static_cast<size_t>(lockedRow * kFactionButtonCount + j)], true);
    for (int32 j = 0; j < kFactionRowCount; ++j) {
        CGUIWndLabel* label = m_AchievementLabels[static_cast<size_t>(j)];
        const bool unlocked = j <= k || rules;
        const bool next = j == k + 1;
        const bool shown = unlocked || next;
        SetVisible(label, shown);
        SetVisible(m_FactionRowBoxes[static_cast<size_t>(j)], shown);
        if (j > 0)
            SetVisible(m_Separators[static_cast<size_t>(j)], shown);
        if (!shown || label == nullptr)
            continue;
        const SRow* row = j < static_cast<int32>(rows.size()) ? &rows[static_cast<size_t>(j)] : nullptr;
        // An unlocked row takes the background of its list index plus 1, so index 3 gives 4.
        // Background 0 serves locked rows and the case where the rules are lifted.
        label->SetBackgroundIndex(unlocked && !rules && row != nullptr ? row->m_Index + 1 : 0);
        if (row != nullptr)
            label->SelectStateToolTip(row->m_Row->m_LevelTooltip, 3);
    }
}

// Works out the largest number of buttons among the tabs considered and fits the panel to it, so
// one size serves them all. The panel grows but never shrinks.
void CBuildmenuListener::ResizePanel()
{
    int32 needed = 0;
    // Only residents' tabs reached so far count: a highest tab of 1 measures categories 0 and 1.
    const int32 levelTabs = std::min(m_HighestTab + 1, 4);
    for (int32 category = 0; category < levelTabs; ++category)
        needed = std::max(needed, CategorySize(category));
    for (int32 category = 4; category <= 7; ++category) {
        int32 unlocked = 0;
        if (const std::vector<SBalancingBuildButton>* list = CategoryList(category))
            for (const SBalancingBuildButton& entry : *list)
                unlocked += IsBuildingUnlocked(entry.m_BuildingGUID) ? 1 : 0;
        needed = std::max(needed, unlocked);
    }
    int32 last = -1;
    if (m_Engine != nullptr && m_Engine->GetCurrentPlayer() != nullptr) {
        const std::vector<int32>* titles = g_pBalancing != nullptr ? g_pBalancing->GetOrientTitles() : nullptr;
        // Used as an inclusive bound below, so a count of 2 takes in rows 0, 1 and 2, the last
        // being the next locked one. With the rules lifted, the bound is the last title's index.
        last = IsRulesSwitchSet() ? (titles != nullptr ? static_cast<int32>(titles->size()) : 0) - 1
                                  : m_Engine->GetCurrentPlayer()->GetUnlockedLevelInfo().m_Count;
    }
    int32 nomads = 0;
    int32 others = 0;
    if (const std::vector<SBalancingFactionBuildMenu>* rows =
            g_pBalancing != nullptr ? g_pBalancing->GetFactionBuildingConstructionSettings() : nullptr)
        for (int32 i = 0; i < static_cast<int32>(rows->size()) && (i == 0 || i <= last); ++i) {
            const SBalancingFactionBuildMenu& row = (*rows)[static_cast<size_t>(i)];
            int32& sum = row.m_Level == kFirstFactionCategory ? nomads : others;
            // Rows are counted in whole lines of five. Rows 0 and 1 with 7 and 4 buildings, both
            // in the same category, give 10 + 5 plus the extra 5 for row 1, which makes 20.
            sum += row.m_Buildings.size() > 5 ? 10 : 5;
            if (i == 1 || i == 4)
                sum += 5;
        }
    needed = std::max({needed, nomads, others});
    if (needed <= m_PreparedButtonCount)
        return;
    m_PreparedButtonCount = needed;
    // The box is fitted to its visible children, so the first needed buttons are shown for the
    // measurement. Their real visibility is kept here and put back at the end, otherwise empty or
    // locked buttons would stay on screen.
    std::vector<bool> visible(kButtonCount);
    for (int32 i = 0; i < kButtonCount; ++i) {
        CGUIWndButton* button = m_Buttons[static_cast<size_t>(i)];
        visible[static_cast<size_t>(i)] = button != nullptr && button->IsVisible(false);
        SetVisible(button, i < needed);
    }
    CGUIWndBoxLayout* box = Element<CGUIWndBoxLayout>(m_ButtonBox);
    if (box != nullptr) {
        box->Arrange();
        box->FitToChildren(1, 0, -1, -1, -1, -1, false);
        if (CGUIWndLabel* background = Element<CGUIWndLabel>(m_AchievementButtonBackground)) {
            const RECT own = background->GetRect(false);
            const RECT layout = box->GetRect(false);
            // Only top and bottom follow the button box; the background keeps its own left and
            // right edges.
            background->SetRect(own.left, layout.top, own.right, layout.bottom);
        }
    }
    for (int32 i = 0; i < kButtonCount; ++i)
        SetVisible(m_Buttons[static_cast<size_t>(i)], visible[static_cast<size_t>(i)]);
}

// Ties the third-party selection to the faction tabs. With the menu visible on such a tab, it
// selects the faction's player if nobody is selected; otherwise it takes back a selection it made
// itself. m_ThirdPartyPanel remembers that it was made here.
void CBuildmenuListener::UpdateThirdPartyPanel()
{
    CThirdMessageList* messages = m_Engine != nullptr ? m_Engine->GetThirdMessageList() : nullptr;
    if (messages == nullptr)
        return;
    const int32 faction = FactionPlayer();
    // TODO: the strategy map keeps no shown third party yet (kept for the
    // strategy map's open issues); only the message list's selection counts
    // as shown.
    const int32 shown = messages->m_SelectedPlayerID;
    CGUIWndFrame* menu = Element<CGUIWndFrame>(m_Buildmenu);
    if (menu != nullptr && menu->IsVisible(false) && m_LevelTab >= kFactionTab) {
        // An existing selection is left alone, which also keeps repeated calls from posting the
        // faction action again.
        if (shown != -1 || faction < 0)
            return;
        messages->SelectThirdParty(faction);
        PostFactionAction(faction);
        m_ThirdPartyPanel = true;
        return;
    }
    // A selection made elsewhere, or changed to another player since, is not this menu's to close.
    if (!m_ThirdPartyPanel || shown != faction)
        return;
    // m_Engine needs no test here, as the message list obtained above came from it.
    CWorldManager* world = m_Engine->GetWorldManager();
    const CBaseObject* first = world != nullptr ? world->GetFirstSelected() : nullptr;
    const bool factionWarehouse = first != nullptr && first->m_PlayerID == faction &&
                                  first->GetPropertyData() != nullptr &&
                                  first->GetPropertyData()->GetWarehouse() != nullptr;
    // While one of the faction's warehouses is selected in the world, the selection stays; just
    // the menu's claim on it ends.
    if (!factionWarehouse) {
        messages->m_SelectedPlayerID = -1;
        messages->SetChanged();
    }
    m_ThirdPartyPanel = false;
}

// Decides whether a building's button is enabled on the current island. If that island is not
// found, island 0 stands in. Kontors and residences have their own tests here, and all other
// buildings are left to the world's CanPlayerBuild.
bool CBuildmenuListener::CanBuildHere(CGameEngine* engine, int32 guid)
{
    CWorldManager* world = engine != nullptr ? engine->GetWorldManager() : nullptr;
    if (world == nullptr)
        return false;
    int32 islandId = engine->m_CurrentIslandID;
    CIsland* island = world->GetIsland(islandId);
    if (island == nullptr) {
        islandId = 0;
        island = world->GetIsland(0);
    }
    const CPropertyDataContainer* asset = GetAssetByGUID(guid);
    if (asset == nullptr || island == nullptr)
        return false;
    const int32 player = engine->m_CurPlayerID;
    if (world->IsKontor(guid)) {
        // Also catches the fallback above, since islandId was set to 0 there: no kontor can be
        // started this way without a real current island.
        if (islandId == 0 || player < 0 || player > kLastPlayer)
            return false;
        const CWarehouse* warehouse = island->GetWarehouse(player);
        // A capacity of 1000 passes, 999 does not.
        return warehouse != nullptr && warehouse->GetCapacity() / kKontorCapacityKg >= 1;
    }
    if (asset->GetResidenceBuilding() != nullptr) {
        bool found = false;
        if (player >= 0 && player <= kLastPlayer) {
            // A residence needs at least one object of the player in either of the two categories
            // on the island. The callback just notes that something was found, and the ID check
            // keeps invalid players from being looked up.
            island->ForEachObject(kResidenceNeedCategoryA, player, [&](int32) { found = true; });
            island->ForEachObject(kResidenceNeedCategoryB, player, [&](int32) { found = true; });
        }
        return found;
    }
    return world->CanPlayerBuild(guid, player, islandId);
}

void CBuildmenuListener::OpenBuildMenuPage(int32 page)
{
    // Pages are tabs of the level view, so that view is restored first. In the function view the
    // same tab number would stand for another category.
    if (GetView() == 1) {
        SetView(0);
        ApplyView();
    }
    // Page 5 opens tab 4, page 9 opens tab 2. Any other value, such as 6, leaves the level view on
    // its remembered tab.
    if (page == kFactionLevelValue)
        SelectTab(kFactionTab);
    else if (page >= kFirstLevelValue && page <= kFirstLevelValue + 3)
        SelectTab(page - kFirstLevelValue);
}

// Only notes which tab should blink; UpdateTabs starts the sequence and ignores numbers that are
// no tab. Level 8 marks tab 1. In the function view residents' levels are dropped, as its tabs
// don't stand for levels, while the faction's value is kept.
void CBuildmenuListener::OnNewLevel(int32 level)
{
    if (level == kFactionLevelValue)
        m_TabToBlink = kFactionTab;
    else if (GetView() == 0)
        m_TabToBlink = level - kFirstLevelValue;
}

void CBuildmenuListener::SetBlink(int32 guid, bool on)
{
    if (on)
        m_BlinkSet.insert(guid);
    else
        m_BlinkSet.erase(guid);
    UpdateButtons();
}

void CBuildmenuListener::ClearBlinks()
{
    m_BlinkSet.clear();
    UpdateButtons();
}

int32 CBuildmenuListener::OnBuyBuildAchievement(const CGUIEventContext& /*context*/) { return 1; }

int32 CBuildmenuListener::OnEndBuild(const CGUIEventContext& /*context*/)
{
    if (CQuorToolBar* toolBar = m_Engine != nullptr ? m_Engine->GetToolBar() : nullptr)
        toolBar->CloseOpenPanels();
    return 1;
}

int32 CBuildmenuListener::OnSelectMenuTab(int32 tab, const CGUIEventContext& /*context*/)
{
    SelectTab(tab);
    return 1;
}

namespace
{

// The clicked building button and its GUID; null unless a button with a
// positive icon GUID sent the event.
CGUIWndButton* SendingBuildButton(const CGUIEventContext& context)
{
    // The widget type is checked before the cast, because the event's sender can be any kind of
    // window.
    CGUIWnd* sender = context.m_Sender;
    if (sender == nullptr || sender->GetWidgetType() != CGUIWndButton::kWidgetType)
        return nullptr;
    CGUIWndButton* button = static_cast<CGUIWndButton*>(sender);
    return button->GetIconGUID() > 0 ? button : nullptr;
}

} // namespace

int32 CBuildmenuListener::OnStartBuild(const CGUIEventContext& context)
{
    CGUIWndButton* button = SendingBuildButton(context);
    CQuorToolBar* toolBar = m_Engine != nullptr ? m_Engine->GetToolBar() : nullptr;
    if (button == nullptr || toolBar == nullptr)
        return 1;
    const int32 guid = button->GetIconGUID();
    // Taken before the panels are closed, since the comparison below needs the placement that was
    // active at the moment of the click.
    const int32 placing = GetPlacingGUID();
    toolBar->CloseOpenPanels();
    // The same building's button again ends its placement.
    if (guid == placing)
        return 1;
    if (!button->IsToggled())
        button->SetToggled(true, false);
    StartBuildPlacement(m_Engine, guid);
    return 1;
}

int32 CBuildmenuListener::OnStartBuildFromShip(const CGUIEventContext& context)
{
    CGUIWndButton* button = SendingBuildButton(context);
    CQuorToolBar* toolBar = m_Engine != nullptr ? m_Engine->GetToolBar() : nullptr;
    if (button == nullptr || toolBar == nullptr)
        return 1;
    toolBar->CloseOpenPanels();
    if (CGUIWndSetBuilding* window = toolBar->GetSetBuildingWnd())
        window->StartFromShip(button, button->GetIconGUID());
    return 1;
}

int32 CBuildmenuListener::OnStartPipette(const CGUIEventContext& /*context*/)
{
    CGUIListenerHelper::GetInstance().TogglePipette();
    return 1;
}

int32 CBuildmenuListener::OnStartRemove(const CGUIEventContext& /*context*/)
{
    CGUIListenerHelper::GetInstance().ToggleRemoveMode();
    return 1;
}

// Presses the sending button in while remove mode is active and the message's value is 0. Any
// other value releases it, whatever the mode.
int32 CBuildmenuListener::OnToggleBuildmodeButton(int32 value, const CGUIEventContext& context)
{
    CGUIWnd* sender = context.m_Sender;
    if (sender == nullptr || sender->GetWidgetType() != CGUIWndButton::kWidgetType)
        return 1;
    const CSetWindowListener* input = CSetWindowListener::GetCurrent();
    const bool removing = input != nullptr && input->GetMode() == CSetWindowListener::kModeRemove;
    static_cast<CGUIWndButton*>(sender)->SetToggled(value == 0 && removing, false);
    return 1;
}

int32 CBuildmenuListener::OnToggleMenuType(const CGUIEventContext& /*context*/)
{
    // The flag is switched first because ApplyView and the methods it calls read the view from it.
    SetView(GetView() == 1 ? 0 : 1);
    ApplyView();
    return 1;
}

int32 CBuildmenuListener::OnUpdateButtonStates(const CGUIEventContext& /*context*/)
{
    UpdateButtons();
    return 1;
}

int32 CBuildmenuListener::OnUpdateMenuTabs(const CGUIEventContext& /*context*/)
{
    UpdateTabs();
    UpdateThirdPartyPanel();
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    // Refreshes the enabled state of the first kontor button without rebuilding the whole page.
    // The icon GUID identifies it, and the search stops there.
    for (int32 i = 0; world != nullptr && i < kButtonCount; ++i) {
        CGUIWndButton* button = m_Buttons[static_cast<size_t>(i)];
        if (button == nullptr || !world->IsKontor(button->GetIconGUID()))
            continue;
        button->SetEnabled(CanBuildHere(button->GetIconGUID()));
        break;
    }
    // Keeps the toggle in step with the view, which OpenBuildMenuPage can change without a click
    // on it.
    if (CGUIWndButton* toggle = Element<CGUIWndButton>(m_ToggleBuildtypeButton))
        toggle->SetToggled(GetView() == 1, false);
    return 1;
}

int32 CBuildmenuListener::OnUpdateThirdpartyBuildmenu(const CGUIEventContext& /*context*/)
{
    UpdateThirdPartyPanel();
    return 1;
}
