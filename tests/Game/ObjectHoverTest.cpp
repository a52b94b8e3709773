// The test for the object under the pointer on the bundled map: two houses
// on one ray, the higher hit-test priority before the nearer hit, the nearer
// among equals whatever the order, nothing without a hit or a ray, the
// object's turn, and the selection's frame refresh taking part unselected.

#include "PlayerTestSupport.h"
#include "tests/app/ObjectAimSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/HoverTest.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace
{

constexpr int32 kHouse = 102001;
constexpr int32 kShip = 104001;

class ObjectHoverTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        ASSERT_TRUE(World()->LoadWorldFile(u"data/maps/FirstIsles.www"));
        CIsland* island = World()->GetIsland(1);
        ASSERT_NE(island, nullptr);
        CHandle* kontor = GetHandleByHID(island->GetWarehouseHID(0), World());
        ASSERT_NE(kontor, nullptr);
        m_Near = MakeAt(kontor->m_Position, 6);
        m_Far = MakeAt(kontor->m_Position, 12);
        ASSERT_NE(m_Near, nullptr);
        ASSERT_NE(m_Far, nullptr);
        // The ray from before the near house through both hit-box centres.
        D3DXVECTOR3 nearCentre;
        D3DXVECTOR3 farCentre;
        ASSERT_TRUE(QuorTest::HitBoxCentre(*m_Near, nearCentre));
        ASSERT_TRUE(QuorTest::HitBoxCentre(*m_Far, farCentre));
        D3DXVECTOR3 along = farCentre - nearCentre;
        D3DXVec3Normalize(&along, &along);
        const D3DXVECTOR3 start = nearCentre - along * 20.0f;
        for (int32 axis = 0; axis < 3; ++axis) {
            m_Origin[axis] = (&start.x)[axis];
            m_Direction[axis] = (&along.x)[axis];
            m_Away[axis] = -m_Direction[axis];
        }
    }
    CHandle* MakeAt(CFixedVector3 at, int32 tiles, int32 guid = kHouse)
    {
        at.m_x += tiles * 4096;
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", 0, &at, 0, guid, 0, 0), World());
    }
    // One frame of offers along the ray; the winner.
    int32 Frame(const std::vector<std::pair<CHandle*, int32>>& offers, const float* direction = nullptr)
    {
        m_Test.Begin(m_Origin, direction ? direction : m_Direction);
        for (const auto& [object, priority] : offers)
            m_Test.Offer(*object, priority);
        return m_Test.GetWinner();
    }

    CHandle* m_Near = nullptr;
    CHandle* m_Far = nullptr;
    float m_Origin[3] = {};
    float m_Direction[3] = {};
    float m_Away[3] = {};
    CHoverTest m_Test;
};

TEST_F(ObjectHoverTest, TheHigherPriorityWinsAndAmongEqualsTheNearestHit)
{
    const int32 nearHID = m_Near->m_ID;
    const int32 farHID = m_Far->m_ID;
    struct SCase
    {
        std::vector<std::pair<CHandle*, int32>> offers;
        int32 winner;
    };
    const SCase cases[] = {
        {{{m_Near, 0}, {m_Far, 0}}, nearHID},
        {{{m_Far, 0}, {m_Near, 0}}, nearHID},
        {{{m_Near, 0}, {m_Far, 1}}, farHID},
        {{{m_Far, 1}, {m_Near, 0}}, farHID},
        {{{m_Near, 2}, {m_Far, 1}}, nearHID},
        {{{m_Far, -1}, {m_Near, -2}}, farHID},
        {{{m_Far, 0}}, farHID},
        {{}, -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Frame(cases[i].offers), cases[i].winner) << "case " << i;
}

TEST_F(ObjectHoverTest, NothingIsHoveredWithoutAHitOrWithoutARay)
{
    ASSERT_EQ(Frame({{m_Near, 0}}), m_Near->m_ID);
    // The ray pointing away from both: the last frame's winner is forgotten.
    EXPECT_EQ(Frame({{m_Near, 0}, {m_Far, 5}}, m_Away), -1);
    ASSERT_EQ(Frame({{m_Near, 0}}), m_Near->m_ID);
    m_Test.BeginWithoutRay();
    m_Test.Offer(*m_Near, 0);
    m_Test.Offer(*m_Far, 3);
    EXPECT_EQ(m_Test.GetWinner(), -1);
}

TEST_F(ObjectHoverTest, TheRayMeetsTheHitBoxesAsTheObjectIsTurned)
{
    // A ray down through a point of the turned box that the unturned box
    // leaves out (or the other way round) tells whether the turn counts; a
    // ship's box is long, a house's square.
    CHandle* ship = MakeAt(m_Near->m_Position, 30, kShip);
    ASSERT_NE(ship, nullptr);
    ship->UpdateMeshTransform(0, 0, 0, 0, false);
    const CGUIDVariation* variation = ship->GetVariationRecord();
    ASSERT_NE(variation, nullptr);
    const CVariationBox& box = variation->GetIntersectBoxes().front();
    float low[3];
    float high[3];
    box.m_Min.ToFloat(low);
    box.m_Max.ToFloat(high);
    const float scale = ship->GetScale();
    const float halfX = (high[0] - low[0]) * scale / 2.0f;
    const float halfZ = (high[2] - low[2]) * scale / 2.0f;
    ASSERT_GT(std::fabs(halfX - halfZ), 0.2f) << "the ship's box is square; a turn would not show";
    D3DXVECTOR3 centre;
    ASSERT_TRUE(QuorTest::HitBoxCentre(*ship, centre));
    // Along the longer side, just beyond the shorter half size.
    const bool longX = halfX > halfZ;
    const float reach = std::min(halfX, halfZ) + (std::fabs(halfX - halfZ)) / 2.0f;
    const float down[3] = {0.0f, -1.0f, 0.0f};
    const auto hitFrom = [&](float dx, float dz) {
        const float origin[3] = {centre.x + dx, centre.y + 50.0f, centre.z + dz};
        m_Test.Begin(origin, down);
        m_Test.Offer(*ship, 0);
        return m_Test.GetWinner() == ship->m_ID;
    };
    const float dx = longX ? reach : 0.0f;
    const float dz = longX ? 0.0f : reach;
    ASSERT_TRUE(hitFrom(dx, dz));
    // A quarter turn about the object's position swaps the sides.
    ship->UpdateMeshTransform(90 * 4096, 0, 0, 0, false);
    ASSERT_TRUE(QuorTest::HitBoxCentre(*ship, centre));
    EXPECT_FALSE(hitFrom(dx, dz));
    EXPECT_TRUE(hitFrom(dz, dx));
}

TEST_F(ObjectHoverTest, TheSelectionsFrameRefreshOffersTheUnselectedObject)
{
    CObjectProperty* selection = m_Far->GetProperty(PROPERTYTYPE_SELECTION);
    ASSERT_NE(selection, nullptr);
    ASSERT_FALSE(m_Far->IsSelected());
    m_Engine->GetHoverTest().Begin(m_Origin, m_Direction);
    selection->RefreshVisuals();
    m_Engine->EndHoverTest();
    EXPECT_EQ(m_Engine->m_HoverHID, m_Far->m_ID);
    // Without the pointer over the world window (no GUI here) the frame has
    // no ray, and nothing is hovered whatever refreshes.
    m_Engine->BeginHoverTest();
    selection->RefreshVisuals();
    m_Engine->EndHoverTest();
    EXPECT_EQ(m_Engine->m_HoverHID, -1);
}

} // namespace

TEST_F(ObjectHoverTest, ALookOfItsOwnStandsForItsObject)
{
    // An icon of the house's look placed where the far house stands points
    // at the object it belongs to; the same look off the ray points at nothing.
    constexpr int32 kIconOwner = 424242;
    const D3DXVECTOR3 far = m_Far->GetRenderPosition();
    const D3DXQUATERNION farTurn = m_Far->GetOrientation();
    const float at[3] = {far.x, far.y, far.z};
    const float turn[4] = {farTurn.x, farTurn.y, farTurn.z, farTurn.w};
    const float aside[3] = {far.x, far.y + 200.0f, far.z};
    struct SCase {
        const float* m_At;
        int32 m_Priority;
        bool m_WithNear;
        int32 m_Winner;
    };
    const SCase cases[] = {
        {at, 0, false, kIconOwner},
        {aside, 0, false, -1},
        // Against the nearer house: the priority first, then the distance.
        {at, 1, true, kIconOwner},
        {at, 0, true, m_Near->m_ID},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        m_Test.Begin(m_Origin, m_Direction);
        if (cases[i].m_WithNear)
            m_Test.Offer(*m_Near, 0);
        m_Test.OfferLook(kIconOwner, kHouse, 0, cases[i].m_At, turn, m_Far->GetScale(), cases[i].m_Priority);
        EXPECT_EQ(m_Test.GetWinner(), cases[i].m_Winner) << "case " << i;
    }
}
