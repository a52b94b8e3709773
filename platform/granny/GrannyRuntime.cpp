// Files, layouts, meshes and skeletons of the model runtime, and the tracker
// behind the allocation walk.

#include "platform/granny/GrannyInternal.h"

#include <climits>
#include <cstring>
#include <map>
#include <mutex>

// One entry of a thread's snapshot, not memory in front of a real allocation; its address says
// nothing about the tracked object.
struct granny_allocation_header
{
    int32 RequestedSize = 0;
};

namespace
{

// The runtime's only shared mutable state.
struct STracker
{
    std::mutex Lock;
    uint64 NextId = 1;
    // Keyed by ids that only count up, so a walk lists allocations in the order they were made.
    std::map<uint64, size_t> Live;
};

STracker& Tracker()
{
    // Built on first use, so tracked objects created during static initialisation find it ready.
    static STracker tracker;
    return tracker;
}

// The calling thread's snapshot of the live allocations.
thread_local std::vector<granny_allocation_header> t_Snapshot;

} // namespace

namespace GrannyInternal
{

CTracked::CTracked(size_t bytes)
{
    STracker& tracker = Tracker();
    std::lock_guard<std::mutex> lock(tracker.Lock);
    // Ids start at 1, and the lock covers both the counter and the map, so two threads can't get
    // the same id.
    m_Id = tracker.NextId++;
    tracker.Live[m_Id] = bytes;
}

CTracked::~CTracked()
{
    STracker& tracker = Tracker();
    std::lock_guard<std::mutex> lock(tracker.Lock);
    tracker.Live.erase(m_Id);
}

void CTracked::SetSize(size_t bytes)
{
    STracker& tracker = Tracker();
    std::lock_guard<std::mutex> lock(tracker.Lock);
    // Replaces the size under the same id, for owners whose arrays are sized after construction.
    tracker.Live[m_Id] = bytes;
}

} // namespace GrannyInternal

const granny_allocation_header* GrannyAllocationsBegin()
{
    STracker& tracker = Tracker();
    // Reuses this thread's vector, so header pointers from its earlier walk are invalid from here
    // on.
    t_Snapshot.clear();
    {
        std::lock_guard<std::mutex> lock(tracker.Lock);
        t_Snapshot.reserve(tracker.Live.size());
        // Sizes beyond the 32-bit range are reported as INT32_MAX instead of wrapping to a
        // negative number.
        for (const auto& [id, bytes] : tracker.Live)
            t_Snapshot.push_back({bytes > size_t(INT32_MAX) ? INT32_MAX : int32(bytes)});
    }
    return t_Snapshot.data();
}

const granny_allocation_header* GrannyAllocationsEnd()
{
    return t_Snapshot.data() + t_Snapshot.size();
}

const granny_allocation_header* GrannyNextAllocation(const granny_allocation_header* current)
{
    // Null leads to the end, so a loop that compares with GrannyAllocationsEnd stops.
    return current ? current + 1 : GrannyAllocationsEnd();
}

void GrannyGetAllocationInformation(const granny_allocation_header* header,
                                    granny_allocation_information& information)
{
    information = granny_allocation_information();
    if (header)
        information.RequestedSize = header->RequestedSize;
}

granny_file_info* GrannyGetFileInfo(granny_file* file)
{
    return file ? &file->Info : nullptr;
}

void GrannyFreeFileSection(granny_file* file, int32 section)
{
    // Section 0 is refused because its records live in the arena and go with the file.
    if (!file || section < 1 || section >= GrannyInternal::SECTION_COUNT)
        return;
    // Mesh pointers into the section are cleared before its bytes go, so the accessors answer null
    // instead of a dangling address. Counts and layouts stay readable.
    for (int32 m = 0; m < file->Info.MeshCount; ++m) {
        granny_mesh& mesh = *file->Info.Meshes[m];
        if (file->VertexSections[size_t(m)] == section)
            mesh.Vertices = nullptr;
        if (file->IndexSections[size_t(m)] == section)
            mesh.Indices = nullptr;
    }
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<uint8>().swap(file->Sections[section].Bytes);
    file->Sections[section].Tracked.reset();
}

void GrannyFreeFile(granny_file* file)
{
    // Takes the arena and the remaining sections along, so instances and controls that point at
    // this file's models or animations have to be finished with first.
    delete file;
}

int32 GrannyGetMemberTypeSize(const granny_data_type_definition* member)
{
    if (!member)
        return 0;
    int32 valueSize = 0;
    switch (member->Type) {
    case GrannyReal32Member:
    case GrannyInt32Member:
    case GrannyUInt32Member:
        valueSize = 4;
        break;
    case GrannyInt8Member:
    case GrannyUInt8Member:
    case GrannyBinormalInt8Member:
    case GrannyNormalUInt8Member:
        valueSize = 1;
        break;
    case GrannyInt16Member:
    case GrannyUInt16Member:
    case GrannyBinormalInt16Member:
    case GrannyNormalUInt16Member:
        valueSize = 2;
        break;
    default:
        return 0;
    }
    // Three 32-bit floats give 4 * 3 = 12; an unknown type or a width below one gives 0.
    return member->ArrayWidth > 0 ? valueSize * member->ArrayWidth : 0;
}

int32 GrannyGetTotalObjectSize(const granny_data_type_definition* layout)
{
    int32 total = 0;
    // Sizes are added without padding: float members of width 3, 3 and 2 make 12 + 12 + 8 = 32.
    // The walk relies on the end member to stop.
    for (const granny_data_type_definition* member = layout; member && member->Type != GrannyEndMember; ++member)
        total += GrannyGetMemberTypeSize(member);
    return total;
}

granny_data_type_definition* GrannyGetMeshVertexType(const granny_mesh* mesh)
{
    return mesh ? mesh->VertexType : nullptr;
}

int32 GrannyGetMeshVertexCount(const granny_mesh* mesh)
{
    return mesh ? mesh->VertexCount : 0;
}

const void* GrannyGetMeshVertices(const granny_mesh* mesh)
{
    return mesh ? mesh->Vertices : nullptr;
}

int32 GrannyGetMeshIndexCount(const granny_mesh* mesh)
{
    return mesh ? mesh->IndexCount : 0;
}

int32 GrannyGetMeshBytesPerIndex(const granny_mesh* mesh)
{
    return mesh ? mesh->BytesPerIndex : 0;
}

const void* GrannyGetMeshIndices(const granny_mesh* mesh)
{
    return mesh ? mesh->Indices : nullptr;
}

bool GrannyCopyMeshIndices(const granny_mesh* mesh, int32 bytesPerIndex, void* target)
{
    if (!mesh || !target || (bytesPerIndex != 2 && bytesPerIndex != 4))
        return false;
    // Comes before the pointer check, so a mesh without indices succeeds even though it has no
    // index data.
    if (mesh->IndexCount == 0)
        return true;
    if (!mesh->Indices)
        return false;
    const int32 count = mesh->IndexCount;
    auto index = [&](int32 i) {
        // memcpy reads the value without requiring the source to be aligned.
        const uint8* p = mesh->Indices + size_t(i) * size_t(mesh->BytesPerIndex);
        if (mesh->BytesPerIndex == 2) {
            uint16 v;
            std::memcpy(&v, p, 2);
            return uint32(v);
        }
        uint32 v;
        std::memcpy(&v, p, 4);
        return v;
    };
    if (bytesPerIndex == 2) {
        // All indices are checked before the first write, so a mesh with index 70000 fails and
        // leaves the target untouched.
        for (int32 i = 0; i < count; ++i)
            if (index(i) > 0xFFFFu)
                return false;
        uint8* out = static_cast<uint8*>(target);
        for (int32 i = 0; i < count; ++i) {
            const uint16 v = uint16(index(i));
            std::memcpy(out + size_t(i) * 2, &v, 2);
        }
        return true;
    }
    // Widening to 4 bytes can't fail, so one pass is enough; the target needs room for count * 4
    // bytes.
    uint8* out = static_cast<uint8*>(target);
    for (int32 i = 0; i < count; ++i) {
        const uint32 v = index(i);
        std::memcpy(out + size_t(i) * 4, &v, 4);
    }
    return true;
}

bool GrannyMeshIsRigid(const granny_mesh* mesh)
{
    return mesh && mesh->Rigid;
}

bool GrannyFindBoneByName(const granny_skeleton* skeleton, const char* name, int32* boneIndex)
{
    if (!skeleton || !name)
        return false;
    for (int32 b = 0; b < skeleton->BoneCount; ++b) {
        if (skeleton->Bones[b].Name && std::strcmp(skeleton->Bones[b].Name, name) == 0) {
            // The index is optional, for callers that just ask whether the bone exists, and isn't
            // written when nothing matches.
            if (boneIndex)
                *boneIndex = b;
            return true;
        }
    }
    return false;
}
