#pragma once
// The settings record the game hands to the render side (command 200): 36
// words, 22 integer settings, two control words and twelve float limits.

#include "platform/PlatformTypes.h"

struct RenderSettingsRecord
{
    RenderSettingsRecord();

    int32 m_Settings[22];
    int32 m_Word22;
    int32 m_Word23;
    float m_Floats[12];
};
static_assert(sizeof(RenderSettingsRecord) == 144, "the settings record is 36 words");
