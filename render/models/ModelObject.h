#pragma once
// One model file as the engine draws it: parsed on the resource processor's
// thread, then finished on the render thread into static vertex and index
// buffers, deformers for the skinned meshes, the triangle groups of every
// material and the bounds from the bone-binding boxes.

#include "engine/base/ZQString.h"
#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "render/models/GrannyFileData.h"
#include "render/resources/ResourceProcess.h"

#include <vector>

class CRenderEngine;
class CVertexBuffer;
class CIndexBuffer;

struct MODEL_MESH_RECORD
{
    CVertexBuffer* m_pVertexBuffer = nullptr;
    CIndexBuffer* m_pIndexBuffer = nullptr;
    // The last model of the file whose mesh list holds this mesh; 0 for none.
    int32 m_ModelIndex = 0;
    // One index per triangle group into the material name list, -1 for a
    // group whose material has no listed name.
    std::vector<int32> m_GroupMaterials;
};

struct MODEL_DEFORM_RECORD
{
    granny_mesh_binding* m_pBinding = nullptr;
    // Only for meshes that are not rigid.
    granny_mesh_deformer* m_pDeformer = nullptr;
    uint32 m_DeformedVertexSize = 0;
    // The mesh's vertices in the format of its whole layout (colours packed).
    std::vector<uint8> m_SourceVertices;
};

// What the ray test reads once the file's vertex and index arrays may be gone.
struct MODEL_RAY_MESH
{
    std::vector<D3DXVECTOR3> m_Positions;
    std::vector<uint32> m_Indices;
    bool m_Kept = false;
};

class CModelObject : public CResourceProcess
{
public:
    CModelObject() = default;
    ~CModelObject() override;
    CModelObject(const CModelObject&) = delete;
    CModelObject& operator=(const CModelObject&) = delete;

    // The processor thread: the name and the parsed file, nothing else.
    void OnResourceLoaded(CResourceRequest* request) override;
    // The render thread: buffers, deformers, groups and bounds. 1 on success;
    // finished is set either way.
    virtual int32 Finish();
    // Frees everything the build made; the object can take another file.
    virtual int32 Release();

    // Draws one triangle group from the buffers the caller bound.
    int32 DrawMeshGroup(int32 mesh, int32 group, int32 baseVertex);
    // Every triangle group of one mesh from the bound buffers; the groups drawn.
    int32 DrawMesh(int32 mesh);
    // The mesh's index buffer, and its vertex buffer as stream 0, on the
    // device; nothing for a mesh without buffers.
    void BindMeshIndexBuffer(int32 mesh);
    void BindMeshVertexBuffer(int32 mesh);
    // The rest pose's nearest front-facing hit of the ray from origin
    // towards target.
    bool IntersectRay(const D3DXVECTOR3& origin, const D3DXVECTOR3& target, D3DXVECTOR3& hit);
    // Last use := the model manager's frame counter.
    void Touch();

    bool IsFinished() const { return m_Finished != 0; }
    const granny_file_info* GetFileInfo() const { return m_File.m_pInfo; }
    int32 GetMeshCount() const { return static_cast<int32>(m_Meshes.size()); }
    int32 GetMaterialCount() const { return m_MaterialCount; }
    const std::vector<CZQString>& GetMaterialNames() const { return m_MaterialNames; }

    uint8 m_Finished = 0;
    CRenderEngine* m_pEngine = nullptr;
    CZQString m_FileName;
    GRANNY_FILE_DATA m_File;
    D3DXVECTOR3 m_Center;
    D3DXVECTOR3 m_HalfExtents;
    float m_Radius = 0.0f;
    std::vector<MODEL_MESH_RECORD> m_Meshes;
    std::vector<MODEL_DEFORM_RECORD> m_Deforms;
    int32 m_MaterialCount = 0;
    // One list per material name: (group << 16) | mesh.
    std::vector<std::vector<uint32>> m_MaterialGroups;
    uint32 m_LastUse = 0;

private:
    bool BuildMeshBuffers();
    bool BuildDeformers();
    bool BuildMaterialGroups();
    int32 ComputeBounds();
    // Keeps the ray test's copy, then frees file sections 1 to 7.
    void ReleaseFileSections();
    void KeepRayMesh(int32 mesh);
    uint32 GetFrameCounter() const;

    std::vector<CZQString> m_MaterialNames;
    std::vector<MODEL_RAY_MESH> m_RayMeshes;
};

// The mesh's vertex and index arrays as the ray test reads them: false when
// the arrays are gone or the layout does not start with three position floats.
bool ReadRayMesh(const granny_mesh* mesh, MODEL_RAY_MESH& out);
