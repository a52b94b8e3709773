#pragma once
// A projectile: flies its owner on a parabola from the start to the target in
// a fixed time, pitches it over the flight, plays the flight and impact
// animations and sounds, and removes the owner a while after the impact. The
// position is integer 20.12 and part of the simulation; the pitch is a float
// quaternion for the render side only. The flight state is not saved.

#include "Components2/GOP/ObjectProperty.h"
#include "engine/base/FixedVector.h"

#include <string>

// The variation shooters create their projectiles with: the asset's first,
// whose configuration gives the projectile its render object.
constexpr int32 kProjectileVariation = 0;

class CPropertyBallisticObject : public CObjectProperty {
public:
    // Balancing "SequenceIDs" entries of the flight and the impact animation.
    static constexpr int32 kFlightSequence = 21;
    static constexpr int32 kImpactSequence = 22;
    // Ms the owner stays after the impact when its variation does not say.
    static constexpr int32 kDefaultRemaining = 3000;
    static constexpr int32 kTickMs = 100;
    static constexpr int32 kSoundChannel = 30;

    // Starts the flight from start to target (20.12) over flightTime ms with
    // the height added at mid-flight (20.12) and the total pitch over the
    // flight (20.12 radians).
    void Launch(const CFixedVector3& start, const CFixedVector3& target, int64 arcHeight, int64 pitchAngle,
                int32 flightTime);
    // Resets the flight whatever the mode; a savegame's flight is read after.
    void Notify(int32 mode) override;
    // A savegame keeps the flight, so a loaded projectile flies on, lands
    // and goes at the ticks the saved one would.
    bool Serialize(CInOut& ar, bool savegame) override;
    // One game tick (100 ms): the flight step and the impact, or the
    // countdown to the removal request after it.
    void Update() override;
    void GetName(std::string& name) const override { name = "PropertyBallisticObject"; }
    int32 GetTypeID() const override { return PROPERTYTYPE_BALLISTICOBJECT; }
    bool NeedsUpdate() const override { return true; }
    int32 GetSize() const override { return static_cast<int32>(sizeof(CPropertyBallisticObject)); }

    // The position along the flight after elapsed ms: the straight line plus
    // the arc. A flight time of 0 or below answers the target.
    static CFixedVector3 FlightPosition(const CFixedVector3& start, const CFixedVector3& target, int64 arcHeight,
                                        int32 elapsed, int32 flightTime);

    const CFixedVector3& GetStart() const { return m_Start; }
    const CFixedVector3& GetTarget() const { return m_Target; }
    // The impact point (the target).
    const CFixedVector3& GetImpact() const { return m_Target; }
    int64 GetArcHeight() const { return m_ArcHeight; }
    int64 GetPitchAngle() const { return m_PitchAngle; }
    int32 GetFlightTime() const { return m_FlightTime; }
    int32 GetElapsed() const { return m_Elapsed; }
    int32 GetRemaining() const { return m_Remaining; }
    bool IsActive() const { return m_Active; }
    bool IsFlightSequenceStarted() const { return m_FlightSequenceStarted; }

private:
    void Impact(const CFixedVector3& position);
    // Turns the owner about the pitch axis by the angle (20.12 radians).
    void Pitch(int64 angle) const;

    // All members are flight state, saved in savegames.
    CFixedVector3 m_Start;
    CFixedVector3 m_Target;
    int64 m_ArcHeight = 0;
    int64 m_PitchAngle = 0;
    int32 m_FlightTime = 0;
    int32 m_Elapsed = 0;
    int32 m_Remaining = kDefaultRemaining;
    bool m_Active = false;
    bool m_FlightSequenceStarted = false;
};
