/*
 * Checks textures from both ends: the bytes a lock exposes and the colours a program samples from
 * them. Most cases write a level through LockRect or LockBox and compare it with ReadTextureLevel;
 * the sampling cases then bind the texture to stage 0 and draw a quad with one coordinate at all
 * corners, so that the whole screen must show a single colour. The device is already in place when
 * a case starts. Other cases cover refused creation, levels used as render targets, and what
 * survives a lost device.
 */
#include "D3D9TextureSupport.h"

#include "platform/gfx/TestHooks.h"

using namespace Platform::Gfx;
using QuorTest::Everywhere;
using QuorTest::TRef;
using QuorTest::kRed;
using QuorTest::kGreen;
using QuorTest::kBlue;

using D3D9Texture = QuorTest::D3D9TextureFixture;

// Memory row 0 is v = 0, texels are B, G, R, A in memory, and a lock hands
// out the level at its pitch.
TEST_F(D3D9Texture, RowZeroIsVZeroInBGRAMemory)
{
    TRef<IDirect3DTexture9> texture = Texture(4, 4);
    D3DLOCKED_RECT whole{};
    ASSERT_EQ(texture->LockRect(0, &whole, nullptr, 0), S_OK);
    // Rows are packed tightly: 4 texels of 4 bytes.
    EXPECT_EQ(whole.Pitch, 16);
    // Kept apart from the lock structure, which the refused second lock below is handed again. The
    // later comparisons read through base after the unlock, so they rely on a managed level
    // keeping its memory at one address.
    uint8* base = static_cast<uint8*>(whole.pBits);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8 blue[4] = {255, 0, 0, 255};
            const uint8 red[4] = {0, 0, 255, 255};
            std::memcpy(base + y * 16 + x * 4, y == 0 ? blue : red, 4);
        }
    EXPECT_EQ(texture->LockRect(0, &whole, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
    ASSERT_EQ(texture->UnlockRect(0), S_OK);
    std::vector<uint8> held;
    ASSERT_EQ(ReadTextureLevel(texture.get(), 0, 0, held), S_OK);
    EXPECT_EQ(held, std::vector<uint8>(base, base + 64));

    const RECT part{1, 1, 3, 3};
    D3DLOCKED_RECT sub{};
    ASSERT_EQ(texture->LockRect(0, &sub, &part, D3DLOCK_READONLY), S_OK);
    EXPECT_EQ(sub.Pitch, 16);
    // Texel (1, 1) lies at 1 * 16 + 1 * 4 = 20 bytes. The pitch stays that of the whole level, so
    // rows of a partial lock are still 16 bytes apart.
    EXPECT_EQ(sub.pBits, base + 20);
    ASSERT_EQ(texture->UnlockRect(0), S_OK);
    // The right edge of 5 exceeds the width of 4.
    const RECT outside{2, 2, 5, 3};
    EXPECT_EQ(texture->LockRect(0, &sub, &outside, 0), D3DERR_INVALIDCALL);

    CProgram* program = Sampling();
    ASSERT_EQ(m_Device->SetTexture(0, texture.get()), S_OK);
    // With 4 rows, v = 0.1 falls at 0.4 in row 0, the blue one, and v = 0.9 at 3.6 in row 3. An
    // upside-down upload would swap the two results.
    const struct
    {
        float m_V;
        D3DCOLOR m_Colour;
    } cases[] = {{0.1f, kBlue}, {0.9f, kRed}};
    for (const auto& c : cases) {
        // Wipes the previous case's colour, so a quad that drew nothing could not pass on old
        // pixels.
        Clear();
        EXPECT_EQ(Quad(program, Everywhere(0.5f, c.m_V)), S_OK);
        EXPECT_EQ(CountOther(Screen(), c.m_Colour), 0) << "v " << c.m_V;
    }
}

TEST_F(D3D9Texture, LevelsZeroMakeTheFullChain)
{
    // Each side halves and stops at 1 until both are 1, so the longer side sets the count: 64 x 16
    // gives 7 levels, the last three of them 1 high.
    const struct
    {
        UINT m_Width;
        UINT m_Height;
        std::vector<std::pair<UINT, UINT>> m_Levels;
    } cases[] = {{64, 16, {{64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}}, {1, 1, {{1, 1}}}};
    for (const auto& c : cases) {
        TRef<IDirect3DTexture9> texture = Texture(c.m_Width, c.m_Height, 0);
        // Fatal because the loop below indexes m_Levels by level.
        ASSERT_EQ(texture->GetLevelCount(), c.m_Levels.size());
        for (UINT level = 0; level < c.m_Levels.size(); ++level) {
            D3DSURFACE_DESC desc{};
            ASSERT_EQ(texture->GetLevelDesc(level, &desc), S_OK);
            EXPECT_EQ(std::make_pair(desc.Width, desc.Height), c.m_Levels[level]) << "level " << level;
            EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
            EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        }
        D3DSURFACE_DESC desc{};
        // The level count itself is the first index out of range.
        EXPECT_EQ(texture->GetLevelDesc(UINT(c.m_Levels.size()), &desc), D3DERR_INVALIDCALL);
    }
}

// DXT1 and DXT5 rows are rows of 4 x 4 blocks of 8 and 16 bytes.
TEST_F(D3D9Texture, CompressedLevelsLockInBlockRows)
{
    // A level 16 wide has 4 blocks per row, hence pitches of 4 * 8 = 32 and 4 * 16 = 64 bytes.
    const struct
    {
        D3DFORMAT m_Format;
        INT m_Pitch;
        UINT m_Block;
    } cases[] = {{D3DFMT_DXT1, 32, 8}, {D3DFMT_DXT5, 64, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.m_Format);
        TRef<IDirect3DTexture9> texture = Texture(16, 8, 0, 0, c.m_Format);
        // 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1: the chain runs on below the size of a block.
        ASSERT_EQ(texture->GetLevelCount(), 5u);
        D3DLOCKED_RECT whole{};
        ASSERT_EQ(texture->LockRect(0, &whole, nullptr, 0), S_OK);
        EXPECT_EQ(whole.Pitch, c.m_Pitch);
        uint8* base = static_cast<uint8*>(whole.pBits);
        // A height of 8 is two block rows, so pitch * 2 covers the level. Steps of 7 do not repeat
        // within 256 bytes, so every byte here is different and a misplaced one is noticed.
        for (INT i = 0; i < c.m_Pitch * 2; ++i)
            base[i] = uint8(i * 7 + 1);
        ASSERT_EQ(texture->UnlockRect(0), S_OK);
        std::vector<uint8> held;
        ASSERT_EQ(ReadTextureLevel(texture.get(), 0, 0, held), S_OK);
        EXPECT_EQ(held, std::vector<uint8>(base, base + c.m_Pitch * 2));

        const RECT block{4, 4, 8, 8};
        D3DLOCKED_RECT sub{};
        ASSERT_EQ(texture->LockRect(0, &sub, &block, 0), S_OK);
        // Texel (4, 4) opens the second block of the second block row: 32 + 8 = 40 bytes in for
        // DXT1, 64 + 16 = 80 for DXT5.
        EXPECT_EQ(sub.pBits, base + c.m_Pitch + c.m_Block);
        ASSERT_EQ(texture->UnlockRect(0), S_OK);
        // A left edge of 1 cuts through a block, and a block cannot be locked in part.
        const RECT offBlock{1, 0, 4, 4};
        EXPECT_EQ(texture->LockRect(0, &sub, &offBlock, 0), D3DERR_INVALIDCALL);
        // The 2 x 1 level is one block, locked whole.
        D3DLOCKED_RECT small{};
        ASSERT_EQ(texture->LockRect(3, &small, nullptr, 0), S_OK);
        EXPECT_EQ(small.Pitch, INT(c.m_Block));
        ASSERT_EQ(texture->UnlockRect(3), S_OK);
    }
}

TEST_F(D3D9Texture, VolumeSlicesFollowEachOther)
{
    IDirect3DVolumeTexture9* made = nullptr;
    // Zero levels ask for the full chain, here 4 x 2 x 3, 2 x 1 x 1 and 1 x 1 x 1. The depth
    // halves like the other sides, rounding down from 3 to 1.
    ASSERT_EQ(m_Device->CreateVolumeTexture(4, 2, 3, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &made, nullptr), S_OK);
    TRef<IDirect3DVolumeTexture9> volume(made);
    EXPECT_EQ(volume->GetLevelCount(), 3u);
    D3DVOLUME_DESC desc{};
    ASSERT_EQ(volume->GetLevelDesc(1, &desc), S_OK);
    EXPECT_EQ(desc.Width, 2u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(desc.Depth, 1u);
    D3DLOCKED_BOX box{};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), S_OK);
    EXPECT_EQ(box.RowPitch, 16);
    // A slice is 2 rows of 16 bytes, so the three slices take 96 bytes in all.
    EXPECT_EQ(box.SlicePitch, 32);
    uint8* base = static_cast<uint8*>(box.pBits);
    // Fills the slices with 1, 2 and 3, so each byte tells which slice it belongs to.
    for (int i = 0; i < 96; ++i)
        base[i] = uint8(1 + i / 32);
    ASSERT_EQ(volume->UnlockBox(0), S_OK);
    std::vector<uint8> held;
    ASSERT_EQ(ReadTextureLevel(volume.get(), 0, 0, held), S_OK);
    EXPECT_EQ(held, std::vector<uint8>(base, base + 96));

    // The fields run left, top, right, bottom, front, back: two texels of row 1 in slice 2, which
    // is 8 bytes from offset 64 + 16 + 4 = 84.
    const D3DBOX part{1, 1, 3, 2, 2, 3};
    ASSERT_EQ(volume->LockBox(0, &box, &part, 0), S_OK);
    EXPECT_EQ(box.pBits, base + 2 * 32 + 16 + 4);
    std::memset(box.pBits, 0xEE, 8);
    ASSERT_EQ(volume->UnlockBox(0), S_OK);
    ASSERT_EQ(ReadTextureLevel(volume.get(), 0, 0, held), S_OK);
    EXPECT_EQ(held[84], 0xEE);
    // The texel just before the box still holds the fill value of slice 2, so the partial write
    // did not spread to its left.
    EXPECT_EQ(held[80], 3);
    // The back edge of 4 exceeds the depth of 3.
    const D3DBOX deep{0, 0, 1, 1, 2, 4};
    EXPECT_EQ(volume->LockBox(0, &box, &deep, 0), D3DERR_INVALIDCALL);
}

// The +X face's upper half red, its lower half green: the direction
// (1, 0.5, 0) finds v = 0.25, (1, -0.5, 0) v = 0.75.
TEST_F(D3D9Texture, CubeFacesSampleAsOnDirect3D)
{
    IDirect3DCubeTexture9* made = nullptr;
    ASSERT_EQ(m_Device->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &made, nullptr), S_OK);
    TRef<IDirect3DCubeTexture9> cube(made);
    for (UINT face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), 0, &locked, nullptr, 0), S_OK);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // The other five faces are blue, so sampling the wrong face cannot pass as either
                // expected colour.
                const D3DCOLOR colour = face != D3DCUBEMAP_FACE_POSITIVE_X ? kBlue : y < 2 ? kRed : kGreen;
                std::memcpy(static_cast<uint8*>(locked.pBits) + y * locked.Pitch + x * 4, &colour, 4);
            }
        ASSERT_EQ(cube->UnlockRect(D3DCUBEMAP_FACES(face), 0), S_OK);
    }
    D3DLOCKED_RECT locked{};
    // Faces are numbered 0 to 5.
    EXPECT_EQ(cube->LockRect(D3DCUBEMAP_FACES(6), 0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    CProgram* program = Sampling("samplerCube", "v.xyz");
    ASSERT_EQ(m_Device->SetTexture(0, cube.get()), S_OK);
    // On the +X face v is (1 - y / x) / 2: y = 0.5 gives 0.25, which is row 1 of 4 and red, and y
    // = -0.5 gives 0.75, row 3 and green.
    const struct
    {
        float m_Y;
        D3DCOLOR m_Colour;
    } cases[] = {{0.5f, kRed}, {-0.5f, kGreen}};
    for (const auto& c : cases) {
        Clear();
        EXPECT_EQ(Quad(program, Everywhere(1, c.m_Y, 0)), S_OK);
        EXPECT_EQ(CountOther(Screen(), c.m_Colour), 0) << "y " << c.m_Y;
    }
    IDirect3DSurface9* face = nullptr;
    ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_POSITIVE_X, 0, &face), S_OK);
    TRef<IDirect3DSurface9> held(face);
    D3DLOCKED_RECT throughSurface{};
    // The face's surface must lock the same texels as the cube itself; its first one is in the red
    // upper half.
    ASSERT_EQ(held->LockRect(&throughSurface, nullptr, D3DLOCK_READONLY), S_OK);
    D3DCOLOR first = 0;
    std::memcpy(&first, throughSurface.pBits, 4);
    EXPECT_EQ(first, kRed);
    EXPECT_EQ(held->UnlockRect(), S_OK);
}

TEST_F(D3D9Texture, CreationRefusesWhatNoDriverWouldMake)
{
    // The height is 8 for all entries. An 8 x 8 texture has 4 levels (8, 4, 2, 1), which is why
    // asking for 5 is refused.
    const struct
    {
        const char* m_Name;
        UINT m_Width;
        UINT m_Levels;
        DWORD m_Usage;
        D3DFORMAT m_Format;
        D3DPOOL m_Pool;
    } refused[] = {
        {"render target in the managed pool", 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"depth in the managed pool", 8, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, D3DPOOL_MANAGED},
        {"dynamic in the managed pool", 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"driver mips", 8, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"a colour format as depth", 8, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT},
        {"a depth format without the depth usage", 8, 1, 0, D3DFMT_D24S8, D3DPOOL_MANAGED},
        {"the NULL format", 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_NULL, D3DPOOL_DEFAULT},
        {"a compressed render target", 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_DXT1, D3DPOOL_DEFAULT},
        {"more levels than the chain", 8, 5, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"no size", 0, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"the system pool", 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM},
        {"an index format", 8, 1, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED},
    };
    for (const auto& c : refused) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(m_Device->CreateTexture(c.m_Width, 8, c.m_Levels, c.m_Usage, c.m_Format, c.m_Pool, &texture,
                                          nullptr),
                  D3DERR_INVALIDCALL)
            << c.m_Name;
        // A refused creation must also leave the out pointer null, so that a caller has nothing to
        // release.
        EXPECT_EQ(texture, nullptr) << c.m_Name;
    }
    IDirect3DVolumeTexture9* volume = nullptr;
    EXPECT_EQ(m_Device->CreateVolumeTexture(4, 4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                            &volume, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->CreateVolumeTexture(4, 4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &volume, nullptr),
              D3DERR_INVALIDCALL);

    // Targets and default-pool textures without DYNAMIC have no CPU copy.
    for (DWORD usage : {DWORD(D3DUSAGE_RENDERTARGET), DWORD(0)}) {
        TRef<IDirect3DTexture9> texture = Texture(8, 8, 1, usage, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
        // Starts zeroed, so the null check below shows that a refused lock handed out no address.
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "usage " << usage;
        EXPECT_EQ(locked.pBits, nullptr);
    }
    TRef<IDirect3DTexture9> depth = Texture(8, 8, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, D3DPOOL_DEFAULT);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(depth->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    // Same pool, size and format as the refused textures above; the DYNAMIC usage is what makes
    // this one lockable.
    TRef<IDirect3DTexture9> dynamic = Texture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    EXPECT_EQ(dynamic->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), S_OK);
    EXPECT_EQ(dynamic->UnlockRect(0), S_OK);
}

// A render-target texture's level is a target; drawn into, it samples what
// was drawn. The surface keeps the texture alive.
TEST_F(D3D9Texture, RenderTargetLevelsAreTargetsAndSampleWhatWasDrawn)
{
    TRef<IDirect3DTexture9> texture = Texture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), S_OK);
    TRef<IDirect3DSurface9> surface(level);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(surface->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.Usage, DWORD(D3DUSAGE_RENDERTARGET));
    EXPECT_EQ(desc.Width, 64u);
    // Gives up ownership without a release, then drops the test's reference by hand. The count of
    // 0 is the texture's own; the object lives on through its surface, so raw stays usable while
    // surface exists and must not be released again.
    IDirect3DTexture9* raw = texture.release();
    EXPECT_EQ(raw->Release(), 0u);

    // Zeroes the counters so that the self-sampling checks below can expect absolute values.
    ResetCounters();
    ASSERT_EQ(m_Device->SetRenderTarget(0, surface.get()), S_OK);
    CProgram* flat = Flat();
    // Flat outputs the coordinates as a colour, so (0, 1, 0, 1) is opaque green.
    EXPECT_EQ(Quad(flat, Everywhere(0, 1, 0, 1)), S_OK);
    EXPECT_EQ(CountOther(Read(surface.get()), kGreen), 0);

    TRef<IDirect3DSurface9> back = BackBuffer();
    // The back buffer has to be the target again before the texture is sampled, otherwise the draw
    // would count as self-sampled.
    ASSERT_EQ(m_Device->SetRenderTarget(0, back.get()), S_OK);
    Clear();
    // Released by the test, held by its surface.
    ASSERT_EQ(m_Device->SetTexture(0, raw), S_OK);
    EXPECT_EQ(Quad(Sampling(), Everywhere(0.5f, 0.5f)), S_OK);
    EXPECT_EQ(CountOther(Screen(), kGreen), 0);
    EXPECT_EQ(GetCounters().m_SelfSampledDraws.load(), 0u);
#ifdef NDEBUG
    // Bound as its own target (debug builds assert instead).
    ASSERT_EQ(m_Device->SetRenderTarget(0, surface.get()), S_OK);
    // Such a draw still reports success and is counted once; what it leaves in the pixels is not
    // checked.
    EXPECT_EQ(Quad(Sampling(), Everywhere(0.5f, 0.5f)), S_OK);
    EXPECT_EQ(GetCounters().m_SelfSampledDraws.load(), 1u);
    ASSERT_EQ(m_Device->SetRenderTarget(0, back.get()), S_OK);
#endif
    ASSERT_EQ(m_Device->SetTexture(0, nullptr), S_OK);

    // StretchRect copies into the level; a depth texture's level is a depth
    // surface.
    TRef<IDirect3DSurface9> red = RenderTarget(64, 64);
    ASSERT_EQ(m_Device->SetRenderTarget(0, red.get()), S_OK);
    // The level is still meant to be green from the draw, so red in it can only have come through
    // the copy.
    Clear(kRed);
    ASSERT_EQ(m_Device->StretchRect(red.get(), nullptr, surface.get(), nullptr, D3DTEXF_NONE), S_OK);
    EXPECT_EQ(CountOther(Read(surface.get()), kRed), 0);
    TRef<IDirect3DTexture9> depth = Texture(64, 64, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, D3DPOOL_DEFAULT);
    IDirect3DSurface9* depthLevel = nullptr;
    ASSERT_EQ(depth->GetSurfaceLevel(0, &depthLevel), S_OK);
    TRef<IDirect3DSurface9> depthSurface(depthLevel);
    // The surface of a depth texture is refused as a colour target but accepted as the depth
    // surface in the next call.
    EXPECT_EQ(m_Device->SetRenderTarget(0, depthSurface.get()), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_Device->SetDepthStencilSurface(depthSurface.get()), S_OK);
    EXPECT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1, 0), S_OK);
    ASSERT_EQ(m_Device->SetDepthStencilSurface(nullptr), S_OK);
    // Puts the back buffer back so the device is not left on a target that belongs to this test.
    ASSERT_EQ(m_Device->SetRenderTarget(0, back.get()), S_OK);
}

// Default-pool textures and buffers block a reset; across a loss a managed
// texture keeps its level, and what is made after the reset starts zeroed.
TEST_F(D3D9Texture, ALossKeepsManagedLevelsAndNewObjectsStartZeroed)
{
    TRef<IDirect3DTexture9> managed = Texture(4, 4);
    // The colour depends on both x and y, so every texel is different and the later comparison
    // also notices moved texels.
    Fill(managed.get(), 0, [](UINT x, UINT y) { return D3DCOLOR_ARGB(255, x * 60, y * 60, 7); });
    std::vector<uint8> before;
    ASSERT_EQ(ReadTextureLevel(managed.get(), 0, 0, before), S_OK);
    TRef<IDirect3DTexture9> dynamicTexture = Texture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_Device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer,
                                           nullptr),
              S_OK);
    TRef<IDirect3DVertexBuffer9> dynamicBuffer(buffer);
    // A copy, because Reset takes a pointer it may write through and m_Made should stay as it was.
    D3DPRESENT_PARAMETERS p = m_Made;
    // Counts the dynamic texture and the vertex buffer; the managed texture does not block a reset
    // and is left out.
    EXPECT_EQ(GetDefaultPoolObjectCount(m_Device.get()), 2u);
    EXPECT_EQ(m_Device->Reset(&p), D3DERR_INVALIDCALL);

    ASSERT_EQ(LoseDevice(m_Device.get(), 0), S_OK);
    std::vector<uint8> bytes;
    // The object itself survives the loss, but its content can no longer be read.
    EXPECT_EQ(ReadTextureLevel(dynamicTexture.get(), 0, 0, bytes), D3DERR_INVALIDCALL) << "storage dropped";
    // Both objects must be released before Reset, which was refused above while they existed.
    dynamicTexture.reset();
    dynamicBuffer.reset();
    ASSERT_EQ(m_Device->Reset(&p), S_OK);
    ASSERT_EQ(ReadTextureLevel(managed.get(), 0, 0, bytes), S_OK);
    EXPECT_EQ(bytes, before);

    // Overwriting the raw pointer leaks nothing, as its old reference was released through
    // dynamicBuffer above.
    ASSERT_EQ(m_Device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer,
                                           nullptr),
              S_OK);
    dynamicBuffer.reset(buffer);
    ASSERT_EQ(ReadBufferContent(dynamicBuffer.get(), bytes), S_OK);
    // Read without any write since creation, so the zeros are the buffer's initial content.
    EXPECT_EQ(bytes, std::vector<uint8>(64, 0));
    dynamicTexture = Texture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    ASSERT_EQ(ReadTextureLevel(dynamicTexture.get(), 0, 0, bytes), S_OK);
    // 4 x 4 texels of 4 bytes make 64 zero bytes.
    EXPECT_EQ(bytes, std::vector<uint8>(64, 0));
}
