/*
 * Runs the text engine on real files: reading a configuration, looking texts up by GUID,
 * substituting and exchanging them, finding speech files, normalising language codes and line
 * breaks, and parsing font blocks. The fixture creates the GUI core, points its localisation
 * settings at a temporary folder and borrows the engine from the core. Some tests write a
 * localisation.xml and let ReadConfiguration load it; others add text files directly. One test
 * swaps a file on a second thread while the main thread keeps reading.
 */
#include "gui/text/TextEngine.h"

#include "gui/core/GUICore.h"
#include "gui/text/FontContainer.h"
#include "gui/text/TextEngineInterface.h"
#include "platform/CrtRandom.h"
#include "tests/gui/GUITestFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Adds a zero byte to each char, so it is right for ASCII only. The byte-order mark goes in front
// because a text container refuses a file without it.
std::string Utf16(const std::string& text)
{
    std::string bytes("\xFF\xFE", 2);
    for (const char c : text) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

std::string TextChild(const std::string& file, const std::string& bounds)
{
    return "<Text><Filename>" + file + "</Filename>" + bounds + "</Text>\n";
}

std::string Range(int min, int max)
{
    return "<GUIDRangeMin>" + std::to_string(min) + "</GUIDRangeMin><GUIDRangeMax>" + std::to_string(max) +
           "</GUIDRangeMax>";
}

// Counts the engine's calls of the reset and the loaded slot.
class CCountingTagProcessor : public CTextEngineInterface
{
public:
    void Reset() override
    {
        ++m_Resets;
        // The base reset still runs, so counting does not change what a reset does.
        CTextEngineInterface::Reset();
    }
    void Notify() override { ++m_Loaded; }
    int m_Resets = 0;
    int m_Loaded = 0;
};

// The GUI core made through the program's own path, its engine on a
// localisation folder of the test.
class TextEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateGUICore());
        // Must come before any ReadConfiguration: the tests pass bare names such as
        // localisation.xml and txt/a.txt, which are found below this folder.
        CGUICore::GetInstance()->GetLocalisationSettings().SetLanguageFolder(CZQString(m_Files.Path("loca").c_str()));
        m_Engine = CGUICore::GetInstance()->GetTextEngine();
        // 1500 stands after 1999 on purpose, so a sorted GUID list cannot come from file order by
        // chance.
        m_Files.Write("loca/txt/a.txt", Utf16("1000=first\r\n1999=last\r\n1500=middle\r\n"));
        m_Files.Write("loca/txt/b.txt", Utf16("2100=overlapping\n"));
        m_Files.Write("loca/txt/c.txt", Utf16("5000=five\n5001=five-one\n"));
    }
    // Runs before the fixture's members are destroyed, so the temporary folder still exists while
    // the core goes down. m_Engine is borrowed from the core and must not be used after this.
    void TearDown() override { DeleteGUICore(); }

    void WriteConfiguration(const std::string& children)
    {
        m_Files.Write("loca/localisation.xml", "<Localisation>\n" + children + "</Localisation>\n");
    }
    // Copies the text by its stated length. A GUID without text gives an empty string, the same as
    // an entry with empty text; use HasText where the difference matters.
    std::u16string Text(uint32 guid) const
    {
        const CZQStringW text = m_Engine->GetText(guid);
        return std::u16string(text.GetString(), static_cast<size_t>(text.GetLength()));
    }

    GUITempDir m_Files;
    CTextEngine* m_Engine = nullptr;
};

TEST_F(TextEngineTest, ConfigurationOfEveryChildKind)
{
    WriteConfiguration("<Speech><Directory>speech</Directory></Speech>\n" + TextChild("txt/a.txt", Range(1000, 1999)) +
                       TextChild("txt/b.txt", Range(1500, 2500)) +
                       TextChild("txt/c.txt", "<GUIDRangeMin>4000</GUIDRangeMin>") +
                       "<Unknown><Filename>txt/c.txt</Filename></Unknown>\n"
                       "<LinkDefaultColor>-16711681</LinkDefaultColor>\n"
                       "<LinkHoverColor>99999999999</LinkHoverColor>\n"
                       "<VolumeFactor>80</VolumeFactor>\n");
    CCountingTagProcessor processor;
    // The engine keeps a pointer to this local object, hence the null set at the end of the test,
    // before the processor goes out of scope.
    m_Engine->SetTagProcessor(&processor);
    ASSERT_TRUE(m_Engine->ReadConfiguration("localisation.xml", ""));
    EXPECT_EQ(processor.m_Resets, 1);
    EXPECT_EQ(processor.m_Loaded, 1);
    // The overlapping range and the bound-less child are skipped.
    EXPECT_EQ(m_Engine->GetTextFileCount(), 1u);
    EXPECT_EQ(Text(1000), u"first");
    EXPECT_EQ(Text(1999), u"last");
    // 2100 lies outside the overlap of 1500 to 1999, yet it is missing: a file whose range
    // collides is refused whole, not trimmed.
    EXPECT_EQ(Text(2100), u"");
    EXPECT_FALSE(m_Engine->HasText(5000));
    // Colours are read as signed decimals and kept as 32 bits: -16711681 is 0xff00ffff. The hover
    // value is too large for 32 bits and ends at the largest signed value instead of wrapping.
    EXPECT_EQ(CTextEngine::GetLinkColor(), 0xff00ffffu);
    EXPECT_EQ(CTextEngine::GetLinkHoverColor(), 0x7fffffffu);
    EXPECT_EQ(m_Engine->GetVolumeFactor(), 80);
    EXPECT_STREQ(m_Engine->GetSpeechFolder().GetString(), (m_Files.Path("loca") + "/speech").c_str());
    // The 7 is there to be thrown away: the call replaces the vector's content and does not
    // append. The result is in ascending order.
    std::vector<uint32> guids{7};
    m_Engine->GetTextGUIDs(guids);
    EXPECT_EQ(guids, (std::vector<uint32>{1000, 1500, 1999}));
    m_Engine->SetTagProcessor(nullptr);
}

TEST_F(TextEngineTest, AReReadClearsTextsAndKeepsSettings)
{
    WriteConfiguration(TextChild("txt/a.txt", Range(1000, 1999)) + "<LinkDefaultColor>-1</LinkDefaultColor>");
    ASSERT_TRUE(m_Engine->ReadConfiguration("localisation.xml", ""));
    m_Engine->AddSubstitution(1000, 1500);
    m_Engine->SetSubstitutionActive(true);
    m_Engine->SetTagProcessingActive(false);
    // The second configuration names another file and no link colour. So the texts of the first
    // must vanish, while the colour of -1 and the two switches set by hand must stay.
    WriteConfiguration(TextChild("txt/c.txt", Range(5000, 5999)));
    ASSERT_TRUE(m_Engine->ReadConfiguration("localisation.xml", ""));
    EXPECT_EQ(Text(1500), u"");
    EXPECT_EQ(Text(5000), u"five");
    EXPECT_TRUE(m_Engine->IsSubstitutionActive());
    EXPECT_FALSE(m_Engine->IsTagProcessingActive());
    EXPECT_EQ(CTextEngine::GetLinkColor(), 0xffffffffu);
    EXPECT_EQ(m_Engine->GetNextProcessedTextId(), 1);

    EXPECT_FALSE(m_Engine->ReadConfiguration("missing.xml", ""));
    // The failed read still empties the engine: old texts are dropped even when no new ones can be
    // loaded.
    EXPECT_EQ(m_Engine->GetTextFileCount(), 0u);
    EXPECT_EQ(Text(5000), u"");
    // Text that is no localisation loads nothing.
    ASSERT_TRUE(m_Engine->AddTextFile(m_Files.Path("loca/txt/c.txt").c_str(), "", 5000, 5999));
    m_Files.Write("loca/broken.xml", "not xml at all <");
    m_Engine->ReadConfiguration("broken.xml", "");
    EXPECT_EQ(m_Engine->GetTextFileCount(), 0u);
}

TEST_F(TextEngineTest, SubstitutionAppliesOnceAndOnlyWhenSwitchedOn)
{
    ASSERT_TRUE(m_Engine->AddTextFile(m_Files.Path("loca/txt/c.txt").c_str(), "", 5000, 5999));
    // 5000 and 5001 point at each other, and 5002 has no text of its own. One step gives 5000 the
    // text of 5001 and the reverse; following the chain further would lead back to the start or
    // never end.
    m_Engine->AddSubstitution(5000, 5001);
    m_Engine->AddSubstitution(5001, 5000);
    m_Engine->AddSubstitution(5002, 5000);
    EXPECT_EQ(Text(5000), u"five");
    m_Engine->SetSubstitutionActive(true);
    EXPECT_EQ(Text(5000), u"five-one");
    EXPECT_EQ(Text(5001), u"five");
    EXPECT_EQ(Text(5002), u"five");
    EXPECT_EQ(std::u16string(m_Engine->CopyText(5001).GetString()), u"five");
    // HasText takes the GUID as it is.
    EXPECT_FALSE(m_Engine->HasText(5002));
    EXPECT_TRUE(m_Engine->HasText(5001));
    CZQStringW kept(u"kept");
    // 5999 is inside the file's range but has no line there, so a matching range alone does not
    // count as a find.
    EXPECT_FALSE(m_Engine->FindText(5999, kept));
}

TEST_F(TextEngineTest, LevelRangeIsExchanged)
{
    ASSERT_TRUE(m_Engine->AddTextFile(m_Files.Path("loca/txt/a.txt").c_str(), "", 1000, 1999));
    const std::string level1 = m_Files.Write("level1.txt", Utf16("100000001=level one\n"));
    const std::string level2 = m_Files.Write("level2.txt", Utf16("100000002=level two\n"));
    ASSERT_TRUE(m_Engine->AddTextFile(level1.c_str(), "", 100000000, 199999999));
    // Both ends of a range belong to it: this one begins at 199999999, the last GUID of level 1,
    // and that single shared number is enough to refuse the file.
    EXPECT_FALSE(m_Engine->AddTextFile(level2.c_str(), "", 199999999, 200000000));
    EXPECT_EQ(Text(100000001), u"level one");
    // A range is removed only when both bounds match exactly. Here the upper one is off by one, so
    // both files stay.
    m_Engine->RemoveTextFile(100000000, 199999998);
    EXPECT_EQ(m_Engine->GetTextFileCount(), 2u);
    m_Engine->RemoveTextFile(100000000, 199999999);
    // Widening byte by byte is enough for an ASCII path; it serves the overload that takes UTF-16
    // names.
    const std::u16string wide(level2.begin(), level2.end());
    ASSERT_TRUE(m_Engine->AddTextFile(wide.c_str(), u"", 100000000, 199999999));
    EXPECT_EQ(Text(100000001), u"");
    EXPECT_EQ(Text(100000002), u"level two");
    EXPECT_EQ(Text(1000), u"first");
}

// A level load exchanges the level's texts on the loading thread while the
// main thread's loading frames look texts up: every look-up finds either
// level's text or none, never a freed file.
TEST_F(TextEngineTest, LevelTextsExchangedOnOneThreadWhileAnotherLooksThemUp)
{
    ASSERT_TRUE(m_Engine->AddTextFile(m_Files.Path("loca/txt/a.txt").c_str(), "", 1000, 1999));
    // Both files define the same GUID with different texts, so a look-up shows which level is
    // loaded.
    const std::string levels[2] = {m_Files.Write("level1.txt", Utf16("100000001=level\n")),
                                   m_Files.Write("level2.txt", Utf16("100000001=other\n"))};
    std::atomic<bool> done {false};
    std::thread loader([&] {
        // The last round is 299, and 299 % 2 is 1, so level2.txt is the file left loaded; the
        // final check for "other" depends on this count.
        for (int round = 0; round < 300; ++round) {
            m_Engine->RemoveTextFile(100000000, 199999999);
            m_Engine->AddTextFile(levels[round % 2].c_str(), "", 100000000, 199999999);
        }
        // Set after the last exchange, so the reading loop overlaps the loader's work up to its
        // end.
        done = true;
    });
    while (!done) {
        const std::u16string text = Text(100000001);
        // An empty text is legal here: it is what a look-up sees between the removal and the next
        // add.
        EXPECT_TRUE(text.empty() || text == u"level" || text == u"other") << std::string(text.begin(), text.end());
        // This file is never exchanged, so its text must be found in every pass, whatever the
        // loader is doing.
        EXPECT_EQ(Text(1000), u"first");
    }
    // Joined before the last checks, so they see the finished state and the thread object is not
    // destroyed while joinable.
    loader.join();
    EXPECT_EQ(Text(100000001), u"other");
    EXPECT_EQ(m_Engine->GetTextFileCount(), 2u);
}

TEST_F(TextEngineTest, SpeechFilesByNumber)
{
    // Two folders hold a 123.mp3, which makes two variants of one number. The other files probe
    // the edges: a single variant, a name without a number and a different extension.
    m_Files.Write("loca/speech/a/123.mp3", "x");
    m_Files.Write("loca/speech/b/123.mp3", "x");
    m_Files.Write("loca/speech/125.mp3", "x");
    m_Files.Write("loca/speech/abc.mp3", "x");
    m_Files.Write("loca/speech/126.wav", "x");
    WriteConfiguration("<Speech><Directory>speech</Directory></Speech>");
    ASSERT_TRUE(m_Engine->ReadConfiguration("localisation.xml", ""));
    const std::string folder = m_Files.Path("loca/speech/");
    // Which of the two comes first is left open; the test asks only that index 0 gives one of them
    // and index 1 the other.
    const std::set<std::string> both{folder + "a/123.mp3", folder + "b/123.mp3"};
    CZQString first;
    CZQString third;
    ASSERT_TRUE(m_Engine->GetTextVariant(123, first, 0));
    // An index past the end wraps around: with two variants, 2 % 2 is 0, the first file again.
    // Below, index 5 of a single variant gives that one file.
    ASSERT_TRUE(m_Engine->GetTextVariant(123, third, 2));
    EXPECT_EQ(first, third);
    EXPECT_EQ(both.count(first.GetString()), 1u);
    CZQString second;
    ASSERT_TRUE(m_Engine->GetTextVariant(123, second, 1));
    EXPECT_NE(first, second);
    // Index -1 draws a variant at random. The fixed seed makes the 32 draws repeatable, so the
    // check that both files turn up cannot fail now and then.
    Platform::CrtSrand(7);
    std::set<std::string> drawn;
    for (int i = 0; i < 32; ++i) {
        CZQString any;
        ASSERT_TRUE(m_Engine->GetTextVariant(123, any, -1));
        drawn.insert(any.GetString());
    }
    EXPECT_EQ(drawn, both);
    CZQString one;
    ASSERT_TRUE(m_Engine->GetTextVariant(125, one, 5));
    EXPECT_STREQ(one.GetString(), (folder + "125.mp3").c_str());
    CZQString zero;
    // A file name that does not start with a number is filed under 0.
    ASSERT_TRUE(m_Engine->GetTextVariant(0, zero, 0));
    EXPECT_STREQ(zero.GetString(), (folder + "abc.mp3").c_str());
    // 124 has no file and 126 exists only as .wav. Both look-ups must fail and leave the caller's
    // string as it was.
    CZQStringW unchanged(u"unchanged");
    EXPECT_FALSE(m_Engine->GetTextVariant(124, unchanged, 0));
    EXPECT_FALSE(m_Engine->GetTextVariant(126, unchanged, 0));
    EXPECT_EQ(unchanged, CZQStringW(u"unchanged"));
}

TEST(LanguageCodeTest, NormalizeLanguageCode)
{
    struct Case {
        const char* m_In;
        const char* m_Out;
        bool m_Known;
    };
    // The flag tells whether a three-letter code was mapped, not whether the result is usable:
    // "de" passes through with false, and an unknown code is still lowered. Lowering reaches
    // beyond ASCII, but not to every letter: C4, D6 and DC gain 0x20, while C9 stays.
    const Case cases[] = {
        {"bel", "be", true}, {"ces", "cs", true}, {"cze", "cs", true}, {"ger", "de", true}, {"deu", "de", true},
        {"eng", "en", true}, {"spa", "es", true}, {"esp", "es", true}, {"fin", "fi", true}, {"fra", "fr", true},
        {"fre", "fr", true}, {"ita", "it", true}, {"jpn", "ja", true}, {"kor", "ko", true}, {"nld", "nl", true},
        {"dut", "nl", true}, {"pol", "pl", true}, {"por", "pt", true}, {"rus", "ru", true}, {"GER", "de", true},
        {"EnG", "en", true}, {"de", "de", false}, {"XYZ", "xyz", false}, {"", "", false},
        {"\xC4\xD6\xDC", "\xE4\xF6\xFC", false}, {"\xC9", "\xC9", false},
    };
    for (const Case& c : cases) {
        CZQString code(c.m_In);
        EXPECT_EQ(CTextEngine::NormalizeLanguageCode(code), c.m_Known) << c.m_In;
        EXPECT_STREQ(code.GetString(), c.m_Out) << c.m_In;
    }
}

TEST(TextEngineLineBreaksTest, ConvertLineBreaks)
{
    struct Case {
        const char16_t* m_In;
        const char16_t* m_Out;
    };
    // A CR LF pair counts as one break, so the second case gives two marks from three characters.
    // A CR without LF is no break and stays.
    const Case cases[] = {
        {u"one\r\ntwo\nthree", u"one[CR]two[CR]three"},
        {u"\n\r\n", u"[CR][CR]"},
        {u"lone\rreturn", u"lone\rreturn"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        CZQStringW text(c.m_In);
        CTextEngine::ConvertLineBreaks(text);
        EXPECT_EQ(std::u16string(text.GetString()), std::u16string(c.m_Out));
    }
}
} // namespace

namespace
{
std::u16string Face(const CFontSettings& settings)
{
    return std::u16string(settings.m_FaceName);
}

TEST_F(TextEngineTest, FontDescriptorBlocks)
{
    // Each block probes one rule of the font parser. The children are applied in the order they
    // are written, which is why the two outline blocks differ only in order.
    WriteConfiguration("<Font><Name>Plain</Name><FontSize>14</FontSize></Font>\n"
                       "<Font><Name>OutlineFirst</Name><Flag>Outline</Flag>"
                       "<OutlineBorderColor>4294901760</OutlineBorderColor></Font>\n"
                       "<Font><Name>OutlineLast</Name><OutlineBorderColor>4294901760</OutlineBorderColor>"
                       "<Flag>Outline</Flag></Font>\n"
                       "<Font><Name>Long</Name><FontName>A face name of thirty-two letters</FontName>"
                       "<Flag>Italic</Flag><Flag>NoSuchFlag</Flag><Weight>700</Weight></Font>\n"
                       "<Font><Name>Heights</Name><FontName>DejaVu Sans</FontName><Height_768>12</Height_768>"
                       "<Height_1024>16</Height_1024><Height_x>99</Height_x><Width_800>7</Width_800>"
                       "<Name_600>Arial</Name_600><Weight_1024>300</Weight_1024>"
                       "<ShadowOffset><x>2</x><y>-1</y></ShadowOffset><ShadowColor>3221225472</ShadowColor>"
                       "<DefaultColor>4278190335</DefaultColor><RelativeFontSize>9</RelativeFontSize></Font>\n"
                       "<Font><Name>Twice</Name><FontSize>20</FontSize></Font>\n"
                       "<Font><Name>Twice</Name><FontSize>22</FontSize></Font>\n");
    ASSERT_TRUE(m_Engine->ReadConfiguration("localisation.xml", ""));
    const auto settings = [&](const char* name) -> const CFontSettings& {
        CFontContainer* font = m_Engine->GetFontContainer(CZQString(name));
        EXPECT_NE(font, nullptr) << name;
        // Static, so the returned reference stays valid when a font is missing; the test then
        // reports the failure and goes on instead of following a null pointer.
        static const CFontSettings none;
        return font != nullptr ? font->GetSettings() : none;
    };
    EXPECT_EQ(settings("Plain").m_Height, 14);
    EXPECT_EQ(settings("Plain").m_Width, 6);
    EXPECT_EQ(settings("Plain").m_Flags, 0u);
    EXPECT_EQ(settings("OutlineFirst").m_OutlineColor, 0xffff0000u);
    // The outline flag sets the outline colour to opaque black, so a colour written before the
    // flag is lost. In the block above the colour comes second and 4294901760, which is
    // 0xffff0000, stays.
    EXPECT_EQ(settings("OutlineLast").m_OutlineColor, 0xff000000u);
    EXPECT_EQ(settings("OutlineLast").m_Flags, CFontSettings::kOutline);
    // The face name is too long to be taken, so the default face stays. The unknown flag is
    // skipped without spoiling Italic or the weight.
    EXPECT_EQ(Face(settings("Long")), u"Arial");
    EXPECT_EQ(settings("Long").m_Flags, CFontSettings::kItalic | CFontSettings::kWeightGiven);
    EXPECT_EQ(settings("Long").m_Weight, 700);
    const CFontSettings& heights = settings("Heights");
    EXPECT_EQ(Face(heights), u"DejaVu Sans");
    // The number after the underscore becomes the map key. Height_x has none, so its 99 is
    // dropped.
    EXPECT_EQ(heights.m_Heights, (std::map<int32, int32>{{768, 12}, {1024, 16}}));
    EXPECT_EQ(heights.m_Widths, (std::map<int32, int32>{{800, 7}}));
    EXPECT_EQ(heights.m_FaceNames, (std::map<int32, std::u16string>{{600, u"Arial"}}));
    EXPECT_EQ(heights.m_Weights, (std::map<int32, int32>{{1024, 300}}));
    EXPECT_EQ(heights.m_ShadowOffsetX, 2);
    EXPECT_EQ(heights.m_ShadowOffsetY, -1);
    EXPECT_EQ(heights.m_ShadowColor, 0xc0000000u);
    EXPECT_EQ(heights.m_DefaultColor, 0xff0000ffu);
    // The relative size goes into the same field as a plain height; only the flag tells the two
    // apart.
    EXPECT_EQ(heights.m_Height, 9);
    EXPECT_EQ(heights.m_Flags,
              CFontSettings::kWeightGiven | CFontSettings::kDefaultColorGiven | CFontSettings::kRelativeFontSize);
    // The later block of the same name wins.
    EXPECT_EQ(settings("Twice").m_Height, 22);

    CFontContainer* fallback = m_Engine->GetFontContainer(CZQString("Undefined"));
    ASSERT_NE(fallback, nullptr);
    // Unknown names share one fallback container, so a change made to it would show under every
    // undefined font name.
    EXPECT_EQ(m_Engine->GetFontContainer(CZQString("Other")), fallback);
    EXPECT_EQ(Face(fallback->GetSettings()), u"MS Sanserif");
    EXPECT_EQ(fallback->GetSettings().m_Flags, CFontSettings::kTextureFont);
    EXPECT_EQ(fallback->GetSettings().m_Height, 10);
    EXPECT_EQ(fallback->GetSettings().m_Width, 5);
}
} // namespace
