#pragma once
// The tests that read the bundled game folder run in a copy of it: whatever
// the code under test writes into its working folder (the footprint log,
// settings, saves) then never lands in the source tree. The copy is made
// once per test process (ctest runs every test in a process of its own) and
// removed when that process ends; a forked child leaves it to its parent.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace QuorTest
{

struct SGameFolderCopy
{
    std::filesystem::path m_Folder;
    pid_t m_Owner = 0;
};

inline SGameFolderCopy& GameFolderCopy()
{
    static SGameFolderCopy s_Copy;
    return s_Copy;
}

inline void RemoveGameFolderCopy()
{
    SGameFolderCopy& copy = GameFolderCopy();
    if (copy.m_Owner == ::getpid()) {
        std::error_code ec;
        std::filesystem::remove_all(copy.m_Folder, ec);
    }
}

// The copy of source ("game" of the source tree), made on the first call.
inline std::filesystem::path GameFolderCopyOf(const std::filesystem::path& source)
{
    SGameFolderCopy& copy = GameFolderCopy();
    if (copy.m_Folder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor_game_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        copy.m_Folder = pattern;
        copy.m_Owner = ::getpid();
        std::atexit(&RemoveGameFolderCopy);
        std::filesystem::copy(source, copy.m_Folder / "game", std::filesystem::copy_options::recursive);
    }
    return copy.m_Folder / "game";
}

// Makes the copy of source the working folder.
inline void EnterGameFolderCopy(const std::filesystem::path& source)
{
    std::filesystem::current_path(GameFolderCopyOf(source));
}

} // namespace QuorTest
