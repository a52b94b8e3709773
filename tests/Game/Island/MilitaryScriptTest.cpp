// The military object's script functions (group 32) through the script-call
// entry, the nearest-base searches and the tile flood into a script array.

#include "tests/Game/Island/MilitaryTestSupport.h"
#include "tests/Game/KIEngine/ScriptVariablesTestSupport.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/WallNetwork.h"

using namespace MilitaryTest;

namespace
{

constexpr int32 kArray = 3;

// One barracks of player 0 answers the script calls, and its fields are set directly so that each
// function can be checked against a known state. Results come back as the call's return value,
// through script references, or in the arrays of the recording AI.
class MilitaryScriptTest : public CMilitaryWorld
{
protected:
    void SetUp() override
    {
        CMilitaryWorld::SetUp();
        m_Home = Make(kBarracks, LandCell(40), 0);
        ASSERT_NE(Military(m_Home), nullptr);
    }
    // Hides the base class's Call and fills in the home as the called object, hence the qualified
    // name inside.
    int32 Call(int32 id, const std::vector<int32>& arguments, CKIModule* module = nullptr)
    {
        return CMilitaryWorld::Call(m_Home, id, arguments, module);
    }
    // Kind 1 on every tile of the square around the tile, and no wall.
    void MarkFloodArea(const POINT& centre, int32 half)
    {
        CWallNetwork* topology = CGOPManager::GetInstance()->GetWallNetwork();
        for (int32 y = centre.y - half; y <= centre.y + half; ++y)
            for (int32 x = centre.x - half; x <= centre.x + half; ++x)
                topology->SetTileCode(x, y, CWallNetwork::MakeCode(1, 0, 0, 0));
    }
    // The flood's tiles as (x - ox, y - oy) pairs.
    std::vector<std::pair<int32, int32>> Flood(int64 direction, int32 count)
    {
        m_Home->m_Direction = direction;
        // The index operator creates the array if it is missing and the clear empties it, so each
        // run starts fresh. A test for a missing array must therefore not go through this helper.
        m_AI->m_Arrays[{0, kArray}].clear();
        Call(CPropertyMilitaryObject::kFunctionFillReachableTiles, {kArray, count});
        const POINT origin = PositionToTile(m_Home->m_Position);
        const std::vector<int32>& values = m_AI->m_Arrays[{0, kArray}];
        std::vector<std::pair<int32, int32>> tiles;
        // The array is flat, x and y in turn. Testing i + 1 keeps the loop from reading past the
        // end if a y were missing.
        for (size_t i = 0; i + 1 < values.size(); i += 2)
            tiles.emplace_back(values[i] - origin.x, values[i + 1] - origin.y);
        return tiles;
    }

    CHandle* m_Home = nullptr;
};

using Tiles = std::vector<std::pair<int32, int32>>;

} // namespace

TEST_F(MilitaryScriptTest, EveryIdOfTheTableIsServedAndOtherIdsAreNot)
{
    // Each entry is an ID and its number of arguments. The IDs of group 32 share the leading 0x20,
    // as 0x20 is 32.
    const std::vector<SScriptFunction> cases = {
        {0x2006DB8, 0}, {0x2010F81, 0}, {0x20265DE, 2}, {0x203317E, 0}, {0x203E569, 0}, {0x205E5FB, 0},
        {0x20758B5, 0}, {0x20769FF, 4}, {0x2094BC3, 0}, {0x20A0D6D, 0}, {0x20A22EB, 0}, {0x20A3A68, 0},
        {0x20A53D9, 0}, {0x20BA9E9, 0}, {0x20BB604, 2}, {0x20CDF5F, 0},
    };
    EXPECT_EQ(cases.size(), 16u);
    // The foreign IDs are the first and last number of the group and one right behind a served ID,
    // so neither a range check nor a near match can pass for the exact lookup.
    ExpectServesOnly(m_Home, Military(m_Home), cases, {0x2000000, 0x2006DB9, 0x20FFFFF}, 1);
}

TEST_F(MilitaryScriptTest, TheQueriesAnswerFromTheRelationsAndCooldowns)
{
    CPropertyMilitaryObject* home = Military(m_Home);
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionGetFirstAttacker, {}), 0) << "no attacker is no error";
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionGetAttackerCount, {}), 0);
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionIsUnderAttack, {}), 0);
    // The IDs need not exist: the functions answer from the list alone, the first entry and its
    // size.
    home->m_Attackers = {41, 42};
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionGetFirstAttacker, {}), 41);
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionGetAttackerCount, {}), 2);
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionIsUnderAttack, {}), 1);
    home->m_Attackers.clear();
    home->m_Target = 77;
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionGetTarget, {}), 77);
    home->m_Target = 0;
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionIsSpecialForces, {}), 0);
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionIsFortressOrTower, {}), 0);
    home->m_CombatType = CPropertyMilitaryObject::COMBAT_TOWER;
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionIsFortressOrTower, {}), 1);
    // Back to the army type, so the queries below run on an ordinary barracks again.
    home->m_CombatType = CPropertyMilitaryObject::COMBAT_CLOSECOMBATARMY;
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionLadderSideCount, {}), 0) << "the barracks has no ladders";

    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionIsRelocating, {}), 0);
    home->m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_AGGRESSIVERELOCATE] = 100;
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionIsRelocating, {}), 1);
    home->m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_AGGRESSIVERELOCATE] = 0;
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionIsAttackCooldownActive, {}), 0);
    // The attack cooldown with the march time: no army, no march.
    Call(CPropertyMilitaryObject::kFunctionStartAttackCooldown, {});
    // 5000 is the barracks' own attack value. The march time would be added on top, but without an
    // army it is 0.
    EXPECT_EQ(home->m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_ATTACK], 5000);
    EXPECT_EQ(home->m_CooldownAdditions[CPropertyMilitaryObject::COOLDOWN_ATTACK], 0);
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionIsAttackCooldownActive, {}), 1);
}

TEST_F(MilitaryScriptTest, TheLadderFunctionWritesTheFourReferencesAndNotItsOwnResult)
{
    CPropertyMilitaryObject* home = Military(m_Home);
    home->m_ShowLaddersNorth = true;
    home->m_ShowLaddersSouth = true;
    // The variables start at 9, so a written 0 can be told from a variable that was never touched.
    CScriptVariables script(m_AI, 0, {{"north", 9}, {"east", 9}, {"south", 9}, {"west", 9}});
    // The ladder sides go out through the references alone. The call itself returns -1, so a
    // script cannot take its result as an answer.
    EXPECT_EQ(script.Call(home, CPropertyMilitaryObject::kFunctionGetLadders,
                          {script.Reference("north"), script.Reference("east"), script.Reference("south"),
                           script.Reference("west")}),
              -1);
    EXPECT_EQ(script.Value("north"), 1);
    EXPECT_EQ(script.Value("east"), 0);
    EXPECT_EQ(script.Value("south"), 1);
    EXPECT_EQ(script.Value("west"), 0);
    // A value that is no handle of the module writes nothing.
    CScriptVariables other(m_AI, 0, {{"north", 9}});
    script.Call(home, CPropertyMilitaryObject::kFunctionGetLadders, {other.Reference("north"), 2, 3, 4});
    // One reference was good and three were not, yet even the good one keeps its 9: the function
    // writes all four or none.
    EXPECT_EQ(other.Value("north"), 9);
}

TEST_F(MilitaryScriptTest, TheLastAttackerCountsOnlyWhenItFiresAtTheOwnerDirectly)
{
    CHandle* enemy = Make(kBarracks, LandCell(80), 1);
    Hitpoints(m_Home)->m_LastAttackerHID = enemy->m_ID;
    // Two things must hold together: the enemy was the last to hit, and its current target is this
    // home. The combat type then decides whether it fires itself.
    Military(enemy)->m_Target = m_Home->m_ID;
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionIsTargetOfLastAttacker, {}), 0) << "an army home does not";
    Military(enemy)->m_CombatType = CPropertyMilitaryObject::COMBAT_TOWER;
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionIsTargetOfLastAttacker, {}), 1);
    // The handle's own method must give the same answer as the script function.
    EXPECT_TRUE(m_Home->IsTargetOfLastAttacker());
    Military(enemy)->m_Target = 0;
    // Having been the last attacker is not enough once the enemy has turned away.
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionIsTargetOfLastAttacker, {}), 0);
    Hitpoints(m_Home)->m_LastAttackerHID = -1;
}

TEST_F(MilitaryScriptTest, TheNearestBaseIsTheClosestWarehouseOrFortOfThePlayer)
{
    CHandle* warehouse = FindObject(kWarehouse, 0);
    ASSERT_NE(warehouse, nullptr);
    const int32 island = warehouse->GetIslandID();
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionFindNearestBaseOf, {m_Home->m_ID, island}), warehouse->m_ID);
    // An unknown object and, below, an unknown island both give 0, the same answer as finding no
    // base.
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionFindNearestBaseOf, {999999, island}), 0);
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionFindNearestBaseOf, {m_Home->m_ID, 12345}), 0);
    // The call still goes to player 0's barracks. The result is 0 because the player is taken from
    // the object passed in and not from the one called.
    CHandle* foreign = Make(kBarracks, LandCell(80), 5);
    EXPECT_EQ(Call(CPropertyMilitaryObject::kFunctionFindNearestBaseOf, {foreign->m_ID, island}), 0) << "player 5 has no base";
}

TEST_F(MilitaryScriptTest, TheFloodWritesAtMostCountLessOneTilesWithFewLadderSides)
{
    Military(m_Home)->m_MaxRangeCombatRadius = int64 {1} << 12;
    MarkFloodArea(PositionToTile(m_Home->m_Position), 6);
    // The index operator creates the empty array, without which the flood has nowhere to write.
    m_AI->m_Arrays[{0, kArray}];
    // Heading 0 seeds left and right; the centre is reached from both and
    // accepted twice.
    EXPECT_EQ(Flood(0, 100), (Tiles {{0, 0}, {0, 0}, {0, -1}, {0, 1}, {0, -1}, {0, 1}}));
    // 180 degrees in 20.12 is not pi: the seeds are above and below.
    EXPECT_EQ(Flood(int64 {180} << 12, 100), (Tiles {{0, 0}, {0, 0}, {-1, 0}, {1, 0}, {-1, 0}, {1, 0}}));
    EXPECT_EQ(Flood(12867, 100), Flood(0, 100)) << "pi heads along the x axis too";
    for (int32 count : {1, 2, 3, 4, 5}) {
        const Tiles tiles = Flood(0, count);
        // Counts 1 to 5 give 0 to 4 tiles. The free flood has six, so it is the count that ends it
        // each time.
        EXPECT_EQ(static_cast<int32>(tiles.size()), count - 1) << count;
    }
    // Without an array of the id nothing is written anywhere.
    m_AI->m_Arrays.clear();
    // Called directly, because Flood would create the array. The map must still be empty
    // afterwards, so the function may not create one either.
    Call(CPropertyMilitaryObject::kFunctionFillReachableTiles, {kArray, 10});
    EXPECT_TRUE(m_AI->m_Arrays.empty());
}

TEST_F(MilitaryScriptTest, TheFloodStaysOutsideTilesOfAnotherKind)
{
    // The range of 3.0 is wider than in the test above, and the array exists. The empty result
    // thus comes from the tiles, which were not marked here.
    Military(m_Home)->m_MaxRangeCombatRadius = int64 {3} << 12;
    m_AI->m_Arrays[{0, kArray}];
    EXPECT_TRUE(Flood(0, 100).empty()) << "no tile of kind 1";
}
