// Render states, sampler states, texture stages and the scissor rectangle,
// kept as the Direct3D 9 values the device was given and turned into the
// core's state at each draw.

#include "platform/d3d9/D3D9Draw.h"

#include "platform/DebugOutput.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace D3D9Front
{

namespace
{

// As an upper bound with 0 below it, this lets through each DWORD value.
constexpr DWORD kAny = 0xFFFFFFFF;

// One row both admits a state and describes it: SetRenderState and GetRenderState refuse a state
// without a row, and ResetStates writes the default from it. A newly supported state needs a row
// here before a device accepts it.
struct SRenderStateRule
{
    D3DRENDERSTATETYPE m_State;
    DWORD m_Default;
    // The values an enumerated state takes; booleans, masks, counts and
    // floats take any.
    DWORD m_Min;
    // Both bounds are inclusive. CULLMODE runs from D3DCULL_NONE (1) to D3DCULL_CCW (3), so 0 and
    // 4 are refused.
    DWORD m_Max;
};

// The defaults as after CreateDevice; ZENABLE's follows the automatic depth
// surface.
const SRenderStateRule kRenderStates[] = {
    {D3DRS_ZENABLE, D3DZB_TRUE, 0, 2},
    {D3DRS_FILLMODE, D3DFILL_SOLID, D3DFILL_POINT, D3DFILL_SOLID},
    {D3DRS_ZWRITEENABLE, TRUE, 0, kAny},
    {D3DRS_ALPHATESTENABLE, FALSE, 0, kAny},
    {D3DRS_SRCBLEND, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLEND_INVBLENDFACTOR},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLEND_INVBLENDFACTOR},
    {D3DRS_CULLMODE, D3DCULL_CCW, D3DCULL_NONE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL, D3DCMP_NEVER, D3DCMP_ALWAYS},
    {D3DRS_ALPHAREF, 0, 0, kAny},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS, D3DCMP_NEVER, D3DCMP_ALWAYS},
    {D3DRS_ALPHABLENDENABLE, FALSE, 0, kAny},
    {D3DRS_STENCILENABLE, FALSE, 0, kAny},
    {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP, D3DSTENCILOP_KEEP, D3DSTENCILOP_DECR},
    {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP, D3DSTENCILOP_KEEP, D3DSTENCILOP_DECR},
    {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP, D3DSTENCILOP_KEEP, D3DSTENCILOP_DECR},
    {D3DRS_STENCILFUNC, D3DCMP_ALWAYS, D3DCMP_NEVER, D3DCMP_ALWAYS},
    {D3DRS_STENCILREF, 0, 0, kAny},
    {D3DRS_STENCILMASK, 0xFFFFFFFF, 0, kAny},
    {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF, 0, kAny},
    {D3DRS_MULTISAMPLEANTIALIAS, TRUE, 0, kAny},
    {D3DRS_COLORWRITEENABLE, 0xF, 0, kAny},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD, D3DBLENDOP_ADD, D3DBLENDOP_MAX},
    {D3DRS_SCISSORTESTENABLE, FALSE, 0, kAny},
    {D3DRS_SLOPESCALEDEPTHBIAS, 0, 0, kAny},
    {D3DRS_COLORWRITEENABLE1, 0xF, 0, kAny},
    {D3DRS_COLORWRITEENABLE2, 0xF, 0, kAny},
    {D3DRS_COLORWRITEENABLE3, 0xF, 0, kAny},
    {D3DRS_DEPTHBIAS, 0, 0, kAny},
    {D3DRS_SEPARATEALPHABLENDENABLE, FALSE, 0, kAny},
    {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLEND_INVBLENDFACTOR},
    {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLEND_INVBLENDFACTOR},
    {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD, D3DBLENDOP_ADD, D3DBLENDOP_MAX},
    {D3DRS_ALPHATOCOVERAGEENABLE, FALSE, 0, kAny},
};

// Null means the device does not keep this state. Callers must test for that before they use the
// state as an index into m_RenderStates, since an application can pass a number beyond the array.
const SRenderStateRule* FindRule(DWORD state)
{
    for (const SRenderStateRule& rule : kRenderStates)
        if (rule.m_State == state)
            return &rule;
    return nullptr;
}

// The sampler counterpart of SRenderStateRule, with the same inclusive bounds.
struct SSamplerStateRule
{
    D3DSAMPLERSTATETYPE m_Type;
    DWORD m_Default;
    DWORD m_Min;
    DWORD m_Max;
};

// MAXANISOTROPY takes any value here, even 0, because ToCoreSampler clamps it when drawing. The
// application then reads back exactly what it set.
const SSamplerStateRule kSamplerStates[] = {
    {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, D3DTADDRESS_MIRRORONCE},
    {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, D3DTADDRESS_MIRRORONCE},
    {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, D3DTADDRESS_MIRRORONCE},
    {D3DSAMP_BORDERCOLOR, 0, 0, kAny},
    {D3DSAMP_MAGFILTER, D3DTEXF_POINT, D3DTEXF_NONE, D3DTEXF_ANISOTROPIC},
    {D3DSAMP_MINFILTER, D3DTEXF_POINT, D3DTEXF_NONE, D3DTEXF_ANISOTROPIC},
    {D3DSAMP_MIPFILTER, D3DTEXF_NONE, D3DTEXF_NONE, D3DTEXF_ANISOTROPIC},
    {D3DSAMP_MIPMAPLODBIAS, 0, 0, kAny},
    {D3DSAMP_MAXMIPLEVEL, 0, 0, kAny},
    {D3DSAMP_MAXANISOTROPY, 1, 0, kAny},
};

// Direct3D 9 passes float states as their bit pattern in a DWORD: 0x3F800000 means 1.0, not
// 1065353216. Copying the bytes keeps the pattern, where a numeric cast would convert it.
float FloatOf(DWORD bits)
{
    float value = 0;
    std::memcpy(&value, &bits, 4);
    return value;
}

// BOTHSRCALPHA and BOTHINVSRCALPHA as the source factor set both factors.
void SetFactors(DWORD source, DWORD dest, EBlend& sourceOut, EBlend& destOut)
{
    // The casts rely on EBlend having the numbers of D3DBLEND. The two paired factors are replaced
    // afterwards.
    sourceOut = static_cast<EBlend>(source);
    destOut = static_cast<EBlend>(dest);
    // The given destination is overridden: BOTHSRCALPHA with a destination of ONE blends with
    // SrcAlpha and InvSrcAlpha.
    if (source == D3DBLEND_BOTHSRCALPHA) {
        sourceOut = EBlend::SrcAlpha;
        destOut = EBlend::InvSrcAlpha;
    } else if (source == D3DBLEND_BOTHINVSRCALPHA) {
        sourceOut = EBlend::InvSrcAlpha;
        destOut = EBlend::SrcAlpha;
    }
    // Alone as a destination they mean their first half.
    if (dest == D3DBLEND_BOTHSRCALPHA)
        destOut = EBlend::SrcAlpha;
    else if (dest == D3DBLEND_BOTHINVSRCALPHA)
        destOut = EBlend::InvSrcAlpha;
}

// Builds the complete core state from the stored values, so nothing carries over from an earlier
// draw. The enum casts do no checking of their own; they depend on SetRenderState and the defaults
// having kept the values in range.
SRenderState ToCoreState(const std::array<DWORD, kRenderStateCount>& rs)
{
    SRenderState state;
    // D3DZB_USEW (2) counts as on, just like D3DZB_TRUE.
    state.m_DepthTest = rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    state.m_DepthWrite = rs[D3DRS_ZWRITEENABLE] != FALSE;
    state.m_DepthFunc = static_cast<ECompare>(rs[D3DRS_ZFUNC]);
    state.m_Blend = rs[D3DRS_ALPHABLENDENABLE] != FALSE;
    SetFactors(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], state.m_SrcBlend, state.m_DestBlend);
    state.m_BlendOp = static_cast<EBlendOp>(rs[D3DRS_BLENDOP]);
    if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
        SetFactors(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], state.m_SrcBlendAlpha,
                   state.m_DestBlendAlpha);
        state.m_BlendOpAlpha = static_cast<EBlendOp>(rs[D3DRS_BLENDOPALPHA]);
    } else {
        // Without separate alpha blending the stored alpha states have no effect. The copy is
        // taken after SetFactors, so alpha gets the paired factors already expanded.
        state.m_SrcBlendAlpha = state.m_SrcBlend;
        state.m_DestBlendAlpha = state.m_DestBlend;
        state.m_BlendOpAlpha = state.m_BlendOp;
    }
    state.m_Cull = rs[D3DRS_CULLMODE] == D3DCULL_NONE ? ECullMode::None
                   : rs[D3DRS_CULLMODE] == D3DCULL_CW ? ECullMode::CW
                                                      : ECullMode::CCW;
    state.m_Fill = static_cast<EFillMode>(rs[D3DRS_FILLMODE]);
    // The four states are not consecutive numbers, so they are listed instead of counted up from
    // the first.
    const D3DRENDERSTATETYPE writes[] = {D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1, D3DRS_COLORWRITEENABLE2,
                                         D3DRS_COLORWRITEENABLE3};
    // Reads one entry of writes per target, so kMaxStateTargets must not exceed its four entries.
    // Just the four channel bits are kept: 0xFF becomes 0xF.
    for (uint32 i = 0; i < kMaxStateTargets; ++i)
        state.m_ColourWrite[i] = uint8(rs[writes[i]] & 0xF);
    state.m_Stencil = rs[D3DRS_STENCILENABLE] != FALSE;
    state.m_StencilFunc = static_cast<ECompare>(rs[D3DRS_STENCILFUNC]);
    state.m_StencilRef = rs[D3DRS_STENCILREF];
    state.m_StencilMask = rs[D3DRS_STENCILMASK];
    state.m_StencilWriteMask = rs[D3DRS_STENCILWRITEMASK];
    state.m_StencilFail = static_cast<EStencilOp>(rs[D3DRS_STENCILFAIL]);
    state.m_StencilDepthFail = static_cast<EStencilOp>(rs[D3DRS_STENCILZFAIL]);
    state.m_StencilPass = static_cast<EStencilOp>(rs[D3DRS_STENCILPASS]);
    state.m_DepthBias = FloatOf(rs[D3DRS_DEPTHBIAS]);
    state.m_SlopeScaleDepthBias = FloatOf(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    state.m_Multisample = rs[D3DRS_MULTISAMPLEANTIALIAS] != FALSE;
    state.m_AlphaToCoverage = rs[D3DRS_ALPHATOCOVERAGEENABLE] != FALSE;
    return state;
}

// Turns one stage's values into the key by which ApplyDrawState asks for a sampler object, so
// whatever differs between two samplers has to end up in this struct.
SSamplerState ToCoreSampler(const std::array<DWORD, kSamplerStateCount>& ss)
{
    SSamplerState state;
    // ADDRESSU, ADDRESSV and ADDRESSW are consecutive, so adding i steps through the three axes.
    for (int i = 0; i < 3; ++i)
        state.m_Address[size_t(i)] = static_cast<EAddress>(ss[D3DSAMP_ADDRESSU + i]);
    // A D3DCOLOR holds alpha in its top byte, then red, green and blue, while the core takes red
    // first and alpha last. 0x80FF0000 becomes 1, 0, 0 and about 0.502.
    const D3DCOLOR border = ss[D3DSAMP_BORDERCOLOR];
    state.m_BorderColour = {float((border >> 16) & 0xFF) / 255.0f, float((border >> 8) & 0xFF) / 255.0f,
                            float(border & 0xFF) / 255.0f, float((border >> 24) & 0xFF) / 255.0f};
    state.m_MagFilter = static_cast<EFilter>(ss[D3DSAMP_MAGFILTER]);
    state.m_MinFilter = static_cast<EFilter>(ss[D3DSAMP_MINFILTER]);
    state.m_MipFilter = static_cast<EFilter>(ss[D3DSAMP_MIPFILTER]);
    // The device's caps bound the anisotropy.
    state.m_MaxAnisotropy = std::clamp<DWORD>(ss[D3DSAMP_MAXANISOTROPY], 1, GetTestHooks().m_Caps.m_MaxAnisotropy);
    state.m_LodBias = FloatOf(ss[D3DSAMP_MIPMAPLODBIAS]);
    // In Direct3D 9 this is the most detailed level that may be used, so 2 leaves out levels 0 and
    // 1.
    state.m_MaxMipLevel = ss[D3DSAMP_MAXMIPLEVEL];
    return state;
}

// The cases are indices into kFormats: D16, D24S8 and D32. The count goes to ApplyRenderState with
// the depth bias, because Direct3D 9 gives the bias as a depth value while GL counts it in steps
// whose size depends on the buffer's precision. Without a depth surface it is 0.
int32 GetDepthBits(const CSurface9* depth)
{
    if (!depth)
        return 0;
    switch (GetDeviceFormatIndex(depth->Desc().Format)) {
    case 1:
        return 16;
    case 2:
        return 24;
    case 3:
        return 32;
    default:
        return 0;
    }
}

} // namespace

// Puts back the state of a new device. It reads m_Parameters for the depth default and the scissor
// size, so those must be settled before the call.
void CDevice9::ResetStates()
{
    SDrawState9& draw = *m_Draw;
    for (const SRenderStateRule& rule : kRenderStates)
        draw.m_RenderStates[rule.m_State] = rule.m_Default;
    // Has to follow the loop, which has just written the table's fixed D3DZB_TRUE.
    draw.m_RenderStates[D3DRS_ZENABLE] = m_Parameters.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    for (auto& stage : draw.m_SamplerStates)
        for (const SSamplerStateRule& rule : kSamplerStates)
            stage[rule.m_Type] = rule.m_Default;
    // Unbinding goes through RebindDeviceRef so that the device's reference is given up; writing
    // null straight into the slot would leave the texture counted as bound.
    for (CTexture9Base*& texture : draw.m_Textures)
        RebindDeviceRef(texture, static_cast<CTexture9Base*>(nullptr));
    draw.m_Scissor = RECT{0, 0, LONG(m_Parameters.BackBufferWidth), LONG(m_Parameters.BackBufferHeight)};
}

HRESULT CDevice9::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (!Enter() || stage >= kTextureStages)
        return D3DERR_INVALIDCALL;
    CTexture9Base* own = ToTexture(texture);
    // Refuses a texture that is not one of this layer's own or that belongs to another device's
    // core. Null skips the check, as it unbinds the stage.
    if (texture && (!own || &own->Core() != m_Core.get()))
        return D3DERR_INVALIDCALL;
    // The device's own reference keeps the texture alive while it is bound, even after the
    // application has released it.
    RebindDeviceRef(m_Draw->m_Textures[stage], own);
    return S_OK;
}

// An empty stage is a success with null. Otherwise the caller gets a reference of its own and has
// to release it.
HRESULT CDevice9::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    if (!Enter() || stage >= kTextureStages || !texture)
        return D3DERR_INVALIDCALL;
    *texture = dynamic_cast<IDirect3DBaseTexture9*>(m_Draw->m_Textures[stage]);
    if (*texture)
        (*texture)->AddRef();
    return S_OK;
}

// Just stores the value once a rule admits it; the sampler object is chosen at the next draw.
// ADDRESSU with 0 is refused because its range starts at D3DTADDRESS_WRAP (1), and a refused call
// leaves the old value in place.
HRESULT CDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (!Enter() || sampler >= kTextureStages)
        return D3DERR_INVALIDCALL;
    for (const SSamplerStateRule& rule : kSamplerStates) {
        if (rule.m_Type != type)
            continue;
        if (value < rule.m_Min || value > rule.m_Max)
            return D3DERR_INVALIDCALL;
        m_Draw->m_SamplerStates[sampler][type] = value;
        return S_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT CDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    // The types from ADDRESSU to MAXANISOTROPY are consecutive and each has a row in
    // kSamplerStates, so this range check admits the same types as SetSamplerState.
    if (!Enter() || sampler >= kTextureStages || !value || type < D3DSAMP_ADDRESSU || type > D3DSAMP_MAXANISOTROPY)
        return D3DERR_INVALIDCALL;
    *value = m_Draw->m_SamplerStates[sampler][type];
    return S_OK;
}

HRESULT CDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (!Enter())
        return D3DERR_INVALIDCALL;
    const SRenderStateRule* rule = FindRule(state);
    // ZFUNC takes up to D3DCMP_ALWAYS (8), so 9 fails here and the earlier value stays.
    if (!rule || value < rule->m_Min || value > rule->m_Max)
        return D3DERR_INVALIDCALL;
    m_Draw->m_RenderStates[state] = value;
    return S_OK;
}

// Gives back the value as it was set, not as a draw uses it: a colour mask set to 0xFF reads 0xFF
// although ToCoreState keeps 0xF.
HRESULT CDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (!Enter() || !value || !FindRule(state))
        return D3DERR_INVALIDCALL;
    *value = m_Draw->m_RenderStates[state];
    return S_OK;
}

// An empty rectangle is allowed, and so is one larger than the target: it is stored whole and
// clipped in ApplyDrawState, since the target may change before the draw.
HRESULT CDevice9::SetScissorRect(const RECT* rect)
{
    if (!Enter() || !rect || rect->left < 0 || rect->top < 0 || rect->right < rect->left || rect->bottom < rect->top)
        return D3DERR_INVALIDCALL;
    m_Draw->m_Scissor = *rect;
    return S_OK;
}

HRESULT CDevice9::GetScissorRect(RECT* rect)
{
    if (!Enter() || !rect)
        return D3DERR_INVALIDCALL;
    *rect = m_Draw->m_Scissor;
    return S_OK;
}

// Brings the context in line with the stored state for one draw into this framebuffer. The draw
// must already have its program, as m_Program is read without a test.
void CDevice9::ApplyDrawState(const CFramebuffer& framebuffer)
{
    CContext& context = *m_Core->m_Context;
    SDrawState9& draw = *m_Draw;
    ApplyRenderState(context, ToCoreState(draw.m_RenderStates), GetDepthBits(m_Depth));
    if (draw.m_RenderStates[D3DRS_SCISSORTESTENABLE]) {
        // A scissor of 100, 100 to 2000, 900 on a 1280 by 720 target becomes position 100, 100 and
        // size 1180 by 620. Without any overlap IntersectRect leaves an empty rectangle, so the
        // scissor cuts everything off instead of being turned off.
        RECT clipped{};
        const RECT whole{0, 0, framebuffer.GetWidth(), framebuffer.GetHeight()};
        IntersectRect(&clipped, &draw.m_Scissor, &whole);
        const SRect rect{clipped.left, clipped.top, clipped.right - clipped.left, clipped.bottom - clipped.top};
        SetScissor(context, &rect);
    } else {
        SetScissor(context, nullptr);
    }

    // Goes through the empty stages as well, so that no texture or sampler from an earlier draw
    // stays bound there.
    for (DWORD stage = 0; stage < kTextureStages; ++stage) {
        const CTexture9Base* texture = draw.m_Textures[stage];
        // A texture without storage is treated like an empty stage: null texture and sampler 0.
        const CTexture* storage = texture ? texture->GetStorage() : nullptr;
        BindTexture(context, stage, storage);
        BindSampler(context, stage, storage ? draw.m_Samplers.Get(ToCoreSampler(draw.m_SamplerStates[stage])) : 0);
        if (!texture || !texture->IsTarget())
            continue;
        // Sampling a texture the draw renders into reads what it overwrites.
        bool own = m_Depth && m_Depth->GetTexture() == texture;
        // Compares whole textures, not levels, so sampling one level while drawing into another is
        // reported too.
        for (const CSurface9* target : m_Targets)
            own = own || (target && target->GetTexture() == texture);
        if (own) {
            GetCounters().m_SelfSampledDraws++;
            Platform::OutputDebugString("d3d9: a draw samples a texture bound as its own target\n");
            assert(!"a draw samples a texture bound as its own target");
        }
    }

    // Alpha testing has no fixed function in GL core: the effect's pixel code
    // discards from these.
    const CProgram& program = *draw.m_Program;
    // Sent even when the test is off, because the program would otherwise keep the values of an
    // earlier draw.
    const int32 test = draw.m_RenderStates[D3DRS_ALPHATESTENABLE] ? 1 : 0;
    const int32 function = int32(draw.m_RenderStates[D3DRS_ALPHAFUNC]);
    // The reference is the low byte scaled to the 0 to 1 range of shader alpha: 0x80 gives about
    // 0.502, and 0x1FF counts as 0xFF and gives 1.0.
    const float reference = float(draw.m_RenderStates[D3DRS_ALPHAREF] & 0xFF) / 255.0f;
    // A negative location means the linked program has no such uniform, which is normal for
    // effects that do not test alpha.
    if (int32 location = program.FindUniform("fx_AlphaTest"); location >= 0)
        program.SetInts(location, &test, 1);
    if (int32 location = program.FindUniform("fx_AlphaFunc"); location >= 0)
        program.SetInts(location, &function, 1);
    if (int32 location = program.FindUniform("fx_AlphaRef"); location >= 0)
        program.SetFloats(location, &reference, 1);
}

} // namespace D3D9Front
