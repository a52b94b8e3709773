#pragma once
// Test helpers: a temporary folder per test, and environment variables that
// point the per-user folders into it, so no test touches the real home.

#include "tests/app/RunBound.h"
#include "tests/platform/TempGameFolder.h"

#include "app/MainControl.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <future>
#include <thread>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

// The crash handler's log a run left in its game folder ("QuorCrash.log",
// with the crashed thread's stack), headed for a failure message; empty
// when there is none. The folder goes with the test, so a failure shows it.
inline std::string CrashLogIn(const std::filesystem::path& gameFolder)
{
    std::ifstream in(gameFolder / "QuorCrash.log");
    if (!in)
        return std::string();
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return "\nQuorCrash.log:\n" + text;
}

// A start without a level runs the start-up screen (bit 0x40), whose frame
// covers the whole GUI screen. Cases that look at other drawings clear the bit
// right after InitInstance, as the end of the intro does, before any stage ran.
inline void SkipStartUpScreen()
{
    if (g_MainControl != nullptr)
        g_MainControl->m_Flags &= ~0x40;
}

// Gives a copy of the game folder a small window: its "engine.ini", which
// the program reads while the user's folder has no settings of its own. A
// headless run that plays the map then draws its frames into few pixels
// (64 x 48, windowed) instead of the full screen of 1024 x 768 it takes
// without a display, at the same aspect ratio, so the camera sees the same.
// Its own quality column (level 4) is the default level's without the
// shadow maps, which would take a third of the drawing whatever the size.
inline void WriteSmallWindowSettings(const std::string& gameFolder)
{
    std::ofstream out(gameFolder + "/engine.ini", std::ios::trunc);
    out << "<InitFile><ScreenXSize>64</ScreenXSize><ScreenYSize>48</ScreenYSize>"
           "<ScreenFormat>1</ScreenFormat><QualityLevel>4</QualityLevel><RE_Shadows>0;1;1;2;0</RE_Shadows>"
           "</InitFile>\n";
}

// The environment a started program gets: the test process's, but the
// program draws as a headless run of its own does, with the software
// rasteriser on the calling thread, whatever the shell that started the
// tests set: the rasteriser's threads write into a fence the driver has
// already freed (see tests/GLTestEnvironment.cpp).
inline std::vector<std::string> StartedProgramEnvironment()
{
    std::vector<std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::strncmp(*entry, "LP_NUM_THREADS=", 15) != 0)
            variables.emplace_back(*entry);
    variables.emplace_back("LP_NUM_THREADS=0");
    return variables;
}

// The pointers of a list of "NAME=value" entries, ended by a null.
inline std::vector<char*> EnvironmentPointers(std::vector<std::string>& variables)
{
    std::vector<char*> pointers;
    for (std::string& variable : variables)
        pointers.push_back(variable.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the program headless in the folder, its output going to the file,
// with the arguments after its name; the child's id, -1 when none started.
inline pid_t StartProgramHeadless(const char* program, const std::string& folder, const std::string& output,
                                  const std::vector<std::string>& arguments)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(out, 2);
    if (::chdir(folder.c_str()) != 0)
        ::_exit(120);
    std::vector<std::string> variables = StartedProgramEnvironment();
    variables.emplace_back("QUOR_HEADLESS=1");
    std::vector<char*> environment = EnvironmentPointers(variables);
    std::vector<char*> argv {const_cast<char*>("Quor4")};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execve(program, argv.data(), environment.data());
    ::_exit(121);
}

// Waits at most the given time (an idle machine's, scaled as RunBound) for
// the child, killing it when the time is up; whether it ended by itself.
// The wait status goes to status.
inline bool WaitForChildBounded(pid_t child, int seconds, int& status)
{
    const auto until = std::chrono::steady_clock::now() + RunBound(seconds);
    status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return false;
}

class CAppTempFolder
{
public:
    CAppTempFolder()
    {
        std::random_device random;
        m_Path = std::filesystem::temp_directory_path() /
                 ("quor_app_test_" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_Path);
        Register(m_Path, true);
    }
    ~CAppTempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
        Register(m_Path, false);
    }
    std::string Path(const std::string& name = std::string()) const
    {
        return name.empty() ? m_Path.string() : (m_Path / name).string();
    }

private:
    // A death test's re-run child ends through exit() inside the test, so its
    // own folder's destructor never runs: folders still open at exit are
    // removed then, but only by the process that made them (a forked child
    // shares its parent's folder and must leave it).
    struct Made
    {
        std::filesystem::path m_Path;
        pid_t m_Maker;
    };
    static std::vector<Made>& Open()
    {
        static std::vector<Made> open;
        return open;
    }

public:
    // Also for a death test's child that ends by _Exit, where no exit handler runs.
    static void RemoveOpenAtExit()
    {
        for (const Made& made : Open()) {
            std::error_code ec;
            if (made.m_Maker == ::getpid())
                std::filesystem::remove_all(made.m_Path, ec);
        }
    }

private:
    static void Register(const std::filesystem::path& path, bool add)
    {
        // The list is made before the handler is installed, so it is
        // destroyed only after the handler has run.
        auto& open = Open();
        static const bool installed = std::atexit(RemoveOpenAtExit) == 0;
        (void)installed;
        if (add)
            open.push_back(Made {path, ::getpid()});
        else
            std::erase_if(open, [&path](const Made& made) { return made.m_Path == path; });
    }

    std::filesystem::path m_Path;
};

// Ends a death test's child, which must not destroy the program's singletons,
// after removing the temporary folders it made (no exit handler runs then).
[[noreturn]] inline void ExitChild(int code)
{
    CAppTempFolder::RemoveOpenAtExit();
    QuorTest::RemoveGameFolderCopy();
    std::_Exit(code);
}

// Sets (or, with nullopt, removes) a variable and restores it on destruction.
class CScopedEnv
{
public:
    CScopedEnv(const char* name, const std::optional<std::string>& value) : m_Name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_Old = old;
        }
        Apply(value);
    }
    ~CScopedEnv() { Apply(m_Old); }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    void Apply(const std::optional<std::string>& value)
    {
        if (value) {
            ::setenv(m_Name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(m_Name.c_str());
        }
    }
    std::string m_Name;
    std::optional<std::string> m_Old;
};

// A home in a temporary folder with every XDG variable cleared.
class CTempHome
{
public:
    CTempHome()
        : m_Home("HOME", m_Folder.Path("home")), m_Data("XDG_DATA_HOME", std::nullopt),
          m_Config("XDG_CONFIG_HOME", std::nullopt), m_Documents("XDG_DOCUMENTS_DIR", std::nullopt),
          m_Runtime("XDG_RUNTIME_DIR", m_Folder.Path("run"))
    {
        std::filesystem::create_directories(m_Folder.Path("home"));
        std::filesystem::create_directories(m_Folder.Path("run"));
    }
    std::string Home() const { return m_Folder.Path("home"); }
    std::string Path(const std::string& name) const { return m_Folder.Path(name); }

private:
    CAppTempFolder m_Folder;
    CScopedEnv m_Home;
    CScopedEnv m_Data;
    CScopedEnv m_Config;
    CScopedEnv m_Documents;
    CScopedEnv m_Runtime;
};

// Runs the action on a helper thread and fails the test (ending the process,
// since a hung wait can not be taken back) when it does not finish in time.
inline void RunBounded(const std::function<void()>& action, int seconds = 10)
{
    std::packaged_task<void()> task(action);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    const std::chrono::seconds bound = RunBound(seconds);
    if (done.wait_for(bound) != std::future_status::ready) {
        ADD_FAILURE() << "the action did not finish within " << bound.count() << " s (a hang)";
        std::fflush(stdout);
        std::_Exit(3);
    }
    runner.join();
    done.get();
}
