// The player's warship on the bundled map selected with a click, on both
// devices: the render side gets its selection ring round the ship in the
// style of the ship's player, and with the shift key held its attack range as
// a ring on the terrain round it; without the key no range is drawn.

#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "ObjectAimSupport.h"
#include "ObjectClickSupport.h"
#include "WindowInputSupport.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "al/ALImplementation.h"
#include "app/MainControl.h"
#include "render/core/RenderEngine.h"
#include "render/environment/TerrainRenderer.h"
#include "render/overlays/BorderLineRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int32 kWarship = 110000;
// HID usage of the left shift key.
constexpr uint32 kKeyLeftShift = 225;
constexpr int32 kScreen = 256;

CRenderEngine* Engine()
{
    return g_MainControl && g_MainControl->m_AL ? g_MainControl->m_AL->GetEngine() : nullptr;
}

// The radius of the render side's selection ring centred on (x, z), 0 when none.
float RingRadiusAt(float x, float z)
{
    CRenderEngine* engine = Engine();
    auto* lines = engine ? dynamic_cast<CBorderLineRenderer*>(engine->GetRenderer(RENDERER_BORDERLINE)) : nullptr;
    for (const BORDERLINE_RING& ring : lines ? lines->GetRings() : std::vector<BORDERLINE_RING>())
        if (std::fabs(ring.m_X - x) < 0.5f && std::fabs(ring.m_Z - z) < 0.5f)
            return ring.m_Radius;
    return 0.0f;
}

// The terrain ring's points' mean distance from (x, z); 0 without a ring.
float CylinderRadiusAt(float x, float z, size_t& points)
{
    CRenderEngine* engine = Engine();
    auto* terrain = engine ? dynamic_cast<CTerrainRenderer*>(engine->GetRenderer(RENDERER_TERRAIN)) : nullptr;
    const std::vector<float> vertices = terrain ? terrain->GetCylinderVertices() : std::vector<float>();
    points = vertices.size() / 4;
    if (points == 0)
        return 0.0f;
    float sum = 0.0f;
    for (size_t i = 0; i < points; ++i)
        sum += std::hypot(vertices[4 * i] - x, vertices[4 * i + 2] - z);
    return sum / static_cast<float>(points);
}

int32 SelectTheWarship(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    if (!world)
        return 5;
    CHandle* ship = nullptr;
    std::vector<CBaseObject*> all;
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        world->GetObjectsInRect(index, RECT {0, 0, world->GetWidth(), world->GetHeight()}, all);
    for (CBaseObject* object : all)
        if (object->m_GUID == kWarship && object->m_PlayerID == engine->m_CurPlayerID && !ship)
            ship = dynamic_cast<CHandle*>(object);
    if (!ship)
        return 6;
    if (!QuorTest::ClickObjectOnScreen(*engine, *ship, kScreen, kScreen, framesUntil))
        return 7;
    if (!framesUntil(20, [&] { return ship->IsSelected(); }))
        return 8;
    const auto shipAt = [&](float& x, float& z) {
        const D3DXVECTOR3 at = ship->GetRenderPosition();
        x = at.x;
        z = at.z;
    };
    // The selection ring of the data's radius 6 round the ship.
    float x = 0.0f;
    float z = 0.0f;
    if (!framesUntil(10, [&] {
            shipAt(x, z);
            return RingRadiusAt(x, z) > 0.0f;
        }))
        return 9;
    std::fprintf(stderr, "ring of radius %g round the ship at %g %g\n", RingRadiusAt(x, z), x, z);
    if (std::fabs(RingRadiusAt(x, z) - 6.0f) > 0.01f)
        return 10;
    // No range without the key.
    size_t points = 0;
    program.Frame();
    if (CylinderRadiusAt(x, z, points) > 0.0f)
        return 11;
    // The shift key held: the attack range of 10 on the terrain round the ship.
    QuorTest::InjectWindowInput(Platform::EInputEvent::KeyDown, 0, 0, 0, 0, kKeyLeftShift);
    float radius = 0.0f;
    const bool drawn = framesUntil(10, [&] {
        shipAt(x, z);
        radius = CylinderRadiusAt(x, z, points);
        return points > 0;
    });
    QuorTest::InjectWindowInput(Platform::EInputEvent::KeyUp, 0, 0, 0, 0, kKeyLeftShift);
    std::fprintf(stderr, "range ring of %zu points, radius %g\n", points, radius);
    if (!drawn)
        return 12;
    // 2^floor(log2(40)) segments and the closing point.
    if (points != 33 || std::fabs(radius - 10.0f) > 0.05f)
        return 13;
    return 0;
}

class ShipRangePathTest : public CProgramStartOnDevice<CProgramStartOnScreen<kScreen, kScreen>>
{
};

} // namespace

TEST_P(ShipRangePathTest, ASelectedWarshipShowsItsRingAndWithShiftItsAttackRangeOnTheTerrain)
{
    ExpectBundledMapRunEndsWell(SelectTheWarship, 120);
}

INSTANTIATE_TEST_SUITE_P(Devices, ShipRangePathTest, kStartDevices, StartDeviceName);
