#pragma once
// The container of the compiled GUI definitions: 32-bit integers and strings
// one after the other, read back in the order they were written.
//
// TODO: least form (issue "Dialogs from the bundled definitions"): an
// in-memory buffer with the integer and string encodings; the widget pools,
// templates and the cache file come with the definition cache.

#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

class CGUISerializationContainer
{
public:
    // The position the next item goes to.
    int32 GetSize() const { return static_cast<int32>(m_Data.size()); }
    void WriteInt32(int32 value);
    // A 32-bit length, then the bytes.
    void WriteString(const std::string& text);

    // Reading starts at a position; false at the end of the data.
    void Seek(int32 position);
    int32 GetReadPosition() const { return static_cast<int32>(m_Read); }
    int32 GetRemaining() const { return static_cast<int32>(m_Data.size() - m_Read); }
    bool ReadInt32(int32& value);
    // False, with nothing taken, when the length is negative or passes the end.
    bool ReadString(std::string& text);

    const std::vector<uint8>& GetData() const { return m_Data; }
    void Truncate(int32 size);

private:
    std::vector<uint8> m_Data;
    size_t m_Read = 0;
};
