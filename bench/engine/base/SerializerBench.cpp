// The serialiser: a generated document of many objects (numbers, strings, raw
// blocks, nested compounds) written and read in the text form and in the
// tagged binary form, through memory, through CZipFile and through a loose
// CEngineFile; the text reader against pugixml on the same file (tree only,
// and tree with every value read). QUOR_BENCH_MB sets the document's size in
// the text form (50 by default).

#include "bench/Bench.h"

#include "engine/base/ByteStream.h"
#include "engine/base/InOut.h"
#include "engine/base/XMLNode.h"
#include "engine/base/ZQString.h"
#include "engine/files/EngineFile.h"
#include "engine/files/ZipFile.h"
#include "engine/services/FreeingObjectPool.h"

#include <pugixml.hpp>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// One object of the document; withRaw adds a position and a 64-byte raw
// member (their counted text form is no XML, so the document read by pugixml
// leaves them out).
void SerializeObject(CInOut& ar, int32 index, bool withRaw, int64& checksum)
{
    int32 guid = 100000 + index % 700;
    int32 id = index + 1;
    int64 direction = int64(index % 360) * 4096;
    CZQString name;
    name.Format("Warehouse number %d", index);
    CFixedVector3 position(int64(index % 1024) << 12, int64(index % 17) << 10, int64(index / 1024) << 12);
    ar.SerializeInt("m_GUID", guid);
    ar.SerializeInt("m_ID", id);
    ar.SerializeInt64("m_Direction", direction);
    ar.SerializeString("m_Name", name);
    if (withRaw) {
        // Vectors are raw members as well.
        ar.SerializePosition("m_Position", position);
        CByteStream raw;
        if (!ar.IsReading()) {
            BYTE bytes[64];
            for (int32 i = 0; i < 64; ++i)
                bytes[i] = static_cast<BYTE>('a' + (index + i) % 26);
            raw.Write(bytes, 64);
            ar.WriteByteStream("m_Raw", raw);
        } else {
            ar.ReadByteStream("m_Raw", raw);
            checksum += raw.GetSize();
        }
    }
    if (ar.BeginElement("Properties")) {
        for (int32 k = 0; k < 3; ++k) {
            static const char* const kNames[] = {"Property0", "Property1", "Property2"};
            if (!ar.BeginElement(kNames[k]))
                continue;
            int32 type = k + 7;
            int32 value = index * 3 + k;
            bool active = (index + k) % 2 == 0;
            ar.SerializeInt("m_Type", type);
            ar.SerializeInt("m_Value", value);
            ar.SerializeBool("m_Active", active);
            ar.EndElement(kNames[k]);
            checksum += type + value + active;
        }
        ar.EndElement("Properties");
    }
    checksum += guid + id + direction + name.GetLength() + position.m_x;
}

// Without raw members the text form is plain XML (with full end tags).
void WriteDocument(CEngineFile& file, bool binary, int32 objects, bool withRaw)
{
    CInOut ar;
    ar.Open(&file, false, !withRaw, binary);
    int64 checksum = 0;
    ar.BeginElement("World");
    for (int32 i = 0; i < objects; ++i) {
        ar.BeginElement("Object");
        SerializeObject(ar, i, withRaw, checksum);
        ar.EndElement("Object");
    }
    ar.EndElement("World");
}

// Reads the tree; with values, reads every member back as well.
int64 ReadDocument(CEngineFile& file, bool binary, bool values, bool withRaw)
{
    CInOut ar;
    if (!ar.Open(&file, true, false, binary))
        return -1;
    if (!values)
        return 0;
    int64 checksum = 0;
    ar.BeginElement("World");
    int32 position = 1;
    CZQString name;
    for (int32 i = 0;; ++i) {
        if (!ar.EnterChildWithText(position, name)) {
            ar.LeaveNode();
            break;
        }
        SerializeObject(ar, i, withRaw, checksum);
        ar.LeaveNode();
    }
    ar.EndElement("World");
    return checksum;
}

std::vector<BYTE> WriteToMemory(bool binary, int32 objects, bool withRaw)
{
    CMemoryStreamFile file;
    WriteDocument(file, binary, objects, withRaw);
    return file.GetData();
}

// Every element's text read and its number converted, as the member operations do.
int64 PugiValues(pugi::xml_node node)
{
    int64 checksum = 0;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (child.first_child().type() == pugi::node_element) {
            checksum += PugiValues(child);
        } else {
            const char* text = child.child_value();
            checksum += std::strtoll(text, nullptr, 10) + static_cast<int64>(std::strlen(text));
        }
    }
    return checksum;
}

// pugixml over the same bytes.
int64 PugiRead(const std::vector<BYTE>& bytes, unsigned options, bool values)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size(), options);
    if (!result) {
        std::fprintf(stderr, "pugixml: %s at %lld\n", result.description(), static_cast<long long>(result.offset));
        std::exit(1);
    }
    return values ? PugiValues(doc.child("World")) : 0;
}

// A read tree's shape in document order (each node's name, value and child
// count), taken once, so that rebuilding it reads one array front to back.
struct SShapeNode {
    const char* m_pName;
    const void* m_pValue;
    int32 m_ValueSize;
    int32 m_ChildCount;
};

void TakeShape(const CXMLNode* node, std::vector<SShapeNode>& shape)
{
    shape.push_back(SShapeNode {node->GetNamePointer(), node->GetData(), node->GetDataSize(), node->GetChildCount()});
    for (int32 i = 0; i < node->GetChildCount(); ++i)
        TakeShape(node->GetChildAt(i), shape);
}

// The shape rebuilt from pooled nodes as the readers keep them (the
// archive's pool of 128-node blocks, each node's children in one array of a
// shared block), names and values pointing at the original's: the work
// every reader of the document does whatever its form; freed with the copy.
class CTreeCopy {
public:
    explicit CTreeCopy(const std::vector<SShapeNode>& shape) : m_Pool(128), m_Shape(shape)
    {
        if (!shape.empty())
            m_pRoot = Build();
    }

private:
    CXMLNode* Build()
    {
        const SShapeNode& from = m_Shape[m_Next++];
        CXMLNode* node = m_Pool.Allocate();
        node->SetName(from.m_pName);
        node->SetData(from.m_pValue, from.m_ValueSize);
        if (from.m_ChildCount == 0) {
            node->SetChildren(nullptr, 0);
            return node;
        }
        CXMLNode** children = Children(static_cast<size_t>(from.m_ChildCount));
        for (int32 i = 0; i < from.m_ChildCount; ++i)
            children[i] = Build();
        node->SetChildren(children, from.m_ChildCount);
        return node;
    }
    CXMLNode** Children(size_t count)
    {
        constexpr size_t kBlock = 0x4000;
        if (count > kBlock / 4) {
            m_Blocks.emplace_back(new CXMLNode*[count]);
            return m_Blocks.back().get();
        }
        if (m_Left < count) {
            m_Blocks.emplace_back(new CXMLNode*[kBlock]);
            m_pNext = m_Blocks.back().get();
            m_Left = kBlock;
        }
        CXMLNode** children = m_pNext;
        m_pNext += count;
        m_Left -= count;
        return children;
    }

    CFreeingObjectPool<CXMLNode> m_Pool;
    const std::vector<SShapeNode>& m_Shape;
    size_t m_Next = 0;
    std::vector<std::unique_ptr<CXMLNode*[]>> m_Blocks;
    CXMLNode** m_pNext = nullptr;
    size_t m_Left = 0;
    CXMLNode* m_pRoot = nullptr;
};

std::string TempFolder()
{
    std::string folder = (std::filesystem::temp_directory_path() / ("quor_bench_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace

int main(int argc, char** argv)
{
    // "reader" runs the comparison with pugixml alone.
    const bool readerOnly = argc > 1 && std::string(argv[1]) == "reader";
    const char* sizeText = std::getenv("QUOR_BENCH_MB");
    const double megabytes = sizeText ? std::atof(sizeText) : 50.0;
    // One object is about 430 bytes in the text form with its raw member.
    const std::vector<BYTE> probe = WriteToMemory(false, 1000, true);
    const int32 objects = static_cast<int32>(megabytes * 1e6 / (double(probe.size()) / 1000));
    const std::string folder = TempFolder();

    if (!readerOnly) {
        Bench::Heading("serialiser");
        const std::vector<BYTE> text = WriteToMemory(false, objects, true);
        const std::vector<BYTE> binary = WriteToMemory(true, objects, true);
        std::printf("document: %d objects, text %.1f MB, binary %.1f MB\n", objects, text.size() / 1e6,
                    binary.size() / 1e6);

        Bench::SFigures textRate[2][3];
        for (const bool isBinary : {false, true}) {
            const char* form = isBinary ? "binary" : "text";
            const double size = double(isBinary ? binary.size() : text.size());
            const std::vector<BYTE>& bytes = isBinary ? binary : text;
            // Writing (the rate counts the bytes of the text form's document in
            // both forms, so the two forms compare on the same document).
            const double textSize = double(text.size());
            const Bench::SFigures toMemory = Bench::Throughput([&] {
                // The document stays in the file: a copy of it is no writer's work.
                CMemoryStreamFile file;
                WriteDocument(file, isBinary, objects, true);
                Bench::Keep(file.GetData().size());
                return textSize;
            });
            const std::string zipPath = folder + "/doc.zip";
            const Bench::SFigures toZip = Bench::Throughput([&] {
                CZipFile file;
                file.OpenA(zipPath.c_str(), ENGINEFILE_WRITE);
                WriteDocument(file, isBinary, objects, true);
                file.Close();
                return textSize;
            });
            const std::string loosePath = folder + "/doc.xml";
            const Bench::SFigures toLoose = Bench::Throughput([&] {
                CEngineFile file;
                file.OpenA(loosePath.c_str(), ENGINEFILE_WRITE);
                WriteDocument(file, isBinary, objects, true);
                file.Close();
                return textSize;
            });
            Bench::PrintRate(std::string("write ") + form + ", memory", toMemory);
            Bench::PrintRate(std::string("write ") + form + ", CZipFile", toZip);
            Bench::PrintRate(std::string("write ") + form + ", loose CEngineFile", toLoose, "CZipFile", toZip);
            textRate[isBinary][0] = toMemory;

            // Reading.
            const Bench::SFigures tree = Bench::Throughput([&] {
                CEngineFile file;
                file.AttachMemory(bytes.data(), static_cast<uint32>(bytes.size()));
                Bench::Keep(ReadDocument(file, isBinary, false, true));
                return textSize;
            });
            const Bench::SFigures all = Bench::Throughput([&] {
                CEngineFile file;
                file.AttachMemory(bytes.data(), static_cast<uint32>(bytes.size()));
                Bench::Keep(ReadDocument(file, isBinary, true, true));
                return textSize;
            });
            const Bench::SFigures fromZip = Bench::Throughput([&] {
                CZipFile file;
                file.OpenA(zipPath.c_str(), ENGINEFILE_READ);
                Bench::Keep(ReadDocument(file, isBinary, true, true));
                return textSize;
            });
            const Bench::SFigures fromLoose = Bench::Throughput([&] {
                CEngineFile file;
                file.OpenA(loosePath.c_str(), ENGINEFILE_READ);
                Bench::Keep(ReadDocument(file, isBinary, true, true));
                return textSize;
            });
            Bench::PrintRate(std::string("read ") + form + " tree, memory", tree);
            Bench::PrintRate(std::string("read ") + form + " tree and values, memory", all);
            Bench::PrintRate(std::string("read ") + form + " tree and values, CZipFile", fromZip);
            Bench::PrintRate(std::string("read ") + form + " tree and values, loose CEngineFile", fromLoose);
            textRate[isBinary][1] = tree;
            textRate[isBinary][2] = all;
            std::printf("  (%s form: %.1f MB; rates count the text form's %.1f MB)\n", form, size / 1e6, textSize / 1e6);
        }
        std::printf("binary / text on the same document: write %.2f, read tree %.2f, read tree and values %.2f\n",
                    textRate[1][0].m_Median / textRate[0][0].m_Median, textRate[1][1].m_Median / textRate[0][1].m_Median,
                    textRate[1][2].m_Median / textRate[0][2].m_Median);

        // What both forms share on this document, and the ratio it leaves at most.
        const double textSize = double(text.size());
        CEngineFile treeSource;
        treeSource.AttachMemory(text.data(), static_cast<uint32>(text.size()));
        std::vector<SShapeNode> shape;
        {
            CInOut readTree;
            readTree.Open(&treeSource, true, false, false);
            TakeShape(readTree.GetRoot(), shape);
        }
        const size_t nodes = shape.size();
        const Bench::SFigures treeOnly = Bench::Throughput([&] {
            CTreeCopy copy(shape);
            return textSize;
        });
        Bench::PrintRate("shared: the read tree's nodes alone", treeOnly);
        const Bench::SFigures sinkOnly = Bench::Throughput([&] {
            CMemoryStreamFile file;
            for (size_t at = 0; at < binary.size(); at += 0x10000)
                file.Write(binary.data() + at, static_cast<uint32>(std::min<size_t>(0x10000, binary.size() - at)));
            Bench::Keep(file.GetData().size());
            return textSize;
        });
        Bench::PrintRate("shared: the memory file taking the binary bytes", sinkOnly);
        std::printf("  (%zu nodes; a binary read tree doing nothing else would be %.2f times the text form's,"
                    " a binary write doing nothing but fill the file %.2f times)\n",
                    nodes, treeOnly.m_Median / textRate[0][1].m_Median, sinkOnly.m_Median / textRate[0][0].m_Median);
    }

    Bench::Heading("text reader against pugixml (document without raw members)");
    const std::vector<BYTE> plain = WriteToMemory(false, objects, false);
    const double plainSize = double(plain.size());
    for (const bool values : {false, true}) {
        const Bench::SFigures ours = Bench::Throughput([&] {
            CEngineFile file;
            file.AttachMemory(plain.data(), static_cast<uint32>(plain.size()));
            Bench::Keep(ReadDocument(file, false, values, false));
            return plainSize;
        });
        const Bench::SFigures minimal = Bench::Throughput([&] {
            Bench::Keep(PugiRead(plain, pugi::parse_minimal, values));
            return plainSize;
        });
        const Bench::SFigures standard = Bench::Throughput([&] {
            Bench::Keep(PugiRead(plain, pugi::parse_default, values));
            return plainSize;
        });
        const std::string what = values ? "read text tree and values, memory" : "read text tree, memory";
        Bench::PrintRate(what, ours, "pugixml parse_minimal", minimal);
        Bench::PrintPeer("MB/s", ours, "pugixml parse_default", standard);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
