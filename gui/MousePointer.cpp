/*
 * The single pointer object is built on the first Instance call.
 */
#include "gui/MousePointer.h"

CMousePointer& CMousePointer::Instance()
{
    static CMousePointer s_Pointer;
    return s_Pointer;
}
