// The GUI renderer on the render engine, read back from the layer's GUI
// recorder: the commands and payloads each operation records.

#include "al/ALGUI.h"
#include "al/ALGUICommands.h"
#include "al/ALImplementation.h"
#include "al/ALScenePreview.h"
#include "menus/hud/GUIRenderer3DEngine.h"
#include "tests/al/GUICommandDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using SCommand = QuorTest::SGUICommand;

// A stream that cannot be decoded marks the test as failed but does not stop it; the caller gets
// whatever was decoded up to then. Tests therefore assert the size before they index the result.
std::vector<SCommand> Decode(const std::vector<BYTE>& bytes)
{
    std::vector<SCommand> out;
    EXPECT_TRUE(QuorTest::DecodeGUICommands(bytes, out));
    return out;
}

class GUIRenderer3DEngineTest : public ::testing::Test
{
protected:
    // The renderer receives the layer's address before CreateParts has run, so it has to find the
    // layer's parts when it is used, not when it is built. m_Layer is declared first and so also
    // outlives the renderer.
    GUIRenderer3DEngineTest() : m_Renderer(&m_Layer) { m_Layer.CreateParts(); }

    CALGUI& Recorder() { return *m_Layer.GetGUI(); }
    // Reading leaves the commands in the channel. A second call in the same test returns the
    // earlier ones again, followed by the new ones, unless Clear ran in between.
    std::vector<SCommand> Recorded() { return Decode(Recorder().GetWriteChannel(CALGUI::kScreenChannel)); }
    // Drops what was recorded so far.
    void Clear()
    {
        // The flush between the two swaps empties what was recorded, and the second swap makes the
        // emptied side the one written to again. Without this, commands of an earlier case would
        // show up in the next one's list.
        Recorder().SwapBuffers();
        Recorder().FlushScreen();
        Recorder().SwapBuffers();
    }

    CALImplementation m_Layer;
    CGUIRenderer3DEngine m_Renderer;
};

// code, payload word 0 (or -1 when not checked)
using SExpected = std::pair<int32, int32>;

// One row of the quad table: the three inputs given to DrawRect, then the commands and the vertex
// colour it must produce.
struct SQuadCase
{
    int32 m_Mode;
    uint32 m_Texture;
    int32 m_Alpha;
    std::vector<SExpected> m_Commands;
    // Expected in all four corners. Mode 2 sends the colour as a command of its own, so its
    // vertices are white.
    uint32 m_VertexColour;
};

// The alpha byte is 0x80, neither 0 nor 0xFF, so the table can tell a kept alpha from one replaced
// by 0xFF.
constexpr uint32 kColour = 0x80336699u;

// The rows follow a few rules. A texture is set with code 2, while a quad without one gets state
// 2. Modes 1 and 3 add state 3 or 10, but only with a texture. Alpha 255 adds state 8 and makes
// the vertex alpha 0xFF, except in mode 2, whose vertices are white. State 0 follows the quad if
// any state was set before it. Mode 1, texture 7, alpha 255 thus gives texture 7, states 3 and 8,
// the quad, then state 0.
TEST_F(GUIRenderer3DEngineTest, QuadRecordsItsStatesInOrderForEveryMode)
{
    // Marks a first word that is not compared, as the quad's payload begins with vertex data. No
    // expected word in the table is -1, so the marker cannot hide a real value.
    const int32 q = -1;
    const std::vector<SQuadCase> cases = {
        {0, 0, 256, {{1, 2}, {3, q}, {1, 0}}, kColour},
        {0, 0, 255, {{1, 2}, {1, 8}, {3, q}, {1, 0}}, 0xFF336699u},
        {0, 7, 256, {{2, 7}, {3, q}}, kColour},
        {0, 7, 255, {{2, 7}, {1, 8}, {3, q}, {1, 0}}, 0xFF336699u},
        {1, 0, 256, {{1, 2}, {3, q}, {1, 0}}, kColour},
        {1, 0, 255, {{1, 2}, {1, 8}, {3, q}, {1, 0}}, 0xFF336699u},
        {1, 7, 256, {{2, 7}, {1, 3}, {3, q}, {1, 0}}, kColour},
        {1, 7, 255, {{2, 7}, {1, 3}, {1, 8}, {3, q}, {1, 0}}, 0xFF336699u},
        {2, 0, 256, {{0, static_cast<int32>(kColour)}, {1, 2}, {3, q}, {1, 0}, {0, 0}}, 0xFFFFFFFFu},
        {2, 0, 255, {{0, static_cast<int32>(kColour)}, {1, 2}, {1, 8}, {3, q}, {1, 0}, {0, 0}}, 0xFFFFFFFFu},
        {2, 7, 256, {{0, static_cast<int32>(kColour)}, {2, 7}, {3, q}, {0, 0}}, 0xFFFFFFFFu},
        {2, 7, 255, {{0, static_cast<int32>(kColour)}, {2, 7}, {1, 8}, {3, q}, {1, 0}, {0, 0}}, 0xFFFFFFFFu},
        {3, 0, 256, {{1, 2}, {3, q}, {1, 0}}, kColour},
        {3, 7, 256, {{2, 7}, {1, 10}, {3, q}, {1, 0}}, kColour},
        {3, 7, 255, {{2, 7}, {1, 10}, {1, 8}, {3, q}, {1, 0}}, 0xFF336699u},
        {3, 0, 255, {{1, 2}, {1, 8}, {3, q}, {1, 0}}, 0xFF336699u},
    };
    for (const SQuadCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.m_Mode) + " texture " + std::to_string(c.m_Texture) + " alpha " +
                     std::to_string(c.m_Alpha));
        Clear();
        // The rectangle is given by its edges, not by a size: right is 30 and bottom is 60, which
        // the corner positions below confirm.
        m_Renderer.DrawRect(SGUIRectF{10, 20, 30, 60}, c.m_Texture, kColour, SGUIRectF{0.25f, 0.5f, 0.75f, 1.0f},
                            c.m_Mode, c.m_Alpha);
        const std::vector<SCommand> got = Recorded();
        // Has to stop the case on a mismatch, because the loop indexes both lists with the same i.
        ASSERT_EQ(got.size(), c.m_Commands.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].m_Code, c.m_Commands[i].first) << i;
            if (c.m_Commands[i].second != q) {
                EXPECT_EQ(got[i].Word(0), c.m_Commands[i].second) << i;
            }
            if (got[i].m_Code != 3)
                continue;
            ALGUI::SVertex vertices[4];
            // The payload is a plain run of bytes, so the four vertices are copied into typed
            // storage before their fields are read.
            std::memcpy(vertices, got[i].m_Payload.data(), sizeof(vertices));
            // Top-left, bottom-left, top-right, bottom-right.
            const float expected[4][4] = {{10, 20, 0.25f, 0.5f}, {10, 60, 0.25f, 1.0f}, {30, 20, 0.75f, 0.5f},
                                          {30, 60, 0.75f, 1.0f}};
            for (int v = 0; v < 4; ++v) {
                EXPECT_EQ(vertices[v].m_Colour, c.m_VertexColour);
                EXPECT_EQ(vertices[v].m_X, expected[v][0]);
                EXPECT_EQ(vertices[v].m_Y, expected[v][1]);
                EXPECT_EQ(vertices[v].m_Z, 0.0f);
                EXPECT_EQ(vertices[v].m_U0, expected[v][2]);
                EXPECT_EQ(vertices[v].m_V0, expected[v][3]);
            }
        }
    }
}

TEST_F(GUIRenderer3DEngineTest, SecondTextureGoesWithItsOwnCoordinates)
{
    // Corners run top-left, bottom-left, top-right, bottom-right. The last two numbers are 0 or 1
    // and choose an edge of each texture rectangle.
    const SGUIVertex corners[4] = {{0, 0, 0, 0, 0}, {0, 8, 0, 0, 1}, {8, 0, 0, 1, 0}, {8, 8, 0, 1, 1}};
    m_Renderer.DrawQuadTwoTextures(corners, 5, 9, 0xFFFFFFFFu, SGUIRectF{0, 0, 1, 1}, SGUIRectF{0.5f, 0, 1, 0.5f}, 0);
    const std::vector<SCommand> got = Recorded();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].m_Code, 2);
    EXPECT_EQ(got[0].Word(0), 5);
    EXPECT_EQ(got[1].m_Code, 11);
    EXPECT_EQ(got[1].Word(0), 9);
    ALGUI::SVertex vertices[4];
    std::memcpy(vertices, got[2].m_Payload.data(), sizeof(vertices));
    // Corner 1 is (0, 1), so it takes the left and bottom edges: V is 1 in the first rectangle,
    // and U and V are 0.5 and 0.5 in the second. Corner 2 is (1, 0) and takes the right and top
    // edges, 1 and 0.
    EXPECT_EQ(vertices[1].m_V0, 1.0f);
    EXPECT_EQ(vertices[1].m_U1, 0.5f);
    EXPECT_EQ(vertices[1].m_V1, 0.5f);
    EXPECT_EQ(vertices[2].m_U1, 1.0f);
    EXPECT_EQ(vertices[2].m_V1, 0.0f);
}

TEST_F(GUIRenderer3DEngineTest, NestedClipsSendTheIntersectionAndRestoreTheOuterOne)
{
    m_Renderer.PushClipRect(RECT{10, 10, 100, 100});
    // Only the overlap with the outer clip is sent: left max(10, 50) = 50, top max(10, 0) = 10,
    // right min(100, 200) = 100, bottom min(100, 60) = 60.
    m_Renderer.PushClipRect(RECT{50, 0, 200, 60});
    m_Renderer.PopClipRect();
    m_Renderer.PopClipRect();
    // A pop with nothing pushed records nothing.
    m_Renderer.PopClipRect();
    const std::vector<SCommand> got = Recorded();
    // Five calls leave four commands: two for the pushes, one that sends the outer clip again, and
    // one that ends clipping.
    ASSERT_EQ(got.size(), 4u);
    const std::vector<std::vector<int32>> rects = {{10, 10, 100, 100}, {50, 10, 100, 60}, {10, 10, 100, 100}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].m_Code, 28) << i;
        for (size_t w = 0; w < 4; ++w)
            EXPECT_EQ(got[i].Word(w), rects[i][w]) << i << " " << w;
    }
    // Popping the last rectangle leaves no outer one to restore, so a different command, 29, is
    // recorded instead of another 28.
    EXPECT_EQ(got[3].m_Code, 29);
    EXPECT_TRUE(m_Renderer.GetClipStack().empty());
}

TEST_F(GUIRenderer3DEngineTest, FontKeepsItsFaceUntilReleasedAndASecondReleaseErasesNothing)
{
    LOGFONTW description;
    const char16_t face[] = u"Arial";
    // sizeof(face) counts the terminator too, so six characters are copied and the name ends
    // properly.
    std::memcpy(description.lfFaceName, face, sizeof(face));
    description.lfHeight = 18;
    description.lfWeight = 700;
    SGUIFontFormat format;
    format.m_Outline = 1;
    format.m_OutlineColor = 0xFF102030u;
    const uint32 first = m_Renderer.CreateFont(description, format);
    // An identical description still makes a new font with an id of its own. Fonts are not shared,
    // so releasing one must leave the other usable.
    const uint32 second = m_Renderer.CreateFont(description, format);
    ASSERT_NE(first, 0u);
    ASSERT_NE(first, second);
    EXPECT_EQ(m_Renderer.GetFontFaceName(first), "Arial");
    std::vector<SCommand> got = Recorded();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].m_Code, 6);
    EXPECT_EQ(got[0].Word(0), static_cast<int32>(first));
    ALGUI::SFontRecord record;
    // The first four bytes of the payload are the font's id; the record starts right after them.
    std::memcpy(&record, got[0].m_Payload.data() + 4, sizeof(record));
    EXPECT_EQ(std::u16string(record.m_FaceName), u"Arial");
    EXPECT_EQ(record.m_Height, 18);
    EXPECT_EQ(record.m_Weight, 700);
    EXPECT_EQ(record.m_Outline, 1);
    EXPECT_EQ(record.m_OutlineColour, 0xFF102030u);

    // Drops the two creation commands, so the list read below holds the releases alone.
    Clear();
    m_Renderer.ReleaseFont(first);
    // The repeated release still records command 8, but it must neither remove another font nor
    // hand the id back again.
    m_Renderer.ReleaseFont(first);
    EXPECT_EQ(m_Renderer.GetFontFaceName(first), "");
    EXPECT_EQ(m_Renderer.GetFontFaceName(second), "Arial");
    EXPECT_EQ(m_Renderer.GetFontCount(), 1u);
    got = Recorded();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].m_Code, 8);
    EXPECT_EQ(got[1].m_Code, 8);
    // The id went back once: the next two fonts get two different ids.
    const uint32 third = m_Renderer.CreateFont(description, format);
    // Had the double release returned the id twice, the third and the fourth font could both
    // receive it, and releasing one would take away the other.
    const uint32 fourth = m_Renderer.CreateFont(description, format);
    EXPECT_NE(third, fourth);
    EXPECT_NE(third, second);
    EXPECT_NE(fourth, second);
}

TEST_F(GUIRenderer3DEngineTest, LongFaceNameIsCutAndTerminatedInsideTheRecord)
{
    LOGFONTW description;
    // Fills every place of the array and leaves no terminator, so the renderer must stop at the
    // array's end by itself. Letters repeat after 26.
    for (int i = 0; i < LF_FACESIZE; ++i)
        description.lfFaceName[i] = u'A' + static_cast<char16_t>(i % 26);
    const uint32 font = m_Renderer.CreateFont(description, SGUIFontFormat{});
    const std::vector<SCommand> got = Recorded();
    ASSERT_EQ(got.size(), 1u);
    ALGUI::SFontRecord record;
    std::memcpy(&record, got[0].m_Payload.data() + 4, sizeof(record));
    // The record has 32 places: 31 letters are kept and the last place holds the zero. The name
    // kept by the renderer is cut at the same length.
    EXPECT_EQ(record.m_FaceName[31], 0);
    EXPECT_EQ(std::u16string(record.m_FaceName).size(), 31u);
    EXPECT_EQ(m_Renderer.GetFontFaceName(font).size(), 31u);
}

TEST_F(GUIRenderer3DEngineTest, TextureLoadsByNameAndKnowsItsSizeOnlyFromTheLayer)
{
    const uint32 texture = m_Renderer.LoadTexture("data/graphics/ui/a.png");
    const uint32 wide = m_Renderer.LoadTextureW(u"b.png");
    ASSERT_NE(texture, 0u);
    EXPECT_NE(texture, wide);
    std::vector<SCommand> got = Recorded();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].m_Code, 14);
    EXPECT_EQ(got[0].Word(0), static_cast<int32>(texture));
    // The name starts at byte 8, after the id and the length, and runs to the payload's end
    // without a terminator.
    EXPECT_EQ(std::string(got[0].m_Payload.begin() + 8, got[0].m_Payload.end()), "data/graphics/ui/a.png");
    EXPECT_EQ(got[1].m_Code, 15);
    // The length of the wide name counts characters, not bytes: "b.png" gives 5.
    EXPECT_EQ(got[1].Word(1), 5);

    EXPECT_EQ(m_Renderer.GetTextureInfo(texture), (SGUISize{0, 0}));
    // Stands for the layer's answer to the load. Until it arrives the size is 0 by 0, so callers
    // cannot rely on a size right after LoadTexture.
    m_Layer.OnReply16(0, static_cast<int32>(texture), 128, 64);
    EXPECT_EQ(m_Renderer.GetTextureSize(texture), (SGUISize{128, 64}));
    m_Renderer.ReleaseTexture(texture);
    EXPECT_EQ(m_Renderer.GetTextureSize(texture), (SGUISize{0, 0}));
    got = Recorded();
    // Nothing was cleared since the loads, so the release is found at the end of the list.
    EXPECT_EQ(got.back().m_Code, 16);
}

TEST_F(GUIRenderer3DEngineTest, TextAndLineCarryTheirRecords)
{
    m_Renderer.DrawText(RECT{1, 2, 3, 4}, u"Hi", 9, 0xFF00FF00u, RECT{0, 0, 64, 64}, SGUIPointF{0.5f, 0.25f},
                        SGUIPointF{2.0f, 3.0f});
    // Width 6, length 2, speed 3 and texture 17 all differ, so a value that lands in a wrong one
    // of these fields is noticed below.
    SGUILinePattern pattern;
    pattern.m_Colour = 0xFFFF0000u;
    pattern.m_Pattern = 6;
    pattern.m_Option = 1;
    pattern.m_Textured = 1;
    pattern.m_SegmentFlag = 1;
    pattern.m_TextureValue = 17;
    // A clip of four -1 values goes into the record as it is; it is not cut to the screen.
    m_Renderer.DrawLine(POINT{1, 1}, POINT{5, 9}, pattern, 2.0f, 3.0f, RECT{-1, -1, -1, -1});
    const std::vector<SCommand> got = Recorded();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].m_Code, 7);
    ALGUI::STextHead head;
    std::memcpy(&head, got[0].m_Payload.data(), sizeof(head));
    EXPECT_EQ(head.m_Font, 9);
    // Rectangles are stored as left, top, right, bottom, so index 3 is the bottom edge.
    EXPECT_EQ(head.m_Rect[3], 4);
    EXPECT_EQ(head.m_Clip[2], 64);
    EXPECT_EQ(head.m_Colour, 0xFF00FF00u);
    EXPECT_EQ(head.m_ScaleY, 3.0f);
    // The number of characters in "Hi" is stored in word 14 of the payload.
    EXPECT_EQ(got[0].Word(14), 2);
    EXPECT_EQ(got[1].m_Code, 4);
    ALGUI::SPrimitive line;
    std::memcpy(&line, got[1].m_Payload.data(), sizeof(line));
    // Start and end lie one after the other as x, y, x, y; index 3 is the end point's y.
    EXPECT_EQ(line.m_Points[3], 9);
    EXPECT_EQ(line.m_Colour, 0xFFFF0000u);
    EXPECT_EQ(line.m_Clip[0], -1);
    // Each value sits where the line command reads its meaning.
    EXPECT_EQ(line.m_Width, 6u) << "the pattern value is the width in pixels";
    EXPECT_EQ(line.m_Length, 2.0f) << "the texture length";
    EXPECT_EQ(line.m_Speed, 3.0f) << "the scroll speed";
    EXPECT_EQ(line.m_Additive, 1) << "the option is the additive blending";
    EXPECT_EQ(line.m_UseTexture, 1);
    EXPECT_EQ(line.m_Texture, 17);
    EXPECT_EQ(line.m_TextureMode2, 1) << "a leg drawn both ways";
}

TEST_F(GUIRenderer3DEngineTest, VideoTheLayerDoesNotKnowHasEnded)
{
    // An id that was never opened gives the same -1 as a video that has finished, so a caller
    // waiting for the end does not wait for ever.
    EXPECT_EQ(m_Renderer.GetVideoState(1234), -1);
    const uint32 video = m_Renderer.OpenVideo("data/videos/intro.vid", false, 0.5f);
    ASSERT_NE(video, 0u);
    // The video's id doubles as its texture id, and it is usable before the first frame has given
    // a size.
    EXPECT_EQ(m_Renderer.GetVideoTexture(video).m_Texture, video);
    EXPECT_EQ(m_Renderer.GetVideoTexture(video).m_Width, 0) << "no frame yet";
    EXPECT_EQ(m_Renderer.GetVideoState(video), 0);
    const int32 info[3] = {320, 200, 5};
    // The reply is passed as raw bytes; its first two values are the frame's width and height,
    // which both size queries then return.
    m_Layer.OnReply19(static_cast<int32>(video), reinterpret_cast<const uint8*>(info));
    // The volume rides in the layer's word as the float the render side reads.
    EXPECT_EQ(Recorder().GetVideoState(static_cast<int32>(video)).m_RequestedValue, std::bit_cast<int32>(0.5f));
    EXPECT_EQ(m_Renderer.GetRenderTextureSize(video), (SGUISize{320, 200}));
    EXPECT_EQ(m_Renderer.GetVideoTexture(video).m_Width, 320);
    EXPECT_EQ(m_Renderer.GetVideoTexture(video).m_Height, 200);
    // This reply ends the video without a call to CloseVideo. The state turns to -1 while the id
    // is still open on the caller's side.
    m_Layer.OnReply18(static_cast<int32>(video));
    EXPECT_EQ(m_Renderer.GetVideoState(video), -1);
    m_Renderer.CloseVideo(video);
    EXPECT_EQ(m_Renderer.GetVideoState(video), -1);
    const std::vector<SCommand> got = Recorded();
    // Closing a video that has already ended still records its command 18, so the list has one
    // opening and one closing.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].m_Code, 17);
    EXPECT_EQ(got[0].m_Payload[4], 0);
    EXPECT_EQ(got[1].m_Code, 18);
}

// A render target of a size is a scene-preview slot: its drawing goes into
// the slot texture's channel, it draws as that texture, and releasing it
// gives the slot and its texture back while a video id stays a video's.
TEST_F(GUIRenderer3DEngineTest, RenderTargetOfASizeIsAPreviewSlotWithItsOwnChannel)
{
    CALScenePreview& preview = *m_Layer.GetScenePreview();
    // A target without width is refused with id 0, which is also the value that selects the
    // screen.
    EXPECT_EQ(m_Renderer.CreateRenderTarget(0, 16), 0u);
    const uint32 target = m_Renderer.CreateRenderTarget(96, 48);
    ASSERT_NE(target, 0u);
    ASSERT_EQ(preview.GetSlots().count(static_cast<int32>(target)), 1u);
    // Refers to the entry inside the preview's own map, so it must not be used once
    // ReleaseRenderTarget has removed the slot.
    const CALScenePreview::PreviewSlot& slot = preview.GetSlots().at(static_cast<int32>(target));
    EXPECT_EQ(slot.m_Width, 96);
    EXPECT_EQ(slot.m_Height, 48);
    EXPECT_EQ(slot.m_Format, 5);

    // The answer is the channel that later drawing goes to, and its number is the slot's texture
    // id. The slot's id and its texture id are two separate values.
    const int32 channel = m_Renderer.SelectRenderTarget(target);
    EXPECT_NE(channel, CALGUI::kScreenChannel);
    EXPECT_EQ(channel, preview.GetSlots().at(static_cast<int32>(target)).m_TextureID);
    EXPECT_EQ(m_Renderer.ActivateIcon3D(target), channel);
    m_Renderer.DrawRect(SGUIRectF{0, 0, 8, 8}, 0, kColour, SGUIRectF{0, 0, 1, 1}, 0, 256);
    EXPECT_FALSE(Decode(Recorder().GetWriteChannel(channel)).empty());
    // Target 0 leads back to the screen. Without this step the quad that shows the target would be
    // recorded into the target's own channel.
    EXPECT_EQ(m_Renderer.SelectRenderTarget(0), CALGUI::kScreenChannel);

    // Drawn on the screen as the slot's texture.
    Clear();
    // The rectangle is 106 - 10 = 96 wide and 68 - 20 = 48 high, the size of the target, so it is
    // shown unscaled.
    m_Renderer.DrawRenderTargetRect(RECT{10, 20, 106, 68}, target, 0, 0xFFFFFFFFu, SGUIRectF{0, 0, 1, 1}, false);
    // The preview's own texture command (9) names the slot's texture.
    const std::vector<BYTE>& drawn = Recorder().GetWriteChannel(CALGUI::kScreenChannel);
    // The command is one code byte followed by the four bytes of the texture id. Searching for
    // these five bytes checks that it is present without fixing its place among the others.
    BYTE setTexture[5] = {9};
    std::memcpy(setTexture + 1, &channel, 4);
    EXPECT_NE(std::search(drawn.begin(), drawn.end(), std::begin(setTexture), std::end(setTexture)), drawn.end());

    // A video keeps its own id space; releasing the target frees the slot only.
    const uint32 video = m_Renderer.OpenVideo("data/videos/intro.qvf", false, 1.0f);
    m_Renderer.ReleaseRenderTarget(target);
    EXPECT_EQ(preview.GetSlots().count(static_cast<int32>(target)), 0u);
    EXPECT_EQ(m_Renderer.ActivateIcon3D(target), -1);
    EXPECT_NE(m_Renderer.GetVideoState(video), -1);
    // The same call also accepts a video's id and ends that video, so one release function serves
    // both kinds.
    m_Renderer.ReleaseRenderTarget(video);
    EXPECT_EQ(m_Renderer.GetVideoState(video), -1);
}

TEST_F(GUIRenderer3DEngineTest, AnswersWithoutAskingTheLayer)
{
    // Text is not measured here: even a text that is not empty gives 0 by 0, so layout code cannot
    // take a size from this renderer.
    EXPECT_EQ(m_Renderer.GetTextExtent(u"any text", 3), (SGUISize{0, 0}));
    EXPECT_EQ(m_Renderer.ActivateIcon3D(static_cast<uint32>(-1)), -1);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(GUIRenderer3DEngineTest, WithoutALayerNothingIsRecordedOrMade)
{
    // Id 0 stands for "not made", and drawing does nothing. The fixture's recorder is read
    // afterwards to show that a renderer without a layer does not write to this one either.
    CGUIRenderer3DEngine unbound(nullptr);
    EXPECT_EQ(unbound.LoadTexture("a.png"), 0u);
    EXPECT_EQ(unbound.CreateFont(LOGFONTW{}, SGUIFontFormat{}), 0u);
    unbound.DrawRect(RECT{0, 0, 4, 4}, 0, 0xFFFFFFFFu, SGUIRectF{}, 0, 256);
    EXPECT_TRUE(Recorded().empty());
}
} // namespace
