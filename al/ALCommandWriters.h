#pragma once
// One writer per render command the layer and its parts write, so that each
// command's argument layout is written in one place. All of them write into
// the writer queue (null: nothing is written). Integers are 32-bit; a text
// goes with its NUL, a wide text as UTF-16 with its NUL; a block follows the
// count written before it. Rows that share a layout take their opcode and
// write nothing for an opcode outside their row.

#include "platform/PlatformTypes.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderSettingsRecord.h"

class CMessageQueue;

namespace ALCommands
{
// The arguments every writer is made of: a 32-bit integer, a block of that
// many bytes, a narrow text with its NUL (null: the empty text).
void Int(CMessageQueue* queue, int32 value);
void Block(CMessageQueue* queue, uint32 bytes, const void* data);
void Text(CMessageQueue* queue, const char* text);
// 0.
void WriteSetGamma(CMessageQueue* queue, float gamma);
// 1, 12, 33, 75, 233: no argument.
void WriteBareCommand(CMessageQueue* queue, int32 opcode);
// 5, 10, 61, 63-67, 80, 86, 109, 110, 157, 159, 166, 170, 173, 175, 179, 206.
void WriteIntCommand(CMessageQueue* queue, int32 opcode, int32 value);
// 11.
void WriteBeginFrame(CMessageQueue* queue, int32 targetId, uint32 skipMask);
// 18: an off-screen target of the size in pixels and the format code.
void WriteCreateRenderTarget(CMessageQueue* queue, int32 targetId, int32 width, int32 height, int32 format);
// 20: the file name is NUL-terminated UTF-16.
void WriteSaveRenderTarget(CMessageQueue* queue, int32 targetId, const char16_t* fileName, bool flag);
// 21 and 23.
void WriteCamera(CMessageQueue* queue, int32 opcode, int32 cameraId, const SCameraPlacement& placement,
                 const SCameraProjection& projection);
// 22, 24, 26, 28, 29: one id.
void WriteIdCommand(CMessageQueue* queue, int32 opcode, int32 id);
// 25 and 27.
void WriteLight(CMessageQueue* queue, int32 opcode, int32 lightId, const SLightDescription& light);
// 49, 83, 87, 178, 183: id and one int32.
void WriteIdIntCommand(CMessageQueue* queue, int32 opcode, int32 id, int32 value);
// 50 and 82: id and one byte.
void WriteIdByteCommand(CMessageQueue* queue, int32 opcode, int32 id, uint8 value);
// 56.
void WriteInstancingCorners(CMessageQueue* queue, int32 id, const uint8 (&corners)[8]);
// 57, 84, 220: id and a narrow text.
void WriteIdTextCommand(CMessageQueue* queue, int32 opcode, int32 id, const char* text);
// 60.
void WriteCreateFont(CMessageQueue* queue, int32 id, const SFontDescription& font);
// 68.
void WriteGuiTargetAndTexture(CMessageQueue* queue, int32 target, int32 texture);
// 69: a 128-byte quad.
void WriteGuiQuad(CMessageQueue* queue, const uint8 (&quad)[128]);
// 71.
void WriteDrawTextScaled(CMessageQueue* queue, int32 id, const char16_t* text, const uint8 (&position)[8], int32 a,
                         int32 b, int32 c);
// 72: the count goes only when above 0.
void WriteGuiLines(CMessageQueue* queue, int32 count, const void* lines, const int32 (&words)[4]);
// 74: a 16-byte rectangle.
void WriteGuiClipRect(CMessageQueue* queue, const uint8 (&rect)[16]);
// 76.
void WriteDrawMinimap(CMessageQueue* queue, const int32 (&words)[4], uint8 byte0, int32 word, uint8 byte1,
                      uint8 byte2, const uint8 (&block)[16]);
// 77: count, count x 4 bytes, count x 24 bytes.
void WriteMinimapEntries(CMessageQueue* queue, int32 count, const void* keys, const void* entries);
// 79.
void WriteCreateVideo(CMessageQueue* queue, int32 id, const char* file, int32 a, int32 b);
// 81.
void WriteDrawVideo(CMessageQueue* queue, int32 id, const int32 (&rect)[4], const uint8 (&a)[8], const uint8 (&b)[8],
                    int32 value);
// 85: id and a wide text.
void WriteLoadTextureW(CMessageQueue* queue, int32 id, const char16_t* file);
// 111: id, count, count x 24 bytes.
void WriteTerrainOutline(CMessageQueue* queue, int32 id, int32 count, const void* points);
// 140.
void WriteRequestStatistics(CMessageQueue* queue, int32 a, int32 b);
// 152, 153: nothing is written for a count of 0.
void WriteLake(CMessageQueue* queue, int32 opcode, int32 id, const uint8 (&header)[32], int32 count,
               const void* points);
// 154: a 4-byte block.
void WriteRemoveLake(CMessageQueue* queue, const uint8 (&block)[4]);
// 155, 156.
void WriteRiver(CMessageQueue* queue, int32 opcode, int32 id, const uint8 (&header)[16], int32 count,
                const void* points);
// 158.
void WriteAddCoast(CMessageQueue* queue, int32 id, int32 value, const uint8 (&header)[44], int32 count,
                   const void* points);
// 160.
void WriteUpdateCoast(CMessageQueue* queue, int32 id, const uint8 (&header)[44], int32 count, const void* points);
// 161, 167, 171: one narrow text.
void WriteTextCommand(CMessageQueue* queue, int32 opcode, const char* text);
// 165.
void WriteAddSandbank(CMessageQueue* queue, int32 id, int32 value, const uint8 (&header)[8], int32 count,
                      const void* points);
// 168.
void WriteBlockSandbanks(CMessageQueue* queue, const uint8 (&area)[8], int32 value, uint8 flag);
// 169.
void WriteAddFogbank(CMessageQueue* queue, int32 id, int32 value, const uint8 (&a)[16], const uint8 (&b)[52]);
// 172, 174: id and a 76-byte area.
void WriteInfluenceArea(CMessageQueue* queue, int32 opcode, int32 id, const uint8 (&area)[76]);
// 176.
void WriteLinkInfluenceAreas(CMessageQueue* queue, int32 id, int32 a, int32 b, int32 c);
// 180.
void WriteInfluenceCircle(CMessageQueue* queue, int32 id, int32 shape, const uint8 (&centre)[8], int32 value,
                          const uint8 (&radii)[8]);
// 184.
void WriteInfluenceShapeValue(CMessageQueue* queue, int32 id, int32 shape, const uint8 (&value)[8]);
// 200: the 144-byte quality record.
void WriteRenderQuality(CMessageQueue* queue, const RenderSettingsRecord& quality);
// 204.
void WriteLightFlag(CMessageQueue* queue, uint8 flag);
// 205.
void WriteAddAmbientArea(CMessageQueue* queue, int32 id, const uint8 (&area)[248]);
// 207.
void WriteUpdateAmbientArea(CMessageQueue* queue, int32 id, const uint8 (&area)[220]);
// 218: id, count x 4 as int32, count x 16 bytes.
void WriteUndiscovered(CMessageQueue* queue, int32 id, int32 count, const void* cells);
// 223: count x 8 bytes, 28 bytes, int32.
void WriteTerrainPath(CMessageQueue* queue, int32 count, const void* points, const uint8 (&style)[28], int32 value);
// 224.
void WriteTerrainMarker(CMessageQueue* queue, const uint8 (&marker)[32], int32 value);
} // namespace ALCommands
