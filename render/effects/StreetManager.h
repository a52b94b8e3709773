#pragma once
// The street manager (street types, pieces and their objects), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; it keeps the street types, the pieces' descriptions and the
// highlight lines the world commands set. The street objects, their meshes,
// the change list and Rebuild come with the effects, render-object
// configurations, lights and streets issue: until then the change list stays
// empty.

#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class CIndexBuffer;
class CShader;
class CTexture;
class CVertexBuffer;

// A street object as the end-of-frame re-sort reads it.
struct SStreetObject
{
    CVertexBuffer* m_pVertexBuffer = nullptr;
    CIndexBuffer* m_pIndexBuffer = nullptr;
    // 0 new, 1 to be removed, 2 changed, 3 removed, 4 built.
    int32 m_State = 0;
    float m_Min[3] = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    float m_Max[3] = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
};

struct SStreetType
{
    std::string m_Textures[4];
    int32 m_Value = 0;
    float m_Width = 0.0f;
    uint8 m_Flag = 0;
};

class CStreetManager : public CManager
{
public:
    void SetStreetType(int32 type, const char* texture0, const char* texture1, const char* texture2,
                       const char* texture3, int32 value, float width, uint8 flag)
    {
        SStreetType& record = m_Types[type];
        record.m_Textures[0] = texture0;
        record.m_Textures[1] = texture1;
        record.m_Textures[2] = texture2;
        record.m_Textures[3] = texture3;
        record.m_Value = value;
        record.m_Width = width;
        record.m_Flag = flag;
    }
    void ClearStreetTypes() { m_Types.clear(); }
    void SetStreetPiece(int32 piece, const uint8* description)
    {
        std::array<uint8, 48>& record = m_Pieces[piece];
        std::memcpy(record.data(), description, record.size());
    }
    void RemoveStreetPiece(int32 piece) { m_Pieces.erase(piece); }
    void SetHighlightLines(const uint8* segments, int32 count)
    {
        m_Highlight.assign(segments, segments + static_cast<size_t>(count) * 36);
    }
    // Builds the changed objects' meshes (state 0 or 2 to 4) and takes the
    // removed ones down (state 1 to 3).
    void Rebuild() {}
    std::vector<SStreetObject*>& GetChangedObjects() { return m_Changed; }

    // What the street renderer reads.
    // TODO: least members (the issue "What is laid on the terrain by commands
    // and nodes"): the street geometry sets the technique, loads the shaders
    // and textures and fills the material table and the highlight line
    // vertices; until then they stay empty and no street is drawn.
    // 0 normal, 1 highlighted; any other value draws nothing.
    int32 m_TechniqueSelector = 0;
    CShader* m_pStreetShader = nullptr;
    CShader* m_pLineShader = nullptr;
    CTexture* m_pBlendTexture = nullptr;
    std::vector<std::array<CTexture*, 4>> m_Materials;
    // 48 bytes a vertex, drawn as volume lines.
    std::vector<uint8> m_HighlightVertices;

    std::map<int32, SStreetType> m_Types;
    std::map<int32, std::array<uint8, 48>> m_Pieces;
    std::vector<uint8> m_Highlight;

private:
    std::vector<SStreetObject*> m_Changed;
};
