// The tagged binary form: "BIN ", the element records, "MAP " with the name
// table, "END " and the offset of the map.

#include "engine/base/InOut.h"

#include "engine/files/EngineFile.h"

#include <cstring>

namespace
{

constexpr uint32 TAG_BIN = 0x204E4942u; // "BIN "
constexpr uint32 TAG_MAP = 0x2050414Du; // "MAP "
constexpr uint32 TAG_END = 0x20444E45u; // "END "
constexpr uint32 END_MARKER = 0xFFFFFFFFu;
constexpr size_t MAX_NAME_LENGTH = 254;

// memchr for the NUL that ends a text. Most texts are a few digits: the
// first bytes are tested eight at a time (a word's zero bytes set their top
// bit in the mask below; the lowest one set is the first zero byte, since a
// false one can only follow a true one), the rest by the library call.
const void* FindNul(const BYTE* bytes, size_t count)
{
    size_t i = 0;
    for (; i + 8 <= count && i < 32; i += 8) {
        uint64 word;
        std::memcpy(&word, bytes + i, 8);
        const uint64 zeros = (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull;
        if (zeros != 0) {
            return bytes + i + (static_cast<size_t>(__builtin_ctzll(zeros)) >> 3);
        }
    }
    return i < count ? std::memchr(bytes + i, 0, count - i) : nullptr;
}

void AppendWord(CChunkedByteBuffer& buffer, uint32 word, bool mayStartNewChunk)
{
    const BYTE bytes[4] = {static_cast<BYTE>(word), static_cast<BYTE>(word >> 8), static_cast<BYTE>(word >> 16),
                           static_cast<BYTE>(word >> 24)};
    buffer.Append(bytes, 4, mayStartNewChunk);
}

// Buffered reads over the stream; every count is bounded by what it holds.
class CBinarySource {
public:
    // A file whose bytes are in memory is read in place, without the copy into the own buffer.
    explicit CBinarySource(CEngineFile* stream) : m_pStream(stream)
    {
        uint32 size = 0;
        m_pView = stream->PeekUnread(size);
        m_ViewSize = m_pView != nullptr ? size : 0;
    }

    bool ReadBytes(void* destination, size_t count)
    {
        BYTE* out = static_cast<BYTE*>(destination);
        while (count > 0) {
            if (m_Position >= m_Filled && !Fill()) {
                return false;
            }
            const size_t take = std::min(count, m_Filled - m_Position);
            std::memcpy(out, m_pData + m_Position, take);
            m_Position += take;
            out += take;
            count -= take;
        }
        return true;
    }

    bool ReadWord(uint32& word)
    {
        BYTE bytes[4];
        if (m_Filled - m_Position >= 4) {
            // The common case: the word lies in the buffer.
            std::memcpy(bytes, m_pData + m_Position, 4);
            m_Position += 4;
        } else if (!ReadBytes(bytes, 4)) {
            return false;
        }
        word = static_cast<uint32>(bytes[0]) | (static_cast<uint32>(bytes[1]) << 8) |
               (static_cast<uint32>(bytes[2]) << 16) | (static_cast<uint32>(bytes[3]) << 24);
        return true;
    }

    // Appends count bytes to the buffer, in pieces, so a crafted size only
    // costs what the stream really holds.
    bool CopyTo(CChunkedByteBuffer& buffer, size_t count)
    {
        while (count > 0) {
            if (m_Position >= m_Filled && !Fill()) {
                return false;
            }
            const size_t take = std::min(count, m_Filled - m_Position);
            if (buffer.GetSize() > 0x7FFFFFFF - static_cast<int32>(take)) {
                return false;
            }
            buffer.Append(m_pData + m_Position, static_cast<int32>(take), false);
            m_Position += take;
            count -= take;
        }
        return true;
    }

    // Appends the bytes up to and including the next NUL.
    bool CopyTextTo(CChunkedByteBuffer& buffer)
    {
        for (;;) {
            if (m_Position >= m_Filled && !Fill()) {
                return false;
            }
            const BYTE* start = m_pData + m_Position;
            const void* nul = std::memchr(start, 0, m_Filled - m_Position);
            const size_t take = nul != nullptr ? static_cast<size_t>(static_cast<const BYTE*>(nul) - start) + 1
                                               : m_Filled - m_Position;
            if (buffer.GetSize() > 0x7FFFFFFF - static_cast<int32>(take)) {
                return false;
            }
            buffer.Append(start, static_cast<int32>(take), false);
            m_Position += take;
            if (nul != nullptr) {
                return true;
            }
        }
    }

    // The element records up to and including "MAP " (which is consumed,
    // not copied) into the buffer, as ReadBinaryHeader's loop takes them one
    // at a time: a word that is no tag (0 or negative) alone, a tag with its
    // value word and its value, each followed by a point where a new chunk
    // may start. Records lying whole in the input buffer go over in runs of
    // one copy each, cut at the same chunk starts; the others, and every
    // record while the buffer's size is near its limit, take the single
    // steps. False where those steps fail.
    bool CopyRecords(CChunkedByteBuffer& buffer)
    {
        for (;;) {
            if (buffer.GetSize() <= 0x7FFFFFFF - static_cast<int32>(kMaxWindow)) {
                switch (CopyWholeRecords(buffer)) {
                case ERun::MAP_FOUND:
                    return true;
                case ERun::CHUNK_STARTED:
                    continue;
                case ERun::RECORD_CUT:
                    break;
                }
            }
            // One record by the single steps (it runs over the input buffer's end).
            uint32 word = 0;
            if (!ReadWord(word)) {
                // The stream ended before the name table: not a binary archive.
                return false;
            }
            if (word == TAG_MAP) {
                return true;
            }
            if (static_cast<int32>(word) <= 0) {
                AppendWord(buffer, word, true);
                continue;
            }
            uint32 valueWord = 0;
            if (!ReadWord(valueWord)) {
                return false;
            }
            // The tag and value words in one step; the element stays in one chunk.
            const BYTE words[8] = {static_cast<BYTE>(word), static_cast<BYTE>(word >> 8), static_cast<BYTE>(word >> 16),
                                   static_cast<BYTE>(word >> 24), static_cast<BYTE>(valueWord),
                                   static_cast<BYTE>(valueWord >> 8), static_cast<BYTE>(valueWord >> 16),
                                   static_cast<BYTE>(valueWord >> 24)};
            buffer.Append(words, 8, false);
            if (valueWord == END_MARKER) {
                if (!CopyTextTo(buffer)) {
                    return false;
                }
            } else if (static_cast<int32>(valueWord) > 0) {
                if (!CopyTo(buffer, valueWord)) {
                    return false;
                }
            }
            // Later words may go to a new chunk; this value stays in one piece.
            buffer.Append(nullptr, 0, true);
        }
    }

private:
    enum class ERun { MAP_FOUND, CHUNK_STARTED, RECORD_CUT };

    static uint32 WordAt(const BYTE* bytes)
    {
        return static_cast<uint32>(bytes[0]) | (static_cast<uint32>(bytes[1]) << 8) |
               (static_cast<uint32>(bytes[2]) << 16) | (static_cast<uint32>(bytes[3]) << 24);
    }

    // The records that lie whole in the input buffer from the current
    // position on, appended in one piece up to "MAP ", to the first record
    // after which the chunk holds more than its limit (a new chunk starts
    // there, as the single steps start it), or to the first record that runs
    // over the buffer's end (RECORD_CUT: the caller takes it by single steps).
    ERun CopyWholeRecords(CChunkedByteBuffer& buffer)
    {
        const BYTE* start = m_pData + m_Position;
        const BYTE* end = m_pData + m_Filled;
        const BYTE* at = start;
        // The chunk's size before the run; a new chunk can start only after a record.
        const int32 chunkBefore = buffer.GetAppendChunkSize();
        ERun result = ERun::RECORD_CUT;
        bool mapFound = false;
        for (;;) {
            if (end - at < 4) {
                break;
            }
            const uint32 word = WordAt(at);
            if (word == TAG_MAP) {
                mapFound = true;
                result = ERun::MAP_FOUND;
                break;
            }
            const BYTE* next = at + 4;
            if (static_cast<int32>(word) > 0) {
                if (end - at < 8) {
                    break;
                }
                const uint32 valueWord = WordAt(at + 4);
                next = at + 8;
                if (valueWord == END_MARKER) {
                    const void* nul = FindNul(next, static_cast<size_t>(end - next));
                    if (nul == nullptr) {
                        break;
                    }
                    next = static_cast<const BYTE*>(nul) + 1;
                } else if (static_cast<int32>(valueWord) > 0) {
                    if (static_cast<size_t>(end - next) < valueWord) {
                        break;
                    }
                    next += valueWord;
                }
            }
            at = next;
            if (chunkBefore + (at - start) > buffer.GetChunkLimit()) {
                result = ERun::CHUNK_STARTED;
                break;
            }
        }
        const size_t length = static_cast<size_t>(at - start);
        buffer.Append(start, static_cast<int32>(length), result == ERun::CHUNK_STARTED);
        m_Position += length + (mapFound ? 4 : 0);
        return result;
    }

    bool Fill()
    {
        m_Position = 0;
        m_Filled = 0;
        if (m_pView != nullptr) {
            // The file moves past the window as a read would.
            m_Filled = std::min<size_t>(m_ViewSize - m_ViewAt, kMaxWindow);
            m_pData = m_pView + m_ViewAt;
            m_ViewAt += m_Filled;
            m_pStream->Seek(static_cast<int32>(m_Filled), ENGINEFILE_SEEK_CUR);
            return m_Filled > 0;
        }
        m_pData = m_Buffer;
        const uint32 got = m_pStream->Read(m_Buffer, sizeof(m_Buffer));
        m_Filled = got > sizeof(m_Buffer) ? sizeof(m_Buffer) : got;
        return m_Filled > 0;
    }

    // The largest window: the reader's own buffer or a piece of the view.
    static constexpr size_t kMaxWindow = 0x100000;

    CEngineFile* m_pStream;
    // The file's unread bytes in memory, or null.
    const BYTE* m_pView = nullptr;
    size_t m_ViewSize = 0;
    size_t m_ViewAt = 0;
    // The bytes being read: the own buffer or the window of the view.
    const BYTE* m_pData = nullptr;
    BYTE m_Buffer[16384];
    size_t m_Filled = 0;
    size_t m_Position = 0;
};

} // namespace

int32 CInOut::LookUpTagId(const char* name)
{
    STagCacheEntry* entry = name != nullptr ? &TagCacheEntry(name) : nullptr;
    const std::string_view key = name != nullptr ? std::string_view(name) : std::string_view();
    auto found = m_TagIdIndex.find(key);
    int32 id = 0;
    std::string_view stored;
    if (found != m_TagIdIndex.end()) {
        id = found->second;
        stored = found->first;
    } else {
        id = m_NextTagId++;
        // The index views the map's own copy of the name, which lives as long as the map.
        auto inserted = m_NameToId.emplace(std::string(key), id).first;
        stored = std::string_view(inserted->first);
        m_TagIdIndex.emplace(stored, id);
    }
    if (entry != nullptr) {
        *entry = STagCacheEntry {name, stored, id};
    }
    return id;
}

const char* CInOut::TreeNameOf(const char* name) const
{
    STagCacheEntry& entry = TagCacheEntry(name);
    if (entry.m_pName == name) {
        const std::string_view text = entry.m_Text;
        if (std::strncmp(name, text.data(), text.size()) == 0 && name[text.size()] == '\0') {
            return entry.m_pTreeName;
        }
    }
    const auto found = m_TreeNames.find(std::string_view(name));
    if (found == m_TreeNames.end()) {
        return nullptr;
    }
    // The cache views the table's text, which lives as long as the archive.
    entry = STagCacheEntry {name, found->first, 0, found->second};
    return found->second;
}

const char* CInOut::GetTagName(uint32 id) const
{
    if (id < m_IdNames.size()) {
        return m_IdNames[id];
    }
    auto name = m_IdToName.find(static_cast<int32>(id));
    return name != m_IdToName.end() ? name->second.c_str() : nullptr;
}

void CInOut::CloseChildren(CXMLNode* node, size_t start)
{
    constexpr size_t kChildBlock = 0x4000;
    const size_t count = m_OpenChildren.size() - start;
    if (count == 0) {
        node->SetChildren(nullptr, 0);
        return;
    }
    CXMLNode** children = nullptr;
    // Long lists have sizes seldom seen again: only the common block is kept.
    const auto newBlock = [this](size_t items) {
        const size_t bytes = items * sizeof(CXMLNode*);
        m_ChildBlocks.emplace_back(nullptr, InOutMemory::SGive<CXMLNode*> {bytes, items == kChildBlock});
        m_ChildBlocks.back().reset(static_cast<CXMLNode**>(InOutMemory::Take(bytes)));
    };
    if (count > kChildBlock / 4) {
        // A long list gets a block of its own; the current block stays current.
        newBlock(count);
        children = m_ChildBlocks.back().get();
    } else {
        if (m_ChildBlockLeft < count) {
            newBlock(kChildBlock);
            m_pChildBlock = m_ChildBlocks.back().get();
            m_ChildBlockLeft = kChildBlock;
        }
        children = m_pChildBlock;
        m_pChildBlock += count;
        m_ChildBlockLeft -= count;
    }
    std::memcpy(children, m_OpenChildren.data() + start, count * sizeof(CXMLNode*));
    node->SetChildren(children, static_cast<int32>(count));
    m_OpenChildren.resize(start);
}

void CInOut::WriteBinaryHeader()
{
    m_BinaryBytesWritten = 0;
    WriteRawUInt32(TAG_BIN);
    m_bValueWordWritten = true;
}

void CInOut::WriteBinaryNode(const CXMLNode* node, int32 depth)
{
    WriteMissingValueWord();
    if (IsEmptyNode(node)) {
        return;
    }
    WriteRawUInt32(static_cast<uint32>(GetTagId(node->GetNamePointer())));
    const int32 size = node->GetDataSize();
    if (size == -1 && node->GetData() == nullptr) {
        // No value at all: the word that says so.
        WriteRawUInt32(0);
    } else {
        WriteRawUInt32(static_cast<uint32>(size));
        if (size == -1) {
            const char* text = static_cast<const char*>(node->GetData());
            WriteBytes(text, static_cast<uint32>(std::strlen(text) + 1));
        } else if (size > 0) {
            WriteBytes(node->GetData(), static_cast<uint32>(size));
        }
    }
    for (int32 i = 0; i < node->GetChildCount(); ++i) {
        WriteXMLNode(node->GetChildAt(i), depth + 1);
    }
    WriteRawUInt32(END_MARKER);
}

void CInOut::WriteBinaryTrailer()
{
    const uint32 mapOffset = m_BinaryBytesWritten;
    WriteRawUInt32(TAG_MAP);
    WriteRawUInt32(static_cast<uint32>(m_NameToId.size()));
    // std::map orders the names byte-wise unsigned, the shorter first.
    for (const auto& entry : m_NameToId) {
        // The length byte holds at most 255 (name and NUL); longer names are
        // cut so the table stays readable.
        const size_t length = std::min(entry.first.size(), MAX_NAME_LENGTH);
        const BYTE lengthByte = static_cast<BYTE>(length + 1);
        WriteBytes(&lengthByte, 1);
        WriteBytes(entry.first.data(), static_cast<uint32>(length));
        const BYTE nul = 0;
        WriteBytes(&nul, 1);
        WriteRawUInt32(static_cast<uint32>(entry.second));
    }
    WriteRawUInt32(TAG_END);
    WriteRawUInt32(mapOffset);
}

bool CInOut::ReadBinaryHeader()
{
    auto source = std::make_unique<CBinarySource>(m_pStream);
    uint32 word = 0;
    if (!source->ReadWord(word) || word != TAG_BIN) {
        return false;
    }
    if (!source->CopyRecords(m_ElementBuffer)) {
        return false;
    }
    uint32 nameCount = 0;
    if (!source->ReadWord(nameCount)) {
        return false;
    }
    for (uint32 i = 0; i < nameCount; ++i) {
        BYTE length = 0;
        char name[256];
        uint32 id = 0;
        if (!source->ReadBytes(&length, 1) || !source->ReadBytes(name, length) || !source->ReadWord(id)) {
            return false;
        }
        // The stored NUL is not trusted: the name ends at its first NUL or
        // at its length.
        name[length] = '\0';
        m_IdToName[static_cast<int32>(id)] = std::string(name);
    }
    // Writers number their names from 1; a crafted large id stays in the map only.
    constexpr uint32 kIdTableLimit = 0x10000;
    m_TreeNames.clear();
    m_bTreeNamesUnique = true;
    for (const auto& [id, name] : m_IdToName) {
        const uint32 index = static_cast<uint32>(id);
        if (index >= kIdTableLimit) {
            // Its nodes take the map's own text, which another id may share.
            m_bTreeNamesUnique = false;
            continue;
        }
        if (index >= m_IdNames.size()) {
            m_IdNames.resize(index + 1, nullptr);
        }
        // A text that two ids share is named by the first one's pointer.
        m_IdNames[index] = m_TreeNames.emplace(std::string_view(name), name.c_str()).first->second;
    }
    uint32 endTag = 0;
    return source->ReadWord(endTag) && endTag == TAG_END;
}

// The binary reader's position in the element buffer, kept in locals of
// the loop (the nodes it fills cannot alias them). Reads follow the
// buffer's rules: a count must lie in the current chunk, and a chunk read
// to its end gives way to the next at once.
class CInOut::CBinaryCursor {
public:
    explicit CBinaryCursor(const CChunkedByteBuffer& buffer)
        : m_Buffer(buffer), m_Left(static_cast<size_t>(buffer.GetSize()))
    {
        Enter(0);
    }
    bool IsUsedUp() const { return m_Left == 0; }
    size_t InChunk() const { return static_cast<size_t>(m_pEnd - m_pAt); }
    const BYTE* At() const { return m_pAt; }
    uint32 PeekWord() const
    {
        uint32 word;
        std::memcpy(&word, m_pAt, 4);
        return word;
    }
    // Only for a count the current chunk holds.
    void Skip(size_t count)
    {
        m_pAt += count;
        m_Left -= count;
        if (m_pAt == m_pEnd && m_Chunk + 1 < m_Buffer.GetChunkCount())
            Enter(m_Chunk + 1);
    }
    // The next word, false when the current chunk holds fewer than four bytes.
    bool ReadWord(uint32& word)
    {
        if (InChunk() < 4)
            return false;
        word = PeekWord();
        Skip(4);
        return true;
    }

private:
    void Enter(size_t chunk)
    {
        m_Chunk = chunk;
        int32 size = 0;
        m_pAt = m_Buffer.GetChunk(chunk, size);
        m_pEnd = m_pAt + size;
    }

    const CChunkedByteBuffer& m_Buffer;
    size_t m_Left;
    size_t m_Chunk = 0;
    const BYTE* m_pAt = nullptr;
    const BYTE* m_pEnd = nullptr;
};

bool CInOut::ReadBinaryDocument()
{
    m_bBinaryCorrupt = false;
    CBinaryCursor in(m_ElementBuffer);
    const bool result = ReadBinaryTree(in, m_pRoot, 0);
    return result && !m_bBinaryCorrupt;
}

bool CInOut::ReadBinaryTree(CBinaryCursor& in, CXMLNode* parent, int32 depth)
{
    const size_t start = m_OpenChildren.size();
    const bool ended = ReadBinaryChildren(in, depth);
    CloseChildren(parent, start);
    return ended;
}

bool CInOut::ReadBinaryChildren(CBinaryCursor& in, int32 depth)
{
    const char* const* const names = m_IdNames.data();
    const size_t nameCount = m_IdNames.size();
    for (;;) {
        if (in.IsUsedUp()) {
            // Only the document's own level may end without an end marker.
            if (depth > 0) {
                m_bEndsInsideElement = true;
            }
            return true;
        }
        uint32 word = 0;
        if (!in.ReadWord(word)) {
            m_bBinaryCorrupt = true;
            return true;
        }
        if (word == END_MARKER) {
            return false;
        }
        if (depth >= MAX_DEPTH) {
            m_bBinaryCorrupt = true;
            return true;
        }
        CXMLNode* node = AllocateNode();
        m_OpenChildren.push_back(node);
        if (const char* name = word < nameCount ? names[word] : GetTagName(word)) {
            node->SetName(name);
        }
        uint32 valueWord = 0;
        if (!in.ReadWord(valueWord)) {
            m_bBinaryCorrupt = true;
            return true;
        }
        const int32 size = static_cast<int32>(valueWord);
        if (size > 0) {
            if (in.InChunk() < static_cast<size_t>(size)) {
                m_bBinaryCorrupt = true;
                return true;
            }
            node->SetData(in.At(), size);
            in.Skip(static_cast<size_t>(size));
        } else if (size == -1) {
            const BYTE* text = in.At();
            const void* nul = FindNul(text, in.InChunk());
            if (nul == nullptr) {
                m_bBinaryCorrupt = true;
                return true;
            }
            node->SetText(reinterpret_cast<const char*>(text));
            in.Skip(static_cast<size_t>(static_cast<const BYTE*>(nul) - text) + 1);
        } else if (size != 0) {
            m_bBinaryCorrupt = true;
            return true;
        }
        // A leaf, the common element: its end marker ends the nested level at
        // once, which would give the node no children.
        if (in.InChunk() >= 4 && in.PeekWord() == END_MARKER) {
            in.Skip(4);
            node->SetChildren(nullptr, 0);
            continue;
        }
        ReadBinaryTree(in, node, depth + 1);
        if (m_bBinaryCorrupt) {
            return true;
        }
    }
}
