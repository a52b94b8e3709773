/*
 * Fills the game set-up, achievement, player profile, audio and tournament records of the
 * balancing data from keyed properties, with one reader function for each kind of record. Plain
 * keys go straight to PropertyRead, while lists, rows and tables go through BalancingRead, often
 * with a starting value taken from the shared class defaults. ClassDefaults fills those shared
 * defaults with the same record readers, working from the innermost value outwards. It has to run
 * before ordinary records are read for its values to reach them, because the readers use whatever
 * the defaults object holds at the time of the call.
 */
#include "data/BalancingSetupReading.h"

#include "data/BalancingReading.h"
#include "data/PropertyDataValues.h"
#include "data/PropertyGroupsBalancing.h"

#include <initializer_list>

namespace {

using BalancingRead::ContainerValues;
using BalancingRead::ReadInts;
using BalancingRead::SIntKey;

// Hands out a reference to the shared object, not a copy, so a default written during
// ClassDefaults is seen by the very next reader that asks for it. The reference is not const, and
// the victory quest step in ClassDefaults writes through it.
SBalancingClassDefaults& Defaults()
{
    return CPropertyDataBalancing::GetClassDefaults();
}


// A choice field: the text is looked up in the option's name list.
struct SChoiceKey {
    const char* m_Key;
    // Points into the record being filled, so the record must outlive the ReadChoices call. The
    // entries are built in place at the call and gone after it.
    int32* m_Value;
    // Taken as the address of what the table function returns, so those functions have to return a
    // reference to a lasting table and not a temporary.
    const SEnumNameTable* m_Table;
};
// Reads the choices one after another in the order of the list. Key, field and name table travel
// together in one entry, so a field cannot be paired with a neighbour's table by a shift in
// position, as could happen with three parallel lists.
void ReadChoices(CInOut& ar, std::initializer_list<SChoiceKey> keys)
{
    for (const SChoiceKey& key : keys) {
        PropertyRead::Enum(ar, key.m_Key, *key.m_Value, *key.m_Table);
    }
}

// A list of GUIDs, each item holding one key.
void GuidList(CInOut& ar, const char* key, std::vector<int32>& list, int32 defaultGuid, const char* itemKey)
{
    // The lambda copies only the itemKey pointer, which is enough because it is used during this
    // call and the callers pass string literals. The item key differs from list to list, for
    // instance "AchievementGUID" for meta levels but "Object" for target categories, and
    // ClassDefaults must use the same item key when it reads the matching default.
    BalancingRead::ItemList(ar, key, list, defaultGuid,
                            [itemKey](CInOut& a, int32& guid) { PropertyRead::Int(a, itemKey, guid); });
}

// The key is a parameter because a load sits under "ShipLoad" in a start ship but under
// "StartLoad" in a warehouse option. In both places the amounts form a row over ProductTable, so
// m_Amounts has to fit that table.
void ReadGoodsLoad(CInOut& ar, const char* key, SBalancingGoodsLoad& load)
{
    BalancingRead::ClearedRow(ar, key, ProductTable(), load.m_Amounts);
}

// --- game set-up ---------------------------------------------------------------

void ReadComputerPlayer(CInOut& ar, SBalancingPresetComputerPlayer& player)
{
    PropertyRead::Enum(ar, "Difficulty", player.m_Difficulty, ProfileDifficultyTable());
    PropertyRead::Int(ar, "Profile", player.m_Profile);
    PropertyRead::Enum(ar, "StartOption", player.m_StartOption, StartOptionTable());
}

// Reads one entry of a ship list. It also fills the default entry in ClassDefaults, so a key added
// here can be given a default without further code.
void ReadStartShip(CInOut& ar, SBalancingStartShipEntry& entry)
{
    PropertyRead::Int(ar, "ShipType", entry.m_ShipType);
    ReadGoodsLoad(ar, "ShipLoad", entry.m_ShipLoad);
}

// Works on a whole list, since one StartShips option stands for a list of ships and not a single
// one. New entries get m_StartShipEntry as their default, which is why ClassDefaults reads that
// entry before it calls this function for the default list.
void ReadShipList(CInOut& ar, std::vector<SBalancingStartShipEntry>& list)
{
    BalancingRead::ItemList(ar, "ShipConfig", list, Defaults().m_StartShipEntry, ReadStartShip);
}

void ReadItemPools(CInOut& ar, SBalancingStartItemPools& pools)
{
    ReadInts(ar, {{"ShipItemPool", &pools.m_ShipItemPool}, {"WarehouseItemPool", &pools.m_WarehouseItemPool}});
}

// The thirteen victory-condition tables in key order, with their choice lists.
struct SVictoryTable {
    const char* m_Key;
    int32* m_Rows;
    const SEnumNameTable* m_Table;
};
// Walks the victory tables for two callers: GameCreateParameters, which fills the rows, and
// ClassDefaults, which needs just key and index. Sharing the walk keeps the index of a key equal
// in both. The visitor is a plain function pointer, so a lambda passed here cannot capture
// anything and has to reach the defaults through Defaults().
void ForVictoryTables(SBalancingGameCreateParameters& b, void (*visit)(CInOut&, const SVictoryTable&, int32),
                      CInOut& ar)
{
    // The position in this array is the slot in m_VictoryQuests. "VCSurvivor" has index 0,
    // "VCMonumentBuilt" index 3 and "VCEmperorAndSultanQuestsFinished" index 12. Moving a row
    // therefore moves its default quest to another slot. The array is built anew for each call
    // because its row pointers lead into the record b.
    const SVictoryTable tables[] = {
        {"VCSurvivor", b.m_VCSurvivor, &VictorySwitchTable()},
        {"VCAllianceWithAllCSPs", b.m_VCAllianceWithAllCSPs, &VictorySwitchTable()},
        {"VCAllHonourUnlocks", b.m_VCAllHonourUnlocks, &VictorySwitchTable()},
        {"VCMonumentBuilt", b.m_VCMonumentBuilt, &VictoryMonumentTable()},
        {"VCGoldEarned", b.m_VCGoldEarned, &VictoryAmountTable()},
        {"VCInhabitants", b.m_VCInhabitants, &VictoryAmountTable()},
        {"VCQuestsFinished", b.m_VCQuestsFinished, &VictoryAmountTable()},
        {"VCShipsDestroyed", b.m_VCShipsDestroyed, &VictoryAmountTable()},
        {"VCEnvoys", b.m_VCEnvoys, &VictoryAmountTable()},
        {"VCNobleman", b.m_VCNobleman, &VictoryAmountTable()},
        {"VCEmperorQuestsFinished", b.m_VCEmperorQuestsFinished, &VictoryAmountTable()},
        {"VCSultanQuestsFinished", b.m_VCSultanQuestsFinished, &VictoryAmountTable()},
        {"VCEmperorAndSultanQuestsFinished", b.m_VCEmperorAndSultanQuestsFinished, &VictoryAmountTable()},
    };
    // Keeps the index handed to the visitor within m_VictoryQuests: a row added above without a
    // matching slot stops the build. It compares the counts only, so it does not notice a changed
    // order.
    static_assert(sizeof(tables) / sizeof(tables[0]) ==
                  sizeof(SBalancingClassDefaults::m_VictoryQuests) / sizeof(int32));
    int32 index = 0;
    for (const SVictoryTable& table : tables) {
        // The index goes up after it is passed on, so the first table is visited with 0 and the
        // last with 12.
        visit(ar, table, index++);
    }
}

// --- achievements ------------------------------------------------------------

void ReadCondition(CInOut& ar, SBalancingAchievementCondition& condition)
{
    PropertyRead::Enum(ar, "ValueType", condition.m_ValueType, QuestConditionTable());
    PropertyRead::Text(ar, "ValueTypeParameter", condition.m_ValueTypeParameter);
    PropertyRead::Enum(ar, "Context", condition.m_Context, StatisticContextTable());
    PropertyRead::Enum(ar, "Relation", condition.m_Relation, ComparisonTable());
    PropertyRead::Int(ar, "Value", condition.m_Value);
    PropertyRead::Enum(ar, "Difficulty", condition.m_Difficulty, AchievementDifficultyTable());
    PropertyRead::Int(ar, "ConditionText", condition.m_ConditionText);
}

// Reads the part that total, game and meta levels have in common. Their readers call it first and
// then add their own keys.
void ReadLevelBase(CInOut& ar, SBalancingAchievementLevelBase& level)
{
    PropertyRead::Int(ar, "Name", level.m_Name);
    PropertyRead::Text(ar, "Image", level.m_Image);
    PropertyRead::Int(ar, "Points", level.m_Points);
    PropertyRead::Int(ar, "ConditionText", level.m_ConditionText);
}

void ReadTotalLevel(CInOut& ar, SBalancingTotalAchievementLevel& level)
{
    ReadLevelBase(ar, level);
    // These keys are all plain integers, so one list serves them. A new total statistic needs its
    // key and field here only, since the default level is read by this same function.
    ReadInts(ar, {{"SumSunkShips", &level.m_SumSunkShips},
                  {"SumSolvedQuests", &level.m_SumSolvedQuests},
                  {"MaxHonourGained", &level.m_MaxHonourGained},
                  {"MaxAmbassadorsCount", &level.m_MaxAmbassadorsCount},
                  {"MaxInhabitantsCount", &level.m_MaxInhabitantsCount},
                  {"MaxCapitalReached", &level.m_MaxCapitalReached},
                  {"MaxNoblemenCount", &level.m_MaxNoblemenCount},
                  {"SumPlayingTime", &level.m_SumPlayingTime}});
}

// MetropolisStateReached is a flag and so stands apart from the integer lists around it. The same
// reader fills m_GameAchievementLevel in ClassDefaults, which gives every key here a place for its
// default.
void ReadGameLevel(CInOut& ar, SBalancingGameAchievementLevel& level)
{
    ReadLevelBase(ar, level);
    PropertyRead::Int(ar, "AllGoodsInAWarehouse", level.m_AllGoodsInAWarehouse);
    PropertyRead::Flag(ar, "MetropolisStateReached", level.m_MetropolisStateReached);
    ReadInts(ar, {{"PresetCompleted", &level.m_PresetCompleted},
                  {"MissionCompleted", &level.m_MissionCompleted},
                  {"BeggarsCount", &level.m_BeggarsCount}});
}

// Beyond the common part, a meta level holds a list of achievement GUIDs. Its items take
// m_AchievementGained as their default, so in ClassDefaults that value is read before this
// function runs on the default level.
void ReadMetaLevel(CInOut& ar, SBalancingMetaAchievementLevel& level)
{
    ReadLevelBase(ar, level);
    GuidList(ar, "AchievementsGained", level.m_AchievementsGained, Defaults().m_AchievementGained, "AchievementGUID");
}

// Reads the same four keys as ReadLevelBase, but one by one into the medal's own level type. A
// change to the common keys of a level has to be made in both places if medals are to follow.
void ReadMedalLevel(CInOut& ar, SBalancingMedalLevel& level)
{
    PropertyRead::Int(ar, "Name", level.m_Name);
    PropertyRead::Text(ar, "Image", level.m_Image);
    PropertyRead::Int(ar, "Points", level.m_Points);
    PropertyRead::Int(ar, "ConditionText", level.m_ConditionText);
    // Conditions belong to the single level here, whereas a title keeps one list for the whole
    // record.
    BalancingRead::ItemList(ar, "Conditions", level.m_Conditions, Defaults().m_MedalCondition, ReadCondition);
}

// Every level starts as the default level; a present "Levels" reads the
// levels it names.
template <class TLevel, class TRead>
void ReadLevels(CInOut& ar, TLevel (&levels)[kMedalTierCount], const TLevel& defaultLevel, TRead&& readLevel)
{
    // The parameter is a reference to an array of exactly kMedalTierCount levels, so a record with
    // another number of levels does not compile. Levels and default must also share one type: a
    // game level cannot be given as the default of a total achievement.
    BalancingRead::DefaultedTable(ar, "Levels", MedalTierTable(), levels, defaultLevel, true, readLevel);
}

// Common reader for total, game and meta achievements, which differ only in their level type, in
// the default level and level reader that go with it, and in whether they know the
// DifficultyDependent key. The level type is deduced from both the record and the default, so a
// mismatch between them is caught by the compiler.
template <class TLevel, class TRead>
void ReadAchievement(CInOut& ar, SBalancingAchievementRecord<TLevel>& record, bool difficultyDependent,
                     const TLevel& defaultLevel, TRead&& readLevel)
{
    PropertyRead::Enum(ar, "Type", record.m_Type, AchievementTypeTable());
    PropertyRead::Enum(ar, "Group", record.m_Group, AchievementGroupTable());
    ReadInts(ar, {{"NameNone", &record.m_NameNone},
                  {"Description", &record.m_Description},
                  {"Statistics", &record.m_Statistics}});
    // Meta achievements pass false. For them the key is not looked up at all and
    // m_DifficultyDependent keeps the value it had before the call.
    if (difficultyDependent) {
        PropertyRead::Flag(ar, "DifficultyDependent", record.m_DifficultyDependent);
    }
    ReadLevels(ar, record.m_Levels, defaultLevel, readLevel);
    PropertyRead::Int(ar, "Tooltip", record.m_Tooltip);
}

} // namespace

namespace BalancingSetupRead {

// Reads one ready-made game. For most settings a preset stores a single choice out of a name
// table, where GameCreateParameters and DifficultyPoints hold a row with one value for each choice
// of that table. The same name table has to be used on both sides for the choices to mean the same
// thing.
void EndlessGamePreset(CInOut& ar, SBalancingEndlessGamePreset& p)
{
    ReadInts(ar, {{"Name", &p.m_Name}, {"Description", &p.m_Description}});
    PropertyRead::Text(ar, "Portrait", p.m_Portrait);
    ReadChoices(ar, {{"CorsairStrength", &p.m_CorsairStrength, &CorsairStrengthTable()},
                     {"WorldSize", &p.m_WorldSize, &WorldSizeTable()},
                     {"IslandSize", &p.m_IslandSize, &IslandSizeTable()},
                     {"Fertilities", &p.m_Fertilities, &FertilityAmountTable()},
                     {"Resources", &p.m_Resources, &ResourceAmountTable()},
                     {"DemolitionReturn", &p.m_DemolitionReturn, &DemolitionReturnTable()},
                     {"NeutralBuildingAmount", &p.m_NeutralBuildingAmount, &NeutralBuildingAmountTable()},
                     {"IslandDifficulty", &p.m_IslandDifficulty, &IslandDifficultyTable()},
                     {"QuestFrequency", &p.m_QuestFrequency, &QuestFrequencyTable()}});
    // Several disasters can be set at once, so they are read as a flag set and not as a choice.
    // This is also why the choices are split into more than one list: the reads follow the order
    // of the calls.
    PropertyRead::FlagSet(ar, "Disasters", CatastropheTable(), p.m_Disasters);
    ReadChoices(ar, {{"StartWithWarehouse", &p.m_StartWithWarehouse, &StartWithWarehouseTable()},
                     {"StartShips", &p.m_StartShips, &StartShipsTable()},
                     {"StartCredit", &p.m_StartCredit, &StartCreditTable()},
                     {"StartHonour", &p.m_StartHonour, &StartHonourTable()},
                     {"StartItems", &p.m_StartItems, &StartItemsTable()}});
    PropertyRead::Flag(ar, "DiscoveredMap", p.m_DiscoveredMap);
    // The victory keys are written out here because a preset holds one choice for each, not a row
    // as in ForVictoryTables. Note the key "VCAllianceWithAllCSP", which has no "s" at the end,
    // while the walk uses "VCAllianceWithAllCSPs". They are two different keys, and the spelling
    // of one must not be carried over to the other.
    ReadChoices(ar, {{"VCSurvivor", &p.m_VCSurvivor, &VictorySwitchTable()},
                     {"VCAllianceWithAllCSP", &p.m_VCAllianceWithAllCSP, &VictorySwitchTable()},
                     {"VCAllHonourUnlocks", &p.m_VCAllHonourUnlocks, &VictorySwitchTable()},
                     {"VCMonumentBuilt", &p.m_VCMonumentBuilt, &VictoryMonumentTable()},
                     {"VCGoldEarned", &p.m_VCGoldEarned, &VictoryAmountTable()},
                     {"VCInhabitants", &p.m_VCInhabitants, &VictoryAmountTable()},
                     {"VCQuestsFinished", &p.m_VCQuestsFinished, &VictoryAmountTable()},
                     {"VCShipsDestroyed", &p.m_VCShipsDestroyed, &VictoryAmountTable()},
                     {"VCEnvoys", &p.m_VCEnvoys, &VictoryAmountTable()},
                     {"VCNobleman", &p.m_VCNobleman, &VictoryAmountTable()},
                     {"VCEmperorQuestsFinished", &p.m_VCEmperorQuestsFinished, &VictoryAmountTable()},
                     {"VCSultanQuestsFinished", &p.m_VCSultanQuestsFinished, &VictoryAmountTable()},
                     {"VCEmperorAndSultanQuestsFinished", &p.m_VCEmperorAndSultanQuestsFinished,
                      &VictoryAmountTable()},
                     {"InitialTreaties", &p.m_InitialTreaties, &InitialTreatyTable()}});
    PropertyRead::Int(ar, "NarratorSoundGUID", p.m_NarratorSoundGUID);
    // The default for a computer player comes from the shared defaults, not from the preset being
    // read.
    BalancingRead::ItemList(ar, "ComputerPlayers", p.m_ComputerPlayers, Defaults().m_PresetComputerPlayer,
                            ReadComputerPlayer);
}

// Reads what each set-up choice stands for. Rows of plain numbers use ClearedRow, which is given
// no default. Tables whose cells are loads, ship lists, item pools, quests, profiles or treaties
// are given one from the class defaults, and each of those has a matching step in ClassDefaults
// that must come first.
void GameCreateParameters(CInOut& ar, SBalancingGameCreateParameters& b)
{
    const SBalancingClassDefaults& d = Defaults();
    BalancingRead::ClearedRow(ar, "IslandSize", IslandSizeTable(), b.m_IslandSize);
    BalancingRead::ClearedRow(ar, "Fertilities", FertilityAmountTable(), b.m_Fertilities);
    BalancingRead::ClearedRow(ar, "Resources", ResourceAmountTable(), b.m_Resources);
    BalancingRead::ClearedRow(ar, "IslandDifficulty", IslandDifficultyTable(), b.m_IslandDifficulty);
    BalancingRead::ClearedRow(ar, "QuestFrequency", QuestFrequencyTable(), b.m_QuestFrequency);
    PropertyRead::FlagSet(ar, "Disasters", CatastropheTable(), b.m_Disasters);
    // A cell of this table is a whole goods load, and the load sits one level deeper under
    // "StartLoad". The lambda adds that key, as ReadGoodsLoad does not know which one applies.
    BalancingRead::DefaultedTable(ar, "StartWithWarehouse", StartWithWarehouseTable(), b.m_StartWithWarehouse,
                                  d.m_StartLoad, true,
                                  [](CInOut& a, SBalancingGoodsLoad& load) { ReadGoodsLoad(a, "StartLoad", load); });
    // The default here is a complete ship list, so an option can start out with ships already in
    // it. The default for a single ship is a separate value, used inside ReadShipList.
    BalancingRead::DefaultedTable(ar, "StartShips", StartShipsTable(), b.m_StartShips, d.m_StartShipList, true,
                                  ReadShipList);
    BalancingRead::ClearedRow(ar, "StartCredit", StartCreditTable(), b.m_StartCredit);
    BalancingRead::ClearedRow(ar, "StartHonour", StartHonourTable(), b.m_StartHonour);
    BalancingRead::DefaultedTable(ar, "StartItems", StartItemsTable(), b.m_StartItems, d.m_StartItemPools, true,
                                  ReadItemPools);
    PropertyRead::Flag(ar, "DiscoveredMap", b.m_DiscoveredMap);
    BalancingRead::ClearedRow(ar, "DemolitionReturn", DemolitionReturnTable(), b.m_DemolitionReturn);
    // Every victory table has its own default quest, picked by the index of the walk: the rows of
    // "VCGoldEarned", at index 4, start from m_VictoryQuests[4]. The lambda calls Defaults() and
    // does not use d because it must stay free of captures to convert to the function pointer.
    ForVictoryTables(b,
                     [](CInOut& a, const SVictoryTable& table, int32 index) {
                         BalancingRead::DefaultedKeyTable(a, table.m_Key, *table.m_Table, table.m_Rows,
                                                          Defaults().m_VictoryQuests[index], true, "Quest");
                     },
                     ar);
    BalancingRead::DefaultedKeyTable(ar, "CorsairStrength", CorsairStrengthTable(), b.m_CorsairStrength,
                                     d.m_CorsairProfile, true, "Profile");
    // Two name tables are at work: ComputerPlayerSlotTable names the rows, and InitialTreatyTable
    // translates the text under "Treaty" into the stored value. Swapping them would look up slots
    // as treaties.
    BalancingRead::DefaultedEnumTable(ar, "InitialTreaty", ComputerPlayerSlotTable(), b.m_InitialTreaty,
                                      d.m_InitialTreaty, true, "Treaty", InitialTreatyTable());
}

// Holds one number for each possible choice of a setting, row by row. None of the rows takes a
// value from the class defaults, so ClassDefaults can read this record in one step, without
// preparing inner values.
void DifficultyPoints(CInOut& ar, SBalancingDifficultyPoints& b)
{
    // A yes-or-no setting is treated as a choice as well: BooleanTable gives the row one number
    // for each of the two answers. The single disasters further down work the same way, unlike the
    // preset, which packs them into one flag set.
    BalancingRead::ClearedRow(ar, "DiscoveredMap", BooleanTable(), b.m_DiscoveredMap);
    BalancingRead::ClearedRow(ar, "IslandSize", IslandSizeTable(), b.m_IslandSize);
    BalancingRead::ClearedRow(ar, "Fertilities", FertilityAmountTable(), b.m_Fertilities);
    BalancingRead::ClearedRow(ar, "Resources", ResourceAmountTable(), b.m_Resources);
    BalancingRead::ClearedRow(ar, "IslandDifficulty", IslandDifficultyTable(), b.m_IslandDifficulty);
    BalancingRead::ClearedRow(ar, "NeutralBuildingAmount", NeutralBuildingAmountTable(), b.m_NeutralBuildingAmount);
    BalancingRead::ClearedRow(ar, "WorldSize", WorldSizeTable(), b.m_WorldSize);
    BalancingRead::ClearedRow(ar, "ComputerPlayer", ProfileDifficultyTable(), b.m_ComputerPlayer);
    BalancingRead::ClearedRow(ar, "CorsairStrength", CorsairStrengthTable(), b.m_CorsairStrength);
    BalancingRead::ClearedRow(ar, "InitialPeaceTreaty", TermLengthTable(), b.m_InitialPeaceTreaty);
    BalancingRead::ClearedRow(ar, "StartWithWarehouse", StartWithWarehouseTable(), b.m_StartWithWarehouse);
    BalancingRead::ClearedRow(ar, "StartShips", StartShipsTable(), b.m_StartShips);
    BalancingRead::ClearedRow(ar, "DemolitionReturn", DemolitionReturnTable(), b.m_DemolitionReturn);
    BalancingRead::ClearedRow(ar, "StartCredit", StartCreditTable(), b.m_StartCredit);
    BalancingRead::ClearedRow(ar, "StartHonour", StartHonourTable(), b.m_StartHonour);
    BalancingRead::ClearedRow(ar, "StartItems", StartItemsTable(), b.m_StartItems);
    BalancingRead::ClearedRow(ar, "QuestFrequency", QuestFrequencyTable(), b.m_QuestFrequency);
    BalancingRead::ClearedRow(ar, "Plague", BooleanTable(), b.m_Plague);
    BalancingRead::ClearedRow(ar, "Fire", BooleanTable(), b.m_Fire);
    BalancingRead::ClearedRow(ar, "Tornado", BooleanTable(), b.m_Tornado);
    BalancingRead::ClearedRow(ar, "Sandstorm", BooleanTable(), b.m_Sandstorm);
    BalancingRead::ClearedRow(ar, "Thunderstorm", BooleanTable(), b.m_Thunderstorm);
    // Indexed by kind of treaty, while m_InitialTreaty in the create parameters is indexed by
    // computer player slot and holds the kind as its value.
    BalancingRead::ClearedRow(ar, "InitialTreaties", InitialTreatyTable(), b.m_InitialTreaties);
}

void TotalAchievement(CInOut& ar, SBalancingTotalAchievement& record)
{
    ReadAchievement(ar, record, true, Defaults().m_TotalAchievementLevel, ReadTotalLevel);
}

void GameAchievement(CInOut& ar, SBalancingGameAchievement& record)
{
    ReadAchievement(ar, record, true, Defaults().m_GameAchievementLevel, ReadGameLevel);
}

// Passes false since the DifficultyDependent key is not read for this kind.
void MetaAchievement(CInOut& ar, SBalancingMetaAchievement& record)
{
    ReadAchievement(ar, record, false, Defaults().m_MetaAchievementLevel, ReadMetaLevel);
}

// Does not go through ReadAchievement: a medal uses the key "Name" where the achievements use
// "NameNone", takes its groups from another table and has no DifficultyDependent key. The levels
// still share ReadLevels, so they follow the same tier table and array size.
void Medal(CInOut& ar, SBalancingMedal& m)
{
    PropertyRead::Enum(ar, "Type", m.m_Type, AchievementTypeTable());
    // Medals have the four groups Diplomacy, Economy, Preset, Profile.
    PropertyRead::Enum(ar, "Group", m.m_Group, TitleGroupTable());
    ReadInts(ar, {{"Name", &m.m_Name},
                  {"Description", &m.m_Description},
                  {"Statistics", &m.m_Statistics},
                  {"Tooltip", &m.m_Tooltip}});
    ReadLevels(ar, m.m_Levels, Defaults().m_MedalLevel, ReadMedalLevel);
}

// A title has no levels. Image, points, condition text and conditions, which a medal keeps for
// each tier, therefore sit directly in the record. "Name" and "Title" are two separate keys with a
// field each.
void Title(CInOut& ar, SBalancingTitle& t)
{
    PropertyRead::Enum(ar, "Type", t.m_Type, AchievementTypeTable());
    // Titles have the six groups Quest ... Preset.
    PropertyRead::Enum(ar, "Group", t.m_Group, MedalGroupTable());
    ReadInts(ar, {{"Name", &t.m_Name},
                  {"Title", &t.m_Title},
                  {"Emblem", &t.m_Emblem},
                  {"Description", &t.m_Description},
                  {"Statistics", &t.m_Statistics},
                  {"Tooltip", &t.m_Tooltip}});
    PropertyRead::Text(ar, "Image", t.m_Image);
    ReadInts(ar, {{"Points", &t.m_Points}, {"ConditionText", &t.m_ConditionText}});
    BalancingRead::ItemList(ar, "Conditions", t.m_Conditions, Defaults().m_TitleCondition, ReadCondition);
    PropertyRead::Enum(ar, "SubCategory", t.m_SubCategory, AchievementSubCategoryTable());
}

// The preconditions are a GUID list with "Achievement" as item key. ClassDefaults reads
// m_PortraitPrecondition under that same key, and the two have to be changed together.
void PlayerPortrait(CInOut& ar, SBalancingPlayerPortrait& e)
{
    ReadInts(ar, {{"Portrait", &e.m_Portrait}, {"Costs", &e.m_Costs}});
    GuidList(ar, "Preconditions", e.m_Preconditions, Defaults().m_PortraitPrecondition, "Achievement");
    PropertyRead::Int(ar, "Tooltip", e.m_Tooltip);
}

void PlayerColor(CInOut& ar, SBalancingPlayerColor& e)
{
    ReadInts(ar, {{"Color", &e.m_Color}, {"Costs", &e.m_Costs}, {"Name", &e.m_Name}});
}

// The emblem and its texture file are text, so they cannot join the integer list that the other
// player items use for their first keys.
void PlayerEmblem(CInOut& ar, SBalancingPlayerEmblem& e)
{
    PropertyRead::Text(ar, "Emblem", e.m_Emblem);
    PropertyRead::Int(ar, "Costs", e.m_Costs);
    PropertyRead::Text(ar, "TextureFileName", e.m_TextureFileName);
    PropertyRead::Int(ar, "IconGUID", e.m_IconGUID);
}

void PlayerOrnament(CInOut& ar, SBalancingPlayerOrnament& e)
{
    ReadInts(ar, {{"Ornament", &e.m_Ornament}, {"Costs", &e.m_Costs}});
    PropertyRead::Text(ar, "Image", e.m_Image);
}

// All entries are plain integers, music ids as well as the timeout, start and stop counts and
// change time. Nothing here relates the counts to each other, so code that uses a start and stop
// pair gets them just as the data gives them.
void MusicLists(CInOut& ar, SBalancingMusicLists& b)
{
    ReadInts(ar, {{"CombatLandMusic", &b.m_CombatLandMusic},
                  {"CombatWaterMusic", &b.m_CombatWaterMusic},
                  {"EventTwisterMusic", &b.m_EventTwisterMusic},
                  {"EventSandStormMusic", &b.m_EventSandStormMusic},
                  {"EventStormMusic", &b.m_EventStormMusic},
                  {"EventPlagueMusic", &b.m_EventPlagueMusic},
                  {"EventFireMusic", &b.m_EventFireMusic},
                  {"MusicSelectionTimeout", &b.m_MusicSelectionTimeout},
                  {"EventFireStartCount", &b.m_EventFireStartCount},
                  {"EventFireStopCount", &b.m_EventFireStopCount},
                  {"EventPlagueStartCount", &b.m_EventPlagueStartCount},
                  {"EventPlagueStopCount", &b.m_EventPlagueStopCount},
                  {"EventMusicChangeTime", &b.m_EventMusicChangeTime}});
}

void EventAmbients(CInOut& ar, SBalancingEventAmbients& b)
{
    ReadInts(ar, {{"AmbientPlague", &b.m_AmbientPlague},
                  {"AmbientFire", &b.m_AmbientFire},
                  {"AmbientProtest", &b.m_AmbientProtest},
                  {"AmbientDemonstration", &b.m_AmbientDemonstration},
                  {"AmbientTwster", &b.m_AmbientTwster},
                  {"AmbientSandstorm", &b.m_AmbientSandstorm},
                  {"AmbientThunderstorm", &b.m_AmbientThunderstorm},
                  {"AmbientLandCombat", &b.m_AmbientLandCombat},
                  {"AmbientWaterCombat", &b.m_AmbientWaterCombat}});
}

void GlobalSounds(CInOut& ar, SBalancingGlobalSounds& b)
{
    ReadInts(ar, {{"SoundFireSmall", &b.m_SoundFireSmall},
                  {"SoundFireMedium", &b.m_SoundFireMedium},
                  {"SoundFireBig", &b.m_SoundFireBig},
                  {"SoundRiverNorth", &b.m_SoundRiverNorth},
                  {"SoundRiverSouth", &b.m_SoundRiverSouth},
                  {"SoundCoastNorth", &b.m_SoundCoastNorth},
                  {"SoundCoastSouth", &b.m_SoundCoastSouth},
                  {"SoundGateOpen", &b.m_SoundGateOpen},
                  {"SoundGateClose", &b.m_SoundGateClose}});
}

// One level element: every satisfaction starts as the default audio id.
void ReadFeedbackLevel(CInOut& ar, SBalancingFeedbackLevel& level)
{
    // Produces one audio id for each resident satisfaction. ClassDefaults sets the starting id
    // first and then runs this function on the default level.
    BalancingRead::DefaultedKeyTable(ar, "ResidentSatisfaction", ResidentSatisfactionTable(), level.m_AudioID,
                                     Defaults().m_FeedbackAudioID, true, "AudioID");
}

void InGameAudioFeedback(CInOut& ar, SBalancingInGameAudioFeedback& b)
{
    // A table within a table: the outer one goes by population level, and ReadFeedbackLevel fills
    // the inner one by satisfaction. An id is thus found by population level first and
    // satisfaction second.
    BalancingRead::DefaultedTable(ar, "ResidentFeedback", PopulationLevelTable(), b.m_ResidentFeedback,
                                  Defaults().m_FeedbackLevel, true, ReadFeedbackLevel);
    // Distance, chances and radius are read with PropertyRead::Fixed, pauses and volume as
    // integers. A new key has to go to the reader that fits the type of its field.
    PropertyRead::Fixed(ar, "MaxDistance", b.m_MaxDistance);
    ReadInts(ar, {{"MinPause", &b.m_MinPause}, {"MaxPause", &b.m_MaxPause}, {"FeedbackVolume", &b.m_FeedbackVolume}});
    PropertyRead::Fixed(ar, "FeedbackEventChance", b.m_FeedbackEventChance);
    PropertyRead::Fixed(ar, "FeedbackMeshChance", b.m_FeedbackMeshChance);
    PropertyRead::Fixed(ar, "FeedbackResidentChance", b.m_FeedbackResidentChance);
    PropertyRead::Fixed(ar, "EventRadius", b.m_EventRadius);
}

void EffectConfig(CInOut& ar, SBalancingEffectConfig& row)
{
    PropertyRead::Text(ar, "FileName", row.m_FileName);
    PropertyRead::Int(ar, "Sound", row.m_Sound);
}

void Tournament(CInOut& ar, SBalancingTournament& b)
{
    ReadInts(ar, {{"TournamentRoundCount", &b.m_TournamentRoundCount},
                  {"TournamentCooldown", &b.m_TournamentCooldown},
                  {"MinHonour", &b.m_MinHonour},
                  {"MaxHonour", &b.m_MaxHonour}});
    PropertyRead::Fixed(ar, "HonourPerResident", b.m_HonourPerResident);
    // The item key is a lower-case "guid" here, and ClassDefaults repeats it in the same spelling.
    GuidList(ar, "TournamentCostGUIDs", b.m_TournamentCostGUIDs, Defaults().m_TournamentCostGUID, "guid");
    PropertyRead::Int(ar, "TournamentDuration", b.m_TournamentDuration);
}

void ItemTargetCategory(CInOut& ar, SBalancingItemTargetCategory& row)
{
    GuidList(ar, "GUIDs", row.m_GUIDs, Defaults().m_ItemTargetGUID, "Object");
}

void MaxMorale(CInOut& ar, SBalancingMaxMorale& row)
{
    BalancingRead::ClearedRow(ar, "MoraleBlocker", MoraleBlockerTable(), row.m_Limits);
}

// Fills the shared defaults, one element for each kind of record. Where a record contains lists or
// tables, the inner defaults are read first and the record after them, because its reader already
// draws on them through Defaults(). For this to work, d has to be the object that Defaults()
// returns: values written to any other object would not be seen by the nested readers.
void ClassDefaults(CInOut& ar, SBalancingClassDefaults& d)
{
    // The pattern for the records below: the step inside ContainerValues reads the default of a
    // list item, then the ordinary record reader runs on the same element. In reverse order, the
    // computer players of the default preset would be given an m_PresetComputerPlayer that had not
    // been read yet.
    BalancingRead::InElement(ar, "EndlessGamePresets", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) {
            BalancingRead::InElement(c, "ComputerPlayers",
                                     [&d](CInOut& e) { ReadComputerPlayer(e, d.m_PresetComputerPlayer); });
        });
        EndlessGamePreset(a, d.m_EndlessGamePreset);
    });
    BalancingRead::InElement(ar, "GameCreateParameters", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) {
            BalancingRead::InElement(c, "StartWithWarehouse",
                                     [&d](CInOut& e) { ReadGoodsLoad(e, "StartLoad", d.m_StartLoad); });
            // Three layers deep. The single ship entry comes first, next the default list that is
            // built from such entries, and last the create parameters further down, which use that
            // list for their StartShips options.
            BalancingRead::InElement(c, "StartShips", [&d](CInOut& e) {
                ContainerValues(e, [&d](CInOut& v) {
                    BalancingRead::InElement(v, "ShipConfig",
                                             [&d](CInOut& s) { ReadStartShip(s, d.m_StartShipEntry); });
                });
                ReadShipList(e, d.m_StartShipList);
            });
            BalancingRead::InElement(c, "StartItems", [&d](CInOut& e) { ReadItemPools(e, d.m_StartItemPools); });
            // Only the keys of the walk are used here, not its rows.
            SBalancingGameCreateParameters names;
            // The index picks the slot, so the quest under "VCInhabitants" goes to
            // m_VictoryQuests[5], the same slot GameCreateParameters later takes it from. As the
            // visitor cannot capture d, the value is written through Defaults().
            ForVictoryTables(names,
                             [](CInOut& e, const SVictoryTable& table, int32 index) {
                                 BalancingRead::InElement(e, table.m_Key, [index](CInOut& q) {
                                     PropertyRead::Int(q, "Quest", Defaults().m_VictoryQuests[index]);
                                 });
                             },
                             c);
            BalancingRead::InElement(c, "CorsairStrength",
                                     [&d](CInOut& e) { PropertyRead::Int(e, "Profile", d.m_CorsairProfile); });
            BalancingRead::InElement(c, "InitialTreaty", [&d](CInOut& e) {
                PropertyRead::Enum(e, "Treaty", d.m_InitialTreaty, InitialTreatyTable());
            });
        });
        // Has to stay behind the whole block above, since it uses the start load, ship list, item
        // pools, victory quests, corsair profile and treaty that were read there.
        GameCreateParameters(a, d.m_GameCreateParameters);
    });
    BalancingRead::InElement(ar, "DifficultyPoints", [&d](CInOut& a) { DifficultyPoints(a, d.m_DifficultyPoints); });

    BalancingRead::InElement(ar, "TotalAchievements", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) {
            BalancingRead::InElement(c, "Levels", [&d](CInOut& l) { ReadTotalLevel(l, d.m_TotalAchievementLevel); });
        });
        TotalAchievement(a, d.m_TotalAchievement);
    });
    BalancingRead::InElement(ar, "GameAchievements", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) {
            BalancingRead::InElement(c, "Levels", [&d](CInOut& l) { ReadGameLevel(l, d.m_GameAchievementLevel); });
        });
        GameAchievement(a, d.m_GameAchievement);
    });
    // The order is GUID, level, record: m_AchievementGained feeds the list in the default level,
    // and the default level in turn feeds the levels of the default record.
    BalancingRead::InElement(ar, "MetaAchievements", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) {
            BalancingRead::InElement(c, "Levels", [&d](CInOut& l) {
                ContainerValues(l, [&d](CInOut& v) {
                    BalancingRead::InElement(v, "AchievementsGained", [&d](CInOut& g) {
                        PropertyRead::Int(g, "AchievementGUID", d.m_AchievementGained);
                    });
                });
                ReadMetaLevel(l, d.m_MetaAchievementLevel);
            });
        });
        MetaAchievement(a, d.m_MetaAchievement);
    });
    // The same three steps as for meta achievements, with a condition as the innermost value.
    // Medal and title conditions have separate defaults, so a value set here does not carry over
    // to titles.
    BalancingRead::InElement(ar, "Medals", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) {
            BalancingRead::InElement(c, "Levels", [&d](CInOut& l) {
                ContainerValues(l, [&d](CInOut& v) {
                    BalancingRead::InElement(v, "Conditions",
                                             [&d](CInOut& k) { ReadCondition(k, d.m_MedalCondition); });
                });
                ReadMedalLevel(l, d.m_MedalLevel);
            });
        });
        Medal(a, d.m_Medal);
    });
    // One layer less than for medals, as the conditions hang on the title itself.
    BalancingRead::InElement(ar, "Titles", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) {
            BalancingRead::InElement(c, "Conditions", [&d](CInOut& k) { ReadCondition(k, d.m_TitleCondition); });
        });
        Title(a, d.m_Title);
    });
    // An entry here is a single achievement number, so its default is read directly and no record
    // reader is needed.
    BalancingRead::InElement(ar, "OrientTitles",
                             [&d](CInOut& a) { PropertyRead::Int(a, "Achievement", d.m_OrientTitle); });

    BalancingRead::InElement(ar, "PlayerPortraits", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) {
            BalancingRead::InElement(c, "Preconditions", [&d](CInOut& p) {
                PropertyRead::Int(p, "Achievement", d.m_PortraitPrecondition);
            });
        });
        PlayerPortrait(a, d.m_PlayerPortrait);
    });
    BalancingRead::InElement(ar, "PlayerColors", [&d](CInOut& a) { PlayerColor(a, d.m_PlayerColor); });
    BalancingRead::InElement(ar, "PlayerEmblems", [&d](CInOut& a) { PlayerEmblem(a, d.m_PlayerEmblem); });
    BalancingRead::InElement(ar, "PlayerOrnaments", [&d](CInOut& a) { PlayerOrnament(a, d.m_PlayerOrnament); });

    BalancingRead::InElement(ar, "MusicLists", [&d](CInOut& a) { MusicLists(a, d.m_MusicLists); });
    BalancingRead::InElement(ar, "EventAmbients", [&d](CInOut& a) { EventAmbients(a, d.m_EventAmbients); });
    BalancingRead::InElement(ar, "GlobalSounds", [&d](CInOut& a) { GlobalSounds(a, d.m_GlobalSounds); });
    // The innermost audio id is read first, then the default level that spreads it over the
    // satisfactions, and finally the record that spreads the level over the population levels.
    BalancingRead::InElement(ar, "InGameAudioFeedback", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) {
            BalancingRead::InElement(c, "ResidentFeedback", [&d](CInOut& r) {
                ContainerValues(r, [&d](CInOut& v) {
                    BalancingRead::InElement(v, "ResidentSatisfaction", [&d](CInOut& s) {
                        PropertyRead::Int(s, "AudioID", d.m_FeedbackAudioID);
                    });
                });
                ReadFeedbackLevel(r, d.m_FeedbackLevel);
            });
        });
        InGameAudioFeedback(a, d.m_InGameAudioFeedback);
    });
    BalancingRead::InElement(ar, "EffectConfig", [&d](CInOut& a) { EffectConfig(a, d.m_EffectConfig); });

    BalancingRead::InElement(ar, "Tournament", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) {
            BalancingRead::InElement(c, "TournamentCostGUIDs",
                                     [&d](CInOut& g) { PropertyRead::Int(g, "guid", d.m_TournamentCostGUID); });
        });
        Tournament(a, d.m_Tournament);
    });
    // The item key "Object" must match the one ItemTargetCategory passes to GuidList, or the
    // default would be read from a different key than the items themselves.
    BalancingRead::InElement(ar, "ItemTargetCategories", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) {
            BalancingRead::InElement(c, "GUIDs",
                                     [&d](CInOut& g) { PropertyRead::Int(g, "Object", d.m_ItemTargetGUID); });
        });
        ItemTargetCategory(a, d.m_ItemTargetCategory);
    });
    BalancingRead::InElement(ar, "CheckBuildmenuGuids",
                             [&d](CInOut& a) { PropertyRead::Int(a, "guid", d.m_CheckBuildmenuGuid); });
    // The limits are read by ClearedRow, which takes no default, so there is no inner value to
    // prepare.
    BalancingRead::InElement(ar, "MaxMorale", [&d](CInOut& a) { MaxMorale(a, d.m_MaxMorale); });
}

} // namespace BalancingSetupRead
