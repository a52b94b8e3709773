#pragma once
// The GUI renderer on the render engine: every drawing, texture, font, video
// and sound request of the GUI becomes a GUI command of the abstraction
// layer's recorder, which the main thread hands to the render engine's 2D GUI
// manager. The renderer only forwards, turns rectangles into quads, keeps the
// clip stack and the face names of the fonts it made. It runs on the GUI
// job's thread (and on the loading loop's while that draws) and appends to
// the recorder's buffer of the calling thread only.

#include "engine/services/CriticalSection.h"
#include "gui/definitions/GUIRenderer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CALGUI;
class CALImplementation;
class CALScenePreview;

class CGUIRenderer3DEngine : public GUIRenderer
{
public:
    explicit CGUIRenderer3DEngine(CALImplementation* layer) : m_AL(layer) {}
    ~CGUIRenderer3DEngine() override = default;

    CALImplementation* GetAL() const { return m_AL; }
    // The layer the commands go to; null (the layer is gone) draws nothing.
    void SetAL(CALImplementation* layer) { m_AL = layer; }
    // The face name of a font made and not released; empty for any other id.
    std::string GetFontFaceName(uint32 font) const;
    size_t GetFontCount() const;
    // The clip rectangles pushed and not popped, the innermost last.
    const std::vector<RECT>& GetClipStack() const { return m_ClipStack; }

    uint32 LoadTexture(const char* fileName) override;
    uint32 LoadTextureByPath(const char* path) override;
    uint32 LoadTextureW(const WCHAR* fileName) override;
    void ReleaseTexture(uint32 texture) override;
    SGUISize GetTextureInfo(uint32 texture) override;
    uint32 CreateFont(const LOGFONTW& description, const SGUIFontFormat& format) override;
    void ReleaseFont(uint32 font) override;
    POINT QueryPoint(uint32, int32) override { return {0, 0}; }
    SGUISize GetTextExtent(const WCHAR*, uint32) override { return {}; }

    uint32 CreateRenderTarget(int32 width, int32 height) override;
    void ReleaseRenderTarget(uint32 target) override;
    SGUISize GetRenderTextureSize(uint32 target) override;
    int32 GetRenderTextureState(uint32 target) override;
    bool UpdateRenderTexture(uint32 target, const RECT& rect, const int32 (&source)[4], int32 value) override;
    void SetRenderTextureFlag(uint32 target, int32 flag) override;
    void DrawRenderTarget(uint32 target, const SGUIRenderTargetContent& content) override;
    void DrawRenderTargetRect(const RECT& rect, uint32 target, uint32 stencilTexture, uint32 colour,
                              const SGUIRectF& textureCoordinates, bool fullQuality) override;
    int32 SelectRenderTarget(uint32 target) override;

    uint32 OpenVideo(const char* fileName, bool loop, float volume) override;
    void CloseVideo(uint32 video) override;
    SGUIVideoTexture GetVideoTexture(uint32 video) override;
    // -1 (the end) for a video the layer does not know.
    int32 GetVideoState(uint32 video) override;
    bool UpdateVideoFrame(const SGUIVideoFrame& frame) override;

    uint32 CreateIcon3D(int32 width, int32 height) override;
    void ReleaseIcon3D(uint32 icon) override;
    void QueueIcon3DCommand(uint32 icon, const SGUIIcon3DRequest& request) override;
    void DrawIcon3D(uint32 icon, const SGUIIcon3DPlacement& placement) override;
    void SetCurrentIcon3D(uint32 icon) override;
    int32 ActivateIcon3D(uint32 icon) override;

    void DrawRect(const SGUIRectF& rect, uint32 texture, uint32 colour, const SGUIRectF& textureCoordinates,
                  int32 mode, int32 alpha) override;
    void DrawRect(const RECT& rect, uint32 texture, uint32 colour, const SGUIRectF& textureCoordinates, int32 mode,
                  int32 alpha) override;
    // Mode 2 colours through command 0 with white corners; mode 1 and 3 set
    // their render states; an alpha below 256 replaces the colours' top byte.
    void DrawQuad(const SGUIVertex (&corners)[4], uint32 texture, uint32 colour, const SGUIRectF& textureCoordinates,
                  int32 mode, int32 alpha) override;
    void DrawQuadTwoTextures(const SGUIVertex (&corners)[4], uint32 texture, uint32 secondTexture, uint32 colour,
                             const SGUIRectF& textureCoordinates, const SGUIRectF& secondCoordinates,
                             int32 mode) override;
    void DrawText(const RECT& rect, const WCHAR* text, uint32 font, uint32 colour, const RECT& clip,
                  const SGUIPointF& offset, const SGUIPointF& scale) override;
    void DrawLine(const POINT& start, const POINT& end, const SGUILinePattern& pattern, float width, float spacing,
                  const RECT& clip) override;
    // A push clips to the new rectangle within the current one; a pop
    // restores the one below, or lifts the clip with the last.
    void PushClipRect(const RECT& rect) override;
    void PopClipRect() override;

    void PlaySound(uint32 soundGuid) override;

private:
    CALGUI* GetRecorder() const;
    void WriteQuad(const SGUIVertex (&corners)[4], const float (&second)[8], uint32 texture, uint32 secondTexture,
                   uint32 colour, int32 mode, int32 alpha);

    CALImplementation* m_AL;
    mutable CCriticalSection m_FontLock{"GUIRendererFonts"};
    // The colour format of every slot the GUI makes (8 bits a channel with alpha).
    static constexpr int32 kPreviewFormat = 5;
    CALScenePreview* GetPreview() const;
    bool IsPreviewSlot(uint32 target) const;
    std::map<uint32, std::string> m_FontNames;
    std::vector<RECT> m_ClipStack;
};

// The program's renderer, bound to the layer.
std::unique_ptr<CGUIRenderer3DEngine> CreateGUIRenderer(CALImplementation* layer);
