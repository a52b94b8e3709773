// One step of the trigger engine (the walk, the conditions' logic, the
// action runner), its named state, its services and its savegame form, with
// the conditions and actions recorded by a double.

#include "tests/Game/Ablauf/TriggerEngineDoubles.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "gui/input/KeyDef.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

// Lists the ids of the triggers still present, in the map's order, so that a test can compare in
// one check which triggers a step has dropped.
std::vector<int32> Keys(const CTriggerEngine& engine)
{
    std::vector<int32> ids;
    for (const auto& entry : engine.m_mapTriggers)
        ids.push_back(entry.first);
    return ids;
}

TEST(TriggerWalkTest, TheWalkGoesDepthFirstInFileOrderAndRunOnceTriggersGo)
{
    CRecordingTriggerEngine engine;
    // Braces nest: the block after A makes B and D its children, and the block after B makes C the
    // child of B. A and E stand at the top level, below the root trigger 0.
    ParseText(engine, "[TITLE=A\n[ID=1]\n[AKTION=&100;A:\n{\n"
                      "[TITLE=B\n[ID=2]\n[AKTION=&100;B:\n{\n[TITLE=C\n[ID=3]\n[AKTION=&100;C:\n}\n"
                      "[TITLE=D\n[ID=4]\n[AKTION=&100;D:\n}\n"
                      "[TITLE=E\n[ID=5]\n[AKTION=&100;E1:\n[AKTION=&100;E2:\n");
    // The result matches the triggers left after the step, not those that ran: six ran here and
    // three remain.
    EXPECT_EQ(engine.Update(), 3) << "C, D and E ran once and went; 0, A and B have children";
    EXPECT_EQ(engine.m_Actions, (Strings {"100:A", "100:B", "100:C", "100:D", "100:E1", "100:E2"}));
    EXPECT_EQ(Keys(engine), (std::vector<int32> {0, 1, 2}));
    // Their ids stay with their parents; the walk skips them.
    EXPECT_EQ(engine.m_mapTriggers.at(2)->m_Children, (std::vector<int32> {3}));
    engine.m_Actions.clear();
    // A and B run again because triggers with children are kept. Id 3 is still listed as a child
    // of B but has no trigger any more, so it adds no action.
    EXPECT_EQ(engine.Update(), 3);
    EXPECT_EQ(engine.m_Actions, (Strings {"100:A", "100:B"}));
    // The counts add up over steps and outlive the triggers: 3, 4 and 5 keep their 1 although they
    // are gone from the map.
    EXPECT_EQ(engine.m_ExecutionCounts, (std::map<int32, int32> {{0, 2}, {1, 2}, {2, 2}, {3, 1}, {4, 1}, {5, 1}}));
}

TEST(TriggerWalkTest, ASubtreeIsReachedOnlyInStepsInWhichItsParentHolds)
{
    CRecordingTriggerEngine engine;
    ParseText(engine, "[TITLE=Parent\n[ID=1]\n[BEDINGUNG=&7:\n[AKTION=&50;0:\n{\n"
                      "[TITLE=Child\n[ID=2]\n[BEDINGUNG=&8:\n[AKTION=&100;child:\n[AKTION=&50;0:\n}\n");
    // The child's condition would hold from the start, so in the first step only the parent can
    // keep it from running.
    engine.m_Answers[8] = true;
    engine.Update();
    // Condition 8 is not even asked: a parent that fails ends the walk into its subtree, and the
    // child gets no entry in the counts.
    EXPECT_EQ(engine.m_TestedConditions, (std::vector<int32> {7}));
    EXPECT_TRUE(engine.m_Actions.empty());
    EXPECT_EQ(engine.m_ExecutionCounts.count(2), 0u);
    engine.m_Answers[7] = true;
    engine.Update();
    EXPECT_EQ(engine.m_TestedConditions, (std::vector<int32> {7, 7, 8}));
    // Action 50 is missing from the record, so the engine handles the repeat time itself and does
    // not pass it to the overridden DoAction.
    EXPECT_EQ(engine.m_Actions, (Strings {"100:child"}));
    EXPECT_EQ(engine.m_ExecutionCounts.at(2), 1);
}

TEST(TriggerWalkTest, TheRepeatActionMakesATriggerRest)
{
    struct SCase {
        const char* parameter;
        int32 variable; // the value of "Seconds"
        std::vector<int32> runSteps; // the steps (from 1) on which the trigger runs, out of 40
        bool alive;
    };
    // A step lasts 100 ms. With 3 seconds the trigger runs on step 1, rests for 30 steps (2 to 31)
    // and runs again on step 32; with "Seconds" at 2 it rests for 20 steps and runs on step 22.
    // The next runs, on steps 63 and 43, lie beyond the 40 steps tried.
    const std::vector<SCase> cases = {
        {"3", 0, {1, 32}, true},
        {"Seconds", 2, {1, 22}, true},
        {"0", 0, {}, true},
        {"-1", 0, {1}, false},
        {"", 0, {}, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.parameter);
        CRecordingTriggerEngine engine;
        // An empty parameter also drops the separator, so the action is written as "&50:" with no
        // parameter at all instead of an empty one.
        const std::string repeat = *c.parameter ? std::string(";") + c.parameter : std::string();
        ParseText(engine, "[TITLE=T\n[ID=1]\n[AKTION=&50" + repeat + ":\n[AKTION=&100;run:\n");
        // The variable is set only after parsing, so its name has to be looked up when the action
        // runs.
        engine.SetVariable("Seconds", c.variable);
        std::vector<int32> runs;
        for (int32 step = 1; step <= 40; ++step) {
            // Clearing the record before each step makes a non-empty list mean that the trigger
            // ran in this very step.
            engine.m_Actions.clear();
            engine.Update();
            if (!engine.m_Actions.empty())
                runs.push_back(step);
        }
        // Repeat time 0 (also without a parameter) runs on every step.
        std::vector<int32> expected = c.runSteps;
        // The two table rows with no run steps that stay alive stand for "every step"; their
        // expectation is filled in here.
        if (std::string(c.parameter) == "0" || !*c.parameter)
            for (int32 step = 1; step <= 40; ++step)
                expected.push_back(step);
        EXPECT_EQ(runs, expected);
        // A repeat time of -1 leaves the trigger a run-once one, so it is gone from the map after
        // step 1.
        EXPECT_EQ(engine.m_mapTriggers.count(1) != 0, c.alive);
    }
}

TEST(TriggerWalkTest, ATriggerIdInsideItsOwnSubtreeIsVisitedOncePerStep)
{
    CRecordingTriggerEngine engine;
    ParseText(engine, "[TITLE=Outer\n[ID=5]\n{\n[TITLE=Inner\n[ID=5]\n[AKTION=&100;inner:\n}\n");
    // The second header replaced the first and became its own child.
    ASSERT_EQ(engine.m_mapTriggers.at(5)->m_Children, (std::vector<int32> {5}));
    for (int32 step = 1; step <= 3; ++step) {
        // The two are the root and trigger 5. Without the rule of one visit per step, the walk
        // would go from 5 into 5 without end.
        EXPECT_EQ(engine.Update(), 2);
        EXPECT_EQ(engine.m_ExecutionCounts.at(5), step);
    }
    // The trigger has no repeat action, but its child list is not empty, and that keeps it for all
    // three steps.
    EXPECT_EQ(engine.m_Actions.size(), 3u);
}

TEST(TriggerWalkTest, AnEmptyFileRunsTheRootOnEveryStep)
{
    CRecordingTriggerEngine engine;
    // Parsing no lines still creates the root trigger 0. It stays although it has neither children
    // nor a repeat action, unlike other triggers.
    ParseText(engine, "");
    for (int32 step = 0; step < 5; ++step)
        EXPECT_EQ(engine.Update(), 1);
    EXPECT_EQ(engine.m_ExecutionCounts, (std::map<int32, int32> {{0, 5}}));
}

TEST(TriggerWalkTest, ABreakpointIsHitWhenItsTriggerIsAboutToRun)
{
    CRecordingTriggerEngine engine;
    // Repeat time 0 keeps the trigger alive after its run on the second step. As a run-once
    // trigger it would be gone by the third, and the check on the removed breakpoint would show
    // nothing.
    ParseText(engine, "[TITLE=A\n[ID=5]\n[BEDINGUNG=&7:\n[AKTION=&50;0:\n");
    engine.AddBreakpoint("BREAK:5");
    engine.Update();
    EXPECT_TRUE(engine.m_Breakpoints.empty()) << "its conditions do not hold";
    engine.m_Answers[7] = true;
    engine.Update();
    EXPECT_EQ(engine.m_Breakpoints, (Strings {"BREAK:5"}));
    engine.RemoveBreakpoint("BREAK:5");
    engine.Update();
    // The trigger ran once more on the third step, so a breakpoint that was still set would have
    // made this 2.
    EXPECT_EQ(engine.m_Breakpoints.size(), 1u);
}

TEST(TriggerWalkTest, TheStepEmptiesItsPerStepRecordsAndTheLastKey)
{
    CRecordingTriggerEngine engine;
    ParseText(engine, "");
    engine.AddBlockedPurchaseTry(1, 2001);
    engine.AddNewFlotsam(0, 2002);
    engine.m_TickObjects.insert(4);
    engine.SetPressedKey(CKeyDef(std::vector<uint32> {65}));
    CKeyDef key;
    // Reading the key does not have to consume it; what matters is that it can be read before the
    // step and no longer after it.
    EXPECT_TRUE(engine.GetLastKey(key));
    EXPECT_EQ(key.GetVirtualKey(0), 65u);
    // Inserted directly, as a contrast to the records above: a watch belongs to the script and has
    // to survive the step.
    engine.m_demolitionTests.insert(9);
    engine.Update();
    EXPECT_TRUE(engine.m_blockedPurchaseTries.empty());
    EXPECT_TRUE(engine.m_newFlotsams.empty());
    EXPECT_TRUE(engine.m_TickObjects.empty());
    EXPECT_FALSE(engine.GetLastKey(key));
    EXPECT_EQ(engine.m_demolitionTests, (std::set<int32> {9})) << "the watch lasts";
}

// Conditions 1 to 4 joined as A, B with AND, C with OR, D with AND: (A and B) or (C and D).
TEST(TriggerConditionsTest, AndBindsTighterThanOrAndShortCircuits)
{
    struct SMarks {
        const char* lines;
        bool notB;
        bool notC;
    };
    // Both rows describe the same formula. The flags tell the loop below which raw answers the
    // marks in the text invert.
    const std::vector<SMarks> markings = {
        {"[BEDINGUNG=&1:\n[BEDINGUNG=&2:\n[BEDINGUNG=|3:\n[BEDINGUNG=&4:\n", false, false},
        // The first condition's mark has no effect; NOT marks invert B and C.
        {"[BEDINGUNG=|1:\n[BEDINGUNG=&!2:\n[BEDINGUNG=|!3:\n[BEDINGUNG=&4:\n", true, true},
    };
    for (const SMarks& marks : markings) {
        // Each bit is the raw answer of one condition, so the 16 values cover every combination. A
        // new engine per round keeps the list of tested conditions from carrying over.
        for (int32 bits = 0; bits < 16; ++bits) {
            CRecordingTriggerEngine engine;
            ParseText(engine, std::string("[TITLE=T\n[ID=1]\n") + marks.lines);
            const bool raw[4] = {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
            for (int32 i = 0; i < 4; ++i)
                engine.m_Answers[i + 1] = raw[i];
            const bool a = raw[0];
            // Comparing with the flag inverts the answer when the flag is set: a raw true with a
            // NOT mark gives false.
            const bool b = raw[1] != marks.notB;
            const bool c = raw[2] != marks.notC;
            const bool d = raw[3];
            // The expected order of questions. With bits 1 and no NOT marks, A holds, B fails, C
            // is asked and fails, and D is skipped: 1, 2, 3. With bits 3 the first group holds and
            // the second is never asked: 1, 2.
            std::vector<int32> tested {1};
            if (a)
                tested.push_back(2);
            if (!(a && b)) {
                tested.push_back(3);
                if (c)
                    tested.push_back(4);
            }
            SCOPED_TRACE(std::string(marks.lines) + " bits " + std::to_string(bits));
            EXPECT_EQ(engine.TestConditions(engine.m_mapTriggers.at(1).get()), (a && b) || (c && d));
            EXPECT_EQ(engine.m_TestedConditions, tested);
        }
    }
}

TEST(TriggerConditionsTest, AFutureNextTestFailsTheWholeTest)
{
    CRecordingTriggerEngine engine;
    ParseText(engine, "[TITLE=T\n[ID=1]\n[BEDINGUNG=&1:\n[BEDINGUNG=|2:\n");
    // The first group fails and the second holds, so the result depends on condition 2 alone, the
    // one that gets the gate below.
    engine.m_Answers = {{1, false}, {2, true}};
    CTrigger* trigger = engine.m_mapTriggers.at(1).get();
    EXPECT_TRUE(engine.TestConditions(trigger));
    // Without a world the game time is 0: a gate at 1 ms lies in the future.
    trigger->m_arrayConditions[1]->m_NextTest = 1;
    engine.m_TestedConditions.clear();
    // The gated condition is not asked at all, and its group does not just count as failed: the
    // test ends there with false, after condition 1.
    EXPECT_FALSE(engine.TestConditions(trigger));
    EXPECT_EQ(engine.m_TestedConditions, (std::vector<int32> {1}));
    EXPECT_TRUE(engine.TestConditions(engine.m_mapTriggers.at(0).get())) << "no conditions pass";
}

TEST(TriggerConditionsTest, TheEnginesOwnConditionsAndActionsRunWithoutAGame)
{
    // The plain engine is used here, not the recording double, so conditions and actions go
    // through the real TestCondition and DoAction.
    CTriggerEngine engine;
    ParseText(engine, "[TITLE=T\n[ID=1]\n[BEDINGUNG=&1:\n[AKTION=&200;Var;5:\n");
    engine.Update();
    EXPECT_EQ(engine.m_ExecutionCounts.count(1), 1u);
    // Condition 1 held and action 200 stored its second parameter under the name given by the
    // first.
    EXPECT_EQ(engine.GetValue("Var"), 5);
    // Without a game the world's ids find nothing and still answer as known.
    CCondition condition;
    CAction action;
    condition.m_iID = 1035;
    condition.m_arrayParameter = {"0", "1", "0", "100"};
    EXPECT_FALSE(engine.TestCondition(&condition));
    action.m_iID = 88;
    action.m_arrayParameter = {"3", "0", "1", "Isle"};
    // True from DoAction means that the id is known, not that the action found anything to change.
    EXPECT_TRUE(engine.DoAction(&action));
}

TEST(TriggerNamedStateTest, AVariableAndATimerNeverShareAName)
{
    CRecordingTriggerEngine engine;
    engine.SetVariable("X", 5);
    EXPECT_EQ(engine.GetValue("X"), 5);
    // -1 is the answer for a name that is no timer. A timer set to -1 reads the same, as "Off"
    // does below.
    EXPECT_EQ(engine.GetTimer("X"), -1);
    engine.SetTimer("X", 700);
    EXPECT_EQ(engine.m_Variables.count("X"), 0u) << "the timer takes the name";
    // Setting a variable whose name belongs to a timer changes the timer and creates no variable,
    // so the name keeps its kind.
    engine.SetVariable("X", 300);
    EXPECT_EQ(engine.GetTimer("X"), 300);
    EXPECT_EQ(engine.m_Variables.count("X"), 0u);
    engine.SetTimer("Off", -1);
    struct SCase {
        const char* text;
        int32 value;
    };
    // A timer is read by name like a variable, but a switched-off one gives 0 here and not its -1,
    // the same as an unknown name.
    for (const SCase& c : std::vector<SCase> {{"X", 300}, {"Off", 0}, {"Nothing", 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine.GetValue(c.text), c.value);
        EXPECT_EQ(engine.EvaluateInt(c.text), c.value);
    }
    // The report type follows what was really written: 0 for a variable, 4 for a timer. The second
    // SetVariable therefore appears as "4 X=300".
    EXPECT_EQ(engine.m_Reports, (Strings {"0 X=5", "4 X=700", "4 X=300", "4 Off=-1"}));
    engine.SetSwitch("S", 1);
    engine.SetSwitchValue("S", false);
    EXPECT_EQ(engine.GetSwitch("S"), 0);
    EXPECT_EQ(engine.m_Reports.back(), "2 S=1") << "the quiet form reports nothing";
}

TEST(TriggerNamedStateTest, EvaluateIntReadsNumbersAndElseNames)
{
    CTriggerEngine engine;
    engine.SetVariable("abc", 9);
    struct SCase {
        const char* text;
        int32 value;
    };
    // A leading digit or minus makes the text a number, and reading stops at the first character
    // that does not fit: "12abc" gives 12 and "-" alone gives 0. Anything else is looked up as a
    // whole name, so "abcd" does not find "abc", and " 5" is an unknown name because leading
    // blanks are not skipped. Numbers out of range stop at the int32 limits.
    const std::vector<SCase> cases = {
        {"", 0},     {"-", 0},          {"-12x", -12},         {"7", 7},           {"abc", 9},
        {"12", 12},  {"-7", -7},        {"12abc", 12},         {"abcd", 0},        {" 5", 0},
        {"0042", 42}, {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine.EvaluateInt(c.text), c.value);
    }
}

TEST(TriggerNamedStateTest, TimersRunDownInNameOrderAndStopAtZero)
{
    CRecordingTriggerEngine engine;
    ParseText(engine, "");
    // Set as b before a, so that the reports below show the order of names and not the order of
    // creation.
    engine.SetTimer("b", 250);
    engine.SetTimer("a", 100);
    engine.SetTimer("c", 0);
    engine.SetTimer("d", -1);
    // Setting a timer reports as well; those entries have to go before the steps are counted.
    engine.m_Reports.clear();
    std::vector<int32> readings;
    for (int32 step = 0; step < 4; ++step) {
        engine.Update();
        readings.push_back(engine.GetTimer("b"));
    }
    // Each step takes off 100, and the last one stops at 0 instead of going to -50.
    EXPECT_EQ(readings, (std::vector<int32> {150, 50, 0, 0}));
    // A timer reports only while it changes: a reaches 0 in the first step and is silent
    // afterwards, and c at 0 and d at -1 never appear.
    EXPECT_EQ(engine.m_Reports, (Strings {"4 a=0", "4 b=150", "4 b=50", "4 b=0"}));
    EXPECT_EQ(engine.GetTimer("c"), 0);
    EXPECT_EQ(engine.GetTimer("d"), -1);
}

TEST(TriggerNamedStateTest, TheKeyLockGuardsTheLastKeyAgainstAConcurrentWriter)
{
    CTriggerEngine engine;
    ParseText(engine, "");
    // The flag is read in one thread and set in the other, so it has to be atomic.
    std::atomic<bool> stop {false};
    std::thread writer([&] {
        // The letter keys, which all have scan codes.
        for (uint32 letter = 0; !stop.load(); letter = (letter + 1) % 26)
            engine.SetPressedKey(CKeyDef(std::vector<uint32> {'A' + letter}));
    });
    // Every key read is one the writer stored whole.
    for (int32 step = 0; step < 2000; ++step) {
        CKeyDef key;
        // Having no key is a valid result: the writer may not have stored one yet, or the last
        // step emptied it. Only a key that was read is checked.
        if (engine.GetLastKey(key)) {
            ASSERT_EQ(key.GetKeyCount(), 1);
            ASSERT_GE(key.GetVirtualKey(0), uint32('A'));
            ASSERT_LE(key.GetVirtualKey(0), uint32('Z'));
        }
        // The step clears the key while the writer may be storing one, so it takes part in the
        // contest as much as the read does.
        engine.Update();
    }
    // The flag has to be set before the join, or the writer would never end. The join comes before
    // the next key, or a late letter could replace the '0'.
    stop = true;
    writer.join();
    engine.SetPressedKey(CKeyDef(std::vector<uint32> {'0'}));
    CKeyDef last;
    ASSERT_TRUE(engine.GetLastKey(last));
    EXPECT_EQ(last.GetVirtualKey(0), uint32('0'));
}

TEST(TriggerServicesTest, TheDemolitionWatchTakesBackOneTry)
{
    CTriggerEngine engine;
    EXPECT_FALSE(engine.AddDemolitionTest(7));
    EXPECT_TRUE(engine.IsDemolitionTested(7));
    // Object 8 has no watch, so this must leave no trace; the same call for 7 is kept.
    engine.NoteDemolitionTry(8);
    EXPECT_TRUE(engine.m_demolitionTries.empty()) << "an unwatched object is not noted";
    engine.NoteDemolitionTry(7);
    // The first call takes the try back and the second finds none, while the watch itself remains
    // set.
    EXPECT_TRUE(engine.AddDemolitionTest(7));
    EXPECT_FALSE(engine.AddDemolitionTest(7));
}

TEST(TriggerServicesTest, AReplacedUnitTakesItsPlaceInEveryGroup)
{
    CTriggerEngine engine;
    engine.m_UnitContainer = {{"a", {5, 6}}, {"b", {5}}, {"c", {6}}};
    // Only groups that hold 5 get the 9; group c never had it and must not gain it.
    engine.ReplaceUnitInContainers(5, 9);
    EXPECT_EQ(engine.m_UnitContainer, (std::map<CZQString, std::set<int32>> {{"a", {6, 9}}, {"b", {9}}, {"c", {6}}}));
    // -1 as the replacement only takes the old id out. Group b then stays in the map with an empty
    // set instead of disappearing.
    engine.ReplaceUnitInContainers(9, -1);
    EXPECT_EQ(engine.m_UnitContainer, (std::map<CZQString, std::set<int32>> {{"a", {6}}, {"b", {}}, {"c", {6}}}));
}

TEST(TriggerServicesTest, SharedComputationsGiveTheirTables)
{
    struct SList {
        const char* text;
        std::vector<int32> values;
    };
    // Empty fields inside or at the end are skipped, but a leading comma ends the list at once, so
    // ",3" gives nothing. A field that is no number counts as 0, as the x does.
    for (const SList& c : std::vector<SList> {{"3,4,,5", {3, 4, 5}}, {",3", {}}, {"", {}}, {"7", {7}},
                                                {"-2,x,8,", {-2, 0, 8}}, {"1,,,", {1}}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CTriggerEngine::ParseIntList(c.text), c.values);
    }
    struct SAggregate {
        int32 mode;
        std::vector<int32> values;
        int32 result;
    };
    // Mode 0 gives the first value, 1 the smallest and 2 the largest. No values or an unknown mode
    // gives -1, which cannot be told from a computed -1.
    for (const SAggregate& c : std::vector<SAggregate> {{0, {1, 2}, 1}, {1, {}, -1}, {0, {-3, -4}, -3},
                                                          {1, {4, -2, 9}, -2}, {2, {4, -2, 9}, 9}, {3, {1}, -1},
                                                          {-1, {1}, -1}}) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(CTriggerEngine::AggregateValues(c.mode, c.values), c.result);
    }
    struct SCompare {
        int32 code;
        int32 reference;
        int32 measured;
        bool result;
    };
    // The reference comes before the measured value, and the question is asked about the measured
    // one: code 0 with 5 and 4 holds because 4 is below 5. An unknown code is false even for equal
    // values.
    for (const SCompare& c : std::vector<SCompare> {{0, 5, 4, true}, {0, 5, 5, false}, {1, 5, 5, true},
                                                      {1, 5, 6, false}, {2, 5, 6, true}, {2, 5, 5, false},
                                                      {3, 5, 5, false}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CTriggerEngine::CompareValues(c.code, c.reference, c.measured), c.result);
    }
    // The text after the underscore is returned; without one the result is empty, not the whole
    // text.
    EXPECT_EQ(std::string(CTriggerEngine::TextAfterPrefix("AREA_North").GetString()), "North");
    EXPECT_EQ(std::string(CTriggerEngine::TextAfterPrefix("AREA").GetString()), "");
    CTriggerEngine engine;
    // An entry of false and a missing entry read the same, as 4 and 5 show.
    engine.m_IgnoreProducingState = {{3, true}, {4, false}};
    EXPECT_TRUE(engine.GetIgnoreProducingState(3));
    EXPECT_FALSE(engine.GetIgnoreProducingState(4));
    EXPECT_FALSE(engine.GetIgnoreProducingState(5));
    engine.m_ClaimedKeys.insert(65);
    EXPECT_TRUE(CKeyDef::IsClaimedByTriggers(CKeyDef(std::vector<uint32> {65}), &engine));
    EXPECT_FALSE(CKeyDef::IsClaimedByTriggers(CKeyDef(std::vector<uint32> {66}), &engine));
    // The key is claimed in the engine above, but without an engine to ask no key counts as
    // claimed.
    EXPECT_FALSE(CKeyDef::IsClaimedByTriggers(CKeyDef(std::vector<uint32> {65}), nullptr));
}

// --- Savegame form ---------------------------------------------------------------------------------

std::vector<BYTE> Save(CTriggerEngine& engine, bool binary)
{
    CMemoryStreamFile file;
    {
        CInOut ar;
        EXPECT_TRUE(ar.Open(&file, false, true, binary));
        ar.BeginElement("m_TriggerEngine");
        EXPECT_TRUE(engine.Serialize(ar));
        ar.EndElement("m_TriggerEngine");
    }
    return file.GetData();
}

// The counterpart of Save(): the same element name and the same binary flag are needed. False
// means that the archive did not open, the element was not found or the engine refused its data.
bool Load(CTriggerEngine& engine, const std::vector<BYTE>& bytes, bool binary = false)
{
    CMemoryStreamFile file(bytes.data(), static_cast<uint32>(bytes.size()));
    CInOut ar;
    if (!ar.Open(&file, true, true, binary) || !ar.BeginElement("m_TriggerEngine"))
        return false;
    const bool ok = engine.Serialize(ar);
    ar.EndElement("m_TriggerEngine");
    return ok;
}

// A running script: a resting trigger, a timer, containers of every kind.
void MakeRunningScript(CRecordingTriggerEngine& engine)
{
    // Condition 7 has no answer in the double and so is false; its NOT mark makes it hold, and
    // trigger 1 runs in the step below. Its repeat time of 2 then puts it to rest.
    ParseText(engine, "[TITLE=Rest\n[ID=1]\n[BEDINGUNG=&!7;x:\n[AKTION=w50;2:\n[AKTION=&100;rest:\n"
                      "[TITLE=Parent\n[ID=2]\n[AKTION=&100;parent:\n{\n[TITLE=Once\n[AKTION=&100;once:\n}\n");
    engine.SetPaused(false);
    engine.SetTimer("T", 250);
    engine.SetVariable("V", -3);
    engine.SetSwitch("S", 1);
    engine.m_missionTimer = "T";
    engine.m_missionWarning = 10000;
    engine.m_missionText = 4711;
    engine.m_Upgradeblocked = true;
    engine.m_UnitContainer["units"] = {4, 5};
    engine.m_IslandContainer["isles"] = {1};
    engine.m_AreaContainer["zone"].emplace_back();
    engine.m_AreaContainer["zone"].back().m_Name = "zone";
    engine.m_PositionContainer["spot"] = CFixedVector2(4096 * 3, -4096);
    engine.m_demolitionTests = {7};
    engine.m_demolitionTries = {7};
    engine.m_StartedModules = {3, 1};
    engine.m_IgnoreProducingState = {{2, true}};
    engine.m_DisabledCommands = {"quit", "spawn"};
    // The step brings the script into mid-run before it is saved: "Rest" is waiting, the timer has
    // moved on from 250 and the run-once trigger is gone, though its parent still lists it.
    engine.Update();
}

TEST(TriggerSaveTest, ARunningScriptRoundTripsAndStepsOnAlike)
{
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        CRecordingTriggerEngine original;
        MakeRunningScript(original);
        // 2 seconds are held as 2000 ms. If the trigger were not resting at this point, the round
        // trip would not cover a running rest time.
        ASSERT_EQ(original.m_mapTriggers.at(1)->m_repeatTimer, 2000);
        const std::vector<BYTE> bytes = Save(original, binary);
        CRecordingTriggerEngine copy;
        ASSERT_TRUE(Load(copy, bytes, binary));
        EXPECT_EQ(DescribeTree(copy), DescribeTree(original));
        // Saving the copy again compares everything the format holds at once: a value lost or
        // changed on loading would show up as different bytes.
        EXPECT_EQ(Save(copy, binary), bytes);
        EXPECT_FALSE(copy.IsPaused());
        EXPECT_EQ(copy.m_Actiontimer, original.m_Actiontimer);
        EXPECT_EQ(copy.m_DisabledCommands, original.m_DisabledCommands);
        EXPECT_EQ(copy.m_PositionContainer.at("spot").m_x, 4096 * 3);
        EXPECT_EQ(copy.m_AreaContainer.at("zone").size(), 1u);
        EXPECT_TRUE(copy.m_Upgradeblocked);
        // Not saved: the per-step counts start again.
        EXPECT_TRUE(copy.m_ExecutionCounts.empty());
        // 25 steps of 100 ms outlast the 2000 ms rest, so the comparison covers the waiting as
        // well as the moment the trigger runs again.
        for (int32 step = 0; step < 25; ++step) {
            original.m_Actions.clear();
            copy.m_Actions.clear();
            EXPECT_EQ(copy.Update(), original.Update());
            EXPECT_EQ(copy.m_Actions, original.m_Actions);
            EXPECT_EQ(copy.m_Actiontimer, original.m_Actiontimer);
        }
        // Equal behaviour alone could also mean that nothing moved; this shows that the loaded
        // timer really ran down.
        EXPECT_EQ(copy.GetTimer("T"), 0);
    }
}

TEST(TriggerSaveTest, ABadTriggerRecordFailsTheRead)
{
    CRecordingTriggerEngine original;
    MakeRunningScript(original);
    // The text form is used because a single field can be cut out of it by its tags.
    const std::vector<BYTE> bytes = Save(original, false);
    std::string text(bytes.begin(), bytes.end());
    // The first trigger record loses its repeat time.
    const size_t from = text.find("<m_repeatTimer>");
    const size_t to = text.find("</m_repeatTimer>");
    // Both tags have to be found, since the erase below computes its range from the two positions.
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // The range runs from the opening tag to the end of the closing one, hence the added length of
    // the closing tag; the rest of the record stays well-formed.
    text.erase(from, to + std::strlen("</m_repeatTimer>") - from);
    CTriggerEngine copy;
    EXPECT_FALSE(Load(copy, std::vector<BYTE>(text.begin(), text.end())));
}

TEST(TriggerSaveTest, ChildIdsWithoutATriggerAreSkipped)
{
    CRecordingTriggerEngine engine;
    ParseText(engine, "[TITLE=A\n[ID=1]\n[AKTION=&100;a:\n");
    // 9 and -4 name no trigger and surround the real id 1, so the walk has to get past a bad id to
    // reach it and meets another one after it.
    engine.m_mapTriggers.at(0)->m_Children = {9, 1, -4};
    CRecordingTriggerEngine copy;
    ASSERT_TRUE(Load(copy, Save(engine, false)));
    // Trigger 1 ran once and went, which leaves the root alone; the bad ids are neither counted
    // nor turned into triggers.
    EXPECT_EQ(copy.Update(), 1);
    EXPECT_EQ(copy.m_Actions, (Strings {"100:a"}));
}

} // namespace
