/*
 * Fills and empties m_Sounds, whether the data is handed in by the caller or read from disk. A
 * loader assembles a CMilesSound, AddSound registers it under a fresh id, and that id finds it
 * until ReleaseSound takes it out and FreeSound lets go of its buffer, video handle or stream.
 * m_SampleMemory runs alongside: the bytes added for a buffer must equal the m_Size that FreeSound
 * later subtracts. A failed load returns -1 and registers nothing.
 */
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "engine/files/ResFile.h"
#include "sound/MilesInterface.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace
{
// Loops because read may deliver fewer bytes than asked for. End of file or an error before size
// bytes have arrived counts as failure; a size of 0 succeeds without reading.
bool ReadWhole(int file, BYTE* data, uint32 size)
{
    uint32 done = 0;
    while (done < size) {
        const ssize_t got = read(file, data + done, size - done);
        if (got <= 0)
            return false;
        done += static_cast<uint32>(got);
    }
    return true;
}
} // namespace

CMilesSound* CMilesInterface::FindSound(int32 soundID)
{
    auto found = m_Sounds.find(soundID);
    return found != m_Sounds.end() ? &found->second : nullptr;
}

// Ids count up from 1, so the -1 of a failed load does not name an entry.
int32 CMilesInterface::AddSound(CMilesSound sound)
{
    const int32 id = m_NextSoundID++;
    m_Sounds.emplace(id, std::move(sound));
    return id;
}

// CMilesSound has no destructor, so dropping an entry without this call would leak what it holds.
void CMilesInterface::FreeSound(CMilesSound& sound)
{
    // A stream entry owns no buffer and added nothing to m_SampleMemory, hence the early return.
    if (sound.m_Kind == 2) {
        m_Layer->CloseStream(sound.m_Stream);
        return;
    }
    // The video was opened on m_Data, so it is closed before that memory is deleted.
    if (sound.m_Kind == 4 && sound.m_Bink != nullptr) {
        BinkClose(sound.m_Bink);
        sound.m_Bink = nullptr;
    }
    // The layer is told while the pointer still names a live buffer.
    if (sound.m_Data != nullptr)
        m_Layer->ForgetSampleData(sound.m_Data);
    delete[] sound.m_Data;
    sound.m_Data = nullptr;
    m_SampleMemory -= sound.m_Size;
}

int32 CMilesInterface::AddSampleFromMemory(void* data, int32 size, int32 flags, const char* name)
{
    return AddSample3DFromMemory(data, size, flags, 0.0f, 0.0f, name);
}

// Takes the buffer over without copying it. It must come from new BYTE[], since FreeSound ends it
// with delete[], and the caller must not free it afterwards.
int32 CMilesInterface::AddSample3DFromMemory(void* data, int32 size, int32 flags, float minDistance,
                                             float maxDistance, const char* name)
{
    CMilesSound sound;
    sound.m_Kind = 1;
    sound.m_FileName = name;
    sound.m_Name = name;
    sound.m_Data = static_cast<BYTE*>(data);
    sound.m_Size = size;
    sound.m_Flags = flags;
    sound.m_MinDistance = minDistance;
    sound.m_MaxDistance = maxDistance;
    // Counted here, since the release subtracts it: the statistic never
    // goes negative.
    m_SampleMemory += size;
    return AddSound(std::move(sound));
}

bool CMilesInterface::GetSoundName(int32 soundID, CZQString& name)
{
    CMilesSound* sound = FindSound(soundID);
    if (sound == nullptr)
        return false;
    name = sound->m_Name;
    return true;
}

bool CMilesInterface::ReleaseSound(int32 soundID)
{
    auto found = m_Sounds.find(soundID);
    if (found == m_Sounds.end()) {
        m_LastError = "ID not found";
        return false;
    }
    // The move copies the raw pointers, and erasing the map entry frees nothing by itself, so
    // FreeSound still has the resources to release.
    CMilesSound sound = std::move(found->second);
    m_Sounds.erase(found);
    FreeSound(sound);
    return true;
}

void CMilesInterface::ReleaseSoundAlias(int32 soundID) { ReleaseSound(soundID); }

// Covers the kinds LoadSoundFile creates. Samples handed in from memory stay, and an unknown id is
// ignored without setting an error.
void CMilesInterface::FreeTransientSound(int32 soundID)
{
    CMilesSound* sound = FindSound(soundID);
    if (sound != nullptr && sound->m_Kind >= 2 && sound->m_Kind <= 4)
        ReleaseSound(soundID);
}

int32 CMilesInterface::GetSampleMemory() { return m_SampleMemory; }

// A name ending in ".bik" is read whole and opened as a video, whatever preload says. Otherwise
// preload reads the file into memory, and without it the layer opens a stream.
int32 CMilesInterface::LoadSoundFile(const char* fileName, int32, float minDistance, float maxDistance, bool preload)
{
    CZQString working = fileName != nullptr ? fileName : "";
    // The last three characters are swapped: "wind.wav" becomes "wind.bik" or, when that does not
    // exist, "wind.mp3".
    if (m_BinkSubstitution && working.GetLength() >= 3) {
        const CZQString stem = working.Left(working.GetLength() - 3);
        working = stem + "bik";
        if (!FileExistsA(working.GetString(), 0))
            working = stem + "mp3";
    }
    if (!FileExistsA(working.GetString(), 0)) {
        m_LastError.Format("OpenStream (%s) File existiert nicht", working.GetString());
        return -1;
    }
    const int32 length = working.GetLength();
    // The comparison is case-sensitive: "intro.BIK" goes on to the preload or stream branch.
    if (length >= 4 && std::strcmp(working.GetString() + length - 4, ".bik") == 0) {
        CZQString physical;
        uint32 offset = 0;
        uint32 size = 0;
        uint32 flags = 0;
        if (!GetArchiveEntryData(working.GetString(), physical, offset, size, flags)) {
            m_LastError.Format("FileInfo (%s) konnte nicht ermittelt werden", working.GetString());
            return -1;
        }
        const int file = open(physical.GetString(), O_RDONLY | O_CLOEXEC);
        if (file < 0) {
            m_LastError.Format("OpenStream (%s) File konnte nicht geöffnet werden", physical.GetString());
            return -1;
        }
        // The entry is read as stored; one that lies beyond its file reads
        // short, and nothing past it is allocated or read.
        struct stat info {};
        // The sum is made in 64 bits, as offset plus size could wrap in 32 bits and pass the test.
        const bool inside = fstat(file, &info) == 0 && uint64_t(offset) + size <= uint64_t(info.st_size);
        BYTE* data = inside ? new BYTE[size > 0 ? size : 1] : nullptr;
        const bool read = data != nullptr && lseek(file, offset, SEEK_SET) >= 0 && ReadWhole(file, data, size);
        close(file);
        if (!read) {
            m_LastError.Format("OpenStream (%s) konnte bik-File nicht einlesen", physical.GetString());
            delete[] data;
            return -1;
        }
        m_SampleMemory += static_cast<int32>(size);
        // The track choice applies to the videos opened after it, so it must come before BinkOpen.
        BinkSetSoundTrack(5, kBinkTracks);
        HBINK bink = BinkOpen(data, size, 0x04004400);
        if (bink == nullptr) {
            m_LastError.Format("OpenBinkFile (%s) failed: %s", working.GetString(), BinkGetError());
            delete[] data;
            m_SampleMemory -= static_cast<int32>(size);
            return -1;
        }
        SetBinkVolume(bink, 1.0f);
        BinkSetVideoOnOff(bink, 1);
        CMilesSound sound;
        sound.m_Kind = 4;
        sound.m_FileName = physical;
        sound.m_Name = working;
        sound.m_Data = data;
        sound.m_Size = static_cast<int32>(size);
        sound.m_Bink = bink;
        return AddSound(std::move(sound));
    }
    if (preload) {
        CEngineFile file;
        if (!file.OpenA(working.GetString(), 0x8003))
            return -1;
        const uint32 size = file.GetSize();
        // The same bound as the manager's samples.
        if (size > 10000000) {
            file.Close();
            return -1;
        }
        BYTE* data = new BYTE[size > 0 ? size : 1];
        const uint32 read = file.Read(data, size);
        file.Close();
        CMilesSound sound;
        sound.m_Kind = 3;
        sound.m_FileName = working;
        sound.m_Name = working;
        sound.m_Data = data;
        // The size is the count of bytes actually read, which may be less than the buffer holds.
        sound.m_Size = static_cast<int32>(read);
        sound.m_MinDistance = minDistance;
        sound.m_MaxDistance = maxDistance;
        m_SampleMemory += sound.m_Size;
        return AddSound(std::move(sound));
    }
    const Platform::AudioStream stream = m_Layer->OpenStream(working.GetString(), 0);
    if (stream == 0) {
        m_LastError = m_Layer->LastError().c_str();
        return -1;
    }
    CMilesSound sound;
    sound.m_Kind = 2;
    sound.m_FileName = working;
    sound.m_Name = working;
    sound.m_Stream = stream;
    sound.m_MinDistance = minDistance;
    sound.m_MaxDistance = maxDistance;
    return AddSound(std::move(sound));
}
