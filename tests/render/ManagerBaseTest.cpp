/*
 * Checks the renderer's manager base class and the free helpers for UUID strings and resource
 * paths. The first test calls a manager that overrides nothing, so its expectations are the
 * defaults a subclass inherits. The helper tests need no manager: they pass input to a free
 * function and compare the text that comes back.
 */
#include "render/device/Manager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

namespace
{
class CPlainManager : public CManager
{
};
} // namespace

TEST(ManagerBaseTest, AManagerThatOverridesNothingIsHarmless)
{
    CPlainManager manager;
    EXPECT_EQ(manager.engine, nullptr);
    EXPECT_EQ(manager.Init(), 1);
    EXPECT_EQ(manager.BeginPass(), 0);
    EXPECT_EQ(manager.GetResourceCount(), 0);
    int32 flags = 0;
    manager.ApplySettings(&flags);
    EXPECT_EQ(flags, 0);
    manager.Update();
    manager.PreRender();
    manager.PostRender();
    manager.TrimResources();
    EXPECT_EQ(manager.Release(), 1);
}

TEST(ManagerBaseTest, UuidStringsHaveTheVersionFourFormAndDiffer)
{
    char* first = CreateUuidString();
    char* second = CreateUuidString();
    // Both strings belong to the caller until FreeUuidString takes them back.
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::string text(first);
    ASSERT_EQ(text.size(), 36u);
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(text[i], '-') << text;
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(text[i])) && !std::isupper(text[i])) << text;
    }
    EXPECT_EQ(text[14], '4');
    // Position 19 holds the variant digit, whose top two bits are binary 10, which leaves 8, 9, a
    // or b.
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
    EXPECT_STRNE(first, second);
    FreeUuidString(first);
    FreeUuidString(second);
    FreeUuidString(nullptr);
}

TEST(ManagerBaseTest, NormalizedPathsAreLowerCaseWithBackslashes)
{
    struct SCase
    {
        const char* path;
        const char* normal;
    };
    // Letters outside ASCII keep their UTF-8 bytes, and doubled slashes are converted one by one,
    // not merged.
    const SCase cases[] = {
        {"Data/Graphics/Sky04.DDS", "data\\graphics\\sky04.dds"},
        {"data\\graphics/MIXED\\a.fx", "data\\graphics\\mixed\\a.fx"},
        {"", ""},
        {"//", "\\\\"},
        {"\xC3\x84rger.TGA", "\xC3\x84rger.tga"},
    };
    for (const SCase& c : cases) {
        // Starting from "old" shows that the output is replaced, even when the path is empty.
        CZQString out("old");
        NormalizeResourcePath(c.path, out);
        EXPECT_STREQ(out.GetString(), c.normal) << c.path;
    }
    CZQString fromNull("old");
    NormalizeResourcePath(nullptr, fromNull);
    EXPECT_STREQ(fromNull.GetString(), "");
}

TEST(ManagerBaseTest, WidePathsChangeOnlyAsciiCapitalsAndSlashes)
{
    struct SCase
    {
        const WCHAR* path;
        const WCHAR* normal;
    };
    const SCase cases[] = {
        {u"Data/Maps/First.WWW", u"data\\maps\\first.www"},
        {u"\u00C4RGER/\u00D6l", u"\u00C4rger\\\u00D6l"},
        {u"", u""},
    };
    for (const SCase& c : cases) {
        CZQStringW out(u"old");
        NormalizeResourcePathW(c.path, out);
        EXPECT_TRUE(out == c.normal);
    }
}
