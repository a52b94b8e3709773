// The production base and the factory: the production step's exact amounts
// and icons, stop and resume with the upkeep, the carriers' capacities, the
// productivity history, monuments, the noria rule, the stored form and the
// cycle as the object's script runs it, by function id, and the owner
// player's upgrades of the producer's type.

#include "Game/Island/PropertyFactory.h"

#include "tests/Game/GamePropertyTestDoubles.h"
#include "tests/Game/Island/ProductionCycleTestHarness.h"
#include "tests/Game/PlayerTestSupport.h"
#include "tests/Game/StoredFormSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyMaintenanceCost.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/EnumNames.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int32 kMine = 103101;
constexpr int32 kSmelter = 103102; // 45000 ms, 1500 kg a step, 4000 kg store, street connection, history 5
constexpr int32 kNoria = 103201;   // 12000 units of water
constexpr int32 kMonument = 103301; // 10 steps of 100 kg iron ore, started by a trigger, upgrades to 103302
constexpr int32 kFinishedMonument = 103302; // no trigger, no upgrade
constexpr int64 kOne = 4096;

// The noria's production: the farm is not a production yet, so the test
// makes one of the farm's type for assets with the noria group.
class CTestNoriaProduction : public CPropertyProduction {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_FARM; }
};

class CNoriaPools : public CGameMemPoolManager {
public:
    CNoriaPools() { RegisterPool(PROPERTYTYPE_FARM, new CPropertyPool<CTestNoriaProduction>(8)); }
    CObjectProperty* CreatePropertyForGroup(int32 groupId) override
    {
        if (GetPropertyTypeForGroup(groupId) == PROPERTYTYPE_FARM)
            return CreatePropertyOfType(PROPERTYTYPE_FARM);
        return CGameMemPoolManager::CreatePropertyForGroup(groupId);
    }
};

class ProductionTest : public CBundledGameTest {
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        World()->SetWorldSize(64, 64);
        m_Island = World()->RegisterIsland(0, RECT {0, 0, 64, 64});
        ASSERT_NE(m_Island, nullptr);
        // Before the first object, so that every object goes back to the pools it came from.
        if (CGameMemPoolManager* pools = MakePools())
            World()->SetPoolManager(pools);
        m_Smelter = Make(kSmelter, 0);
        ASSERT_NE(Factory(m_Smelter), nullptr);
    }
    virtual CGameMemPoolManager* MakePools() { return nullptr; }
    CHandle* Make(int32 guid, int32 player, int32 x = 8)
    {
        const CFixedVector3 at(4096 * x + 2048, 0, 4096 * 8 + 2048);
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0));
    }
    static CPropertyFactory* Factory(CHandle* object)
    {
        return object ? dynamic_cast<CPropertyFactory*>(object->GetProperty(PROPERTYTYPE_FACTORY)) : nullptr;
    }
    static CPropertyMaintenanceCost* Cost(CHandle* object)
    {
        return dynamic_cast<CPropertyMaintenanceCost*>(object->GetProperty(PROPERTYTYPE_MAINTENANCECOST));
    }
    static bool HasIcon(CHandle* object, int32 type)
    {
        const auto* layer = dynamic_cast<CPropertyInfoLayer*>(object->GetProperty(PROPERTYTYPE_INFOLAYER));
        return layer && layer->HasInfo(type);
    }
    static std::string Save(CPropertyFactory& factory)
    {
        CTestMemoryFile file;
        {
            CInOut archive;
            EXPECT_TRUE(archive.Open(&file, false, true, false));
            archive.BeginElement("Factory");
            EXPECT_TRUE(factory.Serialize(archive, true));
            archive.EndElement("Factory");
        }
        return file.Text();
    }
    static bool Load(CPropertyFactory& factory, const std::string& text)
    {
        CTestMemoryFile file(text);
        CInOut archive;
        if (!archive.Open(&file, true, true, false) || !archive.BeginElement("Factory"))
            return false;
        const bool ok = factory.Serialize(archive, true);
        archive.EndElement("Factory");
        return ok;
    }
    // The texts that reached the floating messages so far (one frame's swap and update per call).
    std::vector<CZQStringW> FloatingTexts()
    {
        CIngameMessageFrame* frame = m_Engine->GetIngameMessageFrame();
        frame->SwapQueues();
        frame->Update();
        std::vector<CZQStringW> texts;
        for (const CIngameMessage& message : frame->GetActiveMessages())
            texts.push_back(message.m_Text);
        return texts;
    }

    CIsland* m_Island = nullptr;
    CHandle* m_Smelter = nullptr;
};

// Only a building changes its type; the building property is a test double.
class MonumentTest : public ProductionTest {
protected:
    CGameMemPoolManager* MakePools() override { return new GamePropertyTest::CTestGamePools({PROPERTYTYPE_BUILDING}); }
};

class NoriaTest : public ProductionTest {
protected:
    CGameMemPoolManager* MakePools() override { return new CNoriaPools; }
};

} // namespace

TEST_F(ProductionTest, ThePoolsMakeTheSmeltersPropertiesOfTheirClassesAndNoneUpdates)
{
    EXPECT_NE(dynamic_cast<CPropertyFactory*>(m_Smelter->GetProperty(PROPERTYTYPE_FACTORY)), nullptr);
    EXPECT_NE(dynamic_cast<CPropertyMaintenanceCost*>(m_Smelter->GetProperty(PROPERTYTYPE_MAINTENANCECOST)), nullptr);
    EXPECT_NE(dynamic_cast<CPropertyHitpoints*>(m_Smelter->GetProperty(PROPERTYTYPE_HITPOINTS)), nullptr);
    EXPECT_NE(dynamic_cast<CPropertyInfoLayer*>(m_Smelter->GetProperty(PROPERTYTYPE_INFOLAYER)), nullptr);
    EXPECT_FALSE(Factory(m_Smelter)->NeedsUpdate());
    CTestNoriaProduction rawProducer;
    EXPECT_FALSE(rawProducer.NeedsUpdate());
    if (const std::vector<CObjectProperty*>* list = m_Smelter->GetUpdateList()) {
        for (const CObjectProperty* property : *list)
            EXPECT_NE(property->GetTypeID(), PROPERTYTYPE_FACTORY);
    }
    // With raw goods for many cycles and the clock running, nothing is produced
    // unless the script calls the step.
    CPropertyFactory* factory = Factory(m_Smelter);
    factory->m_RawGoods1 = 6000;
    for (int32 tick = 0; tick < 1200; ++tick)
        m_Engine->SimulateTick();
    EXPECT_EQ(factory->m_Goods, 0);
    EXPECT_EQ(factory->m_RawGoods1, 6000);
    EXPECT_EQ(factory->m_LastProduction, 0);
}

TEST_F(ProductionTest, AStepFillsTheStoreExactlyAndShowsWholeTons)
{
    struct Case {
        int32 m_Stock;
        int32 m_Added;
        bool m_Full;
    };
    // 1500 kg a step into a store of 4000 kg.
    const Case cases[] = {{0, 1500, false}, {2000, 1500, false}, {2500, 1500, true},
                          {3000, 1000, true}, {4000, 0, true},     {4500, -500, true}};
    CPropertyFactory* factory = Factory(m_Smelter);
    const int32 iron = ProductFromName("Iron", 0);
    const int32 icon = g_pGUIBalancing->GetProductIconGUID(iron);
    for (const Case& c : cases) {
        for (int32 type : {12, 13, 14})
            m_Smelter->RemoveInfo(type);
        factory->m_Goods = c.m_Stock;
        const size_t shown = FloatingTexts().size();
        AdvanceTime(100);
        factory->Produce();
        EXPECT_EQ(factory->m_Goods, c.m_Stock + c.m_Added) << c.m_Stock;
        EXPECT_EQ(factory->m_LastProduction, World()->GetGameTime());
        // The smelter needs a street: the island's storage and the pick-up are missing.
        EXPECT_EQ(HasIcon(m_Smelter, 12), c.m_Full) << c.m_Stock;
        EXPECT_EQ(HasIcon(m_Smelter, 13), c.m_Full) << c.m_Stock;
        EXPECT_FALSE(HasIcon(m_Smelter, 14));
        if (c.m_Added > 0) {
            ASSERT_EQ(FloatingTexts().size(), shown + 1) << c.m_Stock;
            const std::string expected =
                "[AUTOSIZE_ICONGUID " + std::to_string(icon) + " 0] " + std::to_string(std::max(1, c.m_Added / 1000));
            EXPECT_TRUE(FloatingTexts().back() == CZQStringW(expected.c_str())) << c.m_Stock;
        } else {
            EXPECT_EQ(FloatingTexts().size(), shown) << "no text below 1 kg";
        }
    }
    struct Text {
        int32 m_Amount;
        const char* m_Tons;
    };
    for (const Text& t : {Text {999, "1"}, Text {1, "1"}, Text {1000, "1"}, Text {2500, "2"}, Text {1999, "1"}}) {
        const std::string expected = "[AUTOSIZE_ICONGUID " + std::to_string(icon) + " 0] " + t.m_Tons;
        EXPECT_TRUE(CPropertyProduction::FormatProducedAmount(t.m_Amount, iron) == CZQStringW(expected.c_str()))
            << t.m_Amount;
    }
    EXPECT_TRUE(CPropertyProduction::FormatProducedAmount(0, iron).IsEmpty());
    EXPECT_TRUE(CPropertyProduction::FormatProducedAmount(-5, iron).IsEmpty());
}

TEST_F(ProductionTest, AStoreWithoutStreetShowsTheInternalIconAndTakingRemovesTheFullIcons)
{
    CHandle* monument = Make(kMonument, 0, 20);
    CPropertyFactory* factory = Factory(monument);
    ASSERT_NE(factory, nullptr);
    factory->SetProductionStopped(false);
    factory->m_Goods = 9;
    factory->Produce();
    EXPECT_EQ(factory->m_Goods, 10);
    EXPECT_TRUE(HasIcon(monument, 14));
    EXPECT_FALSE(HasIcon(monument, 12));

    // Taking from a full store drops all three even when it stays above capacity.
    CPropertyFactory* smelter = Factory(m_Smelter);
    smelter->m_Goods = 3900;
    smelter->Produce();
    ASSERT_TRUE(HasIcon(m_Smelter, 12));
    smelter->m_Goods = 5000;
    smelter->TakeGoods(100);
    EXPECT_EQ(smelter->m_Goods, 4900);
    for (int32 type : {12, 13, 14})
        EXPECT_FALSE(HasIcon(m_Smelter, type)) << type;
    // Taking nothing or from a store that is not full leaves the icons.
    smelter->m_Goods = 4000;
    smelter->Produce();
    smelter->TakeGoods(0);
    EXPECT_TRUE(HasIcon(m_Smelter, 12));
}

TEST_F(ProductionTest, StopAndResumeSwitchTheUpkeepAndTheIconAndAStoppedProducerIgnoresTheStep)
{
    CPropertyFactory* factory = Factory(m_Smelter);
    EXPECT_EQ(m_Island->GetMaintenance(0, 0), 40 * kOne);
    factory->SetProductionStopped(true);
    EXPECT_TRUE(HasIcon(m_Smelter, 9));
    EXPECT_EQ(m_Island->GetMaintenance(0, 0), 20 * kOne);
    factory->m_Goods = 1000;
    const int32 last = factory->m_LastProduction;
    AdvanceTime(1000);
    factory->Produce();
    EXPECT_EQ(factory->m_Goods, 1000);
    EXPECT_EQ(factory->m_LastProduction, last);
    factory->SetProductionStopped(false);
    EXPECT_FALSE(HasIcon(m_Smelter, 9));
    EXPECT_EQ(m_Island->GetMaintenance(0, 0), 40 * kOne);
    factory->Produce();
    EXPECT_EQ(factory->m_Goods, 2500);

    // The object command: stop for the whole city with the same GUID,
    // counting the statistics per stopped production.
    CHandle* second = Make(kSmelter, 0, 20);
    CHandle* foreign = Make(kSmelter, 1, 30);
    // The building property registers the city's objects; it is not built yet.
    m_Island->RegisterObject(CIsland::CATEGORY_FACTORY, 0, m_Smelter->m_ID);
    m_Island->RegisterObject(CIsland::CATEGORY_FACTORY, 0, second->m_ID);
    m_Island->RegisterObject(CIsland::CATEGORY_FACTORY, 1, foreign->m_ID);
    const int32 stop[] = {OBJECTCMD_PRODUCTION_STOP, 3, m_Smelter->m_ID, 1, 1};
    m_Smelter->HandleMessage(stop, CHandle::kSenderDirect);
    EXPECT_TRUE(Factory(m_Smelter)->IsProductionStopped());
    EXPECT_TRUE(Factory(second)->IsProductionStopped());
    EXPECT_FALSE(Factory(foreign)->IsProductionStopped());
    EXPECT_EQ(m_Island->GetMaintenance(0, 0), 2 * 20 * kOne);
    // Any other value resumes; without "all of the city" only the object.
    const int32 resume[] = {OBJECTCMD_PRODUCTION_STOP, 3, m_Smelter->m_ID, 0, 0};
    m_Smelter->HandleMessage(resume, CHandle::kSenderDirect);
    EXPECT_FALSE(Factory(m_Smelter)->IsProductionStopped());
    EXPECT_TRUE(Factory(second)->IsProductionStopped());
    // An object without a farm or factory ignores the command.
    CHandle* mine = Make(kMine, 0, 40);
    const int32 stopMine[] = {OBJECTCMD_PRODUCTION_STOP, 3, mine->m_ID, 1, 0};
    mine->HandleMessage(stopMine, CHandle::kSenderDirect);
    EXPECT_FALSE(HasIcon(mine, 9));
}

TEST_F(ProductionTest, TheStopStateSurvivesASavegameLoadWithoutPostingTheIconAgain)
{
    Factory(m_Smelter)->SetProductionStopped(true);
    Factory(m_Smelter)->m_RawGoods1 = 1234;
    // Without the icon, to see that the load does not post it again.
    m_Smelter->RemoveInfo(9);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("quor_production_" + std::to_string(::getpid()) + ".www")).string();
    ASSERT_TRUE(World()->SaveWorldFile(CZQStringW(path.c_str()).GetString(), true, true, false, 6, false));
    m_Engine.reset();
    m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl);
    ASSERT_TRUE(World()->LoadWorldFile(CZQStringW(path.c_str()).GetString()));
    std::filesystem::remove(path);
    CHandle* loaded = nullptr;
    for (CBaseObject* object : AllObjects(*World()))
        if (object->m_GUID == kSmelter)
            loaded = dynamic_cast<CHandle*>(object);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(Factory(loaded), nullptr);
    EXPECT_TRUE(Factory(loaded)->IsProductionStopped());
    EXPECT_EQ(Factory(loaded)->m_RawGoods1, 1234);
    EXPECT_FALSE(HasIcon(loaded, 9));
    EXPECT_FALSE(Cost(loaded)->m_IsActive);
    EXPECT_EQ(Factory(loaded)->m_ProductionHistory.size(), 225u);
}

TEST_F(ProductionTest, TheStoredFormKeepsItsDefaultsAndReadsTheHistoryInEitherForm)
{
    CPropertyFactory* factory = Factory(m_Smelter);
    factory->m_Goods = 700;
    factory->m_Productivity = 40;
    factory->m_ReservedGoods = 300;
    factory->m_IsProducing = false;
    factory->m_LastProduction = 9000;
    factory->m_RawGoods1 = 2000;
    factory->m_ReservedCapacity1 = 1000;
    factory->m_ProductionHistory.assign(225, false);
    factory->m_ProductionHistory.back() = true;
    factory->m_ProductionHistoryGood = 1;
    const std::string text = Save(*factory);
    const std::vector<std::string> names = ChildNames(text, "Factory", false);
    EXPECT_EQ(names, (std::vector<std::string> {"m_ProductionTime", "m_Goods", "m_Productivity", "m_ReservedGoods",
                                                "m_IsProducing", "m_LastProduction", "m_RawGoods1", "m_RawGoods2",
                                                "m_ReservedCapacity1", "m_ProductionHistory",
                                                "m_ProductionHistoryGood"}));
    CHandle* other = Make(kSmelter, 0, 20);
    CPropertyFactory* read = Factory(other);
    ASSERT_TRUE(Load(*read, text));
    EXPECT_EQ(read->m_Goods, 700);
    EXPECT_EQ(read->m_Productivity, 40);
    EXPECT_FALSE(read->m_IsProducing);
    EXPECT_EQ(read->m_ProductionHistory, factory->m_ProductionHistory);
    EXPECT_EQ(read->m_ProductionHistoryGood, 1);
    // Missing members read as their defaults (productivity 100, producing);
    // a history of "i" children is resized to its length at the old end.
    ASSERT_TRUE(Load(*read, "<Factory><m_ProductionTime>45000</m_ProductionTime><m_Goods>5</m_Goods>"
                           "<m_LastProduction>1</m_LastProduction><m_RawGoods1>0</m_RawGoods1>"
                           "<m_RawGoods2>0</m_RawGoods2><m_ProductionHistory><i>1</i><i>0</i><i>1</i>"
                           "</m_ProductionHistory><m_ProductionHistoryGood>2</m_ProductionHistoryGood></Factory>"));
    EXPECT_EQ(read->m_Productivity, 100);
    EXPECT_TRUE(read->m_IsProducing);
    EXPECT_FALSE(read->m_ProductionStopped);
    EXPECT_EQ(read->m_ReservedCapacity1, 0);
    ASSERT_EQ(read->m_ProductionHistory.size(), 225u);
    EXPECT_TRUE(read->m_ProductionHistory.back());
    EXPECT_FALSE(*std::next(read->m_ProductionHistory.rbegin()));
    EXPECT_EQ(read->m_ProductionHistoryGood, 2);
}

TEST_F(ProductionTest, TheHistoryCoversTheLastCyclesAndGivesTheProductivity)
{
    CPropertyFactory* factory = Factory(m_Smelter);
    // 5 cycles of 45000 ms from the asset.
    EXPECT_EQ(factory->m_ProductionHistory.size(), 225u);
    factory->m_ProductionTime = 30000;
    factory->m_ProductionHistory.clear();
    factory->m_ProductionHistoryGood = 0;
    factory->ResizeProductionHistory();
    ASSERT_EQ(factory->m_ProductionHistory.size(), 150u);
    struct Case {
        int32 m_Good;
        int32 m_Productivity;
    };
    for (const Case& c : {Case {75, 50}, Case {1, 0}, Case {150, 100}, Case {2, 1}}) {
        factory->m_ProductionHistory.assign(150, false);
        factory->m_ProductionHistoryGood = 0;
        factory->m_IsProducing = true;
        for (int32 i = 0; i < c.m_Good; ++i)
            factory->RecordProductionSample();
        EXPECT_EQ(factory->m_ProductionHistoryGood, c.m_Good);
        EXPECT_EQ(factory->m_Productivity, c.m_Productivity) << c.m_Good;
        EXPECT_EQ(factory->m_ProductionHistory.size(), 150u);
    }
    // The oldest sample leaves first.
    factory->m_ProductionHistory.assign(150, true);
    factory->m_ProductionHistoryGood = 150;
    factory->m_IsProducing = false;
    factory->RecordProductionSample();
    EXPECT_EQ(factory->m_ProductionHistoryGood, 149);
    EXPECT_EQ(factory->m_Productivity, 99);
    // A longer production time lengthens the history with false samples at its old end.
    factory->m_ProductionTime = 45000;
    factory->ResizeProductionHistory();
    ASSERT_EQ(factory->m_ProductionHistory.size(), 225u);
    EXPECT_FALSE(factory->m_ProductionHistory.front());
    EXPECT_EQ(std::count(factory->m_ProductionHistory.begin(), factory->m_ProductionHistory.end(), true), 149);
    factory->m_IsProducing = true;
    factory->RecordProductionSample();
    EXPECT_EQ(factory->m_Productivity, 150 * 100 / 225);
    // A shorter one drops samples from the old end, true ones lowering the count.
    factory->m_ProductionHistory.assign(225, true);
    factory->m_ProductionHistoryGood = 225;
    factory->m_ProductionTime = 1000;
    factory->ResizeProductionHistory();
    EXPECT_EQ(factory->m_ProductionHistory.size(), 5u);
    EXPECT_EQ(factory->m_ProductionHistoryGood, 5);
    // The reset: all false, only when something was good.
    factory->ResetProductionHistory();
    EXPECT_EQ(factory->m_ProductionHistoryGood, 0);
    EXPECT_EQ(factory->m_Productivity, 0);
    EXPECT_EQ(std::count(factory->m_ProductionHistory.begin(), factory->m_ProductionHistory.end(), true), 0);
    // A length of 0 keeps the history empty and the productivity untouched.
    factory->m_ProductionTime = 100;
    factory->ResizeProductionHistory();
    EXPECT_TRUE(factory->m_ProductionHistory.empty());
    factory->m_Productivity = 37;
    factory->RecordProductionSample();
    EXPECT_TRUE(factory->m_ProductionHistory.empty());
    EXPECT_EQ(factory->m_Productivity, 37);
}

TEST_F(ProductionTest, CarriersSeeTheFreeCapacityAndDeliveriesAreCutAtIt)
{
    CPropertyFactory* factory = Factory(m_Smelter);
    const int32 ore = ProductFromName("IronOre", 0);
    // 6000 kg of storage, 5000 in stock and 2000 reserved.
    factory->m_RawGoods1 = 5000;
    factory->ReserveRawCapacity(ore, 2000);
    EXPECT_EQ(factory->GetFreeRawCapacity(ore), -1000);
    EXPECT_EQ(factory->GetFreeRawCapacity(ProductFromName("Wood", 0)), 0);
    EXPECT_EQ(factory->GetFreeRawCapacity(0), 0);
    factory->ReserveRawCapacity(ProductFromName("Wood", 0), 500);
    EXPECT_EQ(factory->m_ReservedCapacity1, 2000);
    EXPECT_EQ(factory->m_ReservedCapacity2, 0);
    factory->DeliverRawGoods(ore, 2000, 2000);
    EXPECT_EQ(factory->m_RawGoods1, 6000) << "the excess is lost";
    EXPECT_EQ(factory->m_ReservedCapacity1, 0);

    // A monument of 10 steps needing 1000 kg, 4 steps done, 200 kg in stock
    // and 300 kg reserved still misses 100 kg.
    CHandle* monument = Make(kMonument, 0, 20);
    CPropertyFactory* steps = Factory(monument);
    ASSERT_NE(steps, nullptr);
    const int32 stone = ProductFromName("IronOre", 0);
    steps->m_Goods = 4;
    steps->m_RawGoods1 = 200;
    steps->m_ReservedCapacity1 = 300;
    EXPECT_EQ(steps->GetFreeRawCapacity(stone), 100);
}

TEST_F(MonumentTest, MonumentsStartStoppedBuildInStepsAndCompleteOnEveryStepBeyondTheLast)
{
    CHandle* monument = Make(kMonument, 0, 20);
    CPropertyFactory* steps = Factory(monument);
    ASSERT_NE(steps, nullptr);
    // A start trigger: the monument enters play stopped, paying its inactive cost.
    EXPECT_TRUE(steps->IsProductionStopped());
    EXPECT_TRUE(HasIcon(monument, 9));
    EXPECT_FALSE(Cost(monument)->m_IsActive);
    EXPECT_FALSE(monument->CanUpgrade(kFinishedMonument)) << "not complete";
    CProductionCycleTestHarness script(World(), monument);
    EXPECT_EQ(script.Call(CPropertyFactory::FN_MONUMENT_START), 1);
    EXPECT_EQ(script.Call(CPropertyFactory::FN_MONUMENT_STEP_TEST), 0) << "stopped";
    steps->SetProductionStopped(false);
    EXPECT_FALSE(steps->IsProductionStopped());
    // A step needs 1000 / 10 kg of stone.
    steps->m_RawGoods1 = 99;
    EXPECT_EQ(script.Call(CPropertyFactory::FN_MONUMENT_STEP_TEST), 0);
    EXPECT_EQ(steps->m_Productivity, 0);
    steps->m_RawGoods1 = 150;
    EXPECT_EQ(script.Call(CPropertyFactory::FN_MONUMENT_STEP_TEST), 1);
    EXPECT_EQ(steps->m_Productivity, 100);
    script.Call(CPropertyFactory::FN_MONUMENT_STEP_CONSUME);
    EXPECT_EQ(steps->m_RawGoods1, 50);
    EXPECT_EQ(script.Call(CPropertyFactory::FN_MONUMENT_BUILD_STEP), 0);
    EXPECT_EQ(steps->m_Goods, 1);
    // The last step completes it and turns it into its upgrade.
    steps->m_Goods = 9;
    EXPECT_EQ(script.Call(CPropertyFactory::FN_MONUMENT_BUILD_STEP), 1);
    EXPECT_EQ(monument->m_GUID, kFinishedMonument);

    // Without a start trigger a monument may not be stopped, has no start,
    // and every step at or beyond the last reports completion again.
    CHandle* finished = Make(kFinishedMonument, 0, 30);
    CPropertyFactory* done = Factory(finished);
    ASSERT_NE(done, nullptr);
    done->SetProductionStopped(true);
    EXPECT_FALSE(done->IsProductionStopped());
    CProductionCycleTestHarness other(World(), finished);
    EXPECT_EQ(other.Call(CPropertyFactory::FN_MONUMENT_START), 0);
    done->m_Goods = 9;
    EXPECT_EQ(other.Call(CPropertyFactory::FN_MONUMENT_BUILD_STEP), 1);
    EXPECT_EQ(other.Call(CPropertyFactory::FN_MONUMENT_BUILD_STEP), 1);
    EXPECT_EQ(done->m_Goods, 11);
    EXPECT_TRUE(finished->CanUpgrade(kFinishedMonument));
    // A workshop has no monument data: no start.
    CProductionCycleTestHarness smelter(World(), m_Smelter);
    EXPECT_EQ(smelter.Call(CPropertyFactory::FN_MONUMENT_START), 0);
}

TEST_F(NoriaTest, ANoriaStartsFullFillsARaisedCapacityAndTellsItsOwnerOnceWhenLowOrDry)
{
    CHandle* noria = Make(kNoria, 0, 20);
    auto* water = dynamic_cast<CPropertyProduction*>(noria->GetProperty(PROPERTYTYPE_FARM));
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->m_Goods, 12000);
    EXPECT_EQ(water->m_Capacity, 12000);
    EXPECT_EQ(water->m_Productivity, 100);
    // A capacity raised from 10000 to 12000 fills the difference at the refresh.
    water->m_Capacity = 10000;
    water->m_Goods = 7000;
    water->Create(PROPERTYCREATE_REFRESH);
    EXPECT_EQ(water->m_Goods, 9000);
    // The threshold (3000) crossed from above posts 302510 once.
    EXPECT_TRUE(water->ChangeGoods(-6000));
    EXPECT_EQ(water->m_Goods, 3000);
    EXPECT_TRUE(m_Engine->GetMessageQueue()->GetMessages().empty());
    water->ChangeGoods(-1);
    const auto current = [&] { return m_Engine->GetMessageQueue()->GetMessages(); };
    std::vector<CGameMessage> messages = current();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].m_MsgId, CPropertyProduction::kNoriaLowText);
    EXPECT_EQ(messages[0].m_type, 3);
    EXPECT_EQ(messages[0].m_HID, noria->m_ID);
    EXPECT_EQ(messages[0].m_playerID, 0);
    EXPECT_EQ(messages[0].m_islandID, 0);
    water->ChangeGoods(-1000);
    EXPECT_EQ(current().size(), 1u);
    // Dry: only 302511, and the productivity falls to 0; goods never below 0.
    EXPECT_TRUE(water->ChangeGoods(-5000));
    EXPECT_EQ(water->m_Goods, 0);
    EXPECT_EQ(water->m_Productivity, 0);
    messages = current();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].m_MsgId, CPropertyProduction::kNoriaDryText);
    EXPECT_FALSE(water->ChangeGoods(-10));
    // Falling from above the threshold straight to 0 posts only 302511 (past
    // the text's cool-down, so the queue takes it again).
    World()->AdvanceGameTime(30001);
    EXPECT_TRUE(water->ChangeGoods(20000));
    EXPECT_EQ(water->m_Goods, 12000) << "at most the capacity";
    water->ChangeGoods(-12000);
    messages = current();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].m_MsgId, CPropertyProduction::kNoriaDryText);
    // Another player's noria tells nobody here.
    CHandle* foreign = Make(kNoria, 1, 30);
    dynamic_cast<CPropertyProduction*>(foreign->GetProperty(PROPERTYTYPE_FARM))->ChangeGoods(-12000);
    EXPECT_EQ(current().size(), 3u);
}

TEST_F(ProductionTest, EveryFunctionOfTheGroupsAnswersByIDAndOthersAreNotServed)
{
    CPropertyFactory* factory = Factory(m_Smelter);
    CProductionCycleTestHarness script(World(), m_Smelter);
    factory->m_Goods = 1200;
    factory->m_RawGoods1 = 2000;
    factory->m_LastProduction = 77;
    struct Case {
        int32 m_Id;
        std::vector<int32> m_Args;
        int32 m_Result;
    };
    const std::vector<Case> cases = {
        {CPropertyProduction::FN_PRODUCTION_VALUE, {}, 4000},
        {CPropertyProduction::FN_PRODUCTION_TIME, {}, 45000},
        {CPropertyProduction::FN_SET_PRODUCING, {1}, -1},
        {CPropertyProduction::FN_IS_PRODUCING, {}, 1},
        {CPropertyProduction::FN_IS_STOPPED, {}, 0},
        {CPropertyProduction::FN_SET_FEEDBACK_RUNNING, {7}, -1},
        {CPropertyProduction::FN_FEEDBACK_RUNNING, {}, 1},
        {CPropertyProduction::FN_STATUS_ICON, {}, factory->m_Productivity},
        {CPropertyProduction::FN_GOODS, {}, 1200},
        {CPropertyProduction::FN_LAST_PRODUCTION, {}, 77},
        {CPropertyProduction::FN_INTERRUPT_FEEDBACK, {}, 0},
        // The world's placement test refuses the place: -1.
        {CPropertyProduction::FN_MAINTENANCE_QUERY, {0, 4096 * 8, 4096 * 8, kSmelter}, -1},
        {CPropertyFactory::FN_CAN_PRODUCE, {}, 1},
        {CPropertyFactory::FN_CONSUME_RAW_GOODS, {}, -1},
        {CPropertyFactory::FN_CAN_PRODUCE, {}, 0},
        {CPropertyFactory::FN_PRODUCE, {}, -1},
        {CPropertyProduction::FN_GOODS, {}, 2700},
        // The bundled smelter's carrier walks for both.
        {CPropertyFactory::FN_TRANSPORTER_GUID, {}, 105002},
        {CPropertyFactory::FN_WORKER_GUID, {}, 105002},
        {CPropertyFactory::FN_RECORD_SAMPLE, {}, -1},
        {CPropertyFactory::FN_RESET_HISTORY, {}, -1},
        // A workshop passes the step test too: 2000 kg / 4000 steps needs 0 kg.
        {CPropertyFactory::FN_MONUMENT_STEP_TEST, {}, 1},
        {CPropertyFactory::FN_MONUMENT_STEP_CONSUME, {}, -1},
        {CPropertyFactory::FN_MONUMENT_START, {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(script.Call(c.m_Id, c.m_Args), c.m_Result) << c.m_Id;
    EXPECT_EQ(factory->m_RawGoods1, 0);
    EXPECT_EQ(factory->m_ProductionHistoryGood, 0) << "the reset after one good sample";
    EXPECT_TRUE(factory->m_ProductionFeedbackIsRunning);
    // The group's other ids are not served and leave one result on the stack.
    for (int32 id : {(13 << 20) + 5, (21 << 20) + 9, CPropertyFactory::FN_WORKER_GUID + 1}) {
        CScriptStack stack {m_Smelter->m_ID, 4};
        EXPECT_FALSE(CKIAPI::Dispatch(nullptr, id, 1, true, stack)) << id;
        EXPECT_EQ(stack, (CScriptStack {-1}));
    }
}

TEST_F(ProductionTest, TheScriptsCycleAndTheCarriersNeverTakeAStockBelowZero)
{
    CProductionCycleTestHarness script(World(), m_Smelter);
    CPropertyFactory* factory = Factory(m_Smelter);
    const int32 ore = ProductFromName("IronOre", 0);
    int32 mine = 9000;
    int32 warehouse = 0;
    int32 cycles = 0;
    for (int32 round = 0; round < 12; ++round) {
        script.CarryRawGoods(ore, mine, 3000);
        if (script.RunCycle())
            ++cycles;
        script.CarryProduct(warehouse, 2000);
        EXPECT_GE(factory->m_RawGoods1, 0) << round;
        EXPECT_GE(factory->m_Goods, 0) << round;
        EXPECT_GE(factory->m_ReservedCapacity1, 0) << round;
        EXPECT_GE(factory->m_ReservedGoods, 0) << round;
        EXPECT_LE(factory->m_RawGoods1, 6000) << round;
    }
    // 9000 kg of ore make four cycles of 1500 kg; then the factory idles.
    EXPECT_EQ(cycles, 4);
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(warehouse + factory->m_Goods, 4 * 1500);
    EXPECT_EQ(factory->m_RawGoods1, 1000);
    // Four cycles of 45 producing seconds; the idle seconds pushed out only
    // the history's first (false) samples.
    EXPECT_EQ(factory->m_ProductionHistoryGood, 4 * 45);
    EXPECT_EQ(factory->m_Productivity, 4 * 45 * 100 / 225);
}

TEST_F(MonumentTest, FillingTheIslandsProductionStoresCapsThemAndLeavesMonumentsOutWhenAsked)
{
    CHandle* monument = Make(kFinishedMonument, 0, 30);
    CPropertyFactory* steps = Factory(monument);
    ASSERT_NE(steps, nullptr);
    CPropertyFactory* store = Factory(m_Smelter);
    store->m_Goods = 1500;
    steps->m_Goods = 0;
    // The recording building property registers nothing: the lists are filled here.
    m_Island->RegisterObject(CIsland::CATEGORY_FACTORY, 0, m_Smelter->m_ID);
    m_Island->RegisterObject(CIsland::CATEGORY_MONUMENT, 0, monument->m_ID);
    m_Island->FillProductionBuildings(true);
    EXPECT_EQ(store->m_Goods, store->GetProductionValue()) << "capped at the store's maximum";
    EXPECT_EQ(store->m_Goods, 4000);
    EXPECT_EQ(steps->m_Goods, 0) << "monuments left out";
    m_Island->FillProductionBuildings(false);
    EXPECT_GT(steps->GetProductionValue(), 0);
    EXPECT_EQ(steps->m_Goods, steps->GetProductionValue());
    // A building that is being removed is not filled.
    store->m_Goods = 0;
    const auto status = m_Smelter->m_Status;
    m_Smelter->m_Status = CHandle::STATUS_REMOVAL_PENDING;
    m_Island->FillProductionBuildings(false);
    m_Smelter->m_Status = status;
    EXPECT_EQ(store->m_Goods, 0);
}

TEST_F(ProductionTest, AnIslandUpgradeOfTheSmeltersTypeChangesItsValuesAtOnceAndItsRemovalRestoresThem)
{
    // Half the production time, 500 kg more iron ore a cycle.
    constexpr int32 kFaster = 29901;
    std::filesystem::create_directories("mod");
    std::ofstream("mod/Faster.xml")
        << "<Assets><Asset><Template>Talent</Template><Values><Standard><Name>faster smelting</Name><GUID>" << kFaster
        << "</GUID></Standard><ProductionUpgrade><ProductionTime><Percental>1</Percental><Value>-50</Value>"
           "</ProductionTime></ProductionUpgrade><FactoryUpgrade><RawNeeded1><Value>500</Value></RawNeeded1>"
           "</FactoryUpgrade></Values></Asset></Assets>";
    ASSERT_TRUE(CFeatureDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Faster.xml").c_str()));
    ASSERT_NE(CFeatureDefinitions::GetInstance()->GetFeature(kFaster), nullptr);
    CHandle* foreign = Make(kSmelter, 1, 20);
    // The iron ore one cycle takes.
    auto consumed = [](CHandle* smelter) {
        CPropertyFactory* factory = Factory(smelter);
        factory->m_RawGoods1 = 6000;
        factory->ConsumeRawGoods();
        return 6000 - factory->m_RawGoods1;
    };
    ASSERT_EQ(Factory(m_Smelter)->m_ProductionTime, 45000);
    ASSERT_EQ(consumed(m_Smelter), 2000);

    const CObjectEffect effect {kFaster, 0, true, true};
    m_Island->AddGUIDEffect(effect, 0, {kSmelter}, 0);
    EXPECT_EQ(Factory(m_Smelter)->m_ProductionTime, 22500);
    EXPECT_EQ(consumed(m_Smelter), 2500);
    // Player 1's smelter of the same type is not player 0's.
    EXPECT_EQ(Factory(foreign)->m_ProductionTime, 45000);
    EXPECT_EQ(consumed(foreign), 2000);

    m_Island->RemoveGUIDEffect(effect, 0, {kSmelter}, 0);
    EXPECT_EQ(Factory(m_Smelter)->m_ProductionTime, 45000);
    EXPECT_EQ(consumed(m_Smelter), 2000);
}
