/*
 * Checks the Standard, Audio and Messages groups of a profile, where much of the data is nested
 * lists filled from templates. Most tests call LoadProfile with profile values, property defaults,
 * container defaults and template profile; those for Standard write a family of assets and look
 * the profiles up by GUID. FullMessage supplies one message with all its keys, and
 * MessageTemplates supplies the container defaults that fill what a message, its list entries or a
 * whole event kind leaves out. The recurring question is whether a gap is filled from the
 * container template or from the template profile.
 */
#include "tests/data/ProfileTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ProfileIdentityTest = CProfileFolderTest;

// Enumeration indices used to address the results. They are looked up by name, so the tests do not
// depend on where these two entries stand in their lists.
const int32 s_ShipKilled = TriggerEventFromName("SHIP_KILLED", -1);
const int32 s_Angry = AudioPoolFromName("Angry", -1);

// One message with every key set; its lists have two entries each.
std::string FullMessage()
{
    // The odd forms are deliberate input. "declarewar" tests matching without case, "ITEM" and the
    // handwritten "<Item >" must still count as list items, and "Entry" must be skipped. The empty
    // "Item" at the end of "DisabledAudioGUIDs" is a real entry that takes its sound from the
    // template. Tidying these forms would remove the cases from
    // MessageReadsEveryKeyAndItsListsFromTheTemplates.
    return Xml("Priority", 1) + Xml("MinDelay", 2) + Xml("MaxDelay", 3) + Xml("Reaction", "declarewar")
        + Xml("ReactionValue", 5) + Xml("Text", 6) + Xml("StartIntervall", 7) + Xml("Intervall", 8) + Xml("Quest", 9)
        + Xml("Executor", "Self") + Xml("MinReputation", -10) + Xml("MaxReputation", 11) + Xml("MaxCallCount", 12)
        + Xml("Percentage", 13) + Xml("Caption", 14) + Xml("HonourBonus", 15)
        + Xml("AudioPools",
            Xml("Item", Xml("Pool", "Angry") + Xml("Priority", "C")) + Xml("ITEM", Xml("Pool", "Pleased")))
        + Xml("AudioGUIDs",
            Xml("Item", Xml("Sound", 501) + Xml("Priority", "E") + Xml("Sex", "Female"))
                + "<Item ><Sound>502</Sound><Sex>Male;Female</Sex></Item >")
        + Xml("DisabledAudioGUIDs", Xml("Item", Xml("Sound", 601)) + Xml("Entry", Xml("Sound", 9)) + Xml("Item", ""))
        + Xml("Treaties", "War;PeacePact") + Xml("ScenarioID", 16) + Xml("Mood", "Good") + Xml("Timeout", 17)
        + Xml("PortraitBackground", "bg.dds") + Xml("PortraitForeground", "fg.dds") + Xml("Object", 18)
        + Xml("ProfileGUID", 19) + Xml("CityStatus", "Town") + Xml("MinPlayTime", 20) + Xml("TalkingProfile", 21)
        + Xml("RemoveOnDeselect", 1);
}

// Message templates: the inner list templates, the message template and a default list of one message.
std::string MessageTemplates()
{
    // The nesting decides the role. The outer "ContainerValues" holds the message template, with
    // Percentage 100 and MaxCallCount 1. The "ContainerValues" inside it holds the entry templates
    // for the three audio lists: priority "B", priority "D" and sound 777. The "Messages" element
    // beside the outer one is the default list, a single message with text 4242, given to event
    // kinds that have no list of their own.
    return Xml("Messages",
        Xml("Messages",
            Xml("ContainerValues",
                Xml("Messages",
                    Xml("ContainerValues",
                        Xml("AudioPools", Xml("Priority", "B")) + Xml("AudioGUIDs", Xml("Priority", "D"))
                            + Xml("DisabledAudioGUIDs", Xml("Sound", 777)))
                        + Xml("Percentage", 100) + Xml("MaxCallCount", 1)))
                + Xml("Messages", Xml("Item", Xml("Text", 4242)))));
}

} // namespace

TEST_F(ProfileIdentityTest, StandardReadsEveryKey)
{
    // Written as a full asset because GUID and Name are themselves keys of the group under test.
    // The numbers 31 to 36 are all different, so two swapped fields cannot pass.
    WriteFamily(Xml("Asset",
        Xml("Template", "Base")
            + Xml("Values",
                Xml("Standard",
                    Xml("Name", "Lady Mira") + Xml("GUID", 5) + Xml("Difficulty", "medium") + Xml("Available", 1)
                        + Xml("Description", 31) + Xml("PortraitFilename", "p.dds")
                        + Xml("PortraitBackground", "pb.dds") + Xml("PlayerType", "Harbour") + Xml("Nation", "Sultan")
                        + Xml("Sex", "Female") + Xml("ShortName", 32) + Xml("SymbolTexture", "s.dds")
                        + Xml("Enabled", 1) + Xml("Symbol", 33) + Xml("Picture", "pic.dds") + Xml("IsAttackable", 1)
                        + Xml("ProfileColor", 34) + Xml("DestroyKontorDropPool", 35)
                        + Xml("DestroyKontorDropPercentage", 36)))));
    ASSERT_TRUE(m_Profiles.Load());
    const CProfileDataStandard* standard = m_Profiles.FindByGUID(5)->GetStandard();
    // String getters return C strings, so they are compared by content; EXPECT_EQ would compare
    // the addresses.
    EXPECT_STREQ(standard->GetName(), "Lady Mira");
    EXPECT_EQ(standard->GetGUID(), 5);
    // Texts are stored as indices: here "medium" gives 2, and further down "Harbour" gives 3,
    // "Sultan" 17 and "Female" 1.
    EXPECT_EQ(standard->GetDifficulty(), 2);
    EXPECT_TRUE(standard->GetAvailable());
    EXPECT_EQ(standard->GetDescription(), 31);
    EXPECT_STREQ(standard->GetPortraitFilename(), "p.dds");
    EXPECT_STREQ(standard->GetPortraitBackground(), "pb.dds");
    EXPECT_EQ(standard->GetPlayerType(), 3);
    EXPECT_EQ(standard->GetNation(), 17);
    EXPECT_EQ(standard->GetSex(), 1);
    EXPECT_EQ(standard->GetShortName(), 32);
    EXPECT_STREQ(standard->GetSymbolTexture(), "s.dds");
    EXPECT_TRUE(standard->GetEnabled());
    EXPECT_EQ(standard->GetSymbol(), 33);
    EXPECT_STREQ(standard->GetPicture(), "pic.dds");
    EXPECT_TRUE(standard->GetIsAttackable());
    EXPECT_EQ(standard->GetProfileColor(), 34);
    EXPECT_EQ(standard->GetDestroyKontorDropPool(), 35);
    EXPECT_EQ(standard->GetDestroyKontorDropPercentage(), 36);
}

// An element that is present but empty is a value, not a gap. It has to replace the inherited text
// with an empty one.
TEST_F(ProfileIdentityTest, PresentEmptyNameEmptiesTheTemplateName)
{
    // Both assets use the same "Base" template, whose Standard values are the last argument.
    // Profile 1 has no Name element and profile 2 has an empty one, so the two cases differ in
    // nothing else that is checked.
    WriteFamily(ProfileAsset(1, "Base", "")
            + Xml("Asset", Xml("Template", "Base") + Xml("Values", Xml("Standard", Xml("GUID", 2) + Xml("Name", "")))),
        "", "", Xml("Standard", Xml("Name", "Template name") + Xml("Nation", "Orient")));
    ASSERT_TRUE(m_Profiles.Load());
    EXPECT_STREQ(m_Profiles.FindByGUID(1)->GetStandard()->GetName(), "Template name");
    EXPECT_STREQ(m_Profiles.FindByGUID(2)->GetStandard()->GetName(), "");
    // The empty Name must not cut profile 2 off from its template: the nation "Orient", index 1,
    // is still inherited.
    EXPECT_EQ(m_Profiles.FindByGUID(2)->GetStandard()->GetNation(), 1);
}

// Pools are filled per kind and per bound. With a container template of 1 to 9, "Angry" gives both
// bounds and becomes 100 to 120, "None" gives a maximum and becomes 1 to 50, and a kind that is
// left out becomes 1 to 9.
TEST_F(ProfileIdentityTest, AudioPoolsTakeTheTemplateForKindsTheElementLeavesOut)
{
    const std::string containerDefaults = Xml("Audio", Xml("AudioPools", Xml("MinGUID", 1) + Xml("MaxGUID", 9)));
    const CProfileDataContainer* profile = LoadProfile(
        Xml("Audio",
            Xml("AudioPools", Xml("Angry", Xml("MinGUID", 100) + Xml("MaxGUID", 120)) + Xml("None", Xml("MaxGUID", 50)))
                + Xml("AudioGUIDOffset", 7000)),
        Xml("Audio",
            Xml("AudioPools", Xml("Pleased", Xml("MinGUID", 40) + Xml("MaxGUID", 45))) + Xml("AudioGUIDOffset", 3)),
        containerDefaults, Xml("Audio", ""));
    ASSERT_NE(profile, nullptr);
    const CProfileDataAudio* audio = profile->GetAudio();
    EXPECT_EQ(audio->GetAudioGUIDOffset(), 7000);
    EXPECT_EQ(audio->GetAudioPool(s_Angry).m_MinGUID, 100);
    EXPECT_EQ(audio->GetAudioPool(s_Angry).m_MaxGUID, 120);
    // Index 0 is "None". Its minimum comes from the container template and its maximum from the
    // profile, within the same record.
    EXPECT_EQ(audio->GetAudioPool(0).m_MinGUID, 1);
    EXPECT_EQ(audio->GetAudioPool(0).m_MaxGUID, 50);
    // The defaults' "Pleased" range gives way to the template entry.
    EXPECT_EQ(audio->GetAudioPool(AudioPoolFromName("Pleased", -1)).m_MinGUID, 1);
    // The last pool is named nowhere, so it shows that the template reaches the end of the array.
    EXPECT_EQ(audio->GetAudioPool(kAudioPoolCount - 1).m_MaxGUID, 9);

    // The property defaults themselves start every pool at the template.
    const CProfileDataAudio* defaults = GetPropertyDefaults()->GetAudio();
    // These checks belong to the first load, which set "Pleased" to 40 as a property default; the
    // load below passes no property defaults.
    EXPECT_EQ(defaults->GetAudioPool(AudioPoolFromName("Pleased", -1)).m_MinGUID, 40);
    EXPECT_EQ(defaults->GetAudioPool(s_Angry).m_MaxGUID, 9);
    // The profile's offset of 7000 must not leak back into the shared defaults, which still hold
    // 3.
    EXPECT_EQ(defaults->GetAudioGUIDOffset(), 3);

    // A profile without "AudioPools" keeps its template's pools.
    profile = LoadProfile(Xml("Audio", Xml("AudioGUIDOffset", 1)), "", containerDefaults,
        Xml("Audio", Xml("AudioPools", Xml("Angry", Xml("MinGUID", 300)))));
    ASSERT_NE(profile, nullptr);
    // "Angry" now comes from the template profile as a finished record: minimum 300 from its own
    // element, maximum 9 from the container template that was applied when that profile was read.
    EXPECT_EQ(profile->GetAudio()->GetAudioPool(s_Angry).m_MinGUID, 300);
    EXPECT_EQ(profile->GetAudio()->GetAudioPool(s_Angry).m_MaxGUID, 9);
}

TEST_F(ProfileIdentityTest, MessageReadsEveryKeyAndItsListsFromTheTemplates)
{
    // The nested path is group, kinds, one event kind, its list, then the items. The first item is
    // the full message and the second sets nothing but Text, so that the message template becomes
    // visible in it.
    const CProfileDataContainer* profile = LoadProfile(
        Xml("Messages",
            Xml("Messages",
                Xml("SHIP_KILLED", Xml("Messages", Xml("Item", FullMessage()) + Xml("Item", Xml("Text", 2)))))),
        "", MessageTemplates(), Xml("Messages", ""));
    ASSERT_NE(profile, nullptr);
    const std::vector<ProfileMessage>& list = profile->GetMessages()->GetMessages(s_ShipKilled);
    // Stops the test before the indexed accesses below, which would be undefined on a shorter
    // list. The same holds for the size checks on the audio lists.
    ASSERT_EQ(list.size(), 2u);
    const ProfileMessage& m = list[0];
    EXPECT_EQ(m.m_Priority, 1);
    EXPECT_EQ(m.m_MinDelay, 2);
    EXPECT_EQ(m.m_MaxDelay, 3);
    EXPECT_EQ(m.m_Reaction, 7);
    EXPECT_EQ(m.m_ReactionValue, 5);
    EXPECT_EQ(m.m_Text, 6);
    EXPECT_EQ(m.m_StartIntervall, 7);
    EXPECT_EQ(m.m_Intervall, 8);
    EXPECT_EQ(m.m_Quest, 9);
    EXPECT_EQ(m.m_Executor, 2);
    EXPECT_EQ(m.m_MinReputation, -10);
    EXPECT_EQ(m.m_MaxReputation, 11);
    EXPECT_EQ(m.m_MaxCallCount, 12);
    EXPECT_EQ(m.m_Percentage, 13);
    EXPECT_EQ(m.m_Caption, 14);
    EXPECT_EQ(m.m_HonourBonus, 15);
    ASSERT_EQ(m.m_AudioPools.size(), 2u);
    // The first entry is "Angry" with priority "C", index 2. The second is the "ITEM" element,
    // which has no priority and therefore gets "B", index 1.
    EXPECT_EQ(m.m_AudioPools[0].m_Pool, s_Angry);
    EXPECT_EQ(m.m_AudioPools[0].m_Priority, 2);
    EXPECT_EQ(m.m_AudioPools[1].m_Priority, 1); // from the template
    ASSERT_EQ(m.m_AudioGUIDs.size(), 2u);
    EXPECT_EQ(m.m_AudioGUIDs[0].m_Sound, 501);
    EXPECT_EQ(m.m_AudioGUIDs[0].m_Priority, 4);
    // Sex is a set, with "Male" as member 0 and "Female" as member 1. The first entry holds Female
    // alone; the second lists both, separated by a semicolon.
    EXPECT_FALSE(m.m_AudioGUIDs[0].m_Sex.Has(0));
    EXPECT_TRUE(m.m_AudioGUIDs[0].m_Sex.Has(1));
    EXPECT_EQ(m.m_AudioGUIDs[1].m_Sound, 502);
    EXPECT_EQ(m.m_AudioGUIDs[1].m_Priority, 3); // from the template
    EXPECT_TRUE(m.m_AudioGUIDs[1].m_Sex.Has(0));
    EXPECT_TRUE(m.m_AudioGUIDs[1].m_Sex.Has(1));
    // Of the three children, the first gives 601, "Entry" with its 9 is ignored, and the empty
    // "Item" takes 777 from the entry template.
    EXPECT_EQ(m.m_DisabledAudioGUIDs, (std::vector<int32>{ 601, 777 }));
    // "War;PeacePact" has to set members 1 and 3 and leave 0 clear.
    EXPECT_TRUE(m.m_Treaties.Has(1));
    EXPECT_TRUE(m.m_Treaties.Has(3));
    EXPECT_FALSE(m.m_Treaties.Has(0));
    EXPECT_EQ(m.m_ScenarioID, 16);
    EXPECT_EQ(m.m_Mood, 3);
    EXPECT_EQ(m.m_Timeout, 17);
    EXPECT_STREQ(m.m_PortraitBackground, "bg.dds");
    EXPECT_STREQ(m.m_PortraitForeground, "fg.dds");
    EXPECT_EQ(m.m_Object, 18);
    EXPECT_EQ(m.m_ProfileGUID, 19);
    EXPECT_EQ(m.m_CityStatus, 3);
    EXPECT_EQ(m.m_MinPlayTime, 20);
    EXPECT_EQ(m.m_TalkingProfile, 21);
    EXPECT_TRUE(m.m_RemoveOnDeselect);
    // The second message starts from the template message.
    EXPECT_EQ(list[1].m_Text, 2);
    EXPECT_EQ(list[1].m_Percentage, 100);
    EXPECT_EQ(list[1].m_MaxCallCount, 1);
    // The entry templates shape entries that exist; they do not create any. A message without
    // "AudioPools" therefore keeps an empty list.
    EXPECT_TRUE(list[1].m_AudioPools.empty());
}

// Once a profile names the inner "Messages" element, kinds it omits fall back to the default list
// from the container defaults, and the template profile's lists are discarded for all kinds.
TEST_F(ProfileIdentityTest, MessageKindsLeftOutGetTheDefaultListNotTheTemplateProfiles)
{
    const std::string templateLists = Xml("Messages",
        Xml("Messages",
            Xml("AI_RETREAT", Xml("Messages", Xml("Item", Xml("Text", 1))))
                + Xml("ALLY_KILLED", Xml("Messages", Xml("Item", Xml("Text", 2))))));
    // "ALLY_KILLED" has no inner list at all, while "ATTACK_UNIT" has an empty one. The first
    // counts as not given, the second as a list with no messages.
    const CProfileDataContainer* profile
        = LoadProfile(Xml("Messages",
                          Xml("Messages",
                              Xml("SHIP_KILLED", Xml("Messages", Xml("Item", Xml("Text", 3)))) + Xml("ALLY_KILLED", "")
                                  + Xml("ATTACK_UNIT", Xml("Messages", "")))),
            "", MessageTemplates(), templateLists);
    ASSERT_NE(profile, nullptr);
    const CProfileDataMessages* messages = profile->GetMessages();
    struct SCase {
        const char* m_Kind;
        std::vector<int32> m_Texts;
    };
    const SCase cases[] = {
        { "SHIP_KILLED", { 3 } },
        { "AI_RETREAT", { 4242 } }, // the template profile's list does not survive
        { "ALLY_KILLED", { 4242 } }, // a kind element without an inner list keeps the default list
        { "ATTACK_UNIT", {} }, // a present, empty inner list empties it
        { "NONE", { 4242 } },
    };
    for (const SCase& c : cases) {
        // Collecting the texts into a vector lets one comparison cover the number of messages,
        // their order and the empty case.
        std::vector<int32> texts;
        for (const ProfileMessage& message : messages->GetMessages(TriggerEventFromName(c.m_Kind, -1))) {
            texts.push_back(message.m_Text);
        }
        EXPECT_EQ(texts, c.m_Texts) << c.m_Kind;
    }
    // A profile that does not name "Messages" keeps its template's lists.
    profile = LoadProfile(Xml("Messages", ""), "", MessageTemplates(), templateLists);
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(profile->GetMessages()->GetMessages(TriggerEventFromName("AI_RETREAT", -1)).size(), 1u);
    // The template profile's text 1 survives here, unlike in the AI_RETREAT row above, because
    // this profile has no inner "Messages" element.
    EXPECT_EQ(profile->GetMessages()->GetMessages(TriggerEventFromName("AI_RETREAT", -1))[0].m_Text, 1);
    // The template profile named two other kinds, so its own "SHIP_KILLED" list was already the
    // default one, and that is what gets inherited.
    EXPECT_EQ(profile->GetMessages()->GetMessages(s_ShipKilled)[0].m_Text, 4242);
}

TEST_F(ProfileIdentityTest, PropertyDefaultsStartEveryKindWithTheDefaultList)
{
    // The profile values are empty on purpose: what counts is the property defaults, whose
    // "Messages" group is present but has no content.
    ASSERT_NE(LoadProfile("", Xml("Messages", ""), MessageTemplates()), nullptr);
    const CProfileDataMessages* messages = GetPropertyDefaults()->GetMessages();
    // Samples the first kind, one from within the list and the last, so that a fill stopping short
    // of either end is noticed.
    for (int32 kind : { 0, s_ShipKilled, kTriggerEventCount - 1 }) {
        ASSERT_EQ(messages->GetMessages(kind).size(), 1u) << kind;
        EXPECT_EQ(messages->GetMessages(kind)[0].m_Text, 4242);
    }
}
