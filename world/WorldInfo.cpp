/*
 * Reads and writes the small info record of a map as an XML entry of a container. Loading and
 * saving both pass CWorldInfo::Serialize as a callback to the container functions, so one routine
 * defines the format for both directions. Those functions own the file and the archive and run the
 * callback while both are open. Writing goes through a memory buffer first.
 */
#include "world/WorldInfo.h"

#include "engine/base/InOut.h"
#include "engine/base/XMLNode.h"
#include "engine/files/EngineFile.h"
#include "engine/files/ResourceFileIO.h"

#include <sstream>
#include <vector>

namespace {

constexpr uint32 kReadMode = 0x8003;
// Write into a container entry and sign the container again.
constexpr uint32 kContainerWriteMode = 0x2000C002;
constexpr int32 kMaxNameLength = 128;
constexpr int32 kMaxLineLength = 256;

} // namespace

bool CWorldInfo::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    if (!ar.BeginElement("WorldInfo"))
        return false;
    // The marker is passed only on reading, where a missing child then leaves its field as it was.
    const int32 optional = reading ? CInOut::OPTIONAL : 0;
    ar.SerializeStringW("Name", Name, optional);
    ar.SerializeStringW("Description", Description, optional);
    ar.SerializeStringW("UserImage", UserImage, optional);
    ar.SerializeInt("Difficulty", Difficulty, optional);
    ar.EndElement("WorldInfo");
    if (reading) {
        if (Name.GetLength() > kMaxNameLength)
            Name = Name.Left(kMaxNameLength);
        WrapLongLines(Description);
    }
    return true;
}

bool CWorldInfo::LoadFromContainer(const CZQStringW& container, const CZQStringW& entry)
{
    // When this answers false the record is unchanged, since Serialize fails before it touches a
    // field.
    return ReadContainerDocument(container, entry, [&](CInOut& ar) { return Serialize(ar); });
}

bool CWorldInfo::SaveToContainer(const CZQStringW& container, const CZQStringW& entry)
{
    return WriteContainerDocument(container, entry, [&](CInOut& ar) { return Serialize(ar); });
}

void WrapLongLines(CZQStringW& text)
{
    int32 lastLineFeed = 0;
    int32 lastSpace = 0;
    int32 count = 0;
    // GetLength is asked again on each pass because Insert makes the text longer while the loop
    // runs.
    for (int32 i = 0; i < text.GetLength(); ++i) {
        const WCHAR c = text.GetAt(i);
        if (c == 10) {
            lastLineFeed = i;
            count = 0;
        } else {
            ++count;
        }
        if (c == 32)
            lastSpace = i;
        if (count >= kMaxLineLength) {
            // With 300 letters and no space the 256th, at index 255, triggers a break before
            // itself: 255 letters, the break, then 45. With a space at index 200 the break goes in
            // at 201, so the space stays at the end of the first line.
            text.Insert(lastSpace > lastLineFeed ? lastSpace + 1 : i, u"\r\n");
            count = 0;
        }
    }
}

CZQStringW MakeContainerEntryName(const CZQStringW& container, const CZQStringW& entry)
{
    CZQStringW name;
    name.Format(u"%s|%s", container.GetString(), entry.GetString());
    return name;
}

bool HasDocument(const CInOut& ar)
{
    return ar.GetRoot() != nullptr && ar.GetRoot()->HasChildren();
}

bool ReadContainerDocument(const CZQStringW& container, const CZQStringW& entry,
                           const std::function<bool(CInOut&)>& reader)
{
    // The file is declared before the archive that uses it, so it is destroyed after it.
    CResourceFileIO file;
    if (!file.Open(MakeContainerEntryName(container, entry).GetString(), kReadMode))
        return false;
    CInOut ar;
    if (!ar.Open(&file, true, true, false) || !HasDocument(ar))
        return false;
    return reader(ar);
}

bool WriteContainerDocument(const CZQStringW& container, const CZQStringW& entry,
                            const std::function<bool(CInOut&)>& writer)
{
    // The document is complete in memory before the entry is opened: an
    // entry opened for writing is stored when it closes, and the old entry
    // must stay when there is nothing good to replace it with. The file layer
    // replaces the entry in the same rewrite of the container that stores
    // the new one, so the old data is never removed first.
    std::stringstream stream;
    std::vector<BYTE> bytes;
    {
        // The buffer file is released by hand, so both outcomes must reach the Release below
        // before the function returns.
        CFileDirect* direct = new CFileDirect(stream);
        bool written = false;
        {
            // The archive gets its own scope so that it is gone before the buffer is measured and
            // read back.
            CInOut ar;
            written = ar.Open(direct, false, true, false) && writer(ar);
        }
        if (written) {
            bytes.resize(direct->GetSize());
            // The writer left the position at the end of the text; without the seek the read would
            // find nothing.
            direct->Seek(0, 0);
            written = bytes.empty() || direct->Read(bytes.data(), static_cast<uint32>(bytes.size())) == bytes.size();
        }
        direct->Release();
        if (!written)
            return false;
    }
    CEngineFile file;
    if (!file.Open(MakeContainerEntryName(container, entry).GetString(), kContainerWriteMode))
        return false;
    const uint32 size = static_cast<uint32>(bytes.size());
    const bool complete = size == 0 || file.Write(bytes.data(), size) == size;
    // The entry is stored on closing, so a failed Close means failure even when every byte was
    // written.
    const bool stored = file.Close();
    return complete && stored;
}
