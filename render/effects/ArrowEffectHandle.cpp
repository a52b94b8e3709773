/*
 * Grows, retracts and fades a ribbon arrow between two points and draws it from a pair of dynamic
 * buffers. Messages change the points, flags and progress; Update advances the timing and rebuilds
 * the geometry when ARROW_DIRTY is set; Draw submits what the last build left. BuildGeometry
 * measures distances from the target, at 0, back to the origin, so a growing tip moves from the
 * arrow's length down to 0. The lists are made in memory first, then copied into the buffers.
 * m_DrawnSamples links build and draw: the drawn counts derive from it, and 0 means nothing is
 * drawn.
 */
#include "render/effects/ArrowEffectHandle.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/ArrowEffect.h"
#include "render/effects/EffectManager.h"
#include "render/effects/EffectRenderObject.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The arc's sine runs over exactly this value, not a finer pi.
constexpr float kArcPi = 3.14159f;
// Without this bit Update leaves the handle alone, except for a stopped arrow that is still
// fading.
constexpr uint32 kStarted = EFFECT_HANDLE_FIRST_UPDATE;
// The id and six floats, 28 bytes: the origin's x, y, z, then the target's.
constexpr size_t kMessageWords = 7;
} // namespace

CArrowEffectHandle::CArrowEffectHandle()
{
    // The member default ARROW_BOTH_HEADS survives this call, so a new arrow has two heads until a
    // message says otherwise.
    CArrowEffectHandle::Reset();
}

// The type is tested before the static_cast, so a missing definition or one of another type gives
// null; Update and Draw then return 0.
CArrowEffect* CArrowEffectHandle::Arrow() const
{
    return m_pDefinition && m_pDefinition->m_EffectType == EFFECT_TYPE_ARROW ? static_cast<CArrowEffect*>(m_pDefinition)
                                                                               : nullptr;
}

CBufferManager* CArrowEffectHandle::Buffers() const
{
    return m_pEngine ? dynamic_cast<CBufferManager*>(m_pEngine->GetManager(MANAGER_BUFFER)) : nullptr;
}

// Counts the vertices in use, not the vector's capacity; the index list and the buffers are not
// included.
int32 CArrowEffectHandle::GetMemorySize()
{
    return static_cast<int32>(sizeof(CArrowEffectHandle) + m_Vertices.size() * sizeof(ARROW_VERTEX));
}

// The pointers are cleared even when there is no manager, so HasBuffers turns false and a later
// build knows to create a new pair.
void CArrowEffectHandle::ReleaseBuffers()
{
    CBufferManager* buffers = Buffers();
    if (buffers) {
        buffers->DestroyVertexBuffer(m_pVertexBuffer);
        buffers->DestroyIndexBuffer(m_pIndexBuffer);
    }
    m_pVertexBuffer = nullptr;
    m_pIndexBuffer = nullptr;
}

void CArrowEffectHandle::ReleaseParticles()
{
    ReleaseBuffers();
    m_DrawnSamples = 0;
}

void CArrowEffectHandle::Reset()
{
    m_Origin[0] = 10.0f, m_Origin[1] = 0.0f, m_Origin[2] = 10.0f;
    m_Target[0] = 10.0f, m_Target[1] = 0.0f, m_Target[2] = -10.0f;
    m_Side[0] = 1.0f, m_Side[1] = 0.0f, m_Side[2] = 0.0f;
    m_Length = 0.0f;
    m_Progress = 0.0f;
    m_HeadVertices = 0;
    m_SegmentCount = 0;
    m_DrawnSamples = 0;
    // Only the choice of heads survives; the two bits set here force a full build at the next
    // active update.
    m_ArrowState = (m_ArrowState & ARROW_BOTH_HEADS) | ARROW_DIRTY | ARROW_REBUILD;
    m_Vertices.clear();
    m_Indices.clear();
    CBaseEffectHandle::Reset();
}

void CArrowEffectHandle::Start(int32 time)
{
    m_ArrowState &= ~(ARROW_RETRACTING | ARROW_FADING);
    m_Progress = 0.0f;
    m_Fade = 0.0f;
    CBaseEffectHandle::Start(time);
}

// Stopping starts a fade instead of removing the arrow. Any retraction is dropped and the progress
// is set to LifeTime, so the arrow fades at its full length.
void CArrowEffectHandle::Stop()
{
    m_ArrowState = (m_ArrowState & ~ARROW_RETRACTING) | ARROW_FADING;
    m_Progress = m_pDefinition ? static_cast<float>(m_pDefinition->m_LifeTime) : 0.0f;
    m_Fade = 0.0f;
    CBaseEffectHandle::Stop();
}

void CArrowEffectHandle::ReceiveData(const void* data, uint32 bytes)
{
    int32 id = 0;
    if (!data || bytes < sizeof(id))
        return;
    std::memcpy(&id, data, sizeof(id));
    // A retract or fade under way is neither restarted nor replaced by the other message; Start
    // and Reset clear both flags.
    const bool closing = (m_ArrowState & (ARROW_RETRACTING | ARROW_FADING)) != 0;
    switch (id) {
    case MESSAGE_RESTART:
        if (m_pDefinition)
            Start(0);
        break;
    case MESSAGE_POSITIONS: {
        // Refused when the message does not hold both points.
        if (bytes < kMessageWords * sizeof(float))
            return;
        float words[kMessageWords - 1];
        std::memcpy(words, static_cast<const uint8*>(data) + sizeof(id), sizeof(words));
        std::memcpy(m_Origin, words, sizeof(m_Origin));
        std::memcpy(m_Target, words + 3, sizeof(m_Target));
        // No ARROW_REBUILD is needed: BuildGeometry compares the new length with m_Length itself,
        // and an arrow that only turns fits the buffers it has.
        m_ArrowState |= ARROW_DIRTY;
        break;
    }
    case MESSAGE_BOTH_HEADS:
        m_ArrowState |= ARROW_BOTH_HEADS;
        break;
    case MESSAGE_ONE_HEAD:
        m_ArrowState &= ~ARROW_BOTH_HEADS;
        break;
    case MESSAGE_RETRACT:
        if (m_pDefinition && !closing) {
            m_ArrowState |= ARROW_RETRACTING;
            // Retracting counts from 0 again, so an arrow caught half grown begins its retreat
            // from the full length.
            m_Progress = 0.0f;
        }
        break;
    case MESSAGE_FADE:
        if (m_pDefinition && !closing) {
            m_ArrowState |= ARROW_FADING;
            // Growth may overshoot: with a LifeTime of 1000 and steps of 16 it ends at 1008. Left
            // there, the progress test in Update would fail and the fade would never advance.
            m_Progress = static_cast<float>(m_pDefinition->m_LifeTime);
        }
        break;
    default:
        break;
    }
}

int32 CArrowEffectHandle::Update(int32 value)
{
    (void)value;
    CArrowEffect* arrow = Arrow();
    if (!arrow)
        return 0;
    const float width = arrow->GetScaleCurve().Evaluate(0.0f);
    // A stopped arrow fades out over LifeTime, then counts as finished, so
    // none stays on screen without a running handle.
    constexpr uint32 kStopped = EFFECT_HANDLE_RUNNING | EFFECT_HANDLE_STOPPING;
    const bool fadingOut = !(m_State & kStarted) && (m_ArrowState & ARROW_FADING) && (m_State & kStopped) == kStopped;
    if (!(m_State & kStarted) && !fadingOut)
        return 1;
    // The width is sampled on each active update, so an edited scale curve also reaches an arrow
    // already on screen.
    if (width != m_Width) {
        m_ArrowState |= ARROW_DIRTY | ARROW_REBUILD;
        m_Width = width;
    }
    // Must come before m_Step is used below.
    UpdateTiming();
    const float life = static_cast<float>(arrow->m_LifeTime);
    const bool retracting = (m_ArrowState & ARROW_RETRACTING) != 0;
    const bool fading = (m_ArrowState & ARROW_FADING) != 0;
    // A LifeTime of 0 also bounds the step to 0: a closing arrow of no life
    // time has retracted or faded at once.
    if (life <= 0.0f && fading)
        m_Fade = std::max(m_Fade, 1.0f);
    // Once the build has removed the arrow m_DrawnSamples is 0, which keeps this from asking for a
    // rebuild on every update.
    if (life <= 0.0f && retracting && m_DrawnSamples != 0)
        m_ArrowState |= ARROW_DIRTY;
    const bool visible = (m_Fade < 1.0f && fading) || (m_Progress < life && retracting) || (!retracting && !fading);
    m_State = visible ? m_State | EFFECT_HANDLE_VISIBLE : m_State & ~EFFECT_HANDLE_VISIBLE;
    // Growing or retracting progress passes life once and then stands still, which ends the
    // rebuilds. A fade pins it to life, so the test keeps passing while m_Fade climbs: a step of
    // 50 in a life of 1000 adds 0.05.
    if (m_Step != 0 && m_Progress <= life) {
        const float step = static_cast<float>(m_Step);
        if (fading) {
            m_Progress = life;
            m_Fade += life > 0.0f ? step / life : 1.0f;
        } else {
            m_Fade = 0.0f;
            m_Progress += step;
        }
        m_ArrowState |= ARROW_DIRTY;
    }
    if (fadingOut && m_Fade >= 1.0f) {
        // Reset does not give the buffers back, so they are released first.
        ReleaseBuffers();
        Reset();
        return 0;
    }
    if (!(m_ArrowState & ARROW_DIRTY))
        return 0;
    // A LifeTime of 0 counts as fully grown (or gone, when retracting).
    const float grown = life > 0.0f ? std::clamp(m_Progress / life, 0.0f, 1.0f) : 1.0f;
    BuildGeometry(grown);
    m_ArrowState &= ~ARROW_DIRTY;
    return 0;
}

// m_SegmentCount and m_HeadVertices must be set before the call, as the sizes derive from them.
// There is room to spare for a full arrow: with one head, 20 segments reserve 83 vertices and 246
// indices, of which 43 and 117 are used. Growing therefore needs no larger buffers.
bool CArrowEffectHandle::CreateBuffers()
{
    ReleaseBuffers();
    const bool both = (m_ArrowState & ARROW_BOTH_HEADS) != 0;
    CBufferManager* buffers = Buffers();
    if (!buffers || m_SegmentCount <= (both ? 4 : 2))
        return false;
    BUFFER_DESC vertices;
    vertices.ElementSize = static_cast<int32>(sizeof(ARROW_VERTEX));
    vertices.Size = (m_HeadVertices + 4 * m_SegmentCount) * vertices.ElementSize;
    vertices.Flags = kBufferDynamic;
    BUFFER_DESC indices;
    indices.ElementSize = static_cast<int32>(sizeof(uint16));
    indices.Size = (12 * m_SegmentCount + 2 * m_HeadVertices) * indices.ElementSize;
    indices.Flags = kBufferDynamic;
    m_pVertexBuffer = buffers->CreateVertexBuffer(vertices, nullptr);
    m_pIndexBuffer = buffers->CreateIndexBuffer(indices, nullptr);
    if (!m_pVertexBuffer || !m_pIndexBuffer) {
        // Tried again at the next build.
        ReleaseBuffers();
        return false;
    }
    return true;
}

// Distance 0 is the target and m_Length the origin. The lift is half a sine wave on the y axis,
// near zero at both ends and highest in the middle: for length 10 and height 4.5, distance 5 is
// raised by 4.5. The definition's offset shifts each point alike.
void CArrowEffectHandle::Arc(float distance, float height, const float direction[3], float out[3]) const
{
    const float lift = m_Length > 0.0f ? std::sin(distance / m_Length * kArcPi) * height : 0.0f;
    const float* offset = m_pDefinition ? m_pDefinition->m_Offset : nullptr;
    for (int32 i = 0; i < 3; ++i)
        out[i] = m_Target[i] + direction[i] * distance + (i == 1 ? lift : 0.0f) + (offset ? offset[i] : 0.0f);
}

// While growing, grown is the share already shown; while retracting, the share already gone. The
// lists are emptied before the early returns, so a build that gives up leaves no old geometry
// behind.
void CArrowEffectHandle::BuildGeometry(float grown)
{
    const float d[3] = {m_Origin[0] - m_Target[0], m_Origin[1] - m_Target[1], m_Origin[2] - m_Target[2]};
    // The negated comparison below also catches a NaN length, and isfinite an infinite one, before
    // the division by it.
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    m_Vertices.clear();
    m_Indices.clear();
    // Origin on the target: no direction, nothing to draw.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        ReleaseBuffers();
        m_Length = 0.0f;
        m_DrawnSamples = 0;
        return;
    }
    const bool both = (m_ArrowState & ARROW_BOTH_HEADS) != 0;
    const float n[3] = {d[0] / length, d[1] / length, d[2] / length};
    // On either path m_Length equals length afterwards, so Arc and the distances below work with
    // the current end points.
    if ((m_ArrowState & ARROW_REBUILD) || !HasBuffers() || length != m_Length) {
        m_ArrowState &= ~ARROW_REBUILD;
        m_Length = length;
        m_SegmentCount = kSegments;
        m_HeadVertices = both ? 6 : 3;
        CreateBuffers();
    }
    if (!HasBuffers()) {
        m_DrawnSamples = 0;
        return;
    }
    // The side follows the direction on every build: new end points at the
    // same distance may point elsewhere.
    m_Side[0] = n[2] * m_Width / 2.0f;
    // The side is horizontal and at right angles to the direction, half a width long for a level
    // arrow: n = (0, 0, 1) with width 2 gives (1, 0, 0).
    m_Side[1] = 0.0f;
    m_Side[2] = -n[0] * m_Width / 2.0f;
    const float L = m_Length;
    // Short arrows arch steeply and long ones stay flat: the height is 0.75 of the length up to 5
    // and 0.15 of it from 15 on. At length 10, h is 0.5, the factor 0.45 and the height 4.5.
    const float h = std::clamp((L - 5.0f) * 0.1f, 0.0f, 1.0f);
    const float height = ((1.0f - h) * 0.75f + h * 0.15f) * L;
    // With length 10 and grown 0.3 the cut is at 7: a growing arrow covers 7 to 10, a retracting
    // one 0 to 7.
    const float cut = std::clamp(L - L * grown, 0.0f, L);
    const float g = L / static_cast<float>(kSegments);
    const float head = 2.0f * g;
    const bool retracting = (m_ArrowState & ARROW_RETRACTING) != 0;
    // (L - c) / g, without the rounding of g.
    const int32 k = std::min(static_cast<int32>(std::trunc((L - cut) * static_cast<float>(kSegments) / L)), kSegments);
    // At half way k is 10, which gives 11 samples when growing and 10 when retracting; at the end
    // it is 21 and 0.
    const int32 drawn = retracting ? kSegments - k : k + 1;
    const int32 j = kSegments - drawn;
    const float m = both ? 2.0f : 1.0f;
    const bool tooShort = retracting ? cut < m * head * g : g * static_cast<float>(j + 1) > L - m * head * g;
    if (tooShort) {
        // With the buffers gone HasBuffers is false, so the next build that has a length creates
        // them again.
        m_DrawnSamples = 0;
        ReleaseBuffers();
        return;
    }
    m_DrawnSamples = drawn;

    const float tip = retracting ? 0.0f : cut;
    const float base = tip + head;
    const float farEnd = retracting ? cut : L;
    const float shaftEnd = both ? farEnd - head : farEnd;
    const float w = m_Width;
    // sideScale counts half widths: 1 is the shaft's edge, 2 the head's, which is twice as wide,
    // and 0 the tip. Heads use the U range 0 to 0.5, the shaft 0.5 to 1.
    auto add = [this](const float at[3], float sideScale, float u, float v) {
        ARROW_VERTEX vertex {};
        for (int32 i = 0; i < 3; ++i)
            vertex.Position[i] = at[i] + m_Side[i] * sideScale;
        vertex.U = u;
        vertex.V = v;
        m_Vertices.push_back(vertex);
    };
    float point[3];
    Arc(tip, height, n, point);
    add(point, 0.0f, 0.25f, 0.0f);
    Arc(base, height, n, point);
    add(point, -2.0f, 0.0f, 1.0f);
    add(point, 2.0f, 0.5f, 1.0f);
    m_Indices.insert(m_Indices.end(), {0, 1, 2});
    // Must agree with GetVertexCount and GetIndexCount: 21 samples give 20 pairs with one head and
    // 18 with two.
    const int32 pairs = drawn - 2 * (both ? 1 : 0) - 1;
    // Inner pairs sit on fixed multiples of g, so they stay in place while the tip moves. With g =
    // 0.5 and the base at 7.3, the first multiple is 15, at 7.5.
    const int32 firstMultiple = static_cast<int32>(std::floor(base / g)) + 1;
    float last = base;
    for (int32 p = 0; p < pairs; ++p) {
        float s = base;
        // The last pair lands exactly on the shaft's end. Inner pairs that would pass it are held
        // there and form quads without area, so the number of pairs stays as computed.
        if (p == pairs - 1 && p > 0)
            s = shaftEnd;
        else if (p > 0)
            s = std::min(static_cast<float>(firstMultiple + p - 1) * g, shaftEnd);
        last = s;
        Arc(s, height, n, point);
        // V grows by 1 per width of distance and is anchored at the origin, so the texture does
        // not slide as the arrow grows: length 10, width 2 and s = 4 give 3.
        const float v = w != 0.0f ? (L - s) / w : 0.0f;
        const auto first = static_cast<uint16>(m_Vertices.size());
        add(point, -1.0f, 0.5f, v);
        add(point, 1.0f, 1.0f, v);
        if (p > 0)
            m_Indices.insert(m_Indices.end(), {static_cast<uint16>(first - 2), first, static_cast<uint16>(first - 1),
                                               static_cast<uint16>(first - 1), first,
                                               static_cast<uint16>(first + 1)});
    }
    // The second head starts at the last pair, or at the first head's base when there were no
    // pairs.
    if (both) {
        Arc(last, height, n, point);
        add(point, -2.0f, 0.0f, 1.0f);
        add(point, 2.0f, 0.5f, 1.0f);
        Arc(farEnd, height, n, point);
        add(point, 0.0f, 0.25f, 0.0f);
        const auto end = static_cast<uint16>(m_Vertices.size());
        m_Indices.insert(m_Indices.end(), {static_cast<uint16>(end - 3), static_cast<uint16>(end - 2),
                                           static_cast<uint16>(end - 1)});
    }
    WriteBuffers();
}

// Both buffers must exist, which BuildGeometry checks first. The copies are capped at the buffer
// sizes, a negative size counting as 0, and a failed lock skips its copy.
void CArrowEffectHandle::WriteBuffers()
{
    const size_t vertexBytes = std::min(m_Vertices.size() * sizeof(ARROW_VERTEX),
                                        static_cast<size_t>(std::max(m_pVertexBuffer->GetSize(), 0)));
    if (void* target = m_pVertexBuffer->Lock(0, 0)) {
        std::memcpy(target, m_Vertices.data(), vertexBytes);
        m_pVertexBuffer->Unlock();
    }
    const size_t indexBytes = std::min(m_Indices.size() * sizeof(uint16),
                                       static_cast<size_t>(std::max(m_pIndexBuffer->GetSize(), 0)));
    if (void* target = m_pIndexBuffer->Lock()) {
        std::memcpy(target, m_Indices.data(), indexBytes);
        m_pIndexBuffer->Unlock();
    }
}

// Pairs are joined by one quad fewer than their number. A full arrow of 21 samples has 3 + 6 * 19
// = 117 indices with one head, 6 + 6 * 17 = 108 with two.
uint32 CArrowEffectHandle::GetIndexCount() const
{
    const int32 m = (m_ArrowState & ARROW_BOTH_HEADS) ? 1 : 0;
    if (m_DrawnSamples <= m + 1)
        return static_cast<uint32>(m_HeadVertices);
    return static_cast<uint32>(m_HeadVertices + 6 * std::max(0, m_DrawnSamples - 2 * m - 2));
}

// Two vertices per pair besides the heads: 21 samples give 3 + 2 * 20 = 43 with one head, 6 + 2 *
// 18 = 42 with two.
uint32 CArrowEffectHandle::GetVertexCount() const
{
    const int32 m = (m_ArrowState & ARROW_BOTH_HEADS) ? 1 : 0;
    if (m_DrawnSamples <= m + 1)
        return static_cast<uint32>(m_HeadVertices);
    return static_cast<uint32>(m_HeadVertices + 2 * std::max(0, m_DrawnSamples - 2 * m - 1));
}

int32 CArrowEffectHandle::Draw(uint32 mask)
{
    CArrowEffect* arrow = Arrow();
    CShader* shader = GetDrawShader();
    CDirect3D* device = m_pEngine ? m_pEngine->m_pDevice : nullptr;
    if (!arrow || !HasBuffers() || !shader || !device || !device->GetConstantsCache() || !CanDraw(mask) ||
        m_DrawnSamples == 0)
        return 0;
    CEffectManager* effects = arrow->GetEffectManager();
    if (!effects)
        return 0;
    float* slot = arrow->GetColorMapVector();
    // The vector belongs to the definition, not to this handle, so the fade is written just before
    // the constants are set from it.
    slot[2] = m_Fade;
    const uint32 colour = m_pOwner ? m_pOwner->GetTransform().Colour : 0xFFFFFFFFu;
    // The colour is packed as alpha, red, green, blue from the top byte: 0x80FF4000 becomes about
    // (1, 0.25, 0, 0.5). Without an owner it is opaque white.
    const float rgba[4] = {static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                           static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                           static_cast<float>(colour & 0xFF) / 255.0f,
                           static_cast<float>((colour >> 24) & 0xFF) / 255.0f};
    effects->SetEffectConstants(arrow->m_pTextures[0], arrow->m_pTextures[1], arrow->m_pTextures[2], slot, rgba,
                                nullptr);
    m_pVertexBuffer->Bind(0);
    m_pIndexBuffer->Bind();
    // The counts follow the current head flag, which a message can change without a rebuild; the
    // lists' sizes keep the draw within the geometry last built.
    const uint32 indices = std::min<uint32>(GetIndexCount(), static_cast<uint32>(m_Indices.size()));
    const uint32 vertices = std::min<uint32>(GetVertexCount(), static_cast<uint32>(m_Vertices.size()));
    const int32 passes = shader->BeginTechnique(GetTechnique());
    for (int32 pass = 0; pass < passes; ++pass) {
        if (shader->BeginPass(pass, 1) != 1)
            continue;
        shader->CommitConstants();
        device->DrawIndexed(PT_TRIANGLELIST, indices, 0, vertices, 0, 1, 0);
        shader->EndPass();
    }
    shader->EndTechnique();
    return 1;
}
