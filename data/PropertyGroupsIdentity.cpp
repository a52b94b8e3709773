#include "data/PropertyDataContainer.h"
#include "data/PropertyDataValues.h"

void CPropertyDataStandard::CopyFromDefaults()
{
    if (const CPropertyDataStandard* parent = FindParentGroup<CPropertyDataStandard>()) {
        *this = *parent;
        return;
    }
    m_Name.Empty();
    m_GUID = 0;
    m_Versions = 0;
}

bool CPropertyDataStandard::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Text(ar, "Name", m_Name);
    PropertyRead::Int(ar, "GUID", m_GUID);
    PropertyRead::FlagSet(ar, "Versions", DataVersionTable(), m_Versions);
    return true;
}
