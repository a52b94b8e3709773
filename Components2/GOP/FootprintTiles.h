#pragma once
// The footprint tiles of harbour-like objects and the harbour placement
// test, as the placement preview calls them.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

// TODO: least form (issue 49 builds the footprint tiles): no object is
// known to need or block wall tiles, so both lists stay empty.
void ComputeFootprintTiles(int32 guid, int32 variation, const CFixedVector3& position, int64 direction,
                           std::vector<POINT>& required, std::vector<POINT>& blocking, bool checkOnly,
                           const POINT& startTile);

// TODO: least form (issue 49 builds the harbour check with its pieces):
// accepts, and shows no harbour pieces.
bool CheckHarbourPlacement(bool showPieces, int32 guid, int32 variation, const CFixedVector3& position,
                           int64 direction);
