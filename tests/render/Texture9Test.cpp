// The Direct3D 9 textures on the headless front: creation by kind with the
// usage and pool rules and the smallest-mip rule, initial pixels (the
// compressed formats copied by block rows), image files from memory with
// their levels, formats and the A8 fall-back, locks, the reduction and the
// loss rule of each pool.

#include "render/resources/d3d9/Texture9.h"

#include "tests/render/D3D9ResourceSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

using QuorTest::D3D9ResourceFixture;
namespace Image = Platform::Image;

// The defaults are values no test expects, so describing a null texture fails the comparisons
// instead of passing by chance.
struct SNativeDesc
{
    D3DPOOL m_Pool = D3DPOOL_SCRATCH;
    DWORD m_Usage = 0xFFFFFFFFu;
    DWORD m_Levels = 0;
    UINT m_Width = 0;
    UINT m_Height = 0;
};

// The base interface has no level description, so the texture is cast by its reported type first.
// Pool, usage and sizes come from level 0.
SNativeDesc DescribeNative(IDirect3DBaseTexture9* texture)
{
    SNativeDesc result;
    if (!texture)
        return result;
    result.m_Levels = texture->GetLevelCount();
    // Volumes fill a description struct of their own, while cubes and plain textures share the
    // surface one.
    if (texture->GetType() == D3DRTYPE_VOLUMETEXTURE) {
        D3DVOLUME_DESC desc {};
        static_cast<IDirect3DVolumeTexture9*>(texture)->GetLevelDesc(0, &desc);
        result = SNativeDesc {desc.Pool, desc.Usage, result.m_Levels, desc.Width, desc.Height};
        return result;
    }
    D3DSURFACE_DESC desc {};
    if (texture->GetType() == D3DRTYPE_CUBETEXTURE)
        static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(0, &desc);
    else
        static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &desc);
    return SNativeDesc {desc.Pool, desc.Usage, result.m_Levels, desc.Width, desc.Height};
}

// Unlike the version 10 helper this sets each size separately and also the smallest-mip rule. The
// default format 5 has four bytes per texel.
TEXTURE_DESC Describe(int32 type, int32 width, int32 height, int32 depth, int32 levels, int32 minMip, int32 usage,
                      int32 format = 5)
{
    TEXTURE_DESC description;
    description.Type = type;
    description.Width = width;
    description.Height = height;
    description.Depth = depth;
    description.MipLevels = levels;
    description.MinMipSize = minMip;
    description.Usage = usage;
    description.Format = format;
    return description;
}

// Collects the textures that Make and Load create and deletes them while the base fixture's device
// is still there.
class Texture9Test : public D3D9ResourceFixture
{
protected:
    void TearDown() override
    {
        for (CTexture* texture : m_Made)
            Device()->DeleteResource(texture);
        m_Made.clear();
        D3D9ResourceFixture::TearDown();
    }

    // Creation goes through the device in one step. A null result is passed on and not recorded; a
    // texture object without a native texture is still returned, as kind 4 shows.
    CTexture9* Make(const TEXTURE_DESC& description, const void* pixels = nullptr)
    {
        CTexture* texture = Device()->NewTexture(&description, pixels);
        if (texture)
            m_Made.push_back(texture);
        return dynamic_cast<CTexture9*>(texture);
    }

    // An empty texture filled from the file's bytes; null when that fails.
    CTexture9* Load(const std::vector<uint8>& file, const TEXTURE_DESC& description = TEXTURE_DESC {})
    {
        auto* texture = dynamic_cast<CTexture9*>(Device()->NewTexture());
        // Recorded before the file is read, so a failed load is still deleted later, and a test
        // can look at the failed object through m_Made.back().
        m_Made.push_back(texture);
        CResourceBuffer buffer;
        // The buffer's pointer is not const, hence the cast. It points into the caller's bytes,
        // which must stay alive until the load returns.
        buffer.m_pData = const_cast<uint8*>(file.data());
        buffer.m_Size = static_cast<uint32>(file.size());
        buffer.m_Capacity = buffer.m_Size;
        return texture->CreateFromFileData(description, &buffer) == 1 ? texture : nullptr;
    }

    std::vector<CTexture*> m_Made;
};

TEST_F(Texture9Test, KindSizesLevelsAndUsageChooseTheNativeTexture)
{
    // One row of the table: what is asked for, then what the native texture must report. The
    // smallest size counts on the shorter side: 1024 x 512 with 4 runs 512, 256, 128, 64, 32, 16,
    // 8, 4, so 8 levels. With -2 as the rule, the five levels asked for become one.
    struct SCase
    {
        TEXTURE_DESC m_Desc;
        D3DRESOURCETYPE m_Type;
        DWORD m_Levels;
        // Direct3D 9 does not allow a dynamic texture in the managed pool, so pool and usage
        // change together in these rows.
        D3DPOOL m_Pool;
        DWORD m_Usage;
        // Compared with the height the engine records, which is how the cube asked for as 16 x 99
        // shows up as 16.
        int32 m_Height;
    };
    const SCase cases[] = {
        // Smallest size 4 on 256 x 64: 64 down to 4.
        {Describe(1, 256, 64, 0, -1, 4, 2), D3DRTYPE_TEXTURE, 5, D3DPOOL_MANAGED, 0, 64},
        {Describe(1, 1024, 512, 0, -1, 4, 2), D3DRTYPE_TEXTURE, 8, D3DPOOL_MANAGED, 0, 512},
        // -1 levels without a rule: the full chain.
        {Describe(1, 64, 64, 0, -1, -1, 4), D3DRTYPE_TEXTURE, 7, D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC, 64},
        // Usage 6 has the dynamic bit; 2 and 0 do not.
        {Describe(1, 32, 32, 0, 3, -1, 6), D3DRTYPE_TEXTURE, 3, D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC, 32},
        {Describe(1, 32, 32, 0, 3, -1, 0), D3DRTYPE_TEXTURE, 3, D3DPOOL_MANAGED, 0, 32},
        {Describe(1, 32, 16, 0, 5, -2, 2), D3DRTYPE_TEXTURE, 1, D3DPOOL_MANAGED, 0, 16},
        {Describe(2, 8, 8, 4, 1, -1, 2), D3DRTYPE_VOLUMETEXTURE, 1, D3DPOOL_MANAGED, 0, 8},
        // A cube takes its width as height.
        {Describe(3, 16, 99, 0, -1, -1, 4), D3DRTYPE_CUBETEXTURE, 5, D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC, 16},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << test.m_Desc.Type << " " << test.m_Desc.Width << "x"
                                        << test.m_Desc.Height << " usage " << test.m_Desc.Usage);
        CTexture9* texture = Make(test.m_Desc);
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(texture->GetTexture(), nullptr);
        EXPECT_EQ(texture->GetTexture()->GetType(), test.m_Type);
        const SNativeDesc native = DescribeNative(texture->GetTexture());
        EXPECT_EQ(native.m_Levels, test.m_Levels);
        EXPECT_EQ(native.m_Pool, test.m_Pool);
        EXPECT_EQ(native.m_Usage, test.m_Usage);
        EXPECT_EQ(texture->Current.Height, test.m_Height);
        // One even for the cube, where the version 10 texture reports six faces.
        EXPECT_EQ(texture->Current.ArraySize, 1);
        // What shaders bind is the very same object, compared as untyped pointers.
        EXPECT_EQ(static_cast<void*>(texture->GetTexture()), texture->GetNativeResource());
    }
}

TEST_F(Texture9Test, KindFourCreatesNothingAndACubeTakesNoPixels)
{
    CTexture9* none = Make(Describe(4, 16, 16, 0, 1, -1, 2));
    ASSERT_NE(none, nullptr);
    // Kind 4 yields a valid object with no device texture behind it, so callers have to test both.
    EXPECT_FALSE(none->HasDeviceTexture());
    // The pixels of a cube are not copied: its faces stay as made.
    const std::vector<uint8> pixels(16 * 16 * 4 * 6, 0xAB);
    CTexture9* cube = Make(Describe(3, 16, 16, 0, 1, -1, 2), pixels.data());
    ASSERT_NE(cube, nullptr);
    std::vector<uint8> face;
    // The reader takes the face first and then the level, the reverse of the order in Lock.
    ASSERT_EQ(ReadTextureLevel(cube->GetTexture(), 0, 0, face), S_OK);
    EXPECT_EQ(std::count(face.begin(), face.end(), uint8(0xAB)), 0);
}

TEST_F(Texture9Test, InitialPixelsReachLevelZeroAndReadBackThroughALock)
{
    // 4 x 2 texels, each its own value.
    std::vector<uint8> pixels;
    // 4 x 2 texels of four bytes are 32 values, from 1 up to 31 * 7 + 1 = 218. None wraps, so a
    // byte copied to the wrong place is noticed.
    for (uint8 i = 0; i < 32; ++i)
        pixels.push_back(static_cast<uint8>(i * 7 + 1));
    CTexture9* texture = Make(Describe(1, 4, 2, 0, 1, -1, 2), pixels.data());
    ASSERT_NE(texture, nullptr);
    std::vector<uint8> level;
    ASSERT_EQ(ReadTextureLevel(texture->GetTexture(), 0, 0, level), S_OK);
    EXPECT_EQ(level, pixels);

    TEXTURE_LOCK locked;
    ASSERT_EQ(texture->Lock(0, 0, locked, nullptr), 1);
    ASSERT_NE(locked.Data, nullptr);
    // A flat texture has no slices, so the slice pitch comes back as zero.
    EXPECT_EQ(locked.SlicePitch, 0);
    for (int32 row = 0; row < 2; ++row)
        EXPECT_EQ(std::memcmp(static_cast<uint8*>(locked.Data) + row * locked.RowPitch, pixels.data() + row * 16, 16),
                  0)
            << row;
    // A written texel reaches the device at the unlock.
    static_cast<uint8*>(locked.Data)[0] = 0xEE;
    // The read-back must come after the unlock, since a locked level is not yet handed back to the
    // device.
    texture->Unlock(0, 0);
    ASSERT_EQ(ReadTextureLevel(texture->GetTexture(), 0, 0, level), S_OK);
    EXPECT_EQ(level[0], 0xEE);

    // A box locks only its part.
    TEXTURE_BOX box;
    // Right and bottom are exclusive: columns 2 and 3 of row 1, that is 8 bytes. With a single
    // row, one memset is enough and the pitch plays no part.
    box.Left = 2;
    box.Top = 1;
    box.Right = 4;
    box.Bottom = 2;
    ASSERT_EQ(texture->Lock(0, 0, locked, &box), 1);
    std::memset(locked.Data, 0x11, 8);
    texture->Unlock(0, 0);
    ASSERT_EQ(ReadTextureLevel(texture->GetTexture(), 0, 0, level), S_OK);
    // Rows are 16 bytes, so 16 + 8 is the first byte inside the box and 16 + 7 the last one before
    // it, which must keep its old value.
    EXPECT_EQ(level[16 + 8], 0x11);
    EXPECT_EQ(level[16 + 7], pixels[16 + 7]);
}

TEST_F(Texture9Test, ACompressedTextureTakesExactlyItsBlocks)
{
    // 16 x 16 DXT1: 4 x 4 blocks of 8 bytes.
    std::vector<uint8> blocks(128);
    // The factor 13 is odd, so all 128 values differ even though they wrap modulo 256, and a
    // swapped block cannot go unnoticed.
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = static_cast<uint8>(i * 13 + 5);
    // Bytes past the level's blocks would be copied by a per-pixel-row copy.
    std::vector<uint8> input = blocks;
    // A block row is 4 * 8 = 32 bytes and there are 4 of them. A copy of 16 rows would read 512
    // bytes, still inside this vector, so the mistake would show as a wrong result and not as an
    // overrun.
    input.resize(4096, 0xCD);
    CTexture9* texture = Make(Describe(1, 16, 16, 0, 1, -1, 2, 6), input.data());
    ASSERT_NE(texture, nullptr);
    std::vector<uint8> level;
    ASSERT_EQ(ReadTextureLevel(texture->GetTexture(), 0, 0, level), S_OK);
    EXPECT_EQ(level, blocks);
}

TEST_F(Texture9Test, ImageFilesGiveTheirKindSizesLevelsAndFormat)
{
    // A 64 x 64 picture: the full chain of 7 levels, its format as stored.
    const std::vector<uint8> png = QuorTest::EncodePNGBytes(QuorTest::MakeImage(
        64, 64, [](int32 x, int32 y) { return 0xFF000000u | static_cast<uint32>((x << 8) | y); }));
    // Without a description the file decides everything: 64, 32, 16, 8, 4, 2, 1 makes 7 levels,
    // and the texture lands in the managed pool.
    CTexture9* picture = Load(png);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetTexture()->GetLevelCount(), 7u);
    EXPECT_EQ(picture->Current.Type, 1);
    EXPECT_EQ(picture->Current.Width, 64);
    EXPECT_EQ(picture->Current.Height, 64);
    EXPECT_EQ(picture->Current.MipLevels, 7);
    EXPECT_EQ(picture->Current.Format, 5);
    EXPECT_EQ(picture->Requested.Format, 5);
    EXPECT_EQ(DescribeNative(picture->GetTexture()).m_Pool, D3DPOOL_MANAGED);

    // A DXT1 file of 5 stored levels keeps them, level 0 byte for byte.
    Image::CImage source = QuorTest::MakeImage(16, 16, [](int32 x, int32 y) {
        return 0xFF000000u | (static_cast<uint32>(x * 16) << 16) | static_cast<uint32>(y * 16);
    });
    // Five levels are the complete chain of a 16 x 16 image. They are made before the conversion
    // so that the DXT1 image has each level to store.
    ASSERT_EQ(Image::GenerateMips(source, 5), Image::EResult::Ok);
    Image::CImage compressed;
    ASSERT_EQ(Image::ConvertImage(source, Image::Format::DXT1, compressed), Image::EResult::Ok);
    std::vector<uint8> dds;
    ASSERT_EQ(Image::WriteDDSChain(compressed, dds), Image::EResult::Ok);
    CTexture9* stored = Load(dds);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetTexture()->GetLevelCount(), 5u);
    EXPECT_EQ(stored->Current.Format, 6);
    std::vector<uint8> level;
    ASSERT_EQ(ReadTextureLevel(stored->GetTexture(), 0, 0, level), S_OK);
    // Equal bytes mean the stored blocks were taken over as they are, with no decoding and
    // encoding on the way.
    EXPECT_EQ(level, compressed.Level(0, 0));

    // The description's sizes and smallest-mip rule win over the file's.
    TEXTURE_DESC smaller;
    // The 64 x 64 picture is scaled to 32 x 32, and the smallest size 8 ends the chain at 32, 16,
    // 8: three levels.
    smaller.Width = 32;
    smaller.Height = 32;
    smaller.MinMipSize = 8;
    CTexture9* scaled = Load(png, smaller);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(DescribeNative(scaled->GetTexture()).m_Width, 32u);
    EXPECT_EQ(scaled->GetTexture()->GetLevelCount(), 3u);
}

TEST_F(Texture9Test, AnA8FileFallsBackToTheFormatsTheDeviceHas)
{
    Image::CImage alpha;
    alpha.m_Width = 8;
    alpha.m_Height = 8;
    alpha.m_Levels = 1;
    alpha.m_Format = Image::Format::A8;
    // A single level of 8 * 8 texels with one byte each.
    alpha.m_Data.assign(1, std::vector<uint8>(64, 0x80));
    std::vector<uint8> dds;
    ASSERT_EQ(Image::WriteImage(alpha, Image::EFileFormat::DDS, dds), Image::EResult::Ok);

    struct SCase
    {
        std::vector<uint32> m_Refused;
        int32 m_Format;
    };
    // The order of the fall-back: 8 while it is accepted, 20 when 8 is refused, and 5 when both
    // are.
    const SCase cases[] = {{{}, 8}, {{8}, 20}, {{8, 20}, 5}};
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Format);
        Platform::Gfx::STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
        hooks.m_Caps.m_RefusedTextureFormats = test.m_Refused;
        // Must be in place before the load, because the refusals have to be known when the format
        // is picked. It is declared after the hooks it points to, so it is destroyed before them.
        Platform::Gfx::CScopedTestHooks scoped(&hooks);
        CTexture9* texture = Load(dds);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->Current.Format, test.m_Format);
        // The request is changed along with the result, so the two agree after a fall-back.
        EXPECT_EQ(texture->Requested.Format, test.m_Format);
    }
}

TEST_F(Texture9Test, BadFilesAndEmptyBlocksLeaveNoTexture)
{
    Image::CImage small = QuorTest::MakeImage(4, 4, [](int32, int32) { return 0xFFFFFFFFu; });
    std::vector<uint8> dds;
    ASSERT_EQ(Image::WriteImage(small, Image::EFileFormat::DDS, dds), Image::EResult::Ok);
    // A header claiming 65536 x 65536 is refused before anything is made.
    std::vector<uint8> huge = dds;
    const uint32 size = 65536;
    // In a DDS file the height is at byte 12 and the width at byte 16, after the magic word, the
    // header size and the flags. The pixel data stays that of a 4 x 4 image.
    std::memcpy(huge.data() + 12, &size, 4);
    std::memcpy(huge.data() + 16, &size, 4);
    EXPECT_EQ(Load(huge), nullptr);
    // Load returned null, so the failed object is reached as the last one recorded.
    EXPECT_FALSE(dynamic_cast<CTexture9*>(m_Made.back())->HasDeviceTexture());
    EXPECT_EQ(Load(std::vector<uint8> {'n', 'o', 'p', 'e'}), nullptr);
    EXPECT_EQ(Load(std::vector<uint8> {}), nullptr);
    // The unpatched bytes load, which shows that the changed sizes caused the refusal above.
    EXPECT_NE(Load(dds), nullptr);
}

TEST_F(Texture9Test, TheReductionDropsTheTopLevelsAndKeepsTheRest)
{
    const std::vector<uint8> png = QuorTest::EncodePNGBytes(
        QuorTest::MakeImage(64, 64, [](int32 x, int32 y) {
            // Multiplying by 4 spreads both coordinates over a byte, up to 63 * 4 = 252: x in
            // green and y in blue, so neighbouring texels differ.
            return 0xFF000000u | static_cast<uint32>((x << 10) | (y << 2));
        }));
    Textures()->LoadedQuality = 0;
    CTexture9* texture = Load(png);
    ASSERT_NE(texture, nullptr);
    std::vector<uint8> levelTwo;
    // Level 2 has to be saved before the reduction, which replaces the native texture; afterwards
    // it is the reference for the new level 0.
    ASSERT_EQ(ReadTextureLevel(texture->GetTexture(), 0, 2, levelTwo), S_OK);
    // Quality 0: two levels go, 16 x 16 and 5 levels stay.
    ASSERT_EQ(texture->RequestFullQuality(), 1);
    // 7 - 2 = 5 levels remain, and 64 halved twice is 16.
    EXPECT_EQ(texture->GetTexture()->GetLevelCount(), 5u);
    EXPECT_EQ(texture->Current.Width, 16);
    EXPECT_EQ(texture->Current.Height, 16);
    EXPECT_EQ(texture->Current.MipLevels, 5);
    EXPECT_EQ(texture->FullQualityWanted, 1);
    std::vector<uint8> levelZero;
    ASSERT_EQ(ReadTextureLevel(texture->GetTexture(), 0, 0, levelZero), S_OK);
    EXPECT_EQ(levelZero, levelTwo);
    // Already reduced: nothing more.
    EXPECT_EQ(texture->RequestFullQuality(), 0);

    // At quality 1 one level goes; a two-level texture keeps its last.
    Textures()->LoadedQuality = 1;
    CTexture9* other = Load(png);
    ASSERT_EQ(other->RequestFullQuality(), 1);
    EXPECT_EQ(other->GetTexture()->GetLevelCount(), 6u);
    Textures()->LoadedQuality = 0;
    // Quality 0 asks for two levels to go, but the last one must stay. Only one is dropped, and
    // the 8 x 8 texture becomes 4 x 4.
    CTexture9* pair = Make(Describe(1, 8, 8, 0, 2, -1, 2));
    ASSERT_EQ(pair->RequestFullQuality(), 1);
    EXPECT_EQ(pair->GetTexture()->GetLevelCount(), 1u);
    EXPECT_EQ(pair->Current.Width, 4);

    // A cube keeps the lower levels of every face: level 2 of face 4 becomes
    // level 0.
    std::vector<uint8> face(4 * 4 * 4);
    // 64 bytes with the values 100 to 163, one 4 x 4 face without repeats.
    for (size_t i = 0; i < face.size(); ++i)
        face[i] = static_cast<uint8>(i + 100);
    CTexture9* cube = Make(Describe(3, 16, 16, 0, -1, -1, 2));
    ASSERT_NE(cube, nullptr);
    TEXTURE_LOCK locked;
    // The level comes first and the face second. The full chain of a 16 x 16 cube has five levels,
    // and level 2 is 4 x 4.
    ASSERT_EQ(cube->Lock(2, 4, locked, nullptr), 1);
    for (int32 row = 0; row < 4; ++row)
        std::memcpy(static_cast<uint8*>(locked.Data) + row * locked.RowPitch, face.data() + row * 16, 16);
    cube->Unlock(2, 4);
    ASSERT_EQ(cube->RequestFullQuality(), 1);
    EXPECT_EQ(cube->GetTexture()->GetType(), D3DRTYPE_CUBETEXTURE);
    // Two of the five levels are gone, so the marked level 2 is now at the top of its face.
    EXPECT_EQ(cube->GetTexture()->GetLevelCount(), 3u);
    EXPECT_EQ(cube->Current.Width, 4);
    EXPECT_EQ(cube->Current.Height, 4);
    std::vector<uint8> cubeLevel;
    // Here the face comes first: face 4, level 0.
    ASSERT_EQ(ReadTextureLevel(cube->GetTexture(), 4, 0, cubeLevel), S_OK);
    EXPECT_EQ(cubeLevel, face);

    // Volumes are not reduced; a texture to be dropped loses its native one.
    CTexture9* volume = Make(Describe(2, 8, 8, 8, 3, -1, 2));
    EXPECT_EQ(volume->RequestFullQuality(), 0);
    EXPECT_EQ(volume->GetTexture()->GetLevelCount(), 3u);
    TEXTURE_DESC deferred;
    // With this flag the request gives up the whole native texture instead of its top levels, and
    // still returns 1.
    deferred.DeferFullQuality = 1;
    CTexture9* dropped = Load(png, deferred);
    ASSERT_EQ(dropped->RequestFullQuality(), 1);
    EXPECT_FALSE(dropped->HasDeviceTexture());
}

TEST_F(Texture9Test, AManagedTextureKeepsItsPixelsAcrossALossAndADynamicOneIsMadeAgain)
{
    std::vector<uint8> pixels(8 * 8 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8>(i);
    // A baseline, as the device may already hold default-pool objects of its own; the test looks
    // at the difference.
    const UINT before = GetDefaultPoolObjectCount(Native());
    // Both come from the manager and not from Make, so m_Made does not list them. The usage
    // differs: 2 gives a managed texture, 4 a dynamic one in the default pool.
    CTexture* managed = Textures()->CreateUniqueTexture(Describe(1, 8, 8, 0, 1, -1, 2), pixels.data());
    CTexture* dynamic = Textures()->CreateUniqueTexture(Describe(1, 8, 8, 0, 1, -1, 4), pixels.data());
    ASSERT_NE(managed, nullptr);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(GetDefaultPoolObjectCount(Native()), before + 1);
    // The reset succeeds only with nothing left in the default pool.
    ASSERT_TRUE(LoseAndReset());
    auto* managed9 = dynamic_cast<CTexture9*>(managed);
    auto* dynamic9 = dynamic_cast<CTexture9*>(dynamic);
    std::vector<uint8> level;
    ASSERT_EQ(ReadTextureLevel(managed9->GetTexture(), 0, 0, level), S_OK);
    EXPECT_EQ(level, pixels);
    // The dynamic texture is checked for its pool and size but not for its pixels, because
    // default-pool contents do not survive a reset. The count shows that exactly one such object
    // came back.
    ASSERT_NE(dynamic9->GetTexture(), nullptr);
    EXPECT_EQ(DescribeNative(dynamic9->GetTexture()).m_Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(DescribeNative(dynamic9->GetTexture()).m_Width, 8u);
    EXPECT_EQ(GetDefaultPoolObjectCount(Native()), before + 1);
}

TEST_F(Texture9Test, ADroppedTextureIsReadAgainWhenShadersAskForIt)
{
    const std::vector<uint8> png = QuorTest::EncodePNGBytes(
        QuorTest::MakeImage(16, 16, [](int32 x, int32 y) {
            return 0xFF000000u | static_cast<uint32>((x << 12) | (y << 4));
        }));
    // The file has to stay in the folder for the whole test, since it is read a second time after
    // the drop.
    m_Folder->Write("dropped.png", std::string(png.begin(), png.end()));
    TEXTURE_DESC deferred;
    deferred.DeferFullQuality = 1;
    CTexture* texture = Textures()->LoadTextureWithOptions("dropped.png", deferred, true);
    auto* texture9 = dynamic_cast<CTexture9*>(texture);
    ASSERT_NE(texture9, nullptr);
    ASSERT_TRUE(texture9->HasDeviceTexture());
    ASSERT_EQ(texture9->RequestFullQuality(), 1);
    ASSERT_FALSE(texture9->HasDeviceTexture());
    // The native texture a shader binds is read from the file at once.
    auto* native = static_cast<IDirect3DBaseTexture9*>(texture9->GetNativeResource());
    // GetNativeResource is the call that reads the file again, while HasDeviceTexture just reports
    // the state. That is why the drop is checked before the native pointer is asked for.
    ASSERT_NE(native, nullptr);
    // The reload builds the full chain of 16, 8, 4, 2 and 1, and the deferred mark is cleared with
    // it.
    EXPECT_EQ(native->GetLevelCount(), 5u);
    EXPECT_EQ(texture9->FullQualityDeferred, 0);
    // Handed back to the manager that loaded it; the fixture's list does not hold this texture.
    Textures()->ReleaseTexture(texture);
}

TEST_F(Texture9Test, TwoDimensionalTexturesSaveTheirLevelZero)
{
    std::vector<uint8> pixels(8 * 8 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8>(i * 3);
    CTexture9* source = Make(Describe(1, 8, 8, 0, 1, -1, 2), pixels.data());
    CTexture9* destination = Make(Describe(1, 8, 8, 0, 1, -1, 2));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(destination, nullptr);
    // The device copies only between target surfaces, as the platform does:
    // levels of managed textures refuse, every level is tried, none copies.
    EXPECT_EQ(Device()->CopyTexture(source, destination), 0);
    std::vector<uint8> level;
    ASSERT_EQ(ReadTextureLevel(destination->GetTexture(), 0, 0, level), S_OK);
    // The destination was made without pixels, so a difference from the source confirms that the
    // refused copy wrote nothing usable.
    EXPECT_NE(level, pixels);
    CTexture9* cube = Make(Describe(3, 8, 8, 0, 1, -1, 2));
    EXPECT_EQ(Device()->CopyTexture(cube, destination), 0);
    EXPECT_EQ(Device()->CopyTexture(nullptr, destination), 0);

    // The relative name ends up in the test's folder, where the picture is decoded again.
    Device()->SaveTextureToFile(source, u"saved.png", 0, 0);
    Image::CImage saved;
    ASSERT_TRUE(QuorTest::DecodePNGFile(m_Folder->Path() / "saved.png", saved));
    EXPECT_EQ(saved.m_Width, 8);
    // An ASSERT, because the next line indexes into the level and needs its full size.
    ASSERT_EQ(saved.Level(0, 0).size(), pixels.size());
    // Byte 36 belongs to texel 9, at column 1 of row 1. Its value is 36 * 3 = 108, so a file with
    // a wrong row length would not match.
    EXPECT_EQ(saved.Level(0, 0)[4 * 9], pixels[4 * 9]);
}

} // namespace
