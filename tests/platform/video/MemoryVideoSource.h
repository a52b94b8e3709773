#pragma once
// A video source over bytes held in memory: a test's file, the fuzzer's input.

#include "platform/video/Video.h"

#include <cstring>
#include <vector>

namespace Platform::Video
{

class CMemoryVideoSource : public IVideoSource
{
public:
    explicit CMemoryVideoSource(std::vector<uint8> bytes) : m_Bytes(std::move(bytes)) {}
    uint64 Size() const override { return m_Bytes.size(); }
    bool Read(uint64 offset, void* data, size_t n) override
    {
        if (offset > m_Bytes.size() || n > m_Bytes.size() - offset)
            return false;
        if (n != 0)
            std::memcpy(data, m_Bytes.data() + offset, n);
        return true;
    }

private:
    std::vector<uint8> m_Bytes;
};

} // namespace Platform::Video
