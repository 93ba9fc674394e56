// game.h - the duel game.
#pragma once

#include "platform/win.h"

// One game tick, called by the message loop whenever its queue is empty and a game runs.
void GameFunc(HWND hWnd, int xsiz, int ysiz);
// The user's archer drawing his bow (iss 1) or at rest (2); with justpict also the opponent.
void GameFunc2(HWND hWnd, int iss);
// Draws the picture hBit at (x, y), xln x yln, and deletes it.
void BitLoad(HDC hDC, HBITMAP hBit, int x, int y, int xln, int yln);
// The first lent characters of hitch at (xt, yt) in the game font and palette colour cl.
void TextDisp(HDC hDC, int xt, int yt, const char* hitch, int lent, int cl);
// The first lent letters of the volley typed so far, under the user's archer, in palette
// colour 10; drawn over the shorter text before them unless the face picks its forms by
// context, which is drawn afresh.
void HitDisp(HDC hDC, int lent);
// The score panel, "Score %d".
void ScoreWriter(HWND hWnd, HDC hDC);
