#pragma once
// Debug output of the base library (a table of sinks per channel mask) and
// its assertion reporting.
#include "platform/PlatformTypes.h"

#include <cstdarg>

namespace Pivra {

constexpr uint32 kChannelPlain = 1;
constexpr uint32 kChannelAssert = 16;

struct DebugSink;
using DebugSinkFunction = void (*)(uint32 channelMask, const char* text);
using DebugDispatchFunction = void (*)(const DebugSink* entry, uint32 channelMask, const char* text);

struct DebugSink {
    DebugSinkFunction m_Function = nullptr;
    uintptr_t m_User1 = 0;
    uintptr_t m_User2 = 0;
    DebugDispatchFunction m_Dispatch = nullptr;
};

void StandardDispatch(const DebugSink* entry, uint32 channelMask, const char* text);

void InitDebugOutput();
void DebugOutput(uint32 channelMask, const char* text);
void DebugPrintChannel(uint32 channelMask, const char* format, ...);
void DebugPrintChannelV(uint32 channelMask, const char* format, va_list arguments);
void DebugPrint(const char* format, ...);
bool DebugWrite(const char* text, uint32 length, uint32* written = nullptr);
bool AddDebugSink(const DebugSink& entry);
bool AddDebugFunction(DebugSinkFunction function);
bool RemoveDebugSink(const DebugSink& entry);
bool RemoveDebugFunction(DebugSinkFunction function);
void EnableDebugOutputLock();
uint32 GetDebugSinkCount();

void DebuggerSink(uint32 channelMask, const char* text);
void StdoutSink(uint32 channelMask, const char* text);
void DebuggerSinkText(const char* text);
void StdoutSinkText(const char* text);
void SetDebuggerOutputMode(uint32 mode);
void SetStdoutOutputMode(uint32 mode);

using AssertHandler = int32 (*)(const char* first, const char* second, const char* file, uint32 line);

int32 ReportAssert(const char* first, const char* second, const char* file, uint32 line);
AssertHandler SetAssertHandler(AssertHandler handler, bool keepCustom);
AssertHandler UseChannelAssertHandler();
AssertHandler GetAssertHandler();
void EnableAsserts(bool enabled);
bool AreAssertsEnabled();
int32 DefaultAssertHandler(const char* first, const char* second, const char* file, uint32 line);
int32 ChannelAssertHandler(const char* first, const char* second, const char* file, uint32 line);

} // namespace Pivra

// A failed condition of the base library: reported, and the caller goes on.
#define PIVRA_ASSERT(condition, text)                                                \
    ((condition) ? 0 : ::Pivra::ReportAssert(#condition, (text), __FILE__, __LINE__))
