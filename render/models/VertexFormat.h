#pragma once
// The engine's vertex formats: an ordered list of elements (kind, index,
// count), made from a model mesh's member layout or parsed from a short code
// such as "p3n3g3b3c4t2", and the conversion of mesh vertices into one.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "platform/granny/GrannyRuntime.h"

#include <vector>

enum VERTEX_COMPONENT : uint8
{
    VERTEX_POSITION = 0,
    VERTEX_NORMAL = 1,
    VERTEX_TANGENT = 2,
    VERTEX_BINORMAL = 3,
    VERTEX_TEXCOORD = 4,
    VERTEX_BONEWEIGHTS = 5,
    VERTEX_BONEINDICES = 6,
    VERTEX_DIFFUSE = 7,
    VERTEX_SPECULAR = 8,
    VERTEX_NONE = 9,
};

// The format code's letters, indexed by kind.
extern const char kVertexComponentLetters[10];

struct VERTEX_ELEMENT
{
    uint8 m_Kind = VERTEX_NONE;
    // Tells apart several members of one kind (two texture coordinate sets).
    uint8 m_Index = 0;
    uint8 m_Count = 0;
    friend bool operator==(const VERTEX_ELEMENT&, const VERTEX_ELEMENT&) = default;
};
static_assert(sizeof(VERTEX_ELEMENT) == 3, "a vertex element is three bytes");

using VERTEX_FORMAT = std::vector<VERTEX_ELEMENT>;

// The first of the nine words found in the name decides; none means
// texture coordinates.
uint8 GetVertexComponentKind(const char* name);
// 0 to 8 for the table's letters, 9 for any other character.
uint8 GetVertexComponentForLetter(char letter);
// The last character as a digit, else 0.
uint8 GetVertexMemberIndex(const char* name);

uint32 GetVertexElementSize(const VERTEX_ELEMENT& element);
uint32 GetVertexFormatSize(const VERTEX_FORMAT& format);

// A null layout gives an empty format.
void BuildVertexFormat(VERTEX_FORMAT& format, const granny_data_type_definition* layout);
// A null code, or one with a foreign character, gives an empty format.
void ParseVertexFormat(VERTEX_FORMAT& format, const char* code);
void WriteVertexFormat(CZQString& code, const VERTEX_FORMAT& format, bool withIndices);

// Byte offset in the mesh vertex of the member that feeds the element: the
// member of its kind and index, else the last of its kind; -1 for none.
int32 FindVertexMember(const granny_data_type_definition* layout, const VERTEX_ELEMENT& element,
                       const granny_data_type_definition** member);
// Every vertex of the file's mesh in the format into target (vertex count x
// format size bytes; the caller zeroes it). 1 on success.
int32 ConvertMeshVertices(int32 meshIndex, const granny_file_info* info, const VERTEX_FORMAT& format,
                          void* target);
// count values of a numeric member type, by value; the byte size of one
// source value (0 for a type it does not know or a null source).
uint32 ConvertMemberToFloats(const void* source, float* target, int32 memberType, int32 count);

// Layout operations; a layout ends with an end member, which every copy keeps.
std::vector<granny_data_type_definition> CopyVertexLayout(const granny_data_type_definition* layout);
// Colour members become one unsigned 32-bit value each.
void RetypeColourMembers(std::vector<granny_data_type_definition>& layout);
// Without the bone members; one process-wide buffer that the next call
// overwrites (render thread only). Null for a null layout.
const granny_data_type_definition* MakeRigidLayout(const granny_data_type_definition* layout);
// The same into the caller's own storage.
void RemoveBoneMembers(const granny_data_type_definition* layout, std::vector<granny_data_type_definition>& out);
bool LayoutHasMember(const granny_data_type_definition* layout, const char* text);
// 1 position; 2 with normals; 3 with tangents; 4 with binormals.
int32 SelectDeformationKind(const granny_data_type_definition* layout);

// The mesh of one entry of a model's mesh list; null when an index is out of range.
granny_mesh* GetModelMesh(const granny_file_info* info, int32 modelIndex, int32 bindingIndex);

// The material name list of a file: mesh by mesh, group by group, each named
// material of a group once, in first-use order.
void CollectMaterialNames(const granny_file_info* info, std::vector<CZQString>& names);
void CollectMeshMaterialNames(const granny_mesh* mesh, std::vector<CZQString>& names);
// The name of the material a triangle group picks; null for a binding index
// out of range or a material without name.
const char* GetGroupMaterialName(const granny_mesh* mesh, int32 group);
// The index of the group's material in the name list, -1 for none.
int32 FindGroupMaterial(const granny_mesh* mesh, int32 group, const std::vector<CZQString>& names);

// The code of a model's vertices as the material nodes store it: the first
// mesh's layout without bone members, written without indices. Empty without
// a mesh.
void GetModelVertexFormatCode(const granny_file_info* info, CZQString& code);
// The material name list under the name the material nodes call it by.
inline void GetModelMaterialNames(const granny_file_info* info, std::vector<CZQString>& names)
{
    CollectMaterialNames(info, names);
}
