/*
 * Checks the parts of the texture code that can be exercised without starting an engine: settings
 * files, format mappings, mip level counts, memory estimates, reference counts and full quality
 * flags. Tests set fields on a plain object, call one method and compare the result, often over a
 * table of cases. Those that read or write settings files do so in a CWorkingFolder, where
 * relative paths resolve. The memory test gives its texture a scripted device, because the size
 * depends on the bytes per pixel that the device reports.
 */
#include "render/core/RenderTarget.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureFormatSettings.h"
#include "tests/render/TestFolder.h"
#include "tests/render/TestRenderBackEnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using QuorTest::CWorkingFolder;

// Load is given the texture's path and reads the .txt beside it; data/t.dds itself is never
// written, so the texture need not exist.
TEST(TextureSettings, FilesReadAsTheFormatSays)
{
    struct SCase
    {
        std::string m_Text;
        int32 m_Format;
        int32 m_EngineFormat;
        int32 m_MinMipSize;
    };
    // Keys match by exact case, and a key without a value leaves -1. When a key repeats, the last
    // line counts: 1 then 18 gives 18. A value that is no number reads as 0, which is a real
    // format with engine code 6, whereas -1, 12 and 20 give code 0. Text after the number is
    // ignored, and the last line needs no line end.
    const SCase cases[] = {
        {"textureformat 3\n", 3, 7, -1},
        // DXT3 takes DXT5's code: the engine has none of its own.
        {"textureformat 2\n", 2, 7, -1},
        {"textureformat 12\n", 12, 0, -1},
        {"TextureFormat 3\n", -1, 0, -1},
        {"minmipmapsize\n", -1, 0, -1},
        {"textureformat 7\r\nminmipmapsize 16\r\n", 7, 5, 16},
        {"  textureformat\t13  \nminmipmapsize 8 trailing\n", 13, 8, 8},
        {"textureformat 1\ntextureformat 18\n", 18, 14, -1},
        {"textureformat x\nminmipmapsize -4\n", 0, 6, -4},
        {"textureformat 17\nunknown 5\n", 17, 15, -1},
        {"textureformat 16", 16, 11, -1},
        {"textureformat 19\n", 19, 8, -1},
        {"textureformat 20\n", 20, 0, -1},
        {"textureformat " + std::string(260, '1') + "\n", -1, 0, -1},
    };
    CWorkingFolder folder("quor-texsettings");
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Text);
        folder.Write("data/t.txt", test.m_Text.c_str());
        // A new object per case, so an expected -1 can't be hidden by a value left from the case
        // before.
        CTextureFormatSettings settings;
        ASSERT_TRUE(settings.Load("data/t.dds"));
        EXPECT_EQ(std::string(settings.path.GetString()), "data/t.txt");
        EXPECT_EQ(settings.textureformat, test.m_Format);
        EXPECT_EQ(settings.GetEngineFormat(), test.m_EngineFormat);
        EXPECT_EQ(settings.minmipmapsize, test.m_MinMipSize);
        // No case names this key, so it has to keep its unset value whatever else was read.
        EXPECT_EQ(settings.alphamask, -1);
    }
}

// The format is set directly, without a file. A format may exist on one side only: 4 has a D3D9
// value but gives 0 for DXGI. Two may also share a value, as 13 and 19 both give DXGI 65. Unset
// and unknown formats give 0 on both sides.
TEST(TextureSettings, FormatsMapToBothInterfaces)
{
    struct SCase
    {
        int32 m_Format;
        int32 m_D3D9;
        int32 m_DXGI;
    };
    const SCase cases[] = {
        {0, 0x31545844, 71}, {2, 0x33545844, 74}, {3, 0x35545844, 77}, {4, 26, 0},   {7, 21, 28}, {11, 60, 51},
        {13, 28, 65},        {14, 63, 31},        {16, 114, 41},       {17, 116, 2}, {18, 113, 10}, {19, 50, 65},
        {-1, 0, 0},          {99, 0, 0},
    };
    for (const SCase& test : cases) {
        CTextureFormatSettings settings;
        settings.textureformat = test.m_Format;
        EXPECT_EQ(settings.GetD3D9Format(), test.m_D3D9) << test.m_Format;
        EXPECT_EQ(settings.GetDXGIFormat(), test.m_DXGI) << test.m_Format;
    }
}

TEST(TextureSettings, PathsMissingFilesAndWriting)
{
    CWorkingFolder folder("quor-texsettings");
    EXPECT_EQ(std::string(CTextureFormatSettings::GetSettingsPath("data/graphics/a/b.dds").GetString()),
              "data/graphics/a/b.txt");
    EXPECT_EQ(std::string(CTextureFormatSettings::GetSettingsPath("b.png").GetString()), "b.txt");

    CTextureFormatSettings missing;
    // Set to something other than the unset -1, so that a Load which reset the object before
    // failing would show.
    missing.textureformat = 5;
    EXPECT_FALSE(missing.Load("data/none.dds"));
    EXPECT_EQ(missing.textureformat, 5) << "a missing file leaves the values";

    CTextureFormatSettings blank;
    // Brings the out folder into being before Save writes into it.
    folder.Write("out/.keep", "");
    ASSERT_TRUE(blank.Save("out/c.dds"));
    // Unset keys are written too, as -1. The whole text is compared, so a new key or a changed
    // order has to be reflected here.
    EXPECT_EQ(QuorTest::ReadTextFile(folder.Path() / "out/c.txt"),
              "textureformat -1\nminmipmapsize -1\nmipmapfilter -1\ntexturequality -1\noverwrite -1\n"
              "alphaborder -1\nalphamask -1\n");

    CTextureFormatSettings written;
    written.textureformat = 3;
    written.minmipmapsize = 32;
    written.alphaborder = 1;
    ASSERT_TRUE(written.Save("out/d.dds"));
    CTextureFormatSettings read;
    ASSERT_TRUE(read.Load("out/d.dds"));
    EXPECT_EQ(read.textureformat, 3);
    EXPECT_EQ(read.minmipmapsize, 32);
    EXPECT_EQ(read.alphaborder, 1);
    EXPECT_EQ(read.overwrite, -1);
    // Reset clears the path that Load stored as well as the values.
    read.Reset();
    EXPECT_EQ(read.textureformat, -1);
    EXPECT_EQ(read.path.GetLength(), 0);
}

TEST(TextureBase, DescriptionDefaultsAndMipLevels)
{
    const TEXTURE_DESC defaults;
    // Compared as raw memory, so the order of the first eleven fields (44 bytes) is checked along
    // with their defaults; moving or inserting a field among them breaks this.
    const int32 expected[11] = {4, 0, 0, 0, -1, 1, -1, 2, 0, 1, 0};
    EXPECT_EQ(std::memcmp(&defaults, expected, sizeof(expected)), 0);

    struct SCase
    {
        int32 m_Width;
        int32 m_Height;
        int32 m_MinMipSize;
        int32 m_Levels;
    };
    // The shorter side decides: 1024 by 512 with minimum 4 runs 512, 256, 128, 64, 32, 16, 8, 4,
    // which is 8 levels. A minimum at or above that side still leaves one level. With -1 the count
    // already in the description stays, and -2 gives a single level.
    const SCase cases[] = {
        {1024, 512, 4, 8}, {1024, 512, 1024, 1}, {1024, 512, 512, 1}, {1024, 512, 1, 10},
        {1000, 700, 3, 9}, {64, 64, -1, 5},       {64, 64, -2, 1},
    };
    for (const SCase& test : cases) {
        TEXTURE_DESC description;
        description.Width = test.m_Width;
        description.Height = test.m_Height;
        description.MinMipSize = test.m_MinMipSize;
        // Preset so that the -1 case can show an untouched count; the other cases must overwrite
        // it.
        description.MipLevels = 5;
        CTexture::ComputeMipLevels(description);
        EXPECT_EQ(description.MipLevels, test.m_Levels) << test.m_Width << " " << test.m_MinMipSize;
    }
}

TEST(TextureBase, MemoryReferencesAndQuality)
{
    RenderLog log;
    CScriptedDevice device(log);
    device.m_BytesPerPixel = 4.0f;
    CTexture texture;
    texture.device = &device;
    texture.Current.Width = 32;
    texture.Current.Height = 32;
    texture.Current.MipLevels = 3;
    // S = 4096, halved per level.
    EXPECT_EQ(texture.GetMemorySize(), 4096 + 2048 + 1024);
    // An unset level count is estimated as one level.
    texture.Current.MipLevels = -1;
    EXPECT_EQ(texture.GetMemorySize(), 4096);
    texture.Current.Depth = 2;
    texture.Current.ArraySize = 3;
    EXPECT_EQ(texture.GetMemorySize(), 4096 * 6);

    texture.AddRef();
    texture.AddRef();
    // Release answers true only when the last reference goes. The count starts at 0, so two AddRef
    // calls need two releases.
    EXPECT_FALSE(texture.Release());
    EXPECT_EQ(texture.RefCount, 1);
    EXPECT_TRUE(texture.Release());

    CTexture deferred;
    deferred.FullQualityDeferred = 1;
    deferred.FullQualityWanted = 1;
    CResourceBuffer buffer;
    uint8 byte = 7;
    buffer.m_pData = &byte;
    buffer.m_Size = 1;
    // While the deferred flag is set, nothing is applied and the wish is kept for later.
    EXPECT_EQ(deferred.ApplyFullQuality(&buffer), 0);
    EXPECT_EQ(deferred.FullQualityWanted, 1);

    CTexture wanted;
    wanted.FullQualityWanted = 1;
    wanted.Requested.Width = 8;
    // Applying makes the requested description the current one, hence width 8, and clears the
    // wish, so a second call has nothing to do.
    EXPECT_EQ(wanted.ApplyFullQuality(&buffer), 1);
    EXPECT_EQ(wanted.FullQualityWanted, 0);
    EXPECT_EQ(wanted.Current.Width, 8);
    EXPECT_EQ(wanted.ApplyFullQuality(&buffer), 0) << "nothing is wanted any more";

    CTexture empty;
    CResourceBuffer none;
    TEXTURE_DESC description;
    description.ArraySize = 6;
    description.Usage = 4;
    // An empty buffer fails the creation. Requested still records what was asked for, while
    // Current shows 1 and 2 instead of the description's 6 and 4.
    EXPECT_EQ(empty.CreateFromFileData(description, &none), 0);
    EXPECT_EQ(empty.Current.ArraySize, 1);
    EXPECT_EQ(empty.Current.Usage, 2);
    EXPECT_EQ(empty.Requested.ArraySize, 6);
    EXPECT_EQ(empty.EnsureFullQuality(), 1) << "nothing was released";
}

TEST(TextureBase, RequestFullQualityCases)
{
    struct SCase
    {
        const char* m_Name;
        int32 m_MipLevels;
        int32 m_Defer;
        uint8 m_Wanted;
        uint8 m_Deferred;
        int32 m_Answer;
        uint8 m_WantedAfter;
        uint8 m_DeferredAfter;
    };
    // The answer is 1 only when the call changes a flag. A texture with one level has nothing to
    // reduce unless its full quality is deferred, in which case both flags are set.
    const SCase cases[] = {
        {"a full chain is reduced", -1, 0, 0, 0, 1, 1, 0},
        {"a single level is not", 1, 0, 0, 0, 0, 0, 0},
        {"a reduced one is not again", 5, 0, 1, 0, 0, 1, 0},
        {"a deferred one is released", 1, 1, 0, 0, 1, 1, 1},
        {"a released one is not again", 1, 1, 1, 1, 0, 1, 1},
    };
    for (const SCase& test : cases) {
        CTexture texture;
        texture.Current.MipLevels = test.m_MipLevels;
        texture.Current.DeferFullQuality = test.m_Defer;
        texture.FullQualityWanted = test.m_Wanted;
        texture.FullQualityDeferred = test.m_Deferred;
        EXPECT_EQ(texture.RequestFullQuality(), test.m_Answer) << test.m_Name;
        EXPECT_EQ(texture.FullQualityWanted, test.m_WantedAfter) << test.m_Name;
        EXPECT_EQ(texture.FullQualityDeferred, test.m_DeferredAfter) << test.m_Name;
    }
}

TEST(RenderTargetBase, MemoryEstimateAndCubeHeight)
{
    // The byte counts below hold only if both formats take 4 bytes, so a changed format table
    // stops the test here.
    ASSERT_EQ(GetDeviceFormat(5).m_BytesPerPixel9, 4.0f);
    ASSERT_EQ(GetDeviceFormat(2).m_BytesPerPixel9, 4.0f);
    struct SCase
    {
        uint32 m_Flags;
        int32 m_Bytes;
    };
    // Without flags, colour and depth both count: 512 * 256 * (4 + 4) = 1048576. Flag 1 or 2 takes
    // away one half, and both together still leave one half rather than nothing.
    for (const SCase& test : {SCase {0, 1048576}, SCase {1, 524288}, SCase {2, 524288}, SCase {3, 524288}}) {
        RENDERTARGET_DESC description;
        description.Width = 512;
        description.Height = 256;
        description.ColourFormat = 5;
        description.DepthFormat = 2;
        description.Flags = test.m_Flags;
        CRenderTarget target;
        target.Create(description);
        EXPECT_EQ(target.GetMemorySize(), test.m_Bytes) << test.m_Flags;
    }
    // A cube's faces are square, so Create replaces the height of 0 with the width; it also drops
    // the flags given here.
    RENDERTARGET_DESC cube;
    cube.Width = 128;
    cube.Height = 0;
    cube.Cube = 1;
    cube.Flags = 5;
    CRenderTarget target;
    target.Create(cube);
    EXPECT_EQ(target.GetDesc().Height, 128);
    EXPECT_EQ(target.GetDesc().Flags, 0u);
}
