#pragma once
// The back buffer lives offscreen: a single-sample RGBA8 colour texture, an
// optional multisampled colour renderbuffer drawn into instead, and a depth
// renderbuffer. Present resolves and, with a window, draws the texture into
// the window flipped (the only flip in the layer) with the gamma ramp applied
// in that draw, so the back buffer itself, and every readback of it, stays
// free of gamma.

#include "platform/gfx/Framebuffer.h"
#include "platform/gfx/Program.h"

namespace Platform::Gfx
{

// 256 entries per channel, red, green, blue, 0 to 65535 as Direct3D gives them.
struct SGammaRamp
{
    uint16 m_Red[256];
    uint16 m_Green[256];
    uint16 m_Blue[256];
};

class CBackBuffer
{
public:
    // depthFormat: 0 for none or the device format index 1, 2 or 3; samples
    // 0 or 1 for none (clamped to what the driver offers). Null when the
    // format is not a depth format or the storage is refused.
    static std::unique_ptr<CBackBuffer> Create(CContext& context, int32 width, int32 height, uint32 depthFormat,
                                               int32 samples);
    ~CBackBuffer();

    bool Resize(int32 width, int32 height);
    // Copies the multisampled colour into the texture (nothing to do without).
    bool Resolve();
    bool Present(const SGammaRamp* ramp, bool vsync);

    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }
    int32 GetSamples() const { return m_Samples; }
    uint64 GetPresentedFrames() const { return m_Presented; }
    // Where the device draws: the multisampled buffer when there is one.
    CFramebuffer* GetDrawTarget() const { return m_DrawTarget; }
    // What a front attaches to draw into the back buffer: the multisampled
    // colour when there is one, else the texture, and the depth (null for
    // none).
    SAttachment GetColourAttachment() const;
    const CRenderbuffer* GetDepth() const { return m_Depth.get(); }
    // The single-sample texture and its framebuffer, valid after Resolve.
    const CTexture& GetColourTexture() const { return *m_Colour; }
    CFramebuffer* GetResolved() const { return m_Resolved; }

private:
    explicit CBackBuffer(CContext& context) : m_Context(context) {}
    bool Build();

    CContext& m_Context;
    int32 m_Width = 0;
    int32 m_Height = 0;
    uint32 m_DepthFormat = 0;
    int32 m_RequestedSamples = 0;
    int32 m_Samples = 0;
    std::unique_ptr<CTexture> m_Colour;
    std::unique_ptr<CRenderbuffer> m_MultisampledColour;
    std::unique_ptr<CRenderbuffer> m_Depth;
    CFramebuffer* m_DrawTarget = nullptr;
    CFramebuffer* m_Resolved = nullptr;
    std::unique_ptr<CProgram> m_PresentProgram;
    uint64 m_Presented = 0;
};

} // namespace Platform::Gfx
