/*
 * Feeds text lines to the console's command tree and compares the replies and side effects. A line
 * is queued on a root node; ProcessQueue then matches the path and command name, parses the
 * argument list and calls Dispatch with the command's id. The DispatcherTest cases run on
 * recording nodes, which keep the ids and arguments they received, so parsing is checked without a
 * game. The later cases build the real node classes, first without an engine and then under a
 * CGameEngine that hangs its nodes below a CDispatcherRoot. Nodes passed to AttachChild belong to
 * their parent, which is why tests create children with new and never delete them.
 */
#include "platform/Locale.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "app/Dispatcher.h"
#include "app/DispatcherGameEngine.h"
#include "app/DispatcherKI.h"
#include "app/DispatcherRoot.h"
#include "menus/hud/GUIListenerHelper.h"

#include <gtest/gtest.h>

#include <unistd.h>


#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A node that records the arguments each command saw and answers its id.
class CRecordingDispatcher : public CDispatcher
{
public:
    // The counter is optional and belongs to the caller, who must keep it alive longer than the
    // node because the destructor writes to it.
    explicit CRecordingDispatcher(const char* name, int32* deletions = nullptr)
        : CDispatcher(name), m_Deletions(deletions)
    {
    }
    ~CRecordingDispatcher() override
    {
        if (m_Deletions)
            ++*m_Deletions;
    }

    CZQString Dispatch(int32 commandId) override
    {
        m_Ids.push_back(commandId);
        // Sentinels are set anew on each call, so a value from an earlier command can't pass for
        // one read now.
        m_Int = -999;
        m_Float = -999.0f;
        m_Text = "<none>";
        GetIntParam(0, m_Int);
        GetFloatParam(1, m_Float);
        GetStringParam(2, m_Text);
        CZQString reply;
        reply.Format("id %d", commandId);
        return reply;
    }

    // Exposes the current command's argument getters after a run.
    using CDispatcher::GetIntParam;

    int32* m_Deletions;
    // Ids in the order they were dispatched. An empty list proves that a line was refused before
    // Dispatch was reached.
    std::vector<int32> m_Ids;
    int32 m_Int = 0;
    float m_Float = 0.0f;
    CZQString m_Text;
};

// Returns the reply of one line only if the queue was empty before: lines left over from an
// earlier call would be processed first.
CZQString RunLine(CDispatcher& root, const char* line)
{
    root.Enqueue(line);
    return root.ProcessQueue();
}

// Supplies a root with four commands whose ids (1, 2, 3, 9) show up in the reply as "id N", so a
// test can tell from the text which command ran.
class DispatcherTest : public ::testing::Test
{
protected:
    DispatcherTest() : m_Root("")
    {
        // The last argument is the number of parameters, and the AddParameter calls that follow
        // describe the command just registered. Count and calls must agree, and no other
        // registration may come between them.
        m_Root.RegisterCommand("Bare", 1, 0);
        m_Root.RegisterCommand("OneInt", 2, 1);
        m_Root.AddParameter(CDispatcher::PARAM_INT, "value");
        m_Root.RegisterCommand("Mixed", 3, 3);
        m_Root.AddParameter(CDispatcher::PARAM_INT, "i");
        m_Root.AddParameter(CDispatcher::PARAM_FLOAT, "f");
        m_Root.AddParameter(CDispatcher::PARAM_STRING, "s");
        m_Root.RegisterCommand("bind", 9, 3);
        m_Root.AddParameter(CDispatcher::PARAM_STRING, "Tastencode");
        m_Root.AddParameter(CDispatcher::PARAM_STRING, "Konsolenkommando");
        m_Root.AddParameter(CDispatcher::PARAM_INT, "Keyboardlayout");
    }
    // The hold is set through free functions, not on m_Root, so it would outlast the fixture.
    // Clearing it here keeps a test that stops early from blocking the queues of later tests.
    ~DispatcherTest() override { ClearConsoleHold(); }

    CRecordingDispatcher m_Root;
};
} // namespace

TEST_F(DispatcherTest, NamesMatchInAnyCase)
{
    // The root takes ownership on attach, yet the pointer stays usable for checks because m_Root
    // lives until the test ends.
    CRecordingDispatcher* child = new CRecordingDispatcher("Game");
    child->RegisterCommand("TogglePause", 15, 0);
    CDispatcher::AttachChild(child, &m_Root);
    EXPECT_TRUE(RunLine(m_Root, "BARE") == "id 1");
    EXPECT_TRUE(RunLine(m_Root, "GAME/togglepause") == "id 15");
    EXPECT_TRUE(RunLine(m_Root, "game/TOGGLEPAUSE()") == "id 15");
    // Two entries here show that both path lines reached the child and weren't answered by the
    // root.
    EXPECT_EQ(child->m_Ids.size(), 2u);
}

TEST_F(DispatcherTest, CommandWithoutParametersTakesAnyArgumentText)
{
    // With a parameter count of zero the text after the name isn't parsed, so surplus arguments
    // and even an unclosed parenthesis do no harm. Blanks around the name are skipped too.
    const char* lines[] = {"bare", "bare()", "bare(1,2)", "  bare  (x"};
    for (const char* line : lines)
        EXPECT_TRUE(RunLine(m_Root, line) == "id 1") << line;
}

TEST_F(DispatcherTest, IntParameterRules)
{
    // The error reply ends with the signature in its registered spelling, "OneInt", although the
    // lines below type "oneint".
    const CZQString failure =
        CZQString("Fehler in der Parameterliste! Die Parameterliste des Befehls lautet:\n") + "OneInt(int value)";
    // A missing list and a list without its closing parenthesis fail alike, and neither reaches
    // Dispatch.
    EXPECT_TRUE(RunLine(m_Root, "oneint") == failure);
    EXPECT_TRUE(RunLine(m_Root, "oneint(5") == failure);
    EXPECT_TRUE(m_Root.m_Ids.empty());

    struct SCase
    {
        const char* line;
        int32 value;
    };
    // A number is read as far as its digits go: "12x" gives 12 and "abc" gives 0, still as a
    // successful call. Arguments beyond the declared count are ignored, so "3,4,5" yields 3. A
    // value too large for int32 is clamped to 0x7FFFFFFF, not wrapped.
    const SCase cases[] = {{"oneint(42)", 42},  {"oneint( -7 )", -7}, {"oneint(abc)", 0},
                           {"oneint(12x)", 12}, {"oneint(3,4,5)", 3}, {"oneint(99999999999)", 0x7FFFFFFF}};
    for (const SCase& c : cases) {
        EXPECT_TRUE(RunLine(m_Root, c.line) == "id 2") << c.line;
        EXPECT_EQ(m_Root.m_Int, c.value) << c.line;
    }
}

TEST_F(DispatcherTest, MixedArgumentsGoToTheirSlots)
{
    // A slot index is the position in the whole parameter list, not a count per kind: the float is
    // at 1 and the string at 2. The comma inside the quotes belongs to the string and doesn't
    // separate arguments.
    EXPECT_TRUE(RunLine(m_Root, "mixed(4, 2.5, \"a,b\")") == "id 3");
    EXPECT_EQ(m_Root.m_Int, 4);
    EXPECT_FLOAT_EQ(m_Root.m_Float, 2.5f);
    EXPECT_TRUE(m_Root.m_Text == "a,b");
}

TEST_F(DispatcherTest, StringArgumentsAndTheirQuotes)
{
    struct SCase
    {
        const char* line;
        const char* key;
        const char* command;
    };
    // A backslash before a quote yields the quote alone, while a backslash before another
    // character is kept, as in c\d. A string without its closing quote runs on to the list's end,
    // so the third case swallows the comma and the number but not the closing parenthesis.
    const SCase cases[] = {
        {"bind(\"F5\", \"/quicksave\", 0)", "F5", "/quicksave"},
        {"bind(\"a\\\"b\", \"c\\d\", 0)", "a\"b", "c\\d"},
        {"bind(\"x\", \"open, 1)", "x", "open, 1"},
    };
    for (const SCase& c : cases) {
        // A node of its own with just two string parameters, so the third argument in these lines
        // is surplus and the unclosed string of the last case doesn't fail for want of a number.
        CRecordingDispatcher node("");
        node.RegisterCommand("bind", 9, 2);
        node.AddParameter(CDispatcher::PARAM_STRING, "k");
        node.AddParameter(CDispatcher::PARAM_STRING, "c");
        EXPECT_TRUE(RunLine(node, c.line) == "id 9") << c.line;
        CZQString key;
        CZQString command;
        EXPECT_TRUE(node.GetStringParam(0, key));
        EXPECT_TRUE(node.GetStringParam(1, command));
        EXPECT_TRUE(key == c.key) << c.line << " key " << key.GetString();
        EXPECT_TRUE(command == c.command) << c.line << " command " << command.GetString();
    }
    // A string written without quotes is not read: the parse fails.
    EXPECT_TRUE(RunLine(m_Root, "bind(F5, /quicksave, 0)").Find("Fehler in der Parameterliste") == 0);
}

TEST_F(DispatcherTest, GettersCheckKindAndIndex)
{
    // Slots now hold int, float and string at 0, 1 and 2. The calls below ask for the wrong kind
    // (1 as int, 0 as float), one past the end (3) and a negative index.
    RunLine(m_Root, "mixed(1, 2, \"s\")");
    int32 i = 5;
    float f = 5.0f;
    CZQString s("keep");
    EXPECT_FALSE(m_Root.GetIntParam(1, i));
    EXPECT_FALSE(m_Root.GetFloatParam(0, f));
    EXPECT_FALSE(m_Root.GetStringParam(3, s));
    EXPECT_FALSE(m_Root.GetIntParam(-1, i));
    // A refused getter must leave the output variable untouched; Dispatch in the recording node
    // relies on this for its sentinels.
    EXPECT_EQ(i, 5);
    EXPECT_FLOAT_EQ(f, 5.0f);
    EXPECT_TRUE(s == "keep");
}

TEST_F(DispatcherTest, UnknownAndEmptyCommands)
{
    EXPECT_TRUE(RunLine(m_Root, "nothing") == "Methode nicht vorhanden");
    // A first path element that names no child is dropped.
    EXPECT_TRUE(RunLine(m_Root, "game/bare") == "id 1");
    // Dropping "game" leaves "togglepause" to be looked up at the root, which has no such command.
    EXPECT_TRUE(RunLine(m_Root, "game/togglepause") == "Methode nicht vorhanden");

    // An empty name ends the run; the lines after it stay queued.
    m_Root.Enqueue("(1)");
    m_Root.Enqueue("bare");
    EXPECT_TRUE(m_Root.ProcessQueue().IsEmpty());
    EXPECT_EQ(m_Root.GetPendingLineCount(), 1u);
    // The next call picks up the line that the empty name had left behind.
    EXPECT_TRUE(m_Root.ProcessQueue() == "id 1");
}

TEST_F(DispatcherTest, HoldKeepsLinesQueuedInOrder)
{
    SetConsoleHold(true);
    m_Root.Enqueue("oneint(1)");
    m_Root.Enqueue("oneint(2)");
    // While the hold is set, ProcessQueue answers empty and consumes nothing.
    EXPECT_TRUE(m_Root.ProcessQueue().IsEmpty());
    EXPECT_TRUE(m_Root.m_Ids.empty());
    EXPECT_TRUE(IsConsoleHeld());
    ClearConsoleHold();
    // One call now runs both lines, since they are for the root itself, and returns a single
    // reply. Both commands have id 2, so the order shows only in m_Int, which ends as 2, the
    // argument of the second line.
    EXPECT_TRUE(m_Root.ProcessQueue() == "id 2");
    EXPECT_EQ(m_Root.m_Ids, (std::vector<int32> {2, 2}));
    EXPECT_EQ(m_Root.m_Int, 2);
}

TEST_F(DispatcherTest, LineForAChildReturnsAtOnceAndLeavesTheRestQueued)
{
    CRecordingDispatcher* child = new CRecordingDispatcher("sub");
    child->RegisterCommand("go", 7, 0);
    CDispatcher::AttachChild(child, &m_Root);
    m_Root.Enqueue("sub/go");
    m_Root.Enqueue("bare");
    // Root commands let the queue run on within one call, but a line handed to a child ends it
    // with the child's reply. A caller that wants "bare" to run as well has to call ProcessQueue
    // again.
    EXPECT_TRUE(m_Root.ProcessQueue() == "id 7");
    EXPECT_EQ(m_Root.GetPendingLineCount(), 1u);
}

TEST_F(DispatcherTest, SignatureAndListing)
{
    EXPECT_TRUE(m_Root.GetSignature("bind") ==
                "bind(String Tastencode, String Konsolenkommando, int Keyboardlayout)");
    // Unlike a typed line, GetSignature doesn't fold case: it finds the lower-case name only, and
    // "Bind" gives an empty answer. The text it returns keeps the registered spelling, hence
    // "Bare()" for "bare".
    EXPECT_TRUE(m_Root.GetSignature("Bind").IsEmpty());
    EXPECT_TRUE(m_Root.GetSignature("bare") == "Bare()");

    CRecordingDispatcher* child = new CRecordingDispatcher("Game");
    child->RegisterCommand("Zeta", 1, 0);
    // Registered after "Zeta" but expected before it, to show that the listing is sorted by name.
    child->RegisterCommand("alpha", 2, 1);
    child->AddParameter(CDispatcher::PARAM_FLOAT, "x");
    CDispatcher::AttachChild(child, &m_Root);
    std::vector<CZQString> lines;
    m_Root.ListCommands(lines, CZQString());
    // The listing differs from GetSignature: names are in lower case with their path, strings
    // appear as char* and no blank follows a comma. A node's own commands come first, then those
    // of its children.
    const std::vector<CZQString> expected = {
        "/bare()",
        "/bind(char* Tastencode,char* Konsolenkommando,int Keyboardlayout)",
        "/mixed(int i,float f,char* s)",
        "/oneint(int value)",
        "/game/alpha(float x)",
        "/game/zeta()",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(DispatcherTest, PathCheckRewritesAndRefuses)
{
    CRecordingDispatcher* game = new CRecordingDispatcher("Game");
    CDispatcher::AttachChild(new CRecordingDispatcher("WM"), game);
    CDispatcher::AttachChild(game, &m_Root);
    struct SCase
    {
        const char* path;
        bool valid;
        const char* rewritten;
    };
    // A valid path starts with a slash and names existing children in any case. It is rewritten in
    // place to lower case without a trailing slash, so "/Game/WM/" becomes "/game/wm". "/game/ki"
    // fails because only WM hangs below Game here.
    const SCase cases[] = {
        {"/GAME/", true, "/game"}, {"/game/Wm", true, "/game/wm"}, {"/Game/WM/", true, "/game/wm"},
        {"/game/ki", false, ""},   {"game", false, ""},            {"", false, ""},
        {"/sound", false, ""},
    };
    for (const SCase& c : cases) {
        CZQString path(c.path);
        EXPECT_EQ(m_Root.ValidatePath(path), c.valid) << c.path;
        // The text is compared for accepted paths only; what a refused path holds afterwards is
        // left open.
        if (c.valid) {
            EXPECT_TRUE(path == c.rewritten) << c.path << " -> " << path.GetString();
        }
    }
}

TEST(Dispatcher, RemoveChildDeletesTheSubtreeAndAttachDeletesTheReplacedNode)
{
    // Declared before root so that it outlives it: root's destructor still deletes a counting
    // node.
    int32 deletions = 0;
    CRecordingDispatcher root("");
    CRecordingDispatcher* game = new CRecordingDispatcher("Game", &deletions);
    CDispatcher::AttachChild(new CRecordingDispatcher("KI", &deletions), game);
    CDispatcher::AttachChild(game, &root);
    CDispatcher::RemoveChild(&root, "GAME");
    // Two deletions: Game and the KI node below it.
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(root.FindChild("game"), nullptr);
    // Removing a name that is no longer there does nothing, so the count stays at 2.
    CDispatcher::RemoveChild(&root, "game");
    EXPECT_EQ(deletions, 2);

    // The parent owns the node it took: one of the same name replaces and deletes it.
    CRecordingDispatcher* first = new CRecordingDispatcher("dup", &deletions);
    CDispatcher::AttachChild(new CRecordingDispatcher("inner", &deletions), first);
    // Differs from "dup" in case only, which is enough to count as the same name when it is
    // attached.
    CRecordingDispatcher* second = new CRecordingDispatcher("DUP", &deletions);
    CDispatcher::AttachChild(first, &root);
    CDispatcher::AttachChild(first, &root);
    EXPECT_EQ(deletions, 2) << "attaching the same node again changes nothing";
    CDispatcher::AttachChild(second, &root);
    EXPECT_EQ(root.FindChild("dup"), second);
    // The count rises from 2 to 4 because the replaced node takes its child "inner" with it.
    EXPECT_EQ(deletions, 4);
    // The replacement has no commands, so the lookup gets as far as the node and fails there.
    EXPECT_TRUE(RunLine(root, "dup/anything") == "Methode nicht vorhanden");
    // A node without a name is never hung in.
    CRecordingDispatcher unnamed("");
    // This node lives on the stack, so the parent must not take it: owning it would mean deleting
    // an object that wasn't created with new.
    CDispatcher::AttachChild(&unnamed, &root);
    EXPECT_EQ(root.FindChild(""), nullptr);
}

// Ten argument slots per kind: a command with more parameters is never
// entered, so no parse can reach past them; ten still fit.
TEST(Dispatcher, MoreThanTenParametersAreRefusedAtRegistration)
{
    CRecordingDispatcher node("");
    // The refusal comes at registration, so the eleven AddParameter calls below find no command to
    // describe and must have no effect.
    node.RegisterCommand("eleven", 1, 11);
    for (int32 i = 0; i < 11; ++i)
        node.AddParameter(CDispatcher::PARAM_INT, "p");
    EXPECT_TRUE(node.GetSignature("eleven").IsEmpty());
    EXPECT_TRUE(RunLine(node, "eleven(1,2,3,4,5,6,7,8,9,10,11)") == "Methode nicht vorhanden");
    EXPECT_TRUE(node.m_Ids.empty());

    node.RegisterCommand("ten", 2, 10);
    for (int32 i = 0; i < 10; ++i)
        node.AddParameter(CDispatcher::PARAM_INT, "p");
    EXPECT_TRUE(RunLine(node, "ten(1,2,3,4,5,6,7,8,9,10)") == "id 2");
    // Slot 0 holds the first of the ten values, so filling the last slot hasn't disturbed it.
    EXPECT_EQ(node.m_Int, 1);
}

// Console numbers read alike whatever locale the process runs in.
TEST(Dispatcher, FloatArgumentsReadInTheCLocale)
{
    // The names are candidates, and a machine may have none of them installed. The checks then
    // still hold but run in the C locale, which the failure message reports through switched.
    Platform::CScopedNumericLocaleForTests locale({"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8"});
    const bool switched = locale.IsSwitched();
    CRecordingDispatcher node("");
    node.RegisterCommand("f", 1, 2);
    node.AddParameter(CDispatcher::PARAM_INT, "i");
    node.AddParameter(CDispatcher::PARAM_FLOAT, "f");
    const bool ran = RunLine(node, "f(1, 2.75)") == "id 1";
    const float halfway = node.m_Float;
    // Text that isn't a number reads as 0 and the command still runs. A result of 0 also proves a
    // second dispatch, since the first run left 2.75 in the node.
    RunLine(node, "f(1, junk)");
    const float junk = node.m_Float;
    // Results are copied to locals first, so the locale is back to normal before the expectations
    // compare and print.
    locale.Restore();
    EXPECT_TRUE(ran);
    // A reader that followed a decimal-comma locale would stop at the point and deliver 2.
    EXPECT_FLOAT_EQ(halfway, 2.75f) << (switched ? "decimal-comma locale" : "C locale only");
    EXPECT_FLOAT_EQ(junk, 0.0f);
}

TEST(Dispatcher, SecondRegistrationOfANameChangesNothing)
{
    CRecordingDispatcher node("");
    node.RegisterCommand("cmd", 1, 1);
    node.AddParameter(CDispatcher::PARAM_INT, "a");
    // The same name in another case counts as taken, so id 1 and its int parameter stay. The
    // AddParameter call after it must be dropped as well; otherwise "stray" would end up on the
    // first command.
    node.RegisterCommand("CMD", 2, 0);
    node.AddParameter(CDispatcher::PARAM_STRING, "stray");
    EXPECT_TRUE(node.GetSignature("cmd") == "cmd(int a)");
    EXPECT_TRUE(RunLine(node, "cmd(3)") == "id 1");
}

TEST(DispatcherGameEngine, RegistersItsThirtyOneCommands)
{
    // Built without an engine, so the replies below come from paths that must not touch it.
    CDispatcherGameEngine node("Game", nullptr);
    EXPECT_TRUE(node.GetName() == "game");
    std::vector<CZQString> lines;
    node.ListCommands(lines, CZQString());
    EXPECT_EQ(lines.size(), 31u);
    EXPECT_TRUE(node.GetSignature("executetalent") == "executetalent(int GUID, int target)");
    // The camera editor's helpers answer "OK" also without a camera control.
    for (const char* line : {"camseqsendcamerakey", "camseqsendtargetkey", "camseqsendvariablekey", "camseqstep",
                             "camseqstepback", "camseqjumptopreset(\"near\")"})
        EXPECT_TRUE(RunLine(node, line) == "OK") << line;
    // Without an engine there is no current player.
    EXPECT_TRUE(RunLine(node, "upgradealltalents") == "Error");
    // The parameter's name carries the usage hint, and the signature prints it unchanged.
    EXPECT_TRUE(node.GetSignature("setcam") == "setcam(String CamTag (z.B. near, normal, far, postcard))");
    EXPECT_TRUE(node.GetSignature("showdiplomacymenu") == "ShowDiplomacyMenu(int keinAhnung)");
    // Without an engine the pause command does nothing and answers empty.
    EXPECT_TRUE(RunLine(node, "togglepause").IsEmpty());
    EXPECT_TRUE(RunLine(node, "resetmenus") == "ok");
    EXPECT_TRUE(RunLine(node, "togglecheat") == "Cheater!");
    // The required argument is missing, so the parser answers and the command itself isn't
    // entered.
    EXPECT_TRUE(RunLine(node, "showdiplomacymenu").Find("Fehler in der Parameterliste") == 0);
    // Calling Dispatch directly skips the name lookup and reaches the fallback reply for an id the
    // node doesn't know.
    EXPECT_TRUE(node.Dispatch(9999) == "Fehler in CDispatcherGameEngine");
}

TEST(DispatcherKI, HasNoCommands)
{
    CDispatcherKI node(nullptr);
    EXPECT_TRUE(node.GetName() == "ki");
    EXPECT_TRUE(RunLine(node, "anything()") == "Methode nicht vorhanden");
}

// Through the tree a running game hangs below the root: every command answers
// as its node says; one whose work this program does not have answers so,
// and never "ok" for nothing done.
TEST(DispatcherTree, EveryCommandAnswersItsReply)
{
    // The root comes first because the engine hangs its nodes into it during construction. Locals
    // are destroyed in reverse order, so the engine goes before the root.
    CDispatcherRoot root(nullptr);
    CGameEngine engine(&root);
    // These stop the test at once, since the next line dereferences the node found here.
    ASSERT_NE(root.FindChild("game"), nullptr);
    ASSERT_NE(root.FindChild("game")->FindChild("wm"), nullptr);
    struct SCase {
        const char* m_Line;
        const char* m_Reply;
    };
    // The rows run in order on one tree, so modes started by earlier rows are still in effect for
    // later ones. A leading slash is optional. Replies are compared exactly, including the
    // differing case of "ok", "Ok" and "OK".
    const SCase cases[] = {
        {"/quicksave", "not available"},
        {"/quickload", "not available"},
        // The window toggle needs no main control; without a window of the
        // name it changes nothing.
        {"/openactionarchive", "ok"},
        {"/openobjectlist", "not available"},
        {"/togglesimplecammode(1)", "ok"},
        {"/bind(\"F5\", \"/quicksave\", 0)", "not available"},
        {"/bind(\"F5\", \"/quicksave\", 7)", "unknown Keyboardlayout"},
        {"/showbinds", ""},
        {"game/ShowBuildMenu", "ok"},
        {"game/ShowStrategyMap", "ok"},
        {"game/ShowDiplomacyMenu(0)", "ok"},
        {"game/ShowResearchMenu", "ok"},
        {"game/ShowLog", "ok"},
        {"game/ResetMenus", "ok"},
        {"game/StartRelocationMode", "ok"},
        {"game/TogglePostcardView", "Ok"},
        {"game/camToNorth", "ok"},
        // The presets are looked up; the reply is "ok" with or without one.
        {"game/setcam(\"near\")", "ok"},
        {"game/setcam(\"nosuchtag\")", "ok"},
        {"game/Rotate(5)", "ok"},
        {"game/ChangeVariation", "ok"},
        {"game/StartRemoveMode", "ok"},
        {"game/StartStreetMode", "ok"},
        {"game/StartPipetteMode", "ok"},
        {"game/ToggleMilitaryInfoMode", "ok"},
        {"game/storegroup(3)", ""},
        {"game/selectgroup(3)", ""},
        {"game/addtogroup(3)", ""},
        {"game/ki/anything()", "Methode nicht vorhanden"},
        {"game/wm/ToggleTroops(1)", "ok"},
        {"game/wm/ToggleWarehouses(0)", "ok"},
        {"game/wm/ToggleShips(3)", "ok"},
        {"game/wm/killlastfarmfield", "OK"},
        {"game/wm/UpgradeBuilding(1)", "failed"},
        {"game/wm/killselected", "no handle selected"},
    };
    for (const SCase& c : cases)
        EXPECT_STREQ(RunLine(root, c.m_Line).GetString(), c.m_Reply) << c.m_Line;
    // An empty message list: nothing to jump to, and the command's "ok".
    EXPECT_STREQ(RunLine(root, "game/wm/SetCameraToLastEvent").GetString(), "ok");
    // The helper is a shared instance that outlives this engine, so the pipette mode started by
    // the table is ended while the engine still exists.
    CGUIListenerHelper::GetInstance().EndPipetteMode(&engine);
}

// The console's cheat flips the world manager's flag each time and answers so.
TEST(DispatcherTree, TheCheatCommandTogglesTheWorldManagersFlag)
{
    CDispatcherRoot root(nullptr);
    CGameEngine engine(&root);
    CWorldManager* world = engine.GetWorldManager();
    ASSERT_NE(world, nullptr);
    EXPECT_FALSE(world->m_ConsoleCheat);
    // The reply is the same for switching on and off, so only the flag tells the two apart.
    EXPECT_STREQ(RunLine(root, "game/togglecheat").GetString(), "Cheater!");
    EXPECT_TRUE(world->m_ConsoleCheat);
    EXPECT_STREQ(RunLine(root, "game/togglecheat").GetString(), "Cheater!");
    EXPECT_FALSE(world->m_ConsoleCheat);
}

// The pause is built: the console's line pauses and resumes a one-player game at once.
TEST(DispatcherTree, TogglePauseActsOnTheRunningGame)
{
    CDispatcherRoot root(nullptr);
    CGameEngine engine(&root);
    // The pause takes effect within the command only if direct state changes are allowed, so this
    // is checked as a precondition and not as a result.
    ASSERT_TRUE(engine.AllowsDirectStateChanges());
    ASSERT_EQ(engine.GetPauseState(), CGameEngine::PAUSE_RUNNING);
    EXPECT_TRUE(RunLine(root, "game/togglepause").IsEmpty());
    // Asks only that the game is no longer running, without fixing which pause state it enters.
    EXPECT_NE(engine.GetPauseState(), CGameEngine::PAUSE_RUNNING);
    EXPECT_TRUE(RunLine(root, "game/togglepause").IsEmpty());
    EXPECT_EQ(engine.GetPauseState(), CGameEngine::PAUSE_RUNNING);
}

// The ambient population's overlay switch changes only the display flag.
TEST(DispatcherTree, TheFeedbackDebugSwitchTogglesTheOverlay)
{
    CDispatcherRoot root(nullptr);
    CGameEngine engine(&root);
    ASSERT_NE(engine.GetWorldManager(), nullptr);
    EXPECT_FALSE(engine.GetWorldManager()->IsFeedbackDebug());
    EXPECT_TRUE(RunLine(root, "game/togglefeedbackdebug").IsEmpty());
    EXPECT_TRUE(engine.GetWorldManager()->IsFeedbackDebug());
    // Switching the overlay must leave the pause state alone.
    EXPECT_EQ(engine.GetPauseState(), CGameEngine::PAUSE_RUNNING);
    EXPECT_TRUE(RunLine(root, "game/togglefeedbackdebug").IsEmpty());
    EXPECT_FALSE(engine.GetWorldManager()->IsFeedbackDebug());
}

// The developer console's keyboard-layout dump writes its file into the
// working folder and answers the file's name.
TEST(DispatcherTree, DumpKeyboardLayoutWritesTheLayoutFileAndAnswersItsName)
{
    // The working folder belongs to the whole process, so it is remembered here and restored
    // before the checks. The process id in the folder name keeps test processes running at the
    // same time apart.
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quor_dumplayout_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    CDispatcherRoot root(nullptr);
    const CZQString reply = RunLine(root, "/dumpkeyboardlayout");
    const bool written = std::filesystem::exists(folder / "keyboardlayout_00000409.txt");
    // file_size throws for a missing file, so a dump that wasn't written counts as size 0 and
    // shows up as a failed expectation.
    const uintmax_t size = written ? std::filesystem::file_size(folder / "keyboardlayout_00000409.txt") : 0;
    // Leaves the folder before deleting it, as it can't be relied on to be removable while it is
    // the working folder. Reply, existence and size are already in locals, so the expectations
    // don't need the file.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    EXPECT_STREQ(reply.GetString(), "keyboardlayout_00000409.txt");
    EXPECT_TRUE(written);
    // The file must hold more than 512 bytes, so one that was merely created or broken off early
    // doesn't pass.
    EXPECT_GT(size, 256u * 2);
}
