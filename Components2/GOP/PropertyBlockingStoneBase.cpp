#include "Components2/GOP/PropertyBlocking.h"

// TODO: the stone base under buildings (wall segments of kind 2 made on the
// footprint tiles, visible at the stonebase dummies and hidden elsewhere)
// needs the wall segments and the wall network; until then no stone base is
// made and m_bStoneBaseCreated stays false.
void CPropertyBlocking::CheckStoneBase() {}

void CPropertyBlocking::CreateStoneBase() {}
