#pragma once
// What the footprint code reads of a variation record: the combined
// build-blocker rectangle, the build and path blockers in object-local
// coordinates, and the named dummies. Kept in one place so the footprint
// code does not depend on how the record stores them.

#include "engine/base/AreaShape.h"
#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CGUIDVariation;

// The corners of the rectangle around all build blockers and the origin;
// empty without variation.
std::vector<CFixedVector2> GetVariationBlockerRectPoints(const CGUIDVariation* variation);
// The "BuildBlocker" and "PathBlocker" shapes in file order; empty without variation.
std::vector<CAreaShape> GetVariationBuildBlockers(const CGUIDVariation* variation);
std::vector<CAreaShape> GetVariationPathBlockers(const CGUIDVariation* variation);
// The dummy's local position and stored direction; false when it is missing.
bool GetVariationDummy(const CGUIDVariation* variation, const char* name, CFixedVector3& position, int64& direction);
// Appends every dummy name in the record's order.
void GetVariationDummyNames(const CGUIDVariation* variation, std::vector<CZQString>& names);
// Only the names that begin with the prefix, in the same order.
void GetVariationDummyNames(const CGUIDVariation* variation, std::vector<CZQString>& names, const char* prefix);
// "%s%02d" of the stem and the number.
CZQString NumberedDummyName(const char* stem, int32 number);
