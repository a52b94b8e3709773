/*
 * Places a house, gives it a variation index past the end of its list, and checks that RefreshRect
 * resets it to 0 only when the rectangle covers the house.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GUIDVariation.h"

#include "PlacementTestWorld.h"

#include <gtest/gtest.h>

using namespace placementtest;

namespace {

class GRIDManagerRefreshTest : public CPlacementWorld {};

} // namespace

TEST_F(GRIDManagerRefreshTest, ObjectsWithAVariationBeyondTheirGUIDFallBackToTheFirst)
{
    const CFixedVector3 at = At(12 * 4096 + 2048, 12 * 4096 + 2048);
    CBaseObject* house = m_Manager.CreateObject(0, kPeasantHouse, 0, &at, 0, 0);
    ASSERT_NE(house, nullptr);
    // Without this, the last comparison could pass with two null records.
    ASSERT_NE(GetGUIDVariation(kPeasantHouse, 0), nullptr);
    const int32 hid = house->m_ID;
    // Indices start at 0, so the count itself is the first invalid one.
    house->m_Variation = GetVariationCount(kPeasantHouse);
    // A rectangle away from the house leaves it alone.
    Grid().RefreshRect(RECT {0, 0, 4, 4});
    EXPECT_EQ(house->m_Variation, GetVariationCount(kPeasantHouse));
    Grid().RefreshRect(RECT {10, 10, 14, 14});
    // Looks the house up by ID before using the pointer again; the refresh must repair the object
    // in place, not replace it.
    ASSERT_EQ(m_Manager.FindObject(hid), house);
    EXPECT_EQ(house->m_Variation, 0);
    EXPECT_EQ(house->GetVariationRecord(), GetGUIDVariation(kPeasantHouse, 0));
    m_Manager.RemoveObject(house);
}
