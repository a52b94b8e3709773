#pragma once
// The object under the mouse pointer. Each frame the visible objects with a
// selection take part with their look (GUID, variation, place, turn and
// size) and their hit-test priority; the pick ray through the pointer
// decides: the highest priority wins, among equals the nearest hit. Only the
// local player's view reads the result; it never enters the game state.

#include "platform/PlatformTypes.h"

class CBaseObject;

class CHoverTest
{
public:
    // A new frame's test along the ray (render floats, y up: the eye and the
    // unit direction); the last frame's winner is forgotten.
    void Begin(const float origin[3], const float direction[3]);
    // A frame without ray (the pointer is not over the world): nothing is hit.
    void BeginWithoutRay();
    // One object of the frame. Objects whose hit boxes the ray misses, and
    // every object of a frame without ray, change nothing.
    void Offer(const CBaseObject& object, int32 priority);
    // A look of its own that stands for the object of the HID (an icon over
    // it): the GUID's variation at the render position (y up), turned by the
    // quaternion (x, y, z, w) and scaled; a hit makes the HID the candidate.
    void OfferLook(int32 hid, int32 guid, int32 variation, const float at[3], const float turn[4], float scale,
                   int32 priority);
    // The HID of the frame's winner, -1 when nothing was hit.
    int32 GetWinner() const { return m_Winner; }

private:
    // The ray against the look of the GUID placed at the render position
    // (the object manager's position order: x, ground, height).
    void OfferPlaced(int32 hid, int32 guid, int32 variation, const float at[3], const float turn[4], float scale,
                     const int64 position[3], int32 priority);

    bool m_HasRay = false;
    float m_Origin[3] = {0.0f, 0.0f, 0.0f};
    float m_Direction[3] = {0.0f, 0.0f, 0.0f};
    int32 m_Winner = -1;
    int32 m_WinnerPriority = 0;
    float m_WinnerDistance = 0.0f;
};
