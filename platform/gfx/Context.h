#pragma once
// The render layer's GL core. The render side's Direct3D-shaped fronts hold no
// GL code of their own: they call these objects, which sit on one OpenGL 4.5
// core context from Mesa. The game draws through an SDL window's context;
// tests and CI, which have no GPU and no display, use an EGL surfaceless
// context on the llvmpipe software rasteriser, so both paths run the same GL.
//
// A context belongs to at most one thread at a time. Every entry point of a
// front calls CheckOwner first, so that rendering is handed between threads
// only by releasing on one before the other renders.

#include "platform/Window.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace Platform::Gfx
{

struct SGLFunctions;
class CFramebufferCache;
class CProgram;
struct SRenderState;

class CContext
{
public:
    // A 4.5 core context without a display or surface; null with the EGL
    // error as text in error.
    static std::unique_ptr<CContext> CreateHeadless(std::string* error);
    // A context that draws into the window; a headless window gets a headless
    // context. Null with the reason in error.
    static std::unique_ptr<CContext> CreateForWindow(HWND window, std::string* error);
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // Makes the context current on the calling thread; false when another
    // thread holds it.
    bool TakeOnThisThread();
    // Leaves the context free for another thread.
    void ReleaseContextOnThisThread();
    bool IsOwnedByThisThread() const;
    // The first call of every front entry point: takes a free context, passes
    // for the owner, and fails (logged once, asserting in debug builds) for
    // any other thread, which then must not call GL.
    bool CheckOwner();

    const SGLFunctions& GL() const { return *m_GL; }
    CFramebufferCache& Framebuffers() { return *m_Framebuffers; }
    bool IsHeadless() const { return m_SdlContext == nullptr; }
    HWND GetWindow() const { return m_Window; }
    // Whether the driver gave a robust-access context.
    bool IsRobust() const { return m_Robust; }

    // Swaps the window's buffers with the swap interval (1 waits for the
    // vertical blank); false for a headless context.
    bool SwapWindow(int32 interval);

    // The number of presents this context has done (headless ones included).
    uint64 CountPresent() { return ++m_Presents; }

    // The move of every vertex in clip units per w that the viewport's pixel
    // centres ask for (SetViewport sets it); draws hand it to their program.
    void SetPixelShift(float x, float y)
    {
        m_PixelShift[0] = x;
        m_PixelShift[1] = y;
    }
    const float* GetPixelShift() const { return m_PixelShift; }
    // Whether GL holds this render state (ApplyRenderState's cache); every
    // core call that sets GL state behind it invalidates it.
    bool IsRenderStateApplied(const SRenderState& state, int32 depthBits) const;
    void SetAppliedRenderState(const SRenderState& state, int32 depthBits);
    void InvalidateRenderState();
    // The rasteriser's subpixel step in pixels.
    float GetSubpixelStep() const { return m_SubpixelStep; }
    // The program CProgram::Use bound last (null once it is destroyed).
    void SetCurrentProgram(const CProgram* program) { m_CurrentProgram = program; }
    const CProgram* GetCurrentProgram() const { return m_CurrentProgram; }

private:
    CContext();
    bool MakeCurrent(bool current);
    void ApplyConventions();

    std::unique_ptr<SGLFunctions> m_GL;
    std::unique_ptr<CFramebufferCache> m_Framebuffers;
    void* m_EglContext = nullptr;
    void* m_SdlContext = nullptr;
    void* m_SdlWindow = nullptr;
    HWND m_Window = 0;
    uint32 m_EmptyVertexArray = 0;
    bool m_Robust = false;
    std::atomic<std::thread::id> m_Owner{};
    std::atomic<bool> m_ForeignCallLogged{false};
    uint64 m_Presents = 0;
    float m_PixelShift[2] = {0, 0};
    float m_SubpixelStep = 1.0f / 16;
    std::unique_ptr<SRenderState> m_AppliedState;
    int32 m_AppliedDepthBits = 0;
    const CProgram* m_CurrentProgram = nullptr;
};

// The names of the packages tools/deps.sh installs for the GL core, for
// messages of a failed context.
const char* GetGfxPackageNames();

} // namespace Platform::Gfx
