#pragma once
// The 4 x 4 picture the GUI texture tests draw texel for pixel: rows red,
// green, blue and white, written as a PNG file.

#include "platform/image/Image.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace QuorTest
{
// The rows' B, G, R, A texels.
constexpr uint8 kRowsPictureTexels[4][4] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}};

// Writes B, G, R, A texels of a width x height picture as a PNG file; false
// when it can not be written.
inline bool WritePicture(const std::filesystem::path& file, int32 width, int32 height, const std::vector<uint8>& texels)
{
    Platform::Image::CImage image;
    image.m_Width = width;
    image.m_Height = height;
    image.m_Levels = 1;
    image.m_Format = Platform::Image::Format::A8R8G8B8;
    image.m_Data = {texels};
    std::vector<uint8> png;
    if (Platform::Image::WriteImage(image, Platform::Image::EFileFormat::PNG, png) != Platform::Image::EResult::Ok)
        return false;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

// False when the picture can not be written.
inline bool WriteRowsPicture(const std::filesystem::path& file)
{
    std::vector<uint8> texels;
    for (const auto& row : kRowsPictureTexels)
        for (int32 x = 0; x < 4; ++x)
            texels.insert(texels.end(), row, row + 4);
    return WritePicture(file, 4, 4, texels);
}
} // namespace QuorTest
