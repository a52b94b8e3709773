/*
 * Checks key definitions: sets of at most three scan codes, kept in ascending order of their
 * virtual keys, plus a typed character. The tests first pin the conversion between virtual keys
 * and scan codes, then use it through a small helper to state what parsing, held keys,
 * comparisons, names and serialization should give. File tests run in a scratch folder of their
 * own, which is made current and later removed. The last tests cover the keyboard layout file and
 * the platform key tables on which the system names rest.
 */
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "gui/text/TextEngine.h"
#include "gui/input/KeyDef.h"
#include "platform/WideString.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
using Codes = std::vector<int32>;

// Reads the slots in their stored order, so a comparison with the result checks the sorting as
// well as the contents.
Codes CodesOf(const CKeyDef& key)
{
    Codes codes;
    for (int32 i = 0; i < key.GetKeyCount(); ++i)
        codes.push_back(key.GetKey(i));
    return codes;
}

// Expected values are built with the conversion under test; its literal codes are pinned in the
// first test, so a wrong table shows up there.
int32 Code(uint32 virtualKey)
{
    return CKeyDef::VirtualKeyToScanCode(virtualKey);
}

std::string Narrow(const CZQStringW& text)
{
    return Platform::WideToLatin1(text.GetString());
}

// Every key name is "<" + the virtual key + ">".
class CNumberedKeyTexts : public CTextEngine
{
public:
    bool FindText(uint32 guid, CZQStringW& text) const override
    {
        // Only the 256 ids from the base upwards are key names. For any other id the text is left
        // untouched and false is returned.
        if (guid < CKeyDef::kKeyNameTextBase || guid > CKeyDef::kKeyNameTextBase + 255)
            return false;
        // The id at base + 17 gives "<17>", so a name in a result shows which virtual key was
        // asked for, without a language file.
        const std::string name = "<" + std::to_string(guid - CKeyDef::kKeyNameTextBase) + ">";
        text = CZQStringW(Platform::Latin1ToWide(name.c_str()).c_str());
        return true;
    }
};

// A scratch folder made current for the test and removed afterwards.
class CScratchFolder
{
public:
    // The process id in the name keeps test runs that overlap apart. The previous folder is read
    // before the switch, since it could not be found afterwards.
    explicit CScratchFolder(const char* name)
        : m_Previous(std::filesystem::current_path()),
          m_Folder(std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid())))
    {
        // Clears what a broken-off run with the same process id may have left, so the test starts
        // with an empty folder.
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        std::filesystem::current_path(m_Folder);
    }
    ~CScratchFolder()
    {
        // The process leaves the folder before it is deleted; otherwise its current folder would
        // no longer exist.
        std::filesystem::current_path(m_Previous);
        std::filesystem::remove_all(m_Folder);
    }
    const std::filesystem::path& Path() const { return m_Folder; }

private:
    std::filesystem::path m_Previous;
    std::filesystem::path m_Folder;
};

TEST(KeyDefTest, ScanCodesOfAllVirtualKeysFollowTheRules)
{
    struct SCase
    {
        uint32 m_VirtualKey;
        int32 m_Code;
        // The virtual key the code leads back to. It differs from the first where two keys share a
        // code: 16 gives 0x2A, and 0x2A gives 160.
        uint32 m_BackTo;
    };
    const SCase cases[] = {
        {0, 0, 0},
        {1, -3, 1},          // mouse buttons have codes of their own
        {2, -1, 2},
        {4, -2, 4},
        {3, 0, 0},           // no scan code
        {'A', 0x1E, 'A'},
        {13, 0x1C, 13},
        {16, 0x2A, 160},     // Shift keeps its side
        {160, 0x2A, 160},
        {161, 0x36, 161},
        {17, 0x1D, 17},
        {163, 0x1D, 17},     // Control does not
        {36, 0xE047, 36},    // navigation keys are extended
        {103, 0x47, 103},    // and share the scan code with the numeric pad
        {45, 0xE052, 45},
        {96, 0x52, 96},
        {46, 0xE053, 46},
        {110, 0x53, 110},
        {111, 0xE035, 111},  // numeric-pad divide
        {191, 0x35, 191},    // the slash on the same scan code is not
        {44, 0x54, 44},      // print screen has the system-request code
        {106, 0x37, 106},
        {144, 0x45, 19},     // nor is num lock: the same code as pause
        {91, 0, 0},          // the Windows keys are blocked
        {92, 0, 0},
        {170, 0, 0},
        {183, 0, 0},
        {93, 0x5D, 93},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_VirtualKey);
        EXPECT_EQ(CKeyDef::VirtualKeyToScanCode(c.m_VirtualKey), c.m_Code);
        EXPECT_EQ(CKeyDef::ScanCodeToVirtualKey(c.m_Code), c.m_BackTo);
    }
    // Over every virtual key: the code a key gets is stable through its
    // virtual key, and only the listed keys carry the extended flag.
    for (uint32 v = 0; v < 256; ++v) {
        SCOPED_TRACE(v);
        const int32 code = CKeyDef::VirtualKeyToScanCode(v);
        // The navigation block 33 to 40, insert, delete and the numeric-pad divide.
        const bool listedExtended = (v >= 33 && v <= 40) || v == 45 || v == 46 || v == 111;
        // The test for a positive code is needed because mouse buttons have negative codes: -3 has
        // its high bits set and would look extended.
        EXPECT_EQ(code > 0 && (code & 0xE000) != 0, listedExtended && code != 0);
        if (code != 0) {
            // The round trip starts from the code, not the key. Key 16 comes back as 160, yet both
            // give 0x2A, so the code is the stable side.
            EXPECT_EQ(CKeyDef::VirtualKeyToScanCode(CKeyDef::ScanCodeToVirtualKey(code)), code);
        }
        if (v >= 166 && v <= 183) {
            EXPECT_EQ(code, 0);
        }
    }
}

TEST(KeyDefTest, KeyTextsGiveTheirCodes)
{
    struct SCase
    {
        const char* m_Text;
        Codes m_Codes;
    };
    // Neither the order nor the case of the names matters, and a fourth key is dropped. "@" takes
    // a code as a number and stops at the first character that does not fit, so "@12abc" is 12 and
    // "@x" is 0. An unknown name still takes a slot, holding 0, while blank text takes none.
    const SCase cases[] = {
        {"CONTROL S", {Code(17), Code('S')}},
        {"S control", {Code(17), Code('S')}},
        {"shift", {Code(16)}},
        {"LBUTTON A", {-3, Code('A')}},
        {"  a    b   ", {Code('A'), Code('B')}},
        {"A B C D", {Code('A'), Code('B'), Code('C')}},
        {"A LSHIFT", {Code('A'), Code(160)}},
        {"@29", {29}},
        {"@-3 A", {-3, Code('A')}},
        {"@12abc", {12}},
        {"@", {0}},
        {"@x", {0}},
        {"NOSUCHKEY", {0}},
        {"F12 NUMPAD7", {Code(103), Code(123)}},
        {"\xDF", {Code(219)}},  // the 8-bit name of virtual key 219
        {"", {}},
        {"   ", {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Text);
        const CKeyDef key{CZQString(c.m_Text)};
        EXPECT_EQ(CodesOf(key), c.m_Codes);
        // Text describes keys alone; the typed character is set separately.
        EXPECT_EQ(key.GetChar(), 0);
    }
}

TEST(KeyDefTest, HeldKeysAreStoredInAscendingVirtualKeyOrder)
{
    const std::map<uint32, uint32> held = {{'A', 30}, {17, 20}, {1, 10}, {'Z', 40}};
    const CKeyDef key(held);
    // Keys 1, 17 and 65 fill the three slots, and 90, the highest, is dropped.
    EXPECT_EQ(CodesOf(key), (Codes{-3, Code(17), Code('A')}));
    // Further held keys do no harm: Z is down as well but not part of the definition.
    EXPECT_TRUE(key.AllKeysHeld(held));
    // Control is missing here, and one missing key is enough to fail.
    EXPECT_FALSE(key.AllKeysHeld({{1, 0}, {'A', 0}}));
    EXPECT_TRUE(CKeyDef().AllKeysHeld({}));
    // The key messages hold generic Shift; a Shift combination is held then.
    const CKeyDef shiftA(CZQString("SHIFT A"));
    // The definition stores 0x2A, which leads back to left Shift, 160, while the held keys list
    // 16. The check must accept the generic key, or no Shift combination would ever be found held.
    EXPECT_TRUE(shiftA.AllKeysHeld({{16, 0}, {'A', 0}}));
    EXPECT_FALSE(shiftA.AllKeysHeld({{17, 0}, {'A', 0}}));
}

TEST(KeyDefTest, ComparisonsFollowTheirRules)
{
    CKeyDef typedA(static_cast<uint32>('A'));
    typedA.SetChar(u'a');
    const CKeyDef textA(CZQString("A"));
    const CKeyDef controlA(CZQString("CONTROL A"));
    const CKeyDef controlShiftA(CZQString("CONTROL SHIFT A"));
    const CKeyDef none;
    // Matches looks at the keys alone, while the equality operator also compares the character,
    // which is 'a' on one side and 0 on the other.
    EXPECT_TRUE(CKeyDef::Matches(typedA, textA));
    EXPECT_FALSE(typedA == textA);
    EXPECT_EQ(typedA.GetCharA(), 'a');
    EXPECT_FALSE(CKeyDef::Matches(textA, controlA));
    // Two empty definitions do not match, so an unassigned key can't be triggered by an empty
    // input.
    EXPECT_FALSE(CKeyDef::Matches(none, none));

    int32 count = 0;
    // The count goes up by one for each key of the left side found on the right. A is found in
    // Control+A; the other way round Control is not, so the result is false although one key was
    // counted.
    EXPECT_TRUE(textA.MatchKeys(controlA, count));
    EXPECT_EQ(count, 1);
    count = 0;
    EXPECT_FALSE(controlA.MatchKeys(textA, count));
    EXPECT_EQ(count, 1);
    // The count comes in from the caller and is not reset inside: the pair that matched from 0
    // fails from -1.
    count = -1;
    EXPECT_FALSE(textA.MatchKeys(controlA, count));

    EXPECT_TRUE(CKeyDef::ContainsAll(controlShiftA, controlA));
    EXPECT_FALSE(CKeyDef::ContainsAll(controlA, controlShiftA));
    // The two containment checks part ways on an empty definition: ContainsAll says no, Contains
    // says yes.
    EXPECT_FALSE(CKeyDef::ContainsAll(controlA, none));
    EXPECT_TRUE(controlA.Contains(none));
    EXPECT_TRUE(controlA.Contains(textA));
    EXPECT_FALSE(textA.Contains(controlA));

    // The same keys with different characters: neither the character nor anything else puts the
    // first one ahead.
    EXPECT_FALSE(CKeyDef::Less(typedA, textA));
    // The number of keys weighs more than their values. Compared key by key, Control (17) would
    // put Control+A ahead of A (65).
    EXPECT_TRUE(CKeyDef::Less(textA, controlA));
    EXPECT_FALSE(CKeyDef::Less(controlA, textA));
    EXPECT_TRUE(CKeyDef::Less(CKeyDef(CZQString("A")), CKeyDef(CZQString("B"))));
    // The codes belong to virtual keys 4 and 1, so they are stored as -3, -2.
    EXPECT_EQ(CKeyDef(CZQString("@-2 @-3")).GetKey(1), -2);
    // An index outside the stored keys gives -1. That is also the code of virtual key 2, so a loop
    // has to go by GetKeyCount.
    EXPECT_EQ(CKeyDef(CZQString("@-2 @-3")).GetKey(2), -1);
    EXPECT_EQ(CKeyDef(CZQString("A")).GetKey(-1), -1);

    CKeyDef mixed(CZQString("LBUTTON MBUTTON A"));
    mixed.SetChar(u'x');
    // Codes -3 and -2 are taken out, and A moves to the first slot. The character is carried over.
    const CKeyDef keys = mixed.WithoutMouseButtons();
    EXPECT_EQ(CodesOf(keys), (Codes{Code('A')}));
    EXPECT_EQ(keys.GetChar(), u'x');
}

TEST(KeyDefTest, TheThreeNamesOfAFixedSetOfDefinitions)
{
    struct SCase
    {
        const char* m_Text;
        const char* m_Display;
        const char* m_System;
        bool m_HasSystemNames;
        const char* m_Internal;
    };
    // Display names come from the text engine, system names from the platform, and internal names
    // are text that can be parsed again. A key without a system name shows its number in brackets,
    // and one such key makes HasSystemNames false even beside Enter. An empty definition has no
    // key that lacks a name, hence true.
    const SCase cases[] = {
        {"CONTROL S", "<17> <83>", "Ctrl S", true, "CONTROL S"},
        {"A LSHIFT", "<160> <65>", "Shift A", true, "A LSHIFT"},
        {"HOME NUMPAD7", "<36> <103>", "Home Num 7", true, "HOME NUMPAD7"},
        {"LBUTTON RETURN", "<1> <13>", "(1) Enter", false, "LBUTTON RETURN"},
        {"DIVIDE", "<111>", "Num /", true, "DIVIDE"},
        {"NOSUCHKEY", "<0>", "(0)", false, ""},
        {"", "", "", true, ""},
    };
    const CNumberedKeyTexts texts;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Text);
        const CKeyDef key{CZQString(c.m_Text)};
        EXPECT_EQ(Narrow(key.GetDisplayName(&texts)), c.m_Display);
        EXPECT_EQ(Narrow(key.GetSystemName()), c.m_System);
        EXPECT_EQ(key.HasSystemNames(), c.m_HasSystemNames);
        EXPECT_STREQ(key.GetInternalName().GetString(), c.m_Internal);
    }
    // A key without a name of its own gives its number in hexadecimal, F24 is 112 + 23 = 135, and
    // a number past 255 gives empty text.
    EXPECT_STREQ(CKeyDef::GetKeyName(219), "\xDF");
    EXPECT_STREQ(CKeyDef::GetKeyName(5), "0x05");
    EXPECT_STREQ(CKeyDef::GetKeyName(255), "0xFF");
    EXPECT_STREQ(CKeyDef::GetKeyName(135), "F24");
    EXPECT_STREQ(CKeyDef::GetKeyName(256), "");
}

TEST(KeyDefTest, SerializeRoundTripsInTextAndBinary)
{
    CScratchFolder folder("quor_keydef_");
    CKeyDef written(CZQString("CONTROL SHIFT A"));
    // A character outside ASCII shows whether both formats keep more than seven bits.
    written.SetChar(0x00E4);
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        const std::string file = binary ? "key.bin" : "key.xml";
        {
            // The inner block ends the archive and then the stream before the same file is opened
            // for reading, so the data has been written out by then.
            CEngineFile stream;
            ASSERT_TRUE(stream.OpenA(file.c_str(), 0x4002));
            CInOut ar;
            ASSERT_TRUE(ar.Open(&stream, false, true, binary));
            ar.BeginElement("key");
            EXPECT_TRUE(written.Serialize(ar));
            ar.EndElement("key");
        }
        CKeyDef read;
        {
            CEngineFile stream;
            ASSERT_TRUE(stream.OpenA(file.c_str(), 0x8003));
            CInOut ar;
            // The last argument is true in both rounds, yet the text file must read back as well
            // as the binary one.
            ASSERT_TRUE(ar.Open(&stream, true, true, true));
            ASSERT_TRUE(ar.BeginElement("key"));
            EXPECT_TRUE(read.Serialize(ar));
            ar.EndElement("key");
        }
        // Equality includes the character, so this covers the codes and the character together.
        EXPECT_TRUE(read == written);
    }
    // Codes read in another order are sorted; a count beyond three is cut.
    {
        std::ofstream out("unsorted.xml", std::ios::binary);
        out << "<key><m_ScanCodeCount>7</m_ScanCodeCount><m_ScanCodes><i>30</i><i>-3</i><i>29</i></m_ScanCodes>"
               "<m_WChar>65</m_WChar></key>";
    }
    CEngineFile stream;
    ASSERT_TRUE(stream.OpenA("unsorted.xml", 0x8003));
    CInOut ar;
    ASSERT_TRUE(ar.Open(&stream, true, true, true));
    ASSERT_TRUE(ar.BeginElement("key"));
    CKeyDef read;
    read.Serialize(ar);
    ar.EndElement("key");
    // By virtual key the order is 1, 17, 65, which puts -3 before 29 and 30. The count of 7 in the
    // file must not lead past the three slots.
    EXPECT_EQ(CodesOf(read), (Codes{-3, 29, 30}));
    EXPECT_EQ(read.GetChar(), 65);
}

TEST(KeyDefTest, TheKeyboardLayoutFileHas256LinesAndStartsNoProgram)
{
    CScratchFolder folder("quor_keylayout_");
    // A start or notepad found on the path would leave a marker.
    const std::filesystem::path bin = folder.Path() / "bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path marker = folder.Path() / "started";
    for (const char* name : {"start", "notepad", "notepad.exe", "cmd", "sh.exe"}) {
        const std::filesystem::path script = bin / name;
        std::ofstream(script) << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
        // Without the execute right the scripts could not run, and a missing marker would prove
        // nothing.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    const char* oldPath = std::getenv("PATH");
    // Copied before PATH changes, because setenv may invalidate the pointer that getenv returned.
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    ::setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
    // Writes into the current folder, here the scratch one, and returns the bare file name. PATH
    // is restored straight after, before any check.
    const CZQString path = DumpKeyboardLayout();
    ::setenv("PATH", savedPath.c_str(), 1);

    EXPECT_STREQ(path.GetString(), "keyboardlayout_00000409.txt");
    EXPECT_FALSE(std::filesystem::exists(marker));
    std::ifstream in(path.GetString(), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = content.find("\r\n"); end != std::string::npos; end = content.find("\r\n", start)) {
        lines.push_back(content.substr(start, end - start));
        // Skips both characters of the line end.
        start = end + 2;
    }
    // Nothing is left after the last line end, so the final line is closed like the others.
    EXPECT_EQ(start, content.size());
    ASSERT_EQ(lines.size(), 256u);
    for (const int32 blocked : {0, 1, 2, 3, 4, 91, 255})
        EXPECT_EQ(lines[blocked], "(blocked)") << blocked;
    EXPECT_EQ(lines['A'], "A");
    EXPECT_EQ(lines[17], "Ctrl");
    EXPECT_EQ(lines[36], "Home");
    EXPECT_EQ(lines[103], "Num 7");
    EXPECT_EQ(lines[111], "Num /");
    for (const std::string& line : lines)
        EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST(KeyDefTest, TheLayoutFileFailsCleanlyWhenItCanNotBeWritten)
{
    CScratchFolder folder("quor_keylayout_blocked_");
    // A folder of the file's name keeps the file from being opened.
    std::filesystem::create_directories("keyboardlayout_00000409.txt");
    // An empty name is the sign of failure; callers get no path to a file that was not written.
    EXPECT_TRUE(DumpKeyboardLayout().IsEmpty());
}

TEST(KeyDefTest, PlatformKeyTablesAreTheFixedUSLayout)
{
    EXPECT_EQ(Platform::GetKeyboardLayoutName(), "00000409");
    EXPECT_EQ(Platform::MapVirtualKey('Q', Platform::MAPVK_VK_TO_VSC), 0x10u);
    EXPECT_EQ(Platform::MapVirtualKey(0x10, Platform::MAPVK_VSC_TO_VK), static_cast<uint32>('Q'));
    // The platform table gives Home for 0x47, while CKeyDef gives numeric-pad 7, key 103, for the
    // same code. The two lookups are therefore not interchangeable.
    EXPECT_EQ(Platform::MapVirtualKey(0x47, Platform::MAPVK_VSC_TO_VK), 36u);
    EXPECT_EQ(Platform::MapVirtualKey(0x37, Platform::MAPVK_VSC_TO_VK), 106u);
    // Codes without a key, and map types the function does not know, give 0.
    EXPECT_EQ(Platform::MapVirtualKey(0x7F, Platform::MAPVK_VSC_TO_VK), 0u);
    EXPECT_EQ(Platform::MapVirtualKey(0, Platform::MAPVK_VSC_TO_VK), 0u);
    EXPECT_EQ(Platform::MapVirtualKey('Q', 7), 0u);
    // The scan code sits in bits 16 to 23, as in the second parameter of a Windows key message;
    // 0x1C is the code of virtual key 13.
    EXPECT_TRUE(Platform::GetKeyNameText(static_cast<Platform::LPARAM>(0x1Cu << 16)) == u"Enter");
}
} // namespace
