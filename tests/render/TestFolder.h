#pragma once
// Test folders of the render tests: a fresh folder in the temporary folder,
// small files written and read back, and a scope that works inside one.

#include "platform/PlatformTypes.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace QuorTest
{

// A fresh folder per call, removed by the owner.
inline std::filesystem::path NewTestFolder(const char* stem)
{
    static std::atomic<int32> s_Counter {0};
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
        (std::string(stem) + "-" + std::to_string(::getpid()) + "-" + std::to_string(s_Counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void WriteTextFile(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string ReadTextFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A fresh folder that is the working folder while the scope lives; the
// folder goes with it.
class CWorkingFolder
{
public:
    explicit CWorkingFolder(const char* stem) : m_Folder(NewTestFolder(stem)), m_Previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(m_Folder);
    }
    ~CWorkingFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_Previous, ignored);
        std::filesystem::remove_all(m_Folder, ignored);
    }
    CWorkingFolder(const CWorkingFolder&) = delete;
    CWorkingFolder& operator=(const CWorkingFolder&) = delete;

    // Writes a file below the folder, making its folders.
    void Write(const std::string& relative, const std::string& text) const { WriteTextFile(m_Folder / relative, text); }
    const std::filesystem::path& Path() const { return m_Folder; }

private:
    std::filesystem::path m_Folder;
    std::filesystem::path m_Previous;
};

} // namespace QuorTest
