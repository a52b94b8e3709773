#pragma once
// Set-up that GL test programs share (tests/GLTestEnvironment.cpp).

namespace QuorTest
{
// Loads EGL with Mesa's software driver and never unloads them. A driver
// unloaded at the end of a context leaves its thread-local block behind, and
// the leak checker's tracer then reads freed memory at the program's exit;
// a block the driver keeps also keeps its module name for the suppressions.
void PinMesaLibraries();
} // namespace QuorTest
