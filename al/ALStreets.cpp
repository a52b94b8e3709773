/*
 * Turns each street call into a record and later writes the records as render commands in call
 * order. SwapQueues moves them from the write list to the apply list, and ApplyQueuedCommands
 * writes and empties that one. The order matters because types are named by index: a clear has to
 * reach the stream before the types that reuse its indices.
 */
#include "al/ALStreets.h"

#include "al/ALCommandWriters.h"
#include "al/ALImplementation.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

uint8 CALStreets::AddStreetType(const CZQString& diffuse, const CZQString& normal, const CZQString& trailBlend,
                                const CZQString& trailNormal, uint32 colour, float width)
{
    AL_STREET_COMMAND command;
    command.m_Kind = AL_STREET_COMMAND::ADD_TYPE;
    command.m_Textures[0] = diffuse;
    command.m_Textures[1] = normal;
    command.m_Textures[2] = trailBlend;
    command.m_Textures[3] = trailNormal;
    // The index is given out here and not on apply, so a piece queued right afterwards can already
    // carry it.
    command.m_TypeIndex = m_NextStreetType++;
    command.m_TypeInteger = static_cast<int32>(colour);
    command.m_TypeFloat = width;
    m_WriteList.push_back(command);
    return static_cast<uint8>(command.m_TypeIndex);
}

void CALStreets::ClearStreetTypes()
{
    AL_STREET_COMMAND command;
    command.m_Kind = AL_STREET_COMMAND::CLEAR_TYPES;
    m_WriteList.push_back(command);
    // Counting restarts before the clear is applied. This works because the clear stands in the
    // list ahead of any type added later.
    m_NextStreetType = 0;
}

void CALStreets::SetStreetPiece(int32 id, const SALStreetPiece& piece)
{
    AL_STREET_COMMAND command;
    command.m_Kind = AL_STREET_COMMAND::SET_PIECE;
    command.m_IDs.push_back(id);
    command.m_Piece = piece;
    // Whatever the caller's copy held there, the stream carries zeros.
    command.m_Piece.m_Padding[0] = command.m_Piece.m_Padding[1] = command.m_Piece.m_Padding[2] = 0;
    m_WriteList.push_back(command);
}

void CALStreets::RemoveStreetPieces(const std::vector<int32>& ids)
{
    if (ids.empty())
        return;
    AL_STREET_COMMAND command;
    command.m_Kind = AL_STREET_COMMAND::REMOVE_PIECES;
    command.m_IDs = ids;
    m_WriteList.push_back(command);
}

// Setting or removing pieces does not queue a rebuild, so the caller asks for one after its
// changes.
void CALStreets::RebuildStreets()
{
    AL_STREET_COMMAND command;
    command.m_Kind = AL_STREET_COMMAND::REBUILD;
    m_WriteList.push_back(command);
}

// Unlike a removal, an empty list is queued too and goes out with a count of 0.
void CALStreets::SetHighlightLines(const std::vector<SALHighlightLine>& lines)
{
    AL_STREET_COMMAND command;
    command.m_Kind = AL_STREET_COMMAND::SET_HIGHLIGHT;
    command.m_Lines = lines;
    m_WriteList.push_back(command);
}

void CALStreets::SwapQueues()
{
    // Appended, not swapped: several game ticks may pass before one update, and their records must
    // all remain, oldest first.
    m_ApplyList.insert(m_ApplyList.end(), m_WriteList.begin(), m_WriteList.end());
    m_WriteList.clear();
}

void CALStreets::ApplyQueuedCommands()
{
    CMessageQueue* queue = m_Layer ? m_Layer->GetWriterQueue() : nullptr;
    for (const AL_STREET_COMMAND& command : m_ApplyList) {
        switch (command.m_Kind) {
        case AL_STREET_COMMAND::ADD_TYPE: {
            // The data follows in fixed order: index, the four texture names as AddStreetType
            // stored them, the colour word, the width and a byte of 1.
            WriteRenderCommand(queue, RC_SET_STREET_TYPE, command.m_TypeIndex);
            for (const CZQString& texture : command.m_Textures)
                ALCommands::Text(queue, texture.GetString());
            ALCommands::Int(queue, command.m_TypeInteger);
            ALCommands::Block(queue, 4, &command.m_TypeFloat);
            const uint8 one = 1;
            ALCommands::Block(queue, 1, &one);
            break;
        }
        case AL_STREET_COMMAND::SET_PIECE:
            // SetStreetPiece puts exactly one id into the record, so front() has an element.
            WriteRenderCommand(queue, RC_SET_STREET_PIECE, command.m_IDs.front());
            ALCommands::Block(queue, sizeof(SALStreetPiece), &command.m_Piece);
            break;
        case AL_STREET_COMMAND::REMOVE_PIECES:
            // The count goes ahead of the ids: three ids give a count of 3 and a block of 12
            // bytes.
            WriteRenderCommand(queue, RC_REMOVE_STREET_PIECES, static_cast<int32>(command.m_IDs.size()));
            ALCommands::Block(queue, static_cast<uint32>(command.m_IDs.size() * 4), command.m_IDs.data());
            break;
        case AL_STREET_COMMAND::REBUILD:
            WriteRenderOpcode(queue, RC_REQUEST_STREET_RESORT);
            break;
        case AL_STREET_COMMAND::CLEAR_TYPES:
            WriteRenderOpcode(queue, RC_CLEAR_STREET_TYPES);
            break;
        case AL_STREET_COMMAND::SET_HIGHLIGHT:
            // The count is in lines, the block in bytes: two lines give 2 and 72.
            WriteRenderCommand(queue, RC_SET_STREET_HIGHLIGHT, static_cast<int32>(command.m_Lines.size()));
            ALCommands::Block(queue, static_cast<uint32>(command.m_Lines.size() * sizeof(SALHighlightLine)),
                              command.m_Lines.data());
            break;
        default:
            break;
        }
    }
    m_ApplyList.clear();
}
