// The army property on the bundled map: its home base, the release when the
// home goes, the relocation site, the script functions of group 23 through
// the script-call entry and its stored form.

#include "tests/Game/Island/MilitaryTestSupport.h"
#include "tests/Game/KIEngine/ScriptVariablesTestSupport.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/WallNetwork.h"
#include "Game/GameMessageQueue.h"
#include "Game/Island/PropertyMaintenanceCost.h"
#include "Game/Island/PropertyMilitaryClaimDemand.h"
#include "Game/Player.h"

using namespace MilitaryTest;

namespace
{

// What an unbound troop's active claim adds to ClaimUsed of player 0. Binding to a home must lower
// the sum by exactly this amount, and the release must bring it back.
constexpr int64 kTroopClaim = 8192;

// Gives each test one barracks and one free troop in a fresh world. Most tests drive the army
// through Call, the script entry, and then read the public members of the army and of the military
// property on its home. That home side matters as much as the army side, since much of the link
// between the two is kept there.
class PropertyArmyTest : public CMilitaryWorld
{
protected:
    // A failed ASSERT here makes gtest skip the test body, which is why the tests use the
    // barracks, the troop and their properties without checking them again. The base SetUp has to
    // run first because LandCell and Make need its world.
    void SetUp() override
    {
        CMilitaryWorld::SetUp();
        m_Here = LandCell(0);
        m_Barracks = Make(kBarracks, LandCell(40));
        m_Troop = Make(kTroop, m_Here);
        ASSERT_NE(m_Barracks, nullptr);
        ASSERT_NE(m_Troop, nullptr);
        ASSERT_NE(Army(m_Troop), nullptr);
        ASSERT_NE(Military(m_Barracks), nullptr);
    }
    // The cast yields nullptr for an object without this property. The tests dereference the
    // result directly, so pass objects known to carry it; the same holds for Claim.
    CPropertyMaintenanceCost* Cost(CBaseObject* object)
    {
        return dynamic_cast<CPropertyMaintenanceCost*>(object->GetProperty(PROPERTYTYPE_MAINTENANCECOST));
    }
    CPropertyMilitaryClaimDemand* Claim(CBaseObject* object)
    {
        return dynamic_cast<CPropertyMilitaryClaimDemand*>(object->GetProperty(PROPERTYTYPE_MILITARYCLAIMDEMAND));
    }

    CFixedVector2 m_Here;
    CHandle* m_Barracks = nullptr;
    CHandle* m_Troop = nullptr;
};

} // namespace

TEST_F(PropertyArmyTest, ANewArmyIsFreeAndJoinsItsPlayersAndIslandsLists)
{
    CPropertyArmy* army = Army(m_Troop);
    EXPECT_EQ(army->m_HomeBase, 0);
    EXPECT_EQ(army->m_BaseCampGUID, kCamp);
    EXPECT_EQ(army->GetArmyState(), 1);
    CPlayer* player = m_Engine->GetPlayer(0);
    // Counting instead of searching also catches an army that was entered twice.
    EXPECT_EQ(std::count(player->m_Troops.begin(), player->m_Troops.end(), m_Troop->m_ID), 1);
    CIsland* island = m_Troop->GetGameIsland();
    ASSERT_NE(island, nullptr);
    const std::vector<int32>& armies = island->GetMarchingArmies(0);
    EXPECT_EQ(std::count(armies.begin(), armies.end(), m_Troop->m_ID), 1);
    EXPECT_EQ(island->GetLandArmies().count(m_Troop->m_ID), 1u);

    // The ID is copied because the handle is gone after the ticks. From here on the checks use hid
    // and leave m_Troop alone.
    const int32 hid = m_Troop->m_ID;
    m_Troop->RequestRemoval();
    Tick(2);
    EXPECT_EQ(GetHandleByHID(hid, m_World), nullptr);
    EXPECT_EQ(std::count(player->m_Troops.begin(), player->m_Troops.end(), hid), 0);
    EXPECT_EQ(std::count(island->GetMarchingArmies(0).begin(), island->GetMarchingArmies(0).end(), hid), 0);
    EXPECT_EQ(island->GetLandArmies().count(hid), 0u);
}

TEST_F(PropertyArmyTest, ABoundArmyFollowsItsHomesHealthAndIsReleasedOnTheTickAfterTheHomeWent)
{
    CPropertyArmy* army = Army(m_Troop);
    // Taken while the troop's claim is still active, so this sum includes kTroopClaim.
    const int64 claimBefore = ClaimUsed(0);
    ASSERT_TRUE(Claim(m_Troop)->m_IsActive);
    // Binding writes both sides: the army stores the home's ID and the home stores the army's. It
    // also switches off the army's own maintenance and claim.
    EXPECT_EQ(Call(m_Troop, CPropertyArmy::kFunctionBindHome, {m_Barracks->m_ID}), -1);
    EXPECT_EQ(army->m_HomeBase, m_Barracks->m_ID);
    EXPECT_EQ(Military(m_Barracks)->m_CommittedArmy, m_Troop->m_ID);
    EXPECT_TRUE(Military(m_Barracks)->m_DeleteCommittedArmy);
    EXPECT_FALSE(Cost(m_Troop)->m_IsActive);
    EXPECT_FALSE(Claim(m_Troop)->m_IsActive);
    EXPECT_EQ(ClaimUsed(0), claimBefore - kTroopClaim);

    // The home's health shows on the army at the next tick.
    Hitpoints(m_Barracks)->SetHitpoints(500);
    // The army has to take over this flag as well as the hitpoints, so both are changed before the
    // single tick.
    Hitpoints(m_Barracks)->m_Invulnerable = true;
    Tick();
    EXPECT_EQ(Hitpoints(m_Troop)->GetHitpoints(), 500);
    EXPECT_TRUE(Hitpoints(m_Troop)->m_Invulnerable);
    Hitpoints(m_Barracks)->m_Invulnerable = false;

    // The home goes: the next update frees the army, once.
    army->m_HomeBase = 999999;
    // No object has the ID 999999, so the army sees its home as gone while the barracks itself
    // stays in the world. Calling Update directly shows the release without waiting for a tick.
    army->Update();
    EXPECT_EQ(army->m_HomeBase, 0);
    EXPECT_TRUE(Cost(m_Troop)->m_IsActive);
    EXPECT_TRUE(Claim(m_Troop)->m_IsActive);
    EXPECT_EQ(ClaimUsed(0), claimBefore);
    // With m_HomeBase already 0, further updates must not activate the claim again. A second
    // booking would leave claimBefore + 8192.
    army->Update();
    Tick(3);
    EXPECT_EQ(ClaimUsed(0), claimBefore) << "the claim is booked once";
}

TEST_F(PropertyArmyTest, TakingOverFromAHomeWithoutBindLeavesTheArmyFreeWithTheHomesSettingsAndName)
{
    // Both settings are changed on the home first, so that finding them on the troop shows they
    // were carried over.
    CPropertyMilitaryObject* home = Military(m_Barracks);
    home->m_CurrentAutomatism = 2;
    home->m_BlockSupplies = true;
    m_Barracks->SetHandleName(CZQStringW(u"Fort Hope"));
    m_World->SetObjectName(m_Barracks->m_ID, CZQString("Hope"));
    m_World->SelectByHID(m_Barracks->m_ID);
    Call(m_Troop, CPropertyArmy::kFunctionTakeOverHome, {m_Barracks->m_ID});
    CPropertyArmy* army = Army(m_Troop);
    // The link is one-sided here: the home names the army as committed, while the army names no
    // home. Code that follows m_HomeBase alone will treat this army as free.
    EXPECT_EQ(army->m_HomeBase, 0);
    EXPECT_EQ(home->m_CommittedArmy, m_Troop->m_ID);
    EXPECT_EQ(Military(m_Troop)->m_CurrentAutomatism, 2);
    EXPECT_TRUE(Military(m_Troop)->m_BlockSupplies);
    EXPECT_EQ(m_Troop->GetHandleName(), CZQStringW(u"Fort Hope"));
    ASSERT_NE(m_World->GetFirstSelected(), nullptr);
    EXPECT_EQ(m_World->GetFirstSelected()->m_ID, m_Troop->m_ID);
    // The object name is kept by the world under the object's ID, apart from the handle name, so
    // the takeover has to move both.
    ASSERT_NE(m_World->GetObjectName(m_Troop->m_ID), nullptr);
    EXPECT_EQ(*m_World->GetObjectName(m_Troop->m_ID), CZQString("Hope"));
}

TEST_F(PropertyArmyTest, JoiningRecordsTheHomeNeverTheArmy)
{
    CHandle* enemy = Make(kBarracks, LandCell(80), 1);
    // The army must be bound first, because joining is written to its home: the target goes to the
    // barracks, and the enemy lists the barracks' ID as attacker, not the troop's.
    Call(m_Troop, CPropertyArmy::kFunctionBindHome, {m_Barracks->m_ID});
    Call(m_Troop, CPropertyArmy::kFunctionJoinAttack, {enemy->m_ID});
    EXPECT_EQ(Military(m_Barracks)->m_Target, enemy->m_ID);
    EXPECT_EQ(Military(enemy)->m_Attackers, std::vector<int32> {m_Barracks->m_ID});
    EXPECT_EQ(Army(m_Troop)->GetArmyState(), 6) << "the home's committed army is live";

    CHandle* own = Make(kBarracks, LandCell(120), 0);
    Call(m_Troop, CPropertyArmy::kFunctionJoinSupport, {own->m_ID});
    EXPECT_EQ(Military(m_Barracks)->m_SupportTarget, own->m_ID);
    ASSERT_EQ(Military(own)->m_Supporters.size(), 1u);
    EXPECT_EQ(Military(own)->m_Supporters[0].HID, m_Barracks->m_ID);
    // A new supporter starts with a damage time of 0.
    EXPECT_EQ(Military(own)->m_Supporters[0].LastCloseCombatDamageTime, 0);

    // Targets of 0 or without military property name nothing.
    Call(m_Troop, CPropertyArmy::kFunctionJoinSupport, {0});
    // A target of 0 is ignored and does not clear the field, so the earlier support target is
    // still there.
    EXPECT_EQ(Military(m_Barracks)->m_SupportTarget, own->m_ID);
}

// Each step adds a condition and leaves the earlier ones in place, so the results give the order
// of the rules: a scheduled target (3) beats marching attackers (4), which beat a live committed
// army (6). State 1 is the answer for the free army.
TEST_F(PropertyArmyTest, TheArmyStateTakesTheFirstRuleThatHolds)
{
    CPropertyArmy* army = Army(m_Troop);
    EXPECT_EQ(army->GetArmyState(), 1) << "a free walking army";
    Call(m_Troop, CPropertyArmy::kFunctionBindHome, {m_Barracks->m_ID});
    CPropertyMilitaryObject* home = Military(m_Barracks);
    EXPECT_EQ(army->GetArmyState(), 6);
    // The home's members are changed directly and no tick follows, so GetArmyState has to work
    // from the home's present values on each call.
    home->m_MarchingAttackers.push_back(12345);
    EXPECT_EQ(army->GetArmyState(), 4);
    home->m_ScheduledTarget = 54321;
    EXPECT_EQ(army->GetArmyState(), 3);
}

TEST_F(PropertyArmyTest, TheConstructGUIDFunctionAnswersOnlyForOneToThree)
{
    // Within 1 to 3 the answer is 109320 + N, so 2 gives 109322. The rows 0, 4 and -1 lie just
    // outside the range or below zero and must give 0.
    const struct {
        int32 m_N;
        int32 m_GUID;
    } cases[] = {{0, 0}, {1, 109321}, {2, 109322}, {3, 109323}, {4, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Call(m_Troop, CPropertyArmy::kFunctionGetConstructGUID, {c.m_N}), c.m_GUID) << c.m_N;
    EXPECT_EQ(Call(m_Troop, CPropertyArmy::kFunctionGetLeaderGUID, {}), 105001);
    EXPECT_EQ(Call(m_Troop, CPropertyArmy::kFunctionGetDefenderGUID, {}), 109311);
    EXPECT_EQ(Call(m_Troop, CPropertyArmy::kFunctionGetArcherGUID, {}), 109312);
    EXPECT_EQ(Call(m_Troop, CPropertyArmy::kFunctionGetPatrolGUID, {}), 109313);
}

TEST_F(PropertyArmyTest, TheCommittedArmyFunctionLeavesTheResultAloneWithoutMilitaryProperty)
{
    // The function reads the military property of the troop itself, not that of a home; this army
    // has none.
    Military(m_Troop)->m_CommittedArmy = 4711;
    EXPECT_EQ(Call(m_Troop, CPropertyArmy::kFunctionGetCommittedArmy, {}), 4711);

    // An army property on an object without military property.
    CHandle* walker = Make(kWalker, m_Here);
    // The property is built on its own and tied to the walker by Init, which gives an army whose
    // object lacks the military property.
    CPropertyArmy army;
    army.Init(walker, PROPERTYCREATE_NEW);
    CScriptStack stack;
    // A preset value shows whether the result was written. The call returns true, so the function
    // counts as served even though 77 stays untouched.
    int32 result = 77;
    EXPECT_TRUE(army.CallFunction(nullptr, CPropertyArmy::kFunctionGetCommittedArmy, stack, 0, &result));
    EXPECT_EQ(result, 77);
    EXPECT_EQ(army.GetArmyState(), 1);
}

TEST_F(PropertyArmyTest, TheSpeedIndexIsCheckedAndTheBlockValueBecomesTheForcedSpeed)
{
    CPropertyWalking* walking = Walking(m_Troop);
    const struct {
        int32 m_Index;
        int64 m_Speed;
    } cases[] = {{0, 3072}, {1, 4096}, {2, 6144}, {3, 6144}, {-1, 6144}, {1000, 6144}};
    // The rows run in order on the same troop, so the out-of-range indices 3, -1 and 1000 are
    // checked against the 6144 that index 2 has just set.
    for (const auto& c : cases) {
        Call(m_Troop, CPropertyArmy::kFunctionSetArmySpeed, {c.m_Index});
        EXPECT_EQ(walking->m_SpeedFactor, c.m_Speed) << c.m_Index;
    }
}

TEST_F(PropertyArmyTest, ClearingWithoutPlaceholderLeavesTheList)
{
    CPropertyArmy* army = Army(m_Troop);
    army->m_RelocationObjects = {1, 2, 3};
    army->ClearRelocation();
    EXPECT_EQ(army->m_RelocationObjects, (std::vector<int32> {1, 2, 3}));
    // The made-up IDs are taken out again so that they do not outlast the test body.
    army->m_RelocationObjects.clear();
}

TEST_F(PropertyArmyTest, TheSiteIsClearedThroughTileObjectsEvenWithAnEmptyList)
{
    CPropertyArmy* army = Army(m_Troop);
    CHandle* marker = Make(kCampMarker, LandCell(200));
    ASSERT_NE(marker, nullptr);
    // Set directly and not through the script function, so the list is certain to be empty and
    // only the tile can change the answer below.
    army->m_RelocationPlaceholder = marker->m_ID;
    army->m_RelocationObjects.clear();
    EXPECT_EQ(Call(m_Troop, CPropertyArmy::kFunctionClearRelocationSite, {}), 0) << "nothing stands there";

    // A ruin tile (kind 3) under the placeholder counts.
    CWallNetwork* topology = CGOPManager::GetInstance()->GetWallNetwork();
    // The code has to go on the marker's own tile, so the tile is worked out from its position.
    const POINT tile = PositionToTile(marker->m_Position);
    topology->SetTileCode(tile.x, tile.y, CWallNetwork::MakeCode(3, 0, 0, CWallNetwork::kFlagRegistered));
    EXPECT_EQ(Call(m_Troop, CPropertyArmy::kFunctionClearRelocationSite, {}), 1);
    // The wall network belongs to the manager singleton, so the ruin is taken off again before the
    // test ends.
    topology->SetTileCode(tile.x, tile.y, 0);
}

TEST_F(PropertyArmyTest, TheSiteDamageIsSplitByTheListSizeTakenBeforeDeadEntriesGo)
{
    CPropertyArmy* army = Army(m_Troop);
    CHandle* marker = Make(kCampMarker, LandCell(200));
    CHandle* house = Make(kBarracks, LandCell(240), 1);
    // The reference for the damage: same kind and same player as the house, hit directly with the
    // expected amount. Comparing the two avoids writing down the resulting hitpoints.
    CHandle* twin = Make(kBarracks, LandCell(280), 1);
    army->m_RelocationPlaceholder = marker->m_ID;
    army->m_RelocationObjects = {house->m_ID, 999999};
    // The list holds two entries when the share is worked out, so the house takes 10 * -100 / 2 =
    // -500. Dividing after the dead entry 999999 had gone would give -1000.
    EXPECT_EQ(Call(m_Troop, CPropertyArmy::kFunctionClearRelocationSite, {}), 1);
    EXPECT_EQ(army->m_RelocationObjects, std::vector<int32> {house->m_ID});
    // DamageRelocation 10 over a list of two.
    Hitpoints(twin)->ChangeHitpoints(10 * -100 / 2, 1000, m_Troop->m_ID, true);
    EXPECT_EQ(Hitpoints(house)->m_HitpointsR, Hitpoints(twin)->m_HitpointsR);
    // Without this check the comparison above would also pass if neither building had lost health.
    EXPECT_LT(Hitpoints(house)->m_HitpointsR, CPropertyHitpoints::kFullHealth);
    army->m_RelocationPlaceholder = 0;
}

TEST_F(PropertyArmyTest, APlaceholderMarksTheObjectsOnItsSiteAndGoesWithClearRelocation)
{
    CPropertyArmy* army = Army(m_Troop);
    CHandle* marker = Make(kCampMarker, LandCell(200));
    // Kept apart from the handle, which is no longer valid once the placeholder has been removed.
    const int32 markerHID = marker->m_ID;
    Call(m_Troop, CPropertyArmy::kFunctionSetRelocationPlaceholder, {markerHID});
    EXPECT_EQ(army->m_RelocationPlaceholder, markerHID);
    EXPECT_EQ(m_Troop->GetGameIsland()->GetLandArmies().count(m_Troop->m_ID), 1u);
    army->ClearRelocation();
    // After clearing, the member may name an object that no longer exists, so whoever reads it has
    // to look the handle up and allow for nullptr.
    EXPECT_EQ(army->m_RelocationPlaceholder, markerHID) << "the HID itself stays";
    EXPECT_TRUE(army->m_RelocationObjects.empty());
    Tick(2);
    EXPECT_EQ(GetHandleByHID(markerHID, m_World), nullptr) << "the placeholder was removed";
}

TEST_F(PropertyArmyTest, TheRelocateCooldownFunctionStartsTheAggressiveOneForOne)
{
    CPropertyMilitaryObject* home = Military(m_Barracks);
    // The value is 4000 and the addition 50. The started cooldown must be 4000, not 4050, and the
    // addition must still be reset to 0.
    home->m_CooldownValues[CPropertyMilitaryObject::COOLDOWN_AGGRESSIVERELOCATE] = 4000;
    home->m_CooldownAdditions[CPropertyMilitaryObject::COOLDOWN_AGGRESSIVERELOCATE] = 50;
    Call(m_Troop, CPropertyArmy::kFunctionStartRelocateCooldown, {m_Barracks->m_ID, 1});
    EXPECT_EQ(home->m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_AGGRESSIVERELOCATE], 4000);
    EXPECT_EQ(home->m_CooldownAdditions[CPropertyMilitaryObject::COOLDOWN_AGGRESSIVERELOCATE], 0);
    EXPECT_EQ(home->m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_RELOCATE], 0);
    // A second argument other than 1 starts the plain cooldown. Its 3000 is not set in this test
    // but comes with the barracks.
    Call(m_Troop, CPropertyArmy::kFunctionStartRelocateCooldown, {m_Barracks->m_ID, 2});
    EXPECT_EQ(home->m_ActiveCooldowns[CPropertyMilitaryObject::COOLDOWN_RELOCATE], 3000);
}

TEST_F(PropertyArmyTest, TheCampSiteIsWrittenToTheScriptsVariables)
{
    // Both variables start at -5, so an untouched variable can be told from a written one.
    CScriptVariables script(m_AI, 0, {{"x", -5}, {"y", -5}});
    const int32 found =
        script.Call(Army(m_Troop), CPropertyArmy::kFunctionFindCampSite, {script.Reference("x"), script.Reference("y")});
    int32 x = 0;
    int32 y = 0;
    // The direct call must agree with the script call made before it, so the search has to give
    // the same answer twice for an unchanged world.
    ASSERT_EQ(found, Army(m_Troop)->FindCampSite(x, y) ? 1 : 0);
    if (found == 1) {
        EXPECT_EQ(script.Value("x"), x);
        EXPECT_EQ(script.Value("y"), y);
        // The site may lie at most 6 * 4096 = 24576 position units from the army along x.
        EXPECT_LE(std::abs(x - static_cast<int32>(m_Troop->m_Position.m_x)), 6 * 4096);
    } else {
        EXPECT_EQ(script.Value("x"), -5);
    }
}

TEST_F(PropertyArmyTest, HandingOverPassesHealthIdentityNameAndSelection)
{
    CHandle* camp = Make(kCamp, LandCell(160));
    Hitpoints(m_Troop)->SetHitpoints(100);
    m_Troop->SetHandleName(CZQStringW(u"Blue troop"));
    Military(m_Troop)->m_UniqueMilitaryObjectID = 17;
    m_World->SelectByHID(m_Troop->m_ID);
    // No tick runs after this call, so everything checked below, including the troop's removal
    // from the player's list, has to happen within the call itself.
    Call(m_Troop, CPropertyArmy::kFunctionHandOver, {camp->m_ID});
    EXPECT_EQ(Hitpoints(camp)->GetHitpoints(), 100);
    EXPECT_EQ(camp->GetHandleName(), CZQStringW(u"Blue troop"));
    EXPECT_EQ(Military(camp)->m_UniqueMilitaryObjectID, 17);
    EXPECT_EQ(m_World->GetFirstSelected()->m_ID, camp->m_ID);
    CPlayer* player = m_Engine->GetPlayer(0);
    EXPECT_EQ(std::count(player->m_Troops.begin(), player->m_Troops.end(), m_Troop->m_ID), 0);
}

TEST_F(PropertyArmyTest, ReturningHomeStartsTheModuleWithTheHomeAndTheFlag)
{
    Call(m_Troop, CPropertyArmy::kFunctionBindHome, {m_Barracks->m_ID});
    Army(m_Troop)->m_LastGoalHID = 5;
    // Drops whatever was recorded up to now, so the single start counted below is the one from
    // ReturnHome.
    m_AI->m_Starts.clear();
    Army(m_Troop)->ReturnHome(true);
    ASSERT_EQ(m_AI->m_Starts.size(), 1u);
    // The flag true arrives as the argument 1 after the home's ID, and the last field is the
    // troop's ID.
    EXPECT_EQ(m_AI->m_Starts[0], (CRecordingAI::SStart {0, "ReturningArmy", {m_Barracks->m_ID, 1}, m_Troop->m_ID}));
    EXPECT_EQ(Army(m_Troop)->m_LastGoalHID, 0);
}

TEST_F(PropertyArmyTest, AWalkPreparedToAnObjectOrBetweenTwoNotesTheGoalOnTheArmy)
{
    CHandle* other = Make(kBarracks, LandCell(80));
    ASSERT_NE(other, nullptr);
    // Only the preparation is run, with no tick, so the goal must be noted at that point and not
    // when the troop sets off.
    Walking(m_Troop)->PrepareMoveToObject(m_Barracks->m_ID, false);
    EXPECT_EQ(Army(m_Troop)->m_LastGoalHID, m_Barracks->m_ID);
    Walking(m_Troop)->PrepareMoveBetweenObjects(m_Barracks->m_ID, other->m_ID);
    EXPECT_EQ(Army(m_Troop)->m_LastGoalHID, other->m_ID) << "the second object is the goal";
}

TEST_F(PropertyArmyTest, EveryFunctionOfGroup23IsServedAndOtherIdsAreNot)
{
    const std::vector<SScriptFunction> cases = {
        {0x170B3BA, 1}, {0x172C98D, 0}, {0x172CB40, 0}, {0x1743FE9, 1}, {0x17507B8, 1}, {0x175964D, 1},
        {0x17607DC, 0}, {0x177EAF8, 0}, {0x1799018, 0}, {0x17AEF5A, 0}, {0x17B27F0, 1}, {0x17B3324, 1},
        {0x17C264D, 2}, {0x17CF283, 2}, {0x17CF7D4, 1}, {0x17F60A3, 1}, {0x17F6DA9, 0},
    };
    // Fails when a row is added or lost, so the table has to be kept in step with the served
    // functions.
    EXPECT_EQ(cases.size(), 17u);
    // The group is the ID shifted right by 20 bits: 0x17 is 23. The three foreign IDs lie in the
    // same group, and 0x170B3BB is just one above a served ID, so matching the group or a range is
    // not enough.
    ExpectServesOnly(m_Troop, Army(m_Troop), cases, {0x1700000, 0x170B3BB, 0x17FFFFF}, 3);
}

TEST_F(PropertyArmyTest, TheStoredFormHoldsTheFourMembersAlwaysAndAMissingOneKeepsItsValue)
{
    CPropertyArmy* army = Army(m_Troop);
    army->m_HomeBase = 11;
    army->m_RelocationPlaceholder = 22;
    army->m_LastGoalHID = 33;
    // Filled so that its absence from the expected text shows that the list is not stored.
    army->m_RelocationObjects = {44};
    CTestMemoryFile file;
    {
        // The archive has its own block so that it is destroyed before the text is read.
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("Army");
        army->Serialize(archive, true);
        archive.EndElement("Army");
    }
    EXPECT_EQ(file.Text(), "<Army><m_HomeBase>11</m_HomeBase>\r\n"
                           "<m_RelocationPlaceholder>22</m_RelocationPlaceholder>\r\n"
                           "<m_BaseCampGUID>109302</m_BaseCampGUID>\r\n"
                           "<m_LastGoalHID>33</m_LastGoalHID>\r\n"
                           "</Army>\r\n");
    CPropertyArmy loaded;
    // The partial text has no such element. Loading must leave the 7 alone and still report
    // success.
    loaded.m_LastGoalHID = 7;
    CTestMemoryFile partial("<Army>\n  <m_HomeBase>5</m_HomeBase>\n</Army>\n");
    CInOut reader;
    ASSERT_TRUE(reader.Open(&partial, true, true, false));
    ASSERT_TRUE(reader.BeginElement("Army"));
    EXPECT_TRUE(loaded.Serialize(reader, true));
    EXPECT_EQ(loaded.m_HomeBase, 5);
    EXPECT_EQ(loaded.m_LastGoalHID, 7);
    EXPECT_TRUE(loaded.m_RelocationObjects.empty());
    // These IDs were made up for the text, so the army is set back to having no home and no site
    // before the test ends.
    army->m_HomeBase = 0;
    army->m_RelocationPlaceholder = 0;
    army->m_RelocationObjects.clear();
}
