// The key-function table: bindings by name and by key in five layouts, the
// active layout, the key-map file and one binding's archive form.
#include "app/KeyFunctionTable.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// Builds a binding for the tests from a key text such as "CONTROL F2". The console flag picks one
// of two kinds: true gives a console line, false a program key, and the two flags are set as
// opposites so a binding is never both.
CKeyFunction Binding(const char* name, const char* keys, bool console)
{
    CKeyFunction binding;
    binding.FunctionName = name;
    binding.KeyDef = CKeyDef(CZQString(keys));
    binding.AsyncFunction = !console;
    binding.ConsoleFunction = console;
    return binding;
}

// The name bound to the keys in the layout, "" for none.
std::string NameAt(const CKeyLayout& layout, const char* keys)
{
    // The look-up gives null for unbound keys, so the pointer is tested before its name is read.
    const CKeyFunction* found = layout.FindByKey(CKeyDef(CZQString(keys)));
    return found != nullptr ? found->FunctionName.GetString() : "";
}

// Each test gets its own empty table and runs inside a temporary folder, so relative names such as
// maps/keys.ini or binding.xml land there. TearDown runs before the members are destroyed, so the
// process has left the folder by the time m_Folder goes.
class KeyFunctionTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old folder must be read before the switch, or TearDown would have nothing to go back
        // to.
        m_OldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_Folder.Path());
    }
    void TearDown() override { std::filesystem::current_path(m_OldFolder); }

    CAppTempFolder m_Folder;
    std::filesystem::path m_OldFolder;
    CKeyFunctionTable m_Table;
};

} // namespace

TEST_F(KeyFunctionTableTest, ABindingReplacesTheOneOfItsNameAndTheOneOfItsKeys)
{
    CKeyLayout& layout = *m_Table.GetLayout(0);
    layout.SetKeyFunction(Binding("/quicksave", "F5", true));
    // Keys are unique within a layout: the second name on F5 pushes /quicksave out altogether, it
    // does not stay without keys.
    layout.SetKeyFunction(Binding("/quickload", "F5", true));
    EXPECT_EQ(NameAt(layout, "F5"), "/quickload") << "the same keys";
    EXPECT_EQ(layout.FindByName("/quicksave"), nullptr);
    layout.SetKeyFunction(Binding("/quickload", "F9", true));
    EXPECT_EQ(NameAt(layout, "F9"), "/quickload") << "the same name moves";
    EXPECT_EQ(NameAt(layout, "F5"), "");
    // Both at once: the name's old keys and the keys' old name go.
    layout.SetKeyFunction(Binding("/a", "F1", true));
    // Before this call /quickload holds F9 and /a holds F1. The one call removes both and adds /a
    // on F9, which leaves a count of 1.
    layout.SetKeyFunction(Binding("/a", "F9", true));
    EXPECT_EQ(layout.GetCount(), 1u);
    EXPECT_EQ(NameAt(layout, "F1"), "");
    EXPECT_EQ(NameAt(layout, "F9"), "/a");
    // Names are case-sensitive.
    layout.SetKeyFunction(Binding("/A", "F2", true));
    // /a on F9 and /A on F2 stand side by side.
    EXPECT_EQ(layout.GetCount(), 2u);
    // Combinations are keys of their own.
    layout.SetKeyFunction(Binding("/ctrl", "CONTROL F2", true));
    EXPECT_EQ(NameAt(layout, "F2"), "/A");
    EXPECT_EQ(NameAt(layout, "CONTROL F2"), "/ctrl");
}

TEST_F(KeyFunctionTableTest, LayoutsAreApartAndTheActiveIndexChoosesOne)
{
    m_Table.SetKeyFunction(Binding("KD_TWO", "F2", false), 2);
    m_Table.SetKeyFunction(Binding("KD_ZERO", "F3", false), 0);
    // The layouts are numbered 0 to 4, so index 5 is out of range and the binding is dropped.
    m_Table.SetKeyFunction(Binding("KD_NONE", "F4", false), 5);
    struct SCase
    {
        int32 m_Active;
        const char* m_Found;
    };
    // Index -1 means no active layout, so nothing is found. Other indices outside the range, here
    // 7 and -3, fall back to layout 0.
    for (const SCase& c : {SCase {0, "KD_ZERO"}, SCase {2, "KD_TWO"}, SCase {7, "KD_ZERO"}, SCase {-1, nullptr},
                           SCase {-3, "KD_ZERO"}}) {
        SCOPED_TRACE(c.m_Active);
        m_Table.SetActiveLayoutIndex(c.m_Active);
        const bool zero = m_Table.FindByName("KD_ZERO") != nullptr;
        const bool two = m_Table.FindByName("KD_TWO") != nullptr;
        EXPECT_EQ(zero, c.m_Found != nullptr && std::string(c.m_Found) == "KD_ZERO");
        EXPECT_EQ(two, c.m_Found != nullptr && std::string(c.m_Found) == "KD_TWO");
    }
    EXPECT_EQ(m_Table.FindByName("KD_NONE"), nullptr) << "layout 5 does not exist";
    // Layout 0's program keys whatever layout is active.
    m_Table.SetActiveLayoutIndex(-1);
    CKeyDef key;
    EXPECT_TRUE(m_Table.GetActionKeyDef("KD_ZERO", key));
    EXPECT_FALSE(m_Table.GetActionKeyDef("KD_TWO", key));

    // A valid index empties that layout alone: KD_ZERO in layout 0 survives.
    m_Table.Clear(2);
    EXPECT_EQ(m_Table.GetLayout(2)->GetCount(), 0u);
    EXPECT_EQ(m_Table.GetLayout(0)->GetCount(), 1u);
    m_Table.SetKeyFunction(Binding("KD_FOUR", "F2", false), 4);
    // An index past the last layout empties them all. Layout 0 still holds KD_ZERO and layout 4
    // holds KD_FOUR at this point, so the loop below sees both ends cleared.
    m_Table.Clear(5);
    for (int32 i = 0; i < CKeyFunctionTable::kLayoutCount; ++i)
        EXPECT_EQ(m_Table.GetLayout(i)->GetCount(), 0u) << i;
}

TEST_F(KeyFunctionTableTest, ProgramKeysAndConsoleLinesAreLookedUpApart)
{
    CKeyLayout& layout = *m_Table.GetLayout(0);
    layout.SetKeyFunction(Binding("KD_SAME", "F5", true));
    CKeyDef key;
    // The look-up for program keys passes over console lines, even when the name matches.
    EXPECT_FALSE(layout.GetKeyForFunction("KD_SAME", key)) << "a console line of that name";
    EXPECT_EQ(key.GetKeyCount(), 0);
    // Text added this way becomes a program key. Names are unique across both kinds, so it removes
    // the console line on F5 as well as binding F6.
    m_Table.AddFromText("KD_SAME", 0, "F6");
    ASSERT_TRUE(layout.GetKeyForFunction("KD_SAME", key));
    EXPECT_TRUE(CKeyDef::Matches(key, CKeyDef(CZQString("F6"))));
    EXPECT_EQ(NameAt(layout, "F5"), "") << "the program key replaced the line of its name";
}

TEST_F(KeyFunctionTableTest, TheKeyMapBindsProgramKeysLineByLine)
{
    std::filesystem::create_directories("maps");
    // Binary mode keeps the \r\n endings as written. The lines cover blanks around name and key,
    // an empty name, a line without an equals sign, a repeated name, keys taken over by another
    // name, and a double blank inside a combination.
    std::ofstream("maps/keys.ini", std::ios::binary) << " KD_X = F5\r\n=F6\r\nnoequals\r\nKD_Y=F7\r\nKD_Y=F8\r\n"
                                                        "KD_Z=F8\r\nKD_W=CONTROL  A\r\n";
    EXPECT_FALSE(m_Table.LoadKeyMap("maps\\missing.ini", 1));
    ASSERT_TRUE(m_Table.LoadKeyMap("maps\\keys.ini", 1));
    const CKeyLayout& layout = *m_Table.GetLayout(1);
    EXPECT_EQ(NameAt(layout, "F5"), "KD_X") << "blanks around the name go";
    EXPECT_EQ(NameAt(layout, "F6"), "");
    // KD_Y moves from F7 to F8 on its second line, then loses F8 to KD_Z and disappears, so F7 is
    // free as well.
    EXPECT_EQ(layout.FindByName("KD_Y"), nullptr) << "KD_Z took F8 from it";
    EXPECT_EQ(NameAt(layout, "F8"), "KD_Z");
    EXPECT_EQ(NameAt(layout, "F7"), "");
    EXPECT_EQ(NameAt(layout, "CONTROL A"), "KD_W");
    // KD_X, KD_Z and KD_W remain; the line without a name and the one without an equals sign add
    // nothing.
    EXPECT_EQ(layout.GetCount(), 3u);
    EXPECT_TRUE(layout.FindByName("KD_X")->AsyncFunction);
    EXPECT_FALSE(layout.FindByName("KD_X")->ConsoleFunction);
    EXPECT_EQ(m_Table.GetLayout(0)->GetCount(), 0u);
    // The folder of a missing map is made.
    EXPECT_FALSE(m_Table.LoadKeyMap("made/here/keys.ini", 0));
    EXPECT_TRUE(std::filesystem::is_directory("made/here"));
}

TEST_F(KeyFunctionTableTest, TheBundledKeyMapBindsTheProgramsKeys)
{
    // Paired by index with the names below, so both arrays must keep the same order and length.
    const CKeyDef expected[] = {CKeyDef(CZQString("RETURN")), CKeyDef(CZQString("GRAVE")),
                                CKeyDef(CZQString("ADD")), CKeyDef(CZQString("SHIFT"))};
    ASSERT_TRUE(m_Table.LoadKeyMap((std::string(QUOR_GAME_DIR) + "/data/config/game/keymapgold.ini").c_str(), 0));
    const char* const names[] = {"KD_ENTER", "KD_SHOW_CONSOLE", "KD_SPEEDUP_GAME", "KD_SHIFT_BUTTON"};
    for (size_t i = 0; i < std::size(names); ++i) {
        CKeyDef key;
        ASSERT_TRUE(m_Table.GetActionKeyDef(names[i], key)) << names[i];
        EXPECT_GT(key.GetKeyCount(), 0) << names[i];
        EXPECT_TRUE(CKeyDef::Matches(key, expected[i])) << names[i];
    }
    // For these names it is enough that some key is bound; which one is left open.
    for (const char* name : {"KD_ESCAPE", "KD_HARDCOPY", "KD_SLOWDOWN_GAME", "KD_CONTROL_BUTTON", "KD_ALT_BUTTON"}) {
        CKeyDef key;
        EXPECT_TRUE(m_Table.GetActionKeyDef(name, key) && key.GetKeyCount() > 0) << name;
    }
}

TEST_F(KeyFunctionTableTest, ABindingRoundTripsThroughTheArchive)
{
    const CKeyFunction written = Binding("/game/help", "CONTROL H", true);
    {
        // The block closes archive and stream before the same file is opened for reading. The
        // archive is declared after the stream it uses, so it is destroyed first.
        CEngineFile stream;
        ASSERT_TRUE(stream.OpenA("binding.xml", ENGINEFILE_WRITE));
        CInOut archive;
        ASSERT_TRUE(archive.Open(&stream, false, true, false));
        archive.BeginElement("binding");
        // Serialize serves both directions and may change its object, so the const original is
        // written through a copy.
        CKeyFunction copy = written;
        EXPECT_TRUE(copy.Serialize(archive));
        archive.EndElement("binding");
    }
    CKeyFunction read;
    {
        CEngineFile stream;
        ASSERT_TRUE(stream.OpenA("binding.xml", ENGINEFILE_READ));
        CInOut archive;
        ASSERT_TRUE(archive.Open(&stream, true, true, false));
        ASSERT_TRUE(archive.BeginElement("binding"));
        EXPECT_TRUE(read.Serialize(archive));
        archive.EndElement("binding");
    }
    EXPECT_STREQ(read.FunctionName.GetString(), "/game/help");
    EXPECT_TRUE(read.KeyDef == written.KeyDef);
    EXPECT_FALSE(read.AsyncFunction);
    EXPECT_TRUE(read.ConsoleFunction);

    // A missing element leaves its member; the result is true all the same.
    std::ofstream("partial.xml", std::ios::binary) << "<binding><FunctionName>KD_X</FunctionName></binding>";
    // Every member starts with a known value, so the checks can tell the name read from the file
    // from the keys and flags left alone.
    CKeyFunction partial = Binding("old", "F3", false);
    CEngineFile stream;
    ASSERT_TRUE(stream.OpenA("partial.xml", ENGINEFILE_READ));
    CInOut archive;
    ASSERT_TRUE(archive.Open(&stream, true, true, false));
    ASSERT_TRUE(archive.BeginElement("binding"));
    EXPECT_TRUE(partial.Serialize(archive));
    archive.EndElement("binding");
    EXPECT_STREQ(partial.FunctionName.GetString(), "KD_X");
    EXPECT_TRUE(CKeyDef::Matches(partial.KeyDef, CKeyDef(CZQString("F3"))));
    EXPECT_TRUE(partial.AsyncFunction);
    EXPECT_FALSE(partial.ConsoleFunction);
}

// The GUI's key look-up reads layout 0 of the table made last, and finds
// nothing once that table is gone.
TEST_F(KeyFunctionTableTest, TheKeyDefinitionsActionLookUpReadsLayoutZeroOfTheProgramsTable)
{
    EXPECT_EQ(CKeyFunctionTable::GetInstance(), &m_Table);
    m_Table.AddFromText("KD_ESCAPE", 0, "ESCAPE");
    m_Table.AddFromText("KD_NOTHING", 0, "");
    m_Table.AddFromText("KD_ELSEWHERE", 2, "F6");
    m_Table.GetLayout(0)->SetKeyFunction(Binding("/quicksave", "F5", true));
    // Layout 2 is made active to show that this look-up ignores the active index: KD_ELSEWHERE is
    // bound there and still is not found.
    m_Table.SetActiveLayoutIndex(2);
    CKeyDef key(CZQString("F1"));
    ASSERT_TRUE(CKeyDef::GetActionKeyDef("KD_ESCAPE", key));
    EXPECT_TRUE(CKeyDef::Matches(key, CKeyDef(CZQString("ESCAPE"))));
    const char* const unbound[] = {"KD_NOTHING", "KD_ELSEWHERE", "/quicksave", "KD_NONE"};
    for (const char* name : unbound) {
        // The key is filled again before each name, so a count of 0 proves that the failed look-up
        // emptied it.
        key = CKeyDef(CZQString("F1"));
        EXPECT_FALSE(CKeyDef::GetActionKeyDef(name, key)) << name;
        EXPECT_EQ(key.GetKeyCount(), 0) << name;
    }
    EXPECT_FALSE(CKeyDef::GetActionKeyDef(nullptr, key));
    {
        // The newer table takes over as the instance. Its end resets the instance to null and does
        // not hand it back to m_Table, which is still alive and still holds KD_ESCAPE.
        CKeyFunctionTable later;
        EXPECT_EQ(CKeyFunctionTable::GetInstance(), &later);
    }
    EXPECT_EQ(CKeyFunctionTable::GetInstance(), nullptr);
    EXPECT_FALSE(CKeyDef::GetActionKeyDef("KD_ESCAPE", key));
}
