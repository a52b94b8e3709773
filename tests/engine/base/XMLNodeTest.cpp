/*
 * Checks how XML nodes link to their children and hold values, and how two byte containers behind
 * them read and write. The node tests compare addresses: a parent hands back the very child
 * pointers it was given, through lookup by name, by index or by a moving position. The stream and
 * the chunked buffer each keep a read position that moves with every successful read. They differ
 * at the end of the data: the stream returns what is left, while the buffer refuses a read that
 * its current chunk cannot fill.
 */
#include "engine/base/ByteStream.h"
#include "engine/base/ChunkedByteBuffer.h"
#include "engine/base/XMLNode.h"
#include "engine/base/ZQString.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A parent with two children of the same name around one that differs in case, so order and exact
// matching both show. The parent points at the fixture's own members, so the fixture must outlive
// every use of them.
struct NodeFixture {
    CXMLNode parent;
    CXMLNode children[3];
    NodeFixture()
    {
        children[0].SetName("b");
        children[1].SetName("B");
        children[2].SetName("b");
        for (CXMLNode& child : children) {
            parent.AddChild(&child);
        }
    }
};

} // namespace

TEST(XMLNodeTest, FindChildReturnsFirstExactMatch)
{
    NodeFixture f;
    CXMLNode* found = nullptr;
    ASSERT_TRUE(f.parent.FindChild("b", found));
    EXPECT_EQ(found, &f.children[0]);
    ASSERT_TRUE(f.parent.FindChild(CZQString("B"), found));
    EXPECT_EQ(found, &f.children[1]);
    // Starts as a valid pointer rather than null, so that a failed lookup that reset it would be
    // noticed.
    CXMLNode* untouched = &f.parent;
    EXPECT_FALSE(f.parent.FindChild("c", untouched));
    EXPECT_EQ(untouched, &f.parent);
}

// Names that are prefixes of one another, or differ only at their end, are
// told apart; the empty name is a name.
TEST(XMLNodeTest, FindChildTellsPrefixesAndEndsApart)
{
    // "m_Counu" has the length of "m_Count" and differs in the last character alone, so neither
    // comparing lengths nor comparing a common beginning is enough to tell the names apart.
    const char* const names[] = {"m_Count", "m_CountX", "m_Coun", "m_Counu", "", "x"};
    CXMLNode parent;
    CXMLNode children[6];
    for (size_t i = 0; i < 6; ++i) {
        children[i].SetName(names[i]);
        parent.AddChild(&children[i]);
    }
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(parent.FindChild(names[i]), &children[i]) << names[i];
    for (const char* absent : {"m_Coun\x7f", "m_CountXY", "m_", "y", "X"})
        EXPECT_EQ(parent.FindChild(absent), nullptr) << absent;
}

TEST(XMLNodeTest, NamelessChildMatchesNoName)
{
    CXMLNode parent;
    CXMLNode nameless;
    parent.AddChild(&nameless);
    // A child whose name was never set differs from one named with the empty string: lookup skips
    // it, although GetName reports both as empty.
    EXPECT_EQ(parent.FindChild(""), nullptr);
    EXPECT_EQ(parent.FindChild("x"), nullptr);
    EXPECT_EQ(parent.GetChildAt(0)->GetName(), CZQString(""));
}

TEST(XMLNodeTest, GetNextChildPositions)
{
    NodeFixture f;
    struct Case {
        int32 position;
        int32 childIndex; // -1: null
        int32 nextPosition;
    };
    // Positions count from 1, and 0 means the end. Fetching the third of three children returns it
    // and sets the position to 0 in the same call; any position outside 1 to 3 gives null and also
    // ends at 0.
    const Case cases[] = {
        {1, 0, 2}, {2, 1, 3}, {3, 2, 0}, {4, -1, 0}, {0, -1, 0}, {-1, -1, 0}, {-100, -1, 0},
    };
    for (const Case& c : cases) {
        int32 position = c.position;
        CXMLNode* child = f.parent.GetNextChild(position);
        EXPECT_EQ(child, c.childIndex < 0 ? nullptr : &f.children[c.childIndex]) << c.position;
        EXPECT_EQ(position, c.nextPosition) << c.position;
    }
    // The idiom visits duplicates in document order.
    std::vector<CXMLNode*> visited;
    int32 position = 1;
    // The position becomes 0 together with the last child, so the test comes before the call and
    // each returned child is still used.
    while (position != 0) {
        visited.push_back(f.parent.GetNextChild(position));
    }
    EXPECT_EQ(visited, (std::vector<CXMLNode*>{&f.children[0], &f.children[1], &f.children[2]}));
}

TEST(XMLNodeTest, TextAndBinaryValues)
{
    CXMLNode node;
    // Without a value the accessors differ: GetText gives an empty string, but GetValueText gives
    // null, so its callers must check.
    EXPECT_EQ(node.GetData(), nullptr);
    EXPECT_EQ(node.GetDataSize(), -1);
    EXPECT_EQ(node.GetText(), CZQString(""));
    EXPECT_EQ(node.GetValueText(), nullptr);

    node.SetText("hello");
    EXPECT_EQ(node.GetText(), CZQString("hello"));
    EXPECT_STREQ(node.GetValueText(), "hello");

    const BYTE raw[16] = {1, 2, 3};
    node.SetData(raw, 16);
    EXPECT_EQ(node.GetText(), CZQString("(Binary Data) 16 Bytes"));
    EXPECT_STREQ(node.GetValueText(), "(Binary Data)");
    // The node returns the caller's own pointer, so it refers to the bytes without copying them
    // and they must outlive its use. The value text is a fixed placeholder; GetText adds the size
    // to it.
    EXPECT_EQ(node.GetData(), raw);
    EXPECT_EQ(node.GetDataSize(), 16);
}

TEST(XMLNodeTest, ClearChildrenKeepsTheChildren)
{
    NodeFixture f;
    f.parent.ClearChildren();
    EXPECT_FALSE(f.parent.HasChildren());
    // Clearing drops the links and leaves the child nodes themselves alive and named.
    EXPECT_EQ(f.children[0].GetName(), CZQString("b"));
}

TEST(ByteStreamTest, WriteReadAssignClear)
{
    CByteStream stream;
    EXPECT_EQ(stream.GetData(), nullptr);
    // Zero and negative counts are ignored and do not even allocate storage.
    stream.Write("abc", 0);
    stream.Write("abc", -3);
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.GetData(), nullptr);

    stream.Write("abcdef", 6);
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    // A read past the end is cut at the end.
    EXPECT_EQ(stream.Read(buffer, 10), 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(stream.Read(buffer, 1), 0);

    stream.Assign("xy", 2);
    // Assign replaces the old six bytes and rewinds, though the earlier reads had moved the
    // position to the end.
    EXPECT_EQ(stream.GetSize(), 2);
    EXPECT_EQ(stream.GetReadPosition(), 0);
    stream.Clear();
    EXPECT_EQ(stream.GetSize(), 0);

    // The sized constructor makes five zero bytes that already count as content.
    CByteStream sized(5);
    ASSERT_EQ(sized.GetSize(), 5);
    for (int32 i = 0; i < 5; ++i) {
        EXPECT_EQ(sized.GetData()[i], 0);
    }
}

TEST(ChunkedByteBufferTest, ReadNeedsTheWholeCountInTheCurrentChunk)
{
    CChunkedByteBuffer buffer;
    EXPECT_EQ(buffer.Append("abcd", 4, false), 4);
    EXPECT_EQ(buffer.GetSize(), 4);
    char out[8] = {};
    // A read is all or nothing: five bytes from a chunk of four copy nothing and leave the
    // position where it was.
    EXPECT_EQ(buffer.Read(out, 5), 0);
    EXPECT_EQ(buffer.GetPosition(), 0);
    // A null destination skips bytes: the position advances without a copy.
    EXPECT_EQ(buffer.Read(nullptr, 1), 1);
    EXPECT_EQ(*buffer.GetCurrentPointer(), 'b');
    EXPECT_EQ(buffer.Read(out, 3), 3);
    EXPECT_EQ(std::string(out, 3), "bcd");
    EXPECT_TRUE(buffer.IsUsedUp());
}

TEST(ChunkedByteBufferTest, NewChunkOnlyWherePermitted)
{
    CChunkedByteBuffer buffer;
    std::vector<BYTE> big(static_cast<size_t>(CChunkedByteBuffer::CHUNK_LIMIT) + 1, 7);
    // Without permission the next bytes stay in the same chunk.
    buffer.Append(big.data(), static_cast<int32>(big.size()), false);
    // The flag permits a break after this append, not before it. So "xy" still joins the oversized
    // chunk, and "z" starts a new one although its own flag is false.
    buffer.Append("xy", 2, true);
    buffer.Append("z", 1, false);
    ASSERT_EQ(buffer.Read(nullptr, static_cast<int32>(big.size())), static_cast<int32>(big.size()));
    char out[2];
    ASSERT_EQ(buffer.Read(out, 2), 2);
    EXPECT_EQ(std::string(out, 2), "xy");
    // "z" went to a new chunk, read from its start.
    ASSERT_EQ(buffer.GetRemainingInChunk(), 1);
    ASSERT_EQ(buffer.Read(out, 1), 1);
    EXPECT_EQ(out[0], 'z');
    // The position runs on across chunks, so reading the big block, then 2 bytes, then 1 reaches
    // the total size.
    EXPECT_EQ(buffer.GetPosition(), buffer.GetSize());
}

// Readers hand a node its children as a block they keep; a child added
// later joins them without touching the block.
TEST(XMLNodeTest, AChildAddedAfterGivenChildrenKeepsThemInOrder)
{
    CXMLNode parent;
    CXMLNode a, b, c;
    a.SetName("a");
    b.SetName("b");
    c.SetName("c");
    CXMLNode* const block[] = {&a, &b};
    parent.SetChildren(block, 2);
    ASSERT_EQ(parent.GetChildCount(), 2);
    EXPECT_EQ(parent.FindChild("b"), &b);
    parent.AddChild(&c);
    ASSERT_EQ(parent.GetChildCount(), 3);
    EXPECT_EQ(parent.GetChildAt(0), &a);
    EXPECT_EQ(parent.GetChildAt(2), &c);
    EXPECT_EQ(block[1], &b);
    parent.ClearChildren();
    EXPECT_FALSE(parent.HasChildren());
    EXPECT_EQ(parent.GetChildAt(0), nullptr);
    // Cleared own children leave nothing behind; a given block then replaces them.
    parent.AddChild(&b);
    // The count is 1, not 4: neither the given block nor the child added to it comes back after
    // clearing.
    ASSERT_EQ(parent.GetChildCount(), 1);
    EXPECT_EQ(parent.GetChildAt(0), &b);
    parent.SetChildren(block, 2);
    parent.AddChild(&c);
    // SetChildren dropped the child added before it, so the three are the block's two and then c.
    ASSERT_EQ(parent.GetChildCount(), 3);
    EXPECT_EQ(parent.GetChildAt(1), &b);
    EXPECT_EQ(parent.GetChildAt(2), &c);
}
