/*
 * Builds and updates one row for a screenshot, savegame or scenario, with the kind choosing both
 * the templates and the word sent in the messages. Create reads the kind, so that must be set
 * before; it also binds the click handlers, whose parameters stay empty until SetEntry fills them.
 * The setters for state, error and progress update their own windows but do not switch cards.
 * UpdateCards does that from the error label's text, the progress values and the select button, so
 * it has to be called after them.
 */
#include "menus/mainmenu/WebFileSlot.h"

#include "engine/base/HexText.h"
#include "gui/core/GUIWndCreateParams.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/frame/DynamicGUIElementManager.h"

#include <new>

namespace
{

// Each character's low byte: the rows' parameters are narrow texts.
std::string Narrow(const CZQStringW& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.GetLength()));
    for (int32 i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text.GetString()[i] & 0xFF));
    return out;
}

// Local names and paths are sent as hex, so a "; " inside a file name cannot be taken for the
// separator between parameters.
std::string Hex(const CZQStringW& text)
{
    CZQStringW hex;
    WideToHex(text, hex);
    return Narrow(hex);
}

// The messages are added in the order given, and SetParameters later changes only the one at index
// 0. The message that needs the entry's data must therefore come first. A null button gives a null
// handler, which SetParameters ignores.
CGUIEventHandler* BindClick(CGUIWndButton* button, std::initializer_list<std::pair<const char*, const char*>> actions)
{
    if (button == nullptr)
        return nullptr;
    auto* handler = new CGUIEventHandler("OnLeftClick");
    for (const auto& [name, parameters] : actions)
        handler->AddMessage(name, parameters);
    button->AddEventHandler(handler);
    return handler;
}

void SetParameters(CGUIEventHandler* handler, const std::string& parameters)
{
    if (handler != nullptr)
        handler->SetMessageParameters(0, parameters.c_str());
}

void Show(CGUIWnd* window, bool show)
{
    if (window != nullptr)
        window->SetVisible(show, true, false);
}

void Enable(CGUIWnd* window, bool enable)
{
    if (window != nullptr)
        window->SetEnabled(enable);
}

void MakeCurrent(CGUIWndCardLayout* layout, const char* card)
{
    if (layout == nullptr || card == nullptr)
        return;
    // A timed card change still pending is dropped first, so that it cannot replace the card
    // chosen here.
    layout->CancelTimedCard();
    layout->SetCurrentCard(card);
}

// The cast gives null when the element handed back is not of the requested type, which is why the
// slot's windows are tested before use.
template <class Window>
Window* Make(const std::string& templateName, CGUIWnd* parent)
{
    auto* window = new (std::nothrow) Window(CGUIWndCreateParams(), typename Window::Params{}, nullptr);
    return dynamic_cast<Window*>(
        CDynamicGUIElementManager::GetInstance()->InitCreatedElement(templateName.c_str(), "", parent, window));
}

} // namespace

const char* GetWebFileKindText(int32 kind)
{
    switch (kind) {
    case kWebFileScreenshot:
        return "SCREENSHOT";
    case kWebFileSavegame:
        return "SAVEGAME";
    case kWebFileScenario:
        return "SCENARIO";
    default:
        return "";
    }
}

const char* CWebFileSlot::GetStem() const
{
    switch (m_Kind) {
    case kWebFileScreenshot:
        return "MAIN_MENU_WEB_SCREENSHOT";
    case kWebFileSavegame:
        return "MAIN_MENU_WEB_SAVEGAME";
    // Any kind but the first two gets the scenario templates, whereas GetWebFileKindText gives an
    // empty text for a kind it does not know.
    default:
        return "MAIN_MENU_WEB_USERCONTENT";
    }
}

std::string CWebFileSlot::Name(const char* suffix) const
{
    return std::string(GetStem()) + suffix;
}

void CWebFileSlot::Create()
{
    // Parents are made before their children, because each window is attached to its parent as it
    // is made.
    m_Root = Make<CGUIWndLabel>(Name("_SLOT_TEMPLATE"), nullptr);
    m_SelectButton = Make<CGUIWndButton>(Name("_BUTTON_TEMPLATE"), m_Root);
    m_PictureFrame = Make<CGUIWndLabel>(Name("_PICTURE_TEMPLATE"), m_Root);
    // The same template again, inside the frame; SetPicture changes only this inner label.
    m_Picture = Make<CGUIWndLabel>(Name("_PICTURE_TEMPLATE"), m_PictureFrame);
    m_FileNameLabel = Make<CGUIWndLabel>(Name("_FILENAME_TEMPLATE"), m_Root);
    m_StatusLabel = Make<CGUIWndLabel>(Name("_STATUS_LABEL_TEMPLATE"), m_Root);
    // The layout holds three cards, of which one is current at a time: the buttons box, the
    // progress card and the error card.
    m_CardLayout = Make<CGUIWndCardLayout>(Name("_CARDLAYOUT_TEMPLATE"), m_Root);
    m_ButtonsBox = Make<CGUIWndBoxLayout>(Name("_BUTTONS_TEMPLATE"), m_CardLayout);
    // Only screenshots can be viewed. Without the button there is no view handler, and SetEntry
    // then skips the picture's path.
    if (m_Kind == kWebFileScreenshot)
        m_ViewButton = Make<CGUIWndButton>(Name("_VIEW_BUTTON_TEMPLATE"), m_ButtonsBox);
    m_DownloadButton = Make<CGUIWndButton>(Name("_DOWNLOAD_BUTTON_TEMPLATE"), m_ButtonsBox);
    m_DeleteButton = Make<CGUIWndButton>(Name("_DELETE_LOCAL_BUTTON_TEMPLATE"), m_ButtonsBox);
    m_UploadButton = Make<CGUIWndButton>(Name("_UPLOAD_BUTTON_TEMPLATE"), m_ButtonsBox);
    m_ProgressCard = Make<CGUIWndLabel>(Name("_CARD_TEMPLATE"), m_CardLayout);
    m_ProgressBar = Make<CGUIWndProgressBar>(Name("_PROGRESSBAR_TEMPLATE"), m_ProgressCard);
    m_ProgressStatusLabel = Make<CGUIWndLabel>(Name("_PROGRESS_STATUS_TEMPLATE"), m_ProgressBar);
    m_CancelButton = Make<CGUIWndButton>(Name("_CANCEL_TRANSACTION_BUTTON_TEMPLATE"), m_ProgressCard);
    // Made from the same template as the progress card. RenameElements gives the two the different
    // ids by which UpdateCards selects them.
    m_ErrorCard = Make<CGUIWndLabel>(Name("_CARD_TEMPLATE"), m_CardLayout);
    m_ErrorLabel = Make<CGUIWndLabel>(Name("_ERROR_LABEL_TEMPLATE"), m_ErrorCard);
    m_ErrorButton = Make<CGUIWndButton>(Name("_ERROR_BUTTON_TEMPLATE"), m_ErrorCard);

    // SHOW_SCREENSHOT is first because SetEntry writes the path into it; NEXT keeps its fixed card
    // name.
    m_ViewHandler = BindClick(m_ViewButton, {{"SHOW_SCREENSHOT", ""}, {"NEXT", "MAIN_MENU_CARD_SCREENSHOT"}});
    m_DownloadHandler = BindClick(m_DownloadButton, {{"DOWNLOAD_FILE", ""}});
    m_UploadHandler = BindClick(m_UploadButton, {{"UPLOAD_FILE", ""}});
    m_DeleteHandler = BindClick(m_DeleteButton, {{"DELETE_FILE_LOCAL", ""}});
    m_CancelHandler = BindClick(m_CancelButton, {{"CANCEL_ONLINE_TRANSACTION", ""}});
    m_ErrorHandler = BindClick(m_ErrorButton, {{"RESET_ONLINE_TRANSACTION_ERROR", ""}});
    // Minus one means that no such transfer runs. Zero would count as a running transfer at its
    // start.
    m_Progress[0] = m_Progress[1] = m_Progress[2] = -1;
}

CGUIWnd* CWebFileSlot::GetRoot() const
{
    return m_Root;
}

void CWebFileSlot::SetEntry(const CZQStringW& entryName, const CZQStringW& localFileName,
                            const CZQStringW& screenshotsFolder)
{
    if (m_FileNameLabel != nullptr)
        m_FileNameLabel->SetText(localFileName, true);
    const std::string kind = GetWebFileKindText(m_Kind);
    const std::string name = Narrow(entryName);
    if (m_ViewHandler != nullptr) {
        CZQStringW path = screenshotsFolder;
        path += u"\\";
        path += localFileName;
        SetParameters(m_ViewHandler, Hex(path));
    }
    // For a savegame entry "Camp" this is "SAVEGAME; Camp". Download, cancel and error reset use
    // it as it is.
    const std::string kindAndName = kind + "; " + name;
    SetParameters(m_DownloadHandler, kindAndName);
    SetParameters(m_CancelHandler, kindAndName);
    SetParameters(m_ErrorHandler, kindAndName);
    // Upload adds the local file name in hex as a third parameter.
    SetParameters(m_UploadHandler, kindAndName + "; " + Hex(localFileName));
    // Delete puts the id of its question text in front, so the kind is the second parameter here
    // and not the first.
    SetParameters(m_DeleteHandler, std::to_string(kTextDeleteQuestion) + "; " + kindAndName);
    // Ids carry the entry name to keep the rows apart, so they must be renewed whenever the row
    // gets another entry.
    RenameElements(entryName);
}

void CWebFileSlot::RenameElements(const CZQStringW& entryName)
{
    const std::string name = Narrow(entryName);
    const auto rename = [&](CGUIWnd* window, const char* suffix) {
        if (window == nullptr)
            return;
        // The id is set before registering, so that the window is entered under its new name, such
        // as "MAIN_MENU_WEB_SAVEGAME_PROGRESS_CARD_Camp".
        window->SetAccessID((Name(suffix) + "_" + name).c_str());
        window->RegisterInElementMap();
    };
    rename(m_SelectButton, "_BUTTON");
    rename(m_ButtonsBox, "_BUTTONS");
    rename(m_ProgressCard, "_PROGRESS_CARD");
    rename(m_ErrorCard, "_ERROR_CARD");
}

void CWebFileSlot::SetPicture(const CZQStringW& path)
{
    // An unchanged picture is left alone, which saves releasing and loading it again.
    if (m_Picture == nullptr || m_Picture->GetPicture() == path)
        return;
    m_Picture->ReleasePicture();
    m_Picture->SetPicture(path);
}

void CWebFileSlot::SetState(bool local, bool online, bool cancellable)
{
    int32 text = kTextNowhere;
    if (local && online)
        text = kTextLocalAndOnline;
    else if (local)
        text = kTextLocalOnly;
    else if (online)
        text = kTextOnlineOnly;
    if (m_StatusLabel != nullptr)
        m_StatusLabel->SetTextGUID(text, true);
    // View and delete need only the local copy. Download is offered for a file that is online only
    // and upload for one that is local only, so a file in both places shows neither.
    Show(m_ViewButton, local);
    Show(m_DownloadButton, !local && online);
    Show(m_DeleteButton, local);
    Show(m_UploadButton, local && !online);
    Show(m_CancelButton, cancellable);
}

void CWebFileSlot::SetError(int32 code)
{
    static constexpr int32 kErrorTexts[] = {124067, 124066, 124068, 124069, 124070};
    // Codes 2 to 6 index the table, so code 3 gives 124066. Any other code gives -1, which
    // UpdateCards reads as no error; SetError(0) thus clears the row.
    const int32 text = code >= 2 && code <= 6 ? kErrorTexts[code - 2] : -1;
    if (m_ErrorLabel != nullptr)
        m_ErrorLabel->SetTextGUID(text, true);
}

// The three transfer setters each store one value and refresh the bar; passing -1 ends that
// transfer.
void CWebFileSlot::SetTransferProgress1(int32 value)
{
    m_Progress[0] = value;
    UpdateProgress();
}

void CWebFileSlot::SetTransferProgress2(int32 value)
{
    m_Progress[1] = value;
    UpdateProgress();
}

void CWebFileSlot::SetTransferProgress3(int32 value)
{
    m_Progress[2] = value;
    UpdateProgress();
}

void CWebFileSlot::UpdateProgress()
{
    static constexpr int32 kTexts[3] = {kTextTransfer1, kTextTransfer2, kTextTransfer3};
    int32 count = 0;
    int64 sum = 0;
    // Running transfers are averaged, and the last one found sets the status text. With 20, -1 and
    // 60 the bar shows 40 and the label kTextTransfer3.
    for (int32 i = 0; i < 3; ++i) {
        if (m_Progress[i] == -1)
            continue;
        ++count;
        sum += m_Progress[i];
        if (m_ProgressStatusLabel != nullptr)
            m_ProgressStatusLabel->SetTextGUID(kTexts[i], true);
    }
    if (m_ProgressBar == nullptr)
        return;
    // Handled before the division below, which needs at least one running transfer.
    if (count == 0) {
        m_ProgressBar->SetVisible(false, true, false);
        return;
    }
    m_ProgressBar->SetVisible(true, true, false);
    m_ProgressBar->SetValue(static_cast<int32>(sum / count));
}

void CWebFileSlot::UpdateCards(bool linkBusy)
{
    const bool transfer = m_Progress[0] != -1 || m_Progress[1] != -1 || m_Progress[2] != -1;
    // The order is the priority: an error hides a running transfer, and a transfer hides the
    // buttons of a selected row. The error is not stored apart; the label's text id is the record
    // of it, so without that label the error card is not chosen.
    if (m_ErrorLabel != nullptr && m_ErrorLabel->GetTextGUID() != -1) {
        Show(m_CardLayout, true);
        MakeCurrent(m_CardLayout, m_ErrorCard != nullptr ? m_ErrorCard->GetAccessID() : nullptr);
    } else if (transfer) {
        Show(m_CardLayout, true);
        MakeCurrent(m_CardLayout, m_ProgressCard != nullptr ? m_ProgressCard->GetAccessID() : nullptr);
    } else if (m_SelectButton != nullptr && m_SelectButton->IsToggled()) {
        Show(m_CardLayout, true);
        MakeCurrent(m_CardLayout, m_ButtonsBox != nullptr ? m_ButtonsBox->GetAccessID() : nullptr);
    } else {
        // A row that is neither selected, failed nor transferring shows no card at all.
        Show(m_CardLayout, false);
    }
    // A busy link disables these three but not the cancel button, so a running transfer can still
    // be stopped. Whether they are visible is left to SetState.
    Enable(m_DownloadButton, !linkBusy);
    Enable(m_DeleteButton, !linkBusy);
    Enable(m_UploadButton, !linkBusy);
}
