#pragma once
// The one interface through which the whole GUI draws and plays: textures,
// fonts and text, rectangles and quads, clip rectangles, render targets, 3D
// icons, videos and interface sounds. The program installs one renderer on
// the render engine; tests install one that records. Handles are 32-bit
// numbers the renderer issues; colours are ARGB, -1 is opaque white.
//
// Where the GUI's two callers name one operation differently, the operation
// has one slot and the other name is an inline alias: GetTextureSize,
// CreateRenderTexture, ReleaseRenderTexture, DrawPrimitive, BeginClip and
// EndClip. Rectangles are drawn by the two DrawRect overloads (floats and
// integers), also reachable as DrawRectF and DrawRectInt.

#include "engine/base/Vector2.h"
#include "platform/FontDescription.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

using SGUIRectF = CFloatRect;

struct SGUISize
{
    int32 m_Width = 0;
    int32 m_Height = 0;
    bool operator==(const SGUISize&) const = default;
};

using SGUIPointF = CFloatVector2;

// One corner of a quad.
struct SGUIVertex
{
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_Z = 0.0f;
    float m_U = 0.0f;
    float m_V = 0.0f;
};

// The font container's renderer values that go with a font description, in
// order: outline border colour, shadow colour, the constant 1, the shadow
// offset, and the TextureFont, Shadow and Outline switches (0 or 1).
struct SGUIFontFormat
{
    uint32 m_OutlineColor = 0;
    uint32 m_ShadowColor = 0;
    int32 m_One = 1;
    int32 m_ShadowOffsetX = 0;
    int32 m_ShadowOffsetY = 0;
    BYTE m_TextureFont = 0;
    BYTE m_Shadow = 0;
    BYTE m_Outline = 0;
};

// The dotted-line button's pattern: colour, pattern value, option, whether a
// texture is used, the segment's flag and the texture value.
struct SGUILinePattern
{
    uint32 m_Colour = 0;
    int32 m_Pattern = 0;
    int32 m_Option = 0;
    int32 m_Textured = 0;
    int32 m_SegmentFlag = 0;
    int32 m_TextureValue = 0;
};

// What a render-target window draws into its target: the rectangle, alpha,
// the window's camera id and the target's own values: the object's
// configuration name (empty for none; valid for the call) and the content
// number its animation plays.
struct SGUIRenderTargetContent
{
    RECT m_Rect = {0, 0, 0, 0};
    int32 m_Alpha = 255;
    int32 m_CameraId = 0;
    int32 m_RenderHint = 0;
    int32 m_ContentId = 0;
    const char* m_ObjectFileName = "";
};

// A video frame to draw: the video, where, the part of the frame shown, and
// its values.
struct SGUIVideoFrame
{
    uint32 m_Video = 0;
    RECT m_Rect = {0, 0, 0, 0};
    uint32 m_Colour = 0xFFFFFFFFu;
    int32 m_Value = 0;
    SGUIRectF m_TextureCoordinates = {0.0f, 0.0f, 1.0f, 1.0f};
};

// The texture that shows a video's current frame and the frame's size in
// pixels (0 x 0 while the video has no frame yet).
struct SGUIVideoTexture
{
    uint32 m_Texture = 0;
    int32 m_Width = 0;
    int32 m_Height = 0;
};

// A request for a 3D icon's picture: the data's name and two values.
struct SGUIIcon3DRequest
{
    const char* m_Name = nullptr;
    int32 m_First = 0;
    int32 m_Second = 0;
};

// Where a 3D icon is drawn.
struct SGUIIcon3DPlacement
{
    RECT m_Rect = {0, 0, 0, 0};
    float m_Rotation = 0.0f;
    float m_Scale = 1.0f;
};

class GUIRenderer
{
public:
    virtual ~GUIRenderer() = default;

    // --- Textures -------------------------------------------------------------
    virtual uint32 LoadTexture(const char* fileName) = 0;
    virtual uint32 LoadTextureByPath(const char* path) = 0;
    virtual uint32 LoadTextureW(const WCHAR* fileName) = 0;
    virtual void ReleaseTexture(uint32 texture) = 0;
    virtual SGUISize GetTextureInfo(uint32 texture) = 0;
    SGUISize GetTextureSize(uint32 texture) { return GetTextureInfo(texture); }

    // --- Fonts -----------------------------------------------------------------
    virtual uint32 CreateFont(const LOGFONTW& description, const SGUIFontFormat& format) = 0;
    virtual void ReleaseFont(uint32 font) = 0;
    // A point for an object and a value; (0, 0) on the render engine.
    virtual POINT QueryPoint(uint32 object, int32 value) = 0;
    // Text is measured by the GUI's font containers; the renderer answers 0 x 0.
    virtual SGUISize GetTextExtent(const WCHAR* text, uint32 font) = 0;

    // --- Render targets ----------------------------------------------------------
    virtual uint32 CreateRenderTarget(int32 width, int32 height) = 0;
    uint32 CreateRenderTexture(int32 width, int32 height) { return CreateRenderTarget(width, height); }
    virtual void ReleaseRenderTarget(uint32 target) = 0;
    void ReleaseRenderTexture(uint32 target) { ReleaseRenderTarget(target); }
    virtual SGUISize GetRenderTextureSize(uint32 target) = 0;
    virtual int32 GetRenderTextureState(uint32 target) = 0;
    virtual bool UpdateRenderTexture(uint32 target, const RECT& rect, const int32 (&source)[4], int32 value) = 0;
    virtual void SetRenderTextureFlag(uint32 /*target*/, int32 /*flag*/) {}
    virtual void DrawRenderTarget(uint32 target, const SGUIRenderTargetContent& content) = 0;
    // The render-target window's drawing of its target.
    virtual void DrawRenderTargetRect(const RECT& rect, uint32 target, uint32 stencilTexture, uint32 colour,
                                      const SGUIRectF& textureCoordinates, bool fullQuality) = 0;
    // Following drawing goes into the target; the renderer's number for it.
    virtual int32 SelectRenderTarget(uint32 target) = 0;
    virtual int32 GetRenderTargetNumber(uint32 /*target*/) { return 0; }

    // --- Videos ------------------------------------------------------------------
    // The volume runs from 0 to 1.
    virtual uint32 OpenVideo(const char* fileName, bool loop, float volume) = 0;
    virtual void CloseVideo(uint32 video) = 0;
    virtual SGUIVideoTexture GetVideoTexture(uint32 video) = 0;
    virtual int32 GetVideoState(uint32 video) = 0;
    // Draws the video's current frame; false when the video has no more.
    virtual bool UpdateVideoFrame(const SGUIVideoFrame& frame) = 0;
    virtual void SetVideoValue(uint32 /*video*/, int32 /*value*/) {}

    // --- 3D icons ------------------------------------------------------------------
    // A slot of a size into which a 3D scene renders; 0 when none is made.
    virtual uint32 CreateIcon3D(int32 width, int32 height) = 0;
    virtual void ReleaseIcon3D(uint32 icon) = 0;
    virtual void QueueIcon3DCommand(uint32 icon, const SGUIIcon3DRequest& request) = 0;
    virtual void DrawIcon3D(uint32 icon, const SGUIIcon3DPlacement& placement) = 0;
    virtual void SetCurrentIcon3D(uint32 icon) = 0;
    virtual int32 ActivateIcon3D(uint32 /*icon*/) { return 0; }

    // --- Drawing -----------------------------------------------------------------
    // Texture 0 draws plain colour; the GUI passes blend 256.
    virtual void DrawRect(const SGUIRectF& rect, uint32 texture, uint32 colour, const SGUIRectF& textureCoordinates,
                          int32 flags, int32 blend) = 0;
    virtual void DrawRect(const RECT& rect, uint32 texture, uint32 colour, const SGUIRectF& textureCoordinates,
                          int32 flags, int32 blend) = 0;
    void DrawRectF(const SGUIRectF& rect, uint32 texture, uint32 colour, const SGUIRectF& textureCoordinates,
                   int32 flags, int32 blend)
    {
        DrawRect(rect, texture, colour, textureCoordinates, flags, blend);
    }
    void DrawRectInt(const RECT& rect, uint32 texture, uint32 colour, const SGUIRectF& textureCoordinates,
                     int32 flags, int32 blend)
    {
        DrawRect(rect, texture, colour, textureCoordinates, flags, blend);
    }
    virtual void DrawQuad(const SGUIVertex (&corners)[4], uint32 texture, uint32 colour,
                          const SGUIRectF& textureCoordinates, int32 flags, int32 blend) = 0;
    // DrawQuad with two more values, which the base leaves out.
    virtual void DrawQuadEx(const SGUIVertex (&corners)[4], uint32 texture, uint32 colour,
                            const SGUIRectF& textureCoordinates, int32 flags, int32 blend, int32 /*first*/,
                            int32 /*second*/)
    {
        DrawQuad(corners, texture, colour, textureCoordinates, flags, blend);
    }
    virtual void DrawQuadTwoTextures(const SGUIVertex (&corners)[4], uint32 texture, uint32 secondTexture,
                                     uint32 colour, const SGUIRectF& textureCoordinates,
                                     const SGUIRectF& secondCoordinates, int32 flags) = 0;
    virtual void DrawText(const RECT& rect, const WCHAR* text, uint32 font, uint32 colour, const RECT& clip,
                          const SGUIPointF& offset, const SGUIPointF& scale) = 0;
    // The dotted-line button's segments: width and spacing in pixels.
    virtual void DrawLine(const POINT& start, const POINT& end, const SGUILinePattern& pattern, float width,
                          float spacing, const RECT& clip) = 0;
    void DrawPrimitive(const POINT& start, const POINT& end, const SGUILinePattern& pattern, float width,
                       float spacing, const RECT& clip)
    {
        DrawLine(start, end, pattern, width, spacing, clip);
    }
    virtual void PushClipRect(const RECT& /*rect*/) {}
    void BeginClip(const RECT& rect) { PushClipRect(rect); }
    virtual void PopClipRect() {}
    void EndClip() { PopClipRect(); }

    // --- Sounds ------------------------------------------------------------------
    virtual void PlaySound(uint32 /*soundGuid*/) {}
};

// The GUI's renderer; null until the program start installs one.
GUIRenderer* GetGUIRenderer();
void SetGUIRenderer(GUIRenderer* renderer);
