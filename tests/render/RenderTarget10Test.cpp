// The tenth version's render targets in the engine's own device on the
// headless Direct3D 10 front: owned colour and depth views by the depth
// format table, targets that borrow the back buffer, the frame's depth and
// its depth buffer and follow them through a resize and a multisampling
// change, cube targets, and the device's copy between targets.

#include "tests/render/GUITestSupport.h"

#include "render/device/Direct3D10.h"
#include "render/resources/TextureManager.h"
#include "render/resources/d3d10/RenderTarget10.h"
#include "render/resources/d3d10/Texture10.h"
#include "tests/render/HeadlessDevice10.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

using namespace QuorTest;

// The engine's own format numbers. The tests below see 5 become an eight-bit RGBA texture and 2 a
// 24-bit depth with stencil.
constexpr int32 kRGBA = 5;
constexpr int32 kD24S8 = 2;

// Fills a description for Make. A format of 0 asks for no colour or no depth; fields not set here,
// such as the name, keep their defaults.
RENDERTARGET_DESC Description(int32 width, int32 height, int32 colour, int32 depth, uint32 flags = 0,
                              int32 cube = 0)
{
    RENDERTARGET_DESC description;
    description.Width = width;
    description.Height = height;
    description.ColourFormat = colour;
    description.DepthFormat = depth;
    description.Flags = flags;
    description.Cube = cube;
    return description;
}

// A null texture gives a description of zeros, so a missing texture shows up as failed comparisons
// and not as a crash.
D3D10_TEXTURE2D_DESC DescOf(ID3D10Texture2D* texture)
{
    D3D10_TEXTURE2D_DESC desc {};
    if (texture)
        texture->GetDesc(&desc);
    return desc;
}

// The texture a view was made of, without keeping a reference.
template <typename TView> ID3D10Resource* ResourceOf(TView* view)
{
    if (!view)
        return nullptr;
    // GetResource adds a reference, which is given back at once. The result is good for comparing
    // addresses while the view keeps its texture alive; callers must not release it.
    ID3D10Resource* resource = nullptr;
    view->GetResource(&resource);
    if (resource)
        resource->Release();
    return resource;
}

// Runs the engine on its Direct3D 10 device and remembers what a test makes there, so that it can
// be deleted while the device still exists.
class RenderTarget10 : public GUIEngineFixture
{
protected:
    void SetUp() override
    {
        GUIEngineFixture::SetUp();
        ASSERT_TRUE(Start(false, 3));
        // Native and Make use the device without a check of their own, so a device of another
        // class has to stop the test here.
        ASSERT_NE(Device10(), nullptr);
    }
    void TearDown() override
    {
        // Targets and textures are deleted through the device, so this must come before the base
        // class takes the engine down.
        for (CRenderTarget* target : m_Made)
            Engine()->m_pDevice->DeleteResource(target);
        m_Made.clear();
        for (CTexture10* texture : m_Textures)
            Engine()->m_pDevice->DeleteResource(texture);
        m_Textures.clear();
        GUIEngineFixture::TearDown();
    }

    CDirect3D10* Device10() const { return dynamic_cast<CDirect3D10*>(Engine()->m_pDevice); }
    ID3D10Device* Native() const { return Device10()->GetDevice(); }
    // Creates a target that TearDown deletes. It is remembered before the cast, so a target of
    // another class is deleted as well; the caller gets null for that and for a failed creation.
    CRenderTarget10* Make(const RENDERTARGET_DESC& description)
    {
        CRenderTarget* made = Device10()->NewRenderTarget(&description);
        if (made)
            m_Made.push_back(made);
        return dynamic_cast<CRenderTarget10*>(made);
    }
    std::vector<uint8> Read(ID3D10Texture2D* texture) { return ReadTexture10(Native(), texture); }
    // Fills one face with a colour. Bind and Finish form a pair, so the device's stack of target
    // sets is as deep afterwards as before. A failed assertion leaves only this helper, not the
    // calling test.
    void ClearTo(CRenderTarget10* target, const float colour[4], int32 face = 0)
    {
        ASSERT_EQ(target->Bind(0, nullptr, face), 1);
        Native()->ClearRenderTargetView(target->GetRenderTargetView(static_cast<uint32>(face)), colour);
        ASSERT_EQ(target->Finish(), 1);
    }
    // The first multisampling mode of two samples or more; -1 without one.
    int32 FirstMultisampleMode() const
    {
        // The result is an index into the device's list, which is what SetMultisampleMode takes,
        // and not a number of samples.
        const std::vector<MultisampleMode>& modes = Device10()->GetMultisampleModes();
        for (size_t i = 0; i < modes.size(); ++i)
            if (modes[i].SampleCount >= 2)
                return static_cast<int32>(i);
        return -1;
    }

    // Only for targets deleted through the device; those of the texture manager go back to the
    // manager.
    std::vector<CRenderTarget*> m_Made;
    std::vector<CTexture10*> m_Textures;
};

constexpr float kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};

} // namespace

TEST_F(RenderTarget10, AnOwnedTargetDrawsIntoItsColourAndHandsOutItsShaderView)
{
    CRenderTarget10* target = Make(Description(32, 16, kRGBA, kD24S8));
    ASSERT_NE(target, nullptr);
    const D3D10_TEXTURE2D_DESC colour = DescOf(target->GetColourTexture());
    EXPECT_EQ(colour.Width, 32u);
    EXPECT_EQ(colour.Height, 16u);
    EXPECT_EQ(colour.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(colour.MipLevels, 1u);
    EXPECT_EQ(colour.BindFlags, D3D10_BIND_RENDER_TARGET | D3D10_BIND_SHADER_RESOURCE);
    // For a target with a colour, the resource handed to shaders is its colour view.
    EXPECT_EQ(target->GetNativeResource(), target->GetColourShaderView());
    EXPECT_FALSE(target->NeedsColourCopy());
    EXPECT_FALSE(target->SharesColour());

    // The number of sets in use is also the index of the next one, so after Bind the new set is
    // found at this index.
    const uint32 before = Device10()->GetTargetSetsInUse();
    ASSERT_EQ(target->Bind(0, nullptr, 0), 1);
    ASSERT_EQ(Device10()->GetTargetSetsInUse(), before + 1);
    const CDirect3D10::TargetSet* top = Device10()->GetTargetSet(before);
    EXPECT_EQ(top->m_Views[0], target->GetRenderTargetView());
    EXPECT_EQ(top->m_Depth, target->GetDepthView());
    // The device clears what is bound, so a green texture shows that Bind directed the drawing
    // into this target.
    ASSERT_EQ(Device10()->ClearColour(Device10()->PackColour(kGreen)), 1);
    ASSERT_EQ(target->Finish(), 1);
    EXPECT_EQ(Device10()->GetTargetSetsInUse(), before);
    const std::vector<uint8> pixels = Read(target->GetColourTexture());
    // 32 x 16 pixels of four bytes are 2048 bytes. The size is checked as well, because an empty
    // result would also contain no wrong pixel.
    EXPECT_EQ(pixels.size(), 32u * 16u * 4u);
    EXPECT_EQ(CountOtherRGB(pixels, 0, 255, 0), 0);
}

TEST_F(RenderTarget10, DepthFormatsGiveTheirTextureViewAndShaderViewFormats)
{
    // The textures are typeless, so the same storage can carry a depth view for drawing and a
    // shader view for reading, each with a format of its own.
    const struct
    {
        int32 m_Format;
        DXGI_FORMAT m_Texture;
        DXGI_FORMAT m_View;
        DXGI_FORMAT m_ShaderView;
    } cases[] = {
        {1, DXGI_FORMAT_R16_TYPELESS, DXGI_FORMAT_D16_UNORM, DXGI_FORMAT_R16_UNORM},
        {2, DXGI_FORMAT_R24G8_TYPELESS, DXGI_FORMAT_D24_UNORM_S8_UINT, DXGI_FORMAT_R24_UNORM_X8_TYPELESS},
        {3, DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_D32_FLOAT, DXGI_FORMAT_R32_FLOAT},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.m_Format);
        // Colour format 0 makes a target with depth alone, so the resource handed out has to be
        // the depth's shader view.
        CRenderTarget10* target = Make(Description(16, 16, 0, test.m_Format));
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->GetColourTexture(), nullptr);
        const D3D10_TEXTURE2D_DESC depth = DescOf(target->GetDepthTexture());
        EXPECT_EQ(depth.Format, test.m_Texture);
        EXPECT_EQ(depth.BindFlags, D3D10_BIND_DEPTH_STENCIL | D3D10_BIND_SHADER_RESOURCE);
        D3D10_DEPTH_STENCIL_VIEW_DESC view {};
        target->GetDepthView()->GetDesc(&view);
        EXPECT_EQ(view.Format, test.m_View);
        EXPECT_EQ(view.ViewDimension, D3D10_DSV_DIMENSION_TEXTURE2D);
        D3D10_SHADER_RESOURCE_VIEW_DESC shaderView {};
        target->GetDepthShaderView()->GetDesc(&shaderView);
        EXPECT_EQ(shaderView.Format, test.m_ShaderView);
        EXPECT_EQ(target->GetNativeResource(), target->GetDepthShaderView()) << "no colour view";
    }
    CRenderTarget10* colourless = Make(Description(16, 16, CRenderTarget10::kFormatNullMap, 3));
    ASSERT_NE(colourless, nullptr);
    // This format does have a colour view, unlike the cases above, and the depth view is still the
    // one handed out.
    ASSERT_NE(colourless->GetColourShaderView(), nullptr);
    EXPECT_EQ(colourless->GetNativeResource(), colourless->GetDepthShaderView()) << "the colourless format";
}

TEST_F(RenderTarget10, ABackBufferTargetTakesTheNewBackBufferAfterInvalidate)
{
    // Flags 1 and 2 together: a back-buffer target only.
    CRenderTarget10* target = Make(Description(64, 64, 0, 0, 3));
    ASSERT_NE(target, nullptr);
    // Flag 1 wins over flag 2: the 3 asked for is stored as 1.
    EXPECT_EQ(target->GetDesc().Flags, 1u);
    EXPECT_TRUE(target->SharesColour());
    EXPECT_TRUE(target->NeedsColourCopy());
    // The target borrows only views. It owns no colour texture and so has nothing to resolve from.
    EXPECT_EQ(target->GetColourTexture(), nullptr);
    EXPECT_EQ(target->GetResolveSource(), nullptr);
    EXPECT_EQ(target->GetRenderTargetView(), Device10()->GetBackBufferView());

    // The loss drops the borrowed views, so the buffers can be resized.
    target->OnLostDevice();
    int32 frameWidth = 0;
    int32 frameHeight = 0;
    m_Window->GetWindowSize(frameWidth, frameHeight);
    // The window size includes the frame around the 64 x 64 drawing area. Subtracting 64 leaves
    // the frame, and adding 32 and 48 gives the new area: a window of 80 x 103 would become 48 x
    // 87.
    m_Window->SetWindowSize(frameWidth - 64 + 32, frameHeight - 64 + 48);
    m_Window->SetFocus();
    ASSERT_TRUE(Engine()->CheckDevice()) << "the engine's reset";
    ASSERT_EQ(DescOf(Device10()->GetBackBufferTexture()).Width, 32u);
    // The reset alone does not bring the view back. The target looks its borrowed views up again
    // only after Invalidate.
    EXPECT_EQ(target->GetRenderTargetView(), nullptr) << "still synchronised";
    target->Invalidate();
    ID3D10RenderTargetView* view = target->GetRenderTargetView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view, Device10()->GetBackBufferView());
    // Compares the textures behind the views too, so the view is known to belong to the resized
    // buffer.
    EXPECT_EQ(ResourceOf(view), Device10()->GetBackBufferTexture());
    ClearTo(target, kGreen);
    const std::vector<uint8> pixels = Read(Device10()->GetBackBufferTexture());
    // 32 x 48 pixels of four bytes, the new size and not the old 64 x 64.
    EXPECT_EQ(pixels.size(), 32u * 48u * 4u);
    EXPECT_EQ(CountOtherRGB(pixels, 0, 255, 0), 0);
}

TEST_F(RenderTarget10, ADepthViewTargetSharesTheFrameDepthOrResolvesItWhileMultisampling)
{
    // Flag 2 borrows the frame's depth as the colour that shaders read. Without multisampling it
    // is the frame's own view; with it, the target needs a single-sample copy.
    CRenderTarget10* target = Make(Description(64, 64, 0, 0, 2));
    ASSERT_NE(target, nullptr);
    ASSERT_NE(Device10()->GetDepthShaderView(), nullptr);
    EXPECT_EQ(target->GetDesc().ColourFormat, CRenderTarget10::kFormatR24X8);
    EXPECT_EQ(target->GetColourShaderView(), Device10()->GetDepthShaderView());
    EXPECT_EQ(target->GetResolveSource(), nullptr);
    EXPECT_TRUE(target->NeedsColourCopy()) << "read by shaders without multisampling";

    const int32 mode = FirstMultisampleMode();
    ASSERT_GE(mode, 0) << "the driver offers no multisampling";
    // The borrowed views are dropped before the mode changes and looked up again after it. The way
    // back at the end of the test keeps the same order.
    target->OnLostDevice();
    Engine()->SetMultisampleMode(mode, 1);
    ASSERT_TRUE(Device10()->IsMultisampling());
    target->Invalidate();
    ASSERT_NE(target->GetResolveSource(), nullptr);
    EXPECT_EQ(target->GetResolveSource(), Device10()->GetDepthColourTexture());
    // The reported format follows the mode: the 24-bit depth while shared, a 32-bit float for the
    // resolved copy.
    EXPECT_EQ(target->GetDesc().ColourFormat, CRenderTarget10::kFormat32F);
    EXPECT_FALSE(target->NeedsColourCopy());
    const D3D10_TEXTURE2D_DESC copy = DescOf(target->GetColourTexture());
    EXPECT_EQ(copy.Width, 64u);
    EXPECT_EQ(copy.Height, 64u);
    EXPECT_EQ(copy.Format, DXGI_FORMAT_R32_FLOAT);
    EXPECT_EQ(copy.SampleDesc.Count, 1u);
    // The copy can be read by shaders but not bound for drawing; it gets its content by the
    // resolve.
    EXPECT_EQ(copy.BindFlags, D3D10_BIND_SHADER_RESOURCE);

    // The frame's multisampled depth, resolved when the view is handed out.
    const float depth[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    Native()->ClearRenderTargetView(Device10()->GetDepthColourView(), depth);
    // This call has an effect and must come before the read below, since it performs the resolve.
    ASSERT_EQ(target->GetNativeResource(), target->GetColourShaderView());
    const std::vector<uint8> bytes = Read(target->GetColourTexture());
    ASSERT_EQ(bytes.size(), 64u * 64u * 4u);
    size_t other = 0;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        float value = 0.0f;
        std::memcpy(&value, &bytes[i], sizeof(value));
        // 0.25 is exact in binary and equal in all samples, so the resolved value can be compared
        // without a tolerance.
        other += value != 0.25f;
    }
    EXPECT_EQ(other, 0u);

    target->OnLostDevice();
    Engine()->SetMultisampleMode(0, 1);
    ASSERT_FALSE(Device10()->IsMultisampling());
    target->Invalidate();
    EXPECT_EQ(target->GetColourShaderView(), Device10()->GetDepthShaderView()) << "shared again";
    EXPECT_EQ(target->GetResolveSource(), nullptr);
    // The copy made for multisampling is gone again once the view is shared.
    EXPECT_EQ(target->GetColourTexture(), nullptr);
    EXPECT_EQ(target->GetDesc().ColourFormat, CRenderTarget10::kFormatR24X8);
}

TEST_F(RenderTarget10, AFrameDepthTargetDrawsWithTheFramesDepthBuffer)
{
    // Flag 4 takes the frame's depth, so the depth format in the description makes no texture of
    // its own here.
    CRenderTarget10* target = Make(Description(64, 64, kRGBA, kD24S8, 4));
    ASSERT_NE(target, nullptr);
    ASSERT_NE(Device10()->GetDepthStencilView(), nullptr);
    EXPECT_EQ(target->GetDepthView(), Device10()->GetDepthStencilView());
    EXPECT_EQ(target->GetDepthTexture(), Device10()->GetDepthTexture());
    EXPECT_EQ(target->GetDepthShaderView(), Device10()->GetDepthShaderView());
    const uint32 before = Device10()->GetTargetSetsInUse();
    ASSERT_EQ(target->Bind(0, nullptr, 0), 1);
    EXPECT_EQ(Device10()->GetTargetSet(before)->m_Depth, Device10()->GetDepthStencilView());
    ASSERT_EQ(target->Finish(), 1);

    // A depth source lends its depth view instead.
    CRenderTarget10* other = Make(Description(64, 64, kRGBA, kD24S8));
    ASSERT_NE(other, nullptr);
    // The second argument replaces the depth for this one binding. The set on the device and the
    // target's active view must both name the other target's depth.
    ASSERT_EQ(target->Bind(0, other, 0), 1);
    EXPECT_EQ(target->GetActiveDepthView(), other->GetDepthView());
    EXPECT_EQ(Device10()->GetTargetSet(before)->m_Depth, other->GetDepthView());
    ASSERT_EQ(target->Finish(), 1);
}

TEST_F(RenderTarget10, ACubeTargetWithADepthFormatIsMadeAndAFaceAboveFiveBindsNothing)
{
    // The height of 8 and flags 5 are asked for on purpose: a cube target takes its width as its
    // height and drops the borrowing flags, so it ends up 16 x 16 with a depth of its own.
    CRenderTarget10* cube = Make(Description(16, 8, kRGBA, kD24S8, 5, 1));
    ASSERT_NE(cube, nullptr) << "the depth texture is a plain square one";
    EXPECT_EQ(cube->GetDesc().Height, 16);
    EXPECT_EQ(cube->GetDesc().Flags, 0u);
    EXPECT_EQ(cube->GetViewCount(), 6u);
    const D3D10_TEXTURE2D_DESC colour = DescOf(cube->GetColourTexture());
    EXPECT_EQ(colour.ArraySize, 6u);
    EXPECT_EQ(colour.MiscFlags, D3D10_RESOURCE_MISC_TEXTURECUBE);
    const D3D10_TEXTURE2D_DESC depth = DescOf(cube->GetDepthTexture());
    EXPECT_EQ(depth.Width, 16u);
    EXPECT_EQ(depth.Height, 16u);
    // The six faces share one depth texture with a single slice, so its content is not kept per
    // face.
    EXPECT_EQ(depth.ArraySize, 1u);
    EXPECT_EQ(depth.MiscFlags, 0u);
    // Each face has a view of exactly one slice of the array, and the slice number equals the face
    // number.
    for (uint32 face = 0; face < 6; ++face) {
        D3D10_RENDER_TARGET_VIEW_DESC view {};
        cube->GetRenderTargetView(face)->GetDesc(&view);
        EXPECT_EQ(view.ViewDimension, D3D10_RTV_DIMENSION_TEXTURE2DARRAY);
        EXPECT_EQ(view.Texture2DArray.FirstArraySlice, face);
        EXPECT_EQ(view.Texture2DArray.ArraySize, 1u);
    }

    const uint32 before = Device10()->GetTargetSetsInUse();
    // The faces are 0 to 5. Bind returns 1 for face 6 too, so the result doesn't tell whether
    // something was bound; only the number of sets does. No Finish follows, since there is no set
    // to take back.
    EXPECT_EQ(cube->Bind(0, nullptr, 6), 1);
    EXPECT_EQ(Device10()->GetTargetSetsInUse(), before) << "face 6 binds nothing";
    ASSERT_EQ(cube->Bind(0, nullptr, 2), 1);
    ASSERT_EQ(Device10()->GetTargetSetsInUse(), before + 1);
    // The colour view changes with the face, while the depth view is the same one for the whole
    // cube.
    EXPECT_EQ(Device10()->GetTargetSet(before)->m_Views[0], cube->GetRenderTargetView(2));
    EXPECT_EQ(Device10()->GetTargetSet(before)->m_Depth, cube->GetDepthView());
    ASSERT_EQ(cube->Finish(), 1);
    EXPECT_EQ(Device10()->GetTargetSetsInUse(), before);
}

TEST_F(RenderTarget10, TheDeviceCopiesBetweenTargetsOfEqualSizeAndFormat)
{
    CRenderTarget10* source = Make(Description(64, 64, kRGBA, 0));
    CRenderTarget10* same = Make(Description(64, 64, kRGBA, 0));
    CRenderTarget10* smaller = Make(Description(32, 32, kRGBA, 0));
    ASSERT_TRUE(source && same && smaller);
    // Source and destinations start with different colours, so both a copy and a refused copy can
    // be seen in the pixels.
    ClearTo(source, kRed);
    ClearTo(same, kGreen);
    ClearTo(smaller, kGreen);
    // A refused copy returns 0 and leaves the destination as it was; nothing is scaled.
    EXPECT_EQ(Device10()->CopyRenderTarget(source, smaller), 0);
    EXPECT_EQ(CountOtherRGB(Read(smaller->GetColourTexture()), 0, 255, 0), 0) << "another size is not copied";
    ASSERT_EQ(Device10()->CopyRenderTarget(source, same), 1);
    EXPECT_EQ(CountOtherRGB(Read(same->GetColourTexture()), 255, 0, 0), 0);
    // None is the back buffer, which the front draws into but copies
    // nothing into.
    ClearTo(same, kGreen);
    // A null source stands for the back buffer, which nothing has drawn into here. The green put
    // in before shows that the black really was copied.
    ASSERT_EQ(Device10()->CopyRenderTarget(nullptr, same), 1);
    EXPECT_EQ(CountOtherRGB(Read(same->GetColourTexture()), 0, 0, 0), 0) << "the frame's black";
    EXPECT_EQ(Device10()->CopyRenderTarget(same, nullptr), 0);
    EXPECT_EQ(Device10()->CopyRenderTarget(nullptr, nullptr), 0);
}

// The frame's depth as the water reads it: a depth target borrowing the
// frame's depth copied into a texture of the engine's depth formats, the
// 24-bit depth while one sample is drawn, the resolved float copy while
// multisampling.
TEST_F(RenderTarget10, TheDeviceCopiesTheFramesDepthIntoATextureAndResolvesItWhileMultisampling)
{
    auto texture = [this](int32 size, int32 format) {
        auto* made = dynamic_cast<CTexture10*>(Device10()->NewTexture());
        // Remembered before Create, so TearDown deletes the texture even when Create fails.
        m_Textures.push_back(made);
        TEXTURE_DESC description;
        description.Type = 1;
        description.Width = size;
        description.Height = size;
        description.MipLevels = 1;
        description.Usage = 16;
        description.Format = format;
        // An assertion that returns can't be used in a lambda with a result, so a failure is only
        // recorded here and the device textures are checked after the calls.
        EXPECT_EQ(made->Create(description, nullptr), 1) << "format " << format;
        return made;
    };
    auto native = [](CTexture10* made) { return static_cast<ID3D10Texture2D*>(made->GetTexture()); };
    // Has no colour and borrows the frame's depth through flag 4, so it serves only as the source
    // of the copies.
    CRenderTarget10* frameDepth = Make(Description(64, 64, 0, kD24S8, 4));
    ASSERT_NE(frameDepth, nullptr);
    CTexture10* depth = texture(64, CRenderTarget10::kFormatR24X8);
    CTexture10* floats = texture(64, CRenderTarget10::kFormat32F);
    CTexture10* smaller = texture(32, CRenderTarget10::kFormatR24X8);
    ASSERT_TRUE(depth->HasDeviceTexture() && floats->HasDeviceTexture() && smaller->HasDeviceTexture());
    ID3D10ShaderResourceView* view = depth->GetShaderView();
    ASSERT_NE(view, nullptr) << "shaders sample the depth";
    D3D10_SHADER_RESOURCE_VIEW_DESC viewDesc {};
    view->GetDesc(&viewDesc);
    // Shaders see the 24 depth bits through this format; the eight stencil bits are left out of
    // the view.
    EXPECT_EQ(viewDesc.Format, DXGI_FORMAT_R24_UNORM_X8_TYPELESS);

    // Returns how many stored depths differ from the expected one. The count of 4096 values is
    // checked too, since an empty read would otherwise look like a match.
    auto depthsOtherThan = [](ID3D10Texture2D* from, uint32 expected) {
        const std::vector<uint32> depths = ReadDepthStorage10(from);
        EXPECT_EQ(depths.size(), 64u * 64u);
        return static_cast<size_t>(std::count_if(depths.begin(), depths.end(),
                                                 [expected](uint32 value) { return value != expected; }));
    };
    // Two depths in turn: what the first copy left in the texture can't pass for the second.
    for (const float cleared : {0.25f, 0.75f}) {
        Native()->ClearDepthStencilView(Device10()->GetDepthStencilView(), D3D10_CLEAR_DEPTH | D3D10_CLEAR_STENCIL,
                                        cleared, 0);
        ASSERT_EQ(Device10()->CopyDepthToTexture(frameDepth, depth), 1) << cleared;
        // A 24-bit depth is stored as a fraction of 16777215: 0.25 becomes 4194303.75, rounded to
        // 4194304, and 0.75 becomes 12582911.
        const auto expected = static_cast<uint32>(std::lround(cleared * 16777215.0f));
        EXPECT_EQ(depthsOtherThan(native(depth), expected), 0u) << "the frame's depth " << cleared;
    }
    // The copy needs equal size and equal storage and both ends present. Otherwise it returns 0.
    EXPECT_EQ(Device10()->CopyDepthToTexture(frameDepth, smaller), 0) << "another size";
    EXPECT_EQ(Device10()->CopyDepthToTexture(frameDepth, floats), 0) << "another storage";
    EXPECT_EQ(Device10()->CopyDepthToTexture(nullptr, depth), 0);
    EXPECT_EQ(Device10()->CopyDepthToTexture(frameDepth, nullptr), 0);

    const int32 mode = FirstMultisampleMode();
    ASSERT_GE(mode, 0) << "the driver offers no multisampling";
    // As in the depth view test, the borrowed views are released before the mode changes and
    // looked up after it.
    frameDepth->OnLostDevice();
    Engine()->SetMultisampleMode(mode, 1);
    ASSERT_TRUE(Device10()->IsMultisampling());
    frameDepth->Invalidate();
    // While multisampling, the borrowed depth is the frame's float depth texture and no longer the
    // 24-bit one. This turns the two textures' roles around: the one that worked above is now
    // refused, and the float one accepted.
    ASSERT_EQ(frameDepth->GetDepthTexture(), Device10()->GetDepthColourTexture());
    const float cleared[4] = {0.375f, 0.375f, 0.375f, 0.375f};
    Native()->ClearRenderTargetView(Device10()->GetDepthColourView(), cleared);
    EXPECT_EQ(Device10()->CopyDepthToTexture(frameDepth, depth), 0) << "the float depth needs a float texture";
    ASSERT_EQ(Device10()->CopyDepthToTexture(frameDepth, floats), 1);
    const std::vector<uint8> bytes = ReadSubresource10(Native(), native(floats), 0, 4);
    ASSERT_EQ(bytes.size(), 64u * 64u * 4u);
    size_t other = 0;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        float value = 0.0f;
        std::memcpy(&value, &bytes[i], sizeof(value));
        // 0.375 is exact in binary, so an exact comparison holds after the resolve.
        other += value != 0.375f;
    }
    EXPECT_EQ(other, 0u) << "every sample's depth resolved";
    // The multisampled views go before the mode is set back. The target isn't used again, so no
    // Invalidate follows.
    frameDepth->OnLostDevice();
    Engine()->SetMultisampleMode(0, 1);
}

TEST_F(RenderTarget10, TheEngineMakesTenthVersionTargetsThroughTheTextureManager)
{
    auto* textures = dynamic_cast<CTextureManager*>(Engine()->GetManager(MANAGER_TEXTURE));
    ASSERT_NE(textures, nullptr);
    // The description has no depth format, in contrast to the pooled target below, which gets one
    // without asking.
    RENDERTARGET_DESC description = Description(16, 16, kRGBA, 0);
    description.Name = "RT_TEST";
    CRenderTarget* made = textures->CreateRenderTexture(description);
    ASSERT_NE(dynamic_cast<CRenderTarget10*>(made), nullptr);
    // The pool is asked only for a size and a colour format; the depth comes with it, in the
    // device's format.
    SPooledRenderTarget* pooled = textures->CreatePooledRenderTarget(32, 32, kRGBA);
    ASSERT_NE(pooled, nullptr);
    auto* pooled10 = dynamic_cast<CRenderTarget10*>(pooled->m_pRenderTarget);
    ASSERT_NE(pooled10, nullptr);
    EXPECT_EQ(DescOf(pooled10->GetDepthTexture()).Format, DXGI_FORMAT_R24G8_TYPELESS) << "the device's depth format";
    // Both targets belong to the texture manager and go back through it. They were not made by
    // Make, so TearDown doesn't delete them a second time.
    textures->ReleasePooledRenderTarget(pooled);
    textures->DestroyRenderTexture(made);
}

// A depth-only target has no view to bind: its bind pushes no set, so its
// end must not pop the set of the target it was bound inside.
TEST_F(RenderTarget10, ATargetWithoutAColourViewPushesAndPopsNoSet)
{
    CRenderTarget10* outer = Make(Description(16, 16, kRGBA, 0));
    CRenderTarget10* depthOnly = Make(Description(16, 16, 0, kD24S8));
    ASSERT_TRUE(outer && depthOnly);
    const uint32 before = Device10()->GetTargetSetsInUse();
    ASSERT_EQ(outer->Bind(0, nullptr, 0), 1);
    // Bind reports 1 although no set is pushed, so the depth of the stack is checked instead of
    // the result.
    ASSERT_EQ(depthOnly->Bind(0, nullptr, 0), 1);
    EXPECT_EQ(Device10()->GetTargetSetsInUse(), before + 1);
    ASSERT_EQ(depthOnly->Finish(), 1);
    EXPECT_EQ(Device10()->GetTargetSetsInUse(), before + 1) << "the outer target's set stays";
    // The set on top must still be the outer target's own, not just one of the same number.
    EXPECT_EQ(Device10()->GetTargetSet(before)->m_Views[0], outer->GetRenderTargetView());
    ASSERT_EQ(outer->Finish(), 1);
    EXPECT_EQ(Device10()->GetTargetSetsInUse(), before);
}

// With a main target of the engine the borrowed views are the main target's,
// seen after Invalidate; a target's picture is its colour texture.
TEST_F(RenderTarget10, BorrowedViewsFollowTheEnginesMainTargetAndThePictureIsTheColourTexture)
{
    CRenderTarget10* main = Make(Description(64, 64, kRGBA, kD24S8));
    // Flags 1 and 4 together: the colour is borrowed from the back buffer and the depth from the
    // frame.
    CRenderTarget10* onMain = Make(Description(64, 64, 0, 0, 5));
    ASSERT_TRUE(main && onMain);
    EXPECT_EQ(onMain->GetRenderTargetView(), Device10()->GetBackBufferView());
    // From here on the engine's main target stands in for the back buffer, but views already
    // looked up stay until Invalidate.
    Engine()->m_pFrameTarget = main;
    EXPECT_EQ(onMain->GetRenderTargetView(), Device10()->GetBackBufferView()) << "looked up once";
    onMain->Invalidate();
    EXPECT_EQ(onMain->GetRenderTargetView(), main->GetRenderTargetView());
    EXPECT_EQ(onMain->GetColourShaderView(), main->GetColourShaderView());
    EXPECT_EQ(onMain->GetDepthView(), main->GetDepthView());
    EXPECT_EQ(onMain->GetDepthTexture(), main->GetDepthTexture());
    // TearDown deletes this target, so the engine must not keep a pointer to it.
    Engine()->m_pFrameTarget = nullptr;

    // Three different channel values, so exchanged red and blue would be noticed. The check below
    // names them in the order blue, green, red.
    const float colour[4] = {0x60 / 255.0f, 0x40 / 255.0f, 0x20 / 255.0f, 1.0f};
    ClearTo(main, colour);
    Device10()->SaveRenderTargetToFile(main, u"target.png", 0, 0);
    Platform::Image::CImage saved;
    // The name was given without a folder, and the picture is expected in the test's own folder.
    ASSERT_TRUE(DecodePNGFile(m_Folder / "target.png", saved));
    EXPECT_EQ(saved.m_Width, 64);
    EXPECT_EQ(CountOtherPixels(saved.Level(0, 0), 0x20, 0x40, 0x60), 0);
    std::filesystem::remove(m_Folder / "target.png");
    // This target still holds views borrowed from the main target, but a picture is taken only
    // from a texture of its own, so no file appears.
    Device10()->SaveRenderTargetToFile(onMain, u"borrowed.png", 0, 0);
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "borrowed.png")) << "no colour texture of its own";
}
