#pragma once
// What the environment managers share of the engine: the ambient map while
// it has a say, the global shader defines their resources switch, and
// render textures under fresh unique names.

#include "platform/PlatformTypes.h"

class CAmbientMap;
class CRenderEngine;
class CRenderTarget;

// The light manager's ambient map while it is switched on and holds a
// global area; null otherwise.
const CAmbientMap* ActiveAmbientMap(const CRenderEngine* engine);
// Adds the global define (with no value) or removes it.
void SetGlobalDefine(CRenderEngine* engine, const char* name, bool on);
// A render texture of the engine's texture manager under a new UUID name;
// null when none was made.
CRenderTarget* CreateUniqueRenderTarget(CRenderEngine* engine, int32 width, int32 height, int32 colourFormat,
                                        int32 depthFormat, uint32 flags);
// Given back to the texture manager; the pointer becomes null.
void DestroyUniqueRenderTarget(CRenderEngine* engine, CRenderTarget*& target);
// The shared constant at the index, written only when it differs; a
// negative index (not registered) writes nothing.
void WriteConstantVector(CRenderEngine* engine, int32 index, const float* value);
void WriteConstantMatrix(CRenderEngine* engine, int32 index, const float* value);
