/*
 * Checks the lists of shader defines and the texts made from them. CShaderDefines keeps its
 * entries sorted and unique by name, and its Direct3D 9 and 10 forms also offer them as a macro
 * array ended by a null entry. A plain ShaderDefineList keeps the order it was given. The build
 * functions turn a shader name and such lists into keys, and the parse functions take keys and
 * define texts apart again. Each test makes its own lists, so the tests share no state and can run
 * in any order.
 */
#include "render/resources/ShaderDefines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Flattens the list to NAME=value texts so that one comparison covers names, values and order. An
// empty value leaves the equals sign, as in AB=.
std::vector<std::string> Names(const CShaderDefines& defines)
{
    std::vector<std::string> names;
    for (const SShaderDefine& define : defines.GetDefines())
        names.push_back(std::string(define.m_Name.GetString()) + "=" + define.m_Value.GetString());
    return names;
}

// Appends in the order given and neither sorts nor drops duplicates, which the tests on list order
// depend on.
ShaderDefineList List(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    ShaderDefineList list;
    for (const auto& entry : entries)
        list.push_back(SShaderDefine {CZQString(entry.first), CZQString(entry.second)});
    return list;
}
} // namespace

TEST(ShaderDefinesTest, DefinesStaySortedAndTheMacroArrayFollows)
{
    CShaderDefines9 defines;
    EXPECT_EQ(defines.AddDefine("B", "2"), 1);
    EXPECT_EQ(defines.AddDefine("A", "1"), 1);
    // Unsigned bytes: a prefix comes first, high bytes after ASCII.
    EXPECT_EQ(defines.AddDefine("AB", ""), 1);
    // As an unsigned byte this is 196 and sorts behind the ASCII letters. Compared as signed char
    // it would be negative and come first.
    EXPECT_EQ(defines.AddDefine("\xC4", "x"), 1);
    EXPECT_EQ(Names(defines), (std::vector<std::string> {"A=1", "AB=", "B=2", "\xC4=x"}));
    const D3DXMACRO* macros = defines.GetMacros();
    ASSERT_NE(macros, nullptr);
    EXPECT_STREQ(macros[0].Name, "A");
    EXPECT_STREQ(macros[0].Definition, "1");
    EXPECT_STREQ(macros[2].Name, "B");
    EXPECT_STREQ(macros[3].Definition, "x");
    // Four entries fill places 0 to 3, and place 4 is the end mark with both pointers null. The
    // compiler gets no count and finds the end of the array by this entry.
    EXPECT_EQ(macros[4].Name, nullptr);
    EXPECT_EQ(macros[4].Definition, nullptr);

    EXPECT_EQ(defines.RemoveDefine("AB"), 1);
    EXPECT_EQ(defines.RemoveDefine("AB"), 0);
    // The array is fetched again because the list has changed since. B moves from place 2 to 1 and
    // the end mark from 4 to 3.
    macros = defines.GetMacros();
    EXPECT_STREQ(macros[1].Name, "B");
    EXPECT_EQ(macros[3].Name, nullptr);
}

// Adds the names in reverse order, so the result also shows that the sorting applies to this form.
TEST(ShaderDefinesTest, TheTenthVersionsArrayHasTheSameLayout)
{
    CShaderDefines10 defines;
    defines.AddDefine("Z", "9");
    defines.AddDefine("M", "");
    const D3D10_SHADER_MACRO* macros = defines.GetMacros();
    ASSERT_NE(macros, nullptr);
    EXPECT_STREQ(macros[0].Name, "M");
    EXPECT_STREQ(macros[1].Name, "Z");
    EXPECT_EQ(macros[2].Name, nullptr);
}

TEST(ShaderDefinesTest, AnExistingNameKeepsItsValueAndNamesAreCaseSensitive)
{
    CShaderDefines defines;
    ASSERT_EQ(defines.AddDefine("ENABLE_ALPHA_TO_COVERAGE", "0"), 1);
    // Adding an existing name returns 0 and does not overwrite. To change a value, the define has
    // to be removed first and then added anew.
    EXPECT_EQ(defines.AddDefine("ENABLE_ALPHA_TO_COVERAGE", "1"), 0);
    EXPECT_EQ(Names(defines), (std::vector<std::string> {"ENABLE_ALPHA_TO_COVERAGE=0"}));
    defines.AddDefine("DEPTH_ENABLED", "1");
    EXPECT_EQ(defines.HasDefine("DEPTH_ENABLED"), 1);
    EXPECT_EQ(defines.HasDefine("depth_enabled"), 0);
    // A name that is only the beginning of a stored one is not a match.
    EXPECT_EQ(defines.HasDefine("DEPTH_ENABLE"), 0);
    EXPECT_EQ(defines.RemoveDefine("Depth_Enabled"), 0);
    EXPECT_EQ(defines.AddDefine("depth_enabled", "1"), 1);
    // ENABLE_ALPHA_TO_COVERAGE plus the two spellings of DEPTH_ENABLED, which count as different
    // names.
    EXPECT_EQ(defines.GetDefines().size(), 3u);
}

// The device part of a key follows the sorted list, so GLOBAL_NORMAL_ENABLED comes before
// MRT_DEPTH although it was added second. The shader's own part keeps the given order, SKIN before
// FOG, so the same defines in another order make another key.
TEST(ShaderDefinesTest, KeysCarryTheEffectNameAndTheDefineTexts)
{
    CShaderDefines global;
    global.AddDefine("MRT_DEPTH", "1");
    global.AddDefine("GLOBAL_NORMAL_ENABLED", "");
    const ShaderDefineList local = List({{"SKIN", "4"}, {"FOG", ""}});

    CZQString key;
    BuildShaderKey(&local, key, "data\\system\\shaders\\fx\\model.fx");
    EXPECT_STREQ(key.GetString(), "model|SKIN=4;FOG=");
    // Both kinds of slash end the folder part, and only the last extension is cut, so sky.dome.fx
    // becomes sky.dome. The key variable is reused, so each build has to replace the old text.
    BuildShaderKey(nullptr, key, "data/system/shaders/fx/sky.dome.fx");
    EXPECT_STREQ(key.GetString(), "sky.dome|");
    BuildCacheKey(key, "fx/water.fx", global, &local);
    EXPECT_STREQ(key.GetString(), "water|GLOBAL_NORMAL_ENABLED=;MRT_DEPTH=1|SKIN=4;FOG=");
    BuildCacheKey(key, "water", global, nullptr);
    EXPECT_STREQ(key.GetString(), "water|GLOBAL_NORMAL_ENABLED=;MRT_DEPTH=1|");
}

// A key holds the bare name only, so parsing puts the fixed shader folder and the extension back.
// Missing parts come out empty. An empty name or a fourth part is refused, and the outputs are not
// checked then.
TEST(ShaderDefinesTest, CacheKeysParseIntoOneToThreeParts)
{
    struct SCase
    {
        const char* key;
        bool result;
        const char* path;
        const char* global;
        const char* local;
    };
    const SCase cases[] = {
        {"water", true, "data\\system\\shaders\\fx\\water.fx", "", ""},
        {"water|A=1|", true, "data\\system\\shaders\\fx\\water.fx", "A=1", ""},
        {"water|A=1|B=", true, "data\\system\\shaders\\fx\\water.fx", "A=1", "B="},
        {"water||B", true, "data\\system\\shaders\\fx\\water.fx", "", "B"},
        {"water|A|B|C", false, "", "", ""},
        {"|A=1|", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const SCase& c : cases) {
        CZQString path, global, local;
        EXPECT_EQ(ParseCacheKey(c.key, path, global, local), c.result) << c.key;
        if (!c.result)
            continue;
        EXPECT_STREQ(path.GetString(), c.path) << c.key;
        EXPECT_STREQ(global.GetString(), c.global) << c.key;
        EXPECT_STREQ(local.GetString(), c.local) << c.key;
    }
}

TEST(ShaderDefinesTest, DefineTextsParseBackIntoLists)
{
    ShaderDefineList list;
    ASSERT_TRUE(ParseDefines("A=1;B=;C", list));
    EXPECT_TRUE(EqualDefines(list, List({{"A", "1"}, {"B", ""}, {"C", ""}})));
    // The list still holds three entries from the call before, so an empty result shows that
    // parsing clears it first and passes over empty items.
    ASSERT_TRUE(ParseDefines(";;", list));
    EXPECT_TRUE(list.empty());
    // The entries before the bad item stay.
    EXPECT_FALSE(ParseDefines("X=2;A=1=2;Y", list));
    EXPECT_TRUE(EqualDefines(list, List({{"X", "2"}})));
}

TEST(ShaderDefinesTest, ListsCompareEntryByEntryInOrder)
{
    const ShaderDefineList ab = List({{"A", "1"}, {"B", "2"}});
    EXPECT_TRUE(EqualDefines(ab, List({{"A", "1"}, {"B", "2"}})));
    EXPECT_FALSE(EqualDefines(ab, List({{"B", "2"}, {"A", "1"}})));
    EXPECT_FALSE(EqualDefines(ab, List({{"A", "1"}, {"B", "3"}})));
    // A list that matches only as far as it goes is still not equal: the lengths must agree too.
    EXPECT_FALSE(EqualDefines(ab, List({{"A", "1"}})));
    EXPECT_TRUE(EqualDefines(ShaderDefineList(), ShaderDefineList()));
    EXPECT_TRUE(DifferentDefines(ab, ShaderDefineList()));
    EXPECT_FALSE(DifferentDefines(ab, ab));
}
