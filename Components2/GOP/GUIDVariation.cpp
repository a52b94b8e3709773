#include "Components2/GOP/GUIDVariation.h"

#include "Components2/GOP/GOPManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"

CGUIDManager& CGUIDManager::GetInstance()
{
    static CGUIDManager s_Manager;
    return s_Manager;
}

CGUIDManager::~CGUIDManager()
{
    for (auto& entry : m_Variations)
        delete entry.second;
}

CGUIDVariation* CGUIDManager::GetVariation(const CZQString& name)
{
    auto found = m_Variations.find(name);
    if (found != m_Variations.end())
        return found->second;
    CGUIDVariation* variation = new CGUIDVariation(name);
    m_Variations.emplace(name, variation);
    return variation;
}

const CZQString* GetVariationName(int32 guid, int32 index)
{
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    if (!object || index < 0)
        return nullptr;
    const auto& variations = object->GetVariations();
    return static_cast<size_t>(index) < variations.size() ? &variations[static_cast<size_t>(index)] : nullptr;
}

CGUIDVariation* GetGUIDVariation(int32 guid, int32 index)
{
    const CZQString* name = GetVariationName(guid, index);
    return name ? CGUIDManager::GetInstance().GetVariation(*name) : nullptr;
}
