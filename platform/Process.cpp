/*
 * Splits a command line into arguments, starts a program from such a list and finds the name of
 * the running executable. The splitter follows the Windows quoting rules and appends to the list
 * it is given. Starting reports only whether the program could be launched: its exit status is
 * dropped, even when the call waits for the end.
 */
#include "platform/Process.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Platform
{

void SplitCommandLine(const std::string& text, std::vector<std::string>& argv)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n)
    {
        while (i < n && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= n)
            break;
        std::string word;
        bool quoted = false;
        while (i < n && (quoted || (text[i] != ' ' && text[i] != '\t')))
        {
            if (text[i] == '\\')
            {
                size_t slashes = 0;
                while (i < n && text[i] == '\\')
                {
                    ++slashes;
                    ++i;
                }
                // With an even count the quote is not consumed here; the next turn handles it as
                // an ordinary quote. Two backslashes and a quote thus add one backslash and toggle
                // quoting, while three add one backslash and a literal quote.
                if (i < n && text[i] == '"')
                {
                    // 2k backslashes + quote: k backslashes and a quote toggle;
                    // 2k+1: k backslashes and a literal quote.
                    word.append(slashes / 2, '\\');
                    if (slashes % 2)
                    {
                        word.push_back('"');
                        ++i;
                    }
                }
                else
                {
                    word.append(slashes, '\\');
                }
                continue;
            }
            if (text[i] == '"')
            {
                // "" inside quotes is one literal quote.
                if (quoted && i + 1 < n && text[i + 1] == '"')
                {
                    word.push_back('"');
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            word.push_back(text[i]);
            ++i;
        }
        // Reached even for an empty word, so "" on its own passes an empty argument.
        argv.push_back(word);
    }
}

bool StartProcess(const std::vector<std::string>& argv, bool wait)
{
    if (argv.empty() || argv[0].empty())
        return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The list has to end in a null pointer. The others point into the caller's strings, which
    // must stay unchanged until the spawn returns.
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0)
        return false;
    // The pid is captured by value because the detached thread can outlive this call. A wait
    // interrupted by a signal is retried.
    auto reap = [pid]() {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
    };
    if (wait)
        reap();
    else
        // Reaped in the background so that no zombie is left behind.
        std::thread(reap).detach();
    return true;
}

std::string GetProgramFileStem()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return std::string();
    // readlink writes no NUL, so the length it returned bounds the text.
    std::string path(buffer, static_cast<size_t>(n));
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // Only the last ending goes, so "game.x86.bin" becomes "game.x86"; a name whose only dot comes
    // first stays whole.
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

} // namespace Platform
