#pragma once
// The render side's terrain as the object manager sees it: the world set-up
// creates it with the world's size, a base height and three values of its
// own; the island loaders fill it afterwards. It is only reached through the
// abstraction layer, so the simulation never waits for the renderer.

#include "platform/PlatformTypes.h"

// TODO: least form for the world set-up: Create keeps its arguments. The
// height field, ground textures, island terrain files (LoadIslandTerrain,
// SaveIslandTerrain, ApplyHeightPatch) and the path through
// CALImplementation::GetTerrain come with the abstraction layer.
class CALTerrain
{
public:
    static CALTerrain& GetInstance()
    {
        static CALTerrain s_Terrain;
        return s_Terrain;
    }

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
        return true;
    }

    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }
    float GetBaseHeight() const { return m_BaseHeight; }
    uint16 GetValue1() const { return m_Value1; }
    int32 GetValue2() const { return m_Value2; }
    int32 GetValue3() const { return m_Value3; }
    // How often Create ran in this process.
    int32 GetCreateCount() const { return m_CreateCount; }

private:
    int32 m_Width = 0;
    int32 m_Height = 0;
    float m_BaseHeight = 0.0f;
    uint16 m_Value1 = 0;
    int32 m_Value2 = 0;
    int32 m_Value3 = 0;
    int32 m_CreateCount = 0;
};
