#pragma once
// The game engine: the running game. It owns the 30 players, the world
// manager, the AI control engine, the event manager, the message queues and
// the checksum counter, runs the 100 ms simulation step, the pause, the end
// of the game and its own commands (ids 0x4000xxxx).
//
// Why it is built this way:
// - Every participant of a lock-step game runs the same steps in the same
//   order: random numbers come from one fixed table with saved indices, and
//   nothing in the step reads the wall clock (the seasonal world flag is the
//   one visual exception, set outside the step).
// - Most owned objects belong to later subsystems. They are held through
//   pointers that may be null and every call goes through a null test, so the
//   engine runs headless: without render device, GUI or sound.
// - The game library can not reach the main control's code (the application
//   links the game, not the other way round), so what the engine asks of the
//   main control goes through IMainControlLink, which the main control
//   installs; without one, those requests are dropped.
// - The simulation step names each of its steps; an optional observer sees
//   them in order, which is how the order is checked.

#include "Game/ActivationManager.h"
#include "Game/GameEngine/CheckSumCounter.h"
#include "Game/GameEngine/HoverTest.h"
#include "al/ALTextRenderer.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "world/WorldArea.h"

#include <atomic>
#include <algorithm>
#include <memory>
#include <map>
#include <string>
#include <vector>

class CActiveTransaction;
struct SBalancingStartShipEntry;
class CBlinkManager;
class CCombatInfoOverlay;
class CDispatcher;
class CDispatcherGameEngine;
class CFixedVector3;
class CEventManager;
class CALImplementation;
class CGameMessageQueue;
class CHerd;
class CIngameMessageFrame;
class CInOut;
class CIntermediatePrices;
class CKIControlEngine;
class CMiniMapWrapper;
class CNeighbourTemplate;
class CPlayer;
class CQuestLog;
class CQuorToolBar;
class CInGameListenerSet;
class CInfobarListener;
class CActionBarListener;
struct SActionBarState;
class CStrategyMapWrapper;
class CRandomMapGenerator;
class CThirdMessageList;
class CConsole;
class CTriggerEngine;
class CCameraControl;
class CTradeIndicator;
class CWorldManager;

// What the game engine asks of the main control (set up by it).
class IMainControlLink
{
public:
    virtual ~IMainControlLink() = default;
    // The main control's save name ("m_SaveName").
    virtual void SetSaveName(const CZQStringW& name) = 0;
    // Appends a main-control message (type, count, words) to its message list.
    virtual void QueueMessage(const std::vector<int32>& record) = 0;
    // Puts a game command on the lock-step command path.
    virtual void PostGameCommand(const std::vector<int32>& record) = 0;
    // Carries a command of the tick's own out at once through the command
    // router: every machine runs the tick, so each carries it out once, where
    // a posted one would come back once from each machine.
    virtual void DispatchGameCommand(const std::vector<int32>& record) = 0;
    // The render flag and the main frame's activity: the frame update needs both.
    virtual bool IsRenderEnabled() = 0;
    virtual bool IsMainFrameActive() = 0;
    // While the exit menu or the main menu is visible, a pause is not lifted.
    virtual bool IsExitOrMainMenuVisible() = 0;
    // Pauses every sound except the music handle under key 0.
    virtual void PauseSoundsExceptMusic() = 0;
    virtual void ResumeSounds() = 0;
    // Sets bits of the main control's flag word.
    virtual void SetFlags(int32 bits) = 0;
    // Stores the game speed level back into the "GameSpeed" setting.
    virtual void StoreGameSpeed(int32 level) = 0;
    // The main control's game speed in 20.12 fixed point (4096 normal);
    // unknown without a main control, so the link's owner must answer.
    virtual int64 GetGameSpeed() = 0;
    // Ends the automatic build phase; the main control's guard flag lets it run once.
    virtual void EndAutomaticBuildPhase() = 0;
    // Whether the GUI window of that name exists and is shown.
    virtual bool IsWindowShown(const char* name) = 0;
    // Slots of human players in the session; 1 in single player.
    virtual int32 CountHumanSlots() = 0;
    // Installs a fresh trigger engine as the running one and answers it
    // (null: none can be made); the former one is deleted.
    virtual CTriggerEngine* InstallNewTriggerEngine() { return nullptr; }
    // The developer console (the trigger engine switches commands off in it), or null.
    virtual CConsole* GetConsole() { return nullptr; }
    // The mission script's switches of the main control.
    enum EScriptFlag : int32 {
        SCRIPTFLAG_CINEMASCOPE = 0,
        SCRIPTFLAG_QUIT = 1,
        SCRIPTFLAG_BLOCK_ALL_KEYS = 2,
        SCRIPTFLAG_FRAME_STATISTICS = 3
    };
    virtual void SetScriptFlag(int32 flag, bool on)
    {
        (void)flag;
        (void)on;
    }
    // A key code enters (or leaves) the main control's blocked keys.
    virtual void SetKeyBlocked(int32 code, bool blocked)
    {
        (void)code;
        (void)blocked;
    }
    virtual void SetConsoleMode(int32 mode) { (void)mode; }
    virtual CCameraControl* GetCameraControl() { return nullptr; }
    // The autosave check of each tick, with the world's game time.
    virtual void CheckAutosave(int32 gameTime) { (void)gameTime; }
    // The setting "EnableAI".
    virtual bool IsAIEnabled() { return true; }
    // The folder generated maps are written to (the per-user config folder).
    virtual CZQStringW GetOutputFolder() { return CZQStringW(); }
    // Asks for the preview image of a savegame entry at the next frame.
    virtual void RequestPreviewImage(const CZQStringW& entry) { (void)entry; }
    // The main control's sound slots (slot number to sound handle; slot 0
    // is the playing music); null without a main control.
    virtual std::map<int32, int32>* GetSoundSlots() { return nullptr; }
    // A quest objective started: the usage report of the quest and its difficulty.
    virtual void ReportObjectiveStart(int32 questId, int32 difficulty)
    {
        (void)questId;
        (void)difficulty;
    }
    // A quest objective ended: the usage report of the quest, its difficulty
    // and the game time since its start.
    virtual void ReportObjectiveEnd(int32 questId, int32 difficulty, int32 milliseconds)
    {
        (void)questId;
        (void)difficulty;
        (void)milliseconds;
    }
    // The real play time accumulated by the ticks, in timer counts; none
    // passes without a main control.
    virtual int64 GetAccumulatedPlayTime() { return 0; }
    // The program's version text ("v1.03.3650"); empty when unknown.
    virtual CZQStringW GetVersionText() { return CZQStringW(); }
    // Whether the key bound to the action ("KD_SHIFT_BUTTON", ...) is held; no key without a main control.
    virtual bool IsActionKeyActive(const char* functionName, int32 mode)
    {
        (void)functionName;
        (void)mode;
        return false;
    }
    // The main control's game speed becomes the 20.12 value; nothing
    // without a main control.
    virtual void SetGameSpeed(int64 speed) { (void)speed; }
    // The main control's screenshot request, quick save and quick load
    // (which asks first); nothing without a main control.
    virtual void TakeScreenshot() {}
    virtual void QuickSave() {}
    virtual void QuickLoad() {}
    // The camera moved (the main control marks it while it follows moves).
    virtual void MarkCameraChanged() {}
};

// Sees the steps of the simulation step as they run.
class ITickObserver
{
public:
    virtual ~ITickObserver() = default;
    virtual void OnTickStep(int32 step) = 0;
};

// Sees the named steps of a level start and of a savegame's after-read, in order.
class ILevelStartObserver
{
public:
    virtual ~ILevelStartObserver() = default;
    virtual void OnLevelStep(const char* step) = 0;
};

// The animated link between two objects of a trade (state 4 when made).
struct STradeLink
{
    int32 m_FromHID = 0;
    int32 m_ToHID = 0;
    BYTE m_Flag1 = 0;
    BYTE m_Flag2 = 0;
    int32 m_StartTime = 0;
    // 0 running, 2 after an executed trade, 3 after a cancelled one, 4 none yet.
    int32 m_State = 4;
};

// The fixed random table's value at n % 1000.
uint32 RandomTableAt(uint32 n);
// Tree GUID of a nature cell: 40 for a clime other than 0, else 41 for an
// even table value of the cell and 42 for an odd one.
int32 TreeGUIDFor(uint32 cell, int32 clime);

class CGameEngine;
// The running game engine; null while no game runs.
inline CGameEngine* g_GameEngine = nullptr;

class CGameEngine
{
public:
    static constexpr int32 kPlayerCount = 30;
    static constexpr int32 kRandomTableSize = 1000;
    static constexpr int32 kTickLength = 100;

    enum EPauseState : int32 { PAUSE_RUNNING = 0, PAUSE_BY_PLAYER = 1, PAUSE_OTHER = 2 };
    enum EGameEndStatus : int32 { GAMEEND_NONE = 0, GAMEEND_LOST = 1, GAMEEND_WON = 2, GAMEEND_LEFT = 3 };

    // The steps of SimulateTick, in their order.
    enum ETickStep : int32 {
        TICKSTEP_WORLD = 0,
        TICKSTEP_TIME_EVENTS,
        TICKSTEP_MODULE_SLEEP_EVENTS,
        TICKSTEP_AI,
        TICKSTEP_HERDS,
        TICKSTEP_INTERMEDIATE_PRICES,
        TICKSTEP_ACTIVITY_COUNTERS,
        TICKSTEP_EFFECT_ENGINE,
        TICKSTEP_MESSAGE_QUEUE,
        TICKSTEP_THIRD_MESSAGES,
        TICKSTEP_AUTOSAVE,
        TICKSTEP_FRAME_TIME_EVENTS,
        TICKSTEP_GAME_END,
        TICKSTEP_COUNT
    };

    // Game-engine commands executed by HandleMessage.
    static constexpr int32 CMD_RESUME = 0x40000004;
    static constexpr int32 CMD_SAVE = 0x40000005;
    static constexpr int32 CMD_SAVE_AFTER_CHECKSUM_ERROR = 0x40000006;
    static constexpr int32 CMD_GAME_SPEED = 0x40000007;
    static constexpr int32 CMD_AUTOSAVE = 0x40000014;

    // Builds the node "Game" under the dispatcher (which may be null), the
    // world manager and everything else the engine owns. The game interface
    // and the link may be null (headless).
    explicit CGameEngine(CDispatcher* dispatcher, CALImplementation* gameInterface = nullptr,
                         IMainControlLink* mainControl = nullptr);
    // The render layer the engine was made with; null without one.
    CALImplementation* GetGameInterface() const { return m_GameInterface; }
    virtual ~CGameEngine();
    CGameEngine(const CGameEngine&) = delete;
    CGameEngine& operator=(const CGameEngine&) = delete;

    // --- Players -------------------------------------------------------------

    // Null outside 0..29 and for an empty slot.
    CPlayer* GetPlayer(int32 id) const;
    // The local player; null unless m_CurPlayerID is 0..29.
    CPlayer* GetCurrentPlayer() const;
    // The first active player whose m_NationID equals the value, else -1.
    int32 FindPlayerByValue(int32 value) const;
    // The player 0..29 whose AI profile is that GUID, else -1.
    int32 FindPlayerByProfile(int32 profileGUID) const;
    // The player that plays the profile; activates a free slot 8..29 (not 15)
    // for it when none does. -1 when impossible.
    int32 GetOrActivateProfilePlayer(int32 profileGUID);
    // The player of the first AI profile whose "PlayerType" is 5, -1 when none.
    int32 GetHostileProfilePlayer();
    // The player of the balancing "BanditProfileGUID" (looked up once), -1 when none.
    int32 GetBanditPlayer();

    // --- Named game values ------------------------------------------------------

    // The integer values the scripts share with the trigger engine's actions,
    // by name; a name never set reads 0.
    int32 GetNamedValue(const std::string& name) const
    {
        const auto found = m_NamedValues.find(name);
        return found != m_NamedValues.end() ? found->second : 0;
    }
    bool HasNamedValue(const std::string& name) const { return m_NamedValues.count(name) != 0; }
    void SetNamedValue(const std::string& name, int32 value) { m_NamedValues[name] = value; }
    void RemoveNamedValue(const std::string& name) { m_NamedValues.erase(name); }
    // The music list the scripts last asked for; -1 before any.
    int32 GetCurrentMusicList() const { return m_CurrentMusicList; }
    void SetCurrentMusicList(int32 list) { m_CurrentMusicList = list; }
    // TODO: (searched "own music", m_GameMusicId: only the main control's
    // music step names the ask) no script, trigger or menu of the game asks for the game's own
    // music yet; without a sender the main control's music step never plays it.
    bool AsksForOwnMusic() const { return false; }
    int32 CountActivePlayers() const;
    // Re-initialises the 30 players.
    void ReInitPlayers();
    // ARGB of the player's colour with that alpha; opaque white for a missing player.
    uint32 GetPlayerColour(int32 player, BYTE alpha) const;
    // The mood of a player towards another: 1 bad, 2 neutral, 3 good.
    int32 GetAttitude(int32 player, int32 other) const;
    int32 GetPlayerMood(int32 player, int32 other) const { return GetAttitude(player, other); }
    // In game type 6 nothing happens while an active computer player 0..7
    // still builds automatically; otherwise the automatic build phase ends.
    void CheckAutomaticBuildDone();
    // 100 when the trader is outside 0..29 or absent, else the trader's AI
    // trade profile percentage towards the partner.
    int32 GetTradePricePercentage(int32 trader, int32 partner, int32 key, bool buying) const;
    bool IsSetupFlagSet() const { return m_SetupFlag; }

    // --- Random numbers --------------------------------------------------------

    // The index advances first (999 wraps to 0); the table's value there (0..32767).
    uint32 NextRandom();
    // The same over the computer players' own index.
    uint32 NextAIRandom();
    // The kind of game the session runs, the set-up's game type (modes 1, 4
    // and 6 keep the computer players' armies).
    int32 GetGameMode() const { return m_GameType; }
    int32 GetRandomIndex() const { return m_RandomIndex; }
    int32 GetAIRandomIndex() const { return m_AIRandomIndex; }
    // Both indices are part of the saved game.
    void SetRandomIndex(int32 index);
    void SetAIRandomIndex(int32 index);
    static const uint16* GetRandomTable();

    // The largest influence radius in tiles of any building seen; only grows.
    int32 GetMaxInfluenceRadius() const { return g_maxInfluenceRadius; }
    void RaiseMaxInfluenceRadius(int32 radius) { g_maxInfluenceRadius = std::max(g_maxInfluenceRadius, radius); }
    CCheckSumCounter& GetCheckSumCounter() { return m_CheckSumCounter; }

    // --- Simulation step and frame ---------------------------------------------

    // Files the counts that follow under the tick about to run: its
    // commands run before SimulateTick, and their counts belong to it.
    void BeginTickCounts();
    // One 100 ms step of the whole game.
    void SimulateTick();
    // The per-frame GUI and selection update.
    void UpdateFrame();
    // The frame's test for the object under the pointer: the visible objects
    // offer themselves between the two calls; the end sets m_HoverHID.
    void BeginHoverTest();
    void EndHoverTest() { m_HoverHID = m_HoverTest.GetWinner(); }
    CHoverTest& GetHoverTest() { return m_HoverTest; }
    // Sets world flag 0x80 while the local date is 24 to 30 December and
    // clears it otherwise; unless forced, at most once a second of real time.
    void UpdateSeasonalFlag(bool force);
    // The sound listener follows the layer's camera once a frame.
    void UpdateSoundListener();
    void SetTickObserver(ITickObserver* observer) { m_TickObserver = observer; }

    // --- Level start and savegame members -------------------------------------

    // Starts a level file, a savegame's inner entry ("x.sww|save.sww") or,
    // with randomMap, a random map from the level text; the level-start steps
    // of every subsystem follow the load. False when nothing could be loaded.
    bool InitLevel(const CZQStringW& level, bool randomMap, bool regenerate);
    // The level's trigger file ("<level>.abl"): a fresh trigger engine is
    // installed, linked and loads the file; false installs a fresh one again.
    bool LoadTriggerEngine(const CZQStringW& file);
    // The game engine's members inside the savegame's "save" section, in
    // their fixed order; reading accepts missing members.
    bool SerializeSaveMembers(CInOut& ar);
    // Writes the running game into a fresh savegame container at path, in
    // order: the user maps refreshed, "game2.xml", "stats.xml", "save.sww"
    // (the world with the engine's members) and then the preview request.
    // The caller writes into a file of its own and replaces the real one
    // only when this answers true.
    bool WriteSavegame(const CZQStringW& path, bool binary, int32 compressLevel, bool sign);
    // After the whole record was read.
    void AfterSaveRead();
    void SetLevelStartObserver(ILevelStartObserver* observer) { m_LevelObserver = observer; }
    // The players of a new game from the game-create parameters' entries
    // (the world manager's reading of a level's world data calls it).
    void SetUpPlayersFromParameters();
    // A new game's human players start with the money, honour, ships and
    // warehouse stock that the set-up's choices stand for in the balancing's
    // "GameCreateParameters"; the computer players take theirs from their
    // own start grant.
    void ApplyStartValues();
    // The ships of one start choice with their loads, on free water near the
    // player's Kontor (without one, near the middle of the world).
    void CreateStartShips(int32 player, const std::vector<SBalancingStartShipEntry>& entries);
    // The first free water square near the start tile (world tiles), apart
    // from the places already taken; false when none lies within reach.
    bool FindStartShipPlace(const POINT& start, const std::vector<POINT>& taken, CFixedVector3& place) const;
    // The world file names: a level text with an inner entry ("x.sww|save.sww").
    static bool IsSavegameLevel(const CZQStringW& level);
    // The text from its last "." on in lower case; empty when the last "."
    // lies before the last separator ("/", "\\" or "|").
    static std::u16string LowerExtension(const std::u16string& text);

    // --- Pause -----------------------------------------------------------------

    // Pauses a running game or resumes a paused one; false when nothing changed.
    bool TogglePause();
    int32 GetPauseState() const { return m_PauseState.load(std::memory_order_relaxed); }
    // The game's end statistics for the level-stop report, and the medal.
    // TODO: least form (searched "end statistics", "medal": only the level
    // stop's report names them): nothing defines what the collected end statistics and
    // the medal are, so none are collected; the report carries 0 for both.
    int32 CollectEndStatistics() const { return 0; }
    int32 GetAchievedMedal() const { return 0; }
    // Whether a scenario computer player holds the start of the level.
    // TODO: least form (searched "holds the start", "holding scenario": only
    // the main control's level start names it): nothing defines a scenario computer player that holds
    // the start, so none holds it.
    bool IsStartHeldByScenario() const { return false; }
    // While true, third party messages are neither shown nor timed: a user
    // map whose computer player's script interface holds them.
    bool AreThirdPartyMessagesHeld() const;
    // The ambient-sound areas of the terrain, set up once a level continues:
    // the high ambience over the map and, per object type with an ambient
    // sound, its close and far ambience while enough of them stand near.
    void InitTerrainAmbientSound();
    // A newly reached residents' level: the build menu reads the last one
    // at its next frame and makes that level's tab blink.
    void ShowMenuHint(int32 level) { m_LastMenuHint = level; }
    int32 m_LastMenuHint = -1;
    // The per-frame camera step runs only while set (local state).
    bool m_CameraControllerEnabled = false;

    // The game camera's target on the ground, in world units (local state).
    struct SCameraTarget
    {
        float m_X = 0.0f;
        float m_Z = 0.0f;
        float m_Height = 0.0f;
    };
    SCameraTarget m_CameraTarget;
    // The camera controller's requests of the HUD (local state): a zoom step
    // (+1, -1, 0 none), the index of the cycle through the selection (-1
    // restarts) and the flag of a running camera sequence, during which the
    // pause toggle leaves the HUD alone.
    int32 m_CameraZoomRequest = 0;
    int32 m_CameraCycleIndex = -1;
    bool m_CameraSequenceFlag = false;
    // Set by the active-trade listener while a trade runs, with the HID of
    // the object whose menu the trade shows (-1 none).
    BYTE m_TradeFlag = 0;
    int32 m_TradeMenuObject = -1;
    // The two sides of the open active trade (-1 none).
    int32 m_TradePartnerHID = -1;
    int32 m_TradeShipHID = -1;
    // GUI-only: the message id of the last trade request the local player
    // took part in, set when the request's command ran (-1 none). The trade
    // panel takes it at its next redraw; no game state reads it.
    int32 m_TradeMessageID = -1;
    // The island under the camera target, else the first one under the
    // view's eight border points, as the current island; 0 while the
    // strategy map is open or the view shows no island.
    void UpdateCurrentIsland();
    // North is -pi/4, the camera's first heading.
    float m_CameraYaw = -0.785398163f;
    // The target moves to the object with the HID; nothing for HID 0 or -1
    // or a HID without object.
    void SetCameraTargetToObject(int32 hid);
    // The target moves to the centre of the selected objects, or, while an
    // active trade is open, of its two sides; nothing when none of them exists.
    void SetCameraTargetToSelection();
    // The target moves to the selection's centre, or to the object the GUI
    // listeners act on while one is set, and the current island follows.
    void CameraToSelection();
    // The selection becomes the one object of the HID again.
    void ReselectObject(int32 hid);
    // The target moves to the next object of the selection, round the
    // selection (m_CameraCycleIndex counts, -1 starts with the first).
    void CenterCameraOnNextSelected();
    // At the level's start the camera looks at the local player's home
    // object (the warehouse of the main island), without one (a random
    // map's start) at the player's first ship, else at the world's middle,
    // and the layer's game camera
    // is placed round the target with the "normal" preset's distance and
    // angle, where the wheel's zoom steps (CCameraZoom) start.
    void PlaceCameraAtLevelStart();
    // The camera step of a frame (main thread), elapsed frame time in ms: a
    // target moved by the GUI (minimap, news, tool bar, selection) reaches
    // the layer's game camera; otherwise the target follows the camera (the
    // drag and the camera flights move it directly). The camera keys and
    // the screen edge scroll, turn and tilt it, and a turn-to-north request
    // turns it to the default heading. True when the step moved or turned
    // the camera; false while the camera controller is off, no camera
    // exists or a flight holds the camera (then the target follows it).
    bool StepCamera(int32 elapsed, bool flightHoldsCamera);
    // The scrolling speed of the settings' "MouseScroll" (0 stops the
    // screen edge), set when the level continues.
    void SetCameraScrollSetting(int32 mouseScroll) { m_CameraScrollSetting = mouseScroll; }
    // SetCameraPreset: the layer's preset of the tag gives the game camera
    // its distance and angle round its target and heading; the camera keeps
    // its field of view. False when no preset has the tag.
    bool SetCameraPreset(const CZQString& tag);
    // The simple camera mode's switch ("togglesimplecammode").
    // TODO: least form: what the simple camera mode changes in the camera
    // step is not given (searched: "simple camera", "togglesimplecammode",
    // "SimpleCam"); the switch is flipped and kept, the step is the same.
    void ToggleSimpleCameraMode() { m_SimpleCameraMode = !m_SimpleCameraMode; }
    bool IsSimpleCameraMode() const { return m_SimpleCameraMode; }
    // The default heading the turn-to-north request brings the camera to.
    static constexpr float kNorthYaw = -0.785398163f;
    // The camera keys' and the screen edge's speeds: the target moves by the
    // camera's distance in this many ms at a "MouseScroll" of 10, the keys
    // turn the heading by a quarter turn and tilt by 0.5 radians a second.
    static constexpr float kScrollMsPerDistance = 1000.0f;
    static constexpr float kTurnPerMs = 1.5707963f / 1000.0f;
    static constexpr float kTiltPerMs = 0.5f / 1000.0f;
    // Whether a scenario computer player forbids pausing now.
    // TODO: least form (searched "forbids pausing", "pause lock": only the
    // window activation message names it): nothing defines a scenario computer player's pause
    // lock, so none forbids it.
    bool IsPauseForbiddenByScenario() const { return false; }
    // Any state (a trigger breakpoint sets 2); the AI engine follows.
    void SetPauseState(int32 state);
    // While on, the main control draws the trigger engine's state into the
    // trigger display each frame (local, not saved).
    bool IsTriggerOverlayOn() const { return m_TriggerOverlay; }
    void SetTriggerOverlay(bool on) { m_TriggerOverlay = on; }
    CALTextRenderer& GetTriggerDisplay() { return m_TriggerDisplay; }

    // --- End of game -----------------------------------------------------------

    // Changes m_GameEndStatus of player 0..29 only from 0, from 2 to 1, or to 3
    // from anything but 3; see the rules of lost and won.
    void SetGameEndStatus(int32 player, int32 status);
    // kind 1 lost, 2 won; leaves the end-screen request when the local player ends.
    void SetGameEnd(int32 player, int32 kind, int32 questID);
    // The tick's game-end step: the local player's decided end, once.
    void CarryOutGameEnd();
    bool IsGameEndCarriedOut() const { return m_GameEndCarriedOut; }
    // The player whose victory SetGameEnd last carried out; -1 before any.
    int32 GetWinner() const { return m_WinnerID; }
    // The GUID whose text names why that player won: the won quest's; 0
    // when no victory named one.
    int32 GetVictoryReason() const { return m_VictoryReasonGUID; }
    // The window "ENDGAME_SCREEN" exists and is shown.
    bool IsEndGameScreenShown() const;
    // The build menu "BUILDMENU": closed when open (with the toggle flag),
    // else opened when the local player owns an object on some island. The
    // tool bar's pop-up panels, the selection and the placement go first.
    void ToggleBuildMenu(bool toggle);
    // The camera's postcard view on or off (the console passes 0): on, the
    // camera takes the "postcard" preset (distance, tilt, its field of view
    // and back clip) round its target and heading, the HUD is hidden and the
    // post-effect sequence "SEQ_DOF" starts; off, the camera goes back to its
    // zoom level, the HUD shows again and the sequence stops. Local view only.
    static constexpr const char* kPostcardSequence = "SEQ_DOF";
    void TogglePostcardView(int32 flag);
    bool IsPostcardView() const { return m_PostcardView; }
    // The camera's turn-to-north request (camToNorth).
    void RequestCameraNorth() { m_CameraHeadingReset = true; }
    bool IsCameraNorthRequested() const { return m_CameraHeadingReset; }
    // While set the world window shows pointer 14 (local state).
    bool m_CameraPointerOverride = false;
    // Whether the mouse may move the camera (the right-button drag): the
    // camera step runs, no key-consuming state or input-blocking cutscene
    // holds the input, the tool bar's HUD is enabled and shows none of its
    // full-screen windows, and the postcard view is off.
    bool IsCameraInputAllowed() const;
    // Adds the 20.12 offsets to the record's x and z, then as every camera
    // move (the frame's camera step keeps the target over the world).
    void MoveCameraTarget(SCameraTarget& target, int64 dx, int64 dz);
    // Keeps a target that the player scrolls over the world's rectangle, so
    // that the view never leaves the map; unchanged without a world.
    void KeepCameraTargetInWorld(SCameraTarget& target) const;
    // After a camera move: the current island follows and the main control
    // hears of it.
    void CameraTargetMoved();

    // --- Commands and events ---------------------------------------------------

    // Executes a game-engine command (id, count, arguments) at its tick;
    // senderSlot is the slot the network engine stamped on it.
    void HandleMessage(const int32* record, int32 senderSlot);
    // Routes a fired event by the low byte of its type: 252 game command, 253
    // game object, 254 AI engine, 255 world manager.
    void DispatchEventMessage(const int32* message);
    // Whether a save name from a command may become a file name: no path
    // separators, "..", drive prefixes, control characters or non-UTF-16 units.
    static bool IsValidSaveName(const int32* characters, int32 count);
    // The selection's demolition from the GUI: the walk checks each object
    // here and posts the demolition command for each it would remove, so
    // every participant removes them at the same tick.
    void DeleteSelectedObjects(bool force);

    // --- Owned objects (null when absent) --------------------------------------

    CWorldManager* GetWorldManager() const { return m_WorldManager; }
    CEventManager* GetEventManager() const { return m_EventManager; }
    CKIControlEngine* GetKIControlEngine() const { return m_KIEngine; }
    // Takes ownership; the former AI engine is deleted.
    void ReplaceKIControlEngine(CKIControlEngine* engine);
    CHerd* GetHerdManager() const { return m_HerdManager; }
    CGameMessageQueue* GetMessageQueue() const { return m_MessageQueue; }
    CThirdMessageList* GetThirdMessageList() const { return m_ThirdMessageList; }
    CQuestLog* GetQuestLog() const { return m_QuestLog; }
    // Developer operations of the quest debugger.
    void DebugShowObjectInfo(int32 guid);
    void DebugGrantGoods(int32 guid, int32 amount);
    CTradeIndicator* GetTradeIndicator() const { return m_TradeIndicator; }
    CIntermediatePrices* GetIntermediatePrices() const { return m_IntermediatePrices; }
    CCombatInfoOverlay* GetCombatInfoOverlay() const { return m_CombatInfoOverlay; }
    CActiveTransaction* GetActiveTransaction() const { return m_ActiveTransaction; }
    CNeighbourTemplate* GetNeighbourTemplate() const { return m_NeighbourTemplate; }
    // The HUD's tool bar with its placement windows (local view state); null
    // when the program installed no creator (the game library does not link
    // the menus).
    CQuorToolBar* GetToolBar() const { return m_ToolBar; }
    // The placement's highlights and preview (GameEngineHighlights.cpp):
    // local view state only, drawn for the local player, never game state.
    // Tints the local player's objects of the GUID on the current island and
    // shows the preview layer (and the military layers with extraLayer).
    void ShowBuildHighlights(int32 guid, bool show, bool fromShip, bool extraLayer);
    // The ghost's colour by validity and the GUID's influence circle at the position.
    void UpdatePlacementPreview(int32 guid, int32 variation, const CFixedVector3& position, int64 direction,
                                bool normal, bool fromShip, bool valid);
    // The local player's military layers, when the GUID names an asset.
    void ShowInfluenceAreas(int32 guid);
    // Restores the tinted objects, drops the preview circle and resets the layers.
    void ClearHighlights();
    // Whether ShowBuildHighlights has built the state since the last clear.
    bool AreHighlightsBuilt() const { return m_HighlightsBuilt; }
    const std::vector<int32>& GetHighlightedObjects() const { return m_HighlightedObjects; }
    // The influence area of the preview circle; -1 when none is shown.
    int32 GetPreviewAreaID() const { return m_PreviewAreaID; }
    // The level's in-game menu listeners; null before the level start.
    CInGameListenerSet* GetListenerSet() const { return m_ListenerSet; }
    // The info bar of the listener set; null before the level start or
    // without the program's creators.
    CInfobarListener* GetInfobar() const;
    CActionBarListener* GetActionBar() const;
    // The action bar's state read from a savegame for the level's bar; null
    // when the level starts without one.
    const SActionBarState* GetLoadedActionBarState() const { return m_GUIState.m_LoadedActionBar.get(); }
    // The info bar's lists a loaded game read before the level start made
    // the bar; the bar takes them when it is made.
    std::map<int32, std::vector<int32>>& GetLoadedWareSlots() { return m_GUIState.m_LoadedWareSlots; }
    using ToolBarCreator = CQuorToolBar* (*)(CGameEngine* engine, CDispatcher* dispatcher);
    // The constructor makes the tool bar through it.
    static void SetToolBarCreator(ToolBarCreator creator) { s_ToolBarCreator = creator; }
    static ToolBarCreator GetToolBarCreator() { return s_ToolBarCreator; }
    CStrategyMapWrapper* GetStrategyMap() const { return m_StrategyMap; }
    // Takes ownership; the former map is deleted.
    void ReplaceStrategyMap(CStrategyMapWrapper* map);
    CMiniMapWrapper* GetMiniMap() const { return m_MiniMap; }
    CIngameMessageFrame* GetIngameMessageFrame() const { return m_IngameMessageFrame; }
    CDispatcherGameEngine* GetDispatcherNode() const { return m_DispatcherNode; }
    STradeLink& GetTradeLink() { return m_TradeLink; }
    // Once a frame: a started, executed or cancelled trade link shows,
    // closes or cancels the trade indicator's arrow (GameEngineTradeLink.cpp).
    void UpdateTradeIndicatorFromLink();
    IMainControlLink* GetMainControlLink() const { return m_MainControl; }
    void SetMainControlLink(IMainControlLink* link) { m_MainControl = link; }
    // Console commands change state at once, outside the lock-step: only a
    // game of one human player (or one without a main control) allows them.
    bool AllowsDirectStateChanges() const;
    // The world manager's game time in milliseconds (0 without one).
    int32 GetGameTime() const;

    // The difficulty the players record their statistics under: the mission
    // difficulty in game type 4, else the difficulty.
    int32 GetEffectiveDifficulty() const { return m_GameType == 4 ? m_MissionDifficulty : m_Difficulty; }
    // The process-wide activation manager (view state of the local player).
    CActivationManager* GetActivationManager() { return CActivationManager::GetInstance(); }
    CTriggerEngine* GetTriggerEngine() const { return m_TriggerEngine; }
    // The named areas the game keeps in its savegame (quests and triggers
    // place and aim things by them); empty slots are skipped by every user.
    std::vector<std::unique_ptr<CNamedAreaShape>>& GetNamedAreas() { return m_NamedAreas; }
    void SetTriggerEngine(CTriggerEngine* engine) { m_TriggerEngine = engine; }
    // Removes the messages of a player from the message list; null-safe.
    void RemovePlayerMessages(int32 player);
    // Refreshes the diplomacy and information views of the local player.
    // TODO: (searched "diplomacy view", "information view", "refreshes its diplomacy view": only
    // named as the engine's refreshes after a treaty change and a meeting) which operation of the
    // diplomacy and information menus a refresh runs is named nowhere; nothing is refreshed.
    void RefreshDiplomacyView() {}
    void RefreshInformationView() {}
    // Hands a player's colour (red, green, blue, alpha as 0..1) and coat of
    // arms texture to the render side; the texture becomes the player's
    // glyph name, which the cloth of the player's objects shows.
    // TODO: the colour reaches no render part: searched "player colour" in
    // the abstraction layer's rules; only its hand-over is named.
    bool HasRenderLink() const { return m_GameInterface != nullptr; }
    void SetRenderPlayerColor(int32 /*player*/, const float* /*rgba*/) {}
    void SetRenderCoatOfArms(int32 player, const CZQString& texture);
    bool IsShuttingDown() const { return m_ShuttingDown; }
    // Set when an object records a close-combat attacker; read by the
    // presentation.
    void SetCombatFlag() { m_CombatFlag = true; }
    bool GetCombatFlag() const { return m_CombatFlag; }

    // --- Fields read by the main control, the GUI and the AI --------------------

    // The local player: 0..29, -1 when none.
    int32 m_CurPlayerID = 0;
    bool m_IsSaveGame = false;
    int32 m_GameType = 0;
    int32 m_Difficulty = 0;
    int32 m_MissionDifficulty = 0;
    // The global game-set-up flag.
    bool m_SetupFlag = false;
    // 0 to 19; 0x40000007 changes it.
    int32 m_GameSpeedLevel = 0;
    // The game's information record as the main control reads it. Nothing
    // in the game is known to start a cutscene, block the input or consume
    // every key: the setters are the only writers.
    struct SGameInfo
    {
        // A cutscene runs: only a few keys pass, the escape key ends it.
        bool m_Cutscene = false;
        // The running cutscene swallows every key.
        bool m_CutsceneBlocksInput = false;
    };
    SGameInfo m_GameInfo;
    // Every key counts as consumed once the main control has handled it.
    bool m_ConsumeAllKeys = false;
    bool IsCutscene() const { return m_GameInfo.m_Cutscene; }
    bool BlocksInput() const { return m_GameInfo.m_CutsceneBlocksInput; }
    void SetCutscene(bool on, bool blocksInput = false)
    {
        m_GameInfo.m_Cutscene = on;
        m_GameInfo.m_CutsceneBlocksInput = on && blocksInput;
    }
    void EndCutscene() { SetCutscene(false); }
    // The pending end-of-game screen (-1 none, else 0 or 1) and its blocking flag.
    int32 m_PendingEndScreen = -1;
    bool m_PendingEndScreenBlocking = false;
    // While set the end screen is not shown; the request is dropped either way.
    bool m_SuppressEndScreen = false;
    // The game-end step saw the local player's end.
    bool m_GameEndCarriedOut = false;
    // The last player that won through SetGameEnd (its allies win beside it).
    int32 m_WinnerID = -1;
    int32 m_VictoryReasonGUID = 0;
    // Written only by trigger action 1119.
    bool m_TriggerFlag1119 = true;
    // Set while the player drags a house's tax screw; the portrait then
    // leaves the screw where the player holds it.
    bool m_TaxEditing = false;
    // The camera step turns the camera to its default heading while set,
    // then clears it.
    bool m_CameraHeadingReset = false;
    bool m_SimpleCameraMode = false;
    int32 m_CameraScrollSetting = 10;
    // The target the camera step last gave the camera, and whether the zoom
    // keys were held at the last step (one zoom step a press).
    SCameraTarget m_AppliedCameraTarget;
    bool m_CameraZoomKeyHeld = false;
    bool m_PostcardView = false;
    // The camera as the postcard view found it, put back when it ends.
    float m_PostcardSavedDistance = 0.0f;
    float m_PostcardSavedPitch = 0.0f;
    // The GUI state's interface flag: off while the script locks the interface.
    bool m_InterfaceEnabled = true;
    // The delayed end action (-1 none, 0 end without menu, 1 end the game) and its stamp.
    int32 m_DelayedEndAction = -1;
    DWORD m_DelayedEndActionTime = 0;
    // The camera controller's enable flag.
    bool m_CameraControlEnabled = true;
    int32 m_CurrentIslandID = 0;
    // Hover, selected and override target HIDs for the frame update.
    int32 m_HoverHID = -1;
    int32 m_SelectedHID = -1;
    int32 m_OverrideTargetHID = -1;

private:
    // The target moves to the centre of the listed objects that exist;
    // nothing when none does.
    void SetCameraTargetToMean(const std::vector<int32>& hids);
    void RunTickStep(int32 step);
    void NotifyLevelStep(const char* step);
    bool SerializeTriggerEngine(CInOut& ar);
    bool SerializeGUIState(CInOut& ar);
    // The steps of every subsystem after the world is there.
    void RunLevelStartSteps(const CZQStringW& level, bool savegame);
    // Colour, profile, end status, activation and the first treaties of a
    // party that takes a free slot.
    void SetUpProfileParty(int32 slot, int32 profileGUID);
    // A party's first treaties from its profile and nation, both ways.
    void SetUpPartyTreaties(int32 slot);
    void ExecuteSaveCommand(const int32* record, int32 followUp);

    static constexpr int32 kNoBanditPlayer = -2;

    CDispatcher* m_Dispatcher;
    // The render layer the engine was made with; may be null.
    CALImplementation* m_GameInterface = nullptr;
    IMainControlLink* m_MainControl;
    CDispatcherGameEngine* m_DispatcherNode = nullptr;
    CWorldManager* m_WorldManager = nullptr;
    CKIControlEngine* m_KIEngine = nullptr;
    CHerd* m_HerdManager = nullptr;
    CEventManager* m_EventManager = nullptr;
    CGameMessageQueue* m_MessageQueue = nullptr;
    CThirdMessageList* m_ThirdMessageList = nullptr;
    CQuestLog* m_QuestLog = nullptr;
    CTradeIndicator* m_TradeIndicator = nullptr;
    CIntermediatePrices* m_IntermediatePrices = nullptr;
    CCombatInfoOverlay* m_CombatInfoOverlay = nullptr;
    CActiveTransaction* m_ActiveTransaction = nullptr;
    CNeighbourTemplate* m_NeighbourTemplate = nullptr;
    CQuorToolBar* m_ToolBar = nullptr;
    std::vector<int32> m_HighlightedObjects;
    int32 m_PreviewAreaID = -1;
    bool m_HighlightsBuilt = false;
    CInGameListenerSet* m_ListenerSet = nullptr;
    static inline ToolBarCreator s_ToolBarCreator = nullptr;
    CStrategyMapWrapper* m_StrategyMap = nullptr;
    CMiniMapWrapper* m_MiniMap = nullptr;
    CIngameMessageFrame* m_IngameMessageFrame = nullptr;
    CPlayer* m_Players[kPlayerCount] = {};
    STradeLink m_TradeLink;
    // The link as the trade indicator last followed it.
    STradeLink m_TradeLinkShown;
    CCheckSumCounter m_CheckSumCounter;
    ITickObserver* m_TickObserver = nullptr;
    ILevelStartObserver* m_LevelObserver = nullptr;
    // The in-game GUI's saved state ("m_gameGUIState"), kept for its
    // listeners: saved state.
    struct SGUIState
    {
        // The action bar's entries of a game read before its bar exists.
        std::shared_ptr<SActionBarState> m_LoadedActionBar;
        std::map<int32, std::vector<int32>> m_LoadedWareSlots;
    };
    SGUIState m_GUIState;
    // Saved state ("m_NamedAreas").
    std::vector<std::unique_ptr<CNamedAreaShape>> m_NamedAreas;
    // Kept while the game runs once a random map was asked for.
    CRandomMapGenerator* m_RandomMapGenerator = nullptr;
    // The running trigger engine, owned by the main control; null without one.
    CTriggerEngine* m_TriggerEngine = nullptr;
    int32 m_RandomIndex = 0;
    // The largest influence radius in tiles of any building seen; only grows.
    // Saved state under this name.
    int32 g_maxInfluenceRadius = 0;
    int32 m_AIRandomIndex = 0;
    // The GUI job shows the pause while the game job's tick toggles it.
    std::atomic<int32> m_PauseState {PAUSE_RUNNING};
    bool m_TriggerOverlay = false;
    CALTextRenderer m_TriggerDisplay;
    int32 m_BanditPlayer = kNoBanditPlayer;
    std::map<std::string, int32> m_NamedValues;
    int32 m_CurrentMusicList = -1;
    int32 m_LastHoverHID = -1;
    CHoverTest m_HoverTest;
    bool m_ShuttingDown = false;
    // View state.
    bool m_CombatFlag = false;
    bool m_SeasonalChecked = false;
    DWORD m_LastSeasonalCheck = 0;
};
