#pragma once
// The render-side pieces of the ship actions: the radius circle shown to
// the local player while the ship alone is selected, and the pooled effect
// objects (smoke, explosion, boarding). Nothing here feeds back into the
// simulation.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CFixedVector3;
class CHandle;

class CGameActionRadiusCircle {
public:
    // The circle type of the actions' border circles.
    static constexpr int32 kCircleType = 15;

    ~CGameActionRadiusCircle() { Hide(); }
    // Sets the type's colour (channels / 255) and flags (1, 1, 1, 0), takes
    // the radius and sets the circle flag; the circle itself is placed by Refresh.
    void Show(const int32 channels[4], int64 radius);
    // Removes any circle and clears the flag.
    void Hide();
    // Places the circle anew at the first selected object while the ship
    // exists and is the only selected object; hides it otherwise.
    void Refresh(int32 shipHID);
    bool IsShown() const { return m_Shown; }
    int32 GetCircleID() const { return m_CircleID; }
    int64 GetRadius() const { return m_Radius; }

private:
    int32 m_CircleID = 0;
    int64 m_Radius = 0;
    bool m_Shown = false;
};

namespace GameActionVisuals
{
// No end of its own (the effect stays until EndEffect).
constexpr int32 kEndless = -1;
// No sequence started.
constexpr int32 kNoSequence = -1;
// A pooled render object of the configuration at the object's position and
// rotation, as a handle (the pool's id + 1); 0 without a render layer or
// configuration. With a sequence entry (of the balancing "SequenceIDs")
// that sequence starts; with a lifetime other than kEndless the effect ends
// by itself after the sequence's length in the configuration plus that
// many ms.
int32 StartEffect(const CZQString& configuration, const CHandle* at, float scale,
                  int32 sequenceEntry = kNoSequence, int32 lifetime = kEndless);
// The same at a world point (20.12), turned about the vertical axis by the
// heading (20.12 degrees, the objects' sense of direction).
int32 StartEffectAt(const CZQString& configuration, const CFixedVector3& position, int64 heading, float scale,
                    int32 sequenceEntry = kNoSequence, int32 lifetime = kEndless);
// Ends the effect: at once, or fading out over the ms (its sequence ends).
void EndEffect(int32 id, int32 fadeTime = 0);
// Whether the pool holds the effect.
bool HasEffect(int32 id);
// Per game tick: the effects whose time is over go.
void RemoveDueEffects();
// The timed effects are forgotten (the world goes).
void ForgetTimedEffects();
} // namespace GameActionVisuals
