#include "engine/base/Access.h"
#include "engine/base/InOut.h"

#include "InOutTestStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

std::string WriteArchive(bool binary, const std::function<void(CInOut&)>& body)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, binary));
        body(archive);
    }
    return file.Text();
}

std::string Entry(const std::string& name, uint32 id)
{
    return std::string(1, static_cast<char>(name.size() + 1)) + name + std::string(1, '\0') + LE32(id);
}

const std::string kBin = "BIN ";
const std::string kMap = "MAP ";
const std::string kEnd = "END ";
const std::string kNone = LE32(0xFFFFFFFFu);

} // namespace

TEST(InOutBinaryTest, EmptyArchiveIsTwentyBytes)
{
    EXPECT_EQ(WriteArchive(true, [](CInOut&) {}), kBin + kMap + LE32(0) + kEnd + LE32(4));
}

TEST(InOutBinaryTest, CompoundWithOneIntMember)
{
    const std::string written = WriteArchive(true, [](CInOut& a) {
        a.BeginElement("Island");
        int32 count = 42;
        a.SerializeInt("m_Count", count);
        a.EndElement("Island");
    });
    const std::string expected = kBin + LE32(1) + LE32(0) + LE32(2) + kNone + std::string("42\0", 3) + kNone + kNone +
                                 kMap + LE32(2) + Entry("Island", 1) + Entry("m_Count", 2) + kEnd + LE32(31);
    EXPECT_EQ(written, expected);
}

TEST(InOutBinaryTest, WideStringEmptyElementAndRepeatedNames)
{
    CZQStringW wide(u"\u00e4b");
    CZQStringW empty;
    const std::string written = WriteArchive(true, [&](CInOut& a) {
        a.SerializeStringW("w", wide);
        a.SerializeStringW("w", empty);
        int32 one = 1;
        a.SerializeInt("n", one);
        a.SerializeInt("n", one);
    });
    const std::string elements = LE32(1) + LE32(4) + std::string("\xe4\x00\x62\x00", 4) + kNone + // w: 4 raw bytes
                                 LE32(1) + LE32(0) + kNone +                                      // empty w
                                 LE32(2) + kNone + std::string("1\0", 2) + kNone +                // n
                                 LE32(2) + kNone + std::string("1\0", 2) + kNone;
    const std::string expected = kBin + elements + kMap + LE32(2) + Entry("n", 2) + Entry("w", 1) + kEnd +
                                 LE32(static_cast<uint32>(4 + elements.size()));
    EXPECT_EQ(written, expected);
}

TEST(InOutBinaryTest, NameTableIsInUnsignedByteOrder)
{
    const std::string written = WriteArchive(true, [](CInOut& a) {
        int32 v = 0;
        a.SerializeInt("b", v);
        a.SerializeInt("\xE4", v);
        a.SerializeInt("ab", v);
        a.SerializeInt("a", v);
    });
    const size_t map = written.find(kMap);
    ASSERT_NE(map, std::string::npos);
    const std::string expected = Entry("a", 4) + Entry("ab", 3) + Entry("b", 1) + Entry("\xE4", 2);
    EXPECT_EQ(written.substr(map + 8, expected.size()), expected);
}

// Every value kind written and read back, in both forms.
class InOutRoundTripTest : public ::testing::TestWithParam<bool> {
};

TEST_P(InOutRoundTripTest, EveryValueKind)
{
    const bool binary = GetParam();
    int32 i = std::numeric_limits<int32>::min();
    int64 l = -1234567890123LL;
    uint32 u = 0x80000001u;
    uint16 u16 = 65535;
    int16 i16 = -32768;
    BYTE i8 = 200;
    bool b = true;
    float f = -2.25f;
    CZQString s("a<b> c & d");
    CZQStringW w(u"\u4e2d\u00e4x");
    CFixedVector2 v2(1 << 20, -(1 << 12));
    CFixedVector3 v3(1, 2, 3);
    std::vector<int32> array = {1, -2, 3};
    std::vector<std::pair<int32, int32>> pairs = {{1, 2}, {-3, 4}};
    std::set<int32> set = {9, -1, 4};
    std::vector<BYTE> flags = {1, 0, 1, 1};
    std::map<CZQString, int32> smap = {{CZQString("k1"), 1}, {CZQString("k0"), -5}};
    std::map<int32, int32> imap = {{3, 30}, {-1, 10}};
    int32 fixed[3] = {7, 8, 9};
    int64 fixed64[2] = {1LL << 40, -7};
    int32 blockData[4] = {77, 2, 5, 6};
    int32* block = blockData;
    std::string big(1536 * 1024, '\0');
    for (size_t k = 0; k < big.size(); ++k) {
        big[k] = static_cast<char>(k * 7);
    }
    CByteStream bigStream;
    bigStream.Write(big.data(), static_cast<int32>(big.size()));
    float color[4] = {0.5f, 0.25f, 1.0f, 0.0f};

    const std::string written = WriteArchive(binary, [&](CInOut& a) {
        a.BeginElement("Doc");
        a.SerializeInt("i", i);
        a.SerializeInt64("l", l);
        a.SerializeUIntMember("u", u);
        a.SerializeUInt16("u16", u16);
        a.SerializeInt16("i16", i16);
        a.SerializeInt8("i8", i8);
        a.SerializeBool("b", b);
        a.SerializeFloat("f", f);
        a.SerializeString("s", s);
        a.SerializeStringW("w", w);
        a.SerializeVector2Member("v2", v2);
        a.SerializePosition("v3", v3);
        a.SerializeArrayMember("array", array);
        a.SerializePairArrayMember("pairs", pairs);
        a.SerializeIntSetMember("set", set);
        a.SerializeBoolListMember("flags", flags);
        a.SerializeKeyValueMap("smap", smap);
        a.SerializeKeyValueMap("imap", imap);
        a.SerializeFixedArrayMember("fixed", fixed, 3);
        a.SerializeFixedArrayMember("fixed64", fixed64, 2);
        a.SerializeCountedBlockMember("block", block);
        a.WriteByteStream("big", bigStream);
        a.SerializeNamed("color", 0, [&](CXMLNode* node) { return a.SerializeColor(node, color); });
        int32 after = 99;
        a.SerializeInt("after", after);
        a.EndElement("Doc");
    });
    EXPECT_EQ(written.substr(0, 4) == "BIN ", binary);

    CTestMemoryFile file(written);
    CInOut a;
    ASSERT_TRUE(a.Open(&file, true, true, binary));
    EXPECT_EQ(a.IsBinary(), binary);
    ASSERT_TRUE(a.BeginElement("Doc"));
    int32 ri = 0;
    int64 rl = 0;
    uint32 ru = 0;
    uint16 ru16 = 0;
    int16 ri16 = 0;
    BYTE ri8 = 0;
    bool rb = false;
    float rf = 0;
    CZQString rs;
    CZQStringW rw;
    CFixedVector2 rv2;
    CFixedVector3 rv3;
    std::vector<int32> rarray;
    std::vector<std::pair<int32, int32>> rpairs;
    std::set<int32> rset;
    std::vector<BYTE> rflags;
    std::map<CZQString, int32> rsmap;
    std::map<int32, int32> rimap;
    int32 rfixed[3] = {};
    int64 rfixed64[2] = {};
    int32* rblock = nullptr;
    CByteStream rbig;
    float rcolor[4] = {};
    int32 rafter = 0;
    EXPECT_TRUE(a.SerializeInt("i", ri));
    EXPECT_TRUE(a.SerializeInt64("l", rl));
    EXPECT_TRUE(a.SerializeUIntMember("u", ru));
    EXPECT_TRUE(a.SerializeUInt16("u16", ru16));
    EXPECT_TRUE(a.SerializeInt16("i16", ri16));
    EXPECT_TRUE(a.SerializeInt8("i8", ri8));
    EXPECT_TRUE(a.SerializeBool("b", rb));
    EXPECT_TRUE(a.SerializeFloat("f", rf));
    EXPECT_TRUE(a.SerializeString("s", rs));
    EXPECT_TRUE(a.SerializeStringW("w", rw));
    EXPECT_TRUE(a.SerializeVector2Member("v2", rv2));
    EXPECT_TRUE(a.SerializePosition("v3", rv3));
    EXPECT_TRUE(a.SerializeArrayMember("array", rarray));
    EXPECT_TRUE(a.SerializePairArrayMember("pairs", rpairs));
    EXPECT_TRUE(a.SerializeIntSetMember("set", rset));
    EXPECT_TRUE(a.SerializeBoolListMember("flags", rflags));
    EXPECT_TRUE(a.SerializeKeyValueMap("smap", rsmap));
    EXPECT_TRUE(a.SerializeKeyValueMap("imap", rimap));
    EXPECT_TRUE(a.SerializeFixedArrayMember("fixed", rfixed, 3));
    EXPECT_TRUE(a.SerializeFixedArrayMember("fixed64", rfixed64, 2));
    EXPECT_TRUE(a.SerializeCountedBlockMember("block", rblock));
    EXPECT_EQ(a.ReadByteStream("big", rbig), static_cast<int32>(big.size()));
    EXPECT_TRUE(a.SerializeNamed("color", 0, [&](CXMLNode* node) { return a.SerializeColor(node, rcolor); }));
    EXPECT_TRUE(a.SerializeInt("after", rafter));
    a.EndElement("Doc");

    EXPECT_EQ(ri, i);
    EXPECT_EQ(rl, l);
    EXPECT_EQ(ru, u);
    EXPECT_EQ(ru16, u16);
    EXPECT_EQ(ri16, i16);
    EXPECT_EQ(ri8, i8);
    EXPECT_EQ(rb, b);
    EXPECT_EQ(rf, f);
    EXPECT_EQ(rs, s);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rv2, v2);
    EXPECT_EQ(rv3.m_x, v3.m_x);
    EXPECT_EQ(rv3.m_y, v3.m_y);
    EXPECT_EQ(rv3.m_z, v3.m_z);
    EXPECT_EQ(rarray, array);
    EXPECT_EQ(rpairs, pairs);
    EXPECT_EQ(rset, set);
    EXPECT_EQ(rflags, flags);
    EXPECT_EQ(rsmap, smap);
    EXPECT_EQ(rimap, imap);
    EXPECT_EQ(std::vector<int32>(rfixed, rfixed + 3), std::vector<int32>(fixed, fixed + 3));
    EXPECT_EQ(rfixed64[0], fixed64[0]);
    EXPECT_EQ(rfixed64[1], fixed64[1]);
    ASSERT_NE(rblock, nullptr);
    EXPECT_EQ(std::vector<int32>(rblock, rblock + 4), std::vector<int32>(blockData, blockData + 4));
    std::free(rblock);
    ASSERT_EQ(rbig.GetSize(), static_cast<int32>(big.size()));
    EXPECT_EQ(std::memcmp(rbig.GetData(), big.data(), big.size()), 0);
    EXPECT_EQ(std::vector<float>(rcolor, rcolor + 4), std::vector<float>(color, color + 4));
    EXPECT_EQ(rafter, 99);
}

INSTANTIATE_TEST_SUITE_P(BothForms, InOutRoundTripTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Binary" : "Text"; });

TEST(InOutBinaryTest, TextFileAskedForAsBinaryIsReadAsText)
{
    CTestMemoryFile file("<a>5</a>");
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, true));
    EXPECT_FALSE(archive.IsBinary());
    int32 value = 0;
    EXPECT_TRUE(archive.SerializeInt("a", value));
    EXPECT_EQ(value, 5);
}

TEST(InOutBinaryTest, BinaryFileAskedForAsTextIsNotRecognised)
{
    const std::string written = WriteArchive(true, [](CInOut& a) {
        int32 v = 5;
        a.SerializeInt("a", v);
    });
    CTestMemoryFile file(written);
    CInOut archive;
    archive.Open(&file, true, true, false);
    EXPECT_FALSE(archive.HasElement("a"));
}

TEST(InOutBinaryTest, ValueAndChildrenBothReadBack)
{
    // Element 1 with value word 0 and a child; element 1 with 2 raw bytes and a child.
    const std::string elements = LE32(1) + LE32(0) + LE32(2) + kNone + std::string("x\0", 2) + kNone + kNone +
                                 LE32(1) + LE32(2) + "ab" + LE32(2) + kNone + std::string("y\0", 2) + kNone + kNone;
    const std::string bytes = kBin + elements + kMap + LE32(2) + Entry("c", 2) + Entry("p", 1) + kEnd +
                              LE32(static_cast<uint32>(4 + elements.size()));
    CTestMemoryFile file(bytes);
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, true));
    CXMLNode* root = archive.GetRoot();
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_STREQ(root->GetChildAt(0)->FindChild("c")->GetValueText(), "x");
    EXPECT_EQ(root->GetChildAt(1)->GetDataSize(), 2);
    EXPECT_STREQ(root->GetChildAt(1)->FindChild("c")->GetValueText(), "y");
}

TEST(InOutBinaryTest, UnknownTagIdMakesANamelessNode)
{
    const std::string elements = LE32(5) + kNone + std::string("v\0", 2) + kNone;
    const std::string bytes = kBin + elements + kMap + LE32(0) + kEnd + LE32(16);
    CTestMemoryFile file(bytes);
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, true));
    ASSERT_EQ(archive.GetRoot()->GetChildCount(), 1);
    EXPECT_EQ(archive.GetRoot()->GetChildAt(0)->GetNamePointer(), nullptr);
    EXPECT_FALSE(archive.HasElement(""));
}

TEST(InOutBinaryTest, DamagedBinaryInputs)
{
    const std::string valid = WriteArchive(true, [](CInOut& a) {
        a.BeginElement("Doc");
        int32 v = 5;
        a.SerializeInt("a", v);
        CZQStringW w(u"xy");
        a.SerializeStringW("w", w);
        a.EndElement("Doc");
    });
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"header only", kBin},
        {"crafted raw size", kBin + LE32(1) + LE32(0x7FFFFFF0u) + "abc"},
        {"text without NUL", kBin + LE32(1) + kNone + "abc"},
        {"huge name count", kBin + kMap + LE32(0xFFFFFFFFu) + Entry("a", 1)},
        {"no end tag", kBin + kMap + LE32(0)},
        {"top-level end marker", kBin + kNone + kMap + LE32(0) + kEnd + LE32(8)},
        {"negative value word", kBin + LE32(1) + LE32(0xFFFFFFF0u) + kNone + kMap + LE32(0) + kEnd + LE32(16)},
    };
    for (size_t cut = 1; cut < valid.size(); cut += 3) {
        cases.push_back({"truncated", valid.substr(0, cut)});
    }
    std::string deep = kBin;
    for (int32 k = 0; k < CInOut::MAX_DEPTH + 10; ++k) {
        deep += LE32(1) + LE32(0);
    }
    cases.push_back({"too deep", deep + kMap + LE32(0) + kEnd + LE32(4)});
    for (const Case& c : cases) {
        CTestMemoryFile file(c.bytes);
        CInOut archive;
        archive.Open(&file, true, true, true);
        // Whatever was read, navigation stays safe.
        int32 value = 0;
        archive.SerializeInt("a", value);
        archive.BeginElement("Doc", -1);
        SUCCEED() << c.name;
    }
    CTestMemoryFile topEnd(kBin + kNone + kMap + LE32(0) + kEnd + LE32(8));
    CInOut archive;
    EXPECT_FALSE(archive.Open(&topEnd, true, true, true));
    CTestMemoryFile tooDeep(deep + kMap + LE32(0) + kEnd + LE32(4));
    CInOut deepArchive;
    EXPECT_FALSE(deepArchive.Open(&tooDeep, true, true, true));
}

TEST(InOutBinaryTest, WriteXMLNodeInBinary)
{
    CXMLNode root;
    root.SetName("r");
    CXMLNode child;
    child.SetName("c");
    child.SetText("v");
    CXMLNode empty;
    empty.SetName("e");
    root.AddChild(&child);
    root.AddChild(&empty);
    const std::string written = WriteArchive(true, [&](CInOut& a) { a.WriteXMLNode(&root); });
    // A node with children and no value gets the value word 0; an empty node
    // writes nothing.
    const std::string elements = LE32(1) + LE32(0) + LE32(2) + kNone + std::string("v\0", 2) + kNone + kNone;
    EXPECT_EQ(written, kBin + elements + kMap + LE32(2) + Entry("c", 2) + Entry("r", 1) + kEnd +
                           LE32(static_cast<uint32>(4 + elements.size())));
}

// The binary writer collects its small writes and sends large raw values
// straight on: the bytes still reach the file in their order, the map
// offset counts them all, and the reader gets every value back.
TEST(InOutBinaryTest, LargeRawValuesBetweenSmallWritesKeepTheirOrder)
{
    std::string big(200000, 'r');
    big[0] = 'A';
    big[big.size() - 1] = 'Z';
    const std::string written = WriteArchive(true, [&](CInOut& a) {
        for (int32 i = 0; i < 3; ++i) {
            int32 before = i;
            a.SerializeInt("before", before);
            CByteStream raw;
            raw.Write(big.data(), static_cast<int32>(big.size()));
            a.WriteByteStream("raw", raw);
            CZQString after("after");
            a.SerializeString("after", after);
        }
    });
    const uint32 mapOffset = static_cast<uint32>(written.find(kMap, written.size() - 64));
    EXPECT_EQ(written.substr(written.size() - 4), LE32(mapOffset));
    CTestMemoryFile file(written);
    CInOut reader;
    ASSERT_TRUE(reader.Open(&file, true, true, true));
    CByteStream raw;
    EXPECT_EQ(reader.ReadByteStream("raw", raw), static_cast<int32>(big.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.GetData()), static_cast<size_t>(raw.GetSize())), big);
    int32 before = -1;
    EXPECT_TRUE(reader.SerializeInt("before", before));
    EXPECT_EQ(before, 0);
    EXPECT_EQ(reader.GetChildCount(), 9);
}

namespace
{

// The read tree as text: every node's name, value (size and bytes) and
// children, depth first.
void DumpTree(const CXMLNode* node, std::string& out)
{
    out += node->GetNamePointer() != nullptr ? node->GetNamePointer() : "(null)";
    out += '|';
    const int32 size = node->GetDataSize();
    out += std::to_string(size);
    if (node->GetData() != nullptr) {
        const char* bytes = static_cast<const char*>(node->GetData());
        out += ':';
        out.append(bytes, size >= 0 ? static_cast<size_t>(size) : std::strlen(bytes));
    }
    out += '{';
    for (int32 i = 0; i < node->GetChildCount(); ++i)
        DumpTree(node->GetChildAt(i), out);
    out += '}';
}

// A chunk limit of one input buffer of the reader: documents of a few
// dozen KiB cross chunks, as savegames cross the game's 1 MiB.
constexpr int32 kSmallChunkLimit = 0x4000;

// What reading a binary archive from file gives: the result, whether it
// stayed binary, and the tree.
std::string ReadBinaryFrom(CEngineFile& file, int32 chunkLimit)
{
    CInOut archive;
    archive.SetElementChunkLimit(chunkLimit);
    const bool opened = archive.Open(&file, true, true, true);
    std::string out = opened ? "ok " : "failed ";
    out += archive.IsBinary() ? "binary " : "text ";
    if (archive.GetRoot() != nullptr)
        DumpTree(archive.GetRoot(), out);
    return out;
}

// Through reads of at most maxRead bytes (0: as many as asked).
std::string ReadBinary(const std::string& bytes, size_t maxRead, int32 chunkLimit = kSmallChunkLimit)
{
    CTestMemoryFile file(bytes);
    file.SetMaxRead(maxRead);
    return ReadBinaryFrom(file, chunkLimit);
}

// From a file in memory, which the reader reads in place.
std::string ReadBinaryInPlace(const std::string& bytes, int32 chunkLimit = kSmallChunkLimit)
{
    CEngineFile file;
    file.AttachMemory(bytes.data(), static_cast<uint32>(bytes.size()));
    return ReadBinaryFrom(file, chunkLimit);
}

// A random document: nested elements with texts, raw values from none to
// larger than the reader's input buffer, and empty elements.
void WriteRandomElements(CInOut& archive, uint32& x, int32 depth, int32& budget, bool largeRaw)
{
    auto next = [&] { return x = x * 1664525u + 1013904223u; };
    static const char* const kNames[] = {"a", "Object", "m_Value", "Properties", "i", "m_Raw", "x"};
    const int32 count = 1 + static_cast<int32>(next() % 6);
    for (int32 k = 0; k < count && budget > 0; ++k) {
        --budget;
        const char* name = kNames[next() % 7];
        const uint32 kind = next() % 8;
        if (kind < 2 && depth < 6) {
            archive.BeginElement(name);
            WriteRandomElements(archive, x, depth + 1, budget, largeRaw);
            archive.EndElement(name);
        } else if (kind < 5) {
            int32 value = static_cast<int32>(next());
            archive.SerializeInt(name, value);
        } else if (kind < 7) {
            std::vector<BYTE> raw(largeRaw && next() % 60 == 0 ? 16000 + next() % 4000 : next() % 90);
            for (BYTE& b : raw)
                b = static_cast<BYTE>(next() >> 24);
            archive.WriteStartElement(name);
            archive.WriteRawData(raw.data(), static_cast<int32>(raw.size()));
            archive.WriteEndElement(name);
        } else {
            archive.WriteStartElement(name);
            archive.WriteEndElement(name);
        }
    }
}

} // namespace

// The reader takes the element records that lie whole in its input buffer
// in runs, the others one step at a time; a stream read three bytes at a
// time leaves it the single steps only. Both must give the same result and the
// same tree: on random documents (most larger than a chunk of the element
// buffer), and on damaged copies of them (bytes changed, zero and negative
// words put in, cut short).
TEST(InOutBinaryTest, RecordsReadInRunsOrStepByStepGiveTheSameTree)
{
    uint32 x = 30;
    auto next = [&] { return x = x * 1664525u + 1013904223u; };
    const size_t limit = static_cast<size_t>(kSmallChunkLimit);
    for (int32 round = 0; round < 12; ++round) {
        // Every fourth document runs over chunks in small elements only.
        const bool small = round % 4 == 3;
        int32 budget = small ? 1000 : 100 + static_cast<int32>(next() % 600);
        const std::string bytes = WriteArchive(true, [&](CInOut& archive) {
            archive.BeginElement("World");
            while (budget > 0)
                WriteRandomElements(archive, x, 1, budget, !small);
            archive.EndElement("World");
        });
        std::vector<std::string> inputs = {bytes};
        for (int32 damage = 0; damage < 6; ++damage) {
            std::string damaged = bytes;
            const size_t at = 4 + (next() % (damaged.size() - 8)) / 4 * 4;
            switch (damage % 4) {
            case 0:
                damaged[at + next() % 4] = static_cast<char>(next() >> 24);
                break;
            case 1:
                damaged.replace(at, 4, LE32(0));
                break;
            case 2:
                damaged.replace(at, 4, LE32(0x80000000u | (next() >> 8)));
                break;
            default:
                damaged.resize(at);
                break;
            }
            inputs.push_back(damaged);
        }
        // Around the end of the first chunk, where the next chunk starts.
        for (size_t at = small ? limit - 48 : bytes.size(); at + 4 < bytes.size() && at < limit + 48; at += 4) {
            std::string damaged = bytes;
            damaged.replace(at, 4, LE32(0));
            inputs.push_back(damaged);
        }
        for (size_t i = 0; i < inputs.size(); ++i) {
            const std::string whole = ReadBinary(inputs[i], 0);
            // Pieces of three bytes hold no whole record: the single steps only.
            ASSERT_EQ(ReadBinary(inputs[i], 3), whole) << "round " << round << " input " << i;
            ASSERT_EQ(ReadBinary(inputs[i], 4099), whole) << "round " << round << " input " << i;
            ASSERT_EQ(ReadBinaryInPlace(inputs[i]), whole) << "round " << round << " input " << i;
        }
    }
}

// A file in memory counts the reads the archive asks of it.
class CCountingAttachedFile : public CEngineFile {
public:
    uint32 Read(void* buf, uint32 n) override
    {
        ++m_Reads;
        return CEngineFile::Read(buf, n);
    }
    int32 m_Reads = 0;
};

// A binary file in memory is read in place: the archive asks the file for
// no read, builds the tree that reads through the stream give, and the file
// stands past the document afterwards, as after reads.
TEST(InOutBinaryTest, AFileInMemoryIsReadInPlaceWithoutReads)
{
    uint32 x = 11;
    int32 budget = 3000;
    const std::string bytes = WriteArchive(true, [&](CInOut& archive) {
        archive.BeginElement("World");
        while (budget > 0)
            WriteRandomElements(archive, x, 1, budget, true);
        archive.EndElement("World");
    });
    ASSERT_GT(bytes.size(), 2u * 16384u);
    CCountingAttachedFile file;
    file.AttachMemory(bytes.data(), static_cast<uint32>(bytes.size()));
    EXPECT_EQ(ReadBinaryFrom(file, kSmallChunkLimit), ReadBinary(bytes, 0));
    EXPECT_EQ(file.m_Reads, 0);
    uint32 left = 1;
    EXPECT_EQ(file.PeekUnread(left), nullptr);
    EXPECT_EQ(left, 0u);
}

// The tag ids come from the names' texts: a buffer that holds one name after
// another under the same pointer gets each name's own id.
TEST(InOutBinaryTest, ANameBufferReusedForOtherNamesGetsTheirIds)
{
    const std::vector<std::string> names = {"abc", "abd", "ab", "abcd", "abc", "", "abcd", "x", "abd"};
    const std::string literals = WriteArchive(true, [&](CInOut& archive) {
        // Each name from its own string of the list.
        for (const std::string& name : names) {
            int32 value = static_cast<int32>(name.size());
            archive.SerializeInt(name.c_str(), value);
        }
    });
    const std::string reused = WriteArchive(true, [&](CInOut& archive) {
        char buffer[16];
        for (const std::string& name : names) {
            std::memcpy(buffer, name.c_str(), name.size() + 1);
            int32 value = static_cast<int32>(name.size());
            archive.SerializeInt(buffer, value);
        }
    });
    EXPECT_EQ(reused, literals);
    // Ids in the order of first use: abc 1, abd 2, ab 3, abcd 4, "" 5, x 6.
    EXPECT_NE(reused.find(LE32(4) + kNone + "4"), std::string::npos);
    EXPECT_NE(reused.find(LE32(6) + kNone + "1"), std::string::npos);
}

// Where the element buffer starts its second chunk shows in a crafted
// archive whose tree reader frames the records otherwise than the record
// copy: a zero word and an end word are two records for the copy but a
// nameless element with a text value for the tree, and the text's bytes
// (negative words, one record each for the copy) must lie in one chunk.
// Placed at every offset around the chunk limit, the archive reads alike in
// runs and step by step; the text is found or cut by the chunk's end (and
// the misframed rest fails the archive either way). The small limit at every
// offset; the game's 1 MiB where the text starts and stops being cut.
TEST(InOutBinaryTest, TheSecondChunkStartsWhereTheSingleStepsStartIt)
{
    struct Range {
        int32 limit;
        int32 first;
        int32 last;
    };
    // The text is cut from 39 bytes before the limit to 8 before it.
    const Range ranges[] = {{kSmallChunkLimit, -96, 24}, {CChunkedByteBuffer::CHUNK_LIMIT, -40, -39}};
    const std::string leaf = LE32(1) + LE32(0) + kNone;
    for (const Range& range : ranges) {
        int32 found = 0;
        int32 cut = 0;
        const size_t limit = static_cast<size_t>(range.limit);
        for (size_t offset = limit + range.first; offset <= limit + range.last; offset += 1) {
            // Leaves of 12 bytes and one raw leaf of 12 + k bytes bring the probe to the offset.
            const size_t leaves = (offset - 12) / 12;
            const size_t k = offset - 12 - leaves * 12;
            std::string body;
            body.reserve(offset + 4096);
            for (size_t i = 0; i < leaves; ++i)
                body += leaf;
            body += LE32(1) + LE32(static_cast<uint32>(k)) + std::string(k, 'r') + kNone;
            body += LE32(0) + kNone;
            for (int32 i = 0; i < 8; ++i)
                body += LE32(0x81818181u);
            // Negative for the copy, its first byte ends the text for the tree.
            body += LE32(0x81818100u);
            for (int32 i = 0; i < 4; ++i)
                body += leaf;
            const std::string bytes =
                kBin + body + kMap + LE32(1) + Entry("a", 1) + kEnd + LE32(static_cast<uint32>(body.size() + 4));
            // Three-byte pieces give the single steps; with whole buffers the
            // limit falls just at a buffer's end, with pieces of 5000 bytes inside one.
            const std::string whole = ReadBinary(bytes, 3, range.limit);
            ASSERT_EQ(ReadBinary(bytes, 0, range.limit), whole) << "offset " << offset;
            ASSERT_EQ(ReadBinaryInPlace(bytes, range.limit), whole) << "offset " << offset;
            if (range.limit == kSmallChunkLimit) {
                ASSERT_EQ(ReadBinary(bytes, 5000, range.limit), whole) << "offset " << offset;
            }
            ASSERT_EQ(whole.compare(0, 7, "failed "), 0) << "offset " << offset;
            ASSERT_NE(whole.find("binary "), std::string::npos) << "offset " << offset;
            (whole.find("(null)|-1:\x81\x81\x81\x81") != std::string::npos ? found : cut) += 1;
        }
        EXPECT_GT(found, 0) << "limit " << range.limit;
        EXPECT_GT(cut, 0) << "limit " << range.limit;
    }
}

// Archives take the blocks that earlier archives left (nodes, children
// arrays, element chunks): a document read after damaged ones, in both
// forms, gives the tree it gives on fresh memory.
TEST(InOutBinaryTest, AnArchiveAfterDamagedOnesReadsAsOnFreshMemory)
{
    uint32 x = 7;
    for (const bool binary : {true, false}) {
        int32 budget = 900;
        const std::string bytes = WriteArchive(binary, [&](CInOut& archive) {
            archive.BeginElement("World");
            while (budget > 0)
                WriteRandomElements(archive, x, 1, budget, binary);
            archive.EndElement("World");
        });
        const auto read = [](const std::string& input) {
            CTestMemoryFile file(input);
            CInOut archive;
            archive.SetElementChunkLimit(kSmallChunkLimit);
            std::string out = archive.Open(&file, true, true, true) ? "ok " : "failed ";
            DumpTree(archive.GetRoot(), out);
            return out;
        };
        InOutMemory::ReleaseKept();
        const std::string fresh = read(bytes);
        for (const size_t cut : {bytes.size() / 3, bytes.size() / 2, bytes.size() - 5}) {
            std::string damaged = bytes.substr(0, cut);
            damaged.replace(cut / 2, 4, LE32(0x80000001u));
            read(damaged);
            EXPECT_GT(InOutMemory::GetKeptBytes(), 0u);
            ASSERT_EQ(read(bytes), fresh) << (binary ? "binary" : "text") << " after a cut at " << cut;
        }
    }
}

// A node from a kept block is a new node: without name, value or children,
// whatever the node in its place held before.
TEST(InOutBinaryTest, NodesFromKeptBlocksStartEmpty)
{
    const std::string named = WriteArchive(true, [](CInOut& archive) {
        for (int32 k = 0; k < 300; ++k) {
            archive.BeginElement("Object");
            int32 value = k;
            archive.SerializeInt("m_Value", value);
            archive.EndElement("Object");
        }
    });
    {
        CTestMemoryFile file(named);
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, true, true, true));
    }
    // 300 elements with an unknown tag id and no value, none with children.
    std::string elements;
    for (int32 k = 0; k < 300; ++k)
        elements += LE32(9) + LE32(0) + kNone;
    CTestMemoryFile file(kBin + elements + kMap + LE32(0) + kEnd + LE32(static_cast<uint32>(4 + elements.size())));
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, true));
    const CXMLNode* root = archive.GetRoot();
    ASSERT_EQ(root->GetChildCount(), 300);
    for (int32 k = 0; k < 300; ++k) {
        const CXMLNode* node = root->GetChildAt(k);
        ASSERT_EQ(node->GetNamePointer(), nullptr) << k;
        ASSERT_EQ(node->GetData(), nullptr) << k;
        ASSERT_EQ(node->GetDataSize(), -1) << k;
        ASSERT_EQ(node->GetChildCount(), 0) << k;
    }
}

TEST(InOutBinaryTest, RecordsAcrossTheWriteBlockEdgeKeepTheirBytes)
{
    // Enough small records to cross the writer's block edge many times, at
    // every offset: numbers of every length (the longest one included), and
    // compounds opened and closed with and without a value word before.
    const int64 numbers[] = {0, -1, 7, 123456789012LL, INT64_MIN, INT64_MAX, -42};
    std::string elements = LE32(1) + LE32(0);
    const std::string written = WriteArchive(true, [&](CInOut& a) {
        a.BeginElement("all");
        for (int32 i = 0; i < 30000; ++i) {
            int64 value = numbers[i % 7];
            a.SerializeInt64("v", value);
            const std::string digits = std::to_string(value);
            elements += LE32(2) + kNone + digits + std::string(1, '\0') + kNone;
            if (i % 5 == 0) {
                a.BeginElement("c");
                elements += LE32(3) + LE32(0);
                if (i % 10 == 0) {
                    a.SerializeInt64("v", value);
                    elements += LE32(2) + kNone + digits + std::string(1, '\0') + kNone;
                }
                a.EndElement("c");
                elements += kNone;
            }
        }
        a.EndElement("all");
        elements += kNone;
    });
    const std::string expected = kBin + elements + kMap + LE32(3) + Entry("all", 1) + Entry("c", 3) + Entry("v", 2) +
                                 kEnd + LE32(static_cast<uint32>(4 + elements.size()));
    ASSERT_GT(elements.size(), 8u * 0x10000);
    EXPECT_EQ(written, expected);
}

// A member is the first element of its name, whatever the ids the name
// table gives that name: two ids of one text (the second one first in the
// document), or an id past the table the reader indexes. A name the table
// lacks is no member, and a name buffer filled anew finds its new name.
TEST(InOutBinaryTest, AMemberIsTheFirstElementOfItsNameUnderAnyOfItsIds)
{
    struct SCase {
        const char* m_pName;
        uint32 m_FirstId;
        uint32 m_SecondId;
    };
    for (const SCase& c : {SCase {"a shared text", 3, 1}, SCase {"the same ids", 1, 1},
                           SCase {"an id past the table", 0x20000, 1}}) {
        const auto leaf = [](uint32 id, const char* text) {
            return LE32(id) + kNone + std::string(text, std::strlen(text) + 1) + kNone;
        };
        const std::string elements = leaf(c.m_FirstId, "7") + leaf(c.m_SecondId, "8") + leaf(2, "9");
        std::string table = Entry("a", 1) + Entry("b", 2);
        uint32 names = 2;
        if (c.m_FirstId != 1) {
            table += Entry("a", c.m_FirstId);
            ++names;
        }
        const std::string bytes = kBin + elements + kMap + LE32(names) + table + kEnd +
                                  LE32(static_cast<uint32>(4 + elements.size()));
        CTestMemoryFile file(bytes);
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, true, true, true)) << c.m_pName;
        char buffer[4] = "a";
        int32 value = 0;
        EXPECT_TRUE(archive.SerializeInt(buffer, value)) << c.m_pName;
        EXPECT_EQ(value, 7) << c.m_pName;
        std::strcpy(buffer, "b");
        EXPECT_TRUE(archive.SerializeInt(buffer, value)) << c.m_pName;
        EXPECT_EQ(value, 9) << c.m_pName;
        std::strcpy(buffer, "c");
        value = 0;
        EXPECT_FALSE(archive.HasElement(buffer)) << c.m_pName;
        EXPECT_TRUE(archive.SerializeInt(buffer, value, CInOut::OPTIONAL)) << c.m_pName;
        EXPECT_EQ(value, 0) << c.m_pName;
        EXPECT_TRUE(archive.SerializeInt("a", value)) << c.m_pName;
        EXPECT_EQ(value, 7) << c.m_pName;
    }
}
