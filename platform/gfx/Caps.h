#pragma once
// What the GL driver offers, measured once per process on a throwaway
// headless context, and whether the fronts can run on it. This stands in for
// looking for the Direct3D libraries in the system folder: both fronts need
// a 4.5 core context with the features named in IsFrontAvailable.

#include "platform/gfx/Formats.h"

#include <string>
#include <vector>

namespace Platform::Gfx
{

struct SFormatSamples
{
    uint32 m_FormatIndex = 0;
    // Offered sample counts, largest first.
    std::vector<int32> m_Counts;
};

struct SCaps
{
    // False when no context could be made; m_Error says why.
    bool m_Valid = false;
    std::string m_Error;
    int32 m_MajorVersion = 0;
    int32 m_MinorVersion = 0;
    bool m_CoreProfile = false;
    std::string m_Version;
    std::string m_Renderer;
    std::string m_Vendor;
    // For RGBA8 (5), DEPTH24_STENCIL8 (2), DEPTH_COMPONENT16 (1) and
    // DEPTH_COMPONENT32F (3).
    std::vector<SFormatSamples> m_Samples;
    int32 m_MaxTextureSize = 0;
    int32 m_Max3DTextureSize = 0;
    int32 m_MaxCubeTextureSize = 0;
    float m_MaxAnisotropy = 0;
    bool m_S3tc = false;
    int32 m_MaxVertexUniformVectors = 0;
    int32 m_MaxDrawBuffers = 0;
    int32 m_MaxColourAttachments = 0;
    int32 m_MaxUniformBlockSize = 0;
    int32 m_MaxTextureUnits = 0;
    // The features the fronts need that the driver lacks, by name.
    std::vector<std::string> m_Missing;

    // The offered counts of a device format index; empty when not probed.
    const std::vector<int32>& SampleCounts(uint32 formatIndex) const;
};

// The probe's result, measured on first call.
const SCaps& ProbeCaps();

// Whether the front can run here, unless the test hooks force an answer.
// missing receives the names of the lacking features.
bool IsFrontAvailable(EFront front, std::vector<std::string>* missing = nullptr);

} // namespace Platform::Gfx
