#include "data/PropertyDataContainer.h"
#include "data/PropertyDataValues.h"

// --- Object -------------------------------------------------------------------

CZQString& CPropertyDataObject::GetDefaultVariation()
{
    static CZQString s_Variation;
    return s_Variation;
}

void CPropertyDataObject::SerializeVariation(CInOut& ar, CZQString& fileName)
{
    PropertyRead::Text(ar, "Filename", fileName);
}

void CPropertyDataObject::ReadClassDefaults(CInOut& ar)
{
    if (ar.BeginElement("Variations")) {
        SerializeVariation(ar, GetDefaultVariation());
        ar.EndElement("Variations");
    }
}

void CPropertyDataObject::CopyFromDefaults()
{
    if (const CPropertyDataObject* parent = FindParentGroup<CPropertyDataObject>()) {
        *this = *parent;
        return;
    }
    // The list stays as it is: empty on a new group.
    m_ObjectPlacement = 0;
    m_ObjectType = 0;
    m_ObjectPosition = 0;
    m_SnapToGUID = 0;
    m_BaseHarbourSize = 0;
    m_VariationAllowedToBuild = false;
    m_BridgeGUID = 0;
    m_BuildWithStoneBase = false;
    m_BinarySerializeVersion = 0;
    m_NamePool = 0;
    m_AllowRandomDirection = false;
}

bool CPropertyDataObject::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Enum(ar, "ObjectPlacement", m_ObjectPlacement, ObjectPlacementTable());
    PropertyRead::Enum(ar, "ObjectType", m_ObjectType, ObjectTypeTable());
    PropertyRead::Enum(ar, "ObjectPosition", m_ObjectPosition, ObjectPositionTable());
    PropertyRead::List(ar, "Variations", m_Variations, GetDefaultVariation(), &CPropertyDataObject::SerializeVariation);
    PropertyRead::Int(ar, "SnapToGUID", m_SnapToGUID);
    PropertyRead::Int(ar, "BaseHarbourSize", m_BaseHarbourSize);
    PropertyRead::Flag(ar, "VariationAllowedToBuild", m_VariationAllowedToBuild);
    PropertyRead::Int(ar, "BridgeGUID", m_BridgeGUID);
    PropertyRead::Flag(ar, "BuildWithStoneBase", m_BuildWithStoneBase);
    PropertyRead::Int(ar, "BinarySerializeVersion", m_BinarySerializeVersion);
    PropertyRead::Enum(ar, "NamePool", m_NamePool, NamePoolTable());
    PropertyRead::Flag(ar, "AllowRandomDirection", m_AllowRandomDirection);
    return true;
}

// --- ObjectPosition -----------------------------------------------------------

void CPropertyDataObjectPosition::CopyFromDefaults()
{
    if (const CPropertyDataObjectPosition* parent = FindParentGroup<CPropertyDataObjectPosition>()) {
        *this = *parent;
        return;
    }
    m_PositionType = 0;
    m_CreateGameObject = false;
}

bool CPropertyDataObjectPosition::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Enum(ar, "PositionType", m_PositionType, ObjectPositionTable());
    PropertyRead::Flag(ar, "CreateGameObject", m_CreateGameObject);
    return true;
}

// --- Blocking -----------------------------------------------------------------

bool CPropertyDataBlocking::HasBlockingRule(int32 rule) const
{
    return rule >= 0 && rule < kBlockingRuleCount && (m_BlockingRules & (1u << rule)) != 0;
}

void CPropertyDataBlocking::CopyFromDefaults()
{
    if (const CPropertyDataBlocking* parent = FindParentGroup<CPropertyDataBlocking>()) {
        *this = *parent;
        return;
    }
    m_BuildBlockPrio = 0;
    m_HarborType = 0;
    m_HarborBlockSize = 0;
    m_BlockingRules = 0;
    m_CreateWalkingUnitHeights = false;
    m_PathblockingPrio = 0;
    m_WalkingUnitHeightOffset = 0;
}

bool CPropertyDataBlocking::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "BuildBlockPrio", m_BuildBlockPrio);
    PropertyRead::Int(ar, "HarborType", m_HarborType);
    PropertyRead::Int(ar, "HarborBlockSize", m_HarborBlockSize);
    PropertyRead::FlagSet(ar, "BlockingRules", BlockingRuleTable(), m_BlockingRules);
    PropertyRead::Flag(ar, "CreateWalkingUnitHeights", m_CreateWalkingUnitHeights);
    PropertyRead::Int(ar, "PathblockingPrio", m_PathblockingPrio);
    PropertyRead::Fixed(ar, "WalkingUnitHeightOffset", m_WalkingUnitHeightOffset);
    return true;
}

// --- Mesh ---------------------------------------------------------------------

void CPropertyDataMesh::CopyFromDefaults()
{
    if (const CPropertyDataMesh* parent = FindParentGroup<CPropertyDataMesh>()) {
        *this = *parent;
        return;
    }
    m_DefaultIdleSequence = 0;
    m_Ambient = 0;
    m_Music = 0;
    m_MusicPrio = 0;
    m_EditModeOnly = false;
    m_IgnoreUndiscover = false;
    m_ShowGlyph = false;
    m_MovementInterpolation = false;
    m_OverrideInfluence = false;
    m_AudioFeedback = 0;
    m_HasCollapseShader = false;
}

bool CPropertyDataMesh::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Enum(ar, "DefaultIdleSequence", m_DefaultIdleSequence, AnimationSequenceTable());
    PropertyRead::Int(ar, "Ambient", m_Ambient);
    PropertyRead::Enum(ar, "Music", m_Music, MusicListTable());
    PropertyRead::Int(ar, "MusicPrio", m_MusicPrio);
    PropertyRead::Flag(ar, "EditModeOnly", m_EditModeOnly);
    PropertyRead::Flag(ar, "IgnoreUndiscover", m_IgnoreUndiscover);
    PropertyRead::Flag(ar, "ShowGlyph", m_ShowGlyph);
    PropertyRead::Flag(ar, "MovementInterpolation", m_MovementInterpolation);
    PropertyRead::Flag(ar, "OverrideInfluence", m_OverrideInfluence);
    PropertyRead::Int(ar, "AudioFeedback", m_AudioFeedback);
    PropertyRead::Flag(ar, "HasCollapseShader", m_HasCollapseShader);
    return true;
}

// --- Nature -------------------------------------------------------------------

void CPropertyDataNature::CopyFromDefaults()
{
    if (const CPropertyDataNature* parent = FindParentGroup<CPropertyDataNature>()) {
        *this = *parent;
        return;
    }
    m_BlockingRadius = 0;
    m_NatureType = 0;
    m_LumberObject = 0;
    m_RenderPooled = false;
}

bool CPropertyDataNature::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Fixed(ar, "BlockingRadius", m_BlockingRadius);
    PropertyRead::Enum(ar, "NatureType", m_NatureType, NatureTypeTable());
    PropertyRead::Int(ar, "LumberObject", m_LumberObject);
    PropertyRead::Flag(ar, "RenderPooled", m_RenderPooled);
    return true;
}

// --- Resource -----------------------------------------------------------------

void CPropertyDataResource::CopyFromDefaults()
{
    if (const CPropertyDataResource* parent = FindParentGroup<CPropertyDataResource>()) {
        *this = *parent;
        return;
    }
    m_ResourceKind = 0;
    m_RefillSound = 0;
}

bool CPropertyDataResource::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Enum(ar, "ResourceKind", m_ResourceKind, ResourceKindTable());
    PropertyRead::Int(ar, "RefillSound", m_RefillSound);
    return true;
}
