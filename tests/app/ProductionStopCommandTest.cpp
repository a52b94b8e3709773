// The production stop of the running game: object command 0x50000005 posted
// through the main control for the bundled map's iron smelter goes through
// the lock-step queue and the command router to the object at its tick.

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyFactory.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyMaintenanceCost.h"
#include "Game/Player.h"
#include "app/MainControl.h"
#include "data/AssetDefinitions.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/MemoryLog.h"

#include "LevelStartTestSupport.h"
#include "tests/Game/StoredFormSupport.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{

constexpr int32 kSmelter = 103102; // ActiveCost 40, InactiveCost 20
// Maintenance is compared in units of 1/4096, so the active cost of 40 is expected as 40 * 4096 =
// 163840.
constexpr int64 kOne = 4096;

class ProductionStopCommandTest : public CCommandGameFixture
{
protected:
    void SetUp() override
    {
        // A fatal assertion only returns from the function it fails in, so the wrapper is what
        // keeps LoadLevel from running on a fixture that failed to set up.
        ASSERT_NO_FATAL_FAILURE(CCommandGameFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(LoadLevel());
    }
};

} // namespace

TEST_F(ProductionStopCommandTest, TheBundledSmelterStopsAtItsTickAndASecondCommandResumesIt)
{
    CHandle* smelter = FindObject(kSmelter);
    ASSERT_NE(smelter, nullptr);
    ASSERT_EQ(smelter->m_PlayerID, 0);
    // dynamic_cast gives null for a missing property as well as for one of another class, so the
    // null checks below cover both.
    auto* factory = dynamic_cast<CPropertyFactory*>(smelter->GetProperty(PROPERTYTYPE_FACTORY));
    auto* cost = dynamic_cast<CPropertyMaintenanceCost*>(smelter->GetProperty(PROPERTYTYPE_MAINTENANCECOST));
    auto* layer = dynamic_cast<CPropertyInfoLayer*>(smelter->GetProperty(PROPERTYTYPE_INFOLAYER));
    ASSERT_NE(factory, nullptr);
    ASSERT_NE(cost, nullptr);
    ASSERT_NE(layer, nullptr);
    CIsland* island = smelter->GetGameIsland();
    ASSERT_NE(island, nullptr);
    // Baseline for the island's total, which may include other upkeep; the later checks therefore
    // compare differences from it.
    const int64 running = island->GetMaintenance(0, 0);
    EXPECT_EQ(cost->m_Maintenance, 40 * kOne);
    EXPECT_FALSE(factory->IsProductionStopped());

    // Posting only queues the command, so the state read before RunTicks must still be the old
    // one.
    m_Control->PostGameCommand({OBJECTCMD_PRODUCTION_STOP, 3, smelter->m_ID, 1, 0});
    EXPECT_FALSE(factory->IsProductionStopped()) << "nothing before the command's tick";
    RunTicks(3);
    // The property pointers were fetched before the ticks; a replaced smelter would leave them
    // stale, so the test ends here in that case.
    ASSERT_EQ(FindObject(kSmelter), smelter);
    EXPECT_TRUE(factory->IsProductionStopped());
    EXPECT_TRUE(layer->HasInfo(9));
    EXPECT_EQ(cost->m_Maintenance, 20 * kOne);
    // The total must fall by exactly what the smelter saves: 40 - 20 = 20 units, or 81920.
    EXPECT_EQ(island->GetMaintenance(0, 0), running - 20 * kOne);

    // Same command as before except for the fourth value: 1 stopped production, 0 resumes it.
    m_Control->PostGameCommand({OBJECTCMD_PRODUCTION_STOP, 3, smelter->m_ID, 0, 0});
    RunTicks(3);
    EXPECT_FALSE(factory->IsProductionStopped());
    EXPECT_FALSE(layer->HasInfo(9));
    EXPECT_EQ(cost->m_Maintenance, 40 * kOne);
    // Exact equality also requires that no other upkeep in this total changes during the six
    // ticks.
    EXPECT_EQ(island->GetMaintenance(0, 0), running);
}
