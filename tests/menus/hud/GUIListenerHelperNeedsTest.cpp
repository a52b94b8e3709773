// The product-need test of the menus' shared helper (the warehouse menu's
// red alert): the category level rules, and the need of the local player's
// residents on the selected warehouse's island.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "menus/hud/GUIListenerHelper.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(GUIListenerHelperNeedsRulesTest, EachCategoryOffsetHasItsLevelRule)
{
    struct SCase {
        int32 c;
        int32 level;
        bool holds;
    };
    for (const SCase& x : std::vector<SCase>{
             {0, 7, true},   {0, 8, false},  {6, 7, true},  {6, 8, false},   // level <= 7
             {1, 8, true},   {1, 9, false},  {7, 8, true},  {7, 9, false},   // level <= 8
             {2, 9, true},   {2, 10, false}, {8, 9, true},  {8, 10, false},  // level <= 9
             {3, 10, true},  {4, 99, true},  {9, 10, true}, {10, 10, true},  // always
             {5, 0, false},  {5, 10, false},                                 // never
             {-1, 0, false}, {11, 0, false}}) // outside the table
        EXPECT_EQ(CGUIListenerHelper::TestCategoryLevel(x.level, x.c), x.holds) << x.c << " at " << x.level;
}

class GUIListenerHelperNeedsTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        m_Engine->m_CurPlayerID = 0;
        ASSERT_NE(g_pBalancing, nullptr);
    }
    CGUIListenerHelper m_Helper;
};

TEST_F(GUIListenerHelperNeedsTest, AProductIsNeededOnlyWithAFulfilledDemandAnEfficiencyAndNoHoldingRule)
{
    CHandle* kontor = Object(Warehouse(1, 0));
    ASSERT_NE(kontor, nullptr);
    CWarehouse* warehouse = kontor->GetCity();
    CIsland* island = Island(1);
    ASSERT_TRUE(warehouse && island);
    // From level 7 on the current level's demand counts.
    const int32 levelA = island->GetCurLevel(0);
    const int32 levelB = levelA;
    ASSERT_GE(levelA, 7) << "the bundled start city";
    // A product that the residents' level gates in and whose category's
    // level rule does not hold there.
    int32 product = -1;
    int32 category = 0;
    for (int32 p = 0; p < 68 && product < 0; ++p) {
        const int32 c = *g_pBalancing->GetProductCategory(p);
        if (c != 0 && island->GetRequirementGatedValue(levelB, p, 0) > 0 &&
            !CGUIListenerHelper::TestCategoryLevel(levelB, c - 2)) {
            product = p;
            category = c;
        }
    }
    ASSERT_GE(product, 0) << "the bundled balancing gates a product in at the start level";

    EXPECT_FALSE(m_Helper.IsProductNeeded(product)) << "nothing selected";
    World()->SelectByHID(kontor->m_ID);
    warehouse->ClearLevelDemands();
    EXPECT_FALSE(m_Helper.IsProductNeeded(product)) << "no demand recorded";
    // A demand that is not fulfilled (status 3) does not count.
    warehouse->AddLevelDemand(levelB, category, 0, 0, 5, 0, 10);
    EXPECT_FALSE(m_Helper.IsProductNeeded(product));
    warehouse->ClearLevelDemands();
    warehouse->AddLevelDemand(levelB, category, 0, 0, 50, 0, 10);
    int32 status = 0;
    warehouse->FindListEntry(levelB, category, status);
    ASSERT_EQ(status, 1);
    EXPECT_TRUE(m_Helper.IsProductNeeded(product));
    EXPECT_FALSE(m_Helper.IsProductNeeded(-1));
    EXPECT_FALSE(m_Helper.IsProductNeeded(68));
    // A demand at another level does not count.
    warehouse->ClearLevelDemands();
    warehouse->AddLevelDemand(levelB == 8 ? 9 : 8, category, 0, 0, 50, 0, 10);
    EXPECT_FALSE(m_Helper.IsProductNeeded(product));
    warehouse->ClearLevelDemands();
}

} // namespace
