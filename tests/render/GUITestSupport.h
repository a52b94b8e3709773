#pragma once
// What the GUI and shader manager tests share: a game folder of their own in
// the temporary folder holding the data set's shaders, the working folder
// moved into it, the command interface started on the Direct3D 9 front of a
// headless 64 x 64 window with the clear colour (0.2, 0.4, 1, 1) and the
// test's own cache folder as start-up path, and the GUI commands written as
// the game side writes them.

#include "platform/WideString.h"
#include "platform/d3d9/D3D9TestHooks.h"
#include "platform/fx/D3DXEffectCompiler.h"
#include "render/core/GameInterface.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderSettingsRecord.h"
#include "render/device/Direct3D9.h"
#include "render/output/GUIManager.h"
#include "render/resources/ShaderManager.h"
#include "tests/platform/ManualClock.h"
#include "tests/render/HeadlessDevice.h"
#include "tests/render/TestCommand.h"
#include "tests/render/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace QuorTest
{

// B, G, R of the clear colour (0.2, 0.4, 1).
constexpr uint8 kClearB = 255;
constexpr uint8 kClearG = 102;
constexpr uint8 kClearR = 51;

class GUIEngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = NewTestFolder("quor-gui");
        m_PreviousFolder = std::filesystem::current_path();
        const std::filesystem::path shaders = std::filesystem::path(QUOR_GAME_DIR) / "data/system/shaders";
        std::filesystem::create_directories(m_Folder / "data/system/shaders");
        for (const char* part : {"fx", "include", "modifiers", "states"})
            std::filesystem::copy(shaders / part, m_Folder / "data/system/shaders" / part,
                                  std::filesystem::copy_options::recursive);
        std::filesystem::current_path(m_Folder);
        m_Window = MakeHeadlessWindow();
        ASSERT_NE(m_Window, nullptr);
    }

    void TearDown() override
    {
        Stop();
        m_Window.reset();
        Platform::ClearWindowMessages();
        std::filesystem::current_path(m_PreviousFolder);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    // The command interface on the window, the cache below the test's
    // "config" folder; asynchronous sets start-up word 1. Device kind 3 is
    // the tenth version, which draws only into a shown window.
    bool Start(bool asynchronous = false, int32 deviceKind = 2)
    {
        m_Interface = std::make_unique<CGameInterface>();
        if (deviceKind == 3)
            m_Window->Show(Platform::SW_SHOW);
        int32 startup[CRenderEngine::kStartupWords] = {deviceKind};
        startup[1] = asynchronous ? 1 : 0;
        const std::u16string path = Platform::Utf8ToUtf16((m_Folder / "config").string().c_str());
        std::memcpy(&startup[9], path.c_str(), (path.size() + 1) * sizeof(char16_t));
        DeviceSettings device = TestDeviceSettings(*m_Window);
        const float clear[4] = {0.2f, 0.4f, 1.0f, 1.0f};
        std::memcpy(device.ClearColour, clear, sizeof(clear));
        const bool doubleBuffered = true;
        RenderSettingsRecord settings;
        return m_Interface->Initialize(&doubleBuffered, startup, &device, &settings);
    }

    // The normal end: the engine's release writes the index.
    void Stop()
    {
        if (m_Interface)
            m_Interface->Shutdown();
        m_Interface.reset();
    }

    CRenderEngine* Engine() const { return m_Interface->GetEngine(); }
    CDirect3D9* Device() const { return dynamic_cast<CDirect3D9*>(Engine()->m_pDevice); }
    CGUIManager* GUI() const { return dynamic_cast<CGUIManager*>(Engine()->GetManager(MANAGER_GUI)); }
    CShaderManager* Shaders() const { return dynamic_cast<CShaderManager*>(Engine()->GetManager(MANAGER_SHADER)); }
    CMessageQueue* Writer() const { return m_Interface->GetWriterQueue(); }
    std::filesystem::path CacheFolder() const { return m_Folder / "config" / "fxo"; }
    static uint64 Compiles() { return fx::GetEffectCompilerCalls9(); }

    void BeginFrame()
    {
        const uint32 mask = 0;
        WriteRenderCommand(Writer(), RC_BEGIN_FRAME, -1);
        WriteRenderData(Writer(), sizeof(mask), &mask);
    }
    void EndFrame() { WriteRenderOpcode(Writer(), RC_END_FRAME); }
    void Colour(uint32 colour) { WriteRenderCommand(Writer(), RC_SET_GUI_COLOUR, static_cast<int32>(colour)); }
    void NoTexture() { WriteRenderCommand(Writer(), RC_SET_GUI_TEXTURE, -1); }
    void Mode(int32 mode) { WriteRenderCommand(Writer(), RC_SET_GUI_MODE, mode); }
    // Four screen vertices at the pixel edges of (x0, y0) to (x1, y1), white.
    void Quad(float x0, float y0, float x1, float y1)
    {
        SGUIScreenVertex vertices[4];
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        for (int32 i = 0; i < 4; ++i) {
            vertices[i].X = corners[i][0];
            vertices[i].Y = corners[i][1];
            vertices[i].Colour = 0xFFFFFFFFu;
            vertices[i].U0 = vertices[i].U1 = i % 2 ? 1.0f : 0.0f;
            vertices[i].V0 = vertices[i].V1 = i / 2 ? 1.0f : 0.0f;
        }
        WriteRenderCommandData(Writer(), RC_ADD_GUI_QUAD, sizeof(vertices), vertices);
    }
    void Clip(int32 left, int32 top, int32 right, int32 bottom)
    {
        const int32 rectangle[4] = {left, top, right, bottom};
        WriteRenderCommandData(Writer(), RC_SET_GUI_CLIP_RECT, sizeof(rectangle), rectangle);
    }
    void ClipReset() { WriteRenderOpcode(Writer(), RC_RESET_GUI_CLIP_RECT); }
    void CreateVideo(int32 id, const char* name, int32 loop)
    {
        CCommand(Writer(), RC_CREATE_VIDEO).Int(id).Text(name).Int(loop).Float(1.0f);
    }
    // The video's frame over (x0, y0) to (x1, y1), the whole picture.
    void DrawVideo(int32 id, float x0, float y0, float x1, float y1)
    {
        CCommand(Writer(), RC_DRAW_VIDEO)
            .Int(id)
            .Float(x0)
            .Float(y0)
            .Float(x1)
            .Float(y1)
            .Floats({0, 0})
            .Floats({1, 1})
            .Int(-1);
    }
    // Colour 0xFFFF0000, no texture, mode 2: the red quad's state.
    void RedUntextured()
    {
        Colour(0xFFFF0000u);
        NoTexture();
        Mode(2);
    }

    // Runs the written frame and reads the back buffer.
    std::vector<uint8> Frame()
    {
        EXPECT_TRUE(m_Interface->ProcessFrame(true));
        UINT width = 0;
        UINT height = 0;
        std::vector<uint8> pixels = ReadPixels(Device()->GetBackBufferSurface(), &width, &height);
        EXPECT_EQ(width * height, 4096u);
        return pixels;
    }
    // The red quad over (8, 8) to (24, 24) in one frame.
    std::vector<uint8> RedQuadFrame()
    {
        BeginFrame();
        RedUntextured();
        Quad(8, 8, 24, 24);
        EndFrame();
        return Frame();
    }

    static bool IsPixel(const std::vector<uint8>& pixels, int32 x, int32 y, uint8 b, uint8 g, uint8 r)
    {
        const size_t at = (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4;
        return pixels[at] == b && pixels[at + 1] == g && pixels[at + 2] == r;
    }
    // Pixels inside (x0..x1, y0..y1) that are not red, and outside that are
    // not the clear colour.
    static std::pair<int32, int32> Misses(const std::vector<uint8>& pixels, int32 x0, int32 y0, int32 x1, int32 y1)
    {
        std::pair<int32, int32> misses {0, 0};
        for (int32 y = 0; y < 64; ++y)
            for (int32 x = 0; x < 64; ++x) {
                const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
                if (inside)
                    misses.first += !IsPixel(pixels, x, y, 0, 0, 255);
                else
                    misses.second += !IsPixel(pixels, x, y, kClearB, kClearG, kClearR);
            }
        return misses;
    }
    static int32 RedPixels(const std::vector<uint8>& pixels)
    {
        int32 red = 0;
        for (int32 y = 0; y < 64; ++y)
            for (int32 x = 0; x < 64; ++x)
                red += IsPixel(pixels, x, y, 0, 0, 255);
        return red;
    }

    CManualClock m_Clock {0};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    std::filesystem::path m_Folder;
    std::filesystem::path m_PreviousFolder;
    std::unique_ptr<Platform::CPlatformWindow> m_Window;
    std::unique_ptr<CGameInterface> m_Interface;
};

// The GUI manager's batches that received vertices, by their first texture
// in order: targets as themselves, textures as themselves.
inline std::vector<const void*> BatchTexturesOf(const CGUIManager* gui)
{
    std::vector<const void*> out;
    for (const _GUIOBJECT* item : gui->GetDrawList()) {
        if (item->Kind != GUIITEM_BATCH)
            continue;
        const auto* batch = static_cast<const _GUITYPE_ICON*>(item->Payload);
        if (batch->End > batch->Start || gui->GetStoreCount() > batch->Start)
            out.push_back(batch->TextureA ? static_cast<const void*>(batch->TextureA) : batch->TextureB);
    }
    return out;
}

} // namespace QuorTest
