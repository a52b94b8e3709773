// The hitpoints property: the share arithmetic of ChangeHitpoints, fire and
// smoke, the owner's counters, the floating numbers, the savegame form, the
// script functions and the fall of an object in a ticking world.

#include "Game/Island/PropertyHitpoints.h"

#include "../GamePropertyTestDoubles.h"
#include "../PlayerTestSupport.h"
#include "../StoredFormSupport.h"

#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/WallNetwork.h"
#include "data/AssetDefinitions.h"
#include "Game/EventManager.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIAPI.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "online/OnlineServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// Checks the hitpoints property on buildings, ships and walls of the bundled data. Health is kept
// as a share of the maximum, 10000 units with 12 fraction bits, and a change adds ((amount << 12)
// / period) * 10000 / maximum, each division cut toward zero. Most tests make an object, change it
// through ChangeHitpoints, Ignite or Extinguish, and then read the share, the player counters or
// the reports kept by the AI double. Some tests write members directly to reach a state without
// its consequences. Objects that fall are removed one tick later, so tests keep their ids rather
// than their handles.
constexpr int32 kWarehouse = 101001; // MaxHitpoints 3000, threshold 0 percent (half health)
constexpr int32 kHouse = 102001;     // MaxHitpoints 500
// 10000 whole units times 4096, which is 40960000 in the raw form that the savegame stores.
constexpr int64 kFull = CPropertyHitpoints::kFullHealth;

// An AI engine whose players all have a computer player that keeps the reports.
class CReportingAI : public CKIControlEngine {
public:
    explicit CReportingAI(CGameEngine* engine) : CKIControlEngine(engine, nullptr) {}
    CAIComputer* GetComputerPlayer(int32 player) override
    {
        // Made on the first request, so an empty slot shows that nobody asked for this player. The
        // index is not checked and has to stay between 0 and 29.
        if (!m_Computers[player])
            m_Computers[player] = std::make_unique<CAIComputer>(player);
        return m_Computers[player].get();
    }
    // Runs no script; it keeps the call as player:text:object id for the tests to compare, and
    // reports success.
    bool StartKIModuleFromString(int32 player, const char* text, int32 hid) override
    {
        m_Calls.push_back(std::to_string(player) + ":" + text + ":" + std::to_string(hid));
        return true;
    }
    std::unique_ptr<CAIComputer> m_Computers[30];
    std::vector<std::string> m_Calls;
};

// Sets up a world with one island and replaces the AI engine by the recording double. Pools and
// island have to be in place before the first Make, since objects get their properties from the
// pools.
class HitpointsTest : public CBundledGameTest {
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        GamePropertyTest::Reset();
        // Buildings get a (recording) building property, which makes them count as buildings.
        World()->SetPoolManager(new GamePropertyTest::CTestGamePools({PROPERTYTYPE_BUILDING}));
        World()->SetWorldSize(64, 64);
        ASSERT_NE(World()->RegisterIsland(0, RECT {0, 0, 64, 64}), nullptr);
        // The engine is handed the object; the fixture keeps a plain pointer to read the records
        // and does not delete it.
        m_AI = new CReportingAI(m_Engine.get());
        m_Engine->ReplaceKIControlEngine(m_AI);
    }
    CHandle* Make(int32 guid, int32 player = 0, int32 x = 8)
    {
        // Middle of tile x in row 8, at 4096 units a tile. Objects of one test need different x
        // values to stand apart.
        const CFixedVector3 at(4096 * x + 2048, 0, 4096 * 8 + 2048);
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0));
    }
    static CPropertyHitpoints* Hitpoints(const CHandle* object)
    {
        // A null object gives a null property, so a failed Make shows up in the ASSERT of the
        // caller.
        return object ? object->GetHitpointsProperty() : nullptr;
    }
    // Keys used here: 0 counts burning buildings, 2 damaged ships and 3 damaged buildings of the
    // player.
    int32 Counter(int32 key, int32 player = 0) { return Player(player)->GetPlayerCounter(key); }
    // Ticks the whole game, which also runs the removals queued in the tick before.
    void Tick(int32 count = 1)
    {
        for (int32 i = 0; i < count; ++i)
            m_Engine->SimulateTick();
    }

    CReportingAI* m_AI = nullptr;
};

} // namespace

TEST_F(HitpointsTest, ChangeHitpointsSpreadsTheAmountAsAShareOfTheMaximum)
{
    struct SRow {
        int32 m_GUID;
        // A start of 0 or more goes through SetHitpoints, which replaces the share without fire or
        // fall; -1 leaves the object as it was made.
        int32 m_Start; // hitpoints set first; -1 full
        int32 m_Amount;
        int32 m_Period;
        // Raw share with its 12 fraction bits. The whole share below cuts the fraction off, so
        // kFull - 20 already reads 9999.
        int64 m_HitpointsR;
        int32 m_Share;
        // Rounded to the nearest, unlike the share: 9999 * 3000 / 10000 = 2999.7 reads as 3000.
        int32 m_Hitpoints;
    };
    const SRow rows[] = {
        // Half of 3000 at once.
        {kWarehouse, -1, -1500, 1, 5000LL << 12, 5000, 1500},
        // One hitpoint a minute in one tick: (-4096 / 600 = -6) * 10000 / 3000 = -20.
        {kWarehouse, -1, -1, 600, kFull - 20, 9999, 3000},
        // A fire tick: (-245760 / 600 = -409) * 10000 / 3000 = -1363; 4999 * 3000 rounds to 1500.
        {kWarehouse, 1500, -60, 600, (5000LL << 12) - 1363, 4999, 1500},
        // Repair stops at full health.
        {kWarehouse, 1500, 9999, 1, kFull, 10000, 3000},
        // (28672 / 3 = 9557) * 10000 / 500 = 191140.
        {kHouse, 250, 7, 3, (5000LL << 12) + 191140, 5046, 252},
        // (-4096 * 10000 / 500) = -81920: 9980 * 500 / 10000 = 499.
        {kHouse, -1, -1, 1, kFull - 81920, 9980, 499},
        // Nothing for an amount of 0 and for a period of 0.
        {kWarehouse, 1500, 0, 1, 5000LL << 12, 5000, 1500},
        {kWarehouse, 1500, -100, 0, 5000LL << 12, 5000, 1500},
        // Damage stops at 0: the object falls.
        {kWarehouse, -1, -3001, 1, 0, 0, 0},
    };
    // Nine objects on tiles 2, 6 and so on up to 34, inside the 64 tiles of the island.
    int32 x = 2;
    for (const SRow& row : rows) {
        CHandle* object = Make(row.m_GUID, 0, x);
        x += 4;
        CPropertyHitpoints* hitpoints = Hitpoints(object);
        ASSERT_NE(hitpoints, nullptr) << row.m_GUID;
        if (row.m_Start >= 0)
            hitpoints->SetHitpoints(row.m_Start);
        hitpoints->ChangeHitpoints(row.m_Amount, row.m_Period, 0, true);
        EXPECT_EQ(hitpoints->m_HitpointsR, row.m_HitpointsR) << row.m_Amount << "/" << row.m_Period;
        EXPECT_EQ(hitpoints->GetShare(), row.m_Share) << row.m_Amount << "/" << row.m_Period;
        EXPECT_EQ(hitpoints->GetHitpoints(), row.m_Hitpoints) << row.m_Amount << "/" << row.m_Period;
        // The handle has to give the same answer as its property. This holds for the fallen object
        // too, whose removal waits for a tick that does not run here.
        EXPECT_EQ(object->GetHitpoints(), row.m_Hitpoints);
    }
}

TEST_F(HitpointsTest, DerivedValuesAndTheirEdges)
{
    CHandle* warehouse = Make(kWarehouse);
    CPropertyHitpoints* hitpoints = Hitpoints(warehouse);
    ASSERT_NE(hitpoints, nullptr);
    EXPECT_EQ(hitpoints->GetMaxHitpoints(), 3000);
    EXPECT_EQ(warehouse->GetMaxHitpoints(), 3000);
    // A percentage of 0 burns at half health.
    EXPECT_EQ(hitpoints->GetBurnThreshold(), 5000);
    // 5000 * 3000 / 10000.
    EXPECT_EQ(hitpoints->GetBurnThresholdHitpoints(), 1500);
    EXPECT_FALSE(warehouse->IsDamaged());
    // SetHitpoints truncates to the share and draws no consequence.
    hitpoints->SetHitpoints(1001);
    // 1001 * 10000 / 3000 = 3336.67 is cut to 3336. Going back, 3336 * 3000 / 10000 = 1000.8
    // rounds to 1001, so the value survives.
    EXPECT_EQ(hitpoints->m_HitpointsR, 3336LL << 12);
    EXPECT_EQ(hitpoints->GetHitpoints(), 1001);
    EXPECT_EQ(hitpoints->GetHitpointsPercent(), 33);
    // 1001 is below the threshold of 1500, yet there is no fire: SetHitpoints stores the share and
    // does not run the checks of a change.
    EXPECT_FALSE(warehouse->IsBurning());
    EXPECT_TRUE(warehouse->IsDamaged());
    // The percentage goes through the change: 50 percent of 3000.
    hitpoints->SetHitpointsPercent(50);
    EXPECT_EQ(hitpoints->GetHitpoints(), 1500);
    // The threshold itself burns. The fire starts although the hitpoints rose from 1001 to 1500,
    // because the check looks at the new value and not at the direction.
    EXPECT_TRUE(warehouse->IsBurning());
    // Without a hitpoints property the object answers -1.
    CHandle* ore = Make(103002, 0, 20);
    ASSERT_NE(ore, nullptr);
    EXPECT_EQ(ore->GetHitpoints(), -1);
    EXPECT_EQ(ore->GetMaxHitpoints(), -1);
}

// Only the whole part counts: a fraction below full health is damaged.
TEST_F(HitpointsTest, AnObjectIsDamagedWhenItsWholeHitpointsAreBelowFull)
{
    CHandle* warehouse = Make(kWarehouse);
    CPropertyHitpoints* hitpoints = Hitpoints(warehouse);
    ASSERT_NE(hitpoints, nullptr);
    const struct
    {
        int64 m_Raw;
        bool m_Damaged;
    } rows[] = {
        {kFull, false},
        // 9999.999 whole units, whose whole part is 9999.
        {9999LL * 4096 + 4091, true},
        {kFull - 1, true},
        {0, true},
    };
    for (const auto& row : rows) {
        // Written straight into the member, so that a raw value of 0 tests IsDamaged alone and
        // does not make the object fall.
        hitpoints->m_HitpointsR = row.m_Raw;
        EXPECT_EQ(hitpoints->IsDamaged(), row.m_Damaged) << row.m_Raw;
        EXPECT_EQ(warehouse->IsDamaged(), row.m_Damaged) << row.m_Raw;
    }
}

TEST_F(HitpointsTest, TheObjectBurnsAtTheThresholdAndNotOneHitpointAbove)
{
    CHandle* at = Make(kWarehouse, 0, 4);
    CHandle* above = Make(kWarehouse, 0, 12);
    Hitpoints(at)->ChangeHitpoints(-1500, 1, 0, true);
    Hitpoints(above)->ChangeHitpoints(-1499, 1, 0, true);
    EXPECT_EQ(Hitpoints(at)->GetShare(), 5000);
    // 1501 * 10000 / 3000 = 5003.33, cut to 5003, is the nearest that one hitpoint comes to the
    // threshold of 5000.
    EXPECT_EQ(Hitpoints(above)->GetShare(), 5003);
    EXPECT_TRUE(at->IsBurning());
    EXPECT_FALSE(above->IsBurning());
    // -1 stands for no effect and is accepted here, so the check does not depend on a fire effect
    // being made.
    EXPECT_GE(Hitpoints(at)->GetFireEffectID(), -1);
    // Burning and damaged buildings count with their player: keys 0 and 3.
    EXPECT_EQ(Counter(0), 1);
    // Both objects are below full, but just one of them burns; a burning building counts under
    // both keys.
    EXPECT_EQ(Counter(3), 2);
    // The fire starts the update and the feedback call of the burning object.
    EXPECT_EQ(Hitpoints(at)->m_BurningStartTime, World()->GetGameTime());
    EXPECT_TRUE(Hitpoints(at)->NeedsUpdate());
    EXPECT_FALSE(Hitpoints(above)->NeedsUpdate());
    // The object above the threshold must not send a call. The id appears twice, inside the call
    // text and as the object it is made for.
    ASSERT_EQ(m_AI->m_Calls.size(), 1u);
    EXPECT_EQ(m_AI->m_Calls[0], "0:Event_Fire(" + std::to_string(at->m_ID) + ", 16, 0):" + std::to_string(at->m_ID));
}

TEST_F(HitpointsTest, IgniteAndExtinguishOnBothSidesOfTheThreshold)
{
    CHandle* object = Make(kWarehouse);
    CPropertyHitpoints* hitpoints = Hitpoints(object);
    // Above: one below the threshold of 1500.
    hitpoints->Ignite(0, false);
    EXPECT_EQ(hitpoints->GetHitpoints(), 1499);
    EXPECT_TRUE(object->IsBurning());
    EXPECT_EQ(Counter(0), 1);
    // At or below: one hitpoint less.
    hitpoints->Ignite(0, false);
    EXPECT_EQ(hitpoints->GetHitpoints(), 1498);
    // Igniting a burning object costs a hitpoint but must not raise the count a second time.
    EXPECT_EQ(Counter(0), 1);
    // Burning: one above the threshold, the fire ends.
    hitpoints->Extinguish();
    EXPECT_EQ(hitpoints->GetHitpoints(), 1501);
    EXPECT_FALSE(object->IsBurning());
    EXPECT_EQ(hitpoints->m_BurningStartTime, -1);
    EXPECT_EQ(hitpoints->GetFireEffectID(), -1);
    EXPECT_EQ(Counter(0), 0);
    // Above: one hitpoint more.
    hitpoints->Extinguish();
    EXPECT_EQ(hitpoints->GetHitpoints(), 1502);
    // The fire is out, but 1502 of 3000 still counts as damaged.
    EXPECT_EQ(Counter(3), 1);
    // Whole again: the damaged count goes.
    hitpoints->ChangeHitpoints(2000, 1, 0, false);
    EXPECT_EQ(Counter(3), 0);
}

TEST_F(HitpointsTest, DamagedShipsCountUnderKeyTwoAndLeaveTheCountWhenTheyGo)
{
    // Replaced before the first Make, as the ship has to get its ship property when it is created.
    World()->SetPoolManager(new GamePropertyTest::CTestGamePools({PROPERTYTYPE_BUILDING, PROPERTYTYPE_SHIP}));
    CHandle* ship = Make(104001, 0, 4);
    CHandle* other = Make(104001, 0, 12);
    ASSERT_NE(Hitpoints(ship), nullptr);
    ASSERT_TRUE(ship->HasProperty(PROPERTYTYPE_SHIP));
    const struct {
        CHandle* m_Object;
        int32 m_Amount;
        int32 m_Ships;
    } steps[] = {{ship, -10, 1}, {ship, -10, 1}, {other, -1, 2}, {ship, 20, 1}, {ship, -1, 2}};
    for (const auto& step : steps) {
        Hitpoints(step.m_Object)->ChangeHitpoints(step.m_Amount, 1, 0, false);
        EXPECT_EQ(Counter(2), step.m_Ships) << step.m_Amount;
        // Ships stay out of the count for damaged buildings.
        EXPECT_EQ(Counter(3), 0);
    }
    // A damaged ship that goes takes its count with it.
    const int32 id = ship->m_ID;
    World()->RemoveObjectByHID(id);
    EXPECT_EQ(GetHandleByHID(id), nullptr);
    EXPECT_EQ(Counter(2), 1);
}

TEST_F(HitpointsTest, TheCountersFollowTheBurningAndDamagedBuildingsThroughOwnerChangesAndRemoval)
{
    CHandle* a = Make(kWarehouse, 0, 4);
    CHandle* b = Make(kWarehouse, 0, 12);
    CHandle* c = Make(kHouse, 1, 20);
    // Ids are kept for the lookup because a removed object must come back as null, and an owner
    // change gives a new id that is written back into its slot.
    std::vector<int32> ids = {a->m_ID, b->m_ID, c->m_ID};
    // Counts the objects anew from their own state and compares with the counters of both players.
    // The arrays hold two entries, so owners must be player 0 or 1.
    const auto expectCounted = [&](const char* step) {
        int32 burning[2] = {};
        int32 damaged[2] = {};
        for (int32& id : ids) {
            const CHandle* object = GetHandleByHID(id);
            if (!object)
                continue;
            burning[object->m_PlayerID] += object->IsBurning() ? 1 : 0;
            damaged[object->m_PlayerID] += object->IsDamaged() ? 1 : 0;
        }
        for (int32 player = 0; player < 2; ++player) {
            EXPECT_EQ(Counter(0, player), burning[player]) << step << " player " << player;
            EXPECT_EQ(Counter(3, player), damaged[player]) << step << " player " << player;
        }
    };
    // 2900 of 3000 is damaged without burning. With the two fires that makes 1 burning and 2
    // damaged for player 0, and 1 and 1 for player 1.
    Hitpoints(a)->ChangeHitpoints(-100, 1, 0, false);
    Hitpoints(b)->Ignite(0, false);
    Hitpoints(c)->Ignite(0, false);
    expectCounted("damaged and burning");
    // An owner change gives the object a new HID and its state to the new owner.
    b->ChangeOwner(1, 0);
    ids[1] = b->m_ID;
    expectCounted("owner change");
    Hitpoints(b)->Extinguish();
    expectCounted("extinguished");
    Hitpoints(b)->ChangeHitpoints(3000, 1, 0, false);
    expectCounted("repaired");
    a->ChangeOwner(1, 0);
    ids[0] = a->m_ID;
    expectCounted("second owner change");
    // Removing a burning object takes it out of both counts, which leaves player 1 with 0 burning
    // and the damaged a.
    World()->RemoveObjectByHID(c->m_ID);
    expectCounted("removed");
}

TEST_F(HitpointsTest, ANeutralBuildingDecaysByItsBuildingType)
{
    // "NeutralBuildingsDamagePerMinute" of a residence: 10.
    CHandle* house = Make(kHouse, CHandle::kNeutralPlayer, 4);
    CHandle* owned = Make(kHouse, 0, 12);
    // Being neutral is enough to need updates, even at full health and without fire.
    EXPECT_TRUE(Hitpoints(house)->NeedsUpdate());
    EXPECT_FALSE(Hitpoints(owned)->NeedsUpdate());
    Hitpoints(house)->Update();
    // -40960 / 600 is cut to -68, and -68 * 10000 / 500 = -1360. The order of the divisions
    // matters: cutting once at the end would give -1365.
    EXPECT_EQ(Hitpoints(house)->m_HitpointsR, kFull + ((static_cast<int64>(-10) << 12) / 600) * 10000 / 500);
}

TEST_F(HitpointsTest, TheFireSoundFollowsTheShareBelowTheThreshold)
{
    CHandle* object = Make(kWarehouse);
    CPropertyHitpoints* hitpoints = Hitpoints(object);
    // Looks for a requested sound whose key starts with this object's id and returns the sound, or
    // -1. It takes the first one it meets, so a test may have no more than one request open.
    const auto requested = [&]() {
        const auto& sounds = World()->GetRequestedSounds();
        for (const auto& [key, channel] : sounds)
            if (key.first == object->m_ID)
                return key.second;
        return -1;
    };
    hitpoints->RefreshVisuals();
    EXPECT_EQ(requested(), -1);
    // p = share * 100 / (10000 - 5000): 99 small, 50 medium, 20 big.
    const struct {
        int32 m_Hitpoints;
        // The shares are 4996, 2500 and 1000 for 1499, 750 and 300 hitpoints, which gives the 99,
        // 50 and 20 named above.
        int32 m_Sound;
    } rows[] = {{1499, 7101}, {750, 7102}, {300, 7103}};
    for (const auto& row : rows) {
        // The difference to the present value, so the rows have to run from high to low to be
        // damage.
        hitpoints->ChangeHitpoints(row.m_Hitpoints - hitpoints->GetHitpoints(), 1, 0, false);
        ASSERT_TRUE(object->IsBurning());
        hitpoints->RefreshVisuals();
        EXPECT_EQ(requested(), row.m_Sound) << row.m_Hitpoints;
        // Works off this row's request before the next one; an old entry could otherwise be found
        // first and hide the new sound.
        World()->UpdateAmbientSounds();
    }
}

TEST_F(HitpointsTest, AFireWithoutForeignAttackerDropsTheFirefightersEventsOfTheOwnersIsland)
{
    CEventManager* events = m_Engine->GetEventManager();
    const int32 message[] = {254, 0};
    // Places a fire event for the given player on island 0, where the test's objects stand.
    const auto fireEvent = [&](int32 player) {
        CGenericEventTarget target;
        target.m_EventType = GENERICEVENT_FIRESTARTED;
        target.m_IslandID = 0;
        target.m_PlayerID = player;
        events->AddGenericEvent(target, message);
    };
    fireEvent(0);
    fireEvent(1);
    // Belongs to player 1 and is therefore foreign to the warehouses of player 0.
    CHandle* attacker = Make(kHouse, 1, 30);
    CHandle* byForeigner = Make(kWarehouse, 0, 4);
    Hitpoints(byForeigner)->Ignite(attacker->m_ID, false);
    ASSERT_TRUE(byForeigner->IsBurning());
    // A fire laid by a foreigner leaves both events in place.
    EXPECT_EQ(events->GetGenericEventCount(), 2u);
    CHandle* own = Make(kWarehouse, 0, 12);
    Hitpoints(own)->Ignite(0, false);
    // A fire with attacker 0 drops the event of player 0; the one of player 1 stays.
    EXPECT_EQ(events->GetGenericEventCount(), 1u);
}

TEST_F(HitpointsTest, SmokeSchedulesItsEndAndALoadedSmokeDoesNotScheduleItAgain)
{
    CHandle* object = Make(kWarehouse);
    CEventManager* events = m_Engine->GetEventManager();
    // Compared as a difference, as the world may hold time events already.
    const size_t before = events->GetTimeEventCount();
    Hitpoints(object)->AddSmoke(15);
    EXPECT_EQ(events->GetTimeEventCount(), before + 1);
    // The way a loaded smoke starts: it must not add a second end event, and the smoking time
    // stays as it was.
    Hitpoints(object)->StartSmoking(0);
    EXPECT_EQ(events->GetTimeEventCount(), before + 1);
    EXPECT_EQ(Hitpoints(object)->m_SmokingTime, 30000);
}

TEST_F(HitpointsTest, FireDamageGrowsForEveryWholeInterval)
{
    // FireDamagePerMinute 60, FireDamageIncreasePercentage 10, FireDamageIncreaseInterval 30000.
    const struct {
        int32 m_Burnt;
        // The base of 60 plus 6 for each whole interval: 65000 / 30000 = 2 gives 72, and ten
        // intervals give 120. The increase does not compound, or the last row would be near 155.
        int32 m_Damage;
    } rows[] = {{0, 60}, {29900, 60}, {30000, 66}, {65000, 72}, {300000, 120}};
    // Rows date the fire back by up to 300000 ms, so the clock is moved beyond that first to keep
    // the start times positive.
    AdvanceTime(400000);
    int32 x = 2;
    for (const auto& row : rows) {
        CHandle* object = Make(kWarehouse, 0, x);
        x += 4;
        CPropertyHitpoints* hitpoints = Hitpoints(object);
        hitpoints->Ignite(0, false);
        // Overwrites the start that Ignite has just set, which must therefore come after it.
        hitpoints->m_BurningStartTime = World()->GetGameTime() - row.m_Burnt;
        // Read after Ignite, so the difference holds the damage of one update alone.
        const int64 before = hitpoints->m_HitpointsR;
        hitpoints->Update();
        // For 72 a minute: -294912 / 600 is cut to -491, and -491 * 10000 / 3000 to -1636.
        const int64 expected = ((static_cast<int64>(-row.m_Damage) << 12) / 600) * 10000 / 3000;
        EXPECT_EQ(hitpoints->m_HitpointsR - before, expected) << row.m_Burnt;
    }
}

TEST_F(HitpointsTest, TheScriptFunctionsOfGroup12AnswerThroughTheScriptCallEntry)
{
    CHandle* object = Make(kWarehouse);
    const auto call = [&](int32 id, CScriptStack arguments, int32 count) {
        // The object's id lies at the bottom with the arguments above it; the count passed to
        // Dispatch leaves the id out.
        CScriptStack stack = {object->m_ID};
        stack.insert(stack.end(), arguments.begin(), arguments.end());
        const bool served = CKIAPI::Dispatch(nullptr, id, count, true, stack);
        EXPECT_EQ(stack.size(), 1u);
        // Pairs whether the id was served with the one value left on the stack. The size check
        // above does not stop the test, so an empty stack is caught before back().
        return std::pair {served, stack.empty() ? 0 : stack.back()};
    };
    EXPECT_EQ(call(CPropertyHitpoints::kFunctionGetMaxHitpoints, {}, 0), std::pair(true, 3000));
    EXPECT_EQ(call(CPropertyHitpoints::kFunctionGetHitpoints, {}, 0), std::pair(true, 3000));
    EXPECT_EQ(call(CPropertyHitpoints::kFunctionIsDamaged, {}, 0), std::pair(true, 0));
    EXPECT_EQ(call(CPropertyHitpoints::kFunctionIsRepairDelayed, {}, 0), std::pair(true, 0));
    // amount, period, attacker: -1000 over 1 ms.
    EXPECT_TRUE(call(CPropertyHitpoints::kFunctionChangeHitpoints, {-1000, 1, 0}, 3).first);
    EXPECT_EQ(call(CPropertyHitpoints::kFunctionGetHitpoints, {}, 0), std::pair(true, 2000));
    EXPECT_EQ(call(CPropertyHitpoints::kFunctionIsDamaged, {}, 0), std::pair(true, 1));
    // The damage holds repairs back for "OnDamageRepairDelay" (10000 ms).
    EXPECT_EQ(call(CPropertyHitpoints::kFunctionIsRepairDelayed, {}, 0), std::pair(true, 1));
    // Exactly the length of the delay: at 10000 ms the repair is free again, not one step later.
    AdvanceTime(10000);
    EXPECT_EQ(call(CPropertyHitpoints::kFunctionIsRepairDelayed, {}, 0), std::pair(true, 0));
    // A period of 0 from the script changes nothing.
    EXPECT_TRUE(call(CPropertyHitpoints::kFunctionChangeHitpoints, {-1000, 0, 0}, 3).first);
    EXPECT_EQ(Hitpoints(object)->GetHitpoints(), 2000);
    // Another id of the group is not served.
    EXPECT_EQ(call(0xC00001, {}, 0), std::pair(false, -1));
}

TEST_F(HitpointsTest, AForeignAttackerIsRememberedAndTheObjectIsUnderAttackForTheRepairDelay)
{
    CHandle* target = Make(kWarehouse, 0, 4);
    CHandle* attacker = Make(kHouse, 1, 20);
    ASSERT_NE(attacker, nullptr);
    // An own attacker is not remembered.
    CHandle* own = Make(kHouse, 0, 30);
    // Damage by an object of the same player lowers the health but leaves -1 as the last attacker,
    // and so no attack is reported.
    Hitpoints(target)->ChangeHitpoints(-10, 1, own->m_ID, true);
    EXPECT_EQ(Hitpoints(target)->m_LastAttackerHID, -1);
    EXPECT_FALSE(target->IsUnderAttack(false));
    Hitpoints(target)->ChangeHitpoints(-10, 1, attacker->m_ID, true);
    EXPECT_EQ(Hitpoints(target)->m_LastAttackerHID, attacker->m_ID);
    EXPECT_EQ(Hitpoints(target)->m_LastDamageTakenByAttackerTimestamp, World()->GetGameTime());
    EXPECT_TRUE(target->IsUnderAttack(false));
    // 9900 ms is still inside the delay of 10000; the 100 ms below reach its end, where the attack
    // is over.
    AdvanceTime(9900);
    EXPECT_TRUE(target->IsUnderAttack(true));
    AdvanceTime(100);
    EXPECT_FALSE(target->IsUnderAttack(true));
}

TEST_F(HitpointsTest, BurningRefusesDemolitionAndUpgradesAndFiltersByFire)
{
    CHandle* object = Make(kWarehouse);
    EXPECT_TRUE(object->CanDemolish(true));
    EXPECT_TRUE(object->CanUpgrade(101002));
    Hitpoints(object)->Ignite(0, false);
    EXPECT_FALSE(object->CanDemolish(true));
    // Read before CanUpgrade is called, so the text on the frame comes from the refused
    // demolition.
    EXPECT_EQ(m_Engine->GetIngameMessageFrame()->GetLastTextId(), 145012);
    EXPECT_FALSE(object->CanUpgrade(101002));
    // The two filters are opposites: a building passes exactly one of them in either state, as the
    // checks before and after Extinguish show.
    CHandleMatchInfo burning;
    burning.m_GameFlags = CHandleMatchInfo::GAMEMATCH_BURNING;
    CHandleMatchInfo notBurning;
    notBurning.m_GameFlags = CHandleMatchInfo::GAMEMATCH_NOT_BURNING;
    EXPECT_TRUE(object->Matches(burning));
    EXPECT_FALSE(object->Matches(notBurning));
    Hitpoints(object)->Extinguish();
    EXPECT_FALSE(object->Matches(burning));
    EXPECT_TRUE(object->Matches(notBurning));
}

TEST_F(HitpointsTest, TimedEventFiveExtinguishesABurningObject)
{
    CHandle* object = Make(kWarehouse);
    Hitpoints(object)->Ignite(0, false);
    // The message carries just the event number, so its length is 1.
    const int32 event[] = {CHandle::TIMEDEVENT_EXTINGUISH};
    EXPECT_TRUE(object->OnTimedEvent(event, 1));
    EXPECT_FALSE(object->IsBurning());
    // The same way as a direct Extinguish: from 1499 to one above the threshold.
    EXPECT_EQ(Hitpoints(object)->GetHitpoints(), 1501);
}

TEST_F(HitpointsTest, SmokeLastsAsLongAsItsDamageTakesAndStopsWhenTheFireStarts)
{
    CHandle* object = Make(kWarehouse);
    CPropertyHitpoints* hitpoints = Hitpoints(object);
    // SmokingDamagePerMinute 30: 15 hitpoints are 30000 ms of smoke.
    hitpoints->AddSmoke(15);
    EXPECT_EQ(hitpoints->m_SmokingTime, 30000);
    EXPECT_TRUE(object->IsSmoking());
    EXPECT_TRUE(hitpoints->NeedsUpdate());
    const int64 before = hitpoints->m_HitpointsR;
    hitpoints->Update();
    // -122880 / 600 is cut to -204, and -204 * 10000 / 3000 = -680. Smoke goes through the same
    // arithmetic as fire, with its own rate.
    EXPECT_EQ(hitpoints->m_HitpointsR - before, ((static_cast<int64>(-30) << 12) / 600) * 10000 / 3000);
    // A starting fire ends the smoke and its effect, so the two do not burn down the health
    // together.
    hitpoints->Ignite(0, false);
    EXPECT_FALSE(object->IsSmoking());
    EXPECT_EQ(hitpoints->GetSmokeEffectID(), -1);
    // No smoke while burning.
    hitpoints->AddSmoke(15);
    EXPECT_FALSE(object->IsSmoking());
}

TEST_F(HitpointsTest, ADamageTotalThatWaitedTwiceTheDelayIsDroppedWithoutAFloatingNumber)
{
    CPlayerProfiles profiles(nullptr);
    // Option 6 of the current profile switches the floating numbers; the test turns it off again
    // at the end.
    profiles.m_Profiles[1].m_Options[6] = 1;
    profiles.m_CurrentProfileID = 1;
    CHandle* object = Make(kWarehouse);
    CPropertyHitpoints* hitpoints = Hitpoints(object);
    // The texts that reached the frame so far (each frame's swap and update).
    CIngameMessageFrame* frame = m_Engine->GetIngameMessageFrame();
    std::vector<CZQStringW> texts;
    // Brings queued messages into the active list and copies their texts. Shown texts stay active
    // during the test, so the size counts the texts so far.
    auto refresh = [&] {
        frame->SwapQueues();
        frame->Update();
        texts.clear();
        for (const CIngameMessage& message : frame->GetActiveMessages())
            texts.push_back(message.m_Text);
    };
    // IngameMessageDelayDamage 2000: at 2000 ms the total of -25 hitpoints floats.
    // Totals are in 1/1000 hitpoints: over a period of 1000 the amount is the total.
    AdvanceTime(2000);
    hitpoints->ChangeHitpoints(-5, 1000, 0, true);
    EXPECT_EQ(hitpoints->m_IngameMessageTotalDamage, -5);
    // -25 over a period of 1 adds -25000 thousandths to the -5 already summed.
    hitpoints->ChangeHitpoints(-25, 1, 0, true);
    EXPECT_EQ(hitpoints->m_IngameMessageTotalDamage, -25005);
    hitpoints->RefreshVisuals();
    refresh();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], CZQStringW("[COLOR 0xffff0000]-25[DEFAULTCOLOR]"));
    // The text shows whole hitpoints, -25005 / 1000 = -25; the remainder of -5 is dropped with the
    // total and not carried over.
    EXPECT_EQ(hitpoints->m_IngameMessageTotalDamage, 0);
    EXPECT_EQ(hitpoints->m_LastIngameMessageDamageTimestamp, 2000);
    // Repairs float in green once their delay is over.
    hitpoints->ChangeHitpoints(5, 1, 0, true);
    EXPECT_EQ(hitpoints->m_IngameMessageTotalRegeneration, 5000);
    hitpoints->RefreshVisuals();
    refresh();
    // The repair is summed but not shown: its own delay is not over at 2000 ms, so the red text is
    // still alone.
    EXPECT_EQ(texts.size(), 1u);
    AdvanceTime(2000);
    hitpoints->RefreshVisuals();
    refresh();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], CZQStringW("[COLOR 0xff00ff00]+5[DEFAULTCOLOR]"));
    // Before the delay nothing floats; after twice the delay the total is dropped.
    hitpoints->ChangeHitpoints(-7, 1, 0, true);
    AdvanceTime(1900);
    hitpoints->RefreshVisuals();
    // The clock is at 5900, 1900 ms after the refresh at 4000, so the total waits untouched.
    EXPECT_EQ(hitpoints->m_IngameMessageTotalDamage, -7000);
    // Reaches 8000, 4000 ms after that refresh, which is twice the delay of 2000. The total goes
    // without a text, and the time stamp moves on as if one had been shown.
    AdvanceTime(2100);
    hitpoints->RefreshVisuals();
    refresh();
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_EQ(hitpoints->m_IngameMessageTotalDamage, 0);
    EXPECT_EQ(hitpoints->m_LastIngameMessageDamageTimestamp, 8000);
    // Without the profile option nothing is summed.
    profiles.m_Profiles[1].m_Options[6] = 0;
    hitpoints->ChangeHitpoints(-7, 1, 0, true);
    EXPECT_EQ(hitpoints->m_IngameMessageTotalDamage, 0);
}

TEST_F(HitpointsTest, AFallenObjectIsReportedAndRemovedAtTheNextTick)
{
    CHandle* victim = Make(kWarehouse, 0, 4);
    CHandle* attacker = Make(kHouse, 1, 20);
    // Both ids are taken before the fall, since the victim's handle is gone after the next tick.
    const int32 victimID = victim->m_ID;
    const int32 attackerID = attacker->m_ID;
    Player(1)->m_Type = PLAYERTYPE_COMPUTER;
    Tick();
    Hitpoints(victim)->ChangeHitpoints(-3000, 1, attackerID, true);
    // Reported to the computer player of the victim's player, the removal is queued.
    ASSERT_NE(m_AI->m_Computers[0], nullptr);
    EXPECT_EQ(m_AI->m_Computers[0]->GetLastDestroyed(), victimID);
    EXPECT_EQ(m_AI->m_Computers[0]->GetLastDestroyer(), attackerID);
    EXPECT_EQ(victim->GetStatus(), CHandle::STATUS_REMOVAL_PENDING);
    // Between the fall and the next tick the object can still be found, so code that holds its id
    // must look at the status.
    EXPECT_NE(GetHandleByHID(victimID), nullptr);
    // A fallen object takes no further change.
    Hitpoints(victim)->ChangeHitpoints(100, 1, 0, true);
    // 100 hitpoints of repair do not bring a fallen object back.
    EXPECT_EQ(Hitpoints(victim)->GetHitpoints(), 0);
    // The burning and damaged counts left with it.
    Tick();
    EXPECT_EQ(GetHandleByHID(victimID), nullptr);
    EXPECT_EQ(Counter(0), 0);
    EXPECT_EQ(Counter(3), 0);
}

TEST_F(HitpointsTest, ABurningNeutralBuildingLosesHitpointsEveryTickUntilItFalls)
{
    // The owner is player 0, so the neutral decay plays no part and the fire alone takes the
    // hitpoints.
    CHandle* object = Make(kWarehouse, 0, 4);
    const int32 id = object->m_ID;
    Hitpoints(object)->Ignite(0, false);
    // 1499 hitpoints at 60 a minute and more: gone within the fire's growth.
    for (int32 tick = 0; tick < 20000 && GetHandleByHID(id); ++tick)
        Tick();
    EXPECT_EQ(GetHandleByHID(id), nullptr);
    EXPECT_EQ(Counter(0), 0);
    EXPECT_EQ(Counter(3), 0);
}

namespace
{

// Writes the property in text form inside a Hitpoints element and returns the bytes. The inner
// block ends the archive before the data is taken from the file. It uses EXPECT because ASSERT
// needs a function without a return value.
std::string WriteHitpoints(CPropertyHitpoints& hitpoints)
{
    CMemoryStreamFile file;
    {
        CInOut ar;
        EXPECT_TRUE(ar.Open(&file, false, true, false));
        ar.BeginElement("Hitpoints");
        EXPECT_TRUE(hitpoints.Serialize(ar, true));
        ar.EndElement("Hitpoints");
    }
    const std::vector<BYTE>& bytes = file.GetData();
    return std::string(bytes.begin(), bytes.end());
}

// Reads into an existing property, which must take its state from the text alone. Returns nothing
// so that ASSERT can stop the read when the element does not open.
void ReadHitpoints(CPropertyHitpoints& hitpoints, const std::string& text)
{
    CMemoryStreamFile file(text.data(), static_cast<uint32>(text.size()));
    CInOut ar;
    ASSERT_TRUE(ar.Open(&file, true, true, false));
    ASSERT_TRUE(ar.BeginElement("Hitpoints"));
    EXPECT_TRUE(hitpoints.Serialize(ar, true));
    ar.EndElement("Hitpoints");
}

} // namespace

TEST_F(HitpointsTest, TheSavegameFormWritesWhatDiffersAndReadsTheOldForm)
{
    CHandle* object = Make(kWarehouse);
    CPropertyHitpoints* hitpoints = Hitpoints(object);
    // Defaults: only the share, which is always written.
    EXPECT_EQ(WriteHitpoints(*hitpoints), "<Hitpoints><m_HitpointsR>40960000</m_HitpointsR>\r\n</Hitpoints>\r\n");
    // Moves the clock off 0, so the time stamps set by the damage differ from their defaults and
    // get written.
    AdvanceTime(5000);
    CHandle* attacker = Make(kHouse, 1, 20);
    // -4096000 * 10000 / 3000 is cut to -13653333, which leaves 27306667. The repair delay is
    // stored as its end: 5000 + 10000 = 15000.
    hitpoints->ChangeHitpoints(-1000, 1, attacker->m_ID, true);
    // Set by hand to values that differ from one another, so two members swapped in the stored
    // form would show in the text.
    hitpoints->m_SmokingTime = 700;
    hitpoints->m_FireIncubationTime = 9;
    hitpoints->m_Invulnerable = true;
    hitpoints->m_ShowIngameMessage = false;
    hitpoints->m_IngameMessageDelayDamage = 11;
    hitpoints->m_IngameMessageDelayRegeneration = 12;
    hitpoints->m_LastIngameMessageDamageTimestamp = 13;
    hitpoints->m_LastIngameMessageRegenerationTimestamp = 14;
    hitpoints->m_IngameMessageTotalDamage = -15;
    hitpoints->m_IngameMessageTotalRegeneration = 16;
    // Set although 2000 hitpoints are above the threshold: the flag is stored for itself, and
    // reading must not work it out again from the share.
    hitpoints->m_Burning = true;
    hitpoints->m_BurningStartTime = 17;
    const std::string text = WriteHitpoints(*hitpoints);
    // Every member away from its default, in the stored order; two thirds of full health.
    EXPECT_EQ(text, "<Hitpoints><m_HitpointsR>27306667</m_HitpointsR>\r\n"
                    "<m_OnDamageRepairDelay>15000</m_OnDamageRepairDelay>\r\n"
                    "<m_LastAttackerHID>" + std::to_string(attacker->m_ID) + "</m_LastAttackerHID>\r\n"
                    "<m_Burning>1</m_Burning>\r\n"
                    "<m_BurningStartTime>17</m_BurningStartTime>\r\n"
                    "<m_SmokingTime>700</m_SmokingTime>\r\n"
                    "<m_Invulnerable>1</m_Invulnerable>\r\n"
                    "<m_FireIncubationTime>9</m_FireIncubationTime>\r\n"
                    "<m_ShowIngameMessage>0</m_ShowIngameMessage>\r\n"
                    "<m_IngameMessageDelayDamage>11</m_IngameMessageDelayDamage>\r\n"
                    "<m_IngameMessageDelayRegeneration>12</m_IngameMessageDelayRegeneration>\r\n"
                    "<m_LastDamageTakenByAttackerTimestamp>5000</m_LastDamageTakenByAttackerTimestamp>\r\n"
                    "<m_LastIngameMessageDamageTimestamp>13</m_LastIngameMessageDamageTimestamp>\r\n"
                    "<m_LastIngameMessageRegenerationTimestamp>14</m_LastIngameMessageRegenerationTimestamp>\r\n"
                    "<m_IngameMessageTotalDamage>-15</m_IngameMessageTotalDamage>\r\n"
                    "<m_IngameMessageTotalRegeneration>16</m_IngameMessageTotalRegeneration>\r\n"
                    "</Hitpoints>\r\n");
    // Read back into a whole object, the burning and smoking state comes back with its effects.
    CHandle* copy = Make(kWarehouse, 0, 30);
    ReadHitpoints(*Hitpoints(copy), text);
    // Writing the copy again compares the stored members at once; the checks below then ask the
    // object itself.
    EXPECT_EQ(WriteHitpoints(*Hitpoints(copy)), text);
    EXPECT_TRUE(copy->IsBurning());
    EXPECT_TRUE(copy->IsSmoking());
    // The old form: the share is capped at full and a present m_HitpointsR wins.
    CHandle* old = Make(kWarehouse, 0, 40);
    // Here m_Hitpoints holds share units and not hitpoints: 2500 is a quarter of full health.
    ReadHitpoints(*Hitpoints(old), "<Hitpoints><m_Hitpoints>2500</m_Hitpoints></Hitpoints>");
    EXPECT_EQ(Hitpoints(old)->m_HitpointsR, 2500LL << 12);
    ReadHitpoints(*Hitpoints(old), "<Hitpoints><m_Hitpoints>12000</m_Hitpoints></Hitpoints>");
    EXPECT_EQ(Hitpoints(old)->m_HitpointsR, kFull);
    ReadHitpoints(*Hitpoints(old),
                  "<Hitpoints><m_Hitpoints>2500</m_Hitpoints><m_HitpointsR>4096</m_HitpointsR></Hitpoints>");
    EXPECT_EQ(Hitpoints(old)->m_HitpointsR, 4096);
    // The object held 4096 from the read before. An empty element puts the members back to their
    // defaults and does not keep old values.
    ReadHitpoints(*Hitpoints(old), "<Hitpoints></Hitpoints>");
    EXPECT_EQ(Hitpoints(old)->m_HitpointsR, kFull);
    EXPECT_EQ(Hitpoints(old)->m_IngameMessageDelayDamage, 2000);
    EXPECT_EQ(Hitpoints(old)->m_LastDamageTakenByAttackerTimestamp, CPropertyHitpoints::kNever);
}

TEST_F(HitpointsTest, AShareAboveFullThatSetHitpointsGaveComesBackFromTheSavegame)
{
    // A camp of a smaller maximum takes the hitpoints of the troop that
    // pitched it and hands them back: the loaded game must hold them too.
    CHandle* object = Make(kWarehouse);
    CPropertyHitpoints* hitpoints = Hitpoints(object);
    // 7500 * 10000 / 3000 = 25000, two and a half times full health. SetHitpoints does not cap it,
    // and m_HitpointsR must not be capped on loading, unlike the old m_Hitpoints.
    hitpoints->SetHitpoints(7500);
    ASSERT_EQ(hitpoints->m_HitpointsR, 25000LL << 12);
    const std::string text = WriteHitpoints(*hitpoints);
    CHandle* copy = Make(kWarehouse, 0, 30);
    ReadHitpoints(*Hitpoints(copy), text);
    EXPECT_EQ(Hitpoints(copy)->m_HitpointsR, 25000LL << 12);
    EXPECT_EQ(Hitpoints(copy)->GetHitpoints(), 7500);
    // Outside what SetHitpoints can store, a file's share is bounded.
    const struct {
        const char* m_Text;
        int64 m_Share;
    } rows[] = {
        {"<Hitpoints><m_HitpointsR>-4096</m_HitpointsR></Hitpoints>", 0},
        {"<Hitpoints><m_HitpointsR>9223372036854775807</m_HitpointsR></Hitpoints>",
         (static_cast<int64>(INT32_MAX) * 10000) << 12},
    };
    // The upper bound is the share that INT32_MAX hitpoints would have on a maximum of 1. One
    // object serves both rows, because each read replaces the share.
    for (const auto& row : rows) {
        ReadHitpoints(*Hitpoints(copy), row.m_Text);
        EXPECT_EQ(Hitpoints(copy)->m_HitpointsR, row.m_Share) << row.m_Text;
    }
}

namespace
{

// Segments of the bundled kind-1 wall (GUID 39500, 1000 hitpoints).
class WallHitpointsTest : public HitpointsTest {
protected:
    // Takes the row as well, because the wall tests need neighbours in both directions; Make stays
    // in row 8.
    CHandle* Segment(int32 x, int32 z)
    {
        const CFixedVector3 at(4096 * x + 2048, 0, 4096 * z + 2048);
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", 0, &at, 0, 39500, 0, 0));
    }
};

} // namespace

TEST_F(WallHitpointsTest, AWallPieceLowersItsNeighboursToAQuarterAboveItself)
{
    CHandle* west = Segment(10, 8);
    CHandle* middle = Segment(11, 8);
    CHandle* east = Segment(12, 8);
    CHandle* farNorth = Segment(11, 10);
    ASSERT_NE(west, nullptr);
    ASSERT_NE(east, nullptr);
    ASSERT_NE(farNorth, nullptr);
    ASSERT_NE(Hitpoints(middle), nullptr);
    CWallNetwork* walls = World()->GetWallNetwork();
    // The damage reaches the neighbours through the network, so the piece must be known there
    // under its tile first.
    ASSERT_EQ(walls->QueryTopologyTile(11, 8), middle->m_ID);
    walls->UpdateDirtyTiles(false);
    // 600 of 1000 off: the neighbours fall from 10000 to 4000 + 2500.
    Hitpoints(middle)->ChangeHitpoints(-600, 1, 0, true);
    EXPECT_EQ(Hitpoints(middle)->GetShare(), 4000);
    EXPECT_EQ(Hitpoints(west)->GetShare(), 6500);
    // A neighbour is pulled down to the damaged piece's share plus 2500, the same on both sides.
    EXPECT_EQ(Hitpoints(east)->GetShare(), 6500);
    // Two tiles away is no neighbour.
    EXPECT_EQ(Hitpoints(farNorth)->GetShare(), 10000);
    // The pieces around show the damage: own 4000 of 10000, west and east 6500.
    auto* wall = static_cast<CPropertyWall*>(middle->GetProperty(PROPERTYTYPE_WALL));
    ASSERT_NE(wall, nullptr);
    // 400 * 255 / 1000 = 102, inverted to 153; the neighbour's 650 gives 165 and 90. The inversion
    // makes a higher byte mean more damage.
    EXPECT_EQ(wall->GetDamageBytes()[0], (400 * 255 / 1000) ^ 0xFF);
    EXPECT_EQ(wall->GetDamageBytes()[4], (650 * 255 / 1000) ^ 0xFF);
    // A neighbour within the margin keeps its health.
    Hitpoints(west)->ChangeHitpoints(-100, 1, 0, true);
    // West drops to 5500, so its limit for neighbours is 8000. The middle piece at 4000 is below
    // that and stays; the rule lowers shares and does not lift them.
    EXPECT_EQ(Hitpoints(middle)->GetShare(), 4000);
    // A wall does not fall at 0: it stays, and its tiles wait for their shape.
    walls->UpdateDirtyTiles(false);
    Hitpoints(middle)->ChangeHitpoints(-1000, 1, 0, true);
    EXPECT_EQ(Hitpoints(middle)->GetHitpoints(), 0);
    EXPECT_NE(middle->GetStatus(), CHandle::STATUS_REMOVAL_PENDING);
    // From 6500 down to 0 + 2500, as the middle piece has reached 0.
    EXPECT_EQ(Hitpoints(east)->GetShare(), 2500);
    // The dirty tiles were worked off before the last hit, so this mark comes from the piece
    // reaching 0.
    EXPECT_TRUE(walls->GetDirtyTiles().count(CWallNetwork::TileKey(11, 8)));
}
