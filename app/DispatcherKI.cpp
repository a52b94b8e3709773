/*
 * Gives an empty reply to whatever command id is passed in.
 */
#include "app/DispatcherKI.h"

CZQString CDispatcherKI::Dispatch(int32) { return CZQString(); }
