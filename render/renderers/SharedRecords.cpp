/*
 * Puts the records for ambient changes, wreckage, the tornado and two kinds of water surface into
 * their starting state, and reads a whole file into one heap block. The functions keep no state
 * between calls; the set-ups write into a record the caller passes. The water set-ups overwrite
 * pointers without releasing what they pointed to, so they are for records that hold no resources.
 */
#include "render/renderers/SharedRecords.h"

#include "engine/files/EngineFile.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/environment/AmbientMap.h"
#include "render/environment/WaterManager.h"

#include <cstdlib>

namespace
{
constexpr uint32 kReadFlags = 0x8003;
constexpr float kTornadoStart[TornadoParameters::kValueCount] = {
    0.0f, 1.0f, 0.0f, 1.0f,  1.0f,  1.0f,  6.283f, 1.0f,  1.0f, 1.0f,  1.0f,  1.6f,  1.6f,  1.6f,  1.0f,  0.6f,
    0.57f, 0.48f, 1.0f, 1.5f, 1.4f, 1.0f, 1.0f,   0.6f, 0.57f, 0.48f, 1.0f, 35.0f, 45.0f, 40.0f, 40.0f, 75.0f,
};
} // namespace

AmbientModifier& InitAmbientModifier(AmbientModifier& record, int32 mode)
{
    ResetAmbientModifier(record, mode);
    return record;
}

void ResetWreckageItem(WreckageItem& item)
{
    item = WreckageItem {};
}

void InitTornadoParameters(TornadoParameters& record)
{
    for (int32 i = 0; i < TornadoParameters::kValueCount; ++i)
        record.Values[i] = kTornadoStart[i];
}

bool LoadFileToBuffer(FileBuffer& buffer, const char* path)
{
    CEngineFile file;
    if (!path || !file.OpenA(path, kReadFlags))
        return false;
    const uint32 size = file.GetSize();
    // The old Data pointer is dropped, not freed: a block from an earlier load has to be freed by
    // the caller before the buffer is used again.
    buffer.Data = nullptr;
    buffer.Size = 0;
    buffer.Capacity = 0;
    if (size > 0) {
        auto* data = static_cast<uint8*>(std::malloc(size));
        // Only a complete read is handed over: if 60 of 100 bytes arrive, the block is freed and
        // Data stays null. When malloc itself failed, free receives null, which it accepts.
        if (data && file.Read(data, size) == size) {
            buffer.Data = data;
            buffer.Size = size;
            buffer.Capacity = size;
        } else {
            std::free(data);
        }
    }
    file.Close();
    return buffer.Data != nullptr;
}

uint32 GrannyMemberTypeSize(uint32 type)
{
    switch (type) {
    case 10:
    case 19:
    case 20:
        return 4;
    case 11:
    case 12:
    case 13:
    case 14:
        return 1;
    case 15:
    case 16:
    case 17:
    case 18:
        return 2;
    // 0 means the type is outside 10 to 20, so a caller has to check for it before stepping
    // through data by this size.
    default:
        return 0;
    }
}

ProjectedGridWater& InitProjectedGridWater(ProjectedGridWater& water, CRenderEngine* engine)
{
    water.Engine = engine;
    water.CameraManager = engine ? engine->GetManager(MANAGER_CAMERA) : nullptr;
    water.ConstantsCache = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    water.GridTargetWidth = 230;
    water.GridTargetHeight = 280;
    InitWaterDescription(water.Waves);
    water.Flags[0] = false;
    water.Flags[1] = false;
    for (int32& handle : water.WaveHandles)
        handle = -1;
    for (int32& handle : water.GridHandles)
        handle = -1;
    for (CRenderTarget*& target : water.GridTargets)
        target = nullptr;
    for (CTexture*& texture : water.Textures)
        texture = nullptr;
    for (int32 i = 0; i < 2; ++i) {
        water.Counts[i] = 0;
        water.Arrays[i] = nullptr;
        water.Shaders[i] = nullptr;
    }
    for (CBuffer*& buffer : water.Buffers)
        buffer = nullptr;
    water.GridRecords.clear();
    return water;
}

void ReleaseProjectedGridWater(ProjectedGridWater& water)
{
    CWaterManager::ReleaseProjectedGridResources(water);
    // Swapping with an empty temporary frees the list's memory; clear, as in the set-up, would
    // keep the capacity.
    std::vector<ProjectedGridRecord>().swap(water.GridRecords);
}

ReflectionWater& InitReflectionWater(ReflectionWater& water, CRenderEngine* engine)
{
    water.Engine = engine;
    // Only Engine is filled in here. The manager, surface and cache pointers stay null until other
    // code sets them, so the record is not ready for drawing after this call.
    water.WaterManager = nullptr;
    water.Surface = nullptr;
    water.ConstantsCache = nullptr;
    water.TerrainManager = nullptr;
    water.Word = 0;
    for (int32& handle : water.Handles)
        handle = -1;
    for (float& value : water.Values)
        value = 0.0f;
    return water;
}
