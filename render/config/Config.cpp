#include "render/config/Config.h"

#include <cstring>

namespace
{
constexpr const char* kConfigTypeNames[CONFIG_TYPE_COUNT] = {
    "ROOT",
    "DISASTER",
    "FILE",
    "MODEL",
    "CLOTH",
    "EFFECT",
    "INSTANCING_MODEL",
    "INSTANCING_BBCLUSTER",
    "TERRAINDECAL",
    "COLLISION",
    "SEQUENCE",
    "MATERIAL",
    "ANIMATION",
    "LOD_TRANSFORM",
    "ANIMATION_TRANSFORM",
    "SETTINGS_TRANSFORM",
    "DAMAGE_TRANSFORM",
    "COLOR_TRANSFORM",
    "BONELINK_TRANSFORM",
    "ORIENTATION_TRANSFORM",
    "VISIBILITY_TRANSFORM",
    "DISTANCESCALE_TRANSFORM",
    "RENDERFLAG_TRANSFORM",
};
} // namespace

const char* ConfigTypeName(int32 type)
{
    return type >= 0 && type < CONFIG_TYPE_COUNT ? kConfigTypeNames[type] : nullptr;
}

int32 ConfigTypeFromName(const char* name)
{
    if (!name)
        return -1;
    for (int32 type = 0; type < CONFIG_TYPE_COUNT; ++type)
        if (std::strcmp(name, kConfigTypeNames[type]) == 0)
            return type;
    // Older files name the orientation transform by the bare word.
    return std::strcmp(name, "TRANSFORM") == 0 ? CONFIG_ORIENTATION_TRANSFORM : -1;
}
