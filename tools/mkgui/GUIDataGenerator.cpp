// quor_guidata OUTPUT_FOLDER
//
// Writes the bundled GUI files of the game folder from the drawing code and
// tables below, each at its path below OUTPUT_FOLDER (run it with the game
// folder to update the committed files; the test BundledGUIDataIsCurrent runs
// it into a scratch folder and compares). Every GUI file the data set needs
// and no tool of ours can make otherwise is added to this one program.
//
// The mouse cursors: 32 x 32 RGBA pictures with a black outline and a ".hot"
// file beside each with the hot spot as "x y".
//
// The icon files of the icon file map: cell sheets of flat colours, every
// cell its own colour so a test can tell which cell landed where (the
// background sheets hold a frame's corners, edges and centre as separate
// cells); the icon file map; a few icon GUIDs on the interface sheet; and
// the bundled backgrounds, built with the layouts' editing operations.
//
// The HUD icon sheet: every cell a flat-coloured disc with a one-pixel ring
// on a transparent ground, so that each cell and its alpha mask (".abm"
// beside it, made from the picture by the mask's own operations) differ.

#include "tools/mkgui/GUIDataParts.h"
#include "tools/mkgui/GUIDataOnlineDialogs.h"
#include "tools/mkgui/GUIDataWebDialog.h"
#include "tools/mkgui/GUIDataOptionsCard.h"
#include "tools/mkgui/GUIDataNetworkCard.h"
#include "tools/mkgui/GUIDataWizardCard.h"
#include "tools/mkgui/GUIDataProfileCards.h"
#include "engine/services/PNG.h"
#include "gui/definitions/AlphaBitMask.h"
#include "gui/definitions/BackgroundLayout.h"
#include "gui/definitions/BackgroundLayoutManager.h"
#include "gui/text/IconManager.h"
#include "menus/mainmenu/MainMenuNames.h"
#include "menus/objectmenus/ShipMenuNames.h"
#include "menus/objectmenus/ObjectMenuNames.h"
#include "menus/objectmenus/WarehouseMenuNames.h"
#include "platform/PlatformTypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

// Texts of the loading screen (the localisation's code texts).
constexpr int32 kLogoText = 104520;
constexpr int32 kStartMissionText = 104521;
constexpr int32 kRepeatIntroText = 104522;
// Texts of the save and safety dialogs.
constexpr int32 kSavingText = 104530;
constexpr int32 kAutosavingText = 104531;
constexpr int32 kYesText = 104532;
constexpr int32 kNoText = 104533;
constexpr int32 kOkText = 104534;

constexpr int32 kCursorSize = 32;

struct SPoint
{
    float m_X;
    float m_Y;
};
using Polygon = std::vector<SPoint>;

struct SColour
{
    BYTE m_R;
    BYTE m_G;
    BYTE m_B;
    BYTE m_A;
};

// Even-odd rule at the point.
bool Inside(const Polygon& polygon, float x, float y)
{
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const SPoint& a = polygon[i];
        const SPoint& b = polygon[j];
        if ((a.m_Y > y) != (b.m_Y > y) && x < (b.m_X - a.m_X) * (y - a.m_Y) / (b.m_Y - a.m_Y) + a.m_X)
            inside = !inside;
    }
    return inside;
}

class CPicture
{
public:
    CPicture(int32 width, int32 height) : m_Width(width), m_Height(height), m_Covered(width * height, false)
    {
    }

    // Covers the pixels whose centres lie inside the polygon.
    void Fill(const Polygon& polygon)
    {
        for (int32 y = 0; y < m_Height; ++y) {
            for (int32 x = 0; x < m_Width; ++x) {
                if (Inside(polygon, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f))
                    m_Covered[y * m_Width + x] = true;
            }
        }
    }

    // Covered pixels next to an uncovered one (or the edge) are the outline.
    std::vector<BYTE> Render(const SColour& fill, const SColour& outline) const
    {
        std::vector<BYTE> pixels(static_cast<size_t>(m_Width) * m_Height * 4, 0);
        for (int32 y = 0; y < m_Height; ++y) {
            for (int32 x = 0; x < m_Width; ++x) {
                if (!Covered(x, y))
                    continue;
                const bool edge = !Covered(x - 1, y) || !Covered(x + 1, y) || !Covered(x, y - 1) || !Covered(x, y + 1);
                const SColour& colour = edge ? outline : fill;
                BYTE* pixel = &pixels[(static_cast<size_t>(y) * m_Width + x) * 4];
                pixel[0] = colour.m_R;
                pixel[1] = colour.m_G;
                pixel[2] = colour.m_B;
                pixel[3] = colour.m_A;
            }
        }
        return pixels;
    }

    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }

private:
    bool Covered(int32 x, int32 y) const
    {
        return x >= 0 && y >= 0 && x < m_Width && y < m_Height && m_Covered[y * m_Width + x];
    }

    int32 m_Width;
    int32 m_Height;
    std::vector<bool> m_Covered;
};

constexpr SColour kBlack = {0, 0, 0, 255};
constexpr SColour kWhite = {255, 255, 255, 255};
constexpr SColour kSand = {236, 204, 120, 255};
constexpr SColour kGreen = {120, 220, 100, 255};
constexpr SColour kRed = {220, 60, 50, 255};
constexpr SColour kOrange = {240, 160, 40, 255};
constexpr SColour kGrey = {150, 150, 150, 255};

// The normal pointer: an arrow with its tip at the top-left corner.
CPicture DrawArrow()
{
    CPicture picture(kCursorSize, kCursorSize);
    picture.Fill({{0, 0}, {0, 23}, {6, 18}, {10, 27}, {14, 25}, {10, 16}, {17, 16}});
    return picture;
}

// The busy pointer: an hourglass of two triangles meeting at the centre.
CPicture DrawHourglass()
{
    CPicture picture(kCursorSize, kCursorSize);
    picture.Fill({{5, 2}, {27, 2}, {16, 16}});
    picture.Fill({{16, 16}, {27, 30}, {5, 30}});
    return picture;
}

// The placement pointers: the arrow with a house beside its tip.
CPicture DrawBuild()
{
    CPicture picture = DrawArrow();
    picture.Fill({{16, 20}, {23, 13}, {30, 20}, {28, 20}, {28, 30}, {18, 30}, {18, 20}});
    return picture;
}

// The remove pointers: a cross whose centre is the hot spot.
CPicture DrawCross()
{
    CPicture picture(kCursorSize, kCursorSize);
    picture.Fill({{4, 8}, {8, 4}, {28, 24}, {24, 28}});
    picture.Fill({{24, 4}, {28, 8}, {8, 28}, {4, 24}});
    return picture;
}

// The turning pointer: three quarters of a ring ending in an arrow head.
CPicture DrawRotate()
{
    CPicture picture(kCursorSize, kCursorSize);
    Polygon ring;
    constexpr float kPi = 3.14159265f;
    constexpr int32 kSteps = 24;
    for (int32 i = 0; i <= kSteps; ++i) {
        const float angle = kPi * 0.5f + 1.5f * kPi * static_cast<float>(i) / kSteps;
        ring.push_back({16.0f + 13.0f * std::cos(angle), 16.0f + 13.0f * std::sin(angle)});
    }
    for (int32 i = kSteps; i >= 0; --i) {
        const float angle = kPi * 0.5f + 1.5f * kPi * static_cast<float>(i) / kSteps;
        ring.push_back({16.0f + 8.0f * std::cos(angle), 16.0f + 8.0f * std::sin(angle)});
    }
    picture.Fill(ring);
    picture.Fill({{22, 14}, {32, 14}, {27, 22}});
    return picture;
}

// The pipette: a tube from the lower-left tip up to a bulb.
CPicture DrawPipette()
{
    CPicture picture(kCursorSize, kCursorSize);
    picture.Fill({{0, 32}, {2, 25}, {18, 9}, {23, 14}, {7, 30}});
    picture.Fill({{18, 4}, {24, 0}, {32, 8}, {28, 14}});
    return picture;
}

// The map scroll pointer: arrows to the four sides.
CPicture DrawScroll()
{
    CPicture picture(kCursorSize, kCursorSize);
    picture.Fill({{13, 7}, {19, 7}, {19, 13}, {25, 13}, {25, 19}, {19, 19}, {19, 25}, {13, 25}, {13, 19},
                  {7, 19}, {7, 13}, {13, 13}});
    picture.Fill({{16, 0}, {22, 7}, {10, 7}});
    picture.Fill({{16, 32}, {10, 25}, {22, 25}});
    picture.Fill({{0, 16}, {7, 10}, {7, 22}});
    picture.Fill({{32, 16}, {25, 22}, {25, 10}});
    return picture;
}

struct SCursorFile
{
    const char* m_Path;
    std::function<CPicture()> m_Draw;
    SColour m_Fill;
    int32 m_HotX;
    int32 m_HotY;
};

bool WriteCursors(const std::filesystem::path& root)
{
    const SCursorFile cursors[] = {
        {"data/graphics/ui/cursors/normal", DrawArrow, kWhite, 0, 0},
        {"data/graphics/ui/cursors/wait", DrawHourglass, kSand, 16, 16},
        {"data/graphics/ui/cursors/build", DrawBuild, kWhite, 0, 0},
        {"data/graphics/ui/cursors/build_ani", DrawBuild, kGreen, 0, 0},
        {"data/graphics/ui/cursors/build_disable", DrawBuild, kRed, 0, 0},
        {"data/graphics/ui/cursors/build_disable_resource", DrawBuild, kOrange, 0, 0},
        {"data/graphics/ui/cursors/delete", DrawCross, kWhite, 16, 16},
        {"data/graphics/ui/cursors/delete_ani", DrawCross, kRed, 16, 16},
        {"data/graphics/ui/cursors/delete_disable", DrawCross, kGrey, 16, 16},
        {"data/graphics/ui/cursors/rotate", DrawRotate, kWhite, 16, 16},
        {"data/graphics/ui/cursors/pipette", DrawPipette, kWhite, 0, 31},
        {"data/graphics/ui/cursors/pipette_ani", DrawPipette, kGreen, 0, 31},
        {"data/graphics/ui/cursors/pipette_disable", DrawPipette, kRed, 0, 31},
        {"data/graphics/ui/cursors/scroll", DrawScroll, kWhite, 16, 16},
    };
    for (const SCursorFile& cursor : cursors) {
        const std::filesystem::path base = root / cursor.m_Path;
        std::filesystem::create_directories(base.parent_path());
        const CPicture picture = cursor.m_Draw();
        const std::vector<BYTE> pixels = picture.Render(cursor.m_Fill, kBlack);
        const std::string png = base.string() + ".png";
        if (!WritePNGFile(png.c_str(), picture.GetWidth(), picture.GetHeight(), 4, pixels.data(), 0)) {
            std::fprintf(stderr, "quor_guidata: can not write %s\n", png.c_str());
            return false;
        }
        const std::string hot = std::to_string(cursor.m_HotX) + " " + std::to_string(cursor.m_HotY) + "\n";
        if (!WriteText(base.string() + ".hot", hot)) {
            std::fprintf(stderr, "quor_guidata: can not write %s.hot\n", base.string().c_str());
            return false;
        }
    }
    return true;
}

// The sheet of the items' icons.
constexpr int32 kItemFileID = 7;

struct SIconSheet
{
    int32 m_Id;
    const char* m_Path;
    int32 m_Cell;
    int32 m_Columns;
    int32 m_Rows;
    // The colour of cell 0; each further cell turns it on.
    SColour m_Base;
};

constexpr SIconSheet kIconSheets[] = {
    {1, "data/graphics/ui/icons/gui_icons_32.png", 32, 4, 9, {200, 40, 40, 255}},
    {2, "data/graphics/ui/backgrounds/cells_16.png", 16, 3, 3, {40, 160, 60, 255}},
    {3, "data/graphics/ui/backgrounds/cells2_16.png", 16, 3, 3, {50, 70, 200, 255}},
    // One white cell: a window tinted on it shows its tint itself.
    {4, "data/graphics/ui/backgrounds/white_16.png", 16, 1, 1, {255, 255, 255, 255}},
    // The items' icons, one colour an item.
    {kItemFileID, "data/graphics/ui/icons/item_icons_32.png", 32, 4, 4, {40, 200, 180, 255}},
};

// Cell n of a sheet in its own flat colour.
SColour CellColour(const SIconSheet& sheet, int32 cell)
{
    return {static_cast<BYTE>((sheet.m_Base.m_R + cell * 23) & 0xFF), static_cast<BYTE>((sheet.m_Base.m_G + cell * 41) & 0xFF),
            static_cast<BYTE>((sheet.m_Base.m_B + cell * 67) & 0xFF), 255};
}

constexpr const char* kHUDSheet = "data/graphics/ui/icons/main_icons_64.png";
constexpr int32 kHUDCell = 64;
constexpr int32 kHUDSize = 512;

std::string IconFileEntry(const char* file, int32 cell, int32 id)
{
    return "\t<IconFile>\n\t\t<IconFilename>" + std::string(file) + "</IconFilename>\n\t\t<IconWidth>" +
           std::to_string(cell) + "</IconWidth>\n\t\t<IconHeight>" + std::to_string(cell) +
           "</IconHeight>\n\t\t<IconFileID>" + std::to_string(id) +
           "</IconFileID>\n\t\t<IsPreloadForced>0</IsPreloadForced>\n\t</IconFile>\n";
}

// Discs of radius 28 and rings between 29.5 and 30.5 around each cell's
// centre, measured in half pixels so that every test is on integers.
bool WriteHUDIconSheet(const std::filesystem::path& root)
{
    std::vector<BYTE> pixels(static_cast<size_t>(kHUDSize * kHUDSize * 4), 0);
    const int32 columns = kHUDSize / kHUDCell;
    for (int32 y = 0; y < kHUDSize; ++y) {
        for (int32 x = 0; x < kHUDSize; ++x) {
            const int32 cell = (y / kHUDCell) * columns + x / kHUDCell;
            const int32 dx = 2 * (x % kHUDCell) + 1 - kHUDCell;
            const int32 dy = 2 * (y % kHUDCell) + 1 - kHUDCell;
            const int32 d2 = dx * dx + dy * dy;
            const bool disc = d2 <= 56 * 56;
            const bool ring = d2 > 59 * 59 && d2 <= 61 * 61;
            if (!disc && !ring)
                continue;
            const SColour colour = {static_cast<BYTE>((40 + cell * 29) & 0xFF), static_cast<BYTE>((90 + cell * 53) & 0xFF),
                                    static_cast<BYTE>((140 + cell * 71) & 0xFF), 255};
            BYTE* pixel = &pixels[static_cast<size_t>((y * kHUDSize + x) * 4)];
            pixel[0] = ring ? static_cast<BYTE>(colour.m_R / 2) : colour.m_R;
            pixel[1] = ring ? static_cast<BYTE>(colour.m_G / 2) : colour.m_G;
            pixel[2] = ring ? static_cast<BYTE>(colour.m_B / 2) : colour.m_B;
            pixel[3] = 255;
        }
    }
    const std::filesystem::path path = root / kHUDSheet;
    std::filesystem::create_directories(path.parent_path());
    CAlphaBitMask mask;
    if (!WritePNGFile(path.string().c_str(), kHUDSize, kHUDSize, 4, pixels.data(), 0) ||
        !mask.MakeFromPicture(path.string().c_str()) || !mask.Write(path.string().c_str(), 0)) {
        std::fprintf(stderr, "quor_guidata: can not write %s or its mask\n", path.string().c_str());
        return false;
    }
    return true;
}

// The production wheel: one cell with a single coloured spoke from the
// centre to 12 o'clock on a transparent ground, so that a picture of the
// turning wheel tells the angle it stands at.
constexpr const char* kWheelSheet = "data/graphics/ui/icons/production_wheel_64.png";
constexpr int32 kWheelFileID = 5;
constexpr int32 kWheelSize = 64;

bool WriteWheelSheet(const std::filesystem::path& root)
{
    std::vector<BYTE> pixels(static_cast<size_t>(kWheelSize * kWheelSize * 4), 0);
    for (int32 y = 2; y < kWheelSize / 2; ++y) {
        for (int32 x = kWheelSize / 2 - 4; x < kWheelSize / 2 + 4; ++x) {
            BYTE* pixel = &pixels[static_cast<size_t>((y * kWheelSize + x) * 4)];
            pixel[0] = 250;
            pixel[1] = 196;
            pixel[2] = 24;
            pixel[3] = 255;
        }
    }
    const std::filesystem::path path = root / kWheelSheet;
    std::filesystem::create_directories(path.parent_path());
    CAlphaBitMask mask;
    if (!WritePNGFile(path.string().c_str(), kWheelSize, kWheelSize, 4, pixels.data(), 0) ||
        !mask.MakeFromPicture(path.string().c_str()) || !mask.Write(path.string().c_str(), 0)) {
        std::fprintf(stderr, "quor_guidata: can not write %s or its mask\n", path.string().c_str());
        return false;
    }
    return true;
}

// Writes a sheet's RGBA picture below the game folder.
bool WriteSheetPicture(const std::filesystem::path& root, const char* file, int32 width, int32 height,
                       const std::vector<BYTE>& pixels)
{
    const std::filesystem::path path = root / file;
    std::filesystem::create_directories(path.parent_path());
    if (!WritePNGFile(path.string().c_str(), width, height, 4, pixels.data(), 0)) {
        std::fprintf(stderr, "quor_guidata: can not write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// The kind icons: for each building of the build menu and each HUD button
// without a picture of its own a tinted square with its initial in white,
// one 64-pixel cell each, so that a button shows what it does.
constexpr const char* kKindSheet = "data/graphics/ui/icons/kind_icons_64.png";
constexpr int32 kKindFileID = 6;
constexpr int32 kKindCell = 64;
constexpr int32 kKindColumns = 8;

struct SKindIcon
{
    int32 m_GUID;
    char m_Initial;
    SColour m_Tint;
};

constexpr SColour kResidenceTint = {70, 120, 200, 255};
constexpr SColour kInfrastructureTint = {120, 120, 120, 255};
constexpr SColour kPublicTint = {150, 80, 170, 255};
constexpr SColour kProductionTint = {60, 150, 70, 255};
constexpr SColour kActionTint = {190, 120, 40, 255};
constexpr SColour kWareTint = {150, 110, 60, 255};
constexpr SColour kResourceTint = {90, 90, 110, 255};
constexpr SColour kFertilityTint = {110, 160, 40, 255};

const std::vector<SKindIcon>& KindIcons()
{
    static const std::vector<SKindIcon> icons = {
        {102001, 'P', kResidenceTint},      {101101, 'D', kInfrastructureTint}, {101001, 'W', kInfrastructureTint},
        {107001, 'M', kPublicTint},         {107002, 'C', kPublicTint},         {101002, 'S', kInfrastructureTint},
        {108003, 'F', kProductionTint},     {107003, 'C', kPublicTint},         {107004, 'F', kPublicTint},
        {101005, 'P', kInfrastructureTint}, {101102, 'B', kInfrastructureTint}, {107005, 'S', kPublicTint},
        {102101, 'H', kResidenceTint},      {101006, 'T', kInfrastructureTint}, {103201, 'N', kProductionTint},
        {103001, 'W', kProductionTint},     {103101, 'I', kProductionTint},     {103102, 'I', kProductionTint},
        {101003, 'N', kInfrastructureTint}, {108004, 'M', kProductionTint},     {103301, 'M', kPublicTint},
        {108002, 'I', kProductionTint},     {103002, 'W', kProductionTint},
        // The HUD's menu, minimap and action-bar buttons.
        {7001, 'C', kActionTint}, {7002, 'D', kActionTint}, {7003, 'M', kActionTint}, {7004, 'F', kActionTint},
        {7007, 'N', kActionTint}, {7008, 'S', kActionTint}, {7009, 'W', kActionTint}, {7010, 'B', kActionTint},
        // The object menus' upgrade and trade buttons.
        {7011, 'U', kActionTint}, {7012, 'T', kActionTint},
        // The ship menu's actions: move, orders, patrol pause, end escort,
        // route, route trading, leave route; the ship, its sale, its strength.
        {7013, 'M', kActionTint}, {7014, 'O', kActionTint}, {7015, 'P', kActionTint}, {7016, 'E', kActionTint},
        {7017, 'R', kActionTint}, {7018, 'T', kActionTint}, {7019, 'L', kActionTint}, {7020, 'S', kActionTint},
        {7021, 'V', kActionTint}, {7022, 'A', kActionTint}, {7023, 'R', kResidenceTint},
        // The military menu's actions: abort, attack, support, camouflage,
        // supplies, relocate, fort; the military building.
        {7024, 'X', kActionTint}, {7025, 'A', kActionTint}, {7026, 'S', kActionTint}, {7027, 'C', kActionTint},
        {7028, 'G', kActionTint}, {7029, 'R', kActionTint}, {7030, 'F', kActionTint}, {7031, 'M', kInfrastructureTint},
        // The production actions: afforest, farm field, pickup, refill; the shipyard.
        {7032, 'A', kProductionTint}, {7033, 'F', kProductionTint}, {7034, 'P', kProductionTint},
        {7035, 'R', kProductionTint}, {7036, 'S', kInfrastructureTint},
        // The neutral buildings' start button and the neutral building.
        {7037, 'G', kActionTint}, {7038, 'N', kPublicTint}, {7039, 'T', kPublicTint},
        // A foreign player's building; the HUD's book, quest log, object list and options.
        {7040, 'F', kInfrastructureTint}, {7041, 'B', kActionTint}, {7042, 'Q', kActionTint},
        {7043, 'L', kActionTint}, {7044, 'O', kActionTint},
        // A locked offer of a neutral base.
        {7045, 'K', kInfrastructureTint},
        // The wares past the building materials, by their initials.
        {130007, 'S', kWareTint}, {130008, 'S', kWareTint}, {130009, 'B', kWareTint}, {130010, 'S', kWareTint}, {130011, 'D', kWareTint},
        {130012, 'M', kWareTint}, {130013, 'C', kWareTint}, {130014, 'M', kWareTint}, {130015, 'B', kWareTint}, {130016, 'W', kWareTint},
        {130017, 'C', kWareTint}, {130018, 'L', kWareTint}, {130019, 'L', kWareTint}, {130020, 'F', kWareTint}, {130021, 'B', kWareTint},
        {130022, 'B', kWareTint}, {130023, 'G', kWareTint}, {130024, 'P', kWareTint}, {130025, 'C', kWareTint}, {130026, 'P', kWareTint},
        {130027, 'C', kWareTint}, {130029, 'S', kWareTint}, {130031, 'H', kWareTint}, {130032, 'B', kWareTint}, {130033, 'I', kWareTint},
        {130034, 'I', kWareTint}, {130035, 'F', kWareTint}, {130036, 'C', kWareTint}, {130037, 'A', kWareTint}, {130038, 'W', kWareTint},
        {130039, 'H', kWareTint}, {130040, 'P', kWareTint}, {130041, 'P', kWareTint}, {130042, 'F', kWareTint}, {130043, 'B', kWareTint},
        {130044, 'C', kWareTint}, {130045, 'B', kWareTint}, {130046, 'G', kWareTint}, {130047, 'M', kWareTint}, {130048, 'R', kWareTint},
        {130049, 'B', kWareTint}, {130050, 'C', kWareTint}, {130051, 'C', kWareTint}, {130052, 'G', kWareTint}, {130053, 'I', kWareTint},
        {130054, 'G', kWareTint}, {130055, 'S', kWareTint}, {130056, 'S', kWareTint}, {130057, 'A', kWareTint}, {130058, 'C', kWareTint},
        {130059, 'S', kWareTint}, {130060, 'P', kWareTint}, {130061, 'Q', kWareTint}, {130062, 'R', kWareTint}, {130063, 'W', kWareTint},
        {130064, 'W', kWareTint}, {130065, 'C', kWareTint}, {130066, 'S', kWareTint}, {130067, 'W', kWareTint},
        // The house menu's tax-screw pin.
        {7046, 'P', kActionTint},
        // The island information bar's deposits (Stone, Quartz, Brine, Coal,
        // Copper, Iron, Gold, Pearls, FurAnimals) and fertilities (no
        // fertility, then Grass to Wildcard in the fertility order of the
        // names).
        {7300, 'S', kResourceTint}, {7301, 'Q', kResourceTint}, {7302, 'B', kResourceTint},
        {7303, 'C', kResourceTint}, {7304, 'C', kResourceTint}, {7305, 'I', kResourceTint},
        {7306, 'G', kResourceTint}, {7307, 'P', kResourceTint}, {7308, 'F', kResourceTint},
        {1100, 'N', kFertilityTint}, {7321, 'G', kFertilityTint}, {7322, 'W', kFertilityTint},
        {7323, 'D', kFertilityTint}, {7324, 'S', kFertilityTint}, {7325, 'C', kFertilityTint},
        {7326, 'H', kFertilityTint}, {7327, 'W', kFertilityTint}, {7328, 'H', kFertilityTint},
        {7329, 'G', kFertilityTint}, {7330, 'B', kFertilityTint}, {7331, 'C', kFertilityTint},
        {7332, 'R', kFertilityTint}, {7333, 'C', kFertilityTint}, {7334, 'I', kFertilityTint},
        {7335, 'S', kFertilityTint}, {7336, 'A', kFertilityTint}, {7337, 'S', kFertilityTint},
        {7338, 'W', kFertilityTint},
        // The object list's tabs (ships, cities, armies) and sort buttons
        // (type, name, hit points, status).
        {7047, 'S', kActionTint}, {7048, 'C', kActionTint}, {7049, 'A', kActionTint},
        {7050, 'T', kActionTint}, {7051, 'N', kActionTint}, {7052, 'H', kActionTint}, {7053, 'S', kActionTint},
        // The ships' states: none, expedition, white flag, letter of marque,
        // powder keg, trade route, escort, patrol, fight.
        {7060, 'N', kActionTint}, {7061, 'E', kActionTint}, {7062, 'W', kActionTint}, {7063, 'L', kActionTint},
        {7064, 'K', kActionTint}, {7065, 'R', kActionTint}, {7066, 'E', kActionTint}, {7067, 'P', kActionTint},
        {7068, 'F', kActionTint},
        // The armies' states: idle, moving, on a boat, moving to attack,
        // under siege, fighting, retreating.
        {7070, 'I', kActionTint}, {7071, 'M', kActionTint}, {7072, 'B', kActionTint}, {7073, 'A', kActionTint},
        {7074, 'U', kActionTint}, {7075, 'F', kActionTint}, {7076, 'R', kActionTint},
    };
    return icons;
}

// Capital letters in five by seven cells, the top row first, the leftmost
// column the highest bit.
const std::map<char, std::array<uint8, 7>>& InitialGlyphs()
{
    static const std::map<char, std::array<uint8, 7>> glyphs = {
    {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'B', {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110}},
    {'C', {0b01111, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b01111}},
    {'D', {0b11110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b11110}},
    {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},
    {'F', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'G', {0b01111, 0b10000, 0b10000, 0b10011, 0b10001, 0b10001, 0b01111}},
    {'H', {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'I', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b11111}},
    {'J', {0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}},
    {'K', {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}},
    {'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}},
    {'M', {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001}},
    {'N', {0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001, 0b10001}},
    {'O', {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'P', {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'Q', {0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101}},
    {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},
    {'S', {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}},
    {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'U', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {'W', {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}},
    {'X', {0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001}},
    {'Y', {0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'Z', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}},
    };
    return glyphs;
}

bool WriteKindIconSheet(const std::filesystem::path& root)
{
    const std::vector<SKindIcon>& icons = KindIcons();
    const int32 rows = (static_cast<int32>(icons.size()) + kKindColumns - 1) / kKindColumns;
    const int32 width = kKindCell * kKindColumns;
    const int32 height = kKindCell * rows;
    std::vector<BYTE> pixels(static_cast<size_t>(width) * height * 4, 0);
    const auto put = [&](int32 x, int32 y, const SColour& colour) {
        BYTE* pixel = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        pixel[0] = colour.m_R;
        pixel[1] = colour.m_G;
        pixel[2] = colour.m_B;
        pixel[3] = colour.m_A;
    };
    constexpr int32 kScale = 6;
    constexpr int32 kGlyphLeft = (kKindCell - 5 * kScale) / 2;
    constexpr int32 kGlyphTop = (kKindCell - 7 * kScale) / 2;
    for (size_t index = 0; index < icons.size(); ++index) {
        const SKindIcon& icon = icons[index];
        const int32 left = static_cast<int32>(index % kKindColumns) * kKindCell;
        const int32 top = static_cast<int32>(index / kKindColumns) * kKindCell;
        const std::array<uint8, 7>& glyph = InitialGlyphs().at(icon.m_Initial);
        for (int32 y = 2; y < kKindCell - 2; ++y) {
            for (int32 x = 2; x < kKindCell - 2; ++x) {
                const bool edge = x < 4 || y < 4 || x >= kKindCell - 4 || y >= kKindCell - 4;
                SColour colour = edge ? kBlack : icon.m_Tint;
                const int32 gx = (x - kGlyphLeft) / kScale;
                const int32 gy = (y - kGlyphTop) / kScale;
                if (x >= kGlyphLeft && y >= kGlyphTop && gx < 5 && gy < 7 && ((glyph[gy] >> (4 - gx)) & 1) != 0)
                    colour = kWhite;
                put(left + x, top + y, colour);
            }
        }
    }
    return WriteSheetPicture(root, kKindSheet, width, height, pixels);
}

// The frames' sheet: nine 16-pixel cells of a carved frame, corners, edges
// and a flat centre, so that a frame of any size has a border of the same
// width and a plain ground under its texts. Across the border from the
// outside: a dark rim, a bronze bevel lit from the top left, a dark inner
// line; the centre a deep slate on which the white texts stand out.
constexpr const char* kFrameSheet = "data/graphics/ui/backgrounds/frame_16.png";
constexpr int32 kFrameFileID = 8;
constexpr int32 kButtonFileID = 11;
constexpr int32 kFrameCell = 16;
constexpr SColour kFrameCentre = {34, 44, 62, 255};

SColour FrameBorderColour(int32 depth, bool lit)
{
    if (depth < 2 || depth == 7)
        return {24, 18, 12, 255};
    if (depth < 7)
        return lit ? SColour{214, 170, 96, 255} : SColour{150, 108, 56, 255};
    return kFrameCentre;
}

// A sheet of blocks of nine cells, three a row, one block under the other:
// each block a frame's corners, edges and centre, coloured by the block, the
// distance from the frame's outer edge and whether that edge is lit (top
// and left).
bool WriteNineCellSheet(const std::filesystem::path& root, const char* file, int32 cell, int32 blocks,
                        const std::function<SColour(int32, int32, bool)>& colourOf)
{
    const int32 width = 3 * cell, height = 3 * cell * blocks;
    std::vector<BYTE> pixels(static_cast<size_t>(width * height * 4));
    for (int32 y = 0; y < height; ++y) {
        for (int32 x = 0; x < width; ++x) {
            const int32 column = x / cell;
            const int32 row = (y / cell) % 3;
            const int32 inX = x % cell;
            const int32 inY = y % cell;
            // The distance to the frame's outer edge on each side this cell lies on.
            const int32 fromLeft = column == 0 ? inX : cell;
            const int32 fromRight = column == 2 ? cell - 1 - inX : cell;
            const int32 fromTop = row == 0 ? inY : cell;
            const int32 fromBottom = row == 2 ? cell - 1 - inY : cell;
            const int32 depth = std::min({fromLeft, fromRight, fromTop, fromBottom});
            const bool lit = depth == fromLeft || depth == fromTop;
            const SColour colour = colourOf(y / (3 * cell), depth, lit);
            BYTE* pixel = &pixels[static_cast<size_t>((y * width + x) * 4)];
            pixel[0] = colour.m_R;
            pixel[1] = colour.m_G;
            pixel[2] = colour.m_B;
            pixel[3] = colour.m_A;
        }
    }
    return WriteSheetPicture(root, file, width, height, pixels);
}

bool WriteFrameSheet(const std::filesystem::path& root)
{
    return WriteNineCellSheet(root, kFrameSheet, kFrameCell, 1,
                              [](int32, int32 depth, bool lit) { return FrameBorderColour(depth, lit); });
}

// The buttons' sheet: for each of the nine button states a block of nine
// 8-pixel cells, so a button of any size has a raised border of the same
// width round a ground of the state's own colour (the colour of its cell of
// sheet 3). Across the border from the outside: a dark rim, then a bevel
// lit from the top left and shaded at the bottom right; pressed states are
// sunken, the light and the shade swapped; disabled ones nearly flat.
constexpr const char* kButtonSheet = "data/graphics/ui/backgrounds/button_8.png";
constexpr int32 kButtonCell = 8;
constexpr int32 kButtonStates = 9;

SColour Shade(SColour colour, int32 percent)
{
    auto channel = [percent](BYTE value) {
        return static_cast<BYTE>(percent >= 0 ? value + (255 - value) * percent / 100 : value * (100 + percent) / 100);
    };
    return {channel(colour.m_R), channel(colour.m_G), channel(colour.m_B), colour.m_A};
}

SColour ButtonBorderColour(int32 state, int32 depth, bool lit)
{
    const SColour ground = CellColour(kIconSheets[2], state);
    if (depth == 0)
        return Shade(ground, -70);
    if (depth > 3)
        return ground;
    const bool pressed = state == 1 || state == 5;
    const bool disabled = state == 2 || state == 6;
    const int32 light = disabled ? 15 : 50, dark = disabled ? -15 : -45;
    return Shade(ground, lit != pressed ? light : dark);
}

bool WriteButtonSheet(const std::filesystem::path& root)
{
    return WriteNineCellSheet(root, kButtonSheet, kButtonCell, kButtonStates, ButtonBorderColour);
}

bool WriteIconSheets(const std::filesystem::path& root)
{
    if (!WriteHUDIconSheet(root) || !WriteWheelSheet(root) || !WriteKindIconSheet(root) || !WriteFrameSheet(root) ||
        !WriteButtonSheet(root))
        return false;
    std::string map = "<IconFileMap>\n" + IconFileEntry(kHUDSheet, kHUDCell, 0) +
                      IconFileEntry(kWheelSheet, kWheelSize, kWheelFileID) + IconFileEntry(kKindSheet, kKindCell, kKindFileID) +
                      IconFileEntry(kFrameSheet, kFrameCell, kFrameFileID) +
                      IconFileEntry(kButtonSheet, kButtonCell, kButtonFileID);
    for (const SIconSheet& sheet : kIconSheets) {
        const int32 width = sheet.m_Cell * sheet.m_Columns;
        const int32 height = sheet.m_Cell * sheet.m_Rows;
        std::vector<BYTE> pixels(static_cast<size_t>(width * height * 4));
        for (int32 y = 0; y < height; ++y) {
            for (int32 x = 0; x < width; ++x) {
                const SColour colour = CellColour(sheet, (y / sheet.m_Cell) * sheet.m_Columns + x / sheet.m_Cell);
                BYTE* pixel = &pixels[static_cast<size_t>((y * width + x) * 4)];
                pixel[0] = colour.m_R;
                pixel[1] = colour.m_G;
                pixel[2] = colour.m_B;
                pixel[3] = colour.m_A;
            }
        }
        if (!WriteSheetPicture(root, sheet.m_Path, width, height, pixels))
            return false;
        map += IconFileEntry(sheet.m_Path, sheet.m_Cell, sheet.m_Id);
    }
    map += "</IconFileMap>\n";
    const std::filesystem::path mapPath = root / "data/config/gui/IconFileMap.xml";
    std::filesystem::create_directories(mapPath.parent_path());
    if (!WriteText(mapPath, map)) {
        std::fprintf(stderr, "quor_guidata: can not write %s\n", mapPath.string().c_str());
        return false;
    }
    return true;
}

// Object GUIDs on the interface sheet, each with the variations 0, 0x40 and
// 0x80, and the HUD buttons on the HUD sheet.
bool WriteIconDefinitions(const std::filesystem::path& root)
{
    const int32 guids[] = {1000001, 1000002, 1000003};
    std::vector<CIconFileEntry> entries;
    int32 cell = 0;
    for (const int32 guid : guids) {
        CIconFileEntry entry;
        entry.m_GUID = guid;
        for (const int32 variation : {0, 0x40, 0x80})
            entry.m_Icons.push_back(CIconFileVariation{1, cell++, variation});
        entries.push_back(entry);
    }
    // The difficulty marks before a computer player's name (easy, medium,
    // hard) on the interface sheet's next cells.
    for (const int32 guid : {122043, 122044, 122045}) {
        CIconFileEntry entry;
        entry.m_GUID = guid;
        entry.m_Icons.push_back(CIconFileVariation{1, cell++, 0});
        entries.push_back(entry);
    }
    // The military menu's attack automatism (on, off) and the manufactory's
    // stopped production, on the interface sheet's next cells.
    for (const int32 guid : {152513, 152514, 7124}) {
        CIconFileEntry entry;
        entry.m_GUID = guid;
        entry.m_Icons.push_back(CIconFileVariation{1, cell++, 0});
        entries.push_back(entry);
    }
    // The cost, difficulty and empty-cargo icons of the GUI balancing's
    // frequently used icons and the building materials' ware icons, so that
    // cost lines in texts draw their icons; from row 4 on, past cell 15 (the
    // buttons' overlay).
    cell = 16;
    for (const int32 guid : {150001, 150002, 150003, 150004, 150010, 150011, 150012, 150013, 150014, 130001, 130002,
                             130003, 130004, 130005, 140007, 1172, 1112}) {
        CIconFileEntry entry;
        entry.m_GUID = guid;
        entry.m_Icons.push_back(CIconFileVariation{1, cell++, 0});
        entries.push_back(entry);
    }
    // The HUD buttons the action bar's presets show: build menu, tear down
    // and pipette, on cells of the HUD sheet (file 0).
    const std::pair<int32, int32> hudButtons[] = {{7000, 0}, {7005, 1}, {7006, 2}};
    for (const auto& [guid, hudCell] : hudButtons) {
        CIconFileEntry entry;
        entry.m_GUID = guid;
        entry.m_Icons.push_back(CIconFileVariation{0, hudCell, 0});
        entries.push_back(entry);
    }
    // The build menu's eleven category tabs, on the HUD sheet's next cells.
    for (int32 category = 0; category < 11; ++category) {
        CIconFileEntry entry;
        entry.m_GUID = 7200 + category;
        entry.m_Icons.push_back(CIconFileVariation{0, 3 + category, 0});
        entries.push_back(entry);
    }
    // The items the bundled level stocks player 0's Kontor with, each on a
    // cell of its own of the item sheet, so that the warehouse menu's item
    // pages show which items they hold.
    int32 itemCell = 0;
    for (const int32 guid : {20010, 20013, 20014, 20015, 20016, 20018, 20019, 20020, 20021, 20030, 109010, 109011, 109012,
                             109016}) {
        CIconFileEntry entry;
        entry.m_GUID = guid;
        entry.m_Icons.push_back(CIconFileVariation{kItemFileID, itemCell++, 0});
        entries.push_back(entry);
    }
    // The build menu's buildings and the HUD's buttons on the kind sheet.
    const std::vector<SKindIcon>& kinds = KindIcons();
    for (size_t index = 0; index < kinds.size(); ++index) {
        CIconFileEntry entry;
        entry.m_GUID = kinds[index].m_GUID;
        entry.m_Icons.push_back(CIconFileVariation{kKindFileID, static_cast<int32>(index), 0});
        entries.push_back(entry);
    }
    const std::filesystem::path path = root / "data/config/game/icons.xml";
    std::filesystem::create_directories(path.parent_path());
    if (!CIconManager::SaveEntries(path.string().c_str(), entries)) {
        std::fprintf(stderr, "quor_guidata: can not write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// "panel.bg2": a 3 x 3 frame of sheet 2 (fixed corners, edges repeated
// along, a stretched centre) and a button of sheet 3 (fixed ends, a
// stretched middle).
bool WriteBackgrounds(const std::filesystem::path& root)
{
    CBackgroundLayoutManager manager;
    CBackgroundLayout layout(&manager);
    layout.ResetToSingle();
    layout.RenameBackground(0, "Panel");
    layout.ResizeGrid(3, 3);
    const std::vector<int32> files = {2, 3};
    std::vector<std::pair<int32, int32>> frame;
    for (int32 cell = 0; cell < 9; ++cell)
        frame.emplace_back(0, cell);
    if (!layout.MakeFrameFromParts(frame, files))
        return false;
    layout.SetCell(1, 1, CBackgroundIcon{2, 4, CBackgroundIcon::kStretchAcross | CBackgroundIcon::kStretchDown});
    layout.SetClientAreaOffsets(RECT{16, 16, 16, 16});
    layout.AddBackground("Button");
    layout.ResizeGrid(3, 1);
    layout.SetCell(0, 0, CBackgroundIcon{3, 3, 0});
    layout.SetCell(1, 0, CBackgroundIcon{3, 4, CBackgroundIcon::kStretchAcross});
    layout.SetCell(2, 0, CBackgroundIcon{3, 5, 0});
    return SaveBackgroundLayout(root, "panel.bg2", layout);
}

// "frame.bg2": the frame's ground of the frames' sheet, its corners at
// their size, its edges stretched along and its centre both ways, so the
// border keeps its width on every frame; and its title strip.
bool WriteFrameLayout(const std::filesystem::path& root)
{
    CBackgroundLayoutManager manager;
    CBackgroundLayout layout(&manager);
    layout.ResetToSingle();
    layout.RenameBackground(0, "FR_Background");
    layout.ResizeGrid(3, 3);
    for (int32 row = 0; row < 3; ++row) {
        for (int32 column = 0; column < 3; ++column) {
            const uint32 stretch = (column == 1 ? CBackgroundIcon::kStretchAcross : 0u) |
                                   (row == 1 ? CBackgroundIcon::kStretchDown : 0u);
            layout.SetCell(column, row,
                           CBackgroundIcon{static_cast<uint32>(kFrameFileID), static_cast<uint32>(row * 3 + column),
                                           stretch});
        }
    }
    layout.AddBackground("FR_TitleRect");
    layout.ResizeGrid(1, 1);
    layout.SetCell(0, 0, CBackgroundIcon{2, 1, CBackgroundIcon::kStretchAcross | CBackgroundIcon::kStretchDown});
    return SaveBackgroundLayout(root, "frame.bg2", layout);
}

// "button.bg2": the nine button states on the cells of sheet 3;
// "button_marked.bg2" the same with the normal state's overlay at the
// button's right end (it lies over the label); "slider.bg2": the track
// with its arrow ends and the thumb's states; "scrollbar.bg2" the same at
// the pictures' own width.
bool WriteWidgetBackgrounds(const std::filesystem::path& root)
{
    // Each state a raised (or, pressed, sunken) border round its ground on
    // the buttons' sheet.
    const char* const states[] = {"normal",           "normal+mousebuttondown", "normal+disabled",
                                  "normal+mouseover", "checked",                "checked+mousebuttondown",
                                  "checked+disabled", "checked+mouseover",      "keyboardfocus"};
    std::vector<SFlatBackground> button;
    for (int32 state = 0; state < kButtonStates; ++state) {
        SFlatBackground background {states[state], kButtonFileID, state * 9};
        background.m_NineCells = true;
        button.push_back(background);
    }
    // The marked look: the same states with the normal state's overlay at
    // the right end; its caption stays left of the overlay in every state,
    // so it neither hides under it nor moves when the state changes. Small
    // buttons keep the plain look, whose icons and captions no overlay hides.
    std::vector<SFlatBackground> marked = button;
    for (SFlatBackground& state : marked)
        state.m_ClientRight = kIconSheets[0].m_Cell;
    marked.push_back({"Overlay_normal", 1, 15, true});
    const std::vector<SFlatBackground> slider = {
        {"normal", 1, 9},           {"disabled", 1, 10},         {"lefttop_mouseover", 1, 11},
        {"lefttop_pressed", 1, 12}, {"rightbottom_mouseover", 1, 13}, {"rightbottom_pressed", 1, 14},
        {"thumb_normal", 2, 5},     {"thumb_disabled", 2, 6},    {"thumb_mouseover", 2, 7},
        {"thumb_pressed", 2, 8},
    };
    // The scroll bar: the slider's pictures at their own width, so the bar
    // takes a narrow strip at the list's right edge.
    std::vector<SFlatBackground> scrollBar = slider;
    for (SFlatBackground& background : scrollBar)
        background.m_FixedWidth = true;
    return WriteFlatLayout(root, "button.bg2", button) && WriteFlatLayout(root, "button_marked.bg2", marked) &&
           WriteFlatLayout(root, "tooltip.bg2", {{"FR_Background", 1, 8}}) &&
           WriteFrameLayout(root) &&
           WriteFlatLayout(root, "slider.bg2", slider) && WriteFlatLayout(root, "scrollbar.bg2", scrollBar);
}

// The bundled dialog definitions in the text form the definition reader
// takes: one value per line, template names in upper case, backgrounds by
// their layout file (a name without "bg2" only leaves the placeholder box).
// "system.dlg" holds the information popup and the saving box the main
// control shows.
bool WriteDefinitions(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::create_directories(root / "data/config/gui/sequences", error);
    const std::string frameTemplate = "<TEMPLATE>\n"
                                      "<ACCESSID>FRAME_DEFAULT</ACCESSID>\n"
                                      "<BACKGROUND>data/config/gui/backgrounds/frame.bg2</BACKGROUND>\n"
                                      "<ZORDER>10</ZORDER>\n"
                                      "</TEMPLATE>\n";
    // A button draws its label only with the text flag, so every button of
    // this template shows the text its definition names (its icon fills it,
    // as on every window of the button look).
    const std::string buttonTemplate = "<TEMPLATE>\n"
                                       "<ACCESSID>BUTTON_DEFAULT</ACCESSID>\n"
                                       "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n"
                                       "<BUTTON_TEXT_ENABLE>1</BUTTON_TEXT_ENABLE>\n"
                                       "</TEMPLATE>\n";
    // The rows of list boxes: toggle buttons on the button states' background.
    const std::string listRowTemplate = "<TEMPLATE>\n"
                                        "<ACCESSID>BUTTON_TEMPLATE</ACCESSID>\n"
                                        "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n"
                                        "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n"
                                        "</TEMPLATE>\n";
    // The vertical scroll bar of lists that hold more rows than fit: the
    // slider's track and thumb; the wheel over the list moves it.
    const std::string scrollBarTemplate = "<TEMPLATE>\n"
                                          "<ACCESSID>SCROLLBAR_VERT_DEFAULT</ACCESSID>\n"
                                          "<BACKGROUND>data/config/gui/backgrounds/scrollbar.bg2</BACKGROUND>\n"
                                          "<SLIDER_ENABLE_WHEEL>1</SLIDER_ENABLE_WHEEL>\n"
                                          "</TEMPLATE>\n";
    const std::string labelTemplate = "<TEMPLATE>\n"
                                      "<ACCESSID>LABEL_DEFAULT</ACCESSID>\n"
                                      "<ALPHA>1.0</ALPHA>\n"
                                      "</TEMPLATE>\n";
    const std::string system = "<FRAME>\n"
                               "<ACCESSID>POPUP_INFO</ACCESSID>\n"
                               "<PATHID>PopupInfo</PATHID>\n"
                               "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n"
                               "<EXTENT>\n<LEFT>440</LEFT>\n<TOP>362</TOP>\n<WIDTH>400</WIDTH>\n<HEIGHT>300</HEIGHT>\n"
                               "</EXTENT>\n"
                               // A message of the program lies over the main menu and every dialog.
                               "<ZORDER>800000</ZORDER>\n"
                               "<LABEL>\n"
                               "<ACCESSID>POPUP_INFO_TEXT_LABEL</ACCESSID>\n"
                               "<TEMPLATE_REF_ID>LABEL_DEFAULT</TEMPLATE_REF_ID>\n"
                               "<EXTENT>\n<LEFT>20</LEFT>\n<TOP>20</TOP>\n<WIDTH>360</WIDTH>\n<HEIGHT>200</HEIGHT>\n"
                               "</EXTENT>\n"
                               "<TEXTSETTING>\n<FONT>Default</FONT>\n<ENABLE_LINEBREAK>1</ENABLE_LINEBREAK>\n</TEXTSETTING>\n"
                               "</LABEL>\n"
                               "<BUTTON>\n"
                               "<ACCESSID>POPUP_INFO_OK</ACCESSID>\n"
                               "<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n"
                               "<BACKGROUND>data/config/gui/backgrounds/button_marked.bg2</BACKGROUND>\n"
                               "<EXTENT>\n<LEFT>150</LEFT>\n<TOP>240</TOP>\n<WIDTH>100</WIDTH>\n<HEIGHT>40</HEIGHT>\n"
                               "</EXTENT>\n"
                               "<TEXTSETTING>\n<TEXTGUID>104534</TEXTGUID>\n</TEXTSETTING>\n"
                               "<EVENTHANDLER>\n"
                               "<EVENT>OnLeftClick</EVENT>\n"
                               "<SETVISIBLE>POPUP_INFO;false</SETVISIBLE>\n"
                               "</EVENTHANDLER>\n"
                               "</BUTTON>\n"
                               "</FRAME>\n"
                               "<FRAME>\n"
                               "<ACCESSID>SAVING_BOX</ACCESSID>\n"
                               "<PATHID>SavingBox</PATHID>\n"
                               "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n"
                               "<EXTENT>\n<LEFT>540</LEFT>\n<TOP>462</TOP>\n<WIDTH>200</WIDTH>\n<HEIGHT>100</HEIGHT>\n"
                               "</EXTENT>\n"
                               "<LABEL>\n"
                               "<ACCESSID>SAVING_BOX_LABEL</ACCESSID>\n"
                               "<TEMPLATE_REF_ID>LABEL_DEFAULT</TEMPLATE_REF_ID>\n"
                               "<EXTENT>\n<LEFT>10</LEFT>\n<TOP>10</TOP>\n<WIDTH>180</WIDTH>\n<HEIGHT>80</HEIGHT>\n"
                               "</EXTENT>\n"
                               "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n"
                               "</LABEL>\n"
                               "</FRAME>\n";
    // The tool-tip dialog: a card layout whose cards are the standard, the
    // titled and the fixed form; above every other window. Each level fits
    // itself to what it holds at every drawing (the manager sizes the labels
    // to their texts) and the frame is placed beside its element again, so
    // the box is as large as its text wherever it shows.
    const std::string fit = "<EVENTHANDLER>\n<EVENT>OnRender</EVENT>\n<FITSIZETOCHILDREN></FITSIZETOCHILDREN>\n"
                            "</EVENTHANDLER>\n";
    // The pointer passes through the tool tip to what lies under it.
    const std::string through = "<TRANSPARENT>1</TRANSPARENT>\n";
    const auto tipLabel = [](const char* id, int32 top, int32 height) {
        return std::string("<LABEL>\n<ACCESSID>") + id + "</ACCESSID>\n<TEMPLATE_REF_ID>LABEL_DEFAULT</TEMPLATE_REF_ID>\n" +
               MenuExtent(8, top, 400, height) + "<TRANSPARENT>1</TRANSPARENT>\n" +
               "<TEXTSETTING>\n<FONT>Default</FONT>\n<ENABLE_LINEBREAK>1</ENABLE_LINEBREAK>\n</TEXTSETTING>\n</LABEL>\n";
    };
    const auto tipCard = [&](const char* id, const std::string& labels) {
        return std::string("<FRAME>\n<ACCESSID>") + id + "</ACCESSID>\n" + MenuExtent(0, 0, 420, 240) + through + fit +
               labels + "</FRAME>\n";
    };
    const std::string tooltip =
        "<FRAME>\n<ACCESSID>TOOLTIP_FRAME</ACCESSID>\n<PATHID>Tooltip</PATHID>\n"
        "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n"
        // A look of its own, so the box stands out from the frame it lies on.
        "<BACKGROUND>data/config/gui/backgrounds/tooltip.bg2</BACKGROUND>\n" +
        MenuExtent(0, 0, 420, 240) + "<ZORDER>900000</ZORDER>\n" + through +
        Handler("OnShow", {{"FIND_POSITION_FOR_TOOLTIP", ""}}) +
        Handler("OnRender", {{"FITSIZETOCHILDREN", ""}, {"FIND_POSITION_FOR_TOOLTIP", ""}}) +
        "<FRAME>\n<ACCESSID>TOOLTIP_MAIN_PANEL</ACCESSID>\n" + MenuExtent(0, 0, 420, 240) + through + fit +
        "<CARDLAYOUT>\n<ACCESSID>TOOLTIP_CARDLAYOUT</ACCESSID>\n" + MenuExtent(0, 0, 420, 240) + through + fit +
        tipCard("TOOLTIP_STANDARD_LABEL", tipLabel("TOOLTIP_STANDARD_BODY", 6, 220)) +
        tipCard("TOOLTIP_TITLED", tipLabel("TOOLTIP_TITLED_HEADER", 6, 30) + tipLabel("TOOLTIP_TITLED_BODY", 42, 180)) +
        tipCard("TOOLTIP_FIXED_LAYOUT", tipLabel("TOOLTIP_FIXED_LABEL", 6, 220)) + "</CARDLAYOUT>\n</FRAME>\n</FRAME>\n";
    // The loading screen covers the whole screen: the background video, an
    // overlay video, the logo, the progress bar with its caption, the tips,
    // the subtitles, and the two buttons its listener shows when the level
    // is loaded and when the monologue has ended.
    const auto extent = [](int32 left, int32 top, int32 width, int32 height) {
        return "<EXTENT>\n<LEFT>" + std::to_string(left) + "</LEFT>\n<TOP>" + std::to_string(top) + "</TOP>\n<WIDTH>" +
               std::to_string(width) + "</WIDTH>\n<HEIGHT>" + std::to_string(height) + "</HEIGHT>\n</EXTENT>\n";
    };
    const auto label = [&](const char* id, int32 textGUID, bool hidden, int32 left, int32 top, int32 width,
                           int32 height) {
        std::string text = std::string("<LABEL>\n<ACCESSID>") + id + "</ACCESSID>\n" +
                           "<TEMPLATE_REF_ID>LABEL_DEFAULT</TEMPLATE_REF_ID>\n" + extent(left, top, width, height);
        if (hidden)
            text += "<HIDDEN>1</HIDDEN>\n";
        // A label without a text of its own is the field the program writes.
        text += "<TEXTSETTING>\n" + (textGUID != 0 ? "<TEXTGUID>" + std::to_string(textGUID) + "</TEXTGUID>\n" : std::string()) +
                "<FONT>Header</FONT>\n</TEXTSETTING>\n";
        return text + "</LABEL>\n";
    };
    // A button whose click posts the handlers (action, parameters).
    const auto clickButton = [&](const char* id, int32 textGUID, int32 left, int32 top, bool hidden,
                                 const std::vector<std::pair<std::string, std::string>>& handlers) {
        std::string text = std::string("<BUTTON>\n<ACCESSID>") + id + "</ACCESSID>\n" +
                           "<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" + extent(left, top, 240, 60) +
                           (hidden ? "<HIDDEN>1</HIDDEN>\n" : "") + "<TEXTSETTING>\n<TEXTGUID>" +
                           std::to_string(textGUID) + "</TEXTGUID>\n<FONT>Header</FONT>\n</TEXTSETTING>\n" +
                           "<EVENTHANDLER>\n<EVENT>OnLeftClick</EVENT>\n";
        for (const auto& [action, parameters] : handlers)
            text += "<" + action + ">" + parameters + "</" + action + ">\n";
        return text + "</EVENTHANDLER>\n</BUTTON>\n";
    };
    const auto button = [&](const char* id, int32 textGUID, int32 left, int32 top) {
        return clickButton(id, textGUID, left, top, true, {{id, ""}});
    };
    const auto video = [&](const char* id, bool hidden) {
        // The videos lie below the screen's texts, the overlay over the background.
        std::string text = std::string("<VIDEOPANEL>\n<ACCESSID>") + id + "</ACCESSID>\n" + extent(0, 0, 1280, 1024) +
                           "<SCALEMODE>2</SCALEMODE>\n<ZORDER>" + (hidden ? "-1" : "-2") + "</ZORDER>\n";
        if (hidden)
            text += "<HIDDEN>1</HIDDEN>\n";
        return text + "</VIDEOPANEL>\n";
    };
    const std::string loading =
        "<FRAME>\n<ACCESSID>LOADING_SCREEN</ACCESSID>\n<PATHID>LoadingScreen</PATHID>\n" + extent(0, 0, 1280, 1024) +
        "<HIDDEN>1</HIDDEN>\n<ZORDER>900000</ZORDER>\n" + video("LOADINGSCREEN_BACKGROUNDVIDEO", false) +
        video("LOADINGSCREEN_OVERLAYVIDEO", true) + label("LOADINGSCREEN_LOGO", kLogoText, false, 440, 80, 400, 80) +
        "<PROGRESSBAR>\n<ACCESSID>LOADING_PROGRESSBAR</ACCESSID>\n"
        "<BACKGROUND>data/config/gui/backgrounds/progressbar.bg2</BACKGROUND>\n" +
        extent(240, 860, 800, 30) + "<MAXVALUE>2000</MAXVALUE>\n</PROGRESSBAR>\n" +
        label("LOADING_PROGRESSBAR_TEXT", 0, false, 240, 820, 800, 30) +
        label("LOADINGSCREEN_BOUNCING_BALL", 0, true, 620, 900, 40, 40) +
        label("LOADINGSCREEN_SUBTITLE", 0, false, 140, 700, 1000, 80) +
        label("LOADINGSCREEN_TIPLABEL", 0, false, 240, 920, 800, 60) +
        button("START_MISSION", kStartMissionText, 520, 760) + button("REPEAT_INTRO", kRepeatIntroText, 800, 760) +
        "</FRAME>\n";
    // The save dialog: its two messages on cards and the save's progress.
    const auto card = [&](const char* id, int32 textGUID, int32 width, int32 height) {
        return std::string("<FRAME>\n<ACCESSID>") + id + "</ACCESSID>\n" + extent(0, 0, width, height) +
               label((std::string(id) + "_TEXT").c_str(), textGUID, false, 10, 10, width - 20, 40) + "</FRAME>\n";
    };
    const std::string save = "<FRAME>\n<ACCESSID>SAVE_DIALOG</ACCESSID>\n<PATHID>SaveDialog</PATHID>\n"
                             "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
                             extent(440, 412, 400, 200) + "<HIDDEN>1</HIDDEN>\n<ZORDER>800000</ZORDER>\n" +
                             "<CARDLAYOUT>\n<ACCESSID>SAVE_MESSAGES_CARDS</ACCESSID>\n" + extent(0, 20, 400, 80) +
                             card("SAVE_MESSAGE_STANDARD", kSavingText, 400, 80) +
                             card("SAVE_MESSAGE_AUTO", kAutosavingText, 400, 80) + "</CARDLAYOUT>\n" +
                             "<PROGRESSBAR>\n<ACCESSID>SAVE_PROGRESSBAR</ACCESSID>\n"
                             "<BACKGROUND>data/config/gui/backgrounds/progressbar.bg2</BACKGROUND>\n" +
                             extent(40, 130, 320, 30) + "<MAXVALUE>2000</MAXVALUE>\n</PROGRESSBAR>\n</FRAME>\n";
    // The safety dialog: the question, and per card its buttons; yes and no
    // answer the parked question and close the dialog.
    const std::pair<std::string, std::string> close = {"SETVISIBLE", "SAFETY_CHECK_DIALOG;false"};
    const std::pair<std::string, std::string> yes = {"DO_DELAYED_ACTION", ""};
    const std::pair<std::string, std::string> no = {"CANCEL_DELAYED_ACTION", ""};
    const auto safetyCard = [&](const char* id, const std::string& buttons) {
        return std::string("<FRAME>\n<ACCESSID>") + id + "</ACCESSID>\n" + extent(0, 0, 560, 80) + buttons +
               "</FRAME>\n";
    };
    const std::string safety =
        "<FRAME>\n<ACCESSID>SAFETY_CHECK_DIALOG</ACCESSID>\n<PATHID>SafetyCheckDialog</PATHID>\n"
        "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
        extent(340, 362, 600, 300) + "<HIDDEN>1</HIDDEN>\n<ZORDER>850000</ZORDER>\n<FRAME_MODAL>1</FRAME_MODAL>\n" +
        label("SAFETY_QUESTION", 0, false, 20, 20, 560, 140) +
        "<CARDLAYOUT>\n<ACCESSID>SAFETY_CHECK_MAIN_CARDLAYOUT</ACCESSID>\n" + extent(20, 200, 560, 80) +
        safetyCard("SAFETY_CHECK_INFO_PANEL", clickButton("SAFETY_CHECK_YES", kYesText, 30, 10, false, {yes, close}) +
                                                  clickButton("SAFETY_CHECK_NO", kNoText, 290, 10, false, {no, close})) +
        safetyCard("SAFETY_CHECK_OK_ONLY_PANEL", clickButton("SAFETY_CHECK_OK", kOkText, 160, 10, false, {yes, close})) +
        safetyCard("SAFETY_CHECK_CANCEL_ONLY_PANEL",
                   clickButton("SAFETY_CHECK_CANCEL", kNoText, 160, 10, false, {no, close})) +
        safetyCard("QUICKLOAD_QUESTION",
                   clickButton("QUICKLOAD_YES", kYesText, 30, 10, false, {{"QUICK_LOAD", ""}, close}) +
                       clickButton("QUICKLOAD_NO", kNoText, 290, 10, false, {close})) +
        "</CARDLAYOUT>\n</FRAME>\n"
        "<FRAME>\n<ACCESSID>REQUESTER_DIALOG</ACCESSID>\n<PATHID>RequesterDialog</PATHID>\n"
        "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
        extent(340, 362, 600, 300) + "<HIDDEN>1</HIDDEN>\n<ZORDER>850000</ZORDER>\n" +
        label("REQUESTTEXT_LABEL", 0, false, 20, 20, 560, 140) +
        clickButton("REQUESTER_OK", kOkText, 180, 210, false, {yes, {"SETVISIBLE", "REQUESTER_DIALOG;false"}}) +
        "</FRAME>\n";
    // The black screen fades in from the marker "OnShow" and out again from "OnBeforeHide".
    const std::string fade = "<sequence>\n"
                             "<duration>1000</duration>\n"
                             "<track>\n"
                             "<keyframe>\n<time>0</time>\n<alpha>0.0</alpha>\n</keyframe>\n"
                             "<keyframe>\n<time>500</time>\n<alpha>1.0</alpha>\n</keyframe>\n"
                             "<keyframe>\n<time>1000</time>\n<alpha>0.0</alpha>\n</keyframe>\n"
                             "</track>\n"
                             "<marker>\n<name>OnShow</name>\n<time>0</time>\n</marker>\n"
                             "<marker>\n<name>OnBeforeHide</name>\n<time>500</time>\n</marker>\n"
                             "</sequence>\n";
    return WriteText(folder / "frame_default.tpl", frameTemplate) &&
           WriteText(folder / "button_default.tpl", buttonTemplate) &&
           WriteText(folder / "label_default.tpl", labelTemplate) && WriteText(folder / "system.dlg", system) &&
           WriteText(folder / "tooltip.dlg", tooltip) && WriteText(folder / "loadingscreen.dlg", loading) &&
           WriteText(folder / "savedialog.dlg", save) && WriteText(folder / "safetycheck.dlg", safety) &&
           WriteText(folder / "button_template.tpl", listRowTemplate) &&
           WriteText(folder / "scrollbar_vert_default.tpl", scrollBarTemplate) &&
           WriteText(root / "data/config/gui/sequences/blackscreenfade.xml", fade);
}

// The blink sequences: "firstblink.xml" is played whole once, from its
// "complete" marker; "ButtonHighlight.xml" is looped by its caller. The drag
// ghost's "buildmenu_blue.bg2" carries the button states, of which the ghost
// shows "checked+mouseover"; it lies where its doubled-slash name resolves.
// "progressbar.bg2" holds the three backgrounds a progress bar draws;
// "listbox.bg2" a list box's ground and, as number 1, the background whose
// height its rows take.
bool WriteBlinkAndDragFiles(const std::filesystem::path& root)
{
    const std::string firstBlink = "<sequence>\n"
                                   "<duration>600</duration>\n"
                                   "<track>\n"
                                   "<keyframe>\n<time>0</time>\n<alpha>1.0</alpha>\n</keyframe>\n"
                                   "<keyframe>\n<time>300</time>\n<alpha>0.3</alpha>\n</keyframe>\n"
                                   "<keyframe>\n<time>600</time>\n<alpha>1.0</alpha>\n</keyframe>\n"
                                   "</track>\n"
                                   "</sequence>\n";
    const std::string highlight = "<sequence>\n"
                                  "<duration>1000</duration>\n"
                                  "<track>\n"
                                  "<keyframe>\n<time>0</time>\n<alpha>1.0</alpha>\n</keyframe>\n"
                                  "<keyframe>\n<time>500</time>\n<alpha>0.5</alpha>\n</keyframe>\n"
                                  "<keyframe>\n<time>1000</time>\n<alpha>1.0</alpha>\n</keyframe>\n"
                                  "</track>\n"
                                  "</sequence>\n";
    const std::vector<SFlatBackground> ghost = {
        {"normal", 3, 0},           {"normal+mousebuttondown", 3, 1}, {"normal+disabled", 3, 2},
        {"normal+mouseover", 3, 3}, {"checked", 3, 4},                {"checked+mousebuttondown", 3, 5},
        {"checked+disabled", 3, 6}, {"checked+mouseover", 3, 7},      {"keyboardfocus", 3, 8},
    };
    // The progress bar: its track, the fill it stretches over the value's share, a light overlay.
    const std::vector<SFlatBackground> progress = {{"PB_Background", 2, 4}, {"PB_Bar", 3, 4}, {"PB_Overlay", 1, 15}};
    const std::vector<SFlatBackground> listbox = {{"LB_Background", 2, 4}, {"LB_Row", 3, 0}};
    const std::filesystem::path sequences = root / "data/config/gui/sequences";
    return WriteText(sequences / "firstblink.xml", firstBlink) &&
           WriteText(sequences / "ButtonHighlight.xml", highlight) &&
           WriteFlatLayout(root, "fpp/buttons/buildmenu_blue.bg2", ghost) &&
           WriteFlatLayout(root, "progressbar.bg2", progress) && WriteFlatLayout(root, "listbox.bg2", listbox);
}

// The main menu: "MAIN_MENU" (hidden at load; showing it sends INIT) with
// its card layout and cards, every bound name of the menu's name table as a
// window of its class in its page's card, laid out in rows (the wizard's
// pages, the selection's entries and the options card's panes hold their
// own windows), the start card's buttons, and the background frame with its
// looping video. Every background
// is a flat cell of its own colour, so a picture tells which one was drawn.
// The start card buttons' labels, in the buttons' order.
constexpr int32 kStartCardText = 122061;
// The set-up cards' start button, the menu's back button and its way back to the start card.
constexpr int32 kStartGameText = 104935;
constexpr int32 kBackText = 104925;
constexpr int32 kBackToStartText = 104926;
// The campaign card: the missions' titles and the difficulties' captions.
constexpr int32 kMissionTitleText = 102001;
constexpr int32 kDifficultyText = 104972;
constexpr int32 kStartCardProfileText = 122080;
constexpr int32 kStartCardVersionText = 122081;
const char* const kMainMenuTabSuffixes[] = {
    "selected_outside_left",  "nonselected_outside_left",  "selected_stretch",      "nonselected_stretch",
    "selected_inside_left",   "nonselected_inside_left",   "selected_inside_right", "nonselected_inside_right",
    "selected_outside_right", "nonselected_outside_right",
};
const char* const kStartUpPieces[] = {"topleft", "topcenter", "topright", "bottomleft", "bottomcenter", "bottomright"};

struct SMenuWindow
{
    std::string m_Class;
    std::string m_Name;
    std::string m_Page;
    // Keys written into the window's definition: its flags and handlers.
    std::string m_Keys = std::string();
};

// The set-up pages' buttons: each setting button is a toggle button of its
// setting's group and sends the setting's event with the value it stands
// for; the mission, difficulty, quick-start and preset buttons refresh their
// page; a slot's name chooses the slot and the entries (on the same card)
// fill it.
std::string SetupPageKeys(const std::string& name)
{
    const auto toggle = [](const std::string& group, const std::string& event, const std::string& parameter) {
        return "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n<GROUP>" + group + "</GROUP>\n" +
               Handler("OnLeftClick", {{event, parameter}});
    };
    // The number after stem, -1 when name is not stem and digits.
    const auto numberAfter = [&name](const std::string& stem) {
        if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0)
            return -1;
        const std::string digits = name.substr(stem.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        return std::stoi(digits);
    };
    static const char* const kDisasters[] = {"PLAGUE", "FIRE", "TORNADO", "SANDSTORM", "THUNDERSTORM"};
    static const char* const kSettings[] = {
        "ALL_HONOUR_UNLOCKS", "AMBASSADORS",   "CORSAIR_STRENGTH", "DEMOLITION_RETURN", "DISCOVERED_MAP",
        "END_QUESTS_FINISHED", "FERTILITY",    "GOLD_EARNED",      "INHABITANTS",       "INITIAL_TREATIES",
        "ISLAND_DIFFICULTY",  "ISLAND_SIZE",   "MONUMENT_BUILT",   "NEUTRAL_BUILDINGS", "NOBLEMEN",
        "QUEST_FREQUENCY",    "QUESTS_FINISHED", "RESOURCES",      "SHIPS_DESTROYED",   "START_CREDIT",
        "START_HONOUR",       "START_ITEMS",   "START_POSITION",   "WORLD_SIZE",        "DIPLOMACY"};
    for (const char* word : kSettings) {
        const int32 n = numberAfter(std::string("MAIN_MENU_ENDLESS_GAME_") + word + "_BUTTON");
        if (n < 0)
            continue;
        const std::string w = word;
        const std::string event =
            "SET_CUSTOM_ENDLESS_GAME_" + (w == "DIPLOMACY" ? std::string("DIPLOMACY_VICTORY_CONDITION") : w);
        // The warehouse buttons run from the largest store down.
        const int32 value = w == "START_POSITION" && n < 3 ? 2 - n : n;
        return toggle(w, event, std::to_string(value));
    }
    for (int32 index = 0; index < 5; ++index) {
        const int32 n = numberAfter(std::string("MAIN_MENU_ENDLESS_GAME_") + kDisasters[index] + "_BUTTON");
        if (n >= 0)
            return toggle(kDisasters[index], "SET_CUSTOM_ENDLESS_GAME_DISASTERS",
                          std::to_string(index) + ";" + std::to_string(n));
    }
    if (numberAfter("MAIN_MENU_CAMPAIGN_MISSION_BUTTON") >= 0)
        return toggle("CAMPAIGN_MISSION", "UPDATE_CAMPAIGN_DIALOG", "");
    if (name == "MAIN_MENU_CAMPAIGN_EASY" || name == "MAIN_MENU_CAMPAIGN_MEDIUM" || name == "MAIN_MENU_CAMPAIGN_HARD")
        return "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n" + Handler("OnLeftClick", {{"CHANGE_DIFFICULTY", ""}});
    if (numberAfter("MAIN_MENU_ENDLESS_GAME_QUICK_START_BUTTON") >= 0)
        return toggle("QUICK_START", "UPDATE_ENDLESS_GAME_CUSTOM_DIALOG", "");
    if (numberAfter("MAIN_MENU_PRESETS_BUTTON") >= 0)
        return toggle("PRESETS", "UPDATE_ENDLESS_GAME_PRESETS_DIALOG", "");
    if (name == "MAIN_MENU_WIZARD_FORWARD_BUTTON_LABEL" || name == "MAIN_MENU_WIZARD_BACKWARD_BUTTON_LABEL")
        return Handler("OnLeftClick", {{"SELECT_WIZARD_TAB", name == "MAIN_MENU_WIZARD_FORWARD_BUTTON_LABEL" ? "1" : "0"}});
    // A typed seed is taken when the field loses the focus.
    if (name == "MAIN_MENU_ENDLESS_GAME_RANDOM_SEED_EDIT_FIELD")
        return Handler("OnKeyboardFocusLost", {{"SET_RANDOM_SEED", ""}});
    if (name == "MAIN_MENU_ENDLESS_GAME_CUSTOM_BUTTON")
        return Handler("OnLeftClick", {{"NEXT", "MAIN_MENU_CARD_ENDLESS_GAME_WIZARD"}});
    if (const int32 n = numberAfter("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_NAME"); n >= 1)
        return Handler("OnLeftClick", {{"SET_CSP_SELECTION_SLOT", std::to_string(n - 1)},
                                       {"UPDATE_CSP_SELECTION_DIALOG", ""},
                                       {"NEXT", "MAIN_MENU_CARD_CSP_SELECTION"}});
    if (const int32 n = numberAfter("MAIN_MENU_ENDLESS_COMPUTER_PLAYER_CLEAR_BUTTON"); n >= 1)
        return Handler("OnLeftClick", {{"CLEAR_COMPUTER_PLAYER_SLOT", std::to_string(n - 1)}});
    const char* const rows[] = {"EASY", "MEDIUM", "HARD"};
    for (int32 row = 0; row < 3; ++row) {
        const int32 n = numberAfter(std::string("MAIN_MENU_ENDLESS_") + rows[row] + "_COMPUTER_PLAYER_BUTTON");
        if (n >= 1)
            return Handler("OnLeftClick",
                           {{"SELECT_CSP", std::to_string(row) + ";" + std::to_string(n - 1)}, {"BACK", ""}});
    }
    return std::string();
}

// Fixed captions of the main menu's named buttons and labels (the bundled
// localisation's texts); windows whose text the menu's code sets are not here.
const std::map<std::string, int32>& MainMenuCaptions()
{
    static const std::map<std::string, int32> captions = {
        {"MAIN_MENU_FIRST_START_OK_BUTTON", kOkText},
        {"MAIN_MENU_QUOR_LOGO", 104927},
        {"MAIN_MENU_OPTIONS_TABS_BUTTON1", 104930},
        {"MAIN_MENU_OPTIONS_TABS_BUTTON2", 104931},
        {"MAIN_MENU_OPTIONS_TABS_BUTTON3", 104932},
        {"MAIN_MENU_OPTIONS_TABS_BUTTON4", 104933},
        {"MAIN_MENU_OPTIONS_TABS_BUTTON5", 104934},
        {"MAIN_MENU_START_CLOSED_BETA_TEST", 104960},
        {"MAIN_MENU_START_DEMO", 104961},
        {"MAIN_MENU_START_RELEASE", 104962},
        {"MAIN_MENU_START_WEB_BUTTON", 104963},
        {"MAIN_MENU_OPTIONS_COMMON_CUSTOM_QUALITY_LABEL", 104964},
        {"MAIN_MENU_OPTIONS_INTERFACE_CONTEXT_MENU_LABEL", 104965},
        {"MAIN_MENU_OPTIONS_SOUND_DRIVER_LABEL", 104966},
        {"OPTION_CONTROLS_LABEL", 104967},
    };
    return captions;
}

std::vector<SMenuWindow> MainMenuWindows()
{
    std::vector<SMenuWindow> windows;
#define QUOR_GEN_NAMED(member, type, name, page) windows.push_back({#type, name, #page});
#define QUOR_GEN_ARRAY(member, type, stem, first, last, page) \
    for (int32 n = first; n <= last; ++n)                      \
        windows.push_back({#type, std::string(stem) + std::to_string(n), #page});
#define QUOR_GEN_ARRAY_NAMES(member, type, page, ...) \
    for (const char* n : {__VA_ARGS__})              \
        windows.push_back({#type, n, #page});
    QUOR_MAIN_MENU_NAMED_ELEMENTS(QUOR_GEN_NAMED)
    QUOR_MAIN_MENU_ELEMENT_ARRAYS(QUOR_GEN_ARRAY, QUOR_GEN_ARRAY_NAMES)
#undef QUOR_GEN_NAMED
#undef QUOR_GEN_ARRAY
#undef QUOR_GEN_ARRAY_NAMES
    // The first-start card's OK button takes the typed name; the character
    // page's slot buttons send their slot number (the no-emblem button -1).
    const std::pair<const char*, const char*> slotButtons[] = {
        {"MAIN_MENU_PROFILE_COLOR_BUTTON", "SELECT_COLOR"},
        {"MAIN_MENU_PROFILE_EMBLEM_BUTTON", "SELECT_EMBLEM"},
        {"MAIN_MENU_PROFILE_PORTRAIT_BUTTON", "SELECT_PORTRAIT"},
    };
    for (SMenuWindow& window : windows) {
        if (window.m_Name == "MAIN_MENU_FIRST_START_OK_BUTTON")
            window.m_Keys = Handler("OnLeftClick", {{"SET_NAME_ON_FIRST_START_AND_CLOSE", ""}});
        // The user-content card's empty slot waits hidden, as the load card's
        // does; the screenshot card's picture and the credits' text areas
        // are filled by their card, the video's parent lies behind them.
        const std::string field = "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n";
        if (window.m_Name == "USERGAME_EMPTY_SLOT" || window.m_Name == "USERCONTENT_EMPTY_SLOT_BUTTON1")
            window.m_Keys = "<HIDDEN>1</HIDDEN>\n" + field;
        if (window.m_Name == "USERCONTENT_EMPTY_SLOT_SCREENSHOT1")
            window.m_Keys = "<HIDDEN>1</HIDDEN>\n";
        if (window.m_Name == "USERCONTENT_EMPTY_SLOT_START")
            window.m_Keys = "<HIDDEN>1</HIDDEN>\n<TEXTSETTING>\n<TEXTGUID>" + std::to_string(kStartGameText) +
                            "</TEXTGUID>\n</TEXTSETTING>\n";
        if (window.m_Name == "MAIN_MENU_SCREENSHOT_PICTURE")
            window.m_Keys = "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n";
        if (window.m_Name == "MAIN_MENU_CREDITS_DIALOGUE" || window.m_Name == "CREDITS_PARENT")
            window.m_Keys = field;
        if (window.m_Name == "CREDITS_VIDEO_PARENT")
            window.m_Keys = "<ZORDER>-1</ZORDER>\n";
        const std::string toggle = "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n";
        if (window.m_Name == "MAIN_MENU_PROFILE_COLOR_LABEL")
            window.m_Keys =
                "<BACKGROUND>data/config/gui/backgrounds/final/mainmenu_frames/mainmenu_color_swatch.bg2</BACKGROUND>\n";
        if (window.m_Name == "MAIN_MENU_PROFILE_NO_EMBLEM_BUTTON")
            window.m_Keys = toggle + Handler("OnLeftClick", {{"SELECT_EMBLEM", "-1"}});
        // The character card opens the medals and titles cards.
        if (window.m_Name == "PROFILE_MEDALS_BUTTON")
            window.m_Keys = Handler("OnLeftClick", {{"NEXT", "MAIN_MENU_CARD_MEDALS"}});
        if (window.m_Name == "PROFILE_TITLES_BUTTON")
            window.m_Keys = Handler("OnLeftClick", {{"NEXT", "MAIN_MENU_CARD_TITLES"}});
        // The character card opens the activations shop; its buy buttons
        // send their slot number.
        if (window.m_Name == "PROFILE_ACTIVATIONS_BUTTON")
            window.m_Keys = Handler("OnLeftClick", {{"NEXT", "MAIN_MENU_CARD_ACTIVATIONS"}});
        for (const auto& [stem, action] : {std::pair<std::string, const char*>{"MAIN_MENU_ACTIVATIONS_ORNAMENT_BUY_BUTTON", "BUY_ORNAMENT"},
                                           std::pair<std::string, const char*>{"MAIN_MENU_ACTIVATIONS_PORTRAITS_BUY_BUTTON", "BUY_PORTRAIT"},
                                           std::pair<std::string, const char*>{"MAIN_MENU_ACTIVATIONS_COLORS_BUY_BUTTON", "BUY_COLOR"},
                                           std::pair<std::string, const char*>{"MAIN_MENU_ACTIVATIONS_EMBLEM_BUY_BUTTON", "BUY_EMBLEM"}}) {
            if (window.m_Name.size() > stem.size() && window.m_Name.compare(0, stem.size(), stem) == 0 &&
                window.m_Name.find_first_not_of("0123456789", stem.size()) == std::string::npos)
                window.m_Keys = Handler("OnLeftClick", {{action, std::to_string(std::stoi(window.m_Name.substr(stem.size())) - 1)}});
        }
        // The tab strips of the profile, awards and web cards.
        window.m_Keys += ProfileCardTabKeys(window.m_Name);
        for (const auto& [stem, action] : slotButtons) {
            const std::string prefix = stem;
            if (window.m_Name.size() > prefix.size() && window.m_Name.compare(0, prefix.size(), prefix) == 0 &&
                window.m_Name.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
                window.m_Keys = toggle + Handler("OnLeftClick",
                                                 {{action, std::to_string(std::stoi(window.m_Name.substr(prefix.size())) - 1)}});
        }
        if (const auto caption = MainMenuCaptions().find(window.m_Name); caption != MainMenuCaptions().end())
            window.m_Keys += "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(caption->second) + "</TEXTGUID>\n</TEXTSETTING>\n";
        window.m_Keys += SetupPageKeys(window.m_Name);
        window.m_Keys += OptionsPageKeys(window.m_Name);
        // The options' value buttons are wide: they wear the marked look,
        // whose overlay shows which of them is not chosen.
        if (window.m_Page == "OPTIONS" && window.m_Class == "CGUIWndButton" &&
            window.m_Name.rfind("MAIN_MENU_OPTIONS_", 0) == 0 && window.m_Name.rfind("MAIN_MENU_OPTIONS_TABS_", 0) != 0 &&
            window.m_Name != "MAIN_MENU_OPTIONS_CONTROLS_RESET_BUTTON")
            window.m_Keys += "<BACKGROUND>data/config/gui/backgrounds/button_marked.bg2</BACKGROUND>\n";
        window.m_Keys += OnlineDialogKeys(window.m_Name);
        window.m_Keys += WebDialogKeys(window.m_Name);
    }
    return windows;
}

// A bound window: its keyword from its class, what the class needs to be
// usable, and nothing else.
std::string BoundWindow(const SMenuWindow& window, int32 left, int32 top, int32 width, int32 height)
{
    static const std::map<std::string, const char*> kKeywords = {
        {"CGUIWndLabel", "LABEL"},           {"CGUIWndButton", "BUTTON"},       {"CGUIWndFrame", "FRAME"},
        {"CGUIWndCardLayout", "CARDLAYOUT"}, {"CGUIWndBoxLayout", "BOXLAYOUT"}, {"CGUIWndComboBox", "COMBOBOX"},
        {"CGUIWndListbox", "LISTBOX"},       {"CGUIWndEditfield", "EDITFIELD"}, {"CGUIWndSlider", "SLIDER"},
        {"CGUIWndProgressBar", "PROGRESSBAR"}, {"CGUIWndRenderTarget", "RENDERTARGET"},
        {"CGUIWndVideoPanel", "VIDEOPANEL"}, {"CGUIWndCircularlyProgressBar", "CIRCULARLYPROGRESSBAR"},
    };
    const std::string keyword = kKeywords.at(window.m_Class);
    std::string text = "<" + keyword + ">\n<ACCESSID>" + window.m_Name + "</ACCESSID>\n";
    // A window whose keys name its own template takes that one.
    if (keyword == "BUTTON" && window.m_Keys.rfind("<TEMPLATE_REF_ID>", 0) == 0)
        ;
    else if (keyword == "BUTTON")
        text += "<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n";
    else if (keyword == "COMBOBOX")
        text += "<COLUMNS>1</COLUMNS>\n";
    else if (keyword == "PROGRESSBAR" && window.m_Keys.rfind("<BACKGROUND>", 0) == 0)
        text += "<MAXVALUE>100</MAXVALUE>\n";
    else if (keyword == "PROGRESSBAR")
        text += "<BACKGROUND>data/config/gui/backgrounds/progressbar.bg2</BACKGROUND>\n<MAXVALUE>100</MAXVALUE>\n";
    return text + MenuExtent(left, top, width, height) + window.m_Keys + "</" + keyword + ">\n";
}

// The named window of the list, bound at its extent with what it holds;
// empty when the list has no such window.
std::string NestedWindow(const std::vector<SMenuWindow>& windows, const std::string& name, int32 left, int32 top,
                         int32 width, int32 height, const std::string& inside)
{
    for (const SMenuWindow& window : windows) {
        if (window.m_Name != name)
            continue;
        std::string text = BoundWindow(window, left, top, width, height);
        text.insert(text.rfind("</"), inside);
        return text;
    }
    return std::string();
}

// The load/save card: the title, the new-savegame slot (its toggle button,
// the game's background and snapshot, the name field and the save button)
// and the box the savegame slots are made in.
std::set<std::string> LoadCardWindowNames()
{
    return {"MAIN_MENU_QUICK_START_BUTTON", "MAIN_MENU_SAVEGAME_TITLE", "MAIN_MENU_SAVEGAME_SUBTITLE",
            "MAIN_MENU_SAVEGAME_TITLE1", "MAIN_MENU_SAVEGAME_SUBTITLE1", "MAIN_MENU_SAVEGAME_SUBTITLE2",
            "MAIN_MENU_SAVEGAME_SUBTITLE3", "SAVEGAME_EMPTY_SLOT",
            "SAVEGAME_EMPTY_SLOT_BUTTON", "SAVEGAME_EMPTY_SLOT_ICON", "SAVEGAME_EMPTY_SLOT_SAVE",
            "SAVEGAME_EMPTY_SLOT_SCREENSHOT", "SAVEGAME_FILENAME", "SAVEGAME_LAYOUT"};
}

// The new-savegame slot's caption and the first start's question.
constexpr int32 kNewSavegameText = 105150;
constexpr int32 kFirstStartQuestionText = 105151;

std::string LoadCardWindows()
{
    const std::string action = Handler("OnLeftClick", {{"SAVEGAME_ACTION", ""}});
    const auto label = [](const char* id, int32 left, int32 top, int32 width, int32 height, const std::string& inner) {
        return std::string("<LABEL>\n<ACCESSID>") + id + "</ACCESSID>\n" + MenuExtent(left, top, width, height) + inner +
               "</LABEL>\n";
    };
    // The titles are fields the card's preparation writes.
    const std::string field = "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n";
    return label("MAIN_MENU_SAVEGAME_TITLE", 20, 10, 460, 30, "<TEXTSETTING>\n<FONT>Header</FONT>\n</TEXTSETTING>\n") +
           label("MAIN_MENU_SAVEGAME_SUBTITLE", 20, 42, 460, 30, field) +
           label("MAIN_MENU_SAVEGAME_TITLE1", 500, 10, 480, 30, field) +
           label("MAIN_MENU_SAVEGAME_SUBTITLE1", 500, 42, 150, 30, field) +
           label("MAIN_MENU_SAVEGAME_SUBTITLE2", 660, 42, 150, 30, field) +
           label("MAIN_MENU_SAVEGAME_SUBTITLE3", 820, 42, 160, 30, field) +
           label("SAVEGAME_EMPTY_SLOT", 20, 80, 960, 130,
                 "<HIDDEN>1</HIDDEN>\n"
                 "<BUTTON>\n<ACCESSID>SAVEGAME_EMPTY_SLOT_BUTTON</ACCESSID>\n"
                 "<TEMPLATE_REF_ID>MAIN_MENU_SAVEGAME_SLOT_BUTTON</TEMPLATE_REF_ID>\n" +
                     MenuExtent(0, 0, 420, 130) + "<BUTTON_TEXT_ENABLE>1</BUTTON_TEXT_ENABLE>\n" + Caption(kNewSavegameText) + action + "</BUTTON>\n" +
                     label("SAVEGAME_EMPTY_SLOT_ICON", 430, 4, 120, 122, "") +
                     "<RENDERTARGET>\n<ACCESSID>SAVEGAME_EMPTY_SLOT_SCREENSHOT</ACCESSID>\n" + MenuExtent(560, 4, 160, 122) +
                     "</RENDERTARGET>\n"
                     "<EDITFIELD>\n<ACCESSID>SAVEGAME_FILENAME</ACCESSID>\n" +
                     MenuExtent(730, 10, 220, 40) + "<HIDDEN>1</HIDDEN>\n</EDITFIELD>\n" +
                     "<BUTTON>\n<ACCESSID>SAVEGAME_EMPTY_SLOT_SAVE</ACCESSID>\n"
                     "<TEMPLATE_REF_ID>MAIN_MENU_SAVEGAME_SLOT_SAVE</TEMPLATE_REF_ID>\n" +
                     MenuExtent(730, 70, 220, 50) + "<HIDDEN>1</HIDDEN>\n" + action + "</BUTTON>\n") +
           "<BOXLAYOUT>\n<ACCESSID>SAVEGAME_LAYOUT</ACCESSID>\n" + MenuExtent(20, 220, 960, 500) +
           "<LINE_ORDER>0</LINE_ORDER>\n<LINECOLUMNCOUNT>1</LINECOLUMNCOUNT>\n<YSPACE>4</YSPACE>\n</BOXLAYOUT>\n";
}

// The character card's profile list: a click on a row makes that profile
// current; the buttons beside it make a new profile and delete the selected
// one (after the safety question, text 104250).
constexpr int32 kProfileCreateText = 104248;
constexpr int32 kProfileDeleteText = 104249;
constexpr int32 kProfileRenameText = 104272;
constexpr int32 kProfileRenameOkText = 104273;

std::string ProfileListWindows()
{
    const auto button = [](const char* id, int32 text, int32 top, const char* action, const char* parameter) {
        return std::string("<BUTTON>\n<ACCESSID>") + id + "</ACCESSID>\n<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" +
               MenuExtent(440, top, 240, 50) + "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(text) +
               "</TEXTGUID>\n</TEXTSETTING>\n" + Handler("OnLeftClick", {{action, parameter}}) + "</BUTTON>\n";
    };
    // The list stays inside its tab, above the menu's common buttons; five
    // rows fit, more scroll.
    return "<LISTBOX>\n<ACCESSID>MAIN_MENU_PROFILE_PROFILES_LISTBOX</ACCESSID>\n" + MenuExtent(20, 20, 400, 300) +
           "<COLUMNS>1</COLUMNS>\n<SCROLLBAR_VERT>2</SCROLLBAR_VERT>\n"
           "<SCROLLBAR_VERT_TEMPLATE_REF_ID>SCROLLBAR_VERT_DEFAULT</SCROLLBAR_VERT_TEMPLATE_REF_ID>\n" +
           Handler("OnChangeValue", {{"SET_PLAYER_PROFILE", ""}}) + "</LISTBOX>\n" +
           button("MAIN_MENU_PROFILE_CREATE_BUTTON", kProfileCreateText, 20, "CREATE_PROFILE_OFFLINE", "") +
           button("MAIN_MENU_PROFILE_DELETE_BUTTON", kProfileDeleteText, 80, "DELETE_PROFILE", "104250") +
           button("MAIN_MENU_PROFILE_RENAME_BUTTON", kProfileRenameText, 140, "SETVISIBLE",
                  "MAIN_MENU_PROFILE_CHANGE_NAME;true");
}

// The rename dialog over the profile card: the field, filled with the
// selected profile's name when it shows, checked at each change, and the OK
// button that takes the name.
std::string ProfileChangeNameDialog()
{
    const std::string field = "MAIN_MENU_PROFILE_CHANGE_NAME_EDITFIELD";
    const std::string ok = "MAIN_MENU_PROFILE_CHANGE_NAME_OK_BUTTON";
    return "<FRAME>\n<ACCESSID>MAIN_MENU_PROFILE_CHANGE_NAME</ACCESSID>\n<PATHID>MainMenuProfileChangeName</PATHID>\n"
           "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
           MenuExtent(340, 400, 600, 180) + "<HIDDEN>1</HIDDEN>\n<ZORDER>860000</ZORDER>\n" +
           Handler("OnShow", {{"UPDATE_NAME_EDITFIELD", ""}}) + "<EDITFIELD>\n<ACCESSID>" + field +
           "</ACCESSID>\n" + MenuExtent(20, 20, 560, 44) +
           "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n<TEXTSETTING>\n<FONT>Header</FONT>\n"
           "</TEXTSETTING>\n" +
           Handler("OnChangeValue", {{"VALIDATE_NAME", field + ";" + ok}}) + "</EDITFIELD>\n<BUTTON>\n<ACCESSID>" + ok +
           "</ACCESSID>\n<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" + MenuExtent(180, 100, 240, 50) +
           "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(kProfileRenameOkText) + "</TEXTGUID>\n</TEXTSETTING>\n" +
           Handler("OnLeftClick", {{"ACCEPT_NAME_AND_CLOSE_DIALOG", ""}}) + "</BUTTON>\n</FRAME>\n";
}

// The user-content card's disclaimer, asked once a run when the card
// opens: accepting lets the list be used, declining leaves the card; either
// answer closes the dialog. It lies above the card, over its rows, on a
// modal background that holds the card's clicks until it is answered.
constexpr int32 kDisclaimerText = 122298;
constexpr int32 kDisclaimerAcceptText = 122299;
constexpr int32 kDisclaimerRejectText = 122300;

std::string UsercontentDisclaimerDialog()
{
    const std::string id = "MAIN_MENU_USERCONTENT_DISCLAIMER_DIALOG";
    const std::pair<std::string, std::string> close = {"SETVISIBLE", id + ";false"};
    const auto button = [&](const char* name, int32 text, int32 left, const char* answer) {
        return Element("BUTTON", name, left, 200, 240, 50,
                       Caption(text) + Handler("OnLeftClick", {close, {answer, ""}}));
    };
    return "<FRAME>\n<ACCESSID>" + id + "</ACCESSID>\n<PATHID>MainMenuUsercontentDisclaimerDialog</PATHID>\n"
           "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
           MenuExtent(340, 362, 600, 280) + "<HIDDEN>1</HIDDEN>\n<ZORDER>860000</ZORDER>\n<FRAME_MODAL>1</FRAME_MODAL>\n" +
           Element("LABEL", "MAIN_MENU_USERCONTENT_DISCLAIMER_TEXT", 20, 20, 560, 160,
                   "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(kDisclaimerText) +
                       "</TEXTGUID>\n<FONT>Default</FONT>\n<ENABLE_LINEBREAK>1</ENABLE_LINEBREAK>\n</TEXTSETTING>\n") +
           button("MAIN_MENU_USERCONTENT_DISCLAIMER_ACCEPT_BUTTON", kDisclaimerAcceptText, 40,
                  "ACCEPT_USERCONTENT_DISCLAIMER") +
           button("MAIN_MENU_USERCONTENT_DISCLAIMER_REJECT_BUTTON", kDisclaimerRejectText, 320,
                  "REJECT_USERCONTENT_DISCLAIMER") +
           "</FRAME>\n";
}

// The buttons that open the web link table's pages in the system's browser,
// captioned with the entries' labels (the table is in Assets.xml).
constexpr int32 kWebPortalLabel = 122290;
constexpr int32 kCreateWebAccountLabel = 122291;
constexpr int32 kEulaLabel = 122293;

std::string WebLinkButton(const char* id, int32 label, int32 left, int32 top, const char* event)
{
    return Element("BUTTON", id, left, top, 240, 50,
                   Caption(label) + Handler("OnLeftClick", {{event, ""}}));
}

// A slot template of the main menu's lists: its access id, its extent and what
// else it holds. The slots' buttons share one look, and their labels let
// clicks through to the button below them.
std::string SlotTemplate(const char* id, int32 left, int32 top, int32 width, int32 height, const std::string& inner)
{
    return std::string("<TEMPLATE>\n<ACCESSID>") + id + "</ACCESSID>\n" + MenuExtent(left, top, width, height) + inner +
           "</TEMPLATE>\n";
}
const std::string kSlotButton = "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n";
const std::string kSlotThrough = "<TRANSPARENT>1</TRANSPARENT>\n";
// The load card's action captions: load, save (new or over) and delete.
constexpr int32 kLoadGameCaption = 104920;
constexpr int32 kSaveGameCaption = 104921;
constexpr int32 kDeleteCaption = 124059;
std::string SlotCaption(int32 text)
{
    return "<BUTTON_TEXT_ENABLE>1</BUTTON_TEXT_ENABLE>\n<TEXTSETTING>\n<TEXTGUID>" + std::to_string(text) +
           "</TEXTGUID>\n<FONT>Header</FONT>\n</TEXTSETTING>\n";
}

// The slot's templates, one file each: the root, its toggle button over the
// whole slot, the texts, the background icon, the screenshot, the warning
// icon, and the action buttons the selection dresses.
std::vector<std::pair<std::string, std::string>> SavegameSlotTemplates()
{
    return {
        {"mainmenu_savegame_slot.tpl", SlotTemplate("MAIN_MENU_SAVEGAME_SLOT", 0, 0, 960, 130, kSlotThrough)},
        {"mainmenu_savegame_slot_button.tpl",
         SlotTemplate("MAIN_MENU_SAVEGAME_SLOT_BUTTON", 0, 0, 700, 130, kSlotButton + "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n")},
        {"mainmenu_savegame_slot_text.tpl",
         SlotTemplate("MAIN_MENU_SAVEGAME_SLOT_TEXT", 300, 8, 390, 30,
             kSlotThrough + "<TEXTSETTING>\n<FONT>Header</FONT>\n</TEXTSETTING>\n")},
        {"mainmenu_savegame_slot_details.tpl", SlotTemplate("MAIN_MENU_SAVEGAME_SLOT_DETAILS", 300, 44, 390, 80, kSlotThrough)},
        {"mainmenu_savegame_slot_screenshot.tpl", SlotTemplate("MAIN_MENU_SAVEGAME_SLOT_SCREENSHOT", 130, 4, 160, 122, kSlotThrough)},
        {"mainmenu_savegame_slot_icon.tpl", SlotTemplate("MAIN_MENU_SAVEGAME_SLOT_ICON", 4, 4, 120, 122, kSlotThrough)},
        {"mainmenu_savegame_slot_warn_icon.tpl",
         SlotTemplate("MAIN_MENU_SAVEGAME_SLOT_WARN_ICON_TEMPLATE", 660, 4, 32, 32, kSlotThrough + "<HIDDEN>1</HIDDEN>\n")},
        // The action buttons carry their captions: applying the look names the action.
        {"mainmenu_savegame_slot_load.tpl",
         SlotTemplate("MAIN_MENU_SAVEGAME_SLOT_LOAD", 720, 10, 220, 50, kSlotButton + SlotCaption(kLoadGameCaption))},
        {"mainmenu_savegame_slot_saveas.tpl",
         SlotTemplate("MAIN_MENU_SAVEGAME_SLOT_SAVEAS", 720, 10, 220, 50, kSlotButton + SlotCaption(kSaveGameCaption))},
        {"mainmenu_savegame_slot_delete.tpl",
         SlotTemplate("MAIN_MENU_SAVEGAME_SLOT_DELETE", 720, 70, 220, 50, kSlotButton + SlotCaption(kDeleteCaption))},
        {"mainmenu_savegame_slot_save.tpl",
         SlotTemplate("MAIN_MENU_SAVEGAME_SLOT_SAVE", 730, 70, 220, 50, kSlotButton + SlotCaption(kSaveGameCaption))},
    };
}

// The rows of the user-content card: a select button over the whole row,
// the name with its difficulty icon, the description shown while the row is
// selected (with the start button) and the preview with its cut-out.
std::vector<std::pair<std::string, std::string>> UsercontentSlotTemplates()
{
    return {
        {"mainmenu_usercontent_slot.tpl", SlotTemplate("MAIN_MENU_USERCONTENT_SLOT", 0, 0, 960, 130, kSlotThrough)},
        {"mainmenu_usercontent_slot_button.tpl",
         SlotTemplate("MAIN_MENU_USERCONTENT_SLOT_BUTTON", 0, 0, 700, 130, kSlotButton + "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n")},
        {"mainmenu_usercontent_slot_text.tpl",
         SlotTemplate("MAIN_MENU_USERCONTENT_SLOT_TEXT", 300, 8, 390, 30, kSlotThrough + "<TEXTSETTING>\n<FONT>Header</FONT>\n</TEXTSETTING>\n")},
        {"mainmenu_usercontent_slot_details.tpl", SlotTemplate("MAIN_MENU_USERCONTENT_SLOT_DETAILS", 300, 44, 390, 80, kSlotThrough)},
        {"mainmenu_usercontent_slot_innerdetails.tpl",
         SlotTemplate("MAIN_MENU_USERCONTENT_SLOT_INNERDETAILS", 0, 0, 390, 80, kSlotThrough + "<HIDDEN>1</HIDDEN>\n")},
        {"mainmenu_usercontent_slot_screenshot_cutout.tpl",
         SlotTemplate("MAIN_MENU_USERCONTENT_SLOT_SCREENSHOT_CUTOUT", 130, 4, 160, 122, kSlotThrough)},
        {"mainmenu_usercontent_slot_screenshot.tpl", SlotTemplate("MAIN_MENU_USERCONTENT_SLOT_SCREENSHOT", 130, 4, 160, 122, kSlotThrough)},
        {"mainmenu_usercontent_slot_save.tpl",
         SlotTemplate("MAIN_MENU_USERCONTENT_SLOT_SAVE", 720, 40, 220, 50, kSlotButton + "<HIDDEN>1</HIDDEN>\n")},
    };
}

// The rows of the titles page and the title choices of the character page:
// a root with the picture, the adornment and the coloured name; a choice is
// a toggle button over the whole row.
std::vector<std::pair<std::string, std::string>> TitleSlotTemplates()
{
    return {
        {"mainmenu_player_title_label.tpl", SlotTemplate("MAIN_MENU_PLAYER_TITLE_LABEL", 0, 0, 900, 80, kSlotThrough)},
        {"mainmenu_titles_adornment_label.tpl", SlotTemplate("MAIN_MENU_TITLES_ADORNMENT_LABEL_TEMPLATE", 0, 0, 80, 80, kSlotThrough)},
        {"mainmenu_titles_image_label.tpl", SlotTemplate("MAIN_MENU_TITLES_IMAGE_LABEL_TEMPLATE", 8, 8, 64, 64, kSlotThrough)},
        {"mainmenu_player_title_text_label.tpl",
         SlotTemplate("MAIN_MENU_PLAYER_TITLE_TEXT_LABEL_TEMPLATE", 90, 20, 400, 40, kSlotThrough + "<ENABLE_TEXT_COLOR>1</ENABLE_TEXT_COLOR>\n")},
        {"mainmenu_profile_title_label.tpl", SlotTemplate("MAIN_MENU_PROFILE_TITLE_LABEL_TEMPLATE", 0, 0, 500, 60, kSlotThrough)},
        {"mainmenu_title_small_background.tpl", SlotTemplate("MAIN_MENU_TITLE_SMALL_BACKGROUND_TEMPLATE", 0, 0, 500, 60, kSlotThrough)},
        {"mainmenu_profile_title_image_label.tpl", SlotTemplate("MAIN_MENU_PROFILE_TITLE_IMAGE_LABEL_TEMPLATE", 6, 6, 48, 48, kSlotThrough)},
        {"mainmenu_profile_title_button.tpl",
         SlotTemplate("MAIN_MENU_PROFILE_TITLE_BUTTON_TEMPLATE", 0, 0, 500, 60, "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n")},
    };
}

// The exit menu's in-game entries into the main menu: its load and save
// cards, the restart and the next campaign mission.
// The exit menu's captions of the load, save, restart and next-mission buttons.
constexpr int32 kExitLoadText = 104920;
constexpr int32 kExitSaveText = 104921;
constexpr int32 kExitRestartText = 104922;
constexpr int32 kExitNextMissionText = 104923;

std::string ExitGameMenu()
{
    std::string buttons;
    struct SEntry
    {
        const char* m_ID;
        int32 m_Caption;
        std::vector<std::pair<std::string, std::string>> m_Actions;
    };
    // The load and save cards are pages of the main menu: the exit menu
    // closes before the main menu opens on them, so it never covers a card.
    const SEntry entries[] = {
        {"LOAD_MENU_BUTTON", kExitLoadText, {{"SETVISIBLE", "EXIT_GAME_MENU;false"}, {"SHOW_MAIN_MENU", "INGAMELOADDIALOG"}}},
        {"SAVE_MENU_BUTTON", kExitSaveText, {{"SETVISIBLE", "EXIT_GAME_MENU;false"}, {"SHOW_MAIN_MENU", "INGAMESAVEDIALOG"}}},
        {"RESTART_LEVEL_BUTTON", kExitRestartText, {{"RESTART_LEVEL", ""}}},
        {"EXIT_GAME_MENU_NEXT_MISSION", kExitNextMissionText, {{"START_NEXT_CAMPAIGN_MISSION", ""}}},
    };
    int32 row = 0;
    for (const SEntry& entry : entries) {
        buttons += std::string("<BUTTON>\n<ACCESSID>") + entry.m_ID +
                   "</ACCESSID>\n<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" + MenuExtent(20, 20 + row * 60, 260, 50) +
                   "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(entry.m_Caption) + "</TEXTGUID>\n</TEXTSETTING>\n" +
                   Handler("OnLeftClick", entry.m_Actions) + "</BUTTON>\n";
        ++row;
    }
    // The two ways out, each asked first with its question; their captions.
    struct SExit
    {
        const char* m_ID;
        const char* m_Event;
        int32 m_Question;
        int32 m_Caption;
    };
    const SExit exits[] = {
        {"EXIT_GAME_MENU_QUIT_TO_MAIN_MENU", "QUIT_GAME_TO_MAIN_MENU", 108090, 108092},
        {"EXIT_GAME_MENU_QUIT_TO_DESKTOP", "QUIT_GAME_TO_DESKTOP", 108009, 108091},
    };
    for (const SExit& exit : exits) {
        buttons += std::string("<BUTTON>\n<ACCESSID>") + exit.m_ID +
                   "</ACCESSID>\n<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" +
                   MenuExtent(20, 20 + row * 60, 260, 50) + "<TEXTSETTING>\n<TEXTGUID>" +
                   std::to_string(exit.m_Caption) + "</TEXTGUID>\n</TEXTSETTING>\n" +
                   Handler("OnLeftClick", {{exit.m_Event, std::to_string(exit.m_Question)}}) + "</BUTTON>\n";
        ++row;
    }
    return "<FRAME>\n<ACCESSID>EXIT_GAME_MENU</ACCESSID>\n<PATHID>ExitGameMenu</PATHID>\n"
           "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
           MenuExtent(490, 292, 300, 20 + row * 60) + "<HIDDEN>1</HIDDEN>\n<ZORDER>700000</ZORDER>\n" + buttons + "</FRAME>\n";
}

// The end-of-game screen: the frame loop shows it with the line of the local
// player's end (won or lost); it leads to the main menu or back to the game.
constexpr int32 kEndGameWonText = 104936;
constexpr int32 kEndGameLostText = 104937;
constexpr int32 kEndGameMainMenuText = 104938;
constexpr int32 kEndGameGoOnText = 104939;

std::string EndGameScreen()
{
    const auto line = [](const char* name, int32 text) {
        return Element("LABEL", name, 20, 20, 560, 80,
                       "<HIDDEN>1</HIDDEN>\n<TEXTSETTING>\n<TEXTGUID>" + std::to_string(text) +
                           "</TEXTGUID>\n<FONT>Header</FONT>\n<ENABLE_LINEBREAK>1</ENABLE_LINEBREAK>\n</TEXTSETTING>\n");
    };
    return "<FRAME>\n<ACCESSID>ENDGAME_SCREEN</ACCESSID>\n<PATHID>EndGameScreen</PATHID>\n"
           "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
           MenuExtent(340, 362, 600, 200) + "<HIDDEN>1</HIDDEN>\n<ZORDER>700001</ZORDER>\n" +
           line("ENDGAME_SCREEN_WON", kEndGameWonText) + line("ENDGAME_SCREEN_LOST", kEndGameLostText) +
           Element("BUTTON", "ENDGAME_SCREEN_MAIN_MENU", 40, 120, 240, 50,
                   Caption(kEndGameMainMenuText) + Handler("OnLeftClick", {{"QUIT_GAME_TO_MAIN_MENU", "108090"}})) +
           Element("BUTTON", "ENDGAME_SCREEN_GO_ON", 320, 120, 240, 50,
                   Caption(kEndGameGoOnText) + Handler("OnLeftClick", {{"SETVISIBLE", "ENDGAME_SCREEN;false"}})) +
           "</FRAME>\n";
}

// The character and activations pages' greyed items: dimmed to half, from
// the marker "complete" on.
std::string PortraitButtonGreyed()
{
    return "<sequence>\n<duration>200</duration>\n<track>\n<keyframe>\n<time>0</time>\n<alpha>1.0</alpha>\n"
           "</keyframe>\n<keyframe>\n<time>200</time>\n<alpha>0.5</alpha>\n</keyframe>\n</track>\n<marker>\n"
           "<name>complete</name>\n<time>0</time>\n</marker>\n<marker>\n<name>completeEnd</name>\n<time>200</time>\n"
           "</marker>\n</sequence>\n";
}

bool WriteMainMenu(const std::filesystem::path& root)
{
    // Backgrounds: the tab strip pieces, the cards and the frame, and the
    // start-up screen's pieces, each its own cell of the interface sheet.
    int32 cell = 0;
    const auto flat = [&](const std::string& file) {
        const int32 mine = cell++ % 16;
        return WriteFlatLayout(root, file.c_str(), {{"Background", 1, mine}});
    };
    for (const char* suffix : kMainMenuTabSuffixes) {
        if (!flat(std::string("final/mainmenu_frames/mainmenu_tabs_") + suffix + ".bg2"))
            return false;
    }
    if (!flat("final/mainmenu_frames/mainmenu_card.bg2") || !flat("final/mainmenu_frames/mainmenu_frame.bg2"))
        return false;
    // The character page's colour swatch: the profile's colour is its tint.
    if (!WriteFlatLayout(root, "final/mainmenu_frames/mainmenu_color_swatch.bg2", {{"Background", 4, 0}}))
        return false;
    // The character card's choice of no emblem.
    if (!WriteFlatLayout(root, "final/mainmenu_frames/mainmenu_empty_emblem.bg2", {{"Background", 4, 1}}))
        return false;
    for (const char* piece : kStartUpPieces) {
        if (!flat(std::string("final/loadingscreen/loadingscreen_") + piece + ".bg2"))
            return false;
    }
    // The load card's slot backgrounds by the kind of game.
    for (const char* kind : {"quick", "roman_01", "roman_02", "roman_03", "roman_04", "roman_05", "roman_06",
                             "roman_07", "roman_08", "ego"}) {
        if (!flat(std::string("final/mainmenu_frames/mainmenu_load_") + kind + ".bg2"))
            return false;
    }
    // The campaign's mission buttons by medal: none, bronze, silver, gold.
    for (const char* medal : {"none", "bronze", "silver", "gold"}) {
        if (!flat(std::string("final/mainmenu_frames/mainmenu_campaign_medal_") + medal + ".bg2"))
            return false;
    }
    // The pictures the balancing data names: each medal's three levels and
    // each title, every one its own cell.
    for (const char* medal : {"economy", "diplomacy"}) {
        for (const char* level : {"bronze", "silver", "gold"}) {
            if (!flat(std::string("final/mainmenu_frames/mainmenu_medal_") + medal + "_" + level + ".bg2"))
                return false;
        }
    }
    for (int32 title = 1; title <= 6; ++title) {
        if (!flat("final/mainmenu_frames/mainmenu_title_" + std::to_string(title) + ".bg2"))
            return false;
    }

    // The cards' windows in rows of small cells inside the card.
    constexpr int32 kCardLeft = 140;
    constexpr int32 kCardTop = 100;
    constexpr int32 kCardWidth = 1000;
    constexpr int32 kCardHeight = 740;
    constexpr int32 kCellWidth = 70;
    constexpr int32 kCellHeight = 14;
    const std::vector<SMenuWindow> windows = MainMenuWindows();
    std::map<std::string, std::string> cards;
    std::map<std::string, int32> counts;
    std::set<std::string> laidOut = LoadCardWindowNames();
    laidOut.insert("MAIN_MENU_PROFILE_PROFILES_LISTBOX");
    // The wizard's pages and the selection's entries hold their windows.
    const BoundWindowWriter nested = [&windows](const std::string& name, int32 left, int32 top, int32 width,
                                                int32 height, const std::string& inside) {
        return NestedWindow(windows, name, left, top, width, height, inside);
    };
    // The wizard's difficulty glass panes lie over its bar.
    const std::string wizardCard =
        WizardCardWindows(nested, laidOut) + WizardDifficultyGlassPanes(nested, laidOut, 20, 625, 400, 20);
    // The profile, awards, set-up and web cards hold their tabs and slots.
    const std::map<std::string, std::string> profileCards = ProfileCardsWindows(nested, laidOut, ProfileListWindows());
    const std::string selectionCard = ComputerPlayerSelectionWindows(nested, laidOut);
    std::vector<std::string> optionNames;
    for (const SMenuWindow& window : windows)
        if (window.m_Page == "OPTIONS")
            optionNames.push_back(window.m_Name);
    const std::string optionsCard = OptionsCardWindows(nested, laidOut, optionNames);
    // The credits card: the text's area in the middle, the closing video's
    // parent over the whole card (so the video's card and parent places are
    // one), the dialogue label whose offsets put the video below the text,
    // and the two outtake portraits on the left.
    for (const char* name : {"CREDITS_PARENT", "CREDITS_VIDEO_PARENT", "CREDITS_VIDEO", "MAIN_MENU_CREDITS_DIALOGUE",
                             "OUTTAKE_PARENT", "MAIN_MENU_CREDITS_OUTTAKE1", "MAIN_MENU_CREDITS_OUTTAKE2"})
        laidOut.insert(name);
    // Each portrait lies on a panel, its frame, which fades with it.
    const std::string kOuttakeFrame =
        "<HIDDEN>1</HIDDEN>\n<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n";
    const std::string creditsCard =
        nested("CREDITS_VIDEO_PARENT", 0, 0, kCardWidth, kCardHeight,
               nested("CREDITS_VIDEO", 0, 0, 480, 270,
                      "<HIDDEN>1</HIDDEN>\n<VIDEOFILE>data/movies/ui/credits.bik</VIDEOFILE>\n")) +
        nested("MAIN_MENU_CREDITS_DIALOGUE", 60, 20, 10, 10, "") +
        nested("OUTTAKE_PARENT", 20, 60, 220, 560,
               nested("MAIN_MENU_CREDITS_OUTTAKE1", 0, 0, 220, 260, kOuttakeFrame) +
                   nested("MAIN_MENU_CREDITS_OUTTAKE2", 0, 300, 220, 260, kOuttakeFrame)) +
        nested("CREDITS_PARENT", 260, 40, 600, 620, "");
    // The user-content card's rows, one below the other over the card.
    laidOut.insert("USERCONTENT_LAYOUT");
    const std::string usercontentCard =
        nested("USERCONTENT_LAYOUT", 20, 20, 960, 680,
               "<LINE_ORDER>0</LINE_ORDER>\n<LINECOLUMNCOUNT>1</LINECOLUMNCOUNT>\n<YSPACE>4</YSPACE>\n");
    // The campaign card: the eight missions in a row with the journey marks
    // between them, the selected mission's title and detail, and a column per
    // difficulty with its button, its background, its description and its
    // start button (the menu shows one column's start and description).
    std::string campaignCard;
    {
        const auto caption = [](int32 text) {
            return "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(text) + "</TEXTGUID>\n</TEXTSETTING>\n";
        };
        const std::string field = "<TEXTSETTING>\n<FONT>Default</FONT>\n<ENABLE_LINEBREAK>1</ENABLE_LINEBREAK>\n</TEXTSETTING>\n";
        const std::string panel = "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n";
        // Two rows of four, wide enough for the longest mission title.
        for (int32 m = 1; m <= 8; ++m) {
            const std::string n = std::to_string(m);
            const int32 left = 20 + ((m - 1) % 4) * 240;
            const int32 top = 40 + ((m - 1) / 4) * 56;
            laidOut.insert("MAIN_MENU_CAMPAIGN_MISSION_BUTTON" + n);
            campaignCard += nested("MAIN_MENU_CAMPAIGN_MISSION_BUTTON" + n, left, top, 210, 50,
                                   caption(kMissionTitleText + m - 1));
            if (m < 8) {
                laidOut.insert("CAMPAIGN_JOURNEY" + n);
                campaignCard += nested("CAMPAIGN_JOURNEY" + n, left + 212, top + 20, 26, 10, panel);
            }
        }
        for (const char* name : {"MAIN_MENU_CAMPAIGN_DESCRIPTION_LABEL", "MAIN_MENU_CAMPAIGN_DESCRIPTION_DETAIL_LABEL"})
            laidOut.insert(name);
        campaignCard += nested("MAIN_MENU_CAMPAIGN_DESCRIPTION_LABEL", 20, 160, 960, 34,
                               "<TEXTSETTING>\n<FONT>Header</FONT>\n</TEXTSETTING>\n") +
                        nested("MAIN_MENU_CAMPAIGN_DESCRIPTION_DETAIL_LABEL", 20, 200, 960, 180, field);
        const char* const difficulties[] = {"EASY", "MEDIUM", "HARD"};
        for (int32 d = 0; d < 3; ++d) {
            const std::string word = difficulties[d];
            const int32 left = 20 + d * 320;
            for (const std::string& name : {"MAIN_MENU_CAMPAIGN_" + word, "MAIN_MENU_CAMPAIGN_DIFFICULTY_BG" + std::to_string(d),
                                            "MAIN_MENU_CAMPAIGN_" + word + "_DESC", "MAIN_MENU_CAMPAIGN_START_" + word})
                laidOut.insert(name);
            campaignCard += nested("MAIN_MENU_CAMPAIGN_" + word, left, 390, 300, 50, caption(kDifficultyText + d)) +
                            nested("MAIN_MENU_CAMPAIGN_DIFFICULTY_BG" + std::to_string(d), left, 450, 300, 140,
                                   panel + "<ZORDER>-1</ZORDER>\n") +
                            nested("MAIN_MENU_CAMPAIGN_" + word + "_DESC", left + 10, 460, 280, 120, field) +
                            nested("MAIN_MENU_CAMPAIGN_START_" + word, left + 30, 600, 240, 50,
                                   caption(kStartGameText) + Handler("OnLeftClick", {{"START_GAME", ""}}));
        }
    }
    // The first start asks for the player's name: the field on its frame
    // and the button that takes the name. The field shows the longest name
    // the name rule takes (20 characters) whole, even of the widest letter.
    for (const char* name : {"MAIN_MENU_FIRST_START_NAME_EDITFIELD", "MAIN_MENU_FIRST_START_OK_BUTTON"})
        laidOut.insert(name);
    const std::string firstStartCard =
        nested("MAIN_MENU_FIRST_START_NAME_EDITFIELD", 180, 300, 640, 44,
               "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n<TEXTSETTING>\n<FONT>Header</FONT>\n</TEXTSETTING>\n") +
        nested("MAIN_MENU_FIRST_START_OK_BUTTON", 380, 370, 240, 50, "") +
        // The question above the field, so a new player knows what to type.
        "<LABEL>\n<ACCESSID>FIRST_START_QUESTION</ACCESSID>\n" + MenuExtent(180, 240, 640, 44) +
        "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(kFirstStartQuestionText) + "</TEXTGUID>\n<FONT>Header</FONT>\n</TEXTSETTING>\n</LABEL>\n";
    for (const SMenuWindow& window : windows) {
        if (window.m_Page == "FRAME" || window.m_Page == "CARDS" || laidOut.count(window.m_Name) != 0)
            continue;
        const std::string card = "MAIN_MENU_CARD_" + window.m_Page;
        const int32 index = counts[card]++;
        // The start card keeps its upper part for its own buttons; its
        // captions below them, and the user-content card's start button, get
        // cells their texts fit in.
        const bool start = window.m_Page == "START";
        const bool roomy = start || window.m_Page == "USERCONTENT_GAME";
        const int32 cellWidth = roomy ? 200 : kCellWidth;
        const int32 cellHeight = roomy ? 26 : kCellHeight;
        const int32 columns = kCardWidth / cellWidth;
        const int32 top = (start ? 560 : 20) + (index / columns) * cellHeight;
        cards[card] += BoundWindow(window, (index % columns) * cellWidth, top, cellWidth - 4, cellHeight - 2);
    }
    // The start card's buttons: each opens its page (the load dialog through
    // its entry word; quitting is BACK on the start card).
    struct SStartButton
    {
        const char* m_Name;
        const char* m_Action;
        const char* m_Parameter;
    };
    const SStartButton startButtons[] = {
        {"MAIN_MENU_START_CAMPAIGN_BUTTON", "NEXT", "MAIN_MENU_CARD_CAMPAIGN"},
        {"MAIN_MENU_START_PRESETS_BUTTON", "NEXT", "MAIN_MENU_CARD_ENDLESS_GAME_PRESETS"},
        {"MAIN_MENU_START_CUSTOM_GAME_BUTTON", "NEXT", "MAIN_MENU_CARD_ENDLESS_GAME_CUSTOM"},
        {"MAIN_MENU_START_LOAD_GAME_BUTTON", "SHOW_MAIN_MENU", "LOADDIALOG"},
        {"MAIN_MENU_START_OPTIONS_BUTTON", "NEXT", "MAIN_MENU_CARD_OPTIONS"},
        {"MAIN_MENU_START_PROFILES_BUTTON", "NEXT", "MAIN_MENU_CARD_CHARACTER"},
        {"MAIN_MENU_START_CREDITS_BUTTON", "NEXT", "MAIN_MENU_CARD_CREDITS"},
        {"MAIN_MENU_START_USERCONTENT_BUTTON", "NEXT", "MAIN_MENU_CARD_USERCONTENT_GAME"},
        {"MAIN_MENU_START_QUIT_BUTTON", "BACK", ""},
    };
    std::string startCard;
    int32 row = 0;
    for (const SStartButton& button : startButtons) {
        startCard += std::string("<BUTTON>\n<ACCESSID>") + button.m_Name + "</ACCESSID>\n" +
                     "<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" + MenuExtent(360, 30 + row * 58, 320, 50) +
                     "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(kStartCardText + row) +
                     "</TEXTGUID>\n<FONT>Header</FONT>\n</TEXTSETTING>\n" +
                     Handler("OnLeftClick", {{button.m_Action, button.m_Parameter}}) + "</BUTTON>\n";
        ++row;
    }
    // The current profile's name and the program's version: texts of game
    // tags, laid out again at each GUI step so a change of profile shows.
    const auto tagLabel = [](const char* id, int32 top, int32 text) {
        return std::string("<LABEL>\n<ACCESSID>") + id + "</ACCESSID>\n" + MenuExtent(20, top, 340, 30) +
               "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(text) +
               "</TEXTGUID>\n<FONT>Header</FONT>\n<AUTOUPDATE>1</AUTOUPDATE>\n</TEXTSETTING>\n</LABEL>\n";
    };
    startCard += tagLabel("MAIN_MENU_START_PROFILE_NAME_LABEL", 30, kStartCardProfileText);
    startCard += tagLabel("MAIN_MENU_VERSION_LABEL", 520, kStartCardVersionText);
    // The quick start continues the last game or starts the first mission;
    // the set-up cards start what they show.
    const auto startGame = [](const char* id, int32 left, int32 top) {
        return std::string("<BUTTON>\n<ACCESSID>") + id + "</ACCESSID>\n<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" +
               MenuExtent(left, top, 240, 50) + "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(kStartGameText) +
               "</TEXTGUID>\n<FONT>Header</FONT>\n</TEXTSETTING>\n" + Handler("OnLeftClick", {{"START_GAME", ""}}) +
               "</BUTTON>\n";
    };
    startCard += startGame("MAIN_MENU_QUICK_START_BUTTON", 720, 30);
    startCard += NetworkGameStartButton();
    startCard += WebLinkButton("MAIN_MENU_START_EULA_BUTTON", kEulaLabel, 720, 444, "GOTO_EULA");
    for (const char* page : {"CAMPAIGN", "ENDLESS_GAME_PRESETS", "ENDLESS_GAME_CUSTOM", "ENDLESS_GAME_WIZARD"})
        cards[std::string("MAIN_MENU_CARD_") + page] +=
            startGame((std::string("MAIN_MENU_") + page + "_START_GAME_BUTTON").c_str(), 740, 670);
    for (const auto& [card, contents] : profileCards)
        cards[card] = contents + cards[card];
    cards["MAIN_MENU_CARD_START"] = startCard + cards["MAIN_MENU_CARD_START"];
    // The web pages of the player's online account beside the profile's look.
    cards["MAIN_MENU_CARD_CHARACTER"] += WebLinkButton("MAIN_MENU_PROFILE_WEB_PORTAL_BUTTON", kWebPortalLabel, 720, 20,
                                                       "GOTOWEBPORTAL") +
                                         WebLinkButton("MAIN_MENU_PROFILE_CREATE_WEB_ACCOUNT_BUTTON",
                                                       kCreateWebAccountLabel, 720, 80, "GOTOCREATEWEBACCOUNT");
    cards["MAIN_MENU_CARD_FIRST_START"] = firstStartCard + cards["MAIN_MENU_CARD_FIRST_START"];
    cards["MAIN_MENU_CARD_CAMPAIGN"] = campaignCard + cards["MAIN_MENU_CARD_CAMPAIGN"];
    cards["MAIN_MENU_CARD_LOAD_GAME"] = LoadCardWindows() + cards["MAIN_MENU_CARD_LOAD_GAME"];
    cards["MAIN_MENU_CARD_OPTIONS"] += optionsCard;
    cards["MAIN_MENU_CARD_CREDITS"] = creditsCard + cards["MAIN_MENU_CARD_CREDITS"];
    cards["MAIN_MENU_CARD_USERCONTENT_GAME"] = usercontentCard + cards["MAIN_MENU_CARD_USERCONTENT_GAME"];
    cards["MAIN_MENU_CARD_ENDLESS_GAME_WIZARD"] = wizardCard + cards["MAIN_MENU_CARD_ENDLESS_GAME_WIZARD"];
    cards["MAIN_MENU_CARD_CSP_SELECTION"] = selectionCard + cards["MAIN_MENU_CARD_CSP_SELECTION"];

    // Each card shows its page; showing it sends its page's update event.
    const std::map<std::string, const char*> updates = {
        {"MAIN_MENU_CARD_START", "UPDATE_START_DIALOG"},
        {"MAIN_MENU_CARD_ACTIVATIONS", "UPDATE_ACTIVATIONS_DIALOG"},
        {"MAIN_MENU_CARD_CAMPAIGN", "INIT_CAMPAIGN_DIALOG"},
        {"MAIN_MENU_CARD_CSP_SELECTION", "UPDATE_CSP_SELECTION_DIALOG"},
        {"MAIN_MENU_CARD_ENDLESS_GAME_CUSTOM", "UPDATE_ENDLESS_GAME_CUSTOM_DIALOG"},
        {"MAIN_MENU_CARD_ENDLESS_GAME_PRESETS", "UPDATE_ENDLESS_GAME_PRESETS_DIALOG"},
        {"MAIN_MENU_CARD_ENDLESS_GAME_WIZARD", "UPDATE_ENDLESS_GAME_WIZARD_DIALOG"},
        {"MAIN_MENU_CARD_FIRST_START", "UPDATE_FIRST_START_DIALOG"},
        {"MAIN_MENU_CARD_LOAD_GAME", "INIT_LOAD_SAVE_DIALOG"},
        {"MAIN_MENU_CARD_MEDALS", "UPDATE_MEDALS_DIALOG"},
        {"MAIN_MENU_CARD_OPTIONS", "UPDATE_OPTIONS_DIALOG"},
        {"MAIN_MENU_CARD_TITLES", "UPDATE_TITLES_DIALOG"},
        {"MAIN_MENU_CARD_USERCONTENT_GAME", "UPDATE_USERCONTENT_DIALOG"},
        {"MAIN_MENU_CARD_WEB", "UPDATE_WEB_DIALOG"},
    };
    std::string cardLayout = "<CARDLAYOUT>\n<ACCESSID>MAIN_MENU_CARD_LAYOUT</ACCESSID>\n" +
                             MenuExtent(kCardLeft, kCardTop, kCardWidth, kCardHeight);
    for (const SMenuWindow& window : windows) {
        if (window.m_Page != "CARDS" || window.m_Class != "CGUIWndLabel")
            continue;
        cardLayout += "<LABEL>\n<ACCESSID>" + window.m_Name + "</ACCESSID>\n" +
                      "<BACKGROUND>data/config/gui/backgrounds/final/mainmenu_frames/mainmenu_card.bg2</BACKGROUND>\n" +
                      MenuExtent(0, 0, kCardWidth, kCardHeight);
        // The character card also shows the profile list.
        if (window.m_Name == "MAIN_MENU_CARD_CHARACTER")
            cardLayout += Handler("OnShow", {{"UPDATE_PROFILE_CHARACTER_DATA", ""}, {"UPDATE_PROFILES_LIST", ""}});
        else if (window.m_Name == "MAIN_MENU_CARD_OPTIONS")
            cardLayout += OptionsCardKeys();
        // The user-content card lists the scenario folder anew on each opening.
        else if (window.m_Name == "MAIN_MENU_CARD_USERCONTENT_GAME")
            // The scan runs on its own thread: the rows follow it frame by frame.
            cardLayout += Handler("OnShow", {{"INIT_USERCONTENT_DIALOG", ""}, {"UPDATE_USERCONTENT_DIALOG", ""}}) +
                          Handler("OnRender", {{"UPDATE_USERCONTENT_DIALOG", ""}});
        // The credits start with their card, step at each of its drawings and
        // stop when it is left.
        else if (window.m_Name == "MAIN_MENU_CARD_CREDITS")
            cardLayout += Handler("OnShow", {{"START_CREDITS", ""}}) + Handler("OnRender", {{"UPDATE_CREDITS", ""}}) +
                          Handler("OnHide", {{"STOP_CREDITS", ""}});
        // The web card logs the companion in while it shows, follows the
        // companion's entries at each drawing and ends the session when left.
        else if (window.m_Name == "MAIN_MENU_CARD_WEB")
            cardLayout += Handler("OnShow", {{"WEB_DIALOG_OPENED", ""}, {"UPDATE_WEB_DIALOG", ""}}) +
                          Handler("OnRender", {{"UPDATE_WEB_DIALOG", ""}}) + Handler("OnHide", {{"WEB_DIALOG_CLOSED", ""}});
        // The screenshot view fits the shown picture to the screen.
        else if (window.m_Name == "MAIN_MENU_CARD_SCREENSHOT")
            cardLayout += Handler("OnShow", {{"RENDER_SCREENSHOT", ""}});
        else if (const auto found = updates.find(window.m_Name); found != updates.end())
            cardLayout += Handler("OnShow", {{found->second, ""}});
        // The load card drops the slot of a deleted savegame at its next drawing.
        if (window.m_Name == "MAIN_MENU_CARD_LOAD_GAME")
            cardLayout += Handler("OnRender", {{"UPDATE_LOAD_GAME_DIALOG", ""}});
        cardLayout += cards[window.m_Name] + "</LABEL>\n";
    }
    cardLayout += NetworkGameCard(kCardWidth, kCardHeight);
    cardLayout += "</CARDLAYOUT>\n";

    // The frame's own windows: the back button on its label, the exit
    // button, both on the common buttons' strip, and the others in a row.
    std::string frameWindows;
    int32 spare = 0;
    for (const SMenuWindow& window : windows) {
        if (window.m_Page != "FRAME" || window.m_Name == "MAIN_MENU" || window.m_Name == "MAIN_MENU_BACK_BUTTON" ||
            window.m_Name == "MAIN_MENU_EXIT_BUTTON" || window.m_Name == "MAIN_MENU_BACK_BUTTON_LABEL" ||
            window.m_Name == "MAIN_MENU_COMMON_BUTTONS" || window.m_Name == "MAIN_MENU_DARK_BACKGROUND")
            continue;
        frameWindows += BoundWindow(window, 20 + spare * 210, 20, 200, 40);
        ++spare;
    }
    const std::string common =
        "<LABEL>\n<ACCESSID>MAIN_MENU_COMMON_BUTTONS</ACCESSID>\n" + MenuExtent(140, 860, 1000, 100) +
        "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n" +
        "<LABEL>\n<ACCESSID>MAIN_MENU_BACK_BUTTON_LABEL</ACCESSID>\n" + MenuExtent(0, 20, 260, 60) +
        "<HIDDEN>1</HIDDEN>\n<BUTTON>\n<ACCESSID>MAIN_MENU_BACK_BUTTON</ACCESSID>\n"
        "<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" +
        MenuExtent(10, 5, 240, 50) + "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(kBackText) + "</TEXTGUID>\n</TEXTSETTING>\n" +
        Handler("OnLeftClick", {{"BACK", ""}}) + "</BUTTON>\n</LABEL>\n" +
        "<BUTTON>\n<ACCESSID>MAIN_MENU_EXIT_BUTTON</ACCESSID>\n<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" +
        MenuExtent(740, 25, 240, 50) + "<HIDDEN>1</HIDDEN>\n<TEXTSETTING>\n<TEXTGUID>" + std::to_string(kBackToStartText) +
        "</TEXTGUID>\n</TEXTSETTING>\n" + Handler("OnLeftClick", {{"BACK_TO_START", ""}}) +
        "</BUTTON>\n</LABEL>\n";
    const std::string menu =
        "<FRAME>\n<ACCESSID>MAIN_MENU</ACCESSID>\n<PATHID>MainMenu</PATHID>\n" +
        // Above the HUD, which stays open under the menu opened in a game.
        // No background of its own: around its cards the scene behind the
        // menu shows (the 3D pass lies under every window).
        MenuExtent(0, 0, 1280, 1024) + "<HIDDEN>1</HIDDEN>\n<ZORDER>2000</ZORDER>\n" + Handler("OnShow", {{"INIT", ""}}) +
        "<LABEL>\n<ACCESSID>MAIN_MENU_DARK_BACKGROUND</ACCESSID>\n" + MenuExtent(0, 0, 1280, 1024) +
        "<HIDDEN>1</HIDDEN>\n</LABEL>\n" + frameWindows + cardLayout + common + "</FRAME>\n";
    const std::string background = "<FRAME>\n<ACCESSID>MAIN_MENU_BACKGROUND</ACCESSID>\n<PATHID>MainMenuBackground</PATHID>\n" +
                                   MenuExtent(0, 0, 1280, 1024) + "<HIDDEN>1</HIDDEN>\n<ZORDER>50</ZORDER>\n" +
                                   // The video lies behind the cards, where it shows
                                   // while they fade; around them the scene shows.
                                   "<VIDEOPANEL>\n<ACCESSID>MAIN_MENU_BACKGROUND_VIDEO</ACCESSID>\n" +
                                   MenuExtent(kCardLeft, kCardTop, kCardWidth, kCardHeight) +
                                   "<VIDEOFILE>data/movies/ui/loading.bik</VIDEOFILE>\n<LOOP>1</LOOP>\n"
                                   "<SCALEMODE>2</SCALEMODE>\n</VIDEOPANEL>\n</FRAME>\n";
    // The cards slide: the hide sequence fades out, the show sequence in.
    const auto fade = [](float from, float to, const char* marker) {
        return std::string("<sequence>\n<duration>400</duration>\n<track>\n<keyframe>\n<time>0</time>\n<alpha>") +
               (from > 0.5f ? "1.0" : "0.0") + "</alpha>\n</keyframe>\n<keyframe>\n<time>400</time>\n<alpha>" +
               (to > 0.5f ? "1.0" : "0.0") + "</alpha>\n</keyframe>\n</track>\n<marker>\n<name>" + marker +
               "</name>\n<time>0</time>\n</marker>\n<marker>\n<name>" + marker + "End</name>\n<time>400</time>\n" +
               "</marker>\n</sequence>\n";
    };
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    const std::filesystem::path sequences = root / "data/config/gui/sequences";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(sequences);
    for (const auto& [file, text] : SavegameSlotTemplates()) {
        if (!WriteText(folder / file, text))
            return false;
    }
    for (const auto& [file, text] : UsercontentSlotTemplates()) {
        if (!WriteText(folder / file, text))
            return false;
    }
    // The mission buttons' looks by medal; applying one keeps the button's place.
    const std::pair<const char*, const char*> medals[] = {
        {"MAIN_MENU_CAMPAIGN_MISSION_BUTTON_TEMPLATE", "none"},
        {"MAIN_MENU_CAMPAIGN_MISSION_BUTTON_BRONCE_TEMPLATE", "bronze"},
        {"MAIN_MENU_CAMPAIGN_MISSION_BUTTON_SILVER_TEMPLATE", "silver"},
        {"MAIN_MENU_CAMPAIGN_MISSION_BUTTON_GOLD_TEMPLATE", "gold"},
    };
    for (const auto& [id, medal] : medals) {
        std::string file = id;
        for (char& c : file)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string text = std::string("<TEMPLATE>\n<ACCESSID>") + id + "</ACCESSID>\n" + MenuExtent(0, 0, 66, 12) +
                                 "<BACKGROUND>data/config/gui/backgrounds/final/mainmenu_frames/mainmenu_campaign_medal_" +
                                 medal + ".bg2</BACKGROUND>\n</TEMPLATE>\n";
        if (!WriteText(folder / (file + ".tpl"), text))
            return false;
    }
    for (const auto& [file, text] : TitleSlotTemplates()) {
        if (!WriteText(folder / file, text))
            return false;
    }
    for (const auto& [file, text] : WebSlotTemplates()) {
        if (!WriteText(folder / file, text))
            return false;
    }
    return WriteText(folder / "mainmenu.dlg", menu + ExitGameMenu() + EndGameScreen() + ApplyGraphicsSettingsPopup() + ProfileChangeNameDialog() +
                                                  UsercontentDisclaimerDialog()) &&
           WriteText(folder / "mainmenu_background.dlg", background) &&
           WriteText(sequences / "mainmenu_hide.xml", fade(1.0f, 0.0f, "Hide")) &&
           WriteText(sequences / "mainmenu_show.xml", fade(0.0f, 1.0f, "Show")) &&
           WriteText(sequences / "nextlevel.xml", fade(0.0f, 1.0f, "OnShow")) &&
           WriteText(sequences / "portraitbuttongreyed.xml", PortraitButtonGreyed());
}

// The info bar at the top of the in-game screen: gold and honour with the
// build-cost previews, the wares panel with five custom slots (panel, icon,
// amount, build cost, borders and drop mark each) and the mission panel. Its
// frame asks its listener for a refresh at every drawing. Slot i's right
// border exists for the first four slots only.
// The info bar's figures are text tags in the labels' texts, laid out again
// at every drawing: gold, honour, the slots' stock and reserved amounts and
// the placed building's costs.
constexpr int32 kInfobarGoldText = 104900;
constexpr int32 kInfobarHonourText = 104901;
constexpr int32 kInfobarWareAmountText = 104902;
constexpr int32 kInfobarWareReservedText = 104907;
constexpr int32 kInfobarGoldCostText = 104912;
constexpr int32 kInfobarHonourCostText = 104913;
constexpr int32 kInfobarHonourButtonText = 104914;
constexpr int32 kInfobarTradeLogText = 104915;
constexpr int32 kGoldIcon = 150001;
constexpr int32 kHonourIcon = 150002;


bool WriteInfobar(const std::filesystem::path& root)
{
    const auto label = [](const std::string& id, int32 left, int32 top, int32 width, int32 height, bool hidden,
                          const std::string& children) {
        return "<LABEL>\n<ACCESSID>" + id + "</ACCESSID>\n<TEMPLATE_REF_ID>LABEL_DEFAULT</TEMPLATE_REF_ID>\n" +
               MenuExtent(left, top, width, height) + (hidden ? "<HIDDEN>1</HIDDEN>\n" : "") + children +
               "</LABEL>\n";
    };
    // A figure beside its icon: the icon at the left end, the figure at the
    // right end, so that neither covers the other.
    const auto iconFigure = [](int32 icon, int32 textGUID) {
        return "<ICONGUID>" + std::to_string(icon) + "</ICONGUID>\n<TEXTSETTING>\n<TEXTGUID>" +
               std::to_string(textGUID) +
               "</TEXTGUID>\n<FONT>Default</FONT>\n<AUTOUPDATE>1</AUTOUPDATE>\n<ALIGNMENT_HORIZONTAL>2</ALIGNMENT_HORIZONTAL>\n"
               "</TEXTSETTING>\n";
    };
    // The wares strip: one flat cell without the panel's frame insets, so
    // the slots keep the strip's whole height.
    const std::string strip = "<BACKGROUND>data/config/gui/backgrounds/infobar_strip.bg2</BACKGROUND>\n";
    // The bar's strips lie below its figures.
    const std::string below = "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n<ZORDER>-1</ZORDER>\n";
    std::string slots;
    for (int32 i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        std::string children =
            "<BUTTON>\n<ACCESSID>INFOBAR_WARE_ICON" + n +
            "</ACCESSID>\n<TEMPLATE_REF_ID>INFOBAR_WARES_ICON_TEMPLATE</TEMPLATE_REF_ID>\n" +
            MenuExtent(6, 4, 32, 32) + "<IS_DRAGGABLE>1</IS_DRAGGABLE>\n</BUTTON>\n" +
            label("INFOBAR_WARE_AMOUNT" + n, 40, 2, 44, 20, false, TagText(kInfobarWareAmountText + i - 1)) +
            label("INFOBAR_BUILDCOST_WARE" + n, 40, 22, 44, 16, true, TagText(kInfobarWareReservedText + i - 1)) +
            label("INFOBAR_LEFT_WARE_BORDER" + n, 0, 0, 4, 40, true, below);
        if (i < 5)
            children += label("INFOBAR_RIGHT_WARE_BORDER" + n, 86, 0, 4, 40, true, below);
        slots += label("INFOBAR_WARES_PANEL" + n, (i - 1) * 90, 0, 90, 40, true, children);
        slots += label("INFOBAR_CUSTOM_WARE_SLOT" + n, (i - 1) * 90 + 6, 4, 32, 32, true, "<ZORDER>1</ZORDER>\n" + below);
    }
    const std::string gold = label("INFOBAR_GOLD_COINS_ICON", 10, 2, 130, 22, false, iconFigure(kGoldIcon, kInfobarGoldText)) +
                             label("INFOBAR_BUILDCOST_GOLDCOINS", 44, 24, 140, 16, true, TagText(kInfobarGoldCostText));
    const std::string honour =
        label("INFOBAR_HONOUR_PANEL", 200, 0, 200, 40, false,
              label("INFOBAR_HONOUR_ICON", 10, 2, 130, 22, false, iconFigure(kHonourIcon, kInfobarHonourText)) +
                  label("INFOBAR_BUILDCOST_HONOUR", 44, 24, 140, 16, true, TagText(kInfobarHonourCostText)));
    const std::string mission =
        label("MISSION_PANEL", 1000, 44, 260, 40, true,
              label("MISSION_TIMER_BOX", 0, 0, 260, 40, false,
                    label("MISSION_TIMER", 10, 4, 80, 32, true, "") +
                        label("MISSION_TIMER_TEXT", 100, 4, 150, 32, true, "")));
    const std::string bar =
        "<FRAME>\n<ACCESSID>INFOBAR</ACCESSID>\n<PATHID>INFOBAR</PATHID>\n"
        "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
        MenuExtent(0, 0, 1280, 90) + "<HIDDEN>1</HIDDEN>\n<ZORDER>1000</ZORDER>\n" +
        Handler("OnRender", {{"UPDATE_INFOBAR", ""}}) + label("INFOBAR_INFO_BACKGROUND", 0, 0, 1280, 40, false, below) +
        label("INFOBAR_INFO_BACKGROUND1", 0, 40, 1280, 4, false, below) + gold + honour +
        label("INFOBAR_WARES_PANEL", 420, 0, 460, 40, false, strip) +
        label("INFOBAR_CUSTOM_WARE_PANEL", 420, 0, 460, 40, false, strip + "<ZORDER>1</ZORDER>\n" + slots) +
        "<BUTTON>\n<ACCESSID>SHOW_HONOUR_BREAKDOWN_BUTTON</ACCESSID>\n<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" +
        MenuExtent(900, 4, 110, 32) + TagText(kInfobarHonourButtonText) + "</BUTTON>\n" +
        "<BUTTON>\n<ACCESSID>SHOW_TRADE_LOG_BUTTON</ACCESSID>\n<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" +
        MenuExtent(1020, 4, 110, 32) + TagText(kInfobarTradeLogText) + "</BUTTON>\n" + mission + "</FRAME>\n";
    // A slot that comes into view fades in once; the red alert pulses the gold icon.
    const std::string firstTimeVisible = "<sequence>\n<duration>500</duration>\n<track>\n"
                                         "<keyframe>\n<time>0</time>\n<alpha>0.0</alpha>\n</keyframe>\n"
                                         "<keyframe>\n<time>500</time>\n<alpha>1.0</alpha>\n</keyframe>\n"
                                         "</track>\n</sequence>\n";
    const std::string redAlert = "<sequence>\n<duration>800</duration>\n<track>\n"
                                 "<keyframe>\n<time>0</time>\n<alpha>1.0</alpha>\n</keyframe>\n"
                                 "<keyframe>\n<time>400</time>\n<alpha>0.4</alpha>\n</keyframe>\n"
                                 "<keyframe>\n<time>800</time>\n<alpha>1.0</alpha>\n</keyframe>\n"
                                 "</track>\n</sequence>\n";
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    const std::filesystem::path sequences = root / "data/config/gui/sequences";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(sequences);
    // The bar's own ware icons come from this template: a drop tells them from
    // ware buttons of other menus by it.
    const std::string iconTemplate = "<TEMPLATE>\n<ACCESSID>INFOBAR_WARES_ICON_TEMPLATE</ACCESSID>\n"
                                     "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n</TEMPLATE>\n";
    return WriteFlatLayout(root, "infobar_strip.bg2", {{"Background", 2, 1}}) && WriteText(folder / "infobar.dlg", bar) &&
           WriteText(folder / "infobar_templates.tpl", iconTemplate) && WriteText(sequences / "firstTimeVisible.xml", firstTimeVisible) &&
           WriteText(sequences / "RedAlert.xml", redAlert);
}


// The warehouse menu: the frame "OBJECTMENU_WAREHOUSE" on its flat
// background with the three tab buttons over the main card layout and its
// three cards, the object button cards, the upgrade and trade buttons, the
// name and the status panel; every other name of the menu's table lies in
// rows on the wares card, of its class. The two popups carry their names and
// stay hidden. The frame templates differ in their place only.
struct SWarehouseFrame
{
    const char* m_Template;
    int32 m_Left;
};
constexpr SWarehouseFrame kWarehouseFrames[] = {
    {"WAREHOUSEMENU_DEFAULT_FRAME", 880},
    {"WAREHOUSEMENU_LOAD_FRAME_FROMSHIP", 480},
    {"WAREHOUSEMENU_LOAD_FRAME_FROMWAREHOUSE", 60},
};
// Below the object menus' button strip, which shows with it.
constexpr int32 kWarehouseTop = 280;
constexpr int32 kWarehouseWidth = 380;
constexpr int32 kWarehouseHeight = 640;

std::vector<SMenuWindow> TableWindows(const std::function<void(std::vector<SMenuWindow>&)>& fill)
{
    std::vector<SMenuWindow> windows;
    fill(windows);
    return windows;
}

#define QUOR_GEN_OM_NAMED(member, type, name) windows.push_back({#type, name, ""});
#define QUOR_GEN_OM_FAMILY(member, type, stem, first, last) \
    for (int32 n = first; n <= last; ++n)                     \
        windows.push_back({#type, std::string(stem) + std::to_string(n), ""});

std::string RowsOf(const std::vector<SMenuWindow>& windows, const std::vector<std::string>& skip, int32 top,
                   int32 width)
{
    constexpr int32 kCellWidth = 60;
    constexpr int32 kCellHeight = 12;
    const int32 columns = width / kCellWidth;
    std::string text;
    int32 index = 0;
    for (const SMenuWindow& window : windows) {
        if (std::find(skip.begin(), skip.end(), window.m_Name) != skip.end())
            continue;
        text += BoundWindow(window, (index % columns) * kCellWidth, top + (index / columns) * kCellHeight,
                            kCellWidth - 4, kCellHeight - 2);
        ++index;
    }
    return text;
}

// A template file named by its lower-case access id.
bool WriteTemplateFile(const std::filesystem::path& folder, const std::string& name, const std::string& keys)
{
    std::string file = name;
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    return WriteText(folder / (file + ".tpl"), "<TEMPLATE>\n<ACCESSID>" + name + "</ACCESSID>\n" + keys + "</TEMPLATE>\n");
}

// The warehouse menu's own texts: the three card tabs, the sorting switch.
constexpr int32 kWarehouseWaresTabText = 153500;
constexpr int32 kWarehouseItemsTabText = 153501;
constexpr int32 kWarehouseTradeTabText = 153502;
constexpr int32 kWarehouseSortingText = 153503;
// The upgrade and trade actions' icons on the kind sheet.
constexpr int32 kUpgradeIcon = 7011;
constexpr int32 kTradeIcon = 7012;
// The Kontor's icon: the object button shows the menu's warehouse.
constexpr int32 kKontorIcon = 101001;
// The object menus' first looks: a peasant house, its residents, the wood
// whose use a house blocks, the tear-down action; the selected object's
// name and the count of its kind as text tags.
constexpr int32 kHouseIcon = 102001;
constexpr int32 kResidentsIcon = 7023;
constexpr int32 kBuildMaterialIcon = 130001;
constexpr int32 kDemolishIcon = 7005;
constexpr int32 kArenaIcon = 7039;
constexpr int32 kForeignIcon = 7040;
constexpr int32 kRefillActionIcon = 7035;
constexpr int32 kStoppedIcon = 7124;
constexpr int32 kRestoreIcon = 7029;
const std::string kFrameLook = "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n";
constexpr int32 kSelectedNameText = 153580;
constexpr int32 kHouseCountText = 153581;

// The resident levels' plural names, the tabs of the level sorting.
constexpr int32 kCivTabTexts[] = {7316, 7317, 7318, 7319, 7313, 7314};


// The names of one wares panel: the warehouse menu's wares card and the
// wares view popup fill theirs alike.
struct SWaresPanelNames
{
    // "WAREHOUSEMENU_" or "POPUP_WARESVIEW_": the tab rows and boxes.
    std::string m_Prefix;
    std::string m_CivTab;
    std::string m_TypeTab;
    // The row stems: panel, value, bar, rising, falling, separator, panel
    // background, and the buttons (the first shown, the others hidden until
    // their view replaces it).
    std::string m_Row;
    std::string m_Value;
    std::string m_Bar;
    std::string m_Up;
    std::string m_Down;
    std::string m_Separator;
    std::string m_RowBackground;
    std::vector<std::string> m_Buttons;
    // The popup's card layout between its ware boxes; none in the menu.
    std::string m_WareCards;
    std::string m_UnloadBox;
};

// A ware button's tool tip in each of its states: the name of the ware its
// icon shows.
constexpr int32 kWareToolTipText = 158130;
std::string WareToolTip() { return StateToolTips(kWareToolTipText); }

const SWaresPanelNames& WarehouseWaresNames()
{
    static const SWaresPanelNames names = {
        "WAREHOUSEMENU_",     "WAREHOUSEMENU_CIVTAB", "WAREHOUSEMENU_TYPETAB", "WHSE_WARE_PANEL",
        "WHSE_AMOUNT_VALUE",  "WHSE_AMOUNT_BAR",      "WHSE_TENDENCY_UP",      "WHSE_TENDENCY_DOWN",
        "WHSE_WARE_BG",       "WHSE_WARE_BG_PANEL",   {"WHSE_WARE_DEFAULT", "WHSE_WARE_LOADBTN"},
        "",                   ""};
    return names;
}

const SWaresPanelNames& PopupWaresNames()
{
    static const SWaresPanelNames names = {
        "POPUP_WARESVIEW_",
        "POPUP_WARESVIEW_CIVTAB",
        "POPUP_WARESVIEW_TYPETAB",
        "POPUP_WARESVIEW_WARE_PANEL",
        "POPUP_WARESVIEW_AMOUNT_VALUE",
        "POPUP_WARESVIEW_AMOUNT_BAR",
        "POPUP_WARESVIEW_TENDENCY_UP",
        "POPUP_WARESVIEW_TENDENCY_DOWN",
        "POPUP_WARESVIEW_WARE_BG",
        "POPUP_WARESVIEW_WARE_BG_PANEL",
        {"POPUP_WARESVIEW_WARE_PASSIVEBTN", "POPUP_WARESVIEW_WARE_STRATEGYBTN", "POPUP_WARESVIEW_UNLOAD_WARE_BTN"},
        "POPUP_WARESVIEW_WARE_CARDS",
        "POPUP_WARESVIEW_UNLOAD_WARES_BOX"};
    return names;
}

// The names a wares panel lays out itself.
std::vector<std::string> WaresPanelNames(const SWaresPanelNames& panel)
{
    const std::string& p = panel.m_Prefix;
    std::vector<std::string> names = {p + "TABS",        p + "TAB_SORTING", p + "TABS_CIVLEVEL",
                                      p + "TABS_WARETYPE", p + "TOGGLE_CATEGORIES", p + "WARES_SORTING",
                                      p + "SORTING",     p + "WARE_PANEL",  p + "WARES_BACKGROUNDBOX",
                                      p + "WARES_BOX"};
    if (!panel.m_WareCards.empty()) {
        names.push_back(panel.m_WareCards);
        names.push_back(panel.m_UnloadBox);
    }
    for (int32 n = 1; n <= 6; ++n)
        names.push_back(panel.m_CivTab + std::to_string(n));
    for (int32 n = 1; n <= 5; ++n)
        names.push_back(panel.m_TypeTab + std::to_string(n));
    std::vector<std::string> stems = {panel.m_Row, panel.m_Value, panel.m_Bar, panel.m_Up,
                                      panel.m_Down, panel.m_Separator, panel.m_RowBackground};
    stems.insert(stems.end(), panel.m_Buttons.begin(), panel.m_Buttons.end());
    for (const std::string& stem : stems)
        for (int32 n = 1; n <= 20; ++n)
            names.push_back(stem + std::to_string(n));
    return names;
}

constexpr const char* kTendencyUpLayout = "final/objectmenus/tendencyup.bg2";
constexpr const char* kTendencyDownLayout = "final/objectmenus/tendencydown.bg2";

// A wares panel, 380 wide and 430 high: the tab rows of both sortings beside
// the sorting switch, over the twenty ware rows in two columns. A row holds
// its ware's button, stock text, stock bar and tendency marks; the rows wait
// hidden until the menu fills them with the wares of the chosen tab. Both
// panels' ware boxes lie alike, as the menu gives them one rectangle.
std::string WaresPanel(const std::vector<SMenuWindow>& windows, const SWaresPanelNames& panel)
{
    const auto keysOf = [&](const std::string& name) {
        for (const SMenuWindow& window : windows)
            if (window.m_Name == name)
                return window.m_Keys;
        return std::string();
    };
    const auto background = [](const std::string& layout) {
        return "<BACKGROUND>data/config/gui/backgrounds/" + layout + "</BACKGROUND>\n";
    };
    const std::string& p = panel.m_Prefix;
    const auto tabRow = [&](const std::string& card, const std::string& stem, int32 count, bool hidden,
                            const std::function<std::string(int32)>& look) {
        std::string tabs;
        for (int32 i = 0; i < count; ++i) {
            const std::string name = stem + std::to_string(i + 1);
            tabs += DefinitionWindow("BUTTON", name, "BUTTON_DEFAULT", (i % 3) * 106, (i / 3) * 24, 102, 22, hidden,
                                     look(i) + keysOf(name));
        }
        return Element("LABEL", card, 0, 0, 320, 48, tabs);
    };
    // The ware type lists are empty in the bundled data: their tabs stay
    // hidden until a list gains a ware the player knows.
    const std::string tabs = Element(
        "LABEL", p + "TABS", 0, 0, 380, 48,
        Element("CARDLAYOUT", p + "TAB_SORTING", 0, 0, 320, 48,
                tabRow(p + "TABS_CIVLEVEL", panel.m_CivTab, 6, false,
                       [](int32 i) { return Caption(kCivTabTexts[i]); }) +
                    tabRow(p + "TABS_WARETYPE", panel.m_TypeTab, 5, true, [](int32) { return std::string(); })) +
            DefinitionWindow("BUTTON", p + "TOGGLE_CATEGORIES", "BUTTON_DEFAULT", 324, 0, 56, 46, false,
                             Caption(kWarehouseSortingText) + keysOf(p + "TOGGLE_CATEGORIES")));
    constexpr int32 kRowWidth = 186;
    constexpr int32 kRowHeight = 36;
    std::string separators;
    std::string rows;
    // The unload form's buttons lie on the unload card, which shows without
    // the ware rows' card.
    std::string unloadButtons;
    for (int32 s = 1; s <= 20; ++s) {
        const std::string n = std::to_string(s);
        separators += Element("LABEL", panel.m_Separator + n, 0, 0, kRowWidth, kRowHeight,
                              background("panel.bg2") + "<HIDDEN>1</HIDDEN>\n");
        std::string row = Element("LABEL", panel.m_RowBackground + n, 0, 0, kRowWidth, kRowHeight,
                                  background("button.bg2") + "<ZORDER>-1</ZORDER>\n");
        for (size_t b = 0; b < panel.m_Buttons.size(); ++b) {
            const std::string name = panel.m_Buttons[b] + n;
            std::string keys = keysOf(name) + WareToolTip();
            const bool unload = panel.m_Buttons[b] == "POPUP_WARESVIEW_UNLOAD_WARE_BTN";
            // The strategy map's ware choice: the clicked ware becomes the slot's.
            if (panel.m_Buttons[b] == "POPUP_WARESVIEW_WARE_STRATEGYBTN" ||
                panel.m_Buttons[b] == "POPUP_WARESVIEW_UNLOAD_WARE_BTN")
                keys += Handler("OnLeftClick", {{"SELECT_TRADEROUTE_WARE", ""}});
            std::string templ = "BUTTON_DEFAULT";
            if (keys.rfind("<TEMPLATE_REF_ID>", 0) == 0)
                templ.clear();
            else if (b == 0)
                templ = p == "WAREHOUSEMENU_" ? "WAREHOUSE_WARE_PANEL_DEFAULT" : "WAREHOUSE_WARE_PANEL_POPUP";
            if (unload)
                unloadButtons += DefinitionWindow("BUTTON", name, templ, 0, 0, 32, 32, true, keys);
            else
                row += DefinitionWindow("BUTTON", name, templ, 2, 2, 32, 32, b != 0, keys);
        }
        row += Element("LABEL", panel.m_Value + n, 38, 2, 106, 18,
                       "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n") +
               BoundWindow({"CGUIWndProgressBar", panel.m_Bar + n, "", keysOf(panel.m_Bar + n)}, 38, 22, 106, 10) +
               Element("LABEL", panel.m_Up + n, 150, 10, 14, 14, background(kTendencyUpLayout)) +
               Element("LABEL", panel.m_Down + n, 168, 10, 14, 14, background(kTendencyDownLayout));
        rows += DefinitionWindow("LABEL", panel.m_Row + n, "", 0, 0, kRowWidth, kRowHeight, true, row);
    }
    const std::string box = "<LINE_ORDER>0</LINE_ORDER>\n<LINECOLUMNCOUNT>2</LINECOLUMNCOUNT>\n<XSPACE>4</XSPACE>\n"
                            "<YSPACE>2</YSPACE>\n";
    std::string wareBoxes = Element("BOXLAYOUT", p + "WARES_BOX", 2, 0, 376, 378, box + rows);
    // The popup's unload view lists its wares in a box of its own on a
    // second card.
    if (!panel.m_WareCards.empty())
        wareBoxes = Element("CARDLAYOUT", panel.m_WareCards, 0, 0, 380, 378,
                            wareBoxes + Element("BOXLAYOUT", panel.m_UnloadBox, 2, 0, 376, 378,
                                                "<LINE_ORDER>0</LINE_ORDER>\n<LINECOLUMNCOUNT>8</LINECOLUMNCOUNT>\n"
                                                "<XSPACE>4</XSPACE>\n<YSPACE>4</YSPACE>\n" +
                                                    unloadButtons));
    const std::string sorting = p == "WAREHOUSEMENU_" ? "WARES_SORTING" : "SORTING";
    const std::string wares = Element(
        "CARDLAYOUT", p + sorting, 0, 52, 380, 378,
        Element("LABEL", p + "WARE_PANEL", 0, 0, 380, 378,
                Element("BOXLAYOUT", p + "WARES_BACKGROUNDBOX", 2, 0, 376, 378,
                        box + "<ZORDER>-1</ZORDER>\n" + separators) +
                    wareBoxes));
    return tabs + wares;
}

// A card's windows by name, each taken once with the keys the menu's table
// gave it; the names taken are remembered so that the rest can be rowed.
class CCardWindows
{
public:
    explicit CCardWindows(const std::vector<SMenuWindow>& windows) : m_Windows(windows) {}
    // The window at its place, hidden when the menu shows it only once filled.
    std::string Place(const std::string& name, int32 left, int32 top, int32 width, int32 height,
                      const std::string& inside = std::string(), bool hidden = false)
    {
        m_Taken.push_back(name);
        SMenuWindow window{"CGUIWndLabel", name, ""};
        for (const SMenuWindow& known : m_Windows)
            if (known.m_Name == name)
                window = known;
        // A template of the window's own stays its first key.
        window.m_Keys += (hidden ? "<HIDDEN>1</HIDDEN>\n" : "") + inside;
        return BoundWindow(window, left, top, width, height);
    }
    const std::vector<std::string>& Taken() const { return m_Taken; }

private:
    const std::vector<SMenuWindow>& m_Windows;
    std::vector<std::string> m_Taken;
};

constexpr int32 kPassiveAmountText = 153595;
constexpr int32 kPassivePriceText = 153596;
constexpr int32 kPassiveBuyText = 153506;
constexpr int32 kPassiveSellText = 153507;

const std::string& FieldText()
{
    static const std::string field = "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n";
    return field;
}

std::string BackgroundOf(const char* layout, int32 zOrder)
{
    return std::string("<BACKGROUND>data/config/gui/backgrounds/") + layout + "</BACKGROUND>\n" +
           (zOrder != 0 ? "<ZORDER>" + std::to_string(zOrder) + "</ZORDER>\n" : std::string());
}

// The item card: sixteen item slots in four rows on their backgrounds, the
// page buttons, and the three sockets with their progress rings. Slots,
// sockets and their marks show once the menu puts an item there.
std::string WarehouseItemsCard(CCardWindows& card)
{
    std::string cells;
    for (int32 k = 0; k < 16; ++k) {
        const std::string n = std::to_string(k + 1);
        const int32 x = 4 + (k % 4) * 94;
        const int32 y = 4 + (k / 4) * 60;
        cells += card.Place("WHSEMENU_ITEM_BG" + n, x, y, 90, 56, BackgroundOf("button.bg2", -1)) +
                 card.Place("WAREHOUSE_ITEM_SLOT" + n, x + 2, y + 4, 48, 48, "", true) +
                 card.Place("WAREHOUSE_ITEM_SLOT_ITEMTYPE_ICON" + n, x + 54, y + 4, 20, 20, "", true) +
                 card.Place("WAREHOUSE_ITEM_AMOUNT" + n, x + 54, y + 28, 34, 20, FieldText(), true);
    }
    std::string sockets;
    for (int32 k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k + 1);
        const int32 x = 20 + k * 120;
        sockets += card.Place("WAREHOUSE_ITEM_SOCKET_BG" + n, x, 292, 100, 100, BackgroundOf("button.bg2", -1)) +
                   card.Place("WAREHOUSE_ITEM_SOCKET" + n, x + 10, 302, 80, 80, "", true) +
                   card.Place("WAREHOUSE_ITEM_SOCKET_PROGRESS" + n, x + 10, 302, 80, 80, "<ZORDER>1</ZORDER>\n") +
                   card.Place("WAREHOUSE_ITEM_SOCKET_ITEMTYPE_ICON" + n, x + 72, 294, 24, 24, "<ZORDER>2</ZORDER>\n",
                              true);
    }
    return card.Place("WAREHOUSEMENU_ITEM_PANEL_BG", 0, 0, 380, 248, BackgroundOf("panel.bg2", -1)) +
           card.Place("WAREHOUSEMENU_ITEM_PANEL", 0, 0, 380, 248, cells) +
           card.Place("WHSEMENU_ITEMS_PAGE_UP", 160, 254, 100, 30, Caption(kItemsBackText)) +
           card.Place("WHSEMENU_ITEMS_PAGE_DOWN", 270, 254, 100, 30, Caption(kItemsNextText)) + sockets;
}

// The passive trade card: eight trade slot rows (icon, amount, the stock bar
// over the target bar, the target slider) shown for the slots that hold a ware, the
// buy and sell buttons of a new slot, and the trade history's ten lines.
std::string WarehousePassiveCard(CCardWindows& card)
{
    std::string rows;
    for (int32 k = 0; k < 8; ++k) {
        const std::string n = std::to_string(k + 1);
        const int32 y = k * 30;
        const std::string inside =
            card.Place("WHSEMENU_PASSIVE_WARE_ICONBUTTON" + n, 2, 1, 28, 28) +
            card.Place("WHSEMENU_PASSIVE_WARE_AMOUNT" + n, 34, 1, 120, 16, FieldText()) +
            card.Place("WHSEMENU_PASSIVE_WARE_AMOUNT_BAR" + n, 34, 18, 120, 5) +
            card.Place("WHSEMENU_PASSIVE_WARE_AMOUNT_BG_BAR" + n, 34, 23, 120, 5) +
            card.Place("WHSEMENU_PASSIVE_WARE_AMOUNT_SLIDER" + n, 160, 3, 210, 24);
        rows += card.Place("WHSEMENU_PASSIVE_WARE_BG" + n, 0, y, 380, 28, BackgroundOf("panel.bg2", -2), true) +
                card.Place("WHSEMENU_PASSIVE_WARE_BG_PANEL" + n, 0, y, 380, 28, BackgroundOf("button.bg2", -1), true) +
                card.Place("WHSEMENU_PASSIVE_WARE_PANEL" + n, 0, y, 380, 28, inside, true);
    }
    std::string history;
    for (int32 k = 0; k < 10; ++k) {
        const std::string n = std::to_string(k + 1);
        history += card.Place("TRADE_HISTORY_ENTRY_PANEL" + n, 0, k * 16, 380, 16,
                              card.Place("TRADE_HISTORY_TRADEPARTNER" + n, 0, 0, 120, 16, FieldText()) +
                                  card.Place("TRADE_HISTORY_SUMMANDS" + n, 122, 0, 80, 16, FieldText()) +
                                  card.Place("TRADE_HISTORY_RESULT" + n, 204, 0, 60, 16, FieldText()) +
                                  card.Place("TRADE_HISTORY_TOLL_ENTRY" + n, 266, 0, 56, 16, FieldText()) +
                                  card.Place("TRADE_HISTORY_TOLL_SUMMANDS" + n, 324, 0, 56, 16, FieldText()));
    }
    return card.Place("WHSEMENU_PASSIVETRADE", 0, 0, 380, 240, rows) +
           card.Place("WHSEMENU_PASSIVE_NEWWARE_PANEL", 0, 242, 380, 34,
                      card.Place("WHSEMENU_PASSIVE_NEWWARE_PLUS", 10, 2, 120, 30, Caption(kPassiveBuyText)) +
                          card.Place("WHSEMENU_PASSIVE_NEWWARE_MINUS", 140, 2, 120, 30, Caption(kPassiveSellText))) +
           card.Place("WAREHOUSEMENU_TRADE_HISTORY_PANEL", 0, 278, 380, 162, history);
}

constexpr int32 kWaresPopupHeaderText = 153511;
// The strategy map's slider panel lies under the wares, not over their
// buttons: the map's form of the popup is taller by it.
constexpr int32 kWaresPopupSliderTop = 484;
constexpr int32 kWaresPopupSliderHeight = 170;

// The wares view popup: its header over the wares panel, and the strategy
// map's slider panel, which that map fills and shows over the wares.
std::string WaresPopup(const std::vector<SMenuWindow>& windows)
{
    CCardWindows popup(windows);
    std::vector<std::string> placed = WaresPanelNames(PopupWaresNames());
    std::string slider;
    int32 index = 0;
    for (const SMenuWindow& window : windows)
        if (window.m_Name.rfind("WARE_POPUP_SLIDER", 0) == 0) {
            slider += popup.Place(window.m_Name, (index % 4) * 94, 2 + (index / 4) * 27, 90, 25, FieldText());
            ++index;
        }
    const std::string inside =
        popup.Place("POPUP_WARESVIEW_HEADER", 10, 6, 380, 32,
                    "<TEXTSETTING>\n<TEXTGUID>" + std::to_string(kWaresPopupHeaderText) +
                        "</TEXTGUID>\n<FONT>Header</FONT>\n</TEXTSETTING>\n") +
        popup.Place("POPUP_WARESVIEW_PANEL", 10, 40, 380, 440,
                    popup.Place("POPUP_WARESVIEW_WARES_PANEL", 0, 0, 380, 440,
                                WaresPanel(windows, PopupWaresNames()))) +
        popup.Place("POPUP_WARESVIEW_SLIDER_PANEL", 10, kWaresPopupSliderTop, 380, kWaresPopupSliderHeight,
                    "<ZORDER>1</ZORDER>\n" + SliderPanelBindings("WARE_POPUP_SLIDER") +
                        slider,
                    true);
    placed.insert(placed.end(), popup.Taken().begin(), popup.Taken().end());
    placed.push_back("POPUP_WARES_VIEW");
    return "<FRAME>\n<ACCESSID>POPUP_WARES_VIEW</ACCESSID>\n<PATHID>PopupWaresView</PATHID>\n"
           "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
           MenuExtent(440, 200, 400, 500) + "<HIDDEN>1</HIDDEN>\n<ZORDER>210</ZORDER>\n" +
           // The popup's one sorting card shows before the rows are filled.
           Handler("OnShow", {{"SELECT_CARD_IN_CARDLAYOUT", "POPUP_WARESVIEW_SORTING;POPUP_WARESVIEW_WARE_PANEL;0"},
                              {"UPDATE_WAREHOUSE_POPUP", ""}}) +
           Handler("OnRender", {{"UPDATE_WAREHOUSE_POPUP", ""}}) + inside + RowsOf(windows, placed, 486, 400) +
           "</FRAME>\n";
}

// The modifier popup of a passive trade slot: the slot's ware panel at the
// top (the menu moves the popup so that it lies over the row), the two tabs,
// their cards with the sliders over their bars, and the thumb's figure.
std::string PassiveTradeModifierPopup(const std::vector<SMenuWindow>& windows)
{
    const auto place = [&](const char* name, int32 left, int32 top, int32 width, int32 height, const std::string& inside) {
        return NestedWindow(windows, name, left, top, width, height, inside);
    };
    const std::string above = "<ZORDER>1</ZORDER>\n";
    const std::string ware =
        place("POPUP_PASSIVE_WARE_PANEL", 10, 10, 380, 44,
              place("POPUP_PASSIVE_WARE_ICONBUTTON", 4, 4, 36, 36, "") +
                  place("POPUP_PASSIVE_WARE_AMOUNT", 48, 2, 120, 20, "") +
                  place("POPUP_PASSIVE_WARE_AMOUNT_BG_BAR", 48, 26, 180, 12, "") +
                  place("POPUP_PASSIVE_WARE_AMOUNT_BAR", 48, 26, 180, 12, above) +
                  place("POPUP_PASSIVE_WARE_AMOUNT_SLIDER", 240, 12, 130, 20, ""));
    const std::string tabs = place("POPUP_PASSIVE_TRADE_AMOUNT_TAB", 10, 64, 130, 30, "") +
                             place("POPUP_PASSIVE_TRADE_MONEY_TAB", 150, 64, 130, 30, "");
    const std::string cards = place(
        "POPUP_PASSIVE_TRADE_CARDS", 10, 100, 380, 80,
        place("POPUP_PASSIVE_TRADE_AMOUNT_CARD", 0, 0, 380, 80,
              place("PASSIVE_TRADE_SLIDER_BACKGROUND", 10, 10, 360, 16, "") +
                  place("PASSIVE_TRADE_SLIDER_FOREGROUND", 10, 10, 360, 16, above) +
                  place("POPUP_PASSIVE_TRADE_AMOUNT_SLIDER", 10, 40, 360, 24, "")) +
            place("POPUP_PASSIVE_TRADE_MONEY_CARD", 0, 0, 380, 80,
                  place("POPUP_PASSIVE_TRADE_PRICE_SLIDER_BACKGROUND", 10, 10, 360, 16, "") +
                      place("POPUP_PASSIVE_TRADE_PRICE_SLIDER", 10, 40, 360, 24, "")));
    const std::string thumb = place("POPUP_PASSIVE_TRADE_SLIDER_THUMB_PANEL", 10, 190, 130, 30,
                                    place("POPUP_PASSIVE_TRADE_SLIDER_THUMB_TEXT", 4, 4, 122, 22, ""));
    return "<FRAME>\n<ACCESSID>POPUP_PASSIVE_TRADE_MODIFIER</ACCESSID>\n<PATHID>PopupPassiveTradeModifier</PATHID>\n"
           "<TEMPLATE_REF_ID>FRAME_DEFAULT</TEMPLATE_REF_ID>\n" +
           MenuExtent(440, 200, 400, 230) + "<HIDDEN>1</HIDDEN>\n<ZORDER>210</ZORDER>\n" +
           Handler("OnShow", {{"UPDATE_PASSIVE_WARE_POPUP", ""}}) + ware + tabs + cards + thumb + "</FRAME>\n";
}

bool WriteWarehouseMenu(const std::filesystem::path& root)
{
    if (!WriteFlatLayout(root, "final/objectmenus/objectmenu_warehouse.bg2", {{"Background", 1, 6}}))
        return false;
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    std::filesystem::create_directories(folder);
    const auto templateFile = [&](const std::string& name, const std::string& keys) {
        return WriteTemplateFile(folder, name, keys);
    };
    for (const SWarehouseFrame& frame : kWarehouseFrames) {
        // Applying a frame template keeps the menu's background.
        if (!templateFile(frame.m_Template,
                          "<BACKGROUND>data/config/gui/backgrounds/final/objectmenus/objectmenu_warehouse.bg2</BACKGROUND>\n" +
                              MenuExtent(frame.m_Left, kWarehouseTop, kWarehouseWidth, kWarehouseHeight)))
            return false;
    }
    // The strategy map's form lies over the map (the map's frame stands at
    // 1100); the passive trade's keeps the menus' order.
    if (!templateFile("WARESPOPUP_STRATEGYMAP_FRAME",
                      MenuExtent(440, 200, 400, kWaresPopupSliderTop + kWaresPopupSliderHeight + 6) +
                          "<ZORDER>1150</ZORDER>\n") ||
        !templateFile("WARESPOPUP_PASSIVETRADE_FRAME", MenuExtent(60, 200, 400, 500) + "<ZORDER>210</ZORDER>\n") ||
        !templateFile("ITEM_WAREHOUSE_BUTTON",
                      "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n<IS_DRAGGABLE>1</IS_DRAGGABLE>\n") ||
        !templateFile("ITEM_WAREHOUSE_SOCKET_TEMPLATE",
                      "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n<IS_DRAGGABLE>1</IS_DRAGGABLE>\n") ||
        !templateFile("ITEM_WAREHOUSE_DRAGDROP_BUTTON",
                      "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n<IS_DRAGGABLE>1</IS_DRAGGABLE>\n"))
        return false;

    std::vector<SMenuWindow> warehouse = TableWindows(
        [](std::vector<SMenuWindow>& windows) { QUOR_WAREHOUSE_MENU_ELEMENTS(QUOR_GEN_OM_NAMED, QUOR_GEN_OM_FAMILY) });
    // The wares card's events: the tabs of both sortings pick their ware
    // list, the toggle switches the sorting, a load button opens the
    // transfer popup. The ware buttons take their templates at each fill.
    for (SMenuWindow& window : warehouse) {
        const std::string& name = window.m_Name;
        for (const char* stem : {"WAREHOUSEMENU_CIVTAB", "WAREHOUSEMENU_TYPETAB"})
            if (name.rfind(stem, 0) == 0 && name.size() > std::strlen(stem))
                window.m_Keys = "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n<GROUP>" + std::string(stem) + "_GROUP</GROUP>\n" +
                                Handler("OnLeftClick", {{"SELECT_WARES_CATEGORY",
                                                         std::to_string(std::stoi(name.substr(std::strlen(stem))) - 1)}});
        if (name == "WAREHOUSEMENU_TOGGLE_CATEGORIES")
            window.m_Keys = "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n" + Handler("OnLeftClick", {{"TOGGLE_WARE_SORTING", ""}});
        // The stock bars fill in flat green over their track.
        if (name.rfind("WHSE_AMOUNT_BAR", 0) == 0)
            window.m_Keys = "<BACKGROUND>data/config/gui/backgrounds/final/objectmenus/warehouseamountgreen.bg2</BACKGROUND>\n";
        if (name.rfind("WHSE_WARE_LOADBTN", 0) == 0)
            window.m_Keys = Handler("OnLeftClick", {{"INITIALISE_TRANSFER_POPUP", "0; " + name + "; -1; -1"}});
        // The item card: the item buttons put their item into a socket, a
        // socket uses its item, the fertility and radial buttons pick the
        // target, the confirmation uses the remembered socket.
        const auto numberAfter = [&](const char* stem) { return std::stoi(name.substr(std::strlen(stem))); };
        if (name.rfind("WAREHOUSE_ITEM_SLOT", 0) == 0 && name.find("ITEMTYPE") == std::string::npos)
            window.m_Keys = "<TEMPLATE_REF_ID>ITEM_WAREHOUSE_BUTTON</TEMPLATE_REF_ID>\n" +
                            Handler("OnLeftClick", {{"ADD_WAREHOUSE_ITEM", std::to_string(numberAfter("WAREHOUSE_ITEM_SLOT") - 1)}});
        if (name.rfind("WAREHOUSE_ITEM_SOCKET", 0) == 0 && name.size() == std::strlen("WAREHOUSE_ITEM_SOCKET") + 1)
            window.m_Keys = "<TEMPLATE_REF_ID>ITEM_WAREHOUSE_SOCKET_TEMPLATE</TEMPLATE_REF_ID>\n<TOGGLEBUTTON>1</TOGGLEBUTTON>\n" +
                            Handler("OnLeftClick",
                                    {{"ACTIVATE_WAREHOUSE_ITEM", std::to_string(numberAfter("WAREHOUSE_ITEM_SOCKET") - 1)}});
        for (int32 socket = 1; socket <= 4; ++socket) {
            const std::string stem = "WAREHOUSE_ITEM_SOCKET_FERTILITY" + std::to_string(socket) + "_";
            if (name.rfind(stem, 0) == 0)
                window.m_Keys = Handler("OnLeftClick", {{"SELECT_FERTILITY", std::to_string(socket - 1) + "; " +
                                                                                 std::to_string(numberAfter(stem.c_str()) - 1)},
                                                        {"SETVISIBLE", "WAREHOUSE_ITEM_SOCKET_FERTILITY_PANEL" +
                                                                           std::to_string(socket) + ";false"}});
        }
        if (name.rfind("WAREHOUSE_ITEM_SOCKET_RADIALMENU_BUTTON", 0) == 0)
            window.m_Keys = Handler("OnLeftClick", {{"SELECT_ITEM_SUBMENU",
                                                     std::to_string(numberAfter("WAREHOUSE_ITEM_SOCKET_RADIALMENU_BUTTON") - 1)},
                                                    {"SETVISIBLE", "WAREHOUSE_ITEM_SOCKET_RADIALMENU_PANEL;false"}});
        if (name == "WHSEMENU_ITEMS_PAGE_UP" || name == "WHSEMENU_ITEMS_PAGE_DOWN")
            window.m_Keys = Handler("OnLeftClick", {{name == "WHSEMENU_ITEMS_PAGE_UP" ? "PAGELAYOUT_PREVPAGE" : "PAGELAYOUT_NEXTPAGE",
                                                     "WHSEMENU_LAYOUT"}});
        // Both answers of the use confirmation close its panel; the target
        // panels close once a target is picked.
        const std::pair<std::string, std::string> closeConfirmation = {"SETVISIBLE",
                                                                       "WAREHOUSE_ITEM_USECONFIRMATION_PANEL;false"};
        if (name == "WAREHOUSE_ITEM_CONFIRM")
            window.m_Keys = Caption(kTextYes) +
                            Handler("OnLeftClick", {{"ACTIVATE_WAREHOUSE_ITEM_WITHOUT_CONFIRMATION", "-1"}, closeConfirmation});
        if (name == "WAREHOUSE_ITEM_CANCEL")
            window.m_Keys = Caption(kTextNo) + Handler("OnLeftClick", {closeConfirmation});
        // The passive rows: the icon opens the modifier popup on the row, the
        // slider sets the row's target.
        if (name.rfind("WHSEMENU_PASSIVE_WARE_ICONBUTTON", 0) == 0)
            window.m_Keys = Handler("OnLeftClick", {{"MODIFY_PASSIVE_WARE_SLOT",
                                                     std::to_string(numberAfter("WHSEMENU_PASSIVE_WARE_ICONBUTTON") - 1)}});
        if (name.rfind("WHSEMENU_PASSIVE_WARE_AMOUNT_SLIDER", 0) == 0)
            window.m_Keys = Handler("OnChangeValue", {{"MODIFY_PASSIVE_WARE",
                                                       std::to_string(numberAfter("WHSEMENU_PASSIVE_WARE_AMOUNT_SLIDER") - 1)}});
        // The new-ware buttons of the passive trade card: buy (0) and sell (1).
        if (name == "WHSEMENU_PASSIVE_NEWWARE_PLUS" || name == "WHSEMENU_PASSIVE_NEWWARE_MINUS")
            window.m_Keys = "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n" +
                            Handler("OnLeftClick", {{"SET_PASSIVE_TRADE_TYPE", name == "WHSEMENU_PASSIVE_NEWWARE_PLUS" ? "0" : "1"}});
    }
    // The ware slots and the tabs first: their rows lie in the wares card's
    // reach, not under the status panel below it.
    std::stable_partition(warehouse.begin(), warehouse.end(), [](const SMenuWindow& window) {
        return window.m_Name.rfind("WHSE_", 0) == 0 || window.m_Name.rfind("WHSEMENU_PASSIVE_NEWWARE", 0) == 0 ||
               window.m_Name.rfind("WAREHOUSEMENU_CIVTAB", 0) == 0 ||
               window.m_Name.rfind("WAREHOUSEMENU_TYPETAB", 0) == 0 || window.m_Name == "WAREHOUSEMENU_TOGGLE_CATEGORIES";
    });
    const std::string wareButton =
        "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n<IS_DRAGGABLE>1</IS_DRAGGABLE>\n" + WareToolTip();
    for (const char* name : {"WAREHOUSE_WARE_PANEL_DEFAULT", "WAREHOUSE_WARE_PANEL_DEFAULT_TRADECURSOR", "WAREHOUSE_WARE_PANEL_LOAD",
                             "WAREHOUSE_WARE_PANEL_POPUP", "WAREHOUSE_WARE_PANEL_POPUP_SELL", "WAREHOUSE_WARE_PANEL_STRATEGYMAP",
                             "WAREHOUSE_WARE_PANEL_STRATEGYMAP_SELL"})
        if (!templateFile(name, wareButton))
            return false;
    // The passive trade's looks by direction: green for buying, red for
    // selling (the price bar the other way round). They carry looks only,
    // never steps, positions, maxima or values, which the menu sets.
    constexpr const char* kGreen = "3186752";  // 0x30A040
    constexpr const char* kRed = "12595232";   // 0xC03020
    constexpr const char* kDarkGreen = "1335328";  // 0x146020
    constexpr const char* kDarkRed = "6295568";    // 0x601010
    const auto sliderLook = [](const char* colour) {
        return std::string("<BACKGROUND>data/config/gui/backgrounds/slider.bg2</BACKGROUND>\n<THUMBCOLOR>") + colour +
               "</THUMBCOLOR>\n<SCALECOLOR>" + colour + "</SCALECOLOR>\n";
    };
    // The bars' fill in flat green or red cells over the usual track.
    const char* kGreenBars = "final/objectmenus/warehouseamountgreen.bg2";
    const char* kRedBars = "final/objectmenus/warehouseamountred.bg2";
    if (!WriteFlatLayout(root, kTendencyUpLayout, {{"Background", 2, 0}}) ||
        !WriteFlatLayout(root, kTendencyDownLayout, {{"Background", 1, 0}}) ||
        !WriteFlatLayout(root, kGreenBars, {{"PB_Background", 2, 4}, {"PB_Bar", 2, 0}}) ||
        !WriteFlatLayout(root, kRedBars, {{"PB_Background", 2, 4}, {"PB_Bar", 1, 0}}))
        return false;
    const auto barLook = [&](const char* colour, bool green) {
        return std::string("<BACKGROUND>data/config/gui/backgrounds/") + (green ? kGreenBars : kRedBars) +
               "</BACKGROUND>\n<BARCOLOR>" + colour + "</BARCOLOR>\n";
    };
    const std::string iconLook = "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n";
    const std::vector<std::pair<const char*, std::string>> passiveLooks = {
        {"WAREHOUSE_PASSIVE_WARE_PANEL", iconLook},
        {"WAREHOUSE_PASSIVE_WARE_PANEL_SELL", iconLook},
        {"WAREHOUSE_AMOUNT_SLIDER_GREEN", sliderLook(kGreen)},
        {"WAREHOUSE_AMOUNT_SLIDER_RED", sliderLook(kRed)},
        {"WAREHOUSE_AMOUNT_BAR_LIGHT_GREEN", barLook(kGreen, true)},
        {"WAREHOUSE_AMOUNT_BAR_LIGHT_RED", barLook(kRed, false)},
        {"WAREHOUSE_AMOUNT_BAR_DARK_GREEN", barLook(kDarkGreen, true)},
        {"WAREHOUSE_AMOUNT_BAR_DARK_RED", barLook(kDarkRed, false)},
        {"PASSIVE_TRADE_MODIFIER_WARE", iconLook},
        {"PASSIVE_TRADE_MODIFIER_WARE_SELL", iconLook},
        {"WAREHOUSE_AMOUNT_SLIDER_GREEN_MODIFIER", sliderLook(kGreen)},
        {"WAREHOUSE_AMOUNT_SLIDER_RED_MODIFIER", sliderLook(kRed)},
        {"PASSIVE_TRADE_POPUP_SLIDER_BG_GREEN", barLook(kDarkGreen, true)},
        {"PASSIVE_TRADE_POPUP_SLIDER_BG_RED", barLook(kDarkRed, false)},
        {"PASSIVE_TRADE_POPUP_SLIDER_FG_GREEN", barLook(kGreen, true)},
        {"PASSIVE_TRADE_POPUP_SLIDER_FG_RED", barLook(kRed, false)},
        {"PASSIVE_TRADE_POPUP_SLIDER_GREEN", sliderLook(kGreen)},
        {"PASSIVE_TRADE_POPUP_SLIDER_RED", sliderLook(kRed)},
        {"PASSIVE_TRADE_POPUP_PRICE_SLIDER", sliderLook(kGreen)},
        {"PASSIVE_TRADE_POPUP_PRICE_SLIDER_SELL", sliderLook(kRed)},
        {"PASSIVETRADE_PRICE_SLIDER_RED_TOP", barLook(kRed, false)},
        {"PASSIVETRADE_PRICE_SLIDER_GREEN_TOP", barLook(kGreen, true)},
    };
    for (const auto& [name, keys] : passiveLooks)
        if (!templateFile(name, keys))
            return false;
    std::vector<SMenuWindow> wares = TableWindows(
        [](std::vector<SMenuWindow>& windows) { QUOR_POPUP_WARES_VIEW_ELEMENTS(QUOR_GEN_OM_NAMED, QUOR_GEN_OM_FAMILY) });
    // The popup's ware buttons of a passive trade slot pick the ware; they
    // and the slots' texts lie first, in the frame's reach.
    for (SMenuWindow& window : wares)
        if (window.m_Name.rfind("POPUP_WARESVIEW_WARE_PASSIVEBTN", 0) == 0)
            window.m_Keys = Handler("OnLeftClick", {{"SELECT_PASSIVE_TRADE_WARE", ""}});
    std::stable_partition(wares.begin(), wares.end(), [](const SMenuWindow& window) {
        for (const char* stem : {"POPUP_WARESVIEW_WARE_PASSIVEBTN", "POPUP_WARESVIEW_WARE_PANEL", "POPUP_WARESVIEW_AMOUNT_"})
            if (window.m_Name.rfind(stem, 0) == 0)
                return true;
        return false;
    });
    std::vector<SMenuWindow> passive = TableWindows([](std::vector<SMenuWindow>& windows) {
        QUOR_POPUP_PASSIVE_TRADE_MODIFIER_ELEMENTS(QUOR_GEN_OM_NAMED, QUOR_GEN_OM_FAMILY)
    });
    // The modifier popup's sliders set the edited slot's target or price.
    for (SMenuWindow& window : passive)
        if (window.m_Name == "POPUP_PASSIVE_TRADE_AMOUNT_SLIDER" || window.m_Name == "POPUP_PASSIVE_TRADE_PRICE_SLIDER")
            window.m_Keys = Handler("OnChangeValue", {{"MODIFY_PASSIVE_WARE", "-1"}});
    // The modifier popup's looks: its tabs' names, its cards' and panel's
    // frames, the slot's ware (the menu sets the edited one) and the fields
    // the menu writes.
    const std::map<std::string, std::string> modifierLooks = {
        {"POPUP_PASSIVE_TRADE_AMOUNT_TAB", Caption(kPassiveAmountText)},
        {"POPUP_PASSIVE_TRADE_MONEY_TAB", Caption(kPassivePriceText)},
        {"POPUP_PASSIVE_TRADE_AMOUNT_CARD", kFrameLook},
        {"POPUP_PASSIVE_TRADE_MONEY_CARD", kFrameLook},
        {"POPUP_PASSIVE_TRADE_SLIDER_THUMB_PANEL", kFrameLook},
        {"POPUP_PASSIVE_WARE_PANEL", kFrameLook},
        {"POPUP_PASSIVE_TRADE_SLIDER_THUMB_TEXT", FieldText()},
        {"POPUP_PASSIVE_WARE_AMOUNT", FieldText()},
        {"POPUP_PASSIVE_WARE_ICONBUTTON", IconKey(kBuildMaterialIcon)},
    };
    for (SMenuWindow& window : passive)
        if (const auto look = modifierLooks.find(window.m_Name); look != modifierLooks.end())
            window.m_Keys = look->second + window.m_Keys;
    // The modifier popup's two tabs show the amount (1) and the money (2) card.
    for (SMenuWindow& window : passive)
        if (window.m_Name == "POPUP_PASSIVE_TRADE_AMOUNT_TAB" || window.m_Name == "POPUP_PASSIVE_TRADE_MONEY_TAB")
            window.m_Keys += "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n" +
                            Handler("OnLeftClick", {{"SET_PASSIVE_TRADE_CARD",
                                                     window.m_Name == "POPUP_PASSIVE_TRADE_AMOUNT_TAB" ? "1" : "2"}});

    // The tab buttons: one group, each selects its card.
    const auto tab = [&](const char* name, const char* card, int32 left, int32 text) {
        return std::string("<BUTTON>\n<ACCESSID>") + name + "</ACCESSID>\n" +
               "<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" + MenuExtent(left, 10, 110, 40) + Caption(text) +
               "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n<GROUP>WAREHOUSEMENU_TAB_GROUP</GROUP>\n" +
               Handler("OnLeftClick", {{"SELECT_WAREHOUSE_CARD", card}}) + "</BUTTON>\n";
    };
    const auto plainButton = [&](const char* name, int32 left, int32 top, int32 width, int32 height,
                                 const std::vector<std::pair<std::string, std::string>>& click, int32 icon) {
        std::string text = std::string("<BUTTON>\n<ACCESSID>") + name + "</ACCESSID>\n" +
                           "<TEMPLATE_REF_ID>BUTTON_DEFAULT</TEMPLATE_REF_ID>\n" +
                           MenuExtent(left, top, width, height) + "<ICONGUID>" + std::to_string(icon) + "</ICONGUID>\n";
        if (!click.empty())
            text += Handler("OnLeftClick", click);
        return text + "</BUTTON>\n";
    };
    const auto container = [&](const char* keyword, const char* name, int32 left, int32 top, int32 width,
                               int32 height, const std::string& inside) {
        return std::string("<") + keyword + ">\n<ACCESSID>" + name + "</ACCESSID>\n" +
               MenuExtent(left, top, width, height) + inside + "</" + keyword + ">\n";
    };
    const std::vector<std::string> placed = {
        "OBJECTMENU_WAREHOUSE",
        "WAREHOUSE_WARESVIEW",
        "WAREHOUSEMENU_ITEMS",
        "WAREHOUSEMENU_PASSIVETRADE",
        "WAREHOUSEMENU_MAIN_CARDS",
        "WAREHOUSEMENU_WARES_PANEL",
        "WHSEMENU_ITEMS_PANEL",
        "WHSEMENU_PASSIVETRADE_PANEL",
        "WAREHOUSE_OBJECT_BUTTON_CARDS",
        "WAREHOUSE_OBJECT_BUTTON",
        "WAREHOUSE_SINGLE_BUTTON_CARD",
        "WAREHOUSE_OBJECTMENU_SINGLE_BUTTON",
        "WAREHOUSE_SPLIT_BUTTON_CARD",
        "WAREHOUSE_OBJECTMENU_SPLIT_FIRST_BUTTON",
        "WAREHOUSE_OBJECTMENU_SPLIT_SECOND_BUTTON",
        "WAREHOUSE_OBJECTMENU_UPGRADE_BUTTON",
        "WAREHOUSE_OBJECTMENU_TRADE_BUTTON",
        "WAREHOUSEMENU_NAME_LABEL",
        "WAREHOUSE_STATUS_PANEL",
        "WAREHOUSEMENU_MAIN_PANEL",
    };
    // The item card holds the items and sockets, the passive trade card its
    // rows and the trade history; the rest lies on the wares card.
    const auto onCard = [](const std::string& name) {
        for (const char* stem : {"WAREHOUSE_ITEM_", "WHSEMENU_ITEM", "WAREHOUSEMENU_ITEM_PANEL"})
            if (name.rfind(stem, 0) == 0)
                return 1;
        for (const char* stem : {"WHSEMENU_PASSIVE", "TRADE_HISTORY_", "WAREHOUSEMENU_TRADE_HISTORY_PANEL"})
            if (name.rfind(stem, 0) == 0)
                return 2;
        return 0;
    };
    std::vector<SMenuWindow> cardWindows[3];
    for (const SMenuWindow& window : warehouse)
        cardWindows[onCard(window.m_Name)].push_back(window);
    // The item card's target panels hold their buttons and start hidden; the
    // menu shows them (the confirmation and the radial menu over their
    // socket) and their buttons close them. They lie last, over the card.
    std::string itemPanels;
    {
        std::vector<SMenuWindow>& items = cardWindows[1];
        const auto take = [&](const std::string& name) {
            const auto found = std::find_if(items.begin(), items.end(),
                                            [&](const SMenuWindow& window) { return window.m_Name == name; });
            SMenuWindow window = found != items.end() ? *found : SMenuWindow{"CGUIWndButton", name, ""};
            if (found != items.end())
                items.erase(found);
            return window;
        };
        const auto panel = [&](const std::string& name, int32 left, int32 top, const std::vector<std::string>& buttons) {
            take(name);
            std::string inside = "<HIDDEN>1</HIDDEN>\n";
            for (size_t k = 0; k < buttons.size(); ++k)
                inside += BoundWindow(take(buttons[k]), static_cast<int32>(k) * 44, 0, 40, 30);
            return container("LABEL", name.c_str(), left, top, static_cast<int32>(buttons.size()) * 44, 30, inside);
        };
        itemPanels += panel("WAREHOUSE_ITEM_USECONFIRMATION_PANEL", 20, 250, {"WAREHOUSE_ITEM_CONFIRM", "WAREHOUSE_ITEM_CANCEL"});
        std::vector<std::string> radial;
        for (int32 k = 1; k <= 5; ++k)
            radial.push_back("WAREHOUSE_ITEM_SOCKET_RADIALMENU_BUTTON" + std::to_string(k));
        itemPanels += panel("WAREHOUSE_ITEM_SOCKET_RADIALMENU_PANEL", 150, 250, radial);
        for (int32 socket = 1; socket <= 4; ++socket) {
            std::vector<std::string> fertilities;
            for (int32 j = 1; j <= 5; ++j)
                fertilities.push_back("WAREHOUSE_ITEM_SOCKET_FERTILITY" + std::to_string(socket) + "_" + std::to_string(j));
            itemPanels += panel("WAREHOUSE_ITEM_SOCKET_FERTILITY_PANEL" + std::to_string(socket), 20, 260 + 34 * socket,
                                fertilities);
        }
    }
    std::vector<std::string> wareCardPlaced = placed;
    for (const std::string& name : WaresPanelNames(WarehouseWaresNames()))
        wareCardPlaced.push_back(name);
    // The wares card's other windows: the transfer highlight over the ware
    // rows (shown by the menu), the layouts the menu fills itself, and the
    // loading views' quantity buttons beside the object buttons.
    CCardWindows waresCard(cardWindows[0]);
    std::string waresExtras =
        waresCard.Place("WAREHOUSEMENU_HIGHLIGHT_BOX", 0, 52, kWarehouseWidth, 378,
                        BackgroundOf("panel.bg2", 1), true);
    for (const char* box : {"WAREHOUSE_GLOBAL_BOX", "WAREHOUSEMENU_ITEMS_BOX", "WHSEMENU_BUTTON_BOX"})
        waresExtras += waresCard.Place(box, 0, 0, 0, 0);
    const std::string quantityButtons = waresCard.Place(
        "WHSEMENU_TRADE_QUANTITY_BUTTONS", 180, 592, 190, 40,
        "<LINE_ORDER>0</LINE_ORDER>\n<LINECOLUMNCOUNT>3</LINECOLUMNCOUNT>\n<XSPACE>4</XSPACE>\n" +
            waresCard.Place("WHSEMENU_QUANTITY_ONE", 0, 0, 60, 40, Caption(kQuantityOneText)) +
            waresCard.Place("WHSEMENU_QUANTITY_TEN", 0, 0, 60, 40, Caption(kQuantityTenText)) +
            waresCard.Place("WHSEMENU_QUANTITY_INF", 0, 0, 60, 40, Caption(kQuantityAllText)));
    for (const std::string& name : waresCard.Taken())
        wareCardPlaced.push_back(name);
    CCardWindows itemsCard(cardWindows[1]);
    const std::string items = WarehouseItemsCard(itemsCard);
    std::vector<std::string> itemsPlaced = placed;
    itemsPlaced.insert(itemsPlaced.end(), itemsCard.Taken().begin(), itemsCard.Taken().end());
    CCardWindows passiveCard(cardWindows[2]);
    const std::string passiveTrade = WarehousePassiveCard(passiveCard);
    std::vector<std::string> passivePlaced = placed;
    passivePlaced.insert(passivePlaced.end(), passiveCard.Taken().begin(), passiveCard.Taken().end());
    const std::string cards =
        container("CARDLAYOUT", "WAREHOUSEMENU_MAIN_CARDS", 0, 0, kWarehouseWidth, 440,
                  container("LABEL", "WAREHOUSEMENU_WARES_PANEL", 0, 0, kWarehouseWidth, 440,
                            WaresPanel(cardWindows[0], WarehouseWaresNames()) + waresExtras +
                                RowsOf(cardWindows[0], wareCardPlaced, 432, kWarehouseWidth)) +
                      container("LABEL", "WHSEMENU_ITEMS_PANEL", 0, 0, kWarehouseWidth, 440,
                                items + RowsOf(cardWindows[1], itemsPlaced, 400, kWarehouseWidth) + itemPanels) +
                      container("LABEL", "WHSEMENU_PASSIVETRADE_PANEL", 0, 0, kWarehouseWidth, 440,
                                passiveTrade + RowsOf(cardWindows[2], passivePlaced, 430, kWarehouseWidth)));
    const std::string objectButtons = container(
        "CARDLAYOUT", "WAREHOUSE_OBJECT_BUTTON_CARDS", 20, 24, 340, 60,
        plainButton("WAREHOUSE_OBJECT_BUTTON", 0, 0, 60, 60, {}, kKontorIcon) +
            container("LABEL", "WAREHOUSE_SINGLE_BUTTON_CARD", 0, 0, 340, 60,
                      plainButton("WAREHOUSE_OBJECTMENU_SINGLE_BUTTON", 140, 0, 60, 60, {}, kUpgradeIcon)) +
            container("LABEL", "WAREHOUSE_SPLIT_BUTTON_CARD", 0, 0, 340, 60,
                      plainButton("WAREHOUSE_OBJECTMENU_SPLIT_FIRST_BUTTON", 80, 0, 60, 60, {}, kUpgradeIcon) +
                          plainButton("WAREHOUSE_OBJECTMENU_SPLIT_SECOND_BUTTON", 200, 0, 60, 60, {}, kTradeIcon)));
    // No event of its own is named for the upgrade button: it upgrades the
    // head of the selection as the house menu's does.
    const std::string menu =
        "<FRAME>\n<ACCESSID>OBJECTMENU_WAREHOUSE</ACCESSID>\n<PATHID>ObjectmenuWarehouse</PATHID>\n"
        "<TEMPLATE_REF_ID>WAREHOUSEMENU_DEFAULT_FRAME</TEMPLATE_REF_ID>\n"
        "<BACKGROUND>data/config/gui/backgrounds/final/objectmenus/objectmenu_warehouse.bg2</BACKGROUND>\n" +
        MenuExtent(kWarehouseFrames[0].m_Left, kWarehouseTop, kWarehouseWidth, kWarehouseHeight) +
        "<HIDDEN>1</HIDDEN>\n<ZORDER>200</ZORDER>\n" +
        // The wares card's one sorting card shows before the rows are filled.
        Handler("OnShow", {{"SELECT_CARD_IN_CARDLAYOUT", "WAREHOUSEMENU_WARES_SORTING;WAREHOUSEMENU_WARE_PANEL;0"},
                           {"UPDATE_WAREHOUSE_ACTIONBUTTONS", ""},
                           {"UPDATE_WAREHOUSE_MENU", ""},
                           {"UPDATE_WAREHOUSE_ITEMS", ""},
                           {"UPDATE_WAREHOUSE_ITEM_SOCKETS", ""},
                           {"UPDATE_WAREHOUSE_PASSIVETRADE_MENU", ""}}) +
        Handler("OnGameSelection", {{"UPDATE_WAREHOUSE_ACTIONBUTTONS", ""},
                                    {"UPDATE_WAREHOUSE_MENU", ""},
                                    {"UPDATE_WAREHOUSE_ITEMS", ""},
                                    {"UPDATE_WAREHOUSE_ITEM_SOCKETS", ""},
                                    {"UPDATE_WAREHOUSE_PASSIVETRADE_MENU", ""}}) +
        Handler("OnRender", {{"UPDATE_WAREHOUSE_MENU", ""},
                             {"UPDATE_WAREHOUSE_ITEMS", ""},
                             {"UPDATE_WAREHOUSE_ITEM_SOCKETS", ""}}) +
        tab("WAREHOUSE_WARESVIEW", "WAREHOUSEMENU_WARES_PANEL", 10, kWarehouseWaresTabText) +
        tab("WAREHOUSEMENU_ITEMS", "WHSEMENU_ITEMS_PANEL", 135, kWarehouseItemsTabText) +
        tab("WAREHOUSEMENU_PASSIVETRADE", "WHSEMENU_PASSIVETRADE_PANEL", 260, kWarehouseTradeTabText) +
        container("LABEL", "WAREHOUSEMENU_MAIN_PANEL", 0, 60, kWarehouseWidth, 440, cards) +
        container("LABEL", "WAREHOUSE_STATUS_PANEL", 0, 500, kWarehouseWidth, 88,
                  "<LABEL>\n<ACCESSID>WAREHOUSEMENU_NAME_LABEL</ACCESSID>\n"
                  "<TEMPLATE_REF_ID>LABEL_DEFAULT</TEMPLATE_REF_ID>\n" +
                      MenuExtent(20, 0, 340, 20) +
                      "<TEXTSETTING>\n<FONT>Header</FONT>\n</TEXTSETTING>\n</LABEL>\n" + objectButtons) +
        plainButton("WAREHOUSE_OBJECTMENU_UPGRADE_BUTTON", 20, 592, 60, 40, {{"UPGRADE_HOUSE", ""}}, kUpgradeIcon) +
        plainButton("WAREHOUSE_OBJECTMENU_TRADE_BUTTON", 100, 592, 60, 40, {}, kTradeIcon) + quantityButtons +
        "</FRAME>\n";
    const std::string highlight = "<sequence>\n"
                                  "<duration>900</duration>\n"
                                  "<track>\n"
                                  "<keyframe>\n<time>0</time>\n<alpha>1.0</alpha>\n</keyframe>\n"
                                  "<keyframe>\n<time>300</time>\n<alpha>0.4</alpha>\n</keyframe>\n"
                                  "<keyframe>\n<time>600</time>\n<alpha>1.0</alpha>\n</keyframe>\n"
                                  "<keyframe>\n<time>900</time>\n<alpha>0.4</alpha>\n</keyframe>\n"
                                  "</track>\n"
                                  "<marker>\n<name>complete</name>\n<time>0</time>\n</marker>\n"
                                  "</sequence>\n";
    return WriteText(folder / "objectmenu_warehouse.dlg", menu) &&
           WriteText(folder / "popup_wares_view.dlg", WaresPopup(wares)) &&
           WriteText(folder / "popup_passive_trade_modifier.dlg", PassiveTradeModifierPopup(passive)) &&
           WriteText(root / "data/config/gui/sequences/waretransferhighlight.xml", highlight);
}
#include "tools/mkgui/GUIDataShipMenu.h"

// --- The object-menu listener's dialogs --------------------------------------------------

// The "CategoryIconGUID" of the GUI balancing data for the categories 1 to 12,
// in category order; the category buttons carry them as their icons.
constexpr int32 kCategoryIcons[12] = {140001, 140002, 140003, 140004, 140005, 140006,
                                      140007, 140008, 140009, 140010, 140011, 140012};
constexpr const char* kCategoryStems[12] = {"FOOD",    "DRINK", "CLOTHES",   "PROPERTY", "ORIENTDRINK", "ORIENTPROPERTY",
                                            "COMPANY", "FAITH", "AMUSEMENT", "SECURITY", "ORIENTFAITH", "ORIENTAMUSEMENT"};
constexpr int32 kHouseLeft = 880;
constexpr int32 kHouseTop = 280;
constexpr int32 kHouseWidth = 380;
constexpr int32 kHouseHeight = 640;

// The handlers of a frame the effect bar stands beside.
std::string EffectBarOwnerHandlers(const std::string& update)
{
    std::vector<std::pair<std::string, std::string>> render = {{"UPDATE_EFFECT_BAR_POSITION", "0"},
                                                               {"UPDATE_OBJECT_EFFECT_LABELS", ""}};
    if (!update.empty())
        render.insert(render.begin(), {update, ""});
    std::string text = Handler("OnRender", render);
    if (!update.empty())
        text = Handler("OnShow", {{update, ""}}) + Handler("OnGameSelection", {{update, ""}}) + text;
    return text;
}

std::string HouseMenu()
{
    constexpr const char* kHidden = "<HIDDEN>1</HIDDEN>\n";
    constexpr const char* kTransparent = "<TRANSPARENT>1</TRANSPARENT>\n";
    const std::string wheelHandlers = Handler("OnMouseMove", {{"MOUSE_OVER_SUB_DEMAND", ""}}) +
                                      Handler("OnMouseExit", {{"MOUSE_EXIT_SUB_DEMAND", ""}}) +
                                      Handler("OnLeftClick", {{"TOGGLE_BLOCK_WAREDEMAND", ""}});
    std::string panels;
    for (int32 n = 0; n < 12; ++n) {
        const std::string stem = std::string("HOUSE_") + kCategoryStems[n] + "_DEMAND_";
        const std::string button =
            Element("BUTTON", stem + "BUTTON", 0, 0, 40, 40,
                    "<ICONGUID>" + std::to_string(kCategoryIcons[n]) + "</ICONGUID>\n<TOGGLEBUTTON>1</TOGGLEBUTTON>\n" +
                        Handler("OnLeftClick", {{"SHOW_HOUSE_SUB_DEMAND_PANEL", ""}}));
        const std::string bar = Element("PROGRESSBAR", stem + "FULFILLMENT_BAR", 42, 12, 46, 16, "");
        panels += Element("LABEL", stem + "PANEL", 6 + (n % 4) * 92, 4 + (n / 4) * 58, 90, 56, button + bar);
    }
    panels += Element("LABEL", "HOUSE_DEMAND_PLACEHOLDER1", 0, 0, 10, 10, kHidden) +
              Element("LABEL", "HOUSE_DEMAND_PLACEHOLDER2", 0, 0, 10, 10, kHidden);
    std::string segments;
    for (int32 k = 1; k <= 8; ++k) {
        const std::string n = std::to_string(k);
        const std::string layout =
            Element("BOXLAYOUT", "HOUSE_SUBDEMAND_ICON_LAYOUT" + n, 100, 100, 40, 40,
                    std::string(kTransparent) + Element("BUTTON", "HOUSE_SUB_DEMAND_BUTTON" + n, 0, 0, 40, 40,
                                                        wheelHandlers) +
                        Element("LABEL", "HOUSE_SUBDEMAND_ICON_ALTERNATIVE1_" + n, 0, 40, 20, 20,
                                std::string(kHidden) + kTransparent) +
                        Element("LABEL", "HOUSE_SUBDEMAND_ICON_ALTERNATIVE2_" + n, 20, 40, 20, 20,
                                std::string(kHidden) + kTransparent));
        segments += Element("LABEL", "HOUSE_SUB_DEMAND1_" + n, 0, 0, 240, 240,
                            std::string(kHidden) + kTransparent +
                                Element("CIRCULARLYPROGRESSBAR", "HOUSE_SUB_DEMAND_FULFILLMENT_BAR" + n, 0, 0, 240, 240,
                                        kTransparent) +
                                Element("LABEL", "HOUSE_SUB_DEMAND_QUOTA_SEPARATOR" + n, 118, 0, 4, 120, kTransparent) +
                                layout);
    }
    const std::string wheel =
        Element("LABEL", "HOUSE_SUB_DEMAND_PANEL", 0, 330, kHouseWidth, 250,
                std::string(kHidden) +
                    Element("LABEL", "HOUSE_SUB_DEMAND_WHEEL_BACKGROUND", 70, 0, 240, 240, wheelHandlers + segments) +
                    Element("LABEL", "HOUSE_SUB_DEMANDS_CATEGORY_INDICATOR", 170, 100, 40, 40, kTransparent));
    const std::string objectButtons = Element(
        "CARDLAYOUT", "HOUSE_OBJECT_BUTTON_CARDS", 20, 580, 340, 50,
        Element("BUTTON", "HOUSE_OBJECT_BUTTON", 0, 0, 50, 50, IconKey(kHouseIcon)) +
            Element("LABEL", "HOUSE_SINGLE_BUTTON_CARD", 0, 0, 340, 50,
                    Element("BUTTON", "HOUSE_OBJECTMENU_SINGLE_BUTTON", 140, 0, 50, 50, IconKey(kUpgradeIcon))));
    // The name and the count of the house's kind follow the selection; the
    // level's icons are the menu's.
    const std::string inside =
        Element("LABEL", "HOUSE_NAME", 20, 10, 340, 20, TagText(kSelectedNameText)) +
        Element("LABEL", "HOUSE_COUNT_ICON", 20, 35, 32, 32, IconKey(kHouseIcon)) +
        Element("LABEL", "HOUSE_COUNT", 60, 35, 60, 32, TagText(kHouseCountText)) +
        Element("LABEL", "HOUSE_RESIDENTS_COUNT_ICON", 130, 35, 32, 32, IconKey(kResidentsIcon)) +
        Element("BUTTON", "HOUSE_BUILDMATERIAL", 200, 35, 40, 32,
                IconKey(kBuildMaterialIcon) + "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n" +
                    Handler("OnLeftClick", {{"BLOCK_BUILD_MATERIAL", ""}})) +
        Element("BUTTON", "HOUSE_UPGRADE_BUTTON", 250, 35, 40, 32,
                IconKey(kUpgradeIcon) + Handler("OnLeftClick", {{"UPGRADE_HOUSE", ""}})) +
        Element("BUTTON", "HOUSE_DEMOLISH_BUTTON", 300, 35, 40, 32,
                IconKey(kDemolishIcon) + Handler("OnLeftClick", {{"KILL_SELECTED_OBJECTS", "0"}})) +
        Element("LABEL", "HOUSE_DEMAND_PANEL_BACKGROUND", 0, 80, kHouseWidth, 240,
                "<BACKGROUND>data/config/gui/backgrounds/final/objectmenu_frames/objectmenubackgroundnotabs.bg2"
                "</BACKGROUND>\n" +
                    panels) +
        Element("LABEL", "HOUSE_SELECTED_DEMAND_INDICATOR", 0, 320, kHouseWidth, 10, kHidden) + wheel + objectButtons;
    return MenuFrame("OBJECTMENU_HOUSE", "ObjectmenuHouse", kHouseLeft, kHouseTop, kHouseWidth, kHouseHeight,
                     EffectBarOwnerHandlers("UPDATE_HOUSE_MENU"), inside);
}

// The frames whose windows only need to exist: every name of the table in rows.
std::string PlainMenu(const char* name, const char* path, const std::vector<SMenuWindow>& windows,
                      const std::string& handlers, const std::string& placed)
{
    return MenuFrame(name, path, kHouseLeft, kHouseTop, kHouseWidth, 400, handlers,
                     placed + RowsOf(windows, {name}, 10, kHouseWidth));
}

bool WriteObjectMenus(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "data/config/gui/menudefinitions";
    std::filesystem::create_directories(folder);
    // Flat colours: red, yellow and green progress, the two frame backgrounds.
    const char* kHouseFrames = "final/objectmenu_frames/housemenu/";
    if (!WriteFlatLayout(root, (std::string(kHouseFrames) + "housemenuprogressred.bg2").c_str(), {{"PB_Bar", 1, 0}}) ||
        !WriteFlatLayout(root, (std::string(kHouseFrames) + "housemenuprogressyellow.bg2").c_str(),
                         {{"PB_Bar", 1, 2}}) ||
        !WriteFlatLayout(root, (std::string(kHouseFrames) + "housemenuprogressgreen.bg2").c_str(),
                         {{"PB_Bar", 2, 0}}) ||
        !WriteFlatLayout(root, (std::string(kHouseFrames) + "housemenuframebottom.bg2").c_str(),
                         {{"Background", 2, 4}}) ||
        !WriteFlatLayout(root, "final/objectmenu_frames/objectmenubackgroundnotabs.bg2", {{"Background", 2, 4}}))
        return false;
    const auto templateFile = [&](const std::string& name, const std::string& keys) {
        std::string file = name;
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
        return WriteText(folder / (file + ".tpl"),
                         "<TEMPLATE>\n<ACCESSID>" + name + "</ACCESSID>\n" + keys + "</TEMPLATE>\n");
    };
    if (!templateFile("ITEM_EFFECT_LABEL_GOOD", "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n") ||
        !templateFile("ITEM_EFFECT_LABEL_BAD", "<BACKGROUND>data/config/gui/backgrounds/panel.bg2</BACKGROUND>\n"))
        return false;

    std::vector<SMenuWindow> foreign =
        TableWindows([](std::vector<SMenuWindow>& windows) { QUOR_FOREIGN_GENERAL_ELEMENTS(QUOR_GEN_OM_NAMED, QUOR_GEN_OM_FAMILY) });
    std::vector<SMenuWindow> noria =
        TableWindows([](std::vector<SMenuWindow>& windows) { QUOR_NORIA_MENU_ELEMENTS(QUOR_GEN_OM_NAMED, QUOR_GEN_OM_FAMILY) });
    // First looks of the two plain menus: the foreign building, the owner's
    // emblem frame and the takeover marks, the noria's refill and stop
    // actions and its ware's frame.
    const std::map<std::string, std::string> plainLooks = {
        {"FOREIGN_GENERAL_OBJECT_BUTTON", IconKey(kForeignIcon)},
        {"FOREIGN_OWNER_EMBLEM", kFrameLook},
        {"FOREIGN_TAKEOVER_ELEMENTS", kFrameLook},
        {"MANUFACTORY_REFILL_BUTTON", IconKey(kRefillActionIcon)},
        {"MANUFACTORY_STOP_PRODUCTION_BUTTON1", IconKey(kStoppedIcon)},
        {"PRODUCTION_WARE_ICON1", kFrameLook},
    };
    for (std::vector<SMenuWindow>* list : {&foreign, &noria})
        for (SMenuWindow& window : *list)
            if (const auto look = plainLooks.find(window.m_Name); look != plainLooks.end())
                window.m_Keys = look->second + window.m_Keys;
    const std::vector<SMenuWindow> buttons =
        TableWindows([](std::vector<SMenuWindow>& windows) { QUOR_OBJECT_BUTTONS_ELEMENTS(QUOR_GEN_OM_NAMED, QUOR_GEN_OM_FAMILY) });
    std::vector<SMenuWindow> arena = TableWindows(
        [](std::vector<SMenuWindow>& windows) { QUOR_TOURNAMENT_ARENA_ELEMENTS(QUOR_GEN_OM_NAMED, QUOR_GEN_OM_FAMILY) });
    // The arena's object button and its residents' line, which the menu writes.
    for (SMenuWindow& window : arena) {
        if (window.m_Name == "TOURNAMENTARENA_OBJECT_BUTTON")
            window.m_Keys = IconKey(kArenaIcon);
        if (window.m_Name.rfind("MARKETPLACE_SUMMARY_RESIDENTS", 0) == 0)
            window.m_Keys = "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n";
    }

    const std::string foreignMenu =
        PlainMenu("OBJECTMENU_FOREIGN_GENERAL", "ObjectmenuForeignGeneral", foreign,
                  Handler("OnRender", {{"UPDATE_TAKEOVER_PROGRESS",
                                        "FOREIGN_TAKEOVER_PROGRESS;FOREIGN_TAKEOVER_ELEMENTS;FOREIGN_OWNER_EMBLEM"}}),
                  "");
    const std::string noriaMenu = PlainMenu("OBJECTMENU_NORIA", "ObjectmenuNoria", noria, "", "");
    std::string strip;
    // The strip's buttons show the object buttons' actions; their first looks
    // are upgrade, trade and tear down.
    const int32 pressIcons[] = {kUpgradeIcon, kTradeIcon, kDemolishIcon};
    for (int32 i = 0; i < 3; ++i)
        strip += Element("BUTTON", "OBJECTMENU_BUTTON_PRESS" + std::to_string(i), 10 + i * 60, 10, 50, 50,
                         IconKey(pressIcons[i]) + Handler("OnLeftClick", {{"PRESS_OBJECT_BUTTON", std::to_string(i)}}));
    strip += Element("BUTTON", "OBJECTMENU_BUTTON_RESTORE", 190, 10, 50, 50,
                     IconKey(kRestoreIcon) + Handler("OnLeftClick", {{"RESTORE_SELECTED_HANDLE_MENU", ""}}));
    const std::string buttonsMenu = MenuFrame("OBJECTMENU_BUTTONS", "ObjectmenuButtons", kHouseLeft, kHouseTop - 80,
                                              kHouseWidth, 70, "",
                                              strip + ObjectHitpointBar(250, 20, 120, 16) +
                                                  Element("LABEL", "OBJECT_HITPOINT_TOOLTIP_LABEL", 250, 40, 120, 16, kFrameLook));
    std::string labels;
    for (int32 i = 0; i <= 5; ++i)
        labels += Element("LABEL", "EFFECT_BAR_LABEL" + std::to_string(i), 4 + i * 44, 4, 40, 40, "<HIDDEN>1</HIDDEN>\n");
    const std::string effectBar =
        MenuFrame("EFFECT_BAR", "EffectBar", kHouseLeft, kHouseTop - 130, 272, 48, "", labels);

    // The arena: the select and producing cards, the three text cards, the
    // cost lines; the three sizes are small, normal and large tournaments.
    const int32 kArenaSizeTexts[] = {153525, 153591, 153526};
    const std::string kArenaIconFrame = "<BACKGROUND>data/config/gui/backgrounds/button.bg2</BACKGROUND>\n";
    const std::string kArenaField = "<TEXTSETTING>\n<FONT>Default</FONT>\n</TEXTSETTING>\n";
    const std::string kArenaWheel =
        "<BACKGROUND>data/config/gui/backgrounds/final/objectmenus/production_wheel.bg2</BACKGROUND>\n";
    std::string costLines;
    for (int32 j = 1; j <= 3; ++j) {
        const std::string n = std::to_string(j);
        costLines += Element("LABEL", "TOURNAMENT_ARENA_WARE_PANEL" + n, 10, 120 + (j - 1) * 30, 300, 28,
                             Element("LABEL", "TOURNAMENT_ARENA_WARE_ICON" + n, 0, 0, 28, 28, kArenaIconFrame) +
                                 Element("LABEL", "TOURNAMENT_ARENA_WARE_TEXT" + n, 32, 0, 260, 28, kArenaField));
    }
    std::string starts;
    for (int32 k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        starts += Element("BUTTON", "START_TOURNAMENT_BUTTON" + n, 10 + (k - 1) * 110, 10, 100, 50,
                          Caption(kArenaSizeTexts[k - 1]) +
                              "<TOGGLEBUTTON>1</TOGGLEBUTTON>\n<GROUP>TOURNAMENT_START_GROUP</GROUP>\n") +
                  Element("CIRCULARLYPROGRESSBAR", "TOURNAMENT_BUTTON_COOLDOWN" + n, 10 + (k - 1) * 110, 10, 100, 50,
                          "<HIDDEN>1</HIDDEN>\n<TRANSPARENT>1</TRANSPARENT>\n<ZORDER>1</ZORDER>\n");
    }
    const std::string texts = Element(
        "CARDLAYOUT", "TOURNAMENT_ARENA_QUEST_TEXT_CARDS", 10, 70, 340, 240,
        Element("LABEL", "TOURNAMENT_ARENA_CHOOSE_WARES_TEXT", 0, 0, 340, 240, Caption(153593)) +
            Element("LABEL", "TOURNAMENT_ARENA_WARES_INFO_TEXT", 0, 0, 340, 240, costLines) +
            Element("LABEL", "TOURNAMENT_ARENA_COOLDOWN_TEXT", 0, 0, 340, 240, Caption(153594)));
    const std::string arenaCards = Element(
        "CARDLAYOUT", "TOURNAMENT_ARENA_CARDS", 0, 60, kHouseWidth, 360,
        Element("LABEL", "TOURNAMENT_ARENA_SELECT_CARD", 0, 0, kHouseWidth, 360,
                starts + texts +
                    Element("BUTTON", "TOURNAMENT_ARENA_OK", 10, 320, 100, 32,
                            Caption(kOkText) + Handler("OnLeftClick", {{"START_TOURNAMENT", "-1"}})) +
                    Element("BUTTON", "TOURNAMENT_ARENA_CANCEL", 120, 320, 100, 32, Caption(104270))) +
            // The wheel under its cover, its icon, the cooldown ring on top.
            Element("LABEL", "TOURNAMENT_ARENA_PRODUCING_CARD", 0, 0, kHouseWidth, 360,
                    Element("CIRCULARLYPROGRESSBAR", "TOURNAMENT_ARENA_COOLDOWN", 90, 40, 200, 200, "<ZORDER>1</ZORDER>\n") +
                        Element("LABEL", "TOURNAMENT_ARENA_WHEEL", 90, 40, 200, 200,
                                "<TRANSPARENT>1</TRANSPARENT>\n<ZORDER>-2</ZORDER>\n" + kArenaWheel) +
                        Element("LABEL", "TOURNAMENT_ARENA_WHEEL_COVER", 90, 40, 200, 200,
                                "<TRANSPARENT>1</TRANSPARENT>\n<ZORDER>-1</ZORDER>\n" + kArenaWheel) +
                        Element("LABEL", "TOURNAMENT_ARENA_WHEEL_ICON", 170, 120, 40, 40,
                                "<TRANSPARENT>1</TRANSPARENT>\n" + kArenaIconFrame)));
    const std::vector<std::string> placedArena = {
        "START_TOURNAMENT_BUTTON1", "START_TOURNAMENT_BUTTON2", "START_TOURNAMENT_BUTTON3",
        "TOURNAMENT_BUTTON_COOLDOWN1", "TOURNAMENT_BUTTON_COOLDOWN2", "TOURNAMENT_BUTTON_COOLDOWN3",
        "TOURNAMENT_ARENA_CARDS", "TOURNAMENT_ARENA_SELECT_CARD", "TOURNAMENT_ARENA_PRODUCING_CARD",
        "TOURNAMENT_ARENA_QUEST_TEXT_CARDS", "TOURNAMENT_ARENA_CHOOSE_WARES_TEXT", "TOURNAMENT_ARENA_WARES_INFO_TEXT",
        "TOURNAMENT_ARENA_COOLDOWN_TEXT", "TOURNAMENT_ARENA_OK", "TOURNAMENT_ARENA_CANCEL", "TOURNAMENT_ARENA_COOLDOWN",
        "TOURNAMENT_ARENA_WHEEL", "TOURNAMENT_ARENA_WHEEL_COVER", "TOURNAMENT_ARENA_WHEEL_ICON",
        "TOURNAMENT_ARENA_WARE_PANEL1", "TOURNAMENT_ARENA_WARE_PANEL2", "TOURNAMENT_ARENA_WARE_PANEL3",
        "TOURNAMENT_ARENA_WARE_ICON1", "TOURNAMENT_ARENA_WARE_ICON2", "TOURNAMENT_ARENA_WARE_ICON3",
        "TOURNAMENT_ARENA_WARE_TEXT1", "TOURNAMENT_ARENA_WARE_TEXT2", "TOURNAMENT_ARENA_WARE_TEXT3",
        "OBJECTMENU_TOURNAMENT_ARENA"};
    const std::string arenaMenu =
        MenuFrame("OBJECTMENU_TOURNAMENT_ARENA", "ObjectmenuTournamentArena", kHouseLeft, kHouseTop, kHouseWidth, 480,
                  EffectBarOwnerHandlers("UPDATE_TOURNAMENT_ARENA"),
                  arenaCards + RowsOf(arena, placedArena, 430, kHouseWidth));
    const std::string scale = "<sequence>\n"
                              "<duration>400</duration>\n"
                              "<track>\n"
                              "<keyframe>\n<time>0</time>\n<scale>\n<x>1.0</x>\n<y>1.0</y>\n</scale>\n</keyframe>\n"
                              "<keyframe>\n<time>200</time>\n<scale>\n<x>1.2</x>\n<y>1.2</y>\n</scale>\n</keyframe>\n"
                              "<keyframe>\n<time>400</time>\n<scale>\n<x>1.0</x>\n<y>1.0</y>\n</scale>\n</keyframe>\n"
                              "</track>\n"
                              "<marker>\n<name>OnMouseEnter</name>\n<time>0</time>\n</marker>\n"
                              "<marker>\n<name>OnMouseExit</name>\n<time>200</time>\n</marker>\n"
                              "</sequence>\n";
    return WriteText(folder / "objectmenu_house.dlg", HouseMenu()) &&
           WriteText(folder / "objectmenu_foreign_general.dlg", foreignMenu) &&
           WriteText(folder / "objectmenu_noria.dlg", noriaMenu) &&
           WriteText(folder / "objectmenu_buttons.dlg", buttonsMenu) &&
           WriteText(folder / "effect_bar.dlg", effectBar) &&
           WriteText(folder / "objectmenu_tournament_arena.dlg", arenaMenu) &&
           WriteText(root / "data/config/gui/sequences/OnMouseEnter_ScaleBig.xml", scale);
}
#undef QUOR_GEN_OM_NAMED
#undef QUOR_GEN_OM_FAMILY

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quor_guidata OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(root, error);
    if (error) {
        std::fprintf(stderr, "quor_guidata: can not make %s\n", argv[1]);
        return 1;
    }
    return WriteCursors(root) && WriteIconSheets(root) && WriteIconDefinitions(root) && WriteBackgrounds(root) && WriteWidgetBackgrounds(root) &&
                   WriteDefinitions(root) && WriteHUDSystemPanels(root) && WriteBlinkAndDragFiles(root) && WriteMainMenu(root) && WriteInfobar(root) && WriteNewsmenu(root) && WriteQuestmenu(root) && WriteMinimap(root) && WriteStrategyMap(root) && WriteBuildmenu(root) &&
                   WriteWarehouseMenu(root) && WriteShipMenu(root) && WriteObjectMenus(root) && WriteProductionMenus(root) &&
                   WriteActionBar(root) && WriteThirdPartyWindow(root) && WriteNeutralMenus(root) &&
                   WriteOnlineDialogs(root) &&
                   WriteHousePortrait(root) &&
                   WriteMarketplaceMenu(root) &&
                   WriteMultiselectionMenu(root) &&
                   WriteIslandInfoAndObjectMenus(root) &&
                   WriteDiplomacyMenu(root) &&
                   WriteObjectList(root) && WriteMainMenuScene(root) &&
                   WriteGlobalInfo(root) &&
                   WriteCultureMenu(root)
               ? 0
                                                                                                             : 1;
}
