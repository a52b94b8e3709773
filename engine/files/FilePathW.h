#pragma once
// The wide path object. It keeps the narrow path object's normalise, split
// and collapse rules (one template for both widths) so a path gives the same
// folder, name and extension whichever width a caller holds it in.

#include "engine/base/FilePath.h"

class CFilePathW : public CFilePathBase<WCHAR>
{
public:
    using CFilePathBase<WCHAR>::CFilePathBase;
};
