/*
 * Builds GUI definitions as plain strings and puts them, and background layouts, on disk. The
 * small builders return finished fragments that callers nest by passing one result as the inner
 * text of the next, so a window is put together from the inside out. Nothing is escaped or checked
 * on the way: names, captions and inner text land in the markup exactly as given. Text goes to
 * disk through WriteText, which adjusts dialogs and templates by their extension, while background
 * layouts are filled in a layout object and saved by SaveBackgroundLayout. The functions keep no
 * state between calls; the file writers report failure through their bool result.
 */
#include "tools/mkgui/GUIDataParts.h"

#include "gui/definitions/BackgroundLayout.h"
#include "gui/definitions/BackgroundLayoutManager.h"

#include <cctype>
#include <cstdio>
#include <fstream>

namespace
{
// Every window on the button look draws its icon over its whole extent, so
// the 64-pixel cells show whole on the smaller buttons, whichever writer laid
// them out.
std::string WithStretchedButtonIcons(std::string text)
{
    // The match is on the exact text, line break included, so a button look written in any other
    // form gets no stretch key.
    const std::string look = "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n";
    const std::string stretch = "<ICONSTRETCH>1</ICONSTRETCH>\n";
    for (size_t at = text.find(look); at != std::string::npos; at = text.find(look, at)) {
        // Moving past the match first keeps the search from finding the same line again. The key
        // is inserted only when it doesn't already follow directly, so text that went through once
        // comes out unchanged the second time.
        at += look.size();
        if (text.compare(at, stretch.size(), stretch) != 0)
            text.insert(at, stretch);
    }
    return text;
}
} // namespace

// The folder must already exist, since only the file is created here; otherwise the stream fails
// to open and the result is false. An existing file is replaced. The extension is compared with
// case, so ".DLG" would be written unchanged.
bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    // Binary mode keeps each line break a single character on Windows too.
    std::ofstream out(path, std::ios::binary);
    // The HUD's buttons take their tool tips from one table, whichever writer laid them out.
    if (path.extension() == ".dlg")
        out << WithStretchedButtonIcons(WithHUDToolTips(text));
    else if (path.extension() == ".tpl")
        out << WithStretchedButtonIcons(text);
    else
        out << text;
    return static_cast<bool>(out);
}

std::string MenuExtent(int32 left, int32 top, int32 width, int32 height)
{
    return "<EXTENT>\n<LEFT>" + std::to_string(left) + "</LEFT>\n<TOP>" + std::to_string(top) + "</TOP>\n<WIDTH>" +
           std::to_string(width) + "</WIDTH>\n<HEIGHT>" + std::to_string(height) + "</HEIGHT>\n</EXTENT>\n";
}

std::string Caption(int32 text)
{
    return "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(text) + "</TEXTGUID>\n</TEXTSETTING>\n";
}

std::string IconKey(int32 guid)
{
    return "<ICONGUID>" + std::to_string(guid) + "</ICONGUID>\n";
}

std::string TagText(int32 text)
{
    return "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(text) +
           "</TEXTGUID>\n<FONT>Default</FONT>\n<AUTOUPDATE>1</AUTOUPDATE>\n</TEXTSETTING>\n";
}

// The actions are written in the order of the list, each as an element named after the action with
// its parameters as the content.
std::string Handler(const char* event, const std::vector<std::pair<std::string, std::string>>& actions)
{
    std::string text = std::string("<EVENTHANDLER>\n<EVENT>") + event + "</EVENT>\n";
    for (const auto& [action, parameters] : actions)
        text += "<" + action + ">" + parameters + "</" + action + ">\n";
    return text + "</EVENTHANDLER>\n";
}

std::string SliderPanelBindings(const std::string& prefix)
{
    return Handler("OnShow", {{"INITIALISE_TRADE_POPUP", prefix}, {"UPDATE_PORTRAIT_FRAME", prefix}});
}

std::string DefinitionWindow(const char* keyword, const std::string& id, const std::string& templ, int32 left,
                             int32 top, int32 width, int32 height, bool hidden, const std::string& inner)
{
    return std::string("<") + keyword + ">\n<ACCESSID>" + id + "</ACCESSID>\n" +
           (templ.empty() ? "" : "<TEMPLATE_REF_ID>" + templ + "</TEMPLATE_REF_ID>\n") +
           MenuExtent(left, top, width, height) + (hidden ? "<HIDDEN>1</HIDDEN>\n" : "") + inner + "</" + keyword +
           ">\n";
}

std::string DefinitionTemplate(const std::string& id, const std::string& inner)
{
    return "<TEMPLATE>\n<ACCESSID>" + id + "</ACCESSID>\n" + inner + "</TEMPLATE>\n";
}

// Stops at the first file that can't be written; those before it stay on disk. Only the file name
// is lowered, the access id inside keeps its case, so two ids that differ only in case would end
// up in the same file.
bool WriteTemplateFiles(const std::filesystem::path& folder, const TemplateList& templates)
{
    for (const auto& [id, inner] : templates) {
        std::string file = id;
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values.
        for (char& c : file)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!WriteText(folder / (file + ".tpl"), DefinitionTemplate(id, inner)))
            return false;
    }
    return true;
}

bool WriteFlatLayout(const std::filesystem::path& root, const char* file, const std::vector<SFlatBackground>& backgrounds)
{
    CBackgroundLayoutManager manager;
    CBackgroundLayout layout(&manager);
    layout.ResetToSingle();
    // The reset layout's single background is renamed for the first entry and further ones are
    // added. The grid calls below name no background, so they rely on the one just renamed or
    // added being the current one.
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        const SFlatBackground& background = backgrounds[i];
        if (i == 0)
            layout.RenameBackground(0, background.m_Name);
        else
            layout.AddBackground(background.m_Name);
        // Own size wins over the other flags. Next, a right-end or fixed-width cell stretches only
        // down, and a plain cell stretches both ways.
        const uint32 stretch = background.m_OwnSize ? 0u
                               : background.m_RightEnd || background.m_FixedWidth
                                   ? CBackgroundIcon::kStretchDown
                                   : CBackgroundIcon::kStretchAcross | CBackgroundIcon::kStretchDown;
        const CBackgroundIcon cell{static_cast<uint32>(background.m_FileID), static_cast<uint32>(background.m_Cell),
                                   stretch};
        // The block of nine is tested first, so it ignores the right-end flag and the stretch
        // worked out above. Cells count row by row: with m_Cell 10 the centre is 10 + 3 + 1 = 14
        // and stretches both ways, the right edge is 15 and stretches only down, and the corners
        // 10, 12, 16 and 18 don't stretch.
        if (background.m_NineCells) {
            layout.ResizeGrid(3, 3);
            for (int32 row = 0; row < 3; ++row)
                for (int32 column = 0; column < 3; ++column)
                    layout.SetCell(column, row,
                                   CBackgroundIcon{static_cast<uint32>(background.m_FileID),
                                                   static_cast<uint32>(background.m_Cell + row * 3 + column),
                                                   (column == 1 ? CBackgroundIcon::kStretchAcross : 0u) |
                                                       (row == 1 ? CBackgroundIcon::kStretchDown : 0u)});
        } else if (background.m_RightEnd) {
            // The spacer in the left column stretches across and takes up the spare width, which
            // pushes the real cell to the right end.
            layout.ResizeGrid(2, 1);
            layout.SetCell(0, 0,
                           CBackgroundIcon{0, 0,
                                           CBackgroundIcon::kSpacer | CBackgroundIcon::kStretchAcross |
                                               CBackgroundIcon::kStretchDown});
            layout.SetCell(1, 0, cell);
        } else {
            layout.ResizeGrid(1, 1);
            layout.SetCell(0, 0, cell);
        }
        if (background.m_ClientRight != 0)
            layout.SetClientAreaOffsets(RECT{0, 0, background.m_ClientRight, 0});
    }
    return SaveBackgroundLayout(root, file, layout);
}

bool SaveBackgroundLayout(const std::filesystem::path& root, const char* file, CBackgroundLayout& layout)
{
    const std::filesystem::path path = root / "data/config/gui/backgrounds" / file;
    // Creates missing folders first; this overload throws on failure instead of leading to the
    // false result below.
    std::filesystem::create_directories(path.parent_path());
    if (!layout.Save(path.string().c_str())) {
        std::fprintf(stderr, "quor_guidata: can not write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

std::string Element(const char* keyword, const std::string& name, int32 left, int32 top, int32 width, int32 height,
                    const std::string& inside)
{
    // The keyword is turned into a std::string for each comparison, because == on two char
    // pointers would compare addresses and not text.
    std::string text = std::string("<") + keyword + ">\n<ACCESSID>" + name + "</ACCESSID>\n";
    if (std::string(keyword) == "BUTTON")
        text += "<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n";
    else if (std::string(keyword) == "PROGRESSBAR")
        text += "<BACKGROUND>data/config/gui/backgrounds/progressbar.bg2</BACKGROUND>\n<MAXVALUE>100</MAXVALUE>\n";
    else if (std::string(keyword) == "CIRCULARLYPROGRESSBAR")
        text += "<MAXVALUE>100</MAXVALUE>\n";
    return text + MenuExtent(left, top, width, height) + inside + "</" + keyword + ">\n";
}

// A menu frame: hidden at the start, its handlers, its children.
std::string MenuFrame(const char* name, const char* path, int32 left, int32 top, int32 width, int32 height,
                      const std::string& handlers, const std::string& inside)
{
    return std::string("<FRAME>\n<ACCESSID>") + name + "</ACCESSID>\n<PATHID>" + path + "</PATHID>\n" +
           "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" + MenuExtent(left, top, width, height) +
           "<HIDDEN>1</HIDDEN>\n<ZORDER>200</ZORDER>\n" + handlers + inside + "</FRAME>\n";
}

// The alpha values come as text and are written as given, so no number formatting changes them.
// Key frames and markers keep the order of their lists, and their times aren't compared with the
// duration.
std::string Sequence(int32 duration, const std::vector<std::pair<int32, const char*>>& alphas,
                     const std::vector<std::pair<const char*, int32>>& markers)
{
    std::string text = "<sequence>\n<duration>" + std::to_string(duration) + "</duration>\n<track>\n";
    for (const auto& [time, alpha] : alphas)
        text += "<keyframe>\n<time>" + std::to_string(time) + "</time>\n<alpha>" + alpha + "</alpha>\n</keyframe>\n";
    text += "</track>\n";
    for (const auto& [name, time] : markers)
        text += "<marker>\n<name>" + std::string(name) + "</name>\n<time>" + std::to_string(time) + "</time>\n</marker>\n";
    return text + "</sequence>\n";
}

// The stem starts each access id, so every popup needs its own. A step of 64 leaves 4 between
// buttons 60 wide, and the last ends at 188 of the row's 200. The amount -1 stands for all.
std::string QuantityButtons(const std::string& stem, int32 left, int32 top)
{
    return Element("BOXLAYOUT", stem + "_TRADE_QUANTITY_BUTTONS", left, top, 200, 40,
                   "<HIDDEN>1</HIDDEN>\n" +
                       Element("BUTTON", stem + "_QUANTITY_ONE", 0, 0, 60, 36,
                               Caption(kQuantityOneText) + Handler("OnLeftClick", {{"SET_LOAD_QUANTITY", "1"}})) +
                       Element("BUTTON", stem + "_QUANTITY_TEN", 64, 0, 60, 36,
                               Caption(kQuantityTenText) + Handler("OnLeftClick", {{"SET_LOAD_QUANTITY", "10"}})) +
                       Element("BUTTON", stem + "_QUANTITY_INF", 128, 0, 60, 36,
                               Caption(kQuantityAllText) + Handler("OnLeftClick", {{"SET_LOAD_QUANTITY", "-1"}})));
}
