#include "render/config/Config.h"

#include "engine/base/InOut.h"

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

bool CZQ3DConfigData::SerializeConfigType(CInOut& archive)
{
    CZQString word(ConfigTypeName(GetType()));
    if (!archive.SerializeEscapedString("m_ConfigType", word))
        return false;
    return !archive.IsReading() || ConfigTypeFromName(word.GetString()) == GetType();
}

bool CZQ3DConfigData::Serialize(CInOut& archive)
{
    const bool read = SerializeConfigType(archive);
    if (archive.IsReading())
        m_Loaded = 1;
    return read;
}

bool CConfig::SetProperty(int32 property, const uint8* value, uint32 length)
{
    // 11 raises render-flag bits, 12 clears them.
    if ((property == 11 || property == 12) && value && length >= sizeof(uint32)) {
        uint32 bits = 0;
        std::memcpy(&bits, value, sizeof(bits));
        if (property == 11)
            m_RenderFlags |= bits;
        else
            m_RenderFlags &= ~bits;
        return true;
    }
    return false;
}
