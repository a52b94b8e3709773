#pragma once
// The map tool sets a world's object values up in the island records it
// writes; the game's records never write them.

void SetIslandRecordsWriteObjectConfigs(bool write);
