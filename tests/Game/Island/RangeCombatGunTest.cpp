// The cannon battery of the bundled data on the bundled map: its gun stands
// on the battery's turn mount with its crew on the gun's turn dummies, turns
// toward its target at the asset's speed before it fires, and goes with the
// battery.

#include "tests/Game/Island/MilitaryTestSupport.h"

#include "Components2/GOP/PropertyMesh.h"
#include "Game/Island/PropertySelection.h"
#include "Game/Player.h"

#include <algorithm>

using namespace MilitaryTest;

namespace
{

constexpr int32 kBattery = 110300;
constexpr int32 kCannon = 110301;
constexpr int32 kHouse = 102001;
constexpr int64 kDegree = 1 << 12;
// The balancing's "SequenceIDs" entry "fight01".
constexpr int32 kFight01 = 1023;

class RangeCombatGunTest : public CMilitaryWorld
{
protected:
    void SetUp() override
    {
        CMilitaryWorld::SetUp();
        m_Battery = Make(kBattery, LandCell(40), 0);
        ASSERT_NE(Military(m_Battery), nullptr);
        // The gun comes with the battery's first tick.
        Tick();
    }
    CHandle* Gun() const
    {
        const CPropertyMilitaryObject* military = Military(m_Battery);
        return military->m_Guns.empty() ? nullptr : GetHandleByHID(military->m_Guns[0].gunHID, m_World);
    }
    CHandle* Crew() const
    {
        const CPropertyMilitaryObject* military = Military(m_Battery);
        if (military->m_Guns.empty() || military->m_Guns[0].turnOperatorHIDs.empty())
            return nullptr;
        return GetHandleByHID(military->m_Guns[0].turnOperatorHIDs[0], m_World);
    }
    // The crew stands on the gun's dummy (ground position).
    void ExpectCrewOn(const char* dummy) const
    {
        CFixedVector3 seat;
        int64 heading = 0;
        ASSERT_TRUE(Gun()->GetDummyWorldPosition(dummy, seat, heading)) << dummy;
        ASSERT_NE(Crew(), nullptr);
        EXPECT_EQ(Crew()->m_Position.m_x, seat.m_x) << dummy;
        EXPECT_EQ(Crew()->m_Position.m_z, seat.m_z) << dummy;
    }

    CHandle* m_Battery = nullptr;
};

} // namespace

TEST_F(RangeCombatGunTest, TheBatteryGetsOneGunOnItsMountWithAnUnselectableCrewOnTheTurnDummy)
{
    CPropertyMilitaryObject* military = Military(m_Battery);
    EXPECT_EQ(military->m_CombatType, CPropertyMilitaryObject::COMBAT_RANGECOMBATARMY);
    EXPECT_EQ(military->m_GunGUID, kCannon);
    EXPECT_EQ(military->m_GunTurnSpeed, 90 * kDegree);
    EXPECT_EQ(military->m_GunAttackAngle, 20 * kDegree);
    ASSERT_EQ(military->m_Guns.size(), 1u);
    CHandle* gun = Gun();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->m_GUID, kCannon);
    EXPECT_EQ(gun->m_PlayerID, 0);
    EXPECT_EQ(gun->m_Direction, 0);
    CFixedVector3 mount;
    int64 heading = 0;
    ASSERT_TRUE(m_Battery->GetDummyWorldPosition("rotate01", mount, heading));
    EXPECT_EQ(gun->m_Position.m_x, mount.m_x);
    EXPECT_EQ(gun->m_Position.m_z, mount.m_z);

    // One "turn_cw" dummy: one crew figure of the turn operator kind.
    ASSERT_EQ(military->m_Guns[0].turnOperatorHIDs.size(), 1u);
    CHandle* crew = Crew();
    ASSERT_NE(crew, nullptr);
    EXPECT_EQ(crew->m_GUID, CPropertyMilitaryObject::kTurnOperatorGUID);
    EXPECT_EQ(crew->m_PlayerID, 0);
    ExpectCrewOn("turn_cw01");
    const auto* selection = dynamic_cast<const CPropertySelection*>(crew->GetProperty(PROPERTYTYPE_SELECTION));
    ASSERT_NE(selection, nullptr);
    EXPECT_FALSE(selection->IsSelectable());

    // A battery with its gun makes no second one.
    Tick(5);
    EXPECT_EQ(military->m_Guns.size(), 1u);
}

TEST_F(RangeCombatGunTest, TheGunTurnsNineDegreesATickTowardTheTargetAndFiresOnceAligned)
{
    CPropertyMilitaryObject* military = Military(m_Battery);
    CHandle* gun = Gun();
    ASSERT_NE(gun, nullptr);
    // Eight tiles away, a quarter turn counter-clockwise from the gun's heading.
    const CFixedVector2 at(m_Battery->m_Position.m_x, m_Battery->m_Position.m_z);
    CFixedVector2 probe = at;
    probe.m_z += 8 << 12;
    CHandle* house = Make(kHouse, probe, 1);
    ASSERT_NE(house, nullptr);
    const int64 aim = at.AngleTo(probe);
    ASSERT_EQ(aim, 90 * kDegree);
    military->AttackTarget(house->m_ID);
    ASSERT_EQ(military->m_Target, house->m_ID);

    // 90 * 100 / 1000 degrees a tick, counter-clockwise, the last step on
    // the aim; the crew works on the counter-clockwise dummy; no shot while
    // the gun points more than 10 degrees away.
    int64 before = gun->m_Direction;
    int32 ticks = 0;
    while (military->m_DelayedRangeCombatDamages.empty() && ticks < 60) {
        Tick();
        ++ticks;
        const int64 after = gun->m_Direction;
        if (after != before) {
            EXPECT_EQ(after, std::min(aim, before + 9 * kDegree)) << ticks;
            ExpectCrewOn("turn_ccw01");
        }
        const bool fired = !military->m_DelayedRangeCombatDamages.empty();
        if (fired) {
            EXPECT_LE(aim - before, 10 * kDegree) << ticks << " fired only aligned";
        } else if (aim - before > 10 * kDegree) {
            EXPECT_NE(after, before) << ticks << " a gun that points away turns";
        }
        before = after;
    }
    ASSERT_FALSE(military->m_DelayedRangeCombatDamages.empty()) << "no shot in " << ticks << " ticks";
    EXPECT_GE(ticks, 9) << "nine steps of 9 degrees come first";
    EXPECT_EQ(military->m_DelayedRangeCombatDamages[0].TargetHID, house->m_ID);
    // The gun played its shot, which holds the turn until it ends.
    const auto* mesh = dynamic_cast<const CPropertyMesh*>(gun->GetProperty(PROPERTYTYPE_MESH));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetCurSequenceID(), kFight01);
    EXPECT_GT(military->m_ShootAnimationEndTime, m_Engine->GetGameTime());
}

TEST_F(RangeCombatGunTest, TheGunAndItsCrewGoWithTheBattery)
{
    const int32 gunHID = Military(m_Battery)->m_Guns.at(0).gunHID;
    const int32 crewHID = Military(m_Battery)->m_Guns.at(0).turnOperatorHIDs.at(0);
    m_Battery->RequestRemoval();
    Tick(3);
    for (const int32 hid : {gunHID, crewHID}) {
        const CHandle* object = GetHandleByHID(hid, m_World);
        EXPECT_TRUE(!object || object->GetStatus() == CHandle::STATUS_REMOVAL_PENDING) << hid;
    }
}
