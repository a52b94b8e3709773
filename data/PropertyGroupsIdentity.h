#pragma once
// The Standard group: the identity of an asset. Its GUID is the key under
// which the asset definitions store the asset; an asset without the group
// is not stored.

#include "data/PropertyData.h"
#include "engine/base/EnumNames.h"
#include "engine/base/ZQString.h"

class CPropertyDataStandard : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_STANDARD;

    explicit CPropertyDataStandard(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetGUID() const { return m_GUID; }
    const CZQString& GetName() const { return m_Name; }
    // One bit per game version (VersionFromName index).
    uint32 GetVersions() const { return m_Versions; }
    bool HasVersion(int32 version) const
    {
        return version >= 0 && version < kDataVersionCount && (m_Versions & (1u << version)) != 0;
    }

private:
    CZQString m_Name;
    int32 m_GUID = 0;
    uint32 m_Versions = 0;
};
