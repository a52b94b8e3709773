/*
 * Checks the PropertyRead functions that turn single XML elements into flags, lists, tables, texts
 * and numbers. Most cases start from a value that stands for an inherited one, run one read and
 * compare, so they show when an element replaces, clears or keeps it. The outcome for a missing,
 * empty or blank-padded element differs between the functions, and the case tables record these
 * differences. Documents are built with CPropertyTestDocument, while flag texts are also passed in
 * directly.
 */
#include "data/PropertyDataValues.h"

#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The index must lie between 0 and 31, since a shift by the full width is undefined. For later
// words the caller subtracts 32 per word first.
constexpr uint32 Bit(int32 index)
{
    return 1u << index;
}

} // namespace

// Covers the splitting of a flag text and the placing of its bits, without any XML around it.
TEST(PropertyDataValuesTest, FlagSetTextRules)
{
    struct SCase {
        const char* m_Text;
        uint32 m_Expected;
    };
    // Names are matched without regard to case but with their blanks, so "; OverRiver" sets
    // nothing. Empty parts between names are skipped, yet a semicolon at the very start yields an
    // empty set. Unknown names are passed over and repeated ones do no harm.
    const SCase cases[] = {
        {"WallBuilding;;OverRiver;", Bit(0) | Bit(4)},
        {";WallBuilding;;OverRiver;", 0},
        {"WallBuilding; OverRiver", Bit(0)},
        {"WallBuilding;OverRiver", Bit(0) | Bit(4)},
        {"wallbuilding;OVERRIVER", Bit(0) | Bit(4)},
        {"Unknown;Ornament", Bit(13)},
        {"WallBuilding;WallBuilding", Bit(0)},
        {"WallBuilding ", 0},
        {"", 0},
        {";", 0},
        {"OverRiver;;;;;CivilBuilding", Bit(4) | Bit(7)},
    };
    for (const SCase& c : cases) {
        uint32 word = 0;
        PropertyRead::AddFlagsFromText(c.m_Text, BlockingRuleTable(), &word, 1);
        EXPECT_EQ(word, c.m_Expected) << '"' << c.m_Text << '"';
    }

    // Sets longer than one word: bit i of word i / 32; bits beyond the words are dropped.
    uint32 words[3] = {};
    // "siege03" has index 91: 91 / 32 is word 2 and 91 - 64 is bit 27. The other two names fall
    // into word 0, and word 1 stays empty.
    PropertyRead::AddFlagsFromText("siege03;stand01;walk01", AnimationSequenceTable(), words, 3);
    EXPECT_EQ(words[0], Bit(0) | Bit(10));
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(words[2], Bit(91 - 64));
    uint32 one = 0;
    // With a single word, index 91 is dropped and not wrapped round to bit 27, so only the bit of
    // "stand02" is left.
    PropertyRead::AddFlagsFromText("siege03;stand02", AnimationSequenceTable(), &one, 1);
    EXPECT_EQ(one, Bit(1));
    EXPECT_TRUE(PropertyRead::HasFlag(words, 3, 91));
    // 96 is the first index behind three words (3 * 32). It has to be answered with false without
    // reading past the array, and so does a negative index.
    EXPECT_FALSE(PropertyRead::HasFlag(words, 3, 92 + 4));
    EXPECT_FALSE(PropertyRead::HasFlag(words, 3, -1));
}

TEST(PropertyDataValuesTest, FlagSetElementReplacesOrKeepsTheSet)
{
    struct SCase {
        const char* m_Document;
        uint32 m_Expected;
    };
    // Chosen so that neither bit belongs to OverRiver, which is bit 4; a merge instead of a
    // replacement would be visible.
    const uint32 inherited = Bit(2) | Bit(3);
    // A present element first clears the inherited set, even when it is empty. The padded name
    // counts as present, but its text is not read, so the set ends up empty. A name in another
    // case counts as absent and keeps the set.
    const SCase cases[] = {
        {"<Rules>OverRiver</Rules>", Bit(4)},
        {"<Rules></Rules>", 0},
        {"<Rules >OverRiver</Rules >", 0},
        {"<Other>OverRiver</Other>", inherited},
        {"<rules>OverRiver</rules>", inherited},
    };
    for (const SCase& c : cases) {
        CPropertyTestDocument document(c.m_Document);
        ASSERT_TRUE(document.IsOpen());
        uint32 word = inherited;
        PropertyRead::FlagSet(document.Archive(), "Rules", BlockingRuleTable(), word);
        EXPECT_EQ(word, c.m_Expected) << c.m_Document;
    }
}

// Inherited entries are not extended: once the list element is found, only its own entries remain.
TEST(PropertyDataValuesTest, ItemListReplacesTheInheritedListAsAWhole)
{
    struct SCase {
        const char* m_Document;
        std::vector<int32> m_Expected;
    };
    const std::vector<int32> inherited = {1, 2};
    // Entries are accepted as "Item" in any case, also with a trailing blank, and here the padded
    // entry's key is read. "Items" and "Entry" are passed over, and the empty "ITEM" gives 40. A
    // padded list element, by contrast, clears the list and reads no entry.
    const SCase cases[] = {
        {"<L><Item><V>5</V></Item><item><V>6</V></item><Item ><V>7</V></Item ><Items><V>8</V></Items>"
         "<Entry><V>9</V></Entry><ITEM></ITEM></L>",
         {5, 6, 7, 40}},
        {"<L></L>", {}},
        {"<L><Other></Other></L>", {}},
        {"<Other></Other>", inherited},
        {"<L ><Item><V>5</V></Item></L >", {}},
    };
    for (const SCase& c : cases) {
        CPropertyTestDocument document(c.m_Document);
        ASSERT_TRUE(document.IsOpen());
        std::vector<int32> list = inherited;
        // Entries start from the class default 40.
        PropertyRead::List(document.Archive(), "L", list, 40,
                           [](CInOut& ar, int32& v) { PropertyRead::Int(ar, "V", v); });
        EXPECT_EQ(list, c.m_Expected) << c.m_Document;
    }
}

// Tables have one row per name of an enumeration. The three forms differ in what happens to rows
// that the element does not mention.
TEST(PropertyDataValuesTest, NameIndexedTablesInTheirThreeForms)
{
    // The row's element name is handed in by the table reader, so one function serves for all
    // three forms.
    const auto readRow = [](CInOut& ar, const char* name, int32& row) { PropertyRead::Int(ar, name, row); };
    const SEnumNameTable& levels = PopulationLevelTable();
    // Fatal, as the vectors below are sized for 11 rows and the readers write through plain
    // pointers.
    ASSERT_EQ(levels.m_Count, 11);
    // 3 differs from both 0 and the class default 5, so kept, cleared and defaulted rows can be
    // told apart.
    std::vector<int32> inherited(11, 3);

    struct SCase {
        const char* m_Document;
        int32 m_Peasant;
        int32 m_Other;
    };
    // Cleared table: rows not given become zero.
    const SCase cleared[] = {
        {"<T><Peasant>9</Peasant><Peasant>10</Peasant></T>", 9, 0},
        {"<T></T>", 0, 0},
        {"<T ><Peasant>9</Peasant></T >", 3, 3},
        {"<Other></Other>", 3, 3},
        {"<T><peasant>9</peasant></T>", 0, 0},
    };
    for (const SCase& c : cleared) {
        CPropertyTestDocument document(c.m_Document);
        std::vector<int32> rows = inherited;
        PropertyRead::ClearedTable(document.Archive(), "T", levels, rows.data(), readRow);
        // Row 7 is Peasant. With two such elements the first one counts, giving 9 and not 10.
        EXPECT_EQ(rows[7], c.m_Peasant) << c.m_Document;
        EXPECT_EQ(rows[8], c.m_Other) << c.m_Document;
        // Also looks at a row before Peasant, so that clearing is seen on both sides of the row
        // given.
        EXPECT_EQ(rows[0], c.m_Other) << c.m_Document;
    }
    // Defaulted table: rows not given take the class default 5.
    const SCase defaulted[] = {
        {"<T><Peasant>9</Peasant></T>", 9, 5},
        {"<T></T>", 5, 5},
        {"<T ><Peasant>9</Peasant></T >", 3, 3},
        {"<Other></Other>", 3, 3},
    };
    for (const SCase& c : defaulted) {
        CPropertyTestDocument document(c.m_Document);
        std::vector<int32> rows = inherited;
        // A padded table name leaves all rows at 3 here as in the cleared form, whereas lists and
        // flag sets are emptied by it.
        PropertyRead::DefaultedTable(document.Archive(), "T", levels, rows.data(), 5, readRow);
        EXPECT_EQ(rows[7], c.m_Peasant) << c.m_Document;
        EXPECT_EQ(rows[8], c.m_Other) << c.m_Document;
    }

    // Grid: one entry given changes that entry alone.
    std::vector<int32> grid(11 * 68, 3);
    // Citizen is present but empty, to show that a row element alone does not clear its entries.
    CPropertyTestDocument document("<G><Peasant><Wood>9</Wood></Peasant><Citizen></Citizen></G>");
    // Entries lie row by row: level 7 and product p are at 7 * 68 + p.
    PropertyRead::Grid(document.Archive(), "G", levels, ProductTable(), grid.data(), readRow);
    const int32 wood = ProductFromName("Wood", -1);
    EXPECT_EQ(grid[7 * 68 + wood], 9);
    EXPECT_EQ(grid[7 * 68 + wood + 1], 3);
    EXPECT_EQ(grid[8 * 68 + wood], 3);
    // Counting over the whole grid catches a write to an entry that the checks above do not look
    // at.
    int32 changed = 0;
    for (int32 value : grid) {
        changed += value != 3 ? 1 : 0;
    }
    EXPECT_EQ(changed, 1);
}

TEST(PropertyDataValuesTest, TextEnumAndFlagKeys)
{
    CPropertyTestDocument document(
        "<Name>a &lt;b&gt;</Name><Empty></Empty><Blank >x</Blank >"
        "<Type>fARM</Type><Padded>Farm </Padded><NoName></NoName><Unknown>Barn</Unknown>"
        "<Zero>0</Zero><False>false</False><Two>00</Two><NoText></NoText><Number>12abc</Number><Junk>x</Junk>");
    ASSERT_TRUE(document.IsOpen());
    CInOut& ar = document.Archive();

    // The start text tells an emptied value from an untouched one.
    CZQString text("kept");
    PropertyRead::Text(ar, "Name", text);
    // Entities are decoded by the time the text arrives.
    EXPECT_STREQ(text, "a <b>");
    text = "kept";
    PropertyRead::Text(ar, "Empty", text);
    EXPECT_STREQ(text, "");
    // Found only with the blank: emptied, but nothing is read into it.
    text = "kept";
    PropertyRead::Text(ar, "Blank", text);
    EXPECT_STREQ(text, "");
    text = "kept";
    PropertyRead::Text(ar, "Missing", text);
    EXPECT_STREQ(text, "kept");

    struct SEnumCase {
        const char* m_Key;
        int32 m_Expected;
    };
    // Every case starts from 2. Only "fARM" matches a name and gives 4; a padded, empty, unknown
    // or missing text keeps the start value.
    const SEnumCase enums[] = {{"Type", 4}, {"Padded", 2}, {"NoName", 2}, {"Unknown", 2}, {"Missing", 2}};
    for (const SEnumCase& c : enums) {
        int32 value = 2;
        PropertyRead::Enum(ar, c.m_Key, value, BuildingTypeTable());
        EXPECT_EQ(value, c.m_Expected) << c.m_Key;
    }

    struct SFlagCase {
        const char* m_Key;
        bool m_Start;
        bool m_Expected;
    };
    // The text is compared, not converted: "0" gives false, while "false" and "00" give true. An
    // empty element keeps the value, which is tried from both start values because one alone could
    // not show it.
    const SFlagCase flags[] = {
        {"Zero", true, false}, {"False", false, true}, {"Two", false, true},
        {"NoText", true, true}, {"NoText", false, false}, {"Missing", true, true},
    };
    for (const SFlagCase& c : flags) {
        bool value = c.m_Start;
        PropertyRead::Flag(ar, c.m_Key, value);
        EXPECT_EQ(value, c.m_Expected) << c.m_Key;
    }

    int32 number = 5;
    PropertyRead::Int(ar, "Number", number);
    // Reading stops at the first character that is not a digit, so "12abc" gives 12.
    EXPECT_EQ(number, 12);
    PropertyRead::Int(ar, "Junk", number);
    // Text without a leading number gives 0 and does not keep the old value.
    EXPECT_EQ(number, 0);
    // Set back to 5, since after the 0 above a kept value and a zeroed one would look the same.
    number = 5;
    PropertyRead::Int(ar, "NoText", number);
    EXPECT_EQ(number, 5);
}
