/*
 * Checks the behaviour that the device base and its helper functions provide: format lookup,
 * primitive counting, colour packing, the viewport stack, the multisample list, video memory
 * rounding and image files. Each fixture case starts from a freshly created CScriptedDevice, whose
 * switches make single steps fail so that refusals can be tested. The image cases build on the
 * same fixture, add a temporary folder and pass in their own encoder, whose short text shows which
 * format was chosen.
 */
#include "engine/files/CryptUtils.h"
#include "engine/files/EngineFile.h"
#include "platform/gfx/TestHooks.h"
#include "tests/render/TestGameInterface.h"
#include "tests/render/TestRenderBackEnd.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

// The position is the format number, so the order matters as much as the spelling. The list is a
// separate copy, so a change to the engine's own table shows up here.
constexpr const char* kFormatNames[kDeviceFormatCount] = {
    "RF_UNKNOWN",  "RF_D16",     "RF_D24S8",   "RF_D32",           "RF_R8G8B8X8",      "RF_R8G8B8A8",
    "RF_COMPRESSED0", "RF_COMPRESSED1", "RF_A8", "RF_R5G6B5",      "RF_16F",           "RF_32F",
    "RF_G16R16F",  "RF_G32R32F", "RF_A16B16G16R16F", "RF_A32B32G32R32F", "RF_NULL", "RF_NULL_MAP",
    "RF_R24X8",    "RF_A1R5G5B5", "RF_A8L8"};

std::string Lower(std::string text)
{
    // std::tolower is undefined for negative values other than EOF, and char may be signed, hence
    // the cast to unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class Direct3DBaseTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(m_Device.Create(DeviceSettings(), nullptr), 1); }
    // Only usable on a created device: after Destroy the cache pointer is null.
    CConstant* ViewPortConstant() { return m_Device.GetConstantsCache()->GetConstant(kConstantViewPort); }

    RenderLog m_Log;
    CScriptedDevice m_Device {m_Log};
};

} // namespace

TEST_F(Direct3DBaseTest, FormatsAreFoundByTheirExactNameOnly)
{
    for (int32 i = 0; i < kDeviceFormatCount; ++i) {
        EXPECT_EQ(GetDeviceFormatByName(kFormatNames[i]), i) << kFormatNames[i];
        EXPECT_STREQ(GetDeviceFormat(i).m_Name, kFormatNames[i]);
        // Format 0 is left out because 0 is also the answer for an unknown name, so the check
        // could prove nothing there.
        if (i != 0) {
            EXPECT_EQ(GetDeviceFormatByName(Lower(kFormatNames[i]).c_str()), 0) << kFormatNames[i];
        }
    }
    for (const char* text : {"rf_d24s8", "Rf_D24S8", "RF_D24S8 ", "RF_D24", "", "RF_A8L8X"})
        EXPECT_EQ(GetDeviceFormatByName(text), 0) << text;
    EXPECT_EQ(GetDeviceFormatByName(nullptr), 0);
}

TEST_F(Direct3DBaseTest, BytesPerPixelOfBothColumns)
{
    // Formats 18 and 19 show why there are two columns: 0 against 4 and 2 against 4 bytes. Format
    // 6 has 0.5 because a compressed block of 4 x 4 texels takes 8 bytes, 8 / 16.
    const struct
    {
        int32 format;
        float ninth;
        float tenth;
    } cases[] = {{0, 0, 0},   {1, 2, 2},   {2, 4, 4},    {6, 0.5f, 0.5f}, {7, 1, 1},   {13, 8, 8},
                 {15, 16, 16}, {16, 0, 0}, {17, 2, 2},   {18, 0, 4},      {19, 2, 4},  {20, 2, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetDeviceFormat(c.format).m_BytesPerPixel9, c.ninth) << c.format;
        EXPECT_EQ(GetDeviceFormat(c.format).m_BytesPerPixel10, c.tenth) << c.format;
    }
}

TEST_F(Direct3DBaseTest, PrimitiveCountsAndTheDrawCounters)
{
    // Lists divide and drop the rest: 7 / 2 = 3 lines, 7 / 3 = 2 triangles. Strips share vertices:
    // 7 - 1 = 6 lines, 7 - 2 = 5 triangles.
    const struct
    {
        int32 type;
        uint32 count;
        uint32 primitives;
    } cases[] = {{PT_POINTLIST, 7, 7}, {PT_LINELIST, 7, 3}, {PT_LINESTRIP, 7, 6}, {PT_TRIANGLELIST, 7, 2},
                 {PT_TRIANGLESTRIP, 7, 5}, {PT_TRIANGLELIST, 9, 3}, {PT_LINELIST, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetPrimitiveCount(c.count, c.type), c.primitives) << c.type << " " << c.count;

    m_Device.Draw(PT_TRIANGLELIST, 9, 0, 1);
    m_Device.Draw(PT_TRIANGLELIST, 9, 0, 0);
    m_Device.DrawIndexed(PT_LINELIST, 10, 0, 4, 0, 1, 0);
    m_Device.DrawIndexedInstanced(PT_TRIANGLESTRIP, 6, 0, 4, 0, 3, 0, 1, 1);
    m_Device.DrawIndexedInstanced(PT_POINTLIST, 6, 0, 4, 0, 3, 0, 0, 1);
    // The counters are indexed by primitive type and add up primitives, not calls. 10 indices as a
    // line list give 5; 6 indices as a triangle strip give 4, which this instanced call counts
    // four times, 16.
    const uint32 expected[kPrimitiveTypeCount] = {6, 5, 0, 3, 16};
    for (int32 i = 0; i < kPrimitiveTypeCount; ++i)
        EXPECT_EQ(m_Device.m_PrimitiveCounters[i], expected[i]) << i;
}

TEST_F(Direct3DBaseTest, ColourPackingOfBothOrders)
{
    const float colour[4] = {0.5f, 0.25f, 1.0f, 1.0f};
    // Components are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 0x7F, 0.25 gives
    // 63.75 and so 0x3F. The ABGR form swaps the places of red and blue.
    EXPECT_EQ(m_Device.PackColour(colour), 0xFF7F3FFFu);
    EXPECT_EQ(PackColourABGR(colour), 0xFFFF3F7Fu);
    // Out of range components keep their low 8 bits.
    const float bright[4] = {2.0f, 0.0f, 0.0f, 0.0f};
    // 2.0 * 255 = 510 = 0x1FE, of which 0xFE is left.
    EXPECT_EQ(PackColourARGB(bright), 0x00FE0000u);
    float back[4];
    UnpackColourARGB(back, 0xFF7F3FFFu);
    EXPECT_FLOAT_EQ(back[0], 127 * 0.003921569f);
    EXPECT_FLOAT_EQ(back[1], 63 * 0.003921569f);
    EXPECT_FLOAT_EQ(back[2], 255 * 0.003921569f);
    EXPECT_FLOAT_EQ(back[3], 255 * 0.003921569f);
    UnpackColourABGR(back, 0xFFFF3F7Fu);
    EXPECT_FLOAT_EQ(back[0], 127 * 0.003921569f);
    EXPECT_FLOAT_EQ(back[2], 255 * 0.003921569f);
    // The base knows no byte order.
    CTestDevice plain;
    EXPECT_EQ(plain.PackColour(colour), 0xFFFFFFFFu);
    plain.UnpackColour(back, 0xFFFFFFFFu);
    // The array still held positive values from the unpacking above, so a sum of 0 shows that the
    // call wrote to it.
    EXPECT_EQ(back[0] + back[1] + back[2] + back[3], 0.0f);
}

TEST_F(Direct3DBaseTest, ViewportStackWritesTheViewportConstantOnlyOnChange)
{
    CConstant* constant = ViewPortConstant();
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(m_Device.GetConstantsCache()->FindConstant("cVecViewPort"), ViewPortConstant());
    m_Device.m_Viewport = Viewport {0, 0, 800, 600, 0.0f, 1.0f};
    ASSERT_EQ(m_Device.SetViewport(m_Device.m_Viewport), 1);
    // Baseline for the counts below. Setting an equal viewport or pushing adds nothing; the new
    // rectangle and the pop that restores the old one add 1 each.
    const int32 changes = constant->m_ChangeCount;
    EXPECT_EQ(constant->GetFloats()[2], 800.0f);

    EXPECT_EQ(m_Device.SetViewport(m_Device.m_Viewport), 1);
    EXPECT_EQ(constant->m_ChangeCount, changes);

    EXPECT_EQ(m_Device.PushViewport(), 1);
    // The arguments are width, height, x, y, while the constant stores x, y, width, height. The
    // depth range is not among them, and MaxZ keeps its earlier 1.
    EXPECT_EQ(m_Device.SetViewportRect(256, 128, 16, 8), 1);
    EXPECT_EQ(constant->m_ChangeCount, changes + 1);
    EXPECT_EQ(m_Device.m_Viewport.MaxZ, 1.0f);
    const float small[4] = {16, 8, 256, 128};
    EXPECT_EQ(std::memcmp(constant->GetFloats(), small, sizeof(small)), 0);

    EXPECT_EQ(m_Device.PopViewport(), 1);
    EXPECT_EQ(m_Device.m_Viewport.Width, 800u);
    EXPECT_EQ(constant->m_ChangeCount, changes + 2);
    // As many pops as pushes: the next answers 0 and changes nothing.
    EXPECT_EQ(m_Device.PopViewport(), 0);
    EXPECT_EQ(constant->m_ChangeCount, changes + 2);
    EXPECT_EQ(m_Device.m_Viewport.Width, 800u);

    // With a viewport that cannot be read a push has nothing to save: it answers 0 and leaves the
    // stack empty. SetViewportRect is refused as well.
    m_Device.m_ViewportReadable = false;
    EXPECT_EQ(m_Device.PushViewport(), 0);
    EXPECT_EQ(m_Device.GetViewportDepth(), 0u);
    EXPECT_EQ(m_Device.SetViewportRect(1, 1, 0, 0), 0);
}

TEST_F(Direct3DBaseTest, CreateNeedsTheThreeShaderObjects)
{
    EXPECT_NE(m_Device.GetShaderInclude(), nullptr);
    EXPECT_NE(m_Device.GetShaderDefines(), nullptr);
    EXPECT_EQ(m_Device.GetSettings().Windowed, 1u);
    RenderLog log;
    CScriptedDevice device(log);
    // Without a constants cache the creation fails as a whole: the defines are null afterwards
    // too, and Destroy still answers 1.
    device.m_WithConstantsCache = false;
    EXPECT_EQ(device.Create(DeviceSettings(), nullptr), 0);
    EXPECT_EQ(device.GetShaderDefines(), nullptr);
    EXPECT_EQ(device.Destroy(), 1);
    EXPECT_EQ(m_Device.Destroy(), 1);
    EXPECT_EQ(m_Device.GetConstantsCache(), nullptr);
}

TEST_F(Direct3DBaseTest, MultisampleModesKeepTheOrderOfEqualSortKeys)
{
    // The ninth back end's enumeration on vendor 0x10DE with 0, 2, 4 and 8
    // samples, more than 4 quality levels at 4 and more than 2 at 8 samples.
    const MultisampleMode added[] = {{"0x", 0, 0, 0},  {"2x", 2, 0, 2},    {"8x", 4, 2, 8},   {"16x", 4, 4, 16},
                                     {"4x", 4, 0, 4},  {"8xQ", 8, 0, 8},   {"16xQ", 8, 2, 16}};
    for (const MultisampleMode& mode : added)
        m_Device.AddMultisampleMode(mode);
    std::vector<std::string> names {"stale"};
    EXPECT_EQ(m_Device.GetMultisampleModeNames(names), 7);
    EXPECT_EQ(names, (std::vector<std::string> {"0x", "2x", "4x", "8x", "8xQ", "16x", "16xQ"}));
    // The qualified name calls the base version directly, past any override. Seven modes make 6
    // the last valid index.
    EXPECT_EQ(m_Device.CDirect3D::SelectMultisampleMode(6), 1);
    EXPECT_EQ(m_Device.CDirect3D::SelectMultisampleMode(7), 0);
    EXPECT_EQ(m_Device.CDirect3D::SelectMultisampleMode(-1), 0);
    EXPECT_EQ(m_Device.EnumerateMultisampleModes(), 1);
    EXPECT_EQ(m_Device.GetMultisampleModeNames(names), 0);
    EXPECT_TRUE(names.empty());
}

TEST_F(Direct3DBaseTest, VideoMemoryIsRaisedByItsRange)
{
    constexpr uint64 kMiB = 1ull << 20;
    // Sizes are raised to the next step, and one byte over a step already takes the following one:
    // 8 MiB gives 8, 8 MiB + 1 gives 16. 129 MiB gives 192, not 256, so the steps are not all
    // powers of two.
    const struct
    {
        uint64 bytes;
        uint16 megabytes;
    } cases[] = {{0, 0},          {1, 8},           {8 * kMiB, 8},     {8 * kMiB + 1, 16}, {12 * kMiB, 16},
                 {16 * kMiB, 16}, {16 * kMiB + 1, 32}, {32 * kMiB, 32}, {40 * kMiB, 64},   {64 * kMiB, 64},
                 {64 * kMiB + 1, 128}, {100 * kMiB, 128}, {128 * kMiB, 128}, {129 * kMiB, 192}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundVideoMemoryMB(c.bytes), c.megabytes) << c.bytes;

    EXPECT_EQ(GetVideoMemoryMB(), 512);
    Platform::Gfx::STestHooks hooks = Platform::Gfx::MakeDefaultHooks();
    hooks.m_Adapter.m_DirectDrawMemory = {0, 100 * kMiB, 40 * kMiB, 0};
    {
        Platform::Gfx::CScopedTestHooks scoped(&hooks);
        // The answer matches the 40 MiB entry raised to 64; the 100 MiB entry would give 128.
        EXPECT_EQ(GetVideoMemoryMB(), 64);
    }
    hooks.m_Adapter.m_DirectDrawMemory = {0, 0, 0, 0};
    {
        Platform::Gfx::CScopedTestHooks scoped(&hooks);
        EXPECT_EQ(GetVideoMemoryMB(), 0);
    }
}

namespace
{

class Direct3DBaseImageTest : public Direct3DBaseTest
{
protected:
    void SetUp() override
    {
        Direct3DBaseTest::SetUp();
        // mkdtemp replaces the X characters in the buffer it is given, so the pattern is a
        // writable string and is stored as the folder only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "quor_image_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }
    // Encodes the format as "format N" and counts the calls.
    bool Write(const std::string& name, int32 sign, uint32 openFlags = 0)
    {
        const std::filesystem::path path = m_Folder / name;
        const std::u16string wide = path.u16string();
        // Success is judged by whether the file exists, and the encoder's count tells whether the
        // encoder was reached at all.
        m_Device.WriteImageFile(
            [this](EImageFileFormat format, std::vector<uint8>& bytes) {
                ++m_Encodes;
                const std::string text = "format " + std::to_string(static_cast<int32>(format));
                bytes.assign(text.begin(), text.end());
                return true;
            },
            wide.c_str(), sign, openFlags);
        return std::filesystem::exists(path);
    }
    std::vector<uint8> Read(const std::string& name)
    {
        std::ifstream in(m_Folder / name, std::ios::binary);
        return std::vector<uint8>(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path m_Folder;
    int32 m_Encodes = 0;
};

} // namespace

TEST_F(Direct3DBaseImageTest, TheExtensionChoosesTheFormat)
{
    const struct
    {
        const char* name;
        const char* content;
    } cases[] = {{"a.jpg", "format 1"}, {"a.png", "format 3"}, {"a.bmp", "format 0"}, {"a.dds", "format 4"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Write(c.name, 0)) << c.name;
        const std::vector<uint8> bytes = Read(c.name);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.content) << c.name;
    }
    // The extension must match in lower case. These names leave no file, and the count of 4 shows
    // that the encoder did not even run for them.
    for (const char* name : {"b.JPG", "b.Png", "b.tga", "b"})
        EXPECT_FALSE(Write(name, 0)) << name;
    EXPECT_EQ(m_Encodes, 4);
}

TEST_F(Direct3DBaseImageTest, SignedFilesEndWithTheTrailer)
{
    ASSERT_TRUE(Write("shot.png", 1));
    const std::vector<uint8> bytes = Read("shot.png");
    // 8 bytes of content, the signature, a 4 byte field and the 3 letters SGN.
    ASSERT_EQ(bytes.size(), 8u + CRYPT_SIGNATURE_SIZE + 4u + 3u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "format 3");
    EXPECT_EQ(std::memcmp(bytes.data() + 8 + CRYPT_SIGNATURE_SIZE, "\x20\x00\x00\x00SGN", 7), 0);
    size_t contentSize = 0;
    EXPECT_EQ(CCryptUtils::CheckTrailer(bytes.data(), bytes.size(), contentSize), ECryptTrailer::Valid);
    EXPECT_EQ(contentSize, 8u);
}

TEST_F(Direct3DBaseImageTest, TheCallersOpenFlagsAreAddedToWriting)
{
    // The encryption bit of the caller reaches the file: the bytes on disk are
    // the encoded image through the file cipher.
    CCryptUtils::InstallFileCipher();
    ASSERT_TRUE(Write("secret.png", 0, ENGINEFILE_ENCRYPTED));
    std::vector<uint8> bytes = Read("secret.png");
    // The comparison with the plain text comes first, because DecryptFileData works in place and
    // the encrypted bytes are gone afterwards.
    EXPECT_NE(std::string(bytes.begin(), bytes.end()), "format 3");
    ASSERT_TRUE(CCryptUtils::DecryptFileData(bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "format 3");
}
