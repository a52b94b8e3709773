// The tenth version's textures and the texture manager's staging pool in
// the engine's own device: creation by usage and kind, locks directly and
// through lent staging temporaries (the write attempts past temporaries
// the GPU still holds), files in memory, and the quality reduction.

#include "tests/render/ShaderTestSupport.h"

#include "platform/d3d10/D3DX10.h"
#include "render/device/Direct3D10.h"
#include "render/resources/TextureManager.h"
#include "render/resources/d3d10/Font10.h"
#include "render/resources/d3d10/Managers10.h"
#include "render/resources/d3d10/Texture10.h"
#include "tests/render/HeadlessDevice10.h"

#include <cstring>
#include <vector>

// The front's test hook; its internal header clashes with the engine's names.
namespace D3D10Front
{
// Takes the native texture that GetTexture() returns, not the engine's wrapper. The busy-temporary
// test passes a count of 1 to make one pooled texture look as if the GPU still held it.
void SetStagingPendingMaps(ID3D10Resource* texture, UINT maps);
}

namespace
{

using namespace QuorTest;

// Four bytes per texel: the row sizes and offsets in these tests are computed as width * 4 and
// break with a format of another size.
constexpr int32 kRGBA = 5;

// Describes a square texture; fields not set here keep the defaults of TEXTURE_DESC. A level count
// of -1 asks for the full chain, so 1024 gives 11 levels.
TEXTURE_DESC Description(int32 kind, int32 size, int32 usage, int32 levels = 1)
{
    TEXTURE_DESC description;
    description.Type = kind;
    description.Width = size;
    description.Height = size;
    description.MipLevels = levels;
    description.Usage = usage;
    description.Format = kRGBA;
    return description;
}

// Pixel i of a size x size texture: (i, 2i, 3i, 255) by byte.
std::vector<uint8> Pattern(int32 size)
{
    std::vector<uint8> bytes;
    for (int32 i = 0; i < size * size; ++i) {
        // The casts wrap modulo 256. At 8 x 8, the largest size used, the highest value is 3 * 63
        // = 189, so no two texels are alike and a shifted row or column shows up.
        const uint8 v = static_cast<uint8>(i);
        bytes.insert(bytes.end(), {v, static_cast<uint8>(2 * v), static_cast<uint8>(3 * v), 255});
    }
    return bytes;
}

// Runs the shader fixture on the Direct3D 10 device and owns the textures a test makes through it.
class Texture10 : public ShaderEngineFixture
{
protected:
    void SetUp() override
    {
        // Has to be set before the base SetUp, which brings the engine up; the casts to the
        // version 10 classes below depend on this device type.
        m_DeviceType = 3;
        ShaderEngineFixture::SetUp();
    }
    void TearDown() override
    {
        // The textures go back through the engine's device, so this must come before the base
        // TearDown.
        for (CTexture* texture : m_Made)
            m_Engine->m_pDevice->DeleteResource(texture);
        m_Made.clear();
        ShaderEngineFixture::TearDown();
    }

    CDirect3D10* Device10() const { return dynamic_cast<CDirect3D10*>(m_Engine->m_pDevice); }
    CTextureManager10* Textures() const
    {
        return dynamic_cast<CTextureManager10*>(m_Engine->GetManager(MANAGER_TEXTURE));
    }
    // The texture is recorded before Create runs, so one whose creation fails is still deleted in
    // TearDown. The check is an EXPECT because an ASSERT cannot be used in a function that returns
    // a value; the caller gets the object even after a failure.
    CTexture10* Make(const TEXTURE_DESC& description, const void* data, int32 expected = 1)
    {
        auto* texture = static_cast<CTexture10*>(m_Engine->m_pDevice->NewTexture());
        m_Made.push_back(texture);
        EXPECT_EQ(texture->Create(description, data), expected);
        return texture;
    }
    // Reads the native texture with the device itself instead of an engine lock, so a mistake in
    // the lock path cannot hide itself in the comparison.
    std::vector<uint8> Read(CTexture10* texture)
    {
        return ReadTexture10(Device10()->GetDevice(), static_cast<ID3D10Texture2D*>(texture->GetTexture()));
    }
    // Asks the native texture, not the engine's description. It needs a native texture to exist,
    // which is why the creation test skips this check for kind 4.
    static D3D10_USAGE UsageOf(CTexture10* texture)
    {
        D3D10_TEXTURE2D_DESC desc {};
        static_cast<ID3D10Texture2D*>(texture->GetTexture())->GetDesc(&desc);
        return desc.Usage;
    }

    std::vector<CTexture*> m_Made;
};

} // namespace

// The rows also fix which usage bit wins: 1 | 4 gives a default texture although 4 alone is
// dynamic, and 8 | 4 gives a staging one. Kind 3 is a cube.
TEST_F(Texture10, CreateTakesTheUsageFromTheBitsAndTheKindDecidesTheTexture)
{
    const std::vector<uint8> pixels = Pattern(4);
    const struct
    {
        int32 kind;
        int32 usage;
        // An immutable texture cannot be filled later, so its row must supply pixels at creation.
        bool data;
        int32 created;
        // Where this is false the loop stops before the native usage is compared, so the last
        // column of the kind 4 rows is not read.
        bool native;
        D3D10_USAGE made;
    } cases[] = {
        {1, 2, true, 1, true, D3D10_USAGE_IMMUTABLE},
        {1, 16, false, 1, true, D3D10_USAGE_DEFAULT},
        {1, 1 | 4, false, 1, true, D3D10_USAGE_DEFAULT},
        {1, 4, false, 1, true, D3D10_USAGE_DYNAMIC},
        {1, 8 | 4, false, 1, true, D3D10_USAGE_STAGING},
        {3, 16, false, 1, true, D3D10_USAGE_DEFAULT},
        // Kind 4 makes nothing: only a staging one, which needs no view, passes.
        {4, 8, false, 1, false, D3D10_USAGE_STAGING},
        {4, 16, false, 0, false, D3D10_USAGE_DEFAULT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.usage);
        CTexture10* texture = Make(Description(c.kind, 4, c.usage), c.data ? pixels.data() : nullptr, c.created);
        EXPECT_EQ(texture->HasDeviceTexture(), c.native);
        if (!c.native)
            continue;
        EXPECT_EQ(UsageOf(texture), c.made);
        // Direct3D 10 does not let a staging texture be bound to the pipeline, so it has no shader
        // view.
        EXPECT_EQ(texture->GetShaderView() != nullptr, c.made != D3D10_USAGE_STAGING);
        // Version 10 stores a cube as an array of six faces, and the engine's description reports
        // that count.
        if (c.kind == 3) {
            EXPECT_EQ(texture->Current.ArraySize, 6);
        }
    }
    EXPECT_EQ(Read(Make(Description(1, 4, 2), pixels.data())), pixels);
}

// The CPU cannot map a default-usage texture in Direct3D 10, so the lock hands out the memory of a
// pooled staging texture, and the unlock of a write copies it back.
TEST_F(Texture10, ALockOfAGpuTextureGoesThroughALentStagingTexture)
{
    const std::vector<uint8> pixels = Pattern(8);
    CTexture10* texture = Make(Description(1, 8, 16), pixels.data());
    TEXTURE_LOCK locked;
    // With zeros for the region the lock covers the whole level, as the comparison of all eight
    // rows shows.
    ASSERT_EQ(texture->LockRegion(0, 0, locked, CTexture10::kRead, 0, 0, 0, 0, 0, 0, 0), 1);
    ASSERT_NE(locked.Data, nullptr);
    // Eight texels of four bytes make 32. The driver may pad its rows, so the loops step by
    // RowPitch and compare just the 32 bytes of texels.
    ASSERT_GE(locked.RowPitch, 32);
    CTexture* lent = texture->GetLockTemporary();
    ASSERT_NE(lent, nullptr);
    for (int32 row = 0; row < 8; ++row)
        EXPECT_EQ(std::memcmp(static_cast<uint8*>(locked.Data) + row * locked.RowPitch, pixels.data() + row * 32, 32),
                  0)
            << row;
    texture->Unlock(0, 0);
    // The texture gives up its temporary at the unlock, but the pool keeps it, and the next lock
    // gets the same pointer.
    EXPECT_EQ(texture->GetLockTemporary(), nullptr);
    EXPECT_EQ(Read(texture), pixels) << "a read lock writes nothing back";

    // A write of a box lands at its place; the same temporary serves again.
    const TEXTURE_BOX box {2, 3, 4, 5, 0, 0};
    // The right and bottom edges are exclusive: columns 2 and 3 of rows 3 and 4. The locked
    // pointer starts at the box's first texel, so the writes below begin at row 0 without an
    // offset.
    ASSERT_EQ(texture->Lock(0, 0, locked, &box), 1);
    EXPECT_EQ(texture->GetLockTemporary(), lent);
    for (int32 row = 0; row < 2; ++row)
        std::memset(static_cast<uint8*>(locked.Data) + row * locked.RowPitch, 0xEE, 2 * 4);
    texture->Unlock(0, 0);
    std::vector<uint8> expected = pixels;
    // The same box in the tightly packed copy: row 3 starts at byte (3 * 8 + 2) * 4 = 104 and row
    // 4 at 136.
    for (int32 y = 3; y < 5; ++y)
        std::memset(expected.data() + (y * 8 + 2) * 4, 0xEE, 2 * 4);
    EXPECT_EQ(Read(texture), expected);
    EXPECT_EQ(Textures()->GetScratchTextureCount(), 1u);
}

TEST_F(Texture10, WritesTryTheNextTemporaryWhileTheGpuStillHoldsOne)
{
    CTexture10* texture = Make(Description(1, 4, 16), Pattern(4).data());
    // Puts one free temporary into the pool, made from the texture's own description, so that the
    // lock below finds it as its first candidate.
    CTexture* first = Textures()->AcquireScratchTexture(texture->Current);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(Textures()->ReleaseScratchTexture(first), 1);
    D3D10Front::SetStagingPendingMaps(static_cast<CTexture10*>(first)->GetTexture(), 1);
    TEXTURE_LOCK locked;
    // The last argument is 3 where the read lock above passed 0. The write gets past the held
    // temporary to a second one, and the pool grows from one texture to two.
    ASSERT_EQ(texture->LockRegion(0, 0, locked, CTexture10::kWrite, 0, 0, 0, 0, 0, 0, 3), 1);
    EXPECT_NE(texture->GetLockTemporary(), first) << "the busy one was put aside";
    EXPECT_EQ(Textures()->GetScratchTextureCount(), 2u);
    for (int32 row = 0; row < 4; ++row)
        std::memset(static_cast<uint8*>(locked.Data) + row * locked.RowPitch, 0x40, 16);
    texture->Unlock(0, 0);
    EXPECT_EQ(CountOtherRGB(Read(texture), 0x40, 0x40, 0x40), 0);
    // Both are free again: two requests get the two pooled textures.
    CTexture* a = Textures()->AcquireScratchTexture(texture->Current);
    CTexture* b = Textures()->AcquireScratchTexture(texture->Current);
    // Neither is released in between, so a temporary still lent out after the unlock would have
    // forced a third texture and a count of 3.
    EXPECT_NE(a, b);
    EXPECT_EQ(Textures()->GetScratchTextureCount(), 2u);
}

TEST_F(Texture10, ADynamicTextureMapsLevelZeroWhateverLevelIsAsked)
{
    CTexture10* texture = Make(Description(1, 4, 4, 1), nullptr);
    TEXTURE_LOCK locked;
    // The texture has a single level, yet asking for level 2 succeeds. A real level 2 of a 4 x 4
    // texture would be one texel of 4 bytes, so a pitch of at least 16 tells the two apart.
    ASSERT_EQ(texture->Lock(2, 0, locked, nullptr), 1);
    EXPECT_GE(locked.RowPitch, 16) << "level 0's rows";
    EXPECT_EQ(texture->GetLockTemporary(), nullptr);
    for (int32 row = 0; row < 4; ++row)
        std::memset(static_cast<uint8*>(locked.Data) + row * locked.RowPitch, 0x80, 16);
    // The unlock names the same level as the lock, not the level that was really mapped.
    texture->Unlock(2, 0);
    EXPECT_EQ(CountOtherRGB(Read(texture), 0x80, 0x80, 0x80), 0);
    EXPECT_EQ(texture->LockRegion(0, 0, locked, CTexture10::kRead, 0, 0, 0, 0, 0, 0, 0), 0)
        << "a dynamic texture is written only";
}

TEST_F(Texture10, TheStagingPoolLendsLargerTexturesAndKnowsItsOwn)
{
    CTexture* large = Textures()->AcquireScratchTexture(Description(1, 512, 16));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->Current.Usage, 8);
    EXPECT_EQ(large->Current.Streamed, 0) << "outside the memory budget";
    EXPECT_EQ(Textures()->ReleaseScratchTexture(large), 1);
    // The free 512 texture satisfies a request for 256. It stays lent from here on and is too
    // small for 1024 anyway, so the next request has to make a new one.
    EXPECT_EQ(Textures()->AcquireScratchTexture(Description(1, 256, 16)), large);
    CTexture* larger = Textures()->AcquireScratchTexture(Description(1, 1024, 16));
    EXPECT_NE(larger, large);
    EXPECT_EQ(Textures()->GetScratchTextureCount(), 2u);
    // A release reports 0 for null and for a texture the pool did not lend, here one made directly
    // by the device.
    EXPECT_EQ(Textures()->ReleaseScratchTexture(nullptr), 0);
    CTexture10* foreign = Make(Description(1, 4, 16), nullptr);
    EXPECT_EQ(Textures()->ReleaseScratchTexture(foreign), 0);
}

TEST_F(Texture10, AFileInMemoryTakesItsFormatAndAFullChain)
{
    CTexture10* source = Make(Description(1, 8, 16), Pattern(8).data());
    ID3D10Blob* blob = nullptr;
    ASSERT_EQ(D3DX10SaveTextureToMemory(source->GetTexture(), D3DX10_IFF_PNG, &blob, 0), S_OK);
    // The bytes are copied out so that the blob can be released; the resource buffer then points
    // into this vector, which has to outlive the load.
    std::vector<uint8> file(static_cast<const uint8*>(blob->GetBufferPointer()),
                            static_cast<const uint8*>(blob->GetBufferPointer()) + blob->GetBufferSize());
    blob->Release();
    CResourceBuffer buffer;
    buffer.m_pData = file.data();
    buffer.m_Size = static_cast<uint32>(file.size());
    auto* loaded = static_cast<CTexture10*>(m_Engine->m_pDevice->NewTexture());
    m_Made.push_back(loaded);
    // An empty description leaves size, format and levels to the file. The chain of 8, 4, 2 and 1
    // makes the four levels expected below.
    ASSERT_EQ(loaded->CreateFromFileData(TEXTURE_DESC {}, &buffer), 1);
    EXPECT_EQ(loaded->Current.Type, 1);
    EXPECT_EQ(loaded->Current.Width, 8);
    EXPECT_EQ(loaded->Current.MipLevels, 4) << "a PNG gets the full chain";
    EXPECT_EQ(loaded->Current.Format, kRGBA);
    EXPECT_EQ(UsageOf(loaded), D3D10_USAGE_IMMUTABLE) << "the default usage word 2";
    EXPECT_EQ(Read(loaded), Pattern(8));
    buffer.m_pData = nullptr;
    buffer.m_Size = 0;
    EXPECT_EQ(loaded->CreateFromFileData(TEXTURE_DESC {}, &buffer), 0);
}

TEST_F(Texture10, TheReductionDropsTheTopLevelsByGpuCopies)
{
    CTexture10* texture = Make(Description(1, 1024, 16, -1), nullptr);
    ASSERT_EQ(texture->Current.MipLevels, 11);
    // Level 1 in one colour, so the reduced level 0 shows it.
    std::vector<uint8> level1(512 * 512 * 4, 0x5A);
    // Fills level 1, not level 0, with a row pitch of 512 * 4 = 2048 bytes.
    ASSERT_EQ(Device10()->UpdateTexture(texture, 0, 1, level1.data(), 512 * 4, 0), 1);
    Textures()->LoadedQuality = 2;
    EXPECT_EQ(texture->RequestFullQuality(), 0) << "the best quality keeps it";
    Textures()->LoadedQuality = 1;
    // Cleared so that the second request is considered afresh after the quality has changed.
    texture->FullQualityWanted = 0;
    ASSERT_EQ(texture->RequestFullQuality(), 1);
    // Quality 1 drops one level: 1024 becomes 512 and 11 levels become 10. The old level 1 is now
    // level 0, so its colour must fill the whole read.
    EXPECT_EQ(texture->Current.Width, 512);
    EXPECT_EQ(texture->Current.Height, 512);
    EXPECT_EQ(texture->Current.MipLevels, 10);
    EXPECT_NE(texture->GetShaderView(), nullptr);
    EXPECT_EQ(CountOtherRGB(Read(texture), 0x5A, 0x5A, 0x5A), 0);

    CTexture10* single = Make(Description(1, 64, 16, 1), nullptr);
    EXPECT_EQ(single->RequestFullQuality(), 0) << "one level is never reduced";
}

TEST(Font10Colours, ArgbWordsBecomeFourFloats)
{
    // Alpha is the top byte: 0x80, 0xFF, 0x40 and 0x00 are alpha, red, green and blue, each
    // divided by 255. No device is needed, as the function is static.
    const D3DXCOLOR colour = C2DFont10::ToColour(0x80FF4000u);
    EXPECT_FLOAT_EQ(colour.r, 1.0f);
    EXPECT_FLOAT_EQ(colour.g, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(colour.b, 0.0f);
    EXPECT_FLOAT_EQ(colour.a, 128.0f / 255.0f);
}

using Font10 = Texture10;

// A 12-pixel DejaVu Sans with a red shadow one pixel right and down.
TEST_F(Font10, TheShadowIsDrawnFirstAndAnEmptyRectangleDrawsNothing)
{
    SFontDescription description {};
    const std::u16string face = u"DejaVu Sans";
    // The face name sits at the start of the description; the zeroed struct supplies its
    // terminator.
    std::memcpy(&description, face.c_str(), face.size() * sizeof(char16_t));
    // Pairs of a byte offset into the description and the 32-bit value stored there. They tie the
    // test to the layout of SFontDescription: moving a field there changes what is set here.
    const int32 words[][2] = {{68, -12}, {72, 400}, {92, 1}, {96, 1}, {100, 1}, {104, static_cast<int32>(0xFFFF0000u)}};
    for (const auto& word : words)
        std::memcpy(reinterpret_cast<uint8*>(&description) + word[0], &word[1], sizeof(int32));
    C2DFont* made = m_Engine->m_pDevice->NewFont(&description);
    ASSERT_NE(made, nullptr);
    auto* font = dynamic_cast<C2DFont10*>(made);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->m_MeasureDC, HDC(0));
    ID3D10Device* device = Device10()->GetDevice();
    const float black[4] = {0, 0, 0, 1};
    device->ClearRenderTargetView(Device10()->GetBackBufferView(), black);
    // Left equals right, so the rectangle has no width although it is 20 high.
    const RECT empty {10, 10, 10, 30};
    EXPECT_EQ(font->DrawText(u"H", empty, 0xFFFFFFFFu, 1, 1.0f, 1.0f), 0);
    const RECT rect {4, 4, 60, 30};
    EXPECT_EQ(font->DrawText(u"H", rect, 0xFFFFFFFFu, 1, 1.0f, 1.0f), 1);
    const std::vector<uint8> frame = ReadTexture10(device, Device10()->GetBackBufferTexture());
    int32 white = 0;
    int32 red = 0;
    // Each comparison adds 0 or 1. Red needs green and blue at exactly zero, so edge pixels where
    // white text blends over the shadow are not counted as shadow.
    for (size_t i = 0; i + 3 < frame.size(); i += 4) {
        white += frame[i] > 128 && frame[i + 1] > 128 && frame[i + 2] > 128;
        red += frame[i] > 128 && frame[i + 1] == 0 && frame[i + 2] == 0;
    }
    EXPECT_GT(white, 5) << "the text";
    EXPECT_GT(red, 2) << "the shadow shows beside it";
    // The font is not in m_Made, so the fixture would not delete it.
    m_Engine->m_pDevice->DeleteResource(font);
}
