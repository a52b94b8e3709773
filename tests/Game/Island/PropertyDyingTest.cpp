// The dying property against the object's mesh: the fall toward the side
// away from the feller with its bounce and sink, the shaking, the script
// functions and the removal after "DecayTime".

#include "tests/Game/PlayerTestSupport.h"

#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyDying.h"
#include "Game/KIEngine/KIAPI.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr int32 kFelledTree = 109801; // "DecayTime" 6000 ms
constexpr int32 kAnyObject = 102001;
constexpr float kTolerance = 1e-5f;

class PropertyDyingTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        World()->SetWorldSize(64, 64);
        World()->RegisterIsland(0, RECT {0, 0, 64, 64});
        m_Tree = Make(kFelledTree, 8, 8);
        ASSERT_NE(m_Tree, nullptr);
        m_Dying = dynamic_cast<CPropertyDying*>(m_Tree->GetProperty(PROPERTYTYPE_DYING));
        m_Mesh = static_cast<CPropertyMesh*>(m_Tree->GetProperty(PROPERTYTYPE_MESH));
        ASSERT_NE(m_Dying, nullptr);
        ASSERT_NE(m_Mesh, nullptr);
    }
    CHandle* Make(int32 guid, int32 x, int32 z)
    {
        const CFixedVector3 at(4096 * x + 2048, 0, 4096 * z + 2048);
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", 0, &at, 0, guid, 0, 0));
    }
    int32 Call(int32 id, CScriptStack arguments)
    {
        CScriptStack stack {m_Tree->m_ID};
        stack.insert(stack.end(), arguments.begin(), arguments.end());
        EXPECT_TRUE(CKIAPI::Dispatch(nullptr, id, static_cast<int32>(arguments.size()), true, stack)) << id;
        return stack.empty() ? 0 : stack.back();
    }
    // The world's tick advances the time, then updates the objects.
    void Tick() { AdvanceTime(100); }

    CHandle* m_Tree = nullptr;
    CPropertyDying* m_Dying = nullptr;
    CPropertyMesh* m_Mesh = nullptr;
};

void ExpectNear(const D3DXQUATERNION& a, const D3DXQUATERNION& b)
{
    EXPECT_NEAR(a.x, b.x, kTolerance);
    EXPECT_NEAR(a.y, b.y, kTolerance);
    EXPECT_NEAR(a.z, b.z, kTolerance);
    EXPECT_NEAR(a.w, b.w, kTolerance);
}

TEST_F(PropertyDyingTest, InterpolationFlipsTheSignAndIsNotNormalised)
{
    const D3DXQUATERNION p(0.0f, 0.0f, 0.0f, 1.0f);
    const D3DXQUATERNION q(0.0f, 0.6f, 0.0f, -0.8f);
    // q points away from p: -q is used.
    ExpectNear(CPropertyDying::Interpolate(p, q, 0.5f), D3DXQUATERNION(0.0f, -0.3f, 0.0f, 0.9f));
    ExpectNear(CPropertyDying::Interpolate(p, q, 1.0f), D3DXQUATERNION(0.0f, -0.6f, 0.0f, 0.8f));
    ExpectNear(CPropertyDying::Interpolate(p, q, 0.0f), p);
}

TEST_F(PropertyDyingTest, AFellerOnTheOwnersPositionFellsTowardAngleZero)
{
    CHandle* feller = Make(kAnyObject, 8, 8);
    ASSERT_NE(feller, nullptr);
    EXPECT_EQ(Call(CPropertyDying::FN_IS_FALLING, {}), 0);
    AdvanceTime(100);
    Call(CPropertyDying::FN_FALL_RIGHT, {feller->m_ID, 1000});
    EXPECT_TRUE(m_Dying->IsFalling());
    EXPECT_EQ(Call(CPropertyDying::FN_IS_FALLING, {}), 1);
    // No side offset when the feller stands on the tree.
    ExpectNear(m_Dying->GetTiltOne(), CPropertyDying::TiltToward(0.0f));
}

TEST_F(PropertyDyingTest, AFellerToTheSideTurnsTheFall)
{
    CHandle* feller = Make(kAnyObject, 12, 8);
    ASSERT_NE(feller, nullptr);
    Call(CPropertyDying::FN_FALL_LEFT, {feller->m_ID, 1000});
    // The feller lies at angle 0: the tree falls at -pi/2.
    ExpectNear(m_Dying->GetTiltOne(), CPropertyDying::TiltToward(-CPropertyDying::kPi / 2.0f));
}

TEST_F(PropertyDyingTest, TheFallAcceleratesBouncesAndSinksAfterTheDuration)
{
    const float startHeight = m_Mesh->GetPosition()[1];
    AdvanceTime(100);
    m_Dying->StartFalling(0, 0, 0.5f, 0.0f);
    // Duration 0: the sink starts with the first tick, 1/4096 a ms.
    Tick();
    EXPECT_NEAR(m_Mesh->GetPosition()[1], startHeight - 100.0f / 4096.0f, kTolerance);
    // v = (0 + 0.5) x 0.95 = 0.475, t = 0.475.
    EXPECT_NEAR(m_Dying->GetSwingPosition(), 0.475f, kTolerance);
    Tick();
    // v = 0.975 x 0.95 = 0.92625, t = 1.40125 past the ground: t = 1, v reversed x 0.45.
    EXPECT_FLOAT_EQ(m_Dying->GetSwingPosition(), 1.0f);
    EXPECT_NEAR(m_Dying->GetSwingSpeed(), -0.92625f * 0.45f, kTolerance);
    EXPECT_NEAR(m_Mesh->GetPosition()[1], startHeight - 200.0f / 4096.0f, kTolerance);
}

TEST_F(PropertyDyingTest, TheFallenObjectAsksForRemovalAfterTheDecayTime)
{
    AdvanceTime(100);
    const int32 start = World()->GetGameTime();
    m_Dying->StartFalling(0, 1000, 0.005f, 0.0f);
    while (World()->GetGameTime() < start + 6000) {
        Tick();
        ASSERT_NE(m_Tree->GetStatus(), CHandle::STATUS_REMOVAL_PENDING) << World()->GetGameTime();
    }
    Tick();
    EXPECT_EQ(m_Tree->GetStatus(), CHandle::STATUS_REMOVAL_PENDING);
}

TEST_F(PropertyDyingTest, ShakingWithSwingTimeZeroStaysUprightButInTheToggleTick)
{
    CHandle* shaker = Make(kAnyObject, 8, 12);
    ASSERT_NE(shaker, nullptr);
    AdvanceTime(100);
    // speed 2048 (0.5 a tick), swing time 0, duration 1000, intervals 300 and 200.
    Call(CPropertyDying::FN_START_SHAKING, {shaker->m_ID, 2048, 0, 1000, 300, 200});
    EXPECT_TRUE(m_Dying->IsShaking());
    EXPECT_EQ(Call(CPropertyDying::FN_IS_FALLING, {}), 0);
    // The start's own tick swings (the toggle is now), every later one is
    // past the swing time and upright, toggles included.
    m_Dying->Update();
    EXPECT_FLOAT_EQ(m_Dying->GetSwingPosition(), 1.0f);
    for (int32 tick = 1; tick <= 12; ++tick) {
        Tick();
        EXPECT_FLOAT_EQ(m_Dying->GetSwingPosition(), 0.5f) << tick;
    }
    // Ended after the duration.
    EXPECT_FALSE(m_Dying->IsShaking());
}

TEST_F(PropertyDyingTest, ARemovedObjectLeavesTheIslandsWalkingUpdates)
{
    CIsland* sea = World()->GetIsland(0);
    ASSERT_NE(sea, nullptr);
    sea->AddWalkingUpdate(m_Tree->m_ID);
    sea->SetWalkingUpdatePending();
    sea->Tick();
    EXPECT_EQ(sea->GetWalkingUpdateHIDs().count(m_Tree->m_ID), 1u);
    m_Dying->StartFalling(0, 0, 0.005f, 0.0f);
    AdvanceTime(6100);
    ASSERT_EQ(m_Tree->GetStatus(), CHandle::STATUS_REMOVAL_PENDING);
    sea->SetWalkingUpdatePending();
    sea->Tick();
    EXPECT_EQ(sea->GetWalkingUpdateHIDs().count(m_Tree->m_ID), 0u);
}

TEST_F(PropertyDyingTest, NothingOfItIsSaved)
{
    m_Dying->StartFalling(0, 1000, 0.005f, 0.0f);
    CTestMemoryFile file;
    {
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("Dying");
        EXPECT_TRUE(m_Dying->Serialize(archive, true));
        archive.EndElement("Dying");
    }
    EXPECT_EQ(ChildNames(file.Text(), "Dying", false), std::vector<std::string> {});
}

} // namespace
