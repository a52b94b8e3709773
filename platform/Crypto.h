#pragma once
// Hashes, HMAC and AES-CTR over LibTomCrypt, plus a random source. This is the
// only place that includes the library's headers; callers see plain byte
// buffers. The archive signatures built on this are tamper detection for
// shipped data and savegames, not protection against a determined editor.

#include "platform/PlatformTypes.h"

#include <cstddef>
#include <memory>

namespace Platform
{

constexpr size_t SHA256_SIZE = 32;
constexpr size_t SHA224_SIZE = 28;
constexpr size_t AES128_KEY_SIZE = 16;
constexpr size_t AES_BLOCK_SIZE = 16;

bool Sha256(const void* data, size_t size, BYTE out[SHA256_SIZE]);
bool Sha224(const void* data, size_t size, BYTE out[SHA224_SIZE]);

// Incremental HMAC-SHA-256, for data that is streamed from a file.
class CHmacSha256
{
public:
    CHmacSha256();
    ~CHmacSha256();
    CHmacSha256(const CHmacSha256&) = delete;
    CHmacSha256& operator=(const CHmacSha256&) = delete;

    bool Init(const void* key, size_t keySize);
    bool Process(const void* data, size_t size);
    // Writes the 32-byte code; the object must be re-initialised afterwards.
    bool Done(BYTE out[SHA256_SIZE]);

private:
    struct SState;
    std::unique_ptr<SState> m_State;
    bool m_Started = false;
};

bool HmacSha256(const void* key, size_t keySize, const void* data, size_t size,
                BYTE out[SHA256_SIZE]);

// AES-128 in counter mode; encryption and decryption are the same operation.
class CAesCtr
{
public:
    CAesCtr();
    ~CAesCtr();
    CAesCtr(const CAesCtr&) = delete;
    CAesCtr& operator=(const CAesCtr&) = delete;

    bool Start(const BYTE key[AES128_KEY_SIZE], const BYTE iv[AES_BLOCK_SIZE]);
    bool Crypt(const void* in, void* out, size_t size);

private:
    struct SState;
    std::unique_ptr<SState> m_State;
    bool m_Started = false;
};

// Fills the buffer from the system's random source; false when it can not.
bool RandomBytes(void* out, size_t size);

// Compares without an early exit, so the time taken does not tell how many
// leading bytes matched.
bool ConstantTimeEqual(const void* a, const void* b, size_t size);

} // namespace Platform
