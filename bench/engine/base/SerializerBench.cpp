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

#include <charconv>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The values of one object as the writer takes them.
struct SObject {
    int32 m_Guid = 0;
    int32 m_Id = 0;
    int64 m_Direction = 0;
    CZQString m_Name;
    CFixedVector3 m_Position;
    int32 m_Type[3] = {};
    int32 m_Value[3] = {};
    bool m_Active[3] = {};
};

void MakeObject(int32 index, SObject& object)
{
    object.m_Guid = 100000 + index % 700;
    object.m_Id = index + 1;
    object.m_Direction = int64(index % 360) * 4096;
    object.m_Name.Format("Warehouse number %d", index);
    object.m_Position = CFixedVector3(int64(index % 1024) << 12, int64(index % 17) << 10, int64(index / 1024) << 12);
    for (int32 k = 0; k < 3; ++k) {
        object.m_Type[k] = k + 7;
        object.m_Value[k] = index * 3 + k;
        object.m_Active[k] = (index + k) % 2 == 0;
    }
}

// The 64-byte raw member.
void MakeRaw(int32 index, CByteStream& raw)
{
    BYTE bytes[64];
    for (int32 i = 0; i < 64; ++i)
        bytes[i] = static_cast<BYTE>('a' + (index + i) % 26);
    raw.Write(bytes, 64);
}

// The objects to write, made once before any timing: a game writes objects
// it already holds, so making them is no writer's work.
struct SObjects {
    std::vector<SObject> m_Objects;
    std::vector<CByteStream> m_Raw;
};

SObjects MakeObjects(int32 count)
{
    SObjects made;
    made.m_Objects.resize(static_cast<size_t>(count));
    made.m_Raw.resize(static_cast<size_t>(count));
    for (int32 i = 0; i < count; ++i) {
        MakeObject(i, made.m_Objects[i]);
        MakeRaw(i, made.m_Raw[i]);
    }
    return made;
}

// One object of the document, written from the made objects or read into a
// fresh one; withRaw adds a position and a 64-byte raw member (their counted
// text form is no XML, so the document read by pugixml leaves them out).
void SerializeObject(CInOut& ar, SObjects* made, int32 index, bool withRaw, int64& checksum)
{
    SObject read;
    SObject& object = made != nullptr ? made->m_Objects[index] : read;
    ar.SerializeInt("m_GUID", object.m_Guid);
    ar.SerializeInt("m_ID", object.m_Id);
    ar.SerializeInt64("m_Direction", object.m_Direction);
    ar.SerializeString("m_Name", object.m_Name);
    if (withRaw) {
        // Vectors are raw members as well.
        ar.SerializePosition("m_Position", object.m_Position);
        if (!ar.IsReading()) {
            ar.WriteByteStream("m_Raw", made->m_Raw[index]);
        } else {
            CByteStream raw;
            ar.ReadByteStream("m_Raw", raw);
            checksum += raw.GetSize();
        }
    }
    if (ar.BeginElement("Properties")) {
        for (int32 k = 0; k < 3; ++k) {
            static const char* const kNames[] = {"Property0", "Property1", "Property2"};
            if (!ar.BeginElement(kNames[k]))
                continue;
            ar.SerializeInt("m_Type", object.m_Type[k]);
            ar.SerializeInt("m_Value", object.m_Value[k]);
            ar.SerializeBool("m_Active", object.m_Active[k]);
            ar.EndElement(kNames[k]);
            checksum += object.m_Type[k] + object.m_Value[k] + object.m_Active[k];
        }
        ar.EndElement("Properties");
    }
    checksum += object.m_Guid + object.m_Id + object.m_Direction + object.m_Name.GetLength() + object.m_Position.m_x;
}

// The objects' numbers as decimal text, as both forms keep them.
int64 FormatNumbersOnly(int32 objects)
{
    int64 checksum = 0;
    for (int32 i = 0; i < objects; ++i) {
        const int64 numbers[] = {100000 + i % 700, i + 1, int64(i % 360) * 4096, 7, i * 3, 1, 8, i * 3 + 1, 0, 9,
                                 i * 3 + 2, 1};
        for (const int64 number : numbers) {
            char text[24];
            checksum += std::to_chars(text, text + sizeof(text), number).ptr - text;
        }
    }
    return checksum;
}

// Without raw members the text form is plain XML (with full end tags).
void WriteDocument(CEngineFile& file, bool binary, SObjects& made, bool withRaw)
{
    CInOut ar;
    ar.Open(&file, false, !withRaw, binary);
    int64 checksum = 0;
    ar.BeginElement("World");
    const int32 objects = static_cast<int32>(made.m_Objects.size());
    for (int32 i = 0; i < objects; ++i) {
        ar.BeginElement("Object");
        SerializeObject(ar, &made, i, withRaw, checksum);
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
        SerializeObject(ar, nullptr, i, withRaw, checksum);
        ar.LeaveNode();
    }
    ar.EndElement("World");
    return checksum;
}

std::vector<BYTE> WriteToMemory(bool binary, SObjects& made, bool withRaw)
{
    CMemoryStreamFile file;
    WriteDocument(file, binary, made, withRaw);
    return file.GetData();
}

// A memory file emptied for the next document with its room kept, so a
// write into it is the writer's work without the first touch of fresh pages.
class CReusedMemoryFile : public CMemoryStreamFile {
public:
    void Empty()
    {
        Buffer().clear();
        Seek(0, SEEK_SET);
    }
};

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
    SObjects probeObjects = MakeObjects(1000);
    const std::vector<BYTE> probe = WriteToMemory(false, probeObjects, true);
    const int32 objects = static_cast<int32>(megabytes * 1e6 / (double(probe.size()) / 1000));
    SObjects made = MakeObjects(objects);
    const std::string folder = TempFolder();

    if (!readerOnly) {
        Bench::Heading("serialiser");
        const std::vector<BYTE> text = WriteToMemory(false, made, true);
        const std::vector<BYTE> binary = WriteToMemory(true, made, true);
        std::printf("document: %d objects, text %.1f MB, binary %.1f MB\n", objects, text.size() / 1e6,
                    binary.size() / 1e6);

        const double textSize = double(text.size());
        // A read tree's shape, for the shared cost of building its nodes.
        CEngineFile treeSource;
        treeSource.AttachMemory(text.data(), static_cast<uint32>(text.size()));
        std::vector<SShapeNode> shape;
        {
            CInOut readTree;
            readTree.Open(&treeSource, true, false, false);
            TakeShape(readTree.GetRoot(), shape);
        }
        const auto readFrom = [&](const std::vector<BYTE>& bytes, bool isBinary, bool values) {
            CEngineFile file;
            file.AttachMemory(bytes.data(), static_cast<uint32>(bytes.size()));
            Bench::Keep(ReadDocument(file, isBinary, values, true));
        };
        const auto writeTo = [&](bool isBinary) {
            // The document stays in the file: a copy of it is no writer's work.
            CMemoryStreamFile file;
            WriteDocument(file, isBinary, made, true);
            Bench::Keep(file.GetData().size());
        };
        CReusedMemoryFile reused;
        const auto writeToReused = [&](bool isBinary) {
            reused.Empty();
            WriteDocument(reused, isBinary, made, true);
            Bench::Keep(reused.GetData().size());
        };
        // Through memory, both forms and what they share, one repetition of
        // each case in turn: every figure and ratio here comes from the same
        // state of the machine. The rates count the bytes of the text form's
        // document in both forms, so the forms compare on the same document.
        struct SCase {
            const char* m_pName;
            std::function<void()> m_Run;
            std::vector<double> m_Seconds;
        };
        enum ECase {
            WRITE_TEXT, WRITE_BINARY, REUSED_TEXT, REUSED_BINARY, TREE_TEXT, TREE_BINARY, ALL_TEXT, ALL_BINARY, NODES,
            SINK, NUMBERS, CASES
        };
        SCase cases[CASES] = {
            {"write text, memory", [&] { writeTo(false); }, {}},
            {"write binary, memory", [&] { writeTo(true); }, {}},
            {"write text, memory file with its room kept", [&] { writeToReused(false); }, {}},
            {"write binary, memory file with its room kept", [&] { writeToReused(true); }, {}},
            {"read text tree, memory", [&] { readFrom(text, false, false); }, {}},
            {"read binary tree, memory", [&] { readFrom(binary, true, false); }, {}},
            {"read text tree and values, memory", [&] { readFrom(text, false, true); }, {}},
            {"read binary tree and values, memory", [&] { readFrom(binary, true, true); }, {}},
            {"shared: the read tree's nodes alone", [&] { CTreeCopy copy(shape); }, {}},
            {"shared: the memory file taking the binary bytes",
             [&] {
                 CMemoryStreamFile file;
                 for (size_t at = 0; at < binary.size(); at += 0x10000)
                     file.Write(binary.data() + at, static_cast<uint32>(std::min<size_t>(0x10000, binary.size() - at)));
                 Bench::Keep(file.GetData().size());
             },
             {}},
            {"shared: their numbers as decimal text", [&] { Bench::Keep(FormatNumbersOnly(objects)); }, {}},
        };
        for (int32 rep = 0; rep < Bench::Repetitions(); ++rep) {
            for (SCase& c : cases) {
                const double start = Bench::Now();
                c.m_Run();
                c.m_Seconds.push_back(std::max(Bench::Seconds(start), 1e-9));
            }
        }
        const auto rates = [&](const SCase& c) {
            std::vector<double> samples;
            for (const double seconds : c.m_Seconds)
                samples.push_back(textSize / 1e6 / seconds);
            return Bench::Summarise(samples);
        };
        // The median over the repetitions of a ratio of two cases' times in
        // one repetition (or of a time to a sum of others).
        const auto ratio = [&](ECase slow, std::initializer_list<ECase> fast) {
            std::vector<double> samples;
            for (size_t rep = 0; rep < cases[slow].m_Seconds.size(); ++rep) {
                double sum = 0;
                for (const ECase f : fast)
                    sum += cases[f].m_Seconds[rep];
                samples.push_back(cases[slow].m_Seconds[rep] / sum);
            }
            return Bench::Summarise(samples);
        };
        const auto medianMs = [&](ECase c) { return Bench::Summarise(cases[c].m_Seconds).m_Median * 1e3; };
        for (const SCase& c : cases)
            Bench::PrintRate(c.m_pName, rates(c));
        const auto printRatio = [](const char* what, const Bench::SFigures& r) {
            std::printf("  %-56s min %.2f  median %.2f  max %.2f\n", what, r.m_Min, r.m_Median, r.m_Max);
        };
        std::printf("binary / text on the same document, per repetition:\n");
        printRatio("write", ratio(WRITE_TEXT, {WRITE_BINARY}));
        printRatio("write, memory file with its room kept", ratio(REUSED_TEXT, {REUSED_BINARY}));
        printRatio("read tree", ratio(TREE_TEXT, {TREE_BINARY}));
        printRatio("read tree and values", ratio(ALL_TEXT, {ALL_BINARY}));
        const auto binaryGoal = [](const char* what, const Bench::SFigures& r) {
            Bench::Goal(std::string("5 binary form, ") + what + ": speed / text form", Bench::Figure(r.m_Median, 2, "x"),
                        ">= 3.00x", r.m_Median >= 3.0);
        };
        binaryGoal("write", ratio(WRITE_TEXT, {WRITE_BINARY}));
        binaryGoal("read tree and values", ratio(ALL_TEXT, {ALL_BINARY}));
        std::printf("what the shared costs leave at most (the text form's time over the shared part's):\n");
        printRatio("read tree: over building the nodes", ratio(TREE_TEXT, {NODES}));
        printRatio("write: over the numbers and the file", ratio(WRITE_TEXT, {NUMBERS, SINK}));
        printRatio("write, room kept: over the numbers", ratio(REUSED_TEXT, {NUMBERS}));
        std::printf("  (%zu nodes; median times in ms: write text %.1f, binary %.1f; room kept: text %.1f, binary %.1f;"
                    " read tree text %.1f, binary %.1f; nodes %.1f, file %.1f, numbers %.1f)\n",
                    shape.size(), medianMs(WRITE_TEXT), medianMs(WRITE_BINARY), medianMs(REUSED_TEXT),
                    medianMs(REUSED_BINARY), medianMs(TREE_TEXT), medianMs(TREE_BINARY), medianMs(NODES),
                    medianMs(SINK), medianMs(NUMBERS));
        // The binary reader's own work: its tree read less the nodes it builds (the member calls
        // are timed apart: "read ... tree and values" less "read ... tree", the same in both forms).
        std::printf("  binary reader's own work (read tree less the nodes): %.1f ms, %.0f %% of its tree read;"
                    " member calls: text %.1f ms, binary %.1f ms\n",
                    medianMs(TREE_BINARY) - medianMs(NODES),
                    100.0 * (medianMs(TREE_BINARY) - medianMs(NODES)) / medianMs(TREE_BINARY),
                    medianMs(ALL_TEXT) - medianMs(TREE_TEXT), medianMs(ALL_BINARY) - medianMs(TREE_BINARY));

        // Through CZipFile and a loose CEngineFile, a form at a time.
        for (const bool isBinary : {false, true}) {
            const char* form = isBinary ? "binary" : "text";
            const std::string zipPath = folder + "/doc.zip";
            const Bench::SFigures toZip = Bench::Throughput([&] {
                CZipFile file;
                file.OpenA(zipPath.c_str(), ENGINEFILE_WRITE);
                WriteDocument(file, isBinary, made, true);
                file.Close();
                return textSize;
            });
            const std::string loosePath = folder + "/doc.xml";
            const Bench::SFigures toLoose = Bench::Throughput([&] {
                CEngineFile file;
                file.OpenA(loosePath.c_str(), ENGINEFILE_WRITE);
                WriteDocument(file, isBinary, made, true);
                file.Close();
                return textSize;
            });
            Bench::PrintRate(std::string("write ") + form + ", CZipFile", toZip);
            Bench::PrintRate(std::string("write ") + form + ", loose CEngineFile", toLoose, "CZipFile", toZip);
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
            Bench::PrintRate(std::string("read ") + form + " tree and values, CZipFile", fromZip);
            Bench::PrintRate(std::string("read ") + form + " tree and values, loose CEngineFile", fromLoose);
        }
    }

    Bench::Heading("text reader against pugixml (document without raw members)");
    const std::vector<BYTE> plain = WriteToMemory(false, made, false);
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
        const double speed = minimal.m_Median > 0 ? ours.m_Median / minimal.m_Median : 0;
        Bench::Goal("5 text reader, " + what + ": speed / pugixml parse_minimal", Bench::Figure(speed, 2, "x"),
                    ">= 3.00x", speed >= 3.0);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
