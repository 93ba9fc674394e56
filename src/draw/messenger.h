// messenger.h - the hover help line along the bottom of the window.
#pragma once

#include "platform/win.h"

// ncli 1: the text of the button (st..en) under (corx, cory), repainted only when it
// changes; ncli 0: the text of menu command corx, always repainted.
void MouseMessenger(HDC hDC, int corx, int cory, int st, int en, int ncli);
// The help text of a key (button 1..16 or menu command 101..125); "Kelvaran" otherwise.
const char* HelpText(int key);
// What the line says while it explains nothing: "Kelvaran", or, when the desktop's keyboard
// layout is not the one shown, that keys go by their place, until the first help text.
const char* RestingHelp();
// After a key: says it there and then, if the keys have just shown the layout to differ
// (where the window system does not name it) and it was not said before.
void PlaceNote(HDC hDC);
// For tests only: forgets the key the mouse path showed last, as at start-up.
void MouseMessengerForget();
// How many times the help panel has been repainted, so that a caller drawing beside the
// text knows when it was painted over.
int MouseMessengerPaints();
