#pragma once
// The byte images of the layer's GUI commands that carry records: what the
// GUI renderer writes and the layer's translation reads. Each is a plain
// record of 32-bit fields (floats as they are), fixed in size.

#include "platform/PlatformTypes.h"

#include <cstddef>

namespace ALGUI
{
// The command codes of the GUI recorder.
enum ECommand : BYTE
{
    kSetColour = 0,
    kSetState = 1,
    kSetTexture = 2,
    kQuad = 3,
    kLines = 4,
    kUpdateRenderTexture = 5,
    kCreateFont = 6,
    kText = 7,
    kReleaseFont = 8,
    kSecondTexture = 11,
    kLoadTexture = 14,
    kLoadTextureW = 15,
    kReleaseTexture = 16,
    kCreateVideo = 17,
    kReleaseVideo = 18,
    kSetVideoFlag = 20,
    kReleaseIconTarget = 21,
    kSetClip = 28,
    kResetClip = 29,
};

// The render states of command 1.
constexpr int32 kStateReset = 0;
constexpr int32 kStateUntextured = 2;
constexpr int32 kStateMode1 = 3;
constexpr int32 kStateAlpha = 8;
constexpr int32 kStateMode3 = 10;

// One corner of a quad of command 3: position, ARGB colour, two (u, v).
struct SVertex
{
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_Z = 0.0f;
    uint32 m_Colour = 0;
    float m_U0 = 0.0f;
    float m_V0 = 0.0f;
    float m_U1 = 0.0f;
    float m_V1 = 0.0f;
};
static_assert(sizeof(SVertex) == 32, "a GUI vertex is 32 bytes");

// The font record of command 6 (after the font id), as the render engine's
// font description reads it.
struct SFontRecord
{
    static constexpr int32 kFaceLength = 32;
    // At most 31 units and the terminator.
    char16_t m_FaceName[kFaceLength] = {};
    int32 m_Width = 0;
    int32 m_Height = 0;
    int32 m_Weight = 0;
    int32 m_Italic = 0;
    int32 m_Quality = 0;
    int32 m_Outline = 0;
    uint32 m_OutlineColour = 0;
    int32 m_Shadow = 0;
    int32 m_ShadowOffsetX = 0;
    int32 m_ShadowOffsetY = 0;
    uint32 m_ShadowColour = 0;
    int32 m_PageFont = 0;
    int32 m_Underline = 0;

    // Copies the face up to its terminator or the limit; a longer face is
    // cut, and the record always ends it. The units copied.
    size_t SetFace(const char16_t* face, size_t limit)
    {
        size_t length = 0;
        while (length < static_cast<size_t>(kFaceLength - 1) && length < limit && face[length] != 0) {
            m_FaceName[length] = face[length];
            ++length;
        }
        return length;
    }
};
// The render engine's font description, field by field.
static_assert(sizeof(SFontRecord) == 116, "the font record is 116 bytes");
static_assert(offsetof(SFontRecord, m_Width) == 64 && offsetof(SFontRecord, m_Height) == 68 &&
                  offsetof(SFontRecord, m_Weight) == 72 && offsetof(SFontRecord, m_Italic) == 76 &&
                  offsetof(SFontRecord, m_Quality) == 80 && offsetof(SFontRecord, m_Outline) == 84 &&
                  offsetof(SFontRecord, m_OutlineColour) == 88 && offsetof(SFontRecord, m_Shadow) == 92 &&
                  offsetof(SFontRecord, m_ShadowOffsetX) == 96 && offsetof(SFontRecord, m_ShadowColour) == 104 &&
                  offsetof(SFontRecord, m_Underline) == 112,
              "the font record's layout");

// The head of command 7; the wide text follows.
struct STextHead
{
    int32 m_Font = 0;
    int32 m_Rect[4] = {};
    int32 m_Clip[4] = {};
    uint32 m_Colour = 0;
    float m_OffsetX = 0.0f;
    float m_OffsetY = 0.0f;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
};
static_assert(sizeof(STextHead) == 56, "the text head is 56 bytes");

// Command 4: one line, its clip rectangle (four -1: unclipped) and the line
// command's words.
struct SPrimitive
{
    // The line record the render side reads: end points (whole pixels here,
    // floats once flushed), colour, width in pixels, the texture length
    // passed on and the texture's scroll speed.
    int32 m_Points[4] = {};
    uint32 m_Colour = 0;
    uint32 m_Width = 0;
    float m_Length = 0.0f;
    float m_Speed = 0.0f;
    int32 m_Clip[4] = {};
    // The line command's words: additive, use texture, texture id, second
    // texture mode.
    int32 m_Additive = 0;
    int32 m_UseTexture = 0;
    int32 m_Texture = 0;
    int32 m_TextureMode2 = 0;
};
static_assert(sizeof(SPrimitive) == 64, "the primitive is 64 bytes");

// Command 5: the render texture's update.
struct SUpdate
{
    int32 m_Id = 0;
    int32 m_X = 0;
    int32 m_Y = 0;
    int32 m_Width = 0;
    int32 m_Height = 0;
    int32 m_Source[4] = {};
    int32 m_Value = 0;
};
static_assert(sizeof(SUpdate) == 40, "the update is 40 bytes");

// Command 5 for a video: the render engine draws the video's current frame
// into the corners with the two texture-coordinate pairs and the colour.
struct SVideoDraw
{
    int32 m_Id = 0;
    float m_Rect[4] = {};
    float m_First[2] = {0.0f, 0.0f};
    float m_Second[2] = {1.0f, 1.0f};
    uint32 m_Colour = 0xFFFFFFFFu;
};
static_assert(sizeof(SVideoDraw) == 40, "the video draw is 40 bytes");
} // namespace ALGUI
