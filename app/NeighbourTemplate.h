#pragma once
// The two-pattern template with which the object model lines an object up
// with what stands around it: eight orientations (two kinds, four quarter
// turns) scored at four probe points around the object.
//
// The game engine makes and owns the one instance; its scratch lists are the
// instance's, so two engines never share them. The matching runs inside the
// simulation: fixed-point only, the island's object lists in their order.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <utility>
#include <vector>

class CBaseObject;
class CIsland;
class CWorldManager;

class CNeighbourTemplate
{
public:
    struct SEntry
    {
        int32 m_Pattern[4] = {};
        int32 m_Kind = 0;
        int32 m_QuarterTurns = 0;
    };

    CNeighbourTemplate() { Construct(); }

    // Entries 0 and 4 take the base pattern of their kind; every other entry
    // is the one before it turned by a quarter.
    void Construct()
    {
        static constexpr int32 kBasePatterns[2][4] = {{3, 1, 1, 3}, {2, 1, 2, 1}};
        m_Entries.assign(8, SEntry());
        for (int32 i = 0; i < 8; ++i) {
            SEntry& entry = m_Entries[static_cast<size_t>(i)];
            entry.m_Kind = i / 4;
            entry.m_QuarterTurns = i % 4;
            if (entry.m_QuarterTurns == 0) {
                for (int32 p = 0; p < 4; ++p)
                    entry.m_Pattern[p] = kBasePatterns[entry.m_Kind][p];
                continue;
            }
            const SEntry& before = m_Entries[static_cast<size_t>(i - 1)];
            entry.m_Pattern[0] = before.m_Pattern[1];
            entry.m_Pattern[1] = before.m_Pattern[3];
            entry.m_Pattern[2] = before.m_Pattern[0];
            entry.m_Pattern[3] = before.m_Pattern[2];
        }
        constexpr int64 kThree = 3 * 4096;
        m_ProbeOffsets[0] = CFixedVector2(0, -kThree);
        m_ProbeOffsets[1] = CFixedVector2(-kThree, 0);
        m_ProbeOffsets[2] = CFixedVector2(kThree, 0);
        m_ProbeOffsets[3] = CFixedVector2(0, kThree);
    }

    // The best (kind, quarter turns) pairs for the object, in entry order;
    // empty without the object, its blocking property or its island.
    // TODO: no caller: the object model is to choose among the answers and
    // turn the object; searched "FindBestOrientations", "NeighbourTemplate",
    // "orientation", "quarter turns" and "variation" in the game objects'
    // rules: none says when it asks or which answer it takes.
    void FindBestOrientations(CWorldManager* world, int32 hid, std::vector<std::pair<int32, int32>>& result);
    // The probe offsets turned by the direction (20.12 degrees) around the position.
    void PlaceProbes(const CFixedVector3& position, int64 direction, CFixedVector2 probes[4]) const;
    // Sets occupied[i] when an object of category 3 of the object's owner
    // stands within 0.1 of probe i.
    void MarkOccupiedProbes(CWorldManager* world, const CIsland& island, const CBaseObject& object,
                            const CFixedVector2 probes[4], bool occupied[4]);

    std::vector<SEntry> m_Entries;
    CFixedVector2 m_ProbeOffsets[4];

private:
    // Reused from call to call.
    std::vector<int32> m_CollectedHIDs;
    std::vector<int32> m_Scores;
};
