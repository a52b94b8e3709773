#pragma once
// The model runtime's allocation walk, which the render statistics sum up.
//
// TODO: least form (models, animation, cloth and collision): no model runtime
// exists yet, so the walk is empty; it comes with the model runtime issue.

#include "platform/PlatformTypes.h"

struct granny_allocation_header;

struct granny_allocation_information
{
    int32 RequestedSize = 0;
};

inline const granny_allocation_header* GrannyAllocationsBegin()
{
    return nullptr;
}

inline const granny_allocation_header* GrannyAllocationsEnd()
{
    return nullptr;
}

inline const granny_allocation_header* GrannyNextAllocation(const granny_allocation_header* current)
{
    (void)current;
    return nullptr;
}

inline void GrannyGetAllocationInformation(const granny_allocation_header* header,
                                           granny_allocation_information& information)
{
    (void)header;
    information = granny_allocation_information();
}
