// The GUI recorder's streams played by the main thread: what each recorded
// code becomes in the writer queue, and the pixels a headless frame draws
// from them on the layer's Direct3D 9 front.

#include "al/ALGUI.h"
#include "al/ALGUICommands.h"
#include "al/ALImplementation.h"
#include "platform/d3d9/D3D9TestHooks.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/device/Direct3D9.h"
#include "tests/al/ClearedLayerTest.h"
#include "tests/al/GUIScreenFlush.h"
#include "tests/al/RenderQueueDecoder.h"
#include "tests/al/RowsPicture.h"
#include "tests/platform/TempGameFolder.h"
#include "platform/image/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Tests of two kinds share this fixture. Pixel tests record through GUI(), play one headless frame
// with Frame() and read the back buffer; command tests record the same way, but have Translated()
// turn the screen's recording into decoded render commands and compare opcodes and arguments.
// Either way a recording is used up by being played, so a test records again before it looks
// again. The layer, the back buffer and the clear colour come from the base fixture.
class ALGUIFrameTest : public CClearedLayerTest
{
protected:
    void SetUp() override
    {
        CClearedLayerTest::SetUp();
        // A fatal assertion inside the base set-up only returns from that function. Without this
        // check the next line would go on with a layer that may not have been made.
        if (HasFatalFailure())
            return;
        // One frame is played before each test, so what the start left in the recorder is out of
        // the way. It also swaps the buffers once, and TheQueuesAreDescribedPerBufferAndChannel
        // counts on that when it names buffer 1 as the written side.
        ASSERT_TRUE(Frame());
    }
    CALGUI& GUI() { return *m_Layer->GetGUI(); }

    // The main control's order: swap, the target channels, the screen frame
    // with the screen's recording.
    bool Frame(bool swap = true)
    {
        // The swap hands what was recorded to the reading side, so it has to come before the two
        // calls that play it. A test passes false when its drawing must be found in the buffers as
        // they stand.
        if (swap)
            GUI().SwapBuffers();
        GUI().RenderChannels();
        m_Layer->BeginFrame(true, -1, false, false);
        GUI().FlushScreen();
        GUI().FlushInfluenceTextures();
        return m_Layer->Update(true, 0xFFFFFFFFu, false);
    }
    // The commands the screen flush writes for what was recorded.
    std::vector<QuorTest::SDecodedCommand> Translated() { return QuorTest::TranslateScreen(*m_Layer); }
    static std::vector<int32> Opcodes(const std::vector<QuorTest::SDecodedCommand>& commands)
    {
        return QuorTest::Opcodes(commands);
    }
    // Pixels of the colour; the others must be the clear colour, else -1.
    int32 CountPixels(uint8 b, uint8 g, uint8 r, int32* others = nullptr)
    {
        // An empty read-back returns -1, which no count of pixels can equal, so a comparison with
        // 0 fails as well. In that case the caller's others keeps its old value.
        const std::vector<uint8> bytes = BackBuffer();
        if (bytes.empty())
            return -1;
        int32 matching = 0;
        int32 rest = 0;
        // Each pixel is four bytes: blue, green, red and one that is not compared. Pixels of
        // neither the asked colour nor the clear colour go into rest and do not change the
        // returned count.
        for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
            if (bytes[i] == b && bytes[i + 1] == g && bytes[i + 2] == r)
                ++matching;
            else if (!(bytes[i] == kClearB && bytes[i + 1] == kClearG && bytes[i + 2] == kClearR))
                ++rest;
        }
        if (others != nullptr)
            *others = rest;
        return matching;
    }
    // The GUI's texture from the file, once loaded (the file is removed);
    // width and height stay 0 when it does not load.
    int32 LoadTexture(const std::filesystem::path& file, int32& width, int32& height)
    {
        // The call returns an id at once, before anything is known about the file. Callers
        // therefore check the width, not the id, to learn whether the texture loaded.
        const int32 texture = GUI().CreateTextureFromFile(file.string().c_str());
        // The texture loads in the background; its size comes back with reply 16.
        for (int32 frame = 0; frame < 400 && width == 0; ++frame) {
            // Every round plays a whole frame, since the recorded load has to be played and its
            // reply taken in before the size can change from 0. A file that never loads costs 400
            // rounds of at least 5 ms, so two seconds or more, and then the loop gives up.
            if (!Frame())
                break;
            GUI().GetTextureSize(texture, width, height);
            if (width == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Removed only after the wait, because the background load may still need the file until
        // its size has come back. A failed frame and a run out of rounds end up here too, so no
        // file is left behind.
        std::filesystem::remove(file);
        return texture;
    }
    // An unclipped line four pixels wide along row 20.
    static ALGUI::SPrimitive UnclippedLine(int32 x0, int32 x1, uint32 colour)
    {
        ALGUI::SPrimitive primitive;
        primitive.m_Points[0] = x0;
        primitive.m_Points[1] = 20;
        primitive.m_Points[2] = x1;
        primitive.m_Points[3] = 20;
        primitive.m_Colour = colour;
        primitive.m_Width = 4;
        // Four words of -1 stand for no clip rectangle. ALineIsClippedOnlyByARealClipRectangle
        // shows that a single word of another value already makes it a real one.
        for (int32& word : primitive.m_Clip)
            word = -1;
        return primitive;
    }
    void RedQuad(float x0, float y0, float x1, float y1)
    {
        // The corners go row by row, not around the outline: (8, 8, 24, 24) becomes (8, 8), (24,
        // 8), (8, 24), (24, 24). The texture coordinates in the textured tests follow the same
        // order, so the two have to change together.
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        const uint32 red[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
        // Texture 0 makes the quad untextured, so the pixels show the vertex colour itself and
        // CountPixels can look for exact red.
        GUI().DrawQuad(corners, red, 0, 2, 256);
    }
};

TEST_F(ALGUIFrameTest, AnUntexturedQuadIsDrawnOntoTheBackBuffer)
{
    RedQuad(8, 8, 24, 24);
    ASSERT_TRUE(Frame());
    int32 others = 0;
    // From 8 to 24 is 16 pixels each way, and 16 x 16 = 256. With others at 0 the edges are hard
    // too: a blended edge pixel would be neither red nor the clear colour.
    EXPECT_EQ(CountPixels(0, 0, 255, &others), 256);
    EXPECT_EQ(others, 0);
    // Without a new recording the next frame is the clear colour alone.
    ASSERT_TRUE(Frame());
    EXPECT_EQ(CountPixels(0, 0, 255, &others), 0);
    EXPECT_EQ(others, 0);
}

TEST_F(ALGUIFrameTest, TheClipRectangleCutsTheQuad)
{
    // The clip runs from x = 0 to 16 and the quad starts at x = 8, so columns 8 to 15 are left
    // over 16 rows: 8 x 16 = 128 pixels.
    const float clip[4] = {0, 0, 16, 64};
    GUI().SetClipRect(clip);
    RedQuad(8, 8, 24, 24);
    GUI().ResetClipRect();
    // This quad lies wholly outside the clip, so its 2 x 2 = 4 pixels appear only if the reset is
    // played between the two quads. If the reset were lost, the count would stay at 128.
    RedQuad(40, 40, 42, 42);
    ASSERT_TRUE(Frame());
    int32 others = 0;
    EXPECT_EQ(CountPixels(0, 0, 255, &others), 128 + 4) << "the clip ends at the reset";
    EXPECT_EQ(others, 0);
}

TEST_F(ALGUIFrameTest, TheImmediateThreadsDrawingWaitsForTheMoveToTheScreen)
{
    // While the calling thread is named as the immediate one, what it draws is kept apart from the
    // screen's recording. A default-constructed id names no thread, so setting it below ends that
    // for the calls that follow.
    GUI().SetImmediateThread(std::this_thread::get_id());
    RedQuad(8, 8, 24, 24);
    GUI().SetImmediateThread(std::thread::id());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(CountPixels(0, 0, 255), 0);
    GUI().MoveImmediateToScreen();
    // No swap here: the first frame has already swapped, and the moved quad must be found by the
    // screen flush without another one.
    ASSERT_TRUE(Frame(false));
    EXPECT_EQ(CountPixels(0, 0, 255), 256);
}

TEST_F(ALGUIFrameTest, ALineIsClippedOnlyByARealClipRectangle)
{
    struct SCase
    {
        int32 m_Clip[4];
        std::vector<int32> m_Opcodes;
    };
    // The third case differs from no clip in its last word only. It must still bring the clip
    // commands, so a check of the first word alone would not do.
    const SCase cases[] = {
        {{-1, -1, -1, -1}, {RC_DRAW_GUI_LINES}},
        {{0, 0, 32, 32}, {RC_SET_GUI_CLIP_RECT, RC_DRAW_GUI_LINES, RC_RESET_GUI_CLIP_RECT}},
        {{-1, -1, -1, 0}, {RC_SET_GUI_CLIP_RECT, RC_DRAW_GUI_LINES, RC_RESET_GUI_CLIP_RECT}},
    };
    for (const SCase& c : cases) {
        const int32 from[2] = {1, 2};
        const int32 to[2] = {30, 40};
        GUI().DrawLine(from, to, 0xFF00FF00u, c.m_Clip, 2.0f);
        const std::vector<QuorTest::SDecodedCommand> commands = Translated();
        // The last clip word is printed on failure because it tells the cases apart: -1, 32 and 0.
        EXPECT_EQ(Opcodes(commands), c.m_Opcodes) << c.m_Clip[3];
        for (const QuorTest::SDecodedCommand& command : commands) {
            if (command.m_Opcode == RC_SET_GUI_CLIP_RECT) {
                // The 16 bytes are compared as they are, so the four integers of the clip have to
                // reach the render command unchanged and in the same order.
                EXPECT_EQ(std::memcmp(command.m_Arguments[0].data(), c.m_Clip, 16), 0);
            }
            if (command.m_Opcode != RC_DRAW_GUI_LINES)
                continue;
            EXPECT_EQ(command.Int(0), 1) << "one line";
            // Fatal, because the copies below read bytes 0 to 15 and 20 to 23 of this argument and
            // would run past the end of a shorter one.
            ASSERT_EQ(command.m_Arguments[1].size(), 32u);
            // The recorded pixels reach the line command as the floats it reads.
            float points[4];
            std::memcpy(points, command.m_Arguments[1].data(), sizeof(points));
            EXPECT_FLOAT_EQ(points[0], 1.0f);
            EXPECT_FLOAT_EQ(points[1], 2.0f);
            EXPECT_FLOAT_EQ(points[2], 30.0f);
            EXPECT_FLOAT_EQ(points[3], 40.0f);
            uint32 width = 0;
            // The width lies behind the 16 bytes of points and one more word, at byte 20. DrawLine
            // was given 2.0f, but the line command holds the integer 2, so it is copied into an
            // integer and not a float.
            std::memcpy(&width, command.m_Arguments[1].data() + 20, sizeof(width));
            EXPECT_EQ(width, 2u) << "the width in pixels";
            EXPECT_EQ(command.Int(3), 0) << "no texture";
        }
    }
}

// A dotted-line primitive as the GUI renderer records it draws its pixels.
TEST_F(ALGUIFrameTest, ARecordedLinePrimitiveDrawsOntoTheBackBuffer)
{
    ALGUI::SPrimitive primitive = UnclippedLine(4, 40, 0xFF0000FFu);
    primitive.m_Texture = -1;
    // The primitive is written straight into the recording, not through DrawLine, so the test
    // decides on every field, the texture's among them.
    GUI().WriteCommand(ALGUI::kLines, sizeof(primitive), &primitive);
    ASSERT_TRUE(Frame());
    const int32 blue = CountPixels(255, 0, 0);
    EXPECT_GT(blue, 0) << "the line draws";
    // The segment is 36 pixels long and 4 wide, about 144 pixels. The limit of 36 x 8 = 288 is
    // twice that, so it allows for the way ends and edges are rasterised but catches a line that
    // spreads over the picture.
    EXPECT_LT(blue, 36 * 8) << "and stays near its segment";
}

// A textured line shows its texture along the line: a picture of alternating
// white and black columns draws as a dotted line.
TEST_F(ALGUIFrameTest, ATexturedLinePrimitiveDrawsItsDots)
{
    // One row of eight opaque texels, four bytes each: the even columns are white and the odd ones
    // black.
    std::vector<uint8> texels;
    for (int32 x = 0; x < 8; ++x) {
        const uint8 value = x % 2 == 0 ? 255 : 0;
        texels.insert(texels.end(), {value, value, value, 255});
    }
    const std::filesystem::path file = QuorTest::TempFile("al-gui-dots");
    ASSERT_TRUE(QuorTest::WritePicture(file, 8, 1, texels));
    int32 width = 0;
    int32 height = 0;
    const int32 texture = LoadTexture(file, width, height);
    // A width of 0 means the texture never loaded. The test stops here, since the dots below could
    // not come from it.
    ASSERT_EQ(width, 8);

    ALGUI::SPrimitive primitive = UnclippedLine(8, 40, 0xFFFFFFFFu);
    // The recorded texture length is the line's in pixels: the 8-texel
    // texture repeats four times along its 32 pixels.
    primitive.m_Length = 32.0f;
    // The length only matters with the texture switched on. 32 pixels over 8 texels and four
    // repeats give one texel per pixel, so neighbouring pixels should differ in shade.
    primitive.m_UseTexture = 1;
    primitive.m_Texture = texture;
    GUI().WriteCommand(ALGUI::kLines, sizeof(primitive), &primitive);
    ASSERT_TRUE(Frame());
    const std::vector<uint8> bytes = BackBuffer();
    ASSERT_EQ(bytes.size(), 64u * 64u * 4u);
    // Along the line's middle row: white and black runs take turns.
    int32 changes = 0;
    // -1 means that no dot has been seen yet, so the first one found is not counted as a change.
    int32 last = -1;
    int32 white = 0;
    int32 black = 0;
    for (int32 x = 8; x < 40; ++x) {
        // Row 20 is the line's middle, and a row has 64 pixels of four bytes: x = 8 starts at byte
        // (20 x 64 + 8) x 4 = 5152.
        const uint8* pixel = &bytes[static_cast<size_t>((20 * 64 + x) * 4)];
        // Above 200 in all three channels is white and below 50 is black. Anything between gets -1
        // and is skipped, as filtering may blend neighbouring texels. Skipping leaves last alone,
        // so white, grey, black still counts as one change.
        const int32 shade = pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200 ? 1
                            : pixel[0] < 50 && pixel[1] < 50 && pixel[2] < 50 ? 0
                                                                                : -1;
        if (shade < 0)
            continue;
        (shade == 1 ? white : black) += 1;
        if (last >= 0 && shade != last)
            ++changes;
        last = shade;
    }
    // Perfect dots would give 16 white and 16 black pixels with 31 changes. The limits are well
    // below that to leave room for filtering, yet a line of one shade fails them, and so does one
    // that is half white and half black, with its single change.
    EXPECT_GE(white, 8) << "the white dots draw";
    EXPECT_GE(black, 8) << "and the gaps between them";
    EXPECT_GE(changes, 6) << "one after the other along the line";
}

// One recorded command and what the screen flush writes for it.
TEST_F(ALGUIFrameTest, EveryCodeBecomesItsRenderCommands)
{
    // Records a code whose whole payload is one 32-bit word, for the codes that are tested without
    // the recorder method that writes them.
    const auto word = [this](BYTE code, int32 value) { GUI().WriteCommand(code, 4, &value); };
    struct SCase
    {
        const char* m_Name;
        // Run by the loop below and not while the table is built, so each case records into a
        // screen channel that the case before has already emptied.
        std::function<void()> m_Record;
        std::vector<int32> m_Opcodes;
        // The first argument expected of the first command, or one of two marks: -2 where the id
        // is handed out while recording and can only be compared with the query's, and -3 where
        // there is no argument to compare.
        int32 m_FirstWord;
    };
    const std::vector<SCase> cases = {
        {"colour", [&] { word(0, 0x11223344); }, {RC_SET_GUI_COLOUR}, 0x11223344},
        {"state", [&] { word(1, 8); }, {RC_SET_GUI_MODE}, 8},
        {"texture", [&] { word(2, 5); }, {RC_SET_GUI_TEXTURE}, 5},
        {"release font", [&] { word(8, 9); }, {RC_RELEASE_FONT}, 9},
        {"target", [&] { word(9, 3); }, {RC_SET_GUI_RENDER_TARGET}, 3},
        {"target and texture",
         [&] {
             const int32 pair[2] = {3, 4};
             GUI().WriteCommand(10, 8, pair);
         },
         {RC_SET_GUI_RENDER_TARGET_AND_TEXTURE},
         3},
        {"second texture", [&] { word(11, 6); }, {RC_SET_GUI_TEXTURE_WITH_PREVIOUS}, 6},
        {"render texture", [&] { GUI().CreateRenderTexture("a.dds"); }, {RC_LOAD_TEXTURE, RC_QUERY_TEXTURE_SIZE}, -2},
        {"texture by name", [&] { GUI().CreateTextureFromFile("b.dds"); }, {RC_LOAD_TEXTURE, RC_QUERY_TEXTURE_SIZE},
         -2},
        {"texture by wide name", [&] { GUI().CreateTextureFromWideFile(u"c.dds"); },
         {RC_LOAD_TEXTURE_W, RC_QUERY_TEXTURE_SIZE}, -2},
        {"release render texture", [&] { word(13, 12); }, {RC_RELEASE_TEXTURE}, 12},
        {"release texture", [&] { word(16, 12); }, {RC_RELEASE_TEXTURE}, 12},
        {"video", [&] { GUI().CreateVideo("v.bik", true, 7); }, {RC_CREATE_VIDEO, RC_QUERY_VIDEO_INFO}, -2},
        {"release video", [&] { word(18, 14); }, {RC_RELEASE_VIDEO}, 14},
        {"video flag",
         [&] {
             GUI().SetVideoFlag(14, 1);
         },
         {RC_PAUSE_VIDEO},
         14},
        {"release target", [&] { word(21, 15); }, {RC_RELEASE_RENDER_TARGET}, 15},
        {"layer target", [&] { word(23, 16); }, {RC_CREATE_INFLUENCE_SHAPE_SET}, 16},
        {"link",
         [&] {
             const int32 link[4] = {1, 2, 1, 0};
             GUI().WriteCommand(24, sizeof(link), link);
         },
         {RC_LINK_INFLUENCE_AREAS},
         1},
        {"release layer target", [&] { word(26, 17); }, {RC_RELEASE_INFLUENCE_SHAPE_SET}, 17},
        {"release layer object", [&] { word(27, 18); }, {RC_RELEASE_INFLUENCE_AREA}, 18},
        {"clip",
         [&] {
             // Recorded as floats but expected as integers: 1.0f has to arrive as the word 1,
             // which its float bits would not equal.
             const float clip[4] = {1, 2, 3, 4};
             GUI().SetClipRect(clip);
         },
         {RC_SET_GUI_CLIP_RECT},
         1},
        {"reset clip", [&] { GUI().ResetClipRect(); }, {RC_RESET_GUI_CLIP_RECT}, -3},
        {"a code above 29 is one byte",
         [&] {
             // The recording is the byte 30 followed by 2, 5, 0, 0, 0. Only a reader that steps
             // over exactly one byte finds code 2 next and sets texture 5; a longer step would
             // swallow the code and lose the command.
             const BYTE unknown = 30;
             GUI().WriteData(1, &unknown);
             word(2, 5);
         },
         {RC_SET_GUI_TEXTURE},
         5},
        {"a layer look not to be sent", [&] { GUI().SetLayerLook(false, CALGUI::SLayerLook{}); }, {}, -3},
    };
    for (const SCase& c : cases) {
        c.m_Record();
        const std::vector<QuorTest::SDecodedCommand> commands = Translated();
        EXPECT_EQ(Opcodes(commands), c.m_Opcodes) << c.m_Name;
        // The empty check also covers a case whose commands are missing by mistake: the opcode
        // comparison has reported it by then, and commands[0] must not be read.
        if (commands.empty() || c.m_FirstWord == -3)
            continue;
        if (c.m_FirstWord == -2) {
            // The id is the layer's and goes with the query too.
            EXPECT_GT(commands[0].Int(0), 0) << c.m_Name;
            EXPECT_EQ(commands[1].Int(0), commands[0].Int(0)) << c.m_Name;
            EXPECT_EQ(commands[1].Int(1), commands[0].Int(0)) << c.m_Name;
        } else {
            EXPECT_EQ(commands[0].Int(0), c.m_FirstWord) << c.m_Name;
        }
    }
}

TEST_F(ALGUIFrameTest, TheNamesAndTextsArriveNulTerminated)
{
    GUI().CreateTextureFromFile("ui/a.dds");
    GUI().CreateVideo("movies/b.bik", false, 3);
    // The text's corner is the pivot itself, (10, 20), so scaling by 2 and 0.5 leaves its position
    // as it was.
    const int32 rect[4] = {10, 20, 50, 40};
    const int32 clip[4] = {0, 0, 64, 64};
    const float pivot[2] = {10.0f, 20.0f};
    const float scale[2] = {2.0f, 0.5f};
    GUI().DrawText(4, u"Hi", rect, clip, 0xFF00FF00u, pivot, scale);
    const int32 pivoted[4] = {20, 30, 50, 40};
    GUI().DrawText(4, u"Yo", pivoted, clip, 0xFF00FF00u, pivot, scale);
    // The left edge at -5 is outside the clip's 0, so this text alone is wrapped in clip and
    // reset. The first two need none, as their rectangles lie within 0 to 64 before scaling;
    // scaled, the first one's right edge would be (50 - 10) x 2 + 10 = 90.
    const int32 outside[4] = {-5, 20, 50, 40};
    GUI().DrawText(4, u"Cut", outside, clip, 0xFF00FF00u, pivot, scale);
    const std::vector<QuorTest::SDecodedCommand> commands = Translated();
    ASSERT_EQ(Opcodes(commands), (std::vector<int32>{RC_LOAD_TEXTURE, RC_QUERY_TEXTURE_SIZE, RC_CREATE_VIDEO,
                                                     RC_QUERY_VIDEO_INFO, RC_DRAW_TEXT_SCALED, RC_DRAW_TEXT_SCALED,
                                                     RC_SET_GUI_CLIP_RECT, RC_DRAW_TEXT_SCALED,
                                                     RC_RESET_GUI_CLIP_RECT}));
    // The string is built up to the first nul, so the comparison holds only if the terminator came
    // along with the name.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(commands[0].m_Arguments[1].data())), "ui/a.dds");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(commands[2].m_Arguments[1].data())), "movies/b.bik");
    EXPECT_EQ(commands[2].Int(2), 0) << "not looping";
    EXPECT_EQ(commands[2].Int(3), 3);
    // Two bytes per unit with the low byte first, so "Hi" takes four bytes and its terminator two
    // more.
    EXPECT_EQ(commands[4].m_Arguments[1], (std::vector<uint8>{'H', 0, 'i', 0, 0, 0}));
    float position[2];
    std::memcpy(position, commands[4].m_Arguments[2].data(), sizeof(position));
    EXPECT_FLOAT_EQ(position[0], 10.0f) << "the pivot stays";
    EXPECT_FLOAT_EQ(position[1], 20.0f);
    std::memcpy(position, commands[5].m_Arguments[2].data(), sizeof(position));
    EXPECT_FLOAT_EQ(position[0], 30.0f) << "(20 - 10) x 2 + 10";
    EXPECT_FLOAT_EQ(position[1], 25.0f) << "(30 - 20) x 0.5 + 20";
    EXPECT_EQ(static_cast<uint32>(commands[5].Int(3)), 0xFF00FF00u);
    EXPECT_FLOAT_EQ(commands[5].Float(4), 2.0f);
    EXPECT_FLOAT_EQ(commands[5].Float(5), 0.5f);
}

TEST_F(ALGUIFrameTest, ACutShortPayloadEndsTheChannelWithoutReadingPastIt)
{
    struct SCase
    {
        const char* m_Name;
        std::vector<BYTE> m_Tail;
    };
    // Every tail begins with its code byte and then holds less than that code needs. "text length"
    // announces 200 characters and has one; "wide text length" announces 3 units, or 6 bytes, and
    // has 2 bytes. The huge length is 0xFFFFFFFF, to which nothing can be added in 32 bits without
    // wrapping round to a small number that would seem to fit.
    const std::vector<SCase> cases = {
        {"quad", std::vector<BYTE>(1 + 100, 3)},
        {"word", {0, 1, 2}},
        {"text length", {14, 1, 0, 0, 0, 200, 0, 0, 0, 'a'}},
        {"huge text length", {14, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"wide text length", {15, 1, 0, 0, 0, 3, 0, 0, 0, 'a', 0}},
        {"text head", {7, 1, 2, 3}},
        {"video without its name", {17, 1, 0, 0, 0, 1}},
    };
    for (const SCase& c : cases) {
        const int32 texture = 5;
        // A complete command goes first. It must still be translated, which shows that the cut
        // costs only the broken code and what comes after it.
        GUI().WriteCommand(2, 4, &texture);
        GUI().WriteData(static_cast<uint32>(c.m_Tail.size()), c.m_Tail.data());
        std::vector<QuorTest::SDecodedCommand> commands = Translated();
        EXPECT_EQ(Opcodes(commands), (std::vector<int32>{RC_SET_GUI_TEXTURE})) << c.m_Name;
        // The channel has to be emptied even though reading stopped early, or the unread bytes
        // would stand in front of the next recording.
        EXPECT_TRUE(GUI().GetReadChannel(CALGUI::kScreenChannel).empty()) << c.m_Name;
        // The next frame's recording is read from its start again.
        GUI().ResetClipRect();
        commands = Translated();
        EXPECT_EQ(Opcodes(commands), (std::vector<int32>{RC_RESET_GUI_CLIP_RECT})) << c.m_Name;
    }
}

TEST_F(ALGUIFrameTest, ATextureFromAFileAnswersItsSizeAndIsDrawnTexelForPixel)
{
    const auto& rows = QuorTest::kRowsPictureTexels;
    const std::filesystem::path file = QuorTest::TempFile("al-gui-rows");
    ASSERT_TRUE(QuorTest::WriteRowsPicture(file));

    int32 width = 0;
    int32 height = 0;
    const int32 texture = LoadTexture(file, width, height);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 4);

    // A quad of 4 x 4 pixels for a picture of 4 x 4 texels, so each pixel shows one texel and can
    // be compared with it.
    const float corners[4][2] = {{10, 20}, {14, 20}, {10, 24}, {14, 24}};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const uint32 white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    GUI().DrawTexturedQuad(corners, uvs, white, texture, 0, 0);
    ASSERT_TRUE(Frame());
    const std::vector<uint8> bytes = BackBuffer();
    ASSERT_EQ(bytes.size(), 64u * 64u * 4u);
    int32 wrong = 0;
    for (int32 y = 0; y < 64; ++y)
        for (int32 x = 0; x < 64; ++x) {
            const uint8* pixel = &bytes[static_cast<size_t>((y * 64 + x) * 4)];
            const bool inside = x >= 10 && x < 14 && y >= 20 && y < 24;
            // Null outside the quad. The near checks read through it, but the conditional below
            // evaluates them for inside pixels only.
            const uint8* expected = inside ? rows[y - 20] : nullptr;
            // The effect filters linearly: the rasteriser's sub-pixel steps
            // may take one part in 255 of the next row.
            const auto near = [&](int32 channel) { return std::abs(pixel[channel] - expected[channel]) <= 1; };
            const bool good = inside ? near(0) && near(1) && near(2)
                                     : pixel[0] == kClearB && pixel[1] == kClearG && pixel[2] == kClearR;
            // Every wrong pixel is counted, but only the first four are printed. A frame that went
            // wrong altogether would otherwise report up to 64 x 64 = 4096 failures.
            if (!good && ++wrong <= 4)
                ADD_FAILURE() << "pixel " << x << ", " << y << ": " << int(pixel[0]) << " " << int(pixel[1]) << " "
                              << int(pixel[2]);
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(ALGUIFrameTest, TheQueuesAreDescribedPerBufferAndChannel)
{
    GUI().ResetClipRect();
    // The channel stays current until it is changed again, so the two resets after this go to
    // channel 9 and the screen channel has to be set back afterwards.
    GUI().SetChannel(9);
    GUI().ResetClipRect();
    GUI().ResetClipRect();
    GUI().SetChannel(CALGUI::kScreenChannel);
    std::vector<CZQString> lines;
    GUI().DescribeQueues(lines);
    std::vector<std::string> texts;
    for (const CZQString& line : lines)
        texts.emplace_back(line.GetString());
    // The set-up's frame swapped once: buffer 1 is the written side.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ALGUI queue 1/-1 size: 1"), texts.end());
    // A reset is a code byte without payload, so two of them make a size of 2. The names read
    // buffer, then channel, with -1 for the screen. The lines are searched for, not compared as a
    // whole, so other queues may be listed as well.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ALGUI queue 1/9 size: 2"), texts.end());
}
} // namespace

namespace
{
// The layer's screen texts go through its GUI recorder: the font's record
// before its first text only, the text at its point in its colour, and the
// glyphs on the back buffer beside that point.
TEST_F(ALGUIFrameTest, AScreenTextIsDrawnAtItsPointWithItsFontRecordedOnce)
{
    CALScreenText& screen = m_Layer->GetScreenText();
    const int32 font = screen.CreateFont("MS Sanserif", 20, 700);
    screen.DrawText(font, CZQStringW(u"Hi"), 6, 8, 0xFFFFFF00u);
    // No font was made with this id, so the call must record nothing at all: the commands below
    // hold one font and one text.
    screen.DrawText(font + 1, CZQStringW(u"unknown font"), 6, 40, 0xFFFFFF00u);
    std::vector<QuorTest::SDecodedCommand> commands = Translated();
    ASSERT_EQ(Opcodes(commands), (std::vector<int32>{RC_CREATE_FONT, RC_DRAW_TEXT_SCALED}));
    const auto record = commands[0].Record<ALGUI::SFontRecord>(1);
    EXPECT_EQ(std::u16string(record.m_FaceName), u"MS Sanserif");
    EXPECT_EQ(record.m_Height, 20);
    EXPECT_EQ(record.m_Weight, 700);
    // The number CreateFont returned is not what is compared here. The text must carry the id that
    // the font's record was written with, or it would name a font the renderer does not have.
    EXPECT_EQ(commands[1].Int(0), commands[0].Int(0)) << "the text names the recorded font";
    EXPECT_EQ(commands[1].m_Arguments[1], (std::vector<uint8>{'H', 0, 'i', 0, 0, 0}));
    float position[2];
    std::memcpy(position, commands[1].m_Arguments[2].data(), sizeof(position));
    EXPECT_FLOAT_EQ(position[0], 6.0f);
    EXPECT_FLOAT_EQ(position[1], 8.0f);
    EXPECT_EQ(static_cast<uint32>(commands[1].Int(3)), 0xFFFFFF00u);
    // Kept aside because commands is overwritten by the next translation, whose text must use this
    // same id without a new font record.
    const int32 recorded = commands[0].Int(0);

    // The next frame's text uses the font made before; the channel the GUI
    // left current is kept.
    screen.BeginFrame();
    // With another channel current the text must still land in the screen's recording, and 9 must
    // be current again afterwards. Both are checked below.
    GUI().SetChannel(9);
    screen.DrawText(font, CZQStringW(u"Hi"), 6, 8, 0xFFFFFF00u);
    EXPECT_EQ(GUI().GetChannel(), 9);
    GUI().SetChannel(CALGUI::kScreenChannel);
    commands = Translated();
    ASSERT_EQ(Opcodes(commands), (std::vector<int32>{RC_DRAW_TEXT_SCALED}));
    EXPECT_EQ(commands[0].Int(0), recorded);

    // Drawn: lit pixels right of and below the point, none elsewhere.
    screen.BeginFrame();
    screen.DrawText(font, CZQStringW(u"Hi"), 6, 8, 0xFFFFFF00u);
    ASSERT_TRUE(Frame());
    const std::vector<uint8> bytes = BackBuffer();
    ASSERT_EQ(bytes.size(), 64u * 64u * 4u);
    int32 lit = 0;
    int32 stray = 0;
    for (int32 y = 0; y < 64; ++y)
        for (int32 x = 0; x < 64; ++x) {
            const uint8* pixel = &bytes[static_cast<size_t>((y * 64 + x) * 4)];
            // Any difference from the clear colour counts as drawn, so the soft edges of glyphs
            // are counted too, on the right side or the wrong one.
            if (pixel[0] == kClearB && pixel[1] == kClearG && pixel[2] == kClearR)
                continue;
            // The font is 20 high and the text starts at row 8. Rows 8 to 37 leave ten rows to
            // spare below it; to the right the text may run to the picture's edge.
            if (x >= 6 && y >= 8 && y < 8 + 30)
                ++lit;
            else
                ++stray;
        }
    EXPECT_GT(lit, 10);
    EXPECT_EQ(stray, 0);
}
} // namespace
