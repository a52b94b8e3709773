// Ware prices over the bundled price data: base and scaled prices, ranges,
// the price of one unit between two parties, object values, the market
// table that the game engine ticks and saves, and "PriceMap.csv".

#include "Game/Island/WarePrices.h"

#include "tests/Game/PlayerTestSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/IntermediatePrices.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/Warehouse.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/EnumNames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Initialised before any fixture runs, so this lookup cannot depend on data that a fixture loads.
// Product indices and GUIDs share one key space in the price functions, and the tests pass either.
const int32 kFlour = ProductFromName("Flour", -1);
const int32 kWood = ProductFromName("Wood", -1);
constexpr int32 kHonourItem = 20003;
constexpr int32 kShip = 104001;
constexpr int32 kMerchant = 30001;

class WarePriceTest : public CBundledGameTest
{
protected:
    // The engine's own table, not a copy: changes made through this reference are what the
    // engine's price queries and ticks work on.
    CIntermediatePrices& Table() { return *m_Engine->GetIntermediatePrices(); }
    // Island 1 with player 0's warehouse building in its list, as the building layer registers it.
    CIsland* RegisterWarehouse()
    {
        CIsland* island = World()->GetIsland(1);
        EXPECT_NE(island, nullptr);
        // Scans handle ids until player 0 has a warehouse on the island. The condition is tested
        // again before every step, so the first registered object ends the scan, and a warehouse
        // already present skips it. A null island ends it at once.
        for (int32 hid = 1; island && island->GetWarehouseHID(0) < 0 && hid < 100000; ++hid)
            if (const CHandle* object = GetHandleByHID(hid, World());
                object && object->m_PlayerID == 0 && object->GetPropertyData()->GetWarehouse())
                island->RegisterObject(CIsland::CATEGORY_KONTOR, 0, hid);
        // EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. Callers that dereference the island must check it themselves.
        EXPECT_GE(island ? island->GetWarehouseHID(0) : -1, 0);
        return island;
    }
    // Replaces table entries as a savegame would.
    void SetMarket(const std::string& pairs)
    {
        // Reading merges into the table, so keys not named in the pairs keep their prices. It also
        // sets the tick count back to 0, which the schedule tests rely on. A failed ASSERT leaves
        // just this helper, and the calling test goes on.
        ASSERT_TRUE(ReadMember("<m_intermediatePrices>" + pairs + "</m_intermediatePrices>", "m_intermediatePrices",
                               Table(), false));
    }
    static std::string Pair(int32 key, int32 gold, int32 honour)
    {
        return "<k>" + std::to_string(key) + "</k><v><m_goldPrice>" + std::to_string(gold) +
               "</m_goldPrice><m_honourPrice>" + std::to_string(honour) + "</m_honourPrice></v>";
    }
};

using IntermediatePricesTest = WarePriceTest;

} // namespace

TEST(PricePairTest, ArithmeticClampAndSaturation)
{
    const CPricePair a(7, -3);
    EXPECT_EQ(a + CPricePair(1, 1), CPricePair(8, -2));
    EXPECT_EQ(a - CPricePair(1, 1), CPricePair(6, -4));
    EXPECT_EQ(a * 3, CPricePair(21, -9));
    // Division drops the fraction towards zero for both signs: -250 becomes -2 and 199 becomes 1.
    EXPECT_EQ(CPricePair(-250, 199).DividedBy100(), CPricePair(-2, 1));
    struct Case {
        int32 value, lo, hi, expected;
    };
    // With the bounds the wrong way round the lower bound wins: 25 between 40 and 10 gives 40.
    for (const Case& c : {Case {5, 10, 40, 10}, Case {100, 10, 40, 40}, Case {25, 10, 40, 25}, Case {25, 40, 10, 40}})
        EXPECT_EQ(CPricePair::Clamp(c.value, c.lo, c.hi), c.expected) << c.value;
    // Extreme data saturates instead of wrapping.
    EXPECT_EQ(ScalePricePairPercent(CPricePair(INT32_MAX, INT32_MIN), 150), CPricePair(INT32_MAX, INT32_MIN));
    // 7 * 150 / 100 is 10.5, and the half is dropped.
    EXPECT_EQ(ScalePricePairPercent(CPricePair(30, 7), 150), CPricePair(45, 10));
    EXPECT_EQ(CPricePair(INT32_MAX, 0) * 2, CPricePair(INT32_MAX, 0));
    // This variant takes a plain factor, not a percentage, and a negative factor turns the sign of
    // the price: 30 * -3 = -90.
    EXPECT_EQ(ScalePricePair(CPricePair(30, 7), -3), CPricePair(-90, -21));
}

TEST_F(WarePriceTest, BaseScaledAndRangeOfGoodsItemsAndAssets)
{
    EXPECT_EQ(GetWareBasePrices(kFlour), CPricePair(20, 0));
    EXPECT_EQ(GetWareBasePrices(kHonourItem), CPricePair(0, 50));
    EXPECT_EQ(GetWareBasePrices(kShip), CPricePair(2000, 0));
    // Wood's passive trade reference is 90 percent; a GUID is never scaled.
    EXPECT_EQ(GetWareScaledPrices(kWood), CPricePair(13, 0));
    // The same call reduced wood, a product index, from its base 15 to 15 * 90 / 100 = 13, with
    // the fraction dropped.
    EXPECT_EQ(GetWareScaledPrices(kShip), CPricePair(2000, 0));
    struct Case {
        int32 key, low, high;
    };
    // Flour gives the same range by index and by GUID. The ship has no range, which is reported as
    // -1 for both ends, so a caller has to test for that before clamping.
    const Case cases[] = {{kFlour, 10, 40}, {GetWareGUID(kFlour), 10, 40}, {kHonourItem, 10, 40}, {kShip, -1, -1}};
    for (const Case& c : cases) {
        // Starting from 0 shows that the function writes both outputs even when there is no range,
        // since the ship expects -1 and not 0.
        int32 low = 0;
        int32 high = 0;
        GetWarePriceRange(c.key, low, high);
        EXPECT_EQ(low, c.low) << c.key;
        EXPECT_EQ(high, c.high) << c.key;
    }
}

TEST_F(WarePriceTest, AWaresIndexAndItsGUIDMapBothWaysAndOtherValuesPassUnchanged)
{
    ASSERT_NE(g_pGUIBalancing, nullptr);
    const int32 wood = ProductFromName("Wood", -1);
    // The bundled balancing's "ProductIconGUID" of wood.
    EXPECT_EQ(GetWareGUID(wood), 130001);
    EXPECT_EQ(GetWareIndex(130001), wood);
    int32 mapped = 0;
    // Index 0 is left out here. A product whose GUID is 0 has no counterpart to map back from and
    // is skipped.
    for (int32 product = 1; product < kWareCount; ++product) {
        const int32 guid = GetWareGUID(product);
        if (guid == 0)
            continue;
        ++mapped;
        EXPECT_EQ(GetWareIndex(guid), product) << product;
    }
    // Without a minimum count the loop above would also pass if every product had GUID 0 and
    // nothing had been compared.
    EXPECT_GT(mapped, 60);
    // A GUID or a value outside 0..67 is no index: it passes unchanged.
    for (int32 value : {-1, kWareCount, 130001, 1100})
        EXPECT_EQ(GetWareGUID(value), value) << value;
    // An index or an unknown GUID names no ware.
    for (int32 value : {wood, 999999, -1})
        EXPECT_EQ(GetWareIndex(value), -1) << value;
}

TEST_F(WarePriceTest, TheUnitPriceScalesByTheTradersPercentageAndIsClamped)
{
    // Player 3 is the trader with percentages. Player 2 stays without a profile, and 40 lies
    // outside the players, so both of those trade at the unscaled market price.
    Player(3)->SetProfile(kMerchant);
    SetMarket(Pair(kFlour, 30, 0) + Pair(kWood, -50, 0) + Pair(kHonourItem, 0, 50));
    struct Case {
        const char* name;
        int32 key, trader;
        bool direction;
        CPricePair expected;
    };
    // The percentage is applied before the clamp. For flour at 30, direction true gives 30 * 150 /
    // 100 = 45, cut to the maximum 40, and direction false gives 30 * 90 / 100 = 27, which is
    // inside 10 to 40. The honour item's 50 is cut to 40 in the same way. A key without any price
    // costs 1 gold, so the result is not zero.
    const Case cases[] = {
        {"150 percent, clamped", kFlour, 3, true, {40, 0}},
        {"trader outside the players", kFlour, 40, true, {30, 0}},
        {"no AI profile", kFlour, 2, true, {30, 0}},
        {"selling at 90 percent", kFlour, 3, false, {27, 0}},
        {"a negative market lifted to the minimum", kWood, 40, true, {7, 0}},
        {"honour only: honour clamped, gold stays 0", kHonourItem, 40, true, {0, 40}},
        {"no price at all: gold 1", 999999, 40, true, {1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeWarePrice(c.key, Table(), 0, c.trader, c.direction), c.expected) << c.name;
    // Gold and honour are added one to one: 5 + 40.
    EXPECT_EQ(PriceValueInGold(CPricePair(5, 40)), 45);
}

TEST_F(WarePriceTest, AnObjectIsWorthItsClampedTablePriceHitpointsAndTheTradersShare)
{
    ASSERT_TRUE(World()->LoadWorldFile(u"data/maps/FirstIsles.www"));
    CHandle* other = nullptr;
    // Looks for the first map object without a trading price, which serves below as the object
    // that is worth nothing.
    for (int32 hid = 1; hid < 100000 && !other; ++hid)
        if (CHandle* object = GetHandleByHID(hid, World()); object && !object->GetPropertyData()->GetTradingPrice())
            other = object;
    const CFixedVector3 at(4096 * 3 + 2048, 0, 4096 * 3 + 2048);
    // Creation returns a handle id, which is resolved to the object. A failed creation shows up as
    // a null pointer in the check that follows.
    CHandle* ship = GetHandleByHID(World()->CreateObjectHID("", 0, "", 0, &at, 0, kShip, 0, 0), World());
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(other, nullptr);
    // An object without a trading price gives 0, and so does id 0. The minimum of 1 gold that a
    // unit price has does not apply to objects.
    EXPECT_EQ(GetObjectTradePrice(other->m_ID, Table(), 0, 40, true), 0);
    EXPECT_EQ(GetObjectTradePrice(0, Table(), 0, 40, true), 0);
    CPropertyHitpoints* hitpoints = ship->GetHitpointsProperty();
    ASSERT_NE(hitpoints, nullptr);
    // Half the hit points: 50 percent x "HitpointsToGoldFactor" 1000 / 100.
    hitpoints->m_HitpointsR = static_cast<int64>(5000) << 12;
    SetMarket(Pair(kShip, 2500, 0));
    EXPECT_EQ(GetObjectTradePrice(ship->m_ID, Table(), 0, 40, true), 2500 + 500);
    SetMarket(Pair(kShip, 9000, 0));
    // The clamp covers the table price alone: 9000 is cut to 4000 and the 500 for hit points comes
    // on top, so the total may exceed the maximum.
    EXPECT_EQ(GetObjectTradePrice(ship->m_ID, Table(), 0, 40, true), 4000 + 500);
    // The trader's ship trade: 150 percent selling, 75 percent buying; the
    // honour is counted inside the gold and then once more.
    Player(3)->SetProfile(kMerchant);
    SetMarket(Pair(kShip, 2500, 100));
    // With a trader outside the players nothing is scaled and the honour enters once: 2500 + 500
    // for hit points + 100 = 3100.
    EXPECT_EQ(GetObjectTradePrice(ship->m_ID, Table(), 0, 40, true), 3000 + 100);
    // The trader's percentage applies to the whole 3100, hit points and honour included, and the
    // unscaled honour is then added: 4650 + 100 = 4750.
    EXPECT_EQ(GetObjectTradePrice(ship->m_ID, Table(), 0, 3, true), (3100 * 150 / 100) + 100);
    // The other direction takes 75 percent: 2325 + 100 = 2425.
    EXPECT_EQ(GetObjectTradePrice(ship->m_ID, Table(), 0, 3, false), (3100 * 75 / 100) + 100);
}

TEST_F(WarePriceTest, PropertyValueOfAPlayerOnAnIsland)
{
    ASSERT_TRUE(World()->LoadWorldFile(u"data/maps/FirstIsles.www"));
    CIsland* island = RegisterWarehouse();
    // Island 77, player 30 and player 5 give 0, whereas player 0, who has the warehouse, gets at
    // least 1.
    EXPECT_EQ(GetIslandPropertyValue(m_Engine.get(), 77, 0), 0);
    EXPECT_EQ(GetIslandPropertyValue(m_Engine.get(), 1, 30), 0);
    EXPECT_EQ(GetIslandPropertyValue(m_Engine.get(), 1, 5), 0);
    // Nothing priced yet is worth 1.
    const int32 before = GetIslandPropertyValue(m_Engine.get(), 1, 0);
    // The minimum of 1 stands for an empty sum and must not be added to the goods' value, so it is
    // turned back into 0.
    const int32 sum = before == 1 ? 0 : before;
    island->GetWarehouse(0)->AddStorageBuilding(9001, 20000);
    island->GetWarehouse(0)->ChangeStock(kFlour, 3500);
    island->GetWarehouse(0)->ChangeStock(kWood, 2000);
    // Whole tonnes count: 3500 kg of flour are 3 t at 20 and 2000 kg of wood are 2 t at 15, so the
    // sum grows by 90. The remaining 500 kg add nothing.
    EXPECT_EQ(GetIslandPropertyValue(m_Engine.get(), 1, 0), sum + 3 * 20 + 2 * 15);
}

TEST_F(IntermediatePricesTest, TheConstructedTableHoldsItemsAssetsAndGoods)
{
    EXPECT_EQ(Table().Lookup(kHonourItem), CPricePair(0, 50));
    EXPECT_EQ(Table().Lookup(kShip), CPricePair(2000, 0));
    // No warehouse offers anything: every good at its base price.
    EXPECT_EQ(Table().Lookup(kFlour), CPricePair(20, 0));
    // A key without an entry reads as the zero pair and is no error, so a caller cannot tell it
    // from an entry priced at zero.
    EXPECT_EQ(Table().Lookup(0), CPricePair());
    EXPECT_EQ(Table().Lookup(123456789), CPricePair());
}

TEST_F(IntermediatePricesTest, SellSlotsLowerTheMarketPriceAtEveryRecompute)
{
    ASSERT_TRUE(World()->LoadWorldFile(u"data/maps/FirstIsles.www"));
    CIsland* island = RegisterWarehouse();
    ASSERT_NE(island, nullptr);
    CWarehouse& warehouse = *island->GetWarehouse(0);
    // Room for 400 t, so that the largest case, 300 t of flour, fits.
    warehouse.AddStorageBuilding(9001, 400000);
    const int32 base = GetWareBasePrices(kFlour).m_goldPrice;
    const int32 factor = GetPriceBalancing()->GetDemandSupplyFactor();
    // The expected prices below are worked out with this factor, so a change in the balancing data
    // should stop the test here.
    ASSERT_EQ(factor, 5);
    struct Case {
        int32 type, quantity, stock, gold;
    };
    // A selling slot offers the stock above its quantity: 30 t less the 10 t kept leaves 20 t,
    // which lowers the price by 20 * 5 * 20 / 1000 = 2. For 300 t the drop is 30 and the table
    // holds -10, since it does not clamp. A limit above the stock offers nothing, and a buying
    // slot leaves the price alone.
    const Case cases[] = {
        {-1, 10, 30000, base - base * factor * 20 / 1000},
        {-1, 0, 300000, base - base * factor * 300 / 1000},
        {-1, 40, 30000, base},
        {1, 0, 30000, base},
    };
    for (const Case& c : cases) {
        // ChangeStock adds to what is there, so the ware is removed first to make the stock
        // exactly the case's figure.
        warehouse.RemoveWare(kFlour);
        warehouse.ChangeStock(kFlour, c.stock);
        warehouse.SetTradeSlot(0, {kFlour, c.type, c.quantity, 20});
        // The table does not follow the warehouse by itself. Without this call it would still hold
        // the price of the previous case.
        Table().Recompute();
        EXPECT_EQ(Table().Lookup(kFlour), CPricePair(c.gold, 0)) << c.quantity;
    }
    EXPECT_EQ(base - base * factor * 20 / 1000, 18);
}

TEST_F(IntermediatePricesTest, TheTickRecomputesEveryIntervalAndLoadingRestartsTheSchedule)
{
    // The interval is 10 seconds and a tick counts 100 ms, so the recompute falls on the hundredth
    // tick.
    ASSERT_EQ(GetPriceBalancing()->GetPriceCalculatingInterval(), 10);
    SetMarket(Pair(kFlour, 77, 0));
    for (int32 tick = 1; tick < 100; ++tick)
        Table().Tick();
    // After 99 ticks the price set by hand is still there. The next tick replaces it with the
    // computed 20.
    EXPECT_EQ(Table().Lookup(kFlour), CPricePair(77, 0));
    Table().Tick();
    EXPECT_EQ(Table().Lookup(kFlour), CPricePair(20, 0));
    for (int32 tick = 0; tick < 50; ++tick)
        Table().Tick();
    // A savegame round trip: the table is equal and the count starts again.
    SetMarket(Pair(kFlour, 66, 0));
    const std::string bytes = WriteMember("m_intermediatePrices", Table(), true);
    CIntermediatePrices loaded(m_Engine.get());
    // Gives the new table a count that is not 0, so that the reset by reading can be seen.
    for (int32 tick = 0; tick < 30; ++tick)
        loaded.Tick();
    ASSERT_TRUE(ReadMember(bytes, "m_intermediatePrices", loaded, true));
    EXPECT_EQ(loaded.GetPrices(), Table().GetPrices());
    EXPECT_EQ(loaded.GetCounter(), 0);
    // A full interval runs from the load: had the 30 earlier ticks still counted, the recompute
    // would come within this loop and 66 would be lost.
    for (int32 tick = 1; tick < 100; ++tick)
        loaded.Tick();
    EXPECT_EQ(loaded.Lookup(kFlour), CPricePair(66, 0));
    loaded.Tick();
    EXPECT_EQ(loaded.Lookup(kFlour), CPricePair(20, 0));
}

TEST_F(IntermediatePricesTest, TheSavedFormIsKeyValuePairsInKeyOrder)
{
    CIntermediatePrices table(m_Engine.get());
    std::string text = WriteMember("m_intermediatePrices", table, false);
    std::erase(text, '\n');
    std::erase(text, '\r');
    // The opening tag is part of the search text, so this also proves that key 1 comes first and
    // that a constructed table has no entry for key 0.
    const size_t first = text.find("<m_intermediatePrices><k>1</k><v><m_goldPrice>15</m_goldPrice><m_honourPrice>0</m_honourPrice></v><k>2</k>");
    EXPECT_NE(first, std::string::npos) << text.substr(0, 400);
    // A "v" before any "k" goes under key 0; reading merges.
    ASSERT_TRUE(ReadMember("<m_intermediatePrices><v><m_goldPrice>4</m_goldPrice></v>" + Pair(kFlour, 9, 2) +
                               "</m_intermediatePrices>",
                           "m_intermediatePrices", table, false));
    EXPECT_EQ(table.Lookup(0), CPricePair(4, 0));
    EXPECT_EQ(table.Lookup(kFlour), CPricePair(9, 2));
    // The ship was not in the text and keeps its price, because reading does not empty the table
    // first.
    EXPECT_EQ(table.Lookup(kShip), CPricePair(2000, 0));
}

namespace
{
// The schedule's element among other engine members, as the savegame holds it.
struct SCounterMember {
    // Not owned: the table has to outlive this wrapper.
    CIntermediatePrices* m_Table;
    bool Serialize(CInOut& ar) { return m_Table->SerializeCounter(ar); }
};
} // namespace

TEST_F(IntermediatePricesTest, TheSavedScheduleIsReadBackAndASavegameWithoutItStartsAgain)
{
    // At 100 per tick, 23 ticks bring the count to the 2300 expected below.
    for (int32 tick = 0; tick < 23; ++tick)
        Table().Tick();
    SCounterMember member {&Table()};
    for (const bool binary : {false, true}) {
        const std::string bytes = WriteMember("m_GameEngine", member, binary);
        CIntermediatePrices loaded(m_Engine.get());
        SCounterMember into {&loaded};
        // The 700 counted here must be replaced by the stored 2300, not added to it.
        for (int32 tick = 0; tick < 7; ++tick)
            loaded.Tick();
        ASSERT_TRUE(ReadMember(bytes, "m_GameEngine", into, binary)) << binary;
        EXPECT_EQ(loaded.GetCounter(), 2300) << binary;
    }
    struct Case {
        const char* text;
        int64 counter;
    };
    // A missing element and a negative count both give 0, so a full interval passes before the
    // next recompute.
    for (const Case& c : {Case {"<m_GameEngine><m_intermediatePricesCounter>4100</m_intermediatePricesCounter></m_GameEngine>", 4100},
                          Case {"<m_GameEngine></m_GameEngine>", 0},
                          Case {"<m_GameEngine><m_intermediatePricesCounter>-5</m_intermediatePricesCounter></m_GameEngine>", 0}}) {
        CIntermediatePrices loaded(m_Engine.get());
        SCounterMember into {&loaded};
        // If reading left the count alone when the element is missing, these ticks would show as
        // 700 instead of 0.
        for (int32 tick = 0; tick < 7; ++tick)
            loaded.Tick();
        ASSERT_TRUE(ReadMember(c.text, "m_GameEngine", into, false)) << c.text;
        EXPECT_EQ(loaded.GetCounter(), c.counter) << c.text;
    }
}

TEST_F(WarePriceTest, ThePriceMapFileHasTheHeaderAndNoRowForKeyZeroOrNoProduct)
{
    // Should product 0 have no GUID, the first two pairs fall on the same key 0 and the table
    // gains one entry fewer. The row count at the end allows for both cases.
    SetMarket(Pair(0, 5, 5) + Pair(GetWareGUID(0), 5, 5) + Pair(GetWareGUID(kFlour), 31, 0));
    // Trader 40 is outside the players, so the trade price column is not scaled by any percentage.
    ExportPriceMap(Table(), 0, 40, true);
    // Binary mode keeps line ends as they are in the file, so the header can be compared byte for
    // byte.
    std::ifstream in("PriceMap.csv", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream contents;
    contents << in.rdbuf();
    const std::string text = contents.str();
    const std::string header = "Produkt; Basispreis(Gold/Ruhm); Zwischenpreis; Handelspreis\n";
    // Must stop the test on failure: taking the rest of a text shorter than the header would
    // throw.
    ASSERT_EQ(text.substr(0, header.size()), header);
    std::istringstream lines(text.substr(header.size()));
    std::string line;
    int32 rows = 0;
    bool flourGUID = false;
    while (std::getline(lines, line)) {
        ++rows;
        // Three price pairs; the name of a key without text is empty.
        int32 values[6] = {};
        // The format starts with the semicolon, so a row with a name in front would not match. A
        // blank in the format accepts any amount of padding before a number.
        ASSERT_EQ(std::sscanf(line.c_str(), "; %d / %d; %d / %d; %d / %d", &values[0], &values[1], &values[2],
                              &values[3], &values[4], &values[5]),
                  6)
            << line;
        // The market pair (5, 5) was given only to the keys without a row.
        EXPECT_EQ(line.find("  5 /   5;"), std::string::npos) << line;
        // A product GUID row prices the product's index.
        if (line == ";   0 /   0;  31 /   0;  20 /   0")
            flourGUID = true;
    }
    // The row has the GUID's own market price 31, but the trade price 20 comes from flour's index,
    // whose market entry was not changed.
    EXPECT_TRUE(flourGUID) << text;
    // One row per table entry, less key 0 and, if it is a key of its own, the GUID of product 0.
    EXPECT_EQ(rows, static_cast<int32>(Table().GetPrices().size()) - (GetWareGUID(0) == 0 ? 1 : 2));
    EXPECT_NE(text.find(";  20 /   0;  20 /   0;  20 /   0\n"), std::string::npos);
}
