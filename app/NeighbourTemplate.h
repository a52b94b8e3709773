#pragma once
// The two-pattern template with which the object model lines an object up
// with what stands around it: eight orientations (two kinds, four quarter
// turns) scored at four probe points around the object.
//
// TODO: least form for the game engine, which makes and owns the one
// instance: the construction. FindBestOrientations, PlaceProbes and
// MarkOccupiedProbes come with the main-control hooks issue.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <vector>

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

    std::vector<SEntry> m_Entries;
    CFixedVector2 m_ProbeOffsets[4];
};
