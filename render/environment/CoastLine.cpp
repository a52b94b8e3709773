/*
 * Simulates surf along one coast line: the sent points become records moved off the coast, and
 * waves are chains of points laid over those records. A rebuild runs Reset, Build and
 * NormaliseSegments in that order, since Build adds to the length and box that Reset clears, and
 * random waves are placed by the shares NormaliseSegments works out. Update then either keeps one
 * standing wave over the whole line or ages, retires and spawns random ones. Waves, their points
 * and spray records come from pools, and RetireWave returns what the spawning methods took.
 */
#include "render/environment/CoastLine.h"

#include "platform/CrtRandom.h"
#include "render/environment/CoastManager.h"
#include "render/environment/RiverGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Both 0 and 1 can come up. Each call takes one number from the shared generator, so adding,
// dropping or reordering calls changes the waves that follow.
float Rand01() { return static_cast<float>(Platform::CrtRand()) / static_cast<float>(Platform::kCrtRandMax); }
float RandomIn(float a, float b) { return a + (b - a) * Rand01(); }

void Normalise2(float& x, float& z)
{
    const float length = std::sqrt(x * x + z * z);
    if (length > 0.0f) {
        x /= length;
        z /= length;
    }
}

// The sea level the spray starts above.
constexpr float kSprayHeight = 0.1f;

} // namespace

CCoastLine::CCoastLine(CCoastManager* owner, int32 key, const COAST_PARAMETERS& setting) : m_pOwner(owner), m_Key(key)
{
    Reset(setting);
}

// Held sprays go back to the owner here, so the owner has to outlive the line.
CCoastLine::~CCoastLine()
{
    HideEffects();
}

void CCoastLine::Reset(const COAST_PARAMETERS& setting)
{
    // Has to come before the new setting is stored, because the old kind decides. Live waves of a
    // random line are left alone.
    if (m_Setting.Type == 1)
        while (!m_Waves.Live().empty())
            RetireWave(m_Waves.Live().back());
    m_Setting = setting;
    m_Records.clear();
    m_Points.clear();
    m_TotalLength = 0.0f;
    m_PointCount = 0;
    m_BoundsMin = D3DXVECTOR3(FLT_MAX, FLT_MAX, FLT_MAX);
    m_BoundsMax = D3DXVECTOR3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
}

void CCoastLine::Build(int32 count, const COAST_INPUT_POINT* points)
{
    if (count < 2 || !points)
        return;
    m_Points.assign(points, points + count);
    // A repeated point has no direction to its neighbour.
    std::vector<COAST_INPUT_POINT> kept;
    kept.reserve(static_cast<size_t>(count));
    for (int32 i = 0; i < count; ++i)
        if (kept.empty() || kept.back().X != points[i].X || kept.back().Z != points[i].Z)
            kept.push_back(points[i]);
    if (kept.size() < 2)
        return;
    const int32 n = static_cast<int32>(kept.size());
    std::vector<float> sides;
    std::vector<float> xz(static_cast<size_t>(n) * 2);
    for (int32 i = 0; i < n; ++i) {
        xz[size_t(i) * 2] = kept[size_t(i)].X;
        xz[size_t(i) * 2 + 1] = kept[size_t(i)].Z;
    }
    ComputeSideVectors(xz.data(), 2, n, sides);
    m_PointCount = n;
    m_Records.assign(size_t(n), COAST_RECORD());
    for (int32 i = 0; i < n; ++i) {
        const COAST_INPUT_POINT& p = kept[size_t(i)];
        const float sx = sides[size_t(i) * 2];
        const float sz = sides[size_t(i) * 2 + 1];
        COAST_RECORD& r = m_Records[size_t(i)];
        r.X = p.X - p.Offset * sx;
        r.Y = p.Y;
        r.Z = p.Z - p.Offset * sz;
        // Points from the moved place back to the sent one; with an offset of 0 the two coincide
        // and the direction stays (0, 0).
        r.DirX = p.X - r.X;
        r.DirZ = p.Z - r.Z;
        Normalise2(r.DirX, r.DirZ);
        r.Offset = p.Offset;
        // The zero at each end lets the edge value ramp along the first and last segments. A line
        // of two points keeps 1, as it would otherwise be 0 along its whole length.
        r.Edge = (n > 2 && (i == 0 || i == n - 1)) ? 0.0f : 1.0f;
        if (i > 0) {
            COAST_RECORD& q = m_Records[size_t(i - 1)];
            const float dx = r.X - q.X, dy = r.Y - q.Y, dz = r.Z - q.Z;
            q.SegmentLength = std::sqrt(dx * dx + dy * dy + dz * dz);
            m_TotalLength += q.SegmentLength;
        }
        const D3DXVECTOR3 moved(r.X, r.Y, r.Z);
        const D3DXVECTOR3 sent(p.X, p.Y, p.Z);
        D3DXVec3Minimize(&m_BoundsMin, &m_BoundsMin, &moved);
        D3DXVec3Minimize(&m_BoundsMin, &m_BoundsMin, &sent);
        D3DXVec3Maximize(&m_BoundsMax, &m_BoundsMax, &moved);
        D3DXVec3Maximize(&m_BoundsMax, &m_BoundsMax, &sent);
    }
}

void CCoastLine::NormaliseSegments()
{
    for (size_t i = 0; i + 1 < m_Records.size(); ++i)
        m_Records[i].SegmentFraction = m_TotalLength > 0.0f ? m_Records[i].SegmentLength / m_TotalLength : 0.0f;
}

void CCoastLine::Update(float dt)
{
    if (m_Records.size() < 2)
        return;
    if (m_Setting.Type == 1)
        UpdateStatic();
    else
        UpdateRandom(dt);
}

COASTWAVEPOINT* CCoastLine::PointAtRecord(int32 record)
{
    const COAST_RECORD& r = m_Records[size_t(record)];
    COASTWAVEPOINT* point = m_WavePoints.Allocate();
    point->X = r.X;
    point->Z = r.Z;
    point->DirX = r.DirX;
    point->DirZ = r.DirZ;
    point->Advance = r.Offset;
    point->Alpha = r.Edge;
    point->Width = RandomIn(MinSpeed(), MaxSpeed());
    return point;
}

COASTWAVEPOINT* CCoastLine::PointOnSegment(int32 record, float t)
{
    const COAST_RECORD& a = m_Records[size_t(record)];
    const COAST_RECORD& b = m_Records[size_t(record) + 1];
    COASTWAVEPOINT* point = m_WavePoints.Allocate();
    point->X = a.X + (b.X - a.X) * t;
    point->Z = a.Z + (b.Z - a.Z) * t;
    point->DirX = a.DirX + (b.DirX - a.DirX) * t;
    point->DirZ = a.DirZ + (b.DirZ - a.DirZ) * t;
    Normalise2(point->DirX, point->DirZ);
    point->Advance = a.Offset + (b.Offset - a.Offset) * t;
    point->Alpha = a.Edge + (b.Edge - a.Edge) * t;
    point->Width = RandomIn(MinSpeed(), MaxSpeed());
    return point;
}

void CCoastLine::UpdateStatic()
{
    // The wave is made once and not aged afterwards, so its lifetime of 0 does not end it; it
    // stays until Reset retires it.
    if (!m_Waves.Live().empty())
        return;
    COASTWAVE* wave = m_Waves.Take();
    wave->Age = 0.0f;
    wave->LifeTime = 0.0f;
    wave->Points.clear();
    for (size_t i = 0; i < m_Records.size(); ++i)
        wave->Points.push_back(PointAtRecord(int32(i)));
}

void CCoastLine::UpdateRandom(float dt)
{
    // Runs before spawning, so a new wave is not aged by the step it appears in.
    UpdateWaves(dt);
    const float spawnPeriod = SpawnPeriod();
    const float spawnInterval = SpawnInterval();
    // No period or no line: nothing to spread waves over in time or place.
    if (!(WaveDensity() > 0.0f) || !(spawnPeriod > 0.0f) || !(m_TotalLength > 0.0f))
        return;
    const float timer = m_SpawnTimer + dt;
    // The timer wraps at the period, so the interval has to be below the period for waves to
    // appear. With a period of 10 and an interval of 4, a timer of 4.1 spawns and falls to 0.1.
    m_SpawnTimer = timer - spawnPeriod * std::floor(timer / spawnPeriod);
    // The gap is a share of the line: wave lengths of 20 to 40 on a line of 300 give 0.9 * 30 /
    // 300 = 0.09.
    const float minGap = 0.9f * 0.5f * (MinWaveLength() + MaxWaveLength()) / m_TotalLength;
    const float lifetime = RandomIn(MinLifetime(), MaxLifetime());
    m_UsedPositions.clear();
    if (!(m_SpawnTimer >= spawnInterval))
        return;
    m_SpawnTimer -= spawnInterval;
    // A line of 300 with a density of 0.1 asks for 30 waves, and a minimum length of 20 lowers
    // that to 15. NaN is replaced before the cast below, which is undefined for it.
    const double byDensity = std::trunc(double(m_TotalLength) * double(WaveDensity()));
    double count = byDensity;
    if (MinWaveLength() > 0.0f)
        count = std::min(count, std::trunc(double(m_TotalLength) / double(MinWaveLength())));
    count = std::clamp(std::isnan(count) ? 1.0 : count, 1.0, double(kMaxSpawnsPerUpdate));
    const int32 n = static_cast<int32>(count);
    for (int32 k = 0; k < n; ++k) {
        // With 0.1 on the timer, a period of 10 and an interval of 4, ages run from 0.1 down to
        // -5.9, which spreads the batch over time.
        const float age = m_SpawnTimer - Rand01() * (spawnPeriod - spawnInterval);
        if (lifetime <= age)
            break;
        // Three tries to keep clear of the other waves of this batch. Older live waves are not
        // looked at, and a wave that finds no place is dropped.
        for (int32 attempt = 0; attempt < 3; ++attempt) {
            const float position = Rand01();
            const bool spaced = std::all_of(m_UsedPositions.begin(), m_UsedPositions.end(),
                                            [&](float used) { return std::fabs(used - position) >= minGap; });
            if (!spaced)
                continue;
            m_UsedPositions.push_back(position);
            SpawnWave(age, lifetime, position);
            break;
        }
    }
}

void CCoastLine::SpawnWave(float age, float lifetime, float position)
{
    COASTWAVE* wave = m_Waves.Take();
    wave->Age = age;
    wave->LifeTime = lifetime;
    wave->EffectSpawned = 0;
    wave->Points.clear();
    // c is the wave's length and d its start, both as shares of the line; scaling the start by 1 -
    // c keeps the end on the line. With segment shares of 0.75 and 0.25, c = 0.2 and position 0.9,
    // d is 0.72: the first point lies at 0.96 of segment 0, the joint adds a point, and the
    // remaining 0.17 ends at 0.68 of segment 1.
    float c = RandomIn(MinWaveLength(), MaxWaveLength()) / m_TotalLength;
    float d = std::max(0.0f, 1.0f - c) * position;
    const int32 segments = static_cast<int32>(m_Records.size()) - 1;
    auto fraction = [&](int32 i) { return m_Records[size_t(i)].SegmentFraction; };
    auto share = [&](float part, int32 i) { return fraction(i) > 0.0f ? part / fraction(i) : 0.0f; };
    int32 i = 0;
    while (i < segments && d > fraction(i)) {
        d -= fraction(i);
        ++i;
    }
    if (i >= segments)
        return;
    wave->Points.push_back(PointOnSegment(i, share(d, i)));
    while (c + d > fraction(i)) {
        wave->Points.push_back(PointOnSegment(i, 1.0f));
        c -= fraction(i) - d;
        d = 0.0f;
        if (++i >= segments)
            return;
    }
    wave->Points.push_back(PointOnSegment(i, std::min(share(c + d, i), 1.0f)));
}

COASTWAVE* CCoastLine::InsertWave(float age, float lifetime, int32 count, const COASTWAVEPOINT* points)
{
    COASTWAVE* wave = m_Waves.Take();
    wave->Age = age;
    wave->LifeTime = lifetime;
    wave->EffectSpawned = 0;
    wave->Points.clear();
    for (int32 i = 0; points && i < count; ++i) {
        COASTWAVEPOINT* point = m_WavePoints.Allocate();
        *point = points[i];
        wave->Points.push_back(point);
    }
    return wave;
}

void CCoastLine::RetireWave(COASTWAVE* wave)
{
    // The points go back first, since clearing the list loses their addresses. The fields are
    // zeroed because Take hands an element out as it was left.
    for (COASTWAVEPOINT* point : wave->Points)
        m_WavePoints.Free(point);
    wave->Points.clear();
    wave->Age = 0.0f;
    wave->LifeTime = 0.0f;
    wave->EffectSpawned = 0;
    m_Waves.Free(wave);
}

void CCoastLine::UpdateWaves(float dt)
{
    const uint32 duration = m_pOwner ? m_pOwner->GetSprayLifetime() : 0u;
    const int32 step = static_cast<int32>(std::lround(double(dt) * 1000.0));
    // A freed element is replaced by the last live one, which this pass
    // does not visit again.
    size_t live = m_Effects.Live().size();
    for (size_t i = 0; i < live && i < m_Effects.Live().size(); ++i) {
        COASTEMITTER* effect = m_Effects.Live()[i];
        effect->Start += step;
        // A negative start would become a huge unsigned number and end the effect at once, so it
        // is tested first.
        if (effect->Start < 0 || uint32(effect->Start) < duration)
            continue;
        if (effect->SprayId != -1 && m_pOwner)
            m_pOwner->ReleaseSpray(effect->SprayId);
        effect->SprayId = -1;
        effect->Start = 0;
        m_Effects.Free(effect);
        // Free finds the element by its Position, so that is cleared only afterwards.
        effect->Position = 0;
        --live;
    }
    live = m_Waves.Live().size();
    for (size_t i = 0; i < live && i < m_Waves.Live().size(); ++i) {
        COASTWAVE* wave = m_Waves.Live()[i];
        wave->Age += dt;
        if (wave->Age >= wave->LifeTime) {
            RetireWave(wave);
            --live;
            continue;
        }
        // Only static lines spray, and they never age their wave here.
        if (m_Setting.Type == 1 && !wave->EffectSpawned && wave->Age > 0.65f * wave->LifeTime)
            SpawnSpray(*wave);
    }
}

void CCoastLine::SpawnSpray(COASTWAVE& wave)
{
    wave.EffectSpawned = 1;
    const size_t points = wave.Points.size();
    if (points < 2 || !m_pOwner)
        return;
    // The time since the wave passed 65% of its life, so the spray starts as far in as if it had
    // begun on time: an age of 6.6 out of 10 gives 100 ms.
    const float startSeconds = wave.Age - 0.65f * wave.LifeTime;
    const int32 start = static_cast<int32>(std::lround(double(startSeconds) * 1000.0));
    if (uint32(start) >= m_pOwner->GetSprayLifetime())
        return;
    // Keeps to the middle of the wave: 5 points give 0.8 to 3.2, and 3.2 means 0.2 of the way from
    // index 3 to index 4.
    const float along = (0.2f + 0.6f * Rand01()) * static_cast<float>(points - 1);
    const size_t index = std::min(static_cast<size_t>(along), points - 2);
    const float t = along - static_cast<float>(index);
    const COASTWAVEPOINT& a = *wave.Points[index];
    const COASTWAVEPOINT& b = *wave.Points[index + 1];
    const float offset = a.Advance + (b.Advance - a.Advance) * t;
    COASTEMITTER* effect = m_Effects.Take();
    effect->X = a.X + (b.X - a.X) * t + (a.DirX + (b.DirX - a.DirX) * t) * offset;
    effect->Y = kSprayHeight;
    effect->Z = a.Z + (b.Z - a.Z) * t + (a.DirZ + (b.DirZ - a.DirZ) * t) * offset;
    effect->Start = start;
    effect->SprayId = m_pOwner->AcquireSpray();
    m_pOwner->StartSpray(effect->SprayId, effect->X, effect->Y, effect->Z, effect->Start);
}

void CCoastLine::HideEffects()
{
    // The records stay live, and UpdateWaves ages them with or without a spray, so ShowEffects can
    // start a new one at the time reached.
    for (COASTEMITTER* effect : m_Effects.Live()) {
        if (effect->SprayId == -1)
            continue;
        if (m_pOwner)
            m_pOwner->ReleaseSpray(effect->SprayId);
        effect->SprayId = -1;
    }
}

void CCoastLine::ShowEffects()
{
    if (!m_pOwner)
        return;
    for (COASTEMITTER* effect : m_Effects.Live()) {
        if (effect->SprayId != -1)
            continue;
        effect->SprayId = m_pOwner->AcquireSpray();
        m_pOwner->StartSpray(effect->SprayId, effect->X, effect->Y, effect->Z, effect->Start);
    }
}
