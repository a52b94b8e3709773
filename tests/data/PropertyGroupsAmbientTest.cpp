/*
 * Checks how the smaller ambient groups read their keys, lists and name sets, and how these
 * combine with a parent asset and with static class defaults. The first text given to MakeChain is
 * the parent's and the second the child's, and the child's group is the one examined. Single keys
 * inherit one by one, while a list or table that is present replaces the parent's completely, even
 * when empty. Tests that depend on class defaults create CAmbientClassDefaultsGuard before
 * reading, because ReadBlock changes state that outlives the test.
 */
#include "data/PropertyDataContainer.h"

#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies each text into a std::string so that a whole list can be compared with == and printed by
// the test library. Order and duplicates are kept, so both are part of the comparison.
std::vector<std::string> Texts(const std::vector<CZQString>& list)
{
    std::vector<std::string> texts;
    for (const CZQString& text : list) {
        texts.emplace_back(text.GetString());
    }
    return texts;
}

// Starts a test from empty class defaults of these groups and puts back the
// ones before it, so tests do not see each other's or the bundled defaults.
class CAmbientClassDefaultsGuard {
public:
    // Saves in the initializer list and clears in the body; the other way round the copies would
    // be empty. The feedback balancing defaults are not covered, so a test that changes those has
    // to put them back itself.
    CAmbientClassDefaultsGuard()
        : m_Tag(CPropertyDataTextTag::GetDefaultTag()),
          m_Parameter(CPropertyDataTextTag::GetDefaultParameter()),
          m_UsedGUID(CPropertyDataTextTag::GetDefaultUsedGUID()),
          m_ContextEntry(CPropertyDataContextMenu::GetDefaultEntry()),
          m_Feedback(CPropertyDataFeedbackEventEmitter::GetDefaultEntry()),
          m_Unit(CPropertyDataFeedbackUnitSpawner::GetDefaultUnitGUID()),
          m_Animal(CPropertyDataAnimalHerd::GetDefaultAnimal())
    {
        // The tag record has its own parameter and GUID lists, and the two defaults below are the
        // values for a single list item. They are separate state and are cleared separately.
        CPropertyDataTextTag::GetDefaultTag() = {};
        CPropertyDataTextTag::GetDefaultParameter().Empty();
        CPropertyDataTextTag::GetDefaultUsedGUID() = 0;
        CPropertyDataContextMenu::GetDefaultEntry() = {};
        CPropertyDataFeedbackEventEmitter::GetDefaultEntry() = {};
        CPropertyDataFeedbackUnitSpawner::GetDefaultUnitGUID() = 0;
        CPropertyDataAnimalHerd::GetDefaultAnimal() = {};
    }
    // Also runs when a failed ASSERT leaves the test early, so altered defaults do not reach the
    // next test.
    ~CAmbientClassDefaultsGuard()
    {
        CPropertyDataTextTag::GetDefaultTag() = m_Tag;
        CPropertyDataTextTag::GetDefaultParameter() = m_Parameter;
        CPropertyDataTextTag::GetDefaultUsedGUID() = m_UsedGUID;
        CPropertyDataContextMenu::GetDefaultEntry() = m_ContextEntry;
        CPropertyDataFeedbackEventEmitter::GetDefaultEntry() = m_Feedback;
        CPropertyDataFeedbackUnitSpawner::GetDefaultUnitGUID() = m_Unit;
        CPropertyDataAnimalHerd::GetDefaultAnimal() = m_Animal;
    }

private:
    // Values, not references, so the reset in the constructor cannot change what is later put
    // back.
    TextTagRecord m_Tag;
    CZQString m_Parameter;
    int32 m_UsedGUID;
    ContextMenuEntry m_ContextEntry;
    FeedbackEntry m_Feedback;
    int32 m_Unit;
    AnimalHerdMember m_Animal;
};

// Reads a class-level block: the text is the block's element.
void ReadBlock(void (*reader)(CInOut&), const std::string& block, const char* name)
{
    // The name must be that of the block's outer element, since it is used to enter the element
    // before the reader runs and to leave it afterwards. The reader is a plain function pointer,
    // so it has to be a static member such as ReadClassDefaults.
    CPropertyTestDocument document(block);
    // A failure here ends only this helper, and the calling test continues with the defaults
    // unchanged.
    ASSERT_TRUE(document.IsOpen());
    ASSERT_TRUE(document.Archive().BeginElement(name));
    reader(document.Archive());
    document.Archive().EndElement(name);
}

// Looks the number up by name, so the tests need not repeat positions in a long table. The
// position itself is pinned once, for PLAYERNAME.
int32 TagIndex(const char* name)
{
    return TextTagFromName(name, -1);
}

} // namespace

// --- TextGUIDs -------------------------------------------------------------------

TEST(PropertyGroupAmbientTextGUIDsTest, EveryKeyResetAndInherited)
{
    // The eight keys get different numbers, so two members mixed up in the reader would show. The
    // last one is negative to prove that the sign is kept.
    const std::string parent =
        "<TextGUIDs><Strategymap_addWarehouse>1</Strategymap_addWarehouse><Strategymap_addShip>2</Strategymap_addShip>"
        "<QuestMenu_ActiveQuests>3</QuestMenu_ActiveQuests><QuestMenu_InactiveQuests>4</QuestMenu_InactiveQuests>"
        "<Fleet>5</Fleet><ManufactoryInfoResourceText>6</ManufactoryInfoResourceText>"
        "<ManufactoryInfoResourceTooltip>7</ManufactoryInfoResourceTooltip>"
        "<Strategymap_defaultRouteName>-8</Strategymap_defaultRouteName></TextGUIDs>";
    // The child overrides Fleet alone. These are single keys, so the other seven keep the parent's
    // numbers instead of being reset like the rows of a table.
    SPropertyTestChain chain = MakeChain(parent, "<TextGUIDs><Fleet>50</Fleet></TextGUIDs>");
    const CPropertyDataTextGUIDs* texts = chain.m_pAsset->GetTextGUIDs();
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->GetStrategymap_addWarehouse(), 1);
    EXPECT_EQ(texts->GetStrategymap_addShip(), 2);
    EXPECT_EQ(texts->GetQuestMenu_ActiveQuests(), 3);
    EXPECT_EQ(texts->GetQuestMenu_InactiveQuests(), 4);
    EXPECT_EQ(texts->GetFleet(), 50);
    EXPECT_EQ(texts->GetManufactoryInfoResourceText(), 6);
    EXPECT_EQ(texts->GetManufactoryInfoResourceTooltip(), 7);
    EXPECT_EQ(texts->GetStrategymap_defaultRouteName(), -8);

    // With no parent and no keys, the members must be set to 0 by the group itself and not be left
    // uninitialised.
    CPropertyDataContainer bare(nullptr, false);
    ReadGroups(bare, "<TextGUIDs></TextGUIDs>");
    const CPropertyDataTextGUIDs* reset = bare.GetTextGUIDs();
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->GetStrategymap_addWarehouse(), 0);
    EXPECT_EQ(reset->GetStrategymap_addShip(), 0);
    EXPECT_EQ(reset->GetQuestMenu_ActiveQuests(), 0);
    EXPECT_EQ(reset->GetQuestMenu_InactiveQuests(), 0);
    EXPECT_EQ(reset->GetFleet(), 0);
    EXPECT_EQ(reset->GetManufactoryInfoResourceText(), 0);
    EXPECT_EQ(reset->GetManufactoryInfoResourceTooltip(), 0);
    EXPECT_EQ(reset->GetStrategymap_defaultRouteName(), 0);
}

// --- TextTag ---------------------------------------------------------------------

TEST(PropertyGroupAmbientTextTagTest, RecordKeysListsAndExactTagNames)
{
    // Needed although no class block is read: the unnamed records checked at the end are copies of
    // the default record, and they are empty only if that record is.
    CAmbientClassDefaultsGuard guard;
    CPropertyDataContainer defaults(nullptr, false);
    // The parameter list mixes the spellings the list reader has to sort out: Item, ITEM and Item
    // with a trailing blank are entries, Other is not. The lower-case guidname element must not
    // fill the GUIDNAME record.
    ReadGroups(defaults,
               "<TextTag><Tag><PLAYERNAME><Beschreibung>name of a player</Beschreibung>"
               "<Parameter><Item><Beschreibung>id</Beschreibung></Item><ITEM><Beschreibung>b</Beschreibung></ITEM>"
               "<Other><Beschreibung>skip</Beschreibung></Other><Item ><Beschreibung>c</Beschreibung></Item >"
               "</Parameter><Substitut>Hans</Substitut>"
               "<VerwendeteGUIDs><Item><Text>11</Text></Item><item><Text>-12</Text></item></VerwendeteGUIDs>"
               "</PLAYERNAME><guidname><Beschreibung>small letters</Beschreibung></guidname></Tag></TextTag>");
    const CPropertyDataTextTag* tags = defaults.GetTextTag();
    ASSERT_NE(tags, nullptr);
    const TextTagRecord& player = tags->GetTag(TagIndex("PLAYERNAME"));
    EXPECT_STREQ(player.m_Beschreibung.GetString(), "name of a player");
    // Four children give three entries, in text order; "skip" from Other is missing.
    EXPECT_EQ(Texts(player.m_Parameter), (std::vector<std::string>{"id", "b", "c"}));
    EXPECT_STREQ(player.m_Substitut.GetString(), "Hans");
    // The numbers are taken from the Text child of each item; the lower-case item counts, and the
    // negative value survives.
    EXPECT_EQ(player.m_VerwendeteGUIDs, (std::vector<int32>{11, -12}));
    // Tag elements match by exact name only.
    EXPECT_TRUE(tags->GetTag(TagIndex("GUIDNAME")).m_Beschreibung.IsEmpty());
    EXPECT_EQ(TagIndex("PLAYERNAME"), 7);
    // Reads the last valid index, so the end of the table is known to hold a proper empty record
    // as well.
    EXPECT_TRUE(tags->GetTag(CPropertyDataTextTag::TAG_COUNT - 1).m_Parameter.empty());
}

TEST(PropertyGroupAmbientTextTagTest, PresentTagTableReplacesEveryInheritedRecord)
{
    // The middle part of this test edits the default record directly, and the guard undoes that.
    CAmbientClassDefaultsGuard guard;
    const std::string parent =
        "<TextTag><Tag><PLAYERNAME><Beschreibung>parent player</Beschreibung></PLAYERNAME>"
        "<GUIDNAME><Beschreibung>parent guid</Beschreibung>"
        "<VerwendeteGUIDs><Item><Text>5</Text></Item></VerwendeteGUIDs></GUIDNAME></Tag></TextTag>";
    // Without "Tag" the parent's records stay.
    SPropertyTestChain kept = MakeChain(parent, "<TextTag></TextTag>");
    EXPECT_STREQ(kept.m_pAsset->GetTextTag()->GetTag(TagIndex("PLAYERNAME")).m_Beschreibung.GetString(),
                 "parent player");
    EXPECT_EQ(kept.m_pAsset->GetTextTag()->GetTag(TagIndex("GUIDNAME")).m_VerwendeteGUIDs,
              (std::vector<int32>{5}));

    // A "Tag" naming one tag gives every other tag the default record.
    CPropertyDataTextTag::GetDefaultTag().m_Substitut = "fallback";
    // The default was changed after the first chain was built and before this one, and it shows up
    // here, so the record is fetched when the text is read.
    SPropertyTestChain replaced =
        MakeChain(parent, "<TextTag><Tag><GUIDNAME><VerwendeteGUIDs></VerwendeteGUIDs></GUIDNAME></Tag></TextTag>");
    const CPropertyDataTextTag* tags = replaced.m_pAsset->GetTextTag();
    // The parent described this player, but the child's Tag table does not name it. The
    // description is dropped and the default's substitute text appears instead.
    EXPECT_TRUE(tags->GetTag(TagIndex("PLAYERNAME")).m_Beschreibung.IsEmpty());
    EXPECT_STREQ(tags->GetTag(TagIndex("PLAYERNAME")).m_Substitut.GetString(), "fallback");
    // The named tag starts from the default record too, and its empty list is empty.
    EXPECT_TRUE(tags->GetTag(TagIndex("GUIDNAME")).m_Beschreibung.IsEmpty());
    // The parent's 5 is gone. An empty list element gives an empty list, not the inherited one.
    EXPECT_TRUE(tags->GetTag(TagIndex("GUIDNAME")).m_VerwendeteGUIDs.empty());
}

TEST(PropertyGroupAmbientTextTagTest, ClassBlockGivesTheDefaultTagAndItsListDefaults)
{
    CAmbientClassDefaultsGuard guard;
    // ContainerValues inside Tag supplies what an empty list item means, here "param" and 77. The
    // keys next to it fill the default record, whose own lists contain empty items to show that
    // those values are used at once.
    ReadBlock(&CPropertyDataTextTag::ReadClassDefaults,
              "<TextTag><Tag><ContainerValues><Parameter><Beschreibung>param</Beschreibung></Parameter>"
              "<VerwendeteGUIDs><Text>77</Text></VerwendeteGUIDs></ContainerValues>"
              "<Beschreibung>default tag</Beschreibung><Parameter><Item></Item></Parameter>"
              "<VerwendeteGUIDs><Item></Item><Item><Text>3</Text></Item></VerwendeteGUIDs></Tag></TextTag>",
              "TextTag");
    EXPECT_STREQ(CPropertyDataTextTag::GetDefaultParameter().GetString(), "param");
    EXPECT_EQ(CPropertyDataTextTag::GetDefaultUsedGUID(), 77);
    const TextTagRecord& tag = CPropertyDataTextTag::GetDefaultTag();
    EXPECT_STREQ(tag.m_Beschreibung.GetString(), "default tag");
    // The single item is empty, so it becomes "param"; it is not dropped.
    EXPECT_EQ(Texts(tag.m_Parameter), (std::vector<std::string>{"param"}));
    // The empty first item turns into 77, and the second gives its own 3.
    EXPECT_EQ(tag.m_VerwendeteGUIDs, (std::vector<int32>{77, 3}));

    // The defaults container gives every tag the default record, named or not.
    CPropertyDataContainer defaults(nullptr, false);
    // Tags 0 and 350 are picked far apart, and the group names neither, so both must carry the
    // whole default record, lists included.
    ReadGroups(defaults, "<TextTag></TextTag>");
    EXPECT_STREQ(defaults.GetTextTag()->GetTag(0).m_Beschreibung.GetString(), "default tag");
    EXPECT_EQ(defaults.GetTextTag()->GetTag(350).m_VerwendeteGUIDs, (std::vector<int32>{77, 3}));

    // A block without "Tag" changes nothing.
    ReadBlock(&CPropertyDataTextTag::ReadClassDefaults,
              "<TextTag><ContainerValues><Parameter><Beschreibung>x</Beschreibung></Parameter></ContainerValues>"
              "</TextTag>",
              "TextTag");
    // Still "param" from the first block. The new text put ContainerValues directly under TextTag,
    // where it is not looked for, so "x" must not arrive.
    EXPECT_STREQ(CPropertyDataTextTag::GetDefaultParameter().GetString(), "param");
}

// --- ContextMenu -----------------------------------------------------------------

TEST(PropertyGroupAmbientContextMenuTest, EntriesStartFromTheClassDefault)
{
    // The class block below sets an action and a GUID that differ from the values in the parent,
    // which separates an entry built from the default from an inherited one.
    CAmbientClassDefaultsGuard guard;
    ReadBlock(&CPropertyDataContextMenu::ReadClassDefaults,
              "<ContextMenu><EntryList><ActionType>Upgrade</ActionType><buildGUID>9</buildGUID></EntryList>"
              "</ContextMenu>",
              "ContextMenu");
    // The block's keys stand directly in EntryList, without an Item around them, and describe the
    // default entry. Upgrade is action 5.
    EXPECT_EQ(CPropertyDataContextMenu::GetDefaultEntry().m_ActionType, 5);
    EXPECT_EQ(CPropertyDataContextMenu::GetDefaultEntry().m_BuildGUID, 9);

    const std::string parent = "<ContextMenu><EntryList><Item><ActionType>Build</ActionType>"
                               "<buildGUID>100</buildGUID></Item></EntryList></ContextMenu>";
    // Four children cover the cases: a full entry, an unknown action name, an element that is not
    // an item, and an entry with an action in lower case.
    SPropertyTestChain chain =
        MakeChain(parent, "<ContextMenu><EntryList><Item><ActionType>Refill</ActionType><buildGUID>7</buildGUID>"
                          "</Item><iTeM><ActionType>NoSuchAction</ActionType></iTeM>"
                          "<Entry><ActionType>Build</ActionType></Entry><Item><ActionType>cultivate</ActionType>"
                          "</Item></EntryList></ContextMenu>");
    const std::vector<ContextMenuEntry>& entries = chain.m_pAsset->GetContextMenu()->GetEntryList();
    ASSERT_EQ(entries.size(), 3u);
    // Refill with GUID 7 gives 6 and 7. NoSuchAction is no known name, so the default's 5 and 9
    // stay. Entry is skipped. Lower-case cultivate is still found as 2, and its missing GUID
    // becomes 9. A skipped child takes up no place, so the last item sits at index 2.
    const int32 expected[][2] = {{6, 7}, {5, 9}, {2, 9}};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].m_ActionType, expected[i][0]) << i;
        EXPECT_EQ(entries[i].m_BuildGUID, expected[i][1]) << i;
    }

    // No EntryList in the child, so the parent's list is inherited whole; its entry keeps 100 and
    // does not mix with the default's 9.
    SPropertyTestChain kept = MakeChain(parent, "<ContextMenu></ContextMenu>");
    ASSERT_EQ(kept.m_pAsset->GetContextMenu()->GetEntryList().size(), 1u);
    EXPECT_EQ(kept.m_pAsset->GetContextMenu()->GetEntryList()[0].m_BuildGUID, 100);
    // A present but empty EntryList is a way to remove inherited entries, unlike leaving it out.
    SPropertyTestChain emptied = MakeChain(parent, "<ContextMenu><EntryList></EntryList></ContextMenu>");
    EXPECT_TRUE(emptied.m_pAsset->GetContextMenu()->GetEntryList().empty());
    // There is no parent group here. The class default describes an entry, not a list, so no entry
    // appears by itself.
    SPropertyTestChain blank = MakeChain("", "<ContextMenu></ContextMenu>");
    EXPECT_TRUE(blank.m_pAsset->GetContextMenu()->GetEntryList().empty());
}

// --- FeedbackEventEmitter --------------------------------------------------------

TEST(PropertyGroupAmbientFeedbackEmitterTest, EntriesTextsAndClassDefault)
{
    CAmbientClassDefaultsGuard guard;
    // Sets each field of the default entry to a non-empty value, so the checks can tell a field
    // that was kept from one that was cleared.
    ReadBlock(&CPropertyDataFeedbackEventEmitter::ReadClassDefaults,
              "<FeedbackEventEmitter><FeedbackList><Feedback>Tavern</Feedback><AutoEmit>1</AutoEmit>"
              "<EmitterModule>EmitDefault</EmitterModule><EventModule>EventDefault</EventModule>"
              "<RequiredDummy>door</RequiredDummy></FeedbackList></FeedbackEventEmitter>",
              "FeedbackEventEmitter");
    const std::string parent = "<FeedbackEventEmitter><FeedbackList><Item><Feedback>Church</Feedback></Item>"
                               "</FeedbackList></FeedbackEventEmitter>";
    // The first item overrides some fields and leaves EventModule out; the second gives a feedback
    // name that is not known.
    SPropertyTestChain chain = MakeChain(
        parent, "<FeedbackEventEmitter><FeedbackList>"
                "<Item><Feedback>LookAtKing</Feedback><AutoEmit>0</AutoEmit><EmitterModule>Emit</EmitterModule>"
                "<RequiredDummy></RequiredDummy></Item>"
                "<Item><Feedback>unknown</Feedback><EventModule>Own</EventModule></Item>"
                "</FeedbackList></FeedbackEventEmitter>");
    const std::vector<FeedbackEntry>& list = chain.m_pAsset->GetFeedbackEventEmitter()->GetFeedbackList();
    ASSERT_EQ(list.size(), 2u);
    // LookAtKing is number 35, the same number the event table of the balancing group uses for it.
    EXPECT_EQ(list[0].m_Feedback, 35);
    // An explicit 0 has to win over the default's 1, so the flag cannot simply be set when the key
    // exists.
    EXPECT_FALSE(list[0].m_AutoEmit);
    EXPECT_STREQ(list[0].m_EmitterModule.GetString(), "Emit");
    // A missing module keeps the default's, an empty element clears it.
    EXPECT_STREQ(list[0].m_EventModule.GetString(), "EventDefault");
    EXPECT_TRUE(list[0].m_RequiredDummy.IsEmpty());
    // An unknown name does not change the feedback, so the second entry keeps Tavern, 17, from the
    // class default.
    EXPECT_EQ(list[1].m_Feedback, 17);
    EXPECT_TRUE(list[1].m_AutoEmit);
    EXPECT_STREQ(list[1].m_EmitterModule.GetString(), "EmitDefault");
    EXPECT_STREQ(list[1].m_EventModule.GetString(), "Own");
    EXPECT_STREQ(list[1].m_RequiredDummy.GetString(), "door");

    // The inherited list is the parent's own: one entry with Church, number 0. The child's missing
    // list does not bring in the class default entry.
    SPropertyTestChain kept = MakeChain(parent, "<FeedbackEventEmitter></FeedbackEventEmitter>");
    ASSERT_EQ(kept.m_pAsset->GetFeedbackEventEmitter()->GetFeedbackList().size(), 1u);
    EXPECT_EQ(kept.m_pAsset->GetFeedbackEventEmitter()->GetFeedbackList()[0].m_Feedback, 0);
    SPropertyTestChain emptied =
        MakeChain(parent, "<FeedbackEventEmitter><FeedbackList></FeedbackList></FeedbackEventEmitter>");
    EXPECT_TRUE(emptied.m_pAsset->GetFeedbackEventEmitter()->GetFeedbackList().empty());
}

// --- Markers: ObjectSpawner and Boid ---------------------------------------------

TEST(PropertyGroupAmbientMarkerTest, PresenceAloneMakesTheGroupAndIsInherited)
{
    // The child element inside ObjectSpawner and the empty Boid lead to the same result: a group
    // exists because its element does, whatever it holds.
    SPropertyTestChain own = MakeChain("", "<ObjectSpawner><Anything>1</Anything></ObjectSpawner><Boid></Boid>");
    EXPECT_NE(own.m_pAsset->GetObjectSpawner(), nullptr);
    EXPECT_NE(own.m_pAsset->GetBoid(), nullptr);
    SPropertyTestChain inherited = MakeChain("<ObjectSpawner></ObjectSpawner><Boid></Boid>", "");
    EXPECT_NE(inherited.m_pAsset->GetObjectSpawner(), nullptr);
    EXPECT_NE(inherited.m_pAsset->GetBoid(), nullptr);
    // The asset here has the Dying group from its parent and nothing else, and the getters answer
    // null for a missing group. Callers can therefore use the pointer itself as the flag.
    SPropertyTestChain none = MakeChain("<Dying></Dying>", "");
    EXPECT_EQ(none.m_pAsset->GetObjectSpawner(), nullptr);
    EXPECT_EQ(none.m_pAsset->GetBoid(), nullptr);
}

// --- FeedbackUnit ----------------------------------------------------------------

TEST(PropertyGroupAmbientFeedbackUnitTest, UsedFeedbacksSpanTwoWords)
{
    // A row holds the list text and the two words expected from it. Feedback n is bit n % 32 of
    // word n / 32.
    struct SCase {
        const char* m_Text;
        uint32 m_Low;
        uint32 m_High;
    };
    // LookAtKing is 35, bit 3 of the high word, so 8; Sandstorm is 33, so 2. Letter case is
    // ignored, and empty or unknown names between valid ones are passed over. A leading separator
    // ends the reading with nothing set. The blank in "Talk; Greet" is part of the name, so Greet
    // is not found and just bit 1 remains.
    const SCase cases[] = {
        {"Church;LookAtKing", 1u, 8u},
        {"church;;Sandstorm", 1u, 2u},
        {";Church", 0u, 0u},
        {"Talk; Greet", 2u, 0u},
        {"Talk;Nothing;FleeFromMilitary;", 2u, 4u},
        {"", 0u, 0u},
    };
    // Fire and Maypole are bits 16 and 32. Neither turns up in the expected words, which shows
    // that the child's list replaces the parent's and is not merged with it, even when the text is
    // empty.
    const std::string parent = "<FeedbackUnit><UsedFeedbacks>Fire;Maypole</UsedFeedbacks></FeedbackUnit>";
    for (const SCase& c : cases) {
        SPropertyTestChain chain =
            MakeChain(parent, std::string("<FeedbackUnit><UsedFeedbacks>") + c.m_Text + "</UsedFeedbacks></FeedbackUnit>");
        const CPropertyDataFeedbackUnit::FeedbackSet set = chain.m_pAsset->GetFeedbackUnit()->GetUsedFeedbacks();
        EXPECT_EQ(set[0], c.m_Low) << c.m_Text;
        EXPECT_EQ(set[1], c.m_High) << c.m_Text;
    }
    SPropertyTestChain kept = MakeChain(parent, "<FeedbackUnit></FeedbackUnit>");
    const CPropertyDataFeedbackUnit* unit = kept.m_pAsset->GetFeedbackUnit();
    // 16 lies in the low word and 32 is the first bit of the high one, so the query is tried on
    // both sides of the word border.
    EXPECT_TRUE(unit->HasUsedFeedback(16));
    EXPECT_TRUE(unit->HasUsedFeedback(32));
    EXPECT_FALSE(unit->HasUsedFeedback(0));
    EXPECT_FALSE(unit->HasUsedFeedback(35));
}

TEST(PropertyGroupAmbientFeedbackUnitTest, KeysResetAndInheritance)
{
    // The nation is written in lower case to show that its name is matched without regard to case.
    const std::string parent =
        "<FeedbackUnit><UnitType>Girl</UnitType><DefaultKIModule>WalkAround</DefaultKIModule>"
        "<UnitNation>sultan</UnitNation><EnableAudioFeedback>1</EnableAudioFeedback></FeedbackUnit>";
    SPropertyTestChain chain = MakeChain(
        parent, "<FeedbackUnit><UnitType>Beggar</UnitType><UnitNation>Nowhere</UnitNation></FeedbackUnit>");
    const CPropertyDataFeedbackUnit* unit = chain.m_pAsset->GetFeedbackUnit();
    // Beggar is type 5 and Girl, the parent's, is 4.
    EXPECT_EQ(unit->GetUnitType(), 5);
    EXPECT_STREQ(unit->GetDefaultKIModule().GetString(), "WalkAround");
    // Nowhere is not a nation name. The result is 17, not the 0 that a group without any nation
    // gives, so an unknown name does not reset the member.
    EXPECT_EQ(unit->GetUnitNation(), 17);
    EXPECT_TRUE(unit->GetEnableAudioFeedback());

    // Present elements with an empty text or 0 must clear what the parent set, while UnitType is
    // absent and stays at Girl, 4.
    SPropertyTestChain cleared = MakeChain(
        parent, "<FeedbackUnit><DefaultKIModule></DefaultKIModule><EnableAudioFeedback>0</EnableAudioFeedback>"
                "</FeedbackUnit>");
    EXPECT_TRUE(cleared.m_pAsset->GetFeedbackUnit()->GetDefaultKIModule().IsEmpty());
    EXPECT_FALSE(cleared.m_pAsset->GetFeedbackUnit()->GetEnableAudioFeedback());
    EXPECT_EQ(cleared.m_pAsset->GetFeedbackUnit()->GetUnitType(), 4);

    // Without a parent each member has to start from zero, empty or false.
    SPropertyTestChain bare = MakeChain("", "<FeedbackUnit></FeedbackUnit>");
    const CPropertyDataFeedbackUnit* reset = bare.m_pAsset->GetFeedbackUnit();
    EXPECT_EQ(reset->GetUsedFeedbacks(), (CPropertyDataFeedbackUnit::FeedbackSet{0u, 0u}));
    EXPECT_EQ(reset->GetUnitType(), 0);
    EXPECT_TRUE(reset->GetDefaultKIModule().IsEmpty());
    EXPECT_EQ(reset->GetUnitNation(), 0);
    EXPECT_FALSE(reset->GetEnableAudioFeedback());
}

// --- FeedbackUnitSpawner ---------------------------------------------------------

TEST(PropertyGroupAmbientUnitSpawnerTest, UnitListClassDefaultAndInheritance)
{
    CAmbientClassDefaultsGuard guard;
    const std::string parent = "<FeedbackUnitSpawner><UnitGUIDList><Item><Unit>1</Unit></Item>"
                               "<Item><Unit>2</Unit></Item></UnitGUIDList></FeedbackUnitSpawner>";
    // The same text is read twice, before and after the class default changes. Its empty Item is
    // the one place where the default shows; the loose Unit 99 stands outside an item and is
    // ignored, and ITEM with a trailing blank counts.
    const std::string three = "<FeedbackUnitSpawner><UnitGUIDList><Item><Unit>10</Unit></Item><Item></Item>"
                              "<Unit>99</Unit><ITEM ><Unit>30</Unit></ITEM ></UnitGUIDList></FeedbackUnitSpawner>";
    SPropertyTestChain zero = MakeChain(parent, three);
    // The empty item still takes a place in the list, filled with the cleared default of 0, so the
    // result has three numbers and not two.
    EXPECT_EQ(zero.m_pAsset->GetFeedbackUnitSpawner()->GetUnitGUIDList(), (std::vector<int32>{10, 0, 30}));

    ReadBlock(&CPropertyDataFeedbackUnitSpawner::ReadClassDefaults,
              "<FeedbackUnitSpawner><UnitGUIDList><Unit>444</Unit></UnitGUIDList></FeedbackUnitSpawner>",
              "FeedbackUnitSpawner");
    EXPECT_EQ(CPropertyDataFeedbackUnitSpawner::GetDefaultUnitGUID(), 444);
    // Only the class default has changed since the first read, and only the middle number changes
    // with it, from 0 to 444.
    SPropertyTestChain defaulted = MakeChain(parent, three);
    EXPECT_EQ(defaulted.m_pAsset->GetFeedbackUnitSpawner()->GetUnitGUIDList(), (std::vector<int32>{10, 444, 30}));

    // The absent list is inherited as it is; the class default of 444 is not mixed in.
    SPropertyTestChain kept = MakeChain(parent, "<FeedbackUnitSpawner></FeedbackUnitSpawner>");
    EXPECT_EQ(kept.m_pAsset->GetFeedbackUnitSpawner()->GetUnitGUIDList(), (std::vector<int32>{1, 2}));
    SPropertyTestChain emptied =
        MakeChain(parent, "<FeedbackUnitSpawner><UnitGUIDList></UnitGUIDList></FeedbackUnitSpawner>");
    EXPECT_TRUE(emptied.m_pAsset->GetFeedbackUnitSpawner()->GetUnitGUIDList().empty());
    // Found only under the name with a trailing blank: emptied, nothing read.
    SPropertyTestChain tolerant = MakeChain(
        parent, "<FeedbackUnitSpawner><UnitGUIDList ><Item><Unit>5</Unit></Item></UnitGUIDList >"
                "</FeedbackUnitSpawner>");
    // The element was noticed, or the parent's 1 and 2 would still be there, but its item is not
    // read, or the list would hold 5.
    EXPECT_TRUE(tolerant.m_pAsset->GetFeedbackUnitSpawner()->GetUnitGUIDList().empty());
}

// --- UnitSpawner -----------------------------------------------------------------

TEST(PropertyGroupAmbientUnitSpawnerTest, SpawnerKeysResetAndInheritance)
{
    // Each key gets a value that is neither zero nor empty, so a key that was wrongly reset in the
    // child would be seen.
    const std::string parent =
        "<UnitSpawner><SpawnUnitGUID>300</SpawnUnitGUID><SpawnUnitCount>4</SpawnUnitCount>"
        "<SpawnModuleName>SpawnGuards</SpawnModuleName><SpawnTime>60</SpawnTime>"
        "<UnitModuleName>OnGuard</UnitModuleName><RestartOnGUIDChange>1</RestartOnGUIDChange></UnitSpawner>";
    // One key is overridden and one is cleared with an empty element; the other four must come
    // through from the parent.
    SPropertyTestChain chain =
        MakeChain(parent, "<UnitSpawner><SpawnUnitCount>6</SpawnUnitCount><UnitModuleName></UnitModuleName>"
                          "</UnitSpawner>");
    const CPropertyDataUnitSpawner* spawner = chain.m_pAsset->GetUnitSpawner();
    EXPECT_EQ(spawner->GetSpawnUnitGUID(), 300);
    EXPECT_EQ(spawner->GetSpawnUnitCount(), 6);
    EXPECT_STREQ(spawner->GetSpawnModuleName().GetString(), "SpawnGuards");
    EXPECT_EQ(spawner->GetSpawnTime(), 60);
    EXPECT_TRUE(spawner->GetUnitModuleName().IsEmpty());
    EXPECT_TRUE(spawner->GetRestartOnGUIDChange());

    // The counterpart without a parent: the same six members must come out as zero, empty or
    // false.
    SPropertyTestChain bare = MakeChain("", "<UnitSpawner></UnitSpawner>");
    const CPropertyDataUnitSpawner* reset = bare.m_pAsset->GetUnitSpawner();
    EXPECT_EQ(reset->GetSpawnUnitGUID(), 0);
    EXPECT_EQ(reset->GetSpawnUnitCount(), 0);
    EXPECT_TRUE(reset->GetSpawnModuleName().IsEmpty());
    EXPECT_EQ(reset->GetSpawnTime(), 0);
    EXPECT_TRUE(reset->GetUnitModuleName().IsEmpty());
    EXPECT_FALSE(reset->GetRestartOnGUIDChange());
}

// --- Animal ----------------------------------------------------------------------

TEST(PropertyGroupAmbientAnimalTest, FleeTypesAndKeys)
{
    struct SCase {
        const char* m_Text;
        uint32 m_Set;
    };
    // Predator, Influence and Disaster are bits 0, 1 and 2, so "Influence;Disaster" is 2 + 4 = 6
    // and "Disaster;;Predator" is 4 + 1 = 5. "All" is no name of its own and sets nothing. A
    // leading separator gives an empty set here too.
    const SCase cases[] = {
        {"Influence;Disaster", 6u}, {"All", 0u}, {"predator", 1u}, {";Influence", 0u}, {"Disaster;;Predator", 5u},
    };
    // The parent has all three flee bits set, 7, so a case that merged with the parent instead of
    // replacing it would not match its expected set.
    const std::string parent = "<Animal><AnimalType>Minianimal</AnimalType><AnimalLikesTrees>1</AnimalLikesTrees>"
                               "<FleeType>Predator;Influence;Disaster</FleeType></Animal>";
    for (const SCase& c : cases) {
        SPropertyTestChain chain =
            MakeChain(parent, std::string("<Animal><FleeType>") + c.m_Text + "</FleeType></Animal>");
        EXPECT_EQ(chain.m_pAsset->GetAnimal()->GetFleeType(), c.m_Set) << c.m_Text;
    }
    // Changing the animal type leaves the other two keys inherited. Bird is 2.
    SPropertyTestChain kept = MakeChain(parent, "<Animal><AnimalType>Bird</AnimalType></Animal>");
    EXPECT_EQ(kept.m_pAsset->GetAnimal()->GetAnimalType(), 2);
    EXPECT_TRUE(kept.m_pAsset->GetAnimal()->GetAnimalLikesTrees());
    EXPECT_EQ(kept.m_pAsset->GetAnimal()->GetFleeType(), 7u);
    // Upper case is accepted for the type as well. Predator is 1 as an animal type, which is a
    // different list from the flee types.
    SPropertyTestChain own = MakeChain(parent, "<Animal><AnimalType>PREDATOR</AnimalType></Animal>");
    EXPECT_EQ(own.m_pAsset->GetAnimal()->GetAnimalType(), 1);

    SPropertyTestChain bare = MakeChain("", "<Animal></Animal>");
    EXPECT_EQ(bare.m_pAsset->GetAnimal()->GetAnimalType(), 0);
    EXPECT_FALSE(bare.m_pAsset->GetAnimal()->GetAnimalLikesTrees());
    EXPECT_EQ(bare.m_pAsset->GetAnimal()->GetFleeType(), 0u);
}

// --- AnimalHerd ------------------------------------------------------------------

TEST(PropertyGroupAmbientAnimalHerdTest, NumbersMembersAndInheritance)
{
    CAmbientClassDefaultsGuard guard;
    // The order here must match the values array below, since both are read with the same index
    // and the key is printed when a check fails.
    const char* const keys[] = {"SeperationDist", "WanderRatio",  "WanderRadius", "WanderTime",
                                "SlowRatio",      "SlowTime",     "IdleMinTime",  "IdleMaxTime",
                                "IdleMemberMinTime", "IdleMemberMaxTime"};
    std::string parent = "<AnimalHerd>";
    // Writes each key with its position plus one, from 1 to 10, which gives ten different numbers
    // to follow through the inheritance.
    for (int32 i = 0; i < 10; ++i) {
        parent += std::string("<") + keys[i] + ">" + std::to_string(i + 1) + "</" + keys[i] + ">";
    }
    // The second member leaves Variation out, to show that it takes the default and not the value
    // of the member before it.
    parent += "<Animals><Item><Count>3</Count><Animal>700</Animal><Variation>1</Variation></Item>"
              "<Item><Count>2</Count><Animal>701</Animal></Item></Animals></AnimalHerd>";
    SPropertyTestChain chain = MakeChain(parent, "<AnimalHerd><WanderTime>5</WanderTime></AnimalHerd>");
    const CPropertyDataAnimalHerd* herd = chain.m_pAsset->GetAnimalHerd();
    // Collects the getters in the order of the keys, so one loop can compare them all.
    const int32 values[] = {herd->GetSeperationDist(),    herd->GetWanderRatio(),      herd->GetWanderRadius(),
                            herd->GetWanderTime(),        herd->GetSlowRatio(),        herd->GetSlowTime(),
                            herd->GetIdleMinTime(),       herd->GetIdleMaxTime(),      herd->GetIdleMemberMinTime(),
                            herd->GetIdleMemberMaxTime()};
    for (int32 i = 0; i < 10; ++i) {
        // Index 3 is WanderTime, the one key the child sets, so it is 5 instead of the inherited
        // 4. The others are still index plus one.
        EXPECT_EQ(values[i], i == 3 ? 5 : i + 1) << keys[i];
    }
    ASSERT_EQ(herd->GetAnimals().size(), 2u);
    EXPECT_EQ(herd->GetAnimals()[0].m_Count, 3);
    EXPECT_EQ(herd->GetAnimals()[0].m_Animal, 700);
    EXPECT_EQ(herd->GetAnimals()[0].m_Variation, 1);
    EXPECT_EQ(herd->GetAnimals()[1].m_Count, 2);
    // The variation is 0 from the cleared class default; the 1 of the first member does not carry
    // over.
    EXPECT_EQ(herd->GetAnimals()[1].m_Variation, 0);

    // Read only after the first chain, whose members rely on an empty default. The Item inside
    // this block is bait: a class block describes one default member by its direct keys, so the 9
    // must not be taken.
    ReadBlock(&CPropertyDataAnimalHerd::ReadClassDefaults,
              "<AnimalHerd><Animals><Count>1</Count><Variation>4</Variation><Item><Animal>9</Animal></Item>"
              "</Animals></AnimalHerd>",
              "AnimalHerd");
    SPropertyTestChain own =
        MakeChain(parent, "<AnimalHerd><Animals><Other><Count>8</Count></Other><Item><Animal>800</Animal></Item>"
                          "</Animals></AnimalHerd>");
    // Other is not an item, so its count of 8 creates no member. The size is asserted because the
    // next line takes a reference to the first element.
    ASSERT_EQ(own.m_pAsset->GetAnimalHerd()->GetAnimals().size(), 1u);
    const AnimalHerdMember& member = own.m_pAsset->GetAnimalHerd()->GetAnimals()[0];
    // The member gives just its animal, 800. Count 1 and variation 4 come from the class default,
    // and nothing comes from the parent's two members.
    EXPECT_EQ(member.m_Count, 1);
    EXPECT_EQ(member.m_Animal, 800);
    EXPECT_EQ(member.m_Variation, 4);
    // Confirms that the nested Item of the class block did not reach the default member.
    EXPECT_EQ(CPropertyDataAnimalHerd::GetDefaultAnimal().m_Animal, 0);

    // An empty Animals element removes the inherited members, and the default member is not put in
    // their place.
    SPropertyTestChain emptied = MakeChain(parent, "<AnimalHerd><Animals></Animals></AnimalHerd>");
    EXPECT_TRUE(emptied.m_pAsset->GetAnimalHerd()->GetAnimals().empty());

    // The class default still has count 1 and variation 4 here, yet the list stays empty: the
    // default fills items that exist and creates none.
    SPropertyTestChain bare = MakeChain("", "<AnimalHerd></AnimalHerd>");
    const CPropertyDataAnimalHerd* reset = bare.m_pAsset->GetAnimalHerd();
    EXPECT_EQ(reset->GetSeperationDist(), 0);
    EXPECT_EQ(reset->GetWanderTime(), 0);
    EXPECT_EQ(reset->GetIdleMemberMaxTime(), 0);
    EXPECT_TRUE(reset->GetAnimals().empty());
}

// --- BoidSpawner and Dying -------------------------------------------------------

TEST(PropertyGroupAmbientFlockTest, BoidSpawnerAndDyingKeys)
{
    // Both groups stand side by side in one asset, and the child overrides one key in each, so the
    // two also prove not to disturb each other.
    SPropertyTestChain chain = MakeChain(
        "<BoidSpawner><BoidGUID>900</BoidGUID><BoidCount>3</BoidCount><BoidAreaSize>5</BoidAreaSize></BoidSpawner>"
        "<Dying><FallingTime>1500</FallingTime><DecayTime>30000</DecayTime><SoundTreeFalling>12</SoundTreeFalling>"
        "</Dying>",
        "<BoidSpawner><BoidCount>0</BoidCount></BoidSpawner><Dying><DecayTime>100</DecayTime></Dying>");
    const CPropertyDataBoidSpawner* spawner = chain.m_pAsset->GetBoidSpawner();
    EXPECT_EQ(spawner->GetBoidGUID(), 900);
    // An explicit 0 overrides the parent's 3. A zero in the text is a value, not a sign that the
    // key is missing.
    EXPECT_EQ(spawner->GetBoidCount(), 0);
    EXPECT_EQ(spawner->GetBoidAreaSize(), 5);
    const CPropertyDataDying* dying = chain.m_pAsset->GetDying();
    EXPECT_EQ(dying->GetFallingTime(), 1500);
    EXPECT_EQ(dying->GetDecayTime(), 100);
    EXPECT_EQ(dying->GetSoundTreeFalling(), 12);

    // No parent and no keys: both groups exist because their elements do, with all members at 0.
    SPropertyTestChain bare = MakeChain("", "<BoidSpawner></BoidSpawner><Dying></Dying>");
    EXPECT_EQ(bare.m_pAsset->GetBoidSpawner()->GetBoidGUID(), 0);
    EXPECT_EQ(bare.m_pAsset->GetBoidSpawner()->GetBoidCount(), 0);
    EXPECT_EQ(bare.m_pAsset->GetBoidSpawner()->GetBoidAreaSize(), 0);
    EXPECT_EQ(bare.m_pAsset->GetDying()->GetFallingTime(), 0);
    EXPECT_EQ(bare.m_pAsset->GetDying()->GetDecayTime(), 0);
    EXPECT_EQ(bare.m_pAsset->GetDying()->GetSoundTreeFalling(), 0);
}

// --- Class-level blocks through the container's reader ---------------------------

TEST(PropertyGroupAmbientClassBlocksTest, ContainerReaderReachesEveryBlockOfTheseGroups)
{
    // Goes through the container's own class reader instead of calling each group's reader, so it
    // shows that a block of each of these groups is passed on to the right place.
    CAmbientClassDefaultsGuard guard;
    // The guard does not cover the balancing group, so its beggar default is copied here and put
    // back at the end. If the text below sets other balancing defaults, they need the same
    // treatment.
    const FeedbackBeggarSettings beggar = CPropertyDataFeedbackBalancing::GetDefaultBeggarFeedback();
    CPropertyTestDocument document(
        "<DefaultContainerValues>"
        "<ContextMenu><EntryList><buildGUID>21</buildGUID></EntryList></ContextMenu>"
        "<FeedbackEventEmitter><FeedbackList><EventModule>Ev</EventModule></FeedbackList></FeedbackEventEmitter>"
        "<TextTag><Tag><Substitut>sub</Substitut></Tag></TextTag>"
        "<AnimalHerd><Animals><Count>2</Count></Animals></AnimalHerd>"
        "<FeedbackUnitSpawner><UnitGUIDList><Unit>23</Unit></UnitGUIDList></FeedbackUnitSpawner>"
        "<FeedbackBalancing><BeggarFeedback><MaxBeggarCount>24</MaxBeggarCount></BeggarFeedback></FeedbackBalancing>"
        "</DefaultContainerValues>");
    // These asserts can leave the test early, but only before the class defaults are read, so the
    // beggar default has not been changed yet at that point.
    ASSERT_TRUE(document.IsOpen());
    ASSERT_TRUE(document.Archive().BeginElement("DefaultContainerValues"));
    // The archive stands inside the outer element, and the reader finds the block of each group
    // among its children. One value per group is enough to show that the block was reached.
    CPropertyDataContainer::ReadClassDefaults(document.Archive());
    document.Archive().EndElement("DefaultContainerValues");
    // The checks from here on are EXPECT and not ASSERT, so a failure still lets the test run on
    // to the line that restores the beggar default.
    EXPECT_EQ(CPropertyDataContextMenu::GetDefaultEntry().m_BuildGUID, 21);
    EXPECT_STREQ(CPropertyDataFeedbackEventEmitter::GetDefaultEntry().m_EventModule.GetString(), "Ev");
    EXPECT_STREQ(CPropertyDataTextTag::GetDefaultTag().m_Substitut.GetString(), "sub");
    EXPECT_EQ(CPropertyDataAnimalHerd::GetDefaultAnimal().m_Count, 2);
    EXPECT_EQ(CPropertyDataFeedbackUnitSpawner::GetDefaultUnitGUID(), 23);
    EXPECT_EQ(CPropertyDataFeedbackBalancing::GetDefaultBeggarFeedback().m_MaxBeggarCount, 24);
    CPropertyDataFeedbackBalancing::GetDefaultBeggarFeedback() = beggar;
}
