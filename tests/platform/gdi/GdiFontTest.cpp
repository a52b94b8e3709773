// Faces, sizes and metrics of the GDI stand-in against FreeType's numbers for
// the installed DejaVu Sans.

#include "tests/platform/gdi/GdiTestSupport.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

using namespace QuorTest;

namespace
{

// A negative height names the em itself, so FreeType is asked for the same 20 pixels and the two
// sets of numbers must agree exactly.
TEST(GdiFont, NegativeHeightIsTheEmAndMetricsAreFreeTypes)
{
    SFontDC font(MakeLogFont("DejaVu Sans", -20));
    ASSERT_NE(font.m_Font, 0u);
    EXPECT_EQ(font.File(), "DejaVuSans.ttf");
    // Sizes go to FreeType in 26.6 fixed point, 64 units to the pixel: 20 * 64 = 1280.
    const SFreeTypeNumbers ft = FreeTypeNumbers(GameFontPath(), 20 * 64);
    const TEXTMETRICW tm = font.Metrics();
    EXPECT_EQ(tm.tmAscent, ft.m_Ascent);
    EXPECT_EQ(tm.tmDescent, ft.m_Descent);
    EXPECT_EQ(tm.tmHeight, ft.m_Ascent + ft.m_Descent);
    // Internal leading is what the cell has beyond the em. With an ascent of 19 and a descent of 5
    // the height is 24, which leaves 4.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 20);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    EXPECT_EQ(tm.tmMaxCharWidth, ft.m_MaxAdvance);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_NE(tm.tmPitchAndFamily & TMPF_TRUETYPE, 0);
    EXPECT_LE(tm.tmFirstChar, WCHAR(' '));
    EXPECT_GE(tm.tmLastChar, WCHAR(0xE4));

    TEXTMETRICA narrow{};
    ASSERT_TRUE(GetTextMetricsA(font.m_DC, &narrow));
    EXPECT_EQ(narrow.tmHeight, tm.tmHeight);
    // The narrow structure holds character codes in single bytes, so its last character ends at
    // 0xFF however far the face goes on.
    EXPECT_EQ(narrow.tmLastChar, 0xFF);
}

// A positive height names the whole cell, ascent plus descent, so the em that fits into it comes
// out smaller than the number asked for.
TEST(GdiFont, PositiveHeightIsTheCell)
{
    SFontDC em(MakeLogFont("DejaVu Sans", -20));
    SFontDC cell(MakeLogFont("DejaVu Sans", 20));
    const TEXTMETRICW emMetrics = em.Metrics();
    const TEXTMETRICW cellMetrics = cell.Metrics();
    // Height less internal leading gives back the em that was chosen.
    const int32 cellEm = cellMetrics.tmHeight - cellMetrics.tmInternalLeading;
    EXPECT_LT(cellEm, 20);
    // em = 20 x units per em / (usWinAscent + usWinDescent), in 26.6.
    const SFreeTypeNumbers units = FreeTypeNumbers(GameFontPath(), 20 * 64);
    // The cell is 0 when the face has no OS/2 table, and it is the divisor below.
    ASSERT_GT(units.m_WinCell, 0);
    // Adding half the divisor rounds to the nearest 1/64 pixel. For a face of 2048 units per em
    // and a cell of 2400 units: (2621440 + 1200) / 2400 = 1092, an em of about 17 pixels.
    const FT_F26Dot6 expectedEm = (20 * 64 * units.m_UnitsPerEm + units.m_WinCell / 2) / units.m_WinCell;
    const SFreeTypeNumbers ft = FreeTypeNumbers(GameFontPath(), expectedEm);
    EXPECT_EQ(cellMetrics.tmAscent, ft.m_Ascent);
    EXPECT_EQ(cellMetrics.tmDescent, ft.m_Descent);
    EXPECT_LT(cellMetrics.tmHeight, emMetrics.tmHeight);
    EXPECT_LT(cell.Advance('W'), em.Advance('W'));

    // 0 is GDI's default of 12 pixels of em.
    SFontDC standard(MakeLogFont("DejaVu Sans", 0));
    SFontDC twelve(MakeLogFont("DejaVu Sans", -12));
    EXPECT_EQ(standard.Metrics().tmHeight, twelve.Metrics().tmHeight);
}

TEST(GdiFont, WidthScalesTheAverageCharacter)
{
    LOGFONTW wide = MakeLogFont("DejaVu Sans", -20);
    // A width other than 0 asks for that average character width in pixels. It stretches the face
    // sideways only, so advances grow while the height stays that of the plain font.
    wide.lfWidth = 20;
    SFontDC font(wide);
    SFontDC plain(MakeLogFont("DejaVu Sans", -20));
    // One pixel of slack, since the scaled average is rounded to whole pixels.
    EXPECT_NEAR(font.Metrics().tmAveCharWidth, 20, 1);
    EXPECT_GT(font.Advance('W'), plain.Advance('W'));
    EXPECT_EQ(font.Metrics().tmHeight, plain.Metrics().tmHeight);
}

TEST(GdiFont, CharacterShapes)
{
    SFontDC font(MakeLogFont("DejaVu Sans", -20));
    EXPECT_GT(font.Advance('W'), font.Advance('i'));
    ABC j{};
    // The hook of the j reaches left of the pen position, which shows as a negative A width. Text
    // layout has to allow for that.
    ASSERT_TRUE(GetCharABCWidthsW(font.m_DC, 'j', 'j', &j));
    EXPECT_LT(j.abcA, 0);
}

TEST(GdiFont, BoldAndItalicChooseTheirFiles)
{
    SFontDC plain(MakeLogFont("DejaVu Sans", -20));
    SFontDC bold(MakeLogFont("DejaVu Sans", -20, FW_BOLD));
    EXPECT_EQ(bold.File(), "DejaVuSans-Bold.ttf");
    EXPECT_NE(bold.Advance('W'), plain.Advance('W'));
    EXPECT_EQ(bold.Metrics().tmWeight, FW_BOLD);
    // A weight of 600 still takes the regular file, so the switch to the bold one lies above it
    // and at FW_BOLD at the latest.
    SFontDC semi(MakeLogFont("DejaVu Sans", -20, 600));
    EXPECT_EQ(semi.File(), "DejaVuSans.ttf");

    // Italic comes after quality in the parameter list, so the default quality is spelled out here
    // to reach it.
    SFontDC italic(MakeLogFont("DejaVu Sans", -20, FW_NORMAL, ANTIALIASED_QUALITY, 1));
    EXPECT_EQ(italic.File(), "DejaVuSans-Oblique.ttf");
    EXPECT_EQ(italic.Metrics().tmItalic, 1);
}

TEST(GdiFont, FaceNamesResolve)
{
    struct SCase
    {
        const char* m_Name;
        const char* m_Family;
    };
    // Names match without regard to case, known Windows faces map to the DejaVu family of their
    // kind (sans, serif or monospaced), and a name nobody knows falls back to DejaVu Sans instead
    // of failing.
    const SCase cases[] = {
        {"DejaVu Sans", "DejaVu Sans"},
        {"dejavu sans", "DejaVu Sans"},
        {"Arial", "DejaVu Sans"},
        {"Arial Bold", "DejaVu Sans"},
        {"MS Sans Serif", "DejaVu Sans"},
        {"MS Sanserif", "DejaVu Sans"},
        {"Microsoft Sans Serif", "DejaVu Sans"},
        {"Tahoma", "DejaVu Sans"},
        {"Verdana", "DejaVu Sans"},
        {"Times New Roman", "DejaVu Serif"},
        {"Courier New", "DejaVu Sans Mono"},
        {"No Such Face At All", "DejaVu Sans"},
        {"", "DejaVu Sans"},
    };
    for (const SCase& c : cases) {
        SFontDC font(MakeLogFont(c.m_Name, -16));
        ASSERT_NE(font.m_Font, 0u) << c.m_Name;
        EXPECT_EQ(font.Family(), c.m_Family) << c.m_Name;
    }
}

// A copy of the game's font whose family names are changed in place, so that
// no installed font shares its family.
std::string WriteRenamedFont(const std::filesystem::path& folder)
{
    std::ifstream in(GameFontPath(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Both names are 11 characters long. The lengths and offsets stored in the font file therefore
    // stay right after the overwrite, and to[i] is valid for each index of from.
    const std::string from = "DejaVu Sans";
    const std::string to = "QuorPriv Fn";
    // The name table keeps its strings as single bytes for some platforms and as big-endian UTF-16
    // for others. The wide pass puts a zero byte before each character, so D is searched as 00 44.
    auto replace = [&](bool wide) {
        std::string pattern, with;
        for (size_t i = 0; i < from.size(); ++i) {
            if (wide) {
                pattern += '\0';
                with += '\0';
            }
            pattern += from[i];
            with += to[i];
        }
        // std::copy answers the position just after the written name, so each search goes on from
        // there and the loop ends when no old name is left.
        for (auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()); at != bytes.end();
             at = std::search(at, bytes.end(), pattern.begin(), pattern.end()))
            at = std::copy(with.begin(), with.end(), at);
    };
    replace(false);
    replace(true);
    const std::filesystem::path path = folder / "QuorPrivFn.ttf";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before its path is handed out.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path.string();
}

class GdiPrivateFont : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_Folder = std::filesystem::temp_directory_path() / ("quor_gdi_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    // Runs after a failed assertion in the test body too, so the fonts written there do not pile
    // up.
    void TearDown() override { std::filesystem::remove_all(m_Folder); }
    std::filesystem::path m_Folder;
};

TEST_F(GdiPrivateFont, AddedFileIsFoundByItsFamily)
{
    // Asked before the file is added, the name must fall back to DejaVu Sans. Only then does the
    // later match show that the added file is what answers to it.
    SFontDC before(MakeLogFont("QuorPriv Fn", -20));
    EXPECT_EQ(before.Family(), "DejaVu Sans");
    const std::string path = WriteRenamedFont(m_Folder);
    // The result is the number of fonts added, here the one face of the file.
    EXPECT_EQ(AddFontResourceExA(path.c_str(), FR_PRIVATE, nullptr), 1);
    SFontDC font(MakeLogFont("QuorPriv Fn", -20));
    EXPECT_EQ(font.Family(), "QuorPriv Fn");
    EXPECT_EQ(font.File(), "QuorPrivFn.ttf");
    // The same outlines as the game's font measure the same.
    SFontDC game(MakeLogFont("DejaVu Sans", -20));
    EXPECT_EQ(font.Advance('W'), game.Advance('W'));
}

TEST_F(GdiPrivateFont, FilesThatAreNoFontsAddNothing)
{
    const std::filesystem::path text = m_Folder / "notes.ttf";
    std::ofstream(text) << "this is not a font\n";
    // Opening the stream creates the file; nothing is written, so it stays at 0 bytes.
    const std::filesystem::path empty = m_Folder / "empty.ttf";
    std::ofstream(empty).flush();
    const std::filesystem::path cut = m_Folder / "cut.ttf";
    {
        // The first 64 bytes of a real font: the 12-byte header is intact, but only three 16-byte
        // table records fit after it (12 + 48 = 60). The file starts like a font and then breaks
        // off.
        std::ifstream in(GameFontPath(), std::ios::binary);
        std::vector<char> bytes(64);
        in.read(bytes.data(), std::streamsize(bytes.size()));
        std::ofstream(cut, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    for (const std::filesystem::path& path : {text, empty, cut, m_Folder / "missing.ttf"})
        EXPECT_EQ(AddFontResourceExA(path.c_str(), FR_PRIVATE, nullptr), 0) << path;
    EXPECT_EQ(AddFontResourceExA(nullptr, FR_PRIVATE, nullptr), 0);
    // The refused files must not disturb how installed faces are found.
    SFontDC font(MakeLogFont("DejaVu Sans", -20));
    EXPECT_EQ(font.File(), "DejaVuSans.ttf");
}

TEST(GdiFont, AbcWidthsAddUpToTheAdvance)
{
    // Widths and advances must agree within each quality, with and without anti-aliasing.
    for (BYTE quality : {ANTIALIASED_QUALITY, NONANTIALIASED_QUALITY}) {
        SFontDC font(MakeLogFont("DejaVu Sans", -20, FW_NORMAL, quality));
        for (UINT code : {UINT('A'), UINT('W'), UINT('i'), UINT('j'), UINT(' '), UINT('1'), UINT(0xE4), UINT(0x4E)}) {
            ABC abc{};
            ASSERT_TRUE(GetCharABCWidthsW(font.m_DC, code, code, &abc)) << code;
            // A and C can be negative while B is unsigned, so B is cast to keep the sum signed. An
            // A of -1, a B of 5 and a C of 2 make an advance of 6.
            EXPECT_EQ(abc.abcA + INT(abc.abcB) + abc.abcC, font.Advance(code)) << code;
        }
        // Both ends of the range count, so 'a' to 'c' fills three entries and range[2] belongs to
        // 'c'.
        ABC range[3] = {};
        ASSERT_TRUE(GetCharABCWidthsW(font.m_DC, 'a', 'c', range));
        EXPECT_GT(range[2].abcB, 0u);
    }
}

TEST(GdiFont, CodesTheFaceLacksFailAbcWidths)
{
    SFontDC font(MakeLogFont("DejaVu Sans", -20));
    ABC abc[3] = {};
    // U+FFFE is a noncharacter, so no glyph is expected for it.
    EXPECT_FALSE(GetCharABCWidthsW(font.m_DC, 0xFFFE, 0xFFFE, abc));
    // One lacking code at the end is enough to fail the whole range.
    EXPECT_FALSE(GetCharABCWidthsW(font.m_DC, 0xFFFC, 0xFFFE, abc));
    // A range whose first code lies after its last is refused.
    EXPECT_FALSE(GetCharABCWidthsW(font.m_DC, 'b', 'a', abc));
    // The missing glyph's advance.
    INT width = 0;
    // The same code succeeds here, so a caller can not tell from GetCharWidth32A whether the face
    // has a character; the ABC call is the one that tells.
    ASSERT_TRUE(GetCharWidth32A(font.m_DC, 0xFFFE, 0xFFFE, &width));
    EXPECT_GT(width, 0);
}

TEST(GdiFont, TextExtentIsTheSumOfAdvances)
{
    SFontDC font(MakeLogFont("DejaVu Sans", -20));
    // The array also holds a terminating zero; the count of 4 below leaves it out.
    const WCHAR text[] = u"Wij\u00E4";
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(font.m_DC, text, 4, &size));
    EXPECT_EQ(size.cx, font.Advance('W') + font.Advance('i') + font.Advance('j') + font.Advance(0xE4));
    EXPECT_EQ(size.cy, font.Metrics().tmHeight);
    // An empty text is valid and has no width. The size still holds the width of the last call, so
    // the check also shows that it is written anew.
    ASSERT_TRUE(GetTextExtentPoint32W(font.m_DC, text, 0, &size));
    EXPECT_EQ(size.cx, 0);
    EXPECT_FALSE(GetTextExtentPoint32W(font.m_DC, text, -1, &size));
}

TEST(GdiFont, NoFontNoMetrics)
{
    // A new DC starts without a font here, and each measuring call fails instead of using a
    // default one.
    const HDC dc = CreateCompatibleDC(0);
    TEXTMETRICW tm{};
    INT width = 0;
    SIZE size{};
    EXPECT_FALSE(GetTextMetricsW(dc, &tm));
    EXPECT_FALSE(GetCharWidth32A(dc, 'a', 'a', &width));
    EXPECT_FALSE(GetTextExtentPoint32W(dc, u"a", 1, &size));
    EXPECT_EQ(CreateFontIndirectW(nullptr), 0u);
    EXPECT_TRUE(DeleteDC(dc));
}

// A machine where fontconfig finds no face: no font and a log line, never a
// crash. The child process gets a configuration without font folders before
// the stand-in's first use.
TEST(GdiFontDeathTest, NoInstalledFaceFailsCleanly)
{
    // The threadsafe style starts the test program anew for the child instead of only forking it.
    // Faces that earlier tests have already looked up are thus unknown there, and the environment
    // set in the child takes effect.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("quor_gdi_nofonts_" + std::to_string(::getpid()) + ".conf");
    // Valid XML without a single font folder, so fontconfig loads it and has no faces to offer.
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    // Exit code 3 means that no font was made and 4 that one was. Code and message must both
    // match; the message names DejaVu Sans although Arial is asked for, because Arial resolves to
    // it.
    EXPECT_EXIT(
        {
            ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
            ::setenv("XDG_CACHE_HOME", config.parent_path().c_str(), 1);
            const LOGFONTW logFont = MakeLogFont("Arial", -20);
            const HFONT font = CreateFontIndirectW(&logFont);
            // The re-run child wrote a configuration of its own.
            std::filesystem::remove(config);
            std::exit(font == 0 ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "finds no face of \"DejaVu Sans\"");
    // This is the parent's file. The child has another process id, hence another file name, and
    // removes its own.
    std::filesystem::remove(config);
}

TEST(GdiFont, HandlesAreCheckedAndSelectedObjectsStay)
{
    const HDC dc = CreateCompatibleDC(0);
    const LOGFONTW logFont = MakeLogFont("DejaVu Sans", -14);
    const HFONT first = CreateFontIndirectW(&logFont);
    const HFONT second = CreateFontIndirectW(&logFont);
    ASSERT_NE(first, 0u);
    // Equal descriptions still give separate handles, so deleting one font leaves the other
    // usable.
    ASSERT_NE(second, first);
    // SelectObject answers the font it replaces: 0 the first time, as the DC had none, then the
    // first font.
    EXPECT_EQ(SelectObject(dc, first), 0u);
    EXPECT_EQ(SelectObject(dc, second), first);
    // The selected font is not deleted; the other one is.
    EXPECT_FALSE(DeleteObject(second));
    EXPECT_TRUE(DeleteObject(first));
    // A handle is dead after its deletion: a second delete and a later select both fail.
    EXPECT_FALSE(DeleteObject(first));
    EXPECT_EQ(SelectObject(dc, first), 0u);
    // Handles of the wrong kind are refused as well: a DC as the object, an unknown number as the
    // DC, and a font as the DC to be compatible with.
    EXPECT_EQ(SelectObject(dc, dc), 0u);
    EXPECT_EQ(SelectObject(0x7FFFFFF0u, second), 0u);
    EXPECT_EQ(CreateCompatibleDC(second), 0u);
    TEXTMETRICW tm{};
    // The refused selects left the second font in place, so the DC still has metrics.
    EXPECT_TRUE(GetTextMetricsW(dc, &tm));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(GetTextMetricsW(dc, &tm));
    // Deleting the DC released the font, so the delete that failed above now succeeds.
    EXPECT_TRUE(DeleteObject(second));
}

} // namespace
