#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPMemPoolManager.h"
#include "Components2/GOP/PropertyPool.h"
#include "engine/services/Assert.h"
#include "engine/services/ConsoleTemplate.h"
#include "engine/services/Logger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(QUOR_SANITIZED)
// The address sanitizer stops the program on an allocation no heap can serve;
// these tests need the heap's ordinary answer to it (null, so bad_alloc) instead.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

namespace {

// Too big for any heap once a block holds as many as a pool may ask for.
struct SHugeProperty : public CObjectProperty {
    int32 GetTypeID() const override { return 98; }
    void GetName(std::string& name) const override { name = "Huge"; }
    bool NeedsUpdate() const override { return false; }
    char m_Pad[1 << 20] = {};
};

struct SHugeObject : public CBaseObject {
    char m_Pad[1 << 20] = {};
};

// A property whose type id no pool is registered under.
struct SUnpooled : public CObjectProperty {
    int32 GetTypeID() const override { return 31; }
    void GetName(std::string& name) const override { name = "Unpooled"; }
    bool NeedsUpdate() const override { return false; }
};

class CRecordingSink : public CConsoleTemplate {
public:
    void Output(const char* text, const char*, const char*, const char*) override { m_Lines.push_back(text); }
    std::vector<std::string> m_Lines;
};

EAssertAction PrintingHandler(const SAssertReport& report)
{
    std::fprintf(stderr, "fatal: %s\n", report.m_Text);
    return ASSERT_ABORT;
}

// Runs in the death test's child: no log file is left behind.
void QuietFatals()
{
    ZQAssert::SetLogFolder("/nonexistent-quor-folder");
    ZQAssert::SetHandler(&PrintingHandler);
}

} // namespace

TEST(PoolFailureDeathTest, APropertyBlockThatCannotBeAllocatedStopsWithAClearMessage)
{
    EXPECT_DEATH(
        {
            QuietFatals();
            CPropertyPool<SHugeProperty> pool(0x7fffffff);
            pool.Allocate();
        },
        "out of memory for a block of properties");
}

TEST(PoolFailureDeathTest, AnObjectBlockThatCannotBeAllocatedStopsWithAClearMessage)
{
    EXPECT_DEATH(
        {
            QuietFatals();
            CFreeingRawObjectPool<SHugeObject> pool(0x7fffffff);
            AllocateFromPoolOrDie(pool, "out of memory for a block of objects");
        },
        "out of memory for a block of objects");
}

TEST(PoolFailureTest, FreeingAPropertyWithoutPoolIsLoggedAndLeavesThePoolsAlone)
{
    CGOPMemPoolManager manager;
    CRecordingSink sink;
    CLogger* logger = CLogger::GetInstance();
    logger->AddListener(&sink);
    SUnpooled stray;
    manager.FreeProperty(&stray);
    logger->RemoveListener(&sink);
    ASSERT_EQ(sink.m_Lines.size(), 1u);
    EXPECT_NE(sink.m_Lines[0].find("no pool for property type 31; property ignored"), std::string::npos)
        << sink.m_Lines[0];
}
