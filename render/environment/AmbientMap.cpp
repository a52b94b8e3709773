/*
 * Turns the stored ambient areas into one current set of settings for a point on the map. Global
 * areas are mixed by inverse distance as the base, then the local areas listed in the point's grid
 * cell are laid over it one after another. Update does this at the camera target and turns the
 * light direction; the modifiers then change the same current settings in place, so they have to
 * come after the blend, which starts afresh each time. The grid must be built before local areas
 * are added, because only adding an area fills the cells.
 */
#include "render/environment/AmbientMap.h"

#include "platform/D3DXMath.h"
#include "render/core/RenderEngine.h"
#include "render/disaster/DisasterRenderer.h"
#include "render/effects/LightManager.h"
#include "render/environment/CameraManager.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Both fills are neutral when applied: a factor of 1 multiplies nothing away and an offset of 0
// adds nothing.
void ResetAmbientModifier(AmbientModifier& record, int32 mode)
{
    const float neutral = mode != 0 ? 1.0f : 0.0f;
    for (float& value : record.Values)
        value = neutral;
    record.Mode = mode;
}

namespace {

void Normalise2(float* v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    if (length > 0.0f) {
        v[0] /= length;
        v[1] /= length;
    }
}

void Normalise3(float* v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0.0f) {
        for (int32 i = 0; i < 3; ++i)
            v[i] /= length;
    }
}

// Where each of a modifier's 31 values lands in the settings' 55 floats;
// -1 for the colours' alpha words, which are carried but not applied.
constexpr int32 kModifierTargets[AmbientModifier::kValueCount] = {
    0,  1,  2,  -1,     // ambient colour
    4,  5,  6,  -1,     // diffuse colour
    48, 49,             // the two wind factors
    46, 47,             // wind
    12, 13, 14, 15,     // density, turbidity, g, scatter start
    16, 17, 18, -1,     // sun colour
    20, 21, 22, -1,     // fog horizon colour
    24, 25, 26, -1,     // fog zenith colour
    38, 39,             // wave height
    44,                 // choppiness
};
constexpr float kPi = 3.14159265358979323846f;
// The ambient and diffuse colours and the wind factors never take a negative offset.
constexpr int32 kFirstSummedValue = 10;

} // namespace

// The light direction has no default of its own and must be set here. The vector's length is about
// 2.387, so it becomes roughly (-0.042, -0.838, 0.545).
AMBIENT_SETTINGS::AMBIENT_SETTINGS()
{
    float direction[3] = {-0.1f, -2.0f, 1.3f};
    Normalise3(direction);
    std::memcpy(LightDirection, direction, sizeof(LightDirection));
    InitWaterDescription(Water);
}

void AMBIENT_SETTINGS::ToFloats(float* out) const { std::memcpy(out, this, sizeof(*this)); }

void AMBIENT_SETTINGS::FromFloats(const float* in) { std::memcpy(static_cast<void*>(this), in, sizeof(*this)); }

void AMBIENT_SETTINGS::Scale(float w)
{
    float values[kFloatCount];
    ToFloats(values);
    for (float& value : values)
        value *= w;
    FromFloats(values);
}

void AMBIENT_SETTINGS::Add(const AMBIENT_SETTINGS& other)
{
    float values[kFloatCount];
    float added[kFloatCount];
    ToFloats(values);
    other.ToFloats(added);
    for (int32 i = 0; i < kFloatCount; ++i)
        values[i] += added[i];
    FromFloats(values);
}

void AMBIENT_SETTINGS::Lerp(const AMBIENT_SETTINGS& area, float w)
{
    float values[kFloatCount];
    float target[kFloatCount];
    ToFloats(values);
    area.ToFloats(target);
    for (int32 i = 0; i < kFloatCount; ++i)
        values[i] = values[i] * w + target[i] * (1.0f - w);
    FromFloats(values);
}

CAmbientMap::CAmbientMap(CRenderEngine* renderEngine) : engine(renderEngine) {}

CAmbientMap::~CAmbientMap() = default;

// The payload must hold a full 248 bytes, as the copy overwrites the whole pooled object. The pool
// keeps ownership; the lists and cells hold plain pointers, and the returned one is what
// RemoveArea takes.
AMBIENTAREA* CAmbientMap::AddArea(const uint8* payload)
{
    AMBIENTAREA* area = m_Pool.Allocate();
    std::memcpy(static_cast<void*>(area), payload, sizeof(AMBIENTAREA));
    if (area->kind == 0)
        m_Globals.push_back(area);
    else if (HasGrid())
        InsertIntoGrid(area);
    ++m_AreaCount;
    return area;
}

// The kind, position and outer radius must be the same as when the area was added, since they
// decide which list or cells are searched. The pointers go before the pool gets the object back,
// or Blend would read a freed area.
void CAmbientMap::RemoveArea(AMBIENTAREA* area)
{
    if (!area)
        return;
    if (area->kind != 0) {
        RemoveFromGrid(area);
    } else {
        const auto found = std::find(m_Globals.begin(), m_Globals.end(), area);
        if (found != m_Globals.end())
            m_Globals.erase(found);
    }
    m_Pool.Free(area);
    --m_AreaCount;
}

void CAmbientMap::EnsureGrid()
{
    if (HasGrid() || !engine)
        return;
    const auto* terrain = dynamic_cast<const CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN));
    const CTerrainData* data = terrain ? terrain->GetTerrainData() : nullptr;
    if (data)
        BuildGrid(data->sizeX, data->sizeZ);
}

void CAmbientMap::BuildGrid(float sizeX, float sizeZ)
{
    if (HasGrid())
        return;
    // The extra cell takes points on the far edge: a size of 1024 gives 8 + 1 = 9 columns, and x =
    // 1024 falls in column 8.
    m_GridWidth = static_cast<int32>(sizeX / kCellSize) + 1;
    m_GridHeight = static_cast<int32>(sizeZ / kCellSize) + 1;
    if (m_GridWidth < 1 || m_GridHeight < 1) {
        m_GridWidth = m_GridHeight = 0;
        return;
    }
    m_Cells.assign(static_cast<size_t>(m_GridWidth) * static_cast<size_t>(m_GridHeight), {});
}

// Visits the cells under the square around the outer circle, clipped to the grid. For x = 300 and
// an outer radius of 100, 200 / 128 and 400 / 128 truncate to columns 1 to 3. Without a grid the
// height is 0 and nothing is visited.
template <class Step>
void CAmbientMap::ForEachCell(const AMBIENTAREA& area, Step step)
{
    const float f = 1.0f / kCellSize;
    const int32 firstRow = static_cast<int32>(f * (area.z - area.outerRadius));
    const int32 lastRow = static_cast<int32>(f * (area.z + area.outerRadius));
    const int32 firstColumn = static_cast<int32>(f * (area.x - area.outerRadius));
    const int32 lastColumn = static_cast<int32>(f * (area.x + area.outerRadius));
    for (int32 row = std::max(firstRow, 0); row <= lastRow && row < m_GridHeight; ++row)
        for (int32 column = std::max(firstColumn, 0); column <= lastColumn && column < m_GridWidth; ++column)
            step(m_Cells[static_cast<size_t>(column + row * m_GridWidth)]);
}

// Cell order is the order of adding, and Blend lays later areas over earlier ones.
void CAmbientMap::InsertIntoGrid(AMBIENTAREA* area)
{
    ForEachCell(*area, [area](std::vector<AMBIENTAREA*>& cell) { cell.push_back(area); });
}

void CAmbientMap::RemoveFromGrid(AMBIENTAREA* area)
{
    ForEachCell(*area, [area](std::vector<AMBIENTAREA*>& cell) {
        const auto found = std::find(cell.begin(), cell.end(), area);
        if (found != cell.end())
            cell.erase(found);
    });
}

void CAmbientMap::Update()
{
    if (!m_Enabled || m_Globals.empty() || !engine)
        return;
    auto* cameras = dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA));
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    if (!camera)
        return;
    const float* target = camera->GetTarget();
    Blend(target[0], target[2]);
    const auto* lights = dynamic_cast<const CLightManager*>(engine->GetManager(MANAGER_LIGHT));
    const CLight* sun = lights ? lights->GetDirectionalLight() : nullptr;
    if (!sun || !sun->IsBoundToCamera())
        return;
    float view[2] = {camera->GetDirection()[0], camera->GetDirection()[2]};
    Normalise2(view);
    // Depends on the fresh blend above: turning the direction again without a new Blend would add
    // up the rotation. The rotation about Y leaves the light's height unchanged.
    const float angle = -(std::atan2(view[1], view[0]) + m_Current.CamYRotOffset + kPi);
    D3DXMATRIX rotation;
    D3DXMatrixRotationY(&rotation, angle);
    const D3DXVECTOR3 direction(m_Current.LightDirection[0], m_Current.LightDirection[1], m_Current.LightDirection[2]);
    D3DXVECTOR3 turned;
    D3DXVec3TransformCoord(&turned, &direction, &rotation);
    m_Current.LightDirection[0] = turned.x;
    m_Current.LightDirection[1] = turned.y;
    m_Current.LightDirection[2] = turned.z;
}

void CAmbientMap::Blend(float x, float z)
{
    if (m_Globals.empty()) {
        m_Current = AMBIENT_SETTINGS();
    } else {
        std::vector<float> distances;
        distances.reserve(m_Globals.size());
        float s = 0.0f;
        for (const AMBIENTAREA* area : m_Globals) {
            distances.push_back(std::hypot(area->x - x, area->z - z));
            s += distances.back();
        }
        // Each weight is (s / distance) / t, so the weights add up to 1. Distances of 100 and 300
        // give s = 400, shares of 4 and 1.333, t = 5.333 and weights of 0.75 and 0.25.
        float t = 0.0f;
        size_t atCentre = m_Globals.size();
        for (size_t i = 0; i < distances.size(); ++i) {
            if (distances[i] != 0.0f)
                t += s / distances[i];
            else if (atCentre == m_Globals.size())
                atCentre = i;
        }
        const bool allFull = m_Globals.size() == 1 || s == 0.0f || t == 0.0f;
        // The sum has to start from zeros, because default settings are not zero.
        float zero[AMBIENT_SETTINGS::kFloatCount] = {};
        m_Current.FromFloats(zero);
        for (size_t i = 0; i < m_Globals.size(); ++i) {
            float w = 1.0f;
            // On the centre of one area among others its weight is undefined: it takes it all.
            if (!allFull)
                w = atCentre != m_Globals.size() ? (i == atCentre ? 1.0f : 0.0f) : (s / distances[i]) / t;
            AMBIENT_SETTINGS part = m_Globals[i]->settings;
            part.Scale(w);
            m_Current.Add(part);
        }
    }
    if (HasGrid()) {
        // A point off the terrain uses the nearest border cell.
        const int32 column = std::clamp(static_cast<int32>(x / kCellSize), 0, m_GridWidth - 1);
        const int32 row = std::clamp(static_cast<int32>(z / kCellSize), 0, m_GridHeight - 1);
        for (const AMBIENTAREA* area : GetCell(column, row)) {
            const float d = std::hypot(area->x - x, area->z - z);
            const float band = area->outerRadius - area->innerRadius;
            float w = 0.0f;
            // Without a falloff band the edge is hard: full inside the inner radius, none outside.
            if (band <= 0.0f) {
                w = d <= area->innerRadius ? 0.0f : 1.0f;
            } else {
                // w is the share kept of the result so far. With radii 50 and 150, a distance of
                // 100 and exponent 2, t is 0.5 and w 0.25, so the area supplies 75 percent. Past
                // the outer radius w is 1 and the area has no effect, which matters because cells
                // reach beyond the circle.
                const float t = std::min(std::max(d - area->innerRadius, 0.0f) / band, 1.0f);
                w = std::pow(t, area->exponent);
            }
            m_Current.Lerp(area->settings, w);
        }
    }
    // A mix of unit vectors is usually shorter than one; if they cancel out, the zero vector
    // stays.
    Normalise2(m_Current.Wind);
    Normalise3(m_Current.LightDirection);
}

// The list is emptied first, so modifiers pushed by hand beforehand are lost here; those need
// ApplyPushedModifiers.
void CAmbientMap::ApplyModifiers()
{
    m_Modifiers.clear();
    auto* disasters = engine ? dynamic_cast<CDisasterRenderer*>(engine->GetRenderer(RENDERER_DISASTER)) : nullptr;
    if (disasters)
        disasters->PushAmbientModifiers(*this);
    ApplyPushedModifiers();
}

// Factors do not multiply up: the smallest wins, and one above 1 has no effect. Among offsets the
// largest wins for the first ten values, while later ones are summed. With factors 0.5 and 0.8 and
// offsets 0.2 and 0.3, an ambient colour of 0.4 becomes 0.4 * 0.5 + 0.3 = 0.5; a summed value
// would become 0.7. The list is kept, so a second call applies it again.
void CAmbientMap::ApplyPushedModifiers()
{
    if (m_Modifiers.empty())
        return;
    float values[AMBIENT_SETTINGS::kFloatCount];
    m_Current.ToFloats(values);
    for (int32 i = 0; i < AmbientModifier::kValueCount; ++i) {
        const int32 target = kModifierTargets[i];
        if (target < 0)
            continue;
        float mul = 1.0f;
        float add = 0.0f;
        for (const AmbientModifier& modifier : m_Modifiers) {
            const float value = modifier.Values[i];
            if (modifier.Mode != 0)
                mul = std::min(mul, value);
            else if (i < kFirstSummedValue)
                add = std::max(add, value);
            else
                add += value;
        }
        values[target] = values[target] * mul + add;
    }
    m_Current.FromFloats(values);
    // Offsets can push these values out of range and change the wind's length, so both are
    // restored last.
    m_Current.Density = std::max(m_Current.Density, 0.0f);
    m_Current.Turbidity = std::max(m_Current.Turbidity, 0.0f);
    m_Current.ScatterStart = std::clamp(m_Current.ScatterStart, 0.0f, 1.0f);
    Normalise2(m_Current.Wind);
}
