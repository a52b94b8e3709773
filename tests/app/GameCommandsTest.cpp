/*
 * Follows game commands from their sender to the code that acts on them. A command is an int32
 * record {id, argument count, arguments}; the main control's router picks a receiver by the id's
 * top hex digit and checks whether the sending slot may give it. The fixture installs recording
 * receivers, so routing tests read a list of deliveries, while tests of effects call
 * SetCommandReceivers(nullptr) and look at the engine, the global set-up or the checksum table.
 * Dispatch handles a record at once; a posted command needs a session and RunTicks before it
 * arrives.
 */
#include "app/GameCommands.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/PlayerColors.h"
#include "app/DispatcherRoot.h"
#include "online/OnlineServices.h"
#include "app/MainControl.h"
#include "app/SyncCheckState.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/SyncTrace.h"
#include "netcom/NetPayloads.h"

#include "LevelStartTestSupport.h"
#include "engine/services/MemoryLog.h"
#include "tests/Game/GameCreateParametersTestSupport.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int32 kWarehouse = 101001; // game object
constexpr int32 kDirtRoad = 101101;  // engine-only object
// Argument 0 of an island command. StartEngine registers just this island, so kIslandID + 1 serves
// as an id that finds none.
constexpr int32 kIslandID = 3;

// One command as a receiver got it. The record is a copy, so a test can reuse or drop its own
// buffer; m_Target is kept for comparing addresses and is not dereferenced.
struct SDelivery {
    std::string m_To;
    std::vector<int32> m_Record;
    int32 m_Slot = 0;
    const void* m_Target = nullptr;
};

// Stands in for the real receivers: it notes who was addressed and does nothing else, so a routing
// test sees the router's choice without a command changing the game.
class CRecordingReceivers : public IGameCommandReceivers
{
public:
    void ToMainControl(CMainControl* mainControl, const int32* record, int32 senderSlot) override
    {
        Add("main", mainControl, record, senderSlot);
    }
    void ToGameEngine(CGameEngine* engine, const int32* record, int32 senderSlot) override
    {
        Add("engine", engine, record, senderSlot);
    }
    void ToObject(CHandle* object, const int32* record, int32 senderSlot) override
    {
        Add("object", object, record, senderSlot);
    }
    // Islands are told no sender slot, so the 0 stored here is a filler. Tests of island commands
    // must not read m_Slot as the sender.
    void ToIsland(CIsland* island, const int32* record) override { Add("island", island, record, 0); }
    void ToWorldManager(CWorldManager* worldManager, const int32* record, int32 senderSlot) override
    {
        Add("world", worldManager, record, senderSlot);
    }

    std::vector<SDelivery> m_Deliveries;

private:
    // Copies the two header values and the arguments: {0x40000007, 1, 5} has record[1] = 1, so 2 +
    // 1 = 3 values are taken. The count is trusted here, so the router must have dropped records
    // with a negative count before a receiver is called.
    void Add(const char* to, const void* target, const int32* record, int32 slot)
    {
        m_Deliveries.push_back({to, std::vector<int32>(record, record + 2 + record[1]), slot, target});
    }
};

// File-level because the message box hook is a plain function pointer and cannot carry a fixture.
// SetUp resets both values, otherwise a count from one test would leak into the next.
int32 s_BoxCount = 0;
std::string s_BoxCaption;
// Replaces the out-of-sync message box, so that a mismatch is counted instead of stopping the test
// run on a window. The caption is copied into a string and so stays valid after the call.
int32 CountingBox(const char* text, const char* caption, uint32 type)
{
    (void)text;
    (void)type;
    ++s_BoxCount;
    s_BoxCaption = caption;
    return 1;
}

// The player id equals the net slot in these tests, which is why GetPlayerInfo(1) later finds the
// entry of the peer in slot 1.
CPlayerInfo Human(int32 slot)
{
    CPlayerInfo info;
    info.m_PlayerId = slot;
    info.m_Type = 1;
    return info;
}

// Gives each test a fresh main control whose commands end in m_Receivers. No engine exists until a
// test calls StartEngine or builds its own, since some tests are about the state without one.
class GameCommandsTest : public CCommandGameFixture
{
protected:
    void SetUp() override
    {
        // The base set-up must succeed before a main control is built on it; a fatal failure there
        // ends this SetUp as well.
        ASSERT_NO_FATAL_FAILURE(CCommandGameFixture::SetUp());
        m_Control = new CMainControl;
        // The engine, where a test makes one, is the test's, not the main control's to free.
        m_EngineOfTest = true;
        m_Control->SetCommandReceivers(&m_Receivers);
        s_BoxCount = 0;
        s_BoxCaption.clear();
        // The box hook and the trace switch are process-wide, so their previous values are kept
        // here and put back in TearDown.
        m_OldBox = SetOutOfSyncMessageBox(&CountingBox);
        m_OldTraceActive = CSyncTrace::GetInstance()->IsActive();
        CSyncTrace::GetInstance()->SetActive(true);
    }
    void TearDown() override
    {
        // The game stops first, while the counting box is still installed, so a report raised
        // during the stop would not open a real box. The base tears down last, mirroring SetUp.
        StopGame();
        SetOutOfSyncMessageBox(m_OldBox);
        CSyncTrace::GetInstance()->SetActive(m_OldTraceActive);
        CCommandGameFixture::TearDown();
    }

    // A game engine with an object of player 0, one of player 1, an
    // engine-only object and island 3.
    void StartEngine()
    {
        // The engine is built on the main control's link and then entered in m_GameEngine. Both
        // refer to the same main control, so commands it routes reach this engine and its world.
        m_Engine = new CGameEngine(nullptr, nullptr, m_Control->GetEngineLink());
        m_Control->m_GameEngine = m_Engine;
        CWorldManager* world = m_Engine->GetWorldManager();
        ASSERT_NE(world, nullptr);
        // The world gets its size before objects and an island are placed in it.
        world->SetWorldSize(32, 32);
        const CFixedVector3 at(4096 * 5, 0, 4096 * 5);
        // The fourth argument is the owning player: 0 here and 1 for the next object, as the
        // m_PlayerID check below confirms. The ownership tests rest on this difference, since the
        // two objects are otherwise created alike.
        m_ObjectOf0 = world->CreateObjectHID("", 0, "", 0, &at, 0, kWarehouse, 0, 0);
        m_ObjectOf1 = world->CreateObjectHID("", 0, "", 1, &at, 0, kWarehouse, 0, 0);
        // Belongs to player 0 like the first object and has a valid id, yet object commands must
        // not reach it. The routing test uses it to tell "no such object" from "an object that
        // takes no commands".
        m_EngineObject = world->CreateObjectHID("", 0, "", 0, &at, 0, kDirtRoad, 0, 0);
        ASSERT_NE(GetHandleByHID(m_ObjectOf0, world), nullptr);
        ASSERT_NE(GetHandleByHID(m_ObjectOf1, world), nullptr);
        ASSERT_EQ(GetHandleByHID(m_ObjectOf1, world)->m_PlayerID, 1);
        ASSERT_GT(m_EngineObject, 0);
        m_Island = world->RegisterIsland(kIslandID, RECT {0, 0, 16, 16});
        ASSERT_NE(m_Island, nullptr);
    }

    // Names the receivers in order of arrival, so a comparison with a list checks the number, the
    // kind and the order of deliveries in one step.
    std::vector<std::string> Receivers() const
    {
        std::vector<std::string> out;
        for (const SDelivery& delivery : m_Receivers.m_Deliveries)
            out.push_back(delivery.m_To);
        return out;
    }

    CRecordingReceivers m_Receivers;
    OutOfSyncMessageBoxFn m_OldBox = nullptr;
    bool m_OldTraceActive = false;
    // The three object ids stay 0 until StartEngine has run. An object command naming 0 reaches no
    // one, so a test that needs an object must start the engine first.
    int32 m_ObjectOf0 = 0;
    int32 m_ObjectOf1 = 0;
    int32 m_EngineObject = 0;
    CIsland* m_Island = nullptr;
};

} // namespace

// Only the top digit counts: 0x10000016 and 0x1FFFFFFF both go to the main control. Digits without
// a receiver, such as 2, 3 and 8, must give NONE and not fall through to a neighbour.
TEST(GameCommandReceiver, TopHexDigitSelectsTheReceiver)
{
    struct SCase {
        // Unsigned because ids from 0x80000000 up do not fit a positive int32; they are cast at
        // the call, where the router sees them as negative numbers.
        uint32 m_Id;
        EGameCommandReceiver m_Receiver;
    };
    const SCase cases[] = {
        {0x00000001u, GAMECMD_RECEIVER_NONE},         {0x10000016u, GAMECMD_RECEIVER_MAIN_CONTROL},
        {0x1FFFFFFFu, GAMECMD_RECEIVER_MAIN_CONTROL}, {0x20000001u, GAMECMD_RECEIVER_NONE},
        {0x30000001u, GAMECMD_RECEIVER_NONE},         {0x40000005u, GAMECMD_RECEIVER_GAME_ENGINE},
        {0x50000002u, GAMECMD_RECEIVER_OBJECT},       {0x60000010u, GAMECMD_RECEIVER_ISLAND},
        {0x70000028u, GAMECMD_RECEIVER_WORLD_MANAGER}, {0x80000001u, GAMECMD_RECEIVER_NONE},
        {0x90000005u, GAMECMD_RECEIVER_NONE},         {0xF0000001u, GAMECMD_RECEIVER_NONE},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(GetGameCommandReceiver(static_cast<int32>(c.m_Id)), c.m_Receiver) << std::hex << c.m_Id;
}

// Indices count arguments, not record positions: argument 0 is the island id, and argument i sits
// at record[2 + i]. An id that is not an island command gives -1, as 0x50000002 shows. Adding an
// island command means adding its index, or the sender check looks at the wrong value.
TEST(GameCommandReceiver, IslandCommandsNameTheirPlayerArgument)
{
    // Every id of the island's switch: the acting player's argument.
    struct SCase {
        int32 m_Id;
        int32 m_Index;
    };
    const SCase cases[] = {
        {0x60000002, 1}, {0x60000004, 1}, {0x60000005, 1}, {0x60000006, 2}, {0x60000007, 1}, {0x60000008, 1},
        {0x60000009, 1}, {0x6000000b, 6}, {0x6000000c, 1}, {0x6000000f, 1}, {0x60000010, 1}, {0x60000011, 1},
        {0x60000012, 2}, {0x60000013, 1}, {0x50000002, -1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(GetIslandCommandPlayerIndex(c.m_Id), c.m_Index) << std::hex << c.m_Id;
}

// Runs each island command twice from slot 1, once naming player 0 and once player 1. Just the
// second may arrive, so the check must hold for all ids in the list and not for a sample.
TEST_F(GameCommandsTest, EveryIslandCommandOfAPeerMustActForTheSendersPlayer)
{
    StartEngine();
    TwoHumanSession();
    const int32 ids[] = {0x60000002, 0x60000004, 0x60000005, 0x60000006, 0x60000007, 0x60000008, 0x60000009,
                         0x6000000b, 0x6000000c, 0x6000000f, 0x60000010, 0x60000011, 0x60000012, 0x60000013};
    for (const int32 id : ids) {
        const int32 index = GetIslandCommandPlayerIndex(id);
        for (const int32 player : {0, 1}) {
            // Seven arguments are enough for the largest index: 0x6000000b names its player in
            // argument 6, which is record[8], the last value here. A shorter record would be
            // refused for its length and hide what is being tested.
            std::vector<int32> record {id, 7, kIslandID, 0, 0, 0, 0, 0, 0};
            // Skips id and count. For 0x60000006 with index 2 this writes record[4] and leaves the
            // other arguments 0, so a router reading a wrong position would find player 0 and drop
            // the valid command.
            record[2 + index] = player;
            m_Receivers.m_Deliveries.clear();
            Dispatch(record, 1);
            EXPECT_EQ(m_Receivers.m_Deliveries.size(), player == 1 ? 1u : 0u) << std::hex << id << " for " << player;
        }
    }
}

// Covers both halves of routing: the digit picks the kind of receiver, then the first argument
// must find a live object or island. Cases with a null m_To are dropped silently, among them ids
// -1 and 0, an unknown id, the engine-only object and an object command with no argument at all.
TEST_F(GameCommandsTest, RoutesByTopHexDigitToTheReceiversThatExist)
{
    StartEngine();
    CWorldManager* world = m_Engine->GetWorldManager();
    struct SCase {
        std::vector<int32> m_Record;
        const char* m_To;
        const void* m_Target;
    };
    const SCase cases[] = {
        {{0x10000016, 0}, "main", m_Control},
        {{0x40000007, 1, 3}, "engine", m_Engine},
        {{0x50000002, 1, m_ObjectOf0}, "object", GetHandleByHID(m_ObjectOf0, world)},
        {{0x50000002, 1, -1}, nullptr, nullptr},
        {{0x50000002, 1, 0}, nullptr, nullptr},
        {{0x50000002, 1, m_EngineObject + 1000}, nullptr, nullptr},
        {{0x50000002, 1, m_EngineObject}, nullptr, nullptr},
        {{0x50000002, 0}, nullptr, nullptr},
        {{0x60000005, 2, kIslandID, 0}, "island", m_Island},
        {{0x60000005, 2, kIslandID + 1, 0}, nullptr, nullptr},
        {{0x60000005, 2, -1, 0}, nullptr, nullptr},
        {{0x70000028, 0}, "world", world},
        {{0x00000001, 0}, nullptr, nullptr},
        {{0x20000001, 0}, nullptr, nullptr},
        {{0x30000001, 0}, nullptr, nullptr},
        {{static_cast<int32>(0x80000001u), 0}, nullptr, nullptr},
        {{static_cast<int32>(0xF0000005u), 1, m_ObjectOf0}, nullptr, nullptr},
    };
    for (const SCase& c : cases) {
        // The list is emptied for each case, so a delivery left by the previous case cannot pass
        // for this one.
        m_Receivers.m_Deliveries.clear();
        Dispatch(c.m_Record, 0);
        if (c.m_To == nullptr) {
            EXPECT_TRUE(m_Receivers.m_Deliveries.empty()) << std::hex << c.m_Record[0];
            continue;
        }
        ASSERT_EQ(m_Receivers.m_Deliveries.size(), 1u) << std::hex << c.m_Record[0];
        EXPECT_EQ(m_Receivers.m_Deliveries[0].m_To, c.m_To);
        // Compares addresses, which proves that the id was resolved to the right object; the name
        // alone would also match another object of the same kind.
        EXPECT_EQ(m_Receivers.m_Deliveries[0].m_Target, c.m_Target);
        EXPECT_EQ(m_Receivers.m_Deliveries[0].m_Record, c.m_Record);
    }
}

// Commands for the engine, an object, an island or the world need a running game. Before one
// exists they are dropped without a crash, while the main control's own commands still work, as a
// command that starts a game has to.
TEST_F(GameCommandsTest, WithoutGameEngineOnlyTheMainControlReceives)
{
    ASSERT_EQ(g_GameEngine, nullptr);
    Dispatch({0x40000007, 1, 3}, 0);
    Dispatch({0x50000002, 1, 1}, 0);
    Dispatch({0x60000005, 2, kIslandID, 0}, 0);
    Dispatch({0x70000028, 0}, 0);
    EXPECT_TRUE(m_Receivers.m_Deliveries.empty());
    Dispatch({0x10000016, 0}, 0);
    EXPECT_EQ(Receivers(), (std::vector<std::string>{"main"}));
}

// A negative argument count and a null record are both turned away before a receiver sees them.
// The recorder depends on this, because it computes the end of its copy from the count.
TEST_F(GameCommandsTest, BrokenRecordsReachNoOne)
{
    StartEngine();
    Dispatch({0x10000016, -1}, 0);
    CMainControl::DispatchGameCommand(nullptr, m_Control, 0);
    EXPECT_TRUE(m_Receivers.m_Deliveries.empty());
}

// Posting does not act at once: the list is still empty after PostGameCommand, and the record
// comes back through the session's ticks. The local player of this session arrives as slot 0.
TEST_F(GameCommandsTest, PostedCommandsActOnlyWhenTheirTickComesBack)
{
    StartEngine();
    ASSERT_TRUE(m_Control->m_NetEngine.SetUpSession(CGameCreateParameters()));
    const std::vector<int32> command {0x40000007, 1, 5};
    m_Control->PostGameCommand(command);
    EXPECT_TRUE(m_Receivers.m_Deliveries.empty());
    RunTicks(3);
    ASSERT_EQ(m_Receivers.m_Deliveries.size(), 1u);
    EXPECT_EQ(m_Receivers.m_Deliveries[0].m_To, "engine");
    EXPECT_EQ(m_Receivers.m_Deliveries[0].m_Record, command);
    EXPECT_EQ(m_Receivers.m_Deliveries[0].m_Slot, 0);
}

// The argument count is 2 plus the number of UTF-16 units: "Ab" gives 4, the empty name 2. The
// euro sign and the emoji give 5, as the emoji takes two units.
TEST(GameCommandSave, PacksMinusOneTwiceThenOneUnitPerArgument)
{
    struct SCase {
        std::u16string m_Name;
        std::vector<int32> m_Record;
    };
    const SCase cases[] = {
        {u"", {GAMECMD_SAVE, 2, -1, -1}},
        {u"Ab", {GAMECMD_SAVE, 4, -1, -1, 'A', 'b'}},
        // Units above 0x7FFF stay positive; a surrogate pair is two units.
        {u"\u20AC\U0001F600", {GAMECMD_SAVE, 5, -1, -1, 0x20AC, 0xD83D, 0xDE00}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CMainControl::BuildSaveCommand(CZQStringW(c.m_Name.c_str())), c.m_Record);
}

// The name is read from m_SaveName when the command is posted. "save1" has five units, so the
// count is 2 + 5 = 7, and the record must come through the session unchanged.
TEST_F(GameCommandsTest, SaveCommandTravelsToTheGameEngine)
{
    StartEngine();
    ASSERT_TRUE(m_Control->m_NetEngine.SetUpSession(CGameCreateParameters()));
    m_Control->m_SaveName = CZQStringW(u"save1");
    CMainControl::PostSaveCommand(m_Control);
    RunTicks(3);
    ASSERT_EQ(m_Receivers.m_Deliveries.size(), 1u);
    EXPECT_EQ(m_Receivers.m_Deliveries[0].m_To, "engine");
    EXPECT_EQ(m_Receivers.m_Deliveries[0].m_Record,
              (std::vector<int32>{GAMECMD_SAVE, 7, -1, -1, 's', 'a', 'v', 'e', '1'}));
}

// Five commands, three deliveries: slot 0 for its own object, slot 1 for its own, and the direct
// sender. The two crossed ones are dropped, which the targets below prove, since the names are all
// "object".
TEST_F(GameCommandsTest, PeerObjectCommandsCountOnlyForTheSendersObjects)
{
    StartEngine();
    TwoHumanSession();
    Dispatch({0x50000002, 1, m_ObjectOf0}, 0);
    Dispatch({0x50000002, 1, m_ObjectOf0}, 1);
    Dispatch({0x50000002, 1, m_ObjectOf1}, 1);
    Dispatch({0x50000002, 1, m_ObjectOf1}, 0);
    // Computer players call the router directly and may act for anyone.
    Dispatch({0x50000002, 1, m_ObjectOf1}, GAMECMD_SENDER_DIRECT);
    ASSERT_EQ(Receivers(), (std::vector<std::string>{"object", "object", "object"}));
    CWorldManager* world = m_Engine->GetWorldManager();
    EXPECT_EQ(m_Receivers.m_Deliveries[0].m_Target, GetHandleByHID(m_ObjectOf0, world));
    EXPECT_EQ(m_Receivers.m_Deliveries[1].m_Target, GetHandleByHID(m_ObjectOf1, world));
    EXPECT_EQ(m_Receivers.m_Deliveries[2].m_Target, GetHandleByHID(m_ObjectOf1, world));
}

// The value compared with the sender is the one at the command's own player index. In {0x60000006,
// 5, 3, 0, 1, 2, -1} that is argument 2, so player 1; the 0 before it must not be taken for the
// player.
TEST_F(GameCommandsTest, PeerIslandCommandsCountOnlyForTheSendersPlayer)
{
    StartEngine();
    TwoHumanSession();
    struct SCase {
        std::vector<int32> m_Record;
        int32 m_Slot;
        bool m_Delivered;
    };
    const SCase cases[] = {
        {{0x60000005, 2, kIslandID, 1}, 1, true},
        {{0x60000005, 2, kIslandID, 1}, 0, false},
        {{0x60000006, 5, kIslandID, 0, 1, 2, -1}, 1, true},
        {{0x60000006, 5, kIslandID, 1, 0, 2, -1}, 1, false},
        {{0x6000000b, 7, kIslandID, 2, 0, 0, 0, 0, 0}, 0, true},
        {{0x6000000b, 7, kIslandID, 0, 0, 0, 0, 0, 1}, 0, false},
        {{0x60000012, 4, kIslandID, 10, 1, 0}, 1, true},
        // Too short to name its player: not taken from a peer.
        {{0x60000005, 1, kIslandID}, 0, false},
        {{0x60000005, 2, kIslandID, 0}, GAMECMD_SENDER_DIRECT, true},
        {{0x60000005, 1, kIslandID}, GAMECMD_SENDER_DIRECT, true},
    };
    for (const SCase& c : cases) {
        m_Receivers.m_Deliveries.clear();
        Dispatch(c.m_Record, c.m_Slot);
        EXPECT_EQ(m_Receivers.m_Deliveries.size(), c.m_Delivered ? 1u : 0u)
            << std::hex << c.m_Record[0] << std::dec << " from slot " << c.m_Slot;
    }
}

// With one human in the session the ownership check does not apply: slot 0 commands player 1's
// object and names player 1 to the island, and both arrive.
TEST_F(GameCommandsTest, SingleHumanActsForAnyPlayer)
{
    StartEngine();
    ASSERT_TRUE(m_Control->m_NetEngine.SetUpSession(CGameCreateParameters()));
    Dispatch({0x50000002, 1, m_ObjectOf1}, 0);
    Dispatch({0x60000005, 2, kIslandID, 1}, 0);
    EXPECT_EQ(Receivers(), (std::vector<std::string>{"object", "island"}));
}

TEST_F(GameCommandsTest, ConsolePauseActsOnlyInSinglePlayer)
{
    // Null takes the recorder out, so commands act on the game itself. Tests that look at an
    // effect instead of a delivery start this way.
    m_Control->SetCommandReceivers(nullptr);
    ASSERT_NE(m_Control->m_RootDispatcher, nullptr);
    // Built by hand and not by StartEngine, because the console line reaches the engine through
    // the root dispatcher, which StartEngine does not pass.
    m_Engine = new CGameEngine(m_Control->m_RootDispatcher, nullptr, m_Control->GetEngineLink());
    m_Control->m_GameEngine = m_Engine;
    TwoHumanSession();
    m_Control->m_RootDispatcher->Enqueue("game/togglepause()");
    m_Control->m_RootDispatcher->ProcessQueue();
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);

    // Sets up a one-player session on the same net engine in place of the two-player one. The same
    // console line, ignored a moment ago, must now change the pause state.
    ASSERT_TRUE(m_Control->m_NetEngine.SetUpSession(CGameCreateParameters()));
    m_Control->m_NetEngine.PollTransmission();
    ASSERT_TRUE(m_Control->IsSingleHuman());
    m_Control->m_RootDispatcher->Enqueue("game/togglepause()");
    m_Control->m_RootDispatcher->ProcessQueue();
    EXPECT_NE(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);
}

// Unlike the console toggle, this command just sets the pause. Sending it twice leaves
// PAUSE_BY_PLAYER, and a pause held for another reason keeps its state and is not relabelled.
TEST_F(GameCommandsTest, PauseCommandNeverResumes)
{
    m_Control->SetCommandReceivers(nullptr);
    StartEngine();
    Dispatch({GAMECMD_PAUSE, 0}, 0);
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_BY_PLAYER);
    Dispatch({GAMECMD_PAUSE, 0}, 0);
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_BY_PLAYER);
    m_Engine->SetPauseState(CGameEngine::PAUSE_OTHER);
    Dispatch({GAMECMD_PAUSE, 0}, 0);
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_OTHER);
}

// Arguments are tick and checksum. The first value for a tick is stored and later ones are
// compared with it: 111 twice is quiet, then 222 for tick 5 raises the box. After that 333 and the
// differing pair for tick 6 stay silent, as checking has stopped.
TEST_F(GameCommandsTest, EqualChecksumsCauseNothingAndTheFirstMismatchOneReport)
{
    m_Control->SetCommandReceivers(nullptr);
    ASSERT_TRUE(m_Control->m_NetEngine.SetUpSession(CGameCreateParameters()));
    Dispatch({GAMECMD_TICK_CHECKSUM, 2, 5, 111}, 0);
    Dispatch({GAMECMD_TICK_CHECKSUM, 2, 5, 111}, 0);
    EXPECT_EQ(s_BoxCount, 0);
    // The recorder goes back in before the ticks run, to show that equal checksums posted nothing.
    m_Control->SetCommandReceivers(&m_Receivers);
    RunTicks(3);
    EXPECT_TRUE(m_Receivers.m_Deliveries.empty());

    m_Control->SetCommandReceivers(nullptr);
    Dispatch({GAMECMD_TICK_CHECKSUM, 2, 5, 222}, 0);
    Dispatch({GAMECMD_TICK_CHECKSUM, 2, 5, 333}, 0);
    Dispatch({GAMECMD_TICK_CHECKSUM, 2, 6, 1}, 0);
    Dispatch({GAMECMD_TICK_CHECKSUM, 2, 6, 2}, 0);
    EXPECT_EQ(s_BoxCount, 1);
    EXPECT_EQ(s_BoxCaption, "Error - Out of Sync");
    // The mismatch has posted its report, but it arrives with the ticks. With the recorder in
    // place the report is caught here and not carried out.
    m_Control->SetCommandReceivers(&m_Receivers);
    RunTicks(3);
    ASSERT_EQ(Receivers(), (std::vector<std::string>{"main"}));
    EXPECT_EQ(m_Receivers.m_Deliveries[0].m_Record[0], GAMECMD_OUT_OF_SYNC);
    CSyncTraceRecord report;
    const std::vector<int32>& record = m_Receivers.m_Deliveries[0].m_Record;
    // The first two values are the record's id and count; the decoder expects the arguments alone.
    ASSERT_TRUE(report.Decode(std::vector<int32>(record.begin() + 2, record.end())));
    EXPECT_EQ(report.GetSlot(), 0);
}

// The table grows with the tick it stores, so the tick a peer names has to be bounded. Negative,
// huge and just-too-far ticks leave it empty; tick 10 is taken and leaves 10 + kTickWindow
// entries.
TEST_F(GameCommandsTest, PeerChecksumTicksFarFromTheLocalTickAreIgnored)
{
    m_Control->SetCommandReceivers(nullptr);
    ASSERT_NE(m_Control->m_ChecksumExchange, nullptr);
    Dispatch({GAMECMD_TICK_CHECKSUM, 2, -1, 1}, 1);
    Dispatch({GAMECMD_TICK_CHECKSUM, 2, 0x7FFFFFFF, 1}, 1);
    Dispatch({GAMECMD_TICK_CHECKSUM, 2, CSyncCheckState::kTickWindow + 1, 1}, 1);
    EXPECT_TRUE(m_Control->m_ChecksumExchange->m_Checksums.empty());
    Dispatch({GAMECMD_TICK_CHECKSUM, 2, 10, 1}, 1);
    EXPECT_EQ(m_Control->m_ChecksumExchange->m_Checksums.size(),
              static_cast<size_t>(10 + CSyncCheckState::kTickWindow));
    EXPECT_EQ(s_BoxCount, 0);
}

TEST_F(GameCommandsTest, PlayerDescriptionReplacesTheSlotsPlayerInfo)
{
    m_Control->SetCommandReceivers(nullptr);
    ASSERT_NE(g_Balancing, nullptr);
    // The description below uses colour index 1, so the table needs at least two colours.
    ASSERT_GE(g_Balancing->GetPlayerColors()->size(), 2u);
    uint32 colour = 0;
    ASSERT_TRUE(GetPlayerColorByIndex(1, colour));
    TwoHumanSession();
    CPlayerInfo old = Human(1);
    old.m_Name = CZQStringW(u"old");
    // An entry for slot 1 already exists before the description comes. The final size of 1 then
    // shows that it was replaced and that no second entry was added.
    g_GameCreateParameters.SetPlayerInfo(old);

    const CLobbySlotRecord description(CZQStringW(u"Bea"), 1, 1, 700, 800);
    std::vector<int32> record {GAMECMD_PLAYER_DESCRIPTION, 0};
    const std::vector<int32> payload = description.Encode();
    record.insert(record.end(), payload.begin(), payload.end());
    // The count can be filled in once the payload is encoded, because its length depends on the
    // name.
    record[1] = static_cast<int32>(payload.size());
    Dispatch(record, 1);

    EXPECT_EQ(m_Control->m_NetEngine.GetReceivedDescriptionCount(), 1);
    const CPlayerInfo* info = g_GameCreateParameters.GetPlayerInfo(1);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->m_Name == CZQStringW(u"Bea"));
    EXPECT_EQ(info->m_Type, 1);
    EXPECT_EQ(info->m_Team, 1);
    EXPECT_EQ(info->m_Profile, 700);
    EXPECT_EQ(info->m_SymbolGUID, 800);
    EXPECT_EQ(info->m_Color, colour);
    EXPECT_EQ(info->m_StartOption, 0);
    EXPECT_EQ(g_GameCreateParameters.m_PlayerInfos.size(), 1u);
}

// The colour index comes from a peer and is used to look up a table, so -1, the first index past
// the end and far larger values must all be refused. A refused description neither creates a
// player entry nor raises the received count.
TEST_F(GameCommandsTest, PlayerDescriptionWithAColourOutsideTheTableIsRefused)
{
    m_Control->SetCommandReceivers(nullptr);
    TwoHumanSession();
    const int32 size = static_cast<int32>(g_Balancing->GetPlayerColors()->size());
    for (int32 index : {-1, size, size + 1000, 0x7FFFFFFF}) {
        const CLobbySlotRecord description(CZQStringW(u"Eve"), 1, index, 700, 800);
        std::vector<int32> record {GAMECMD_PLAYER_DESCRIPTION, 0};
        const std::vector<int32> payload = description.Encode();
        record.insert(record.end(), payload.begin(), payload.end());
        record[1] = static_cast<int32>(payload.size());
        Dispatch(record, 1);
        EXPECT_EQ(g_GameCreateParameters.GetPlayerInfo(1), nullptr) << index;
    }
    EXPECT_EQ(m_Control->m_NetEngine.GetReceivedDescriptionCount(), 0);
}

// A start has two stages. Dispatch marks the game as running and keeps the request;
// RunRequestedGameStarts then writes the global set-up and prepares the level. The same record
// from slot 1 leaves no request behind, so running the starts after it changes nothing.
TEST_F(GameCommandsTest, NetworkGameStartPreparesTheLevelOfTheParameters)
{
    m_Control->SetCommandReceivers(nullptr);
    CGameCreateParameters params;
    params.m_RandomMap = true;
    params.ParseRandomMapString(CZQStringW(u"RandomMap(1,2,3,4,5,6,7,8,9)"));
    params.SetPlayerInfo(Human(0));
    // The game id the host drew.
    params.m_GameId = 123456789;
    std::vector<int32> payload;
    params.ToIntVector(payload);
    std::vector<int32> record {GAMECMD_START_NETWORK_GAME, static_cast<int32>(payload.size())};
    record.insert(record.end(), payload.begin(), payload.end());
    // Only the host (slot 0) starts the game.
    Dispatch(record, 1);
    m_Control->RunRequestedGameStarts();
    EXPECT_EQ(m_Control->m_GameRunning, 0);
    EXPECT_TRUE(g_GameCreateParameters.GetRandomMapString().IsEmpty());
    // The game job's thread handles the command while the GUI job and the
    // main thread read the main control: the start waits for the sync point.
    m_Control->m_MenuMusicCount = 5;
    const int32 flags = m_Control->m_Flags;
    std::thread gameJob([&] { Dispatch(record, 0); });
    // Joined at once, so the checks that follow read the main control after the handler has
    // finished and without a race.
    gameJob.join();
    EXPECT_EQ(m_Control->m_GameRunning, 1);
    EXPECT_EQ(m_Control->m_Flags, flags);
    EXPECT_EQ(m_Control->m_MenuMusicCount, 5);
    // The global set-up is still the old one although m_GameRunning is already 1; it changes with
    // the call below.
    EXPECT_TRUE(g_GameCreateParameters.GetRandomMapString().IsEmpty());
    m_Control->RunRequestedGameStarts();
    EXPECT_EQ(m_Control->m_MenuMusicCount, 0);
    EXPECT_TRUE(g_GameCreateParameters.GetRandomMapString() == params.GetRandomMapString());
    EXPECT_TRUE(g_GameCreateParameters.m_RandomMap);
    EXPECT_EQ(g_GameCreateParameters.m_GameId, 123456789) << "every participant keeps the host's game id";
    ASSERT_EQ(g_GameCreateParameters.m_PlayerInfos.size(), 1u);
    EXPECT_NE(m_Control->m_Flags & 0x8, 0);
}

// Each game counts its ticks from the start: a second game in the same run
// must not be compared with the checksums the first one left.
TEST_F(GameCommandsTest, NewGameStartClearsTheChecksumsOfTheLastGame)
{
    m_Control->SetCommandReceivers(nullptr);
    ASSERT_TRUE(m_Control->m_NetEngine.SetUpSession(CGameCreateParameters()));
    CGameCreateParameters params;
    params.m_RandomMap = true;
    params.ParseRandomMapString(CZQStringW(u"RandomMap(1,2,3,4,5,6,7,8,9)"));
    params.SetPlayerInfo(Human(0));
    std::vector<int32> start {GAMECMD_START_NETWORK_GAME, 0};
    std::vector<int32> payload;
    params.ToIntVector(payload);
    start.insert(start.end(), payload.begin(), payload.end());
    start[1] = static_cast<int32>(payload.size());
    // Sends a record through the session and runs the ticks that bring it back, so each step has
    // taken effect before the next one starts.
    const auto post = [&](const std::vector<int32>& record) {
        CMainControl::PostGameCommand(record.data(), m_Control);
        RunTicks(2);
    };

    post(start);
    post({GAMECMD_TICK_CHECKSUM, 2, 5, 111});
    // The table is indexed by tick number, which is why both games meet at entry 5.
    ASSERT_EQ(m_Control->m_ChecksumExchange->m_Checksums.at(5), 111);
    post(start);
    EXPECT_TRUE(m_Control->m_ChecksumExchange->m_Checksums.empty());
    // Had 111 survived the second start, this 222 would count as a mismatch. It is stored as the
    // new first value instead: no box, and m_Checking stays 1.
    post({GAMECMD_TICK_CHECKSUM, 2, 5, 222});
    EXPECT_EQ(s_BoxCount, 0);
    EXPECT_EQ(m_Control->m_ChecksumExchange->m_Checking, 1);
    EXPECT_EQ(m_Control->m_ChecksumExchange->m_Checksums.at(5), 222);
    // Within one game the check still bites. (Dispatched here: the report it
    // posts must not come back, or its trace file would land in the game folder.)
    Dispatch({GAMECMD_TICK_CHECKSUM, 2, 5, 333}, 0);
    EXPECT_EQ(s_BoxCount, 1);
    EXPECT_EQ(m_Control->m_ChecksumExchange->m_Checking, 0);
}

// These two commands are meant to be given by someone other than the object's owner, so the router
// lets them through and hands the sender's slot to the object. The third record, an ordinary
// command from slot 1 for player 0's object, is still dropped.
TEST_F(GameCommandsTest, HandleRouterLetsTheTwoOthersObjectCommandsReachTheObjectWithTheSender)
{
    StartEngine();
    TwoHumanSession();
    Dispatch({GAMECMD_THIRD_PARTY_PURCHASE, 2, m_ObjectOf0, 1}, 1);
    Dispatch({GAMECMD_SCHEDULE_REMOVAL, 3, m_ObjectOf0, 500, 1}, 1);
    Dispatch({0x50000007, 2, m_ObjectOf0, 'A'}, 1);
    ASSERT_EQ(Receivers(), (std::vector<std::string> {"object", "object"}));
    EXPECT_EQ(m_Receivers.m_Deliveries[0].m_Record[0], GAMECMD_THIRD_PARTY_PURCHASE);
    EXPECT_EQ(m_Receivers.m_Deliveries[1].m_Record[0], GAMECMD_SCHEDULE_REMOVAL);
    EXPECT_EQ(m_Receivers.m_Deliveries[0].m_Slot, 1);
    // An owner's command in a checked session carries its slot; a direct one
    // carries the direct sender.
    Dispatch({0x50000007, 2, m_ObjectOf1, 'A'}, 1);
    Dispatch({0x50000007, 2, m_ObjectOf1, 'A'}, GAMECMD_SENDER_DIRECT);
    ASSERT_EQ(m_Receivers.m_Deliveries.size(), 4u);
    EXPECT_EQ(m_Receivers.m_Deliveries[2].m_Slot, 1);
    EXPECT_EQ(m_Receivers.m_Deliveries[3].m_Slot, GAMECMD_SENDER_DIRECT);
}

// The router passes both purchases, so here the object itself compares the buyer, argument 1, with
// the sender's slot. The 77 in m_PartnerHID is a marker: still 77 means refused, -1 means the
// trade was reset and the purchase taken.
TEST_F(GameCommandsTest, HandleThirdPartyPurchaseActsOnlyForTheIssuingBuyer)
{
    StartEngine();
    TwoHumanSession();
    m_Control->SetCommandReceivers(nullptr);
    CActiveTransaction* trade = m_Engine->GetActiveTransaction();
    ASSERT_NE(trade, nullptr);
    // Slot 1 buys from player 0's object: refused for buyer 0, taken for buyer 1
    // (the purchase first puts the active trade back into its empty state).
    trade->m_PartnerHID = 77;
    Dispatch({GAMECMD_THIRD_PARTY_PURCHASE, 2, m_ObjectOf0, 0}, 1);
    EXPECT_EQ(trade->m_PartnerHID, 77);
    Dispatch({GAMECMD_THIRD_PARTY_PURCHASE, 2, m_ObjectOf0, 1}, 1);
    EXPECT_EQ(trade->m_PartnerHID, -1);
    // An ordinary command for another slot's object is still dropped.
    Dispatch({0x50000007, 2, m_ObjectOf0, 'B'}, 1);
    EXPECT_TRUE(GetHandleByHID(m_ObjectOf0, m_Engine->GetWorldManager())->GetHandleName().IsEmpty());
}

// The object belongs to player 1 while the sender is slot 0, which a one-human session allows. The
// name arrives as one character per argument, so "Hi" makes three arguments with the object id.
TEST_F(GameCommandsTest, HandleCommandsPostedInASingleSlotSessionActAtTheNextTick)
{
    StartEngine();
    m_Control->SetCommandReceivers(nullptr);
    ASSERT_TRUE(m_Control->m_NetEngine.SetUpSession(CGameCreateParameters()));
    CHandle* object = GetHandleByHID(m_ObjectOf1, m_Engine->GetWorldManager());
    ASSERT_NE(object, nullptr);
    m_Control->PostGameCommand(std::vector<int32> {0x50000007, 3, m_ObjectOf1, 'H', 'i'});
    m_Control->PostGameCommand(std::vector<int32> {0x50000009, 2, m_ObjectOf1, 1});
    EXPECT_TRUE(object->GetHandleName().IsEmpty());
    RunTicks(3);
    EXPECT_EQ(object->GetHandleName(), CZQStringW("Hi"));
    // Argument 1 of the second command ends up as 90 in fixed point with 4096 to the unit: 90 *
    // 4096 = 368640.
    EXPECT_EQ(object->m_Direction, 90 * 4096);
}

// The host's whole set-up travels as the start command through the local
// session and the main control into every participant's global instance;
// what the form does not carry stays the receiver's.
TEST_F(GameCommandsTest, TheStartCommandCarriesTheHostsSetUpIntoTheGlobalInstance)
{
    m_Control->SetCommandReceivers(nullptr);
    ASSERT_TRUE(m_Control->m_NetEngine.SetUpSession(CGameCreateParameters()));
    CGameCreateParameters host = GameSetupTest::FullySet();
    std::vector<int32> start {GAMECMD_START_NETWORK_GAME, 0};
    const std::vector<int32> payload = CGameCreateParameters::ToIntList(host);
    start.insert(start.end(), payload.begin(), payload.end());
    start[1] = static_cast<int32>(payload.size());
    // Both values are set on the receiving side to show the two outcomes: m_NetIsHost is not
    // carried and stays 1, while the 5 gives way to the current profile's id.
    g_GameCreateParameters.m_NetIsHost = 1;
    g_GameCreateParameters.m_InitialProfileID = 5;
    CMainControl::PostGameCommand(start.data(), m_Control);
    RunTicks(2);
    m_Control->RunRequestedGameStarts();
    EXPECT_EQ(m_Control->m_GameRunning, 1);
    // The start prepares the level: the difficulty follows its set-up, and
    // the initial profile is this machine's current one.
    CGameCreateParameters expected = host;
    // The level start recomputes the difficulty on the receiver, so the expected copy needs the
    // same step before the two are compared.
    expected.UpdateDifficulty();
    GameSetupTest::ExpectEqualNetworkMembers(g_GameCreateParameters, expected);
    EXPECT_EQ(g_GameCreateParameters.m_NetIsHost, 1);
    ASSERT_NE(CPlayerProfiles::GetInstance(), nullptr);
    EXPECT_EQ(g_GameCreateParameters.m_InitialProfileID, CPlayerProfiles::GetInstance()->GetCurrentProfileID());
    EXPECT_TRUE(g_GameCreateParameters.m_ZQUFiles.GetEntries().empty());

    // A cut start changes nothing.
    CGameCreateParameters other;
    other.m_Seed = 777;
    std::vector<int32> cut {GAMECMD_START_NETWORK_GAME, 0};
    const std::vector<int32> otherPayload = CGameCreateParameters::ToIntList(other);
    // Leaves out the last payload value. The count is set to match the shorter payload, so the
    // record itself is well formed and it is the decoding of the set-up that has to refuse it.
    cut.insert(cut.end(), otherPayload.begin(), otherPayload.end() - 1);
    cut[1] = static_cast<int32>(otherPayload.size() - 1);
    Dispatch(cut, 0);
    m_Control->RunRequestedGameStarts();
    // 777 would show up here if any part of the cut set-up had been taken over.
    EXPECT_EQ(g_GameCreateParameters.m_Seed, host.m_Seed);
}

// The game library keeps this program's build stamp beside the set-up; it
// must be the main control's build.
TEST(GameSetupBuildStamp, TheStampIsTheMainControlsBuild)
{
    // The stamp holds the build counter in two places, and both have to match; changing the main
    // control's counter without the stamp fails here.
    EXPECT_EQ(kGameBuildStamp[3], CMainControl::GetBuildCounter());
    EXPECT_EQ(kGameBuildStamp[6], CMainControl::GetBuildCounter());
    CGameCreateParameters params;
    EXPECT_TRUE(params.IsBuildCounterSupported());
}

// A player action names two players (from, to): a peer sends it only as one
// of them, so that no slot offers another player's ship or trades in others' names.
TEST_F(GameCommandsTest, APeersPlayerActionCountsOnlyWhenItIsOneOfItsTwoPlayers)
{
    StartEngine();
    TwoHumanSession();
    constexpr int32 kAction = CWorldManager::kCmdPlayerAction;
    struct SCase {
        std::vector<int32> m_Record;
        int32 m_Slot;
        bool m_Delivered;
    };
    const SCase cases[] = {
        // The ship sale {136, partner owner, ship owner, ship}: the ship's owner offers.
        {{kAction, 4, 136, 2, 0, 500}, 0, true},
        {{kAction, 4, 136, 2, 0, 500}, 1, false},
        // Its decline comes back from the partner, named first.
        {{kAction, 3, 138, 0, 1}, 1, true},
        {{kAction, 3, 60, 1, 2}, 0, false},
        // Too short to name both players.
        {{kAction, 2, 60, 0}, 0, false},
        {{kAction, 4, 136, 2, 0, 500}, GAMECMD_SENDER_DIRECT, true},
    };
    for (const SCase& c : cases) {
        m_Receivers.m_Deliveries.clear();
        Dispatch(c.m_Record, c.m_Slot);
        EXPECT_EQ(m_Receivers.m_Deliveries.size(), c.m_Delivered ? 1u : 0u)
            << ::testing::PrintToString(c.m_Record) << " from slot " << c.m_Slot;
    }
}

// The player's position depends on the command: argument 1 for 0x7000001E, argument 0 for the
// other three. In {0x7000001E, 3, 10, 1, 200010} the 10 is the quest's owner and the 1 has to
// match slot 1; a check on argument 0 would refuse it.
TEST_F(GameCommandsTest, PeerQuestAnswersCountOnlyForTheSendersPlayer)
{
    StartEngine();
    TwoHumanSession();
    struct SCase {
        std::vector<int32> m_Record;
        int32 m_Slot;
        bool m_Delivered;
    };
    const SCase cases[] = {
        // Accept a start: owner, the accepting player, the quest GUID.
        {{0x7000001E, 3, 10, 1, 200010}, 1, true},
        {{0x7000001E, 3, 10, 0, 200010}, 1, false},
        // Accept an invitation, deny a start, decline an invitation: the player first.
        {{0x7000001D, 3, 1, 4, 0}, 1, true},
        {{0x7000001D, 3, 0, 4, 0}, 1, false},
        {{0x7000002C, 2, 0, 4}, 1, false},
        {{0x7000002C, 2, 1, 4}, 1, true},
        {{0x7000002D, 2, 0, 4}, 1, false},
        {{0x7000002D, 2, 0, 4}, 0, true},
        // Too short to name its player: not taken from a peer.
        {{0x7000001E, 1, 10}, 1, false},
        {{0x7000001E, 3, 10, 0, 200010}, GAMECMD_SENDER_DIRECT, true},
    };
    for (const SCase& c : cases) {
        m_Receivers.m_Deliveries.clear();
        // The slot decides the result: {0x7000002D, 2, 0, 4} is dropped from slot 1 and delivered
        // from slot 0.
        Dispatch(c.m_Record, c.m_Slot);
        EXPECT_EQ(m_Receivers.m_Deliveries.size(), c.m_Delivered ? 1u : 0u)
            << std::hex << c.m_Record[0] << std::dec << " from slot " << c.m_Slot;
    }
}
