// game.cpp - the duel; arrives with the game itself.
#include "game/game.h"

void GameFunc(HWND, int, int) {}
void GameFunc2(HWND, int) {}
void BitLoad(HDC, HBITMAP hBit, int, int, int, int) { DeleteObject(hBit); }
void TextDisp(HDC, int, int, const char*, int, int) {}
void ScoreWriter(HWND, HDC) {}
