// quor_mkvideo: writes the data set's videos from PNG frames.
//   quor_mkvideo DESCRIPTION OUTPUT_FOLDER
// Each line of the description is one video:
//   PATH FRAME_RATE RATE_DIVISOR FRAME.png... [TRACK.wav...]
// with the frames in playing order, named relative to the description's
// folder; all frames have the first one's size. Up to five mono sound files
// of one rate become the sound tracks 0 to 4 in their order (front left,
// front right, back left, back right, centre). Same input, same bytes.

#include "platform/audio/SoundDecoder.h"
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

// Loads the file whole, decodes it and converts it to 32 bits per pixel. The three outputs are
// written only after both steps succeed, so a false result leaves the caller's values as they
// were.
bool ReadFrame(const std::filesystem::path& file, uint32& width, uint32& height, std::vector<uint8>& pixels)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Platform::Image::CImage image;
    Platform::Image::CImage converted;
    // A file that cannot be opened also gives an empty vector, so a missing frame ends here. The
    // tests run in order: the conversion only sees an image that decoded.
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

// Appends one track to sound. Every refusal comes before the append, so a false result leaves the
// tracks gathered so far unchanged.
bool ReadTrack(const std::filesystem::path& file, Platform::Video::SVideoSound& sound)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Platform::DecodedSound decoded;
    if (bytes.empty() || !Platform::DecodeSoundImage(bytes.data(), int32(bytes.size()), decoded) ||
        decoded.channels != 1 || decoded.pcm.empty())
        return false;
    // An empty track list marks the first track, which sets the rate for the rest; this has to
    // come before the append below. After a first track of 44100, one of 22050 is refused.
    if (sound.Tracks.empty())
        sound.Rate = uint32(decoded.rate);
    else if (sound.Rate != uint32(decoded.rate))
        return false;
    sound.Tracks.emplace_back(decoded.pcm.begin(), decoded.pcm.end());
    return true;
}

bool IsSoundFile(const std::string& name)
{
    // The length test keeps size() - 4 from wrapping and asks for at least one character before
    // the ending. The comparison is case-sensitive, so "a.WAV" is taken for a frame.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0;
}

// Builds one video from one description line. Everything is read and encoded in memory first, so a
// bad frame or track leaves no output file behind.
bool MakeVideo(const std::string& line, const std::filesystem::path& folder, const std::filesystem::path& output)
{
    // Fields are split at white space, so no path or file name in the description can contain a
    // space.
    std::istringstream fields(line);
    std::string path;
    Platform::Video::SVideoHeader header;
    if (!(fields >> path >> header.FrameRate >> header.FrameRateDiv))
        return false;
    std::vector<std::vector<uint8>> frames;
    Platform::Video::SVideoSound sound;
    // The file ending alone tells tracks from frames, so the two may be mixed on the line; only
    // the order within each kind matters.
    for (std::string name; fields >> name;) {
        if (IsSoundFile(name)) {
            // The track limit is tested before the file is read, so a track too many fails without
            // being opened.
            if (sound.Tracks.size() >= Platform::Video::kMaxTracks || !ReadTrack(folder / name, sound)) {
                std::fprintf(stderr, "quor_mkvideo: cannot take %s as a mono track of the first track's rate\n",
                             name.c_str());
                return false;
            }
            continue;
        }
        uint32 width = 0;
        uint32 height = 0;
        std::vector<uint8> pixels;
        if (!ReadFrame(folder / name, width, height, pixels)) {
            std::fprintf(stderr, "quor_mkvideo: cannot read frame %s\n", name.c_str());
            return false;
        }
        // The first frame fixes the size in the header, and each later frame is compared with it.
        if (frames.empty()) {
            header.Width = width;
            header.Height = height;
        } else if (width != header.Width || height != header.Height) {
            std::fprintf(stderr, "quor_mkvideo: frame %s is not %ux%u\n", name.c_str(), header.Width, header.Height);
            return false;
        }
        frames.push_back(std::move(pixels));
    }
    // The frame count is known only now, as the names after the divisor may be frames or tracks.
    header.Frames = uint32(frames.size());
    std::vector<uint8> bytes;
    if (!Platform::Video::WriteVideo(header, frames, bytes, &sound))
        return false;
    const std::filesystem::path target = output / path;
    // The path may name subfolders of the output folder, which must exist before the stream can
    // create the file.
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A stream that failed to open stays failed through the write, so this one test covers both.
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
        // Counted before blank and '#' lines are skipped, so the number in the message matches the
        // line seen in a text editor.
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        // The first failing line ends the run; videos of earlier lines stay written. For a
        // description given as a bare file name the parent path is empty, and frame names resolve
        // against the current folder.
        if (!MakeVideo(line, description.parent_path(), argv[2])) {
            std::fprintf(stderr, "quor_mkvideo: line %d failed\n", number);
            return 1;
        }
    }
    return 0;
}
