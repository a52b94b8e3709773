// One GUI frame through the command interface on both back ends: a coloured
// quad, an additive quad, a textured quad and a video frame drawn through the
// ninth and the tenth version's resource classes read back equal in every R,
// G, B byte of the 64 x 64 frame.

#include "tests/render/GUITestSupport.h"

#include "platform/image/Image.h"
#include "tests/render/BackBufferRGB.h"
#include "tests/render/TestCommand.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace
{

using namespace QuorTest;

constexpr int32 kPicture = 3000001;
constexpr const char* kPictureFile = "data/graphics/textures/test/square.png";

class CrossBackEnd : public GUIEngineFixture
{
protected:
    void SetUp() override
    {
        GUIEngineFixture::SetUp();
        const std::filesystem::path video = "data/movies/test/colours.bik";
        std::filesystem::create_directories(m_Folder / video.parent_path());
        std::filesystem::copy_file(std::filesystem::path(QUOR_GAME_DIR) / video, m_Folder / video);
        // A 2 x 2 picture of one colour: the ninth version samples a hair
        // off the texel centres, which a picture of different texels shows.
        const uint8 colour[4] = {0x30, 0x90, 0xE0, 0xFF};
        std::vector<uint8> texels(16);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = colour[i % 4];
        std::vector<uint8> png;
        ASSERT_TRUE(Platform::Image::EncodePNG(texels.data(), 2, 2, Platform::Image::EChannelOrder::RGBA, true, png));
        std::filesystem::create_directories(m_Folder / "data/graphics/textures/test");
        std::ofstream out(m_Folder / kPictureFile, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    // R, G, B of every pixel of the presented frame.
    std::vector<uint8> ReadFrame() const { return ReadBackBufferRGB(Engine()->m_pDevice); }

    void TexturedQuad(int32 mode, uint32 colour, float x0, float y0, float x1, float y1)
    {
        Colour(colour);
        WriteRenderCommand(Writer(), RC_SET_GUI_TEXTURE, kPicture);
        Mode(mode);
        Quad(x0, y0, x1, y1);
    }

    // The frame on a device kind: the picture loaded first, then the quads
    // and the video's first frame.
    // Starts the device kind with the picture loaded by a frame of its own,
    // and begins the next frame.
    void StartWithPicture(int32 deviceKind)
    {
        EXPECT_TRUE(Start(false, deviceKind));
        CCommand(Writer(), RC_LOAD_TEXTURE).Int(kPicture).Text(kPictureFile);
        BeginFrame();
        EndFrame();
        EXPECT_TRUE(m_Interface->ProcessFrame(true));
        BeginFrame();
    }

    std::vector<uint8> DrawOn(int32 deviceKind)
    {
        StartWithPicture(deviceKind);
        Colour(0xFF20C040u);
        NoTexture();
        Mode(2);
        Quad(2, 2, 30, 30);
        // The picture added onto the quad's corner and onto the clear
        // colour, then drawn as it is.
        TexturedQuad(5, 0xFF808080u, 24, 24, 40, 40);
        TexturedQuad(0, 0xFFFFFFFFu, 40, 4, 56, 20);
        CreateVideo(1, "data/movies/test/colours.bik", 1);
        DrawVideo(1, 8, 40, 24, 56);
        EndFrame();
        EXPECT_TRUE(m_Interface->ProcessFrame(true));
        std::vector<uint8> frame = ReadFrame();
        Stop();
        return frame;
    }
};

// R, G, B at a pixel of a 64 x 64 frame.
std::vector<uint8> At(const std::vector<uint8>& rgb, int32 x, int32 y)
{
    const size_t at = (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

} // namespace

TEST_F(CrossBackEnd, TheSameGUIFrameReadsEqualThroughBothBackEnds)
{
    const std::vector<uint8> ninth = DrawOn(2);
    const std::vector<uint8> tenth = DrawOn(3);
    ASSERT_EQ(ninth.size(), 64u * 64u * 3u);
    ASSERT_EQ(tenth.size(), ninth.size());
    size_t differing = 0;
    for (size_t i = 0; i < ninth.size(); i += 3) {
        const bool differs = ninth[i] != tenth[i] || ninth[i + 1] != tenth[i + 1] || ninth[i + 2] != tenth[i + 2];
        if (differs && differing < 8)
            ADD_FAILURE() << "at " << (i / 3) % 64 << ", " << (i / 3) / 64 << ": " << int(ninth[i]) << " "
                          << int(ninth[i + 1]) << " " << int(ninth[i + 2]) << " against " << int(tenth[i]) << " "
                          << int(tenth[i + 1]) << " " << int(tenth[i + 2]);
        differing += differs;
    }
    EXPECT_EQ(differing, 0u) << "of 4096 pixels";
    // What the frame shows, so that two empty frames do not pass.
    EXPECT_EQ(At(tenth, 4, 4), (std::vector<uint8> {0x20, 0xC0, 0x40})) << "the coloured quad";
    EXPECT_EQ(At(tenth, 16, 50), (std::vector<uint8> {255, 0, 0})) << "the video's red first frame";
    EXPECT_EQ(At(tenth, 62, 62), (std::vector<uint8> {kClearR, kClearG, kClearB})) << "the clear colour";
    // Half the picture's (0x30, 0x90, 0xE0) added.
    EXPECT_EQ(At(tenth, 26, 26), (std::vector<uint8> {0x20 + 0x18, 255, 0x40 + 0x70})) << "onto the quad, green saturated";
    EXPECT_EQ(At(tenth, 36, 36), (std::vector<uint8> {kClearR + 0x18, kClearG + 0x48, 255})) << "onto the clear colour";
    EXPECT_EQ(At(tenth, 48, 12), (std::vector<uint8> {0x30, 0x90, 0xE0})) << "the picture";
}

// Mode 3 is how a disabled icon is drawn: its picture in the quad's colour,
// with no second texture to darken it, on both back ends.
TEST_F(CrossBackEnd, ModeThreeDrawsThePictureInTheQuadsColour)
{
    for (const int32 deviceKind : {2, 3}) {
        StartWithPicture(deviceKind);
        TexturedQuad(3, 0xFFFFFFFFu, 8, 8, 24, 24);
        EndFrame();
        ASSERT_TRUE(m_Interface->ProcessFrame(true));
        const std::vector<uint8> frame = ReadFrame();
        Stop();
        EXPECT_EQ(At(frame, 16, 16), (std::vector<uint8> {0x30, 0x90, 0xE0})) << "device kind " << deviceKind;
        EXPECT_EQ(At(frame, 40, 40), (std::vector<uint8> {kClearR, kClearG, kClearB})) << "device kind " << deviceKind;
    }
}
