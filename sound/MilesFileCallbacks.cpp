/*
 * Gives the audio layer open, close, seek and read on archive entries. Open looks the name up and
 * makes a CMilesFile, which is the handle the other calls get back. Its mode picks the path: a
 * plain entry is read from the physical file through a descriptor, a compressed one through a
 * CEngineFile.
 */
#include "engine/files/EngineFile.h"
#include "engine/files/ResFile.h"
#include "sound/MilesInterface.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace
{
// The offset and size bound the entry within the physical file; only mode 0 uses them.
struct CMilesFile
{
    // 0: a descriptor on the physical file; 1: a CEngineFile (compressed).
    int32 m_Mode = 0;
    uint32 m_Offset = 0;
    uint32 m_Size = 0;
    int m_Descriptor = -1;
    CEngineFile* m_File = nullptr;
};
} // namespace

bool CMilesInterface::MilesFileOpen(const char* name, void** out)
{
    *out = nullptr;
    CZQString physical;
    uint32 offset = 0;
    uint32 size = 0;
    uint32 flags = 0;
    if (name == nullptr || !GetArchiveEntryData(name, physical, offset, size, flags))
        return false;
    auto* file = new CMilesFile;
    file->m_Offset = offset;
    file->m_Size = size;
    if ((flags & 1) != 0) {
        file->m_Mode = 1;
        file->m_File = new CEngineFile;
        if (!file->m_File->OpenA(name, 0x8003)) {
            delete file->m_File;
            delete file;
            return false;
        }
    } else {
        // The end of the entry is summed in 64 bits, so a large offset cannot wrap past the size
        // check. The final lseek leaves the descriptor on the entry's first byte, where the first
        // read begins.
        file->m_Descriptor = open(physical.GetString(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        // An entry that lies beyond its physical file does not open.
        if (file->m_Descriptor < 0 || fstat(file->m_Descriptor, &info) != 0 ||
            uint64_t(offset) + size > uint64_t(info.st_size) || lseek(file->m_Descriptor, offset, SEEK_SET) < 0) {
            if (file->m_Descriptor >= 0)
                close(file->m_Descriptor);
            delete file;
            return false;
        }
    }
    *out = file;
    return true;
}

void CMilesInterface::MilesFileClose(void* handle)
{
    auto* file = static_cast<CMilesFile*>(handle);
    if (file == nullptr)
        return;
    if (file->m_Mode == 0)
        close(file->m_Descriptor);
    else
        delete file->m_File;
    delete file;
}

int32 CMilesInterface::MilesFileSeek(void* handle, int32 offset, int32 origin)
{
    auto* file = static_cast<CMilesFile*>(handle);
    if (file == nullptr)
        return 0;
    if (file->m_Mode == 1) {
        if (origin < 0 || origin > 2)
            return 0;
        return static_cast<int32>(file->m_File->Seek(offset, origin));
    }
    // Targets are positions in the physical file, while the result is relative to the entry. For
    // an entry at 1000 of size 500, origin 2 with offset -100 gives 1400 and returns 400.
    off_t target = 0;
    switch (origin) {
    case 0: target = off_t(file->m_Offset) + offset; break;
    case 1: target = lseek(file->m_Descriptor, 0, SEEK_CUR) + offset; break;
    case 2: target = off_t(file->m_Offset) + file->m_Size + offset; break;
    default: return 0;
    }
    // Positions stay within the entry.
    target = std::clamp<off_t>(target, file->m_Offset, off_t(file->m_Offset) + file->m_Size);
    const off_t now = lseek(file->m_Descriptor, target, SEEK_SET);
    if (now < 0)
        return 0;
    return static_cast<int32>(now - file->m_Offset);
}

uint32 CMilesInterface::MilesFileRead(void* handle, void* buffer, uint32 bytes)
{
    auto* file = static_cast<CMilesFile*>(handle);
    if (file == nullptr)
        return 0;
    if (file->m_Mode == 1)
        return file->m_File->Read(buffer, bytes);
    // The descriptor's own position is the read position. At 1400 in an entry ending at 1500, a
    // request for 256 bytes is cut to 100.
    const off_t now = lseek(file->m_Descriptor, 0, SEEK_CUR);
    const off_t end = off_t(file->m_Offset) + file->m_Size;
    if (now < 0 || now >= end)
        return 0;
    // Nothing past the entry is read.
    const size_t want = static_cast<size_t>(std::min<off_t>(bytes, end - now));
    const ssize_t got = read(file->m_Descriptor, buffer, want);
    return got > 0 ? static_cast<uint32>(got) : 0;
}
