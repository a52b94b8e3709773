// The tornado's funnel, dust, puffs, dirt marks and drawing, and the
// wreckage it picks up, on the headless devices.

#include "render/config/ConfigManager.h"
#include "render/core/ConstantsCache.h"
#include "render/resources/Constant.h"
#include "render/environment/TerrainDecalManager.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"
#include "render/resources/ShaderDefines.h"
#include "tests/render/BackBufferRGB.h"
#include "tests/render/disaster/DisasterTestSupport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace QuorTest;

namespace
{

// Holds one tornado in m_Object, made and released through the manager. The tests move its foot
// with Place and then call the effect's own PrepareFrame, Render or UpdateWreckage, so each stage
// can be checked without a whole rendered frame. Time moves in steps set by FrameTime rather than
// by a clock, which is what makes exact expected values possible.
class Tornado : public DisasterEngine
{
protected:
    void TearDown() override
    {
        // The release needs the manager, so it runs before the base class tears the engine down. A
        // test that releases the tornado itself must set m_Object to null, or it would be released
        // here a second time.
        if (m_Interface && m_Object) {
            Renderer()->NewFrame();
            Disasters()->ReleaseRenderObject(m_Object);
        }
        DisasterEngine::TearDown();
    }
    // Makes the one tornado that TearDown will release. A second call in the same test would
    // overwrite m_Object and leave the first object without its release. The static_cast relies on
    // DISASTER_TORNADO yielding exactly this render object type.
    CTornadoEffect* MakeTornado()
    {
        m_Object = static_cast<CDisasterTornadoRenderObject*>(Disasters()->CreateRenderObject(DISASTER_TORNADO));
        return m_Object ? m_Object->m_pEffect : nullptr;
    }
    // The height passed is 0 in every case, because the effect takes its ground height from the
    // terrain under x and z. Moving the foot also advances the trailing top by the current frame
    // time, so FrameTime has to be set first where that matters.
    void Place(float x, float z)
    {
        const float foot[3] = {x, 0.0f, z};
        m_Object->SetPosition(foot);
    }
    // The value stays in force until the next call, so a loop of effect calls advances by this
    // many milliseconds per call.
    void FrameTime(int32 milliseconds) { Engine()->m_FrameTime = milliseconds; }
    // A flat island of height 2.5 over x and z from 0 to 64.
    void FlatTerrain()
    {
        // A failed ASSERT returns from this helper alone, which is also why it has to return void.
        // The calling test carries on after it.
        auto* terrain = dynamic_cast<CTerrainManager*>(Engine()->GetManager(MANAGER_TERRAIN));
        ASSERT_NE(terrain, nullptr);
        TerrainCreateParams params;
        params.sizeXTiles = 64;
        params.sizeZTiles = 64;
        params.borderTiles = 16;
        params.initialHeight = 2.5f;
        params.groundTexture = 7;
        params.resolution = 3;
        terrain->CreateTerrain(params);
        ASSERT_TRUE(terrain->HasTerrain());
    }
    CConfigManager* Configs() const { return dynamic_cast<CConfigManager*>(Engine()->GetManager(MANAGER_CONFIG)); }
    // The wreckage files, their models and textures into the test's folder.
    static void CopyWreckage()
    {
        // The destination is the same relative path under the working directory, since the
        // configurations are asked for by relative name. The tests call this before Start, so the
        // files are in place when the engine comes up, and overwriting lets one test run after
        // another in the same folder.
        const std::filesystem::path game = QUOR_GAME_DIR;
        for (const char* folder : {"data/graphics/effects/disaster/wreckage", "data/graphics/textures/models"}) {
            std::filesystem::create_directories(folder);
            std::filesystem::copy(game / folder, folder,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        }
    }

    CDisasterTornadoRenderObject* m_Object = nullptr;
};

TEST_F(Tornado, TheFunnelAndRibbonMeshesHaveThePartsCounts)
{
    ASSERT_TRUE(Start());
    CTornadoEffect* tornado = MakeTornado();
    ASSERT_NE(tornado, nullptr);
    // With 48 rings of 24 segments the grid has 48 * 25 = 1200 vertices, which is 9600 floats, and
    // 47 * 24 * 6 = 6768 indices. The largest valid index is 1199, well within uint16.
    const int32 R = 48;
    const int32 S = 24;
    const std::vector<float>& funnel = tornado->GetFunnelVertices();
    ASSERT_EQ(funnel.size(), size_t(R * (S + 1) * 8)) << "32-byte vertices, the last column repeating the first";
    EXPECT_EQ(tornado->GetFunnelIndices().size(), size_t((R - 1) * S * 6));
    for (uint16 index : tornado->GetFunnelIndices())
        ASSERT_LT(index, R * (S + 1));
    // The rings crowd towards the foot: v = (r / 47)^1.7.
    for (int32 r : {0, 1, 24, 47}) {
        // Ring r starts at vertex r * 25, and its second float is the height as a fraction of the
        // funnel. Ring 24 of 47 sits at about 0.51^1.7 = 0.32 of the height, so half the rings
        // cover the lowest third.
        const float* vertex = &funnel[size_t((r * (S + 1)) * 8)];
        EXPECT_NEAR(vertex[1], std::pow(float(r) / 47.0f, 1.7f), 1e-6f) << r;
        EXPECT_FLOAT_EQ(vertex[0], 1.0f) << "u = 0 is angle 0";
        // The seam column has the position of column 0 but a texture coordinate of 1 instead of 0,
        // so the texture runs on to its edge rather than back across the last segment. The
        // position is compared with a tolerance, because a full turn of sine and cosine does not
        // come out exact.
        const float* seam = &funnel[size_t((S + r * (S + 1)) * 8)];
        EXPECT_NEAR(seam[0], 1.0f, 1e-5f) << "column S repeats column 0";
        EXPECT_NEAR(seam[2], 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ(seam[6], 1.0f);
    }
    const std::vector<float>& ribbons = tornado->GetRibbonVertices();
    ASSERT_EQ(ribbons.size(), size_t(R * (S + 1) * 4 * 12)) << "four 48-byte vertices per grid vertex";
    // Each grid vertex owns four ribbon vertices of 12 floats, so they start at v, v + 12, v + 24
    // and v + 36. Float 9 is the width, 0 on the narrow vertex and 0.5 to 3 on the wide ones. The
    // two wide vertices must agree, or the vertical and horizontal pieces would differ in width.
    for (size_t g = 0; g < size_t(R * (S + 1)); ++g) {
        const float* v = &ribbons[g * 48];
        EXPECT_EQ(v[9], 0.0f);
        EXPECT_GE(v[12 + 9], 0.5f) << g;
        EXPECT_LE(v[12 + 9], 3.0f) << g;
        EXPECT_EQ(v[12 + 9], v[36 + 9]) << "both wide vertices take the same width";
        EXPECT_EQ(v[11], 1.0f);
        EXPECT_EQ(v[12 + 11], 0.0f);
        EXPECT_EQ(v[24 + 7], 1.0f) << "the third vertex points up";
    }
    // In the rising and falling lists a ring has a vertical and a horizontal piece per column, at
    // 6 indices each, so 24 * 12 = 288. The list across has the horizontal piece alone and
    // therefore half as many.
    const size_t ring = size_t(12 * S);
    EXPECT_EQ(tornado->GetRibbonIndices(CTornadoEffect::RIBBONS_RISING).size(), ring * size_t(R - 1));
    EXPECT_EQ(tornado->GetRibbonIndices(CTornadoEffect::RIBBONS_FALLING).size(), ring * size_t(R - 1));
    EXPECT_EQ(tornado->GetRibbonIndices(CTornadoEffect::RIBBONS_ACROSS).size(), size_t((R - 1) * S * 6));
    // Rising starts at the foot with the seam's vertical piece; falling at
    // the top ring; across holds only horizontal pieces.
    const std::vector<uint32>& rising = tornado->GetRibbonIndices(CTornadoEffect::RIBBONS_RISING);
    // The ribbon vertices of grid vertex g start at 4 * g, and the ring above lies 25 grid
    // vertices further on. The first vertical piece thus joins 0 and 1 to 100 and 101, and the
    // horizontal piece joins 2 and 3 to 6 and 7 of the next column.
    const uint32 h = uint32(S + 1);
    EXPECT_EQ(std::vector<uint32>(rising.begin(), rising.begin() + 6), (std::vector<uint32> {0, 1, 4 * h, 4 * h, 1, 4 * h + 1}));
    EXPECT_EQ(std::vector<uint32>(rising.begin() + 6, rising.begin() + 12), (std::vector<uint32> {2, 6, 3, 3, 6, 7}));
    const uint32 last = uint32(S);
    EXPECT_EQ(rising[12], 4 * last) << "then the seam's other column, S";
    const std::vector<uint32>& falling = tornado->GetRibbonIndices(CTornadoEffect::RIBBONS_FALLING);
    // Falling begins with the highest ring that still has one above it, ring 46, so its first
    // index is 4 * 46 * 25 = 4600. Both lists keep a ring's indices together, which lets a draw
    // take a run of whole rings from the front of either.
    EXPECT_EQ(falling[0], 4 * uint32((R - 2) * (S + 1)));
    // The remainder by 4 gives the vertex's place within its group of four. Places 2 and 3 are the
    // horizontal pair, so a smaller remainder would mean that a vertical piece had got into this
    // list.
    for (uint32 index : tornado->GetRibbonIndices(CTornadoEffect::RIBBONS_ACROSS))
        ASSERT_GE(index % 4, 2u);
    for (uint32 index : rising)
        ASSERT_LT(index, uint32(R * (S + 1) * 4));
}

TEST_F(Tornado, EveryDustStateStartsANewTurnInItsFirstFrame)
{
    ASSERT_TRUE(Start());
    Camera(70, 0.0f, 0.0f);
    Frame();
    CTornadoEffect* tornado = MakeTornado();
    ASSERT_EQ(tornado->m_DustStates.size(), 300u);
    ASSERT_EQ(tornado->m_DustSprites.size(), 300u);
    for (const CTornadoEffect::SDustState& state : tornado->m_DustStates) {
        EXPECT_GE(state.period, 3.0f);
        EXPECT_LE(state.period, 10.0f);
        // A new state is already at or past the end of its period. The first PrepareFrame
        // therefore begins a turn for it and gives it a radius and height, instead of drawing a
        // sprite from values that were not yet chosen.
        EXPECT_GE(state.age, state.period);
        EXPECT_LE(state.age, 2.0f * state.period + 1e-4f);
    }
    Place(0.0f, 0.0f);
    FrameTime(33);
    tornado->PrepareFrame();
    for (const CTornadoEffect::SDustState& state : tornado->m_DustStates) {
        EXPECT_LT(state.age, state.period);
        EXPECT_GE(state.age, 0.0f);
        const float radius = std::sqrt(state.x * state.x + state.z * state.z);
        EXPECT_GE(radius, 1.0f - 1e-4f);
        EXPECT_LE(radius, 6.5f + 1e-4f);
        EXPECT_GE(state.height, 0.0f);
        EXPECT_LE(state.height, 0.5f);
    }
    const float* eye = ActiveCamera()->GetPosition();
    float previous = 0.0f;
    for (const TORNADO_SPRITE& sprite : tornado->m_DustSprites) {
        EXPECT_GE(sprite.alpha, 0.0f);
        EXPECT_LE(sprite.alpha, 1.0f);
        // Squared distances are enough here, as they sort in the same order as the distances
        // themselves. The sprites must come out sorted by the camera's position, and a single pair
        // out of order fails the check below.
        const float d = (sprite.x - eye[0]) * (sprite.x - eye[0]) + (sprite.y - eye[1]) * (sprite.y - eye[1]) +
                        (sprite.z - eye[2]) * (sprite.z - eye[2]);
        EXPECT_GE(d, previous) << "nearest first";
        previous = d;
    }
}

TEST_F(Tornado, TheTrailingTopLagsTenUnitsAndCatchesUpAUnitASecond)
{
    ASSERT_TRUE(Start());
    CTornadoEffect* tornado = MakeTornado();
    // With no time passing, the first placement settles the starting point without any catching
    // up, so the jump to 30 is measured from a known state.
    FrameTime(0);
    Place(0.0f, 0.0f);
    FrameTime(500);
    Place(30.0f, 0.0f);
    // The jump leaves the top 30 behind. It is first pulled to within 10, at x = 20, and then
    // moves 1 unit a second for 0.5 s to x = 20.5.
    EXPECT_NEAR(tornado->m_TrailingTop[0], 30.0f - 9.5f, 1e-4f) << "at most 10 behind, less the frame's half unit";
    EXPECT_NEAR(tornado->m_TrailingTop[1], 0.0f, 1e-4f);
    // The remaining 9.5 units take 19 steps of half a unit. The 11 steps left over show that the
    // top stops at the foot and does not run past it.
    for (int32 i = 0; i < 30; ++i)
        Place(30.0f, 0.0f);
    EXPECT_NEAR(tornado->m_TrailingTop[0], 30.0f, 1e-4f);
}

TEST_F(Tornado, DirtMarksArePlacedAtTheSpacingAndReleasedAfterTheirLifetime)
{
    ASSERT_TRUE(Start());
    FlatTerrain();
    Camera(71, 20.0f, 20.0f);
    Frame();
    CTornadoEffect* tornado = MakeTornado();
    auto* decals = dynamic_cast<CTerrainDecalManager*>(Engine()->GetManager(MANAGER_TERRAINDECAL));
    ASSERT_NE(decals, nullptr);
    const size_t before = decals->GetDecals().size();
    FrameTime(20);
    Place(20.0f, 20.0f);
    // Place passed a height of 0, so the 2.5 can only have come from the terrain.
    EXPECT_FLOAT_EQ(tornado->m_GroundHeight, 2.5f);
    tornado->PrepareFrame();
    ASSERT_EQ(tornado->GetDirtMarks().size(), 1u) << "the first mark whatever the spacing";
    EXPECT_EQ(decals->GetDecals().size(), before + 1);
    // The spacing is drawn at random, so the test reads it and scales its own moves by it. With a
    // spacing of 1.2, a foot at x = 20.6 adds no mark and one at x = 21.2 adds the second.
    const float spacing = tornado->m_DirtSpacing;
    EXPECT_GE(spacing, 0.8f);
    EXPECT_LE(spacing, 1.8f);
    const CTornadoEffect::SDirtMark* mark = tornado->GetDirtMarks()[0];
    EXPECT_NEAR(mark->position[0], 20.0f, 1.5f);
    // The smallest radius is the half diagonal of a square with half side 0.8, about 1.13.
    EXPECT_GE(mark->radius, std::sqrt(2.0f) * 0.8f - 1e-4f);
    EXPECT_EQ(mark->position[1], 2.5f);
    Place(20.0f + spacing * 0.5f, 20.0f);
    tornado->PrepareFrame();
    EXPECT_EQ(tornado->GetDirtMarks().size(), 1u) << "not yet moved by the spacing";
    Place(20.0f + spacing, 20.0f);
    tornado->PrepareFrame();
    EXPECT_EQ(tornado->GetDirtMarks().size(), 2u);
    // Puffs were spawned over the land.
    EXPECT_FALSE(tornado->m_PuffSprites.empty());
    // The marks fade over their last five seconds and go after 100.
    FrameTime(96000);
    // One step of 96 s leaves the first mark about 4 of its 100 seconds. Its alpha is the
    // remaining life times 0.2, so about 0.8, and it would reach 1 at exactly five seconds left.
    tornado->PrepareFrame();
    ASSERT_FALSE(tornado->GetDirtMarks().empty());
    const CTornadoEffect::SDirtMark* first = tornado->GetDirtMarks()[0];
    EXPECT_NEAR(first->decal->m_Colour[3], first->life * 0.2f, 1e-4f);
    EXPECT_LT(first->decal->m_Colour[3], 1.0f);
    // Out over the sea: no new marks, the old ones run out.
    Place(-50.0f, -50.0f);
    // Five seconds outlast what is left of both marks. The foot is off the island by now, so no
    // new mark replaces them and the decal count can be compared with the one taken at the start.
    FrameTime(5000);
    tornado->PrepareFrame();
    EXPECT_TRUE(tornado->GetDirtMarks().empty());
    EXPECT_EQ(decals->GetDecals().size(), before) << "every decal back to the manager";
}

TEST_F(Tornado, OverWaterTheFunnelTakesTheWaterColoursAndLeavesNoMarks)
{
    ASSERT_TRUE(Start());
    Camera(72, 0.0f, 0.0f);
    Frame();
    CTornadoEffect* tornado = MakeTornado();
    // A frame of a whole second makes each Render move the blend by a full 0.2, so the steps below
    // can be listed as plain numbers.
    FrameTime(1000);
    Place(0.0f, 0.0f);
    tornado->PrepareFrame();
    EXPECT_TRUE(tornado->GetDirtMarks().empty());
    EXPECT_TRUE(tornado->m_PuffSprites.empty());
    tornado->Render();
    EXPECT_EQ(tornado->m_LandBlend, 0.0f);
    // Over land the blend moves 0.2 a second towards the land colours.
    tornado->m_GroundHeight = 3.0f;
    // The ground height is written straight into the effect, since Place would work it out again
    // from the missing terrain. The second 1.0 checks that the blend stops at the land colours and
    // does not overshoot.
    for (float expected : {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f}) {
        tornado->Render();
        EXPECT_NEAR(tornado->m_LandBlend, expected, 1e-5f);
    }
    // A height just above 0 still counts as water, so the blend turns back. It falls by one step
    // to 0.8 instead of jumping to 0, which keeps the colours from snapping at a coast.
    tornado->m_GroundHeight = 0.05f;
    tornado->Render();
    EXPECT_NEAR(tornado->m_LandBlend, 0.8f, 1e-5f);
}

TEST_F(Tornado, TheRingsBelowTheCameraRiseAndThoseAboveFall)
{
    ASSERT_TRUE(Start());
    CTornadoEffect* tornado = MakeTornado();
    FrameTime(33);
    const int32 R = 48;
    const int32 S = 24;
    struct
    {
        float eyeHeight;
        bool rising;
    } cases[] = {{0.0f, false}, {20.0f, true}};
    int32 id = 80;
    for (const auto& c : cases) {
        // 15 units away: the far funnel, its ribbons and the ribbons across.
        SCameraPlacement placement {};
        // The eye and the target share a height, so the view is level and the eye height alone
        // decides which rings lie below the camera.
        const float eye[3] = {-15.0f, c.eyeHeight, 0.0f};
        const float target[3] = {0.0f, c.eyeHeight, 0.0f};
        std::memcpy(placement.m_Eye, eye, sizeof(eye));
        std::memcpy(placement.m_LookAt, target, sizeof(target));
        const float up[3] = {0.0f, 1.0f, 0.0f};
        std::memcpy(placement.m_Words, up, sizeof(up));
        SCameraProjection projection {};
        projection.m_Words[1] = 0.8f;
        projection.m_Words[2] = 1.0f;
        projection.m_Words[3] = 2000.0f;
        projection.m_Words[4] = 1.0f;
        // Each case gets a camera with its own id, and the Frame below has to process both
        // commands before Render can use the new camera.
        CCommand(Writer(), RC_CREATE_CAMERA).Int(++id).Bytes(&placement, sizeof(placement)).Bytes(&projection, sizeof(projection));
        CCommand(Writer(), RC_SET_CURRENT_CAMERA).Int(id);
        Frame();
        Place(0.0f, 0.0f);
        tornado->Render();
        // The draws are recorded in order: the funnel, the rising rings if there are any, the
        // falling rings if there are any, and the ribbons across. With no ring below the camera no
        // empty rising draw is recorded, so the falling one moves up to position 1.
        const std::vector<CTornadoEffect::SMeshDraw>& draws = tornado->GetLastDraws();
        ASSERT_FALSE(draws.empty()) << c.eyeHeight;
        EXPECT_EQ(draws[0].technique, CTornadoEffect::kTechniqueFar);
        EXPECT_EQ(draws[0].indices, (R - 1) * S * 6);
        int32 risingRings = 0;
        int32 fallingRings = 0;
        for (size_t i = 1; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i].technique, CTornadoEffect::kTechniqueRibbons);
            if (i == 1 && c.rising)
                risingRings = draws[i].indices / (S * 12);
        }
        if (!c.rising) {
            ASSERT_GE(draws.size(), 2u);
            fallingRings = draws[1].indices / (S * 12);
            EXPECT_EQ(fallingRings, R - 1) << "a camera at the foot draws every ring falling";
        } else {
            // A camera at height 20 is above some rings and below others, so neither group may
            // take them all.
            EXPECT_GT(risingRings, 0);
            EXPECT_LT(risingRings, R - 1);
            // Rising and falling must add up to the 47 rings, with none drawn twice or left out.
            // If 20 rings rose, this draw would hold 27 * 288 = 7776 indices.
            EXPECT_EQ(draws[2].indices, (R - risingRings - 1) * S * 12) << "the rest falling";
        }
        EXPECT_EQ(draws.back().indices, (R - 1) * S * 6) << "the ribbons across, 21 units or nearer";
    }
}

TEST_F(Tornado, TheSkyDimsAndTheDarknessRisesOnlyNearTheCamera)
{
    ASSERT_TRUE(Start());
    Camera(73, 0.0f, 0.0f, 10.0f);
    Frame();
    CTornadoEffect* tornado = MakeTornado();
    const float R = 150.0f;
    struct
    {
        float distance;
        bool dark;
    } cases[] = {{0.0f, true}, {0.5f * R, true}, {0.9f * R, false}, {300.0f, false}};
    for (const auto& c : cases) {
        Place(c.distance, 0.0f);
        // Update clears the darkness of the case before. Without it the later, distant cases would
        // still see the value left by a near one.
        Disasters()->Update();
        // The sky's strength can carry over from an earlier case, so it is read just before
        // PrepareFrame. The tornado may lower it but not raise it, hence the minimum in the
        // expectation.
        const float before = Sky()->GetFogStrength();
        tornado->PrepareFrame();
        const float darkness = Disasters()->GetEnvironment().m_StormDarkness;
        const float t = tornado->DistanceRamp(0.15f, 0.65f);
        EXPECT_EQ(darkness > 0.0f, c.dark) << c.distance;
        // A ramp of 0 lets the strength fall to 1 - 0.87 = 0.13, while a ramp of 1 gives 1 and so
        // leaves the sky as it was.
        EXPECT_NEAR(Sky()->GetFogStrength(), std::min(before, 1.0f - 0.87f * (1.0f - t)), 1e-5f) << c.distance;
        EXPECT_FALSE(std::isnan(darkness));
    }
}

TEST_F(Tornado, AConstantIsWrittenOnlyWhenItsValueChanged)
{
    ASSERT_TRUE(Start());
    Camera(74, 0.0f, 0.0f, 20.0f);
    Frame();
    CTornadoEffect* tornado = MakeTornado();
    CConstantsCache* constants = Engine()->m_pDevice->GetConstantsCache();
    ASSERT_NE(constants, nullptr);
    const char* const names[8] = {"cTornadoPosition",  "cTornadoPositionTop", "cTornadoSettings0",
                                  "cTornadoSettings1", "cTornadoRotation0",   "cTornadoRotation1",
                                  "cTornadoColor0",    "cTornadoColor1"};
    // The cache counts the changes of each constant, so comparing two snapshots tells a real write
    // from a skipped one. A constant that cannot be found is counted as -1, which the check for
    // zero or more then catches.
    const auto changes = [&] {
        std::vector<int32> counts;
        for (const char* name : names) {
            const CConstant* constant = constants->FindConstant(name);
            counts.push_back(constant ? constant->m_ChangeCount : -1);
        }
        return counts;
    };
    EXPECT_EQ(constants->FindConstant("cTornadoRotation0")->m_Type, CT_MATRIX);
    EXPECT_EQ(constants->FindConstant("cTornadoColor1")->m_Type, CT_VECTOR);
    // At a frame time of 0 neither the trailing top nor the colour blend moves between calls.
    // Otherwise the second Render would have new values to write and prove nothing.
    FrameTime(0);
    Place(0.0f, 0.0f);
    tornado->Render();
    const std::vector<int32> first = changes();
    for (int32 count : first)
        EXPECT_GE(count, 0);
    // Nothing moved, no time passed: every write is skipped.
    tornado->Render();
    EXPECT_EQ(changes(), first);
    // The foot moves: the position changes, the colours stay.
    Place(1.0f, 0.0f);
    tornado->Render();
    const std::vector<int32> moved = changes();
    // The indices follow the order of the names above: 0 is the foot's position, 4 and 5 the
    // rotations, 6 and 7 the colours.
    EXPECT_GT(moved[0], first[0]);
    EXPECT_EQ(moved[6], first[6]);
    EXPECT_EQ(moved[7], first[7]);
    // Time passes: the noise rotations turn.
    Engine()->m_TotalTime += 500;
    // The frame time is still 0 and only the total time has moved on, so the rotations are worked
    // out from the total time and not added up per frame.
    tornado->Render();
    const std::vector<int32> later = changes();
    EXPECT_GT(later[4], moved[4]);
    EXPECT_GT(later[5], moved[5]);
}

// The funnel in the back buffer, in its technique colours, on both fronts.
class TornadoPixels : public Tornado, public ::testing::WithParamInterface<int32>
{
};

TEST_P(TornadoPixels, TheFunnelDrawsInsideItsProjectedArea)
{
    {
        // The inner block closes the stream, and so flushes the file to disk, before the engine is
        // asked to read it.
        std::ofstream out("tornado.cfg", std::ios::binary);
        out << "<m_Config><m_Disasters><m_Config><m_DisasterType>Tornado</m_DisasterType>"
               "<m_ConfigType>DISASTER</m_ConfigType></m_Config></m_Disasters>"
               "<m_ConfigType>ROOT</m_ConfigType></m_Config>";
    }
    ASSERT_TRUE(Start(false, GetParam()));
    // The define has to be set before the reload, because it only takes effect when the shaders
    // are compiled again. Without it the funnel would have its ordinary colours and the exact
    // matches below would find nothing.
    Engine()->m_pDevice->GetShaderDefines()->AddDefine("DISASTER_TECHNIQUE_COLOURS", "1");
    Shaders()->ReloadAllShaders();
    // Far enough for the far funnel; the foot at the view's centre.
    Camera(90, 0.0f, 0.0f, 20.0f);
    CCommand(Writer(), RC_CREATE_OBJECT).Int(200).Text("tornado.cfg");
    // This test goes through the command stream like a real client. The object belongs to the
    // interface here, so m_Object stays null and TearDown does not release it.
    for (int32 i = 0; i < 3; ++i) {
        WriteRenderCommand(Writer(), RC_ADVANCE_TIME, 33);
        BeginFrame();
        WriteRenderCommand(Writer(), RC_DRAW_OBJECT, 200);
        EndFrame();
        ASSERT_TRUE(m_Interface->ProcessFrame(true));
    }
    ASSERT_EQ(Disasters()->GetObjects().size(), 1u);
    auto* object = dynamic_cast<CDisasterTornadoRenderObject*>(*Disasters()->GetObjects().begin());
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->m_pEffect->m_pShader, nullptr) << "disaster_tornado.fx compiles";
    EXPECT_GT(object->m_pEffect->GetDustBatches(), 0);
    const std::vector<uint8> rgb = ReadBackBufferRGB(Engine()->m_pDevice);
    ASSERT_EQ(rgb.size(), size_t(64 * 64 * 3));
    // The funnel's axis stands at the view's centre column; its foot is
    // where the view's centre looks.
    int32 inside = 0;
    int32 outside = 0;
    for (int32 y = 0; y < 64; ++y)
        for (int32 x = 0; x < 64; ++x) {
            const uint8* p = &rgb[size_t((y * 64 + x) * 3)];
            const bool funnel = p[0] == 0 && p[1] == 255 && p[2] == 255;
            const bool ribbon = p[0] == 0 && p[1] == 0 && p[2] == 255;
            // Columns 8 to 56 of the 64 count as inside. Blending or filtering would spoil the
            // exact colour match, so the count is a lower bound on the area the funnel covers.
            if (funnel || ribbon)
                (std::abs(x - 32) <= 24 ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 40) << "the funnel's and ribbons' colours around the axis";
    EXPECT_EQ(outside, 0) << "nothing beyond the widest part of the funnel";
    int32 dust = 0;
    // The comparison gives 0 or 1, so the sum is the number of dust pixels. Stopping at i + 2
    // keeps all three bytes inside the buffer.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        dust += rgb[i] == 255 && rgb[i + 1] == 0 && rgb[i + 2] == 255;
    EXPECT_GT(dust, 0) << "the dust sprites' colour";
    // The delete command is carried out by the Frame that follows, while the engine is still up.
    CCommand(Writer(), RC_DELETE_OBJECT).Int(200);
    Frame();
}

INSTANTIATE_TEST_SUITE_P(Fronts, TornadoPixels, ::testing::Values(2, 3));

// The wreckage through the effect's own entry points.
class Wreckage : public Tornado
{
};

TEST_F(Wreckage, TheKindPicksTheFileAndKindThreeNone)
{
    struct
    {
        int32 kind;
        int32 draw;
        const char* name;
    } cases[] = {
        {0, 0, "wr_woodconstr_01"}, {0, 9, "wr_woodconstr_05"},  {1, 2, "wr_woodconstr_03"},
        {1, 3, "wr_stone01"},       {1, 11, "wr_stone01"},        {1, 6, "wr_woodconstr_01"},
        {2, 4, "wr_treeparts_north_01"}, {2, 5, "wr_treeparts_02"}, {3, 0, nullptr}, {-1, 0, nullptr},
    };
    // Draws beyond a kind's list wrap round instead of failing, so draw 9 of kind 0 still names a
    // file. Kinds outside 0 to 2 give an empty name, which AddWreckage treats as nothing to spawn.
    for (const auto& c : cases) {
        const std::string file = CTornadoEffect::WreckageFile(c.kind, c.draw);
        if (!c.name) {
            EXPECT_TRUE(file.empty()) << c.kind;
        } else {
            EXPECT_EQ(file, std::string("data/graphics/effects/disaster/wreckage/") + c.name + ".cfg") << c.kind;
        }
    }
    // Every named file is in the data set.
    for (int32 kind = 0; kind < 3; ++kind)
        for (int32 draw = 0; draw < 30; ++draw)
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(QUOR_GAME_DIR) /
                                                CTornadoEffect::WreckageFile(kind, draw)));
}

TEST_F(Wreckage, ASpotGivesSixPiecesTheOddOnesThrownAtSpeedFive)
{
    CopyWreckage();
    ASSERT_TRUE(Start());
    CTornadoEffect* tornado = MakeTornado();
    Place(0.0f, 0.0f);
    // Other configurations may already be live, so the tests compare against this count instead of
    // a fixed number. Each piece holds one configuration for as long as it exists.
    const size_t liveBefore = Configs()->GetLiveCount();
    WRECKAGE_SPOT spot;
    spot.x = 3.0f;
    spot.y = 1.0f;
    spot.z = -2.0f;
    spot.kind = 1;
    tornado->AddWreckage(&spot);
    ASSERT_EQ(tornado->GetWreckage().size(), 6u);
    EXPECT_EQ(Configs()->GetLiveCount(), liveBefore + 6);
    for (size_t i = 0; i < 6; ++i) {
        const CTornadoEffect::SWreckage* piece = tornado->GetWreckage()[i];
        // Pieces 0, 2 and 4 enter the vortex at rest, as their path comes from circling the axis
        // and not from a velocity. Pieces 1, 3 and 5 fly off at once.
        const bool thrown = i % 2 == 1;
        EXPECT_EQ(piece->state, thrown ? CTornadoEffect::WRECKAGE_FLYING : CTornadoEffect::WRECKAGE_VORTEX) << i;
        const float speed = std::sqrt(piece->velocity[0] * piece->velocity[0] + piece->velocity[1] * piece->velocity[1] +
                                      piece->velocity[2] * piece->velocity[2]);
        EXPECT_NEAR(speed, thrown ? 5.0f : 0.0f, 1e-4f) << i;
        if (thrown) {
            EXPECT_GT(piece->velocity[1], 0.0f) << "thrown upwards and out";
        }
        EXPECT_GE(piece->timer, 5.0f);
        EXPECT_LE(piece->timer, 20.0f);
        // The pieces scatter up to 2 units from the spot along each axis.
        EXPECT_NEAR(piece->position[0], 3.0f, 2.0f);
        EXPECT_NEAR(piece->position[2], -2.0f, 2.0f);
        EXPECT_EQ(piece->position[1], 1.0f) << "no terrain: the spot's height";
        const float axis = std::sqrt(piece->axis[0] * piece->axis[0] + piece->axis[1] * piece->axis[1] +
                                     piece->axis[2] * piece->axis[2]);
        EXPECT_NEAR(axis, 1.0f, 1e-5f);
        const RENDERENGINE::SStateRecord* state = piece->object->m_pState;
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->m_Scale, 1.0f);
        EXPECT_EQ(state->m_Colour, 0xFFFFFFFFu);
        EXPECT_EQ(state->m_RandomByte, 255);
        EXPECT_EQ(state->m_Position[0], piece->position[0]);
    }
    // Kind 3 and a file that does not exist spawn nothing.
    spot.kind = 3;
    tornado->AddWreckage(&spot);
    const float where[3] = {0.0f, 0.0f, 0.0f};
    // This bypasses the choice by kind and hits the failure to load the configuration itself.
    tornado->SpawnWreckage(where, "data/graphics/effects/disaster/wreckage/missing.cfg", false);
    EXPECT_EQ(tornado->GetWreckage().size(), 6u);
    // The free objects and the six in use must account for all that were made. An object taken
    // from the pool for the failed spawn and not put back would break this sum.
    EXPECT_EQ(tornado->GetFreeWreckageObjects() + 6, tornado->GetWreckageObjectsMade());
}

TEST_F(Wreckage, APieceOverTheSeaPlungesFloatsFadesAndGoesBackToThePools)
{
    CopyWreckage();
    ASSERT_TRUE(Start());
    CTornadoEffect* tornado = MakeTornado();
    Place(0.0f, 0.0f);
    const size_t liveBefore = Configs()->GetLiveCount();
    const float where[3] = {10.0f, 4.0f, 0.0f};
    tornado->SpawnWreckage(where, "data/graphics/effects/disaster/wreckage/wr_stone01.cfg", true);
    ASSERT_EQ(tornado->GetWreckage().size(), 1u);
    CTornadoEffect::SWreckage* piece = tornado->GetWreckage()[0];
    // One flying step of 0.1 s against the rule of a flying piece's motion.
    FrameTime(100);
    // A step of 0.1 s takes 1.0 off the upward speed, and the new speed is then used for the move.
    // An upward speed of 3 becomes 2 and lifts the piece by 0.2, not 0.3.
    float v[3] = {piece->velocity[0], piece->velocity[1] - 1.0f, piece->velocity[2]};
    const float expected[3] = {piece->position[0] + v[0] * 0.1f, piece->position[1] + v[1] * 0.1f,
                               piece->position[2] + v[2] * 0.1f};
    tornado->UpdateWreckage();
    for (int32 k = 0; k < 3; ++k)
        EXPECT_NEAR(piece->position[k], expected[k], 1e-4f) << k;
    EXPECT_EQ(piece->object->m_pState->m_Position[1], piece->position[1]);
    // It falls to the sea at height 0 and loses four fifths of its speed.
    int32 steps = 0;
    // The step limit turns a piece that never lands into a failed assertion instead of an endless
    // loop.
    while (piece->state == CTornadoEffect::WRECKAGE_FLYING && steps++ < 200) {
        // The velocity is saved before each update, so after the loop v holds the speed just
        // before the splash. Only x is compared below, since gravity changes y during the last
        // step as well.
        for (int32 k = 0; k < 3; ++k)
            v[k] = piece->velocity[k];
        tornado->UpdateWreckage();
    }
    ASSERT_EQ(piece->state, CTornadoEffect::WRECKAGE_PLUNGING);
    EXPECT_EQ(piece->position[1], 0.0f);
    EXPECT_NEAR(piece->velocity[0], (v[0]) * 0.2f, 1e-4f);
    // It rises to the wave surface and floats for 60 s.
    steps = 0;
    while (piece->state == CTornadoEffect::WRECKAGE_PLUNGING && steps++ < 200)
        tornado->UpdateWreckage();
    ASSERT_EQ(piece->state, CTornadoEffect::WRECKAGE_FLOATING);
    // The timer starts at the full 60 s in the step that reaches the surface, so the times below
    // can be counted from here.
    EXPECT_FLOAT_EQ(piece->timer, 60.0f);
    // The last ten seconds fade it out.
    FrameTime(45000);
    tornado->UpdateWreckage();
    EXPECT_EQ(piece->object->m_pState->m_Colour, 0xFFFFFFFFu) << "15 s left: not yet fading";
    FrameTime(10000);
    tornado->UpdateWreckage();
    // The alpha is the remaining time over ten seconds, here 5 / 10. Scaled to a byte it is 127.5,
    // and the conversion cuts it to 127 in the top eight bits while the colour bits stay full.
    EXPECT_EQ(piece->object->m_pState->m_Colour >> 24, uint32(0.5f * 255.0f)) << "5 s left: half";
    EXPECT_EQ(piece->object->m_pState->m_Colour & 0xFFFFFFu, 0xFFFFFFu);
    // This uses up the last 5 s and removes the piece. The pointer in piece must not be used after
    // the update, since its record has gone back to the pool.
    FrameTime(5000);
    tornado->UpdateWreckage();
    EXPECT_TRUE(tornado->GetWreckage().empty());
    // Free equals made in each of the three pools, so the piece has handed back its object, its
    // state and its record.
    EXPECT_EQ(tornado->GetFreeWreckageObjects(), tornado->GetWreckageObjectsMade());
    EXPECT_EQ(tornado->GetFreeWreckageStates(), tornado->GetWreckageStatesMade());
    EXPECT_EQ(tornado->GetFreeWreckageRecords(), tornado->GetWreckageRecordsMade());
    EXPECT_EQ(Configs()->GetLiveCount(), liveBefore) << "the configuration back to the manager";
}

TEST_F(Wreckage, APieceLandsOnTheTerrainRestsAMinuteAndSinksAway)
{
    CopyWreckage();
    ASSERT_TRUE(Start());
    FlatTerrain();
    CTornadoEffect* tornado = MakeTornado();
    Place(20.0f, 20.0f);
    // The height of 0 lies below the island, so finding the piece at 2.5 shows that spawning lifts
    // it to the ground.
    const float where[3] = {24.0f, 0.0f, 20.0f};
    tornado->SpawnWreckage(where, "data/graphics/effects/disaster/wreckage/wr_woodconstr_02.cfg", true);
    ASSERT_EQ(tornado->GetWreckage().size(), 1u);
    CTornadoEffect::SWreckage* piece = tornado->GetWreckage()[0];
    EXPECT_FLOAT_EQ(piece->position[1], 2.5f) << "placed on the ground";
    FrameTime(50);
    int32 steps = 0;
    while (piece->state == CTornadoEffect::WRECKAGE_FLYING && steps++ < 400)
        tornado->UpdateWreckage();
    ASSERT_EQ(piece->state, CTornadoEffect::WRECKAGE_GROUND);
    EXPECT_FLOAT_EQ(piece->position[1], 2.5f);
    EXPECT_FLOAT_EQ(piece->timer, 60.0f);
    const float radius = piece->object->m_pConfig->GetRadius();
    FrameTime(55000);
    tornado->UpdateWreckage();
    // In its last ten seconds a piece sinks by up to one and a half radii. With 5 s left it is
    // halfway, so a radius of 2 would put it 1.5 lower, at 1.0.
    EXPECT_NEAR(piece->object->m_pState->m_Position[1], 2.5f - 0.5f * radius * 1.5f, 1e-4f) << "half sunk";
    EXPECT_EQ(piece->object->m_pState->m_Colour, 0xFFFFFFFFu) << "only floating pieces fade";
    FrameTime(5000);
    tornado->UpdateWreckage();
    EXPECT_TRUE(tornado->GetWreckage().empty());
}

TEST_F(Wreckage, APieceInTheVortexCirclesNoCloserThanOnePointOneAndLeavesOnTheTangent)
{
    CopyWreckage();
    ASSERT_TRUE(Start());
    CTornadoEffect* tornado = MakeTornado();
    Place(0.0f, 0.0f);
    const float where[3] = {3.0f, 0.0f, 0.0f};
    tornado->SpawnWreckage(where, "data/graphics/effects/disaster/wreckage/wr_treeparts_05.cfg", false);
    CTornadoEffect::SWreckage* piece = tornado->GetWreckage()[0];
    ASSERT_EQ(piece->state, CTornadoEffect::WRECKAGE_VORTEX);
    // The random lifetime is replaced by 4 s, long enough to spiral in to the core. The loop below
    // has no step limit and ends when this timer runs out, after about 200 steps.
    piece->timer = 4.0f;
    FrameTime(20);
    float lowest = 100.0f;
    float height = piece->position[1];
    while (piece->state == CTornadoEffect::WRECKAGE_VORTEX) {
        tornado->UpdateWreckage();
        // The tornado stands at the origin, so the length of x and z is the distance from its
        // axis.
        lowest = std::min(lowest, std::sqrt(piece->position[0] * piece->position[0] + piece->position[2] * piece->position[2]));
        EXPECT_GE(piece->position[1], height) << "it only rises";
        height = piece->position[1];
    }
    EXPECT_GE(lowest, 1.1f - 1e-4f);
    EXPECT_NEAR(lowest, 1.1f, 1e-3f) << "spiralled in to the core";
    ASSERT_EQ(piece->state, CTornadoEffect::WRECKAGE_FLYING);
    // The tangent: perpendicular to the offset from the axis, at the spin.
    const float along = piece->velocity[0] * piece->position[0] + piece->velocity[2] * piece->position[2];
    // A zero dot product means that the velocity has no part pointing towards or away from the
    // axis.
    EXPECT_NEAR(along, 0.0f, 1e-3f);
    // Height is left out, because the spin gives the horizontal speed alone.
    const float speed = std::sqrt(piece->velocity[0] * piece->velocity[0] + piece->velocity[2] * piece->velocity[2]);
    EXPECT_NEAR(speed, piece->spin, 1e-4f);
    EXPECT_GT(piece->spin, 0.0f);
}

TEST_F(Wreckage, ATornadoDestroyedWithLivePiecesGivesEveryConfigurationBack)
{
    CopyWreckage();
    ASSERT_TRUE(Start());
    const size_t liveBefore = Configs()->GetLiveCount();
    CTornadoEffect* tornado = MakeTornado();
    WRECKAGE_SPOT spots[2] = {{1.0f, 0.0f, 1.0f, 0}, {5.0f, 0.0f, 5.0f, 2}};
    for (const WRECKAGE_SPOT& spot : spots)
        tornado->AddWreckage(&spot);
    EXPECT_EQ(tornado->GetWreckage().size(), 12u);
    EXPECT_EQ(Configs()->GetLiveCount(), liveBefore + 12);
    Disasters()->ReleaseRenderObject(m_Object);
    // The object is gone already, so clearing the pointer stops TearDown from releasing it again.
    m_Object = nullptr;
    EXPECT_EQ(Configs()->GetLiveCount(), liveBefore);
}

} // namespace
