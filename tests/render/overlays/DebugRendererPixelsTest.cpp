// Debug shapes on screen through the engine's frame on the Direct3D 9 front:
// meshes with the debug effect's depth techniques, kept objects drawn only
// in the frames that submit them, volume lines in their own colours,
// sprites with and without a texture, and the objects that follow the
// terrain or hang under a point of the screen.

#include "platform/gfx/PNG.h"
#include "render/effects/LightManager.h"
#include "render/renderers/CameraRenderer.h"
#include "render/renderers/LightRenderer.h"
#include "render/core/GameInterface.h"
#include "render/overlays/DebugManager.h"
#include "render/overlays/DebugRenderer.h"
#include "render/resources/Buffer.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"
#include "tests/render/TestCommand.h"
#include "tests/render/TestGameInterface.h"
#include "tests/render/models/ModelsOnScreenSupport.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace QuorTest;

namespace
{

// Draws an immediate line in its pass, as other render code does.
class CImmediateLineRenderer : public CRenderer
{
public:
    // The last argument of 1 asks for the line to be drawn at once, where the tests that list a
    // shape pass 0. With green and blue cleared the default colour becomes red, and the line runs
    // from x -2 to 2 through the origin.
    void Render() override
    {
        auto* debug = dynamic_cast<CDebugManager*>(m_Engine->GetManager(MANAGER_DEBUG));
        DEBUG_SHAPE_PARAMS params;
        params.m_Colour[1] = 0.0f;
        params.m_Colour[2] = 0.0f;
        SDebugVertex line[2];
        line[0].x = -2.0f;
        line[1].x = 2.0f;
        debug->AddLines(line, 2, params, 1);
    }
};

// Gives the tests the debug manager, which takes the shapes, and the debug renderer, which draws
// them, together with a command queue and helpers that look for colours in the 64 x 64 picture.
class DebugRendererPixelsTest : public ModelScreenFixture
{
protected:
    void SetUp() override
    {
        ModelScreenFixture::SetUp();
        // Checked once here, so that a missing manager, renderer or shader stops the test with a
        // clear message instead of showing up as an empty picture.
        ASSERT_NE(Debug(), nullptr);
        ASSERT_NE(Renderer(), nullptr);
        ASSERT_NE(Renderer()->GetShader(), nullptr) << "the debug effect compiles";
        m_Interface = std::make_unique<CEngineQueueInterface>(m_Engine.get());
    }
    void TearDown() override
    {
        // Reset before the base class removes the engine the interface was built on.
        m_Interface.reset();
        ModelScreenFixture::TearDown();
    }
    CDebugManager* Debug() const { return dynamic_cast<CDebugManager*>(m_Engine->GetManager(MANAGER_DEBUG)); }
    CDebugRenderer* Renderer() const { return dynamic_cast<CDebugRenderer*>(m_Engine->GetRenderer(RENDERER_DEBUG)); }
    CTerrainManager* Terrain() const { return dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN)); }

    // One frame: the scene begins, the test adds its shapes and the queued
    // commands run, then the frame is drawn with the pass flags; the back
    // buffer as B, G, R, A.
    std::vector<uint8> DrawFrame(const std::function<void()>& during = {}, uint32 passFlags = 1)
    {
        m_Engine->BeginFrame(0, nullptr);
        m_Engine->SetPassFlags(passFlags);
        // Calling an empty std::function throws, so a frame without shapes of its own skips the
        // call.
        if (during)
            during();
        // Runs the commands queued before the frame as well as those from the callback, all before
        // the drawing starts.
        m_Interface->Execute();
        m_Engine->RenderFrame(1);
        UINT width = 0;
        UINT height = 0;
        return ReadPixels(Device()->GetBackBufferSurface(), &width, &height);
    }
    // The pixel is B, G, R, A, hence the indices 2, 1, 0. Each channel may be off by the
    // tolerance: with 40, red passes from 215 up, and green and blue up to 40.
    static bool IsColour(const uint8* pixel, int32 r, int32 g, int32 b, int32 tolerance = 40)
    {
        return std::abs(pixel[2] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance &&
               std::abs(pixel[0] - b) <= tolerance;
    }
    static int32 CountColour(const std::vector<uint8>& pixels, int32 r, int32 g, int32 b)
    {
        int32 count = 0;
        for (int32 y = 0; y < 64; ++y)
            for (int32 x = 0; x < 64; ++x)
                count += IsColour(Pixel(pixels, x, y), r, g, b) ? 1 : 0;
        return count;
    }
    // The rows of a column in the colour.
    static std::vector<int32> RowsOf(const std::vector<uint8>& pixels, int32 x, int32 r, int32 g, int32 b)
    {
        std::vector<int32> rows;
        for (int32 y = 0; y < 64; ++y)
            if (IsColour(Pixel(pixels, x, y), r, g, b))
                rows.push_back(y);
        return rows;
    }
    // A shape at the origin with no rotation (the identity quaternion) and unit scale, so vertex
    // coordinates are world coordinates. The flags also carry the choice of depth technique.
    static DEBUG_SHAPE_PARAMS Params(float r, float g, float b, uint32 flags)
    {
        const float position[3] = {0, 0, 0};
        const float rotation[4] = {0, 0, 0, 1};
        const float scale[3] = {1, 1, 1};
        const float colour[4] = {r, g, b, 1};
        return DEBUG_SHAPE_PARAMS(position, rotation, scale, colour, flags);
    }
    // Fields other than the position keep the defaults of the vertex type.
    static SDebugVertex Vertex(float x, float y, float z)
    {
        SDebugVertex v;
        v.x = x;
        v.y = y;
        v.z = z;
        return v;
    }

    std::unique_ptr<CEngineQueueInterface> m_Interface;
};

// Looking down from 10 with a field of view of 0.5, the 64 pixels see 5.1
// units: a unit is 12.5 pixels.
TEST_F(DebugRendererPixelsTest, TheFirstTechniqueHidesALineBehindAQuadAndTheSecondShowsIt)
{
    // A green quad two units nearer the camera than a red line across the screen.
    const SDebugVertex quad[6] = {Vertex(-1, 2, -1), Vertex(1, 2, -1), Vertex(1, 2, 1),
                                  Vertex(-1, 2, -1), Vertex(1, 2, 1),  Vertex(-1, 2, 1)};
    // The line covers about columns 7 to 57. The quad, at distance 8 instead of 10, looks larger,
    // 15.7 pixels a unit, and covers columns 16 to 48. Column 10 therefore shows the line alone
    // and column 32 shows both.
    const SDebugVertex line[2] = {Vertex(-2, 0, 0), Vertex(2, 0, 0)};
    for (const uint32 technique : {0u, 1u}) {
        SCOPED_TRACE("technique " + std::to_string(technique));
        const std::vector<uint8> pixels = DrawFrame([&] {
            Debug()->AddTriangles(quad, 6, Params(0, 1, 0, 0));
            Debug()->AddLines(line, 2, Params(1, 0, 0, technique), 0);
        });
        // Twelve rows above the middle: still inside the quad, yet clear of the line.
        EXPECT_TRUE(IsColour(Pixel(pixels, 32, 20), 0, 255, 0)) << "the quad";
        EXPECT_FALSE(IsColour(Pixel(pixels, 2, 2), 0, 255, 0)) << "and not beyond it";
        EXPECT_FALSE(RowsOf(pixels, 10, 255, 0, 0).empty()) << "the line beside the quad";
        // In the column where the two overlap, red must be missing with technique 0, which
        // respects depth, and present with technique 1.
        EXPECT_EQ(RowsOf(pixels, 32, 255, 0, 0).empty(), technique == 0) << "the line over the quad";
    }
}

TEST_F(DebugRendererPixelsTest, TheListIsDrawnOnlyInPassesWithFlagBitZero)
{
    const SDebugVertex line[2] = {Vertex(-2, 0, 0), Vertex(2, 0, 0)};
    const auto add = [&] { Debug()->AddLines(line, 2, Params(1, 0, 0, 0), 0); };
    // Flags of 2 leave bit 0 clear, so the listed line is skipped. The same line with bit 0 set
    // gives well over 30 of its roughly 50 pixels.
    EXPECT_EQ(CountColour(DrawFrame(add, 0x2u), 255, 0, 0), 0);
    EXPECT_GT(CountColour(DrawFrame(add, 0x1u), 255, 0, 0), 30);
    EXPECT_EQ(CountColour(DrawFrame(), 255, 0, 0), 0) << "a frame shape lives for its frame";
    EXPECT_TRUE(Debug()->GetObjects().empty());
}

TEST_F(DebugRendererPixelsTest, AnImmediateShapeIsDrawnInAnyPassAndNeverListed)
{
    // The renderer lives on the stack and takes over a slot of the engine for one frame. The old
    // pointer has to go back before the test ends, or the engine would keep one to a dead object.
    CImmediateLineRenderer immediate;
    immediate.SetEngine(m_Engine.get());
    CRenderer* kept = m_Engine->m_Renderers[RENDERER_LINE];
    m_Engine->m_Renderers[RENDERER_LINE] = &immediate;
    // In a pass without bit 0 the listed shapes are not drawn, so red in this picture can come
    // from the immediate path alone.
    const std::vector<uint8> pixels = DrawFrame({}, 0x2u);
    m_Engine->m_Renderers[RENDERER_LINE] = kept;
    EXPECT_GT(CountColour(pixels, 255, 0, 0), 30);
    EXPECT_FALSE(RowsOf(pixels, 32, 255, 0, 0).empty());
    EXPECT_TRUE(Renderer()->GetObjects().empty());
    EXPECT_TRUE(Debug()->GetObjects().empty()) << "released at once";
}

TEST_F(DebugRendererPixelsTest, ThePointLightsOfTheLightDiagnosticsAreYellowWireSpheres)
{
    auto* lights = dynamic_cast<CLightManager*>(m_Engine->GetManager(MANAGER_LIGHT));
    ASSERT_NE(lights, nullptr);
    CLight* point = lights->TakeLight();
    point->m_Description.m_Type = 0;
    // A sphere of 0.1 x the range: radius 1.5, about 19 pixels.
    point->m_Description.m_Range = 15.0f;
    // The range was written straight into the description, so the bounds derived from it are
    // marked for recomputing by hand.
    point->m_Flags |= CLight::kFlagBoundsStale;
    ASSERT_EQ(lights->SwitchOn(point), 1);
    // The light is on, but the diagnostics need their own switch; this frame shows that no yellow
    // is there beforehand.
    EXPECT_EQ(CountColour(DrawFrame(), 255, 255, 0), 0) << "the switch is off";
    m_Engine->SetRenderSwitch(CLightRenderer::kDiagnosticsWord, 1);
    const std::vector<uint8> pixels = DrawFrame();
    m_Engine->ClearRenderSwitch(CLightRenderer::kDiagnosticsWord, 1);
    DrawFrame();
    lights->ReturnLight(point);
    // A radius of 1.5 units spans about columns 13 to 51, so column 5 must stay free of yellow and
    // column 32 must have some.
    EXPECT_GT(CountColour(pixels, 255, 255, 0), 40);
    // Nothing beyond the radius.
    EXPECT_TRUE(RowsOf(pixels, 5, 255, 255, 0).empty());
    EXPECT_FALSE(RowsOf(pixels, 32, 255, 255, 0).empty());
}

// The light and camera diagnostics draw each light and each camera as one
// mesh of the debug renderer.
TEST_F(DebugRendererPixelsTest, EachLightAndEachCameraIsOneMeshOfTheDebugRenderer)
{
    auto* lights = dynamic_cast<CLightManager*>(m_Engine->GetManager(MANAGER_LIGHT));
    auto* lightRenderer = dynamic_cast<CLightRenderer*>(m_Engine->GetRenderer(RENDERER_LIGHT));
    auto* cameraRenderer = dynamic_cast<CCameraRenderer*>(m_Engine->GetRenderer(RENDERER_CAMERA));
    ASSERT_NE(lights, nullptr);
    ASSERT_NE(lightRenderer, nullptr);
    ASSERT_NE(cameraRenderer, nullptr);
    // The renderer's count keeps running, so the meshes of one call are found as the difference
    // before and after it. The diagnostics renderers are called directly, without a frame around
    // them.
    const auto drawn = [this](const std::function<void()>& render) {
        const int32 before = Renderer()->GetMeshesDrawn();
        render();
        return Renderer()->GetMeshesDrawn() - before;
    };
    CLight* point = lights->TakeLight();
    point->m_Description.m_Type = 0;
    point->m_Description.m_Range = 50.0f;
    point->m_Flags |= CLight::kFlagBoundsStale;
    ASSERT_EQ(lights->SwitchOn(point), 1);
    CLight* sun = lights->TakeLight();
    sun->m_Description.m_Type = 1;
    // A directional light needs no range; it shines straight down.
    sun->m_Description.m_Direction[1] = -1.0f;
    ASSERT_EQ(lights->SwitchOn(sun), 1);
    EXPECT_EQ(drawn([&] { lightRenderer->Render(); }), 0) << "the switch is off";
    m_Engine->SetRenderSwitch(CLightRenderer::kDiagnosticsWord, 1);
    // One mesh for the point light and one for the sun. Had either been drawn in several pieces,
    // the difference would exceed 2.
    EXPECT_EQ(drawn([&] { lightRenderer->Render(); }), 2);
    lights->ReturnLight(point);
    lights->ReturnLight(sun);

    // Two spot lights through one cone, and a light of another type drawn not at all.
    const float down[3] = {0, -1, 0};
    // These spot lights are taken but not switched on, and they count in the diagnostics all the
    // same. Range and angle differ between the two, yet each still has to come out as a single
    // mesh.
    const auto spotLight = [&](float range, float angle) {
        CLight* light = lights->TakeLight();
        light->m_Description.m_Type = CLight::LT_SPOT;
        std::memcpy(light->m_Description.m_Direction, down, sizeof(down));
        light->m_Description.m_Range = range;
        // Copies the bits of the float as they are, so no numeric conversion can change them,
        // whatever type the field has.
        std::memcpy(&light->m_Description.m_Theta, &angle, sizeof(angle));
        return light;
    };
    CLight* other = lights->TakeLight();
    other->m_Description.m_Type = 5;
    CLight* spot = spotLight(10, 0.5f);
    CLight* second = spotLight(30, 1.0f);
    // Three lights are in use at this point; the one of type 5 adds nothing, which leaves 2.
    EXPECT_EQ(drawn([&] { lightRenderer->Render(); }), 2);
    lights->ReturnLight(spot);
    EXPECT_EQ(drawn([&] { lightRenderer->Render(); }), 1) << "a returned light is drawn no more";
    m_Engine->ClearRenderSwitch(CLightRenderer::kDiagnosticsWord, 1);
    lightRenderer->Render();
    lights->ReturnLight(second);
    lights->ReturnLight(other);

    auto* cameras = Cameras();
    // A second camera beside the fixture's own, so that the check on the count covers more than
    // one.
    CCamera* extra = cameras->TakeCamera();
    // Placed cameras: eye above and behind the origin, looking at it.
    for (const CCamera* camera : cameras->GetCameras())
        const_cast<CCamera*>(camera)->SetPosition(D3DXVECTOR3(0.0f, 10.0f, -10.0f));
    const size_t inUse = cameras->GetCameras().size();
    ASSERT_GE(inUse, 2u);
    m_Engine->SetRenderSwitch(CCameraRenderer::kDiagnosticsWord, 1);
    // The expected number is read from the manager instead of being fixed, so it holds however
    // many cameras the fixture takes.
    EXPECT_EQ(drawn([&] { cameraRenderer->Render(); }), static_cast<int32>(inUse));
    m_Engine->ClearRenderSwitch(CCameraRenderer::kDiagnosticsWord, 1);
    cameraRenderer->Render();
    cameras->ReturnCamera(extra);
}

TEST_F(DebugRendererPixelsTest, AKeptObjectIsDrawnInTheFrameThatSubmitsItAndNotInTheNext)
{
    const SDebugVertex line[2] = {Vertex(-1.5f, 0, 0), Vertex(1.5f, 0, 0)};
    // The commands run in the order queued, and creation comes first because the others find the
    // object by its id 7. Nothing happens until DrawFrame executes them.
    CCommand(*m_Interface, RC_CREATE_DEBUG_OBJECT).Int(7);
    CCommand(*m_Interface, RC_SET_DEBUG_LINES).Int(7).Bytes(line, sizeof(line));
    CCommand(*m_Interface, RC_SET_DEBUG_OBJECT_POSITION).Int(7).Floats({0, 0, 1});
    CCommand(*m_Interface, RC_SET_DEBUG_OBJECT_COLOUR).Int(7).Floats({0, 0, 1, 1});
    CCommand(*m_Interface, RC_DRAW_DEBUG_OBJECT).Int(7);
    const std::vector<uint8> drawn = DrawFrame();
    // The object's position moves the line one unit along z, which shows as rows. Its half length
    // of 1.5 units is about 19 pixels, so it spans columns 13 to 51 and column 6 must stay empty.
    const std::vector<int32> rows = RowsOf(drawn, 32, 0, 0, 255);
    ASSERT_FALSE(rows.empty()) << "the blue line";
    // One unit off the middle: 12.5 rows.
    EXPECT_NEAR(std::abs(rows.front() - 32), 12, 2);
    EXPECT_TRUE(RowsOf(drawn, 6, 0, 0, 255).empty()) << "nowhere past its ends";
    EXPECT_EQ(CountColour(DrawFrame(), 0, 0, 255), 0) << "not submitted again";
    // Submitting the id is all that is needed; line, position and colour were kept from the first
    // frame.
    CCommand(*m_Interface, RC_DRAW_DEBUG_OBJECT).Int(7);
    EXPECT_GT(CountColour(DrawFrame(), 0, 0, 255), 20) << "kept until released";
    // Released after its submission in the same frame: nothing is drawn.
    CCommand(*m_Interface, RC_DRAW_DEBUG_OBJECT).Int(7);
    // Both commands run before the frame is drawn, so releasing the object must also take it off
    // the list of submitted ones.
    CCommand(*m_Interface, RC_RELEASE_DEBUG_OBJECT).Int(7);
    EXPECT_EQ(CountColour(DrawFrame(), 0, 0, 255), 0);
    EXPECT_TRUE(Debug()->GetKeptObjects().empty());
}

TEST_F(DebugRendererPixelsTest, VolumeLinesAreDrawnInTheirOwnColours)
{
    // Start, end, w, colour: a green line one unit up the screen, a blue one one unit down.
    const float lines[2][11] = {{-1.5f, 0, 1, 1.5f, 0, 1, 0, 0, 1, 0, 1}, {-1.5f, 0, -1, 1.5f, 0, -1, 0, 0, 0, 1, 1}};
    // Each line takes 11 floats: three for the start, three for the end, one for w and four for
    // the colour. The byte size of the array tells that there are two.
    CCommand(*m_Interface, RC_CREATE_DEBUG_OBJECT).Int(3);
    CCommand(*m_Interface, RC_SET_DEBUG_VOLUME_LINES).Int(3).Bytes(lines, sizeof(lines)).Float(0.0f);
    // A red that must not appear: it differs from both lines, so the count at the end would reveal
    // it if it were used.
    CCommand(*m_Interface, RC_SET_DEBUG_OBJECT_COLOUR).Int(3).Floats({1, 0, 0, 1});
    CCommand(*m_Interface, RC_DRAW_DEBUG_OBJECT).Int(3);
    const std::vector<uint8> pixels = DrawFrame();
    const std::vector<int32> green = RowsOf(pixels, 32, 0, 255, 0);
    const std::vector<int32> blue = RowsOf(pixels, 32, 0, 0, 255);
    ASSERT_FALSE(green.empty());
    ASSERT_FALSE(blue.empty());
    // A width of one unit: about 12 rows each, on either side of the middle.
    EXPECT_NEAR(static_cast<double>(green.size()), 12.5, 2.0);
    EXPECT_NEAR(static_cast<double>(blue.size()), 12.5, 2.0);
    // The centres lie two units or 25 rows apart and both bands are equally wide, so their first
    // rows differ by about 25. Which of them is on top is left open.
    EXPECT_GT(std::abs(green.front() - blue.front()), 15);
    EXPECT_EQ(CountColour(pixels, 255, 0, 0), 0) << "the object's colour is not applied";
    CCommand(*m_Interface, RC_RELEASE_DEBUG_OBJECT).Int(3);
    m_Interface->Execute();
}

TEST_F(DebugRendererPixelsTest, ASpriteIsItsColourWithoutATextureAndTheTextureTimesItsColourWithOne)
{
    // One unit square at the origin: about 12 pixels round the middle.
    const float sprite[8] = {0, 0, 0, 1.0f, 1, 0, 0, 1};
    // The eight floats are the position, the size and then the colour. At 12.5 pixels a unit the
    // square reaches some 6 pixels from the middle: (27, 37) is near a corner inside it, (32, 45)
    // and (20, 32) lie beyond its sides.
    CCommand(*m_Interface, RC_CREATE_DEBUG_OBJECT).Int(4);
    CCommand(*m_Interface, RC_SET_DEBUG_SPRITES).Int(4).Bytes(sprite, sizeof(sprite));
    CCommand(*m_Interface, RC_DRAW_DEBUG_OBJECT).Int(4);
    std::vector<uint8> pixels = DrawFrame();
    EXPECT_TRUE(IsColour(Pixel(pixels, 32, 32), 255, 0, 0, 10));
    EXPECT_TRUE(IsColour(Pixel(pixels, 27, 37), 255, 0, 0, 10));
    EXPECT_FALSE(IsColour(Pixel(pixels, 32, 45), 255, 0, 0)) << "a unit square, not more";
    EXPECT_FALSE(IsColour(Pixel(pixels, 20, 32), 255, 0, 0));

    // A one-colour texture: (200, 100, 50) times red.
    std::vector<uint8> texels;
    // Sixteen equal RGBA texels fill the 4 x 4 image, so filtering and the exact texture
    // coordinates cannot alter the colour read back.
    for (int32 i = 0; i < 16; ++i)
        texels.insert(texels.end(), {200, 100, 50, 255});
    // The image goes to the fixture's folder and the command names it without a path.
    ASSERT_TRUE(Platform::Gfx::WritePNG(texels.data(), 4, 4, Platform::Gfx::EChannelOrder::RGBA, true,
                                        (m_Folder / "onecolour.png").string()));
    CCommand(*m_Interface, RC_SET_DEBUG_TEXTURE).Int(4).Text("onecolour.png");
    // The texture may not be ready in the first frame, so the sprite is submitted again for up to
    // 20 frames and the loop ends at the first match. The tolerance of 10 keeps plain red, 255,
    // from passing for the expected 200.
    bool textured = false;
    for (int32 frame = 0; frame < 20 && !textured; ++frame) {
        CCommand(*m_Interface, RC_DRAW_DEBUG_OBJECT).Int(4);
        pixels = DrawFrame();
        textured = IsColour(Pixel(pixels, 32, 32), 200, 0, 0, 10);
    }
    EXPECT_TRUE(textured) << "the texture's colour times red";
    CCommand(*m_Interface, RC_RELEASE_DEBUG_OBJECT).Int(4);
    m_Interface->Execute();
}

// A 32 x 32 terrain rising by a quarter unit along x, 0.1 along z.
class DebugShapesTerrainTest : public DebugRendererPixelsTest
{
protected:
    // Creates the terrain without setting heights. MakeSlope builds on it, and tests that need no
    // slope use it directly.
    void MakeFlat()
    {
        ASSERT_NE(Terrain(), nullptr);
        TerrainCreateParams params;
        params.sizeXTiles = 32;
        params.sizeZTiles = 32;
        params.resolution = 4;
        Terrain()->CreateTerrain(params);
        ASSERT_TRUE(Terrain()->HasTerrain());
    }
    void MakeSlope()
    {
        MakeFlat();
        // Heights belong to the tile corners, so 32 tiles need 33 values each way, x running
        // fastest. The corner at (10, 3) gets 2.5 + 0.3 = 2.8.
        std::vector<float> heights;
        for (int32 z = 0; z <= 32; ++z)
            for (int32 x = 0; x <= 32; ++x)
                heights.push_back(0.25f * static_cast<float>(x) + 0.1f * static_cast<float>(z));
        CTerrainData* data = Terrain()->GetTerrainData();
        data->SetHeights(heights.data(), 4, {0, 0, 32, 32});
        // The region is rebuilt after the heights are written, so that what derives from them
        // matches the new slope.
        data->RebuildTerrainRegion(3, {0, 0, 32, 32});
    }
    // The terrain takes fixed-point positions with 128 steps to a unit: x 10 becomes 1280. The
    // cast cuts off the rest, so between steps the height read on this slope can be up to about
    // 0.003 too low.
    float HeightAt(float x, float z) const
    {
        return Terrain()->GetTerrainHeightFixed(static_cast<int32>(x * 128.0f), static_cast<int32>(z * 128.0f));
    }
    // Reads back what the object really put in its vertex buffer. The result is empty when there
    // is no buffer or it cannot be locked.
    static std::vector<SDebugVertex> Uploaded(CDebugRenderObject& object)
    {
        CVertexBuffer* buffer = object.GetVertexBuffer();
        std::vector<SDebugVertex> vertices;
        if (buffer == nullptr)
            return vertices;
        vertices.resize(static_cast<size_t>(buffer->GetSize()) / sizeof(SDebugVertex));
        if (const void* data = buffer->Lock(0, 0)) {
            std::memcpy(vertices.data(), data, vertices.size() * sizeof(SDebugVertex));
            buffer->Unlock();
        } else {
            // Emptied so that a failed lock fails the caller's check on the size, instead of
            // passing zero-filled vertices off as uploaded ones.
            vertices.clear();
        }
        return vertices;
    }
};

TEST_F(DebugShapesTerrainTest, AConformingObjectUploadsItsVerticesAtTheTerrainsHeight)
{
    MakeSlope();
    // Taken straight from the manager and not through a command, so the test must release it
    // itself at the end.
    CDebugRenderObject* object = Debug()->CreateRenderObject();
    const SDebugVertex line[3] = {Vertex(0, 0, 0), Vertex(8, 0, 0), Vertex(8, 0, 6)};
    object->SetLines(line, 3);
    object->m_Position[0] = 2;
    object->m_Position[1] = 0.5f;
    object->m_Position[2] = 3;
    // The position is written directly into the fields, so the change has to be announced by hand.
    object->m_TransformChanged = true;
    // Bit 0x40000 beside 0x10000 is what makes the object conform; further down 0x10000 alone just
    // places it on the terrain.
    object->m_Flags = CDebugRenderObject::CombineFlags(0x10000u | 0x40000u, object->m_Flags);
    ASSERT_TRUE(object->m_Flags & CDebugRenderObject::kConformToTerrain);
    object->UpdateBuffers();
    std::vector<SDebugVertex> uploaded = Uploaded(*object);
    ASSERT_EQ(uploaded.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // A conforming object uploads world positions: its own x and z plus the object's position.
        // The second vertex, (8, 0), becomes (10, 3).
        const float x = line[i].x + 2;
        const float z = line[i].z + 3;
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(uploaded[i].x, x) << "world positions";
        EXPECT_FLOAT_EQ(uploaded[i].z, z);
        // The object's y is a height above the ground. The second vertex lies at 0.5 + 2.8 = 3.3,
        // the first, at (2, 3), at 0.5 + 0.8 = 1.3.
        EXPECT_NEAR(uploaded[i].y, 0.5f + HeightAt(x, z), 1e-4f) << "the terrain under each vertex";
    }
    // The slope makes a difference of 2.0 here; one height for the whole object would give 0.
    EXPECT_GT(uploaded[1].y, uploaded[0].y + 1.5f) << "the slope";

    // Moved, it is uploaded again without a geometry change.
    object->m_Position[0] = 10;
    object->m_TransformChanged = true;
    object->UpdateBuffers();
    uploaded = Uploaded(*object);
    ASSERT_EQ(uploaded.size(), 3u);
    EXPECT_NEAR(uploaded[0].y, 0.5f + HeightAt(10, 3), 1e-4f);

    // Without conforming the buffer holds the object's own vertices.
    object->m_Flags = CDebugRenderObject::CombineFlags(0x10000u, object->m_Flags);
    // Setting the lines again marks the geometry as changed, so the buffer is filled anew under
    // the new flags.
    object->SetLines(line, 3);
    object->UpdateBuffers();
    uploaded = Uploaded(*object);
    ASSERT_EQ(uploaded.size(), 3u);
    // Back in the object's own space: x is 8, not 18, and y is 0. Position and terrain height are
    // now left to the matrix, whose elements 12 to 14 hold the translation.
    EXPECT_EQ(uploaded[1].x, 8.0f);
    EXPECT_EQ(uploaded[1].y, 0.0f);
    // Placed on the terrain, its matrix carries the height under its position.
    EXPECT_NEAR(object->GetWorldMatrix()[13], 0.5f + HeightAt(10, 3), 1e-4f);
    Debug()->ReleaseRenderObject(object);
}

TEST_F(DebugShapesTerrainTest, AConformingObjectIsDrawnWhereItsBufferPutsIt)
{
    // Over the flat terrain at (3, 3): a red line through the middle of the screen.
    MakeFlat();
    // The view is moved to the object's place, so a correctly placed line crosses the middle row.
    LookDown(3.0f, 3.0f, 10.0f);
    const SDebugVertex line[2] = {Vertex(-1, 0, 0), Vertex(1, 0, 0)};
    const float position[3] = {3, 0, 3};
    const float rotation[4] = {0, 0, 0, 1};
    const float scale[3] = {1, 1, 1};
    const float red[4] = {1, 0, 0, 1};
    const std::vector<uint8> pixels = DrawFrame([&] {
        Debug()->AddLines(line, 2, DEBUG_SHAPE_PARAMS(position, rotation, scale, red, 0x10000u | 0x40000u), 0);
    });
    // Placed twice (its matrix over world positions) it would lie three units off.
    const std::vector<int32> rows = RowsOf(pixels, 32, 255, 0, 0);
    // A line placed twice would lie at (6, 6), about 37 pixels off and outside the picture, and
    // would leave this list empty.
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows.front(), 32, 2);
    EXPECT_TRUE(RowsOf(pixels, 4, 255, 0, 0).empty()) << "two units long";
}

TEST_F(DebugShapesTerrainTest, AScreenAnchoredObjectSitsWhereItsRayHitsAndKeepsItsPositionWhereItMisses)
{
    CDebugRenderObject* object = Debug()->CreateRenderObject();
    // With this flag the position is read differently: x and z are a point of the screen in
    // pixels, and y is the height above the ground where the ray through that point hits.
    object->m_Flags = CDebugRenderObject::kAnchorToScreen;
    object->m_Position[0] = 60;
    object->m_Position[1] = 0.25f;
    object->m_Position[2] = 60;
    object->m_Scale[0] = 2;
    // Without terrain no ray hits.
    DrawFrame();
    // With nothing to hit, the matrix falls back on the object's plain position and scale.
    const float* world = object->GetWorldMatrix();
    EXPECT_EQ(world[12], 60.0f);
    EXPECT_EQ(world[13], 0.25f);
    EXPECT_EQ(world[14], 60.0f);
    EXPECT_EQ(world[0], 2.0f);

    // The camera looks down on the terrain's corner at the origin: of the
    // screen's four corners, the one over the terrain hits it, the others miss.
    MakeSlope();
    DrawFrame();
    // Counts both outcomes, so the loop cannot pass by taking the same branch for all four
    // corners.
    int32 hits = 0;
    int32 misses = 0;
    for (const float sx : {4.0f, 60.0f})
        for (const float sy : {4.0f, 60.0f}) {
            object->m_Position[0] = sx;
            object->m_Position[2] = sy;
            // The matrix is asked for again after every move of the anchor, since it depends on
            // the ray through the new point.
            world = object->GetWorldMatrix();
            // A miss leaves the position itself as the translation. A hit cannot be mistaken for
            // one: the camera sees about 2.6 units to each side of the origin, well below the
            // anchors 4 and 60.
            if (world[12] == sx && world[14] == sy) {
                ++misses;
                EXPECT_EQ(world[13], 0.25f);
                EXPECT_EQ(world[0], 2.0f) << "its own scale";
                continue;
            }
            ++hits;
            // The terrain starts at the origin and runs towards positive x and z, so a real hit
            // has both above zero.
            EXPECT_GT(world[12], 0.0f);
            EXPECT_GT(world[14], 0.0f);
            // The tolerance leaves room for the steps of the fixed-point lookup and for the
            // precision of the ray.
            EXPECT_NEAR(world[13], 0.25f + HeightAt(world[12], world[14]), 0.02f) << "its height above the hit";
        }
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(misses, 3);
    Debug()->ReleaseRenderObject(object);
}
} // namespace
