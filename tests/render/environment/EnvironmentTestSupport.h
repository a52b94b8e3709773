#pragma once
// What the environment tests on the headless engine share: a camera that
// looks from an eye at a point, and a flat terrain, made by commands.

#include "render/core/RenderCommands.h"
#include "render/terrain/TerrainData.h"
#include "tests/render/TestCommand.h"

#include <cstring>

namespace QuorTest
{

// The placement and projection of commands 21 and 23: y up, field of view
// 0.9, near 0.5, far 600, square.
inline void CameraCommand(CMessageQueue* writer, int32 opcode, int32 id, const float eye[3], const float target[3])
{
    SCameraPlacement placement {};
    std::memcpy(placement.m_Eye, eye, sizeof(placement.m_Eye));
    std::memcpy(placement.m_LookAt, target, sizeof(placement.m_LookAt));
    const float up[7] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    std::memcpy(placement.m_Words, up, sizeof(up));
    SCameraProjection projection {};
    projection.m_Words[1] = 0.9f;
    projection.m_Words[2] = 0.5f;
    projection.m_Words[3] = 600.0f;
    projection.m_Words[4] = 1.0f;
    CCommand(writer, opcode).Int(id).Bytes(&placement, sizeof(placement)).Bytes(&projection, sizeof(projection));
}

// A new camera made the current one.
inline void CurrentCamera(CMessageQueue* writer, int32 id, const float eye[3], const float target[3])
{
    CameraCommand(writer, RC_CREATE_CAMERA, id, eye, target);
    CCommand(writer, RC_SET_CURRENT_CAMERA).Int(id);
}

// A flat terrain of size x size tiles at the height.
inline void FlatTerrain(CMessageQueue* writer, int32 size, float height)
{
    TerrainCreateParams terrain;
    terrain.sizeXTiles = size;
    terrain.sizeZTiles = size;
    terrain.initialHeight = height;
    terrain.resolution = 1;
    CCommand(writer, RC_CREATE_TERRAIN).Bytes(&terrain, sizeof(terrain));
}

} // namespace QuorTest
