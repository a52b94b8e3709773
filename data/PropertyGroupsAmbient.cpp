/*
 * Loads property groups for texts, menus, feedback, spawners, animals and dying objects from
 * definition elements. Serialize first calls CopyFromDefaults, which takes the values of the
 * parent's group if there is one, and then the keys present in the element overwrite them. Groups
 * with lists or a tag table also keep class defaults in function-local statics, shared by all
 * instances. ReadClassDefaults fills these statics and has to run before the groups are
 * serialized, because new list entries and tag records start as copies of them.
 */
#include "data/PropertyDataContainer.h"
#include "data/PropertyDataValues.h"

// --- TextGUIDs -----------------------------------------------------------------

void CPropertyDataTextGUIDs::CopyFromDefaults()
{
    // A parent group supplies all values in one assignment. The zeros below serve only a group
    // that has nothing to inherit from.
    if (const CPropertyDataTextGUIDs* parent = FindParentGroup<CPropertyDataTextGUIDs>()) {
        *this = *parent;
        return;
    }
    m_Strategymap_addWarehouse = 0;
    m_Strategymap_addShip = 0;
    m_QuestMenu_ActiveQuests = 0;
    m_QuestMenu_InactiveQuests = 0;
    m_Fleet = 0;
    m_ManufactoryInfoResourceText = 0;
    m_ManufactoryInfoResourceTooltip = 0;
    m_Strategymap_defaultRouteName = 0;
}

bool CPropertyDataTextGUIDs::Serialize(CInOut& ar)
{
    // Inheritance has to come first, since the reads below leave a value alone when its key is
    // missing. If the parent holds 120 for Fleet and the element has no Fleet key, the result is
    // 120; copying afterwards would wipe out what was read.
    CopyFromDefaults();
    PropertyRead::Int(ar, "Strategymap_addWarehouse", m_Strategymap_addWarehouse);
    PropertyRead::Int(ar, "Strategymap_addShip", m_Strategymap_addShip);
    PropertyRead::Int(ar, "QuestMenu_ActiveQuests", m_QuestMenu_ActiveQuests);
    PropertyRead::Int(ar, "QuestMenu_InactiveQuests", m_QuestMenu_InactiveQuests);
    PropertyRead::Int(ar, "Fleet", m_Fleet);
    PropertyRead::Int(ar, "ManufactoryInfoResourceText", m_ManufactoryInfoResourceText);
    PropertyRead::Int(ar, "ManufactoryInfoResourceTooltip", m_ManufactoryInfoResourceTooltip);
    PropertyRead::Int(ar, "Strategymap_defaultRouteName", m_Strategymap_defaultRouteName);
    return true;
}

// --- TextTag -------------------------------------------------------------------

TextTagRecord& CPropertyDataTextTag::GetDefaultTag()
{
    // Created on the first call and returned by reference, so ReadClassDefaults writes into the
    // same record that Serialize later copies from. A change here affects only tags read
    // afterwards.
    static TextTagRecord s_Tag;
    return s_Tag;
}

CZQString& CPropertyDataTextTag::GetDefaultParameter()
{
    static CZQString s_Parameter;
    return s_Parameter;
}

int32& CPropertyDataTextTag::GetDefaultUsedGUID()
{
    static int32 s_UsedGUID = 0;
    return s_UsedGUID;
}

namespace {

// Reads one entry of the Parameter list. The entry is a bare text, so this function supplies the
// key under which it is stored inside its Item; the same function reads the class default.
void SerializeTagParameter(CInOut& ar, CZQString& parameter)
{
    PropertyRead::Text(ar, "Beschreibung", parameter);
}

// The counterpart for VerwendeteGUIDs, whose entries are bare numbers stored under the key Text.
void SerializeTagUsedGUID(CInOut& ar, int32& guid)
{
    PropertyRead::Int(ar, "Text", guid);
}

} // namespace

// Serves both the class default tag and the rows of a group's table. The caller has to fill the
// tag beforehand, because keys missing from the element keep what it already holds. Items of the
// two lists start from their own entry defaults, not from entries already in the tag.
void CPropertyDataTextTag::SerializeTag(CInOut& ar, TextTagRecord& tag)
{
    PropertyRead::Text(ar, "Beschreibung", tag.m_Beschreibung);
    PropertyRead::List(ar, "Parameter", tag.m_Parameter, GetDefaultParameter(), &SerializeTagParameter);
    PropertyRead::Text(ar, "Substitut", tag.m_Substitut);
    PropertyRead::List(ar, "VerwendeteGUIDs", tag.m_VerwendeteGUIDs, GetDefaultUsedGUID(), &SerializeTagUsedGUID);
}

// Fills the shared defaults from one Tag element: the entry defaults lie a level deeper under
// ContainerValues, the default tag's own keys directly in Tag. Nothing is reset beforehand, so a
// key missing from a later read keeps the value of the earlier one. Every EndElement is reached
// only after its BeginElement succeeded, which keeps the nesting balanced.
void CPropertyDataTextTag::ReadClassDefaults(CInOut& ar)
{
    if (!ar.BeginElement("Tag")) {
        return;
    }
    if (ar.BeginElement("ContainerValues")) {
        if (ar.BeginElement("Parameter")) {
            SerializeTagParameter(ar, GetDefaultParameter());
            ar.EndElement("Parameter");
        }
        if (ar.BeginElement("VerwendeteGUIDs")) {
            SerializeTagUsedGUID(ar, GetDefaultUsedGUID());
            ar.EndElement("VerwendeteGUIDs");
        }
        ar.EndElement("ContainerValues");
    }
    // The default tag's own lists start from the defaults just read.
    SerializeTag(ar, GetDefaultTag());
    ar.EndElement("Tag");
}

void CPropertyDataTextTag::CopyFromDefaults()
{
    // Without a parent group the records stay as they are.
    if (const CPropertyDataTextTag* parent = FindParentGroup<CPropertyDataTextTag>()) {
        m_Tags = parent->m_Tags;
    }
}

bool CPropertyDataTextTag::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Leaves before the fill and the table loop, which would otherwise replace the records with
    // defaults while nothing is being read.
    if (!ar.IsReading()) {
        return true;
    }
    // The property defaults start from the class default tag in every record, so the records are
    // defined even when the element has no Tag table.
    if (IsPropertyDefaults()) {
        m_Tags.fill(GetDefaultTag());
    }
    if (ar.BeginElement("Tag")) {
        // A present table replaces every inherited record.
        const SEnumNameTable& names = TextTagTable();
        for (int32 i = 0; i < TAG_COUNT; ++i) {
            // The reset comes before the row is looked up, so a row missing from a present table
            // gets the class default and not the inherited record. An asset whose table names a
            // single tag therefore loses the inherited records of all the others.
            m_Tags[i] = GetDefaultTag();
            if (ar.BeginElement(names.m_Names[i])) {
                SerializeTag(ar, m_Tags[i]);
                ar.EndElement(names.m_Names[i]);
            }
        }
        ar.EndElement("Tag");
    }
    return true;
}

// --- ContextMenu ---------------------------------------------------------------

ContextMenuEntry& CPropertyDataContextMenu::GetDefaultEntry()
{
    static ContextMenuEntry s_Entry;
    return s_Entry;
}

// Reads a list item as well as the class default, so both understand the same keys. In a list the
// entry arrives as a copy of the default; an unknown ActionType name then leaves the default's
// action in place.
void CPropertyDataContextMenu::SerializeEntry(CInOut& ar, ContextMenuEntry& entry)
{
    PropertyRead::Enum(ar, "ActionType", entry.m_ActionType, ObjectActionTable());
    PropertyRead::Int(ar, "buildGUID", entry.m_BuildGUID);
}

void CPropertyDataContextMenu::ReadClassDefaults(CInOut& ar)
{
    // The default's keys are read directly from the EntryList element here, without an Item level
    // in between.
    if (ar.BeginElement("EntryList")) {
        SerializeEntry(ar, GetDefaultEntry());
        ar.EndElement("EntryList");
    }
}

void CPropertyDataContextMenu::CopyFromDefaults()
{
    // Without a parent group the list is left alone rather than emptied.
    if (const CPropertyDataContextMenu* parent = FindParentGroup<CPropertyDataContextMenu>()) {
        m_EntryList = parent->m_EntryList;
    }
}

bool CPropertyDataContextMenu::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // A present EntryList replaces the inherited one and never extends it: with three inherited
    // entries and one Item in the element, one entry remains. An element without any Item leaves
    // the list empty.
    PropertyRead::List(ar, "EntryList", m_EntryList, GetDefaultEntry(), &CPropertyDataContextMenu::SerializeEntry);
    return true;
}

// --- FeedbackEventEmitter ------------------------------------------------------

FeedbackEntry& CPropertyDataFeedbackEventEmitter::GetDefaultEntry()
{
    static FeedbackEntry s_Entry;
    return s_Entry;
}

// An Item that gives only Feedback takes its emit flag, both module names and the dummy name from
// the class default, which List copies into the entry before this call.
void CPropertyDataFeedbackEventEmitter::SerializeEntry(CInOut& ar, FeedbackEntry& entry)
{
    PropertyRead::Enum(ar, "Feedback", entry.m_Feedback, FeedbackActionTable());
    PropertyRead::Flag(ar, "AutoEmit", entry.m_AutoEmit);
    PropertyRead::Text(ar, "EmitterModule", entry.m_EmitterModule);
    PropertyRead::Text(ar, "EventModule", entry.m_EventModule);
    PropertyRead::Text(ar, "RequiredDummy", entry.m_RequiredDummy);
}

void CPropertyDataFeedbackEventEmitter::ReadClassDefaults(CInOut& ar)
{
    if (ar.BeginElement("FeedbackList")) {
        SerializeEntry(ar, GetDefaultEntry());
        ar.EndElement("FeedbackList");
    }
}

void CPropertyDataFeedbackEventEmitter::CopyFromDefaults()
{
    if (const CPropertyDataFeedbackEventEmitter* parent = FindParentGroup<CPropertyDataFeedbackEventEmitter>()) {
        m_FeedbackList = parent->m_FeedbackList;
    }
}

bool CPropertyDataFeedbackEventEmitter::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // The list is emptied only if the element is present, so without it the entries copied above
    // stay in force.
    PropertyRead::List(ar, "FeedbackList", m_FeedbackList, GetDefaultEntry(),
                       &CPropertyDataFeedbackEventEmitter::SerializeEntry);
    return true;
}

// --- ObjectSpawner -------------------------------------------------------------

bool CPropertyDataObjectSpawner::Serialize(CInOut&)
{
    // No key is read for this group; its content is whatever CopyFromDefaults provides.
    CopyFromDefaults();
    return true;
}

// --- FeedbackUnit --------------------------------------------------------------

bool CPropertyDataFeedbackUnit::HasUsedFeedback(int32 action) const
{
    // The word array can have more bits than there are actions, so the upper bound is tested here;
    // HasFlag itself rejects negative indices.
    return action < kFeedbackActionCount && PropertyRead::HasFlag(m_UsedFeedbacks.data(), FEEDBACK_WORDS, action);
}

void CPropertyDataFeedbackUnit::CopyFromDefaults()
{
    if (const CPropertyDataFeedbackUnit* parent = FindParentGroup<CPropertyDataFeedbackUnit>()) {
        *this = *parent;
        return;
    }
    m_UsedFeedbacks.fill(0);
    m_UnitType = 0;
    m_DefaultKIModule.Empty();
    m_UnitNation = 0;
    m_EnableAudioFeedback = false;
}

bool CPropertyDataFeedbackUnit::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // The set is replaced as a whole: if the parent has flags 1 and 4 and the element names only
    // flag 2, just flag 2 is set. To extend an inherited set, an asset has to repeat its names.
    PropertyRead::FlagSet(ar, "UsedFeedbacks", FeedbackActionTable(), m_UsedFeedbacks.data(), FEEDBACK_WORDS);
    // The inherited type is the fallback for an unknown name, which is another reason for copying
    // before reading.
    PropertyRead::Enum(ar, "UnitType", m_UnitType, FeedbackUnitTypeTable());
    PropertyRead::Text(ar, "DefaultKIModule", m_DefaultKIModule);
    PropertyRead::Enum(ar, "UnitNation", m_UnitNation, FactionTable());
    PropertyRead::Flag(ar, "EnableAudioFeedback", m_EnableAudioFeedback);
    return true;
}

// --- FeedbackUnitSpawner -------------------------------------------------------

int32& CPropertyDataFeedbackUnitSpawner::GetDefaultUnitGUID()
{
    static int32 s_Unit = 0;
    return s_Unit;
}

namespace {

// The list holds bare GUIDs, so this supplies the key Unit for each Item. An Item without that key
// still adds an entry, holding the class default GUID.
void SerializeSpawnedUnit(CInOut& ar, int32& guid)
{
    PropertyRead::Int(ar, "Unit", guid);
}

} // namespace

void CPropertyDataFeedbackUnitSpawner::ReadClassDefaults(CInOut& ar)
{
    if (ar.BeginElement("UnitGUIDList")) {
        SerializeSpawnedUnit(ar, GetDefaultUnitGUID());
        ar.EndElement("UnitGUIDList");
    }
}

void CPropertyDataFeedbackUnitSpawner::CopyFromDefaults()
{
    // Only the list is copied, as it is the one value this file reads for the group.
    if (const CPropertyDataFeedbackUnitSpawner* parent = FindParentGroup<CPropertyDataFeedbackUnitSpawner>()) {
        m_UnitGUIDList = parent->m_UnitGUIDList;
    }
}

bool CPropertyDataFeedbackUnitSpawner::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::List(ar, "UnitGUIDList", m_UnitGUIDList, GetDefaultUnitGUID(), &SerializeSpawnedUnit);
    return true;
}

// --- UnitSpawner ---------------------------------------------------------------

void CPropertyDataUnitSpawner::CopyFromDefaults()
{
    if (const CPropertyDataUnitSpawner* parent = FindParentGroup<CPropertyDataUnitSpawner>()) {
        *this = *parent;
        return;
    }
    // With no parent group the spawner starts with count 0, empty module names and the restart
    // flag off, until its keys say otherwise.
    m_SpawnUnitGUID = 0;
    m_SpawnUnitCount = 0;
    m_SpawnModuleName.Empty();
    m_SpawnTime = 0;
    m_UnitModuleName.Empty();
    m_RestartOnGUIDChange = false;
}

bool CPropertyDataUnitSpawner::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "SpawnUnitGUID", m_SpawnUnitGUID);
    PropertyRead::Int(ar, "SpawnUnitCount", m_SpawnUnitCount);
    PropertyRead::Text(ar, "SpawnModuleName", m_SpawnModuleName);
    PropertyRead::Int(ar, "SpawnTime", m_SpawnTime);
    PropertyRead::Text(ar, "UnitModuleName", m_UnitModuleName);
    PropertyRead::Flag(ar, "RestartOnGUIDChange", m_RestartOnGUIDChange);
    return true;
}

// --- Animal --------------------------------------------------------------------

void CPropertyDataAnimal::CopyFromDefaults()
{
    if (const CPropertyDataAnimal* parent = FindParentGroup<CPropertyDataAnimal>()) {
        *this = *parent;
        return;
    }
    m_AnimalType = 0;
    m_AnimalLikesTrees = false;
    m_FleeType = 0;
}

bool CPropertyDataAnimal::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Enum(ar, "AnimalType", m_AnimalType, AnimalTypeTable());
    PropertyRead::Flag(ar, "AnimalLikesTrees", m_AnimalLikesTrees);
    // The danger types share a single 32-bit word, so a type with index 32 or higher would be
    // dropped without notice. A present element replaces the inherited types.
    PropertyRead::FlagSet(ar, "FleeType", DangerTypeTable(), m_FleeType);
    return true;
}

// --- AnimalHerd ----------------------------------------------------------------

AnimalHerdMember& CPropertyDataAnimalHerd::GetDefaultAnimal()
{
    static AnimalHerdMember s_Member;
    return s_Member;
}

// An Item that names only Animal gets Count and Variation from the class default member.
void CPropertyDataAnimalHerd::SerializeMember(CInOut& ar, AnimalHerdMember& member)
{
    PropertyRead::Int(ar, "Count", member.m_Count);
    PropertyRead::Int(ar, "Animal", member.m_Animal);
    PropertyRead::Int(ar, "Variation", member.m_Variation);
}

void CPropertyDataAnimalHerd::ReadClassDefaults(CInOut& ar)
{
    if (ar.BeginElement("Animals")) {
        SerializeMember(ar, GetDefaultAnimal());
        ar.EndElement("Animals");
    }
}

void CPropertyDataAnimalHerd::CopyFromDefaults()
{
    // The whole assignment brings the parent's member list along with the numbers.
    if (const CPropertyDataAnimalHerd* parent = FindParentGroup<CPropertyDataAnimalHerd>()) {
        *this = *parent;
        return;
    }
    // The member list stays as it is: empty on a new group.
    m_SeperationDist = 0;
    m_WanderRatio = 0;
    m_WanderRadius = 0;
    m_WanderTime = 0;
    m_SlowRatio = 0;
    m_SlowTime = 0;
    m_IdleMinTime = 0;
    m_IdleMaxTime = 0;
    m_IdleMemberMinTime = 0;
    m_IdleMemberMaxTime = 0;
}

bool CPropertyDataAnimalHerd::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "SeperationDist", m_SeperationDist);
    PropertyRead::Int(ar, "WanderRatio", m_WanderRatio);
    PropertyRead::Int(ar, "WanderRadius", m_WanderRadius);
    PropertyRead::Int(ar, "WanderTime", m_WanderTime);
    PropertyRead::Int(ar, "SlowRatio", m_SlowRatio);
    PropertyRead::Int(ar, "SlowTime", m_SlowTime);
    PropertyRead::Int(ar, "IdleMinTime", m_IdleMinTime);
    PropertyRead::Int(ar, "IdleMaxTime", m_IdleMaxTime);
    PropertyRead::Int(ar, "IdleMemberMinTime", m_IdleMemberMinTime);
    PropertyRead::Int(ar, "IdleMemberMaxTime", m_IdleMemberMaxTime);
    // A herd can override single numbers and still keep the inherited members, but a present
    // Animals element replaces them all.
    PropertyRead::List(ar, "Animals", m_Animals, GetDefaultAnimal(), &CPropertyDataAnimalHerd::SerializeMember);
    return true;
}

// --- Boid ----------------------------------------------------------------------

bool CPropertyDataBoid::Serialize(CInOut&)
{
    // Like ObjectSpawner, this group reads no key of its own and only inherits.
    CopyFromDefaults();
    return true;
}

// --- BoidSpawner ---------------------------------------------------------------

void CPropertyDataBoidSpawner::CopyFromDefaults()
{
    if (const CPropertyDataBoidSpawner* parent = FindParentGroup<CPropertyDataBoidSpawner>()) {
        *this = *parent;
        return;
    }
    // Zeros are the base on which the defaults container's own keys are laid; groups with a parent
    // group never get here.
    m_BoidGUID = 0;
    m_BoidCount = 0;
    m_BoidAreaSize = 0;
}

bool CPropertyDataBoidSpawner::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "BoidGUID", m_BoidGUID);
    PropertyRead::Int(ar, "BoidCount", m_BoidCount);
    PropertyRead::Int(ar, "BoidAreaSize", m_BoidAreaSize);
    return true;
}

// --- Dying ---------------------------------------------------------------------

void CPropertyDataDying::CopyFromDefaults()
{
    // A dying object without its own values takes both times and the sound from its parent's group
    // together.
    if (const CPropertyDataDying* parent = FindParentGroup<CPropertyDataDying>()) {
        *this = *parent;
        return;
    }
    m_FallingTime = 0;
    m_DecayTime = 0;
    m_SoundTreeFalling = 0;
}

bool CPropertyDataDying::Serialize(CInOut& ar)
{
    // Each key is overridden separately: an element with only DecayTime keeps the inherited
    // falling time and sound.
    CopyFromDefaults();
    PropertyRead::Int(ar, "FallingTime", m_FallingTime);
    PropertyRead::Int(ar, "DecayTime", m_DecayTime);
    PropertyRead::Int(ar, "SoundTreeFalling", m_SoundTreeFalling);
    return true;
}
