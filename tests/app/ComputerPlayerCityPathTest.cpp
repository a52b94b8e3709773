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
#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{

constexpr int32 kHouse = 102001;
constexpr int32 kVillageCentre = 34000;
constexpr int32 kChapel = 107002;
constexpr int32 kTicksOfFiveMinutes = 3000;
constexpr int32 kWallBlock = 39501;
// What the city's peasants eat and drink.
const std::set<std::string> kCityWares {"SaltFish", "Cider"};
// What the home island's mine and smelter move between the stock and their
// carriers.
const std::set<std::string> kChainWares {"IronOre", "Iron"};

using ComputerPlayerCityPathTest = CComputerPlayerPathFixture;

TEST_F(ComputerPlayerCityPathTest, TheBundledPlayerFoundsItsVillageCentreAndBuildsPaidHousesWithStreets)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CAIComputer* computer = Computer();
    ASSERT_NE(computer, nullptr);
    CPlayer* player = m_Control->m_GameEngine->GetPlayer(kPlayer);
    const std::set<int32> centresBefore = Own(11);
    const std::set<int32> housesBefore = Own(3);
    const std::set<int32> publicBefore = Own(7);
    // The bundled map gives player 1 no money: AIMain's first round grants
    // its start money and goods. It builds as an automatic player (its
    // village centre and farm area, not paid from the stock) until its first
    // land unit; from then on it pays from the player's money and the
    // island's stock. Its party's own wares and ship trade share the same
    // money and stock.
    ASSERT_TRUE(AwaitStartSupport());
    ASSERT_TRUE(computer->m_IsAutomaticBuild);
    const size_t wood = static_cast<size_t>(ProductFromName("Wood", 0));
    const size_t tools = static_cast<size_t>(ProductFromName("Tools", 0));
    const size_t stone = static_cast<size_t>(ProductFromName("Stone", 0));
    // Each game minute the city's balance is credited: the islands' income
    // less their upkeep, as they stand when the minute's tick begins. The
    // city's economy (Kontor.csl, which runs for the computer players since
    // they are of the players' nation) wakes every 30 s, on the minute too,
    // and its supply and residents change the income only after the balance
    // of that tick is paid.
    std::set<int32> known;
    for (int32 category = 0; category < CIsland::CATEGORY_COUNT; ++category)
        for (const int32 hid : Own(category))
            known.insert(hid);
    for (const CBaseObject* object : AllObjects(*World()))
        if (object->m_PlayerID == kPlayer)
            known.insert(object->m_ID);
    std::vector<int32> goods = Goods();
    int64 money = player->GetResource(0);
    int64 credits = 0;
    for (const int32 credit : computer->m_Credit)
        credits += credit;
    int32 paidHouses = 0;
    int32 woodRefills = 0;
    bool paying = false;
    for (int32 tick = 0; tick < kTicksOfFiveMinutes; ++tick) {
        int64 balance = 0;
        const int32 time = m_Control->m_GameEngine->GetGameTime();
        if (time > 0 && time % CWorldManager::kBalancePeriod == 0)
            for (const auto& entry : World()->GetIslands())
                balance += int64 {entry.second->GetTotalIncome(kPlayer)} -
                           entry.second->GetWholeMaintenance(CIsland::MAINTENANCE_COUNT, kPlayer);
        const bool automatic = computer->m_IsAutomaticBuild;
        ASSERT_TRUE(Tick()) << tick;
        paying = paying || !automatic;
        // This tick's new buildings and what they cost a paying player.
        std::vector<int32> cost(68, 0);
        int64 moneyCost = 0;
        int32 wallBlocks = 0;
        bool otherBuilds = false;
        for (int32 category = 0; category < CIsland::CATEGORY_COUNT; ++category)
            for (const int32 hid : Own(category)) {
                if (!known.insert(hid).second)
                    continue;
                const int32 guid = GetHandleByHID(hid, World())->m_GUID;
                if (guid != kHouse && guid != kChapel) {
                    wallBlocks += guid == kWallBlock ? 1 : 0;
                    otherBuilds = otherBuilds || guid != kWallBlock;
                    continue;
                }
                if (automatic)
                    continue;
                paidHouses += guid == kHouse ? 1 : 0;
                moneyCost += Cost(guid)->GetMoneyCost(SFeatureList());
                for (int32 product = 1; product < 68; ++product)
                    cost[static_cast<size_t>(product)] += Cost(guid)->GetProductCost(product, SFeatureList());
            }
        for (CBaseObject* object : AllObjects(*World()))
            if (object->m_PlayerID == kPlayer && !object->IsEngineObject() && known.insert(object->m_ID).second) {
                wallBlocks += object->m_GUID == kWallBlock ? 1 : 0;
                // A ship the player buys from a party's ship trade comes with an id of its own.
                otherBuilds = otherBuilds || static_cast<CHandle*>(object)->HasProperty(PROPERTYTYPE_SHIP);
            }
        const std::vector<int32> now = Goods();
        for (size_t product = 1; product < now.size(); ++product) {
            const int32 rest = now[product] - goods[product] + cost[product];
            if (product == wood) {
                // The party's own wares (its profile's peasant level) refill
                // its wood by 5 t while it holds less than 20 t.
                EXPECT_TRUE(rest == 0 || rest == 5000) << "tick " << tick << ": wood " << rest;
                woodRefills += rest == 5000 ? 1 : 0;
            } else if (product == tools) {
                // and use up 2 t of its tools at a time.
                EXPECT_TRUE(rest == 0 || rest == -2000) << "tick " << tick << ": tools " << rest;
            } else if (product == stone) {
                // Once paying it walls its city, a tonne of stone a block,
                // at most 15 in the call that lays the ring.
                EXPECT_EQ(rest, paying ? -1000 * std::min(wallBlocks, 15) : 0) << "tick " << tick;
            } else if (kCityWares.count(ProductToName(static_cast<int32>(product)))) {
                // The city's peasants eat salt fish and drink cider from the
                // same stock, never adding to it.
                EXPECT_LE(rest, 0) << "tick " << tick << ": " << ProductToName(static_cast<int32>(product));
            } else if (!kChainWares.count(ProductToName(static_cast<int32>(product)))) {
                EXPECT_EQ(rest, 0) << "tick " << tick << ": " << ProductToName(static_cast<int32>(product));
            }
        }
        goods = now;
        // The credit accounts may take their shares of the balance from the money.
        int64 creditsNow = 0;
        for (const int32 credit : computer->m_Credit)
            creditsNow += credit;
        const int64 moneyNow = player->GetResource(0);
        // The farm area's builds and a bought ship have their own prices;
        // the houses' and the chapel's are the whole change of any other tick.
        if (otherBuilds) {
            EXPECT_LE(moneyNow + creditsNow - money - credits, balance - moneyCost) << "tick " << tick;
        } else {
            EXPECT_EQ(moneyNow + creditsNow - money - credits, balance - moneyCost) << "tick " << tick;
        }
        money = moneyNow;
        credits = creditsNow;
    }
    EXPECT_TRUE(paying) << "the player's start ended with its first land unit";
    EXPECT_GE(paidHouses, 1) << "houses built from the player's stock";
    EXPECT_GE(woodRefills, 1) << "the party's wood refilled the houses' stock";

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

