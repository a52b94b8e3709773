// The Direct3D 9 render targets on the headless front: cube targets with a
// depth buffer of their own, targets drawing into the back buffer, the
// shared depth of main-scene targets, the multisample resolve, faces out of
// range, the colourless formats and the loss rule.

#include "render/resources/d3d9/RenderTarget9.h"

#include "tests/render/D3D9ResourceSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using QuorTest::D3D9ResourceFixture;

// Flags and cube default to 0, so a four-argument call describes a plain 2D target. The formats
// are passed on as raw format numbers.
RENDERTARGET_DESC Target(int32 width, int32 height, int32 colour, int32 depth, uint32 flags = 0, int32 cube = 0)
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

// A null surface or a failed GetDesc gives width 0 and leaves the height untouched, so a missing
// surface shows up as a wrong width instead of a crash.
UINT SurfaceWidth(IDirect3DSurface9* surface, UINT* height = nullptr)
{
    D3DSURFACE_DESC desc {};
    if (!surface || FAILED(surface->GetDesc(&desc)))
        return 0;
    if (height)
        *height = desc.Height;
    return desc.Width;
}

IDirect3DSurface9* BoundTarget(IDirect3DDevice9* device)
{
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(device->GetRenderTarget(0, &surface)))
        return nullptr;
    // GetRenderTarget adds a reference. It is dropped at once because callers only compare the
    // pointer, and a reference left on a default-pool surface would make a later device reset
    // fail.
    surface->Release();
    return surface;
}

class RenderTarget9Test : public D3D9ResourceFixture
{
protected:
    void TearDown() override
    {
        // The targets go back through the device that made them, so this has to run before the
        // base TearDown.
        for (CRenderTarget* target : m_Made)
            Device()->DeleteResource(target);
        m_Made.clear();
        D3D9ResourceFixture::TearDown();
    }

    CRenderTarget9* Make(const RENDERTARGET_DESC& description)
    {
        CRenderTarget* target = Device()->NewRenderTarget(&description);
        // The base pointer is recorded before the cast, so a target of another class is still
        // deleted although the caller gets null. A failed creation also returns null and records
        // nothing.
        if (target)
            m_Made.push_back(target);
        return dynamic_cast<CRenderTarget9*>(target);
    }

    std::vector<CRenderTarget*> m_Made;
};

TEST_F(RenderTarget9Test, ACubeTargetHasSixFacesAndADepthBufferOfItsOwn)
{
    // The request is 32 by 8 with flags 5. It comes back as 32 by 32 with flags 0, because a cube
    // takes its height from its width and drops both the back-buffer bit and the main-scene bit.
    CRenderTarget9* cube = Make(Target(32, 8, 5, 2, 4 | 1, 1));
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetDesc().Height, 32);
    EXPECT_EQ(cube->GetDesc().Flags, 0u);
    ASSERT_NE(cube->GetColourTexture(), nullptr);
    EXPECT_EQ(cube->GetColourTexture()->GetType(), D3DRTYPE_CUBETEXTURE);
    for (uint32 face = 0; face < 6; ++face)
        EXPECT_EQ(SurfaceWidth(cube->GetColourSurface(face)), 32u) << face;
    EXPECT_EQ(cube->GetColourSurface(6), nullptr);
    ASSERT_NE(cube->GetDepthTexture(), nullptr);
    D3DSURFACE_DESC depth {};
    ASSERT_EQ(cube->GetDepthTexture()->GetLevelDesc(0, &depth), S_OK);
    EXPECT_EQ(depth.Width, 32u);
    EXPECT_EQ(depth.Height, 32u);
    EXPECT_EQ(depth.Format, D3DFMT_D24S8);
    EXPECT_EQ(depth.Usage, D3DUSAGE_DEPTHSTENCIL);
    EXPECT_EQ(cube->GetNativeResource(), static_cast<void*>(cube->GetColourTexture()));

    // Face 6 binds nothing and still answers 1.
    const uint32 sets = Device()->GetTargetSetsInUse();
    EXPECT_EQ(cube->Bind(0, nullptr, 6), 1);
    EXPECT_EQ(Device()->GetTargetSetsInUse(), sets);
    EXPECT_EQ(BoundTarget(Native()), Device()->GetBackBufferSurface());
    // A face in range does reach the device: face 3 becomes render target 0, and Finish puts the
    // back buffer in its place again.
    EXPECT_EQ(cube->Bind(0, nullptr, 3), 1);
    EXPECT_EQ(BoundTarget(Native()), cube->GetColourSurface(3));
    EXPECT_EQ(cube->Finish(), 1);
    EXPECT_EQ(BoundTarget(Native()), Device()->GetBackBufferSurface());
}

TEST_F(RenderTarget9Test, TheColourlessFormatsHandOutTheDepthTexture)
{
    // With these two colour formats the native resource is the depth texture, yet a colour surface
    // still exists, since Bind needs one for render target 0.
    for (int32 format : {16, 17}) {
        SCOPED_TRACE(format);
        CRenderTarget9* target = Make(Target(32, 32, format, 2));
        ASSERT_NE(target, nullptr);
        ASSERT_NE(target->GetDepthTexture(), nullptr);
        ASSERT_NE(target->GetColourSurface(0), nullptr);
        EXPECT_EQ(target->GetNativeResource(), static_cast<void*>(target->GetDepthTexture()));
        // It binds like any other target.
        ASSERT_EQ(target->Bind(0, nullptr, 0), 1);
        EXPECT_EQ(BoundTarget(Native()), target->GetColourSurface(0));
        target->Finish();
    }
    // Depth format 0 means no depth at all, neither texture nor surface, and with an ordinary
    // colour format the native resource is the colour texture.
    CRenderTarget9* plain = Make(Target(16, 16, 5, 0));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetDepthTexture(), nullptr);
    EXPECT_EQ(plain->GetDepthSurface(), nullptr);
    EXPECT_EQ(plain->GetNativeResource(), static_cast<void*>(plain->GetColourTexture()));
}

TEST_F(RenderTarget9Test, AFlagOneTargetDrawsIntoTheBackBuffer)
{
    CRenderTarget9* target = Make(Target(64, 64, 5, 2, 1 | 2));
    ASSERT_NE(target, nullptr);
    // Bit 1 is cleared with bit 0, so the target keeps its own depth.
    EXPECT_EQ(target->GetDesc().Flags, 1u);
    EXPECT_EQ(target->GetColourTexture(), nullptr);
    EXPECT_EQ(target->GetColourSurface(0), Device()->GetBackBufferSurface());
    ASSERT_NE(target->GetDepthSurface(), nullptr);
    // Only the colour is borrowed: the depth surface must differ from the device's shared one.
    EXPECT_NE(target->GetDepthSurface(), Device()->GetDepthStencilSurface());
    ASSERT_EQ(target->Bind(0, nullptr, 0), 1);
    EXPECT_EQ(BoundTarget(Native()), Device()->GetBackBufferSurface());
    // The clear colour is packed as ARGB, while the pixel check takes blue first: 0xFF204060 is
    // red 0x20, green 0x40, blue 0x60, hence the arguments 0x60, 0x40, 0x20. A count of 0 means
    // that every pixel matches.
    ASSERT_EQ(Device()->ClearColour(0xFF204060u), 1);
    target->Finish();
    EXPECT_EQ(QuorTest::CountOtherPixels(QuorTest::ReadPixels(Device()->GetBackBufferSurface()), 0x60, 0x40, 0x20), 0);
    // Its picture is the back buffer's.
    Device()->SaveRenderTargetToFile(target, u"target.png", 0, 0);
    Platform::Image::CImage saved;
    ASSERT_TRUE(QuorTest::DecodePNGFile(m_Folder->Path() / "target.png", saved));
    EXPECT_EQ(saved.m_Width, 64);
    EXPECT_EQ(QuorTest::CountOtherPixels(saved.Level(0, 0), 0x60, 0x40, 0x20), 0);
}

TEST_F(RenderTarget9Test, SharedSurfacesAreLookedUpAgainOnlyAfterInvalidate)
{
    CRenderTarget9* scene = Make(Target(64, 64, 5, 2, 4));
    ASSERT_NE(scene, nullptr);
    // A main-scene target shares the frame's depth surface.
    EXPECT_EQ(scene->GetDepthTexture(), nullptr);
    EXPECT_EQ(scene->GetDepthSurface(), Device()->GetDepthStencilSurface());
    EXPECT_EQ(scene->GetMultisampleSurface(), nullptr);

    // A flag 1 target takes its colour surface from the engine's frame target if one is set,
    // otherwise from the back buffer.
    CRenderTarget9* onMain = Make(Target(32, 32, 5, 0, 1));
    ASSERT_NE(onMain, nullptr);
    EXPECT_EQ(onMain->GetColourSurface(0), Device()->GetBackBufferSurface());
    m_Engine->m_pFrameTarget = scene;
    // Resolved once: the new main target is seen only after Invalidate.
    EXPECT_EQ(onMain->GetColourSurface(0), Device()->GetBackBufferSurface());
    onMain->Invalidate();
    EXPECT_EQ(onMain->GetColourSurface(0), scene->GetColourSurface(0));
    // The engine must let go of the scene target before TearDown deletes it. The second Invalidate
    // is needed as well, since the target still remembers the scene's surface.
    m_Engine->m_pFrameTarget = nullptr;
    onMain->Invalidate();
    EXPECT_EQ(onMain->GetColourSurface(0), Device()->GetBackBufferSurface());
}

TEST_F(RenderTarget9Test, AMultisampledSceneTargetIsResolvedIntoItsTexture)
{
    Platform::Gfx::STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    hooks.m_Adapter.m_Multisample = {{5, 4, 1}, {2, 4, 1}};
    // The scope receives a pointer to the hooks, so they are declared first and outlive it. The
    // engine starts after both, and its device then lists the two modes set above.
    Platform::Gfx::CScopedTestHooks scoped(&hooks);
    StartEngine();
    ASSERT_EQ(Device()->GetMultisampleModes().size(), 2u);
    ASSERT_EQ(Device()->SelectMultisampleMode(1), 1);
    // The selected mode is applied by a reset, and the scene target is made after it, so that its
    // extra surface gets the 4 samples checked below.
    ASSERT_EQ(m_Engine->ResetDevice(1), 1);

    CRenderTarget9* scene = Make(Target(64, 64, 5, 2, 4));
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetMultisampleSurface(), nullptr);
    D3DSURFACE_DESC desc {};
    ASSERT_EQ(scene->GetMultisampleSurface()->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.MultiSampleType, D3DMULTISAMPLE_4_SAMPLES);
    // Drawing goes to the multisample surface, not to the texture's own surface. The texture has
    // the picture only after Finish has resolved it.
    ASSERT_EQ(scene->Bind(0, nullptr, 0), 1);
    EXPECT_EQ(BoundTarget(Native()), scene->GetMultisampleSurface());
    ASSERT_EQ(Device()->ClearColour(0xFF0080C0u), 1);
    ASSERT_EQ(scene->Finish(), 1);
    // The recorded linear filter shows that Finish resolved through StretchRect. The colour is
    // again checked blue first: 0xFF0080C0 becomes 0xC0, 0x80, 0x00.
    EXPECT_EQ(GetLastStretchRectFilter(), D3DTEXF_LINEAR);
    EXPECT_EQ(QuorTest::CountOtherPixels(QuorTest::ReadPixels(scene->GetColourSurface(0)), 0xC0, 0x80, 0x00), 0);
    // The targets made without multisampling have no such surface.
    CRenderTarget9* plain = Make(Target(64, 64, 5, 2));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetMultisampleSurface(), nullptr);
}

TEST_F(RenderTarget9Test, TargetsOfTheTextureManagerComeBackAfterALoss)
{
    CRenderTarget* named = Textures()->CreateRenderTexture(Target(32, 32, 5, 2));
    ASSERT_NE(named, nullptr);
    SPooledRenderTarget* pooled = Textures()->CreatePooledRenderTarget(16, 16, 5);
    ASSERT_NE(pooled, nullptr);
    // Without something in the default pool at this point, the reset below would succeed trivially
    // and prove nothing.
    EXPECT_GT(GetDefaultPoolObjectCount(Native()), 0u);
    // The reset succeeds only with nothing left in the default pool.
    ASSERT_TRUE(LoseAndReset());
    // The pointers from before the loss are used again on purpose: the target objects stay, and
    // their surfaces must be there again with the old sizes.
    auto* named9 = dynamic_cast<CRenderTarget9*>(named);
    auto* pooled9 = dynamic_cast<CRenderTarget9*>(pooled->m_pRenderTarget);
    ASSERT_NE(named9, nullptr);
    ASSERT_NE(pooled9, nullptr);
    EXPECT_EQ(SurfaceWidth(named9->GetColourSurface(0)), 32u);
    EXPECT_NE(named9->GetDepthSurface(), nullptr);
    EXPECT_EQ(SurfaceWidth(pooled9->GetColourSurface(0)), 16u);
    // Both targets belong to the texture manager and were not recorded by Make, so TearDown would
    // not release them.
    Textures()->ReleasePooledRenderTarget(pooled);
    Textures()->DestroyRenderTexture(named);
}

} // namespace
