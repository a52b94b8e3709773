#pragma once
// The project's model file format, one for model (".model"), animation
// (".anim") and cloth (".cloth") files. Little-endian throughout.
//
// Header: the magic "QMDL", the version (1), then 8 sections as {offset,
// size} (offsets 4-byte aligned, inside the file after the header, sections
// not overlapping). Section 0 holds the string table and every record, with
// references as indices and strings as byte offsets into the string table:
//   u32 string bytes, the strings (each zero-terminated), padding to 4
//   u32 materials: {name}
//   u32 skeletons: {name, u32 bones: {name, i32 parent, f32 position[3],
//       f32 orientation[4], f32 scale, f32 inverse world rest[16]}}
//   u32 meshes: {name, u32 members: {i32 type, name, i32 width},
//       u32 vertex count, array, u32 index count, u32 bytes per index,
//       array, u32 groups: {i32 material binding, i32 first, i32 count},
//       u32 material bindings: {i32 material}, u32 bone bindings: {name,
//       f32 min[3], f32 max[3]}}
//   u32 models: {name, i32 skeleton (-1 none), u32 meshes: {i32 mesh}}
//   u32 animations: {name, f32 duration, u32 tracks: {bone name,
//       u32 keys: {f32 time, f32 x, y, z}, u32 keys: {f32 time, f32 x, y,
//       z, w}, u32 keys: {f32 time, f32 scale}}}
// An array is {u32 section, u32 offset, u32 size}. Sections 1 to 7 hold only
// vertex and index arrays (the writer puts vertices into 1, indices into 2),
// so everything else outlives GrannyFreeFileSection.
//
// The reader (GrannyReadEntireFileFromMemory) refuses a file as a whole when
// any check fails; every count is checked against the bytes that carry it
// before it sizes an allocation.

#include "platform/PlatformTypes.h"

namespace GrannyFormat
{

constexpr char MAGIC[4] = {'Q', 'M', 'D', 'L'};
constexpr uint32 VERSION = 1;
constexpr int32 SECTIONS = 8;
constexpr uint32 HEADER_BYTES = 8 + SECTIONS * 8;
constexpr int32 MAX_BONES = 4096;
constexpr int32 MAX_MEMBERS = 32;
constexpr int32 MAX_MEMBER_WIDTH = 16;
constexpr uint32 VERTEX_SECTION = 1;
constexpr uint32 INDEX_SECTION = 2;

} // namespace GrannyFormat
