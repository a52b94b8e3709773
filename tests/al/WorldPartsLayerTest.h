#pragma once
// The frame of the world parts' tests: the layer started headless on the
// Direct3D 9 front; a tick is the parts' hand-over, a frame the layer's
// BeginFrame and Update, whose commands are decoded before the engine runs
// them.

#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "render/core/RenderEngine.h"
#include "tests/al/HeadlessLayerTest.h"
#include "tests/al/RenderQueueDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

class CWorldPartsLayerTest : public CHeadlessLayerTest
{
protected:
    using SDecodedCommand = QuorTest::SDecodedCommand;

    void SetUp() override
    {
        CHeadlessLayerTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Layer = std::make_unique<CALImplementation>();
        CZQStringW error;
        ASSERT_TRUE(m_Layer->InitAL(m_Settings, error, CZQStringW(u"")));
        Frame();
    }
    // The hand-over after a game tick.
    void Tick() { m_Layer->SwapPartQueues(); }
    // One screen frame (at a layer time, when given); what it wrote, in order.
    std::vector<SDecodedCommand> Frame(int32 time = -1)
    {
        if (time >= 0)
            m_Layer->SetGameTime(time);
        m_Layer->GetObjectPoolManager()->CommitQueuedCommands();
        m_Layer->BeginFrame(true, -1, false, false);
        m_Layer->Update(false, 0xFFFFFFFF, false);
        std::string failure;
        std::vector<SDecodedCommand> written = QuorTest::DecodeQueue(*m_Layer->GetWriterQueue(), &failure);
        EXPECT_EQ(failure, "");
        EXPECT_TRUE(m_Layer->ProcessFrame(true));
        return written;
    }
    std::vector<SDecodedCommand> TickAndFrame(int32 time = -1)
    {
        Tick();
        return Frame(time);
    }
    // The commands of a frame with one of the opcodes, in order.
    static std::vector<SDecodedCommand> Only(const std::vector<SDecodedCommand>& written,
                                             std::initializer_list<int32> opcodes)
    {
        std::vector<SDecodedCommand> kept;
        for (const SDecodedCommand& command : written)
            if (std::find(opcodes.begin(), opcodes.end(), command.m_Opcode) != opcodes.end())
                kept.push_back(command);
        return kept;
    }
    // The commands of a frame with an opcode from first to last, in order.
    static std::vector<SDecodedCommand> InRange(const std::vector<SDecodedCommand>& written, int32 first, int32 last)
    {
        std::vector<SDecodedCommand> kept;
        for (const SDecodedCommand& command : written)
            if (command.m_Opcode >= first && command.m_Opcode <= last)
                kept.push_back(command);
        return kept;
    }
    static std::vector<int32> Opcodes(const std::vector<SDecodedCommand>& written)
    {
        std::vector<int32> opcodes;
        for (const SDecodedCommand& command : written)
            opcodes.push_back(command.m_Opcode);
        return opcodes;
    }
    static int32 Count(const std::vector<SDecodedCommand>& written, int32 opcode)
    {
        return static_cast<int32>(std::count_if(written.begin(), written.end(),
                                                [&](const SDecodedCommand& c) { return c.m_Opcode == opcode; }));
    }
    template <class TManager>
    TManager* Manager(int32 index) const
    {
        CRenderEngine* engine = m_Layer->GetEngine();
        return engine ? dynamic_cast<TManager*>(engine->GetManager(index)) : nullptr;
    }
};
