#pragma once
// The tests of one process share one copy of the game folder, so a test that
// writes, replaces or removes a file there puts it back when it ends: a later
// test of the same process then reads the bundled data again. The guard
// notes each file's bytes and time, or that it was missing, and restores
// exactly that.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace QuorTest
{

class CScopedGameFiles
{
public:
    // Paths relative to the working folder at construction.
    CScopedGameFiles(std::initializer_list<std::filesystem::path> paths)
    {
        for (const std::filesystem::path& path : paths) {
            const std::filesystem::path absolute = std::filesystem::absolute(path);
            SFile file {absolute, std::nullopt, {}};
            if (std::ifstream in(absolute, std::ios::binary); in) {
                file.m_Bytes.emplace(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                std::error_code ec;
                file.m_Time = std::filesystem::last_write_time(absolute, ec);
            }
            m_Files.push_back(std::move(file));
        }
    }
    ~CScopedGameFiles()
    {
        for (const SFile& file : m_Files) {
            std::error_code ec;
            if (!file.m_Bytes) {
                std::filesystem::remove(file.m_Path, ec);
                continue;
            }
            std::ofstream(file.m_Path, std::ios::binary | std::ios::trunc) << *file.m_Bytes;
            std::filesystem::last_write_time(file.m_Path, file.m_Time, ec);
        }
    }
    CScopedGameFiles(const CScopedGameFiles&) = delete;
    CScopedGameFiles& operator=(const CScopedGameFiles&) = delete;

private:
    struct SFile
    {
        std::filesystem::path m_Path;
        std::optional<std::string> m_Bytes;
        std::filesystem::file_time_type m_Time;
    };
    std::vector<SFile> m_Files;
};

} // namespace QuorTest
