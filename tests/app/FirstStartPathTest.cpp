// The program's very first start, headless under the manual clock: the main
// menu asks for a name on the first-start card, keeps the trimmed name in the
// new profile's file at the program's end, and a second start in the same
// folders opens on the start card with that profile current.

#include "GUIProgramPathSupport.h"
#include "WindowInputSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "app/Registry.h"
#include "app/UserFolders.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndButton.h"
#include "platform/WideString.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "menus/MainControlListeners.h"
#include "online/OnlineServices.h"
#include "online/ProfileFile.h"
#include "platform/File.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr int32 kFlagMainMenu = 0x80;
constexpr int32 kFlagStartUpScreen = 0x40;
// USB HID usages of the keys typed.
constexpr uint32 kKeySpace = 44;
constexpr uint32 kKeyA = 4;

// Each child makes its own temporary home; both programs use the case's one.
constexpr const char* kSharedHome = "QUOR_FIRST_START_HOME";

void UseSharedHome()
{
    if (const char* home = std::getenv(kSharedHome))
        ::setenv("HOME", home, 1);
}

class CFirstStartApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

void Inject(Platform::EInputEvent kind, int32 button, int32 x, int32 y, uint32 scancode = 0, const std::u16string& text = u"")
{
    Platform::SInputEvent event;
    event.m_Kind = kind;
    event.m_Button = button;
    event.m_X = x;
    event.m_Y = y;
    event.m_Scancode = scancode;
    event.m_Text = text;
    g_MainFrame->m_Window->InjectInputEvent(event);
}

bool Click(const char* name, CManualClock& clock)
{
    if (!QuorTest::ClickShownWindow(name))
        return false;
    clock.Advance(1000);
    return true;
}

// Each character as a key press with the text it types.
void Type(const std::u16string& text)
{
    for (char16_t c : text) {
        const uint32 key = c == u' ' ? kKeySpace : kKeyA + static_cast<uint32>((c | 0x20) - u'a') % 26;
        Inject(Platform::EInputEvent::KeyDown, 0, 0, 0, key);
        Inject(Platform::EInputEvent::Text, 0, 0, 0, 0, std::u16string(1, c));
        Inject(Platform::EInputEvent::KeyUp, 0, 0, 0, key);
    }
}

void Frames(CGameApp& app, int32 count)
{
    for (int32 i = 0; i < count; ++i)
        app.RunFrame();
}

std::vector<std::string> History()
{
    std::vector<std::string> names;
    for (const CZQString& card : g_MainControl->m_MainMenuListener->GetCardHistory())
        names.emplace_back(card.GetString());
    return names;
}

bool IntoTheMainMenu(CGameApp& app, CManualClock& clock)
{
    app.BeginFrameLoop();
    for (int32 i = 0; i < 120 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        app.RunFrame();
        clock.Advance(250);
    }
    Frames(app, 3);
    return (g_MainControl->m_Flags & kFlagMainMenu) != 0 && (g_MainControl->m_Flags & kFlagStartUpScreen) == 0;
}

std::vector<std::string> ProfileFiles()
{
    std::vector<std::string> files;
    std::error_code error;
    const std::string folder = Platform::ToNativePath(GetProfilesFolder().GetString());
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".profile")
            files.push_back(entry.path().string());
    return files;
}

int32 FirstRun(CManualClock& clock)
{
    UseSharedHome();
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CFirstStartApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    if (!IntoTheMainMenu(app, clock))
        return 4;
    if (History() != std::vector<std::string> {"MAIN_MENU_CARD_START", "MAIN_MENU_CARD_FIRST_START"})
        return 10;
    CPlayerProfiles* profiles = g_MainControl->m_PlayerProfiles;
    if (profiles == nullptr || profiles->GetCurrentProfile() == nullptr || !ProfileFiles().empty())
        return 11;
    const int32 id = profiles->GetCurrentProfileID();
    // The longest name the rule takes, of the widest letter, shows whole with its caret;
    // one letter more is refused.
    if (!Click("MAIN_MENU_FIRST_START_NAME_EDITFIELD", clock))
        return 23;
    Type(std::u16string(20, u'W'));
    Frames(app, 2);
    auto* field = dynamic_cast<CGUIWndEditfield*>(GetGUIElementMap().FindWnd("MAIN_MENU_FIRST_START_NAME_EDITFIELD"));
    if (field == nullptr || field->GetFirstVisible() != 0 || field->GetVisibleEnd() != 20 || field->GetCursor() != 20)
        return 24;
    // Typed into the field and taken by OK: the card stays for a name the rule refuses.
    const auto refused = [&](const std::u16string& text) {
        if (!Click("MAIN_MENU_FIRST_START_NAME_EDITFIELD", clock))
            return false;
        Type(text);
        Frames(app, 2);
        if (!Click("MAIN_MENU_FIRST_START_OK_BUTTON", clock))
            return false;
        Frames(app, 3);
        return History().size() == 2;
    };
    if (!refused(u"W"))
        return 25;
    // A name of one character is refused too.
    if (!refused(u"A"))
        return 13;
    // The OK click took the focus: back into the field, whose new focus
    // starts a new text; blanks around the name.
    if (!Click("MAIN_MENU_FIRST_START_NAME_EDITFIELD", clock))
        return 18;
    Type(u"  Aurelia  ");
    Frames(app, 2);
    if (!Click("MAIN_MENU_FIRST_START_OK_BUTTON", clock))
        return 15;
    Frames(app, 3);
    if (History() != std::vector<std::string> {"MAIN_MENU_CARD_START"}) {
        CZQStringW typed;
        if (auto* field = dynamic_cast<CGUIWndEditfield*>(GetGUIElementMap().FindWnd("MAIN_MENU_FIRST_START_NAME_EDITFIELD")))
            field->GetText(typed);
        std::fprintf(stderr, "history %zu, typed '%s'\n", History().size(), Platform::Utf16ToUtf8(typed.GetString()).c_str());
        return 16;
    }
    if (!(profiles->GetCurrentProfileName() == CZQStringW(u"Aurelia")))
        return 17;
    app.ShutDownSequence();

    const std::vector<std::string> files = ProfileFiles();
    if (files.size() != 1 || std::filesystem::path(files[0]).filename() != std::to_string(id) + ".profile")
        return 20;
    CPlayerProfile stored;
    if (!ReadProfileFile(files[0], stored) || !IsProfileAuthentic(&stored) || !(stored.m_Name == CZQStringW(u"Aurelia")))
        return 21;
    if (ReadRegistryDword(*GetUserRegistryKey(), u"selectedProfile", -1) != id)
        return 22;
    return 0;
}

int32 SecondRun(CManualClock& clock)
{
    UseSharedHome();
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    const std::vector<std::string> files = ProfileFiles();
    if (files.size() != 1)
        return 2;
    CFirstStartApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    if (!IntoTheMainMenu(app, clock))
        return 4;
    if (History() != std::vector<std::string> {"MAIN_MENU_CARD_START"})
        return 30;
    if (!(g_MainControl->m_PlayerProfiles->GetCurrentProfileName() == CZQStringW(u"Aurelia")))
        return 31;
    // No online account: the web button is off.
    auto* web = dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd("MAIN_MENU_START_WEB_BUTTON"));
    if (web == nullptr || web->IsEnabled())
        return 32;
    app.ShutDownSequence();
    return ProfileFiles().size() == 1 ? 0 : 33;
}

class FirstStartPathTest : public GUIProgramPathTest
{
protected:
    FirstStartPathTest() { m_ReturningPlayer = false; }
};

} // namespace

TEST_F(FirstStartPathTest, TheFirstStartAsksForANameAndTheSecondStartKeepsIt)
{
    // A child runs the case again from its start: it keeps the parent's home.
    ::setenv(kSharedHome, m_Home.Home().c_str(), 0);
    RunInChild([](CManualClock& clock) { return FirstRun(clock); });
    RunInChild([](CManualClock& clock) { return SecondRun(clock); });
    ::unsetenv(kSharedHome);
}
