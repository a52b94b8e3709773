// The statistics report of command 140 on the Direct3D 9 front: each line
// its own reply 21 with the request id, counters covering the time since
// the previous report, the total over the counted memory lines, and the
// modes without lines.

#include "render/disaster/DisasterManager.h"
#include "render/disaster/DisasterRenderObjects.h"
#include "render/overlays/BorderLineObject.h"
#include "render/overlays/InfluenceRenderObject.h"
#include "tests/render/GUITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// What the reply callback collects. Entry i of the ids belongs to entry i of the lines, and the
// interface must be set before the callback is registered, since the arguments are read through
// it.
struct SLines
{
    CGameInterface* m_Interface = nullptr;
    std::vector<int32> m_Ids;
    std::vector<std::string> m_Lines;
    int32 m_OtherReplies = 0;
};

// Receives replies from the interface; the user value is the SLines given at registration. The
// arguments of reply 21 are read one after another, first the request id and then the text, so the
// order of the two reads matters.
void TakeReply(int32 type, void* userValue)
{
    auto* lines = static_cast<SLines*>(userValue);
    // Other replies are only counted, and their arguments stay unread.
    if (type != 21) {
        ++lines->m_OtherReplies;
        return;
    }
    const uint8* data = nullptr;
    int32 id = 0;
    // The id stays 0 unless the argument has exactly four bytes.
    if (ReadReplyArgument(lines->m_Interface, data) == 4 && data)
        std::memcpy(&id, data, 4);
    // The length includes the closing zero: "TRIANGLELIST: 5" has 15 characters and arrives with
    // length 16. An empty line has length 1 and is stored as an empty string, which Group needs as
    // the end of a group; a missing text gets its own marker so that the two can't be confused.
    const uint32 length = ReadReplyArgument(lines->m_Interface, data);
    lines->m_Ids.push_back(id);
    lines->m_Lines.push_back(data && length > 0 ? std::string(reinterpret_cast<const char*>(data), length - 1)
                                                : std::string("<no text>"));
}

class RenderStatisticsTest : public QuorTest::GUIEngineFixture
{
protected:
    void SetUp() override
    {
        GUIEngineFixture::SetUp();
        ASSERT_TRUE(Start());
        // The collector is complete before its address is registered, because a reply may use the
        // interface pointer at once.
        m_Replies.m_Interface = m_Interface.get();
        m_Interface->SetReplyCallback(&TakeReply, &m_Replies);
    }
    // Writes the command with its id and then the mode as four bytes of data. Nothing is answered
    // here; the frames that follow bring the replies.
    void Request(int32 id, int32 mode)
    {
        WriteRenderCommand(Writer(), RC_REQUEST_STATISTICS, id);
        WriteRenderData(Writer(), 4, &mode);
    }
    // A frame with the red quad and a request; the report of that frame
    // arrives with the next one.
    std::vector<std::string> QuadFrameReport(int32 id, int32 mode, bool quad = true)
    {
        BeginFrame();
        if (quad) {
            RedUntextured();
            Quad(8, 8, 24, 24);
        }
        EndFrame();
        Request(id, mode);
        Frame();
        // Drops what arrived up to this point, so the returned lines come from the last frame
        // alone. The ids of the same lines stay in m_Replies for the caller to check.
        ClearReplies();
        Frame();
        return m_Replies.m_Lines;
    }
    void ClearReplies()
    {
        m_Replies.m_Ids.clear();
        m_Replies.m_Lines.clear();
        m_Replies.m_OtherReplies = 0;
    }
    // Returns the lines after the heading up to the next empty line or the end of the report. The
    // heading must match the whole line. A missing heading and a heading without lines both give
    // an empty result.
    static std::vector<std::string> Group(const std::vector<std::string>& lines, const std::string& heading)
    {
        std::vector<std::string> group;
        bool in = false;
        for (const std::string& line : lines) {
            if (line == heading) {
                in = true;
                continue;
            }
            if (in && line.empty())
                break;
            if (in)
                group.push_back(line);
        }
        return group;
    }
    // Reads the size out of a memory line. "Name: 2 / 0.50 MB" gives the number after the slash,
    // 0.50, and "Name: 1.25 MB" the one after the last colon, 1.25. The conversion stops at the
    // unit.
    static double Megabytes(const std::string& line)
    {
        // Despite its name this is the position of the last colon, used only for lines without a
        // slash.
        const size_t slash = line.rfind(": ");
        const size_t at = line.find(" / ") != std::string::npos ? line.find(" / ") + 3 : slash + 2;
        return std::atof(line.c_str() + at);
    }

    SLines m_Replies;
};

TEST_F(RenderStatisticsTest, EveryLineIsAReplyWithTheRequestsIdInTheReportsOrder)
{
    const std::vector<std::string> lines = QuadFrameReport(77, 1);
    ASSERT_GT(lines.size(), 10u);
    // Comparing with a vector of as many 77s checks the number of ids and each value at once.
    EXPECT_EQ(m_Replies.m_Ids, std::vector<int32>(lines.size(), 77));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the other tests here use the same form.
    EXPECT_EQ(lines[0].rfind("Time: ", 0), 0u) << lines[0];
    std::vector<std::string> headings;
    for (const char* heading : {"Set calls", "Draw calls", "Memory usage", "Object count of last frame",
                                "RenderObject count of last frame"})
        headings.push_back(heading);
    size_t last = 0;
    for (const std::string& heading : headings) {
        const auto at = std::find(lines.begin(), lines.end(), heading);
        ASSERT_NE(at, lines.end()) << heading;
        // The first line starts with "Time: ", so a heading found here has a line before it, and
        // that line must be the empty separator.
        EXPECT_EQ(*(at - 1), "") << heading;
        // Strictly growing positions prove the order of the headings.
        EXPECT_GT(static_cast<size_t>(at - lines.begin()), last) << heading;
        last = static_cast<size_t>(at - lines.begin());
    }
    EXPECT_EQ(Group(lines, "Set calls").size(), 5u);
}

TEST_F(RenderStatisticsTest, TheSecondOfTwoReportsCoversOneFrameAndANeverDrawnTypeHasNoLine)
{
    // Counted draws as a renderer makes them: n triangles, one each.
    auto draw = [&](int32 n) {
        for (int32 i = 0; i < n; ++i)
            Device()->Draw(PT_TRIANGLELIST, 3, 0, 1);
    };
    draw(5);
    const std::vector<std::string> first = Group(QuadFrameReport(1, 1), "Draw calls");
    draw(2);
    const std::vector<std::string> second = Group(QuadFrameReport(2, 1), "Draw calls");
    // The quad drawn in the same frames adds nothing to these counts. The second report says 2 and
    // not 7, because the first one restarted the counters.
    EXPECT_EQ(first, std::vector<std::string> {"TRIANGLELIST: 5"});
    EXPECT_EQ(second, std::vector<std::string> {"TRIANGLELIST: 2"});
    // Nothing counted since: no line at all.
    EXPECT_TRUE(Group(QuadFrameReport(3, 1), "Draw calls").empty());
}

TEST_F(RenderStatisticsTest, TheTotalIsTheSumOfTheCountedLines)
{
    const std::vector<std::string> lines = QuadFrameReport(5, 1);
    const std::vector<std::string> memory = Group(lines, "Memory usage");
    ASSERT_FALSE(memory.empty());
    double sum = 0.0;
    int32 counted = 0;
    // A negative start value makes the assertion below fail when the report has no total line.
    double total = -1.0;
    for (const std::string& line : memory) {
        if (line.rfind("TotalSize: ", 0) == 0) {
            // The number starts after the 11 characters of the prefix.
            total = std::atof(line.c_str() + 11);
            continue;
        }
        // These lines stay out of the sum: those without a size, those marked as not contained,
        // and three kinds recognised by their prefix. The ClothRenderObjects line has another
        // prefix and is counted.
        if (line.find("MB") == std::string::npos || line.find("Not contained") != std::string::npos ||
            line.rfind("UGLUT", 0) == 0 || line.rfind("ClothSimulations", 0) == 0 ||
            line.rfind("UniqueClothSimulations", 0) == 0)
            continue;
        sum += Megabytes(line);
        ++counted;
    }
    ASSERT_GE(total, 0.0);
    // With six lines the tolerance below is 0.005 x 7 = 0.035, half a hundredth for each line and
    // another for the total.
    EXPECT_GE(counted, 6);
    // Each line is rounded to hundredths on its own.
    EXPECT_NEAR(total, sum, 0.005 * (counted + 1));
    // Rules out a total and a sum that agree only because both are zero.
    EXPECT_GT(total, 0.0);
}

TEST_F(RenderStatisticsTest, ModeThreeWritesNothingAndClearsTheRequest)
{
    EXPECT_TRUE(QuadFrameReport(6, 3).empty());
    // Two further frames without a new request show that the earlier one is not kept and answered
    // late.
    ClearReplies();
    Frame();
    Frame();
    EXPECT_TRUE(m_Replies.m_Lines.empty());
}

TEST_F(RenderStatisticsTest, ModeTwoListsTheUsedConstantsOnceAndResetsThem)
{
    const std::vector<std::string> used = QuadFrameReport(8, 2);
    ASSERT_FALSE(used.empty());
    for (const std::string& line : used) {
        unsigned count = 0;
        // The name may take 127 characters, which leaves room for the closing zero. The scan
        // returns 2 only when both the name and the count were read.
        char name[128] = {};
        EXPECT_EQ(std::sscanf(line.c_str(), "%127s %u", name, &count), 2) << line;
        EXPECT_GT(count, 0u) << line;
    }
    // A frame that draws nothing uses no constant.
    EXPECT_TRUE(QuadFrameReport(9, 2, false).empty());
}

} // namespace

TEST_F(RenderStatisticsTest, TheInstancingCountsCloseTheReport)
{
    // The quad is drawn without instancing, so the three counts are present and zero; unlike the
    // draw calls, a zero count still has its line.
    const std::vector<std::string> lines = QuadFrameReport(5, 1);
    EXPECT_EQ(Group(lines, "Instancing count of last frame"),
              (std::vector<std::string> {"RenderedInstances: 0", "InstancingDrawCalls: 0", "InstancingSingleRendered: 0"}));
}

TEST_F(RenderStatisticsTest, TheBorderLineObjectsLineCountsTheLiveObjects)
{
    const BORDERLINE_DESC description;
    for (int32 id = 31; id <= 33; ++id) {
        WriteRenderCommand(Writer(), RC_CREATE_BORDER_LINE, id);
        WriteRenderData(Writer(), sizeof(description), &description);
    }
    // Three objects made and the middle one released leave two, so the line must count live
    // objects and not creations.
    WriteRenderCommand(Writer(), RC_RELEASE_BORDER_LINE, 32);
    const std::vector<std::string> memory = Group(QuadFrameReport(6, 1), "Memory usage");
    const auto line = std::find_if(memory.begin(), memory.end(), [](const std::string& text) {
        return text.rfind("BorderLineRenderObjects: ", 0) == 0;
    });
    // Must hold before the iterator is read in the next lines.
    ASSERT_NE(line, memory.end());
    EXPECT_EQ(line->rfind("BorderLineRenderObjects: 2 / ", 0), 0u) << *line;
    EXPECT_EQ(line->substr(line->size() - 3), " MB");
}

TEST_F(RenderStatisticsTest, TheSchedulerGroupCountsItsQueuesAndTheJobsRunSoFar)
{
    // Returns the number of jobs, or -1 when the group doesn't have two lines or the second can't
    // be read. The wider signed type holds any unsigned count, so -1 can't be mistaken for one.
    const auto processed = [](const std::vector<std::string>& group) {
        unsigned value = 0;
        return group.size() == 2 && std::sscanf(group[1].c_str(), "ProcessedJobs: %u", &value) == 1
                   ? static_cast<int64>(value)
                   : int64 {-1};
    };
    const std::vector<std::string> first = Group(QuadFrameReport(5, 1), "Scheduler");
    ASSERT_EQ(first.size(), 2u);
    unsigned queues = 0;
    ASSERT_EQ(std::sscanf(first[0].c_str(), "JobQueues: %u", &queues), 1) << first[0];
    // A scheduler without workers runs its jobs at once and keeps no queue.
    EXPECT_EQ(queues, 0u);
    ASSERT_GE(processed(first), 0);
    // The count only grows: a later frame's report holds at least as many.
    const std::vector<std::string> later = Group(QuadFrameReport(6, 1), "Scheduler");
    // An unreadable second report gives -1 and fails here too, since the first count was at least
    // 0.
    EXPECT_GE(processed(later), processed(first));
}

TEST_F(RenderStatisticsTest, TheDisasterObjectsFollowTheBorderLinesAndTheEffectsComeAfterThePools)
{
    auto* disasters = dynamic_cast<CDisasterManager*>(m_Interface->GetEngine()->GetManager(MANAGER_DISASTER));
    ASSERT_NE(disasters, nullptr);
    // Made directly by the manager and not by a command, so the test hands both back at its end.
    CDisasterRenderObject* tornado = disasters->CreateRenderObject(DISASTER_TORNADO);
    CDisasterRenderObject* storm = disasters->CreateRenderObject(DISASTER_STORM);
    ASSERT_TRUE(tornado && storm);
    const std::vector<std::string> memory = Group(QuadFrameReport(6, 1), "Memory usage");
    // Finds the first line with this start, or the end when there is none. A missing line
    // therefore compares as later than any line found.
    const auto at = [&memory](const char* head) {
        return std::find_if(memory.begin(), memory.end(),
                            [head](const std::string& text) { return text.rfind(head, 0) == 0; });
    };
    const auto line = at("DisasterRenderObjects: ");
    ASSERT_NE(line, memory.end());
    EXPECT_EQ(line->rfind("DisasterRenderObjects: 2 / ", 0), 0u) << *line;
    // The render-object pools come as one group before the effects.
    EXPECT_LT(at("BorderLineRenderObjects: "), line);
    // This line is optional, so its place is checked only when it is present.
    const auto effects = at("Effects: ");
    if (effects != memory.end()) {
        EXPECT_LT(line, effects);
    }
    disasters->ReleaseRenderObject(tornado);
    disasters->ReleaseRenderObject(storm);
}

TEST_F(RenderStatisticsTest, TheDebugInfluenceAndRopePoolsCountWhatTheirManagersHoldInTheReportsOrder)
{
    // Three of each made by their commands, one of each released again.
    const INFLUENCE_AREA_DESC area;
    // The ids run from 41 to 43 for the debug objects, 51 to 53 for the areas and 61 to 63 for the
    // ropes. The releases below take the middle one of each, which leaves two.
    for (int32 id = 41; id <= 43; ++id) {
        WriteRenderCommand(Writer(), RC_CREATE_DEBUG_OBJECT, id);
        WriteRenderCommand(Writer(), RC_CREATE_INFLUENCE_AREA, id + 10);
        WriteRenderData(Writer(), sizeof(area), &area);
        WriteRenderCommand(Writer(), RC_CREATE_ROPE, id + 20);
    }
    WriteRenderCommand(Writer(), RC_RELEASE_DEBUG_OBJECT, 42);
    WriteRenderCommand(Writer(), RC_RELEASE_INFLUENCE_AREA, 52);
    WriteRenderCommand(Writer(), RC_RELEASE_ROPE, 62);
    const std::vector<std::string> memory = Group(QuadFrameReport(8, 1), "Memory usage");
    // Gives an index and not an iterator, so neighbours can be compared by number; a missing line
    // gives the size of the group.
    const auto at = [&memory](const std::string& head) {
        return static_cast<size_t>(
            std::find_if(memory.begin(), memory.end(),
                         [&head](const std::string& text) { return text.rfind(head, 0) == 0; }) -
            memory.begin());
    };
    // A pool without a counted text is checked for its place and its unit only.
    const struct
    {
        const char* m_Head;
        const char* m_Counted;
    } pools[] = {
        {"BorderLineRenderObjects: ", nullptr},  {"DebugRenderObjects: ", "DebugRenderObjects: 2 / "},
        {"DisasterRenderObjects: ", nullptr},    {"InfluenceRenderObjects: ", "InfluenceRenderObjects: 2 / "},
        {"RopeRenderObjects: ", "RopeRenderObjects: 2 / "}, {"TerrainDecalRenderObjects: ", nullptr},
    };
    size_t last = 0;
    for (const auto& pool : pools) {
        const size_t index = at(pool.m_Head);
        ASSERT_LT(index, memory.size()) << pool.m_Head;
        if (pool.m_Counted) {
            EXPECT_EQ(memory[index].rfind(pool.m_Counted, 0), 0u) << memory[index];
        }
        EXPECT_EQ(memory[index].substr(memory[index].size() - 3), " MB") << memory[index];
        // The pools must follow each other without a line in between. Zero means that no earlier
        // pool has been found yet.
        if (last != 0) {
            EXPECT_EQ(index, last + 1) << pool.m_Head;
        }
        last = index;
    }
}

TEST_F(RenderStatisticsTest, TheClothAndInstancingLinesFollowTheModelsInTheReportsOrder)
{
    const std::vector<std::string> memory = Group(QuadFrameReport(9, 1), "Memory usage");
    // The first entry is only a prefix, because its size varies. The others are whole lines, with
    // zeros since nothing here makes cloth or instances.
    const std::vector<std::string> heads = {"GrannyAllocationSize: ", "ClothRenderObjects: 0 / 0.00 MB",
                                            "ClothMeshes: 0", "ClothSimulations: 0 / 0.00 MB",
                                            "UniqueClothSimulations: 0 / 0.00 MB",
                                            "InstancingRenderObjects: 0 / 0.00 MB", "InstancingBase: 0"};
    const auto first = std::find_if(memory.begin(), memory.end(),
                                    [&heads](const std::string& text) { return text.rfind(heads[0], 0) == 0; });
    ASSERT_NE(first, memory.end());
    const size_t start = static_cast<size_t>(first - memory.begin());
    // The complete run has to fit into the group before it is read by index.
    ASSERT_LE(start + heads.size(), memory.size());
    for (size_t i = 1; i < heads.size(); ++i)
        EXPECT_EQ(memory[start + i], heads[i]);
}

TEST_F(RenderStatisticsTest, TheConfigurationLinesOpenTheirGroupAndTheVolumeLinesComeBeforeTheResourceData)
{
    const std::vector<std::string> memory = Group(QuadFrameReport(10, 1), "Memory usage");
    const auto at = [&memory](const char* head) {
        return std::find_if(memory.begin(), memory.end(),
                            [head](const std::string& text) { return text.rfind(head, 0) == 0; });
    };
    const auto configs = at("Configs: ");
    ASSERT_NE(configs, memory.end());
    unsigned live = 0, waiting = 0, cached = 0, loading = 0;
    float megabytes = 0.0f;
    // The scan counts conversions, so 3 means that both numbers and the size were read; the unit
    // after the last one does not count.
    EXPECT_EQ(std::sscanf(configs->c_str(), "Configs: %u (%u) / %f MB", &live, &waiting, &megabytes), 3) << *configs;
    // The following line is read through the iterator, so it must exist first.
    ASSERT_LT(configs + 1, memory.end());
    EXPECT_EQ(std::sscanf((configs + 1)->c_str(), "ConfigData: %u (%u) / %f MB", &cached, &loading, &megabytes), 3)
        << *(configs + 1);
    ASSERT_LT(configs + 2, memory.end());
    EXPECT_EQ((configs + 2)->rfind("ConfigManager (Pools): ", 0), 0u) << *(configs + 2);
    // After the instancing lines, ahead of the resource loader's.
    EXPECT_LT(at("InstancingBase: "), configs);
    const auto volumeLines = at("VolumeLineManager: ");
    ASSERT_NE(volumeLines, memory.end());
    EXPECT_LT(at("Instancing Root Configs: "), volumeLines);
    // Directly adjacent, which is stricter than the order checked above.
    EXPECT_EQ(volumeLines + 1, at("ResourceData: "));
    EXPECT_EQ(volumeLines->substr(volumeLines->size() - 3), " MB") << *volumeLines;
}
