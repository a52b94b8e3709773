#pragma once
// What the post-effect tests share: the Direct3D 9 engine of the start path
// on a headless 64 x 64 window, in a working folder holding the data set's
// shaders, whose device answers the depth-target and shader-model queries
// as the test says; description files written into the folder and read.

#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine9.h"
#include "render/core/RenderSettingsRecord.h"
#include "render/device/Direct3D9.h"
#include "render/effects/PostEffectManager9.h"
#include "render/posteffects/PostEffectParser.h"
#include "render/resources/Constant.h"
#include "render/resources/d3d9/RenderTarget9.h"
#include "tests/render/HeadlessDevice.h"
#include "tests/render/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace QuorTest
{

class CQueryDevice9 : public CDirect3D9
{
public:
    CQueryDevice9(bool depthTargets, int32 shaderModel) : m_DepthTargets(depthTargets), m_ShaderModel(shaderModel) {}
    bool IsDepthTextureEnabled() override { return m_DepthTargets; }
    int32 GetShaderModel() override { return m_ShaderModel; }

    bool m_DepthTargets;
    int32 m_ShaderModel;
};

class CQueryEngine9 : public CRenderEngine9
{
public:
    CQueryEngine9(bool depthTargets, int32 shaderModel) : m_DepthTargets(depthTargets), m_ShaderModel(shaderModel) {}
    CDirect3D* CreateDevice() override { return new CQueryDevice9(m_DepthTargets, m_ShaderModel); }

    bool m_DepthTargets;
    int32 m_ShaderModel;
};

// An effect that adds cPostAdd onto what is under it, whatever it reads.
inline const char* kAddEffect = "#include \"shared.fxh\"\n"
                                "float4 cPostAdd = {0, 0, 0, 0};\n"
                                "vertex_shader VS {\n"
                                "in float3 inPosition : POSITION;\n"
                                "in float2 inUV : TEXCOORD0;\n"
                                "#include \"default.fxm\"\n"
                                "void main() { gl_Position = ApplyTexelOffset(float4(inPosition.xy, 0.0, 1.0)); }\n"
                                "}\n"
                                "pixel_shader PS {\n"
                                "out float4 outColor : COLOR0;\n"
                                "void main() { outColor = cPostAdd; }\n"
                                "}\n"
                                "technique Add < string VertexDecl = \"p3t2\"; > { pass P0 { VertexShader = VS; "
                                "PixelShader = PS; ZEnable = FALSE; ZWriteEnable = FALSE; CullMode = NONE; "
                                "AlphaTestEnable = FALSE; AlphaBlendEnable = TRUE; SrcBlend = ONE; DestBlend = ONE; } }\n";

class PostEffectFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::make_unique<CWorkingFolder>("quor-posteffects");
        // The shader sources only: a compiled cache a run left in the source
        // tree is no part of the data set.
        const std::filesystem::path shaders = std::filesystem::path(QUOR_GAME_DIR) / "data/system/shaders";
        std::filesystem::create_directories(m_Folder->Path() / "data/system/shaders");
        for (const char* part : {"fx", "include", "modifiers", "states"})
            std::filesystem::copy(shaders / part, m_Folder->Path() / "data/system/shaders" / part,
                                  std::filesystem::copy_options::recursive);
        m_Folder->Write("data/system/shaders/fx/test_add.fx", kAddEffect);
        m_Window = MakeHeadlessWindow();
        ASSERT_NE(m_Window, nullptr);
        StartEngine(false, 3);
    }

    void StartEngine(bool depthTargets, int32 shaderModel)
    {
        m_Engine.reset();
        m_Engine = std::make_unique<CQueryEngine9>(depthTargets, shaderModel);
        int32 startup[CRenderEngine::kStartupWords] = {2};
        ASSERT_EQ(m_Engine->Initialize(startup, TestDeviceSettings(*m_Window), RenderSettingsRecord()), 1);
        ASSERT_NE(Post(), nullptr);
    }

    void TearDown() override
    {
        m_Engine.reset();
        m_Window.reset();
        m_Folder.reset();
    }

    CPostEffectManager9* Post() const
    {
        return dynamic_cast<CPostEffectManager9*>(m_Engine->GetManager(MANAGER_POSTEFFECT));
    }
    CDirect3D9* Device() const { return dynamic_cast<CDirect3D9*>(m_Engine->m_pDevice); }
    CConstantsCache* Constants() const { return Device()->GetConstantsCache(); }

    // The text as the description file, read at level 1 (or again).
    void Parse(const std::string& text) const
    {
        m_Folder->Write(CPostEffectManager::kEffectFile, text);
        if (Post()->GetLevel() == 0)
            Post()->SetLevel(1);
        else
            Post()->Reload();
    }
    // The four floats of a shared vector constant; empty when there is none.
    std::vector<float> Floats(const char* name) const
    {
        CConstant* constant = Constants()->FindConstant(name);
        if (!constant || !constant->GetFloats())
            return {};
        return std::vector<float>(constant->GetFloats(), constant->GetFloats() + 4);
    }
    // One frame of the engine, not presented: the back buffer cleared to the
    // test colour, the scene, then the post-effect chain.
    void RunChain() const
    {
        ASSERT_TRUE(m_Engine->CheckDevice());
        m_Engine->BeginFrame(0, nullptr);
        m_Engine->RenderFrame(1);
    }
    std::vector<uint8> BackBufferPixels() const { return ReadPixels(Device()->GetBackBufferSurface()); }

    std::unique_ptr<CWorkingFolder> m_Folder;
    std::unique_ptr<Platform::CPlatformWindow> m_Window;
    std::unique_ptr<CQueryEngine9> m_Engine;
};

} // namespace QuorTest
