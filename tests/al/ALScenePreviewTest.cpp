// The scene preview on the layer started headless in a copy of the data set:
// slots and their texture lifetimes on the GUI side, the texture creations
// and the previews' target frames on the main thread, in the main control's
// order, and the pixels a drawn slot leaves on the back buffer.

#include "al/ALGUI.h"
#include "al/ALImplementation.h"
#include "al/ALScenePreview.h"
#include "tests/al/ClearedLayerTest.h"
#include "tests/al/RenderQueueDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using QuorTest::SDecodedCommand;

// Four texture coordinate pairs, (0, 0), (0, 1), (1, 0) and (1, 1), which span the whole texture.
const float kWhole[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};

// A test plays the GUI side first: it creates slots, asks for their textures, queues previews and
// draws slots. Frame() then swaps these recordings over, runs the main thread's steps and returns
// the commands they wrote. Only() answers how many commands of a kind there are and IndexOf() in
// which order they come, while Recorded() looks at GUI bytes that have not been swapped yet.
class ALScenePreviewTest : public CClearedLayerTest
{
protected:
    void SetUp() override
    {
        CClearedLayerTest::SetUp();
        // A fatal failure in the base SetUp() only leaves that function. Without this return the
        // lines below would go on to use a layer that may not have started.
        if (HasFatalFailure())
            return;
        Preview().ResetPreviewSettings();
        ASSERT_TRUE(m_Layer->Update(true, 0xFFFFFFFFu, false));
    }
    CALScenePreview& Preview() { return *m_Layer->GetScenePreview(); }
    CALGUI& GUI() { return *m_Layer->GetGUI(); }

    // The main control's frame: the queue swap, then RenderGame's order.
    // What the frame wrote is decoded before the engine runs it.
    std::vector<SDecodedCommand> Frame()
    {
        // Both swaps come first, so that what the test has just recorded is what this frame reads.
        Preview().SwapBuffers();
        GUI().SwapBuffers();
        // The textures have to exist before the target frames draw into them. They also have to
        // come before the GUI's own steps, since the GUI's recording can hold the release of a
        // texture requested in the same frame.
        Preview().FlushTextureCreations();
        // The previews write complete target frames of their own, so they must be done before
        // BeginFrame() opens the screen frame with target -1.
        Preview().RenderQueuedPreviews();
        GUI().RenderChannels();
        m_Layer->BeginFrame(true, -1, false, false);
        GUI().FlushScreen();
        GUI().FlushInfluenceTextures();
        m_Layer->Update(false, 0xFFFFFFFFu, false);
        std::string failure;
        std::vector<SDecodedCommand> written = QuorTest::DecodeQueue(*m_Layer->GetWriterQueue(), &failure);
        // A decoding error is reported without stopping, so the engine still runs the frame and
        // the queue does not carry over into the next one.
        EXPECT_EQ(failure, "");
        EXPECT_TRUE(m_Layer->ProcessFrame(true));
        return written;
    }
    // The kept commands stay in the order they were written, which the tests rely on when they
    // index the result.
    static std::vector<SDecodedCommand> Only(const std::vector<SDecodedCommand>& written, int32 opcode)
    {
        std::vector<SDecodedCommand> kept;
        for (const SDecodedCommand& command : written)
            if (command.m_Opcode == opcode)
                kept.push_back(command);
        return kept;
    }
    // Finds the first command of a kind, from an index on, whose first argument matches. A missing
    // command gives written.size(), which lies behind every real index: "a before b" fails when a
    // is missing but holds when only b is, so b needs a check of its own. The opcode is compared
    // first, so the argument is read only from commands of the wanted kind.
    static size_t IndexOf(const std::vector<SDecodedCommand>& written, int32 opcode, int32 first, size_t from = 0)
    {
        for (size_t i = from; i < written.size(); ++i)
            if (written[i].m_Opcode == opcode && written[i].Int(0) == first)
                return i;
        return written.size();
    }
    // The GUI side's recording of the screen channel from a size on.
    std::vector<BYTE> Recorded(size_t from = 0)
    {
        // The start is held to the recording's size, so a start past the end gives an empty result
        // instead of an invalid range. Callers take the start from an earlier size in the same GUI
        // frame.
        const std::vector<BYTE>& bytes = GUI().GetWriteChannel(CALGUI::kScreenChannel);
        return std::vector<BYTE>(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(from, bytes.size())), bytes.end());
    }
};

TEST_F(ALScenePreviewTest, SlotIDsStartAtOneAndComeBackOnlyAfterFiveSwaps)
{
    const int32 first = Preview().CreateSlot(32, 16, 5);
    EXPECT_EQ(first, 1);
    // The slot leaves the list at once, while its id stays blocked for some swaps.
    Preview().ReleaseSlot(first);
    EXPECT_TRUE(Preview().GetSlots().empty());
    // Releasing an id that was not created must have no effect.
    Preview().ReleaseSlot(77);
    std::vector<int32> ids;
    // Round n creates its slot after n swaps, counted from 0. Each id is released at once, so the
    // slots never pile up and only the waiting time decides which id comes next.
    for (int32 swap = 0; swap < 6; ++swap) {
        const int32 id = Preview().CreateSlot(8, 8, 5);
        ids.push_back(id);
        Preview().ReleaseSlot(id);
        Preview().SwapBuffers();
    }
    // This covers the creations after 0, 1, 2 and 3 swaps. Together with the next check, the first
    // id has to come back in the fifth or the sixth round.
    EXPECT_EQ(std::count(ids.begin(), ids.begin() + 4, first), 0) << "not within five swaps";
    EXPECT_NE(std::find(ids.begin(), ids.end(), first), ids.end()) << "handed out again later";
}

TEST_F(ALScenePreviewTest, ATextureIsMadeOnceAndCreatedBeforeAReleaseOfTheSameFrame)
{
    // -1 is the answer for a slot that does not exist, whether the id is negative or just unknown.
    EXPECT_EQ(Preview().GetSlotTexture(-1), -1);
    EXPECT_EQ(Preview().GetSlotTexture(42), -1);
    const int32 slot = Preview().CreateSlot(32, 16, 5);
    // The id is handed out at once on the GUI side, while the create command is written only when
    // the main thread flushes the creations.
    const int32 texture = Preview().GetSlotTexture(slot);
    EXPECT_NE(texture, -1);
    EXPECT_EQ(Preview().GetSlotTexture(slot), texture);
    // Released in the same GUI frame: created, then released, in that order.
    Preview().ReleaseSlot(slot);
    const std::vector<SDecodedCommand> written = Frame();
    // The arguments are the texture id followed by the width, the height and the third value given
    // to CreateSlot().
    const std::vector<SDecodedCommand> created = Only(written, RC_CREATE_RENDER_TARGET);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].Int(0), texture);
    EXPECT_EQ(created[0].Int(1), 32);
    EXPECT_EQ(created[0].Int(2), 16);
    EXPECT_EQ(created[0].Int(3), 5);
    const size_t release = IndexOf(written, RC_RELEASE_RENDER_TARGET, texture);
    // The release has to be found first. A missing one would give written.size() and let the order
    // check below pass.
    ASSERT_LT(release, written.size());
    EXPECT_LT(IndexOf(written, RC_CREATE_RENDER_TARGET, texture), release);
    // The flush has used up the queued creation, so the next frame does not repeat it.
    EXPECT_TRUE(Only(Frame(), RC_CREATE_RENDER_TARGET).empty());
}

TEST_F(ALScenePreviewTest, ATextureLivesThreeHundredGUIFramesPastItsLastUse)
{
    const int32 slot = Preview().CreateSlot(16, 16, 5);
    const int32 texture = Preview().GetSlotTexture(slot);
    // Bytes recorded up to here do not count. From here on the recording may grow only by the
    // release.
    const size_t before = Recorded().size();
    // 400 frames are more than the lifetime of 300, so the texture lasts only if each request
    // starts its count afresh.
    for (int32 frame = 0; frame < 400; ++frame) {
        ASSERT_EQ(Preview().GetSlotTexture(slot), texture) << frame;
        Preview().UpdateTextureLifetimes();
    }
    EXPECT_TRUE(Recorded(before).empty()) << "asked for every frame: kept";
    // The last request's own frame was the first of the 300 without one.
    for (int32 frame = 2; frame < CALScenePreview::kTextureLifetime; ++frame)
        Preview().UpdateTextureLifetimes();
    // The loop above updates for 2 to 299, which is 298 times. With the update after the last
    // request that makes 299, one short of the release.
    EXPECT_TRUE(Recorded(before).empty()) << "299 frames";
    Preview().UpdateTextureLifetimes();
    // GUI code 21 with the texture id.
    const std::vector<BYTE> expected = {21, static_cast<BYTE>(texture & 0xFF), static_cast<BYTE>((texture >> 8) & 0xFF),
                                        static_cast<BYTE>((texture >> 16) & 0xFF),
                                        static_cast<BYTE>((texture >> 24) & 0xFF)};
    // The id follows the code with its low byte first, so an id of 258 would read 21, 2, 1, 0, 0.
    // Comparing the whole recording also shows that just one release was written.
    EXPECT_EQ(Recorded(before), expected);
    // Only the texture ends. The slot stays, and the next request gives it a new texture.
    EXPECT_EQ(Preview().GetSlots().at(slot).m_TextureID, -1);
    EXPECT_TRUE(Preview().GetTextureLifetimes().empty());
    const int32 again = Preview().GetSlotTexture(slot);
    EXPECT_NE(again, -1);
    // The release of the old id still waits in the recording, so reusing that id would let the
    // release hit the new texture.
    EXPECT_NE(again, texture);
    const std::vector<SDecodedCommand> written = Frame();
    // No frame ran between the two requests, yet only the new texture's creation is written. The
    // old one's release is still written.
    ASSERT_EQ(Only(written, RC_CREATE_RENDER_TARGET).size(), 1u);
    EXPECT_EQ(Only(written, RC_CREATE_RENDER_TARGET)[0].Int(0), again);
    EXPECT_EQ(IndexOf(written, RC_RELEASE_RENDER_TARGET, texture) < written.size(), true);
}

TEST_F(ALScenePreviewTest, EachRequestIsATargetFrameWithThePreviewLightsAndCamera)
{
    const int32 slot = Preview().CreateSlot(32, 32, 5);
    const char* const config = "data/graphics/buildings/warehouse_01.cfg";
    // Both requests share the slot and the name and differ in animation (3 and 4) and camera (0
    // and 1). This shows what is made once for a name and what is done for each request.
    Preview().QueueRender(slot, config, 3, 0);
    Preview().QueueRender(slot, config, 4, 1);
    const int32 texture = Preview().GetSlotTexture(slot);
    const std::vector<SDecodedCommand> written = Frame();
    CALLighting* lighting = m_Layer->GetLighting();
    ASSERT_NE(lighting, nullptr);
    // The first entry is read just below, so an empty group has to end the test here.
    ASSERT_FALSE(lighting->GetPreviewGroup().empty()) << "the preview lights come from the light file";
    const int32 previewLight = lighting->GetLightId(lighting->GetPreviewGroup()[0]);
    const int32 worldLight = lighting->GetLightId(lighting->GetWorldGroup()[0]);

    // Two target frames into the texture, then the screen frame.
    std::vector<int32> targets;
    for (const SDecodedCommand& command : Only(written, RC_BEGIN_FRAME))
        targets.push_back(command.Int(0));
    // The two requests are not merged: each gets a target frame into the same texture, and -1 is
    // the screen.
    EXPECT_EQ(targets, (std::vector<int32> {texture, texture, -1}));
    const size_t firstTarget = IndexOf(written, RC_BEGIN_FRAME, texture);
    const size_t screen = IndexOf(written, RC_BEGIN_FRAME, -1);
    // The preview light on and the world light off before the target frames;
    // the reverse after them, before the screen frame.
    EXPECT_LT(IndexOf(written, RC_SWITCH_LIGHT_ON, previewLight), firstTarget);
    EXPECT_LT(IndexOf(written, RC_SWITCH_LIGHT_OFF, worldLight), firstTarget);
    // The search starts at the first target frame, so a switch written earlier in the frame is not
    // taken for the switch back.
    const size_t worldOn = IndexOf(written, RC_SWITCH_LIGHT_ON, worldLight, firstTarget);
    const size_t previewOff = IndexOf(written, RC_SWITCH_LIGHT_OFF, previewLight, firstTarget);
    EXPECT_LT(worldOn, screen);
    EXPECT_LT(previewOff, screen);
    // The inner search starts one past the first target frame and so finds the second. The lights
    // must not switch back between the two.
    EXPECT_GT(worldOn, IndexOf(written, RC_BEGIN_FRAME, texture, firstTarget + 1));

    // One object for the name, played from its start with each request's
    // animation and drawn in each target frame.
    const std::vector<SDecodedCommand> created = Only(written, RC_CREATE_OBJECT);
    ASSERT_EQ(created.size(), 1u);
    const int32 object = created[0].Int(0);
    EXPECT_EQ(Preview().GetPreviewObjects().at(CZQString(config)), object);
    const std::vector<SDecodedCommand> played = Only(written, RC_START_SEQUENCE_AT);
    // Argument 1 of the start command is the animation, and the order is that of the requests.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].Int(1), 3);
    EXPECT_EQ(played[1].Int(1), 4);
    EXPECT_EQ(Only(written, RC_DRAW_OBJECT).size(), 2u);
    // Each of the three begun frames is also ended.
    EXPECT_EQ(Only(written, RC_END_FRAME).size(), 3u);
    // The preview camera is slot 1 and the game camera active again.
    CALCameraHandle* camera = m_Layer->GetCameraHandle();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetActiveSlot(), 0);
    // The default file's camera 1 on slot 1.
    const PREVIEW_CAMERA& view = Preview().GetPreviewSettings().GetPreviewCamera(CZQString(config), 1);
    // If the camera had not been found and its values were zero, the comparison below could hold
    // without showing anything.
    EXPECT_GT(view.m_FOV, 0.0f);
    // The slot still holds the view of the last request, which asked for camera 1. The camera slot
    // and the camera's number in the settings are both 1 here but are separate things.
    EXPECT_FLOAT_EQ(camera->GetSlot(1).m_FieldOfView, view.m_FOV);

    // Nothing queued: the lights and cameras still switch, no target frame.
    const size_t previewLights = lighting->GetPreviewGroup().size();
    const std::vector<SDecodedCommand> idle = Frame();
    EXPECT_EQ(Only(idle, RC_BEGIN_FRAME).size(), 1u);
    // Only the presence of the switches is checked here, since there is no target frame to order
    // them against.
    EXPECT_LT(IndexOf(idle, RC_SWITCH_LIGHT_ON, previewLight), idle.size());
    EXPECT_LT(IndexOf(idle, RC_SWITCH_LIGHT_ON, worldLight), idle.size());
    EXPECT_TRUE(Only(idle, RC_CREATE_OBJECT).empty());
    EXPECT_EQ(lighting->GetPreviewGroup().size(), previewLights) << "the light file is loaded once";
}

TEST_F(ALScenePreviewTest, EachPreviewOfAFrameIsSeenThroughItsOwnCamera)
{
    // Two slots of one frame with the default file's two cameras, which
    // stand apart: the camera a target frame begins with is its request's.
    const int32 first = Preview().CreateSlot(32, 32, 5);
    const int32 second = Preview().CreateSlot(32, 32, 5);
    const char* const config = "data/graphics/buildings/warehouse_01.cfg";
    Preview().QueueRender(first, config, 0, 0);
    Preview().QueueRender(second, config, 0, 1);
    const std::vector<SDecodedCommand> written = Frame();
    for (const auto& [slot, cameraID] : {std::pair {first, 0}, std::pair {second, 1}}) {
        const PREVIEW_CAMERA& view = Preview().GetPreviewSettings().GetPreviewCamera(CZQString(config), cameraID);
        // Asked after the frame, the slot gives the id that the frame already drew into.
        const size_t begin = IndexOf(written, RC_BEGIN_FRAME, Preview().GetSlotTexture(slot));
        ASSERT_LT(begin, written.size());
        // The camera in force is the one updated last before the target frame begins, so the
        // search runs backwards from there. It also stops at index 0, which is why the opcode is
        // checked again below.
        size_t update = begin;
        while (update > 0 && written[update].m_Opcode != RC_UPDATE_CAMERA)
            --update;
        ASSERT_EQ(written[update].m_Opcode, RC_UPDATE_CAMERA) << "slot " << slot;
        const SCameraPlacement placement = written[update].Record<SCameraPlacement>(1);
        for (int32 i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(placement.m_Eye[i], view.m_From[i]) << "slot " << slot << ", axis " << i;
            EXPECT_FLOAT_EQ(placement.m_LookAt[i], view.m_At[i]) << "slot " << slot << ", axis " << i;
        }
    }
    const PREVIEW_CAMERA& zero = Preview().GetPreviewSettings().GetPreviewCamera(CZQString(config), 0);
    const PREVIEW_CAMERA& one = Preview().GetPreviewSettings().GetPreviewCamera(CZQString(config), 1);
    EXPECT_NE(zero.m_From[0], one.m_From[0]) << "the two cameras must differ for the case to show anything";
}

TEST_F(ALScenePreviewTest, ARequestForASlotThatWasGoneIsDropped)
{
    const int32 slot = Preview().CreateSlot(16, 16, 5);
    Preview().ReleaseSlot(slot);
    // The slot is already released when the request is queued. The request must neither open a
    // target frame nor create the object it names.
    Preview().QueueRender(slot, "data/graphics/buildings/warehouse_01.cfg", 0, 0);
    const std::vector<SDecodedCommand> written = Frame();
    EXPECT_EQ(Only(written, RC_BEGIN_FRAME).size(), 1u) << "only the screen frame";
    EXPECT_TRUE(Only(written, RC_CREATE_OBJECT).empty());
}

// Frames whose picture is not rendered (the device not ready, a frame run
// without drawing) still swap while the GUI queues its preview each frame:
// the next rendered frame draws only its own frame's preview, into a
// texture made before it, however many frames went by, in odd and even runs.
TEST_F(ALScenePreviewTest, PreviewsOfFramesNeverRenderedAreDroppedAndTheirTextureStillMade)
{
    const char* const config = "data/graphics/buildings/warehouse_01.cfg";
    for (const int32 undrawn : {1, 2, 5, 6}) {
        SCOPED_TRACE(undrawn);
        const int32 slot = Preview().CreateSlot(32, 32, 5);
        for (int32 frame = 0; frame < undrawn; ++frame) {
            // The skipped requests use animations 0 to undrawn - 1, none of which is 99, so the
            // animation played tells which request was drawn. With 2 undrawn frames, 0 and 1 must
            // vanish and 99 must be played.
            Preview().QueueRender(slot, config, frame, 0);
            // Only the preview's queues swap. Nothing flushes the creations or renders, as in a
            // frame that is not drawn.
            Preview().SwapBuffers();
        }
        Preview().QueueRender(slot, config, 99, 0);
        const int32 texture = Preview().GetSlotTexture(slot);
        const std::vector<SDecodedCommand> written = Frame();
        std::vector<int32> targets;
        for (const SDecodedCommand& command : Only(written, RC_BEGIN_FRAME))
            targets.push_back(command.Int(0));
        // However many requests went by, one target frame is left: with 6 undrawn frames seven
        // were queued and one is drawn.
        EXPECT_EQ(targets, (std::vector<int32> {texture, -1}));
        const std::vector<SDecodedCommand> played = Only(written, RC_START_SEQUENCE_AT);
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].Int(1), 99) << "the last frame's request";
        const size_t created = IndexOf(written, RC_CREATE_RENDER_TARGET, texture);
        ASSERT_LT(created, written.size()) << "the texture is made in the rendered frame";
        EXPECT_LT(created, IndexOf(written, RC_BEGIN_FRAME, texture));
        EXPECT_TRUE(Only(Frame(), RC_BEGIN_FRAME).size() == 1u) << "nothing left for the frame after";
        // The slot and its texture are cleared away with a frame of their own, so the next count
        // starts without leftovers.
        Preview().ReleaseSlot(slot);
        Frame();
    }
}

TEST_F(ALScenePreviewTest, DrawingASlotRecordsItsModesTextureAndQuad)
{
    const int32 slot = Preview().CreateSlot(16, 16, 5);
    const float rect[4] = {8.0f, 4.0f, 24.0f, 20.0f};
    // The expected codes for one call. Without a mask and without high quality no mode is recorded
    // in front, while the other three cases begin with one. Each case ends with a mode.
    struct SCase
    {
        int32 mask;
        bool highQuality;
        std::vector<BYTE> codes;
    };
    const SCase cases[] = {
        {0, false, {9, 3, 1}},
        {0, true, {1, 9, 3, 1}},
        {77, false, {1, 10, 3, 1}},
        {77, true, {1, 10, 3, 1}},
    };
    for (const SCase& c : cases) {
        // The recording grows from case to case because no swap happens, so each case reads only
        // the bytes behind this size.
        const size_t before = Recorded().size();
        Preview().DrawSlot(rect, slot, c.mask, 0x80FF8040u, kWhole, c.highQuality);
        const std::vector<BYTE> bytes = Recorded(before);
        std::vector<BYTE> codes;
        std::vector<int32> modes;
        size_t at = 0;
        while (at < bytes.size()) {
            const BYTE code = bytes[at++];
            codes.push_back(code);
            // The payload sizes: code 3 carries four vertices of 32 bytes, code 10 eight bytes and
            // the other codes used here four. A new code with another size has to be added, or the
            // walk loses its step and reads payload as codes.
            const size_t size = code == 3 ? 128 : code == 10 ? 8 : 4;
            if (code == 1) {
                int32 mode = 0;
                std::memcpy(&mode, &bytes[at], 4);
                modes.push_back(mode);
            }
            if (code == 3) {
                float first[3];
                uint32 colour = 0;
                std::memcpy(first, &bytes[at], sizeof(first));
                // The colour follows the three position floats, at byte 12 of the vertex.
                std::memcpy(&colour, &bytes[at + 12], 4);
                EXPECT_EQ(std::vector<float>(first, first + 3), (std::vector<float> {8.0f, 4.0f, 0.0f}));
                EXPECT_EQ(colour, 0x80FF8040u);
                float last[2];
                // The fourth vertex starts at 3 * 32 = 96 and holds the rectangle's far corner,
                // (24, 20).
                std::memcpy(last, &bytes[at + 96], sizeof(last));
                EXPECT_EQ(std::vector<float>(last, last + 2), (std::vector<float> {24.0f, 20.0f}));
            }
            at += size;
        }
        EXPECT_EQ(codes, c.codes) << c.mask << " " << c.highQuality;
        ASSERT_FALSE(modes.empty());
        // The last mode is 0 in each case, so a slot's mode does not stay on for what the GUI
        // draws next.
        EXPECT_EQ(modes.back(), 0);
        if (modes.size() == 2) {
            // The mode in front is 6 for a mask in high quality, 1 for a mask without it and 5 for
            // high quality alone.
            EXPECT_EQ(modes.front(), c.mask != 0 ? (c.highQuality ? 6 : 1) : 5);
        }
    }
}

TEST_F(ALScenePreviewTest, AnEmptyPreviewDrawnOverWhiteLeavesItsRectangleAtTheTargetsClearColour)
{
    const int32 slot = Preview().CreateSlot(64, 64, 5);
    Preview().QueueRender(slot, "", 0, 0);
    const float white[4][2] = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
    const uint32 colours[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    // White covers the whole 64 x 64 picture first, so a pixel the slot leaves alone is known to
    // be 255 in each channel.
    GUI().DrawQuad(white, colours, 0, 2, 256);
    // Left, top, right and bottom: 16 pixels wide and 32 high.
    const float rect[4] = {16.0f, 16.0f, 32.0f, 48.0f};
    Preview().DrawSlot(rect, slot, 0, 0xFFFFFFFFu, kWhole, false);
    Frame();
    const std::vector<uint8> bytes = BackBuffer();
    ASSERT_EQ(bytes.size(), 64u * 64u * 4u);
    int32 inside = 0;
    int32 outside = 0;
    int32 wrong = 0;
    for (int32 y = 0; y < 64; ++y) {
        for (int32 x = 0; x < 64; ++x) {
            // Four bytes a pixel, row by row, with blue first, as the comparison with the clear
            // colour shows.
            const uint8* p = &bytes[static_cast<size_t>((y * 64 + x) * 4)];
            // The right and bottom edges do not belong to the rectangle: x runs from 16 to 31 and
            // y from 16 to 47.
            const bool in = x >= 16 && x < 32 && y >= 16 && y < 48;
            if (in && p[0] == kClearB && p[1] == kClearG && p[2] == kClearR)
                ++inside;
            else if (!in && p[0] == 255 && p[1] == 255 && p[2] == 255)
                ++outside;
            else
                ++wrong;
        }
    }
    // 512 pixels inside and 3584 outside add up to the 4096 of the picture, so an edge that is off
    // by one pixel shows in the counts.
    EXPECT_EQ(inside, 16 * 32);
    EXPECT_EQ(outside, 64 * 64 - 16 * 32);
    EXPECT_EQ(wrong, 0);
}

} // namespace
