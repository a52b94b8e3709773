// Sequences through the program's start on the bundled map: every gull's
// render object plays its flight sequence on its model from the first
// frames; a peasant house's build effect (the call a build command makes)
// puffs its build dust once (sequence 5000 of the build-effect object), and the dust's
// effect render object goes when the effect object does; a collapse's
// sequence 199, which no bundled file defines, starts nothing. A gliding
// gull's condition track raises the bit its model's colour transform shades
// it by.

#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "app/GameApp.h"
#include "app/GameJobs.h"
#include "app/MainControl.h"
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "render/config/ConfigNodes.h"
#include "render/config/RootConfig.h"
#include "render/config/SequenceConfig.h"
#include "render/config/TrackElement.h"
#include "render/config/TransformTypes.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/effects/Effect.h"
#include "render/effects/EffectManager.h"
#include "render/models/ModelRenderObject.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{

constexpr int32 kHouse = 102001;
constexpr int32 kGullBeat = 2010;
constexpr int32 kGullGlide = 2011;

class CSequenceApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

// Every render object whose configuration is the file.
std::vector<CRootConfig*> RootsOf(CALImplementation& layer, const char* file)
{
    std::vector<CRootConfig*> roots;
    for (size_t id = 0; id < layer.GetObjectSlotCount(); ++id) {
        auto* entry = static_cast<RENDERENGINE::CBaseObject*>(layer.GetObjectOfKind(static_cast<int32>(id), 0));
        auto* object = entry && !entry->m_pGroup ? static_cast<RENDERENGINE::CObject*>(entry) : nullptr;
        CRootConfig* root = object ? object->m_pConfig : nullptr;
        const CRootConfigData* data = root ? root->GetRootData() : nullptr;
        if (data && std::string(data->m_FileName.GetString()).find(file) != std::string::npos)
            roots.push_back(root);
    }
    return roots;
}

// The effect render objects of the build dust alive now.
uint32 DustObjects(CEffectManager& effects)
{
    uint32 count = 0;
    for (CEffectRenderObject* object : effects.GetLiveObjects()) {
        const CEffect* effect = object ? object->GetEffect() : nullptr;
        if (effect && std::string(effect->GetFileName().GetString()).find("build_dust_01.efc") != std::string::npos)
            ++count;
    }
    return count;
}

int32 RunSequences(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CSequenceApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    CALImplementation& layer = *app.m_AL;
    CRenderEngine* engine = layer.GetEngine();
    auto* effects = engine ? dynamic_cast<CEffectManager*>(engine->GetManager(MANAGER_EFFECT)) : nullptr;
    if (!effects)
        return 4;
    auto frames = [&](int32 count) {
        for (int32 frame = 0; frame < count; ++frame) {
            clock.Advance(CMainControl::kTickLength);
            app.RunFrame();
        }
    };
    const auto holdGame = &CProgramFrames::HoldGame;
    CGameEngine* game = nullptr;
    layer.ResetPendingResourceCount(-1);
    int32 pending = -1;
    for (int32 frame = 0; frame < 600 && (!game || game->GetGameTime() < 1000 || pending != 0); ++frame) {
        frames(1);
        game = QuorTest::RunningGame();
        pending = layer.RequestPendingResourceCount();
    }
    if (!game || pending != 0)
        return 5;
    frames(3);
    holdGame();
    CWorldManager* world = game->GetWorldManager();
    if (!world)
        return 6;

    // The gulls' render objects play a flight sequence, and their model its animation.
    uint32 gulls = 0;
    for (CRootConfig* root : RootsOf(layer, "bird_01.cfg")) {
        const auto& players = root->GetRunningSequences();
        if (players.empty())
            continue;
        const CSequenceConfigData* data = players.size() == 1 ? players.front()->GetData() : nullptr;
        auto* model = dynamic_cast<CModelConfig*>(root->GetChild(0, CONFIG_MODEL));
        if (!data || (data->m_SequenceID != kGullBeat && data->m_SequenceID != kGullGlide)) {
            std::fprintf(stderr, "a gull with %zu players\n", players.size());
            return 7;
        }
        if (!model || !model->m_pObject || model->m_pObject->GetAnimations().empty() || model->m_ActivationCount != 1) {
            const CSequenceObject* player = players.front();
            std::fprintf(stderr, "a gull whose model plays no animation: model %p object %p, %zu animations, count %d, "
                                 "player at %g (last update %d, anchor %u), %zu entries, control %d flags %u, level model %p\n",
                         static_cast<void*>(model), model ? static_cast<void*>(model->m_pObject) : nullptr,
                         model && model->m_pObject ? model->m_pObject->GetAnimations().size() : 0u,
                         model ? model->m_ActivationCount : -1, player->m_Position, player->m_LastUpdate,
                         player->m_StartTime, player->GetEntries().size(),
                         player->GetEntries().empty() ? -9 : player->GetEntries()[0].m_Control,
                         player->GetEntries().empty() ? 0u : player->GetEntries()[0].m_Flags,
                         model && model->m_pObject ? static_cast<void*>(model->m_pObject->GetCurrentModel()) : nullptr);
            return 8;
        }
        ++gulls;
    }
    std::fprintf(stderr, "%u gulls in flight\n", gulls);
    if (gulls == 0)
        return 9;

    // A house that is built plays the build effect: the game's own call on
    // a peasant house of the map, on the game's side between its ticks.
    if (DustObjects(*effects) != 0)
        return 11;
    CPropertyBuilding* house = nullptr;
    const CBaseObject* houseObject = nullptr;
    std::vector<CBaseObject*> all;
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        world->GetObjectsInRect(index, RECT {0, 0, world->GetWidth(), world->GetHeight()}, all);
    for (CBaseObject* object : all)
        if (object->m_GUID == kHouse && !house) {
            house = static_cast<CPropertyBuilding*>(object->GetProperty(PROPERTYTYPE_BUILDING));
            houseObject = object;
        }
    if (!house)
        return 10;
    holdGame();
    house->PlayBuildEffect();
    uint32 seen = 0;
    for (int32 frame = 0; frame < 40 && seen == 0; ++frame) {
        frames(1);
        seen = DustObjects(*effects);
    }
    std::fprintf(stderr, "%u dust objects after the build\n", seen);
    if (seen != 1)
        return 12;
    // The build-effect object plays sequence 5000.
    holdGame();
    const std::vector<CRootConfig*> dust = RootsOf(layer, "build_dust_01.cfg");
    if (dust.size() != 1 || dust[0]->GetRunningSequenceCount() != 1 ||
        dust[0]->GetRunningSequences().front()->GetData()->m_SequenceID != 5000)
        return 14;
    // The build-effect object lives the sequence's 1200 ms; its dust goes with it.
    for (int32 frame = 0; frame < 60 && DustObjects(*effects) != 0; ++frame)
        frames(1);
    if (DustObjects(*effects) != 0)
        return 13;

    // A collapse plays sequence 199 on a static object of the building's
    // configuration, the calls the game makes; no bundled file defines it,
    // so no player starts and nothing else changes.
    holdGame();
    CALObjectPoolManager* pool = CALImplementation::GetObjectPoolManager(&layer);
    const CGUIDVariation* variation = houseObject ? houseObject->GetVariationRecord() : nullptr;
    if (!pool || !variation)
        return 15;
    const CZQString configuration = variation->GetConfigurationName();
    // The render side keeps the file name with backslashes.
    std::string renderName = configuration.GetString();
    std::replace(renderName.begin(), renderName.end(), '/', '\\');
    const size_t roots = RootsOf(layer, renderName.c_str()).size();
    const size_t effectObjects = effects->GetLiveObjects().size();
    const float at[3] = {0.0f, 0.0f, 0.0f};
    const float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const int32 collapse = pool->AddStaticObject(configuration, at, rotation, 1.0f, 5000);
    if (collapse < 0)
        return 16;
    pool->PlayObjectSequence(collapse, 199, 1.0f);
    frames(3);
    holdGame();
    const std::vector<CRootConfig*> after = RootsOf(layer, renderName.c_str());
    if (after.size() != roots + 1) {
        std::fprintf(stderr, "%zu roots of %s before the collapse, %zu after\n", roots, configuration.GetString(),
                     after.size());
        return 17;
    }
    for (CRootConfig* root : after)
        if (root->GetRunningSequenceCount() != 0) {
            std::fprintf(stderr, "a root of %s runs %u sequences after the collapse\n", configuration.GetString(),
                         static_cast<uint32>(root->GetRunningSequenceCount()));
            return 18;
        }
    if (effects->GetLiveObjects().size() != effectObjects)
        return 19;
    app.ShutDownSequence();
    return 0;
}

// The colour state the gull's model transform picked at the last frame; -2
// without the transform.
int32 GullColourState(CRootConfig& root)
{
    auto* model = dynamic_cast<CModelConfig*>(root.GetChild(0, CONFIG_MODEL));
    if (!model)
        return -2;
    for (CConfig* transform : model->m_Transformers)
        if (auto* colour = dynamic_cast<CColorTransformConfig*>(transform))
            return colour->m_StateIndex;
    return -2;
}

// The glide's condition track in play: a gliding gull's sequence raises the
// gliding bit each frame, with which its model's colour transform takes the
// shaded state; a gull beating its wings keeps the plain one.
int32 RunGullConditions(const std::string& commandLine)
{
    constexpr uint32 kGliding = 0x100;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    CALImplementation* layer = g_MainControl && g_MainControl->m_GameEngine
                                   ? g_MainControl->m_GameEngine->GetGameInterface()
                                   : nullptr;
    if (!layer)
        return 5;
    bool gliding = false;
    bool beating = false;
    const bool both = program.FramesUntil(600, [&] {
        for (CRootConfig* root : RootsOf(*layer, "bird_01.cfg")) {
            const auto& players = root->GetRunningSequences();
            const CSequenceConfigData* data = players.size() == 1 ? players.front()->GetData() : nullptr;
            if (!data)
                continue;
            if (data->m_SequenceID == kGullGlide) {
                const auto track = data->m_Tracks.find(1);
                const bool raises = track != data->m_Tracks.end() && track->second.size() == 1 &&
                                    track->second[0]->GetType() == CTrackElement::TRACK_ELEMENT_CONDITION &&
                                    static_cast<const CConditionTrackElement*>(track->second[0])->m_Condition ==
                                        static_cast<int32>(kGliding);
                if (!raises)
                    return false;
                gliding = gliding || GullColourState(*root) == 1;
            } else if (data->m_SequenceID == kGullBeat) {
                beating = beating || GullColourState(*root) == 0;
            }
        }
        return gliding && beating;
    });
    if (!both) {
        std::fprintf(stderr, "gliding in the shaded state %d, beating in the plain one %d\n", gliding, beating);
        return 6;
    }
    return 0;
}

using SequenceStartPathTest = CProgramStartFixture;

TEST_F(SequenceStartPathTest, AGlidingGullsConditionTrackShadesItsModelAndAWingBeatLeavesItPlain)
{
    ExpectBundledMapRunEndsWell(RunGullConditions, 120);
}

TEST_F(SequenceStartPathTest, GullsPlayTheirFlightABuiltHousePuffsItsDustOnceAndACollapseStartsNothing)
{
    ExpectBundledMapRunEndsWell(RunSequences, 90);
}

} // namespace
