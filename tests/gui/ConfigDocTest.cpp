/*
 * Checks how CConfigDoc and its view CConfigDocTemplate read, search, edit and write trees of
 * tagged text. The document's root holds one node per loaded file, named by its normalized path; a
 * view keeps a cursor in that tree, and loading, relative paths and edits work from it or move it.
 * The tests load small texts from memory or from a temporary folder, act through the view and
 * compare a one-line dump of the tree. Name searches remember their last hit, so repeating a
 * lookup can give another node and the order of calls matters.
 */
#include "engine/base/ConfigDoc.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// "NAME=text{child,child}", comments as "#name", raw blocks as "NAME:bytes".
std::string Dump(const CConfigNode& node)
{
    // A comment node keeps its marks in its name, so a comment holding c dumps as "#!-- c --". An
    // element closed at once and one with an empty text dump alike, as the bare name.
    std::string out = node.IsComment() ? "#" + node.GetName() : node.GetName();
    if (!node.GetText().empty())
        out += (node.IsRawBlock() ? ":" : "=") + node.GetText();
    if (node.GetChildCount() > 0) {
        out += "{";
        for (int32 i = 0; i < node.GetChildCount(); ++i)
            out += (i > 0 ? "," : "") + Dump(*node.GetChild(i));
        out += "}";
    }
    return out;
}

std::string DumpChildren(const CConfigNode& node)
{
    // Leaves out the node's own name, so that trees loaded under different file names can be
    // compared.
    std::string out;
    for (int32 i = 0; i < node.GetChildCount(); ++i)
        out += (i > 0 ? "," : "") + Dump(*node.GetChild(i));
    return out;
}

std::string Utf16(const std::u16string& text)
{
    // Byte-order mark for little-endian UTF-16, followed by each unit with its low byte first:
    // U+00E4 becomes E4 00.
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::string Nested(int32 depth)
{
    // The elements are left open on purpose: Nested(2) gives two opening tags and an x. Only the
    // nesting depth counts for the tests that use it.
    std::string text;
    for (int32 i = 0; i < depth; ++i)
        text += "<A>";
    return text + "x";
}

TEST(ConfigDocTest, RawTextsGiveTheirNodeTrees)
{
    struct SCase
    {
        std::string m_Text;
        std::string m_Tree;
    };
    // A raw block is the word CDATA, a bracket, a four-byte little-endian length and that many
    // bytes, so a length of 3 takes "a<b" without reading a tag in it. The explicit size 13 is 9
    // characters plus the 4 length bytes, whose zeros would otherwise end the string. Text after a
    // child replaces the text before it, so "first" is lost to "second". UTF-16 input ends up as
    // 8-bit text.
    const SCase cases[] = {
        {"<A>1</A>", "A=1"},
        {"  \t\r\n<A>  12 \r\n  </A>", "A=12 \r\n  "},  // leading blanks skipped, trailing kept
        {"<A><B>x</B><C/></A>", "A{B=x,C}"},
        {"<A>x</Z><B>y</B>", "A=x,B=y"},  // the closing name is not compared
        {"<!-- note --><A>1</A>", "#!-- note --,A=1"},
        {"<A><!-- inside/-->2</A>", "A=2{#!-- inside/--}"},
        {"<A>first<B/>second</A>", "A=second{B}"},
        {"</A></B><C>1</C>", "C=1"},  // extra closes stay at the file
        {"<A>\n<B>2</B>\n</A>", "A{B=2}"},
        {std::string("<A>CDATA[\x03\x00\x00\x00", 13) + "a<b]</A>", "A:a<b"},
        {"<A><B>1</B>", "A{B=1}"},  // unclosed nodes at the end
        {"<A>1</A><B", "A=1"},      // an unclosed tag at the end is dropped
        {"<A/><B/>", "A,B"},
        {"<>x</>", "=x"},
        {"<a>1</a><A>2</A>", "a=1,A=2"},
        {"", ""},
        {Utf16(u"<A>\u00e4 </A><B/>"), "A=\xe4 ,B"},
        {Utf16(u"<A><!-- c -->x</A>"), "A=x{#!-- c --}"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Text);
        CConfigDoc document;
        CConfigDocTemplate view("", &document);
        // The size is passed along because a text may contain zero bytes. An empty text loads too
        // and gives a file node without children.
        ASSERT_TRUE(view.LoadFromMemory("test.dlg", c.m_Text.data(), c.m_Text.size()));
        // After a load the cursor stands on the file's node, one level below the root.
        ASSERT_NE(view.GetCurrent(), document.GetRoot());
        EXPECT_EQ(view.GetCurrent()->GetName(), "TEST.DLG");
        EXPECT_EQ(DumpChildren(*view.GetCurrent()), c.m_Tree);
    }
}

TEST(ConfigDocTest, CommentsAreFoundByNoLookup)
{
    const std::string text = "<!-- c --><A><!-- c -->1</A>";
    CConfigDoc document;
    CConfigDocTemplate view("", &document);
    ASSERT_TRUE(view.LoadFromMemory("x", text.data(), text.size()));
    // This is exactly the name the comment node bears, at file level and inside A, yet no path
    // reaches it.
    EXPECT_EQ(view.FindNode("!-- c --"), nullptr);
    EXPECT_EQ(view.FindNode("A/!-- c --"), nullptr);
    EXPECT_STREQ(view.GetNodeText("A").GetString(), "1");
}

TEST(ConfigDocTest, FindNodeFollowsItsPathForms)
{
    const std::string text = "<ROOT><A><B>1</B><B>2</B><D>5</D></A><C>3</C></ROOT><SECOND>4</SECOND>";
    CConfigDoc document;
    CConfigDocTemplate view("", &document);
    ASSERT_TRUE(view.LoadFromMemory("data\\gui\\Path.dlg", text.data(), text.size()));
    CConfigNode* file = view.GetCurrent();
    // Backslashes become slashes and letters become upper case, in the file's name alone; element
    // names keep their spelling.
    EXPECT_EQ(file->GetName(), "DATA/GUI/PATH.DLG");
    CConfigNode* a = view.FindNode("ROOT/A");
    ASSERT_NE(a, nullptr);
    // The relative paths in the table start here, at A, two levels below the file's node.
    view.SetCurrent(a);
    struct SCase
    {
        const char* m_Path;
        int32 m_Index;
        const char* m_Text;  // null: not found
    };
    const std::string longName(256, 'B');
    // One leading slash starts at the cursor's file, two start at the document's root, where the
    // file name is the first segment. Indexes count from 0 among children of the same name, so
    // index 1 of B gives "2" and index 2 finds nothing. The climb in the last row goes from A to
    // ROOT, the file and the root, and its fourth step has no parent left. A segment of 256
    // characters finds nothing.
    const SCase cases[] = {
        {"D", 0, "5"},
        {"B", 1, "2"},
        {"B", 2, nullptr},
        {"B", -1, nullptr},
        {"./D", 0, "5"},
        {"../C", 0, "3"},
        {"../../SECOND", 0, "4"},
        {"/ROOT/C", 0, "3"},
        {"/SECOND", 0, "4"},
        {"//DATA/GUI/PATH.DLG/ROOT/A/B", 1, "2"},
        {"//data/gui/path.dlg/ROOT", 0, nullptr},  // names are compared exactly
        {"b", 0, nullptr},
        {"D/", 0, "5"},
        {"NOPE/B", 0, nullptr},
        {longName.c_str(), 0, nullptr},
        {"../../../../..", 0, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Path);
        const CConfigNode* node = view.FindNode(c.m_Path, c.m_Index);
        if (c.m_Text == nullptr) {
            EXPECT_EQ(node, nullptr);
            // A missing node reads as an empty string and not as null, so callers can use the
            // result without a check. They cannot tell it from a node that has no text.
            EXPECT_STREQ(view.GetNodeText(c.m_Path, c.m_Index).GetString(), "");
        } else {
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->GetText(), c.m_Text);
            EXPECT_STREQ(view.GetNodeText(c.m_Path, c.m_Index).GetString(), c.m_Text);
        }
    }
    EXPECT_EQ(view.FindNode(""), a);
    EXPECT_EQ(view.FindNode("."), a);
    EXPECT_EQ(view.FindNode("/"), file);
    EXPECT_EQ(view.FindNode("//"), document.GetRoot());
    EXPECT_EQ(view.FindNode(nullptr), nullptr);

    // A segment of 255 characters is still looked up.
    const std::string name255(255, 'N');
    const std::string deep = "<" + name255 + ">5</" + name255 + ">";
    // Loading a second file moves the cursor to it but leaves the first file's nodes in place,
    // which is why file can be made current again below.
    ASSERT_TRUE(view.LoadFromMemory("long", deep.data(), deep.size()));
    EXPECT_STREQ(view.GetNodeText(name255.c_str()).GetString(), "5");

    // NextSibling moves the cursor; null after the last.
    view.SetCurrent(file);
    CConfigNode* root = view.FindNode("ROOT");
    EXPECT_EQ(view.NextSibling(root), view.FindNode("/SECOND"));
    EXPECT_EQ(view.GetCurrent()->GetName(), "SECOND");
    // With no sibling left the cursor stays where it was, so a loop over siblings ends on the last
    // one.
    EXPECT_EQ(view.NextSibling(view.GetCurrent()), nullptr);
    EXPECT_EQ(view.GetCurrent()->GetName(), "SECOND");
}

TEST(ConfigDocTest, NameSearchesResumeAfterTheirLastHit)
{
    const std::string text = "<A><B>1</B><X>x</X><B>2</B><!-- c --><B>3</B></A>";
    CConfigDoc document;
    CConfigDocTemplate view("", &document);
    ASSERT_TRUE(view.LoadFromMemory("turns", text.data(), text.size()));
    std::string seen;
    // The three B nodes give 1, 2, 3 and then 1 again; X and the comment between them are passed
    // over.
    for (int32 i = 0; i < 4; ++i)
        seen += view.GetNodeText("A/B").GetString();
    EXPECT_EQ(seen, "1231") << "a shared name gives its siblings in turn, wrapping round";
    EXPECT_STREQ(view.GetNodeText("A/X").GetString(), "x");
    EXPECT_STREQ(view.GetNodeText("A/X").GetString(), "x") << "a single name is found again";
    EXPECT_STREQ(view.GetNodeText("A/B").GetString(), "2") << "the search goes on after the last hit";
    // An index neither uses nor moves the remembered place: the lookup after this one gives "3",
    // the B that follows "2".
    EXPECT_STREQ(view.GetNodeText("A/B", 2).GetString(), "3") << "an index counts from the first";
    EXPECT_STREQ(view.GetNodeText("A/B").GetString(), "3") << "and leaves the search where it was";

    // An append keeps the place, a removal starts the search from the first.
    CConfigNode* a = view.FindNode("A");
    ASSERT_NE(a, nullptr);
    // The new B is appended behind "3", the last hit, so the next search reaches it before
    // wrapping round. AddKey leaves the cursor on the file, and the path A/B stays valid.
    view.AddKey("B", "4", a);
    EXPECT_STREQ(view.GetNodeText("A/B").GetString(), "4");
    // X is not a B, yet its removal still restarts the search: the next B is "1".
    ASSERT_TRUE(view.RemoveNode(view.FindNode("A/X")));
    EXPECT_STREQ(view.GetNodeText("A/B").GetString(), "1");

    // A segment before the last searches the same way.
    const std::string twins = "<P><Q>first</Q></P><P><Q>second</Q></P>";
    // The second lookup moves on to the second P and finds the one Q inside it. Both segments take
    // part in the search, so the same path gives two different parents.
    ASSERT_TRUE(view.LoadFromMemory("twins", twins.data(), twins.size()));
    EXPECT_STREQ(view.GetNodeText("P/Q").GetString(), "first");
    EXPECT_STREQ(view.GetNodeText("P/Q").GetString(), "second");
}

TEST(ConfigDocTest, FileNamesHaveOneSpelling)
{
    // Repeated slashes shrink to one and a "." segment followed by another segment is dropped. A
    // ".." stays unresolved, a trailing "." stays, and dots that are part of a name are kept. Load
    // relies on this name to recognise a file it already holds.
    const struct
    {
        const char* m_Path;
        const char* m_Name;
    } cases[] = {
        {"data/gui/Menu.dlg", "DATA/GUI/MENU.DLG"},
        {"data//gui///Menu.dlg", "DATA/GUI/MENU.DLG"},
        {"data/./gui/././Menu.dlg", "DATA/GUI/MENU.DLG"},
        {"./data/gui/Menu.dlg", "DATA/GUI/MENU.DLG"},
        {"data\\gui\\.\\Menu.dlg", "DATA/GUI/MENU.DLG"},
        {"/tmp//x/./y.xml", "/TMP/X/Y.XML"},
        {"data/../gui/.hidden/a.", "DATA/../GUI/.HIDDEN/A."},
        {"data/.", "DATA/."},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Path);
        EXPECT_EQ(CConfigDocTemplate::FileNodeName(c.m_Path), c.m_Name);
    }
}

TEST(ConfigDocTest, TextsAndNumbersReadAsTheirValues)
{
    // The T text holds an ampersand entity followed by "lt;". Only the entities for the angle
    // brackets are turned into characters, and the ampersand entity stays as written, so this
    // piece reads back unchanged.
    const std::string text = "<T>a &lt;b&gt; &amp;lt;</T><N>12\r\n  </N><E></E><M>-7x</M><W>abc</W>"
                             "<L>99999999999</L><S>  +5</S>";
    CConfigDoc document;
    CConfigDocTemplate view("", &document);
    ASSERT_TRUE(view.LoadFromMemory("v", text.data(), text.size()));
    EXPECT_STREQ(view.GetNodeText("T").GetString(), "a <b> &amp;lt;");
    EXPECT_STREQ(view.GetNodeText("N").GetString(), "12\r\n  ");
    struct SCase
    {
        const char* m_Path;
        int32 m_Value;
    };
    // Leading blanks and a sign are accepted and reading stops at the first character that is no
    // digit: "-7x" gives -7. The eleven nines exceed the int32 range and stop at INT_MAX. A word,
    // an empty node and a missing node all give 0, so 0 alone does not show that a number was
    // there.
    const SCase cases[] = {{"N", 12}, {"E", 0}, {"M", -7}, {"W", 0}, {"L", INT_MAX}, {"S", 5}, {"MISSING", 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(view.GetNodeInt(c.m_Path), c.m_Value) << c.m_Path;
}

TEST(ConfigDocTest, FilesAreReusedUnlessReloaded)
{
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quor_configdoc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "menu.dlg").string();
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before Load
    // reads them.
    std::ofstream(path, std::ios::binary) << "<A>1</A>";
    CConfigDoc document;
    CConfigDocTemplate view("", &document);
    ASSERT_TRUE(view.Load(path.c_str()));
    EXPECT_STREQ(view.GetNodeText("A").GetString(), "1");
    // Changes the file behind the document's back. The next Load still gives "1", because the
    // file's node is found by name and the disk is not read again.
    std::ofstream(path, std::ios::binary) << "<A>2</A>";
    ASSERT_TRUE(view.Load(path.c_str()));
    EXPECT_STREQ(view.GetNodeText("A").GetString(), "1") << "reused";
    // Both spellings normalize to one node name, which is why the root still has a single child
    // below.
    const std::string otherSpelling = folder.string() + "//./menu.dlg";
    ASSERT_TRUE(view.Load(otherSpelling.c_str()));
    EXPECT_STREQ(view.GetNodeText("A").GetString(), "1") << "the same file under another spelling";
    EXPECT_EQ(document.GetRoot()->GetChildCount(), 1);
    // The true argument forces the file to be read again. The new content takes the place of the
    // old node's, so the root does not gain a second child.
    ASSERT_TRUE(view.Load(path.c_str(), 0, true, 0));
    EXPECT_STREQ(view.GetNodeText("A").GetString(), "2") << "reloaded";
    EXPECT_EQ(document.GetRoot()->GetChildCount(), 1);
    EXPECT_FALSE(view.Load((folder / "missing.dlg").string().c_str()));
    std::filesystem::remove_all(folder);
}

TEST(ConfigDocTest, DamagedInputsEndTheReadCleanly)
{
    // m_Loads tells whether the load succeeds. Cut or damaged text mostly still loads, with
    // whatever was read up to the damage; too deep a nesting refuses the file as a whole.
    struct SCase
    {
        std::string m_Text;
        bool m_Loads;
        std::string m_Tree;
    };
    // The first raw block claims 65535 bytes and the second the largest 32-bit length, with two
    // bytes left in each: the block is given up and A stays empty. The third has one of its four
    // length bytes. Exactly kMaxDepth open elements are accepted, one more is not.
    const SCase cases[] = {
        {std::string("<A>CDATA[\xFF\xFF\x00\x00", 13) + "ab", true, "A"},  // a length beyond the file
        {std::string("<A>CDATA[\xFF\xFF\xFF\xFF", 13) + "ab", true, "A"},
        {std::string("<A>CDATA[\x02", 10), true, "A"},                      // the length itself cut
        {"<A><B", true, "A"},
        {"<A>1</", true, "A=1"},
        {Nested(CConfigDocTemplate::kMaxDepth), true, ""},
        {Nested(CConfigDocTemplate::kMaxDepth + 1), false, ""},
        {Nested(100000), false, ""},
        {Utf16(u"<A>1</A>") + "\x41", true, "A=1"},  // an odd last byte
    };
    for (const SCase& c : cases) {
        // Cut to 40 characters, since one case is 300001 characters long.
        SCOPED_TRACE(c.m_Text.substr(0, 40));
        CConfigDoc document;
        CConfigDocTemplate view("", &document);
        EXPECT_EQ(view.LoadFromMemory("bad", c.m_Text.data(), c.m_Text.size()), c.m_Loads);
        if (c.m_Loads) {
            // An empty m_Tree means that the tree is not compared, as in the row at the depth
            // limit, whose dump would be very long.
            if (!c.m_Tree.empty()) {
                EXPECT_EQ(DumpChildren(*view.GetCurrent()), c.m_Tree);
            }
        } else {
            // A refused load takes its file node out again and leaves the cursor on the root, so a
            // caller that ignores the result does not work on a partial tree.
            EXPECT_EQ(view.GetCurrent(), document.GetRoot());
            EXPECT_EQ(document.GetRoot()->GetChildCount(), 0) << "no half-read file stays";
            EXPECT_EQ(view.FindNode("/BAD"), nullptr);
        }
    }
}

TEST(ConfigDocTest, EditedNodesAreWrittenAndReadBack)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quor_configdoc_save_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    CConfigDoc document;
    CConfigDocTemplate view("", &document);
    const std::string empty;
    // An empty text is the way to get a fresh file node to build in; loading it does not count as
    // a modification.
    ASSERT_TRUE(view.LoadFromMemory("new.dlg", empty.data(), 0));
    CConfigNode* file = view.GetCurrent();
    EXPECT_FALSE(document.IsModified());
    // AddNode moves the cursor into the new node, whereas AddKey adds below the cursor and leaves
    // it there. LABEL thus lands in FRAME, and TEXT and EMPTY land in LABEL.
    CConfigNode* frame = view.AddNode("FRAME");
    EXPECT_EQ(view.GetCurrent(), frame);
    EXPECT_TRUE(document.IsModified());
    view.AddKey("ACCESSID", "a<b>");
    EXPECT_EQ(view.GetCurrent(), frame) << "AddKey keeps the cursor";
    CConfigNode* label = view.AddNode("LABEL");
    view.AddKey("TEXT", "t \r\n\t");
    view.AddKey("EMPTY", "");
    // The parent is given explicitly, because the cursor now stands in LABEL and MIXED belongs to
    // FRAME.
    CConfigNode* mixed = view.AddKey("MIXED", "m ", frame);
    view.AddKey("INNER", "i", mixed);
    view.SetNodeText("v>1", view.AddKey("VALUE", "", label));
    // Taken before saving, for comparison with the tree read back. The texts hold angle brackets
    // and trailing white space, which the writer has to carry through.
    const std::string written = DumpChildren(*file);

    const std::string path = (folder / "saved.dlg").string();
    ASSERT_TRUE(view.SaveNodeToFile(path.c_str(), file));
    // Saving a node to a path also makes that path the view's file name.
    EXPECT_STREQ(view.GetFileName().GetString(), path.c_str());
    CConfigDoc readDocument;
    CConfigDocTemplate readView("", &readDocument);
    ASSERT_TRUE(readView.Load(path.c_str()));
    EXPECT_EQ(DumpChildren(*readView.GetCurrent()), written);
    EXPECT_STREQ(readView.GetNodeText("FRAME/ACCESSID").GetString(), "a<b>");
    EXPECT_STREQ(readView.GetNodeText("FRAME/LABEL/TEXT").GetString(), "t \r\n\t");
    EXPECT_STREQ(readView.GetNodeText("FRAME/LABEL/VALUE").GetString(), "v>1");
    EXPECT_STREQ(readView.GetNodeText("FRAME/MIXED").GetString(), "m ");
    EXPECT_STREQ(readView.GetNodeText("FRAME/MIXED/INNER").GetString(), "i");
    // The folder "no" does not exist and saving does not create it, so the call answers false.
    EXPECT_FALSE(view.SaveNodeToFile((folder / "no" / "such.dlg").string().c_str(), file));
    std::filesystem::remove_all(folder);
}

TEST(ConfigDocTest, CopiesRemovalsAndNumbersMarkTheDocumentModified)
{
    CConfigDoc document;
    CConfigDocTemplate view("", &document);
    const std::string text = "<FRAME><PATHID>F</PATHID><LABEL><PATHID>L</PATHID><TEXT>t</TEXT></LABEL></FRAME>";
    ASSERT_TRUE(view.LoadFromMemory("copy.dlg", text.data(), text.size()));
    CConfigNode* file = view.GetCurrent();
    CConfigNode* frame = file->GetChild(0);
    CConfigNode* label = frame->FindChild("LABEL");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(document.IsModified());

    // A copy into the node's own subtree copies the node as it was.
    CConfigNode* copy = view.CopyNode(frame, label);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(Dump(*copy), "FRAME{PATHID=F,LABEL{PATHID=L,TEXT=t}}");
    EXPECT_EQ(copy->GetParent(), label);
    // Parent links inside the copy lead to the copy and not back to the source nodes.
    EXPECT_EQ(copy->GetChild(1)->GetParent(), copy);
    EXPECT_EQ(view.CopyNode(nullptr, label), nullptr);
    EXPECT_EQ(view.CopyNode(frame, nullptr), nullptr);

    // Cleared by hand, so that the next check sees what SetNodeInt alone does to the flag.
    document.SetModified(false);
    CConfigNode* pathId = frame->FindChild("PATHID");
    view.SetNodeInt(-42, pathId);
    EXPECT_EQ(pathId->GetText(), "-42");
    EXPECT_TRUE(document.IsModified());
    document.SetModified(false);
    view.SetNodeInt(-42, pathId);
    EXPECT_FALSE(document.IsModified()) << "an unchanged number changes nothing";

    // Removing the node the cursor stands in moves the cursor to the parent.
    view.SetCurrent(copy->GetChild(1));
    EXPECT_TRUE(view.RemoveNode(copy));
    EXPECT_EQ(view.GetCurrent(), label);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(Dump(*label), "LABEL{PATHID=L,TEXT=t}");
    // The root cannot be removed, and a null node is refused in the same way.
    EXPECT_FALSE(view.RemoveNode(document.GetRoot()));
    EXPECT_FALSE(view.RemoveNode(nullptr));

    // PATHID lies two levels below frame, and the cursor still comes back up to frame. From here
    // on label and pathId point to removed nodes and must not be used.
    view.SetCurrent(label->GetChild(0));
    view.RemoveChildren(frame);
    EXPECT_EQ(view.GetCurrent(), frame);
    EXPECT_EQ(frame->GetChildCount(), 0);
    EXPECT_EQ(view.GetDocumentFileName(), "COPY.DLG");
    // A view may have no current node. Its document file name is then empty and Save has nothing
    // to write.
    view.SetCurrent(nullptr);
    EXPECT_EQ(view.GetDocumentFileName(), "");
    EXPECT_FALSE(view.Save()) << "no file under the cursor";
}

TEST(ConfigDocTest, SaveWritesTheCursorsFileUnderItsOwnName)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quor_configdoc_whole_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Mixed.dlg").string();
    {
        // The block closes the stream before the file is loaded.
        std::ofstream out(path, std::ios::binary);
        out << "<FRAME><PATHID>A</PATHID></FRAME>";
    }
    CConfigDoc document;
    CConfigDocTemplate view(path.c_str(), &document);
    ASSERT_TRUE(view.Load(path.c_str()));
    view.AddKey("ACCESSID", "B", view.GetCurrent()->GetChild(0));
    // The cursor stands on PATHID, two levels below the file. Save climbs to the file's node and
    // writes all of it, so the added ACCESSID, a sibling of the cursor, is written too.
    view.SetCurrent(view.GetCurrent()->GetChild(0)->GetChild(0));
    // The file's node is named in upper case, but saving goes to the name the view was given. On a
    // case-sensitive file system, writing to the node's name would leave a second file beside
    // Mixed.dlg.
    ASSERT_TRUE(view.Save());
    CConfigDoc readDocument;
    CConfigDocTemplate readView("", &readDocument);
    ASSERT_TRUE(readView.Load(path.c_str()));
    EXPECT_STREQ(readView.GetNodeText("FRAME/ACCESSID").GetString(), "B");
    // Only the one file: the folder holds no upper-cased twin.
    int32 files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);

    // A file that cannot be written answers false.
    const std::string missing = (folder / "no" / "such.dlg").string();
    // Shares the document with the first view but has its own cursor and file name. Loading from
    // memory does not need the path to exist, so only the Save fails.
    CConfigDocTemplate lost(missing.c_str(), &document);
    const std::string text = "<FRAME></FRAME>";
    ASSERT_TRUE(lost.LoadFromMemory(missing.c_str(), text.data(), text.size()));
    EXPECT_FALSE(lost.Save());
    std::filesystem::remove_all(folder);
}

TEST(ConfigDocTest, NodesAndListEntriesComeFromTheDocumentsPoolsAndGoBackThere)
{
    CConfigDoc document;
    const SConfigDocShared& pools = document.GetShared();
    // Blocks are taken on demand, so a document without files costs no pool memory.
    EXPECT_EQ(pools.m_Nodes.GetBlockCount(), 0u) << "nothing is taken before the first node";
    std::string text;
    for (int32 i = 0; i < 200; ++i)
        text += "<N" + std::to_string(i) + "/>";
    CConfigDocTemplate view("", &document);
    ASSERT_TRUE(view.LoadFromMemory("many.dlg", text.data(), text.size()));
    // The file's node and its 200 children, one list entry each: two blocks of 128.
    EXPECT_EQ(pools.m_Nodes.GetBlockCount(), 2u);
    EXPECT_EQ(pools.m_Nodes.GetFreeCount(), 256u - 201u);
    EXPECT_EQ(pools.m_Entries.GetBlockCount(), 2u);
    EXPECT_EQ(pools.m_Entries.GetFreeCount(), 256u - 201u);
    CConfigNode* file = view.GetCurrent();
    ASSERT_EQ(file->GetChildCount(), 200);
    // Walks the children in rising order; the step back to child 7 below then has to give the
    // right node as well.
    for (int32 i = 0; i < 200; ++i)
        ASSERT_EQ(file->GetChild(i)->GetName(), "N" + std::to_string(i));
    EXPECT_EQ(file->GetChild(7)->GetName(), "N7") << "a step back starts the walk again";

    // A removed node goes back to the pool and is the next one handed out.
    CConfigNode* gone = file->GetChild(100);
    ASSERT_TRUE(view.RemoveNode(gone));
    // One place more is free, 56 instead of 55, in both pools, since a child uses one node and one
    // list entry. The children behind it move up, so index 100 now gives N101.
    EXPECT_EQ(pools.m_Nodes.GetFreeCount(), 256u - 200u);
    EXPECT_EQ(pools.m_Entries.GetFreeCount(), 256u - 200u);
    EXPECT_EQ(file->GetChild(100)->GetName(), "N101");
    CConfigNode* added = view.AddNode("LAST", file);
    // The address that was just freed is handed out first. gone serves only for this comparison,
    // as its old node no longer exists.
    EXPECT_EQ(added, gone);
    // A reused node must start empty; children or text from its earlier life would otherwise show
    // up under LAST.
    EXPECT_EQ(added->GetChildCount(), 0);
    EXPECT_TRUE(added->GetText().empty());
    EXPECT_EQ(file->GetChild(199), added);

    // A copy into another document's tree takes that document's pools, so it
    // lives as long as its new document.
    {
        CConfigDoc other;
        CConfigDocTemplate otherView("", &other);
        const std::string small = "<S><T/></S>";
        ASSERT_TRUE(otherView.LoadFromMemory("small.dlg", small.data(), small.size()));
        const uint32 freeHere = pools.m_Nodes.GetFreeCount();
        const uint32 freeThere = other.GetShared().m_Nodes.GetFreeCount();
        // N0 has no children, so the copy takes one node from the other document's pool and none
        // from this one. It goes away together with that document at the end of the block.
        CConfigNode* copy = view.CopyNode(file->GetChild(0), otherView.GetCurrent());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(pools.m_Nodes.GetFreeCount(), freeHere);
        EXPECT_EQ(other.GetShared().m_Nodes.GetFreeCount(), freeThere - 1);
        EXPECT_EQ(copy->GetParent(), otherView.GetCurrent());
    }

    // A reload hands the old children back first: the blocks stay two.
    ASSERT_TRUE(view.LoadFromMemory("many.dlg", text.data(), text.size(), true));
    // If the 200 old children were kept until the new ones had been read, 401 nodes would be in
    // use at once and four blocks would be needed.
    EXPECT_EQ(pools.m_Nodes.GetBlockCount(), 2u);
    EXPECT_EQ(pools.m_Entries.GetBlockCount(), 2u);
    EXPECT_EQ(view.GetCurrent()->GetChildCount(), 200);
}

TEST(ConfigDocTest, ListsKeepTheirEndsThroughRemovalsThatKeepChildren)
{
    // Each case removes M from P while keeping M's children, which take M's place in the list in
    // their order.
    struct SCase {
        const char* name;
        const char* text;
        const char* removed;
        const char* after; // the parent's children after the removal and an append of "Z"
    };
    const std::vector<SCase> cases = {
        {"the last child's children become the last", "<P><A/><M><X/><Y/></M></P>", "P/M", "A,X,Y,Z"},
        {"the first child's children become the first", "<P><M><X/></M><A/></P>", "P/M", "X,A,Z"},
        {"a child without children leaves a gap", "<P><A/><M/><B/></P>", "P/M", "A,B,Z"},
        {"the only child", "<P><M/></P>", "P/M", "Z"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CConfigDoc document;
        CConfigDocTemplate view("", &document);
        ASSERT_TRUE(view.LoadFromMemory("keep.dlg", c.text, std::strlen(c.text)));
        CConfigNode* parent = view.FindNode("P");
        ASSERT_NE(parent, nullptr);
        // The true argument is what keeps the children; they move up to the parent instead of
        // going with the removed node.
        ASSERT_TRUE(parent->RemoveChild(view.FindNode(c.removed), true));
        // Appending right after the removal uses the list's stored end. If that still pointed to
        // the removed M, Z would be lost or land in the wrong place.
        parent->AddChild("Z");
        EXPECT_EQ(DumpChildren(*parent), c.after);
        for (int32 i = 0; i < parent->GetChildCount(); ++i)
            EXPECT_EQ(parent->GetChild(i)->GetParent(), parent);
    }
    // A removal resets the name search: the next search starts at the first child.
    CConfigDoc document;
    CConfigDocTemplate view("", &document);
    const std::string text = "<P><S>1</S><S>2</S><S>3</S></P>";
    ASSERT_TRUE(view.LoadFromMemory("search.dlg", text.data(), text.size()));
    EXPECT_EQ(view.GetNodeText("P/S").GetString(), std::string("1"));
    EXPECT_EQ(view.GetNodeText("P/S").GetString(), std::string("2"));
    CConfigNode* parent = view.FindNode("P");
    ASSERT_TRUE(parent->RemoveChild(parent->GetChild(2)));
    EXPECT_EQ(view.GetNodeText("P/S").GetString(), std::string("1"));
}

TEST(ConfigDocTest, TheEightBitWriterLaysOutATreeAsTheWideOneDoes)
{
    CConfigDoc document;
    CConfigDocTemplate view("", &document);
    using namespace std::string_literals;
    // The literal carries the s suffix because the raw block's length holds zero bytes, at which a
    // plain C string would end. Its length of 3 covers a bracket, a control byte and another
    // bracket.
    const std::string source = "<!-- note --><A><B>x&lt;y</B><C/><D><E>1</E></D><M>m <I>i</I><J/></M>"
                               "<R>CDATA[\x03\x00\x00\x00<\x01>]</R></A>"s;
    ASSERT_TRUE(view.LoadFromMemory("tree.dlg", source.data(), source.size()));
    CConfigNode* file = view.GetCurrent();
    // One element a line, two spaces a level, empty leaves self-closing; a
    // comment without its end tag; a node with a text keeps its children on
    // its line, so that no white space joins the text; a raw block as it came.
    const std::string expected = "<!-- note -->\n<A>\n  <B>x&lt;y</B>\n  <C/>\n  <D>\n    <E>1</E>\n  </D>\n"
                                 "  <M>m <I>i</I><J/></M>\n  <R>CDATA[\x03\x00\x00\x00<\x01>]</R>\n</A>\n"s;
    // Writes the children of the file's node but not the node itself, whose name is a path and not
    // an element. The text of B was decoded to "x<y" on reading and is encoded again here.
    EXPECT_EQ(CConfigDocTemplate::WriteNodeChildren(*file), expected);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quor_configdoc_writer_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "tree.dlg").string();
    ASSERT_TRUE(view.SaveNodeToFile(path.c_str(), file));
    // Opened as binary so that the comparison sees the exact bytes, including any mark at the
    // start.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, expected) << "no byte-order mark in the 8-bit form";
    CConfigDoc readDocument;
    CConfigDocTemplate readView("", &readDocument);
    ASSERT_TRUE(readView.Load(path.c_str()));
    EXPECT_EQ(DumpChildren(*readView.GetCurrent()), DumpChildren(*file)) << "what is written reads back alike";

    // A node without children is not saved and the file keeps what it held.
    EXPECT_FALSE(view.SaveNodeToFile(path.c_str(), view.FindNode("A/C")));
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), expected);
    std::filesystem::remove_all(folder);
}
} // namespace
