/*
 * Checks two lookups against exact values: configuration words to type numbers and back, and
 * temporary files made from a prefix.
 */
#include "platform/File.h"
#include "render/config/Config.h"
#include "render/config/ConfigManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

TEST(ConfigTypesTest, WordsAreMatchedExactly)
{
    struct SCase
    {
        const char* m_Word;
        int32 m_Type;
    };
    // ORIENTATION_TRANSFORM shares 19 with TRANSFORM, so the round trip below starts from the
    // numbers: a number gives one name, and that name must lead back to it.
    const SCase cases[] = {
        {"ROOT", 0},        {"DISASTER", 1},   {"SEQUENCE", 10},  {"RENDERFLAG_TRANSFORM", 22},
        {"TRANSFORM", 19},  {"transform", -1}, {"ROOT ", -1},     {"", -1},
        {"Root", -1},       {"MODELS", -1},    {"ORIENTATION_TRANSFORM", 19},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(CConfigManager::TypeFromName(test.m_Word), test.m_Type) << "'" << test.m_Word << "'";
    EXPECT_EQ(GetConfigTypeFromName(nullptr), -1);
    for (int32 type = 0; type < CONFIG_TYPE_COUNT; ++type)
        EXPECT_EQ(GetConfigTypeFromName(ConfigTypeName(type)), type);
    EXPECT_EQ(ConfigTypeName(23), nullptr);
    EXPECT_EQ(ConfigTypeName(-1), nullptr);
}

TEST(ConfigTypesTest, TemporaryCopiesLieInTheTemporaryFolderWithTheirPrefix)
{
    std::string first;
    std::string second;
    ASSERT_TRUE(Platform::CreateTempFileWithPrefix("CFG", first));
    ASSERT_TRUE(Platform::CreateTempFileWithPrefix("CFG", second));
    const std::string folder = Platform::GetTempFolder();
    // CFG must follow the folder's text directly, so GetTempFolder has to bring its own trailing
    // separator.
    EXPECT_EQ(first.compare(0, folder.size() + 3, folder + "CFG"), 0) << first;
    EXPECT_NE(first, second);
    FILE* file = std::fopen(first.c_str(), "rb");
    ASSERT_NE(file, nullptr) << "the file is created";
    std::fclose(file);
    EXPECT_EQ(std::remove(first.c_str()), 0);
    EXPECT_EQ(std::remove(second.c_str()), 0);
    std::string refused;
    // A prefix that climbs out of the folder must be refused, not resolved.
    EXPECT_FALSE(Platform::CreateTempFileWithPrefix("../CFG", refused));
}
