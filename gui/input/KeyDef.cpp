/*
 * Turns key presses, held keys and key text into scan codes and back, and compares, names and
 * stores the resulting combinations. Constructors convert their input through
 * VirtualKeyToScanCode, or through ParseKeyText for text, and the paths that take several keys
 * sort the codes afterwards. Reading goes the other way through ScanCodeToVirtualKey, which asks
 * the platform for its mapping, so names and stored order depend on that mapping while the codes
 * themselves do not. Writing internal names and parsing key text share one table of 256 names.
 */
#include "gui/input/KeyDef.h"

#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "platform/WideString.h"
#include "platform/Window.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace
{

// Fills all 256 slots with hex placeholders such as "0x07" and then overwrites the known ones, so
// no entry stays empty and a key without a proper name can still be written and parsed.
std::array<std::string, 256> BuildKeyNames()
{
    std::array<std::string, 256> names;
    char hex[8];
    for (int32 i = 0; i < 256; ++i) {
        std::snprintf(hex, sizeof(hex), "0x%02X", i);
        names[i] = hex;
    }
    struct SNamed
    {
        int32 m_Index;
        const char* m_Name;
    };
    static constexpr SNamed kNamed[] = {
        {1, "LBUTTON"},     {2, "RBUTTON"},   {3, "CANCEL"},    {4, "MBUTTON"},     {8, "BACK"},
        {9, "TAB"},         {12, "CLEAR"},    {13, "RETURN"},   {16, "SHIFT"},      {17, "CONTROL"},
        {18, "ALT"},        {19, "PAUSE"},    {20, "CAPITAL"},  {21, "KANA"},       {23, "JUNJA"},
        {24, "FINAL"},      {25, "HANJA"},    {27, "ESCAPE"},   {28, "CONVERT"},    {29, "NONCONVERT"},
        {30, "ACCEPT"},     {31, "MODECHANGE"}, {32, "SPACE"},  {33, "PRIOR"},      {34, "NEXT"},
        {35, "END"},        {36, "HOME"},     {37, "LEFT"},     {38, "UP"},         {39, "RIGHT"},
        {40, "DOWN"},       {41, "SELECT"},   {42, "PRINT"},    {43, "EXECUTE"},    {44, "SNAPSHOT"},
        {45, "INSERT"},     {46, "DELETE"},   {47, "HELP"},     {91, "LWIN"},       {92, "RWIN"},
        {93, "APPS"},       {106, "MULTIPLY"}, {107, "ADD"},    {108, "SEPARATOR"}, {109, "SUBTRACT"},
        {110, "DECIMAL"},   {111, "DIVIDE"},  {144, "NUMLOCK"}, {145, "SCROLL"},    {160, "LSHIFT"},
        {161, "RSHIFT"},    {162, "LCONTROL"}, {163, "RCONTROL"}, {164, "LALT"},    {165, "RALT"},
        {187, "+"},         {188, ","},       {189, "-"},       {190, "."},         {191, "#"},
        {219, "\xDF"},      {220, "GRAVE"},   {246, "ATTN"},    {247, "CRSEL"},     {248, "EXSEL"},
        {249, "EREOF"},     {250, "PLAY"},    {251, "ZOOM"},    {252, "NONAME"},    {253, "PA1"},
        {254, "OEM_CLEAR"},
    };
    for (const SNamed& named : kNamed)
        names[named.m_Index] = named.m_Name;
    // Slot 53 becomes "5" and slot 101 becomes "NUMPAD5", so the two rows of digits stay distinct
    // in key text.
    for (int32 i = 0; i < 10; ++i) {
        names[48 + i] = std::string(1, static_cast<char>('0' + i));
        names[96 + i] = "NUMPAD" + std::to_string(i);
    }
    for (int32 i = 0; i < 26; ++i)
        names[65 + i] = std::string(1, static_cast<char>('A' + i));
    for (int32 i = 0; i < 24; ++i)
        names[112 + i] = "F" + std::to_string(i + 1);
    return names;
}

// The table is built on the first call and lives until the program ends, which keeps the pointers
// handed out by GetKeyName valid.
const std::array<std::string, 256>& KeyNames()
{
    static const std::array<std::string, 256> s_Names = BuildKeyNames();
    return s_Names;
}

bool IsModifierKey(uint32 virtualKey)
{
    return (virtualKey >= 16 && virtualKey <= 18) || (virtualKey >= 160 && virtualKey <= 165);
}

// The platform's key message bits of a code: scan code, extended flag and
// the virtual key in the low word.
Platform::LPARAM KeyNameParam(int32 code)
{
    // For code 0xE049 this puts 0x49 into bits 16 to 23; the upper part of the code is dropped
    // here and survives only as the extended bit.
    uint32 bits = (static_cast<uint32>(code) & 0xFF) << 16;
    if (code > 255)
        bits |= Platform::kKeyExtendedBit;
    bits |= CKeyDef::ScanCodeToVirtualKey(code) & 0xFFFF;
    return static_cast<Platform::LPARAM>(bits);
}

bool ContainsCode(const int32* codes, int32 count, int32 code)
{
    return std::find(codes, codes + count, code) != codes + count;
}

} // namespace

// The count is 1 even when the key has no scan code; the stored code is then 0.
CKeyDef::CKeyDef(uint32 virtualKey) : m_ScanCodeCount(1)
{
    m_ScanCodes[0] = VirtualKeyToScanCode(virtualKey);
}

CKeyDef::CKeyDef(const std::map<uint32, uint32>& heldKeys)
{
    // The map runs in ascending virtual key order, so with 16, 17, 65 and 83 held the first three
    // are kept and 83 is dropped.
    for (const auto& held : heldKeys) {
        if (m_ScanCodeCount == kMaxKeys)
            break;
        m_ScanCodes[m_ScanCodeCount++] = VirtualKeyToScanCode(held.first);
    }
    // Still needed after ordered input: a virtual key can come back from its scan code as a
    // different one, such as a generic Shift for a sided one, and the stored order goes by the
    // converted value.
    SortCodes();
}

CKeyDef::CKeyDef(const std::vector<uint32>& virtualKeys)
{
    // Sorting a copy before the cut makes the choice of three independent of the caller's order.
    // Duplicates are not removed, and each takes up a place.
    std::vector<uint32> sorted(virtualKeys);
    std::sort(sorted.begin(), sorted.end());
    for (const uint32 key : sorted) {
        if (m_ScanCodeCount == kMaxKeys)
            break;
        m_ScanCodes[m_ScanCodeCount++] = VirtualKeyToScanCode(key);
    }
    SortCodes();
}

CKeyDef::CKeyDef(const CZQString& keyText)
{
    ParseKeyText(keyText, *this);
}

// Compares converted virtual keys, not the codes themselves. Codes that convert to the same key
// keep their relative order.
void CKeyDef::SortCodes()
{
    std::stable_sort(m_ScanCodes, m_ScanCodes + m_ScanCodeCount,
                     [](int32 a, int32 b) { return ScanCodeToVirtualKey(a) < ScanCodeToVirtualKey(b); });
}

bool CKeyDef::Serialize(CInOut& archive)
{
    // The count has to come before the array, because it decides how many codes are read or
    // written.
    archive.SerializeInt("m_ScanCodeCount", m_ScanCodeCount);
    // A damaged count never reaches past the three codes.
    m_ScanCodeCount = std::clamp(m_ScanCodeCount, 0, kMaxKeys);
    archive.SerializeFixedArrayMember("m_ScanCodes", m_ScanCodes, m_ScanCodeCount);
    // The order depends on the mapping in force now, which may differ from the one the data was
    // written under.
    if (archive.IsReading())
        SortCodes();
    archive.SerializeUInt16("m_WChar", m_WChar);
    return true;
}

int32 CKeyDef::GetKey(int32 index) const
{
    if (index < 0 || index >= m_ScanCodeCount)
        return -1;
    return m_ScanCodes[index];
}

uint32 CKeyDef::GetVirtualKey(int32 index) const
{
    if (index < 0 || index >= m_ScanCodeCount)
        return 0;
    return ScanCodeToVirtualKey(m_ScanCodes[index]);
}

// Early exits leave count as it was passed in. For CONTROL against CONTROL plus S, a count of -1
// gives false at once, while a count of 0 gives true and sets count to 1. An empty definition on
// either side matches nothing, not even another empty one.
bool CKeyDef::MatchKeys(const CKeyDef& other, int32& count) const
{
    if (m_ScanCodeCount == 0 || other.m_ScanCodeCount == 0)
        return false;
    if (count == -1 && m_ScanCodeCount != other.m_ScanCodeCount)
        return false;
    count = 0;
    for (int32 i = 0; i < m_ScanCodeCount; ++i) {
        if (ContainsCode(other.m_ScanCodes, other.m_ScanCodeCount, m_ScanCodes[i]))
            ++count;
    }
    return count == m_ScanCodeCount;
}

bool CKeyDef::Matches(const CKeyDef& a, const CKeyDef& b)
{
    int32 count = -1;
    return a.MatchKeys(b, count);
}

// Asks whether a holds every code of b. Unlike Contains, it is false when b is empty.
bool CKeyDef::ContainsAll(const CKeyDef& a, const CKeyDef& b)
{
    if (a.m_ScanCodeCount == 0 || b.m_ScanCodeCount == 0)
        return false;
    for (int32 i = 0; i < b.m_ScanCodeCount; ++i) {
        if (!ContainsCode(a.m_ScanCodes, a.m_ScanCodeCount, b.m_ScanCodes[i]))
            return false;
    }
    return true;
}

// An empty other is contained in anything, including an empty definition.
bool CKeyDef::Contains(const CKeyDef& other) const
{
    if (other.m_ScanCodeCount > m_ScanCodeCount)
        return false;
    for (int32 i = 0; i < other.m_ScanCodeCount; ++i) {
        if (!ContainsCode(m_ScanCodes, m_ScanCodeCount, other.m_ScanCodes[i]))
            return false;
    }
    return true;
}

// Matching combinations count as equal first, whatever order their codes are stored in. Otherwise
// fewer keys sort first, and equal counts are decided by the raw code values, which puts the
// negative mouse codes ahead of keyboard codes.
bool CKeyDef::Less(const CKeyDef& a, const CKeyDef& b)
{
    if (Matches(a, b))
        return false;
    if (a.m_ScanCodeCount != b.m_ScanCodeCount)
        return a.m_ScanCodeCount < b.m_ScanCodeCount;
    for (int32 i = 0; i < a.m_ScanCodeCount; ++i) {
        if (a.m_ScanCodes[i] != b.m_ScanCodes[i])
            return a.m_ScanCodes[i] < b.m_ScanCodes[i];
    }
    return false;
}

// Dropping codes leaves the rest in their sorted order, so no new sort is needed. The result may
// have no keys left but still carries the character.
CKeyDef CKeyDef::WithoutMouseButtons() const
{
    CKeyDef result;
    result.m_WChar = m_WChar;
    for (int32 i = 0; i < m_ScanCodeCount; ++i) {
        const int32 code = m_ScanCodes[i];
        if (code != kLeftButton && code != kMiddleButton && code != kRightButton)
            result.m_ScanCodes[result.m_ScanCodeCount++] = code;
    }
    return result;
}

// Other held keys do not matter, and an empty definition counts as held. Codes converting to 162
// or 163 also accept a held 17, since 16 + (163 - 160) / 2 is 17.
bool CKeyDef::AllKeysHeld(const std::map<uint32, uint32>& heldKeys) const
{
    for (int32 i = 0; i < m_ScanCodeCount; ++i) {
        const uint32 key = ScanCodeToVirtualKey(m_ScanCodes[i]);
        // The held keys are the generic modifiers the key messages carry; a
        // sided Shift code counts as held with its generic key.
        const uint32 generic = key >= 160 && key <= 165 ? 16 + (key - 160) / 2 : key;
        if (heldKeys.count(key) == 0 && heldKeys.count(generic) == 0)
            return false;
    }
    return true;
}

bool CKeyDef::operator==(const CKeyDef& other) const
{
    // Only the used codes are compared; the equal counts checked first keep std::equal within both
    // arrays.
    return m_WChar == other.m_WChar && m_ScanCodeCount == other.m_ScanCodeCount &&
           std::equal(m_ScanCodes, m_ScanCodes + m_ScanCodeCount, other.m_ScanCodes);
}

CZQStringW CKeyDef::GetDisplayName() const
{
    CGUICore* core = CGUICore::GetInstance();
    return GetDisplayName(core != nullptr ? core->GetTextEngine() : nullptr);
}

CZQStringW CKeyDef::GetDisplayName(const CTextEngine* texts) const
{
    // The name buffer holds 1024 wide characters.
    constexpr size_t kBufferUnits = 1023;
    std::u16string text;
    // The first pass takes modifiers and the second everything else. TAB (9) is stored before
    // SHIFT (16), yet SHIFT is shown first.
    for (int32 pass = 0; pass < 2; ++pass) {
        for (int32 i = 0; i < m_ScanCodeCount; ++i) {
            const uint32 key = ScanCodeToVirtualKey(m_ScanCodes[i]);
            if (IsModifierKey(key) != (pass == 0) || key > 255)
                continue;
            if (!text.empty())
                text += u' ';
            CZQStringW name;
            // Key 9 looks up text 1631009. Without a text engine the names stay empty and only the
            // separating spaces remain.
            if (texts != nullptr)
                texts->FindText(kKeyNameTextBase + key, name);
            text += name.GetString();
        }
    }
    if (text.size() > kBufferUnits)
        text.resize(kBufferUnits);
    return CZQStringW(text.c_str());
}

CZQStringW CKeyDef::GetSystemName() const
{
    std::u16string text;
    for (int32 pass = 0; pass < 2; ++pass) {
        for (int32 i = 0; i < m_ScanCodeCount; ++i) {
            const uint32 key = ScanCodeToVirtualKey(m_ScanCodes[i]);
            if (IsModifierKey(key) != (pass == 0))
                continue;
            if (!text.empty())
                text += u' ';
            std::u16string name = Platform::GetKeyNameText(KeyNameParam(m_ScanCodes[i]));
            if (name.size() > 1023)
                name.resize(1023);
            // A key the platform cannot name still shows up, for example as "(7)", so the text has
            // an entry for each code.
            if (name.empty()) {
                const std::string number = "(" + std::to_string(key) + ")";
                name.assign(number.begin(), number.end());
            }
            text += name;
        }
    }
    return CZQStringW(text.c_str());
}

// True for a definition without keys, as there is no code to fail the test.
bool CKeyDef::HasSystemNames() const
{
    for (int32 i = 0; i < m_ScanCodeCount; ++i) {
        if (Platform::GetKeyNameText(KeyNameParam(m_ScanCodes[i])).empty())
            return false;
    }
    return true;
}

// Uses one pass in stored order, without moving modifiers forward, and writes the words that
// ParseKeyText reads. Codes that convert to no virtual key are left out.
CZQString CKeyDef::GetInternalName() const
{
    CZQString text;
    bool first = true;
    for (int32 i = 0; i < m_ScanCodeCount; ++i) {
        const uint32 key = ScanCodeToVirtualKey(m_ScanCodes[i]);
        if (key < 1 || key > 255)
            continue;
        if (!first)
            text += ' ';
        first = false;
        text += KeyNames()[key].c_str();
    }
    return text;
}

int32 CKeyDef::VirtualKeyToScanCode(uint32 virtualKey)
{
    int32 code = static_cast<int32>(Platform::MapVirtualKey(virtualKey, Platform::MAPVK_VK_TO_VSC));
    const uint32 v = virtualKey;
    // These keys share scan codes with the numeric pad, so the flag must be stored with them: 33
    // becomes 0xE049, while numeric pad 9 (105) stays 0x49. ScanCodeToVirtualKey relies on it to
    // separate the two again.
    if ((v >= 33 && v <= 40) || v == 45 || v == 46 || v == 111)
        code |= kExtendedFlag;
    // These keys get no code whatever the platform reports. None of them is a mouse button, so
    // they end at the final return of 0.
    if (v == 91 || v == 92 || v == 95 || v == 193 || v == 194 || (v >= 233 && v <= 235) || v == 237 || v == 238 ||
        v == 241 || v == 243 || v == 245 || (v >= 166 && v <= 183))
        code = 0;
    if (code != 0)
        return code;
    if (v == 1)
        return kLeftButton;
    if (v == 2)
        return kRightButton;
    if (v == 4)
        return kMiddleButton;
    return 0;
}

uint32 CKeyDef::ScanCodeToVirtualKey(int32 code)
{
    if (code == kRightButton)
        return 2;
    if (code == kLeftButton)
        return 1;
    if (code == kMiddleButton)
        return 4;
    // The divide key of the numeric pad shares 0x35 with another key, and the lookup below sees
    // only the low byte, so its extended code must be caught first.
    if (code == 0xE035)
        return 111;
    const uint32 v = Platform::MapVirtualKey(static_cast<uint32>(code) & 0xFF, Platform::MAPVK_VSC_TO_VK);
    // Navigation keys and the numeric pad share their scan codes; the
    // extended flag tells them apart.
    static constexpr uint32 kPairs[][2] = {{105, 33}, {99, 34}, {97, 35}, {103, 36}, {100, 37},
                                           {104, 38}, {102, 39}, {98, 40},  {96, 45},  {110, 46}};
    const bool extended = (code & kExtendedFlag) != 0;
    // The swap works in both directions because the platform may report either key of a pair. If
    // 0x49 comes back as 33, a code without the flag becomes 105, and 0xE049 stays 33.
    for (const auto& pair : kPairs) {
        if (extended && v == pair[0])
            return pair[1];
        if (!extended && v == pair[1])
            return pair[0];
    }
    return v;
}

const char* CKeyDef::GetKeyName(int32 virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return "";
    return KeyNames()[virtualKey].c_str();
}

// Replaces the codes of key but leaves its character alone. An unknown word still takes a place
// with code 0, so the result is true for any text with at least one word; words after the third
// are ignored.
bool CKeyDef::ParseKeyText(const CZQString& text, CKeyDef& key)
{
    std::string rest = CZQString(text).Trim().MakeUpper().GetString();
    key.m_ScanCodeCount = 0;
    while (!rest.empty() && key.m_ScanCodeCount < kMaxKeys) {
        const size_t space = rest.find(' ');
        const std::string word = rest.substr(0, space);
        rest = space == std::string::npos ? std::string() : rest.substr(space + 1);
        const size_t start = rest.find_first_not_of(" \t\r\n\v\f");
        rest = start == std::string::npos ? std::string() : rest.substr(start);

        int32 code = 0;
        if (word[0] == '@') {
            // A signed decimal number up to the first other character.
            size_t at = 1;
            const bool negative = at < word.size() && word[at] == '-';
            if (at < word.size() && (word[at] == '-' || word[at] == '+'))
                ++at;
            int64 value = 0;
            // The 64-bit value stops growing once it reaches the 32-bit limit, so a long row of
            // digits cannot overflow; the line after it caps the result. "@-3" gives -3, the left
            // mouse button.
            while (at < word.size() && word[at] >= '0' && word[at] <= '9' && value < 0x7FFFFFFF)
                value = value * 10 + (word[at++] - '0');
            value = std::min<int64>(value, 0x7FFFFFFF);
            code = static_cast<int32>(negative ? -value : value);
        } else {
            const CZQString name(word.c_str());
            for (int32 i = 0; i < 256; ++i) {
                // The comparison must ignore case, because the text was made upper case while the
                // hex names contain a small x.
                if (name.CompareNoCase(KeyNames()[i].c_str()) == 0) {
                    code = VirtualKeyToScanCode(static_cast<uint32>(i));
                    break;
                }
            }
        }
        key.m_ScanCodes[key.m_ScanCodeCount++] = code;
    }
    key.SortCodes();
    return key.m_ScanCodeCount > 0;
}

CZQString DumpKeyboardLayout()
{
    const std::string fileName = "keyboardlayout_" + Platform::GetKeyboardLayoutName() + ".txt";
    // Binary mode keeps the CR LF written below exactly as it is on every platform.
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (file == nullptr)
        return CZQString();
    for (uint32 v = 0; v < 256; ++v) {
        const CKeyDef key(v);
        std::string line;
        // Besides the mouse buttons, this blocks keys whose code does not lead back to a virtual
        // key.
        if (v == 1 || v == 2 || v == 4 || (CKeyDef::ScanCodeToVirtualKey(key.GetKey(0)) & 0xFF) == 0)
            line = "(blocked)";
        else if (key.HasSystemNames())
            line = Platform::WideToLatin1(key.GetSystemName().GetString());
        else
            line = std::string("!!! UNLABELED! internal name: ") + key.GetInternalName().GetString();
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), file);
    }
    std::fclose(file);
    return CZQString(fileName.c_str());
}
