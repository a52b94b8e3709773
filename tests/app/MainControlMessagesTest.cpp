/*
 * Drives a CMainControl by hand and checks how its message lists, game start and game end behave.
 * A test queues int32 records, calls ServeMessageList once per simulated frame and then reads the
 * control's fields directly. Time comes from a manual clock that moves when a test changes it, so
 * waits and deadlines are exact. The game tests also set up a session on the control's net engine,
 * call InitGame with a map and then again, and let ShutDownGame take the engine away. The create
 * parameters, the log folder and the working folder are process-wide, so the fixture and its
 * helpers reset them.
 */
#include "app/MainControl.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "al/ALImplementation.h"
#include "app/DispatcherRoot.h"
#include "platform/Clock.h"

#include "AppTestSupport.h"
#include "engine/services/MemoryLog.h"

#include "data/AssetDefinitions.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Members are built in declaration order and destroyed in reverse: the control goes first, while
// the manual clock is still installed, and the temporary folder goes last, after the log folder
// setting was cleared.
class MainControlMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override { g_GameCreateParameters = CGameCreateParameters(); }
    void TearDown() override
    {
        // The game has to end before the control does. Tests that never start a game come through
        // here too, so ShutDownGame must cope with a null engine.
        m_Control.ShutDownGame();
        m_Control.ShutDown();
        g_GameCreateParameters = CGameCreateParameters();
    }

    // The footprint lines go to a folder of the test's own.
    struct SLogFolder {
        explicit SLogFolder(const CAppTempFolder& folder) { CMemoryLog::Instance().SetLogFolder(folder.Path()); }
        ~SLogFolder() { CMemoryLog::Instance().SetLogFolder(std::string()); }
    };
    CAppTempFolder m_Logs;
    SLogFolder m_LogFolder {m_Logs};

    // A record is an opcode, a count of parameter words, then that many words. The vector must
    // really hold 2 + count words, because only a bare pointer is passed on.
    void Queue(const std::vector<int32>& record) { CMainControl::QueueMessage(record.data(), &m_Control); }
    // The bundled map's folder as the working folder, for a start that loads it.
    struct SGameFolder {
        // The old path is taken in the member initializer, before EnterGameFolderCopy switches the
        // folder; taken later, the destructor would return to the copy.
        SGameFolder() : m_Old(std::filesystem::current_path())
        {
            QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
            CAssetDefinitions::GetInstance()->Load();
        }
        ~SGameFolder() { std::filesystem::current_path(m_Old); }
        std::filesystem::path m_Old;
    };

    CManualClock m_Clock {50000};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    CMainControl m_Control;
};

} // namespace

TEST_F(MainControlMessagesTest, FrontAndBackKeepTheirOrderAndCopiesHaveTheExactSize)
{
    // The count of 1 makes this a record of 2 + 1 = 3 words, so the trailing 99 must not be
    // copied.
    const int32 longer[] = {0x10000039, 1, 7, 99};
    CMainControl::QueueMessage(longer, &m_Control);
    Queue({0x10000007, 0});
    Queue({0x10000024, 0});
    // The temporary vector dies at the end of this statement, so inserting at the front has to
    // copy the words as well.
    CMainControl::QueueMessageFront(std::vector<int32>{0x10000015, 0}.data(), &m_Control);
    ASSERT_EQ(m_Control.m_Messages.size(), 4u);
    EXPECT_EQ(m_Control.m_Messages[0], (std::vector<int32>{0x10000015, 0}));
    EXPECT_EQ(m_Control.m_Messages[1], (std::vector<int32>{0x10000039, 1, 7}));
    EXPECT_EQ(m_Control.m_Messages[3], (std::vector<int32>{0x10000024, 0}));
    m_Control.ClearQueuedMessages();
    EXPECT_TRUE(m_Control.m_Messages.empty());
}

TEST_F(MainControlMessagesTest, OneMessagePerFrameAndTheWaitModes)
{
    m_Control.m_Message7Flag = 1;
    m_Control.m_ExitMenuAllowed = 0;
    Queue({0x1000001A, 0});       // skip one frame
    Queue({0x10000007, 0});       // clears the flag
    Queue({0x10000030, 1, 3});    // wait 3 s
    Queue({0x10000039, 0});       // allows the exit menu again

    m_Control.ServeMessageList(); // handles 0x1000001A: mode 2
    EXPECT_EQ(m_Control.m_MessageWaitMode, 2);
    // This call only turns mode 2 back into 0. It takes no message, which is why m_Message7Flag is
    // still 1 afterwards.
    m_Control.ServeMessageList(); // the skipped frame
    EXPECT_EQ(m_Control.m_MessageWaitMode, 0);
    EXPECT_EQ(m_Control.m_Message7Flag, 1);
    m_Control.ServeMessageList();
    EXPECT_EQ(m_Control.m_Message7Flag, 0);
    // Handled with the clock at 50000, so the 3 s wait has its deadline at 53000.
    m_Control.ServeMessageList(); // 0x10000030
    EXPECT_EQ(m_Control.m_MessageWaitMode, 3);

    m_Clock.m_Ms += 3000;         // at the deadline: still waiting
    m_Control.ServeMessageList();
    EXPECT_EQ(m_Control.m_MessageWaitMode, 3);
    m_Clock.m_Ms += 1;            // past it: back to ready, no message this frame
    m_Control.ServeMessageList();
    EXPECT_EQ(m_Control.m_MessageWaitMode, 0);
    EXPECT_EQ(m_Control.m_ExitMenuAllowed, 0);
    m_Control.ServeMessageList();
    EXPECT_EQ(m_Control.m_ExitMenuAllowed, 1);
    EXPECT_TRUE(m_Control.m_Messages.empty());
}

TEST_F(MainControlMessagesTest, ALogoHoldsTheList)
{
    // Of the three parameter words, the second ends up in m_LogoFlag and the third, 2500, in
    // m_LogoDuration. The start time is the manual clock's 50000.
    Queue({0x10000038, 3, 0, 1, 2500});
    Queue({0x10000039, 0});
    m_Control.m_ExitMenuAllowed = 0;
    m_Control.ServeMessageList();
    EXPECT_EQ(m_Control.m_MessageWaitMode, 4);
    EXPECT_EQ(m_Control.m_LogoDuration, 2500);
    EXPECT_EQ(m_Control.m_LogoFlag, 1);
    EXPECT_EQ(m_Control.m_LogoStart, 50000);
    m_Control.ServeMessageList();
    EXPECT_EQ(m_Control.m_ExitMenuAllowed, 0);
    EXPECT_EQ(m_Control.m_Messages.size(), 1u);
}

TEST_F(MainControlMessagesTest, SystemMessagesOfTheSameTypeLeaveOne)
{
    const int32 inactive[] = {0x10000033, 1, 1};
    const int32 active[] = {0x10000033, 1, 0};
    m_Control.QueueSystemMessage(inactive);
    // The opcode alone makes two records the same type: these differ in their last word, and the
    // later one replaces the earlier.
    m_Control.QueueSystemMessage(active);
    ASSERT_EQ(m_Control.m_SystemMessages.size(), 1u);
    EXPECT_EQ(m_Control.m_SystemMessages[0], (std::vector<int32>{0x10000033, 1, 0}));
    m_Control.ProcessNextSystemMessage();
    EXPECT_TRUE(m_Control.m_SystemMessages.empty());
    // On an empty list the call must simply return; getting past it is the check.
    m_Control.ProcessNextSystemMessage();
}

TEST_F(MainControlMessagesTest, QuickSaveMessagePostsTheSaveCommand)
{
    ASSERT_TRUE(m_Control.m_NetEngine.SetUpSession(CGameCreateParameters()));
    m_Control.m_SaveName = CZQStringW(u"q");
    Queue({0x10000026, 0});
    m_Control.ServeMessageList();
    std::vector<std::vector<int32>> routed;
    // Installed after the message was served, because the save command reaches the router only in
    // the ticks below. The lambda copies 2 + record[1] words, here 2 + 3 = 5.
    m_Control.m_NetEngine.SetCommandRouter(
        [&routed](const int32* record, int32) { routed.emplace_back(record, record + 2 + record[1]); });
    for (int32 i = 0; i < 3; ++i) {
        m_Control.m_NetEngine.PollTransmission();
        m_Control.m_NetEngine.RunGameTick();
    }
    ASSERT_EQ(routed.size(), 1u);
    EXPECT_EQ(routed[0], (std::vector<int32>{0x40000005, 3, -1, -1, 'q'}));
}

TEST_F(MainControlMessagesTest, GameStartCreatesTheEngineUnderTheRootAndItsEndReturnsToTheMenu)
{
    EXPECT_FALSE(m_Control.InitGame());
    EXPECT_EQ(m_Control.m_GameEngine, nullptr);

    SGameFolder folder;
    ASSERT_TRUE(m_Control.m_NetEngine.SetUpSession(CGameCreateParameters()));
    // Starting takes two calls. After this one bits 0x2 and 0x8 are set; after the next the engine
    // exists and the flags are 7, so 0x8 is gone again.
    EXPECT_TRUE(m_Control.InitGame(CZQStringW(u"data/maps/FirstIsles.www")));
    EXPECT_EQ(m_Control.m_Flags & 0xA, 0xA);
    ASSERT_TRUE(m_Control.InitGame());
    ASSERT_NE(m_Control.m_GameEngine, nullptr);
    EXPECT_EQ(g_GameEngine, m_Control.m_GameEngine);
    EXPECT_EQ(m_Control.m_GameEngine->GetMainControlLink(), m_Control.GetEngineLink());
    EXPECT_NE(m_Control.m_RootDispatcher->FindChild("game"), nullptr);
    EXPECT_EQ(m_Control.m_GameEngine->m_CurPlayerID, 0);
    EXPECT_EQ(m_Control.m_GameRunning, 1);
    EXPECT_EQ(m_Control.m_Flags, 7);

    // The end of the game waits for the loading screen; then the engine goes.
    m_Control.m_GameSpeed = 2 * 4096;
    Queue({0x1000000E, 0});
    m_Control.ServeMessageList();
    EXPECT_NE(m_Control.m_Flags & 0x10, 0);
    EXPECT_EQ(m_Control.m_GameRunning, 0);
    EXPECT_TRUE(g_GameCreateParameters.GetRandomMapString().IsEmpty());
    m_Control.ShutDownGame();
    EXPECT_EQ(m_Control.m_GameEngine, nullptr);
    EXPECT_EQ(g_GameEngine, nullptr);
    EXPECT_EQ(m_Control.m_RootDispatcher->FindChild("game"), nullptr);
    // 150 is 0x96, that is 0x80, 0x10, 0x4 and 0x2; bit 0x1 of the running game is cleared.
    EXPECT_EQ(m_Control.m_Flags, 150);
    EXPECT_EQ(m_Control.m_GameSpeed, 4096);
}

TEST_F(MainControlMessagesTest, TheGameEngineGetsTheLayerAndItsObjectManagerTellsItOfItsEnd)
{
    CALImplementation layer;
    layer.CreateQueues();
    m_Control.m_AL = &layer;
    SGameFolder folder;
    ASSERT_TRUE(m_Control.m_NetEngine.SetUpSession(CGameCreateParameters()));
    ASSERT_TRUE(m_Control.InitGame(CZQStringW(u"data/maps/FirstIsles.www")));
    ASSERT_TRUE(m_Control.InitGame());
    CWorldManager* world = m_Control.m_GameEngine->GetWorldManager();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetGameInterface(), &layer);
    EXPECT_EQ(layer.GetObjectLayer().GetObjectManager(), world);
    // What the level's objects sent is not this test's subject.
    layer.GetWriterQueue()->Reset();

    m_Control.ShutDownGame();
    EXPECT_EQ(layer.GetObjectLayer().GetObjectManager(), nullptr);
    // The terrain goes (the object manager's end and the layer's terrain
    // part each say so), then the release of every render object.
    const CMessageQueue& queue = *layer.GetWriterQueue();
    // Three commands of four bytes each make up the 12 bytes compared below.
    ASSERT_EQ(queue.GetCount(), 3u);
    EXPECT_EQ(std::vector<uint8>(queue.GetBytes(), queue.GetBytes() + 12),
              std::vector<uint8>({0x5B, 0, 0, 0, 0x5B, 0, 0, 0, 0x01, 0, 0, 0}));
    EXPECT_TRUE(layer.IsReleasePending());
    // The layer is a local of this test and is destroyed before TearDown runs, so the control must
    // not keep its address.
    m_Control.m_AL = nullptr;
}
