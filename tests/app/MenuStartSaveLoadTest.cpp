// Starting, saving and loading games from the main menu through the program's
// own path, headless under the manual clock: the start card's quick-start
// button starts the first campaign mission through the lobby, the save card
// opened as the exit menu does saves it under a typed name, the load card
// lists that savegame first and loads it back at its time; a second program
// start in the same folders continues it from the quick-start button.

#include "GUIProgramPathSupport.h"
#include "WindowInputSupport.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "engine/files/ResourceArchive.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "platform/File.h"
#include "platform/WideString.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int32 kFlagMainMenu = 0x80;
constexpr uint32 kKeyEnd = 77;
constexpr uint32 kKeyBackspace = 42;

int32 GameTime()
{
    CGameEngine* game = g_MainControl != nullptr ? g_MainControl->m_GameEngine : nullptr;
    return game != nullptr ? game->GetGameTime() : -1;
}

struct SProgram {
    CGameApp& m_App;
    CManualClock& m_Clock;

    void Frame()
    {
        m_Clock.Advance(CMainControl::kTickLength);
        m_App.RunFrame();
    }
    bool FramesUntil(int32 count, const std::function<bool()>& done)
    {
        for (int32 i = 0; i < count; ++i) {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    // A click at a point of the window's drawn rectangle (its centre by default).
    void Click(CGUIWnd* window, int32 dx = -1, int32 dy = -1)
    {
        const RECT r = window->GetPixelRect();
        QuorTest::ClickWindowAt(dx < 0 ? (r.left + r.right) / 2 : r.left + dx, dy < 0 ? (r.top + r.bottom) / 2 : r.top + dy);
        Frame();
        Frame();
        m_Clock.Advance(1000);
    }
    void Show(const char* word)
    {
        CGUICore::GetInstance()->PostListenerMessage(CGUIListenerMessage("SHOW_MAIN_MENU", word));
        Frame();
        Frame();
    }
};

CMainMenuListener& Menu()
{
    return *g_MainControl->m_MainMenuListener;
}

std::string SavegamePath(const char* name)
{
    return Platform::ToNativePath(g_MainControl->GetSavegameFolder().GetString()) + "/" + name + ".sww";
}

std::vector<std::string> EntryNames(const std::string& path)
{
    CEngineFile file;
    std::vector<std::string> names;
    if (!file.OpenA(path.c_str(), ENGINEFILE_READ))
        return names;
    CEngineFileSource source(file);
    CResourceArchive archive;
    if (!archive.Parse(source, nullptr))
        return names;
    for (const SResArchiveEntry& entry : archive.GetEntries())
        names.push_back(Platform::Utf16ToUtf8(entry.m_Name.c_str()));
    return names;
}

bool Visible(const char* name)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsVisible(true);
}

// The program from its start into the main menu's start card.
bool IntoTheMainMenu(SProgram& program)
{
    program.m_App.BeginFrameLoop();
    for (int32 i = 0; i < 160 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        program.m_App.RunFrame();
        program.m_Clock.Advance(250);
    }
    program.Frame();
    program.Frame();
    return (g_MainControl->m_Flags & kFlagMainMenu) != 0 && Visible("MAIN_MENU");
}

// Each child makes its own temporary home; both programs use the case's one.
constexpr const char* kSharedHome = "QUOR_MENU_SAVE_LOAD_HOME";

void UseSharedHome()
{
    if (const char* home = std::getenv(kSharedHome))
        ::setenv("HOME", home, 1);
}

int32 StartSaveAndLoad(CManualClock& clock)
{
    UseSharedHome();
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString("Quor4 /novideo"));
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    SProgram program{app, clock};
    if (!IntoTheMainMenu(program))
        return 4;
    // Nothing to continue: the quick start starts the first mission on easy.
    CGUIWnd* quickStart = GetGUIElementMap().FindWnd("MAIN_MENU_QUICK_START_BUTTON");
    if (quickStart == nullptr || !quickStart->IsVisible(true))
        return 5;
    program.Click(quickStart);
    if (!program.FramesUntil(600, [] { return GameTime() >= 3000; }))
        return 6;
    const CGameCreateParameters& started = g_GameCreateParameters;
    if (Platform::Utf16ToUtf8(started.GetLevelFilename().GetString()) != "data/Levels/Campaign/Mission_01.www" ||
        started.m_GameType != CGameCreateParameters::kGameTypeCampaign || started.m_GameTypeVariation != 0)
        return 7;

    // The save card as the exit menu opens it; a typed name; the save button.
    program.Show("INGAMESAVEDIALOG");
    if (Menu().GetSaveMode() != 1 || !Visible("SAVEGAME_FILENAME") || !Visible("SAVEGAME_EMPTY_SLOT_SAVE"))
        return 8;
    auto* field = dynamic_cast<CGUIWndEditfield*>(GetGUIElementMap().FindWnd("SAVEGAME_FILENAME"));
    if (field == nullptr)
        return 9;
    program.Click(field);
    QuorTest::PressWindowKey(kKeyEnd);
    CZQStringW proposed;
    field->GetText(proposed);
    for (int32 i = 0; i < proposed.GetLength(); ++i)
        QuorTest::PressWindowKey(kKeyBackspace);
    // HID usages: letters from 4 on, the space bar 44.
    for (const char16_t c : std::u16string(u"first try"))
        QuorTest::PressWindowKey(c == u' ' ? 44u : 4u + static_cast<uint32>(c - u'a'), std::u16string(1, c));
    program.Frame();
    program.Frame();
    CZQStringW typed;
    field->GetText(typed);
    if (!(typed == CZQStringW(u"first try"))) {
        std::fprintf(stderr, "typed: %s\n", Platform::Utf16ToUtf8(typed.GetString()).c_str());
        return 10;
    }
    const std::string save = SavegamePath("first try");
    program.Click(GetGUIElementMap().FindWnd("SAVEGAME_EMPTY_SLOT_SAVE"));
    if (!program.FramesUntil(300, [&] { return std::filesystem::exists(save); }))
        return 11;
    const int32 savedAt = GameTime();
    if (Visible("MAIN_MENU"))
        return 12;
    const std::vector<std::string> entries = EntryNames(save);
    for (const char* wanted : {"game2.xml", "stats.xml", "save.sww"}) {
        if (std::find(entries.begin(), entries.end(), wanted) == entries.end())
            return 13;
    }
    // The game runs on.
    if (!program.FramesUntil(300, [&] { return GameTime() >= savedAt + 1000; }))
        return 14;
    // The next rendered frame wrote the game view's picture beside them
    // ("Preview.jpg"; the archive keeps its names in lower case).
    const std::vector<std::string> pictured = EntryNames(save);
    if (std::find(pictured.begin(), pictured.end(), "preview.jpg") == pictured.end())
        return 22;
    const int32 before = GameTime();

    // The load card lists it first; its slot, its load button, the question over a running game.
    program.Show("INGAMELOADDIALOG");
    if (Menu().m_SavegameSlots.GetCount() != 1)
        return 15;
    CSavegameSlot& slot = Menu().m_SavegameSlots[0];
    CZQStringW name;
    Menu().GetSavegameList()->GetName(slot.m_SavegameID, name);
    if (!(name == CZQStringW(u"first try")))
        return 16;
    program.Click(slot.m_SlotButton);
    if (Menu().GetSelectedSavegame() != slot.m_SavegameID || !slot.m_ActionButton1->IsVisible(true))
        return 17;
    program.Click(slot.m_ActionButton1);
    auto* question = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("SAFETY_QUESTION"));
    if (!Visible("SAFETY_CHECK_DIALOG") || question == nullptr || question->GetTextGUID() != 108010)
        return 18;
    program.Click(GetGUIElementMap().FindWnd("SAFETY_CHECK_YES"));
    if (!program.FramesUntil(600, [&] {
            const int32 now = GameTime();
            return now >= 0 && now < before && g_MainControl->m_GameEngine->m_IsSaveGame;
        })) {
        std::fprintf(stderr, "saved at %d, asked at %d, now %d\n", savedAt, before, GameTime());
        return 19;
    }
    if (GameTime() > savedAt)
        return 20;
    if (!program.FramesUntil(300, [&] { return GameTime() > savedAt + 500; }))
        return 21;
    return 0;
}

int32 ContinueFromTheStartCard(CManualClock& clock)
{
    UseSharedHome();
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString("Quor4 /novideo"));
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    SProgram program{app, clock};
    if (!IntoTheMainMenu(program))
        return 4;
    auto* quickStart = dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd("MAIN_MENU_QUICK_START_BUTTON"));
    if (quickStart == nullptr || quickStart->GetTextElement().GetTextGUID() != CMainMenuListener::kContinueText) {
        return 5;
    }
    program.Click(quickStart);
    if (!program.FramesUntil(600, [] { return GameTime() > 0 && g_MainControl->m_GameEngine->m_IsSaveGame; }))
        return 6;
    const std::string level = Platform::Utf16ToUtf8(g_GameCreateParameters.GetLevelFilename().GetString());
    // The running game names the savegame's world section.
    if (level.find("Savegames\\first try.sww") == std::string::npos) {
        std::fprintf(stderr, "continued: %s\n", level.c_str());
        return 7;
    }
    return 0;
}

// The save card as the exit menu opens it, a typed name (letters only) and
// its save button; true once the file is there.
bool SaveUnder(SProgram& program, const char16_t* name)
{
    program.Show("INGAMESAVEDIALOG");
    auto* field = dynamic_cast<CGUIWndEditfield*>(GetGUIElementMap().FindWnd("SAVEGAME_FILENAME"));
    if (field == nullptr || !field->IsVisible(true))
        return false;
    program.Click(field);
    QuorTest::PressWindowKey(kKeyEnd);
    CZQStringW proposed;
    field->GetText(proposed);
    for (int32 i = 0; i < proposed.GetLength(); ++i)
        QuorTest::PressWindowKey(kKeyBackspace);
    for (const char16_t c : std::u16string(name))
        QuorTest::PressWindowKey(4u + static_cast<uint32>(c - u'a'), std::u16string(1, c));
    program.Frame();
    program.Frame();
    const std::string path = SavegamePath(Platform::Utf16ToUtf8(name).c_str());
    program.Click(GetGUIElementMap().FindWnd("SAVEGAME_EMPTY_SLOT_SAVE"));
    return program.FramesUntil(300, [&] { return std::filesystem::exists(path); });
}

// The card opened as the exit menu does, once its list has settled (a save
// that just ended refreshes it).
void ShowSettled(SProgram& program, const char* word)
{
    program.Show(word);
    for (int32 i = 0; i < 5; ++i)
        program.Frame();
    program.m_Clock.Advance(1000);
}

// The card's slot of the savegame name, null when it lists none.
CSavegameSlot* SlotNamed(const char16_t* name)
{
    for (size_t i = 0; i < Menu().m_SavegameSlots.GetCount(); ++i) {
        CSavegameSlot& slot = Menu().m_SavegameSlots[i];
        CZQStringW listed;
        if (Menu().GetSavegameList()->GetName(slot.m_SavegameID, listed) && listed == CZQStringW(name))
            return &slot;
    }
    return nullptr;
}

bool AskedAndConfirmed(SProgram& program, int32 question)
{
    auto* text = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("SAFETY_QUESTION"));
    if (!Visible("SAFETY_CHECK_DIALOG") || text == nullptr || text->GetTextGUID() != question)
        return false;
    program.Click(GetGUIElementMap().FindWnd("SAFETY_CHECK_YES"));
    return true;
}

int32 OverwriteAndDelete(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString("Quor4 /novideo"));
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    SProgram program{app, clock};
    if (!IntoTheMainMenu(program))
        return 4;
    program.Click(GetGUIElementMap().FindWnd("MAIN_MENU_QUICK_START_BUTTON"));
    if (!program.FramesUntil(600, [] { return GameTime() >= 3000; }))
        return 5;
    if (!SaveUnder(program, u"one") || !SaveUnder(program, u"two"))
        return 6;
    const std::string one = SavegamePath("one");
    const std::string two = SavegamePath("two");
    // A companion file of the second savegame.
    if (std::FILE* file = std::fopen((two + ".mpid").c_str(), "w"))
        std::fclose(file);
    if (!std::filesystem::exists(two + ".mpid"))
        return 7;
    const auto oldTime = std::filesystem::last_write_time(one);
    const int32 savedAt = GameTime();
    if (!program.FramesUntil(300, [&] { return GameTime() >= savedAt + 1000; }))
        return 8;
    clock.Advance(2000);

    // Save over "one": the question, then the old file stays until the new
    // one is complete.
    ShowSettled(program, "INGAMESAVEDIALOG");
    CSavegameSlot* slot = SlotNamed(u"one");
    if (slot == nullptr || Menu().m_SavegameSlots.GetCount() != 2)
        return 9;
    // The slots stand one below the other, both on the screen.
    const RECT first = Menu().m_SavegameSlots[0].m_SlotButton->GetPixelRect();
    const RECT second = Menu().m_SavegameSlots[1].m_SlotButton->GetPixelRect();
    if (second.top < first.bottom || second.left != first.left)
        return 20;
    program.Click(slot->m_SlotButton);
    slot = SlotNamed(u"one");
    if (slot == nullptr || Menu().GetSelectedSavegame() != slot->m_SavegameID || !slot->m_ActionButton1->IsVisible(true))
        return 10;
    program.Click(slot->m_ActionButton1);
    if (!AskedAndConfirmed(program, 108008))
        return 11;
    bool alwaysThere = true;
    if (!program.FramesUntil(300, [&] {
            alwaysThere = alwaysThere && std::filesystem::exists(one);
            return std::filesystem::exists(one) && std::filesystem::last_write_time(one) != oldTime &&
                   !std::filesystem::exists(one + ".partial");
        }))
        return 12;
    if (!alwaysThere)
        return 13;
    const std::vector<std::string> entries = EntryNames(one);
    if (std::find(entries.begin(), entries.end(), "game2.xml") == entries.end())
        return 14;

    // Delete "two": the question, then the file and its companion are gone
    // and its slot leaves the card.
    ShowSettled(program, "INGAMELOADDIALOG");
    slot = SlotNamed(u"two");
    if (slot == nullptr)
        return 15;
    program.Click(slot->m_SlotButton);
    slot = SlotNamed(u"two");
    if (slot == nullptr || Menu().GetSelectedSavegame() != slot->m_SavegameID || !slot->m_ActionButton2->IsVisible(true))
        return 16;
    program.Click(slot->m_ActionButton2);
    if (!AskedAndConfirmed(program, 108007))
        return 17;
    program.Frame();
    if (std::filesystem::exists(two) || std::filesystem::exists(two + ".mpid"))
        return 18;
    if (!program.FramesUntil(20, [] { return Menu().m_SavegameSlots.GetCount() == 1; }) || SlotNamed(u"one") == nullptr ||
        SlotNamed(u"two") != nullptr) {
        std::fprintf(stderr, "slots %zu\n", Menu().m_SavegameSlots.GetCount());
        return 19;
    }
    return 0;
}

class MenuStartSaveLoadTest : public GUIProgramPathTest
{
};
} // namespace

TEST_F(MenuStartSaveLoadTest, TheQuickStartStartsAMissionThatIsSavedListedLoadedAndContinued)
{
    // A child runs the case again up to its own part: it keeps the parent's home.
    ::setenv(kSharedHome, m_Home.Home().c_str(), 0);
    RunInChild([](CManualClock& clock) { return StartSaveAndLoad(clock); });
    RunInChild([](CManualClock& clock) { return ContinueFromTheStartCard(clock); });
    ::unsetenv(kSharedHome);
}

TEST_F(MenuStartSaveLoadTest, SavingOverReplacesTheFileOnlyWhenCompleteAndDeletingRemovesItsCompanion)
{
    RunInChild([](CManualClock& clock) { return OverwriteAndDelete(clock); });
}
