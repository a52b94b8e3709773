// The ninth front's splat renderer as the engine runs it: the chunks' layers
// on screen, the technique each pass and draw-order stage takes, the chunk
// constants and the splat effect's defines.

#include "platform/gfx/TestHooks.h"
#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D10.h"
#include "render/device/Direct3D9.h"
#include "render/effects/ShadowManager.h"
#include "render/environment/WaterManager.h"
#include "render/resources/Constant.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"
#include "render/terrain/AlphaMap.h"
#include "render/terrain/ChunkRenderData.h"
#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainNodeTree.h"
#include "render/terrain/TerrainRenderers.h"
#include "tests/render/D3D9ResourceSupport.h"
#include "tests/render/HeadlessDevice10.h"
#include "tests/render/models/ModelsOnScreenSupport.h"
#include "tests/render/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace QuorTest;

namespace
{

// Red, green and blue ground textures of splat ids 0, 1 and 2 on a 32 x
// 32-tile terrain (2 x 2 chunks) at height 5, seen whole from above: chunk
// (0, 0) bottom left, (1, 0) bottom right, (0, 1) top left, (1, 1) top right.
class TerrainSplat9Test : public ModelScreenFixture
{
protected:
    void SetUp() override
    {
        ModelScreenFixture::SetUp();
        // The index in this array is both the GUID and the splat id. Each colour fills one
        // channel, so a channel read from the screen gives the weight of one ground texture.
        const std::pair<const char*, uint32> colours[3] = {
            {"red", 0xFFFF0000u}, {"green", 0xFF00FF00u}, {"blue", 0xFF0000FFu}};
        std::string table = "<GroundTextures><TextureScale>4.0</TextureScale>";
        for (int32 id = 0; id < 3; ++id) {
            const uint32 colour = colours[id].second;
            const std::string file = std::string("data/graphics/textures/terrain/") + colours[id].first + ".png";
            std::filesystem::create_directories((m_Folder / file).parent_path());
            Write(file, EncodePNGBytes(MakeImage(8, 8, [colour](int32, int32) { return colour; })));
            table += "<GroundTexture><GUID>" + std::to_string(id) + "</GUID><SplatID>" + std::to_string(id) +
                     "</SplatID><DiffuseTexture>" + file + "</DiffuseTexture></GroundTexture>";
        }
        WriteText("GroundTextures.xml", table + "</GroundTextures>");
        // The order matters from here: the terrain is created, then the texture table is loaded,
        // then Refresh() runs, and after that the splat shader and the renderer's texture sets are
        // expected to exist.
        ASSERT_NE(Terrain(), nullptr);
        ASSERT_EQ(Terrain()->CreateTerrain(TerrainParams(32, 32, 0, 5.0f, 4)), 1);
        ASSERT_EQ(Terrain()->LoadGroundTextures("GroundTextures.xml"), 1);
        ASSERT_EQ(Terrain()->Refresh(), 1);
        ASSERT_NE(Terrain()->GetSplatShader(), nullptr) << "the splat effect compiles";
        ASSERT_NE(Splat(), nullptr) << "the ninth front's factory made it";
        ASSERT_EQ(Splat()->GetGroundTextureSets().size(), 3u);
        LookDown(16.0f, 16.0f, 45.0f, 0.8f);
        m_Engine->SetRenderSwitch(2, 1u);
    }
    CTerrainManager* Terrain() const { return dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN)); }
    // Null when the engine's terrain renderer is of another class, which is how SetUp checks the
    // factory's choice on either front.
    CTerrainRendererSplat9* Splat() const
    {
        return dynamic_cast<CTerrainRendererSplat9*>(m_Engine->GetRenderer(RENDERER_TERRAIN));
    }
    CTerrainNode* Leaf(int32 chunkX, int32 chunkZ) const
    {
        // The lookup takes a tile, so the chunk's middle tile is passed: chunk (2, 3) gives tile
        // (40, 56).
        return FindTerrainLeaf(Terrain()->GetTerrainData()->nodeTree, chunkX * 16 + 8, chunkZ * 16 + 8);
    }
    // The chunk's layers anew: (ground texture, weight) from the bottom.
    void SetLayers(int32 chunkX, int32 chunkZ, const std::vector<std::pair<uint16, uint8>>& layers)
    {
        // The layers are edited directly in the terrain data, so the leaf must be flagged
        // afterwards; otherwise render data built for an earlier frame could still be drawn.
        TerrainChunk& chunk = *Terrain()->GetTerrainData()->chunks.At(chunkX, chunkZ);
        chunk.layers.clear();
        for (const auto& [texture, weight] : layers)
            GetOrCreateLayer(chunk, texture, weight);
        Leaf(chunkX, chunkZ)->renderFlags |= CChunkRenderData::kGeometryChanged | CChunkRenderData::kTexturesChanged;
    }
    // Draws one frame and returns its back buffer as B, G, R, A rows on both fronts. An empty
    // vector means the tenth front's buffer could not be fetched; ExpectLayersOnScreen() catches
    // that by its size check.
    std::vector<uint8> DrawFrame()
    {
        m_Engine->BeginFrame(0, nullptr);
        m_Engine->SetPassFlags(1);
        m_Engine->RenderFrame(1);
        UINT width = 0;
        UINT height = 0;
        if (auto* tenth = dynamic_cast<CDirect3D10*>(m_Engine->m_pDevice)) {
            ID3D10Texture2D* back = nullptr;
            // A successful GetBuffer() hands out a reference, which is released below once the
            // pixels have been copied.
            if (!tenth->GetSwapChain() || FAILED(tenth->GetSwapChain()->GetBuffer(0, &back)) || !back)
                return {};
            std::vector<uint8> bytes = ReadTexture10(tenth->GetDevice(), back, &width, &height);
            back->Release();
            // R, G, B, A rows to the ninth front's B, G, R, A.
            for (size_t i = 0; i + 3 < bytes.size(); i += 4)
                std::swap(bytes[i], bytes[i + 2]);
            return bytes;
        }
        return ReadPixels(Device()->GetBackBufferSurface(), &width, &height);
    }
    // Each layer case on screen: see the test below.
    void ExpectLayersOnScreen()
    {
        // The four chunks carry one case each, so a single frame shows all of them side by side.
        SetLayers(0, 0, {{0, 255}});
        SetLayers(1, 0, {{0, 255}, {2, 255}});
        SetLayers(0, 1, {{0, 255}, {1, 128}});
        SetLayers(1, 1, {{0, 255}, {1, 128}, {2, 128}});
        // The blend weight rounded to the nearest step: (32640 + 127) / 255 = 128, so green at 128
        // over red is expected as (127, 128, 0).
        const int32 half = (255 * 128 + 127) / 255;
        const std::vector<uint8> pixels = DrawFrame();
        ASSERT_EQ(pixels.size(), size_t(64 * 64 * 4));
        ExpectColour(ChunkColour(pixels, 0, 0), 255, 0, 0, "one red layer");
        ExpectColour(ChunkColour(pixels, 1, 0), 0, 0, 255, "blue over red, opaque");
        ExpectColour(ChunkColour(pixels, 0, 1), 255 - half, half, 0, "green at 128 over red");
        // Green first reaches about 128, then blue at 128 above it keeps about 127/255 of that,
        // roughly 64. The limit of 40 leaves room and still proves that the middle layer is drawn.
        const int32 shown = ChunkColour(pixels, 1, 1)[1];
        EXPECT_GT(shown, 40) << "green between red and blue";

        // Hides ground texture 1 without touching the chunks, so no leaf is flagged by the test.
        // Over the red base the top right chunk should now show blue alone, (127, 0, 128).
        ASSERT_EQ(Terrain()->SetGroundTextureFlags(1, 1), 1);
        const std::vector<uint8> hidden = DrawFrame();
        ExpectColour(ChunkColour(hidden, 0, 1), 255, 0, 0, "the hidden green left out");
        ExpectColour(ChunkColour(hidden, 1, 1), 255 - half, 0, half, "the hidden green left out, blue at 128");
        // Hiding takes effect when the layers are drawn and not when they are built: the chunk's
        // data still lists all three, with green in its place.
        auto* layers = dynamic_cast<CChunkRenderData9*>(Terrain()->GetChunkRenderData(Leaf(1, 1)));
        ASSERT_NE(layers, nullptr);
        ASSERT_EQ(layers->GetLayers().size(), 3u) << "the hidden layer keeps its coverage";
        EXPECT_EQ(layers->GetLayers()[1].TextureId, 1);
    }
    // The mean R, G, B of the 8 x 8 pixels at the centre of the chunk's quarter.
    static std::vector<int32> ChunkColour(const std::vector<uint8>& pixels, int32 chunkX, int32 chunkZ)
    {
        // A quarter of the 64-pixel view is 32 wide, so its middle 8 pixels start at 12, or at 32
        // + 12 = 44. Rows count from the top while chunk z grows upwards, hence the swapped values
        // for top.
        const int32 left = chunkX == 0 ? 12 : 44;
        const int32 top = chunkZ == 0 ? 44 : 12;
        // The sums are kept as R, G, B although the pixels are B, G, R, A; the index 2 - c turns
        // the order round.
        std::vector<int32> sum(3, 0);
        for (int32 y = top; y < top + 8; ++y)
            for (int32 x = left; x < left + 8; ++x)
                for (int32 c = 0; c < 3; ++c)
                    sum[size_t(c)] += Pixel(pixels, x, y)[2 - c];
        // 8 x 8 = 64 samples per channel. The division cuts off the fraction, which the tolerance
        // in ExpectColour() absorbs.
        for (int32& channel : sum)
            channel /= 64;
        return sum;
    }
    static void ExpectColour(const std::vector<int32>& seen, int32 r, int32 g, int32 b, const char* what)
    {
        EXPECT_NEAR(seen[0], r, 3) << what;
        EXPECT_NEAR(seen[1], g, 3) << what;
        EXPECT_NEAR(seen[2], b, 3) << what;
    }
};

} // namespace

// A single layer shows its ground texture; an opaque layer above the base
// replaces it; a half weight blends; a hidden layer is left out while the
// one above it still draws.
namespace
{
// The two-tile pixel cases of terrain kind 0 on the ninth front.
class TerrainOnScreenKind0Test : public TerrainSplat9Test
{
};
} // namespace

TEST_F(TerrainOnScreenKind0Test, EachChunkShowsItsLayersWeightedByTheirCoverage)
{
    ExpectLayersOnScreen();
}

namespace
{
// The tenth front with terrain render mode 0 makes the same renderer.
class TerrainSplat9On10Test : public TerrainSplat9Test
{
protected:
    void SetUp() override
    {
        // Has to be set before the base SetUp creates the device. That SetUp then also proves that
        // this front's terrain renderer is a CTerrainRendererSplat9.
        m_DeviceType = 3;
        TerrainSplat9Test::SetUp();
    }
};
} // namespace

TEST_F(TerrainSplat9On10Test, EachChunkShowsTheSameLayersOnTheTenthFront)
{
    // Makes sure the tenth front is really in use, as the shared helper below would pass on the
    // ninth front too.
    ASSERT_NE(dynamic_cast<CDirect3D10*>(m_Engine->m_pDevice), nullptr);
    ExpectLayersOnScreen();
}

// A layer grid of side 16 (a map of another writer) is read only within its
// bytes: its layer is made and drawn, the missing row and column weigh 0.
TEST_F(TerrainSplat9Test, ALayerGridOfAnotherSideIsReadWithinItsBytes)
{
    // Sets the layers and flags the leaf first; the grid is then shrunk before any frame is drawn,
    // so the chunk's data is built from the smaller grid.
    SetLayers(0, 0, {{0, 255}, {2, 255}});
    TerrainChunk& chunk = *Terrain()->GetTerrainData()->chunks.At(0, 0);
    ASSERT_EQ(chunk.layers.count(2), 1u);
    AlphaMap& blue = chunk.layers.at(2);
    // Resized before it is filled, so all 16 x 16 = 256 bytes hold 255. A coverage texture 17 wide
    // asks for 289 weights, more than the grid has.
    ResizeByteGrid(blue.GetGrid(), 16);
    blue.Fill(255);
    const std::vector<uint8> pixels = DrawFrame();
    auto* data = dynamic_cast<CChunkRenderData9*>(Terrain()->GetChunkRenderData(Leaf(0, 0)));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetLayers().size(), 2u);
    EXPECT_EQ(data->GetLayers()[1].TextureId, 2);
    EXPECT_NE(data->GetLayers()[1].Coverage, nullptr);
    // The sampled pixels lie in the middle of the chunk, away from its edges, so the missing row
    // and column do not dilute the blue.
    ExpectColour(ChunkColour(pixels, 0, 0), 0, 0, 255, "the grid's own weights");
}

namespace
{

// Renderer 7 as the factory makes it, recording what each list draws with.
class CRecordingSplat9 : public CTerrainRendererSplat9
{
public:
    using CTerrainRendererSplat9::CTerrainRendererSplat9;
    // One entry per draw call in call order: a name for the main and reflection lists, the
    // technique's number as text for the others.
    std::vector<std::string> m_Drawn;

protected:
    // The overrides record and draw nothing, so DrawChunks() runs its own choice of technique
    // while the test sees just the outcome.
    void RenderMain(CTerrainData&, const std::vector<CTerrainNode*>&) override { m_Drawn.push_back("main"); }
    void RenderReflection(CTerrainData&, const std::vector<CTerrainNode*>&) override
    {
        m_Drawn.push_back("reflection");
    }
    void RenderTechnique(CTerrainData&, const std::vector<CTerrainNode*>&, int32 technique) override
    {
        m_Drawn.push_back(std::to_string(technique));
    }
};

// A shadow manager whose two answers are plain fields, so each case can set them without applying
// settings or rendering cascades.
class CSwitchedShadows : public CShadowManager
{
public:
    bool IsEnabled() const override { return m_On; }
    uint32 GetFilterFlags() const override { return m_Filter; }
    bool m_On = false;
    uint32 m_Filter = 0;
};

} // namespace

TEST_F(TerrainSplat9Test, TheTechniqueFollowsTheStagePassCausticsAndShadowFilter)
{
    // A separate renderer that uses the engine's state; the engine keeps its own in the renderer
    // slot.
    CRecordingSplat9 recorder(0);
    recorder.SetEngine(m_Engine.get());
    auto* water = dynamic_cast<CWaterManager*>(m_Engine->GetManager(MANAGER_WATER));
    ASSERT_NE(water, nullptr);
    CSwitchedShadows shadows;
    // The engine points at a local object until the old manager is put back at the end. Use EXPECT
    // rather than ASSERT in between: an early return would leave the engine with a dangling
    // pointer and the changed water setting.
    CManager* keptShadows = m_Engine->m_Managers[MANAGER_SHADOW];
    m_Engine->m_Managers[MANAGER_SHADOW] = &shadows;
    const uint32 keptWater = water->m_Settings[0];
    CTerrainData& terrain = *Terrain()->GetTerrainData();
    const std::vector<CTerrainNode*> list {Leaf(0, 0)};
    // The inputs of one DrawChunks() call and the draws expected from it, in order.
    struct SCase
    {
        int32 stage;
        uint32 pass;
        bool caustics;
        bool shadowsOn;
        uint32 filter;
        std::vector<std::string> drawn;
    };
    // Stage 0 makes one main or reflection draw by pass, whatever caustics and shadows say. In
    // stage 1 caustics add technique 7 in passes 0x20 and 0x40000 but not in pass 1, then an
    // enabled shadow filter adds its own: 1 gives 2, 2 gives 3, and 6 gives 4, so bit 4 wins over
    // bit 2. Pass 0x40 adds nothing there, and stage 2 draws nothing.
    const SCase cases[] = {
        {0, 1, false, false, 0, {"main"}},
        {0, 0x2000, false, false, 0, {"reflection"}},
        {0, 0x40, true, true, 7, {"reflection"}},
        {0, 0x10000, true, false, 0, {"main"}},
        {1, 1, true, false, 0, {}},
        {1, 0x20, true, false, 0, {"7"}},
        {1, 0x40000, true, true, 1, {"7", "2"}},
        {1, 1, false, true, 6, {"4"}},
        {1, 1, false, true, 2, {"3"}},
        {1, 1, false, false, 7, {}},
        {1, 0x40, true, true, 7, {}},
        {2, 1, true, true, 7, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " pass " << std::hex << c.pass);
        m_Engine->SetDrawParameter(c.stage);
        m_Engine->SetPassFlags(c.pass);
        // Caustics are switched through the top byte of the water setting; the lower bytes are
        // zero in every case.
        water->m_Settings[0] = c.caustics ? 0xFF000000u : 0u;
        shadows.m_On = c.shadowsOn;
        shadows.m_Filter = c.filter;
        recorder.m_Drawn.clear();
        recorder.DrawChunks(terrain, list);
        EXPECT_EQ(recorder.m_Drawn, c.drawn);
    }
    recorder.m_Drawn.clear();
    // Pass 1 is still set from the last case, and stage 0 with pass 1 draws main for a chunk, so
    // an empty record here is due to the empty list.
    m_Engine->SetDrawParameter(0);
    recorder.DrawChunks(terrain, {});
    EXPECT_TRUE(recorder.m_Drawn.empty()) << "an empty list";
    // Both are restored before the local shadow manager goes out of scope.
    water->m_Settings[0] = keptWater;
    m_Engine->m_Managers[MANAGER_SHADOW] = keptShadows;
}

TEST_F(TerrainSplat9Test, TheChunkConstantsFollowTheBoxScaleOrientationAndWaterFlag)
{
    CConstantsCache& constants = *m_Engine->m_pDevice->GetConstantsCache();
    // Reads a constant back by name as four floats. It returns an empty vector if the constant has
    // no values, so a size check tells that apart from zeros.
    auto vector = [&](const char* name) {
        const CConstant* constant = constants.GetConstant(constants.RegisterConstant(name, CT_VECTOR, 1));
        const float* f = constant ? constant->GetFloats() : nullptr;
        return f ? std::vector<float> {f[0], f[1], f[2], f[3]} : std::vector<float> {};
    };
    // The fixture's 2 x 2 chunks have no chunk (2, 3). A 64 x 64 terrain has 4 x 4, and unequal
    // coordinates reveal a swap of x and z.
    ASSERT_EQ(Terrain()->CreateTerrain(TerrainParams(64, 64, 0, 5.0f, 4)), 1);
    CTerrainData& terrain = *Terrain()->GetTerrainData();
    auto* water = dynamic_cast<CWaterManager*>(m_Engine->GetManager(MANAGER_WATER));
    ASSERT_NE(water, nullptr);
    const float* depth = water->GetWaterDepth();
    // Copied before the loop so the later comparisons have fixed values to match.
    const std::vector<float> waterDepth {depth[0], depth[1], depth[2], depth[3]};
    // Row n is the 2 x 2 rotation for n quarter turns, stored as cos, sin, -sin, cos; one quarter
    // turn is (0, 1, -1, 0).
    const float turns[4][4] = {{1, 0, 0, 1}, {0, 1, -1, 0}, {-1, 0, 0, -1}, {0, -1, 1, 0}};
    CTerrainNode* node = Leaf(2, 3);
    ASSERT_NE(node, nullptr);
    for (const bool dry : {false, true})
        for (int32 orientation = 0; orientation < 4; ++orientation) {
            SCOPED_TRACE(::testing::Message() << "orientation " << orientation << (dry ? " dry" : ""));
            node->chunk->orientation = orientation;
            // Bit 0 of the chunk's flags marks it as dry, for which the water depth constant must
            // be all zeros instead of the manager's depth.
            node->chunk->flags = dry ? 1u : 0u;
            Splat()->SetChunkConstants(*node, terrain);
            const std::vector<float> chunk0 = vector("cTrnChunkData0");
            ASSERT_EQ(chunk0.size(), 4u);
            // The first two values are the chunk's corner in tiles: 2 * 16 = 32 and 3 * 16 = 48.
            EXPECT_EQ(chunk0[0], 32.0f);
            EXPECT_EQ(chunk0[1], 48.0f);
            EXPECT_EQ(chunk0[2], terrain.sizeX);
            EXPECT_EQ(chunk0[3], terrain.sizeZ);
            const std::vector<float> chunk1 = vector("cTrnChunkData1");
            // Corner and side divided by the texture scale of 4: 32 / 4 = 8, 48 / 4 = 12, 16 / 4 =
            // 4. These are exact in floating point, so plain equality works. The fourth value is
            // not compared.
            EXPECT_EQ(std::vector<float>(chunk1.begin(), chunk1.begin() + 3), (std::vector<float> {8, 12, 4}));
            EXPECT_EQ(vector("cTrnChunkData2"), std::vector<float>(turns[orientation], turns[orientation] + 4));
            EXPECT_EQ(vector("cWaterDepth"), dry ? std::vector<float>(4, 0.0f) : waterDepth);
        }

    // The same chunk again writes none of the four.
    auto changes = [&]() {
        // The counts follow the order of the names, so index 3 is cTrnChunkData2, the turn, in the
        // checks below.
        std::vector<int32> counts;
        for (const char* name : {"cWaterDepth", "cTrnChunkData0", "cTrnChunkData1", "cTrnChunkData2"})
            counts.push_back(constants.GetConstant(constants.RegisterConstant(name, CT_VECTOR, 1))->m_ChangeCount);
        return counts;
    };
    const std::vector<int32> written = changes();
    Splat()->SetChunkConstants(*node, terrain);
    EXPECT_EQ(changes(), written) << "an unchanged chunk";
    // The loop ended with orientation 3, so 1 is a real change of the rotation while the other
    // three constants keep their values.
    node->chunk->orientation = 1;
    Splat()->SetChunkConstants(*node, terrain);
    const std::vector<int32> turned = changes();
    EXPECT_EQ(turned[3], written[3] + 1) << "only the turn changed";
    EXPECT_EQ(std::vector<int32>(turned.begin(), turned.begin() + 3), std::vector<int32>(written.begin(), written.begin() + 3));

    // Another scale divides the same box.
    WriteText("Scale8.xml", "<GroundTextures><TextureScale>8.0</TextureScale></GroundTextures>");
    // The table holds no ground textures, just the new scale. The node and its box stay the same,
    // so the results halve: 32 / 8 = 4, 48 / 8 = 6, 16 / 8 = 2.
    ASSERT_EQ(Terrain()->LoadGroundTextures("Scale8.xml"), 1);
    ASSERT_EQ(Terrain()->GetTextureScale(), 8.0f);
    Splat()->SetChunkConstants(*node, terrain);
    const std::vector<float> chunk1 = vector("cTrnChunkData1");
    EXPECT_EQ(std::vector<float>(chunk1.begin(), chunk1.begin() + 3), (std::vector<float> {4, 6, 2}));
}

TEST_F(TerrainSplat9Test, TheDefinesNameTheCoverageWidthAndTheUnderwaterBoostOnlyWithWaterAndRefraction)
{
    auto* water = dynamic_cast<CWaterManager*>(m_Engine->GetManager(MANAGER_WATER));
    ASSERT_NE(water, nullptr);
    // The loop overwrites this packed setting, so the old value is kept and written back after the
    // last case.
    const uint32 kept = water->m_Settings[0];
    for (const bool waterOn : {false, true})
        for (const bool refraction : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "water " << waterOn << " refraction " << refraction);
            // Water is the lowest byte and refraction the third, so the two can be switched
            // independently. The caustics byte stays zero.
            water->m_Settings[0] = (waterOn ? 0xFFu : 0u) | (refraction ? 0xFF0000u : 0u);
            ShaderDefineList defines;
            Splat()->AddShaderDefines(defines);
            std::vector<std::pair<std::string, std::string>> seen;
            for (const SShaderDefine& define : defines)
                seen.emplace_back(define.m_Name.GetString(), define.m_Value.GetString());
            // Compared as a list, so the order of the defines counts as well as their values.
            // These four are expected whether water is on or off.
            std::vector<std::pair<std::string, std::string>> expected {
                {"COVERAGE_TEX_WIDTH", "17"}, {"DIFFUSE_ENABLED", ""}, {"NORMAL_ENABLED", ""}, {"PARALLAX_ENABLED", ""}};
            if (waterOn && refraction)
                expected.emplace_back("UNDERWATER_NORMAL_BOOST_ENABLED", "");
            EXPECT_EQ(seen, expected);
        }
    water->m_Settings[0] = kept;
}

// The layer's textures by name: with a setting off its constant is left as
// it is; on, the set's own texture or else the terrain manager's default.
TEST_F(TerrainSplat9Test, TheLayerTexturesBindTheNormalAndParallaxMapsOnlyWithTheirSettings)
{
    // Files are written for green alone, so red has to fall back to the defaults. The table names
    // just the normal map; the height file is found from that name.
    for (const char* file : {"green_norm.png", "green_height.png"})
        Write(std::string("data/graphics/textures/terrain/") + file,
              EncodePNGBytes(MakeImage(8, 8, [](int32, int32) { return 0xFF8080FFu; })));
    std::string table = "<GroundTextures>";
    for (const auto& [id, name] : {std::pair {0, "red"}, {1, "green"}}) {
        table += "<GroundTexture><GUID>" + std::to_string(id) + "</GUID><SplatID>" + std::to_string(id) +
                 "</SplatID><DiffuseTexture>data/graphics/textures/terrain/" + name + ".png</DiffuseTexture>";
        if (id == 1)
            table += "<NormalTexture>data/graphics/textures/terrain/green_norm.png</NormalTexture>";
        table += "</GroundTexture>";
    }
    WriteText("Normals.xml", table + "</GroundTextures>");
    ASSERT_EQ(Terrain()->LoadGroundTextures("Normals.xml"), 1);
    CConstantsCache& constants = *m_Engine->m_pDevice->GetConstantsCache();
    auto bound = [&](const char* name) {
        const CConstant* constant = constants.GetConstant(constants.RegisterConstant(name, CT_TEXTURE, 1));
        return constant ? constant->GetTexture() : nullptr;
    };
    auto bind = [&](const char* name, CTexture* texture) {
        constants.SetTexture(constants.RegisterConstant(name, CT_TEXTURE, 1), texture);
    };
    // Any texture that is neither a layer's own nor a default will do: seeing it again after the
    // call proves the slot was not written, which a null could not tell from being unbound.
    CTexture* marker = Splat()->GetNoiseTexture();
    ASSERT_NE(marker, nullptr);
    CTexture* coverage = Splat()->AcquireCoverageTexture();
    ASSERT_NE(coverage, nullptr);
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "normal and parallax maps on" : "off");
        RenderSettingsRecord settings = m_Engine->m_pSettings->GetRecord();
        // Both map settings are switched together, so the mixed cases are not covered here.
        settings.m_Settings[12] = settings.m_Settings[13] = on ? 1 : 0;
        m_Engine->m_pSettings->Apply(settings);
        // The sets are fetched after the refresh in each round, since the refresh may rebuild them
        // for the new settings.
        ASSERT_EQ(Terrain()->Refresh(), 1);
        const auto& sets = Splat()->GetGroundTextureSets();
        ASSERT_EQ(sets.size(), 2u);
        for (const uint16 id : {uint16(0), uint16(1)}) {
            SCOPED_TRACE(id);
            // The slots are reset for each id, so a binding left by the previous id cannot satisfy
            // the checks. The coverage slot starts empty because it must be written in both
            // rounds.
            bind("cTexture4", marker);
            bind("cTexture5", marker);
            bind("cTexture2", nullptr);
            Splat()->SetLayerTextures({id, coverage});
            EXPECT_EQ(bound("cTexture3"), sets.at(id).Diffuse);
            EXPECT_EQ(bound("cTexture2"), coverage);
            if (!on) {
                EXPECT_EQ(bound("cTexture4"), marker) << "left alone";
                EXPECT_EQ(bound("cTexture5"), marker) << "left alone";
                continue;
            }
            EXPECT_EQ(bound("cTexture4"), id == 1 ? sets.at(id).Normal : Terrain()->GetDefaultNormalTexture());
            EXPECT_EQ(bound("cTexture5"), id == 1 ? sets.at(id).Parallax : Terrain()->GetDefaultParallaxTexture());
            // Guards the two comparisons above, which would also hold if the set's texture and the
            // bound one were both null.
            if (id == 1) {
                EXPECT_NE(sets.at(id).Normal, nullptr);
                EXPECT_NE(sets.at(id).Parallax, nullptr) << "named after the normal map";
            }
        }
    }
    // A ground texture without a set binds only its coverage.
    bind("cTexture3", marker);
    // The coverage is still bound from the loop and has to be cleared first. Id 7 is in no table,
    // so the diffuse slot must keep the marker.
    bind("cTexture2", nullptr);
    Splat()->SetLayerTextures({7, coverage});
    EXPECT_EQ(bound("cTexture3"), marker);
    EXPECT_EQ(bound("cTexture2"), coverage);
    Splat()->ReleaseCoverageTexture(coverage);
}

// Coverage textures move between the chunks and the free list; the release
// gives every idle one back to the texture manager once, and the
// destruction after it none again.
TEST_F(TerrainSplat9Test, TheReleaseGivesEveryIdleCoverageTextureBackOnce)
{
    std::vector<CTexture*> made;
    // All three are acquired before any is released, as a release in between would hand the same
    // texture out again.
    for (int32 i = 0; i < 3; ++i)
        made.push_back(Splat()->AcquireCoverageTexture());
    for (CTexture* texture : made) {
        ASSERT_NE(texture, nullptr);
        // The test's own reference keeps the texture alive after the renderer lets go, so RefCount
        // can still be read below.
        texture->AddRef();
        Splat()->ReleaseCoverageTexture(texture);
    }
    // The free list works as a stack. The texture goes straight back so that all three are idle
    // for the release.
    EXPECT_EQ(Splat()->AcquireCoverageTexture(), made.back()) << "the last one put back";
    Splat()->ReleaseCoverageTexture(made.back());
    ASSERT_EQ(Splat()->GetFreeCoverageCount(), 3u);
    std::vector<int32> before;
    // Counted while the textures are idle; from here each may lose exactly one reference, through
    // Release().
    for (CTexture* texture : made)
        before.push_back(texture->RefCount);
    Splat()->Release();
    EXPECT_EQ(Splat()->GetFreeCoverageCount(), 0u);
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i]->RefCount, before[i] - 1) << i;
    // The engine's renderer goes now; it has nothing left to give back.
    delete m_Engine->m_Renderers[RENDERER_TERRAIN];
    // Cleared so that the engine does not come across the deleted renderer later.
    m_Engine->m_Renderers[RENDERER_TERRAIN] = nullptr;
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i]->RefCount, before[i] - 1) << i;
    auto* textures = dynamic_cast<CTextureManager*>(m_Engine->GetManager(MANAGER_TEXTURE));
    // Gives up the references added above, now that the counts have been compared.
    for (CTexture* texture : made)
        if (textures)
            textures->ReleaseTexture(texture);
}

// The coverage format falls back from one byte to two and to four when the
// device refuses it; the weights land in each format's alpha, which the
// splat effect reads, so every format shows the same blend.
TEST_F(TerrainSplat9Test, TheCoverageFormatFallsBackAndEachFormatHoldsTheWeights)
{
    // The formats the device refuses, and the format the coverage texture must then have.
    struct SCase
    {
        std::vector<uint32> refused;
        int32 format;
    };
    // Each case refuses the formats chosen before it: 8 is tried first, then 20, and 5 is left
    // when both are refused.
    const SCase cases[] = {{{}, 8}, {{8}, 20}, {{8, 20}, 5}};
    const int32 half = (255 * 128 + 127) / 255;
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.format);
        // The hooks are declared before the scope that points at them, so they outlive it, and
        // each round ends with them removed.
        Platform::Gfx::STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
        hooks.m_Caps.m_RefusedTextureFormats = test.refused;
        Platform::Gfx::CScopedTestHooks scoped(&hooks);
        // Nothing idle: every coverage texture is made anew under the hooks.
        Terrain()->HandBackChunkRenderData(Splat());
        // The chunks have just handed their textures back, so Release() can drop them as idle; one
        // that was kept would show the previous round's format. Refresh() then prepares the
        // renderer for drawing again.
        Splat()->Release();
        Splat()->Refresh();
        ASSERT_EQ(Splat()->GetFreeCoverageCount(), 0u);
        // Flags the leaf as changed, so the next frame builds the chunk's coverage while the
        // refusals are in force.
        SetLayers(0, 1, {{0, 255}, {1, 128}});
        const std::vector<uint8> pixels = DrawFrame();
        auto* data = dynamic_cast<CChunkRenderData9*>(Terrain()->GetChunkRenderData(Leaf(0, 1)));
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->GetLayers().size(), 2u);
        // Entry 1 is the green layer above the base; it must exist before its format is read.
        ASSERT_NE(data->GetLayers()[1].Coverage, nullptr);
        EXPECT_EQ(data->GetLayers()[1].Coverage->Current.Format, test.format);
        // The expected colour is the same (127, 128, 0) in each round, so a format whose weights
        // did not land in alpha would show here.
        ExpectColour(ChunkColour(pixels, 0, 1), 255 - half, half, 0, "green at 128 over red");
    }
}
