// The computer player in the program's game: the bundled map's player 1
// gets its computer player from its module engine's script interface, the
// player's update steps it once a game second, the bundled AIMain's native
// calls of group 22 are answered, and a savegame keeps "m_AIComputer".

#include "Game/GameEngine/GameEngine.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIControlEngine.h"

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
    // 30 game seconds.
    for (int32 tick = 0; tick < 300; ++tick)
        ASSERT_TRUE(Tick()) << tick;
    EXPECT_EQ(m_Control->m_GameEngine->GetGameTime() - timeBefore, 30000);
    EXPECT_EQ(computer->m_UpdateCount - updatesBefore, 30);
    // AIMain asks for its Build group (profile 30002 has one) and then adds
    // to island 2's priority each round: answered by the table, not by the
    // unknown-id path.
    ASSERT_TRUE(computer->m_IslandPriority.count(2)) << "AIMain's natives were answered";
    const int32 priority = computer->m_IslandPriority.at(2);
    EXPECT_GE(priority, 5);
    EXPECT_LE(priority, 31);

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
