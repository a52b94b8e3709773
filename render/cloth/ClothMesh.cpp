/*
 * Builds the resolution levels of a cloth mesh and packs them into buffers when they are asked
 * for. LoadFromFile makes level 0; after that RequestLevel queues the mesh, and the processor's
 * call to OnResourceLoaded runs BuildNextLevel, which derives one finer level from the last. A
 * finished level is published by raising MaxLevel, and then the stale flags are set. The buffer
 * getters test those flags and rebuild their data on the next call. Free stops any level build
 * before it gives the levels and buffers back.
 */
#include "render/cloth/ClothMesh.h"

#include "render/cloth/ClothImport.h"
#include "render/cloth/ClothLevelBuilder.h"
#include "render/cloth/ClothManager.h"
#include "render/cloth/ClothMeshData.h"
#include "render/core/RenderEngine.h"
#include "render/renderers/RenderThread.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/ResourceLoader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The index of the finest possible level: 11 levels are numbered 0 to 10.
constexpr uint32 kMaxLevel = CClothMesh::kLevelCount - 1;
// Written once, drawn many times.
constexpr int32 kStaticUsage = 2;

CBufferManager* BuffersOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
}
} // namespace

CClothManager* CClothMesh::Manager() const
{
    return Engine ? dynamic_cast<CClothManager*>(Engine->GetManager(MANAGER_CLOTH)) : nullptr;
}

void CClothMesh::ReturnRecord(CClothMeshData* record)
{
    if (!record)
        return;
    // Cleared first, because the pool takes a record back as it is.
    record->Clear();
    if (CClothManager* manager = Manager())
        manager->FreeMeshData(record);
    else
        delete record;
}

void CClothMesh::OnResourceLoaded(CResourceRequest* request)
{
    // A null request marks the call for a queued level build; a call that carries a request is
    // ignored here.
    if (!request)
        BuildNextLevel();
}

int32 CClothMesh::LoadFromFile(const void* bytes, uint32 byteCount)
{
    // The table gets its full size up front, so BuildNextLevel can later fill an entry without
    // moving the table under a reader on another thread.
    Levels.resize(kLevelCount, nullptr);
    CClothManager* manager = Manager();
    CClothMeshData* record = manager ? manager->AllocateMeshData() : new CClothMeshData;
    CZQString meshName;
    float axis[3] = {0.0f, 0.0f, 0.0f};
    bool built = ImportClothLevel(FileName, meshName, bytes, byteCount, record, axis) == 1;
    if (built) {
        std::copy(axis, axis + 3, FurlAxis);
        // The chain stops at the first step that fails, and the whole record is then given back,
        // so a half-built level 0 is never published.
        built = record->BuildEdges() && record->Stitch() && record->BuildWeldMap() && record->BuildParticleTriangles() &&
                record->BuildConstraints() && record->BuildEdgeKinds() && record->BuildRestVectors() &&
                record->BuildRestLengths() && record->BuildAnchors() && record->BuildLevelWeights() &&
                record->BuildPinnedList();
    }
    Loaded = 1;
    if (!built) {
        ReturnRecord(record);
        return 0;
    }
    Levels[0] = record;
    MaxLevel.store(0, std::memory_order_release);
    // The flags are changed by atomic or/and, since a level build on another thread may set bits
    // while a getter clears one.
    Flags.fetch_or(kVertexBufferStale | kTriangleIndicesStale | kLineIndicesStale);
    return 1;
}

int32 CClothMesh::BuildNextLevel()
{
    const uint32 last = MaxLevel.load(std::memory_order_acquire);
    // Without a level 0 there is nothing to refine, and at level 10 the table is full.
    if (Levels.size() < kLevelCount || !Levels[0] || last >= kMaxLevel) {
        Flags.fetch_or(kNoFurtherLevel);
        return 0;
    }
    CClothManager* manager = Manager();
    CClothMeshData* record = manager ? manager->AllocateMeshData() : new CClothMeshData;
    const CClothMeshData* source = Levels[last];
    // The longest edge allowed shrinks by a factor of 1.3 per level: 0.5 for level 1 (last = 0),
    // about 0.385 for level 2 and about 0.296 for level 3.
    const float threshold = 0.5f / std::pow(1.3f, static_cast<float>(last));
    ClothLevelBuilder builder;
    bool built = builder.Build(source, record, threshold) == 1;
    if (built) {
        record->ParentVertexCount = source->VertexCount;
        // The index buffer holds the levels one after another, so each starts where its source
        // ends. If level 0 starts at 0 with 300 indices, level 1 starts at 300. This must match
        // the order in which GetTriangleIndexBuffer and GetLineIndices join them.
        record->TriangleIndexOffset = source->TriangleIndexOffset + int32(source->TriangleIndexCount);
        record->LineIndexOffset = source->LineIndexOffset + int32(source->LineIndexCount);
        built = record->BuildRestVectors() && record->BuildRestLengths() && record->BuildPinnedList();
    }
    if (!built) {
        ReturnRecord(record);
        // A failure is final: RequestLevel asks for nothing more until Free clears the flags.
        Flags.fetch_or(kNoFurtherLevel);
        return 0;
    }
    // The record, then its entry, then the count that lets readers see them.
    Levels[last + 1] = record;
    MaxLevel.store(last + 1, std::memory_order_release);
    // Raised after MaxLevel. The other way round, a getter could clear a flag, rebuild with the
    // old level count and miss the new level.
    Flags.fetch_or(kVertexBufferStale | kTriangleIndicesStale | kLineIndicesStale);
    return 1;
}

void CClothMesh::RequestLevel(uint32 wanted)
{
    if (Flags.load() & kNoFurtherLevel)
        return;
    // One step at a time: with wanted 3 and only level 0 built, this call requests level 1, and
    // further calls return until MaxLevel reaches 1. The caller therefore has to keep asking to
    // get to level 3.
    if (GetMaxLevel() < RequestedLevel || RequestedLevel >= std::min(wanted, kMaxLevel))
        return;
    CClothManager* manager = Manager();
    if (!manager)
        return;
    ++RequestedLevel;
    manager->QueueForProcessing(this);
}

CClothMeshData* CClothMesh::GetLevel(uint32 level) const
{
    if (Levels.empty())
        return nullptr;
    // Clamped to the finest level built, so asking for 7 when 3 is the last returns level 3. After
    // a failed load the entry is null.
    return Levels[std::min({level, kMaxLevel, GetMaxLevel()})];
}

bool CClothMesh::RemoveUser()
{
    if (UserCount > 0)
        --UserCount;
    return UserCount == 0;
}

CVertexBuffer* CClothMesh::GetVertexBuffer()
{
    if (!(Flags.load() & kVertexBufferStale))
        return StaticVertices;
    // Cleared before the levels are read, so a level finished during the rebuild sets the flag
    // again and the next call picks it up.
    Flags.fetch_and(~kVertexBufferStale);
    CBufferManager* buffers = BuffersOf(Engine);
    if (buffers && StaticVertices)
        buffers->DestroyVertexBuffer(StaticVertices);
    // Reset before the early returns below, so a destroyed buffer is never handed out. If the
    // rebuild fails, null is returned until a new level raises the flag.
    StaticVertices = nullptr;
    const CClothMeshData* level = GetLevel(kMaxLevel);
    if (!buffers || !level)
        return nullptr;
    std::vector<const SClothAttributeArray*> arrays;
    size_t stride = 0;
    for (uint32 set : {CLOTH_SET_COLOUR, CLOTH_SET_TEXCOORD})
        for (const SClothAttributeArray& array : level->AttributeSets[set].m_Arrays) {
            // An array shorter than the level's vertices would be read past its end.
            if (array.m_Data.size() < size_t(level->VertexCount) * array.m_ElementSize)
                return nullptr;
            arrays.push_back(&array);
            // The stride is the sum of the element sizes: a 4-byte colour and an 8-byte texture
            // coordinate give 12, and 100 vertices then take 1200 bytes.
            stride += array.m_ElementSize;
        }
    const size_t bytes = stride * level->VertexCount;
    // The description stores the size as int32, so a larger total is refused, as is an empty one.
    if (bytes == 0 || bytes > size_t(INT32_MAX))
        return nullptr;
    std::vector<uint8> data(bytes);
    uint8* out = data.data();
    for (uint32 v = 0; v < level->VertexCount; ++v)
        for (const SClothAttributeArray* array : arrays) {
            // The arrays are interleaved vertex by vertex, colours before texture coordinates.
            // Vertex 2 of an array with 8-byte elements is read from byte 16.
            std::memcpy(out, array->m_Data.data() + size_t(v) * array->m_ElementSize, array->m_ElementSize);
            out += array->m_ElementSize;
        }
    BUFFER_DESC description;
    description.Size = int32(bytes);
    description.ElementSize = int32(stride);
    description.Flags = kStaticUsage;
    StaticVertices = buffers->CreateVertexBuffer(description, data.data());
    return StaticVertices;
}

CIndexBuffer* CClothMesh::GetTriangleIndexBuffer()
{
    if (!(Flags.load() & kTriangleIndicesStale))
        return TriangleIndices;
    Flags.fetch_and(~kTriangleIndicesStale);
    CBufferManager* buffers = BuffersOf(Engine);
    if (buffers && TriangleIndices)
        buffers->DestroyIndexBuffer(TriangleIndices);
    TriangleIndices = nullptr;
    const uint32 last = Levels.empty() ? 0 : GetMaxLevel();
    // Stops at the published level, because the entry after it may be being written by the
    // processor's thread.
    for (uint32 k = 0; k < Levels.size() && k <= last; ++k)
        if (Levels[k])
            m_TriangleScratch.insert(m_TriangleScratch.end(), Levels[k]->Triangles.begin(), Levels[k]->Triangles.end());
    if (buffers && !m_TriangleScratch.empty() && m_TriangleScratch.size() * 4 <= size_t(INT32_MAX)) {
        BUFFER_DESC description;
        description.Size = int32(m_TriangleScratch.size() * 4);
        description.ElementSize = 4;
        description.Flags = kStaticUsage;
        TriangleIndices = buffers->CreateIndexBuffer(description, m_TriangleScratch.data());
    }
    // Clearing keeps the vector's memory for the next rebuild.
    m_TriangleScratch.clear();
    return TriangleIndices;
}

const std::vector<int32>& CClothMesh::GetLineIndices()
{
    if (Flags.load() & kLineIndicesStale) {
        Flags.fetch_and(~kLineIndicesStale);
        LineIndices.clear();
        const uint32 last = Levels.empty() ? 0 : GetMaxLevel();
        for (uint32 k = 0; k < Levels.size() && k <= last; ++k)
            if (Levels[k])
                LineIndices.insert(LineIndices.end(), Levels[k]->Lines.begin(), Levels[k]->Lines.end());
    }
    // The reference stays valid while the mesh lives, but its contents change when a later call
    // rebuilds the list.
    return LineIndices;
}

// Leaves the mesh empty and ready for reuse. A second call, such as the destructor's, finds no
// engine, buffers or levels and changes nothing.
int32 CClothMesh::Free()
{
    // A level build queued or running writes into what is freed here: it
    // is withdrawn, or awaited when it runs.
    CResourceLoader* loader = Engine ? Engine->m_pResourceLoader : nullptr;
    if (CResourceProcessor* processor = loader ? loader->GetProcessor() : nullptr) {
        std::vector<CResourceRequest*> removed;
        processor->RemoveOwner(this, removed);
    }
    if (Engine) {
        if (CBufferManager* buffers = BuffersOf(Engine)) {
            buffers->DestroyVertexBuffer(StaticVertices);
            buffers->DestroyIndexBuffer(TriangleIndices);
        }
    }
    StaticVertices = nullptr;
    TriangleIndices = nullptr;
    for (CClothMeshData*& level : Levels) {
        ReturnRecord(level);
        level = nullptr;
    }
    Levels.clear();
    LineIndices.clear();
    m_TriangleScratch.clear();
    // Cleared only after the buffers and records have gone back, since both the buffer manager and
    // the record pool are found through it.
    Engine = nullptr;
    Loaded = 0;
    FileName = CZQString();
    UserCount = 0;
    // This also lifts kNoFurtherLevel, so a reused mesh can request levels again.
    Flags.store(0);
    MaxLevel.store(0, std::memory_order_release);
    RequestedLevel = 0;
    std::fill(FurlAxis, FurlAxis + 3, 0.0f);
    return 1;
}
