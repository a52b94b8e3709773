#pragma once
// The file object of the archive readers: an archive (or savegame container)
// opened as a file, whose stored signature can be read and checked, and whose
// members are read whole by "archive|member" name. Opening checks the
// signature only when RESFILE_VERIFY is given and the loose-data flag is
// clear, so plain reads (0x8003) of large archives stay cheap.

#include "engine/files/EngineFile.h"

#include <vector>

class CResourceFileIO : public CEngineFile
{
public:
    bool Open(const WCHAR* name, uint32 flags) override;
    bool OpenA(const char* name, uint32 flags) override;

    // On a file opened for reading: rewinds, reads the archive header and,
    // when its stored signature length is 1..516, hands a new buffer with
    // that many bytes to the caller (freed with delete[]). Otherwise false,
    // and the outputs are untouched.
    static bool ReadStoredSignature(CEngineFile& file, BYTE*& signature, uint32& length);

    // Reads one member whole by "archive|member": from this file when it is
    // open, else from the named container on disk.
    bool ReadWholeFile(const char* name, std::vector<BYTE>& data);

private:
    bool AfterOpen(bool opened, uint32 flags);
};

// Opens the file as a resource archive (0x8003) and checks its signature;
// false when it does not open or the signature does not match.
bool VerifyFileSignature(const WCHAR* path);
bool VerifyFileSignatureA(const char* path);
