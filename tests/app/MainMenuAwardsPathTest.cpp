// The award pages of the main menu in the running program, headless under
// the manual clock: the character card offers the profile's gained title and
// a click wears it; its medals button opens the medals card, whose tab shows
// the group's medal at the gained level; its titles button opens the titles
// card, whose tabs list their group's titles, a hidden one masked until the
// console reveals it.

#include "GUIProgramPathSupport.h"

#include "app/DispatcherRoot.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "online/OnlineServices.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr int32 kFlagMainMenu = 0x80;
constexpr int32 kFlagStartUpScreen = 0x40;
// The bundled tables: the first medal (Economy) with its bronze level, the
// Quest titles, the Diplomacy titles (the second hidden).
constexpr int32 kEconomyMedalBronze = 106104;
constexpr int32 kFirstQuestTitle = 106131;
constexpr int32 kFirstQuestTitleWorn = 106132;
constexpr int32 kSecondQuestTitle = 106134;
constexpr int32 kHiddenTitle = 106140;
constexpr int32 kMaskedTitleText = 110400;
constexpr const char* kPictures = "data/config/gui/backgrounds/final/mainmenu_frames/";

// The window shows the named bundled picture.
bool ShowsPicture(const CGUIWnd* window, const std::string& file)
{
    return window != nullptr && !window->IsBackgroundMissing() && window->IsBackgroundValid() &&
           window->GetBackgroundName() != nullptr && window->GetBackgroundName() == std::string(kPictures) + file;
}

void Inject(Platform::EInputEvent kind, int32 button, int32 x, int32 y)
{
    Platform::SInputEvent event;
    event.m_Kind = kind;
    event.m_Button = button;
    event.m_X = x;
    event.m_Y = y;
    g_MainFrame->m_Window->InjectInputEvent(event);
}

void ClickAt(int32 x, int32 y, CManualClock& clock)
{
    Inject(Platform::EInputEvent::MouseMove, 0, x, y);
    Inject(Platform::EInputEvent::MouseButtonDown, Platform::kMouseLeft, x, y);
    Inject(Platform::EInputEvent::MouseButtonUp, Platform::kMouseLeft, x, y);
    clock.Advance(1000);
}

bool Click(const char* name, CManualClock& clock)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    if (window == nullptr || !window->IsVisible(true))
        return false;
    const RECT r = window->GetPixelRect();
    ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, clock);
    return true;
}

void Frames(CGameApp& app, int32 count)
{
    for (int32 i = 0; i < count; ++i)
        app.RunFrame();
}

CGUIWndLabel* Label(const std::string& name) { return dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd(name.c_str())); }

bool TopCardIs(const CMainMenuListener& menu, const char* card)
{
    return !menu.GetCardHistory().empty() && menu.GetCardHistory().back() == CZQString(card);
}

int32 VisitAwardPages(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    for (int32 i = 0; i < 120 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        app.RunFrame();
        clock.Advance(250);
    }
    Frames(app, 3);
    if ((g_MainControl->m_Flags & kFlagMainMenu) == 0 || (g_MainControl->m_Flags & kFlagStartUpScreen) != 0)
        return 4;
    CPlayerProfiles* profiles = g_MainControl->m_PlayerProfiles;
    CMainMenuListener* menu = g_MainControl->m_MainMenuListener;
    CPlayerProfile* profile = profiles != nullptr ? profiles->GetCurrentProfile() : nullptr;
    if (profile == nullptr || menu == nullptr)
        return 5;
    // The returning player has gained the economy medal's bronze and the first quest title.
    profile->m_GainedAchievements = {kEconomyMedalBronze, kFirstQuestTitle};
    UpdateProfileAuthenticationCode(profile);

    // The character card's title tab offers the one gained title; a click on it wears it.
    if (!Click("MAIN_MENU_START_PROFILES_BUTTON", clock))
        return 10;
    Frames(app, 3);
    if (!Click("MAIN_MENU_PROFILE_TITLE_BUTTON", clock))
        return 10;
    Frames(app, 3);
    if (!TopCardIs(*menu, "MAIN_MENU_CARD_CHARACTER") || menu->m_ProfileTitleSlots.GetCount() != 1)
        return 11;
    CGUIWnd* box = GetGUIElementMap().FindWnd("MAIN_MENU_PROFILE_TITLES_BOXLAYOUT");
    if (box == nullptr || !box->IsVisible(true))
        return 12;
    const RECT inBox = box->GetPixelRect();
    ClickAt(inBox.left + 4, inBox.top + 4, clock);
    Frames(app, 3);
    if (profile->m_TitleGUID != kFirstQuestTitleWorn || !profile->m_Unsaved || !IsProfileAuthentic(profile))
        return 13;
    if (menu->m_ProfileTitleSlots.GetCount() != 1 || !menu->m_ProfileTitleSlots[0].GetButton()->IsToggled())
        return 14;
    // The choice of no title takes it off; the title's slot wears it again.
    auto* none = dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd("MAIN_MENU_PROFILE_TITLE_BUTTON0"));
    if (!Click("MAIN_MENU_PROFILE_TITLE_BUTTON0", clock))
        return 15;
    Frames(app, 3);
    if (profile->m_TitleGUID != 0 || none == nullptr || !none->IsToggled() ||
        menu->m_ProfileTitleSlots[0].GetButton()->IsToggled())
        return 16;
    ClickAt(inBox.left + 4, inBox.top + 4, clock);
    Frames(app, 3);
    if (profile->m_TitleGUID != kFirstQuestTitleWorn || none->IsToggled())
        return 17;

    // The medals card, from the achievements tab: the economy tab shows its
    // one medal at bronze, the other slots hidden.
    if (!Click("MAIN_MENU_PROFILE_ACHIEVEMENTS_BUTTON", clock))
        return 20;
    Frames(app, 3);
    if (!Click("PROFILE_MEDALS_BUTTON", clock))
        return 20;
    Frames(app, 3);
    if (!TopCardIs(*menu, "MAIN_MENU_CARD_MEDALS") || !Click("MAIN_MENU_MEDALS_TABS_BUTTON2", clock))
        return 21;
    Frames(app, 3);
    if (Label("MAIN_MENU_MEDALS_NAME1")->GetTextGUID() != kEconomyMedalBronze ||
        !Label("MAIN_MENU_MEDALS_LABEL1")->IsVisible() || Label("MAIN_MENU_MEDALS_LABEL2")->IsVisible())
        return 22;
    // With the picture of the level reached.
    if (!ShowsPicture(Label("MAIN_MENU_MEDALS_IMAGE1"), "mainmenu_medal_economy_bronze.bg2"))
        return 23;

    // Back to the character card, then the titles card.
    if (!Click("MAIN_MENU_BACK_BUTTON", clock))
        return 30;
    Frames(app, 3);
    if (!TopCardIs(*menu, "MAIN_MENU_CARD_CHARACTER") || !Click("PROFILE_TITLES_BUTTON", clock))
        return 31;
    Frames(app, 3);
    if (!TopCardIs(*menu, "MAIN_MENU_CARD_TITLES") || !Click("MAIN_MENU_TITLES_TABS_BUTTON1", clock))
        return 32;
    Frames(app, 3);
    if (menu->m_TitleSlots.GetCount() != 2)
        return 33;
    if (menu->m_TitleSlots[0].GetTextLabel()->GetTextGUID() != kFirstQuestTitle ||
        menu->m_TitleSlots[0].GetTextLabel()->GetTextColor() != 0xFFFFFFB0u ||
        menu->m_TitleSlots[1].GetTextLabel()->GetTextGUID() != kSecondQuestTitle ||
        menu->m_TitleSlots[1].GetTextLabel()->GetTextColor() != 0xFFEACA94u)
        return 34;
    // Each title row shows its own picture.
    if (!ShowsPicture(menu->m_TitleSlots[0].GetImageLabel(), "mainmenu_title_1.bg2") ||
        !ShowsPicture(menu->m_TitleSlots[1].GetImageLabel(), "mainmenu_title_2.bg2"))
        return 38;
    // The diplomacy tab masks its hidden title.
    if (!Click("MAIN_MENU_TITLES_TABS_BUTTON2", clock))
        return 35;
    Frames(app, 3);
    if (!dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd("MAIN_MENU_TITLES_TABS_BUTTON2"))->IsToggled() ||
        dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd("MAIN_MENU_TITLES_TABS_BUTTON1"))->IsToggled())
        return 36;
    if (menu->m_TitleSlots.GetCount() != 2 || menu->m_TitleSlots[1].GetTextLabel()->GetTextGUID() != kMaskedTitleText)
        return 37;

    // The console reveals it; the next update shows its name.
    g_MainControl->m_RootDispatcher->Enqueue("revealhiddentitles(1)");
    if (!(g_MainControl->m_RootDispatcher->ProcessQueue() == CZQString("ok")) || !menu->IsRevealHiddenTitles())
        return 40;
    if (!Click("MAIN_MENU_TITLES_TABS_BUTTON2", clock))
        return 41;
    Frames(app, 3);
    if (menu->m_TitleSlots.GetCount() != 2 || menu->m_TitleSlots[1].GetTextLabel()->GetTextGUID() != kHiddenTitle)
        return 42;

    // The activations card from the character card's achievements tab: its
    // second tab shows the portraits' pane and the strip marks that tab.
    if (!Click("MAIN_MENU_BACK_BUTTON", clock))
        return 50;
    Frames(app, 3);
    if (!TopCardIs(*menu, "MAIN_MENU_CARD_CHARACTER") || !Click("PROFILE_ACTIVATIONS_BUTTON", clock))
        return 51;
    Frames(app, 3);
    if (!TopCardIs(*menu, "MAIN_MENU_CARD_ACTIVATIONS") || !Click("MAIN_MENU_ACTIVATIONS_TABS_BUTTON2", clock))
        return 52;
    Frames(app, 3);
    auto* panes = dynamic_cast<CGUIWndCardLayout*>(GetGUIElementMap().FindWnd("MAIN_MENU_ACTIVATIONS_TAB_PANES"));
    CGUIWnd* portraits = GetGUIElementMap().FindWnd("MAIN_MENU_ACTIVATIONS_PORTRAITS_TAB");
    CGUIWnd* ornaments = GetGUIElementMap().FindWnd("MAIN_MENU_ACTIVATIONS_ORNAMENTS_TAB");
    if (panes == nullptr || panes->GetCurrentCard() != CZQString("MAIN_MENU_ACTIVATIONS_PORTRAITS_TAB") ||
        portraits == nullptr || !portraits->IsVisible(true) || ornaments == nullptr || ornaments->IsVisible(true))
        return 53;
    // The strip's pieces, drawn from the bundled pictures: the second tab's
    // stretch (the fourth piece) is the selected one.
    const auto piece = [](const char* label, const char* suffix) {
        const CGUIWnd* window = Label(label);
        return window != nullptr && window->IsBackgroundValid() && !window->IsBackgroundMissing() &&
               window->GetBackgroundName() != nullptr &&
               window->GetBackgroundName() ==
                   std::string("data/config/gui/Backgrounds/Final/mainmenu_frames/mainmenu_tabs_") + suffix + ".bg2";
    };
    if (!piece("MAIN_MENU_ACTIVATIONS_TABS_LABEL4", "selected_stretch") ||
        !piece("MAIN_MENU_ACTIVATIONS_TABS_LABEL2", "nonselected_stretch"))
        return 54;
    return 0;
}

class MainMenuAwardsPathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(MainMenuAwardsPathTest, TheCharacterMedalsAndTitlesCardsShowAndWearTheProfilesAwards)
{
    RunInChild([](CManualClock& clock) { return VisitAwardPages(clock); });
}
