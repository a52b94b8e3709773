// "txt/Credits.txt" of each language folder, which the main menu's credits
// screen scrolls: UTF-16LE with a byte-order mark, made from the UTF-8
// lines below. It names the project and what it is built on.

#include "platform/WideString.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

const char* const kCredits[] = {
    "Quor4",
    "",
    "A real-time economic strategy game with its own engine",
    "",
    "Built on",
    "",
    "GoogleTest",
    "zlib",
    "LibTomCrypt",
    "libpng",
    "libjpeg-turbo",
    "libsquish",
    "SDL2",
    "OpenAL Soft",
    "libsndfile",
    "FreeType",
    "Fontconfig",
    "Mesa",
    "glslang",
    "elfutils",
    "DejaVu fonts",
    "",
    "Made with CMake, Ninja, GCC and Clang",
    "",
    "Thank you for playing",
};

} // namespace

bool WriteCredits(const std::filesystem::path& folder)
{
    std::u16string text(1, u'\xFEFF');
    // Every line ends with CR LF: the screen drops a last line without its end.
    for (const char* line : kCredits)
        text += Platform::Utf8ToUtf16(line) + u"\r\n";
    std::string bytes;
    for (const char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    const std::filesystem::path path = folder / "txt" / "Credits.txt";
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return !error && static_cast<bool>(out);
}
