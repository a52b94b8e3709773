#include "engine/base/XMLTokenReader.h"

#include "engine/files/EngineFile.h"

#include <cstring>
#include <limits>

namespace
{

// Raw blocks are read from the stream in pieces of this size, so a crafted
// length costs nothing until the bytes are really there.
constexpr size_t RAW_READ_PIECE = 0x10000;

template <class TChar>
bool IsBlank(TChar c)
{
    return c == TChar(' ') || c == TChar('\t') || c == TChar('\r') || c == TChar('\n');
}

// The first stop character or NUL in [from, to), else to. Tokens are short:
// a plain loop beats two library searches.
template <class TChar>
const TChar* FindStop(const TChar* from, const TChar* to, TChar stop)
{
    while (from < to && *from != stop && *from != TChar(0)) {
        ++from;
    }
    return from;
}

template <class TChar>
bool StartsRawBlock(const TChar* text)
{
    static const char s_RawIntro[] = "CDATA[";
    for (size_t i = 0; i < 6; ++i) {
        if (text[i] != TChar(s_RawIntro[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

template <class TChar>
bool CXMLTokenReaderT<TChar>::FillBuffer()
{
    m_Position = 0;
    m_Filled = 0;
    if (m_pStream == nullptr) {
        return false;
    }
    if constexpr (sizeof(TChar) == 1) {
        const uint32 got = m_pStream->Read(m_Input, INPUT_BUFFER_SIZE);
        m_Filled = static_cast<int32>(got > static_cast<uint32>(INPUT_BUFFER_SIZE) ? INPUT_BUFFER_SIZE : got);
        return m_Filled > 0;
    } else {
        // Code units arrive little-endian; a trailing odd byte is not a unit.
        BYTE bytes[INPUT_BUFFER_SIZE * 2];
        const uint32 capacity = sizeof(bytes);
        uint32 got = 0;
        while (got < 2) {
            const uint32 n = m_pStream->Read(bytes + got, capacity - got);
            if (n == 0) {
                return false;
            }
            got += n > capacity - got ? capacity - got : n;
        }
        if (got % 2 != 0) {
            // Keep the unit whole: try once for its second byte.
            if (got < capacity && m_pStream->Read(bytes + got, 1) == 1) {
                ++got;
            } else {
                --got;
            }
        }
        m_Filled = static_cast<int32>(got / 2);
        for (int32 i = 0; i < m_Filled; ++i) {
            m_Input[i] = static_cast<TChar>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        }
        return m_Filled > 0;
    }
}

template <class TChar>
CXMLTokenReaderT<TChar>::CXMLTokenReaderT()
{
    m_EndToken[0] = TChar('/');
    m_EndToken[1] = TChar('\n');
    m_EndToken[2] = TChar(0);
    Reset(nullptr);
}

template <class TChar>
CXMLTokenReaderT<TChar>::~CXMLTokenReaderT()
{
    FreeBlocks();
}

template <class TChar>
void CXMLTokenReaderT<TChar>::FreeBlocks()
{
    for (TChar* block : m_Blocks) {
        delete[] block;
    }
    m_Blocks.clear();
    m_pBlock = nullptr;
    m_BlockCapacity = 0;
    m_BlockUsed = 0;
}

template <class TChar>
void CXMLTokenReaderT<TChar>::Reset(CEngineFile* stream)
{
    FreeBlocks();
    m_pStream = stream;
    m_Filled = 0;
    m_Position = 0;
    m_bEndOfInput = false;
    m_NextBlockSize = FIRST_BLOCK_SIZE;
    m_bPendingEnd = false;
    m_Token.clear();
}

template <class TChar>
bool CXMLTokenReaderT<TChar>::GetChar(TChar& c)
{
    if (m_bEndOfInput) {
        return false;
    }
    if (m_Position >= m_Filled && !FillBuffer()) {
        m_bEndOfInput = true;
        return false;
    }
    c = m_Input[m_Position++];
    return true;
}

template <class TChar>
TChar* CXMLTokenReaderT<TChar>::Allocate(int32 count)
{
    if (count < 0) {
        return nullptr;
    }
    if (m_pBlock != nullptr && m_BlockCapacity - m_BlockUsed >= count) {
        TChar* result = m_pBlock + m_BlockUsed;
        m_BlockUsed += count;
        return result;
    }
    if (count > m_NextBlockSize) {
        // A block of its own; the current block stays current.
        TChar* block = new TChar[static_cast<size_t>(count)];
        m_Blocks.push_back(block);
        return block;
    }
    m_pBlock = new TChar[static_cast<size_t>(m_NextBlockSize)];
    m_Blocks.push_back(m_pBlock);
    m_BlockCapacity = m_NextBlockSize;
    m_BlockUsed = count;
    if (m_NextBlockSize < std::numeric_limits<int32>::max() / 2) {
        m_NextBlockSize += m_NextBlockSize / 8;
    }
    return m_pBlock;
}

template <class TChar>
const TChar* CXMLTokenReaderT<TChar>::Store(const TChar* text, int32 count)
{
    TChar* stored = Allocate(count + 1);
    if (count > 0) {
        std::memcpy(stored, text, static_cast<size_t>(count) * sizeof(TChar));
    }
    stored[count] = TChar(0);
    return stored;
}

template <class TChar>
const TChar* CXMLTokenReaderT<TChar>::ReadRawBlock(int32& length)
{
    // Four length bytes, least significant first (in UTF-16 input the low
    // byte of each unit).
    uint32 size = 0;
    for (int32 i = 0; i < 4; ++i) {
        TChar c;
        if (!GetChar(c)) {
            return nullptr;
        }
        size |= static_cast<uint32>(static_cast<BYTE>(c)) << (8 * i);
    }
    if (size > static_cast<uint32>(std::numeric_limits<int32>::max() - 1)) {
        m_bEndOfInput = true;
        return nullptr;
    }
    if constexpr (sizeof(TChar) == 1) {
        // A block that lies in the input already goes to the arena in one step.
        if (size < static_cast<uint32>(m_Filled - m_Position)) {
            const TChar* stored = Store(m_Input + m_Position, static_cast<int32>(size));
            // The closing "]" is skipped unchecked.
            m_Position += static_cast<int32>(size) + 1;
            length = static_cast<int32>(size);
            return stored;
        }
    }
    // Grow only with bytes that arrive; a short stream ends the input.
    std::vector<TChar> content;
    content.reserve(size < RAW_READ_PIECE ? size : RAW_READ_PIECE);
    while (content.size() < size) {
        if (m_Position >= m_Filled && !FillBuffer()) {
            m_bEndOfInput = true;
            return nullptr;
        }
        const size_t take = std::min(static_cast<size_t>(m_Filled - m_Position), size - content.size());
        if constexpr (sizeof(TChar) == 1) {
            content.insert(content.end(), m_Input + m_Position, m_Input + m_Position + take);
        } else {
            for (size_t i = 0; i < take; ++i) {
                content.push_back(static_cast<TChar>(m_Input[m_Position + static_cast<int32>(i)] & 0xFF));
            }
        }
        m_Position += static_cast<int32>(take);
    }
    // The closing "]" is skipped unchecked.
    TChar closing;
    GetChar(closing);
    length = static_cast<int32>(size);
    return Store(content.data(), length);
}

template <class TChar>
const TChar* CXMLTokenReaderT<TChar>::NextToken(int32& length, bool& isTag)
{
    length = -1;
    if (m_bPendingEnd) {
        m_bPendingEnd = false;
        isTag = true;
        return m_EndToken;
    }
    TChar c;
    for (;;) {
        while (m_Position < m_Filled && IsBlank(m_Input[m_Position])) {
            ++m_Position;
        }
        if (!GetChar(c)) {
            return nullptr;
        }
        if (!IsBlank(c)) {
            break;
        }
    }

    // Tokens are taken from the input as a whole where they lie in it; only
    // one that runs over the end of the buffer is collected in m_Token.
    m_Token.clear();
    if (c == TChar('<')) {
        for (;;) {
            if (m_Position >= m_Filled && !FillBuffer()) {
                // The end of the input inside a tag drops the tag.
                m_bEndOfInput = true;
                return nullptr;
            }
            const TChar* start = m_Input + m_Position;
            const TChar* end = m_Input + m_Filled;
            const TChar* stop = FindStop(start, end, TChar('>'));
            if (stop == end) {
                m_Token.append(start, end);
                m_Position = m_Filled;
                continue;
            }
            m_Position = static_cast<int32>(stop - m_Input) + 1;
            isTag = true;
            if (m_Token.empty()) {
                int32 count = static_cast<int32>(stop - start);
                if (count > 1 && start[count - 1] == TChar('/')) {
                    --count;
                    m_bPendingEnd = true;
                }
                length = count;
                if (!m_bKeepEndTags && count > 0 && start[0] == TChar('/')) {
                    // What follows the end tag's text ("/" or ">") is consumed,
                    // so the text ends in the input buffer itself.
                    m_Input[(start - m_Input) + count] = TChar(0);
                    return start;
                }
                return Store(start, count);
            }
            m_Token.append(start, stop);
            break;
        }
        if (m_Token.size() > 1 && m_Token.back() == TChar('/')) {
            m_Token.pop_back();
            m_bPendingEnd = true;
        }
        length = static_cast<int32>(m_Token.size());
        if (!m_bKeepEndTags && m_Token[0] == TChar('/'))
            return m_Token.c_str();
        return Store(m_Token.data(), length);
    }

    // A text runs up to the next "<" (left for the next token) or a NUL
    // (taken); one that starts with "CDATA[" is a counted raw block.
    isTag = false;
    --m_Position;
    for (;;) {
        const TChar* start = m_Input + m_Position;
        const TChar* end = m_Input + m_Filled;
        const TChar* stop = FindStop(start, end, TChar('<'));
        const size_t before = m_Token.size();
        if (before < 6 && before + static_cast<size_t>(stop - start) >= 6) {
            TChar head[6];
            for (size_t i = 0; i < 6; ++i) {
                head[i] = i < before ? m_Token[i] : start[i - before];
            }
            if (StartsRawBlock(head)) {
                m_Position += static_cast<int32>(6 - before);
                return ReadRawBlock(length);
            }
        }
        if (stop != end) {
            m_Position = static_cast<int32>(stop - m_Input) + (*stop == TChar(0) ? 1 : 0);
            if (before == 0) {
                return Store(start, static_cast<int32>(stop - start));
            }
            m_Token.append(start, stop);
            break;
        }
        m_Token.append(start, end);
        m_Position = m_Filled;
        if (!FillBuffer()) {
            // A text that runs to the end of the input is still a text.
            m_bEndOfInput = true;
            break;
        }
    }
    return Store(m_Token.data(), static_cast<int32>(m_Token.size()));
}

template class CXMLTokenReaderT<char>;
template class CXMLTokenReaderT<WCHAR>;
