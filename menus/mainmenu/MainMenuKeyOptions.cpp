// The controls page of the options card: one row per bindable key function,
// the key bound to it, and the capture of a new key. While a row is being
// captured the main control hands every key press here instead of running a
// key function.

#include "app/KeyFunctionTable.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "online/PlayerProfiles.h"
#include "online/ProfileKeyBindings.h"

#include <string>

namespace
{
// The number of rows the page walks through. A function listed at index 100 or later gets no row;
// a shorter list leaves the remaining rows hidden.
constexpr int32 kRowCount = 100;
// Text ids, as are the status values below. The first prefix goes before the name of a function
// without a key, the second before the name of the row waiting for one.
constexpr uint32 kPrefixNormal = 198212;
constexpr uint32 kPrefixCaptured = 198213;
constexpr int32 kStatusIdle = 1630002;
constexpr int32 kStatusPressKey = 1630003;
constexpr int32 kStatusBound = 1630004;
constexpr uint32 kStatusTakenFrom = 1630005;
constexpr int32 kStatusFiltered = 1630006;
constexpr int32 kStatusTooManyKeys = 1630007;
constexpr int32 kMaxBoundKeys = 2;

const std::vector<OptionsKeyFunction>* KeyFunctions()
{
    return g_GUIBalancing != nullptr ? &g_GUIBalancing->GetOptionsKeyFunctions() : nullptr;
}

// The row number is the index in the balancing's list, and an item that may not be shown keeps its
// place. If item 3 has neither flag, row 3 is hidden and item 4 stays on row 4, so m_DialogIndex
// can be used on the list directly.
const OptionsKeyFunction* ListedItem(int32 row)
{
    const std::vector<OptionsKeyFunction>* items = KeyFunctions();
    if (items == nullptr || row < 0 || row >= static_cast<int32>(items->size()))
        return nullptr;
    const OptionsKeyFunction& item = (*items)[static_cast<size_t>(row)];
    return (item.m_AsyncKey || item.m_ConsoleBinding) && !item.m_Function.IsEmpty() ? &item : nullptr;
}

// Gives an empty string while the GUI core or its text engine does not exist.
CZQStringW Text(uint32 guid)
{
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    return texts != nullptr ? texts->GetText(guid) : CZQStringW();
}

CZQStringW PrefixedText(uint32 prefix, int32 text)
{
    CZQStringW result = Text(prefix);
    result += Text(static_cast<uint32>(text));
    return result;
}

void ReplaceAll(CZQStringW& text, const CZQStringW& word, const CZQStringW& by)
{
    std::u16string value = text.GetString();
    const std::u16string from = word.GetString();
    const std::u16string to = by.GetString();
    // The search goes on behind the inserted text, so a replacement that contains the word cannot
    // loop forever: "ab" replaced by "xab" continues at 0 + 3, past the end. An empty word changes
    // nothing, as it would be found at every position.
    for (size_t at = value.find(from); !from.empty() && at != std::u16string::npos; at = value.find(from, at + to.size()))
        value.replace(at, from.size(), to);
    text = CZQStringW(value.c_str());
}
} // namespace

// Sets all rows from the key table and puts the status line back to idle. A caller that wants to
// show another status has to set it after this call.
void CMainMenuListener::FillKeyOptions()
{
    const CKeyFunctionTable* table = CKeyFunctionTable::GetInstance();
    for (int32 i = 0; i < kRowCount; ++i) {
        const OptionsKeyFunction* item = ListedItem(i);
        const size_t row = static_cast<size_t>(i);
        if (item != nullptr) {
            const CKeyFunction* binding =
                table != nullptr ? table->FindKeyOfFunction(item->m_Function.GetString()) : nullptr;
            CGUIWndButton* button = m_OptionControlsKeybuttons[row];
            CGUIWndLabel* label = m_OptionControlsKeylabels[row];
            // A function without a key gets an empty button and the prefixed name, so texts left
            // over from an earlier binding or a capture are overwritten.
            if (binding == nullptr) {
                if (button != nullptr)
                    button->GetTextElement().SetText(CZQStringW(), true);
                if (label != nullptr)
                    label->SetText(PrefixedText(kPrefixNormal, item->m_MenuText), true);
            } else {
                if (button != nullptr)
                    button->GetTextElement().SetText(binding->KeyDef.GetDisplayName(), true);
                if (label != nullptr)
                    label->SetTextGUID(item->m_MenuText, true);
            }
        }
        // Rows without a listed function are only hidden; their button and key label keep their
        // old texts.
        if (CGUIWndLabel* rowLabel = m_OptionControlsKeys[row])
            rowLabel->SetVisible(item != nullptr, true, false);
    }
    if (CGUIWndLabel* status = m_OptionControlsLabel.Get())
        status->SetTextGUID(kStatusIdle, true);
}

void CMainMenuListener::CancelKeyCapture()
{
    // m_DialogIndex is the captured row, or -1 when there is none. Without a capture this step is
    // skipped and the call just refreshes the page.
    if (m_DialogIndex >= 0) {
        if (CGUIWndButton* button = m_OptionControlsKeybuttons[static_cast<size_t>(m_DialogIndex)])
            button->SetToggled(false, false);
        m_DialogIndex = -1;
    }
    FillKeyOptions();
}

int32 CMainMenuListener::OnCancelkeyconfig(const CGUIEventContext& /*context*/)
{
    CancelKeyCapture();
    return 1;
}

int32 CMainMenuListener::OnFillkeyoptions(const CGUIEventContext& /*context*/)
{
    FillKeyOptions();
    return 1;
}

int32 CMainMenuListener::OnSetkeyconfig(const CGUIEventContext& context)
{
    // Ends a capture still running on another row, so that at most one row is waiting. It also
    // rewrites the row texts, so it has to come before the captured row's text is set below.
    CancelKeyCapture();
    int32 row = -1;
    // The row is found by comparing the sender with the buttons. A sender that is none of them
    // leaves -1, which ListedItem refuses.
    for (int32 i = 0; i < kRowCount; ++i) {
        CGUIWndButton* button = m_OptionControlsKeybuttons[static_cast<size_t>(i)];
        if (button != nullptr && context.m_Sender == button)
            row = i;
    }
    // Only a listed function's row can be captured.
    const OptionsKeyFunction* item = ListedItem(row);
    if (item == nullptr)
        return 1;
    m_DialogIndex = row;
    if (CGUIWndButton* button = m_OptionControlsKeybuttons[static_cast<size_t>(row)])
        button->SetToggled(true, false);
    if (CGUIWndLabel* label = m_OptionControlsKeylabels[static_cast<size_t>(row)])
        label->SetText(PrefixedText(kPrefixCaptured, item->m_MenuText), true);
    if (CGUIWndLabel* status = m_OptionControlsLabel.Get())
        status->SetTextGUID(kStatusPressKey, true);
    return 1;
}

// Tries a pressed combination for the waiting row. A filtered key or too many keys only changes
// the status and leaves m_DialogIndex alone, so the player can press something else; escape, a
// missing row or table and a successful binding all end the capture.
void CMainMenuListener::OnKeyCaptured(const CKeyDef& key)
{
    CGUIWndLabel* status = m_OptionControlsLabel.Get();
    // 1. The escape key ends the capture.
    CKeyDef escape;
    if (CKeyDef::GetActionKeyDef("KD_ESCAPE", escape) && CKeyDef::Matches(escape, key)) {
        CancelKeyCapture();
        return;
    }
    // 2. Keys that may never be bound.
    if (g_GUIBalancing != nullptr) {
        for (const CZQString& text : g_GUIBalancing->GetOptionsKeyFilters()) {
            CKeyDef filtered;
            // A filter text that cannot be parsed, or that yields no key, is passed over and
            // blocks nothing.
            if (CKeyDef::ParseKeyText(text, filtered) && filtered.GetKeyCount() > 0 && CKeyDef::Matches(filtered, key)) {
                if (status != nullptr)
                    status->SetTextGUID(kStatusFiltered, true);
                return;
            }
        }
    }
    // 3. At most two keys together.
    if (key.GetKeyCount() > kMaxBoundKeys) {
        if (status != nullptr)
            status->SetTextGUID(kStatusTooManyKeys, true);
        return;
    }
    const OptionsKeyFunction* item = ListedItem(m_DialogIndex);
    CKeyFunctionTable* table = CKeyFunctionTable::GetInstance();
    if (item == nullptr || table == nullptr || key.GetKeyCount() == 0) {
        CancelKeyCapture();
        return;
    }
    // 4. The function the key is taken from, by its shown name.
    CZQStringW previous;
    // The owner has to be looked up before SetKeyBinding, because afterwards the key belongs to
    // the captured function.
    if (const CKeyFunction* owner = table->FindFunctionOfKey(key)) {
        const std::string ownerName = owner->FunctionName.GetString();
        // The fallback when the owner is not in the options list: its internal name is shown
        // instead of a menu text.
        previous = CZQStringW(ownerName.c_str());
        const std::vector<OptionsKeyFunction>* items = KeyFunctions();
        for (size_t j = 0; items != nullptr && j < items->size(); ++j) {
            if (ownerName != (*items)[j].m_Function.GetString())
                continue;
            // Binding a key to the function that already has it takes it from nobody, so the name
            // stays empty and the plain status is shown.
            previous = static_cast<int32>(j) == m_DialogIndex ? CZQStringW()
                                                               : Text(static_cast<uint32>((*items)[j].m_MenuText));
            break;
        }
    }
    // 5. and 6. The new pair, kept by the profile too.
    CKeyFunction binding;
    binding.FunctionName = item->m_Function;
    binding.KeyDef = key;
    binding.AsyncFunction = item->m_AsyncKey;
    binding.ConsoleFunction = item->m_ConsoleBinding;
    table->SetKeyBinding(binding);
    // Runs after the table has taken the pair: the call is given just the profile, not the new
    // binding.
    if (m_Profiles != nullptr)
        StoreKeyBindingsInProfile(m_Profiles->FindProfile(m_Profiles->GetCurrentProfileID()));
    // 7. to 9.
    CancelKeyCapture();
    // The status comes last because CancelKeyCapture refills the page and sets the idle text,
    // which would overwrite it.
    if (status != nullptr) {
        status->SetTextGUID(kStatusBound, true);
        if (!previous.IsEmpty()) {
            CZQStringW text = Text(kStatusTakenFrom);
            ReplaceAll(text, CZQStringW("[FUNCTION]"), previous);
            status->SetText(text, true);
        }
    }
}

int32 CMainMenuListener::OnResetkeyconfig(const CGUIEventContext& /*context*/)
{
    // The defaults are loaded before the profile stores its bindings; the other way round the
    // profile would keep the old keys.
    if (m_Host != nullptr)
        m_Host->ResetKeyBindings();
    if (m_Profiles != nullptr)
        StoreKeyBindingsInProfile(m_Profiles->FindProfile(m_Profiles->GetCurrentProfileID()));
    FillKeyOptions();
    return 1;
}
