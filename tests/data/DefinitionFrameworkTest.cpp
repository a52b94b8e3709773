/*
 * Checks how a text data container gets its groups, from a defaults container or from a text
 * document, and how the shared reading helpers turn text into flags, names and paths. The
 * container tests parse small in-memory documents, then look at which groups exist and which
 * values they hold. The helper tests run tables of inputs against fixed results, so a new parsing
 * rule belongs there as another row.
 */
#include "data/DefinitionFramework.h"
#include "data/TextDataContainer.h"

#include "engine/files/EngineFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads a text document into an archive positioned on its top level.
class CDocument {
public:
    // The archive reads through the file, which is given the buffer of the member copy, so that
    // buffer must live as long as the archive. Attaching has to come before opening.
    explicit CDocument(const std::string& text) : m_Text(text)
    {
        m_File.AttachMemory(m_Text.data(), static_cast<uint32>(m_Text.size()));
        m_bOpen = m_Archive.Open(&m_File, true, false, false);
    }
    CInOut& Archive() { return m_Archive; }
    bool IsOpen() const { return m_bOpen; }

private:
    // Members are destroyed in reverse order, so the archive goes before the file and the file
    // before the text it was given.
    std::string m_Text;
    CEngineFile m_File;
    CInOut m_Archive;
    bool m_bOpen = false;
};

} // namespace

TEST(DefinitionContainerTest, ConstructionCopiesTheGroupsOfTheDefaultsOnlyWhenAsked)
{
    // With no defaults to copy from, asking for a copy still leaves the container without groups.
    CTextDataContainer defaults(nullptr, true);
    EXPECT_FALSE(defaults.HasGroup(CTextDataContainer::GROUP_STANDARD));
    // An archive without a document reads nothing.
    CInOut unopened;
    defaults.Serialize(unopened);
    EXPECT_FALSE(defaults.HasGroup(CTextDataContainer::GROUP_STANDARD));
    // An element creates its group even when it is empty, as Sound is here. Text is not named and
    // so stays absent.
    CDocument document("<Standard><GUID>4</GUID><Kommentar>k</Kommentar></Standard><Sound></Sound>");
    ASSERT_TRUE(document.IsOpen());
    defaults.Serialize(document.Archive());
    EXPECT_TRUE(defaults.HasGroup(CTextDataContainer::GROUP_STANDARD));
    EXPECT_TRUE(defaults.HasGroup(CTextDataContainer::GROUP_SOUND));
    EXPECT_FALSE(defaults.HasGroup(CTextDataContainer::GROUP_TEXT));
    EXPECT_EQ(defaults.GetStandard()->GetGUID(), 4);

    const CTextDataContainer none(&defaults, false);
    for (int32 id = 0; id < CTextDataContainer::GROUP_COUNT; ++id) {
        EXPECT_FALSE(none.HasGroup(id)) << id;
    }
    // The copy owns new group objects: same values, different address, and a container pointer
    // that leads to the copy.
    CTextDataContainer copy(&defaults, true);
    EXPECT_TRUE(copy.HasGroup(CTextDataContainer::GROUP_STANDARD));
    EXPECT_TRUE(copy.HasGroup(CTextDataContainer::GROUP_SOUND));
    EXPECT_FALSE(copy.HasGroup(CTextDataContainer::GROUP_LOCA));
    EXPECT_NE(copy.GetStandard(), defaults.GetStandard());
    EXPECT_EQ(copy.GetStandard()->GetGUID(), 4);
    EXPECT_STREQ(copy.GetStandard()->GetKommentar(), "k");
    EXPECT_EQ(copy.GetStandard()->GetContainer(), &copy);
    EXPECT_EQ(copy.GetDefaults(), &defaults);

    // The factory returns a present group as it is and nothing outside the range.
    CTextData* standard = copy.GetStandard();
    EXPECT_EQ(copy.CreateGroup(CTextDataContainer::GROUP_STANDARD), standard);
    EXPECT_EQ(copy.CreateGroup(CTextDataContainer::GROUP_COUNT), nullptr);
    EXPECT_EQ(copy.CreateGroup(-1), nullptr);
    EXPECT_EQ(copy.GetGroup(CTextDataContainer::GROUP_COUNT), nullptr);
    EXPECT_FALSE(copy.HasGroup(-1));
}

TEST(DefinitionContainerTest, TrailingBlankCreatesTheGroupWithoutReadingIt)
{
    CTextDataContainer defaults(nullptr, false);
    // The GUIDs 9 and 1 are bait: neither may reach the Standard group, whose GUID stays 0.
    CDocument document("<Standard ><GUID>9</GUID></Standard ><Sound /><Unknown><GUID>1</GUID></Unknown>");
    ASSERT_TRUE(document.IsOpen());
    defaults.Serialize(document.Archive());
    ASSERT_TRUE(defaults.HasGroup(CTextDataContainer::GROUP_STANDARD));
    EXPECT_EQ(defaults.GetStandard()->GetGUID(), 0);
    EXPECT_TRUE(defaults.HasGroup(CTextDataContainer::GROUP_SOUND));
}

TEST(DefinitionReadTest, FlagSetTextRules)
{
    struct SCase {
        const char* m_Text;
        uint32 m_Mask;
    };
    // The bits are SinglePlayer 1, DiscoveredWorld 2, NoDisasterFire 4 and NoDisasterPlague 8.
    // Case does not matter and an unknown name is skipped, but an empty name ends the reading, so
    // ";SinglePlayer" gives 0. Blanks are not trimmed: " DiscoveredWorld" is unknown.
    const SCase cases[] = {
        {"SinglePlayer;NoDisasterPlague", 9},
        {"singleplayer", 1},
        {"SINGLEPLAYER;discoveredworld", 3},
        {"SinglePlayer; DiscoveredWorld", 1},
        {"SinglePlayer;;DiscoveredWorld", 1},
        {";SinglePlayer", 0},
        {"Unknown;NoDisasterFire", 4},
        {"NoDisasterFire;", 4},
        {"", 0},
        {" SinglePlayer", 0},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(DefinitionRead::FlagSetFromText(c.m_Text, ItemRemoveConditionTable()), c.m_Mask) << c.m_Text;
    }
    EXPECT_EQ(DefinitionRead::FlagSetFromText(nullptr, ItemRemoveConditionTable()), 0u);
}

TEST(DefinitionReadTest, ItemNamesAndWorldPaths)
{
    // One trailing blank is accepted, two are not.
    for (const char* name : {"Item", "item", "ITEM", "Item ", "iTeM "}) {
        EXPECT_TRUE(DefinitionRead::IsItemName(name)) << name;
    }
    for (const char* name : {"Items", "Item  ", " Item", "Entry", ""}) {
        EXPECT_FALSE(DefinitionRead::IsItemName(name)) << name;
    }

    struct SPath {
        const char16_t* m_World;
        const char16_t* m_Expected;
    };
    // Only a dot after the last separator starts an extension, so the one in "maps.v2" stays. A
    // name without a folder gets "./", and "Island.a.b" loses just ".b".
    const SPath paths[] = {
        {u"maps/Island7.www", u"maps/Island7_Assets.xml"},
        {u"maps\\sub/Island7.isd", u"maps\\sub/Island7_Assets.xml"},
        {u"data/maps.v2/Island", u"data/maps.v2/Island_Assets.xml"},
        {u"Island.a.b", u"./Island.a_Assets.xml"},
        {u"/abs/World.www", u"/abs/World_Assets.xml"},
    };
    for (const SPath& path : paths) {
        EXPECT_EQ(MakeWorldOverridePath(path.m_World, "_Assets.xml"), std::u16string(path.m_Expected));
    }
    EXPECT_EQ(MakeArchiveMemberName(u"user/a.zqa", u"Texts.xml"), std::u16string(u"user/a.zqa|Texts.xml"));
}
