// The computer player's honour and population in the program's game on the
// bundled map: once its residents are raised to level 9, its honour rises by
// its profile's "HonourPerLevel" values at the next game second; its main
// script sets the tax steps of levels 7 to 9 on island 2 each round, and
// once its village centre stands it asks for eight residences there. Two
// games with the same ticks end alike, and a game saved after the rise goes
// on alike.

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Player.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataEconomy.h"
#include "data/ProfileDataRelations.h"
#include "data/PropertyDataContainer.h"

#include "ComputerPlayerPathSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int32 kRaisedLevel = 9;
constexpr int32 kRaisedResidents = 40;
// A step SetTax never sets.
constexpr int32 kMarkerStep = 1;

class ComputerPlayerHonourPathTest : public CComputerPlayerPathFixture {
protected:
    // Ticks until the condition holds; false after the bound.
    bool TickUntil(const std::function<bool()>& condition, int32 limit)
    {
        for (int32 tick = 0; tick < limit; ++tick) {
            if (condition())
                return true;
            if (!Tick())
                return false;
        }
        return condition();
    }
    CPlayer* Player() const { return m_Control->m_GameEngine->GetPlayer(kPlayer); }
    void RaiseResidents() { Island()->ChangeResidents(kPlayer, kRaisedLevel, kRaisedResidents, 1); }
    // The tax steps SetTax chooses for island 2 in the world as it stands.
    std::vector<int32> ExpectedSteps()
    {
        CAIComputer* computer = Computer();
        const CProfileDataBuild* build = computer->GetBuildProfile();
        int64 capacity[11] = {};
        int64 occupied[11] = {};
        int32 residences = 0;
        int32 highest = 0;
        Island()->ForEachObject(CIsland::CATEGORY_RESIDENCE, kPlayer, [&](int32 hid) {
            const CHandle* house = GetHandleByHID(hid, World());
            if (!house)
                return;
            ++residences;
            const int32 level = house->GetBuildingLevel();
            highest = std::max(highest, level);
            capacity[level] += house->GetPropertyData()->GetResidenceBuilding()->GetMaxResidentCount(house->GetUpgradeList());
            occupied[level] +=
                dynamic_cast<const CPropertyResidenceBuilding*>(house->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
                    ->GetResidentCount();
        });
        std::vector<int32> steps;
        for (int32 level = 7; level <= 9; ++level)
            steps.push_back(CAIIslandPopulationManager::ChooseTaxStep(
                {capacity[level], occupied[level], residences, highest}, level, build->GetResidentByLevel(level),
                Island()->GetUpgradeCharges(kPlayer, level),
                computer->m_RessourcenManager.AreNeedsSatisfied(level, kIsland), build->GetMaxCivilizationLevel(),
                Player()->GetResource(0)));
        return steps;
    }
    std::vector<int32> Steps() const
    {
        std::vector<int32> steps;
        for (int32 level = 7; level <= 9; ++level)
            steps.push_back(Island()->GetTaxScrewPin(kPlayer, level));
        return steps;
    }
};

TEST_F(ComputerPlayerHonourPathTest, RaisedToLevelNineItsHonourRisesByTheProfilesValuesAndItsScriptSetsTheTaxSteps)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_TRUE(AwaitStartSupport());
    CAIComputer* computer = Computer();
    ASSERT_NE(computer, nullptr);
    const CProfileDataHonourUsage* usage = computer->GetProfile()->GetHonourUsage();
    ASSERT_NE(usage, nullptr);
    // The levels it has are rewarded at its first seconds.
    const int32 start = computer->m_UpdateCount;
    ASSERT_TRUE(TickUntil([&] { return computer->m_UpdateCount > start + 2; }, 40));
    const int32 now = computer->m_HonourUsage.m_LastResidentLevel;
    ASSERT_EQ(now, World()->GetHighestResidentLevel(kPlayer));
    ASSERT_LT(now, kRaisedLevel);
    int64 expected = 0;
    for (int32 level = now + 1; level <= kRaisedLevel; ++level)
        expected += usage->GetHonourPerLevel(level);
    ASSERT_GT(expected, 0) << "the bundled profile rewards the levels";

    // Right after a game second the residents rise; the next second pays.
    const int32 seconds = computer->m_UpdateCount;
    ASSERT_TRUE(TickUntil([&] { return computer->m_UpdateCount > seconds; }, 20));
    RaiseResidents();
    ASSERT_EQ(World()->GetHighestResidentLevel(kPlayer), kRaisedLevel);
    const int64 before = Player()->GetResource(1);
    const int32 paid = computer->m_UpdateCount;
    ASSERT_TRUE(TickUntil([&] { return computer->m_UpdateCount > paid; }, 20));
    EXPECT_EQ(Player()->GetResource(1) - before, expected);
    EXPECT_EQ(computer->m_HonourUsage.m_LastResidentLevel, kRaisedLevel);
    const int64 after = Player()->GetResource(1);
    ASSERT_TRUE(TickUntil([&] { return computer->m_UpdateCount > paid + 2; }, 40));
    EXPECT_EQ(Player()->GetResource(1), after) << "each level is rewarded once";

    // Its main script sets the tax steps of island 2 in its rounds.
    for (int32 level = 7; level <= 9; ++level)
        Island()->SetTaxScrewPin(kPlayer, level, kMarkerStep);
    ASSERT_TRUE(TickUntil(
        [&] {
            const std::vector<int32> steps = Steps();
            return std::find(steps.begin(), steps.end(), kMarkerStep) == steps.end();
        },
        300))
        << "no round set the tax";
    EXPECT_EQ(Steps(), ExpectedSteps());
    End();
}

TEST_F(ComputerPlayerHonourPathTest, TwoGamesRiseAlikeAndAGameSavedAfterTheRiseGoesOnAlike)
{
    std::vector<size_t> digests[2];
    std::vector<std::string> texts;
    for (int32 run = 0; run < 2; ++run) {
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
        for (int32 tick = 0; tick < 100; ++tick)
            ASSERT_TRUE(Tick()) << tick;
        RaiseResidents();
        for (int32 tick = 0; tick < 200; ++tick)
            ASSERT_TRUE(Tick()) << tick;
        ASSERT_EQ(Computer()->m_HonourUsage.m_LastResidentLevel, kRaisedLevel);
        digests[run].push_back(Digest());
        texts.push_back(m_LastDigestText);
        if (run == 1) {
            std::filesystem::create_directories("savegames");
            ASSERT_TRUE(WriteSavegame("savegames/honour.sww", true));
            const CAIHonourUsage& honour = Computer()->m_HonourUsage;
            const std::vector<int32> saved {honour.m_NextItemBuyTime, honour.m_NextCheckAchievementTime,
                                            honour.m_NextUseItemTime};
            const std::vector<int32> steps = Steps();
            std::vector<std::string> ranTexts;
            const std::vector<STickRecord> ran = RecordTicks(40, &ranTexts);
            End();
            ASSERT_TRUE(Start(u"savegames/honour.sww"));
            EXPECT_EQ(Computer()->m_HonourUsage.m_LastResidentLevel, kRaisedLevel);
            const CAIHonourUsage& loaded = Computer()->m_HonourUsage;
            EXPECT_EQ((std::vector<int32> {loaded.m_NextItemBuyTime, loaded.m_NextCheckAchievementTime,
                                           loaded.m_NextUseItemTime}),
                      saved);
            EXPECT_EQ(Steps(), steps);
            std::vector<std::string> loadedTexts;
            const std::vector<STickRecord> again = RecordTicks(40, &loadedTexts);
            ExpectSameTicksAfterLoad(ran, ranTexts, again, loadedTexts);
        }
        End();
    }
    ExpectSameTicks(digests[0], digests[1], texts);
}

TEST_F(ComputerPlayerHonourPathTest, OnceItsVillageCentreStandsItsMainScriptPlansEightResidencesOnItsMainIsland)
{
    constexpr int32 kResidence = 102001;
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_TRUE(AwaitStartSupport());
    CAIComputer* computer = Computer();
    ASSERT_NE(computer, nullptr);
    ASSERT_EQ(computer->m_CityPlaner.m_MainIslandID, kIsland);
    CAIIslandPopulationManager& population = computer->m_IslandPopulationManager;
    const std::vector<BuildingListEntry>& pending = computer->m_RessourcenManager.m_CurrentBuildingList.m_Pending;
    const int32 before = population.m_LastResidentGameTick;
    // No level has the 10 residences that would count, so no need can stop
    // the request; the main island's village centre is what it waits for.
    ASSERT_TRUE(TickUntil([&] { return population.m_LastResidentGameTick != before; }, 600))
        << "no round planned residences";
    EXPECT_FALSE(Own(CIsland::CATEGORY_MARKETPLACE).empty());
    EXPECT_EQ(population.m_LastResidentGameTick, World()->GetGameTime());
    // The priority from the balance and the final goods the round used.
    int64 negative = 0;
    int64 gross = 0;
    for (int32 product = 7; product <= 27; ++product) {
        negative += std::min(computer->m_RessourcenManager.GetGlobalDeadList().GetBalance(product), 0);
        gross += computer->m_RessourcenManager.GetGlobalDeadList().GetProduction(product);
    }
    const int32 priority = CAIIslandPopulationManager::ComputeResidentPriority(
        World()->GetPlayerIncome(kPlayer), World()->GetPlayerUpkeep(kPlayer), negative, gross);
    // The script's own house requests carry chain ids; these have none.
    std::vector<const BuildingListEntry*> residences;
    for (const BuildingListEntry& entry : pending)
        if (entry.m_GUIDs == std::vector<int32> {kResidence} && entry.m_ChainID == -1)
            residences.push_back(&entry);
    ASSERT_EQ(residences.size(), 8u);
    for (const BuildingListEntry* entry : residences) {
        EXPECT_EQ(entry->m_Kind, 1);
        EXPECT_EQ(entry->m_IslandID, kIsland);
        EXPECT_EQ(entry->m_Priority, priority);
    }
    // They are the round's last requests, one after the other.
    ASSERT_GE(pending.size(), 8u);
    EXPECT_EQ(residences.front(), &pending[pending.size() - 8]);
    End();
}

} // namespace
