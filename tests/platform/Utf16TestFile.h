#pragma once
// Files of UTF-16LE units for the tests of the 16-bit documents: the
// byte-order mark first when asked, an odd trailing byte when asked.

#include <fstream>
#include <string>

namespace QuorTest
{

inline void WriteUtf16File(const std::string& path, const std::u16string& text, bool mark = true, bool oddByte = false)
{
    std::string bytes;
    if (mark)
        bytes += "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    if (oddByte)
        bytes += 'x';
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace QuorTest
