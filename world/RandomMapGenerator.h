#pragma once
// The random-map generator: writes a world file from a random-map text.
//
// TODO: least form (issue "Island data and island files, island frames,
// world island placement, random-map templates, settings and island cache,
// the random map generator with its content distribution, and named area
// shapes"): nothing is generated; every generation fails with an empty path,
// so a random-map start runs the failure path.

#include "engine/base/ZQString.h"

class CRandomMapGenerator
{
public:
    explicit CRandomMapGenerator(const CZQStringW& outputFolder) : m_OutputFolder(outputFolder) {}
    // The written map's path for the map text; empty when nothing was written.
    CZQStringW GenerateFromName(const CZQStringW& /*mapText*/, bool /*multiplayer*/) { return CZQStringW(); }
    const CZQStringW& GetOutputFolder() const { return m_OutputFolder; }

private:
    CZQStringW m_OutputFolder;
};
