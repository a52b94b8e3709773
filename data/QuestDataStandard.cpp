/*
 * Reads the small quest groups from the archive, copying the defaults first so that the
 * definition's own values end up on top. Two groups have no values and leave the archive
 * untouched.
 */
#include "data/QuestDataStandard.h"

#include <utility>

using DefinitionRead::Enum;
using DefinitionRead::Fixed;
using DefinitionRead::Flag;
using DefinitionRead::Int;
using DefinitionRead::String;
using QuestDataRead::NamedArray;

bool CQuestDataNumber::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "Singular", m_Singular);
    Int(ar, "Plural", m_Plural);
    return true;
}

bool CQuestDataStandard::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Read after the defaults, so the definition's own GUID replaces one copied from the defaults
    // group.
    Int(ar, "GUID", m_GUID);
    return true;
}

bool CQuestDataTime::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "MaxTime", m_MaxTime);
    return true;
}

bool CQuestDataGetHonourPoints::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "HonourPoints", m_HonourPoints);
    return true;
}

// Empty because the class has no members that a defaults group could fill.
void CQuestDataGetPrestigeItemsQuest::CopyFromDefaults()
{
}

bool CQuestDataGetPrestigeItemsQuest::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Marks the parameter as deliberately unused, which avoids a compiler warning; nothing is read
    // from the archive.
    static_cast<void>(ar);
    return true;
}

bool CQuestDataPayHonourPoints::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "HonourPointsToPay", m_HonourPointsToPay);
    return true;
}

bool CQuestDataPuzzlePicture::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "PuzzlePictureUnit", m_PuzzlePictureUnit);
    Int(ar, "PuzzlePictureUnitCount", m_PuzzlePictureUnitCount);
    Int(ar, "UnitFoundMessage", m_UnitFoundMessage);
    return true;
}

void CQuestDataTreasureHunt::CopyFromDefaults()
{
}

bool CQuestDataTreasureHunt::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // As with the prestige items group, there is no value to read, so the result is true whatever
    // the archive holds.
    static_cast<void>(ar);
    return true;
}

bool CQuestDataUseItemQuest::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "ItemToUse", m_ItemToUse);
    return true;
}
