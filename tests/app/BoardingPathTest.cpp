// A played boarding on the bundled map: the map script hands player 0's
// boarding warship its boarding hooks; the ship, selected with a click,
// uses them through its menu's first socket, which asks for a target, and a
// click on the raiders' trader (at war with the players from the start)
// picks it. The warship sails up, throws its ropes, which the render side
// draws, pulls the trader alongside, wins the fight, while the bundled
// boarding smoke plays its fight sequence, and takes the trader over; the
// ropes are gone at the end and the smoke fades out.

#include "AppTestSupport.h"
#include "ObjectAimSupport.h"
#include "ObjectClickSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/Actions/GameActionBoardingShip.h"
#include "Game/Actions/GameActionFactory.h"
#include "Game/Actions/GameActionVisuals.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Player.h"
#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "al/ALRopes.h"
#include "app/MainControl.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "render/config/RootConfig.h"
#include "render/config/RootConfigData.h"
#include "render/config/SequenceConfig.h"
#include "render/config/SequenceObject.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/ropes/RopeRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int32 kBoardingWarship = 110010;
constexpr int32 kBoardingHooks = 20010;
constexpr int32 kTrader = 104001;
constexpr int32 kRaiders = 28;
// The target mode of the hooks' target asset: boarding a ship.
constexpr int32 kShipBoardMode = 14;
constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
// USB HID usage of the key the bundled key map binds to the fast game
// (keypad plus: ten ticks a frame while it is held).
constexpr uint32 kKeypadPlus = 87;

// The boarding's smoke, the sequence it plays (the balancing's fight04) and its fade.
constexpr const char* kBoardingSmoke = "data/graphics/effects/military/ship_boarding.cfg";
constexpr int32 kBoardingSequence = 1026;
constexpr int32 kSmokeFade = 20000;
// The game time one frame of the fast game may pass: ten ticks.
constexpr int32 kFastFrame = 1000;

int32 Fail(int32 code, const char* what) { return QuorTest::FailStep("boarding path", code, what); }

// The configuration file of the pooled effect's render object with the
// sequence it runs ("file id"); empty while it has none or runs none. The
// render id the pool gave the effect is kept: the pool names it only in
// the tick its object's update is applied.
std::string PlayedConfiguration(CALImplementation& layer, int32 effect, int32& renderId)
{
    const CALObjectPoolManager* pool = CALImplementation::GetObjectPoolManager(&layer);
    if (renderId <= 0 && pool)
        renderId = pool->GetRenderID(effect - 1);
    auto* entry = renderId > 0 ? static_cast<RENDERENGINE::CBaseObject*>(layer.GetObjectOfKind(renderId, 0)) : nullptr;
    auto* object = entry && !entry->m_pGroup ? static_cast<RENDERENGINE::CObject*>(entry) : nullptr;
    CRootConfig* root = object ? object->m_pConfig : nullptr;
    const CRootConfigData* data = root ? root->GetRootData() : nullptr;
    if (!data || root->GetRunningSequenceCount() != 1)
        return {};
    std::string file = data->m_FileName.GetString();
    std::replace(file.begin(), file.end(), '\\', '/');
    return file + " " + std::to_string(root->GetRunningSequences().front()->GetData()->m_SequenceID);
}

CGameActionBoardingShip* Boarding(int32 hid)
{
    return dynamic_cast<CGameActionBoardingShip*>(GetGameActionFactory().FindActionOfType(hid, GAMEACTION_BOARDINGSHIP));
}

// The rope segments the rope renderer drew in its last batch.
size_t DrawnRopeSegments(CALImplementation& layer)
{
    CRenderEngine* engine = layer.GetEngine();
    const auto* renderer = engine ? dynamic_cast<CRopeRenderer*>(engine->GetRenderer(RENDERER_ROPE)) : nullptr;
    return renderer ? renderer->GetBatch().size() : 0;
}

size_t OwnTraders(CWorldManager& world, int32 player)
{
    size_t count = 0;
    for (CBaseObject* object : AllObjects(world))
        count += object->m_GUID == kTrader && object->m_PlayerID == player ? 1 : 0;
    return count;
}

int32 RunBoarding(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CALImplementation* layer = engine ? engine->GetGameInterface() : nullptr;
    if (!world || !layer || !layer->GetRopes())
        return Fail(5, "the world and the layer's ropes");
    const int32 player = engine->m_CurPlayerID;
    auto* boarder = dynamic_cast<CHandle*>(QuorTest::FindPlayersObject(*world, kBoardingWarship, player));
    auto* trader = dynamic_cast<CHandle*>(QuorTest::FindPlayersObject(*world, kTrader, kRaiders));
    if (!boarder || !trader)
        return Fail(6, "the player's boarding warship and the raiders' trader");
    const int32 boarderID = boarder->m_ID;
    const size_t traders = OwnTraders(*world, player);
    const int32 traderID = trader->m_ID;
    auto* items = dynamic_cast<CPropertyItemContainer*>(boarder->GetProperty(PROPERTYTYPE_ITEMCONTAINER));
    if (!items || !framesUntil(50, [&] { return items->GetSlotItem(0) == kBoardingHooks; }))
        return Fail(7, "the map script puts no boarding hooks into the warship's first socket");
    if (engine->GetPlayer(player)->GetTreatyStatus(kRaiders) != TREATY_WAR)
        return Fail(8, "the raiders are not at war with the player");

    if (!QuorTest::ClickObjectOnScreen(*engine, *boarder, kScreenWidth, kScreenHeight, framesUntil) ||
        !framesUntil(10, [&] { return world->GetSelectionCount() == 1 && world->GetSelection()[0] == boarderID; }))
        return Fail(9, "a click does not select the boarding warship");
    if (!framesUntil(30, [] { return QuorTest::ClickShownWindow("ITEM_SOCKET1"); }))
        return Fail(10, "the ship menu shows no button for the hooks' socket");
    CQuorToolBar* bar = engine->GetToolBar();
    if (!framesUntil(10, [&] {
            return bar && bar->GetSetTargetWnd() && bar->GetSetTargetWnd()->GetFirstOrderType() == kShipBoardMode;
        }))
        return Fail(11, "using the hooks starts no target mode for a ship to board");
    if (Boarding(boarderID))
        return Fail(12, "the hooks were used before a target was picked");

    // The trader lies below the ships on the screen: the down arrow scrolls
    // it up into the view.
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::ScrollDownUntilInUpperThird(*layer, *trader, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return Fail(13, "the down arrow does not bring the trader into the view");
    if (!QuorTest::PointAtSettledObject(*engine, *trader, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return Fail(14, "the trader is not hovered in the target mode");
    QuorTest::ClickWindowAt(x, y);
    if (!framesUntil(10, [&] { return Boarding(boarderID) != nullptr; }))
        return Fail(15, "the click on the trader starts no boarding");
    if (Boarding(boarderID)->m_TargetHID != traderID)
        return Fail(16, "the boarding aims at another ship than the trader");
    if (bar->GetSetTargetWnd()->GetFirstOrderType() != -1)
        return Fail(17, "the target mode stays on after the pick");

    // The warship sails up and throws its ropes.
    if (!framesUntil(1500, [&] {
            const CGameActionBoardingShip* boarding = Boarding(boarderID);
            return !boarding || boarding->m_TargetShipEngaged;
        }))
        return Fail(18, "the warship never throws its ropes");
    const CGameActionBoardingShip* boarding = Boarding(boarderID);
    if (!boarding)
        return Fail(19, "the boarding ended before the ropes flew");
    const std::vector<int32> ropes = boarding->GetRopes();
    if (ropes.size() != 3)
        return Fail(20, "not a rope from each of the warship's three rope starts to the trader's rope ends");
    if (items->GetSlotItem(0) != 0)
        return Fail(21, "the hooks are not used up");
    program.Frame();
    for (const int32 rope : ropes)
        if (layer->GetRopes()->GetRopeRenderID(rope) == 0)
            return Fail(22, "a thrown rope has no render object");
    // Each rope is a chain of at least two segments while it flies.
    if (!framesUntil(20, [&] { return DrawnRopeSegments(*layer) >= 2 * ropes.size(); }))
        return Fail(23, "the rope renderer draws no segments of the thrown ropes");

    // Pulled alongside, the fight runs until the trader is taken: the
    // player holds the fast-game key through the long fight. While the
    // crews fight, the boarding's smoke plays its fight sequence at the
    // warship's boarding bridge.
    QuorTest::InjectWindowInput(Platform::EInputEvent::KeyDown, 0, 0, 0, 0, kKeypadPlus);
    if (!framesUntil(1500, [&] {
            const CGameActionBoardingShip* fighting = Boarding(boarderID);
            return !fighting || fighting->m_BoardingState == CGameActionBoardingShip::STATE_FIGHT;
        }) ||
        !Boarding(boarderID))
        return Fail(28, "the ships never fight");
    const int32 smoke = Boarding(boarderID)->m_ParticleEffectID;
    if (smoke == 0 || !GameActionVisuals::HasEffect(smoke))
        return Fail(29, "the fight starts no boarding smoke");
    std::string played;
    int32 smokeRenderId = 0;
    if (!framesUntil(20, [&] {
            played = PlayedConfiguration(*layer, smoke, smokeRenderId);
            return !played.empty();
        }) ||
        played != std::string(kBoardingSmoke) + " " + std::to_string(kBoardingSequence))
        return Fail(30, ("the boarding smoke does not play its fight sequence: " + played).c_str());
    // Ticks later the pool still hands the smoke to the render side, so it
    // is drawn while the fight lasts.
    const CALObjectPoolManager* pools = CALImplementation::GetObjectPoolManager(layer);
    bool drawnLater = true;
    program.Frame();
    for (int32 frame = 0; frame < 5 && Boarding(boarderID); ++frame) {
        program.Frame();
        drawnLater = drawnLater && pools->GetRenderID(smoke - 1) == smokeRenderId;
    }
    if (!drawnLater)
        return Fail(34, "the boarding smoke is drawn only in its first tick");
    const bool ended = framesUntil(1500, [&] { return Boarding(boarderID) == nullptr; });
    QuorTest::InjectWindowInput(Platform::EInputEvent::KeyUp, 0, 0, 0, 0, kKeypadPlus);
    if (!ended) {
        const CGameActionBoardingShip* left = Boarding(boarderID);
        std::fprintf(stderr, "state %d, boarding hit points %d against %d\n", left ? left->m_BoardingState : -1,
                     left ? left->m_AttackerBoardingHitpoints : 0, left ? left->m_TargetBoardingHitpoints : 0);
        return Fail(24, "the boarding does not end");
    }
    // The owner change lands at a later tick.
    if (!framesUntil(20, [&] {
            return !QuorTest::FindPlayersObject(*world, kTrader, kRaiders) && OwnTraders(*world, player) == traders + 1;
        }))
        return Fail(25, "the trader does not pass to the player");
    program.Frame();
    for (const int32 rope : ropes)
        if (layer->GetRopes()->GetRopeRenderID(rope) != 0)
            return Fail(26, "a rope outlives the boarding");
    if (!framesUntil(5, [&] { return DrawnRopeSegments(*layer) == 0; }))
        return Fail(27, "the rope renderer still draws ropes after the boarding");
    // The smoke fades out over 20 seconds of game time, then goes.
    const int32 ending = CProgramFrames::GameTime();
    if (!GameActionVisuals::HasEffect(smoke))
        return Fail(31, "the boarding smoke goes at once instead of fading");
    if (!framesUntil(400, [&] { return !GameActionVisuals::HasEffect(smoke); }))
        return Fail(32, "the boarding smoke never goes");
    if (CProgramFrames::GameTime() - ending < kSmokeFade - kFastFrame) {
        std::fprintf(stderr, "gone after %d ms\n", CProgramFrames::GameTime() - ending);
        return Fail(33, "the boarding smoke goes before its fade is over");
    }
    return 0;
}

class BoardingPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(BoardingPathTest, TheBoardingWarshipUsesItsHooksOnTheClickedRaiderAndItsRopesAreDrawnUntilItTakesIt)
{
    ExpectBundledMapRunEndsWell(RunBoarding, 240);
}
