/*
 * Decides from texts and sizes alone, with no state kept between calls. The savegame filter rests
 * on the version parser, which returns 0 for malformed text, and the screenshot resolver rests on
 * the plain-name test. The two filters treat unreadable versions in opposite ways: savegames with
 * one are removed, scenarios with one are kept.
 */
#include "menus/mainmenu/WebFileFilters.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace
{

// Reads digits from pos and leaves pos on the first character that is none; no digit at all is a
// failure. Testing the limit after each digit also prevents overflow: with 65535 as the limit,
// value reaches at most 655359 before it is refused.
bool ReadNumber(const CZQStringW& text, int32& pos, uint32 limit, uint32& value)
{
    const int32 start = pos;
    value = 0;
    while (pos < text.GetLength()) {
        const WCHAR c = text.GetString()[pos];
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + static_cast<uint32>(c - u'0');
        if (value > limit)
            return false;
        ++pos;
    }
    return pos > start;
}

std::u16string Slashed(const CZQStringW& text)
{
    std::u16string out(text.GetString(), static_cast<size_t>(text.GetLength()));
    std::replace(out.begin(), out.end(), u'\\', u'/');
    return out;
}

} // namespace

int32 ParseVersionText(const CZQStringW& text)
{
    int32 pos = 0;
    if (text.GetLength() < 1 || text.GetString()[0] != u'v')
        return 0;
    pos = 1;
    uint32 a = 0;
    uint32 b = 0;
    uint32 c = 0;
    // The length is tested before the character is read, and pos++ then steps over the dot to the
    // next number.
    if (!ReadNumber(text, pos, 143, a) || pos >= text.GetLength() || text.GetString()[pos++] != u'.')
        return 0;
    if (!ReadNumber(text, pos, 255, b) || pos >= text.GetLength() || text.GetString()[pos++] != u'.')
        return 0;
    // The last number must end the text, so "v1.2.3b" gives 0.
    if (!ReadNumber(text, pos, 65535, c) || pos != text.GetLength())
        return 0;
    // "v1.2.3" becomes 0x01020003. A first number of 128 or more sets the top bit, which makes the
    // returned int32 negative.
    return static_cast<int32>((a << 24) | (b << 16) | c);
}

void FilterWebSavegameEntries(std::vector<COnlineStorageEntry>& entries)
{
    std::erase_if(entries, [](const COnlineStorageEntry& entry) {
        // The mask ignores bits 4 to 6 of the major number: 17 (0x11) counts as 1 and stays, while
        // 129 (0x81) keeps its top bit and goes.
        return ((static_cast<uint32>(ParseVersionText(entry.m_ThirdText)) >> 24) & 0x8F) != 1;
    });
}

void FilterWebUsercontentEntries(std::vector<COnlineStorageEntry>& entries)
{
    std::erase_if(entries, [](const COnlineStorageEntry& entry) {
        // Characters outside ASCII read as no digit.
        std::string narrow;
        for (int32 i = 0; i < entry.m_ThirdText.GetLength(); ++i) {
            const WCHAR c = entry.m_ThirdText.GetString()[i];
            narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        }
        std::istringstream stream(narrow);
        int32 number = 0;
        // Only the leading number is read, so "1.5" counts as 1 and stays, and "2" is removed. A
        // number too large for int32 fails to read and stays as well.
        if (!(stream >> number))
            return false;
        return number != 1;
    });
}

CZQStringW MakePreviewFileName(const CZQStringW& name, const WCHAR* extension)
{
    const std::u16string text(name.GetString(), static_cast<size_t>(name.GetLength()));
    const size_t dot = text.rfind(u'.');
    // The dot is supplied here, so the extension comes without one: "map.sww" with "jpg" gives
    // "map.jpg".
    std::u16string out = dot == std::u16string::npos ? text + u"." : text.substr(0, dot + 1);
    out += extension;
    return CZQStringW(out.c_str(), static_cast<int32>(out.size()));
}

bool IsPlainFileName(const CZQStringW& name)
{
    const std::u16string text(name.GetString(), static_cast<size_t>(name.GetLength()));
    if (text.empty() || text == u"." || text == u"..")
        return false;
    // The 4 is the number of characters searched for. An embedded null is refused separately,
    // because code that reads up to the terminator would see a shorter name.
    return text.find_first_of(u"/\\|:", 0, 4) == std::u16string::npos && text.find(u'\0') == std::u16string::npos;
}

CZQStringW ResolveScreenshotPath(const CZQStringW& folder, const CZQStringW& path)
{
    std::u16string home = Slashed(folder);
    // Trailing separators go, so that a folder written with or without one compares equal. A
    // folder of nothing but separators becomes empty and is refused below.
    while (!home.empty() && home.back() == u'/')
        home.pop_back();
    const std::u16string given = Slashed(path);
    const size_t slash = given.rfind(u'/');
    // All before the last separator must equal the folder exactly, letter case included, so a file
    // in a subfolder is refused too.
    if (home.empty() || slash == std::u16string::npos || given.substr(0, slash) != home)
        return CZQStringW();
    const std::u16string name = given.substr(slash + 1);
    if (!IsPlainFileName(CZQStringW(name.c_str(), static_cast<int32>(name.size()))))
        return CZQStringW();
    const std::u16string out = home + u"/" + name;
    return CZQStringW(out.c_str(), static_cast<int32>(out.size()));
}

bool FitScreenshot(int32 width, int32 height, int32 screenWidth, int32 screenHeight, RECT& rect)
{
    if (width <= 0 || height <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return false;
    const double sx = static_cast<double>(width) / screenWidth;
    const double sy = static_cast<double>(height) / screenHeight;
    // The larger ratio decides, so neither side exceeds the screen. A 1600x900 picture on an
    // 800x600 screen has ratios 2 and 1.5 and becomes 800x450; a smaller picture is enlarged.
    const double s = std::max(sx, sy);
    rect.left = 0;
    rect.top = 0;
    rect.right = static_cast<int32>((1.0 / s) * width);
    rect.bottom = static_cast<int32>((1.0 / s) * height);
    return true;
}
