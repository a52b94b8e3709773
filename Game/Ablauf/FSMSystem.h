#pragma once
// Finite state machines beside the trigger tree: their transitions are
// guarded by trigger conditions and carry trigger actions, parsed from the
// same line texts and tested and run by the installed trigger engine. The
// system keeps every element in a handle table, so elements name each other
// by integer ids; id 0 means none.

#include "platform/PlatformTypes.h"

#include <memory>
#include <utility>
#include <vector>

class CAction;
class CCondition;
class CFSMSystem;
class CTriggerEngine;

// Owned elements by id: index 0 is reserved and always empty; a new element
// takes the lowest empty slot from 1 on, or a new one at the end.
template <class T>
class CFSMHandleTable
{
public:
    CFSMHandleTable() : m_Slots(1) {}

    // The id the next element takes.
    int32 NextId() const
    {
        for (size_t id = 1; id < m_Slots.size(); ++id)
            if (!m_Slots[id])
                return static_cast<int32>(id);
        return static_cast<int32>(m_Slots.size());
    }
    // Stores the element under its id (from NextId); the id.
    int32 Add(std::unique_ptr<T> element)
    {
        const int32 id = NextId();
        if (static_cast<size_t>(id) == m_Slots.size())
            m_Slots.emplace_back();
        m_Slots[static_cast<size_t>(id)] = std::move(element);
        return id;
    }
    // Makes the element under the next id: TElement(id, args...).
    template <class TElement = T, class... TArgs>
    TElement* Emplace(TArgs&&... args)
    {
        auto element = std::make_unique<TElement>(NextId(), std::forward<TArgs>(args)...);
        TElement* raw = element.get();
        Add(std::move(element));
        return raw;
    }
    // Null for ids below 1, beyond the table and empty slots.
    T* Get(int32 id) const
    {
        return id >= 1 && static_cast<size_t>(id) < m_Slots.size() ? m_Slots[static_cast<size_t>(id)].get() : nullptr;
    }
    void Remove(int32 id)
    {
        if (id >= 1 && static_cast<size_t>(id) < m_Slots.size())
            m_Slots[static_cast<size_t>(id)].reset();
    }
    void Clear()
    {
        for (size_t id = 1; id < m_Slots.size(); ++id)
            m_Slots[id].reset();
        m_Slots.resize(1);
    }
    size_t GetSlotCount() const { return m_Slots.size(); }

private:
    std::vector<std::unique_ptr<T>> m_Slots;
};

class CFSMElement
{
public:
    CFSMElement(int32 id, CFSMSystem* system) : m_ID(id), m_System(system) {}
    virtual ~CFSMElement() = default;
    CFSMElement(const CFSMElement&) = delete;
    CFSMElement& operator=(const CFSMElement&) = delete;
    int32 GetID() const { return m_ID; }
    CFSMSystem* GetSystem() const { return m_System; }

private:
    int32 m_ID;
    CFSMSystem* m_System;
};

class CFSMState : public CFSMElement
{
public:
    // Longer names are cut.
    static constexpr size_t kNameLength = 80;

    CFSMState(int32 id, CFSMSystem* system, const char* name);
    ~CFSMState() override = default;

    // The state is entered from previous (null: the machine starts); 1.
    virtual int32 OnEnter(CFSMState* previous);
    virtual void OnIdle() {}
    // The state is left for next (null: the machine stops); 1.
    virtual int32 OnExit(CFSMState* next);

    const char* GetName() const { return m_Name; }
    void AddFirstAction(int32 actionId) { m_FirstActions.push_back(actionId); }
    void AddSecondAction(int32 actionId) { m_SecondActions.push_back(actionId); }
    void AddTransition(int32 transitionId) { m_Transitions.push_back(transitionId); }
    void AddFourth(int32 id) { m_Fourth.push_back(id); }

    // Only the transitions are used by the step.
    std::vector<int32> m_FirstActions;
    std::vector<int32> m_SecondActions;
    std::vector<int32> m_Transitions;
    std::vector<int32> m_Fourth;

private:
    char m_Name[kNameLength + 1] = {};
};

class CFSMTransition
{
public:
    CFSMTransition(int32 id, CFSMSystem* system) : m_ID(id), m_System(system) {}
    int32 GetID() const { return m_ID; }
    void SetTarget(const CFSMState* state) { m_Target = state != nullptr ? state->GetID() : 0; }
    void AddCondition(int32 conditionId) { m_Conditions.push_back(conditionId); }
    void AddAction(int32 actionId) { m_Actions.push_back(actionId); }
    // Every condition names an entry that tests true; the marks are not applied.
    bool IsOpen() const;
    // The actions in list order; ids that name nothing are skipped.
    void RunActions() const;

    int32 m_ID;
    CFSMSystem* m_System;
    // 0: none.
    int32 m_Target = 0;
    std::vector<int32> m_Conditions;
    std::vector<int32> m_Actions;
};

class CFSMConditionEntry
{
public:
    CFSMConditionEntry(int32 id, CFSMSystem* system);
    ~CFSMConditionEntry();
    // Parses the line into the entry, deleting a previous condition first;
    // false when the line gives none.
    bool Parse(const char* line);
    // The condition's test by the system's engine; false without either.
    bool Test() const;

    int32 m_ID;
    CFSMSystem* m_System;
    std::unique_ptr<CCondition> m_Condition;
};

class CFSMActionEntry
{
public:
    CFSMActionEntry(int32 id, CFSMSystem* system);
    ~CFSMActionEntry();
    bool Parse(const char* line);
    // The action run by the system's engine; false without either.
    bool Run() const;

    int32 m_ID;
    CFSMSystem* m_System;
    std::unique_ptr<CAction> m_Action;
};

class CFSMMachine
{
public:
    static constexpr int32 kNotStarted = 0;
    static constexpr int32 kStopped = -1;

    CFSMMachine(int32 id, CFSMSystem* system) : m_ID(id), m_System(system) {}
    int32 GetID() const { return m_ID; }
    // One step: the first open transition of the current state (of the start
    // list before the start) is taken; a target that names no state stops
    // the machine for good.
    void Step();
    // The built-in machine: "FirstState", then "SecondState", then stopped.
    bool BuildSample();
    CFSMTransition* FindFirstOpenTransition(const std::vector<int32>& candidates) const;
    CFSMState* GetCurrentState() const;
    int32 GetCurrentStateId() const { return m_CurrentState; }
    void AddState(const CFSMState* state) { m_States.push_back(state->GetID()); }
    void AddStartTransition(const CFSMTransition* transition) { m_StartTransitions.push_back(transition->GetID()); }

    int32 m_ID;
    CFSMSystem* m_System;
    int32 m_CurrentState = kNotStarted;
    std::vector<int32> m_States;
    std::vector<int32> m_StartTransitions;
};

class CFSMSystem
{
public:
    CFSMSystem() = default;
    // Every element goes, conditions and actions with their entries, then the tables.
    ~CFSMSystem();
    CFSMSystem(const CFSMSystem&) = delete;
    CFSMSystem& operator=(const CFSMSystem&) = delete;

    // The engine that tests and runs the machines' conditions and actions:
    // the main control's current one.
    void SetTriggerEngine(CTriggerEngine* engine) { m_Engine = engine; }
    CTriggerEngine* GetTriggerEngine() const { return m_Engine; }

    // A new machine holding the built-in definitions; null when the build fails.
    CFSMMachine* CreateMachine();
    CFSMState* CreateState(const char* name);
    CFSMTransition* CreateTransition();
    CFSMConditionEntry* CreateCondition();
    CFSMActionEntry* CreateAction();
    // Each machine's step, in id order.
    void StepAll();

    CFSMMachine* GetMachine(int32 id) const { return m_Machines.Get(id); }
    CFSMState* GetState(int32 id) const { return m_States.Get(id); }
    CFSMTransition* GetTransition(int32 id) const { return m_Transitions.Get(id); }
    CFSMConditionEntry* GetCondition(int32 id) const { return m_Conditions.Get(id); }
    CFSMActionEntry* GetAction(int32 id) const { return m_Actions.Get(id); }
    size_t GetMachineSlots() const { return m_Machines.GetSlotCount(); }

    // A state of a kind of its own, constructed (id, system, args...).
    template <class TState, class... TArgs>
    TState* CreateStateOf(TArgs&&... args)
    {
        return m_States.template Emplace<TState>(this, std::forward<TArgs>(args)...);
    }

private:
    CTriggerEngine* m_Engine = nullptr;
    CFSMHandleTable<CFSMMachine> m_Machines;
    CFSMHandleTable<CFSMState> m_States;
    CFSMHandleTable<CFSMConditionEntry> m_Conditions;
    CFSMHandleTable<CFSMActionEntry> m_Actions;
    CFSMHandleTable<CFSMTransition> m_Transitions;
};
