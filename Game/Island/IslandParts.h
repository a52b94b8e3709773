#pragma once
// The island's owned neighbours: the animal grid (its rules come later), the
// noria records and the noria influence of a tile.

#include "engine/base/Access.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <cstdint>
#include <vector>

class CInOut;
class CIsland;

// The cells of the ambient animals over the island's rectangle (one cell a
// tile), four 32-bit values per cell. The herds compare channel 1 with 0:
// a positive value makes a herd move on, and its flight prefers lower values.
class CAnimalGrid
{
public:
    static constexpr int32 kChannels = 4;
    // The largest side a stored grid may have (tiles).
    static constexpr int32 kMaxSide = 2048;

    CAnimalGrid(int32 left, int32 top, int32 width, int32 height);
    // "Left", "Top", "Width", "Height" and "Cells" (every cell's four values,
    // row after row); reading takes the stored rectangle.
    bool Serialize(CInOut& ar);
    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }
    // 0 outside the grid or for a channel outside 0..3.
    int32 GetValue(int32 channel, int32 tileX, int32 tileZ) const;
    int32 GetValueAt(int32 channel, int64 x, int64 z) const;
    void SetValue(int32 channel, int32 tileX, int32 tileZ, int32 value);

private:
    int32 Index(int32 channel, int32 tileX, int32 tileZ) const;

    int32 m_Left;
    int32 m_Top;
    int32 m_Width;
    int32 m_Height;
    std::vector<int32> m_Cells;
};

// One noria and the greening it spreads: three layers that grow from a
// start radius to an end radius over their ticks, the textures they paint
// and the green objects planted inside. Tiles and ticks of 100 ms.
struct SNoriaRecord {
    static constexpr int32 kLayers = 3;
    enum EStatus : int32 { STATUS_RECEDED = 0, STATUS_RECEDING = 1, STATUS_GROWING = 2, STATUS_GROWN = 3 };

    int32 m_NoriaHID = -1;
    int32 m_IslandID = 0;
    POINT m_Pos {0, 0};
    int32 m_Centered = 0;
    int32 m_Radius = 0;
    int32 m_TicksNeeded[kLayers] = {};
    int32 m_GrowSpeed[kLayers] = {};
    int32 m_EndRadius[kLayers] = {};
    int32 m_TextureGUID[kLayers] = {};
    int32 m_StartRadius[kLayers] = {};
    int32 m_StartRadiusTicks[kLayers] = {};
    int32 m_StartTime = -1;
    int32 m_Status = STATUS_GROWING;
    // 0 entries keep the places of objects that could not be planted.
    std::vector<int32> m_GreenObjects;
    int32 m_TicksPerObject = 10;
    // Derived: the value applied at each tile of the square per layer, row
    // by row (dy = -r..r, in each row dx = -r..r); rebuilt after loading.
    std::vector<uint8> m_Buffers[kLayers];

    // The largest of m_TicksNeeded.
    int32 GetTotalTicks() const;
    // The side of the square, 2 r + 1.
    int32 GetSide() const { return 2 * m_Radius + 1; }
    bool Serialize(CInOut& ar);
};

// The noria influence of one tile.
struct SNoriaInfluence {
    int32 layer1 = 0;
    int32 layer2 = 0;
    int32 layer3 = 0;
    int32 max1 = 0;
    int32 max2 = 0;
    int32 max3 = 0;

    bool operator==(const SNoriaInfluence&) const = default;
    bool Serialize(CInOut& ar);
};
