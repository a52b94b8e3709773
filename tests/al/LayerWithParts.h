#pragma once
// A layer without a render engine whose parts exist, as the game side's
// tests need it: the parts record what the game asks of them.

#include "al/ALImplementation.h"

namespace QuorTest
{
class CLayerWithParts : public CALImplementation
{
public:
    CLayerWithParts()
    {
        CreateParts();
        CreateTerrain();
    }
    CALObjectPoolManager& Pools() { return *GetObjectPoolManager(); }
    CALOverlays& Overlays() { return *GetOverlays(); }
    CALEnvironment& Environment() { return *GetEnvironment(); }
    CALInfluence& Influence() { return *GetInfluence(); }
    CALTerrain& Terrain() { return *GetTerrain(); }
    CALStreets& Streets() { return *GetStreets(); }
};
} // namespace QuorTest
