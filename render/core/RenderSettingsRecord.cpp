/*
 * Fills in the defaults: zero settings, control words 2 and -1, float limits.
 */
#include "render/core/RenderSettingsRecord.h"

RenderSettingsRecord::RenderSettingsRecord()
    : m_Settings{}, m_Word22(2), m_Word23(-1),
      m_Floats{60.0f, 40.0f, 30.0f, 3600.0f, 1600.0f, 900.0f, 1.0f, 0.55f, 60.0f, 10.0f, 3600.0f, 100.0f}
{
}
