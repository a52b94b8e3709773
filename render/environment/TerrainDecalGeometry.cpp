// A decal laid on the ground: one flat quad when the terrain under it is
// flat to 0.07, else a grid of up to 9 x 9 vertices in a slot of the shared
// buffers, uploaded slot by slot.

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/environment/TerrainDecalManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
void Sub(const float a[3], const float b[3], float out[3])
{
    for (int32 i = 0; i < 3; ++i)
        out[i] = a[i] - b[i];
}

void Cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Returns false and leaves v untouched when the length is zero; the negated test also catches NaN.
// Callers either substitute a default direction or keep the zero vector.
bool Normalise(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0.0f))
        return false;
    for (int32 i = 0; i < 3; ++i)
        v[i] /= length;
    return true;
}
} // namespace

// Vertices along one side, from 2 up to kMaxCellsPerSide + 1. A zero length gives k = 1, which is
// raised to 2: the callers divide by the count minus 1, so a smaller result would divide by zero.
int32 CTerrainDecalManager::GridCount(float length)
{
    const int32 k = int32(std::ceil(length) / kGridStep) + 1;
    const int32 capped = std::min(k, kMaxCellsPerSide + 1);
    return capped < 3 ? 2 : capped;
}

// The three corners are an origin and the ends of the two sides a and b leaving it; the fourth
// corner is implied as origin + a + b. The ground heights decide between a flat quad, stored in
// m_World alone, and a grid, written to the CPU arrays first and then sent on by Upload. A decal
// may change from one form to the other on any call, and its slot is taken or given back
// accordingly.
void CTerrainDecalManager::UpdateDecalGeometry(CTerrainDecalRenderObject* object, const float corners[9],
                                               const float texture[4])
{
    if (!object || !corners || !texture)
        return;
    // A non-finite corner would make the grid size undefined: the decal stays as it was.
    for (int32 i = 0; i < 9; ++i)
        if (!std::isfinite(corners[i]))
            return;
    const CTerrainManager* terrainManager = engine ? dynamic_cast<const CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    const CTerrainData* terrain = terrainManager && terrainManager->HasTerrain() ? terrainManager->GetTerrainData() : nullptr;
    float c[3][3];
    std::memcpy(c, corners, sizeof(c));
    float a0[3];
    float b0[3];
    Sub(c[1], c[0], a0);
    Sub(c[2], c[0], b0);
    // Side lengths are measured in x and z only, so a steep side gets no extra vertices.
    const int32 cols = GridCount(std::hypot(a0[0], a0[2]));
    const int32 rows = GridCount(std::hypot(b0[0], b0[2]));

    // 1. Flatness.
    float h[3][3];
    // h holds the corners dropped onto the ground, while c keeps the given ones for spacing the
    // grid points evenly.
    std::memcpy(h, c, sizeof(h));
    float n[3] = {0.0f, 1.0f, 0.0f};
    if (terrain) {
        for (auto& corner : h)
            corner[1] = terrain->GetTerrainHeight(corner[0], corner[2]);
    }
    float a[3];
    float b[3];
    Sub(h[1], h[0], a);
    Sub(h[2], h[0], b);
    if (terrain) {
        // b cross a points up for sides along +x and +z: (0,0,1) x (1,0,0) = (0,1,0). Sides that
        // are parallel or of no length have no normal, and straight up is used instead.
        Cross(b, a, n);
        if (!Normalise(n)) {
            n[0] = 0.0f;
            n[1] = 1.0f;
            n[2] = 0.0f;
        }
    }
    bool flat = true;
    // The default is a level plane through the first corner, kept when the corners span no area.
    // The normal found below may point down, which does no harm because the distance is compared
    // by absolute value.
    float plane[4] = {0.0f, 1.0f, 0.0f, -h[0][1]};
    {
        float normal[3];
        Cross(a, b, normal);
        if (Normalise(normal)) {
            plane[0] = normal[0];
            plane[1] = normal[1];
            plane[2] = normal[2];
            plane[3] = -(normal[0] * h[0][0] + normal[1] * h[0][1] + normal[2] * h[0][2]);
        }
    }
    // Without terrain there is nothing to sample and the decal stays flat, so the grid further
    // down is built only over terrain.
    if (terrain) {
        for (int32 i = 0; i < rows && flat; ++i)
            for (int32 j = 0; j < cols; ++j) {
                // The first grid point is the corner the plane passes through, so its distance is
                // zero.
                if (i == 0 && j == 0)
                    continue;
                float p[3];
                for (int32 k = 0; k < 3; ++k)
                    p[k] = c[0][k] + a0[k] * float(j) / float(cols - 1) + b0[k] * float(i) / float(rows - 1);
                p[1] = terrain->GetTerrainHeight(p[0], p[2]);
                if (std::fabs(plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3]) > kFlatness) {
                    // The break leaves only the inner loop; the outer one stops on its own test of
                    // flat.
                    flat = false;
                    break;
                }
            }
    }
    const float du = texture[2] - texture[0];
    const float dv = texture[3] - texture[1];
    if (flat) {
        object->m_Flat = 1;
        float centre[3];
        for (int32 k = 0; k < 3; ++k)
            centre[k] = h[0][k] + a[k] * 0.5f + b[k] * 0.5f;
        float* m = object->m_World;
        // The columns are a / 2, the normal, b / 2 and the centre, so local x and z from -1 to 1
        // span the quad. With the origin at x 10 and a = (4, 0, 0), x runs from 12 - 2 = 10 to 12
        // + 2 = 14.
        for (int32 row = 0; row < 3; ++row) {
            m[row * 4 + 0] = a[row] * 0.5f;
            m[row * 4 + 1] = n[row];
            m[row * 4 + 2] = b[row] * 0.5f;
            m[row * 4 + 3] = centre[row];
        }
        // The last row carries the texture rectangle as centre and half extents. V is negated to
        // agree with the grid: for V from 0 to 1, local z -1 gives 0.5 + 0.5 = 1, the same V as
        // the grid's first row.
        m[12] = texture[0] + du * 0.5f;
        m[13] = texture[1] + dv * 0.5f;
        m[14] = du * 0.5f;
        m[15] = -dv * 0.5f;
        // 2. A flat decal needs no slot.
        if (object->m_IndexCount != 0)
            m_FreeSlots.push_back(object->m_FirstIndex / kIndicesPerSlot);
        // An index count of 0 is the mark of a decal without a slot; m_FirstIndex cannot be, since
        // slot 0 also starts at index 0. Clearing the count keeps the slot from being returned a
        // second time.
        object->m_FirstIndex = 0;
        object->m_IndexCount = 0;
        return;
    }
    object->m_Flat = 0;

    // 3. The slot.
    bool rebuild = !m_pVertexBuffer || !m_pIndexBuffer;
    int32 slot = 0;
    // A decal that already has a grid keeps its slot and is rewritten in place.
    if (object->m_IndexCount != 0) {
        slot = object->m_FirstIndex / kIndicesPerSlot;
    } else if (!m_FreeSlots.empty()) {
        slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    } else {
        slot = m_SlotCount;
        m_SlotCount += kSlotGroup;
        // Pushed from high to low, so that pop_back hands out slot + 1 next. The arrays outgrow
        // the existing buffers here, which is why a rebuild is forced.
        for (int32 s = slot + kSlotGroup - 1; s >= slot + 1; --s)
            m_FreeSlots.push_back(s);
        m_Vertices.resize(size_t(m_SlotCount) * kVerticesPerSlot, DECAL_VERTEX {});
        m_Indices.resize(size_t(m_SlotCount) * kIndicesPerSlot, 0u);
        rebuild = true;
    }

    // 4. The grid.
    const uint32 v0 = uint32(slot * kVerticesPerSlot);
    const uint32 i0 = uint32(slot * kIndicesPerSlot);
    for (int32 r = 0; r < rows; ++r)
        for (int32 col = 0; col < cols; ++col) {
            DECAL_VERTEX& vertex = m_Vertices[v0 + uint32(r * cols + col)];
            const float fs = float(col) / float(cols - 1);
            const float ft = float(r) / float(rows - 1);
            for (int32 k = 0; k < 3; ++k)
                vertex.Position[k] = c[0][k] + a0[k] * fs + b0[k] * ft;
            if (terrain)
                vertex.Position[1] = terrain->GetTerrainHeight(vertex.Position[0], vertex.Position[2]);
            vertex.U = texture[0] + du * fs;
            vertex.V = texture[1] + dv * (1.0f - ft);
            vertex.Normal[0] = vertex.Normal[1] = vertex.Normal[2] = 0.0f;
        }
    uint32 cell = 0;
    for (int32 r = 0; r < rows - 1; ++r)
        for (int32 col = 0; col < cols - 1; ++col, ++cell) {
            const uint32 base = v0 + uint32(r * cols + col);
            // The indices include v0 and so address the whole shared vertex array. With 3 columns,
            // the cell at row 1, column 0 has base v0 + 3 and the triangles 3, 6, 7 and 7, 4, 3
            // relative to v0; both have normals on the same side as b cross a.
            const uint32 quad[6] = {base, base + uint32(cols), base + uint32(cols) + 1, base + uint32(cols) + 1,
                                    base + 1, base};
            std::memcpy(&m_Indices[i0 + 6 * cell], quad, sizeof(quad));
            for (int32 t = 0; t < 2; ++t) {
                const uint32* tri = quad + 3 * t;
                float e1[3];
                float e2[3];
                Sub(m_Vertices[tri[1]].Position, m_Vertices[tri[0]].Position, e1);
                Sub(m_Vertices[tri[2]].Position, m_Vertices[tri[0]].Position, e2);
                float face[3];
                Cross(e1, e2, face);
                // Unit length makes each triangle count equally in the vertex normals, whatever
                // its area. A triangle without area adds zero.
                Normalise(face);
                for (int32 k = 0; k < 3; ++k)
                    for (int32 q = 0; q < 3; ++q)
                        m_Vertices[tri[k]].Normal[q] += face[q];
            }
        }
    // Runs after all cells, because a vertex gathers normals from up to six triangles.
    for (int32 v = 0; v < rows * cols; ++v)
        Normalise(m_Vertices[v0 + uint32(v)].Normal);
    object->m_FirstIndex = int32(i0);
    object->m_IndexCount = (rows - 1) * (cols - 1) * 6;

    // 5. The upload.
    Upload(slot, rows, cols, rebuild);
}

// Sends one slot, or with rebuild set recreates both buffers from the full CPU arrays, which keep
// the other slots' grids as well. Only the rows * cols vertices and the indices in use are sent in
// the first case; the rest of the slot is not referenced by the decal's index range.
void CTerrainDecalManager::Upload(int32 slot, int32 rows, int32 cols, bool rebuild)
{
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    const uint32 vertexOffset = uint32(slot * kVerticesPerSlot) * uint32(sizeof(DECAL_VERTEX));
    const uint32 vertexBytes = uint32(rows * cols) * uint32(sizeof(DECAL_VERTEX));
    const uint32 indexOffset = uint32(slot * kIndicesPerSlot) * 4u;
    const uint32 indexBytes = uint32((rows - 1) * (cols - 1) * 6) * 4u;
    const uint8* vertexSource = reinterpret_cast<const uint8*>(m_Vertices.data()) + vertexOffset;
    const uint8* indexSource = reinterpret_cast<const uint8*>(m_Indices.data()) + indexOffset;
    if (!rebuild) {
        if (!device)
            return;
        if (device->GetDeviceType() == 2) {
            // The vertex lock covers just this range, so the copy starts at the returned pointer;
            // the index lock takes no range, so the offset is added. Each buffer is unlocked only
            // if its own lock succeeded.
            void* vertices = m_pVertexBuffer->Lock(vertexOffset, vertexBytes);
            void* indices = vertices ? m_pIndexBuffer->Lock() : nullptr;
            if (vertices && indices) {
                std::memcpy(vertices, vertexSource, vertexBytes);
                std::memcpy(static_cast<uint8*>(indices) + indexOffset, indexSource, indexBytes);
            }
            if (indices)
                m_pIndexBuffer->Unlock();
            if (vertices)
                m_pVertexBuffer->Unlock();
        } else if (device->GetDeviceType() == 3) {
            device->UpdateVertexBuffer(m_pVertexBuffer, vertexSource, vertexOffset, vertexBytes);
            device->UpdateIndexBuffer(m_pIndexBuffer, indexSource, indexOffset, indexBytes);
        }
        return;
    }
    CBufferManager* buffers = engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (!buffers)
        return;
    if (m_pVertexBuffer)
        buffers->DestroyVertexBuffer(m_pVertexBuffer);
    if (m_pIndexBuffer)
        buffers->DestroyIndexBuffer(m_pIndexBuffer);
    BUFFER_DESC vertexDesc;
    vertexDesc.Size = int32(m_Vertices.size() * sizeof(DECAL_VERTEX));
    vertexDesc.ElementSize = int32(sizeof(DECAL_VERTEX));
    vertexDesc.Flags = kBufferFlags;
    m_pVertexBuffer = buffers->CreateVertexBuffer(vertexDesc, m_Vertices.data());
    BUFFER_DESC indexDesc;
    indexDesc.Size = int32(m_Indices.size() * 4);
    indexDesc.ElementSize = 4;
    indexDesc.Flags = kBufferFlags;
    m_pIndexBuffer = buffers->CreateIndexBuffer(indexDesc, m_Indices.data());
}
