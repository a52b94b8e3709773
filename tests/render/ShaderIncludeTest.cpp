// The include store: keys by bare, lowered file name (ASCII and the three
// Latin-1 umlauts), the first of two same-named files kept, the compiler's
// include interface, and the filling from the data set's three folders.

#include "tests/render/ShaderTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace QuorTest;

// The terminating zero is left out, so the sizes in the tests are plain character counts.
std::vector<uint8> Bytes(const char* text)
{
    return std::vector<uint8>(text, text + std::strlen(text));
}

// Adding and looking up reduce the name in the same way, so folder, kind of slash and letter case
// make no difference on either side. The umlauts are lowered too, \xC4 to \xE4, but not turned
// into their base letters, so \xC4 does not find a.
TEST(ShaderInclude, KeysAreTheLoweredBareFileName)
{
    const struct
    {
        const char* added;
        const char* looked;
        bool found;
    } cases[] = {
        {"A.fxh", "a.fxh", true},
        {"data\\system\\shaders\\include\\Shared.FXH", "shared.fxh", true},
        {"data/system/shaders/states/x.fxs", "other\\X.FXS", true},
        {"dir\\a.fxh", "A.FXH", true},
        {"\xC4\xD6\xDC.FXH", "\xE4\xF6\xFC.fxh", true},
        {"\xC4.fxh", "a.fxh", false},
        {"a.fxh", "a.fxm", false},
    };
    for (const auto& c : cases) {
        // A new store for each row, as a second file with the same bare name would be refused.
        CShaderInclude store;
        EXPECT_EQ(store.Add(c.added, Bytes("x")), 1) << c.added;
        EXPECT_EQ(store.Find(c.looked) != nullptr, c.found) << c.added << " / " << c.looked;
    }
    EXPECT_STREQ(CShaderInclude::Key("Dir/\xD6l.FXM").GetString(), "\xF6l.fxm");
}

// Includes are found by bare name, so two files of the same name in different folders compete for
// one place. The later one is refused with 0 and the stored bytes stay as they were.
TEST(ShaderInclude, TheFirstOfTwoSameNamedFilesStays)
{
    CShaderInclude store;
    EXPECT_EQ(store.Add("data\\system\\shaders\\include\\common.fxh", Bytes("first")), 1);
    EXPECT_EQ(store.Add("data\\system\\shaders\\modifiers\\COMMON.fxh", Bytes("second")), 0);
    ASSERT_NE(store.Find("common.fxh"), nullptr);
    EXPECT_EQ(*store.Find("common.fxh"), Bytes("first"));
    // The folder is ignored here as well, so a path that was never added still removes the entry.
    EXPECT_EQ(store.Remove("elsewhere\\common.fxh"), 1);
    EXPECT_EQ(store.Remove("common.fxh"), 0);
    EXPECT_EQ(store.Add("common.fxh", Bytes("second")), 1) << "a reload removes first";
    EXPECT_EQ(store.Prepare(), 1);
    EXPECT_EQ(store.Clear(), 1);
    EXPECT_EQ(store.GetCount(), 0u);
}

TEST(ShaderInclude, OpenHandsOutTheStoredBytesAndFailsForAnAbsentName)
{
    CShaderInclude9 store;
    store.Add("lib.fxh", Bytes("float4 cLib;"));
    ID3DXInclude& include = store;
    LPCVOID data = nullptr;
    UINT bytes = 0;
    ASSERT_EQ(include.Open(D3DXINC_LOCAL, "folder\\LIB.fxh", nullptr, &data, &bytes), S_OK);
    // The compiler receives a pointer into the store and not a copy, so the entry must not be
    // removed or cleared while a compile may still read it.
    EXPECT_EQ(data, store.Find("lib.fxh")->data());
    EXPECT_EQ(bytes, 12u);
    EXPECT_EQ(include.Close(data), S_OK);
    EXPECT_NE(store.Find("lib.fxh"), nullptr) << "closing frees nothing";
    data = nullptr;
    // A value no lookup here would give, so that the check below shows a failed Open leaving the
    // size untouched.
    bytes = 7;
    EXPECT_LT(include.Open(D3DXINC_SYSTEM, "absent.fxh", nullptr, &data, &bytes), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(bytes, 7u);
}

// Adds nothing to the engine fixture. The separate class gives these tests a suite name of their
// own, as a suite cannot mix TEST and TEST_F.
class ShaderIncludeFilling : public ShaderEngineFixture
{
};

TEST_F(ShaderIncludeFilling, FillsFromTheThreeFoldersAndTakesTheNewestTime)
{
    WriteTextFile(m_Folder / "data/system/shaders/modifiers/Mod.fxm", "// modifier");
    WriteTextFile(m_Folder / "data/system/shaders/states/st.fxs", "// state");
    WriteTextFile(m_Folder / "data/system/shaders/states/ignored.txt", "// not a state file");
    // Shares its name with the real include but differs in content, so the size check below would
    // fail if this one were taken.
    WriteTextFile(m_Folder / "data/system/shaders/modifiers/testshared.fxh", "// wrong folder for its kind");
    // Makes the state file the newest by a clear margin, so the returned time can be traced to one
    // known file.
    ShiftFileTime(m_Folder / "data/system/shaders/states/st.fxs", 30);
    CShaderInclude& store = *Device()->GetShaderInclude();
    EXPECT_NE(dynamic_cast<CShaderInclude9*>(&store), nullptr) << "the device's store is the compiler's interface";
    store.Add("stale.fxh", Bytes("x"));
    const uint32 time = FillShaderIncludes(store, *Loader());
    EXPECT_EQ(store.GetCount(), 3u);
    EXPECT_EQ(store.Find("stale.fxh"), nullptr) << "the store is cleared first";
    EXPECT_NE(store.Find("mod.fxm"), nullptr);
    EXPECT_NE(store.Find("st.fxs"), nullptr);
    ASSERT_NE(store.Find("testshared.fxh"), nullptr);
    EXPECT_EQ(store.Find("testshared.fxh")->size(), ReadTextFile(ShaderFixtureFolder() / "testshared.fxh").size());
    EXPECT_EQ(time, static_cast<uint32>(GetFileTimeA("data\\system\\shaders\\states\\st.fxs", 0)));
}

} // namespace
