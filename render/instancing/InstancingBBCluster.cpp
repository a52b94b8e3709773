/*
 * Turns a list of billboards into one vertex and one index buffer, kept in a record that nodes
 * with equal lists can share. Attach has to come first, because it sets the record and, through
 * AddReference, the list that BuildBuffers reads. BuildBuffers also works out the cluster centre,
 * which SetInstanceConstants later uploads beside the base constants.
 */
#include "render/instancing/InstancingBBCluster.h"

#include "platform/CrtRandom.h"
#include "render/core/ConstantsCache.h"
#include "render/resources/Constant.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

int32 CInstancingBBCluster::AddReference(const void* key)
{
    // Only the address is kept, so the list must stay alive as long as this node may build from
    // it.
    m_pKey = static_cast<const InstancingBillboards*>(key);
    return CInstancingBase::AddReference(key);
}

bool CInstancingBBCluster::MatchesKey(const void* stored, const void* key) const
{
    const auto* a = static_cast<const InstancingBillboards*>(stored);
    const auto* b = static_cast<const InstancingBillboards*>(key);
    if (!a || !b || a->size() != b->size())
        return false;
    // The byte comparison works because a billboard is eight floats without padding. It is
    // stricter than comparing values: 0.0 and -0.0 count as different. Two empty lists match
    // without a look at their data pointers.
    return a->empty() || std::memcmp(a->data(), b->data(), a->size() * sizeof(INSTANCING_BILLBOARD)) == 0;
}

const void* CInstancingBBCluster::StoreKey(INSTANCING_BUFFER& record, const void* key) const
{
    // A null key leaves the billboards already in the record as they are.
    if (key)
        record.m_KeyBillboards = *static_cast<const InstancingBillboards*>(key);
    return &record.m_KeyBillboards;
}

void CInstancingBBCluster::Attach(INSTANCING_BUFFER* buffer, const void* key)
{
    if (CConstantsCache* constants = m_pEngine && m_pEngine->m_pDevice ? m_pEngine->m_pDevice->GetConstantsCache() : nullptr)
        m_CenterConstant = constants->RegisterConstant("cCenter", CT_VECTOR, 1);
    CInstancingBase::Attach(buffer, key);
}

void CInstancingBBCluster::SetInstanceConstants(const CInstancingRenderObject& object)
{
    CInstancingBase::SetInstanceConstants(object);
    if (CConstantsCache* constants = m_pEngine && m_pEngine->m_pDevice ? m_pEngine->m_pDevice->GetConstantsCache() : nullptr)
        constants->SetVectorsIfDifferent(m_CenterConstant, m_ClusterCenter, 1);
}

int32 CInstancingBBCluster::BuildBuffers()
{
    CBufferManager* buffers = Buffers();
    if (!m_pBuffer || !buffers || !Renderer())
        return 1;
    // The old buffers go before their pointers are overwritten. It also means that an empty list
    // leaves a record which Draw turns away.
    DestroyBuffers();
    // An edited list is what the record holds from now on.
    if (m_pKey && &m_pBuffer->m_KeyBillboards != m_pKey)
        m_pBuffer->m_KeyBillboards = *m_pKey;
    const size_t count = m_pKey ? m_pKey->size() : 0;
    if (count == 0)
        return 1;
    const InstancingBillboards& billboards = *m_pKey;
    const uint32 n = static_cast<uint32>(count);
    m_pBuffer->m_VerticesPerInstance = 4 * n;
    m_pBuffer->m_IndicesPerInstance = 6 * n;
    // In constant mode with a batch size of 200, 100 billboards give 400 vertices and 600 indices
    // per copy: 65536 / 400 allows 163 copies, and 65535 / 600 then holds a draw to 109 instances.
    const uint32 copies = ComputeCopies(4 * n);
    m_InstancesPerDraw = ComputeInstancesPerDraw(6 * n, copies);

    float minimum[3];
    float maximum[3];
    float sum[3] = {0.0f, 0.0f, 0.0f};
    float largest = 0.0f;
    // Both bounds start at the first billboard, not at zero, so a cluster far from the origin does
    // not get a box reaching back to it.
    std::memcpy(minimum, billboards[0].m_Position, sizeof(minimum));
    std::memcpy(maximum, billboards[0].m_Position, sizeof(maximum));
    for (const INSTANCING_BILLBOARD& billboard : billboards) {
        for (int32 i = 0; i < 3; ++i) {
            minimum[i] = std::min(minimum[i], billboard.m_Position[i]);
            maximum[i] = std::max(maximum[i], billboard.m_Position[i]);
            sum[i] += billboard.m_Position[i];
        }
        largest = std::max(largest, billboard.m_Size);
    }
    for (int32 i = 0; i < 3; ++i) {
        // The cluster centre is the mean of the positions, while the record's centre is the middle
        // of the box. For x values 0, 0 and 6 with size 1 the mean is 2, the box centre 3 and the
        // half extent 3 + 1 = 4.
        m_ClusterCenter[i] = sum[i] / static_cast<float>(n);
        const float half = (maximum[i] - minimum[i]) * 0.5f;
        m_pBuffer->m_HalfExtents[i] = half + largest;
        m_pBuffer->m_Center[i] = minimum[i] + half;
    }
    m_ClusterCenter[3] = 0.0f;

    // One random value per corner, the same for every copy.
    std::vector<float> randoms(size_t(4) * n);
    for (float& value : randoms)
        value = static_cast<float>(Platform::CrtRand()) * (1.0f / static_cast<float>(Platform::kCrtRandMax));
    static constexpr float kOffsets[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
    std::vector<float> vertices;
    // Ten floats per vertex make the 40 bytes of kVertexBytes; both must change together with the
    // insert below.
    vertices.reserve(size_t(copies) * 4 * n * 10);
    for (uint32 c = 0; c < copies; ++c)
        for (uint32 j = 0; j < n; ++j) {
            const INSTANCING_BILLBOARD& b = billboards[j];
            // The texture corners follow the order of kOffsets: left top, right top, left bottom,
            // right bottom.
            const float u[4] = {b.m_TexRect[0], b.m_TexRect[2], b.m_TexRect[0], b.m_TexRect[2]};
            const float v[4] = {b.m_TexRect[1], b.m_TexRect[1], b.m_TexRect[3], b.m_TexRect[3]};
            for (int32 corner = 0; corner < 4; ++corner)
                vertices.insert(vertices.end(), {kOffsets[corner][0], kOffsets[corner][1], randoms[4 * j + uint32(corner)],
                                                 b.m_Position[0], b.m_Position[1], b.m_Position[2], b.m_Size,
                                                 u[corner], v[corner], static_cast<float>(c)});
        }
    BUFFER_DESC vertexDesc;
    vertexDesc.Size = static_cast<int32>(vertices.size() * sizeof(float));
    vertexDesc.ElementSize = static_cast<int32>(kVertexBytes);
    vertexDesc.Flags = 2;
    m_pBuffer->m_pVertexBuffer = buffers->CreateVertexBuffer(vertexDesc, vertices.data());
    // The count is set only once the buffer exists, since Draw takes zero as nothing to draw.
    if (m_pBuffer->m_pVertexBuffer)
        m_pBuffer->m_VerticesWritten = copies * 4 * n;

    m_pBuffer->m_StartIndex = 0;
    std::vector<uint16> indices;
    indices.reserve(size_t(copies) * 6 * n);
    for (uint32 c = 0; c < copies; ++c)
        for (uint32 j = 0; j < n; ++j) {
            // The first vertex of billboard j in copy c, in the order the vertices were written.
            // With 100 billboards, copy 2 and billboard 3 give 2 * 400 + 12 = 812, and the two
            // triangles 812, 813, 814 and 814, 813, 815 share an edge.
            const uint16 b = static_cast<uint16>(c * 4 * n + 4 * j);
            indices.insert(indices.end(), {b, uint16(b + 1), uint16(b + 2), uint16(b + 2), uint16(b + 1), uint16(b + 3)});
        }
    BUFFER_DESC indexDesc;
    indexDesc.Size = static_cast<int32>(indices.size() * 2);
    indexDesc.ElementSize = 2;
    indexDesc.Flags = 2;
    m_pBuffer->m_pIndexBuffer = buffers->CreateIndexBuffer(indexDesc, indices.data());
    if (m_pBuffer->m_pIndexBuffer)
        m_pBuffer->m_IndicesWritten = copies * 6 * n;
    // If just one buffer was made it stays in the record, where the next build or the last Release
    // destroys it.
    return m_pBuffer->m_pVertexBuffer && m_pBuffer->m_pIndexBuffer ? 0 : 1;
}
