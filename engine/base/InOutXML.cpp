// The text form: streaming writer and the tree builder over the token reader.

#include "engine/base/InOut.h"

#include "engine/files/EngineFile.h"

#include <cstring>

void CInOut::WriteBytesOut(const void* data, uint32 size)
{
    if (m_pStream == nullptr || size == 0) {
        return;
    }
    // Counts bytes as they are accepted, so the total runs ahead of the stream while some still
    // wait in m_BinaryOut.
    m_BinaryBytesWritten += size;
    if (m_bGatherWrites) {
        // Flushing before the block would overflow also keeps the order: a piece of a whole block
        // or more skips the buffer below, and must not overtake smaller pieces gathered earlier.
        if (m_BinaryOutUsed + size > kBinaryOutBlock) {
            FlushBinaryOut();
        }
        if (size < kBinaryOutBlock) {
            if (m_BinaryOut.empty()) {
                m_BinaryOut.resize(kBinaryOutBlock);
            }
            std::memcpy(m_BinaryOut.data() + m_BinaryOutUsed, data, size);
            m_BinaryOutUsed += size;
            return;
        }
    }
    // Stream errors are not detected by the writer.
    m_pStream->Write(data, size);
}

void CInOut::MakeBinaryRoom()
{
    if (m_BinaryOut.empty()) {
        m_BinaryOut.resize(kBinaryOutBlock);
    } else {
        FlushBinaryOut();
    }
}

// The fill count returns to zero even without a stream, so bytes gathered by then are dropped, not
// kept for a later stream.
void CInOut::FlushBinaryOut()
{
    if (m_BinaryOutUsed > 0 && m_pStream != nullptr) {
        m_pStream->Write(m_BinaryOut.data(), static_cast<uint32>(m_BinaryOutUsed));
    }
    m_BinaryOutUsed = 0;
}

void CInOut::WriteStartElement(const char* name)
{
    if (m_pStream == nullptr) {
        return;
    }
    if (m_bBinary) {
        // The enclosing element's value word has to precede its first child's tag. Clearing the
        // flag afterwards records that the new element has no value word yet, which
        // WriteEndElement checks.
        WriteMissingValueWord();
        WriteRawUInt32(static_cast<uint32>(GetTagId(name)));
        m_bValueWordWritten = false;
        return;
    }
    WriteTextTag("<", 1, name, ">", 1);
}

void CInOut::WriteTextTag(const char* open, size_t openLength, const char* name, const char* close,
                          size_t closeLength)
{
    const size_t length = std::strlen(name);
    const size_t size = openLength + length + closeLength;
    // Reserves the whole tag once instead of passing three pieces through WriteBytes: "<", "item"
    // and ">" need 1 + 4 + 1 = 6 bytes. A tag of a block or more cannot be reserved and goes out
    // in pieces.
    if (m_bGatherWrites && size < kBinaryOutBlock) {
        BYTE* const piece = BinaryRoom(size);
        std::memcpy(piece, open, openLength);
        std::memcpy(piece + openLength, name, length);
        std::memcpy(piece + openLength + length, close, closeLength);
        CommitBinary(size);
        return;
    }
    WriteBytes(open, static_cast<uint32>(openLength));
    WriteBytes(name, static_cast<uint32>(length));
    WriteBytes(close, static_cast<uint32>(closeLength));
}

void CInOut::WriteText(const char* text)
{
    // Null is written as empty text, so the binary form still gets its value word and a NUL.
    const char* value = text != nullptr ? text : "";
    WriteText(value, std::strlen(value));
}

// The length excludes the NUL, but the binary form copies length + 1 bytes, so text[length] must
// be readable and be the NUL.
void CInOut::WriteText(const char* text, size_t length)
{
    if (m_pStream == nullptr) {
        return;
    }
    if (m_bBinary) {
        m_bValueWordWritten = true;
        WriteRawUInt32(0xFFFFFFFFu);
        // With its NUL.
        WriteBytes(text, static_cast<uint32>(length + 1));
        return;
    }
    WriteBytes(text, static_cast<uint32>(length));
}

void CInOut::WriteRawData(const void* data, int32 size)
{
    if (m_pStream == nullptr) {
        return;
    }
    // A negative size counts as no data; the value is still written, with a count of 0.
    const uint32 count = size > 0 ? static_cast<uint32>(size) : 0u;
    if (m_bBinary) {
        m_bValueWordWritten = true;
        WriteRawUInt32(count);
        WriteBytes(data, count);
        return;
    }
    WriteBytes("CDATA[", 6);
    WriteRawUInt32(count);
    WriteBytes(data, count);
    WriteBytes("]", 1);
}

void CInOut::WriteEndElement(const char* name)
{
    if (m_pStream == nullptr) {
        return;
    }
    if (m_bBinary) {
        // The missing value word and the end, as one record.
        BYTE* const record = BinaryRoom(8);
        BYTE* out = record;
        // An element that had neither value nor children gets a 0 word before its end mark and
        // commits 8 bytes; any other commits only the 4 of the mark.
        if (!m_bValueWordWritten) {
            out = PutWord(out, 0);
        }
        out = PutWord(out, 0xFFFFFFFFu);
        CommitBinary(static_cast<size_t>(out - record));
        // Control is back in the parent, whose value word went out before this child started.
        // Without the flag set, the parent's end would write a second one.
        m_bValueWordWritten = true;
        return;
    }
    if (m_bShortEndTags) {
        WriteBytes("</>\r\n", 5);
        return;
    }
    WriteTextTag("</", 2, name, ">\r\n", 3);
}

bool CInOut::IsEmptyNode(const CXMLNode* node) const
{
    // A size of 1 or more is raw data and never empty. Below that, the first byte decides, which
    // covers the NUL-terminated text marked by size -1.
    if (node->HasChildren() || node->GetDataSize() >= 1) {
        return false;
    }
    const char* value = static_cast<const char*>(node->GetData());
    return value == nullptr || *value == '\0';
}

// Children come back through here with depth + 1, so the limit bounds the recursion: a node deeper
// than MAX_DEPTH is left out with its whole subtree.
void CInOut::WriteXMLNode(const CXMLNode* node, int32 depth)
{
    if (node == nullptr || m_pStream == nullptr || depth > MAX_DEPTH) {
        return;
    }
    if (m_bBinary) {
        WriteBinaryNode(node, depth);
        return;
    }
    WriteXMLNodeText(node, depth);
}

void CInOut::WriteXMLNodeText(const CXMLNode* node, int32 depth)
{
    const char* name = node->GetNamePointer() != nullptr ? node->GetNamePointer() : "";
    const uint32 nameLength = static_cast<uint32>(std::strlen(name));
    // An empty element keeps its full end tag even when m_bShortEndTags is set.
    if (IsEmptyNode(node)) {
        WriteBytes("<", 1);
        WriteBytes(name, nameLength);
        WriteBytes("></", 3);
        WriteBytes(name, nameLength);
        WriteBytes(">\r\n", 3);
        return;
    }
    WriteBytes("<", 1);
    WriteBytes(name, nameLength);
    WriteBytes(">", 1);
    // Children take precedence: data held by a node that also has children is not written.
    if (node->HasChildren()) {
        for (int32 i = 0; i < node->GetChildCount(); ++i) {
            WriteXMLNode(node->GetChildAt(i), depth + 1);
        }
    } else if (node->GetDataSize() == -1) {
        // Size -1 marks NUL-terminated text. The pointer cannot be null here, since IsEmptyNode
        // has already caught that case.
        const char* text = static_cast<const char*>(node->GetData());
        WriteBytes(text, static_cast<uint32>(std::strlen(text)));
    } else if (node->GetDataSize() > 0) {
        WriteRawData(node->GetData(), node->GetDataSize());
    }
    if (m_bShortEndTags) {
        WriteBytes("</>\r\n", 5);
    } else {
        WriteBytes("</", 2);
        WriteBytes(name, nameLength);
        WriteBytes(">\r\n", 3);
    }
}

// Builds the tree with one shared stack, m_OpenChildren, for the children of every open level. For
// <a><b></b></a>, a lands at index 0 with its children starting at 1, and b at index 1 with its
// own starting at 2. Closing b takes the range from 2, closing a the range from 1, and the root
// finally takes the range from 0.
bool CInOut::ParseXML()
{
    CXMLNode* current = m_pRoot;
    std::vector<CXMLNode*> parents;
    // Where each open element's children begin in m_OpenChildren (the root's at 0).
    std::vector<size_t> starts;
    m_OpenChildren.clear();
    // Elements beyond MAX_DEPTH are dropped with everything inside them;
    // this counts the dropped levels still open.
    int32 droppedDepth = 0;
    int32 length = -1;
    bool isTag = false;
    while (const char* token = m_pTokenizer->NextToken(length, isTag)) {
        if (!isTag) {
            if (droppedDepth == 0) {
                // A length below zero means the token is NUL-terminated text; otherwise it is data
                // of exactly that size.
                if (length >= 0) {
                    current->SetData(token, length);
                } else {
                    current->SetText(token);
                }
            }
            continue;
        }
        const size_t size = length >= 0 ? static_cast<size_t>(length) : std::strlen(token);
        // Comments are skipped before any depth counting, as no end tag will follow to balance
        // them.
        if (size > 4 && std::strncmp(token, "!--", 3) == 0) {
            continue;
        }
        // The end tag's name is not compared with the open element, so the short form </> closes
        // the innermost one just as a full tag does. Dropped levels are closed first because they
        // lie deepest.
        if (token[0] == '/') {
            if (droppedDepth > 0) {
                --droppedDepth;
            } else if (!parents.empty()) {
                CloseChildren(current, starts.back());
                starts.pop_back();
                current = parents.back();
                parents.pop_back();
            }
            // An end tag with nothing open is ignored.
            continue;
        }
        // Once one level is dropped, every start tag inside it is counted too, so that its end tag
        // is matched here and does not close an element that was kept.
        if (droppedDepth > 0 || static_cast<int32>(parents.size()) >= MAX_DEPTH) {
            ++droppedDepth;
            continue;
        }
        CXMLNode* node = AllocateNode();
        node->SetName(token);
        m_OpenChildren.push_back(node);
        parents.push_back(current);
        // Taken after the push, so the node itself stays in its parent's range and only later
        // nodes fall into its own.
        starts.push_back(m_OpenChildren.size());
        current = node;
    }
    // Elements still open at the end of the input keep what they hold.
    m_bEndsInsideElement = !parents.empty() || droppedDepth > 0;
    while (!parents.empty()) {
        CloseChildren(current, starts.back());
        starts.pop_back();
        current = parents.back();
        parents.pop_back();
    }
    CloseChildren(m_pRoot, 0);
    return true;
}
