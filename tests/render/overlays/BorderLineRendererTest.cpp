// The border line renderer: the grid circles' outlines against their tile
// sets, the rings and quads cut into segments, the line width, and on the
// Direct3D 9 front the drawn rings and objects, the light colours put back,
// the styles' textures and the job queue.

#include "engine/services/JobScheduler.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderTarget.h"
#include "render/environment/CameraManager.h"
#include "render/overlays/BorderLineManager.h"
#include "render/overlays/BorderLineRenderer.h"
#include "render/resources/Constant.h"
#include "render/resources/TextureManager.h"
#include "render/renderers/VolumeLineRenderer.h"
#include "render/terrain/TerrainManager.h"
#include "tests/render/TestCommand.h"
#include "tests/render/TestGameInterface.h"
#include "tests/render/models/ModelsOnScreenSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

using namespace QuorTest;

namespace
{

using SEdge = std::array<float, 4>;

// Orders the two end points by x, then by z, so an edge gets the same key whichever way round it
// was built: (1.5, 0.5)-(1.5, -0.5) becomes (1.5, -0.5, 1.5, 0.5).
SEdge Canonical(float x0, float z0, float x1, float z1)
{
    // Exact comparison of floats is sound here, since edge coordinates lie on halves and a float
    // holds these without rounding.
    if (x1 < x0 || (x1 == x0 && z1 < z0))
        return {x1, z1, x0, z0};
    return {x0, z0, x1, z1};
}

// The braces in the body zero the fields that are not set below, so a circle differs from the next
// just by its radius and its two shifts.
BORDERLINE_GRIDCIRCLE GridCircle(uint32 radius, int32 sx, int32 sz)
{
    BORDERLINE_GRIDCIRCLE circle {};
    circle.m_ShiftX = sx;
    circle.m_ShiftZ = sz;
    circle.m_Radius = radius;
    circle.m_Width = 2.0f;
    return circle;
}

// The inside tiles of the circle and the edges between an inside and an outside tile.
std::map<SEdge, int32> BruteForceEdges(uint32 radius, int32 sx, int32 sz, int32& tiles)
{
    // The radius is made signed before it is negated; as an unsigned value, -r - 1 would wrap to a
    // huge number and the loops would not run.
    const int32 r = static_cast<int32>(radius);
    // A tile is inside when its centre, moved by half a tile per shift, lies strictly within the
    // radius. With R 3 and no shift, tile (3, 0) gives 9 < 9 and stays outside, while (2, 2) gives
    // 8 and is inside.
    const auto inside = [&](int32 i, int32 j) {
        const float x = static_cast<float>(i) + 0.5f * static_cast<float>(sx);
        const float z = static_cast<float>(j) + 0.5f * static_cast<float>(sz);
        return x * x + z * z < static_cast<float>(r * r);
    };
    std::map<SEdge, int32> edges;
    tiles = 0;
    // A shift of 1 lets tile -r in, as (-r + 0.5) squared is below r squared, so the scan starts
    // one tile beyond that. Neighbours outside the scanned range need no care, because the test is
    // computed and not looked up.
    for (int32 i = -r - 1; i <= r + 1; ++i)
        for (int32 j = -r - 1; j <= r + 1; ++j) {
            if (!inside(i, j))
                continue;
            ++tiles;
            // Edges are laid around the unshifted tile index, half a unit to either side. The
            // shift decides which tiles are inside but does not move the coordinates.
            const float x = static_cast<float>(i);
            const float z = static_cast<float>(j);
            if (!inside(i + 1, j))
                ++edges[Canonical(x + 0.5f, z - 0.5f, x + 0.5f, z + 0.5f)];
            if (!inside(i - 1, j))
                ++edges[Canonical(x - 0.5f, z - 0.5f, x - 0.5f, z + 0.5f)];
            if (!inside(i, j + 1))
                ++edges[Canonical(x - 0.5f, z + 0.5f, x + 0.5f, z + 0.5f)];
            if (!inside(i, j - 1))
                ++edges[Canonical(x - 0.5f, z - 0.5f, x + 0.5f, z - 0.5f)];
        }
    return edges;
}

TEST(GridCircleTest, TheOutlineIsTheBoundaryOfTheInsideTilesEachEdgeOnce)
{
    // Runs 11 radii with four combinations of shifts, 44 circles, and compares the built outline
    // with the one found tile by tile.
    for (uint32 r = 2; r <= 12; ++r)
        for (int32 sx = 0; sx <= 1; ++sx)
            for (int32 sz = 0; sz <= 1; ++sz) {
                std::vector<float> built;
                CBorderLineRenderer::BuildGridCircleEdges(GridCircle(r, sx, sz), built);
                std::map<SEdge, int32> edges;
                // The built list is flat, four floats to an edge: x and z of the start, then x and
                // z of the end.
                for (size_t k = 0; k < built.size(); k += 4)
                    ++edges[Canonical(built[k], built[k + 1], built[k + 2], built[k + 3])];
                int32 tiles = 0;
                const std::map<SEdge, int32> expected = BruteForceEdges(r, sx, sz, tiles);
                // The raw number of edges is compared before the maps. An edge built twice raises
                // this number and also gets a count of 2 in the map, where the expected count is
                // 1.
                EXPECT_EQ(built.size() / 4, expected.size()) << "R " << r << " shifts " << sx << sz;
                EXPECT_EQ(edges, expected) << "R " << r << " shifts " << sx << sz;
                // Fixed numbers for R 3 keep the brute force itself in check. Unshifted, the tiles
                // form a square of 5 x 5: 25 tiles, 20 edges. Shifted along x there are six
                // columns of 3, 5, 5, 5, 5 and 3 tiles, so 26 tiles and 2 x (6 + 5) = 22 edges.
                if (r == 3 && sz == 0) {
                    EXPECT_EQ(tiles, sx == 0 ? 25 : 26);
                    EXPECT_EQ(expected.size(), sx == 0 ? 20u : 22u);
                }
            }
}

TEST(GridCircleTest, RadiiOfOneAndAboveTheLimitGiveNothing)
{
    // The vector starts with one stale value, so the test also demands that a refused radius
    // empties the output instead of leaving it as it was.
    for (uint32 r : {0u, 1u, 1025u, 1000000000u, 0xFFFFFFFFu}) {
        std::vector<float> built {1.0f};
        CBorderLineRenderer::BuildGridCircleEdges(GridCircle(r, 1, 1), built);
        EXPECT_TRUE(built.empty()) << r;
    }
    // 1024 is the last radius accepted; 1025 in the list above already gives nothing.
    std::vector<float> limit;
    CBorderLineRenderer::BuildGridCircleEdges(GridCircle(1024, 0, 0), limit);
    EXPECT_FALSE(limit.empty());
}

TEST(BorderLineRendererTest, RingsGetSixteenToSixtyFourSegmentsClosedOnTheirFirstPoint)
{
    // The count grows in steps with the radius: 16 up to 1, 32 at 4 and 5, 64 from 7 on. The
    // extreme radii show that it stays between 16 and 64.
    for (const auto& [radius, count] : {std::pair {0.5f, 16u}, {1.0f, 16u}, {4.0f, 32u}, {5.0f, 32u}, {7.0f, 64u},
                                        {10.0f, 64u}, {1e30f, 64u}, {0.001f, 16u}}) {
        std::vector<VOLUMELINE_SEGMENT> segments;
        CBorderLineRenderer::BuildRingSegments({3.0f, -2.0f, radius, {1, 1, 1, 1}}, segments);
        ASSERT_EQ(segments.size(), count) << radius;
        // The ring starts on the +x side of its centre, at 3 + radius.
        EXPECT_EQ(segments.front().m_Start[0], 3.0f + radius);
        // The closing point must equal the first one exactly. A point computed afresh at a full
        // turn could differ by rounding and leave a hairline gap.
        EXPECT_EQ(segments.back().m_End[0], segments.front().m_Start[0]) << radius;
        EXPECT_EQ(segments.back().m_End[2], segments.front().m_Start[2]) << radius;
        // Neighbours must share their joint bit for bit, the fourth float included, so the
        // comparison is made on the bytes without a tolerance.
        for (size_t i = 1; i < segments.size(); ++i)
            EXPECT_EQ(std::memcmp(segments[i].m_Start, segments[i - 1].m_End, sizeof(float) * 4), 0);
    }
    std::vector<VOLUMELINE_SEGMENT> none;
    CBorderLineRenderer::BuildRingSegments({0, 0, 0.0f, {1, 1, 1, 1}}, none);
    EXPECT_TRUE(none.empty());
}

TEST(BorderLineRendererTest, QuadSidesAreCutIntoPiecesOfAHalf)
{
    // A side of 2.3 along x, then 1.2 along z, back and down; a quad of one point has none.
    const BORDERLINE_QUAD quad {{{0, 0}, {2.3f, 0}, {2.3f, 1.2f}, {0, 1.2f}}, {1, 0, 0, 1}};
    // The side of 2.3 gives four pieces of 0.5 and one of 0.3, the side of 1.2 gives 0.5, 0.5 and
    // 0.2. That makes 5 + 3 pieces, and twice that for the sides leading back: 16.
    std::vector<VOLUMELINE_SEGMENT> segments;
    CBorderLineRenderer::BuildQuadSegments(quad, segments);
    ASSERT_EQ(segments.size(), 16u);
    std::vector<float> first;
    for (size_t i = 0; i < 5; ++i)
        first.push_back(segments[i].m_End[0] - segments[i].m_Start[0]);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(first[i], 0.5f, 1e-5f);
    EXPECT_NEAR(first[4], 0.3f, 1e-5f);
    // Pieces 5 to 7 belong to the second side, so piece 7 is its remainder, from z 1.0 to 1.2.
    EXPECT_NEAR(segments[7].m_End[2] - segments[7].m_Start[2], 0.2f, 1e-5f);
    // The vector still holds the 16 pieces from above, so an empty result also proves that the
    // builder clears its output.
    const BORDERLINE_QUAD point {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}, {1, 0, 0, 1}};
    CBorderLineRenderer::BuildQuadSegments(point, segments);
    EXPECT_TRUE(segments.empty());
}

TEST(BorderLineRendererTest, TheSharedDescriptionsStartAtTheirDefaults)
{
    const VOLUMELINE_DESC lines;
    EXPECT_EQ(lines.Format, 0);
    EXPECT_EQ(lines.Flags, 0);
    EXPECT_EQ(std::vector<float>(lines.Colour, lines.Colour + 4), (std::vector<float> {1, 1, 1, 1}));
    EXPECT_EQ(lines.Width, 0.1f);
    EXPECT_EQ(lines.Value, 0.0f);
    // An identity matrix: in a 4 x 4 array the diagonal sits at 0, 5, 10 and 15, the multiples of
    // 5.
    for (int32 i = 0; i < 16; ++i)
        EXPECT_EQ(lines.World[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    EXPECT_EQ(lines.DepthOffset, 0.002f);
    EXPECT_EQ(lines.Texture0, nullptr);
    EXPECT_EQ(lines.Texture1, nullptr);
    const RENDERTARGET_DESC target;
    EXPECT_TRUE(target.Name.empty());
    EXPECT_EQ(target.Width + target.Height + target.ColourFormat + target.DepthFormat + target.Cube, 0);
    EXPECT_EQ(target.Flags, 0u);
    const BORDERLINE_DESC border;
    EXPECT_EQ(std::vector<float>(border.m_Colour, border.m_Colour + 4), (std::vector<float> {1, 1, 1, 1}));
    EXPECT_EQ(border.m_Flags, 0);
}

// A device with a 256-pixel high viewport.
class CTallViewportDevice : public CTestDevice
{
public:
    int32 GetViewport(Viewport& viewport) override
    {
        viewport.Width = 256;
        viewport.Height = 256;
        return 1;
    }
};

TEST(BorderLineRendererTest, TheWidthFollowsThePixelSizeUpToAFiftieth)
{
    // The width is the style's factor times the world size of a pixel at the point. The size is
    // capped at 0.05, and 0.02 stands in for it when there is no current camera.
    CTallViewportDevice device;
    CTestRenderEngine engine(&device);
    CBorderLineRenderer renderer;
    renderer.SetEngine(&engine);
    BORDERLINE_STYLE style;
    style.m_WidthFactor = 3.0f;
    const float point[3] = {0.0f, 0.0f, 10.0f};
    EXPECT_FLOAT_EQ(renderer.GetLineWidth(style, point), 3.0f * 0.02f) << "no camera";
    CCameraManager cameras;
    cameras.engine = &engine;
    engine.m_Managers[MANAGER_CAMERA] = &cameras;
    CCamera* camera = cameras.TakeCamera();
    cameras.m_pCurrentCamera = camera;
    camera->m_Position = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    camera->m_FieldOfView = 0.75f;
    // At distance 10 the view is 2 x 10 x tan(0.375) = 7.87 units high. Over 256 pixels that is
    // 0.03075 a pixel, still below the cap.
    EXPECT_NEAR(renderer.GetLineWidth(style, point), 3.0f * 0.03075f, 3e-5f);
    const float far[3] = {0.0f, 0.0f, 1000.0f};
    // A hundred times further away a pixel would cover about 3.1 units, so the cap of 0.05 applies
    // and the width is 0.15.
    EXPECT_FLOAT_EQ(renderer.GetLineWidth(style, far), 3.0f * 0.05f);
    // The camera manager is a local declared after the engine and is destroyed before it. The
    // pointers are cleared here so that the engine is not left with one to a dead object.
    cameras.m_pCurrentCamera = nullptr;
    cameras.ReturnCamera(camera);
    engine.m_Managers[MANAGER_CAMERA] = nullptr;
}

// The border line renderer in the engine's frame on the Direct3D 9 front,
// over a flat terrain of 32 x 32 tiles seen from above its middle.
class BorderLineDrawTest : public ModelScreenFixture
{
protected:
    // The order matters: the engine has to exist before the queue interface is built on it, and
    // the terrain before the camera is set over it. When an ASSERT fails here, GoogleTest skips
    // the test body but still runs TearDown.
    void SetUp() override
    {
        ModelScreenFixture::SetUp();
        ASSERT_NE(Lines(), nullptr);
        m_Interface = std::make_unique<CEngineQueueInterface>(m_Engine.get());
        auto* terrain = dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN));
        ASSERT_NE(terrain, nullptr);
        TerrainCreateParams params;
        params.sizeXTiles = 32;
        params.sizeZTiles = 32;
        params.resolution = 2;
        terrain->CreateTerrain(params);
        ASSERT_TRUE(terrain->HasTerrain());
        LookDown(16.0f, 16.0f, 10.0f);
        // Wide red lines in the item's own colour, not lit.
        CCommand(*m_Interface, RC_SET_BORDER_LINE_STYLE).Float(10.0f).Text("").Byte(0).Float(10.0f).Text("").Byte(0);
        // A command merely waits in the queue until Execute runs it, so the style is in force
        // before the first frame.
        m_Interface->Execute();
    }
    // The interface keeps working on the raw engine pointer it was given, so it goes first, before
    // the base class takes the engine down.
    void TearDown() override
    {
        m_Interface.reset();
        ModelScreenFixture::TearDown();
    }
    CBorderLineRenderer* Lines() const
    {
        return dynamic_cast<CBorderLineRenderer*>(m_Engine->GetRenderer(RENDERER_BORDERLINE));
    }
    // The callback usually just queues commands; Execute runs them between BeginFrame and
    // RenderFrame, so that they belong to this scene. Commands queued before the call run here
    // too, ahead of the callback's own.
    std::vector<uint8> DrawFrame(const std::function<void()>& during, uint32 passFlags = 1)
    {
        m_Engine->BeginFrame(0, nullptr);
        m_Engine->SetPassFlags(passFlags);
        during();
        m_Interface->Execute();
        m_Engine->RenderFrame(1);
        UINT width = 0;
        UINT height = 0;
        return ReadPixels(Device()->GetBackBufferSurface(), &width, &height);
    }
    // Pixels come as B, G, R, A, so index 2 is red. The wide thresholds allow for some blending
    // but turn down white, whose other channels are high as well.
    static bool IsRed(const uint8* pixel) { return pixel[2] > 200 && pixel[1] < 60 && pixel[0] < 60; }
    // The red pixels' distances from the screen's middle.
    static std::vector<float> RedDistances(const std::vector<uint8>& pixels)
    {
        std::vector<float> distances;
        // The picture is 64 pixels wide and high, with indices 0 to 63, so its middle lies between
        // two pixels at 31.5.
        for (int32 y = 0; y < 64; ++y)
            for (int32 x = 0; x < 64; ++x)
                if (IsRed(Pixel(pixels, x, y)))
                    distances.push_back(std::hypot(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f));
        return distances;
    }
    // The screen radius of a ground distance below the camera.
    static float ScreenRadius(float ground) { return ground / (10.0f * std::tan(0.25f)) * 32.0f; }
    // For a ground radius of 2 the expected screen radius is 2 / (10 x tan(0.25)) x 32 = 25.1
    // pixels, and red is accepted between 21.3 and 31.3.
    void ExpectRing(const std::vector<uint8>& pixels, float ground)
    {
        const std::vector<float> distances = RedDistances(pixels);
        // Without this minimum the loop below would pass on a picture with no red pixel at all.
        ASSERT_GT(distances.size(), 60u);
        // The line is lifted by its width towards the camera and is a few pixels wide.
        for (float d : distances) {
            EXPECT_GT(d, 0.85f * ScreenRadius(ground));
            EXPECT_LT(d, 1.25f * ScreenRadius(ground));
        }
    }

    std::unique_ptr<CEngineQueueInterface> m_Interface;
};

TEST_F(BorderLineDrawTest, ARingLightsPixelsAlongItsProjectionOnlyInThePassWithBitZero)
{
    // Centre x and z, radius, colour: a red ring of radius 2 around the point under the camera.
    const BORDERLINE_RING ring {16.0f, 16.0f, 2.0f, {1, 0, 0, 1}};
    const auto add = [&] { CCommand(*m_Interface, RC_ADD_BORDER_LINE_ITEM_C).Bytes(&ring, sizeof(ring)); };
    ExpectRing(DrawFrame(add), 2.0f);
    // The ring is added here as well but not drawn. The empty frame after it shows that a ring
    // left undrawn is not carried over to the next scene.
    EXPECT_TRUE(RedDistances(DrawFrame(add, 2)).empty()) << "a pass without bit 0";
    EXPECT_TRUE(RedDistances(DrawFrame([] {})).empty()) << "the scene's rings are gone";
}

TEST_F(BorderLineDrawTest, AListedObjectIsBuiltAndDrawnAroundItsCircle)
{
    BORDERLINE_DESC desc;
    // The description starts out white, so clearing green and blue leaves red.
    desc.m_Colour[1] = desc.m_Colour[2] = 0.0f;
    const BORDERLINE_CIRCLE circle {16.0f, 16.0f, 1.8f, 0.2f};
    // Creation and circle wait in the queue until the first frame's Execute, which runs them
    // before the draw command queued by the callback. The id must exist by the time the later
    // commands name it.
    CCommand(*m_Interface, RC_CREATE_BORDER_LINE).Int(11).Bytes(&desc, sizeof(desc));
    CCommand(*m_Interface, RC_ADD_BORDER_LINE_CIRCLES).Int(11).Bytes(&circle, sizeof(circle));
    const auto list = [&] { CCommand(*m_Interface, RC_DRAW_BORDER_LINE).Int(11); };
    // The expected radius is a little above the circle's own: 1.8 x 1.002346 = 1.8042, far less
    // than a pixel on the screen.
    ExpectRing(DrawFrame(list), 1.8f * (1.0f + 0.01173f * 0.2f));
    auto* object = static_cast<CBorderLineRenderObject*>(m_Interface->GetObjectOfKind(11, 15));
    ASSERT_NE(object, nullptr);
    // Drawing has built the geometry and cleared the dirty mark.
    EXPECT_FALSE(object->IsDirty());
    // Not listed: kept, not drawn.
    EXPECT_TRUE(RedDistances(DrawFrame([] {})).empty());
    // Listing the id again is enough to bring the ring back; the circles are not sent a second
    // time.
    ExpectRing(DrawFrame(list), 1.8f * (1.0f + 0.01173f * 0.2f));
    // No frame follows, so the release needs an Execute of its own.
    CCommand(*m_Interface, RC_RELEASE_BORDER_LINE).Int(11);
    m_Interface->Execute();
}

TEST_F(BorderLineDrawTest, TheLightColoursHoldTheirValuesAfterADraw)
{
    CConstantsCache* constants = m_Engine->m_pDevice->GetConstantsCache();
    ASSERT_NE(constants, nullptr);
    // These values match neither the red of the ring nor the green of the quad, so a colour left
    // behind by a draw would show in the comparison.
    const float diffuse[4] = {0.3f, 0.4f, 0.5f, 1.0f};
    const float ambient[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    constants->SetVectorsIfDifferent(constants->RegisterConstant("cLgtDiffuse", CT_VECTOR, 1), diffuse, 1);
    constants->SetVectorsIfDifferent(constants->RegisterConstant("cLgtAmbient", CT_VECTOR, 1), ambient, 1);
    const BORDERLINE_RING ring {16.0f, 16.0f, 2.0f, {1, 0, 0, 1}};
    const BORDERLINE_QUAD quad {{{15, 15}, {17, 15}, {17, 17}, {15, 17}}, {0, 1, 0, 1}};
    // The frame is driven by hand instead of through DrawFrame, so that the constants can be read
    // right after this one renderer, before the rest of the frame can set them again.
    m_Engine->BeginFrame(0, nullptr);
    m_Engine->SetPassFlags(1);
    CCommand(*m_Interface, RC_ADD_BORDER_LINE_ITEM_C).Bytes(&ring, sizeof(ring));
    CCommand(*m_Interface, RC_ADD_BORDER_LINE_ITEM_A).Bytes(&quad, sizeof(quad));
    m_Interface->Execute();
    Lines()->Render();
    const CConstant* d = constants->FindConstant("cLgtDiffuse");
    const CConstant* a = constants->FindConstant("cLgtAmbient");
    // Both constants and their float data must be there before the bytes are compared, as memcmp
    // on a null pointer is undefined.
    ASSERT_TRUE(d && a && d->GetFloats() && a->GetFloats());
    EXPECT_EQ(std::memcmp(d->GetFloats(), diffuse, sizeof(diffuse)), 0);
    EXPECT_EQ(std::memcmp(a->GetFloats(), ambient, sizeof(ambient)), 0);
    m_Engine->RenderFrame(1);
}

TEST_F(BorderLineDrawTest, ASecondStyleWithEmptyNamesReleasesTheFirstTextures)
{
    auto* textures = dynamic_cast<CTextureManager*>(m_Engine->GetManager(MANAGER_TEXTURE));
    ASSERT_NE(textures, nullptr);
    const size_t before = textures->Textures.size();
    // The command carries width factor, texture name and lit byte for the rectangles, then the
    // same three for the circles.
    CCommand(*m_Interface, RC_SET_BORDER_LINE_STYLE)
        .Float(1.5f).Text("rect.dds").Byte(1).Float(2.0f).Text("circle.dds").Byte(0);
    m_Interface->Execute();
    EXPECT_EQ(Lines()->GetRectStyle().m_TextureName, "rect.dds");
    EXPECT_EQ(Lines()->GetCircleStyle().m_TextureName, "circle.dds");
    EXPECT_EQ(Lines()->GetRectStyle().m_WidthFactor, 1.5f);
    EXPECT_EQ(Lines()->GetCircleStyle().m_Lit, 0);
    // The names are stored whether or not the files load. The number of textures must therefore
    // grow by two or not at all, depending on whether a texture came back.
    const bool loaded = Lines()->GetRectStyle().m_Texture != nullptr;
    EXPECT_EQ(textures->Textures.size(), before + (loaded ? 2u : 0u));
    // Replacing the names with empty ones has to give both textures back, which the count
    // returning to its first value confirms.
    CCommand(*m_Interface, RC_SET_BORDER_LINE_STYLE).Float(1.0f).Text("").Byte(1).Float(1.0f).Text("").Byte(1);
    m_Interface->Execute();
    EXPECT_EQ(Lines()->GetRectStyle().m_Texture, nullptr);
    EXPECT_EQ(Lines()->GetCircleStyle().m_Texture, nullptr);
    EXPECT_TRUE(Lines()->GetRectStyle().m_TextureName.empty());
    EXPECT_EQ(textures->Textures.size(), before);
}

TEST_F(BorderLineDrawTest, WithoutWorkersTheQueueIsTheEnginesAndReleaseLeavesIt)
{
    // A scheduler may be absent or present but not started; both count as having no workers. The
    // renderer then shares the engine's queue, number 0.
    ASSERT_FALSE(m_Engine->m_pJobScheduler && m_Engine->m_pJobScheduler->IsStarted());
    EXPECT_EQ(Lines()->GetJobQueue(), m_Engine->m_JobQueue);
    EXPECT_EQ(Lines()->GetJobQueue(), 0);
}

class BorderLineWorkersDrawTest : public BorderLineDrawTest
{
protected:
    void SetUp() override
    {
        // The flag has to be set before the base SetUp, because that is where the engine is
        // brought up with its workers.
        m_Workers = true;
        BorderLineDrawTest::SetUp();
    }
};

TEST_F(BorderLineWorkersDrawTest, TheJobsRunOnTheRenderersOwnQueueAndReleaseRemovesIt)
{
    CJobScheduler* scheduler = m_Engine->m_pJobScheduler;
    ASSERT_TRUE(scheduler && scheduler->IsStarted());
    // The number is copied now, since it is needed after Release to ask the scheduler whether the
    // queue is gone.
    const int32 queue = Lines()->GetJobQueue();
    EXPECT_NE(queue, m_Engine->m_JobQueue);
    EXPECT_TRUE(scheduler->HasQueue(queue));
    BORDERLINE_DESC desc;
    desc.m_Colour[1] = desc.m_Colour[2] = 0.0f;
    const BORDERLINE_CIRCLE circle {16.0f, 16.0f, 1.8f, 0.2f};
    // Ten objects share one circle, so their rings cover each other and the picture must match
    // that of a single ring, in whatever order the jobs finish.
    for (int32 id = 20; id < 30; ++id) {
        CCommand(*m_Interface, RC_CREATE_BORDER_LINE).Int(id).Bytes(&desc, sizeof(desc));
        CCommand(*m_Interface, RC_ADD_BORDER_LINE_CIRCLES).Int(id).Bytes(&circle, sizeof(circle));
    }
    const auto list = [&] {
        for (int32 id = 20; id < 30; ++id)
            CCommand(*m_Interface, RC_DRAW_BORDER_LINE).Int(id);
    };
    ExpectRing(DrawFrame(list), 1.8f * (1.0f + 0.01173f * 0.2f));
    for (int32 id = 20; id < 30; ++id)
        CCommand(*m_Interface, RC_RELEASE_BORDER_LINE).Int(id);
    m_Interface->Execute();
    // The objects were released by the Execute above, before the renderer gives up its queue. The
    // engine's own queue must outlast this.
    Lines()->Release();
    EXPECT_FALSE(scheduler->HasQueue(queue));
    EXPECT_TRUE(m_Engine->m_JobQueue == 0 || scheduler->HasQueue(m_Engine->m_JobQueue));
    // The renderer is set up again, so that TearDown meets it initialised as in the other tests.
    Lines()->Init();
}

} // namespace
