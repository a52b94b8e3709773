/*
 * Turns one font block into the settings a font container is initialised with. ReadFontBlock
 * visits the child elements, picks a branch by name and converts the text with the small readers
 * before it. Bad input does not stop the reading: a number that cannot be read yields a fallback,
 * and an unknown element is passed over. Several elements can write the same field, so their order
 * in the document decides the result.
 */
#include "gui/text/FontDescriptor.h"

#include "engine/base/InOut.h"
#include "engine/base/XMLNode.h"
#include "platform/WideString.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
CZQString NodeText(CInOut& archive)
{
    const CXMLNode* node = archive.GetCurrentNode();
    // A missing node reads as empty text, which the number readers answer with their fallback.
    return node != nullptr ? node->GetText() : CZQString();
}

// A whole decimal number (sign allowed) or false.
bool ReadDecimal(const char* text, long long& value)
{
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    value = std::strtoll(text, &end, 10);
    // The whole text must be used up: "-5" passes, "12px" and "12 " fail. Leading blanks pass, as
    // strtoll skips them.
    return end != text && *end == '\0' && errno == 0;
}

int32 ReadInt(CInOut& archive, int32 fallback)
{
    long long value = 0;
    if (!ReadDecimal(NodeText(archive).GetString(), value))
        return fallback;
    // Numbers outside the 32-bit range are clamped instead of replaced by the fallback: 3000000000
    // becomes 2147483647.
    return static_cast<int32>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

// Colours are unsigned decimal texts of the ARGB value.
uint32 ReadColour(CInOut& archive, uint32 fallback)
{
    long long value = 0;
    // Here a value out of range does give the fallback: 4278190080 reads as 0xFF000000, while -1
    // and 4294967296 are refused.
    if (!ReadDecimal(NodeText(archive).GetString(), value) || value < 0 || value > 0xFFFFFFFFll)
        return fallback;
    return static_cast<uint32>(value);
}

// The screen height after the prefix; false when it is not a decimal number.
bool ReadSuffix(const CZQString& name, size_t prefixLength, int32& height)
{
    // The name must already have passed HasPrefix with a prefix of this length, so the pointer
    // lands at the latest on the terminating zero.
    const char* digits = name.GetString() + prefixLength;
    // Refuses the signs and blanks that ReadDecimal would accept, and an empty suffix:
    // "Height_1024" gives 1024, "Height_-5" and "Height_" give false.
    if (*digits < '0' || *digits > '9')
        return false;
    long long value = 0;
    if (!ReadDecimal(digits, value) || value > INT32_MAX)
        return false;
    height = static_cast<int32>(value);
    return true;
}

bool HasPrefix(const CZQString& name, const char* prefix)
{
    return std::strncmp(name.GetString(), prefix, std::strlen(prefix)) == 0;
}

std::u16string Wide(const CZQString& text)
{
    return Platform::Utf8ToUtf16(text.GetString());
}

// Flags add up over several elements, repeats change nothing, and unknown words are ignored.
void ApplyFlag(const CZQString& word, CFontDescriptor& descriptor)
{
    if (word == "TextureFont")
        descriptor.m_Flags |= CFontSettings::kTextureFont;
    else if (word == "Italic")
        descriptor.m_Flags |= CFontSettings::kItalic;
    else if (word == "Underline")
        descriptor.m_Flags |= CFontSettings::kUnderline;
    else if (word == "StrikeOut")
        descriptor.m_Flags |= CFontSettings::kStrikeOut;
    else if (word == "Outline") {
        descriptor.m_Flags |= CFontSettings::kOutline;
        // Opaque black is the outline's default. It overwrites an OutlineBorderColor read earlier
        // in the block; one that follows the flag wins.
        descriptor.m_OutlineColor = 0xff000000;
    } else if (word == "Shadow")
        descriptor.m_Flags |= CFontSettings::kShadow;
    else if (word == "Antialiasing")
        descriptor.m_Flags |= CFontSettings::kAntialiasing;
}
} // namespace

CZQString ReadFontBlock(CInOut& archive, CFontDescriptor& descriptor)
{
    // Starts from a clean record, so nothing the caller had in it survives.
    descriptor = CFontDescriptor();
    descriptor.m_Height = 12;
    descriptor.m_Width = 6;
    CZQString fontName;
    archive.ForEachChild([&](const CZQString& name) {
        int32 height = 0;
        if (name == "Name") {
            fontName = NodeText(archive);
        } else if (name == "FontName") {
            // A face that is too long is replaced as a whole, because a name cut by SetFaceName
            // would match no font.
            const std::u16string face = Wide(NodeText(archive));
            // The face field holds 31 characters and the terminating zero.
            descriptor.SetFaceName(face.size() < LF_FACESIZE ? face : std::u16string(u"Arial"));
        } else if (name == "Flag") {
            ApplyFlag(NodeText(archive), descriptor);
        } else if (name == "RelativeFontSize") {
            descriptor.m_Height = ReadInt(archive, descriptor.m_Height);
            descriptor.m_Flags |= CFontSettings::kRelativeFontSize;
        } else if (name == "RelativeFontWidth") {
            descriptor.m_Width = ReadInt(archive, descriptor.m_Width);
        } else if (name == "FontSize") {
            // Shares m_Height with RelativeFontSize and leaves that flag set: if both occur, the
            // later number counts and is still scaled.
            descriptor.m_Height = ReadInt(archive, descriptor.m_Height);
        } else if (HasPrefix(name, "Width_")) {
            // The number passed is the length of the prefix. An element with an unusable suffix is
            // skipped, an unreadable value is stored as 0, and a repeated height keeps the last
            // value.
            if (ReadSuffix(name, 6, height))
                descriptor.m_Widths[height] = ReadInt(archive, 0);
        } else if (HasPrefix(name, "Height_")) {
            if (ReadSuffix(name, 7, height))
                descriptor.m_Heights[height] = ReadInt(archive, 0);
        } else if (HasPrefix(name, "Name_")) {
            // Stored at any length; MakeLogFont passes over a face that does not fit.
            if (ReadSuffix(name, 5, height))
                descriptor.m_FaceNames[height] = Wide(NodeText(archive));
        } else if (HasPrefix(name, "Weight_")) {
            if (ReadSuffix(name, 7, height)) {
                descriptor.m_Weights[height] = ReadInt(archive, 0);
                // MakeLogFont ignores weights without this flag, so a per-screen weight has to set
                // it as well.
                descriptor.m_Flags |= CFontSettings::kWeightGiven;
            }
        } else if (name == "Weight") {
            descriptor.m_Weight = ReadInt(archive, descriptor.m_Weight);
            descriptor.m_Flags |= CFontSettings::kWeightGiven;
        } else if (name == "ShadowOffset") {
            archive.SerializeInt("x", descriptor.m_ShadowOffsetX);
            archive.SerializeInt("y", descriptor.m_ShadowOffsetY);
        } else if (name == "DefaultColor") {
            descriptor.m_DefaultColor = ReadColour(archive, descriptor.m_DefaultColor);
            // Set even when the colour text cannot be read and the earlier colour stays.
            descriptor.m_Flags |= CFontSettings::kDefaultColorGiven;
        } else if (name == "ShadowColor") {
            descriptor.m_ShadowColor = ReadColour(archive, descriptor.m_ShadowColor);
        } else if (name == "OutlineBorderColor") {
            descriptor.m_OutlineColor = ReadColour(archive, descriptor.m_OutlineColor);
        }
        return true;
    });
    return fontName;
}

CFontDescriptor MakeFallbackFontDescriptor()
{
    // With neither a relative size nor tables, MakeLogFont gives this font height 10 on any screen
    // and leaves the width at 0.
    CFontDescriptor descriptor;
    descriptor.m_Flags = CFontSettings::kTextureFont;
    descriptor.m_Height = 10;
    descriptor.m_Width = 5;
    descriptor.SetFaceName(u"MS Sanserif");
    return descriptor;
}
