#pragma once
// Small records the scene renderers set up for their effects and water
// surfaces, and the whole-file load of the model import. None of them
// touches the device; their callers own the records.

#include "platform/PlatformTypes.h"
#include "render/environment/OceanWater.h"
#include "render/environment/WaterDescription.h"

#include <vector>

class CBuffer;
class CConstantsCache;
class CManager;
class CRenderEngine;
class CRenderObject;
class CRenderTarget;
class CShader;
class CTexture;

// One value per ambient parameter in the ambient map's order; mode 1 holds
// factors (neutral 1.0), mode 0 offsets (neutral 0.0).
struct AmbientModifier
{
    static constexpr int32 kValueCount = 31;
    float Values[kValueCount] = {};
    int32 Mode = 0;
};

AmbientModifier& InitAmbientModifier(AmbientModifier& record, int32 mode);

// One item of wreckage the tornado effect lifts, carries and drops.
struct WreckageItem
{
    CRenderObject* RenderObject = nullptr;
    float Position[3] = {};
    float Speed = 0.0f;
    float RotationAxis[3] = {0.0f, 1.0f, 0.0f};
    float RotationAngle = 0.0f;
    // Seconds left before the item is recycled.
    float Life = 0.0f;
    int32 State = 0;
    float Velocity[3] = {};
};

// No render object, spinning about (0, 1, 0), everything else 0.
void ResetWreckageItem(WreckageItem& item);

// Floats 11-14 and 19-22: the first colour at blend 0 and 1; 15-18 and
// 23-26: the second; r, g, b, a each. The others are the shape and motion
// settings the tornado effect reads.
struct TornadoParameters
{
    static constexpr int32 kValueCount = 32;
    float Values[kValueCount] = {};
};

// The starting values; float 6 is 6.283, not 2 pi.
void InitTornadoParameters(TornadoParameters& record);

struct FileBuffer
{
    // From std::malloc; the caller frees it with std::free.
    uint8* Data = nullptr;
    uint32 Size = 0;
    uint32 Capacity = 0;
};

// The whole file into a new block. A file that does not open leaves the
// buffer as it was; an empty file, a block that can not be had or a short
// read give false with no data, size 0 and capacity 0.
bool LoadFileToBuffer(FileBuffer& buffer, const char* path);

// Bytes of one value of a model runtime member type: 10 → 4; 11 to 14 → 1;
// 15 to 18 → 2; 19, 20 → 4; any other → 0.
uint32 GrannyMemberTypeSize(uint32 type);

// The water manager's projected-grid surface (water mode 0) is the
// projected-grid ocean itself.
using ProjectedGridWater = CProjectedGridOcean;

ProjectedGridWater& InitProjectedGridWater(ProjectedGridWater& water, CRenderEngine* engine);
// The grid's resources given back, then the list's storage freed.
void ReleaseProjectedGridWater(ProjectedGridWater& water);

// The water renderer's reflection and refraction part (water mode 1).
struct ReflectionWater
{
    CRenderEngine* Engine = nullptr;
    CManager* WaterManager = nullptr;
    // The water manager's mode-1 surface, filled by the water renderer.
    void* Surface = nullptr;
    CConstantsCache* ConstantsCache = nullptr;
    CManager* TerrainManager = nullptr;
    int32 Word = 0;
    // "cReflectionMap", "cRefractionMap", "cWaterTime".
    int32 Handles[3] = {-1, -1, -1};
    float Values[4] = {};
};

ReflectionWater& InitReflectionWater(ReflectionWater& water, CRenderEngine* engine);
