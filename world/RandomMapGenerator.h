#pragma once
// The random-map generator: writes a world file from a random-map text.
//
// TODO: least form (issue "Island data and island files, island frames,
// world island placement, random-map templates, settings and island cache,
// the random map generator with its content distribution, and named area
// shapes"): nothing is generated; every generation fails with an empty path,
// so a random-map start runs the failure path.

#include "engine/base/ZQString.h"
#include "platform/CrtRandom.h"

#include <utility>
#include <vector>

// The generator's own random source: the classic runtime sequence on a state
// held by the generator, seeded with the map name's seed, so the same name
// draws the same numbers on every participant whatever else draws meanwhile.
class CRandomMapRandom
{
public:
    void Seed(uint32 seed) { m_State = seed; }
    // 0 to 32767.
    int32 Draw() { return Platform::CrtRandStep(m_State); }

    // For i from 1 to n - 1: swap element i with element draw % (i + 1).
    template <class T>
    void Shuffle(std::vector<T>& items)
    {
        for (size_t i = 1; i < items.size(); ++i)
            std::swap(items[i], items[static_cast<size_t>(Draw()) % (i + 1)]);
    }
    // For i from 0 to n - 1: swap element i with element draw % n (the
    // island slots, one island's slots in a resource pass, the pearl grounds).
    template <class T>
    void SlotShuffle(std::vector<T>& items)
    {
        for (size_t i = 0; i < items.size(); ++i)
            std::swap(items[i], items[static_cast<size_t>(Draw()) % items.size()]);
    }

private:
    uint32 m_State = 0;
};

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
