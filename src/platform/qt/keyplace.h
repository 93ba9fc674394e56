// keyplace.h - a key read by its place on the keyboard, not by the desktop's layout.
//
// The on-screen keyboard is the US one, and the lessons expect the byte that each of its
// keys gives. Whatever layout the desktop has (Nepali, German, ...), a key's place is told
// by its XKB keycode: the Linux input code plus 8, on X and on Wayland alike.
#pragma once

// The byte the US layout gives at keycode, or -1 where that layout gives no character there
// (a function key, a modifier, Enter, a place not on the keyboard shown). Shift as held;
// Caps Lock turns the letters, and only the letters, to capitals (Shift with it gives them
// small again). The numeric keypad gives its digits and its point only with numLock; its
// operators always.
int UsCharacterAt(unsigned keycode, bool shift, bool capsLock, bool numLock);

// True when keycode is a place on the numeric keypad.
bool IsKeypadPlace(unsigned keycode);
// True when keycode is one of the places above that give a character: the main block's
// character keys and the space bar, the key beside the left Shift, the keypad.
bool IsCharacterPlace(unsigned keycode);

// From the X server's _XKB_RULES_NAMES ("rules\0model\0layouts\0variants\0options"): 1 when
// a layout in it types otherwise than the keyboard shown, 0 when all type as US QWERTY, -1
// when it does not say.
int LayoutDiffersFromUs(const char* names, int length);
