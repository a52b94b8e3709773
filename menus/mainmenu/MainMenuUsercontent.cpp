// The user-content card: its list of the player's scenarios as rows sorted
// by name, the disclaimer asked once a run, the selected entry and the
// start of a scenario.

#include "menus/mainmenu/MainMenuListener.h"

#include "engine/files/FileQueries.h"
#include "gui/core/GUICore.h"
#include "gui/widgets/GUIWndButton.h"

#include <algorithm>

namespace
{
const char* const kDisclaimerDialog = "MAIN_MENU_USERCONTENT_DISCLAIMER_DIALOG";
}

int32 CMainMenuListener::OnInitUsercontentDialog(const CGUIEventContext& /*context*/)
{
    // The old list's thread is stopped and joined before the new one scans.
    m_UsercontentList.reset();
    CMainMenuHost* host = m_Host;
    const CZQStringW folder = host != nullptr ? host->GetUserContentFolder() : CZQStringW();
    m_UsercontentList = std::make_unique<CUsercontentListUpdater>(
        folder,
        [host](const CZQStringW& path) {
            if (host != nullptr)
                host->LoadSavegame(path);
        },
        [host](int32 textId) {
            if (host != nullptr)
                host->ShowPopupInfo(textId);
        });
    for (size_t row = 0; row < m_UsercontentSlots.GetCount(); ++row)
        if (CGUIWndButton* select = m_UsercontentSlots[row].m_SelectButton)
            select->SetToggled(false, false);
    SelectUsercontent(-1);
    if (m_UsercontentDisclaimerAccepted)
        return 1;
    if (CGUICore* core = CGUICore::GetInstance())
        core->QueueSetVisible(kDisclaimerDialog, true, true, false);
    return 1;
}

int32 CMainMenuListener::OnAcceptUsercontentDisclaimer(const CGUIEventContext& /*context*/)
{
    m_UsercontentDisclaimerAccepted = true;
    return 1;
}

int32 CMainMenuListener::OnRejectUsercontentDisclaimer(const CGUIEventContext& /*context*/)
{
    PopCard();
    return 1;
}

int32 CMainMenuListener::OnUsercontentAction(int32 action, int32 id, const CGUIEventContext& /*context*/)
{
    if (action == 0)
        SelectUsercontent(id);
    else if (action == 1 && m_UsercontentList != nullptr)
        m_UsercontentList->StartEntry(id);
    return 1;
}

int32 CMainMenuListener::OnUpdateUsercontentDialog(const CGUIEventContext& /*context*/)
{
    CUsercontentListUpdater* list = m_UsercontentList.get();
    if (list == nullptr || !list->IsChanged())
        return 1;
    list->ClearChanged();
    // A released id is free again at the fifth following update.
    list->GetIDManager().RotateHotList();
    std::vector<int32> ids = list->GetEntryIDs();
    std::vector<std::pair<int32, CZQStringW>> named;
    for (int32 id : ids) {
        CZQStringW name;
        list->GetEntryName(id, name);
        named.emplace_back(id, name);
    }
    // By name without the case of ASCII letters; equal names keep the list's order.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        return a.second.CompareNoCaseChars(b.second.GetString()) < 0;
    });
    ResizeUsercontentSlots(named.size());
    for (size_t row = 0; row < named.size(); ++row) {
        const int32 id = named[row].first;
        CUsercontentSlot& slot = m_UsercontentSlots[row];
        CZQStringW path;
        CZQStringW preview;
        list->GetEntryPath(id, path);
        list->GetEntryPreviewName(id, preview);
        if (preview.IsEmpty()) {
            slot.SetPreview(CZQStringW());
        } else {
            // The preview is a member inside the scenario's container.
            CZQStringW member;
            CombinePath(member, path.GetString(), preview.GetString(), true);
            slot.SetPreview(member);
        }
        slot.SetEntry(path, id);
        CZQStringW description;
        int32 difficulty = 0;
        list->GetEntryDescription(id, description);
        if (!list->GetEntryDifficulty(id, difficulty))
            difficulty = 0;
        slot.SetTexts(difficulty, named[row].second, description);
        // A row that comes back keeps its look only while its entry is the selected one.
        slot.SetSelected(id == m_SelectedUsercontent);
    }
    return 1;
}

void CMainMenuListener::ResizeUsercontentSlots(size_t count)
{
    m_UsercontentSlots.Resize(count);
}

int32 CMainMenuListener::FindUsercontentSlot(int32 id)
{
    for (size_t row = 0; row < m_UsercontentSlots.GetCount(); ++row)
        if (m_UsercontentSlots[row].m_EntryID == id)
            return static_cast<int32>(row);
    return -1;
}

void CMainMenuListener::SelectUsercontent(int32 id)
{
    if (id == m_SelectedUsercontent)
        return;
    if (m_SelectedUsercontent != -1) {
        const int32 row = FindUsercontentSlot(m_SelectedUsercontent);
        if (row >= 0)
            m_UsercontentSlots[static_cast<size_t>(row)].SetSelected(false);
    }
    m_SelectedUsercontent = id;
    if (id == -1)
        return;
    const int32 row = FindUsercontentSlot(id);
    if (row >= 0)
        m_UsercontentSlots[static_cast<size_t>(row)].SetSelected(true);
}
