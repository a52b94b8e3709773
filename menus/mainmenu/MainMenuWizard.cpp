// The endless-game wizard: the 26 setting events, the random seed, the page
// navigation and the rebuild of its five pages with the difficulty bar and
// the three computer-player slots. Every handler writes m_CustomGameParameters
// and rebuilds the whole wizard, so the windows always show the record.

#include "menus/mainmenu/MainMenuListener.h"

#include "Game/SharedRecords.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataIdentity.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/text/Editfield.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "online/PlayerProfiles.h"

#include <iterator>
#include <sstream>
#include <string>

namespace
{
using P = CGameCreateParameters;

// One setting event: how many values it takes (0 .. count - 1), how a value
// is stored, and whether the victory conditions are checked again after it.
struct SWizardSetting {
    // Also the guard for the value's later use: a value below the count serves as the index of a
    // button when the pages are rebuilt.
    int32 m_Count;
    // A plain function pointer, so the lambdas in the table may not capture anything; the record
    // to change comes in as the argument.
    void (*m_Set)(P&, int32);
    // Set, among others, for the corsair strength and the quest frequency, two values the victory
    // page also reads to enable some of its labels.
    bool m_Validate;
};

// The condition's index is a template argument, so each instance has the plain signature m_Set
// expects and one function body serves all the simple conditions.
template <int32 Condition>
void SetCondition(P& p, int32 v)
{
    p.m_VictoryConditions[Condition] = v;
}

// For the entries using SetCondition the event's value is stored unchanged, and the victory page
// uses the stored number directly as the button to toggle.
const SWizardSetting kAllHonourUnlocks{2, &SetCondition<P::VC_ALL_HONOUR_UNLOCKS>, false};
const SWizardSetting kAmbassadors{4, &SetCondition<P::VC_ENVOYS>, false};
const SWizardSetting kCorsairStrength{4, [](P& p, int32 v) { p.m_CorsairStrength = v; }, true};
const SWizardSetting kDemolitionReturn{3, [](P& p, int32 v) { p.m_DemolitionReturn = v; }, false};
const SWizardSetting kDiplomacy{3,
                                [](P& p, int32 v) {
                                    // One choice is spread over two flags, and both are written
                                    // each time, so at most one is 1. Value 0 clears both, 1 sets
                                    // the survivor flag and 2 the alliance flag; the victory page
                                    // turns the pair back into 0, 1 or 2.
                                    p.m_VictoryConditions[P::VC_SURVIVOR] = v == 1 ? 1 : 0;
                                    p.m_VictoryConditions[P::VC_ALLIANCE_WITH_ALL_CSPS] = v == 2 ? 1 : 0;
                                },
                                false};
const SWizardSetting kDiscoveredMap{2, [](P& p, int32 v) { p.m_DiscoveredMap = v != 0; }, false};
const SWizardSetting kEndQuestsFinished{4, &SetCondition<P::VC_EMPEROR_AND_SULTAN_QUESTS_FINISHED>, false};
const SWizardSetting kFertility{3, [](P& p, int32 v) { p.m_Fertilities = v; }, false};
const SWizardSetting kGoldEarned{4, &SetCondition<P::VC_GOLD_EARNED>, false};
const SWizardSetting kInhabitants{4, &SetCondition<P::VC_INHABITANTS>, false};
// The choices 0 to 2 are stored as 1 to 3, the same in every entry of the treaty list. The
// diplomacy page reads the first entry and subtracts 1, so choice 2 is stored as 3 and toggles
// button 2 again.
const SWizardSetting kInitialTreaties{3,
                                      [](P& p, int32 v) {
                                          for (int32& treaty : p.m_InitialTreaty) {
                                              treaty = v + 1;
                                              p.ValidateVictoryConditions();
                                          }
                                      },
                                      true};
const SWizardSetting kIslandDifficulty{3, [](P& p, int32 v) { p.m_IslandDifficulty = v; }, false};
const SWizardSetting kIslandSize{3, [](P& p, int32 v) { p.m_IslandSize = v; }, false};
const SWizardSetting kMonumentBuilt{4, &SetCondition<P::VC_MONUMENT_BUILT>, false};
const SWizardSetting kNeutralBuildings{3, [](P& p, int32 v) { p.m_NeutralBuildingAmount = v; }, false};
const SWizardSetting kNoblemen{4, &SetCondition<P::VC_NOBLEMAN>, false};
const SWizardSetting kQuestFrequency{3, [](P& p, int32 v) { p.m_QuestFrequency = v; }, true};
const SWizardSetting kQuestsFinished{4, &SetCondition<P::VC_QUESTS_FINISHED>, false};
const SWizardSetting kResources{3, [](P& p, int32 v) { p.m_Resources = v; }, false};
const SWizardSetting kShipsDestroyed{4, &SetCondition<P::VC_SHIPS_DESTROYED>, false};
const SWizardSetting kStartCredit{4, [](P& p, int32 v) { p.m_StartCredit = v; }, false};
const SWizardSetting kStartHonour{4, [](P& p, int32 v) { p.m_StartHonour = v; }, false};
const SWizardSetting kStartItems{3, [](P& p, int32 v) { p.m_StartItems = v; }, false};
const SWizardSetting kStartPosition{6,
                                    [](P& p, int32 v) {
                                        // A warehouse of three sizes or one to three ships, never both.
                                        if (v < 3) {
                                            p.m_StartWithWarehouse = v + 1;
                                            // The ships have to be cleared here: the start
                                            // conditions page looks at the ship count first and
                                            // considers the warehouse only when that count is 0.
                                            p.m_StartShips = 0;
                                        } else {
                                            // Values 3 to 5 mean one to three ships. The start
                                            // conditions page adds the 2 back: value 4 stores two
                                            // ships, and two ships toggle button 4.
                                            p.m_StartShips = v - 2;
                                            p.m_StartWithWarehouse = 0;
                                        }
                                    },
                                    false};
const SWizardSetting kWorldSize{4, [](P& p, int32 v) { p.m_WorldSize = v; }, false};

// A value outside the setting's range leaves the record untouched. The victory conditions are
// checked after the value is stored, because the check works on the record and has to see the new
// setting.
void Apply(P& p, const SWizardSetting& setting, int32 value)
{
    if (value < 0 || value >= setting.m_Count)
        return;
    setting.m_Set(p, value);
    if (setting.m_Validate)
        p.ValidateVictoryConditions();
}

// The disaster bits in the order of the event's index.
constexpr int32 kDisasterOfIndex[] = {P::DISASTER_PLAGUE, P::DISASTER_FIRE, P::DISASTER_TORNADO, P::DISASTER_SANDSTORM,
                                      P::DISASTER_THUNDERSTORM};

// The wizard's pages in their order, with their title texts.
struct SWizardPage {
    const char* m_Card;
    int32 m_Title;
};
// The position in this table is the page number: OnSelectWizardTab moves one entry up or down, and
// UpdateEndlessGameWizard takes the title from the same entry. A page added or moved here changes
// both together.
constexpr SWizardPage kPages[] = {
    {"MAIN_MENU_ENDLESS_GAME_DIPLOMACY", 100014},       {"MAIN_MENU_ENDLESS_GAME_WORLD_OPTIONS", 100013},
    {"MAIN_MENU_ENDLESS_GAME_GENERAL_OPTIONS", 100050}, {"MAIN_MENU_ENDLESS_GAME_START_CONDITIONS", 100061},
    {"MAIN_MENU_ENDLESS_GAME_VICTORY_CONDITIONS", 100015},
};
constexpr int32 kPageCount = static_cast<int32>(std::size(kPages));

// Gives the table position of a card, or -1 for a card that is no wizard page, such as the empty
// name before the first page is shown.
int32 PageOfCard(const CZQString& card)
{
    for (int32 i = 0; i < kPageCount; ++i) {
        if (card == CZQString(kPages[i].m_Card))
            return i;
    }
    return -1;
}

// Toggles button v of the array when v names one; any other value touches none.
void ShowValue(const GUIPointerArray<CGUIWndButton>& buttons, int32 value)
{
    // Callers may pass -1 for "no value", as the diplomacy page does for an empty treaty list. The
    // sign is tested before the cast, since a negative number turns into a huge one as size_t.
    if (value < 0 || static_cast<size_t>(value) >= buttons.GetCount())
        return;
    // Only the named button is switched on; the others of the array are not written here. An empty
    // place in the array is passed over.
    if (CGUIWndButton* button = buttons[static_cast<size_t>(value)])
        button->SetToggled(true, false);
}

// Takes a null window so the pages can hand over the result of Get() directly; a window that is
// not there is skipped.
void Enable(CGUIWnd* window, bool enabled)
{
    if (window != nullptr)
        window->SetEnabled(enabled);
}

// Accepts null like Enable. It is used for the difficulty labels and to hide the emblem and
// portrait of an empty slot.
void Show(CGUIWnd* window, bool visible)
{
    if (window != nullptr)
        window->SetVisible(visible, true, false);
}

// Indexed by a profile's difficulty minus 1: difficulty 1 takes 122043 and difficulty 3 takes
// 122045.
constexpr int32 kDifficultyIcons[] = {122043, 122044, 122045};
constexpr uint32 kEmblemColor = 0xB4905E;
} // namespace

// --- Settings ------------------------------------------------------------------------------

#define QUOR_WIZARD_SETTING(handler, setting)                                      \
    int32 CMainMenuListener::handler(int32 value, const CGUIEventContext& /*context*/) \
    {                                                                              \
        Apply(m_CustomGameParameters, setting, value);                             \
        UpdateEndlessGameWizard();                                                 \
        return 1;                                                                  \
    }

// Each of these lines defines a complete handler: Apply, then the rebuild of the whole wizard,
// then 1 as the result. The rebuild runs even if Apply refused the value, so the pages are set
// from the record again in either case.
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameAllHonourUnlocks, kAllHonourUnlocks)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameAmbassadors, kAmbassadors)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameCorsairStrength, kCorsairStrength)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameDemolitionReturn, kDemolitionReturn)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameDiplomacyVictoryCondition, kDiplomacy)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameDiscoveredMap, kDiscoveredMap)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameEndQuestsFinished, kEndQuestsFinished)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameFertility, kFertility)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameGoldEarned, kGoldEarned)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameInhabitants, kInhabitants)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameInitialTreaties, kInitialTreaties)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameIslandDifficulty, kIslandDifficulty)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameIslandSize, kIslandSize)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameMonumentBuilt, kMonumentBuilt)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameNeutralBuildings, kNeutralBuildings)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameNoblemen, kNoblemen)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameQuestFrequency, kQuestFrequency)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameQuestsFinished, kQuestsFinished)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameResources, kResources)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameShipsDestroyed, kShipsDestroyed)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameStartCredit, kStartCredit)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameStartHonour, kStartHonour)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameStartItems, kStartItems)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameStartPosition, kStartPosition)
QUOR_WIZARD_SETTING(OnSetCustomEndlessGameWorldSize, kWorldSize)
#undef QUOR_WIZARD_SETTING

int32 CMainMenuListener::OnSetCustomEndlessGameDisasters(int32 index, int32 on, const CGUIEventContext& /*context*/)
{
    // The index is checked before it reaches the table; one out of range changes nothing but still
    // rebuilds the pages. Index 2 with on = 1 enables the tornado and leaves the other disasters
    // to their own events.
    if (index >= 0 && index < static_cast<int32>(std::size(kDisasterOfIndex)))
        m_CustomGameParameters.SetDisaster(kDisasterOfIndex[index], on != 0);
    UpdateEndlessGameWizard();
    return 1;
}

int32 CMainMenuListener::OnCreateNewRandomSeed(const CGUIEventContext& /*context*/)
{
    // The new seed reaches the player through the rebuild, which writes the record's seed into the
    // edit field.
    m_CustomGameParameters.MakeRandomSeed();
    UpdateEndlessGameWizard();
    return 1;
}

int32 CMainMenuListener::OnSetRandomSeed(const CGUIEventContext& /*context*/)
{
    // Stays empty if the field is missing. Empty text fails the read below, so a random seed is
    // made in that case as well.
    CZQStringW text;
    if (CGUIWndEditfield* field = m_MainMenuEndlessGameRandomSeedEditField.Get())
        field->GetText(text);
    // The field's own characters only; a digit run too long for 64 bits fails the read.
    std::wstring wide;
    // Copied character by character because the wide stream works on wchar_t, whose size need not
    // match the string's own character type.
    for (int32 i = 0; i < text.GetLength(); ++i)
        wide.push_back(static_cast<wchar_t>(text.GetString()[i]));
    std::wistringstream in(wide);
    long long value = -1;
    // The read's success is tested before the value, because a failed read of letters stores 0,
    // which would pass as a seed. Reading stops at the first character that is no digit: "123abc"
    // gives 123, while "abc", "-5" and "100000" lead to a random seed.
    if ((in >> value) && value >= 0 && value <= 99999)
        m_CustomGameParameters.m_Seed = static_cast<int32>(value);
    else
        m_CustomGameParameters.MakeRandomSeed();
    UpdateEndlessGameWizard();
    return 1;
}

int32 CMainMenuListener::OnSelectWizardTab(int32 direction, const CGUIEventContext& /*context*/)
{
    CGUIWndCardLayout* layout = m_MainMenuEndlessGameOptionsCardLayout.Get();
    // With no layout the page is -1. Every branch that uses the layout asks for a page of 0 or
    // more, so the pointer is not used when it is null.
    const int32 page = layout != nullptr ? PageOfCard(layout->GetCurrentCard()) : -1;
    if (direction == 1) {
        // On the last page, number 4 of 0 to 4, going forward does nothing.
        if (page >= 0 && page + 1 < kPageCount)
            layout->SetCurrentCard(kPages[page + 1].m_Card);
    } else if (direction == 0) {
        // Going back from the first page leaves the wizard by popping its card. An unknown card,
        // page -1, neither moves nor pops.
        if (page > 0)
            layout->SetCurrentCard(kPages[page - 1].m_Card);
        else if (page == 0)
            PopCard();
    }
    UpdateEndlessGameWizard();
    return 1;
}

int32 CMainMenuListener::OnUpdateEndlessGameWizardDialog(const CGUIEventContext& /*context*/)
{
    // The card layout starts with no card shown: the wizard opens on its
    // first page, and coming back (from the selection card) keeps the page.
    if (CGUIWndCardLayout* layout = m_MainMenuEndlessGameOptionsCardLayout.Get())
        if (PageOfCard(layout->GetCurrentCard()) < 0)
            layout->SetCurrentCard(kPages[0].m_Card);
    UpdateEndlessGameWizard();
    return 1;
}

// --- The rebuild ----------------------------------------------------------------------------

void CMainMenuListener::UpdateEndlessGameWizard()
{
    if (CGUIWndCardLayout* layout = m_MainMenuEndlessGameOptionsCardLayout.Get()) {
        const int32 page = PageOfCard(layout->GetCurrentCard());
        // With no known page showing, the title keeps its last text.
        if (page >= 0)
            if (CGUIWndLabel* title = m_MainMenuWizardTitle.Get())
                title->SetTextGUID(kPages[page].m_Title, true);
    }
    // All five pages are rebuilt, not just the visible one, because a setting on one page affects
    // another: the quest frequency is set on the general options page and enables labels on the
    // victory page.
    UpdateWizardDiplomacyPage();
    UpdateWizardWorldOptionsPage();
    UpdateWizardGeneralOptionsPage();
    UpdateWizardStartConditionsPage();
    UpdateWizardVictoryConditionsPage();

    P& p = m_CustomGameParameters;
    // Must run before the lines below, which show the difficulty points and the difficulty level
    // from the record. This is why the record is taken here as a changeable reference, while the
    // pages read it as const.
    p.UpdateDifficulty();
    if (CGUIWndProgressBar* bar = m_MainMenuEndlessGameWizardDifficultyProgressbar.Get()) {
        int32 points[P::kDifficultyPointCount];
        // Without the balancing's points the bar keeps its maximum.
        if (P::GetBalancingDifficultyPoints(points))
            bar->SetMaximum(P::GetDifficultyPointsBound(points, false));
        bar->SetValue(p.m_DifficultyPoints);
    }
    // A campaign record is shown with its mission difficulty, any other with its general one.
    // Since the three labels test the same number, at most one is visible; a value outside 0 to 2
    // hides them all.
    const int32 effective = p.m_GameType == P::kGameTypeCampaign ? p.m_MissionDifficulty : p.m_Difficulty;
    Show(m_MainMenuWizardProgressbarEasyLabel.Get(), effective == 0);
    Show(m_MainMenuWizardProgressbarMediumLabel.Get(), effective == 1);
    Show(m_MainMenuWizardProgressbarHardLabel.Get(), effective == 2);
}

void CMainMenuListener::UpdateWizardDiplomacyPage()
{
    const P& p = m_CustomGameParameters;
    ShowValue(m_MainMenuEndlessGameCorsairStrengthButtons, p.m_CorsairStrength);
    // The stored treaty counts from 1 and the buttons from 0. An empty list gives -1, which
    // ShowValue ignores, so no button is toggled.
    ShowValue(m_MainMenuEndlessGameInitialTreatiesButtons, p.m_InitialTreaty.empty() ? -1 : p.m_InitialTreaty[0] - 1);
    Enable(m_MainMenuWizardCorsairStrengthLabel.Get(), true);
    Enable(m_MainMenuWizardInitialTreatiesLabel.Get(),
           p.IsComputerPlayerSlot(0) || p.IsComputerPlayerSlot(1) || p.IsComputerPlayerSlot(2));

    CProfileDefinitions* definitions = CProfileDefinitions::GetInstance();
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    // The number of name labels sets the number of slots handled. Emblem, portrait and border are
    // taken at the same index, so the four arrays go together; the clear buttons have their own
    // count test.
    for (size_t i = 0; i < m_MainMenuEndlessComputerPlayerNames.GetCount(); ++i) {
        const int32 slot = static_cast<int32>(i);
        // The wizard's slots count from 0 and their players in the record from 1: slot 0 shows
        // player 1. A missing player and a profile of 0 are treated alike as an empty slot.
        const CPlayerInfo* info = p.GetPlayerInfo(slot + 1);
        const int32 profile = info != nullptr ? info->m_Profile : 0;
        CProfileDataContainer* container =
            profile != 0 && definitions != nullptr ? definitions->FindByGUID(profile) : nullptr;
        const CProfileDataStandard* standard = container != nullptr ? container->GetStandard() : nullptr;
        CGUIWndLabel* name = m_MainMenuEndlessComputerPlayerNames[i];
        CGUIWndLabel* emblem = m_MainMenuEndlessComputerPlayerEmblems[i];
        CGUIWndRenderTarget* portrait = m_MainMenuEndlessComputerPlayerPortraits[i];
        CGUIWndCardLayout* borders = m_MainMenuEndlessComputerPlayerBorderss[i];
        // A profile without standard data has nothing to show: the slot looks empty.
        if (standard != nullptr) {
            const int32 difficulty = standard->GetDifficulty();
            CZQStringW text;
            // A difficulty outside 1 to 3 has no icon.
            if (difficulty >= 1 && difficulty <= 3)
                text = CZQStringW(("[AUTOSIZE_ICONGUID " + std::to_string(kDifficultyIcons[difficulty - 1]) + " 0] ").c_str());
            CZQStringW profileName;
            if (texts != nullptr)
                texts->FindText(static_cast<uint32>(profile), profileName);
            text += profileName;
            if (name != nullptr)
                name->SetText(text, true);
            if (emblem != nullptr) {
                // Made visible explicitly because the branch for an empty slot hides it, and the
                // same window serves again when a computer player is chosen.
                emblem->SetVisible(true, true, false);
                emblem->SetIconGUID(standard->GetSymbol());
                emblem->SetColor(kEmblemColor);
            }
            if (portrait != nullptr) {
                portrait->SetVisible(true, true, false);
                portrait->SetFileName(standard->GetPortraitFilename().GetString());
            }
            // The border cards are named by a number counting from 1, so slot 0 uses the card
            // ending in BORDER1. The empty slot's card differs in its prefix and counts the same
            // way.
            if (borders != nullptr)
                borders->SetCurrentCard(("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_BORDER" + std::to_string(slot + 1)).c_str());
        } else {
            if (name != nullptr)
                name->SetTextGUID(-1, true);
            Show(emblem, false);
            Show(portrait, false);
            if (borders != nullptr)
                borders->SetCurrentCard(("MAIN_MENU_ENDLESS_NO_COMPUTER_PLAYER_BORDER" + std::to_string(slot + 1)).c_str());
        }
        if (portrait != nullptr) {
            // Done for empty slots as well: GetComputerPlayerSequence gives 73 when the slot has
            // no player, so the portrait always has a sequence to ask the balancing for.
            const int32 sequence = GetComputerPlayerSequence(slot);
            if (g_Balancing != nullptr)
                portrait->SetContentID(g_Balancing->GetSequenceID(sequence));
            // Hint 8 goes only to the slot named by m_CharacterAudioSlot, and only while the audio
            // state is 2; the other portraits get 9.
            portrait->SetRenderHint(m_CharacterAudioState == 2 && m_CharacterAudioSlot == slot ? 8 : 9);
        }
        if (i < m_MainMenuEndlessComputerPlayerClearButtons.GetCount())
            Enable(m_MainMenuEndlessComputerPlayerClearButtons[i], profile != 0);
    }
}

void CMainMenuListener::UpdateWizardWorldOptionsPage()
{
    const P& p = m_CustomGameParameters;
    ShowValue(m_MainMenuEndlessGameWorldSizeButtons, p.m_WorldSize);
    // Without the balancing the sizes' limits are unknown: the buttons stay as they are.
    if (g_Balancing != nullptr) {
        // A world size can be picked only if it allows the computer players already chosen. With
        // three of them and a limit of 2 for size 0, button 0 is disabled. The bound of 4 matches
        // the values the world size setting accepts.
        const int32 computers = p.CountComputerPlayers();
        for (size_t w = 0; w < m_MainMenuEndlessGameWorldSizeButtons.GetCount() && w < 4; ++w)
            Enable(m_MainMenuEndlessGameWorldSizeButtons[w],
                   computers <= g_Balancing->GetMaxCSPsPerWorldSize(static_cast<int32>(w)));
    }
    ShowValue(m_MainMenuEndlessGameIslandSizeButtons, p.m_IslandSize);
    ShowValue(m_MainMenuEndlessGameFertilityButtons, p.m_Fertilities);
    ShowValue(m_MainMenuEndlessGameResourcesButtons, p.m_Resources);
    ShowValue(m_MainMenuEndlessGameIslandDifficultyButtons, p.m_IslandDifficulty);
    ShowValue(m_MainMenuEndlessGameNeutralBuildingsButtons, p.m_NeutralBuildingAmount);
    // The labels are cast to their common base because a braced list needs one element type. A
    // missing label comes in as null and Enable skips it.
    for (CGUIWnd* label : {static_cast<CGUIWnd*>(m_MainMenuWizardWorldSizeLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardIslandSizeLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardFertilityLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardResourcesLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardIslandDifficultyLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardNeutralBuildingsLabel.Get())})
        Enable(label, true);
    // Shows the seed actually in use: after "123abc" was entered the field reads 123, and after a
    // refused entry it reads the random seed made instead.
    if (CGUIWndEditfield* field = m_MainMenuEndlessGameRandomSeedEditField.Get())
        field->SetText(CZQStringW(std::to_string(p.m_Seed).c_str()));
    // The next random seeds differ from run to run.
    SeedRandomFromTimer();
}

void CMainMenuListener::UpdateWizardGeneralOptionsPage()
{
    const P& p = m_CustomGameParameters;
    ShowValue(m_MainMenuEndlessGameDemolitionReturnButtons, p.m_DemolitionReturn);
    ShowValue(m_MainMenuEndlessGameQuestFrequencyButtons, p.m_QuestFrequency);
    // The disasters are bits in the record but pairs of buttons on the page: button 1 stands for
    // on and button 0 for off.
    ShowValue(m_MainMenuEndlessGamePlagueButtons, p.IsDisasterEnabled(P::DISASTER_PLAGUE) ? 1 : 0);
    ShowValue(m_MainMenuEndlessGameFireButtons, p.IsDisasterEnabled(P::DISASTER_FIRE) ? 1 : 0);
    ShowValue(m_MainMenuEndlessGameTornadoButtons, p.IsDisasterEnabled(P::DISASTER_TORNADO) ? 1 : 0);
    ShowValue(m_MainMenuEndlessGameSandstormButtons, p.IsDisasterEnabled(P::DISASTER_SANDSTORM) ? 1 : 0);
    ShowValue(m_MainMenuEndlessGameThunderstormButtons, p.IsDisasterEnabled(P::DISASTER_THUNDERSTORM) ? 1 : 0);
    for (CGUIWnd* label : {static_cast<CGUIWnd*>(m_MainMenuWizardDemolitionReturnLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardQuestFrequencyLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardPlagueLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardFireLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardTornadoLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardSandstormLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardThunderstormLabel.Get())})
        Enable(label, true);
}

void CMainMenuListener::UpdateWizardStartConditionsPage()
{
    const P& p = m_CustomGameParameters;
    // The ships are looked at first, and one to three of them take buttons 3 to 5. A record whose
    // numbers fit neither branch toggles no start position button.
    if (p.m_StartShips >= 1 && p.m_StartShips <= 3)
        ShowValue(m_MainMenuEndlessGameStartPositionButtons, p.m_StartShips + 2);
    else if (p.m_StartShips == 0 && p.m_StartWithWarehouse >= 1 && p.m_StartWithWarehouse <= 3)
        ShowValue(m_MainMenuEndlessGameStartPositionButtons, 3 - p.m_StartWithWarehouse);
    ShowValue(m_MainMenuEndlessGameStartCreditButtons, p.m_StartCredit);
    ShowValue(m_MainMenuEndlessGameStartHonourButtons, p.m_StartHonour);
    ShowValue(m_MainMenuEndlessGameStartItemsButtons, p.m_StartItems);
    // The flag is turned into a button number, 1 for a discovered map and 0 otherwise, the reverse
    // of the setting's v != 0.
    ShowValue(m_MainMenuEndlessGameDiscoveredMapButtons, p.m_DiscoveredMap ? 1 : 0);
    for (CGUIWnd* label : {static_cast<CGUIWnd*>(m_MainMenuWizardStartPositionLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardStartCreditLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardStartHonourLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardStartItemsLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardDiscoveredMapLabel.Get())})
        Enable(label, true);
}

void CMainMenuListener::UpdateWizardVictoryConditionsPage()
{
    const P& p = m_CustomGameParameters;
    const int32* vc = p.m_VictoryConditions;
    ShowValue(m_MainMenuEndlessGameGoldEarnedButtons, vc[P::VC_GOLD_EARNED]);
    ShowValue(m_MainMenuEndlessGameInhabitantsButtons, vc[P::VC_INHABITANTS]);
    ShowValue(m_MainMenuEndlessGameQuestsFinishedButtons, vc[P::VC_QUESTS_FINISHED]);
    ShowValue(m_MainMenuEndlessGameMonumentBuiltButtons, vc[P::VC_MONUMENT_BUILT]);
    ShowValue(m_MainMenuEndlessGameShipsDestroyedButtons, vc[P::VC_SHIPS_DESTROYED]);
    ShowValue(m_MainMenuEndlessGameAmbassadorsButtons, vc[P::VC_ENVOYS]);
    ShowValue(m_MainMenuEndlessGameNoblemenButtons, vc[P::VC_NOBLEMAN]);
    ShowValue(m_MainMenuEndlessGameEndQuestsFinishedButtons, vc[P::VC_EMPEROR_AND_SULTAN_QUESTS_FINISHED]);
    // Folds the two flags back into the one choice stored by the diplomacy setting: survivor gives
    // 1, alliance alone gives 2, neither gives 0. Survivor wins should both be set.
    ShowValue(m_MainMenuEndlessGameDiplomacyButtons,
              vc[P::VC_SURVIVOR] != 0 ? 1 : (vc[P::VC_ALLIANCE_WITH_ALL_CSPS] != 0 ? 2 : 0));
    ShowValue(m_MainMenuEndlessGameAllHonourUnlocksButtons, vc[P::VC_ALL_HONOUR_UNLOCKS]);

    // These four labels depend on settings from other pages: a quest frequency of 0 disables both
    // quest labels and a corsair strength of 0 the honour label. Only the labels change here; the
    // stored conditions and their buttons are left as they are.
    Enable(m_MainMenuWizardQuestsFinishedLabel.Get(), p.m_QuestFrequency != 0);
    Enable(m_MainMenuWizardEndQuestsFinishedLabel.Get(), p.m_QuestFrequency != 0);
    Enable(m_MainMenuWizardShipsDestroyedLabel.Get(), p.HasShipsToDestroy());
    Enable(m_MainMenuWizardAllHonourUnlocksLabel.Get(), p.m_CorsairStrength != 0);
    for (CGUIWnd* label : {static_cast<CGUIWnd*>(m_MainMenuWizardGoldEarnedLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardInhabitantsLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardMonumentBuiltLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardAmbassadorsLabel.Get()),
                           static_cast<CGUIWnd*>(m_MainMenuWizardNoblemenLabel.Get())})
        Enable(label, true);
    // More than two buttons must exist because places 1 and 2 are used. Button 0, which stands for
    // no diplomatic condition, is not disabled here, so that choice stays open without any
    // computer players.
    if (m_MainMenuEndlessGameDiplomacyButtons.GetCount() > 2) {
        Enable(m_MainMenuEndlessGameDiplomacyButtons[1], p.HasComputerPlayers());
        Enable(m_MainMenuEndlessGameDiplomacyButtons[2], p.CanWinByAlliance());
    }
}

int32 CMainMenuListener::GetComputerPlayerSequence(int32 slot) const
{
    const CPlayerInfo* info = m_CustomGameParameters.GetPlayerInfo(slot + 1);
    // 73 is the general answer: it is given for a slot without a player, for a profile that is not
    // found or has no messages, and for every category not named below.
    if (info == nullptr)
        return 73;
    CProfileDefinitions* definitions = CProfileDefinitions::GetInstance();
    CProfileDataContainer* container = definitions != nullptr ? definitions->FindByGUID(info->m_Profile) : nullptr;
    if (container == nullptr || container->GetMessages() == nullptr)
        return 73;
    // The listener's own profile list is preferred, and the global one is asked only when there is
    // none.
    const CPlayerProfiles* profiles = m_Profiles != nullptr ? m_Profiles : CPlayerProfiles::GetInstance();
    // Without a profile list nothing is remembered: the category of none.
    const int32 category = profiles != nullptr ? profiles->GetOpponentMessageCategory(info->m_Profile) : 195;
    // The category remembered for this opponent picks the portrait's sequence: 106, 107 and 193
    // give 74, and 194 gives 72. The substitute 195 matches neither test and so ends at 73.
    if (category == 106 || category == 107 || category == 193)
        return 74;
    if (category == 194)
        return 72;
    return 73;
}
