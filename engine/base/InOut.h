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
// Containers, owned pointers and compounds take their shape from their C++
// type (SerializeNamedMember), so a new member type needs no new operation
// and nests inside the others.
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
#include "platform/Rect.h"

#include <algorithm>
#include <bitset>
#include <concepts>
#include <cstring>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class CEngineFile;
class CAccess;
class CInOut;

// Type tests that choose a member's shape from its C++ type.
namespace InOutShape
{
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsList : std::false_type {};
template <class T, class A>
struct IsList<std::list<T, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};
template <class T>
struct IsBitset : std::false_type {};
template <size_t N>
struct IsBitset<std::bitset<N>> : std::true_type {};
template <class T>
struct IsUniquePtr : std::false_type {};
template <class T>
struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {};

// An object or struct with its own member list.
template <class T>
concept Compound = requires(T& object, CInOut& archive) { object.Serialize(archive); };

// Shapes made of child elements only, so they can follow a sibling such as
// "hasValue" in both forms (a value word cannot follow children in the
// binary form).
template <class T>
constexpr bool IsChildShape = Compound<T> || IsVector<T>::value || IsList<T>::value || IsMap<T>::value ||
                              IsPair<T>::value || IsBitset<T>::value || std::is_same_v<T, POINT> ||
                              std::is_same_v<T, RECT>;
} // namespace InOutShape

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
    // The size past which the binary reader's element buffer starts a new
    // chunk (1 MiB unless set before Open); tests cross chunks with small
    // documents.
    void SetElementChunkLimit(int32 bytes) { m_ElementBuffer.SetChunkLimit(bytes); }
    bool IsReading() const { return m_bReading; }
    // Reading: the input ended while elements were still open (a cut-off
    // file). The tree holds what came before; readers of whole files refuse it.
    bool EndsInsideElement() const { return m_bEndsInsideElement; }
    bool IsBinary() const { return m_bBinary; }
    // Writing text: the small writes gather in the writer's block as the
    // binary form's do and reach the stream in blocks, the last when the
    // archive is destroyed (so only for writers whose file outlives it).
    void GatherTextWrites()
    {
        if (m_bOpened && !m_bReading)
            m_bGatherWrites = true;
    }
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
    // Calls visit(name) with each child of the current element made current,
    // in document order; visit answers false to stop the walk.
    template <class TVisit>
    void ForEachChild(TVisit&& visit)
    {
        int32 position = m_pCurrent != nullptr && m_pCurrent->HasChildren() ? 1 : 0;
        while (position != 0) {
            CZQString name;
            if (!EnterChildWithText(position, name)) {
                LeaveNode();
                break;
            }
            const bool goOn = visit(name);
            LeaveNode();
            if (!goOn)
                break;
        }
    }
    CXMLNode* GetCurrentNode() const { return m_pCurrent; }
    CXMLNode* GetRoot() const { return m_pRoot; }
    // The child of the current node with that name, or null.
    CXMLNode* FindCurrentChild(const char* name) const;

    // Writing primitives (both forms).
    void WriteStartElement(const char* name);
    void WriteText(const char* text);
    // A text of length bytes followed by its NUL.
    void WriteText(const char* text, size_t length);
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
    // Strict reading of a key or value of the key-value pairs: the node's
    // whole text (white space around it aside) is a decimal integer that
    // fits the type; anything else, an empty text included, fails.
    static bool ReadWholeInteger(const CXMLNode* node, int64 lowest, int64 highest, int64& value);
    template <class T>
    bool SerializePairElement(CXMLNode* node, T& value);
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
    // A city status level 0..9 as the text element "CityStatus" holding its
    // name; a missing or unknown name reads as 0.
    bool SerializeCityStatus(int32& level);
    // The same inside an element of that name; reading a missing element
    // keeps the level and answers false.
    bool SerializeCityStatusMember(const char* name, int32& level);
    // Fixed arrays of count values: a raw block of exactly count values, or
    // the first count children in their text shape.
    bool SerializeFixedArrayMember(const char* name, int32* values, int32 count, int32 optional = 0);
    bool SerializeFixedArrayMember(const char* name, BYTE* values, int32 count, int32 optional = 0);
    // 64-bit values are always count "i" children.
    bool SerializeFixedArrayMember(const char* name, int64* values, int32 count, int32 optional = 0);
    bool SerializeKeyValueMap(const char* name, std::map<CZQString, int32>& map, int32 optional = 0)
    {
        return SerializeMapMember(name, map, optional);
    }
    bool SerializeKeyValueMap(const char* name, std::map<int32, int32>& map, int32 optional = 0)
    {
        return SerializeMapMember(name, map, optional);
    }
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
    // A goods id 0..67 as the element "Product" holding its name; reading a
    // name that is no goods name (case aside) gives 0 ("NoProduct").
    bool SerializeProduct(int32& product);
    bool SerializeUShort(const char* name, uint16& value, int32 optional = 0)
    {
        return SerializeUInt16(name, value, optional);
    }
    // Two children "pair1" and "pair2" inside the current element, each in
    // the shape of its type; false when one is missing.
    template <class A, class B>
    bool SerializePair(std::pair<A, B>& pair);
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
    // Any other member type as a named element in the shape of its type.
    template <class T>
        requires(!std::is_base_of_v<CAccess, T>)
    bool SerializeObjectMember(const char* name, T& value, int32 optional = 0)
    {
        return SerializeNamedMember(name, value, optional);
    }

    // Generic shapes. The shape follows from the member's type:
    // - int32, int64, uint32, int16, uint16, bool, BYTE (a flag), float,
    //   CZQString / std::string (escaped text), CZQStringW (raw UTF-16),
    //   CFixedVector2 / CFixedVector3: the value forms above;
    // - POINT: "x" and "y"; RECT: "left", "top", "right", "bottom";
    // - std::vector of int32, of int32 pairs and of BYTE, std::set<int32>:
    //   one raw block (SerializeArray, SerializePairArray, SerializeBoolList,
    //   SerializeIntSet);
    // - any other std::vector or std::list: one "i" element per item;
    // - std::map: "k" / "v" element pairs in key order;
    // - std::pair: "pair1" and "pair2"; std::bitset: "bitsetString";
    // - a type with its own Serialize: its members as child elements;
    // - std::unique_ptr or a raw pointer that owns its object: "hasValue"
    //   and, when set, the object's members.

    // The value of node (reading) or of the element just started (writing).
    template <class T>
    bool SerializeElementValue(CXMLNode* node, T& value);
    // The named-member step around the value's shape: reading a missing
    // element keeps the value and answers true only for optional -1.
    template <class T>
    bool SerializeNamedMember(const char* name, T& value, int32 optional = 0);
    // One item as an "i" element: written, or read from the first "i" child.
    template <class T>
    bool SerializeItem(T& item);
    // The items of a vector or list inside the current element. Reading
    // empties the container first (raw pointers in it are not deleted: their
    // lifetime is the caller's), then appends one item per child whose name
    // begins with i; a failing item ends the read with false and keeps the
    // items read before it.
    template <class TContainer>
    bool SerializeOwnedVector(TContainer& items);
    // An owned object inside the current element: "hasValue" and, when set,
    // the object's members as its siblings. A missing "hasValue" counts as
    // set; reading creates the object when there is none and deletes it when
    // "hasValue" is 0 or when its own read fails (which answers false).
    template <class T>
    bool SerializeOptionalObject(T*& object);
    template <class T>
    bool SerializeOptionalObject(std::unique_ptr<T>& object);
    // The "k" / "v" pairs of a map inside the current element. Reading merges
    // into the map: "k" resets and reads the current key (a "v" before any
    // "k" goes under the default key), "v" reads a fresh value and stores it
    // under that key, replacing an existing one. A failing key or value ends
    // the read with false; so does reading without a current element.
    template <class K, class V, class C, class A>
    bool SerializeKeyValuePairs(std::map<K, V, C, A>& map, int32 optional = 0);
    // A map as a named element holding its "k" / "v" pairs.
    template <class K, class V, class C, class A>
    bool SerializeMapMember(const char* name, std::map<K, V, C, A>& map, int32 optional = 0);
    // An unsigned 32-bit member in its text shape.
    bool SerializeMapMember(const char* name, uint32& value, int32 optional = 0)
    {
        return SerializeUIntMember(name, value, optional);
    }
    // Named forms of the shapes above.
    template <class TPoint>
    bool SerializeMemberPoint(const char* name, TPoint& point, int32 optional = 0)
    {
        return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializePointXY(node, point); });
    }
    template <class TRect>
    bool SerializeMemberRect(const char* name, TRect& rect, int32 optional = 0)
    {
        return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeRect(node, rect); });
    }
    template <class A, class B>
    bool SerializeMemberPair(const char* name, std::pair<A, B>& pair, int32 optional = 0)
    {
        return SerializeNamedMember(name, pair, optional);
    }
    // A vector or list as one "i" element per item, whatever the item type
    // (also for 32-bit integers, which SerializeNamedMember writes raw).
    template <class TContainer>
    bool SerializeMemberList(const char* name, TContainer& items, int32 optional = 0)
    {
        return SerializeNamed(name, optional, [&](CXMLNode*) { return SerializeOwnedVector(items); });
    }
    // The list form for 2D fixed-point points (a 16-byte value each), 64-bit
    // and 32-bit integers and integer points.
    template <class TContainer>
    bool SerializePointList(const char* name, TContainer& points, int32 optional = 0)
    {
        static_assert(std::is_same_v<typename TContainer::value_type, CFixedVector2>);
        return SerializeMemberList(name, points, optional);
    }
    template <class TContainer>
    bool SerializeInt64List(const char* name, TContainer& values, int32 optional = 0)
    {
        static_assert(std::is_same_v<typename TContainer::value_type, int64>);
        return SerializeMemberList(name, values, optional);
    }
    template <class TContainer>
    bool SerializeIntList(const char* name, TContainer& values, int32 optional = 0)
    {
        static_assert(std::is_same_v<typename TContainer::value_type, int32>);
        return SerializeMemberList(name, values, optional);
    }
    template <class TContainer>
    bool SerializeIntPointList(const char* name, TContainer& points, int32 optional = 0)
    {
        static_assert(std::is_same_v<typename TContainer::value_type, POINT>);
        return SerializeMemberList(name, points, optional);
    }
    // 3D positions as "arraysize" and one 24-byte "i" element each; reading
    // fails at the first item that is not a 24-byte value.
    bool SerializeVector3ArrayMember(const char* name, std::vector<CFixedVector3>& positions, int32 optional = 0);
    // The narrow text of node; reading without a node keeps the text and
    // answers true only for optional -1.
    bool SerializeNodeTextW(CXMLNode* node, CZQString& text, int32 optional, bool unescape);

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
    // The pointee of an owned pointer, in a shape of child elements.
    template <class T>
    bool SerializeChildShape(T& value);

    CXMLNode* AllocateNode() { return m_NodePool.Allocate(); }
    // A number's decimal text as the current element's value.
    void WriteIntText(int64 value);
    // Writing a number member (the named element and its decimal text);
    // false without a stream.
    bool WriteNumberMember(const char* name, int64 value);
    bool IsEmptyNode(const CXMLNode* node) const;
    // The binary writer's block of small writes.
    static constexpr size_t kBinaryOutBlock = 0x10000;
    // The common case of WriteBytesOut inline: a binary write that fits in the block.
    void WriteBytes(const void* data, uint32 size)
    {
        if (m_bGatherWrites && size != 0 && size < kBinaryOutBlock && m_BinaryOutUsed + size <= m_BinaryOut.size() &&
            m_pStream != nullptr) {
            std::memcpy(m_BinaryOut.data() + m_BinaryOutUsed, data, size);
            m_BinaryOutUsed += size;
            m_BinaryBytesWritten += size;
            return;
        }
        WriteBytesOut(data, size);
    }
    void WriteBytesOut(const void* data, uint32 size);
    // A text tag: the opening bytes, the name and the closing bytes.
    void WriteTextTag(const char* open, size_t openLength, const char* name, const char* close, size_t closeLength);
    // A little-endian word at out; the place after it.
    static BYTE* PutWord(BYTE* out, uint32 word)
    {
        out[0] = static_cast<BYTE>(word);
        out[1] = static_cast<BYTE>(word >> 8);
        out[2] = static_cast<BYTE>(word >> 16);
        out[3] = static_cast<BYTE>(word >> 24);
        return out + 4;
    }
    // Room for one binary record of a few words in the block (flushed
    // first when full); CommitBinary takes what was used.
    BYTE* BinaryRoom(size_t size)
    {
        if (m_BinaryOutUsed + size > m_BinaryOut.size()) {
            MakeBinaryRoom();
        }
        return m_BinaryOut.data() + m_BinaryOutUsed;
    }
    void MakeBinaryRoom();
    void CommitBinary(size_t size)
    {
        m_BinaryOutUsed += size;
        m_BinaryBytesWritten += static_cast<uint32>(size);
    }
    void WriteRawUInt32(uint32 word)
    {
        BYTE bytes[4];
        PutWord(bytes, word);
        WriteBytes(bytes, 4);
    }
    // The value word 0 (no value) of a binary element that got none before
    // its first child or its end.
    void WriteMissingValueWord()
    {
        if (!m_bValueWordWritten) {
            WriteRawUInt32(0);
            m_bValueWordWritten = true;
        }
    }
    void FlushBinaryOut();
    // The tag id of a written name; the common case, a name met before
    // under the same pointer, inline.
    int32 GetTagId(const char* name)
    {
        if (name != nullptr) {
            const STagCacheEntry& entry = TagCacheEntry(name);
            if (entry.m_pName == name) {
                // The same text? Up to and with the NUL, which a shorter name
                // stops at (the cached text holds none).
                const std::string_view text = entry.m_Text;
                if (std::strncmp(name, text.data(), text.size()) == 0 && name[text.size()] == '\0') {
                    return entry.m_Id;
                }
            }
        }
        return LookUpTagId(name);
    }
    // GetTagId's other case: the name's id from the index (a new id for a
    // new name), noted in the cache.
    int32 LookUpTagId(const char* name);
    const char* GetNodeText(CXMLNode* node) const;
    // Raw bytes of a node, else of its child "data"; null when neither has any.
    CXMLNode* FindRawSource(CXMLNode* node) const;
    // Where the list operations read a list from: the node itself when it
    // has no children, else its child "data"; null for the legacy list (the
    // items as children, without "data").
    CXMLNode* FindListSource(CXMLNode* node) const;
    // The legacy list's length for reserving: its children, or fewer when
    // its "arraysize" says so.
    int32 GetLegacyListCount(CXMLNode* node, int32 optional);
    // Calls readItem with each child of the current node whose name starts
    // with prefix made current, in document order.
    template <class TReadItem>
    void ReadLegacyListItems(char prefix, TReadItem&& readItem)
    {
        int32 position = 1;
        while (position != 0) {
            CZQString name;
            if (EnterChildWithText(position, name) && name.GetString()[0] == prefix) {
                readItem();
            }
            LeaveNode();
        }
    }

    // Text form.
    bool ParseXML();
    void WriteXMLNodeText(const CXMLNode* node, int32 depth);

    // Binary form.
    void WriteBinaryHeader();
    void WriteBinaryNode(const CXMLNode* node, int32 depth);
    void WriteBinaryTrailer();
    bool ReadBinaryHeader();
    // The tree from the element buffer, under the root; false when the
    // records ended early or were damaged.
    bool ReadBinaryDocument();
    // The tree builder's position in the element buffer.
    class CBinaryCursor;
    bool ReadBinaryTree(CBinaryCursor& in, CXMLNode* parent, int32 depth);
    // ReadBinaryTree's loop: the nodes of one level go to the open children.
    bool ReadBinaryChildren(CBinaryCursor& in, int32 depth);
    // The name of a read tag id, null when the table has none.
    const char* GetTagName(uint32 id) const;
    // Gives the node the open children from start on and drops them from the list.
    void CloseChildren(CXMLNode* node, size_t start);

    CEngineFile* m_pStream = nullptr;
    bool m_bReading = false;
    bool m_bBinary = false;
    // Small writes go into the block first: always in the binary form.
    bool m_bGatherWrites = false;
    bool m_bShortEndTags = true;
    bool m_bOpened = false;
    bool m_bBinaryCorrupt = false;
    bool m_bEndsInsideElement = false;

    CXMLNode* m_pCurrent = nullptr;
    CXMLNode* m_pRoot = nullptr;
    std::vector<CXMLNode*> m_NodeStack;
    CFreeingObjectPool<CXMLNode> m_NodePool;
    std::unique_ptr<CXMLTokenizer> m_pTokenizer;

    int32 m_NextTagId = 1;
    // Written names and their tag ids, in the name table's order; the hash
    // index finds them by the text without building a string per element.
    std::map<std::string, int32> m_NameToId;
    std::unordered_map<std::string_view, int32> m_TagIdIndex;
    // The names last given to GetTagId, by their pointers (members name
    // themselves with literals): a hit still compares the text, so a pointer
    // that holds another name by now is looked up again.
    // A reading archive keeps there the name's one pointer in the read tree.
    struct STagCacheEntry {
        const char* m_pName = nullptr;
        std::string_view m_Text;
        int32 m_Id = 0;
        const char* m_pTreeName = nullptr;
    };
    static constexpr int kTagCacheBits = 8;
    mutable STagCacheEntry m_TagCache[1 << kTagCacheBits];
    STagCacheEntry& TagCacheEntry(const char* name) const
    {
        // Fibonacci hashing spreads names that lie a few bytes apart.
        const uint64 bits = reinterpret_cast<uintptr_t>(name);
        return m_TagCache[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kTagCacheBits)];
    }
    // Read tag ids and their names; the small ids, as writers hand them out,
    // also in a table indexed by id (null for an id without a name).
    std::map<int32, std::string> m_IdToName;
    std::vector<const char*> m_IdNames;
    // A read binary tree names its nodes with one pointer per text (the
    // table's first id of the text), so that a pointer tells a name; set
    // only when every node's name is one of those pointers.
    std::unordered_map<std::string_view, const char*> m_TreeNames;
    bool m_bTreeNamesUnique = false;
    // The tree's pointer for the name, null when no node bears it.
    const char* TreeNameOf(const char* name) const;
    // Children of the nodes still being read, innermost last: a node gets
    // its children in one piece when it ends.
    std::vector<CXMLNode*> m_OpenChildren;
    // The read nodes' children arrays, carved from blocks of the archive
    // (kept memory when the archive ends).
    std::vector<std::unique_ptr<CXMLNode*[], InOutMemory::SGive<CXMLNode*>>> m_ChildBlocks;
    CXMLNode** m_pChildBlock = nullptr;
    size_t m_ChildBlockLeft = 0;
    uint32 m_BinaryBytesWritten = 0;
    // The binary writer's small writes (a few words per element), given to
    // the stream in blocks and at the latest when the archive ends, before
    // its file is closed.
    std::vector<BYTE> m_BinaryOut;
    size_t m_BinaryOutUsed = 0;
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

template <class A, class B>
bool CInOut::SerializePair(std::pair<A, B>& pair)
{
    const bool first = SerializeNamedMember("pair1", pair.first);
    const bool second = SerializeNamedMember("pair2", pair.second);
    return first && second;
}

template <class T>
bool CInOut::SerializeElementValue(CXMLNode* node, T& value)
{
    using namespace InOutShape;
    if constexpr (std::is_same_v<T, int32>) {
        return SerializeIntText(node, value);
    } else if constexpr (std::is_same_v<T, int64>) {
        return SerializeInt64Text(node, value);
    } else if constexpr (std::is_same_v<T, uint32>) {
        return SerializeUIntText(node, value);
    } else if constexpr (std::is_same_v<T, int16>) {
        return SerializeInt16Text(node, value);
    } else if constexpr (std::is_same_v<T, uint16>) {
        return SerializeUInt16Text(node, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return SerializeBoolText(node, value);
    } else if constexpr (std::is_same_v<T, BYTE>) {
        // Written as the byte's number, read as a flag.
        if (!m_bReading) {
            return SerializeInt8Text(node, value);
        }
        bool flag = value != 0;
        const bool result = SerializeBoolText(node, flag);
        // A byte the text did not change keeps its exact value.
        if (flag != (value != 0)) {
            value = flag ? 1 : 0;
        }
        return result;
    } else if constexpr (std::is_same_v<T, float>) {
        return SerializeFloatText(node, value);
    } else if constexpr (std::is_same_v<T, CZQString> || std::is_same_v<T, std::string>) {
        return SerializeNodeText(node, value, true);
    } else if constexpr (std::is_same_v<T, CZQStringW>) {
        return SerializeWideText(node, value);
    } else if constexpr (std::is_same_v<T, CFixedVector2> || std::is_same_v<T, CFixedVector3>) {
        if constexpr (std::is_same_v<T, CFixedVector2>) {
            return SerializeVector2(node, value);
        } else {
            return SerializeVector3(node, value);
        }
    } else if constexpr (std::is_same_v<T, std::vector<int32>>) {
        return SerializeArray(node, value);
    } else if constexpr (std::is_same_v<T, std::vector<std::pair<int32, int32>>>) {
        return SerializePairArray(node, value);
    } else if constexpr (std::is_same_v<T, std::vector<BYTE>>) {
        return SerializeBoolList(node, value);
    } else if constexpr (std::is_same_v<T, std::set<int32>>) {
        return SerializeIntSet(node, value);
    } else if constexpr (std::is_same_v<T, POINT>) {
        return SerializePointXY(node, value);
    } else if constexpr (std::is_same_v<T, RECT>) {
        return SerializeRect(node, value);
    } else if constexpr (IsUniquePtr<T>::value || std::is_pointer_v<T>) {
        CScopedNode scope(*this, node);
        return SerializeOptionalObject(value);
    } else if constexpr (IsChildShape<T>) {
        CScopedNode scope(*this, node);
        return SerializeChildShape(value);
    } else {
        static_assert(IsChildShape<T>, "this member type has no archive shape");
        return false;
    }
}

template <class T>
bool CInOut::SerializeChildShape(T& value)
{
    using namespace InOutShape;
    if constexpr (Compound<T>) {
        if constexpr (std::is_void_v<decltype(value.Serialize(*this))>) {
            value.Serialize(*this);
            return true;
        } else {
            return static_cast<bool>(value.Serialize(*this));
        }
    } else if constexpr (IsVector<T>::value || IsList<T>::value) {
        return SerializeOwnedVector(value);
    } else if constexpr (IsMap<T>::value) {
        return SerializeKeyValuePairs(value);
    } else if constexpr (IsPair<T>::value) {
        return SerializePair(value);
    } else if constexpr (IsBitset<T>::value) {
        return SerializeBitset(value);
    } else if constexpr (std::is_same_v<T, POINT> || std::is_same_v<T, RECT>) {
        return SerializeElementValue(m_pCurrent, value);
    } else {
        static_assert(IsChildShape<T>, "an owned object needs a shape of child elements");
        return false;
    }
}

template <class T>
bool CInOut::SerializeNamedMember(const char* name, T& value, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode* node) { return SerializeElementValue(node, value); });
}

template <class T>
bool CInOut::SerializeItem(T& item)
{
    return SerializeNamedMember("i", item);
}

template <class TContainer>
bool CInOut::SerializeOwnedVector(TContainer& items)
{
    using T = typename TContainer::value_type;
    static_assert(!std::is_same_v<T, bool>, "a vector of bool has no item references; use BYTE");
    if (!m_bReading) {
        if (m_pStream == nullptr) {
            return false;
        }
        for (T& item : items) {
            SerializeItem(item);
        }
        return true;
    }
    CXMLNode* element = m_pCurrent;
    if (element == nullptr) {
        return false;
    }
    items.clear();
    if constexpr (InOutShape::IsVector<TContainer>::value) {
        // "arraysize" is only a hint; it never reserves beyond the children
        // really there.
        int32 reserve = element->GetChildCount();
        int32 hint = 0;
        if (HasElement("arraysize") && SerializeInt("arraysize", hint) && hint >= 0 && hint < reserve) {
            reserve = hint;
        }
        items.reserve(static_cast<size_t>(reserve));
    }
    int32 position = element->HasChildren() ? 1 : 0;
    while (position != 0) {
        CZQString childName;
        if (!EnterChildWithText(position, childName)) {
            LeaveNode();
            break;
        }
        if (childName.GetString()[0] == 'i') {
            T item{};
            if (!SerializeElementValue(m_pCurrent, item)) {
                LeaveNode();
                return false;
            }
            items.push_back(std::move(item));
        }
        LeaveNode();
    }
    return true;
}

template <class T>
bool CInOut::SerializeOptionalObject(T*& object)
{
    static_assert(InOutShape::IsChildShape<T>, "an owned object needs a shape of child elements");
    if (!m_bReading) {
        if (m_pStream == nullptr) {
            return false;
        }
        bool hasValue = object != nullptr;
        SerializeBool("hasValue", hasValue);
        return hasValue ? SerializeChildShape(*object) : true;
    }
    if (m_pCurrent == nullptr) {
        return false;
    }
    bool hasValue = true;
    SerializeBool("hasValue", hasValue, OPTIONAL);
    if (!hasValue) {
        delete object;
        object = nullptr;
        return true;
    }
    if (object == nullptr) {
        object = new T();
    }
    if (!SerializeChildShape(*object)) {
        delete object;
        object = nullptr;
        return false;
    }
    return true;
}

template <class T>
bool CInOut::SerializeOptionalObject(std::unique_ptr<T>& object)
{
    T* raw = object.release();
    const bool result = SerializeOptionalObject(raw);
    object.reset(raw);
    return result;
}

template <class T>
bool CInOut::SerializePairElement(CXMLNode* node, T& value)
{
    if constexpr (std::is_same_v<T, int32> || std::is_same_v<T, int64>) {
        int64 parsed = 0;
        if (!ReadWholeInteger(node, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), parsed)) {
            return false;
        }
        value = static_cast<T>(parsed);
        return true;
    } else {
        return SerializeElementValue(node, value);
    }
}

template <class K, class V, class C, class A>
bool CInOut::SerializeKeyValuePairs(std::map<K, V, C, A>& map, int32 optional)
{
    if (!m_bReading) {
        if (m_pStream == nullptr) {
            return false;
        }
        for (auto& entry : map) {
            K key = entry.first;
            SerializeNamedMember("k", key, optional);
            SerializeNamedMember("v", entry.second, optional);
        }
        return true;
    }
    CXMLNode* element = m_pCurrent;
    if (element == nullptr) {
        return false;
    }
    K key{};
    int32 position = element->HasChildren() ? 1 : 0;
    while (position != 0) {
        CZQString childName;
        if (!EnterChildWithText(position, childName)) {
            LeaveNode();
            break;
        }
        bool ok = true;
        const char first = childName.GetString()[0];
        if (first == 'k') {
            key = K{};
            ok = SerializePairElement(m_pCurrent, key);
        } else if (first == 'v') {
            V value{};
            ok = SerializePairElement(m_pCurrent, value);
            if (ok) {
                map.insert_or_assign(key, std::move(value));
            }
        }
        LeaveNode();
        if (!ok) {
            return false;
        }
    }
    return true;
}

template <class K, class V, class C, class A>
bool CInOut::SerializeMapMember(const char* name, std::map<K, V, C, A>& map, int32 optional)
{
    return SerializeNamed(name, optional, [&](CXMLNode*) { return SerializeKeyValuePairs(map, optional); });
}
