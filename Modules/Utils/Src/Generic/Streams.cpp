#include "Modules/Utils/Src/Generic/Streams.h"

#include "base/Device.h"

#include <cstring>

namespace Ov {

uint32 FileInputStream::read(void* destination, uint32 count)
{
    uint64 position = 0;
    // A file not open for reading does not answer its position.
    if (!m_file || !m_file->Tell(&position))
        return 0;
    uint32 got = 0;
    return m_file->Read(destination, count, &got) ? got : 0;
}

bool FileInputStream::isEnd()
{
    return !m_file || m_file->IsAtEnd();
}

uint32 MemoryInputStream::read(void* destination, uint32 count)
{
    const uint32 remaining = m_size - m_position;
    const uint32 n = count < remaining ? count : remaining;
    if (n && destination)
        std::memcpy(destination, m_data + m_position, n);
    else if (!destination)
        return 0;
    m_position += n;
    return n;
}

uint32 FileOutputStream::write(const void* bytes, uint32 count)
{
    uint32 written = 0;
    if (!m_file || !m_file->Write(bytes, count, &written) || written != count)
        return 0;
    return count;
}

} // namespace Ov
