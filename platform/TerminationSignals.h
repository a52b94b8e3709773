#pragma once
// Termination requests from outside the program: SIGTERM (a session or
// service manager ending it), SIGINT (Ctrl+C in its terminal) and SIGHUP (its
// terminal closed). Their default action would end the process on the spot,
// without the shut-down and the settings save. The handler only notes the
// signal; the message pump turns the note into the quit message, so the
// program ends through its normal end. A second signal of any of them ends
// the process at once, for a shut-down that hangs.

namespace Platform
{

// Installs the handler for the three signals (again after a second signal).
void InstallTerminationSignals();
// The signal noted since the last call (and forgets it), or 0.
int TakeTerminationSignal();

} // namespace Platform
