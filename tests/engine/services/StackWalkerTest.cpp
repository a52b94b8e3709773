/*
 * Checks stack walks on the calling thread, first through a recording subclass of StackWalker and
 * then through the shared CZQStackWalker, which writes to a file, a stream or a text. Non-inlined
 * probe functions put known names on the stack, and the tests look for those names in the frames
 * or output. A walk reports set-up, modules, frames and a closing entry through virtual handlers.
 * The CZQStackWalker tests set output pointers on one shared object, so each must clear them
 * before its locals go away.
 */
#include "engine/services/StackWalker.h"
#include "engine/services/ZQStackWalker.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Keeps what each handler receives, then forwards to the base handler, whose text arrives in
// OnOutput. Without the forwarding, m_Lines would miss the set-up, module and frame lines that the
// output test counts.
class CRecordingWalker : public StackWalker {
public:
    explicit CRecordingWalker(int32 options) : StackWalker(options) {}

    std::vector<std::string> m_Lines;
    std::vector<SCallstackEntry> m_Frames;
    std::vector<ECallstackEntryType> m_Types;
    int32 m_Modules = 0;
    int32 m_SymInits = 0;
    int32 m_Errors = 0;

protected:
    void OnSymInit(const char* searchPath, DWORD symOptions, const char* userName) override
    {
        ++m_SymInits;
        StackWalker::OnSymInit(searchPath, symOptions, userName);
    }
    void OnLoadModule(const char* imagePath, const char* moduleName, uint64 baseAddress, DWORD size, DWORD result,
        const char* symbolType, const char* symbolFile, uint64 fileVersion) override
    {
        ++m_Modules;
        StackWalker::OnLoadModule(imagePath, moduleName, baseAddress, size, result, symbolType, symbolFile,
            fileVersion);
    }
    void OnCallstackEntry(ECallstackEntryType type, const SCallstackEntry& entry) override
    {
        m_Types.push_back(type);
        // The closing entry carries no frame, so it is noted in m_Types but left out of m_Frames.
        if (type != LastEntry)
            m_Frames.push_back(entry);
        StackWalker::OnCallstackEntry(type, entry);
    }
    void OnDbgHelpErr(const char* function, DWORD error, uint64 address) override
    {
        ++m_Errors;
        StackWalker::OnDbgHelpErr(function, error, address);
    }
    void OnOutput(const char* text) override { m_Lines.push_back(text); }
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // If the file can't be opened, nothing is inserted and the result is an empty string, which
    // makes the caller's searches fail.
    text << in.rdbuf();
    return text.str();
}

std::string MakeTempFolder()
{
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/quor_walkerXXXXXX";
    const char* folder = mkdtemp(pattern);
    return folder ? std::string(folder) : std::string();
}

} // namespace

// Exported and not inlined, so the walk must name them.
__attribute__((noinline)) bool StackWalkerProbeInner(StackWalker& walker)
{
    bool result = walker.ShowCallstack();
    // Having something to do after the call keeps the compiler from making it a tail jump, which
    // would remove this function's frame before the walk.
    asm volatile("" ::: "memory");
    return result;
}

__attribute__((noinline)) bool StackWalkerProbeOuter(StackWalker& walker)
{
    bool result = StackWalkerProbeInner(walker);
    asm volatile("" ::: "memory");
    return result;
}

__attribute__((noinline)) bool CrashLogProbe(int file)
{
    // Even with nullptr as the second argument the current stack is walked, which is how this
    // function's name gets into the log.
    bool result = CZQStackWalker::Instance()->WriteCallstackToFile(file, nullptr);
    asm volatile("" ::: "memory");
    return result;
}

TEST(StackWalker, WalkStartsAtTheCallerWithItsName)
{
    CRecordingWalker walker(STACKWALK_VERBOSE);
    ASSERT_TRUE(StackWalkerProbeOuter(walker));
    // Three is the least possible here: the two probes and the test body that called them.
    ASSERT_GE(walker.m_Frames.size(), 3u);
    // Frame 0 is the function that called ShowCallstack, so the walker's own frames must not
    // appear.
    EXPECT_NE(walker.m_Frames[0].m_Name.find("StackWalkerProbeInner"), std::string::npos) << walker.m_Frames[0].m_Name;
    EXPECT_NE(walker.m_Frames[1].m_Name.find("StackWalkerProbeOuter"), std::string::npos) << walker.m_Frames[1].m_Name;
    // This ties the test to the name of its executable, so renaming that target means changing
    // this text as well.
    EXPECT_NE(walker.m_Frames[0].m_ModuleName.find("test_engine_services"), std::string::npos);
    EXPECT_EQ(walker.m_Types.front(), StackWalker::FirstEntry);
    EXPECT_EQ(walker.m_Types.back(), StackWalker::LastEntry);
    EXPECT_EQ(walker.m_Types[1], StackWalker::NextEntry);
    EXPECT_EQ(walker.m_Errors, 0);
}

TEST(StackWalker, OutputHasSetUpModuleAndFrameLines)
{
    CRecordingWalker walker(STACKWALK_VERBOSE);
    ASSERT_TRUE(StackWalkerProbeOuter(walker));
    ASSERT_FALSE(walker.m_Lines.empty());
    EXPECT_EQ(walker.m_SymInits, 1);
    EXPECT_NE(walker.m_Lines[0].find("SymInit"), std::string::npos);
    EXPECT_GE(walker.m_Modules, 2);
    // Set-up, modules, then one line per frame, each a whole line.
    ASSERT_EQ(walker.m_Lines.size(), 1 + walker.m_Modules + walker.m_Frames.size());
    for (const std::string& line : walker.m_Lines)
        EXPECT_EQ(line.back(), '\n');
    const std::string& firstFrame = walker.m_Lines[1 + walker.m_Modules];
    EXPECT_NE(firstFrame.find("StackWalkerProbeInner"), std::string::npos) << firstFrame;
}

TEST(StackWalker, OptionsChooseModulesAndSymbols)
{
    CRecordingWalker bare(0);
    ASSERT_TRUE(StackWalkerProbeOuter(bare));
    EXPECT_EQ(bare.m_Modules, 0);
    ASSERT_FALSE(bare.m_Frames.empty());
    EXPECT_TRUE(bare.m_Frames[0].m_Name.empty());
    // With no options the walk still finds frames and their offsets, and only the names stay
    // empty.
    EXPECT_NE(bare.m_Frames[0].m_Offset, 0u);

    CRecordingWalker symbols(STACKWALK_SYMBOLS);
    ASSERT_TRUE(StackWalkerProbeOuter(symbols));
    EXPECT_EQ(symbols.m_Modules, 0);
    // The symbol option alone is enough for names, with no module reported.
    EXPECT_NE(symbols.m_Frames[0].m_Name.find("StackWalkerProbeInner"), std::string::npos);
}

TEST(StackWalker, OtherThreadsAreRefused)
{
    CRecordingWalker walker(STACKWALK_VERBOSE);
    // The next id serves merely as one that differs from this thread's. The refusal is reported
    // once as an error and leaves the walker usable, as the last check shows.
    EXPECT_FALSE(walker.ShowCallstack(Platform::GetCurrentThreadId() + 1));
    EXPECT_EQ(walker.m_Errors, 1);
    EXPECT_TRUE(walker.m_Frames.empty());
    EXPECT_TRUE(walker.ShowCallstack(Platform::GetCurrentThreadId()));
}

TEST(ZQStackWalker, UsesEveryOptionAndIgnoresErrors)
{
    CZQStackWalker* walker = CZQStackWalker::Instance();
    EXPECT_EQ(walker->GetOptions(), 15);
    CZQString text;
    walker->m_OutputText = &text;
    EXPECT_FALSE(walker->ShowCallstack(Platform::GetCurrentThreadId() + 1));
    // The same refusal reaches the recording walker's error handler, but here it must leave no
    // text.
    EXPECT_EQ(text.GetLength(), 0);
    // The walker outlives this test, and a pointer left to the local text would dangle.
    walker->m_OutputText = nullptr;
}

TEST(ZQStackWalker, OutputGoesToFileThenStreamThenText)
{
    CZQStackWalker* walker = CZQStackWalker::Instance();
    CZQString text;
    walker->m_OutputText = &text;
    ASSERT_TRUE(walker->ShowCallstack());
    EXPECT_NE(std::string(text.GetString()).find("SymInit"), std::string::npos);

    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    walker->m_OutputStream = stream;
    CZQString untouched;
    // Both targets are set now, and the stream must win: output goes to one target, not to each of
    // them.
    walker->m_OutputText = &untouched;
    ASSERT_TRUE(walker->ShowCallstack());
    EXPECT_GT(std::ftell(stream), 0);
    EXPECT_EQ(untouched.GetLength(), 0);
    // Detached before fclose, so that no later walk writes to a closed stream.
    walker->m_OutputStream = nullptr;
    walker->m_OutputText = nullptr;
    std::fclose(stream);
}

TEST(ZQStackWalker, CrashLogIsAppendedInTheGivenFolder)
{
    std::string folder = MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    std::string path = folder + "/QuorCrash.log";
    {
        std::ofstream earlier(path, std::ios::binary);
        earlier << "earlier crash\r\n";
    }
    CZQStackWalker* walker = CZQStackWalker::Instance();
    CZQString text;
    // The text stays attached during the crash log to show that an open file takes precedence over
    // it.
    walker->m_OutputText = &text;
    int file = CZQStackWalker::OpenCrashLog(folder.c_str());
    ASSERT_GE(file, 0);
    EXPECT_TRUE(CrashLogProbe(file));
    // WriteCallstackToFile sets its file only for the duration of the walk. Resetting it to -1
    // keeps later output away from a descriptor the caller is about to close.
    EXPECT_EQ(walker->m_OutputFile, -1);
    EXPECT_TRUE(CZQStackWalker::CloseCrashLog(file));
    // The file took the walk, the text nothing.
    EXPECT_EQ(text.GetLength(), 0);
    walker->m_OutputText = nullptr;

    std::string log = ReadAll(path);
    // Searching backwards from position 0 can only match at the very start, so this proves the
    // earlier text was neither truncated nor overwritten.
    EXPECT_EQ(log.rfind("earlier crash\r\n", 0), 0u);
    EXPECT_NE(log.find("SymInit"), std::string::npos);
    EXPECT_NE(log.find("CrashLogProbe"), std::string::npos);
    // The log has to go first, because rmdir removes only empty folders.
    std::remove(path.c_str());
    rmdir(folder.c_str());
}

TEST(ZQStackWalker, CrashLogFailsWithoutItsFolder)
{
    // A missing folder is not created, and opening gives -1. Writing and closing both accept that
    // value and return false, so a failed open can be passed along.
    EXPECT_EQ(CZQStackWalker::OpenCrashLog("/tmp/quor_no_such_folder_for_walker/sub"), -1);
    EXPECT_FALSE(CZQStackWalker::Instance()->WriteCallstackToFile(-1, nullptr));
    EXPECT_FALSE(CZQStackWalker::CloseCrashLog(-1));
}
