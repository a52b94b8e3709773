#pragma once
// The node types of render-object configuration trees: every node and data
// node has a type id, and files name the type by its word.

#include "platform/PlatformTypes.h"

enum EConfigType : int32
{
    CONFIG_ROOT = 0,
    CONFIG_DISASTER,
    CONFIG_FILE,
    CONFIG_MODEL,
    CONFIG_CLOTH,
    CONFIG_EFFECT,
    CONFIG_INSTANCING_MODEL,
    CONFIG_INSTANCING_BBCLUSTER,
    CONFIG_TERRAINDECAL,
    CONFIG_COLLISION,
    CONFIG_SEQUENCE,
    CONFIG_MATERIAL,
    CONFIG_ANIMATION,
    CONFIG_LOD_TRANSFORM,
    CONFIG_ANIMATION_TRANSFORM,
    CONFIG_SETTINGS_TRANSFORM,
    CONFIG_DAMAGE_TRANSFORM,
    CONFIG_COLOR_TRANSFORM,
    CONFIG_BONELINK_TRANSFORM,
    CONFIG_ORIENTATION_TRANSFORM,
    CONFIG_VISIBILITY_TRANSFORM,
    CONFIG_DISTANCESCALE_TRANSFORM,
    CONFIG_RENDERFLAG_TRANSFORM,
    CONFIG_TYPE_COUNT
};

// The word of a type id; null outside 0..22.
const char* ConfigTypeName(int32 type);
// The type id of a word, matched exactly and case-sensitively in id order;
// the bare "TRANSFORM" gives the orientation transform, anything else -1.
int32 ConfigTypeFromName(const char* name);
