/*
 * Reads, edits and runs a sub-effect that shows one sprite. The definition holds the curves and a
 * row in the effect manager's colour map, which Prepare requests and ReleaseColorMapRow gives
 * back. Each handle turns its age into a cycle time t, evaluates the curves at t with its own
 * random value and stores the result in the eight floats of m_Sprite, which Draw passes to the
 * sprite manager. Stopping takes two stages: Stop raises m_StopRequested, and Update resets the
 * handle once the current cycle has run out.
 */
#include "render/effects/BillboardEffect.h"

#include "engine/base/InOut.h"
#include "platform/CrtRandom.h"
#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/effects/EffectManager.h"
#include "render/effects/EffectRenderObject.h"
#include "render/environment/CameraManager.h"
#include "render/resources/Constant.h"
#include "render/renderers/SpriteManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr const char* kVelocity[3] = {"VelocityX", "VelocityY", "VelocityZ"};
constexpr const char* kRotation[3] = {"RotationX", "RotationY", "RotationZ"};
constexpr float kKindData[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
} // namespace

CBillboardEffect::~CBillboardEffect()
{
    FreeKindData();
}

// Clearing the pointer lets a later Read allocate the block again and makes a second call
// harmless, since free accepts null.
void CBillboardEffect::FreeKindData()
{
    std::free(m_pKindData);
    m_pKindData = nullptr;
    m_KindDataSize = 0;
}

int32 CBillboardEffect::Read(CInOut& archive)
{
    archive.SerializeFloat("AtlasTilingU", m_Params.Atlas[0]);
    archive.SerializeFloat("AtlasTilingV", m_Params.Atlas[1]);
    archive.SerializeFloat("AtlasOffsetU", m_Params.Atlas[2]);
    archive.SerializeFloat("AtlasOffsetV", m_Params.Atlas[3]);
    archive.SerializeIntViaText("Alignment", m_Params.Alignment);
    for (int32 i = 0; i < 3; ++i)
        m_Params.Velocity[i].Read(archive, kVelocity[i]);
    for (int32 i = 0; i < 3; ++i)
        m_Params.Rotation[i].Read(archive, kRotation[i]);
    m_Params.Color.Read(archive, "Color");
    m_Params.Alpha.Read(archive, "Alpha");
    m_Params.Scale.Read(archive, "Scale");
    // The block is made only on reading and only once, so a repeated Read keeps the one it has. If
    // malloc fails, the size stays 0 and Read still answers 1.
    if (archive.IsReading() && m_EffectType == EFFECT_TYPE_BILLBOARD && !m_pKindData) {
        m_pKindData = static_cast<float*>(std::malloc(sizeof(kKindData)));
        if (m_pKindData) {
            std::memcpy(m_pKindData, kKindData, sizeof(kKindData));
            m_KindDataSize = sizeof(kKindData);
        }
    }
    return 1;
}

void CBillboardEffect::Reset()
{
    CBaseEffect::Reset();
    m_Params.Alignment = 0;
    for (CEffectCurve& curve : m_Params.Velocity)
        curve.Reset();
    for (CEffectCurve& curve : m_Params.Rotation)
        curve.Reset();
    m_Params.Color.Reset();
    m_Params.Alpha.Reset();
    m_Params.Scale.Reset();
    const float atlas[4] = {0.125f, 0.125f, 0.5f, 0.5f};
    std::memcpy(m_Params.Atlas, atlas, sizeof(atlas));
    // This forgets the colour-map row without giving it back, so ReleaseColorMapRow has to run
    // first while a row is held.
    std::fill(std::begin(m_Params.ColorMap), std::end(m_Params.ColorMap), -1.0f);
    FreeKindData();
}

void CBillboardEffect::ReleaseColorMapRow()
{
    // Row 0 is a real row and -1 means none. The fill below restores -1, so a second call frees
    // nothing.
    if (CEffectManager* effects = GetEffectManager(); effects && m_Params.ColorMap[0] >= 0.0f)
        effects->FreeColorMapRow(static_cast<int32>(m_Params.ColorMap[0]));
    std::fill(std::begin(m_Params.ColorMap), std::end(m_Params.ColorMap), -1.0f);
}

void CBillboardEffect::GetBounds(float minimum[3], float maximum[3])
{
    const float s = m_Params.Scale.GetMaxValue();
    for (int32 i = 0; i < 3; ++i) {
        minimum[i] = m_Params.Velocity[i].GetMinValue() - s;
        maximum[i] = m_Params.Velocity[i].GetMaxValue() + s;
    }
}

void CBillboardEffect::RequestColorMapRow()
{
    CEffectManager* effects = GetEffectManager();
    if (!effects)
        return;
    // The row held so far goes along with the request, -1 when there is none. The answer is kept
    // as a float because the whole ColorMap array is passed on as a shader vector.
    const int32 row = effects->AllocateColorMapRow(&m_Params.Color, &m_Params.Alpha,
                                                   static_cast<int32>(m_Params.ColorMap[0]));
    m_Params.ColorMap[0] = static_cast<float>(row);
}

void CBillboardEffect::Prepare()
{
    CBaseEffect::Prepare();
    RequestColorMapRow();
}

// Maps a parameter id to its curve and tells whether the id means the variance or the knots. Ids
// come in pairs, knots first: 216 is 3 past 213, so the odd remainder selects the variance and 3 /
// 2 selects Velocity[1]. Null means the id is not a billboard curve, and the callers then ask the
// base class.
CEffectCurve* CBillboardEffect::Curve(int32 id, bool& variance)
{
    variance = false;
    if (id >= 213 && id <= 218) {
        variance = (id - 213) % 2 == 1;
        return &m_Params.Velocity[(id - 213) / 2];
    }
    if (id >= 225 && id <= 230) {
        variance = (id - 225) % 2 == 1;
        return &m_Params.Rotation[(id - 225) / 2];
    }
    switch (id) {
    case 231:
    case 232:
        variance = id == 232;
        return &m_Params.Color;
    case 233:
    case 234:
        variance = id == 234;
        return &m_Params.Alpha;
    case 235:
    case 236:
        variance = id == 236;
        return &m_Params.Scale;
    default:
        return nullptr;
    }
}

bool CBillboardEffect::SetParameter(int32 id, const void* data, uint32 bytes)
{
    if (id == 208) {
        // A longer buffer is accepted and only its first 4 bytes are used; a short or null one
        // leaves the value untouched. The atlas below follows the same rule with 16 bytes.
        if (!data || bytes < 4)
            return false;
        std::memcpy(&m_Params.Alignment, data, 4);
        return true;
    }
    if (id == 244) {
        if (!data || bytes < sizeof(m_Params.Atlas))
            return false;
        std::memcpy(m_Params.Atlas, data, sizeof(m_Params.Atlas));
        return true;
    }
    bool variance = false;
    CEffectCurve* curve = Curve(id, variance);
    if (!curve)
        return CBaseEffect::SetParameter(id, data, bytes);
    if (!StoreCurve(*curve, variance, data, bytes))
        return false;
    // The colour-map row is requested from the colour and alpha knots, so new knots need a new
    // request. A change of variance does not.
    if (!variance && (id == 231 || id == 233))
        RequestColorMapRow();
    return true;
}

// Answers with pointers into the definition's own values for the alignment and the atlas, not with
// copies, so later changes show through them and they must not outlive the definition.
bool CBillboardEffect::GetParameter(int32 id, const void*& data, uint32& bytes)
{
    data = nullptr;
    bytes = 0;
    if (id == 208) {
        data = &m_Params.Alignment;
        bytes = 4;
        return true;
    }
    if (id == 244) {
        data = m_Params.Atlas;
        bytes = sizeof(m_Params.Atlas);
        return true;
    }
    bool variance = false;
    CEffectCurve* curve = Curve(id, variance);
    if (!curve)
        return CBaseEffect::GetParameter(id, data, bytes);
    return AnswerCurve(*curve, variance, data, bytes);
}

CBillboardEffectHandle::CBillboardEffectHandle()
{
    // A D3DXMATRIX sets nothing by default, so Reset fills both matrices here. No definition is
    // bound yet, which leaves age and time at 0.
    CBillboardEffectHandle::Reset();
}

// Builds the owner's placement from rotation, position and, if asked, scale. Without an owner the
// result is the identity.
void CBillboardEffectHandle::OwnerMatrix(D3DXMATRIX& out, bool withScale) const
{
    if (!m_pOwner) {
        D3DXMatrixIdentity(&out);
        return;
    }
    const EFFECT_TRANSFORM& placement = m_pOwner->GetTransform();
    const D3DXQUATERNION rotation(placement.Rotation[0], placement.Rotation[1], placement.Rotation[2],
                                  placement.Rotation[3]);
    const D3DXVECTOR3 position(placement.Position[0], placement.Position[1], placement.Position[2]);
    D3DXMatrixAffineTransformation(&out, withScale ? placement.Scale : 1.0f, nullptr, &rotation, &position);
}

void CBillboardEffectHandle::OnTransformChanged()
{
    OwnerMatrix(m_World, true);
}

void CBillboardEffectHandle::ReleaseParticles()
{
    std::fill(std::begin(m_Sprite), std::end(m_Sprite), 0.0f);
    std::fill(&m_World.m[0][0], &m_World.m[0][0] + 16, 0.0f);
    std::fill(&m_Orientation.m[0][0], &m_Orientation.m[0][0] + 16, 0.0f);
}

void CBillboardEffectHandle::Reset()
{
    // This has to come first: it zeroes the whole sprite and would wipe the random value and the
    // cosine set below. It also leaves the matrices all zero, which is why they are set to
    // identity afterwards.
    ReleaseParticles();
    // Maps the random number to 0 to 1, so 16384 gives about 0.5. The value holds until the next
    // Reset, so a looping billboard keeps the same variance in each cycle.
    m_Sprite[7] = static_cast<float>(Platform::CrtRand()) / 32767.0f;
    m_Sprite[5] = 1.0f;
    D3DXMatrixIdentity(&m_World);
    D3DXMatrixIdentity(&m_Orientation);
    m_StopRequested = 0;
    CBaseEffectHandle::Reset();
}

void CBillboardEffectHandle::Stop()
{
    m_StopRequested = 1;
    CBaseEffectHandle::Stop();
}

void CBillboardEffectHandle::Start(int32 time)
{
    // A stop request left over from the last run would end a looping billboard after its first
    // cycle.
    m_StopRequested = 0;
    CBaseEffectHandle::Start(time);
}

// Reads t and the random value from m_Sprite, so Update must store t before calling this. When the
// camera or the view constant cannot be found, the last orientation stays.
void CBillboardEffectHandle::RefreshOrientation()
{
    CBillboardEffect* billboard = Billboard();
    if (!billboard)
        return;
    BILLBOARD_EFFECT_PARAMS& params = billboard->GetParams();
    const float t = m_Sprite[6];
    const float r = m_Sprite[7];
    if (params.Alignment == 1) {
        auto* cameras = m_pEngine ? dynamic_cast<CCameraManager*>(m_pEngine->GetManager(MANAGER_CAMERA)) : nullptr;
        CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
        if (!camera)
            return;
        D3DXVECTOR3 d(camera->GetDirection()[0], camera->GetDirection()[1], camera->GetDirection()[2]);
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (length > 0.0f)
            d = D3DXVECTOR3(d.x / length, d.y / length, d.z / length);
        // Only the camera's heading is used and the pitch stays 0, so the sprite turns about the
        // vertical axis. A view direction of (1, 0, 0) gives a yaw of a quarter turn.
        D3DXMatrixRotationYawPitchRoll(&m_Orientation, std::atan2(d.x, d.z), 0.0f,
                                       params.Rotation[2].EvaluateWithVariance(t, r));
        return;
    }
    if (params.Alignment == 2) {
        D3DXMatrixRotationYawPitchRoll(&m_Orientation, params.Rotation[1].EvaluateWithVariance(t, r),
                                       params.Rotation[0].EvaluateWithVariance(t, r),
                                       params.Rotation[2].EvaluateWithVariance(t, r));
        return;
    }
    CDirect3D* device = m_pEngine ? m_pEngine->m_pDevice : nullptr;
    CConstantsCache* cache = device ? device->GetConstantsCache() : nullptr;
    const CConstant* inverse = cache ? cache->FindConstant("cMtxViewInv") : nullptr;
    // Any other alignment takes the inverse view matrix, which turns the sprite with the camera.
    if (inverse && inverse->GetFloats() && inverse->m_Type == CT_MATRIX)
        m_Orientation = D3DXMATRIX(inverse->GetFloats());
}

int32 CBillboardEffectHandle::Update(int32 value)
{
    (void)value;
    CBillboardEffect* billboard = Billboard();
    if (!billboard)
        return 0;
    // Runs before the early return below, so time spent frozen is consumed update by update and
    // does not arrive as one large step afterwards.
    UpdateTiming();
    int32 dt = static_cast<int32>(m_Step);
    const bool first = (m_State & EFFECT_HANDLE_FIRST_UPDATE) != 0;
    const bool frozen = (m_State & EFFECT_HANDLE_FROZEN) != 0;
    const bool running = (m_State & EFFECT_HANDLE_RUNNING) != 0;
    // The first update goes through even with a step of 0, so that the sprite gets a position
    // before it is drawn. A pending stop also goes through, to let the handle reach its end.
    if (!(first || m_StopRequested || (running && !frozen && dt > 0))) {
        // A sprite that stands still must still follow the moving camera.
        if (!(m_State & EFFECT_HANDLE_STOPPING) && (frozen || dt == 0))
            RefreshOrientation();
        return 0;
    }
    const bool waiting = m_Age < 0;
    m_Age += dt;
    if (waiting) {
        m_Clock = std::max(m_Age, 0);
        // Only the part of the step after the delay counts as running time: an age of -30 and a
        // step of 50 leave an age and a step of 20.
        if (m_Age > 0)
            dt = m_Age;
    }
    const EFFECT_TRANSFORM* placement = m_pOwner ? &m_pOwner->GetTransform() : nullptr;
    if (placement)
        std::memcpy(m_CachedPosition, placement->Position, sizeof(m_CachedPosition));
    // An unbound billboard takes its placement here and keeps it until OnTransformChanged or a
    // reset, while a bound one reads the owner again in each update.
    if (first && !billboard->m_Bound)
        OwnerMatrix(m_World, true);
    D3DXMATRIX emitter;
    if (billboard->m_Bound)
        OwnerMatrix(emitter, false);
    else
        emitter = m_World;
    m_State &= ~EFFECT_HANDLE_FIRST_UPDATE;
    if (running && !frozen && dt > 0) {
        // A handle that is stopping and has not counted any time yet does not begin to count.
        if (!(m_SinceStart == 0 && (m_State & EFFECT_HANDLE_STOPPING)))
            m_SinceStart += dt;
        const uint32 cycle = billboard->m_Delay + std::max(billboard->m_LifeTime, billboard->m_Duration);
        if (m_SinceStart > static_cast<int32>(cycle))
            m_SinceStart = 0;
    }
    // A cycle of no length has ended at once; nothing divides by it.
    float t = billboard->m_LifeTime > 0
                  ? static_cast<float>(m_Age) / static_cast<float>(billboard->m_LifeTime)
                  : 1.0f;
    m_Sprite[6] = t;
    D3DXMATRIX rotation;
    // The fixed 0.5 replaces the sprite's random value, so handles of one definition turn their
    // emitters alike at the same t.
    D3DXMatrixRotationYawPitchRoll(&rotation, billboard->m_EmitterRot[1].EvaluateWithVariance(t, 0.5f),
                                   billboard->m_EmitterRot[0].EvaluateWithVariance(t, 0.5f),
                                   billboard->m_EmitterRot[2].EvaluateWithVariance(t, 0.5f));
    // The rotation stands on the left, so the offset is turned about the emitter first and then
    // placed in the world.
    D3DXMatrixMultiply(&emitter, &rotation, &emitter);
    if (t >= 1.0f) {
        // The age goes back to minus the delay, so the delay passes again before each repeat.
        if (billboard->m_Loop && m_StopRequested == 0)
            m_Age = -static_cast<int32>(billboard->m_Delay);
        else
            Stop();
        // Stop has just raised the request again. Clearing it marks the cycle as finished, which
        // the check at the end of this method needs to tell an ended handle from one still running
        // out.
        m_StopRequested = 0;
    }
    // A looping billboard that overshot its end is still placed, with t wrapped from 1.25 to 0.25.
    // One that ended past 1 is skipped, since it is reset below.
    if (t <= 1.0f || (billboard->m_Loop && !(m_State & EFFECT_HANDLE_STOPPING))) {
        t -= std::trunc(t);
        m_Sprite[6] = t;
        const float r = m_Sprite[7];
        BILLBOARD_EFFECT_PARAMS& params = billboard->GetParams();
        const float scale = placement ? placement->Scale : 1.0f;
        m_Sprite[3] = params.Scale.EvaluateWithVariance(t, r) * scale;
        // The velocity value at t is added as a displacement and not summed over time: an offset
        // of 1, a value of 2 and an owner scale of 0.5 give 1.5.
        D3DXVECTOR3 offset((billboard->m_Offset[0] + params.Velocity[0].EvaluateWithVariance(t, r)) * scale,
                           (billboard->m_Offset[1] + params.Velocity[1].EvaluateWithVariance(t, r)) * scale,
                           (billboard->m_Offset[2] + params.Velocity[2].EvaluateWithVariance(t, r)) * scale);
        RefreshOrientation();
        D3DXVECTOR3 position;
        D3DXVec3TransformCoord(&position, &offset, &emitter);
        m_Sprite[0] = position.x;
        m_Sprite[1] = position.y;
        m_Sprite[2] = position.z;
        const float angle = params.Rotation[2].EvaluateWithVariance(t, r);
        m_Sprite[4] = std::sin(angle);
        m_Sprite[5] = std::cos(angle);
    }
    if ((m_State & EFFECT_HANDLE_STOPPING) && m_StopRequested == 0) {
        Reset();
        m_State &= ~EFFECT_HANDLE_FIRST_UPDATE;
    }
    return 1;
}

int32 CBillboardEffectHandle::Draw(uint32 mask)
{
    CBillboardEffect* billboard = Billboard();
    if (!CanDraw(mask) || !billboard || !m_pOwner)
        return 0;
    CEffectManager* effects = billboard->GetEffectManager();
    if (!effects)
        return 0;
    BILLBOARD_EFFECT_PARAMS& params = billboard->GetParams();
    // Written at each draw, so the shader gets the manager's current number of rows along with
    // this billboard's row.
    params.ColorMap[1] = static_cast<float>(effects->GetColorMapRowCount());
    effects->SetVectorConstant(effects->GetColormapIndexConstant(), params.ColorMap);
    effects->SetVectorConstant(effects->GetTextureAtlasConstant(), params.Atlas);
    effects->SetMatrixConstant(effects->GetOrientationMatrixConstant(), &m_Orientation._11);
    const uint32 colour = m_pOwner->GetTransform().Colour;
    // The colour is packed with alpha in the top byte, then red, green and blue: 0x80FF0000
    // becomes 1, 0, 0 and about 0.5.
    const float rgba[4] = {static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                           static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                           static_cast<float>(colour & 0xFF) / 255.0f,
                           static_cast<float>((colour >> 24) & 0xFF) / 255.0f};
    effects->SetEffectConstants(billboard->m_pTextures[0], billboard->m_pTextures[1], billboard->m_pTextures[2],
                                params.ColorMap, rgba, nullptr);
    auto* sprites = m_pEngine ? dynamic_cast<CSpriteManager*>(m_pEngine->GetManager(MANAGER_SPRITE)) : nullptr;
    // Without a sprite manager the constants are set and the answer is still 1, though no batch is
    // submitted.
    if (!sprites)
        return 1;
    const SPRITE_CHUNK chunk {1, m_Sprite};
    SPRITE_BATCH batch;
    batch.Shader = billboard->m_pShader;
    batch.SpriteTexture = billboard->m_pTextures[0];
    batch.NormalTexture = billboard->m_pTextures[1];
    batch.FilterTexture = billboard->m_pTextures[2];
    batch.Technique = GetTechnique();
    // Has to match the length and layout of m_Sprite, which the single chunk points to directly.
    batch.FloatsPerSprite = 8;
    batch.Mode = 1;
    batch.Chunks = &chunk;
    batch.ChunkCount = 1;
    sprites->RenderBatch(&batch, false);
    return 1;
}
