#pragma once
// A GUI line: screen-space segments, optionally textured with a scrolling
// texture, that the GUI manager draws in its item order through the
// volume-line renderer (48-byte records, drawn at once).

#include "platform/PlatformTypes.h"
#include "render/output/GUIManager.h"

#include <vector>

class CRenderEngine;
class CShader;
class CTexture;

// A point record of the line command: x0, y0, x1, y1; colour (bytes blue,
// green, red, alpha); width in pixels; a word handed on; scroll speed in
// texture lengths per second.
struct SGUILinePoint
{
    float X0;
    float Y0;
    float X1;
    float Y1;
    uint32 Colour;
    uint32 Width;
    uint32 Value;
    float Speed;
};
static_assert(sizeof(SGUILinePoint) == 32, "the line command's point is 32 bytes");

// The volume-line record of one segment.
struct SGUILineSegment
{
    float X0 = 0.0f;
    float Y0 = 0.0f;
    float X1 = 0.0f;
    float Y1 = 0.0f;
    float Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float HalfWidth = 0.0f;
    float Value = 0.0f;
    float TextureOffset = 0.0f;
    float Reserved = 0.0f;
};
static_assert(sizeof(SGUILineSegment) == 48, "a line segment is 48 bytes");

class CGUILine : public CGUIRenderObject
{
public:
    static constexpr int32 kSegmentStride = 48;

    // The negated fractional part of speed times the engine time in seconds.
    static float TextureOffset(float speed, int32 timeMs);

    // The fields; with count 0 the segments stay as they were.
    void Set(CRenderEngine* engine, CShader* style, int32 count, const SGUILinePoint* points, CTexture* texture,
             bool additive, bool textureMode2);
    // The segments handed to the volume-line renderer at once; nothing
    // without engine, style or segments.
    void Render() override;
    // Forgets the segments and fields (the line goes back to its pool).
    void Clear();

    // 0 untextured, 1 textured, 2 textured second technique; + 3 additive.
    int32 GetMode() const;
    const std::vector<SGUILineSegment>& GetSegments() const { return m_Segments; }

private:
    CRenderEngine* m_Engine = nullptr;
    CShader* m_Style = nullptr;
    CTexture* m_Texture = nullptr;
    bool m_Additive = false;
    bool m_TextureMode2 = false;
    std::vector<SGUILineSegment> m_Segments;
};
