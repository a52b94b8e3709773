#pragma once
// The render side's terrain as the object manager sees it: the world set-up
// creates it with the world's size, a base height and three values of its
// own; the island loaders fill it afterwards. It is only reached through the
// abstraction layer, so the simulation never waits for the renderer.

#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <map>
#include <tuple>
#include <vector>

class CALImplementation;

// TODO: least form for the world set-up: Create keeps its arguments. The
// height field, ground textures, island terrain files (LoadIslandTerrain,
// SaveIslandTerrain, ApplyHeightPatch) come with the issue "The world parts
// of the layer".
class CALTerrain
{
public:
    explicit CALTerrain(CALImplementation* layer) : m_Layer(layer) {}
    CALImplementation* GetLayer() const { return m_Layer; }
    void SetVisible(bool visible) { m_Visible = visible; }
    bool IsVisible() const { return m_Visible; }
    // After a game tick and per screen frame.
    // TODO: least form: the terrain's queued commands come with the issue
    // "The world parts of the layer"; nothing queues yet.
    void SwapQueues() {}
    void ApplyQueuedCommands() {}

    // The terrain keeps the first of the three values as a 16-bit value.
    bool Create(int32 width, int32 height, float baseHeight, int32 value1, int32 value2, int32 value3)
    {
        m_Width = width;
        m_Height = height;
        m_BaseHeight = baseHeight;
        m_Value1 = static_cast<uint16>(value1);
        m_Value2 = value2;
        m_Value3 = value3;
        ++m_CreateCount;
        m_Paintings.clear();
        return true;
    }

    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }
    float GetBaseHeight() const { return m_BaseHeight; }
    uint16 GetValue1() const { return m_Value1; }
    int32 GetValue2() const { return m_Value2; }
    int32 GetValue3() const { return m_Value3; }
    // How often Create ran on this terrain.
    int32 GetCreateCount() const { return m_CreateCount; }

    // Paints the ground texture (the low 16 bits of its GUID) over the square
    // of tiles around a centre tile from (2 x radius + 1) squared intensities
    // 0..255, row by row.
    // TODO: least form for the norias: the last painting of each centre and
    // texture is kept and counted; the ground textures come with the terrain
    // issue.
    void PaintGroundTexture(const POINT& centre, int32 radius, uint16 texture, const std::vector<uint8>& intensities)
    {
        SPainting& painting = m_Paintings[{centre.x, centre.y, texture}];
        painting.m_Radius = radius;
        painting.m_Intensities = intensities;
        ++m_PaintCount;
    }
    struct SPainting {
        int32 m_Radius = 0;
        std::vector<uint8> m_Intensities;
    };
    // The last painting at a centre with a texture, or null.
    const SPainting* FindPainting(const POINT& centre, uint16 texture) const
    {
        const auto found = m_Paintings.find({centre.x, centre.y, texture});
        return found != m_Paintings.end() ? &found->second : nullptr;
    }
    int32 GetPaintCount() const { return m_PaintCount; }

private:
    CALImplementation* m_Layer;
    bool m_Visible = false;
    int32 m_Width = 0;
    int32 m_Height = 0;
    float m_BaseHeight = 0.0f;
    uint16 m_Value1 = 0;
    int32 m_Value2 = 0;
    int32 m_Value3 = 0;
    int32 m_CreateCount = 0;
    std::map<std::tuple<LONG, LONG, uint16>, SPainting> m_Paintings;
    int32 m_PaintCount = 0;
};
