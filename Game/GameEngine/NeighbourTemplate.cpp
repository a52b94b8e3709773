/*
 * Scores the entries of a template against the four sides of a placed object and returns the best
 * fitting ones. FindBestOrientations is the way in: it places four probe points around the object,
 * has MarkOccupiedProbes and the blocking property fill one flag per probe, and sums a score per
 * entry. The collected HIDs and the scores live in members that a call refills, so two calls on
 * one template must not overlap.
 */
#include "app/NeighbourTemplate.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/ObjectProperty.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "engine/base/FixedPoint.h"

namespace
{
constexpr int32 kNeighbourCategory = CIsland::CATEGORY_RESIDENCE;
// 0.1 in 20.12.
constexpr int64 kOccupiedDistance = 4096 / 10;
constexpr int32 kScoreStart = -10000;
} // namespace

void CNeighbourTemplate::PlaceProbes(const CFixedVector3& position, int64 direction, CFixedVector2 probes[4]) const
{
    // Rotates each offset by the direction. A product of two 20.12 numbers has 24 fraction bits,
    // hence the shift: 8192 (2.0) times a cosine of 4096 (1.0) is 33554432, and >> 12 gives 8192
    // again.
    const int64 c = FixedCos(direction);
    const int64 s = FixedSin(direction);
    for (int32 i = 0; i < 4; ++i) {
        const int64 x = m_ProbeOffsets[i].m_x;
        const int64 y = m_ProbeOffsets[i].m_z;
        probes[i] = CFixedVector2(position.m_x + ((x * c) >> 12) - ((y * s) >> 12),
                                  position.m_z + ((x * s) >> 12) + ((y * c) >> 12));
    }
}

void CNeighbourTemplate::MarkOccupiedProbes(CWorldManager* world, const CIsland& island, const CBaseObject& object,
                                            const CFixedVector2 probes[4], bool occupied[4])
{
    m_CollectedHIDs.clear();
    island.ForEachObject(kNeighbourCategory, object.m_PlayerID, [this](int32 hid) { m_CollectedHIDs.push_back(hid); });
    for (int32 hid : m_CollectedHIDs) {
        const CBaseObject* other = world ? world->FindObject(hid) : nullptr;
        if (!other)
            continue;
        for (int32 i = 0; i < 4; ++i) {
            const CFixedVector2 at(other->m_Position.m_x, other->m_Position.m_z);
            // The limit is 409 raw units after integer division, and a distance of exactly 409 no
            // longer occupies the probe.
            if (FixedLength2D(CFixedVector2::Subtract(at, probes[i])) < kOccupiedDistance)
                occupied[i] = true;
        }
    }
}

void CNeighbourTemplate::FindBestOrientations(CWorldManager* world, int32 hid,
                                              std::vector<std::pair<int32, int32>>& result)
{
    result.clear();
    CBaseObject* object = world ? world->FindObject(hid) : nullptr;
    if (!object)
        return;
    CFixedVector2 probes[4];
    PlaceProbes(object->m_Position, object->m_Direction, probes);
    auto* blocking = dynamic_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING));
    const CIsland* island = world->GetIsland(object->GetIslandID());
    if (!blocking || !island)
        return;
    bool occupied[4] = {};
    bool street[4] = {};
    MarkOccupiedProbes(world, *island, *object, probes, occupied);
    blocking->FindStreetSides(probes, occupied, street);

    m_Scores.assign(m_Entries.size(), 0);
    int32 best = kScoreStart;
    for (size_t e = 0; e < m_Entries.size(); ++e) {
        int32 score = 0;
        for (int32 p = 0; p < 4; ++p)
            score += ScoreStreetSide(m_Entries[e].m_Pattern[p], occupied[p], street[p]);
        m_Scores[e] = score;
        if (score >= best)
            best = score;
    }
    // A second pass, because the best score is known only after all entries are scored; ties are
    // all returned, in entry order.
    for (size_t e = 0; e < m_Entries.size(); ++e)
        if (m_Scores[e] == best)
            result.emplace_back(m_Entries[e].m_Kind, m_Entries[e].m_QuarterTurns);
}
