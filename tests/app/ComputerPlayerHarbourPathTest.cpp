// The computer player's second island in the program's game: on the bundled
// map player 1's "AIMain" chooses the unsettled eastern island, founds its
// trading post on a coast position there with the founding goods, registers
// it as a coastal warehouse and lays the first quay step of its harbour in
// front of it. Two games of the same ticks end alike, and a savegame taken
// after the founding goes on as the game it was taken from. Its founding
// ship is its best transport ship, set on the water beside its shipyard at
// once; after the founding its best war ship goes into the yard's queue.
// Its first round takes over the map's preset of its home island.

#include "ComputerPlayerPathSupport.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Game/Island/PropertyShipProduction.h"
#include "Game/KIEngine/AIPlayerInterface/AITransportManager.h"
#include "Game/Player.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr int32 kEast = 3;
constexpr int32 kFoundingGoods = 10000;
constexpr int32 kTenGameMinutes = 6000;
constexpr int64 kTile = 4096;
constexpr int32 kShipyardCategory = 12;
constexpr int32 kYard = 109008;
constexpr int32 kTradingShip = 104001;
constexpr int32 kWarship = 110000;

class ComputerPlayerHarbourPathTest : public CComputerPlayerPathFixture {
protected:
    CIsland* East() const { return World()->GetIsland(kEast); }
    int32 EastKontor() const { return KontorOn(kEast); }
    bool TickUntilFounded() { return TickUntilKontorOn(kEast, kTenGameMinutes); }
    // The eastern island as the computer player holds it.
    std::string Settlement() const
    {
        std::ostringstream text;
        const CAIComputer* computer = Computer();
        text << "kontor " << EastKontor();
        for (const auto& [key, value] : computer->m_CoastBuilding.m_ConnectedCoastBuilding)
            text << " coast " << key.m_x << ',' << key.m_z << '=' << value;
        for (const auto& [island, harbour] : computer->m_HarbourBuilder.m_Harbour)
            text << " harbour " << island << " quay " << harbour.m_IslandCoastIndizes.size() << " step "
                 << harbour.m_lastUsedIndize << " tiles " << harbour.m_ConnectedLocation.size();
        return text.str();
    }
};

TEST_F(ComputerPlayerHarbourPathTest, PlayerOneFoundsATradingPostOnTheUnsettledIslandAndPlansItsHarbourAlikeInTwoGames)
{
    std::vector<size_t> first;
    std::string firstSettlement;
    for (int32 run = 0; run < 2; ++run) {
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www")) << run;
        ASSERT_NE(Computer(), nullptr);
        ASSERT_EQ(East()->CountObjects(kPlayer), 0) << "the eastern island starts unsettled";
        ASSERT_TRUE(TickUntilFounded()) << run << " player 1 founds a trading post on the eastern island";

        const CHandle* post = GetHandleByHID(EastKontor());
        ASSERT_NE(post, nullptr);
        EXPECT_EQ(post->m_Position.m_y, kCoastHeight) << "it stands at the coast height";
        const CIslandRecord* record = World()->GetIsland(kEast, false);
        std::vector<CIslandObjectPosition> coast;
        record->GetObjectPositions(kCoastBuildingPositionKind, coast);
        // The placement aligns the post to the tile grid from its coast position.
        EXPECT_TRUE(std::any_of(coast.begin(), coast.end(), [&](const CIslandObjectPosition& at) {
            return std::llabs(at.m_Position.m_x - post->m_Position.m_x) <= kTile &&
                   std::llabs(at.m_Position.m_z - post->m_Position.m_z) <= kTile;
        })) << "on one of the island's coast positions: " << post->m_Position.m_x << ',' << post->m_Position.m_z;
        const CWarehouse* warehouse = East()->GetWarehouse(kPlayer);
        ASSERT_NE(warehouse, nullptr);
        EXPECT_GE(warehouse->GetStock(1), kFoundingGoods);
        EXPECT_GE(warehouse->GetStock(2), kFoundingGoods);
        EXPECT_EQ(Computer()->m_CoastBuilding.m_ConnectedCoastBuilding.count(
                      CFixedVector2(post->m_Position.m_x, post->m_Position.m_z)),
                  1u)
            << "registered as coastal warehouse";
        EXPECT_EQ(Computer()->m_ColonizedIslandOrder.back(), kEast);

        // The next round plans the harbour in front of the post and takes its
        // first quay step; a round's lines take some game seconds.
        CAIComputer* computer = Computer();
        auto stepped = [&] {
            const auto harbour = computer->m_HarbourBuilder.m_Harbour.find(kEast);
            return harbour != computer->m_HarbourBuilder.m_Harbour.end() && harbour->second.m_lastUsedIndize >= 2;
        };
        for (int32 tick = 0; tick < kTenGameMinutes && !stepped(); ++tick)
            ASSERT_TRUE(Tick()) << tick;
        ASSERT_EQ(computer->m_HarbourBuilder.m_Harbour.count(kEast), 1u) << Settlement();
        const AIHarbour& harbour = computer->m_HarbourBuilder.m_Harbour.at(kEast);
        EXPECT_FALSE(harbour.m_IslandCoastIndizes.empty()) << Settlement();
        EXPECT_GE(harbour.m_lastUsedIndize, 2) << "its first quay step taken: " << Settlement();
        EXPECT_FALSE(harbour.m_ConnectedLocation.empty()) << Settlement();
        EXPECT_TRUE(computer->m_HarbourBuilder.m_IsHarbourBuild);
        EXPECT_GT(East()->CountObjects(kPlayer), 1) << "the quay's tiles stand beside the post";

        std::vector<size_t> digests;
        for (int32 tick = 0; tick < 200; ++tick) {
            ASSERT_TRUE(Tick()) << tick;
            if (tick % 50 == 49)
                digests.push_back(Digest());
        }
        if (run == 0) {
            first = digests;
            firstSettlement = Settlement();
        } else {
            EXPECT_EQ(first, digests) << "two games of the same ticks end alike";
            EXPECT_EQ(firstSettlement, Settlement());
        }
        End();
    }
}

TEST_F(ComputerPlayerHarbourPathTest, ASavegameAfterTheFoundingStartsWithTheSameSettlementAndGoesOnAlike)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_NE(Computer(), nullptr);
    ASSERT_TRUE(TickUntilFounded());
    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/harbour.sww", true));
    const std::string saved = Settlement();
    std::vector<std::string> ranTexts;
    const std::vector<STickRecord> ran = RecordTicks(100, &ranTexts);
    const std::string ranOn = Settlement();

    End();
    ASSERT_TRUE(Start(u"savegames/harbour.sww"));
    ASSERT_NE(Computer(), nullptr);
    EXPECT_EQ(Settlement(), saved) << "the loaded computer player holds the saved settlement";
    std::vector<std::string> againTexts;
    const std::vector<STickRecord> again = RecordTicks(100, &againTexts);
    ExpectSameTicksAfterLoad(ran, ranTexts, again, againTexts);
    EXPECT_EQ(Settlement(), ranOn) << "and it goes on as the saved game's did";
    End();
}

TEST_F(ComputerPlayerHarbourPathTest, PlayerOneFoundsFromTheTransportShipItSetsOnTheWaterThenQueuesAWarShipAtItsYard)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_NE(Computer(), nullptr);
    // The map gives player 1 one shipyard, on its home island.
    std::vector<int32> yards;
    Island()->ForEachObject(kShipyardCategory, kPlayer, [&](int32 hid) { yards.push_back(hid); });
    ASSERT_EQ(yards.size(), 1u);
    CHandle* yard = GetHandleByHID(yards.front(), World());
    ASSERT_NE(yard, nullptr);
    EXPECT_EQ(yard->m_GUID, kYard);
    auto* production = dynamic_cast<CPropertyShipProduction*>(yard->GetProperty(PROPERTYTYPE_SHIPPRODUCTION));
    ASSERT_NE(production, nullptr);
    CPlayer* player = m_Control->m_GameEngine->GetPlayer(kPlayer);
    ASSERT_NE(player, nullptr);
    const CGRIDManager* grid = CGOPManager::GetInstance()->GetGRIDManager();
    ASSERT_NE(grid, nullptr);
    // A trading ship of the player floating on a ring of 3 to 11 tiles round
    // the yard, on whole tiles from it: the one the script set on the water.
    auto launched = [&]() -> const CHandle* {
        for (const int32 hid : player->m_Ships) {
            const CHandle* ship = GetHandleByHID(hid, World());
            if (!ship || ship->m_GUID != kTradingShip || grid->GetHeightAt(ship->m_Position, false, false) >= 0)
                continue;
            const int64 dx = std::llabs(ship->m_Position.m_x - yard->m_Position.m_x);
            const int64 dz = std::llabs(ship->m_Position.m_z - yard->m_Position.m_z);
            if (dx % kTile == 0 && dz % kTile == 0 && std::max(dx, dz) >= 3 * kTile && std::max(dx, dz) <= 11 * kTile)
                return ship;
        }
        return nullptr;
    };
    ASSERT_EQ(launched(), nullptr) << "no ship beside the yard at the start";

    // Before it founds, its best transport ship is set on the water and its
    // transport manager hands it a free ship for colonising, which the
    // founding takes.
    ASSERT_TRUE(TickUntilFounded());
    const CHandle* ship = launched();
    ASSERT_NE(ship, nullptr) << "the transport ship floats beside the yard";
    const std::vector<AIShipEntry>& ships = Computer()->m_TransportManager.GetShipList();
    EXPECT_TRUE(std::any_of(ships.begin(), ships.end(), [&](const AIShipEntry& entry) {
        return entry.m_Task == SHIPTASK_COLONIZEISLAND &&
               std::find(player->m_Ships.begin(), player->m_Ships.end(), entry.m_HID) != player->m_Ships.end();
    })) << "one of its ships sails for the new island";
    EXPECT_FALSE(production->HasTasks()) << "a ship set on the water at once is not queued";

    // The rounds after the founding queue the war ship.
    // (The trade ship it sets on the water in the same rounds is no war ship.)
    const auto warships = [&] {
        return std::count_if(player->m_Ships.begin(), player->m_Ships.end(), [&](int32 hid) {
            const CHandle* object = GetHandleByHID(hid, World());
            return object && object->m_GUID == kWarship;
        });
    };
    const auto count = warships();
    for (int32 tick = 0; tick < kTenGameMinutes && !production->HasTasks(); ++tick)
        ASSERT_TRUE(Tick()) << tick;
    EXPECT_EQ(production->CountTasks(kWarship), 1) << "the war ship waits in the yard's queue";
    EXPECT_EQ(warships(), count) << "and is not on the water yet";
    End();
}

} // namespace

TEST_F(ComputerPlayerHarbourPathTest, PlayerOneTakesOverItsPresetHomeIslandInItsFirstRoundAlsoAfterAnEarlySave)
{
    constexpr int32 kSouth = 2;
    constexpr int32 kFort = 38000;
    // A fresh game, and a game saved at its first tick, before the take-over,
    // and loaded.
    for (const bool loaded : {false, true}) {
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
        ASSERT_NE(Computer(), nullptr);
        ASSERT_FALSE(Computer()->m_Automatic_MilitaryBuild);
        if (loaded) {
            ASSERT_TRUE(Tick());
            ASSERT_FALSE(Computer()->m_Automatic_MilitaryBuild) << "saved before the take-over";
            std::filesystem::create_directories("savegames");
            ASSERT_TRUE(WriteSavegame("savegames/preset.sww", true));
            End();
            ASSERT_TRUE(Start(u"savegames/preset.sww"));
        }
        CAIComputer* computer = Computer();
        ASSERT_NE(computer, nullptr);
        const CIslandRecord* record = World()->GetIsland(kSouth, false);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->AutoBuildConfig.m_PlayerID, kPlayer) << loaded << " the map presets player 1's home island";

        // The preset's fort goes into the pending list; its residences are
        // the automatic build's targets and stay out of it.
        auto presetFort = [&]() -> const BuildingListEntry* {
            for (const BuildingListEntry& entry : computer->m_RessourcenManager.m_CurrentBuildingList.m_Pending)
                if (entry.m_GUIDs == std::vector<int32> {kFort})
                    return &entry;
            return nullptr;
        };
        for (int32 tick = 0; tick < kTenGameMinutes && presetFort() == nullptr; ++tick)
            ASSERT_TRUE(Tick()) << tick;
        const BuildingListEntry* fort = presetFort();
        ASSERT_NE(fort, nullptr) << loaded << " the first round takes over the preset";
        EXPECT_EQ(fort->m_Kind, 10);
        EXPECT_EQ(fort->m_Priority, 800);
        EXPECT_EQ(fort->m_IslandID, kSouth);
        EXPECT_GT(fort->m_ChainID, 0) << "the fort took a chain id of its own";
        for (const BuildingListEntry& entry : computer->m_RessourcenManager.m_CurrentBuildingList.m_Pending)
            for (int32 guid : entry.m_GUIDs)
                EXPECT_TRUE(guid < 33010 || guid > 33040) << "a residence of the preset is no pending entry: " << guid;

        EXPECT_TRUE(computer->m_Automatic_MilitaryBuild) << loaded;
        EXPECT_EQ(computer->m_CityPlaner.m_MainIslandID, kSouth);
        const int32 targets[11] = {0, 0, 0, 0, 0, 0, 0, 6, 4, 2, 1};
        for (int32 slot = 0; slot < 11; ++slot)
            EXPECT_EQ(computer->m_Automatic_BuildingCount[slot], targets[slot]) << loaded << " target slot " << slot;
        End();
    }
}
