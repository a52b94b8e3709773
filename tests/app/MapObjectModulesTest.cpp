// The bundled map's buildings run their scripts in the program's game: a
// new game started through the main control starts each map object's
// modules once the players' module engines exist (each once), the smelter's
// workshop script, supplied by its carriers, produces some game minutes
// later, and a loaded savegame brings the modules back without starting
// them again.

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
#include "app/MainControl.h"
#include "csl/CSLModule.h"
#include "data/AssetDefinitions.h"
#include "engine/base/EnumNames.h"
#include "engine/services/Logger.h"
#include "platform/WideString.h"

#include "LevelStartTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int32 kSmelter = 103102; // 45000 ms, 2000 kg of ore a step, 1500 kg of iron

class CStartLines : public CConsoleTemplate {
public:
    void Output(const char* text, const char*, const char*, const char*) override
    {
        const std::string line(text);
        if (line.find("FactoryProduction") != std::string::npos)
            m_Lines.push_back(line);
    }
    std::vector<std::string> m_Lines;
};

class MapObjectModulesTest : public CLevelStartFixture {
protected:
    CKIControlEngine* AI() const { return m_Control->m_GameEngine->GetKIControlEngine(); }
    CHandle* Smelter() const
    {
        for (const auto& [id, module] : AI()->GetStartedModules())
            if (CHandle* object = module ? GetHandleByHID(module->m_HID) : nullptr)
                if (object->m_GUID == kSmelter)
                    return object;
        return nullptr;
    }
    // (object, module name) -> how many modules run it for that object.
    std::map<std::pair<int32, std::string>, int32> ObjectModules() const
    {
        std::map<std::pair<int32, std::string>, int32> out;
        for (const auto& [id, module] : AI()->GetStartedModules())
            if (module && module->m_HID > 0 && module->GetModule())
                ++out[{module->m_HID, module->GetModule()->GetModuleName().GetString()}];
        return out;
    }
    void ExpectEachOnceAndListed() const
    {
        const auto modules = ObjectModules();
        EXPECT_FALSE(modules.empty());
        for (const auto& [key, count] : modules) {
            EXPECT_EQ(count, 1) << key.first << " " << key.second;
            CHandle* object = GetHandleByHID(key.first);
            ASSERT_NE(object, nullptr) << key.first;
        }
        for (const auto& [id, module] : AI()->GetStartedModules())
            if (module && module->m_HID > 0) {
                const auto& listed = GetHandleByHID(module->m_HID)->m_KIModules;
                EXPECT_EQ(std::count(listed.begin(), listed.end(), id), 1) << id;
            }
    }
    CPropertyFactory* Factory(CHandle* object) const
    {
        return object ? dynamic_cast<CPropertyFactory*>(object->GetProperty(PROPERTYTYPE_FACTORY)) : nullptr;
    }
    // The iron in the smelter's store and in its owner's warehouse; -1
    // without either.
    int32 IronMade(CHandle* smelter) const
    {
        CPropertyFactory* factory = Factory(smelter);
        CIsland* island = smelter ? smelter->GetGameIsland() : nullptr;
        CWarehouse* stock = island ? island->GetWarehouse(smelter->m_PlayerID) : nullptr;
        if (!factory || !stock)
            return -1;
        return factory->GetGoods(false) + stock->GetStock(ProductFromName("Iron", 0));
    }
    // The ticks, then on until no carrier of the smelter is on its way.
    void RunUntilCarriersAreHome(CHandle* smelter, int32 ticks)
    {
        for (int32 tick = 0; tick < ticks; ++tick)
            ASSERT_TRUE(Tick()) << tick;
        auto* building = static_cast<CPropertyBuilding*>(smelter->GetProperty(PROPERTYTYPE_BUILDING));
        ASSERT_NE(building, nullptr);
        for (int32 tick = 0; tick < 600 && building->GetSentWorkerCount() != 0; ++tick)
            ASSERT_TRUE(Tick()) << tick;
        EXPECT_EQ(building->GetSentWorkerCount(), 0);
    }
};

TEST_F(MapObjectModulesTest, ANewGameStartsTheMapBuildingsScriptsAndTheSmelterProduces)
{
    CStartLines log;
    CLogger::GetInstance()->AddListener(&log);
    const bool started = Start(u"data/maps/FirstIsles.www");
    CLogger::GetInstance()->RemoveListener(&log);
    ASSERT_TRUE(started);
    // Started once, after the engines were made: no failed start before.
    ASSERT_FALSE(log.m_Lines.empty());
    for (const std::string& line : log.m_Lines)
        EXPECT_EQ(line.find("not started"), std::string::npos) << line;

    CHandle* smelter = Smelter();
    ASSERT_NE(smelter, nullptr) << "the smelter's workshop script runs";
    EXPECT_EQ(smelter->m_PlayerID, 0);
    ASSERT_EQ(smelter->m_KIModules.size(), 1u);
    CKIModule* script = AI()->FindModule(smelter->m_KIModules.front());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetModule()->GetModuleName(), CZQString("Factoryproduction"));
    EXPECT_EQ(script->GetPlayerID(), 0);
    ExpectEachOnceAndListed();

    // Its carriers bring the warehouse's ore and take the iron away: two game
    // minutes see the 45 s of work done.
    const int32 before = IronMade(smelter);
    ASSERT_GE(before, 0);
    RunUntilCarriersAreHome(smelter, 1200);
    EXPECT_GE(IronMade(smelter), before + 1500);
    EXPECT_EQ((IronMade(smelter) - before) % 1500, 0);
}

TEST_F(MapObjectModulesTest, ALoadedSavegameBringsTheModulesBackWithoutStartingThemAgain)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    for (int32 tick = 0; tick < 5; ++tick)
        ASSERT_TRUE(Tick());
    const auto saved = ObjectModules();
    ASSERT_FALSE(saved.empty());
    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/modules.sww", true));
    End();
    ASSERT_EQ(m_Control->m_GameEngine, nullptr);

    CStartLines log;
    CLogger::GetInstance()->AddListener(&log);
    const bool started = Start(u"savegames/modules.sww");
    CLogger::GetInstance()->RemoveListener(&log);
    ASSERT_TRUE(started);
    ASSERT_TRUE(m_Control->m_GameEngine->m_IsSaveGame);
    EXPECT_TRUE(log.m_Lines.empty()) << log.m_Lines.front();
    EXPECT_EQ(ObjectModules(), saved);
    ExpectEachOnceAndListed();

    // The loaded smelter's script still produces.
    CHandle* smelter = Smelter();
    const int32 before = IronMade(smelter);
    ASSERT_GE(before, 0);
    RunUntilCarriersAreHome(smelter, 1200);
    EXPECT_GE(IronMade(smelter), before + 1500);
    EXPECT_EQ((IronMade(smelter) - before) % 1500, 0);
}

} // namespace
