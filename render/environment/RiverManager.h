#pragma once
// The river manager, manager 21 of the render engine: the rivers the world
// commands add, each a strip along its points with a colour, their running
// numbers, and the shader and five textures the river renderer draws with.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/environment/RiverGeometry.h"

#include <vector>

class CIndexBuffer;
class CShader;
class CTexture;
class CVertexBuffer;

// A river of the manager: its geometry and its place in the manager's list.
struct SRiver : CRiverGeometry
{
    size_t m_ListIndex = 0;
};

// Empty points and empty bounds.
void ResetRiver(SRiver& river);
// The river's three buffers go back to the buffer manager.
void ReleaseRiver(SRiver& river);
// CRiverGeometry::Build of the river.
void BuildRiverGeometry(int32 number, CRenderEngine* engine, SRiver& river, const RiverParams& params, int32 count,
                        const RiverPoint* points);

class CRiverManager : public CManager
{
public:
    ~CRiverManager() override;

    // The river shader and each of the five textures not held yet; what
    // fails to load stays none. Always 1.
    int32 Init() override;

    // A river from the pool, numbered by the running counter.
    SRiver* AddRiver(const RiverParams& params, int32 count, const RiverPoint* points);
    SRiver* AddRiver(const uint8* params, int32 count, const uint8* points);
    // Keeps the river's number.
    void UpdateRiver(SRiver* river, const RiverParams& params, int32 count, const RiverPoint* points);
    void UpdateRiver(SRiver* river, const uint8* params, int32 count, const uint8* points);
    void RemoveRiver(SRiver* river);

    int32 GetRiverCount() const { return static_cast<int32>(m_InUse.size()); }
    // The rivers in use, in the pool's list order.
    const std::vector<SRiver*>& GetRivers() const { return m_InUse; }
    int32 GetRiverCounter() const { return m_Counter; }

    CShader* m_pShader = nullptr;
    // Border colour, ground colour, ripples, border normals, ground normals.
    CTexture* m_pTextures[5] = {};

private:
    CFreeingObjectPool<SRiver> m_Rivers;
    std::vector<SRiver*> m_InUse;
    int32 m_Counter = 0;
};
