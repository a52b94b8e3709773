/*
 * Gives draw tests a ready device and short helpers, so that a test states only its data, its
 * shader bodies and the expected pixels. SetUp makes the device; a test then builds a program,
 * buffers and a declaration, binds them, draws through InScene and reads the result with Screen.
 * Programs belong to the fixture and buffers to the returned TRefs.
 */
#pragma once
// Draws through a device with programs of the core built in the test and
// buffers filled through locks.

#include "D3D9TestSupport.h"

#include "platform/d3d9/D3D9Internal.h"
#include "platform/d3d9/D3D9PassProgram.h"
#include "platform/gfx/Program.h"

#include <cstring>
#include <functional>
#include <string>

namespace QuorTest
{

class D3D9DrawFixture : public D3D9Fixture
{
protected:
    // The device is made after the base set-up, with the depth format a derived fixture may choose
    // by overriding DepthFormat.
    void SetUp() override
    {
        D3D9Fixture::SetUp();
        ASSERT_EQ(MakeDevice(Parameters(DepthFormat())), S_OK);
    }
    // The order matters: the device lets go of the pass program first, then the programs are
    // destroyed, and only then does the base class clean up. The check covers a test that has no
    // device left.
    void TearDown() override
    {
        if (m_Device)
            SetPassProgram(m_Device.get(), nullptr);
        m_Programs.clear();
        D3D9Fixture::TearDown();
    }
    // The automatic depth surface of the fixture's device (none by default).
    virtual D3DFORMAT DepthFormat() const { return D3DFMT_UNKNOWN; }

    // A program on the device's context; the vertex stage gets the inputs
    // declared before its text, the fragment stage the declarations given.
    Platform::Gfx::CProgram* Program(const std::vector<Platform::Gfx::SProgramInput>& inputs,
                                     const std::string& vertexBody, const std::string& fragmentBody,
                                     const std::string& fragmentDeclarations = "")
    {
        Platform::Gfx::SProgramSource source;
        source.m_Inputs = inputs;
        std::string declarations;
        // Every input is declared as a vec4, whatever its component count, so bodies can use .xyzw
        // throughout. The stages meet in v, and o is the fragment output.
        for (const Platform::Gfx::SProgramInput& input : inputs)
            declarations += "in vec4 " + input.m_GlslName + ";\n";
        source.m_Vertex = "#version 450\n" + declarations + "out vec4 v;\nvoid main() {\n" + vertexBody + "\n}\n";
        source.m_Fragment = "#version 450\n" + fragmentDeclarations + "in vec4 v;\nout vec4 o;\nvoid main() {\n" +
                            fragmentBody + "\n}\n";
        std::string log;
        std::unique_ptr<Platform::Gfx::CProgram> program =
            Platform::Gfx::CProgram::Create(DeviceContext(), source, &log);
        // A failed compile prints its log and does not stop the test; the caller then gets null.
        EXPECT_NE(program, nullptr) << log;
        m_Programs.push_back(std::move(program));
        // The pointer is borrowed. It stays valid when the vector grows, as only the owning
        // unique_ptr moves.
        return m_Programs.back().get();
    }

    Platform::Gfx::CContext& DeviceContext()
    {
        // Relies on m_Device being a D3D9Front::CDevice9.
        return *dynamic_cast<D3D9Front::CDevice9*>(m_Device.get())->GetCore()->m_Context;
    }

    // The buffer is exactly size bytes long, which range tests depend on. The TRef takes over the
    // reference from creation.
    TRef<IDirect3DVertexBuffer9> Vertices(const void* data, UINT size)
    {
        IDirect3DVertexBuffer9* buffer = nullptr;
        EXPECT_EQ(m_Device->CreateVertexBuffer(size, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr), S_OK);
        void* memory = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &memory, 0), S_OK);
        std::memcpy(memory, data, size);
        EXPECT_EQ(buffer->Unlock(), S_OK);
        return TRef<IDirect3DVertexBuffer9>(buffer);
    }

    TRef<IDirect3DIndexBuffer9> Indices(const void* data, UINT size, D3DFORMAT format)
    {
        IDirect3DIndexBuffer9* buffer = nullptr;
        EXPECT_EQ(m_Device->CreateIndexBuffer(size, D3DUSAGE_WRITEONLY, format, D3DPOOL_MANAGED, &buffer, nullptr),
                  S_OK);
        void* memory = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &memory, 0), S_OK);
        std::memcpy(memory, data, size);
        EXPECT_EQ(buffer->Unlock(), S_OK);
        return TRef<IDirect3DIndexBuffer9>(buffer);
    }

    // Takes the elements by value, since the end marker is appended to them here.
    TRef<IDirect3DVertexDeclaration9> Declaration(std::vector<D3DVERTEXELEMENT9> elements)
    {
        elements.push_back(D3DDECL_END());
        IDirect3DVertexDeclaration9* declaration = nullptr;
        EXPECT_EQ(m_Device->CreateVertexDeclaration(elements.data(), &declaration), S_OK);
        return TRef<IDirect3DVertexDeclaration9>(declaration);
    }

    // Clears the colour, and the depth to 1 where there is depth.
    std::vector<uint8> Clear(D3DCOLOR colour = D3DCOLOR_ARGB(255, 0, 0, 0))
    {
        // Direct3D refuses a depth clear when no depth surface is bound, so the flag is added only
        // when the device was made with one.
        const DWORD flags = D3DCLEAR_TARGET | (m_Made.EnableAutoDepthStencil ? D3DCLEAR_ZBUFFER : 0);
        EXPECT_EQ(m_Device->Clear(0, nullptr, flags, colour, 1, 0), S_OK);
        return Screen();
    }
    std::vector<uint8> Screen()
    {
        TRef<IDirect3DSurface9> back = BackBuffer();
        return Read(back.get());
    }
    // Closes the scene even when the draw is refused, so the next call can open one again.
    HRESULT InScene(const std::function<HRESULT()>& draw)
    {
        EXPECT_EQ(m_Device->BeginScene(), S_OK);
        HRESULT result = draw();
        EXPECT_EQ(m_Device->EndScene(), S_OK);
        return result;
    }

    std::vector<std::unique_ptr<Platform::Gfx::CProgram>> m_Programs;
};

} // namespace QuorTest
