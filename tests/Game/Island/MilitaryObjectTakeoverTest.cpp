// A fortress of the bundled data taken over on the bundled map with every
// kind of relation around it: after the tick of the owner change no
// military object, army, player list or island army list names its old HID.

#include "tests/Game/Island/MilitaryTestSupport.h"

#include "Game/Player.h"

#include <algorithm>
#include <sstream>
#include <string>

using namespace MilitaryTest;

namespace
{

constexpr int32 kTower = 109200;
constexpr int32 kFortress = 109202;

class MilitaryObjectTakeoverTest : public CMilitaryWorld
{
protected:
    // A troop of the player bound to the home.
    CHandle* BoundTroop(CHandle* home, int32 player, int32 cell)
    {
        CHandle* troop = Make(kTroop, LandCell(cell), player);
        Call(troop, CPropertyArmy::kFunctionBindHome, {home->m_ID});
        EXPECT_EQ(Military(home)->m_CommittedArmy, troop->m_ID);
        return troop;
    }
    // Every place that holds a relation and names the HID, one line each.
    std::string WhoNames(int32 hid)
    {
        std::ostringstream out;
        auto check = [&](const CBaseObject* object, const char* member, int32 value) {
            if (value == hid)
                out << object->m_GUID << " " << object->m_ID << " " << member << "\n";
        };
        auto checkList = [&](const CBaseObject* object, const char* member, const std::vector<int32>& values) {
            for (const int32 value : values)
                check(object, member, value);
        };
        std::vector<CBaseObject*> objects;
        m_World->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, m_World->GetWidth(), m_World->GetHeight()},
                                  objects);
        for (CBaseObject* object : objects) {
            if (const CPropertyMilitaryObject* military = Military(object)) {
                check(object, "m_Target", military->m_Target);
                check(object, "m_ScheduledTarget", military->m_ScheduledTarget);
                checkList(object, "m_Attackers", military->m_Attackers);
                checkList(object, "m_MarchingAttackers", military->m_MarchingAttackers);
                checkList(object, "m_DirectAttackers", military->m_DirectAttackers);
                for (const CPropertyMilitaryObject::SupporterRecord& supporter : military->m_Supporters)
                    check(object, "m_Supporters", supporter.HID);
                checkList(object, "m_MarchingSupporters", military->m_MarchingSupporters);
                check(object, "m_SupportTarget", military->m_SupportTarget);
                check(object, "m_ScheduledSupportTarget", military->m_ScheduledSupportTarget);
                check(object, "m_CommittedArmy", military->m_CommittedArmy);
            }
            if (const CPropertyArmy* army = Army(object))
                check(object, "m_HomeBase", army->m_HomeBase);
        }
        auto listed = [&](const std::string& where, const std::vector<int32>& values) {
            if (std::find(values.begin(), values.end(), hid) != values.end())
                out << where << "\n";
        };
        for (int32 id = 0; id <= 29; ++id)
            if (const CPlayer* player = m_Engine->GetPlayer(id)) {
                const std::string name = "player " + std::to_string(id);
                listed(name + " m_Troops", player->m_Troops);
                listed(name + " m_Towers", player->m_Towers);
                listed(name + " m_Forts", player->m_Forts);
            }
        if (CIsland* island = m_World->GetIsland(1)) {
            for (int32 slot = 0; slot <= 8; ++slot)
                listed("island army list " + std::to_string(slot), island->GetMarchingArmies(slot));
            if (island->GetLandArmies().count(hid))
                out << "island land armies\n";
        }
        return out.str();
    }
};

} // namespace

TEST_F(MilitaryObjectTakeoverTest, AfterTheOwnerChangesTickNoRelationNamesTheOldHID)
{
    CHandle* fortress = Make(kFortress, LandCell(400), 1);
    CPropertyMilitaryObject* military = Military(fortress);
    ASSERT_NE(military, nullptr);
    const int32 old = fortress->m_ID;

    // Attacked by an army home whose army has joined, by one whose army marches and by a tower.
    CHandle* siege = Make(kBarracks, LandCell(40), 0);
    CHandle* siegeTroop = BoundTroop(siege, 0, 0);
    Call(siegeTroop, CPropertyArmy::kFunctionJoinAttack, {old});
    CHandle* marching = Make(kBarracks, LandCell(80), 0);
    Military(marching)->AttackTarget(old);
    CHandle* tower = Make(kTower, LandCell(120), 0);
    Military(tower)->AttackTarget(old);
    // Supported by an army home whose army has joined and by one on the way.
    CHandle* helper = Make(kBarracks, LandCell(160), 1);
    CHandle* helperTroop = BoundTroop(helper, 1, 200);
    Call(helperTroop, CPropertyArmy::kFunctionJoinSupport, {old});
    CHandle* coming = Make(kBarracks, LandCell(240), 1);
    Military(coming)->SupportObject(old);
    // The fortress itself fires at a tower, is on its way to support a
    // friend and has a troop of its own.
    CHandle* enemyTower = Make(kTower, LandCell(280), 0);
    military->AttackTarget(enemyTower->m_ID);
    CHandle* friendHome = Make(kBarracks, LandCell(320), 1);
    military->SupportObject(friendHome->m_ID);
    CHandle* ownTroop = BoundTroop(fortress, 1, 360);

    // Every kind is there before.
    EXPECT_EQ(military->m_Attackers, std::vector<int32> {siege->m_ID});
    EXPECT_EQ(military->m_MarchingAttackers, std::vector<int32> {marching->m_ID});
    EXPECT_EQ(military->m_DirectAttackers, std::vector<int32> {tower->m_ID});
    ASSERT_EQ(military->m_Supporters.size(), 1u);
    EXPECT_EQ(military->m_MarchingSupporters, std::vector<int32> {coming->m_ID});
    EXPECT_EQ(military->m_Target, enemyTower->m_ID);
    EXPECT_EQ(military->m_ScheduledSupportTarget, friendHome->m_ID);
    EXPECT_EQ(military->m_CommittedArmy, ownTroop->m_ID);
    const std::string before = WhoNames(old);
    for (const char* member : {"m_Target", "m_ScheduledTarget", "m_SupportTarget", "m_ScheduledSupportTarget",
                               "m_DirectAttackers", "m_MarchingSupporters", "m_HomeBase", "m_Forts"})
        EXPECT_NE(before.find(member), std::string::npos) << member << "\n" << before;

    fortress->GetHitpointsProperty()->ChangeHitpoints(-1000000, 1, siege->m_ID, true);
    Tick();
    ASSERT_EQ(fortress->m_PlayerID, 0) << "the first attacker's player takes it";
    ASSERT_NE(fortress->m_ID, old);
    EXPECT_EQ(WhoNames(old), "");
    // Its own troop was released to pay its own way.
    EXPECT_EQ(Army(ownTroop)->m_HomeBase, 0);
    EXPECT_EQ(military->m_CommittedArmy, 0);
    // The new owner's list has it under its new HID.
    const std::vector<int32>& forts = m_Engine->GetPlayer(0)->m_Forts;
    EXPECT_NE(std::find(forts.begin(), forts.end(), fortress->m_ID), forts.end());
}
