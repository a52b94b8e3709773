/*
 * Compares the hash, HMAC and AES-CTR wrappers with known answers, and checks the random bytes and
 * the constant-time comparison by their properties. Binary results pass through Hex so that a
 * mismatch prints readably, and FromHex turns the AES vectors into bytes. The streaming objects
 * need Init or Start before they take data.
 */
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

std::string Hex(const BYTE* data, size_t size)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i)
    {
        // The high half goes first, so 0xba becomes "ba", the order in which digests are written.
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

std::vector<BYTE> FromHex(const std::string& hex)
{
    std::vector<BYTE> out;
    // The bound i + 1 < size leaves out an unpaired last digit. A pair that does not start with a
    // hex digit makes std::stoi throw.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

} // namespace

TEST(CryptoTest, Sha256KnownVectors)
{
    struct SCase
    {
        std::string m_Input;
        const char* m_Digest;
    };
    // The third input is 56 bytes long. With the padding byte and the 8-byte length it needs 65
    // bytes, one more than a 64-byte block, so the padding runs into a second block.
    const SCase cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const SCase& c : cases)
    {
        BYTE out[Platform::SHA256_SIZE];
        ASSERT_TRUE(Platform::Sha256(c.m_Input.data(), c.m_Input.size(), out));
        EXPECT_EQ(Hex(out, sizeof(out)), c.m_Digest) << c.m_Input;
    }
}

TEST(CryptoTest, Sha224KnownVector)
{
    BYTE out[Platform::SHA224_SIZE];
    ASSERT_TRUE(Platform::Sha224("abc", 3, out));
    EXPECT_EQ(Hex(out, sizeof(out)), "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7");
}

TEST(CryptoTest, HmacSha256KnownVectorAndStreaming)
{
    const std::string key = "Jefe";
    const std::string text = "what do ya want for nothing?";
    BYTE whole[Platform::SHA256_SIZE];
    ASSERT_TRUE(Platform::HmacSha256(key.data(), key.size(), text.data(), text.size(), whole));
    EXPECT_EQ(Hex(whole, sizeof(whole)), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");

    // Fed in pieces, the code is the same.
    Platform::CHmacSha256 hmac;
    ASSERT_TRUE(hmac.Init(key.data(), key.size()));
    // One byte per call makes the object carry a partly filled block from call to call.
    for (char c : text)
        ASSERT_TRUE(hmac.Process(&c, 1));
    BYTE pieces[Platform::SHA256_SIZE];
    ASSERT_TRUE(hmac.Done(pieces));
    EXPECT_EQ(Hex(pieces, sizeof(pieces)), Hex(whole, sizeof(whole)));
    // Done ends the computation; further input is refused until Init.
    EXPECT_FALSE(hmac.Process("x", 1));
    EXPECT_FALSE(hmac.Init(nullptr, 0));
}

TEST(CryptoTest, AesCtrKnownVectorAndRoundTrip)
{
    std::vector<BYTE> key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    std::vector<BYTE> iv = FromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    // 32 bytes are two AES blocks, so the second one needs the counter after the iv. The iv ends
    // in fe ff, and adding one carries into the next byte to give ff 00.
    std::vector<BYTE> plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    std::vector<BYTE> cipher(plain.size());
    Platform::CAesCtr aes;
    ASSERT_TRUE(aes.Start(key.data(), iv.data()));
    ASSERT_TRUE(aes.Crypt(plain.data(), cipher.data(), plain.size()));
    EXPECT_EQ(Hex(cipher.data(), cipher.size()),
              "874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff");

    std::vector<BYTE> back(cipher.size());
    Platform::CAesCtr decrypt;
    ASSERT_TRUE(decrypt.Start(key.data(), iv.data()));
    // Odd chunk sizes keep the counter stream continuous.
    ASSERT_TRUE(decrypt.Crypt(cipher.data(), back.data(), 5));
    // The second call starts at byte 5 of the first block and must go on with the unused 11 bytes
    // of its key stream before it makes the next block.
    ASSERT_TRUE(decrypt.Crypt(cipher.data() + 5, back.data() + 5, cipher.size() - 5));
    EXPECT_EQ(back, plain);
}

TEST(CryptoTest, RandomBytesAndConstantTimeEqual)
{
    BYTE a[32] = {};
    BYTE b[32] = {};
    ASSERT_TRUE(Platform::RandomBytes(a, sizeof(a)));
    ASSERT_TRUE(Platform::RandomBytes(b, sizeof(b)));
    EXPECT_NE(std::memcmp(a, b, sizeof(a)), 0);
    EXPECT_TRUE(Platform::ConstantTimeEqual(a, a, sizeof(a)));
    BYTE c[32];
    std::memcpy(c, a, sizeof(c));
    // Only the lowest bit of the last byte differs, so a comparison that stopped short of the end
    // would miss it.
    c[31] ^= 1;
    EXPECT_FALSE(Platform::ConstantTimeEqual(a, c, sizeof(a)));
}
