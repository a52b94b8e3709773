// The computer player's city in the program's game: on the bundled map,
// player 1's AIMain plans a village-centre zone at island 2's site, founds
// the village centre from its pattern and builds houses on the opened
// level, paid from its stock, with the pattern's streets; two games of the
// same map end alike.

#include "Components2/GOP/GRIDManager.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/EnumNames.h"

#include "ComputerPlayerPathSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>
#include <vector>

namespace
{

constexpr int32 kHouse = 102001;
constexpr int32 kVillageCentre = 34000;
constexpr int32 kChapel = 107002;
constexpr int32 kTicksOfFiveMinutes = 3000;

using ComputerPlayerCityPathTest = CComputerPlayerPathFixture;

TEST_F(ComputerPlayerCityPathTest, TheBundledPlayerFoundsItsVillageCentreAndBuildsPaidHousesWithStreets)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CAIComputer* computer = Computer();
    ASSERT_NE(computer, nullptr);
    // The bundled map gives player 1 no money and its AIMain builds as an
    // automatic player (without paying for houses); here, after the start
    // support of its first round, it has the money and goods the support
    // granted and pays for what it builds.
    CPlayer* player = m_Control->m_GameEngine->GetPlayer(kPlayer);
    // The party's own wares stock and trade from the same warehouse; here
    // only the computer player's city acts on it.
    if (CKIProfile* ki = player->m_KIProfile) {
        delete ki->m_ThirdPartyData;
        ki->m_ThirdPartyData = new CThirdPartyData();
    }
    ASSERT_TRUE(AwaitStartSupport());
    // The support grants only the goods of reached levels, and wood is not
    // one at the start: the houses' wood is still written here.
    Island()->GetWarehouse(kPlayer)->ChangeStock(1, 20000);
    computer->DisableAutomaticBuild();
    const std::set<int32> centresBefore = Own(11);
    const std::set<int32> housesBefore = Own(3);
    const std::set<int32> publicBefore = Own(7);
    const int32 moneyBefore = player->GetResource(0);
    int64 creditsBefore = 0;
    for (const int32 credit : computer->m_Credit)
        creditsBefore += credit;
    const std::vector<int32> goodsBefore = Goods();
    // Each game minute the city's balance is credited: the islands' income
    // less their upkeep, as they stand when the minute's tick begins. The
    // city's economy (Kontor.csl, which runs for the computer players since
    // they are of the players' nation) wakes every 30 s, on the minute too,
    // and its supply and residents change the income only after the balance
    // of that tick is paid.
    int64 paid = 0;
    for (int32 tick = 0; tick < kTicksOfFiveMinutes; ++tick) {
        const int32 time = m_Control->m_GameEngine->GetGameTime();
        if (time > 0 && time % CWorldManager::kBalancePeriod == 0)
            for (const auto& entry : World()->GetIslands())
                paid += int64 {entry.second->GetTotalIncome(kPlayer)} -
                        entry.second->GetWholeMaintenance(CIsland::MAINTENANCE_COUNT, kPlayer);
        ASSERT_TRUE(Tick()) << tick;
    }

    // The village centre and the houses stand on zones of the plan.
    std::vector<int32> built;
    for (const int32 hid : Own(11))
        if (!centresBefore.count(hid))
            built.push_back(hid);
    ASSERT_EQ(built.size(), 1u) << "one village centre founded";
    ASSERT_EQ(GetHandleByHID(built[0], World())->m_GUID, kVillageCentre);
    int32 houses = 0;
    for (const int32 hid : Own(3))
        if (!housesBefore.count(hid)) {
            built.push_back(hid);
            ++houses;
        }
    EXPECT_GE(houses, 1);
    for (const int32 hid : Own(7))
        if (!publicBefore.count(hid))
            built.push_back(hid);
    for (const int32 hid : built) {
        const POINT tile = PositionToTile(GetHandleByHID(hid, World())->m_Position);
        EXPECT_NE(computer->m_CityPlaner.FindZoneAt(kIsland, tile.x, tile.y), nullptr) << hid;
    }
    // Paid from the player and the island's stock: what the houses and the
    // chapel cost (the village centre is not paid for), beside the minutes' balances.
    int32 money = 0;
    std::vector<int32> expected = goodsBefore;
    for (const int32 hid : built) {
        const int32 guid = GetHandleByHID(hid, World())->m_GUID;
        if (guid == kVillageCentre)
            continue;
        ASSERT_TRUE(guid == kHouse || guid == kChapel) << guid;
        money += Cost(guid)->GetMoneyCost(SFeatureList());
        for (int32 product = 1; product < 68; ++product)
            expected[static_cast<size_t>(product)] -= Cost(guid)->GetProductCost(product, SFeatureList());
    }
    // The credit accounts may take their shares of the balance from the money.
    int64 credits = 0;
    for (const int32 credit : computer->m_Credit)
        credits += credit;
    EXPECT_EQ(player->GetResource(0) + credits - creditsBefore, moneyBefore - money + paid);
    // The city's peasants eat salt fish and drink cider from the same stock,
    // never adding to it.
    for (const char* eaten : {"SaltFish", "Cider"}) {
        const size_t ware = static_cast<size_t>(ProductFromName(eaten, 0));
        EXPECT_LE(Goods()[ware], goodsBefore[ware]) << eaten;
        expected[ware] = Goods()[ware];
    }
    EXPECT_EQ(Goods(), expected);

    // The pattern's street runs stand as street tiles that the coordinator knows as its own.
    ASSERT_FALSE(computer->m_CityBuilder.m_CityPattern.empty());
    const AICityPattern& pattern = *computer->m_CityBuilder.m_CityPattern[0];
    const AICityZone* zone = computer->m_CityPlaner.GetZone(kIsland, pattern.m_ZoneIndex);
    ASSERT_NE(zone, nullptr);
    int32 runs = 0;
    for (const CAIPatternElement& element : pattern.m_Pattern->m_MainPattern->m_Elements) {
        if (element.m_Type != 6)
            continue;
        const RECT run = CAICityBuilder::PlaceElement(*pattern.m_Pattern, zone->m_Rect, element.m_Rect);
        const POINT tile {run.left + 1, run.top};
        EXPECT_TRUE(computer->m_StreetCoordinator.IsOwnStreetTile(tile));
        EXPECT_TRUE(World()->GetGRIDManager()->IsStreetTile(tile));
        ++runs;
    }
    EXPECT_EQ(runs, 1);
}

TEST_F(ComputerPlayerCityPathTest, TwoGamesOfTheBundledMapBuildTheSameCityAndEndAlike)
{
    std::vector<size_t> digests[2];
    std::vector<std::string> texts;
    std::vector<std::set<std::tuple<int32, int64, int64>>> cities;
    for (int32 run = 0; run < 2; ++run) {
        // The same start: the game-create parameters as the program has them before a level.
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
        const std::set<int32> before = Own(11);
        for (int32 tick = 0; tick < 1200; ++tick)
            ASSERT_TRUE(Tick()) << tick;
        std::set<std::tuple<int32, int64, int64>> city;
        for (const int32 category : {3, 7, 11})
            for (const int32 hid : Own(category)) {
                const CHandle* object = GetHandleByHID(hid, World());
                city.insert({object->m_GUID, object->m_Position.m_x, object->m_Position.m_z});
            }
        EXPECT_GT(Own(11).size(), before.size()) << "the village centre stands after two minutes";
        cities.push_back(city);
        digests[run].push_back(Digest());
        texts.push_back(m_LastDigestText);
        End();
    }
    EXPECT_EQ(cities[0], cities[1]);
    ExpectSameTicks(digests[0], digests[1], texts);
}

TEST_F(ComputerPlayerCityPathTest, AGameSavedWithItsCityGoesOnAlikeAfterLoading)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    for (int32 tick = 0; tick < 1200 && Computer()->m_CityBuilder.m_Reservation.empty(); ++tick)
        ASSERT_TRUE(Tick());
    ASSERT_FALSE(Computer()->m_CityBuilder.m_Reservation.empty()) << "a level of the city is open";
    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/city.sww", true));
    const size_t zones = Computer()->m_CityPlaner.FindCity(kIsland)->m_CityZone.size();
    const size_t reserved = Computer()->m_CityBuilder.m_Reservation.size();
    std::vector<std::string> ranTexts;
    const std::vector<STickRecord> ran = RecordTicks(40, &ranTexts);
    const size_t housesRan = Own(3).size();
    End();

    ASSERT_TRUE(Start(u"savegames/city.sww"));
    ASSERT_NE(Computer(), nullptr);
    EXPECT_EQ(Computer()->m_CityPlaner.FindCity(kIsland)->m_CityZone.size(), zones);
    EXPECT_EQ(Computer()->m_CityBuilder.m_Reservation.size(), reserved);
    ASSERT_FALSE(Computer()->m_CityBuilder.m_CityPattern.empty());
    EXPECT_NE(Computer()->m_CityBuilder.m_CityPattern[0]->m_Pattern, nullptr) << "the definition found by its name";
    std::vector<std::string> loadedTexts;
    const std::vector<STickRecord> loaded = RecordTicks(40, &loadedTexts);
    ASSERT_EQ(loaded.size(), ran.size());
    for (size_t i = 0; i < ran.size(); ++i) {
        EXPECT_EQ(loaded[i].m_ChecksumIncrement, ran[i].m_ChecksumIncrement) << "tick " << i;
        ASSERT_TRUE(ranTexts[i] == loadedTexts[i]) << "tick " << i;
    }
    EXPECT_EQ(Own(3).size(), housesRan);
}

} // namespace
