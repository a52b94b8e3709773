// The goods transfers and named dummies of the scripts: the interface
// description against the code's table, carrier scripts that move a farm's
// wheat into a warehouse and a warehouse's ore into a smelter on the bundled
// map, and the dummy scans on a farm whose variation has numbered dummies.

#include "KIEngineTestSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyFactory.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/Warehouse.h"
#include "csl/CSLModule.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/FixedPoint.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <iterator>
#include <string>
#include <vector>

namespace
{

constexpr int32 kWheatFarm = 103001;
constexpr int32 kSmelter = 103102; // IronOre 6000 kg room, 2000 kg a step
constexpr int32 kWarehouse = 101001;
constexpr int32 kWalker = 105002;  // no transport property: 3000 kg
constexpr int64 kTile = 4096;

int32 IdOf(const char* name)
{
    for (const CKIAPIFunctionInfo& info : GetKIAPIGoodsFunctionTable())
        if (std::string(info.m_Name) == name)
            return info.m_Id;
    ADD_FAILURE() << "no function " << name;
    return 0;
}

// Without a world every function answers the table's failure value (the
// interface description and the pop counts are checked with the other
// families' tables).
TEST(KINativeTableTest, TheGoodsAndDummyFunctionsFailSafelyWithoutAWorld)
{
    CKIAPI api(3);
    const std::map<std::string, int32> failure = {
        {"ChooseWareToFetch", -1}, {"ReserveTransfer", 0}, {"LoadGoods", 0}, {"AddGoodsToModuleObject", 0},
        {"TakeProductionStock", -1}, {"GetWareFillPercent", 0}, {"GetDummyCount", 0}, {"GetSubDummyCount", 0},
        {"GetNamedDummyPosition", 0}, {"GetIndexedDummyPosition", 0}, {"GetSubDummyPosition", 0},
        {"GetDummyPlacement", 0}, {"GetDummyPlacement2D", 0}, {"IsDummyBlocked", 0}, {"CountBlockedDummies", 0},
        {"FindFreeDummy", -1}, {"FindFreeDummyPlain", -1}, {"FindFreeDummyNear", -1}, {"FindRandomFreeDummy", -1},
        {"OccupyDummy", -1}, {"ReleaseDummy", -1}, {"GetDummyOccupant", 0},
    };
    for (const CKIAPIFunctionInfo& info : GetKIAPIGoodsFunctionTable()) {
        SCOPED_TRACE(info.m_Name);
        CScriptStack stack{-77};
        for (int32 i = 0; i < info.m_ParameterCount; ++i)
            stack.push_back(5);
        EXPECT_TRUE(CKIAPI::Dispatch(&api, nullptr, info.m_Id, info.m_ParameterCount, false, stack));
        ASSERT_EQ(stack.size(), 2u);
        EXPECT_EQ(stack.front(), -77);
        const auto expected = failure.find(info.m_Name);
        if (expected != failure.end()) {
            EXPECT_EQ(stack.back(), expected->second);
        }
    }
}

// The bundled map with a farm variation that has numbered dummies, a
// sleeping module of player 2 for direct calls and the carrier script.
class KIGoodsNativeTest : public CBundledMapFixture {
protected:
    void SetUp() override
    {
        CBundledMapFixture::SetUp();
        AddFarmDummies();
        std::ofstream("data/ai/Probe.csl")
            << "module Probe()\n{\n    var x\n    var y\n    var z\n    var d\n    while (1)\n    {\n"
               "        _Sleep(100000)\n    }\n}\n";
        // One carrier run: reserve at the source, load after a pause, unload
        // at the target as its module object; each result into list 1.
        std::ofstream("data/ai/Carrier.csl")
            << "module Carrier()\n{\n    var l\n    var ware\n    var source\n    var target\n    var amount\n"
               "    var loaded\n    l = _CreateList()\n    ware = _GetNamedValue(\"ware\")\n"
               "    source = _GetNamedValue(\"source\")\n    target = _GetNamedValue(\"target\")\n"
               "    amount = _ReserveTransfer(ware, source, target)\n    _ListPushBack(l, amount)\n"
               "    _Sleep(1000)\n    loaded = _LoadGoods(ware, amount, source, target)\n"
               "    _ListPushBack(l, loaded)\n    _Sleep(1000)\n    _setScriptHID(target)\n"
               "    _ListPushBack(l, _AddGoodsToModuleObject(ware, loaded, 1))\n"
               "    while (1)\n    {\n        _Sleep(100000)\n    }\n}\n";
        CGameEngine* engine = StartBundledMap(m_Link);
        ASSERT_NE(engine, nullptr);
        m_World = engine->GetWorldManager();
        m_AI = engine->GetKIControlEngine();
        m_Farm = FirstOf(kWheatFarm);
        ASSERT_NE(m_Farm, nullptr);
        m_Module = m_AI->FindModule(m_AI->StartKIModuleFromString("Probe()", 2, -1));
        ASSERT_NE(m_Module, nullptr);
    }
    // "slot01" to "slot03", "slot03_01", "slot03_02" and "slot01_01" beside
    // the farm's own dummies, the last pointing along x.
    static void AddFarmDummies()
    {
        const std::string path = "data/graphics/buildings/wheat_farm_01.ifo";
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::string dummies;
        const char* names[] = {"slot01", "slot02", "slot03", "slot03_01", "slot03_02", "slot01_01"};
        int32 i = 0;
        for (const char* name : names) {
            dummies += "  <Dummy>\n    <Name>" + std::string(name) + "</Name>\n    <Position><x>" +
                       std::to_string(-8192 + 4096 * i) + "</x><y>0</y><z>-8192</z></Position>\n  </Dummy>\n";
            ++i;
        }
        text.replace(text.rfind("</Info>"), 7, dummies + "</Info>");
        std::ofstream(path) << text;
    }
    CHandle* FirstOf(int32 guid)
    {
        for (int32 hid = 1; hid < m_World->PeekNextObjectID(); ++hid)
            if (CHandle* object = GetHandleByHID(hid, m_World); object && object->m_GUID == guid)
                return object;
        return nullptr;
    }
    CHandle* Create(int32 guid, int32 player, int64 dx, int64 dz)
    {
        const CFixedVector3 at(m_Farm->m_Position.m_x + dx * kTile, 0, m_Farm->m_Position.m_z + dz * kTile);
        return GetHandleByHID(m_World->CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0), m_World);
    }
    int32 Call(const char* name, std::vector<int32> args)
    {
        CScriptStack stack{-77};
        stack.insert(stack.end(), args.begin(), args.end());
        CKIAPI::Dispatch(m_Module, IdOf(name), static_cast<int32>(args.size()), false, stack);
        EXPECT_EQ(stack.size(), 2u) << name;
        return stack.back();
    }
    // A text argument as the scripts pass it: the registered name hash.
    int32 Text(const char* text) { return static_cast<int32>(m_AI->RegisterNameHash(CZQString(text))); }
    int32 Ref(const char* name)
    {
        return m_Module->GetVariableReference(m_Module->GetModule()->GetVariableId(CZQString(name), -1));
    }
    int32 Var(const char* name)
    {
        int32 value = 0;
        EXPECT_TRUE(m_Module->ReadVariable(Ref(name), value));
        return value;
    }
    void TickGame(int32 ticks)
    {
        for (int32 i = 0; i < ticks; ++i)
            m_Engine->SimulateTick();
    }
    // Runs the carrier script with a walker of player 2 as its transporter;
    // the list of its three results.
    std::vector<int32> RunCarrier(int32 ware, CHandle* source, CHandle* target)
    {
        CHandle* carrier = Create(kWalker, 2, 3, 3);
        EXPECT_NE(carrier, nullptr);
        m_Engine->SetNamedValue("ware", ware);
        m_Engine->SetNamedValue("source", source->m_ID);
        m_Engine->SetNamedValue("target", target->m_ID);
        EXPECT_NE(m_AI->StartKIModuleFromString("Carrier()", 2, carrier ? carrier->m_ID : -1), -1);
        TickGame(40);
        std::vector<int32>* list = nullptr;
        CKIAPI* api = m_AI->GetModuleEngine(2)->GetAPI();
        for (int32 id = api->GetListCount() - 1; id > 0 && !list; --id)
            if (std::vector<int32>* candidate = api->GetList(id); candidate && candidate->size() == 3)
                list = candidate;
        return list ? *list : std::vector<int32>{};
    }

    CRecordingMainControl m_Link;
    CWorldManager* m_World = nullptr;
    CKIControlEngine* m_AI = nullptr;
    CKIModule* m_Module = nullptr;
    CHandle* m_Farm = nullptr;
};

// The bundled farm's wheat store and a smelter of player 2 beside it.
TEST_F(KIGoodsNativeTest, ACarrierScriptTakesAFarmsWheatIntoTheWarehouseAndTheWarehousesOreIntoASmelter)
{
    const int32 ore = ProductFromName("IronOre", 0);
    const int32 wheat = ProductFromName("Wheat", 0);
    CHandle* smelter = Create(kSmelter, 2, 12, 0);
    CHandle* warehouse = Create(kWarehouse, 2, 0, 12);
    ASSERT_TRUE(smelter && warehouse);
    ASSERT_NE(warehouse->GetCity(), nullptr);
    auto* farm = dynamic_cast<CPropertyProduction*>(m_Farm->GetProductionProperty());
    auto* factory = dynamic_cast<CPropertyFactory*>(smelter->GetProperty(PROPERTYTYPE_FACTORY));
    ASSERT_TRUE(farm && factory);
    ASSERT_EQ(farm->GetProductionValue(), 4000);
    CWarehouse* city = warehouse->GetCity();
    // A storage of 50 t beside the island's own.
    city->AddStorageBuilding(warehouse->m_ID, 50000);
    ASSERT_GE(city->GetCapacity(), 50000);
    city->ChangeStock(ore, -city->GetStock(ore));
    city->ChangeStock(wheat, -city->GetStock(wheat));
    // Their own production scripts keep still: the stores change only by the carrier.
    farm->SetProductionStopped(true);
    factory->SetProductionStopped(true);

    // The farm holds 4000 kg, 500 of them reserved by another carrier: the
    // walker takes its 3000 kg and the warehouse gets them.
    farm->m_Goods = 4000;
    farm->m_ReservedGoods = 500;
    EXPECT_EQ(RunCarrier(wheat, m_Farm, warehouse), (std::vector<int32>{3000, 3000, 1}));
    EXPECT_EQ(farm->m_Goods, 1000);
    EXPECT_EQ(farm->m_ReservedGoods, 500) << "its own reservation went back";
    EXPECT_EQ(city->GetStock(wheat), 3000);

    // 5500 kg of ore in the warehouse: whole tons only; the smelter's
    // 6000 kg room takes the walker's 3000.
    city->ChangeStock(ore, 5500);
    EXPECT_EQ(RunCarrier(ore, warehouse, smelter), (std::vector<int32>{3000, 3000, 0}));
    EXPECT_EQ(city->GetStock(ore), 2500);
    EXPECT_EQ(factory->m_RawGoods1, 3000);
    EXPECT_EQ(factory->m_ReservedCapacity1, 0) << "the delivery released the room the load reserved";
    // Another 2500 kg: two whole tons go.
    EXPECT_EQ(RunCarrier(ore, warehouse, smelter), (std::vector<int32>{2000, 2000, 0}));
    EXPECT_EQ(city->GetStock(ore), 500);
    EXPECT_EQ(factory->m_RawGoods1, 5000);
}

TEST_F(KIGoodsNativeTest, FetchingReservingFillLevelsAndStockFollowTheirTable)
{
    const int32 ore = ProductFromName("IronOre", 0);
    const int32 iron = ProductFromName("Iron", 0);
    const int32 wheat = ProductFromName("Wheat", 0);
    CHandle* smelter = Create(kSmelter, 2, 12, 0);
    CHandle* warehouse = Create(kWarehouse, 2, 0, 12);
    CHandle* walker = Create(kWalker, 2, 3, 3);
    ASSERT_TRUE(smelter && warehouse && walker && warehouse->GetCity());
    auto* farm = dynamic_cast<CPropertyProduction*>(m_Farm->GetProductionProperty());
    auto* factory = dynamic_cast<CPropertyFactory*>(smelter->GetProperty(PROPERTYTYPE_FACTORY));
    ASSERT_TRUE(farm && factory);
    CWarehouse* city = warehouse->GetCity();
    // A storage of 50 t beside the island's own.
    city->AddStorageBuilding(warehouse->m_ID, 50000);
    ASSERT_GE(city->GetCapacity(), 50000);
    city->ChangeStock(ore, -city->GetStock(ore));
    farm->m_Goods = 3000;
    farm->m_ReservedGoods = 1000;
    const int32 capacity = city->GetCapacity();
    ASSERT_GT(capacity, 0);

    // The module object (none here) is no factory: the supplier's product
    // when its unreserved store holds the tons.
    EXPECT_EQ(Call("ChooseWareToFetch", {m_Farm->m_ID, 2}), wheat);
    EXPECT_EQ(Call("ChooseWareToFetch", {m_Farm->m_ID, 3}), -1);
    EXPECT_EQ(Call("ChooseWareToFetch", {98765, 1}), -1);
    // For the smelter: ore, of which the warehouse holds a ton; not while
    // the smelter works or once its store is full.
    m_Module->m_HID = smelter->m_ID;
    EXPECT_EQ(Call("ChooseWareToFetch", {warehouse->m_ID, 1}), -1) << "the warehouse holds no ore";
    city->ChangeStock(ore, 1000);
    EXPECT_EQ(Call("ChooseWareToFetch", {warehouse->m_ID, 1}), ore);
    factory->m_IsProducing = true;
    EXPECT_EQ(Call("ChooseWareToFetch", {warehouse->m_ID, 1}), -1);
    factory->m_IsProducing = false;
    factory->m_RawGoods1 = 6000;
    EXPECT_EQ(Call("ChooseWareToFetch", {warehouse->m_ID, 1}), -1) << "no room left";
    factory->m_RawGoods1 = 0;

    // Fill levels in percent.
    const struct {
        const char* m_What;
        int32 m_Ware;
        int32 m_HID;
        int32 m_Free;
        int32 m_Percent;
    } fills[] = {
        {"farm store", wheat, m_Farm->m_ID, 0, 75},
        {"farm store, unreserved", wheat, m_Farm->m_ID, 1, 50},
        {"smelter raw store, stock", ore, smelter->m_ID, 0, 0},
        {"smelter raw store, free", ore, smelter->m_ID, 1, 100},
        {"smelter product", iron, smelter->m_ID, 0, 0},
        {"warehouse, against capacity", ore, warehouse->m_ID, 0, 1000 * 100 / capacity},
        {"warehouse, free: 2.5 a ton", ore, warehouse->m_ID, 1, 2},
        {"a ware the farm does not store", iron, m_Farm->m_ID, 0, 0},
        {"no object", ore, 98765, 0, 0},
        {"no ware", 99, m_Farm->m_ID, 0, 0},
    };
    for (const auto& c : fills)
        EXPECT_EQ(Call("GetWareFillPercent", {c.m_Ware, c.m_HID, c.m_Free}), c.m_Percent) << c.m_What;
    city->ChangeStock(ore, 40000);
    EXPECT_EQ(Call("GetWareFillPercent", {ore, warehouse->m_ID, 1}), 50) << "never above 50";

    // Reservations with the walker as transporter: missing objects 0, a
    // source that neither produces the ware nor is a warehouse -1.
    m_Module->m_HID = walker->m_ID;
    EXPECT_EQ(Call("ReserveTransfer", {ore, 98765, smelter->m_ID}), 0);
    EXPECT_EQ(Call("ReserveTransfer", {ore, m_Farm->m_ID, smelter->m_ID}), -1);
    EXPECT_EQ(Call("LoadGoods", {ore, 0, 98765, smelter->m_ID}), 0);
    EXPECT_EQ(Call("ReserveTransfer", {99, m_Farm->m_ID, smelter->m_ID}), 0) << "ware out of range";
    EXPECT_EQ(Call("ReserveTransfer", {wheat, m_Farm->m_ID, warehouse->m_ID}), 2000) << "the unreserved 2000 kg";
    EXPECT_EQ(farm->m_ReservedGoods, 3000);
    EXPECT_EQ(farm->m_Goods, 3000) << "a reservation moves nothing";
    EXPECT_EQ(Call("ReserveTransfer", {ore, warehouse->m_ID, smelter->m_ID}), 3000) << "the walker's 3000 kg";
    EXPECT_EQ(factory->m_ReservedCapacity1, 3000);
    m_Module->m_HID = -1;
    EXPECT_EQ(Call("ReserveTransfer", {ore, warehouse->m_ID, smelter->m_ID}), 0) << "no transporter";

    // TakeProductionStock never takes more than the store holds.
    EXPECT_EQ(Call("TakeProductionStock", {m_Farm->m_ID, 99999}), -1);
    EXPECT_EQ(farm->m_Goods, 0);
    EXPECT_EQ(Call("TakeProductionStock", {98765, 10}), -1);

    // AddGoodsToModuleObject: the factory (0), the warehouse (1), else 0.
    m_Module->m_HID = smelter->m_ID;
    EXPECT_EQ(Call("AddGoodsToModuleObject", {ore, 1500, 0}), 0);
    EXPECT_EQ(factory->m_RawGoods1, 1500);
    EXPECT_EQ(factory->m_ReservedCapacity1, 3000) << "without the flag the reservation stays";
    m_Module->m_HID = warehouse->m_ID;
    const int32 stock = city->GetStock(iron);
    EXPECT_EQ(Call("AddGoodsToModuleObject", {iron, 1500, 0}), 1);
    EXPECT_EQ(city->GetStock(iron), stock + 1500);
    m_Module->m_HID = walker->m_ID;
    EXPECT_EQ(Call("AddGoodsToModuleObject", {iron, 1500, 0}), 0);
    EXPECT_EQ(Call("GetTransporterValue", {99}), 0);
    EXPECT_EQ(Call("GetTransporterValue", {wheat}), g_pBalancing->GetTransporter()->m_PickupPrio[wheat]);
}

TEST_F(KIGoodsNativeTest, DummyScansCountsPositionsAndOccupancy)
{
    const int32 farm = m_Farm->m_ID;
    const int32 slot = Text("slot");
    const int32 exit = Text("exitwaypoint");
    ASSERT_NE(slot, 0);
    const struct {
        const char* m_Name;
        std::vector<int32> m_Args;
        int32 m_Result;
    } cases[] = {
        {"GetDummyCount", {farm, slot}, 3},
        {"GetDummyCount", {farm, exit}, 2},
        {"GetDummyCount", {98765, slot}, 0},
        {"GetSubDummyCount", {farm, slot, 2}, 2},
        {"GetSubDummyCount", {farm, slot, 0}, 1},
        {"GetSubDummyCount", {farm, slot, 1}, 0},
        {"GetSubDummyCount", {farm, slot, -1}, 3},
        {"IsDummyBlocked", {farm, slot, 0, -1}, 0},
        {"IsDummyBlocked", {farm, slot, 7, -1}, 1},
        {"IsDummyBlocked", {98765, slot, 0, -1}, 0},
        {"CountBlockedDummies", {farm, slot, 2}, 0},
        {"FindFreeDummyPlain", {farm, slot, -1}, 0},
        {"FindFreeDummy", {farm, slot, 2, 0}, 0},
        {"FindFreeDummy", {farm, slot, -1, 1}, -1},
        {"FindFreeDummyPlain", {farm, exit, 5}, -1},
        {"GetDummyOccupant", {farm, slot, 1, -1}, 0},
    };
    // The checking mode: every tile in front of the farm's slots is land.
    for (const char* name : {"slot01", "slot02", "slot03"}) {
        CFixedVector3 at;
        int64 direction = 0;
        ASSERT_TRUE(m_Farm->GetDummyWorldPosition(name, at, direction));
        ASSERT_GE(m_World->GetTerrainHeight(at, false, false), 0) << name;
    }
    for (const auto& c : cases)
        EXPECT_EQ(Call(c.m_Name, c.m_Args), c.m_Result) << c.m_Name << " " << c.m_Args[2];

    // Occupied by the module object; "slot03_02" is index 1, sub-index 2.
    m_Module->m_HID = farm;
    EXPECT_EQ(Call("OccupyDummy", {farm, slot, 1, 2}), -1);
    EXPECT_EQ(m_Farm->GetDummyOccupant("slot03_02"), farm);
    EXPECT_EQ(Call("GetDummyOccupant", {farm, slot, 1, 2}), farm);
    EXPECT_EQ(Call("CountBlockedDummies", {farm, slot, 2}), 1) << "text03_NN only";
    EXPECT_EQ(Call("CountBlockedDummies", {farm, slot, -1}), 0) << "slot01 to slot03 only";
    EXPECT_EQ(Call("OccupyDummy", {farm, slot, 0, -1}), -1);
    EXPECT_EQ(Call("CountBlockedDummies", {farm, slot, -1}), 1);
    EXPECT_EQ(Call("FindFreeDummyPlain", {farm, slot, -1}), 1);
    EXPECT_EQ(Call("FindFreeDummy", {farm, slot, 2, 0}), 0);
    EXPECT_EQ(Call("ReleaseDummy", {farm, slot, 1, 2}), -1);
    EXPECT_EQ(Call("CountBlockedDummies", {farm, slot, 2}), 0);

    // Nearest free one to a point beside "slot03" (x + 0 of the farm).
    EXPECT_EQ(Call("FindFreeDummyNear",
                   {farm, slot, -1, static_cast<int32>(m_Farm->m_Position.m_x + 300),
                    static_cast<int32>(m_Farm->m_Position.m_z - 8192)}),
              2);

    // Positions: the named dummy, the indexed one, the sub-dummy and the
    // placement with the direction.
    CFixedVector3 at;
    int64 direction = 0;
    ASSERT_TRUE(m_Farm->GetDummyWorldPosition("slot03_01", at, direction));
    const int32 x = Ref("x"), y = Ref("y"), z = Ref("z"), d = Ref("d");
    EXPECT_EQ(Call("GetSubDummyPosition", {farm, slot, 0, 2, x, y, z}), 1);
    EXPECT_EQ(Var("x"), static_cast<int32>(at.m_x));
    EXPECT_EQ(Var("z"), static_cast<int32>(at.m_z));
    EXPECT_EQ(Call("GetDummyPlacement", {farm, slot, 0, 2, x, y, z, d}), 1);
    EXPECT_EQ(Var("d"), static_cast<int32>(direction));
    ASSERT_TRUE(m_Farm->GetDummyWorldPosition("exitwaypoint02", at, direction));
    EXPECT_EQ(Call("GetIndexedDummyPosition", {farm, exit, 1, x, y, z}), 1);
    EXPECT_EQ(Var("z"), static_cast<int32>(at.m_z));
    EXPECT_EQ(Call("GetDummyPlacement2D", {farm, exit, 0, -1, x, z, d}), 1);
    EXPECT_EQ(Call("GetNamedDummyPosition", {farm, Text("yard"), x, y, z}), 0) << "a spline is no dummy";
    EXPECT_EQ(Call("GetNamedDummyPosition", {farm, Text("infolayer"), x, y, z}), 1);
    ASSERT_TRUE(m_Farm->GetDummyWorldPosition("infolayer", at, direction));
    EXPECT_EQ(Var("y"), static_cast<int32>(at.m_y));
}

TEST_F(KIGoodsNativeTest, TheRandomFreeDummyDrawsOnceAndTakesTheFreeOneNearestTheDraw)
{
    const int32 farm = m_Farm->m_ID;
    const int32 slot = Text("slot");
    for (int32 round = 0; round < 4; ++round) {
        const int32 before = m_Engine->GetRandomIndex();
        const int32 r = static_cast<int32>(RandomTableAt(static_cast<uint32>(before + 1)) % 3u);
        const int32 chosen = Call("FindRandomFreeDummy", {farm, slot, -1});
        EXPECT_EQ((m_Engine->GetRandomIndex() - before + 1000) % 1000, 1);
        EXPECT_EQ(chosen, r);
    }
    // slot02 occupied: a draw of 1 takes slot01 (the first of equal distance).
    m_Farm->OccupyDummy("slot02", 7);
    for (int32 round = 0; round < 6; ++round) {
        const int32 before = m_Engine->GetRandomIndex();
        const int32 r = static_cast<int32>(RandomTableAt(static_cast<uint32>(before + 1)) % 3u);
        EXPECT_EQ(Call("FindRandomFreeDummy", {farm, slot, -1}), r == 1 ? 0 : r);
    }
    m_Farm->OccupyDummy("slot01", 7);
    m_Farm->OccupyDummy("slot03", 7);
    const int32 before = m_Engine->GetRandomIndex();
    EXPECT_EQ(Call("FindRandomFreeDummy", {farm, slot, -1}), -1);
    EXPECT_EQ((m_Engine->GetRandomIndex() - before + 1000) % 1000, 1) << "the draw happens all the same";
    const int32 still = m_Engine->GetRandomIndex();
    EXPECT_EQ(Call("FindRandomFreeDummy", {farm, Text("nothing"), -1}), -1);
    EXPECT_EQ(m_Engine->GetRandomIndex(), still) << "no dummies, no draw";
}

} // namespace
