#pragma once
// A chain of way steps: the motion a walking unit plays, step after step in
// time. The chain owns its steps and gives them back to the current way-step
// factory, which pools them by kind.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CInOut;
class CWayStep;

class CWayStepList {
public:
    CWayStepList() = default;
    ~CWayStepList() { Clear(); }
    CWayStepList(const CWayStepList&) = delete;
    CWayStepList& operator=(const CWayStepList&) = delete;

    // The state at a time (ms from the chain's start): a time equal to a
    // step's length belongs to the next step at its time 0; at or past the
    // end the last step is evaluated at its full length. An empty chain
    // leaves the outputs as they are.
    void Evaluate(int32 time, CFixedVector3& position, int64& direction, int64& velocity) const;
    void GetPositionAt(int32 time, CFixedVector3& position) const;

    // Gives every step back to the factory.
    void Clear();
    // Keeps a valid step; an invalid one goes back to the factory at once,
    // null is ignored.
    void Append(CWayStep* step);
    // "T" (the type id) and "V" (the step's members) per step. Reading
    // clears the chain first, takes a "V" before any "T" as type 0, skips
    // unknown types and other children, and drops steps that read back
    // invalid. False only without a current factory to make steps.
    bool Serialize(CInOut& archive);

    // Sum of the steps' lengths, ms.
    int32 GetTimeLength() const { return m_TimeLength; }
    int32 GetCount() const { return static_cast<int32>(m_Steps.size()); }
    bool IsEmpty() const { return m_Steps.empty(); }
    int32 GetCapacity() const { return static_cast<int32>(m_Steps.capacity()); }
    CWayStep* GetStep(int32 index) const { return m_Steps[static_cast<size_t>(index)]; }

private:
    // The step that holds the time and the time inside it; null when empty.
    const CWayStep* Find(int32 time, int32& local) const;

    std::vector<CWayStep*> m_Steps;  // saved through the steps
    int32 m_TimeLength = 0;          // derived: rebuilt by Append
};
