#pragma once
// A flocking animal: scenery that flies inside a box of air above its
// spawner, steered by its boid mind, faded in after its begin time and hidden
// while the island shows enough boids. Boids never touch the game: they draw
// from the platform's generator (never the game's random table), stand still
// while their spawner is far from the camera or the boid switch is off, take
// HIDs outside the game's range and are never saved (their spawners make new
// flocks when loaded). All of it runs on the thread that ticks the world.

#include "Components2/GOP/ObjectProperty.h"
#include "engine/base/FixedVector.h"
#include "platform/D3DXMath.h"
#include "platform/Rect.h"

#include <string>
#include <vector>

class CMindOfBoids;

class CPropertyBoid : public CObjectProperty {
public:
    static constexpr int32 kAnimA = 2010;
    static constexpr int32 kAnimB = 2011;
    static constexpr int32 kTickMs = 100;
    // Steering acceleration limit and smoothing factor (20.12).
    static constexpr int64 kMaxAcceleration = 16384;
    static constexpr int64 kSmoothing = 163;
    // Speed band (20.12 units per second).
    static constexpr int64 kMinSpeed = 4096;
    static constexpr int64 kMaxSpeed = 6144;
    // Height of the flight band above its ground (20.12).
    static constexpr int64 kBandHeight = 16384;
    // Squared render distance from the camera beyond which a flock stands still.
    static constexpr float kCameraCutOff = 50000.0f;
    static constexpr float kFadeStep = 0.01f;
    static constexpr int32 kGridRadius = 5;
    // A boid whose spawner is gone leaves at its begin time modulo this.
    static constexpr int32 kOrphanPeriod = 120000;
    // Closer than 0.2 (squared, 20.12) a member is always a neighbour.
    static constexpr int64 kAlwaysNeighbour = 163;
    static constexpr float kMaxBank = 1.0471976f;

    CPropertyBoid() = default;
    ~CPropertyBoid() override;

    void Create(int32 mode) override;
    void Destroy(int32 reason) override;
    void Update() override;
    void GetName(std::string& name) const override { name = "Boid"; }
    // Answers false: boids are never part of a saved game.
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetTypeID() const override { return PROPERTYTYPE_BOID; }
    bool NeedsUpdate() const override { return true; }
    int32 GetSize() const override;

    // Places the boid in the spawn area (tiles) of the home spawner and
    // gives it a new mind; three draws of the platform's generator (x, z,
    // height) and three more for the mind's first target. index is not used.
    void InitAtSpawner(const RECT& area, int32 home, int32 index);
    void SetBeginTick(int32 time) { m_BeginTick = time; }
    // Takes the mind over, deleting the previous one.
    void SetMind(CMindOfBoids* mind);
    CMindOfBoids* GetMind() const { return m_Mind; }
    const CFixedVector3& GetVelocity() const { return m_Dir; }
    void SetVelocity(const CFixedVector3& velocity) { m_Dir = velocity; }
    CFixedVector3 GetPosition() const;
    // The boids of the home spawner; empty without one.
    const std::vector<CPropertyBoid*>& GetHomeFlock() const;
    // Whether this boid is within the squared radius (20.12) of the other.
    bool IsNeighbour(const CPropertyBoid& other, int64 squaredRadius) const;
    // One unit ahead in the horizontal plane at the boid's height: the
    // heading of the velocity, (cos a, sin a, 0) x 0.5 doubled.
    CFixedVector3 GetLookAheadOffset() const;

    // The next position and velocity over dt ms; false without a mind.
    bool ComputeStep(int32 dt, CFixedVector3& position, CFixedVector3& velocity);
    // Moves the owner by ComputeStep; false without a mind.
    bool Step(int32 dt);

    // Radians of bank for a turn from the old to the new velocity, ±60°.
    static float BankAngle(const CFixedVector3& before, const CFixedVector3& after);
    // The render rotation of a boid flying along v with bank b.
    static D3DXQUATERNION Orientation(const CFixedVector3& v, float bank);
    // ⌊rand × span / 32767⌋ of the platform's generator, in double precision.
    static int64 RandomPart(int64 span);
    // Reports (debug builds) a boid running off the world's thread: the
    // platform's generator keeps its state per thread.
    static void AssertOnWorldThread();

    int32 GetHome() const { return m_Home; }
    int32 GetAnim() const { return m_Anim; }
    int32 GetAnimStartTime() const { return m_AnimStartTime; }
    int32 GetBeginTick() const { return m_BeginTick; }
    bool IsShown() const { return m_Visible; }
    int32 GetNextRandom() const { return m_NextRandom; }
    const CFixedVector3& GetSmoothedAcceleration() const { return m_SmoothedAcceleration; }

private:
    // All of it is local state: never saved, never in a checksum.
    int32 m_Home = 0;
    int32 m_Anim = kAnimA;
    int32 m_AnimStartTime = 0;
    int32 m_BeginTick = 0;
    bool m_Visible = true;
    int32 m_NextRandom = 0;
    CMindOfBoids* m_Mind = nullptr;
    CFixedVector3 m_SmoothedAcceleration;
    CFixedVector3 m_Dir;
};
