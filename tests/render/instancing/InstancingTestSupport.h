#pragma once
// What the instancing tests share: the model engine of the Direct3D 9 front
// under a caps profile, in a folder holding the data set's shaders, with
// instanced-model data nodes made by hand (one material of the vegetation
// shader) and model files from the writer.

#include "platform/gfx/TestHooks.h"
#include "render/config/InstancingConfigNodes.h"
#include "render/config/ModelConfig.h"
#include "render/instancing/InstancingManager.h"
#include "render/instancing/InstancingRenderer.h"
#include "render/resources/ShaderManager.h"
#include "tests/render/models/ModelsOnScreenSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace QuorTest
{

// A row of quads side by side along x, one unit wide, each its own bone-free
// piece of one mesh; count x 4 vertices.
inline std::vector<uint8> QuadStripModelFile(int32 quads, float width = 1.0f)
{
    SGrannyFileDesc file;
    file.Materials = {"leaves"};
    file.Skeletons.push_back(RootSkeleton());
    SGrannyMeshDesc mesh = QuadMesh("strip", 0.0f, {0}, {{0, 0, 2 * quads}});
    mesh.Vertices.clear();
    mesh.Indices.clear();
    mesh.VertexCount = 4 * quads;
    for (int32 q = 0; q < quads; ++q) {
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& corner : corners)
            AppendFloats(mesh.Vertices, {(float(q) + corner[0]) * width, corner[1], 0, 0, 0, 1, 1, 0, 0, 0, 1, 0,
                                         1.0f, 1.0f, 1.0f, 1.0f, corner[0], corner[1]});
        const uint32 b = 4u * uint32(q);
        mesh.Indices.insert(mesh.Indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    mesh.BoneBindings[0].Max[0] = float(quads) * width;
    file.Meshes.push_back(mesh);
    file.Models.push_back({"model", 0, {0}});
    return GrannyWriteFile(file);
}

// An instanced-model data node and one runtime node of it, made by hand.
struct SInstancedModel
{
    SInstancedModel(CRenderEngine* engine, const std::string& file, int32 shader = 2)
    {
        data.m_pEngine = engine;
        data.m_InstancingModel = CZQString(file.c_str());
        data.m_Loaded = 1;
        material.m_pEngine = engine;
        material.m_pParent = &data;
        material.m_ShaderIndex = shader;
        material.m_Loaded = 1;
        material.BuildShader();
        data.m_Materials.push_back(&material);
        node.m_pData = &data;
    }
    ~SInstancedModel() { data.m_Materials.clear(); }

    CInstancingModelConfigData data;
    CMaterialConfigData material;
    CInstancingModelConfig node;
};

class InstancingFixture : public ModelScreenFixture
{
protected:
    InstancingFixture(const char* shaderModel = "SM3", uint32 constants = 256)
        : m_ShaderModel(shaderModel), m_VertexConstants(constants)
    {
    }
    void SetUp() override
    {
        m_Hooks = Platform::Gfx::MakeDefaultHooks();
        m_Hooks.m_Caps.m_ShaderModel = m_ShaderModel;
        m_Hooks.m_Caps.m_MaxVertexShaderConst = m_VertexConstants;
        m_ScopedHooks = std::make_unique<Platform::Gfx::CScopedTestHooks>(&m_Hooks);
        ModelScreenFixture::SetUp();
        ASSERT_NE(Instancing(), nullptr);
        ASSERT_NE(Instanced(), nullptr);
    }
    void TearDown() override
    {
        m_Models.clear();
        ModelScreenFixture::TearDown();
        m_ScopedHooks.reset();
    }

    CInstancingManager* Instancing() const
    {
        return dynamic_cast<CInstancingManager*>(m_Engine->GetManager(MANAGER_INSTANCING));
    }
    CInstancingRenderer* Instanced() const
    {
        return dynamic_cast<CInstancingRenderer*>(m_Engine->GetRenderer(RENDERER_INSTANCING));
    }
    // A data node of the model file, kept until the engine goes.
    SInstancedModel& Model(const std::string& file, int32 shader = 2)
    {
        m_Models.push_back(std::make_unique<SInstancedModel>(m_Engine.get(), file, shader));
        // The shader manager compiles what was asked for in its frame step.
        if (auto* shaders = dynamic_cast<CShaderManager*>(m_Engine->GetManager(MANAGER_SHADER)))
            shaders->PreRender();
        return *m_Models.back();
    }
    // count instances of the node placed along x from x0, one unit apart,
    // opaque white and unturned.
    std::vector<CInstancingRenderObject*> Place(SInstancedModel& model, int32 count, float x0 = 0.0f, float step = 1.0f)
    {
        std::vector<CInstancingRenderObject*> objects;
        for (int32 i = 0; i < count; ++i) {
            CInstancingRenderObject* object = Instancing()->AddInstance(&model.node, model.data.m_InstancingModel.GetString());
            if (!object)
                break;
            object->m_Position[0] = x0 + step * float(i);
            object->m_Position[1] = object->m_Position[2] = 0.0f;
            object->m_Scale = 1.0f;
            object->SetRotation(D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f));
            object->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
            object->m_Word3 = 0x20000;
            objects.push_back(object);
        }
        return objects;
    }
    std::string Define(const char* name) const
    {
        for (const auto& define : m_Engine->m_pDevice->GetShaderDefines()->GetDefines())
            if (define.m_Name == name)
                return define.m_Value.GetString();
        return "(none)";
    }

    const char* m_ShaderModel;
    uint32 m_VertexConstants;
    Platform::Gfx::STestHooks m_Hooks;
    std::unique_ptr<Platform::Gfx::CScopedTestHooks> m_ScopedHooks;
    std::vector<std::unique_ptr<SInstancedModel>> m_Models;
};

} // namespace QuorTest
