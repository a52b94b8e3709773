#pragma once
// The main control: the one object that ties the program together between
// the application object and the game. It owns the running game's engine,
// routes every game command, keeps the two message lists, starts and ends
// games and owns the console with its dispatcher tree.
//
// Why it is built this way:
// - Exactly one instance exists; its constructor publishes it through
//   g_MainControl and its destructor clears it, and every other part reaches
//   it there.
// - Many owned objects belong to subsystems that are built later; each is
//   held through a pointer that may be null (a failed allocation leaves it
//   null too), and every use tests it, so the program runs headless.
// - Construction, the start-up steps and the shut-down go through one
//   optional observer that sees each object made and freed by name, and may
//   refuse a creation, which is how the fixed orders are checked.
// - Game commands never act when posted: they travel through the embedded
//   lock-step network engine and come back at a tick, with the slot that sent
//   them, to one router (GameCommands.h).

#include "Game/GameEngine/GameEngine.h"
#include "Game/HighscoreTable.h"
#include "app/GameCommands.h"
#include "app/GameNetEngine.h"
#include "app/MainControlFrameHandOff.h"
#include "app/SyncCheckState.h"
#include "engine/base/ZQString.h"
#include "engine/services/CriticalSection.h"
#include "gui/input/DIEngineInterface.h"
#include "menus/mainmenu/MainMenuHost.h"
#include "online/PlayerProfiles.h"
#include "app/WindowShownRecord.h"
#include "platform/PlatformTypes.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <functional>
#include <map>
#include <atomic>
#include <vector>

class CALImplementation;
class CGUIWnd3DObject;
class CIngameMessageGUI;
class CCameraControl;
class CConsole;
class CDispatcherRoot;
class CThirdPartyWindow;
class CExitGameMenuListener;
class CFontContainer;
class CFrameStatistics;
class CGameEngine;
class CGameInfoDebugOutput;
class CGUIWnd;
class CGUIWndSlideShow;
class CGUIWndVideoPanel;
class CHandle;
class CIsland;
class CKeyFunctionTable;
class CLoadingScreenListener;
class CLoadingThread;
class CMainFrame;
class CMainListener;
class CMainMenuChangePasswordDlgListener;
class CMainMenuDownloadProfilesDlgListener;
class CMainMenuListener;
class CNetworkGameHost;
class CNetworkGameListener;
class CMainMenuProfileChangeNameListener;
class CMainMenuProfileOnlineAccountDlgListener;
class CAccountCredentialStore;
class COnlineServiceWrapper;
class COnlineClient;
class COnlineStorageInterface;
class CPlayerProfileRecord;
class CPopupApplyGraphicsSettings;
class CProcessGameJob;
class CRenderGUIJob;
class CSafetyCheckDialogListener;
class CSpeachManager;
class CFSMMachine;
class CFSMSystem;
class CSystemMessagesListener;
class CTesPasswordCollector;
class CTextTagProcessor;
class CTimingSection;
class CToolTipListener;
class CTriggerEngine;
class CTriggerTelnet;
class CUploadDialogListener;
class CWorldManager;
struct ALInitStruct;

// "v%d.%02d.%04d" of major (with the mask 0x8F), minor and build.
CZQStringW FormatVersionString(uint32 version);
// The version word of such a text; 0 when it is none.
uint32 ParseVersionString(const CZQStringW& text);
// Easter Saturday, Sunday or Monday (year since 1900, month 0 to 11, day 1 to 31).
bool IsEasterWeekend(int32 yearSince1900, int32 month, int32 day);

class CMainControl;
// The main control of the process; set by its constructor, cleared by its destructor.
inline CMainControl* g_MainControl = nullptr;

// Sees the main control make and free its objects and run its start-up
// steps, by name and in order.
class IMainControlObserver
{
public:
    virtual ~IMainControlObserver() = default;
    // Asked before an owned object is made; false leaves the member null as
    // a failed allocation would.
    virtual bool OnCreate(const char* part)
    {
        (void)part;
        return true;
    }
    // Just before an owned object is freed.
    virtual void OnRelease(const char* part) { (void)part; }
    // Each step of Init and of the text engine's start.
    virtual void OnInitStep(const char* step) { (void)step; }
    // Each progress value a loading step reports.
    virtual void OnLoadingProgress(int32 progress) { (void)progress; }
};

// A record without data that the main control makes at construction and
// frees at shut-down.
struct SMainControlUnit {
};

// One of the main control's auxiliary records; no step reads them.
struct SMainControlAuxRecord {
    std::vector<int32> m_Values;
};

// While active, only the listed keys reach the main control's key handling.
// The mission script's actions call the listed keys "blocked": they block
// every key but these.
struct SKeyFilter {
    std::vector<int32> m_Keys;
    BYTE m_Active = 0;

    bool IsAllowed(int32 code) const
    {
        return m_Active == 0 || std::find(m_Keys.begin(), m_Keys.end(), code) != m_Keys.end();
    }
    // The key's position, appended when missing.
    int32 Add(int32 code)
    {
        const auto found = std::find(m_Keys.begin(), m_Keys.end(), code);
        if (found != m_Keys.end())
            return static_cast<int32>(found - m_Keys.begin());
        m_Keys.push_back(code);
        return static_cast<int32>(m_Keys.size()) - 1;
    }
    // The first occurrence.
    void Remove(int32 code)
    {
        const auto found = std::find(m_Keys.begin(), m_Keys.end(), code);
        if (found != m_Keys.end())
            m_Keys.erase(found);
    }
    void Clear() { m_Keys.clear(); }
    // The trigger side's names: the keys a script "blocks" are the ones an
    // active filter lets through.
    int32 BlockKey(int32 code) { return Add(code); }
    void UnblockKey(int32 code) { Remove(code); }
    void ClearBlockedKeys() { Clear(); }
};

// The list for the upload dialog; its first field is the online service wrapper.
struct SUploadList {
    COnlineServiceWrapper* m_OnlineService = nullptr;
    std::vector<int32> m_Entries;
};

class CMainControl : public CDIEngineInterface
{
public:
    // Builds the objects the main control owns in their fixed order and sets
    // g_MainControl. The observer (may be null) sees every step.
    explicit CMainControl(IMainControlObserver* observer = nullptr);
    // Frees what the main control owns (ShutDown, unless it ran already),
    // destroys the embedded members and clears g_MainControl.
    virtual ~CMainControl();
    CMainControl(const CMainControl&) = delete;
    CMainControl& operator=(const CMainControl&) = delete;

    // --- Key input (slots of CDIEngineInterface) ------------------------------

    // The main control's handling of a key event.
    bool HandleKeyFunction(const CKeyDef* keyDefinition) override;
    // True when the kind is not 1 and a game engine whose cutscene flag is set exists.
    bool CheckInputFilter(int32 inputKind, int32 unused) override;
    // The escape key's work; true when it did something.
    bool EscapePressed();
    // Whether the key equals the one bound to the action (without its
    // modifiers when asked), or to the console line; false when none is bound.
    bool IsBoundAction(const char* action, const CKeyDef& key, bool stripModifiers) const;
    bool IsBoundCommand(const char* command, const CKeyDef& key) const;

    // --- Program start and end -------------------------------------------------

    // Before the main window: the GUI core, the definition families, the
    // language folder, the tag processor and "localisation.xml".
    void InitTextEngine();
    // After the abstraction layer exists; sets m_Initialised at its end.
    void Init();
    // Makes the listeners, the key-function registry and the console, and
    // marks the GUI as started.
    void InitUserInterface();
    // The 3D object window behind the main menu with its scene.
    void CreateMainMenuScene();
    // Shown with its scene while no game engine exists, hidden without it
    // otherwise; called wherever the engine comes or goes.
    void UpdateMainMenuScene();
    // The user's high-score file below the per-user settings folder, and the
    // language's default table it is made from.
    static std::string GetHighscoreFileName();
    static std::string GetDefaultHighscoreFileName();
    void LoadHighscores();
    // The local player's entry ("m_Name", the score of m_HighscoreArgs: low
    // word first) and the table written back; nothing without that player.
    void AddLocalHighscore();
    CHighscoreTable* GetHighscores() const { return m_Highscores; }
    // Frees what the main control owns at program end, in a fixed order;
    // each pointer is null afterwards.
    void ShutDown();
    // Marks the GUI core as shutting down, ends a running game, deletes the console.
    void EndGameForProgramExit();
    // Fills the layer's start record from the settings; a null layer means
    // m_AL, a null record the layer's own one. Always true.
    bool FillRenderStartParameters(CALImplementation* layer, ALInitStruct* record);
    // The aspect ratio of the settings: "AspectRatio", else width / height,
    // else 1.25 for a height of 0.
    static float ComputeAspectRatio(float aspectRatio, int32 width, int32 height);

    // --- Game commands ---------------------------------------------------------

    // Wraps the record (id, count, arguments) in an event message for the
    // network engine; it comes back at a later tick. Never executes it.
    static void PostGameCommand(const int32* record, CMainControl* mainControl);
    void PostGameCommand(const std::vector<int32>& record) { PostGameCommand(record.data(), this); }
    // Routes a record by the top hex digit of its id. senderSlot is the slot
    // the network engine stamped; GAMECMD_SENDER_DIRECT for the computer
    // players, which call it without the network.
    static void DispatchGameCommand(const int32* record, CMainControl* mainControl,
                                    int32 senderSlot = GAMECMD_SENDER_DIRECT);
    // The main control's own commands (ids 0x10000016 to 0x10000021).
    void HandleCommand(const int32* record, int32 senderSlot = GAMECMD_SENDER_DIRECT);
    // Posts the save command 0x40000005 for m_SaveName.
    static void PostSaveCommand(CMainControl* mainControl);
    // The save command's record: -1, -1, then one UTF-16 unit per argument.
    static std::vector<int32> BuildSaveCommand(const CZQStringW& saveName);
    // Where routed commands go; null restores the game's own receivers.
    void SetCommandReceivers(IGameCommandReceivers* receivers);
    IGameCommandReceivers* GetCommandReceivers() const { return m_CommandReceivers; }

    // --- Message lists ---------------------------------------------------------

    // Copies the record and appends the copy to the message list.
    static void QueueMessage(const int32* record, CMainControl* mainControl);
    // The same, at the front.
    static void QueueMessageFront(const int32* record, CMainControl* mainControl);
    // Under the lock, appends a copy of the record (type, count, count words).
    // When the last queued system message has the same type, the new record
    // takes its place instead: one message stays, and it tells the latest
    // state (a quick deactivate and activate must not leave "inactive").
    void QueueSystemMessage(const int32* record);
    // Handles and frees the first system message, if any.
    void ProcessNextSystemMessage();
    void ClearSystemMessages();
    void ClearQueuedMessages();
    // The sync step's part: by wait mode, one message handled or the mode moved on.
    void ServeMessageList();
    // Executes one message of either list.
    void HandleMessage(const int32* record);
    // False when both jobs are parked (the message may be handled now); else
    // asks both jobs inline, puts the record back at the front, and true.
    bool DeferUntilJobsInline(const int32* record);

    // --- Starting and ending a game ---------------------------------------------

    // Prepares a start from a level path or a random-map text; whether a start was prepared.
    bool InitGame(const CZQStringW& path);
    // Creates the game engine and starts the level; whether it runs.
    bool InitGame();
    // Creates the game engine with the root dispatcher and starts the level
    // through its InitLevel; the level's preload follows. InitLevel's result.
    bool LoadLevel();
    // LoadLevel on the loading thread while this thread keeps the frames going.
    bool LoadOnLoadingThread();
    // One forced frame with a progress value (0 to 2000); the loaders' callback.
    void RenderLoadingStep(int32 progress);
    // The sync-step part that carries out the second phase of a start.
    void UpdateStartScreen();
    // Carries out, in their order, the starts the start command asked for.
    // The command is handled on the game job's thread while the GUI job and
    // the main thread read the flags, the music state, the loading screen and
    // the global parameters, so the start itself waits for the sync point.
    void RunRequestedGameStarts();
    // One stage of the start-up screen per call while bit 0x40 is set; it
    // ends on the main menu.
    void RunStartupScreen();
    // With bit 0x40 and videos on: the intro panel playing the language's
    // logo list, when that list exists. A click or a key raises "SKIP_INTRO".
    void CreateIntroVideo();
    // "SKIP_INTRO": the intro panel skips its current video while it plays.
    void SkipIntroVideo();
    // A start that failed: no engine, the parameters reset, bit 0x80, the
    // main menu and the popup with text 124309.
    void RunStartFailure();
    // The information popup with a text id.
    void ShowPopupInfo(int32 textId);
    // The in-game interface is prepared once before the first start.
    void PreInitGame();
    // The main menu's background video at the music volume times the
    // loading screens' video factor.
    void SetMainMenuVideoVolume();
    // The preload caches: the default list at start-up, the level's list
    // while it loads (progress 1400 to 1500), and their release.
    void PreloadDefaultObjects();
    void PreloadLevelObjects();
    void ReleasePreloadObjects();
    // Whether a level is named for the next start or its start is under way
    // (the lobby's handshake, the loading screen), before the game runs.
    bool IsLevelNamedOrPending() const;
    // Whether a level text from a peer may name the file this machine opens:
    // no absolute path, drive prefix or ".." segment; random-map texts pass.
    static bool IsSafeLevelString(const CZQStringW& level);
    // Whether the level names a file directly inside this machine's
    // savegame folder (a savegame loaded through LoadSavegameFile).
    bool IsOwnSavegame(const CZQStringW& level) const;
    void StartLevel();
    void InitMenu(int32 ownSlot);
    void ShowLevelReady();
    // Marks the running game for its end once the loading screen is up.
    void RequestGameEnd();
    // Deletes the game engine and goes back to the main menu.
    void ShutDownGame();
    void ResetMainMenu(bool reload);
    // Clears the level and, after a network game, opens a fresh one-slot session; always false.
    bool ResetGameCreateParameters();
    // The host of this client is gone or refused it: tells the player why
    // and ends the game (or the lobby) on the way back to the main menu.
    void OnNetworkSessionLost(const std::string& reason);
    // The start text names the map: a random-map string sets the random map
    // and its settings, any other text the level file.
    static void SetStartMap(const CZQStringW& text);
    // A fresh trigger engine, installed through SetTriggerEngine.
    CTriggerEngine* NewTriggerEngine();
    // Installs the engine as the running one: a different former one is
    // deleted; the telnet channel, the camera control and the game engine
    // get the new one.
    void SetTriggerEngine(CTriggerEngine* engine);

    // --- Saving and loading -------------------------------------------------------

    // Saves the running game as name in the savegame folder: 0, or the text
    // id of the failure (124303 no space, 124304 no file, 124305 not written).
    // The game is written to a file of its own that replaces the old savegame
    // only when it is complete, so a failed save keeps the old one.
    int32 SaveGame(const CZQStringW& name);
    // Shows or hides "SAVING_BOX" with the busy pointer (43) while shown.
    void ShowSavingBox(bool show);
    // Chooses the quick-save slot and queues 0x10000026.
    void QuickSave();
    // The newest quick save: asks first, then loads it; "ok" or the console's
    // text when there is none.
    CZQString QuickLoad(bool confirmed);
    // Checks the file and queues 0x10000043 with it; false (and a popup) when
    // a check fails.
    bool LoadSavegameFile(const CZQStringW& fileName);
    // The preview picture of a savegame entry, rendered by the next frame.
    void RequestPreviewImage(const CZQStringW& fileName);
    void RenderPreviewImage();
    // False only when the free space of the folder's file system (the current
    // directory's when no folder is named) is known and below megabytes MiB.
    bool HasFreeDiskSpace(int32 megabytes, const CZQStringW& folder = CZQStringW()) const;
    // The per-user savegame folder.
    CZQStringW GetSavegameFolder() const;
    // Removes what killed saves left in the savegame folder: "NAME.sww.partial"
    // files and their temporary files.
    void RemoveKilledSaves() const;
    // "%s/%s%d_%s%s": folder, "quicksave_" or "quicksave_campaign_", slot,
    // profile, ".sww".
    CZQStringW QuickSaveFileName(int32 slot) const;
    CZQStringW QuickSaveName(int32 slot) const;
    // "autosave_" or "autosave_campaign_", slot, "_", profile.
    CZQStringW AutosaveName(int32 slot) const;
    // The autosave interval in game minutes: the current profile's option 0
    // when it is 0 (off), 15, 30 or 60; 30 for any other value and without
    // a profile.
    int32 GetAutosaveMinutes() const;
    // At each positive multiple of the interval of game time, queues the
    // saving box and the autosave (0x1000003D) into the next of the slots 0
    // to "AutoSaveCount" - 1, in turn.
    void CheckAutosave(int32 gameTime);
    // The slot the next autosave takes (local state, not saved).
    int32 m_NextAutosaveSlot = 0;
    // The bytes free in a native folder; false when unknown. A seam for tests.
    using FreeSpaceQuery = bool (*)(const char* nativeFolder, uint64& freeBytes);
    FreeSpaceQuery m_FreeSpaceQuery = nullptr;
    // Writes the game into a savegame container; null: the game engine's own
    // writer with the settings. A seam for tests.
    using SavegameWriter = std::function<bool(CGameEngine& engine, const CZQStringW& path)>;
    SavegameWriter m_SavegameWriter;
    // The pending preview (guarded by m_Lock).
    CZQStringW m_PreviewName;
    BYTE m_PreviewPending = 0;

    // --- Begin of a loaded game ----------------------------------------------------

    // The continue step of a loaded level; false (nothing done) unless the
    // level is ready (bit 0x20).
    bool BeginLoadedGame();
    // The loading screen's "START_MISSION".
    bool StartMission() { return BeginLoadedGame(); }
    // The current music fades out over 2000 ms; the GUID plays as music.
    void PlayMusic(int32 musicGUID);
    // Asks the jobs back to their threads when the settings want threads.
    void RequestThreadedJobs();
    // In benchmark mode, without a window and while the data set has no
    // start button on the loading screen nobody can continue: the ready level goes on at once.
    bool ContinuesAtOnce() const;
    // What the loading thread runs; null: LoadLevel. A seam for tests.
    std::function<bool()> m_LoadingThreadLoader;
    // The main thread's share of a loading-thread swap and of each frame.
    void RefreshOnMainThread();
    // Pumps the window messages; without a succeeded frame waits for a usable device.
    bool PumpMessagesUntilDeviceReady(bool frameSucceeded);

    // --- Screenshots, fades, popups, display changes ----------------------------------

    // With request: starts the countdown (or popup 124313 without 10 MiB);
    // every frame: counts down and takes the picture on the third frame.
    void TakeScreenshotStep(bool request);
    // "screenshot" + the lowest free four-digit number + "." + extension, or
    // empty when 0000 to 9998 are taken.
    static CZQStringW NextScreenshotName(const CZQStringW& folder, const CZQStringW& extension);
    void StartFade(int32 milliseconds, bool fromBlack);
    void UpdateFade(int32 elapsed);
    void ResetFade();
    bool IsFading() const { return m_FadeState != 0; }
    // The memory figures into a file of the per-user log folder; an empty
    // name gives "Quordane_MemoryInfo.txt", other names are cut to their
    // plain file name.
    bool WriteMemoryInfo(const CZQStringW& name);
    void RequestDisplayChange(bool windowed, int32 width, int32 height);
    void ApplyDisplayChange() { ApplyScreenSettings(); }
    // Carries out the pending screen change: the settings, the window, the
    // render device and the cursor confinement. Nothing while none is pending.
    void ApplyScreenSettings();
    // XORs each character with the key's, keeping characters equal to it.
    static WCHAR* strcrypt2(WCHAR* text, const WCHAR* key);
    static CZQString GetVersionText();
    // The localised name of the documents folder (text 1500007); empty
    // without the GUI's text engine.
    static CZQStringW GetDocumentsFolderName();
    // With the loose-data flag the text tells that achievements are off.
    static CZQStringW DecorateVersionText(const CZQStringW& text);
    void DrawVersionOverlay();
    // "savegame_YYYY_MM_DD_hhmm" of the local time.
    static void DefaultSaveName(WCHAR* buffer, int32 size);
    void RenderOffscreenImage();

    // --- Services -----------------------------------------------------------------

    // The key map into layout 0 and the console bindings.
    void LoadKeyBindings() { ResetKeyBindings(); }
    // The key table emptied and filled from the default key map, then the
    // console's bindings reloaded.
    void ResetKeyBindings();
    CKeyFunctionTable* GetKeyFunctions() const { return m_KeyFunctions; }
    // Starts the screenshot countdown; false with popup 124313 without 10 MiB.
    bool RequestScreenshot();
    void PlayLoadingMusic(int32 soundId);
    // Once per frame: which of menu, loading and game music plays, or none.
    void UpdateMusic();
    // Every handle of m_MusicHandles fades out and the map is emptied.
    void StopMusicHandles();
    // "TesSurveyTime" minus the seconds of play, at least 0; -1 and -2 stay.
    void CountDownSurveyTime();
    void RequestQuitDialog() { m_QuitRequest = 2; }
    // The main menu's 3D scene: a camera position selected, the scene released.
    static constexpr const char* kMainMenuSceneFile = "data/config/gui/mainmenu_scene.xml";
    void SelectMainMenuCameraPosition(int32 index);
    void ResetMainMenuScene();
    CGUIWnd3DObject* GetMainMenuScene() const { return m_MainMenuScene; }
    void RequestQuit() { m_QuitRequest = 1; }

    // --- Small services ----------------------------------------------------------

    // True when the session has exactly one human slot.
    bool IsSingleHuman() const;
    // With a game running: hides the in-game GUI (mode 2) or shows it again (mode 0).
    void ToggleGUIHidden();
    // The last frame reached the device and the main frame is active.
    bool IsRenderActive() const;
    // The main frame's window is the active window.
    bool IsWindowActive() const;
    // True when a job is missing or both jobs are parked.
    bool AreJobsInline() const;
    // The game state may be read on this thread now: no game, the jobs
    // inline, or the main thread at the sync point (the game job stands still).
    bool IsGameStateReadable() const;
    // False while a game engine exists, else m_ExitMenuAllowed.
    bool IsExitMenuAllowed() const;
    // True when "EXIT_GAME_MENU" or "MAIN_MENU" is visible.
    bool IsExitMenuOpen() const;
    CZQStringW GetProfileName() const;
    // What the lobby step describes this participant with: the current profile.
    SLobbyProfile GetLobbyProfile() const;
    // Whether the action key bound to the function fires (key-function registry).
    bool IsActionKeyActive(const char* functionName, int32 mode) const;
    // The network engine's status line.
    CZQString WriteNetStatus() const { return m_NetEngine.WriteNetStatus(); }
    // What the game engine asks of the main control.
    IMainControlLink* GetEngineLink() { return &m_EngineLink; }

    // The program's build number.
    static int32 GetBuildCounter();
    // The version text of the packed version word 1.3.3650: "v1.03.3650".
    static void GetBuildCounterString(CZQStringW& out);
    // The program's version word: major 1, minor 3, build 3650.
    static constexpr uint32 kVersionWord = 0x01030E42;

    // --- Members ----------------------------------------------------------------

    // The main thread's "root" timing section while "EnableUtilization" is
    // on; set by the application start.
    CTimingSection* m_TimeKeeperOutput = nullptr;
    CGameInfoDebugOutput* m_GameInfoOutput = nullptr;
    CFrameStatistics* m_FrameStatistics = nullptr;
    CCameraControl* m_CameraControl = nullptr;
    // Cleared by message 0x10000007.
    BYTE m_Message7Flag = 0;
    std::vector<void*> m_PointerArray;
    // Set by the engine's delayed end action 0; ResetMainMenu then does nothing.
    std::atomic<BYTE> m_EndWithoutMenu {0};
    // Shows the frame-rate overlay; copied from "EnableFPS" at start.
    BYTE m_ShowFrameRate = 0;
    CALImplementation* m_AL = nullptr;
    // The floating messages' labels of the running game's frame.
    std::unique_ptr<CIngameMessageGUI> m_IngameMessageGUI;
    CMainFrame* m_MainFrame = nullptr;
    // Set at the end of Init; window-activity messages are queued only after it.
    BYTE m_Initialised = 0;
    CFontContainer* m_ConsoleFont = nullptr;
    // The save in progress; the game engine writes it when it executes a save command.
    CZQStringW m_SaveName;
    // Sound handles of music started per key (key 0: the pause music).
    std::map<int32, int32> m_MusicHandles;
    int32 m_MenuMusic = -1;
    int32 m_MenuMusic2 = 0;
    int32 m_MenuMusicCount = 0;
    int32 m_LoadingMusic = -1;
    // The music PlayMusic started; -1 before.
    int32 m_CurrentMusic = -1;
    static constexpr int32 kMusicFadeMs = 2000;
    static constexpr int32 kMusicSoundKind = 30;
    int32 m_LoadingMusicId = 0;
    int32 m_LoadingMusicCount = 0;
    int32 m_GameMusicId = 0;
    BYTE m_KeepMusic = 0;
    SMainControlUnit* m_UnitObject = nullptr;
    CSpeachManager* m_SpeachManager = nullptr;
    CPlayerProfileRecord* m_ProfileRecord = nullptr;
    // The running game's engine; null in the main menu.
    CGameEngine* m_GameEngine = nullptr;
    // Set after a camera move while the switch is on; the frame loop reads
    // and clears it.
    BYTE m_CameraChanged = 0;
    BYTE m_NotifyCameraChanges = 1;
    void MarkCameraChanged()
    {
        if (m_NotifyCameraChanges)
            m_CameraChanged = 1;
    }
    CMainListener* m_MainListener = nullptr;
    CExitGameMenuListener* m_ExitGameMenuListener = nullptr;
    // The third party window of the running game's message list; made with
    // the level's listeners, deleted before the engine.
    CThirdPartyWindow* m_ThirdPartyWindow = nullptr;
    void DeleteThirdPartyWindow();
    void CreateIngameListeners();
    void DestroyIngameListeners();
    CMainMenuListener* m_MainMenuListener = nullptr;
    // The 3D scene behind the main menu; null without a layer or a desktop.
    CGUIWnd3DObject* m_MainMenuScene = nullptr;
    // The main menu's network-game card and what it asks of this control.
    CNetworkGameListener* m_NetworkGameListener = nullptr;
    std::unique_ptr<CNetworkGameHost> m_NetworkGameHost;
    CUploadDialogListener* m_UploadDialogListener = nullptr;
    CMainMenuDownloadProfilesDlgListener* m_DownloadProfilesListener = nullptr;
    CMainMenuProfileOnlineAccountDlgListener* m_OnlineAccountListener = nullptr;
    CMainMenuChangePasswordDlgListener* m_ChangePasswordListener = nullptr;
    CMainMenuProfileChangeNameListener* m_ChangeNameListener = nullptr;
    CPopupApplyGraphicsSettings* m_ApplyGraphicsPopup = nullptr;
    CSafetyCheckDialogListener* m_SafetyCheckListener = nullptr;
    CLoadingScreenListener* m_LoadingScreenListener = nullptr;
    CSystemMessagesListener* m_SystemMessagesListener = nullptr;
    CAccountCredentialStore* m_AccountStore = nullptr;
    COnlineStorageInterface* m_OnlineStorage = nullptr;
    float m_FadeSpeed = 0.0f;
    int32 m_FadeState = 0;
    float m_FadeAlpha = 0.0f;
    int32 m_FadeRemaining = 0;
    BYTE m_PreInitDone = 0;
    BYTE m_InGameMenuReady = 0;
    CKeyFunctionTable* m_KeyFunctions = nullptr;
    CConsole* m_Console = nullptr;
    CDispatcherRoot* m_RootDispatcher = nullptr;
    CGameNetEngine m_NetEngine;
    CTickChecksumExchange* m_ChecksumExchange = nullptr;
    std::deque<std::vector<int32>> m_Messages;
    std::deque<std::vector<int32>> m_SystemMessages;
    CHighscoreTable* m_Highscores = nullptr;
    // The game's score as two words, the low one first.
    // TODO: nothing fills it: searched "m_HighscoreArgs", "highscore" and
    // "64-bit score"; only the entry made from it at a game end is defined,
    // no writer, so a game end enters 0.
    int32 m_HighscoreArgs[2] = {};
    CZQStringW m_LastGameName;
    BYTE m_HasLastGameName = 0;
    void* m_VideoList = nullptr;
    CGUIWndVideoPanel* m_IntroVideo = nullptr;
    CToolTipListener* m_ToolTipListener = nullptr;
    SMainControlAuxRecord* m_AuxRecord = nullptr;
    // 0 ready, 1 wait for modal windows, 2 skip a frame, 3 wait until
    // m_MessageWaitUntil, 4 hold while a logo shows.
    int32 m_MessageWaitMode = 0;
    int32 m_MessageWaitUntil = 0;
    // Guards both message lists; re-entrant for its holder.
    CCriticalSection m_MessageLock{"MainControlMsgLock"};
    CZQString m_NarrowText;
    int32 m_LogoStart = 0;
    int32 m_LogoDuration = 0;
    BYTE m_LogoFlag = 0;
    BYTE m_ExitMenuAllowed = 1;
    SKeyFilter* m_KeyFilter = nullptr;
    // Set by the in-game GUI; enables the pause indicator.
    BYTE m_PauseIndicatorOn = 0;
    BYTE m_LevelReadyShown = 0;
    // 0 idle; 4 after a screenshot request.
    int32 m_ScreenshotCountdown = 0;
    int32 m_PendingWidth = 0;
    int32 m_PendingHeight = 0;
    int32 m_PendingWindowed = 0;
    int32 m_PendingDepth = 0;
    BYTE m_PendingPlacement = 0;
    BYTE m_DisplayChangePending = 0;
    // A text that the strategy map reads.
    CZQString m_StrategyMapText;
    // Copies of the total tick time at the last save.
    int64 m_SavedTickTime[2] = {};
    CTextTagProcessor* m_TextTagProcessor = nullptr;
    CTriggerEngine* m_TriggerEngine = nullptr;
    CTriggerTelnet* m_TriggerTelnet = nullptr;
    // Stepped once per frame; its machines test and run with m_TriggerEngine.
    CFSMSystem* m_StateMachines = nullptr;
    // The built-in machine, owned by m_StateMachines.
    CFSMMachine* m_MainStateMachine = nullptr;
    CPlayerProfiles* m_PlayerProfiles = nullptr;
    COnlineServiceWrapper* m_OnlineService = nullptr;
    // The wrapper's client; taken back from the wrapper and deleted before it.
    COnlineClient* m_OnlineClient = nullptr;
    CTesPasswordCollector* m_PasswordCollector = nullptr;
    // 0 none, 1 quit at the end of the next render-queue swap, 2 show the quit dialog.
    int32 m_QuitRequest = 0;
    // Set by the mission script: the cinemascope bars.
    bool m_Cinemascope = false;
    CLoadingThread* m_LoadingThread = nullptr;
    // A start the start command asked for: the parameters it carried, or a
    // refused level that runs the failure path.
    struct SRequestedGameStart {
        CGameCreateParameters m_Params;
        bool m_Refused = false;
    };
    // Filled by the command's handler, emptied at the sync point.
    std::vector<SRequestedGameStart> m_RequestedGameStarts;
    CCriticalSection m_RequestedGameStartsLock{"MainControlGameStarts"};
    // Set by the failure path of a start, cleared when a level starts; a
    // headless run ends with a failure status while it is set.
    BYTE m_StartFailed = 0;
    // The text of the last information popup; 0 when none was shown.
    int32 m_LastPopupTextId = 0;
    // The render objects of the preload caches, in creation order.
    std::vector<int32> m_PreloadObjects;
    // The main menu's return flags: after the game, back to the campaign page
    // (2) or to the presets (6).
    BYTE m_OpenMenuPage2 = 0;
    BYTE m_OpenMenuPage6 = 0;
    struct SMainMenuHost final : CMainMenuHost
    {
        explicit SMainMenuHost(CMainControl& control) : m_Control(control) {}
        void RequestQuitQuestion() override { m_Control.RequestQuitDialog(); }
        void SelectCameraPosition(int32 index) override { m_Control.SelectMainMenuCameraPosition(index); }
        void SetReturnToCampaign() override { m_Control.m_OpenMenuPage2 = 1; }
        void SetReturnToPresets() override { m_Control.m_OpenMenuPage6 = 1; }
        CZQStringW GetSavegamesFolder() const override { return m_Control.GetSavegameFolder(); }
        CZQStringW GetUserContentFolder() const override;
        CZQStringW GetScreenshotsFolder() const override;
        CZQStringW GetScenariosFolder() const override;
        bool LoadSavegame(const CZQStringW& path) override { return m_Control.LoadSavegameFile(path); }
        bool RequestSaveGame(const CZQStringW& name) override;
        void ShowPopupInfo(int32 textId) override { m_Control.ShowPopupInfo(textId); }
        void RequestGameShutdown() override { m_Control.RequestGameEnd(); }
        CZQStringW GetStoredPassword(const CZQStringW& account) const override;
        void ApplyScreenSettings(int32 width, int32 height, bool windowed, int32 depth, bool restoreWindow) override;
        void ResetKeyBindings() override { m_Control.ResetKeyBindings(); }
        void GetDisplayModes(std::vector<SMainMenuDisplayMode>& modes) const override;
        void GetRenderCapabilities(int32 (&capabilities)[kRenderCapabilityCount]) const override;
        void GetMultisampleModeNames(std::vector<std::string>& names) const override;
        void SetGamma(float gamma) override;
        void SetRenderSettings(const RenderSettingsRecord& record) override;
        void SetCreditsRenderWord(int32 value) override;
        bool OpenWebPage(const CZQStringW& address, bool minimiseWindow) override;
        void SetTesSurveyTime(int32 value) override;
        void RequestProgramQuit() override { m_Control.RequestQuit(); }
        CMainControl& m_Control;
    };
    SMainMenuHost m_MainMenuHost{*this};
    // The start-up screen: its stage, its frame and the deadline of stage 10.
    int32 m_StartUpStage = 0;
    CGUIWnd* m_StartUpFrame = nullptr;
    uint32 m_StartUpDeadline = 0;
    SUploadList* m_UploadList = nullptr;
    CGUIWndSlideShow* m_SlideShow = nullptr;
    // Set once the slide show on the way to shutting down was tried.
    BYTE m_ClosingSlidesTried = 0;
    // The program runs as a demo: message 0x10000020 shows the splash screen.
    BYTE m_DemoMode = 0;
    // The slide show before the program ends; false when it does not load
    // (then the program ends at once).
    bool StartClosingSlideShow();
    SMainControlAuxRecord* m_AuxRecord2 = nullptr;
    SMainControlAuxRecord* m_AuxRecord3 = nullptr;
    CCriticalSection m_Lock{""};

    // Frame steps
    // The frame loop calls, per frame: SwapRenderQueues on the main thread,
    // ProcessGame and RenderGUI through the two jobs, then RenderGame. Game
    // time passes in 100 ms ticks through the network engine; speeds are
    // 20.12 fixed point with 4096 for normal speed.
public:
    static constexpr int64 kNormalSpeed = 4096;
    static constexpr int32 kTickLength = 100;
    static constexpr int32 kMaxFrameTime = 200;
    static constexpr int32 kMaxGameAdvance = 250;
    static constexpr int32 kMaxTickIntervalMs = 5000;
    static constexpr int32 kTickLogInterval = 300000;
    // Indexes of m_TickTiming.
    enum ETickTiming : int32 { TICKTIMING_STAMP = 0, TICKTIMING_LAST, TICKTIMING_TOTAL, TICKTIMING_UNPAUSED };
    // Shown by the system-messages listener: pause, normal, (none), fast, slow.
    enum EPauseIndicator : int32 {
        PAUSEINDICATOR_PAUSE = 0,
        PAUSEINDICATOR_NORMAL = 1,
        PAUSEINDICATOR_NONE = 2,
        PAUSEINDICATOR_FAST = 3,
        PAUSEINDICATOR_SLOW = 4
    };

    // The game job's body: elapsed time into game ticks, the delayed end
    // action, the idle network ticks and the logs.
    void ProcessGame();
    // Where the main thread meets the game job: the sync step, the advance
    // of the shown game time, the threaded-jobs request and the quit.
    void SwapRenderQueues();
    // The layer draws the frame.
    void RenderGame();
    // The GUI job's body: the GUI's render commands.
    void RenderGUI();

    // The speed of a frame from the speed keys (unless locked) and the game
    // speed; a speed key puts gameSpeed back to normal.
    static int64 SpeedFromKeys(int64& gameSpeed, bool keysLocked, bool speedUp, bool slowDown);
    // A client's speed with the catch-up of its host-bundle queue.
    static int64 AddClientCatchUp(int64 speed, int32 queueLength);
    // The frame time, capped at 200 ms outside benchmark mode.
    static int32 ClampFrameTime(int32 frameTime, bool benchmark);
    // Game milliseconds of a frame: the low 32 bits of (speed * frameTime) >> 12,
    // capped at 250 outside benchmark mode.
    static int32 GameTimeAdvance(int64 speed, int32 frameTime, bool benchmark);
    // The pause indicator to show (EPauseIndicator).
    static int32 ComputePauseIndicator(bool paused, bool indicatorOn, int32 guiHideMode, bool exitMenuOpen,
                                       int32 pauseState, int64 speed, bool screenshotShown);
    // "Tick (hh:mm:ss)" of a simulated time in ms.
    static CZQString FormatTickLog(int32 gameTime);

    int64 m_GameSpeed = kNormalSpeed;
    // Written by the game job, read by the queue swap on the main thread.
    std::atomic<int64> m_EffectiveSpeed{kNormalSpeed};
    // Raw timer units: stamp of the last tick end, last interval (at most
    // 5000 ms), total tick time, total tick time while not paused.
    int64 m_TickTiming[4] = {};
    int32 m_LastFrameTime = 0;
    int32 m_GameFrameCount = 0;
    int32 m_GUIFrameCount = 0;
    std::atomic<BYTE> m_RenderOK {1};
    BYTE m_ForceFrameUpdate = 0;
    BYTE m_FrameUpdatePending = 0;
    BYTE m_UpdateOnAdvance = 1;
    BYTE m_SpeedKeysLocked = 0;
    // Debug switch: each game tick busy-waits 40 ms.
    BYTE m_SlowTicks = 0;
    BYTE m_GameRunning = 0;
    int32 m_Flags = 0;
    int32 m_GUIHideMode = 0;
    // Asks the end of SwapRenderQueues to let both jobs run threaded.
    BYTE m_ResetJobFlags = 0;
    // Trigger steps the game job counted (one per simulated tick) that the
    // main thread has not taken yet; raised on the game job, taken and reset
    // on the main thread only while the game job stands still. No tick runs
    // while a step that would run is pending.
    int32 m_PendingTriggerSteps = 0;
    // Since the game start: the counted ticks taken at sync points and the
    // trigger steps run for them (logged at the game's end).
    int32 m_TriggerTicksCounted = 0;
    int32 m_TriggerStepsRun = 0;
    // 0 to 2000; written by the loader, read by the main thread.
    std::atomic<int32> m_LoadProgress{0};
    // Set by the frame loop; not owned.
    CProcessGameJob* m_GameJob = nullptr;
    CRenderGUIJob* m_GUIJob = nullptr;
    // On the main thread while the game job stands still: one trigger engine
    // step for every counted tick, while the engine is not paused.
    void RunPendingTriggerSteps();
    // The same at a sync point of its own: the actions may change the GUI
    // directly, as the jobs stand still.
    void RunPendingTriggerStepsAtSyncPoint();
    // Before the game step's next tick: the steps the last ticks counted run
    // first (here on the main thread, else handed to it); false when they
    // can not, and the step is to end without further ticks.
    bool TakeTriggerStepsBeforeTick();
    // Where the threaded game job waits for the main thread to run the steps.
    CMainThreadHandOff m_TriggerStepHandOff;
    // Main thread, the GUI job standing still: runs the steps a waiting game
    // job handed over; false when none waits.
    bool ServeTriggerStepHandOff();

protected:
    // With both jobs stopped: everything that must not overlap the
    // simulation or the GUI build, then the layer's queue swap.
    void SyncStep();
    void UpdateNetworkAndMessages();
    void UpdatePauseIndicator();
    // While no game runs the network engine still ticks: on the host at
    // most once per 100 ms, on a client every call.
    void ProcessNetworkIdle();
    void UpdateGUITime();

    // State the steps keep between frames.
    int32 m_PrevLayerGameTime = 0;
    BYTE m_HavePrevLayerGameTime = 0;
    int32 m_NextSecondMark = 0;
    BYTE m_HaveSecondMark = 0;
    int32 m_LastLoggedTickTime = 0;
    DWORD m_Last10SecLog = 0;
    BYTE m_HaveLast10SecLog = 0;
    int32 m_LastIdleNetTick = 0;
    BYTE m_HaveIdleNetTick = 0;
    DWORD m_LastGUITime = 0;
    BYTE m_HaveGUITime = 0;
    int32 m_LastPauseIndicator = -1;
    // The engine's pause state and postcard view as the system messages
    // panel last saw them (-1 not yet).
    int32 m_LastEnginePauseState = -1;
    int32 m_LastPostcardView = -1;
    BYTE m_SyncRanThisFrame = 0;
    // The world time and the pause state as the game step left them: what
    // the main thread and the GUI job read while a threaded game job may be
    // ticking.
    std::atomic<int32> m_PublishedWorldTime{0};
    std::atomic<int32> m_PublishedPauseState{0};
    // Refreshes both from the engine; only while the game job is not ticking.
    void PublishGameState();
    // Set while the main thread is at the sync point (jobs stopped).
    static inline BYTE s_AtSyncPoint = 0;
    // End of frame steps

private:
    // The game engine's requests, answered by the main control.
    class CEngineLink : public IMainControlLink
    {
    public:
        explicit CEngineLink(CMainControl* owner) : m_Owner(owner) {}
        void SetSaveName(const CZQStringW& name) override;
        void QueueMessage(const std::vector<int32>& record) override;
        void PostGameCommand(const std::vector<int32>& record) override;
        void DispatchGameCommand(const std::vector<int32>& record) override;
        bool IsRenderEnabled() override;
        bool IsMainFrameActive() override;
        bool IsExitOrMainMenuVisible() override;
        void PauseSoundsExceptMusic() override;
        void ResumeSounds() override;
        void SetFlags(int32 bits) override;
        void StoreGameSpeed(int32 level) override;
        int64 GetGameSpeed() override { return m_Owner->m_GameSpeed; }
        void EndAutomaticBuildPhase() override;
        bool IsWindowShown(const char* name) override;
        int32 CountHumanSlots() override;
        CTriggerEngine* InstallNewTriggerEngine() override;
        CConsole* GetConsole() override { return m_Owner->m_Console; }
        void CheckAutosave(int32 gameTime) override;
        bool IsAIEnabled() override;
        CZQStringW GetOutputFolder() override;
        void RequestPreviewImage(const CZQStringW& entry) override;
        void ReportObjectiveStart(int32 questId, int32 difficulty) override;
        void ReportObjectiveEnd(int32 questId, int32 difficulty, int32 milliseconds) override;
        CZQStringW GetVersionText() override;
        int64 GetAccumulatedPlayTime() override;
        std::map<int32, int32>* GetSoundSlots() override { return &m_Owner->m_MusicHandles; }
        bool IsActionKeyActive(const char* functionName, int32 mode) override;
        void SetGameSpeed(int64 speed) override { m_Owner->m_GameSpeed = speed; }
        void TakeScreenshot() override { m_Owner->TakeScreenshotStep(true); }
        void QuickSave() override { m_Owner->QuickSave(); }
        void QuickLoad() override { m_Owner->QuickLoad(false); }
        void MarkCameraChanged() override { m_Owner->MarkCameraChanged(); }
        void SetScriptFlag(int32 flag, bool on) override;
        void SetKeyBlocked(int32 code, bool blocked) override;
        // The key layout the console's bindings use.
        void SetConsoleMode(int32 mode) override;
        CCameraControl* GetCameraControl() override { return m_Owner->m_CameraControl; }

    private:
        CMainControl* m_Owner;
    };

    // Makes an owned object unless the observer refuses; null on failure.
    template <class T, class... TArgs>
    T* Create(const char* part, TArgs&&... args);
    // Frees an owned object (nothing for null) and nulls the pointer.
    template <class T>
    void Release(const char* part, T*& object);
    void NotifyInitStep(const char* step);
    // The main control's part of the start-up: the start script, the player
    // info of slot 0 and the intro.
    void RunStartStep();
    // Empties the list under the lock.
    void ClearList(std::deque<std::vector<int32>>& list);

    IMainControlObserver* m_Observer;
    IGameCommandReceivers* m_CommandReceivers;
    // Set by ShutDown; the destructor runs it otherwise.
    bool m_ShutDownDone = false;
    CEngineLink m_EngineLink{this};
    // The windows the game asks about, taken at each frame step.
    CWindowShownRecord m_WindowShownRecord;
};
