#include "base/Debug.h"

#include "base/Format.h"
#include "base/Locks.h"
#include "platform/DebugOutput.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace Pivra {

namespace {

struct DebugState {
    CriticalSection m_Lock{4096};
    std::atomic<bool> m_LockRequested{false};
    std::atomic<bool> m_LockInEffect{false};
    DebugSink m_Sinks[16];
    uint32 m_Count = 0;
};

std::atomic<uint32> g_DebuggerMode{2};
std::atomic<uint32> g_StdoutMode{2};
std::atomic<bool> g_AssertsEnabled{true};
std::atomic<AssertHandler> g_AssertHandler{nullptr};

DebugState& State()
{
    // Lives until the process ends: output may come from destructors at exit.
    static DebugState* state = [] {
        auto* created = new DebugState;
        created->m_Sinks[0] = DebugSink{&DebuggerSink, 0, 0, &StandardDispatch};
        created->m_Count = 1;
        return created;
    }();
    return *state;
}

// Takes the table lock when locking is (or has just become) in effect.
bool EnterTable(DebugState& state)
{
    if (!state.m_LockInEffect.load()) {
        if (!state.m_LockRequested.load())
            return false;
        state.m_LockInEffect.store(true);
    }
    state.m_Lock.Enter();
    return true;
}

bool AnyLowChannel(uint32 channelMask)
{
    return (channelMask & 0x00FFFFFFu) != 0;
}

} // namespace

void StandardDispatch(const DebugSink* entry, uint32 channelMask, const char* text)
{
    if (entry && entry->m_Function)
        entry->m_Function(channelMask, text);
}

void InitDebugOutput()
{
    State();
}

void DebugOutput(uint32 channelMask, const char* text)
{
    DebugState& state = State();
    bool locked = EnterTable(state);
    for (uint32 i = 0; i < state.m_Count; ++i)
        if (state.m_Sinks[i].m_Dispatch)
            state.m_Sinks[i].m_Dispatch(&state.m_Sinks[i], channelMask, text);
    if (locked)
        state.m_Lock.Leave();
}

void DebugPrintChannelV(uint32 channelMask, const char* format, va_list arguments)
{
    char buffer[1024];
    FormatText(buffer, sizeof(buffer), format, arguments);
    DebugOutput(channelMask, buffer);
}

void DebugPrintChannel(uint32 channelMask, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    DebugPrintChannelV(channelMask, format, arguments);
    va_end(arguments);
}

void DebugPrint(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    DebugPrintChannelV(kChannelPlain, format, arguments);
    va_end(arguments);
}

bool DebugWrite(const char* text, uint32 length, uint32* written)
{
    if (written)
        *written = length;
    if (!text)
        return true;
    if (text[length] == '\0') {
        DebugOutput(kChannelPlain, text);
        return true;
    }
    char piece[1025];
    for (uint32 done = 0; done < length;) {
        uint32 count = length - done < 1024 ? length - done : 1024;
        std::memcpy(piece, text + done, count);
        piece[count] = '\0';
        DebugOutput(kChannelPlain, piece);
        done += count;
    }
    return true;
}

bool AddDebugSink(const DebugSink& entry)
{
    DebugState& state = State();
    bool locked = EnterTable(state);
    bool added = state.m_Count < 16;
    if (added)
        state.m_Sinks[state.m_Count++] = entry;
    if (locked)
        state.m_Lock.Leave();
    return added;
}

bool AddDebugFunction(DebugSinkFunction function)
{
    return AddDebugSink(DebugSink{function, 0, 0, &StandardDispatch});
}

bool RemoveDebugSink(const DebugSink& entry)
{
    DebugState& state = State();
    bool locked = EnterTable(state);
    bool removed = false;
    for (uint32 i = 0; i < state.m_Count; ++i) {
        if (state.m_Sinks[i].m_Function == entry.m_Function && state.m_Sinks[i].m_User2 == entry.m_User2) {
            for (uint32 j = i + 1; j < state.m_Count; ++j)
                state.m_Sinks[j - 1] = state.m_Sinks[j];
            --state.m_Count;
            removed = true;
            break;
        }
    }
    if (locked)
        state.m_Lock.Leave();
    return removed;
}

bool RemoveDebugFunction(DebugSinkFunction function)
{
    return RemoveDebugSink(DebugSink{function, 0, 0, &StandardDispatch});
}

void EnableDebugOutputLock()
{
    State().m_LockRequested = true;
}

uint32 GetDebugSinkCount()
{
    return State().m_Count;
}

void DebuggerSinkText(const char* text)
{
    // Without a debugger the text would only clutter standard error.
    if (g_DebuggerMode.load() == 2 && text && Platform::IsDebuggerAttached())
        Platform::OutputDebugString(text);
}

void DebuggerSink(uint32 channelMask, const char* text)
{
    if (AnyLowChannel(channelMask))
        DebuggerSinkText(text);
}

void StdoutSinkText(const char* text)
{
    if (g_StdoutMode.load() == 2 && text) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
}

void StdoutSink(uint32 channelMask, const char* text)
{
    if (AnyLowChannel(channelMask))
        StdoutSinkText(text);
}

void SetDebuggerOutputMode(uint32 mode)
{
    g_DebuggerMode.store(mode);
}

void SetStdoutOutputMode(uint32 mode)
{
    g_StdoutMode.store(mode);
}

int32 ReportAssert(const char* first, const char* second, const char* file, uint32 line)
{
    AssertHandler handler = g_AssertHandler.load();
    return (handler ? handler : &DefaultAssertHandler)(first, second, file, line);
}

AssertHandler SetAssertHandler(AssertHandler handler, bool keepCustom)
{
    AssertHandler current = g_AssertHandler.load();
    if (keepCustom && current && current != &DefaultAssertHandler)
        return current;
    g_AssertHandler.store(handler);
    return current ? current : &DefaultAssertHandler;
}

AssertHandler UseChannelAssertHandler()
{
    AssertHandler current = g_AssertHandler.load();
    if (!current || current == &DefaultAssertHandler)
        g_AssertHandler.store(&ChannelAssertHandler);
    return current;
}

AssertHandler GetAssertHandler()
{
    return g_AssertHandler.load();
}

void EnableAsserts(bool enabled)
{
    g_AssertsEnabled.store(enabled);
}

bool AreAssertsEnabled()
{
    return g_AssertsEnabled.load();
}

namespace {
const char kAssertFormat[] = "\n\n%s(%u) : ASSERT FAILURE: %s(%s)\n";
} // namespace

int32 DefaultAssertHandler(const char* first, const char* second, const char* file, uint32 line)
{
    if (!g_AssertsEnabled.load())
        return 0;
    char buffer[512];
    PrintText(buffer, sizeof(buffer), kAssertFormat, file, line, first, second);
    std::fputs(buffer, stdout);
    std::fflush(stdout);
    if (g_DebuggerMode.load() == 2 && Platform::IsDebuggerAttached())
        Platform::OutputDebugString(buffer);
    // Breaking without a debugger would end the program.
    if (Platform::IsDebuggerAttached())
        Platform::BreakIntoDebugger();
    return 0;
}

int32 ChannelAssertHandler(const char* first, const char* second, const char* file, uint32 line)
{
    DebugPrintChannel(kChannelAssert, kAssertFormat, file, line, first, second);
    if (Platform::IsDebuggerAttached())
        Platform::BreakIntoDebugger();
    return 0;
}

} // namespace Pivra
