/*
 * Runs the game's triggers, a tree of conditions and actions that starts at trigger 0 and is
 * linked by ids. LoadFromFile fills the map, and each Update counts the action timers down, walks
 * the tree, tests conditions, runs actions and then clears the records of the step. Conditions and
 * actions share named variables, timers and switches, whose setters also serve the debugger. Since
 * actions may replace or remove triggers, the walk keeps ids and looks pointers up again. The last
 * key and the marked build menu entries have locks of their own, and Serialize carries the state
 * through savegames.
 */
#include "Game/Ablauf/TriggerEngine.h"

#include "Game/Ablauf/TriggerText.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "engine/services/Logger.h"
#include "gui/input/KeyDef.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace
{

void LogTriggerLine(const char* text)
{
    CLogger::GetInstance()->Log("Game", "TriggerEngine", "Update", text);
}

// Writes the owned list as "arraysize" and one "i" per entry ("hasValue",
// then the entry's members); reading creates the entries and fails at the
// first bad one.
template <class T>
bool SerializeOwnedList(CInOut& ar, const char* name, std::vector<std::unique_ptr<T>>& items)
{
    return ar.SerializeNamed(name, 0, [&](CXMLNode*) {
        // The count is written here only when saving; reading goes straight to the entries.
        if (!ar.IsReading()) {
            int32 count = static_cast<int32>(items.size());
            ar.SerializeInt("arraysize", count);
        }
        return ar.SerializeOwnedVector(items);
    });
}

} // namespace

// --- Records ---------------------------------------------------------------------------------------

bool CCondition::Serialize(CInOut& ar)
{
    // In the records the call stands before "&& ok", so after a failure the remaining members are
    // still serialized and the failure is kept. Turning the operands round would skip them.
    bool ok = ar.SerializeBool("m_ConditionOr", m_ConditionOr);
    ok = ar.SerializeBool("m_ConditionNot", m_ConditionNot) && ok;
    ok = ar.SerializeMemberList("m_arrayParameter", m_arrayParameter) && ok;
    ok = ar.SerializeInt("m_iID", m_iID) && ok;
    ok = ar.SerializeInt("m_NextTest", m_NextTest) && ok;
    return ok;
}

bool CAction::Serialize(CInOut& ar)
{
    bool ok = ar.SerializeBool("m_DoWait", m_DoWait);
    ok = ar.SerializeMemberList("m_arrayParameter", m_arrayParameter) && ok;
    ok = ar.SerializeInt("m_iID", m_iID) && ok;
    return ok;
}

bool CTrigger::Serialize(CInOut& ar)
{
    bool ok = ar.SerializeInt("m_repeatTimer", m_repeatTimer);
    ok = SerializeOwnedList(ar, "m_arrayConditions", m_arrayConditions) && ok;
    ok = SerializeOwnedList(ar, "m_arrayActions", m_arrayActions) && ok;
    ok = ar.SerializeBool("m_IsRunning", m_IsRunning) && ok;
    ok = ar.SerializeInt("m_CurActionIndex", m_CurActionIndex) && ok;
    ok = ar.SerializeString("m_TriggerName", m_TriggerName) && ok;
    ok = ar.SerializeInt("m_TimeoutCountdown", m_TimeoutCountdown) && ok;
    // Children are stored as ids, not as nested triggers, and are looked up during the walk. The
    // order in which triggers are loaded therefore doesn't matter.
    ok = ar.SerializeIntList("m_Children", m_Children) && ok;
    return ok;
}

// --- Life cycle ------------------------------------------------------------------------------------

CTriggerEngine::CTriggerEngine() { s_Instance = this; }

// The instance pointer is cleared only if it still points here. An engine constructed later has
// already put itself there and must stay registered.
CTriggerEngine::~CTriggerEngine()
{
    {
        CScopedLock lock(m_KeyLock);
        m_LastKey.reset();
    }
    // TODO: (searched "typed keys", "typed key codes": the buffer is only
    // named, never its reader) destroying the engine also empties the main control's buffer of
    // typed keys; the main control keeps no such buffer yet.
    if (s_Instance == this)
        s_Instance = nullptr;
}

bool CTriggerEngine::LoadFromFile(const CZQStringW& file)
{
    std::vector<CZQString> lines;
    // If the file can't be read, nothing is parsed and the containers aren't collected.
    if (!ReadTriggerLines(file, lines, *this))
        return false;
    ParseTriggers(*this, lines);
    CollectWorldContainers();
    char text[512];
    std::snprintf(text, sizeof(text), "%s: %d triggers", m_FileName.GetString(),
                  static_cast<int32>(m_mapTriggers.size()));
    CLogger::GetInstance()->Log("Game", "TriggerEngine", "Load", text);
    return true;
}

// The map owns the trigger, so the pointer holds only until that entry is replaced or erased. Look
// it up again after running actions.
CTrigger* CTriggerEngine::FindTrigger(int32 id) const
{
    const auto found = m_mapTriggers.find(id);
    return found == m_mapTriggers.end() ? nullptr : found->second.get();
}

// The attached game engine's clock comes first, then the world manager's; with neither of them the
// time is 0.
int32 CTriggerEngine::GetWorldGameTime() const
{
    if (m_GameEngine != nullptr)
        return m_GameEngine->GetGameTime();
    const CWorldManager* world = CWorldManager::GetWorldManager();
    return world != nullptr ? world->GetGameTime() : 0;
}

// The visitor decides about the subtree: false leaves the children out of this walk, true goes on
// to them.
void CTriggerEngine::WalkTriggers(const std::function<bool(int32, CTrigger*)>& visit)
{
    // Depth first in file order, with an explicit stack. A trigger id inside
    // its own subtree (duplicate ids nested, or a crafted savegame) would
    // make the walk loop forever: each trigger is visited once a walk.
    std::vector<int32> stack {0};
    std::set<int32> visited;
    while (!stack.empty()) {
        const int32 id = stack.back();
        stack.pop_back();
        CTrigger* trigger = FindTrigger(id);
        // A child id may outlive its trigger, because Update erases a spent trigger without taking
        // its id from the parent's list. Such ids are passed over.
        if (trigger == nullptr)
            continue;
        if (!visited.insert(id).second) {
            // Logged once, not in every walk, since the same tree would repeat the message step
            // after step.
            if (!m_LoggedRevisit) {
                m_LoggedRevisit = true;
                char text[96];
                std::snprintf(text, sizeof(text), "Trigger %d is reached twice in one step; skipped", id);
                LogTriggerLine(text);
            }
            continue;
        }
        if (!visit(id, trigger))
            continue;
        // The visit may have replaced the trigger.
        trigger = FindTrigger(id);
        if (trigger == nullptr)
            continue;
        // The stack gives back the last entry first, so children are pushed in reverse. For
        // children 2 and 5, 5 is pushed before 2, and the whole subtree of 2 is walked before 5.
        for (auto child = trigger->m_Children.rbegin(); child != trigger->m_Children.rend(); ++child)
            stack.push_back(*child);
    }
}

// --- One step --------------------------------------------------------------------------------------

int32 CTriggerEngine::Update()
{
    // 1. The action timers in name order, down to 0 at most. SetTimer only
    // replaces values, so the iteration stays valid.
    for (auto& [name, value] : m_Actiontimer)
        if (value > 0)
            SetTimer(name, std::max(0, value - kStepMilliseconds));

    // 2. The walk: a trigger that rests or fails its test keeps its subtree
    // out of this step.
    WalkTriggers([this](int32 id, CTrigger* trigger) {
        // The step that brings the time down to 0 still counts as rest. If a step were 100 ms, a
        // repeat time of 250 would go to 150, 50 and 0, and the conditions would be tested in the
        // fourth step.
        if (trigger->m_repeatTimer > 0) {
            trigger->m_repeatTimer =
                trigger->m_repeatTimer > kStepMilliseconds ? trigger->m_repeatTimer - kStepMilliseconds : 0;
            return false;
        }
        if (!TestConditions(trigger))
            return false;
        // A trigger breakpoint is its id behind "BREAK:", such as "BREAK:12". It is hit after the
        // conditions hold and before the actions run.
        if (!m_Breakpoints.empty()) {
            char text[32];
            std::snprintf(text, sizeof(text), "BREAK:%d", id);
            if (m_Breakpoints.count(CZQString(text)) != 0)
                OnBreakpoint(CZQString(text));
        }
        // Counted before the actions, so the debugger's number includes the run that is just
        // starting.
        const int32 count = ++m_ExecutionCounts[id];
        SendExecutionCount(id, count);
        RunActions(trigger);
        // An action may have replaced or removed the trigger.
        trigger = FindTrigger(id);
        if (trigger == nullptr)
            return false;
        // A negative repeat time marks a one-shot trigger, removed after its run. One with
        // children stays in the map, because the walk reaches them through it.
        if (trigger->m_repeatTimer < 0 && trigger->m_Children.empty()) {
            m_mapTriggers.erase(id);
            return false;
        }
        // RunActions starts at m_CurActionIndex, so it has to return to 0 for the next run to
        // begin with the first action.
        trigger->m_IsRunning = false;
        trigger->m_CurActionIndex = 0;
        trigger->m_TimeoutCountdown = -1;
        return true;
    });

    // 3. The per-step records.
    m_blockedPurchaseTries.clear();
    m_newFlotsams.clear();
    m_TickObjects.clear();
    {
        // The key lasts until the end of the step, so every trigger of the walk can test it. A key
        // pressed during the walk is dropped here as well.
        CScopedLock lock(m_KeyLock);
        m_LastKey.reset();
    }
    // Spent triggers are already gone from this number.
    return static_cast<int32>(m_mapTriggers.size());
}

bool CTriggerEngine::RunActions(CTrigger* trigger)
{
    if (trigger == nullptr)
        return false;
    // Index by index: an action may append actions to its own trigger.
    for (size_t index = static_cast<size_t>(std::max(0, trigger->m_CurActionIndex));
         index < trigger->m_arrayActions.size(); ++index) {
        // Fetched anew for each index, because appending to the list can move its storage.
        CAction* action = trigger->m_arrayActions[index].get();
        if (action == nullptr)
            continue;
        // The repeat action is handled here because it changes the trigger itself, which DoAction
        // isn't given. The time is in seconds: 5 becomes 5000 ms, and -1 becomes -1000, which
        // makes the trigger one-shot.
        if (action->m_iID == kActionRepeat) {
            // Without a parameter the repeat time is 0: tested again next step.
            const CZQString seconds = action->m_arrayParameter.empty() ? CZQString() : action->m_arrayParameter[0];
            // Multiplied in 64 bits and then clamped: 3000000 seconds would be 3000000000 ms, more
            // than an int32 holds.
            const int64 milliseconds = static_cast<int64>(EvaluateInt(seconds)) * 1000;
            trigger->m_repeatTimer = static_cast<int32>(std::clamp<int64>(milliseconds, INT32_MIN, INT32_MAX));
            continue;
        }
        DoAction(action);
    }
    return false;
}

bool CTriggerEngine::TestConditions(CTrigger* trigger)
{
    // A trigger without conditions holds whenever it is reached.
    if (trigger == nullptr || trigger->m_arrayConditions.empty())
        return true;
    bool result = true;
    for (size_t i = 0; i < trigger->m_arrayConditions.size(); ++i) {
        CCondition* condition = trigger->m_arrayConditions[i].get();
        if (condition == nullptr)
            continue;
        // "And" binds tighter than "or", by going left to right. For A, B, or C, D the result is
        // (A and B) or (C and D): once A and B hold, the "or" at C ends the test with true.
        if (result && i > 0 && condition->m_ConditionOr)
            return true;
        // The current group has already failed, so its remaining members aren't tested. The next
        // "or" condition opens a new group.
        if (!result && !condition->m_ConditionOr)
            continue;
        // A condition whose time hasn't come fails the whole trigger for this step, even if a
        // later "or" group would hold. 0 means no waiting time, and a time equal to the game time
        // is already due.
        if (condition->m_NextTest != 0 && condition->m_NextTest > GetWorldGameTime())
            return false;
        bool b = TestCondition(condition);
        if (condition->m_ConditionNot)
            b = !b;
        // The first condition has nothing before it, so its own "or" flag is ignored.
        if (i == 0)
            result = b;
        else if (condition->m_ConditionOr)
            result = result || b;
        else
            result = result && b;
    }
    return result;
}

// --- Named state -----------------------------------------------------------------------------------

int32 CTriggerEngine::EvaluateInt(const CZQString& text) const
{
    const char* p = text.GetString();
    // The first character decides: empty text, a minus sign or a digit is read as a number,
    // anything else as a name. A name that starts with a digit is therefore never looked up.
    if (*p != '\0' && *p != '-' && (*p < '0' || *p > '9'))
        return GetValue(text);
    return TriggerReadDecimal(std::string_view(text.GetString(), text.GetLength()));
}

// Looks among the variables first, then the timers. GetTimer's -1 for a missing timer becomes 0,
// so an unknown name counts as 0.
int32 CTriggerEngine::GetValue(const CZQString& name) const
{
    const auto variable = m_Variables.find(name);
    if (variable != m_Variables.end())
        return variable->second;
    const int32 timer = GetTimer(name);
    return timer == -1 ? 0 : timer;
}

// Unlike GetValue this doesn't look at the timers, so a timer's name gives 0.
int32 CTriggerEngine::GetVariable(const CZQString& name) const
{
    const auto variable = m_Variables.find(name);
    return variable != m_Variables.end() ? variable->second : 0;
}

// -1 tells a timer that doesn't exist from one that has run down to 0.
int32 CTriggerEngine::GetTimer(const CZQString& name) const
{
    const auto timer = m_Actiontimer.find(name);
    return timer == m_Actiontimer.end() ? -1 : timer->second;
}

int32 CTriggerEngine::GetSwitch(const CZQString& name) const
{
    const auto found = m_Switches.find(name);
    return found == m_Switches.end() ? 0 : found->second;
}

void CTriggerEngine::SetVariable(const CZQString& name, int32 value)
{
    // A variable and an action timer never share a name.
    if (m_Actiontimer.count(name) != 0) {
        // The name stays a timer, and the value is taken as milliseconds.
        SetTimer(name, value);
        return;
    }
    TestValueBreakpoint("VAR:", name);
    m_Variables[name] = value;
    ReportValue(0, name, value);
}

void CTriggerEngine::SetSwitch(const CZQString& name, int32 value)
{
    TestValueBreakpoint("SWITCH:", name);
    m_Switches[name] = value;
    ReportValue(2, name, value);
}

void CTriggerEngine::SetTimer(const CZQString& name, int32 milliseconds)
{
    // Drops a variable of the same name. GetValue asks the variables first, so a leftover one
    // would hide the timer.
    m_Variables.erase(name);
    // A timer breakpoint is hit when the timer runs out, not on every countdown step. Update
    // leaves timers at 0 alone, so its countdown hits it once per run.
    if (milliseconds <= 0)
        TestValueBreakpoint("TIMER:", name);
    m_Actiontimer[name] = milliseconds;
    ReportValue(4, name, milliseconds);
}

// Stores the switch without testing breakpoints or reporting to the debugger, which SetSwitch
// does.
void CTriggerEngine::SetSwitchValue(const CZQString& name, bool value) { m_Switches[name] = value ? 1 : 0; }

void CTriggerEngine::MarkBuildMenuEntry(int32 guid, bool on)
{
    CScopedLock lock(m_MarkLock);
    // The revision rises only if the set really changed: marking the same entry twice raises it
    // once.
    const bool changed = on ? m_MarkedBuildMenuEntries.insert(guid).second : m_MarkedBuildMenuEntries.erase(guid) != 0;
    if (changed)
        ++m_MarkedBuildMenuRevision;
}

// The set and its revision are copied under one lock, so the number returned belongs to exactly
// these entries.
uint32 CTriggerEngine::CopyMarkedBuildMenuEntries(std::set<int32>& out) const
{
    CScopedLock lock(m_MarkLock);
    out = m_MarkedBuildMenuEntries;
    return m_MarkedBuildMenuRevision;
}

// Lets a caller compare with the revision of its last copy and fetch the set again only after a
// change.
uint32 CTriggerEngine::GetMarkedBuildMenuRevision() const
{
    CScopedLock lock(m_MarkLock);
    return m_MarkedBuildMenuRevision;
}

// Only one key is kept, so a second press within a step replaces the first.
void CTriggerEngine::SetPressedKey(const CKeyDef& key)
{
    CScopedLock lock(m_KeyLock);
    m_LastKey = std::make_unique<CKeyDef>(key);
}

// Hands out a copy and keeps the key, so several triggers can test the same press. Without a key
// the caller's value stays untouched.
bool CTriggerEngine::GetLastKey(CKeyDef& key)
{
    CScopedLock lock(m_KeyLock);
    if (!m_LastKey)
        return false;
    key = *m_LastKey;
    return true;
}

bool CKeyDef::IsClaimedByTriggers(const CKeyDef& key, const CTriggerEngine* engine)
{
    // Only the virtual key at index 0 is compared, and without an engine no key is claimed.
    return engine != nullptr && engine->m_ClaimedKeys.count(static_cast<int32>(key.GetVirtualKey(0))) != 0;
}

// --- Savegame --------------------------------------------------------------------------------------

bool CTriggerEngine::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    if (reading) {
        // Cleared before reading. The command names below are only inserted, so old ones would
        // otherwise remain among the loaded ones.
        m_mapTriggers.clear();
        m_DisabledCommands.clear();
    }
    bool ok = ar.SerializeBool("m_Paused", m_Paused);
    // Here "ok" stands before the call, unlike in the records: the first failure skips all the
    // members after it.
    ok = ok && ar.SerializeMapMember("m_mapTriggers", m_mapTriggers);
    ok = ok && ar.SerializeKeyValueMap("m_Switches", m_Switches);
    ok = ok && ar.SerializeKeyValueMap("m_Actiontimer", m_Actiontimer);
    ok = ok && ar.SerializeKeyValueMap("m_Variables", m_Variables);
    ok = ok && ar.SerializeString("m_missionTimer", m_missionTimer);
    ok = ok && ar.SerializeInt("m_missionWarning", m_missionWarning);
    ok = ok && ar.SerializeInt("m_missionText", m_missionText);
    ok = ok && ar.SerializeBool("m_Upgradeblocked", m_Upgradeblocked);
    ok = ok && ar.SerializeMapMember("m_UnitContainer", m_UnitContainer);
    ok = ok && ar.SerializeMapMember("m_IslandContainer", m_IslandContainer);
    ok = ok && ar.SerializeMapMember("m_AreaContainer", m_AreaContainer);
    ok = ok && ar.SerializeMapMember("m_PositionContainer", m_PositionContainer);
    ok = ok && ar.SerializeIntSetMember("m_demolitionTests", m_demolitionTests);
    ok = ok && ar.SerializeIntSetMember("m_demolitionTries", m_demolitionTries);
    ok = ok && ar.SerializeMapMember("m_blockedPurchaseTries", m_blockedPurchaseTries);
    ok = ok && ar.SerializeMapMember("m_newFlotsams", m_newFlotsams);
    ok = ok && ar.SerializeIntList("m_StartedModules", m_StartedModules);
    ok = ok && ar.SerializeMapMember("m_IgnoreProducingState", m_IgnoreProducingState);
    ok = ok && ar.SerializeNamed("m_DisabledCommands", 0, [&](CXMLNode*) {
        if (!reading) {
            // Copied on purpose: the elements of a set are const, while SerializeString also
            // serves reading and needs a string it can change.
            for (CZQString name : m_DisabledCommands)
                ar.SerializeString("k", name);
            return true;
        }
        bool names = true;
        ar.ForEachChild([&](const CZQString& child) {
            CZQString name;
            // Children with another name are passed over without making the load fail.
            if (child == "k") {
                names = ar.SerializeNodeText(ar.GetCurrentNode(), name, true);
                if (names)
                    m_DisabledCommands.insert(name);
            }
            return names;
        });
        return names;
    });
    return ok;
}

int32 CTriggerEngine::GetNamedValue(const std::string& name) const
{
    // The attached game engine goes before the global one; with neither the value is 0.
    const CGameEngine* game = m_GameEngine != nullptr ? m_GameEngine : g_GameEngine;
    return game != nullptr ? game->GetNamedValue(name) : 0;
}
