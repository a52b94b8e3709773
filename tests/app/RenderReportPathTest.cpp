// The render side's report on the game-information overlay of the running
// program on the bundled map: a debug client picks the "3dengine" page, the
// overlay asks the render side for its full report and shows it a frame
// later, the render-object pools of the managers among its lines; the
// "constants" page lists the shader constants the frame used.

#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "DebugChannelMessage.h"

#include "app/GameInfoDebugOutput.h"
#include "app/MainControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

const std::string* LineStarting(const std::vector<std::string>& lines, const char* head)
{
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [head](const std::string& text) { return text.rfind(head, 0) == 0; });
    return at != lines.end() ? &*at : nullptr;
}

// The page a debug client shows: its lines once the report arrived, within a few frames.
bool ShowPage(CProgramFrames& run, const char* channel, const char* awaited)
{
    CGameInfoDebugOutput* page = g_MainControl->m_GameInfoOutput;
    if (!page)
        return false;
    const std::vector<int32> select = QuorTest::DebugTextMessage(CGameInfoDebugOutput::kMsgSelectChannel, channel);
    page->OnMessage(-1, select.data());
    const int32 show[] = {CGameInfoDebugOutput::kMsgSetMode, 1, CGameInfoDebugOutput::kModeShow};
    page->OnMessage(-1, show);
    return run.Until(6, [page, awaited] { return LineStarting(page->GetLines(), awaited) != nullptr; });
}

int32 RunRenderReport(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, "render report"))
        return failed;
    CProgramFrames& run = program.Frames();

    if (!ShowPage(run, "3dengine", "TotalSize: "))
        return 5;
    const std::vector<std::string> lines = g_MainControl->m_GameInfoOutput->GetLines();
    for (const char* head : {"Memory usage", "BorderLineRenderObjects: ", "DebugRenderObjects: ",
                             "DisasterRenderObjects: ", "InfluenceRenderObjects: ", "RopeRenderObjects: ",
                             "TerrainDecalRenderObjects: ", "ClothRenderObjects: ", "ClothMeshes: ",
                             "ClothSimulations: ", "UniqueClothSimulations: ", "InstancingRenderObjects: ",
                             "InstancingBase: ", "Configs: ", "ConfigData: ", "VolumeLineManager: "})
        if (!LineStarting(lines, head)) {
            std::fprintf(stderr, "no line \"%s\" in the report of %zu lines\n", head, lines.size());
            return 6;
        }
    // The bundled warehouses fly their flags: one cached flag mesh, a cloth
    // render object per warehouse, and the world's objects' live configurations.
    unsigned cloths = 0, meshes = 0, roots = 0, waiting = 0;
    float megabytes = 0.0f;
    if (std::sscanf(LineStarting(lines, "ClothRenderObjects: ")->c_str(), "ClothRenderObjects: %u / %f MB", &cloths,
                    &megabytes) != 2 ||
        std::sscanf(LineStarting(lines, "ClothMeshes: ")->c_str(), "ClothMeshes: %u", &meshes) != 1 ||
        std::sscanf(LineStarting(lines, "Configs: ")->c_str(), "Configs: %u (%u)", &roots, &waiting) != 2)
        return 7;
    std::fprintf(stderr, "%u cloth render objects, %u cloth meshes, %u live roots\n", cloths, meshes, roots);
    if (cloths < 2 || meshes != 1 || roots == 0)
        return 8;

    if (!ShowPage(run, "constants", "c"))
        return 9;
    for (const std::string& line : g_MainControl->m_GameInfoOutput->GetLines()) {
        char name[128] = {};
        unsigned uses = 0;
        if (std::sscanf(line.c_str(), "%127s %u", name, &uses) != 2 || uses == 0) {
            std::fprintf(stderr, "not a used constant: \"%s\"\n", line.c_str());
            return 10;
        }
    }
    return 0;
}

class RenderReportPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(RenderReportPathTest, TheThreeDEnginePageShowsTheManagersPoolsAndTheConstantsPageTheUsedConstants)
{
    ExpectBundledMapRunEndsWell(RunRenderReport, 120);
}
