/*
 * The constructor puts the opcode in the queue at once and the typed methods all end in one write
 * of length and bytes, so the order of the chained calls is the order of the blobs.
 */
#pragma once
// Writes render commands into an interface's writer queue, one blob per call.

#include "render/core/GameInterface.h"
#include "render/core/MessageQueue.h"

#include <initializer_list>
#include <string>

// One command: its opcode, then one blob per call.
class CCommand
{
public:
    CCommand(CGameInterface& gi, int32 opcode) : m_Queue(gi.GetWriterQueue()) { WriteRenderOpcode(m_Queue, opcode); }
    CCommand& Int(int32 value) { return Bytes(&value, 4); }
    CCommand& Float(float value) { return Bytes(&value, 4); }
    CCommand& Floats(std::initializer_list<float> values)
    {
        return Bytes(values.begin(), static_cast<uint32>(values.size() * sizeof(float)));
    }
    CCommand& Ints(std::initializer_list<int32> values)
    {
        return Bytes(values.begin(), static_cast<uint32>(values.size() * sizeof(int32)));
    }
    CCommand& Byte(uint8 value) { return Bytes(&value, 1); }
    // The length counts the closing zero: "abc" goes out as 4 bytes, an empty text as 1.
    CCommand& Text(const std::string& text) { return Bytes(text.c_str(), static_cast<uint32>(text.size() + 1)); }
    CCommand& Wide(const std::u16string& text)
    {
        // The length is in bytes, not units: two units and the zero make 6.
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
