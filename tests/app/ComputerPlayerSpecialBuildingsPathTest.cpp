// The computer player's special buildings in the program's game: on the
// bundled map, once its village centre stands, player 1's "AIMain" places
// the special pattern "Military10x10" through the resource manager on the
// first free zone of its width, builds the pattern's first object node (a
// barracks) at its place in the zone and lays an ornament into a two-tile
// remainder of its houses' squares. Two games of the same ticks end alike.

#include "ComputerPlayerPathSupport.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AICityPlaner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace
{

constexpr int32 kBarracks = 109300;
constexpr int32 kHedge = 107201;
constexpr int32 kTenGameMinutes = 6000;
constexpr int64 kTile = 4096;
// The island list of the ornaments (their building type).
constexpr int32 kOrnamentCategory = 9;

class ComputerPlayerSpecialBuildingsPathTest : public CComputerPlayerPathFixture {
protected:
    // Ticks until the condition holds, at most the bound; whether it holds.
    bool TickUntil(const std::function<bool()>& done, int32 bound = kTenGameMinutes)
    {
        for (int32 tick = 0; tick < bound && !done(); ++tick)
            if (!Tick())
                return false;
        return done();
    }
    CAICityBuilder& Builder() const { return Computer()->m_CityBuilder; }
    // The player's objects of the GUID: GUID and tile position.
    std::vector<std::tuple<int32, int64, int64>> Objects(int32 guid) const
    {
        std::vector<std::tuple<int32, int64, int64>> found;
        for (const int32 category : {static_cast<int32>(CIsland::CATEGORY_MILITARY), kOrnamentCategory})
            for (const int32 hid : Own(category))
                if (const CHandle* object = GetHandleByHID(hid, World()); object && object->m_GUID == guid)
                    found.emplace_back(guid, object->m_Position.m_x, object->m_Position.m_z);
        return found;
    }
    // A two-tile remainder in a corner of the first city zone in use, away
    // from its edges, as the residences' squares leave one.
    RECT GiveRemainder()
    {
        const AICityZone* zone = Computer()->m_CityPlaner.GetZone(kIsland, 0);
        EXPECT_NE(zone, nullptr);
        const RECT r {zone->m_Rect.left + 1, zone->m_Rect.bottom - 4, zone->m_Rect.left + 3, zone->m_Rect.bottom - 1};
        AICityReservedZone remainder(kIsland);
        remainder.m_Rec = r;
        Builder().m_Reservation.push_back(remainder);
        return r;
    }
};

TEST_F(ComputerPlayerSpecialBuildingsPathTest, ThePlayerLaysItsMilitaryQuarterAndAnOrnamentInItsCity)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_NE(Computer(), nullptr);
    ASSERT_TRUE(TickUntil([&] { return Builder().CountSpecialPatterns() > 0; }))
        << "the military pattern is placed";
    const AICityPattern* pattern = Builder().FindUnfinishedSpecialPattern();
    ASSERT_NE(pattern, nullptr);
    ASSERT_NE(pattern->m_Pattern, nullptr);
    EXPECT_EQ(pattern->m_Pattern->m_Name, "Military10x10");
    EXPECT_TRUE(pattern->m_bSpecialPattern);
    const AICityZone* zone = Computer()->m_CityPlaner.GetZone(kIsland, pattern->m_ZoneIndex);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->m_Rect.right - zone->m_Rect.left, pattern->m_Pattern->m_Size) << "a zone of its width";
    EXPECT_TRUE(zone->m_bIsInUse);

    // Its first object node, a barracks two tiles into the zone each way.
    ASSERT_TRUE(TickUntil([&] { return !Objects(kBarracks).empty(); }, 100));
    ASSERT_FALSE(Builder().m_SpecialBuilding.empty());
    EXPECT_EQ(Builder().m_SpecialBuilding[0].m_GUID, kBarracks);
    const CFixedVector3 node((zone->m_Rect.left + 2) * kTile, 0, (zone->m_Rect.top + 2) * kTile);
    const auto [guid, x, z] = Objects(kBarracks)[0];
    EXPECT_EQ(guid, kBarracks);
    EXPECT_LE(std::abs(x - node.m_x), kTile);
    EXPECT_LE(std::abs(z - node.m_z), kTile);
    EXPECT_EQ(pattern->m_UsedIndexListe.front(), 0);

    // A two-tile remainder in the city gets an ornament at its corner within a round or two.
    ASSERT_FALSE(Builder().m_OrnamentGUIDList.empty()) << "the ornament types were collected";
    const RECT remainder = GiveRemainder();
    ASSERT_TRUE(TickUntil([&] { return !Objects(kHedge).empty(); }, 40));
    const auto [hedge, hx, hz] = Objects(kHedge)[0];
    EXPECT_EQ(hedge, kHedge);
    EXPECT_EQ(hx, (remainder.left + 1) * kTile);
    EXPECT_EQ(hz, (remainder.top + 1) * kTile);
}

TEST_F(ComputerPlayerSpecialBuildingsPathTest, TwoGamesWithTheMilitaryQuarterEndAlike)
{
    std::vector<size_t> digests[2];
    std::vector<std::string> texts;
    std::vector<std::vector<std::tuple<int32, int64, int64>>> quarters;
    for (int32 run = 0; run < 2; ++run) {
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
        ASSERT_TRUE(TickUntil([&] { return !Objects(kBarracks).empty(); })) << run;
        GiveRemainder();
        const std::vector<STickRecord> ticks = RecordTicks(40, &texts);
        for (const STickRecord& record : ticks)
            digests[run].push_back(record.m_Digest);
        std::vector<std::tuple<int32, int64, int64>> quarter = Objects(kBarracks);
        for (const auto& hedge : Objects(kHedge))
            quarter.push_back(hedge);
        EXPECT_EQ(Objects(kHedge).size(), 1u) << run;
        quarters.push_back(quarter);
        End();
    }
    EXPECT_EQ(quarters[0], quarters[1]);
    ExpectSameTicks(digests[0], digests[1], texts);
}

} // namespace
