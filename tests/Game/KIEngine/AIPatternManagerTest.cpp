// The building patterns: the files in their fixed order, the node numbering
// by document order, special patterns, damaged files, the anchors of the
// writer, the round trip through WritePattern, and the bundled patterns.

#include "Game/KIEngine/AIPatternManager.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace
{

namespace fs = std::filesystem;

// Bodies may hold further El() results, so nested calls build a whole tree; each closing tag is
// followed by a CRLF line end.
std::string El(const std::string& name, const std::string& body)
{
    return "<" + name + ">" + body + "</" + name + ">\r\n";
}

// The body of one node element. The children are given as a list of node indices, for example
// El("i", "1") for node 1, not as nested nodes; an empty string means no children.
std::string Node(int32 parent, const std::string& childs, const std::string& elements, int32 childType)
{
    return El("m_Parent", std::to_string(parent)) + El("m_Childs", childs) + El("m_Elements", elements) +
           El("m_ChildType", std::to_string(childType));
}

// A city file of size 20 and type 0. The main argument is the index of the main node, with -1 for
// none, and the nodes follow the header fields as one string.
std::string City(const std::string& name, int32 main, const std::string& nodes)
{
    return El("m_Size", "20") + El("m_MainPattern", std::to_string(main)) + El("m_Type", "0") + El("m_Name", name) +
           El("m_PropertyText", "beauty") + nodes;
}

// Each test runs in its own temporary folder, made the current directory because LoadPatterns
// opens its files by relative paths. A test writes the pattern files it needs and leaves the
// others of the fixed list absent.
class AIPatternManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old directory must be read before the switch below, since TearDown returns to it.
        m_Old = fs::current_path();
        // The process id keeps test processes that run side by side out of each other's folders. A
        // folder left by an earlier process with the same id is removed first.
        m_Folder = fs::temp_directory_path() / ("quor_patterns_" + std::to_string(::getpid()));
        std::error_code stale;
        fs::remove_all(m_Folder, stale);
        fs::create_directories(m_Folder / "data/config/ai/Pattern");
        fs::current_path(m_Folder);
    }
    void TearDown() override
    {
        // Leave the folder before deleting it; otherwise the process would stand in a directory
        // that is gone, and asking for the current path in the next SetUp would fail.
        fs::current_path(m_Old);
        std::error_code ignored;
        fs::remove_all(m_Folder, ignored);
    }
    void Write(const std::string& file, const std::string& text)
    {
        // Binary mode writes the CRLF line ends exactly as El() made them.
        std::ofstream(m_Folder / "data/config/ai/Pattern" / file, std::ios::binary) << text;
    }
    fs::path m_Old;
    fs::path m_Folder;
};

// Everything a pattern holds that its files keep.
void ExpectSameNodes(const CAIPatternNode* a, const CAIPatternNode* b)
{
    // Either both nodes are null, which counts as equal and ends the descent, or both exist. A
    // failed ASSERT leaves just this call, not the test that made it.
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a)
        return;
    EXPECT_EQ(a->m_ChildType, b->m_ChildType);
    EXPECT_EQ(a->m_Elements, b->m_Elements);
    EXPECT_EQ(a->m_ChildIndex, b->m_ChildIndex);
    ASSERT_EQ(a->m_Childs.size(), b->m_Childs.size());
    for (size_t i = 0; i < a->m_Childs.size(); ++i) {
        ExpectSameNodes(a->m_Childs[i], b->m_Childs[i]);
        // A child can be null when its index named no node in the file, and then there is no
        // parent link to check.
        if (a->m_Childs[i]) {
            EXPECT_EQ(b->m_Childs[i]->m_Parent, b);
        }
    }
}

// Compares what the city and farm files carry. The file name, street nodes and object nodes are
// left out, so equality here says nothing about those.
void ExpectSamePattern(const CAIPattern& a, const CAIPattern& b)
{
    EXPECT_EQ(a.m_Type, b.m_Type);
    EXPECT_EQ(a.m_Size, b.m_Size);
    EXPECT_EQ(a.m_Name, b.m_Name);
    EXPECT_EQ(a.m_PropertyText, b.m_PropertyText);
    EXPECT_EQ(a.m_Beauty, b.m_Beauty);
    EXPECT_EQ(a.m_Concept, b.m_Concept);
    EXPECT_EQ(a.m_AnchorLeft, b.m_AnchorLeft);
    EXPECT_EQ(a.m_AnchorRight, b.m_AnchorRight);
    EXPECT_EQ(a.m_AnchorTop, b.m_AnchorTop);
    EXPECT_EQ(a.m_AnchorBottom, b.m_AnchorBottom);
    ASSERT_EQ(a.m_PublicBuildingList.size(), b.m_PublicBuildingList.size());
    for (size_t i = 0; i < a.m_PublicBuildingList.size(); ++i) {
        EXPECT_EQ(a.m_PublicBuildingList[i].left, b.m_PublicBuildingList[i].left);
        EXPECT_EQ(a.m_PublicBuildingList[i].bottom, b.m_PublicBuildingList[i].bottom);
    }
    ExpectSameNodes(a.m_MainPattern, b.m_MainPattern);
}

// The current pattern of the manager written and read into a new manager.
std::string Rewrite(CAIPatternManager& manager, CAIPatternManager& into)
{
    CTestMemoryFile file;
    {
        CInOut out;
        EXPECT_TRUE(out.Open(&file, false, true, false));
        // Writing changes the source as well: it stores the file name and the anchors in the
        // current pattern. Tests that check the anchors must therefore do so after this call.
        manager.WritePattern(out, "again.pat");
    }
    CTestMemoryFile stored(file.Text());
    CInOut in;
    EXPECT_TRUE(in.Open(&stored, true, true, false));
    // EXPECT is used because ASSERT cannot return from a function with a result. On failure the
    // written text is printed.
    EXPECT_TRUE(into.ReadCityPattern(in)) << file.Text();
    return file.Text();
}

TEST_F(AIPatternManagerTest, FilesLoadInTheFixedOrderAndMissingOnesAreSkipped)
{
    const std::string node = El("Child0", Node(-1, "", "", 0));
    // The files are written in another order than they are expected back, so the result must come
    // from the manager's own list.
    Write("city3.pat", City("Third", 0, node));
    Write("FARM3PATTERN.PAT", City("First", 0, node)); // names resolve without case
    Write("city10_12.pat", City("Last city", 0, node));
    Write("cathedral.ipa", El("AISPECIALPATTERN", El("UniqueStringIdentifier", "Cathedral")));
    Write("military1.ipa", El("AISPECIALPATTERN", El("UniqueStringIdentifier", "Military10x10")));
    CAIPatternManager manager;
    ASSERT_TRUE(manager.LoadPatterns());
    std::vector<std::string> names;
    for (const auto& pattern : manager.GetPatterns())
        names.push_back(pattern->m_Name);
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Third", "Last city", "Military10x10", "Cathedral"}));
    // The list names all 18 files it tries, though just five exist here. Its paths keep
    // backslashes and still resolve on this platform.
    EXPECT_EQ(manager.GetPatternFiles().size(), 18u);
    EXPECT_EQ(manager.GetPatternFiles().front(), "data\\config\\ai\\Pattern\\farm3pattern.pat");
    EXPECT_EQ(manager.GetPatternFiles().back(), "data\\config\\ai\\Pattern\\cathedral.ipa");
}

TEST_F(AIPatternManagerTest, NodesAreNumberedByDocumentOrder)
{
    // The element named Child1 comes first: it is node 0, the main node.
    Write("city1.pat", City("Order", 0,
                            El("Child1", Node(-1, El("i", "1"), "", 7)) + El("Child0", Node(0, "", "", 4))));
    CAIPatternManager manager;
    ASSERT_TRUE(manager.LoadPatterns());
    const CAIPattern* pattern = manager.FindPattern("Order");
    ASSERT_NE(pattern, nullptr);
    ASSERT_NE(pattern->m_MainPattern, nullptr);
    EXPECT_EQ(pattern->m_MainPattern->m_ChildType, 7);
    EXPECT_EQ(pattern->m_MainPattern->m_ChildIndex, 0);
    ASSERT_EQ(pattern->m_MainPattern->m_Childs.size(), 1u);
    EXPECT_EQ(pattern->m_MainPattern->m_Childs[0]->m_ChildType, 4);
    EXPECT_EQ(pattern->m_MainPattern->m_Childs[0]->m_Parent, pattern->m_MainPattern);
    EXPECT_EQ(CAIPatternManager::FindPatternNode(pattern->m_MainPattern, 1), pattern->m_MainPattern->m_Childs[0]);
    EXPECT_EQ(CAIPatternManager::FindNodeByChildIndex(pattern->m_MainPattern, 9), nullptr);
    // After loading, the current node starts at the main node.
    EXPECT_EQ(pattern->m_CurrentNode, pattern->m_MainPattern);
    EXPECT_TRUE(pattern->m_Beauty);
    EXPECT_FALSE(pattern->m_Concept);
}

TEST_F(AIPatternManagerTest, EdgeCasesOfTheFiles)
{
    // No main node; an index that names no node resolves to null.
    Write("city1.pat", City("NoMain", -1, El("Child0", Node(-1, "", "", 0))));
    // The file holds a single node, so index 5 names nothing; the entry stays in the child list as
    // null instead of being dropped.
    Write("city2.pat", City("Dangling", 0, El("Child0", Node(-1, El("i", "5"), "", 0))));
    // Two of one name: the first loaded wins.
    Write("city3.pat", City("Twice", 0, El("Child0", Node(-1, "", "", 1))));
    Write("citymain2.pat", City("Twice", 0, El("Child0", Node(-1, "", "", 2))));
    // Damaged: node 1 is its own ancestor (0 -> 1 -> 1), and a shared child.
    Write("citymain3.pat", City("Loop", 0,
                                El("Child0", Node(-1, El("i", "1"), "", 0)) + El("Child1", Node(0, El("i", "1"), "", 0))));
    // Node 2 is listed by both node 0 and node 1. There is no loop, but a node with two parents is
    // refused too.
    Write("city10_5.pat", City("Shared", 0,
                               El("Child0", Node(-1, El("i", "1") + El("i", "2"), "", 0)) +
                                   El("Child1", Node(0, El("i", "2"), "", 0)) + El("Child2", Node(1, "", "", 0))));
    // The shortest loop: node 0 lists itself as its child.
    Write("city10_6.pat", City("Back", 0, El("Child0", Node(-1, El("i", "0"), "", 0))));
    // Without AISPECIALPATTERN: an empty special pattern.
    Write("test.ipa", El("Other", ""));
    // Counts beyond the file are not followed.
    Write("tournament.ipa",
          El("AISPECIALPATTERN", El("UniqueStringIdentifier", "Counts") +
                                     El("STREETNODES", El("StreetNodeCount", "100000") +
                                                           El("Loc0", El("m_x", "4096") + El("m_z", "8192"))) +
                                     El("GUIDS", El("ObjNodeCount", "3") +
                                                     El("obj1", El("Loc", El("m_x", "1") + El("m_z", "2")) +
                                                                    El("Direction", "3") + El("GUID", "109300")))));
    CAIPatternManager manager;
    // Damaged files do not make the load as a whole fail; their patterns are just not found
    // afterwards.
    ASSERT_TRUE(manager.LoadPatterns());
    ASSERT_NE(manager.FindPattern("NoMain"), nullptr);
    EXPECT_EQ(manager.FindPattern("NoMain")->m_MainPattern, nullptr);
    ASSERT_NE(manager.FindPattern("Dangling"), nullptr);
    ASSERT_EQ(manager.FindPattern("Dangling")->m_MainPattern->m_Childs.size(), 1u);
    EXPECT_EQ(manager.FindPattern("Dangling")->m_MainPattern->m_Childs[0], nullptr);
    ASSERT_NE(manager.FindPattern("Twice"), nullptr);
    // city3.pat comes before citymain2.pat in the fixed order, so its child type 1 is the one
    // found.
    EXPECT_EQ(manager.FindPattern("Twice")->m_MainPattern->m_ChildType, 1);
    // Pattern names are matched with case, unlike the names of the files.
    EXPECT_EQ(manager.FindPattern("twice"), nullptr);
    EXPECT_EQ(manager.FindPattern("Loop"), nullptr);
    EXPECT_EQ(manager.FindPattern("Shared"), nullptr);
    EXPECT_EQ(manager.FindPattern("Back"), nullptr);
    // FindPattern is no help for a pattern without a name, so it is picked out of the list;
    // test.ipa is the one file here that yields an empty name.
    const CAIPattern* empty = nullptr;
    for (const auto& pattern : manager.GetPatterns())
        if (pattern->m_Name.empty())
            empty = pattern.get();
    ASSERT_NE(empty, nullptr);
    // The defaults of a special pattern: type 3 and size 10.
    EXPECT_EQ(empty->m_Type, 3);
    EXPECT_EQ(empty->m_Size, 10);
    const CAIPattern* counts = manager.FindPattern("Counts");
    ASSERT_NE(counts, nullptr);
    // The file claims 100000 street nodes but holds one, so the list must stay about as short as
    // the file.
    ASSERT_LE(counts->m_StreetNodes.size(), 2u);
    EXPECT_EQ(counts->m_StreetNodes[0].m_x, 4096);
    EXPECT_EQ(counts->m_StreetNodes[0].m_z, 8192);
    // Three objects are claimed and obj1 alone is present; it becomes entry 0, with no blank
    // entries for the missing ones.
    ASSERT_EQ(counts->m_ObjectNodes.size(), 1u);
    EXPECT_EQ(counts->m_ObjectNodes[0].m_GUID, 109300);
    EXPECT_EQ(counts->m_ObjectNodes[0].m_Direction, 3);
    EXPECT_EQ(counts->m_ObjectNodes[0].m_Position.m_z, 2);
}

TEST_F(AIPatternManagerTest, TheWriterSetsTheAnchorsAndReadsBackEqual)
{
    CAIPatternManager manager;
    // The manager owns the pattern and makes it the current one, which is what the node and
    // element calls below work on.
    CAIPattern* pattern = manager.AddPattern();
    pattern->m_Size = 20;
    pattern->m_Name = "Written";
    pattern->m_PropertyText = "concept";
    pattern->m_Concept = true;
    pattern->m_PublicBuildingList.push_back(RECT{4, 4, 8, 8});
    manager.AddChildNode();
    manager.AddElement(3, RECT{0, 2, 8, 3});
    manager.AddElement(7, RECT{8, 8, 12, 12});
    manager.AddChildNode();
    manager.AddElement(3, RECT{17, 1, 20, 19}, 2);
    manager.AddElement(3, RECT{1, 18, 17, 20});
    // The square lies inside the element from 8 to 12, which belongs to the first node while the
    // second is current, so the check also covers the nodes above.
    EXPECT_TRUE(manager.OverlapsCurrentChain(RECT{9, 9, 10, 10}));
    EXPECT_FALSE(manager.OverlapsCurrentChain(RECT{12, 12, 13, 13})); // touches only
    CAIPatternManager read;
    const std::string text = Rewrite(manager, read);
    // Each anchor is the depth of the element that touches that edge: 0 to 8 on the left gives 8,
    // 17 to 20 on the right gives 3, 18 to 20 at the bottom gives 2. No element starts at 0 at the
    // top, so that anchor is 0.
    EXPECT_EQ(pattern->m_AnchorLeft, 8);
    EXPECT_EQ(pattern->m_AnchorRight, 3);
    EXPECT_EQ(pattern->m_AnchorBottom, 2);
    EXPECT_EQ(pattern->m_AnchorTop, 0);
    EXPECT_EQ(pattern->m_FileName, "again.pat");
    ASSERT_EQ(read.GetPatterns().size(), 1u);
    ExpectSamePattern(*pattern, *read.GetPatterns()[0]);
    EXPECT_LT(text.find("<m_Size>"), text.find("<m_FileName>"));
    EXPECT_LT(text.find("<Child0>"), text.find("<Child1>"));
}

TEST(AIPatternManagerBundledTest, TheBundledPatternsLoadFindAndRewriteEqual)
{
    const fs::path old = fs::current_path();
    fs::current_path(QUOR_GAME_DIR);
    CAIPatternManager manager;
    const bool loaded = manager.LoadPatterns();
    // The directory is restored before the result is checked, because a failing ASSERT would
    // return and leave later tests in the game folder.
    fs::current_path(old);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(manager.GetPatterns().size(), 18u);
    const CAIPattern* city = manager.FindPattern("City20");
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->m_Type, 0);
    EXPECT_EQ(city->m_Size, 20);
    // These are the anchors as loaded; the rewriting loop further down sets them again, so they
    // are checked before it.
    EXPECT_EQ(city->m_AnchorLeft, 1);
    EXPECT_EQ(city->m_AnchorRight, 1);
    EXPECT_EQ(city->m_AnchorTop, 1);
    EXPECT_EQ(city->m_AnchorBottom, 1);
    ASSERT_NE(city->m_MainPattern, nullptr);
    EXPECT_EQ(city->m_MainPattern->m_Elements.at(0).m_Type, 7);
    const CAIPatternNode* level1 = CAIPatternManager::FindPatternNode(city->m_MainPattern, 1);
    ASSERT_NE(level1, nullptr);
    EXPECT_EQ(level1->m_Parent, city->m_MainPattern);
    const CAIPattern* farm = manager.FindPattern("Farm3");
    ASSERT_NE(farm, nullptr);
    EXPECT_EQ(farm->m_Type, 1);
    std::vector<int32> childTypes;
    for (const CAIPatternNode* child : farm->m_MainPattern->m_Childs)
        childTypes.push_back(child->m_ChildType);
    // The children keep the order of the file's index list, which is not sorted by child type.
    EXPECT_EQ(childTypes, (std::vector<int32>{4, 2, 3}));
    const CAIPattern* military = manager.FindPattern("Military10x10");
    ASSERT_NE(military, nullptr);
    EXPECT_EQ(military->m_Type, 3);
    EXPECT_FALSE(military->m_StreetNodes.empty());
    EXPECT_FALSE(military->m_ObjectNodes.empty());

    // Each city pattern written again reads back equal.
    for (int32 index = 0; index < static_cast<int32>(manager.GetPatterns().size()); ++index) {
        const CAIPattern& pattern = *manager.GetPatterns()[static_cast<size_t>(index)];
        // Special patterns have another file form, with AISPECIALPATTERN as the root, which
        // ReadCityPattern is not used for here.
        if (pattern.m_Type == 3)
            continue;
        // A new manager for each round, so that it holds exactly one pattern afterwards.
        CAIPatternManager copy;
        // Select the pattern: the writer works on the current one.
        while (manager.GetCurrentPatternIndex() > index)
            manager.SelectPreviousPattern();
        while (manager.GetCurrentPatternIndex() < index)
            manager.SelectNextPattern();
        Rewrite(manager, copy);
        ASSERT_EQ(copy.GetPatterns().size(), 1u);
        ExpectSamePattern(pattern, *copy.GetPatterns()[0]);
    }
}

} // namespace
