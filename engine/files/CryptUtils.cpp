#include "engine/files/CryptUtils.h"

#include "engine/files/EngineFile.h"
#include "engine/files/ResourceArchive.h"
#include "platform/Crypto.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{

// Project defaults of the two key settings.
const char s_DefaultSignatureKey[] = "Quor4/Tessaly/ResourceSignature/2";
const BYTE s_DefaultFileKey[CRYPT_FILE_KEY_SIZE] = {'Q', 'u', 'o', 'r', '4', '-', 'F', 'i',
                                                    'l', 'e', 'K', 'e', 'y', '-', 'v', '1'};

const BYTE s_CipherMagic[4] = {'Z', 'Q', 'A', 'E'};
constexpr size_t CIPHER_HEADER_SIZE = 4 + Platform::AES_BLOCK_SIZE;
constexpr size_t CIPHER_TAG_SIZE = Platform::SHA256_SIZE;

const BYTE s_TrailerMagic[3] = {'S', 'G', 'N'};

struct SKeys
{
    std::mutex m_Lock;
    std::vector<BYTE> m_SignatureKey;
    BYTE m_FileKey[CRYPT_FILE_KEY_SIZE];

    SKeys() { Reset(); }
    void Reset()
    {
        m_SignatureKey.assign(s_DefaultSignatureKey, s_DefaultSignatureKey + sizeof(s_DefaultSignatureKey) - 1);
        std::memcpy(m_FileKey, s_DefaultFileKey, CRYPT_FILE_KEY_SIZE);
    }
};

SKeys& Keys()
{
    static SKeys s_Keys;
    return s_Keys;
}

std::vector<BYTE> SignatureKey()
{
    std::lock_guard<std::mutex> guard(Keys().m_Lock);
    return Keys().m_SignatureKey;
}

void FileKey(BYTE out[CRYPT_FILE_KEY_SIZE])
{
    std::lock_guard<std::mutex> guard(Keys().m_Lock);
    std::memcpy(out, Keys().m_FileKey, CRYPT_FILE_KEY_SIZE);
}

// The tag key is derived from the file key so one setting serves both.
bool CipherTagKey(const BYTE fileKey[CRYPT_FILE_KEY_SIZE], BYTE out[Platform::SHA256_SIZE])
{
    BYTE material[CRYPT_FILE_KEY_SIZE + 4];
    std::memcpy(material, "tag:", 4);
    std::memcpy(material + 4, fileKey, CRYPT_FILE_KEY_SIZE);
    return Platform::Sha256(material, sizeof(material), out);
}

bool StreamRange(IResourceSource& source, uint64 from, uint64 to, Platform::CHmacSha256& hmac)
{
    BYTE block[65536];
    while (from < to)
    {
        uint32 n = static_cast<uint32>(std::min<uint64>(sizeof(block), to - from));
        if (!source.ReadAt(from, block, n) || !hmac.Process(block, n))
            return false;
        from += n;
    }
    return true;
}

uint32 LoadU32(const BYTE* p)
{
    return static_cast<uint32>(p[0]) | (static_cast<uint32>(p[1]) << 8) |
           (static_cast<uint32>(p[2]) << 16) | (static_cast<uint32>(p[3]) << 24);
}

} // namespace

void CCryptUtils::SetSignatureKey(const BYTE* key, uint32 size)
{
    if (key == nullptr || size == 0)
        return;
    std::lock_guard<std::mutex> guard(Keys().m_Lock);
    Keys().m_SignatureKey.assign(key, key + size);
}

void CCryptUtils::SetFileKey(const BYTE key[CRYPT_FILE_KEY_SIZE])
{
    if (key == nullptr)
        return;
    std::lock_guard<std::mutex> guard(Keys().m_Lock);
    std::memcpy(Keys().m_FileKey, key, CRYPT_FILE_KEY_SIZE);
}

void CCryptUtils::ResetKeys()
{
    std::lock_guard<std::mutex> guard(Keys().m_Lock);
    Keys().Reset();
}

bool CCryptUtils::ComputeArchiveSignature(IResourceSource& source, BYTE out[CRYPT_SIGNATURE_SIZE])
{
    uint64 size = source.GetSize();
    if (size < RESARCHIVE_HEADER_SIZE)
        return false;
    std::vector<BYTE> key = SignatureKey();
    Platform::CHmacSha256 hmac;
    return hmac.Init(key.data(), key.size()) && StreamRange(source, 0, RESARCHIVE_SIG_OFFSET, hmac) &&
           StreamRange(source, RESARCHIVE_SIG_OFFSET + RESARCHIVE_SIG_FIELD_SIZE, size, hmac) &&
           hmac.Done(out);
}

bool CCryptUtils::VerifyResourceFile(IResourceSource& source)
{
    SResArchiveHeader header;
    if (!CResourceArchive::ReadHeader(source, header) || header.m_SignatureLength != CRYPT_SIGNATURE_SIZE)
        return false;
    // The code does not cover the signature field, so its unused tail must be
    // zero for every changed byte to be noticed.
    for (uint32 i = CRYPT_SIGNATURE_SIZE; i < RESARCHIVE_SIG_FIELD_SIZE; ++i)
    {
        if (header.m_Signature[i] != 0)
            return false;
    }
    BYTE computed[CRYPT_SIGNATURE_SIZE];
    if (!ComputeArchiveSignature(source, computed))
        return false;
    return Platform::ConstantTimeEqual(computed, header.m_Signature, CRYPT_SIGNATURE_SIZE);
}

bool CCryptUtils::VerifyResourceFile(CEngineFile& file)
{
    if (!file.IsOpen())
        return false;
    CEngineFileSource source(file);
    bool ok = VerifyResourceFile(source);
    file.Seek(0, ENGINEFILE_SEEK_SET);
    return ok;
}

bool CCryptUtils::CreateSignature(const void* data, uint32 size, SCryptBlob& blob)
{
    if (data == nullptr && size != 0)
        return false;
    std::vector<BYTE> key = SignatureKey();
    BYTE code[CRYPT_SIGNATURE_SIZE];
    if (!Platform::HmacSha256(key.data(), key.size(), data, size, code))
        return false;
    blob.m_Data = new BYTE[CRYPT_SIGNATURE_SIZE];
    std::memcpy(blob.m_Data, code, CRYPT_SIGNATURE_SIZE);
    blob.m_Size = CRYPT_SIGNATURE_SIZE;
    return true;
}

bool CCryptUtils::CheckSignature(const void* data, uint32 size, const BYTE* signature, uint32 signatureSize)
{
    if (signature == nullptr || signatureSize != CRYPT_SIGNATURE_SIZE || (data == nullptr && size != 0))
        return false;
    std::vector<BYTE> key = SignatureKey();
    BYTE code[CRYPT_SIGNATURE_SIZE];
    return Platform::HmacSha256(key.data(), key.size(), data, size, code) &&
           Platform::ConstantTimeEqual(code, signature, CRYPT_SIGNATURE_SIZE);
}

void CCryptUtils::FreeBlob(SCryptBlob& blob)
{
    delete[] blob.m_Data;
    blob.m_Data = nullptr;
    blob.m_Size = 0;
}

bool CCryptUtils::AppendTrailer(std::vector<BYTE>& data)
{
    if (data.size() > 0xffffffffu)
        return false;
    SCryptBlob blob;
    if (!CreateSignature(data.data(), static_cast<uint32>(data.size()), blob))
        return false;
    data.insert(data.end(), blob.m_Data, blob.m_Data + blob.m_Size);
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<BYTE>(blob.m_Size >> (8 * i)));
    data.insert(data.end(), s_TrailerMagic, s_TrailerMagic + 3);
    FreeBlob(blob);
    return true;
}

ECryptTrailer CCryptUtils::CheckTrailer(const BYTE* data, size_t size, size_t& contentSize)
{
    if (data == nullptr || size < 7 || std::memcmp(data + size - 3, s_TrailerMagic, 3) != 0)
        return ECryptTrailer::None;
    uint32 length = LoadU32(data + size - 7);
    if (length == 0 || length > CRYPT_TRAILER_MAX_SIGNATURE || length > size - 7)
        return ECryptTrailer::None;
    size_t content = size - 7 - length;
    contentSize = content;
    if (content > 0xffffffffu)
        return ECryptTrailer::Invalid;
    return CheckSignature(data, static_cast<uint32>(content), data + content, length) ? ECryptTrailer::Valid
                                                                                      : ECryptTrailer::Invalid;
}

bool CCryptUtils::EncryptFileData(std::vector<BYTE>& data)
{
    BYTE key[CRYPT_FILE_KEY_SIZE];
    BYTE tagKey[Platform::SHA256_SIZE];
    FileKey(key);
    std::vector<BYTE> out(CIPHER_HEADER_SIZE + data.size() + CIPHER_TAG_SIZE);
    std::memcpy(out.data(), s_CipherMagic, 4);
    BYTE* iv = out.data() + 4;
    Platform::CAesCtr aes;
    if (!Platform::RandomBytes(iv, Platform::AES_BLOCK_SIZE) || !aes.Start(key, iv) ||
        !aes.Crypt(data.data(), out.data() + CIPHER_HEADER_SIZE, data.size()) || !CipherTagKey(key, tagKey))
        return false;
    size_t macBytes = Platform::AES_BLOCK_SIZE + data.size();
    if (!Platform::HmacSha256(tagKey, sizeof(tagKey), iv, macBytes, out.data() + CIPHER_HEADER_SIZE + data.size()))
        return false;
    data.swap(out);
    return true;
}

bool CCryptUtils::DecryptFileData(std::vector<BYTE>& data)
{
    if (data.size() < CIPHER_HEADER_SIZE + CIPHER_TAG_SIZE || std::memcmp(data.data(), s_CipherMagic, 4) != 0)
        return false;
    BYTE key[CRYPT_FILE_KEY_SIZE];
    BYTE tagKey[Platform::SHA256_SIZE];
    BYTE tag[CIPHER_TAG_SIZE];
    FileKey(key);
    size_t payload = data.size() - CIPHER_HEADER_SIZE - CIPHER_TAG_SIZE;
    const BYTE* iv = data.data() + 4;
    if (!CipherTagKey(key, tagKey) ||
        !Platform::HmacSha256(tagKey, sizeof(tagKey), iv, Platform::AES_BLOCK_SIZE + payload, tag) ||
        !Platform::ConstantTimeEqual(tag, data.data() + CIPHER_HEADER_SIZE + payload, CIPHER_TAG_SIZE))
        return false;
    std::vector<BYTE> out(payload);
    Platform::CAesCtr aes;
    if (!aes.Start(key, iv) || !aes.Crypt(data.data() + CIPHER_HEADER_SIZE, out.data(), payload))
        return false;
    data.swap(out);
    return true;
}

void CCryptUtils::InstallFileCipher()
{
    SEngineFileCipher cipher;
    cipher.m_Decrypt = &CCryptUtils::DecryptFileData;
    cipher.m_Encrypt = &CCryptUtils::EncryptFileData;
    CEngineFile::SetCipher(cipher);
}

bool AppendSignatureTrailer(CEngineFile& file, const SCryptBlob& blob)
{
    if (!file.IsOpen() || !(file.GetFlags() & ENGINEFILE_ACCESS_WRITE) || blob.m_Data == nullptr ||
        blob.m_Size == 0 || blob.m_Size > CRYPT_TRAILER_MAX_SIGNATURE)
        return false;
    BYTE length[4];
    for (int i = 0; i < 4; ++i)
        length[i] = static_cast<BYTE>(blob.m_Size >> (8 * i));
    return file.Write(blob.m_Data, blob.m_Size) == blob.m_Size && file.Write(length, 4) == 4 &&
           file.Write(s_TrailerMagic, 3) == 3;
}
