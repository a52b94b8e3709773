#pragma once
// Reading the argument blobs of render commands and writing replies: shared
// by the interpreter's handler files.

#include "render/core/GameInterface.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/environment/CameraManager.h"

#include <cstring>
#include <initializer_list>
#include <string>

namespace RenderCommandArguments
{
using SArgument = SRenderArgument;

constexpr float kLargestFloat = 3.4028235e38f;

inline int32 IntArgument(const SArgument& argument)
{
    int32 value = 0;
    std::memcpy(&value, argument.m_Data, 4);
    return value;
}

inline uint32 UIntArgument(const SArgument& argument)
{
    return static_cast<uint32>(IntArgument(argument));
}

inline float FloatArgument(const SArgument& argument)
{
    float value = 0.0f;
    std::memcpy(&value, argument.m_Data, 4);
    return value;
}

inline void FloatsArgument(const SArgument& argument, float* values, size_t count, size_t offset = 0)
{
    std::memcpy(values, argument.m_Data + offset, count * sizeof(float));
}

// A fixed-size record; the command table has checked the blob's length.
template <class T>
T RecordArgument(const SArgument& argument)
{
    T record;
    std::memcpy(&record, argument.m_Data, sizeof(record));
    return record;
}

// A camera's placement and projection stand in the second and third arguments.
inline void SetCameraArguments(CCamera& camera, const SArgument* arguments)
{
    camera.SetPlacement(RecordArgument<SCameraPlacement>(arguments[1]));
    camera.SetProjection(RecordArgument<SCameraProjection>(arguments[2]));
}

// A narrow text ends at its first 0 or at the end of its blob.
inline std::string TextArgument(const SArgument& argument)
{
    const char* text = reinterpret_cast<const char*>(argument.m_Data);
    return std::string(text, strnlen(text, argument.m_Length));
}

// A wide text may lie unaligned in the stream: copied out.
inline std::u16string WideTextArgument(const SArgument& argument)
{
    std::u16string text(argument.m_Length / 2, u'\0');
    std::memcpy(text.data(), argument.m_Data, text.size() * 2);
    return std::u16string(text.c_str());
}

inline void WriteReplyWords(CGameInterface* gameInterface, int32 type, std::initializer_list<int32> words)
{
    auto word = words.begin();
    WriteReply(gameInterface, type, *word);
    for (++word; word != words.end(); ++word)
        WriteReplyData(gameInterface, &*word, 4);
}

template <class T>
T* EngineManager(CRenderEngine* engine, int32 number)
{
    return engine ? dynamic_cast<T*>(engine->GetManager(number)) : nullptr;
}

inline uint32 MergeRenderFlags(uint32 old, uint32 flags)
{
    return (flags & RENDERENGINE::kSettableRenderFlags) | (old & RENDERENGINE::kKeptRenderFlags);
}
} // namespace RenderCommandArguments
