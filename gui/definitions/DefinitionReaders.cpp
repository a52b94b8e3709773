/*
 * Turns the texts of definition keys into typed values. A keyed reader fetches its text through
 * KeyText, hands it to one of the parsers and writes the target only when the key was found, so
 * defaults set beforehand survive. The readers for rectangles, points, flags and settings are
 * built from these. Those that need the document's cursor on another node put it back before they
 * return.
 */
#include "gui/definitions/DefinitionReaders.h"

#include "gui/managers/GUIEventHandler.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace
{
// A fixed set of characters, because isspace would depend on the process locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

size_t SkipBlanks(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at;
}

// The leading signed digits, held at the int64 limits.
int64 ParseLeadingInt64(const std::string& text)
{
    size_t at = SkipBlanks(text);
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // Below this limit value * 10 + 9 still fits into int64. Once it is reached further digits are
    // skipped, which leaves a number far outside the 32-bit range for the callers to clamp.
    constexpr int64 kLimit = std::numeric_limits<int64>::max() / 10 - 10;
    int64 value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        if (value < kLimit)
            value = value * 10 + (text[at] - '0');
    }
    // Parsing stops at the first other character: "12abc" gives 12, and a lone "-" gives 0.
    return negative ? -value : value;
}

// The key's text, when present.
bool KeyText(const CConfigDocTemplate& doc, const char* key, std::string& text)
{
    // One look-up: a second one would go on to a sibling of the same name.
    const CConfigNode* node = key != nullptr ? doc.FindNode(key) : nullptr;
    if (node == nullptr)
        return false;
    // Assigned only once the node is found, so an absent key leaves the caller's string as it was.
    text = doc.GetText(node);
    return true;
}
} // namespace

int32 ParseDefinitionInt(const std::string& text)
{
    // Clamps instead of truncating: "3000000000" gives 2147483647 and "-3000000000" gives
    // -2147483648.
    const int64 value = ParseLeadingInt64(text);
    if (value > std::numeric_limits<int32>::max())
        return std::numeric_limits<int32>::max();
    if (value < std::numeric_limits<int32>::min())
        return std::numeric_limits<int32>::min();
    return static_cast<int32>(value);
}

float ParseDefinitionFloat(const std::string& text)
{
    size_t at = SkipBlanks(text);
    // from_chars takes no plus sign; atof does.
    if (at < text.size() && text[at] == '+' && at + 1 < text.size() && text[at + 1] != '-')
        ++at;
    double value = 0.0;
    const char* first = text.data() + at;
    // from_chars ignores the locale and stops at the first character that does not fit: "0.5f"
    // gives 0.5, "0,5" gives 0.
    const auto result = std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Like strtod: a huge value gives infinity, a tiny one 0.
        const std::string written(first, result.ptr);
        const size_t e = written.find_first_of("eE");
        const size_t digit = written.find_first_of("123456789");
        // from_chars reports both extremes with the same error, so the text decides. "1e-999" has
        // a negative exponent and gives 0, as does a long "0.000...1", whose point comes before
        // its first non-zero digit. "1e999" has neither and gives infinity.
        const bool tiny = (e != std::string::npos && e + 1 < written.size() && written[e + 1] == '-') ||
                          digit == std::string::npos || written.find('.') < digit;
        const bool negative = !written.empty() && written[0] == '-';
        value = tiny ? 0.0 : (negative ? -1.0 : 1.0) * std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    // A double such as 1e39 is valid but too large for float, and converting it directly would be
    // undefined.
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Replaces the top byte and keeps the other three: 0x12345678 becomes 0xFF345678.
uint32 MakeOpaqueColor(uint32 value) { return (value & 0xFFFFFFu) | 0xFF000000u; }

// "255" gives 0xFF0000FF, and "-1" gives 0xFFFFFFFF.
uint32 ParseDefinitionColor(const std::string& text)
{
    // The low 24 bits of the number as written (two's complement for a negative one).
    return MakeOpaqueColor(static_cast<uint32>(static_cast<uint64>(ParseLeadingInt64(text)) & 0xFFFFFFFFu));
}

bool ReadDefinitionInt(const CConfigDocTemplate& doc, int32& target, const char* key)
{
    std::string text;
    if (!KeyText(doc, key, text))
        return false;
    target = ParseDefinitionInt(text);
    return true;
}

bool ReadDefinitionUInt(const CConfigDocTemplate& doc, uint32& target, const char* key)
{
    // Goes through the signed reader, so "-1" arrives as 4294967295 while written values above
    // 2147483647 are held there.
    int32 value = static_cast<int32>(target);
    if (!ReadDefinitionInt(doc, value, key))
        return false;
    target = static_cast<uint32>(value);
    return true;
}

bool ReadDefinitionFloat(const CConfigDocTemplate& doc, float& target, const char* key)
{
    std::string text;
    if (!KeyText(doc, key, text))
        return false;
    target = ParseDefinitionFloat(text);
    return true;
}

bool ReadDefinitionColor(const CConfigDocTemplate& doc, uint32& target, const char* key)
{
    std::string text;
    if (!KeyText(doc, key, text))
        return false;
    target = ParseDefinitionColor(text);
    return true;
}

bool ReadDefinitionByte(const CConfigDocTemplate& doc, uint8& target, const char* key)
{
    std::string text;
    if (!KeyText(doc, key, text))
        return false;
    // Compares the parsed number with 0 instead of narrowing it, so "256" gives 1 and does not
    // wrap to 0.
    target = ParseLeadingInt64(text) != 0 ? 1 : 0;
    return true;
}

bool ReadDefinitionFlag(const CConfigDocTemplate& doc, uint32& flags, const char* key, uint32 bit)
{
    std::string text;
    if (!KeyText(doc, key, text))
        return false;
    // A present key decides the bit both ways: "1" sets it, "0" or an empty value clears it. The
    // other bits stay.
    if (!text.empty() && ParseLeadingInt64(text) != 0)
        flags |= bit;
    else
        flags &= ~bit;
    return true;
}

bool ReadDefinitionString(const CConfigDocTemplate& doc, char* target, const char* key, size_t size)
{
    std::string text;
    // Size 0 is refused before size - 1 is formed, which would wrap. In that case, or with a null
    // target, the result is false even if the key exists.
    if (target == nullptr || size == 0 || !KeyText(doc, key, text))
        return false;
    CopyBoundedName(target, size, text.c_str(), size - 1);
    return true;
}

bool ReadDefinitionText(const CConfigDocTemplate& doc, std::string& target, const char* key)
{
    return KeyText(doc, key, target);
}

void ReadDefinitionRect(const CConfigDocTemplate& doc, RECT& rect)
{
    // Starts from the current edges so that single keys work: (10, 10, 110, 60) with only LEFT =
    // 30 keeps width 100 and becomes (30, 10, 130, 60).
    int32 left = rect.left;
    int32 top = rect.top;
    int32 width = rect.right - rect.left;
    int32 height = rect.bottom - rect.top;
    ReadDefinitionExtent(doc, left, top, width, height);
    rect.left = left;
    rect.top = top;
    // Wrapping, not overflowing, on absurd values from a file.
    rect.right = static_cast<int32>(static_cast<uint32>(left) + static_cast<uint32>(width));
    rect.bottom = static_cast<int32>(static_cast<uint32>(top) + static_cast<uint32>(height));
}

void ReadDefinitionExtent(const CConfigDocTemplate& doc, int32& left, int32& top, int32& width, int32& height)
{
    ReadDefinitionInt(doc, left, "LEFT");
    ReadDefinitionInt(doc, top, "TOP");
    ReadDefinitionInt(doc, width, "WIDTH");
    ReadDefinitionInt(doc, height, "HEIGHT");
}

POINT ReadDefinitionPoint(const CConfigDocTemplate& doc)
{
    int32 x = 0;
    int32 y = 0;
    ReadDefinitionInt(doc, x, "X");
    ReadDefinitionInt(doc, y, "Y");
    return POINT{x, y};
}

void ReadWindowFlags(const CConfigDocTemplate& doc, uint32& flags)
{
    using P = CGUIWndCreateParams;
    static constexpr struct
    {
        const char* m_Key;
        uint32 m_Bit;
    } kFlags[] = {
        {"SCALECENTER", P::kFlagScaleCenter},   {"BACKGROUND_TEST_ALPHA", P::kFlagBackgroundTestAlpha},
        {"HIDDEN", P::kFlagHidden},             {"CLIPPINGDISABLED", P::kFlagClippingDisabled},
        {"MARKED", P::kFlagMarked},             {"DISABLE", P::kFlagDisabled},
        {"TRANSPARENT", P::kFlagTransparent},   {"AUTODOWN", P::kFlagAutoDown},
        {"RENDERTORT", P::kFlagRenderToTarget}, {"BLINKFIRST", P::kFlagBlinkFirst},
    };
    // An absent key leaves its bit alone, so flags preset by the caller or an earlier read carry
    // over.
    for (const auto& flag : kFlags)
        ReadDefinitionFlag(doc, flags, flag.m_Key, flag.m_Bit);
}

bool ReadTextSetting(CConfigDocTemplate& doc, const char* nodePath, CGUITextSetting& setting)
{
    CConfigNode* node = nodePath != nullptr ? doc.FindNode(nodePath) : nullptr;
    if (node == nullptr)
        return false;
    // Keys are looked up relative to the current node, so the cursor moves to the setting's node.
    // Any return added below must restore it first.
    CConfigNode* previous = doc.GetCurrent();
    doc.SetCurrent(node);
    ReadDefinitionInt(doc, setting.m_TextGUID, "TEXTGUID");
    if (ReadDefinitionColor(doc, setting.m_Color, "TEXTCOLOR"))
        setting.m_Flags |= CGUITextSetting::kFlagColorGiven;
    ReadDefinitionString(doc, setting.m_FontName, "FONT", CGUITextSetting::kFontNameSize);
    setting.m_Flags |= CGUITextSetting::kFlagFontGiven;
    ReadDefinitionFlag(doc, setting.m_Flags, "ENABLE_LINEBREAK", CGUITextSetting::kFlagLineBreak);
    int32 code = 0;
    // The file's codes are not the stored bits: 1 gives kAlignTop, 2 gives kAlignBottom, and any
    // other number resets the alignment to 0.
    if (ReadDefinitionInt(doc, code, "ALIGNMENT_VERTICAL"))
        setting.m_VerticalAlignment =
            code == 1 ? CGUITextSetting::kAlignTop : (code == 2 ? CGUITextSetting::kAlignBottom : 0);
    code = 0;
    // The same codes map to 0x4 and 0x8 here, which do not overlap the vertical bits.
    if (ReadDefinitionInt(doc, code, "ALIGNMENT_HORIZONTAL"))
        setting.m_HorizontalAlignment =
            code == 1 ? CGUITextSetting::kAlignLeft : (code == 2 ? CGUITextSetting::kAlignRight : 0);
    ReadDefinitionInt(doc, setting.m_AutoUpdate, "AUTOUPDATE");
    ReadDefinitionInt(doc, setting.m_ResizeParentWindow, "RESIZEPARENTWINDOW");
    ReadDefinitionInt(doc, setting.m_ParentWindowMaxWidth, "PARENTWINDOWMAXWIDTH");
    ReadDefinitionFlag(doc, setting.m_Flags, "ENABLE_DOTS", CGUITextSetting::kFlagDots);
    doc.SetCurrent(previous);
    return true;
}

CGUIToolTipSetting ReadToolTipSetting(const CConfigDocTemplate& doc, CGUIToolTipSetting& setting)
{
    ReadDefinitionInt(doc, setting.m_TextGUID, "TEXT");
    ReadDefinitionInt(doc, setting.m_Alignment, "ALIGNMENT");
    // The 64 has to stay within the size of m_ReferenceAccessID, since the terminator is written
    // inside that bound.
    ReadDefinitionString(doc, setting.m_ReferenceAccessID, "REFWINDOW", 64);
    return setting;
}

void ReadEventHandler(CConfigDocTemplate& doc, std::map<std::string, CGUIEventHandler*>& handlers)
{
    CConfigNode* node = doc.GetCurrent();
    std::string eventName;
    // Without an EVENT key the name stays empty, and the binding is then filed under the empty
    // name.
    ReadDefinitionText(doc, eventName, "EVENT");
    // Tested before the handler is allocated, so a repeated event neither replaces the existing
    // handler nor leaves a new one without an owner.
    if (handlers.count(eventName) != 0)
        return;
    auto* handler = new CGUIEventHandler(eventName.c_str());
    for (int32 i = 0; i < node->GetChildCount(); ++i) {
        const CConfigNode* child = node->GetChild(i);
        // Apart from comments and the EVENT key, each child is a message: its name is the message
        // name and its text the parameters.
        if (child == nullptr || child->IsComment() || child->GetName() == "EVENT")
            continue;
        // The text comes straight from the node here, not through the document's GetText, and is
        // unescaped at this point.
        const std::string parameters = CConfigDocTemplate::Unescape(child->GetText());
        handler->AddMessage(child->GetName().c_str(), parameters.c_str());
    }
    handlers[eventName] = handler;
    doc.SetCurrent(node);
}
