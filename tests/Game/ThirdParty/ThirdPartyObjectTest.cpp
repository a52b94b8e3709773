// The third party object (a guild station of player 1) on the bundled map:
// entering the world manager's set, the gate check with its info entries,
// the connected player and the lost-connection message, the sub-objects
// and their fate on an owner change, the pilgrimage's honour, a purchase's
// cooldown and caravan, and the stored members.

#include "tests/Game/ThirdParty/ThirdPartyTestSupport.h"

#include "Game/GameMessageQueue.h"
#include "Game/GameProperties.h"
#include "Game/Island/Warehouse.h"

using namespace ThirdPartyTest;

namespace
{

constexpr int32 kStation = 101901;
constexpr int32 kFarPlayer = 6;

// Puts one station of the party on the base class's world and keeps its third party property at
// hand. The tests call that property directly and set the clock with At, so each check happens at
// a chosen game time.
class ThirdPartyObjectTest : public CPartyWorld
{
protected:
    void SetUp() override
    {
        // The base class has to set up first, since Make and the player lookup work on the world
        // it prepares.
        CPartyWorld::SetUp();
        m_Station = Make(kStation, LandCell(40), kParty);
        ASSERT_NE(m_Station, nullptr);
        m_Property = static_cast<CPropertyThirdPartyObject*>(m_Station->GetProperty(PROPERTYTYPE_THIRDPARTYOBJECT));
        ASSERT_NE(m_Property, nullptr);
        // The human is the local player, which the test of the lost connection needs: its message
        // is meant for the local player only.
        m_Engine->m_CurPlayerID = kHuman;
    }
    // The player whose connection the party currently holds, or -1 for nobody.
    int32 Connected() { return Player(kParty)->m_UsingPlayer; }
    // Counts the entries instead of asking whether there is one, so that a message posted twice is
    // noticed.
    int32 CountQueued(int32 id)
    {
        const std::vector<int32> ids = QueuedMessages();
        return static_cast<int32>(std::count(ids.begin(), ids.end(), id));
    }

    CHandle* m_Station = nullptr;
    CPropertyThirdPartyObject* m_Property = nullptr;
};

} // namespace

TEST_F(ThirdPartyObjectTest, TheObjectJoinsAndLeavesTheWorldsThirdPartyObjects)
{
    EXPECT_TRUE(m_Property->NeedsUpdate());
    EXPECT_EQ(m_World->GetThirdPartyObjects().count(m_Station->m_ID), 1u);
    int32 unit = 0;
    int32 tooltip = 0;
    m_Property->GetProducedUnit(unit, tooltip);
    EXPECT_EQ(unit, 104001);
    EXPECT_EQ(tooltip, 32001);
    EXPECT_TRUE(m_Property->HasTradeData());
    // Called on the property alone. The handle itself stays, so its ID can still be looked up
    // afterwards.
    m_Property->Destroy(PROPERTYDESTROY_RELEASED);
    EXPECT_EQ(m_World->GetThirdPartyObjects().count(m_Station->m_ID), 0u);
}

TEST_F(ThirdPartyObjectTest, AGateOfPlayerSixIsOutOfRangeAndConnectsNobody)
{
    CHandle* gate = Make(kWarehouse, LandCell(60), kFarPlayer);
    ASSERT_NE(gate, nullptr);
    // The gate is set by hand, so the check judges this warehouse instead of searching for one.
    m_Property->m_GateHID = gate->m_ID;
    Player(kParty)->SetUsingPlayer(-1);
    // Before 300 ms of game time nothing is checked.
    At(200);
    m_Property->Update();
    // The gate's owner can be asked for although the check has not run yet; it follows from
    // m_GateHID alone.
    EXPECT_EQ(m_Property->GetGatePlayer(), kFarPlayer);
    At(1000);
    m_Property->Update();
    EXPECT_EQ(Connected(), -1);
    auto* info = static_cast<CPropertyInfoLayer*>(gate->GetProperty(PROPERTYTYPE_INFOLAYER));
    ASSERT_NE(info, nullptr);
    // The two entries name different reasons. Only the distance may be reported here, so the
    // street entry has to be absent.
    EXPECT_TRUE(info->HasInfo(CPropertyThirdPartyObject::kInfoOutOfRange));
    EXPECT_FALSE(info->HasInfo(CPropertyThirdPartyObject::kInfoWithoutStreet));
}

TEST_F(ThirdPartyObjectTest, LosingTheLocalPlayersConnectionPostsItsMessageOnce)
{
    CHandle* gate = Make(kWarehouse, LandCell(60), kFarPlayer);
    ASSERT_NE(gate, nullptr);
    m_Property->m_GateHID = gate->m_ID;
    // Starts connected to the local player, so that the check has a connection to lose.
    Player(kParty)->SetUsingPlayer(kHuman);
    At(1000);
    m_Property->Update();
    EXPECT_EQ(Connected(), -1);
    EXPECT_EQ(CountQueued(CPropertyThirdPartyObject::kMessageConnectionLost), 1);
    At(1100);
    // The party is no longer connected, so this update has nothing to lose. The count covers both
    // updates, and a repeated message would make it 2.
    m_Property->Update();
    EXPECT_EQ(CountQueued(CPropertyThirdPartyObject::kMessageConnectionLost), 1);
    // A gate that is gone is searched again; none is found, nobody connects.
    m_Property->m_GateHID = 987654;
    // The clock still stands at 1100: a gate that no longer exists is dropped without any game
    // time passing.
    m_Property->Update();
    EXPECT_EQ(m_Property->m_GateHID, 0);
    EXPECT_EQ(m_Property->GetGatePlayer(), -1);
}

TEST_F(ThirdPartyObjectTest, ASubObjectWithoutItsDummyStandsAtTheOwnerAndSurvivesAnOwnerChange)
{
    // The dummy name does not exist on the model, which forces the fallback to the station's own
    // position and direction.
    const int32 hid = m_Property->SpawnSubObject(kWarehouse, "no_such_dummy", 0);
    ASSERT_NE(hid, 0);
    CHandle* sub = GetHandleByHID(hid, m_World);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->m_Position.m_x, m_Station->m_Position.m_x);
    EXPECT_EQ(sub->m_Position.m_z, m_Station->m_Position.m_z);
    EXPECT_EQ(sub->m_Direction, m_Station->m_Direction);
    EXPECT_EQ(sub->m_PlayerID, kParty);
    EXPECT_EQ(m_Property->m_SubObjects, (std::vector<int32> {hid}));
    // The two destroy reasons differ. On an owner change the sub-objects stay listed and alive,
    // while a release empties the list.
    m_Property->Destroy(PROPERTYDESTROY_OWNERCHANGED);
    EXPECT_EQ(m_Property->m_SubObjects, (std::vector<int32> {hid}));
    EXPECT_NE(sub->GetStatus(), CHandle::STATUS_REMOVAL_PENDING);
    m_Property->Destroy(PROPERTYDESTROY_RELEASED);
    EXPECT_TRUE(m_Property->m_SubObjects.empty());
}

TEST_F(ThirdPartyObjectTest, ACooldownShorterThanAMinuteGivesNoPilgrimageHonour)
{
    Player(kHuman)->SetResource(1, 0);
    struct SCase {
        int32 m_Length;
        bool m_Honour;
    };
    // 59999 ms is one millisecond short of a minute and must give nothing; 120000 ms is two full
    // minutes and must give honour.
    for (const SCase& c : {SCase {59999, false}, SCase {120000, true}}) {
        // Cleared for each case, so that honour from an earlier one can not be mistaken for this
        // one's.
        Player(kHuman)->SetResource(1, 0);
        m_Property->m_cooldownLength = c.m_Length;
        m_Property->PilgrimageHonour(kHuman, 1);
        // The long case also depends on the balancing data: if entry 7 holds zero, no honour is
        // expected there either.
        EXPECT_EQ(Player(kHuman)->GetResource(1) > 0, c.m_Honour && g_Balancing->GetPilgrimage()->m_PilgrimageHonourPerMinute[7] > 0)
            << c.m_Length;
        // The comparison above would also accept a negative amount, so the short case is checked
        // for exactly zero.
        if (!c.m_Honour) {
            EXPECT_EQ(Player(kHuman)->GetResource(1), 0);
        }
    }
}

TEST_F(ThirdPartyObjectTest, APurchaseStartsTheCooldownAndSendsTheCaravan)
{
    At(5000);
    m_Property->StartCooldown();
    EXPECT_EQ(m_Property->m_cooldownLength, 30000);
    // The end of the cooldown is stored, not its start: 5000 + 30000 = 35000.
    EXPECT_EQ(m_Property->m_cooldownTime, 35000);
    At(20000);
    // With false the answer is in milliseconds, 35000 - 20000 = 15000. With true it is the
    // percentage of the length, 15000 of 30000, which is 50.
    EXPECT_EQ(m_Property->GetCooldownRemaining(false), 15000);
    EXPECT_EQ(m_Property->GetCooldownRemaining(true), 50);
    At(35000);
    // The stored end time itself already counts as over.
    EXPECT_EQ(m_Property->GetCooldownRemaining(true), 0);
    // Without an event module no caravan HID is answered, but it is under way.
    EXPECT_EQ(m_Property->SendCaravan(0, {{0, 5}}), -1);
    EXPECT_TRUE(m_Property->m_isCaravanActive);
}

TEST_F(ThirdPartyObjectTest, TheStoredMembersReadBack)
{
    m_Property->m_SubObjects = {12, 14};
    m_Property->m_isCaravanActive = true;
    m_Property->m_cooldownTime = 35000;
    m_Property->m_GateHID = 77;
    m_Property->m_cooldownLength = 30000;
    m_Property->m_LastReward = {0, 5, 109010, 0};
    const std::string text = Save(*m_Property);
    // Compares the positions of the two tags, because the order in which members are written is
    // part of the format.
    EXPECT_LT(text.find("<m_SubObjects>"), text.find("<m_isCaravanActive>")) << text;
    // This member is left out of the stored text on purpose of the format, so its tag must not
    // appear.
    EXPECT_EQ(text.find("m_CaravanHasArrived"), std::string::npos) << text;
    // A fresh property without a handle, so the values compared below can only have come from the
    // text.
    CPropertyThirdPartyObject back;
    ASSERT_TRUE(Load(text, back));
    EXPECT_EQ(back.m_SubObjects, m_Property->m_SubObjects);
    EXPECT_TRUE(back.m_isCaravanActive);
    EXPECT_EQ(back.m_cooldownTime, 35000);
    EXPECT_EQ(back.m_GateHID, 77);
    EXPECT_EQ(back.m_cooldownLength, 30000);
    EXPECT_EQ(back.m_LastReward, m_Property->m_LastReward);
}
