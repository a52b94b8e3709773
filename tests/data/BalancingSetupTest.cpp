// The game set-up, achievement, appearance, sound and limit keys of the
// Balancing group read back through the getters, with their class-level
// defaults, their reset rules and inheritance from the parent.

#include "data/PropertyDataContainer.h"

#include "tests/data/BalancingTestSupport.h"
#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// These tests start from the built-in class defaults.
class BalancingSetupTest : public CBalancingGroupTest {
protected:
    // The class defaults are static state reached through CPropertyDataBalancing, so what one test
    // loads with ReadClassDefaults would still be there for the next. Assigning a fresh
    // SBalancingClassDefaults before each test keeps the results independent of test order.
    void SetUp() override
    {
        // The base set-up runs first, so the assignment below has the last word on the class
        // defaults whatever the base does to them.
        CBalancingGroupTest::SetUp();
        CPropertyDataBalancing::GetClassDefaults() = SBalancingClassDefaults();
    }
};

// The -1 is the fallback for a name that is not listed. The result goes straight into
// GetEndlessGamePreset and is dereferenced there, so the names passed in have to be listed ones.
int32 Preset(const char* name)
{
    return GameDifficultyPresetFromName(name, -1);
}
// Turns a population level name into its row. The result indexes m_ResidentFeedback directly, so a
// misspelt name would give -1 and read in front of the table.
int32 Level(const char* name)
{
    return PopulationLevelFromName(name, -1);
}
// Gives the position of a product in m_Amounts. As with the other lookups, -1 marks an unknown
// name and must never reach the subscript.
int32 Good(const char* name)
{
    return ProductFromName(name, -1);
}
// Returning a std::string makes EXPECT_EQ compare the characters with the expected literal rather
// than two pointers.
std::string Text(const CZQString& text)
{
    return text.GetString();
}

} // namespace

// --- game set-up presets and parameter tables --------------------------------

TEST_F(BalancingSetupTest, PresetReadsEveryField)
{
    // The parent text is empty and the asset names one preset with nearly every key set to a value
    // other than zero, so a field that was not read shows up as a mismatch.
    SPropertyTestChain chain = Chain(
        "", "<EndlessGamePresets><Preset2><Name>11</Name><Description>12</Description><Portrait>p.dds</Portrait>"
            "<CorsairStrength>hard</CorsairStrength><WorldSize>Extralarge</WorldSize><IslandSize>Large</IslandSize>"
            "<Fertilities>Plenty</Fertilities><Resources>Spare</Resources><DemolitionReturn>Half</DemolitionReturn>"
            "<NeutralBuildingAmount>Full</NeutralBuildingAmount><IslandDifficulty>Hard</IslandDifficulty>"
            "<QuestFrequency>Often</QuestFrequency><Disasters>Fire;Tornado</Disasters>"
            "<StartWithWarehouse>Maximum</StartWithWarehouse><StartShips>Armada</StartShips>"
            "<StartCredit>VeryMuch</StartCredit><StartHonour>Plenty</StartHonour><StartItems>PowerfulPool</StartItems>"
            "<DiscoveredMap>1</DiscoveredMap><VCSurvivor>On</VCSurvivor><VCAllianceWithAllCSP>On</VCAllianceWithAllCSP>"
            "<VCAllHonourUnlocks>On</VCAllHonourUnlocks><VCMonumentBuilt>MonumentOrient</VCMonumentBuilt>"
            "<VCGoldEarned>Few</VCGoldEarned><VCInhabitants>Medium</VCInhabitants>"
            "<VCQuestsFinished>Plenty</VCQuestsFinished><VCShipsDestroyed>Few</VCShipsDestroyed>"
            "<VCEnvoys>Medium</VCEnvoys><VCNobleman>Plenty</VCNobleman>"
            "<VCEmperorQuestsFinished>Few</VCEmperorQuestsFinished><VCSultanQuestsFinished>Medium"
            "</VCSultanQuestsFinished><VCEmperorAndSultanQuestsFinished>Plenty</VCEmperorAndSultanQuestsFinished>"
            "<InitialTreaties>Alliance</InitialTreaties><NarratorSoundGUID>77</NarratorSoundGUID>"
            "<ComputerPlayers><Item><Difficulty>Hard</Difficulty><Profile>500</Profile>"
            "<StartOption>StartWithShipArmada</StartOption></Item><item><Difficulty>Easy</Difficulty></item>"
            "<Player><Profile>9</Profile></Player></ComputerPlayers></Preset2></EndlessGamePresets>");
    // The reference points into the asset's own data, so it is good only while chain is alive.
    const SBalancingEndlessGamePreset& p = *chain.m_pAsset->GetBalancing()->GetEndlessGamePreset(Preset("Preset2"));
    EXPECT_EQ(p.m_Name, 11);
    EXPECT_EQ(p.m_Description, 12);
    EXPECT_EQ(Text(p.m_Portrait), "p.dds");
    // The text says "hard" in lower case and still matches. The numbers belong to the field's own
    // name list: Hard is 3 here but 2 for m_IslandDifficulty below.
    EXPECT_EQ(p.m_CorsairStrength, 3);
    EXPECT_EQ(p.m_WorldSize, 3);
    EXPECT_EQ(p.m_IslandSize, 2);
    // Plenty is 2 and Spare is 0 in the lists for fertilities and resources, whereas m_StartHonour
    // gives Plenty as 3 because its list has one more entry in front.
    EXPECT_EQ(p.m_Fertilities, 2);
    EXPECT_EQ(p.m_Resources, 0);
    EXPECT_EQ(p.m_DemolitionReturn, 1);
    EXPECT_EQ(p.m_NeutralBuildingAmount, 2);
    EXPECT_EQ(p.m_IslandDifficulty, 2);
    EXPECT_EQ(p.m_QuestFrequency, 2);
    // Disasters are a bit set, not a position: Fire contributes 1 and Tornado 4, which makes 5.
    EXPECT_EQ(p.m_Disasters, 5u);
    EXPECT_EQ(p.m_StartWithWarehouse, 3);
    EXPECT_EQ(p.m_StartShips, 3);
    EXPECT_EQ(p.m_StartCredit, 3);
    EXPECT_EQ(p.m_StartHonour, 3);
    EXPECT_EQ(p.m_StartItems, 2);
    EXPECT_TRUE(p.m_DiscoveredMap);
    // On is stored as the number 1, a position in the choice list, and the same number picks the
    // row of the matching victory table in the game create parameters.
    EXPECT_EQ(p.m_VCSurvivor, 1);
    EXPECT_EQ(p.m_VCAllianceWithAllCSP, 1);
    EXPECT_EQ(p.m_VCAllHonourUnlocks, 1);
    EXPECT_EQ(p.m_VCMonumentBuilt, 2);
    EXPECT_EQ(p.m_VCGoldEarned, 1);
    EXPECT_EQ(p.m_VCInhabitants, 2);
    EXPECT_EQ(p.m_VCQuestsFinished, 3);
    EXPECT_EQ(p.m_VCShipsDestroyed, 1);
    EXPECT_EQ(p.m_VCEnvoys, 2);
    EXPECT_EQ(p.m_VCNobleman, 3);
    EXPECT_EQ(p.m_VCEmperorQuestsFinished, 1);
    EXPECT_EQ(p.m_VCSultanQuestsFinished, 2);
    EXPECT_EQ(p.m_VCEmperorAndSultanQuestsFinished, 3);
    EXPECT_EQ(p.m_InitialTreaties, 3);
    EXPECT_EQ(p.m_NarratorSoundGUID, 77);
    // "item" counts as an item; "Player" is skipped.
    ASSERT_EQ(p.m_ComputerPlayers.size(), 2u);
    // Players are stored in document order. Easy, Medium and Hard are 1, 2 and 3 in this list, so
    // Hard gives 3.
    EXPECT_EQ(p.m_ComputerPlayers[0].m_Difficulty, 3);
    EXPECT_EQ(p.m_ComputerPlayers[0].m_Profile, 500);
    EXPECT_EQ(p.m_ComputerPlayers[0].m_StartOption, 4);
    EXPECT_EQ(p.m_ComputerPlayers[1].m_Difficulty, 1);
    // The second item sets just its difficulty, so its profile stays at the default of 0 and does
    // not pick up the 500 of the item before it.
    EXPECT_EQ(p.m_ComputerPlayers[1].m_Profile, 0);
}

// Runs the same disaster text through a preset and through the game create parameters, since both
// must turn it into the same bits. The parent holds Plague;Tornado;Sandstorm, 2 + 4 + 8 = 14, so
// leftover parent bits would show in the results.
TEST_F(BalancingSetupTest, DisasterTextsGiveTheirBitSets)
{
    struct SCase {
        const char* m_Text;
        uint32 m_Bits;
    };
    // The listed spelling is "Thunderstrom", worth 16; "Thunderstorm" matches nothing and gives 0.
    // An unknown name is skipped, so "Fire;Nothing;Sandstorm" is 1 + 8 = 9. An empty entry in the
    // middle is skipped as well, giving 1 + 2 = 3 regardless of case, but a text that begins with
    // a semicolon gives no bits.
    const SCase cases[] = {
        {"Fire;Tornado", 5u},       {"Thunderstorm", 0u},   {"Thunderstrom", 16u},
        {"", 0u},                   {";Fire", 0u},          {"fire;;PLAGUE", 3u},
        {"Fire;Nothing;Sandstorm", 9u},
    };
    for (const SCase& c : cases) {
        // Adds the text under test to a failure message, as the expectations in the loop look the
        // same for each case.
        SCOPED_TRACE(c.m_Text);
        // A new chain is built for each case, so no bits can carry over from the case before.
        SPropertyTestChain chain =
            Chain("<EndlessGamePresets><Easy><Disasters>Plague;Tornado;Sandstorm</Disasters></Easy>"
                  "</EndlessGamePresets>",
                  std::string("<EndlessGamePresets><Easy><Disasters>") + c.m_Text +
                      "</Disasters></Easy></EndlessGamePresets><GameCreateParameters><Disasters>" + c.m_Text +
                      "</Disasters></GameCreateParameters>");
        const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
        EXPECT_EQ(balancing->GetEndlessGamePreset(Preset("Easy"))->m_Disasters, c.m_Bits);
        EXPECT_EQ(balancing->GetGameCreateParameters()->m_Disasters, c.m_Bits);
    }
}

// Covers the three ways a preset gets its starting values: from the class default when the block
// is present, from the parent when the block is absent, and from the class default when there is
// no parent.
TEST_F(BalancingSetupTest, PresetsUnnamedUnderAPresentElementTakeTheClassDefault)
{
    // Two layers of defaults are loaded. ContainerValues describes a single computer player, with
    // Medium (2) as difficulty; the ComputerPlayers list beside it is the default list of a
    // preset. Its one empty item is filled from the first layer, so a default preset has one
    // player of difficulty 2.
    ReadClassDefaults("<EndlessGamePresets><ContainerValues><ComputerPlayers><Difficulty>Medium</Difficulty>"
                      "</ComputerPlayers></ContainerValues><WorldSize>Large</WorldSize><Portrait>def</Portrait>"
                      "<ComputerPlayers><Item></Item></ComputerPlayers></EndlessGamePresets>");
    const std::string parent = "<EndlessGamePresets><Easy><StartCredit>Plenty</StartCredit></Easy><Hard>"
                               "<StartCredit>Spare</StartCredit></Hard></EndlessGamePresets>";
    {
        // The child names Custom alone. Because EndlessGamePresets is present, Easy and Hard are
        // reset too, although the child never mentions them.
        SPropertyTestChain chain = Chain(parent, "<EndlessGamePresets><Custom><IslandSize>Small</IslandSize>"
                                                 "<CorsairStrength>Nope</CorsairStrength></Custom>"
                                                 "</EndlessGamePresets>");
        const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
        // Custom can be checked in the same loop as the rest, because the child sets none of the
        // fields compared here for it.
        for (int32 i = 0; i < kGameDifficultyPresetCount; ++i) {
            SCOPED_TRACE(i);
            const SBalancingEndlessGamePreset& p = *balancing->GetEndlessGamePreset(i);
            EXPECT_EQ(p.m_WorldSize, 2);
            EXPECT_EQ(Text(p.m_Portrait), "def");
            // Easy has Plenty (2) in the parent, so a 0 in its row shows that the parent's preset
            // was dropped and not merged.
            EXPECT_EQ(p.m_StartCredit, 0);
            ASSERT_EQ(p.m_ComputerPlayers.size(), 1u);
            EXPECT_EQ(p.m_ComputerPlayers[0].m_Difficulty, 2);
        }
        // An unlisted name keeps the default's value.
        EXPECT_EQ(balancing->GetEndlessGamePreset(Preset("Custom"))->m_CorsairStrength, 0);
        EXPECT_EQ(balancing->GetEndlessGamePreset(Preset("Custom"))->m_IslandSize, 0);
    }
    {
        // Absent: inherited from the parent.
        SPropertyTestChain chain = Chain(parent, "");
        // With no block in the child the parent's presets come through as they are: Plenty is 2
        // for Easy and Spare is 0 for Hard.
        EXPECT_EQ(chain.m_pAsset->GetBalancing()->GetEndlessGamePreset(Preset("Easy"))->m_StartCredit, 2);
        EXPECT_EQ(chain.m_pAsset->GetBalancing()->GetEndlessGamePreset(Preset("Hard"))->m_StartCredit, 0);
        // The parent never names a world size. It was read against the same class defaults, so its
        // Hard preset began with Large (2), and the child inherits that.
        EXPECT_EQ(chain.m_pAsset->GetBalancing()->GetEndlessGamePreset(Preset("Hard"))->m_WorldSize, 2);
    }
    {
        // Without a parent every preset starts as the class default.
        auto container = Parentless("");
        EXPECT_EQ(container->GetBalancing()->GetEndlessGamePreset(Preset("Preset6"))->m_WorldSize, 2);
    }
}

// Each table in the block has its own row default, and the tables differ in what a missing row or
// a missing inner element falls back to. The child names a few rows per table so that both the
// read rows and the fallback rows can be checked.
TEST_F(BalancingSetupTest, GameCreateParametersReadEveryTable)
{
    // For start ships the inner ContainerValues describes one ship, of type 700, and the
    // ShipConfig beside it is the default list. Its single item sets 9 Tools and takes its type
    // from the first part, so the default list is one ship of type 700 carrying 9 Tools.
    ReadClassDefaults(
        "<GameCreateParameters><ContainerValues><StartWithWarehouse><StartLoad><Wood>5</Wood></StartLoad>"
        "</StartWithWarehouse><StartShips><ContainerValues><ShipConfig><ShipType>700</ShipType></ShipConfig>"
        "</ContainerValues><ShipConfig><Item><ShipLoad><Tools>9</Tools></ShipLoad></Item></ShipConfig></StartShips>"
        "<StartItems><ShipItemPool>81</ShipItemPool><WarehouseItemPool>82</WarehouseItemPool></StartItems>"
        "<VCGoldEarned><Quest>4000</Quest></VCGoldEarned><CorsairStrength><Profile>6000</Profile></CorsairStrength>"
        "<InitialTreaty><Treaty>Trade</Treaty></InitialTreaty></ContainerValues></GameCreateParameters>");
    // The parent fills the two island size rows that the child leaves out, so that a merge of the
    // two tables would be visible as 7 and 8.
    SPropertyTestChain chain = Chain(
        "<GameCreateParameters><IslandSize><Small>7</Small><Medium>8</Medium></IslandSize></GameCreateParameters>",
        "<GameCreateParameters><IslandSize><Large>30</Large></IslandSize>"
        "<Fertilities><Spare>1</Spare></Fertilities><Resources><Plenty>2</Plenty></Resources>"
        "<IslandDifficulty><Medium>3</Medium></IslandDifficulty><QuestFrequency><Often>4</Often></QuestFrequency>"
        "<StartWithWarehouse><FullStore><StartLoad><Stone>50</Stone></StartLoad></FullStore><Maximum></Maximum>"
        "</StartWithWarehouse>"
        "<StartShips><Support><ShipConfig><Item><ShipType>701</ShipType><ShipLoad><Wood>3</Wood></ShipLoad></Item>"
        "<Item></Item></ShipConfig></Support><Armada></Armada></StartShips>"
        "<StartCredit><VeryMuch>100000</VeryMuch></StartCredit><StartHonour><Spare>50</Spare></StartHonour>"
        "<StartItems><PowerfulPool><ShipItemPool>90</ShipItemPool></PowerfulPool></StartItems>"
        "<DiscoveredMap>1</DiscoveredMap><DemolitionReturn><Full>100</Full></DemolitionReturn>"
        "<VCSurvivor><On><Quest>41</Quest></On></VCSurvivor>"
        "<VCAllianceWithAllCSPs><On><Quest>42</Quest></On></VCAllianceWithAllCSPs>"
        "<VCMonumentBuilt><MonumentOccidentAndOrient><Quest>43</Quest></MonumentOccidentAndOrient></VCMonumentBuilt>"
        "<VCGoldEarned><Plenty><Quest>44</Quest></Plenty></VCGoldEarned>"
        "<VCEmperorAndSultanQuestsFinished><Few><Quest>45</Quest></Few></VCEmperorAndSultanQuestsFinished>"
        "<CorsairStrength><Hard><Profile>46</Profile></Hard></CorsairStrength>"
        "<InitialTreaty><CSP2><Treaty>Alliance</Treaty></CSP2><CSP3><Treaty>Friends</Treaty></CSP3></InitialTreaty>"
        "</GameCreateParameters>");
    const SBalancingGameCreateParameters& b = *chain.m_pAsset->GetBalancing()->GetGameCreateParameters();
    // A present table zeroes the rows it does not name, whatever the parent had.
    EXPECT_EQ(b.m_IslandSize[0], 0);
    EXPECT_EQ(b.m_IslandSize[1], 0);
    EXPECT_EQ(b.m_IslandSize[2], 30);
    // These indexes follow the name lists: Spare is row 0 for fertilities, Plenty row 2 for
    // resources, Medium row 1 for island difficulty and Often row 2 for quest frequency.
    EXPECT_EQ(b.m_Fertilities[0], 1);
    EXPECT_EQ(b.m_Resources[2], 2);
    EXPECT_EQ(b.m_IslandDifficulty[1], 3);
    EXPECT_EQ(b.m_QuestFrequency[2], 4);
    // Warehouse loads: a choice with "StartLoad" is zeroed and read, others keep the default load.
    EXPECT_EQ(b.m_StartWithWarehouse[2].m_Amounts[Good("Stone")], 50);
    // The default load has 5 Wood. FullStore brings its own StartLoad naming just Stone, so its
    // Wood is 0, not 5.
    EXPECT_EQ(b.m_StartWithWarehouse[2].m_Amounts[Good("Wood")], 0);
    // Rows 0 and 1 are not named at all, and row 3 is Maximum, which is named but has no
    // StartLoad. They end up with the same default load.
    for (int32 row : {0, 1, 3}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(b.m_StartWithWarehouse[row].m_Amounts[Good("Wood")], 5);
    }
    // Start ships: a read list, and the default list where "ShipConfig" is missing.
    ASSERT_EQ(b.m_StartShips[2].size(), 2u);
    EXPECT_EQ(b.m_StartShips[2][0].m_ShipType, 701);
    EXPECT_EQ(b.m_StartShips[2][0].m_ShipLoad.m_Amounts[Good("Wood")], 3);
    // An empty item still counts as a ship. It is built from the single-ship default, hence type
    // 700.
    EXPECT_EQ(b.m_StartShips[2][1].m_ShipType, 700);
    // Armada, row 3, is named without a ShipConfig and is treated like the unnamed rows 0 and 1.
    // The 9 Tools prove that the whole default list was taken and not just the default ship type.
    for (int32 row : {0, 1, 3}) {
        SCOPED_TRACE(row);
        ASSERT_EQ(b.m_StartShips[row].size(), 1u);
        EXPECT_EQ(b.m_StartShips[row][0].m_ShipType, 700);
        EXPECT_EQ(b.m_StartShips[row][0].m_ShipLoad.m_Amounts[Good("Tools")], 9);
    }
    EXPECT_EQ(b.m_StartCredit[3], 100000);
    // Spare is row 1 in this table, while for start credit it is row 0. The row must come from the
    // table's own list and not from the word alone.
    EXPECT_EQ(b.m_StartHonour[1], 50);
    EXPECT_EQ(b.m_StartItems[2].m_ShipItemPool, 90);
    // PowerfulPool sets one of its two pools. The row starts from the row default, so the other
    // keeps 82; unlike a warehouse load, a named row is not zeroed first.
    EXPECT_EQ(b.m_StartItems[2].m_WarehouseItemPool, 82);
    EXPECT_EQ(b.m_StartItems[0].m_ShipItemPool, 81);
    EXPECT_TRUE(b.m_DiscoveredMap);
    EXPECT_EQ(b.m_DemolitionReturn[2], 100);
    EXPECT_EQ(b.m_VCSurvivor[1], 41);
    EXPECT_EQ(b.m_VCAllianceWithAllCSPs[1], 42);
    EXPECT_EQ(b.m_VCMonumentBuilt[3], 43);
    EXPECT_EQ(b.m_VCGoldEarned[3], 44);
    // Unnamed rows of a victory table take that table's own default quest.
    EXPECT_EQ(b.m_VCGoldEarned[1], 4000);
    // VCInhabitants is neither named nor given a default, so it stays 0. The 4000 belongs to
    // VCGoldEarned and must not spread to the other victory tables.
    EXPECT_EQ(b.m_VCInhabitants[1], 0);
    EXPECT_EQ(b.m_VCEmperorAndSultanQuestsFinished[1], 45);
    // Hard is row 3, the same number that a preset stores for this strength, so the preset's value
    // can select the row here.
    EXPECT_EQ(b.m_CorsairStrength[3], 46);
    EXPECT_EQ(b.m_CorsairStrength[0], 6000);
    // The default treaty is Trade, which is 2. CSP1 is not named and keeps it, and CSP2 gets
    // Alliance, which is 3. "Friends" is not a treaty name, so CSP3 falls back to 2 as well.
    EXPECT_EQ(b.m_InitialTreaty[0], 2);
    EXPECT_EQ(b.m_InitialTreaty[1], 3);
    EXPECT_EQ(b.m_InitialTreaty[2], 2);
}

// No class defaults are loaded here, so a table that starts over starts from zeros. The parent's
// numbers are there to show what is dropped when the child has the block and what survives when it
// does not.
TEST_F(BalancingSetupTest, DifficultyPointsResetPresentTablesOnly)
{
    SPropertyTestChain chain =
        Chain("<DifficultyPoints><WorldSize><Small>1</Small><Large>3</Large></WorldSize>"
              "<Fire><True>8</True></Fire></DifficultyPoints>",
              "<DifficultyPoints><DiscoveredMap><False>5</False><True>-5</True></DiscoveredMap>"
              "<WorldSize><Large>10</Large></WorldSize><ComputerPlayer><Hard>20</Hard></ComputerPlayer>"
              "<InitialPeaceTreaty><Longterm>-4</Longterm></InitialPeaceTreaty><Thunderstorm><True>6</True>"
              "</Thunderstorm><InitialTreaties><Alliance>-2</Alliance></InitialTreaties></DifficultyPoints>");
    const SBalancingDifficultyPoints& d = *chain.m_pAsset->GetBalancing()->GetDifficultyPoints();
    // False is row 0 and True is row 1 in the two-row tables, and points may be negative.
    EXPECT_EQ(d.m_DiscoveredMap[0], 5);
    EXPECT_EQ(d.m_DiscoveredMap[1], -5);
    // The parent gives Small 1 point. The child's WorldSize names just Large, so Small falls to 0
    // and Large becomes 10 instead of 3.
    EXPECT_EQ(d.m_WorldSize[0], 0);
    EXPECT_EQ(d.m_WorldSize[2], 10);
    EXPECT_EQ(d.m_ComputerPlayer[3], 20);
    EXPECT_EQ(d.m_InitialPeaceTreaty[3], -4);
    EXPECT_EQ(d.m_Thunderstorm[1], 6);
    EXPECT_EQ(d.m_InitialTreaties[3], -2);
    // The block element is present, so it starts from the (empty) class default.
    EXPECT_EQ(d.m_Fire[1], 0);

    // The same parent value as before, but now the child has no DifficultyPoints element, so the 8
    // is inherited.
    SPropertyTestChain inherited = Chain("<DifficultyPoints><Fire><True>8</True></Fire></DifficultyPoints>", "");
    EXPECT_EQ(inherited.m_pAsset->GetBalancing()->GetDifficultyPoints()->m_Fire[1], 8);
}

// --- achievements, medals and titles -----------------------------------------

TEST_F(BalancingSetupTest, MedalsReadLevelsAndConditionsFromTheirDefaults)
{
    // Defaults are nested three deep: a condition starts with value 3, a level with 10 points and
    // image "lvl", and a medal with type Title and tooltip 99. ContainerValues at each depth
    // describes the elements inside, and its siblings describe the medal or level itself.
    ReadClassDefaults("<Medals><ContainerValues><Levels><ContainerValues><Conditions><Value>3</Value></Conditions>"
                      "</ContainerValues><Points>10</Points><Image>lvl</Image></Levels></ContainerValues>"
                      "<Type>Title</Type><Tooltip>99</Tooltip></Medals>");
    // The parent already has one medal. The child's list replaces it, which is why the size below
    // is 2 and not 3.
    SPropertyTestChain chain = Chain(
        "<Medals><Item><Name>1</Name></Item></Medals>",
        "<Medals><Item><Type>Medal</Type><Group>Profile</Group><Name>5</Name><Description>6</Description>"
        "<Statistics>7</Statistics><Levels><Gold><Name>50</Name><Image>gold.dds</Image><ConditionText>51"
        "</ConditionText><Conditions><Item><ValueType>QuestTypeCompleted</ValueType><ValueTypeParameter>x"
        "</ValueTypeParameter><Context>AllGamesSum</Context><Relation>greaterorequal</Relation><Value>12</Value>"
        "<Difficulty>MediumAndHard</Difficulty><ConditionText>52</ConditionText></Item><Item></Item></Conditions>"
        "</Gold></Levels></Item><Item><Group>Presets</Group></Item></Medals>");
    const std::vector<SBalancingMedal>& medals = *chain.m_pAsset->GetBalancing()->GetMedals();
    ASSERT_EQ(medals.size(), 2u);
    const SBalancingMedal& m = medals[0];
    // Medal is 0 and Title is 1. The class default is Title, so the 0 was read from the item and
    // is not just an untouched field.
    EXPECT_EQ(m.m_Type, 0);
    EXPECT_EQ(m.m_Group, 3);
    EXPECT_EQ(m.m_Name, 5);
    EXPECT_EQ(m.m_Description, 6);
    EXPECT_EQ(m.m_Statistics, 7);
    EXPECT_EQ(m.m_Tooltip, 99);
    // Levels 0 and 1 are Bronze and Silver, which the item does not name. Their condition lists
    // are empty because the class default supplies values for one condition but no default list of
    // conditions.
    for (int32 level : {0, 1}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(m.m_Levels[level].m_Points, 10);
        EXPECT_EQ(Text(m.m_Levels[level].m_Image), "lvl");
        EXPECT_TRUE(m.m_Levels[level].m_Conditions.empty());
    }
    const SBalancingMedalLevel& gold = m.m_Levels[2];
    EXPECT_EQ(gold.m_Name, 50);
    EXPECT_EQ(Text(gold.m_Image), "gold.dds");
    // Gold is named but has no Points element, so it keeps the 10 points of the level default
    // while its name and image are replaced.
    EXPECT_EQ(gold.m_Points, 10);
    EXPECT_EQ(gold.m_ConditionText, 51);
    ASSERT_EQ(gold.m_Conditions.size(), 2u);
    const SBalancingAchievementCondition& c = gold.m_Conditions[0];
    // The first check ties the stored value to the shared name lookup and the second pins the
    // number itself, so a reordered name list would be noticed even though the first check still
    // holds.
    EXPECT_EQ(c.m_ValueType, QuestConditionFromName("QuestTypeCompleted", -1));
    EXPECT_EQ(c.m_ValueType, 2);
    EXPECT_EQ(Text(c.m_ValueTypeParameter), "x");
    EXPECT_EQ(c.m_Context, 5);
    EXPECT_EQ(c.m_Relation, 3);
    EXPECT_EQ(c.m_Value, 12);
    EXPECT_EQ(c.m_Difficulty, 4);
    EXPECT_EQ(c.m_ConditionText, 52);
    // The empty second item still makes a condition, filled from the condition default with the
    // value 3.
    EXPECT_EQ(gold.m_Conditions[1].m_Value, 3);
    // "Presets" is no medal group name: the default's group (0) stays.
    EXPECT_EQ(medals[1].m_Group, 0);
    // This item gives no type, so it is a Title (1) by class default, in contrast to the first
    // medal.
    EXPECT_EQ(medals[1].m_Type, 1);

    // A present but empty list clears what the parent had. Leaving the element out, as in the
    // chain after it, keeps the parent's single medal.
    SPropertyTestChain emptied = Chain("<Medals><Item></Item></Medals>", "<Medals></Medals>");
    EXPECT_TRUE(emptied.m_pAsset->GetBalancing()->GetMedals()->empty());
    SPropertyTestChain inherited = Chain("<Medals><Item></Item></Medals>", "");
    EXPECT_EQ(inherited.m_pAsset->GetBalancing()->GetMedals()->size(), 1u);
}

TEST_F(BalancingSetupTest, TitlesReadEveryField)
{
    // The default for one condition sets its relation alone, and 4 points apply to any title that
    // does not state its own.
    ReadClassDefaults("<Titles><ContainerValues><Conditions><Relation>Equal</Relation></Conditions>"
                      "</ContainerValues><Points>4</Points></Titles>");
    SPropertyTestChain chain = Chain(
        "", "<Titles><Item><Type>Dummy</Type><Group>Pro</Group><Name>1</Name><Title>2</Title><Emblem>3</Emblem>"
            "<Description>4</Description><Statistics>5</Statistics><Tooltip>6</Tooltip><Image>t.dds</Image>"
            "<ConditionText>8</ConditionText><Conditions><Item><Value>1</Value></Item></Conditions>"
            "<SubCategory>Hidden</SubCategory></Item><Item><Group>Diplomacy</Group></Item></Titles>");
    const std::vector<SBalancingTitle>& titles = *chain.m_pAsset->GetBalancing()->GetTitles();
    ASSERT_EQ(titles.size(), 2u);
    const SBalancingTitle& t = titles[0];
    EXPECT_EQ(t.m_Type, 2);
    // "Pro" is a title group with number 4. The achievement lists have their own names, so the
    // groups of different types cannot be compared by number.
    EXPECT_EQ(t.m_Group, 4);
    EXPECT_EQ(t.m_Name, 1);
    EXPECT_EQ(t.m_Title, 2);
    EXPECT_EQ(t.m_Emblem, 3);
    EXPECT_EQ(t.m_Description, 4);
    EXPECT_EQ(t.m_Statistics, 5);
    EXPECT_EQ(t.m_Tooltip, 6);
    EXPECT_EQ(Text(t.m_Image), "t.dds");
    // The item has no Points element, so this 4 is the class default. It is not the 4 read for the
    // description.
    EXPECT_EQ(t.m_Points, 4);
    EXPECT_EQ(t.m_ConditionText, 8);
    ASSERT_EQ(t.m_Conditions.size(), 1u);
    // One condition mixes both sources: Equal (2) comes from the default, and the value 1 from the
    // item.
    EXPECT_EQ(t.m_Conditions[0].m_Relation, 2);
    EXPECT_EQ(t.m_Conditions[0].m_Value, 1);
    EXPECT_EQ(t.m_SubCategory, 2);
    // Title groups: Quest, Diplomacy, ...
    EXPECT_EQ(titles[1].m_Group, 1);
}

TEST_F(BalancingSetupTest, TotalGameAndMetaAchievementsAndQuestPoints)
{
    // Each list gets a default for an innermost value: 60 for the playing time of a level, 900 for
    // a gained achievement and 333 for an orient title. Those numbers appear nowhere in the chain
    // below, so finding one proves that a default was used.
    ReadClassDefaults("<TotalAchievements><ContainerValues><Levels><SumPlayingTime>60</SumPlayingTime></Levels>"
                      "</ContainerValues></TotalAchievements><MetaAchievements><ContainerValues><Levels>"
                      "<ContainerValues><AchievementsGained><AchievementGUID>900</AchievementGUID>"
                      "</AchievementsGained></ContainerValues></Levels></ContainerValues></MetaAchievements>"
                      "<OrientTitles><Achievement>333</Achievement></OrientTitles>");
    // The parent scores None, Easy and Normal, and the child scores Hard alone, so the two
    // together would fill the table if rows were merged.
    SPropertyTestChain chain = Chain(
        "<QuestPoints><None>1</None><Easy>2</Easy><Normal>3</Normal></QuestPoints>",
        "<TotalAchievements><Item><Type>Title</Type><Group>Professional</Group><NameNone>1</NameNone>"
        "<Description>2</Description><Statistics>3</Statistics><DifficultyDependent>1</DifficultyDependent>"
        "<Levels><Silver><Name>4</Name><SumSunkShips>1</SumSunkShips><SumSolvedQuests>2</SumSolvedQuests>"
        "<MaxHonourGained>3</MaxHonourGained><MaxAmbassadorsCount>4</MaxAmbassadorsCount><MaxInhabitantsCount>5"
        "</MaxInhabitantsCount><MaxCapitalReached>6</MaxCapitalReached><MaxNoblemenCount>7</MaxNoblemenCount>"
        "<SumPlayingTime>8</SumPlayingTime></Silver></Levels><Tooltip>9</Tooltip></Item></TotalAchievements>"
        "<GameAchievements><Item><Levels><Bronze><AllGoodsInAWarehouse>1</AllGoodsInAWarehouse>"
        "<MetropolisStateReached>1</MetropolisStateReached><PresetCompleted>2</PresetCompleted>"
        "<MissionCompleted>3</MissionCompleted><BeggarsCount>4</BeggarsCount></Bronze></Levels></Item>"
        "</GameAchievements><MetaAchievements><Item><DifficultyDependent>1</DifficultyDependent><Levels><Gold>"
        "<AchievementsGained><Item><AchievementGUID>7</AchievementGUID></Item><Item></Item><Item>"
        "<AchievementGUID>9</AchievementGUID></Item></AchievementsGained></Gold></Levels></Item></MetaAchievements>"
        "<OrientTitles><Item><Achievement>5</Achievement></Item><Item></Item></OrientTitles>"
        "<QuestPoints><Hard>40</Hard></QuestPoints>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    ASSERT_EQ(balancing->GetTotalAchievements()->size(), 1u);
    const SBalancingTotalAchievement& total = (*balancing->GetTotalAchievements())[0];
    EXPECT_EQ(total.m_Type, 1);
    EXPECT_EQ(total.m_Group, 6);
    EXPECT_EQ(total.m_NameNone, 1);
    EXPECT_EQ(total.m_Description, 2);
    EXPECT_EQ(total.m_Statistics, 3);
    EXPECT_TRUE(total.m_DifficultyDependent);
    EXPECT_EQ(total.m_Tooltip, 9);
    const SBalancingTotalAchievementLevel& silver = total.m_Levels[1];
    EXPECT_EQ(silver.m_Name, 4);
    // The values in the text run from 1 to 8 in the order of this array, so a key stored in the
    // wrong field breaks the sequence. The array and the text have to stay in step when a key is
    // added.
    const int32 silverValues[] = {silver.m_SumSunkShips,     silver.m_SumSolvedQuests,     silver.m_MaxHonourGained,
                                  silver.m_MaxAmbassadorsCount, silver.m_MaxInhabitantsCount,
                                  silver.m_MaxCapitalReached, silver.m_MaxNoblemenCount,   silver.m_SumPlayingTime};
    for (int32 i = 0; i < 8; ++i) {
        EXPECT_EQ(silverValues[i], i + 1);
    }
    // Bronze and Gold are not named, so they hold the default 60, while Silver replaced it with 8.
    EXPECT_EQ(total.m_Levels[0].m_SumPlayingTime, 60);
    EXPECT_EQ(total.m_Levels[2].m_SumPlayingTime, 60);

    ASSERT_EQ(balancing->GetGameAchievements()->size(), 1u);
    // GameAchievements has no class default loaded, so these values come from the item itself.
    const SBalancingGameAchievementLevel& bronze = (*balancing->GetGameAchievements())[0].m_Levels[0];
    EXPECT_EQ(bronze.m_AllGoodsInAWarehouse, 1);
    EXPECT_TRUE(bronze.m_MetropolisStateReached);
    EXPECT_EQ(bronze.m_PresetCompleted, 2);
    EXPECT_EQ(bronze.m_MissionCompleted, 3);
    EXPECT_EQ(bronze.m_BeggarsCount, 4);

    ASSERT_EQ(balancing->GetMetaAchievements()->size(), 1u);
    const SBalancingMetaAchievement& meta = (*balancing->GetMetaAchievements())[0];
    // Meta achievements have no "DifficultyDependent".
    EXPECT_FALSE(meta.m_DifficultyDependent);
    // The empty item in the middle becomes the default 900 and keeps its place between 7 and 9.
    // The default is applied per item, not appended to the end of the list.
    EXPECT_EQ(meta.m_Levels[2].m_AchievementsGained, (std::vector<int32>{7, 900, 9}));
    // The default for a gained achievement describes one entry, not a list, so Bronze, which is
    // not named, has no entries.
    EXPECT_TRUE(meta.m_Levels[0].m_AchievementsGained.empty());

    EXPECT_EQ(*balancing->GetOrientTitles(), (std::vector<int32>{5, 333}));
    // None, Easy and Normal were 1, 2 and 3 in the parent. QuestPoints is present in the child, so
    // the unnamed rows are zeroed.
    for (int32 i = 0; i < 3; ++i) {
        EXPECT_EQ(balancing->GetQuestPoints(i), 0);
    }
    EXPECT_EQ(balancing->GetQuestPoints(3), 40);
}

// --- player appearance -------------------------------------------------------

TEST_F(BalancingSetupTest, PlayerAppearanceListsReadFromTheirDefaults)
{
    // A portrait costs 5 by default and has a default precondition list with one empty item. That
    // item takes 800 from ContainerValues, so the default list is {800}.
    ReadClassDefaults("<PlayerPortraits><ContainerValues><Preconditions><Achievement>800</Achievement>"
                      "</Preconditions></ContainerValues><Costs>5</Costs><Preconditions><Item></Item></Preconditions>"
                      "</PlayerPortraits><PlayerEmblems><TextureFileName>default.dds</TextureFileName>"
                      "</PlayerEmblems><PlayerColors><Costs>1</Costs></PlayerColors>"
                      "<PlayerOrnaments><Image>orn</Image></PlayerOrnaments>");
    SPropertyTestChain chain = Chain(
        "<PlayerColors><Item><Color>1</Color></Item></PlayerColors>",
        "<PlayerPortraits><Item><Portrait>10</Portrait><Costs>0</Costs><Preconditions><Item><Achievement>1"
        "</Achievement></Item><Item><Achievement>2</Achievement></Item></Preconditions><Tooltip>11</Tooltip></Item>"
        "<Item><Portrait>12</Portrait></Item></PlayerPortraits><PlayerColors></PlayerColors>"
        "<PlayerEmblems><Item><Emblem>e1</Emblem><Costs>3</Costs><TextureFileName>e1.dds</TextureFileName>"
        "<IconGUID>13</IconGUID></Item><Item><Emblem>e2</Emblem></Item></PlayerEmblems>"
        "<PlayerOrnaments><Item><Ornament>14</Ornament><Costs>2</Costs><Image>o.dds</Image></Item><Item><Image>"
        "</Image></Item></PlayerOrnaments>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    const std::vector<SBalancingPlayerPortrait>& portraits = *balancing->GetPlayerPortraits();
    ASSERT_EQ(portraits.size(), 2u);
    EXPECT_EQ(portraits[0].m_Portrait, 10);
    // An explicit 0 has to win over the default cost of 5; zero is a value here and does not mean
    // that the key is missing.
    EXPECT_EQ(portraits[0].m_Costs, 0);
    // A Preconditions element in the item replaces the default list, so 800 is not kept in front
    // of 1 and 2.
    EXPECT_EQ(portraits[0].m_Preconditions, (std::vector<int32>{1, 2}));
    EXPECT_EQ(portraits[0].m_Tooltip, 11);
    EXPECT_EQ(portraits[1].m_Costs, 5);
    // The second portrait has no Preconditions element and therefore receives the complete default
    // list.
    EXPECT_EQ(portraits[1].m_Preconditions, std::vector<int32>{800});
    // The parent has one color. The child's empty PlayerColors element clears the list, although a
    // class default exists for the cost of a color.
    EXPECT_TRUE(balancing->GetPlayerColors()->empty());
    const std::vector<SBalancingPlayerEmblem>& emblems = *balancing->GetPlayerEmblems();
    ASSERT_EQ(emblems.size(), 2u);
    EXPECT_EQ(Text(emblems[0].m_Emblem), "e1");
    EXPECT_EQ(emblems[0].m_Costs, 3);
    EXPECT_EQ(Text(emblems[0].m_TextureFileName), "e1.dds");
    EXPECT_EQ(emblems[0].m_IconGUID, 13);
    EXPECT_EQ(Text(emblems[1].m_TextureFileName), "default.dds");
    const std::vector<SBalancingPlayerOrnament>& ornaments = *balancing->GetPlayerOrnaments();
    ASSERT_EQ(ornaments.size(), 2u);
    EXPECT_EQ(ornaments[0].m_Ornament, 14);
    EXPECT_EQ(ornaments[0].m_Costs, 2);
    EXPECT_EQ(Text(ornaments[0].m_Image), "o.dds");
    // A present empty text element empties the default's text.
    EXPECT_EQ(Text(ornaments[1].m_Image), "");

    // The color is stored in a signed 32-bit field. -65536 has the bit pattern 0xFFFF0000, so the
    // sign has to survive reading.
    SPropertyTestChain colors = Chain("", "<PlayerColors><Item><Color>-65536</Color><Name>7</Name></Item>"
                                          "</PlayerColors>");
    const std::vector<SBalancingPlayerColor>& list = *colors.m_pAsset->GetBalancing()->GetPlayerColors();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].m_Color, -65536);
    EXPECT_EQ(list[0].m_Costs, 1);
    EXPECT_EQ(list[0].m_Name, 7);
}

// --- music, sounds, audio feedback and effects -------------------------------

TEST_F(BalancingSetupTest, SoundBlocksReadEveryKey)
{
    // One key in each of two blocks gets a default, and the chain below leaves out exactly those
    // two keys.
    ReadClassDefaults("<MusicLists><EventFireStopCount>2</EventFireStopCount></MusicLists>"
                      "<GlobalSounds><SoundGateClose>66</SoundGateClose></GlobalSounds>");
    // The music values count upwards in the order of the array below, with 10 skipped where
    // EventFireStopCount is missing. A distinct number per key is what exposes two swapped fields.
    SPropertyTestChain chain = Chain(
        "<EventAmbients><AmbientFire>5</AmbientFire></EventAmbients>",
        "<MusicLists><CombatLandMusic>1</CombatLandMusic><CombatWaterMusic>2</CombatWaterMusic><EventTwisterMusic>3"
        "</EventTwisterMusic><EventSandStormMusic>4</EventSandStormMusic><EventStormMusic>5</EventStormMusic>"
        "<EventPlagueMusic>6</EventPlagueMusic><EventFireMusic>7</EventFireMusic><MusicSelectionTimeout>8"
        "</MusicSelectionTimeout><EventFireStartCount>9</EventFireStartCount><EventPlagueStartCount>11"
        "</EventPlagueStartCount><EventPlagueStopCount>12</EventPlagueStopCount><EventMusicChangeTime>13"
        "</EventMusicChangeTime></MusicLists>"
        "<EventAmbients><AmbientPlague>1</AmbientPlague><AmbientProtest>3</AmbientProtest><AmbientDemonstration>4"
        "</AmbientDemonstration><AmbientTwster>5</AmbientTwster><AmbientSandstorm>6</AmbientSandstorm>"
        "<AmbientThunderstorm>7</AmbientThunderstorm><AmbientLandCombat>8</AmbientLandCombat><AmbientWaterCombat>9"
        "</AmbientWaterCombat></EventAmbients>"
        "<GlobalSounds><SoundFireSmall>1</SoundFireSmall><SoundFireMedium>2</SoundFireMedium><SoundFireBig>3"
        "</SoundFireBig><SoundRiverNorth>4</SoundRiverNorth><SoundRiverSouth>5</SoundRiverSouth><SoundCoastNorth>6"
        "</SoundCoastNorth><SoundCoastSouth>7</SoundCoastSouth><SoundGateOpen>8</SoundGateOpen></GlobalSounds>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    const SBalancingMusicLists& m = *balancing->GetMusicLists();
    const int32 music[] = {m.m_CombatLandMusic,     m.m_CombatWaterMusic,    m.m_EventTwisterMusic,
                           m.m_EventSandStormMusic, m.m_EventStormMusic,     m.m_EventPlagueMusic,
                           m.m_EventFireMusic,      m.m_MusicSelectionTimeout, m.m_EventFireStartCount,
                           m.m_EventFireStopCount,  m.m_EventPlagueStartCount, m.m_EventPlagueStopCount,
                           m.m_EventMusicChangeTime};
    // The tenth entry is 2, the class default for EventFireStopCount; the others are the numbers
    // from the text.
    const int32 expectedMusic[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 11, 12, 13};
    for (int32 i = 0; i < 13; ++i) {
        EXPECT_EQ(music[i], expectedMusic[i]) << i;
    }
    const SBalancingEventAmbients& a = *balancing->GetEventAmbients();
    const int32 ambients[] = {a.m_AmbientPlague,    a.m_AmbientFire,        a.m_AmbientProtest,
                              a.m_AmbientDemonstration, a.m_AmbientTwster, a.m_AmbientSandstorm,
                              a.m_AmbientThunderstorm, a.m_AmbientLandCombat, a.m_AmbientWaterCombat};
    // A present block starts from the class default, not the parent's 5.
    const int32 expectedAmbients[] = {1, 0, 3, 4, 5, 6, 7, 8, 9};
    for (int32 i = 0; i < 9; ++i) {
        EXPECT_EQ(ambients[i], expectedAmbients[i]) << i;
    }
    const SBalancingGlobalSounds& g = *balancing->GetGlobalSounds();
    const int32 sounds[] = {g.m_SoundFireSmall,  g.m_SoundFireMedium, g.m_SoundFireBig,
                            g.m_SoundRiverNorth, g.m_SoundRiverSouth, g.m_SoundCoastNorth,
                            g.m_SoundCoastSouth, g.m_SoundGateOpen,   g.m_SoundGateClose};
    // The loop stops after eight sounds because SoundGateClose, the ninth, is not in the text and
    // is checked on its own against its default of 66.
    for (int32 i = 0; i < 8; ++i) {
        EXPECT_EQ(sounds[i], i + 1) << i;
    }
    EXPECT_EQ(sounds[8], 66);

    // The same parent as above, but with no EventAmbients element in the child, so the 5 for
    // AmbientFire is inherited.
    SPropertyTestChain inherited = Chain("<EventAmbients><AmbientFire>5</AmbientFire></EventAmbients>", "");
    EXPECT_EQ(inherited.m_pAsset->GetBalancing()->GetEventAmbients()->m_AmbientFire, 5);
    auto parentless = Parentless("");
    EXPECT_EQ(parentless->GetBalancing()->GetGlobalSounds()->m_SoundGateClose, 66);
}

TEST_F(BalancingSetupTest, InGameAudioFeedbackReadsItsLevelTables)
{
    // Two defaults exist for the audio ids. The inner one gives 100 to each satisfaction of a
    // table that is being read. The outer one is a complete level table, in which happy is 200 and
    // the rest are 100. Which of them applies depends on whether the level is named.
    ReadClassDefaults("<InGameAudioFeedback><ContainerValues><ResidentFeedback><ContainerValues>"
                      "<ResidentSatisfaction><AudioID>100</AudioID></ResidentSatisfaction></ContainerValues>"
                      "<ResidentSatisfaction><happy><AudioID>200</AudioID></happy></ResidentSatisfaction>"
                      "</ResidentFeedback></ContainerValues><MinPause>1000</MinPause></InGameAudioFeedback>");
    const std::string parent = "<InGameAudioFeedback><ResidentFeedback><Peasant><ResidentSatisfaction><none>"
                               "<AudioID>7</AudioID></none></ResidentSatisfaction></Peasant></ResidentFeedback>"
                               "</InGameAudioFeedback>";
    // Citizen is named with one satisfaction, Patrician is named but empty, and the other levels
    // are left out. That gives the three cases checked below.
    SPropertyTestChain chain = Chain(
        parent, "<InGameAudioFeedback><ResidentFeedback><Citizen><ResidentSatisfaction><very_unhappy><AudioID>5"
                "</AudioID></very_unhappy></ResidentSatisfaction></Citizen><Patrician></Patrician>"
                "</ResidentFeedback><MaxDistance>40960</MaxDistance><MaxPause>3000</MaxPause><FeedbackVolume>80"
                "</FeedbackVolume><FeedbackEventChance>1024</FeedbackEventChance><FeedbackMeshChance>2048"
                "</FeedbackMeshChance><FeedbackResidentChance>4096</FeedbackResidentChance><EventRadius>8192"
                "</EventRadius></InGameAudioFeedback>");
    const SBalancingInGameAudioFeedback& f = *chain.m_pAsset->GetBalancing()->GetInGameAudioFeedback();
    const int32 happy = ResidentSatisfactionFromName("happy", -1);
    const int32 veryUnhappy = ResidentSatisfactionFromName("very_unhappy", -1);
    EXPECT_EQ(f.m_ResidentFeedback[Level("Citizen")].m_AudioID[veryUnhappy], 5);
    // Citizen is named, so its other satisfactions start from the inner default of 100 and not
    // from the 200 of the default level table.
    EXPECT_EQ(f.m_ResidentFeedback[Level("Citizen")].m_AudioID[happy], 100);
    // Unnamed levels take the default level table.
    for (const char* level : {"Peasant", "Nobleman"}) {
        SCOPED_TRACE(level);
        // Row 0 is the satisfaction "none", for which the parent gave Peasant 7. The 100 shows
        // that this value was dropped along with the parent's table.
        EXPECT_EQ(f.m_ResidentFeedback[Level(level)].m_AudioID[0], 100);
        EXPECT_EQ(f.m_ResidentFeedback[Level(level)].m_AudioID[happy], 200);
    }
    // A level element without "ResidentSatisfaction" has the default audio id everywhere.
    EXPECT_EQ(f.m_ResidentFeedback[Level("Patrician")].m_AudioID[happy], 100);
    EXPECT_EQ(f.m_MaxDistance, 40960);
    // MinPause is the one number of the block missing from the child, so it comes from the class
    // default.
    EXPECT_EQ(f.m_MinPause, 1000);
    EXPECT_EQ(f.m_MaxPause, 3000);
    EXPECT_EQ(f.m_FeedbackVolume, 80);
    EXPECT_EQ(f.m_FeedbackEventChance, 1024);
    EXPECT_EQ(f.m_FeedbackMeshChance, 2048);
    EXPECT_EQ(f.m_FeedbackResidentChance, 4096);
    EXPECT_EQ(f.m_EventRadius, 8192);

    // Without "ResidentFeedback" every audio id is the class default again.
    SPropertyTestChain reset = Chain(parent, "<InGameAudioFeedback></InGameAudioFeedback>");
    EXPECT_EQ(reset.m_pAsset->GetBalancing()->GetInGameAudioFeedback()->m_ResidentFeedback[Level("Peasant")]
                  .m_AudioID[0],
              100);
    SPropertyTestChain inherited = Chain(parent, "");
    EXPECT_EQ(inherited.m_pAsset->GetBalancing()->GetInGameAudioFeedback()->m_ResidentFeedback[Level("Peasant")]
                  .m_AudioID[0],
              7);
}

TEST_F(BalancingSetupTest, EffectConfigRowsStartFromTheDefaultRow)
{
    ReadClassDefaults("<EffectConfig><FileName>def.fx</FileName><Sound>3</Sound></EffectConfig>");
    // The parent changes Explosion and the child names another effect, so the parent's 9 must be
    // gone once the child's table is present.
    SPropertyTestChain chain =
        Chain("<EffectConfig><Explosion><Sound>9</Sound></Explosion></EffectConfig>",
              "<EffectConfig><Segnung><FileName>bless.fx</FileName><Sound>-1</Sound></Segnung></EffectConfig>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    const int32 segnung = SpecialImpactFromName("Segnung", -1);
    EXPECT_EQ(Text(balancing->GetEffectConfig(segnung)->m_FileName), "bless.fx");
    // -1 is read and stored like any other number; it does not count as missing and does not fall
    // back to the default sound 3.
    EXPECT_EQ(balancing->GetEffectConfig(segnung)->m_Sound, -1);
    // Explosion was set in the parent and TrebuchetImpact in neither text. They end up equal, both
    // as copies of the default row.
    for (const char* name : {"Explosion", "TrebuchetImpact"}) {
        SCOPED_TRACE(name);
        const SBalancingEffectConfig& row = *balancing->GetEffectConfig(SpecialImpactFromName(name, -1));
        EXPECT_EQ(Text(row.m_FileName), "def.fx");
        EXPECT_EQ(row.m_Sound, 3);
    }
    auto parentless = Parentless("");
    EXPECT_EQ(parentless->GetBalancing()->GetEffectConfig(2)->m_Sound, 3);
}

// --- tournament, item targets and limits -------------------------------------

TEST_F(BalancingSetupTest, TournamentBlockAndItsCostList)
{
    // The 50 under ContainerValues fills an item that has no guid, while the list beside it, {1},
    // is used when the whole cost list is missing.
    ReadClassDefaults("<Tournament><ContainerValues><TournamentCostGUIDs><guid>50</guid></TournamentCostGUIDs>"
                      "</ContainerValues><MinHonour>2</MinHonour><TournamentCostGUIDs><Item><guid>1</guid></Item>"
                      "</TournamentCostGUIDs></Tournament>");
    SPropertyTestChain chain = Chain(
        "", "<Tournament><TournamentRoundCount>3</TournamentRoundCount><TournamentCooldown>60000</TournamentCooldown>"
            "<MaxHonour>9</MaxHonour><HonourPerResident>2048</HonourPerResident><TournamentCostGUIDs><Item><guid>7"
            "</guid></Item><Item></Item></TournamentCostGUIDs><TournamentDuration>30000</TournamentDuration>"
            "</Tournament>");
    const SBalancingTournament& t = *chain.m_pAsset->GetBalancing()->GetTournament();
    EXPECT_EQ(t.m_TournamentRoundCount, 3);
    EXPECT_EQ(t.m_TournamentCooldown, 60000);
    // MinHonour is absent from the block and keeps its default of 2, although MaxHonour next to it
    // was read.
    EXPECT_EQ(t.m_MinHonour, 2);
    EXPECT_EQ(t.m_MaxHonour, 9);
    EXPECT_EQ(t.m_HonourPerResident, 2048);
    // The first item brings 7, and the empty second one is filled with the item default 50. The
    // default list {1} plays no part once a list is present.
    EXPECT_EQ(t.m_TournamentCostGUIDs, (std::vector<int32>{7, 50}));
    EXPECT_EQ(t.m_TournamentDuration, 30000);

    // The block is present without a cost list, so the default list {1} applies. In the chain
    // after it the list itself is present and empty, and the result is no costs at all.
    SPropertyTestChain defaulted = Chain("", "<Tournament></Tournament>");
    EXPECT_EQ(defaulted.m_pAsset->GetBalancing()->GetTournament()->m_TournamentCostGUIDs, std::vector<int32>{1});
    SPropertyTestChain emptied = Chain("", "<Tournament><TournamentCostGUIDs></TournamentCostGUIDs></Tournament>");
    EXPECT_TRUE(emptied.m_pAsset->GetBalancing()->GetTournament()->m_TournamentCostGUIDs.empty());
}

TEST_F(BalancingSetupTest, ItemTargetsMoraleAndGlobalLimits)
{
    // Object 5 fills an empty item and {1} is the list for a category that is not named. For
    // CheckBuildmenuGuids the 8 likewise fills an item, and does not make a default list by
    // itself.
    ReadClassDefaults("<ItemTargetCategories><ContainerValues><GUIDs><Object>5</Object></GUIDs></ContainerValues>"
                      "<GUIDs><Item><Object>1</Object></Item></GUIDs></ItemTargetCategories>"
                      "<CheckBuildmenuGuids><guid>8</guid></CheckBuildmenuGuids>"
                      "<MaxMorale><MoraleBlocker><Burning>40</Burning></MoraleBlocker></MaxMorale>");
    SPropertyTestChain chain = Chain(
        "<MaxCSPsPerWorldSize><Small>1</Small><Medium>2</Medium></MaxCSPsPerWorldSize>"
        "<ItemTargetCategories><Ships><GUIDs><Item><Object>99</Object></Item></GUIDs></Ships></ItemTargetCategories>",
        "<EscortGroupRadius>81920</EscortGroupRadius><ItemTargetCategories><Ships><GUIDs><Item><Object>10</Object>"
        "</Item><Item></Item></GUIDs></Ships></ItemTargetCategories><CheckBuildmenuGuids><Item><guid>3</guid>"
        "</Item><Item></Item></CheckBuildmenuGuids><MaxMorale><Citizen><MoraleBlocker><CriticalMissing>10"
        "</CriticalMissing><Infected>20</Infected><Sandstorm>30</Sandstorm><EnemyMilitary>40</EnemyMilitary>"
        "<MoraleDemandMissing>50</MoraleDemandMissing></MoraleBlocker></Citizen><Patrician></Patrician></MaxMorale>"
        "<MaxCSPsPerWorldSize><Large>3</Large></MaxCSPsPerWorldSize><GroupSelectionInterval>400"
        "</GroupSelectionInterval>");
    const CPropertyDataBalancing* balancing = chain.m_pAsset->GetBalancing();
    EXPECT_EQ(balancing->GetEscortGroupRadius(), 81920);
    const int32 ships = UpgradeTargetFromName("Ships", -1);
    EXPECT_EQ(balancing->GetItemTargetCategory(ships)->m_GUIDs, (std::vector<int32>{10, 5}));
    // The other categories are not named in the child, so each takes the default list {1}.
    for (int32 i = 0; i < kUpgradeTargetCount; ++i) {
        if (i != ships) {
            EXPECT_EQ(balancing->GetItemTargetCategory(i)->m_GUIDs, std::vector<int32>{1}) << i;
        }
    }
    EXPECT_EQ(*balancing->GetCheckBuildmenuGuids(), (std::vector<int32>{3, 8}));
    const SBalancingMaxMorale& citizen = *balancing->GetMaxMorale(Level("Citizen"));
    // Burning, the second entry, is missing from Citizen and is 0, not the default 40: a
    // MoraleBlocker element zeroes the row before it is read. The array needs one entry per
    // blocker, as the loop runs to kMoraleBlockerCount.
    const int32 expected[] = {10, 0, 20, 30, 40, 50};
    for (int32 i = 0; i < kMoraleBlockerCount; ++i) {
        EXPECT_EQ(citizen.m_Limits[i], expected[i]) << i;
    }
    // A level without "MoraleBlocker", or not named, keeps the default row.
    for (const char* level : {"Patrician", "Peasant"}) {
        SCOPED_TRACE(level);
        // Here the 40 does appear. Patrician is named without a MoraleBlocker element and Peasant
        // is not named, so neither row is zeroed.
        EXPECT_EQ(balancing->GetMaxMorale(Level(level))->m_Limits[MoraleBlockerFromName("Burning", -1)], 40);
        EXPECT_EQ(balancing->GetMaxMorale(Level(level))->m_Limits[0], 0);
    }
    // Small and Medium were 1 and 2 in the parent and are zeroed because the child's table names
    // Large alone. One entry is needed for each of the kWorldSizeCount sizes.
    const int32 maxCsps[] = {0, 0, 3, 0};
    for (int32 i = 0; i < kWorldSizeCount; ++i) {
        EXPECT_EQ(balancing->GetMaxCSPsPerWorldSize(i), maxCsps[i]) << i;
    }
    EXPECT_EQ(balancing->GetGroupSelectionInterval(), 400);

    // Without the element in the child, Ships keeps the parent's list {99}; neither the default
    // item nor the default list touches it.
    SPropertyTestChain inherited = Chain(
        "<ItemTargetCategories><Ships><GUIDs><Item><Object>99</Object></Item></GUIDs></Ships></ItemTargetCategories>",
        "");
    EXPECT_EQ(inherited.m_pAsset->GetBalancing()->GetItemTargetCategory(ships)->m_GUIDs, std::vector<int32>{99});
}

// With nothing named and no parent, each part falls back to its class default, and the parts
// without one are empty or 0.
TEST_F(BalancingSetupTest, AnEmptyGroupResetsToTheClassDefaults)
{
    ReadClassDefaults("<EndlessGamePresets><StartCredit>Plenty</StartCredit></EndlessGamePresets>"
                      "<GameCreateParameters><StartCredit><Spare>10</Spare></StartCredit></GameCreateParameters>"
                      "<DifficultyPoints><Fire><True>3</True></Fire></DifficultyPoints>"
                      "<MusicLists><CombatLandMusic>4</CombatLandMusic></MusicLists>"
                      "<Tournament><MaxHonour>5</MaxHonour></Tournament>"
                      "<MaxMorale><MoraleBlocker><Infected>6</Infected></MoraleBlocker></MaxMorale>");
    auto container = Parentless("");
    const CPropertyDataBalancing* b = container->GetBalancing();
    // Asserted, since the lines below dereference the pointer and a null would end the test
    // program instead of failing this one test.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetEndlessGamePreset(0)->m_StartCredit, 2);
    // The default for Spare lands in row 0 of the credit table, while the preset above stores the
    // position of Plenty, which is 2.
    EXPECT_EQ(b->GetGameCreateParameters()->m_StartCredit[0], 10);
    EXPECT_EQ(b->GetDifficultyPoints()->m_Fire[1], 3);
    EXPECT_EQ(b->GetMusicLists()->m_CombatLandMusic, 4);
    EXPECT_EQ(b->GetTournament()->m_MaxHonour, 5);
    // A default for MaxMorale is a single row shared by the levels, so a level picked by number
    // shows it too. Limit 2 is Infected.
    EXPECT_EQ(b->GetMaxMorale(10)->m_Limits[2], 6);
    EXPECT_TRUE(b->GetMedals()->empty());
    EXPECT_TRUE(b->GetPlayerColors()->empty());
    EXPECT_TRUE(b->GetCheckBuildmenuGuids()->empty());
    EXPECT_EQ(b->GetQuestPoints(3), 0);
    EXPECT_EQ(b->GetEscortGroupRadius(), 0);
}

// Checks that inherited lists belong to the child, including lists held inside other elements:
// preconditions in a portrait, and conditions in a level of a medal.
TEST_F(BalancingSetupTest, ChildCopiesTheParentsListsDeeply)
{
    auto parent = std::make_unique<CPropertyDataContainer>(nullptr, false);
    // The parent is filled before the child is created from it, so that there is something to take
    // over.
    ReadGroups(*parent, "<Balancing><PlayerPortraits><Item><Preconditions><Item><Achievement>4</Achievement></Item>"
                        "</Preconditions></Item></PlayerPortraits><Medals><Item><Levels><Gold><Conditions><Item>"
                        "<Value>6</Value></Item></Conditions></Gold></Levels></Item></Medals></Balancing>");
    auto child = std::make_unique<CPropertyDataContainer>(parent.get(), true);
    // The group is present but names nothing, so the portraits and medals seen below can come from
    // the parent alone.
    ReadGroups(*child, "<Balancing></Balancing>");
    // Destroying the parent before the first look at the child is the point of the test. If the
    // child shared any list with it, the reads below would touch freed memory, so this line has to
    // stay ahead of them.
    parent.reset();
    const CPropertyDataBalancing* b = child->GetBalancing();
    ASSERT_EQ(b->GetPlayerPortraits()->size(), 1u);
    EXPECT_EQ((*b->GetPlayerPortraits())[0].m_Preconditions, std::vector<int32>{4});
    ASSERT_EQ(b->GetMedals()->size(), 1u);
    // Level 2 is Gold. The size is asserted at each depth before the next subscript, as indexing
    // an empty vector is undefined.
    ASSERT_EQ((*b->GetMedals())[0].m_Levels[2].m_Conditions.size(), 1u);
    EXPECT_EQ((*b->GetMedals())[0].m_Levels[2].m_Conditions[0].m_Value, 6);
}
