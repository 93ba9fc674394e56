// game.cpp - the game tick; the duel arrives with the game itself.
#include "game/game.h"

void GameFunc(HWND, int, int) {}
