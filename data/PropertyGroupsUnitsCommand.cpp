/*
 * Loads property groups from an archive and answers upgraded ship combat values. Serialize first
 * calls CopyFromDefaults, which takes over the values of the parent group found by FindParentGroup
 * or falls back to zero, false and empty text, and then reads the group's named keys on top. That
 * order matters, because copying after the reads would overwrite what was just loaded. The stored
 * combat values stay at their base level, and the getters work the upgrades in from the caller's
 * feature list at each call. Target groups also share one process-wide default match record, which
 * ReadClassDefaults fills and Serialize uses.
 */
#include "data/PropertyDataContainer.h"
#include "data/PropertyDataValues.h"

#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"

// --- ShipCombat ---------------------------------------------------------------

int32 CPropertyDataShipCombat::GetAttackRange(const SFeatureList& features) const
{
    // The two member pointers tell the shared helper where to look: the first picks the ship
    // combat upgrade group out of a feature container, the second picks the value within that
    // group. The getters below differ only in the field and the second pointer, and these two must
    // name the same quantity, or one value would be changed by another's upgrade.
    return UpgradeInt(m_AttackRange, features, &CFeatureDataContainer::GetShipCombatUpgrade,
                      &CFeatureDataShipCombatUpgrade::GetAttackRange);
}

int64 CPropertyDataShipCombat::GetDamagePerSecond(const SFeatureList& features) const
{
    // This value is an int64 read with PropertyRead::Fixed, so it goes through the fixed-point
    // helper rather than UpgradeInt. Callers receive the fixed-point number, not a whole count of
    // damage points.
    return UpgradeFixed(m_DamagePerSecond, features, &CFeatureDataContainer::GetShipCombatUpgrade,
                        &CFeatureDataShipCombatUpgrade::GetDamagePerSecond);
}

int32 CPropertyDataShipCombat::GetAttackSpeed(const SFeatureList& features) const
{
    return UpgradeInt(m_AttackSpeed, features, &CFeatureDataContainer::GetShipCombatUpgrade,
                      &CFeatureDataShipCombatUpgrade::GetAttackSpeed);
}

int32 CPropertyDataShipCombat::GetAttackAngle(const SFeatureList& features) const
{
    return UpgradeInt(m_AttackAngle, features, &CFeatureDataContainer::GetShipCombatUpgrade,
                      &CFeatureDataShipCombatUpgrade::GetAttackAngle);
}

void CPropertyDataShipCombat::CopyFromDefaults()
{
    // The assignment takes over the whole parent object, so a newly added field is inherited
    // without a change here. The same field still needs its own reset line below, or it would keep
    // its former value when there is no parent.
    if (const CPropertyDataShipCombat* parent = FindParentGroup<CPropertyDataShipCombat>()) {
        *this = *parent;
        return;
    }
    m_AttackRange = 0;
    m_DamagePerSecond = 0;
    m_AttackSpeed = 0;
    m_AttackAngle = 0;
    m_MaxShipShotDuration = 0;
    m_ShipProjectileGUID = 0;
    m_ShipShotRotationAngle = 0;
    m_ShipShotImpact.Empty();
    m_MaxShipShotHeight = 0;
    // The loop variable must be a reference, since a plain int32 would zero a copy and leave the
    // table as it was.
    for (int32& efficiency : m_ShipDamageEfficiency) {
        efficiency = 0;
    }
    m_AttackActionSound = 0;
    m_PursuitAttackRangePercentage = 0;
}

// The result is true whatever the archive holds, so a caller can't learn from it that a key was
// absent.
bool CPropertyDataShipCombat::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "AttackRange", m_AttackRange);
    PropertyRead::Fixed(ar, "DamagePerSecond", m_DamagePerSecond);
    PropertyRead::Int(ar, "AttackSpeed", m_AttackSpeed);
    PropertyRead::Int(ar, "AttackAngle", m_AttackAngle);
    PropertyRead::Int(ar, "MaxShipShotDuration", m_MaxShipShotDuration);
    PropertyRead::Int(ar, "ShipProjectileGUID", m_ShipProjectileGUID);
    PropertyRead::Int(ar, "ShipShotRotationAngle", m_ShipShotRotationAngle);
    PropertyRead::Text(ar, "ShipShotImpact", m_ShipShotImpact);
    PropertyRead::Fixed(ar, "MaxShipShotHeight", m_MaxShipShotHeight);
    // The efficiencies are keyed by combat type name: the callback receives the name as the key to
    // read and the table entry to read it into.
    PropertyRead::ClearedTable(ar, "ShipDamageEfficiency", CombatTypeTable(), m_ShipDamageEfficiency,
                               [](CInOut& archive, const char* combatType, int32& efficiency) {
                                   PropertyRead::Int(archive, combatType, efficiency);
                               });
    PropertyRead::Int(ar, "AttackActionSound", m_AttackActionSound);
    PropertyRead::Int(ar, "PursuitAttackRangePercentage", m_PursuitAttackRangePercentage);
    return true;
}

// --- Target -------------------------------------------------------------------

const SEnumNameTable& TargetMatchSlotTable()
{
    // A name's position is its slot index, so TargetMatch stands at index 3 and DisableMatch at 6.
    // Reordering the names would move loaded records to other slots. The list must also grow
    // together with kTargetMatchCount, because a larger count alone leaves null pointers at the
    // end.
    static const char* const s_Names[kTargetMatchCount] = {
        "MyMatch",      "MyMatch2",     "MyMatch3",      "TargetMatch",   "TargetMatch2",
        "TargetMatch3", "DisableMatch", "DisableMatch2", "DisableMatch3",
    };
    // Both the names and the table are static because callers get a reference that has to outlive
    // this call.
    static const SEnumNameTable s_Table = {"TargetMatchSlot", s_Names, kTargetMatchCount};
    return s_Table;
}

// Returns a writable reference to the single record shared by all target groups. Being static, it
// starts out zeroed before any construction and keeps its contents between loads.
CTargetMatch& CPropertyDataTarget::GetDefaultMatch()
{
    static CTargetMatch s_Match;
    return s_Match;
}

// Reads one record from the element the archive is currently in, so the caller must have entered
// that element first. It serves both the shared default record and the single slots.
void CPropertyDataTarget::SerializeMatch(CInOut& ar, CTargetMatch& match)
{
    PropertyRead::FlagSet(ar, "Flags", TargetMatchFlagTable(), match.m_Flags, 2);
    PropertyRead::Enum(ar, "ObjectType", match.m_ObjectType, ObjectTypeTable());
    PropertyRead::Int(ar, "CheckGUID", match.m_CheckGUID);
    // The property is stored as an id but named by text in the archive, so it needs a translation
    // that the other keys leave to their helpers. This happens only on reading; with a writing
    // archive the key is skipped.
    if (ar.IsReading() && ar.HasElement("CheckProperty")) {
        CZQString name;
        ar.SerializeString("CheckProperty", name);
        // Group names compare exactly; a name of no group keeps the id.
        const int32 id = PropertyGroupFromName(name.GetString());
        // Zero is a valid group id, so the test is for negative values only. With an id of 4
        // already in place, a name that yields 0 replaces it, while one that yields -1 leaves the
        // 4.
        if (id >= 0) {
            match.m_CheckProperty = id;
        }
    }
    PropertyRead::Enum(ar, "CheckBuildingType", match.m_CheckBuildingType, BuildingTypeTable());
}

// Changes the shared record, not this group's own slots. It has to run before the Serialize calls
// that should see the new defaults, because slots filled earlier hold copies and don't follow
// later changes.
void CPropertyDataTarget::ReadClassDefaults(CInOut& ar)
{
    // The record's keys stand directly inside "Matches".
    if (ar.BeginElement("Matches")) {
        SerializeMatch(ar, GetDefaultMatch());
        // The element is closed only if it was opened, which keeps the archive's nesting balanced
        // when the key is absent.
        ar.EndElement("Matches");
    }
}

void CPropertyDataTarget::CopyFromDefaults()
{
    // With a parent, its match slots are copied along with the other fields.
    if (const CPropertyDataTarget* parent = FindParentGroup<CPropertyDataTarget>()) {
        *this = *parent;
        return;
    }
    // The match records stay as they are: zero on a new group.
    m_ActionID = 0;
    m_Targetdescription.Empty();
    m_MouseIconTarget = 0;
    m_MouseIconDisable = 0;
    m_MouseIconMode = 0;
    m_PositionMouseIcon = 0;
    m_PositionMouseIconDisable = 0;
    m_PositionCheck = 0;
    m_PositionCheckDisable = 0;
    m_ModeExclusive = false;
}

bool CPropertyDataTarget::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Enum(ar, "ActionID", m_ActionID, TargetActionTable());
    PropertyRead::Text(ar, "Targetdescription", m_Targetdescription);
    PropertyRead::Enum(ar, "MouseIconTarget", m_MouseIconTarget, MouseCursorTable());
    PropertyRead::Enum(ar, "MouseIconDisable", m_MouseIconDisable, MouseCursorTable());
    PropertyRead::Enum(ar, "MouseIconMode", m_MouseIconMode, MouseCursorTable());
    // A defaults group starts its slots from the shared record, replacing whatever
    // CopyFromDefaults brought in. Other groups skip this and keep the slots copied from their
    // parent. The loop must stay ahead of the table read, or it would wipe the slots just loaded.
    if (IsPropertyDefaults()) {
        for (CTargetMatch& match : m_Matches) {
            match = GetDefaultMatch();
        }
    }
    // The callback captures nothing, so it can reach SerializeMatch only as a static member. A
    // slot without an element of its own in the archive isn't touched by the callback.
    PropertyRead::DefaultedTable(ar, "Matches", TargetMatchSlotTable(), m_Matches, GetDefaultMatch(),
                                 [](CInOut& archive, const char* slot, CTargetMatch& match) {
                                     if (archive.BeginElement(slot)) {
                                         SerializeMatch(archive, match);
                                         archive.EndElement(slot);
                                     }
                                 });
    PropertyRead::Enum(ar, "PositionMouseIcon", m_PositionMouseIcon, MouseCursorTable());
    PropertyRead::Enum(ar, "PositionMouseIconDisable", m_PositionMouseIconDisable, MouseCursorTable());
    PropertyRead::Enum(ar, "PositionCheck", m_PositionCheck, PositionCheckTable());
    PropertyRead::Enum(ar, "PositionCheckDisable", m_PositionCheckDisable, PositionCheckTable());
    PropertyRead::Flag(ar, "ModeExclusive", m_ModeExclusive);
    return true;
}

// --- Selection and InfoLayer --------------------------------------------------

void CPropertyDataSelection::CopyFromDefaults()
{
    // As in the other groups that assign the whole parent, the early return keeps the resets below
    // from clearing the inherited values.
    if (const CPropertyDataSelection* parent = FindParentGroup<CPropertyDataSelection>()) {
        *this = *parent;
        return;
    }
    m_SelectionRadius = 0;
    m_GUIType = 0;
    m_SelectSoundGuid = 0;
    m_AllowRectSelection = false;
    m_AllowForeignSelection = false;
    m_HittestPriority = 0;
    m_DeSelectSoundGuid = 0;
    m_PortraitBackground.Empty();
    m_PortraitForeground.Empty();
    m_ShowSelectionRect = false;
    m_EnableSelectionOutline = false;
    m_SelectionAudioFeedback = 0;
}

bool CPropertyDataSelection::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "SelectionRadius", m_SelectionRadius);
    PropertyRead::Enum(ar, "GUIType", m_GUIType, GUITypeTable());
    PropertyRead::Int(ar, "SelectSoundGuid", m_SelectSoundGuid);
    PropertyRead::Flag(ar, "AllowRectSelection", m_AllowRectSelection);
    PropertyRead::Flag(ar, "AllowForeignSelection", m_AllowForeignSelection);
    PropertyRead::Int(ar, "HittestPriority", m_HittestPriority);
    PropertyRead::Int(ar, "DeSelectSoundGuid", m_DeSelectSoundGuid);
    PropertyRead::Text(ar, "PortraitBackground", m_PortraitBackground);
    PropertyRead::Text(ar, "PortraitForeground", m_PortraitForeground);
    PropertyRead::Flag(ar, "ShowSelectionRect", m_ShowSelectionRect);
    PropertyRead::Flag(ar, "EnableSelectionOutline", m_EnableSelectionOutline);
    PropertyRead::Int(ar, "SelectionAudioFeedback", m_SelectionAudioFeedback);
    return true;
}

// This group reads no keys, so the archive parameter is unnamed and its contents come from
// CopyFromDefaults alone.
bool CPropertyDataInfoLayer::Serialize(CInOut&)
{
    CopyFromDefaults();
    return true;
}

// --- KIModule, AIInfos, AmbientSound, Achievement, NativeSlot, ThirdpartyObject

void CPropertyDataKIModule::CopyFromDefaults()
{
    const CPropertyDataKIModule* parent = FindParentGroup<CPropertyDataKIModule>();
    if (parent != nullptr) {
        // Only this field is taken from the parent, unlike the whole-object copies elsewhere. A
        // new field has to be added to both branches.
        m_ModuleCall = parent->m_ModuleCall;
    } else {
        m_ModuleCall.Empty();
    }
}

bool CPropertyDataKIModule::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Text(ar, "ModuleCall", m_ModuleCall);
    return true;
}

void CPropertyDataAIInfos::CopyFromDefaults()
{
    const CPropertyDataAIInfos* parent = FindParentGroup<CPropertyDataAIInfos>();
    // A parent with a strength of 5 gives 5 here, and no parent gives 0. Any further field needs
    // its own line.
    m_SeaStrength = parent != nullptr ? parent->m_SeaStrength : 0;
}

bool CPropertyDataAIInfos::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "SeaStrength", m_SeaStrength);
    return true;
}

void CPropertyDataAmbientSound::CopyFromDefaults()
{
    if (const CPropertyDataAmbientSound* parent = FindParentGroup<CPropertyDataAmbientSound>()) {
        *this = *parent;
        return;
    }
    m_AmbientIDClose = 0;
    m_AmbientIDFar = 0;
    m_AmbientTriggerOn = 0;
    m_AmbientTriggerOff = 0;
    m_AmbientMaxDistance = 0;
}

bool CPropertyDataAmbientSound::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "AmbientIDClose", m_AmbientIDClose);
    PropertyRead::Int(ar, "AmbientIDFar", m_AmbientIDFar);
    PropertyRead::Int(ar, "AmbientTriggerOn", m_AmbientTriggerOn);
    PropertyRead::Int(ar, "AmbientTriggerOff", m_AmbientTriggerOff);
    PropertyRead::Int(ar, "AmbientMaxDistance", m_AmbientMaxDistance);
    return true;
}

void CPropertyDataAchievement::CopyFromDefaults()
{
    if (const CPropertyDataAchievement* parent = FindParentGroup<CPropertyDataAchievement>()) {
        *this = *parent;
        return;
    }
    m_AchievementDescription = 0;
    m_IsPrestigeLevel = false;
}

bool CPropertyDataAchievement::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "AchievementDescription", m_AchievementDescription);
    PropertyRead::Flag(ar, "IsPrestigeLevel", m_IsPrestigeLevel);
    return true;
}

void CPropertyDataNativeSlot::CopyFromDefaults()
{
    if (const CPropertyDataNativeSlot* parent = FindParentGroup<CPropertyDataNativeSlot>()) {
        *this = *parent;
        return;
    }
    m_Building = 0;
    m_Gate = 0;
    m_Street = 0;
    m_Clime = 0;
}

bool CPropertyDataNativeSlot::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "Building", m_Building);
    PropertyRead::Int(ar, "Gate", m_Gate);
    PropertyRead::Int(ar, "Street", m_Street);
    // Clime is stored as a number but written in the archive as a name from ClimeTable, while the
    // three keys before it are plain integers.
    PropertyRead::Enum(ar, "Clime", m_Clime, ClimeTable());
    return true;
}

void CPropertyDataThirdpartyObject::CopyFromDefaults()
{
    if (const CPropertyDataThirdpartyObject* parent = FindParentGroup<CPropertyDataThirdpartyObject>()) {
        *this = *parent;
        return;
    }
    m_ProfileGUID = 0;
    m_NeutralBuildingType = 0;
    m_GateGUID = 0;
    m_ProducedUnitGUID = 0;
    m_ProducedUnitTooltipGUID = 0;
}

bool CPropertyDataThirdpartyObject::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "ProfileGUID", m_ProfileGUID);
    // The only key of this group that is looked up by name; the GUID fields are read as plain
    // integers, with 0 as their value when nothing is inherited or read.
    PropertyRead::Enum(ar, "NeutralBuildingType", m_NeutralBuildingType, NeutralBuildingTypeTable());
    PropertyRead::Int(ar, "GateGUID", m_GateGUID);
    PropertyRead::Int(ar, "ProducedUnitGUID", m_ProducedUnitGUID);
    PropertyRead::Int(ar, "ProducedUnitTooltipGUID", m_ProducedUnitTooltipGUID);
    return true;
}
