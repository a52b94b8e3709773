#pragma once
// The pieces every writer of the GUI data generator uses: a text file, a
// definition's extent and event handler, and a background layout of flat,
// stretched cells.

#include "platform/PlatformTypes.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

bool WriteText(const std::filesystem::path& path, const std::string& text);
std::string MenuExtent(int32 left, int32 top, int32 width, int32 height);
std::string Handler(const char* event, const std::vector<std::pair<std::string, std::string>>& actions);

// One flat, stretched cell per named background, so that a picture of a
// widget tells which state it drew.
struct SFlatBackground
{
    const char* m_Name;
    int32 m_FileID;
    int32 m_Cell;
};

// A window of the keyword with what its kind needs to be usable, its extent
// and its children.
std::string Element(const char* keyword, const std::string& name, int32 left, int32 top, int32 width, int32 height,
                    const std::string& inside);
// A menu frame: hidden at the start, its handlers, its children.
std::string MenuFrame(const char* name, const char* path, int32 left, int32 top, int32 width, int32 height,
                      const std::string& handlers, const std::string& inside);

bool WriteFlatLayout(const std::filesystem::path& root, const char* file, const std::vector<SFlatBackground>& backgrounds);

// The news column's dialog, templates, sequences and backgrounds.
bool WriteNewsmenu(const std::filesystem::path& root);
// The production, military and shipyard menus and the menu buttons.
bool WriteProductionMenus(const std::filesystem::path& root);
