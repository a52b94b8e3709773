// Every code the GUI recorder's writers produce is read back by the same
// payload size as it was written, both when a frame is drawn and when an
// undrawn frame's resource commands are carried ahead: a marker recorded
// after the code must be reached, and nothing read in between but the
// code's own commands. A payload cut short still ends the channel with its
// log line.

#include "al/ALGUI.h"
#include "al/ALGUICommands.h"
#include "al/ALImplementation.h"
#include "al/ALScenePreview.h"
#include "engine/services/ConsoleTemplate.h"
#include "engine/services/Logger.h"
#include "render/core/RenderCommands.h"
#include "tests/al/ClearedLayerTest.h"
#include "tests/al/GUIScreenFlush.h"
#include "tests/al/RenderQueueDecoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using QuorTest::SDecodedCommand;

// A font release of an id no writer hands out; its bytes (8, then 0xA5
// four times) can not be taken for the tail of another code's payload
// without the decoded list showing it.
constexpr int32 kMarker = static_cast<int32>(0xA5A5A5A5u);

// A console listener that keeps the text of every line it is given, so a test can search the log
// afterwards. The logger is handed its address while the object lives on the test's stack, so it
// must be removed from the logger before it goes out of scope.
class CRecordingSink : public CConsoleTemplate
{
public:
    // The text is copied into a string, so the kept line does not depend on the caller's buffer.
    // The other three arguments are ignored.
    void Output(const char* text, const char*, const char*, const char*) override { m_Lines.push_back(text); }
    std::vector<std::string> m_Lines;
};

// Plays one recording along both ways it can be read. A case records its code and then the marker;
// Drawn() or Carried() returns the commands that came out, and Named() turns them into a list that
// must end in -1. Reading too few or too many bytes of a payload puts the reader off the marker,
// which shows in that list.
class ALGUIPayloadShapesTest : public CClearedLayerTest
{
protected:
    void SetUp() override
    {
        CClearedLayerTest::SetUp();
        if (HasFatalFailure())
            return;
        // Whatever the layer's start recorded is played before the cases.
        Drawn();
        // Also clears what an undrawn frame would carry, so that the first case finds neither old
        // recordings nor old segments in front of its own commands.
        Carried();
    }
    CALGUI& GUI() { return *m_Layer->GetGUI(); }
    // A font release is among the commands that an undrawn frame carries, so the same marker works
    // for both ways of reading.
    void Marker() { GUI().WriteCommand(ALGUI::kReleaseFont, 4, &kMarker); }

    // What the queue got from the call.
    std::vector<SDecodedCommand> Written(const std::function<void()>& call)
    {
        // The queue may already hold commands, so only those behind the old count are returned:
        // with 5 before the call and 7 after it, the last 2. This needs a call that only appends
        // to the queue.
        const size_t before = QuorTest::DecodeQueue(*m_Layer->GetWriterQueue()).size();
        call();
        std::string failure;
        std::vector<SDecodedCommand> commands = QuorTest::DecodeQueue(*m_Layer->GetWriterQueue(), &failure);
        // The decoder must get through the whole queue, as a list that broke off early could look
        // like a correct short one.
        EXPECT_EQ(failure, "");
        commands.erase(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(before));
        return commands;
    }
    // The recording as a drawn frame's screen.
    std::vector<SDecodedCommand> Drawn() { return QuorTest::TranslateScreen(*m_Layer); }
    // The recording left in an undrawn frame: the next swap carries its
    // resource commands, which the next frame's channels play first.
    std::vector<SDecodedCommand> Carried()
    {
        // The first swap makes the recording the reading side, where nothing draws it. The second
        // takes that side back for writing and so has to carry its resource commands first. Only
        // RenderChannels is listened to, because that is where they are played.
        GUI().SwapBuffers();
        GUI().SwapBuffers();
        return Written([this] { GUI().RenderChannels(); });
    }
    // The opcodes, with the marker as -1.
    static std::vector<int32> Named(const std::vector<SDecodedCommand>& commands)
    {
        std::vector<int32> opcodes;
        // The id is compared as well as the opcode, so an ordinary font release keeps its own
        // opcode: the font release case reads RC_RELEASE_FONT, then -1.
        for (const SDecodedCommand& command : commands)
            opcodes.push_back(command.m_Opcode == RC_RELEASE_FONT && command.Int(0) == kMarker ? -1
                                                                                              : command.m_Opcode);
        return opcodes;
    }
};

TEST_F(ALGUIPayloadShapesTest, EveryWrittenCodeIsReadToItsEndDrawnAndCarried)
{
    CALScenePreview preview(m_Layer.get());
    const float square[4][2] = {{0, 0}, {8, 0}, {0, 8}, {8, 8}};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const uint32 white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const int32 unclipped[4] = {-1, -1, -1, -1};
    const int32 clip[4] = {0, 0, 32, 32};
    const float pivot[2] = {0.0f, 0.0f};
    const float scale[2] = {1.0f, 1.0f};
    const float uv8[8] = {0, 0, 0, 1, 1, 0, 1, 1};
    const float slotRect[4] = {0, 0, 16, 16};
    const uint32 colours[2] = {0x80FF0000u, 0x8000FF00u};
    int32 video = 0;
    // Cases that create something store its id here or in video, and later cases use it. The
    // table's order is therefore part of the test: a slot or video has to be created before the
    // cases that draw, flag or release it.
    int32 slot = 0;
    struct SCase
    {
        const char* m_Name;
        std::function<void()> m_Record;
        // What the drawn frame writes for it, and what an undrawn frame
        // carries of it.
        std::vector<int32> m_Drawn;
        // Empty where the code only draws, as that is lost with its frame. Creating, changing and
        // releasing resources has to survive, because later frames go on using the same ids.
        std::vector<int32> m_Carried;
    };
    const std::vector<SCase> cases = {
        {"quad, blended, with alpha (codes 0, 1, 2, 3)",
         [&] { GUI().DrawQuad(square, white, 7, 2, 100); },
         {RC_SET_GUI_COLOUR, RC_SET_GUI_TEXTURE, RC_SET_GUI_MODE, RC_ADD_GUI_QUAD, RC_SET_GUI_MODE,
          RC_SET_GUI_COLOUR},
         {}},
        {"quad with a second texture (code 11)",
         [&] { GUI().DrawTexturedQuad(square, uvs, white, 7, 8, 0); },
         {RC_SET_GUI_TEXTURE, RC_SET_GUI_TEXTURE_WITH_PREVIOUS, RC_ADD_GUI_QUAD},
         {}},
        {"clipped line (code 4)",
         [&] { GUI().DrawLine({1, 2}, {20, 2}, 0xFFFFFFFFu, clip, 2.0f); },
         {RC_SET_GUI_CLIP_RECT, RC_DRAW_GUI_LINES, RC_RESET_GUI_CLIP_RECT},
         {}},
        {"render texture update (code 5)",
         [&] {
             // This struct and the video draw in the next case are both written under code 5, so
             // the reader has to end both payloads at the marker.
             ALGUI::SUpdate update;
             update.m_Id = 3;
             update.m_Width = 16;
             update.m_Height = 16;
             GUI().WriteCommand(ALGUI::kUpdateRenderTexture, sizeof(update), &update);
         },
         {RC_DRAW_VIDEO},
         {}},
        {"video draw (code 5)",
         [&] {
             ALGUI::SVideoDraw draw;
             draw.m_Id = 4;
             GUI().WriteCommand(ALGUI::kUpdateRenderTexture, sizeof(draw), &draw);
         },
         {RC_DRAW_VIDEO},
         {}},
        {"text element's font (code 6)",
         [&] {
             const int32 parameters[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
             // This face name has 36 units. Whatever becomes of the units that are too many, the
             // font's record must keep its size, or the marker would not be reached.
             GUI().CreateText(u"a face of more than thirty-two units", parameters, 1, 1, 5);
         },
         {RC_CREATE_FONT},
         {RC_CREATE_FONT}},
        {"screen text's font and text (codes 6, 7)",
         [&] {
             CALScreenText& texts = m_Layer->GetScreenText();
             texts.SetGUI(&GUI());
             // The font's record is written by this first text. An undrawn frame drops the text
             // but carries the font, as the texts after it would name that font without recording
             // it again.
             texts.DrawText(texts.CreateFont("Serif", 12, 400), CZQStringW(u"odd"), 3, 4, 0xFFFFFFFFu);
         },
         {RC_CREATE_FONT, RC_DRAW_TEXT_SCALED},
         {RC_CREATE_FONT}},
        {"text, clipped (code 7)",
         [&] {
             // The left edge at -4 is outside the clip's 0, which brings the clip and reset around
             // the text.
             const int32 rect[4] = {-4, 0, 20, 10};
             GUI().DrawText(5, u"wide text", rect, clip, 0xFF00FF00u, pivot, scale);
         },
         {RC_SET_GUI_CLIP_RECT, RC_DRAW_TEXT_SCALED, RC_RESET_GUI_CLIP_RECT},
         {}},
        {"empty text (code 7)",
         [&] {
             // A text of no units still makes a command. The reader has to accept a length of zero
             // and go on right behind it.
             const int32 rect[4] = {0, 0, 20, 10};
             GUI().DrawText(5, u"", rect, unclipped, 0xFF00FF00u, pivot, scale);
         },
         {RC_DRAW_TEXT_SCALED},
         {}},
        {"font release (code 8)",
         [&] { GUI().RemoveText(GUI().NewID()); },
         {RC_RELEASE_FONT},
         {RC_RELEASE_FONT}},
        {"preview slot without a mask (code 9)",
         [&] {
             // Only the drawing shows among the expected commands, so creating the slot adds none
             // of its own to the screen's recording. The id is kept for the masked draw and the
             // release.
             slot = preview.CreateSlot(16, 16, 0);
             preview.DrawSlot(slotRect, slot, 0, 0xFFFFFFFFu, uv8, false);
         },
         {RC_SET_GUI_RENDER_TARGET, RC_ADD_GUI_QUAD, RC_SET_GUI_MODE},
         {}},
        {"preview slot with a mask (codes 1, 10)",
         [&] { preview.DrawSlot(slotRect, slot, 9, 0xFFFFFFFFu, uv8, true); },
         {RC_SET_GUI_MODE, RC_SET_GUI_RENDER_TARGET_AND_TEXTURE, RC_ADD_GUI_QUAD, RC_SET_GUI_MODE},
         {}},
        {"preview slot release (code 21)",
         [&] { preview.ReleaseSlot(slot); },
         {RC_RELEASE_RENDER_TARGET},
         {RC_RELEASE_RENDER_TARGET}},
        {"render texture by name (code 12)",
         [&] { GUI().CreateRenderTexture("targets/odd.dds"); },
         {RC_LOAD_TEXTURE, RC_QUERY_TEXTURE_SIZE},
         {RC_LOAD_TEXTURE, RC_QUERY_TEXTURE_SIZE}},
        {"render texture release (code 13)",
         [&] { GUI().DestroyRenderTexture(12); },
         {RC_RELEASE_TEXTURE},
         {RC_RELEASE_TEXTURE}},
        {"texture from a file (code 14)",
         [&] { GUI().CreateTextureFromFile("ui/x.dds"); },
         {RC_LOAD_TEXTURE, RC_QUERY_TEXTURE_SIZE},
         {RC_LOAD_TEXTURE, RC_QUERY_TEXTURE_SIZE}},
        {"texture from an empty name (code 14)",
         [&] { GUI().CreateTextureFromFile(""); },
         {RC_LOAD_TEXTURE, RC_QUERY_TEXTURE_SIZE},
         {RC_LOAD_TEXTURE, RC_QUERY_TEXTURE_SIZE}},
        {"texture from a wide file name (code 15)",
         [&] { GUI().CreateTextureFromWideFile(u"ui/wide name.dds"); },
         {RC_LOAD_TEXTURE_W, RC_QUERY_TEXTURE_SIZE},
         {RC_LOAD_TEXTURE_W, RC_QUERY_TEXTURE_SIZE}},
        {"texture release (code 16)",
         [&] { GUI().ReleaseTexture(GUI().NewID()); },
         {RC_RELEASE_TEXTURE},
         {RC_RELEASE_TEXTURE}},
        {"video (code 17)",
         [&] { video = GUI().CreateVideo("movies/odd.bik", true, 3); },
         {RC_CREATE_VIDEO, RC_QUERY_VIDEO_INFO},
         {RC_CREATE_VIDEO, RC_QUERY_VIDEO_INFO}},
        {"video flag (code 20)",
         [&] { GUI().SetVideoFlag(video, 1); },
         {RC_PAUSE_VIDEO},
         {RC_PAUSE_VIDEO}},
        {"video release (code 18)",
         [&] { GUI().DestroyVideo(video); },
         {RC_RELEASE_VIDEO},
         {RC_RELEASE_VIDEO}},
        {"layer look (code 19)",
         [&] { GUI().SetLayerLook(true, CALGUI::SLayerLook{}); },
         {RC_DRAW_MINIMAP},
         {}},
        {"layer targets (codes 22, 23, 24)",
         [&] { GUI().CreateLayerTargets(2, colours, 200); },
         {RC_CREATE_INFLUENCE_SHAPE_SET, RC_CREATE_INFLUENCE_SHAPE_SET, RC_CREATE_INFLUENCE_AREA,
          RC_CREATE_INFLUENCE_AREA, RC_LINK_INFLUENCE_AREAS, RC_LINK_INFLUENCE_AREAS, RC_LINK_INFLUENCE_AREAS,
          RC_LINK_INFLUENCE_AREAS},
         {RC_CREATE_INFLUENCE_SHAPE_SET, RC_CREATE_INFLUENCE_SHAPE_SET, RC_CREATE_INFLUENCE_AREA,
          RC_CREATE_INFLUENCE_AREA, RC_LINK_INFLUENCE_AREAS, RC_LINK_INFLUENCE_AREAS, RC_LINK_INFLUENCE_AREAS,
          RC_LINK_INFLUENCE_AREAS}},
        {"layer colours (code 25)",
         [&] { GUI().UpdateLayerColours(2, colours, 100); },
         {RC_UPDATE_INFLUENCE_AREA, RC_UPDATE_INFLUENCE_AREA},
         {RC_UPDATE_INFLUENCE_AREA, RC_UPDATE_INFLUENCE_AREA}},
        {"layer release (codes 26, 27)",
         [&] { GUI().ReleaseLayerTargets(); },
         {RC_RELEASE_INFLUENCE_SHAPE_SET, RC_RELEASE_INFLUENCE_SHAPE_SET, RC_RELEASE_INFLUENCE_AREA,
          RC_RELEASE_INFLUENCE_AREA},
         {RC_RELEASE_INFLUENCE_SHAPE_SET, RC_RELEASE_INFLUENCE_SHAPE_SET, RC_RELEASE_INFLUENCE_AREA,
          RC_RELEASE_INFLUENCE_AREA}},
        {"clip and its reset (codes 28, 29)",
         [&] {
             const float rect[4] = {1, 2, 30, 40};
             GUI().SetClipRect(rect);
             GUI().ResetClipRect();
         },
         {RC_SET_GUI_CLIP_RECT, RC_RESET_GUI_CLIP_RECT},
         {}},
    };
    // One sink listens through all the cases, so a payload reported as cut short fails the test
    // even where the opcodes came out right.
    CRecordingSink sink;
    CLogger::GetInstance()->AddListener(&sink);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        c.m_Record();
        Marker();
        // The same bytes are read once as a drawn frame and once as an
        // undrawn one.
        const std::vector<BYTE> recorded = GUI().GetWriteChannel(CALGUI::kScreenChannel);
        std::vector<int32> expected = c.m_Drawn;
        expected.push_back(-1);
        EXPECT_EQ(Named(Drawn()), expected);
        EXPECT_TRUE(GUI().GetReadChannel(CALGUI::kScreenChannel).empty()) << "the screen is played once";

        // The saved bytes are written back instead of calling the case again, since its writer
        // also changes state: a second CreateVideo, for example, would make another video. The
        // copy had to be taken before Drawn() used up the recording.
        GUI().WriteData(static_cast<uint32>(recorded.size()), recorded.data());
        expected = c.m_Carried;
        expected.push_back(-1);
        EXPECT_EQ(Named(Carried()), expected);
        // A segment left over would be played in front of the next case's commands.
        EXPECT_EQ(GUI().GetCarriedSegmentCount(), 0u);
    }
    // Removed before the lines are read and before the sink goes out of scope. Other log lines may
    // be among them, so each is only searched for the words of the cut.
    CLogger::GetInstance()->RemoveListener(&sink);
    for (const std::string& line : sink.m_Lines)
        EXPECT_EQ(line.find("cut short"), std::string::npos) << line;
}

// A payload whose bytes end early: the drawn frame drops it and the rest of
// the channel with one log line naming the code; an undrawn frame carries
// the resource commands before it and nothing of it or after it.
TEST_F(ALGUIPayloadShapesTest, APayloadCutShortIsDroppedWithItsLogLine)
{
    struct SCase
    {
        const char* m_Name;
        std::vector<BYTE> m_Tail;
        int32 m_Code;
    };
    // Each tail is a code byte with part of its payload. "no text length" stops after two of the
    // length's four bytes; "narrow text" announces 4 characters and holds 2; "wide text's units"
    // announces 2 units, which is 4 bytes, and holds 3, so it ends in the middle of a unit.
    const std::vector<SCase> cases = {
        {"fixed bytes", {ALGUI::kCreateFont, 1, 0, 0, 0, 'f'}, ALGUI::kCreateFont},
        {"no text length", {ALGUI::kLoadTexture, 1, 0, 0, 0, 9, 0}, ALGUI::kLoadTexture},
        {"narrow text", {ALGUI::kCreateVideo, 1, 0, 0, 0, 1, 0, 0, 0, 0, 4, 0, 0, 0, 'a', 'b'},
         ALGUI::kCreateVideo},
        {"wide text", {ALGUI::kText, 0}, ALGUI::kText},
        {"wide text's units", {ALGUI::kLoadTextureW, 2, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 'b'}, ALGUI::kLoadTextureW},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // Used once for each way of reading, as playing uses the bytes up. The complete texture
        // load in front has to come through both times, which shows that reading stops at the cut
        // and not before it.
        const auto record = [&] {
            GUI().CreateTextureFromFile("ui/before.dds");
            GUI().WriteData(static_cast<uint32>(c.m_Tail.size()), c.m_Tail.data());
        };
        record();
        CRecordingSink sink;
        // The sink listens to the drawn frame only, so the line expected below is the one from
        // drawing and not from the carrying that follows.
        CLogger::GetInstance()->AddListener(&sink);
        const std::vector<SDecodedCommand> drawn = Drawn();
        CLogger::GetInstance()->RemoveListener(&sink);
        EXPECT_EQ(Named(drawn), (std::vector<int32>{RC_LOAD_TEXTURE, RC_QUERY_TEXTURE_SIZE}));
        std::vector<std::string> cut;
        for (const std::string& line : sink.m_Lines)
            if (line.find("cut short") != std::string::npos)
                cut.push_back(line);
        // The whole list is compared, so a second line about the same cut fails the test as much
        // as a missing line or the wrong code.
        EXPECT_EQ(cut, (std::vector<std::string>{"the payload of code " + std::to_string(c.m_Code) +
                                                 " is cut short; the rest of the channel is dropped"}));

        record();
        EXPECT_EQ(Named(Carried()), (std::vector<int32>{RC_LOAD_TEXTURE, RC_QUERY_TEXTURE_SIZE}));
        // The next frame reads its own recording from its start.
        Marker();
        // If bytes of the cut payload were still in front, the marker's five bytes could be taken
        // for its missing rest and would not come out as -1.
        EXPECT_EQ(Named(Drawn()), (std::vector<int32>{-1}));
    }
}
} // namespace
