/*
 * Builds the texts behind the web dialog and hands them back; nothing is written to disk here.
 * WebSlotTemplates assembles a set of row templates per kind of file, passing each id through
 * FileOf for the file name and through Template for the markup, with ButtonLook supplying the
 * captioned buttons. WebDialogKeys stands apart and maps a window name to its click handler. The
 * functions share no changing state, so they can be called in any order.
 */
#include "tools/mkgui/GUIDataWebDialog.h"

#include "tools/mkgui/GUIDataParts.h"

#include <cctype>

namespace
{

constexpr int32 kViewText = 124057;
constexpr int32 kDownloadText = 124058;
constexpr int32 kDeleteText = 124059;
constexpr int32 kUploadText = 124060;
constexpr int32 kCancelText = 124064;
constexpr int32 kErrorOkText = 124065;

std::string Template(const std::string& id, int32 left, int32 top, int32 width, int32 height, const std::string& inner)
{
    return "<TEMPLATE>\n<ACCESSID>" + id + "</ACCESSID>\n" + MenuExtent(left, top, width, height) + inner +
           "</TEMPLATE>\n";
}

// MAIN_MENU_WEB_SAVEGAME_CARD_TEMPLATE becomes main_menu_web_savegame_card_template.tpl. The cast
// to unsigned char is needed because std::tolower is undefined for negative values other than EOF.
std::string FileOf(const std::string& id)
{
    std::string file = id;
    for (char& c : file)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return file + ".tpl";
}

std::string ButtonLook(int32 text)
{
    return "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n<TEXTSETTING>\n<TEXTGUID>" +
           std::to_string(text) + "</TEXTGUID>\n</TEXTSETTING>\n";
}

} // namespace

std::string WebDialogKeys(const std::string& name)
{
    if (name == "MAIN_MENU_START_WEB_BUTTON")
        return Handler("OnLeftClick", {{"OPEN_WEB_DIALOG", ""}});
    return std::string();
}

std::vector<std::pair<std::string, std::string>> WebSlotTemplates()
{
    const std::string through = "<TRANSPARENT>1</TRANSPARENT>\n";
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* kind : {"SCREENSHOT", "SAVEGAME", "USERCONTENT"}) {
        const std::string stem = std::string("MAIN_MENU_WEB_") + kind;
        const auto add = [&](const char* suffix, int32 left, int32 top, int32 width, int32 height,
                             const std::string& inner) {
            const std::string id = stem + suffix;
            files.emplace_back(FileOf(id), Template(id, left, top, width, height, inner));
        };
        // A row: the toggle over its left part, the preview, the file's name
        // and state, and on the right the card of its buttons, its transfer
        // or its error.
        add("_SLOT_TEMPLATE", 0, 0, 960, 130, through);
        // The toggle is 700 wide and so ends 10 before the card at x 710, whose 250 reach the
        // row's full 960. Widening it would put it under the card's buttons.
        add("_BUTTON_TEMPLATE", 0, 0, 700, 130,
            "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n<TOGGLEBUTTON>1</TOGGLEBUTTON>\n");
        add("_PICTURE_TEMPLATE", 4, 4, 160, 122, through);
        add("_FILENAME_TEMPLATE", 180, 8, 500, 30, through + "<TEXTSETTING>\n<FONT>Header</FONT>\n</TEXTSETTING>\n");
        add("_STATUS_LABEL_TEMPLATE", 180, 50, 500, 30, through);
        add("_CARDLAYOUT_TEMPLATE", 710, 0, 250, 130, "<HIDDEN>1</HIDDEN>\n");
        add("_BUTTONS_TEMPLATE", 0, 0, 250, 130, "");
        // The kind is a bare pointer, so it is wrapped in std::string to compare the letters and
        // not the addresses. Screenshots get this one template more than the other kinds, 17
        // against 16, which makes 49 files.
        if (std::string(kind) == "SCREENSHOT")
            add("_VIEW_BUTTON_TEMPLATE", 0, 0, 240, 30, ButtonLook(kViewText));
        add("_DOWNLOAD_BUTTON_TEMPLATE", 0, 0, 240, 30, ButtonLook(kDownloadText));
        add("_DELETE_LOCAL_BUTTON_TEMPLATE", 0, 0, 240, 30, ButtonLook(kDeleteText));
        add("_UPLOAD_BUTTON_TEMPLATE", 0, 0, 240, 30, ButtonLook(kUploadText));
        add("_CARD_TEMPLATE", 0, 0, 250, 130, "");
        add("_PROGRESSBAR_TEMPLATE", 5, 10, 240, 40,
            "<BACKGROUND>data/config/gui/backgrounds/progressbar.bg2</BACKGROUND>\n<MAXVALUE>100</MAXVALUE>\n");
        add("_PROGRESS_STATUS_TEMPLATE", 0, 0, 240, 40, through);
        add("_CANCEL_TRANSACTION_BUTTON_TEMPLATE", 5, 70, 240, 40, ButtonLook(kCancelText) + "<HIDDEN>1</HIDDEN>\n");
        add("_ERROR_LABEL_TEMPLATE", 5, 10, 240, 50, through);
        add("_ERROR_BUTTON_TEMPLATE", 5, 70, 240, 40, ButtonLook(kErrorOkText));
    }
    return files;
}
