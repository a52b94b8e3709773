/*
 * Runs small finite state machines whose guards and actions are trigger conditions and trigger
 * actions, handed to the engine that the system holds at that moment. StepAll visits the machines
 * by id; a Step looks through one list of transitions, takes the first open one, and then leaves,
 * acts and enters in that order. Elements name each other by ids that the system resolves at each
 * use, so a removed element turns up as null and not as a dangling pointer. CreateMachine gives
 * each new machine the same built-in definitions.
 */
#include "Game/Ablauf/FSMSystem.h"

#include "Game/Ablauf/TriggerEngine.h"

#include <cstring>

// --- Elements --------------------------------------------------------------------------------------

CFSMState::CFSMState(int32 id, CFSMSystem* system, const char* name) : CFSMElement(id, system)
{
    if (name != nullptr)
        std::strncpy(m_Name, name, kNameLength);
    // strncpy writes no terminator when the name has kNameLength or more characters, so the last
    // byte is set here. A name of 90 characters keeps its first 80.
    m_Name[kNameLength] = '\0';
}

int32 CFSMState::OnEnter(CFSMState* /*previous*/) { return 1; }

int32 CFSMState::OnExit(CFSMState* /*next*/) { return 1; }

// An empty condition list skips the loop, so such a transition is open at once. An id that names
// no entry closes it, the opposite of RunActions, which passes over unknown ids.
bool CFSMTransition::IsOpen() const
{
    for (const int32 id : m_Conditions) {
        const CFSMConditionEntry* entry = m_System->GetCondition(id);
        if (entry == nullptr || !entry->Test())
            return false;
    }
    return true;
}

void CFSMTransition::RunActions() const
{
    for (const int32 id : m_Actions)
        if (const CFSMActionEntry* entry = m_System->GetAction(id))
            entry->Run();
}

CFSMConditionEntry::CFSMConditionEntry(int32 id, CFSMSystem* system) : m_ID(id), m_System(system) {}

// Defaulted here and not in the header, because unique_ptr needs the complete condition type to
// delete it and the header only declares that type.
CFSMConditionEntry::~CFSMConditionEntry() = default;

// A line that does not parse leaves the entry empty instead of restoring the former condition, and
// Test answers false from then on.
bool CFSMConditionEntry::Parse(const char* line)
{
    m_Condition.reset();
    m_Condition = CTriggerEngine::ParseCondition(CZQString(line));
    return m_Condition != nullptr;
}

bool CFSMConditionEntry::Test() const
{
    // The engine is asked for at each test, so one set later through SetTriggerEngine takes effect
    // without parsing again.
    CTriggerEngine* engine = m_System->GetTriggerEngine();
    return engine != nullptr && m_Condition != nullptr && engine->TestCondition(m_Condition.get());
}

CFSMActionEntry::CFSMActionEntry(int32 id, CFSMSystem* system) : m_ID(id), m_System(system) {}

CFSMActionEntry::~CFSMActionEntry() = default;

bool CFSMActionEntry::Parse(const char* line)
{
    m_Action.reset();
    m_Action = CTriggerEngine::ParseAction(CZQString(line));
    return m_Action != nullptr;
}

bool CFSMActionEntry::Run() const
{
    CTriggerEngine* engine = m_System->GetTriggerEngine();
    return engine != nullptr && m_Action != nullptr && engine->DoAction(m_Action.get());
}

// --- Machine ---------------------------------------------------------------------------------------

CFSMState* CFSMMachine::GetCurrentState() const { return m_System->GetState(m_CurrentState); }

// The order of the list is the priority: when several transitions are open, the earliest wins and
// the conditions of the later ones are not tested.
CFSMTransition* CFSMMachine::FindFirstOpenTransition(const std::vector<int32>& candidates) const
{
    for (const int32 id : candidates) {
        CFSMTransition* transition = m_System->GetTransition(id);
        if (transition != nullptr && transition->IsOpen())
            return transition;
    }
    return nullptr;
}

void CFSMMachine::Step()
{
    CFSMState* current = GetCurrentState();
    // A stopped machine (-1), or one whose state is gone, never moves again.
    if (m_CurrentState != kNotStarted && current == nullptr)
        return;
    // A null current gets this far only before the start, where the start list is chosen, so
    // current is not read when null.
    CFSMTransition* transition =
        FindFirstOpenTransition(m_CurrentState == kNotStarted ? m_StartTransitions : current->m_Transitions);
    if (transition == nullptr)
        return;
    CFSMState* target = m_System->GetState(transition->m_Target);
    // A transition back to the same state runs its actions but neither OnExit nor OnEnter.
    if (current != nullptr && target != current)
        current->OnExit(target);
    // The actions run between leaving and entering, while m_CurrentState still holds the old id.
    transition->RunActions();
    if (target == nullptr) {
        // No state has the id -1, so the test at the top of Step returns at each later call.
        m_CurrentState = kStopped;
        return;
    }
    if (current == nullptr || target != current)
        target->OnEnter(current);
    m_CurrentState = target->GetID();
}

// Once its condition tests true, a leads to FirstState in step 1. Step 2 takes c, which has no
// conditions, to SecondState. Step 3 takes b, whose target stayed 0, and stops the machine.
bool CFSMMachine::BuildSample()
{
    CFSMState* first = m_System->CreateState("FirstState");
    CFSMState* second = m_System->CreateState("SecondState");
    if (first == nullptr || second == nullptr)
        return false;
    AddState(first);
    AddState(second);
    CFSMTransition* a = m_System->CreateTransition();
    CFSMTransition* b = m_System->CreateTransition();
    CFSMTransition* c = m_System->CreateTransition();
    a->SetTarget(first);
    AddStartTransition(a);
    second->AddTransition(b->GetID());
    c->SetTarget(second);
    first->AddTransition(c->GetID());
    CFSMConditionEntry* always = m_System->CreateCondition();
    if (!always->Parse("&1:(AND)Immer"))
        return false;
    a->AddCondition(always->m_ID);
    // Listed in the states' action lists, which the step does not run.
    CFSMActionEntry* setX = m_System->CreateAction();
    if (!setX->Parse("n1000;X;10;1;Y:SET X TO 10 MINUS Y"))
        return false;
    first->AddSecondAction(setX->m_ID);
    CFSMActionEntry* setY = m_System->CreateAction();
    if (!setY->Parse("n1000;Y;20;1;X:SET Y TO 20 MINUS X"))
        return false;
    second->AddFirstAction(setY->m_ID);
    return true;
}

// --- System ----------------------------------------------------------------------------------------

CFSMSystem::~CFSMSystem()
{
    m_Machines.Clear();
    m_States.Clear();
    m_Conditions.Clear();
    m_Actions.Clear();
    m_Transitions.Clear();
}

CFSMMachine* CFSMSystem::CreateMachine()
{
    // The machine already sits in its table slot while it builds. On failure Remove destroys it,
    // so the pointer must not be used afterwards, and the slot is free for the next machine.
    CFSMMachine* machine = m_Machines.Emplace(this);
    if (!machine->BuildSample()) {
        m_Machines.Remove(machine->GetID());
        return nullptr;
    }
    return machine;
}

CFSMState* CFSMSystem::CreateState(const char* name) { return CreateStateOf<CFSMState>(name); }

CFSMTransition* CFSMSystem::CreateTransition() { return m_Transitions.Emplace(this); }

CFSMConditionEntry* CFSMSystem::CreateCondition() { return m_Conditions.Emplace(this); }

CFSMActionEntry* CFSMSystem::CreateAction() { return m_Actions.Emplace(this); }

void CFSMSystem::StepAll()
{
    // By id; a step never adds or removes a machine.
    for (size_t id = 1; id < m_Machines.GetSlotCount(); ++id)
        if (CFSMMachine* machine = m_Machines.Get(static_cast<int32>(id)))
            machine->Step();
}
