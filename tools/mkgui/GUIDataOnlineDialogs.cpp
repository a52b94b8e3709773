/*
 * Assembles the markup of four hidden frames as strings and writes them one after another into a
 * single dialog file. Small helpers each wrap one kind of element, Dialog wraps a finished body in
 * a frame, and the click handlers are lists of event and parameter pairs. OnlineDialogKeys
 * supplies the other half: the clicks that show two of these frames. The halves meet only through
 * access ids spelled out in both places, so an id has to be changed in both.
 */
#include "tools/mkgui/GUIDataOnlineDialogs.h"

#include "tools/mkgui/GUIDataParts.h"

#include <utility>
#include <vector>

namespace
{

// Text ids that end up in TEXTGUID keys; the captions themselves are not held here.
constexpr int32 kOkText = 104534;
constexpr int32 kCancelText = 104270;
constexpr int32 kPasswordExplanationText = 104265;
constexpr int32 kDownloadExplanationText = 104266;
constexpr int32 kAccountExplanationText = 104267;
constexpr int32 kCreateOnlineText = 104268;
constexpr int32 kDownloadText = 104269;
// The sign a password field shows for each character.
constexpr int32 kPasswordSignText = 104271;

using Actions = std::vector<std::pair<std::string, std::string>>;

std::string Text(int32 textGUID)
{
    return "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(textGUID) + "</TEXTGUID>\n<FONT>Default</FONT>\n</TEXTSETTING>\n";
}

// With the fixed width of 200, the pair at left 40 and 260 spans 40 to 240 and 260 to 460, which
// leaves 40 free on both sides of a 500 wide dialog.
std::string Button(const char* id, int32 textGUID, int32 left, int32 top, const Actions& actions)
{
    return Element("BUTTON", id, left, top, 200, 50, Text(textGUID) + Handler("OnLeftClick", actions));
}

// Spans 40 to 460, the same edges as the button pair below it. The id matters beyond layout: the
// password dialog's OK passes it on as an event parameter.
std::string Field(const char* id, int32 top, bool password)
{
    std::string keys = "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n<CHARACTERLIMIT>64</CHARACTERLIMIT>\n";
    // Only a masked field gets the sign key; a user name field goes without it.
    if (password)
        keys += "<PASSWORDSIGN_ID>" + std::to_string(kPasswordSignText) + "</PASSWORDSIGN_ID>\n";
    return Element("EDITFIELD", id, 40, top, 420, 40, keys);
}

std::string Label(const char* id, int32 textGUID, int32 top, int32 height)
{
    // An explanation runs over as many lines as it needs.
    const std::string text = "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(textGUID) +
                             "</TEXTGUID>\n<FONT>Default</FONT>\n<ENABLE_LINEBREAK>1</ENABLE_LINEBREAK>\n</TEXTSETTING>\n";
    // An id of 0 gives a label without any text keys.
    return Element("LABEL", id, 20, top, 460, height, textGUID != 0 ? text : "");
}

// A dialog over the main menu and under the information popup.
std::string Dialog(const char* id, const char* path, int32 height, const std::string& inside)
{
    // The height must cover the button row: buttons at 240 end at 290 of 320, and those at 180 end
    // at 230 of 260. The status window's order, 650000, lies above the 600000 used here.
    return std::string("<FRAME>\n<ACCESSID>") + id + "</ACCESSID>\n<PATHID>" + path + "</PATHID>\n" +
           "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" + MenuExtent(390, 300, 500, height) +
           "<HIDDEN>1</HIDDEN>\n<ZORDER>600000</ZORDER>\n" + inside + "</FRAME>\n";
}

// The id must be the frame's access id, not its path id; the parameter joins it and the new state
// with a semicolon, as in the calls that pass true.
std::pair<std::string, std::string> Hide(const char* id)
{
    return {"SETVISIBLE", std::string(id) + ";false"};
}

} // namespace

std::string OnlineDialogKeys(const std::string& name)
{
    // The path id lets the button's disabled state hold back its click.
    if (name == "MAIN_MENU_CREATE_ONLINE_PROFILE_BUTTON")
        return "<PATHID>MainMenuCreateOnlineProfileButton</PATHID>\n" + Text(kCreateOnlineText) +
               Handler("OnLeftClick", {{"SETVISIBLE", "MAIN_MENU_PROFILE_ONLINE_ACCOUNT_DLG;true"}});
    if (name == "MAIN_MENU_DOWNLOAD_ONLINE_PROFILES_BUTTON")
        return Text(kDownloadText) + Handler("OnLeftClick", {{"SETVISIBLE", "MAIN_MENU_DOWNLOAD_PROFILES_DLG;true"}});
    return std::string();
}

bool WriteOnlineDialogs(const std::filesystem::path& root)
{
    // The status window: one line of what the queue does; it takes no clicks
    // and closes with the work.
    const std::string status =
        "<FRAME>\n<ACCESSID>MAIN_MENU_ONLINE_STATUS</ACCESSID>\n<PATHID>MainMenuOnlineStatus</PATHID>\n"
        "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
        MenuExtent(440, 440, 400, 120) + "<HIDDEN>1</HIDDEN>\n<ZORDER>650000</ZORDER>\n" +
        Element("LABEL", "MAINMENU_ONLINE_STATUS_LABEL", 20, 20, 360, 80, "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n") +
        "</FRAME>\n";
    // The password dialog: OK hands the field's text to the held log-in and
    // lets the queue go on; cancel only lets it go on.
    const char* password = "MAIN_MENU_CHANGE_PASSWORD_DLG";
    // OK lists the password event ahead of the one that ends the pause, so the password is handed
    // over before the queue resumes. Cancel needs the unpausing event too, or the queue would stay
    // held after the dialog closes.
    const std::string passwordDialog = Dialog(
        password, "MainMenuChangePasswordDlg", 260,
        Label("MAIN_MENU_CHANGE_PASSWORD_EXPLANATION", kPasswordExplanationText, 20, 60) +
            Field("MAIN_MENU_CHANGE_PASSWORD_TEXT_BOX", 100, true) +
            Button("MAIN_MENU_PROFILE_CHANGE_NAME_OK_BUTTON1", kOkText, 40, 180,
                   {{"SET_ONLINE_ACCOUNT_PASSWORD", "MAIN_MENU_CHANGE_PASSWORD_TEXT_BOX"},
                    {"SET_ONLINE_TRANSACTIONS_PAUSED", "false"},
                    Hide(password)}) +
            Button("MAIN_MENU_CHANGE_PASSWORD_CANCEL_BUTTON", kCancelText, 260, 180,
                   {{"SET_ONLINE_TRANSACTIONS_PAUSED", "false"}, Hide(password)}));
    const char* download = "MAIN_MENU_DOWNLOAD_PROFILES_DLG";
    // The download event has an empty parameter, so unlike the password dialog nothing here tells
    // it which fields to read.
    const std::string downloadDialog =
        Dialog(download, "MainMenuDownloadProfilesDlg", 320,
               Label("EXPLANATION_LABEL1", kDownloadExplanationText, 20, 60) +
                   Field("PROFILE_DOWNLOAD_ONLINE_ACCOUNT_USERNAME", 100, false) +
                   Field("PROFILE_DOWNLOAD_ONLINE_ACCOUNT_PASSWORD", 160, true) +
                   Button("MAIN_MENU_DOWNLOAD_PROFILES_OK_BUTTON", kOkText, 40, 240,
                          {Hide(download), {"DOWNLOAD_PROFILES", ""}}) +
                   Button("MAIN_MENU_DOWNLOAD_PROFILES_CANCEL_BUTTON", kCancelText, 260, 240, {Hide(download)}));
    const char* account = "MAIN_MENU_PROFILE_ONLINE_ACCOUNT_DLG";
    // Same layout as the download dialog, but with ids of its own, since both frames end up in the
    // same file.
    const std::string accountDialog =
        Dialog(account, "MainMenuProfileOnlineAccountDlg", 320,
               Label("EXPLANATION_LABEL", kAccountExplanationText, 20, 60) +
                   Field("PROFILE_ONLINE_ACCOUNT_USERNAME", 100, false) +
                   Field("PROFILE_ONLINE_ACCOUNT_PASSWORD", 160, true) +
                   Button("MAIN_MENU_PROFILE_ONLINE_ACCOUNT_OK_BUTTON", kOkText, 40, 240,
                          {Hide(account), {"CREATE_ONLINE_PROFILE", ""}}) +
                   Button("MAIN_MENU_PROFILE_ONLINE_ACCOUNT_CANCEL_BUTTON", kCancelText, 260, 240, {Hide(account)}));
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    std::error_code error;
    // This overload puts a failure into error instead of throwing; the function's result is that
    // of WriteText alone.
    std::filesystem::create_directories(folder, error);
    return WriteText(folder / "mainmenu_online.dlg", status + passwordDialog + downloadDialog + accountDialog);
}
