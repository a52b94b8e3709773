#pragma once
// The sky manager, manager 16 of the render engine: the sky dome's buffers
// and shader, the constants of the daylight scattering model, the camera's
// fog range, the two cloud layers' turns, and the small sky cube map
// "RT_SKY_CUBEMAP" every shader samples as "tSkyEnv".

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"
#include "render/resources/Texture.h"

#include <string>

class CIndexBuffer;
class CRenderTarget;
class CShader;
class CTexture;
class CVertexBuffer;

// The sky parameters: the 32 bytes from "Density" to "SunColor" of the
// ambient settings.
struct SkyParameters
{
    float Density = 2.945e25f;
    float Turbidity = 0.99480444f;
    float G = -0.1f;
    float ScatterStart = 0.0f;
    float SunColor[4] = {5.0f, 5.0f, 5.0f, 1.0f};
};
static_assert(sizeof(SkyParameters) == 32, "the sky parameters are the 32 bytes of command 162");

// The scattering constants of the parameters, for red (650 nm), green
// (510 nm) and blue (475 nm): Rayleigh, Mie, their angular forms, the
// reciprocal of their sum and the Henyey-Greenstein terms.
struct SkyScattering
{
    float BetaRay[4];
    float BetaMie[4];
    float BetaDashRay[4];
    float BetaDashMie[4];
    float ReciprocalBetaRayMie[4];
    float HenyeyGreenstein[3];
};
SkyScattering ComputeSkyScattering(const SkyParameters& parameters);

// The fog range (start, end, 1 / (end - start), 0) of a camera: the start
// moves out when it looks down from high up.
void ComputeSkyFogRange(float nearPlane, float farPlane, float directionY, float height, float fogStrength,
                        float scatterStart, float range[4]);

class CSkyManager : public CManager
{
public:
    static constexpr int32 kRings = 16;
    static constexpr int32 kSegments = 32;
    static constexpr int32 kDomeVertices = 562;
    static constexpr int32 kDomeIndices = 1057;
    static constexpr int32 kHorizonStart = 924;
    static constexpr int32 kHorizonCount = 133;
    static constexpr int32 kCubeSize = 32;

    ~CSkyManager() override;
    // The shader, the dome and quad buffers, the cube map and the constants.
    // Always 1.
    int32 Init() override;
    int32 Release() override;
    // Face 3 is drawn again.
    void OnDeviceReset() override { m_FaceThreePending = true; }
    // The constants of the frame and the cube map.
    void PreRender() override { UpdateSky(); }
    void UpdateSky();

    // Command 161: the sky texture named, loaded through the texture manager.
    void SetTexture(const char* file);
    // Command 162: lasts while the ambient map has no say.
    void SetSkyParameters(const uint8* words);
    // A lower fog strength for the next frame only.
    void LowerFogStrength(float value);

    // The dome's directions (y up) and its strip's indices.
    static bool BuildDomeData(int32 rings, int32 segments, int32 vertexCapacity, int32 indexCapacity, float ringStep,
                              float segmentStep, float* vertices, uint16* indices);

    CShader* GetShader() const { return m_pShader; }
    CTexture* GetSkyTexture() const { return m_pSkyTexture; }
    CRenderTarget* GetCubeMap() const { return m_pCubeMap; }
    CVertexBuffer* GetDomeVertexBuffer() const { return m_pDomeVertices; }
    CIndexBuffer* GetDomeIndexBuffer() const { return m_pDomeIndices; }
    CVertexBuffer* GetQuadVertexBuffer() const { return m_pQuadVertices; }
    int32 GetDomeVertexCount() const;
    int32 GetDomeIndexCount() const { return kDomeIndices; }
    int32 GetHorizonStart() const { return kHorizonStart; }
    int32 GetHorizonCount() const { return kHorizonCount; }
    const float* GetFogRange() const { return m_FogRange; }
    float GetFogStrength() const { return m_FogStrength; }
    bool IsFaceThreePending() const { return m_FaceThreePending; }
    const SkyScattering& GetScattering() const { return m_Scattering; }
    // Draws of each cube face since the start.
    int32 GetFaceDraws(int32 face) const { return face >= 0 && face < 6 ? m_FaceDraws[face] : 0; }

    // The file named by command 161.
    std::string m_TextureFile;
    SkyParameters m_Parameters;

private:
    bool BuildDome();
    void ReleaseTexture();
    void RenderCubeMap();

    CShader* m_pShader = nullptr;
    CTexture* m_pSkyTexture = nullptr;
    CRenderTarget* m_pCubeMap = nullptr;
    // The cube map as the texture the shaders sample.
    CRenderTargetAsTexture m_CubeTexture;
    CVertexBuffer* m_pDomeVertices = nullptr;
    CIndexBuffer* m_pDomeIndices = nullptr;
    CVertexBuffer* m_pQuadVertices = nullptr;
    float m_FogStrength = 1.0f;
    float m_FogRange[4] = {1000.0f, 1000.0f, 0.0f, 0.0f};
    bool m_FaceThreePending = false;
    SkyScattering m_Scattering {};
    // The fourth value is never written.
    float m_HenyeyGreenstein[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32 m_FaceDraws[6] = {};
    enum EConstant
    {
        BETA_RAY,
        BETA_MIE,
        BETA_DASH_RAY,
        BETA_DASH_MIE,
        RECI_BETA_RAY_MIE,
        HG_PARAMETERS,
        DEPTH_SCA,
        SUN_COLOR,
        FOG_COLOR_HORIZON,
        FOG_COLOR_ZENITH,
        CLOUD_ROTATE0,
        CLOUD_ROTATE1,
        SKY_CUBE_FACE,
        SKY_ENV,
        CONSTANT_COUNT
    };
    int32 m_Constants[CONSTANT_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
