#pragma once
// The GUI renderer on the render engine: the GUI's drawing, textures and
// videos go to the abstraction layer it is bound to. Made once per process at
// start and destroyed at process exit.
//
// TODO: least form (issue "GUI renderer on the render engine, the desktop,
// graphics…"): bound to the layer only. Nothing is drawn, loaded or played;
// every handle asked for is 0 (none), every size 0 x 0 and every state -1
// (unknown). The layer's GUI commands come with that issue.

#include "gui/definitions/GUIRenderer.h"

class CALImplementation;

class CGUIRenderer3DEngine : public GUIRenderer
{
public:
    explicit CGUIRenderer3DEngine(CALImplementation* layer) : m_AL(layer) {}

    CALImplementation* GetAL() const { return m_AL; }

    uint32 LoadTexture(const char*) override { return 0; }
    uint32 LoadTextureByPath(const char*) override { return 0; }
    uint32 LoadTextureW(const WCHAR*) override { return 0; }
    void ReleaseTexture(uint32) override {}
    SGUISize GetTextureInfo(uint32) override { return {}; }
    uint32 CreateFont(const LOGFONTW&, const SGUIFontFormat&) override { return 0; }
    void ReleaseFont(uint32) override {}
    POINT QueryPoint(uint32, int32) override { return {0, 0}; }
    SGUISize GetTextExtent(const WCHAR*, uint32) override { return {}; }
    uint32 CreateRenderTarget(int32, int32) override { return 0; }
    void ReleaseRenderTarget(uint32) override {}
    SGUISize GetRenderTextureSize(uint32) override { return {}; }
    int32 GetRenderTextureState(uint32) override { return -1; }
    bool UpdateRenderTexture(uint32, const RECT&, const int32 (&)[4], int32) override { return false; }
    void DrawRenderTarget(uint32, const SGUIRenderTargetContent&) override {}
    void DrawRenderTargetRect(const RECT&, uint32, uint32, uint32, const SGUIRectF&, bool) override {}
    int32 SelectRenderTarget(uint32) override { return 0; }
    uint32 OpenVideo(const char*, bool, int32) override { return 0; }
    void CloseVideo(uint32) override {}
    uint32 GetVideoTexture(uint32) override { return 0; }
    int32 GetVideoState(uint32) override { return -1; }
    bool UpdateVideoFrame(const SGUIVideoFrame&) override { return false; }
    uint32 CreateIcon3D(const char*) override { return 0; }
    void ReleaseIcon3D(uint32) override {}
    void QueueIcon3DCommand(uint32, const SGUIIcon3DRequest&) override {}
    void DrawIcon3D(uint32, const SGUIIcon3DPlacement&) override {}
    void SetCurrentIcon3D(uint32) override {}
    int32 ActivateIcon3D(uint32) override { return -1; }
    void DrawRect(const SGUIRectF&, uint32, uint32, const SGUIRectF&, int32, int32) override {}
    void DrawRect(const RECT&, uint32, uint32, const SGUIRectF&, int32, int32) override {}
    void DrawQuad(const SGUIVertex (&)[4], uint32, uint32, const SGUIRectF&, int32, int32) override {}
    void DrawQuadTwoTextures(const SGUIVertex (&)[4], uint32, uint32, uint32, const SGUIRectF&, const SGUIRectF&,
                             int32) override
    {
    }
    void DrawText(const RECT&, const WCHAR*, uint32, uint32, const RECT&, const SGUIPointF&,
                  const SGUIPointF&) override
    {
    }
    void DrawLine(const POINT&, const POINT&, const SGUILinePattern&, float, float, const RECT&) override {}

private:
    CALImplementation* m_AL;
};
