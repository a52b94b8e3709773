#pragma once
// The buffer manager (shared vertex and index buffers, scratch blocks), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; the buffer manager (shared vertex and index buffers, scratch blocks) comes with the buffer manager issue.

#include "render/device/Manager.h"

class CBufferManager : public CManager
{
};
