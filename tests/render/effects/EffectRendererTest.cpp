// The effect renderer on the headless engine: its passes, the sort flag at
// the elevation limit, far-first drawing, the batching job with the
// scheduler started and not, the keys kept across frames; and a billboard
// and an arrow on screen through the engine's frame on both fronts.

#include "platform/image/Image.h"
#include "render/effects/ArrowEffectHandle.h"
#include "render/effects/BillboardEffect.h"
#include "render/device/Direct3D10.h"
#include "render/resources/Shader.h"
#include "tests/render/BackBufferRGB.h"
#include "tests/render/effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace QuorTest;

namespace
{
// Places effect objects, aims the camera and steps the effect renderer by hand through new frame,
// adding objects, begin frame and render, then reads its batches. A variant repeats the batching
// with worker threads. The on-screen tests go through the engine's whole frame instead and count
// red pixels in a 64 by 64 back buffer, once per device type. Placed objects are kept in the
// fixture's list, which releases them at teardown and from which the on-screen frame takes the
// last one.
class EffectRendererTest : public EffectObjectsFixture
{
protected:
    CEffectRenderObject* Place(float x, float y, float z, const std::string& file = "data/effects/one.efc")
    {
        // The plain billboard is written only when the file is absent. Several calls then share
        // one file, and an effect a test wrote beforehand under its own name is not overwritten.
        if (!std::filesystem::exists(m_Folder / file))
            WriteText(file, SubEffect(0, 3, Element("LifeTime", "1000")));
        CEffectRenderObject* object = Effects()->CreateRenderObject(file.c_str());
        EFFECT_TRANSFORM placement = object->GetTransform();
        placement.Position[0] = x;
        placement.Position[1] = y;
        placement.Position[2] = z;
        object->SetTransform(&placement);
        m_Objects.push_back(object);
        return object;
    }
    void Look(const D3DXVECTOR3& position, const D3DXVECTOR3& target)
    {
        m_Camera->m_Position = position;
        m_Camera->m_Target = target;
        m_Camera->m_Up = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
        // The pose is written straight into the camera's fields, so the dirty flags have to be
        // raised by hand for its matrices to be computed again.
        m_Camera->m_DirtyFlags |= CCamera::kPoseDirty | CCamera::kProjectionDirty;
    }
};

TEST_F(EffectRendererTest, ThePassTableHasTenPassesOfTheEffectMask)
{
    const auto& entries = EffectRenderer()->GetPassEntries();
    ASSERT_EQ(entries.size(), 10u);
    const uint32 bits[10] = {0x1, 0x40, 0x80, 0x100, 0x200, 0x400, 0x1000, 0x2000, 0x4000, 0x8000};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].m_PassBit, bits[i]);
        // The index has to equal the place in the table, so a pass inserted in the middle fails
        // here for the entries after it.
        EXPECT_EQ(entries[i].m_Index, i);
    }
    // The first pass takes the objects with flag 0x20000, the render target a billboard has when
    // its file names none.
    EXPECT_EQ(entries[0].m_RenderFlagMask, 0x20000u);
    EXPECT_EQ(entries[1].m_PassFlagMask, 0x800u);
    EXPECT_EQ(entries[9].m_PassFlagMask, 0x2000000u);
    EXPECT_GE(EffectRenderer()->GetMassConfigConstant(), 0);
}

TEST_F(EffectRendererTest, EffectsAreSortedUnlessTheCameraLooksDownSteeperThanTheLimit)
{
    struct
    {
        float m_Elevation;
        int32 m_Flag;
    } const cases[] = {{0.0f, 1}, {-0.39f, 1}, {-0.41f, 0}, {-1.5f, 0}};
    for (const auto& c : cases) {
        // The target is one unit from the camera at (0, sin e, cos e), so the view's elevation is
        // exactly e. The cases -0.39 and -0.41 lie on either side of the limit.
        Look(D3DXVECTOR3(0.0f, 0.0f, 0.0f),
             D3DXVECTOR3(0.0f, std::sin(c.m_Elevation), std::cos(c.m_Elevation)));
        EXPECT_EQ(CEffectRenderer::ComputeSortFlag(m_Camera), c.m_Flag) << c.m_Elevation;
    }
}

TEST_F(EffectRendererTest, TheFarthestObjectIsDrawnFirst)
{
    // The distances 1, 9, 4 are in neither rising nor falling order, so leaving or merely
    // reversing the batch would fail. With 9 first and 1 last, 4 has to be in the middle.
    CEffectRenderer::Batch batch = {Place(0, 0, 1), Place(0, 0, 9), Place(0, 0, 4)};
    const float camera[3] = {0.0f, 0.0f, 0.0f};
    CEffectRenderer::SortFarthestFirst(batch, camera);
    EXPECT_EQ(static_cast<CEffectRenderObject*>(batch[0])->GetTransform().Position[2], 9.0f);
    EXPECT_EQ(static_cast<CEffectRenderObject*>(batch[2])->GetTransform().Position[2], 1.0f);
}

TEST_F(EffectRendererTest, AFrameWithoutObjectsQueuesNoJobAndKeysStayWithEmptyBatches)
{
    CEffectRenderer* renderer = EffectRenderer();
    renderer->NewFrame();
    renderer->BeginFrame();
    // With no object there is no job to wait for, so the batches are read without a Render. The
    // later frames read them after it.
    EXPECT_TRUE(renderer->GetBatches()[0].empty());
    renderer->NewFrame();
    renderer->AddObject(Place(0, 0, 1));
    renderer->BeginFrame();
    // Pass flag 1 selects the first pass, whose batches are the ones looked at.
    m_Engine->SetPassFlags(1);
    renderer->Render();
    ASSERT_EQ(renderer->GetBatches()[0].size(), 1u) << "one key for every effect object";
    EXPECT_EQ(renderer->GetBatches()[0].begin()->second.size(), 1u);
    // This frame adds no object. The key from the frame before remains with an empty batch, so
    // code that walks the batches has to accept empty ones.
    renderer->NewFrame();
    renderer->BeginFrame();
    renderer->Render();
    ASSERT_EQ(renderer->GetBatches()[0].size(), 1u) << "the key outlives its frame";
    EXPECT_TRUE(renderer->GetBatches()[0].begin()->second.empty());
}

TEST_F(EffectRendererTest, HandlesAreUpdatedInThePreparationAndTheColourMapIsBound)
{
    CEffectRenderObject* object = Place(0, 0, 1);
    SetTime(0);
    object->StartAll(0);
    SetTime(250);
    CEffectRenderer* renderer = EffectRenderer();
    renderer->NewFrame();
    renderer->AddObject(object);
    renderer->BeginFrame();
    EXPECT_TRUE(renderer->GetSimulationList().empty()) << "no particle handle";
    // The test never calls Update on the handle, so the sprite value 250 / 1000 = 0.25 below can
    // only come from this preparation.
    renderer->PrepareObjects();
    auto* billboard = dynamic_cast<CBillboardEffectHandle*>(object->GetHandles()[0]);
    EXPECT_FLOAT_EQ(billboard->m_Sprite[6], 0.25f);
    CConstant* map = Effects()->GetConstantCache()->GetConstant(Effects()->GetColorMapConstant());
    EXPECT_EQ(map->GetTexture(), Effects()->GetColorMapTexture());
}

class EffectRendererWorkers : public EffectRendererTest
{
protected:
    void SetUp() override
    {
        // The flag has to be set before the base SetUp, which creates the engine and decides there
        // whether the scheduler starts.
        m_Workers = true;
        EffectRendererTest::SetUp();
    }
};

TEST_F(EffectRendererWorkers, WithWorkerThreadsTheBatchesAreTheSame)
{
    // Without this check the test would also pass on an engine with no scheduler and would say
    // nothing about worker threads.
    ASSERT_NE(m_Engine->m_pJobScheduler, nullptr);
    CEffectRenderer* renderer = EffectRenderer();
    renderer->NewFrame();
    renderer->AddObject(Place(0, 0, 1));
    renderer->AddObject(Place(0, 0, 2));
    renderer->BeginFrame();
    m_Engine->SetPassFlags(1);
    renderer->Render();
    ASSERT_EQ(renderer->GetBatches()[0].size(), 1u);
    // Both objects land under the one key. The number is compared and not their order.
    EXPECT_EQ(renderer->GetBatches()[0].begin()->second.size(), 2u);
}

// A billboard on screen.
class EffectsOnScreen : public EffectRendererTest, public ::testing::WithParamInterface<int32>
{
protected:
    void SetUp() override
    {
        // The parameter, 2 or 3, has to be in place before the base SetUp creates the device.
        m_DeviceType = GetParam();
        EffectRendererTest::SetUp();
    }
    void WriteRedTexture()
    {
        // The vector starts zeroed, so writing only red and alpha leaves green and blue at 0.
        std::vector<uint8> texels(8 * 8 * 4);
        for (size_t i = 0; i < texels.size(); i += 4) {
            texels[i] = 255;
            texels[i + 3] = 255;
        }
        std::vector<uint8> png;
        // A failed ASSERT leaves only this helper. The calling test is marked as failed but goes
        // on.
        ASSERT_TRUE(Platform::Image::EncodePNG(texels.data(), 8, 8, Platform::Image::EChannelOrder::RGBA, true, png));
        Write("data/effects/red.png", png);
    }
    void WriteText(const std::string& relative, const std::string& text)
    {
        EffectRendererTest::WriteText(relative, text);
    }
    void Write(const std::string& relative, const std::vector<uint8>& bytes)
    {
        // The image may be the first file written below this folder, and an output stream does not
        // create directories.
        std::filesystem::create_directories((m_Folder / relative).parent_path());
        std::ofstream out(m_Folder / relative, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8> Frame()
    {
        m_Engine->BeginFrame(0, nullptr);
        m_Engine->SetPassFlags(1);
        // The object is added again for each frame because the renderer's list does not carry over
        // to the next one.
        EffectRenderer()->AddObject(m_Objects.back());
        m_Engine->RenderFrame(1);
        return BackBuffer();
    }
    std::vector<uint8> BackBuffer() { return ReadBackBufferRGB(m_Engine->m_pDevice); }
    static bool IsRed(const std::vector<uint8>& rgb, int32 x, int32 y)
    {
        // Rows are 64 pixels of 3 bytes without padding. Nothing checks the range, so x and y have
        // to be 0 to 63.
        const uint8* p = rgb.data() + (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 3;
        // The limits leave some room for filtering and rounding instead of asking for exactly 255,
        // 0, 0.
        return p[0] > 215 && p[1] < 40 && p[2] < 40;
    }
};

// Looking down from 10 with a field of view of 0.5 the 64 rows see
// 20 tan(0.25) = 5.107 units: the sprite of size 2 covers 25 rows and
// columns round the middle.
TEST_P(EffectsOnScreen, ABillboardOfSizeTwoCoversItsSquareAndAlphaZeroNothing)
{
    WriteRedTexture();
    // Tiling 1 and offset 0 show the whole texture, and the single colour knot of 1, 1, 1 with
    // alpha 1 leaves its red unchanged. The scale 2 is the size the pixel counts rest on.
    WriteText("data/effects/red.efc",
              SubEffect(0, 3,
                        Element("Texture0", "data\\effects\\red.png") +
                            Element("Shader", "data\\system\\shaders\\fx\\effect_billboard.fx") +
                            Element("LifeTime", "100000") + Element("AtlasTilingU", "1") +
                            Element("AtlasTilingV", "1") + Element("AtlasOffsetU", "0") +
                            Element("AtlasOffsetV", "0") + Element("ColorSize", "1") +
                            Element("ColorKnotX_0", "1") + Element("ColorKnotY_0", "1") +
                            Element("ColorKnotZ_0", "1") + Element("AlphaValueDef", "1") +
                            Element("ScaleValueDef", "2")));
    CEffectRenderObject* object = Place(0, 0, 0, "data/effects/red.efc");
    ASSERT_EQ(object->GetHandles().size(), 1u);
    SetTime(0);
    object->StartAll(0);
    SetTime(10);
    const std::vector<uint8> pixels = Frame();
    ASSERT_EQ(pixels.size(), 64u * 64u * 3u);
    int32 red = 0;
    int32 outside = 0;
    for (int32 y = 0; y < 64; ++y)
        for (int32 x = 0; x < 64; ++x) {
            // The middle lies between pixels 31 and 32. Under 11 from it are columns 21 to 42,
            // which makes 22 by 22 pixels that must be red. The sprite's edge is about 12.5 out,
            // so the ring between 11 and 14.5 is left unchecked.
            const bool inside = std::abs(x - 31.5) < 11.0 && std::abs(y - 31.5) < 11.0;
            const bool far = std::abs(x - 31.5) > 14.5 || std::abs(y - 31.5) > 14.5;
            const bool isRed = IsRed(pixels, x, y);
            red += inside && isRed ? 1 : 0;
            outside += far && isRed ? 1 : 0;
        }
    EXPECT_EQ(red, 22 * 22);
    EXPECT_EQ(outside, 0);

    EFFECT_TRANSFORM placement = object->GetTransform();
    // Only the alpha changes; the object is still running and still added to the frame, so an
    // empty picture is due to the alpha alone.
    placement.Colour = 0x00FFFFFFu;
    object->SetTransform(&placement);
    SetTime(20);
    const std::vector<uint8> hidden = Frame();
    int32 any = 0;
    for (int32 y = 0; y < 64; ++y)
        for (int32 x = 0; x < 64; ++x)
            any += IsRed(hidden, x, y) ? 1 : 0;
    EXPECT_EQ(any, 0);
}

// An arrow of length 4 across the view arcs over the middle at height 3;
// the red ribbon covers the middle once grown and leaves it when faded.
TEST_P(EffectsOnScreen, AGrownArrowCoversTheMiddleAndAFadedOneNothing)
{
    WriteRedTexture();
    WriteText("data/effects/arrow.efc",
              SubEffect(0, 6,
                        Element("Texture0", "data\\effects\\red.png") +
                            Element("Shader", "data\\system\\shaders\\fx\\effect_arrow.fx") +
                            Element("LifeTime", "500") + Element("Duration", "500") + Element("ColorSize", "1") +
                            Element("ColorKnotX_0", "1") + Element("ColorKnotY_0", "1") +
                            Element("ColorKnotZ_0", "1") + Element("AlphaValueDef", "1") +
                            Element("ScaleSize", "1") + Element("ScaleKnotX_0", "0.5")));
    CEffectRenderObject* object = Place(0, 0, 0, "data/effects/arrow.efc");
    ASSERT_EQ(object->GetHandles().size(), 1u);
    auto* arrow = dynamic_cast<CArrowEffectHandle*>(object->GetHandles()[0]);
    ASSERT_NE(arrow, nullptr);
    // The message is a 4-byte id followed by two points of three floats, 4 + 24 = 28 bytes. It is
    // packed with memcpy, so no struct padding can slip in.
    uint8 aim[28];
    const int32 id = CArrowEffectHandle::MESSAGE_POSITIONS;
    const float ends[6] = {2.0f, 0.0f, 0.0f, -2.0f, 0.0f, 0.0f};
    std::memcpy(aim, &id, 4);
    std::memcpy(aim + 4, ends, sizeof(ends));
    object->SendData(aim, sizeof(aim));
    // The loader reads the shader and the texture while frames run.
    for (int32 frame = 0; frame < 50 && (!arrow->GetDrawShader() || arrow->GetDrawShader()->BeginTechnique(0) == 0);
         ++frame)
        Frame();
    // The loop's condition opens a technique when BeginTechnique succeeds, so it has to be closed
    // before the next frame draws.
    arrow->GetDrawShader()->EndTechnique();
    SetTime(0);
    // The shader is ready by now, so a middle that is not red shows that the arrow waits for its
    // start.
    EXPECT_FALSE(IsRed(Frame(), 32, 32)) << "not started";
    object->StartAll(0);
    // The time is past the duration 500, and two frames are run, of which only the second is
    // examined.
    SetTime(1000);
    Frame();
    SetTime(1010);
    const std::vector<uint8> grown = Frame();
    EXPECT_EQ(arrow->m_DrawnSamples, 21);
    // The exact middle falls between these two pixels, so red in either one is enough.
    EXPECT_TRUE(IsRed(grown, 32, 32) || IsRed(grown, 31, 31));
    int32 red = 0;
    for (int32 y = 0; y < 64; ++y)
        for (int32 x = 0; x < 64; ++x)
            red += IsRed(grown, x, y) ? 1 : 0;
    // More than 64 red pixels is more than one full row, so a thin line or a stray spot does not
    // pass.
    EXPECT_GT(red, 64) << "a ribbon across the view";
    const int32 fade = CArrowEffectHandle::MESSAGE_FADE;
    // This message has no data after its id, so its size is the 4 bytes of the id. The next frame,
    // at 2000, comes 990 after the last one, well beyond the lifetime of 500.
    object->SendData(&fade, sizeof(fade));
    SetTime(2000);
    Frame();
    SetTime(2100);
    const std::vector<uint8> faded = Frame();
    EXPECT_FALSE(IsRed(faded, 32, 32));
}

// Each on-screen test runs once with 2 and once with 3; another value here would run both tests on
// that device type too.
INSTANTIATE_TEST_SUITE_P(BothFronts, EffectsOnScreen, ::testing::Values(2, 3));
} // namespace
