// Module variables with an initialiser: the initialising assignments run
// once, before the body, so a loop's rounds keep the pace they have without.

#include "CSLDirTestSupport.h"
#include "CSLTestHost.h"

#include <string>
#include <vector>

namespace
{

struct SLoopRun {
    int32 m_Runs = 0;
    std::vector<int32> m_Vars;
};

// Compiles a module with the given declarations and a loop of the given
// number of rounds, and runs it to its end.
SLoopRun RunLoop(const std::string& declarations, int32 rounds)
{
    CScriptFolder folder;
    CCSLDir dir("ai", "ai/cslapi.xml", true);
    CRecordingOutput output;
    folder.Write("ai/Paced.csl", "module Paced()\n{\n" + declarations + "    while (rounds < " +
                                     std::to_string(rounds) +
                                     ")\n    {\n        rounds++\n        last = rounds\n    }\n}\n");
    CCSLModule module(&output, CZQString("ai/Paced.csl"), &dir, 78, false);
    EXPECT_TRUE(module.IsCompiled()) << declarations;
    if (!module.IsCompiled())
        return {};
    CTestHost host(module.GetVarCount(), module.GetLocalVarCount() + 1);
    host.Start(module.GetCode());
    SLoopRun out;
    out.m_Runs = host.RunToEnd(100000);
    out.m_Vars = host.m_Vars;
    return out;
}

} // namespace

TEST(CSLInitialisedVariables, InitialisersRunOnceAndLeaveTheRoundsPace)
{
    const SLoopRun plainShort = RunLoop("    var rounds\n    var last\n", 50);
    const SLoopRun plainLong = RunLoop("    var rounds\n    var last\n", 100);
    const int32 perFiftyRounds = plainLong.m_Runs - plainShort.m_Runs;
    EXPECT_GT(perFiftyRounds, 0);
    struct SCase {
        const char* m_Declarations;
        std::vector<int32> m_Short;
        std::vector<int32> m_Long;
    };
    const SCase cases[] = {
        {"    var rounds\n    var last = 7\n", {50, 50}, {100, 100}},
        {"    var rounds = 0\n    var last = 0\n", {50, 50}, {100, 100}},
        // An initialised one after plain ones that follow initialised ones.
        {"    var rounds = 0\n    var gap\n    var other\n    var last = 3\n", {50, 0, 0, 50}, {100, 0, 0, 100}},
        {"    var rounds = 20\n    var last\n", {50, 50}, {100, 100}},
    };
    for (const SCase& c : cases) {
        const SLoopRun shortRun = RunLoop(c.m_Declarations, 50);
        const SLoopRun longRun = RunLoop(c.m_Declarations, 100);
        EXPECT_EQ(shortRun.m_Vars, c.m_Short) << c.m_Declarations;
        EXPECT_EQ(longRun.m_Vars, c.m_Long) << c.m_Declarations;
        const int32 start = shortRun.m_Runs - plainShort.m_Runs;
        // Only the start differs, by no more than a run per declaration line and the root's.
        EXPECT_EQ(longRun.m_Runs - shortRun.m_Runs, perFiftyRounds) << c.m_Declarations;
        EXPECT_LE(start, 5) << c.m_Declarations;
    }
}
