// The game set-up pages through the program's own path, headless under the
// manual clock: the start card's campaign button opens the campaign card,
// which shows the missions the current profile has opened with the mission
// texts of the toggled one; a click on the hard button selects it; the
// custom card opens the wizard on its first page, whose forward and back
// buttons show one page card at a time; each page's setting buttons change
// the endless-game set-up, and a value out of range sent through the GUI
// core changes nothing; a slot's name opens the selection card, whose
// choice shows on the diplomacy page; and after the idle delay its
// portrait speaks.

#include "BackBufferSupport.h"
#include "GUIProgramPathSupport.h"

#include "Game/GameStats.h"
#include "Game/SpeachManager.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/text/Editfield.h"
#include "gui/text/IconManager.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "menus/hud/GUIRenderer3DEngine.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "online/OnlineServices.h"
#include "platform/WideString.h"
#include "platform/Window.h"

#include "tests/engine/base/InOutTestStream.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int32 kFlagMainMenu = 0x80;

void Inject(Platform::EInputEvent kind, int32 button, int32 x, int32 y)
{
    Platform::SInputEvent event;
    event.m_Kind = kind;
    event.m_Button = button;
    event.m_X = x;
    event.m_Y = y;
    g_MainFrame->m_Window->InjectInputEvent(event);
}

void Click(const char* name, CManualClock& clock)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    if (window == nullptr)
        return;
    const RECT r = window->GetPixelRect();
    const int32 x = (r.left + r.right) / 2;
    const int32 y = (r.top + r.bottom) / 2;
    Inject(Platform::EInputEvent::MouseMove, 0, x, y);
    Inject(Platform::EInputEvent::MouseButtonDown, Platform::kMouseLeft, x, y);
    Inject(Platform::EInputEvent::MouseButtonUp, Platform::kMouseLeft, x, y);
    clock.Advance(1000);
}

constexpr uint32 kScancodeBackspace = 42;
constexpr uint32 kScancodeEnd = 77;

// A key press with the text it types (none for an editing key).
void PressKey(uint32 scancode, const std::u16string& text = std::u16string())
{
    Platform::SInputEvent event;
    event.m_Scancode = scancode;
    event.m_Kind = Platform::EInputEvent::KeyDown;
    g_MainFrame->m_Window->InjectInputEvent(event);
    if (!text.empty()) {
        event.m_Kind = Platform::EInputEvent::Text;
        event.m_Text = text;
        g_MainFrame->m_Window->InjectInputEvent(event);
        event.m_Text.clear();
    }
    event.m_Kind = Platform::EInputEvent::KeyUp;
    g_MainFrame->m_Window->InjectInputEvent(event);
}

void Frames(CGameApp& app, int32 count)
{
    for (int32 i = 0; i < count; ++i)
        app.RunFrame();
}

bool Visible(const std::string& name)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name.c_str());
    return window != nullptr && window->IsVisible(true);
}

bool Toggled(const std::string& name)
{
    auto* button = dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd(name.c_str()));
    return button != nullptr && button->IsToggled();
}

int32 TextOf(const char* name)
{
    auto* label = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd(name));
    return label != nullptr ? label->GetTextGUID() : -2;
}

// The wizard shows page index's card and only that one, with its title,
// its setting buttons and none of another page's.
bool ShowsOnlyPage(int32 index)
{
    static const char* const kPages[] = {"MAIN_MENU_ENDLESS_GAME_DIPLOMACY", "MAIN_MENU_ENDLESS_GAME_WORLD_OPTIONS",
                                         "MAIN_MENU_ENDLESS_GAME_GENERAL_OPTIONS",
                                         "MAIN_MENU_ENDLESS_GAME_START_CONDITIONS",
                                         "MAIN_MENU_ENDLESS_GAME_VICTORY_CONDITIONS"};
    static const int32 kTitles[] = {100014, 100013, 100050, 100061, 100015};
    // One setting button of each page.
    static const char* const kButtons[] = {"MAIN_MENU_ENDLESS_GAME_CORSAIR_STRENGTH_BUTTON0",
                                           "MAIN_MENU_ENDLESS_GAME_FERTILITY_BUTTON0",
                                           "MAIN_MENU_ENDLESS_GAME_QUEST_FREQUENCY_BUTTON0",
                                           "MAIN_MENU_ENDLESS_GAME_START_POSITION_BUTTON0",
                                           "MAIN_MENU_ENDLESS_GAME_GOLD_EARNED_BUTTON0"};
    auto* layout =
        dynamic_cast<CGUIWndCardLayout*>(GetGUIElementMap().FindWnd("MAIN_MENU_ENDLESS_GAME_OPTIONS_CARD_LAYOUT"));
    if (layout == nullptr || !layout->IsVisible(true) || layout->GetCurrentCard() != CZQString(kPages[index]) ||
        TextOf("MAIN_MENU_WIZARD_TITLE") != kTitles[index]) {
        std::fprintf(stderr, "page %d: the layout shows %s\n", index,
                     layout != nullptr ? layout->GetCurrentCard().GetString() : "nothing");
        return false;
    }
    for (int32 i = 0; i < 5; ++i) {
        CGUIWnd* page = GetGUIElementMap().FindWnd(kPages[i]);
        if (page == nullptr || page->GetParent() != layout || Visible(kPages[i]) != (i == index) ||
            Visible(kButtons[i]) != (i == index)) {
            std::fprintf(stderr, "page %d: page %d's card or button shown wrongly\n", index, i);
            return false;
        }
    }
    return true;
}

// Campaign results of the statistics: mission 0 on hard, mission 1 on easy.
bool GiveCampaignResults(CPlayerProfile& profile)
{
    const std::string entry = std::string("<k><pair1><AchievementConditionValueType>") + QuestConditionToName(7) +
                              "</AchievementConditionValueType></pair1><pair2>";
    const std::string xml = "<GameStats><SumValues><k>0</k><v>" + entry + "1</pair2></k><v>1</v></v><k>2</k><v>" +
                            entry + "0</pair2></k><v>1</v></v></SumValues></GameStats>";
    CTestMemoryFile file(xml);
    CInOut archive;
    return archive.Open(&file, true, true, false) && archive.SerializeNamedMember("GameStats", profile.m_GameStats);
}

// Pixels of the window's rectangle in the back buffer that show the colour
// (R, G, B, within 2); -1 without a back buffer.
int32 PixelsOfColour(CGUIWnd* window, int32 r, int32 g, int32 b, int32& total)
{
    total = 0;
    auto* renderer = dynamic_cast<CGUIRenderer3DEngine*>(GetGUIRenderer());
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (window == nullptr || renderer == nullptr || renderer->GetAL() == nullptr ||
        !QuorTest::ReadBackBuffer(*renderer->GetAL(), bytes, width, height))
        return -1;
    const RECT rect = window->GetPixelRect();
    int32 count = 0;
    for (int32 y = std::max<int32>(rect.top, 0); y < std::min<int32>(rect.bottom, static_cast<int32>(height)); ++y)
        for (int32 x = std::max<int32>(rect.left, 0); x < std::min<int32>(rect.right, static_cast<int32>(width)); ++x) {
            const uint8* p = &bytes[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4];
            ++total;
            count += std::abs(p[2] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[0] - b) <= 2;
        }
    return count;
}

int32 RunTheSetupPages(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    if (CGUICore::GetInstance() == nullptr || g_MainControl == nullptr || g_MainControl->m_MainMenuListener == nullptr)
        return 4;
    app.BeginFrameLoop();
    for (int32 i = 0; i < 120 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        app.RunFrame();
        clock.Advance(250);
    }
    Frames(app, 3);
    CMainMenuListener* menu = g_MainControl->m_MainMenuListener;
    CPlayerProfiles* profiles = g_MainControl->m_PlayerProfiles;
    if ((g_MainControl->m_Flags & kFlagMainMenu) == 0 || profiles == nullptr || profiles->GetCurrentProfile() == nullptr)
        return 5;
    if (!GiveCampaignResults(*profiles->GetCurrentProfile()))
        return 6;

    // The campaign card: missions 1 to 3 open, mission 3 toggled, its texts.
    CGUIWnd* first = GetGUIElementMap().FindWnd("MAIN_MENU_CAMPAIGN_MISSION_BUTTON1");
    if (first == nullptr)
        return 7;
    const RECT before = first->GetRect(false);
    Click("MAIN_MENU_START_CAMPAIGN_BUTTON", clock);
    Frames(app, 3);
    if (menu->GetCardHistory().back() != CZQString("MAIN_MENU_CARD_CAMPAIGN"))
        return 10;
    for (int32 m = 1; m <= 8; ++m) {
        const std::string button = "MAIN_MENU_CAMPAIGN_MISSION_BUTTON" + std::to_string(m);
        if (Visible(button) != (m <= 3) || Toggled(button) != (m == 3))
            return 10 + m;
    }
    if (TextOf("MAIN_MENU_CAMPAIGN_DESCRIPTION_LABEL") != 102003 ||
        TextOf("MAIN_MENU_CAMPAIGN_DESCRIPTION_DETAIL_LABEL") != 208073)
        return 20;
    if (!Toggled("MAIN_MENU_CAMPAIGN_EASY") || !Visible("MAIN_MENU_CAMPAIGN_START_EASY"))
        return 21;
    // The medals' looks: mission 1 gold (hard), mission 2 bronze (easy), mission 3 none; the place kept.
    const char* const looks[] = {"gold", "bronze", "none"};
    for (int32 m = 0; m < 3; ++m) {
        CGUIWnd* button = GetGUIElementMap().FindWnd(("MAIN_MENU_CAMPAIGN_MISSION_BUTTON" + std::to_string(m + 1)).c_str());
        const std::string background = button != nullptr ? button->GetBackgroundName() : "";
        if (background.find(std::string("mainmenu_campaign_medal_") + looks[m]) == std::string::npos)
            return 23 + m;
    }
    // The medals as drawn: the templates' cells of the interface sheet (cell n
    // in (200 + 23n, 40 + 41n, 40 + 67n) modulo 256): gold is cell 15, bronze 13.
    const struct {
        int32 m_Mission;
        int32 m_R, m_G, m_B;
    } drawn[] = {{1, 33, 143, 21}, {2, 243, 61, 143}};
    for (const auto& d : drawn) {
        CGUIWnd* button =
            GetGUIElementMap().FindWnd(("MAIN_MENU_CAMPAIGN_MISSION_BUTTON" + std::to_string(d.m_Mission)).c_str());
        const auto& other = drawn[d.m_Mission == 1 ? 1 : 0];
        int32 total = 0;
        const int32 count = PixelsOfColour(button, d.m_R, d.m_G, d.m_B, total);
        const int32 wrong = PixelsOfColour(button, other.m_R, other.m_G, other.m_B, total);
        if (count < 0 || total == 0 || count * 2 < total || wrong != 0) {
            std::fprintf(stderr, "mission %d: %d of %d pixels in the medal's colour, %d in the other's\n", d.m_Mission,
                         count, total, wrong);
            return 27;
        }
    }
    const RECT after = first->GetRect(false);
    if (after.left != before.left || after.top != before.top || after.right != before.right || after.bottom != before.bottom)
        return 26;
    Click("MAIN_MENU_CAMPAIGN_HARD", clock);
    Frames(app, 2);
    if (!Toggled("MAIN_MENU_CAMPAIGN_HARD") || Toggled("MAIN_MENU_CAMPAIGN_EASY") ||
        !Visible("MAIN_MENU_CAMPAIGN_START_HARD") || Visible("MAIN_MENU_CAMPAIGN_START_EASY") ||
        !Visible("MAIN_MENU_CAMPAIGN_HARD_DESC") || menu->GetSelectedCampaignDifficulty() != 2)
        return 22;

    // The custom card opens the wizard on its first page; forward and back
    // show one page card of the layout at a time, with its setting buttons.
    Click("MAIN_MENU_BACK_BUTTON", clock);
    Frames(app, 2);
    Click("MAIN_MENU_START_CUSTOM_GAME_BUTTON", clock);
    Frames(app, 3);
    if (menu->GetCardHistory().back() != CZQString("MAIN_MENU_CARD_ENDLESS_GAME_CUSTOM"))
        return 30;
    Click("MAIN_MENU_ENDLESS_GAME_CUSTOM_BUTTON", clock);
    Frames(app, 3);
    if (menu->GetCardHistory().back() != CZQString("MAIN_MENU_CARD_ENDLESS_GAME_WIZARD"))
        return 36;
    if (!ShowsOnlyPage(0))
        return 37;
    CGameCreateParameters& setup = menu->GetCustomGameParameters();
    // A click on a setting of the shown page changes it and toggles its button.
    const auto setting = [&](const char* button, const int32& field, int32 value) {
        Click(button, clock);
        Frames(app, 2);
        return field == value && Toggled(button);
    };
    if (!setting("MAIN_MENU_ENDLESS_GAME_CORSAIR_STRENGTH_BUTTON2", setup.m_CorsairStrength, 2))
        return 39;
    Click("MAIN_MENU_WIZARD_FORWARD_BUTTON_LABEL", clock);
    Frames(app, 2);
    if (!ShowsOnlyPage(1))
        return 38;
    for (const int32 value : {0, 2}) {
        const std::string button = "MAIN_MENU_ENDLESS_GAME_FERTILITY_BUTTON" + std::to_string(value);
        Click(button.c_str(), clock);
        Frames(app, 2);
        if (setup.m_Fertilities != value || !Toggled(button))
            return 31 + value;
    }
    // A seed typed into the world page's field (cleared first) is read up to
    // its first non-digit when the field loses the focus, and shown back.
    Click("MAIN_MENU_ENDLESS_GAME_RANDOM_SEED_EDIT_FIELD", clock);
    Frames(app, 1);
    PressKey(kScancodeEnd);
    for (int32 i = 0; i < 8; ++i)
        PressKey(kScancodeBackspace);
    for (const auto& [scancode, text] : {std::pair<uint32, char16_t>{33, u'4'}, {31, u'2'}, {33, u'4'}, {31, u'2'},
                                         {27, u'x'}})
        PressKey(scancode, std::u16string(1, text));
    Frames(app, 2);
    if (!setting("MAIN_MENU_ENDLESS_GAME_FERTILITY_BUTTON2", setup.m_Fertilities, 2))
        return 65;
    auto* seedField =
        dynamic_cast<CGUIWndEditfield*>(GetGUIElementMap().FindWnd("MAIN_MENU_ENDLESS_GAME_RANDOM_SEED_EDIT_FIELD"));
    CZQStringW seedText;
    if (seedField != nullptr)
        seedField->GetText(seedText);
    if (setup.m_Seed != 4242 || !(seedText == CZQStringW(u"4242"))) {
        std::fprintf(stderr, "seed %d, field %s\n", setup.m_Seed, Platform::Utf16ToUtf8(seedText.GetString()).c_str());
        return 66;
    }
    for (int32 page = 2; page <= 4; ++page) {
        Click("MAIN_MENU_WIZARD_FORWARD_BUTTON_LABEL", clock);
        Frames(app, 2);
        if (!ShowsOnlyPage(page))
            return 70 + page;
        if (page == 2 && !setting("MAIN_MENU_ENDLESS_GAME_QUEST_FREQUENCY_BUTTON2", setup.m_QuestFrequency, 2))
            return 76;
        if (page == 4 && !setting("MAIN_MENU_ENDLESS_GAME_GOLD_EARNED_BUTTON3",
                                  setup.m_VictoryConditions[CGameCreateParameters::VC_GOLD_EARNED], 3))
            return 77;
        if (page == 3) {
            Click("MAIN_MENU_ENDLESS_GAME_START_POSITION_BUTTON4", clock);
            Frames(app, 2);
            if (setup.m_StartShips != 2 || setup.m_StartWithWarehouse != 0)
                return 34;
        }
    }
    // Forward on the last page stays; back walks to the first page.
    Click("MAIN_MENU_WIZARD_FORWARD_BUTTON_LABEL", clock);
    Frames(app, 2);
    if (!ShowsOnlyPage(4))
        return 75;
    for (int32 page = 3; page >= 0; --page) {
        Click("MAIN_MENU_WIZARD_BACKWARD_BUTTON_LABEL", clock);
        Frames(app, 2);
        if (!ShowsOnlyPage(page))
            return 80 + page;
    }
    if (menu->GetCardHistory().back() != CZQString("MAIN_MENU_CARD_ENDLESS_GAME_WIZARD"))
        return 84;
    // A value out of range, through the GUI core: nothing changes.
    CGUICore::GetInstance()->PostListenerMessage(CGUIListenerMessage("SET_CUSTOM_ENDLESS_GAME_FERTILITY", "5"),
                                                 CGUIEventContext());
    Frames(app, 2);
    if (setup.m_Fertilities != 2)
        return 35;

    // The selection: slot 3's name on the diplomacy page opens the selection
    // card; a hard computer player chosen there shows with name and emblem
    // on the diplomacy page; the profile greyed while slot 2 is being chosen.
    CGUICore* core = CGUICore::GetInstance();
    const CGUIEventContext none;
    Click("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_NAME3", clock);
    Frames(app, 2);
    if (menu->GetCardHistory().back() != CZQString("MAIN_MENU_CARD_CSP_SELECTION"))
        return 46;
    const int32 hard = TextOf("MAIN_MENU_ENDLESS_HARD_COMPUTER_PLAYER_NAME1");
    if (hard <= 0 || !Visible("MAIN_MENU_ENDLESS_HARD_COMPUTER_PLAYER_BUTTON1"))
        return 40;
    Click("MAIN_MENU_ENDLESS_HARD_COMPUTER_PLAYER_BUTTON1", clock);
    Frames(app, 2);
    const CPlayerInfo* chosen = setup.GetPlayerInfo(3);
    if (chosen == nullptr || chosen->m_Profile != hard || chosen->m_Type != 2)
        return 41;
    if (menu->GetCardHistory().back() != CZQString("MAIN_MENU_CARD_ENDLESS_GAME_WIZARD") || !ShowsOnlyPage(0))
        return 47;
    auto* emblem = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_EMBLEM3"));
    auto* shownName = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_NAME3"));
    if (emblem == nullptr || !emblem->IsVisible(true) || emblem->GetIconGUID() != chosen->m_SymbolGUID)
        return 42;
    const CGUITextElementState* state = shownName != nullptr ? shownName->GetTextElement().GetState() : nullptr;
    if (state == nullptr || state->m_Literal.GetLength() == 0)
        return 44;
    // The hard mark before the name resolves in the program's icon map.
    if (GetIconManager() == nullptr || !GetIconManager()->HasIcon(CIconKey{122045, 0}) ||
        Platform::Utf16ToUtf8(state->m_Literal.GetString()).rfind("[AUTOSIZE_ICONGUID 122045 0] ", 0) != 0)
        return 45;
    Click("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_NAME2", clock);
    Frames(app, 2);
    auto* name = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("MAIN_MENU_ENDLESS_HARD_COMPUTER_PLAYER_NAME1"));
    if (menu->GetCardHistory().back() != CZQString("MAIN_MENU_CARD_CSP_SELECTION") || name == nullptr ||
        name->IsEnabled() || Visible("MAIN_MENU_ENDLESS_HARD_COMPUTER_PLAYER_BUTTON1"))
        return 43;
    // Back to the wizard without a choice (no clock step: the chosen
    // player's first line is still due).
    core->PostListenerMessage(CGUIListenerMessage("BACK", ""), none);
    Frames(app, 2);

    // The portraits: past the idle delay while the wizard shows, one line.
    if (g_GUIBalancing == nullptr || CSpeachManager::GetInstance() == nullptr)
        return 50;
    if (menu->GetCardHistory().back() != CZQString("MAIN_MENU_CARD_ENDLESS_GAME_WIZARD") || !ShowsOnlyPage(0))
        return 51;
    // The chosen player waits the selection delay, then speaks.
    if (menu->GetCharacterAudioState() != 3 || menu->GetCharacterAudioSlot() != 2)
        return 52;
    const MainMenuValues& delays = g_GUIBalancing->GetMainMenu();
    clock.Advance(std::max(delays.m_IdleProfileAudioDelay, delays.m_SelectProfileAudioDelay) + 1000);
    // One frame: the chosen player's turn (its line has no sound file here, so
    // the next frame already picks the next speaker).
    Frames(app, 1);
    if (menu->GetCharacterAudioState() != 2 || menu->GetCharacterAudioSlot() != 2) {
        std::fprintf(stderr, "state %d slot %d current %d deadline %u now %u\n", menu->GetCharacterAudioState(),
                     menu->GetCharacterAudioSlot(), CSpeachManager::GetInstance()->GetCurrentTextGUID(),
                     menu->GetIdleAudioDeadline(), Platform::GetTickCount());
        return 53;
    }
    const auto hint = [](const char* name) {
        auto* portrait = dynamic_cast<CGUIWndRenderTarget*>(GetGUIElementMap().FindWnd(name));
        return portrait != nullptr ? portrait->GetTargetSetting().m_RenderHint : -1;
    };
    if (hint("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_PORTRAIT3") != 8 || hint("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_PORTRAIT1") != 9 ||
        hint("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_PORTRAIT2") != 9)
        return 54;

    // Clearing the slot.
    Click("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_CLEAR_BUTTON3", clock);
    Frames(app, 2);
    if (setup.GetPlayerInfo(3) != nullptr)
        return 60;
    return 0;
}

class GameSetupPagesPathTest : public GUIProgramPathTest
{
};
} // namespace

TEST_F(GameSetupPagesPathTest, CampaignCustomCardSelectionAndSpeakingPortraits)
{
    RunInChild([](CManualClock& clock) { return RunTheSetupPages(clock); });
}
