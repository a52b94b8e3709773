// quor_mkloca GAME_FOLDER LANGUAGES OUTPUT_FOLDER
//
// Writes "data/loca/<folder>/" for every line of LANGUAGES ("folder Language"):
// "localisation.xml" with the text files, the speech folder, the fonts, the
// default icons, the link colours and the speech volume, the start-up
// screen's logo "textures/quor_logo.png", and the text files
// "txt/*.txt" (UTF-16LE with its byte-order mark, "GUID=text" lines ended by
// CR LF), one per GUID range of the table below, from the text definitions of
// GAME_FOLDER. A text the language lacks is taken from English.

#include "Game/HighscoreTable.h"
#include "engine/base/ConfigDoc.h"
#include "data/TextDefinitions.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/services/PNG.h"
#include "platform/WideString.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{
struct STextRange {
    const char* m_File;
    int32 m_Min;
    int32 m_Max;
};

// 100000000 to 199999999 stays free: each level brings its own texts there.
constexpr STextRange kRanges[] = {
    {"txt/interface.txt", 0, 99999},
    {"txt/game.txt", 100000, 999999},
    {"txt/assets.txt", 1000000, 99999999},
    {"txt/extra.txt", 200000000, 2147483647},
};

struct SFont {
    const char* m_Name;
    const char* m_Face;
    int32 m_Size;
    // Screen heights with their sizes.
    std::vector<std::pair<int32, int32>> m_Heights;
    bool m_Outline;
    bool m_Shadow;
};

const SFont kFonts[] = {
    {"Default", "DejaVu Sans", 12, {{768, 12}, {1024, 14}, {1200, 16}}, false, false},
    {"TextFont", "DejaVu Sans", 11, {{768, 11}, {1024, 13}}, false, true},
    {"ConsoleFont", "DejaVu Sans Mono", 10, {{768, 10}, {1024, 12}}, false, false},
    {"Header", "DejaVu Sans", 18, {{768, 18}, {1024, 22}}, true, false},
    {"Credits", "DejaVu Sans", 16, {{768, 16}, {1024, 20}}, false, true},
};

constexpr int32 kEnglish = 1;

void Element(CInOut& out, const char* name, const std::string& text)
{
    out.WriteStartElement(name);
    out.WriteText(text.c_str());
    out.WriteEndElement(name);
}

void WriteConfiguration(CInOut& out)
{
    out.WriteStartElement("Localisation");
    out.WriteStartElement("Speech");
    Element(out, "Directory", "speech");
    out.WriteEndElement("Speech");
    for (const STextRange& range : kRanges) {
        out.WriteStartElement("Text");
        Element(out, "Filename", range.m_File);
        Element(out, "GUIDRangeMin", std::to_string(range.m_Min));
        Element(out, "GUIDRangeMax", std::to_string(range.m_Max));
        out.WriteEndElement("Text");
    }
    for (const SFont& font : kFonts) {
        out.WriteStartElement("Font");
        Element(out, "Name", font.m_Name);
        Element(out, "FontName", font.m_Face);
        Element(out, "FontSize", std::to_string(font.m_Size));
        Element(out, "Flag", "Antialiasing");
        for (const auto& [height, size] : font.m_Heights)
            Element(out, ("Height_" + std::to_string(height)).c_str(), std::to_string(size));
        if (font.m_Outline) {
            Element(out, "Flag", "Outline");
            Element(out, "OutlineBorderColor", std::to_string(0xff202020u));
        }
        if (font.m_Shadow) {
            Element(out, "Flag", "Shadow");
            out.WriteStartElement("ShadowOffset");
            Element(out, "x", "1");
            Element(out, "y", "1");
            out.WriteEndElement("ShadowOffset");
            Element(out, "ShadowColor", std::to_string(0xc0000000u));
        }
        out.WriteEndElement("Font");
    }
    out.WriteStartElement("Icons");
    Element(out, "Name", "default");
    Element(out, "Filename", "data/graphics/textures/interface/icons/Icons_01_48x48.tga");
    Element(out, "Width", "48");
    Element(out, "Height", "48");
    out.WriteEndElement("Icons");
    // Signed decimal texts of the ARGB values.
    Element(out, "LinkDefaultColor", std::to_string(static_cast<int32>(0xff00a0a0u)));
    Element(out, "LinkHoverColor", std::to_string(static_cast<int32>(0xff00ffffu)));
    Element(out, "VolumeFactor", "100");
    out.WriteEndElement("Localisation");
}

bool WriteXML(const std::filesystem::path& path)
{
    CEngineFile file;
    if (!file.OpenA(path.string().c_str(), ENGINEFILE_WRITE))
        return false;
    {
        CInOut out;
        if (!out.Open(&file, false, true, false))
            return false;
        WriteConfiguration(out);
    }
    file.Close();
    return true;
}

std::string Utf16Line(int32 guid, const std::u16string& text)
{
    const std::u16string line = Platform::Utf8ToUtf16((std::to_string(guid) + "=").c_str()) + text + u"\r\n";
    std::string bytes;
    for (const char16_t c : line) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// The definitions' reader keeps XML's character references as they stand:
// the text "&lt;" is one character "<" (the name filter lists it).
std::u16string DecodeCharacterReferences(const std::u16string& text)
{
    static const std::pair<const char16_t*, char16_t> kReferences[] = {
        {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}, {u"&amp;", u'&'}};
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [reference, character] : kReferences) {
            const std::u16string_view name(reference);
            if (text.compare(i, name.size(), name) == 0) {
                out.push_back(character);
                i += name.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out.push_back(text[i++]);
    }
    return out;
}

bool WriteTexts(const std::filesystem::path& folder, const CTextDefinitions& texts, int32 language)
{
    for (const STextRange& range : kRanges) {
        std::string bytes("\xFF\xFE", 2);
        for (const auto& [guid, container] : texts.GetTexts()) {
            if (guid < range.m_Min || guid > range.m_Max || container == nullptr || container->GetText() == nullptr)
                continue;
            const CZQString* text = &container->GetText()->GetLocaText(language).m_Text;
            if (text->GetLength() == 0)
                text = &container->GetText()->GetLocaText(kEnglish).m_Text;
            if (text->GetLength() == 0)
                continue;
            // Line ends inside a text would split it: they go as the line-break tag.
            std::u16string wide = DecodeCharacterReferences(Platform::Utf8ToUtf16(text->GetString()));
            std::u16string flat;
            for (const char16_t c : wide) {
                if (c == u'\r')
                    continue;
                if (c == u'\n')
                    flat += u"[CR]";
                else
                    flat.push_back(c);
            }
            bytes += Utf16Line(guid, flat);
        }
        const std::filesystem::path path = folder / range.m_File;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        if (!out)
            return false;
    }
    return true;
}
} // namespace

// "textures/quor_logo.png" of the start-up screen: a flat plate with a
// darker border, drawn here.
bool WriteLogo(const std::filesystem::path& folder)
{
    constexpr int32 kWidth = 400;
    constexpr int32 kHeight = 200;
    std::vector<BYTE> pixels(static_cast<size_t>(kWidth * kHeight * 4));
    for (int32 y = 0; y < kHeight; ++y) {
        for (int32 x = 0; x < kWidth; ++x) {
            const bool border = x < 6 || y < 6 || x >= kWidth - 6 || y >= kHeight - 6;
            BYTE* pixel = &pixels[static_cast<size_t>((y * kWidth + x) * 4)];
            pixel[0] = border ? 120 : 236;
            pixel[1] = border ? 90 : 204;
            pixel[2] = border ? 30 : 120;
            pixel[3] = 255;
        }
    }
    const std::filesystem::path path = folder / "textures" / "quor_logo.png";
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    return !error && WritePNGFile(path.string().c_str(), kWidth, kHeight, 4, pixels.data(), 0);
}

// tools/mkloca/Credits.cpp.
bool WriteCredits(const std::filesystem::path& folder);

// The intro's video list, one video a line: the data set has one video, the
// loading loop, for every language.
bool WriteMovieText(const std::filesystem::path& folder, const char* name, const char* video)
{
    const std::filesystem::path path = folder / "movies" / name;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out << video << "\n";
    return !error && static_cast<bool>(out);
}

bool WriteIntroList(const std::filesystem::path& folder)
{
    return WriteMovieText(folder, "start_logo_list.txt", "data/movies/ui/loading.bik");
}

// The credits play their closing video where this file exists; only the
// English credits have one, the German ones restart at once.
bool WriteCreditsVideoMarker(const std::filesystem::path& folder, const std::string& folderName)
{
    return folderName != "eng" || WriteMovieText(folder, "playCreditsMovie.txt", "data/movies/ui/credits.bik");
}

// The language's default high-score table, from which a user's first table
// is made: ten captains of our own with falling scores, written by the
// game's table class so the file is what the game itself writes.
bool WriteDefaultHighscores(const std::filesystem::path& folder, const std::string& folderName)
{
    static const char* const kEnglish[] = {"Admiral Hale", "Captain Mira", "Old Tobin",   "Rosa Venn",  "Eldric Marr",
                                           "Jonah Quill",  "Nessa Brand",  "Corwin Ash", "Ilse Farrow", "Pim Harbour"};
    static const char* const kGerman[] = {"Admiral Hale", "Kapitaenin Mira", "Der alte Tobin", "Rosa Venn",
                                          "Eldric Marr",  "Jonah Kiel",      "Nessa Brand",    "Corwin Esch",
                                          "Ilse Farrow",  "Pim Hafen"};
    const char* const* names = folderName == "ger" ? kGerman : kEnglish;
    CHighscoreTable table;
    for (int32 i = 0; i < CHighscoreTable::kMaxEntries; ++i)
        table.AddScore(CZQStringW(names[i]), static_cast<int64>(100000 - 10000 * i));
    const std::filesystem::path path = folder / "txt" / "DefaultHighscores.xml";
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // Built below the template's own unnamed node, which the save makes the file.
    CConfigDocTemplateW document;
    table.WriteTree(document, document.GetTopNode());
    return !error && document.SaveAs(path.string().c_str());
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: quor_mkloca GAME_FOLDER LANGUAGES OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path output = std::filesystem::absolute(argv[3]);
    std::ifstream list(argv[2]);
    if (!list) {
        std::fprintf(stderr, "quor_mkloca: can not read %s\n", argv[2]);
        return 1;
    }
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (error) {
        std::fprintf(stderr, "quor_mkloca: no game folder %s\n", argv[1]);
        return 1;
    }
    CTextDefinitions texts;
    if (!texts.Load()) {
        std::fprintf(stderr, "quor_mkloca: the text definitions do not load\n");
        return 1;
    }
    std::string line;
    bool any = false;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string folderName;
        std::string languageName;
        fields >> folderName >> languageName;
        const int32 language = LanguageFromName(languageName.c_str(), -1);
        if (folderName.empty() || language < 0) {
            std::fprintf(stderr, "quor_mkloca: bad language line \"%s\"\n", line.c_str());
            return 1;
        }
        const std::filesystem::path folder = output / "data" / "loca" / folderName;
        std::filesystem::create_directories(folder, error);
        if (error || !WriteXML(folder / "localisation.xml") || !WriteTexts(folder, texts, language) ||
            !WriteLogo(folder) || !WriteCredits(folder) || !WriteIntroList(folder) ||
            !WriteCreditsVideoMarker(folder, folderName) || !WriteDefaultHighscores(folder, folderName)) {
            std::fprintf(stderr, "quor_mkloca: can not write %s\n", folder.string().c_str());
            return 1;
        }
        any = true;
    }
    return any ? 0 : 1;
}
