/*
 * Translates Direct3D-style render and sampler states into GL calls. ApplyRenderState compares the
 * whole state with the one recorded in the context, sends everything when they differ and then
 * records the new one. CSamplerCache turns a sampler state into a key of bit patterns and creates
 * a GL sampler object only for a key it has not met; BindSampler puts such an object on a texture
 * unit.
 */
#include "platform/gfx/States.h"

#include "platform/gfx/Caps.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/GLFunctions.h"

#include <algorithm>
#include <cstring>

namespace Platform::Gfx
{

namespace
{

constexpr GLenum kTextureMaxAnisotropy = 0x84FE; // GL_TEXTURE_MAX_ANISOTROPY

// Expects a value from 1 to 8 and does not check it. LessEqual is 4, so GL_NEVER + 3 gives
// GL_LEQUAL.
GLenum ToGL(ECompare compare)
{
    // GL counts its comparisons in Direct3D's order.
    return GL_NEVER + (GLenum(compare) - 1);
}

// GL's blend constants do not follow Direct3D's numbering, so each is named. Values outside the
// enumeration, such as the gap at 12 and 13, fall through to GL_ONE.
GLenum ToGL(EBlend blend)
{
    switch (blend) {
    case EBlend::Zero:
        return GL_ZERO;
    case EBlend::One:
        return GL_ONE;
    case EBlend::SrcColour:
        return GL_SRC_COLOR;
    case EBlend::InvSrcColour:
        return GL_ONE_MINUS_SRC_COLOR;
    case EBlend::SrcAlpha:
        return GL_SRC_ALPHA;
    case EBlend::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case EBlend::DestAlpha:
        return GL_DST_ALPHA;
    case EBlend::InvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case EBlend::DestColour:
        return GL_DST_COLOR;
    case EBlend::InvDestColour:
        return GL_ONE_MINUS_DST_COLOR;
    case EBlend::SrcAlphaSat:
        return GL_SRC_ALPHA_SATURATE;
    case EBlend::BlendFactor:
        return GL_CONSTANT_COLOR;
    case EBlend::InvBlendFactor:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    return GL_ONE;
}

GLenum ToGL(EBlendOp op)
{
    switch (op) {
    case EBlendOp::Add:
        return GL_FUNC_ADD;
    case EBlendOp::Subtract:
        return GL_FUNC_SUBTRACT;
    case EBlendOp::RevSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    case EBlendOp::Min:
        return GL_MIN;
    case EBlendOp::Max:
        return GL_MAX;
    }
    return GL_FUNC_ADD;
}

GLenum ToGL(EStencilOp op)
{
    // Direct3D's saturating steps are GL's plain GL_INCR and GL_DECR, and its plain steps are the
    // wrapping ones. The clamp keeps the index inside the table, so 0 acts as Keep.
    static const GLenum ops[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                 GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return ops[std::clamp(int(op), 1, 8) - 1];
}

GLenum ToGL(EAddress address)
{
    // In the order of EAddress, counted from 1; out-of-range values take the nearest end, so 0
    // acts as Wrap.
    static const GLenum modes[] = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER,
                                   GL_MIRROR_CLAMP_TO_EDGE};
    return modes[std::clamp(int(address), 1, 5) - 1];
}

// GL folds the minifying and mip filters into one constant: Linear with a Point mip filter gives
// GL_LINEAR_MIPMAP_NEAREST. Anisotropic counts as linear here, its strength being a separate
// sampler parameter.
GLenum MinFilter(const SSamplerState& state)
{
    const bool linear = state.m_MinFilter == EFilter::Linear || state.m_MinFilter == EFilter::Anisotropic;
    switch (state.m_MipFilter) {
    case EFilter::None:
        return linear ? GL_LINEAR : GL_NEAREST;
    case EFilter::Point:
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    default:
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
}

// Gives the float's exact bits for use in a key. Comparing bits keeps the map's ordering valid
// even for NaN, at the price of treating 0 and -0 as different.
uint32 Bits(float value)
{
    uint32 bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

void SetEnabled(const SGLFunctions& gl, GLenum capability, bool enabled)
{
    if (enabled)
        gl.Enable(capability);
    else
        gl.Disable(capability);
}

} // namespace

// The check covers the state as a whole: one changed field sends all settings again. Code that
// changes these GL settings elsewhere must keep the context's record in step, or the next call may
// skip work that is needed.
void ApplyRenderState(CContext& context, const SRenderState& state, int32 depthBits)
{
    if (!context.CheckOwner() || context.IsRenderStateApplied(state, depthBits))
        return;
    const SGLFunctions& gl = context.GL();
    // GL writes no depth while its test is off, so writes alone run the test
    // with a comparison that always passes.
    SetEnabled(gl, GL_DEPTH_TEST, state.m_DepthTest || state.m_DepthWrite);
    gl.DepthFunc(state.m_DepthTest ? ToGL(state.m_DepthFunc) : GL_ALWAYS);
    gl.DepthMask(state.m_DepthWrite ? GL_TRUE : GL_FALSE);

    SetEnabled(gl, GL_BLEND, state.m_Blend);
    gl.BlendFuncSeparate(ToGL(state.m_SrcBlend), ToGL(state.m_DestBlend), ToGL(state.m_SrcBlendAlpha),
                         ToGL(state.m_DestBlendAlpha));
    gl.BlendEquationSeparate(ToGL(state.m_BlendOp), ToGL(state.m_BlendOpAlpha));
    // The blend factor of both Direct3D versions starts at white.
    gl.BlendColor(1, 1, 1, 1);

    SetCullMode(context, state.m_Cull);
    static const GLenum fills[] = {GL_POINT, GL_LINE, GL_FILL};
    gl.PolygonMode(GL_FRONT_AND_BACK, fills[std::clamp(int(state.m_Fill), 1, 3) - 1]);

    for (uint32 i = 0; i < kMaxStateTargets; ++i) {
        const uint8 mask = state.m_ColourWrite[i];
        // Each target has its own mask; 7 writes red, green and blue and leaves alpha alone.
        gl.ColorMaski(i, (mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    }

    SetEnabled(gl, GL_STENCIL_TEST, state.m_Stencil);
    gl.StencilFunc(ToGL(state.m_StencilFunc), GLint(state.m_StencilRef & 0xFF), state.m_StencilMask);
    gl.StencilMask(state.m_StencilWriteMask);
    gl.StencilOp(ToGL(state.m_StencilFail), ToGL(state.m_StencilDepthFail), ToGL(state.m_StencilPass));

    // GL's bias counts the depth buffer's smallest steps; a float buffer's
    // step near 1 is 2^-23.
    const int32 bits = depthBits == 32 ? 23 : depthBits;
    // A bias of 0.001 becomes about 16777 units with 24 bits and about 8389 with a float buffer.
    // Without a depth buffer the constant part is 0, while the slope part may still switch the
    // offset on.
    const float units = bits > 0 ? state.m_DepthBias * float(1u << bits) : 0.0f;
    const bool offset = units != 0 || state.m_SlopeScaleDepthBias != 0;
    // GL has a separate switch for each polygon mode, so all three are set to keep the bias
    // working in wireframe and point fill.
    for (GLenum capability : {GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT})
        SetEnabled(gl, capability, offset);
    gl.PolygonOffset(state.m_SlopeScaleDepthBias, units);

    SetEnabled(gl, GL_MULTISAMPLE, state.m_Multisample);
    SetEnabled(gl, GL_SAMPLE_ALPHA_TO_COVERAGE, state.m_AlphaToCoverage);
    // Recorded last, once GL holds the state. depthBits belongs to the record because the same
    // bias gives other units on another depth buffer.
    context.SetAppliedRenderState(state, depthBits);
}

// Deletes the sampler objects only on the thread that owns the context, since GL names can be
// released only where that context is current.
CSamplerCache::~CSamplerCache()
{
    if (!m_Context.IsOwnedByThisThread())
        return;
    for (auto& [key, name] : m_Samplers)
        m_Context.GL().DeleteSamplers(1, &name);
}

// Every field that Get sends to GL must be in the key, or two different states would share one
// sampler. The three filters take a byte each in one word: mag Linear, min Anisotropic and mip
// Point give 0x10302.
CSamplerCache::Key CSamplerCache::MakeKey(const SSamplerState& state)
{
    return Key{uint32(state.m_Address[0]),     uint32(state.m_Address[1]),     uint32(state.m_Address[2]),
               Bits(state.m_BorderColour[0]),  Bits(state.m_BorderColour[1]),  Bits(state.m_BorderColour[2]),
               Bits(state.m_BorderColour[3]),  uint32(state.m_MagFilter) | (uint32(state.m_MinFilter) << 8) |
                                                   (uint32(state.m_MipFilter) << 16),
               state.m_MaxAnisotropy,          Bits(state.m_LodBias),          state.m_MaxMipLevel};
}

// A state already met is answered from the map without touching GL. Entries stay until the cache
// is destroyed, so a name remains valid that long and the map grows with each distinct state.
uint32 CSamplerCache::Get(const SSamplerState& state)
{
    const Key key = MakeKey(state);
    auto found = m_Samplers.find(key);
    if (found != m_Samplers.end())
        return found->second;
    if (!m_Context.CheckOwner())
        return 0;
    const SGLFunctions& gl = m_Context.GL();
    GLuint name = 0;
    gl.CreateSamplers(1, &name);
    const GLenum axes[] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R};
    for (int i = 0; i < 3; ++i)
        gl.SamplerParameteri(name, axes[i], GLint(ToGL(state.m_Address[size_t(i)])));
    gl.SamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, state.m_BorderColour.data());
    gl.SamplerParameteri(name, GL_TEXTURE_MIN_FILTER, GLint(MinFilter(state)));
    const bool magLinear = state.m_MagFilter == EFilter::Linear || state.m_MagFilter == EFilter::Anisotropic;
    gl.SamplerParameteri(name, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    gl.SamplerParameterf(name, GL_TEXTURE_LOD_BIAS, state.m_LodBias);
    // Level 0 is the most detailed, so the largest-detail level allowed is GL's lower LOD limit: 2
    // keeps sampling from using levels 0 and 1.
    gl.SamplerParameterf(name, GL_TEXTURE_MIN_LOD, float(state.m_MaxMipLevel));
    // Drivers without anisotropic filtering report 0 and take no such
    // parameter.
    const float driverMax = ProbeCaps().m_MaxAnisotropy;
    if (driverMax >= 1) {
        const bool anisotropic =
            state.m_MinFilter == EFilter::Anisotropic || state.m_MagFilter == EFilter::Anisotropic;
        // A request of 16 on a driver offering 8 becomes 8, and 0 becomes 1. An amount of 1 means
        // no anisotropy, whatever m_MaxAnisotropy says.
        const float amount = anisotropic ? std::clamp(float(state.m_MaxAnisotropy), 1.0f, driverMax) : 1.0f;
        gl.SamplerParameterf(name, kTextureMaxAnisotropy, amount);
    }
    m_Samplers.emplace(key, name);
    return name;
}

// A bound sampler object overrides the texture's own filter and address parameters on that unit
// until another, or 0, is bound.
bool BindSampler(CContext& context, uint32 unit, uint32 sampler)
{
    if (!context.CheckOwner())
        return false;
    context.GL().BindSampler(unit, sampler);
    return true;
}

} // namespace Platform::Gfx
