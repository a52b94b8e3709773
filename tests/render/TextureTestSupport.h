#pragma once
// What the texture manager and streamer tests share: a working folder of
// their own and an engine of the test back end whose device makes recording
// textures (4 bytes per pixel), started through CRenderEngine::Initialize
// with the start-up words and the texture quality of the test.

#include "platform/Clock.h"
#include "render/core/RenderSettingsRecord.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/TextureManager.h"
#include "render/resources/TextureStreamer.h"
#include "tests/render/TestFolder.h"
#include "tests/render/TestRenderBackEnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QuorTest
{

// Polls in real time until the condition holds or thirty seconds passed: a busy
// machine may starve the loader thread for seconds.
inline bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Platform::GetSystemClock().Sleep(1);
    }
    return true;
}

// Five finished queued loads of small files of the folder that hold every
// pool buffer of the loader, so that what is queued next waits until one of
// them is given back.
inline std::vector<CResourceRequest*> HoldLoaderBuffers(CResourceLoader& loader, const CWorkingFolder& folder)
{
    std::vector<CResourceRequest*> held;
    for (int32 i = 0; i < 5; ++i) {
        const std::string name = "held" + std::to_string(i) + ".txt";
        folder.Write(name, "held " + std::to_string(i));
        held.push_back(loader.RequestFile(name.c_str(), nullptr, nullptr));
    }
    EXPECT_TRUE(WaitUntil([&] { return loader.GetPoolBufferCount() == 0u; }));
    EXPECT_TRUE(WaitUntil([&] {
        for (CResourceRequest* request : held) {
            if (!request->IsDone())
                return false;
        }
        return true;
    }));
    return held;
}

class CTextureEngine
{
public:
    // Words 1 (asynchronous loading), 2 (variants), 3 (loads per frame) and
    // 4 (streaming) of the start-up block.
    struct SOptions
    {
        int32 m_Async = 0;
        int32 m_Variants = 0;
        int32 m_LoadsPerFrame = 0;
        int32 m_Streaming = 0;
        int32 m_Quality = 0;
        int32 m_DeviceType = 2;
    };

    explicit CTextureEngine(const SOptions& options) : m_Engine(m_Log)
    {
        m_Engine.m_WithTextures = true;
        m_Engine.m_BytesPerPixel = 4.0f;
        m_Engine.m_DeviceType = options.m_DeviceType;
        std::vector<int32> words = TestStartupWords();
        words[1] = options.m_Async;
        words[2] = options.m_Variants;
        words[3] = options.m_LoadsPerFrame;
        words[4] = options.m_Streaming;
        m_Record.m_Settings[7] = options.m_Quality;
        m_Started = m_Engine.Initialize(words.data(), DeviceSettings(), m_Record) == 1;
        m_Textures = dynamic_cast<CTextureManager*>(m_Engine.GetManager(MANAGER_TEXTURE));
    }

    bool IsReady() const { return m_Started && m_Textures; }
    CResourceLoader& Loader() { return *m_Engine.m_pResourceLoader; }
    CTextureStreamer* Streamer() { return m_Textures->GetStreamer(); }
    // The quality level through the engine's own settings path.
    void SetQuality(int32 quality)
    {
        m_Record.m_Settings[7] = quality;
        m_Engine.ApplySettings(m_Record, 1);
    }
    static std::string Bytes(CTexture* texture)
    {
        return texture ? static_cast<CRecordingTexture*>(texture)->m_Bytes : std::string("<null>");
    }
    std::string FileOf(CTexture* texture)
    {
        CZQStringW file;
        if (!m_Textures->GetTextureFileName(texture, file))
            return "<none>";
        return CZQString(file).GetString();
    }
    // Waits (five seconds at most) until every queued load of the manager is read.
    bool WaitForLoads()
    {
        return WaitUntil([this] {
            for (auto& entry : m_Textures->PendingLoads) {
                if (!entry.second->IsDone())
                    return false;
            }
            return true;
        });
    }

    RenderLog m_Log;
    CTestBackEnd m_Engine;
    RenderSettingsRecord m_Record;
    bool m_Started = false;
    CTextureManager* m_Textures = nullptr;
};

} // namespace QuorTest
