/*
 * Moves typed values between memory and a document of named elements, kept as XML text or as
 * binary records, with the same methods for both directions. Open fixes the direction and the
 * form. Reading builds a node tree first, and members are then looked up under m_pCurrent; writing
 * sends elements out in call order, partly through a gathering block. BeginElement and EndElement
 * move m_pCurrent with the help of m_NodeStack, so they must be paired. Named members mostly wrap
 * a method that converts one node's value. The destructor completes a written document, so the
 * stream must still exist then.
 */
#include "engine/base/InOut.h"

#include "engine/base/Access.h"
#include "engine/base/EnumNames.h"
#include "engine/files/EngineFile.h"
#include "platform/TextFormat.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace
{

// atol rules: leading blanks, a sign, digits up to the first other
// character; no digits give 0. Out-of-range values saturate like strtol.
int32 ParseAtol(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    // The common text, a minus at most and up to nine digits, cannot run
    // out of range: read at once.
    {
        const char* p = text;
        const bool negative = *p == '-';
        p += negative ? 1 : 0;
        int32 digits = 0;
        int32 quick = 0;
        // Nine digits reach 999999999 at most, below the int32 limit of 2147483647, so quick
        // cannot overflow. Leading blanks or a plus sign leave digits at 0 and fall through to the
        // slower path.
        while (digits < 9 && p[digits] >= '0' && p[digits] <= '9') {
            quick = quick * 10 + (p[digits] - '0');
            ++digits;
        }
        // A tenth digit falls through as well: "2147483648" stops here after nine digits, goes on
        // to ParseInt64 and comes back as 2147483647.
        if (digits > 0 && (p[digits] < '0' || p[digits] > '9')) {
            return negative ? -quick : quick;
        }
    }
    int64 value = 0;
    if (!Platform::ParseInt64(text, value)) {
        // Either no digits or beyond 64 bits; find out which way it ran.
        const char* p = text;
        // Blanks and sign are skipped by the atol rules, so that a digit found afterwards can only
        // mean that the number was too large.
        while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
            ++p;
        }
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+') {
            ++p;
        }
        if (*p < '0' || *p > '9') {
            return 0;
        }
        return negative ? std::numeric_limits<int32>::min() : std::numeric_limits<int32>::max();
    }
    if (value > std::numeric_limits<int32>::max()) {
        return std::numeric_limits<int32>::max();
    }
    if (value < std::numeric_limits<int32>::min()) {
        return std::numeric_limits<int32>::min();
    }
    return static_cast<int32>(value);
}

// Does not saturate as ParseAtol does: a text beyond 64 bits gives 0, the same as a text without
// digits.
int64 ParseAtoi64(const char* text)
{
    int64 value = 0;
    if (text == nullptr || !Platform::ParseInt64(text, value)) {
        return 0;
    }
    return value;
}

float ParseAtof(const char* text)
{
    double value = 0.0;
    if (text == nullptr || !Platform::ParseDouble(text, value)) {
        return 0.0f;
    }
    return static_cast<float>(value);
}

// A number's decimal text, NUL-terminated, with its length; on the stack,
// as every member number is written through it.
struct SIntText {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars with its 23 cannot
    // run out of room, and the last byte stays free for the NUL. The digits are written while
    // m_Length is being initialised, which needs m_Text to be declared first.
    explicit SIntText(int64 value)
        : m_Length(static_cast<size_t>(std::to_chars(m_Text, m_Text + sizeof(m_Text) - 1, value).ptr - m_Text))
    {
        m_Text[m_Length] = '\0';
    }
    char m_Text[24];
    size_t m_Length;
};

// Keeps six decimals: 0.5 becomes "0.500000", while 0.0000001 becomes "0.000000" and reads back as
// 0. The largest float has 39 digits before the point, so the buffer holds any finite value.
std::string FormatFloat(float value)
{
    char text[512];
    Platform::FormatNarrow(text, sizeof(text), "%f", static_cast<double>(value));
    return text;
}

// Goes on behind each inserted text, so a replacement is not searched again. The text to look for
// must not be empty, as it would then match at every position and the loop would not end.
void ReplaceAll(std::string& text, const char* from, const char* to)
{
    const size_t fromLength = std::strlen(from);
    const size_t toLength = std::strlen(to);
    size_t position = 0;
    while ((position = text.find(from, position)) != std::string::npos) {
        text.replace(position, fromLength, to);
        position += toLength;
    }
}

// Angle brackets delimit the tags of the text form, so a value must not contain them: "a<b" is
// stored as "a&lt;b". Unescape has to know the same two replacements.
void Escape(std::string& text)
{
    ReplaceAll(text, "<", "&lt;");
    ReplaceAll(text, ">", "&gt;");
}

void Unescape(std::string& text)
{
    ReplaceAll(text, "&lt;", "<");
    ReplaceAll(text, "&gt;", ">");
}

} // namespace

CInOut::CInOut()
    : m_NodePool(128)
{
}

// Only an archive opened for writing has anything left to finish. The trailer comes before the
// flush, so that bytes it leaves in the block still reach the stream. Text archives are flushed
// too, because WriteNumberMember can gather text pieces in the same block.
CInOut::~CInOut()
{
    if (m_bOpened && !m_bReading && m_pStream != nullptr) {
        if (m_bBinary)
            WriteBinaryTrailer();
        FlushBinaryOut();
    }
}

void CInOut::WriteIntText(int64 value)
{
    const SIntText text(value);
    WriteText(text.m_Text, text.m_Length);
}

// Writes a complete integer element by one of three routes: a gathered text piece, the separate
// start, text and end calls, or one binary record. The routes within a form must agree in content,
// since a reader cannot tell which was used. Without a stream nothing is written and the result is
// false.
bool CInOut::WriteNumberMember(const char* name, int64 value)
{
    if (m_pStream == nullptr) {
        return false;
    }
    if (!m_bBinary) {
        const size_t length = std::strlen(name);
        // "<name>digits" and the end tag as one piece of the block.
        if (m_bGatherWrites && 2 * length + 32 < kBinaryOutBlock) {
            // Besides the two names the piece needs at most 27 bytes: 2 for the brackets of the
            // start tag, 20 for the number and 5 for the rest of the end tag with its line end.
            // The room asked for is an upper bound; only the bytes really filled are committed
            // below.
            BYTE* const piece = BinaryRoom(2 * length + 32);
            BYTE* out = piece;
            *out++ = '<';
            out = static_cast<BYTE*>(std::memcpy(out, name, length)) + length;
            *out++ = '>';
            out = reinterpret_cast<BYTE*>(std::to_chars(reinterpret_cast<char*>(out), reinterpret_cast<char*>(out) + 20, value).ptr);
            if (m_bShortEndTags) {
                out = static_cast<BYTE*>(std::memcpy(out, "</>\r\n", 5)) + 5;
            } else {
                *out++ = '<';
                *out++ = '/';
                out = static_cast<BYTE*>(std::memcpy(out, name, length)) + length;
                out = static_cast<BYTE*>(std::memcpy(out, ">\r\n", 3)) + 3;
            }
            CommitBinary(static_cast<size_t>(out - piece));
            return true;
        }
        WriteStartElement(name);
        WriteIntText(value);
        WriteEndElement(name);
        return true;
    }
    // The bytes of WriteStartElement, WriteIntText and WriteEndElement, as
    // one record in the block: the missing value word of the open element,
    // the tag, the text marker, the digits with their NUL and the end.
    const uint32 tag = static_cast<uint32>(GetTagId(name));
    // The room is again an upper bound, 37 bytes. The value 7, with no value word owed, fills 14
    // of them: 4 for the tag, 4 for the marker, 2 for "7" and its NUL, 4 for the end.
    BYTE* const record = BinaryRoom(4 + 4 + 4 + 21 + 4);
    BYTE* out = record;
    // An open element that has no value word yet gets 0 before its first child, otherwise the
    // child's tag would stand where that word belongs.
    if (!m_bValueWordWritten) {
        out = PutWord(out, 0);
    }
    out = PutWord(PutWord(out, tag), 0xFFFFFFFFu);
    char* const digits = reinterpret_cast<char*>(out);
    out = reinterpret_cast<BYTE*>(std::to_chars(digits, digits + 20, value).ptr);
    *out++ = 0;
    out = PutWord(out, 0xFFFFFFFFu);
    CommitBinary(static_cast<size_t>(out - record));
    // The end word has closed this member, so the enclosing element is the open one again, and its
    // value word is already in place.
    m_bValueWordWritten = true;
    return true;
}

// Starts a document for reading or writing. The settings are stored before the null check, so
// after a refused call m_pStream is null, and WriteNumberMember or BeginElement in writing mode
// return false on that account.
bool CInOut::Open(CEngineFile* stream, bool reading, bool fullEndTags, bool binary)
{
    m_bShortEndTags = !fullEndTags;
    m_bReading = reading;
    m_pStream = stream;
    m_bBinary = binary;
    m_bGatherWrites = binary && !reading;
    m_NextTagId = 1;
    // No element is open at the start, so no value word is owed before the first tag.
    m_bValueWordWritten = true;
    if (stream == nullptr) {
        return false;
    }
    m_bOpened = true;
    if (!reading) {
        if (binary) {
            WriteBinaryHeader();
        }
        return true;
    }
    // When reading, binary is only an expectation. If the header does not match, the stream goes
    // back to its start and is parsed as XML, and m_bBinary from then on tells the form really
    // found.
    if (binary && !ReadBinaryHeader()) {
        stream->Seek(0, 0);
        m_bBinary = false;
    }
    m_pRoot = AllocateNode();
    m_pCurrent = m_pRoot;
    if (m_bBinary) {
        return ReadBinaryDocument();
    }
    m_pTokenizer = std::make_unique<CXMLTokenizer>();
    m_pTokenizer->Attach(stream);
    m_pTokenizer->SetKeepEndTags(false);
    return ParseXML();
}

// ---------------------------------------------------------------------------
// Elements and navigation

CXMLNode* CInOut::FindCurrentChild(const char* name) const
{
    if (m_pCurrent == nullptr) {
        return nullptr;
    }
    if (m_bReading && m_bBinary && m_bTreeNamesUnique && name != nullptr) {
        // One pointer per name in the read tree: the first child bearing
        // the name's pointer is the first child of that name.
        const char* treeName = TreeNameOf(name);
        // A name without a pointer occurs nowhere in the tree, so the children need not be
        // searched.
        return treeName != nullptr ? m_pCurrent->FindChildNamedAt(treeName) : nullptr;
    }
    return m_pCurrent->FindChild(name);
}

// When reading, a missing element pushes nothing on the node stack, even where OPTIONAL turns the
// result into true. Callers that must know whether the element was entered ask HasElement first,
// as SerializeCityStatusMember does.
bool CInOut::BeginElement(const char* name, int32 optional)
{
    if (m_bReading) {
        CXMLNode* child = FindCurrentChild(name);
        if (child == nullptr) {
            return optional == OPTIONAL;
        }
        EnterNode(child);
        return true;
    }
    if (m_pStream == nullptr) {
        return false;
    }
    if (m_bBinary) {
        // The start and the value word 0 of a compound, as one record.
        const uint32 tag = static_cast<uint32>(GetTagId(name));
        BYTE* const record = BinaryRoom(12);
        BYTE* out = record;
        // A value word still owed by the parent comes first. The new element's own word 0 follows
        // its tag at once, which is why the flag ends up true: the first child must not add
        // another. With the owed word the record is 12 bytes long, without it 8.
        if (!m_bValueWordWritten) {
            out = PutWord(out, 0);
        }
        out = PutWord(PutWord(out, tag), 0);
        CommitBinary(static_cast<size_t>(out - record));
        m_bValueWordWritten = true;
        return true;
    }
    WriteStartElement(name);
    return true;
}

// When reading, the name is not compared with anything; the call returns to the node that was
// current before the matching BeginElement.
void CInOut::EndElement(const char* name)
{
    if (m_bReading) {
        LeaveNode();
        return;
    }
    if (m_pStream != nullptr) {
        WriteEndElement(name);
    }
}

bool CInOut::HasElement(const char* name) const
{
    return FindCurrentChild(name) != nullptr;
}

// Also accepts an element whose name ends in one extra blank. The result does not tell which form
// matched, and BeginElement looks only for the name exactly as given.
bool CInOut::HasElementTolerant(const char* name) const
{
    if (HasElement(name)) {
        return true;
    }
    if (name == nullptr) {
        return false;
    }
    const std::string withBlank = std::string(name) + " ";
    return HasElement(withBlank.c_str());
}

bool CInOut::CurrentHasChildren() const
{
    return m_pCurrent != nullptr && m_pCurrent->HasChildren();
}

int32 CInOut::GetChildCount() const
{
    return m_pCurrent != nullptr ? m_pCurrent->GetChildCount() : 0;
}

// Steps into the next child, with position as the cursor handed to GetNextChild. The current node
// is pushed even when no child is left and the result is false, so a failed call needs its
// LeaveNode as well. The name is empty on a miss.
bool CInOut::EnterChildWithText(int32& position, CZQString& name)
{
    CXMLNode* child = m_pCurrent != nullptr ? m_pCurrent->GetNextChild(position) : nullptr;
    if (m_pCurrent == nullptr) {
        position = 0;
    }
    m_NodeStack.push_back(m_pCurrent);
    if (child == nullptr) {
        name = CZQString();
        return false;
    }
    name = child->GetName();
    m_pCurrent = child;
    return true;
}

void CInOut::EnterNode(CXMLNode* node)
{
    m_NodeStack.push_back(m_pCurrent);
    m_pCurrent = node;
}

void CInOut::LeaveNode()
{
    // A surplus call leaves m_pCurrent where it is.
    if (m_NodeStack.empty()) {
        return;
    }
    m_pCurrent = m_NodeStack.back();
    m_NodeStack.pop_back();
}

// ---------------------------------------------------------------------------
// Value operations

const char* CInOut::GetNodeText(CXMLNode* node) const
{
    // A data size of -1 marks text. Other sizes belong to raw values, whose bytes need not end in
    // a NUL and so must not be handed out as a string.
    if (node == nullptr || node->GetDataSize() != -1) {
        return nullptr;
    }
    return static_cast<const char*>(node->GetData());
}

// Raw bytes may sit in the element itself or in a child named "data"; the element's own bytes win.
// What a null result means is up to the caller: SerializeWideText keeps its old text,
// SerializePositionArray returns an empty list, and the fixed arrays turn to the child elements.
CXMLNode* CInOut::FindRawSource(CXMLNode* node) const
{
    if (node == nullptr) {
        return nullptr;
    }
    if (node->HasRawData()) {
        return node;
    }
    CXMLNode* data = node->FindChild("data");
    if (data != nullptr && data->HasRawData()) {
        return data;
    }
    return nullptr;
}

bool CInOut::SerializeIntText(CXMLNode* node, int32& value)
{
    if (!m_bReading) {
        WriteIntText(value);
        return true;
    }
    // An element without data leaves value as it was and still counts as read, so a caller sets
    // beforehand what an empty element should mean.
    if (node == nullptr || node->GetData() == nullptr) {
        return true;
    }
    // A raw value reads as its "(Binary Data)" text, which is no number.
    value = ParseAtol(node->GetValueText());
    return true;
}

// The strict counterpart of ParseAtol: nothing but blanks may follow the number, and it must lie
// within the limits. For 0 to 100, "12 " gives 12, while "12x" and "101" are refused. The output
// changes only on success.
bool CInOut::ReadWholeInteger(const CXMLNode* node, int64 lowest, int64 highest, int64& value)
{
    // A raw value reads as its "(Binary Data)" text, which is no number.
    const char* text = node != nullptr && node->GetData() != nullptr ? node->GetValueText() : nullptr;
    const char* end = nullptr;
    int64 parsed = 0;
    if (text == nullptr || !Platform::ParseInt64(text, parsed, &end) || parsed < lowest || parsed > highest) {
        return false;
    }
    while (*end == ' ' || (*end >= '\t' && *end <= '\r')) {
        ++end;
    }
    if (*end != '\0') {
        return false;
    }
    value = parsed;
    return true;
}

bool CInOut::SerializeUIntText(CXMLNode* node, uint32& value)
{
    if (!m_bReading) {
        // Written as a signed number, so 4294967295 goes out as "-1"; the cast on the reading side
        // wraps -1 back to 4294967295.
        WriteIntText(static_cast<int32>(value));
        return true;
    }
    const char* text = node != nullptr && node->GetData() != nullptr ? node->GetValueText() : nullptr;
    int64 parsed = 0;
    if (text == nullptr || !Platform::ParseInt64(text, parsed)) {
        return true;
    }
    // Stream extraction of an unsigned value: a negative text wraps, a text
    // beyond 32 bits fails.
    const int64 limit = std::numeric_limits<uint32>::max();
    // Numbers outside -4294967295 to 4294967295 leave value unchanged, but the result is still
    // true.
    if (parsed > limit || parsed < -limit) {
        return true;
    }
    value = static_cast<uint32>(parsed);
    return true;
}

bool CInOut::SerializeInt64Text(CXMLNode* node, int64& value)
{
    if (!m_bReading) {
        WriteIntText(value);
        return true;
    }
    // An element without data keeps the old value, whereas a text that is no number sets it to 0
    // through ParseAtoi64.
    if (node == nullptr || node->GetData() == nullptr) {
        return true;
    }
    value = ParseAtoi64(node->GetValueText());
    return true;
}

bool CInOut::SerializeInt8Text(CXMLNode* node, BYTE& value)
{
    if (!m_bReading) {
        WriteIntText(value & 0xFF);
        return true;
    }
    if (node == nullptr || node->GetData() == nullptr) {
        return true;
    }
    // Keeps the low eight bits: "300" reads as 44 and "-1" as 255. Writing gives 0 to 255.
    value = static_cast<BYTE>(ParseAtol(node->GetValueText()) & 0xFF);
    return true;
}

// Goes through an int32 to share the text route; the cast back keeps the low 16 bits, so "40000"
// reads as -25536. When the read fails, wide still holds the old value and value does not change.
bool CInOut::SerializeInt16Text(CXMLNode* node, int16& value)
{
    int32 wide = value;
    const bool result = SerializeIntViaNodeText(node, wide);
    value = static_cast<int16>(wide);
    return result;
}

bool CInOut::SerializeUInt16Text(CXMLNode* node, uint16& value)
{
    int32 wide = value;
    const bool result = SerializeIntViaNodeText(node, wide);
    // The low 16 bits remain: "70000" reads as 4464.
    value = static_cast<uint16>(wide);
    return result;
}

// Differs from SerializeIntText in one case: an element without text gives 0 instead of keeping
// the old value, because the empty string goes through ParseAtol. It fails only when there is no
// stream.
bool CInOut::SerializeIntViaNodeText(CXMLNode* node, int32& value)
{
    CZQString text;
    if (!m_bReading) {
        text = CZQString(SIntText(value).m_Text);
        return SerializeNodeText(node, text, true);
    }
    if (!SerializeNodeText(node, text, true)) {
        return false;
    }
    value = ParseAtol(text.GetString());
    return true;
}

bool CInOut::SerializeBoolText(CXMLNode* node, bool& value)
{
    if (!m_bReading) {
        WriteText(value ? "1" : "0", 1);
        return true;
    }
    if (node == nullptr || node->GetData() == nullptr) {
        return true;
    }
    const char* text = node->GetValueText();
    // Only the exact text "0" is false. "00", "false" and an empty text all count as true.
    value = !(text[0] == '0' && text[1] == '\0');
    return true;
}

bool CInOut::SerializeFloatText(CXMLNode* node, float& value)
{
    if (!m_bReading) {
        WriteText(FormatFloat(value).c_str());
        return true;
    }
    if (node == nullptr || node->GetData() == nullptr) {
        return true;
    }
    value = ParseAtof(node->GetValueText());
    return true;
}

// Escapes a copy, so writing does not alter the caller's text. When reading, a missing node gives
// an empty text rather than the old one; false is returned only when there is no stream.
bool CInOut::SerializeNodeText(CXMLNode* node, std::string& text, bool escape)
{
    if (m_pStream == nullptr) {
        return false;
    }
    if (!m_bReading) {
        std::string written = text;
        if (escape) {
            Escape(written);
        }
        WriteText(written.c_str());
        return true;
    }
    text = node != nullptr ? std::string(node->GetText().GetString()) : std::string();
    if (escape) {
        Unescape(text);
    }
    return true;
}

bool CInOut::SerializeNodeText(CXMLNode* node, CZQString& text, bool escape)
{
    // The common case, a text with nothing to escape, without the copies below.
    if (m_pStream != nullptr && !m_bReading) {
        const char* value = text.GetString();
        const size_t length = std::strlen(value);
        if (!escape || (std::memchr(value, '<', length) == nullptr && std::memchr(value, '>', length) == nullptr)) {
            WriteText(value, length);
            return true;
        }
    } else if (m_pStream != nullptr && node != nullptr && node->GetDataSize() == -1) {
        const char* value = static_cast<const char*>(node->GetData());
        const size_t length = value != nullptr ? std::strlen(value) : 0;
        // Both escapes begin with an ampersand, so a text without one can be copied as it stands.
        if (!escape || length == 0 || std::memchr(value, '&', length) == nullptr) {
            text = CZQString(value != nullptr ? value : "", static_cast<int32>(length));
            return true;
        }
    }
    // Reached without a stream, with brackets to escape, with an ampersand to resolve, or with a
    // node that is missing or raw. The std::string form settles these cases, and text is replaced
    // only when reading.
    std::string plain = text.GetString();
    if (!SerializeNodeText(node, plain, escape)) {
        return false;
    }
    if (m_bReading) {
        text = CZQString(plain.c_str(), static_cast<int32>(plain.size()));
    }
    return true;
}

bool CInOut::SerializeWideText(CXMLNode* node, CZQStringW& text)
{
    if (!m_bReading) {
        const int32 length = text.GetLength();
        if (length > 0) {
            // Characters are stored as two bytes each, the low byte first, taken apart by hand so
            // that the format does not depend on the machine's byte order: U+0416 becomes 16 04.
            std::vector<BYTE> bytes(static_cast<size_t>(length) * 2);
            const WCHAR* units = text.GetString();
            for (int32 i = 0; i < length; ++i) {
                bytes[2 * i] = static_cast<BYTE>(units[i] & 0xFF);
                bytes[2 * i + 1] = static_cast<BYTE>(units[i] >> 8);
            }
            WriteRawData(bytes.data(), static_cast<int32>(bytes.size()));
        }
        return true;
    }
    CXMLNode* source = FindRawSource(node);
    // An empty text is written without raw data and so ends up here on reading, where text keeps
    // its old contents. A caller that needs an empty result must pass in an empty text.
    if (source == nullptr) {
        return true;
    }
    const BYTE* bytes = static_cast<const BYTE*>(source->GetData());
    // An odd last byte is dropped: 7 bytes give 3 characters.
    const int32 count = source->GetDataSize() / 2;
    std::u16string units(static_cast<size_t>(count), u'\0');
    for (int32 i = 0; i < count; ++i) {
        units[static_cast<size_t>(i)] = static_cast<WCHAR>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    text = CZQStringW(units.data(), count);
    return true;
}

bool CInOut::SerializeVector2(CXMLNode* node, int64* xz)
{
    CScopedNode scope(*this, node);
    if (!m_bReading) {
        WriteRawData(xz, 16);
        return true;
    }
    if (node == nullptr) {
        return false;
    }
    // Two children are taken as the form with named m_x and m_z. They are read into a copy, so if
    // one fails, xz keeps its old pair instead of becoming half new.
    if (node->GetChildCount() == 2) {
        int64 values[2] = {xz[0], xz[1]};
        const bool okX = SerializeNamed("m_x", 0, [&](CXMLNode* n) { return SerializeInt64Text(n, values[0]); });
        const bool okZ = SerializeNamed("m_z", 0, [&](CXMLNode* n) { return SerializeInt64Text(n, values[1]); });
        if (okX && okZ) {
            xz[0] = values[0];
            xz[1] = values[1];
        }
        return okX && okZ;
    }
    CXMLNode* source = node->HasChildren() ? node->FindChild("data") : node;
    // A value shorter than the vector leaves it unchanged.
    if (source == nullptr || !source->HasRawData() || source->GetDataSize() < 16) {
        return false;
    }
    std::memcpy(xz, source->GetData(), 16);
    return true;
}

// The array order is x, z, y, and the raw form stores exactly that. A node without children must
// hold 24 bytes precisely; otherwise the first child is used, whatever its name, and may be
// longer.
bool CInOut::SerializeVector3(CXMLNode* node, int64* xzy)
{
    if (!m_bReading) {
        WriteRawData(xzy, 24);
        return true;
    }
    if (node == nullptr) {
        return false;
    }
    if (!node->HasChildren()) {
        if (!node->HasRawData() || node->GetDataSize() != 24) {
            return false;
        }
        std::memcpy(xzy, node->GetData(), 24);
        return true;
    }
    // The child form holds the components in the order x, y, z.
    CXMLNode* first = node->GetChildAt(0);
    if (!first->HasRawData() || first->GetDataSize() < 24) {
        return false;
    }
    int64 xyz[3];
    std::memcpy(xyz, first->GetData(), 24);
    // Stored components 1, 2, 3 mean x = 1, y = 2, z = 3 and end up in xzy as 1, 3, 2.
    xzy[0] = xyz[0];
    xzy[1] = xyz[2];
    xzy[2] = xyz[1];
    return true;
}

bool CInOut::SerializeVector2(CXMLNode* node, CFixedVector2& vector)
{
    // Passing through an array keeps the stored form independent of the layout of the structure.
    // After a failed read the array still holds the old components, so the vector does not change.
    int64 xz[2] = {vector.m_x, vector.m_z};
    const bool result = SerializeVector2(node, xz);
    vector.m_x = xz[0];
    vector.m_z = xz[1];
    return result;
}

bool CInOut::SerializeVector3(CXMLNode* node, CFixedVector3& vector)
{
    // The array has z before y; the assignments after the call must follow the same order, or the
    // two would be exchanged.
    int64 xzy[3] = {vector.m_x, vector.m_z, vector.m_y};
    const bool result = SerializeVector3(node, xzy);
    vector.m_x = xzy[0];
    vector.m_z = xzy[1];
    vector.m_y = xzy[2];
    return result;
}

// There is no raw form here: x and y are named members in both directions. The second is handled
// even if the first fails, so a failed read may still have changed one of them.
bool CInOut::SerializeFloatVector2(CXMLNode* node, float* xy)
{
    CScopedNode scope(*this, node);
    const bool okX = SerializeFloat("x", xy[0]);
    const bool okY = SerializeFloat("y", xy[1]);
    return okX && okY;
}

bool CInOut::SerializeFloatVector3(CXMLNode* node, float* xyz)
{
    CScopedNode scope(*this, node);
    if (!m_bReading) {
        WriteRawData(xyz, 12);
        return true;
    }
    if (node == nullptr) {
        return false;
    }
    if (node->HasChildren()) {
        CXMLNode* data = node->FindChild("data");
        // A data child that is absent, holds text or is too short is passed over in favour of the
        // children x, y and z.
        if (data != nullptr && data->HasRawData() && data->GetDataSize() >= 12) {
            std::memcpy(xyz, data->GetData(), 12);
            return true;
        }
        bool ok = SerializeFloat("x", xyz[0]);
        // The call stands to the left of && so that each component is read even after an earlier
        // one has failed.
        ok = SerializeFloat("y", xyz[1]) && ok;
        ok = SerializeFloat("z", xyz[2]) && ok;
        return ok;
    }
    if (!node->HasRawData() || node->GetDataSize() < 12) {
        return false;
    }
    std::memcpy(xyz, node->GetData(), 12);
    return true;
}

namespace
{

// Ties a child's name to its place in the float array, so that the order of the children can
// differ from the order in memory, as it does for quaternions.
struct SFloatKey {
    const char* m_Name;
    int32 m_Index;
};

// Four floats: written as one 16-byte raw value; read from that raw value, or
// from named children (in the order given) when the node has children or no
// raw value. A raw value shorter than 16 bytes leaves the floats unchanged.
bool SerializeFourFloats(CInOut& archive, CXMLNode* node, float* values, const SFloatKey (&keys)[4])
{
    CInOut::CScopedNode scope(archive, node);
    if (!archive.IsReading()) {
        archive.WriteRawData(values, 16);
        return true;
    }
    if (node == nullptr) {
        return false;
    }
    if (node->HasChildren() || !node->HasRawData()) {
        bool ok = true;
        for (const SFloatKey& key : keys) {
            // A failed child makes the whole result false, but the remaining floats are still
            // read, so the array can end up partly new.
            ok = archive.SerializeFloat(key.m_Name, values[key.m_Index]) && ok;
        }
        return ok;
    }
    if (node->GetDataSize() < 16) {
        return false;
    }
    std::memcpy(values, node->GetData(), 16);
    return true;
}

} // namespace

bool CInOut::SerializeColor(CXMLNode* node, float* rgba)
{
    static const SFloatKey s_Keys[4] = {{"r", 0}, {"g", 1}, {"b", 2}, {"a", 3}};
    return SerializeFourFloats(*this, node, rgba, s_Keys);
}

bool CInOut::SerializeQuaternion(CXMLNode* node, float* xyzw)
{
    // Children give w first.
    static const SFloatKey s_Keys[4] = {{"w", 3}, {"x", 0}, {"y", 1}, {"z", 2}};
    return SerializeFourFloats(*this, node, xyzw, s_Keys);
}

bool CInOut::SerializeFloat4Value(CXMLNode* node, float* xyzw)
{
    CScopedNode scope(*this, node);
    if (!m_bReading) {
        WriteRawData(xyzw, 16);
        return true;
    }
    if (node == nullptr) {
        return false;
    }
    // Raw data is looked at first, even when the node also has children; SerializeFourFloats
    // prefers the children in that case.
    if (node->HasRawData()) {
        if (node->GetDataSize() < 16) {
            return false;
        }
        std::memcpy(xyzw, node->GetData(), 16);
        return true;
    }
    bool ok = SerializeFloat("x", xyzw[0]);
    ok = SerializeFloat("y", xyzw[1]) && ok;
    ok = SerializeFloat("z", xyzw[2]) && ok;
    ok = SerializeFloat("w", xyzw[3]) && ok;
    return ok;
}

namespace
{

// Items of a raw block, in order; sizeof(T) bytes each.
template <class T>
void ReadRawItems(const CXMLNode* source, std::vector<T>& items)
{
    // The source must hold raw data, as the size -1 of a text would turn into a huge count here.
    // Bytes beyond the last whole item are ignored: 10 bytes give two int32 items.
    const size_t count = static_cast<size_t>(source->GetDataSize()) / sizeof(T);
    items.resize(count);
    if (count > 0) {
        std::memcpy(items.data(), source->GetData(), count * sizeof(T));
    }
}

} // namespace

// Tells the two list forms apart. A node without children is its own source, and a "data" child is
// the source otherwise. Null means that there are children but none of that name, so the items are
// stored one per child. The node must not be null.
CXMLNode* CInOut::FindListSource(CXMLNode* node) const
{
    return node->HasChildren() ? node->FindChild("data") : node;
}

int32 CInOut::GetLegacyListCount(CXMLNode* node, int32 optional)
{
    // The count hint never reserves beyond the children really there.
    int32 count = node->GetChildCount();
    int32 hint = 0;
    // The result only sizes a reserve, so it need not be exact: 5 children with an arraysize of 4
    // give 4, and with an arraysize of 1000 they still give 5.
    if (SerializeInt("arraysize", hint, optional) && hint >= 0 && hint < count) {
        count = hint;
    }
    return count;
}

// The other list methods follow this pattern: one raw block when writing, and either that block or
// one child per item when reading. An empty array writes no raw data, and such an element reads
// back as an empty array with the result true. A missing node also empties the array but returns
// false.
bool CInOut::SerializeArray(CXMLNode* node, std::vector<int32>& array, int32 optional)
{
    CScopedNode scope(*this, node);
    if (!m_bReading) {
        if (!array.empty()) {
            WriteRawData(array.data(), static_cast<int32>(array.size() * sizeof(int32)));
        }
        return true;
    }
    array.clear();
    if (node == nullptr) {
        return false;
    }
    if (CXMLNode* source = FindListSource(node)) {
        if (source->HasRawData()) {
            ReadRawItems(source, array);
        }
        return true;
    }
    array.reserve(static_cast<size_t>(GetLegacyListCount(node, optional)));
    ReadLegacyListItems('i', [&] {
        // Starts at 0 for each item, because SerializeIntText does not touch it when the item has
        // no data. Inside the callback the item is m_pCurrent.
        int32 value = 0;
        SerializeIntText(m_pCurrent, value);
        array.push_back(value);
    });
    return true;
}

bool CInOut::SerializePairArray(CXMLNode* node, std::vector<std::pair<int32, int32>>& array, int32 optional)
{
    CScopedNode scope(*this, node);
    if (!m_bReading) {
        if (!array.empty()) {
            // The pairs are laid out as plain words, so that the block does not depend on the
            // layout of std::pair: (1, 2) and (3, 4) are stored as 1, 2, 3, 4.
            std::vector<int32> words;
            words.reserve(array.size() * 2);
            for (const auto& pair : array) {
                words.push_back(pair.first);
                words.push_back(pair.second);
            }
            WriteRawData(words.data(), static_cast<int32>(words.size() * sizeof(int32)));
        }
        return true;
    }
    array.clear();
    if (node == nullptr) {
        return false;
    }
    if (CXMLNode* source = FindListSource(node)) {
        if (!source->HasRawData()) {
            return true;
        }
        std::vector<int32> words;
        // A pair takes eight bytes and a remainder is ignored, so 20 bytes give two pairs.
        const size_t pairs = static_cast<size_t>(source->GetDataSize()) / 8;
        words.resize(pairs * 2);
        if (pairs > 0) {
            std::memcpy(words.data(), source->GetData(), pairs * 8);
        }
        for (size_t i = 0; i < pairs; ++i) {
            array.emplace_back(words[2 * i], words[2 * i + 1]);
        }
        return true;
    }
    array.reserve(static_cast<size_t>(GetLegacyListCount(node, optional)));
    ReadLegacyListItems('i', [&] {
        std::pair<int32, int32> pair(0, 0);
        SerializeInt("pair1", pair.first);
        SerializeInt("pair2", pair.second);
        array.push_back(pair);
    });
    return true;
}

bool CInOut::SerializeIntSet(CXMLNode* node, std::set<int32>& set)
{
    CScopedNode scope(*this, node);
    if (!m_bReading) {
        if (!set.empty()) {
            // A set is walked in ascending order, so equal sets give equal bytes. Reading accepts
            // any order and merges duplicates: 3, 1, 3 becomes 1, 3.
            std::vector<int32> values(set.begin(), set.end());
            WriteRawData(values.data(), static_cast<int32>(values.size() * sizeof(int32)));
        }
        return true;
    }
    set.clear();
    if (node == nullptr) {
        return false;
    }
    if (CXMLNode* source = FindListSource(node)) {
        if (source->HasRawData()) {
            std::vector<int32> values;
            ReadRawItems(source, values);
            set.insert(values.begin(), values.end());
        }
        return true;
    }
    ReadLegacyListItems('k', [&] {
        int32 value = 0;
        SerializeIntText(m_pCurrent, value);
        set.insert(value);
    });
    return true;
}

bool CInOut::SerializeBoolList(CXMLNode* node, std::vector<BYTE>& flags)
{
    CScopedNode scope(*this, node);
    if (!m_bReading) {
        if (!flags.empty()) {
            WriteRawData(flags.data(), static_cast<int32>(flags.size()));
        }
        return true;
    }
    flags.clear();
    if (node == nullptr) {
        return false;
    }
    if (CXMLNode* source = FindListSource(node)) {
        if (source->HasRawData()) {
            // Raw bytes are taken as they are, while items stored as children are brought to 0 or
            // 1. Flags should therefore be tested for nonzero, not for 1.
            ReadRawItems(source, flags);
        }
        return true;
    }
    ReadLegacyListItems('i', [&] {
        bool flag = false;
        SerializeBoolText(m_pCurrent, flag);
        flags.push_back(flag ? 1 : 0);
    });
    return true;
}

// The block is an int32 array that carries its own length: two header words, the second of which
// is the count, then count further words. A count of 3 makes 8 + 4 * 3 = 20 bytes.
bool CInOut::SerializeCountedBlock(CXMLNode* node, int32*& block)
{
    if (!m_bReading) {
        if (block != nullptr) {
            const int32 count = block[1];
            // A negative count writes no raw data, just like a null block; an element without a
            // value reads back as a null block.
            if (count >= 0) {
                WriteRawData(block, 8 + 4 * count);
            }
        }
        return true;
    }
    if (node == nullptr) {
        return false;
    }
    CXMLNode* source = node;
    if (node->HasChildren()) {
        source = node->FindChild("data");
        // No data child means that there is no block, which is a valid result. A data child with
        // text is refused below, and block then keeps its old pointer.
        if (source == nullptr) {
            block = nullptr;
            return true;
        }
        if (source->GetDataSize() == -1 && source->GetData() != nullptr) {
            return false;
        }
    }
    if (!source->HasRawData()) {
        if (source->GetDataSize() == -1 && source->GetData() != nullptr && !node->HasChildren()) {
            return false;
        }
        block = nullptr;
        return true;
    }
    // Accepted only when the size matches the count it carries.
    const int32 size = source->GetDataSize();
    if (size < 8) {
        return false;
    }
    int32 header[2];
    std::memcpy(header, source->GetData(), 8);
    // Compared in 64 bits, because a count of 1073741824 times 4 would wrap to 0 in 32 bits and
    // seem to fit a size of 8.
    if (header[1] < 0 || static_cast<int64>(header[1]) * 4 + 8 != size) {
        return false;
    }
    // The copy comes from malloc and passes to the caller, who releases it with free. The pointer
    // held in block before is overwritten, not released.
    int32* copy = static_cast<int32*>(std::malloc(static_cast<size_t>(size)));
    if (copy == nullptr) {
        return false;
    }
    std::memcpy(copy, source->GetData(), static_cast<size_t>(size));
    block = copy;
    return true;
}

// ---------------------------------------------------------------------------
// Named members

bool CInOut::SerializeInt(const char* name, int32& value, int32 optional)
{
    // Writing has no node to look up, so the complete element goes out through WriteNumberMember;
    // only reading takes the route by name.
    if (!m_bReading) {
        return WriteNumberMember(name, value);
    }
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeIntText(node, value); });
}

bool CInOut::SerializeInt64(const char* name, int64& value, int32 optional)
{
    if (!m_bReading) {
        return WriteNumberMember(name, value);
    }
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeInt64Text(node, value); });
}

bool CInOut::SerializeBool(const char* name, bool& value, int32 optional)
{
    if (!m_bReading) {
        // "1" or "0", as SerializeBoolText writes it.
        return WriteNumberMember(name, value ? 1 : 0);
    }
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeBoolText(node, value); });
}

bool CInOut::SerializeBool(const char* name, BYTE& value, int32 optional)
{
    return SerializeNamedMember(name, value, optional);
}

bool CInOut::SerializeFloat(const char* name, float& value, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeFloatText(node, value); });
}

bool CInOut::SerializeString(const char* name, CZQString& text, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeNodeText(node, text, true); });
}

bool CInOut::SerializeStringW(const char* name, CZQStringW& text, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeWideText(node, text); });
}

bool CInOut::SerializeIntViaText(const char* name, int32& value, int32 optional)
{
    // Written, the member is the start, the decimal text and the end, as a number member's.
    if (!m_bReading) {
        return WriteNumberMember(name, value);
    }
    // On reading, this differs from SerializeInt for an element without text: here the value
    // becomes 0, there it keeps what it had.
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeIntViaNodeText(node, value); });
}

bool CInOut::SerializeIntMember(const char* name, int32& value, int32 optional)
{
    return SerializeIntViaText(name, value, optional);
}

bool CInOut::SerializeUIntMember(const char* name, uint32& value, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeUIntText(node, value); });
}

bool CInOut::SerializeUInt16(const char* name, uint16& value, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeUInt16Text(node, value); });
}

bool CInOut::SerializeInt16(const char* name, int16& value, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeInt16Text(node, value); });
}

bool CInOut::SerializeInt8(const char* name, BYTE& value, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeInt8Text(node, value); });
}

bool CInOut::SerializePosition(const char* name, int64* xzy, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeVector3(node, xzy); });
}

bool CInOut::SerializeVector2Member(const char* name, int64* xz, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeVector2(node, xz); });
}

bool CInOut::SerializePosition(const char* name, CFixedVector3& position, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeVector3(node, position); });
}

bool CInOut::SerializeVector2Member(const char* name, CFixedVector2& vector, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeVector2(node, vector); });
}

bool CInOut::SerializeArrayMember(const char* name, std::vector<int32>& array, int32 optional)
{
    // The optional setting is used twice: for the element itself and, inside SerializeArray, for
    // the arraysize hint.
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeArray(node, array, optional); });
}

bool CInOut::SerializePairArrayMember(const char* name, std::vector<std::pair<int32, int32>>& array, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializePairArray(node, array, optional); });
}

bool CInOut::SerializeIntSetMember(const char* name, std::set<int32>& set, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeIntSet(node, set); });
}

bool CInOut::SerializeBoolListMember(const char* name, std::vector<BYTE>& flags, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeBoolList(node, flags); });
}

// Stores the level by its name, so that documents do not depend on the numbering. When the element
// is missing on reading, level is set to 0 and the result is false.
bool CInOut::SerializeCityStatus(int32& level)
{
    CZQString text(m_bReading ? "" : SettlementLevelToName(level));
    const bool found = SerializeString("CityStatus", text);
    if (m_bReading) {
        level = found ? SettlementLevelFromName(text.GetString(), 0) : 0;
    }
    return found;
}

bool CInOut::SerializeCityStatusMember(const char* name, int32& level)
{
    // Checked before BeginElement, so that a missing element leaves both level and the node stack
    // untouched. Once the element is entered the result is true, even if no CityStatus is found
    // inside; level is then 0.
    if (m_bReading && !HasElement(name)) {
        return false;
    }
    if (!BeginElement(name)) {
        return false;
    }
    SerializeCityStatus(level);
    EndElement(name);
    return true;
}

bool CInOut::SerializeCountedBlockMember(const char* name, int32*& block, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeCountedBlock(node, block); });
}

namespace
{

template <class T>
bool ReadFixedRaw(const CXMLNode* source, T* values, int32 count)
{
    // Whole items must match count exactly, but a remainder shorter than one item is tolerated:
    // with count 3, an int32 source of 14 bytes passes, while 16 bytes make four items and fail. A
    // refused source leaves values unchanged.
    if (static_cast<int64>(source->GetDataSize()) / static_cast<int64>(sizeof(T)) != count) {
        return false;
    }
    std::memcpy(values, source->GetData(), static_cast<size_t>(count) * sizeof(T));
    return true;
}

} // namespace

bool CInOut::SerializeFixedArrayMember(const char* name, int32* values, int32 count, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) {
        if (!m_bReading) {
            if (count > 0) {
                WriteRawData(values, count * 4);
            }
            return true;
        }
        if (CXMLNode* source = FindRawSource(node)) {
            return ReadFixedRaw(source, values, count);
        }
        // Without raw data the children are taken by position, whatever their names. With count 4,
        // three children fill three values, leave the fourth unchanged and return true; five
        // children fill all four values and return false.
        const int32 children = node->GetChildCount();
        for (int32 i = 0; i < children && i < count; ++i) {
            SerializeIntText(node->GetChildAt(i), values[i]);
        }
        return children <= count;
    });
}

bool CInOut::SerializeFixedArrayMember(const char* name, BYTE* values, int32 count, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) {
        if (!m_bReading) {
            if (count > 0) {
                WriteRawData(values, count);
            }
            return true;
        }
        if (CXMLNode* source = FindRawSource(node)) {
            return ReadFixedRaw(source, values, count);
        }
        const int32 children = node->GetChildCount();
        for (int32 i = 0; i < children && i < count; ++i) {
            // Starts from the present value, so that a child without data keeps it, though brought
            // to 0 or 1. Raw bytes are copied without that step.
            bool flag = values[i] != 0;
            SerializeBoolText(node->GetChildAt(i), flag);
            values[i] = flag ? 1 : 0;
        }
        return children <= count;
    });
}

bool CInOut::SerializeFixedArrayMember(const char* name, int64* values, int32 count, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) {
        if (!m_bReading) {
            // 64-bit arrays have no raw form: each value becomes a child named "i", and reading
            // goes by position with the same rule for too few or too many children.
            for (int32 i = 0; i < count; ++i) {
                SerializeInt64("i", values[i]);
            }
            return true;
        }
        const int32 children = node->GetChildCount();
        for (int32 i = 0; i < children && i < count; ++i) {
            SerializeInt64Text(node->GetChildAt(i), values[i]);
        }
        return children <= count;
    });
}

// Stored by name, like the city status, with 0 as the fallback for the lookup. The result is true
// even when the element is missing, so it cannot be used to test for presence.
bool CInOut::SerializeProduct(int32& product)
{
    CZQString name(m_bReading ? "" : ProductToName(product));
    SerializeString("Product", name);
    if (m_bReading)
        product = ProductFromName(name.GetString(), 0);
    return true;
}

bool CInOut::SerializeNamedInt(const char* name, int32& value, int32 optional)
{
    // The detour through uint32 loses nothing: -5 becomes 4294967291, is written as "-5" and wraps
    // the same way when read. Reading also accepts the unsigned spelling, so "4294967291" gives
    // -5.
    uint32 unsignedValue = static_cast<uint32>(value);
    const bool result = SerializeUIntMember(name, unsignedValue, optional);
    value = static_cast<int32>(unsignedValue);
    return result;
}

bool CInOut::SerializePositionArray(const char* name, std::vector<CFixedVector3>& positions, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) {
        if (!m_bReading) {
            std::vector<int64> words;
            for (const CFixedVector3& p : positions) {
                // Each position is stored as x, z, y, the order of SerializeVector3's raw form;
                // the reading loop below has to match it.
                words.insert(words.end(), {p.m_x, p.m_z, p.m_y});
            }
            if (!words.empty()) {
                WriteRawData(words.data(), static_cast<int32>(words.size() * sizeof(int64)));
            }
            return true;
        }
        positions.clear();
        CXMLNode* source = FindRawSource(node);
        // An empty list is written without raw data, so finding none means an empty list and not a
        // failure.
        if (source == nullptr) {
            return true;
        }
        // A position takes three 64-bit words, 24 bytes; a shorter remainder is ignored, so 50
        // bytes give two positions.
        const size_t count = static_cast<size_t>(source->GetDataSize()) / 24;
        std::vector<int64> words(count * 3);
        if (count > 0) {
            std::memcpy(words.data(), source->GetData(), count * 24);
        }
        for (size_t k = 0; k < count; ++k) {
            CFixedVector3 p;
            p.m_x = words[3 * k];
            p.m_z = words[3 * k + 1];
            p.m_y = words[3 * k + 2];
            positions.push_back(p);
        }
        return true;
    });
}

// ---------------------------------------------------------------------------
// Defaulted and other members

// A defaulted member: reading takes the default when the element is missing;
// writing leaves the element out while the value equals the default.
template <class T, class TSerialize>
static bool SerializeDefaulted(CInOut& archive, const char* name, T& value, const T& defaultValue,
                               bool isDefault, TSerialize&& serialize)
{
    if (archive.IsReading()) {
        if (!archive.HasElement(name)) {
            value = defaultValue;
            return true;
        }
        return serialize();
    }
    // The caller compares value with the default before the call, so isDefault matters only here.
    // When reading, value still held its old contents at that moment, and the flag is ignored.
    return isDefault ? true : serialize();
}

// With a default of 5, the value 5 leaves no element and reads back as 5 only because the reader
// passes the same default. Changing a default therefore changes what documents without the element
// mean.
bool CInOut::SerializeIntDefault(const char* name, int32& value, int32 defaultValue)
{
    return SerializeDefaulted(*this, name, value, defaultValue, value == defaultValue,
                              [&] { return SerializeInt(name, value); });
}

bool CInOut::SerializeInt64Default(const char* name, int64& value, int64 defaultValue)
{
    return SerializeDefaulted(*this, name, value, defaultValue, value == defaultValue,
                              [&] { return SerializeInt64(name, value); });
}

bool CInOut::SerializeByteDefault(const char* name, bool& value, bool defaultValue)
{
    return SerializeDefaulted(*this, name, value, defaultValue, value == defaultValue,
                              [&] { return SerializeBool(name, value); });
}

// Compared as plain bytes, so with a default of 1 the value 2 counts as different and is written.
bool CInOut::SerializeByteDefault(const char* name, BYTE& value, BYTE defaultValue)
{
    return SerializeDefaulted(*this, name, value, defaultValue, value == defaultValue,
                              [&] { return SerializeBool(name, value); });
}

// The comparison is exact: a value that differs from the default only beyond the sixth decimal is
// still written, with the digits FormatFloat keeps.
bool CInOut::SerializeFloatDefault(const char* name, float& value, float defaultValue)
{
    return SerializeDefaulted(*this, name, value, defaultValue, value == defaultValue,
                              [&] { return SerializeFloat(name, value); });
}

bool CInOut::SerializeStringDefault(const char* name, CZQString& text, const char* defaultText)
{
    const CZQString defaultValue(defaultText);
    return SerializeDefaulted(*this, name, text, defaultValue, text.Compare(defaultValue) == 0,
                              [&] { return SerializeString(name, text); });
}

// An empty text leaves no element, and a missing element empties the text. This covers the case in
// which SerializeWideText alone would keep the old contents.
bool CInOut::SerializeWideStringDefault(const char* name, CZQStringW& text)
{
    return SerializeDefaulted(*this, name, text, CZQStringW(), text.IsEmpty(),
                              [&] { return SerializeStringW(name, text); });
}

bool CInOut::SerializeCharBuffer(const char* name, char* buffer, int32 capacity)
{
    // The capacity counts the closing NUL, so a buffer without room for even that is refused. When
    // writing, the buffer must already be NUL-terminated.
    if (buffer == nullptr || capacity <= 0) {
        return false;
    }
    if (!m_bReading) {
        CZQString text(buffer);
        return SerializeString(name, text);
    }
    // Emptied first, so that a failed read leaves an empty string instead of the old one.
    buffer[0] = '\0';
    CZQString text;
    if (!SerializeString(name, text)) {
        return false;
    }
    // Longer texts are cut without an error: with a capacity of 8, a text of 10 characters keeps
    // its first 7 and the NUL.
    const int32 length = text.GetLength() < capacity - 1 ? text.GetLength() : capacity - 1;
    std::memcpy(buffer, text.GetString(), static_cast<size_t>(length));
    buffer[length] = '\0';
    return true;
}

// Adds the element's raw bytes to the stream and returns their number. A missing element and one
// holding text both give 0 and leave the stream alone.
int32 CInOut::ReadByteStream(const char* name, CByteStream& stream)
{
    CXMLNode* child = FindCurrentChild(name);
    if (child == nullptr || !child->HasRawData()) {
        return 0;
    }
    stream.Write(child->GetData(), child->GetDataSize());
    return child->GetDataSize();
}

// An empty stream writes no element at all, which ReadByteStream answers with 0, so both sides
// agree on the size.
int32 CInOut::WriteByteStream(const char* name, const CByteStream& stream)
{
    if (m_pStream == nullptr || m_bReading || stream.GetSize() == 0) {
        return 0;
    }
    WriteStartElement(name);
    WriteRawData(stream.GetData(), stream.GetSize());
    WriteEndElement(name);
    return stream.GetSize();
}

// ---------------------------------------------------------------------------

int32 FindNameIndex(const char* text, const char* const* table, int32 count, int32 defaultIndex)
{
    if (text == nullptr || table == nullptr) {
        return defaultIndex;
    }
    const CZQString name(text);
    // Compares without regard to case and returns the first match, so the lower index wins when a
    // name occurs twice. Null entries are gaps: they match nothing, but still count, so that later
    // names keep their index.
    for (int32 i = 0; i < count; ++i) {
        if (table[i] != nullptr && name.CompareNoCase(table[i]) == 0) {
            return i;
        }
    }
    return defaultIndex;
}
