/*
 * Parses short documents, moves a cursor through them and edits them, comparing the text and the
 * element index with exact expected values. An element must be made current before its children
 * can be searched, so the tests start with a find and go on from there. Edits change the text in
 * place and must shift the stored positions of the elements, which is why the index dump is
 * compared as well as the text. Walkers and cursors work on a document through a pointer, so an
 * edit made through one shows in the document's text.
 */
#include "base/Markup.h"
#include "base/StartUp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A string may have no data at all, and building a std::u16string from a null pointer is
// undefined, so that case becomes an empty text.
std::u16string W(const Pivra::PivraWideString& s)
{
    return s.Data() ? std::u16string(s.Data(), s.GetLength()) : std::u16string();
}

std::string Dump(Pivra::Markup& document)
{
    Pivra::PivraString text = document.DumpIndex();
    return text.Data() ? std::string(text.Data(), text.GetLength()) : std::string();
}

// Documents are locals of the test bodies, so they are destroyed before TearDown shuts the library
// down. A document kept as a fixture member would outlive that call.
class PivraMarkupTest : public ::testing::Test {
protected:
    void SetUp() override { Pivra::PivraStartUp(); }
    void TearDown() override { Pivra::PivraShutdown(); }
};

TEST_F(PivraMarkupTest, DeclarationCommentAndDoctypeComeBeforeTheRoot)
{
    Pivra::Markup document(u"<?xml version=\"1.0\"?>\r\n<!-- a <comment> -- here -->\r\n"
                           u"<!DOCTYPE config>\r\n<config><a>1</a><b/></config>");
    // The first find passes over the declaration, the comment and the doctype. The angle brackets
    // and the double dash inside the comment do not end it early.
    ASSERT_TRUE(document.FindNextElement());
    EXPECT_EQ(W(document.GetElementName(document.GetCurrentElement())), u"config");
    ASSERT_TRUE(document.FindChildElement(u"b"));
    EXPECT_FALSE(document.FindChildElement(u"a")); // children are searched after the current one
    // Entering makes the current child the current element and raises the depth to 1. Leaving
    // reverses this and fails at the root without changing the depth.
    ASSERT_TRUE(document.EnterElement());
    EXPECT_EQ(W(document.GetElementName(document.GetCurrentElement())), u"b");
    EXPECT_EQ(document.GetDepth(), 1);
    EXPECT_FALSE(document.FindChildElement()); // an empty element has none
    ASSERT_TRUE(document.LeaveElement());
    EXPECT_FALSE(document.LeaveElement());
    EXPECT_EQ(document.GetDepth(), 0);
    Pivra::Markup none(u"<!-- only a comment -->");
    EXPECT_FALSE(none.FindNextElement());
}

TEST_F(PivraMarkupTest, TextsDecodeTheFiveEntities)
{
    // An unknown entity such as &x; stays as written. An element that holds another element, like
    // p, gives an empty text.
    Pivra::Markup document(u"<r><t>x &amp; y</t><u>&lt;&gt;&apos;&quot;&x;</u><p><c/></p></r>");
    ASSERT_TRUE(document.FindNextElement(u"r"));
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"t", u"x & y"}, {u"u", u"<>'\"&x;"}, {u"p", u""}};
    for (const auto& [name, text] : cases) {
        // Searches only go forward, so without the reset the second round would look for another r
        // after the current one and fail.
        document.ResetCursor();
        document.FindNextElement(u"r");
        ASSERT_TRUE(document.FindChildElement(name));
        EXPECT_EQ(W(document.GetElementText(document.GetCurrentChild())), text);
    }
    // The flag decides whether quotes are escaped too. Attribute values need that, since a raw
    // double quote would end them.
    EXPECT_EQ(W(Pivra::Markup::Escape(u"<a & 'b' \"c\">", false)), u"&lt;a &amp; 'b' \"c\"&gt;");
    EXPECT_EQ(W(Pivra::Markup::Escape(u"'\"", true)), u"&apos;&quot;");
}

TEST_F(PivraMarkupTest, AttributesInDoubleQuotesOnly)
{
    Pivra::Markup document(u"<r a=\"1 2\" b='3' c=4 d=\"&lt;\"/>");
    ASSERT_TRUE(document.FindNextElement());
    const int32 r = document.GetCurrentElement();
    EXPECT_EQ(W(document.GetAttribute(r, u"a")), u"1 2");
    // Single quotes do not delimit a value; they are kept as part of it.
    EXPECT_EQ(W(document.GetAttribute(r, u"b")), u"'3'");
    EXPECT_EQ(W(document.GetAttribute(r, u"c")), u"4");
    EXPECT_EQ(W(document.GetAttribute(r, u"d")), u"<");
    EXPECT_EQ(W(document.GetAttribute(r, u"missing")), u"");
    // Attribute positions count from 0. The element has four, so 4 is past the end and gives an
    // empty name.
    EXPECT_EQ(W(document.GetAttributeName(0)), u"a");
    EXPECT_EQ(W(document.GetAttributeName(3)), u"d");
    EXPECT_EQ(W(document.GetAttributeName(4)), u"");
}

TEST_F(PivraMarkupTest, AMismatchedEndTagKeepsWhatCameBefore)
{
    // The end tag of b names c. The find of b fails, but a, which was complete before the error,
    // can still be read.
    Pivra::Markup document(u"<r><a>1</a><b>2</c></r>");
    ASSERT_TRUE(document.FindNextElement(u"r"));
    ASSERT_TRUE(document.FindChildElement(u"a"));
    EXPECT_EQ(W(document.GetElementText(document.GetCurrentChild())), u"1");
    EXPECT_FALSE(document.FindChildElement(u"b"));
    EXPECT_EQ(document.GetElementCount(), 3u);
}

TEST_F(PivraMarkupTest, AChildOfAnEmptyElementOpensItFirst)
{
    Pivra::Markup document(u"<r/>");
    ASSERT_TRUE(document.FindNextElement());
    ASSERT_TRUE(document.AddChildElement(u"c", u"t"));
    EXPECT_EQ(std::u16string(document.GetText()), u"<r>\r\n<c>t</c>\r\n</r>");
    // The five numbers are the first and last character of the start tag, the first and last of
    // the end tag, and where the following markup begins. For c they are 5, 7, 9, 12 and 15, the
    // last one lying past the line break at 13 and 14. The letters p, n and c give the parent,
    // next sibling and first child, with 0 for none.
    EXPECT_EQ(Dump(document), "Index 1 r\t0 2 15 18 19 [valid] p=0 n=0 c=2\n"
                              "Index 2 c\t5 7 9 12 15 [valid] p=1 n=0 c=0\n");
    EXPECT_EQ(W(document.GetElementName(document.GetCurrentChild())), u"c");
}

TEST_F(PivraMarkupTest, EveryEditShiftsThePositions)
{
    Pivra::Markup document(u"<r>\r\n<a/>\r\n</r>");
    ASSERT_TRUE(document.FindNextElement());
    ASSERT_TRUE(document.FindChildElement(u"a"));
    struct Step {
        bool (*edit)(Pivra::Markup&);
        const char16_t* text;
        const char* dump;
    };
    // The steps build on each other, so their order matters. The first adds 13 characters, moving
    // the end tag of r from 11 to 24; the second shortens the value by 7, moving it to 17. In an
    // empty element the third number is the slash, just before the second. Inserting z pushes b
    // from index 3 to 4, so an element number kept across an insertion can mean another element.
    const Step steps[] = {
        {[](Pivra::Markup& d) { return d.AddChildAttribute(u"k", u"v\"1"); }, u"<r>\r\n<a k=\"v&quot;1\"/>\r\n</r>",
         "Index 1 r\t0 2 24 27 28 [valid] p=0 n=0 c=2\nIndex 2 a\t5 21 20 21 24 [valid] p=1 n=0 c=0\n"},
        {[](Pivra::Markup& d) { return d.SetChildAttribute(u"k", u"w"); }, u"<r>\r\n<a k=\"w\"/>\r\n</r>",
         "Index 1 r\t0 2 17 20 21 [valid] p=0 n=0 c=2\nIndex 2 a\t5 14 13 14 17 [valid] p=1 n=0 c=0\n"},
        {[](Pivra::Markup& d) { return d.SetElementText(d.GetCurrentChild(), u"1<2"); },
         u"<r>\r\n<a k=\"w\">1&lt;2</a>\r\n</r>",
         "Index 1 r\t0 2 26 29 30 [valid] p=0 n=0 c=2\nIndex 2 a\t5 13 20 23 26 [valid] p=1 n=0 c=0\n"},
        {[](Pivra::Markup& d) { return d.AddChildElement(u"b"); }, u"<r>\r\n<a k=\"w\">1&lt;2</a>\r\n<b/>\r\n</r>",
         "Index 1 r\t0 2 32 35 36 [valid] p=0 n=0 c=2\nIndex 2 a\t5 13 20 23 26 [valid] p=1 n=3 c=0\n"
         "Index 3 b\t26 29 28 29 32 [valid] p=1 n=0 c=0\n"},
        {[](Pivra::Markup& d) { return d.InsertChildElement(u"z", u"&"); },
         u"<r>\r\n<a k=\"w\">1&lt;2</a>\r\n<z>&amp;</z>\r\n<b/>\r\n</r>",
         "Index 1 r\t0 2 46 49 50 [valid] p=0 n=0 c=2\nIndex 2 a\t5 13 20 23 26 [valid] p=1 n=3 c=0\n"
         "Index 3 z\t26 28 34 37 40 [valid] p=1 n=4 c=0\nIndex 4 b\t40 43 42 43 46 [valid] p=1 n=0 c=0\n"},
        {[](Pivra::Markup& d) { return d.RemoveChildElement(); }, u"<r>\r\n<a k=\"w\">1&lt;2</a>\r\n<b/>\r\n</r>",
         "Index 1 r\t0 2 32 35 36 [valid] p=0 n=0 c=2\nIndex 2 a\t5 13 20 23 26 [valid] p=1 n=3 c=0\n"
         "Index 3 b\t26 29 28 29 32 [valid] p=1 n=0 c=0\n"},
        {[](Pivra::Markup& d) { return d.AddElement(u"s", u"x"); },
         u"<r>\r\n<a k=\"w\">1&lt;2</a>\r\n<b/>\r\n</r><s>x</s>\r\n",
         "Index 1 r\t0 2 32 35 36 [valid] p=0 n=4 c=2\nIndex 2 a\t5 13 20 23 26 [valid] p=1 n=3 c=0\n"
         "Index 3 b\t26 29 28 29 32 [valid] p=1 n=0 c=0\nIndex 4 s\t36 38 40 43 46 [valid] p=0 n=0 c=0\n"},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(step.edit(document));
        EXPECT_EQ(std::u16string(document.GetText()), step.text);
        EXPECT_EQ(Dump(document), step.dump);
    }
    // The added sibling is the current element; removing it leaves the one before.
    EXPECT_EQ(W(document.GetElementName(document.GetCurrentElement())), u"s");
    // The line break that was added after s goes with it, so the text returns to exactly what it
    // was before the step that added s.
    ASSERT_TRUE(document.RemoveElement());
    EXPECT_EQ(W(document.GetElementName(document.GetCurrentElement())), u"r");
    EXPECT_EQ(std::u16string(document.GetText()), u"<r>\r\n<a k=\"w\">1&lt;2</a>\r\n<b/>\r\n</r>");
}

TEST_F(PivraMarkupTest, ChildDocumentsAndTheDeclaration)
{
    Pivra::Markup document(u"<list/>");
    ASSERT_TRUE(document.FindNextElement());
    // The declaration in front of the item is not carried into the document; only the element is.
    ASSERT_TRUE(document.AddChildDocument(u"<?xml version=\"1.0\"?>\r\n<item id=\"1\"><n>one</n></item>"));
    EXPECT_EQ(W(document.GetAttribute(document.GetCurrentChild(), u"id")), u"1");
    // Insertion goes before the current child, while adding had put the first item inside the
    // opened list. No line break is added after an inserted document.
    ASSERT_TRUE(document.InsertChildDocument(u"<item id=\"0\"/>"));
    EXPECT_EQ(std::u16string(document.GetText()),
              u"<list>\r\n<item id=\"0\"/><item id=\"1\"><n>one</n></item></list>");
    EXPECT_FALSE(document.AddChildDocument(u"no element"));
    Pivra::Markup declared(u"<a/>");
    // The declaration moves all the positions behind it, and the find that follows confirms that a
    // is still reached.
    declared.AddDeclaration();
    EXPECT_EQ(std::u16string(declared.GetText()), u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a/>");
    ASSERT_TRUE(declared.FindNextElement(u"a"));
    // A copy carries text, index and cursor.
    Pivra::Markup copy(declared);
    EXPECT_EQ(copy.GetCurrentElement(), declared.GetCurrentElement());
    EXPECT_EQ(Dump(copy), Dump(declared));
}

TEST_F(PivraMarkupTest, CursorsWalkDepthFirst)
{
    Pivra::Markup document(u"<r><a><a1/><a2/></a><b/></r>");
    // Elements are numbered from 1 in document order: r is 1, a is 2 and b is 5.
    Pivra::MarkupWalker walker(&document, 1);
    std::u16string order;
    std::string depths;
    // The walker already stands on an element, so it is read before the first move. When Next
    // fails it stays on the last one, which is why the walk back begins with b.
    do {
        order += W(walker.GetName()) + u" ";
        depths += std::to_string(walker.GetDepth());
    } while (walker.Next());
    EXPECT_EQ(order, u"r a a1 a2 b ");
    EXPECT_EQ(depths, "01221");
    std::u16string back;
    do
        back += W(walker.GetName()) + u" ";
    while (walker.Previous());
    EXPECT_EQ(back, u"b a2 a1 a r ");
    Pivra::MarkupCursor cursor(&document, 5);
    // Moving by sibling goes from b straight to a, where Previous on the walker would stop at a2
    // first.
    ASSERT_TRUE(cursor.PreviousSibling());
    EXPECT_EQ(W(cursor.GetName()), u"a");
    // Setting an attribute that does not exist adds it.
    ASSERT_TRUE(cursor.SetAttribute(u"x", u"1"));
    EXPECT_EQ(W(cursor.GetAttribute(u"x")), u"1");
    EXPECT_EQ(std::u16string(document.GetText()), u"<r><a x=\"1\"><a1/><a2/></a><b/></r>");
}

} // namespace
