#pragma once
// What the fuzz targets share: a private folder for the files a reader must
// find on disk (removed at exit), the per-user folders pointed into it so no
// target touches the real home, and a copy of the bundled game folder for
// the readers that need the definitions. Nothing is written into the source
// tree.

#include "engine/services/MemoryLog.h"
#include "tests/platform/TempGameFolder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace FuzzSupport
{

inline std::filesystem::path& FolderPath()
{
    static std::filesystem::path s_Folder;
    return s_Folder;
}

inline void RemoveFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(FolderPath(), ec);
}

// The process's folder, made (and HOME, XDG_* and the runtime folder pointed
// into it) on first use.
inline const std::filesystem::path& Folder()
{
    std::filesystem::path& folder = FolderPath();
    if (folder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor_fuzz_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        folder = pattern;
        std::filesystem::create_directories(folder / "home");
        std::filesystem::create_directories(folder / "run");
        ::setenv("HOME", (folder / "home").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"}) {
            ::unsetenv(name);
        }
        ::setenv("QUOR_HEADLESS", "1", 1);
        std::atexit(&RemoveFolder);
    }
    return folder;
}

// Writes the input to a file of the folder and returns its path.
inline std::string WriteInput(const char* name, const uint8_t* data, size_t size)
{
    const std::filesystem::path path = Folder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

// The memory log writes into the folder, from the first call on.
inline void LogIntoFolder()
{
    static const bool s_Done = [] {
        CMemoryLog::Instance().SetLogFolder(Folder().string());
        return true;
    }();
    (void)s_Done;
}

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies the bundled game folder into the folder once and makes it the
// working folder, so relative "data/..." names resolve as in the game.
inline void EnterGameFolder()
{
    static bool s_Entered = false;
    if (s_Entered) {
        return;
    }
    s_Entered = true;
    const std::filesystem::path copy = Folder() / "game";
    QuorTest::CopyGameFolder(QUOR_GAME_DIR, copy);
    std::filesystem::current_path(copy);
}

} // namespace FuzzSupport
