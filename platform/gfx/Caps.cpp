/*
 * Finds out once per process what the OpenGL driver offers and decides from that whether a front
 * can run. ProbeCaps lets Measure fill one static SCaps from a temporary headless context, and
 * later calls return the same object. Measure gathers limits, sample counts and a list of what is
 * missing. IsFrontAvailable takes an empty list as a yes, unless the test hooks force an answer,
 * in which case it does not probe.
 */
#include "platform/gfx/Caps.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/GLFunctions.h"
#include "platform/gfx/TestHooks.h"

#include <mutex>
#include <set>
#include <thread>

namespace Platform::Gfx
{

namespace
{

constexpr GLenum kMaxAnisotropy = 0x84FF; // GL_MAX_TEXTURE_MAX_ANISOTROPY

std::string Text(const SGLFunctions& gl, GLenum name)
{
    // GL returns null on an error, and a std::string must not be built from null.
    const GLubyte* text = gl.GetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

GLint Integer(const SGLFunctions& gl, GLenum name)
{
    // Stays 0 when GL rejects the name, since a failed query writes nothing.
    GLint value = 0;
    gl.GetIntegerv(name, &value);
    return value;
}

void Measure(SCaps& caps)
{
    std::unique_ptr<CContext> context = CContext::CreateHeadless(&caps.m_Error);
    if (!context) {
        // This entry alone makes the fronts unavailable; the limits keep their defaults.
        caps.m_Missing.push_back("an OpenGL 4.5 core context (" + caps.m_Error + ")");
        return;
    }
    const SGLFunctions& gl = context->GL();
    caps.m_Valid = true;
    caps.m_Version = Text(gl, GL_VERSION);
    caps.m_Renderer = Text(gl, GL_RENDERER);
    caps.m_Vendor = Text(gl, GL_VENDOR);
    caps.m_MajorVersion = Integer(gl, GL_MAJOR_VERSION);
    caps.m_MinorVersion = Integer(gl, GL_MINOR_VERSION);
    caps.m_CoreProfile = (Integer(gl, GL_CONTEXT_PROFILE_MASK) & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    // Pairs the layer's format indices with GL's formats. The back buffer uses 5 for its colour
    // and accepts 1 to 3 for its depth.
    static const std::pair<uint32, GLenum> sampled[] = {{5, GL_RGBA8},
                                                        {2, GL_DEPTH24_STENCIL8},
                                                        {1, GL_DEPTH_COMPONENT16},
                                                        {3, GL_DEPTH_COMPONENT32F},
                                                        {11, GL_R32F}};
    for (const auto& [index, internal] : sampled) {
        SFormatSamples entry;
        entry.m_FormatIndex = index;
        GLint count = 0;
        // Asks for the number of sample counts first, so that the vector has just the room the
        // second query fills. A format without any keeps an empty list.
        gl.GetInternalformativ(GL_RENDERBUFFER, internal, GL_NUM_SAMPLE_COUNTS, 1, &count);
        if (count > 0) {
            entry.m_Counts.resize(count);
            gl.GetInternalformativ(GL_RENDERBUFFER, internal, GL_SAMPLES, count, entry.m_Counts.data());
        }
        caps.m_Samples.push_back(std::move(entry));
    }
    caps.m_MaxTextureSize = Integer(gl, GL_MAX_TEXTURE_SIZE);
    caps.m_Max3DTextureSize = Integer(gl, GL_MAX_3D_TEXTURE_SIZE);
    caps.m_MaxCubeTextureSize = Integer(gl, GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps.m_MaxVertexUniformVectors = Integer(gl, GL_MAX_VERTEX_UNIFORM_VECTORS);
    caps.m_MaxDrawBuffers = Integer(gl, GL_MAX_DRAW_BUFFERS);
    caps.m_MaxColourAttachments = Integer(gl, GL_MAX_COLOR_ATTACHMENTS);
    caps.m_MaxUniformBlockSize = Integer(gl, GL_MAX_UNIFORM_BLOCK_SIZE);
    caps.m_MaxTextureUnits = Integer(gl, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);

    std::set<std::string> extensions;
    // A core profile has no single string of all extensions, so the names are read one by one.
    for (GLint i = 0, count = Integer(gl, GL_NUM_EXTENSIONS); i < count; ++i) {
        const GLubyte* name = gl.GetStringi(GL_EXTENSIONS, GLuint(i));
        if (name)
            extensions.insert(reinterpret_cast<const char*>(name));
    }
    // Anisotropic filtering is core from 4.6 on. Before that the limit may be queried only with
    // one of the extensions; otherwise m_MaxAnisotropy keeps its default.
    bool has46 = caps.m_MajorVersion > 4 || (caps.m_MajorVersion == 4 && caps.m_MinorVersion >= 6);
    if (has46 || extensions.count("GL_ARB_texture_filter_anisotropic") ||
        extensions.count("GL_EXT_texture_filter_anisotropic"))
        gl.GetFloatv(kMaxAnisotropy, &caps.m_MaxAnisotropy);
    caps.m_S3tc = extensions.count("GL_EXT_texture_compression_s3tc") > 0;
    // GL may hold several error flags, and each call clears one, so this reads until none is left.
    while (gl.GetError() != GL_NO_ERROR) {
    }

    // Each is core in 4.5; an older context may still offer it as an extension.
    bool is45 = caps.m_MajorVersion > 4 || (caps.m_MajorVersion == 4 && caps.m_MinorVersion >= 5);
    if (!is45 || !caps.m_CoreProfile)
        caps.m_Missing.push_back("OpenGL 4.5 core profile");
    static const std::pair<const char*, const char*> features[] = {
        {"clip control", "GL_ARB_clip_control"},
        {"float viewports", "GL_ARB_viewport_array"},
        {"vertex attribute binding", "GL_ARB_vertex_attrib_binding"},
        {"direct state access", "GL_ARB_direct_state_access"},
        {"copy image", "GL_ARB_copy_image"},
        {"texture views", "GL_ARB_texture_view"},
        {"multisample textures", "GL_ARB_texture_multisample"},
        {"geometry shaders", "GL_ARB_geometry_shader4"},
        {"uniform buffers", "GL_ARB_uniform_buffer_object"},
        {"sampler objects", "GL_ARB_sampler_objects"},
        {"fences", "GL_ARB_sync"}};
    // Below 4.5 the list already has the entry above, so these names add detail to the answer
    // without changing it.
    for (const auto& [feature, extension] : features) {
        if (!is45 && !extensions.count(extension))
            caps.m_Missing.push_back(feature);
    }
}

} // namespace

// Returns a reference into m_Samples, or to a shared empty list for an index that was not
// measured, so callers need no null check.
const std::vector<int32>& SCaps::SampleCounts(uint32 formatIndex) const
{
    static const std::vector<int32> none;
    for (const SFormatSamples& entry : m_Samples)
        if (entry.m_FormatIndex == formatIndex)
            return entry.m_Counts;
    return none;
}

// Threads that arrive during the probe wait in call_once, and the join holds the first caller
// until caps is filled, so the result is complete whenever this returns.
const SCaps& ProbeCaps()
{
    static SCaps caps;
    static std::once_flag once;
    // On its own thread, so that the caller's current context stays current.
    std::call_once(once, [] { std::thread([] { Measure(caps); }).join(); });
    return caps;
}

// The probed answer is the same for both fronts; only the overrides tell them apart. missing may
// be null. A front forced to be available leaves *missing as it was, while a probe overwrites it,
// with an empty list on success.
bool IsFrontAvailable(EFront front, std::vector<std::string>* missing)
{
    const SFrontOverrides& overrides = GetTestHooks().m_Fronts;
    EAvailability forced = front == EFront::D3D9 ? overrides.m_D3D9 : overrides.m_D3D10;
    if (forced != EAvailability::Probe) {
        if (missing && forced == EAvailability::Unavailable)
            *missing = {"unavailable by the test hooks"};
        return forced == EAvailability::Available;
    }
    const SCaps& caps = ProbeCaps();
    if (missing)
        *missing = caps.m_Missing;
    return caps.m_Missing.empty();
}

} // namespace Platform::Gfx
