// Writes the fuzzers' seed archives with the serialiser itself, in both
// forms, into the folder given as the first argument.

#include "engine/base/Access.h"
#include "engine/files/ResourceArchive.h"
#include "engine/files/ZipFile.h"

#include "../engine/base/InOutTestStream.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace
{

class CSeedItem : public CAccess {
public:
    bool Serialize(CInOut& archive) override
    {
        archive.SerializeInt("m_id", m_Id);
        archive.SerializeString("m_Name", m_Name);
        return true;
    }
    int32 m_Id = 3;
    CZQString m_Name = CZQString("a<b>");
};

void WriteSeed(const std::string& folder, const char* name, bool binary, bool fullEndTags)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        archive.Open(&file, false, fullEndTags, binary);
        archive.BeginElement("Doc");
        int32 count = -42;
        archive.SerializeInt("m_Count", count);
        CZQStringW wide(u"w\u00e4\u4e2d");
        archive.SerializeStringW("m_Wide", wide);
        CFixedVector3 position(1, 2, 3);
        archive.SerializePosition("m_Pos", position);
        std::vector<int32> array = {1, 2, 3};
        archive.SerializeArrayMember("m_List", array);
        std::map<CZQString, int32> map = {{CZQString("k"), 1}};
        archive.SerializeKeyValueMap("m_Map", map);
        int32 block[3] = {5, 1, 9};
        int32* blockPointer = block;
        archive.SerializeCountedBlockMember("m_Block", blockPointer);
        std::vector<CSeedItem> items(2);
        archive.SerializeObjectVector("m_Items", items);
        std::map<int32, std::unique_ptr<CSeedItem>> owned;
        owned[1] = std::make_unique<CSeedItem>();
        owned[2] = nullptr;
        archive.SerializeMapMember("m_Owned", owned);
        std::vector<CFixedVector3> positions = {CFixedVector3(1, 2, 3)};
        archive.SerializeVector3ArrayMember("m_Positions", positions);
        archive.EndElement("Doc");
    }
    const std::string path = folder + "/" + name;
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(file.Bytes().data(), 1, file.Bytes().size(), out);
        std::fclose(out);
    }
}

void WriteBytes(const std::string& folder, const char* name, const std::vector<BYTE>& bytes)
{
    const std::string path = folder + "/" + name;
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
}

// An archive with a stored and a compressed member, and a compressed single
// file, both made by their own writers.
void WriteFileSeeds(const std::string& folder)
{
    const std::string text = "<Doc><m_Count>7</m_Count></Doc>";
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text.data());
    const uint32 size = static_cast<uint32>(text.size());

    CResourceArchiveWriter writer;
    writer.AddMember(u"data/config/a.xml", bytes, size, 1, false);
    writer.AddMember(u"data/config/b.xml", bytes, size, 2, true);
    std::vector<BYTE> image;
    if (writer.BuildImage(image, true)) {
        WriteBytes(folder, "seed_archive", image);
    }

    std::vector<BYTE> packed(bytes, bytes + size);
    if (CZipFile::Pack(packed, 6)) {
        WriteBytes(folder, "seed_zzzz", packed);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 1;
    }
    WriteSeed(argv[1], "seed_text_full", false, true);
    WriteSeed(argv[1], "seed_text_short", false, false);
    WriteSeed(argv[1], "seed_binary", true, true);
    WriteFileSeeds(argv[1]);
    return 0;
}
