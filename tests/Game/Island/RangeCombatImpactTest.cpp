// Where a range hit on an army lands: a soldier bound to a home passes the
// damage to the home, one whose home is gone takes nothing, and a free army
// takes it itself.

#include "tests/Game/Island/MilitaryTestSupport.h"

using namespace MilitaryTest;

namespace
{

constexpr int32 kTower = 109200;
// -100000.0: 100 hitpoints at efficiency 100.
constexpr int64 kHit = -(100000LL << 12);

class RangeCombatImpactTest : public CMilitaryWorld
{
protected:
    void SetUp() override
    {
        CMilitaryWorld::SetUp();
        m_Tower = Make(kTower, LandCell(200), 1);
        m_Barracks = Make(kBarracks, LandCell(40), 0);
        m_Troop = Make(kTroop, LandCell(0), 0);
        ASSERT_NE(Military(m_Tower), nullptr);
        ASSERT_NE(Army(m_Troop), nullptr);
    }
    void Hit(CHandle* target) { Military(m_Tower)->ApplyRangeImpact(target, kHit, target->m_Position, CZQString()); }

    CHandle* m_Tower = nullptr;
    CHandle* m_Barracks = nullptr;
    CHandle* m_Troop = nullptr;
};

} // namespace

TEST_F(RangeCombatImpactTest, ABoundSoldierPassesTheHitToItsHome)
{
    Call(m_Troop, CPropertyArmy::kFunctionBindHome, {m_Barracks->m_ID});
    ASSERT_EQ(Army(m_Troop)->m_HomeBase, m_Barracks->m_ID);
    const int32 home = m_Barracks->GetHitpoints();
    const int32 soldier = m_Troop->GetHitpoints();
    Hit(m_Troop);
    EXPECT_EQ(m_Barracks->GetHitpoints(), home - 100);
    EXPECT_EQ(m_Troop->GetHitpoints(), soldier);
}

TEST_F(RangeCombatImpactTest, ASoldierWhoseHomeIsGoneTakesNothing)
{
    Army(m_Troop)->m_HomeBase = 999999;
    const int32 soldier = m_Troop->GetHitpoints();
    Hit(m_Troop);
    EXPECT_EQ(m_Troop->GetHitpoints(), soldier);
}

TEST_F(RangeCombatImpactTest, AFreeArmyTakesTheHitItself)
{
    ASSERT_EQ(Army(m_Troop)->m_HomeBase, 0);
    const int32 soldier = m_Troop->GetHitpoints();
    Hit(m_Troop);
    EXPECT_EQ(m_Troop->GetHitpoints(), soldier - 100);
}
