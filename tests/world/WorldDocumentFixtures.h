#pragma once
// Hand-shaped world documents and small helpers of the world tests: the text
// form ends every element with a line break, which the fixtures leave out,
// and stores raw values (wide texts, integer lists, colours) as a counted
// "CDATA[" block.

#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace WorldFixtures {

// The text without its line breaks.
inline std::string Compact(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n')
            out.push_back(c);
    return out;
}

// An element holding text.
inline std::string El(const std::string& name, const std::string& body)
{
    return "<" + name + ">" + body + "</" + name + ">";
}

// A raw value as the text form stores it.
inline std::string Raw(const void* data, size_t size)
{
    std::string out = "CDATA[";
    const uint32 count = static_cast<uint32>(size);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((count >> shift) & 0xff));
    out.append(static_cast<const char*>(data), size);
    return out + "]";
}

// A wide text in its raw UTF-16 form (the empty text has no block).
inline std::string Wide(const std::u16string& text)
{
    if (text.empty())
        return "";
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xff));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return Raw(bytes.data(), bytes.size());
}

// What writer writes into a text archive, without line breaks.
inline std::string WriteText(const std::function<void(CInOut&)>& writer)
{
    CTestMemoryFile file;
    {
        CInOut ar;
        EXPECT_TRUE(ar.Open(&file, false, true, false));
        writer(ar);
    }
    return Compact(file.Text());
}

// Reads text with reader (an archive over the text's tree).
inline void ReadText(const std::string& text, const std::function<void(CInOut&)>& reader)
{
    CTestMemoryFile file(text);
    CInOut ar;
    ASSERT_TRUE(ar.Open(&file, true, true, false));
    reader(ar);
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A fresh temporary folder, removed again at the end of the test.
class CTempFolder {
public:
    CTempFolder()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Path = std::filesystem::temp_directory_path() /
                 (std::string("quor_world_") + info->test_suite_name() + "_" + info->name() + "_" +
                  std::to_string(::getpid()));
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~CTempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    const std::filesystem::path& Path() const { return m_Path; }
    std::u16string Wide(const std::string& name) const
    {
        const std::string text = (m_Path / name).string();
        return std::u16string(text.begin(), text.end());
    }

private:
    std::filesystem::path m_Path;
};

} // namespace WorldFixtures
