/*
 * Simulates falling streaks in coordinates relative to a ground cell and hands the same records to
 * the volume line renderer for each cell in the list. Update takes the wind, moves the drops,
 * rebuilds the cell list and spawns last, so a fresh drop gets its age from SpawnDrop and is not
 * moved again that frame. Draw reads the sets and cells Update left behind. Init comes first, as
 * it supplies the engine, texture, shader and constant handle.
 */
#include "render/disaster/RainDrops.h"

#include "engine/base/Geometry3D.h"
#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/disaster/DisasterCommon.h"
#include "render/disaster/DisasterManager.h"
#include "render/environment/AmbientMap.h"
#include "render/renderers/VolumeLineRenderer.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

#include <algorithm>
#include <cmath>

using namespace DisasterCommon;

namespace
{
void Normalise(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0.0f)
        for (int32 k = 0; k < 3; ++k)
            v[k] /= length;
}

// (H - y) / (0.1 y), at most 1; a drop at the ground is faded in fully.
float Fade(float cloudHeight, float y)
{
    if (!(y > 0.0f))
        return 1.0f;
    // With a cloud height of 40, a drop at y = 38 gets 2 / 3.8, about 0.53; the full value is
    // reached at y = 40 / 1.1, about 36.4.
    return std::min((cloudHeight - y) / (0.1f * y), 1.0f);
}

float Unit()
{
    return Uniform(0.0f, 1.0f);
}

int32 Rem(int32 n)
{
    return n - 2 * (n / 2);
}

CTextureManager* TexturesOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
}
} // namespace

CDisasterRainDrops::~CDisasterRainDrops()
{
    if (CTextureManager* textures = TexturesOf(m_pEngine); textures && m_pTexture)
        textures->ReleaseTexture(m_pTexture);
}

// Can run again: a shader already loaded is kept, while the texture is loaded anew. The result is
// 1 even when a manager or resource is missing, so Draw checks for them itself.
int32 CDisasterRainDrops::Init(CRenderEngine* engine)
{
    m_pEngine = engine;
    CTextureManager* textures = TexturesOf(engine);
    if (textures && m_pTexture)
        textures->ReleaseTexture(m_pTexture);
    m_pTexture = textures ? textures->LoadTexture(kTexture) : nullptr;
    auto* shaders = engine ? dynamic_cast<CShaderManager*>(engine->GetManager(MANAGER_SHADER)) : nullptr;
    if (shaders && !m_pShader)
        m_pShader = shaders->LoadShader(kShader, nullptr, true);
    if (CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr)
        m_RainDesc = constants->RegisterConstant("cRainDesc", CT_VECTOR, 1);
    return 1;
}

float CDisasterRainDrops::CloudHeight() const
{
    const CDisasterManager* manager = Manager(m_pEngine);
    return manager ? manager->GetEnvironment().m_CloudHeight : 40.0f;
}

void CDisasterRainDrops::Update()
{
    const float dt = FrameSeconds(m_pEngine);
    // The clock also runs while it is dry. When rain starts, the loop below works off the whole
    // backlog, and SpawnDrop discards drops old enough to have landed.
    m_SpawnClock += dt;
    if (const CAmbientMap* map = AmbientMap(m_pEngine); map && !map->IsInactive()) {
        const AMBIENT_SETTINGS& current = map->GetCurrent();
        const float strength = 1.0f + current.WindFactor1;
        m_FallDirection[0] = current.Wind[0] * strength;
        // The fixed -10 keeps the direction pointing down in any wind; a scaled wind of 10 along
        // one axis tilts the rain by 45 degrees.
        m_FallDirection[1] = -10.0f;
        m_FallDirection[2] = current.Wind[1] * strength;
        Normalise(m_FallDirection);
    }
    MoveDrops(m_SetA, dt);
    MoveDrops(m_SetB, dt);
    if (!m_SetA.empty() || !m_SetB.empty())
        BuildVisibleCells();
    const CDisasterManager* manager = Manager(m_pEngine);
    const float rain = manager ? manager->GetEnvironment().m_RainAmount : 0.0f;
    // Drops per second for each set: a rain amount of 1 gives 0.08 * 38 * 38 = 115.52, cut to 115.
    // Amounts below about 0.0087 give 0 and count as dry.
    const int32 n = static_cast<int32>(rain * kDensity * kCellSize * kCellSize);
    CCamera* camera = Camera(m_pEngine);
    if (n > 0) {
        if (camera)
            std::copy(camera->GetPosition(), camera->GetPosition() + 3, m_LastRainPosition);
        const float interval = 1.0f / static_cast<float>(n);
        // The clock left after each subtraction is the drop's age, which spreads drops along the
        // fall instead of bunching them at the clouds. With n = 115 and a clock of 0.033, three
        // drops start about 0.97, 0.62 and 0.28 units along their path.
        while (m_SpawnClock > interval) {
            m_SpawnClock -= interval;
            SpawnDrop(m_SpawnClock, m_SetA);
            SpawnDrop(m_SpawnClock, m_SetB);
        }
    } else if (camera) {
        const float* eye = camera->GetPosition();
        float d = 0.0f;
        for (int32 k = 0; k < 3; ++k)
            d += (eye[k] - m_LastRainPosition[k]) * (eye[k] - m_LastRainPosition[k]);
        // Leftover drops fall out by themselves after the rain ends, unless the camera gets more
        // than 16 units from its last rainy position.
        if (d > 16.0f * 16.0f) {
            m_SetA.clear();
            m_SetB.clear();
        }
    }
}

// Each drop follows its own axis, so a change of wind affects only drops spawned later. Both ends
// take the same step, which keeps the streak's length.
void CDisasterRainDrops::MoveDrops(std::vector<RAIN_DROP>& set, float dt)
{
    const float H = CloudHeight();
    for (size_t i = 0; i < set.size();) {
        RAIN_DROP& drop = set[i];
        float d[3] = {drop.bottom[0] - drop.top[0], drop.bottom[1] - drop.top[1], drop.bottom[2] - drop.top[2]};
        Normalise(d);
        for (int32 k = 0; k < 3; ++k)
            drop.top[k] += d[k] * dt * kFallSpeed;
        // The top end decides, so a streak stays while its lower end is already underground. After
        // the erase the next drop sits at i, hence no increment.
        if (drop.top[1] < 0.0f) {
            set.erase(set.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        for (int32 k = 0; k < 3; ++k)
            drop.bottom[k] += d[k] * dt * kFallSpeed;
        drop.fade = Fade(H, drop.top[1]);
        ++i;
    }
}

void CDisasterRainDrops::SpawnDrop(float age, std::vector<RAIN_DROP>& set)
{
    (void)Unit();
    const float L = m_LengthRange[0] + Unit() * (m_LengthRange[1] - m_LengthRange[0]);
    const float W = m_WidthRange[0] + Unit() * (m_WidthRange[1] - m_WidthRange[0]);
    const float jx = Unit() * 0.4f - 0.2f;
    const float jz = Unit() * 0.4f - 0.2f;
    const float X = Unit() * kCellSize - kCellOffset;
    const float Z = Unit() * kCellSize - kCellOffset;
    const float H = CloudHeight();
    RAIN_DROP drop {};
    drop.top[0] = X;
    drop.top[1] = H;
    drop.top[2] = Z;
    // The jitter leans each streak differently. The sum is no longer a unit vector, so it is
    // normalised below to keep every drop at kFallSpeed.
    drop.bottom[0] = X + (m_FallDirection[0] + jx) * L;
    drop.bottom[1] = H + m_FallDirection[1] * L;
    drop.bottom[2] = Z + (m_FallDirection[2] + jz) * L;
    float n[3] = {drop.bottom[0] - drop.top[0], drop.bottom[1] - drop.top[1], drop.bottom[2] - drop.top[2]};
    Normalise(n);
    for (int32 k = 0; k < 3; ++k) {
        drop.top[k] += n[k] * age * kFallSpeed;
        drop.bottom[k] += n[k] * age * kFallSpeed;
    }
    drop.width = W;
    drop.fade = Fade(H, drop.top[1]);
    // Falling straight down from 40 at 40 units a second, a drop aged one second has landed and is
    // not stored.
    if (drop.top[1] > 0.0f)
        set.push_back(drop);
}

void CDisasterRainDrops::BuildVisibleCells()
{
    CCamera* camera = Camera(m_pEngine);
    if (!camera)
        return;
    const D3DXMATRIX viewProjection = camera->GetViewProjection();
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &viewProjection))
        return;
    D3DXVECTOR3 corners[8];
    for (int32 i = 0; i < 8; ++i) {
        // The bits of i pick the x, y and z side, with Direct3D depth from 0 to 1. Corners 0 to 3
        // are near, and i + 4 is the far end of the same edge, as the next loop requires.
        const D3DXVECTOR3 clip((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : 0.0f);
        D3DXVec3TransformCoord(&corners[i], &clip, &inverse);
    }
    // Far corners below the ground come up to where their edge meets y = -2.
    for (int32 i = 0; i < 4; ++i) {
        const D3DXVECTOR3 nearCorner = corners[i];
        D3DXVECTOR3& farCorner = corners[i + 4];
        const float dy = farCorner.y - nearCorner.y;
        if (dy != 0.0f) {
            // From a near y of 10 to a far y of -110, t is -12 / -120 = 0.1, and the far corner
            // moves to a tenth of the edge.
            const float t = (-2.0f - nearCorner.y) / dy;
            if (t >= 0.0f && t <= 1.0f)
                farCorner = nearCorner + (farCorner - nearCorner) * t;
        }
    }
    float minX = corners[0].x, maxX = corners[0].x, minZ = corners[0].z, maxZ = corners[0].z;
    for (const D3DXVECTOR3& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minZ = std::min(minZ, c.z);
        maxZ = std::max(maxZ, c.z);
    }
    // A far plane at infinity must not make the walk unbounded.
    const auto cellIndex = [](float v) {
        return static_cast<int32>(std::clamp(v / kCellSize, -1.0e6f, 1.0e6f));
    };
    const int32 x0 = cellIndex(minX);
    const int32 x1 = cellIndex(maxX) + 1;
    const int32 z0 = cellIndex(minZ);
    const int32 z1 = cellIndex(maxZ) + 1;
    m_Cells.clear();
    const float H = CloudHeight();
    const float radius = std::sqrt(2.0f * kCellOffset * kCellOffset + (H * 0.5f) * (H * 0.5f));
    const float* eye = camera->GetPosition();
    int32 visited = 0;
    for (int32 ix = x0; ix <= x1; ++ix)
        for (int32 iz = z0; iz <= z1; ++iz) {
            // The limit counts tested cells, kept or not; those found so far stay in the list.
            if (visited++ >= kMaxVisitedCells)
                return;
            RAIN_CELL cell {};
            cell.parity = Rem(iz) == 1 ? (Rem(ix) == 1) : (Rem(ix + 1) == 1);
            cell.centre[0] = kCellSize * static_cast<float>(ix) + kCellOffset;
            cell.centre[1] = H * 0.5f;
            cell.centre[2] = kCellSize * static_cast<float>(iz) + kCellOffset;
            float d = 0.0f;
            for (int32 k = 0; k < 3; ++k)
                d += (eye[k] - cell.centre[k]) * (eye[k] - cell.centre[k]);
            // The radius is half the diagonal of the cell's box, about 33.5 for H = 40. Cells this
            // close are kept even behind the camera; farther ones need the box test.
            bool keep = std::sqrt(d) - radius < kVisibleRange;
            if (!keep) {
                const float low[3] = {cell.centre[0] - kCellOffset, 0.0f, cell.centre[2] - kCellOffset};
                const float high[3] = {cell.centre[0] + kCellOffset, H, cell.centre[2] + kCellOffset};
                keep = !IsBoxOutside(camera, low, high);
            }
            if (keep)
                m_Cells.push_back(cell);
        }
}

void CDisasterRainDrops::Draw()
{
    if (!m_pShader || !m_pTexture || (m_SetA.empty() && m_SetB.empty()))
        return;
    auto* lines = m_pEngine ? dynamic_cast<CVolumeLineRenderer*>(m_pEngine->GetRenderer(RENDERER_VOLUMELINE)) : nullptr;
    CConstantsCache* constants = m_pEngine->m_pDevice ? m_pEngine->m_pDevice->GetConstantsCache() : nullptr;
    if (!lines || !constants)
        return;
    for (const RAIN_CELL& cell : m_Cells) {
        constants->SetTexture(constants->RegisterConstant("cTexture0", CT_TEXTURE, 1), m_pTexture);
        const std::vector<RAIN_DROP>& set = cell.parity ? m_SetA : m_SetB;
        if (set.empty())
            continue;
        if (m_RainDesc >= 0) {
            const float desc[4] = {cell.centre[0], cell.centre[2], 0.8f * kVisibleRange, 0.2f * kVisibleRange};
            constants->SetVectorsIfDifferent(m_RainDesc, desc, 1);
        }
        VOLUMELINE_DESC description;
        description.Width = 1.0f;
        description.Texture0 = m_pTexture;
        // A running total over all frames; only batches the renderer accepted with 1 are counted.
        if (lines->AddPrimitives(description, set.data(), static_cast<int32>(set.size()), 1, m_pShader, 0,
                                 static_cast<int32>(sizeof(RAIN_DROP)), 0) == 1)
            ++m_BatchesDrawn;
    }
}
