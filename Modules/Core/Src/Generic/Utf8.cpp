#include "Modules/Core/Src/Generic/Utf8.h"

#include "base/Allocator.h"
#include "base/MemoryInterface.h"
#include "platform/WideString.h"

#include <cstring>

namespace Ov {

bool utf8ToWide(const char* text, char16_t*& out)
{
    out = nullptr;
    if (!text)
        return false;
    const std::u16string wide = Platform::Utf8ToUtf16(text, -1, Platform::EUtfInvalid::Replace);
    if (wide.empty())
        return false;
    out = static_cast<char16_t*>(Pivra::PivraAlloc((wide.size() + 1) * sizeof(char16_t), Pivra::GetDefaultAllocator()));
    if (!out)
        return false;
    std::memcpy(out, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
    return true;
}

bool wideToUtf8(const char16_t* text, char*& out)
{
    out = nullptr;
    if (!text)
        return false;
    const std::string narrow = Platform::Utf16ToUtf8(text, -1,
                                                     Platform::EUtfInvalid::Replace);
    out = static_cast<char*>(Pivra::PivraAlloc(narrow.size() + 1, Pivra::GetDefaultAllocator()));
    if (!out)
        return false;
    std::memcpy(out, narrow.c_str(), narrow.size() + 1);
    return true;
}

Pivra::PivraString wideToUtf8String(const Pivra::PivraWideString& text)
{
    Pivra::PivraWideString copy(text);
    char* utf8 = nullptr;
    if (!wideToUtf8(copy.CStr(), utf8))
        return Pivra::PivraString();
    Pivra::PivraString result(utf8);
    Pivra::PivraFree(utf8);
    return result;
}

Pivra::PivraWideString utf8ToWideString(const Pivra::PivraString& text)
{
    Pivra::PivraString copy(text);
    char16_t* wide = nullptr;
    if (!utf8ToWide(copy.CStr(), wide)) {
        if (wide != nullptr)
            Pivra::PivraFree(wide);
        return Pivra::PivraWideString();
    }
    Pivra::PivraWideString result(wide);
    Pivra::PivraFree(wide);
    return result;
}

} // namespace Ov
