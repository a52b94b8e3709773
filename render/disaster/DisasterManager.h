#pragma once
// The disaster manager, one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; it keeps the parameter record of command 222 with its three
// floats clamped to 0..1. The disaster render objects come with the disaster
// rendering issue.

#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <algorithm>
#include <cstring>

struct SDisasterParameters
{
    float m_A = 0.0f;
    float m_B = 0.0f;
    int32 m_C = 0;
    float m_D = 0.0f;
    int32 m_E = 0;
};
static_assert(sizeof(SDisasterParameters) == 20, "disaster parameter layout");

class CDisasterManager : public CManager
{
public:
    void SetParameters(const uint8* record)
    {
        std::memcpy(&m_Parameters, record, sizeof(m_Parameters));
        // NaN becomes 0 as well.
        for (float* value : {&m_Parameters.m_A, &m_Parameters.m_B, &m_Parameters.m_D})
            *value = *value > 0.0f ? std::min(*value, 1.0f) : 0.0f;
    }

    // How much the disasters darken the scene; the water takes 1 - value as
    // its specular factor.
    // TODO: least form (the issue "Disaster rendering"): no disaster darkens
    // the scene yet, so the value stays 0.
    float GetDarkening() const { return m_Darkening; }

    SDisasterParameters m_Parameters;
    float m_Darkening = 0.0f;
};
