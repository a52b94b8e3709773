// The sub-demands of the demand categories: which wares and public buildings
// satisfy each category, as the house menu's wheel shows them.

#include "Game/Island/Warehouse.h"

#include "data/BalancingRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"

#include <algorithm>

// One list per category, shared by all warehouses and guarded by s_SubDemandLock. Index 0 stays
// empty, because the category checks and the fill start at 1.
std::vector<int32> CWarehouse::s_SubDemandLists[kSubDemandListCount];
std::mutex CWarehouse::s_SubDemandLock;

void CWarehouse::AddSubDemand(int32 entry, int32 category)
{
    if (category < 1 || category >= kSubDemandListCount)
        return;
    const std::lock_guard<std::mutex> lock(s_SubDemandLock);
    std::vector<int32>& list = s_SubDemandLists[category];
    if (std::find(list.begin(), list.end(), entry) == list.end())
        list.push_back(entry);
}

// Returns a copy made under the lock, so the caller can walk it while another thread fills or
// clears the lists.
std::vector<int32> CWarehouse::GetSubDemandList(int32 category)
{
    if (category < 1 || category >= kSubDemandListCount)
        return {};
    const std::lock_guard<std::mutex> lock(s_SubDemandLock);
    return s_SubDemandLists[category];
}

void CWarehouse::FillSubDemandLists()
{
    const std::lock_guard<std::mutex> lock(s_SubDemandLock);
    // A non-empty list 1 marks the lists as filled, which keeps a second call from doubling the
    // entries. Without balancing data nothing is filled and a later call can try again.
    if (!s_SubDemandLists[1].empty() || g_pBalancing == nullptr)
        return;
    for (int32 category = 1; category < kSubDemandListCount; ++category) {
        std::vector<int32>& list = s_SubDemandLists[category];
        // Entries are pushed directly: AddSubDemand would lock the same non-recursive mutex again.
        for (const SBalancingDemandItem& item : *g_pBalancing->GetCategories(category)) {
            if (item.m_Building != 0)
                list.push_back(item.m_Building);
            if (item.m_Ware != 0)
                list.push_back(item.m_Ware);
        }
    }
}

void CWarehouse::ClearSubDemandLists()
{
    const std::lock_guard<std::mutex> lock(s_SubDemandLock);
    for (std::vector<int32>& list : s_SubDemandLists)
        list.clear();
}
