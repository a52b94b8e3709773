#include "ArchiveTestHelpers.h"

#include "engine/files/CryptUtils.h"
#include "engine/files/EngineFile.h"
#include "engine/files/ResFile.h"
#include "engine/files/ResourceArchive.h"
#include "engine/files/ResourceFileIO.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

class SignatureTest : public ::testing::Test
{
protected:
    void SetUp() override { CCryptUtils::ResetKeys(); }
    void TearDown() override { CCryptUtils::ResetKeys(); }

    std::string SignedArchive()
    {
        std::string path = m_Folder.Path("signed.zqa");
        WriteArchive(path, {{u"data/a.txt", "alpha", false}, {u"data/b.txt", std::string(2000, 'b'), true}}, true);
        return path;
    }

    CLooseDataGuard m_Loose{false};
    CArchiveTempFolder m_Folder;
};

} // namespace

TEST_F(SignatureTest, SignedArchiveVerifiesAndAnyFlippedByteFails)
{
    std::string path = SignedArchive();
    EXPECT_TRUE(VerifyFileSignatureA(path.c_str()));
    const std::vector<BYTE> image = ReadFileBytes(path);
    const size_t offsets[] = {0, 100, 511, 512, 515, 516, 547, 700, 1031, 1032, 1040, 1047, 1048, 1050,
                              image.size() / 2, image.size() - 1};
    for (size_t at : offsets)
    {
        std::vector<BYTE> damaged = image;
        damaged[at] ^= 0x01;
        WriteFileBytes(path, damaged);
        EXPECT_FALSE(VerifyFileSignatureA(path.c_str())) << "byte " << at;
    }
    std::vector<BYTE> longer = image;
    longer.push_back(0);
    WriteFileBytes(path, longer);
    EXPECT_FALSE(VerifyFileSignatureA(path.c_str()));
    EXPECT_FALSE(VerifyFileSignatureA(m_Folder.Path("missing.zqa").c_str()));
}

TEST_F(SignatureTest, UnsignedArchiveAndOtherKeyFail)
{
    std::string path = m_Folder.Path("plain.zqa");
    WriteArchive(path, {{u"x", "1", false}}, false);
    EXPECT_FALSE(VerifyFileSignatureA(path.c_str()));

    std::string signedPath = SignedArchive();
    const BYTE other[] = {1, 2, 3};
    CCryptUtils::SetSignatureKey(other, sizeof(other));
    EXPECT_FALSE(VerifyFileSignatureA(signedPath.c_str()));
    CCryptUtils::ResetKeys();
    EXPECT_TRUE(VerifyFileSignatureA(signedPath.c_str()));
}

TEST_F(SignatureTest, OpenVerifiesOnlyWithTheFlagAndNotWithLooseData)
{
    std::string path = SignedArchive();
    std::vector<BYTE> image = ReadFileBytes(path);
    image[RESARCHIVE_HEADER_SIZE] ^= 0x20;
    WriteFileBytes(path, image);

    CResourceFileIO file;
    EXPECT_TRUE(file.OpenA(path.c_str(), ENGINEFILE_READ));
    file.Close();
    EXPECT_FALSE(file.OpenA(path.c_str(), ENGINEFILE_READ | RESFILE_VERIFY));
    EXPECT_FALSE(file.IsOpen());
    {
        CLooseDataGuard loose(true);
        EXPECT_TRUE(file.OpenA(path.c_str(), ENGINEFILE_READ | RESFILE_VERIFY));
        file.Close();
    }
    image[RESARCHIVE_HEADER_SIZE] ^= 0x20;
    WriteFileBytes(path, image);
    EXPECT_TRUE(file.OpenA(path.c_str(), ENGINEFILE_READ | RESFILE_VERIFY));
    // The member is read whole through the opened archive.
    std::vector<BYTE> data;
    ASSERT_TRUE(file.ReadWholeFile((path + "|Data\\B.txt").c_str(), data));
    EXPECT_EQ(data, std::vector<BYTE>(2000, 'b'));
    EXPECT_FALSE(file.ReadWholeFile((path + "|data/c.txt").c_str(), data));
}

TEST_F(SignatureTest, ReadStoredSignatureBounds)
{
    std::string path = SignedArchive();
    const std::vector<BYTE> image = ReadFileBytes(path);
    struct SCase
    {
        uint32 m_Length;
        bool m_Read;
    };
    const SCase cases[] = {{0, false}, {1, true}, {32, true}, {516, true}, {517, false}, {0xffffffffu, false}};
    for (const SCase& c : cases)
    {
        std::vector<BYTE> changed = image;
        PutLE32(changed, RESARCHIVE_SIGLEN_OFFSET, c.m_Length);
        for (size_t i = 0; i < RESARCHIVE_SIG_FIELD_SIZE; ++i)
            changed[RESARCHIVE_SIG_OFFSET + i] = static_cast<BYTE>(i * 7 + 1);
        WriteFileBytes(path, changed);
        CResourceFileIO file;
        ASSERT_TRUE(file.OpenA(path.c_str(), ENGINEFILE_READ));
        file.Seek(100, ENGINEFILE_SEEK_SET);
        BYTE* signature = reinterpret_cast<BYTE*>(&file);
        uint32 length = 12345;
        EXPECT_EQ(CResourceFileIO::ReadStoredSignature(file, signature, length), c.m_Read) << c.m_Length;
        if (c.m_Read)
        {
            ASSERT_EQ(length, c.m_Length);
            for (uint32 i = 0; i < length; ++i)
                ASSERT_EQ(signature[i], static_cast<BYTE>(i * 7 + 1));
            delete[] signature;
        }
        else
        {
            EXPECT_EQ(signature, reinterpret_cast<BYTE*>(&file));
            EXPECT_EQ(length, 12345u);
        }
    }
    // A file that is not open for reading gives nothing.
    CEngineFile writer;
    ASSERT_TRUE(writer.OpenA(m_Folder.Path("w.bin").c_str(), ENGINEFILE_WRITE));
    BYTE* signature = nullptr;
    uint32 length = 0;
    EXPECT_FALSE(CResourceFileIO::ReadStoredSignature(writer, signature, length));
    EXPECT_EQ(signature, nullptr);
}

TEST_F(SignatureTest, CreateSignatureAndTrailer)
{
    std::vector<BYTE> content = PatternBytes(1000, 4);
    SCryptBlob blob;
    ASSERT_TRUE(CCryptUtils::CreateSignature(content.data(), 1000, blob));
    ASSERT_EQ(blob.m_Size, CRYPT_SIGNATURE_SIZE);
    EXPECT_TRUE(CCryptUtils::CheckSignature(content.data(), 1000, blob.m_Data, blob.m_Size));
    content[999] ^= 1;
    EXPECT_FALSE(CCryptUtils::CheckSignature(content.data(), 1000, blob.m_Data, blob.m_Size));
    content[999] ^= 1;

    std::string path = m_Folder.Path("shot.jpg");
    CEngineFile file;
    ASSERT_TRUE(file.OpenA(path.c_str(), ENGINEFILE_WRITE));
    file.Write(content.data(), 1000);
    EXPECT_TRUE(AppendSignatureTrailer(file, blob));
    EXPECT_FALSE(AppendSignatureTrailer(file, SCryptBlob()));
    file.Close();

    std::vector<BYTE> written = ReadFileBytes(path);
    ASSERT_EQ(written.size(), 1000u + 32u + 4u + 3u);
    EXPECT_EQ(std::memcmp(written.data() + 1032, "\x20\x00\x00\x00SGN", 7), 0);
    size_t contentSize = 0;
    EXPECT_EQ(CCryptUtils::CheckTrailer(written.data(), written.size(), contentSize), ECryptTrailer::Valid);
    EXPECT_EQ(contentSize, 1000u);
    written[10] ^= 1;
    EXPECT_EQ(CCryptUtils::CheckTrailer(written.data(), written.size(), contentSize), ECryptTrailer::Invalid);
    EXPECT_EQ(CCryptUtils::CheckTrailer(content.data(), content.size(), contentSize), ECryptTrailer::None);

    CEngineFile reader;
    ASSERT_TRUE(reader.OpenA(path.c_str(), ENGINEFILE_READ));
    EXPECT_FALSE(AppendSignatureTrailer(reader, blob));
    CCryptUtils::FreeBlob(blob);
    EXPECT_EQ(blob.m_Data, nullptr);
}

TEST_F(SignatureTest, FileEncryptionRoundTripAndFailures)
{
    const std::vector<BYTE> plain = Bytes("<Config><Key>value</Key></Config>");
    std::vector<BYTE> a = plain;
    std::vector<BYTE> b = plain;
    ASSERT_TRUE(CCryptUtils::EncryptFileData(a));
    ASSERT_TRUE(CCryptUtils::EncryptFileData(b));
    EXPECT_NE(a, b); // a fresh IV per file
    EXPECT_EQ(std::memcmp(a.data(), "ZQAE", 4), 0);
    EXPECT_EQ(std::search(a.begin(), a.end(), plain.begin(), plain.begin() + 8), a.end());

    std::vector<BYTE> back = a;
    ASSERT_TRUE(CCryptUtils::DecryptFileData(back));
    EXPECT_EQ(back, plain);

    for (size_t at : {size_t(5), size_t(25), a.size() - 1})
    {
        std::vector<BYTE> damaged = a;
        damaged[at] ^= 0x80;
        EXPECT_FALSE(CCryptUtils::DecryptFileData(damaged)) << at;
    }
    std::vector<BYTE> cut(a.begin(), a.begin() + 40);
    EXPECT_FALSE(CCryptUtils::DecryptFileData(cut));

    BYTE otherKey[CRYPT_FILE_KEY_SIZE] = {9};
    CCryptUtils::SetFileKey(otherKey);
    std::vector<BYTE> wrong = a;
    EXPECT_FALSE(CCryptUtils::DecryptFileData(wrong));
    EXPECT_EQ(wrong, a);
}

TEST_F(SignatureTest, EncryptedFilesThroughTheOpenFlag)
{
    CCryptUtils::InstallFileCipher();
    std::string path = m_Folder.Path("secret.xml");
    CEngineFile file;
    ASSERT_TRUE(file.OpenA(path.c_str(), ENGINEFILE_WRITE | ENGINEFILE_ENCRYPTED));
    file.WriteString("hidden text");
    ASSERT_TRUE(file.Close());
    std::vector<BYTE> raw = ReadFileBytes(path);
    EXPECT_EQ(std::memcmp(raw.data(), "ZQAE", 4), 0);

    ASSERT_TRUE(file.OpenA(path.c_str(), ENGINEFILE_READ | ENGINEFILE_ENCRYPTED));
    char buffer[32] = {};
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 11u);
    EXPECT_STREQ(buffer, "hidden text");
    file.Close();

    BYTE otherKey[CRYPT_FILE_KEY_SIZE] = {1, 2};
    CCryptUtils::SetFileKey(otherKey);
    EXPECT_FALSE(file.OpenA(path.c_str(), ENGINEFILE_READ | ENGINEFILE_ENCRYPTED));
}
