#pragma once
// Flocking: a steering mind owns weighted behaviours, each proposing an
// acceleration (20.12, x z height), and adds them up. The boid mind keeps its
// boid inside the spawn volume and near, apart from and in line with the
// members of its flock. Scenery only: the targets come from the platform's
// generator, never from the game's random table, and nothing of the game
// reads a boid.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CPropertyBoid;

class CSteeringBehavior {
public:
    CSteeringBehavior() = default;
    virtual ~CSteeringBehavior() = default;
    CSteeringBehavior(const CSteeringBehavior&) = delete;
    CSteeringBehavior& operator=(const CSteeringBehavior&) = delete;

    // The proposed acceleration; dt (ms) is not used by any behaviour.
    virtual CFixedVector3 GetSteering(int32 dt);
    virtual int32 GetSize() const { return static_cast<int32>(sizeof(CSteeringBehavior)); }

    int32 GetWeight() const { return m_Weight; }
    void SetWeight(int32 weight) { m_Weight = weight; }

private:
    int32 m_Weight = 1;
};

// Heads for a target picked in the volume; steers back hard when the point
// one unit ahead leaves the volume.
class CBehaviorAvoidBorders : public CSteeringBehavior {
public:
    // area in tiles (right and bottom exclusive for the look-ahead test), the
    // band's heights 20.12. Picks the first target.
    CBehaviorAvoidBorders(CPropertyBoid* boid, int32 weight, const RECT& area, int64 minHeight, int64 maxHeight);

    CFixedVector3 GetSteering(int32 dt) override;
    int32 GetSize() const override { return static_cast<int32>(sizeof(CBehaviorAvoidBorders)); }

    // A new target on a tile corner of the area inside the band: three
    // draws of the platform's generator (x, z, height).
    void PickTarget();
    // The target with the extra height added.
    CFixedVector3 GetTarget() const;
    void SetTarget(const CFixedVector3& target) { m_Target = target; }
    void SetExtraHeight(int64 height) { m_ExtraHeight = height; }
    int64 GetExtraHeight() const { return m_ExtraHeight; }
    const RECT& GetArea() const { return m_Area; }
    int64 GetMinHeight() const { return m_MinHeight; }
    int64 GetMaxHeight() const { return m_MaxHeight; }

    // Distance below which a new target is picked (3.0).
    static constexpr int64 kTargetReach = 12288;
    static constexpr int64 kInsideStrength = 819;
    static constexpr int64 kOutsideStrength = 8192;

private:
    RECT m_Area;
    int64 m_MinHeight;
    int64 m_MaxHeight;
    int64 m_ExtraHeight = 0;
    CFixedVector3 m_Target;
    CPropertyBoid* m_Boid;
};

// What separation, alignment and cohesion share: the steered boid and the
// radius of the neighbours they count.
class CBehaviorBoidFlock : public CSteeringBehavior {
public:
    CBehaviorBoidFlock(CPropertyBoid* boid, int64 radius);

    int64 GetRadius() const { return m_Radius; }
    int64 GetSquaredRadius() const { return m_SquaredRadius; }

protected:
    // The mind's neighbours that pass the boid's neighbour test at this radius.
    std::vector<CPropertyBoid*> CountedNeighbours() const;

    CPropertyBoid* m_Boid;
    int64 m_Radius;
    int64 m_SquaredRadius;
};

// Away from the closest members, falling off with the distance.
class CBehaviorBoidSeparation : public CBehaviorBoidFlock {
public:
    using CBehaviorBoidFlock::CBehaviorBoidFlock;
    CFixedVector3 GetSteering(int32 dt) override;
    int32 GetSize() const override { return static_cast<int32>(sizeof(CBehaviorBoidSeparation)); }
};

// Towards the members' velocities.
class CBehaviorBoidAlignment : public CBehaviorBoidFlock {
public:
    using CBehaviorBoidFlock::CBehaviorBoidFlock;
    CFixedVector3 GetSteering(int32 dt) override;
    int32 GetSize() const override { return static_cast<int32>(sizeof(CBehaviorBoidAlignment)); }
};

// Towards the members' centre.
class CBehaviorBoidCohesion : public CBehaviorBoidFlock {
public:
    using CBehaviorBoidFlock::CBehaviorBoidFlock;
    CFixedVector3 GetSteering(int32 dt) override;
    int32 GetSize() const override { return static_cast<int32>(sizeof(CBehaviorBoidCohesion)); }
};

class CSteeringMind {
public:
    CSteeringMind() = default;
    explicit CSteeringMind(const std::vector<CSteeringBehavior*>& behaviors);
    virtual ~CSteeringMind();
    CSteeringMind(const CSteeringMind&) = delete;
    CSteeringMind& operator=(const CSteeringMind&) = delete;

    // The sum of the behaviours (unweighted), height 0.
    virtual CFixedVector3 GetSteering(int32 dt);
    virtual int32 GetSize() const;

    // The mind owns the behaviour from here on; null is ignored.
    void AddBehavior(CSteeringBehavior* behavior);
    // Deletes the behaviour when it is the mind's.
    void RemoveBehavior(CSteeringBehavior* behavior);
    const std::vector<CSteeringBehavior*>& GetBehaviors() const { return m_Behaviors; }

protected:
    int32 BehaviorsSize() const;

    std::vector<CSteeringBehavior*> m_Behaviors;
};

class CMindOfBoids : public CSteeringMind {
public:
    static constexpr int32 kBorderWeight = 3;
    static constexpr int32 kSeparationWeight = 5;
    static constexpr int32 kAlignmentWeight = 5;
    static constexpr int32 kCohesionWeight = 4;
    static constexpr int64 kSeparationRadius = 2048;
    static constexpr int64 kAlignmentRadius = 11264;
    static constexpr int64 kCohesionRadius = 18432;

    // The area in tiles and the flight band (20.12).
    CMindOfBoids(CPropertyBoid* boid, int32 left, int32 top, int32 right, int32 bottom, int64 minHeight,
                 int64 maxHeight);

    // Σ behaviour × weight, neither normalised nor limited.
    CFixedVector3 GetSteering(int32 dt) override;
    int32 GetSize() const override;

    // The flock members within the neighbour radius, in flock order; the
    // extra height (20.12) lifts the band and the target.
    void UpdateNeighbours(int64 extraHeight);
    const std::vector<CPropertyBoid*>& GetNeighbours() const { return m_Neighbours; }
    CFixedVector3 GetTarget() const { return m_Borders->GetTarget(); }
    // Centre (tiles), middle height, size (tiles) and height range (20.12)
    // of the volume, for the debug drawing.
    void GetArea(int32 centre[2], int64& middleHeight, int32 size[2], int64& heightRange) const;
    CBehaviorAvoidBorders* GetBorders() const { return m_Borders; }
    int64 GetNeighbourRadius() const { return m_NeighbourRadius; }

private:
    std::vector<CPropertyBoid*> m_Neighbours;
    int64 m_NeighbourRadius = kCohesionRadius;
    CBehaviorAvoidBorders* m_Borders = nullptr;
    CPropertyBoid* m_Boid;
};

// The squared distance of two points (20.12), as the flock tests take it:
// beyond 31 bits it reads as 0x7FFFFFFF.
int64 FlockSquaredDistance(const CFixedVector3& a, const CFixedVector3& b);
