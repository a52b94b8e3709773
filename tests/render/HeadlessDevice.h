#pragma once
// What the render tests on the Direct3D 9 front share: a headless 64 x 64
// window, the device record of the tests and readbacks of surfaces.

#include "platform/Window.h"
#include "platform/d3d9/D3D9TestHooks.h"
#include "platform/image/Image.h"
#include "render/core/RenderTarget.h"
#include "render/device/Direct3D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace QuorTest
{

// The frame colour of the tests: (0.5, 0.25, 1, 1) packs to 0xFF7F3FFF.
constexpr float kTestClearColour[4] = {0.5f, 0.25f, 1.0f, 1.0f};

inline std::unique_ptr<Platform::CPlatformWindow> MakeHeadlessWindow(int32 width = 64, int32 height = 64)
{
    Platform::SWindowCreateParams params;
    params.m_Title = u"Render";
    params.m_ClientWidth = width;
    params.m_ClientHeight = height;
    params.m_Headless = true;
    return std::unique_ptr<Platform::CPlatformWindow>(Platform::CPlatformWindow::Create(params));
}

// Adapter 0, hardware, one X8R8G8B8 back buffer with D24S8, windowed on the
// window, 64 x 64, the test colour, vsync.
inline DeviceSettings TestDeviceSettings(Platform::CPlatformWindow& window)
{
    DeviceSettings settings;
    settings.Adapter = 0;
    settings.DeviceKind = 0;
    settings.BackBufferCount = 1;
    settings.BackBufferFormat = 4;
    settings.DepthStencilFormat = 2;
    settings.Window = Platform::GetWindowHandle(window);
    settings.Windowed = 1;
    settings.BackBufferWidth = 64;
    settings.BackBufferHeight = 64;
    for (int32 i = 0; i < 4; ++i)
        settings.ClearColour[i] = kTestClearColour[i];
    settings.VSync = 1;
    return settings;
}

// Pixels of a B, G, R, A readback whose colour bytes differ from b, g, r.
inline int32 CountOtherPixels(const std::vector<uint8>& bytes, uint8 b, uint8 g, uint8 r)
{
    int32 other = 0;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        other += bytes[i] != b || bytes[i + 1] != g || bytes[i + 2] != r;
    return other;
}

inline std::vector<uint8> ReadPixels(IDirect3DSurface9* surface, UINT* width = nullptr, UINT* height = nullptr)
{
    std::vector<uint8> bytes;
    UINT w = 0;
    UINT h = 0;
    EXPECT_EQ(ReadSurface(surface, bytes, w, h), S_OK);
    if (width)
        *width = w;
    if (height)
        *height = h;
    return bytes;
}

// A PNG file decoded to B, G, R, A texels; false when it does not decode.
inline bool DecodePNGFile(const std::filesystem::path& file, Platform::Image::CImage& image)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Platform::Image::ReadImage(png.data(), png.size(), image) == Platform::Image::EResult::Ok;
}

// A file name in the system's temporary folder, unique to the process.
// A 16 x 16 render target of the name: colour format 5, depth format 2.
inline RENDERTARGET_DESC SmallTarget(const char* name)
{
    RENDERTARGET_DESC description;
    description.Name = name;
    description.Width = 16;
    description.Height = 16;
    description.ColourFormat = 5;
    description.DepthFormat = 2;
    return description;
}

inline std::filesystem::path TempFile(const std::string& stem)
{
    return std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(::getpid()) + ".png");
}

} // namespace QuorTest
