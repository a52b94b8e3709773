// The computer player in the program's game: the bundled map's player 1
// gets its computer player from its module engine's script interface, the
// player's update steps it once a game second, the bundled AIMain's native
// calls of group 22 are answered, and a savegame keeps "m_AIComputer".

#include "Game/GameEngine/GameEngine.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "data/ProfileDataEconomy.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include "LevelStartTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

class ComputerPlayerStartPathTest : public CLevelStartFixture {
protected:
    CAIComputer* Computer(int32 player) const
    {
        CKIControlEngine* ai = m_Control->m_GameEngine ? m_Control->m_GameEngine->GetKIControlEngine() : nullptr;
        return ai ? ai->GetComputerPlayer(player) : nullptr;
    }
};

TEST_F(ComputerPlayerStartPathTest, TheBundledComputerPlayerRunsItsSecondsAndNativesAndIsSaved)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    // The world loaded the bundled patterns.
    ASSERT_NE(World()->GetAIPatternManager(), nullptr);
    const CAIPattern* city = World()->GetAIPatternManager()->FindPattern("City20");
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->m_Size, 20);
    EXPECT_NE(World()->GetAIPatternManager()->FindPattern("Military10x10"), nullptr);

    CAIComputer* computer = Computer(1);
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->GetPlayerID(), 1);
    EXPECT_EQ(computer->m_FarmBuilder.GetOwner(), computer);
    const int32 updatesBefore = computer->m_UpdateCount;
    const int32 timeBefore = m_Control->m_GameEngine->GetGameTime();
    // 40 game seconds.
    for (int32 tick = 0; tick < 400; ++tick)
        ASSERT_TRUE(Tick()) << tick;
    EXPECT_EQ(m_Control->m_GameEngine->GetGameTime() - timeBefore, 40000);
    EXPECT_EQ(computer->m_UpdateCount - updatesBefore, 40);
    // AIMain asks for its Build group (profile 30002 has one) and then adds
    // to island 2's priority each round: answered by the table, not by the
    // unknown-id path.
    ASSERT_TRUE(computer->m_IslandPriority.count(2)) << "AIMain's natives were answered";
    const int32 priority = computer->m_IslandPriority.at(2);
    // Four rounds at least: the city's draws share the stream that times
    // AIPlan's waits, and the first round takes the player's start support.
    EXPECT_GE(priority, 4);
    EXPECT_LE(priority, 41);

    // The savegame's text holds the computer player inside the AI engine.
    ASSERT_NE(Digest(), 0u);
    const std::string& text = m_LastDigestText;
    const size_t engine = text.find("<m_KIEngine");
    ASSERT_NE(engine, std::string::npos);
    const size_t member = text.find("<m_AIComputer><m_PlayerID>1</m_PlayerID>", engine);
    ASSERT_NE(member, std::string::npos) << text.substr(engine, 2000);

    // Saved and loaded: the member comes back with its values.
    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/computer.sww", true));
    End();
    ASSERT_TRUE(Start(u"savegames/computer.sww"));
    CAIComputer* loaded = Computer(1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_PlayerID, 1);
    ASSERT_TRUE(loaded->m_IslandPriority.count(2));
    EXPECT_EQ(loaded->m_IslandPriority.at(2), priority);
    EXPECT_EQ(loaded->m_FarmBuilder.GetOwner(), loaded);
}

} // namespace

namespace
{

// Two new games on the bundled map, the computer player acting in both, are
// in the same state at each game second.
TEST_F(ComputerPlayerStartPathTest, TwoRunsKeepInStep)
{
    std::vector<size_t> digests[2];
    std::vector<int32> checksums[2];
    std::vector<std::string> texts;
    for (int32 run = 0; run < 2; ++run) {
        // The same start: the game-create parameters as the program has them before a level.
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
        for (int32 second = 0; second < 5; ++second) {
            for (int32 tick = 0; tick < 10; ++tick)
                ASSERT_TRUE(Tick());
            digests[run].push_back(Digest());
            texts.push_back(m_LastDigestText);
            checksums[run].push_back(m_Control->m_GameEngine->GetCheckSumCounter().GetValue());
        }
        End();
    }
    ExpectSameTicks(digests[0], digests[1], texts);
    EXPECT_EQ(checksums[0], checksums[1]);
}

} // namespace

namespace
{

// The profile rows read player 1's bundled profile 30002, with the stated
// corrections of out-of-range values.
TEST_F(ComputerPlayerStartPathTest, ProfileRowsReadTheBundledProfile)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    CAIComputer* computer = Computer(1);
    ASSERT_NE(computer, nullptr);
    CProfileDataBuild* build = computer->GetBuildProfile();
    CProfileDataTrade* trade = computer->GetTradeProfile();
    ASSERT_NE(build, nullptr);
    ASSERT_NE(trade, nullptr);
    auto row = [&](int32 id) {
        CScriptStack stack{-9};
        int32 cell = -1;
        EXPECT_TRUE(computer->CallFunction(nullptr, id, stack, 0, &cell));
        EXPECT_EQ(stack, CScriptStack{-9});
        return cell;
    };
    const std::pair<int32, int32> bundled[] = {
        {0x1653A53, 600000}, {0x169C05B, 120}, {0x16CFA17, 2}, {0x16F9A5A, 1},   {0x162686C, 240000},
        {0x1619D16, 7},      {0x1AB1743, 300000}, {0x163AFDB, 1}, {0x16C8771, 1}, {0x16D112E, 1},
    };
    for (const auto& [id, expected] : bundled)
        EXPECT_EQ(row(id), expected) << std::hex << id;
    // The groups read again with out-of-range values, then as bundled.
    auto read = [](CProfileData& group, const std::string& xml) {
        CTestMemoryFile file("<Group>" + xml + "</Group>");
        CInOut in;
        ASSERT_TRUE(in.Open(&file, true, true, false));
        ASSERT_TRUE(in.BeginElement("Group"));
        group.Serialize(in);
        in.EndElement("Group");
    };
    auto buildXml = [](int32 towers) {
        return "<ColonizeDelayTime>300000</ColonizeDelayTime><BuildingSpeed>120</BuildingSpeed>"
               "<NomadStartLevel>Peasant</NomadStartLevel><StartMarkethouseCount>2</StartMarkethouseCount>"
               "<KontorRebuildDelay>600000</KontorRebuildDelay><RepairTowerCount>" +
               std::to_string(towers) + "</RepairTowerCount>";
    };
    auto tradeXml = [](int32 cooldown) {
        return "<PassiveTradeCooldown>" + std::to_string(cooldown) + "</PassiveTradeCooldown>";
    };
    read(*build, buildXml(-5));
    read(*trade, tradeXml(0));
    EXPECT_EQ(build->GetRepairTowerCount(), -5);
    EXPECT_EQ(row(0x16F9A5A), 0);
    EXPECT_EQ(row(0x162686C), 300000);
    read(*build, buildXml(1));
    read(*trade, tradeXml(240000));
    for (const auto& [id, expected] : bundled)
        EXPECT_EQ(row(id), expected) << std::hex << id;
    // Player 0 is no computer player: its profile has no Build group.
    CAIComputer* human = Computer(0);
    if (human) {
        EXPECT_EQ(human->GetBuildProfile(), nullptr);
    }
}

} // namespace
