#pragma once
// The effect manager, render-engine manager 9: every effect file in use,
// shared under its normalised name; the sub-effect definitions, their
// handles and the effect render objects, all from block pools; the effect
// shaders' shared constants; two per-frame values the handles read (wind
// strength and emission interval factor); and the colour map in which every
// definition keeps its colour and alpha curves as one row of texels.

#include "engine/base/ZQString.h"
#include "engine/services/CriticalSection.h"
#include "engine/services/FileChangeNotify.h"
#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/effects/BillboardEffect.h"
#include "render/effects/Effect.h"
#include "render/effects/EffectKinds.h"
#include "render/effects/EffectRenderObject.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class CConstantsCache;
class CResourceRequest;
class CTexture;
class CEffectCurve;

struct EFFECT_COLORMAP_ROW
{
    const CEffectCurve* Gradient = nullptr;
    const CEffectCurve* Alpha = nullptr;
};

// The shared constants in the manager's order.
enum EEffectConstant : int32
{
    EFFECT_CONSTANT_TEXTURE_ATLAS = 0,
    EFFECT_CONSTANT_COLOR_MAP,
    EFFECT_CONSTANT_COLORMAP_INDEX,
    EFFECT_CONSTANT_COLOR,
    EFFECT_CONSTANT_DIFFUSE_MAP,
    EFFECT_CONSTANT_NORMAL_MAP,
    EFFECT_CONSTANT_FILTER_MAP,
    EFFECT_CONSTANT_EFFECT_CONFIG,
    EFFECT_CONSTANT_EMITTER_MATRIX,
    EFFECT_CONSTANT_ALIGN_MATRIX,
    EFFECT_CONSTANT_ORIENTATION_MATRIX,
    EFFECT_CONSTANT_LIGHT_ALIGN_MATRIX,
    EFFECT_CONSTANT_PARTICLE_CONFIG,
    EFFECT_CONSTANT_MASS_EFFECT_CONFIG,
    EFFECT_CONSTANT_BILLBOARD_CONFIG,
    EFFECT_CONSTANT_MODEL_CONFIG,
    EFFECT_CONSTANT_LINE_CONFIG,
    EFFECT_CONSTANT_LINE_PARAMS,
    EFFECT_CONSTANT_COUNT
};

class CEffectManager : public CManager, public CFileChangeNotify
{
public:
    static constexpr uint32 kRenderObjectsPerBlock = 3000;
    static constexpr uint32 kObjectsPerBlock = 128;
    static constexpr int32 kColorMapWidth = 256;

    CEffectManager();
    ~CEffectManager() override;

    int32 Init() override;
    int32 Release() override;
    void Update() override;
    void PreRender() override;
    // Bit 0x200 of the settings' change mask (normal mapping) recompiles
    // every definition's shaders; the flag word is not written.
    void ApplySettings(int32* flags) override;
    // Loads waiting to be finished and render objects waiting for them.
    int32 GetResourceCount() override { return GetPendingCount(); }
    int32 GetPendingCount() const;
    void OnFileChanged(const CZQString& fileName, int32 userValue) override;

    // Effects and render objects.
    CEffect* GetEffect(const char* fileName);
    void ReleaseEffect(CEffect* effect);
    // Refused (false, one log line) unless the new name is relative and
    // stays inside the game's data folder.
    bool SaveEffectAs(const char* newName, const char* oldName);
    CEffectRenderObject* CreateRenderObject(CEffect* effect);
    CEffectRenderObject* CreateRenderObject(const char* fileName);
    void ReleaseRenderObject(CEffectRenderObject* object);
    void RefreshRenderObjectsUsing(const CBaseEffect* definition);
    // The editing path's change of a sub-effect's kind: the old definition's
    // base values and curves are copied before it goes back to the pool,
    // and every render object of the effect replaces its handle from the
    // copy; the new definition keeps its kind.
    CBaseEffect* ReplaceSubEffect(CEffect* effect, uint32 type, int32 index);

    // Definitions and handles; safe against the loader thread.
    CBaseEffect* CreateDefinition(uint32 type);
    void ReleaseDefinition(CBaseEffect* definition);
    CBaseEffectHandle* CreateHandle(CBaseEffect* definition);
    void ReleaseHandle(CBaseEffectHandle* handle);

    // Shader constants.
    CConstantsCache* GetConstantCache() const { return m_pConstants; }
    int32 GetConstantIndex(int32 which) const { return m_Constants[which]; }
    int32 GetTextureAtlasConstant() const { return m_Constants[EFFECT_CONSTANT_TEXTURE_ATLAS]; }
    int32 GetColorMapConstant() const { return m_Constants[EFFECT_CONSTANT_COLOR_MAP]; }
    int32 GetColormapIndexConstant() const { return m_Constants[EFFECT_CONSTANT_COLORMAP_INDEX]; }
    int32 GetColorConstant() const { return m_Constants[EFFECT_CONSTANT_COLOR]; }
    int32 GetOrientationMatrixConstant() const { return m_Constants[EFFECT_CONSTANT_ORIENTATION_MATRIX]; }
    // colorMapIndex gets the row count in its second component.
    void SetEffectConstants(CTexture* diffuse, CTexture* normal, CTexture* filter, float* colorMapIndex,
                            const float* colour, const float* effectConfig);
    void SetColorConstant(const float* colour);
    // Written only when the value differs (a NaN differs) or none is held.
    bool SetVectorConstant(int32 index, const float* value);
    bool SetMatrixConstant(int32 index, const float* value);

    float GetWindStrength() const { return m_WindStrength; }
    uint32 GetEmissionIntervalFactor() const { return m_EmissionIntervalFactor; }

    // The colour map.
    CTexture* GetColorMapTexture() const { return m_pColorMap; }
    int32 GetColorMapRowCount() const { return m_ColorMapRows; }
    int32 AllocateColorMapRow(const CEffectCurve* gradient, const CEffectCurve* alpha, int32 row);
    void FreeColorMapRow(int32 row);
    void CreateColorMapTexture(int32 rows, EFFECT_COLORMAP_ROW* table);
    void FillColorMap();
    const EFFECT_COLORMAP_ROW* GetColorMapRows() const { return m_pColorMapTable; }
    // The tallest texture the device takes; the map grows no further.
    int32 GetColorMapLimit() const;

    // Statistics.
    uint32 GetRenderObjectMemory() const;
    size_t GetEffectCount() const { return m_Effects.size(); }
    size_t GetRenderObjectCount() const { return m_Live.size(); }
    const std::map<std::string, CEffect*>& GetEffects() const { return m_Effects; }
    bool IsLive(CEffectRenderObject* object) const { return m_Live.count(object) != 0; }
    const std::set<CEffectRenderObject*>& GetLiveObjects() const { return m_Live; }

private:
    bool ThreadLoading() const;
    void ReleaseAll();
    void ReleaseNow(CEffectRenderObject* object);
    // Waits for the effect renderer's particle jobs of this frame.
    void WaitForSimulation() const;
    void ReturnEffect(CEffect* effect);
    int32 RenderThreadId() const;
    void WriteRow(const EFFECT_COLORMAP_ROW& row, uint32* texels) const;

    CConstantsCache* m_pConstants = nullptr;
    int32 m_Constants[EFFECT_CONSTANT_COUNT];
    std::map<std::string, CEffect*> m_Effects;
    std::set<CEffectRenderObject*> m_Live;
    CTexture* m_pColorMap = nullptr;
    uint32 m_EmissionIntervalFactor = 1;
    int32 m_ColorMapRows = 256;
    int32 m_ColorMapWidth = kColorMapWidth;
    float m_WindStrength = 0.0f;
    EFFECT_COLORMAP_ROW* m_pColorMapTable = nullptr;
    mutable CCriticalSection m_Lock;
    CFreeingObjectPool<CEffect> m_EffectPool {kObjectsPerBlock};
    std::map<CEffect*, CResourceRequest*> m_PendingLoads;
    std::set<CEffectRenderObject*> m_PendingActivations;
    std::set<CEffectRenderObject*> m_DeferredReleases;
    std::vector<CEffect*> m_DeferredEffects;
    CFreeingObjectPool<CEffectRenderObject> m_RenderObjectPool {kRenderObjectsPerBlock};
    CFreeingObjectPool<CParticleEffect> m_ParticlePool {kObjectsPerBlock};
    CFreeingObjectPool<CParticleEffectHandle> m_ParticleHandlePool {kObjectsPerBlock};
    CFreeingObjectPool<CModelEffect> m_ModelPool {kObjectsPerBlock};
    CFreeingObjectPool<CModelEffectHandle> m_ModelHandlePool {kObjectsPerBlock};
    CFreeingObjectPool<CBillboardEffect> m_BillboardPool {kObjectsPerBlock};
    CFreeingObjectPool<CBillboardEffectHandle> m_BillboardHandlePool {kObjectsPerBlock};
    CFreeingObjectPool<CLineEffect> m_LinePool {kObjectsPerBlock};
    CFreeingObjectPool<CLineEffectHandle> m_LineHandlePool {kObjectsPerBlock};
    CFreeingObjectPool<CMassEffect> m_MassPool {kObjectsPerBlock};
    CFreeingObjectPool<CMassEffectHandle> m_MassHandlePool {kObjectsPerBlock};
    CFreeingObjectPool<CArrowEffect> m_ArrowPool {kObjectsPerBlock};
    CFreeingObjectPool<CArrowEffectHandle> m_ArrowHandlePool {kObjectsPerBlock};
};
