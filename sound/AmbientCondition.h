#pragma once
// Conditions under which an ambient emitter plays: the base always holds, an
// area holds for listener positions inside (or around) its boxes, and a check
// holds while enough objects of one type stand near the listener.

#include "platform/PlatformTypes.h"

#include <array>
#include <vector>

class CAmbientCondition
{
public:
    CAmbientCondition() = default;
    virtual ~CAmbientCondition() = default;
    // Called on the sound thread by the emitter that holds the condition.
    virtual bool Evaluate();

    // The emitter deletes a condition with this set together with itself.
    uint8 m_AutoDelete = 1;
};

class CAmbientArea : public CAmbientCondition
{
public:
    // Minimum x, y, z, then maximum x, y, z (y is height).
    using Box = std::array<float, 6>;

    CAmbientArea() = default;
    CAmbientArea(const float minimum[3], const float maximum[3]);
    CAmbientArea(const float centre[3], float halfX, float halfY, float halfZ);
    // A copy of another area's boxes and mode.
    explicit CAmbientArea(const CAmbientArea& definition);
    void AddBox(const float minimum[3], const float maximum[3]);
    bool Evaluate() override;

    // Set: the condition holds around the first box's ground rectangle,
    // within its height band, instead of inside the boxes.
    uint8 m_Excluding = 0;

    const std::vector<Box>& GetBoxes() const { return m_Boxes; }

private:
    std::vector<Box> m_Boxes;
};

class CAmbientConditionCheck : public CAmbientCondition
{
public:
    CAmbientConditionCheck(int32 guid, int32 onThreshold, int32 offThreshold, float minimumHeight,
                           float maximumHeight);
    // With hysteresis: on at the on threshold, off at or below the off one;
    // only for listener heights above the minimum and up to the maximum.
    bool Evaluate() override;
    bool IsActive() const { return m_Active != 0; }

private:
    int32 m_Guid;
    int32 m_OnThreshold;
    int32 m_OffThreshold;
    float m_MinimumHeight;
    float m_MaximumHeight;
    uint8 m_Active = 0;
};
