#pragma once
// The system's own token reader for its XML-like files. It is deliberately not
// an XML parser: a tag token is the raw text between "<" and ">", a text token
// the raw text up to the next "<", and nothing is decoded or validated; the
// callers (the serialiser's tree builder, the configuration documents) give
// the tokens their meaning. One extension: "CDATA[" + 32-bit length + bytes +
// "]" carries a counted raw block, so binary members survive the text form.
//
// Tokens are carved from arena blocks that grow by one eighth, so a file costs
// a few allocations and every token pointer stays valid until the next Reset.
// The reader takes files from outside: every token, raw block and block of
// the arena grows only as far as the stream really holds data.

#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

class CEngineFile;

template <class TChar>
class CXMLTokenReaderT {
public:
    static constexpr int32 INPUT_BUFFER_SIZE = 16384;
    static constexpr int32 FIRST_BLOCK_SIZE = 0x4000;

    CXMLTokenReaderT();
    ~CXMLTokenReaderT();
    CXMLTokenReaderT(const CXMLTokenReaderT&) = delete;
    CXMLTokenReaderT& operator=(const CXMLTokenReaderT&) = delete;

    // Forgets the buffered input, frees the arena and binds the stream.
    void Reset(CEngineFile* stream);
    // The serialiser's name for Reset.
    void Attach(CEngineFile* stream) { Reset(stream); }

    // The next token, NUL-terminated in the arena, or null at the end of the
    // input. length: characters of a tag's text, the byte count of a raw
    // block, -1 for a text token and for the end token of a self-closing tag.
    const TChar* NextToken(int32& length, bool& isTag);
    // With false, end tags ("/name") are not kept in the arena: their text
    // is valid only until the next token (the tree builder, which keeps
    // nothing of them, saves the copy).
    void SetKeepEndTags(bool keep) { m_bKeepEndTags = keep; }

    // count characters from the arena.
    TChar* Allocate(int32 count);

    int32 GetNextBlockSize() const { return m_NextBlockSize; }
    int32 GetBlockCount() const { return static_cast<int32>(m_Blocks.size()); }

private:
    bool FillBuffer();
    bool GetChar(TChar& c);
    void FreeBlocks();
    const TChar* Store(const TChar* text, int32 count);
    const TChar* ReadRawBlock(int32& length);

    CEngineFile* m_pStream = nullptr;
    TChar m_Input[INPUT_BUFFER_SIZE];
    int32 m_Filled = 0;
    int32 m_Position = 0;
    bool m_bEndOfInput = false;

    std::vector<TChar*> m_Blocks;
    TChar* m_pBlock = nullptr;
    int32 m_BlockCapacity = 0;
    int32 m_BlockUsed = 0;
    int32 m_NextBlockSize = FIRST_BLOCK_SIZE;

    bool m_bPendingEnd = false;
    TChar m_EndToken[3];
    std::basic_string<TChar> m_Token;
    bool m_bKeepEndTags = true;
};

// Narrow input: one byte a character.
using CXMLTokenReader = CXMLTokenReaderT<char>;
// UTF-16 little-endian input: one code unit a character.
using CXMLTokenReaderW = CXMLTokenReaderT<WCHAR>;
// The serialiser's text reader is the narrow token reader.
using CXMLTokenizer = CXMLTokenReader;

extern template class CXMLTokenReaderT<char>;
extern template class CXMLTokenReaderT<WCHAR>;
