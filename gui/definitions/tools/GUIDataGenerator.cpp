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

#include "engine/services/PNG.h"
#include "platform/PlatformTypes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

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

struct SCursorFile
{
    const char* m_Path;
    std::function<CPicture()> m_Draw;
    SColour m_Fill;
    int32 m_HotX;
    int32 m_HotY;
};

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

bool WriteCursors(const std::filesystem::path& root)
{
    const SCursorFile cursors[] = {
        {"data/graphics/ui/cursors/normal", DrawArrow, kWhite, 0, 0},
        {"data/graphics/ui/cursors/wait", DrawHourglass, kSand, 16, 16},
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
    return WriteCursors(root) ? 0 : 1;
}
