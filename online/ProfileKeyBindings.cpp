/*
 * Rebuilds a profile's keyboard layout from the key table: each listed options function that is
 * bound gives a pair of function name and internal key name, in list order.
 */
#include "online/ProfileKeyBindings.h"

#include "app/KeyFunctionTable.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "online/PlayerProfile.h"

void StoreKeyBindingsInProfile(CPlayerProfile* profile)
{
    if (profile == nullptr)
        return;
    profile->m_KeyboardLayout.clear();
    const CKeyFunctionTable* table = CKeyFunctionTable::GetInstance();
    // Without the table or the balancing data the layout stays empty, yet the profile is still
    // marked unsaved and changed.
    if (table != nullptr && g_GUIBalancing != nullptr) {
        for (const OptionsKeyFunction& item : g_GUIBalancing->GetOptionsKeyFunctions()) {
            if (!(item.m_AsyncKey || item.m_ConsoleBinding) || item.m_Function.IsEmpty())
                continue;
            const CKeyFunction* binding = table->FindKeyOfFunction(item.m_Function.GetString());
            if (binding == nullptr || binding->KeyDef.GetKeyCount() == 0)
                continue;
            profile->m_KeyboardLayout.push_back({item.m_Function, binding->KeyDef.GetInternalName()});
        }
    }
    profile->m_Unsaved = true;
    profile->m_OnlineChange = true;
}
