/*
 * Checks the operating system name, memory size and processor brand reported for the machine
 * running the tests, using loose bounds because exact values differ between machines.
 */
#include "engine/services/SystemInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SystemInfo, DescribesThisMachine)
{
    std::string os = CSystemInfo::GetOSName().GetString();
    EXPECT_EQ(os.rfind("Linux ", 0), 0u) << os;
    EXPECT_GT(CSystemInfo::GetPhysicalMemoryMiB(), 0u);
    std::string brand = CSystemInfo::GetProcessorBrand().GetString();
    EXPECT_LE(brand.size(), 48u);
#if defined(__x86_64__)
    EXPECT_FALSE(brand.empty()) << "every x86-64 processor has a brand text";
#endif
}

} // namespace
