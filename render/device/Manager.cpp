/*
 * Makes heap copies of UUID text and rewrites resource paths into one key form, a single template
 * serving both character widths.
 */
#include "render/device/Manager.h"

#include "platform/Uuid.h"

#include <cstring>
#include <string>

char* CreateUuidString()
{
    const std::string text = Platform::CreateUuidText();
    if (text.empty())
        return nullptr;
    // One char more than the text, for the terminator that memcpy copies too.
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void FreeUuidString(char* text)
{
    // Matches the new[] in CreateUuidString; null is accepted.
    delete[] text;
}

namespace
{
template <class TChar>
TChar NormalizeUnit(TChar unit)
{
    if (unit >= TChar('A') && unit <= TChar('Z'))
        return static_cast<TChar>(unit - TChar('A') + TChar('a'));
    return unit == TChar('/') ? TChar('\\') : unit;
}

template <class TString, class TChar>
void NormalizeInto(const TChar* path, TString& out)
{
    // Copied first, then changed in place unit by unit: "Tex/A.dds" becomes "tex\a.dds", the
    // length unchanged.
    out = path;
    for (int32 i = 0; i < out.GetLength(); ++i)
        out.SetAt(i, NormalizeUnit(out.GetString()[i]));
}
} // namespace

void NormalizeResourcePath(const char* path, CZQString& out)
{
    NormalizeInto(path, out);
}

void NormalizeResourcePathW(const WCHAR* path, CZQStringW& out)
{
    NormalizeInto(path, out);
}
