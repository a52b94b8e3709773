// The load/save card: its preparation for both modes, the slots rebuilt
// newest first from the savegame list, the selection and the snapshot of
// the game view for a new savegame.

#include "menus/mainmenu/MainMenuListener.h"

#include "Game/GameCreateParameters.h"
#include "engine/files/FileQueries.h"
#include "gui/core/GUICore.h"
#include "gui/text/Editfield.h"
#include "gui/text/TextEngine.h"
#include "gui/text/TextFormat.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "menus/hud/GUIListenerHelper.h"
#include "online/OnlineServices.h"

#include <algorithm>
#include <string>

namespace
{
// Opening the card creates a fresh savegame list, sets the texts of the load or save mode, picks
// the starting selection and then asks for the rows. The update and delete events ask for them
// too, and the rebuild does nothing until the list reports a change. The selection is kept as a
// savegame ID and not as a row, since a rebuild can move a savegame to another row; -1 means
// nothing is selected and -2 the empty slot for a new savegame. A new savegame's proposed name
// goes into the edit field first and is made unique during a rebuild, when the existing names are
// known.
constexpr int32 kTextLoadTitle = 122001;
constexpr int32 kTextLoadSubtitle = 122047;
constexpr int32 kTextSaveTitle = 122002;
constexpr int32 kTextSaveSubtitle = 122048;
constexpr int32 kTextProposedName = 108012;
constexpr int32 kTextUnknownPlayer = 124079;

// Gives an empty string when the GUI core or the text engine does not exist or the expansion
// fails, so callers can use the result without a check.
CZQStringW TextOf(int32 guid)
{
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    CZQStringW text;
    if (texts == nullptr || !texts->ExpandTextGUID(static_cast<uint32>(guid), CTextFormat(), text))
        return CZQStringW();
    return text;
}

// Only A to Z are folded, so "GAME" equals "game" but "Ä" and "ä" stay different names. The length
// test comes first because the loop reads both strings up to the length of a.
bool EqualsIgnoringAsciiCase(const CZQStringW& a, const CZQStringW& b)
{
    if (a.GetLength() != b.GetLength())
        return false;
    const auto lower = [](WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c - u'A' + u'a') : c; };
    for (int32 i = 0; i < a.GetLength(); ++i) {
        if (lower(a.GetAt(i)) != lower(b.GetAt(i)))
            return false;
    }
    return true;
}

void SetVisible(CGUIWnd* window, bool show)
{
    if (window != nullptr)
        window->SetVisible(show, true, false);
}

void SetToggled(CGUIWndButton* button, bool on)
{
    if (button != nullptr)
        button->SetToggled(on, false);
}
} // namespace

// Appends the first number that makes the base free, ignoring ASCII case. With base "Game" and the
// names "Game1", "Game", the first pass reaches "Game" and turns the candidate into "Game1"; the
// second pass meets "Game1" and makes "Game2"; the third finds no match and ends. The repeated
// pass is needed because a new candidate can equal a name that was already passed. Each match
// raises n, so a finite list always comes to an end.
CZQStringW MakeUniqueSavegameName(const CZQStringW& base, const std::vector<CZQStringW>& names)
{
    CZQStringW candidate = base;
    int32 n = 1;
    for (bool found = true; found;) {
        found = false;
        for (const CZQStringW& name : names) {
            if (EqualsIgnoringAsciiCase(name, candidate)) {
                // Starts again from the base, so the numbers replace each other: "Game2" follows
                // "Game1", not "Game12".
                candidate = base;
                candidate += CZQStringW(CZQString(std::to_string(n).c_str()));
                ++n;
                found = true;
            }
        }
    }
    return candidate;
}

int32 CMainMenuListener::OnInitLoadSaveDialog(const CGUIEventContext& /*context*/)
{
    m_SelectedSavegame = -1;
    m_SavegameList = std::make_unique<CSavegameListUpdater>(GetSavegamesFolder(), m_Host);
    if (m_SaveMode == 1) {
        // Must come before QueueSavePreview, which returns without queueing anything while the
        // empty slot is hidden.
        SetVisible(m_SavegameEmptySlot.Get(), true);
        if (CGUIWndLabel* title = m_MainMenuSavegameTitle.Get())
            title->SetTextGUID(kTextSaveTitle, true);
        if (CGUIWndLabel* subtitle = m_MainMenuSavegameSubtitle.Get())
            subtitle->SetTextGUID(kTextSaveSubtitle, true);
        // This is the plain proposal; RefreshSavegameList reads it back from the field and adds a
        // number if a savegame already has that name.
        if (CGUIWndEditfield* field = m_SavegameFilename.Get())
            field->SetText(TextOf(kTextProposedName));
        QueueSavePreview();
        if (CGUIWndLabel* icon = m_SavegameEmptySlotIcon.Get()) {
            // The old background goes first, so that an empty file name below does not leave the
            // icon of an earlier game type standing.
            icon->ReleaseBackground();
            const CZQStringW file = GetSavegameBackgroundFile(g_GameCreateParameters.GetLoadBackgroundType());
            if (!file.IsEmpty())
                icon->SetBackground(CZQString(file).GetString());
        }
        SelectSavegameSlot(-2);
    } else {
        SetVisible(m_SavegameEmptySlot.Get(), false);
        if (CGUIWndLabel* title = m_MainMenuSavegameTitle.Get())
            title->SetTextGUID(kTextLoadTitle, true);
        if (CGUIWndLabel* subtitle = m_MainMenuSavegameSubtitle.Get())
            subtitle->SetTextGUID(kTextLoadSubtitle, true);
        SelectSavegameSlot(-1);
    }
    // Fills the rows at once only if the new list already reports a change; otherwise
    // OnUpdateLoadGameDialog does it on a later call.
    RefreshSavegameList();
    return 1;
}

// Passes the content ID of the empty slot's screenshot window to the overload that takes the ID.
// Outside save mode, or when the slot is missing or hidden or has no screenshot window, nothing is
// queued.
void CMainMenuListener::QueueSavePreview()
{
    CGUIWndLabel* slot = m_SavegameEmptySlot.Get();
    if (m_SaveMode != 1 || slot == nullptr || !slot->IsVisible(false))
        return;
    CGUIWndRenderTarget* target = m_SavegameEmptySlotScreenshot.Get();
    if (target == nullptr)
        return;
    target->SetRenderHint(-1);
    target->GetTarget();
    QueueSavePreview(target->GetContentID());
}

// Rebuilds all rows from the list, then checks the proposed name against the names just read. It
// is cheap to call often, as an unchanged list returns at once.
void CMainMenuListener::RefreshSavegameList()
{
    if (m_SavegameList == nullptr || !m_SavegameList->IsChanged())
        return;
    CSavegameListUpdater& list = *m_SavegameList;
    std::vector<int32> order = list.GetIDs();
    // Savegames with equal times keep the list's own order. Both times start at 0, so an entry
    // whose time is not filled in sorts behind those with a later one.
    std::stable_sort(order.begin(), order.end(), [&list](int32 a, int32 b) {
        int64 timeA = 0;
        int64 timeB = 0;
        list.GetFileTime(a, timeA);
        list.GetFileTime(b, timeB);
        return timeA > timeB;
    });
    // Must precede the loop, which indexes one slot for each ID in order.
    ResizeSavegameSlots(order.size());
    const CPlayerProfile* current = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    const int32 currentID = m_Profiles != nullptr ? m_Profiles->GetCurrentProfileID() : -1;
    const CZQStringW currentAccount = m_Profiles != nullptr ? m_Profiles->GetCurrentOnlineAccountName() : CZQStringW();
    std::vector<CZQStringW> names;
    for (size_t i = 0; i < order.size(); ++i) {
        CSavegameSlot& slot = m_SavegameSlots[i];
        const int32 id = order[i];
        // Declared inside the loop so that a getter that leaves its output alone yields the
        // default and not the value of the previous savegame.
        CZQStringW name, path, online;
        int64 time = 0;
        int32 profile = 0;
        int32 background = 0;
        bool achievements = false, changed = false, content = false;
        list.GetName(id, name);
        list.GetPath(id, path);
        list.GetOnlineID(id, online);
        list.GetFileTime(id, time);
        list.GetProfileID(id, profile);
        list.GetBackgroundType(id, background);
        list.GetAchievementsAllowed(id, achievements);
        list.HasChangedContent(id, changed);
        list.IsContentGame(id, content);
        names.push_back(name);

        slot.m_SavegameID = id;
        slot.SetName(name);
        CZQStringW player;
        // A matching profile number is not enough: the profile's online account must also equal
        // the one stored in the savegame. If profile 2 has another account than the savegame, the
        // row shows the text for an unknown player. Two empty account names count as equal, so an
        // offline profile still gets its name.
        if (m_Profiles != nullptr && m_Profiles->GetProfileOnlineAccountName(profile) == online)
            player = m_Profiles->GetProfileName(profile);
        if (player.IsEmpty())
            player = TextOf(kTextUnknownPlayer);
        // The text is the date, "[CR]", the player and, if there is one, the online account in
        // brackets. The separator is left out when the date is empty, so the text does not start
        // with a break.
        CZQStringW details = CGUIListenerHelper::GetInstance().FormatDateTime(time);
        if (!details.IsEmpty())
            details += u"[CR]";
        details += player;
        if (!online.IsEmpty()) {
            details += u" (";
            details += online;
            details += u")";
        }
        slot.SetDetails(details);
        // True only if the savegame allows achievements and both its profile number and its
        // account are those of the current profile; without a current profile it is false.
        const bool own = achievements && current != nullptr && profile == currentID && online == currentAccount;
        slot.SetWarnIcon(own, changed, content);
        slot.SetBackground(GetSavegameBackgroundFile(background));
        CZQStringW picture;
        CombinePath(picture, path.GetString(), u"Preview.jpg", true);
        slot.SetPreview(picture);
        // A slot may have shown another savegame before, so the toggle and buttons of a former
        // selection are taken back.
        SetToggled(slot.m_SlotButton, false);
        SetVisible(slot.m_ActionButton1, false);
        SetVisible(slot.m_ActionButton2, false);
    }
    // The base is whatever the field holds now, including what the player typed, and a number goes
    // behind that text: a taken "Game1" becomes "Game11".
    if (CGUIWndEditfield* field = m_SavegameFilename.Get()) {
        CZQStringW base;
        field->GetText(base);
        field->SetText(MakeUniqueSavegameName(base, names));
    }
    // Without this, each further update would rebuild all the rows.
    list.ClearChanged();
}

// Returns the row that shows the ID now, or -1 if none does. The row is only good until the next
// rebuild, so keep the ID instead.
int32 CMainMenuListener::FindSavegameSlot(int32 id)
{
    for (size_t i = 0; i < m_SavegameSlots.GetCount(); ++i) {
        if (m_SavegameSlots[i].m_SavegameID == id)
            return static_cast<int32>(i);
    }
    return -1;
}

// First takes back the look of the old selection, then stores and shows the new one. Selecting the
// same entry again therefore ends with it shown as selected.
void CMainMenuListener::SelectSavegameSlot(int32 selection)
{
    if (m_SelectedSavegame == -2) {
        SetToggled(m_SavegameEmptySlotButton.Get(), false);
        SetVisible(m_SavegameEmptySlotSave.Get(), false);
        SetVisible(m_SavegameFilename.Get(), false);
    } else if (m_SelectedSavegame > -1) {
        // The old savegame may have lost its row since it was selected; then there is nothing to
        // take back.
        if (const int32 index = FindSavegameSlot(m_SelectedSavegame); index >= 0) {
            CSavegameSlot& old = m_SavegameSlots[static_cast<size_t>(index)];
            SetToggled(old.m_SlotButton, false);
            SetVisible(old.m_ActionButton1, false);
            SetVisible(old.m_ActionButton2, false);
        }
    }
    m_SelectedSavegame = selection;
    // Outside save mode -2 is stored but shows nothing, as the empty slot belongs to saving.
    if (selection == -2 && m_SaveMode == 1) {
        SetToggled(m_SavegameEmptySlotButton.Get(), true);
        SetVisible(m_SavegameEmptySlotSave.Get(), true);
        SetVisible(m_SavegameFilename.Get(), true);
    } else if (selection > -1) {
        if (const int32 index = FindSavegameSlot(selection); index >= 0) {
            CSavegameSlot& slot = m_SavegameSlots[static_cast<size_t>(index)];
            if (slot.m_ActionButton1 != nullptr) {
                SetVisible(slot.m_ActionButton1, true);
                // The same button serves both modes, so its template is chosen at each selection:
                // save over this savegame, or load it.
                slot.m_ActionButton1->ApplyTemplateByName(m_SaveMode == 1 ? "MAIN_MENU_SAVEGAME_SLOT_SAVEAS"
                                                                          : "MAIN_MENU_SAVEGAME_SLOT_LOAD");
            }
            if (slot.m_ActionButton2 != nullptr) {
                SetVisible(slot.m_ActionButton2, true);
                slot.m_ActionButton2->ApplyTemplateByName("MAIN_MENU_SAVEGAME_SLOT_DELETE");
            }
        }
    }
}

void CMainMenuListener::ResizeSavegameSlots(size_t count)
{
    m_SavegameSlots.Resize(count);
}

// Deletes nothing itself; it only brings the rows up to date if the list has noticed a change.
int32 CMainMenuListener::OnDeleteSaveGame(const CGUIEventContext& /*context*/)
{
    RefreshSavegameList();
    return 1;
}

int32 CMainMenuListener::OnUpdateLoadGameDialog(const CGUIEventContext& /*context*/)
{
    RefreshSavegameList();
    return 1;
}

int32 CMainMenuListener::OnUpdateSaveGamePreview(const CGUIEventContext& /*context*/)
{
    return 1;
}
