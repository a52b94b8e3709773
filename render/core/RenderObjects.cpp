/*
 * Carries a render object through a frame and answers questions about its place in the world.
 * Prepare checks the configuration and advances its sequences, Execute gives it a transformed copy
 * of the state record, and FinishFrame renders and puts the conditions back. ComputeTransform is
 * shared by Execute and the bounds: it sets the object on ground or water, leans it and works out
 * the water flags. The m_Ready flag links the steps; releasing the configuration or setting a
 * property clears it, and Prepare must then find the configuration valid again.
 */
#include "render/core/RenderObjects.h"

#include "render/config/ConfigManager.h"
#include "render/config/RootConfig.h"
#include "render/core/RenderEngine.h"
#include "render/environment/CameraManager.h"
#include "render/environment/LakeManager.h"
#include "render/environment/WaterManager.h"
#include "render/terrain/TerrainManager.h"

#include "platform/CrtRandom.h"
#include "platform/D3DXMath.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace RENDERENGINE
{

// Dividing by the squared length lets a quaternion of any length but zero rotate without scaling:
// q = (0, 0, 0, 2) leaves (1, 0, 0) as it is, since 2 * 2 / 4 = 1. A zero quaternion gives the
// zero vector. The inputs are read before out is written, so out may be the same array as v.
void RotateByQuaternion(const float q[4], const float v[3], float out[3])
{
    // q v q^-1 with q^-1 the conjugate over the squared length.
    const float lengthSquared = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    if (lengthSquared == 0.0f) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    // t = q v (v as a pure quaternion)
    const float tw = -x * v[0] - y * v[1] - z * v[2];
    const float tx = w * v[0] + y * v[2] - z * v[1];
    const float ty = w * v[1] + z * v[0] - x * v[2];
    const float tz = w * v[2] + x * v[1] - y * v[0];
    // t q* / |q|^2
    out[0] = (-tw * x + tx * w - ty * z + tz * y) / lengthSquared;
    out[1] = (-tw * y + ty * w - tz * x + tx * z) / lengthSquared;
    out[2] = (-tw * z + tz * w - tx * y + ty * x) / lengthSquared;
}

// A plain object has no configuration to measure, so it answers a box of half size 1 around its
// position, or around the origin without a state.
void CBaseObject::GetWorldBounds(SBounds& bounds) const
{
    for (int32 i = 0; i < 3; ++i) {
        bounds.m_Centre[i] = m_pState ? m_pState->m_Position[i] : 0.0f;
        bounds.m_HalfExtents[i] = 1.0f;
    }
}

// The random byte is drawn after the record is set to its defaults, which would otherwise
// overwrite it. A draw of 16384 gives 127.
void CBaseObject::Reset()
{
    if (!m_pState)
        return;
    *m_pState = SStateRecord();
    // Lets configurations vary identical objects; render side only.
    m_pState->m_RandomByte =
        static_cast<uint8>(static_cast<int32>(static_cast<float>(Platform::CrtRand()) * (1.0f / 32767.0f) * 254.0f));
}

bool CObject::HasRootConfig() const
{
    return m_pConfig && m_pConfig->GetType() == CRootConfig::kRootType;
}

bool CObject::IsConfigReady() const
{
    return m_pConfig && m_pConfig->IsValid() && m_pConfig->IsDataLoaded();
}

int32 CObject::ReleaseConfig()
{
    if (m_pConfig && m_pEngine) {
        if (CConfigManager* manager = dynamic_cast<CConfigManager*>(m_pEngine->GetManager(MANAGER_CONFIG)))
            manager->ReleaseConfig(m_pConfig);
    }
    // Cleared even when no manager could take the configuration back, so a second call has nothing
    // left to release.
    m_pConfig = nullptr;
    m_Ready = false;
    return 1;
}

// The old configuration is released first, even for the same file. The answer is 1 in either case;
// failure shows as a null m_pConfig, which is also the result of a null file or a missing manager.
int32 CObject::SetConfig(const char* file)
{
    ReleaseConfig();
    CConfigManager* manager =
        m_pEngine ? dynamic_cast<CConfigManager*>(m_pEngine->GetManager(MANAGER_CONFIG)) : nullptr;
    m_pConfig = manager && file ? manager->CreateConfig(file) : nullptr;
    return 1;
}

void CObject::Reset()
{
    CBaseObject::Reset();
    m_SmoothedHeight = 0.0f;
    m_SmoothedNormal[0] = m_SmoothedNormal[1] = m_SmoothedNormal[2] = 0.0f;
}

// Encloses the turned configuration box in a box along the world axes, so a cube of half size 1
// turned 45 degrees about y reaches about 1.41 in x and z.
void CObject::GetWorldBounds(SBounds& bounds) const
{
    SStateRecord copy = m_pState ? *m_pState : SStateRecord();
    // A scale of 0 draws all eight corners together on the position, so an object without a state
    // has a box of no size.
    if (!m_pState) {
        copy.m_Rotation[3] = 0.0f;
        copy.m_Scale = 0.0f;
    }
    // The state record is untouched, but the smoothed water height and normal are members that
    // this call may advance, hence the cast.
    const_cast<CObject*>(this)->ComputeTransform(copy);
    const bool root = HasRootConfig();
    float minimum[3] = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    float maximum[3] = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    for (int32 corner = 0; corner < 8; ++corner) {
        float point[3];
        for (int32 i = 0; i < 3; ++i) {
            const float centre = root ? m_pConfig->GetCenter()[i] : 0.0f;
            const float half = root ? m_pConfig->GetExtent()[i] : 0.0f;
            // Bit i of the corner picks the side on axis i: corner 5, binary 101, is +x, -y, +z.
            point[i] = (centre + ((corner >> i) & 1 ? half : -half)) * copy.m_Scale;
        }
        float turned[3];
        RotateByQuaternion(copy.m_Rotation, point, turned);
        for (int32 i = 0; i < 3; ++i) {
            const float moved = turned[i] + copy.m_Position[i];
            minimum[i] = std::min(minimum[i], moved);
            maximum[i] = std::max(maximum[i], moved);
        }
    }
    for (int32 i = 0; i < 3; ++i) {
        bounds.m_Centre[i] = (minimum[i] + maximum[i]) * 0.5f;
        bounds.m_HalfExtents[i] = (maximum[i] - minimum[i]) * 0.5f;
    }
}

// Changes the record passed in, so callers hand over a copy: heights are added to the position and
// would pile up frame after frame in the object's own state. The flags are read once at the start,
// so bits changed on the way do not alter which steps run.
void CObject::ComputeTransform(SStateRecord& copy)
{
    CRenderEngine* engine = m_pEngine;
    if (!engine)
        return;
    const auto* terrain = dynamic_cast<const CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN));
    const auto* water = dynamic_cast<const CWaterManager*>(engine->GetManager(MANAGER_WATER));
    const auto* lakes = dynamic_cast<const CLakeManager*>(engine->GetManager(MANAGER_LAKE));
    const bool hasTerrain = terrain && terrain->HasTerrain();
    const float dt = static_cast<float>(engine->m_FrameTime);
    const uint32 flags = copy.m_RenderFlags;
    bool floating = false;
    if ((flags & kRenderFlagOnGround) && hasTerrain) {
        if ((flags & kRenderFlagOnWater) && water) {
            // The share of the new wave height grows with the frame time and stops at 1, beyond
            // which it would overshoot. A frame time of 27 gives 0.2, so a height of 0 moves to 2
            // towards a wave of 10, then to 3.6.
            const float c = std::min(1.0f, dt * 0.0074074073f);
            m_SmoothedHeight = (1.0f - c) * m_SmoothedHeight + c * water->GetWaveHeight(copy.m_Position[0], copy.m_Position[2]);
            copy.m_Position[1] += m_SmoothedHeight;
            floating = true;
        } else if (!(flags & kRenderFlagOnWater)) {
            copy.m_Position[1] += terrain->GetTerrainHeightFixed(CTerrainManager::ToFixed(copy.m_Position[0]),
                                                                 CTerrainManager::ToFixed(copy.m_Position[2]));
        }
    }
    if ((flags & kRenderFlagLean) && hasTerrain) {
        float normal[3] = {0.0f, 1.0f, 0.0f};
        if (flags & kRenderFlagOnWater) {
            if (water) {
                float wave[3];
                water->GetWaveNormal(copy.m_Position[0], copy.m_Position[2], wave);
                // Slower than the height: a frame time of 40 gives 0.1. After Reset the smoothed
                // normal is zero, which means upright below, so the lean builds up gradually.
                const float c = std::min(1.0f, dt * 0.0025f);
                for (int32 i = 0; i < 3; ++i)
                    m_SmoothedNormal[i] = (1.0f - c) * m_SmoothedNormal[i] + c * wave[i];
                std::memcpy(normal, m_SmoothedNormal, sizeof(normal));
            }
        } else {
            terrain->GetTerrainNormalFixed(CTerrainManager::ToFixed(copy.m_Position[0]),
                                           CTerrainManager::ToFixed(copy.m_Position[2]), normal);
        }
        if (normal[0] != 0.0f || normal[1] != 1.0f || normal[2] != 0.0f) {
            // The half-way vector between up and the normal turns up onto the normal.
            D3DXVECTOR3 half(normal[0], normal[1] + 1.0f, normal[2]);
            D3DXVec3Normalize(&half, &half);
            // The axis is up cross normal and w the cosine of half the angle. The normal (1, 0, 0)
            // gives (0, 0, -0.707, 0.707), a quarter turn that takes up onto +x.
            const D3DXQUATERNION lean(half.z, 0.0f, -half.x, half.y);
            const D3DXQUATERNION rotation(copy.m_Rotation[0], copy.m_Rotation[1], copy.m_Rotation[2], copy.m_Rotation[3]);
            D3DXQUATERNION turned;
            // D3DX applies the first factor first, so the object turns by its own rotation and
            // then leans in world space.
            D3DXQuaternionMultiply(&turned, &rotation, &lean);
            copy.m_Rotation[0] = turned.x;
            copy.m_Rotation[1] = turned.y;
            copy.m_Rotation[2] = turned.z;
            copy.m_Rotation[3] = turned.w;
        }
    }
    if (!(flags & (kRenderFlagReflectionTests | kRenderFlagWaterTests))) {
        copy.m_RenderFlags &= ~kRenderFlagBelowWaterLine;
        return;
    }
    const bool root = HasRootConfig();
    float centre[3];
    for (int32 i = 0; i < 3; ++i)
        centre[i] = (root ? m_pConfig->GetCenter()[i] : 0.0f) + copy.m_Position[i];
    const float halfY = (root ? m_pConfig->GetExtent()[1] : 0.0f) * copy.m_Scale;
    const float radius = (root ? m_pConfig->GetRadius() : 0.0f) * copy.m_Scale;
    // Each view owns one bit, from 0x400000 for reflection and from 0x4000000 for refraction. A
    // fifth reflection view would land on the first refraction bit, hence the limit of 4. Without
    // a lake manager the count is 0 and the loops don't touch it.
    const int32 views = lakes ? std::min(lakes->GetReflectionViewCount(), 4) : 0;
    if (flags & kRenderFlagReflectionTests) {
        if (floating) {
            copy.m_RenderFlags |= kRenderFlagMirrorOnWater;
        } else {
            const auto* cameras = dynamic_cast<const CCameraManager*>(engine->GetManager(MANAGER_CAMERA));
            const CCamera* camera = cameras ? cameras->GetCurrentCamera() : nullptr;
            bool mirror = false;
            if (camera && hasTerrain) {
                const float* eye = camera->GetPosition();
                const float top = centre[1] + halfY;
                // Keeps the divisor from being zero and leaves out objects whose top is not above
                // y = 0.
                if (top + eye[1] != 0.0f && top > 0.0f) {
                    // Where the line from the camera to the top's mirror image crosses y = 0.
                    const float t = eye[1] / (eye[1] + top);
                    // With the eye at height 30 and the top at 10, t is 0.75, so the crossing lies
                    // three quarters of the way to the object. The mirror flag is set if the
                    // terrain there does not rise above 0.
                    const float px = eye[0] + (centre[0] - eye[0]) * t;
                    const float pz = eye[2] + (centre[2] - eye[2]) * t;
                    mirror = terrain->GetTerrainHeightFixed(CTerrainManager::ToFixed(px), CTerrainManager::ToFixed(pz)) <= 0.0f;
                }
            }
            if (mirror)
                copy.m_RenderFlags |= kRenderFlagMirrorOnWater;
            else
                copy.m_RenderFlags &= ~kRenderFlagMirrorOnWater;
            for (int32 i = 0; i < views; ++i) {
                if (lakes->IsSphereInReflectionView(i, radius, centre))
                    copy.m_RenderFlags |= 0x400000u << i;
                else
                    copy.m_RenderFlags &= ~(0x400000u << i);
            }
        }
    }
    if (flags & kRenderFlagWaterTests) {
        const float waterLine = water ? 0.25f * water->GetWaveHeightSum() : 0.0f;
        // Compares the water with the object's lowest point: a wave sum of 8 gives a line at 2,
        // which is above the bottom of an object centred at 5 with half height 4.
        if (water && waterLine > centre[1] - halfY)
            copy.m_RenderFlags |= kRenderFlagBelowWaterLine;
        else
            copy.m_RenderFlags &= ~kRenderFlagBelowWaterLine;
        for (int32 i = 0; i < views; ++i) {
            if (lakes->IsSphereInRefractionView(i, radius, centre))
                copy.m_RenderFlags |= 0x4000000u << i;
            else
                copy.m_RenderFlags &= ~(0x4000000u << i);
        }
    } else {
        copy.m_RenderFlags &= ~kRenderFlagBelowWaterLine;
    }
}

int32 CObject::Prepare()
{
    if (!m_pState || (m_pState->m_RenderFlags & kRenderFlagHidden) || !m_pConfig)
        return 0;
    if (!m_Ready) {
        m_Ready = m_pConfig->IsValid();
        if (!m_Ready)
            return 0;
    }
    // Saved before the sequences run, since they are handed the conditions to change and
    // FinishFrame must restore the earlier ones. The default flags, by contrast, stay in the
    // record.
    m_SavedConditions = m_pState->m_Conditions;
    m_pState->m_RenderFlags |= m_pConfig->GetDefaultFlags();
    m_pConfig->UpdateSequences(&m_pState->m_Conditions);
    return 1;
}

void CObject::Execute(int32 value)
{
    (void)value;
    if (!m_Ready || !m_pState || !m_pConfig)
        return;
    SStateRecord copy = *m_pState;
    ComputeTransform(copy);
    m_pConfig->Update(copy);
}

// Belongs after a Prepare that answered 1, because the conditions written back are those the last
// such call saved.
void CObject::FinishFrame()
{
    if (!m_Ready || !m_pState)
        return;
    if (m_pConfig)
        m_pConfig->Render(*m_pState);
    m_pState->m_Conditions = m_SavedConditions;
}

// Takes the ray between the near and far screen points into object space, lets the configuration
// intersect it and brings the hit back in the reverse order. Without rotation, at position 10 and
// scale 2, a world x of 14 becomes 2 and returns as 14. On false, hit is left unwritten.
bool CObject::PickRay(float x, float y, float hit[3])
{
    if (!m_pConfig || !m_pConfig->IsValid() || !m_pEngine || !m_pEngine->m_pDevice)
        return false;
    const float screenNear[3] = {x, y, 0.0f};
    const float screenFar[3] = {x, y, 1.0f};
    float worldNear[3] = {0.0f, 0.0f, 0.0f};
    float worldFar[3] = {0.0f, 0.0f, 0.0f};
    m_pEngine->m_pDevice->Unproject(screenNear, worldNear);
    m_pEngine->m_pDevice->Unproject(screenFar, worldFar);
    // Into object space by the inverse of scale, rotation and translation.
    const SStateRecord record = m_pState ? *m_pState : SStateRecord();
    const float inverse[4] = {-record.m_Rotation[0], -record.m_Rotation[1], -record.m_Rotation[2], record.m_Rotation[3]};
    // A zero scale counts as 1, so the divisions below stay defined.
    const float scale = record.m_Scale != 0.0f ? record.m_Scale : 1.0f;
    float objectNear[3];
    float objectFar[3];
    float offset[3];
    for (int32 i = 0; i < 3; ++i)
        offset[i] = worldNear[i] - record.m_Position[i];
    RotateByQuaternion(inverse, offset, objectNear);
    for (int32 i = 0; i < 3; ++i)
        offset[i] = worldFar[i] - record.m_Position[i];
    RotateByQuaternion(inverse, offset, objectFar);
    for (int32 i = 0; i < 3; ++i) {
        objectNear[i] /= scale;
        objectFar[i] /= scale;
    }
    float objectHit[3] = {0.0f, 0.0f, 0.0f};
    if (!m_pConfig->IntersectRay(objectNear, objectFar, objectHit))
        return false;
    for (int32 i = 0; i < 3; ++i)
        objectHit[i] *= scale;
    RotateByQuaternion(record.m_Rotation, objectHit, hit);
    for (int32 i = 0; i < 3; ++i)
        hit[i] += record.m_Position[i];
    return true;
}

// Blocks the calling thread in steps of 10 ms and counts the steps, not the clock, so the real
// wait can be longer. A timeout of 25 sleeps three times before giving up; 0 checks just once.
bool CObject::WaitUntilLoaded(int32 timeoutMs)
{
    if (!m_pConfig)
        return false;
    int32 waited = 0;
    while (!m_pConfig->IsValid()) {
        if (waited >= timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        waited += 10;
    }
    if (m_pEngine) {
        if (CManager* manager = m_pEngine->GetManager(MANAGER_CONFIG))
            manager->PreRender();
    }
    return true;
}

int32 CObject::SaveConfig(const char* file)
{
    if (!m_pConfig || !m_pEngine)
        return 0;
    CConfigManager* manager = dynamic_cast<CConfigManager*>(m_pEngine->GetManager(MANAGER_CONFIG));
    return manager ? manager->SaveRootData(m_pConfig, file) : 0;
}

bool CObject::GetProperty(int32 property, uint32& length, const uint8*& data)
{
    if (!HasRootConfig())
        return false;
    return m_pConfig->GetProperty(property, length, data);
}

bool CObject::SetRootProperty(int32 property, const uint8* value, uint32 length)
{
    if (!HasRootConfig())
        return false;
    // Cleared before the change and even if it is refused, so the next Prepare checks the
    // configuration again before the object is drawn.
    m_Ready = false;
    return m_pConfig->SetProperty(property, value, length);
}

bool CObject::GetChildProperty(int32 property, int32 kind, int32 index, uint32& length, const uint8*& data)
{
    if (!HasRootConfig())
        return false;
    return m_pConfig->GetChildProperty(property, kind, index, length, data);
}

bool CObject::SetChildProperty(int32 property, int32 kind, int32 index, const uint8* value, uint32 length)
{
    if (!HasRootConfig())
        return false;
    // As for a root property, changing a child makes the whole object prove itself valid again.
    m_Ready = false;
    return m_pConfig->SetChildProperty(property, kind, index, value, length);
}

} // namespace RENDERENGINE
