#pragma once
// The coast manager, manager 22 of the render engine: the surf lines the
// world sends, grouped by the key the world chooses (the island), culled
// against the active camera every frame; the visible waves packed into one
// instance array per surf kind for the coast renderer, and the pool of
// spray effects the breaking waves start.

#include "engine/services/UniqueIDManager.h"
#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/environment/CoastLine.h"

#include <vector>

class CEffect;
class CEffectRenderObject;
class CShader;
class CTexture;
class CVertexBuffer;

// The lines of one key and the box around them, which only grows.
struct COASTGROUP
{
    int32 Key = 0;
    uint8 Visible = 0;
    std::vector<CCoastLine*> Lines;
    D3DXVECTOR3 BoundsMin {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    D3DXVECTOR3 BoundsMax {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
};

// One wave point for the coast shader: its place, the side vector (the
// direction scaled by the current width) and four shading values whose
// meaning depends on the surf kind.
struct COASTINSTANCE
{
    float X = 0.0f;
    float Z = 0.0f;
    float SideX = 0.0f;
    float SideZ = 0.0f;
    float Shade[4] = {};
};
static_assert(sizeof(COASTINSTANCE) == 32, "coast instance: two four-float constants");

class CCoastManager : public CManager
{
public:
    static constexpr int32 kConstantsPerInstance = 2;
    static constexpr int32 kInstancesPerDraw = 44;
    static constexpr int32 kKinds = 2;

    CCoastManager() = default;
    ~CCoastManager() override;

    // The instance arrays and the static index buffer of the strip; 0 when
    // the buffer can not be made.
    int32 Init() override;
    // Gives back the buffer, the textures and every spray effect, and
    // destroys every group with its lines.
    int32 Release() override;
    // The visible lines advance their waves, which fill the instance arrays.
    void Update() override { UpdateWaves(); }
    // Culls the groups and their lines against the active camera.
    void BeginFrame() override { CullAndSubmit(); }

    CCoastLine* AddCoast(int32 key, const COAST_PARAMETERS& setting, int32 count, const COAST_INPUT_POINT* points);
    // The commands' form: the 44-byte setting and count points of 16 bytes.
    CCoastLine* AddCoast(int32 key, const uint8* setting, int32 count, const uint8* points);
    void RemoveCoast(CCoastLine* line);
    void UpdateCoast(CCoastLine* line, const COAST_PARAMETERS& setting, int32 count, const COAST_INPUT_POINT* points);
    void UpdateCoast(CCoastLine* line, const uint8* setting, int32 count, const uint8* points);
    COASTGROUP* FindOrCreateGroup(int32 key);
    COASTGROUP* FindGroup(int32 key);

    // A new spray id, with effects made up to it.
    int32 AcquireSpray();
    void ReleaseSpray(int32 id);
    // Places the effect and starts it at start milliseconds.
    void StartSpray(int32 id, float x, float y, float z, int32 start);

    void UpdateWaves();
    void CullAndSubmit();
    // Packs the line's waves that have begun and have two points or more
    // into the array of its kind (0 or 1); the waves of one array form one
    // strip, joined by two zero-width records.
    void AppendWaveInstances(const CCoastLine& line);
    // The shader, the textures and the spray lifetime, requested once.
    void LoadResources();
    // The spray's lifetime from the spume effect once it is ready; the
    // effect is given back afterwards.
    void TakeSprayLifetime();

    const std::vector<COASTGROUP*>& GetGroups() const { return m_Groups; }
    // The lines of every group.
    int32 GetCoastCount() const;
    CShader* GetShader() const { return m_pShader; }
    CVertexBuffer* GetIndexVertexBuffer() const { return m_pIndexBuffer; }
    // Kind 1 has its own texture; every other kind draws with kind 0's.
    CTexture* GetCoastTexture(int32 kind) const { return m_pCoastTextures[kind == 1 ? 1 : 0]; }
    CTexture* GetFoamTexture() const { return m_pFoamTexture; }
    int32 GetConstantsPerInstance() const { return m_ConstantsPerInstance; }
    int32 GetInstancesPerDraw() const { return m_InstancesPerDraw; }
    // 0 and none for a kind that is not drawn.
    int32 GetInstanceCount(int32 kind) const;
    const COASTINSTANCE* GetInstances(int32 kind) const;
    // The spume effect's whole duration in milliseconds; 0 while unknown.
    uint32 GetSprayLifetime() const { return m_SprayLifetime; }
    bool AreResourcesLoaded() const { return m_ResourcesLoaded; }
    const std::vector<CEffectRenderObject*>& GetSprayEffects() const { return m_SprayEffects; }

private:
    std::vector<COASTGROUP*> m_Groups;
    CShader* m_pShader = nullptr;
    CTexture* m_pCoastTextures[kKinds] = {};
    CTexture* m_pFoamTexture = nullptr;
    bool m_ResourcesLoaded = false;
    int32 m_ConstantsPerInstance = 0;
    int32 m_InstancesPerDraw = 0;
    CVertexBuffer* m_pIndexBuffer = nullptr;
    std::vector<COASTINSTANCE> m_Instances[kKinds];
    int32 m_InstanceCounts[kKinds] = {};
    std::vector<CEffectRenderObject*> m_SprayEffects;
    CUniqueIDManager m_SprayIds {false};
    uint32 m_SprayLifetime = 0;
    CEffect* m_pSpume = nullptr;
    // The along-wave distances of the wave being packed.
    std::vector<float> m_Distances;
};
