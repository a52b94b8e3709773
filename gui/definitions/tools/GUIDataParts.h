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

bool WriteFlatLayout(const std::filesystem::path& root, const char* file, const std::vector<SFlatBackground>& backgrounds);

// The news column's dialog, templates, sequences and backgrounds.
bool WriteNewsmenu(const std::filesystem::path& root);
// The build menu's dialog and its building button template.
bool WriteBuildmenu(const std::filesystem::path& root);
