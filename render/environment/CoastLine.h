#pragma once
// One surf line along a coast: the points the world sends, the box the coast
// manager culls by, the line's surf setting and the waves whose points the
// manager packs into the coast renderer's instance arrays.

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"

#include <cstddef>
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

// A point of a wave: where it lies, the unit direction across the coast,
// how far its crest has run, its width and its alpha.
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
    float Age = 0.0f;
    float LifeTime = 0.0f;
    std::vector<COASTWAVEPOINT> Points;
};

// A place where the surf sprays, with the coast manager's spray effect it
// holds (-1: none) and the time the effect starts at, in milliseconds.
struct COASTEMITTER
{
    int32 SprayId = -1;
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    int32 Start = 0;
};

// TODO: least form (the issue "Sky, lakes, rivers and surf on screen"): the
// line keeps its points and the box around them; the offset records, the
// wave simulation with its pools and the spray emitters come with the coast
// renderer, so a line spawns no waves and no emitters of its own, its update
// moves nothing, and turning hidden or shown starts and stops no spray.
class CCoastLine
{
public:
    CCoastLine(CCoastManager* owner, int32 key, const COAST_PARAMETERS& setting);

    // The new setting; no points and an empty box.
    void Reset(const COAST_PARAMETERS& setting);
    // The points (none for fewer than two) and the box over every place the
    // offset can move them to.
    void Build(int32 count, const COAST_INPUT_POINT* points);
    void Finish() {}
    // Advances the waves by dt seconds; the kind-1 lines have their own step.
    void Update(float dt) { (void)dt; }
    void Hide() {}
    void Show() {}

    CCoastManager* GetOwner() const { return m_pOwner; }
    int32 GetKey() const { return m_Key; }
    const COAST_PARAMETERS& GetSetting() const { return m_Setting; }
    int32 GetKind() const { return m_Setting.Type; }
    float GetIntensity() const { return m_Setting.Intensity; }
    int32 GetPointCount() const { return static_cast<int32>(m_Points.size()); }
    const std::vector<COAST_INPUT_POINT>& GetPoints() const { return m_Points; }
    bool HasBounds() const { return m_BoundsMin.x <= m_BoundsMax.x; }

    uint8 m_Visible = 0;
    D3DXVECTOR3 m_BoundsMin;
    D3DXVECTOR3 m_BoundsMax;
    std::vector<COASTWAVE> m_Waves;
    std::vector<COASTEMITTER> m_Emitters;

private:
    CCoastManager* m_pOwner = nullptr;
    int32 m_Key = 0;
    COAST_PARAMETERS m_Setting;
    std::vector<COAST_INPUT_POINT> m_Points;
};
