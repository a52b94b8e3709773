#pragma once
// What the Direct3D 9 resource tests share: a working folder of their own,
// the Direct3D 9 engine of the start path on a headless 64 x 64 window, its
// device, managers and front, and small image files made by the layer's
// image writer.

#include "platform/d3d9/D3D9TestHooks.h"
#include "platform/gfx/TestHooks.h"
#include "platform/image/Image.h"
#include "render/core/RenderEngine9.h"
#include "render/core/RenderSettingsRecord.h"
#include "render/device/Direct3D9.h"
#include "render/resources/BufferManager.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/TextureManager.h"
#include "tests/render/HeadlessDevice.h"
#include "tests/render/TestFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace QuorTest
{

class D3D9ResourceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::make_unique<CWorkingFolder>("quor-d3d9-resources");
        m_Window = MakeHeadlessWindow();
        ASSERT_NE(m_Window, nullptr);
        StartEngine();
    }

    // A new engine, which reads the test hooks installed now.
    void StartEngine()
    {
        m_Engine.reset();
        m_Engine = std::make_unique<CRenderEngine9>();
        int32 startup[CRenderEngine::kStartupWords] = {2};
        ASSERT_EQ(m_Engine->Initialize(startup, TestDeviceSettings(*m_Window), RenderSettingsRecord()), 1);
        ASSERT_NE(Device(), nullptr);
    }

    void TearDown() override
    {
        m_Engine.reset();
        m_Window.reset();
        m_Folder.reset();
    }

    CDirect3D9* Device() const { return dynamic_cast<CDirect3D9*>(m_Engine->m_pDevice); }
    IDirect3DDevice9* Native() const { return Device()->GetDevice(); }
    CTextureManager* Textures() const
    {
        return dynamic_cast<CTextureManager*>(m_Engine->GetManager(MANAGER_TEXTURE));
    }
    CBufferManager* Buffers() const { return dynamic_cast<CBufferManager*>(m_Engine->GetManager(MANAGER_BUFFER)); }
    // A simulated loss and the engine's look at the device that resets it.
    bool LoseAndReset() const
    {
        if (LoseDevice(Native(), 0) != S_OK)
            return false;
        return m_Engine->CheckDevice();
    }

    std::unique_ptr<CWorkingFolder> m_Folder;
    std::unique_ptr<Platform::CPlatformWindow> m_Window;
    std::unique_ptr<CRenderEngine9> m_Engine;
};

// A picture of B, G, R, A texels; every texel's bytes from the function.
template <typename F> Platform::Image::CImage MakeImage(int32 width, int32 height, F texel)
{
    Platform::Image::CImage image;
    image.m_Width = width;
    image.m_Height = height;
    image.m_Levels = 1;
    image.m_Format = Platform::Image::Format::A8R8G8B8;
    image.m_Data.resize(1);
    std::vector<uint8>& bytes = image.m_Data[0];
    for (int32 y = 0; y < height; ++y) {
        for (int32 x = 0; x < width; ++x) {
            const uint32 colour = texel(x, y);
            for (int32 i = 0; i < 4; ++i)
                bytes.push_back(static_cast<uint8>(colour >> (8 * i)));
        }
    }
    return image;
}

inline std::vector<uint8> EncodePNGBytes(const Platform::Image::CImage& image)
{
    std::vector<uint8> png;
    EXPECT_TRUE(Platform::Image::EncodePNG(image.Level(0, 0).data(), image.m_Width, image.m_Height,
                                           Platform::Image::EChannelOrder::BGRA, true, png));
    return png;
}

} // namespace QuorTest
