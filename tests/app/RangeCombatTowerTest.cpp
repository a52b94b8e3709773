// The bundled map's guard tower in the running game: player 0's tower on
// island 1 with an enemy house of player 1 placed in its range, it
// finds the house by itself and fires, the delayed impacts land and the house
// falls and is removed; two runs from the same start agree tick by tick.

#include "LevelStartTestSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Player.h"

#include <gtest/gtest.h>

namespace
{

constexpr int32 kTower = 109200;
constexpr int32 kHouse = 102001;
constexpr int32 kTicks = 120;

class RangeCombatTowerTest : public CLevelStartFixture {
protected:
    // The bundled map's tower of player 0 on island 1 and an enemy house of
    // player 1 placed on free land 6 tiles from it; the house's HID.
    int32 PlaceTowerAndHouse()
    {
        CWorldManager* world = World();
        CIsland* island = world ? world->GetIsland(1) : nullptr;
        if (!island) {
            ADD_FAILURE() << "no island 1";
            return 0;
        }
        std::vector<CBaseObject*> objects;
        world->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, world->GetWidth(), world->GetHeight()},
                                objects);
        const CBaseObject* tower = nullptr;
        for (const CBaseObject* object : objects)
            if (object->m_GUID == kTower && object->m_PlayerID == 0)
                tower = object;
        if (!tower) {
            ADD_FAILURE() << "no tower of player 0 on the map";
            return 0;
        }
        m_Tower = tower->m_ID;
        // Well within the tower's 12 tiles.
        CFixedVector3 houseAt;
        bool found = false;
        for (const auto& [dx, dz] : {std::pair {0, -6}, {6, 0}, {-6, 0}, {0, 6}}) {
            houseAt = tower->m_Position;
            houseAt.m_x += static_cast<int64>(dx) << 12;
            houseAt.m_z += static_cast<int64>(dz) << 12;
            world->SnapToGrid(kHouse, 0, 0, houseAt);
            if ((found = island->CanBuildAt(houseAt, 0, kHouse, 0, false)))
                break;
        }
        if (!found) {
            ADD_FAILURE() << "no place for the house";
            return 0;
        }
        m_House = world->CreateObjectHID("", 0, "", 1, &houseAt, 0, kHouse, 0, 0);
        // At war: the tower may attack the house, and finds it by itself
        // (its own player's warehouse in range is no target).
        if (CPlayer* player = m_Control->m_GameEngine->GetPlayer(0))
            player->SetTreatyStatus(1, TREATY_WAR);
        if (CPlayer* player = m_Control->m_GameEngine->GetPlayer(1))
            player->SetTreatyStatus(0, TREATY_WAR);
        return m_House;
    }
    // The digests of each tick until the house is gone (or kTicks passed).
    std::vector<size_t> Run(bool& fell, int32& shots)
    {
        std::vector<size_t> digests;
        fell = false;
        shots = 0;
        for (int32 tick = 0; tick < kTicks && !fell; ++tick) {
            EXPECT_TRUE(Tick()) << tick;
            const CHandle* tower = GetHandleByHID(m_Tower);
            const auto* military =
                tower ? dynamic_cast<const CPropertyMilitaryObject*>(tower->GetProperty(PROPERTYTYPE_MILITARYOBJECT)) : nullptr;
            if (military && military->m_LastRangeCombatDamageTime == m_Control->m_GameEngine->GetGameTime())
                ++shots;
            if (military && m_FirstTarget == 0)
                m_FirstTarget = military->m_Target;
            fell = GetHandleByHID(m_House) == nullptr;
            digests.push_back(Digest());
            m_Texts.push_back(std::move(m_LastDigestText));
        }
        return digests;
    }

    std::vector<std::string> m_Texts;
    int32 m_Tower = 0;
    int32 m_House = 0;
    // The first target the tower's own search chose.
    int32 m_FirstTarget = 0;
};

} // namespace

TEST_F(RangeCombatTowerTest, ATowerShootsAnEnemyHouseUntilItFallsTheSameWayInTwoRuns)
{
    std::vector<size_t> first;
    for (int32 run = 0; run < 2; ++run) {
        // The same start: the game-create parameters as the program has them before a level.
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www")) << run;
        ASSERT_NE(PlaceTowerAndHouse(), 0) << run;
        const CHandle* tower = GetHandleByHID(m_Tower);
        ASSERT_NE(tower, nullptr);
        ASSERT_NE(tower->GetProperty(PROPERTYTYPE_MILITARYOBJECT), nullptr) << "the gate is open";
        bool fell = false;
        int32 shots = 0;
        const std::vector<size_t> digests = Run(fell, shots);
        const CHandle* house = GetHandleByHID(m_House);
        const CHandle* shooter = GetHandleByHID(m_Tower);
        const auto* towerMilitary =
            shooter ? dynamic_cast<const CPropertyMilitaryObject*>(shooter->GetProperty(PROPERTYTYPE_MILITARYOBJECT)) : nullptr;
        EXPECT_TRUE(fell) << run << " house " << (house ? house->GetHitpoints() : -1) << " target "
                          << (towerMilitary ? towerMilitary->m_Target : -1) << " house hid " << m_House;
        EXPECT_EQ(m_FirstTarget, m_House) << run << " the tower's own search chose it";
        m_FirstTarget = 0;
        // 500 hitpoints at 180 to 200 a shot: three shots.
        EXPECT_EQ(shots, 3) << run;
        if (run == 0) {
            first = digests;
        } else {
            ExpectSameTicks(first, digests, m_Texts);
        }
        End();
    }
}
