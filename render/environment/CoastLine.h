#pragma once
// One surf line along a coast: the points the world sends, the box the coast
// manager culls by, the line's surf setting and the waves whose points the
// manager packs into the coast renderer's instance arrays.

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"

#include "engine/services/FreeingObjectPool.h"

#include <cstddef>
#include <memory>
#include <vector>

class CCoastManager;

// The surf setting of commands 158 and 160, as the world sends it from
// "SurfSettings.xml"; the surf kind is the last word.
struct COAST_PARAMETERS
{
    float MinWaveWidth = 0.0f;
    float MaxWaveWidth = 0.0f;
    float MinWaveLength = 0.0f;
    float MaxWaveLength = 0.0f;
    float MinWaveLifeTime = 0.0f;
    float MaxWaveLifeTime = 0.0f;
    // Not in the file; the world always sends 1.
    float Intensity = 1.0f;
    // Written as a float by the world (the setting file's value).
    float Seed = 0.0f;
    float MinWaveSpawnDelay = 0.0f;
    float MaxWaveSpawnDelay = 0.0f;
    // 0 and 1 are drawn; a line of another kind is kept and run but never drawn.
    int32 Type = 0;
};
static_assert(sizeof(COAST_PARAMETERS) == 44, "surf setting: the commands' 44 bytes");
static_assert(offsetof(COAST_PARAMETERS, Intensity) == 24 && offsetof(COAST_PARAMETERS, Seed) == 28 &&
                  offsetof(COAST_PARAMETERS, Type) == 40,
              "surf setting: the intensity, the seed and the kind where the world writes them");

// A point of a command: x, y, z and the line's sideways offset there.
struct COAST_INPUT_POINT
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float Offset = 0.0f;
};
static_assert(sizeof(COAST_INPUT_POINT) == 16, "coast point: the commands' 16 bytes");

// One point of the line, moved off the coast by its offset: the moved
// position, the unit direction back to the sent point, the offset, the
// segment to the next record (length and share of the whole line) and
// whether it is an inner point (0 on the first and last of a line of more
// than two points).
struct COAST_RECORD
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float DirX = 0.0f;
    float DirZ = 0.0f;
    float Offset = 0.0f;
    float SegmentLength = 0.0f;
    float SegmentFraction = 0.0f;
    float Edge = 1.0f;
};
static_assert(sizeof(COAST_RECORD) == 36, "coast record: nine floats");

// A point of a wave: where it lies, the unit direction across the coast,
// the record's offset there (how far the crest runs), its speed and its
// edge value (the names are the coast manager's: advance, width, alpha).
struct COASTWAVEPOINT
{
    float X = 0.0f;
    float Z = 0.0f;
    float DirX = 0.0f;
    float DirZ = 0.0f;
    float Advance = 0.0f;
    float Width = 0.0f;
    float Alpha = 0.0f;
};
static_assert(sizeof(COASTWAVEPOINT) == 28, "wave point: seven floats");

// Age and lifetime in seconds; a negative age waits to appear.
struct COASTWAVE
{
    // The place in the line's list of live waves.
    int32 Position = 0;
    float Age = 0.0f;
    float LifeTime = 0.0f;
    uint8 EffectSpawned = 0;
    std::vector<COASTWAVEPOINT*> Points;
};

// A place where the surf sprays, with the coast manager's spray effect it
// holds (-1: none) and the milliseconds the effect has run.
struct COASTEMITTER
{
    int32 Position = 0;
    int32 SprayId = -1;
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    int32 Start = 0;
};

// Elements in blocks that live as long as the pool; a taken element
// stores its place in the live list in its first member, a freed one is
// replaced there by the last live element.
template <class T>
class CIndexedPool
{
public:
    explicit CIndexedPool(size_t perBlock) : m_PerBlock(perBlock) {}
    CIndexedPool(const CIndexedPool&) = delete;
    CIndexedPool& operator=(const CIndexedPool&) = delete;

    T* Take()
    {
        if (m_Free.empty()) {
            m_Blocks.push_back(std::make_unique<T[]>(m_PerBlock));
            T* block = m_Blocks.back().get();
            for (size_t i = m_PerBlock; i-- > 0;)
                m_Free.push_back(block + i);
        }
        T* taken = m_Free.back();
        m_Free.pop_back();
        taken->Position = static_cast<int32>(m_Live.size());
        m_Live.push_back(taken);
        return taken;
    }
    void Free(T* element)
    {
        const size_t at = static_cast<size_t>(element->Position);
        if (at >= m_Live.size() || m_Live[at] != element)
            return;
        T* last = m_Live.back();
        m_Live[at] = last;
        last->Position = static_cast<int32>(at);
        m_Live.pop_back();
        m_Free.push_back(element);
    }
    const std::vector<T*>& Live() const { return m_Live; }
    size_t Capacity() const { return m_Blocks.size() * m_PerBlock; }

private:
    size_t m_PerBlock;
    std::vector<std::unique_ptr<T[]>> m_Blocks;
    std::vector<T*> m_Free;
    std::vector<T*> m_Live;
};

// A surf line: the offset records of the sent points and a small
// simulation of waves on them. Random lines let short stretches of surf
// appear at random places and vanish; a static line (mode 1) has one wave
// over the whole line. The random numbers come from the C run time's
// generator, in a fixed order.
class CCoastLine
{
public:
    // The most waves one update spawns.
    static constexpr int32 kMaxSpawnsPerUpdate = 256;

    CCoastLine(CCoastManager* owner, int32 key, const COAST_PARAMETERS& setting);
    ~CCoastLine();
    CCoastLine(const CCoastLine&) = delete;
    CCoastLine& operator=(const CCoastLine&) = delete;

    // The new setting; no records and an empty box. A static line's wave
    // is retired first.
    void Reset(const COAST_PARAMETERS& setting);
    // The records of the points (none for fewer than two; repeated
    // neighbours are dropped) and the box over the sent and moved points.
    void Build(int32 count, const COAST_INPUT_POINT* points);
    // Every record's share of the line but the last's.
    void NormaliseSegments();
    // Advances the line by dt seconds: the static wave, or the random waves.
    void Update(float dt);
    void UpdateStatic();
    void UpdateRandom(float dt);
    // Ages the effects (in whole milliseconds) and the waves, retiring
    // those whose time is up.
    void UpdateWaves(float dt);
    // The line left the view: every spray effect goes back with its id.
    void HideEffects();
    // The line is seen: every effect record without a spray gets one,
    // placed and started where it was.
    void ShowEffects();

    // A live wave of the given points, for tools that lay surf by hand.
    COASTWAVE* InsertWave(float age, float lifetime, int32 count, const COASTWAVEPOINT* points);

    CCoastManager* GetOwner() const { return m_pOwner; }
    int32 GetKey() const { return m_Key; }
    const COAST_PARAMETERS& GetSetting() const { return m_Setting; }
    int32 GetKind() const { return m_Setting.Type; }
    float GetIntensity() const { return m_Setting.Intensity; }
    int32 GetPointCount() const { return m_PointCount; }
    const std::vector<COAST_RECORD>& GetRecords() const { return m_Records; }
    // The points as the command sent them.
    const std::vector<COAST_INPUT_POINT>& GetPoints() const { return m_Points; }
    float GetTotalLength() const { return m_TotalLength; }
    float GetSpawnTimer() const { return m_SpawnTimer; }
    bool HasBounds() const { return m_BoundsMin.x <= m_BoundsMax.x; }
    const std::vector<COASTWAVE*>& GetWaves() const { return m_Waves.Live(); }
    const std::vector<COASTEMITTER*>& GetEmitters() const { return m_Effects.Live(); }

    // The simulation's names of the setting's words, in their order.
    float MinWaveLength() const { return m_Setting.MinWaveWidth; }
    float MaxWaveLength() const { return m_Setting.MaxWaveWidth; }
    float MinSpeed() const { return m_Setting.MinWaveLength; }
    float MaxSpeed() const { return m_Setting.MaxWaveLength; }
    float MinLifetime() const { return m_Setting.MinWaveLifeTime; }
    float MaxLifetime() const { return m_Setting.MaxWaveLifeTime; }
    float WaveDensity() const { return m_Setting.Seed; }
    float SpawnInterval() const { return m_Setting.MinWaveSpawnDelay; }
    float SpawnPeriod() const { return m_Setting.MaxWaveSpawnDelay; }

    uint8 m_Visible = 0;
    D3DXVECTOR3 m_BoundsMin;
    D3DXVECTOR3 m_BoundsMax;

private:
    COASTWAVEPOINT* PointOnSegment(int32 record, float t);
    COASTWAVEPOINT* PointAtRecord(int32 record);
    void SpawnWave(float age, float lifetime, float position);
    void RetireWave(COASTWAVE* wave);
    // The spray of a breaking wave; only static lines would reach it.
    void SpawnSpray(COASTWAVE& wave);

    CCoastManager* m_pOwner = nullptr;
    int32 m_Key = 0;
    COAST_PARAMETERS m_Setting;
    int32 m_PointCount = 0;
    float m_SpawnTimer = 5.0f;
    float m_TotalLength = 0.0f;
    std::vector<COAST_RECORD> m_Records;
    std::vector<COAST_INPUT_POINT> m_Points;
    CIndexedPool<COASTWAVE> m_Waves {8};
    CFreeingObjectPool<COASTWAVEPOINT> m_WavePoints {32};
    CIndexedPool<COASTEMITTER> m_Effects {8};
    // The positions of the waves spawned in one update.
    std::vector<float> m_UsedPositions;
};
