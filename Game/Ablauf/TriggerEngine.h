#pragma once
// The trigger engine runs the mission script of a campaign map or scenario:
// a level's ".abl" file becomes a tree of triggers, each with conditions and
// actions, beside the script's named state (switches, variables, action
// timers, named containers). The main control owns the one engine and steps
// it on the main thread once per simulated tick, between two runs of the
// game job; the game engine saves it. Named state and the trigger map are
// ordered maps, because name and id order are behaviour: the timers count
// down in name order and the walk goes in file order.
//
// The same header holds the debugger's text channel (debug channel 10): a
// developer's trigger debugger sees every change of the named state and
// every run of a trigger, sets breakpoints and changes values through it.

#include "al/TriggerEngineInterface.h"
#include "engine/base/Access.h"
#include "engine/base/FixedVector.h"
#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"
#include "engine/services/CriticalSection.h"
#include "engine/services/SocketMsgHandler.h"
#include "world/WorldArea.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CALTextRenderer;
class CBaseObject;
class CGameEngine;
class CGUIWndLabel;
class CHandle;
class CKeyDef;
class CTriggerTelnet;

// One condition line of a trigger.
class CCondition
{
public:
    // true: joined to the result before it with OR; false: with AND.
    bool m_ConditionOr = false;
    // The test's result is inverted.
    bool m_ConditionNot = false;
    std::vector<CZQString> m_arrayParameter;
    int32 m_iID = 0;
    // Game time (ms) before which the trigger's whole test fails; 0: no gate.
    int32 m_NextTest = 0;
    // The text after ':' on the line; in memory only.
    CZQString m_Comment;

    bool Serialize(CInOut& ar);
};

// One action line of a trigger.
class CAction : public CAccess
{
public:
    // The line's mark was 'w'; kept and saved, the run does not consult it.
    bool m_DoWait = false;
    std::vector<CZQString> m_arrayParameter;
    int32 m_iID = 0;
    // The text after ':' on the line; in memory only.
    CZQString m_Comment;

    bool Serialize(CInOut& ar) override;
};

class CTrigger : public CAccess
{
public:
    // -1: run once; 0: tested on every step it is reached; > 0: ms still to rest.
    int32 m_repeatTimer = -1;
    CZQString m_TriggerName;
    std::vector<std::unique_ptr<CCondition>> m_arrayConditions;
    std::vector<std::unique_ptr<CAction>> m_arrayActions;
    // Child trigger ids in file order.
    std::vector<int32> m_Children;
    // Saved run state; no action makes a run wait, so these are reset after each run.
    bool m_IsRunning = false;
    int32 m_CurActionIndex = 0;
    int32 m_TimeoutCountdown = -1;

    bool Serialize(CInOut& ar) override;
};

class CTriggerEngine : public CTriggerEngineInterface
{
public:
    // The action the engine runs itself: a repeat time in seconds.
    static constexpr int32 kActionRepeat = 50;
    // One step stands for one 100 ms game tick.
    static constexpr int32 kStepMilliseconds = 100;

    CTriggerEngine();
    ~CTriggerEngine() override;
    CTriggerEngine(const CTriggerEngine&) = delete;
    CTriggerEngine& operator=(const CTriggerEngine&) = delete;
    // The running trigger engine (the main control's), or null.
    static CTriggerEngine* GetInstance() { return s_Instance; }

    // --- Life cycle and stepping --------------------------------------------
    // Reads the file's lines, builds the trigger tree and collects the
    // world's areas and islands; false only when the file does not open.
    bool LoadFromFile(const CZQStringW& file);
    // One step of the script; the number of triggers left.
    int32 Update();
    // Runs the trigger's actions from m_CurActionIndex on; always false.
    bool RunActions(CTrigger* trigger);
    // The trigger's conditions combined: AND binds tighter than OR.
    bool TestConditions(CTrigger* trigger);
    // The raw test of one condition by its id (its NOT mark not applied);
    // false for an unknown id or a line shorter than the id reads.
    virtual bool TestCondition(CCondition* condition);
    // Executes one action by its id: true for every known id (a line
    // shorter than the id reads does nothing), false for any other.
    virtual bool DoAction(CAction* action);
    static bool IsConditionKnown(int32 id);
    static bool IsActionKnown(int32 id);
    bool IsPaused() const { return m_Paused; }
    void SetPaused(bool paused) { m_Paused = paused; }
    void SetGameEngine(CGameEngine* engine) { m_GameEngine = engine; }
    CGameEngine* GetGameEngine() const { return m_GameEngine; }
    // The debugger channel; set by the main control when it installs the engine.
    void SetTelnet(CTriggerTelnet* telnet) { m_Telnet = telnet; }
    CTriggerTelnet* GetTelnet() const { return m_Telnet; }
    // A named game value as the trigger conditions and actions read it: the
    // running game engine's store that the scripts write (0 without a game).
    int32 GetNamedValue(const std::string& name) const;
    const CZQString& GetFileName() const { return m_FileName; }
    // The saved members, in their order.
    bool Serialize(CInOut& ar);

    // --- Trigger file (parser) ----------------------------------------------
    // Opens the file (its name becomes the engine's file name) and appends
    // its lines, trimmed, LF ending a line and CR dropped; false when it does
    // not open.
    static bool ReadTriggerLines(const CZQStringW& file, std::vector<CZQString>& lines, CTriggerEngine& engine);
    // Builds the tree from the lines under a fresh root 0; always true.
    static bool ParseTriggers(CTriggerEngine& engine, const std::vector<CZQString>& lines);
    // One condition or action line; null when the line yields none.
    static std::unique_ptr<CCondition> ParseCondition(const CZQString& line);
    static std::unique_ptr<CAction> ParseAction(const CZQString& line);

    // --- Named state --------------------------------------------------------
    // A number text (empty, or starting with '-' or a digit) gives its value;
    // any other text names a variable, else an action timer.
    int32 EvaluateInt(const CZQString& text) const;
    // The variable, else the action timer (-1 reads as 0), else 0.
    int32 GetValue(const CZQString& name) const;
    // The action timer, -1 when there is none.
    int32 GetTimer(const CZQString& name) const;
    // The variable alone, 0 when there is none.
    int32 GetVariable(const CZQString& name) const;
    void SetVariable(const CZQString& name, int32 value) override;
    void SetSwitch(const CZQString& name, int32 value);
    void SetTimer(const CZQString& name, int32 milliseconds);
    // Without report or breakpoint test (console and debugger).
    void SetSwitchValue(const CZQString& name, bool value);
    // The switch's value, 0 when it is not set.
    int32 GetSwitch(const CZQString& name) const;
    // Under the key lock: keeps a copy of the last key pressed in the game window.
    void SetPressedKey(const CKeyDef& key);
    // Under the key lock: whether a key was pressed since the last step, and a copy of it.
    bool GetLastKey(CKeyDef& key);

    // --- Debugger (breakpoints and reports, see TriggerDebug.cpp) ------------
    // Message types the engine sends to the debugger.
    enum EDebugMessage : int32 {
        DEBUG_VARIABLE_NAME = 0,
        DEBUG_VARIABLE_VALUE = 1,
        DEBUG_SWITCH_NAME = 2,
        DEBUG_SWITCH_VALUE = 3,
        DEBUG_TIMER_NAME = 4,
        DEBUG_TIMER_VALUE = 5,
        DEBUG_CONDITION_STATE = 6,
        DEBUG_TRANSFER_END = 10,
        DEBUG_FILE_NAME = 11,
        DEBUG_BREAKPOINT_HIT = 14,
        DEBUG_EXECUTION_COUNT = 16
    };
    void AddBreakpoint(const CZQString& text) { m_Breakpoints.insert(text); }
    void RemoveBreakpoint(const CZQString& text) { m_Breakpoints.erase(text); }
    void ClearBreakpoints() { m_Breakpoints.clear(); }
    // A breakpoint was hit: tells the debugger and pauses a running game
    // (state 2); the step goes on.
    virtual void OnBreakpoint(const CZQString& text);
    // Breakpoints emptied, the named state, every condition state, the
    // execution counts, then the end marks with the trigger file name.
    void SendFullState();
    void SendConditionStates();
    // Every condition of every trigger of the tree, whatever its parent's
    // result; tested also without a channel.
    void SendAllConditionStates();
    // One condition; an id without trigger or an index out of range does nothing.
    void SendConditionState(int32 triggerId, int32 conditionIndex);
    // Sends every execution count in id order.
    void SendExecutionCounts();
    // Runs the trigger's actions at once, untested and uncounted.
    void RunTriggerActions(int32 triggerId);
    // The named state in three columns of text, from y 100.
    void DumpState(CALTextRenderer& renderer);
    // The named state as lines for the developer log.
    void DumpStateLines(std::vector<CZQString>& lines);
    // While set, conditions are tested for a report: those that consume a
    // one-shot record or enter a name read without doing so, so the script
    // runs alike with and without a debugger.
    bool IsReportTest() const { return m_ReportTest; }

    // --- Services for game code (see TriggerEngineServices.cpp) -------------
    // Watches the object's demolition; true when a try was noted since, which it takes back.
    bool AddDemolitionTest(int32 hid);
    bool IsDemolitionTested(int32 hid) const { return m_demolitionTests.count(hid) != 0; }
    // The demolition command, before it demolishes: notes a try on a watched object.
    void NoteDemolitionTry(int32 hid);
    void AddBlockedPurchaseTry(int32 player, int32 ware);
    void AddNewFlotsam(int32 player, int32 ware);
    // The object was replaced (newHID) or removed (-1).
    void ReplaceUnitInContainers(int32 oldHID, int32 newHID);
    bool GetIgnoreProducingState(int32 key) const;
    // After a savegame load: switches the saved command names off in the console.
    void ApplyDisabledCommands();
    // Every named area and island of the world, under its name.
    void CollectWorldContainers();
    bool GetObjectPosition(const CZQString& objectName, float position[3]) override;
    // The game's ship yard built the GUID for the local player; kept in
    // order, though no condition of the script reads it.
    void NoteBuiltGUID(int32 player, int32 guid) { m_BuiltGUIDs.emplace_back(player, guid); }

    // --- Operations of the actions (TriggerActions.cpp) ---------------------
    // low + r mod (high - low + 1), r from the game's random table; an empty
    // range (high = low - 1) leaves the variable.
    void SetRandomVariable(const CZQString& name, int32 low, int32 high);
    // 1 minus, 2 times, 3 divided by (by 0: unchanged), others plus.
    void CalculateVariable(const CZQString& name, int32 a, int32 op, int32 b);
    void ClearCampaignMusic();
    void CloseMenus();
    void CloseThirdPartyMessages();
    void SetPostEffectSequence(const CZQString& name, bool on);
    void EnableInterface(int32 code);
    // The object, and on each tile of its footprint a marker of GUID 39500.
    void SpawnWithFootprint(int32 player, int32 guid, int32 variation, int32 degrees, const CFixedVector3& position,
                            const CZQString& name);
    void SetPositionFromArea(const CZQString& position, int32 mode, const CZQString& area);
    void SetPositionFromGroup(const CZQString& position, int32 mode, const CZQString& group);
    void ShowSafetyQuestion(int32 text);
    void ShowCampaignTitle(int32 first, int32 second);
    void SetMouseBlockerText(bool blocked);
    // The info bar's mission panel: the mission timer's time left as
    // minutes and two-digit seconds, and its caption. Within the warning time
    // it is coloured and blinks (shown while the game clock's milliseconds
    // are above 400). Without a current timer the panel hides.
    void UpdateMissionTimerDisplay(CGUIWndLabel* panel, CGUIWndLabel* timer, CGUIWndLabel* caption) const;
    static void PostStartSequence(const char* text);
    void SetCutscene(int32 code);
    enum EMainControlFlag : int32 {
        MAINFLAG_CINEMASCOPE,
        MAINFLAG_QUIT,
        MAINFLAG_BLOCK_ALL_KEYS,
        MAINFLAG_FRAME_STATISTICS
    };
    void SetMainControlFlag(EMainControlFlag flag, bool on);
    void BlinkButton(int32 index, bool on);
    void CameraControl(int32 code);
    void EnableGameMessages(bool enabled);
    void BlockThirdPartyMenu(bool blocked);
    void DisableCommand(int32 index, bool off);
    void BlockKey(int32 which, int32 mode);
    void SetConsoleMode(int32 mode);
    void RunConsoleLine(const char* line);
    // Takes tons of the ware: warehouses, ships, then the flotsam objects.
    void TakeWares(int32 tons, int32 ware, int32 player);
    void NameFirstInArea(const CZQString& area, uint32 flags, int32 guid, int32 owner, const CZQString& name);
    std::vector<int32> PlayerShipHIDs(int32 player) const;
    // The text of a GUID from the game's texts; false when there is none.
    static bool FindText(int32 guid, CZQStringW& text);
    void SetRouteTransfer(const std::vector<CZQString>& p, const CHandle* target);
    void SetCombatMode(CHandle* object, int32 code);
    static void PauseProduction(CHandle* object, bool paused);
    void PlayEffectAtObject(int32 effect, const CZQString& objectName);
    void SetAIShipTarget(const CZQString& group, const CHandle* ship);
    void StartAreaOrder(const CZQString& group, const CZQString& mapArea, int32 value);
    void SpawnFeedbackWalkers(int32 count, int32 islandId, int32 player);
    void SpawnRoamers(int32 count, const CZQString& mapArea, int32 player);
    void RemoveIslandWalkers(int32 islandId, int32 player);
    void StartUpgradeModule(CHandle* object);
    void StopUpgradeModule(CHandle* object);
    void StartConstructionRecord(const CZQString& variable, const CZQString& record, int32 player, int32 value,
                                 int32 once);
    void StartCataclysm(int32 kind, const CZQString& group);
    void SetCataclysmState(int32 kind, const CZQString& group);
    void StartCataclysmVisual(int32 guid, int32 value, const CZQString& mapArea, const CZQString& name);
    void SetGameValue(const char* name, int32 value);
    // The fire cataclysm's damage: one point below the share that burns.
    static void DamageBelowBurnShare(CHandle* object);
    // The console command of the index-th key function with a console binding.
    static bool FindConsoleBinding(int32 index, CZQString& command);
    // The key of "KD_ESCAPE" (0) or of "/game/togglepause" (1); false when unbound.
    static bool FindMenuKey(int32 which, CKeyDef& key);
    class CCameraControl* GetCameraControl() const;

    // Look-ups and small computations of the actions and conditions.
    static int32 FindIslandByName(const CZQString& name);
    static CHandle* FindGameObjectByName(const CZQString& name);
    static CBaseObject* FindObjectByName(const CZQString& name);
    // The text from its sixth character on.
    static CZQString TextAfterPrefix(const CZQString& text);
    static std::vector<int32> ParseIntList(const CZQString& text);
    // 0 average, 1 minimum, 2 maximum; -1 for an empty list or another mode.
    static int32 AggregateValues(int32 mode, const std::vector<int32>& values);
    // 0 measured < reference, 1 equal, 2 greater; false for another code.
    static bool CompareValues(int32 code, int32 reference, int32 measured);

    // --- Saved members, in the order they are written -----------------------
    bool m_Paused = true;
    std::map<int32, std::unique_ptr<CTrigger>> m_mapTriggers;
    std::map<CZQString, int32> m_Switches;
    std::map<CZQString, int32> m_Actiontimer;
    std::map<CZQString, int32> m_Variables;
    CZQString m_missionTimer;
    int32 m_missionWarning = 0;
    int32 m_missionText = 0;
    // While set, no upgrade charge or downgrade advances on the islands.
    bool m_Upgradeblocked = false;
    std::map<CZQString, std::set<int32>> m_UnitContainer;
    std::map<CZQString, std::set<int32>> m_IslandContainer;
    std::map<CZQString, std::vector<CNamedAreaShape>> m_AreaContainer;
    std::map<CZQString, CFixedVector2> m_PositionContainer;
    std::set<int32> m_demolitionTests;
    std::set<int32> m_demolitionTries;
    // Recorded during the ticks since the last step; emptied by each step.
    std::map<int32, std::set<int32>> m_blockedPurchaseTries;
    std::map<int32, std::set<int32>> m_newFlotsams;
    std::vector<int32> m_StartedModules;
    std::map<int32, bool> m_IgnoreProducingState;
    std::set<CZQString> m_DisabledCommands;

    // --- Not saved ----------------------------------------------------------
    // Set at construction; a condition reads and clears it.
    bool m_StartFlag = true;
    // GUI key codes the script claims.
    std::set<int32> m_ClaimedKeys;
    std::set<CZQString> m_Breakpoints;
    // How often each trigger's actions ran.
    std::map<int32, int32> m_ExecutionCounts;
    // Per step; read by two conditions, filled by none, emptied by each step.
    std::set<int32> m_TickObjects;
    // By player, then by the name's text: the pair's own ordering would
    // compare the names' text pointers, so a second copy of a name misses.
    struct SNamedRouteOrder
    {
        bool operator()(const std::pair<int32, CZQString>& a, const std::pair<int32, CZQString>& b) const
        {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        }
    };
    // Trade routes the actions made under a name, by (player, name).
    std::map<std::pair<int32, CZQString>, int32, SNamedRouteOrder> m_NamedTradeRoutes;
    std::vector<std::pair<int32, int32>> m_BuiltGUIDs;
    // The build menu's marked entries: a script marks them on the game job,
    // the build menu copies them on the GUI job when the revision moved.
    void MarkBuildMenuEntry(int32 guid, bool on);
    uint32 CopyMarkedBuildMenuEntries(std::set<int32>& out) const;
    uint32 GetMarkedBuildMenuRevision() const;
    // The info-layer display mask bit 2.
    int32 m_InfoLayerMask = 0;
    // The activation flag the script sets.
    bool m_ActivationFlag = false;
    // The label's own "OnRender" text while the mouse blocker shows.
    CZQString m_SavedScrollbarRender;

protected:
    // Reports of the named state (message types 0, 2 and 4 with the value
    // after them, only to a connected debugger) and of a trigger's run count
    // to the debugger channel.
    virtual void ReportValue(int32 type, const CZQString& name, int32 value);
    virtual void SendExecutionCount(int32 triggerId, int32 count);

private:
    inline static CTriggerEngine* s_Instance = nullptr;
    // The trigger of an id, null for none.
    CTrigger* FindTrigger(int32 id) const;
    // Depth first from the root in file order, each trigger once; the
    // children of a trigger follow when visit answers true.
    void WalkTriggers(const std::function<bool(int32, CTrigger*)>& visit);
    // The "VAR:", "SWITCH:" and "TIMER:" breakpoints: only with a connected debugger.
    void TestValueBreakpoint(const char* prefix, const CZQString& name);
    // The world's game time in milliseconds, 0 without a world.
    int32 GetWorldGameTime() const;

    CZQString m_FileName;
    CGameEngine* m_GameEngine = nullptr;
    CTriggerTelnet* m_Telnet = nullptr;
    CCriticalSection m_KeyLock {"TriggerEngineKeyLock"};
    mutable CCriticalSection m_MarkLock {"TriggerEngineMarkLock"};
    std::set<int32> m_MarkedBuildMenuEntries;
    uint32 m_MarkedBuildMenuRevision = 0;
    std::unique_ptr<CKeyDef> m_LastKey;
    // A trigger reached twice within one step is logged once per engine.
    bool m_LoggedRevisit = false;
    bool m_ReportTest = false;

    // The condition's test result after its NOT mark, in report mode.
    bool TestConditionForReport(CCondition* condition);
    void SendConditionResult(int32 triggerId, int32 index, bool result);
    bool IsDebuggerConnected() const;
    // The selected object's name for the dumps; null when there is none.
    const CZQString* SelectedObjectName() const;
};

// The trigger debugger's text channel on debug channel 10: its commands go
// to the installed engine; the engine reports back through it.
class CTriggerTelnet : public CSocketMsgHandler
{
public:
    static constexpr int32 kChannel = 10;
    // Commands of the debugger.
    enum ECommand : int32 {
        CMD_VARIABLE_NAME = 0,
        CMD_SET_VARIABLE = 1,
        CMD_SWITCH_NAME = 2,
        CMD_SET_SWITCH = 3,
        CMD_TIMER_NAME = 4,
        CMD_SET_TIMER = 5,
        CMD_ALL_CONDITION_STATES = 7,
        CMD_CONDITION_STATE = 8,
        CMD_CONDITION_STATES = 9,
        CMD_ADD_BREAKPOINT = 12,
        CMD_REMOVE_BREAKPOINT = 13,
        CMD_RUN_ACTIONS = 15
    };

    // Registers on channel 10 at its configured port; the socket opens only
    // while the channel is enabled.
    explicit CTriggerTelnet(CTriggerEngine* engine);
    ~CTriggerTelnet() override = default;

    CTriggerEngine* GetEngine() const { return m_Engine; }
    void SetEngine(CTriggerEngine* engine) { m_Engine = engine; }
    bool IsConnected() const { return m_Connected; }
    const CZQString& GetCurrentName() const { return m_CurrentName; }

    void OnMessage(int32 clientId, const int32* message) override;

private:
    // The commands that change the game, refused while more than one human plays.
    bool AllowsChanges() const;

    CTriggerEngine* m_Engine;
    bool m_Connected = false;
    CZQString m_CurrentName;
};
