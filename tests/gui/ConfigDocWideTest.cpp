// The 16-bit form of the configuration documents: UTF-16LE files with the
// byte-order mark, the settings-driven writer, the cursor navigation, the
// file map shared by the templates of one document, and damaged files.

#include "engine/base/ConfigDoc.h"
#include "tests/platform/Utf16TestFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// Gives each test a real folder, since Load and the save calls work on file paths. Text goes in as
// 16-bit units through WriteUnits and comes back as raw bytes through ReadBytes. Units joins those
// bytes again, so a saved file can be compared with a wide literal, byte-order mark included.
class ConfigDocWideTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        // Tests within one process reuse the name, which works because TearDown deletes the folder
        // after each of them.
        m_Folder = std::filesystem::temp_directory_path() / ("quor_configdoc_wide_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }
    std::string Path(const char* name) const { return (m_Folder / name).string(); }
    void WriteUnits(const std::string& path, const std::u16string& text, bool mark = true, bool oddByte = false) const
    {
        QuorTest::WriteUtf16File(path, text, mark, oddByte);
    }
    // Binary mode leaves the bytes as they are on disk. A file that cannot be opened gives an
    // empty string rather than an error, so a missing file shows up as a failed comparison in the
    // caller.
    static std::string ReadBytes(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    static std::u16string Units(const std::string& bytes)
    {
        std::u16string units;
        // The low byte comes first: FF FE gives 0xFF | 0xFE << 8 = 0xFEFF. Without the casts to
        // unsigned char, a signed 0xFF would widen to -1 and fill the upper byte as well. Testing
        // i + 1 drops an odd last byte and copes with an empty string, where size() - 1 would wrap
        // around.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
        return units;
    }

    std::filesystem::path m_Folder;
};

// Only ASCII survives: a unit of 0x80 or more becomes a question mark, so two different wide texts
// can come out equal. Use it for names and numbers known to be ASCII, and compare other texts as
// CZQStringW.
std::string Utf8(const CZQStringW& text)
{
    std::string out;
    for (int32 i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text.GetAt(i) < 0x80 ? text.GetAt(i) : '?');
    return out;
}

} // namespace

TEST_F(ConfigDocWideTest, TheWriterLaysOutASmallTreeByItsDefaultSettings)
{
    CConfigDocTemplateW view;
    CConfigNode* file = view.AddNode("tree.xml", view.GetRoot());
    CConfigNode* top = view.AddNode("A", file);
    view.SetNodeTextW(CZQStringW(u"x<y"), view.AddNode("B", top));
    view.AddNode("C", top);
    CConfigNode* d = view.AddNode("D", top);
    view.AddNode("E", d);
    // No node is passed, so the number goes to the cursor, which AddNode has just left on E.
    // Adding another node before this line would send the 1 there instead.
    view.SetNodeInt64(1);
    // Just the children of the file node are written, so "tree.xml" does not appear and A starts
    // at column 0. Each level below A adds two spaces: B has two, E has four. In the literal, the
    // character after \xFEFF must not be a hex digit, or it would become part of the escape.
    const std::u16string expected =
        u"\xFEFF<A>\n  <B>x&lt;y</B>\n  <C/>\n  <D>\n    <E>1</E>\n  </D>\n</A>\n";
    EXPECT_EQ(CConfigDocTemplate::WriteNodeChildrenWide(*file, view.GetDocument()->GetWriterSettings()), expected);

    ASSERT_TRUE(view.SaveNodeToFile(Path("tree.xml").c_str(), file));
    EXPECT_EQ(Units(ReadBytes(Path("tree.xml"))), expected) << "the file holds the writer's units, little-endian";

    // The other settings: no indentation, short end tags, no self-closing.
    SConfigWriterSettings settings;
    // Without indentation the line breaks still stay. Turning m_Pretty off, further down, removes
    // both.
    settings.m_NoIndentation = true;
    settings.m_ShortEndTags = true;
    settings.m_SelfClosingEmpty = false;
    EXPECT_EQ(CConfigDocTemplate::WriteNodeChildrenWide(*file, settings),
              u"\xFEFF<A>\n<B>x&lt;y</>\n<C></>\n<D>\n<E>1</>\n</>\n</>\n");
    // Starting again from the defaults undoes the three changes above, so full end tags and the
    // self-closed C return and the result shows the effect of m_Pretty alone.
    settings = SConfigWriterSettings();
    settings.m_Pretty = false;
    EXPECT_EQ(CConfigDocTemplate::WriteNodeChildrenWide(*file, settings),
              u"\xFEFF<A><B>x&lt;y</B><C/><D><E>1</E></D></A>");
}

TEST_F(ConfigDocWideTest, ANodeWithATextAndChildrenKeepsBothOnItsLine)
{
    CConfigDocTemplateW view;
    CConfigNode* file = view.AddNode("mixed.xml", view.GetRoot());
    CConfigNode* top = view.AddNode("A", file);
    CConfigNode* mixed = view.AddNode("M", top);
    view.SetNodeTextW(CZQStringW(u"m\u00e9 "), mixed);
    view.AddNode("I", mixed);
    view.SetNodeTextW(CZQStringW(u"i"));
    view.AddNode("J", mixed);
    const std::u16string expected = u"\xFEFF<A>\n  <M>m\u00e9 <I>i</I><J/></M>\n</A>\n";
    EXPECT_EQ(CConfigDocTemplate::WriteNodeChildrenWide(*file, view.GetDocument()->GetWriterSettings()), expected);
    ASSERT_TRUE(view.SaveNodeToFile(Path("mixed.xml").c_str(), file));
    CConfigDocTemplateW read;
    ASSERT_TRUE(read.Load(Path("mixed.xml").c_str()));
    EXPECT_EQ(read.GetNodeTextW("A/M"), CZQStringW(u"m\u00e9 "));
    EXPECT_EQ(read.GetNodeTextW("A/M/I"), CZQStringW(u"i"));
    EXPECT_NE(read.FindNode("A/M/J"), nullptr);
}

TEST_F(ConfigDocWideTest, AFileReadsBackWithItsWideTextsAndNumbers)
{
    WriteUnits(Path("read.xml"), u"<Top>\n  <Name>Zo\u00eb &lt;1&gt;</Name>\n  <Empty/>\n  <Num>12abc</Num>\n"
                                 u"  <Big>1099511627776</Big>\n  <F>2.5x</F>\n</Top>\n");
    CConfigDocTemplateW view;
    ASSERT_TRUE(view.Load(Path("read.xml").c_str()));
    EXPECT_EQ(view.GetNodeTextW("Top/Name"), CZQStringW(u"Zo\u00eb <1>"));
    // Number reading takes the leading digits and stops at the first character that does not fit:
    // "12abc" gives 12 and "2.5x" gives 2.5. A missing or empty node gives 0, so a caller who must
    // tell these from a real zero has to ask FindNode.
    EXPECT_EQ(view.GetNodeInt("Top/Num"), 12);
    EXPECT_FLOAT_EQ(view.GetNodeFloat("Top/Num"), 12.0f);
    EXPECT_FLOAT_EQ(view.GetNodeFloat("Top/F"), 2.5f);
    EXPECT_EQ(view.GetNodeFloat("Top/Missing"), 0.0f);
    EXPECT_EQ(view.GetNodeFloat("Top/Empty"), 0.0f);
    EXPECT_EQ(view.GetNodeInt("Top/Missing"), 0);
    ASSERT_NE(view.FindNode("Top/Empty"), nullptr) << "a self-closing tag is an empty element";

    // A file without the mark is UTF-16LE all the same.
    WriteUnits(Path("nomark.xml"), u"<K>\u4e16</K>", false);
    CConfigDocTemplateW bare;
    ASSERT_TRUE(bare.Load(Path("nomark.xml").c_str()));
    // U+4E16 is stored as the bytes 16 4E. Read in the other order it would be U+164E, so this one
    // character also proves the byte order when no mark states it.
    EXPECT_EQ(bare.GetNodeTextW("K"), CZQStringW(u"\u4e16"));
}

TEST_F(ConfigDocWideTest, TheCursorWalksChildrenSiblingsAndParents)
{
    WriteUnits(Path("walk.xml"), u"<R><A>1</A><B>2</B></R>");
    CConfigDocTemplateW view;
    ASSERT_TRUE(view.Load(Path("walk.xml").c_str()));
    CConfigNode* top = view.GetTopNode();
    ASSERT_NE(top, nullptr);
    // Load leaves the cursor on the file's node, one level above the document element R, which is
    // why the first GoToFirstChild arrives at R.
    EXPECT_EQ(view.GetCurrentNode(), top);
    CConfigNode* r = view.GoToFirstChild();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(view.GetCurrentName(), "R");
    EXPECT_EQ(Utf8(view.GetCurrentNameW()), "R");
    ASSERT_NE(view.GoToFirstChild(), nullptr);
    EXPECT_EQ(view.GetText(), "1");
    EXPECT_EQ(view.GetFileNode(view.GetCurrentNode()), top);
    EXPECT_NE(view.GoToNextSibling(), nullptr);
    EXPECT_EQ(view.GetCurrentName(), "B");
    EXPECT_EQ(view.GoToFirstChild(), nullptr) << "a leaf has no first child";
    EXPECT_EQ(view.GetCurrentName(), "B") << "and the cursor stays";
    // The two moves fail differently: GoToFirstChild on a leaf keeps the cursor, while
    // GoToNextSibling past the last sibling clears it. Code that loops over siblings must set the
    // cursor again before it makes a relative search or an edit.
    EXPECT_EQ(view.GoToNextSibling(), nullptr);
    EXPECT_FALSE(view.HasCurrentNode());
    EXPECT_EQ(view.GetCurrentName(), "");
    EXPECT_EQ(view.GetText(), "");
    EXPECT_EQ(view.FindNode("A"), nullptr) << "a relative path without a cursor finds nothing";
    EXPECT_NE(view.FindNode("/R/A"), nullptr) << "a path from the file still does";
    EXPECT_FALSE(view.SetNodeInt64(5));
    EXPECT_FALSE(view.ClearNode());
    view.SetCurrentNode(r);
    // The climb goes from R to the file's node, then to the document's root, then to no node at
    // all. GoToTopNode still recovers from there, because the template remembers its top node
    // apart from the cursor.
    view.GoToParent();
    EXPECT_EQ(view.GetCurrentNode(), top);
    view.GoToParent();
    EXPECT_EQ(view.GetCurrentNode(), view.GetRoot());
    EXPECT_EQ(view.GetCurrentName(), "Root");
    view.GoToParent();
    EXPECT_EQ(view.GetCurrentNode(), nullptr);
    view.GoToTopNode();
    EXPECT_EQ(view.GetCurrentNode(), top);
    EXPECT_EQ(CConfigDocTemplate::GetSeparator(0), '/');
    EXPECT_EQ(CConfigDocTemplate::GetSeparator(1), ':');
    EXPECT_EQ(CConfigDocTemplate::GetSeparator(7), ' ');
    view.CloseTopNode();
    EXPECT_EQ(view.GetTopNode(), nullptr);
    EXPECT_EQ(view.GetCurrentNode(), nullptr);
}

TEST_F(ConfigDocWideTest, TemplatesSharingADocumentShareItsFilesAndTheirModifiedFlags)
{
    WriteUnits(Path("shared.xml"), u"<S><V>1</V></S>");
    // Declared before the templates that point to it, so it is destroyed after them.
    CConfigDoc document;
    CConfigDocTemplateW first(&document);
    ASSERT_TRUE(first.Load(Path("shared.xml").c_str()));
    const std::string name = first.GetTopNode()->GetName();
    EXPECT_EQ(name, CConfigDocTemplate::FileNodeName(Path("shared.xml").c_str()));
    EXPECT_FALSE(first.IsModified());
    ASSERT_NE(first.FindNode("S/V"), nullptr);
    // FindNode does not move the cursor, so the same relative path works twice in a row, and the
    // cursor has to be set by hand before the edit.
    first.SetCurrentNode(first.FindNode("S/V"));
    EXPECT_TRUE(first.SetNodeTextW(CZQStringW(u"2")));
    EXPECT_TRUE(first.IsModified());
    EXPECT_EQ(document.GetFileModified(name), 1);
    first.SetModified(false);
    // The call still answers true when the text is already there. The result tells whether there
    // was a node to write to, not whether anything changed.
    EXPECT_TRUE(first.SetNodeTextW(CZQStringW(u"2")));
    EXPECT_FALSE(first.IsModified()) << "the same text again changes nothing";
    // Set by hand, so that the second template has a flag to take over from the document.
    first.SetModified(true);

    // The second template reuses the loaded node without reading the file.
    std::filesystem::remove(Path("shared.xml"));
    CConfigDocTemplateW second(&document);
    ASSERT_TRUE(second.Load(Path("shared.xml").c_str()));
    EXPECT_EQ(second.GetTopNode(), first.GetTopNode());
    EXPECT_TRUE(second.IsModified()) << "the flag comes from the document's file map";
    EXPECT_EQ(Utf8(second.GetNodeTextW("S/V")), "2");

    // A reload replaces the node with the file's content.
    WriteUnits(Path("shared.xml"), u"<S><V>3</V></S>");
    ASSERT_TRUE(second.Load(Path("shared.xml").c_str(), 0, true));
    EXPECT_EQ(Utf8(second.GetNodeTextW("S/V")), "3");
    EXPECT_FALSE(second.IsModified());
    EXPECT_EQ(document.GetFileModified(name), 0);
    EXPECT_EQ(document.GetRoot()->GetChildCount(), 1);

    // Saving records the file as unmodified and writes the mark.
    second.SetCurrentNode(second.FindNode("S/V"));
    // The shift needs a 64-bit operand, as 40 is more than the width of a 32-bit int. The value is
    // -1099511627776, which a 32-bit path through the writer could not carry.
    second.SetNodeInt64(-(int64{1} << 40));
    EXPECT_EQ(document.GetFileModified(name), 1);
    ASSERT_TRUE(second.Save());
    EXPECT_EQ(document.GetFileModified(name), 0);
    const std::string bytes = ReadBytes(Path("shared.xml"));
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    CConfigDocTemplateW third;
    ASSERT_TRUE(third.Load(Path("shared.xml").c_str()));
    EXPECT_EQ(Utf8(third.GetNodeTextW("S/V")), "-1099511627776");
}

TEST_F(ConfigDocWideTest, ANodeWithoutChildrenIsNotSavedAndWritesNothing)
{
    CConfigDocTemplateW view;
    CConfigNode* empty = view.AddNode("empty", view.GetRoot());
    EXPECT_FALSE(view.SaveNodeToFile(Path("never.xml").c_str(), empty));
    EXPECT_FALSE(std::filesystem::exists(Path("never.xml")));
    EXPECT_FALSE(view.SaveNodeToFile(Path("never.xml").c_str(), nullptr));
    EXPECT_FALSE(view.SaveAs(Path("never.xml").c_str())) << "the unnamed top node has no children";
    EXPECT_FALSE(std::filesystem::exists(Path("never.xml")));
}

TEST_F(ConfigDocWideTest, ATreeBuiltBeforeAnyLoadBecomesAFileOnlyThroughSaveAs)
{
    CConfigDoc document;
    // A reference rather than a copy, so the free counts read later are the current ones.
    const SConfigDocShared& pools = document.GetShared();
    const std::string path = Path("made.xml");
    // Lives outside the block so that the node's address can still be compared once the template
    // that made it is gone.
    const CConfigNode* unnamed = nullptr;
    {
        CConfigDocTemplateW view(&document);
        unnamed = view.GetTopNode();
        ASSERT_NE(unnamed, nullptr);
        EXPECT_EQ(unnamed->GetName(), "<unnamed>");
        EXPECT_EQ(unnamed->GetParent(), nullptr) << "no file of the document";
        EXPECT_EQ(view.GetCurrentNode(), unnamed);
        EXPECT_EQ(document.GetRoot()->GetChildCount(), 0);
        EXPECT_EQ(pools.m_Nodes.GetFreeCount(), 127u) << "the top node came from the pool";

        CConfigNode* table = view.AddNode("Table");
        EXPECT_EQ(table->GetParent(), unnamed) << "a relative edit goes below the top node";
        view.AddNode("Row", table);
        view.SetNodeInt64(7);
        EXPECT_EQ(view.FindNode("/Table/Row"), view.GetCurrentNode()) << "one separator starts at the top node";
        EXPECT_EQ(document.GetFileModified("<unnamed>"), 0) << "no file, no entry in the file map";
        EXPECT_EQ(view.GetDocumentFileName(), "");
        EXPECT_FALSE(view.Save()) << "a tree that is no file has no name to be written under";
        EXPECT_FALSE(std::filesystem::exists("<unnamed>"));

        ASSERT_TRUE(view.SaveAs(path.c_str()));
        EXPECT_EQ(Units(ReadBytes(path)), u"\xFEFF<Table>\n  <Row>7</Row>\n</Table>\n");
        EXPECT_EQ(view.GetTopNode(), unnamed);
        EXPECT_EQ(unnamed->GetName(), CConfigDocTemplate::FileNodeName(path.c_str()));
        EXPECT_EQ(unnamed->GetParent(), document.GetRoot()) << "the saved tree is the file's node now";
    }
    // The file's node outlives its template: a Load of the name reuses it
    // without reading the file.
    std::filesystem::remove(path);
    CConfigDocTemplateW again(&document);
    // Good for comparison up to the Load below, which gives this node back to the pool.
    const CConfigNode* second = again.GetTopNode();
    EXPECT_NE(second, unnamed);
    ASSERT_TRUE(again.Load(path.c_str()));
    EXPECT_EQ(again.GetTopNode(), unnamed);
    EXPECT_EQ(again.GetNodeInt("/Table/Row"), 7);
    // The three nodes still in use are the file's node, Table and Row. The unnamed node of the new
    // template was a fourth until Load replaced it.
    EXPECT_EQ(pools.m_Nodes.GetFreeCount(), 128u - 3u) << "the replaced unnamed node went back to the pool";
}

TEST_F(ConfigDocWideTest, AnUnsavedTreeGoesBackToThePoolWithItsTemplate)
{
    CConfigDoc document;
    const SConfigDocShared& pools = document.GetShared();
    const CConfigNode* first = nullptr;
    {
        CConfigDocTemplateW view(&document);
        first = view.GetTopNode();
        // The inner call runs first, so Kept lies below Never. With the top node that makes three
        // nodes, 128 - 3 = 125 free.
        view.AddNode("Kept", view.AddNode("Never"));
        EXPECT_EQ(pools.m_Nodes.GetFreeCount(), 125u);
    }
    EXPECT_EQ(pools.m_Nodes.GetFreeCount(), 128u) << "the unnamed node and its children are free again";
    EXPECT_EQ(document.GetRoot()->GetChildCount(), 0);
    CConfigDocTemplateW next(&document);
    EXPECT_EQ(next.GetTopNode(), first) << "the freed node is the next one handed out";
    EXPECT_EQ(next.GetTopNode()->GetChildCount(), 0);
    EXPECT_EQ(next.GetTopNode()->GetName(), "<unnamed>");
    // Saved under the name of a file the document holds, the tree stays
    // outside it: the loaded node remains that file's.
    const std::string path = Path("held.xml");
    WriteUnits(path, u"<Held/>");
    CConfigDocTemplateW holder(&document);
    ASSERT_TRUE(holder.Load(path.c_str()));
    next.AddNode("Other");
    // The save succeeds and the file on disk now holds Other, while the document goes on answering
    // with the Held tree it loaded before.
    ASSERT_TRUE(next.SaveAs(path.c_str()));
    EXPECT_EQ(document.GetRoot()->GetChildCount(), 1);
    EXPECT_EQ(document.GetRoot()->GetChild(0), holder.GetTopNode());
    EXPECT_EQ(next.GetTopNode()->GetParent(), nullptr);
}

TEST_F(ConfigDocWideTest, RemovingAChildCanKeepItsChildrenInItsPlace)
{
    WriteUnits(Path("keep.xml"), u"<P><A/><M><X/><Y/></M><Z/></P>");
    CConfigDocTemplateW view;
    ASSERT_TRUE(view.Load(Path("keep.xml").c_str()));
    CConfigNode* p = view.FindNode("P");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->RemoveChild(view.FindNode("P/M"), true));
    // M gives up its place to X and Y, so three children become 3 - 1 + 2 = 4 with their order
    // kept. Each moved child must also get P as its parent, or climbing from it would lead to the
    // removed node.
    ASSERT_EQ(p->GetChildCount(), 4);
    const char* names[] = {"A", "X", "Y", "Z"};
    for (int32 i = 0; i < 4; ++i) {
        EXPECT_EQ(p->GetChild(i)->GetName(), names[i]);
        EXPECT_EQ(p->GetChild(i)->GetParent(), p);
    }
    ASSERT_TRUE(p->RemoveChild(p->GetChild(1), false));
    EXPECT_EQ(p->GetChildCount(), 3);
    EXPECT_FALSE(p->RemoveChild(nullptr, true));
}

TEST_F(ConfigDocWideTest, DamagedFilesEndTheReadWithoutReadingPastTheirEnd)
{
    struct SCase {
        const char* name;
        std::u16string text;
        bool oddByte;
        bool loads;
        const char* path; // null: nothing to find
    };
    std::u16string deep;
    // The <= makes one tag more than kMaxDepth, the smallest nesting that has to be refused.
    for (int32 i = 0; i <= CConfigDocTemplate::kMaxDepth; ++i)
        deep += u"<d>";
    const std::vector<SCase> cases = {
        {"odd byte count", u"<A>1</A>", true, true, "A"},
        {"unclosed tag", u"<A>1</A><B", false, true, "A"},
        {"raw block longer than the file", u"<A>CDATA[\xFF\xFF\x00\x00xy", false, true, "A"},
        {"deep nesting", deep, false, false, nullptr},
        {"a segment over 255 characters", u"<A/>", false, true, nullptr},
    };
    // Each case overwrites the same file, so the order counts: the last one leaves a plain <A/>
    // behind, and the lookup after the loop loads that.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteUnits(Path("bad.xml"), c.text, true, c.oddByte);
        CConfigDocTemplateW view;
        EXPECT_EQ(view.Load(Path("bad.xml").c_str(), 0, true), c.loads);
        if (c.path != nullptr) {
            EXPECT_NE(view.FindNode(c.path), nullptr);
        }
    }
    CConfigDocTemplateW view;
    ASSERT_TRUE(view.Load(Path("bad.xml").c_str()));
    EXPECT_EQ(view.FindNode(std::string(256, 'A').c_str()), nullptr);
}
