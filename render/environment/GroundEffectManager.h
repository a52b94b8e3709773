#pragma once
// The ground effect manager (sandbanks and fogbanks), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; it keeps the sandbanks (one piece each, boxed by its points)
// and fogbanks the world commands add and the names of their textures.
// Their pieces, particles, textures and drawing come with the environment
// rendering issue.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

struct SSandbank
{
    int32 m_Type = 0;
    float m_Velocity = 0.0f;
    float m_Density = 0.0f;
    std::vector<uint8> m_Points;
    // The piece's box in x and z: min x, min z, max x, max z.
    float m_Box[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32 m_Blockers = 0;
};

struct SFogbank
{
    int32 m_Type = 0;
    uint8 m_Rectangle[16] = {};
    uint8 m_Settings[52] = {};
};

class CGroundEffectManager : public CManager
{
public:
    SSandbank* AddSandbank(int32 type, float velocity, float density, int32 count, const uint8* points)
    {
        SSandbank* made = m_Sandbanks.Allocate();
        made->m_Type = type;
        made->m_Velocity = velocity;
        made->m_Density = density;
        made->m_Blockers = 0;
        made->m_Points.assign(points, points + static_cast<size_t>(count) * 16);
        made->m_Box[0] = made->m_Box[1] = 3.4028235e38f;
        made->m_Box[2] = made->m_Box[3] = -3.4028235e38f;
        for (int32 i = 0; i < count; ++i) {
            float point[2];
            std::memcpy(point, points + static_cast<size_t>(i) * 16, sizeof(point));
            made->m_Box[0] = std::min(made->m_Box[0], point[0]);
            made->m_Box[1] = std::min(made->m_Box[1], point[1]);
            made->m_Box[2] = std::max(made->m_Box[2], point[0]);
            made->m_Box[3] = std::max(made->m_Box[3], point[1]);
        }
        m_Live.push_back(made);
        return made;
    }
    void RemoveSandbank(SSandbank* sandbank)
    {
        m_Live.erase(std::remove(m_Live.begin(), m_Live.end(), sandbank), m_Live.end());
        sandbank->m_Points.clear();
        m_Sandbanks.Free(sandbank);
    }
    // Pieces whose box overlaps the square x +- radius, z +- radius (strictly).
    void BlockSandbanks(float x, float z, float radius, bool release)
    {
        for (SSandbank* sandbank : m_Live) {
            const float* box = sandbank->m_Box;
            if (!(box[0] < x + radius && box[2] > x - radius && box[1] < z + radius && box[3] > z - radius))
                continue;
            if (release)
                sandbank->m_Blockers = std::max(0, sandbank->m_Blockers - 1);
            else
                ++sandbank->m_Blockers;
        }
    }
    void SetSandbankTexture(const char* file) { m_SandbankTexture = file ? file : ""; }
    SFogbank* AddFogbank(int32 type, const uint8* rectangle, const uint8* settings)
    {
        SFogbank* made = m_Fogbanks.Allocate();
        made->m_Type = type;
        std::memcpy(made->m_Rectangle, rectangle, sizeof(made->m_Rectangle));
        std::memcpy(made->m_Settings, settings, sizeof(made->m_Settings));
        ++m_FogbankCount;
        return made;
    }
    void RemoveFogbank(SFogbank* fogbank)
    {
        m_Fogbanks.Free(fogbank);
        --m_FogbankCount;
    }
    void SetFogbankTexture(const char* file) { m_FogbankTexture = file ? file : ""; }
    const std::vector<SSandbank*>& GetSandbanks() const { return m_Live; }
    int32 GetFogbankCount() const { return m_FogbankCount; }

    std::string m_SandbankTexture;
    std::string m_FogbankTexture;

private:
    CFreeingObjectPool<SSandbank> m_Sandbanks;
    CFreeingObjectPool<SFogbank> m_Fogbanks;
    std::vector<SSandbank*> m_Live;
    int32 m_FogbankCount = 0;
};
