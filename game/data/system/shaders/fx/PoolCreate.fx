// The Direct3D 10 effect pool: the shared variables only, so every child
// effect binds them through the pool.
#include "shared.fxh"
