/*
 * Lets callers read blocker shapes and dummies from a variation record without checking for a null
 * pointer first. Each function forwards to the record when there is one and otherwise gives an
 * empty or false answer, or leaves the caller's list alone.
 */
#include "Components2/GOP/PropertyBlockingVariation.h"

#include "Components2/GOP/GUIDVariation.h"

std::vector<CFixedVector2> GetVariationBlockerRectPoints(const CGUIDVariation* variation)
{
    return variation ? variation->GetBuildBlockerRect().GetPoints() : std::vector<CFixedVector2>();
}

std::vector<CAreaShape> GetVariationBuildBlockers(const CGUIDVariation* variation)
{
    return variation ? variation->GetBuildBlockers() : std::vector<CAreaShape>();
}

std::vector<CAreaShape> GetVariationPathBlockers(const CGUIDVariation* variation)
{
    return variation ? variation->GetPathBlockers() : std::vector<CAreaShape>();
}

// Without a variation, position and direction keep what the caller put in them, so read them only
// after a true answer.
bool GetVariationDummy(const CGUIDVariation* variation, const char* name, CFixedVector3& position, int64& direction)
{
    return variation && variation->GetDummy(name, position, direction);
}

void GetVariationDummyNames(const CGUIDVariation* variation, std::vector<CZQString>& names)
{
    if (variation)
        variation->GetDummyNames(names);
}

void GetVariationDummyNames(const CGUIDVariation* variation, std::vector<CZQString>& names, const char* prefix)
{
    if (variation)
        variation->GetDummyNames(names, prefix);
}

CZQString NumberedDummyName(const char* stem, int32 number)
{
    return FormatDummyName(stem, number - 1, -1);
}
