/*
 * Checks how the feedback balancing group gets its values from XML text, a parent asset and
 * class-wide defaults, and which of these wins. ReadClassBlock can fill the static defaults first;
 * then ReadGroups or MakeChain reads a group, and the checks use numbers that tell the sources
 * apart. A table or block missing from a child keeps the parent's values, while a present one
 * starts again from the class default, even for rows it does not name. The defaults are static
 * state shared between tests, so each test builds a CFeedbackDefaultsGuard before it reads
 * anything.
 */
#include "data/PropertyDataContainer.h"

#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CBalancing = CPropertyDataFeedbackBalancing;

// Starts a test from empty class defaults and puts back the ones before it.
class CFeedbackDefaultsGuard {
public:
    // The copies are taken in the initializer list, before the body clears the originals, so they
    // hold what was there when the test began. The accessors return assignable references, which
    // lets the guard reset static state directly. A new class default needs a member, a copy, a
    // reset and a line in the destructor; without them its value would carry over into the next
    // test.
    CFeedbackDefaultsGuard()
        : m_EventData(CBalancing::GetDefaultEventData()),
          m_Filter(CBalancing::GetDefaultResidentFilter()),
          m_Probability(CBalancing::GetDefaultResidentProbability()),
          m_Individual(CBalancing::GetDefaultIndividualFeedback()),
          m_Occurrence(CBalancing::GetDefaultOccurrenceProbability()),
          m_Sequence(CBalancing::GetDefaultSequence()),
          m_SequenceID(CBalancing::GetDefaultSequenceID()),
          m_Row(CBalancing::GetDefaultResidentLevelRow()),
          m_Beggar(CBalancing::GetDefaultBeggarFeedback()),
          m_Demonstration(CBalancing::GetDefaultDemonstration()),
          m_UnitCount(CBalancing::GetDefaultUnitCount())
    {
        // The default entry carries its own filter, probability and feedback rows, apart from the
        // element defaults reset below. Clearing one does not clear the other, so both are reset.
        CBalancing::GetDefaultEventData() = {};
        CBalancing::GetDefaultResidentFilter() = {};
        CBalancing::GetDefaultResidentProbability() = 0;
        CBalancing::GetDefaultIndividualFeedback() = {};
        CBalancing::GetDefaultOccurrenceProbability() = 0;
        CBalancing::GetDefaultSequence() = {};
        CBalancing::GetDefaultSequenceID() = 0;
        CBalancing::GetDefaultResidentLevelRow() = {};
        CBalancing::GetDefaultBeggarFeedback() = {};
        CBalancing::GetDefaultDemonstration() = {};
        CBalancing::GetDefaultUnitCount() = {};
    }
    // Runs on an early exit too: a failed ASSERT returns from the test body and the local guard is
    // destroyed. Tests that run later in the same process then find the defaults as they were
    // before this one.
    ~CFeedbackDefaultsGuard()
    {
        CBalancing::GetDefaultEventData() = m_EventData;
        CBalancing::GetDefaultResidentFilter() = m_Filter;
        CBalancing::GetDefaultResidentProbability() = m_Probability;
        CBalancing::GetDefaultIndividualFeedback() = m_Individual;
        CBalancing::GetDefaultOccurrenceProbability() = m_Occurrence;
        CBalancing::GetDefaultSequence() = m_Sequence;
        CBalancing::GetDefaultSequenceID() = m_SequenceID;
        CBalancing::GetDefaultResidentLevelRow() = m_Row;
        CBalancing::GetDefaultBeggarFeedback() = m_Beggar;
        CBalancing::GetDefaultDemonstration() = m_Demonstration;
        CBalancing::GetDefaultUnitCount() = m_UnitCount;
    }

private:
    // Held by value on purpose: a reference member would see the constructor's own reset and there
    // would be nothing left to restore.
    FeedbackEventDataEntry m_EventData;
    ResidentFeedbackFilter m_Filter;
    int32 m_Probability;
    IndividualFeedbackEntry m_Individual;
    int32 m_Occurrence;
    FeedbackSequenceEntry m_Sequence;
    int32 m_SequenceID;
    FeedbackResidentLevelRow m_Row;
    FeedbackBeggarSettings m_Beggar;
    FeedbackDemonstrationSettings m_Demonstration;
    FeedbackUnitCountSettings m_UnitCount;
};

// Fills the class defaults from the given child elements, which it wraps in a FeedbackBalancing
// element. The result stays in static state, so a guard must be alive in the calling test and the
// call must come before the groups that are meant to pick the defaults up.
void ReadClassBlock(const std::string& inner)
{
    CPropertyTestDocument document("<FeedbackBalancing>" + inner + "</FeedbackBalancing>");
    // ASSERT needs a function returning void and leaves only this helper when it fails. The
    // calling test goes on, and its later checks then run against defaults that were not read.
    ASSERT_TRUE(document.IsOpen());
    // The archive has to stand inside the element first, because the class reader looks for its
    // tables, such as FeedbackEventData, among the children of the current element.
    ASSERT_TRUE(document.Archive().BeginElement("FeedbackBalancing"));
    CBalancing::ReadClassDefaults(document.Archive());
    document.Archive().EndElement("FeedbackBalancing");
}

// One action entry that sets each field the first test checks to a value of its own, so a swapped
// key shows up as a wrong number. It also holds deliberate gaps and odd items: Nobleman has no
// satisfaction list, the outer FeedbackRadius has no MinDistance, and the feedback list mixes
// Item, Other and ITEM. Changing a value here means changing the matching check.
const char* const kFullChurch =
    "<Church><ResidentFilter><Peasant><ResidentSatisfaction>happy;very_happy</ResidentSatisfaction>"
    "<Probability>40</Probability></Peasant><Nobleman><Probability>9</Probability></Nobleman></ResidentFilter>"
    "<ResidentProbability><neutral><Probability>33</Probability></neutral></ResidentProbability>"
    "<Priority>2</Priority><Radius>15</Radius><RadiusOffset><OffsetX>-3</OffsetX><OffsetZ>4</OffsetZ></RadiusOffset>"
    "<FeedbackRadius><MaxDistance>8</MaxDistance></FeedbackRadius><FeedbackDuration>5000</FeedbackDuration>"
    "<IndividualFeedback><Item><ResidentSatisfaction><happy><OccurrenceProbability>70</OccurrenceProbability>"
    "</happy></ResidentSatisfaction><IndividualFeedback>Dance</IndividualFeedback>"
    "<FeedbackRadius><MinDistance>1</MinDistance><MaxDistance>2</MaxDistance></FeedbackRadius>"
    "<FeedbackDuration>900</FeedbackDuration></Item><Other></Other><ITEM><IndividualFeedback>nothing"
    "</IndividualFeedback></ITEM></IndividualFeedback>"
    "<SpawnModulation>6</SpawnModulation><Targetplace>street</Targetplace><FeedbackPerDay>3</FeedbackPerDay>"
    "<RequiresStreetConnection>1</RequiresStreetConnection><FeedbackUnitCount>12</FeedbackUnitCount>"
    "<SearchTimeLimit>20000</SearchTimeLimit><OccurenceIntervalMin>100</OccurenceIntervalMin>"
    "<OccurenceIntervalMax>200</OccurenceIntervalMax><MinSatisfactionDuration>300</MinSatisfactionDuration>"
    "<CheckForReachableDummy>1</CheckForReachableDummy><ReachableDummy>entrance</ReachableDummy>"
    "<IsMoving>1</IsMoving><AssignedPriority>7</AssignedPriority><AvoidIfEmitterIsBurning>1"
    "</AvoidIfEmitterIsBurning><PlayerIDRestriction>OnlyOtherPlayer</PlayerIDRestriction></Church>";

} // namespace

// Reads a single entry with empty class defaults, so a field the text leaves out must come back as
// zero and a non-zero result can only come from the text.
TEST(PropertyGroupAmbientFeedbackBalancingTest, EventDataEntryReadsEveryField)
{
    CFeedbackDefaultsGuard guard;
    CPropertyDataContainer defaults(nullptr, false);
    ReadGroups(defaults, std::string("<FeedbackBalancing><FeedbackEventData>") + kFullChurch +
                             "</FeedbackEventData></FeedbackBalancing>");
    // The group pointer is asserted before use, because the next line dereferences what it yields
    // and a null would end the whole test run instead of failing one test.
    const CBalancing* balancing = defaults.GetFeedbackBalancing();
    ASSERT_NE(balancing, nullptr);
    const FeedbackEventDataEntry& church = *balancing->GetFeedbackEventData(0);
    const int32 peasant = PopulationLevelFromName("Peasant", -1);
    // The list is stored as a bit set by satisfaction index: happy is 4 and very_happy is 5, so 16
    // + 32 = 48.
    EXPECT_EQ(church.m_ResidentFilter[peasant].m_ResidentSatisfaction, 48u);
    EXPECT_EQ(church.m_ResidentFilter[peasant].m_Probability, 40);
    // Nobleman is row 10. Its element names only a probability, so the satisfaction set stays at
    // the cleared filter default, 0.
    EXPECT_EQ(church.m_ResidentFilter[10].m_Probability, 9);
    EXPECT_EQ(church.m_ResidentFilter[10].m_ResidentSatisfaction, 0u);
    // The neutral element is placed at index 3. Index 4 is not named in the text and keeps the
    // default probability of 0.
    EXPECT_EQ(church.m_ResidentProbability[3], 33);
    EXPECT_EQ(church.m_ResidentProbability[4], 0);
    EXPECT_EQ(church.m_Priority, 2);
    EXPECT_EQ(church.m_Radius, 15);
    EXPECT_EQ(church.m_RadiusOffset, (std::array<int32, 2>{-3, 4}));
    // The pair is ordered minimum, then maximum. With no MinDistance in the text the first half
    // stays 0 and 8 lands in the second half.
    EXPECT_EQ(church.m_FeedbackRadius, (std::array<int32, 2>{0, 8}));
    EXPECT_EQ(church.m_FeedbackDuration, 5000);
    // Three children are present but two entries result: Item and ITEM both count, as letter case
    // does not matter here, while Other is skipped. Asserted, since the lines below index into the
    // list.
    ASSERT_EQ(church.m_IndividualFeedback.size(), 2u);
    EXPECT_EQ(church.m_IndividualFeedback[0].m_OccurrenceProbability[4], 70);
    EXPECT_EQ(church.m_IndividualFeedback[0].m_OccurrenceProbability[5], 0);
    // The feedback name is turned into its number: Dance gives 2, and the second entry's "nothing"
    // gives 0.
    EXPECT_EQ(church.m_IndividualFeedback[0].m_IndividualFeedback, 2);
    EXPECT_EQ(church.m_IndividualFeedback[0].m_FeedbackRadius, (std::array<int32, 2>{1, 2}));
    EXPECT_EQ(church.m_IndividualFeedback[0].m_FeedbackDuration, 900);
    // Entry 1 comes from ITEM. Had Other been taken as an entry, the list would hold three and
    // this index would point at it.
    EXPECT_EQ(church.m_IndividualFeedback[1].m_IndividualFeedback, 0);
    EXPECT_EQ(church.m_SpawnModulation, 6);
    // Another name stored as a number: street is 3. OnlyOtherPlayer becomes 2 in the same way
    // further down.
    EXPECT_EQ(church.m_Targetplace, 3);
    EXPECT_EQ(church.m_FeedbackPerDay, 3);
    EXPECT_TRUE(church.m_RequiresStreetConnection);
    EXPECT_EQ(church.m_FeedbackUnitCount, 12);
    EXPECT_EQ(church.m_SearchTimeLimit, 20000);
    EXPECT_EQ(church.m_OccurenceIntervalMin, 100);
    EXPECT_EQ(church.m_OccurenceIntervalMax, 200);
    EXPECT_EQ(church.m_MinSatisfactionDuration, 300);
    EXPECT_TRUE(church.m_CheckForReachableDummy);
    EXPECT_STREQ(church.m_ReachableDummy.GetString(), "entrance");
    EXPECT_TRUE(church.m_IsMoving);
    EXPECT_EQ(church.m_AssignedPriority, 7);
    EXPECT_TRUE(church.m_AvoidIfEmitterIsBurning);
    EXPECT_EQ(church.m_PlayerIDRestriction, 2);
}

// Shows that the event table is replaced as a whole. The class default uses priority 99 and dummy
// "door", values the parent never sets, so an entry that fell back to the default can be told from
// one that was inherited.
TEST(PropertyGroupAmbientFeedbackBalancingTest, PresentEventTableResetsUnnamedActionsToTheClassDefault)
{
    CFeedbackDefaultsGuard guard;
    ReadClassBlock("<FeedbackEventData><Priority>99</Priority><ReachableDummy>door</ReachableDummy>"
                   "</FeedbackEventData>");
    const std::string parent = "<FeedbackBalancing><FeedbackEventData><Talk><Priority>5</Priority></Talk>"
                               "<LookAtKing><Radius>4</Radius></LookAtKing></FeedbackEventData></FeedbackBalancing>";
    SPropertyTestChain kept = MakeChain(parent, "<FeedbackBalancing></FeedbackBalancing>");
    // The child has no FeedbackEventData, so the parent's table passes through: Talk is action 1
    // with priority 5, LookAtKing is action 35 with radius 4.
    EXPECT_EQ(kept.m_pAsset->GetFeedbackBalancing()->GetFeedbackEventData(1)->m_Priority, 5);
    EXPECT_EQ(kept.m_pAsset->GetFeedbackBalancing()->GetFeedbackEventData(35)->m_Radius, 4);
    // Actions the parent does not name got the default entry.
    EXPECT_EQ(kept.m_pAsset->GetFeedbackBalancing()->GetFeedbackEventData(2)->m_Priority, 99);

    // The child names Church twice, once in lower case with radius 8. Names in this table must
    // match exactly, unlike the Item elements of lists, so the second element leaves no trace.
    SPropertyTestChain chain = MakeChain(
        parent, "<FeedbackBalancing><FeedbackEventData><Church><Radius>7</Radius></Church><church><Radius>8</Radius>"
                "</church></FeedbackEventData></FeedbackBalancing>");
    const CBalancing* balancing = chain.m_pAsset->GetFeedbackBalancing();
    EXPECT_EQ(balancing->GetFeedbackEventData(0)->m_Radius, 7);
    // A named action also starts from the class default: Church sets just its radius, and its
    // priority is 99 rather than 0.
    EXPECT_EQ(balancing->GetFeedbackEventData(0)->m_Priority, 99);
    // The range includes actions 1 and 35, which the parent did set. Their priority 5 and radius 4
    // must be gone, replaced by 99 and 0. The action number is streamed so that a failure tells
    // which row broke.
    for (int32 action = 1; action < kFeedbackActionCount; ++action) {
        const FeedbackEventDataEntry* entry = balancing->GetFeedbackEventData(action);
        EXPECT_EQ(entry->m_Priority, 99) << action;
        EXPECT_EQ(entry->m_Radius, 0) << action;
        EXPECT_STREQ(entry->m_ReachableDummy.GetString(), "door") << action;
    }
}

// Covers two layers of defaults. Values inside ContainerValues become the defaults for single
// elements, such as one filter row or one list item; values beside it describe the default entry
// itself, which is built on top of those element defaults.
TEST(PropertyGroupAmbientFeedbackBalancingTest, ClassBlockWithContainerValues)
{
    CFeedbackDefaultsGuard guard;
    ReadClassBlock(
        "<FeedbackEventData><ContainerValues><ResidentFilter><ResidentSatisfaction>none</ResidentSatisfaction>"
        "<Probability>25</Probability></ResidentFilter><ResidentProbability><Probability>60</Probability>"
        "</ResidentProbability><IndividualFeedback><ContainerValues><ResidentSatisfaction>"
        "<OccurrenceProbability>15</OccurrenceProbability></ResidentSatisfaction></ContainerValues>"
        "<IndividualFeedback>Homage</IndividualFeedback></IndividualFeedback></ContainerValues>"
        "<ResidentFilter><Citizen><Probability>80</Probability></Citizen></ResidentFilter>"
        "<IndividualFeedback><Item></Item></IndividualFeedback></FeedbackEventData>"
        "<Feedbacks><ContainerValues><SequenceID><ID>500</ID></SequenceID></ContainerValues>"
        "<SequenceID><Item></Item><Item><ID>501</ID></Item></SequenceID><HasBlendSequence>1</HasBlendSequence>"
        "</Feedbacks>"
        "<FeedbackResidentLevelSettings><SpawnInterval>45</SpawnInterval></FeedbackResidentLevelSettings>"
        "<BeggarFeedback><BeggarFactor>2048</BeggarFactor></BeggarFeedback>"
        "<Demonstration><RebelSpawnRatio>3</RebelSpawnRatio></Demonstration>"
        "<FeedbackUnitCount><MaxFeedbackUnitCountPerIsland>250</MaxFeedbackUnitCountPerIsland></FeedbackUnitCount>");
    // "none" is satisfaction index 0, so it sets bit 0 and gives 1. An empty set would be 0, which
    // is what the filter had before the block was read.
    EXPECT_EQ(CBalancing::GetDefaultResidentFilter().m_ResidentSatisfaction, 1u);
    EXPECT_EQ(CBalancing::GetDefaultResidentFilter().m_Probability, 25);
    EXPECT_EQ(CBalancing::GetDefaultResidentProbability(), 60);
    EXPECT_EQ(CBalancing::GetDefaultOccurrenceProbability(), 15);
    EXPECT_EQ(CBalancing::GetDefaultIndividualFeedback().m_IndividualFeedback, 3);
    // The nested ContainerValues sets the occurrence default to 15, and the default feedback item
    // carries it as well, although its own text gives only the name Homage.
    EXPECT_EQ(CBalancing::GetDefaultIndividualFeedback().m_OccurrenceProbability[0], 15);
    // The 500 comes from the ContainerValues of Feedbacks. The items of the sequence list next to
    // it do not alter this default.
    EXPECT_EQ(CBalancing::GetDefaultSequenceID(), 500);

    // Names Trade alone, so the other actions show the plain default entry and Trade shows what a
    // reread does to it.
    CPropertyDataContainer defaults(nullptr, false);
    ReadGroups(defaults, "<FeedbackBalancing><FeedbackEventData><Trade><ResidentFilter><Nomad>"
                         "<Probability>1</Probability></Nomad></ResidentFilter></Trade></FeedbackEventData>"
                         "</FeedbackBalancing>");
    const CBalancing* balancing = defaults.GetFeedbackBalancing();
    // The default entry: its own rows over the filter and probability defaults.
    const FeedbackEventDataEntry* talk = balancing->GetFeedbackEventData(1);
    // Citizen is row 8. Its probability 80 is from the default entry's own row, and its
    // satisfaction set 1 is filled in from the filter default because the row does not mention
    // one.
    EXPECT_EQ(talk->m_ResidentFilter[8].m_Probability, 80);
    EXPECT_EQ(talk->m_ResidentFilter[8].m_ResidentSatisfaction, 1u);
    EXPECT_EQ(talk->m_ResidentFilter[0].m_Probability, 25);
    EXPECT_EQ(talk->m_ResidentProbability[5], 60);
    // The default entry's list holds one empty Item. It still counts as an entry and takes the
    // whole item default: feedback 3 and occurrence 15.
    ASSERT_EQ(talk->m_IndividualFeedback.size(), 1u);
    EXPECT_EQ(talk->m_IndividualFeedback[0].m_IndividualFeedback, 3);
    EXPECT_EQ(talk->m_IndividualFeedback[0].m_OccurrenceProbability[2], 15);
    // A named action rereads its filters from the filter default, not the entry's rows.
    const FeedbackEventDataEntry* trade = balancing->GetFeedbackEventData(3);
    // Trade is action 3 and Nomad is row 4. Citizen falls from 80 to 25 here, because a present
    // ResidentFilter discards the rows of the default entry before reading its own.
    EXPECT_EQ(trade->m_ResidentFilter[4].m_Probability, 1);
    EXPECT_EQ(trade->m_ResidentFilter[8].m_Probability, 25);

    // The group text has no Feedbacks table, so each feedback gets the default sequence. Its first
    // item is empty and takes 500, the second states 501.
    for (int32 feedback = 0; feedback < kIndividualFeedbackCount; ++feedback) {
        EXPECT_EQ(balancing->GetFeedbacks(feedback)->m_SequenceID, (std::vector<int32>{500, 501})) << feedback;
        EXPECT_TRUE(balancing->GetFeedbacks(feedback)->m_HasBlendSequence) << feedback;
    }
    // The resident level settings have no ContainerValues: the value written straight into the
    // block is the default row for each level.
    for (int32 level = 0; level < kPopulationLevelCount; ++level) {
        EXPECT_EQ(balancing->GetFeedbackResidentLevelSettings(level)->m_SpawnInterval, 45) << level;
    }
    // These three getters return a pointer to the whole settings block, not the one number their
    // names suggest, so other members are read through them.
    EXPECT_EQ(balancing->GetMaxBeggarCount()->m_BeggarFactor, 2048);
    EXPECT_EQ(balancing->GetStopRevoltMinMoralDuration()->m_RebelSpawnRatio, 3);
    EXPECT_EQ(balancing->GetNeutralFeedbackUnitCount()->m_MaxFeedbackUnitCountPerIsland, 250);
}

// Follows the feedback sequences, the resident level rows and the child limits through a parent
// and child pair. No class block is read, so the class defaults are zero or empty and a parent
// value that leaks through is easy to see.
TEST(PropertyGroupAmbientFeedbackBalancingTest, SequencesRowsAndChildLimits)
{
    CFeedbackDefaultsGuard guard;
    const std::string parent =
        "<FeedbackBalancing><Feedbacks><Greet><SequenceID><Item><ID>1</ID></Item><item><ID>2</ID></item>"
        "</SequenceID></Greet><Demo><SequenceID><Item><ID>9</ID></Item></SequenceID></Demo></Feedbacks>"
        "<FeedbackResidentLevelSettings><Peasant><MaxSpawnDivisorPerBuilding>2</MaxSpawnDivisorPerBuilding>"
        "<GenderDistribution>50</GenderDistribution><SpawnInterval>30</SpawnInterval>"
        "<DailyRoutineTimer>600</DailyRoutineTimer></Peasant></FeedbackResidentLevelSettings>"
        "<ChildSpawnLimit><none>1</none><very_unhappy>2</very_unhappy><unhappy>3</unhappy><neutral>4</neutral>"
        "<happy>5</happy><very_happy>6</very_happy></ChildSpawnLimit></FeedbackBalancing>";
    SPropertyTestChain kept = MakeChain(parent, "<FeedbackBalancing></FeedbackBalancing>");
    const CBalancing* inherited = kept.m_pAsset->GetFeedbackBalancing();
    // Both Item and item are accepted, and the list keeps the order of the text.
    EXPECT_EQ(inherited->GetFeedbacks(0)->m_SequenceID, (std::vector<int32>{1, 2}));
    EXPECT_EQ(inherited->GetFeedbacks(9)->m_SequenceID, (std::vector<int32>{9}));
    // Peasant is row 7. Its four settings differ from each other, so each is seen to reach its own
    // member.
    const FeedbackResidentLevelRow* peasant = inherited->GetFeedbackResidentLevelSettings(7);
    EXPECT_EQ(peasant->m_MaxSpawnDivisorPerBuilding, 2);
    EXPECT_EQ(peasant->m_GenderDistribution, 50);
    EXPECT_EQ(peasant->m_SpawnInterval, 30);
    EXPECT_EQ(peasant->m_DailyRoutineTimer, 600);
    // The parent gives the six limits the values 1 to 6 in index order, so each must equal its
    // index plus one.
    for (int32 satisfaction = 0; satisfaction < kResidentSatisfactionCount; ++satisfaction) {
        EXPECT_EQ(inherited->GetChildSpawnLimit(satisfaction), satisfaction + 1);
    }

    // The child touches one row in each of the three tables. That is enough to drop the parent's
    // other rows in all of them.
    SPropertyTestChain chain = MakeChain(
        parent, "<FeedbackBalancing><Feedbacks><Greet><SequenceID></SequenceID><HasBlendSequence>1"
                "</HasBlendSequence></Greet></Feedbacks><FeedbackResidentLevelSettings><Citizen>"
                "<SpawnInterval>10</SpawnInterval></Citizen></FeedbackResidentLevelSettings>"
                "<ChildSpawnLimit><neutral>40</neutral></ChildSpawnLimit></FeedbackBalancing>");
    const CBalancing* balancing = chain.m_pAsset->GetFeedbackBalancing();
    // An empty SequenceID element means an empty list. It does not fall back to the parent's 1 and
    // 2.
    EXPECT_TRUE(balancing->GetFeedbacks(0)->m_SequenceID.empty());
    EXPECT_TRUE(balancing->GetFeedbacks(0)->m_HasBlendSequence);
    // Unnamed feedbacks and levels get the class defaults, not the parent's.
    EXPECT_TRUE(balancing->GetFeedbacks(9)->m_SequenceID.empty());
    // The parent's 30 for Peasant is lost because the child's table names Citizen alone; Citizen
    // is row 8 and gets 10.
    EXPECT_EQ(balancing->GetFeedbackResidentLevelSettings(7)->m_SpawnInterval, 0);
    EXPECT_EQ(balancing->GetFeedbackResidentLevelSettings(8)->m_SpawnInterval, 10);
    // Neutral is index 3. The other limits return to 0 instead of keeping the parent's 1 to 6. The
    // array needs one number for each satisfaction, as the loop below indexes it up to the count.
    const int32 limits[] = {0, 0, 0, 40, 0, 0};
    for (int32 satisfaction = 0; satisfaction < kResidentSatisfactionCount; ++satisfaction) {
        EXPECT_EQ(balancing->GetChildSpawnLimit(satisfaction), limits[satisfaction]) << satisfaction;
    }
}

// Checks the three single blocks, which follow the same rule as the tables but each on its own: an
// absent block is inherited, a present one restarts from the class default. Class and parent
// values differ, so the checks can tell which source was used.
TEST(PropertyGroupAmbientFeedbackBalancingTest, BlocksInheritOrStartFromTheClassDefault)
{
    CFeedbackDefaultsGuard guard;
    ReadClassBlock("<BeggarFeedback><MaxBeggarCount>3</MaxBeggarCount><BeggarFactor>8192</BeggarFactor>"
                   "</BeggarFeedback><Demonstration><StopRevoltMinMoralDuration>11</StopRevoltMinMoralDuration>"
                   "</Demonstration><FeedbackUnitCount><NeutralFeedbackUnitCount>20</NeutralFeedbackUnitCount>"
                   "</FeedbackUnitCount>");
    const std::string parent =
        "<FeedbackBalancing><BeggarFeedback><MaxBeggarCount>40</MaxBeggarCount><BeggarFactor>6144</BeggarFactor>"
        "</BeggarFeedback><Demonstration><StopRevoltMinMoralDuration>1</StopRevoltMinMoralDuration>"
        "<StopProtestMinMoralDuration>2</StopProtestMinMoralDuration><RebelSpawnRatio>3</RebelSpawnRatio>"
        "<MinDemonstrationGroupUnitCount>4</MinDemonstrationGroupUnitCount>"
        "<DemoDurationPerBuilding>5</DemoDurationPerBuilding></Demonstration>"
        "<FeedbackUnitCount><NeutralFeedbackUnitCount>6</NeutralFeedbackUnitCount>"
        "<NeutralFeedbackUnitChildCount>7</NeutralFeedbackUnitChildCount>"
        "<MaxCityAnimalCountPerIsland>8</MaxCityAnimalCountPerIsland>"
        "<DebtorsPrisonExecutionerTauntCount>9</DebtorsPrisonExecutionerTauntCount>"
        "<MaxFeedbackUnitCountPerIsland>10</MaxFeedbackUnitCountPerIsland></FeedbackUnitCount></FeedbackBalancing>";
    // An empty group element in the child leaves the parent's blocks untouched, even though class
    // defaults exist: 40 is inherited, not 3.
    SPropertyTestChain kept = MakeChain(parent, "<FeedbackBalancing></FeedbackBalancing>");
    const CBalancing* inherited = kept.m_pAsset->GetFeedbackBalancing();
    EXPECT_EQ(inherited->GetMaxBeggarCount()->m_MaxBeggarCount, 40);
    EXPECT_EQ(inherited->GetMaxBeggarCount()->m_BeggarFactor, 6144);
    const FeedbackDemonstrationSettings* demo = inherited->GetStopRevoltMinMoralDuration();
    EXPECT_EQ(demo->m_StopRevoltMinMoralDuration, 1);
    EXPECT_EQ(demo->m_StopProtestMinMoralDuration, 2);
    EXPECT_EQ(demo->m_RebelSpawnRatio, 3);
    EXPECT_EQ(demo->m_MinDemonstrationGroupUnitCount, 4);
    EXPECT_EQ(demo->m_DemoDurationPerBuilding, 5);
    const FeedbackUnitCountSettings* units = inherited->GetNeutralFeedbackUnitCount();
    EXPECT_EQ(units->m_NeutralFeedbackUnitCount, 6);
    EXPECT_EQ(units->m_NeutralFeedbackUnitChildCount, 7);
    EXPECT_EQ(units->m_MaxCityAnimalCountPerIsland, 8);
    EXPECT_EQ(units->m_DebtorsPrisonExecutionerTauntCount, 9);
    EXPECT_EQ(units->m_MaxFeedbackUnitCountPerIsland, 10);

    // Three cases in one child: a partly filled block, a block that is present but empty, and a
    // FeedbackUnitCount that is missing.
    SPropertyTestChain chain = MakeChain(
        parent, "<FeedbackBalancing><BeggarFeedback><MaxBeggarCount>70</MaxBeggarCount></BeggarFeedback>"
                "<Demonstration></Demonstration></FeedbackBalancing>");
    const CBalancing* balancing = chain.m_pAsset->GetFeedbackBalancing();
    EXPECT_EQ(balancing->GetMaxBeggarCount()->m_MaxBeggarCount, 70);
    // The factor is not in the child's block, so it comes from the class default, 8192, and not
    // from the parent's 6144.
    EXPECT_EQ(balancing->GetMaxBeggarCount()->m_BeggarFactor, 8192);
    // An empty element is enough to restart the block: 11 is the class default where the parent
    // has 1, and the building duration drops from 5 to 0.
    EXPECT_EQ(balancing->GetStopRevoltMinMoralDuration()->m_StopRevoltMinMoralDuration, 11);
    EXPECT_EQ(balancing->GetStopRevoltMinMoralDuration()->m_DemoDurationPerBuilding, 0);
    // The block is missing in the child, so the parent's 6 stays and the class default of 20 is
    // not used.
    EXPECT_EQ(balancing->GetNeutralFeedbackUnitCount()->m_NeutralFeedbackUnitCount, 6);

    // The defaults container takes the class default of an absent block.
    CPropertyDataContainer defaults(nullptr, false);
    ReadGroups(defaults, "<FeedbackBalancing></FeedbackBalancing>");
    EXPECT_EQ(defaults.GetFeedbackBalancing()->GetMaxBeggarCount()->m_MaxBeggarCount, 3);
    EXPECT_EQ(defaults.GetFeedbackBalancing()->GetNeutralFeedbackUnitCount()->m_NeutralFeedbackUnitCount, 20);
}

// The base case for the other tests: with empty class defaults and an empty group, the values read
// are zero, empty lists or empty sets. It holds only with the guard in place, as defaults left by
// an earlier read would show up in these checks.
TEST(PropertyGroupAmbientFeedbackBalancingTest, EmptyGroupHoldsZeros)
{
    CFeedbackDefaultsGuard guard;
    CPropertyDataContainer defaults(nullptr, false);
    ReadGroups(defaults, "<FeedbackBalancing></FeedbackBalancing>");
    const CBalancing* balancing = defaults.GetFeedbackBalancing();
    ASSERT_NE(balancing, nullptr);
    // Walks all actions, because each of them must have a usable entry even when the text names
    // none.
    for (int32 action = 0; action < kFeedbackActionCount; ++action) {
        const FeedbackEventDataEntry* entry = balancing->GetFeedbackEventData(action);
        EXPECT_EQ(entry->m_Priority, 0);
        EXPECT_TRUE(entry->m_IndividualFeedback.empty());
        EXPECT_EQ(entry->m_ResidentFilter[0].m_ResidentSatisfaction, 0u);
    }
    EXPECT_TRUE(balancing->GetFeedbacks(0)->m_SequenceID.empty());
    // Row 10 and satisfaction 5 are high indices that the tests above use by name, Nobleman and
    // very_happy, so rows past the first are seen to be filled too.
    EXPECT_EQ(balancing->GetFeedbackResidentLevelSettings(10)->m_DailyRoutineTimer, 0);
    EXPECT_EQ(balancing->GetChildSpawnLimit(5), 0);
    EXPECT_EQ(balancing->GetMaxBeggarCount()->m_BeggarFactor, 0);
    EXPECT_EQ(balancing->GetStopRevoltMinMoralDuration()->m_RebelSpawnRatio, 0);
    EXPECT_EQ(balancing->GetNeutralFeedbackUnitCount()->m_MaxCityAnimalCountPerIsland, 0);
}
