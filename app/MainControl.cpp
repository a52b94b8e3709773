#include "app/MainControl.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <sstream>

#include "Components2/GOP/GUIDVariation.h"
#include "Game/Ablauf/FSMSystem.h"
#include "Game/Ablauf/TriggerEngine.h"
#include "Game/ZQUFileList.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/HighscoreTable.h"
#include "Game/Player.h"
#include "Game/SpeachManager.h"
#include "al/ALImplementation.h"
#include "al/ALRenderObjectWriter.h"
#include "al/camera/CameraControl.h"
#include "app/Console.h"
#include "app/IngameMessageGUI.h"
#include "app/DispatcherRoot.h"
#include "app/FrameStatistics.h"
#include "app/GameStatistics.h"
#include "app/GameInfoDebugOutput.h"
#include "app/GameJobs.h"
#include "platform/Thread.h"
#include "app/GameApp.h"
#include "app/InitFile.h"
#include "online/OnlineClient.h"
#include "app/LanguageSubtitles.h"
#include "app/KeyFunctionTable.h"
#include "app/MainFrame.h"
#include "app/NetworkGameHost.h"
#include "app/MyCmd.h"
#include "app/Registry.h"
#include "app/UserFolders.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "data/QuestDefinitions.h"
#include "data/TextDefinitions.h"
#include "engine/files/ResFile.h"
#include "platform/File.h"
#include "platform/WideString.h"
#include "engine/services/Logger.h"
#include "engine/services/MemoryLog.h"
#include "app/GUIActionNames.h"
#include "gui/core/GUICore.h"
#include "menus/input/GUIWnd3DObject.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIWnd.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/managers/GUIEvent.h"
#include "Game/GameEngine/WorldManager.h"
#include "gui/managers/GameGUIManager.h"
#include "gui/managers/MenuManager.h"
#include "gui/core/GUIScreen.h"
#include "gui/text/TextEngine.h"
#include "gui/input/KeyDef.h"
#include "gui/managers/GFXManager.h"
#include "gui/text/FontContainer.h"
#include "gui/definitions/IconSheet.h"
#include "gui/widgets/ToolTipManager.h"
#include "menus/InGameListeners.h"
#include "menus/MainControlListeners.h"
#include "menus/mainmenu/MainMenuOptionsValues.h"
#include "menus/texttags/TextTagProcessor.h"
#include "menus/TooltipFrame.h"
#include "menus/hud/PageLayouts.h"
#include "online/OnlineServices.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "sound/SoundManager.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace
{

// Major in bits 24 to 31, minor in 16 to 23, build in 0 to 15.

constexpr int32 kFlagLevelPending = 0x8;
constexpr int32 kFlagIntro = 0x40;
// The console script of the resource archives, run at the start when they hold it.
const char* const kArchiveConsoleScript = "zqa_console.ini";
constexpr int32 kMsgEndGame = 0x1000000E;

} // namespace

template <class T, class... TArgs>
T* CMainControl::Create(const char* part, TArgs&&... args)
{
    if (m_Observer != nullptr && !m_Observer->OnCreate(part))
        return nullptr;
    return new (std::nothrow) T(std::forward<TArgs>(args)...);
}

template <class T>
void CMainControl::Release(const char* part, T*& object)
{
    if (object == nullptr)
        return;
    if (m_Observer != nullptr)
        m_Observer->OnRelease(part);
    delete object;
    object = nullptr;
}

void CMainControl::NotifyInitStep(const char* step)
{
    if (m_Observer != nullptr)
        m_Observer->OnInitStep(step);
}

CMainControl::CMainControl(IMainControlObserver* observer)
    : m_Observer(observer), m_CommandReceivers(&CGameCommandReceivers::GetInstance())
{
    CMemoryLog::Instance().LogFootprint("Entered Maincontrol constructor", false);
    g_MainControl = this;
    // The game engine makes its tool bar through the menus' creator.
    InstallInGameCreators();
    // The user maps lie in the savegame folder.
    CZQUFileList::SetMapFolder(GetSavegameFolder());

    // The timing output is the main thread's section of the timing
    // recorder; the application start registers it.
    m_GameInfoOutput = Create<CGameInfoDebugOutput>("GameInfoOutput");
    m_FrameStatistics = Create<CFrameStatistics>("FrameStatistics");
    m_CameraControl = Create<CCameraControl>("CameraControl", true);
    m_RootDispatcher = Create<CDispatcherRoot>("RootDispatcher", this);

    m_OnlineService = Create<COnlineServiceWrapper>("OnlineService");
    m_OnlineStorage = Create<COnlineStorageInterface>("OnlineStorage");
    m_PlayerProfiles = Create<CPlayerProfiles>("PlayerProfiles", m_OnlineService);
    m_AccountStore = Create<CAccountCredentialStore>("AccountStore");
    if (m_OnlineService != nullptr && (m_Observer == nullptr || m_Observer->OnCreate("PasswordCollector")))
        m_PasswordCollector = m_OnlineService->CreatePasswordCollector(m_AccountStore);
    // The collector hears every log-in for the whole run.
    if (m_OnlineService != nullptr && m_PasswordCollector != nullptr)
        m_OnlineService->AddListener(m_PasswordCollector);
    m_SpeachManager = Create<CSpeachManager>("SpeachManager");
    m_KeyFilter = Create<SKeyFilter>("KeyFilter");
    m_Highscores = Create<CHighscoreTable>("Highscores");

    m_GameSpeed = kNormalSpeed;
    m_EffectiveSpeed = kNormalSpeed;

    m_TriggerEngine = Create<CTriggerEngine>("TriggerEngine");
    m_TriggerTelnet = Create<CTriggerTelnet>("TriggerTelnet", m_TriggerEngine);
    if (m_TriggerEngine != nullptr)
        m_TriggerEngine->SetTelnet(m_TriggerTelnet);
    m_StateMachines = Create<CFSMSystem>("StateMachines");
    if (m_StateMachines != nullptr) {
        m_StateMachines->SetTriggerEngine(m_TriggerEngine);
        if (m_Observer == nullptr || m_Observer->OnCreate("MainStateMachine"))
            m_MainStateMachine = m_StateMachines->CreateMachine();
    }

    m_UnitObject = Create<SMainControlUnit>("UnitObject");
    m_AuxRecord = Create<SMainControlAuxRecord>("AuxRecord");
    m_AuxRecord2 = Create<SMainControlAuxRecord>("AuxRecord2");
    m_AuxRecord3 = Create<SMainControlAuxRecord>("AuxRecord3");
    m_ChecksumExchange = Create<CTickChecksumExchange>("ChecksumExchange");
    // The traces of a desynchronised game go with the program's other logs.
    if (m_ChecksumExchange != nullptr)
        m_ChecksumExchange->m_TraceFolder = Platform::ToNativePath(GetLogsFolder().GetString()) + "/";
    m_NetEngine.SetMainControl(this);
    m_NetEngine.SetCommandRouter(
        [this](const int32* record, int32 senderSlot) { DispatchGameCommand(record, this, senderSlot); });
    m_NetEngine.SetSessionLostHandler([this](const std::string& reason) { OnNetworkSessionLost(reason); });
    m_RenderOK = 1;
    m_SpeedKeysLocked = 0;
    m_UploadList = Create<SUploadList>("UploadList");

    CMemoryLog::Instance().LogFootprint("End of Maincontrol constructor", false);
}

CMainControl::~CMainControl()
{
    // A main control whose program never reached the shut-down (a start-up
    // that failed, a test) still frees what it owns, in the same order. The
    // observer may be gone by now and hears nothing.
    if (!m_ShutDownDone) {
        m_Observer = nullptr;
        ShutDown();
    }
    // The input engine outlives the control: it must not hand keys to it.
    if (CGUICore* core = CGUICore::GetInstance())
        core->GetInputEngine().ClearClient(this);
    m_NetEngine.SetCommandRouter(nullptr);
    m_NetEngine.SetSessionLostHandler(nullptr);
    if (g_MainControl == this)
        g_MainControl = nullptr;
    // A fade still running holds the console; the hold ends with its control.
    ClearConsoleHold();
}

// --- Key input --------------------------------------------------------------------

namespace
{
constexpr int32 kFlagInGame = 0x1;
constexpr int32 kFlagLevelLoading = 0x8;
constexpr int32 kFlagLevelReady = 0x20;
constexpr int32 kEventEnter = 383;
constexpr int32 kEventEscape = 382;
constexpr int32 kFocusPassesKeys = 5;
constexpr int32 kInputKindPassesCutscene = 1;

// The keys that pass while the game is paused or a cutscene runs: actions
// (compared without modifiers) and console lines.
const char* const kPassingActions[] = {"KD_ESCAPE", "KD_ENTER", "KD_SHOW_CONSOLE", "KD_HARDCOPY"};
const char* const kPassingCommands[] = {"/openchat()", "/quicksave", "/quickload", "/game/help",
                                        "/game/togglepause", "togglescreenmode", "/game/togglepostcardview"};

// Shift, control and alt (either side) left out.
CKeyDef WithoutModifiers(const CKeyDef& key)
{
    std::vector<uint32> keys;
    for (int32 i = 0; i < key.GetKeyCount(); ++i) {
        const uint32 code = key.GetVirtualKey(i);
        if (code != 0x10 && code != 0x11 && code != 0x12 && (code < 0xA0 || code > 0xA5))
            keys.push_back(code);
    }
    return CKeyDef(keys);
}

CGUIWnd* FindWindow(const char* name) { return GetGUIElementMap().FindWnd(name); }

bool IsShown(const char* name)
{
    const CGUIWnd* window = FindWindow(name);
    return window != nullptr && window->IsVisible();
}

// The root window's answer to an event of the type.
bool SendToRoot(int32 type)
{
    CGUICore* core = CGUICore::GetInstance();
    CGUIWnd* root = core != nullptr ? core->GetDesktop() : nullptr;
    return root != nullptr && root->HandleEvent(CGUIEvent(type, 0, 0));
}
} // namespace

bool CMainControl::IsLevelNamedOrPending() const
{
    return !g_GameCreateParameters.GetRandomMapString().IsEmpty() || (m_Flags & kFlagLevelPending) != 0;
}

bool CMainControl::IsBoundAction(const char* action, const CKeyDef& key, bool stripModifiers) const
{
    CKeyDef bound;
    if (m_KeyFunctions == nullptr || !m_KeyFunctions->GetActionKeyDef(action, bound))
        return false;
    return CKeyDef::Matches(bound, stripModifiers ? WithoutModifiers(key) : key);
}

bool CMainControl::IsBoundCommand(const char* command, const CKeyDef& key) const
{
    CKeyDef bound;
    return m_Console != nullptr && m_Console->GetKeyForCommand(command, bound) && CKeyDef::Matches(bound, key);
}

bool CMainControl::HandleKeyFunction(const CKeyDef* keyDefinition)
{
    if (keyDefinition == nullptr)
        return false;
    const CKeyDef& key = *keyDefinition;
    // 1. A loading level swallows every key.
    if (m_Flags & kFlagLevelLoading)
        return true;
    // 2. The options card captures a key for a key function.
    if (m_MainMenuListener != nullptr && m_MainMenuListener->IsKeyCaptureActive()) {
        m_MainMenuListener->OnKeyCaptured(key);
        return true;
    }
    // 3. Paused by the player, or in a cutscene: only a few keys pass.
    CGameEngine* engine = m_GameEngine;
    if (engine != nullptr && (engine->GetPauseState() == CGameEngine::PAUSE_BY_PLAYER || engine->IsCutscene())) {
        if (engine->BlocksInput())
            return true;
        if (m_Flags & kFlagLevelReady)
            return IsBoundAction("KD_ENTER", key, false) ? BeginLoadedGame() : true;
        const CGUIWnd* focus = CGUIWnd::GetFocusWindow();
        bool passes = focus != nullptr && focus->GetWidgetType() == kFocusPassesKeys;
        for (const char* action : kPassingActions)
            passes = passes || IsBoundAction(action, key, true);
        for (const char* command : kPassingCommands)
            passes = passes || IsBoundCommand(command, key);
        if (!passes)
            return true;
    }
    // 4. The key filter.
    if (m_KeyFilter != nullptr && !m_KeyFilter->IsAllowed(key.GetKey(0)))
        return true;
    // 5. The screenshot key, and a countdown running.
    if (m_ScreenshotCountdown <= 0) {
        if (IsBoundAction("KD_HARDCOPY", key, true))
            RequestScreenshot();
        else
            m_ScreenshotCountdown = 0;
    }
    bool consumed = m_ScreenshotCountdown > 0;
    // 6. The mission script, the GUI and the escape logic.
    if (!consumed && m_GameRunning && m_TriggerEngine != nullptr) {
        m_TriggerEngine->SetPressedKey(key);
        consumed = CKeyDef::IsClaimedByTriggers(key, m_TriggerEngine);
    }
    bool seenByGUI = false;
    if (!consumed) {
        if (CGUICore* core = CGUICore::GetInstance()) {
            seenByGUI = true;
            consumed = core->HandleKey(key);
            if (!consumed && IsBoundAction("KD_ENTER", key, false))
                consumed = SendToRoot(kEventEnter);
        }
    }
    if (!consumed && IsBoundAction("KD_ESCAPE", key, false))
        consumed = EscapePressed();
    // 7. The console's key bindings, with the camera's key movement.
    if (!consumed && m_Console != nullptr) {
        if (m_KeyFunctions != nullptr)
            m_KeyFunctions->m_CameraKeys = m_CameraControl != nullptr;
        consumed = m_Console->OnKey(key);
        if (m_KeyFunctions != nullptr)
            m_KeyFunctions->m_CameraKeys = false;
        // A layout a trigger action chose lasts until a key reaches here.
        m_Console->SetKeyLayout(0);
    }
    // 8. Consumed when the game consumes every key; a key the GUI core has
    // seen is not handed to it again.
    if (m_GameEngine != nullptr && m_GameEngine->m_ConsumeAllKeys)
        return true;
    return consumed || seenByGUI;
}

bool CMainControl::EscapePressed()
{
    CGameEngine* engine = m_GameEngine;
    if (engine == nullptr) {
        // The main menu: one page back, and the open page closed.
        if (SendToRoot(kEventEscape))
            return true;
        // The main menu: back to its start card.
        if (m_MainMenuListener == nullptr || !m_PreInitDone || !IsShown("MAIN_MENU"))
            return false;
        m_MainMenuListener->StartVisibilitySequence(0, 1);
        m_MainMenuListener->ReturnToStartCard();
        m_MainMenuListener->CancelKeyCapture();
        return true;
    }
    // 1.1 to 1.3.
    if (IsShown("ENDGAME_SCREEN"))
        return true;
    if (engine->IsCutscene()) {
        engine->EndCutscene();
        if (engine->GetPauseState() == CGameEngine::PAUSE_BY_PLAYER)
            engine->TogglePause();
        return true;
    }
    if (SendToRoot(kEventEscape))
        return true;
    // 1.4 A selection in the world is cleared; else an open panel of the tool bar closes.
    CWorldManager* world = engine->GetWorldManager();
    if (world != nullptr && world->GetSelectionCount() > 0) {
        if (engine->GetPauseState() != CGameEngine::PAUSE_RUNNING) {
            GetGameGUIManager()->ShowRemembered();
            if (CGUICore* core = CGUICore::GetInstance())
                for (const char* name : {"QUORTOOLBAR", "MINIMAPBACKGROUND", "MESSAGEWINDOW", "INFOBAR"})
                    core->QueueSetVisible(name, true, false, false);
        }
        world->ClearSelection();
        return true;
    }
    if (CGUIWnd* toolBar = FindWindow("QUORTOOLBAR"))
        for (CGUIWnd* child : toolBar->GetChildren())
            if (child != nullptr && child->IsVisible()) {
                child->Hide();
                return true;
            }
    // 1.5 The diplomacy page, the main menu's page, or the exit menu with the pause.
    CGUICore* core = CGUICore::GetInstance();
    if (m_MainListener != nullptr && m_MainListener->IsDiplomacyPageShown()) {
        m_MainListener->CloseDiplomacyPage();
        if (core != nullptr)
            core->PostListenerMessage(CGUIListenerMessage("SELECT_DIPLOMACY_TAB", "-1"));
        return true;
    }
    if (IsShown("MAIN_MENU")) {
        if (m_MainMenuListener != nullptr) {
            m_MainMenuListener->ReturnToStartCard();
            m_MainMenuListener->CancelKeyCapture();
        }
        return true;
    }
    if ((m_Flags & kFlagInGame) == 0)
        return false;
    if (CGUIWnd* exitMenu = FindWindow("EXIT_GAME_MENU"); exitMenu != nullptr && exitMenu->IsVisible())
        exitMenu->Hide();
    else if (core != nullptr)
        core->PostListenerMessage(CGUIListenerMessage("SETVISIBLE", "EXIT_GAME_MENU; toggle"));
    engine->TogglePause();
    return true;
}

bool CMainControl::CheckInputFilter(int32 inputKind, int32 unused)
{
    (void)unused;
    return inputKind != kInputKindPassesCutscene && m_GameEngine != nullptr && m_GameEngine->IsCutscene();
}

// --- Program start ----------------------------------------------------------------

void CMainControl::InitTextEngine()
{
    CreateGUICore();
    CGUICore* core = CGUICore::GetInstance();
    NotifyInitStep("GUICore");
    // The families in this order: later ones look up names the earlier
    // ones define. A family that fails to load stays empty; the game then
    // finds no such definitions rather than stopping here.
    CAssetDefinitions::GetInstance()->Load();
    NotifyInitStep("Assets");
    CProfileDefinitions::GetInstance()->Load();
    NotifyInitStep("AIProfiles");
    CFeatureDefinitions::GetInstance()->Load();
    NotifyInitStep("Features");
    CTextDefinitions::GetInstance()->Load();
    NotifyInitStep("Texts");
    GetQuestDefinitions()->LoadBase();
    NotifyInitStep("Quests");
    CZQString folder("data/loca/");
    if (g_InitFile != nullptr)
        folder += g_InitFile->m_LanguageTAG;
    core->GetLocalisationSettings().SetLanguageFolder(folder);
    // Icon sheets of the default language's folder load the language's own.
    C3DIconContainer::SetLocalisationFolder(folder.GetString());
    NotifyInitStep("LanguageFolder");
    if (m_TextTagProcessor == nullptr)
        m_TextTagProcessor = Create<CTextTagProcessor>("TextTagProcessor");
    // Game tags read the game state only where the game job stands still.
    m_TextTagProcessor->SetGameStateTest([this] { return IsGameStateReadable(); });
    m_TextTagProcessor->SetVersionText(FormatVersionString(kVersionWord));
    m_TextTagProcessor->SetScreenshotFolder(GetScreenshotsFolder(GetDocumentsFolderName()));
    CTextEngine* texts = core->GetTextEngine();
    // Set before the read: the engine's notification after it registers the tags.
    texts->SetTagProcessor(m_TextTagProcessor);
    // A missing file leaves the engine empty; the game runs on without texts.
    texts->ReadConfiguration("localisation.xml", "");
    NotifyInitStep("TextTagProcessor");
    CLogger::GetInstance()->Log("App", "MainControl", "Init", "Init Textengine");
}

float CMainControl::ComputeAspectRatio(float aspectRatio, int32 width, int32 height)
{
    if (aspectRatio != 0.0f)
        return aspectRatio;
    if (height != 0)
        return static_cast<float>(width) / static_cast<float>(height);
    return 1.25f;
}

void CMainControl::Init()
{
    m_MainFrame = g_MainFrame;
    // The folder's name is a text of the localisation, loaded by now.
    CZQUFileList::SetMapFolder(GetSavegameFolder());
    RemoveKilledSaves();
    int64 counter = 0;
    Platform::QueryPerformanceCounter(&counter);
    // Only for values that need not agree between machines.
    std::srand(static_cast<unsigned>(static_cast<uint32>(counter)));
    NotifyInitStep("MainFrame");

    CGUIScreen* screen = CGUIScreen::GetInstance();
    screen->SetScaleMode(2);
    if (g_InitFile != nullptr) {
        screen->SetScreenSize(g_InitFile->m_ScreenXSize, g_InitFile->m_ScreenYSize);
        screen->SetAspectRatio(
            ComputeAspectRatio(g_InitFile->m_AspectRatio, g_InitFile->m_ScreenXSize, g_InitFile->m_ScreenYSize));
    }
    if (CGUICore* gui = CGUICore::GetInstance(); gui != nullptr && g_GUIBalancing != nullptr) {
        for (const FemaleTextPair& pair : g_GUIBalancing->GetFemaleTextMapping())
            gui->GetTextEngine()->AddSubstitution(static_cast<uint32>(pair.m_MaleText),
                                                  static_cast<uint32>(pair.m_FemaleText));
    }
    CLogger::GetInstance()->Log("App", "MainControl", "Init", "Created GUICore");
    NotifyInitStep("GUIScreen");

    CGUICore* core = CGUICore::GetInstance();
    if (core != nullptr) {
        CLocalisationSettings& settings = core->GetLocalisationSettings();
        settings.SetFlagByte(0);
        settings.SetIconDefinitionsPath(CZQString("data/config/game/icons.xml"));
        if (g_InitFile != nullptr) {
            settings.SetQuestReminder(g_InitFile->m_AutoQuestReminder != 0);
            settings.SetFileWatching(g_InitFile->m_EnableWatchThreads != 0);
        }
        core->GetInputEngine().Init();
        core->GetInputEngine().SetClient(this);
        // The renderer is installed by now: fonts and icon textures may be made.
        SetFontsAllowed(true);
        CGFXManager::SetLoadIconsAtOnce(true);
    }
    if (m_RootDispatcher != nullptr && (m_Observer == nullptr || m_Observer->OnCreate("MenuDispatcher"))) {
        CDispatcherMenuManager* menu =
            new (std::nothrow) CDispatcherMenuManager("MENU", core != nullptr ? core->GetMenuManager() : nullptr);
        if (menu != nullptr)
            CDispatcher::AttachChild(menu, m_RootDispatcher);
    }
    if (m_ToolTipListener == nullptr)
        m_ToolTipListener =
            Create<CToolTipListener>("ToolTipListener", core != nullptr ? core->GetMenuManager() : nullptr);
    if (core != nullptr && core->GetMenuManager() != nullptr) {
        const CZQString folder = g_InitFile != nullptr ? g_InitFile->m_GUIDefinitionFolder
                                                       : CZQString("data/config/gui/menudefinitions/");
        core->GetMenuManager()->Init(folder, g_InitFile != nullptr && g_InitFile->m_EnableGUIWarning != 0, true);
    }
    if (core != nullptr && core->GetGFXManager() != nullptr)
        core->GetGFXManager()->ReloadIconFileMap();
    // Hiding the interface leaves the loading screen, the black screens and
    // the logo up.
    for (const char* name : {"LOADPROGRESS", "BLACKSCREEN", "BLACKSCREEN_BLACK", "LOADPROGRESS_LABEL",
                             "LOADPROGRESS_BAR", "LOADINGBAR_BACKGROUND", "LOADPROGRESS_GAMETIPS", "LOGOS"})
        GetGameGUIManager()->KeepVisible(name);
    // The scene preview's cameras come from the preview files from here on.
    if (m_AL != nullptr)
        if (CALScenePreview* preview = m_AL->GetScenePreview())
            preview->ResetPreviewSettings();
    NotifyInitStep("Dispatchers");

    InitUserInterface();
    if (m_OnlineService != nullptr) {
        SOnlineClientSettings online;
        if (g_InitFile != nullptr) {
            online.m_Host = g_InitFile->m_OnlineServiceHost.GetString();
            if (g_InitFile->m_OnlineServicePort > 0 && g_InitFile->m_OnlineServicePort < 65536)
                online.m_Port = uint16(g_InitFile->m_OnlineServicePort);
            online.m_ApplicationKey = g_InitFile->m_OnlineApplicationKey.GetString();
            online.m_AllowPlainHttp = g_InitFile->m_OnlineAllowPlainHttp == 1;
            online.m_CaFile = g_InitFile->m_OnlineCAFile.GetString();
            online.m_ServiceNamespace = g_InitFile->m_OnlineServiceNamespace.GetString();
            online.m_ProfileContentType = g_InitFile->m_OnlineProfileContentType;
            std::string hosts = g_InitFile->m_OnlineTrustedHosts.GetString();
            for (char& c : hosts)
                if (c == ',')
                    c = ' ';
            std::istringstream list(hosts);
            for (std::string host; list >> host;)
                online.m_TrustedHosts.push_back(host);
        }
        // The working folder is the bundled data and may be read-only.
        online.m_LogPath = Platform::ToNativePath(GetLogsFolder().GetString()) + "/zabrel.log";
        m_OnlineClient = Create<COnlineClient>("OnlineClient", std::move(online));
        if (m_OnlineClient != nullptr)
            m_OnlineService->SetClient(m_OnlineClient);
        m_OnlineService->Start();
    }
    if (m_PlayerProfiles != nullptr) {
        m_PlayerProfiles->SetProfilesFolder(Platform::ToNativePath(GetProfilesFolder().GetString()));
        m_PlayerProfiles->SetRegistryKey(*GetUserRegistryKey());
        m_PlayerProfiles->Load();
        // The stored choice, or a new default profile on the very first start.
        m_PlayerProfiles->SelectStoredProfile();
    }
    m_NetEngine.SetPlayerName(GetProfileName());
    if (g_InitFile != nullptr)
        m_NetEngine.SetWaitForPlayerTimeout(g_InitFile->m_waitForPlayerTimeout);
    m_NetEngine.SetUpSession(g_GameCreateParameters);
    if (m_PlayerProfiles != nullptr) {
        // A profile list that had to make a default profile found none stored.
        if (m_PlayerProfiles->HasMadeDefaultProfile() && m_MainMenuListener != nullptr)
            m_MainMenuListener->PushCard(CZQString("MAIN_MENU_CARD_FIRST_START"));
    }
    NotifyInitStep("UserInterface");

    if (m_AccountStore != nullptr) {
        m_AccountStore->SetFilePath(Platform::ToNativePath(GetUserSettingsFolder().GetString()) + "/accounts.dat");
        m_AccountStore->Load();
    }
    // TODO: the text engine's font substitutions of the global defaults:
    // searched "font substitutions" and the text engine's operations; no
    // rule says which fonts stand for which.
    if (m_UploadList != nullptr)
        m_UploadList->m_OnlineService = m_OnlineService;
    if (m_OnlineStorage != nullptr) {
        const CZQStringW documents = GetDocumentsFolderName();
        m_OnlineStorage->SetWebFolders(GetScreenshotsFolder(documents), GetSavegamesFolder(documents),
                                       GetScenariosFolder(documents));
    }
    NotifyInitStep("Accounts");

    RunStartStep();
    NotifyInitStep("StartStep");

    CreateIntroVideo();
    if (g_InitFile != nullptr)
        ApplyLanguageSubtitles(g_InitFile->m_LanguageTAG);
    NotifyInitStep("Intro");

    m_Initialised = 1;
    NotifyInitStep("Initialised");
}

namespace
{
// The sound step of the start: the database, the back end with its thread,
// then the group volumes of the settings; the master stays silent until the
// end of the start.
void StartSoundManager()
{
    CSoundManager& sound = *CSoundManager::GetInstance();
    CMemoryLog::Instance().LogFootprint("Init SoundManager", false);
    sound.LoadDataBase();
    if (g_InitFile == nullptr || g_InitFile->m_SoundSystem >= 0) {
        sound.InitSoundSystem(1, 0, 1);
        sound.StartBackEnd(g_InitFile != nullptr ? g_InitFile->m_SoundDriver : 0, 1);
    }
    if (g_InitFile != nullptr) {
        const int32 volumes[CSoundManager::kVolumeGroupCount] = {
            g_InitFile->m_VolumeMusic, g_InitFile->m_VolumeSound, g_InitFile->m_VolumeSpeech,
            g_InitFile->m_VolumeAmbiente, g_InitFile->m_VolumeMsg, g_InitFile->m_VolumeAck};
        // The file's values reach the manager inside its range.
        for (int32 group = 0; group < CSoundManager::kVolumeGroupCount; ++group)
            sound.SetGroupVolume(group, OptionsValues::ClampInt(volumes[group], 0, OptionsValues::kVolumeMax));
    }
    sound.SetMasterVolume(0);
    sound.Set3DDistances(10.0f, 50.0f);
    CMemoryLog::Instance().LogFootprint("Set Volumes", false);
}
} // namespace

std::string CMainControl::GetHighscoreFileName()
{
    // The settings folder, not the working folder: the game folder may be
    // read-only and is shared by every user.
    const CZQStringW folder = GetUserSettingsFolder();
    return Platform::Utf16ToUtf8(folder.GetString(), folder.GetLength()) + "/Highscores/Highscores.xml";
}

std::string CMainControl::GetDefaultHighscoreFileName()
{
    const std::string language = g_InitFile != nullptr ? g_InitFile->m_LanguageTAG.GetString() : "";
    return "data/loca/" + language + "/txt/DefaultHighscores.xml";
}

void CMainControl::LoadHighscores()
{
    if (m_Highscores != nullptr)
        m_Highscores->Load(GetHighscoreFileName().c_str(), GetDefaultHighscoreFileName().c_str());
}

void CMainControl::AddLocalHighscore()
{
    const CPlayer* player = m_GameEngine != nullptr ? m_GameEngine->GetCurrentPlayer() : nullptr;
    if (m_Highscores == nullptr || player == nullptr)
        return;
    const uint64 score = static_cast<uint64>(static_cast<uint32>(m_HighscoreArgs[0])) |
                         static_cast<uint64>(static_cast<uint32>(m_HighscoreArgs[1])) << 32;
    m_Highscores->AddScore(player->m_Name, static_cast<int64>(score));
    m_Highscores->Save("");
}

void CMainControl::CreateMainMenuScene()
{
    CGUICore* core = CGUICore::GetInstance();
    CGUIWnd* desktop = core != nullptr ? core->GetDesktop() : nullptr;
    if (m_MainMenuScene != nullptr || desktop == nullptr || m_AL == nullptr)
        return;
    m_MainMenuScene = new CGUIWnd3DObject(m_AL);
    m_MainMenuScene->LoadConfiguration(kMainMenuSceneFile);
    // Over the whole screen so that it is drawn, but no click ends in it.
    const RECT screen = desktop->GetRect(true);
    m_MainMenuScene->SetRect(0, 0, screen.right - screen.left, screen.bottom - screen.top);
    m_MainMenuScene->SetMouseTransparent(true);
    desktop->AddChild(m_MainMenuScene);
    m_MainMenuScene->SetVisible(false);
    UpdateMainMenuScene();
}

void CMainControl::UpdateMainMenuScene()
{
    // The scene and its camera belong to the menu: a game's world and camera
    // are left alone.
    const bool menu = m_GameEngine == nullptr && IsShown("MAIN_MENU_BACKGROUND");
    if (m_MainMenuScene == nullptr || m_MainMenuScene->IsVisible(false) == menu)
        return;
    m_MainMenuScene->SetVisible(menu);
    if (!menu) {
        m_MainMenuScene->ResetScene();
        return;
    }
    CALRenderObjectWriter* writer = m_AL != nullptr ? m_AL->GetRenderObjectWriter() : nullptr;
    if (writer != nullptr && m_MainMenuScene->GetSceneID() < 0 && !m_MainMenuScene->GetSceneFile().IsEmpty()) {
        const int32 scene = writer->CreateNamed(m_MainMenuScene->GetSceneFile().GetString());
        // Made at the origin; in the scene's grid the 3D pass draws it.
        writer->Attach(scene);
        m_MainMenuScene->SetSceneID(scene);
    }
}

void CMainControl::SelectMainMenuCameraPosition(int32 index)
{
    if (m_MainMenuScene != nullptr)
        m_MainMenuScene->SelectCameraPosition(index);
}

void CMainControl::ResetMainMenuScene()
{
    if (m_MainMenuScene != nullptr)
        m_MainMenuScene->ResetScene();
}

void CMainControl::InitUserInterface()
{
    LoadHighscores();
    m_KeyFunctions = Create<CKeyFunctionTable>("KeyFunctions");
    if (m_Console == nullptr)
        m_Console = Create<CConsole>("Console", m_KeyFunctions);
    if (m_Console != nullptr) {
        const int32 width = g_InitFile != nullptr ? g_InitFile->m_ScreenXSize : 0;
        const int32 height = g_InitFile != nullptr ? g_InitFile->m_ScreenYSize : 0;
        m_Console->Init(width, height / 2);
        m_Console->SetRootDispatcher(m_RootDispatcher);
    }
    LoadKeyBindings();
    // The action names before any listener or definition looks one up.
    if (CGUICore* core = CGUICore::GetInstance())
        RegisterGUIActionNames(*core);
    // The game-information output draws with the console font.
    if (CGUICore* core = CGUICore::GetInstance())
        m_ConsoleFont = core->GetTextEngine()->GetFontContainer(CZQString("ConsoleFont"));
    if (m_RootDispatcher != nullptr) {
        if (auto* engine = new (std::nothrow) CDispatcherZQ3DEngine(this))
            CDispatcher::AttachChild(engine, m_RootDispatcher);
        if (auto* sound = new (std::nothrow) CDispatcherSoundManager())
            CDispatcher::AttachChild(sound, m_RootDispatcher);
    }
    m_MainListener = Create<CMainListener>("MainListener");
    if (m_MainListener)
        m_MainListener->SetHost({[this] { return m_GameEngine; }, [this] { return &m_GameSpeed; },
                                 [] { return g_InitFile != nullptr && g_InitFile->m_EnableConsole != 0; },
                                 [this](const char* line) {
                                     if (m_Console == nullptr)
                                         return false;
                                     m_Console->ExecuteLine(line);
                                     return true;
                                 },
                                 [this] { TakeScreenshotStep(true); }, [this] { SkipIntroVideo(); },
                                 [this](const char* key, int32 mode) { return IsActionKeyActive(key, mode); }});
    m_ExitGameMenuListener = Create<CExitGameMenuListener>("ExitGameMenuListener");
    if (m_ExitGameMenuListener)
        m_ExitGameMenuListener->SetHost({[this] { RequestQuit(); },
                                         [this](const std::vector<int32>& record) { QueueMessage(record.data(), this); },
                                         [] { GameStatistics::SendGameStop(); }});
    CreateMainMenuScene();
    m_MainMenuListener = Create<CMainMenuListener>("MainMenuListener");
    if (m_MainMenuListener != nullptr) {
        m_MainMenuListener->SetHost(&m_MainMenuHost);
        m_MainMenuListener->SetProfileList(m_PlayerProfiles);
        m_MainMenuListener->SetOnlineStorage(m_OnlineStorage);
        m_MainMenuListener->SetConfigFolder(GetConfigFolder());
    }
    m_NetworkGameListener = Create<CNetworkGameListener>("NetworkGameListener");
    if (m_NetworkGameListener != nullptr) {
        m_NetworkGameHost = std::make_unique<CMainControlNetworkGameHost>(*this);
        m_NetworkGameListener->SetHost(m_NetworkGameHost.get());
        m_NetworkGameListener->SetMainMenu(m_MainMenuListener);
    }
    m_UploadDialogListener = Create<CUploadDialogListener>("UploadDialogListener");
    m_DownloadProfilesListener = Create<CMainMenuDownloadProfilesDlgListener>("DownloadProfilesListener");
    m_OnlineAccountListener = Create<CMainMenuProfileOnlineAccountDlgListener>("OnlineAccountListener");
    m_ChangePasswordListener = Create<CMainMenuChangePasswordDlgListener>("ChangePasswordListener");
    if (m_DownloadProfilesListener != nullptr)
        m_DownloadProfilesListener->SetProfileList(m_PlayerProfiles);
    if (m_OnlineAccountListener != nullptr) {
        m_OnlineAccountListener->SetProfileList(m_PlayerProfiles);
        m_OnlineAccountListener->SetHost(&m_MainMenuHost);
        m_OnlineAccountListener->SetMainMenu(m_MainMenuListener);
    }
    if (m_ChangePasswordListener != nullptr) {
        m_ChangePasswordListener->SetServices(m_OnlineService, m_AccountStore);
        SetMainMenuPasswordDialog(m_ChangePasswordListener, m_OnlineService);
    }
    m_ChangeNameListener = Create<CMainMenuProfileChangeNameListener>("ChangeNameListener");
    if (m_ChangeNameListener != nullptr) {
        m_ChangeNameListener->SetProfileList(m_PlayerProfiles);
        m_ChangeNameListener->SetMainMenu(m_MainMenuListener);
    }
    m_ApplyGraphicsPopup = Create<CPopupApplyGraphicsSettings>("ApplyGraphicsPopup");
    if (m_ApplyGraphicsPopup != nullptr) {
        m_ApplyGraphicsPopup->SetMainMenu(m_MainMenuListener);
        if (CGUICore* core = CGUICore::GetInstance())
            core->RegisterListener(m_ApplyGraphicsPopup);
    }
    m_SafetyCheckListener = Create<CSafetyCheckDialogListener>("SafetyCheckListener");
    if (CGUICore* core = CGUICore::GetInstance(); core != nullptr && m_SafetyCheckListener != nullptr)
        core->RegisterListener(m_SafetyCheckListener);
    if (m_SafetyCheckListener)
        m_SafetyCheckListener->SetQuickLoad([this] { QuickLoad(true); });
    m_LoadingScreenListener = Create<CLoadingScreenListener>("LoadingScreenListener");
    if (m_LoadingScreenListener)
        m_LoadingScreenListener->SetHost({[this] { return StartMission(); }, [this](int32 guid) { PlayMusic(guid); }});
    m_SystemMessagesListener = Create<CSystemMessagesListener>("SystemMessagesListener");
    StartSoundManager();
    // A world without undiscovered areas starts with every player known.
    s_AllPlayersKnown = g_InitFile != nullptr && g_InitFile->m_EnableUndiscovered == 0;
    CMemoryLog::Instance().LogFootprint("Set Undiscovered", false);
    m_FadeState = 0;
    m_FadeRemaining = -1;
    m_Flags |= 0x2 | 0x4 | 0x200;
    CSoundManager::GetInstance()->SetMasterVolume(
        g_InitFile != nullptr ? OptionsValues::ClampInt(g_InitFile->m_VolumeMain, 0, OptionsValues::kVolumeMax) : 999);
}

void CMainControl::RunStartStep()
{
    const bool host = m_NetEngine.GetEngine().IsHost();
    const bool levelNamed = !g_GameCreateParameters.GetRandomMapString().IsEmpty();
    if (host && !levelNamed) {
        if (m_Console != nullptr) {
            if (g_InitFile != nullptr)
                m_Console->ExecuteFile(g_InitFile->m_ScriptFilename.GetString());
            CZQString script;
            if (CMyCmd(nullptr, GetProgramCommandLine()).QueryValue(CMD_KIND_SCRIPT, script))
                m_Console->ExecuteFile(script.GetString());
            SResEntryInfo entry;
            if (CResFile::GetInstance()->FindEntry(kArchiveConsoleScript, entry))
                m_Console->ExecuteFile(kArchiveConsoleScript);
            m_Console->ProcessQueue();
        }
        if (IsLevelNamedOrPending()) {
            // Player 0 is the current profile's; the difficulty follows.
            g_GameCreateParameters.SetLocalPlayerFromProfile(m_PlayerProfiles);
        } else {
            // The start-up screen runs whenever no level is named: it is the
            // only way into the main menu. Only the intro video needs videos.
            if (g_InitFile != nullptr && g_InitFile->m_PlayVideos != 0)
                CLogger::GetInstance()->Log("App", "MainControl", "Init", "Start videos...");
            m_Flags |= kFlagIntro;
        }
    }
    // A client, or a host whose parameters named a level already, takes
    // the current profile for player 0 when the list holds one.
    if ((!host || levelNamed) && g_GameCreateParameters.GetPlayerInfo(0) != nullptr)
        g_GameCreateParameters.SetLocalPlayerFromProfile(m_PlayerProfiles);
    // A level named here (command line, start-up script) is started by the
    // host's lobby step, as every game is, once the descriptions are in.
}

bool CMainControl::FillRenderStartParameters(CALImplementation* layer, ALInitStruct* record)
{
    if (layer == nullptr)
        layer = m_AL;
    if (record == nullptr) {
        if (layer == nullptr)
            return true;
        record = &layer->GetStartSettings();
    }
    if (g_InitFile == nullptr)
        return true;
    const CInitFile& settings = *g_InitFile;
    record->m_Width = settings.m_ScreenXSize;
    record->m_Height = settings.m_ScreenYSize;
    record->m_InverseAspect =
        1.0f / ComputeAspectRatio(settings.m_AspectRatio, settings.m_ScreenXSize, settings.m_ScreenYSize);
    record->m_ColourDepth = settings.m_ScreenDepth;
    record->m_Windowed = (settings.m_ScreenFormat != 0 || settings.m_EnableFPPPreloading) ? 1 : 0;
    // The file's gamma is outside input: the device takes 0.5 to 2.0 only.
    record->m_Gamma = settings.m_Gamma >= 0.5f ? std::min(settings.m_Gamma, 2.0f) : 0.5f;
    record->m_Reserved = 0;
    record->m_CameraInterpolationPeriod = 100;
    record->m_ObjectLOD = settings.GetQualityValue(9);
    record->m_TextureFormat = settings.m_UseDDSTextures == 1 ? 1 : 0;
    record->m_TextureMemoryManagement = settings.m_EnableTextureMemoryManagement == 1 ? 1 : 0;
    record->m_ModelMemoryManagement = settings.m_EnableModelMemoryManagement == 1 ? 1 : 0;
    record->m_DeviceNumber = settings.m_RE_Device;
    record->m_VSync = settings.m_RE_VSync == 1 ? 1 : 0;
    record->m_PreloadShaders = settings.m_PreloadCachedShaders;
    record->m_RenderScheduler = settings.m_EnableRenderEngineScheduler;
    // The option block: the 19 quality values, "RE_Cloud",
    // "RE_Framebuffer_Refraction" and "RE_TerrainRenderMode".
    RenderQualitySettings quality;
    settings.FillRenderQuality(quality);
    static_assert(offsetof(RenderQualitySettings, m_TerrainRenderMode) == 21 * sizeof(int32),
                  "the quality values lead the record in the order of the option block");
    std::memcpy(record->m_RenderOptions, &quality, sizeof(record->m_RenderOptions));
    return true;
}

// --- Program end ------------------------------------------------------------------

void CMainControl::ShutDown()
{
    m_ShutDownDone = true;
    // The known-players switch that Init took from the settings goes back:
    // a level started after this control's life begins with the players
    // unknown to each other, whatever the settings of the control before.
    s_AllPlayersKnown = false;
    // The text engine outlives the processor: it must not reach it afterwards.
    if (CGUICore* core = CGUICore::GetInstance()) {
        CTextEngine* texts = core->GetTextEngine();
        if (texts != nullptr && texts->GetTagProcessor() == m_TextTagProcessor)
            texts->SetTagProcessor(nullptr);
    }
    Release("TextTagProcessor", m_TextTagProcessor);
    Release("ChecksumExchange", m_ChecksumExchange);
    Release("AuxRecord", m_AuxRecord);
    Release("AuxRecord2", m_AuxRecord2);
    Release("AuxRecord3", m_AuxRecord3);
    Release("UnitObject", m_UnitObject);
    // The timing output belongs to the timing recorder; only the pointer goes.
    m_TimeKeeperOutput = nullptr;
    Release("GameInfoOutput", m_GameInfoOutput);
    Release("FrameStatistics", m_FrameStatistics);
    Release("CameraControl", m_CameraControl);
    ClearSystemMessages();
    Release("ProfileRecord", m_ProfileRecord);
    Release("PlayerProfiles", m_PlayerProfiles);
    // A failed log-in asks no dialog once the queue is gone.
    SetMainMenuPasswordDialog(nullptr, nullptr);
    // The client (and with it the online core) goes while the base library
    // still runs; the wrapper's end stops the library.
    if (m_OnlineService != nullptr)
        m_OnlineService->SetClient(nullptr);
    Release("OnlineClient", m_OnlineClient);
    Release("OnlineService", m_OnlineService);
    Release("OnlineStorage", m_OnlineStorage);
    Release("AccountStore", m_AccountStore);
    Release("PasswordCollector", m_PasswordCollector);
    Release("UploadList", m_UploadList);
    DestroyIngameListeners();
    Release("GameEngine", m_GameEngine);
    Release("ToolTipListener", m_ToolTipListener);
    Release("ExitGameMenuListener", m_ExitGameMenuListener);
    Release("MainListener", m_MainListener);
    // The pagers the main listener drove live as long as the main control.
    ClearPageLayouts();
    Release("NetworkGameListener", m_NetworkGameListener);
    m_NetworkGameHost.reset();
    Release("MainMenuListener", m_MainMenuListener);
    delete m_MainMenuScene;
    m_MainMenuScene = nullptr;
    Release("DownloadProfilesListener", m_DownloadProfilesListener);
    Release("OnlineAccountListener", m_OnlineAccountListener);
    Release("ChangePasswordListener", m_ChangePasswordListener);
    Release("ChangeNameListener", m_ChangeNameListener);
    Release("UploadDialogListener", m_UploadDialogListener);
    if (CGUICore* core = CGUICore::GetInstance(); core != nullptr && m_SafetyCheckListener != nullptr)
        core->UnregisterListener(m_SafetyCheckListener);
    Release("SafetyCheckListener", m_SafetyCheckListener);
    Release("LoadingScreenListener", m_LoadingScreenListener);
    Release("SystemMessagesListener", m_SystemMessagesListener);
    if (CGUICore* core = CGUICore::GetInstance(); core != nullptr && m_ApplyGraphicsPopup != nullptr)
        core->UnregisterListener(m_ApplyGraphicsPopup);
    Release("ApplyGraphicsPopup", m_ApplyGraphicsPopup);
    DeleteGameGUIManager();
    if (g_ToolTipManager != nullptr) {
        Release("ToolTipManager", g_ToolTipManager);
        g_ToolTipManagerShutDown = true;
    }
    // The console only forwards to the tree; it goes with the root.
    Release("Console", m_Console);
    Release("RootDispatcher", m_RootDispatcher);
    m_MainStateMachine = nullptr;
    Release("StateMachines", m_StateMachines);
    if (m_TriggerEngine != nullptr)
        m_TriggerEngine->SetTelnet(nullptr);
    Release("TriggerEngine", m_TriggerEngine);
    Release("TriggerTelnet", m_TriggerTelnet);
    // The console's tables (its lines, refused lines and bindings) are its
    // own members and went with it above: no global table is left to clear.
    Release("SpeachManager", m_SpeachManager);
    Release("KeyFilter", m_KeyFilter);
    Release("Highscores", m_Highscores);
    Release("KeyFunctions", m_KeyFunctions);
    CGUIDManager::GetInstance().Clear();
    if (m_Observer != nullptr)
        m_Observer->OnRelease("GUIDManager");
}

void CMainControl::EndGameForProgramExit()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->SetShuttingDown(true);
    ShutDownGame();
    Release("Console", m_Console);
}

void CMainControl::OnNetworkSessionLost(const std::string& reason)
{
    CZQString text("The connection to the network game was lost: ");
    text += reason.c_str();
    text += ".";
    CLogger::GetInstance()->Log("App", "MainControl", "Network", text.GetString());
    Platform::MessageBoxA(text.GetString(), "Network game ended", Platform::MB_OK | Platform::MB_ICONERROR);
    if (m_NetworkGameListener != nullptr)
        m_NetworkGameListener->OnSessionLost(reason);
    // The end of a game's own message: the game ends at the next sync step
    // and the main menu comes back; outside a game only the lobby is reset.
    const int32 record[2] = {kMsgEndGame, 0};
    QueueMessage(record, this);
}

// --- Small services ----------------------------------------------------------------

bool CMainControl::IsSingleHuman() const
{
    return m_NetEngine.CountHumanSlots() == 1;
}

void CMainControl::ToggleGUIHidden()
{
    if (m_GameEngine == nullptr)
        return;
    // TODO: the in-game GUI's global flag 0x2 is to follow the mode: searched
    // "global flag" and "in-game GUI's global flags"; no menu keeps them.
    m_GUIHideMode = m_GUIHideMode == 2 ? 0 : 2;
}

bool CMainControl::IsRenderActive() const
{
    return m_RenderOK != 0 && m_MainFrame != nullptr && m_MainFrame->m_Active != 0;
}

bool CMainControl::IsWindowActive() const
{
    // The active window is the one with the keyboard focus.
    return m_MainFrame != nullptr && m_MainFrame->m_Window != nullptr && m_MainFrame->m_Window->HasFocus();
}

bool CMainControl::AreJobsInline() const
{
    if (m_GameJob == nullptr || m_GUIJob == nullptr)
        return true;
    return m_GameJob->IsParked() && m_GUIJob->IsParked();
}

bool CMainControl::IsGameStateReadable() const
{
    if (m_GameEngine == nullptr || AreJobsInline())
        return true;
    // The thread first: the sync-point flag is the main thread's own.
    return Platform::GetCurrentThreadId() == g_MainThreadId.load() && s_AtSyncPoint != 0;
}

bool CMainControl::IsExitMenuAllowed() const
{
    return m_GameEngine == nullptr && m_ExitMenuAllowed != 0;
}

bool CMainControl::IsExitMenuOpen() const
{
    return IsShown("EXIT_GAME_MENU") || IsShown("MAIN_MENU");
}

CZQStringW CMainControl::GetProfileName() const
{
    return m_PlayerProfiles != nullptr ? m_PlayerProfiles->GetCurrentProfileName() : CZQStringW();
}

SLobbyProfile CMainControl::GetLobbyProfile() const
{
    SLobbyProfile profile;
    profile.m_Name = GetProfileName();
    // The profile value is the portrait's AI profile, as player 0 of a
    // single-player start carries it.
    if (m_PlayerProfiles != nullptr) {
        if (const CPlayerProfile* current = m_PlayerProfiles->GetCurrentProfile()) {
            profile.m_ColorIndex = current->m_ColorIndex;
            profile.m_SymbolGUID = current->m_SymbolGUID;
        }
        profile.m_ProfileGUID = m_PlayerProfiles->GetCurrentPortraitGUID();
    }
    return profile;
}

bool CMainControl::IsActionKeyActive(const char* functionName, int32 mode) const
{
    return m_KeyFunctions != nullptr && m_KeyFunctions->IsActionKeyActive(functionName, mode);
}

int32 CMainControl::GetBuildCounter()
{
    return 3650;
}

void CMainControl::GetBuildCounterString(CZQStringW& out)
{
    out.Format(u"%s", FormatVersionString(kVersionWord).GetString());
}

// --- The game engine's requests ----------------------------------------------------

void CMainControl::CEngineLink::CheckAutosave(int32 gameTime)
{
    m_Owner->CheckAutosave(gameTime);
}

void CMainControl::CEngineLink::SetSaveName(const CZQStringW& name)
{
    m_Owner->m_SaveName = name;
}

void CMainControl::CEngineLink::QueueMessage(const std::vector<int32>& record)
{
    if (record.size() >= 2)
        CMainControl::QueueMessage(record.data(), m_Owner);
}

void CMainControl::CEngineLink::PostGameCommand(const std::vector<int32>& record)
{
    if (record.size() >= 2)
        CMainControl::PostGameCommand(record.data(), m_Owner);
}

void CMainControl::CEngineLink::DispatchGameCommand(const std::vector<int32>& record)
{
    if (record.size() >= 2 && record[1] >= 0 && record.size() >= static_cast<size_t>(record[1]) + 2)
        CMainControl::DispatchGameCommand(record.data(), m_Owner, GAMECMD_SENDER_DIRECT);
}

bool CMainControl::CEngineLink::IsRenderEnabled()
{
    return m_Owner->m_RenderOK != 0;
}

bool CMainControl::CEngineLink::IsMainFrameActive()
{
    return m_Owner->m_MainFrame != nullptr && m_Owner->m_MainFrame->m_Active != 0;
}

bool CMainControl::CEngineLink::IsExitOrMainMenuVisible()
{
    return m_Owner->IsExitMenuOpen();
}

void CMainControl::CEngineLink::PauseSoundsExceptMusic()
{
    if (!CSoundManager::HasInstance())
        return;
    const auto music = m_Owner->m_MusicHandles.find(0);
    CSoundManager::GetInstance()->ControlAllSounds(1, music != m_Owner->m_MusicHandles.end() ? music->second : -1);
}

void CMainControl::CEngineLink::ResumeSounds()
{
    if (CSoundManager::HasInstance())
        CSoundManager::GetInstance()->ControlAllSounds(2, -1);
}

void CMainControl::CEngineLink::SetFlags(int32 bits)
{
    m_Owner->m_Flags |= bits;
}

void CMainControl::CEngineLink::StoreGameSpeed(int32 level)
{
    if (g_InitFile != nullptr)
        g_InitFile->m_GameSpeed = level;
}

void CMainControl::CEngineLink::EndAutomaticBuildPhase()
{
    // TODO: the automatic build phase's end with its guard flag: searched
    // "automatic build phase", "CheckAutomaticBuildDone" and "guard flag";
    // no rule says what ending it does, so nothing runs.
}

bool CMainControl::CEngineLink::IsWindowShown(const char* name)
{
    // A window inside a hidden parent is not on screen, so the parents count.
    // Off the GUI side (the game job) only the record of the last frame step
    // is read, never a window.
    if (name == nullptr)
        return false;
    CGUICore* core = CGUICore::GetInstance();
    if (core != nullptr && core->IsGUIThread()) {
        const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
        return window != nullptr && window->IsVisible(true);
    }
    return m_Owner->m_WindowShownRecord.IsShown(name);
}

int32 CMainControl::CEngineLink::CountHumanSlots()
{
    return m_Owner->m_NetEngine.CountHumanSlots();
}

CTriggerEngine* CMainControl::CEngineLink::InstallNewTriggerEngine()
{
    CTriggerEngine* engine = m_Owner->NewTriggerEngine();
    m_Owner->SetTriggerEngine(engine);
    return engine;
}

bool CMainControl::CEngineLink::IsAIEnabled()
{
    return g_InitFile == nullptr || g_InitFile->m_EnableAI != 0;
}

CZQStringW CMainControl::CEngineLink::GetOutputFolder()
{
    return GetConfigFolder();
}

void CMainControl::CEngineLink::ReportObjectiveStart(int32 questId, int32 difficulty)
{
    GameStatistics::SendObjectiveStart(questId, difficulty + 1);
}

void CMainControl::CEngineLink::ReportObjectiveEnd(int32 questId, int32 difficulty, int32 milliseconds)
{
    GameStatistics::SendObjectiveStop(questId, difficulty + 1, milliseconds);
}

void CMainControl::CEngineLink::RequestPreviewImage(const CZQStringW& entry)
{
    m_Owner->RequestPreviewImage(entry);
}

int64 CMainControl::CEngineLink::GetAccumulatedPlayTime()
{
    return m_Owner->m_TickTiming[TICKTIMING_TOTAL];
}

CZQStringW CMainControl::CEngineLink::GetVersionText()
{
    CZQStringW text;
    CMainControl::GetBuildCounterString(text);
    return text;
}

bool CMainControl::CEngineLink::IsActionKeyActive(const char* functionName, int32 mode)
{
    return m_Owner->IsActionKeyActive(functionName, mode);
}


void CMainControl::CEngineLink::SetScriptFlag(int32 flag, bool on)
{
    switch (flag) {
    case SCRIPTFLAG_CINEMASCOPE:
        m_Owner->m_Cinemascope = on;
        break;
    case SCRIPTFLAG_QUIT:
        // Posted as the window's quit message at the next swap.
        if (on)
            m_Owner->RequestQuit();
        break;
    case SCRIPTFLAG_BLOCK_ALL_KEYS:
        if (SKeyFilter* filter = m_Owner->m_KeyFilter) {
            filter->m_Active = on ? 1 : 0;
            if (!on)
                filter->ClearBlockedKeys();
        }
        break;
    case SCRIPTFLAG_FRAME_STATISTICS:
        if (m_Owner->m_FrameStatistics != nullptr)
            m_Owner->m_FrameStatistics->SetRecording(on);
        break;
    default:
        break;
    }
}

void CMainControl::CEngineLink::SetKeyBlocked(int32 code, bool blocked)
{
    // The script's "blocked" keys are the ones its filter lets through.
    SKeyFilter* filter = m_Owner->m_KeyFilter;
    if (filter == nullptr)
        return;
    if (blocked)
        filter->BlockKey(code);
    else
        filter->UnblockKey(code);
}

void CMainControl::CEngineLink::SetConsoleMode(int32 mode)
{
    if (m_Owner->m_Console != nullptr)
        m_Owner->m_Console->SetKeyLayout(mode);
}
