#pragma once
// Signatures and whole-file encryption for the engine's own files.
//
// Signatures are HMAC-SHA-256 codes: they detect files that were damaged or
// edited outside the game (archives, savegames, screenshots). The key ships
// with the program, so they are tamper detection, not protection against
// someone who is determined to change a file.
//
// Whole-file encryption (open flag 0x400000) is AES-128 in counter mode with a
// fresh random IV per file, followed by an HMAC tag so that a wrong key or a
// damaged file is refused instead of yielding garbage. File layout:
//   "ZQAE", 16-byte IV, ciphertext, 32-byte tag over IV + ciphertext.
//
// Neither key is fixed in code paths: both are settings whose defaults are the
// project's values (see SetSignatureKey / SetFileKey).
//
// A signed single file ends in a trailer: the signature bytes, their length as
// uint32, then the three bytes "SGN".

#include "platform/PlatformTypes.h"

#include <vector>

class CEngineFile;
class IResourceSource;

constexpr uint32 CRYPT_SIGNATURE_SIZE = 32;
constexpr uint32 CRYPT_FILE_KEY_SIZE = 16;
constexpr uint32 CRYPT_TRAILER_MAX_SIGNATURE = 516;

// A block of bytes handed to the caller; the caller frees it with FreeBlob.
struct SCryptBlob
{
    uint32 m_Size = 0;
    BYTE* m_Data = nullptr;
};

enum class ECryptTrailer
{
    None,    // the data has no trailer
    Valid,   // the trailer's signature matches the content
    Invalid, // a trailer is there but does not match
};

class CCryptUtils
{
public:
    // Key settings; the defaults are the project's values. The program's
    // start sets them from the installation's values before any archive is
    // checked.
    static void SetSignatureKey(const BYTE* key, uint32 size);
    static void SetFileKey(const BYTE key[CRYPT_FILE_KEY_SIZE]);
    // Back to the project defaults.
    static void ResetKeys();

    // Signature of an opened resource archive checked against the one stored
    // in its header; false for unsigned, damaged or altered archives.
    static bool VerifyResourceFile(CEngineFile& file);
    static bool VerifyResourceFile(IResourceSource& source);
    // The code over every archive byte except the signature field.
    static bool ComputeArchiveSignature(IResourceSource& source, BYTE out[CRYPT_SIGNATURE_SIZE]);

    // Signature of a memory block into a new blob the caller frees.
    static bool CreateSignature(const void* data, uint32 size, SCryptBlob& blob);
    static bool CheckSignature(const void* data, uint32 size, const BYTE* signature,
                               uint32 signatureSize);
    static void FreeBlob(SCryptBlob& blob);

    // Trailer handling for signed single files kept in memory.
    static bool AppendTrailer(std::vector<BYTE>& data);
    // Looks for a trailer; contentSize is the size without it when one is there.
    static ECryptTrailer CheckTrailer(const BYTE* data, size_t size, size_t& contentSize);

    // Whole-file encryption in place; false on failure (wrong key, damage).
    static bool EncryptFileData(std::vector<BYTE>& data);
    static bool DecryptFileData(std::vector<BYTE>& data);
    // Hands the cipher to the file object so the 0x400000 open flag works.
    static void InstallFileCipher();
};

// Appends the signature trailer to a file opened with the 0x4000 bit; false
// for other files or an empty blob.
bool AppendSignatureTrailer(CEngineFile& file, const SCryptBlob& blob);
