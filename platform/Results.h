#pragma once
// Result codes and the small Windows-shaped value types of the render
// layer's fronts (Direct3D 9, D3DX, the effect compiler). One definition for
// every front, so a file may use several of them.

#include "platform/PlatformTypes.h"

#include <cstddef>

using HRESULT = std::int32_t;
using UINT = std::uint32_t;
using ULONG = std::uint32_t;
using SIZE_T = std::size_t;
using LPCSTR = const char*;
using LPCVOID = const void*;
using LPVOID = void*;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);

constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }
