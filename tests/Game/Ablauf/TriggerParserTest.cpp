// The ".abl" trigger file: the lines, the tree they give, and one condition
// or action line read alone.

#include "tests/Game/Ablauf/TriggerEngineDoubles.h"

#include "Game/Ablauf/TriggerEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Turns a script text into a one-line tree string, so that a test can compare a whole parse with
// one literal. Text goes through ParseText, or a file through LoadFromFile, into an engine, and
// DescribeTree writes that engine's triggers back out. Single lines also go to the static
// ParseCondition and ParseAction, whose results are checked field by field. The file tests share a
// fixture that gives them a folder, and the last one loads two scripts from the game's data.
std::string Tree(const std::string& text)
{
    // A new engine for each text keeps the triggers of one case out of the next case's tree.
    CTriggerEngine engine;
    ParseText(engine, text);
    return DescribeTree(engine);
}

TEST(TriggerParserTest, TheWorkedExampleGivesItsTree)
{
    CTriggerEngine engine;
    ParseText(engine, "[TITLE=Start\n"
                      "[ID=10]\n"
                      "[BEDINGUNG=&!7;PLAYER 2;true:first test\n"
                      "[AKTION=&50;3:rest\n"
                      "{\n"
                      "[BESCHREIBUNG=Inner\n"
                      "}\n"
                      "[DEACTIVATE]\n"
                      "[TITLE=Off\n"
                      "[AKTION=&1;x:dropped\n");
    // Inner has no id line and takes the automatic id -1, while Off and its action leave no trace.
    // "PLAYER 2" is stored as 2 and "true" as 1. The tree does not show the comments, so they are
    // read from the objects below.
    EXPECT_EQ(DescribeTree(engine), "-1 'Inner' ch[] | 0 '' ch[10] | 10 'Start' ch[-1] if[&!7(2;1)] do[50(3)]");
    // This refers to a trigger of the first parse. The second parse below replaces the tree, so
    // the checks on "start" have to stay before it.
    const CTrigger& start = *engine.m_mapTriggers.at(10);
    EXPECT_EQ(std::string(start.m_arrayConditions[0]->m_Comment.GetString()), "first test");
    EXPECT_EQ(std::string(start.m_arrayActions[0]->m_Comment.GetString()), "rest");
    // What the parser makes runs once and waits for nothing.
    EXPECT_EQ(start.m_repeatTimer, -1);
    EXPECT_FALSE(start.m_IsRunning);
    EXPECT_EQ(start.m_CurActionIndex, 0);
    EXPECT_EQ(start.m_TimeoutCountdown, -1);
    EXPECT_EQ(start.m_arrayConditions[0]->m_NextTest, 0);
    // The automatic id -2 went to the deactivated header: the next one is -3.
    ParseText(engine, "[TITLE=A\n[DEACTIVATE]\n[TITLE=Off\n{\n[TITLE=B\n}\n");
    // Trigger 10 is gone and A is numbered -1 again: parsing into a used engine replaces its tree
    // and starts the automatic ids over. B nests under A because Off never became a trigger.
    EXPECT_EQ(DescribeTree(engine), "-3 'B' ch[] | -1 'A' ch[-3] | 0 '' ch[-1]");
}

TEST(TriggerParserTest, SmallFilesGiveTheirTrees)
{
    struct SCase {
        const char* name;
        const char* text;
        const char* tree;
    };
    // Triggers are printed in ascending id order, with automatic ids before the root 0, but "ch"
    // keeps the order of the file: ids 12 and then 7 give ch[12,7], although 7 is printed first.
    // "if" and "do" appear only when they have entries. When adding rows, do not put a hex digit
    // such as 'c' straight after \xA7, since C++ would read it as part of the escape.
    const std::vector<SCase> cases = {
        {"empty file", "", "0 '' ch[]"},
        {"lines before the first header are dropped", "[BEDINGUNG=&1:x\n[AKTION=&2:x\n[TITLE=A\n[ID=1]",
         "0 '' ch[1] | 1 'A' ch[]"},
        {"headers of both kinds, the ']' stays in the name", "[BESCHREIBUNG=Desc]\n[TITLE=Tit]",
         "-2 'Tit]' ch[] | -1 'Desc]' ch[] | 0 '' ch[-1,-2]"},
        {"short headers have empty names", "[TITLE\n[ID=1]\n[BESCHREIBUNG=\n[ID=2]",
         "0 '' ch[1,2] | 1 '' ch[] | 2 '' ch[]"},
        {"the id line belongs only to the header above it", "[TITLE=A\n[TITLE=B\n[ID=3]",
         "-1 'A' ch[] | 0 '' ch[-1,3] | 3 'B' ch[]"},
        {"an id is read as far as it forms a number", "[TITLE=A\n[ID=12abc]\n[TITLE=B\n[ID= 7]",
         "0 '' ch[12,7] | 7 'B' ch[] | 12 'A' ch[]"},
        {"a header on the last line takes an automatic id", "[TITLE=A\n[ID=4]\n[TITLE=Last", 
         "-1 'Last' ch[] | 0 '' ch[4,-1] | 4 'A' ch[]"},
        {"nested blocks", "[TITLE=A\n[ID=1]\n{\n[TITLE=B\n[ID=2]\n{\n[TITLE=C\n[ID=3]\n}\n[TITLE=D\n[ID=4]\n}\n[TITLE=E\n[ID=5]",
         "0 '' ch[1,5] | 1 'A' ch[2,4] | 2 'B' ch[3] | 3 'C' ch[] | 4 'D' ch[] | 5 'E' ch[]"},
        {"after a block close the lines go to the last trigger made",
         "[TITLE=A\n[ID=1]\n{\n[TITLE=B\n[ID=2]\n}\n[AKTION=&9;x:after the block",
         "0 '' ch[1] | 1 'A' ch[2] | 2 'B' ch[] do[9(x)]"},
        {"a block after a deactivated header nests under the last trigger, active",
         "[TITLE=A\n[ID=1]\n[DEACTIVATE]\n[TITLE=Off\n[AKTION=&1;x:dropped\n{\n[TITLE=In\n[ID=2]\n}",
         "0 '' ch[1] | 1 'A' ch[2] | 2 'In' ch[]"},
        {"a surplus '}' keeps the root as the parent", "}\n}\n[TITLE=A\n[ID=1]\n{\n}\n}\n[TITLE=B\n[ID=2]",
         "0 '' ch[1,2] | 1 'A' ch[] | 2 'B' ch[]"},
        {"a missing '{' leaves the triggers at the top level", "[TITLE=A\n[ID=1]\n[TITLE=B\n[ID=2]\n}\n[TITLE=C\n[ID=3]",
         "0 '' ch[1,2,3] | 1 'A' ch[] | 2 'B' ch[] | 3 'C' ch[]"},
        {"a second header of an id replaces the first, the id stands twice",
         "[TITLE=A\n[ID=5]\n[AKTION=&1;a:first\n[TITLE=B\n[ID=5]\n[AKTION=&2;b:second",
         "0 '' ch[5,5] | 5 'B' ch[] do[2(b)]"},
        {"keywords are case-sensitive and must start the line", "[title=A\nx[TITLE=B\n  [TITLE=C\n[ID=1]",
         "0 '' ch[1] | 1 'C' ch[]"},
        {"lines with the section sign or without ':' are dropped",
         "[TITLE=A\n[ID=1]\n[AKTION=&1;x:\xA7 commented\n[AKTION=&2;x\n\xA7[AKTION=&3;x:c\n[AKTION=&4;y:kept",
         "0 '' ch[1] | 1 'A' ch[] do[4(y)]"},
    };
    for (const SCase& c : cases) {
        // Names the row in a failure message; the trace ends with each pass of the loop.
        SCOPED_TRACE(c.name);
        // A failed EXPECT does not end the test, so the remaining rows still run.
        EXPECT_EQ(Tree(c.text), c.tree);
    }
}

TEST(TriggerParserTest, ConditionAndActionLinesReadAlone)
{
    struct SCase {
        const char* line;
        const char* tree; // the lone trigger's conditions or actions, "" for none
    };
    // A definition is read as mark, optional '!', id, parameters and, after the ':', the comment.
    // A first character other than '&' counts as '|', so "12;x" loses its 1 and becomes |2(x).
    // Parameters are trimmed, and the words PLAYER, dialog and CAMERA are cut in either case when
    // a value follows. Only the exact lower-case "true" and "false" become 1 and 0, so "TRUE" and
    // "true]" stay text. An empty parameter is kept in the middle and dropped at the end; a list
    // with nothing else in it becomes the error text.
    const std::vector<SCase> conditions = {
        {"[BEDINGUNG=&!7;PLAYER 2;true:c", "&!7(2;1)"},
        {"[BEDINGUNG=|7:c", "|7"},
        {"[BEDINGUNG=x!7;a:c", "|!7(a)"},
        // Without a mark the first digit is taken for one.
        {"[BEDINGUNG=12;x:c", "|2(x)"},
        {"[BEDINGUNG=&12;:c", "&12(Fehlerhafte_ParameterListe)"},
        {"[BEDINGUNG=&12;   :c", "&12(Fehlerhafte_ParameterListe)"},
        {"[BEDINGUNG=&5;a;;b:c", "&5(a;;b)"},
        {"[BEDINGUNG=&5;a;:c", "&5(a)"},
        {"[BEDINGUNG=&5;  Player 3 ;dialog Hello;CAMERA cam;PLAYER;TRUE;false;true]:c",
         "&5(3;Hello;cam;PLAYER;TRUE;0;true])"},
        {"[BEDINGUNG=& -8x;p:c", "&-8(p)"},
        {"[BEDINGUNG=&:c", "&0"},
        {"[BEDINGUNG=:c", ""},
        {"[BEDINGUNG=&1;x", ""},
        {"[BEDINGUNG=&1;x\xA7:c", ""},
    };
    // The line under a lone trigger 1; its conditions or actions in the tree.
    auto check = [](const std::vector<SCase>& cases, const char* list) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.line);
            // The trigger around the line is the same for each row, so a difference in the tree
            // can only come from the line itself.
            const std::string tree = Tree(std::string("[TITLE=T\n[ID=1]\n") + c.line);
            // A row with an empty tree expects no list at all, not an empty one: "0 '' ch[1] | 1
            // 'T' ch[]".
            const std::string expected = std::string("0 '' ch[1] | 1 'T' ch[]") +
                                         (*c.tree ? std::string(" ") + list + "[" + c.tree + "]" : std::string());
            EXPECT_EQ(tree, expected);
        }
    };
    check(conditions, "if");
    // Here the mark only decides about waiting, and the tree shows it as a leading "w". Lower-case
    // 'w' sets it, while '&' and 'W' do not, so "W5" prints as plain 5.
    const std::vector<SCase> actions = {
        {"[AKTION=w23;Timer;250:c", "w23(Timer;250)"},
        {"[AKTION=&23;Timer;250:c", "23(Timer;250)"},
        // An action has no NOT mark: the '!' is read as the id.
        {"[AKTION=&!23:c", "0"},
        {"[AKTION=W5:c", "5"},
        {"[AKTION=&201;false;Start:c", "201(0;Start)"},
        {"[AKTION=&201;:c", "201(Fehlerhafte_ParameterListe)"},
        {"[AKTION=:c", ""},
    };
    check(actions, "do");
    // The comment is everything after the first ':'.
    const auto action = CTriggerEngine::ParseAction("[AKTION=&1;a:b:c");
    // A line that yields nothing gives a null pointer, so this has to stop the test before the
    // pointer is used.
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(std::string(action->m_Comment.GetString()), "b:c");
    // Without '=' the definition starts the line; a '=' after the ':' gives none.
    const auto bare = CTriggerEngine::ParseCondition("&!7;a:no equals sign");
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->m_ConditionNot);
    EXPECT_EQ(bare->m_iID, 7);
    EXPECT_EQ(bare->m_arrayParameter, (std::vector<CZQString> {"a"}));
    const auto sample = CTriggerEngine::ParseAction("n1000;X;10;1;Y:SET X TO 10 MINUS Y");
    ASSERT_NE(sample, nullptr);
    EXPECT_FALSE(sample->m_DoWait);
    EXPECT_EQ(sample->m_iID, 1000);
    // The id is not counted: X, 10, 1 and Y are the four parameters.
    EXPECT_EQ(sample->m_arrayParameter.size(), 4u);
    EXPECT_EQ(CTriggerEngine::ParseCondition("&7:late = sign"), nullptr);
}

// Gives each file test a folder under the system's temporary directory, with the test's name in it
// to keep the tests apart.
class TriggerFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = fs::temp_directory_path() /
                   ("quor_trigger_file_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An existing folder is no error here, and Write replaces a file of the same name.
        fs::create_directories(m_Folder);
    }
    // Runs after a failed ASSERT in the test body too. It deletes everything below m_Folder, so
    // that path must never point at anything but the test's own folder.
    void TearDown() override { fs::remove_all(m_Folder); }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = m_Folder / name;
        // Binary mode keeps the line ends as given; text mode on Windows would turn "\n" into
        // "\r\n" and blur the difference under test. The temporary stream closes at the end of
        // this statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    fs::path m_Folder;
};

TEST_F(TriggerFileTest, CrLfFilesAndPaddedLinesReadLikeLfFiles)
{
    const std::string lf = "[TITLE=A\n[ID=1]\n{\n[TITLE=B\n[ID=2]\n[AKTION=&23;T;250:c\n}\n";
    // Besides its line ends, this version has blanks and a tab around some lines and no line end
    // after the last '}'.
    const std::string crlf = "  [TITLE=A \r\n\t[ID=1]\r\n{\r\n[TITLE=B\r\n[ID=2]\r\n[AKTION=&23;T;250:c  \r\n}";
    std::string trees[2];
    int32 index = 0;
    for (const std::string& bytes : {lf, crlf}) {
        CTriggerEngine engine;
        const std::string path = Write("level" + std::to_string(index) + ".abl", bytes);
        ASSERT_TRUE(engine.LoadFromFile(CZQStringW(path.c_str())));
        EXPECT_EQ(std::string(engine.GetFileName().GetString()), path);
        trees[index++] = DescribeTree(engine);
    }
    EXPECT_EQ(trees[0], "0 '' ch[1] | 1 'A' ch[2] | 2 'B' ch[] do[23(T;250)]");
    // The first tree is compared with a literal and the second with the first, so two equally
    // wrong trees cannot pass.
    EXPECT_EQ(trees[1], trees[0]);
}

TEST_F(TriggerFileTest, AMissingFileFailsTheLoadAndAnEmptyOneGivesTheRoot)
{
    CTriggerEngine engine;
    EXPECT_FALSE(engine.LoadFromFile(CZQStringW((m_Folder / "none.abl").string().c_str())));
    // The same engine is used after the failed load, which shows that a failure does not block a
    // later one.
    EXPECT_TRUE(engine.LoadFromFile(CZQStringW(Write("empty.abl", "").c_str())));
    EXPECT_EQ(DescribeTree(engine), "0 '' ch[]");
    EXPECT_TRUE(engine.IsPaused()) << "loading does not unpause; the level loader does";
}

// The expected trees mirror scripts in the game's data folder, so an edit to either script's
// triggers needs the same edit here.
TEST_F(TriggerFileTest, TheBundledScriptsGiveTheirTrees)
{
    CTriggerEngine engine;
    ASSERT_TRUE(engine.LoadFromFile(CZQStringW((std::string(QUOR_GAME_DIR) + "/data/maps/FirstIsles.abl").c_str())));
    // The compiler joins these pieces without a separator, and DescribeTree puts none between
    // actions either, so one action's ')' runs straight into the next id.
    EXPECT_EQ(DescribeTree(engine), "0 '' ch[1,2,3,5,6,7] | 1 'Start of the game' ch[] do[23(Countdown;600000)201(0;GameStarted)"
                                    "1060(0;North;Home)89(9;0;33;Home)89(10;0;3;Home)70(South;0)"
                                    "1124(20012;Trader)1124(20010;Boarder)"
                                    "89(1;0;20030;Home)89(1;0;109010;Home)89(1;0;109011;Home)89(1;0;109012;Home)89(1;0;109016;Home)"
                                    "89(1;0;20010;Home)89(1;0;20013;Home)89(1;0;20014;Home)89(1;0;20019;Home)89(1;0;20016;Home)"
                                    "89(1;0;20018;Home)89(1;0;20020;Home)89(1;0;20021;Home)89(1;0;20015;Home)"
                                    "910(0;8)"
                                    "23(FlightCountdown;180000)23(TwisterCountdown;60000)] | "
                                    "2 'Heartbeat' ch[] do[200(Heartbeats;1)50(10)] | "
                                    "3 'Every step' ch[4] do[50(0)] | 4 'When the countdown ends' ch[] if[&16(Countdown)] | "
                                    "5 'The flight over the island' ch[] if[&16(FlightCountdown)] do[580(Intro)] | "
                                    "6 'The end of the flight' ch[] if[&16(FlightCountdown)&1000(IntroDone;0;1)] do[1020(0)] | "
                                    "7 'The twister' ch[] if[&16(TwisterCountdown)] do[1158(109802;0;AREA_TwisterSea;Twister)]");
    // The test level's: blocks, automatic ids, marks, '\xA7' lines and a deactivated trigger.
    ASSERT_TRUE(engine.LoadFromFile(CZQStringW((std::string(QUOR_GAME_DIR) + "/data/maps/TriggerTest.abl").c_str())));
    // Nothing of the first script remains, although the same engine loaded both. Watch's three
    // children have automatic ids: they are listed in file order as -1,-2,-3 but printed from -3
    // upwards.
    EXPECT_EQ(DescribeTree(engine),
              "-3 'Kontor lost' ch[] if[&23(Kontor;1)|1000(Phase;0;3)] do[10(0)] | "
              "-2 'Phase two reached' ch[] if[&1000(Phase;0;2)&6(Started;0)&440(200012;0;0)] do[11(0)] | "
              "-1 'Countdown over' ch[] if[&16(Countdown)&6(Started;0)] do[88(3;0;1;Isle)910(1;0)885(0;200012;0)200(Phase;2)] | "
              "0 '' ch[10,20,40] | 10 'Start' ch[] if[&330] "
              "do[201(0;Started)23(Countdown;250)200(Phase;1)1000(Answer;7;2;6)] | "
              "20 'Watch' ch[-1,-2,-3] if[&1] do[w50(1)] | 40 'Quest' ch[] if[&!1] do[885(0;0;0)]");
}

} // namespace
