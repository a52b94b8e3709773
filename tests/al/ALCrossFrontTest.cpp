// The same recorded GUI streams drawn by the layer on the ninth and on the
// tenth graphics interface version: once each front's byte order is undone
// the back buffers are the same, byte for byte (pictures that sample a
// texture linearly across a change of colour within one step in 255), and
// the tenth version draws only into a window that is shown.

#include "al/ALGUI.h"
#include "al/ALImplementation.h"
#include "al/ALScenePreview.h"
#include "platform/d3d9/D3D9TestHooks.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D10.h"
#include "render/device/Direct3D9.h"
#include "tests/al/HeadlessLayerTest.h"
#include "tests/al/RowsPicture.h"
#include "tests/platform/TempGameFolder.h"
#include "tests/render/HeadlessDevice10.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <filesystem>
#include <functional>
#include <vector>

namespace
{
constexpr int32 kNinth = 2;
constexpr int32 kTenth = 3;

class ALCrossFrontTest : public CHeadlessLayerTest
{
protected:
    using FRecording = std::function<void(CALGUI&)>;
    CALGUI& GUI() { return *m_Layer->GetGUI(); }
    CALScenePreview& Preview() { return *m_Layer->GetScenePreview(); }

    void SetUp() override
    {
        CHeadlessLayerTest::SetUp();
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    }
    void TearDown() override
    {
        CHeadlessLayerTest::TearDown();
        std::filesystem::current_path(m_OldFolder);
    }

    // The layer started on the front with the tests' clear colour and one
    // empty frame run. The window is shown first, as the program's main
    // frame shows its window before the layer starts: the tenth version
    // renders nothing into a hidden window.
    void Start(int32 kind)
    {
        m_Layer.reset();
        m_Window->Show(Platform::SW_SHOWNORMAL);
        m_Settings.m_DeviceKind = kind;
        StartLayer();
        if (HasFatalFailure())
            return;
        DeviceSettings settings;
        const float clear[4] = {0.2f, 0.4f, 1.0f, 1.0f};
        std::memcpy(settings.ClearColour, clear, sizeof(clear));
        WriteRenderCommandData(m_Layer->GetWriterQueue(), RC_SET_CLEAR_COLOUR_FROM_SETTINGS, sizeof(settings),
                               &settings);
        m_Layer->GetScenePreview()->ResetPreviewSettings();
        ASSERT_TRUE(Frame()) << "the first frame of device kind " << kind;
    }
    // The main control's order: the swaps, the texture creations and
    // previews, the target channels, the screen frame.
    bool Frame()
    {
        CALGUI& gui = *m_Layer->GetGUI();
        CALScenePreview& preview = *m_Layer->GetScenePreview();
        preview.SwapBuffers();
        gui.SwapBuffers();
        preview.FlushTextureCreations();
        preview.RenderQueuedPreviews();
        gui.RenderChannels();
        m_Layer->BeginFrame(true, -1, false, false);
        gui.FlushScreen();
        gui.FlushInfluenceTextures();
        return m_Layer->Update(true, 0xFFFFFFFFu, false);
    }
    // The back buffer as B, G, R, A rows whichever front drew it; empty when
    // it can not be read.
    std::vector<uint8> BackBuffer()
    {
        std::vector<uint8> bytes;
        CDirect3D* device = m_Layer->GetEngine()->m_pDevice;
        if (auto* ninth = dynamic_cast<CDirect3D9*>(device)) {
            UINT width = 0;
            UINT height = 0;
            if (!ninth->GetBackBufferSurface() ||
                ReadSurface(ninth->GetBackBufferSurface(), bytes, width, height) != S_OK || width != 64 ||
                height != 64)
                bytes.clear();
        } else if (auto* tenth = dynamic_cast<CDirect3D10*>(device)) {
            UINT width = 0;
            UINT height = 0;
            bytes = QuorTest::ReadTexture10(tenth->GetDevice(), tenth->GetBackBufferTexture(), &width, &height);
            if (width != 64 || height != 64)
                bytes.clear();
            for (size_t i = 0; i + 3 < bytes.size(); i += 4)
                std::swap(bytes[i], bytes[i + 2]);
        }
        return bytes;
    }
    // The recording drawn in one frame on the front; the picture read back.
    std::vector<uint8> Picture(int32 kind, const FRecording& record)
    {
        Start(kind);
        if (HasFatalFailure())
            return {};
        record(*m_Layer->GetGUI());
        EXPECT_TRUE(Frame()) << "the recorded frame of device kind " << kind;
        std::vector<uint8> bytes = BackBuffer();
        EXPECT_EQ(bytes.size(), 64u * 64u * 4u) << "the back buffer of device kind " << kind;
        m_Layer.reset();
        return bytes;
    }
    // The pictures of both fronts, which must agree; the tenth's is given
    // back. The ninth version's pixel centres lie one subpixel step above
    // the half pixel (the platform's edge rule), so where a picture samples
    // a texture linearly across a change of colour it takes one step in 255
    // of the next row: such pictures allow that step and no more.
    std::vector<uint8> BothFronts(const FRecording& record, int32 linearStep = 0)
    {
        const std::vector<uint8> ninth = Picture(kNinth, record);
        const std::vector<uint8> tenth = Picture(kTenth, record);
        EXPECT_EQ(ninth.size(), tenth.size());
        size_t differing = 0;
        for (size_t i = 0; i < ninth.size() && i < tenth.size(); i += 4) {
            bool differs = false;
            for (size_t c = 0; c < 3; ++c)
                differs = differs || std::abs(int32(ninth[i + c]) - int32(tenth[i + c])) > linearStep;
            if (differs && ++differing <= 4)
                ADD_FAILURE() << "pixel " << (i / 4) % 64 << ", " << (i / 4) / 64 << ": " << int32(ninth[i]) << " "
                              << int32(ninth[i + 1]) << " " << int32(ninth[i + 2]) << " against " << int32(tenth[i])
                              << " " << int32(tenth[i + 1]) << " " << int32(tenth[i + 2]);
        }
        EXPECT_EQ(differing, 0u) << "pixels differ between the fronts";
        return tenth;
    }
    static int32 Count(const std::vector<uint8>& bytes, uint8 b, uint8 g, uint8 r)
    {
        int32 matching = 0;
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            matching += bytes[i] == b && bytes[i + 1] == g && bytes[i + 2] == r ? 1 : 0;
        return matching;
    }
    // Pixels of the rectangle [x0, x1) x [y0, y1) that have the colour.
    static int32 CountIn(const std::vector<uint8>& bytes, int32 x0, int32 y0, int32 x1, int32 y1, uint8 b, uint8 g,
                         uint8 r)
    {
        int32 matching = 0;
        for (int32 y = y0; y < y1; ++y)
            for (int32 x = x0; x < x1; ++x) {
                const size_t at = static_cast<size_t>(y * 64 + x) * 4;
                matching += at + 3 < bytes.size() && bytes[at] == b && bytes[at + 1] == g && bytes[at + 2] == r;
            }
        return matching;
    }
    // A texture by file name, its size known through the engine's reply.
    int32 LoadTexture(const std::string& file, int32& width, int32& height)
    {
        const int32 texture = GUI().CreateTextureFromFile(file.c_str());
        width = height = 0;
        for (int32 frame = 0; frame < 400 && width == 0; ++frame) {
            EXPECT_TRUE(Frame());
            GUI().GetTextureSize(texture, width, height);
            if (width == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return texture;
    }
    // The texture drawn texel for pixel with its top-left at (x, y).
    void DrawOneToOne(int32 texture, float x, float y, float width, float height)
    {
        const float corners[4][2] = {{x, y}, {x + width, y}, {x, y + height}, {x + width, y + height}};
        const float uvs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        const uint32 white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        GUI().DrawTexturedQuad(corners, uvs, white, texture, 0, 0);
    }
    static void RedQuad(CALGUI& gui, float x0, float y0, float x1, float y1)
    {
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        const uint32 red[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
        gui.DrawQuad(corners, red, 0, 2, 256);
    }

    std::filesystem::path m_OldFolder;
};

TEST_F(ALCrossFrontTest, TheTenthVersionRendersNoFrameIntoAHiddenWindow)
{
    m_Settings.m_DeviceKind = kTenth;
    StartLayer();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Frame()) << "a windowed device whose window is hidden is not usable";
    m_Window->Show(Platform::SW_SHOWNORMAL);
    EXPECT_TRUE(Frame());
    // Only a window without the focus is asked whether it is visible.
    m_Window->Show(Platform::SW_HIDE);
    m_Window->DropFocusForTest();
    EXPECT_FALSE(Frame());
}

TEST_F(ALCrossFrontTest, TheTenthVersionRendersTheLayersFrames)
{
    Start(kTenth);
    ASSERT_FALSE(HasFatalFailure());
    for (int32 frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(Frame()) << "frame " << frame;
    const std::vector<uint8> bytes = BackBuffer();
    EXPECT_EQ(Count(bytes, 255, 102, 51), 64 * 64) << "the clear colour everywhere";
}

TEST_F(ALCrossFrontTest, AnUntexturedQuadIsTheSameOnBothFronts)
{
    const std::vector<uint8> picture = BothFronts([](CALGUI& gui) { RedQuad(gui, 8, 8, 24, 24); });
    EXPECT_EQ(Count(picture, 0, 0, 255), 256);
    EXPECT_EQ(Count(picture, 255, 102, 51), 64 * 64 - 256);
}

TEST_F(ALCrossFrontTest, AClippedQuadIsTheSameOnBothFronts)
{
    const std::vector<uint8> picture = BothFronts([](CALGUI& gui) {
        const float clip[4] = {0, 0, 16, 64};
        gui.SetClipRect(clip);
        RedQuad(gui, 8, 8, 24, 24);
        gui.ResetClipRect();
    });
    EXPECT_EQ(Count(picture, 0, 0, 255), 128);
    EXPECT_EQ(Count(picture, 255, 102, 51), 64 * 64 - 128);
}

TEST_F(ALCrossFrontTest, ATargetChannelIsTheSameWayUpOnBothFronts)
{
    const std::vector<uint8> picture = BothFronts([this](CALGUI& gui) {
        // The slot's texture is made by the next frames.
        const int32 slot = Preview().CreateSlot(64, 64, 5);
        const int32 texture = Preview().GetSlotTexture(slot);
        ASSERT_GT(texture, 0);
        ASSERT_TRUE(Frame());
        ASSERT_TRUE(Frame());
        gui.SetChannel(texture);
        RedQuad(gui, 0, 0, 64, 32);
        gui.SetChannel(CALGUI::kScreenChannel);
        const float rect[4] = {0.0f, 0.0f, 64.0f, 64.0f};
        const float whole[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
        Preview().DrawSlot(rect, slot, 0, 0xFFFFFFFFu, whole, false);
    }, 1);
    EXPECT_EQ(CountIn(picture, 0, 0, 64, 32, 0, 0, 255), 64 * 32) << "the target's top half at the top";
    EXPECT_EQ(CountIn(picture, 0, 32, 64, 64, 255, 102, 51), 64 * 32) << "the target's clear colour below";
}

TEST_F(ALCrossFrontTest, APngTextureIsTheSameOnBothFronts)
{
    const auto& rows = QuorTest::kRowsPictureTexels;
    ASSERT_TRUE(QuorTest::WriteRowsPicture("rows.png"));
    const std::vector<uint8> picture = BothFronts([this](CALGUI&) {
        int32 width = 0;
        int32 height = 0;
        const int32 texture = LoadTexture("rows.png", width, height);
        EXPECT_EQ(width, 4);
        EXPECT_EQ(height, 4);
        DrawOneToOne(texture, 10, 20, 4, 4);
    }, 1);
    for (int32 row = 0; row < 4; ++row)
        EXPECT_EQ(CountIn(picture, 10, 20 + row, 14, 21 + row, rows[row][0], rows[row][1], rows[row][2]), 4)
            << "row " << row;
    EXPECT_EQ(Count(picture, 255, 102, 51), 64 * 64 - 16);
}

TEST_F(ALCrossFrontTest, TheDataSetsDxt1TextureIsTheSameOnBothFronts)
{
    const char* const file = "data/graphics/effects/sky/sky04.dds";
    const std::vector<uint8> picture = BothFronts([this, file](CALGUI&) {
        int32 width = 0;
        int32 height = 0;
        const int32 texture = LoadTexture(file, width, height);
        ASSERT_EQ(width, 128);
        ASSERT_EQ(height, 128);
        // Drawn smaller than it is: both fronts filter it the same way.
        DrawOneToOne(texture, 16, 16, 32, 32);
    });
    // The texture covers its square and nothing else.
    EXPECT_EQ(Count(picture, 255, 102, 51) - CountIn(picture, 16, 16, 48, 48, 255, 102, 51), 64 * 64 - 32 * 32);
    EXPECT_LT(CountIn(picture, 16, 16, 48, 48, 255, 102, 51), 32 * 32);
}

TEST_F(ALCrossFrontTest, ATextIsTheSameOnBothFronts)
{
    const std::vector<uint8> picture = BothFronts([](CALGUI& gui) {
        int32 parameters[9] = {};
        parameters[1] = 16;
        const int32 text = gui.CreateText(u"Arial", parameters, 0, 0, 0);
        const int32 rect[4] = {4, 8, 60, 40};
        const int32 clip[4] = {0, 0, 20, 64};
        const float pivot[2] = {0.0f, 0.0f};
        const float scale[2] = {1.0f, 1.0f};
        gui.DrawText(text, u"WWWWWW", rect, clip, 0xFFFFFFFFu, pivot, scale);
    });
    const int32 unchanged = CountIn(picture, 0, 0, 64, 64, 255, 102, 51);
    EXPECT_LT(unchanged, 64 * 64) << "the text draws";
    EXPECT_EQ(CountIn(picture, 20, 0, 64, 64, 255, 102, 51), 44 * 64) << "nothing beyond the clip";
    EXPECT_EQ(CountIn(picture, 0, 0, 64, 8, 255, 102, 51), 64 * 8) << "nothing above the rectangle";
}

TEST_F(ALCrossFrontTest, AnEmptyPreviewSlotIsTheSameOnBothFronts)
{
    const float whole[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
    const std::vector<uint8> picture = BothFronts([this, &whole](CALGUI& gui) {
        const int32 slot = Preview().CreateSlot(64, 64, 5);
        Preview().QueueRender(slot, "", 0, 0);
        const float screen[4][2] = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
        const uint32 white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        gui.DrawQuad(screen, white, 0, 2, 256);
        const float rect[4] = {16.0f, 16.0f, 32.0f, 48.0f};
        Preview().DrawSlot(rect, slot, 0, 0xFFFFFFFFu, whole, false);
    });
    EXPECT_EQ(CountIn(picture, 16, 16, 32, 48, 255, 102, 51), 16 * 32);
    EXPECT_EQ(Count(picture, 255, 255, 255), 64 * 64 - 16 * 32);
}

TEST_F(ALCrossFrontTest, AVideoFrameIsTheSameOnBothFronts)
{
    const std::vector<uint8> picture = BothFronts([](CALGUI& gui) {
        const int32 video = gui.CreateVideo("data/movies/test/colours.bik", true, 0);
        // Code 5 as the GUI renderer writes it: the id, the rectangle's
        // corners, the two texture-coordinate pairs and the colour.
        struct
        {
            int32 m_Id;
            float m_Rect[4];
            float m_First[2];
            float m_Second[2];
            uint32 m_Colour;
        } draw {video, {8, 40, 24, 56}, {0, 0}, {1, 1}, 0xFFFFFFFFu};
        static_assert(sizeof(draw) == 40);
        gui.WriteCommand(5, sizeof(draw), &draw);
    });
    EXPECT_EQ(CountIn(picture, 8, 40, 24, 56, 0, 0, 255), 16 * 16) << "the first frame is red";
    EXPECT_EQ(Count(picture, 255, 102, 51), 64 * 64 - 16 * 16);
}
} // namespace
