// The undergrowth of the bundled map's broad-leaved trees through the
// program's own start: the second tree configuration carries a billboard
// cluster of six leafy tufts around the trunk, so once the level runs the
// instancing renderer is given, in a frame, clusters standing at trees of
// the map, each on the six-tuft cluster with its leaves texture.

#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "al/ALImplementation.h"
#include "app/MainControl.h"
#include "render/config/InstancingConfigNodes.h"
#include "render/instancing/InstancingConfig.h"
#include "render/config/ModelConfig.h"
#include "render/core/RenderEngine.h"
#include "render/instancing/InstancingRenderObject.h"
#include "render/renderers/Renderer.h"
#include "tests/Game/StoredFormSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// The tree kinds whose variations include the second tree configuration.
bool IsTree(int32 guid) { return guid == 40 || guid == 41 || guid == 42 || guid == 110401; }

// Plays the level, lists its trees, then checks each cluster the instancing renderer holds for its
// configuration, texture and place. A failed start passes on its own code; the checks here return
// 5 to 9, and 0 means that all held.
int32 CheckTheUndergrowth(const std::string& commandLine)
{
    const auto fail = [](int32 code, const char* what) { return QuorTest::FailStep("undergrowth", code, what); };
    QuorTest::CProgramRun run;
    if (const int32 failed = run.StartPlaying(commandLine, "undergrowth"))
        return failed;
    CWorldManager* world = g_MainControl->m_GameEngine->GetWorldManager();
    CRenderEngine* engine = g_MainControl->m_AL ? g_MainControl->m_AL->GetEngine() : nullptr;
    CRenderer* renderer = engine ? engine->GetRenderer(RENDERER_INSTANCING) : nullptr;
    if (!world || !renderer)
        return fail(5, "no world or instancing renderer");
    std::vector<CBaseObject*> trees;
    for (CBaseObject* object : AllObjects(*world))
        if (IsTree(object->m_GUID))
            trees.push_back(object);
    std::vector<const CInstancingBBClusterRenderObject*> clusters;
    // Tries up to five frames for a first cluster. The list is cleared on each try, so it holds
    // just the renderer's current objects and no pointers from an earlier frame. Whether any were
    // found is tested below, after the counts are printed.
    run.FramesUntil(5, [&] {
        clusters.clear();
        for (CRenderObject* object : renderer->GetObjects())
            if (auto* cluster = dynamic_cast<const CInstancingBBClusterRenderObject*>(object))
                clusters.push_back(cluster);
        return !clusters.empty();
    });
    std::fprintf(stderr, "%zu trees, %zu clusters drawn\n", trees.size(), clusters.size());
    if (clusters.empty())
        return fail(6, "no cluster drawn");
    for (const CInstancingBBClusterRenderObject* cluster : clusters) {
        // A cluster without a configuration, or with data of another kind, ends up as null here
        // and fails together with a wrong tuft count.
        const auto* data = cluster->m_pConfig
                               ? dynamic_cast<const CInstancingBBClusterConfigData*>(cluster->m_pConfig->m_pData)
                               : nullptr;
        if (!data || data->m_Billboards.size() != 6)
            return fail(7, "a cluster not on the six tufts");
        const CMaterialConfigData* material = data->GetFirstMaterial();
        // Searching for the file name within the stored texture name leaves the folder in front of
        // it open.
        if (!material || std::string(material->m_TextureNames[0].GetString()).find("leaves.png") == std::string::npos)
            return fail(8, "a cluster without the leaves texture");
        bool atTree = false;
        for (const CBaseObject* tree : trees) {
            float at[3];
            tree->m_Position.ToFloat(at);
            // Compares the two ground axes, each on its own, and leaves out the height at index 1.
            // With a tree at 12.00, a cluster at 12.05 matches and one at 12.15 does not.
            atTree = atTree ||
                     (std::fabs(at[0] - cluster->m_Position[0]) < 0.1f && std::fabs(at[2] - cluster->m_Position[2]) < 0.1f);
        }
        // The check runs one way: each cluster needs a tree, but a tree without a cluster is no
        // failure, since not every tree has to be drawn in the frame or carry this undergrowth.
        if (!atTree)
            return fail(9, "a cluster away from every tree");
    }
    return 0;
}

using BillboardClusterInPlayPathTest = CProgramStartOnDevice<>;

} // namespace

TEST_P(BillboardClusterInPlayPathTest, TheBroadLeavedTreesOfTheBundledMapStandInTheirUndergrowth)
{
    ExpectBundledMapRunEndsWell(CheckTheUndergrowth, 120);
}

// Runs the test once for each entry of kStartDevices, with StartDeviceName supplying the name of
// each case.
INSTANTIATE_TEST_SUITE_P(Devices, BillboardClusterInPlayPathTest, kStartDevices, StartDeviceName);
