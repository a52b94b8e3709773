// The walking property's script functions through the script-call entry.

#include "tests/Game/Island/WalkingTestSupport.h"
#include "tests/Game/KIEngine/ScriptVariablesTestSupport.h"

using namespace WalkingTest;

namespace
{

class PropertyWalkingScriptTest : public CWalkingWorld
{
protected:
    static bool Call(CHandle* object, int32 id, const std::vector<int32>& arguments, int32& result,
                     CKIModule* module = nullptr)
    {
        return CScriptHarness::Call(object, id, arguments, result, module);
    }
};

} // namespace

TEST_F(PropertyWalkingScriptTest, EveryFunctionOfTheGroupIsServedAndOtherIdsAreNot)
{
    const std::vector<SScriptFunction> cases = {
        {0xF00CD4, 1}, {0xF02AEA, 2}, {0xF04828, 5}, {0xF07CB2, 3}, {0xF08C1A, 3}, {0xF0A62A, 1}, {0xF1D509, 4},
        {0xF1E049, 1}, {0xF1F91E, 2}, {0xF2066E, 1}, {0xF2B5C0, 4}, {0xF2DB2D, 1}, {0xF2DF1B, 1}, {0xF31F56, 0},
        {0xF34331, 0}, {0xF3A603, 2}, {0xF3E329, 0}, {0xF4DC68, 0}, {0xF4E291, 1}, {0xF4EA97, 4}, {0xF52A11, 1},
        {0xF5395F, 2}, {0xF53D72, 0}, {0xF56E5C, 3}, {0xF58616, 1}, {0xF59DFD, 3}, {0xF61813, 3}, {0xF6645F, 0},
        {0xF66A58, 2}, {0xF74FF1, 0}, {0xF7A4DD, 7}, {0xF7D955, 3}, {0xF85827, 0}, {0xF8B032, 0}, {0xF8B7A2, 0},
        {0xF8E703, 1}, {0xF8F155, 5}, {0xF8FCC4, 4}, {0xF90980, 0}, {0xF9C3AC, 1}, {0xF9C4E0, 3}, {0xFA0F6C, 2},
        {0xFA334C, 1}, {0xFA3903, 2}, {0xFA674B, 1}, {0xFA7FCE, 2}, {0xFA8A3B, 4}, {0xFA9943, 0}, {0xFAA4F8, 2},
        {0xFB544B, 0}, {0xFB622A, 1}, {0xFBA92B, 3}, {0xFBD8B3, 1}, {0xFC44DE, 3}, {0xFC5303, 3}, {0xFC71DB, 1},
        {0xFCAC3E, 1}, {0xFD5470, 3}, {0xFD6C14, 1}, {0xFDD829, 2}, {0xFE4515, 3}, {0xFE683E, 2}, {0xFEBED2, 0},
        {0xFEF76B, 3}, {0xFEFFF7, 1}, {0xFF7866, 0}, {0xFF9D2E, 5}, {0xFFBE03, 1},
    };
    EXPECT_EQ(cases.size(), 68u);
    const CFixedVector2 here = LandCell(0);
    CHandle* walker = Make(kWalker, here);
    CHandle* farm = FindObject(kWheatFarm, 0);
    ASSERT_NE(farm, nullptr);
    // HID arguments name the farm where the first argument is one; ids of
    // the group that are not in the table are not served.
    ExpectServesOnly(walker, Walking(walker), cases, {0xF00000, 0xF00CD5, 0xFFFFFF, 0xF31F57}, 7, farm->m_ID);
}

TEST_F(PropertyWalkingScriptTest, AMoveThatWentOutMakesTheScriptWaitAndAFailedOneDoesNot)
{
    const CFixedVector2 here = LandCell(0);
    CHandle* walker = Make(kWalker, here);
    CPropertyWalking* walking = Walking(walker);
    const CFixedVector2 target = ConnectedCell(here, 6 * kTile);
    CKIModule module;
    int32 result = 0;
    ASSERT_TRUE(Call(walker, 0xF02AEA, {static_cast<int32>(target.m_x), static_cast<int32>(target.m_z)}, result,
                     &module));
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(module.m_bWaiting);
    // Without a time limit: asleep on no event.
    EXPECT_EQ(module.m_RunState, CKIModule::RUN_ASLEEP);
    EXPECT_EQ(module.m_SleepEventID, -1);
    EXPECT_TRUE(walking->m_IsMoving);

    // The same from a cell where the walker cannot stand fails and does not wait.
    CHandle* stuck = Make(kWalker, CFixedVector2(2 * kTile, 2 * kTile));
    CKIModule waiting;
    ASSERT_TRUE(Call(stuck, 0xF02AEA, {static_cast<int32>(target.m_x), static_cast<int32>(target.m_z)}, result,
                     &waiting));
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(waiting.m_bWaiting);
    EXPECT_FALSE(Walking(stuck)->m_IsMoving);
    // 0 first, then 1 on success: a failed turn writes 0.
    ASSERT_TRUE(Call(stuck, 0xF1E049, {0}, result, &waiting));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(waiting.m_bWaiting);
    // A turn toward an object that only sets the moving flag.
    CKIModule quiet;
    ASSERT_TRUE(Call(walker, 0xFB622A, {stuck->m_ID}, result, &quiet));
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(quiet.m_bWaiting);
    EXPECT_TRUE(walking->m_IsMoving);
}

TEST_F(PropertyWalkingScriptTest, TheTurnVelocityIsClampedToOneTo200Percent)
{
    CHandle* walker = Make(kWalker, LandCell(0));
    CPropertyWalking* walking = Walking(walker);
    struct SCase {
        int32 m_Value;
        int32 m_Percent;
    };
    for (const SCase& c : {SCase {0, 1}, SCase {-5, 1}, SCase {1, 1}, SCase {150, 150}, SCase {200, 200},
                           SCase {201, 200}, SCase {500, 200}}) {
        int32 result = 0;
        ASSERT_TRUE(Call(walker, 0xFC71DB, {c.m_Value}, result));
        EXPECT_EQ(walking->m_TurnVelocityPercent, c.m_Percent) << c.m_Value;
        EXPECT_EQ(result, -1);
    }
}

TEST_F(PropertyWalkingScriptTest, TheMoveBesideAnObjectStartsFromTheLastPreparedRequest)
{
    CHandle* walker = Make(kWalker, LandCell(0));
    CPropertyWalking* walking = Walking(walker);
    CHandle* warehouse = FindObject(kWarehouse, 0);
    ASSERT_NE(warehouse, nullptr);
    // A request prepared from another start than where the walker stands.
    const CFixedVector2 start = ConnectedCell(LandCell(0), 8 * kTile);
    SPathRequestRecord request;
    request.m_StartPos = start;
    request.m_FinalPos = start;
    walking->PrepareRequest(request);
    int32 result = 0;
    ASSERT_TRUE(Call(walker, 0xF8E703, {warehouse->m_ID}, result));
    ASSERT_EQ(result, 1);
    // The way starts at the request's start, not at the walker.
    CFixedVector3 first;
    walking->GetUnit()->GetPositionAt(0, first);
    EXPECT_LE(CFixedVector2::Distance(CFixedVector2(first.m_x, first.m_z), start), kTile);
}

TEST_F(PropertyWalkingScriptTest, ARandomNumberedDummyIsTheSameFromTheSameRandomIndex)
{
    auto pick = [&]() {
        StartMap();
        CHandle* farm = FindObject(kWheatFarm, 0);
        CHandle* walker = Make(kWalker, LandCell(0));
        // The name is a string constant of the script, by its hash.
        const int32 name = static_cast<int32>(m_AI->RegisterNameHash(CZQString("exitwaypoint")));
        CScriptVariables script(m_AI, 0, {});
        script.Module().m_HID = walker->m_ID;
        m_Engine->SetRandomIndex(17);
        // HID, name, a, b, w, stop distance, use dummy angle.
        EXPECT_EQ(script.Call(Walking(walker), 0xF7A4DD, {farm->m_ID, name, -1, -1, 1, 0, 1}), 1);
        EXPECT_EQ(m_Engine->GetRandomIndex(), 18);
        return Walking(walker)->GetUnit()->GetDestination();
    };
    const CFixedVector2 first = pick();
    const CFixedVector2 second = pick();
    EXPECT_EQ(first, second);
}

TEST_F(PropertyWalkingScriptTest, ThePointFunctionsWriteIntoTheScriptsVariables)
{
    CHandle* farm = FindObject(kWheatFarm, 0);
    ASSERT_NE(farm, nullptr);
    CHandle* walker = Make(kWalker, LandCell(0));
    CPropertyWalking* walking = Walking(walker);
    CScriptVariables script(m_AI, 0, {{"x", -7}, {"z", -7}});
    script.Module().m_HID = walker->m_ID;

    // The approach point of the farm, as the property finds it.
    CFixedVector2 approach;
    const bool found = walking->FindApproachPoint(farm->m_ID, approach);
    EXPECT_EQ(script.Call(walking, 0xF08C1A, {farm->m_ID, script.Reference("x"), script.Reference("z")}),
              found ? 1 : -1);
    if (found) {
        EXPECT_EQ(script.Value("x"), static_cast<int32>(approach.m_x));
        EXPECT_EQ(script.Value("z"), static_cast<int32>(approach.m_z));
    }

    // The script's point moved to the nearest free standing point.
    const CFixedVector2 held = LandCell(3);
    CFixedVector2 snapped = held;
    ASSERT_TRUE(walking->GetUnit()->SnapToPassable(snapped));
    script.Module().WriteVariable(script.Reference("x"), static_cast<int32>(held.m_x));
    script.Module().WriteVariable(script.Reference("z"), static_cast<int32>(held.m_z));
    EXPECT_EQ(script.Call(walking, 0xF5395F, {script.Reference("x"), script.Reference("z")}), 1);
    EXPECT_EQ(script.Value("x"), static_cast<int32>(snapped.m_x));
    EXPECT_EQ(script.Value("z"), static_cast<int32>(snapped.m_z));

    // The unit's own position, snapped, whatever the variables held.
    const auto at = walking->GetUnit()->GetPosition();
    CFixedVector2 own(at.m_x, at.m_z);
    ASSERT_TRUE(walking->GetUnit()->SnapToPassable(own));
    EXPECT_EQ(script.Call(walking, 0xFA3903, {script.Reference("x"), script.Reference("z")}), 1);
    EXPECT_EQ(script.Value("x"), static_cast<int32>(own.m_x));
    EXPECT_EQ(script.Value("z"), static_cast<int32>(own.m_z));

    // Values that are no handles of the module leave its variables alone.
    CScriptVariables other(m_AI, 0, {{"x", 5}});
    script.Call(walking, 0xFA3903, {other.Reference("x"), 12345});
    EXPECT_EQ(other.Value("x"), 5);
}
