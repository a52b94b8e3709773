#pragma once
// What the GUI recorder's screen flush writes into the layer's writer queue
// for what was recorded since the last flush.

#include "al/ALGUI.h"
#include "al/ALImplementation.h"
#include "tests/al/RenderQueueDecoder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace QuorTest
{
inline std::vector<SDecodedCommand> TranslateScreen(CALImplementation& layer)
{
    const size_t before = DecodeQueue(*layer.GetWriterQueue()).size();
    layer.GetGUI()->SwapBuffers();
    layer.GetGUI()->FlushScreen();
    std::string failure;
    std::vector<SDecodedCommand> commands = DecodeQueue(*layer.GetWriterQueue(), &failure);
    EXPECT_EQ(failure, "");
    commands.erase(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(before));
    return commands;
}

inline std::vector<int32> Opcodes(const std::vector<SDecodedCommand>& commands)
{
    std::vector<int32> opcodes;
    for (const SDecodedCommand& command : commands)
        opcodes.push_back(command.m_Opcode);
    return opcodes;
}
} // namespace QuorTest
