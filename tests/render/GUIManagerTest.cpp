// The GUI manager on the Direct3D 9 front through the command interface: the
// red quad end to end, batching, the buffer refill, clip rectangles, modes,
// the frame's reset, and the effect file choosing the pixels.

#include "render/core/ConstantsCache.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/d3d9/Shader9.h"
#include "tests/render/GUITestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using QuorTest::GUIEngineFixture;

// Leaves the engine unstarted, so a test can alter the data folder first and then call Start()
// itself.
class GUIQuadTest : public GUIEngineFixture
{
};

// Starts the engine in SetUp, for tests that use the data set as it is.
class GUIManagerTest : public GUIEngineFixture
{
protected:
    void SetUp() override
    {
        GUIEngineFixture::SetUp();
        ASSERT_TRUE(Start());
    }

    // Null when the cache has no constant of that name, which lets the start test use it as a
    // check for existence.
    const float* Constant(const char* name) const
    {
        CConstant* constant = Device()->GetConstantsCache()->FindConstant(name);
        return constant ? constant->GetFloats() : nullptr;
    }
    // The index must name a batch: the draw list also holds clip items, and the cast does not look
    // at the item's kind.
    const _GUITYPE_ICON& Batch(size_t index) const
    {
        return *static_cast<const _GUITYPE_ICON*>(GUI()->GetDrawList()[index]->Payload);
    }
    // Default vertices, four to a quad; the tests that use them look at counts and ranges, not at
    // pixels.
    void AddQuads(int32 count)
    {
        SGUIScreenVertex vertex;
        for (int32 i = 0; i < count * 4; ++i)
            GUI()->AddScreenVertex(vertex);
    }
};

TEST_F(GUIQuadTest, TheRedQuadCoversExactlyItsPixels)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(GUI()->GetIconShader(), nullptr);
    const std::vector<uint8> pixels = RedQuadFrame();
    // The corners are inclusive, so 8 to 23 is 16 pixels each way: 256 inside and 64 x 64 - 256 =
    // 3840 outside.
    const std::pair<int32, int32> misses = Misses(pixels, 8, 8, 23, 23);
    EXPECT_EQ(misses.first, 0) << "of the 256 inside";
    EXPECT_EQ(misses.second, 0) << "of the 3840 outside";
    EXPECT_TRUE(GUI()->GetDrawList().empty()) << "the frame forgets its items";
}

// The ".fx" file is the only source of the pixels: a pixel shader that
// answers blue draws blue.
TEST_F(GUIQuadTest, TheEffectFileChoosesThePixelsColour)
{
    // The edit has to come before Start(), which loads the effect.
    const std::filesystem::path file = m_Folder / "data/system/shaders/fx/gui_icon_p4c1t2t2.fx";
    std::string source = QuorTest::ReadTextFile(file);
    const std::string untextured = "void main() { outColor = vColor; }";
    const size_t at = source.find(untextured);
    // If the shader text changes, the test stops here instead of running with an unmodified
    // effect.
    ASSERT_NE(at, std::string::npos);
    source.replace(at, untextured.size(), "void main() { outColor = float4(0.0, 0.0, 1.0, 1.0); }");
    QuorTest::WriteTextFile(file, source);
    ASSERT_TRUE(Start());
    const std::vector<uint8> pixels = RedQuadFrame();
    // Blue comes first in IsPixel. The frame still asks for a red quad, so blue can only come from
    // the replaced shader body.
    EXPECT_TRUE(IsPixel(pixels, 16, 16, 255, 0, 0));
    EXPECT_EQ(RedPixels(pixels), 0);
}

TEST_F(GUIManagerTest, TheStartMakesTheBuffersTheEffectsAndTheConstants)
{
    CGUIManager* gui = GUI();
    ASSERT_NE(gui->GetVertexBuffer(), nullptr);
    ASSERT_NE(gui->GetIndexBuffer(), nullptr);
    // The last index is 3999, so there is room for 4000 vertices of 36 bytes. The index buffer's
    // 12000 bytes are 6000 words, six for each of 1000 quads.
    EXPECT_EQ(gui->GetVertexBuffer()->GetSize(), 144000);
    EXPECT_TRUE(gui->GetVertexBuffer()->IsDynamic());
    EXPECT_EQ(gui->GetIndexBuffer()->GetSize(), 12000);
    auto* native = static_cast<IDirect3DIndexBuffer9*>(gui->GetIndexBuffer()->GetNativeResource());
    std::vector<uint8> bytes;
    ASSERT_EQ(ReadBufferContent(native, bytes), S_OK);
    ASSERT_EQ(bytes.size(), 12000u);
    std::vector<uint16> words(6000);
    std::memcpy(words.data(), bytes.data(), bytes.size());
    const std::vector<uint16> first(words.begin(), words.begin() + 6);
    const std::vector<uint16> last(words.end() - 6, words.end());
    // Quad n uses 4n plus 0, 2, 1 and 1, 2, 3. The last is n = 999, which starts at 3996.
    EXPECT_EQ(first, (std::vector<uint16> {0, 2, 1, 1, 2, 3}));
    EXPECT_EQ(last, (std::vector<uint16> {3996, 3998, 3997, 3997, 3998, 3999}));
    auto* icon = dynamic_cast<CShader9*>(gui->GetIconShader());
    auto* line = dynamic_cast<CShader9*>(gui->GetLineShader());
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(icon->GetTechniques().size(), 11u);
    EXPECT_EQ(line->GetTechniques().size(), 6u);
    EXPECT_NE(Constant("cHighlightColor"), nullptr);
    EXPECT_NE(Constant("cGUITextureSize"), nullptr);
    EXPECT_NE(gui->GetMiniMap(), nullptr);
}

// Follows the draw list through its three outcomes: equal parameters extend the last batch, an
// empty last batch is overwritten, and anything else appends an item. Start and End count vertices
// in the shared store.
TEST_F(GUIManagerTest, EqualParametersContinueTheBatchAndAnEmptyOneIsReused)
{
    CGUIManager* gui = GUI();
    CShader* icon = gui->GetIconShader();
    gui->BeginBatch(nullptr, nullptr, nullptr, nullptr, 2, 0xFF00FF00u);
    AddQuads(1);
    gui->BeginBatch(nullptr, nullptr, nullptr, icon, 2, 0xFF00FF00u);
    AddQuads(1);
    ASSERT_EQ(gui->GetDrawList().size(), 1u) << "a null shader is the icon shader";
    // Another colour starts a batch; one more without vertices is reused.
    gui->BeginBatch(nullptr, nullptr, nullptr, icon, 2, 0xFF0000FFu);
    // The mode differs from the line above, but that batch holds no vertices yet, so its
    // parameters are replaced in place and the list stays at two.
    gui->BeginBatch(nullptr, nullptr, nullptr, icon, 0, 0xFF0000FFu);
    ASSERT_EQ(gui->GetDrawList().size(), 2u);
    EXPECT_EQ(Batch(1).Mode, 0);
    // Two quads went into the first batch, so the second starts at vertex 8.
    EXPECT_EQ(Batch(1).Start, 8u);
    AddQuads(1);
    // An item of another kind between two equal batches starts a new one.
    gui->ResetClipRect();
    gui->BeginBatch(nullptr, nullptr, nullptr, icon, 0, 0xFF0000FFu);
    // Two batches, the clip item and the new batch. The clip item has to stay between them, or the
    // later quads would be drawn under the wrong clip state.
    ASSERT_EQ(gui->GetDrawList().size(), 4u);
    EXPECT_EQ(gui->GetDrawList()[3]->Kind, GUIITEM_BATCH);
    // A batch ends where the next begins: 8 after two quads, 12 after the third.
    EXPECT_EQ(Batch(0).End, 8u);
    EXPECT_EQ(Batch(1).End, 12u);
    gui->EndFrame();
    EXPECT_TRUE(gui->GetDrawList().empty());
    EXPECT_EQ(gui->GetStoreCount(), 0u);
}

TEST_F(GUIManagerTest, FifteenHundredQuadsInOneBatchDrawWithTwoDrawCalls)
{
    BeginFrame();
    RedUntextured();
    // The quads lie on the same 16 x 16 pixels, so the picture is that of one quad and only the
    // draw count tells them apart.
    for (int32 i = 0; i < 1500; ++i)
        Quad(8, 8, 24, 24);
    EndFrame();
    // Taken before Frame(), which runs the queued commands; until then nothing has been drawn.
    const uint64 before = GetDrawCallCount();
    const std::vector<uint8> pixels = Frame();
    // The index buffer covers 1000 quads, so the batch of 1500 has to be split, although its
    // parameters never change.
    EXPECT_EQ(GetDrawCallCount() - before, 2u) << "1,000 and 500 quads";
    EXPECT_EQ(GUI()->GetLastDrawCalls(), 2u);
    // 1500 quads need 6000 vertices, which is 15 steps of 400.
    EXPECT_GE(GUI()->GetStoreCapacity(), 6000u) << "the store grew by 400 at a time";
    EXPECT_EQ(GUI()->GetStoreCapacity() % 400, 0u);
    const std::pair<int32, int32> misses = Misses(pixels, 8, 8, 23, 23);
    EXPECT_EQ(misses.first + misses.second, 0);
}

// Each case draws the same quad, columns and rows 8 to 23, under another clip rectangle given as
// left, top, right, bottom. A left limit of 16, for example, leaves 8 columns of 16 rows, 128
// pixels.
TEST_F(GUIManagerTest, ClipRectanglesCutTheQuadsThatFollow)
{
    struct SCase
    {
        const char* name;
        int32 clip[4];
        int32 red;
        // The first red column, -1 for none.
        int32 firstColumn;
    } const cases[] = {
        {"left part", {0, 0, 16, 64}, 128, 8},
        {"beside the quad", {40, 0, 64, 64}, 0, -1},
        {"inverted", {30, 0, 10, 64}, 0, -1},
        {"empty height", {0, 20, 64, 20}, 0, -1},
        {"past the screen", {16, 0, 200, 300}, 128, 16},
    };
    for (const SCase& c : cases) {
        // The clip item first: the batch the colour command starts follows it.
        BeginFrame();
        Clip(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        RedUntextured();
        Quad(8, 8, 24, 24);
        // The last clip state stays on the device after the GUI is drawn.
        ClipReset();
        EndFrame();
        const std::vector<uint8> pixels = Frame();
        EXPECT_EQ(RedPixels(pixels), c.red) << c.name;
        if (c.firstColumn >= 0) {
            // The count alone would not tell which half is left; the first red column and its left
            // neighbour fix the edge.
            EXPECT_TRUE(IsPixel(pixels, c.firstColumn, 8, 0, 0, 255)) << c.name;
            EXPECT_FALSE(IsPixel(pixels, c.firstColumn - 1, 8, 0, 0, 255)) << c.name;
        }
    }
}

TEST_F(GUIManagerTest, AClipResetDrawsAgainWithTheViewportOfTheStart)
{
    BeginFrame();
    // Left is greater than right, so this clip hides the first quad completely.
    Clip(30, 0, 10, 64);
    RedUntextured();
    Quad(8, 8, 24, 24);
    ClipReset();
    // A batch after the reset: the same parameters again after another item.
    RedUntextured();
    Quad(40, 40, 56, 56);
    EndFrame();
    const std::vector<uint8> pixels = Frame();
    // 256 is one quad's area: the second is whole and the first has left nothing.
    EXPECT_EQ(RedPixels(pixels), 256);
    EXPECT_TRUE(IsPixel(pixels, 40, 40, 0, 0, 255));
    EXPECT_FALSE(IsPixel(pixels, 8, 8, 0, 0, 255));
    Viewport viewport;
    ASSERT_EQ(Device()->GetViewport(viewport), 1);
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Width, 64u);
    EXPECT_EQ(viewport.Height, 64u);
}

TEST_F(GUIManagerTest, ModeTwoSetsTheTextureSizeToOnesAndTheColourBytesOver255)
{
    // A value that mode 2 would not set, so the ones read later must have been written by the
    // frame and are no leftover default.
    const float five[4] = {5, 5, 5, 5};
    CConstantsCache* constants = Device()->GetConstantsCache();
    constants->SetVectors(constants->RegisterConstant("cGUITextureSize", CT_VECTOR, 1), five, 1, false);
    BeginFrame();
    // The bytes are alpha 0x80, red 0xFF, green 0x33, blue 0; the constant holds them as red,
    // green, blue, alpha, so 0x33 / 255 = 0.2 is its second float.
    Colour(0x80FF3300u);
    NoTexture();
    Mode(2);
    Quad(8, 8, 24, 24);
    EndFrame();
    Frame();
    const float* size = Constant("cGUITextureSize");
    ASSERT_NE(size, nullptr);
    for (int32 i = 0; i < 4; ++i)
        EXPECT_EQ(size[i], 1.0f);
    const float* highlight = Constant("cHighlightColor");
    ASSERT_NE(highlight, nullptr);
    EXPECT_FLOAT_EQ(highlight[0], 1.0f);
    EXPECT_FLOAT_EQ(highlight[1], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(highlight[2], 0.0f);
    EXPECT_FLOAT_EQ(highlight[3], 0x80 / 255.0f);
}

TEST_F(GUIManagerTest, FrameBlurWithPostEffectsOffIsModeZero)
{
    CGUIManager* gui = GUI();
    // The request is stored as mode 0 at once, in the manager as well as in the batch it starts.
    gui->SetMode(10);
    EXPECT_EQ(gui->GetMode(), 0);
    ASSERT_EQ(gui->GetDrawList().size(), 1u);
    EXPECT_EQ(Batch(0).Mode, 0);
    // A mode other than the replaced one is kept as given.
    gui->SetMode(7);
    EXPECT_EQ(Batch(0).Mode, 7) << "the empty batch is reused";
    gui->EndFrame();
}

TEST_F(GUIManagerTest, EveryFrameStartsWithColourZero)
{
    // Leaves red behind as the last colour set, so the zero that follows shows a reset and not
    // merely an initial value.
    RedQuadFrame();
    EXPECT_EQ(GUI()->GetColour(), 0u);
    EXPECT_EQ(GUI()->GetMode(), 0);
    // No colour command: the batch colour is black with zero alpha, which
    // leaves the untextured quad its vertices' own colour (white).
    BeginFrame();
    NoTexture();
    Mode(2);
    Quad(8, 8, 24, 24);
    EndFrame();
    const std::vector<uint8> pixels = Frame();
    int32 white = 0;
    for (int32 y = 0; y < 64; ++y)
        for (int32 x = 0; x < 64; ++x)
            white += IsPixel(pixels, x, y, 255, 255, 255);
    // Exactly the quad's 16 x 16 pixels; red left over from the first frame would show in the
    // check below.
    EXPECT_EQ(white, 256);
    EXPECT_EQ(RedPixels(pixels), 0);
}

// cGUITextureSize is declared by the icon effect and read by no pass: the
// binding never sends it, while the highlight colour is sent.
TEST_F(GUIManagerTest, AParameterNoPassUsesIsNeverUploaded)
{
    RedQuadFrame();
    auto* icon = dynamic_cast<CShader9*>(GUI()->GetIconShader());
    ASSERT_NE(icon, nullptr);
    ID3DXEffect* effect = icon->GetEffect();
    EXPECT_EQ(GetEffectUploads(effect, effect->GetParameterByName(nullptr, "cGUITextureSize")), 0u);
    // The positive count shows that uploads are being recorded, without which the zero above would
    // prove nothing.
    EXPECT_GT(GetEffectUploads(effect, effect->GetParameterByName(nullptr, "cHighlightColor")), 0u);
}

} // namespace
