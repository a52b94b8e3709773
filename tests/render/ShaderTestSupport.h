#pragma once
// What the shader tests share: a game folder of their own in the temporary
// folder (the effect fixtures under data/system/shaders/fx, the include
// fixture under .../include), the working folder moved into it, the
// Direct3D 9 engine of the start path on a headless 64 x 64 window, and its
// compiled-shader cache in a folder of the test.

#include "engine/files/FileQueries.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/fx/D3DXEffectCompiler.h"
#include "render/core/RenderEngine10.h"
#include "render/core/RenderEngine9.h"
#include "render/core/RenderSettingsRecord.h"
#include "render/device/Direct3D9.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderInclude.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/d3d9/Shader9.h"
#include "tests/render/HeadlessDevice.h"
#include "tests/render/TestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace QuorTest
{

inline std::filesystem::path ShaderFixtureFolder()
{
    return std::filesystem::path(QUOR_GAME_DIR) / ".." / "tests" / "data" / "shaders";
}

// Moves a file's modification time by whole seconds (the file times the
// engine compares have a resolution of one second).
inline void ShiftFileTime(const std::filesystem::path& file, int32 seconds)
{
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(seconds));
}

class ShaderEngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = NewTestFolder("quor-shaders");
        m_PreviousFolder = std::filesystem::current_path();
        std::filesystem::create_directories(m_Folder / "data/system/shaders/fx");
        std::filesystem::create_directories(m_Folder / "data/system/shaders/include");
        for (const auto& file : std::filesystem::directory_iterator(ShaderFixtureFolder())) {
            const std::string extension = file.path().extension().string();
            const std::filesystem::path to =
                m_Folder / "data/system/shaders" / (extension == ".fxh" ? "include" : "fx") / file.path().filename();
            std::filesystem::copy_file(file.path(), to);
        }
        // The tenth version's pool source and the include it reads.
        if (m_DeviceType == 3) {
            const std::filesystem::path game = std::filesystem::path(QUOR_GAME_DIR) / "data/system/shaders";
            std::filesystem::copy_file(game / "fx/PoolCreate.fx", m_Folder / "data/system/shaders/fx/PoolCreate.fx");
            std::filesystem::copy_file(game / "include/shared.fxh",
                                       m_Folder / "data/system/shaders/include/shared.fxh");
        }
        std::filesystem::current_path(m_Folder);
        StartEngine();
    }

    void TearDown() override
    {
        StopEngine();
        std::filesystem::current_path(m_PreviousFolder);
        std::filesystem::remove_all(m_Folder);
    }

    // The engine of the start path and the cache as the shader manager opens
    // it: includes filled, the folder under the test's "cache", the index read.
    void StartEngine()
    {
        m_Window = MakeHeadlessWindow();
        ASSERT_NE(m_Window, nullptr);
        // A windowed tenth-version device draws only into a shown window.
        if (m_DeviceType == 3)
            m_Window->Show(Platform::SW_SHOW);
        if (m_DeviceType == 3)
            m_Engine = std::make_unique<CRenderEngine10>();
        else
            m_Engine = std::make_unique<CRenderEngine9>();
        int32 startup[CRenderEngine::kStartupWords] = {m_DeviceType};
        ASSERT_EQ(m_Engine->Initialize(startup, TestDeviceSettings(*m_Window), RenderSettingsRecord()), 1);
        ASSERT_NE(m_Engine->m_pDevice, nullptr);
        ASSERT_NE(Loader(), nullptr);
        ASSERT_TRUE(Cache().SetupFolder(CacheBase().u16string().c_str()));
        Cache().Open(FillShaderIncludes(*m_Engine->m_pDevice->GetShaderInclude(), *Loader()));
    }

    // The clean release: the index written, the engine shut down.
    void StopEngine()
    {
        if (!m_Engine)
            return;
        Cache().Save();
        m_Engine.reset();
        m_Window.reset();
    }

    void Restart()
    {
        StopEngine();
        StartEngine();
    }

    CDirect3D9* Device() const { return dynamic_cast<CDirect3D9*>(m_Engine->m_pDevice); }
    CResourceLoader* Loader() const { return m_Engine->m_pResourceLoader; }
    CShaderCache& Cache() const
    {
        return dynamic_cast<CShaderManager*>(m_Engine->m_Managers[MANAGER_SHADER])->GetCache();
    }
    std::filesystem::path CacheBase() const { return m_Folder / "cache"; }
    std::filesystem::path CacheFolder() const { return CacheBase() / "fxo"; }
    static std::string FxPath(const char* base) { return std::string("data\\system\\shaders\\fx\\") + base + ".fx"; }
    std::filesystem::path FxFile(const char* base) const
    {
        return m_Folder / "data/system/shaders/fx" / (std::string(base) + ".fx");
    }
    static uint64 CompilerCalls() { return fx::GetEffectCompilerCalls9(); }

    // What the shader manager does for a shader loaded at once: a shader of
    // the device's factory with its name and defines, its cache entry, the
    // immediate load with the shader as owner and the entry as user word,
    // the effect made from the loaded bytes. Answers CreateFromData's result.
    int32 LoadShader(CShader* shader, const char* base, const ShaderDefineList& defines = {})
    {
        const std::string name = FxPath(base);
        shader->SetName(name.c_str());
        shader->SetDefines(defines);
        CShaderCacheEntry* entry = Cache().GetEntry(shader->GetCacheKey());
        CResourceRequest* request = Loader()->LoadFileNow(name.c_str(), shader, entry);
        EXPECT_TRUE(request->IsDone());
        const int32 created = shader->CreateFromData(name.c_str(), request->GetData(), request->GetSize());
        Loader()->CancelRequest(request);
        return created;
    }

    std::unique_ptr<CShader> NewShader(const char* base, const ShaderDefineList& defines = {},
                                       int32* created = nullptr)
    {
        std::unique_ptr<CShader> shader(m_Engine->m_pDevice->NewShader());
        const int32 result = LoadShader(shader.get(), base, defines);
        if (created)
            *created = result;
        return shader;
    }

    std::filesystem::path m_Folder;
    std::filesystem::path m_PreviousFolder;
    std::unique_ptr<Platform::CPlatformWindow> m_Window;
    std::unique_ptr<CRenderEngine> m_Engine;
    // 2 the ninth version, 3 the tenth.
    int32 m_DeviceType = 2;
};

} // namespace QuorTest
