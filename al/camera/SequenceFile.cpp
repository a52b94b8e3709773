// The level's camera sequences in one XML file beside the level. Only the
// authored key data is stored; everything derived is rebuilt after a load.

#include "al/camera/CameraControl.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"

#include <cstring>

namespace {

constexpr uint32 kReadMode = 0x8003;
constexpr uint32 kWriteMode = 0x4002;
// Write with the version-control check-out before and add after.
constexpr uint32 kVersionControlledWriteMode = 0x244002;

// A 20-byte name field as element text, cut to 19 characters on reading.
void SerializeName(CInOut& archive, const char* element, char (&name)[kCameraNameSize])
{
    // The length is capped at 19, so a field without a NUL is not read past its end. The text
    // starts out as the present name, which is what gets written; only a successful read copies
    // back into the field.
    CZQString text(name, static_cast<int32>(strnlen(name, kCameraNameSize - 1)));
    if (archive.SerializeString(element, text, CInOut::OPTIONAL) && archive.IsReading())
        CopyCameraName(name, text.GetString());
}

// "Position" holds a "Position" child with 12 raw bytes (or "data", or "x",
// "y", "z"); a shorter value keeps the key's position.
void SerializePosition(CInOut& archive, float (&position)[3])
{
    archive.SerializeNamed("Position", CInOut::OPTIONAL, [&](CXMLNode*) {
        return archive.SerializeNamed("Position", CInOut::OPTIONAL, [&](CXMLNode* node) {
            // Reading goes into a copy first, so a value that fails to read leaves position
            // untouched. The copy starts with the current position because the same call also
            // writes it.
            float read[3] = {position[0], position[1], position[2]};
            if (!archive.SerializeFloatVector3(node, read))
                return false;
            std::memcpy(position, read, sizeof(read));
            return true;
        });
    });
}

void SerializeValueFloat(CInOut& archive, const char* element, float& value)
{
    // The number sits one level down, in a "Value" child of the element, unlike the plain integers
    // of the same key.
    archive.SerializeNamed(element, CInOut::OPTIONAL,
                           [&](CXMLNode*) { return archive.SerializeFloat("Value", value, CInOut::OPTIONAL); });
}

void SerializeHead(CInOut& archive, CCKEY& key)
{
    // A file can set Type to a kind other than the key's class. The class itself stays fixed, so
    // GetBody then returns null and the key gives no timing knot.
    archive.SerializeInt("Type", key.Type, CInOut::OPTIONAL);
    archive.SerializeUIntMember("Time", key.Time, CInOut::OPTIONAL);
}

} // namespace

bool CCKEY::Serialize(CInOut& archive)
{
    SerializeHead(archive, *this);
    return true;
}

bool CCCAMERAKEY::Serialize(CInOut& archive)
{
    // Tangents and PathLength are left out because the build overwrites them. The elements are all
    // optional, so a renamed one is passed over without an error and the default stays, such as
    // 0.36 for Fov.
    SerializeHead(archive, *this);
    SerializePosition(archive, Position);
    SerializeValueFloat(archive, "Roll", Roll);
    SerializeValueFloat(archive, "Fov", Fov);
    archive.SerializeInt("EaseIn", EaseIn, CInOut::OPTIONAL);
    archive.SerializeInt("EaseOut", EaseOut, CInOut::OPTIONAL);
    return true;
}

bool CCTARGETKEY::Serialize(CInOut& archive)
{
    SerializeHead(archive, *this);
    SerializePosition(archive, Position);
    SerializeName(archive, "LookAt", LookAt);
    archive.SerializeUIntMember("LookAtFadeInTime", LookAtFadeInTime, CInOut::OPTIONAL);
    archive.SerializeUIntMember("LookAtFadeOutTime", LookAtFadeOutTime, CInOut::OPTIONAL);
    archive.SerializeInt("EaseIn", EaseIn, CInOut::OPTIONAL);
    archive.SerializeInt("EaseOut", EaseOut, CInOut::OPTIONAL);
    return true;
}

bool CCVARIABLEKEY::Serialize(CInOut& archive)
{
    SerializeHead(archive, *this);
    SerializeName(archive, "Variable", Variable);
    archive.SerializeInt("Value", Value, CInOut::OPTIONAL);
    return true;
}

namespace {

bool HasValue(CInOut& archive)
{
    // Starts as false, so a node lacking "hasValue" counts as empty and the callers skip it.
    bool hasValue = false;
    archive.SerializeBool("hasValue", hasValue, CInOut::OPTIONAL);
    return hasValue;
}

void WriteSequence(CInOut& archive, CCSEQUENCE& sequence)
{
    bool hasValue = true;
    // The value is constant but must be written, since ReadSequence returns null without it.
    archive.SerializeBool("hasValue", hasValue);
    SerializeName(archive, "Name", sequence.Name);
    static const char* const kArrays[CAMERAKEY_KINDS] = {"Camera", "Target", "Variable"};
    for (int32 kind = 0; kind < CAMERAKEY_KINDS; ++kind) {
        archive.BeginElement(kArrays[kind]);
        for (const auto& key : sequence.Keys[kind]) {
            if (key == nullptr)
                continue;
            // Null keys get no element, so the array closes up over its gaps after a save and a
            // load.
            archive.BeginElement("i");
            archive.SerializeBool("hasValue", hasValue);
            key->Serialize(archive);
            archive.EndElement("i");
        }
        archive.EndElement(kArrays[kind]);
    }
}

std::unique_ptr<CCSEQUENCE> ReadSequence(CInOut& archive)
{
    if (!HasValue(archive))
        return nullptr;
    auto sequence = std::make_unique<CCSEQUENCE>();
    SerializeName(archive, "Name", sequence->Name);
    static const char* const kArrays[CAMERAKEY_KINDS] = {"Camera", "Target", "Variable"};
    for (int32 kind = 0; kind < CAMERAKEY_KINDS; ++kind) {
        // An absent array leaves that kind without keys instead of failing the whole sequence.
        if (archive.FindCurrentChild(kArrays[kind]) == nullptr)
            continue;
        archive.BeginElement(kArrays[kind]);
        archive.ForEachChild([&](const CZQString& name) {
            // Only the first letter of the child's name is compared, and it is tested before
            // HasValue so that other children are not searched for the flag.
            if (name.GetString()[0] != 'i' || !HasValue(archive))
                return true;
            // The class follows the array the key sits in, not the Type in the file, because the
            // build casts the entries of Keys[kind] to that class. kind runs from 0 to 2, so the
            // result is not null.
            std::unique_ptr<CCKEY> key(CCKEY::CreateOfType(kind));
            key->Serialize(archive);
            // Keys keep their order in the file; they are not sorted by Time here.
            sequence->Keys[kind].push_back(std::move(key));
            return true;
        });
        archive.EndElement(kArrays[kind]);
    }
    return sequence;
}

} // namespace

bool CCameraControl::LoadSequenceFile(const char* name, bool keepFileName)
{
    CScopedLock lock(m_Lock);
    const bool tool = (m_Flags & FLAG_TOOL_CONNECTED) != 0;
    // The name is copied before ClearAllSequences because it is compared with the new set after
    // the load.
    const std::string previous = tool && m_Active != nullptr ? CutName(m_Active->Name) : std::string();
    // Clearing comes before the file is opened, so a false return does not bring the former
    // sequences back. Unless keepFileName is set, m_FileName has changed by then as well, to an
    // empty name if name is null.
    ClearAllSequences();
    NotifyType(1);
    if (!keepFileName) {
        m_FileName = name != nullptr ? name : "";
        NotifyText(7, m_FileName.GetString());
    }
    CEngineFile file;
    if (name == nullptr || !file.OpenA(name, kReadMode))
        return false;
    {
        // The archive works on file, so this block ends its life before file.Close.
        CInOut archive;
        if (!archive.Open(&file, true, true, false))
            return false;
        if (archive.FindCurrentChild("CameraControl") != nullptr) {
            archive.BeginElement("CameraControl");
            if (archive.FindCurrentChild("Sequences") != nullptr) {
                archive.BeginElement("Sequences");
                std::string key;
                archive.ForEachChild([&](const CZQString& child) {
                    const char first = child.GetString()[0];
                    // Children come in pairs, "k" then "v": the name waits in key until its
                    // sequence follows. A "v" without a value stores nothing under that name.
                    if (first == 'k') {
                        CXMLNode* node = archive.GetCurrentNode();
                        CZQString text;
                        archive.SerializeNodeText(node, text, true);
                        key = text.GetString();
                    } else if (first == 'v') {
                        if (std::unique_ptr<CCSEQUENCE> sequence = ReadSequence(archive))
                            m_Sequences[key] = std::move(sequence);
                    }
                    return true;
                });
                archive.EndElement("Sequences");
            }
            archive.EndElement("CameraControl");
        }
    }
    file.Close();
    if (tool && !m_Sequences.empty()) {
        for (const auto& entry : m_Sequences)
            NotifyText(8, entry.first.c_str());
        // Text 15 carries the formerly active name if the new set still has it, otherwise the name
        // of the first entry. The test for an empty set above is what makes begin() valid to
        // dereference.
        const bool kept = !previous.empty() && m_Sequences.count(previous) != 0;
        NotifyText(15, kept ? previous.c_str() : m_Sequences.begin()->first.c_str());
    }
    // Sequences fresh from ReadSequence hold keys but no points, no timing knots and an EndTime of
    // 0.
    RebuildAllSequences(true);
    return true;
}

bool CCameraControl::SaveSequenceFile(const char* name, bool copy)
{
    if (name == nullptr)
        return false;
    CScopedLock lock(m_Lock);
    uint32 mode = kWriteMode;
    // A copy leaves m_FileName alone, uses the plain write mode and sends no notice. Otherwise the
    // name is adopted before the file opens, so it stays set even if opening fails.
    if (!copy) {
        m_FileName = name;
        if ((GetFlags() & FLAG_VERSION_CONTROL) != 0)
            mode = kVersionControlledWriteMode;
        NotifyText(7, name);
    }
    CEngineFile file;
    if (!file.OpenA(name, mode))
        return false;
    {
        CInOut archive;
        if (!archive.Open(&file, false, true, false))
            return false;
        archive.BeginElement("CameraControl");
        archive.BeginElement("Sequences");
        for (auto& entry : m_Sequences) {
            CZQString key(entry.first.c_str());
            // The name has to precede its sequence, because LoadSequenceFile stores a "v" under
            // the last "k" it has seen. The sequence is dereferenced unchecked, so an entry must
            // not hold null; the loader stores none.
            archive.SerializeString("k", key);
            archive.BeginElement("v");
            WriteSequence(archive, *entry.second);
            archive.EndElement("v");
        }
        archive.EndElement("Sequences");
        archive.EndElement("CameraControl");
    }
    file.Close();
    return true;
}

bool CCameraControl::SaveCurrentSequenceFile()
{
    // Passing false makes this a full save rather than a copy, so the version-control mode applies
    // when its flag is set.
    return SaveSequenceFile(m_FileName.GetString(), false);
}
