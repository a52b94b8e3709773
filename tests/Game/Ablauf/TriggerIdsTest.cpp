// The condition and action ids of the mission script against the real game
// engine and world: every id of the tables is known, a line too short for
// its id neither reads past its end nor changes anything, and each family
// (named state, stock, players, game end, containers, flags) changes what
// the script means it to.

#include "Game/Ablauf/TriggerEngine.h"
#include "tests/Game/Ablauf/TriggerLines.h"

#include "tests/Game/PlayerTestSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "gui/core/GUIElementMap.h"
#include "gui/managers/BlinkManager.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/ToolTipManager.h"
#include "platform/Clock.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The ids of the four tables.
const std::vector<int32> kConditionIds = {
    1,    300,  6,    16,   1000, 330,  331,  1200, 23,   27,   28,   35,   36,   37,   480,  481,  482,
    483,  484,  485,  486,  487,  488,  413,  1007, 1012, 1013, 1017, 1018, 1020, 1022, 62,   77,   63,
    78,   69,   79,   71,   72,   73,   75,   76,   90,   410,  411,  412,  440,  441,  470,  1001, 1002,
    1003, 1004, 1005, 1006, 1008, 1009, 1010, 1011, 1015, 1016, 1019, 1021, 1023, 1024, 1025, 1026, 1027,
    1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035, 103,  1410, 1404, 250,  280};

// Returned from a function rather than kept as a constant, because the run from 900 to 914 is
// added by a loop. Both lists are written out by hand here, so a new id in the engine's tables is
// covered by these tests only once it is added here too.
std::vector<int32> ActionIds()
{
    std::vector<int32> ids = {6,    7,    8,    10,   11,   13,   14,   23,   24,   33,   57,   59,   60,   62,
                              63,   70,   74,   88,   89,   90,   95,   150,  161,  173,  180,  200,  201,  203,
                              301,  302,  303,  508,  527,  528,  580,  581,  670,  885,  886,  887,  888,  889,
                              1000, 600,  1400, 1020, 1030, 1031, 1050, 1051, 1060, 1061, 1070, 1071, 1080, 1081,
                              1100, 1110, 1111, 1112, 1113, 1114, 1115, 1116, 1119, 1120, 1121, 1141, 1146, 1147,
                              1148, 1149, 1150, 1151, 1152, 1166, 1167, 1170, 1181, 1450, 1451, 1452, 1453, 1454,
                              1455, 1480, 1117, 1122, 1123, 1124, 1125, 1126, 1127, 1128, 1129, 1130, 1131, 1132,
                              1133, 1134, 1135, 1136, 1137, 1138, 1139, 1140, 1142, 1143, 1144, 1145, 1153, 1154,
                              1155, 1156, 1157, 1158, 1159, 1160, 1161, 1162, 1163, 1164, 1165, 1168, 1169, 1171,
                              1172, 1173, 1174, 1175, 1176, 1177, 1178, 1179, 1180, 1182, 1183, 1184, 1185, 1186,
                              1187, 1200, 1300, 1301, 1302, 1303, 1456};
    // Both ends count: this adds fifteen ids, among them 910, 913 and 914, which have tests of
    // their own below.
    for (int32 id = 900; id <= 914; ++id)
        ids.push_back(id);
    return ids;
}

constexpr int32 kIsland = 0;
constexpr int32 kWood = 1;

// Fixture with one island that fills the world, a warehouse on it for each of players 0 and 1, and
// a trigger engine working on the real game engine. The tests feed it script lines and then read
// the state of the engine, the world or the trigger engine itself.
class TriggerIdsTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        // Has to run first: the game engine and the world used below come from the base fixture.
        CBundledGameTest::SetUp();
        m_Triggers = std::make_unique<CTriggerEngine>();
        m_Triggers->SetGameEngine(m_Engine.get());
        World()->SetWorldSize(64, 64);
        m_Island = World()->RegisterIsland(kIsland, RECT {0, 0, 64, 64});
        for (const int32 player : {0, 1}) {
            m_Island->RegisterObject(CIsland::CATEGORY_KONTOR, player, 9000 + player);
            m_Island->GetWarehouse(player)->AddStorageBuilding(9100 + player, 100000);
        }
        // Script lines name islands through such groups, not by island number. The stock test uses
        // this group, and the name Nowhere, which is not entered, as its missing counterpart.
        m_Triggers->m_IslandContainer["Isles"] = {kIsland};
        Player(0)->SetType(PLAYERTYPE_HUMAN);
        Player(1)->SetType(PLAYERTYPE_COMPUTER);
    }
    void TearDown() override
    {
        // The trigger engine was given a plain pointer to the game engine, so it goes before the
        // base class takes the game down.
        m_Triggers.reset();
        CBundledGameTest::TearDown();
    }
    // Parameters are separated by semicolons. The result says whether the id is known, not whether
    // anything was changed: a line too short for its id still gives true.
    bool Do(int32 id, const std::string& parameters) { return TriggerLines::Do(*m_Triggers, id, parameters); }
    bool Test(int32 id, const std::string& parameters) { return TriggerLines::Test(*m_Triggers, id, parameters); }
    // The script's named state, to see that nothing changed.
    std::string NamedState() const
    {
        std::string text;
        for (const auto& [name, value] : m_Triggers->m_Switches)
            text += std::string(" S:") + name.GetString() + "=" + std::to_string(value);
        for (const auto& [name, value] : m_Triggers->m_Variables)
            text += std::string(" V:") + name.GetString() + "=" + std::to_string(value);
        for (const auto& [name, value] : m_Triggers->m_Actiontimer)
            text += std::string(" T:") + name.GetString() + "=" + std::to_string(value);
        // The groups go in by their number only, so a new or vanished group shows, but a change
        // among the members of an existing one does not.
        text += " U:" + std::to_string(m_Triggers->m_UnitContainer.size());
        text += " I:" + std::to_string(m_Triggers->m_IslandContainer.size());
        text += " P:" + std::to_string(m_Triggers->m_PositionContainer.size());
        return text;
    }
    // Stock is counted in kilograms, while actions 88 and 89 take tons: 3 tons read here as 3000.
    int32 Stock(int32 player, int32 ware) const { return m_Island->GetWarehouse(player)->GetStock(ware); }

    std::unique_ptr<CTriggerEngine> m_Triggers;
    CIsland* m_Island = nullptr;
};

} // namespace

TEST_F(TriggerIdsTest, EveryIdOfTheTablesIsKnownAndNoOtherOne)
{
    for (const int32 id : kConditionIds)
        EXPECT_TRUE(CTriggerEngine::IsConditionKnown(id)) << "condition " << id;
    for (const int32 id : ActionIds()) {
        EXPECT_TRUE(CTriggerEngine::IsActionKnown(id)) << "action " << id;
        // Known ids are true even when their target is missing.
        EXPECT_TRUE(Do(id, "")) << "action " << id;
    }
    // Several of these lie right beside known ids, such as 599 and 1399 below 600 and 1400, and,
    // in the conditions' list, 5 and 1036 beside 6 and 1035. A lookup by range instead of by exact
    // id would fail here.
    for (const int32 id : {0, 2, 50, 99, 599, 1399, 1500, -1})
        EXPECT_FALSE(CTriggerEngine::IsActionKnown(id)) << id;
    for (const int32 id : {0, 2, 5, 999, 1036, 1500, -1})
        EXPECT_FALSE(CTriggerEngine::IsConditionKnown(id)) << id;

    // Unknown ids and the two empty actions change nothing.
    m_Triggers->SetVariable("V", 3);
    // Taken only now, after the loop above has run the actions. V holds 3 and the lines below
    // carry V;1, so an id that wrongly wrote to the variable would show up as V=1.
    const std::string before = NamedState();
    EXPECT_FALSE(Do(9999, "V;1"));
    EXPECT_FALSE(Test(9999, ""));
    EXPECT_TRUE(Do(600, "V;1"));
    EXPECT_TRUE(Do(1400, "V;1"));
    EXPECT_EQ(NamedState(), before);
    // A null pointer is answered like an unknown id, with false.
    EXPECT_FALSE(m_Triggers->TestCondition(nullptr));
    EXPECT_FALSE(m_Triggers->DoAction(nullptr));
}

TEST_F(TriggerIdsTest, LinesShorterThanTheirIdReadNothingPastTheirEnd)
{
    // Every id with every count up to eight parameters of no meaning: no read
    // past the list (the sanitizer build watches), and a short action line
    // leaves the named state alone.
    for (const int32 id : kConditionIds)
        for (size_t count = 0; count <= 8; ++count) {
            std::string text;
            // The separator stands before each word but the first: a count of 0 gives an empty
            // line, 3 gives zz;zz;zz.
            for (size_t i = 0; i < count; ++i)
                text += (i ? ";" : "") + std::string("zz");
            // The result is not checked, since it differs by id: conditions 1 and 300, for
            // example, hold without any parameter.
            Test(id, text);
        }
    for (const int32 id : ActionIds())
        for (size_t count = 0; count <= 8; ++count) {
            std::string text;
            for (size_t i = 0; i < count; ++i)
                text += (i ? ";" : "") + std::string("zz");
            // Only the return value can be checked here. Some ids have enough parameters at the
            // higher counts and do write state, as 200 does with zz;zz.
            EXPECT_TRUE(Do(id, text)) << id << " with " << count;
        }

    struct SCase
    {
        int32 id;
        const char* line;
    };
    // One short of what each reads: no change.
    const SCase shortLines[] = {{200, "V"}, {201, "0"}, {23, "T"}, {1000, "V;7;2"}, {203, "V;1"}, {88, "3;0;1"}};
    // The snapshot must follow the loops, which may leave entries named zz behind: action 200
    // writes variables, and testing condition 6 enters its switch.
    const std::string before = NamedState();
    // The stock is compared on its own because the named state does not contain it, and action 88
    // writes to the warehouse.
    const int32 stock = Stock(0, kWood);
    for (const SCase& row : shortLines)
        EXPECT_TRUE(Do(row.id, row.line)) << row.id;
    EXPECT_EQ(NamedState(), before);
    EXPECT_EQ(Stock(0, kWood), stock);
    // Conditions that read a count fail on short lines.
    EXPECT_FALSE(Test(6, "S"));
    // Conditions and actions are numbered separately. Condition 1000 compares two values and needs
    // three parameters, while action 1000 calculates a variable and needs four.
    EXPECT_FALSE(Test(1000, "1;0"));
    EXPECT_FALSE(Test(331, ""));
    EXPECT_FALSE(Test(280, "<Any>"));
}

TEST_F(TriggerIdsTest, SwitchesVariablesAndTimers)
{
    // A switch never set: p2 = 1 holds, p2 = 0 does not, and it is entered.
    EXPECT_TRUE(Test(6, "Fresh;1"));
    EXPECT_FALSE(Test(6, "Fresh;0"));
    // Asking is not free of effects: the test of an unknown switch creates it. It then answers
    // like a switch with the stored value 0.
    EXPECT_EQ(m_Triggers->m_Switches.count("Fresh"), 1u);
    // Stored inverted: a file value of 0 stores 1.
    Do(201, "0;S");
    EXPECT_EQ(m_Triggers->GetSwitch("S"), 1);
    // Condition 6 holds when the stored value differs from p2. Together with the inverted storing,
    // the script's view stays straight: written as 0, stored as 1, and found again by asking for
    // 0.
    EXPECT_TRUE(Test(6, "S;0"));
    EXPECT_FALSE(Test(6, "S;1"));
    // Any value other than 0 counts as set, so 5 stores 0 just as 1 would, and asking for 1 then
    // holds.
    Do(201, "5;S");
    EXPECT_EQ(m_Triggers->GetSwitch("S"), 0);
    EXPECT_TRUE(Test(6, "S;1"));

    Do(200, "A;17");
    // The second parameter may be a number or the name of a variable. B receives the value A has
    // at this moment, 17.
    Do(200, "B;A");
    EXPECT_EQ(m_Triggers->GetValue("B"), 17);
    Do(23, "T;300");
    EXPECT_EQ(m_Triggers->GetTimer("T"), 300);
    EXPECT_FALSE(Test(16, "T"));
    Do(23, "T;0");
    EXPECT_TRUE(Test(16, "T"));
    // Stopping stores -1, which is different from having run out: condition 16 holds at 0, but not
    // at -1, nor for a timer that was never set.
    Do(24, "T");
    EXPECT_EQ(m_Triggers->GetTimer("T"), -1);
    EXPECT_FALSE(Test(16, "T"));
    EXPECT_FALSE(Test(16, "Never"));

    // Condition 1000's relation codes, p1 against p3.
    struct SRelation
    {
        const char* line;
        bool result;
    };
    // Codes 0 to 5 stand for equal, not equal, greater, less, at least and at most; the unknown
    // code 9 compares like 0. The row with A relies on the variable having been set to 17 above.
    const SRelation relations[] = {{"5;0;5", true},  {"5;1;5", false}, {"6;2;5", true},  {"4;3;5", true},
                                   {"5;4;5", true},  {"4;4;5", false}, {"5;5;5", true},  {"6;5;5", false},
                                   {"5;9;5", true},  {"6;9;5", false}, {"A;0;17", true}, {"-3;3;0", true}};
    for (const SRelation& row : relations)
        EXPECT_EQ(Test(1000, row.line), row.result) << row.line;

    // The start signal holds once.
    EXPECT_TRUE(Test(330, ""));
    // The first test uses up the signal, so asking a second time, even with the same line, gives a
    // different answer.
    EXPECT_FALSE(Test(330, ""));
    EXPECT_TRUE(Test(1, ""));
    EXPECT_TRUE(Test(300, ""));
}

TEST_F(TriggerIdsTest, CalculateVariableByOperatorAndDivisionByZero)
{
    struct SCase
    {
        const char* line;
        int32 result;
    };
    // The operator is the third parameter: 1 subtracts, 2 multiplies, 3 divides, and 0 as well as
    // the unknown 9 add. Division cuts towards zero, so -7 by 2 gives -3 and not -4. The last row
    // goes one past the largest value and wraps round to the smallest.
    const SCase cases[] = {{"V;7;1;6", 1}, {"V;7;2;6", 42}, {"V;7;3;2", 3}, {"V;-7;3;2", -3},
                           {"V;7;0;6", 13}, {"V;7;9;6", 13}, {"V;2147483647;0;1", INT32_MIN}};
    for (const SCase& row : cases) {
        Do(1000, row.line);
        EXPECT_EQ(m_Triggers->GetValue("V"), row.result) << row.line;
    }
    // The loop left V at the smallest value. A known 5 makes it visible that the division by zero
    // writes nothing.
    Do(200, "V;5");
    Do(1000, "V;7;3;0");
    EXPECT_EQ(m_Triggers->GetValue("V"), 5) << "a division by zero leaves the variable";
}

TEST_F(TriggerIdsTest, RandomVariablesDrawFromTheGamesTable)
{
    // Both bounds belong to the range, so 4 to 4 can only give 4.
    Do(203, "V;4;4");
    EXPECT_EQ(m_Triggers->GetValue("V"), 4);
    // An empty range leaves the variable and draws nothing.
    Do(200, "V;9");
    Do(203, "V;5;4");
    EXPECT_EQ(m_Triggers->GetValue("V"), 9);

    // Two engines with the same table draw the same values, and the draws
    // advance the game's table.
    auto draws = [&](CGameEngine& game) {
        // A new trigger engine for each run, so that the only state carried from one run to the
        // next is the game's position in its random table.
        CTriggerEngine triggers;
        triggers.SetGameEngine(&game);
        std::vector<int32> values;
        for (int32 i = 0; i < 20; ++i) {
            CAction action;
            action.m_iID = 203;
            action.m_arrayParameter = {"R", "-3", "12"};
            triggers.DoAction(&action);
            values.push_back(triggers.GetValue("R"));
        }
        return values;
    };
    m_Engine->SetRandomIndex(123);
    const std::vector<int32> first = draws(*m_Engine);
    // Back to the same position: the first run moved the table on by its twenty draws.
    m_Engine->SetRandomIndex(123);
    const std::vector<int32> second = draws(*m_Engine);
    EXPECT_EQ(first, second);
    bool varied = false;
    for (const int32 value : first) {
        EXPECT_GE(value, -3);
        EXPECT_LE(value, 12);
        varied = varied || value != first.front();
    }
    // Without this, a source that returned one constant value inside the range would pass all the
    // checks above.
    EXPECT_TRUE(varied);
    m_Engine->SetRandomIndex(123);
    // One draw made outside the script moves the start by one entry. If the script had a random
    // source of its own, this would not affect its values.
    m_Engine->NextRandom();
    EXPECT_NE(draws(*m_Engine), first) << "the script's draws are the game table's";
}

TEST_F(TriggerIdsTest, StockInTonsOnTheGroupsIslands)
{
    struct SCase
    {
        int32 id;
        const char* line;
        int32 stock;
    };
    // The rows build on each other and must keep their order: 88 sets 3 tons, 89 adds 2 and then
    // takes 1 away, 90 adds a single kilogram in mode 0 and removes it in mode 1. The parameter
    // order differs too: 88 and 89 take amount, player, ware and group, while 90 takes ware,
    // player, group and mode.
    const SCase cases[] = {{88, "3;0;1;Isles", 3000}, {89, "2;0;1;Isles", 5000}, {89, "-1;0;1;Isles", 4000},
                           {90, "1;0;Isles;0", 4001},  {90, "1;0;Isles;1", 4000}, {88, "0;0;1;Isles", 0},
                           {88, "3;0;1;Nowhere", 0}};
    for (const SCase& row : cases) {
        EXPECT_TRUE(Do(row.id, row.line));
        EXPECT_EQ(Stock(0, kWood), row.stock) << row.id << " " << row.line;
    }
    EXPECT_EQ(Stock(1, kWood), 0) << "another player's warehouse";
    // The table ended at 0, so the conditions below start from exactly 7000 kilograms.
    Do(88, "7;0;1;Isles");
    // Condition 62: kilograms against tons times 1000.
    EXPECT_TRUE(Test(62, "0;Isles;0;7;1"));
    EXPECT_FALSE(Test(62, "0;Isles;0;8;1"));
    EXPECT_TRUE(Test(62, "0;Isles;1;8;1"));
    // An unknown relation code fails, here with code 2. The next line shows that an unknown group
    // fails as well, even when asked for 0 tons.
    EXPECT_FALSE(Test(62, "0;Isles;2;1;1"));
    EXPECT_FALSE(Test(62, "0;Nowhere;0;0;1"));
    // Condition 69: whole tons over the player's islands.
    Do(90, "1;0;Isles;0");
    EXPECT_TRUE(Test(69, "0;0;7;1"));
    EXPECT_FALSE(Test(69, "0;0;8;1"));
}

TEST_F(TriggerIdsTest, PlayersResourcesTreatiesAndMeetings)
{
    // A treaty has two sides: setting it for 0 with 1 also sets it for 1 with 0, which is why
    // condition 1410 may ask from the other end.
    Do(1122, "0;1;4");
    EXPECT_EQ(Player(0)->GetTreatyStatus(1), 4);
    EXPECT_EQ(Player(1)->GetTreatyStatus(0), 4);
    EXPECT_TRUE(Test(1410, "1;0;4"));
    EXPECT_FALSE(Test(1410, "1;0;3"));

    // The starting amount is read instead of assumed, so the sums below hold for any starting
    // money.
    const int64 money = Player(0)->GetResource(0);
    // The last parameter is the mode: 0 adds, 1 subtracts, 2 sets, and an unknown one such as 7
    // changes nothing. Adding 100 and taking 30 leaves the start plus 70.
    Do(161, "0;0;100;0");
    EXPECT_EQ(Player(0)->GetResource(0), money + 100);
    Do(161, "0;0;30;1");
    EXPECT_EQ(Player(0)->GetResource(0), money + 70);
    Do(161, "0;0;500;2");
    EXPECT_EQ(Player(0)->GetResource(0), 500);
    Do(161, "0;0;9;7");
    EXPECT_EQ(Player(0)->GetResource(0), 500);
    EXPECT_TRUE(Test(1009, "0;1;500;0"));
    EXPECT_TRUE(Test(1009, "0;0;501;0"));
    EXPECT_FALSE(Test(1009, "0;1;500;3"));

    EXPECT_FALSE(Test(103, "0;1"));
    // A meeting also counts for both sides, whichever player is named first.
    Do(910, "0;1");
    EXPECT_TRUE(Test(103, "0;1"));
    EXPECT_TRUE(Test(103, "1;0"));

    // The wanted limits of 0 and 9 are brought into the range from 1 to 5.
    Do(95, "0;0;9");
    EXPECT_EQ(Player(0)->m_minMorale, 1);
    EXPECT_EQ(Player(0)->m_maxMorale, 5);
    Do(913, "0");
    EXPECT_FALSE(Player(0)->m_FireEnabled);
    Do(914, "0");
    EXPECT_FALSE(Player(0)->m_PlagueEnabled);
    EXPECT_TRUE(Player(1)->m_PlagueEnabled);
}

TEST_F(TriggerIdsTest, GameEndActionsEndTheGameWithTheirKind)
{
    m_Engine->ReInitPlayers();
    m_Engine->m_CurPlayerID = 0;
    Player(0)->SetTreatyStatus(2, TREATY_ALLIANCETREATY);
    EXPECT_EQ(m_Engine->GetWinner(), -1);
    // Winning and ending are two steps. The action records the winner and the pending end screen,
    // 0 for a win, but the game end counts as carried out only after the engine's own step below.
    // The player may be written as PLAYER 0 or, as for action 10 further down, as a bare number.
    Do(11, "PLAYER 0");
    EXPECT_EQ(Player(0)->m_GameEndStatus, CGameEngine::GAMEEND_WON);
    EXPECT_EQ(m_Engine->GetWinner(), 0);
    EXPECT_EQ(m_Engine->m_PendingEndScreen, 0);
    EXPECT_FALSE(m_Engine->IsGameEndCarriedOut());
    m_Engine->CarryOutGameEnd();
    EXPECT_TRUE(m_Engine->IsGameEndCarriedOut());

    Do(10, "3");
    EXPECT_EQ(Player(3)->m_GameEndStatus, CGameEngine::GAMEEND_LOST);
    EXPECT_FALSE(Player(3)->IsActive());
    EXPECT_EQ(m_Engine->GetWinner(), 0) << "a defeat names no winner";
}

TEST_F(TriggerIdsTest, TheDefeatOfTheLocalPlayerIsCarriedOutAtTheGameEndStep)
{
    m_Engine->ReInitPlayers();
    m_Engine->m_CurPlayerID = 0;
    m_Engine->m_PendingEndScreen = -1;
    m_Engine->CarryOutGameEnd();
    EXPECT_FALSE(m_Engine->IsGameEndCarriedOut()) << "nothing decided yet";
    Do(10, "0");
    // Cleared again after the action, so that the 1 expected at the end, the screen for a defeat,
    // can only come from the game end step itself.
    m_Engine->m_PendingEndScreen = -1;
    m_Engine->CarryOutGameEnd();
    EXPECT_TRUE(m_Engine->IsGameEndCarriedOut());
    EXPECT_EQ(m_Engine->m_PendingEndScreen, 1);
}

TEST_F(TriggerIdsTest, ContainersAndPositions)
{
    // Half a step of 4096 beyond 10 and 12, which makes x 43008 and z 51200. The position group
    // must later return exactly these values.
    const CFixedVector3 at(4096 * 10 + 2048, 0, 4096 * 12 + 2048);
    const int32 farm = World()->CreateObjectHID("", 0, "", 0, &at, 0, 103001, 0, 0);
    ASSERT_GT(farm, 0);
    // The script lines below address the object by this name, not by its number.
    World()->SetObjectName(farm, "Farm");

    Do(1050, "0;Farm;Group");
    EXPECT_EQ(m_Triggers->m_UnitContainer.at("Group"), (std::set<int32> {farm}));
    // With p2 = 0 condition 483 holds while the group has objects, with p2 = 1 when it has none or
    // does not exist.
    EXPECT_TRUE(Test(483, "Group;0"));
    EXPECT_FALSE(Test(483, "Group;1"));
    EXPECT_TRUE(Test(23, "Farm;0"));
    EXPECT_FALSE(Test(23, "Farm;1"));
    // The position of the group's objects.
    Do(1081, "Here;0;Group");
    EXPECT_EQ(m_Triggers->m_PositionContainer.at("Here").m_x, at.m_x);
    EXPECT_EQ(m_Triggers->m_PositionContainer.at("Here").m_z, at.m_z);
    // A missing group still enters the position, with x at 0; without the entry, the lookup by at
    // would throw. Action 1060 below differs: an unknown island creates no group.
    Do(1081, "Nowhere;0;NoGroup");
    EXPECT_EQ(m_Triggers->m_PositionContainer.at("Nowhere").m_x, 0);
    // Mode 1 removes; the emptied group goes, so condition 483 holds again.
    Do(1050, "1;Farm;Group");
    EXPECT_EQ(m_Triggers->m_UnitContainer.count("Group"), 0u);
    EXPECT_TRUE(Test(483, "Group;1"));

    // Ownership hands the object over; -1 stands for player 15.
    Do(14, "Farm;-1");
    const CHandle* owned = GetHandleByHID(World()->FindObjectByName("Farm"), World());
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->m_PlayerID, 15);

    Do(1060, "0;NoIsland;Islands");
    EXPECT_EQ(m_Triggers->m_IslandContainer.count("Islands"), 0u);
    // Mode 0 claims the key and mode 1 releases it, in the same sense as adding to and removing
    // from a group.
    Do(1166, "0;65");
    EXPECT_EQ(m_Triggers->m_ClaimedKeys, (std::set<int32> {65}));
    Do(1166, "1;65");
    EXPECT_TRUE(m_Triggers->m_ClaimedKeys.empty());
    // The codes are 1 for on and 2 for off, and the state is kept under the object's id, not its
    // name.
    Do(1181, "Farm;1");
    EXPECT_TRUE(m_Triggers->GetIgnoreProducingState(owned->m_ID));
    Do(1181, "Farm;2");
    EXPECT_FALSE(m_Triggers->GetIgnoreProducingState(owned->m_ID));

    // Destroyed without effects: the object is removed.
    Do(62, "Farm;0");
    const CHandle* gone = GetHandleByHID(World()->FindObjectByName("Farm"), World());
    // Both outcomes are accepted because removal may be delayed: the object is either no longer
    // found by name or found already marked for removal.
    EXPECT_TRUE(gone == nullptr || gone->GetStatus() == CHandle::STATUS_REMOVAL_PENDING);
}

TEST_F(TriggerIdsTest, GameWideFlagsAndNamedValues)
{
    Do(7, "12;1");
    EXPECT_EQ(m_Engine->GetNamedValue("CAMPAIGNMUSIC"), 12);
    EXPECT_EQ(m_Engine->GetNamedValue("CAMPAIGNMUSICLOOP"), 1);
    Do(8, "");
    EXPECT_EQ(m_Engine->GetNamedValue("CAMPAIGNMUSIC"), 0);
    const char* fades[] = {"VISUAL_CATACLYSM_FADE_IN_TIME", "VISUAL_CATACLYSM_FADE_OUT_TIME",
                           "VISUAL_CATACLYSM_FADE_TIME", "VISUAL_CATACLYSM_FADE_DENSITY"};
    for (int32 i = 0; i < 4; ++i) {
        // The four ids from 1183 to 1186 follow the order of the names above, so 1183 sets the
        // fade-in time to 100 and 1186 the density to 103. Reordering the array would break the
        // pairing.
        Do(1183 + i, std::to_string(100 + i));
        EXPECT_EQ(m_Engine->GetNamedValue(fades[i]), 100 + i) << fades[i];
    }

    struct SFlag
    {
        const char* line;
        bool result;
    };
    // Each row starts from the result of the one before: 1 turns on, 2 changes to the other state,
    // and 0 or an unknown code turns off. The two rows with 2 therefore expect different results.
    const SFlag suppression[] = {{"1", true}, {"2", false}, {"2", true}, {"0", false}, {"7", false}};
    for (const SFlag& row : suppression) {
        Do(1450, row.line);
        EXPECT_EQ(m_Engine->m_SuppressEndScreen, row.result) << row.line;
    }
    // Here 1 leaves the flag off and 2 turns it on, unlike action 1450 above.
    Do(1119, "1");
    EXPECT_FALSE(m_Engine->m_TriggerFlag1119);
    Do(1119, "2");
    EXPECT_TRUE(m_Engine->m_TriggerFlag1119);

    // The parameter says whether upgrades are allowed, so 0 sets the block and 1 lifts it.
    Do(6, "0");
    EXPECT_TRUE(m_Triggers->m_Upgradeblocked);
    Do(6, "1");
    EXPECT_FALSE(m_Triggers->m_Upgradeblocked);
    Do(33, "");
    EXPECT_TRUE(m_Engine->m_CameraHeadingReset);

    // Parameter 0 only arms the watch. Condition 1027 holds once the watch has also been
    // triggered, and parameter 1 ends that again.
    Do(1157, "0");
    EXPECT_TRUE(World()->IsMilitaryWatchArmed());
    EXPECT_FALSE(Test(1027, ""));
    World()->TriggerMilitaryWatch();
    EXPECT_TRUE(Test(1027, ""));
    Do(1157, "1");
    EXPECT_FALSE(Test(1027, ""));
}

TEST_F(TriggerIdsTest, TheSafetyQuestionAndTheCampaignTitleShowTheirTexts)
{
    // The actions find their windows by these names, so each name must match the one the action
    // looks for.
    CGUIWndLabel question("SAFETY_QUESTION");
    CGUIWndLabel first("CAMPAIGN_TITLE_TEXT1");
    CGUIWndLabel second("CAMPAIGN_TITLE_TEXT2");
    CGUIWndCardLayout cards("SAFETY_CHECK_MAIN_CARDLAYOUT");
    for (CGUIWnd* window : std::initializer_list<CGUIWnd*> {&question, &first, &second, &cards})
        GetGUIElementMap().Register(window);

    EXPECT_TRUE(Do(1030, "301002"));
    EXPECT_EQ(question.GetTextGUID(), 301002);
    // Besides setting the text, action 1030 brings up the card of the panel that offers only OK.
    EXPECT_STREQ(cards.GetCurrentCard().GetString(), "SAFETY_CHECK_OK_ONLY_PANEL");
    EXPECT_TRUE(Do(1031, "11;12"));
    EXPECT_EQ(first.GetTextGUID(), 11);
    EXPECT_EQ(second.GetTextGUID(), 12);
    // Lines too short for their ids set nothing.
    EXPECT_TRUE(Do(1031, "13"));
    EXPECT_TRUE(Do(1030, ""));
    EXPECT_EQ(first.GetTextGUID(), 11);
    EXPECT_EQ(second.GetTextGUID(), 12);
    EXPECT_EQ(question.GetTextGUID(), 301002);
}

TEST_F(TriggerIdsTest, TheMouseBlockerSwapsTheScrollLabelsRenderText)
{
    CGUIWnd blocker("MOUSE_BLOCKER_FRAME");
    CGUIWnd label("THIRDPARTY_SCROLLBAR_TEXTBOX");
    for (CGUIWnd* window : std::initializer_list<CGUIWnd*> {&blocker, &label})
        GetGUIElementMap().Register(window);
    label.AddEventMessage("OnRender", "Align", "HORIZONTAL; RIGHT");
    auto render = [&] { return label.GetEventMessageParameters("OnRender", 0); };

    struct SCase
    {
        const char* code;
        std::string text;
    };
    // 1 shows, 2 gives the other state, others hide; the label's own text
    // comes back whenever the blocker goes.
    const SCase cases[] = {{"1", "VERTICAL; LEFT"}, {"0", "HORIZONTAL; RIGHT"}, {"2", "VERTICAL; LEFT"},
                           {"2", "HORIZONTAL; RIGHT"}, {"7", "HORIZONTAL; RIGHT"}, {"1", "VERTICAL; LEFT"},
                           {"1", "VERTICAL; LEFT"}, {"0", "HORIZONTAL; RIGHT"}};
    // The codes run on one blocker, so the order matters. The two 1s in a row are the delicate
    // case: the second must not take the swapped text for the label's own, or the final 0 could
    // not bring back HORIZONTAL; RIGHT.
    for (const SCase& row : cases) {
        EXPECT_TRUE(Do(1111, row.code));
        EXPECT_EQ(render(), row.text) << row.code;
    }
}

TEST_F(TriggerIdsTest, TheBlinkActionStartsAndStopsTheBlinkOfItsButton)
{
    CBlinkManager* blink = CBlinkManager::GetInstance();
    // The manager is a single shared instance, so blinks left by another test are cleared here,
    // and this test's own at its end.
    blink->Reset();
    CGUIWndButton tab("BUILDMENU_TAB_1");
    CGUIWndButton first("BUILDMENU_BUTTON");
    // The first parameter is a place in a fixed list of buttons, where 13 is the first tab and 0
    // the build menu button; the second starts or stops the blink. Each button keeps its own
    // state.
    Do(1451, "13;1");
    EXPECT_EQ(blink->GetBlinkState(&tab), CBlinkManager::kExplicit);
    EXPECT_EQ(blink->GetBlinkState(&first), CBlinkManager::kNone);
    Do(1451, "0;1");
    EXPECT_EQ(blink->GetBlinkState(&first), CBlinkManager::kExplicit);
    Do(1451, "13;0");
    EXPECT_EQ(blink->GetBlinkState(&tab), CBlinkManager::kNone);
    EXPECT_EQ(blink->GetBlinkState(&first), CBlinkManager::kExplicit);
    // Numbers outside the list name no button.
    Do(1451, "15;1");
    // This asks for a stop while the first button is blinking, so a negative number wrongly
    // treated as 0 would be noticed.
    Do(1451, "-1;0");
    EXPECT_EQ(blink->GetBlinkState(&first), CBlinkManager::kExplicit);
    blink->Reset();
}

TEST_F(TriggerIdsTest, TheInterfaceSwitchTurnsTheToolTipsOffAndOnAndOffHidesTheShownTip)
{
    CManualClock clock{100000};
    // Replaces the clock for this test only, so the hide delay can be stepped through without
    // waiting. The manual clock is declared first and therefore outlives this object.
    const Platform::CScopedClock scoped(&clock);
    CToolTipManager* tips = CToolTipManager::GetInstance();
    ASSERT_NE(tips, nullptr);
    tips->SetEnabled(true);
    struct SCase
    {
        const char* code;
        bool on;
    };
    // 2 turns to the other state, codes outside 0 to 2 change nothing.
    const SCase cases[] = {{"0", false}, {"2", true}, {"2", false}, {"1", true}, {"3", true}, {"0", false},
                           {"-1", false}, {"1", true}};
    for (const SCase& row : cases) {
        EXPECT_TRUE(Do(670, row.code));
        // The switch is kept in two places, the engine's flag and the tool tip manager, and both
        // must agree after each code.
        EXPECT_EQ(m_Engine->m_InterfaceEnabled, row.on) << row.code;
        EXPECT_EQ(tips->IsEnabled(), row.on) << row.code;
    }

    // A shown tool tip goes once the hide delay has passed after the switch.
    CGUIWndFrame frame("TOOLTIP_FRAME");
    frame.SetVisible(true);
    ASSERT_TRUE(tips->IsShown());
    EXPECT_TRUE(Do(670, "0"));
    // Exactly the delay is not enough: the tip goes only when more time than that has passed,
    // hence the single further step below. The hiding is done by Update, not by the action or the
    // clock.
    clock.Advance(CToolTipManager::kHideDelay);
    tips->Update();
    EXPECT_TRUE(tips->IsShown()) << "not before the hide delay";
    clock.Advance(1);
    tips->Update();
    EXPECT_FALSE(tips->IsShown());
    // Turns the interface back on, because the tool tip manager is shared and would otherwise stay
    // disabled after this test.
    EXPECT_TRUE(Do(670, "1"));
}
