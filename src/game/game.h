// game.h - the duel game.
#pragma once

#include "platform/win.h"

// One game tick, called by the message loop whenever its queue is empty and a game runs.
void GameFunc(HWND hWnd, int xsiz, int ysiz);
