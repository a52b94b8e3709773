#pragma once
// Territory records: each object with an influence group spreads a circle of
// ground for its player. The object manager keeps them per island in the
// order they were added; that order, and the sequence numbers handed out by
// the manager's influence timer, decide who owns contested ground, so the
// records are plain values in vectors and never depend on addresses.
// A record outlives its object for a while as a lingering record (object
// HID 0), so ground does not fall back to nobody the moment a building goes.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

class CInOut;

struct CTerritoryRecord {
    int32 m_PlayerID = 0;
    // 0 once the object is gone.
    int32 m_ObjectID = 0;
    CFixedVector3 m_Position;
    int64 m_Radius = 0;
    // Sequence number of the manager's influence timer; larger is younger.
    int32 m_Time = 0;
    // Bit i for influence radius kind i (0..4).
    int32 m_InfluenceType = 0;
    // Handle of the circle on the render side; never stored.
    int32 m_Display = 0;
    // Dropped from the list, which keeps the place until the manager
    // compacts it; never stored and never handed out.
    bool m_Erased = false;
    // The manager's listing moment (and the HID) at which the object was
    // last found listed: while no object that a live record names has left
    // the registries since, the record needs no new look-up. Never stored.
    uint64 m_FoundAt = 0;
    int32 m_FoundHID = 0;

    bool IsLive() const { return m_ObjectID != 0; }
    // "PlayerID", "ObjectID", "Position", "Radius", "Time", "InfluenceType";
    // reading sets the display handle to 0.
    bool Serialize(CInOut& ar);
};

// The territory near-range in tiles, for the confirmation of kind bit 4.
// TODO: (searched "near-range", "near range", "TerritoryNearRange": the
// balancing's near-range is named as its service, never with a key) the
// global balancing group names no such member, so the value is
// kept here (0: never confirmed) and set only by the program and tests.
int32 GetTerritoryNearRange();
void SetTerritoryNearRange(int32 tiles);
