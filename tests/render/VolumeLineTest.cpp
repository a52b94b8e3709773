// Volume lines and GUI lines on the Direct3D 9 front of a headless window
// with the data set's shaders: the constant count, the shader keys and
// defines, what AddPrimitives refuses, the draws of queued and strip
// batches, and a GUI line through the line command lighting its rows.

#include "render/output/GUILine.h"
#include "render/device/RenderObject.h"
#include "render/renderers/Renderer.h"
#include "render/renderers/VolumeLineManager.h"
#include "render/renderers/VolumeLineRenderer.h"
#include "tests/render/GUITestSupport.h"

using namespace QuorTest;

namespace
{
// Drives the volume line renderer, the GUI line and the renderer base class by hand and checks
// return values, queue lengths and triangle counts. The fixture starts a GUI engine and opens a
// scene around a draw, so that the growth of the device's triangle list counter tells what was
// drawn. A queued batch passes from AddPrimitives through the engine's pass flags to Render and
// stays until NewFrame, while an immediate one is drawn inside the AddPrimitives call and
// therefore needs an open scene. The GUI line tests go from Set to Render, and one sends the line
// through the command queue and reads the pixels.
class VolumeLineTest : public GUIEngineFixture
{
protected:
    void SetUp() override
    {
        GUIEngineFixture::SetUp();
        ASSERT_TRUE(Start());
        // A fatal failure here ends SetUp and keeps the test body from running, so the tests can
        // dereference Renderer() without a check. The cast gives null for a missing renderer and
        // for one of another class alike.
        ASSERT_NE(Renderer(), nullptr);
    }
    CVolumeLineRenderer* Renderer() const
    {
        return dynamic_cast<CVolumeLineRenderer*>(Engine()->GetRenderer(RENDERER_VOLUMELINE));
    }
    // A running count, of use only as a difference between two readings.
    uint32 Triangles() const { return Device()->m_PrimitiveCounters[PT_TRIANGLELIST]; }
    // Draws inside a scene of its own; the triangles it counted.
    template <typename F> uint32 TrianglesOf(F&& draw)
    {
        EXPECT_EQ(Device()->BeginFrame(1), 1);
        // Read after BeginFrame and again before EndFrame, so that nothing but the work of draw
        // enters the difference.
        const uint32 before = Triangles();
        draw();
        const uint32 after = Triangles();
        EXPECT_EQ(Device()->EndFrame(0), 1);
        return after - before;
    }
    // Each record gets its index as float 0 and the index plus one as float 4, the rest stays
    // zero: record 3 runs from (3, 0, 0) to (4, 0, 0), where record 4 begins. Eight floats make a
    // 32 byte record, twelve a 48 byte one; fewer than five would write past the last record.
    static std::vector<float> Records(int32 count, int32 floatsPerRecord)
    {
        std::vector<float> records(static_cast<size_t>(count * floatsPerRecord));
        for (int32 i = 0; i < count; ++i) {
            records[static_cast<size_t>(i * floatsPerRecord)] = static_cast<float>(i);
            records[static_cast<size_t>(i * floatsPerRecord + 4)] = static_cast<float>(i + 1);
        }
        return records;
    }
};

TEST_F(VolumeLineTest, ADirect3D9DeviceOf256VectorsKeeps216AndTellsTheShaders)
{
    auto* manager = dynamic_cast<CVolumeLineManager*>(Engine()->GetManager(MANAGER_VOLUMELINE));
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Device()->GetMaxVertexShaderConstants(), 256);
    // 40 of the 256 vectors are kept back. Manager, renderer and shader define must agree on the
    // number, as a batch is cut into draws by it.
    EXPECT_EQ(manager->GetConstantCount(), 216);
    EXPECT_EQ(Renderer()->GetConstantCount(), 216);
    const CZQString* value = nullptr;
    for (const SShaderDefine& define : Device()->GetShaderDefines()->GetDefines())
        if (std::strcmp(define.m_Name.GetString(), "VOLUMELINE_CONST_COUNT") == 0)
            value = &define.m_Value;
    // Null means that no define of that name was in the list.
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value->GetString(), "216");
}

TEST_F(VolumeLineTest, TheKeyAndDefinesFollowFormatAndFlagsInTableOrder)
{
    VOLUMELINE_DESC description;
    description.Format = 2;
    description.Flags = VOLUMELINE_TEXTURED | VOLUMELINE_LIT | VOLUMELINE_PIXEL_WIDTH;
    // The format sits in the low two bits and the flags above them: 3 * 4 + 2 = 14. The pixel
    // width flag changes neither the key nor the defines, so both kinds of width share one shader.
    EXPECT_EQ(CVolumeLineRenderer::ShaderKey(description), 0x03u * 4 + 2);
    const ShaderDefineList defines = CVolumeLineRenderer::BuildDefines(description);
    ASSERT_EQ(defines.size(), 3u);
    EXPECT_STREQ(defines[0].m_Name.GetString(), "VOLUMELINE_FORMAT");
    EXPECT_STREQ(defines[0].m_Value.GetString(), "2");
    // LIT comes before TEXTURED although the flags were given the other way round: the order of
    // the flags in the description has no influence.
    EXPECT_STREQ(defines[1].m_Name.GetString(), "VOLUMELINE_LIT");
    EXPECT_STREQ(defines[2].m_Name.GetString(), "VOLUMELINE_TEXTURED");
    EXPECT_STREQ(defines[2].m_Value.GetString(), "");
}

TEST_F(VolumeLineTest, TheShaderCompilesForEveryFormatAloneAndWithEachFlag)
{
    // No flag and seven single bits, for four formats: 32 shaders.
    const int32 flags[] = {0, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40};
    for (int32 format = 0; format < 4; ++format)
        for (int32 flag : flags) {
            VOLUMELINE_DESC description;
            description.Format = format;
            description.Flags = flag;
            CShader* shader = Renderer()->GetShader(description);
            EXPECT_NE(shader, nullptr) << "format " << format << " flag " << flag;
            // EXPECT_NE lets the loop go on after a failure, so the null case has to be kept away
            // from BeginTechnique.
            if (shader) {
                EXPECT_EQ(shader->BeginTechnique(0), 1) << "format " << format << " flag " << flag;
                shader->EndTechnique();
            }
            // Asked again, the cached one.
            EXPECT_EQ(Renderer()->GetShader(description), shader);
        }
}

TEST_F(VolumeLineTest, CutoutWithDepthWritesHasNoShaderQueuedDrawsNothingImmediateRefuses)
{
    VOLUMELINE_DESC description;
    description.Flags = VOLUMELINE_CUTOUT | VOLUMELINE_ZWRITE;
    const std::vector<float> records = Records(4, 8);
    EXPECT_EQ(Renderer()->GetShader(description), nullptr);
    // Queuing answers 1 although no shader exists for these flags: the shader plays no part until
    // the batch is drawn.
    EXPECT_EQ(Renderer()->AddPrimitives(description, records.data(), 4, 0, nullptr, 0, -1, 0), 1);
    EXPECT_EQ(Renderer()->GetQueuedBatches(), 1u);
    // With the main pass bit set, the zero triangles come from the missing shader and not from the
    // pass.
    Engine()->SetPassFlags(1);
    EXPECT_EQ(TrianglesOf([&] { Renderer()->Render(); }), 0u);
    EXPECT_EQ(Renderer()->AddPrimitives(description, records.data(), 4, 1, nullptr, 0, -1, 0), 0);
    Renderer()->NewFrame();
    EXPECT_EQ(Renderer()->GetQueuedBatches(), 0u);
}

TEST_F(VolumeLineTest, RefusedInputsAnswerZero)
{
    VOLUMELINE_DESC description;
    const std::vector<float> records = Records(4, 12);
    // A stride of 40 bytes fits neither the 32 nor the 48 byte records. The two calls after it
    // pass 48 and differ in the null pointer and the zero count.
    EXPECT_EQ(Renderer()->AddPrimitives(description, records.data(), 4, 0, nullptr, 0, 40, 0), 0);
    EXPECT_EQ(Renderer()->AddPrimitives(description, nullptr, 4, 0, nullptr, 0, 48, 0), 0);
    EXPECT_EQ(Renderer()->AddPrimitives(description, records.data(), 0, 0, nullptr, 0, 48, 0), 0);
    // Formats run from 0 to 3. The same call with 4 is refused and with 3 accepted, so the format
    // alone decides.
    description.Format = 4;
    EXPECT_EQ(Renderer()->AddPrimitives(description, records.data(), 4, 0, nullptr, 0, -1, 0), 0);
    // A refused call leaves nothing in the queue.
    EXPECT_EQ(Renderer()->GetQueuedBatches(), 0u);
    description.Format = 3;
    EXPECT_EQ(Renderer()->AddPrimitives(description, records.data(), 4, 0, nullptr, 0, -1, 0), 1);
    Renderer()->NewFrame();
}

TEST_F(VolumeLineTest, QueuedLinesDrawOnlyInTheMainPass)
{
    VOLUMELINE_DESC description;
    const std::vector<float> records = Records(10, 8);
    // Told apart from a draw that went missing: the shader must exist first.
    CShader* shader = Renderer()->GetShader(description);
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(shader->BeginTechnique(0), 1);
    shader->EndTechnique();
    ASSERT_EQ(Renderer()->AddPrimitives(description, records.data(), 10, 0, nullptr, 0, -1, 0), 1);
    // A pass without bit 0 draws nothing but keeps the batch: the next Render, with the bit set,
    // draws its 10 records as 2 triangles each. NewFrame is what empties the queue.
    Engine()->SetPassFlags(0x200);
    EXPECT_EQ(TrianglesOf([&] { Renderer()->Render(); }), 0u);
    Engine()->SetPassFlags(1);
    EXPECT_EQ(TrianglesOf([&] { Renderer()->Render(); }), 20u);
    Renderer()->NewFrame();
}

TEST_F(VolumeLineTest, StripDrawsShareTwoRecordsAndListsDoNot)
{
    // 216 vectors: 108 two-vector records a draw.
    VOLUMELINE_DESC description;
    const std::vector<float> records = Records(300, 8);
    // Told apart from a miscounted draw: the shader must exist first.
    CShader* shader = Renderer()->GetShader(description);
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(shader->BeginTechnique(0), 1);
    shader->EndTechnique();
    // A strip: draws at 0, 106 and 212 of 108, 108 and 88 records, one segment less each.
    EXPECT_EQ(TrianglesOf([&] {
                  // The last argument asks for a strip and the 1 after the count for an immediate
                  // draw. Neighbouring draws share two records and so one segment, which makes 107
                  // + 107 + 87 = 301 segments and 602 triangles, where an uncut strip of 300
                  // records has 299 segments.
                  EXPECT_EQ(Renderer()->AddPrimitives(description, records.data(), 300, 1, nullptr, 0, -1, 1), 1);
              }),
              2u * (107 + 107 + 87));
    // A list: 108, 108 and 84 records, a segment each.
    EXPECT_EQ(TrianglesOf([&] {
                  EXPECT_EQ(Renderer()->AddPrimitives(description, records.data(), 300, 1, nullptr, 0, -1, 0), 1);
              }),
              2u * 300);
}

TEST(GUILineTest, TheTextureOffsetIsTheNegatedFractionalPart)
{
    struct SCase
    {
        float m_Speed;
        int32 m_Time;
        float m_Offset;
    };
    // Speed times seconds, cut towards zero and negated: 0.5 * 3.5 = 1.75 leaves 0.75 and gives
    // -0.75. The sign of the speed is kept: -1.75 leaves -0.75 and gives 0.75, where rounding down
    // would have left 0.25.
    const SCase cases[] = {{0.5f, 3500, -0.75f}, {-0.5f, 3500, 0.75f}, {0.0f, 3500, 0.0f},
                           {0.0f, 0, 0.0f},      {2.0f, 1000, 0.0f},   {0.25f, 1000, -0.25f}};
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(CGUILine::TextureOffset(c.m_Speed, c.m_Time), c.m_Offset) << c.m_Speed << " " << c.m_Time;
}

TEST(GUILineTest, SegmentsTakeTheColourBytesAndHalfTheWidthAndTheModeFollowsTheFlags)
{
    // The colour is packed as alpha, red, green, blue from the top byte down, while a segment
    // holds red, green, blue, alpha. The width of 5 becomes a half width of 2.5.
    SGUILinePoint point {1, 2, 3, 4, 0x80FF4020u, 5, 7, 0.0f};
    CGUILine line;
    CTexture texture;
    line.Set(nullptr, nullptr, 1, &point, &texture, true, true);
    ASSERT_EQ(line.GetSegments().size(), 1u);
    const SGUILineSegment& segment = line.GetSegments()[0];
    EXPECT_FLOAT_EQ(segment.Colour[0], 0xFF / 255.0f);
    EXPECT_FLOAT_EQ(segment.Colour[1], 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(segment.Colour[2], 0x20 / 255.0f);
    EXPECT_FLOAT_EQ(segment.Colour[3], 0x80 / 255.0f);
    EXPECT_FLOAT_EQ(segment.HalfWidth, 2.5f);
    EXPECT_EQ(line.GetMode(), 5);
    // A count of 0 with null points still takes the new texture and flags. Texture and both flags
    // give mode 5, the texture alone 1, both flags without a texture 3.
    line.Set(nullptr, nullptr, 0, nullptr, &texture, false, false);
    EXPECT_EQ(line.GetMode(), 1);
    EXPECT_EQ(line.GetSegments().size(), 1u) << "count 0 keeps the segments";
    line.Set(nullptr, nullptr, 0, nullptr, nullptr, true, true);
    EXPECT_EQ(line.GetMode(), 3);
}

TEST_F(VolumeLineTest, ALineWithoutStyleWritesNoRecord)
{
    SGUILinePoint point {8, 32, 56, 32, 0xFFFFFFFFu, 4, 0, 0.0f};
    CGUILine line;
    // Set takes the point without a shader, and Render then draws nothing. The same point with the
    // GUI's line shader is one segment of two triangles.
    line.Set(Engine(), nullptr, 1, &point, nullptr, false, false);
    EXPECT_EQ(TrianglesOf([&] { line.Render(); }), 0u);
    line.Set(Engine(), GUI()->GetLineShader(), 1, &point, nullptr, false, false);
    EXPECT_EQ(TrianglesOf([&] { line.Render(); }), 2u);
}

TEST_F(VolumeLineTest, AFourPixelLineOfTheLineCommandLightsItsRows)
{
    BeginFrame();
    SGUILinePoint point {8, 32, 56, 32, 0xFFFF0000u, 4, 0, 0.0f};
    // The command carries the number of points, then come the points themselves and after them
    // four words, zero here. The data has to be written in this order directly behind its command.
    WriteRenderCommand(Writer(), RC_DRAW_GUI_LINES, 1);
    WriteRenderData(Writer(), sizeof(point), &point);
    for (int32 word : {0, 0, 0, 0})
        WriteRenderData(Writer(), sizeof(word), &word);
    EndFrame();
    const std::vector<uint8> pixels = Frame();
    int32 inside = 0;
    int32 outside = 0;
    for (int32 y = 0; y < 64; ++y)
        for (int32 x = 0; x < 64; ++x) {
            const bool red = IsPixel(pixels, x, y, 0, 0, 255);
            // Four pixels centred on y = 32 are rows 30 to 33, and x from 8 to 56 is 48 columns,
            // 192 pixels in all. Inside counts hits and outside counts misses, so a line one row
            // off fails both checks.
            const bool within = x >= 8 && x < 56 && y >= 30 && y < 34;
            if (within)
                inside += red ? 1 : 0;
            else
                outside += IsPixel(pixels, x, y, kClearB, kClearG, kClearR) ? 0 : 1;
        }
    EXPECT_EQ(inside, 48 * 4);
    EXPECT_EQ(outside, 0);
}

TEST(RendererBaseTest, AddingAnObjectTwiceListsItTwiceAndCountsTwo)
{
    CRenderer renderer;
    CRenderObject item;
    CRenderObject* object = &item;
    renderer.AddObject(object);
    renderer.AddObject(object);
    // The list is not searched for duplicates; a caller that adds an object twice in a frame gets
    // two entries.
    ASSERT_EQ(renderer.GetObjects().size(), 2u);
    EXPECT_EQ(renderer.GetObjects()[0], object);
    EXPECT_EQ(renderer.GetObjects()[1], object);
    EXPECT_EQ(renderer.GetObjectCount(), 2u);
    renderer.NewFrame();
    EXPECT_TRUE(renderer.GetObjects().empty());
}
} // namespace
