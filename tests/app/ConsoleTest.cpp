// The developer console on its own: the text ring and its rows, the lines it
// refuses, "cd" and the path of relative lines, script files, the key
// bindings it makes and looks up, and debug channel 1.
#include "app/Console.h"
#include "app/Dispatcher.h"
#include "app/KeyFunctionTable.h"
#include "engine/services/Logger.h"
#include "engine/services/SocketManager.h"
#include "tests/Game/Ablauf/TriggerDebuggerPeer.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// A node whose one command "run" notes the path it was reached by.
class CNoteDispatcher : public CDispatcher
{
public:
    // The list is borrowed, not owned: all nodes of a tree write to the same one, so it must
    // outlive them and its order is the order of the runs.
    CNoteDispatcher(const char* name, std::vector<std::string>* ran) : CDispatcher(name), m_Ran(ran)
    {
        RegisterCommand("run", 1, 0);
        RegisterCommand("togglepause", 2, 0);
        RegisterCommand("quicksave", 3, 0);
    }
    CZQString Dispatch(int32 commandId) override
    {
        // Indexed by command id, so the empty first entry fills the unused id 0. A new command
        // needs both its RegisterCommand and an entry here. Only the node's own name is noted, not
        // its full path: "run" in "/game/wm" gives "wm/run", and the nameless root gives "/run".
        static const char* const kNames[] = {"", "run", "togglepause", "quicksave"};
        m_Ran->push_back(std::string(GetName().GetString()) + "/" + kNames[commandId]);
        // Only "quicksave" has a reply; the tests below look for this "ok" in the console's rows
        // and on the debug channel.
        return commandId == 3 ? CZQString("ok") : CZQString();
    }

private:
    std::vector<std::string>* m_Ran;
};

// A root with "game" and "wm" below it.
struct STree
{
    STree()
    {
        m_Root = new CNoteDispatcher("", &m_Ran);
        CDispatcher* game = new CNoteDispatcher("game", &m_Ran);
        CDispatcher::AttachChild(game, m_Root);
        CDispatcher::AttachChild(new CNoteDispatcher("wm", &m_Ran), game);
    }
    // The destructor's body runs before the members go, so m_Ran is still alive while the nodes
    // that point at it are deleted.
    ~STree() { delete m_Root; }
    std::vector<std::string> m_Ran;
    CDispatcher* m_Root;
};

// The texts of the visible rows, oldest first. Rows not yet filled are left out, while a printed
// empty line counts as "". Before the first line the result is empty, so back() needs a Print
// first.
std::vector<std::string> Visible(CConsole& console)
{
    std::vector<CZQString> lines;
    console.GetVisibleLines(lines);
    std::vector<std::string> texts;
    for (const CZQString& line : lines)
        texts.push_back(line.GetString());
    return texts;
}

class ConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hold is kept outside the fixture and would reach the next test, so it is cleared
        // both before and after.
        ClearConsoleHold();
        m_OldFolder = std::filesystem::current_path();
        // Script files are named without a folder, so the working folder decides where WriteFile
        // and ExecuteFile find them.
        std::filesystem::current_path(m_Folder.Path());
    }
    void TearDown() override
    {
        ClearConsoleHold();
        // The old folder comes back here because m_Folder is destroyed only after TearDown, and
        // should not be the working folder by then.
        std::filesystem::current_path(m_OldFolder);
    }
    void WriteFile(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

    CAppTempFolder m_Folder;
    std::filesystem::path m_OldFolder;
    // Shared by all consoles of one test: bindings and the active layout stay in the table when
    // another console is made on it.
    CKeyFunctionTable m_Keys;
};

} // namespace

// A row window of 10 rows (height 132) after n lines "1" .. "n": the newest
// lines in the lowest rows, empty rows above, 1022 lines held at most.
TEST_F(ConsoleTest, TheRowsShowTheNewestLinesOfTheRing)
{
    // No line, fewer lines than rows, the ring just full, one and two lines past that, and more
    // than two rounds (2 * 1022 = 2044). With 5 lines the rows show 1 to 5, with 2050 they show
    // 2041 to 2050.
    for (const int32 count : {0, 5, 1022, 1023, 1024, 2050}) {
        SCOPED_TRACE(count);
        CConsole console(&m_Keys);
        console.Init(640, 132);
        for (int32 i = 1; i <= count; ++i)
            console.Print(std::to_string(i).c_str());
        EXPECT_EQ(console.GetRowCount(), count > 0 ? 10 : 0) << "the rows are made at the first line";
        std::vector<std::string> expected;
        for (int32 i = std::max(1, count - 9); i <= count; ++i)
            expected.push_back(std::to_string(i));
        EXPECT_EQ(Visible(console), expected);
    }
    // The ring holds 1022 lines once full.
    CConsole console(&m_Keys);
    // A height of 12 * 1100 gives 1099 rows, more than the ring can fill, so the ring and not the
    // window sets the limit. Of 1100 lines the first 78 are gone: 1100 - 1022 + 1 = 79.
    console.Init(640, 12 * 1100);
    for (int32 i = 1; i <= 1100; ++i)
        console.Print(std::to_string(i).c_str());
    const std::vector<std::string> held = Visible(console);
    ASSERT_EQ(held.size(), 1022u);
    EXPECT_EQ(held.front(), "79");
    EXPECT_EQ(held.back(), "1100");
}

TEST_F(ConsoleTest, TextIsCutAtLineFeedsAndLongLinesAreCut)
{
    CConsole console(&m_Keys);
    console.Print("before Init");
    console.Init(640, 132);
    EXPECT_TRUE(Visible(console).empty()) << "nothing is printed before Init";
    // The double line feed keeps an empty line between the two, but the feed at the end starts no
    // fourth line.
    console.Print("a\n\nb\n");
    EXPECT_EQ(Visible(console), (std::vector<std::string> {"a", "", "b"}));
    console.Print(std::string(5000, 'x').c_str());
    const std::vector<std::string> lines = Visible(console);
    // The rest of a long line is dropped, not carried on to a new row; otherwise the last row
    // would hold the remaining 905 characters.
    EXPECT_EQ(lines.back(), std::string(4095, 'x'));
    // Latin-1 survives the wide ring.
    console.Print("\xE4\xF6\xFC");
    EXPECT_EQ(Visible(console).back(), "\xE4\xF6\xFC");
}

TEST_F(ConsoleTest, ASizeChangeTakesEffectAtTheNextLine)
{
    CConsole console(&m_Keys);
    console.SetScreenSize(640, 240);
    // The size given to Init replaces the one set before it: 60 / 12 - 1 = 4 rows, not the 19 of
    // height 240.
    console.Init(640, 60);
    console.Print("one");
    EXPECT_EQ(console.GetRowCount(), 4);
    // Rows are height / 12 rounded down, less one: 240 gives 19, 12 gives 0 and 25 gives 1. Height
    // 1 is too small to count and leaves the 19 rows of the step before, so the order of these
    // pairs matters.
    for (const auto& [height, rows] : std::vector<std::pair<int32, int32>> {{240, 19}, {1, 19}, {12, 0}, {25, 1}}) {
        console.SetScreenSize(640, height);
        console.Print("line");
        EXPECT_EQ(console.GetRowCount(), rows) << height;
    }
    EXPECT_EQ(Visible(console), (std::vector<std::string> {"line"}));
}

TEST_F(ConsoleTest, LinesAreRunUnderTheCurrentPathAndCdMovesIt)
{
    // m_Start is run first unless it is empty, then m_Line; m_Path is the path afterwards. The
    // loop reads m_Queued only as null or not, for no pending line or one.
    struct SCase
    {
        const char* m_Start;
        const char* m_Line;
        const char* m_Path;
        const char* m_Queued;
    };
    // A "cd" acts at once and is never queued. It ignores case and takes the node's own spelling,
    // stays put at the root or for an unknown node, and climbs with or without the space before
    // "..". A bare "cd" is no path change but an ordinary line, queued under the current path.
    const SCase cases[] = {
        {"", "cd..", "/", nullptr},
        {"", "CD GAME", "/game/", nullptr},
        {"cd game", "cd wm", "/game/wm/", nullptr},
        {"cd game/wm", "cd /", "/", nullptr},
        {"cd game", "cd nothing", "/game/", nullptr},
        {"cd game/wm", "cd ..", "/game/", nullptr},
        {"cd game/wm", "cd..", "/game/", nullptr},
        {"cd game", "cd", "/game/", "game/cd"},
        {"cd game", "togglepause", "/game/", "game/togglepause"},
        {"cd game", "/togglepause", "/game/", "togglepause"},
        {"", "", "/", nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Line);
        STree tree;
        CConsole console(&m_Keys);
        console.SetRootDispatcher(tree.m_Root);
        if (c.m_Start[0] != '\0')
            console.ExecuteLine(c.m_Start);
        // The reply is empty in every case, even for a "cd" to a node that does not exist; only
        // the path tells whether it worked.
        EXPECT_TRUE(console.ExecuteLine(c.m_Line).IsEmpty());
        EXPECT_STREQ(console.GetCurrentPath().GetString(), c.m_Path);
        EXPECT_EQ(tree.m_Root->GetPendingLineCount(), c.m_Queued ? 1u : 0u);
    }
    // The queued line runs at the next ProcessQueue, where the path says.
    STree tree;
    CConsole console(&m_Keys);
    console.Init(640, 132);
    console.SetRootDispatcher(tree.m_Root);
    console.ExecuteLine("cd game");
    console.ExecuteLine("togglepause");
    // The path is fixed when a line is entered, not when it runs: "togglepause" still goes to
    // "game" although the path has moved on to "wm" before the queue is processed.
    console.ExecuteLine("cd wm");
    console.ExecuteLine("run");
    EXPECT_TRUE(tree.m_Ran.empty());
    // Each call runs one line, so two lines need two calls.
    console.ProcessQueue();
    console.ProcessQueue();
    EXPECT_EQ(tree.m_Ran, (std::vector<std::string> {"game/togglepause", "wm/run"}));
}

TEST_F(ConsoleTest, ADisabledLineIsRefusedOnlyWhenItMatchesExactly)
{
    STree tree;
    CConsole console(&m_Keys);
    console.SetRootDispatcher(tree.m_Root);
    console.DisableCommand("/game/togglepause");
    EXPECT_STREQ(console.ExecuteLine("/game/togglepause").GetString(), "Disabled: /game/togglepause");
    EXPECT_EQ(tree.m_Root->GetPendingLineCount(), 0u);
    // Another case or an added argument list makes a different text, so both lines pass and are
    // queued.
    for (const char* other : {"/GAME/togglepause", "/game/togglepause(1)"})
        EXPECT_TRUE(console.ExecuteLine(other).IsEmpty()) << other;
    EXPECT_EQ(tree.m_Root->GetPendingLineCount(), 2u);
    console.EnableCommand("/game/togglepause");
    EXPECT_TRUE(console.ExecuteLine("/game/togglepause").IsEmpty());
    // A refused line is refused also without a tree; other lines then do nothing.
    CConsole lone(&m_Keys);
    // The list of disabled lines is looked at before the tree is needed, so the refusal comes
    // without a root dispatcher too.
    lone.DisableCommand("x");
    EXPECT_STREQ(lone.ExecuteLine("x").GetString(), "Disabled: x");
    EXPECT_TRUE(lone.ExecuteLine("cd game").IsEmpty());
    EXPECT_STREQ(lone.GetCurrentPath().GetString(), "/");
}

TEST_F(ConsoleTest, AScriptFilesLinesRunInOrderAtTheFollowingQueueRuns)
{
    STree tree;
    CConsole console(&m_Keys);
    console.SetRootDispatcher(tree.m_Root);
    // Mixes both kinds of line end with an empty line, which queues nothing. The two "cd" lines
    // move the path while the file is read, so the three "run" lines go to "/game/", the root and
    // "/game/wm/".
    WriteFile("script.ini", "cd game\r\nrun\r\n/run\r\n\r\ncd wm\nrun\n");
    EXPECT_FALSE(console.ExecuteFile("script.ini")) << "not before Init";
    console.Init(640, 132);
    EXPECT_FALSE(console.ExecuteFile("missing.ini"));
    EXPECT_EQ(tree.m_Root->GetPendingLineCount(), 0u);
    SetConsoleHold(true);
    EXPECT_TRUE(console.ExecuteFile("script.ini"));
    // The hold does not stop the reading: the lines already wait in the root's queue and the path
    // has moved. Only running them is held back.
    EXPECT_EQ(console.GetWaitingScriptLineCount(), 0u);
    EXPECT_STREQ(console.GetCurrentPath().GetString(), "/game/wm/");
    console.ProcessQueue();
    EXPECT_TRUE(tree.m_Ran.empty()) << "held lines wait";
    ClearConsoleHold();
    for (int32 i = 0; i < 3; ++i)
        console.ProcessQueue();
    EXPECT_EQ(tree.m_Ran, (std::vector<std::string> {"game/run", "/run", "wm/run"}));
    // An empty name only runs what waits.
    EXPECT_TRUE(console.ExecuteFile(""));
}

TEST_F(ConsoleTest, BindRepliesAndBindsAConsoleLineThatKeysRun)
{
    STree tree;
    CConsole console(&m_Keys);
    console.Init(640, 132);
    console.SetRootDispatcher(tree.m_Root);
    // A layout index outside the table is refused with a reply and binds nothing.
    EXPECT_STREQ(console.Bind("/quicksave", "F5", 7).GetString(), "unknown Keyboardlayout");
    EXPECT_STREQ(console.Bind("/quicksave", "F5", -1).GetString(), "unknown Keyboardlayout");
    EXPECT_STREQ(console.Bind("/quicksave", "F5", 0).GetString(),
                 "Das Kommando [/quicksave] wurde an Tastenkombination [F5] gebunden\n");
    const CKeyDef f5(CZQString("F5"));
    CKeyDef key;
    ASSERT_TRUE(console.GetKeyForCommand("/quicksave", key));
    EXPECT_TRUE(CKeyDef::Matches(key, f5));
    // The key only queues its line; ProcessQueue runs it and prints the reply.
    EXPECT_TRUE(console.OnKey(f5));
    console.ProcessQueue();
    EXPECT_EQ(tree.m_Ran, (std::vector<std::string> {"/quicksave"}));
    EXPECT_EQ(Visible(console).back(), "ok");
    // Held: handled, not run.
    SetConsoleHold(true);
    EXPECT_TRUE(console.OnKey(f5));
    ClearConsoleHold();
    EXPECT_EQ(tree.m_Root->GetPendingLineCount(), 0u);
    // Another layout active, or none: the key is not bound there.
    console.SetKeyLayout(2);
    // The binding was made in layout 0 and is looked up only in the active layout.
    EXPECT_FALSE(console.OnKey(f5));
    console.SetKeyLayout(-1);
    EXPECT_FALSE(console.GetKeyForCommand("/quicksave", key));
    console.SetKeyLayout(5);
    EXPECT_EQ(m_Keys.GetActiveLayoutIndex(), -1) << "5 and up are ignored";
    // An index beyond the layouts reads layout 0.
    m_Keys.SetActiveLayoutIndex(7);
    EXPECT_TRUE(console.GetKeyForCommand("/quicksave", key));
    // Back to the layout that holds the bindings, so the refusals below do not come from the
    // layout.
    console.SetKeyLayout(0);
    // A program key function on the same keys is no console line.
    m_Keys.AddFromText("KD_X", 0, "F6");
    CZQString line;
    EXPECT_FALSE(console.GetBoundCommand(CKeyDef(CZQString("F6")), line));
    EXPECT_FALSE(console.GetKeyForCommand("KD_X", key));
    // Before Init a key does nothing.
    CConsole fresh(&m_Keys);
    // F5 is still bound in the shared table, so a missing binding is not what makes this false.
    EXPECT_FALSE(fresh.OnKey(f5));
}

// Channel 1 on a free loopback port: listing, running a line with its reply
// coming back as text, and the echo flags.
TEST_F(ConsoleTest, DebugChannelOneListsRunsAndEchoes)
{
    // The manager is shared by the whole process, so the channel is switched off again at the end
    // of the test.
    CSocketManager* sockets = CSocketManager::Instance();
    // Off while the console is made, so it does not take the table's port.
    sockets->SetChannelEnabled(CConsole::kChannel, false);
    STree tree;
    CConsole console(&m_Keys);
    EXPECT_EQ(sockets->GetListenPort(CConsole::kChannel), -1) << "a disabled channel opens nothing";
    sockets->SetChannelEnabled(CConsole::kChannel, true);
    console.Init(640, 132);
    console.SetRootDispatcher(tree.m_Root);
    // Port 0 lets the system choose a free port, which the peer then has to ask for.
    ASSERT_TRUE(console.OpenSocket(CConsole::kChannel, SOCKET_PROTOCOL_TCP, 0));
    CTriggerDebuggerPeer peer;
    ASSERT_TRUE(peer.Connect(sockets->GetListenPort(CConsole::kChannel)));
    ASSERT_TRUE(peer.PumpUntil([&] { return console.GetClientCount() == 1; }));

    ASSERT_TRUE(peer.Send(CConsole::kMsgListCommands));
    // Three nodes with three commands each make nine frames, from the root down to "wm". Within a
    // node "quicksave" comes first and "togglepause" last, unlike the order of registration.
    ASSERT_TRUE(peer.PumpUntil([&] { return peer.m_Frames.size() >= 9; }));
    std::vector<std::string> listed = peer.Take();
    ASSERT_EQ(listed.size(), 9u);
    EXPECT_EQ(listed.front(), "0 '/quicksave()'");
    EXPECT_EQ(listed.back(), "0 '/game/wm/togglepause()'");

    ASSERT_TRUE(peer.Send(CConsole::kMsgExecute, CTriggerDebuggerPeer::Text("quicksave")));
    // The message only queues the line, so the peer is pumped until it is pending and the console
    // then runs it. The reply goes out with "\r\n" added.
    ASSERT_TRUE(peer.PumpUntil([&] { return tree.m_Root->GetPendingLineCount() == 1; }));
    console.ProcessQueue();
    ASSERT_TRUE(peer.ReadUntil(CConsole::kMsgText));
    EXPECT_EQ(peer.Take(), (std::vector<std::string> {"2 'ok\r\n'"}));
    EXPECT_EQ(tree.m_Ran, (std::vector<std::string> {"/quicksave"}));

    // A field of two bytes carries no flags; a word of 0 stops the echo.
    ASSERT_TRUE(peer.Send(CConsole::kMsgEchoFlags, {2u, 0u}));
    // This line follows the flags message on the same connection, so once it is pending the flags
    // message has been handled, and an unchanged 1 means it was ignored.
    ASSERT_TRUE(peer.Send(CConsole::kMsgExecute, CTriggerDebuggerPeer::Text("/quicksave")));
    ASSERT_TRUE(peer.PumpUntil([&] { return tree.m_Root->GetPendingLineCount() == 1; }));
    EXPECT_EQ(console.GetEchoFlags(), 1);
    ASSERT_TRUE(peer.Send(CConsole::kMsgEchoFlags, {4u, 0u}));
    ASSERT_TRUE(peer.PumpUntil([&] { return console.GetEchoFlags() == 0; }));
    // The reply "ok" and the text "quiet" fall into the time without echo. Had either been sent,
    // it would stand before "loud" in the frames taken below.
    console.ProcessQueue();
    console.Print("quiet");
    ASSERT_TRUE(peer.Send(CConsole::kMsgEchoFlags, {4u, 1u}));
    ASSERT_TRUE(peer.PumpUntil([&] { return console.GetEchoFlags() == 1; }));
    console.Print("loud");
    ASSERT_TRUE(peer.ReadUntil(CConsole::kMsgText));
    EXPECT_EQ(peer.Take(), (std::vector<std::string> {"2 'loud\r\n'"}));
    EXPECT_EQ(Visible(console).back(), "loud");
    sockets->SetChannelEnabled(CConsole::kChannel, false);
}

TEST_F(ConsoleTest, LoggerMessagesArePrintedWithTheirContext)
{
    CConsole console(&m_Keys);
    console.Init(640, 132);
    CLogger::GetInstance()->Log("App", "Console", "third", "hello");
    // The first two names and the message are joined with colons; the third name is not printed.
    EXPECT_EQ(Visible(console).back(), "App:Console:hello");
}
