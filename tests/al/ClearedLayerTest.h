#pragma once
// The frame of the layer tests that read pixels: the layer started headless
// in a copy of the data set (its effects and light file), the device's clear
// colour (0.2, 0.4, 1, 1), which reads B, G, R = 255, 102, 51, and the back
// buffer read back as B, G, R, A rows.

#include "al/ALImplementation.h"
#include "platform/d3d9/D3D9TestHooks.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D9.h"
#include "tests/al/HeadlessLayerTest.h"
#include "tests/platform/TempGameFolder.h"

#include <cstring>
#include <filesystem>
#include <vector>

class CClearedLayerTest : public CHeadlessLayerTest
{
protected:
    static constexpr uint8 kClearB = 255;
    static constexpr uint8 kClearG = 102;
    static constexpr uint8 kClearR = 51;

    void SetUp() override
    {
        CHeadlessLayerTest::SetUp();
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        m_Layer = std::make_unique<CALImplementation>();
        CZQStringW error;
        ASSERT_TRUE(m_Layer->InitAL(m_Settings, error, CZQStringW(u"")));
        DeviceSettings settings;
        const float clear[4] = {0.2f, 0.4f, 1.0f, 1.0f};
        std::memcpy(settings.ClearColour, clear, sizeof(clear));
        WriteRenderCommandData(m_Layer->GetWriterQueue(), RC_SET_CLEAR_COLOUR_FROM_SETTINGS, sizeof(settings),
                               &settings);
    }
    void TearDown() override
    {
        CHeadlessLayerTest::TearDown();
        std::filesystem::current_path(m_OldFolder);
    }
    // The back buffer as B, G, R, A rows; empty when it can not be read.
    std::vector<uint8> BackBuffer()
    {
        auto* device = dynamic_cast<CDirect3D9*>(m_Layer->GetEngine()->m_pDevice);
        std::vector<uint8> bytes;
        UINT width = 0;
        UINT height = 0;
        if (device == nullptr || device->GetBackBufferSurface() == nullptr ||
            ReadSurface(device->GetBackBufferSurface(), bytes, width, height) != S_OK || width != 64 || height != 64)
            bytes.clear();
        return bytes;
    }

    std::filesystem::path m_OldFolder;
};
