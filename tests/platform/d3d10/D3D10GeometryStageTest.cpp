/*
 * Checks what the geometry stage adds to drawing, and that a shader can fetch single samples of a
 * multisampled texture. One effect, compiled afresh for each test, holds three passes that share
 * their vertex and pixel shaders and differ in the geometry stage. A test lays out vertices, sets
 * the colour, applies a pass by name, draws, and compares a few pixels near the edges where a
 * wrong viewport or triangle would show. Calls that return nothing are judged by the device's
 * count of refused calls, read before and after.
 */
#include "D3D10EffectSupport.h"

namespace QuorTest
{

namespace
{

// P0 has no geometry stage; Index1 sends every triangle to viewport 1;
// Adjacent draws the triangle of triangles with their neighbours.
const char* const kStages = R"(float4 cColor;
vertex_shader VS {
in float4 inPosition : POSITION;
void main() { gl_Position = inPosition; }
}
geometry_shader Index1 {
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
void main() {
    for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; gl_ViewportIndex = 1; EmitVertex(); }
    EndPrimitive();
}
}
geometry_shader Adjacent {
layout(triangles_adjacency) in;
layout(triangle_strip, max_vertices = 3) out;
void main() {
    for (int i = 0; i < 6; i += 2) { gl_Position = gl_in[i].gl_Position; EmitVertex(); }
    EndPrimitive();
}
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = cColor; }
}
technique T {
  pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = FALSE; CullMode = NONE; }
  pass Index1 { VertexShader = VS; GeometryShader = Index1; PixelShader = PS; ZEnable = FALSE; CullMode = NONE; }
  pass Adjacent { VertexShader = VS; GeometryShader = Adjacent; PixelShader = PS; ZEnable = FALSE; CullMode = NONE; }
}
)";

// Adds the compiled stage effect to the draw fixture. It is made after the base SetUp, which
// supplies the device, and dropped before the base TearDown.
class D3D10Stages : public D3D10DrawFixture
{
protected:
    void SetUp() override
    {
        D3D10DrawFixture::SetUp();
        std::string errors;
        ASSERT_EQ(CreateEffect(m_Device.get(), kStages, nullptr, 0, m_Effect, &errors), S_OK) << errors;
    }
    void TearDown() override
    {
        m_Effect.reset();
        D3D10DrawFixture::TearDown();
    }

    ID3D10EffectPass* Pass(const char* name) { return m_Effect->GetTechniqueByName("T")->GetPassByName(name); }
    // Sets the effect variable that the pixel shader writes out. Call it before Apply, which is
    // what carries variable values to the device; a later change does not reach draws until the
    // next Apply.
    void Colour(float r, float g, float b)
    {
        const float colour[4] = {r, g, b, 1};
        ASSERT_EQ(m_Effect->GetVariableByName("cColor")->AsVector()->SetFloatVector(colour), S_OK);
    }

    TRef10<ID3D10Effect> m_Effect;
};

} // namespace

TEST_F(D3D10Stages, D3D10ViewportsBeyondZeroAreKeptAndAGeometryStagePicksThem)
{
    // Viewport 0 is the left half, 1 the bottom right quarter and 2 the top right quarter, so each
    // pixel belongs to one viewport and its colour tells which one was drawn through.
    const D3D10_VIEWPORT viewports[3] = {
        {0, 0, 32, 64, 0, 1}, {32, 32, 32, 32, 0, 1}, {32, 0, 32, 32, 0.25f, 0.75f}};
    m_Device->RSSetViewports(3, viewports);
    UINT count = 0;
    // With a null array the call reports just the number of viewports set. That number then goes
    // in as the capacity of the array in the second call.
    m_Device->RSGetViewports(&count, nullptr);
    ASSERT_EQ(count, 3u);
    D3D10_VIEWPORT read[3] = {};
    m_Device->RSGetViewports(&count, read);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read[i].TopLeftX, viewports[i].TopLeftX) << i;
        EXPECT_EQ(read[i].TopLeftY, viewports[i].TopLeftY) << i;
        EXPECT_EQ(read[i].Width, viewports[i].Width) << i;
        EXPECT_EQ(read[i].MinDepth, viewports[i].MinDepth) << i;
        EXPECT_EQ(read[i].MaxDepth, viewports[i].MaxDepth) << i;
    }

    // A whole-target quad: through viewport 0 without a geometry stage,
    // through viewport 1 with the stage that picks it.
    Clear(0, 0, 0);
    // Index1 uses the same vertex shader, so the layout and vertices bound here serve both draws.
    Strip(Pass("P0"), -1, 1, 1, -1);
    Colour(1, 0, 0);
    ASSERT_EQ(Pass("P0")->Apply(0), S_OK);
    m_Device->Draw(4, 0);
    Colour(0, 1, 0);
    ASSERT_EQ(Pass("Index1")->Apply(0), S_OK);
    m_Device->Draw(4, 0);
    const std::vector<uint8> screen = Screen();
    EXPECT_EQ(Rgb(screen, 0, 0), 0xFF0000u);
    EXPECT_EQ(Rgb(screen, 31, 63), 0xFF0000u);
    EXPECT_EQ(Rgb(screen, 32, 32), 0x00FF00u);
    EXPECT_EQ(Rgb(screen, 63, 63), 0x00FF00u);
    // (40, 10) lies in viewport 2, which neither draw picks, so it still has the clear colour.
    EXPECT_EQ(Rgb(screen, 40, 10), 0u);

    // More than sixteen are refused and the kept ones stay.
    D3D10_VIEWPORT many[17] = {};
    // RSSetViewports returns nothing, so the refusal is seen as the counter going up by exactly
    // one.
    const uint64 refused = D3D10Front::GetRefusedCalls(m_Device.get());
    m_Device->RSSetViewports(17, many);
    EXPECT_EQ(D3D10Front::GetRefusedCalls(m_Device.get()), refused + 1);
    m_Device->RSGetViewports(&count, nullptr);
    EXPECT_EQ(count, 3u);
}

TEST_F(D3D10Stages, D3D10AdjacencyTopologiesDrawOnlyThroughAGeometryStage)
{
    // The triangle is vertices 0, 2 and 4 and covers the target; 1, 3 and 5
    // are its neighbours, in a list as in a strip of one triangle.
    const float data[6][4] = {{-1, -1, 0.5f, 1}, {0, 0, 0.5f, 1}, {3, -1, 0.5f, 1},
                              {0, 0, 0.5f, 1},   {-1, 3, 0.5f, 1}, {0, 0, 0.5f, 1}};
    // Strip is called here for its input layout; its vertices and topology are replaced below. The
    // big triangle (-1, -1), (3, -1), (-1, 3) has its long edge on x + y = 2, which passes through
    // the corner (1, 1), so it covers the whole target. The neighbours all sit on (0, 0), so a
    // stage that took them for the triangle would draw nothing.
    Strip(Pass("Adjacent"), -1, 1, 1, -1);
    m_Vertices = Buffer(data, sizeof(data), D3D10_BIND_VERTEX_BUFFER);
    ID3D10Buffer* buffers[] = {m_Vertices.get()};
    const UINT stride = 16;
    const UINT offset = 0;
    m_Device->IASetVertexBuffers(0, 1, buffers, &stride, &offset);
    Colour(0, 0, 1);
    for (D3D10_PRIMITIVE_TOPOLOGY topology :
         {D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST_ADJ, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP_ADJ}) {
        // Cleared for each topology, so that blue left by the list cannot pass for a result of the
        // strip.
        Clear(0, 0, 0);
        m_Device->IASetPrimitiveTopology(topology);
        const uint64 refused = D3D10Front::GetRefusedCalls(m_Device.get());
        ASSERT_EQ(Pass("Adjacent")->Apply(0), S_OK);
        m_Device->Draw(6, 0);
        // An unchanged count shows the draw was accepted; the two corner pixels then show that
        // vertices 0, 2 and 4 were the ones used.
        EXPECT_EQ(D3D10Front::GetRefusedCalls(m_Device.get()), refused) << topology;
        const std::vector<uint8> screen = Screen();
        EXPECT_EQ(Rgb(screen, 0, 0), 0x0000FFu) << topology;
        EXPECT_EQ(Rgb(screen, 63, 63), 0x0000FFu) << topology;
    }

    // Without a geometry stage every adjacency topology draws nothing.
    Clear(0, 0, 0);
    // Adjacent was the last pass applied, so the draws below also depend on P0 leaving no geometry
    // stage bound.
    ASSERT_EQ(Pass("P0")->Apply(0), S_OK);
    for (D3D10_PRIMITIVE_TOPOLOGY topology :
         {D3D10_PRIMITIVE_TOPOLOGY_LINELIST_ADJ, D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP_ADJ,
          D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST_ADJ, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP_ADJ}) {
        m_Device->IASetPrimitiveTopology(topology);
        const uint64 refused = D3D10Front::GetRefusedCalls(m_Device.get());
        // Four vertices make one line with adjacency but not a whole triangle with adjacency,
        // which takes six. For the triangle topologies it is therefore the refused count, not the
        // black pixel, that proves the point.
        m_Device->Draw(4, 0);
        EXPECT_EQ(D3D10Front::GetRefusedCalls(m_Device.get()), refused + 1) << topology;
    }
    EXPECT_EQ(Rgb(Screen(), 32, 32), 0u);
}

TEST_F(D3D10Stages, D3D10MultisampledViewIsReadSampleBySample)
{
    UINT levels = 0;
    ASSERT_EQ(m_Device->CheckMultisampleQualityLevels(DXGI_FORMAT_R8G8B8A8_UNORM, 4, &levels), S_OK);
    // Zero quality levels means that the format cannot be had with this sample count, and creating
    // the texture below would fail.
    if (levels == 0)
        GTEST_SKIP() << "the driver offers no 4-sample colour";
    D3D10_TEXTURE2D_DESC d = TextureDesc(64, 64, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT,
                                         D3D10_BIND_RENDER_TARGET | D3D10_BIND_SHADER_RESOURCE);
    d.SampleDesc.Count = 4;
    auto multisampled = MakeTexture(d);
    auto target = TargetView(multisampled.get());
    ID3D10ShaderResourceView* view = nullptr;
    ASSERT_EQ(m_Device->CreateShaderResourceView(multisampled.get(), nullptr, &view), S_OK);
    // Takes ownership, so the view is released on every way out of the test, failed assertions
    // included.
    TRef10<ID3D10ShaderResourceView> held(view);
    D3D10_SHADER_RESOURCE_VIEW_DESC desc{};
    view->GetDesc(&desc);
    // The view was made without a description, so its dimension has to follow from the texture's
    // sample count.
    EXPECT_EQ(desc.ViewDimension, D3D10_SRV_DIMENSION_TEXTURE2DMS);

    // The multisampled target: cleared to (0.2, 0.4, 1), its left half drawn
    // yellow on every sample.
    const float clear[4] = {0.2f, 0.4f, 1, 1};
    m_Device->ClearRenderTargetView(target.get(), clear);
    ID3D10RenderTargetView* views[] = {target.get()};
    m_Device->OMSetRenderTargets(1, views, nullptr);
    // x from -1 to 0 in clip space is pixel columns 0 to 31, so column 32 is the first to keep the
    // clear colour.
    Strip(Pass("P0"), -1, 1, 0, -1);
    Colour(1, 1, 0);
    ASSERT_EQ(Pass("P0")->Apply(0), S_OK);
    m_Device->Draw(4, 0);

    // Sample 3 of each pixel shown on the back buffer.
    const char* const source = R"(texture2D tSamples;
sampler2DMS sSamples = sampler_state { Texture = <tSamples>; };
vertex_shader VS {
in float4 inPosition : POSITION;
void main() { gl_Position = inPosition; }
}
pixel_shader PS {
out float4 outColor : COLOR0;
void main() { outColor = texelFetch(sSamples, ivec2(gl_FragCoord.xy), 3); }
}
technique T { pass P0 { VertexShader = VS; PixelShader = PS; ZEnable = FALSE; CullMode = NONE; } }
)";
    // DrawWithView binds the back buffer in place of the multisampled target before it draws, so
    // the texture is not a render target while it is sampled.
    const std::vector<uint8> screen = DrawWithView(source, "tSamples", view);
    // An empty result means the effect did not compile, and Rgb would then index into nothing.
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(Rgb(screen, 5, 5), 0xFFFF00u);
    EXPECT_EQ(Rgb(screen, 31, 60), 0xFFFF00u);
    // The clear colour as bytes: 0.2 * 255 = 51 = 0x33, 0.4 * 255 = 102 = 0x66, and 1 gives 0xFF.
    EXPECT_EQ(Rgb(screen, 32, 5), 0x3366FFu);
    EXPECT_EQ(Rgb(screen, 63, 63), 0x3366FFu);
}

} // namespace QuorTest
