// quor_mkvideo: writes the data set's videos from PNG frames.
//   quor_mkvideo DESCRIPTION OUTPUT_FOLDER
// Each line of the description is one video:
//   PATH FRAME_RATE RATE_DIVISOR FRAME.png...
// with the frames in playing order, named relative to the description's
// folder; all frames have the first one's size. Same frames, same bytes.

#include "platform/image/Image.h"
#include "platform/video/Video.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{

bool ReadFrame(const std::filesystem::path& file, uint32& width, uint32& height, std::vector<uint8>& pixels)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Platform::Image::CImage image;
    Platform::Image::CImage converted;
    if (bytes.empty() || Platform::Image::ReadImage(bytes.data(), bytes.size(), image) != Platform::Image::EResult::Ok ||
        Platform::Image::ConvertImage(image, Platform::Image::Format::A8R8G8B8, converted) !=
            Platform::Image::EResult::Ok)
        return false;
    width = uint32(converted.m_Width);
    height = uint32(converted.m_Height);
    // A8R8G8B8 lies in memory as B, G, R, A: the video's order, X opaque.
    pixels = converted.Level(0, 0);
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return true;
}

bool MakeVideo(const std::string& line, const std::filesystem::path& folder, const std::filesystem::path& output)
{
    std::istringstream fields(line);
    std::string path;
    Platform::Video::SVideoHeader header;
    if (!(fields >> path >> header.FrameRate >> header.FrameRateDiv))
        return false;
    std::vector<std::vector<uint8>> frames;
    for (std::string name; fields >> name;) {
        uint32 width = 0;
        uint32 height = 0;
        std::vector<uint8> pixels;
        if (!ReadFrame(folder / name, width, height, pixels)) {
            std::fprintf(stderr, "quor_mkvideo: cannot read frame %s\n", name.c_str());
            return false;
        }
        if (frames.empty()) {
            header.Width = width;
            header.Height = height;
        } else if (width != header.Width || height != header.Height) {
            std::fprintf(stderr, "quor_mkvideo: frame %s is not %ux%u\n", name.c_str(), header.Width, header.Height);
            return false;
        }
        frames.push_back(std::move(pixels));
    }
    header.Frames = uint32(frames.size());
    std::vector<uint8> bytes;
    if (!Platform::Video::WriteVideo(header, frames, bytes))
        return false;
    const std::filesystem::path target = output / path;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quor_mkvideo DESCRIPTION OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path description = argv[1];
    std::ifstream in(description);
    if (!in) {
        std::fprintf(stderr, "quor_mkvideo: cannot read %s\n", argv[1]);
        return 1;
    }
    int32 number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        if (!MakeVideo(line, description.parent_path(), argv[2])) {
            std::fprintf(stderr, "quor_mkvideo: line %d failed\n", number);
            return 1;
        }
    }
    return 0;
}
