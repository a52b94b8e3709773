// The bundled city economy script ("Kontor", started by a city's first
// storage building) on the bundled map: every resident period each house of
// player 0 gains a resident while its morale is 4 or 5, keeps them at 3 and
// loses one at 1 or 2; every demand period the peasants eat from the city's
// store and the level's supply is the share of their salt fish they got.

#include "tests/Game/KIEngine/KIEngineTestSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"

#include <gtest/gtest.h>

namespace
{

constexpr int32 kHuman = 0;
constexpr int32 kHumansIsland = 1;
constexpr int32 kPeasant = 7;
// Game ticks of 100 ms. The script sleeps 30 s a period from its start
// after the level's; a period's houses are served over a few ticks.
constexpr int32 kFirstPeriod = 900;
constexpr int32 kSecondPeriod = 1300;

class CScriptsOn : public CRecordingMainControl {
public:
    bool IsAIEnabled() override { return true; }
};

class CityEconomyScriptTest : public CBundledMapFixture {
protected:
    void Tick(int32 until)
    {
        for (; m_Ticks < until; ++m_Ticks)
            m_Engine->SimulateTick();
    }
    CIsland* Island() const { return m_Engine->GetWorldManager()->GetIsland(kHumansIsland); }

    CScriptsOn m_Link;
    int32 m_Ticks = 0;
};

TEST_F(CityEconomyScriptTest, EachHouseGainsKeepsOrLosesAResidentByItsMorale)
{
    const struct {
        int32 m_MaxMorale;
        int32 m_Residents;
    } cases[] = {{5, 12}, {4, 12}, {3, 8}, {2, 4}, {1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_MaxMorale);
        m_Ticks = 0;
        ASSERT_NE(StartBundledMap(m_Link), nullptr);
        ASSERT_NE(Island(), nullptr);
        // The map's four houses hold one peasant each.
        ASSERT_EQ(Island()->GetResidents(kHuman, kPeasant), 4);
        ASSERT_EQ(Island()->GetResidenceBuildingList(kPeasant, kHuman).size(), 4u);
        Tick(kFirstPeriod);
        EXPECT_EQ(Island()->GetResidents(kHuman, kPeasant), 8);
        // The player's highest morale step bounds every house's.
        m_Engine->GetPlayer(kHuman)->m_maxMorale = c.m_MaxMorale;
        Tick(kSecondPeriod);
        EXPECT_EQ(Island()->GetResidents(kHuman, kPeasant), c.m_Residents);
    }
}

TEST_F(CityEconomyScriptTest, ThePeasantsSupplyIsTheShareOfTheirSaltFishTheyGot)
{
    ASSERT_NE(StartBundledMap(m_Link), nullptr);
    ASSERT_NE(Island(), nullptr);
    auto quote = [this](int32 level) {
        return Island()->GetLevelValue(CIsland::LEVEL_GOODS_SUPPLY_QUOTE, kHuman, level);
    };
    // Nothing is rated before the first demand period ends.
    EXPECT_EQ(quote(kPeasant), 0);
    while (quote(kPeasant) == 0 && m_Ticks < kSecondPeriod)
        Tick(m_Ticks + 1);
    // The Kontor holds no salt fish: one of the twenty remembered meals is
    // missed, the others are the full history a city starts with.
    EXPECT_EQ(quote(kPeasant), 95);
    // The next demand period misses the second.
    const int32 first = m_Ticks;
    while (quote(kPeasant) == 95 && m_Ticks < first + 1500)
        Tick(m_Ticks + 1);
    EXPECT_EQ(quote(kPeasant), 90);
    // It comes one demand time (a minute) later, or two resident periods.
    EXPECT_GE(m_Ticks - first, 600);
    EXPECT_EQ(quote(kPeasant + 1), 0);
}

} // namespace
