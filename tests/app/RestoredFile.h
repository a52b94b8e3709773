// A file of the game folder copy that a test changes, put back when the
// test ends.

#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace QuorTest
{

// A file of the shared copy that a test changes, put back as it was (or
// removed, when it was not there) when the holder goes: the process's later
// tests find the copy as bundled.
class CRestoredFile
{
public:
    explicit CRestoredFile(const std::filesystem::path& file) : m_File(std::filesystem::absolute(file))
    {
        std::ifstream in(m_File, std::ios::binary);
        m_Existed = static_cast<bool>(in);
        m_Text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ~CRestoredFile()
    {
        if (m_Existed) {
            std::ofstream(m_File, std::ios::binary | std::ios::trunc) << m_Text;
        } else {
            std::error_code ec;
            std::filesystem::remove(m_File, ec);
        }
    }
    CRestoredFile(const CRestoredFile&) = delete;
    CRestoredFile& operator=(const CRestoredFile&) = delete;

private:
    std::filesystem::path m_File;
    std::string m_Text;
    bool m_Existed = false;
};
} // namespace QuorTest
