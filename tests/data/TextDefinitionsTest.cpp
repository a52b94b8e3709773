/*
 * Checks how text definitions are read from Properties.xml, Templates.xml and three text files,
 * and how later files replace earlier entries by GUID. A value can come from the asset itself, its
 * template or base asset, the property defaults or the process-wide item-default records, and much
 * of the test data is built so that the result tells which one supplied it. Tests write their
 * files, call Load on the fixture's m_Texts and inspect the containers found by GUID. World and
 * archive overrides are merged over a finished load, and the next full load drops them. The last
 * test feeds broken files and then checks that good ones still load.
 */
#include "data/TextDefinitions.h"

#include "engine/files/ResourceArchive.h"
#include "tests/data/DefinitionTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "DefaultContainerValues" sets the item-default records and stands first, so that the entries
// made for "DefaultValues" already take them: "missing" with status Edit, prefix "P:" and audio
// 77. Text and Loca in "DefaultValues" name no language, yet their entries come out filled from
// the records. The key "Max Characters" really has a blank in it.
const char* const kProperties =
    "<Properties>\n"
    "  <DefaultContainerValues>\n"
    "    <Text><LocaText><Text>missing</Text><Status>Edit</Status></LocaText></Text>\n"
    "    <Loca><LocaPrefix><Prefix>P:</Prefix></LocaPrefix></Loca>\n"
    "    <IngameMessage><Audios><AudioGUID>77</AudioGUID></Audios></IngameMessage>\n"
    "  </DefaultContainerValues>\n"
    "  <DefaultValues>\n"
    "    <Standard><Kommentar>from defaults</Kommentar><Version>Beta01</Version></Standard>\n"
    "    <IngameMessage><MenuID>DefaultMenu</MenuID><Cooldown>500</Cooldown></IngameMessage>\n"
    "    <Text><Max Characters>80</Max Characters></Text>\n"
    "    <Loca></Loca>\n"
    "  </DefaultValues>\n"
    "</Properties>\n";

// "Message" has a Standard group with GUID 1, which files an asset that gives no GUID, and a text
// in German alone. "Plain" has an empty Standard group and lies two groups deep, so the tests that
// use it also depend on nested groups being searched.
const char* const kTemplates =
    "<Templates>\n"
    "  <Template><Name>Message</Name><Properties>\n"
    "    <Standard><GUID>1</GUID></Standard>\n"
    "    <IngameMessage><MenuID>TemplateMenu</MenuID></IngameMessage>\n"
    "    <Text><LocaText><German><Text>Hallo</Text><Status>Final</Status></German></LocaText></Text>\n"
    "  </Properties></Template>\n"
    "  <Group><Group>\n"
    "    <Template><Name>Plain</Name><Properties><Standard></Standard></Properties></Template>\n"
    "  </Group></Group>\n"
    "</Templates>\n";

// When the extra values contain "<Standard>", the guid argument is not written at all, so the
// caller has to repeat the GUID there. Asset("Plain", 10, "<Standard><GUID>10</GUID>...") shows
// the pattern; without the inner GUID the asset would take the template's. The search is for that
// exact spelling.
std::string Asset(const std::string& templateName, int32 guid, const std::string& more = "")
{
    // A Standard group in the extra values replaces the plain one.
    const std::string standard = more.find("<Standard>") == std::string::npos
                                     ? "<Standard><GUID>" + std::to_string(guid) + "</GUID></Standard>"
                                     : std::string();
    return "<Asset><Template>" + templateName + "</Template><Values>" + standard + more + "</Values></Asset>";
}

// Texts.xml has to have this form. In cpp.xml and news.xml an "AssetList" contributes nothing, so
// those files get bare "Assets" or "Groups" elements.
std::string AssetList(const std::string& assets)
{
    return "<AssetList><Groups><Group><Name>A</Name><Assets>" + assets + "</Assets></Group></Groups></AssetList>";
}

class TextDefinitionsTest : public CDefinitionFolderTest {
protected:
    // The item-default records are process-wide; every test starts from empty ones.
    void SetUp() override
    {
        CDefinitionFolderTest::SetUp();
        GetTextContainerDefaults() = STextContainerDefaults();
    }
    // Writes the two files that a load cannot do without. Tests that change or remove one of them
    // call this again to restore both.
    void WriteSchema()
    {
        Write("data/config/TextEditor/Properties.xml", kProperties);
        Write("data/config/TextEditor/Templates.xml", kTemplates);
    }
    CTextDefinitions m_Texts;
};

// Entry 0 is German. Neither the container nor its Text group is checked for null, so a test must
// first make sure that the text was found and has that group.
const CZQString& GermanText(const CTextDataContainer* text)
{
    return text->GetText()->GetLocaText(0).m_Text;
}

} // namespace

TEST_F(TextDefinitionsTest, ReadsTheThreeFilesInOrderAndLaterOnesReplaceByGUID)
{
    WriteSchema();
    // GUID 10 is given here and again in news.xml, with different comments, so the comment found
    // later tells which file won.
    Write("data/config/TextEditor/Texts.xml",
          AssetList(Asset("Plain", 10, "<Standard><GUID>10</GUID><Kommentar>texts</Kommentar></Standard>") +
                    Asset("Plain", 11)));
    // Top-level walk: an "AssetList" element here contributes nothing.
    Write("data/config/TextEditor/cpp.xml",
          "<Assets>" + Asset("Plain", 12) + "</Assets>" + AssetList(Asset("Plain", 13)));
    // The template name is in lower case and still matches "Plain". Outer "Groups" are accepted
    // here without an "AssetList" around them.
    Write("data/config/TextEditor/news.xml",
          "<Groups><Group><Assets>" + Asset("plain", 10, "<Standard><GUID>10</GUID><Kommentar>news</Kommentar></Standard>") +
              "</Assets></Group></Groups>");

    ASSERT_TRUE(m_Texts.Load());
    EXPECT_NE(m_Texts.FindByGUID(11), nullptr);
    EXPECT_NE(m_Texts.FindByGUID(12), nullptr);
    EXPECT_EQ(m_Texts.FindByGUID(13), nullptr);
    ASSERT_NE(m_Texts.FindByGUID(10), nullptr);
    // news.xml is read last, so its entry for 10 has replaced the one from Texts.xml.
    EXPECT_STREQ(m_Texts.FindByGUID(10)->GetStandard()->GetKommentar(), "news");
    // Texts 10, 11 and 12. The replaced 10 counts once and 13 was never read.
    EXPECT_EQ(m_Texts.GetTexts().size(), 3u);
}

TEST_F(TextDefinitionsTest, MissingTextsFileFailsButTheOtherTwoAreStillRead)
{
    WriteSchema();
    Write("data/config/TextEditor/news.xml", "<Assets>" + Asset("Plain", 5) + "</Assets>");
    // The result reports the missing Texts.xml, but the load does not stop there: text 5 from
    // news.xml is available even though Load returns false.
    EXPECT_FALSE(m_Texts.Load());
    EXPECT_NE(m_Texts.FindByGUID(5), nullptr);

    // A "Texts.xml" without "AssetList" fails the same way.
    Write("data/config/TextEditor/Texts.xml", "<Assets>" + Asset("Plain", 6) + "</Assets>");
    EXPECT_FALSE(m_Texts.Load());
    // The bare "Assets" form that works in news.xml is not read from Texts.xml.
    EXPECT_EQ(m_Texts.FindByGUID(6), nullptr);
}

TEST_F(TextDefinitionsTest, WithoutPropertiesOrTemplatesNothingIsRead)
{
    for (const char* missing : {"Properties.xml", "Templates.xml"}) {
        SCOPED_TRACE(missing);
        // The round before removed one of the schema files, so both are written again.
        WriteSchema();
        Write("data/config/TextEditor/Texts.xml", AssetList(Asset("Plain", 1)));
        Write("data/config/TextEditor/cpp.xml", "<Assets>" + Asset("Plain", 2) + "</Assets>");
        Write("data/config/TextEditor/news.xml", "<Assets>" + Asset("Plain", 3) + "</Assets>");
        // A good load comes first so that there is something to lose. The empty list at the end of
        // the round then shows that a failed load also drops the texts of the load before it.
        ASSERT_TRUE(m_Texts.Load());
        Remove(std::string("data/config/TextEditor/") + missing);
        EXPECT_FALSE(m_Texts.Load());
        EXPECT_TRUE(m_Texts.GetTexts().empty());
    }
}

TEST_F(TextDefinitionsTest, TemplatesBaseAssetsAndInheritance)
{
    WriteSchema();
    // Five of these assets are stored: 100, 101, 103, 0 and 1. The order matters, because a base
    // asset is looked up at the moment the asset naming it is read.
    Write("data/config/TextEditor/Texts.xml",
          AssetList(
              // Template names match without regard to case.
              Asset("MESSAGE", 100) +
              // No template of that name: the base asset read before serves.
              "<Asset><Template>Nope</Template><BaseAssetGUID>100</BaseAssetGUID><Values><Standard><GUID>101</GUID>"
              "</Standard></Values></Asset>"
              // A base asset that comes later in the file is not known yet.
              "<Asset><BaseAssetGUID>103</BaseAssetGUID><Values><Standard><GUID>102</GUID></Standard></Values></Asset>" +
              Asset("Plain", 103) +
              // Neither template nor base asset, or no Values, or no Standard group: not stored.
              "<Asset><Template>Nope</Template><Values><Standard><GUID>104</GUID></Standard></Values></Asset>"
              "<Asset><Template>Plain</Template></Asset>"
              // The template's Standard group (GUID 0) files it under 0.
              "<Asset><Template>Plain</Template><Values><Sound></Sound></Values></Asset>"
              // Empty Values: the template's Standard group (GUID 1) files it.
              "<Asset><Template>Message</Template><Values></Values></Asset>"));
    ASSERT_TRUE(m_Texts.Load());

    const CTextDataContainer* message = m_Texts.FindByGUID(100);
    ASSERT_NE(message, nullptr);
    // Template values, and the template's defaults (Properties.xml) below them.
    EXPECT_STREQ(message->GetIngameMessage()->GetMenuID(), "TemplateMenu");
    // The template gives a MenuID but no Cooldown, so the 500 comes from Properties.xml, one level
    // further down.
    EXPECT_EQ(message->GetIngameMessage()->GetCooldown(), 500);
    EXPECT_STREQ(message->GetStandard()->GetKommentar(), "from defaults");
    // Names are turned into numbers on reading: "Beta01" gives 1 here, and the status "Final"
    // gives 3 below.
    EXPECT_EQ(message->GetStandard()->GetVersion(), 1);
    EXPECT_STREQ(GermanText(message), "Hallo");
    EXPECT_EQ(message->GetText()->GetLocaText(0).m_Status, 3);
    EXPECT_EQ(message->GetText()->GetMaxCharacters(), 80);
    // A group that neither the asset nor its template names is absent, not present with empty
    // values.
    EXPECT_FALSE(message->HasGroup(CTextDataContainer::GROUP_SOUND));

    const CTextDataContainer* derived = m_Texts.FindByGUID(101);
    ASSERT_NE(derived, nullptr);
    // The unknown template "Nope" is passed over in favour of base 100. The link is to that very
    // object, and the German text is taken from it.
    EXPECT_EQ(derived->GetDefaults(), message);
    EXPECT_STREQ(GermanText(derived), "Hallo");

    // Asset 102 names 103, which follows it in the file, and is therefore not stored, while 103
    // itself is.
    EXPECT_EQ(m_Texts.FindByGUID(102), nullptr);
    EXPECT_NE(m_Texts.FindByGUID(103), nullptr);
    EXPECT_EQ(m_Texts.FindByGUID(104), nullptr);
    // Nobody wrote GUID 1 in Texts.xml; it comes from the Standard group of "Message".
    ASSERT_NE(m_Texts.FindByGUID(1), nullptr);
    EXPECT_STREQ(GermanText(m_Texts.FindByGUID(1)), "Hallo");
    ASSERT_NE(m_Texts.FindByGUID(0), nullptr);
    // The Sound group shows that this is the asset with no Standard group of its own, filed under
    // the 0 of "Plain".
    EXPECT_TRUE(m_Texts.FindByGUID(0)->HasGroup(CTextDataContainer::GROUP_SOUND));
    EXPECT_EQ(m_Texts.GetTexts().size(), 5u);

    // A template holds only the groups it names.
    const CTextTemplateDefinition* plain = m_Texts.GetTemplateDefinitions()->FindTemplate("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->HasGroup(CTextDataContainer::GROUP_STANDARD));
    EXPECT_FALSE(plain->HasGroup(CTextDataContainer::GROUP_TEXT));
}

TEST_F(TextDefinitionsTest, LocalisationEntriesAndTheirRecords)
{
    WriteSchema();
    // Four assets, each testing another source for a value that the asset leaves out or gives in a
    // form that is not understood.
    Write("data/config/TextEditor/Texts.xml",
          AssetList(
              // Only English named: German falls back to the item-default record, not the template.
              Asset("Message", 1,
                    "<Text><LocaText><English><Text>Hello</Text><Status>final</Status></English></LocaText></Text>") +
              // An unknown status keeps the record's; an empty MenuID empties the template's.
              Asset("Message", 2,
                    "<IngameMessage><MenuID></MenuID></IngameMessage>"
                    "<Text><LocaText><French><Text>Salut</Text><Status>Finished</Status></French></LocaText>"
                    "<MaxCharacters>5</MaxCharacters></Text>") +
              // A group the template lacks starts from the built-in values, not Properties.xml.
              Asset("Plain", 3, "<IngameMessage></IngameMessage><Text></Text><Loca><LocaPrefix><Czech><Prefix>CZ</Prefix>"
                                "</Czech></LocaPrefix></Loca>") +
              Asset("Message", 4, "<Text><Max Characters>12</Max Characters></Text>")));
    ASSERT_TRUE(m_Texts.Load());

    const CTextDataText* english = m_Texts.FindByGUID(1)->GetText();
    EXPECT_STREQ(english->GetLocaText(1).m_Text, "Hello");
    // The status is written "final" here and "Final" in the template; both give 3.
    EXPECT_EQ(english->GetLocaText(1).m_Status, 3);
    // The template has "Hallo" for German. Once an asset names LocaText, the entries it leaves out
    // start again from the record, so German becomes "missing" with status 1 (Edit).
    EXPECT_STREQ(english->GetLocaText(0).m_Text, "missing");
    EXPECT_EQ(english->GetLocaText(0).m_Status, 1);

    const CTextDataContainer* second = m_Texts.FindByGUID(2);
    // An element that is present but empty counts as a value: it replaces "TemplateMenu" with an
    // empty string and does not fall back to it.
    EXPECT_STREQ(second->GetIngameMessage()->GetMenuID(), "");
    // French is entry 2. "Finished" is no known status, so the record's Edit, 1, remains.
    EXPECT_EQ(second->GetText()->GetLocaText(2).m_Status, 1);
    // The key carries a blank; without it nothing is read.
    EXPECT_EQ(second->GetText()->GetMaxCharacters(), 80);
    // With the blank in the key the asset's own 12 is read and takes the place of the 80 from
    // Properties.xml.
    EXPECT_EQ(m_Texts.FindByGUID(4)->GetText()->GetMaxCharacters(), 12);

    const CTextDataContainer* plain = m_Texts.FindByGUID(3);
    // "Plain" has no IngameMessage group, so the 500 of Properties.xml does not apply and the
    // cooldown is 0. The same goes for the character limit, 0 and not 80.
    EXPECT_EQ(plain->GetIngameMessage()->GetCooldown(), 0);
    EXPECT_STREQ(plain->GetIngameMessage()->GetMenuID(), "");
    EXPECT_EQ(plain->GetText()->GetMaxCharacters(), 0);
    // Czech is entry 7 and has its own prefix. German was not named and takes "P:" from the
    // record, so records still apply where the property defaults do not.
    EXPECT_STREQ(plain->GetLoca()->GetPrefix(7), "CZ");
    EXPECT_STREQ(plain->GetLoca()->GetPrefix(0), "P:");

    // The property defaults take every entry from the records, read before "DefaultValues".
    const CTextPropertyDefinitions* defaults = m_Texts.GetPropertyDefinitions();
    // "DefaultValues" names no language at all, so each entry has to come from the records. If
    // these were read after it, the entries would not hold "missing" and "P:".
    for (int32 language = 0; language < TEXT_LANGUAGE_COUNT; ++language) {
        EXPECT_STREQ(defaults->GetText()->GetLocaText(language).m_Text, "missing");
        EXPECT_STREQ(defaults->GetLoca()->GetPrefix(language), "P:");
    }
}

TEST_F(TextDefinitionsTest, AudioListReplacesTheTemplateListAndStartsItemsFromTheRecord)
{
    WriteSchema();
    // Written after WriteSchema, which would otherwise overwrite it. Properties.xml stays as it
    // was, because the record with audio 77 is needed below.
    Write("data/config/TextEditor/Templates.xml",
          "<Templates><Template><Name>Sound</Name><Properties><Standard></Standard>"
          "<IngameMessage><Audios><Item><AudioGUID>1</AudioGUID></Item><Item><AudioGUID>2</AudioGUID></Item></Audios>"
          "</IngameMessage></Properties></Template></Templates>");
    Write("data/config/TextEditor/Texts.xml",
          AssetList(Asset("Sound", 1) + Asset("Sound", 2, "<IngameMessage><Audios></Audios></IngameMessage>") +
                    Asset("Sound", 3,
                          "<IngameMessage><Audios><ITEM><AudioGUID>9</AudioGUID></ITEM><Item ><AudioGUID>8</AudioGUID>"
                          "</Item ><Items><AudioGUID>5</AudioGUID></Items><item></item></Audios></IngameMessage>")));
    ASSERT_TRUE(m_Texts.Load());
    // The asset has no audio list, so it has the template's 1 and 2.
    EXPECT_EQ(m_Texts.FindByGUID(1)->GetIngameMessage()->GetAudios(), (std::vector<int32>{1, 2}));
    // An empty list is a list: it replaces the template's two entries with none.
    EXPECT_TRUE(m_Texts.FindByGUID(2)->GetIngameMessage()->GetAudios().empty());
    // "ITEM" gives 9 and "Item " with a trailing blank gives 8, so neither case nor that blank
    // matters. "Items" is another name and its 5 is skipped. The empty "item" starts from the
    // record and stays 77. Nothing of the template's 1 and 2 is kept.
    EXPECT_EQ(m_Texts.FindByGUID(3)->GetIngameMessage()->GetAudios(), (std::vector<int32>{9, 8, 77}));
}

TEST_F(TextDefinitionsTest, WorldOverrideAndArchiveMemberMerge)
{
    WriteSchema();
    Write("data/config/TextEditor/Texts.xml", AssetList(Asset("Message", 1) + Asset("Message", 2)));
    ASSERT_TRUE(m_Texts.Load());

    // The name is made from the world's path: "maps/Island7.www" leads to
    // "maps/Island7_Texts.xml". The file replaces text 1, adds text 3 and does not mention text 2.
    Write("maps/Island7_Texts.xml",
          "<Assets>" + Asset("Plain", 1, "<Standard><GUID>1</GUID><Kommentar>world</Kommentar></Standard>") +
              Asset("Plain", 3) + "</Assets>");
    EXPECT_TRUE(m_Texts.LoadWorldOverrides(Wide("maps/Island7.www").c_str()));
    EXPECT_STREQ(m_Texts.FindByGUID(1)->GetStandard()->GetKommentar(), "world");
    // Text 2 is still there, so an override is merged and does not clear the list first.
    EXPECT_NE(m_Texts.FindByGUID(2), nullptr);
    EXPECT_NE(m_Texts.FindByGUID(3), nullptr);
    // Without a text file beside the world the result is false.
    EXPECT_FALSE(m_Texts.LoadWorldOverrides(Wide("maps/Other.www").c_str()));

    // The member has the bare "Assets" form, like the world file. It replaces text 2, which the
    // world file left alone.
    const std::string member = "<Assets>" + Asset("Message", 2, "<Standard><GUID>2</GUID><Kommentar>archive</Kommentar>"
                                                                "</Standard>") + "</Assets>";
    CResourceArchiveWriter writer;
    ASSERT_TRUE(writer.AddMember(u"Texts.xml", reinterpret_cast<const BYTE*>(member.data()),
                                 static_cast<uint32>(member.size()), 0, true));
    ASSERT_TRUE(writer.Save(Absolute("content.zqa"), false));
    EXPECT_TRUE(m_Texts.LoadArchiveOverride(Wide(Absolute("content.zqa")).c_str(), u"Texts.xml"));
    EXPECT_STREQ(m_Texts.FindByGUID(2)->GetStandard()->GetKommentar(), "archive");
    // A missing member and a missing archive both give false.
    EXPECT_FALSE(m_Texts.LoadArchiveOverride(Wide(Absolute("content.zqa")).c_str(), u"Missing.xml"));
    EXPECT_FALSE(m_Texts.LoadArchiveOverride(Wide(Absolute("nothing.zqa")).c_str(), u"Texts.xml"));

    // A full load drops what was merged.
    ASSERT_TRUE(m_Texts.Load());
    EXPECT_EQ(m_Texts.FindByGUID(3), nullptr);
    // Asset 2 in Texts.xml has no comment of its own, so the one from Properties.xml shows again
    // in place of "archive".
    EXPECT_STREQ(m_Texts.FindByGUID(2)->GetStandard()->GetKommentar(), "from defaults");
}

TEST_F(TextDefinitionsTest, ReplacedBaseAssetStaysValidForTheAssetsBuiltOnIt)
{
    WriteSchema();
    // The order is the point: 1 is read, 2 is built on it, and then a second 1 takes its GUID. The
    // comments "first" and "second" tell the two apart.
    Write("data/config/TextEditor/Texts.xml",
          AssetList(Asset("Message", 1, "<Standard><GUID>1</GUID><Kommentar>first</Kommentar></Standard>") +
                    "<Asset><BaseAssetGUID>1</BaseAssetGUID><Values><Standard><GUID>2</GUID></Standard></Values></Asset>" +
                    Asset("Plain", 1, "<Standard><GUID>1</GUID><Kommentar>second</Kommentar></Standard>")));
    ASSERT_TRUE(m_Texts.Load());
    const CTextDataContainer* derived = m_Texts.FindByGUID(2);
    ASSERT_NE(derived, nullptr);
    EXPECT_STREQ(m_Texts.FindByGUID(1)->GetStandard()->GetKommentar(), "second");
    // Text 2 keeps the values of the asset it was built on and does not move to the new 1. The
    // replaced container therefore has to stay alive as long as others have it as their defaults;
    // freeing it on replacement would leave their pointer dangling.
    EXPECT_STREQ(derived->GetStandard()->GetKommentar(), "first");
    ASSERT_NE(derived->GetDefaults(), nullptr);
    EXPECT_STREQ(derived->GetDefaults()->GetStandard()->GetKommentar(), "first");
}

TEST_F(TextDefinitionsTest, MalformedFilesNeverBreakTheLoad)
{
    WriteSchema();
    const std::string deep = std::string(3000, '<') + "Groups>";
    // Among the cases are an empty file, elements cut off or closed without being opened, bytes
    // that are no XML, and a GUID that is not a number.
    const char* const cases[] = {
        "",
        "<AssetList>",
        "<AssetList><Assets><Asset><Template>Plain</Template><Values><Standard><GUID>",
        "<AssetList></Assets></Asset></AssetList>",
        "\x01\x02\xff<<<>>>",
        "BIN \x7f\x7f\x7f\x7f",
        "<AssetList><Assets><Asset><Values><Standard><GUID>x</GUID></Standard></Values></Asset></Assets></AssetList>",
    };
    // The same text goes into Texts.xml and news.xml because the two are walked differently. The
    // result of Load is not checked, since the point is that it returns at all.
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        Write("data/config/TextEditor/Texts.xml", text);
        Write("data/config/TextEditor/news.xml", text);
        m_Texts.Load();
    }
    std::string nested = "<AssetList>";
    // Each round opens two elements, which makes 4000 levels, and none of them is closed. A reader
    // that recursed without a limit could run out of stack here.
    for (int32 i = 0; i < 2000; ++i) {
        nested += "<Groups><Group>";
    }
    nested += "<Assets>" + Asset("Plain", 9) + "</Assets>";
    Write("data/config/TextEditor/Texts.xml", nested);
    m_Texts.Load();
    // Nesting beyond the reader's depth limit is dropped, with the asset in it.
    EXPECT_EQ(m_Texts.FindByGUID(9), nullptr);
    Write("data/config/TextEditor/Texts.xml", deep);
    m_Texts.Load();
    // news.xml still holds the last of the cases above, whose "AssetList" gives nothing in that
    // file, so the list is empty.
    EXPECT_TRUE(m_Texts.GetTexts().empty());
    // The templates break off in the middle of a name. Again the load just has to come back.
    Write("data/config/TextEditor/Templates.xml", "<Templates><Template><Name>Plain");
    m_Texts.Load();
    // After all that, good files load as ever.
    WriteSchema();
    // Replaces the leftover from the loop with a well-formed file that adds no texts, so the count
    // at the end depends on Texts.xml alone.
    Write("data/config/TextEditor/news.xml", AssetList(""));
    Write("data/config/TextEditor/Texts.xml", AssetList(Asset("Plain", 9)));
    EXPECT_TRUE(m_Texts.Load());
    EXPECT_NE(m_Texts.FindByGUID(9), nullptr);
    EXPECT_EQ(m_Texts.GetTexts().size(), 1u);
}
