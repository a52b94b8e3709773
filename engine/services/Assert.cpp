#include "engine/services/Assert.h"

#include "platform/DebugOutput.h"
#include "platform/LocalTime.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace ZQAssert {

namespace {

std::mutex s_Mutex; // guards the folder, the name and the file writes
std::string s_LogFolder;
std::string s_ProgramName = "Quor4";
std::atomic<AssertHandler> s_Handler{nullptr};

// An assert raised while a report of the same thread is being written (by the
// handler, say) is written to the debugger output only, so it can not recurse.
thread_local int32 t_ReportDepth = 0;

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    char last = folder.back();
    if (last == '/' || last == '\\')
        return folder + name;
    return folder + "/" + name;
}

// Appends so that two asserts in the same second share one file and lose nothing.
std::string WriteLog(const std::string& message)
{
    Platform::SLocalTime now;
    if (!Platform::GetLocalTime(now))
        now = Platform::SLocalTime {};

    std::lock_guard<std::mutex> guard(s_Mutex);
    char name[512];
    std::snprintf(name, sizeof(name), "ASSERT_%s_%04d-%02d-%02d-%02d-%02d-%02d.log", s_ProgramName.c_str(),
                  now.m_Year, now.m_Month, now.m_Day, now.m_Hour, now.m_Minute, now.m_Second);
    std::string path = JoinPath(s_LogFolder, name);
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
        return std::string();
    bool ok = std::fwrite(message.data(), 1, message.size(), file) == message.size();
    ok = (std::fclose(file) == 0) && ok;
    return ok ? path : std::string();
}

// Writes the log and asks the handler; returns its answer.
EAssertAction Raise(const char* file, int32 line, const char* fileTimeStamp, const char* prettyFunction,
                    const char* text, bool fatal)
{
    std::string function = ShortFunctionName(prettyFunction);
    std::string message = FormatText(file, line, fileTimeStamp, function.c_str(), text);
    Platform::OutputDebugString(message.c_str());
    if (t_ReportDepth > 0)
        return fatal ? ASSERT_ABORT : ASSERT_CONTINUE;

    ++t_ReportDepth;
    std::string logFile = WriteLog(message);
    SAssertReport report;
    report.m_File = file ? file : "";
    report.m_Line = line;
    report.m_FileTimeStamp = fileTimeStamp ? fileTimeStamp : "";
    report.m_Function = function.c_str();
    report.m_Text = text ? text : "";
    report.m_Message = message.c_str();
    report.m_LogFile = logFile.c_str();
    report.m_Fatal = fatal;
    AssertHandler handler = s_Handler.load();
    EAssertAction action = handler ? handler(report) : ASSERT_CONTINUE;
    --t_ReportDepth;
    return action;
}

} // namespace

void SetLogFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(s_Mutex);
    s_LogFolder = folder;
}

std::string GetLogFolder()
{
    std::lock_guard<std::mutex> guard(s_Mutex);
    return s_LogFolder;
}

void SetProgramName(const std::string& name)
{
    std::lock_guard<std::mutex> guard(s_Mutex);
    s_ProgramName = name;
}

std::string GetProgramName()
{
    std::lock_guard<std::mutex> guard(s_Mutex);
    return s_ProgramName;
}

AssertHandler SetHandler(AssertHandler handler)
{
    return s_Handler.exchange(handler);
}

std::string FormatText(const char* file, int32 line, const char* fileTimeStamp, const char* function,
                       const char* text)
{
    // "Ein Assert ist aufgetreten:\nFile: %s(%d)\nFileTimeStamp: %s\nFunction: %s: %s\n"
    std::string out = "Ein Assert ist aufgetreten:\nFile: ";
    out += file ? file : "";
    out += "(" + std::to_string(line) + ")\nFileTimeStamp: ";
    out += fileTimeStamp ? fileTimeStamp : "";
    out += "\nFunction: ";
    out += function ? function : "";
    out += ": ";
    out += text ? text : "";
    out += "\n";
    return out;
}

std::string ShortFunctionName(const char* prettyFunction)
{
    if (!prettyFunction)
        return std::string();
    std::string full = prettyFunction;
    // clang spells the unnamed namespace with brackets that would read as a
    // parameter list; gcc's spelling has none.
    static const std::string kClangAnonymous = "(anonymous namespace)";
    for (size_t at = full.find(kClangAnonymous); at != std::string::npos; at = full.find(kClangAnonymous, at))
        full.replace(at, kClangAnonymous.size(), "{anonymous}");

    // The parameter list starts at the first '(' outside template brackets;
    // an operator's own symbol ("operator()", "operator<") is stepped over.
    size_t end = full.size();
    size_t operatorAt = std::string::npos;
    int32 angle = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        if (full.compare(i, 8, "operator") == 0 && (i == 0 || full[i - 1] == ':' || full[i - 1] == ' ')) {
            operatorAt = i;
            size_t j = i + 8;
            if (full.compare(j, 2, "()") == 0)
                j += 2;
            while (j < full.size() && full[j] != '(')
                ++j;
            i = j - 1;
            continue;
        }
        char c = full[i];
        if (c == '<')
            ++angle;
        else if (c == '>' && angle > 0)
            --angle;
        else if (c == '(' && angle == 0) {
            end = i;
            break;
        }
    }

    // The name starts after the last space outside template brackets before
    // it (or before its operator word).
    size_t scanFrom = (operatorAt != std::string::npos && operatorAt < end) ? operatorAt : end;
    size_t begin = 0;
    angle = 0;
    for (size_t i = scanFrom; i > 0; --i) {
        char c = full[i - 1];
        if (c == '>')
            ++angle;
        else if (c == '<' && angle > 0)
            --angle;
        else if (c == ' ' && angle == 0) {
            begin = i;
            break;
        }
    }
    std::string name = full.substr(begin, end - begin);
    while (!name.empty() && (name.front() == '*' || name.front() == '&'))
        name.erase(name.begin());
    return name;
}

void Report(const char* file, int32 line, const char* fileTimeStamp, const char* prettyFunction, const char* text)
{
    if (Raise(file, line, fileTimeStamp, prettyFunction, text, false) == ASSERT_ABORT)
        std::abort();
}

void Fatal(const char* file, int32 line, const char* fileTimeStamp, const char* prettyFunction, const char* text)
{
    Raise(file, line, fileTimeStamp, prettyFunction, text, true);
    std::abort();
}

} // namespace ZQAssert
