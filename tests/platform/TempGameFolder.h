#pragma once
// The tests that read the bundled game folder run in a copy of it: whatever
// the code under test writes into its working folder (the footprint log,
// settings, saves) then never lands in the source tree. The copy is made
// once per test process (ctest runs every test in a process of its own) and
// removed when that process ends; a forked child leaves it to its parent.
// The holders' own copies (below) are removed the same way when a death
// test's child ends before their destructors run.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// The holders' copies still alive, each with the process that made it.
inline std::vector<SGameFolderCopy>& OpenPristineCopies()
{
    static std::vector<SGameFolderCopy> s_Open;
    return s_Open;
}

// Removes the copies this process made; for exit handlers and for a death
// test's child that ends by _Exit, where none runs.
inline void RemoveGameFolderCopy()
{
    const pid_t self = ::getpid();
    std::error_code ec;
    SGameFolderCopy& copy = GameFolderCopy();
    if (copy.m_Owner == self)
        std::filesystem::remove_all(copy.m_Folder, ec);
    for (const SGameFolderCopy& open : OpenPristineCopies())
        if (open.m_Owner == self)
            std::filesystem::remove_all(open.m_Folder, ec);
}

inline void InstallGameFolderRemoval()
{
    // The lists are made before the handler is installed, so they are
    // destroyed only after it has run.
    GameFolderCopy();
    OpenPristineCopies();
    static const bool s_Installed = std::atexit(&RemoveGameFolderCopy) == 0;
    (void)s_Installed;
}

// What a run of the game in the source tree leaves there, no part of the
// bundled data: the compiled GUI cache, the footprint log and the compiled
// shader cache. A copy's file times are those of the copying, so a stale GUI
// cache could look newer than the definitions and be loaded; the shader
// cache's index keeps the source times, so a copied one is always refused and
// emptied, and only what the developer last ran would differ between copies.
// Copies start without them, as a fresh clone does.
inline constexpr const char* kRunLeftovers[] = {"data/config/gui/quor.cdf", "MemoryLog.txt",
                                                "data/system/shaders/fxo"};

inline bool IsRunLeftover(const std::filesystem::path& relative)
{
    for (const char* leftover : kRunLeftovers)
        if (relative == std::filesystem::path(leftover))
            return true;
    return false;
}

inline void RemoveRunCaches(const std::filesystem::path& game)
{
    std::error_code ec;
    for (const char* leftover : kRunLeftovers)
        std::filesystem::remove_all(game / leftover, ec);
}

// Copies the game folder source to target (made here), without the run's
// leftovers; every test's copy of the whole folder is made here.
inline void CopyGameFolder(const std::filesystem::path& source, const std::filesystem::path& target)
{
    namespace fs = std::filesystem;
    fs::create_directories(target);
    for (auto it = fs::recursive_directory_iterator(source); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = it->path().lexically_relative(source);
        if (IsRunLeftover(relative)) {
            if (it->is_directory() && !it->is_symlink())
                it.disable_recursion_pending();
            continue;
        }
        const fs::path to = target / relative;
        if (it->is_symlink())
            fs::copy_symlink(it->path(), to);
        else if (it->is_directory())
            fs::create_directory(to);
        else
            fs::copy_file(it->path(), to);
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
        InstallGameFolderRemoval();
        CopyGameFolder(source, copy.m_Folder / "game");
    }
    // Every user starts without the caches an earlier test's run left in
    // the shared copy, as in a process of its own.
    RemoveRunCaches(copy.m_Folder / "game");
    return copy.m_Folder / "game";
}

// Makes the copy of source the working folder.
inline void EnterGameFolderCopy(const std::filesystem::path& source)
{
    std::filesystem::current_path(GameFolderCopyOf(source));
}

// A copy of source of the holder's own, the working folder while it lives:
// for the tests of the bundled data as shipped, which no file that another
// test of the process wrote into the shared copy may change.
class CPristineGameFolder
{
public:
    explicit CPristineGameFolder(const std::filesystem::path& source) : m_OldFolder(std::filesystem::current_path())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor_pristine_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_Folder = pattern;
        InstallGameFolderRemoval();
        OpenPristineCopies().push_back(SGameFolderCopy {m_Folder, ::getpid()});
        CopyGameFolder(source, m_Folder / "game");
        std::filesystem::current_path(m_Folder / "game");
    }
    ~CPristineGameFolder()
    {
        std::error_code ec;
        std::filesystem::current_path(m_OldFolder, ec);
        std::filesystem::remove_all(m_Folder, ec);
        std::erase_if(OpenPristineCopies(), [this](const SGameFolderCopy& open) { return open.m_Folder == m_Folder; });
    }
    CPristineGameFolder(const CPristineGameFolder&) = delete;
    CPristineGameFolder& operator=(const CPristineGameFolder&) = delete;

private:
    std::filesystem::path m_OldFolder;
    std::filesystem::path m_Folder;
};

} // namespace QuorTest
