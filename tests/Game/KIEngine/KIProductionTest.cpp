// The bundled workshop script drives production without a test harness: a
// smelter of a player whose AI runs gets its raw goods, the game ticks, and
// its store rises by one step's amount after the production time.

#include "../PlayerTestSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyFactory.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "csl/CSLModule.h"
#include "data/AssetDefinitions.h"
#include "engine/base/EnumNames.h"

#include <gtest/gtest.h>

namespace
{

constexpr int32 kSmelter = 103102; // 45000 ms, 2000 kg of ore a step, 1500 kg of iron

class KIProductionTest : public CBundledGameTest {
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        World()->SetWorldSize(64, 64);
        ASSERT_NE(World()->RegisterIsland(0, RECT{0, 0, 64, 64}), nullptr);
        ASSERT_TRUE(m_Engine->GetKIControlEngine()->StartKIControl(0));
        const CFixedVector3 at(4096 * 8 + 2048, 0, 4096 * 8 + 2048);
        m_Smelter = GetHandleByHID(World()->CreateObjectHID("", 0, "", 0, &at, 0, kSmelter, 0, 0));
        ASSERT_NE(m_Smelter, nullptr);
        m_Factory = dynamic_cast<CPropertyFactory*>(m_Smelter->GetProperty(PROPERTYTYPE_FACTORY));
        ASSERT_NE(m_Factory, nullptr);
    }
    void Ticks(int32 count)
    {
        for (int32 i = 0; i < count; ++i)
            m_Engine->SimulateTick();
    }
    CHandle* m_Smelter = nullptr;
    CPropertyFactory* m_Factory = nullptr;
};

TEST_F(KIProductionTest, TheWorkshopScriptProducesAfterItsProductionTime)
{
    ASSERT_EQ(m_Smelter->m_KIModules.size(), 1u);
    CKIModule* script = m_Engine->GetKIControlEngine()->FindModule(m_Smelter->m_KIModules.front());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetModule()->GetModuleName(), CZQString("Factoryproduction"));
    // Idle without ore.
    Ticks(30);
    EXPECT_EQ(m_Factory->GetGoods(false), 0);
    EXPECT_FALSE(m_Factory->m_IsProducing);

    const int32 ore = ProductFromName("IronOre", 0);
    ASSERT_GT(ore, 0);
    m_Factory->DeliverRawGoods(ore, 2000, 0);
    Ticks(20);
    EXPECT_TRUE(m_Factory->m_IsProducing);
    EXPECT_EQ(m_Factory->m_RawGoods1, 0);
    EXPECT_EQ(m_Factory->GetGoods(false), 0);
    // 45 s of work, one tick of 100 ms at a time.
    Ticks(460);
    EXPECT_EQ(m_Factory->GetGoods(false), 1500);
    // Nothing more without ore.
    Ticks(500);
    EXPECT_EQ(m_Factory->GetGoods(false), 1500);
}

} // namespace

#include "Game/Island/PropertyFarm.h"

namespace
{

constexpr int32 kApiary = 109707; // its own one field, 30000 ms, 1000 kg a step

// The bundled farm script: a farm with a ready field works for its
// production time, stretched by a lower productivity, and puts one step's
// amount into its store; a stopped one does not.
TEST_F(KIProductionTest, TheFarmScriptProducesAfterItsTimeStretchedByItsProductivity)
{
    struct SCase {
        const char* m_What;
        int32 m_Productivity;
        bool m_Stopped;
        int32 m_Ticks; // of 100 ms until the first step is in the store
    };
    const SCase cases[] = {
        {"full productivity", 100, false, 300},
        {"half productivity", 50, false, 600},
        {"stopped", 100, true, -1},
        {"no productivity", 0, false, -1},
    };
    int32 x = 24;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_What);
        const CFixedVector3 at(4096 * x + 2048, 0, 4096 * 24 + 2048);
        x += 10;
        CHandle* apiary = GetHandleByHID(World()->CreateObjectHID("", 0, "", 0, &at, 0, kApiary, 0, 0));
        ASSERT_NE(apiary, nullptr);
        auto* farm = dynamic_cast<CPropertyFarm*>(apiary->GetProperty(PROPERTYTYPE_FARM));
        ASSERT_NE(farm, nullptr);
        ASSERT_EQ(apiary->m_KIModules.size(), 1u);
        EXPECT_EQ(m_Engine->GetKIControlEngine()->FindModule(apiary->m_KIModules.front())->GetModule()->GetModuleName(),
                  CZQString("Farmproduction"));
        ASSERT_EQ(farm->GetFieldCount(true), 1);
        // What the island's fertility would give it.
        farm->m_Productivity = c.m_Productivity;
        farm->SetProductionStopped(c.m_Stopped);
        const int32 until = c.m_Ticks > 0 ? c.m_Ticks : 900;
        // One script round may pass before the cycle starts.
        Ticks(until - 15);
        EXPECT_EQ(farm->GetGoods(false), 0);
        Ticks(30);
        EXPECT_EQ(farm->GetGoods(false), c.m_Ticks > 0 ? 1000 : 0);
        EXPECT_EQ(farm->m_IsProducing, c.m_Ticks > 0);
        apiary->Remove();
    }
}

} // namespace
