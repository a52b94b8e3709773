#pragma once
// The configuration manager's 50 pools, in the order they are built (and
// destroyed in reverse): X(pooled class, items per block).

#define QUOR_CONFIG_POOLS(X) \
    X(CRootConfig, 8192) \
    X(CRootConfigData, 100) \
    X(CDisasterConfig, 100) \
    X(CDisasterConfigData, 100) \
    X(CCollisionConfig, 100) \
    X(CCollisionConfigData, 100) \
    X(CFileConfig, 100) \
    X(CFileConfigData, 100) \
    X(CModelConfig, 1024) \
    X(CModelConfigData, 100) \
    X(CMaterialConfig, 8192) \
    X(CMaterialConfigData, 100) \
    X(CAnimationConfig, 1024) \
    X(CAnimationConfigData, 100) \
    X(CClothConfig, 100) \
    X(CClothConfigData, 100) \
    X(CEffectConfig, 100) \
    X(CEffectConfigData, 100) \
    X(CInstancingModelConfig, 8192) \
    X(CInstancingModelConfigData, 100) \
    X(CInstancingBBClusterConfig, 2048) \
    X(CInstancingBBClusterConfigData, 100) \
    X(CSequenceConfig, 1024) \
    X(CSequenceConfigData, 100) \
    X(CTerrainDecalConfig, 100) \
    X(CTerrainDecalConfigData, 100) \
    X(CLODTransformConfig, 100) \
    X(CLODTransformConfigData, 100) \
    X(CAnimationTransformConfig, 100) \
    X(CAnimationTransformConfigData, 100) \
    X(CSettingsTransformConfig, 100) \
    X(CSettingsTransformConfigData, 100) \
    X(CDamageTransformConfig, 100) \
    X(CDamageTransformConfigData, 100) \
    X(CColorTransformConfig, 100) \
    X(CColorTransformConfigData, 100) \
    X(CBoneLinkTransformConfig, 100) \
    X(CBoneLinkTransformConfigData, 100) \
    X(COrientationTransformConfig, 2048) \
    X(COrientationTransformConfigData, 100) \
    X(CVisibilityTransformConfig, 100) \
    X(CVisibilityTransformConfigData, 100) \
    X(CDistanceScaleTransformConfig, 100) \
    X(CDistanceScaleTransformConfigData, 100) \
    X(CRenderFlagTransformConfig, 100) \
    X(CRenderFlagTransformConfigData, 100) \
    X(CSequenceObject, 100) \
    X(CAnimationTrackElement, 500) \
    X(CEffectTrackElement, 500) \
    X(CConditionTrackElement, 500)
