#pragma once
// The river manager, manager 21 of the render engine: the rivers the world
// commands add, each a strip along its points with a colour, their running
// numbers, and the shader and five textures the river renderer draws with.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <vector>

class CIndexBuffer;
class CShader;
class CTexture;
class CVertexBuffer;

// The river colour, red, green, blue, alpha; white in a fresh record.
struct RiverParams
{
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(RiverParams) == 16, "river params: the command's 16 bytes");

// x, y, z in tiles, then two widths and a blend value the strip reads.
struct RiverPoint
{
    float m_Position[3] = {};
    float m_Shape[3] = {};
};
static_assert(sizeof(RiverPoint) == 24, "river point: six floats");

struct SRiver
{
    CRenderEngine* m_pEngine = nullptr;
    CVertexBuffer* m_pVertexBuffer = nullptr;
    CVertexBuffer* m_pSecondVertexBuffer = nullptr;
    CIndexBuffer* m_pIndexBuffer = nullptr;
    RiverParams m_Params;
    int32 m_Number = 0;
    std::vector<RiverPoint> m_Points;
    // Min x, y, z, then max x, y, z; empty when reset.
    float m_Bounds[6] = {};
    // The river's place in the manager's list of rivers in use.
    size_t m_ListIndex = 0;
};

// Empty points and empty bounds.
void ResetRiver(SRiver& river);
// ResetRiver, then the river's three buffers go back to the buffer manager
// when it has an engine.
void ReleaseRiver(SRiver& river);
// Stores the engine, the params and the number (unless -1), releases the old
// buffers and copies the n points with their bounds.
// TODO: least form (the issue "Sky, lakes, rivers and surf on screen"): the
// strip and its three buffers come with the river renderer; until then the
// river has none.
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
