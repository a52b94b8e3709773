#pragma once
// The pieces every writer of the GUI data generator uses: a text file, a
// definition's extent and event handler, and a background layout of flat,
// stretched cells.

#include "platform/PlatformTypes.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class CBackgroundLayout;

// Writes the file; a dialog's HUD buttons get their tool tips on the way.
bool WriteText(const std::filesystem::path& path, const std::string& text);
// The tool tip in each state of a button: normal, disabled, pressed.
std::string StateToolTips(int32 text);
// The dialog with the HUD's tool tips on the HUD buttons that name none.
std::string WithHUDToolTips(const std::string& dialog);
std::string MenuExtent(int32 left, int32 top, int32 width, int32 height);
std::string Handler(const char* event, const std::vector<std::pair<std::string, std::string>>& actions);
// A menu's trade-route amount slider panel: when it shows, the strategy map
// fills the slider's windows named by the prefix and their portrait frame.
std::string SliderPanelBindings(const std::string& prefix);
// A window's keys: its text, its icon, a text whose tags the program fills
// and lays out again at each step.
std::string Caption(int32 text);
std::string IconKey(int32 guid);
std::string TagText(int32 text);
// A window of a definition: its keyword, access id, template (none when
// empty), extent, hidden state and what lies inside.
std::string DefinitionWindow(const char* keyword, const std::string& id, const std::string& templ, int32 left,
                             int32 top, int32 width, int32 height, bool hidden, const std::string& inner);

// One flat, stretched cell per named background, so that a picture of a
// widget tells which state it drew.
struct SFlatBackground
{
    const char* m_Name;
    int32 m_FileID;
    int32 m_Cell;
    // The cell only at the right end, its own width, and nothing before it:
    // an overlay that leaves a label readable.
    bool m_RightEnd = false;
    // The cell keeps its own width and stretches only down: a vertical bar.
    bool m_FixedWidth = false;
    // Kept free of text at the right end: the width of an overlay there.
    int32 m_ClientRight = 0;
    // The cell at its own size, stretched neither way: a slider's thumb
    // that the hand can take hold of.
    bool m_OwnSize = false;
    // The cell begins a block of nine on a sheet three cells wide (corners,
    // edges, centre): drawn as a grid whose corners keep their size, so the
    // border keeps its width on every size.
    bool m_NineCells = false;
};

// A definition element with its access id, template, extent, hidden flag
// and inner keys; a template record.
std::string DefinitionWindow(const char* keyword, const std::string& id, const std::string& templ, int32 left,
                             int32 top, int32 width, int32 height, bool hidden, const std::string& inner);
std::string DefinitionTemplate(const std::string& id, const std::string& inner);
// One file per template, named after it in small letters: the definitions
// read a template file's first element only.
using TemplateList = std::vector<std::pair<std::string, std::string>>;
bool WriteTemplateFiles(const std::filesystem::path& folder, const TemplateList& templates);
// A window of the keyword with what its kind needs to be usable, its extent
// and its children.
std::string Element(const char* keyword, const std::string& name, int32 left, int32 top, int32 width, int32 height,
                    const std::string& inside);

// A page turn's captions: back, next.
constexpr int32 kItemsBackText = 153504;
constexpr int32 kItemsNextText = 153505;
// The answers of a message: yes, no, close.
constexpr int32 kTextYes = 175095;
constexpr int32 kTextNo = 175096;
constexpr int32 kTextClose = 175097;
// The load quantities' captions: one, ten, all.
constexpr int32 kQuantityOneText = 153508;
constexpr int32 kQuantityTenText = 153509;
constexpr int32 kQuantityAllText = 153510;
// A trade popup's row of the three load quantity buttons, each with its
// caption, hidden until a trade opens.
std::string QuantityButtons(const std::string& stem, int32 left, int32 top);
// A menu frame: hidden at the start, its handlers, its children.
std::string MenuFrame(const char* name, const char* path, int32 left, int32 top, int32 width, int32 height,
                      const std::string& handlers, const std::string& inside);

// A GUI sequence of one alpha track with its key frames and markers.
std::string Sequence(int32 duration, const std::vector<std::pair<int32, const char*>>& alphas,
                     const std::vector<std::pair<const char*, int32>>& markers);

bool WriteFlatLayout(const std::filesystem::path& root, const char* file, const std::vector<SFlatBackground>& backgrounds);
// Saves a background layout as the file of that name in the game folder's backgrounds.
bool SaveBackgroundLayout(const std::filesystem::path& root, const char* file, CBackgroundLayout& layout);

// The strategy map's dialog, marker templates, line textures and sequence.
bool WriteStrategyMap(const std::filesystem::path& root);

// The minimap's dialog.
bool WriteMinimap(const std::filesystem::path& root);

// The system messages panel and the full-screen dialogs bar.
bool WriteHUDSystemPanels(const std::filesystem::path& root);

// The news column's dialog, templates, sequences and backgrounds.
bool WriteNewsmenu(const std::filesystem::path& root);

// The quest log's dialog, templates and sequence.
bool WriteQuestmenu(const std::filesystem::path& root);

// The build menu's dialog and its building button template.
bool WriteBuildmenu(const std::filesystem::path& root);

// The production, military and shipyard menus and the menu buttons.
bool WriteProductionMenus(const std::filesystem::path& root);

// The action bar's and the right-click frame's dialogs, the slot template,
// backgrounds and sequences.
bool WriteActionBar(const std::filesystem::path& root);
// The third party window's dialog, the trade lane and offer templates and
// the computer player's warehouse menu.
bool WriteThirdPartyWindow(const std::filesystem::path& root);
// The neutral base menu's dialog and templates.
bool WriteNeutralMenus(const std::filesystem::path& root);

// The house portrait beside the house menu.
bool WriteHousePortrait(const std::filesystem::path& root);

// The marketplace menu.
bool WriteMarketplaceMenu(const std::filesystem::path& root);

// The multi-selection menu.
bool WriteMultiselectionMenu(const std::filesystem::path& root);
// The island information bar and the public building and resource menus.
bool WriteIslandInfoAndObjectMenus(const std::filesystem::path& root);
// The diplomacy menu's dialog and backgrounds.
bool WriteDiplomacyMenu(const std::filesystem::path& root);
// The object list's dialog and its row templates.
bool WriteObjectList(const std::filesystem::path& root);

// The main menu's background scene and its camera positions.
bool WriteMainMenuScene(const std::filesystem::path& root);
// The global information detail view above the minimap.
bool WriteGlobalInfo(const std::filesystem::path& root);

// The culture menu.
bool WriteCultureMenu(const std::filesystem::path& root);
