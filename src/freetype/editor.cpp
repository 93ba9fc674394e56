// editor.cpp - the free-hand editor; arrives with free-hand typing.
#include "freetype/editor.h"

void editor(HWND, HDC, int, int, int, int, char) {}
void savein(input_c*) {}
