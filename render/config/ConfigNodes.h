#pragma once
// The node classes of render-object configuration trees (each node with its
// data twin) and of the sequence player, as far as the root and the
// configuration manager need them.
//
// The node types whose own members come later are least forms: they know
// their type, read their lists and their type word, and draw nothing.

#include "engine/base/ZQString.h"
#include "render/config/ClothConfig.h"
#include "render/config/CollisionConfig.h"
#include "render/config/Config.h"
#include "render/config/DisasterConfig.h"
#include "render/config/FileConfig.h"
#include "render/config/InstancingConfigNodes.h"
#include "render/config/ModelConfig.h"
#include "render/config/RootConfig.h"
#include "render/config/RootConfigData.h"
#include "render/config/SequenceConfig.h"
#include "render/config/SequenceObject.h"
#include "render/config/TerrainDecalConfig.h"
#include "render/config/EffectConfig.h"
#include "render/config/TrackElement.h"
#include "render/config/TransformConfig.h"
#include "render/config/TransformTypes.h"
#include "render/config/TypedConfig.h"


#include <map>
#include <utility>
#include <vector>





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
