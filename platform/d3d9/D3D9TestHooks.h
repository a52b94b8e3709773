#pragma once
// What tests do to a Direct3D 9 device that Windows does by itself: lose it,
// count what blocks a reset, read surfaces back, and keep event queries
// pending for a number of polls (so the engine's flush loop is testable
// without timing).

#include "platform/d3d9/D3D9.h"

#include <string>
#include <vector>

// Starts a simulated loss: TestCooperativeLevel answers D3DERR_DEVICELOST for
// lostCalls calls, then D3DERR_DEVICENOTRESET until a Reset succeeds. Clears
// and StretchRect do nothing and answer S_OK, Present and queries answer
// D3DERR_DEVICELOST, and the storage of the render targets, depth surfaces and
// queries the application made is dropped (their owners make them again
// around the reset). The back buffer keeps its content.
HRESULT LoseDevice(IDirect3DDevice9* device, UINT lostCalls);

// The default-pool objects the application holds references to: each one
// makes Reset fail.
UINT GetDefaultPoolObjectCount(IDirect3DDevice9* device);

// The surface's pixels as B, G, R, A rows, top row first (an X8R8G8B8
// surface reads 255 in its X byte); multisampled surfaces are resolved.
HRESULT ReadSurface(IDirect3DSurface9* surface, std::vector<uint8>& bytes, UINT& width, UINT& height);
// The same written as an RGB PNG file.
HRESULT SaveSurfacePNG(IDirect3DSurface9* surface, const std::string& path);

// Every event query issued from now on answers S_FALSE for this many polls
// before it asks its fence; 0 puts the normal behaviour back.
void SetQueryPendingPolls(UINT polls);

// What the GPU holds of a vertex or index buffer (not its CPU copy);
// D3DERR_INVALIDCALL for another object or a buffer whose storage a loss
// dropped.
HRESULT ReadBufferContent(IUnknown9* buffer, std::vector<uint8>& bytes);

// What the GPU holds of a texture's level (of a cube's face; every slice of
// a volume, slice 0 first), in the front's byte order; D3DERR_INVALIDCALL for
// another object, a level outside the texture or a storage a loss dropped.
HRESULT ReadTextureLevel(IDirect3DBaseTexture9* texture, UINT face, UINT level, std::vector<uint8>& bytes);

// The draws of every device of the process that reached the GPU so far.
uint64 GetDrawCallCount();

// The filter of the last StretchRect that copied (or, on a lost device,
// answered S_OK); NONE before the first.
D3DTEXTUREFILTERTYPE GetLastStretchRectFilter();
