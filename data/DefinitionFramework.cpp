/*
 * Reads single values of definition files out of the current XML element and builds the names
 * under which such files are looked up. The readers change the caller's variable in place and
 * leave it alone when the element is missing, so defaults must be set before the call. The two
 * name builders at the end keep no state and touch no archive.
 */
#include "data/DefinitionFramework.h"

#include "engine/base/XMLNode.h"

#include <cstring>

namespace DefinitionRead {

void Int(CInOut& ar, const char* name, int32& value)
{
    ar.SerializeInt(name, value);
}

void Flag(CInOut& ar, const char* name, bool& value)
{
    ar.SerializeBool(name, value);
}

void Fixed(CInOut& ar, const char* name, int64& value)
{
    ar.SerializeInt64(name, value);
}

void String(CInOut& ar, const char* name, CZQString& value)
{
    if (!ar.IsReading() || !ar.HasElementTolerant(name)) {
        return;
    }
    value.Empty();
    CXMLNode* child = ar.FindCurrentChild(name);
    if (child != nullptr) {
        ar.SerializeNodeText(child, value, false);
    }
}

CZQString Text(CInOut& ar, const char* name)
{
    CZQString text;
    String(ar, name, text);
    return text;
}

void Enum(CInOut& ar, const char* name, int32& value, const SEnumNameTable& table)
{
    if (!ar.IsReading()) {
        return;
    }
    CXMLNode* child = ar.FindCurrentChild(name);
    if (child == nullptr) {
        return;
    }
    const char* text = child->GetValueText();
    if (text == nullptr) {
        return;
    }
    // The current value doubles as the fallback, which is how an unknown name leaves it unchanged.
    value = table.FromName(text, value);
}

uint32 FlagSetFromText(const char* text, const SEnumNameTable& table)
{
    uint32 mask = 0;
    if (text == nullptr) {
        return mask;
    }
    const char* part = text;
    // An empty part stops the walk, so "A;;B" yields only the bit of A, while the trailing
    // separator in "A;B;" loses nothing.
    while (*part != 0 && *part != ';') {
        const char* end = std::strchr(part, ';');
        const size_t length = end != nullptr ? static_cast<size_t>(end - part) : std::strlen(part);
        const std::string token(part, length);
        const int32 index = table.FromName(token.c_str(), -1);
        // -1 marks an unknown name; the upper bound keeps the shift within the mask.
        if (index >= 0 && index < 32) {
            mask |= 1u << index;
        }
        if (end == nullptr) {
            break;
        }
        part = end + 1;
    }
    return mask;
}

void FlagSet(CInOut& ar, const char* name, uint32& mask, const SEnumNameTable& table)
{
    if (!ar.IsReading()) {
        return;
    }
    CXMLNode* child = ar.FindCurrentChild(name);
    if (child == nullptr) {
        return;
    }
    // Cleared before the text is examined, so an element without text or with raw data ends as an
    // empty set.
    mask = 0;
    const char* text = child->GetValueText();
    if (text != nullptr && !child->HasRawData()) {
        mask = FlagSetFromText(text, table);
    }
}

bool IsItemName(const CZQString& name)
{
    return name.CompareNoCase("Item") == 0 || name.CompareNoCase("Item ") == 0;
}

} // namespace DefinitionRead

std::u16string MakeWorldOverridePath(const WCHAR* worldFile, const char* suffix)
{
    std::u16string path = worldFile != nullptr ? std::u16string(worldFile) : std::u16string();
    const size_t slash = path.find_last_of(u"/\\");
    std::u16string folder = slash != std::u16string::npos ? path.substr(0, slash) : std::u16string(u".");
    std::u16string name = slash != std::u16string::npos ? path.substr(slash + 1) : path;
    // The extension is sought after the folder is cut off, so a dot in a folder name is left
    // alone: "maps/v1.2/isle.xml" with "_a.xml" gives "maps/v1.2/isle_a.xml".
    const size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string::npos) {
        name.erase(dot);
    }
    std::u16string result = folder;
    result += u'/';
    result += name;
    for (const char* c = suffix; c != nullptr && *c != 0; ++c) {
        result += static_cast<WCHAR>(static_cast<unsigned char>(*c));
    }
    return result;
}

std::u16string MakeArchiveMemberName(const WCHAR* archivePath, const WCHAR* memberName)
{
    std::u16string name = archivePath != nullptr ? std::u16string(archivePath) : std::u16string();
    name += u'|';
    if (memberName != nullptr) {
        name += memberName;
    }
    return name;
}
