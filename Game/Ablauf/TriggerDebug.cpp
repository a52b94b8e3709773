// The trigger engine's side of the debugger: breakpoints, the reports it
// sends through its text channel, the state transfers and the two dumps.
// Reports never change the game: conditions tested for them run in report
// mode, which consumes no one-shot record and enters no name.

#include "Game/Ablauf/TriggerEngine.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "al/ALTextRenderer.h"

#include <string>

namespace
{

// Screen positions of the drawn dump. With a text height of 12, the titles stand at 100, the first
// entries at 112, and the selected object's name at 88, above the switch column.
constexpr int32 kDumpTop = 100;
constexpr int32 kSwitchColumn = 200;
constexpr int32 kTimerColumn = 400;
constexpr int32 kVariableColumn = 600;

// Both dumps format their entries here, so a switch "gate" set to 1 reads "gate=1" in each of
// them.
std::string Entry(const CZQString& name, int32 value) { return std::string(name.GetString()) + "=" + std::to_string(value); }

// One dump column: the title, then one line per entry below it.
void DrawColumn(CALTextRenderer& renderer, int32 x, const char* title, const std::map<CZQString, int32>& entries)
{
    const int32 height = renderer.GetTextHeight();
    int32 y = kDumpTop;
    renderer.DrawText(x, y, title);
    for (const auto& [name, value] : entries) {
        y += height;
        renderer.DrawText(x, y, Entry(name, value).c_str());
    }
}

// Appends to the list and leaves earlier lines in place, so the columns follow one another in the
// order of the calls.
void ListColumn(std::vector<CZQString>& lines, const char* title, const char* rule,
                const std::map<CZQString, int32>& entries)
{
    lines.emplace_back(title);
    lines.emplace_back(rule);
    for (const auto& [name, value] : entries)
        lines.emplace_back(Entry(name, value).c_str());
}

} // namespace

bool CTriggerEngine::IsDebuggerConnected() const { return m_Telnet != nullptr && m_Telnet->IsConnected(); }

// The prefix and the name together must equal a stored breakpoint text exactly: "SWITCH:" and
// "gate" match only "SWITCH:gate". The setters call this before they store the new value, so the
// hit is announced ahead of the value report, and also when the value stays the same.
void CTriggerEngine::TestValueBreakpoint(const char* prefix, const CZQString& name)
{
    // The setters run often, so the text is built only when a debugger is there and at least one
    // breakpoint is set.
    if (!IsDebuggerConnected() || m_Breakpoints.empty())
        return;
    const CZQString text((std::string(prefix) + name.GetString()).c_str());
    if (m_Breakpoints.count(text) != 0)
        OnBreakpoint(text);
}

void CTriggerEngine::OnBreakpoint(const CZQString& text)
{
    if (m_Telnet != nullptr)
        m_Telnet->BroadcastText(DEBUG_BREAKPOINT_HIT, text.GetString());
    // A game paused already keeps its state; the step itself goes on.
    CGameEngine* game = m_GameEngine != nullptr ? m_GameEngine : g_GameEngine;
    if (game != nullptr && game->GetPauseState() == CGameEngine::PAUSE_RUNNING)
        game->SetPauseState(CGameEngine::PAUSE_OTHER);
}

// A value travels as two messages, the name under the given type and the number under the next
// one. A switch reported with type 2 therefore sends its name as 2 and its value as 3, which is
// why the setters use the even types 0, 2 and 4.
void CTriggerEngine::ReportValue(int32 type, const CZQString& name, int32 value)
{
    if (!IsDebuggerConnected())
        return;
    m_Telnet->BroadcastText(type, name.GetString());
    m_Telnet->BroadcastBuffer(type + 1, value);
}

void CTriggerEngine::SendExecutionCount(int32 triggerId, int32 count)
{
    if (m_Telnet == nullptr)
        return;
    const int32 record[2] = {triggerId, count};
    m_Telnet->Broadcast(DEBUG_EXECUTION_COUNT, record, static_cast<int32>(sizeof(record)));
}

// The index is the condition's position in the trigger's own list, and the result goes out as 1 or
// 0 in a record of three int32.
void CTriggerEngine::SendConditionResult(int32 triggerId, int32 index, bool result)
{
    if (m_Telnet == nullptr)
        return;
    const int32 record[3] = {triggerId, index, result ? 1 : 0};
    m_Telnet->Broadcast(DEBUG_CONDITION_STATE, record, static_cast<int32>(sizeof(record)));
}

// The report flag is put back to its earlier value, not simply to false, so a report test started
// inside another one doesn't end the outer one's report mode. TestCondition gives the plain
// result, so the negation is applied here as in TestConditions. The link to other conditions and
// the next test time play no part: each condition is reported on its own.
bool CTriggerEngine::TestConditionForReport(CCondition* condition)
{
    const bool previous = m_ReportTest;
    m_ReportTest = true;
    bool result = TestCondition(condition);
    m_ReportTest = previous;
    if (condition != nullptr && condition->m_ConditionNot)
        result = !result;
    return result;
}

void CTriggerEngine::SendFullState()
{
    // A new debugger starts without the breakpoints of an earlier one.
    ClearBreakpoints();
    for (const auto& [name, value] : m_Variables)
        ReportValue(DEBUG_VARIABLE_NAME, name, value);
    for (const auto& [name, value] : m_Switches)
        ReportValue(DEBUG_SWITCH_NAME, name, value);
    for (const auto& [name, value] : m_Actiontimer)
        ReportValue(DEBUG_TIMER_NAME, name, value);
    SendAllConditionStates();
    SendExecutionCounts();
    // The end marker closes the values, condition states and counts. The file name follows after
    // it.
    if (m_Telnet != nullptr) {
        m_Telnet->BroadcastType(DEBUG_TRANSFER_END);
        m_Telnet->BroadcastText(DEBUG_FILE_NAME, m_FileName.GetString());
    }
}

void CTriggerEngine::SendConditionStates()
{
    SendAllConditionStates();
    SendExecutionCounts();
    if (m_Telnet != nullptr)
        m_Telnet->BroadcastType(DEBUG_TRANSFER_END);
}

void CTriggerEngine::SendAllConditionStates()
{
    // The walk's order, but every trigger whatever its conditions and repeat time.
    WalkTriggers([this](int32 id, CTrigger* trigger) {
        // Empty entries are counted too, so the reported index stays the position in
        // m_arrayConditions.
        for (size_t i = 0; i < trigger->m_arrayConditions.size(); ++i)
            SendConditionResult(id, static_cast<int32>(i), TestConditionForReport(trigger->m_arrayConditions[i].get()));
        // True lets the walk go on into the children, even where Update would stop at a failed
        // test.
        return true;
    });
}

void CTriggerEngine::SendConditionState(int32 triggerId, int32 conditionIndex)
{
    CTrigger* trigger = FindTrigger(triggerId);
    // An unknown trigger or an index outside its list gets no reply at all.
    if (trigger == nullptr || conditionIndex < 0 ||
        static_cast<size_t>(conditionIndex) >= trigger->m_arrayConditions.size())
        return;
    SendConditionResult(triggerId, conditionIndex,
                        TestConditionForReport(trigger->m_arrayConditions[static_cast<size_t>(conditionIndex)].get()));
}

void CTriggerEngine::SendExecutionCounts()
{
    // Update adds an entry when it first runs a trigger and doesn't erase it together with a spent
    // trigger, so counts of removed triggers can still be sent.
    for (const auto& [id, count] : m_ExecutionCounts)
        SendExecutionCount(id, count);
}

// Runs the actions without testing conditions, raising the execution count or removing a one-shot
// trigger. An unknown id arrives as nullptr, which RunActions accepts.
void CTriggerEngine::RunTriggerActions(int32 triggerId) { RunActions(FindTrigger(triggerId)); }

// --- Dumps -----------------------------------------------------------------------------------------

const CZQString* CTriggerEngine::SelectedObjectName() const
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CBaseObject* first = world != nullptr ? world->GetFirstSelected() : nullptr;
    if (first == nullptr)
        return nullptr;
    // A selected object was found, so world can't be null here.
    const CZQString* name = world->GetObjectName(first->m_ID);
    // An empty name counts as no name, so the dumps need to test only for nullptr.
    return name != nullptr && !name->IsEmpty() ? name : nullptr;
}

void CTriggerEngine::DumpState(CALTextRenderer& renderer)
{
    if (const CZQString* name = SelectedObjectName())
        renderer.DrawText(kSwitchColumn, kDumpTop - renderer.GetTextHeight(), name->GetString());
    DrawColumn(renderer, kSwitchColumn, "Schalter:", m_Switches);
    DrawColumn(renderer, kTimerColumn, "ActionTimer:", m_Actiontimer);
    DrawColumn(renderer, kVariableColumn, "Variablen:", m_Variables);
}

void CTriggerEngine::DumpStateLines(std::vector<CZQString>& lines)
{
    if (const CZQString* name = SelectedObjectName()) {
        lines.emplace_back((std::string("Selected Handle: ") + name->GetString()).c_str());
        lines.emplace_back("---------");
    }
    ListColumn(lines, "Schalter:", "---------", m_Switches);
    ListColumn(lines, "ActionTimer:", "------------", m_Actiontimer);
    ListColumn(lines, "Variablen:", "------------", m_Variables);
}
