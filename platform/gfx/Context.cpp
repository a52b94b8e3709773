#include "platform/gfx/Context.h"

#include "platform/DebugOutput.h"
#include "platform/Window.h"
#include "platform/gfx/Framebuffer.h"
#include "platform/gfx/GLFunctions.h"
#include "platform/gfx/States.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Platform::Gfx
{

namespace
{

std::string EglErrorText(const char* what)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%s failed (EGL error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
    return text;
}

// One surfaceless display per process; EGL counts no initialisations, so it is
// initialised once and kept until the process ends.
EGLDisplay HeadlessDisplay(std::string& error)
{
    static std::mutex lock;
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::string failure;
    std::lock_guard<std::mutex> guard(lock);
    if (display != EGL_NO_DISPLAY || !failure.empty()) {
        error = failure;
        return display;
    }
    // The software rasteriser starts one thread per core and wakes them all
    // at every flush: for a headless program's small frames those wake-ups
    // cost more than the drawing (three times the wall time of a game
    // minute on a busy machine), so it draws on the calling thread unless
    // the environment says otherwise. The pixels are the same. It reads the
    // setting when the display is initialised, here on the first call.
    if (IsHeadlessEnvironment())
        ::setenv("LP_NUM_THREADS", "0", 0);
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        failure = "EGL offers no surfaceless platform (EGL_MESA_platform_surfaceless)";
        error = failure;
        return EGL_NO_DISPLAY;
    }
    EGLDisplay made = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (made == EGL_NO_DISPLAY) {
        failure = EglErrorText("eglGetPlatformDisplay");
    } else if (!eglInitialize(made, nullptr, nullptr)) {
        failure = EglErrorText("eglInitialize");
    } else {
        const char* extensions = eglQueryString(made, EGL_EXTENSIONS);
        if (!extensions || !std::strstr(extensions, "EGL_KHR_no_config_context") ||
            !std::strstr(extensions, "EGL_KHR_surfaceless_context"))
            failure = "the EGL display lacks EGL_KHR_no_config_context or EGL_KHR_surfaceless_context";
        else
            display = made;
    }
    error = failure;
    return display;
}

template <typename Loader> void LoadFunctions(SGLFunctions& gl, Loader load)
{
#define QUOR_GL_LOAD(type, name) gl.name = reinterpret_cast<type>(load("gl" #name));
    QUOR_GL_FUNCTIONS(QUOR_GL_LOAD)
#undef QUOR_GL_LOAD
}

bool AllLoaded(const SGLFunctions& gl, std::string& error)
{
#define QUOR_GL_CHECK(type, name)                                                                                      \
    if (!gl.name) {                                                                                                    \
        error = "the GL driver lacks gl" #name;                                                                        \
        return false;                                                                                                  \
    }
    QUOR_GL_FUNCTIONS(QUOR_GL_CHECK)
#undef QUOR_GL_CHECK
    return true;
}

// The context current on this thread (one of those it holds).
thread_local CContext* t_Current = nullptr;
// Set when a headless context was bound or unbound on this thread since the
// video library last made one of its own contexts current: its record of
// the current context may then be stale.
thread_local bool t_SdlRecordStale = false;

void SetError(std::string* out, const std::string& text)
{
    if (out)
        *out = text;
}

} // namespace

const char* GetGfxPackageNames()
{
    return "libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri";
}

CContext::CContext() : m_GL(std::make_unique<SGLFunctions>()), m_Framebuffers(std::make_unique<CFramebufferCache>(*this)) {}

std::unique_ptr<CContext> CContext::CreateHeadless(std::string* error)
{
    std::string failure;
    EGLDisplay display = HeadlessDisplay(failure);
    if (display == EGL_NO_DISPLAY) {
        SetError(error, failure);
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        SetError(error, EglErrorText("eglBindAPI"));
        return nullptr;
    }
    std::unique_ptr<CContext> context(new CContext());
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    bool robustOffered = extensions && std::strstr(extensions, "EGL_EXT_create_context_robustness");
    for (int attempt = robustOffered ? 0 : 1; attempt < 2 && !context->m_EglContext; ++attempt) {
        bool robust = attempt == 0;
        EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                               4,
                               EGL_CONTEXT_MINOR_VERSION,
                               5,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               robust ? EGL_CONTEXT_OPENGL_ROBUST_ACCESS : EGL_NONE,
                               EGL_TRUE,
                               EGL_NONE};
        EGLContext made = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (made != EGL_NO_CONTEXT) {
            context->m_EglContext = made;
            context->m_Robust = robust;
        }
    }
    if (!context->m_EglContext) {
        SetError(error, EglErrorText("eglCreateContext (OpenGL 4.5 core)"));
        return nullptr;
    }
    if (!context->TakeOnThisThread()) {
        SetError(error, EglErrorText("eglMakeCurrent"));
        return nullptr;
    }
    LoadFunctions(*context->m_GL, [](const char* name) { return eglGetProcAddress(name); });
    if (!AllLoaded(*context->m_GL, failure)) {
        SetError(error, failure);
        return nullptr;
    }
    context->ApplyConventions();
    return context;
}

std::unique_ptr<CContext> CContext::CreateForWindow(HWND window, std::string* error)
{
    CPlatformWindow* platformWindow = GetWindowFromHandle(window);
    if (!platformWindow) {
        SetError(error, "no window has this handle");
        return nullptr;
    }
    if (platformWindow->IsHeadless()) {
        std::unique_ptr<CContext> context = CreateHeadless(error);
        if (context)
            context->m_Window = window;
        return context;
    }
    SDL_Window* sdl = static_cast<SDL_Window*>(platformWindow->GetSdlWindow());
    if (!(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL)) {
        SetError(error, "the window's video driver offers no OpenGL");
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    std::unique_ptr<CContext> context(new CContext());
    context->m_SdlWindow = sdl;
    context->m_Window = window;
    for (int attempt = 0; attempt < 2 && !context->m_SdlContext; ++attempt) {
        context->m_Robust = attempt == 0;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, context->m_Robust ? SDL_GL_CONTEXT_ROBUST_ACCESS_FLAG : 0);
        context->m_SdlContext = SDL_GL_CreateContext(sdl);
    }
    if (!context->m_SdlContext) {
        SetError(error, std::string("the window's GL 4.5 core context was refused: ") + SDL_GetError());
        return nullptr;
    }
    context->m_Owner.store(std::this_thread::get_id());
    t_Current = context.get();
    t_SdlRecordStale = false;
    LoadFunctions(*context->m_GL, [](const char* name) { return SDL_GL_GetProcAddress(name); });
    std::string failure;
    if (!AllLoaded(*context->m_GL, failure)) {
        SetError(error, failure);
        return nullptr;
    }
    context->ApplyConventions();
    return context;
}

CContext::~CContext()
{
    // The cached framebuffers go while the context can still delete them.
    if (m_GL->Flush)
        TakeOnThisThread();
    m_Framebuffers.reset();
    if (m_EmptyVertexArray && IsOwnedByThisThread())
        m_GL->DeleteVertexArrays(1, &m_EmptyVertexArray);
    if (t_Current == this)
        t_Current = nullptr;
    if (m_SdlContext) {
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_SdlWindow), nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_SdlContext));
    } else if (m_EglContext) {
        std::string ignored;
        EGLDisplay display = HeadlessDisplay(ignored);
        if (IsOwnedByThisThread()) {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            t_SdlRecordStale = true;
        }
        eglDestroyContext(display, m_EglContext);
    }
}

bool CContext::MakeCurrent(bool current)
{
    if (m_SdlContext) {
        auto* window = static_cast<SDL_Window*>(m_SdlWindow);
        // The video library skips a switch to the context it last made
        // current, though a headless context bound since has replaced it on
        // this thread: its record is cleared first.
        if (current && t_SdlRecordStale && SDL_GL_GetCurrentContext() == m_SdlContext)
            SDL_GL_MakeCurrent(window, nullptr);
        t_SdlRecordStale = false;
        return SDL_GL_MakeCurrent(window, current ? static_cast<SDL_GLContext>(m_SdlContext) : nullptr) == 0;
    }
    t_SdlRecordStale = true;
    std::string ignored;
    EGLDisplay display = HeadlessDisplay(ignored);
    return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, current ? m_EglContext : EGL_NO_CONTEXT) ==
           EGL_TRUE;
}

bool CContext::TakeOnThisThread()
{
    std::thread::id self = std::this_thread::get_id();
    std::thread::id none{};
    if (m_Owner.load() == self) {
        // A thread may hold several contexts; GL goes to the current one.
        if (t_Current == this)
            return true;
        if (!MakeCurrent(true))
            return false;
        t_Current = this;
        return true;
    }
    if (!m_Owner.compare_exchange_strong(none, self))
        return false;
    if (!MakeCurrent(true)) {
        m_Owner.store(std::thread::id{});
        return false;
    }
    t_Current = this;
    return true;
}

void CContext::ReleaseContextOnThisThread()
{
    if (!IsOwnedByThisThread())
        return;
    // Work queued on this thread must reach the context before another
    // thread draws with it.
    if (t_Current == this) {
        m_GL->Flush();
        MakeCurrent(false);
        t_Current = nullptr;
        // The video library keeps per-thread records for threads it did not
        // start and frees them only on request; a thread that hands the
        // context over may end without another call into it.
        if (m_SdlContext)
            SDL_TLSCleanup();
    }
    m_Owner.store(std::thread::id{});
}

bool CContext::IsOwnedByThisThread() const
{
    return m_Owner.load() == std::this_thread::get_id();
}

bool CContext::CheckOwner()
{
    if (TakeOnThisThread())
        return true;
    if (!m_ForeignCallLogged.exchange(true))
        OutputDebugString("render: a thread that does not hold the render context called it; the call fails\n");
    // A refused call is the device's documented answer to another thread,
    // not a broken invariant, so it is logged and fails rather than aborts.
    return false;
}

bool CContext::SwapWindow(int32 interval)
{
    if (!m_SdlContext)
        return false;
    SDL_GL_SetSwapInterval(interval);
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_SdlWindow));
    return true;
}

bool CContext::IsRenderStateApplied(const SRenderState& state, int32 depthBits) const
{
    return m_AppliedState && *m_AppliedState == state && m_AppliedDepthBits == depthBits;
}

void CContext::SetAppliedRenderState(const SRenderState& state, int32 depthBits)
{
    m_AppliedState = std::make_unique<SRenderState>(state);
    m_AppliedDepthBits = depthBits;
}

void CContext::InvalidateRenderState()
{
    m_AppliedState.reset();
}

void CContext::ApplyConventions()
{
    const SGLFunctions& gl = *m_GL;
    // Direct3D's conventions: clip y = +1 at memory row 0, depth 0 to 1.
    gl.ClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Exact, reproducible bytes.
    gl.Disable(GL_DITHER);
    gl.Disable(GL_FRAMEBUFFER_SRGB);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint subpixelBits = 4;
    gl.GetIntegerv(GL_SUBPIXEL_BITS, &subpixelBits);
    m_SubpixelStep = 1.0f / float(1 << std::clamp(subpixelBits, 4, 16));
    // The core profile draws only with a vertex array bound; attribute-less
    // draws use this empty one.
    gl.CreateVertexArrays(1, &m_EmptyVertexArray);
    gl.BindVertexArray(m_EmptyVertexArray);
}

} // namespace Platform::Gfx
