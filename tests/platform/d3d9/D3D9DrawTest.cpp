/*
 * Draws through the Direct3D 9 device with small programs and compares the 64 x 64 back buffer
 * with what the vertex data should give. The tests cover how declarations feed shader inputs,
 * which index and vertex ranges are refused, instancing, and draws during a loss. Each follows the
 * same path: build program, buffers and declaration, bind them, draw in a scene, read the screen.
 * Refused draws are checked as strictly as accepted ones, by result code and by the unchanged
 * picture or draw counter.
 */
#include "D3D9DrawSupport.h"

#include "platform/gfx/TestHooks.h"

using namespace Platform::Gfx;
using QuorTest::TRef;

namespace
{

const D3DCOLOR kRed = D3DCOLOR_ARGB(255, 255, 0, 0);

} // namespace

using D3D9DrawFixture = QuorTest::D3D9DrawFixture;
using D3D9Declaration = D3D9DrawFixture;
using D3D9Draw = D3D9DrawFixture;
using D3D9Instancing = D3D9DrawFixture;

namespace
{

// One vertex as it lies in the buffer: 16 bytes of position, then four colour bytes in the order
// blue, green, red, alpha.
struct SColourVertex
{
    float m_Position[4];
    uint8 m_Colour[4];
};
// The draws below pass 20 as the stride and the colour element uses offset 16, so padding here
// would break both.
static_assert(sizeof(SColourVertex) == 20);

// A strip over exactly the whole target: on Direct3D 9 it runs from screen
// 0 to 64, so the top-left rule gives it every pixel, row 0 and column 0
// among them.
const SColourVertex kScreen[4] = {{{-1, 1, 0.5f, 1}, {0x00, 0x00, 0xFF, 0xFF}},
                                  {{1, 1, 0.5f, 1}, {0x00, 0x00, 0xFF, 0xFF}},
                                  {{-1, -1, 0.5f, 1}, {0x00, 0x00, 0xFF, 0xFF}},
                                  {{1, -1, 0.5f, 1}, {0x00, 0x00, 0xFF, 0xFF}}};

// Inputs are matched to declaration elements by usage and index, not by position in the list; the
// last name is the variable the shader text uses.
const std::vector<SProgramInput> kColourInputs = {{"POSITION", 0, 4, "a_Position"}, {"COLOR", 0, 4, "a_Colour"}};
const std::vector<D3DVERTEXELEMENT9> kColourElements = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0}};

} // namespace

TEST_F(D3D9Declaration, ColourBytesBGRAReachTheShaderAsRed)
{
    // The bytes 00 00 FF FF must reach the shader as (1, 0, 0, 1). Without the swap of red and
    // blue the screen would come out blue.
    CProgram* program = Program(kColourInputs, "gl_Position = a_Position; v = a_Colour;", "o = v;");
    TRef<IDirect3DVertexBuffer9> vertices = Vertices(kScreen, sizeof(kScreen));
    TRef<IDirect3DVertexDeclaration9> declaration = Declaration(kColourElements);
    Clear();
    ASSERT_EQ(SetPassProgram(m_Device.get(), program), S_OK);
    ASSERT_EQ(m_Device->SetVertexDeclaration(declaration.get()), S_OK);
    ASSERT_EQ(m_Device->SetStreamSource(0, vertices.get(), 0, 20), S_OK);
    // A strip of two triangles uses all four vertices, so the whole target is covered.
    EXPECT_EQ(InScene([&] { return m_Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2); }), S_OK);
    EXPECT_EQ(CountOther(Screen(), kRed), 0);
}

TEST_F(D3D9Declaration, AnInputNoElementGivesReadsZeroZeroZeroOne)
{
    std::vector<SProgramInput> inputs = kColourInputs;
    // The declaration has no TEXCOORD 3, so this input has no data behind it.
    inputs.push_back({"TEXCOORD", 3, 4, "a_Missing"});
    // With the default (0, 0, 0, 1) the colour becomes w = 1, x = 0, y + z = 0, which is red. Any
    // other default in one of the four components changes the picture.
    CProgram* program =
        Program(inputs, "gl_Position = a_Position; v = vec4(a_Missing.w, a_Missing.x, a_Missing.y + a_Missing.z, 1);",
                "o = v;");
    TRef<IDirect3DVertexBuffer9> vertices = Vertices(kScreen, sizeof(kScreen));
    TRef<IDirect3DVertexDeclaration9> declaration = Declaration(kColourElements);
    Clear();
    ASSERT_EQ(SetPassProgram(m_Device.get(), program), S_OK);
    ASSERT_EQ(m_Device->SetVertexDeclaration(declaration.get()), S_OK);
    ASSERT_EQ(m_Device->SetStreamSource(0, vertices.get(), 0, 20), S_OK);
    EXPECT_EQ(InScene([&] { return m_Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2); }), S_OK);
    EXPECT_EQ(CountOther(Screen(), kRed), 0);
}

TEST_F(D3D9Declaration, CreationRefusesBadStreamsTypesAndRepeatedUsages)
{
    // The first entry uses stream 16, one past the last of the sixteen streams. The second fails
    // on its type value. The third names POSITION 0 twice, which is refused even though the two
    // elements come from different streams.
    const std::vector<std::vector<D3DVERTEXELEMENT9>> refused = {
        {{16, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}},
        {{0, 0, 9, 0, D3DDECLUSAGE_POSITION, 0}},
        {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}, {1, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0}},
    };
    // Copies each list, so the end marker can be added without touching the table.
    for (std::vector<D3DVERTEXELEMENT9> elements : refused) {
        elements.push_back(D3DDECL_END());
        IDirect3DVertexDeclaration9* declaration = nullptr;
        EXPECT_EQ(m_Device->CreateVertexDeclaration(elements.data(), &declaration), D3DERR_INVALIDCALL);
        EXPECT_EQ(declaration, nullptr);
    }
    TRef<IDirect3DVertexDeclaration9> declaration = Declaration(kColourElements);
    UINT count = 0;
    // A null array asks for the count alone. It includes the end marker, so two elements give 3.
    ASSERT_EQ(declaration->GetDeclaration(nullptr, &count), S_OK);
    EXPECT_EQ(count, 3u);
}

TEST_F(D3D9Draw, IndexFormatsDrawTheSameAndRangesPastABufferAreRefused)
{
    CProgram* program = Program(kColourInputs, "gl_Position = a_Position; v = a_Colour;", "o = v;");
    TRef<IDirect3DVertexBuffer9> vertices = Vertices(kScreen, sizeof(kScreen));
    TRef<IDirect3DVertexDeclaration9> declaration = Declaration(kColourElements);
    const uint16 short_[3] = {0, 1, 2};
    const uint32 long_[3] = {0, 1, 2};
    // Four vertices have the indices 0 to 3, so 4 is the first one outside.
    const uint16 pastEnd[3] = {0, 1, 4};
    TRef<IDirect3DIndexBuffer9> shortIndices = Indices(short_, sizeof(short_), D3DFMT_INDEX16);
    TRef<IDirect3DIndexBuffer9> longIndices = Indices(long_, sizeof(long_), D3DFMT_INDEX32);
    TRef<IDirect3DIndexBuffer9> pastIndices = Indices(pastEnd, sizeof(pastEnd), D3DFMT_INDEX16);
    ASSERT_EQ(SetPassProgram(m_Device.get(), program), S_OK);
    ASSERT_EQ(m_Device->SetVertexDeclaration(declaration.get()), S_OK);
    ASSERT_EQ(m_Device->SetStreamSource(0, vertices.get(), 0, 20), S_OK);
    std::vector<uint8> drawn[2];
    IDirect3DIndexBuffer9* formats[2] = {shortIndices.get(), longIndices.get()};
    // Both passes draw the same triangle and differ only in the width of the indices, so the
    // pictures must match byte for byte.
    for (int i = 0; i < 2; ++i) {
        Clear();
        ASSERT_EQ(m_Device->SetIndices(formats[i]), S_OK);
        EXPECT_EQ(InScene([&] { return m_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1); }), S_OK);
        drawn[i] = Screen();
    }
    EXPECT_EQ(drawn[0], drawn[1]);
    // One triangle of the strip covers about half the target, so the count of other pixels must
    // lie strictly between 0 and 4096. This rules out two equal but empty pictures.
    const int black = CountOther(drawn[0], kRed);
    EXPECT_GT(black, 0);
    EXPECT_LT(black, 64 * 64);

    // The reference for everything that follows: no refused draw below may change a pixel of it.
    const std::vector<uint8> cleared = Clear();
    struct SCase
    {
        const char* m_Name;
        IDirect3DIndexBuffer9* m_Indices;
        INT m_BaseVertex;
        UINT m_StartIndex;
        UINT m_Primitives;
    };
    // The first case is refused for the index values themselves, as its counts fit. Base vertex 2
    // turns index 2 into vertex 4, start index 1 needs indices 1 to 3 of a buffer that ends at 2,
    // two triangles need six indices, and base vertex -1 puts index 0 before the buffer.
    const SCase cases[] = {
        {"index 4 of 4 vertices", pastIndices.get(), 0, 0, 1},
        {"base vertex 2", shortIndices.get(), 2, 0, 1},
        {"indices past the buffer", shortIndices.get(), 0, 1, 1},
        {"two triangles from three indices", shortIndices.get(), 0, 0, 2},
        {"negative base vertex", shortIndices.get(), -1, 0, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        ASSERT_EQ(m_Device->SetIndices(c.m_Indices), S_OK);
        EXPECT_EQ(InScene([&] {
                      return m_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, c.m_BaseVertex, 0, 4, c.m_StartIndex,
                                                            c.m_Primitives);
                  }),
                  D3DERR_INVALIDCALL);
    }
    EXPECT_EQ(m_Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL) << "outside the scene";
    // A strip of two triangles needs four vertices; from vertex 1 that ends at vertex 4, one past
    // the buffer.
    EXPECT_EQ(InScene([&] { return m_Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2); }), D3DERR_INVALIDCALL);
    ASSERT_EQ(SetPassProgram(m_Device.get(), nullptr), S_OK);
    EXPECT_EQ(InScene([&] { return m_Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2); }), D3DERR_INVALIDCALL);
    // The program is bound again so that the next refusal can come only from the empty stream 0.
    ASSERT_EQ(SetPassProgram(m_Device.get(), program), S_OK);
    ASSERT_EQ(m_Device->SetStreamSource(0, nullptr, 0, 0), S_OK);
    EXPECT_EQ(InScene([&] { return m_Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2); }), D3DERR_INVALIDCALL);
    EXPECT_EQ(Screen(), cleared);
}

TEST_F(D3D9Draw, EachPrimitiveTypeNeedsItsVertexCount)
{
    CProgram* program = Program(kColourInputs, "gl_Position = a_Position; v = a_Colour;", "o = v;");
    TRef<IDirect3DVertexDeclaration9> declaration = Declaration(kColourElements);
    ASSERT_EQ(SetPassProgram(m_Device.get(), program), S_OK);
    ASSERT_EQ(m_Device->SetVertexDeclaration(declaration.get()), S_OK);
    struct SCase
    {
        D3DPRIMITIVETYPE m_Type;
        UINT m_Primitives;
        UINT m_Vertices;
    };
    // For n primitives the types need n, 2n, n + 1, 3n and n + 2 vertices; with n = 3 that is 3,
    // 6, 4, 9 and 5.
    const SCase cases[] = {{D3DPT_POINTLIST, 3, 3},    {D3DPT_LINELIST, 3, 6},     {D3DPT_LINESTRIP, 3, 4},
                           {D3DPT_TRIANGLELIST, 3, 9}, {D3DPT_TRIANGLESTRIP, 3, 5}};
    // Nine vertices serve the largest case. They are all the same point, since this test looks at
    // results and counters, not at pixels.
    std::vector<SColourVertex> data(9, kScreen[0]);
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.m_Type);
        TRef<IDirect3DVertexBuffer9> exact = Vertices(data.data(), c.m_Vertices * 20);
        // One byte short of the need: a line strip of three takes 4 * 20 = 80 bytes and gets 79.
        // The last vertex is then incomplete and the draw must be refused.
        TRef<IDirect3DVertexBuffer9> short_ = Vertices(data.data(), c.m_Vertices * 20 - 1);
        const uint64 before = GetCounters().m_Draws[c.m_Type].load();
        ASSERT_EQ(m_Device->SetStreamSource(0, exact.get(), 0, 20), S_OK);
        EXPECT_EQ(InScene([&] { return m_Device->DrawPrimitive(c.m_Type, 0, c.m_Primitives); }), S_OK);
        ASSERT_EQ(m_Device->SetStreamSource(0, short_.get(), 0, 20), S_OK);
        EXPECT_EQ(InScene([&] { return m_Device->DrawPrimitive(c.m_Type, 0, c.m_Primitives); }), D3DERR_INVALIDCALL);
        // Two draws were asked for and one was accepted, so a refused draw must not be counted.
        EXPECT_EQ(GetCounters().m_Draws[c.m_Type].load(), before + 1);
        // Empties the stream before the buffers of this pass are released.
        ASSERT_EQ(m_Device->SetStreamSource(0, nullptr, 0, 0), S_OK);
    }
}

TEST_F(D3D9Instancing, IndexedDataDrawsOneQuadPerInstance)
{
    const std::vector<SProgramInput> inputs = {{"POSITION", 0, 4, "a_Position"}, {"TEXCOORD", 0, 4, "a_Offset"}};
    CProgram* program = Program(inputs, "gl_Position = a_Position + vec4(a_Offset.xy, 0, 0); v = vec4(1, 0, 0, 1);",
                                "o = v;");
    // A quad over the left eighth of the target, moved by each instance.
    const float quad[4][4] = {{-1, 1, 0.5f, 1}, {-0.75f, 1, 0.5f, 1}, {-1, -1, 0.5f, 1}, {-0.75f, -1, 0.5f, 1}};
    const uint16 indices[6] = {0, 1, 2, 2, 1, 3};
    const float offsets[3][2] = {{0, 0}, {0.5f, 0}, {1.0f, 0}};
    TRef<IDirect3DVertexBuffer9> quadBuffer = Vertices(quad, sizeof(quad));
    TRef<IDirect3DVertexBuffer9> offsetBuffer = Vertices(offsets, sizeof(offsets));
    TRef<IDirect3DIndexBuffer9> indexBuffer = Indices(indices, sizeof(indices), D3DFMT_INDEX16);
    TRef<IDirect3DVertexDeclaration9> declaration =
        Declaration({{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                     {1, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}});
    ASSERT_EQ(SetPassProgram(m_Device.get(), program), S_OK);
    ASSERT_EQ(m_Device->SetVertexDeclaration(declaration.get()), S_OK);
    ASSERT_EQ(m_Device->SetStreamSource(0, quadBuffer.get(), 0, 16), S_OK);
    ASSERT_EQ(m_Device->SetStreamSource(1, offsetBuffer.get(), 0, 8), S_OK);
    ASSERT_EQ(m_Device->SetIndices(indexBuffer.get()), S_OK);
    // Stream 0 carries the indexed vertices and the instance count, here 3. Stream 1 moves on by
    // one offset per instance, not per vertex.
    ASSERT_EQ(m_Device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | 3), S_OK);
    ASSERT_EQ(m_Device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1), S_OK);
    // Columns of 8 pixels: quads at 0, 16 and 32.
    auto drawnColumns = [&] {
        // One row is enough, because the quads span the full height; row 32 is the middle.
        std::vector<uint8> screen = Screen();
        std::vector<int> columns;
        for (int x = 0; x < 64; ++x)
            columns.push_back(Pixel(screen, 64, x, 32) == kRed);
        return columns;
    };
    std::vector<int> expected(64, 0);
    for (int start : {0, 16, 32})
        for (int x = start; x < start + 8; ++x)
            expected[size_t(x)] = 1;
    Clear();
    ResetCounters();
    EXPECT_EQ(InScene([&] { return m_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2); }), S_OK);
    EXPECT_EQ(drawnColumns(), expected);
    // The three instances go out as one draw, so the counter shows 1 and not 3.
    EXPECT_EQ(GetCounters().m_Draws[D3DPT_TRIANGLELIST].load(), 1u);
    EXPECT_EQ(InScene([&] { return m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2); }), D3DERR_INVALIDCALL)
        << "instancing without indices";

    // Back to one: the offsets advance per vertex; a stride of 0 keeps the
    // first one for every vertex.
    ASSERT_EQ(m_Device->SetStreamSourceFreq(0, 1), S_OK);
    ASSERT_EQ(m_Device->SetStreamSourceFreq(1, 1), S_OK);
    // With stride 0 each vertex reads the offset (0, 0), so the quad stays in the first 8 columns.
    // A stride of 8 would give each vertex another offset, and the fourth would lie past the
    // buffer.
    ASSERT_EQ(m_Device->SetStreamSource(1, offsetBuffer.get(), 0, 0), S_OK);
    Clear();
    ResetCounters();
    EXPECT_EQ(InScene([&] { return m_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2); }), S_OK);
    std::vector<int> one(64, 0);
    for (int x = 0; x < 8; ++x)
        one[size_t(x)] = 1;
    EXPECT_EQ(drawnColumns(), one);
    EXPECT_EQ(GetCounters().m_Draws[D3DPT_TRIANGLELIST].load(), 1u);
    // The two accepted setups differ in frequency and stride and need a vertex array each; the
    // refused draw adds none.
    EXPECT_EQ(GetVertexArrayCount(m_Device.get()), 2u);
}

TEST_F(D3D9Declaration, TwoStreamsDrawTheSameAsOneInterleavedStream)
{
    const std::vector<SProgramInput> inputs = {{"POSITION", 0, 4, "a_Position"}, {"TEXCOORD", 0, 4, "a_Uv"}};
    CProgram* program = Program(inputs, "gl_Position = a_Position; v = vec4(a_Uv.xy, 0.5, 1);", "o = v;");
    // The corners lie at 2, outside the target, so only the middle of the strip is seen: u runs
    // from 0.25 at the left edge to 0.75 at the right.
    const float positions[4][4] = {{-2, 2, 0.5f, 1}, {2, 2, 0.5f, 1}, {-2, -2, 0.5f, 1}, {2, -2, 0.5f, 1}};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    float interleaved[4][6];
    for (int v = 0; v < 4; ++v) {
        std::memcpy(interleaved[v], positions[v], 16);
        // The 4 counts floats, which puts the uv at byte 16, as the one-stream declaration says; a
        // vertex is 6 floats or 24 bytes.
        std::memcpy(interleaved[v] + 4, uvs[v], 8);
    }
    TRef<IDirect3DVertexBuffer9> one = Vertices(interleaved, sizeof(interleaved));
    TRef<IDirect3DVertexBuffer9> positionBuffer = Vertices(positions, sizeof(positions));
    TRef<IDirect3DVertexBuffer9> uvBuffer = Vertices(uvs, sizeof(uvs));
    TRef<IDirect3DVertexDeclaration9> oneStream = Declaration(
        {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}, {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}});
    TRef<IDirect3DVertexDeclaration9> twoStreams = Declaration(
        {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}, {1, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}});
    ASSERT_EQ(SetPassProgram(m_Device.get(), program), S_OK);

    Clear();
    ASSERT_EQ(m_Device->SetVertexDeclaration(oneStream.get()), S_OK);
    ASSERT_EQ(m_Device->SetStreamSource(0, one.get(), 0, 24), S_OK);
    EXPECT_EQ(InScene([&] { return m_Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2); }), S_OK);
    const std::vector<uint8> interleavedScreen = Screen();

    Clear();
    ASSERT_EQ(m_Device->SetVertexDeclaration(twoStreams.get()), S_OK);
    // Stream 0 changes its stride from 24 to 16 along with its buffer. A stride left over from the
    // first draw would read the wrong positions.
    ASSERT_EQ(m_Device->SetStreamSource(0, positionBuffer.get(), 0, 16), S_OK);
    ASSERT_EQ(m_Device->SetStreamSource(1, uvBuffer.get(), 0, 8), S_OK);
    EXPECT_EQ(InScene([&] { return m_Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2); }), S_OK);
    EXPECT_EQ(Screen(), interleavedScreen);
    // A gradient, not one colour.
    EXPECT_NE(Pixel(interleavedScreen, 64, 5, 5), Pixel(interleavedScreen, 64, 60, 60));
}

TEST_F(D3D9Draw, DuringALossADrawAnswersOkAndDrawsNothing)
{
    CProgram* program = Program(kColourInputs, "gl_Position = a_Position; v = a_Colour;", "o = v;");
    TRef<IDirect3DVertexBuffer9> vertices = Vertices(kScreen, sizeof(kScreen));
    TRef<IDirect3DVertexDeclaration9> declaration = Declaration(kColourElements);
    // Kept as the picture that must still be there after the draw during the loss.
    const std::vector<uint8> cleared = Clear();
    ASSERT_EQ(SetPassProgram(m_Device.get(), program), S_OK);
    ASSERT_EQ(m_Device->SetVertexDeclaration(declaration.get()), S_OK);
    ASSERT_EQ(m_Device->SetStreamSource(0, vertices.get(), 0, 20), S_OK);
    // Everything is bound before the loss, so the draw is valid in itself and only the loss can
    // keep it from drawing.
    ASSERT_EQ(LoseDevice(m_Device.get(), 0), S_OK);
    ResetCounters();
    // The scene calls and the draw all answer S_OK, so a caller learns of the loss elsewhere, such
    // as from Present or TestCooperativeLevel. The counter and the picture show that nothing was
    // drawn.
    EXPECT_EQ(InScene([&] { return m_Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2); }), S_OK);
    EXPECT_EQ(GetCounters().m_Draws[D3DPT_TRIANGLESTRIP].load(), 0u);
    EXPECT_EQ(Screen(), cleared);
}
