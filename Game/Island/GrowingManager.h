#pragma once
// The growing manager (the design's GrowingManager): objects that grow into
// the world, rise out of the ground or shrink away over game time, one
// entry per object HID in HID order. The world manager owns it, updates it
// every tick and saves it in its element "GrowingManager".
//
// Sizes and depths are 20.12 values in 64 bits; times are game milliseconds.
// The only random numbers are the game engine's table, drawn in StartGrowing
// (the duration first, then the target's extra).

#include "platform/PlatformTypes.h"

#include <map>

class CInOut;
class CWorldManager;

class CGrowingManager {
public:
    enum EGrowType : int32 { GROW_BY_SCALE = 0, GROW_BY_HEIGHT = 1, SHRINK_BY_SCALE_AND_DIE = 2 };

    struct SGrowingEntry {
        int64 m_GrowingStartSize = 0;
        int64 m_GrowingSize = 0;
        int32 m_GrowingStart = 0;
        int32 m_GrowingDuration = 0;
        int32 m_GrowingType = GROW_BY_SCALE;

        bool operator==(const SGrowingEntry&) const = default;
        bool Serialize(CInOut& ar);
    };

    explicit CGrowingManager(CWorldManager* world = nullptr) : m_World(world) {}

    // Starts (or replaces) the growth of an object; null when the object does not exist.
    const SGrowingEntry* StartGrowing(int32 hid, int64 startSize, int64 targetSize, int64 randomExtra, int32 type,
                                      int32 delay);
    // Advances every growth to the world's game time.
    void Update();
    void Clear() { m_GrowingMap.clear(); }
    // The map inside the current element ("m_GrowingMap" within it).
    bool Serialize(CInOut& ar);

    const std::map<int32, SGrowingEntry>& GetGrowingMap() const { return m_GrowingMap; }

private:
    CWorldManager* m_World;
    std::map<int32, SGrowingEntry> m_GrowingMap;
};

// The savegame form of the map: a "k" with the HID, then a "v" with the
// entry, per entry in HID order. Reading fails on an element without
// children and on an entry that does not read; entries read so far stay.
bool SerializeGrowingMap(CInOut& ar, std::map<int32, CGrowingManager::SGrowingEntry>& map);
// The "v" child of the current node; false when there is none.
bool SerializeGrowingValue(CGrowingManager::SGrowingEntry& entry, CInOut& ar);
// The growth type as the string member "GrowType"; an unknown name reads as 0.
bool SerializeGrowType(CInOut& ar, int32& type);
