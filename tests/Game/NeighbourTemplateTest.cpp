// The orientation matching of a house against its neighbours on the bundled
// map: the probes turn with the house, a house of the same owner within 0.1
// of a probe occupies it, and the best entries come back in entry order.
#include "TradeRouteSupport.h"

#include "app/NeighbourTemplate.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using COrientations = std::vector<std::pair<int32, int32>>;

class NeighbourTemplateTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        CTradeRouteGameTest::SetUp();
        m_Template = m_Engine->GetNeighbourTemplate();
        ASSERT_NE(m_Template, nullptr);
        CHandle* house = MakeNear(kHouse, 0, Warehouse(1, 0), -14, -14);
        ASSERT_NE(house, nullptr);
        ASSERT_TRUE(house->HasProperty(PROPERTYTYPE_BLOCKING));
        m_House = house->m_ID;
    }
    // A house of the player dx, dz (20.12) off the matched house.
    int32 Neighbour(int32 player, int64 dx, int64 dz)
    {
        CFixedVector3 at = Object(m_House)->m_Position;
        at.m_x += dx;
        at.m_z += dz;
        return World()->CreateObjectHID("", 0, "", player, &at, 0, kHouse, 0, 0);
    }
    COrientations Match()
    {
        COrientations result {{9, 9}};
        m_Template->FindBestOrientations(World(), m_House, result);
        return result;
    }

    CNeighbourTemplate* m_Template = nullptr;
    int32 m_House = 0;
};

const COrientations kAllOfKindZero {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
} // namespace

TEST_F(NeighbourTemplateTest, WithoutNeighboursOrStreetsTheFourKindZeroEntriesWin)
{
    EXPECT_EQ(Match(), kAllOfKindZero);
}

// Along the house's own x axis, turned by its direction: 3.0 and 3.05
// occupy probe 2 (patterns 1 of entries (0, 0) and (0, 2), and of the kind-1
// entries 2 and 3), 3.15 does not.
TEST_F(NeighbourTemplateTest, ANeighbourWithinATenthOfAProbeOccupiesIt)
{
    const COrientations occupiedTwo {{0, 0}, {0, 2}};
    struct SCase {
        int64 m_Direction;
        int64 m_Distance;
        COrientations m_Expected;
    };
    const SCase cases[] = {
        {0, 3 * 4096, occupiedTwo},
        {0, 3 * 4096 + 4096 / 20, occupiedTwo},
        {0, 3 * 4096 + 4096 * 15 / 100, kAllOfKindZero},
        {90 * 4096, 3 * 4096 + 4096 / 20, occupiedTwo},
        {90 * 4096, 3 * 4096 + 4096 * 15 / 100, kAllOfKindZero},
    };
    for (const SCase& c : cases) {
        CHandle* house = Object(m_House);
        house->m_Direction = c.m_Direction;
        CFixedVector2 probes[4];
        m_Template->PlaceProbes(house->m_Position, c.m_Direction, probes);
        const int64 dx = probes[2].m_x - house->m_Position.m_x;
        const int64 dz = probes[2].m_z - house->m_Position.m_z;
        // The probe at 3.0 along the turned x axis; the neighbour a bit further out.
        const int64 scale = c.m_Distance;
        const int32 neighbour = Neighbour(0, dx * scale / (3 * 4096), dz * scale / (3 * 4096));
        ASSERT_NE(Object(neighbour), nullptr);
        EXPECT_EQ(Match(), c.m_Expected) << c.m_Direction << " " << c.m_Distance;
        // Out of the way of the next case.
        Object(neighbour)->m_Position.m_x += 200 * 4096;
    }
    // Another owner's house does not count.
    Object(m_House)->m_Direction = 0;
    const int32 foreign = Neighbour(1, 3 * 4096, 0);
    ASSERT_NE(Object(foreign), nullptr);
    EXPECT_EQ(Match(), kAllOfKindZero);
}

TEST_F(NeighbourTemplateTest, NoBlockingOrNoObjectGivesAnEmptyResult)
{
    CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 6, 6);
    ASSERT_NE(ship, nullptr);
    ASSERT_FALSE(ship->HasProperty(PROPERTYTYPE_BLOCKING));
    COrientations result {{9, 9}};
    m_Template->FindBestOrientations(World(), ship->m_ID, result);
    EXPECT_TRUE(result.empty());
    m_Template->FindBestOrientations(World(), 987654, result);
    EXPECT_TRUE(result.empty());
}

TEST(NeighbourTemplate, ProbesTurnWithTheDirection)
{
    CNeighbourTemplate neighbours;
    CFixedVector2 probes[4];
    const CFixedVector3 at(100 * 4096, 0, 200 * 4096);
    neighbours.PlaceProbes(at, 0, probes);
    EXPECT_EQ(probes[2].m_x, at.m_x + 3 * 4096);
    EXPECT_EQ(probes[2].m_z, at.m_z);
    EXPECT_EQ(probes[0].m_z, at.m_z - 3 * 4096);
    neighbours.PlaceProbes(at, 90 * 4096, probes);
    EXPECT_EQ(probes[2].m_x, at.m_x);
    EXPECT_EQ(probes[2].m_z, at.m_z + 3 * 4096);
    // Negative products shift arithmetically.
    EXPECT_EQ(probes[1].m_z, at.m_z - 3 * 4096);
}
