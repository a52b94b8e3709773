/*
 * Checks the life of the main control: which parts its constructor makes, the steps Init runs,
 * what ShutDown frees and in which order, and a few small requests. A recording observer is handed
 * to the constructor; it logs part and step names and can refuse a part, so the tests compare
 * whole name lists. The fixture resets the process-wide state these tests share: the game-create
 * parameters, the tooltip manager, the registry keys and the log folder. A typical test prepares
 * settings or stored profiles first, then builds the control, calls Init, checks its members and
 * calls ShutDown, because Init reads what was prepared.
 */
#include "app/MainControl.h"
#include "online/OnlineClient.h"

#include "Game/Ablauf/FSMSystem.h"
#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/Player.h"
#include "app/DispatcherRoot.h"
#include "app/InitFile.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/ToolTipManager.h"
#include "menus/MainControlListeners.h"
#include "menus/texttags/TextTagProcessor.h"
#include "menus/TooltipFrame.h"
#include "menus/hud/PageLayouts.h"
#include "online/OnlineServices.h"
#include "online/ProfileFile.h"
#include "app/Registry.h"
#include "app/UserFolders.h"
#include "platform/File.h"

#include "AppTestSupport.h"
#include "engine/services/MemoryLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{

// Records every step by name: "+part" made, "-part" freed, "step" of Init.
class CRecordingObserver : public IMainControlObserver
{
public:
    // The answer decides whether the part is made: false leaves the member null. A refused part
    // enters neither list, so m_Created holds just what was really allowed.
    bool OnCreate(const char* part) override
    {
        if (m_Refused.count(part) != 0)
            return false;
        m_Created.push_back(part);
        m_All.push_back(std::string("+") + part);
        return true;
    }
    // Releases go into their own list and not into m_All, so a list compared with m_All names
    // creations and Init steps alone.
    void OnRelease(const char* part) override { m_Released.push_back(part); }
    void OnInitStep(const char* step) override { m_All.push_back(step); }

    std::set<std::string> m_Refused;
    std::vector<std::string> m_Created;
    std::vector<std::string> m_Released;
    std::vector<std::string> m_All;
};

// The constructor test compares this list as a whole, so a part that is added, dropped or moved in
// the constructor has to be changed here too.
const std::vector<std::string> kConstructionOrder = {
    "GameInfoOutput", "FrameStatistics", "CameraControl", "RootDispatcher",   "OnlineService",
    "OnlineStorage",  "PlayerProfiles",  "AccountStore",  "PasswordCollector", "SpeachManager",
    "KeyFilter",      "Highscores",      "TriggerEngine", "TriggerTelnet",     "StateMachines",
    "MainStateMachine", "UnitObject",    "AuxRecord",     "AuxRecord2",        "AuxRecord3",
    "ChecksumExchange", "UploadList",
};

// This is not the construction order reversed: AuxRecord goes before AuxRecord2, and the game
// engine goes before the root dispatcher it hangs under. MainStateMachine has no entry of its own,
// though its member is null after the shut-down. Parts made after the constructor, such as Console
// or ProfileRecord, appear here as well.
const std::vector<std::string> kShutDownOrder = {
    "TextTagProcessor",
    "ChecksumExchange",
    "AuxRecord",
    "AuxRecord2",
    "AuxRecord3",
    "UnitObject",
    "GameInfoOutput",
    "FrameStatistics",
    "CameraControl",
    "ProfileRecord",
    "PlayerProfiles",
    "OnlineService",
    "OnlineStorage",
    "AccountStore",
    "PasswordCollector",
    "UploadList",
    "GameEngine",
    "ToolTipListener",
    "ExitGameMenuListener",
    "MainListener",
    "NetworkGameListener",
    "MainMenuListener",
    "DownloadProfilesListener",
    "OnlineAccountListener",
    "ChangePasswordListener",
    "ChangeNameListener",
    "UploadDialogListener",
    "SafetyCheckListener",
    "LoadingScreenListener",
    "SystemMessagesListener",
    "ApplyGraphicsPopup",
    "ToolTipManager",
    "Console",
    "RootDispatcher",
    "StateMachines",
    "TriggerEngine",
    "TriggerTelnet",
    "SpeachManager",
    "KeyFilter",
    "Highscores",
    "KeyFunctions",
    "GUIDManager",
};

class MainControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registry store opens anew in the temporary home.
        CloseRegistryKeys();
        CMemoryLog::Instance().SetLogFolder(m_Logs.Path());
        // The parameters are a global that outlives each control, so a level or player named by
        // one test would otherwise steer the Init of the next.
        g_GameCreateParameters = CGameCreateParameters();
        // A shut-down sets this flag for the whole process. It is cleared here so that a test
        // expecting it to be true sees the work of its own control.
        g_ToolTipManagerShutDown = false;
    }
    void TearDown() override
    {
        CMemoryLog::Instance().SetLogFolder(std::string());
        g_GameCreateParameters = CGameCreateParameters();
        // Frees a manager that a test left behind. After a normal shut-down the pointer is already
        // null, and deleting null does nothing.
        delete g_ToolTipManager;
        g_ToolTipManager = nullptr;
        CloseRegistryKeys();
    }

    // The profiles and the registry store go to a temporary home.
    CTempHome m_Home;
    // Fixture members are built before SetUp and destroyed after TearDown, so both temporary
    // folders exist for as long as the registry keys and the log may use them.
    CAppTempFolder m_Logs;
    CRecordingObserver m_Observer;
};

} // namespace

TEST_F(MainControlTest, ConstructorMakesItsPartsInOrderAndPublishesItself)
{
    {
        // The inner block ends the control's life before the last check, which shows that the
        // destructor takes the global pointer back.
        CMainControl control(&m_Observer);
        EXPECT_EQ(g_MainControl, &control);
        EXPECT_EQ(m_Observer.m_Created, kConstructionOrder);

        EXPECT_EQ(control.m_GameSpeed, 4096);
        EXPECT_EQ(control.m_EffectiveSpeed, 4096);
        EXPECT_EQ(control.m_RenderOK, 1);
        EXPECT_EQ(control.m_SpeedKeysLocked, 0);
        EXPECT_EQ(control.m_UpdateOnAdvance, 1);
        EXPECT_EQ(control.m_ExitMenuAllowed, 1);
        EXPECT_EQ(control.m_MenuMusic, -1);
        EXPECT_EQ(control.m_LoadingMusic, -1);
        EXPECT_EQ(control.m_GameEngine, nullptr);
        EXPECT_EQ(control.m_NetEngine.GetMainControl(), &control);
        // The telnet channel and the trigger engine know each other.
        ASSERT_NE(control.m_TriggerEngine, nullptr);
        EXPECT_EQ(control.m_TriggerEngine->GetTelnet(), control.m_TriggerTelnet);
        EXPECT_EQ(control.m_TriggerTelnet->GetEngine(), control.m_TriggerEngine);
        // The built-in machine, not started, tests with the installed engine.
        ASSERT_NE(control.m_MainStateMachine, nullptr);
        // The built-in machine is registered under the id 1, and the member points at that same
        // object rather than at a second one.
        EXPECT_EQ(control.m_StateMachines->GetMachine(1), control.m_MainStateMachine);
        EXPECT_EQ(control.m_MainStateMachine->GetCurrentStateId(), CFSMMachine::kNotStarted);
        EXPECT_EQ(control.m_StateMachines->GetTriggerEngine(), control.m_TriggerEngine);
        ASSERT_NE(control.m_PlayerProfiles, nullptr);
        EXPECT_EQ(control.m_PlayerProfiles->GetService(), control.m_OnlineService);
        EXPECT_EQ(control.m_PasswordCollector->GetStore(), control.m_AccountStore);
        ASSERT_NE(control.m_ChecksumExchange, nullptr);
        // The text has to be found at position 0, so it begins the prefix instead of merely
        // occurring somewhere in it.
        EXPECT_EQ(control.m_ChecksumExchange->m_Prefix.Find("sync_traces_"), 0);
        EXPECT_EQ(control.m_RootDispatcher->GetMainControl(), &control);
    }
    EXPECT_EQ(g_MainControl, nullptr);
}

TEST_F(MainControlTest, ShutDownFreesEverythingInItsFixedOrder)
{
    CMainControl control(&m_Observer);
    // This start makes the key table, the console and most of the listeners. The parts it does not
    // make are set by hand below, so that every name in kShutDownOrder has something to free.
    control.InitUserInterface();
    control.m_TextTagProcessor = new CTextTagProcessor;
    control.m_ProfileRecord = new CPlayerProfileRecord;
    control.m_ToolTipListener = new CToolTipListener(nullptr);
    control.m_GameEngine = new CGameEngine(control.m_RootDispatcher, nullptr, control.GetEngineLink());
    // The engine has hung itself under the root dispatcher as "game". That link is why the engine
    // must be freed while the root still exists.
    ASSERT_NE(control.m_RootDispatcher->FindChild("game"), nullptr);
    g_ToolTipManager = new CToolTipManager;

    control.ShutDown();
    EXPECT_EQ(m_Observer.m_Released, kShutDownOrder);
    EXPECT_EQ(g_GameEngine, nullptr);
    EXPECT_EQ(g_ToolTipManager, nullptr);
    EXPECT_TRUE(g_ToolTipManagerShutDown);
    EXPECT_EQ(control.m_RootDispatcher, nullptr);
    EXPECT_EQ(control.m_GameEngine, nullptr);
    EXPECT_EQ(control.m_KeyFunctions, nullptr);
    EXPECT_EQ(control.m_MainStateMachine, nullptr);
    EXPECT_EQ(control.m_TimeKeeperOutput, nullptr);

    // A second shut-down finds nothing left to free.
    m_Observer.m_Released.clear();
    control.ShutDown();
    // GUIDManager is reported on every shut-down, whatever was made. All other parts are reported
    // only while their pointer is set, so freeing has to null the pointer to keep a second call
    // harmless.
    EXPECT_EQ(m_Observer.m_Released, std::vector<std::string>{"GUIDManager"});
}

// The online client (and with it the online core) goes while the base
// library still runs: it is taken from the wrapper and released just before
// the wrapper, whose end stops the library.
TEST_F(MainControlTest, TheOnlineClientGoesJustBeforeTheWrapper)
{
    CMainControl control(&m_Observer);
    // The full Init is needed here, since the client is made during it and not in the constructor.
    control.Init();
    ASSERT_NE(control.m_OnlineClient, nullptr);
    EXPECT_FALSE(control.m_OnlineClient->IsServiceConfigured());
    control.ShutDown();
    EXPECT_EQ(control.m_OnlineClient, nullptr);
    const auto client = std::find(m_Observer.m_Released.begin(), m_Observer.m_Released.end(), "OnlineClient");
    ASSERT_NE(client, m_Observer.m_Released.end());
    // The client must not be the last entry, or reading the entry after it below would go past the
    // end of the list.
    ASSERT_NE(client + 1, m_Observer.m_Released.end());
    EXPECT_EQ(*(client + 1), "OnlineService");
}

TEST_F(MainControlTest, ThePageLayoutsKeepTheirPagesUntilTheShutDown)
{
    CMainControl control(&m_Observer);
    PageLayoutAddPage("SET", "CARDS", "CARD_A", 0, "SHUTDOWN_PAGER");
    PageLayoutAddPage("SET", "CARDS", "CARD_B", 0, "SHUTDOWN_PAGER");
    // The setup turns the two pages added above into a pager that starts at page 0; one step
    // forward then gives page 1. The layouts are reached through free functions and not through
    // the control, yet its shut-down must still drop them.
    PageLayoutSetup("SET", "SHUTDOWN_PAGER");
    PageLayoutNextPage("SHUTDOWN_PAGER");
    ASSERT_NE(FindPageLayout("SHUTDOWN_PAGER"), nullptr);
    EXPECT_EQ(FindPageLayout("SHUTDOWN_PAGER")->GetCurrentPage(), 1);
    control.ShutDown();
    EXPECT_EQ(FindPageLayout("SHUTDOWN_PAGER"), nullptr);
}

TEST_F(MainControlTest, FailedCreationsLeaveMembersNullAndShutDownFreesOnlyTheOthers)
{
    // The names must be set before the control is built, because the constructor already asks the
    // observer about most of them. Console is asked about later, during Init.
    m_Observer.m_Refused = {"OnlineService", "TriggerEngine", "RootDispatcher", "ChecksumExchange", "StateMachines",
                            "Console"};
    CMainControl control(&m_Observer);
    EXPECT_EQ(control.m_OnlineService, nullptr);
    EXPECT_EQ(control.m_RootDispatcher, nullptr);
    EXPECT_EQ(control.m_ChecksumExchange, nullptr);
    EXPECT_EQ(control.m_MainStateMachine, nullptr);
    // What needs a refused object is not made or goes without it.
    EXPECT_EQ(control.m_PasswordCollector, nullptr);
    ASSERT_NE(control.m_PlayerProfiles, nullptr);
    EXPECT_EQ(control.m_PlayerProfiles->GetService(), nullptr);
    ASSERT_NE(control.m_TriggerTelnet, nullptr);
    EXPECT_EQ(control.m_TriggerTelnet->GetEngine(), nullptr);

    control.Init();
    // Init runs to its end although several parts are missing, so code in its steps has to test
    // those members for null.
    EXPECT_EQ(control.m_Initialised, 1);
    EXPECT_EQ(control.m_Console, nullptr);
    // A checksum command with no exchange is dropped.
    const int32 checksum[] = {GAMECMD_TICK_CHECKSUM, 2, 1, 1};
    // There is no result to compare. The check is that the call returns with m_ChecksumExchange
    // null instead of reaching through it.
    CMainControl::DispatchGameCommand(checksum, &control, 0);

    control.ShutDown();
    std::vector<std::string> expected;
    // Walks the fixed order and keeps the names that were created, so the expected list follows
    // the refusals by itself. GUIDManager is kept without that test, as it is released without
    // ever being reported as created. OnlineClient is not in the fixed order, so the comparison
    // also demands that none was released here.
    for (const std::string& part : kShutDownOrder) {
        if (part == "GUIDManager" || std::find(m_Observer.m_Created.begin(), m_Observer.m_Created.end(), part) != m_Observer.m_Created.end())
            expected.push_back(part);
    }
    EXPECT_EQ(m_Observer.m_Released, expected);
    for (const std::string& refused : m_Observer.m_Refused)
        EXPECT_EQ(std::count(m_Observer.m_Released.begin(), m_Observer.m_Released.end(), refused), 0) << refused;
}

TEST_F(MainControlTest, InitRunsItsStepsInOrder)
{
    CMainControl control(&m_Observer);
    // Drops the constructor's entries, so the list compared below begins with the first step of
    // Init.
    m_Observer.m_All.clear();
    control.Init();
    const std::vector<std::string> expected = {
        "MainFrame",
        "GUIScreen",
        "+MenuDispatcher",
        "+ToolTipListener",
        "Dispatchers",
        // The user-interface start makes the key table and the console first.
        "+KeyFunctions",
        "+Console",
        "+MainListener",
        "+ExitGameMenuListener",
        "+MainMenuListener",
        "+NetworkGameListener",
        "+UploadDialogListener",
        "+DownloadProfilesListener",
        "+OnlineAccountListener",
        "+ChangePasswordListener",
        "+ChangeNameListener",
        "+ApplyGraphicsPopup",
        "+SafetyCheckListener",
        "+LoadingScreenListener",
        "+SystemMessagesListener",
        "+OnlineClient",
        "UserInterface",
        "Accounts",
        "StartStep",
        "Intro",
        "Initialised",
    };
    // Names with a plus are parts being made and names without one are steps. The order between
    // them counts: the listeners are made before "UserInterface" is reported, for example.
    EXPECT_EQ(m_Observer.m_All, expected);
    EXPECT_EQ(control.m_Initialised, 1);
    ASSERT_NE(control.m_RootDispatcher->FindChild("menu"), nullptr);
    EXPECT_TRUE(control.m_OnlineService->IsStarted());
    EXPECT_EQ(control.m_UploadList->m_OnlineService, control.m_OnlineService);
    // The game mode of the parameters asked for one slot: single player.
    EXPECT_TRUE(control.IsSingleHuman());
    // 0x206 is 0x200 + 0x4 + 0x2. Comparing the masked value with the whole mask demands all three
    // bits, where a plain test for non-zero would pass with just one of them.
    EXPECT_EQ(control.m_Flags & 0x206, 0x206);
    EXPECT_EQ(control.m_FadeState, 0);
    EXPECT_EQ(control.m_FadeRemaining, -1);
    // No profile was stored: the profile list made a default one, current,
    // and the main menu asks for its name on the first-start card.
    ASSERT_NE(control.m_PlayerProfiles->GetCurrentProfile(), nullptr);
    EXPECT_TRUE(control.m_PlayerProfiles->HasMadeDefaultProfile());
    // Both cards must be in the history, the start card first, because the first-start card is
    // opened on top of it. The size is asserted before the entries are read.
    ASSERT_EQ(control.m_MainMenuListener->GetCardHistory().size(), 2u);
    EXPECT_STREQ(control.m_MainMenuListener->GetCardHistory()[0].GetString(), "MAIN_MENU_CARD_START");
    EXPECT_STREQ(control.m_MainMenuListener->GetCardHistory()[1].GetString(), "MAIN_MENU_CARD_FIRST_START");
    control.ShutDown();
}

TEST_F(MainControlTest, InitSelectsTheStoredProfileWithoutTheFirstStartCard)
{
    const std::string folder = Platform::ToNativePath(GetProfilesFolder().GetString());
    std::filesystem::create_directories(folder);
    // Two profiles are stored so that the choice matters: 7 is the lower id and 12 is the one
    // selected below.
    for (const int32 id : {12, 7}) {
        CPlayerProfile profile;
        profile.m_ProfileID = id;
        profile.m_Name = CZQStringW(id == 12 ? u"Twelve" : u"Seven");
        // The code is updated after the id and name are set and just before the file is written.
        // The other tests that store a profile keep the same order.
        UpdateProfileAuthenticationCode(&profile);
        ASSERT_TRUE(WriteProfileFile(folder + "/" + std::to_string(id) + ".profile", profile));
    }
    ASSERT_NE(*GetUserRegistryKey(), nullptr);
    // The selection has to be in the registry before Init, which loads the profiles and picks the
    // current one. With 12 stored here, the control must come up with "Twelve" and not "Seven".
    ASSERT_TRUE(WriteRegistryDword(u"selectedProfile", *GetUserRegistryKey(), 12));
    CMainControl control;
    control.Init();
    EXPECT_EQ(control.m_PlayerProfiles->GetProfileCount(), 2);
    EXPECT_EQ(control.m_PlayerProfiles->GetCurrentProfileID(), 12);
    EXPECT_TRUE(control.GetProfileName() == CZQStringW(u"Twelve"));
    EXPECT_FALSE(control.m_PlayerProfiles->HasMadeDefaultProfile());
    // A single entry means that the first-start card was not opened, since no default profile had
    // to be made.
    ASSERT_EQ(control.m_MainMenuListener->GetCardHistory().size(), 1u);
    EXPECT_STREQ(control.m_MainMenuListener->GetCardHistory()[0].GetString(), "MAIN_MENU_CARD_START");
    control.ShutDown();
}

TEST_F(MainControlTest, TheLobbyDescribesThisParticipantWithTheCurrentProfile)
{
    const std::string folder = Platform::ToNativePath(GetProfilesFolder().GetString());
    std::filesystem::create_directories(folder);
    CPlayerProfile stored;
    stored.m_ProfileID = 5;
    stored.m_Name = CZQStringW(u"Livia");
    stored.m_ColorIndex = 3;
    stored.m_SymbolGUID = 30011;
    stored.m_PlayerProfileGUID = 30002;
    UpdateProfileAuthenticationCode(&stored);
    ASSERT_TRUE(WriteProfileFile(folder + "/5.profile", stored));
    CMainControl control;
    control.Init();
    // No selection was written to the registry. The only stored profile becomes the current one
    // without it.
    ASSERT_EQ(control.m_PlayerProfiles->GetCurrentProfileID(), 5);
    const SLobbyProfile lobby = control.GetLobbyProfile();
    EXPECT_TRUE(lobby.m_Name == CZQStringW(u"Livia"));
    EXPECT_EQ(lobby.m_ColorIndex, 3);
    EXPECT_EQ(lobby.m_SymbolGUID, 30011);
    // The portrait as the profile list answers it (its table decides).
    EXPECT_EQ(lobby.m_ProfileGUID, control.m_PlayerProfiles->GetCurrentPortraitGUID());
    control.ShutDown();
}

TEST_F(MainControlTest, AStartWithALevelMakesPlayerZeroTheCurrentProfile)
{
    const std::string folder = Platform::ToNativePath(GetProfilesFolder().GetString());
    std::filesystem::create_directories(folder);
    CPlayerProfile stored;
    stored.m_ProfileID = 9;
    stored.m_Name = CZQStringW(u"Marcus");
    stored.m_SymbolGUID = 30012;
    UpdateProfileAuthenticationCode(&stored);
    ASSERT_TRUE(WriteProfileFile(folder + "/9.profile", stored));
    // The host's level named before the start, and one named with no player yet.
    for (const bool withPlayer : {true, false}) {
        g_GameCreateParameters = CGameCreateParameters();
        // Naming a level is what turns this into a direct start, and it must happen before Init
        // reads the parameters.
        g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"levels/one.www"));
        if (withPlayer)
            g_GameCreateParameters.SetPlayerInfo(0, 1, 0, CZQStringW(u"Someone"), 0, 0, 0, 0);
        // Each round builds its own control and destroys it at the end of the round, so the second
        // start takes nothing from members of the first.
        CMainControl control;
        control.Init();
        const CPlayerInfo* player = g_GameCreateParameters.GetPlayerInfo(0);
        if (withPlayer) {
            ASSERT_NE(player, nullptr);
            // Init overwrites the player that was set before the start: "Someone" becomes "Marcus"
            // and the symbol becomes 30012, both from profile 9.
            EXPECT_TRUE(player->m_Name == CZQStringW(u"Marcus"));
            EXPECT_EQ(player->m_Type, 1);
            EXPECT_EQ(player->m_SymbolGUID, 30012);
        } else {
            // With no player in slot 0, Init leaves the slot empty; it updates a player but does
            // not add one.
            EXPECT_EQ(player, nullptr);
        }
        control.ShutDown();
    }
    g_GameCreateParameters = CGameCreateParameters();
}

TEST_F(MainControlTest, StartStepRunsTheStartUpScreenWheneverNoLevelIsNamed)
{
    // The settings are not passed to the control, which finds them by itself. They are therefore
    // declared first and outlive every control made in the loop.
    CInitFile settings;
    struct SCase {
        BYTE m_PlayVideos;
        const char* m_Level;
        bool m_Intro;
    };
    // Without videos the start-up screen still leads into the main menu.
    const SCase cases[] = {{1, "", true}, {0, "", true}, {1, "levels/one.www", false}};
    for (const SCase& c : cases) {
        settings.m_PlayVideos = c.m_PlayVideos;
        g_GameCreateParameters = CGameCreateParameters();
        g_GameCreateParameters.ParseRandomMapString(CZQStringW(c.m_Level));
        CMainControl control;
        control.Init();
        // Bit 0x40 stands for the start-up screen having been started. The first two cases set it,
        // with videos on and off alike; the third names a level, and the bit stays clear.
        EXPECT_EQ((control.m_Flags & 0x40) != 0, c.m_Intro) << c.m_Level << " " << int(c.m_PlayVideos);
        control.ShutDown();
    }
}

// The settings' undiscovered areas decide whether the players of a level
// started by this control know each other from the start; once the control
// is shut down, a later level's players (another control's game in the same
// process) start unknown to each other again.
TEST_F(MainControlTest, TheKnownPlayersSwitchFollowsTheSettingsUntilTheShutDown)
{
    for (const BYTE undiscovered : {BYTE {1}, BYTE {0}}) {
        CInitFile settings;
        // The setting works in reverse: 1 means that the players start unknown to each other, 0
        // that they all know each other. It is set before Init, which carries it over to the
        // players.
        settings.m_EnableUndiscovered = undiscovered;
        CMainControl control;
        control.Init();
        {
            const CPlayer player(nullptr, 1);
            // The player itself has the id 1, so 0, 2 and 7 are all others: one below it, one just
            // above it and one further up.
            for (const int32 other : {0, 2, 7})
                EXPECT_EQ(player.HasFoundPlayer(other), undiscovered == 0) << int(undiscovered) << " " << other;
        }
        control.ShutDown();
        // The settings still exist here and, in the second round, still hold 0. The new player
        // knows nobody all the same, so it is the shut-down that resets the switch.
        const CPlayer later(nullptr, 1);
        for (const int32 other : {0, 2, 7})
            EXPECT_FALSE(later.HasFoundPlayer(other)) << int(undiscovered) << " " << other;
    }
}

TEST(MainControlAspect, FallsBackToWidthByHeightThenToOnePointTwoFive)
{
    // A ratio of 0 means that none is given. The height is 0 too, so dividing by it is out of the
    // question and the fixed 1.25 is used.
    EXPECT_FLOAT_EQ(CMainControl::ComputeAspectRatio(0.0f, 800, 0), 1.25f);
    EXPECT_FLOAT_EQ(CMainControl::ComputeAspectRatio(0.0f, 1024, 768), 1024.0f / 768.0f);
    // A given ratio wins over the size: 1.6 is returned although 1024 by 768 would give about
    // 1.33.
    EXPECT_FLOAT_EQ(CMainControl::ComputeAspectRatio(1.6f, 1024, 768), 1.6f);
}

TEST(MainControlVersion, BuildCounterIs3650AndTheVersionTextCarriesIt)
{
    EXPECT_EQ(CMainControl::GetBuildCounter(), 3650);
    CZQStringW text;
    CMainControl::GetBuildCounterString(text);
    EXPECT_TRUE(text == CZQStringW(u"v1.03.3650"));
}

TEST_F(MainControlTest, SmallServices)
{
    CMainControl control;
    EXPECT_TRUE(control.AreJobsInline());
    EXPECT_TRUE(control.IsExitMenuAllowed());
    control.m_ExitMenuAllowed = 0;
    EXPECT_FALSE(control.IsExitMenuAllowed());
    control.m_ExitMenuAllowed = 1;

    // The GUI hides only while a game runs.
    control.ToggleGUIHidden();
    EXPECT_EQ(control.m_GUIHideMode, 0);
    control.m_GameEngine = new CGameEngine(nullptr, nullptr, control.GetEngineLink());
    // The flag was set back to 1 above, so it is the presence of a game engine that forbids the
    // exit menu here.
    EXPECT_FALSE(control.IsExitMenuAllowed());
    control.ToggleGUIHidden();
    // The toggle goes from 0 straight to 2 and back to 0; it does not pass through 1.
    EXPECT_EQ(control.m_GUIHideMode, 2);
    control.ToggleGUIHidden();
    EXPECT_EQ(control.m_GUIHideMode, 0);

    // The engine's requests reach the main control.
    IMainControlLink* link = control.GetEngineLink();
    link->SetSaveName(CZQStringW(u"slot"));
    EXPECT_TRUE(control.m_SaveName == CZQStringW(u"slot"));
    link->SetFlags(0x1);
    EXPECT_EQ(control.m_Flags & 0x1, 0x1);
    // A queued message is kept as a list of numbers and waits in m_Messages. Nothing serves it in
    // this test, so exactly one entry is found.
    link->QueueMessage({0x10000039, 0});
    ASSERT_EQ(control.m_Messages.size(), 1u);
    EXPECT_EQ(control.m_Messages[0], (std::vector<int32>{0x10000039, 0}));
    control.ShutDown();
}

TEST_F(MainControlTest, TextEngineStartLoadsTheFamiliesInOrderAndPointsAtTheLanguage)
{
    CInitFile settings;
    // The language has to be set before the text engine starts, since the folder is built from it:
    // "pol" gives "data/loca/pol".
    settings.m_LanguageTAG = CZQString("pol");
    CMainControl control(&m_Observer);
    m_Observer.m_All.clear();
    control.InitTextEngine();
    const std::vector<std::string> expected = {"GUICore", "Assets",         "AIProfiles",        "Features",
                                               "Texts",   "Quests",         "LanguageFolder",    "+TextTagProcessor",
                                               "TextTagProcessor"};
    EXPECT_EQ(m_Observer.m_All, expected);
    ASSERT_NE(CGUICore::GetInstance(), nullptr);
    // The folder is held in three places: the text engine, the localisation settings and the
    // texture lookup. All three must agree, or texts and pictures could come from different
    // languages.
    EXPECT_STREQ(CGUICore::GetInstance()->GetTextEngine()->GetLanguageFolder().GetString(), "data/loca/pol");
    EXPECT_STREQ(CGUICore::GetInstance()->GetLocalisationSettings().GetLanguageFolder().GetString(), "data/loca/pol");
    EXPECT_STREQ(GetLocalisedTextureFolder().GetString(), "data/loca/pol");
    EXPECT_NE(control.m_TextTagProcessor, nullptr);
    // The text engine belongs to the GUI core and not to the control, so this pointer can still be
    // used after the shut-down.
    CTextEngine* texts = CGUICore::GetInstance()->GetTextEngine();
    EXPECT_EQ(texts->GetTagProcessor(), control.m_TextTagProcessor);
    control.ShutDown();
    EXPECT_EQ(control.m_TextTagProcessor, nullptr);
    // The engine, which lives on, no longer holds the deleted processor.
    EXPECT_EQ(texts->GetTagProcessor(), nullptr);
}
