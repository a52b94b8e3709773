#pragma once
// Quads with four-component texture coordinates per corner, sampled by
// programs of the core.

#include "D3D9DrawSupport.h"

#include <array>

namespace QuorTest
{

inline constexpr D3DCOLOR kRed = D3DCOLOR_ARGB(255, 255, 0, 0);
inline constexpr D3DCOLOR kGreen = D3DCOLOR_ARGB(255, 0, 255, 0);
inline constexpr D3DCOLOR kBlue = D3DCOLOR_ARGB(255, 0, 0, 255);
inline constexpr D3DCOLOR kBlack = D3DCOLOR_ARGB(255, 0, 0, 0);

using SCorners = std::array<std::array<float, 4>, 4>;

// The same coordinates at every corner.
inline SCorners Everywhere(float x, float y, float z = 0, float w = 0)
{
    return SCorners{{{x, y, z, w}, {x, y, z, w}, {x, y, z, w}, {x, y, z, w}}};
}

class D3D9TextureFixture : public D3D9DrawFixture
{
protected:
    const std::vector<Platform::Gfx::SProgramInput> m_Inputs = {{"POSITION", 0, 4, "a_Position"},
                                                                {"TEXCOORD", 0, 4, "a_Uv"}};

    // A program that samples stage 0 with the texture coordinates (a
    // sampler2D unless given another type and lookup).
    Platform::Gfx::CProgram* Sampling(const std::string& type = "sampler2D", const std::string& lookup = "v.xy")
    {
        return Program(m_Inputs, "gl_Position = a_Position; v = a_Uv;", "o = texture(t, " + lookup + ");",
                       "layout(binding = 0) uniform " + type + " t;\n");
    }
    // A program that draws the colour in the texture coordinates.
    Platform::Gfx::CProgram* Flat() { return Program(m_Inputs, "gl_Position = a_Position; v = a_Uv;", "o = v;"); }

    // A strip from clip (x0, y0) at the top left to (x1, y1), corners top
    // left, top right, bottom left, bottom right.
    HRESULT Quad(Platform::Gfx::CProgram* program, const SCorners& corners, float x0 = -1, float y0 = 1, float x1 = 1,
                 float y1 = -1, float z = 0.5f)
    {
        const float positions[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        float data[4][8];
        for (int i = 0; i < 4; ++i) {
            const float vertex[8] = {positions[i][0], positions[i][1], z, 1, corners[size_t(i)][0],
                                     corners[size_t(i)][1], corners[size_t(i)][2], corners[size_t(i)][3]};
            std::memcpy(data[i], vertex, sizeof(vertex));
        }
        TRef<IDirect3DVertexBuffer9> vertices = Vertices(data, sizeof(data));
        if (!m_Declaration)
            m_Declaration = Declaration({{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                         {0, 16, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, 0}});
        EXPECT_EQ(SetPassProgram(m_Device.get(), program), S_OK);
        EXPECT_EQ(m_Device->SetVertexDeclaration(m_Declaration.get()), S_OK);
        EXPECT_EQ(m_Device->SetStreamSource(0, vertices.get(), 0, 32), S_OK);
        HRESULT result = InScene([&] { return m_Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2); });
        EXPECT_EQ(m_Device->SetStreamSource(0, nullptr, 0, 0), S_OK);
        return result;
    }

    TRef<IDirect3DTexture9> Texture(UINT width, UINT height, UINT levels = 1, DWORD usage = 0,
                                    D3DFORMAT format = D3DFMT_A8R8G8B8, D3DPOOL pool = D3DPOOL_MANAGED)
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(m_Device->CreateTexture(width, height, levels, usage, format, pool, &texture, nullptr), S_OK);
        return TRef<IDirect3DTexture9>(texture);
    }

    // Fills a level of A8R8G8B8 texels: colour(x, y) as a packed D3DCOLOR.
    template <typename TColour> void Fill(IDirect3DTexture9* texture, UINT level, TColour colour)
    {
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(texture->GetLevelDesc(level, &desc), S_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), S_OK);
        for (UINT y = 0; y < desc.Height; ++y)
            for (UINT x = 0; x < desc.Width; ++x) {
                const D3DCOLOR value = colour(x, y);
                std::memcpy(static_cast<uint8*>(locked.pBits) + y * UINT(locked.Pitch) + x * 4, &value, 4);
            }
        ASSERT_EQ(texture->UnlockRect(level), S_OK);
    }

    TRef<IDirect3DVertexDeclaration9> m_Declaration;
};

} // namespace QuorTest
