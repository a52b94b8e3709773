/*
 * Turns the bytes of a writer queue into a list of opcodes with their raw argument blobs.
 * DecodeQueue takes the argument count and shapes from the command's row, copies each blob and has
 * CheckArgumentShape compare it with its shape. The accessors of a decoded command interpret the
 * bytes later, and answer zero for an argument that is absent or too short.
 */
#pragma once
// Reads a writer queue back command by command against the render command
// table, so a test sees what the interpreter would read.

#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"

#include <cstring>
#include <string>
#include <vector>

namespace QuorTest
{

struct SDecodedCommand
{
    int32 m_Opcode = -1;
    std::vector<std::vector<uint8>> m_Arguments;

    int32 Int(size_t index) const
    {
        int32 value = 0;
        // Longer arguments are accepted and only their first four bytes used.
        if (index < m_Arguments.size() && m_Arguments[index].size() >= 4)
            std::memcpy(&value, m_Arguments[index].data(), 4);
        return value;
    }
    float Float(size_t index) const
    {
        float value = 0.0f;
        if (index < m_Arguments.size() && m_Arguments[index].size() >= 4)
            std::memcpy(&value, m_Arguments[index].data(), 4);
        return value;
    }
    template <class T>
    T Record(size_t index) const
    {
        T value {};
        // Unlike Int and Float, this wants the exact size, so a record whose layout differs in
        // size reads as zeros. T must be trivially copyable for the memcpy.
        if (index < m_Arguments.size() && m_Arguments[index].size() == sizeof(T))
            std::memcpy(&value, m_Arguments[index].data(), sizeof(T));
        return value;
    }
};

// An empty text when the argument fits its row's shape, else what is wrong.
inline std::string CheckArgumentShape(uint32 shape, const std::vector<uint8>& argument)
{
    // For a fixed size the shape is the byte count itself: three bytes against shape 4 give "size
    // 3 for 4".
    if (IsFixedArgumentSize(shape))
        return argument.size() == shape ? std::string() : "size " + std::to_string(argument.size()) + " for " +
                                                              std::to_string(shape);
    if (shape == kArgString)
        return !argument.empty() && argument.back() == 0 ? std::string() : "text without its NUL";
    if (shape == kArgWideString)
        return argument.size() >= 2 && argument.size() % 2 == 0 && argument[argument.size() - 1] == 0 &&
                       argument[argument.size() - 2] == 0
                   ? std::string()
                   : "wide text without its NUL";
    // Other shapes have no rule here and pass with any content.
    return std::string();
}

// Decodes every command written since the queue's last reset. Each
// argument is checked against its row; a failure names the opcode.
inline std::vector<SDecodedCommand> DecodeQueue(const CMessageQueue& written, std::string* failure = nullptr)
{
    CMessageQueue queue;
    // Works on a copy because popping moves the read position; the written queue is const and
    // still has to be processed afterwards.
    queue.AppendBytes(written.GetBytes(), written.GetCursor(), written.GetCount());
    queue.Rewind();
    std::vector<SDecodedCommand> commands;
    int32 opcode = 0;
    while (queue.PopInt(opcode)) {
        SDecodedCommand command;
        command.m_Opcode = opcode;
        const SRenderCommandRow* row = GetRenderCommandRow(opcode);
        if (row == nullptr) {
            if (failure)
                *failure += "opcode " + std::to_string(opcode) + " has no row; ";
            // Without a row the number of arguments is unknown, so the start of the next command
            // can't be found.
            break;
        }
        for (int32 i = 0; i < row->m_ArgumentCount; ++i) {
            const uint8* data = nullptr;
            uint32 length = 0;
            if (!queue.ReadBlob(data, length)) {
                if (failure)
                    *failure += std::string(row->m_Name) + ": argument " + std::to_string(i) + " missing; ";
                // The incomplete command is dropped; the complete ones before it are returned.
                return commands;
            }
            command.m_Arguments.emplace_back(data, data + length);
            const std::string wrong = CheckArgumentShape(row->m_Sizes[i], command.m_Arguments.back());
            // A wrong shape is only reported. The blob's own length keeps the reading in step, so
            // the command is kept and decoding goes on.
            if (!wrong.empty() && failure)
                *failure += std::string(row->m_Name) + ": argument " + std::to_string(i) + " " + wrong + "; ";
        }
        commands.push_back(std::move(command));
    }
    return commands;
}

} // namespace QuorTest
