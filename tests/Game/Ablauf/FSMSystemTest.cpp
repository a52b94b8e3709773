// The state machines beside the trigger tree: the handle tables, the step's
// rule (every condition must hold, the first open transition wins, a target
// that names no state stops the machine for good), the order of leaving,
// the actions and entering, and the built-in machine.

#include "tests/Game/Ablauf/TriggerEngineDoubles.h"

#include "Game/Ablauf/FSMSystem.h"
#include "Game/Ablauf/TriggerEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

// Records its entering and leaving into a shared log.
class CRecordingState : public CFSMState
{
public:
    // The log is borrowed, not owned, and must outlive the state.
    CRecordingState(int32 id, CFSMSystem* system, const char* name, Strings* log)
        : CFSMState(id, system, name), m_Log(log)
    {
    }
    int32 OnEnter(CFSMState* previous) override
    {
        m_Log->push_back(std::string("enter ") + GetName() + " from " + (previous ? previous->GetName() : "none"));
        return 1;
    }
    int32 OnExit(CFSMState* next) override
    {
        m_Log->push_back(std::string("exit ") + GetName() + " to " + (next ? next->GetName() : "none"));
        return 1;
    }

private:
    Strings* m_Log;
};

// Conditions answer from a table; actions go into the same log as the states.
class CLoggingTriggerEngine : public CRecordingTriggerEngine
{
public:
    explicit CLoggingTriggerEngine(Strings* log) : m_Log(log) {}
    bool DoAction(CAction* action) override
    {
        // The base class has to run first: it appends the action's text to m_Actions, and the next
        // line logs that newest entry.
        CRecordingTriggerEngine::DoAction(action);
        m_Log->push_back("action " + m_Actions.back());
        return true;
    }

private:
    Strings* m_Log;
};

class FSMSystemTest : public ::testing::Test
{
protected:
    // Conditions are answered by the engine set here. Without one no condition holds, as the end
    // of the built-in machine's test shows.
    void SetUp() override { m_System.SetTriggerEngine(&m_Triggers); }

    CFSMState* State(const char* name) { return m_System.CreateStateOf<CRecordingState>(name, &m_Log); }
    // A transition to the target (null: none) guarded by the condition lines.
    CFSMTransition* Transition(const CFSMState* target, const Strings& conditions = {},
                               const std::vector<int32>& actions = {})
    {
        CFSMTransition* transition = m_System.CreateTransition();
        transition->SetTarget(target);
        for (const std::string& line : conditions) {
            // The system keeps the entry and the transition stores only its id, so a transition
            // works only together with the system that created its conditions.
            CFSMConditionEntry* entry = m_System.CreateCondition();
            EXPECT_TRUE(entry->Parse(line.c_str())) << line;
            transition->AddCondition(entry->m_ID);
        }
        for (const int32 id : actions)
            transition->AddAction(id);
        return transition;
    }
    // Parses the line into a new entry of the system and answers the entry's id, which is what
    // transitions keep in their action lists.
    int32 Action(const char* line)
    {
        CFSMActionEntry* entry = m_System.CreateAction();
        EXPECT_TRUE(entry->Parse(line)) << line;
        return entry->m_ID;
    }

    // Declared first, so destroyed last: the engine and the recording states held by the system
    // keep pointers to this log.
    Strings m_Log;
    CLoggingTriggerEngine m_Triggers {&m_Log};
    CFSMSystem m_System;
};

} // namespace

TEST(FSMHandleTableTest, IdZeroIsNoneAndANewElementTakesTheLowestFreeSlot)
{
    CFSMHandleTable<int32> table;
    EXPECT_EQ(table.Get(0), nullptr);
    EXPECT_EQ(table.Add(std::make_unique<int32>(10)), 1);
    EXPECT_EQ(table.Add(std::make_unique<int32>(20)), 2);
    EXPECT_EQ(table.Add(std::make_unique<int32>(30)), 3);
    // Slot 2 becomes free, while 0 and -4 name nothing and are ignored. NextId then announces 2
    // without taking it, 40 fills that gap, and 50 gets 4 because 1 to 3 are occupied again.
    table.Remove(2);
    table.Remove(0);
    table.Remove(-4);
    EXPECT_EQ(table.NextId(), 2);
    EXPECT_EQ(table.Add(std::make_unique<int32>(40)), 2);
    EXPECT_EQ(table.Add(std::make_unique<int32>(50)), 4);
    EXPECT_EQ(*table.Get(2), 40);
    // Covers none, negative ids, the first id past the four slots and one far beyond. INT32_MIN
    // catches an index computed as id - 1, which would overflow.
    for (const int32 id : {0, -1, 5, 1000, INT32_MIN})
        EXPECT_EQ(table.Get(id), nullptr) << id;
    table.Remove(4);
    EXPECT_EQ(table.Get(4), nullptr) << "an empty slot";
}

TEST_F(FSMSystemTest, TheFirstTransitionWhoseConditionsAllHoldIsTaken)
{
    // Condition 7 is false and 8 is true throughout the table, so a line's outcome follows from
    // its number alone.
    m_Triggers.m_Answers = {{7, false}, {8, true}};
    struct SCase
    {
        const char* name;
        std::vector<Strings> transitions; // conditions of each start transition, in list order
        int32 taken;                      // index of the transition taken, -1 none
    };
    // In the third case the first transition fails on 7 and the second needs only 8, so index 1 is
    // taken. The marks have no effect: "|8:" cannot rescue a false 7, "&!8:" holds although 8 is
    // true, and "&!7:" stays closed although 7 is false.
    const std::vector<SCase> cases = {
        {"an empty condition list holds", {{}}, 0},
        {"a false condition blocks", {{"&7:"}}, -1},
        {"every condition must hold", {{"&8:", "&7:"}, {"&8:"}}, 1},
        {"an OR mark joins nothing", {{"&7:", "|8:"}}, -1},
        {"a NOT mark is not applied", {{"&!8:"}}, 0},
        {"the first open one wins", {{"&7:"}, {"&8:"}, {}}, 1},
        {"nothing open, nothing taken", {{"&7:"}, {"&!7:"}}, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The machine is new for each case, but the states pile up in the shared system. The
        // result is therefore compared with the ids of this case's targets, not with fixed
        // numbers.
        CFSMMachine machine(1, &m_System);
        std::vector<const CFSMState*> targets;
        for (size_t i = 0; i < c.transitions.size(); ++i) {
            targets.push_back(State(("T" + std::to_string(i)).c_str()));
            machine.AddStartTransition(Transition(targets.back(), c.transitions[i]));
        }
        machine.Step();
        EXPECT_EQ(machine.GetCurrentStateId(), c.taken < 0 ? CFSMMachine::kNotStarted : targets[c.taken]->GetID());
    }
}

TEST_F(FSMSystemTest, LeavingComesBeforeTheActionsAndEnteringAfterThem)
{
    CFSMState* first = State("First");
    CFSMState* second = State("Second");
    CFSMMachine machine(1, &m_System);
    machine.AddState(first);
    machine.AddState(second);
    // Both lines use action 100; their texts a and b tell them apart in the log.
    const int32 a = Action("&100;a:");
    const int32 b = Action("&100;b:");
    machine.AddStartTransition(Transition(first, {}, {a}));
    // Ids that name no action are skipped.
    first->AddTransition(Transition(second, {}, {a, 99, 0, b})->GetID());
    // A transition to the state itself neither leaves nor enters it.
    second->AddTransition(Transition(second, {"&7:"}, {b})->GetID());
    // Without conditions this transition is always open, so it is reached only while the one
    // before it is closed. Condition 7 thus chooses between staying in the state and stopping.
    second->AddTransition(Transition(nullptr, {}, {a})->GetID());
    m_Triggers.m_Answers[7] = true;

    // Clears the log first and answers a copy, so each expectation below covers a single step.
    auto step = [&]() {
        m_Log.clear();
        machine.Step();
        return m_Log;
    };
    EXPECT_EQ(step(), (Strings {"action 100:a", "enter First from none"}));
    EXPECT_EQ(step(), (Strings {"exit First to Second", "action 100:a", "action 100:b", "enter Second from First"}));
    EXPECT_EQ(step(), (Strings {"action 100:b"}));
    EXPECT_EQ(machine.GetCurrentState(), second);

    // A target that names no state stops the machine for good.
    m_Triggers.m_Answers[7] = false;
    EXPECT_EQ(step(), (Strings {"exit Second to none", "action 100:a"}));
    EXPECT_EQ(machine.GetCurrentStateId(), CFSMMachine::kStopped);
    // An open start transition is offered to the stopped machine. It would start one that is
    // kNotStarted, but kStopped must not be left again.
    machine.AddStartTransition(Transition(first));
    EXPECT_EQ(step(), Strings {});
    EXPECT_EQ(machine.GetCurrentStateId(), CFSMMachine::kStopped);
}

TEST_F(FSMSystemTest, TheBuiltInMachinePassesTwoStatesAndStopsWithoutRunningTheirActions)
{
    // A real engine replaces the fixture's double here, because the built-in actions must really
    // calculate with variables.
    CTriggerEngine triggers;
    CFSMSystem system;
    system.SetTriggerEngine(&triggers);
    CFSMMachine* machine = system.CreateMachine();
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->GetID(), 1);
    EXPECT_EQ(system.GetMachine(1), machine);
    // What it was built from.
    ASSERT_NE(system.GetCondition(1), nullptr);
    EXPECT_EQ(system.GetCondition(1)->m_Condition->m_iID, 1);
    // The machine stores state ids, not pointers, so its states are looked up through the system.
    const CFSMState* first = system.GetState(machine->m_States.at(0));
    const CFSMState* second = system.GetState(machine->m_States.at(1));
    EXPECT_STREQ(first->GetName(), "FirstState");
    EXPECT_STREQ(second->GetName(), "SecondState");
    ASSERT_EQ(first->m_SecondActions.size(), 1u);
    EXPECT_EQ(system.GetAction(first->m_SecondActions[0])->m_Action->m_arrayParameter.at(0), CZQString("X"));
    ASSERT_EQ(second->m_FirstActions.size(), 1u);
    EXPECT_EQ(system.GetAction(second->m_FirstActions[0])->m_Action->m_iID, 1000);
    // Its actions do run when asked: X = 10 - Y.
    EXPECT_TRUE(system.GetAction(first->m_SecondActions[0])->Run());
    EXPECT_EQ(triggers.GetValue("X"), 10);
    // Cleared so that the check after the loop can tell whether stepping ran any of the states'
    // actions.
    triggers.m_Variables.clear();

    CFSMMachine* other = system.CreateMachine();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetID(), 2);
    std::vector<int32> states;
    for (int32 frame = 0; frame < 4; ++frame) {
        system.StepAll();
        states.push_back(machine->GetCurrentStateId());
        // The second machine got its own two states after the first machine's, so its ids lie 2
        // higher while both run. Both stop in the same frame and then read -1.
        EXPECT_EQ(other->GetCurrentStateId(), machine->GetCurrentStateId() == -1 ? -1 : machine->GetCurrentStateId() + 2);
    }
    // One state per frame: the first, the second, then stopped, and the fourth frame shows that it
    // stays so.
    EXPECT_EQ(states, (std::vector<int32> {first->GetID(), second->GetID(), -1, -1}));
    EXPECT_TRUE(triggers.m_Variables.empty()) << "X and Y never change";

    // Without an engine no condition holds.
    CFSMSystem bare;
    CFSMMachine* idle = bare.CreateMachine();
    ASSERT_NE(idle, nullptr);
    bare.StepAll();
    EXPECT_EQ(idle->GetCurrentStateId(), CFSMMachine::kNotStarted);
}

TEST_F(FSMSystemTest, ALongStateNameIsCutAtEightyCharacters)
{
    const std::string longName(200, 'n');
    const CFSMState* state = m_System.CreateState(longName.c_str());
    EXPECT_EQ(std::string(state->GetName()), longName.substr(0, CFSMState::kNameLength));
    // A null name is accepted and becomes an empty one.
    EXPECT_STREQ(m_System.CreateState(nullptr)->GetName(), "");
    EXPECT_EQ(m_System.GetState(state->GetID()), state);
}
