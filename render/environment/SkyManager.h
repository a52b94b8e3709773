#pragma once
// The sky manager, one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; it keeps the sky texture's name and the eight scattering
// words. Loading the texture and drawing the sky come with the environment
// rendering issue.

#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <cstring>
#include <string>

class CSkyManager : public CManager
{
public:
    void SetTexture(const char* file) { m_TextureFile = file ? file : ""; }
    void SetScatteringParameters(const uint8* words) { std::memcpy(m_Scattering, words, sizeof(m_Scattering)); }

    std::string m_TextureFile;
    uint32 m_Scattering[8] = {};
};
