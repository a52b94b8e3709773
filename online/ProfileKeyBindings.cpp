#include "online/ProfileKeyBindings.h"

#include "app/KeyFunctionTable.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "online/PlayerProfile.h"

namespace
{

const OptionsKeyFunction* FindListedItem(const CZQString& function)
{
    if (g_pGUIBalancing == nullptr)
        return nullptr;
    for (const OptionsKeyFunction& item : g_pGUIBalancing->GetOptionsKeyFunctions()) {
        if (item.m_Function == function)
            return &item;
    }
    return nullptr;
}

} // namespace

CZQString KeyToProfileText(const CKeyDef& key)
{
    CZQString text;
    for (int32 i = 0; i < key.GetKeyCount(); ++i) {
        CZQString word;
        word.Format(i == 0 ? "@%d" : " @%d", key.GetKey(i));
        text += word;
    }
    return text;
}

bool ProfileTextToKey(const CZQString& text, CKeyDef& key)
{
    key = CKeyDef();
    if (!CKeyDef::ParseKeyText(text, key) || key.GetKeyCount() == 0) {
        key = CKeyDef();
        return false;
    }
    return true;
}

void StoreKeyBindingsInProfile(CPlayerProfile* profile)
{
    const CKeyFunctionTable* table = CKeyFunctionTable::GetInstance();
    const CKeyLayout* layout = table != nullptr ? table->GetLayout(0) : nullptr;
    if (profile == nullptr || layout == nullptr)
        return;
    profile->m_KeyboardLayout.clear();
    if (g_pGUIBalancing != nullptr) {
        for (const OptionsKeyFunction& item : g_pGUIBalancing->GetOptionsKeyFunctions()) {
            if ((!item.m_AsyncKey && !item.m_ConsoleBinding) || item.m_Function.IsEmpty())
                continue;
            const CKeyFunction* binding = layout->FindByName(item.m_Function.GetString());
            if (binding == nullptr || binding->KeyDef.GetKeyCount() == 0)
                continue;
            profile->m_KeyboardLayout.push_back({item.m_Function, KeyToProfileText(binding->KeyDef)});
        }
    }
    profile->m_Unsaved = true;
    profile->m_OnlineChange = true;
}

void ApplyProfileKeyBindings(const CPlayerProfile& profile, CKeyFunctionTable* table)
{
    if (table == nullptr)
        return;
    for (const SProfileKeyBinding& stored : profile.m_KeyboardLayout) {
        CKeyFunction binding;
        binding.FunctionName = stored.m_Function;
        if (binding.FunctionName.IsEmpty() || !ProfileTextToKey(stored.m_Binding, binding.KeyDef))
            continue;
        const OptionsKeyFunction* item = FindListedItem(stored.m_Function);
        binding.AsyncFunction = item == nullptr || item->m_AsyncKey;
        binding.ConsoleFunction = item != nullptr && item->m_ConsoleBinding;
        table->SetKeyFunction(binding, 0);
    }
}

bool GetActionKeyDef(const char* function, CKeyDef& key) { return CKeyDef::GetActionKeyDef(function, key); }

bool IsActionKeyActive(const char* function, int32 mode)
{
    const CKeyFunctionTable* table = CKeyFunctionTable::GetInstance();
    return table != nullptr && function != nullptr && table->IsActionKeyActive(function, mode);
}
