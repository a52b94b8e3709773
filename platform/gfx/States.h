#pragma once
// Render and sampler state of the fronts' draws. The enumerations count as
// both Direct3D versions count them, so a front hands its checked values over
// unchanged. Render state reaches GL through a cache of what the context
// holds; every distinct set of sampler states becomes one GL sampler object.

#include "platform/gfx/Framebuffer.h"

#include <array>
#include <map>

namespace Platform::Gfx
{

enum class ECompare : uint8
{
    Never = 1,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always,
};

enum class EBlend : uint8
{
    Zero = 1,
    One,
    SrcColour,
    InvSrcColour,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColour,
    InvDestColour,
    SrcAlphaSat,
    BlendFactor = 14,
    InvBlendFactor,
};

enum class EBlendOp : uint8
{
    Add = 1,
    Subtract,
    RevSubtract,
    Min,
    Max,
};

enum class EStencilOp : uint8
{
    Keep = 1,
    Zero,
    Replace,
    IncrSat,
    DecrSat,
    Invert,
    Incr,
    Decr,
};

enum class EFillMode : uint8
{
    Point = 1,
    Wireframe,
    Solid,
};

// Colour write bits per target: 1 red, 2 green, 4 blue, 8 alpha.
constexpr uint32 kMaxStateTargets = 4;

struct SRenderState
{
    bool m_DepthTest = true;
    bool m_DepthWrite = true;
    ECompare m_DepthFunc = ECompare::LessEqual;
    bool m_Blend = false;
    EBlend m_SrcBlend = EBlend::One;
    EBlend m_DestBlend = EBlend::Zero;
    EBlendOp m_BlendOp = EBlendOp::Add;
    // The alpha channel's factors and operation (the colour's when equal).
    EBlend m_SrcBlendAlpha = EBlend::One;
    EBlend m_DestBlendAlpha = EBlend::Zero;
    EBlendOp m_BlendOpAlpha = EBlendOp::Add;
    ECullMode m_Cull = ECullMode::CCW;
    EFillMode m_Fill = EFillMode::Solid;
    std::array<uint8, kMaxStateTargets> m_ColourWrite = {0xF, 0xF, 0xF, 0xF};
    bool m_Stencil = false;
    ECompare m_StencilFunc = ECompare::Always;
    uint32 m_StencilRef = 0;
    uint32 m_StencilMask = 0xFFFFFFFF;
    uint32 m_StencilWriteMask = 0xFFFFFFFF;
    EStencilOp m_StencilFail = EStencilOp::Keep;
    EStencilOp m_StencilDepthFail = EStencilOp::Keep;
    EStencilOp m_StencilPass = EStencilOp::Keep;
    // A constant bias in fractions of the depth range and one per depth
    // slope.
    float m_DepthBias = 0;
    float m_SlopeScaleDepthBias = 0;
    bool m_Multisample = true;
    bool m_AlphaToCoverage = false;
    bool operator==(const SRenderState&) const = default;
};

// Applies the state, calling GL only for what differs from what the context
// holds. depthBits is the bound depth buffer's resolution (16, 24 or 32 for a
// float buffer; 0 without one), which turns the bias into GL's units.
void ApplyRenderState(CContext& context, const SRenderState& state, int32 depthBits);

enum class EAddress : uint8
{
    Wrap = 1,
    Mirror,
    Clamp,
    Border,
    MirrorOnce,
};

enum class EFilter : uint8
{
    None = 0,
    Point,
    Linear,
    Anisotropic,
};

struct SSamplerState
{
    std::array<EAddress, 3> m_Address = {EAddress::Wrap, EAddress::Wrap, EAddress::Wrap};
    std::array<float, 4> m_BorderColour = {0, 0, 0, 0};
    EFilter m_MagFilter = EFilter::Point;
    EFilter m_MinFilter = EFilter::Point;
    // None samples the largest level only.
    EFilter m_MipFilter = EFilter::None;
    // Used when the minifying or magnifying filter is anisotropic; clamped to
    // what the driver offers.
    uint32 m_MaxAnisotropy = 1;
    float m_LodBias = 0;
    // The largest-detail level the mip filter uses.
    uint32 m_MaxMipLevel = 0;
    bool operator==(const SSamplerState&) const = default;
};

class CSamplerCache
{
public:
    explicit CSamplerCache(CContext& context) : m_Context(context) {}
    ~CSamplerCache();
    CSamplerCache(const CSamplerCache&) = delete;
    CSamplerCache& operator=(const CSamplerCache&) = delete;

    // The sampler object of the state set, made the first time; 0 for a
    // context held by another thread.
    uint32 Get(const SSamplerState& state);
    size_t GetCount() const { return m_Samplers.size(); }

private:
    using Key = std::array<uint32, 11>;
    static Key MakeKey(const SSamplerState& state);
    CContext& m_Context;
    std::map<Key, uint32> m_Samplers;
};

// Binds a sampler object (0: the texture's own parameters) to a unit.
bool BindSampler(CContext& context, uint32 unit, uint32 sampler);

} // namespace Platform::Gfx
