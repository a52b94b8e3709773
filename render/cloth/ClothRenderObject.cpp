/*
 * Places one cloth in the world, animates its furling and hands the result to the shaders. The
 * setters change position, rotation and scale and mark the transform as changed, while SetFurled
 * starts a timed movement. UpdateWorldMatrix advances that movement and builds World, which the
 * bounds queries and SetDrawConstants then read, so it has to run before them. Bounds, furl axis
 * and pin frame come from the attached simulation. Constants go through the engine's cache, and
 * without an engine or device the constant writers do nothing.
 */
#include "render/cloth/ClothRenderObject.h"

#include "render/cloth/ClothMesh.h"
#include "render/cloth/ClothSimulation.h"
#include "render/config/ClothConfig.h"
#include "render/config/ModelConfig.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/Constant.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kFourPi = 12.566371f;
constexpr float kOneOverFourPi = 0.07957747f;
constexpr float kByteToUnit = 0.003921569f;

CConstantsCache* ConstantsOf(CRenderEngine* engine)
{
    return engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
}

// Writes a matrix constant only when it exists, holds a matrix and differs.
void WriteMatrix(CConstantsCache& constants, const char* name, const D3DXMATRIX& value)
{
    const int32 index = constants.GetConstantIndex(name);
    const CConstant* constant = constants.GetConstant(index);
    if (constant && constant->m_Type == CT_MATRIX)
        constants.SetMatrixIfDifferent(index, value);
}

void WriteVector(CConstantsCache& constants, const char* name, const D3DXVECTOR4& value)
{
    const int32 index = constants.GetConstantIndex(name);
    const CConstant* constant = constants.GetConstant(index);
    if (constant && constant->m_Type == CT_VECTOR)
        constants.SetVectorsIfDifferent(index, &value.x, 1);
}
} // namespace

CClothRenderObject::~CClothRenderObject()
{
    Defaults();
    engine = nullptr;
    lastFrameTime = 0;
}

void CClothRenderObject::Defaults()
{
    Owner = nullptr;
    Simulation = nullptr;
    std::fill(std::begin(Position), std::end(Position), 0.0f);
    Rotation = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
    Scale = 1.0f;
    Colour = 0xFFFFFFFFu;
    Damage = 0;
    D3DXMatrixIdentity(&World);
    Flags = kTransformChanged | 0x1;
    DrawLevel = 0;
    FurlState = FURL_SET;
    FurlStart = 0;
    FurlFactor = 1.0f;
}

int32 CClothRenderObject::Reset()
{
    engine = nullptr;
    lastFrameTime = 0;
    m_Word3 = 0;
    m_Word4 = 0;
    Defaults();
    return 1;
}

int32 CClothRenderObject::SetSimulation(CClothSimulation* simulation)
{
    if (!simulation)
        return 0;
    Simulation = simulation;
    return 1;
}

void CClothRenderObject::SetPosition(const float position[3])
{
    std::copy(position, position + 3, Position);
    Flags |= kTransformChanged;
}

void CClothRenderObject::SetRotation(const D3DXQUATERNION& rotation)
{
    Rotation = rotation;
    Flags |= kTransformChanged;
}

void CClothRenderObject::SetScale(float scale)
{
    Scale = scale;
    Flags |= kTransformChanged;
}

void CClothRenderObject::SetLocalWind(bool on)
{
    if (on)
        Flags |= kLocalWind;
    else
        Flags &= ~kLocalWind;
}

uint32 CClothRenderObject::Now() const
{
    return engine ? uint32(engine->m_TotalTime) : 0u;
}

void CClothRenderObject::SetFurled(bool furled)
{
    const bool isFurled = FurlState == FURL_FURLED || FurlState == FURL_FURLING;
    if (furled == isFurled)
        return;
    const uint32 now = Now();
    // A movement turned round midway continues from the matching point, because the new FurlStart
    // is back-dated. With half of kSetMs elapsed, furling starts half of kFurlMs in the past; once
    // kSetMs has fully elapsed, min makes the rest zero and furling starts now.
    const uint32 elapsed = now - FurlStart;
    if (furled) {
        FurlState = FURL_FURLING;
        FurlStart = now - (kSetMs - std::min(elapsed, kSetMs)) * kFurlMs / kSetMs;
    } else {
        FurlState = FURL_SETTING;
        FurlStart = now - (kFurlMs - std::min(elapsed, kFurlMs)) * kSetMs / kFurlMs;
    }
}

// Null means there is nothing to furl about. A non-null answer also proves that Simulation is set,
// which SetDrawConstants relies on, and gives FurlMatrix an axis it can normalise.
const float* CClothRenderObject::FurlAxis() const
{
    const CClothMesh* mesh = Simulation ? Simulation->Mesh : nullptr;
    if (!mesh || (mesh->FurlAxis[0] == 0.0f && mesh->FurlAxis[1] == 0.0f && mesh->FurlAxis[2] == 0.0f))
        return nullptr;
    return mesh->FurlAxis;
}

D3DXMATRIX CClothRenderObject::Affine() const
{
    D3DXMATRIX affine;
    const D3DXVECTOR3 translation(Position);
    D3DXMatrixAffineTransformation(&affine, Scale, nullptr, &Rotation, &translation);
    return affine;
}

// Builds a scaling by s across the axis that leaves lengths along it alone. With axis (0, 1, 0)
// and s = 0.5, the point (2, 3, 4) goes to (1, 3, 2).
D3DXMATRIX CClothRenderObject::FurlMatrix(const float axis[3], float s)
{
    D3DXVECTOR3 a(axis);
    D3DXVec3Normalize(&a, &a);
    D3DXQUATERNION q;
    D3DXVECTOR3 half = a + D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    if (D3DXVec3LengthSq(&half) == 0.0f) {
        // The axis opposite to x: half a turn about y takes it there.
        q = D3DXQUATERNION(0.0f, 1.0f, 0.0f, 0.0f);
    } else {
        D3DXVec3Normalize(&half, &half);
        D3DXVECTOR3 cross;
        D3DXVec3Cross(&cross, &a, &half);
        // Cross and dot product with the half vector carry the sine and cosine of half the angle,
        // which makes this the quaternion that turns the axis onto x.
        q = D3DXQUATERNION(cross.x, cross.y, cross.z, D3DXVec3Dot(&a, &half));
    }
    D3DXMATRIX rotation, inverse, scaling;
    D3DXMatrixRotationQuaternion(&rotation, &q);
    D3DXMatrixTranspose(&inverse, &rotation);
    D3DXMatrixScaling(&scaling, 1.0f, s, s);
    return rotation * scaling * inverse;
}

void CClothRenderObject::UpdateWorldMatrix()
{
    // 1. The furl step, smoothed once a frame.
    if (FurlState == FURL_SET) {
        FurlFactor = 1.0f;
    } else if (FurlState == FURL_FURLED) {
        FurlFactor = 0.0f;
    } else {
        const float t = float(Now() - FurlStart) * 0.001f;
        if (FurlState == FURL_FURLING) {
            const float d = std::max(1.0f - 0.5f * t, 0.0f);
            // Falls from 1 to 0 along with d, the sine varying its pace: 1 s into furling, d and f
            // are both 0.5. At the end the clamp makes d, and so f, exactly 0, which the equality
            // test below needs.
            const float f = (kFourPi * d + std::sin(kFourPi * d)) * kOneOverFourPi;
            // Each call moves 30 percent of the way to the target, so 0.5 with f = 0.4 gives 0.47;
            // a second call in one frame would speed up the smoothing.
            FurlFactor = 0.7f * FurlFactor + 0.3f * f;
            if (f == 0.0f)
                FurlState = FURL_FURLED;
        } else {
            // Reaches 1 after 0.8 s and is clamped there, so the test for exactly 1 succeeds. At
            // 0.4 s c is 0.5 and the target 0.25.
            const float c = std::min(1.25f * t, 1.0f);
            FurlFactor = 0.7f * FurlFactor + 0.3f * c * c;
            if (c * c == 1.0f)
                FurlState = FURL_SET;
        }
    }
    // 2. and 3.
    const float* axis = FurlAxis();
    if (FurlFactor < 1.0f && axis) {
        World = FurlMatrix(axis, std::sqrt(std::max(FurlFactor, 0.0f))) * Affine();
        Flags |= kTransformChanged;
    } else if (Flags & kTransformChanged) {
        World = Affine();
    }
}

void CClothRenderObject::GetCenter(D3DXVECTOR3& center)
{
    if (!Simulation) {
        center = D3DXVECTOR3(Position);
        return;
    }
    const D3DXVECTOR3 mid((Simulation->BoundsMin[0] + Simulation->BoundsMax[0]) * 0.5f,
                          (Simulation->BoundsMin[1] + Simulation->BoundsMax[1]) * 0.5f,
                          (Simulation->BoundsMin[2] + Simulation->BoundsMax[2]) * 0.5f);
    D3DXVec3TransformCoord(&center, &mid, &World);
}

void CClothRenderObject::GetHalfExtent(D3DXVECTOR3& extent)
{
    extent = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    if (!Simulation)
        return;
    float half[3];
    for (int32 j = 0; j < 3; ++j)
        half[j] = (Simulation->BoundsMax[j] - Simulation->BoundsMin[j]) * 0.5f;
    float* out = &extent.x;
    // Row j of World is local axis j, and absolute values keep turned axes from cancelling out.
    // Half sizes (3, 1, 2) under a quarter turn about z give (1, 3, 2).
    for (int32 i = 0; i < 3; ++i)
        for (int32 j = 0; j < 3; ++j)
            out[i] += std::fabs(World.m[j][i]) * half[j];
}

float CClothRenderObject::GetRadius()
{
    D3DXVECTOR3 extent;
    GetHalfExtent(extent);
    return D3DXVec3Length(&extent);
}

void CClothRenderObject::GetCriterion(CLOTH_CRITERION& key, int32 index)
{
    // Set first so that each early return leaves null; the cast also gives null when the data is
    // of another type.
    key.m_Material = nullptr;
    if (!Owner || index < 0 || size_t(index) >= Owner->m_Materials.size() || !Owner->m_Materials[size_t(index)])
        return;
    key.m_Material = dynamic_cast<const CMaterialConfigData*>(Owner->m_Materials[size_t(index)]->m_pData);
}

int32 CClothRenderObject::GetCriterionCount()
{
    return Owner ? int32(Owner->m_Materials.size()) : 0;
}

void CClothRenderObject::SetDrawConstants()
{
    CConstantsCache* constants = ConstantsOf(engine);
    if (!constants)
        return;
    D3DXMATRIX world = World;
    // The furl's scaling about the pin frame, for this draw only: World keeps
    // the frame update's, so several passes of a frame draw alike.
    if (const float* axis = FurlAxis(); axis && FurlFactor < 1.0f) {
        D3DXMATRIX pinInverse;
        if (!D3DXMatrixInverse(&pinInverse, nullptr, &Simulation->PinTransform))
            D3DXMatrixIdentity(&pinInverse);
        world = world * pinInverse * FurlMatrix(axis, std::max(FurlFactor, 0.0f)) * Simulation->PinTransform;
    }
    D3DXMATRIX inverse;
    // A furl factor of 0 flattens the matrix, which then has no inverse, so the identity is
    // written instead.
    if (!D3DXMatrixInverse(&inverse, nullptr, &world))
        D3DXMatrixIdentity(&inverse);
    WriteMatrix(*constants, "cMtxWorld", world);
    WriteMatrix(*constants, "cMtxWorldInv", inverse);
    // Read back from the cache, so the view-projection must be set before this call for the
    // product to match the pass.
    const CConstant* viewProjection = constants->GetConstant(constants->GetConstantIndex("cMtxViewProj"));
    if (viewProjection && viewProjection->m_Type == CT_MATRIX && viewProjection->GetFloats())
        WriteMatrix(*constants, "cMtxWorldViewProj", world * D3DXMATRIX(viewProjection->GetFloats()));
}

D3DXVECTOR4 CClothRenderObject::DamageVector(uint8 damage)
{
    const float g = float(damage) * kByteToUnit;
    // Rises steeply at first but keeps the ends at 0 and 1: damage 51 gives g = 0.2 and h = 0.5,
    // hence the vector (0.5, 0.85, 0.2, 0.4).
    const float h = 4.0f * g / (3.0f * g + 1.0f);
    return D3DXVECTOR4(h, 1.0f - 0.3f * h, g, 0.8f * h);
}

void CClothRenderObject::SetMaterialConstants()
{
    CConstantsCache* constants = ConstantsOf(engine);
    if (!constants)
        return;
    // Alpha sits in the top byte: 0x80FF0000 becomes red 1 with alpha of about 0.5.
    const D3DXVECTOR4 colour(float((Colour >> 16) & 0xFF) / 255.0f, float((Colour >> 8) & 0xFF) / 255.0f,
                             float(Colour & 0xFF) / 255.0f, float(Colour >> 24) / 255.0f);
    WriteVector(*constants, "cObjectColor", colour);
    WriteVector(*constants, "cObjectDamage", DamageVector(Damage));
}
