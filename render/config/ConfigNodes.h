#pragma once
// The node classes of render-object configuration trees (each node with its
// data twin) and of the sequence player, as far as the root and the
// configuration manager need them.
//
// The node types whose own members come later are least forms: they know
// their type, read their lists and their type word, and draw nothing.
// TODO: the terrain-decal
// members (the configuration node types issue); the effect
// node's members and effect (the effect definitions issue); the disaster
// node's members and disaster object (the disaster rendering issue).

#include "engine/base/ZQString.h"
#include "render/config/ClothConfig.h"
#include "render/config/CollisionConfig.h"
#include "render/config/Config.h"
#include "render/config/FileConfig.h"
#include "render/config/InstancingConfigNodes.h"
#include "render/config/ModelConfig.h"
#include "render/config/RootConfig.h"
#include "render/config/RootConfigData.h"
#include "render/config/TrackElement.h"
#include "render/config/TransformConfig.h"
#include "render/config/TransformTypes.h"
#include "render/config/TypedConfig.h"

class CTerrainDecalRenderObject;

#include <map>
#include <utility>
#include <vector>


class CDisasterConfig : public TTypedConfig<CONFIG_DISASTER, CConfigTransform>
{
};
class CDisasterConfigData : public TTypedConfigData<CONFIG_DISASTER, CConfigTransformData>
{
};

class CEffectConfig : public TTypedConfig<CONFIG_EFFECT, CConfigTransform>
{
};
class CEffectConfigData : public TTypedConfigData<CONFIG_EFFECT, CConfigTransformData>
{
};

// The animation and effect elements of a sequence's tracks.
// TODO: least form (the issue "Configuration node types"): what they
// play and start comes with the sequences of that issue.
class CAnimationTrackElement final : public CTrackElement
{
public:
    int32 GetType() const override { return TRACK_ELEMENT_ANIMATION; }
};

class CEffectTrackElement final : public CTrackElement
{
public:
    int32 GetType() const override { return TRACK_ELEMENT_EFFECT; }
};

class CSequenceConfig : public TTypedConfig<CONFIG_SEQUENCE>
{
};

// TODO: least form (the issue "Configuration node types"): the tracks, their
// file form, the element records and the end-time refresh are here; the time
// index with its blend starts, the property ids and the node-index upkeep
// come with it.
class CSequenceConfigData : public TTypedConfigData<CONFIG_SEQUENCE>
{
public:
    void Reset() override;
    // The sequence's values, then its tracks, then the type check.
    bool Serialize(CInOut& archive) override;
    void Prepare() override { RecomputeLength(); }

    // Every element's end time refreshed against the playback; the number
    // that changed (the length follows them).
    int32 ExecuteTracks(CSequenceObject* context);
    // The element at that track and position into the record; 0 when there
    // is none or the record is of another type.
    int32 GetElementRecord(uint32 track, uint32 position, TRACK_ELEMENT_RECORD& record) const;
    // A new element of the record's type at the position (at most the count)
    // of an existing track; false, and nothing changed, when it is refused.
    bool InsertElement(uint32 track, uint32 position, const TRACK_ELEMENT_RECORD& record);

    // Track id to its elements in order; the data owns them.
    std::map<uint32, std::vector<CTrackElement*>> m_Tracks;
    int32 m_SequenceID = 0;
    uint8 m_Looped = 1;
    float m_Speed = 1.0f;
    // The largest end time of the tracks' elements, in milliseconds.
    uint32 m_Length = 0;

private:
    void SerializeTracks(CInOut& archive);
    void RecomputeLength();
};

// The terrain decal node: one decal of the decal manager, coloured every
// frame from the state record.
// TODO: least form (the issue "Configuration node types"): the decal's
// texture, size and placement on the terrain, and what fades it, come with
// that issue; until then the fade stays 1.
class CTerrainDecalConfig : public TTypedConfig<CONFIG_TERRAINDECAL, CConfigMaterialTransform>
{
public:
    int32 Reset() override;
    void Create() override;
    void Destroy() override;
    // The transforms, then the decal's colour from the ARGB colour.
    int32 Update(const CRenderObjectState& record) override;

    CTerrainDecalRenderObject* m_pDecal = nullptr;
    float m_Fade = 1.0f;

private:
    void ReleaseDecal();
};
class CTerrainDecalConfigData : public TTypedConfigData<CONFIG_TERRAINDECAL, CConfigMaterialTransformData>
{
};


// The node and data classes of each type id, in id order: X(id, node, data).
#define QUOR_CONFIG_TYPES(X) \
    X(CONFIG_ROOT, CRootConfig, CRootConfigData) \
    X(CONFIG_DISASTER, CDisasterConfig, CDisasterConfigData) \
    X(CONFIG_FILE, CFileConfig, CFileConfigData) \
    X(CONFIG_MODEL, CModelConfig, CModelConfigData) \
    X(CONFIG_CLOTH, CClothConfig, CClothConfigData) \
    X(CONFIG_EFFECT, CEffectConfig, CEffectConfigData) \
    X(CONFIG_INSTANCING_MODEL, CInstancingModelConfig, CInstancingModelConfigData) \
    X(CONFIG_INSTANCING_BBCLUSTER, CInstancingBBClusterConfig, CInstancingBBClusterConfigData) \
    X(CONFIG_TERRAINDECAL, CTerrainDecalConfig, CTerrainDecalConfigData) \
    X(CONFIG_COLLISION, CCollisionConfig, CCollisionConfigData) \
    X(CONFIG_SEQUENCE, CSequenceConfig, CSequenceConfigData) \
    X(CONFIG_MATERIAL, CMaterialConfig, CMaterialConfigData) \
    X(CONFIG_ANIMATION, CAnimationConfig, CAnimationConfigData) \
    X(CONFIG_LOD_TRANSFORM, CLODTransformConfig, CLODTransformConfigData) \
    X(CONFIG_ANIMATION_TRANSFORM, CAnimationTransformConfig, CAnimationTransformConfigData) \
    X(CONFIG_SETTINGS_TRANSFORM, CSettingsTransformConfig, CSettingsTransformConfigData) \
    X(CONFIG_DAMAGE_TRANSFORM, CDamageTransformConfig, CDamageTransformConfigData) \
    X(CONFIG_COLOR_TRANSFORM, CColorTransformConfig, CColorTransformConfigData) \
    X(CONFIG_BONELINK_TRANSFORM, CBoneLinkTransformConfig, CBoneLinkTransformConfigData) \
    X(CONFIG_ORIENTATION_TRANSFORM, COrientationTransformConfig, COrientationTransformConfigData) \
    X(CONFIG_VISIBILITY_TRANSFORM, CVisibilityTransformConfig, CVisibilityTransformConfigData) \
    X(CONFIG_DISTANCESCALE_TRANSFORM, CDistanceScaleTransformConfig, CDistanceScaleTransformConfigData) \
    X(CONFIG_RENDERFLAG_TRANSFORM, CRenderFlagTransformConfig, CRenderFlagTransformConfigData)

// One playback of a sequence on one root.
class CSequenceObject
{
public:
    // Stop time of a playback that runs until something ends it.
    static constexpr uint32 kOpenEnded = 0x7FFFFFFE;
    // Bit 0 of the flag word: the speed changed since the last update.
    static constexpr uint32 kSpeedChanged = 0x1;

    void Start(CSequenceConfig* sequence, float factor, uint32 startTime);
    // Moves the playback on to the engine time; ends it at its stop time.
    void Advance(uint32* conditions, uint32 now);
    // Ends the running track events.
    void Stop(int32 flag) { (void)flag; }
    void SetPosition(float position, uint32 now);
    void Reset();
    CSequenceConfigData* GetData() const
    {
        return m_pSequence ? static_cast<CSequenceConfigData*>(m_pSequence->m_pData) : nullptr;
    }

    CSequenceConfig* m_pSequence = nullptr;
    uint32 m_Flags = 0;
    uint8 m_Active = 0;
    uint32 m_StartTime = 0;
    uint32 m_StopTime = 0;
    float m_Speed = 1.0f;
    float m_PreviousPosition = -1.0f;
    float m_Position = 0.0f;
    float m_LoopPosition = 0.0f;
    int32 m_LastUpdate = -1;
    uint32 m_LoopCount = 0;
};

