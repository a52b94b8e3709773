#pragma once
// The object and placement groups: what engine object an asset becomes and
// where it may stand (Object), which kind of position it marks
// (ObjectPosition), how it blocks building and walking (Blocking), how its
// model is shown and heard (Mesh), what kind of nature (Nature) or deposit
// (Resource) it is. The object manager reads them when it makes objects.

#include "data/PropertyData.h"
#include "engine/base/EnumNames.h"
#include "engine/base/ZQString.h"

#include <vector>

class CPropertyDataObject : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_OBJECT;

    explicit CPropertyDataObject(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // ObjectPlacementFromName index.
    int32 GetObjectPlacement() const { return m_ObjectPlacement; }
    // ObjectTypeFromName index: 0 simple, 1 game object, 2 nature, 3 grass.
    int32 GetObjectType() const { return m_ObjectType; }
    // PositionTypeFromName index.
    int32 GetObjectPosition() const { return m_ObjectPosition; }
    // The model file names of the asset's visual variations.
    const std::vector<CZQString>& GetVariations() const { return m_Variations; }
    int32 GetSnapToGUID() const { return m_SnapToGUID; }
    int32 GetBaseHarbourSize() const { return m_BaseHarbourSize; }
    bool GetVariationAllowedToBuild() const { return m_VariationAllowedToBuild; }
    int32 GetBridgeGUID() const { return m_BridgeGUID; }
    bool GetBuildWithStoneBase() const { return m_BuildWithStoneBase; }
    int32 GetBinarySerializeVersion() const { return m_BinarySerializeVersion; }
    // NamePoolFromName index.
    int32 GetNamePool() const { return m_NamePool; }
    bool GetAllowRandomDirection() const { return m_AllowRandomDirection; }

    // Reads "Filename" of one variation into the text (a present element
    // empties it first).
    static void SerializeVariation(CInOut& ar, CZQString& fileName);
    // The class-level file name that new variations start from.
    static CZQString& GetDefaultVariation();
    // The class-level block "Object" (the current element).
    static void ReadClassDefaults(CInOut& ar);

private:
    int32 m_ObjectPlacement = 0;
    int32 m_ObjectType = 0;
    int32 m_ObjectPosition = 0;
    std::vector<CZQString> m_Variations;
    int32 m_SnapToGUID = 0;
    int32 m_BaseHarbourSize = 0;
    bool m_VariationAllowedToBuild = false;
    int32 m_BridgeGUID = 0;
    bool m_BuildWithStoneBase = false;
    int32 m_BinarySerializeVersion = 0;
    int32 m_NamePool = 0;
    bool m_AllowRandomDirection = false;
};

class CPropertyDataObjectPosition : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_OBJECTPOSITION;

    explicit CPropertyDataObjectPosition(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // PositionTypeFromName index.
    int32 GetPositionType() const { return m_PositionType; }
    bool GetCreateGameObject() const { return m_CreateGameObject; }

private:
    int32 m_PositionType = 0;
    bool m_CreateGameObject = false;
};

class CPropertyDataBlocking : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_BLOCKING;

    explicit CPropertyDataBlocking(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetBuildBlockPrio() const { return m_BuildBlockPrio; }
    int32 GetHarborType() const { return m_HarborType; }
    int32 GetHarborBlockSize() const { return m_HarborBlockSize; }
    // Bit i is blocking rule i (BlockingRuleFromName).
    uint32 GetBlockingRules() const { return m_BlockingRules; }
    // Whether rule 0-13 is set; false for any other index.
    bool HasBlockingRule(int32 rule) const;
    bool GetCreateWalkingUnitHeights() const { return m_CreateWalkingUnitHeights; }
    int32 GetPathblockingPrio() const { return m_PathblockingPrio; }
    // 20.12.
    int64 GetWalkingUnitHeightOffset() const { return m_WalkingUnitHeightOffset; }

private:
    int32 m_BuildBlockPrio = 0;
    int32 m_HarborType = 0;
    int32 m_HarborBlockSize = 0;
    uint32 m_BlockingRules = 0;
    bool m_CreateWalkingUnitHeights = false;
    int32 m_PathblockingPrio = 0;
    int64 m_WalkingUnitHeightOffset = 0;
};

class CPropertyDataMesh : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_MESH;

    explicit CPropertyDataMesh(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // AnimationSequenceFromName index.
    int32 GetDefaultIdleSequence() const { return m_DefaultIdleSequence; }
    // GUID of an ambient-sound asset; used when above 0.
    int32 GetAmbient() const { return m_Ambient; }
    // MusicFromName index.
    int32 GetMusic() const { return m_Music; }
    int32 GetMusicPrio() const { return m_MusicPrio; }
    bool GetEditModeOnly() const { return m_EditModeOnly; }
    bool GetIgnoreUndiscover() const { return m_IgnoreUndiscover; }
    bool GetShowGlyph() const { return m_ShowGlyph; }
    bool GetMovementInterpolation() const { return m_MovementInterpolation; }
    bool GetOverrideInfluence() const { return m_OverrideInfluence; }
    int32 GetAudioFeedback() const { return m_AudioFeedback; }
    bool HasCollapseShader() const { return m_HasCollapseShader; }

private:
    int32 m_DefaultIdleSequence = 0;
    int32 m_Ambient = 0;
    int32 m_Music = 0;
    int32 m_MusicPrio = 0;
    bool m_EditModeOnly = false;
    bool m_IgnoreUndiscover = false;
    bool m_ShowGlyph = false;
    bool m_MovementInterpolation = false;
    bool m_OverrideInfluence = false;
    int32 m_AudioFeedback = 0;
    bool m_HasCollapseShader = false;
};

class CPropertyDataNature : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_NATURE;

    explicit CPropertyDataNature(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // 20.12.
    int64 GetBlockingRadius() const { return m_BlockingRadius; }
    // NatureTypeFromName index.
    int32 GetNatureType() const { return m_NatureType; }
    int32 GetLumberObject() const { return m_LumberObject; }
    bool GetRenderPooled() const { return m_RenderPooled; }

private:
    int64 m_BlockingRadius = 0;
    int32 m_NatureType = 0;
    int32 m_LumberObject = 0;
    bool m_RenderPooled = false;
};

class CPropertyDataResource : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_RESOURCE;

    explicit CPropertyDataResource(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // ResourceKindFromName index.
    int32 GetResourceKind() const { return m_ResourceKind; }
    int32 GetRefillSound() const { return m_RefillSound; }

private:
    int32 m_ResourceKind = 0;
    int32 m_RefillSound = 0;
};
