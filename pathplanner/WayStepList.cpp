/*
 * Plays and stores a motion as a sequence of pooled steps. Both evaluators go through Find, which
 * turns a chain time into one step and a time local to it. Append is the single way in, for
 * builders and for loading alike, so the list holds only steps that were valid on entry and the
 * total length follows them.
 */
#include "pathplanner/WayStepList.h"

#include "engine/base/ArchiveChildren.h"
#include "engine/base/InOut.h"
#include "pathplanner/WayStepFactory.h"

#include <cstring>

// Walks the chain, taking each step's length off the time. With lengths 100 and 50, time 120 gives
// the second step at 20, and time 150 or more gives it at 50. The local time is written only when
// a step is returned.
const CWayStep* CWayStepList::Find(int32 time, int32& local) const
{
    if (m_Steps.empty())
        return nullptr;
    int32 t = time;
    for (const CWayStep* step : m_Steps) {
        if (t < step->m_iTimelength) {
            local = t;
            return step;
        }
        t -= step->m_iTimelength;
    }
    // The motion rests in the end state of its last step.
    const CWayStep* last = m_Steps.back();
    local = last->m_iTimelength;
    return last;
}

void CWayStepList::Evaluate(int32 time, CFixedVector3& position, int64& direction, int64& velocity) const
{
    int32 local = 0;
    const CWayStep* step = Find(time, local);
    if (step == nullptr)
        return;
    step->GetPosition(position, local);
    direction = step->GetDirection(local);
    velocity = step->GetVelocity(local);
}

void CWayStepList::GetPositionAt(int32 time, CFixedVector3& position) const
{
    int32 local = 0;
    const CWayStep* step = Find(time, local);
    if (step != nullptr)
        step->GetPosition(position, local);
}

void CWayStepList::Clear()
{
    // Without a factory the pools are gone with their steps: only the pointers are dropped.
    if (CWayStepFactory* factory = CWayStepFactory::GetCurrent()) {
        for (CWayStep* step : m_Steps)
            factory->FreeWayStep(step);
    }
    m_Steps.clear();
    m_TimeLength = 0;
}

void CWayStepList::Append(CWayStep* step)
{
    // Ownership passes to the chain on every path, so the caller must not use the pointer
    // afterwards unless it knows the step is valid.
    if (step == nullptr)
        return;
    if (!step->IsValid()) {
        if (CWayStepFactory* factory = CWayStepFactory::GetCurrent())
            factory->FreeWayStep(step);
        return;
    }
    m_Steps.push_back(step);
    // Saturates: a sum past 31 bits would turn the motion's end negative.
    const int64 total = static_cast<int64>(m_TimeLength) + step->m_iTimelength;
    // Compared in 64 bits, before narrowing: 2147483640 plus 10 is stored as 2147483647.
    m_TimeLength = total > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32>(total);
}

bool CWayStepList::Serialize(CInOut& archive)
{
    if (!archive.IsReading()) {
        for (CWayStep* step : m_Steps) {
            int32 type = step->GetType();
            archive.SerializeInt("T", type);
            archive.WriteStartElement("V");
            step->Serialize(archive);
            archive.WriteEndElement("V");
        }
        return true;
    }

    Clear();
    CWayStepFactory* factory = CWayStepFactory::GetCurrent();
    if (factory == nullptr)
        return false;
    // Declared outside the callback because it carries over between children: a "V" without its
    // own "T" is read with the type last seen.
    int32 type = WAYSTEP_TURNCOS;
    ForEachChildElement(archive, [&](const CZQString& name) {
        if (std::strcmp(name.GetString(), "T") == 0) {
            archive.SerializeIntText(archive.GetCurrentNode(), type);
        } else if (std::strcmp(name.GetString(), "V") == 0) {
            if (CWayStep* step = factory->CreatePlaceholder(type)) {
                step->Serialize(archive);
                Append(step);
            }
        }
        return true;
    });
    return true;
}
