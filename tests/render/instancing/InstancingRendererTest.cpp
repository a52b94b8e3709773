// The instancing renderer: the mode, batch and defines of each back end and
// caps profile, batches filled and flushed, the general path, the phase and
// pass filters and the colour packing of the collapsing models.

#include "tests/render/instancing/InstancingTestSupport.h"

#include "render/core/RenderEngine10.h"
#include "render/device/Direct3D10.h"
#include "render/effects/Light.h"
#include "render/effects/LightManager.h"
#include "render/core/ConstantsCache.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "tests/render/HeadlessDevice10.h"

#include <cmath>
#include <map>
#include <tuple>

using namespace QuorTest;

namespace
{
// Records the instance count of every draw that draws.
class CCountingRenderer : public CInstancingRenderer9
{
public:
    // Notes the count before handing it to the base, so m_Draws holds the batch sizes in the order
    // they were issued.
    void DrawInstances(CInstancingRenderObject* first, uint32 count, uint32 passCount) override
    {
        // An empty flush still goes to the base and can count as a draw call there, but leaves no
        // entry here, so m_Draws may be shorter than m_DrawCalls.
        if (count > 0)
            m_Draws.push_back(count);
        CInstancingRenderer9::DrawInstances(first, count, passCount);
    }
    std::vector<uint32> m_Draws;
};

// Takes the fixture's defaults: shader model 3 with 256 vertex constants.
class InstancingRendererSM3 : public InstancingFixture
{
};
// The same profile with 200 vertex constants, to show that the batch size is derived from the caps
// and not fixed.
class InstancingRendererSM3Small : public InstancingFixture
{
protected:
    InstancingRendererSM3Small() : InstancingFixture("SM3", 200) {}
};
class InstancingRendererSM2 : public InstancingFixture
{
protected:
    InstancingRendererSM2() : InstancingFixture("SM2", 256) {}

    // The renderer of the engine's device, counting its draws.
    std::unique_ptr<CCountingRenderer> CountingRenderer()
    {
        // A second renderer beside the one the engine owns, so its counters hold nothing but what
        // the test hands to it. The engine is set before Init, because the mode choice made during
        // Init looks at the engine's device.
        auto renderer = std::make_unique<CCountingRenderer>();
        renderer->SetEngine(m_Engine.get());
        renderer->Init();
        return renderer;
    }
};

// The batch holds pointers to instances that the instancing manager handed out, so it may be built
// from a temporary list, but the instances must outlive it.
CInstancingRenderer::Batch AsBatch(const std::vector<CInstancingRenderObject*>& objects)
{
    return CInstancingRenderer::Batch(objects.begin(), objects.end());
}
} // namespace

TEST_F(InstancingRendererSM3, ShaderModelThreeTakesTheIndexStream)
{
    CInstancingRenderer& renderer = *Instanced();
    EXPECT_EQ(renderer.GetMode(), CInstancingRenderer::MODE_INDEX);
    EXPECT_EQ(renderer.GetMaxBatchSize(), 68u);
    // An instance takes three constants of four floats, the 12 floats of WriteRecord: 68 x 3 = 204
    // of the 256 on offer. INSTANCING_DATA_SIZE carries the same 3 to the shaders.
    EXPECT_EQ(renderer.GetConstantCount(), 204u);
    EXPECT_EQ(Define("SPT_SW_INSTANCING_COUNT"), "204");
    EXPECT_EQ(Define("INSTANCING_DATA_SIZE"), "3");
    // Define gives "(none)" for a name that was not added and an empty string for one added
    // without a value. On this front the index stream therefore runs under INSTANCING_CONST, with
    // INSTANCING_INDEX absent.
    EXPECT_EQ(Define("INSTANCING_INDEX"), "(none)");
    EXPECT_EQ(Define("INSTANCING_CONST"), "");
    // The part after the comma describes the second stream, which supplies the slot number.
    // Replicated geometry has no such part, since there the number sits in the vertex itself.
    EXPECT_EQ(Define("INST_FORMAT_MODEL_INST"), "\"p3n3g3b3c4t2,j1\"");
    EXPECT_EQ(Define("INST_FORMAT_BBCLUSTER_INST"), "\"p3t3t1t2,j1\"");
    ASSERT_NE(renderer.GetIndexStream(), nullptr);
    const std::vector<uint8> bytes = ReadVertexBuffer(renderer.GetIndexStream());
    ASSERT_EQ(bytes.size(), 68u * 4u);
    // The stream is one float per slot, equal to its own position. Starting from -1 keeps slot 0
    // from passing by accident.
    for (uint32 i = 0; i < 68; ++i) {
        float slot = -1.0f;
        std::memcpy(&slot, bytes.data() + 4 * i, 4);
        EXPECT_EQ(slot, float(i));
    }
    EXPECT_EQ(renderer.GetInstanceBuffer(), nullptr);
    EXPECT_EQ(renderer.GetPassMask(), 0xFF07Fu);
}

TEST_F(InstancingRendererSM3Small, TheBatchFollowsTheVertexConstants)
{
    EXPECT_EQ(Instanced()->GetMode(), CInstancingRenderer::MODE_INDEX);
    // 50 instances of three constants make the 150 that the define must repeat; a mismatch would
    // let shaders index past their array.
    EXPECT_EQ(Instanced()->GetMaxBatchSize(), 50u);
    EXPECT_EQ(Define("SPT_SW_INSTANCING_COUNT"), "150");
}

TEST_F(InstancingRendererSM2, ShaderModelTwoReplicatesTheGeometry)
{
    // Shader model 2 gets the same batch size as the index stream, but the copy number must come
    // from the vertices, so the mesh is written out once per slot.
    EXPECT_EQ(Instanced()->GetMode(), CInstancingRenderer::MODE_CONST);
    EXPECT_EQ(Instanced()->GetMaxBatchSize(), 68u);
    EXPECT_EQ(Define("INST_FORMAT_MODEL_INST"), "\"p3n3g3b3c4t2t1\"");
    EXPECT_EQ(Define("INSTANCING_INDEX"), "(none)");
    EXPECT_EQ(Instanced()->GetIndexStream(), nullptr);

    Write("data/tree.model", SimpleModelFile());
    SInstancedModel& tree = Model("data/tree.model");
    // One instance is enough: PreRender fills the buffers for a whole batch of 68 copies, however
    // few instances exist. The buffers are read after that step.
    Place(tree, 1);
    Instancing()->PreRender();
    const INSTANCING_BUFFER& record = *tree.data.m_pInstancingBase->m_pBuffer;
    // A quad has 4 vertices and 6 indices, so 68 copies make 272 vertices and 408 indices.
    EXPECT_EQ(record.m_VerticesWritten, 68u * 4u);
    EXPECT_EQ(record.m_IndicesWritten, 68u * 6u);
    EXPECT_EQ(tree.data.m_pInstancingBase->m_InstancesPerDraw, 68u);
    const std::vector<uint8> vertices = ReadVertexBuffer(record.m_pVertexBuffer);
    float copy = 0.0f;
    // The copy number is the last float of a 64-byte vertex, at offset 60. Vertex 67 x 4 + 3 = 271
    // is the final one, so this reads bytes 17404 to 17407 of 17408.
    std::memcpy(&copy, vertices.data() + (67 * 4 + 3) * 64 + 60, 4);
    EXPECT_EQ(copy, 67.0f);
    const std::vector<uint8> indices = ReadIndexBuffer(record.m_pIndexBuffer);
    uint16 last = 0;
    std::memcpy(&last, indices.data() + indices.size() - 2, 2);
    // Indices are shifted by four per copy, so the last corner of the last copy is vertex 271.
    // Unshifted indices would end in 3 and draw the first copy 68 times.
    EXPECT_EQ(last, 67 * 4 + 3);
}

// 1000 vertices a copy: 65 copies fit 16-bit indices, the 66th would wrap.
TEST_F(InstancingRendererSM2, CopiesStopWhereSixteenBitIndicesEnd)
{
    // 250 quads give 1000 vertices and 1500 indices. The two limits then differ: vertex numbers
    // bound the copies in the buffer, the index count bounds the copies in one draw.
    Write("data/big.model", QuadStripModelFile(250, 0.01f));
    SInstancedModel& big = Model("data/big.model");
    Place(big, 1);
    Instancing()->PreRender();
    const INSTANCING_BUFFER& record = *big.data.m_pInstancingBase->m_pBuffer;
    EXPECT_EQ(record.m_VerticesPerInstance, 1000u);
    EXPECT_EQ(record.m_VerticesWritten, 65u * 1000u);
    // And no draw takes more indices than 16 bits count: 65535 / 1500.
    EXPECT_EQ(big.data.m_pInstancingBase->m_InstancesPerDraw, 43u);
    const std::vector<uint8> indices = ReadIndexBuffer(record.m_pIndexBuffer);
    ASSERT_EQ(indices.size(), 65u * 1500u * 2u);
    uint16 first = 0;
    // Copy 64, the last of the 65, starts at vertex 64 x 1000 = 64000, which still fits 16 bits
    // unwrapped.
    std::memcpy(&first, indices.data() + 64u * 1500u * 2u, 2);
    EXPECT_EQ(first, 64000);
}

TEST_F(InstancingRendererSM2, BatchesOfSixtyEightAndTheRemainder)
{
    Write("data/tree.model", SimpleModelFile());
    SInstancedModel& tree = Model("data/tree.model");
    const std::vector<CInstancingRenderObject*> objects = Place(tree, 150);
    // The replicated buffers and the shader must be ready before RenderBatch, which the test calls
    // directly instead of going through a frame.
    Instancing()->PreRender();
    ASSERT_NE(tree.material.m_pShader, nullptr);
    // The middle value is 0 for instances that can be batched; the tests that draw an object alone
    // pass 1.
    const INSTANCING_CRITERION key {&tree.data, 0, 0};
    // 150 splits into 68 + 68 + 14. With 136 the second batch is exactly full, and the closing
    // flush of nothing still counts as a third call, though it draws no instance.
    for (const auto& [count, draws, calls] :
         {std::tuple<size_t, std::vector<uint32>, uint32> {150, {68, 68, 14}, 3}, {136, {68, 68}, 3}, {1, {1}, 1}}) {
        SCOPED_TRACE(count);
        // A fresh renderer per case, as the counters would otherwise add up.
        auto renderer = CountingRenderer();
        CInstancingRenderer::Batch batch = AsBatch(std::vector<CInstancingRenderObject*>(objects.begin(), objects.begin() + count));
        renderer->RenderBatch(batch, key);
        EXPECT_EQ(renderer->m_Draws, draws);
        EXPECT_EQ(renderer->m_RenderedInstances, count);
        EXPECT_EQ(renderer->m_DrawCalls, calls);
        EXPECT_EQ(renderer->m_SingleRendered, 0u);
    }
}

TEST_F(InstancingRendererSM2, TurnedOrTintedInstancesTakeTheGeneralPath)
{
    Write("data/tree.model", SimpleModelFile());
    SInstancedModel& tree = Model("data/tree.model");
    CInstancingRenderObject* object = Place(tree, 1).front();
    // The sine and cosine of 45 degrees are both 0.7071, so a quaternion with this value on one
    // axis and in w is a quarter turn about that axis.
    const float half = std::sqrt(0.5f);
    struct Case
    {
        D3DXQUATERNION rotation;
        float colour[4];
        uint8 general;
        uint8 transparent;
    };
    // A quarter turn about y stays on the batched path, since the record carries a heading; the
    // same turn about x or z does not fit it. A tint also leaves the batched path, and an alpha
    // below 1 marks the object transparent as well.
    const Case cases[] = {
        {{0, half, 0, half}, {1, 1, 1, 1}, 0, 0}, {{half, 0, 0, half}, {1, 1, 1, 1}, 1, 0},
        {{0, 0, half, half}, {1, 1, 1, 1}, 1, 0}, {{0, 0, 0, 1}, {1, 0.5f, 1, 1}, 1, 0},
        {{0, 0, 0, 1}, {1, 1, 1, 0.5f}, 1, 1},
    };
    for (const Case& c : cases) {
        object->SetRotation(c.rotation);
        // The flags are checked after both setters, because rotation and colour each have a say in
        // m_GeneralPath.
        object->SetColor(c.colour[0], c.colour[1], c.colour[2], c.colour[3]);
        EXPECT_EQ(object->m_GeneralPath, c.general);
        EXPECT_EQ(object->m_Transparent, c.transparent);
    }
    // The heading of a turn about the vertical axis.
    object->SetRotation(D3DXQUATERNION(0, half, 0, half));
    // A quarter turn has sine 1 and cosine 0. The absolute value leaves the direction of the turn
    // open, and the third element repeats the sine.
    EXPECT_NEAR(std::fabs(object->m_HeadingSinCos[0]), 1.0f, 1e-5f);
    EXPECT_NEAR(object->m_HeadingSinCos[1], 0.0f, 1e-5f);
    EXPECT_EQ(object->m_HeadingSinCos[2], object->m_HeadingSinCos[0]);

    // Without instancing every object is drawn alone.
    Instanced()->m_Mode = CInstancingRenderer::MODE_NONE;
    // The flag is worked out in the setter, so changing the mode alone would leave the old value.
    // White and upright, this object would be batched in the other modes.
    object->SetColor(1, 1, 1, 1);
    EXPECT_EQ(object->m_GeneralPath, 1);
    Instancing()->PreRender();
    auto renderer = CountingRenderer();
    CInstancingRenderer::Batch batch = AsBatch({object});
    renderer->RenderBatch(batch, INSTANCING_CRITERION {&tree.data, 1, 0});
    EXPECT_EQ(renderer->m_SingleRendered, 1u);
    EXPECT_EQ(renderer->m_RenderedInstances, 0u);
    // An object drawn alone does not pass through DrawInstances with a count, so it shows up in
    // m_SingleRendered and not among the batches.
    EXPECT_TRUE(renderer->m_Draws.empty());
}

TEST_F(InstancingRendererSM3, PhaseThreeDrawsOnlyTheCutOutShader)
{
    Write("data/tree.model", SimpleModelFile());
    // The cut-out choice, here the vegetation effect under its file name.
    std::filesystem::copy_file(m_Folder / "data/system/shaders/fx/instancing_vegetation.fx",
                               m_Folder / "data/system/shaders/fx/instancing_cutout.fx");
    SInstancedModel& plain = Model("data/tree.model");
    // Model builds and compiles the shader at once, so the effect file copied above has to be in
    // place before this call.
    SInstancedModel& cutOut = Model("data/tree.model", 4);
    const std::vector<CInstancingRenderObject*> plainObjects = Place(plain, 2);
    const std::vector<CInstancingRenderObject*> cutOutObjects = Place(cutOut, 3);
    Instancing()->PreRender();
    struct Case
    {
        int32 phase;
        uint32 plainDrawn;
        uint32 cutOutDrawn;
    };
    // Phases 0 and 2 draw the two plain trees and skip the cut-out ones; phase 3 does the reverse
    // with its three.
    for (const Case& c : {Case {0, 2, 0}, Case {3, 0, 3}, Case {2, 2, 0}}) {
        SCOPED_TRACE(c.phase);
        m_Engine->SetDrawParameter(c.phase);
        CInstancingRenderer& renderer = *Instanced();
        // This is the engine's own renderer, whose count would carry over from the previous case.
        // The cut-out share is later found by subtracting the plain one.
        renderer.m_RenderedInstances = 0;
        CInstancingRenderer::Batch a = AsBatch(plainObjects);
        renderer.RenderBatch(a, INSTANCING_CRITERION {&plain.data, 0, 0});
        const uint32 plainDrawn = renderer.m_RenderedInstances;
        CInstancingRenderer::Batch b = AsBatch(cutOutObjects);
        renderer.RenderBatch(b, INSTANCING_CRITERION {&cutOut.data, 0, 0});
        EXPECT_EQ(plainDrawn, c.plainDrawn);
        EXPECT_EQ(renderer.m_RenderedInstances - plainDrawn, c.cutOutDrawn);
    }
    m_Engine->SetDrawParameter(0);
}

TEST_F(InstancingRendererSM3, AViewWithoutTheMainPassBitDrawsOnlyInPhaseZero)
{
    Write("data/tree.model", SimpleModelFile());
    SInstancedModel& tree = Model("data/tree.model");
    for (CInstancingRenderObject* object : Place(tree, 4)) {
        // Drawn in the main pass (0x1) and in the pass 0x40.
        object->m_Word3 = 0x20000;
        object->m_Word4 = 0x800;
        Instanced()->AddObject(object);
    }
    Instancing()->PreRender();
    // Sorting follows the adding and comes before Render. The sorted list survives a Render, which
    // lets the three cases below draw the same four objects.
    Instanced()->SortObjects();
    struct Case
    {
        uint32 passBits;
        int32 phase;
        uint32 drawn;
    };
    // The objects stay the same and the view changes: with the main pass bit they are drawn in
    // phase 2, with 0x40 alone they are skipped there and drawn in phase 0.
    for (const Case& c : {Case {0x1, 2, 4}, Case {0x40, 2, 0}, Case {0x40, 0, 4}}) {
        SCOPED_TRACE(::testing::Message() << c.passBits << " phase " << c.phase);
        m_Engine->SetPassFlags(c.passBits);
        m_Engine->SetDrawParameter(c.phase);
        Instanced()->m_RenderedInstances = 0;
        Instanced()->Render();
        EXPECT_EQ(Instanced()->m_RenderedInstances, c.drawn);
    }
    m_Engine->SetDrawParameter(0);
    Instanced()->NewFrame();
}

TEST_F(InstancingRendererSM3, TheRecordAndTheColourModifier)
{
    Write("data/tree.model", SimpleModelFile());
    SInstancedModel& tree = Model("data/tree.model");
    CInstancingRenderObject* object = Place(tree, 1).front();
    object->m_Position[0] = 2.0f;
    object->m_Scale = 3.0f;
    object->m_DamageFactor = 0.25f;
    object->m_VariationSelector = 0.5f;
    // Besides its answer, IsNewFrame refreshes m_ColorModifier, which WriteRecord then copies, so
    // it has to run first.
    EXPECT_TRUE(object->IsNewFrame());
    // No colours: the renderer's default.
    float record[12];
    object->WriteRecord(record);
    // Position and scale come first, then the heading of an unturned object as sine 0, cosine 1,
    // sine 0. The last four floats are the colour modifier: the default tint, and 1 - 0.25 = 0.75
    // from the damage factor.
    const float expected[12] = {2, 0, 0, 3, 0, 1, 0, 0.6705882f, 0.8333333f, 0.8333333f, 0.8333333f, 0.75f};
    for (int32 i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(record[i], expected[i]) << i;
    tree.data.m_Colors = {{{0.1f, 0.2f, 0.3f, 0.4f}}, {{0.5f, 0.6f, 0.7f, 0.8f}}};
    object->IsNewFrame();
    // A selector of 0.5 over two colours picks the second one whole; a blend would give 0.3. The
    // fourth element still follows the damage and not the colour's 0.8.
    EXPECT_FLOAT_EQ(object->m_ColorModifier[0], 0.5f);
    EXPECT_FLOAT_EQ(object->m_ColorModifier[3], 0.75f);
}

TEST_F(InstancingRendererSM3, CollapsingModelsPackTheirReferenceBytes)
{
    Write("data/house.model", SimpleModelFile());
    SInstancedModel& house = Model("data/house.model", 3);
    CInstancingRenderObject* object = Place(house, 1).front();
    // Shader choice 3 must make the derived object, since that is the type with the packing tested
    // below.
    ASSERT_NE(dynamic_cast<CInstancingModelRenderObject*>(object), nullptr);
    // Four levels, the first in the lowest byte: 0, 200, 255 and 10.
    const int32 bytes = 0 | (200 << 8) | (255 << 16) | (10 << 24);
    EXPECT_TRUE(house.node.SetProperty(138, reinterpret_cast<const uint8*>(&bytes), 4));
    object->m_DamageFactor = 0.5f;
    object->IsNewFrame();
    // Damage 0.5 scales to 127, whose step is 85; rounding up to 128 would give 110. Each level
    // takes the larger of its own step and the damage's, so the four become 85, 150, 255 and 85.
    // They pack in pairs as whole part and 256ths: 85 + 150/256 and 255 + 85/256.
    EXPECT_EQ(object->m_ColorModifier[1], 85.5859375f);
    EXPECT_EQ(object->m_ColorModifier[2], 255.33203125f);
    // Both ends of each band are listed, because an error in a comparison would show there first.
    // The last row has no damage, so the level 200 alone decides and gives 150.
    const int32 steps[][3] = {{0, 0, 0}, {1, 0, 40}, {63, 0, 40}, {64, 0, 85}, {127, 0, 85}, {128, 0, 110},
                              {191, 0, 110}, {192, 0, 150}, {254, 0, 150}, {255, 0, 255}, {0, 200, 150}};
    for (const auto& step : steps)
        EXPECT_EQ(CInstancingModelRenderObject::CollapseStep(step[0], step[1]), step[2]) << step[0] << " " << step[1];
}

// The level bytes of an instanced model, as a table of cases.
class InstancingLevels : public InstancingRendererSM3
{
};

TEST_F(InstancingLevels, FourLevelBytesPackIntoTwoFloatsOnlyForAFirstMaterialOfKindThree)
{
    Write("data/house.model", SimpleModelFile());
    SInstancedModel& house = Model("data/house.model", 3);
    CInstancingRenderObject* object = Place(house, 1).front();
    const int32 bytes = 0 | (255 << 8) | (100 << 16) | (200 << 24);
    ASSERT_TRUE(house.node.SetProperty(138, reinterpret_cast<const uint8*>(&bytes), 4));
    // Without damage the levels 0, 255, 100 and 200 keep their own steps 0, 255, 85 and 150. Full
    // damage lifts all four to 255, the largest value either half can hold.
    const struct
    {
        float factor;
        float first;
        float second;
    } cases[] = {{0.0f, 0.0f + 255.0f / 256.0f, 85.0f + 150.0f / 256.0f},
                 {1.0f, 255.0f + 255.0f / 256.0f, 255.0f + 255.0f / 256.0f}};
    for (const auto& c : cases) {
        object->m_DamageFactor = c.factor;
        object->IsNewFrame();
        EXPECT_EQ(object->m_ColorModifier[1], c.first) << c.factor;
        EXPECT_EQ(object->m_ColorModifier[2], c.second) << c.factor;
    }

    Write("data/tree.model", SimpleModelFile());
    SInstancedModel& tree = Model("data/tree.model", 2);
    CInstancingRenderObject* plain = Place(tree, 1).front();
    ASSERT_TRUE(tree.node.SetProperty(138, reinterpret_cast<const uint8*>(&bytes), 4));
    plain->m_DamageFactor = 0.0f;
    plain->IsNewFrame();
    // The first values are kept and compared after a second refresh, which shows that they are
    // stable and not merely different from the packed ones.
    const float modifier[2] = {plain->m_ColorModifier[1], plain->m_ColorModifier[2]};
    plain->IsNewFrame();
    EXPECT_EQ(plain->m_ColorModifier[1], modifier[0]) << "another material kind keeps the base's values";
    EXPECT_NE(plain->m_ColorModifier[1], 0.0f + 255.0f / 256.0f);
}

TEST(InstancingRenderer10, TheTenthVersionUsesInstanceIds)
{
    CWorkingFolder folder("quor-instancing10");
    std::unique_ptr<Platform::CPlatformWindow> window = MakeHeadlessWindow();
    ASSERT_NE(window, nullptr);
    auto engine = std::make_unique<CRenderEngine10>();
    // The first word is the device type, 3 for the Direct3D 10 front; the remaining words are
    // zero.
    int32 startup[CRenderEngine::kStartupWords] = {3};
    ASSERT_EQ(engine->Initialize(startup, TestDeviceSettings(*window), RenderSettingsRecord()), 1);
    auto* renderer = dynamic_cast<CInstancingRenderer10*>(engine->GetRenderer(RENDERER_INSTANCING));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetMode(), CInstancingRenderer::MODE_INDEX);
    // 85 instances of three constants make 255, so this front takes larger batches than the 68 of
    // the ninth version.
    EXPECT_EQ(renderer->GetMaxBatchSize(), 85u);
    EXPECT_EQ(renderer->GetConstantCount(), 255u);
    EXPECT_EQ(renderer->GetIndexStream(), nullptr);
    std::map<std::string, std::string> defines;
    for (const auto& define : engine->m_pDevice->GetShaderDefines()->GetDefines())
        defines[define.m_Name.GetString()] = define.m_Value.GetString();
    // The value of this define may be empty, so its presence is tested by count. Reading it with
    // square brackets would insert it into the map.
    EXPECT_EQ(defines.count("INSTANCING_INDEX"), 1u);
    EXPECT_EQ(defines["SPT_SW_INSTANCING_COUNT"], "255");
    EXPECT_EQ(defines["INST_FORMAT_MODEL_INST"], "\"p3n3g3b3c4t2,j1\"");
    // The engine goes before the window its device was set up with, and leftover messages are
    // cleared last so that later tests start without them.
    engine.reset();
    window.reset();
    Platform::ClearWindowMessages();
}


// A batched draw takes the point lights of the box around all its
// instances; an instance drawn alone takes those of its own box, in a record
// of its own.
TEST_F(InstancingRendererSM2, EachDrawIsLitByThePointLightsOfItsInstancesBox)
{
    Write("data/tree.model", SimpleModelFile());
    SInstancedModel& tree = Model("data/tree.model");
    const std::vector<CInstancingRenderObject*> row = Place(tree, 3);
    CInstancingRenderObject* alone = Place(tree, 1, 50.0f).front();
    auto* lights = dynamic_cast<CLightManager*>(m_Engine->GetManager(MANAGER_LIGHT));
    ASSERT_NE(lights, nullptr);
    // Up to three lights are allowed per draw, so finding a single one below is due to range and
    // not to this limit.
    lights->SetPointLightsPerObject(3);
    // Two short-ranged lamps: one over the row, one over the lone tree.
    std::vector<CLight*> lamps;
    for (const float x : {1.0f, 50.0f}) {
        SLightDescription lamp {};
        lamp.m_Type = CLight::LT_POINT;
        lamp.m_Position[0] = x;
        lamp.m_Position[1] = 1.0f;
        for (float& channel : lamp.m_Diffuse)
            channel = 1.0f;
        // Attenuation 1 / (1 + 10d) leaves an eleventh of the light at one unit and about 1/491 at
        // the 49 units between the lamps.
        lamp.m_Attenuation0 = 1.0f;
        lamp.m_Attenuation1 = 10.0f;
        CLight* light = lights->AllocateLight();
        light->SetLightDescription(lamp)->ComputeLightRange();
        ASSERT_EQ(lights->AddLight(light), 1);
        lamps.push_back(light);
    }
    // The constant is looked up once and read after both draws; it shows the values of the latest
    // one.
    const CConstant* positions = Device()->GetConstantsCache()->FindConstant("cLgtPointPosition");
    ASSERT_NE(positions, nullptr);
    Instancing()->PreRender();
    auto renderer = CountingRenderer();
    CInstancingRenderer::Batch batch = AsBatch(row);
    renderer->RenderBatch(batch, INSTANCING_CRITERION {&tree.data, 0, 0});
    ASSERT_NE(renderer->m_pBatchLighting, nullptr);
    EXPECT_LE(renderer->m_pBatchLighting->m_BoxMin[0], 0.0f);
    EXPECT_GE(renderer->m_pBatchLighting->m_BoxMax[0], 2.0f) << "the box holds every instance";
    EXPECT_EQ(positions->GetFloats()[0], 1.0f);
    EXPECT_FLOAT_EQ(positions->GetFloats()[3], 1.1f) << "the row's lamp only";

    // The mode is changed on the engine's renderer, and PreRender runs again before the lone tree
    // is drawn under a key with 1 in the middle.
    Instanced()->m_Mode = CInstancingRenderer::MODE_NONE;
    Instancing()->PreRender();
    auto single = CountingRenderer();
    CInstancingRenderer::Batch lone = AsBatch({alone});
    single->RenderBatch(lone, INSTANCING_CRITERION {&tree.data, 1, 0});
    EXPECT_EQ(single->m_SingleRendered, 1u);
    ASSERT_NE(alone->m_pLightingData, nullptr);
    // The lone tree has a lighting record of its own with one lamp, and the shared constant now
    // holds x = 50 in place of the row's 1.
    EXPECT_EQ(alone->m_pLightingData->m_LightCount, 1);
    EXPECT_EQ(positions->GetFloats()[0], 50.0f);
    for (CLight* lamp : lamps) {
        // The lamps came from the light manager, so they are taken off its list and then given
        // back to it, not deleted here.
        lights->RemoveLight(lamp);
        lights->FreeLight(lamp);
    }
}
