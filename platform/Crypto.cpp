/*
 * Wraps LibTomCrypt's SHA-2 hashes, HMAC and AES in counter mode, reads random bytes from the
 * system and compares buffers. Calls that need an algorithm first go through a shared registry of
 * descriptor indexes, filled once per process. The two streaming classes keep the library's state
 * behind a pointer and a started flag: Init or Start must succeed before data is accepted.
 * Failures come back as false.
 */
#include "platform/Crypto.h"

#include <tomcrypt.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace Platform
{

namespace
{

struct SRegistry
{
    int m_Sha256 = -1;
    int m_Sha224 = -1;
    int m_Aes = -1;
};

// The library's registry is process-wide; register the descriptors once.
const SRegistry& Registry()
{
    static SRegistry s_Registry;
    static std::once_flag s_Once;
    // Concurrent first callers wait here until the indexes are filled in; an index left at -1
    // means the algorithm is unavailable, which callers test for.
    std::call_once(s_Once, [] {
        register_hash(&sha256_desc);
        register_hash(&sha224_desc);
        register_cipher(&aes_desc);
        s_Registry.m_Sha256 = find_hash("sha256");
        s_Registry.m_Sha224 = find_hash("sha224");
        s_Registry.m_Aes = find_cipher("aes");
    });
    return s_Registry;
}

// outSize must be exactly the digest length of the chosen hash: a different length reported by the
// library counts as failure.
bool HashMemory(int hash, const void* data, size_t size, BYTE* out, unsigned long outSize)
{
    if (hash < 0 || (data == nullptr && size != 0))
        return false;
    // Gives the library a valid pointer when empty input comes with a null one.
    static const BYTE s_Empty = 0;
    unsigned long len = outSize;
    return hash_memory(hash, data != nullptr ? static_cast<const unsigned char*>(data) : &s_Empty,
                       static_cast<unsigned long>(size), out, &len) == CRYPT_OK &&
           len == outSize;
}

} // namespace

bool Sha256(const void* data, size_t size, BYTE out[SHA256_SIZE])
{
    return HashMemory(Registry().m_Sha256, data, size, out, SHA256_SIZE);
}

bool Sha224(const void* data, size_t size, BYTE out[SHA224_SIZE])
{
    return HashMemory(Registry().m_Sha224, data, size, out, SHA224_SIZE);
}

struct CHmacSha256::SState
{
    hmac_state m_Hmac;
};

CHmacSha256::CHmacSha256() : m_State(std::make_unique<SState>()) {}
CHmacSha256::~CHmacSha256() = default;

// Clears the flag first, so a failed restart leaves the object refusing data. Empty keys are
// rejected.
bool CHmacSha256::Init(const void* key, size_t keySize)
{
    m_Started = false;
    if (key == nullptr || keySize == 0 || Registry().m_Sha256 < 0)
        return false;
    m_Started = hmac_init(&m_State->m_Hmac, Registry().m_Sha256,
                          static_cast<const unsigned char*>(key),
                          static_cast<unsigned long>(keySize)) == CRYPT_OK;
    return m_Started;
}

bool CHmacSha256::Process(const void* data, size_t size)
{
    if (!m_Started)
        return false;
    if (size == 0)
        return true;
    if (data == nullptr)
        return false;
    return hmac_process(&m_State->m_Hmac, static_cast<const unsigned char*>(data),
                        static_cast<unsigned long>(size)) == CRYPT_OK;
}

// Finishing consumes the state even if it fails, hence the flag is cleared before the library
// call.
bool CHmacSha256::Done(BYTE out[SHA256_SIZE])
{
    if (!m_Started)
        return false;
    m_Started = false;
    unsigned long len = SHA256_SIZE;
    return hmac_done(&m_State->m_Hmac, out, &len) == CRYPT_OK && len == SHA256_SIZE;
}

bool HmacSha256(const void* key, size_t keySize, const void* data, size_t size,
                BYTE out[SHA256_SIZE])
{
    CHmacSha256 hmac;
    return hmac.Init(key, keySize) && hmac.Process(data, size) && hmac.Done(out);
}

struct CAesCtr::SState
{
    symmetric_CTR m_Ctr;
};

CAesCtr::CAesCtr() : m_State(std::make_unique<SState>()) {}

CAesCtr::~CAesCtr()
{
    if (m_Started)
        ctr_done(&m_State->m_Ctr);
}

// A running stream is ended before the arguments are checked, so a failed Start also stops the old
// one.
bool CAesCtr::Start(const BYTE key[AES128_KEY_SIZE], const BYTE iv[AES_BLOCK_SIZE])
{
    if (m_Started)
    {
        ctr_done(&m_State->m_Ctr);
        m_Started = false;
    }
    if (key == nullptr || iv == nullptr || Registry().m_Aes < 0)
        return false;
    // Zero rounds selects the cipher's default; big-endian counting increments the last byte of
    // the block first.
    m_Started = ctr_start(Registry().m_Aes, iv, key, static_cast<int>(AES128_KEY_SIZE), 0,
                          CTR_COUNTER_BIG_ENDIAN, &m_State->m_Ctr) == CRYPT_OK;
    return m_Started;
}

// The keystream position carries over between calls: 10 bytes followed by 6 give the same output
// as 16 at once.
bool CAesCtr::Crypt(const void* in, void* out, size_t size)
{
    if (!m_Started)
        return false;
    if (size == 0)
        return true;
    if (in == nullptr || out == nullptr)
        return false;
    return ctr_encrypt(static_cast<const unsigned char*>(in), static_cast<unsigned char*>(out),
                       static_cast<unsigned long>(size), &m_State->m_Ctr) == CRYPT_OK;
}

// On false the buffer may be partly filled and must not be used.
bool RandomBytes(void* out, size_t size)
{
    if (size == 0)
        return true;
    if (out == nullptr)
        return false;
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    BYTE* p = static_cast<BYTE*>(out);
    size_t done = 0;
    while (done < size)
    {
        ssize_t got = ::read(fd, p + done, size - done);
        // A signal may interrupt the read before any byte arrives; that is retried, while end of
        // file or another error gives up.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    return true;
}

// Volatile reads keep the loop from being shortened; differing bits gather in diff, and size 0
// compares equal.
bool ConstantTimeEqual(const void* a, const void* b, size_t size)
{
    const volatile BYTE* pa = static_cast<const BYTE*>(a);
    const volatile BYTE* pb = static_cast<const BYTE*>(b);
    BYTE diff = 0;
    for (size_t i = 0; i < size; ++i)
        diff = static_cast<BYTE>(diff | (pa[i] ^ pb[i]));
    return diff == 0;
}

} // namespace Platform
