#pragma once
// The node classes of render-object configuration trees (each node with its
// data twin) and of the sequence player, as far as the configuration
// manager's pools need them.
//
// TODO: least forms (the issue "Render objects, configuration trees, scene
// grid and the..." and the configuration and sequence issues that follow it):
// empty classes that the pools can make and keep; their members, loading,
// updating and drawing come with those issues. CRootConfig lives in
// RootConfig.h.

#include "render/config/RootConfig.h"

class CRootConfigData
{
};

class CDisasterConfig
{
};

class CDisasterConfigData
{
};

class CCollisionConfig
{
};

class CCollisionConfigData
{
};

class CFileConfig
{
};

class CFileConfigData
{
};

class CModelConfig
{
};

class CModelConfigData
{
};

class CMaterialConfig
{
};

class CMaterialConfigData
{
};

class CAnimationConfig
{
};

class CAnimationConfigData
{
};

class CClothConfig
{
};

class CClothConfigData
{
};

class CEffectConfig
{
};

class CEffectConfigData
{
};

class CInstancingModelConfig
{
};

class CInstancingModelConfigData
{
};

class CInstancingBBClusterConfig
{
};

class CInstancingBBClusterConfigData
{
};

class CSequenceConfig
{
};

class CSequenceConfigData
{
};

class CTerrainDecalConfig
{
};

class CTerrainDecalConfigData
{
};

class CLODTransformConfig
{
};

class CLODTransformConfigData
{
};

class CAnimationTransformConfig
{
};

class CAnimationTransformConfigData
{
};

class CSettingsTransformConfig
{
};

class CSettingsTransformConfigData
{
};

class CDamageTransformConfig
{
};

class CDamageTransformConfigData
{
};

class CColorTransformConfig
{
};

class CColorTransformConfigData
{
};

class CBoneLinkTransformConfig
{
};

class CBoneLinkTransformConfigData
{
};

class COrientationTransformConfig
{
};

class COrientationTransformConfigData
{
};

class CVisibilityTransformConfig
{
};

class CVisibilityTransformConfigData
{
};

class CDistanceScaleTransformConfig
{
};

class CDistanceScaleTransformConfigData
{
};

class CRenderFlagTransformConfig
{
};

class CRenderFlagTransformConfigData
{
};

class CSequenceObject
{
};

class CAnimationTrackElement
{
};

class CEffectTrackElement
{
};

class CConditionTrackElement
{
};
