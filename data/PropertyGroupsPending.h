#pragma once
// The property groups that exist with their name and id but read no keys
// yet. Each is a group of its own class, so the factory serves every id and
// a container already tells whether an asset holds the group; an asset that
// gives one of them gets the group with no values.

#include "data/PropertyData.h"

// A group without keys: Serialize only runs CopyFromDefaults, which has
// nothing to copy.
template <int32 ID>
class TPropertyDataWithoutKeys : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = ID;

    explicit TPropertyDataWithoutKeys(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut&) override
    {
        CopyFromDefaults();
        return true;
    }
    void CopyFromDefaults() override {}
};

