#pragma once
// The force manager (wind forces), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; it keeps the three parameter words. The force maps and their
// passes come with the environment rendering issue.

#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <cstring>

class CForceManager : public CManager
{
public:
    void SetParameters(const uint8* words) { std::memcpy(m_Parameters, words, sizeof(m_Parameters)); }

    uint32 m_Parameters[3] = {};
};
