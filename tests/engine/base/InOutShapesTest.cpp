/*
 * Checks how CInOut turns compound members (owned pointers, vectors, lists, maps, pairs, bitsets,
 * points, rectangles) into tagged text or the binary form and back. Write runs a callback against
 * a writing archive and returns the bytes, and Reader opens an archive over given bytes. A test
 * compares exact output, feeds a hand-written document, or chains the two for a round trip, and
 * the tests of InOutShapesBothForms do so once per form. CRecord counts its live instances, which
 * shows whether a read frees the objects it replaces or fails to fill.
 */
#include "engine/base/Access.h"

#include "InOutTestStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Returns what one writing session produced. With fullEndTags false the end tags carry no element
// name, which is the short form some expected texts below use.
std::string Write(bool binary, const std::function<void(CInOut&)>& body, bool fullEndTags = true)
{
    CTestMemoryFile file;
    {
        // The inner block destroys the archive before Text() is called, so whatever the archive
        // still writes while closing is part of the result.
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, fullEndTags, binary));
        body(archive);
    }
    return file.Text();
}

// Member order matters: file is declared before archive, so it is built before Open receives its
// address and is destroyed after the archive. The result of Open is stored instead of asserted,
// because the truncation test goes on reading from input that may not open.
struct Reader {
    CTestMemoryFile file;
    CInOut archive;
    bool opened = false;
    Reader(const std::string& bytes, bool binary) : file(bytes) { opened = archive.Open(&file, true, true, binary); }
};

// A record whose read fails when its required "m_id" is missing; live
// instances are tracked so that deletes can be checked.
class CRecord : public CAccess {
public:
    CRecord() { ++s_Live; }
    // Copies have to be counted too. A vector of CRecord copies its items when it grows, and each
    // copy lowers the count again when it is destroyed, so an uncounted copy would make s_Live
    // drift downwards.
    CRecord(const CRecord& other) : CAccess(other), m_Id(other.m_Id), m_Name(other.m_Name) { ++s_Live; }
    ~CRecord() override { --s_Live; }
    bool Serialize(CInOut& archive) override
    {
        // The result for the name is dropped, so a record without m_Name still reads; the result
        // for m_id alone decides whether the object counts as read.
        archive.SerializeString("m_Name", m_Name);
        return archive.SerializeInt("m_id", m_Id);
    }
    int32 m_Id = -1;
    CZQString m_Name;
    static int32 s_Live;
};
int32 CRecord::s_Live = 0;

// A struct with its own member list that does not derive from CAccess.
struct SLink {
    // Returning void means that a failed member read is not passed on to the caller. The deep
    // nesting test depends on this: its innermost kept link has no m_pNext child, yet the read of
    // the whole chain must still report true.
    void Serialize(CInOut& archive)
    {
        archive.SerializeInt("m_Value", m_Value);
        // This is the recursive step: reading a set m_pNext creates a link and calls Serialize on
        // it, one level deeper in the document.
        archive.SerializeNamedMember("m_pNext", m_pNext);
    }
    int32 m_Value = 0;
    std::unique_ptr<SLink> m_pNext;
};

// The parameter is the binary flag handed to both Write and Reader, so one test body covers the
// text form (false) and the binary form (true).
class InOutShapesBothForms : public ::testing::TestWithParam<bool> {
};

// Gives each parameter a readable suffix in the test name instead of an index.
const auto kFormName = [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Binary" : "Text"; };

} // namespace

// ---------------------------------------------------------------------------
// Optional owned object

TEST(InOutOptionalObjectTest, WrittenBytes)
{
    // A null pointer is not left out: it is written as an element holding only the flag 0, which
    // lets a reader tell an empty member from a missing one.
    std::unique_ptr<CRecord> empty;
    EXPECT_EQ(Write(false, [&](CInOut& a) { a.SerializeNamedMember("m_pRec", empty); }),
              "<m_pRec><hasValue>0</hasValue>\r\n</m_pRec>\r\n");
    auto held = std::make_unique<CRecord>();
    held->m_Id = 7;
    // The angle bracket has to come out escaped, otherwise the reader would take it for the start
    // of a tag. The object's members stand right beside the flag, with no further element around
    // them.
    held->m_Name = CZQString("a<b");
    EXPECT_EQ(Write(false, [&](CInOut& a) { a.SerializeNamedMember("m_pRec", held); }),
              "<m_pRec><hasValue>1</hasValue>\r\n<m_Name>a&lt;b</m_Name>\r\n<m_id>7</m_id>\r\n</m_pRec>\r\n");
}

TEST(InOutOptionalObjectTest, BinaryBytesOfAnEmptyMapValue)
{
    // One pair is enough to show each part of the binary layout: nested elements, texts, the name
    // table and the trailing offset.
    std::map<int32, std::unique_ptr<CRecord>> map;
    map[1] = nullptr;
    const std::string written = Write(true, [&](CInOut& a) { a.SerializeMapMember("m", map); });
    // This word does two jobs. As an element's value word it says that a text follows, and after
    // an element's content it closes the element. The three at the end of the sequence therefore
    // close hasValue, v and m in that order.
    const std::string none = LE32(0xFFFFFFFFu);
    // A parent's value word 0 comes before its first child; texts carry
    // the marker and their NUL.
    const std::string elements = LE32(1) + LE32(0) + LE32(2) + none + std::string("1\0", 2) + none + LE32(3) + LE32(0) +
                                 LE32(4) + none + std::string("0\0", 2) + none + none + none;
    // The length byte includes the closing NUL, so the name k gives the byte 2, the letter, a zero
    // byte and then its id as four bytes.
    auto entry = [](const std::string& name, uint32 id) {
        return std::string(1, static_cast<char>(name.size() + 1)) + name + std::string(1, '\0') + LE32(id);
    };
    // Ids follow first appearance (m 1, k 2, v 3, hasValue 4), while the table is sorted by name.
    // The last word is the position of the table from the start of the file: the elements take 52
    // bytes, and with the 4 bytes of the opening mark that makes 56.
    EXPECT_EQ(written, "BIN " + elements + "MAP " + LE32(4) + entry("hasValue", 4) + entry("k", 2) + entry("m", 1) +
                           entry("v", 3) + "END " + LE32(static_cast<uint32>(4 + elements.size())));
}

TEST(InOutOptionalObjectTest, ReadingCases)
{
    // The id column is compared only in rows where heldAfter is true; the 0 in the other rows has
    // no meaning.
    struct Case {
        const char* name;
        const char* document;
        bool heldBefore;
        bool result;
        bool heldAfter;
        int32 id;
    };
    // Only the exact text 0 means empty. A flag that is missing, has no text or says anything else
    // asks for an object, so those rows create one. In the two failing rows m_id is absent, so
    // CRecord::Serialize returns false and the object is deleted, even if the caller already held
    // it.
    const Case cases[] = {
        {"empty stays empty", "<m><hasValue>0</hasValue></m>", false, true, false, 0},
        {"held is deleted", "<m><hasValue>0</hasValue><m_id>3</m_id></m>", true, true, false, 0},
        {"created", "<m><hasValue>1</hasValue><m_id>3</m_id></m>", false, true, true, 3},
        {"held is read in place", "<m><hasValue>1</hasValue><m_id>4</m_id></m>", true, true, true, 4},
        {"missing flag counts as set", "<m><m_id>5</m_id></m>", false, true, true, 5},
        {"any text but 0 is set", "<m><hasValue>false</hasValue><m_id>6</m_id></m>", false, true, true, 6},
        {"flag without text counts as set", "<m><hasValue></hasValue><m_id>8</m_id></m>", false, true, true, 8},
        {"failing read deletes a new object", "<m><hasValue>1</hasValue></m>", false, false, false, 0},
        {"failing read deletes a held object", "<m><hasValue>1</hasValue></m>", true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the reader and the record exist and compared after the inner block has
        // destroyed both, so an object lost or deleted twice in a row of the table changes the
        // count.
        const int32 liveBefore = CRecord::s_Live;
        {
            Reader reader(c.document, false);
            std::unique_ptr<CRecord> record;
            if (c.heldBefore) {
                record = std::make_unique<CRecord>();
                // No row expects 99, so a read that left the held object untouched would be
                // noticed.
                record->m_Id = 99;
            }
            // Kept only to compare addresses, which proves that a held object is filled in place
            // and not replaced. In the rows that delete the object this pointer dangles, so it
            // must not be dereferenced.
            CRecord* const before = record.get();
            EXPECT_EQ(reader.archive.SerializeNamedMember("m", record), c.result);
            ASSERT_EQ(record != nullptr, c.heldAfter);
            if (c.heldAfter) {
                EXPECT_EQ(record->m_Id, c.id);
                if (c.heldBefore) {
                    EXPECT_EQ(record.get(), before);
                }
            }
        }
        EXPECT_EQ(CRecord::s_Live, liveBefore);
    }
}

TEST(InOutOptionalObjectTest, RawOwningPointer)
{
    // The flag and members lie at the top of the document, since SerializeOptionalObject works on
    // the current element and looks up no name. Through a raw pointer it still acts as owner: it
    // allocates for a null pointer and deletes on flag 0.
    CRecord* record = nullptr;
    {
        Reader reader("<hasValue>1</hasValue><m_id>12</m_id>", false);
        ASSERT_TRUE(reader.archive.SerializeOptionalObject(record));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_Id, 12);
    }
    // Counts the object created above; one less after the next read shows that flag 0 deleted it
    // and did not merely null the pointer.
    const int32 live = CRecord::s_Live;
    {
        Reader reader("<hasValue>0</hasValue>", false);
        ASSERT_TRUE(reader.archive.SerializeOptionalObject(record));
        EXPECT_EQ(record, nullptr);
        EXPECT_EQ(CRecord::s_Live, live - 1);
    }
    // Without a current element nothing is read and the member is kept.
    record = new CRecord();
    Reader reader("<x></x>", false);
    // Leaves the archive with no current element, the state the next call has to refuse.
    reader.archive.EnterNode(nullptr);
    EXPECT_FALSE(reader.archive.SerializeOptionalObject(record));
    EXPECT_NE(record, nullptr);
    // The refused read left the object with the caller, so it has to be freed here.
    delete record;
}

TEST_P(InOutShapesBothForms, OptionalObjectsRoundTrip)
{
    // The third link holds a null m_pNext, which is written with flag 0 and so ends the chain on
    // reading.
    SLink chain;
    chain.m_Value = 1;
    chain.m_pNext = std::make_unique<SLink>();
    chain.m_pNext->m_Value = 2;
    chain.m_pNext->m_pNext = std::make_unique<SLink>();
    chain.m_pNext->m_pNext->m_Value = 3;
    std::unique_ptr<CRecord> empty;
    const std::string written = Write(GetParam(), [&](CInOut& a) {
        a.SerializeNamedMember("m_Chain", chain);
        a.SerializeNamedMember("m_pEmpty", empty);
    });
    Reader reader(written, GetParam());
    ASSERT_TRUE(reader.opened);
    SLink back;
    // Starts out held, so that finding it null afterwards proves the flag 0 was read; a pointer
    // that began as null would pass even if nothing had been done.
    auto stale = std::make_unique<CRecord>();
    ASSERT_TRUE(reader.archive.SerializeNamedMember("m_Chain", back));
    ASSERT_TRUE(reader.archive.SerializeNamedMember("m_pEmpty", stale));
    EXPECT_EQ(stale, nullptr);
    EXPECT_EQ(back.m_Value, 1);
    ASSERT_NE(back.m_pNext, nullptr);
    EXPECT_EQ(back.m_pNext->m_Value, 2);
    ASSERT_NE(back.m_pNext->m_pNext, nullptr);
    EXPECT_EQ(back.m_pNext->m_pNext->m_Value, 3);
    EXPECT_EQ(back.m_pNext->m_pNext->m_pNext, nullptr);
}

// ---------------------------------------------------------------------------
// Vectors of items

TEST(InOutOwnedVectorTest, WrittenBytesHaveNoCount)
{
    // Items are plain i elements with no count before them, so a reader has to find the end by
    // walking the children. An empty vector still writes its element and thus reads back as empty,
    // not as missing.
    std::vector<CZQString> names = {CZQString("a"), CZQString("b<")};
    EXPECT_EQ(Write(false, [&](CInOut& a) { a.SerializeNamedMember("m_Names", names); }),
              "<m_Names><i>a</i>\r\n<i>b&lt;</i>\r\n</m_Names>\r\n");
    std::vector<CZQString> none;
    EXPECT_EQ(Write(false, [&](CInOut& a) { a.SerializeNamedMember("m_Names", none); }), "<m_Names></m_Names>\r\n");
}

// A child is an item when its name begins with a lower-case i. So item and i2 are taken, while I,
// data, x and arraysize are passed over without ending the read.
TEST(InOutOwnedVectorTest, ReadingTakesOnlyItemChildren)
{
    struct Case {
        const char* name;
        const char* document;
        std::vector<int32> expected;
    };
    const Case cases[] = {
        {"hint, item, other, item", "<arraysize>3</arraysize><i>4</i><x>9</x><i>5</i>", {4, 5}},
        {"any name beginning with i", "<item>1</item><i2>2</i2><I>3</I><data>7</data>", {1, 2}},
        {"item without text is the default", "<i></i><i>-2</i>", {0, -2}},
        {"no children empties", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reader reader(std::string("<v>") + c.document + "</v>", false);
        // Old contents of a different length show in each row that the vector is emptied before it
        // is filled; the row without children has to end with no items at all.
        std::vector<int32> items = {100, 200, 300};
        // SerializeOwnedVector reads the children of the current element, so the caller has to
        // step into v first.
        ASSERT_TRUE(reader.archive.BeginElement("v"));
        EXPECT_TRUE(reader.archive.SerializeOwnedVector(items));
        reader.archive.EndElement("v");
        EXPECT_EQ(items, c.expected);
    }
}

TEST(InOutOwnedVectorTest, CraftedCountReservesOnlyWhatIsThere)
{
    // The hints are a huge count, a negative one, one beyond 32 bits and one that is no number,
    // while a single item follows. A capacity of at most 2 matches the number of children in the
    // element, so the claimed count cannot drive the allocation.
    for (const char* hint : {"2000000000", "-5", "99999999999", "x"}) {
        SCOPED_TRACE(hint);
        Reader reader(std::string("<v><arraysize>") + hint + "</arraysize><i><m_id>1</m_id></i></v>", false);
        std::vector<CRecord> items;
        ASSERT_TRUE(reader.archive.SerializeNamedMember("v", items));
        ASSERT_EQ(items.size(), 1u);
        EXPECT_LE(items.capacity(), 2u);
    }
}

TEST(InOutOwnedVectorTest, FailingItemStopsAndKeepsEarlierItems)
{
    // The second item has no hasValue, which counts as set, so a record is created for it; it then
    // fails for lack of m_id. The third item is valid but is not reached.
    Reader reader("<v><i><m_id>1</m_id></i><i><m_Name>no id</m_Name></i><i><m_id>3</m_id></i></v>", false);
    std::vector<std::unique_ptr<CRecord>> items;
    const int32 live = CRecord::s_Live;
    EXPECT_FALSE(reader.archive.SerializeNamedMember("v", items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->m_Id, 1);
    // The failed item was deleted, not leaked.
    EXPECT_EQ(CRecord::s_Live, live + 1);
}

// With raw pointers the vector gives up its old entries without deleting them. Here the old entry
// is a local object, for which a delete would be undefined behaviour.
TEST(InOutOwnedVectorTest, RawPointerItemsAreNotDeletedWhenEmptied)
{
    CRecord kept;
    std::vector<CRecord*> items = {&kept};
    Reader reader("<v><i><hasValue>1</hasValue><m_id>2</m_id></i><i><hasValue>0</hasValue></i></v>", false);
    ASSERT_TRUE(reader.archive.SerializeNamedMember("v", items));
    ASSERT_EQ(items.size(), 2u);
    ASSERT_NE(items[0], nullptr);
    // The new item must be a fresh object, not the old one filled again.
    EXPECT_NE(items[0], &kept);
    EXPECT_EQ(items[0]->m_Id, 2);
    EXPECT_EQ(items[1], nullptr);
    // Objects created while reading into raw pointers belong to the caller.
    delete items[0];
}

// Reading goes to the first child that is an item: x is skipped and 8 is returned, not the later
// 9.
TEST(InOutOwnedVectorTest, SerializeItemWritesAndFindsTheItemElement)
{
    int32 value = -3;
    EXPECT_EQ(Write(false, [&](CInOut& a) { a.SerializeItem(value); }), "<i>-3</i>\r\n");
    Reader reader("<x>1</x><i>8</i><i>9</i>", false);
    int32 back = 0;
    ASSERT_TRUE(reader.archive.SerializeItem(back));
    EXPECT_EQ(back, 8);
}

TEST_P(InOutShapesBothForms, ContainersOfItemsRoundTrip)
{
    // The null entry in the middle has to keep its place. Were it skipped on writing, the record
    // with id 12 would come back at index 1 instead of 2.
    std::vector<std::unique_ptr<CRecord>> records;
    records.push_back(std::make_unique<CRecord>());
    records.push_back(nullptr);
    records.push_back(std::make_unique<CRecord>());
    records[0]->m_Id = 10;
    records[2]->m_Id = 12;
    records[2]->m_Name = CZQString("third");
    std::list<int64> longs = {std::numeric_limits<int64>::min(), 0, 5};
    // An empty string inside a list and an empty list inside a list are both easy to lose, since
    // neither has content of its own; the sizes checked below show that they survive.
    std::vector<std::vector<CZQStringW>> nested = {{CZQStringW(u"\u4e2d"), CZQStringW()}, {}};
    std::vector<CRecord> byValue(2);
    byValue[1].m_Id = 21;
    const std::string written = Write(GetParam(), [&](CInOut& a) {
        // The writer wraps the members in an element, so the reader has to enter the same element
        // before it can find them by name.
        a.BeginElement("Doc");
        a.SerializeNamedMember("m_Records", records);
        a.SerializeNamedMember("m_Longs", longs);
        a.SerializeNamedMember("m_Nested", nested);
        a.SerializeObjectVector("m_ByValue", byValue);
        a.EndElement("Doc");
    });
    Reader reader(written, GetParam());
    ASSERT_TRUE(reader.opened);
    ASSERT_TRUE(reader.archive.BeginElement("Doc"));
    std::vector<std::unique_ptr<CRecord>> backRecords;
    // Holds an old item, so that equality with the written list also proves that lists are emptied
    // before reading.
    std::list<int64> backLongs = {1};
    std::vector<std::vector<CZQStringW>> backNested;
    std::vector<CRecord> backByValue;
    ASSERT_TRUE(reader.archive.SerializeNamedMember("m_Records", backRecords));
    ASSERT_TRUE(reader.archive.SerializeNamedMember("m_Longs", backLongs));
    ASSERT_TRUE(reader.archive.SerializeNamedMember("m_Nested", backNested));
    ASSERT_TRUE(reader.archive.SerializeObjectVector("m_ByValue", backByValue));
    ASSERT_EQ(backRecords.size(), 3u);
    ASSERT_NE(backRecords[0], nullptr);
    EXPECT_EQ(backRecords[0]->m_Id, 10);
    EXPECT_EQ(backRecords[1], nullptr);
    ASSERT_NE(backRecords[2], nullptr);
    EXPECT_EQ(backRecords[2]->m_Id, 12);
    EXPECT_EQ(backRecords[2]->m_Name, CZQString("third"));
    EXPECT_EQ(backLongs, longs);
    ASSERT_EQ(backNested.size(), 2u);
    ASSERT_EQ(backNested[0].size(), 2u);
    EXPECT_EQ(backNested[0][0], CZQStringW(u"\u4e2d"));
    EXPECT_TRUE(backNested[0][1].IsEmpty());
    EXPECT_TRUE(backNested[1].empty());
    ASSERT_EQ(backByValue.size(), 2u);
    EXPECT_EQ(backByValue[1].m_Id, 21);
}

// ---------------------------------------------------------------------------
// Maps

TEST(InOutMapTest, PairKeysAndOrder)
{
    // The pairs are listed in reverse, but std::map iterates in key order, so the key (1, 2) is
    // written first. A pair used as key becomes two child elements inside k.
    std::map<std::pair<int32, int32>, int32> map = {{{2, 1}, 30}, {{1, 2}, 20}};
    EXPECT_EQ(Write(false, [&](CInOut& a) { a.SerializeMapMember("m_Map", map); }, false),
              "<m_Map><k><pair1>1</>\r\n<pair2>2</>\r\n</>\r\n<v>20</>\r\n"
              "<k><pair1>2</>\r\n<pair2>1</>\r\n</>\r\n<v>30</>\r\n</>\r\n");
}

// A value is stored under the last key read as soon as it has been parsed. A value before any key
// therefore goes to 0. With key 1, value 9 and then v2 8, the entry is first set to 9 and then
// replaced by 8, as the key stays in force. Names count by their first letter, so x is skipped. An
// empty value for key 5 fails before an entry for 5 is made.
TEST(InOutMapTest, ReadingMergesResetsTheKeyAndReplaces)
{
    struct Case {
        const char* name;
        const char* document;
        bool result;
        std::map<int32, int32> expected;
    };
    // A key or value that is no integer ends the reading with false at once:
    // what was read before it stays, nothing after it is read.
    const Case cases[] = {
        {"merged into held entries", "<k>5</k><v>1</v>", true, {{1, 11}, {3, 33}, {5, 1}}},
        {"replaces a held entry", "<k>3</k><v>-3</v>", true, {{1, 11}, {3, -3}}},
        {"a key is read afresh", "<k>5</k><v>1</v><k>0</k><v>2</v>", true, {{0, 2}, {1, 11}, {3, 33}, {5, 1}}},
        {"white space around a number", "<k> 7\t</k><v>\n-2 </v>", true, {{1, 11}, {3, 33}, {7, -2}}},
        {"value before any key", "<v>4</v>", true, {{0, 4}, {1, 11}, {3, 33}}},
        {"first letter only; others skipped", "<key>1</key><value>9</value><x>7</x><v2>8</v2>", true, {{1, 8}, {3, 33}}},
        {"empty key", "<k>5</k><v>1</v><k></k><v>2</v>", false, {{1, 11}, {3, 33}, {5, 1}}},
        {"empty value", "<k>5</k><v></v><k>6</k><v>2</v>", false, {{1, 11}, {3, 33}}},
        {"text key", "<k>abc</k><v>2</v>", false, {{1, 11}, {3, 33}}},
        {"trailing letters", "<k>4</k><v>12x</v>", false, {{1, 11}, {3, 33}}},
        {"beyond 32 bits", "<k>2147483648</k><v>1</v>", false, {{1, 11}, {3, 33}}},
        {"a fraction", "<k>1</k><v>2.5</v>", false, {{1, 11}, {3, 33}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reader reader(std::string("<m>") + c.document + "</m>", false);
        // Unlike a vector, a map is not cleared by reading, so the entries 1 and 3 have to survive
        // unless the document names their keys. It is built anew for each row because the reads
        // change it.
        std::map<int32, int32> map = {{1, 11}, {3, 33}};
        EXPECT_EQ(reader.archive.SerializeKeyValueMap("m", map), c.result);
        EXPECT_EQ(map, c.expected);
    }
}

// Covers, in document order, a replaced value, a null value, a failing value and a pair behind the
// failure that must not be reached.
TEST(InOutMapTest, OwnedValuesAndFailures)
{
    Reader reader("<m><k>1</k><v><hasValue>1</hasValue><m_id>10</m_id></v>"
                  "<k>2</k><v><hasValue>0</hasValue></v>"
                  "<k>3</k><v><hasValue>1</hasValue></v>"
                  "<k>4</k><v><m_id>40</m_id></v></m>",
                  false);
    std::map<int32, std::unique_ptr<CRecord>> map;
    map[1] = std::make_unique<CRecord>();
    map[3] = std::make_unique<CRecord>();
    map[3]->m_Id = 33;
    // Two records are alive here. Afterwards key 1 holds a new record instead of its old one, key
    // 2 holds null and key 3 still holds its old record, which again makes two. Each value is read
    // into a separate object first, so the failure at key 3 cannot damage the entry with id 33.
    const int32 live = CRecord::s_Live;
    // The third value fails: the read stops there and keeps that key's entry.
    EXPECT_FALSE(reader.archive.SerializeMapMember("m", map));
    // The size has to be checked before the lookups below, because operator[] inserts a null entry
    // for a key that is absent.
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map[1]->m_Id, 10);
    EXPECT_EQ(map[2], nullptr);
    ASSERT_NE(map[3], nullptr);
    EXPECT_EQ(map[3]->m_Id, 33);
    EXPECT_EQ(map.count(4), 0u);
    // The replaced first value is freed, as is the failed one.
    EXPECT_EQ(CRecord::s_Live, live);
}

// SerializeKeyValuePairs adds no element of its own: the pairs go straight into the element the
// caller has opened, and reading needs the same element to be current.
TEST(InOutMapTest, PairsInsideTheCallersElement)
{
    std::map<int32, int32> map = {{2, 20}, {-1, 10}};
    const std::string written = Write(false, [&](CInOut& a) {
        a.BeginElement("Own");
        a.SerializeKeyValuePairs(map);
        a.EndElement("Own");
    });
    EXPECT_EQ(written, "<Own><k>-1</k>\r\n<v>10</v>\r\n<k>2</k>\r\n<v>20</v>\r\n</Own>\r\n");
    Reader reader(written, false);
    std::map<int32, int32> back;
    ASSERT_TRUE(reader.archive.BeginElement("Own"));
    EXPECT_TRUE(reader.archive.SerializeKeyValuePairs(back));
    EXPECT_EQ(back, map);
    // With no current element there is nothing to walk, so the call must report false instead of
    // an empty map.
    reader.archive.EnterNode(nullptr);
    EXPECT_FALSE(reader.archive.SerializeKeyValuePairs(back));
}

TEST_P(InOutShapesBothForms, MapsRoundTrip)
{
    // Includes the awkward cases of each kind: a key that needs escaping, an empty string, an
    // empty list and a null record as values. An empty integer value ends a map read with false,
    // but an empty string is a valid value and must read back.
    std::map<CZQString, CZQStringW> names = {{CZQString("b"), CZQStringW(u"\u00e9")}, {CZQString("a<"), CZQStringW()}};
    std::map<std::pair<int32, int32>, std::vector<int32>> lists = {{{1, -1}, {1, 2, 3}}, {{0, 0}, {}}};
    std::map<int32, std::unique_ptr<CRecord>> records;
    records[7] = std::make_unique<CRecord>();
    records[7]->m_Id = 70;
    records[8] = nullptr;
    const std::string written = Write(GetParam(), [&](CInOut& a) {
        a.SerializeMapMember("m_Names", names);
        a.SerializeMapMember("m_Lists", lists);
        a.SerializeMapMember("m_Records", records);
    });
    Reader reader(written, GetParam());
    ASSERT_TRUE(reader.opened);
    std::map<CZQString, CZQStringW> backNames;
    std::map<std::pair<int32, int32>, std::vector<int32>> backLists;
    std::map<int32, std::unique_ptr<CRecord>> backRecords;
    ASSERT_TRUE(reader.archive.SerializeMapMember("m_Names", backNames));
    ASSERT_TRUE(reader.archive.SerializeMapMember("m_Lists", backLists));
    ASSERT_TRUE(reader.archive.SerializeMapMember("m_Records", backRecords));
    EXPECT_EQ(backNames, names);
    EXPECT_EQ(backLists, lists);
    ASSERT_EQ(backRecords.size(), 2u);
    ASSERT_NE(backRecords[7], nullptr);
    EXPECT_EQ(backRecords[7]->m_Id, 70);
    EXPECT_EQ(backRecords[8], nullptr);
}

// Given a uint32 instead of a map, the call handles one plain number. It is written as a signed
// one, so 0xFFFFFFFE becomes -2, and reading -2 gives the same 32 bits again.
TEST(InOutMapTest, UnsignedMemberOverload)
{
    uint32 value = 0xFFFFFFFEu;
    const std::string written = Write(false, [&](CInOut& a) { a.SerializeMapMember("m_Id", value); });
    EXPECT_EQ(written, "<m_Id>-2</m_Id>\r\n");
    Reader reader(written, false);
    uint32 back = 0;
    ASSERT_TRUE(reader.archive.SerializeMapMember("m_Id", back));
    EXPECT_EQ(back, 0xFFFFFFFEu);
    EXPECT_FALSE(reader.archive.SerializeMapMember("missing", back));
    // OPTIONAL changes only the verdict on a missing element: the same call without it fails on
    // the line before.
    EXPECT_TRUE(reader.archive.SerializeMapMember("missing", back, CInOut::OPTIONAL));
}

// ---------------------------------------------------------------------------
// Scalar members through the generic step

TEST(InOutNamedMemberTest, WrittenTexts)
{
    struct Case {
        const char* name;
        std::function<void(CInOut&)> body;
        std::string expected;
    };
    // Some rows need tracing. A bitset is written highest bit first, so 00101 has bits 0 and 2
    // set, and one with no bit set writes no child at all. A BYTE keeps its number, so 2 is not
    // reduced to 1. A vector of int32 is not a list of items but one raw block: a byte count of 4,
    // then the value 1, low byte first.
    const Case cases[] = {
        {"smallest int", [](CInOut& a) { int32 v = std::numeric_limits<int32>::min(); a.SerializeNamedMember("m", v); },
         "<m>-2147483648</m>\r\n"},
        {"int64", [](CInOut& a) { int64 v = -(int64(1) << 40); a.SerializeNamedMember("m", v); },
         "<m>-1099511627776</m>\r\n"},
        {"flag", [](CInOut& a) { bool v = true; a.SerializeNamedMember("m", v); }, "<m>1</m>\r\n"},
        {"byte flag is its number", [](CInOut& a) { BYTE v = 2; a.SerializeBool("m", v); }, "<m>2</m>\r\n"},
        {"uint16", [](CInOut& a) { uint16 v = 65535; a.SerializeNamedMember("m", v); }, "<m>65535</m>\r\n"},
        {"float", [](CInOut& a) { float v = 1.5f; a.SerializeObjectMember("m", v); }, "<m>1.500000</m>\r\n"},
        {"bitset", [](CInOut& a) { std::bitset<5> v("00101"); a.SerializeNamedMember("m", v); },
         "<m><bitsetString>00101</bitsetString>\r\n</m>\r\n"},
        {"empty bitset", [](CInOut& a) { std::bitset<5> v; a.SerializeNamedMember("m", v); }, "<m></m>\r\n"},
        {"pair", [](CInOut& a) { std::pair<int32, CZQString> v(3, CZQString("x>")); a.SerializeNamedMember("m", v); },
         "<m><pair1>3</pair1>\r\n<pair2>x&gt;</pair2>\r\n</m>\r\n"},
        {"int array is raw", [](CInOut& a) { std::vector<int32> v = {1}; a.SerializeNamedMember("m", v); },
         "<m>CDATA[" + LE32(4) + LE32(1) + "]</m>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Write(false, c.body), c.expected);
    }
}

TEST(InOutNamedMemberTest, MissingAndEmptyElements)
{
    Reader reader("<e></e><f>false</f>", false);
    int32 value = 5;
    EXPECT_FALSE(reader.archive.SerializeNamedMember("missing", value));
    EXPECT_TRUE(reader.archive.SerializeNamedMember("missing", value, CInOut::OPTIONAL));
    EXPECT_TRUE(reader.archive.SerializeNamedMember("e", value));
    // An empty element counts as found but gives no number, so the integer keeps its old value.
    EXPECT_EQ(value, 5);
    bool flag = false;
    EXPECT_TRUE(reader.archive.SerializeNamedMember("f", flag));
    // The word false is still a text other than 0, so it sets the flag.
    EXPECT_TRUE(flag);
    float number = 2.0f;
    EXPECT_TRUE(reader.archive.SerializeObjectMember("f", number));
    // Here a text that is no number reads as 0 and reports success, while integers inside a map
    // reject such text.
    EXPECT_EQ(number, 0.0f);
    std::bitset<4> bits("1111");
    EXPECT_TRUE(reader.archive.SerializeNamedMember("e", bits));
    // An empty element clears a bitset, where it leaves an integer alone. The writer produces
    // exactly this element for a bitset with no bit set, so keeping the old bits would break the
    // round trip.
    EXPECT_TRUE(bits.none());
}

// The text only decides between zero and nonzero; its number is not taken over. Text 7 leaves a
// held 2 as it is, and a held 0 becomes 1 for x or 00, since only the exact text 0 clears the
// byte. An empty element changes nothing.
TEST(InOutNamedMemberTest, ByteFlagReading)
{
    struct Case {
        const char* document;
        BYTE before;
        BYTE after;
    };
    const Case cases[] = {
        {"<m>0</m>", 2, 0}, {"<m>7</m>", 2, 2}, {"<m>x</m>", 0, 1}, {"<m></m>", 5, 5}, {"<m>00</m>", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        Reader reader(c.document, false);
        BYTE value = c.before;
        EXPECT_TRUE(reader.archive.SerializeBool("m", value));
        EXPECT_EQ(value, c.after);
    }
}

TEST_P(InOutShapesBothForms, EveryGenericValueKindRoundTrips)
{
    // The numbers sit at the edges of their types. 0x80000001 and 40000 do not fit the signed
    // types of the same width, so a conversion that lost the sign handling on the way would show.
    int32 i = std::numeric_limits<int32>::min();
    int64 l = std::numeric_limits<int64>::max();
    uint32 u = 0x80000001u;
    int16 s = -32768;
    uint16 us = 40000;
    bool b = true;
    BYTE flag = 1;
    float f = -2.25f;
    // This text and the next contain characters with a meaning in the text form, so they come back
    // equal only if escaping and unescaping match.
    CZQString text("<a & b>");
    std::string plain("x<y");
    CZQStringW wide(u"\u0100\uffff");
    CFixedVector2 v2(-1, 1 << 20);
    CFixedVector3 v3(3, -4, 5);
    std::bitset<70> bits;
    // The first and the last bit of 70 show that neither end is cut off and that the bits do not
    // come back in reverse; bit 69 also lies beyond a single 64-bit word.
    bits.set(0).set(69);
    // The byte list holds a zero, which would end the data early if it were handled as a
    // NUL-terminated text.
    std::pair<int64, std::vector<BYTE>> pair(-9, {0, 1, 1});
    std::set<int32> set = {4, -4};
    const std::string written = Write(GetParam(), [&](CInOut& a) {
        a.SerializeNamedMember("i", i);
        a.SerializeNamedMember("l", l);
        a.SerializeNamedMember("u", u);
        a.SerializeNamedMember("s", s);
        a.SerializeNamedMember("us", us);
        a.SerializeNamedMember("b", b);
        a.SerializeNamedMember("flag", flag);
        a.SerializeNamedMember("f", f);
        a.SerializeNamedMember("text", text);
        a.SerializeNamedMember("plain", plain);
        a.SerializeNamedMember("wide", wide);
        a.SerializeNamedMember("v2", v2);
        a.SerializeNamedMember("v3", v3);
        a.SerializeNamedMember("bits", bits);
        a.SerializeNamedMember("pair", pair);
        a.SerializeNamedMember("set", set);
    });
    Reader reader(written, GetParam());
    ASSERT_TRUE(reader.opened);
    int32 bi = 0;
    int64 bl = 0;
    uint32 bu = 0;
    int16 bs = 0;
    uint16 bus = 0;
    bool bb = false;
    BYTE bflag = 0;
    float bf = 0;
    CZQString btext;
    std::string bplain;
    CZQStringW bwide;
    CFixedVector2 bv2;
    CFixedVector3 bv3;
    std::bitset<70> bbits;
    std::pair<int64, std::vector<BYTE>> bpair;
    std::set<int32> bset;
    CInOut& a = reader.archive;
    // The chain stops at the first read that fails, which leaves the later variables at their
    // defaults. When several comparisons below fail together, the first mismatch in this order is
    // the one to look at.
    EXPECT_TRUE(a.SerializeNamedMember("i", bi) && a.SerializeNamedMember("l", bl) && a.SerializeNamedMember("u", bu) &&
                a.SerializeNamedMember("s", bs) && a.SerializeNamedMember("us", bus) &&
                a.SerializeNamedMember("b", bb) && a.SerializeNamedMember("flag", bflag) &&
                a.SerializeNamedMember("f", bf) && a.SerializeNamedMember("text", btext) &&
                a.SerializeNamedMember("plain", bplain) && a.SerializeNamedMember("wide", bwide) &&
                a.SerializeNamedMember("v2", bv2) && a.SerializeNamedMember("v3", bv3) &&
                a.SerializeNamedMember("bits", bbits) && a.SerializeNamedMember("pair", bpair) &&
                a.SerializeNamedMember("set", bset));
    EXPECT_EQ(bi, i);
    EXPECT_EQ(bl, l);
    EXPECT_EQ(bu, u);
    EXPECT_EQ(bs, s);
    EXPECT_EQ(bus, us);
    EXPECT_EQ(bb, b);
    EXPECT_EQ(bflag, flag);
    EXPECT_EQ(bf, f);
    EXPECT_EQ(btext, text);
    EXPECT_EQ(bplain, plain);
    EXPECT_EQ(bwide, wide);
    EXPECT_EQ(bv2.m_x, v2.m_x);
    EXPECT_EQ(bv2.m_z, v2.m_z);
    EXPECT_EQ(bv3.m_x, v3.m_x);
    EXPECT_EQ(bv3.m_y, v3.m_y);
    EXPECT_EQ(bv3.m_z, v3.m_z);
    EXPECT_EQ(bbits, bits);
    EXPECT_EQ(bpair, pair);
    EXPECT_EQ(bset, set);
}

// ---------------------------------------------------------------------------
// Named list, point, rectangle and pair forms

TEST(InOutListFormsTest, WrittenTexts)
{
    // These values are captured by reference in the table below, so they have to outlive the loop
    // that runs the rows.
    std::vector<int32> ints = {1, -2};
    std::list<int64> longs = {int64(1) << 33};
    std::vector<POINT> points = {{3, -4}};
    RECT rect = {1, 2, 3, 4};
    POINT point = {5, 6};
    std::pair<int32, int32> pair(7, 8);
    std::vector<CFixedVector2> fixedPoints = {CFixedVector2(1, 2)};
    struct Case {
        const char* name;
        std::function<void(CInOut&)> body;
        std::string expected;
    };
    // SerializeIntList writes one element per number, whereas SerializeNamedMember writes the same
    // vector type as a raw block. In the fixed point row each item is raw: 16 bytes for two 64-bit
    // numbers, low word first, so (1, 2) becomes the words 1, 0, 2, 0. The int64 row writes 1
    // shifted left by 33, which is 8589934592.
    const Case cases[] = {
        {"int list is items, not raw", [&](CInOut& a) { a.SerializeIntList("m", ints); },
         "<m><i>1</>\r\n<i>-2</>\r\n</>\r\n"},
        {"int64 list", [&](CInOut& a) { a.SerializeInt64List("m", longs); }, "<m><i>8589934592</>\r\n</>\r\n"},
        {"int point list", [&](CInOut& a) { a.SerializeIntPointList("m", points); },
         "<m><i><x>3</>\r\n<y>-4</>\r\n</>\r\n</>\r\n"},
        {"fixed point list", [&](CInOut& a) { a.SerializePointList("m", fixedPoints); },
         "<m><i>CDATA[" + LE32(16) + LE32(1) + LE32(0) + LE32(2) + LE32(0) + "]</>\r\n</>\r\n"},
        {"rect", [&](CInOut& a) { a.SerializeMemberRect("m", rect); },
         "<m><left>1</>\r\n<top>2</>\r\n<right>3</>\r\n<bottom>4</>\r\n</>\r\n"},
        {"point", [&](CInOut& a) { a.SerializeMemberPoint("m", point); }, "<m><x>5</>\r\n<y>6</>\r\n</>\r\n"},
        {"pair", [&](CInOut& a) { a.SerializeMemberPair("m", pair); }, "<m><pair1>7</>\r\n<pair2>8</>\r\n</>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Write(false, c.body, false), c.expected);
    }
}

TEST_P(InOutShapesBothForms, ListFormsRoundTrip)
{
    std::vector<int32> ints = {1, -2, std::numeric_limits<int32>::max()};
    std::list<int64> longs = {std::numeric_limits<int64>::min(), 3};
    std::vector<POINT> points = {{3, -4}, {0, 9}};
    // 1 shifted left by 50 needs the upper half of the 64-bit number, so a coordinate cut to 32
    // bits would come back as 0.
    std::vector<CFixedVector2> fixedPoints = {CFixedVector2(-1, 2), CFixedVector2(int64(1) << 50, 0)};
    RECT rect = {-1, 2, 3, 40000};
    // The second rectangle is all zeros, and the size check below shows that it still counts as an
    // item.
    std::vector<RECT> rects = {rect, {0, 0, 0, 0}};
    const std::string written = Write(GetParam(), [&](CInOut& a) {
        a.SerializeIntList("ints", ints);
        a.SerializeInt64List("longs", longs);
        a.SerializeIntPointList("points", points);
        a.SerializePointList("fixed", fixedPoints);
        a.SerializeMemberRect("rect", rect);
        a.SerializeNamedMember("rects", rects);
    });
    Reader reader(written, GetParam());
    ASSERT_TRUE(reader.opened);
    // Begins with one item, so that equality with the written list also shows that the old
    // contents are dropped.
    std::vector<int32> backInts = {5};
    std::list<int64> backLongs;
    std::vector<POINT> backPoints;
    std::vector<CFixedVector2> backFixed;
    RECT backRect = {};
    std::vector<RECT> backRects;
    CInOut& a = reader.archive;
    ASSERT_TRUE(a.SerializeIntList("ints", backInts));
    ASSERT_TRUE(a.SerializeInt64List("longs", backLongs));
    ASSERT_TRUE(a.SerializeIntPointList("points", backPoints));
    ASSERT_TRUE(a.SerializePointList("fixed", backFixed));
    ASSERT_TRUE(a.SerializeMemberRect("rect", backRect));
    ASSERT_TRUE(a.SerializeNamedMember("rects", backRects));
    EXPECT_EQ(backInts, ints);
    EXPECT_EQ(backLongs, longs);
    ASSERT_EQ(backPoints.size(), 2u);
    EXPECT_EQ(backPoints[0].x, 3);
    EXPECT_EQ(backPoints[0].y, -4);
    EXPECT_EQ(backPoints[1].y, 9);
    ASSERT_EQ(backFixed.size(), 2u);
    EXPECT_EQ(backFixed[1].m_x, int64(1) << 50);
    EXPECT_EQ(backFixed[0].m_z, 2);
    EXPECT_EQ(backRect.left, -1);
    EXPECT_EQ(backRect.bottom, 40000);
    ASSERT_EQ(backRects.size(), 2u);
    EXPECT_EQ(backRects[0].right, 3);
    // The array member, written raw, also reads the list form.
    std::vector<int32> fromList;
    // Reads the element a second time under another call: members are found by name, so an earlier
    // read does not use them up.
    ASSERT_TRUE(a.SerializeArrayMember("ints", fromList));
    EXPECT_EQ(fromList, ints);
}

// ---------------------------------------------------------------------------
// 3D position vectors and node text

TEST(InOutVector3ArrayTest, WrittenWithCountAndRawItems)
{
    // Unlike the item vectors, this form does write a count before its items.
    std::vector<CFixedVector3> positions = {CFixedVector3(1, 2, 3)};
    const std::string written = Write(false, [&](CInOut& a) { a.SerializeVector3ArrayMember("m_Pos", positions); });
    // The raw image is in storage order x, z, y.
    std::string image;
    // For the position (1, 2, 3) the image is 1, 3, 2. Each number takes 64 bits, and as these are
    // small and positive the upper word is 0. Three of them give the 24 bytes announced in front
    // of the image.
    for (int64 word : {int64(1), int64(3), int64(2)}) {
        image += LE32(static_cast<uint32>(word)) + LE32(0);
    }
    EXPECT_EQ(written, "<m_Pos><arraysize>1</arraysize>\r\n<i>CDATA[" + LE32(24) + image + "]</i>\r\n</m_Pos>\r\n");
}

TEST_P(InOutShapesBothForms, Vector3ArrayRoundTripAndBadItems)
{
    std::vector<CFixedVector3> positions = {CFixedVector3(1, 2, 3), CFixedVector3(-1, -2, -(int64(1) << 40))};
    const std::string written = Write(GetParam(), [&](CInOut& a) {
        a.SerializeVector3ArrayMember("m_Pos", positions);
        // A damaged element is built by hand: a count of two billion, a good item, one of 16 bytes
        // instead of 24, and a good one again.
        CXMLNode bad;
        bad.SetName("m_Bad");
        CXMLNode good;
        good.SetName("i");
        const int64 words[3] = {7, 8, 9};
        // The three numbers fill one position in storage order, so its x is 7, the value checked
        // at the end.
        good.SetData(words, 24);
        CXMLNode shortItem;
        shortItem.SetName("i");
        shortItem.SetData(words, 16);
        CXMLNode count;
        count.SetName("arraysize");
        count.SetText("2000000000");
        bad.AddChild(&count);
        bad.AddChild(&good);
        bad.AddChild(&shortItem);
        bad.AddChild(&good);
        a.WriteXMLNode(&bad);
    });
    Reader reader(written, GetParam());
    ASSERT_TRUE(reader.opened);
    // Holds one old position, so a size of exactly 2 after reading proves that it was removed.
    std::vector<CFixedVector3> back = {CFixedVector3()};
    ASSERT_TRUE(reader.archive.SerializeVector3ArrayMember("m_Pos", back));
    ASSERT_EQ(back.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(back[k].m_x, positions[k].m_x);
        EXPECT_EQ(back[k].m_y, positions[k].m_y);
        EXPECT_EQ(back[k].m_z, positions[k].m_z);
    }
    std::vector<CFixedVector3> bad;
    // The short item ends the read with false. The position before it stays, and the good item
    // after it is not reached, which leaves a size of 1.
    EXPECT_FALSE(reader.archive.SerializeVector3ArrayMember("m_Bad", bad));
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].m_x, 7);
    // The element has four children, the count included, so a capacity of at most 4 shows that the
    // claimed two billion were not reserved.
    EXPECT_LE(bad.capacity(), 4u);
}

TEST(InOutNodeTextTest, NarrowTextOfANode)
{
    // The node keeps its text escaped. With the last argument true, the two angle bracket escapes
    // are decoded but the ampersand escape stays as it is; with false, the stored text comes back
    // unchanged.
    Reader reader("<t>a&lt;b&gt;&amp;</t>", false);
    CXMLNode* node = reader.archive.FindCurrentChild("t");
    ASSERT_NE(node, nullptr);
    CZQString text("old");
    EXPECT_TRUE(reader.archive.SerializeNodeTextW(node, text, 0, true));
    EXPECT_EQ(text, CZQString("a<b>&amp;"));
    EXPECT_TRUE(reader.archive.SerializeNodeTextW(node, text, 0, false));
    EXPECT_EQ(text, CZQString("a&lt;b&gt;&amp;"));
    // A null node is treated like a missing member: it fails unless OPTIONAL is given. The text is
    // left alone either way, so it still holds the result of the previous call.
    EXPECT_FALSE(reader.archive.SerializeNodeTextW(nullptr, text, 0, true));
    EXPECT_TRUE(reader.archive.SerializeNodeTextW(nullptr, text, CInOut::OPTIONAL, true));
    EXPECT_EQ(text, CZQString("a&lt;b&gt;&amp;"));
}

// ---------------------------------------------------------------------------
// Damaged input

TEST(InOutShapesDamagedTest, TruncatedArchivesReadWithoutHarm)
{
    // The keys are single digits, so a cut cannot shorten one into a different valid key. That is
    // why the range check on the keys below holds for each cut.
    std::map<int32, std::unique_ptr<CRecord>> records;
    for (int32 k = 0; k < 3; ++k) {
        records[k] = std::make_unique<CRecord>();
        records[k]->m_Id = k;
    }
    std::vector<std::vector<int32>> lists = {{1, 2}, {3}};
    for (bool binary : {false, true}) {
        const std::string written = Write(binary, [&](CInOut& a) {
            a.SerializeMapMember("m_Records", records);
            a.SerializeNamedMember("m_Lists", lists);
        });
        const int32 live = CRecord::s_Live;
        // Tries each possible prefix, from the empty input to one byte short of the whole.
        for (size_t cut = 0; cut < written.size(); ++cut) {
            {
                Reader reader(written.substr(0, cut), binary);
                std::map<int32, std::unique_ptr<CRecord>> backRecords;
                std::vector<std::vector<int32>> backLists;
                // Both results are ignored, since a cut may or may not leave a member readable.
                // What counts is that the calls return and that the objects they created are freed
                // again.
                reader.archive.SerializeMapMember("m_Records", backRecords);
                reader.archive.SerializeNamedMember("m_Lists", backLists);
                for (const auto& entry : backRecords) {
                    EXPECT_TRUE(entry.first >= 0 && entry.first < 3) << cut;
                }
            }
            // Compared after the inner block, when the maps and their records are gone; the cut
            // position is printed to make a failure repeatable.
            EXPECT_EQ(CRecord::s_Live, live) << cut;
        }
    }
}

TEST(InOutShapesDamagedTest, DeeplyNestedOwnedObjectsStayBounded)
{
    // Nesting deeper than the reader keeps is cut, so the recursion through
    // the owned members ends at the kept depth.
    std::string document;
    const int32 levels = CInOut::MAX_DEPTH + 50;
    for (int32 k = 0; k < levels; ++k) {
        // There is no hasValue here, and a missing flag counts as set, so each level that is kept
        // makes the reader create a link.
        document += "<m_pNext><m_Value>1</m_Value>";
    }
    for (int32 k = 0; k < levels; ++k) {
        document += "</m_pNext>";
    }
    Reader reader(document, false);
    std::unique_ptr<SLink> head;
    ASSERT_TRUE(reader.archive.SerializeNamedMember("m_pNext", head));
    int32 depth = 0;
    // Walks the chain in a loop, since its length is the very thing under test.
    for (const SLink* link = head.get(); link != nullptr; link = link->m_pNext.get()) {
        ++depth;
    }
    EXPECT_GT(depth, 0);
    EXPECT_LE(depth, CInOut::MAX_DEPTH);
    // Unlink iteratively so that destruction does not recurse the whole chain.
    while (head != nullptr) {
        // The rest of the chain is moved out before head is overwritten, so the link destroyed by
        // the assignment has a null m_pNext and takes no other link with it.
        std::unique_ptr<SLink> next = std::move(head->m_pNext);
        head = std::move(next);
    }
}

// Runs each TEST_P body above once per form; without this instantiation those bodies would be
// compiled but not run.
INSTANTIATE_TEST_SUITE_P(BothForms, InOutShapesBothForms, ::testing::Values(false, true), kFormName);
