/*
 * Lets GUI code run in tests without a graphics device and leaves a readable trace to compare.
 * Overrides turn arguments into text and pass it to Record, which appends to the one list m_Calls,
 * so the order between different kinds of call is kept. Calls that make an object go through
 * Issue, which also takes the next handle and writes it into the line. Queries are recorded too,
 * then answered from maps that the test fills by handle, with a fixed fallback where there is no
 * entry.
 */
#pragma once
// A GUI renderer that draws nothing and records every call with its
// arguments, one text line per call ("DrawRect(1,2,3,4 tex=5 col=ffffffff)").
// Handles are counted up from 1 for every kind; texture, render-texture and
// video answers are set by the test.

#include "gui/definitions/GUIRenderer.h"
#include "platform/WideString.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class CRecordingRenderer : public GUIRenderer
{
public:
    // Open to tests and derived classes. A line added by hand needs the form \"Name(...\", or
    // CallsOf will not find it.
    std::vector<std::string> m_Calls;
    // Keyed by the handle a load returned. A texture without an entry reports a default SGUISize.
    std::map<uint32, SGUISize> m_TextureSizes;
    std::map<uint32, SGUISize> m_RenderTextureSizes;
    // A target without an entry counts as state -1, so its updates report failure until the test
    // sets another state.
    std::map<uint32, int32> m_RenderTextureStates;
    // A video in state -1 has ended: its frame updates report nothing drawn.
    std::map<uint32, int32> m_VideoStates;
    std::map<uint32, SGUISize> m_VideoSizes;
    // Starting at 1 keeps 0 free to mean a failed load or no texture. One counter serves all
    // kinds, so a texture and then a font get 1 and 2, and a number in the trace points to a
    // single object.
    uint32 m_NextHandle = 1;

    // The calls whose line starts with the name, in order.
    std::vector<std::string> CallsOf(const std::string& name) const
    {
        std::vector<std::string> found;
        for (const std::string& call : m_Calls) {
            // Comparing the name together with the bracket keeps names with a common start apart:
            // \"DrawRect\" finds \"DrawRect(\" but not \"DrawRectF(\". A line shorter than that
            // simply does not match.
            if (call.compare(0, name.size() + 1, name + "(") == 0)
                found.push_back(call);
        }
        return found;
    }

    // Loads succeed here whatever the name, even a null one. A test that needs a failure overrides
    // the method, as CFlakyRenderer does.
    uint32 LoadTexture(const char* fileName) override { return Issue("LoadTexture", Text(fileName)); }
    uint32 LoadTextureByPath(const char* path) override { return Issue("LoadTextureByPath", Text(path)); }
    uint32 LoadTextureW(const WCHAR* fileName) override { return Issue("LoadTextureW", Wide(fileName)); }
    // Releasing is just noted: the handle is not checked, and its map entries stay.
    void ReleaseTexture(uint32 texture) override { Record("ReleaseTexture", Number(texture)); }
    SGUISize GetTextureInfo(uint32 texture) override
    {
        Record("GetTextureInfo", Number(texture));
        return Find(m_TextureSizes, texture, SGUISize{});
    }
    // The last font asked for, field by field.
    LOGFONTW m_LastLogFont;
    SGUIFontFormat m_LastFontFormat;
    // The line holds just the face name and the height. The full description and format are kept
    // in the two members above, where the next call overwrites them.
    uint32 CreateFont(const LOGFONTW& description, const SGUIFontFormat& format) override
    {
        m_LastLogFont = description;
        m_LastFontFormat = format;
        return Issue("CreateFont", Wide(description.lfFaceName) + " " + Number(description.lfHeight));
    }
    void ReleaseFont(uint32 font) override { Record("ReleaseFont", Number(font)); }
    // Answers the origin for any object and value, so code under test gets no real geometry from
    // it.
    POINT QueryPoint(uint32 object, int32 value) override
    {
        Record("QueryPoint", Number(object) + " " + Number(value));
        return {0, 0};
    }
    // Nothing is measured: any text gets the default size, so layout that depends on text width
    // cannot be tested through this answer.
    SGUISize GetTextExtent(const WCHAR* text, uint32 font) override
    {
        Record("GetTextExtent", Wide(text) + " " + Number(font));
        return {};
    }
    uint32 CreateRenderTarget(int32 width, int32 height) override
    {
        return Issue("CreateRenderTarget", Number(width) + "x" + Number(height));
    }
    void ReleaseRenderTarget(uint32 target) override { Record("ReleaseRenderTarget", Number(target)); }
    SGUISize GetRenderTextureSize(uint32 target) override
    {
        Record("GetRenderTextureSize", Number(target));
        return Find(m_RenderTextureSizes, target, SGUISize{});
    }
    // The fallback of -1 is the reverse of GetVideoState, where a handle without an entry gives 0.
    int32 GetRenderTextureState(uint32 target) override
    {
        Record("GetRenderTextureState", Number(target));
        return Find(m_RenderTextureStates, target, -1);
    }
    bool UpdateRenderTexture(uint32 target, const RECT& rect, const int32 (&source)[4], int32 value) override
    {
        // Recorded before the answer is worked out, so an update that reports false appears in the
        // trace as well.
        Record("UpdateRenderTexture", Number(target) + " " + Rect(rect) + " " + Number(source[0]) + "," +
                                          Number(source[1]) + "," + Number(source[2]) + "," + Number(source[3]) +
                                          " " + Number(value));
        return Find(m_RenderTextureStates, target, -1) != -1;
    }
    void SetRenderTextureFlag(uint32 target, int32 flag) override
    {
        Record("SetRenderTextureFlag", Number(target) + " " + Number(flag));
    }
    void DrawRenderTarget(uint32 target, const SGUIRenderTargetContent& content) override
    {
        Record("DrawRenderTarget", Number(target) + " " + Rect(content.m_Rect) + " cam=" + Number(content.m_CameraId) +
                                       " hint=" + Number(content.m_RenderHint) +
                                       " content=" + Number(content.m_ContentId));
    }
    // The word \" full\" is added just when fullQuality is set, so its absence means false.
    void DrawRenderTargetRect(const RECT& rect, uint32 target, uint32 stencil, uint32 colour,
                              const SGUIRectF& coordinates, bool fullQuality) override
    {
        Record("DrawRenderTargetRect", Rect(rect) + " " + Number(target) + " stencil=" + Number(stencil) +
                                           " col=" + Hex(colour) + " uv=" + RectF(coordinates) +
                                           (fullQuality ? " full" : ""));
    }
    // Hands back the target's own number, not the target selected before.
    int32 SelectRenderTarget(uint32 target) override
    {
        Record("SelectRenderTarget", Number(target));
        return static_cast<int32>(target);
    }
    // Gives 0 for any target, so the answer does not tell targets apart.
    int32 GetRenderTargetNumber(uint32 target) override
    {
        Record("GetRenderTargetNumber", Number(target));
        return 0;
    }
    // The mode and volume follow the name: a looping \"a.avi\" at half volume as the first object
    // gives \"OpenVideo(a.avi loop 0.5 -> 1)\".
    uint32 OpenVideo(const char* fileName, bool loop, float volume) override
    {
        return Issue("OpenVideo", Text(fileName) + (loop ? " loop " : " once ") + Float(volume));
    }
    void CloseVideo(uint32 video) override { Record("CloseVideo", Number(video)); }
    // The video's own handle is its texture.
    SGUIVideoTexture GetVideoTexture(uint32 video) override
    {
        Record("GetVideoTexture", Number(video));
        // The handle doubles as the texture number, so a later draw call with tex=3 belongs to
        // video 3.
        const SGUISize size = Find(m_VideoSizes, video, SGUISize{});
        return SGUIVideoTexture{video, size.m_Width, size.m_Height};
    }
    int32 GetVideoState(uint32 video) override
    {
        Record("GetVideoState", Number(video));
        // A video without an entry is in state 0 and so counts as not ended.
        return Find(m_VideoStates, video, 0);
    }
    bool UpdateVideoFrame(const SGUIVideoFrame& frame) override
    {
        Record("UpdateVideoFrame", Number(frame.m_Video) + " " + Rect(frame.m_Rect) + " col=" + Hex(frame.m_Colour) +
                                       " uv=" + RectF(frame.m_TextureCoordinates) +
                                       " value=" + Number(frame.m_Value));
        // The state is looked up on each call, so a test can end a running video between two
        // frames by setting it to -1.
        return Find(m_VideoStates, frame.m_Video, 0) != -1;
    }
    void SetVideoValue(uint32 video, int32 value) override
    {
        Record("SetVideoValue", Number(video) + " " + Number(value));
    }
    uint32 CreateIcon3D(int32 width, int32 height) override
    {
        return Issue("CreateIcon3D", Number(width) + " " + Number(height));
    }
    void ReleaseIcon3D(uint32 icon) override { Record("ReleaseIcon3D", Number(icon)); }
    void QueueIcon3DCommand(uint32 icon, const SGUIIcon3DRequest& request) override
    {
        Record("QueueIcon3DCommand", Number(icon) + " " + Text(request.m_Name) + " " + Number(request.m_First) + " " +
                                         Number(request.m_Second));
    }
    // Just the rectangle of the placement goes into the line; differences in its other fields do
    // not show.
    void DrawIcon3D(uint32 icon, const SGUIIcon3DPlacement& placement) override
    {
        Record("DrawIcon3D", Number(icon) + " " + Rect(placement.m_Rect));
    }
    void SetCurrentIcon3D(uint32 icon) override { Record("SetCurrentIcon3D", Number(icon)); }
    int32 ActivateIcon3D(uint32 icon) override
    {
        Record("ActivateIcon3D", Number(icon));
        return static_cast<int32>(icon);
    }
    // Recorded as DrawRectF because both overloads share one C++ name; the trace shows which one
    // the code under test chose. A search for DrawRect alone misses these calls.
    void DrawRect(const SGUIRectF& rect, uint32 texture, uint32 colour, const SGUIRectF& coordinates, int32 flags,
                  int32 blend) override
    {
        Record("DrawRectF", RectF(rect) + Drawing(texture, colour, coordinates, flags, blend));
    }
    void DrawRect(const RECT& rect, uint32 texture, uint32 colour, const SGUIRectF& coordinates, int32 flags,
                  int32 blend) override
    {
        Record("DrawRect", Rect(rect) + Drawing(texture, colour, coordinates, flags, blend));
    }
    void DrawQuad(const SGUIVertex (&corners)[4], uint32 texture, uint32 colour, const SGUIRectF& coordinates,
                  int32 flags, int32 blend) override
    {
        // Corners writes x and y alone, so other vertex fields do not appear here.
        Record("DrawQuad", Corners(corners) + Drawing(texture, colour, coordinates, flags, blend));
    }
    void DrawQuadTwoTextures(const SGUIVertex (&corners)[4], uint32 texture, uint32 second, uint32 colour,
                             const SGUIRectF& coordinates, const SGUIRectF& secondCoordinates, int32 flags) override
    {
        // There is no blend parameter, so a fixed 256 fills that place and the line ends in the
        // same form as the other draws.
        Record("DrawQuadTwoTextures", Corners(corners) + " second=" + Number(second) + " uv2=" +
                                          RectF(secondCoordinates) + Drawing(texture, colour, coordinates, flags, 256));
    }
    // The two unnamed points are left out of the line, so a test cannot notice a change in them.
    void DrawText(const RECT& rect, const WCHAR* text, uint32 font, uint32 colour, const RECT& clip,
                  const SGUIPointF&, const SGUIPointF&) override
    {
        Record("DrawText", Rect(rect) + " \"" + Wide(text) + "\" font=" + Number(font) + " col=" + Hex(colour) +
                               " clip=" + Rect(clip));
    }
    // Of the pattern just the colour is recorded, followed by width and spacing in that order.
    void DrawLine(const POINT& start, const POINT& end, const SGUILinePattern& pattern, float width, float spacing,
                  const RECT& clip) override
    {
        Record("DrawLine", Number(start.x) + "," + Number(start.y) + " " + Number(end.x) + "," + Number(end.y) +
                               " col=" + Hex(pattern.m_Colour) + " " + Float(width) + " " + Float(spacing) +
                               " clip=" + Rect(clip));
    }
    // No stack of clip rectangles is kept and later draws are recorded unclipped, so a test that
    // cares about matching pushes and pops has to compare the lines itself.
    void PushClipRect(const RECT& rect) override { Record("PushClipRect", Rect(rect)); }
    void PopClipRect() override { Record("PopClipRect", ""); }
    void PlaySound(uint32 soundGuid) override { Record("PlaySound", Number(soundGuid)); }

private:
    void Record(const char* name, const std::string& arguments) { m_Calls.push_back(std::string(name) + "(" + arguments + ")"); }
    // The handle is taken first so it can be part of the line: a third object loaded from
    // \"a.png\" gives \"LoadTexture(a.png -> 3)\". Numbers are not reused after a release.
    uint32 Issue(const char* name, const std::string& arguments)
    {
        const uint32 handle = m_NextHandle++;
        Record(name, arguments + " -> " + Number(handle));
        return handle;
    }
    // The type of the fallback decides the result type. Using find instead of the index operator
    // keeps a query from adding an entry to the test's map.
    template <class TMap, class TValue>
    static TValue Find(const TMap& map, uint32 key, TValue fallback)
    {
        const auto found = map.find(key);
        return found != map.end() ? found->second : fallback;
    }
    // Building a std::string from a null pointer is undefined, so null is turned into a visible
    // word first.
    static std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }
    static std::string Wide(const WCHAR* text) { return text != nullptr ? Platform::WideToLatin1(text) : "(null)"; }
    template <class T>
    static std::string Number(T value)
    {
        return std::to_string(value);
    }
    // Pads to eight lower-case digits, so 0xFF00 becomes \"0000ff00\" and an expected colour has
    // to be written in that form. Eight digits and the terminator fit easily into 16 bytes.
    static std::string Hex(uint32 value)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "%08x", value);
        return text;
    }
    // %g drops trailing zeros and keeps six significant digits: 40.0 becomes \"40\" and 0.5 stays
    // \"0.5\". Values that differ beyond the sixth digit look the same in the trace.
    static std::string Float(float value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }
    // Writes the four edges, not a width and height: a 200 x 100 area at 100, 100 reads
    // \"100,100,300,200\".
    static std::string Rect(const RECT& rect)
    {
        return Number(rect.left) + "," + Number(rect.top) + "," + Number(rect.right) + "," + Number(rect.bottom);
    }
    static std::string RectF(const SGUIRectF& rect)
    {
        return Float(rect.m_Left) + "," + Float(rect.m_Top) + "," + Float(rect.m_Right) + "," + Float(rect.m_Bottom);
    }
    static std::string Corners(const SGUIVertex (&corners)[4])
    {
        std::string text;
        // The separator is left out while the text is empty, so four corners read like \"0,0 9,0
        // 9,9 0,9\" without a leading space.
        for (const SGUIVertex& corner : corners)
            text += (text.empty() ? "" : " ") + Float(corner.m_X) + "," + Float(corner.m_Y);
        return text;
    }
    // The common tail of the textured draws. It starts with a space so it can follow the shape
    // directly, and tests search it for parts such as \"tex=0\", so changing a label breaks them.
    static std::string Drawing(uint32 texture, uint32 colour, const SGUIRectF& coordinates, int32 flags, int32 blend)
    {
        return " tex=" + Number(texture) + " col=" + Hex(colour) + " uv=" + RectF(coordinates) +
               " flags=" + Number(flags) + " blend=" + Number(blend);
    }
};
