// The computer player's planning cycle in the program's game: the bundled
// AIMain collects player 1's objects, asks for houses and the iron and wheat
// chains, sorts them and takes the next one each game second; the cycle
// leaves the stock alone, and once its start has ended the first house it
// builds takes exactly its costs; a saved game goes on like the one it was
// saved from. Its first round grants the profile's start money and goods and
// unlocks its base GUIDs. Its party's own wares (wood and tools of its
// profile's peasant level) share the same warehouse.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataRelations.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/EnumNames.h"
#include "platform/WideString.h"

#include "ComputerPlayerPathSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr int32 kHouse = 102001;
constexpr int32 kWallBlock = 39501;

class ComputerPlayerEconomyPathTest : public CComputerPlayerPathFixture {
protected:
    CWarehouse* Stock() const { return World()->GetIsland(kIsland)->GetWarehouse(kPlayer); }
};

TEST_F(ComputerPlayerEconomyPathTest, TheBundledPlayerPlansEachSecondAndPaysForItsHousesOnceItsStartHasEnded)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CAIComputer* computer = Computer();
    ASSERT_NE(computer, nullptr);
    ASSERT_NE(Stock(), nullptr);
    // The first cycle comes once AIPlan has answered AIMain's first round;
    // the round's start grant (its last step the base GUIDs) stocks the
    // warehouse once, before the stock is watched.
    const CAIRessourcenManager& manager = computer->m_RessourcenManager;
    for (int32 tick = 0; tick < 300 && manager.m_CurBuildIndex == -1; ++tick)
        ASSERT_TRUE(Tick());
    ASSERT_TRUE(AwaitStartSupport());
    ASSERT_GT(manager.m_UniqueChainID, 0) << "AIMain's requests reached the manager";
    ASSERT_FALSE(manager.m_CurrentBuildingList.m_Sorted.empty());
    // The sorted list is in priority order and the current entry was its head.
    const std::vector<BuildingListEntry>& sorted = manager.m_CurrentBuildingList.m_Sorted;
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_GE(sorted[i - 1].m_Priority, sorted[i].m_Priority) << i;
    EXPECT_GE(manager.m_CurrentEntry.m_Priority, sorted.front().m_Priority);
    EXPECT_FALSE(manager.m_CurrentEntry.m_GUIDs.empty());
    EXPECT_EQ(manager.m_CurBuildIndex, 0);
    // The own objects were collected.
    EXPECT_FALSE(manager.m_TempHNDList.empty());

    // Two game minutes of cycles: the requests go on, and the planning
    // leaves the stock untouched. Only these take from it or add to it, tick
    // by tick: the houses it pays for once its start has ended (with its
    // first land unit; before, it builds as an automatic player); the
    // party's own wares (its profile's peasant level), which refill 5 t of
    // wood while it holds less than 20 t and use up 2 t of tools at a time;
    // the city's economy (Kontor.csl runs for the computer players, who are
    // of the players' nation), whose peasants eat salt fish and drink cider;
    // and, once its barracks recruits, its city wall, a tonne of stone a
    // block, at most 15 in the call that lays the ring.
    const int32 chainsAfterFirst = manager.m_UniqueChainID;
    ASSERT_TRUE(computer->m_WallBuilder.m_WallTileList.empty());
    ASSERT_TRUE(computer->m_IsAutomaticBuild);
    const CPropertyDataBuildCost* houseCost = CAssetDefinitions::GetInstance()->FindByGUID(kHouse)->GetBuildCost();
    CPlayer* player = m_Control->m_GameEngine->GetPlayer(kPlayer);
    const size_t wood = static_cast<size_t>(ProductFromName("Wood", 0));
    const size_t tools = static_cast<size_t>(ProductFromName("Tools", 0));
    const size_t stone = static_cast<size_t>(ProductFromName("Stone", 0));
    std::set<int32> known;
    for (const CBaseObject* object : AllObjects(*World()))
        if (object->m_PlayerID == kPlayer)
            known.insert(object->m_ID);
    std::vector<int32> goods = Goods();
    int32 paidHouses = 0;
    bool paying = false;
    for (int32 tick = 0; tick < 1200; ++tick) {
        const bool automatic = computer->m_IsAutomaticBuild;
        const int32 time = m_Control->m_GameEngine->GetGameTime();
        const auto wholeMoney = [&] {
            // The credit accounts may take their shares of the balance from the money.
            int64 sum = player->GetResource(0);
            for (const int32 credit : computer->m_Credit)
                sum += credit;
            return sum;
        };
        const int64 money = wholeMoney();
        ASSERT_TRUE(Tick());
        paying = paying || !automatic;
        int32 houses = 0;
        int32 wallBlocks = 0;
        bool others = false;
        for (const CBaseObject* object : AllObjects(*World()))
            if (object->m_PlayerID == kPlayer && !object->IsEngineObject() && known.insert(object->m_ID).second) {
                houses += object->m_GUID == kHouse && !automatic ? 1 : 0;
                wallBlocks += object->m_GUID == kWallBlock ? 1 : 0;
                others = others || (object->m_GUID != kHouse && object->m_GUID != kWallBlock &&
                                    World()->GetIslandIDOfObject(object->m_ID) == kIsland);
            }
        const std::vector<int32> now = Goods();
        for (size_t product = 1; product < now.size(); ++product) {
            const int32 rest = now[product] - goods[product] +
                               houses * houseCost->GetProductCost(static_cast<int32>(product), SFeatureList());
            const std::string name = ProductToName(static_cast<int32>(product));
            if (product == wood) {
                EXPECT_TRUE(rest == 0 || rest == 5000) << "tick " << tick << ": wood " << rest;
            } else if (product == tools) {
                EXPECT_TRUE(rest == 0 || rest == -2000) << "tick " << tick << ": tools " << rest;
            } else if (product == stone) {
                EXPECT_EQ(rest, paying ? -1000 * std::min(wallBlocks, 15) : 0) << "tick " << tick;
            } else if (name == "SaltFish" || name == "Cider") {
                EXPECT_LE(rest, 0) << "tick " << tick << ": " << name;
            } else {
                EXPECT_EQ(rest, 0) << "tick " << tick << ": " << name;
            }
        }
        goods = now;
        // A house's tick of its own (no minute's balance, nothing else built)
        // takes exactly its price from the player's money.
        if (houses > 0 && !others && (time <= 0 || time % CWorldManager::kBalancePeriod != 0) &&
            manager.m_UniqueChainID > 0) {
            EXPECT_EQ(wholeMoney(), money - houses * houseCost->GetMoneyCost(SFeatureList())) << tick;
        }
        paidHouses += houses;
        if (tick == 600) {
            EXPECT_GT(manager.m_UniqueChainID, chainsAfterFirst) << "a minute of cycles";
        }
    }
    EXPECT_TRUE(paying) << "its start ended with its first land unit";
    EXPECT_FALSE(computer->m_WallBuilder.m_WallTileList.empty()) << "and its wall was laid";
    EXPECT_GE(paidHouses, 1) << "it paid for a house from the party's wood";
}

TEST_F(ComputerPlayerEconomyPathTest, TheFirstRoundGrantsTheStartMoneyAndGoodsAndUnlocksTheBaseGuids)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CPlayer* player = m_Control->m_GameEngine->GetPlayer(kPlayer);
    ASSERT_EQ(player->GetResource(0), 0) << "the map gives player 1 no gold";
    ASSERT_NE(Stock(), nullptr);
    const std::vector<int32> before = Goods();
    const std::vector<int32> baseGuids {60000, 60001, 60002, 60003, 60004};
    for (int32 guid : baseGuids)
        ASSERT_EQ(World()->GetGuidCount(kPlayer, guid), 0) << guid;
    // The unlock follows the grant in the same round.
    ASSERT_TRUE(AwaitStartSupport());
    for (int32 guid : baseGuids)
        EXPECT_EQ(World()->GetGuidCount(kPlayer, guid), 1) << guid;
    CAIComputer* computer = Computer();
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->m_CityPlaner.m_MainIslandID, kIsland);
    // 40000 whole gold, of which the credit accounts may have taken their shares.
    int64 credits = 0;
    for (const int32 credit : computer->m_Credit)
        credits += credit;
    EXPECT_EQ(player->GetResource(0) + credits, 40000);
    // 99 t of every reached good in the main island's warehouse, up to its
    // capacity; the other goods stay.
    const std::vector<int32> after = Goods();
    const int32 capacity = Stock()->GetCapacity();
    // The party's own wares stock their start counts at the first game second.
    std::vector<int32> partyStart(before.size(), 0);
    ASSERT_NE(player->GetProfileData(), nullptr);
    const CProfileDataHonourTradeData* trade = player->GetProfileData()->GetHonourTradeData();
    ASSERT_NE(trade, nullptr);
    for (int32 level = 0; level < kPopulationLevelCount; ++level)
        for (const ProfileTradeProduct& product : trade->GetLevelTradeData(level).m_Products)
            partyStart[static_cast<size_t>(product.m_Product)] += product.m_ProductCountAtStart * 1000;
    EXPECT_GT(partyStart[static_cast<size_t>(ProductFromName("Wood", 0))], 0);
    int32 granted = 0;
    for (int32 good = 0; good < 68; ++good) {
        const int32 old = before[static_cast<size_t>(good)] + partyStart[static_cast<size_t>(good)];
        const bool reached = World()->HasReachedRequiredLevel(kPlayer, good);
        granted += reached ? 1 : 0;
        EXPECT_EQ(after[static_cast<size_t>(good)], reached ? std::max(old, std::min(old + 99000, capacity)) : old)
            << good;
    }
    EXPECT_GT(granted, 0);
    // The same round takes over the map's preset of the home island: the
    // targets of the four automatic residences and the military build.
    EXPECT_TRUE(computer->m_Automatic_MilitaryBuild);
    const int32 targets[11] = {0, 0, 0, 0, 0, 0, 0, 6, 4, 2, 1};
    for (int32 slot = 0; slot < 11; ++slot)
        EXPECT_EQ(computer->m_Automatic_BuildingCount[slot], targets[slot]) << "target slot " << slot;
}

TEST_F(ComputerPlayerEconomyPathTest, ASavedGameWithItsEconomyGoesOnAlike)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    for (int32 tick = 0; tick < 300 && Computer()->m_RessourcenManager.m_UniqueChainID == 0; ++tick)
        ASSERT_TRUE(Tick());
    ASSERT_GT(Computer()->m_RessourcenManager.m_UniqueChainID, 0);
    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/economy.sww", true));
    const int32 savedChains = Computer()->m_RessourcenManager.m_UniqueChainID;
    std::vector<std::string> ranTexts;
    const std::vector<STickRecord> ran = RecordTicks(30, &ranTexts);
    const int32 ranChains = Computer()->m_RessourcenManager.m_UniqueChainID;
    End();

    ASSERT_TRUE(Start(u"savegames/economy.sww"));
    ASSERT_NE(Computer(), nullptr);
    EXPECT_EQ(Computer()->m_RessourcenManager.m_UniqueChainID, savedChains);
    std::vector<std::string> loadedTexts;
    const std::vector<STickRecord> loaded = RecordTicks(30, &loadedTexts);
    ASSERT_EQ(loaded.size(), ran.size());
    for (size_t i = 0; i < ran.size(); ++i) {
        EXPECT_EQ(loaded[i].m_ChecksumIncrement, ran[i].m_ChecksumIncrement) << "tick " << i;
        ASSERT_TRUE(ranTexts[i] == loadedTexts[i]) << "tick " << i;
    }
    EXPECT_EQ(Computer()->m_RessourcenManager.m_UniqueChainID, ranChains);
}

// The entries of a building-list sequence as kind:GUID:island:priority:chain.
std::string Entries(const std::vector<BuildingListEntry>& entries)
{
    std::string text;
    for (const BuildingListEntry& entry : entries)
        text += std::to_string(entry.m_Kind) + ':' + std::to_string(entry.m_GUIDs.empty() ? -1 : entry.m_GUIDs[0]) +
                ':' + std::to_string(entry.m_IslandID) + ':' + std::to_string(entry.m_Priority) + ':' +
                std::to_string(entry.m_ChainID) + ' ';
    return text;
}

TEST_F(ComputerPlayerEconomyPathTest, AGameSavedBetweenSortingTheRequestsAndTakingOneGoesOnWithThem)
{
    // A round's lines run over several ticks, so a savegame can fall between
    // its sort and its take: the loaded player must take from the same list.
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_TRUE(AwaitStartSupport());
    const CAIBuildingList* list = &Computer()->m_RessourcenManager.m_CurrentBuildingList;
    bool between = false;
    for (int32 tick = 0; tick < 600 && !between; ++tick) {
        const std::string before = Entries(list->m_Sorted);
        ASSERT_TRUE(Tick());
        // Freshly sorted this tick and nothing taken from it yet.
        between = !list->m_Sorted.empty() && list->m_Sorted.size() == list->m_Pending.size() &&
                  Entries(list->m_Sorted) != before;
    }
    ASSERT_TRUE(between) << "player 1 sorts a cycle's requests at the end of a tick";
    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/cycle.sww", true));
    const std::string pending = Entries(list->m_Pending);
    const std::string sorted = Entries(list->m_Sorted);
    std::vector<std::string> ranTexts;
    const std::vector<STickRecord> ran = RecordTicks(30, &ranTexts);
    const BuildingListEntry taken = Computer()->m_RessourcenManager.m_CurrentEntry;
    End();

    ASSERT_TRUE(Start(u"savegames/cycle.sww"));
    ASSERT_NE(Computer(), nullptr);
    list = &Computer()->m_RessourcenManager.m_CurrentBuildingList;
    EXPECT_EQ(Entries(list->m_Pending), pending);
    EXPECT_EQ(Entries(list->m_Sorted), sorted);
    std::vector<std::string> againTexts;
    const std::vector<STickRecord> again = RecordTicks(30, &againTexts);
    ExpectSameTicksAfterLoad(ran, ranTexts, again, againTexts);
    EXPECT_EQ(Entries({Computer()->m_RessourcenManager.m_CurrentEntry}), Entries({taken}));
}

} // namespace
