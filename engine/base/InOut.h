#pragma once
// CInOut is the one archive every savegame, map, profile, settings document
// and data definition passes through. A class's serialise operation visits
// its members by name and the same calls either write them or read them back,
// depending on how the archive was opened, so one member list serves both
// directions and both encodings:
// - the text form, an XML-like subset of the system's own (elements and text,
//   no attributes, raw members as a counted "CDATA[" block), and
// - the tagged binary form ("BIN " ... "MAP " ... "END "), where names become
//   32-bit tag ids and the name table is appended at the end.
// Reading builds the whole node tree first (pooled nodes pointing into the
// archive's buffers), so the member operations read both forms alike.
// Writing streams straight to the file, without a tree.
//
// The readers take files from outside, so every length they meet is bounded
// by what the stream still holds and nesting is bounded by MAX_DEPTH.

#include "engine/base/ByteStream.h"
#include "engine/base/ChunkedByteBuffer.h"
#include "engine/base/FixedVector.h"
#include "engine/base/XMLNode.h"
#include "engine/base/XMLTokenReader.h"
#include "engine/base/ZQString.h"
#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class CEngineFile;
class CAccess;

static_assert(sizeof(CFixedVector2) == 16, "the raw form of a 2D vector is its 16-byte image");
static_assert(sizeof(CFixedVector3) == 24, "the raw form of a 3D vector is its 24-byte image");

class CInOut {
public:
    // Elements nested deeper than this are dropped by the readers.
    static constexpr int32 MAX_DEPTH = 1024;
    // The optional marker of the member operations.
    static constexpr int32 OPTIONAL = -1;

    CInOut();
    // A binary writer appends its name table and end block here, so the
    // archive must be destroyed before its file is closed.
    virtual ~CInOut();
    CInOut(const CInOut&) = delete;
    CInOut& operator=(const CInOut&) = delete;

    // Opens once. Reading builds the whole tree; a stream asked for as binary
    // that has no binary header is read as text. False for a null stream or
    // when the tree reader fails.
    bool Open(CEngineFile* stream, bool reading, bool fullEndTags, bool binary);
    bool IsReading() const { return m_bReading; }
    bool IsBinary() const { return m_bBinary; }
    bool HasStream() const { return m_pStream != nullptr; }

    // Elements and navigation.
    // Reading: enters the named child; a missing child answers true only for
    // optional -1 (and enters nothing). Writing: a compound start tag.
    bool BeginElement(const char* name, int32 optional = 0);
    void EndElement(const char* name);
    bool HasElement(const char* name) const;
    // Also accepts the name followed by one blank ("<Name />" in a file).
    bool HasElementTolerant(const char* name) const;
    bool CurrentHasChildren() const;
    int32 GetChildCount() const;
    // Enters the child at the 1-based iteration position (see
    // CXMLNode::GetNextChild) and copies its name. Always pairs with one
    // LeaveNode; without a child (false) the current node stays current.
    bool EnterChildWithText(int32& position, CZQString& name);
    void EnterNode(CXMLNode* node);
    void LeaveNode();
    CXMLNode* GetCurrentNode() const { return m_pCurrent; }
    CXMLNode* GetRoot() const { return m_pRoot; }
    // The child of the current node with that name, or null.
    CXMLNode* FindCurrentChild(const char* name) const;

    // Writing primitives (both forms).
    void WriteStartElement(const char* name);
    void WriteText(const char* text);
    void WriteRawData(const void* data, int32 size);
    void WriteEndElement(const char* name);
    // Writes a whole node tree.
    void WriteXMLNode(const CXMLNode* node, int32 depth = 0);

    // Value operations: read from node, or write the value of the element
    // just started (node is then only the carrier of the member's name).
    bool SerializeIntText(CXMLNode* node, int32& value);
    bool SerializeUIntText(CXMLNode* node, uint32& value);
    bool SerializeInt64Text(CXMLNode* node, int64& value);
    bool SerializeInt8Text(CXMLNode* node, BYTE& value);
    bool SerializeInt16Text(CXMLNode* node, int16& value);
    bool SerializeUInt16Text(CXMLNode* node, uint16& value);
    bool SerializeIntViaNodeText(CXMLNode* node, int32& value);
    bool SerializeBoolText(CXMLNode* node, bool& value);
    bool SerializeFloatText(CXMLNode* node, float& value);
    // Escaping turns "<" and ">" into "&lt;" and "&gt;" and back; no other
    // entity is known.
    bool SerializeNodeText(CXMLNode* node, CZQString& text, bool escape);
    bool SerializeNodeText(CXMLNode* node, std::string& text, bool escape);
    bool SerializeWideText(CXMLNode* node, CZQStringW& text);
    // CFixedVector2 image: x, z (64-bit 20.12 each).
    bool SerializeVector2(CXMLNode* node, int64* xz);
    // CFixedVector3 image in storage order x, z, y.
    bool SerializeVector3(CXMLNode* node, int64* xzy);
    bool SerializeVector2(CXMLNode* node, CFixedVector2& vector);
    bool SerializeVector3(CXMLNode* node, CFixedVector3& vector);
    bool SerializeFloatVector2(CXMLNode* node, float* xy);
    bool SerializeFloatVector3(CXMLNode* node, float* xyz);
    bool SerializeColor(CXMLNode* node, float* rgba);
    bool SerializeQuaternion(CXMLNode* node, float* xyzw);
    bool SerializeFloat4Value(CXMLNode* node, float* xyzw);
    bool SerializeArray(CXMLNode* node, std::vector<int32>& array, int32 optional = 0);
    bool SerializePairArray(CXMLNode* node, std::vector<std::pair<int32, int32>>& array, int32 optional = 0);
    bool SerializeIntSet(CXMLNode* node, std::set<int32>& set);
    bool SerializeBoolList(CXMLNode* node, std::vector<BYTE>& flags);
    // A block of two header words and count 32-bit words (the second header
    // word is the count). Reading allocates a new block with malloc (owned by
    // the caller) or stores null; a stored size that does not match its count
    // fails and leaves the pointer unchanged.
    bool SerializeCountedBlock(CXMLNode* node, int32*& block);

    template <class TPoint>
    bool SerializePointXY(CXMLNode* node, TPoint& point);
    template <class TRect>
    bool SerializeRect(CXMLNode* node, TRect& rect);

    // Named members: reading a missing element keeps the member and answers
    // true only for optional -1; writing writes the element and answers true.
    bool SerializeInt(const char* name, int32& value, int32 optional = 0);
    bool SerializeInt64(const char* name, int64& value, int32 optional = 0);
    bool SerializeBool(const char* name, bool& value, int32 optional = 0);
    bool SerializeBool(const char* name, BYTE& value, int32 optional = 0);
    bool SerializeFloat(const char* name, float& value, int32 optional = 0);
    bool SerializeString(const char* name, CZQString& text, int32 optional = 0);
    bool SerializeStringW(const char* name, CZQStringW& text, int32 optional = 0);
    bool SerializeIntViaText(const char* name, int32& value, int32 optional = 0);
    bool SerializeIntMember(const char* name, int32& value, int32 optional = 0);
    bool SerializeUIntMember(const char* name, uint32& value, int32 optional = 0);
    bool SerializeUInt16(const char* name, uint16& value, int32 optional = 0);
    bool SerializeInt16(const char* name, int16& value, int32 optional = 0);
    bool SerializeInt8(const char* name, BYTE& value, int32 optional = 0);
    bool SerializePosition(const char* name, int64* xzy, int32 optional = 0);
    bool SerializeVector2Member(const char* name, int64* xz, int32 optional = 0);
    bool SerializePosition(const char* name, CFixedVector3& position, int32 optional = 0);
    bool SerializeVector2Member(const char* name, CFixedVector2& vector, int32 optional = 0);
    bool SerializeArrayMember(const char* name, std::vector<int32>& array, int32 optional = 0);
    bool SerializePairArrayMember(const char* name, std::vector<std::pair<int32, int32>>& array, int32 optional = 0);
    bool SerializeIntSetMember(const char* name, std::set<int32>& set, int32 optional = 0);
    bool SerializeBoolListMember(const char* name, std::vector<BYTE>& flags, int32 optional = 0);
    bool SerializeCountedBlockMember(const char* name, int32*& block, int32 optional = 0);
    // Fixed arrays of count values: a raw block of exactly count values, or
    // the first count children in their text shape.
    bool SerializeFixedArrayMember(const char* name, int32* values, int32 count, int32 optional = 0);
    bool SerializeFixedArrayMember(const char* name, BYTE* values, int32 count, int32 optional = 0);
    // 64-bit values are always count "i" children.
    bool SerializeFixedArrayMember(const char* name, int64* values, int32 count, int32 optional = 0);
    bool SerializeKeyValueMap(const char* name, std::map<CZQString, int32>& map, int32 optional = 0);
    bool SerializeKeyValueMap(const char* name, std::map<int32, int32>& map, int32 optional = 0);
    // The text member with escaping always on.
    bool SerializeEscapedString(const char* name, CZQString& text, int32 optional = 0)
    {
        return SerializeString(name, text, optional);
    }
    bool SerializeStringMember(const char* name, CZQString& text, int32 optional = 0)
    {
        return SerializeString(name, text, optional);
    }
    // A 32-bit member read as an unsigned decimal number.
    bool SerializeNamedInt(const char* name, int32& value, int32 optional = 0);
    bool SerializeUShort(const char* name, uint16& value, int32 optional = 0)
    {
        return SerializeUInt16(name, value, optional);
    }
    // Two children "pair1" and "pair2" inside the current element.
    bool SerializePair(std::pair<int32, int32>& pair);
    // "bitsetString" inside the current element: N characters, the most
    // significant bit first; written only when a bit is set.
    template <size_t N>
    bool SerializeBitset(std::bitset<N>& bits);
    // 3D positions as one raw block of 24 bytes each.
    bool SerializePositionArray(const char* name, std::vector<CFixedVector3>& positions, int32 optional = 0);
    // A compound member: its own Serialize inside an element of that name;
    // with no such element nothing happens to it.
    bool SerializeObjectMember(const char* name, CAccess& object, int32 optional = 0);
    bool SerializeChild(const char* name, CAccess& object, int32 optional = 0)
    {
        return SerializeObjectMember(name, object, optional);
    }
    // A vector of CAccess objects held by value, one "i" child per item.
    template <class T>
    bool SerializeObjectVector(const char* name, std::vector<T>& items, int32 optional = 0);

    // Defaulted members: a missing element gives the default, a value equal
    // to the default is not written.
    bool SerializeIntDefault(const char* name, int32& value, int32 defaultValue);
    bool SerializeInt64Default(const char* name, int64& value, int64 defaultValue);
    bool SerializeByteDefault(const char* name, bool& value, bool defaultValue);
    bool SerializeByteDefault(const char* name, BYTE& value, BYTE defaultValue);
    bool SerializeFloatDefault(const char* name, float& value, float defaultValue);
    bool SerializeStringDefault(const char* name, CZQString& text, const char* defaultText);
    // The default of a wide text is the empty text.
    bool SerializeWideStringDefault(const char* name, CZQStringW& text);

    // A fixed character array of capacity bytes; reading cuts to capacity - 1.
    bool SerializeCharBuffer(const char* name, char* buffer, int32 capacity);
    // Appends the raw bytes of the named child; returns their number, else 0.
    int32 ReadByteStream(const char* name, CByteStream& stream);
    // One element whose raw value is the stream's bytes; nothing when empty.
    int32 WriteByteStream(const char* name, const CByteStream& stream);

    // Makes a node current for the value operations that read members of it,
    // unless it already is.
    class CScopedNode {
    public:
        CScopedNode(CInOut& archive, CXMLNode* node)
            : m_Archive(archive), m_bEntered(archive.m_bReading && node != nullptr && node != archive.m_pCurrent)
        {
            if (m_bEntered) {
                m_Archive.EnterNode(node);
            }
        }
        ~CScopedNode()
        {
            if (m_bEntered) {
                m_Archive.LeaveNode();
            }
        }
        CScopedNode(const CScopedNode&) = delete;
        CScopedNode& operator=(const CScopedNode&) = delete;

    private:
        CInOut& m_Archive;
        bool m_bEntered;
    };

    // Generic named-member step around a value operation that takes the node.
    template <class TOp>
    bool SerializeNamed(const char* name, int32 optional, TOp&& op);

private:
    CXMLNode* AllocateNode();
    bool IsEmptyNode(const CXMLNode* node) const;
    void WriteBytes(const void* data, uint32 size);
    void WriteWord(uint32 word);
    int32 GetTagId(const char* name);
    const char* GetNodeText(CXMLNode* node) const;
    // Raw bytes of a node, else of its child "data"; null when neither has any.
    CXMLNode* FindRawSource(CXMLNode* node) const;

    // Text form.
    bool ParseXML();
    void WriteXMLNodeText(const CXMLNode* node, int32 depth);

    // Binary form.
    void WriteBinaryHeader();
    void WriteBinaryNode(const CXMLNode* node, int32 depth);
    void WriteBinaryTrailer();
    bool ReadBinaryHeader();
    bool ReadBinaryTree(CXMLNode* parent, int32 depth);

    CEngineFile* m_pStream = nullptr;
    bool m_bReading = false;
    bool m_bBinary = false;
    bool m_bShortEndTags = true;
    bool m_bOpened = false;
    bool m_bBinaryCorrupt = false;

    CXMLNode* m_pCurrent = nullptr;
    CXMLNode* m_pRoot = nullptr;
    std::vector<CXMLNode*> m_NodeStack;
    CFreeingObjectPool<CXMLNode> m_NodePool;
    std::unique_ptr<CXMLTokenizer> m_pTokenizer;

    int32 m_NextTagId = 1;
    std::map<std::string, int32> m_NameToId;
    std::map<int32, std::string> m_IdToName;
    uint32 m_BinaryBytesWritten = 0;
    bool m_bValueWordWritten = true;
    CChunkedByteBuffer m_ElementBuffer;
};

// The index of the first table entry equal to text without regard to case
// (the engine string's folding), else defaultIndex.
int32 FindNameIndex(const char* text, const char* const* table, int32 count, int32 defaultIndex);

template <class TOp>
bool CInOut::SerializeNamed(const char* name, int32 optional, TOp&& op)
{
    if (m_bReading) {
        CXMLNode* child = FindCurrentChild(name);
        if (child == nullptr) {
            return optional == OPTIONAL;
        }
        EnterNode(child);
        const bool result = op(child);
        LeaveNode();
        return result;
    }
    if (m_pStream == nullptr) {
        return false;
    }
    WriteStartElement(name);
    CXMLNode valueNode;
    valueNode.SetName(name);
    op(&valueNode);
    WriteEndElement(name);
    return true;
}

template <size_t N>
bool CInOut::SerializeBitset(std::bitset<N>& bits)
{
    if (!m_bReading) {
        if (bits.none()) {
            return true;
        }
        CZQString text(bits.to_string().c_str());
        return SerializeString("bitsetString", text);
    }
    bits.reset();
    CZQString text;
    if (!SerializeString("bitsetString", text)) {
        return true;
    }
    const size_t count = std::min(static_cast<size_t>(text.GetLength()), N);
    // Characters other than "0" and "1" count as a clear bit.
    for (size_t k = 0; k < count; ++k) {
        bits[count - 1 - k] = text.GetString()[k] == '1';
    }
    return true;
}

template <class TPoint>
bool CInOut::SerializePointXY(CXMLNode* node, TPoint& point)
{
    CScopedNode scope(*this, node);
    int32 x = static_cast<int32>(point.x);
    int32 y = static_cast<int32>(point.y);
    const bool okX = SerializeIntMember("x", x);
    const bool okY = SerializeIntMember("y", y);
    point.x = x;
    point.y = y;
    return okX && okY;
}

template <class TRect>
bool CInOut::SerializeRect(CXMLNode* node, TRect& rect)
{
    CScopedNode scope(*this, node);
    int32 values[4] = {static_cast<int32>(rect.left), static_cast<int32>(rect.top), static_cast<int32>(rect.right),
                       static_cast<int32>(rect.bottom)};
    bool ok = SerializeIntMember("left", values[0]);
    ok = SerializeIntMember("top", values[1]) && ok;
    ok = SerializeIntMember("right", values[2]) && ok;
    ok = SerializeIntMember("bottom", values[3]) && ok;
    rect.left = values[0];
    rect.top = values[1];
    rect.right = values[2];
    rect.bottom = values[3];
    return ok;
}
