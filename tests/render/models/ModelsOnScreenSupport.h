#pragma once
// What the tests of models on screen share: the model engine of the
// Direct3D 9 front in a folder holding the data set's shaders and model
// textures, model and configuration files written by the tests, the scene
// camera looking straight down, and frames run as the engine runs them: the
// renderers' new frame, the roots' update and render step, then the frame.

#include "render/config/ConfigManager.h"
#include "render/config/ConfigNodes.h"
#include "render/config/ModelConfig.h"
#include "render/core/RenderObjects.h"
#include "render/core/RenderEngine10.h"
#include "render/device/Direct3D9.h"
#include "render/environment/CameraManager.h"
#include "render/models/ModelRenderer.h"
#include "render/resources/ShaderDefines.h"
#include "tests/render/models/ModelTestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace QuorTest
{

// A root with one model node and one material per name ("m_ShaderIndex"
// shader, the diffuse texture of the name when it exists).
inline std::string ModelConfigText(const std::string& model, const std::vector<std::string>& materials,
                                   int32 shader = 0, const std::string& animations = "")
{
    std::string text = "<m_Config><m_Models><m_Config><m_FileName>" + model + "</m_FileName>";
    if (!animations.empty())
        text += "<m_Animations>" + animations + "</m_Animations>";
    text += "<m_ConfigType>MODEL</m_ConfigType><m_Materials>";
    for (const std::string& name : materials)
        text += "<m_Config><m_Name>" + name + "</m_Name><m_ShaderIndex>" + std::to_string(shader) +
                "</m_ShaderIndex><m_ConfigType>MATERIAL</m_ConfigType></m_Config>";
    text += "</m_Materials></m_Config></m_Models><m_ConfigType>ROOT</m_ConfigType></m_Config>";
    return text;
}

class ModelScreenFixture : public ModelEngineFixture
{
protected:
    void SetUp() override
    {
        // The model engine's start, with the shaders in place first: the
        // device reads its include files when it starts.
        m_Folder = NewTestFolder("quor-model-screen");
        m_PreviousFolder = std::filesystem::current_path();
        const std::filesystem::path shaders = std::filesystem::path(QUOR_GAME_DIR) / "data/system/shaders";
        std::filesystem::create_directories(m_Folder / "data/system/shaders");
        for (const char* part : {"fx", "include", "modifiers", "states"})
            std::filesystem::copy(shaders / part, m_Folder / "data/system/shaders" / part,
                                  std::filesystem::copy_options::recursive);
        std::filesystem::current_path(m_Folder);
        m_Window = MakeHeadlessWindow();
        ASSERT_NE(m_Window, nullptr);
        // The tenth version renders nothing into a hidden window; the
        // program shows its window before the engine starts.
        if (m_DeviceType == 3)
            m_Window->Show(Platform::SW_SHOWNORMAL);
        if (m_DeviceType == 3)
            m_Engine = std::make_unique<CRenderEngine10>();
        else
            m_Engine = std::make_unique<CRenderEngine9>();
        int32 startup[CRenderEngine::kStartupWords] = {m_DeviceType};
        startup[CModelManager::kReleaseFileDataWord] = 1;
        startup[kWorkerThreadsWord] = m_Workers ? 1 : 0;
        ASSERT_EQ(m_Engine->Initialize(startup, TestDeviceSettings(*m_Window), RenderSettingsRecord()), 1);
        ASSERT_NE(Manager(), nullptr);
        ASSERT_TRUE(m_Engine->CheckDevice());
        CCameraManager* cameras = Cameras();
        ASSERT_NE(cameras, nullptr);
        m_Camera = cameras->TakeCamera();
        LookDown(0.0f, 0.0f, 10.0f);
        cameras->m_pCurrentCamera = m_Camera;
    }
    void TearDown() override
    {
        for (CRootConfig* root : m_Roots)
            if (Configs())
                Configs()->ReleaseConfig(root);
        m_Roots.clear();
        ModelEngineFixture::TearDown();
    }

    CCameraManager* Cameras() const { return dynamic_cast<CCameraManager*>(m_Engine->GetManager(MANAGER_CAMERA)); }
    CConfigManager* Configs() const { return dynamic_cast<CConfigManager*>(m_Engine->GetManager(MANAGER_CONFIG)); }
    CModelRenderer* Renderer() const { return dynamic_cast<CModelRenderer*>(m_Engine->GetRenderer(RENDERER_MODEL)); }
    CDirect3D9* Device() const { return dynamic_cast<CDirect3D9*>(m_Engine->m_pDevice); }

    // The camera above (x, z) at height h looking straight down, +z up on screen.
    void LookDown(float x, float z, float h, float fov = 0.5f)
    {
        m_Camera->m_Position = D3DXVECTOR3(x, h, z);
        m_Camera->m_Target = D3DXVECTOR3(x, 0.0f, z);
        m_Camera->m_Up = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
        m_Camera->m_FieldOfView = fov;
        m_Camera->m_Near = 0.1f;
        m_Camera->m_Far = 1000.0f;
        m_Camera->m_ProjectionOptions = CCamera::kOptionDeviceAspect;
        m_Camera->m_DirtyFlags |= CCamera::kPoseDirty | CCamera::kProjectionDirty;
    }
    // Every technique writes its test colour in shaders compiled from now on.
    void UseTechniqueColours()
    {
        m_Engine->m_pDevice->GetShaderDefines()->AddDefine("MODEL_TECHNIQUE_COLOURS", "");
    }
    void WriteText(const std::string& relative, const std::string& text)
    {
        std::filesystem::create_directories((m_Folder / relative).parent_path());
        std::ofstream out(m_Folder / relative, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // The root of a configuration file, kept until the end of the test.
    CRootConfig* Root(const std::string& file)
    {
        CRootConfig* root = Configs()->CreateConfig(file.c_str());
        if (root)
            m_Roots.push_back(root);
        return root;
    }
    // One frame: the renderers' lists emptied, each root updated and
    // rendered with its state, then prepared, drawn and ended; the back
    // buffer as B, G, R, A.
    std::vector<uint8> Frame(const std::vector<std::pair<CRootConfig*, RENDERENGINE::SStateRecord>>& roots)
    {
        RunFrame(roots);
        UINT width = 0;
        UINT height = 0;
        return ReadPixels(Device()->GetBackBufferSurface(), &width, &height);
    }
    // The frame without reading it back.
    void RunFrame(const std::vector<std::pair<CRootConfig*, RENDERENGINE::SStateRecord>>& roots)
    {
        m_Engine->BeginFrame(0, nullptr);
        // The frame's end leaves the main pass bit set.
        if (m_PassBits != 0)
            m_Engine->SetPassFlags(m_PassBits);
        for (const auto& [root, state] : roots)
            if (root && root->IsValid() && (root->m_StateBits & 1)) {
                root->Update(state);
                root->Render(state);
            }
        m_Engine->RenderFrame(1);
    }
    std::vector<uint8> Frame(CRootConfig* root, const RENDERENGINE::SStateRecord& state = {})
    {
        return Frame({{root, state}});
    }
    // Frames until the root is created and its model objects are initialised.
    bool Settle(CRootConfig* root)
    {
        for (int32 i = 0; i < 20; ++i)
            Frame(root);
        return root && root->IsValid() && (root->m_StateBits & 1);
    }
    static const uint8* Pixel(const std::vector<uint8>& pixels, int32 x, int32 y)
    {
        return pixels.data() + (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4;
    }
    // The test colour of technique t, as B, G, R.
    static bool IsTechnique(const uint8* pixel, int32 t)
    {
        return pixel[0] == 64 && pixel[1] == 128 && pixel[2] == static_cast<uint8>(16 * t + 8);
    }

    // The start-up word that asks for the job scheduler's worker threads.
    static constexpr int32 kWorkerThreadsWord = 7;

    CCamera* m_Camera = nullptr;
    std::vector<CRootConfig*> m_Roots;
    bool m_Workers = false;
    // 2 the ninth graphics interface version's engine, 3 the tenth's.
    int32 m_DeviceType = 2;
    // The pass bits of every frame's main view; 0 keeps the engine's.
    uint32 m_PassBits = 0;
};

} // namespace QuorTest
