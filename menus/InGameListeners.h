#pragma once
// The program installs the creators of the game engine's in-game objects
// that live in the menus (the game library does not link them): the tool
// bar and the in-game listener set's entries. The main control calls it at
// its construction; tests that need the objects call it too.
void InstallInGameCreators();
