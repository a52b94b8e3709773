// The herds of wild animals on the bundled map, started through the level
// start: the herd object brings its animals, the game tick moves them, a
// disturbance within 20 units makes the herd flee (an army walking past
// included), and the herds travel with the savegame form. Groups made here
// with members without objects show the counting rules on their own.

#include "KIEngineTestSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/IslandParts.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/KIEngine/Herd.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr int32 kHerdGUID = 110502;
constexpr int32 kDeerGUID = 110503;
constexpr int32 kSwordsmanTroopGUID = 109301;
constexpr int64 kUnit = 4096;

// Writes the object inside an element "e" of a text file, then reads it back.
template <class TWrite, class TRead>
void WriteThenRead(const std::string& file, TWrite&& write, TRead&& read)
{
    {
        CEngineFile stream;
        ASSERT_TRUE(stream.OpenA(file.c_str(), 0x4002));
        CInOut ar;
        ASSERT_TRUE(ar.Open(&stream, false, true, false));
        ar.BeginElement("e");
        write(ar);
        ar.EndElement("e");
    }
    CEngineFile stream;
    ASSERT_TRUE(stream.OpenA(file.c_str(), 0x8003));
    CInOut ar;
    ASSERT_TRUE(ar.Open(&stream, true, true, false));
    ASSERT_TRUE(ar.BeginElement("e"));
    read(ar);
    ar.EndElement("e");
}

class HerdTest : public CBundledMapFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CBundledMapFixture::SetUp());
        StartBundledMap(m_Link);
        ASSERT_NE(m_Engine, nullptr);
    }
    CHerd* Herds() const { return m_Engine->GetHerdManager(); }
    CWorldManager* World() const { return m_Engine->GetWorldManager(); }
    // The bundled herd: the only group of the map.
    CHerd::SGroup* Bundled() const
    {
        for (auto& [island, list] : Herds()->GetGroups())
            if (!list.empty())
                return &list.front();
        return nullptr;
    }
    void Ticks(int32 count)
    {
        for (int32 i = 0; i < count; ++i)
            m_Engine->SimulateTick();
    }
    // A group of members without objects at the bundled herd's centre.
    CHerd::SGroup Detached(int32 members) const
    {
        CHerd::SGroup group = *Bundled();
        group.m_Member.assign(static_cast<size_t>(members), CHerd::SMember{0, CHerd::MEMBER_GRAZING, 0});
        return group;
    }
    // Sets the game random index so that the next draw answers a value that passes the test.
    template <class F>
    void NextDrawSuch(F&& test)
    {
        for (int32 index = 0; index < 1000; ++index) {
            m_Engine->SetRandomIndex(index);
            const int32 value = static_cast<int32>(m_Engine->NextRandom());
            if (test(value)) {
                m_Engine->SetRandomIndex(index);
                return;
            }
        }
        FAIL() << "no such draw in the table";
    }
    std::vector<CFixedVector2> AnimalPositions() const
    {
        std::vector<CFixedVector2> positions;
        for (const CHerd::SMember& member : Bundled()->m_Member) {
            const CHandle* animal = GetHandleByHID(member.m_HID, World());
            positions.push_back(animal ? CFixedVector2(animal->m_Position.m_x, animal->m_Position.m_z)
                                       : CFixedVector2(-1, -1));
        }
        return positions;
    }
    CRecordingMainControl m_Link;
};

TEST_F(HerdTest, TheHerdObjectBringsItsAnimalsAsGameObjectsAtItsCentre)
{
    CHerd::SGroup* herd = Bundled();
    ASSERT_NE(herd, nullptr);
    for (const auto& [island, list] : Herds()->GetGroups())
        EXPECT_EQ(list.size(), 1u) << "one herd on island " << island;
    const CPropertyDataContainer* asset = GetAssetByGUID(kHerdGUID);
    ASSERT_NE(asset, nullptr);
    ASSERT_NE(asset->GetAnimalHerd(), nullptr);
    EXPECT_EQ(asset->GetAnimalHerd()->GetAnimals().size(), 1u);
    // Placed at (13.5, 9.5) of the northern island, whose corner lies at
    // (16, 16); the village's buildings registered on the level's load may
    // have made it flee from there already.
    const CFixedVector3 placed(29 * kUnit + kUnit / 2, 0, 25 * kUnit + kUnit / 2);
    const int32 island = World()->GetIslandIDAtPosition(placed);
    EXPECT_EQ(World()->GetIslandIDAtPosition(CFixedVector3(herd->m_VirtualPos.m_x, 0, herd->m_VirtualPos.m_z)), island);
    EXPECT_NE(island, 0);
    EXPECT_EQ(herd->m_IslandID, island);
    EXPECT_EQ(Herds()->GetGroups().begin()->first, island);
    // The asset's settings, times in milliseconds.
    EXPECT_EQ(herd->m_SeperationDist, 8192);
    EXPECT_EQ(herd->m_WanderRatio, 30);
    EXPECT_EQ(herd->m_WanderTime, 8000);
    EXPECT_EQ(herd->m_SlowTime, 5000);
    EXPECT_EQ(herd->m_IdleMaxTime, 40000);
    ASSERT_EQ(herd->m_Member.size(), 5u);
    std::set<int32> hids;
    for (const CHerd::SMember& member : herd->m_Member) {
        const CHandle* animal = GetHandleByHID(member.m_HID, World());
        ASSERT_NE(animal, nullptr);
        EXPECT_EQ(animal->m_GUID, kDeerGUID);
        EXPECT_EQ(animal->m_PlayerID, 15);
        EXPECT_TRUE(animal->HasProperty(PROPERTYTYPE_WALKING));
        EXPECT_EQ(member.m_State, CHerd::MEMBER_GRAZING);
        EXPECT_GT(member.m_StateTimer, 0) << "each grazes for its idle time";
        hids.insert(member.m_HID);
    }
    EXPECT_EQ(hids.size(), 5u);
}

TEST_F(HerdTest, TenMembersWithAWanderRatioOf30AimAtThreeWanderers)
{
    CHerd::SGroup group = Detached(10);
    group.m_WanderRatio = 30;
    // Without a radius every wander target is (0, 0), so a wanted wanderer always goes.
    group.m_WanderRadius = 0;
    group.m_StateTimer = 1000000;
    for (int32 update = 0; update < 200 && group.CountMembers(CHerd::MEMBER_WANDERING) < 3; ++update)
        group.UpdateStanding(1000);
    ASSERT_EQ(group.CountMembers(CHerd::MEMBER_WANDERING), 3);
    for (const CHerd::SMember& member : group.m_Member) {
        if (member.m_State == CHerd::MEMBER_WANDERING) {
            EXPECT_EQ(member.m_StateTimer, 1000 + group.m_WanderTime);
        }
    }

    // With exactly three, a fourth goes only on a draw divisible by 50 (and a grazer picked).
    struct SCase {
        bool m_Divisible;
        int32 m_Expected;
    };
    for (const SCase c : {SCase{false, 3}, SCase{true, 4}}) {
        SCOPED_TRACE(c.m_Divisible);
        CHerd::SGroup copy = group;
        int32 grazer = 0;
        while (copy.m_Member[static_cast<size_t>(grazer)].m_State != CHerd::MEMBER_GRAZING)
            ++grazer;
        NextDrawSuch([&](int32 value) {
            const int32 index = m_Engine->GetRandomIndex();
            const int32 pick = static_cast<int32>(m_Engine->NextRandom());
            m_Engine->SetRandomIndex(index);
            return (value % 50 == 0) == c.m_Divisible && pick % 10 == grazer;
        });
        const int32 before = m_Engine->GetRandomIndex();
        copy.UpdateStanding(1000);
        EXPECT_EQ(copy.CountMembers(CHerd::MEMBER_WANDERING), c.m_Expected);
        // The choice draw and the member draw, whatever the outcome (no more
        // without a radius or separation: the grazing spot is the centre).
        EXPECT_NE(m_Engine->GetRandomIndex(), before);
    }
}

TEST_F(HerdTest, AHerdWithoutJoiningTimeOrLateMembersHasOneMoreMemberJoinEachUpdate)
{
    struct SCase {
        const char* m_Name;
        int32 m_SlowRatio;
        int32 m_SlowTime;
    };
    for (const SCase c : {SCase{"no late members", 0, 5000}, SCase{"no joining time", 50, 0},
                          SCase{"a negative joining time", 50, -3}}) {
        SCOPED_TRACE(c.m_Name);
        CHerd::SGroup group = Detached(6);
        group.m_SlowRatio = c.m_SlowRatio;
        group.m_SlowTime = c.m_SlowTime;
        group.m_SeperationDist = 0;
        group.MoveTo(group.m_VirtualPos, 5000);
        for (int32 update = 1; update <= 6; ++update) {
            group.UpdateMoving(5000);
            EXPECT_EQ(group.CountMembers(CHerd::MEMBER_MOVING), update);
        }
        EXPECT_EQ(group.m_State, CHerd::GROUP_MOVING);
        group.UpdateMoving(5100);
        EXPECT_EQ(group.m_State, CHerd::GROUP_STANDING) << "all joined: the herd arrives";
        EXPECT_EQ(group.CountMembers(CHerd::MEMBER_GRAZING), 6);
        EXPECT_GE(group.m_StateTimer, 5100 + group.m_IdleMinTime);
    }
}

TEST_F(HerdTest, ADisturbanceExactlyTwentyUnitsAwayStartsTheFlightSearchAndOneFartherDoesNot)
{
    CHerd::SGroup* herd = Bundled();
    ASSERT_NE(herd, nullptr);
    struct SCase {
        int64 m_Distance;
        int32 m_Draws;
    };
    // 64 and 16 candidates of two draws each.
    for (const SCase c : {SCase{20 * kUnit, 160}, SCase{20 * kUnit + kUnit / 10, 0}}) {
        SCOPED_TRACE(c.m_Distance);
        CHerd::SGroup copy = *herd;
        const CFixedVector2 cause(copy.m_VirtualPos.m_x, copy.m_VirtualPos.m_z + c.m_Distance);
        m_Engine->SetRandomIndex(0);
        copy.Flee(cause, 100);
        EXPECT_EQ(m_Engine->GetRandomIndex(), c.m_Draws);
        if (c.m_Draws == 0) {
            EXPECT_EQ(copy.m_VirtualPos, herd->m_VirtualPos);
            EXPECT_EQ(copy.m_State, herd->m_State);
        }
    }
    // A close cause moves the centre away from it: the cause stands on the
    // herd's coast side (the island's middle is at x 40), so the flight runs
    // inland, where candidates are free.
    CHerd::SGroup copy = *herd;
    const int64 side = copy.m_VirtualPos.m_x < 40 * kUnit ? -1 : 1;
    const CFixedVector2 cause(copy.m_VirtualPos.m_x + side * 2 * kUnit, copy.m_VirtualPos.m_z);
    copy.Flee(cause, 100);
    ASSERT_NE(copy.m_VirtualPos, herd->m_VirtualPos) << "some candidate is free on the island";
    EXPECT_EQ(copy.m_State, CHerd::GROUP_MOVING);
    EXPECT_GT(FixedDistance2D(copy.m_VirtualPos, cause), FixedDistance2D(herd->m_VirtualPos, cause));
    EXPECT_NE(copy.m_LastMove, CFixedVector2());
}

TEST_F(HerdTest, TheHerdGrazesWandersAndMovesOnItsIslandAndTwoRunsAgree)
{
    // Each tick's centre, states and animal positions.
    auto run = [&](std::vector<std::string>& frames) {
        std::set<int32> groupStates;
        int32 wanderers = 0;
        for (int32 tick = 0; tick < 600; ++tick) {
            Ticks(1);
            const CHerd::SGroup* herd = Bundled();
            std::string frame = std::to_string(herd->m_VirtualPos.m_x) + "," + std::to_string(herd->m_VirtualPos.m_z) +
                                " " + std::to_string(herd->m_State);
            groupStates.insert(herd->m_State);
            wanderers = std::max(wanderers, herd->CountMembers(CHerd::MEMBER_WANDERING));
            for (const CFixedVector2& p : AnimalPositions())
                frame += " " + std::to_string(p.m_x) + "," + std::to_string(p.m_z);
            frames.push_back(frame);
        }
        EXPECT_EQ(groupStates.size(), 2u) << "it stood and moved";
        EXPECT_GE(wanderers, 1);
    };
    // A move of the group needs a wide free ground that this small island
    // lacks; a flight moves it, and after its arrival it stands and wanders.
    // Scared from the west it runs east, away from the market place, whose
    // ground would make a grazing spot unreachable (and the animal vanish).
    auto scare = [&] {
        const CHerd::SGroup* herd = Bundled();
        Herds()->Alert(herd->m_IslandID, m_Engine->GetGameTime(),
                       CFixedVector2(herd->m_VirtualPos.m_x - 2 * kUnit, herd->m_VirtualPos.m_z));
        ASSERT_EQ(Bundled()->m_State, CHerd::GROUP_MOVING);
    };
    const std::vector<CFixedVector2> start = AnimalPositions();
    std::vector<std::string> first;
    scare();
    run(first);
    const CHerd::SGroup* herd = Bundled();
    int32 moved = 0;
    const std::vector<CFixedVector2> now = AnimalPositions();
    for (size_t i = 0; i < now.size(); ++i) {
        moved += now[i] != start[i] ? 1 : 0;
        ASSERT_NE(GetHandleByHID(herd->m_Member[i].m_HID, World()), nullptr);
        EXPECT_EQ(World()->GetIslandIDAtPosition(CFixedVector3(now[i].m_x, 0, now[i].m_z)), herd->m_IslandID);
    }
    EXPECT_EQ(moved, static_cast<int32>(now.size())) << "every animal walked";

    StartBundledMap(m_Link);
    std::vector<std::string> second;
    scare();
    run(second);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "tick " << i;
}

TEST_F(HerdTest, AnArmyWalkingPastMakesTheHerdFlee)
{
    CHerd::SGroup* herd = Bundled();
    ASSERT_NE(herd, nullptr);
    const CFixedVector2 centre = herd->m_VirtualPos;
    // An army beside the herd walks along it, on its inland side (the
    // island's middle is at x 40), where the way is free of the shore.
    const int64 inland = centre.m_x < 40 * kUnit ? 3 * kUnit : -3 * kUnit;
    CFixedVector3 at(centre.m_x + inland, 0, centre.m_z - 4 * kUnit);
    const int32 hid = World()->CreateObjectHID("", 0, "", 0, &at, 0, kSwordsmanTroopGUID, 0, 0);
    CHandle* army = GetHandleByHID(hid, World());
    ASSERT_NE(army, nullptr);
    ASSERT_TRUE(army->HasProperty(PROPERTYTYPE_ARMY));
    auto* walking = static_cast<CPropertyWalking*>(army->GetProperty(PROPERTYTYPE_WALKING));
    ASSERT_NE(walking, nullptr);
    const CFixedVector2 before = herd->m_VirtualPos;
    const int32 state = herd->m_State;
    const CFixedVector2 last = herd->m_LastMove;
    const bool walks = walking->MoveTo(centre.m_x + inland, centre.m_z + 4 * kUnit);
    ASSERT_TRUE(walks)
        << "centre " << centre.m_x << "," << centre.m_z << ", army at " << army->m_Position.m_x << ","
        << army->m_Position.m_z << ", unit " << (walking->GetUnit() != nullptr);
    bool fled = false;
    for (int32 tick = 0; tick < 30 && !fled; ++tick) {
        Ticks(1);
        fled = herd->m_LastMove != last && herd->m_State == CHerd::GROUP_MOVING &&
               FixedDistance2D(herd->m_VirtualPos, CFixedVector2(army->m_Position.m_x, army->m_Position.m_z)) > 0;
    }
    EXPECT_TRUE(fled) << "state before " << state << ", centre " << before.m_x << "," << before.m_z;
}

TEST_F(HerdTest, TheHerdsTravelInTheSavegameFormAndClearEmptiesThem)
{
    Ticks(50);
    const CHerd::GroupMap saved = Herds()->GetGroups();
    const std::string file = "herds.xml";
    std::string text;
    WriteThenRead(
        file, [&](CInOut& ar) { EXPECT_TRUE(Herds()->Serialize(ar)); },
        [&](CInOut& ar) {
            std::ifstream in(file);
            text.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Herds()->Clear();
            EXPECT_TRUE(Herds()->GetGroups().empty());
            EXPECT_TRUE(Herds()->Serialize(ar));
        });
    // The members of a group in their order.
    const char* names[] = {"<m_Groups>", "<k>", "<v>", "<arraysize>", "<i>", "<m_Member>", "<arraysize>", "<m_HID>",
                           "<m_State>", "<m_StateTimer>", "</m_Member>", "<m_State>", "<m_StateTimer>",
                           "<m_VirtualPos>", "<m_LastMove>", "<m_PPLayer>", "<m_SeperationDist>", "<m_WanderRatio>",
                           "<m_WanderRadius>", "<m_WanderTime>", "<m_SlowRatio>", "<m_SlowTime>", "<m_IdleMinTime>",
                           "<m_IdleMaxTime>", "<m_IdleMemberMinTime>", "<m_IdleMemberMaxTime>", "<m_IslandID>"};
    size_t at = 0;
    for (const char* name : names) {
        at = text.find(name, at);
        ASSERT_NE(at, std::string::npos) << name << " in order";
    }
    const CHerd::GroupMap& loaded = Herds()->GetGroups();
    ASSERT_EQ(loaded.size(), saved.size());
    for (const auto& [island, list] : saved) {
        ASSERT_EQ(loaded.at(island).size(), list.size());
        for (size_t g = 0; g < list.size(); ++g) {
            const CHerd::SGroup& a = list[g];
            const CHerd::SGroup& b = loaded.at(island)[g];
            ASSERT_EQ(a.m_Member.size(), b.m_Member.size());
            for (size_t m = 0; m < a.m_Member.size(); ++m) {
                EXPECT_EQ(a.m_Member[m].m_HID, b.m_Member[m].m_HID);
                EXPECT_EQ(a.m_Member[m].m_State, b.m_Member[m].m_State);
                EXPECT_EQ(a.m_Member[m].m_StateTimer, b.m_Member[m].m_StateTimer);
            }
            EXPECT_EQ(a.m_State, b.m_State);
            EXPECT_EQ(a.m_StateTimer, b.m_StateTimer);
            EXPECT_EQ(a.m_VirtualPos, b.m_VirtualPos);
            EXPECT_EQ(a.m_LastMove, b.m_LastMove);
            EXPECT_EQ(a.m_PPLayer, b.m_PPLayer);
            EXPECT_EQ(a.m_SeperationDist, b.m_SeperationDist);
            EXPECT_EQ(a.m_WanderRadius, b.m_WanderRadius);
            EXPECT_EQ(a.m_IdleMemberMaxTime, b.m_IdleMemberMaxTime);
            EXPECT_EQ(a.m_IslandID, b.m_IslandID);
        }
    }
}

TEST(AnimalGridTest, ValuesLieOnTheIslandsTilesAndTravelWithTheirRectangle)
{
    CAnimalGrid grid(16, 16, 4, 3);
    grid.SetValue(1, 17, 18, 7);
    grid.SetValue(1, 40, 40, 9);
    EXPECT_EQ(grid.GetValue(1, 17, 18), 7);
    EXPECT_EQ(grid.GetValueAt(1, 17 * kUnit + 2048, 18 * kUnit + 4095), 7);
    EXPECT_EQ(grid.GetValue(0, 17, 18), 0) << "channels are apart";
    EXPECT_EQ(grid.GetValue(1, 40, 40), 0) << "outside the grid";
    EXPECT_EQ(grid.GetValue(5, 17, 18), 0);
    EXPECT_EQ(grid.GetValueAt(1, -kUnit, 0), 0);

    CAnimalGrid read(0, 0, 1, 1);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quor_animal_grid_" + std::to_string(::getpid()) + ".xml");
    WriteThenRead(
        file.string(), [&](CInOut& ar) { EXPECT_TRUE(grid.Serialize(ar)); },
        [&](CInOut& ar) { EXPECT_TRUE(read.Serialize(ar)); });
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    EXPECT_EQ(read.GetWidth(), 4);
    EXPECT_EQ(read.GetHeight(), 3);
    EXPECT_EQ(read.GetValue(1, 17, 18), 7) << "the stored rectangle came with its cells";
    EXPECT_EQ(read.GetValue(1, 16, 16), 0);
}

} // namespace
