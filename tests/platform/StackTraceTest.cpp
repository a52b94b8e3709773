/*
 * Checks stack capture, the lookup of names and source positions, demangling and the list of
 * loaded modules. Small probe functions call each other to build a known chain of frames, and the
 * tests then look for the probes' names in the captured addresses. Frame 0 is the function that
 * called CaptureStackTrace, and higher indexes lead outward. The probes must stay real, separate
 * calls, since inlining one would remove its frame.
 */
#include "platform/StackTrace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Exported, not inlined, so the walk must find them by name.
__attribute__((noinline)) int32 StackTraceProbeInner(void** frames, int32 maxFrames, int32 skip)
{
    int32 count = Platform::CaptureStackTrace(frames, maxFrames, skip);
    // Work left after the call keeps it from becoming a tail call, which would take this
    // function's frame off the stack before the capture.
    asm volatile("" ::: "memory");
    return count;
}

__attribute__((noinline)) int32 StackTraceProbeOuter(void** frames, int32 maxFrames, int32 skip)
{
    int32 count = StackTraceProbeInner(frames, maxFrames, skip);
    asm volatile("" ::: "memory");
    return count;
}

namespace {

// Gives an empty name for a frame that cannot be resolved, so a search in it finds nothing and the
// expectation fails. Stepping back one byte matters when the call is the last instruction of a
// function, because the return address then already lies in the next one.
std::string FunctionAt(void* frame)
{
    Platform::SStackFrameInfo info;
    // Return addresses point behind the call.
    if (!Platform::ResolveStackFrame(static_cast<char*>(frame) - 1, info))
        return std::string();
    return info.m_Function;
}

} // namespace

TEST(StackTrace, FramesStartAtTheCallerAndNameIt)
{
    void* frames[Platform::kMaxStackFrames];
    int32 count = StackTraceProbeOuter(frames, Platform::kMaxStackFrames, 0);
    // The two probes and the test body make at least three frames.
    ASSERT_GE(count, 3);
    EXPECT_NE(FunctionAt(frames[0]).find("StackTraceProbeInner"), std::string::npos) << FunctionAt(frames[0]);
    EXPECT_NE(FunctionAt(frames[1]).find("StackTraceProbeOuter"), std::string::npos) << FunctionAt(frames[1]);
}

TEST(StackTrace, SkipAndLimitAreHonoured)
{
    void* frames[Platform::kMaxStackFrames];
    // A limit of 1 keeps only the innermost frame. Skipping 1 instead drops StackTraceProbeInner,
    // so StackTraceProbeOuter moves to index 0.
    ASSERT_EQ(StackTraceProbeOuter(frames, 1, 0), 1);
    EXPECT_NE(FunctionAt(frames[0]).find("StackTraceProbeInner"), std::string::npos);

    ASSERT_GE(StackTraceProbeOuter(frames, 4, 1), 1);
    EXPECT_NE(FunctionAt(frames[0]).find("StackTraceProbeOuter"), std::string::npos);

    // Without a buffer, or without room in it, nothing is captured and the count is 0.
    EXPECT_EQ(Platform::CaptureStackTrace(nullptr, 4, 0), 0);
    EXPECT_EQ(Platform::CaptureStackTrace(frames, 0, 0), 0);
}

TEST(StackTrace, ResolvedFrameNamesItsModule)
{
    void* frames[4];
    ASSERT_GE(StackTraceProbeOuter(frames, 4, 0), 1);
    Platform::SStackFrameInfo info;
    ASSERT_TRUE(Platform::ResolveStackFrame(static_cast<char*>(frames[0]) - 1, info));
    EXPECT_NE(info.m_ModulePath.find("test_platform"), std::string::npos) << info.m_ModulePath;
    EXPECT_NE(info.m_SymbolAddress, 0u);
    // The symbol address is where the function starts, so it cannot lie above an address inside
    // that function.
    EXPECT_LE(info.m_SymbolAddress, info.m_Address);
    EXPECT_FALSE(Platform::ResolveStackFrame(nullptr, info));
}

TEST(StackTrace, Demangling)
{
    EXPECT_EQ(Platform::DemangleSymbol("_ZN3Foo3barEv"), "Foo::bar()");
    // PPvii encodes the parameters: PPv is void**, and each i is an int. Names that are not
    // mangled, such as main, come back as they are, and null becomes an empty string.
    EXPECT_EQ(Platform::DemangleSymbol("_Z20StackTraceProbeOuterPPvii"), "StackTraceProbeOuter(void**, int, int)");
    EXPECT_EQ(Platform::DemangleSymbol("main"), "main");
    EXPECT_EQ(Platform::DemangleSymbol(""), "");
    EXPECT_EQ(Platform::DemangleSymbol(nullptr), "");
}

TEST(StackTrace, ModulesListTheProgramFirstAndTheCLibrary)
{
    std::vector<Platform::SModuleInfo> modules;
    // The callback copies each entry, so the list does not depend on the reference staying valid
    // after the call.
    Platform::EnumerateModules([&](const Platform::SModuleInfo& module) { modules.push_back(module); });
    ASSERT_GE(modules.size(), 2u);
    EXPECT_NE(modules[0].m_Path.find("test_platform"), std::string::npos) << modules[0].m_Path;
    bool libc = false;
    for (const auto& module : modules) {
        EXPECT_FALSE(module.m_Path.empty());
        if (module.m_Path.find("libc.so") != std::string::npos) {
            libc = true;
            EXPECT_GT(module.m_Size, 0u);
        }
    }
    EXPECT_TRUE(libc);
}

namespace {

// A function the linker does not export: only the debug information names it.
__attribute__((noinline)) int32 HiddenProbe(void** frames)
{
    // A limit of 2 has room for StackTraceProbeInner and this function, which puts this function
    // at index 1.
    int32 count = StackTraceProbeInner(frames, 2, 0);
    asm volatile("" ::: "memory");
    return count;
}

} // namespace

TEST(StackTrace, FramesNameTheirSourceFileAndLine)
{
    void* frames[4];
    // The call of StackTraceProbeInner in StackTraceProbeOuter is on line 18.
    ASSERT_GE(StackTraceProbeOuter(frames, 4, 0), 2);
    Platform::SStackFrameInfo info;
    ASSERT_TRUE(Platform::ResolveStackFrame(static_cast<char*>(frames[1]) - 1, info));
    EXPECT_NE(info.m_SourceFile.find("StackTraceTest.cpp"), std::string::npos) << info.m_SourceFile;
    // The expected value is tied to the layout of this source: lines added or removed above that
    // call shift it.
    EXPECT_EQ(info.m_SourceLine, 18);
    EXPECT_NE(info.m_Function.find("StackTraceProbeOuter"), std::string::npos);

    ASSERT_EQ(HiddenProbe(frames), 2);
    ASSERT_TRUE(Platform::ResolveStackFrame(static_cast<char*>(frames[1]) - 1, info));
    EXPECT_NE(info.m_Function.find("HiddenProbe"), std::string::npos) << info.m_Function;
    EXPECT_LE(info.m_SymbolAddress, info.m_Address);
}
