#pragma once
// The overlay part of the abstraction layer: developer overlays and the
// drag rectangle drawn into the world, rebuilt every frame. Render units are
// tiles; colours are r, g, b, a floats.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CALImplementation;

// TODO: least form for the clipper's overlays: every call is recorded as a
// command of the frame, which Clear drops; drawing them comes with the
// render layer.
class CALOverlays {
public:
    enum ECommand : int32 { QUAD, RECT_QUAD, QUAD_CORNERS, LINES, FLOATING_TEXT, BOX, LINE, CIRCLE };
    struct SCommand {
        int32 m_Command = QUAD;
        // Quads: x0, y0, x1, y1, height; corners and lines: x, height, y per
        // point; boxes: the centre (x, height, y), then the full extents;
        // circles: the centre (x, height, y), then the radius.
        std::vector<float> m_Values;
        float m_Colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float m_Width = 0.0f;
        // Lines: +1 (AddLines) or -1 (AddLinesMode2).
        int32 m_Mode = 0;
        CZQStringW m_Text;
    };

    explicit CALOverlays(CALImplementation* layer) : m_Layer(layer) {}
    CALImplementation* GetLayer() const { return m_Layer; }
    // After a game tick and per screen frame.
    // TODO: least form: the overlay pools and their render commands come with
    // the issue "What the GUI and the player's marks draw through the layer";
    // the commands stay recorded until Clear.
    void SwapQueues() {}
    void ApplyQueuedCommands() {}
    // The final release after the game's shut-down.
    void Reset() { m_Commands.clear(); }

    void AddQuad(float x0, float y0, float x1, float y1, float height, const float colour[4])
    {
        Push(QUAD, {x0, y0, x1, y1, height}, colour);
    }
    void AddRectQuad(float x0, float y0, float x1, float y1, float height, const float colour[4])
    {
        Push(RECT_QUAD, {x0, y0, x1, y1, height}, colour);
    }
    // Four points of x, height, y.
    void AddQuadCorners(const float points[12], const float colour[4])
    {
        Push(QUAD_CORNERS, std::vector<float>(points, points + 12), colour);
    }
    void AddLines(const std::vector<float>& points, const float colour[4], float width)
    {
        Push(LINES, points, colour).m_Width = width;
        m_Commands.back().m_Mode = 1;
    }
    void AddLinesMode2(const std::vector<float>& points, const float colour[4], float width)
    {
        Push(LINES, points, colour).m_Width = width;
        m_Commands.back().m_Mode = -1;
    }
    // An outlined box around the centre (x, height, y) with the full extents
    // (x, height, y).
    void AddBox(const float centre[3], const float extents[3], const float colour[4])
    {
        Push(BOX, {centre[0], centre[1], centre[2], extents[0], extents[1], extents[2]}, colour);
    }
    // Points and centres of x, height, y; the radius in world units.
    void AddLine(const float from[3], const float to[3], const float colour[4])
    {
        Push(LINE, {from[0], from[1], from[2], to[0], to[1], to[2]}, colour);
    }
    void AddCircle(const float centre[3], float radius, const float colour[4])
    {
        Push(CIRCLE, {centre[0], centre[1], centre[2], radius}, colour);
    }
    void AddFloatingText(const float position[3], const CZQStringW& text)
    {
        static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        Push(FLOATING_TEXT, std::vector<float>(position, position + 3), kWhite).m_Text = text;
    }

    const std::vector<SCommand>& GetCommands() const { return m_Commands; }
    void Clear() { m_Commands.clear(); }

private:
    SCommand& Push(int32 command, std::vector<float> values, const float colour[4])
    {
        SCommand entry;
        entry.m_Command = command;
        entry.m_Values = std::move(values);
        for (int32 i = 0; i < 4; ++i)
            entry.m_Colour[i] = colour[i];
        m_Commands.push_back(std::move(entry));
        return m_Commands.back();
    }

    CALImplementation* m_Layer;
    std::vector<SCommand> m_Commands;
};
