#pragma once
// The runtime's private records: the allocation tracker and the objects
// behind the handles of GrannyRuntime.h.

#include "platform/D3DXMath.h"
#include "platform/granny/GrannyRuntime.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace GrannyInternal
{

// One live allocation of the runtime, listed by the allocation walk from
// construction to destruction. The tracker behind it has the runtime's only
// lock.
class CTracked
{
public:
    explicit CTracked(size_t bytes = 0);
    ~CTracked();
    CTracked(const CTracked&) = delete;
    CTracked& operator=(const CTracked&) = delete;

    void SetSize(size_t bytes);

private:
    uint64 m_Id = 0;
};

// Owns the record arrays of a file; every array is allocated once at its
// final size, so pointers into it stay valid.
class CArena
{
public:
    template <class T>
    T* Make(size_t count)
    {
        if (count == 0)
            return nullptr;
        std::shared_ptr<T[]> block(new T[count]());
        m_Bytes += count * sizeof(T);
        m_Blocks.push_back(block);
        return block.get();
    }

    size_t Bytes() const { return m_Bytes; }

private:
    std::vector<std::shared_ptr<void>> m_Blocks;
    size_t m_Bytes = 0;
};

constexpr int32 SECTION_COUNT = 8;

// A bone's local matrix: scale, then rotation, then translation.
D3DXMATRIX TransformMatrix(const granny_transform& transform);

} // namespace GrannyInternal

struct granny_file
{
    GrannyInternal::CTracked Tracked;
    GrannyInternal::CArena Arena;
    granny_file_info Info;
    // Sections 1 to 7 as read (index 0 stays empty: its records are parsed
    // into the arena), each its own allocation so that freeing one shows.
    struct SSection
    {
        std::vector<uint8> Bytes;
        std::unique_ptr<GrannyInternal::CTracked> Tracked;
    } Sections[GrannyInternal::SECTION_COUNT];
    // Per mesh of Info: the sections its vertices and indices live in.
    std::vector<int32> VertexSections;
    std::vector<int32> IndexSections;
};
