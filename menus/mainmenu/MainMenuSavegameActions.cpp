// The actions of the load/save card's slots, its save button and its file
// name field: select, save under the typed name, save over, delete, load.
// Saving over, deleting, saving under a taken name and loading over a
// running game ask first; the safety dialog delivers the event again once
// the player confirms.

#include "menus/mainmenu/MainMenuListener.h"

#include "Game/GameEngine/GameEngine.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/managers/GUIWindowStates.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndButton.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"

#include <string>
#include <vector>

namespace
{
const char* const kQuestionSaveUnderName = "108006";
const char* const kQuestionSaveOver = "108008";
const char* const kQuestionDelete = "108007";
const char* const kQuestionLoadOverGame = "108010";
const char* const kExitGameMenu = "EXIT_GAME_MENU";

void HideExitGameMenu()
{
    CGUIWindowStates::GetInstance().SetVisible(kExitGameMenu, false);
}
} // namespace

bool CMainMenuListener::IsAcceptableSaveName(const CZQStringW& name)
{
    if (name.IsEmpty() || name.GetLength() > kMaxSaveNameLength || name.GetAt(0) == u'.')
        return false;
    std::vector<int32> units;
    for (int32 i = 0; i < name.GetLength(); ++i)
        units.push_back(static_cast<int32>(name.GetAt(i)));
    return CGameEngine::IsValidSaveName(units.data(), static_cast<int32>(units.size()));
}

int32 CMainMenuListener::OnSavegameAction(const CGUIEventContext& context)
{
    const CGUIListenerMessage* current = GetCurrentMessage();
    if (context.m_Sender == nullptr || current == nullptr)
        return -1;
    // The question's text goes into a copy, which is current while this runs.
    CGUIListenerMessage copy = *current;
    SetCurrentMessage(&copy);
    const auto ask = [&copy](const char* question) {
        copy.m_Parameters = question;
        copy.ParseParameters();
    };
    int32 result = 1;
    CGUIWnd* sender = context.m_Sender;
    if (dynamic_cast<CGUIWndEditfield*>(sender) != nullptr) {
        ask(kQuestionSaveUnderName);
        SaveUnderTypedName(context);
    } else if (auto* button = dynamic_cast<CGUIWndButton*>(sender)) {
        CGUIElementMap& map = GetGUIElementMap();
        const int32 element = button->GetTemplateIndex();
        const auto is = [&](const char* name) { return element >= 0 && element == map.GetElementId(name); };
        if (is("MAIN_MENU_SAVEGAME_SLOT_SAVE")) {
            ask(kQuestionSaveUnderName);
            SaveUnderTypedName(context);
        } else if (is("MAIN_MENU_SAVEGAME_SLOT_SAVEAS")) {
            ask(kQuestionSaveOver);
            if (!ShowSafetyCheckDialog(&context, this, 0))
                OverwriteSelectedSavegame();
        } else if (is("MAIN_MENU_SAVEGAME_SLOT_DELETE")) {
            ask(kQuestionDelete);
            if (!ShowSafetyCheckDialog(&context, this, 0))
                DeleteSelectedSavegame();
        } else if (is("MAIN_MENU_SAVEGAME_SLOT_LOAD")) {
            // Over a running game the load asks first; from the main menu it does not.
            const bool overGame = m_CardHistory.empty() || !(m_CardHistory.front() == CZQString(kStartCard));
            if (m_SelectedSavegame > -1) {
                if (overGame)
                    ask(kQuestionLoadOverGame);
                if (!overGame || !ShowSafetyCheckDialog(&context, this, 0))
                    LoadSavegameAction();
            }
        } else if (is("MAIN_MENU_SAVEGAME_SLOT_BUTTON")) {
            if (button->IsToggled()) {
                SelectSavegameSlot(-1);
                if (button == m_SavegameEmptySlotButton.Get()) {
                    SelectSavegameSlot(-2);
                } else {
                    for (size_t i = 0; i < m_SavegameSlots.GetCount(); ++i) {
                        if (m_SavegameSlots[i].m_SlotButton == button)
                            SelectSavegameSlot(m_SavegameSlots[i].m_SavegameID);
                    }
                }
            }
            // A click that untoggled the selected slot is undone.
            button->SetToggled(true, false);
        } else {
            result = -1;
        }
    }
    SetCurrentMessage(current);
    return result;
}

int32 CMainMenuListener::SaveUnderTypedName(const CGUIEventContext& context)
{
    CZQStringW name;
    if (CGUIWndEditfield* field = m_SavegameFilename.Get())
        field->GetText(name);
    // The name becomes a file of the savegames folder: nothing that leaves
    // it, names no file or hides it.
    if (!IsAcceptableSaveName(name)) {
        if (m_Host != nullptr)
            m_Host->ShowPopupInfo(kTextRefusedSaveName);
        return 1;
    }
    std::u16string path = GetSavegamesFolder().GetString();
    path += u"/";
    path += name.GetString();
    path += u".sww";
    if (FileExists(path.c_str(), ENGINEFILE_LOOSE_ONLY) && ShowSafetyCheckDialog(&context, this, 0))
        return 1;
    if (RequestSaveGame(m_Host, name)) {
        ReturnToStartCard();
        HideExitGameMenu();
    }
    return 1;
}

int32 CMainMenuListener::OverwriteSelectedSavegame()
{
    if (m_SavegameList != nullptr && m_SavegameList->OverwriteSavegame(m_SelectedSavegame)) {
        ReturnToStartCard();
        HideExitGameMenu();
    }
    return 1;
}

int32 CMainMenuListener::DeleteSelectedSavegame()
{
    if (m_SavegameList != nullptr && m_SavegameList->DeleteSavegame(m_SelectedSavegame))
        m_SelectedSavegame = -1;
    return 1;
}

int32 CMainMenuListener::LoadSavegameAction()
{
    if (m_SelectedSavegame > -1)
        LoadSelectedSavegame();
    ApplyRenderSettings();
    return 1;
}
