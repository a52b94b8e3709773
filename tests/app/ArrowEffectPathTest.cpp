// The arrow effect through the program's own path on the bundled combat
// island: an enemy barracks ordered to attack the selected tower gets the
// combat overlay's red arrow; its render object's effect node runs one arrow
// handle aimed from the barracks to the tower, which grows frame by frame
// until it is whole; once the selection is cleared the arrow is no longer
// drawn nor updated, and selected again it is restarted and grows anew;
// the tower's shots landing on the barracks play the bundled impact puffs,
// and fly drawn with the arrow's model. On the first bundled map, the trade
// indicator's arrow.

#include "AppTestSupport.h"
#include "CombatPathSupport.h"
#include "ModelListingSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "Game/CombatInfoOverlay.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "Game/TradeIndicator.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/GameJobs.h"
#include "app/MainControl.h"
#include "platform/Clock.h"
#include "render/config/ConfigNodes.h"
#include "render/config/EffectConfig.h"
#include "render/config/RootConfig.h"
#include "render/config/SequenceConfig.h"
#include "render/config/SequenceObject.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/effects/ArrowEffectHandle.h"
#include "render/effects/Effect.h"
#include "render/effects/EffectManager.h"
#include "tests/Game/StoredFormSupport.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

constexpr const char* kRedArrow = "connection_arrow_red.efc";

// The arrow handle of the layer's render object, through its effect node.
CArrowEffectHandle* ArrowOf(CALImplementation& layer, int32 renderId, CEffectRenderObject** effectObject)
{
    auto* entry = static_cast<RENDERENGINE::CBaseObject*>(layer.GetObjectOfKind(renderId, 0));
    auto* object = entry && !entry->m_pGroup ? static_cast<RENDERENGINE::CObject*>(entry) : nullptr;
    CRootConfig* root = object ? object->m_pConfig : nullptr;
    auto* node = root ? dynamic_cast<CEffectConfig*>(root->GetChild(0, CONFIG_EFFECT)) : nullptr;
    CEffectRenderObject* effect = node ? node->m_pObject : nullptr;
    if (effectObject)
        *effectObject = effect;
    if (!effect || effect->GetHandles().size() != 1)
        return nullptr;
    return dynamic_cast<CArrowEffectHandle*>(effect->GetHandles()[0]);
}

// The live effect render objects whose file name holds the text.
uint32 EffectObjectsOf(CEffectManager& effects, const char* file)
{
    uint32 count = 0;
    for (CEffectRenderObject* object : effects.GetLiveObjects()) {
        const CEffect* effect = object ? object->GetEffect() : nullptr;
        if (effect && std::string(effect->GetFileName().GetString()).find(file) != std::string::npos)
            ++count;
    }
    return count;
}

bool Near(const float* a, const float* b)
{
    for (int32 i = 0; i < 3; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-3f)
            return false;
    return true;
}

int32 RunArrowOfAnAttack(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    CProgramFrames& run = program.Frames();
    const auto holdGame = &CProgramFrames::HoldGame;
    holdGame();
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CALImplementation* layer = g_MainControl->m_AL;
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CCombatInfoOverlay* overlay = engine ? engine->GetCombatInfoOverlay() : nullptr;
    CRenderEngine* renderEngine = layer ? layer->GetEngine() : nullptr;
    auto* effects = renderEngine ? dynamic_cast<CEffectManager*>(renderEngine->GetManager(MANAGER_EFFECT)) : nullptr;
    if (!world || !overlay || !layer || !effects)
        return 5;
    QuorTest::STowerAndBarracks placed;
    if (const int32 failed = QuorTest::FindTowerAndEnemyBarracks(*engine, *world, placed); failed != 0)
        return failed;
    CHandle* tower = placed.Tower;
    CHandle* barracks = placed.Barracks;
    const int32 towerHID = tower->m_ID;
    const int32 barracksHID = barracks->m_ID;
    float origin[3];
    float target[3];
    barracks->m_Position.ToFloat(origin);
    tower->m_Position.ToFloat(target);
    world->Select(tower, false, false);
    g_MainControl->PostGameCommand({OBJECTCMD_ATTACK, 2, barracksHID, towerHID});

    // The red arrow's render object gets its effect node's arrow handle, aimed at the tower.
    int32 renderId = -1;
    CArrowEffectHandle* arrow = nullptr;
    CEffectRenderObject* effectObject = nullptr;
    const bool aimed = run.Until(150, [&] {
        holdGame();
        renderId = overlay->GetArrowRenderId(ConnectionArrow::KIND_RED, barracksHID);
        arrow = renderId != -1 ? ArrowOf(*layer, renderId, &effectObject) : nullptr;
        return arrow && Near(arrow->m_Origin, origin) && Near(arrow->m_Target, target);
    });
    if (!aimed) {
        std::fprintf(stderr, "render id %d, arrow %p, origin %g %g %g\n", renderId, static_cast<void*>(arrow),
                     arrow ? arrow->m_Origin[0] : 0.0f, arrow ? arrow->m_Origin[1] : 0.0f,
                     arrow ? arrow->m_Origin[2] : 0.0f);
        return 9;
    }
    const float life = static_cast<float>(arrow->m_pDefinition->m_LifeTime);
    if (life <= 0.0f || !arrow->IsLooping())
        return 10;
    // Each frame the handle grows further along its path until it is whole.
    float progress = arrow->m_Progress;
    int32 grew = 0;
    for (int32 frame = 0; frame < 60 && progress < life; ++frame) {
        run.Run(1);
        holdGame();
        if (ArrowOf(*layer, renderId, nullptr) != arrow)
            return 11;
        if (!(arrow->m_Progress > progress)) {
            std::fprintf(stderr, "frame %d: progress %g after %g\n", frame, arrow->m_Progress, progress);
            return 12;
        }
        progress = arrow->m_Progress;
        ++grew;
    }
    std::fprintf(stderr, "grown in %d frames, %d samples, %zu vertices\n", grew, arrow->m_DrawnSamples,
                 arrow->GetVertices().size());
    if (progress < life || grew < 2)
        return 13;
    run.Run(1);
    holdGame();
    if (arrow->m_DrawnSamples != CArrowEffectHandle::kSegments + 1 || !arrow->HasBuffers() ||
        (arrow->m_State & EFFECT_HANDLE_VISIBLE) == 0)
        return 14;
    // Whole: the head's tip on the tower.
    const ARROW_VERTEX& tip = arrow->GetVertices().front();
    if (!Near(tip.Position, target))
        return 15;
    if (EffectObjectsOf(*effects, kRedArrow) != 1)
        return 16;

    // The selection cleared: the overlay keeps the arrow for its next use
    // but no longer draws it, so its handle is no longer updated.
    world->ClearSelection(false);
    if (!run.Until(30, [&] {
            holdGame();
            return overlay->GetArrowCount(ConnectionArrow::KIND_RED) == 0;
        }))
        return 17;
    run.Run(1);
    holdGame();
    const uint32 lastUpdate = arrow->m_LastTime;
    run.Run(5);
    holdGame();
    if (arrow->m_LastTime != lastUpdate || ArrowOf(*layer, renderId, nullptr) != arrow)
        return 18;
    // Selected again: the same arrow is aimed and restarted, and grows anew.
    world->Select(tower, false, false);
    bool restarted = false;
    const bool regrown = run.Until(60, [&] {
        holdGame();
        if (overlay->GetArrowRenderId(ConnectionArrow::KIND_RED, barracksHID) != renderId)
            return false;
        restarted = restarted || arrow->m_Progress < life;
        return restarted && arrow->m_Progress >= life;
    });
    std::fprintf(stderr, "restarted %d, progress %g, impact puffs %u\n", restarted ? 1 : 0, arrow->m_Progress,
                 EffectObjectsOf(*effects, "impact_"));
    if (!regrown)
        return 19;
    // The tower's shots land on the barracks: their impact puffs play a
    // sequence of the bundled impact files and place their effects.
    // The shots fly drawn with the arrow's model.
    std::string played;
    bool arrowDrawn = false;
    const bool impacts = run.Until(300, [&] {
        holdGame();
        arrowDrawn = arrowDrawn || QuorTest::ModelDrawn(*layer, "arrow_01.model");
        for (size_t id = 0; id < layer->GetObjectSlotCount() && played.empty(); ++id) {
            auto* entry = static_cast<RENDERENGINE::CBaseObject*>(layer->GetObjectOfKind(static_cast<int32>(id), 0));
            auto* object = entry && !entry->m_pGroup ? static_cast<RENDERENGINE::CObject*>(entry) : nullptr;
            CRootConfig* root = object ? object->m_pConfig : nullptr;
            const CRootConfigData* data = root ? root->GetRootData() : nullptr;
            if (!data || std::string(data->m_FileName.GetString()).find("impact_") == std::string::npos ||
                root->GetRunningSequenceCount() != 1)
                continue;
            const int32 sequence = root->GetRunningSequences().front()->GetData()->m_SequenceID;
            if ((sequence >= 2001 && sequence <= 2003) || sequence == 1023 || sequence == 1024)
                played = std::string(data->m_FileName.GetString()) + " " + std::to_string(sequence);
        }
        return !played.empty() && EffectObjectsOf(*effects, "impact_") > 0;
    });
    std::fprintf(stderr, "impact: %s\n", played.c_str());
    if (!impacts)
        return 20;
    if (!arrowDrawn && !run.Until(300, [&] {
            holdGame();
            return QuorTest::ModelDrawn(*layer, "arrow_01.model");
        }))
        return 21;
    return 0;
}

// The trade indicator shown from a warehouse to a tower in the running
// game: its render object from the bundled trading arrow configuration runs
// one arrow handle aimed between the two, which grows until it is whole;
// closed, the arrow leaves the screen and is no longer drawn.
int32 RunTradeIndicatorArrow(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    CProgramFrames& run = program.Frames();
    const auto holdGame = &CProgramFrames::HoldGame;
    holdGame();
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CALImplementation* layer = g_MainControl->m_AL;
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CTradeIndicator* indicator = engine ? engine->GetTradeIndicator() : nullptr;
    CRenderEngine* renderEngine = layer ? layer->GetEngine() : nullptr;
    auto* effects = renderEngine ? dynamic_cast<CEffectManager*>(renderEngine->GetManager(MANAGER_EFFECT)) : nullptr;
    if (!world || !indicator || !layer || !effects)
        return 5;
    // From the player's warehouse to the player's own guard tower beside it
    // on the bundled map: nothing shoots, so both ends stay.
    CHandle* warehouse = nullptr;
    CHandle* tower = nullptr;
    for (CBaseObject* object : AllObjects(*world)) {
        if (object->m_PlayerID != engine->m_CurPlayerID)
            continue;
        if (object->m_GUID == 101001)
            warehouse = dynamic_cast<CHandle*>(object);
        else if (object->m_GUID == 109200)
            tower = dynamic_cast<CHandle*>(object);
    }
    if (!warehouse)
        return 6;
    if (!tower)
        return 7;
    // The two stand apart on the ground, so the arrow has a length to grow along.
    const int64 dx = static_cast<int64>(tower->m_Position.m_x) - warehouse->m_Position.m_x;
    const int64 dz = static_cast<int64>(tower->m_Position.m_z) - warehouse->m_Position.m_z;
    if (dx * dx + dz * dz < (static_cast<int64>(3) << 12) * (static_cast<int64>(3) << 12))
        return 7;
    float origin[3];
    float target[3];
    warehouse->m_Position.ToFloat(origin);
    tower->m_Position.ToFloat(target);
    indicator->Show(warehouse->m_ID, tower->m_ID, false, false);
    if (!indicator->IsVisible())
        return 9;
    // Shown once: the render object made at the first render takes no pushed
    // data in that frame, so the arrow sends its ends again in the next one
    // (both ends stand still, so nothing else would aim it).
    if (!run.Until(30, [&] {
            holdGame();
            return indicator->GetRenderObjectID() != -1;
        }))
        return 8;

    CArrowEffectHandle* arrow = nullptr;
    CEffectRenderObject* effectObject = nullptr;
    const bool aimed = run.Until(150, [&] {
        holdGame();
        const int32 renderId = indicator->GetRenderObjectID();
        arrow = renderId != -1 ? ArrowOf(*layer, renderId, &effectObject) : nullptr;
        return arrow && Near(arrow->m_Origin, origin) && Near(arrow->m_Target, target);
    });
    if (!aimed) {
        std::fprintf(stderr, "want %g %g %g -> %g %g %g\n", origin[0], origin[1], origin[2], target[0], target[1], target[2]);
        std::fprintf(stderr, "state %d, render id %d, arrow %p, effect object %p, origin %g %g %g\n", indicator->GetState(),
                     indicator->GetRenderObjectID(), static_cast<void*>(arrow), static_cast<void*>(effectObject),
                     arrow ? arrow->m_Origin[0] : 0.0f, arrow ? arrow->m_Origin[1] : 0.0f, arrow ? arrow->m_Origin[2] : 0.0f);
        return 10;
    }
    if (EffectObjectsOf(*effects, "trading_arrow.efc") != 1)
        return 11;
    const float life = static_cast<float>(arrow->m_pDefinition->m_LifeTime);
    if (!run.Until(120, [&] {
            holdGame();
            return arrow->m_Progress >= life;
        }))
        return 12;
    run.Run(1);
    holdGame();
    if (arrow->m_DrawnSamples != CArrowEffectHandle::kSegments + 1 || !Near(arrow->GetVertices().front().Position, target))
        return 13;

    // Closed: the arrow goes hidden and its handle is no longer updated.
    indicator->Close();
    if (!run.Until(120, [&] {
            holdGame();
            return indicator->GetState() == CTradeIndicator::STATE_HIDDEN;
        }))
        return 14;
    run.Run(1);
    holdGame();
    const uint32 lastUpdate = arrow->m_LastTime;
    run.Run(5);
    holdGame();
    if (arrow->m_LastTime != lastUpdate)
        return 15;
    return 0;
}

class ArrowEffectPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(ArrowEffectPathTest, AnAttackersArrowGrowsFromTheAttackerToTheSelectedTowerAndRestartsWhenShownAgainWhileTheShotsImpactsPuff)
{
    ExpectLevelRunEndsWell(RunArrowOfAnAttack, 120, "data/maps/CombatIsle.www");
}

TEST_F(ArrowEffectPathTest, TheTradeIndicatorsBundledArrowGrowsFromItsSourceToItsTargetAndLeavesWhenClosed)
{
    ExpectBundledMapRunEndsWell(RunTradeIndicatorArrow, 120);
}
