/*
 * Starting a command writes its opcode to the queue at once, and each chained call after it writes
 * one blob through Bytes. Nothing is held back, so the calls must come in the order in which the
 * reader takes the values.
 */
#pragma once
// One render command as the game side writes it: the opcode, then one blob
// per call.

#include "render/core/GameInterface.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

#include <initializer_list>
#include <string>

namespace QuorTest
{

class CCommand
{
public:
    CCommand(CMessageQueue* queue, int32 opcode) : m_Queue(queue) { WriteRenderOpcode(m_Queue, opcode); }
    CCommand(CGameInterface& gi, int32 opcode) : CCommand(gi.GetWriterQueue(), opcode) {}
    CCommand& Int(int32 value) { return Bytes(&value, 4); }
    CCommand& Float(float value) { return Bytes(&value, 4); }
    CCommand& Floats(std::initializer_list<float> values)
    {
        // All values go as one blob: three floats make 12 bytes, whereas three Float calls make
        // three blobs of 4.
        return Bytes(values.begin(), static_cast<uint32>(values.size() * sizeof(float)));
    }
    CCommand& Ints(std::initializer_list<int32> values)
    {
        return Bytes(values.begin(), static_cast<uint32>(values.size() * sizeof(int32)));
    }
    CCommand& Byte(uint8 value) { return Bytes(&value, 1); }
    CCommand& Text(const std::string& text) { return Bytes(text.c_str(), static_cast<uint32>(text.size() + 1)); }
    CCommand& Wide(const std::u16string& text)
    {
        // The closing zero is counted, so "abc" takes 8 bytes here and 4 in Text.
        return Bytes(text.c_str(), static_cast<uint32>((text.size() + 1) * 2));
    }
    CCommand& Bytes(const void* data, uint32 length)
    {
        WriteRenderData(m_Queue, length, data);
        return *this;
    }

private:
    CMessageQueue* m_Queue;
};

} // namespace QuorTest
