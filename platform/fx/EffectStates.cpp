#include "platform/fx/EffectStates.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace fx {

namespace {

const StateInfo kRenderStates[] = {
    {"AlphaBlendEnable", StateKind::Bool},      {"SrcBlend", StateKind::Blend},
    {"DestBlend", StateKind::Blend},            {"BlendOp", StateKind::BlendOp},
    {"SeparateAlphaBlendEnable", StateKind::Bool}, {"SrcBlendAlpha", StateKind::Blend},
    {"DestBlendAlpha", StateKind::Blend},       {"BlendOpAlpha", StateKind::BlendOp},
    {"AlphaTestEnable", StateKind::Bool},       {"AlphaFunc", StateKind::Compare},
    {"AlphaRef", StateKind::Int},               {"ZEnable", StateKind::Bool},
    {"ZWriteEnable", StateKind::Bool},          {"ZFunc", StateKind::Compare},
    {"CullMode", StateKind::Cull},              {"FillMode", StateKind::Fill},
    {"ColorWriteEnable", StateKind::Color},     {"ColorWriteEnable1", StateKind::Color},
    {"ColorWriteEnable2", StateKind::Color},    {"ColorWriteEnable3", StateKind::Color},
    {"StencilEnable", StateKind::Bool},         {"StencilFunc", StateKind::Compare},
    {"StencilRef", StateKind::Int},             {"StencilMask", StateKind::Color},
    {"StencilWriteMask", StateKind::Color},     {"StencilFail", StateKind::StencilOp},
    {"StencilZFail", StateKind::StencilOp},     {"StencilPass", StateKind::StencilOp},
    {"DepthBias", StateKind::Float},            {"SlopeScaleDepthBias", StateKind::Float},
    {"ScissorTestEnable", StateKind::Bool},     {"AlphaToCoverageEnable", StateKind::Bool},
    {"MultiSampleAntialias", StateKind::Bool},
};

const StateInfo kSamplerStates[] = {
    {"MinFilter", StateKind::Filter},     {"MagFilter", StateKind::Filter}, {"MipFilter", StateKind::Filter},
    {"AddressU", StateKind::Address},     {"AddressV", StateKind::Address}, {"AddressW", StateKind::Address},
    {"BorderColor", StateKind::Color},    {"MaxAnisotropy", StateKind::Int}, {"MipLODBias", StateKind::Float},
    {"MaxMipLevel", StateKind::Int},      {"Comparison", StateKind::Compare},
};

struct ValueName
{
    StateKind kind;
    const char* name;
    uint32_t value;
};

const ValueName kValues[] = {
    {StateKind::Blend, "ZERO", 1},           {StateKind::Blend, "ONE", 2},
    {StateKind::Blend, "SRCCOLOR", 3},       {StateKind::Blend, "INVSRCCOLOR", 4},
    {StateKind::Blend, "SRCALPHA", 5},       {StateKind::Blend, "INVSRCALPHA", 6},
    {StateKind::Blend, "DESTALPHA", 7},      {StateKind::Blend, "INVDESTALPHA", 8},
    {StateKind::Blend, "DESTCOLOR", 9},      {StateKind::Blend, "INVDESTCOLOR", 10},
    {StateKind::Blend, "SRCALPHASAT", 11},   {StateKind::Blend, "BOTHSRCALPHA", 12},
    {StateKind::Blend, "BOTHINVSRCALPHA", 13}, {StateKind::Blend, "BLENDFACTOR", 14},
    {StateKind::Blend, "INVBLENDFACTOR", 15}, {StateKind::BlendOp, "ADD", 1},
    {StateKind::BlendOp, "SUBTRACT", 2},     {StateKind::BlendOp, "REVSUBTRACT", 3},
    {StateKind::BlendOp, "MIN", 4},          {StateKind::BlendOp, "MAX", 5},
    {StateKind::Compare, "NEVER", 1},        {StateKind::Compare, "LESS", 2},
    {StateKind::Compare, "EQUAL", 3},        {StateKind::Compare, "LESSEQUAL", 4},
    {StateKind::Compare, "GREATER", 5},      {StateKind::Compare, "NOTEQUAL", 6},
    {StateKind::Compare, "GREATEREQUAL", 7}, {StateKind::Compare, "ALWAYS", 8},
    {StateKind::Cull, "NONE", 1},            {StateKind::Cull, "CW", 2},
    {StateKind::Cull, "CCW", 3},             {StateKind::Fill, "POINT", 1},
    {StateKind::Fill, "WIREFRAME", 2},       {StateKind::Fill, "SOLID", 3},
    {StateKind::StencilOp, "KEEP", 1},       {StateKind::StencilOp, "ZERO", 2},
    {StateKind::StencilOp, "REPLACE", 3},    {StateKind::StencilOp, "INCRSAT", 4},
    {StateKind::StencilOp, "DECRSAT", 5},    {StateKind::StencilOp, "INVERT", 6},
    {StateKind::StencilOp, "INCR", 7},       {StateKind::StencilOp, "DECR", 8},
    {StateKind::Filter, "NONE", 0},          {StateKind::Filter, "POINT", 1},
    {StateKind::Filter, "LINEAR", 2},        {StateKind::Filter, "ANISOTROPIC", 3},
    {StateKind::Address, "WRAP", 1},         {StateKind::Address, "MIRROR", 2},
    {StateKind::Address, "CLAMP", 3},        {StateKind::Address, "BORDER", 4},
    {StateKind::Address, "MIRRORONCE", 5},
};

bool SameText(const std::string& a, const char* b)
{
    size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

template <size_t N>
int Find(const StateInfo (&list)[N], const std::string& name)
{
    for (size_t i = 0; i < N; ++i) {
        if (SameText(name, list[i].name)) return int(i);
    }
    return -1;
}

} // namespace

int FindRenderState(const std::string& name)
{
    return Find(kRenderStates, name);
}

int FindSamplerState(const std::string& name)
{
    return Find(kSamplerStates, name);
}

StateKind RenderStateKind(int id)
{
    return kRenderStates[id].kind;
}

StateKind SamplerStateKind(int id)
{
    return kSamplerStates[id].kind;
}

const char* RenderStateName(int id)
{
    return kRenderStates[id].name;
}

int RenderStateCount()
{
    return int(std::size(kRenderStates));
}

int SamplerStateCount()
{
    return int(std::size(kSamplerStates));
}

const char* SamplerStateName(int id)
{
    return kSamplerStates[id].name;
}

bool ParseStateValue(StateKind kind, const std::string& text, uint32_t& value)
{
    if (text.empty()) return false;
    if (SameText(text, "TRUE") || SameText(text, "FALSE")) {
        if (kind != StateKind::Bool) return false;
        value = SameText(text, "TRUE") ? 1 : 0;
        return true;
    }
    for (const ValueName& entry : kValues) {
        if (entry.kind == kind && SameText(text, entry.name)) {
            value = entry.value;
            return true;
        }
    }
    char* end = nullptr;
    if (kind == StateKind::Float) {
        float number = std::strtof(text.c_str(), &end);
        if (*end == 'f' || *end == 'F') ++end;
        if (end == text.c_str() || *end != '\0') return false;
        std::memcpy(&value, &number, 4);
        return true;
    }
    bool negative = text[0] == '-';
    unsigned long long number = std::strtoull(text.c_str() + (negative ? 1 : 0), &end, 0);
    if (end == text.c_str() + (negative ? 1 : 0) || *end != '\0' || number > 0xFFFFFFFFull) return false;
    value = negative ? uint32_t(0u - uint32_t(number)) : uint32_t(number);
    return true;
}

} // namespace fx
