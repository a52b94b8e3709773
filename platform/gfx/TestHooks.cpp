/*
 * Holds one process-wide pointer to the installed hooks, with a default set built on first need to
 * stand in while it is null, and one process-wide set of event counters. The mutex covers only
 * reading and swapping the pointer: GetTestHooks returns a reference that outlives the lock, so
 * installed hooks must stay alive until they are replaced and no reader still holds them. The
 * counters need no lock because each one is atomic.
 */
#include "platform/gfx/TestHooks.h"

#include "platform/gfx/Caps.h"

#include <algorithm>
#include <mutex>

namespace Platform::Gfx
{

namespace
{

std::mutex s_HooksLock;
const STestHooks* s_Installed = nullptr;

const STestHooks& Defaults()
{
    static const STestHooks defaults = MakeDefaultHooks();
    return defaults;
}

} // namespace

STestHooks MakeDefaultHooks()
{
    STestHooks hooks;
    const SCaps& caps = ProbeCaps();
    hooks.m_Adapter.m_Description = caps.m_Renderer.empty() ? "unknown" : caps.m_Renderer;
    hooks.m_Caps.m_MaxAnisotropy = std::min(16u, uint32(caps.m_MaxAnisotropy));
    // The shader constants the engine's vertex stages may use, as far as the
    // driver holds them.
    if (caps.m_MaxVertexUniformVectors > 0)
        hooks.m_Caps.m_MaxVertexShaderConst = std::min(256u, uint32(caps.m_MaxVertexUniformVectors));
    // The minimum is taken while both sides are signed: 8 draw buffers give 4, 1 gives 1.
    hooks.m_Caps.m_NumSimultaneousRTs = uint32(std::min(caps.m_MaxDrawBuffers, 4));
    for (const SFormatSamples& format : caps.m_Samples) {
        for (int32 count : format.m_Counts)
            hooks.m_Adapter.m_Multisample.push_back({format.m_FormatIndex, uint32(count), 1});
    }
    static const uint32 modes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}};
    for (const auto& mode : modes)
        hooks.m_DisplayModes.push_back({mode[0], mode[1], 60});
    return hooks;
}

const STestHooks& GetTestHooks()
{
    // The first fallback builds the defaults, and so runs ProbeCaps, while this non-recursive
    // mutex is held; nothing reached from there may call GetTestHooks or SetTestHooks.
    std::lock_guard<std::mutex> guard(s_HooksLock);
    return s_Installed ? *s_Installed : Defaults();
}

const STestHooks* SetTestHooks(const STestHooks* hooks)
{
    std::lock_guard<std::mutex> guard(s_HooksLock);
    const STestHooks* previous = s_Installed;
    s_Installed = hooks;
    return previous;
}

SCounters& GetCounters()
{
    static SCounters counters;
    return counters;
}

void ResetCounters()
{
    SCounters& counters = GetCounters();
    counters.m_Clears = 0;
    counters.m_Blits = 0;
    counters.m_Presents = 0;
    for (auto& draws : counters.m_Draws)
        draws = 0;
    counters.m_TextureUploads = 0;
    counters.m_BufferUploads = 0;
    counters.m_ProgramLinks = 0;
    counters.m_UniformUploads = 0;
    counters.m_EffectCompiles = 0;
    counters.m_SelfSampledDraws = 0;
}

} // namespace Platform::Gfx
