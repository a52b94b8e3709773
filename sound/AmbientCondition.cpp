/*
 * Decides whether ambient sound conditions hold, from the listener's position and the number of
 * ambients counted for a guid. Areas are tested afresh on each call, while the count check
 * remembers its last state, so its answer depends on earlier calls.
 */
#include "sound/AmbientCondition.h"

#include "sound/SoundManager.h"

bool CAmbientCondition::Evaluate() { return true; }

CAmbientArea::CAmbientArea(const float minimum[3], const float maximum[3]) { AddBox(minimum, maximum); }

CAmbientArea::CAmbientArea(const float centre[3], float halfX, float halfY, float halfZ)
{
    const float minimum[3] = {centre[0] - halfX, centre[1] - halfY, centre[2] - halfZ};
    const float maximum[3] = {centre[0] + halfX, centre[1] + halfY, centre[2] + halfZ};
    AddBox(minimum, maximum);
}

CAmbientArea::CAmbientArea(const CAmbientArea& definition)
    : CAmbientCondition(), m_Excluding(definition.m_Excluding), m_Boxes(definition.m_Boxes)
{
}

void CAmbientArea::AddBox(const float minimum[3], const float maximum[3])
{
    // Minimum x, y, z fill slots 0 to 2 and maximum x, y, z slots 3 to 5; Evaluate relies on this
    // order.
    m_Boxes.push_back({minimum[0], minimum[1], minimum[2], maximum[0], maximum[1], maximum[2]});
}

bool CAmbientArea::Evaluate()
{
    if (m_Boxes.empty())
        return false;
    const float* l = CSoundManager::GetInstance()->GetListenerPosition();
    if (m_Excluding != 0) {
        // Decided by the first box alone.
        const Box& b = m_Boxes.front();
        // Only x and z are compared, so the excluding form holds beside the box's footprint but
        // still within its height range.
        const bool onGround = l[0] >= b[0] && l[0] <= b[3] && l[2] >= b[2] && l[2] <= b[5];
        return !onGround && l[1] >= b[1] && l[1] <= b[4];
    }
    for (const Box& b : m_Boxes)
        if (l[0] >= b[0] && l[0] <= b[3] && l[1] >= b[1] && l[1] <= b[4] && l[2] >= b[2] && l[2] <= b[5])
            return true;
    return false;
}

CAmbientConditionCheck::CAmbientConditionCheck(int32 guid, int32 onThreshold, int32 offThreshold,
                                               float minimumHeight, float maximumHeight)
    : m_Guid(guid), m_OnThreshold(onThreshold), m_OffThreshold(offThreshold), m_MinimumHeight(minimumHeight),
      m_MaximumHeight(maximumHeight)
{
}

bool CAmbientConditionCheck::Evaluate()
{
    CSoundManager& sound = *CSoundManager::GetInstance();
    const float h = sound.GetListenerPosition()[1];
    // The minimum is exclusive and the maximum inclusive. Leaving the range also clears the state,
    // so the count must reach the on threshold again.
    if (!(h > m_MinimumHeight) || h > m_MaximumHeight) {
        m_Active = 0;
        return false;
    }
    const int32 count = sound.GetAmbientGuidCount(m_Guid);
    if (m_Active == 0) {
        if (count < m_OnThreshold)
            return false;
        m_Active = 1;
        return true;
    }
    // Two thresholds stop flicker: with 5 and 2, the check turns on at 5, stays on at 3 and turns
    // off at 2.
    if (count > m_OffThreshold)
        return true;
    m_Active = 0;
    return false;
}
