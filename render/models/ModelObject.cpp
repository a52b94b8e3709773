/*
 * Turns one parsed Granny model file into what the renderer draws and ray-tests. OnResourceLoaded
 * fills m_File, and Finish later builds buffers, deformers and material groups from it, in that
 * order because BuildDeformers reads the model index that BuildMeshBuffers stored. The per-mesh
 * vectors are indexed by the file's mesh number, so a skipped mesh keeps an empty record and
 * doesn't shift the others. Drawing has two steps: the caller binds the buffers, then
 * DrawMeshGroup issues the call. Release undoes the build and also clears the engine pointer.
 */
#include "render/models/ModelObject.h"
#include "engine/services/DamagedFiles.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/models/ModelManager.h"
#include "render/models/VertexFormat.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/ResourceLoader.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{

// Null both without an engine and when the registered manager has another type, so callers need
// only one test.
CBufferManager* GetBufferManager(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
}

// format size x vertex count when it fits a buffer's 32-bit signed size.
bool FitsBuffer(uint64 stride, int32 count, uint32& bytes)
{
    // The product is formed in 64 bits so it can't wrap before the range test: 32 bytes x
    // 100,000,000 vertices is 3,200,000,000, above 2,147,483,647, and is refused. A negative count
    // is taken as 0 and refused too; bytes is then left unchanged.
    const uint64 total = stride * static_cast<uint64>(count > 0 ? count : 0);
    if (total == 0 || total > 0x7FFFFFFFull)
        return false;
    bytes = static_cast<uint32>(total);
    return true;
}

} // namespace

CModelObject::~CModelObject()
{
    // In a destructor the virtual call resolves to this class's Release, so an override in a
    // derived class doesn't run from here.
    Release();
    m_File.Close();
}

// The name is stored even when the request carries no data; m_File then stays as it was. A failed
// parse is only reported here, because Finish tests the file pointers itself before it builds.
void CModelObject::OnResourceLoaded(CResourceRequest* request)
{
    if (!request)
        return;
    m_FileName = CZQString(request->m_Path);
    if (const uint8* data = request->GetData()) {
        m_File.Close();
        if (!m_File.ReadFromMemory(data, request->GetSize(), false))
            ReportDamagedFile(m_FileName.GetString(), "not a readable model (bad header or cut short)");
    }
}

uint32 CModelObject::GetFrameCounter() const
{
    auto* manager = m_pEngine ? dynamic_cast<CModelManager*>(m_pEngine->GetManager(MANAGER_MODEL)) : nullptr;
    return manager ? manager->GetFrameCounter() : 0;
}

void CModelObject::Touch()
{
    m_LastUse = GetFrameCounter();
}

// m_Finished is set on each path, so it says that the build is over, not that it worked; the
// return value tells the two apart. After a failed step the file is closed, but records made by
// earlier steps stay until Release.
int32 CModelObject::Finish()
{
    m_LastUse = GetFrameCounter();
    if (m_File.m_pFile && !m_File.m_pInfo)
        m_File.LoadInfo();
    if (!m_File.m_pFile || !m_File.m_pInfo) {
        m_Finished = 1;
        return 0;
    }
    // The && stops at the first step that fails. BuildDeformers has to follow BuildMeshBuffers,
    // since it refuses an empty m_Meshes and takes each mesh's model from it.
    if (BuildMeshBuffers() && BuildDeformers() && BuildMaterialGroups()) {
        // The result is ignored: a model without a valid box still finishes, with zero extents and
        // radius.
        ComputeBounds();
        // This has to come after the builders, which read vertices and indices straight from the
        // file's arrays.
        if (m_pEngine && m_pEngine->m_StartupParameters[8] != 0)
            ReleaseFileSections();
        m_Finished = 1;
        return 1;
    }
    m_Finished = 1;
    m_File.Close();
    return 0;
}

// Walks the meshes twice: first for the buffers and the owning model, then, once the material
// names are collected, for the name index of each triangle group. A mesh that can't be converted
// doesn't fail the build; it has no vertex buffer, and DrawMeshGroup returns 0 for it.
bool CModelObject::BuildMeshBuffers()
{
    const granny_file_info* info = m_File.m_pInfo;
    if (!m_File.m_pFile || !info || info->MeshCount <= 0)
        return false;
    CBufferManager* buffers = GetBufferManager(m_pEngine);
    m_Meshes.assign(size_t(info->MeshCount), MODEL_MESH_RECORD {});
    for (int32 m = 0; m < info->MeshCount; ++m) {
        const granny_mesh* mesh = info->Meshes[m];
        if (!mesh)
            continue;
        MODEL_MESH_RECORD& record = m_Meshes[size_t(m)];
        const int32 vertexCount = GrannyGetMeshVertexCount(mesh);
        if (vertexCount > 0) {
            // The static buffer uses the rigid form of the layout, while BuildDeformers converts
            // the same mesh with its full layout for skinning.
            const granny_data_type_definition* rigid = MakeRigidLayout(GrannyGetMeshVertexType(mesh));
            VERTEX_FORMAT format;
            BuildVertexFormat(format, rigid);
            uint32 bytes = 0;
            // No layout, or more bytes than a buffer can hold: the mesh is left out.
            if (!rigid || !FitsBuffer(GetVertexFormatSize(format), vertexCount, bytes))
                continue;
            std::vector<uint8> converted(bytes, 0);
            if (ConvertMeshVertices(m, info, format, converted.data()) && buffers) {
                BUFFER_DESC description;
                description.Size = static_cast<int32>(bytes);
                description.ElementSize = static_cast<int32>(GetVertexFormatSize(format));
                description.Flags = 2;
                record.m_pVertexBuffer = buffers->CreateVertexBuffer(description, converted.data());
            }
        }
        const int32 bytesPerIndex = GrannyGetMeshBytesPerIndex(mesh);
        // Multiplied in 64 bits so that the limit test sees the true size: 4 bytes x 600,000,000
        // indices is 2,400,000,000, more than the signed 32-bit Size can hold.
        const int64 indexBytes = int64(bytesPerIndex) * GrannyGetMeshIndexCount(mesh);
        const void* indices = GrannyGetMeshIndices(mesh);
        if (indexBytes > 0 && indexBytes <= 0x7FFFFFFF && indices && buffers &&
            (bytesPerIndex == 2 || bytesPerIndex == 4)) {
            BUFFER_DESC description;
            description.Size = static_cast<int32>(indexBytes);
            description.ElementSize = bytesPerIndex;
            description.Flags = 2;
            record.m_pIndexBuffer = buffers->CreateIndexBuffer(description, indices);
        }
        // Models refer to the file's meshes by pointer, so identity is enough to match them. A
        // null model fails the inner loop's condition and is passed over.
        for (int32 model = 0; model < info->ModelCount; ++model) {
            const granny_model* source = info->Models[model];
            for (int32 entry = 0; source && entry < source->MeshCount; ++entry)
                if (source->Meshes[entry] == mesh)
                    record.m_ModelIndex = model;
        }
    }
    CollectMaterialNames(info, m_MaterialNames);
    for (int32 m = 0; m < info->MeshCount; ++m) {
        const granny_mesh* mesh = info->Meshes[m];
        if (!mesh || mesh->TriangleGroupCount <= 0)
            continue;
        std::vector<int32>& groups = m_Meshes[size_t(m)].m_GroupMaterials;
        groups.assign(size_t(mesh->TriangleGroupCount), -1);
        for (int32 g = 0; g < mesh->TriangleGroupCount; ++g)
            groups[size_t(g)] = FindGroupMaterial(mesh, g, m_MaterialNames);
    }
    return true;
}

// Prepares what SampleAndDeform needs for each mesh: a binding to the model's skeleton and, for a
// mesh that isn't rigid, a deformer and a private copy of the vertices. The copy is needed because
// skinning goes on after the file's sections may have been freed.
bool CModelObject::BuildDeformers()
{
    const granny_file_info* info = m_File.m_pInfo;
    if (!m_File.m_pFile || !info || m_Meshes.empty() || info->MeshCount <= 0)
        return false;
    m_Deforms.assign(size_t(info->MeshCount), MODEL_DEFORM_RECORD {});
    for (int32 m = 0; m < info->MeshCount; ++m) {
        const granny_mesh* mesh = info->Meshes[m];
        if (!mesh)
            continue;
        MODEL_DEFORM_RECORD& record = m_Deforms[size_t(m)];
        const int32 modelIndex = m_Meshes[size_t(m)].m_ModelIndex;
        if (modelIndex >= 0 && modelIndex < info->ModelCount && info->Models[modelIndex]) {
            const granny_skeleton* skeleton = info->Models[modelIndex]->Skeleton;
            // Source and target are the same skeleton, so the binding's bone indices also index
            // the poses sampled for that model.
            record.m_pBinding = GrannyNewMeshBinding(mesh, skeleton, skeleton);
        }
        const granny_data_type_definition* layout = GrannyGetMeshVertexType(mesh);
        const int32 vertexCount = GrannyGetMeshVertexCount(mesh);
        // A rigid mesh keeps the binding made above, because GetRigidMeshMatrix takes its bone
        // from there; it just gets no deformer.
        if (GrannyMeshIsRigid(mesh) || vertexCount <= 0 || !layout)
            continue;
        // The retyping works on a copy, which leaves the file's own layout intact for
        // BuildVertexFormat below.
        std::vector<granny_data_type_definition> input = CopyVertexLayout(layout);
        RetypeColourMembers(input);
        std::vector<granny_data_type_definition> output;
        // A deformed vertex no longer needs its bone members, so the output layout drops them. Its
        // size is what AllocateDeformSlots later reserves for each vertex.
        RemoveBoneMembers(input.data(), output);
        // The deformer keeps copies of both layouts.
        record.m_pDeformer =
            GrannyNewMeshDeformer(input.data(), output.data(), SelectDeformationKind(input.data()), 0);
        record.m_DeformedVertexSize = static_cast<uint32>(GrannyGetTotalObjectSize(output.data()));
        VERTEX_FORMAT format;
        BuildVertexFormat(format, layout);
        uint32 bytes = 0;
        if (FitsBuffer(GetVertexFormatSize(format), vertexCount, bytes)) {
            record.m_SourceVertices.assign(bytes, 0);
            // An empty copy marks the failure: SampleAndDeform skips a mesh without source
            // vertices.
            if (!ConvertMeshVertices(m, info, format, record.m_SourceVertices.data()))
                record.m_SourceVertices.clear();
        }
    }
    return true;
}

// Turns the mesh-to-material relation round, giving each material name the list of triangle groups
// that use it. A group whose material isn't listed appears in no list.
bool CModelObject::BuildMaterialGroups()
{
    const granny_file_info* info = m_File.m_pInfo;
    if (!info || info->MeshCount <= 0)
        return false;
    CollectMaterialNames(info, m_MaterialNames);
    m_MaterialCount = static_cast<int32>(m_MaterialNames.size());
    m_MaterialGroups.assign(m_MaterialNames.size(), {});
    for (int32 m = 0; m < info->MeshCount; ++m) {
        const granny_mesh* mesh = info->Meshes[m];
        if (!mesh)
            continue;
        for (int32 g = 0; g < mesh->TriangleGroupCount; ++g) {
            const int32 material = FindGroupMaterial(mesh, g, m_MaterialNames);
            // The group goes in the high 16 bits and the mesh in the low 16: group 3 of mesh 5
            // becomes 0x00030005. Both numbers have to stay below 65,536 to be read back.
            if (material >= 0)
                m_MaterialGroups[size_t(material)].push_back((static_cast<uint32>(g) << 16) |
                                                             (static_cast<uint32>(m) & 0xFFFF));
        }
    }
    return true;
}

// The fields are zeroed first, so a file without a valid box ends with a point at the origin and a
// result of 0. The radius is half the box's diagonal: a box from (-1, -2, -2) to (1, 2, 2) has
// half extents (1, 2, 2) and radius 3.
int32 CModelObject::ComputeBounds()
{
    m_Center = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_HalfExtents = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_Radius = 0.0f;
    CAxisBox box;
    ComputeFileBounds(m_File, box);
    if (!IsValidBox(box))
        return 0;
    m_Center = (box.m_Min + box.m_Max) * 0.5f;
    m_HalfExtents = (box.m_Max - box.m_Min) * 0.5f;
    m_Radius = std::sqrt(m_HalfExtents.x * m_HalfExtents.x + m_HalfExtents.y * m_HalfExtents.y +
                         m_HalfExtents.z * m_HalfExtents.z);
    return 1;
}

// Copies the positions out of the interleaved vertices and widens the indices to 32 bits. Both
// lists are cleared first, so IntersectRay can reuse one object for mesh after mesh without old
// data showing through.
bool ReadRayMesh(const granny_mesh* mesh, MODEL_RAY_MESH& out)
{
    out.m_Positions.clear();
    out.m_Indices.clear();
    const granny_data_type_definition* layout = GrannyGetMeshVertexType(mesh);
    VERTEX_FORMAT format;
    BuildVertexFormat(format, layout);
    // The copy below takes the first 12 bytes of each vertex, which are the position only when it
    // comes first and has three components.
    if (format.empty() || format[0].m_Kind != VERTEX_POSITION || format[0].m_Count != 3)
        return false;
    const auto* vertices = static_cast<const uint8*>(GrannyGetMeshVertices(mesh));
    const auto* indices = static_cast<const uint8*>(GrannyGetMeshIndices(mesh));
    const int32 vertexCount = GrannyGetMeshVertexCount(mesh);
    const int32 stride = GrannyGetTotalObjectSize(layout);
    if (!vertices || !indices || vertexCount <= 0 || stride < 12)
        return false;
    out.m_Positions.resize(size_t(vertexCount));
    for (int32 v = 0; v < vertexCount; ++v)
        std::memcpy(&out.m_Positions[size_t(v)], vertices + size_t(v) * size_t(stride), 12);
    const int32 bytesPerIndex = GrannyGetMeshBytesPerIndex(mesh);
    // Positions without usable indices still count as success; the ray test then has no triangles
    // to try.
    if (bytesPerIndex != 2 && bytesPerIndex != 4)
        return true;
    const int32 indexCount = GrannyGetMeshIndexCount(mesh);
    out.m_Indices.reserve(size_t(indexCount > 0 ? indexCount : 0));
    for (int32 i = 0; i < indexCount; ++i) {
        uint32 index = 0;
        if (bytesPerIndex == 2) {
            // memcpy reads the index without assuming that the byte pointer is aligned for it.
            uint16_t small;
            std::memcpy(&small, indices + size_t(i) * 2, 2);
            index = small;
        } else {
            std::memcpy(&index, indices + size_t(i) * 4, 4);
        }
        out.m_Indices.push_back(index);
    }
    return true;
}

void CModelObject::KeepRayMesh(int32 mesh)
{
    MODEL_RAY_MESH& copy = m_RayMeshes[size_t(mesh)];
    // Set whether or not the read succeeds, so that IntersectRay uses this copy, even an empty
    // one, and doesn't go back to arrays that are about to be freed.
    copy.m_Kept = true;
    ReadRayMesh(m_File.m_pInfo->Meshes[mesh], copy);
}

void CModelObject::ReleaseFileSections()
{
    if (!m_File.m_pFile || !m_File.m_pInfo)
        return;
    // The ray test still needs positions and indices after the arrays go.
    m_RayMeshes.assign(size_t(m_File.m_pInfo->MeshCount), MODEL_RAY_MESH {});
    for (int32 m = 0; m < m_File.m_pInfo->MeshCount; ++m)
        KeepRayMesh(m);
    // Section 0 stays loaded: drawing and ray tests go on reading m_pInfo, its meshes and their
    // triangle groups after this.
    for (int32 section = 1; section <= 7; ++section)
        GrannyFreeFileSection(m_File.m_pFile, section);
}

// The points are compared directly with the file's vertex positions, so both must be given in the
// model's own space. target only sets the direction, and a hit may lie beyond it. hit is written
// only when a triangle is struck.
bool CModelObject::IntersectRay(const D3DXVECTOR3& origin, const D3DXVECTOR3& target, D3DXVECTOR3& hit)
{
    const granny_file_info* info = m_File.m_pInfo;
    if (!info)
        return false;
    D3DXVECTOR3 direction = target - origin;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // A ray of zero length keeps a zero direction. Its dot product with any normal is 0, so the
    // facing test rejects each triangle and the result is false.
    if (length > 0.0f)
        direction = direction * (1.0f / length);
    float best = FLT_MAX;
    MODEL_RAY_MESH read;
    for (int32 m = 0; m < info->MeshCount; ++m) {
        const granny_mesh* mesh = info->Meshes[m];
        if (!mesh)
            continue;
        // m_RayMeshes is empty unless ReleaseFileSections ran; the size test then sends the read
        // to the file's arrays.
        const bool kept = size_t(m) < m_RayMeshes.size() && m_RayMeshes[size_t(m)].m_Kept;
        const MODEL_RAY_MESH* source = kept ? &m_RayMeshes[size_t(m)] : &read;
        if (!kept && !ReadRayMesh(mesh, read))
            continue;
        if (source->m_Positions.empty())
            continue;
        CAxisBox box;
        // One box test spares the whole triangle loop for a mesh that the ray misses.
        ComputeMeshBounds(m_File, mesh, box);
        if (!IsValidBox(box) || !IntersectLineBox(&box.m_Min, &box.m_Max, &direction, &origin))
            continue;
        const std::vector<uint32>& indices = source->m_Indices;
        const size_t vertexCount = source->m_Positions.size();
        // The bound drops an incomplete last triangle: 8 indices give triangles at 0 and 3 only.
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            // An index beyond the positions drops its triangle instead of reading outside the
            // vector.
            if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount)
                continue;
            const D3DXVECTOR3& a = source->m_Positions[indices[i]];
            const D3DXVECTOR3& b = source->m_Positions[indices[i + 1]];
            const D3DXVECTOR3& c = source->m_Positions[indices[i + 2]];
            const D3DXVECTOR3 e1 = b - a;
            const D3DXVECTOR3 e2 = c - a;
            const D3DXVECTOR3 normal(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
            // Written as a negated comparison so that NaN is rejected along with back faces and
            // triangles seen edge-on.
            if (!(direction.x * normal.x + direction.y * normal.y + direction.z * normal.z < 0.0f))
                continue;
            float distance = 0.0f;
            float u = 0.0f;
            float v = 0.0f;
            if (IntersectRayTriangle(&a, &b, &c, &origin, &direction, &distance, &u, &v) && distance < best) {
                best = distance;
                hit = origin + direction * distance;
            }
        }
    }
    return best != FLT_MAX;
}

// The mesh's static vertex buffer must exist even if the caller has bound another one, because the
// vertex count comes from it. baseVertex shifts the indices for vertices that don't start at 0 in
// the bound buffer.
int32 CModelObject::DrawMeshGroup(int32 mesh, int32 group, int32 baseVertex)
{
    const granny_file_info* info = m_File.m_pInfo;
    if (!m_File.m_pFile || !info || mesh < 0 || size_t(mesh) >= m_Meshes.size() || mesh >= info->MeshCount)
        return 0;
    const MODEL_MESH_RECORD& record = m_Meshes[size_t(mesh)];
    const granny_mesh* source = info->Meshes[mesh];
    if (!record.m_pVertexBuffer || !source || group < 0 || group >= source->TriangleGroupCount || !m_pEngine ||
        !m_pEngine->m_pDevice)
        return 0;
    const granny_tri_material_group& triangles = source->TriangleGroups[group];
    const int32 stride = record.m_pVertexBuffer->GetStride();
    const uint32 vertexCount = stride > 0 ? static_cast<uint32>(record.m_pVertexBuffer->GetSize() / stride) : 0;
    // Groups count in triangles and the device in indices: TriFirst 10 and TriCount 20 draw 60
    // indices from index 30.
    return m_pEngine->m_pDevice->DrawIndexed(3, 3u * static_cast<uint32>(triangles.TriCount),
                                             3u * static_cast<uint32>(triangles.TriFirst), vertexCount, baseVertex,
                                             1, 0);
}

int32 CModelObject::DrawMesh(int32 mesh)
{
    const granny_file_info* info = m_File.m_pInfo;
    if (!info || mesh < 0 || mesh >= info->MeshCount || !info->Meshes[mesh])
        return 0;
    int32 drawn = 0;
    for (int32 group = 0; group < info->Meshes[mesh]->TriangleGroupCount; ++group)
        drawn += DrawMeshGroup(mesh, group, 0) ? 1 : 0;
    return drawn;
}

void CModelObject::BindMeshIndexBuffer(int32 mesh)
{
    if (mesh >= 0 && static_cast<size_t>(mesh) < m_Meshes.size() && m_Meshes[size_t(mesh)].m_pIndexBuffer)
        m_Meshes[size_t(mesh)].m_pIndexBuffer->Bind();
}

void CModelObject::BindMeshVertexBuffer(int32 mesh)
{
    if (mesh >= 0 && static_cast<size_t>(mesh) < m_Meshes.size() && m_Meshes[size_t(mesh)].m_pVertexBuffer)
        m_Meshes[size_t(mesh)].m_pVertexBuffer->Bind(0);
}

int32 CModelObject::Release()
{
    m_Finished = 0;
    m_FileName.Empty();
    // The manager is reached through m_pEngine, so that pointer is cleared last. It must be set
    // again before another Finish, or no buffers are created.
    CBufferManager* buffers = GetBufferManager(m_pEngine);
    for (MODEL_MESH_RECORD& record : m_Meshes) {
        if (buffers) {
            buffers->DestroyVertexBuffer(record.m_pVertexBuffer);
            buffers->DestroyIndexBuffer(record.m_pIndexBuffer);
        }
    }
    m_Meshes.clear();
    for (MODEL_DEFORM_RECORD& record : m_Deforms) {
        // The records hold plain pointers, so clearing the vector alone would leak these objects.
        // They are freed before the file they were built from is closed.
        if (record.m_pBinding)
            GrannyFreeMeshBinding(record.m_pBinding);
        if (record.m_pDeformer)
            GrannyFreeMeshDeformer(record.m_pDeformer);
    }
    m_Deforms.clear();
    m_MaterialGroups.clear();
    m_MaterialNames.clear();
    m_RayMeshes.clear();
    m_File.Close();
    m_Center = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_HalfExtents = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_Radius = 0.0f;
    m_MaterialCount = 0;
    m_LastUse = 0;
    m_pEngine = nullptr;
    return 1;
}
