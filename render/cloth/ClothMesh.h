#pragma once
// The shared, read-only description of one cloth file: its resolution
// levels (level 0 from the file, finer ones built on the resource
// processor's thread, one per request), the static vertex data of the last
// level and one index buffer and one line list holding every level.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "render/resources/ResourceProcess.h"

#include <atomic>
#include <vector>

class CClothManager;
class CClothMeshData;
class CIndexBuffer;
class CRenderEngine;
class CVertexBuffer;

class CClothMesh : public CResourceProcess
{
public:
    static constexpr uint32 kLevelCount = 11;
    static constexpr uint32 kVertexBufferStale = 0x1;
    static constexpr uint32 kTriangleIndicesStale = 0x2;
    static constexpr uint32 kLineIndicesStale = 0x4;
    static constexpr uint32 kNoFurtherLevel = 0x8;

    CClothMesh() = default;
    ~CClothMesh() override { Free(); }
    CClothMesh(const CClothMesh&) = delete;
    CClothMesh& operator=(const CClothMesh&) = delete;

    // The resource processor's call for a mesh queued by RequestLevel.
    void OnResourceLoaded(CResourceRequest* request) override;

    // Level 0 from the file's bytes; Loaded is set whatever the result.
    int32 LoadFromFile(const void* bytes, uint32 byteCount);
    // Appends level MaxLevel + 1 (the processor's thread).
    int32 BuildNextLevel();
    // Asks for one more level while wanted (at most 10) is not reached and no request is pending.
    void RequestLevel(uint32 wanted);

    CClothMeshData* GetLevel(uint32 level) const;
    uint32 GetLevelCount() const { return GetMaxLevel() + 1; }
    uint32 GetMaxLevel() const { return MaxLevel.load(std::memory_order_acquire); }

    void AddUser() { ++UserCount; }
    // True when no user is left.
    bool RemoveUser();

    CVertexBuffer* GetVertexBuffer();
    CIndexBuffer* GetTriangleIndexBuffer();
    const std::vector<int32>& GetLineIndices();

    // Withdraws a queued level build or waits for a running one, then
    // gives everything back.
    int32 Free();

    CRenderEngine* Engine = nullptr;
    uint8 Loaded = 0;
    CZQString FileName;
    uint32 UserCount = 0;
    std::atomic<uint32> Flags {0};
    // Raised with release after the level's record and entry are written;
    // readers load it with acquire and read levels up to it only.
    std::atomic<uint32> MaxLevel {0};
    uint32 RequestedLevel = 0;
    std::vector<CClothMeshData*> Levels;
    CVertexBuffer* StaticVertices = nullptr;
    CIndexBuffer* TriangleIndices = nullptr;
    std::vector<int32> LineIndices;
    float FurlAxis[3] = {0.0f, 0.0f, 0.0f};

private:
    CClothManager* Manager() const;
    void ReturnRecord(CClothMeshData* record);

    std::vector<int32> m_TriangleScratch;
};
