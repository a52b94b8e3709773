// The bundled smelter's carriers in the program's game: its workshop script
// sends its transporter for the warehouse's ore and its worker with the
// iron to the warehouse, one at a time; the goods walk with the units and
// every kilogram ends in a store.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyFactory.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "csl/CSLModule.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBalancing.h"

#include "LevelStartTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr int32 kSmelter = 103102; // 6000 kg of ore room, 2000 kg a 45 s step, 1500 kg of iron
constexpr int32 kCarrier = 105002; // the smelter's worker and transporter: 3000 kg
constexpr int32 kNorth = 1;

class FactoryCarriersPathTest : public CLevelStartFixture {
protected:
    CHandle* FirstOf(int32 guid, int32 player) const
    {
        for (CBaseObject* object : AllObjects(*World()))
            if (object->m_GUID == guid && object->m_PlayerID == player && !object->IsEngineObject() &&
                static_cast<CHandle*>(object)->GetStatus() != CHandle::STATUS_REMOVAL_PENDING)
                return static_cast<CHandle*>(object);
        return nullptr;
    }
    int32 CountOf(int32 guid, int32 player) const
    {
        int32 count = 0;
        for (CBaseObject* object : AllObjects(*World()))
            if (object->m_GUID == guid && object->m_PlayerID == player && !object->IsEngineObject() &&
                static_cast<CHandle*>(object)->GetStatus() != CHandle::STATUS_REMOVAL_PENDING)
                ++count;
        return count;
    }
    // The names of the modules that run for the object.
    std::vector<std::string> ModulesOf(const CHandle* object) const
    {
        std::vector<std::string> names;
        CKIControlEngine* ai = m_Control->m_GameEngine->GetKIControlEngine();
        for (int32 id : object->m_KIModules)
            if (CKIModule* module = ai->FindModule(id); module && module->GetModule())
                names.push_back(module->GetModule()->GetModuleName().GetString());
        return names;
    }
};

TEST_F(FactoryCarriersPathTest, TheSmeltersCarriersBringTheWarehousesOreAndTakeItsIronToTheWarehouse)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CHandle* smelter = FirstOf(kSmelter, 0);
    ASSERT_NE(smelter, nullptr);
    auto* factory = dynamic_cast<CPropertyFactory*>(smelter->GetProperty(PROPERTYTYPE_FACTORY));
    auto* building = dynamic_cast<CPropertyBuilding*>(smelter->GetProperty(PROPERTYTYPE_BUILDING));
    CIsland* island = World()->GetIsland(kNorth);
    ASSERT_TRUE(factory && building && island);
    CWarehouse* stock = island->GetWarehouse(0);
    ASSERT_NE(stock, nullptr);
    const int32 ore = ProductFromName("IronOre", 0);
    const int32 iron = ProductFromName("Iron", 0);
    // The Kontor's own 30 t of storage with the base storage, which its
    // completion on the level start gave the warehouse.
    ASSERT_EQ(stock->GetStorageBuildings(), (std::map<int32, int32> {{island->GetWarehouseHID(0), 30000}}));
    ASSERT_EQ(stock->GetCapacity(), 999 + 30000 + g_pBalancing->GetBaseStorage() * 1000);
    // The level's start trigger stocks the ore.
    for (int32 tick = 0; tick < 5 && stock->GetStock(ore) == 0; ++tick)
        ASSERT_TRUE(Tick());
    const int32 oreAtStart = stock->GetStock(ore);
    const int32 ironAtStart = stock->GetStock(iron);
    ASSERT_EQ(oreAtStart, 9000) << "the level gives player 0 nine tons of ore";
    ASSERT_EQ(factory->m_RawGoods1, 0);
    ASSERT_EQ(factory->GetGoods(false), 0);

    // Tick by tick: the first load leaves the warehouse in whole tons and
    // reaches the smelter only after the walk there and back.
    int32 sentAt = -1;
    int32 deliveredAt = -1;
    bool carrierWalked = false;
    int32 promised = 0;
    for (int32 tick = 0; tick < 600 && deliveredAt == -1; ++tick) {
        ASSERT_TRUE(Tick()) << tick;
        const int32 now = m_Control->m_GameEngine->GetGameTime();
        if (sentAt == -1 && building->GetSentWorkerCount() == 1) {
            sentAt = now;
            EXPECT_EQ(CountOf(kCarrier, 0), 1) << "one carrier at a time";
        }
        if (sentAt != -1 && deliveredAt == -1)
            promised = std::max(promised, factory->m_ReservedCapacity1);
        if (sentAt != -1 && CountOf(kCarrier, 0) == 1)
            if (CHandle* unit = FirstOf(kCarrier, 0); unit && ModulesOf(unit) == std::vector<std::string> {"Rawgoodscarrier"})
                carrierWalked = true;
        if (factory->m_RawGoods1 > 0 || factory->m_IsProducing)
            deliveredAt = now;
    }
    ASSERT_NE(sentAt, -1) << "the transporter went out";
    ASSERT_NE(deliveredAt, -1) << "the ore arrived";
    EXPECT_TRUE(carrierWalked) << "the carrier script drove the unit";
    EXPECT_EQ(promised, 3000) << "the transporter's load was promised to the smelter on the way";
    EXPECT_GT(deliveredAt - sentAt, 2000) << "the ore walked";
    EXPECT_EQ(stock->GetStock(ore), oreAtStart - 3000);

    // Three game minutes: the smelter works on its ore, and its iron goes to
    // the warehouse in the worker's loads; no kilogram is lost on the way.
    for (int32 tick = 0; tick < 1800; ++tick)
        ASSERT_TRUE(Tick()) << tick;
    const int32 ironBrought = stock->GetStock(iron) - ironAtStart;
    EXPECT_GE(ironBrought, 1500) << "the iron reached the warehouse";
    EXPECT_EQ(ironBrought % 1500, 0) << "whole loads of one step";
    const int32 oreTaken = oreAtStart - stock->GetStock(ore);
    EXPECT_EQ(oreTaken % 1000, 0) << "whole tons";
    // What left the warehouse is in the smelter's raw store, used up in its
    // steps (2000 kg for 1500 kg of iron) or on a cart.
    const int32 steps = (ironBrought + factory->GetGoods(false)) / 1500;
    EXPECT_GE(oreTaken, factory->m_RawGoods1 + 2000 * steps);
    EXPECT_LE(oreTaken, factory->m_RawGoods1 + 2000 * steps + 3000);
    EXPECT_GE(steps, 2);

    // Let the carriers come home: the promises are all kept.
    for (int32 tick = 0; tick < 600 && building->GetSentWorkerCount() != 0; ++tick)
        ASSERT_TRUE(Tick()) << tick;
    EXPECT_EQ(building->GetSentWorkerCount(), 0);
    EXPECT_EQ(factory->m_ReservedCapacity1, 0);
    EXPECT_EQ(factory->m_ReservedGoods, 0);
    EXPECT_EQ(ModulesOf(smelter), std::vector<std::string> {"Factoryproduction"});
}

} // namespace
