/*
 * Loads the first mesh of a model file and turns it into vertex and index buffers holding several
 * copies of it, so that one draw can cover several instances. AddReference watches the file and
 * may request it in the background; once IsLoadPending is false, BuildBuffers reads the request's
 * data, or opens the file itself when there is no request. The results go into the shared record
 * in m_pBuffer, whose reference count decides when the load and the watch end. A change of the
 * file runs BuildBuffers again.
 */
#include "render/instancing/InstancingModel.h"
#include "engine/services/DamagedFiles.h"

#include "platform/Thread.h"
#include "platform/granny/GrannyRuntime.h"
#include "render/core/RenderEngine.h"
#include "render/instancing/InstancingRenderer.h"
#include "render/models/GrannyFileData.h"
#include "render/models/ModelManager.h"
#include "render/models/VertexFormat.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/ResourceLoader.h"

#include <cstring>
#include <vector>

CInstancingModel::~CInstancingModel()
{
    CancelLoad();
}

void CInstancingModel::CancelLoad()
{
    if (!m_pRequest)
        return;
    if (CResourceLoader* loader = m_pEngine ? m_pEngine->m_pResourceLoader : nullptr)
        loader->CancelRequest(m_pRequest);
    m_pRequest = nullptr;
}

int32 CInstancingModel::AddReference(const void* key)
{
    // Records are keyed by the name's text: it is replaced only when it differs.
    if (key && std::strcmp(static_cast<const char*>(key), m_FileName.GetString()) != 0)
        m_FileName = CZQString(static_cast<const char*>(key));
    AddFile(m_FileName.GetString(), true, static_cast<int32>(Platform::GetCurrentThreadId()));
    CResourceLoader* loader = m_pEngine ? m_pEngine->m_pResourceLoader : nullptr;
    const bool background = m_pEngine && m_pEngine->m_StartupParameters[CModelManager::kBackgroundLoadingWord] != 0;
    // Only the first user of a record requests the file, so this test has to come before the count
    // is raised below. Without background loading no request is made and BuildBuffers opens the
    // file.
    if (background && loader && m_pBuffer && m_pBuffer->m_ReferenceCount == 0 && m_FileName.GetString()[0] != '\0' &&
        !m_pRequest)
        m_pRequest = loader->RequestFile(m_FileName.GetString(), nullptr, nullptr);
    if (m_pBuffer && key)
        ++m_pBuffer->m_ReferenceCount;
    return 0;
}

const void* CInstancingModel::StoreKey(INSTANCING_BUFFER& record, const void* key) const
{
    // The name is copied into the record, so the returned pointer stays valid when the node's own
    // name changes, as long as m_KeyName is left alone.
    record.m_KeyName = key ? static_cast<const char*>(key) : "";
    return record.m_KeyName.c_str();
}

void CInstancingModel::SetFileName(const char* name)
{
    CancelLoad();
    RemoveAll();
    // GetKey now returns the new name, which is what RebindInstance uses to look up the next
    // record.
    m_FileName = CZQString(name ? name : "");
}

bool CInstancingModel::IsLoadPending() const
{
    // No request counts as not pending, so such a base is built at the next PreRender.
    return m_pRequest && !m_pRequest->IsDone();
}

bool CInstancingModel::MatchesKey(const void* stored, const void* key) const
{
    return stored && key && std::strcmp(static_cast<const char*>(stored), static_cast<const char*>(key)) == 0;
}

void CInstancingModel::Release()
{
    // The load and the watch end only with the record's last user. The count is read here, before
    // the base class drops this reference.
    if (m_pBuffer && m_pBuffer->m_ReferenceCount <= 1) {
        CancelLoad();
        RemoveAll();
    }
    CInstancingBase::Release();
}

void CInstancingModel::OnFileChanged(const CZQString& fileName, int32 userValue)
{
    (void)fileName;
    (void)userValue;
    BuildBuffers();
}

int32 CInstancingModel::BuildBuffers()
{
    if (!m_pBuffer)
        return 1;
    GRANNY_FILE_DATA file;
    if (m_pRequest) {
        // A load that brought no data fails silently; data that cannot be read as a model is
        // reported as a damaged file.
        if (!m_pRequest->GetData() || !file.ReadFromMemory(m_pRequest->GetData(), m_pRequest->GetSize(), true)) {
            if (m_pRequest->GetData())
                ReportDamagedFile(m_FileName.GetString(), "not a readable model (bad header or cut short)");
            return 1;
        }
    } else if (!file.OpenFile(m_FileName.GetString())) {
        return 1;
    }
    const granny_file_info* info = file.m_pInfo;
    const granny_mesh* mesh = info && info->MeshCount > 0 ? info->Meshes[0] : nullptr;
    const int32 vertices = mesh ? GrannyGetMeshVertexCount(mesh) : 0;
    const int32 indices = mesh ? GrannyGetMeshIndexCount(mesh) : 0;
    CBufferManager* buffers = Buffers();
    if (!Renderer() || !buffers || vertices <= 0 || indices <= 0)
        return 1;
    const uint32 v = static_cast<uint32>(vertices);
    const uint32 n = static_cast<uint32>(indices);
    const uint32 copies = ComputeCopies(v);
    m_InstancesPerDraw = ComputeInstancesPerDraw(n, copies);
    // The old buffers go only after the new file has passed the checks above, so a missing or
    // unreadable file leaves the present geometry in use.
    DestroyBuffers();
    m_pBuffer->m_VerticesPerInstance = v;

    VERTEX_FORMAT format;
    ParseVertexFormat(format, kVertexFormat);
    const uint32 meshBytes = GetVertexFormatSize(format);
    std::vector<uint8> converted(size_t(v) * meshBytes, 0);
    if (!ConvertMeshVertices(0, info, format, converted.data()))
        return 1;
    // Each copy repeats the mesh vertices and adds its copy number as a float: 100 vertices in 3
    // copies make 300 vertices of 64 bytes. The converted size plus 4 must equal kVertexBytes,
    // since the output advances by that much.
    std::vector<uint8> vertexData(size_t(copies) * v * kVertexBytes);
    uint8* out = vertexData.data();
    for (uint32 c = 0; c < copies; ++c) {
        const float copy = static_cast<float>(c);
        for (uint32 i = 0; i < v; ++i) {
            std::memcpy(out, converted.data() + size_t(i) * meshBytes, meshBytes);
            std::memcpy(out + meshBytes, &copy, 4);
            out += kVertexBytes;
        }
    }
    BUFFER_DESC vertexDesc;
    vertexDesc.Size = static_cast<int32>(vertexData.size());
    vertexDesc.ElementSize = static_cast<int32>(kVertexBytes);
    vertexDesc.Flags = 2;
    m_pBuffer->m_pVertexBuffer = buffers->CreateVertexBuffer(vertexDesc, vertexData.data());
    if (m_pBuffer->m_pVertexBuffer)
        m_pBuffer->m_VerticesWritten = copies * v;

    m_pBuffer->m_StartIndex = m_pBuffer->m_IndicesWritten;
    m_pBuffer->m_IndicesPerInstance = n;
    std::vector<uint16> meshIndices(n, 0);
    std::vector<uint16> indexData;
    if (GrannyCopyMeshIndices(mesh, 2, meshIndices.data())) {
        indexData.reserve(size_t(copies) * n);
        // Each copy's indices are shifted to its own vertices: with 100 vertices, index 5 of copy
        // 2 becomes 205. The indices are 16 bits wide, so copies * v must not exceed 65536.
        for (uint32 c = 0; c < copies; ++c)
            for (uint16 index : meshIndices)
                indexData.push_back(static_cast<uint16>(index + c * v));
    }
    BUFFER_DESC indexDesc;
    indexDesc.Size = static_cast<int32>(size_t(copies) * n * 2);
    indexDesc.ElementSize = 2;
    indexDesc.Flags = 2;
    m_pBuffer->m_pIndexBuffer = buffers->CreateIndexBuffer(indexDesc, indexData.empty() ? nullptr : indexData.data());
    if (m_pBuffer->m_pIndexBuffer && !indexData.empty())
        m_pBuffer->m_IndicesWritten = copies * n;

    CAxisBox box;
    ComputeFileBounds(file, box);
    for (int32 i = 0; i < 3; ++i) {
        // The x, y and z of each corner are read as three consecutive floats. A side from -2 to 4
        // gives a half extent of 3 and a centre of 1.
        const float half = ((&box.m_Max.x)[i] - (&box.m_Min.x)[i]) * 0.5f;
        m_pBuffer->m_HalfExtents[i] = half;
        m_pBuffer->m_Center[i] = (&box.m_Min.x)[i] + half;
    }
    // Dropping the finished request makes a later rebuild after a file change read the file from
    // disk instead of the data loaded earlier.
    CancelLoad();
    file.Close();
    return 0;
}
