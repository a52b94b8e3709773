// The computer player's land forces in the program's game: on the bundled
// map, once its smelter stands, player 1 gets a fort and a hostile player's
// market place stands on its island, and its AIMain's military steps run
// each round. Two games with the same ticks end alike, and a game saved with
// its military state goes on alike.

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "engine/base/EnumNames.h"

#include "ComputerPlayerPathSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{

constexpr int32 kHostile = 2;
constexpr int32 kGarrison = 109203;
constexpr int32 kMarketPlace = 107001;
constexpr int32 kMaterial = 3;
constexpr int64 kUnit = 4096;

class ComputerPlayerMilitaryPathTest : public CComputerPlayerPathFixture {
protected:
    void GiveMeans()
    {
        CPlayer* player = m_Control->m_GameEngine->GetPlayer(kPlayer);
        player->SetResource(0, 40000);
        for (const char* good : {"Wood", "Tools", "Stone"})
            Island()->GetWarehouse(kPlayer)->ChangeStock(ProductFromName(good, 0), 40000);
        Island()->GetWarehouse(kPlayer)->ChangeStock(kMaterial, 60000);
        Computer()->DisableAutomaticBuild();
    }
    // The first tile centre, ring by ring round the player's warehouse, from
    // minimum rings out, where the player could build the GUID.
    bool FindFreeSpot(int32 guid, int32 minimum, CFixedVector3& spot)
    {
        const CHandle* kontor = GetHandleByHID(Island()->GetWarehouseHID(kPlayer), World());
        if (!kontor)
            return false;
        const POINT centre = PositionToTile(kontor->m_Position);
        for (int32 ring = minimum; ring < minimum + 20; ++ring)
            for (int32 dz = -ring; dz <= ring; ++dz)
                for (int32 dx = -ring; dx <= ring; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dz)) != ring)
                        continue;
                    const CFixedVector3 at((centre.x + dx) * kUnit + 2048, 0, (centre.y + dz) * kUnit + 2048);
                    if (Island()->CanBuildAt(at, kPlayer, guid, 0, true)) {
                        spot = at;
                        return true;
                    }
                }
        return false;
    }
    // Plays until the smelter stands, then adds the fort and the hostile
    // market place; the market place's HID.
    int32 PrepareBattlefield()
    {
        GiveMeans();
        for (int32 tick = 0; tick < 3000 && Own(CIsland::CATEGORY_FACTORY).empty(); ++tick)
            if (!Tick())
                return 0;
        CFixedVector3 fortAt;
        CFixedVector3 marketAt;
        if (!FindFreeSpot(kGarrison, 8, fortAt))
            return 0;
        if (World()->CreateObjectHID("test", 0, "test", kPlayer, &fortAt, 0, kGarrison, 0, 0) <= 0)
            return 0;
        if (!FindFreeSpot(kMarketPlace, 14, marketAt))
            return 0;
        const int32 market = World()->CreateObjectHID("test", 0, "test", kHostile, &marketAt, 0, kMarketPlace, 0, 0);
        m_Control->m_GameEngine->GetPlayer(kPlayer)->SetTreatyStatus(kHostile, 1);
        m_Control->m_GameEngine->GetPlayer(kHostile)->SetTreatyStatus(kPlayer, 1);
        return market;
    }
};

TEST_F(ComputerPlayerMilitaryPathTest, TwoGamesFightAlikeAndASavedGameGoesOnAlike)
{
    std::vector<size_t> digests[2];
    std::vector<std::string> texts;
    for (int32 run = 0; run < 2; ++run) {
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
        ASSERT_GT(PrepareBattlefield(), 0);
        for (int32 tick = 0; tick < 600; ++tick)
            ASSERT_TRUE(Tick()) << tick;
        digests[run].push_back(Digest());
        texts.push_back(m_LastDigestText);
        if (run == 1) {
            std::filesystem::create_directories("savegames");
            ASSERT_TRUE(WriteSavegame("savegames/military.sww", true));
            const auto tactics = Computer()->m_Military.m_AIUnitTactic.size();
            const int32 radius = Computer()->m_Military.m_MilitaryBuildRadius;
            std::vector<std::string> ranTexts;
            const std::vector<STickRecord> ran = RecordTicks(40, &ranTexts);
            End();
            ASSERT_TRUE(Start(u"savegames/military.sww"));
            EXPECT_EQ(Computer()->m_Military.m_AIUnitTactic.size(), tactics);
            EXPECT_EQ(Computer()->m_Military.m_MilitaryBuildRadius, radius);
            std::vector<std::string> loadedTexts;
            const std::vector<STickRecord> again = RecordTicks(40, &loadedTexts);
            ASSERT_EQ(again.size(), ran.size());
            for (size_t i = 0; i < ran.size(); ++i) {
                EXPECT_EQ(again[i].m_ChecksumIncrement, ran[i].m_ChecksumIncrement) << "tick " << i;
                ASSERT_TRUE(ranTexts[i] == loadedTexts[i]) << "tick " << i;
            }
        }
        End();
    }
    ExpectSameTicks(digests[0], digests[1], texts);
}

} // namespace
