#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Generic/CoreResult.h"
#include "Modules/Core/Src/Generic/Logger.h"
#include "OvTestSupport.h"

#include <string>

namespace {

const char* const s_sourceFile = "tests/Modules/LoggerResultsTest";

class OvLoggerTest : public OvTest::OvFixture {};
class OvResultsTest : public OvTest::OvFixture {};

std::string text(const Pivra::PivraString& s)
{
    return std::string(s.Data() ? s.Data() : "", s.GetLength());
}

TEST_F(OvLoggerTest, MutedContextKeepsAssertionLines)
{
    Ov::Logger::mute("Core");
    Ov::Logger::mute("Core");
    Ov::Logger::log("Core", Ov::LOG_ERROR, "f", "g", 1, "silenced");
    // Only the whole name is muted.
    Ov::Logger::log("Cor", Ov::LOG_INFO, "f", "g", 2, "prefix");
    Ov::reportAssert(false, "task != NULL", "Modules/Core/Src/Generic/TaskManager", 77);
    Ov::reportAssert(true, "never", "x", 1);
    Ov::Logger::unmute("Core");
    Ov::Logger::log("Core", Ov::LOG_INFO, "f", "g", 3, "back");

    ASSERT_EQ(m_lines.size(), 3u);
    EXPECT_EQ(m_lines[0].message, "prefix");
    const OvTest::LoggedLine& assertion = m_lines[1];
    EXPECT_EQ(assertion.context, "Assert");
    EXPECT_EQ(assertion.level, Ov::LOG_ERROR);
    EXPECT_EQ(assertion.function, "");
    EXPECT_EQ(assertion.file, "Modules/Core/Src/Generic/TaskManager");
    EXPECT_EQ(assertion.line, 77);
    EXPECT_EQ(assertion.message, "task != NULL");
    EXPECT_EQ(m_flushes, 1);
    EXPECT_EQ(m_lines[2].message, "back");
}

TEST_F(OvLoggerTest, ThresholdKeepsMessagesUnbuiltAndOnlyFatalAndAssertionsWritten)
{
    int built = 0;
    auto count = [&built]() {
        ++built;
        return 5;
    };
    Ov::Logger::setLevel(4);
    EXPECT_EQ(Ov::Logger::getLevel(), 4);
    for (int32 level = Ov::LOG_DEBUG; level <= Ov::LOG_FATAL; ++level)
        OV_LOG(level, "Core", "test", "level %d value %d", level, count());
    OV_ASSERT(built == 99);
    EXPECT_EQ(built, 1);
    ASSERT_EQ(m_lines.size(), 2u);
    EXPECT_EQ(m_lines[0].message, "level 4 value 5");
    EXPECT_EQ(m_lines[0].level, Ov::LOG_FATAL);
    EXPECT_EQ(m_lines[1].context, "Assert");
    EXPECT_EQ(m_lines[1].message, "built == 99");
    EXPECT_EQ(m_lines[1].file, s_sourceFile);
}

TEST_F(OvLoggerTest, ContextsInPushOrderAndEmptyPopReported)
{
    Ov::Logger::pushContext("A");
    Ov::Logger::pushContext("B");
    Ov::Logger::log("Core", Ov::LOG_INFO, "f", "g", 1, "two");
    Ov::Logger::popContext();
    Ov::Logger::log("Core", Ov::LOG_INFO, "f", "g", 2, "one");
    Ov::Logger::popContext();
    Ov::Logger::popContext();
    Ov::Logger::log("Core", Ov::LOG_INFO, "f", "g", 3, "none");

    ASSERT_EQ(m_lines.size(), 4u);
    EXPECT_EQ(m_lines[0].contexts, ", A, B");
    EXPECT_EQ(m_lines[1].contexts, ", A");
    EXPECT_EQ(m_lines[2].context, "Assert");
    EXPECT_EQ(m_lines[2].message, "!LoggerImpl::getImpl()->m_contexts.Empty()");
    EXPECT_EQ(m_lines[2].file, "Modules/Core/Src/Generic/Logger");
    EXPECT_EQ(m_lines[3].contexts, "");
}

struct DestroyWatch : public Ov::LogAppender {
    explicit DestroyWatch(bool* destroyed) : m_destroyed(destroyed) {}
    ~DestroyWatch() override { *m_destroyed = true; }
    void append(const Ov::ContextStack&, const char*, int32, const char*, const char*, int32, const char*) override
    {
    }
    void flush() override {}
    bool* m_destroyed;
};

TEST_F(OvLoggerTest, DestroyDeletesAppendersAndLeavesAnEmptyLogger)
{
    bool destroyed = false;
    Ov::Logger::addAppender(Pivra::PivraNewWith<DestroyWatch>(Pivra::GetDefaultAllocator(), &destroyed));
    Ov::Logger::setLevel(2);
    Ov::Logger::destroy();
    EXPECT_TRUE(destroyed);
    Ov::Logger::log("Core", Ov::LOG_FATAL, "f", "g", 1, "nowhere");
    EXPECT_TRUE(m_lines.empty());
    EXPECT_EQ(Ov::Logger::getLevel(), 0);
}

TEST_F(OvLoggerTest, FormattingAndNarrowWideCopies)
{
    EXPECT_EQ(text(Ov::formatString("%s-%04d-%u", "ab", 7, 4000000000u)), "ab-0007-4000000000");
    EXPECT_EQ(text(Ov::formatString("")), "");
    const Pivra::PivraWideString wide = Ov::formatWideString(u"%d:%d", 3, 14);
    EXPECT_EQ(std::u16string(wide.Data(), wide.GetLength()), u"3:14");
    // Narrow copies keep the low byte; wide copies widen every byte.
    EXPECT_EQ(text(Ov::toNarrow(Pivra::PivraWideString(u"A\x0142z"))), "ABz");
    const Pivra::PivraWideString widened = Ov::toWide("\xE9x");
    EXPECT_EQ(std::u16string(widened.Data(), widened.GetLength()), u"\x00E9x");
}

TEST_F(OvResultsTest, EveryCoreResultText)
{
    const std::pair<Ov::Result, const char*> table[] = {
        {0x10000, "CoreResult::SUCCESS"},
        {0x10001, "CoreResult::UNKNOWN"},
        {0x10002, "CoreResult::MODULE_ALREADY_CREATED"},
        {0x10003, "CoreResult::OPERATION_NOT_SUPPORTED_ON_THIS_PLATFORM"},
        {0x10004, "CoreResult::INTERNAL_ERROR"},
        {0x10005, "CoreResult::INVALID_HANDLE"},
        {0x10064, "CoreResult::MAC_ADDRESS_NOT_DETECTED"},
        {0x10065, "CoreResult::IP_ADDRESS_NOT_DETECTED"},
        {0x10066, "CoreResult::PRIMARY_DNS_IP_ADDESS_NOT_DETECTED"},
        {0x10067, "CoreResult::NOT_INITIALIZED"},
        {0x100C8, "CoreResult::TASK_CANCELLED"},
        {0x100C9, "CoreResult::TASK_TIMEOUT"},
        {0x1012C, "CoreResult::SOCKET_SEND_ERROR"},
        {0x1012D, "CoreResult::SOCKET_RECEIVE_ERROR"},
        {0x10193, "CoreResult::DNS_HOST_NAME_INVALID"},
        {0x10194, "CoreResult::DNS_HOST_NOT_FOUND"},
        {0x101F4, "CoreResult::HTTP_CONNECTION_INVALID_HEADER"},
        {0x101F5, "CoreResult::HTTP_CONNECTION_INVALID_DATA"},
        {0x10258, "CoreResult::MAROVANE_UNREACHABLE"},
        {0x10259, "CoreResult::MAROVANE_INVALID_DATA"},
        {0x102BC, "CoreResult::LIVE360_LSP_CONNECTION_ERROR"},
        {0x102BD, "CoreResult::LIVE360_LSP_PARAMETERS_ERROR"},
        {0x102BE, "CoreResult::LIVE360_LSP_ADDRESS_CONVERSION_FAILED"},
        {0x102BF, "CoreResult::LIVE360_LSP_NOT_CONFIGURED"},
        {0x103E8, "CoreResult::LIVE360_UNSPECIFIED_ERROR"},
        {0x103E9, "CoreResult::LIVE360_NOT_CONNECTED"},
        {0x103EA, "CoreResult::LIVE360_SERVICE_NOT_CONFIGURED_FOR_THIS_TITLE"},
        {0x103EB, "CoreResult::LIVE360_INVALID_PARAMETER"},
        {0x1044D, "CoreResult::NP_UNAVAILABLE"},
    };
    for (const auto& [value, expected] : table)
        EXPECT_EQ(text(Ov::Core::convertResult(value)), expected) << std::hex << value;
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(OvResultsTest, UnknownValueAndModuleWithoutConverter)
{
    EXPECT_EQ(text(Ov::Core::convertResult(0x10050)), "Unknown CoreResult::65616");
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0].context, "Assert");
    EXPECT_EQ(m_lines[0].message, "!\"Unknown CoreResult\"");
    EXPECT_EQ(m_lines[0].file, "Modules/Core/Src/Generic/CoreResultConverter");

    m_lines.clear();
    EXPECT_EQ(text(Ov::Core::convertResult(0x70001)), "Result(458753)");
    EXPECT_EQ(text(Ov::Core::convertResult(0xFFFF0000u)), "Result(-65536)");
    ASSERT_EQ(m_lines.size(), 4u);
    EXPECT_EQ(m_lines[0].context, "Core");
    EXPECT_EQ(m_lines[0].level, Ov::LOG_FATAL);
    EXPECT_EQ(m_lines[0].message, "ResultConverter not found for module ID 7, result 458753");
    EXPECT_EQ(m_lines[0].function, "Ov::Core::convertResult");
    EXPECT_EQ(m_lines[1].message, "!\"ResultConverter not found.\"");
    EXPECT_EQ(m_lines[2].message, "ResultConverter not found for module ID 65535, result 4294901760");
}

TEST_F(OvResultsTest, Win32TranslationAndUnhandledCodes)
{
    const std::pair<int32, Ov::Result> table[] = {
        {6, Ov::CoreResult::INVALID_HANDLE},
        {11001, Ov::CoreResult::DNS_HOST_NOT_FOUND},
        {11004, Ov::CoreResult::DNS_HOST_NOT_FOUND},
    };
    for (const auto& [code, expected] : table)
        EXPECT_EQ(Ov::Core::translateWin32ErrorCode(code), expected) << code;
    EXPECT_TRUE(m_lines.empty());

    using Translate = Ov::Result (*)(int32);
    const std::tuple<Translate, const char*, const char*> unhandled[] = {
        {&Ov::Core::translateWin32ErrorCode, "Win32 error code 10060 was translated to CoreResult::UNKNOWN",
         "!\"Unhandled Win32 error code\""},
        {&Ov::Core::translateDemonWareErrorCode, "DemonWare error code 10060 was translated to CoreResult::UNKNOWN",
         "!\"Unhandled DemonWare error code\""},
        {&Ov::Core::translateLive360ErrorCode, "Live360 error code 10060 was translated to CoreResult::UNKNOWN",
         "!\"Unhandled Live360 error code\""},
        {&Ov::Core::translateLive360ExtendedErrorCode,
         "Live360 extended error code 10060 was translated to CoreResult::UNKNOWN",
         "!\"Unhandled Live360 Extended error code\""},
        {&Ov::Core::translateNpPs3ErrorCode, "Ps3 error code 10060 was translated to CoreResult::UNKNOWN",
         "!\"Unhandled Ps3 error code\""},
    };
    for (const auto& [translate, line, assertion] : unhandled) {
        m_lines.clear();
        EXPECT_EQ(translate(10060), Ov::CoreResult::UNKNOWN);
        ASSERT_EQ(m_lines.size(), 2u) << line;
        EXPECT_EQ(m_lines[0].level, Ov::LOG_ERROR);
        EXPECT_EQ(m_lines[0].message, line);
        EXPECT_EQ(m_lines[1].context, "Assert");
        EXPECT_EQ(m_lines[1].message, assertion);
    }
}

struct ModuleFortyTwoConverter : public Ov::ResultConverter {
    Pivra::PivraString toString(uint32 result) override { return Ov::formatString("FortyTwo(%u)", result & 0xFFFF); }
    uint32 getModuleID() override { return 42; }
    uint32 translateWin32ErrorCode(int32 code) override { return code == 10061 ? 0x2A0002u : Ov::CoreResult::UNKNOWN; }
};

TEST_F(OvResultsTest, ALaterConverterJoinsTheChainAtItsHead)
{
    static ModuleFortyTwoConverter fortyTwo;
    EXPECT_EQ(Ov::ResultConverter::getHead(), &fortyTwo);
    EXPECT_EQ(text(Ov::Core::convertResult(0x2A0003)), "FortyTwo(3)");
    EXPECT_EQ(Ov::Core::translateWin32ErrorCode(10061), 0x2A0002u);
    EXPECT_EQ(Ov::Core::translateWin32ErrorCode(6), Ov::CoreResult::INVALID_HANDLE);
    EXPECT_EQ(text(Ov::Core::convertResult(0x10000)), "CoreResult::SUCCESS");
}

} // namespace
