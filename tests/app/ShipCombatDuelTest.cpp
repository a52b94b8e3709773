// Two warships of the bundled data in the running game: on the bundled duel
// sea, player 0's and player 1's, at war from the level's script, lie six
// tiles apart within each other's range. Nobody orders them: each finds the
// other by itself. Player 1's has player 0's abeam and fires first, player
// 0's must turn its broadside first, and so falls. They fire broadsides
// until it falls; every shot carries the damage of "DamagePerSecond" over
// "AttackSpeed" shared by the muzzles in the arc, and two runs from the same
// start agree tick by tick.

#include "LevelStartTestSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Player.h"
#include "pathplanner/PathplannerEngine.h"

#include <gtest/gtest.h>

namespace
{

constexpr int32 kTicks = 300;
constexpr int32 kWarship = 110000;
// 10 hitpoints a second over 3000 ms, shared by the three muzzles of a side (20.12).
constexpr int64 kShotDamage = -(10000LL << 12);

CPropertyShipCombat* CombatOf(const CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyShipCombat*>(object->GetProperty(PROPERTYTYPE_SHIPCOMBAT)) : nullptr;
}

class ShipCombatDuelTest : public CLevelStartFixture {
protected:
    // The map's two warships: m_Ships[0] player 0's, m_Ships[1] player 1's.
    bool FindShips()
    {
        m_Ships[0] = m_Ships[1] = 0;
        int32 count = 0;
        for (CBaseObject* object : AllObjects(*World()))
            if (object->m_GUID == kWarship && (object->m_PlayerID == 0 || object->m_PlayerID == 1)) {
                m_Ships[object->m_PlayerID] = object->m_ID;
                ++count;
            }
        return count == 2 && m_Ships[0] > 0 && m_Ships[1] > 0;
    }
    // The digests of each tick until a ship is gone (or kTicks passed); the
    // loser's index. Counts the broadsides and shots of each ship: a shot
    // lands before the next reload is over, so on the tick of a broadside
    // every pending shot is one of it.
    std::vector<size_t> Run(int32& loser)
    {
        std::vector<size_t> digests;
        loser = -1;
        for (int32 tick = 0; tick < kTicks && loser < 0; ++tick) {
            EXPECT_TRUE(Tick()) << tick;
            for (int32 i = 0; i < 2; ++i) {
                const CPropertyShipCombat* combat = CombatOf(GetHandleByHID(m_Ships[i]));
                if (!combat) {
                    loser = i;
                    continue;
                }
                if (combat->m_BattleState == CPropertyShipCombat::BATTLE_FIGHT)
                    m_Fought[i] = true;
                if (combat->m_ReloadTime != combat->m_AttackSpeed)
                    continue;
                if (m_FirstBroadside[i] < 0)
                    m_FirstBroadside[i] = tick;
                ++m_Broadsides[i];
                for (const auto& shot : combat->m_DelayedRangeCombatDamages) {
                    EXPECT_EQ(shot.Damage, kShotDamage) << "ship " << i << " tick " << tick;
                    EXPECT_EQ(shot.TargetHID, m_Ships[1 - i]);
                    ++m_Shots[i];
                }
            }
            digests.push_back(Digest());
            m_Texts.push_back(std::move(m_LastDigestText));
        }
        return digests;
    }

    std::vector<std::string> m_Texts;
    int32 m_Ships[2] = {0, 0};
    int32 m_Shots[2] = {0, 0};
    int32 m_Broadsides[2] = {0, 0};
    int32 m_FirstBroadside[2] = {-1, -1};
    bool m_Fought[2] = {false, false};
};

} // namespace

TEST_F(ShipCombatDuelTest, TwoWarshipsAtWarFightWithBroadsidesUntilTheOneThatTurnedFallsTheSameWayInTwoRuns)
{
    // The warship's 100 hitpoints at 10 a shot: the loser falls to the tenth
    // shot, in the fourth broadside it takes.
    constexpr int32 kWhole = 100;
    std::vector<size_t> first;
    for (int32 run = 0; run < 2; ++run) {
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(Start(u"data/maps/DuelSea.www")) << run;
        ASSERT_TRUE(FindShips()) << run << " the duel sea's two warships";
        for (int32 i = 0; i < 2; ++i) {
            const CHandle* ship = GetHandleByHID(m_Ships[i]);
            ASSERT_NE(ship, nullptr);
            ASSERT_EQ(ship->GetHitpoints(), kWhole) << run << " both start whole";
        }
        m_Shots[0] = m_Shots[1] = 0;
        m_Broadsides[0] = m_Broadsides[1] = 0;
        m_FirstBroadside[0] = m_FirstBroadside[1] = -1;
        m_Fought[0] = m_Fought[1] = false;
        ASSERT_NE(CombatOf(GetHandleByHID(m_Ships[0])), nullptr) << "the gate is open";
        int32 loser = -1;
        const std::vector<size_t> digests = Run(loser);
        ASSERT_EQ(loser, 0) << run << " the ship that had to turn falls";
        const int32 winner = 1;
        CGameEngine* engine = m_Control->m_GameEngine;
        EXPECT_EQ(engine->GetPlayer(0)->GetTreatyStatus(1), TREATY_WAR) << run << " the level's script";
        EXPECT_EQ(engine->GetPlayer(1)->GetTreatyStatus(0), TREATY_WAR) << run;
        EXPECT_TRUE(m_Fought[0] && m_Fought[1]) << run;
        ASSERT_GE(m_FirstBroadside[0], 0) << run;
        EXPECT_LT(m_FirstBroadside[winner], m_FirstBroadside[0]) << run << " the ship with its enemy abeam fires first";
        EXPECT_GE(m_Broadsides[winner], (kWhole + 29) / 30) << run;
        EXPECT_GE(m_Shots[winner], kWhole / 10) << run;
        EXPECT_EQ(m_Shots[winner], 3 * m_Broadsides[winner]) << run << " three muzzles a side in the arc";
        const CHandle* survivor = GetHandleByHID(m_Ships[winner]);
        ASSERT_NE(survivor, nullptr);
        EXPECT_GT(survivor->GetHitpoints(), 0);
        // The loser's broadsides but perhaps the last, still in flight when it
        // fell, landed too (a damaged ship also smokes).
        EXPECT_GE(m_Broadsides[loser], 1) << run;
        EXPECT_EQ(m_Shots[loser], 3 * m_Broadsides[loser]) << run;
        EXPECT_LE(survivor->GetHitpoints(), kWhole - 30 * (m_Broadsides[loser] - 1)) << run << " both ships fired";
        if (run == 0)
            first = digests;
        else
            ExpectSameTicks(first, digests, m_Texts);
        End();
    }
}
