#pragma once
// Vertex declarations, streams and the state of the device's draws.

#include "platform/d3d9/D3D9Buffer.h"
#include "platform/d3d9/D3D9Texture.h"
#include "platform/gfx/States.h"
#include "platform/gfx/VertexInput.h"

#include <array>

namespace D3D9Front
{

class CVertexDeclaration9 final : public IDirect3DVertexDeclaration9
{
public:
    // Elements without the end marker, checked.
    explicit CVertexDeclaration9(std::vector<D3DVERTEXELEMENT9> elements) : m_Elements(std::move(elements)) {}

    ULONG AddRef() override { return ++m_Refs; }
    ULONG Release() override;
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;

    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return m_Elements; }

private:
    std::atomic<ULONG> m_Refs{0};
    std::vector<D3DVERTEXELEMENT9> m_Elements;
};

struct SStream9
{
    CVertexBuffer9* m_Buffer = nullptr;
    UINT m_Offset = 0;
    UINT m_Stride = 0;
    UINT m_Frequency = 1;
};

// The bindings hold device references (which do not block a reset) and a
// counted reference of the declaration.
constexpr DWORD kTextureStages = 16;
// D3DSAMP_ADDRESSU to D3DSAMP_MAXANISOTROPY.
constexpr DWORD kSamplerStateCount = 11;
// Every render state number up to the layer's own.
constexpr DWORD kRenderStateCount = D3DRS_ALPHATOCOVERAGEENABLE + 1;

struct SDrawState9
{
    explicit SDrawState9(CContext& context) : m_Arrays(context), m_Samplers(context) {}
    ~SDrawState9() { Clear(); }
    SDrawState9(const SDrawState9&) = delete;
    SDrawState9& operator=(const SDrawState9&) = delete;
    // Unbinds everything.
    void Clear();

    CVertexDeclaration9* m_Declaration = nullptr;
    std::array<SStream9, kMaxVertexStreams> m_Streams;
    CIndexBuffer9* m_Indices = nullptr;
    const CProgram* m_Program = nullptr;
    CVertexArrayCache m_Arrays;
    std::array<CTexture9Base*, kTextureStages> m_Textures = {};
    std::array<std::array<DWORD, kSamplerStateCount>, kTextureStages> m_SamplerStates = {};
    CSamplerCache m_Samplers;
    std::array<DWORD, kRenderStateCount> m_RenderStates = {};
    RECT m_Scissor{};
};

struct SDrawRequest9
{
    bool m_Indexed = false;
    UINT m_First = 0;
    UINT m_PrimitiveCount = 0;
    INT m_BaseVertex = 0;
};

} // namespace D3D9Front
