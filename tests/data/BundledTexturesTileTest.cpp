// The bundled pictures that the shaders repeat across the world (the fog
// over undiscovered land every 64 units, the ground kinds per tile) must
// tile: the step from the last column to the first, and from the last row
// to the first, is no larger than the largest step between neighbouring
// texels inside the picture, so no seam shows where the repeats meet.

#include "platform/image/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using namespace Platform::Image;

struct SPicture
{
    int32 width = 0;
    int32 height = 0;
    std::vector<uint8> texels; // B, G, R, A
    int32 Step(int32 x0, int32 y0, int32 x1, int32 y1) const
    {
        const size_t a = (size_t(y0) * size_t(width) + size_t(x0)) * 4;
        const size_t b = (size_t(y1) * size_t(width) + size_t(x1)) * 4;
        int32 sum = 0;
        for (size_t c = 0; c < 3; ++c)
            sum += std::abs(int32(texels[a + c]) - int32(texels[b + c]));
        return sum;
    }
};

bool ReadPicture(const std::string& path, SPicture& picture)
{
    std::ifstream file(std::filesystem::path(QUOR_GAME_DIR) / path, std::ios::binary);
    const std::vector<uint8> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    CImage read, converted;
    if (bytes.empty() || ReadImage(bytes.data(), bytes.size(), read) != EResult::Ok ||
        ConvertImage(read, Format::A8R8G8B8, converted) != EResult::Ok || converted.m_Levels < 1)
        return false;
    picture.width = converted.m_Width;
    picture.height = converted.m_Height;
    picture.texels = converted.Level(0, 0);
    return picture.texels.size() == size_t(picture.width) * size_t(picture.height) * 4;
}

class BundledTexturesTileTest : public ::testing::TestWithParam<const char*>
{
};

} // namespace

TEST_P(BundledTexturesTileTest, TheWrapStepIsNoLargerThanAnyStepInside)
{
    SPicture picture;
    ASSERT_TRUE(ReadPicture(GetParam(), picture)) << GetParam();
    ASSERT_GE(picture.width, 4);
    ASSERT_GE(picture.height, 4);
    int32 inside = 0, wrap = 0;
    for (int32 y = 0; y < picture.height; ++y)
        for (int32 x = 0; x < picture.width; ++x) {
            const int32 right = (x + 1) % picture.width, down = (y + 1) % picture.height;
            const int32 across = picture.Step(x, y, right, y), along = picture.Step(x, y, x, down);
            int32& kept = right == 0 ? wrap : inside;
            kept = std::max(kept, across);
            int32& keptAlong = down == 0 ? wrap : inside;
            keptAlong = std::max(keptAlong, along);
        }
    EXPECT_GT(inside, 0) << GetParam() << " is flat, so the check says nothing";
    EXPECT_LE(wrap, inside) << GetParam() << " shows a seam where its repeats meet";
}

INSTANTIATE_TEST_SUITE_P(RepeatedPictures, BundledTexturesTileTest,
                         ::testing::Values("data/graphics/effects/undiscovered/maps/undiscovered_01.png",
                                           "data/graphics/textures/terrain/grass.png",
                                           "data/graphics/textures/terrain/sand.png",
                                           "data/graphics/textures/terrain/rock.png"));
