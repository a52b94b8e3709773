// The street command 0x60000012: the tiles to pay and the shortage.

#include "Game/Island/Island.h"

#include "tests/Game/PlayerTestSupport.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/IngameMessageFrame.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"

#include <gtest/gtest.h>

namespace
{

constexpr int32 kRoad = 10;      // 5 money a tile, bridge 101102
constexpr int64 kTile = 4096;

struct STile {
    bool m_New;
    bool m_InUse;
    int64 m_X;
    int64 m_Y;
};

std::vector<int32> StreetCommand(int32 guid, int32 player, const std::vector<STile>& tiles)
{
    const int32 n = static_cast<int32>(tiles.size());
    std::vector<int32> record {0x60000012, 4 + 8 * n, 0, guid, player, n};
    for (const STile& tile : tiles)
        record.insert(record.end(), {(tile.m_New ? 1 : 0) | (tile.m_InUse ? 0x100 : 0), 0,
                                     static_cast<int32>(tile.m_X), static_cast<int32>(tile.m_X >> 32),
                                     static_cast<int32>(tile.m_Y), static_cast<int32>(tile.m_Y >> 32), 0, 0});
    return record;
}

class IslandCommandStreetTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        World()->SetWorldSize(64, 64);
        m_Island = World()->RegisterIsland(0, RECT {0, 0, 64, 64});
        Player(0)->SetType(PLAYERTYPE_HUMAN);
        m_Island->RegisterObject(CIsland::CATEGORY_KONTOR, 0, 9000);
        Player(0)->SetResource(0, 1000);
    }
    CIsland* m_Island = nullptr;
};

} // namespace

TEST_F(IslandCommandStreetTest, OnlyNewTilesInUseArePaid)
{
    const std::vector<int32> record =
        StreetCommand(kRoad, 0, {{true, true, 5 * kTile, 5 * kTile}, {true, false, 6 * kTile, 5 * kTile},
                                 {true, true, 7 * kTile, 5 * kTile}});
    m_Island->HandleMessage(record.data());
    EXPECT_EQ(Player(0)->GetResource(0), 1000 - 2 * 5);
    EXPECT_EQ(m_Island->GetStreetChangeTime(), World()->GetGameTime() + 200);
    // A malformed count changes nothing.
    std::vector<int32> broken = record;
    broken[1] += 1;
    broken.push_back(0);
    m_Island->HandleMessage(broken.data());
    EXPECT_EQ(Player(0)->GetResource(0), 1000 - 2 * 5);
}

TEST_F(IslandCommandStreetTest, AShortageShowsItsTextAndChangesNothing)
{
    Player(0)->SetResource(0, 9);
    const std::vector<int32> record =
        StreetCommand(kRoad, 0, {{true, true, 5 * kTile, 5 * kTile}, {true, true, 6 * kTile, 5 * kTile}});
    m_Island->HandleMessage(record.data());
    EXPECT_EQ(Player(0)->GetResource(0), 9);
    EXPECT_EQ(m_Engine->GetIngameMessageFrame()->GetLastTextId(), g_pGUIBalancing->GetBuildingUnpayableText(1));
    // GUIDs outside 10..25 are no streets.
    const std::vector<int32> other = StreetCommand(101101, 0, {{true, true, 5 * kTile, 5 * kTile}});
    Player(0)->SetResource(0, 1000);
    m_Island->HandleMessage(other.data());
    EXPECT_EQ(Player(0)->GetResource(0), 1000);
}

