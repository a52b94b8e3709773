#pragma once
// Test doubles of the render side: a device whose state the test sets, an
// engine holding it, and an interface that reaches its protected queues and
// records every reply it receives.

#include "render/core/GameInterface.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderEngine.h"
#include "render/resources/Buffer.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

// Buffers of the test device whose bytes live in the device's map, so that
// locks and sub-range updates can be read back.
class CTestVertexBuffer : public CVertexBuffer
{
public:
    void* Lock(uint32 offset, uint32 length) override
    {
        (void)length;
        return m_pBytes && offset <= m_pBytes->size() ? m_pBytes->data() + offset : nullptr;
    }
    std::vector<uint8>* m_pBytes = nullptr;
};

class CTestIndexBuffer : public CIndexBuffer
{
public:
    void* Lock() override { return m_pBytes ? m_pBytes->data() : nullptr; }
    std::vector<uint8>* m_pBytes = nullptr;
};

class CTestDevice : public CDirect3D
{
public:
    int32 CheckDevice() override { return m_State; }
    int32 SetWindow(Platform::HWND window) override
    {
        m_Window = window;
        ++m_WindowChanges;
        return CDirect3D::SetWindow(window);
    }
    int32 GetDeviceType() const override { return m_DeviceType; }
    // Buffers that keep their bytes in m_BufferBytes, when a test asks for them.
    CIndexBuffer* NewIndexBuffer(const BUFFER_DESC* description, const void* initialData) override
    {
        if (!m_MakeBuffers)
            return nullptr;
        auto* buffer = MakeBuffer(new CTestIndexBuffer, *description, initialData);
        buffer->m_pBytes = &m_BufferBytes[buffer];
        return buffer;
    }
    CVertexBuffer* NewVertexBuffer(const BUFFER_DESC* description, const void* initialData) override
    {
        if (!m_MakeBuffers)
            return nullptr;
        auto* buffer = MakeBuffer(new CTestVertexBuffer, *description, initialData);
        buffer->m_pBytes = &m_BufferBytes[buffer];
        return buffer;
    }
    int32 UpdateIndexBuffer(CIndexBuffer* buffer, const void* data, uint32 offset, uint32 size) override
    {
        return WriteBytes(buffer, data, offset, size);
    }
    int32 UpdateVertexBuffer(CVertexBuffer* buffer, const void* data, uint32 offset, uint32 size) override
    {
        return WriteBytes(buffer, data, offset, size);
    }
    void DeleteResource(CResource* resource) override
    {
        m_BufferBytes.erase(resource);
        CDirect3D::DeleteResource(resource);
    }

    int32 m_State = 1;
    // 2 the Direct3D 9 front, 3 the Direct3D 10 front.
    int32 m_DeviceType = 2;
    bool m_MakeBuffers = false;
    std::map<const CResource*, std::vector<uint8>> m_BufferBytes;
    Platform::HWND m_Window = 0;
    int32 m_WindowChanges = 0;

private:
    template <class T>
    T* MakeBuffer(T* buffer, const BUFFER_DESC& description, const void* initialData)
    {
        buffer->Create(description, nullptr);
        std::vector<uint8>& bytes = m_BufferBytes[buffer];
        bytes.assign(size_t(description.Size), 0);
        if (initialData)
            bytes.assign(static_cast<const uint8*>(initialData),
                         static_cast<const uint8*>(initialData) + description.Size);
        return buffer;
    }
    int32 WriteBytes(const CResource* buffer, const void* data, uint32 offset, uint32 size)
    {
        auto it = m_BufferBytes.find(buffer);
        // Buffers the device did not make keep the base's answer.
        if (it == m_BufferBytes.end())
            return 1;
        if (size_t(offset) + size > it->second.size())
            return 0;
        std::memcpy(it->second.data() + offset, data, size);
        return 1;
    }
};

// An engine whose device belongs to the test: the engine's shut-down must not
// delete it. The manual clock makes the timer calibration cost no time.
class CTestRenderEngine : public CRenderEngine
{
public:
    explicit CTestRenderEngine(CDirect3D* device) { m_pDevice = device; }
    ~CTestRenderEngine() override { m_pDevice = nullptr; }
};

// The game interface of an engine the test made, executing its queue on demand.
class CEngineQueueInterface : public CGameInterface
{
public:
    explicit CEngineQueueInterface(CRenderEngine* engine)
    {
        m_DoubleBuffered = false;
        m_Engine = engine;
        CreateQueues();
    }
    ~CEngineQueueInterface() override { m_Engine = nullptr; }
    void Execute()
    {
        m_ExecuteQueue->Rewind();
        ExecuteQueue();
        m_ExecuteQueue->Reset();
    }
};

class CTestGameInterface : public CGameInterface
{
public:
    explicit CTestGameInterface(bool doubleBuffered = true, bool withEngine = true)
    {
        m_DoubleBuffered = doubleBuffered;
        if (withEngine)
            m_Engine = &m_TestEngine;
        CreateQueues();
    }
    // The engine is the test's member: the shut-down must not delete it.
    ~CTestGameInterface() override { m_Engine = nullptr; }

    // A manager of the test's under its number; the test deletes it.
    template <class T>
    T* Install(int32 number, T* manager)
    {
        manager->engine = &m_TestEngine;
        m_TestEngine.m_Managers[number] = manager;
        return manager;
    }
    // One frame, then its replies.
    void Frame()
    {
        ASSERT_TRUE(ProcessFrame(false));
        ProcessReplies();
    }
    CMessageQueue* Writer() { return m_WriterQueue; }
    CMessageQueue* Execute() { return m_ExecuteQueue; }
    CExtendedMessageQueue* DeferredWrite() { return m_DeferredWriteQueue; }
    CMessageQueue* ReplyWrite() { return m_ReplyWriteQueue; }
    CMessageQueue* ReplyRead() { return m_ReplyReadQueue; }
    void SetExecuteQueue(CMessageQueue* queue) { m_ExecuteQueue = queue; }
    const int32* StatisticsRequest() const { return m_StatisticsRequest; }
    bool GridUpdateRequested() const { return m_GridUpdateRequested; }
    int32 Word1() const { return m_TestEngine.m_StartupParameters[1]; }

    bool InterceptReply(int32 type) override
    {
        if (type == m_InterceptedType) {
            Record("intercepted " + std::to_string(type));
            return true;
        }
        return false;
    }
    void OnReply0(int32 a, int32 b, int32 c) override { Record("0", {a, b, c}); }
    void OnReply1(int32 a, int32 b) override { Record("1", {a, b}); }
    // An empty list carries no byte to show.
    void OnReply3(int32 a, int32 b, const uint8* d) override { Record("3", {a, b}, b > 0 ? d : nullptr); }
    void OnReply4(int32 a, int32 b, int32 c, const uint8* d) override { Record("4", {a, b, c}, d); }
    void OnReply5(int32 a, int32 b, int32 c, int32 e, int32 f, const uint8* d) override
    {
        Record("5", {a, b, c, e, f}, d);
    }
    void OnReply6(int32 a, int32 b) override { Record("6", {a, b}); }
    void OnReply7(int32 a, const uint8* d) override { Record("7", {a}, d); }
    void OnReply8(int32 a, const uint8* d) override { Record("8", {a}, d); }
    void OnReply9(int32 a, int32 b) override { Record("9", {a, b}); }
    void OnReply10(int32 a, int32 b) override { Record("10", {a, b}); }
    void OnReply11(int32 a, const uint8* d) override { Record("11", {a}, d); }
    void OnReply12(int32 a, const uint8* d) override { Record("12", {a}, d); }
    void OnReply13(int32 a, const uint8* d) override { Record("13", {a}, d); }
    void OnReply14(int32 a, const std::vector<SReplyElement>& list) override
    {
        std::vector<int32> values{a, static_cast<int32>(list.size())};
        for (const SReplyElement& element : list)
            values.push_back(static_cast<int32>(element.m_WordCount));
        Record("14", values);
    }
    void OnReply15(int32 a, const uint8* d) override { Record("15", {a}, d); }
    void OnReply16(int32 a, int32 b, int32 c, int32 e) override { Record("16", {a, b, c, e}); }
    void OnReply17() override { Record("17", {}); }
    void OnReply18(int32 a) override { Record("18", {a}); }
    void OnReply19(int32 a, const uint8* d) override { Record("19", {a}, d); }
    void OnReply20(int32 a, int32 b) override { Record("20", {a, b}); }
    void OnReply21(int32 a, const uint8* d) override { Record("21", {a}, d); }
    void OnReply22(int32 a, int32 b, const uint8* d) override { Record("22", {a, b}, d); }
    void OnReply23(int32 a) override { Record("23", {a}); }

    // "type:v1,v2,...[:first data byte]" per received reply.
    std::vector<std::string> m_Received;
    int32 m_InterceptedType = -1;
    CTestDevice m_Device;
    CManualClock m_Clock {0};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    CTestRenderEngine m_TestEngine {&m_Device};

private:
    void Record(const std::string& type, const std::vector<int32>& values, const uint8* data = nullptr)
    {
        std::string text = type + ":";
        for (size_t i = 0; i < values.size(); ++i)
            text += (i ? "," : "") + std::to_string(values[i]);
        if (data)
            text += ":" + std::string(1, static_cast<char>(data[0]));
        m_Received.push_back(text);
    }
    void Record(const std::string& text) { m_Received.push_back(text); }
};

// Writes opcode with one zero-filled blob per row argument of its fixed size
// (variable ones get 8 bytes), then opcode 3 with marker. Zeros keep every
// id argument small: a create grows the object table to its id.
inline void WriteRowThenMarker(CMessageQueue* queue, int32 opcode, int32 marker)
{
    const std::vector<uint8> bytes(256, 0);
    WriteRenderOpcode(queue, opcode);
    if (const SRenderCommandRow* row = GetRenderCommandRow(opcode))
        for (int32 i = 0; i < row->m_ArgumentCount; ++i) {
            const uint32 size = row->m_Sizes[i];
            WriteRenderData(queue, IsFixedArgumentSize(size) ? size : 8, bytes.data());
        }
    WriteRenderCommand(queue, RC_SET_STARTUP_WORD1, marker);
}
