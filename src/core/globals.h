// globals.h - the whole state of the system, one process-wide variable each.
//
// Everything runs on the window's one thread; nothing is locked. Start values are in
// globals.cpp (and ResetGlobals puts them back, for tests). int is int16_t, long int32_t,
// char signed 8-bit; a flag is an int16_t holding 0 or 1.
#pragma once

#include <cstdint>

#include "platform/win.h"

// A node of the free-hand text list (typed characters in order, with page and line).
struct input_c {
    int16_t ccol;    // left edge of the text when the character was typed
    int16_t crow;    // line of the page, 1 or 2
    int16_t in;      // set on the tail, and on the first node while it is the only one
    int16_t pgno;    // page, from 0
    int16_t lastu;   // set on the node of the last character
    char inget[2];   // the character and a zero
    input_c* next;   // null on the tail
};

// --- Modes and script -------------------------------------------------------------------
extern int16_t gameon;       // 0: game mode owns the window
extern int16_t startgame;    // 0: a game runs; the loop ticks it when idle
extern int16_t freetype;     // 0: free-hand mode
extern int16_t editoron;     // 0: free-hand editing: characters go to editor
extern int16_t justdoit;     // 0: a typing exercise runs: characters go to TextWriter
extern int16_t showinfo;     // 0: a user has been identified; stays 1 once set
extern char lanmode;         // 'n': script of lessons and speeds, 'n' or 'e'
extern char FontName[50];    // "Nirvel": face of every text font FontMaker makes
extern int16_t newfile;      // 1: the free-hand text is empty
extern int16_t justrefresh;  // 0: 1 only around the editor's page repaint
extern int16_t carryon;      // 0: 1 only around handing editor a typed key
extern int16_t pres;         // 0: key-press argument for TextWriter (1 for a typed key)

// --- Window and layout (client pixels) --------------------------------------------------
extern int16_t xsiz, ysiz;    // 0: client size (screen size until the window exists)
extern int16_t axsiz, aysiz;  // 0: screen size, taken once at start-up
extern int16_t CNO, RNO;      // 0: top-left of the on-screen keyboard
extern int16_t TCOL, TROW;    // 0: origin of the exercise text
extern int16_t ECOL, EROW;    // 0: origin of the editor page
extern int16_t MTOOLX1, MTOOLX2, MTOOLX3, MTOOLX4, MTOOLX5;  // 0: toolbar groups' left
extern int16_t MTOOLY1, MTOOLY2, MTOOLY3, MTOOLY4, MTOOLY5;  // 0: toolbar groups' top
extern RECT lt;               // all 0: scratch rectangle for invalidation

// --- On-screen keyboard -----------------------------------------------------------------
extern int16_t wid;      // 21: width of the key located last (221 for the space bar)
extern int16_t cgap;     // 16: gap after a key
extern int16_t rgap;     // 13: gap between rows
extern int16_t hgt;      // 30: key height
extern int16_t dip;      // 6: depth of a key's sides
extern char rechar;      // ' ': character whose key is lit as the next to type
extern int16_t shiftit;  // 0: the character located last needs Shift
extern int16_t cnum, rnum;  // 0: top-left of the key located last
extern char rtchar;      // 0: the other character on the key located last

// --- Current drawing colour (set by ColorMaker) -----------------------------------------
extern int16_t acolo, bcolo, ccolo;  // 0: red, green, blue

// --- Toolbar (buttons 1..16, groups 1..5; index 0 unused) -------------------------------
extern int16_t mstat[17];     // all 0: button pressed
extern int16_t mxcor[17];     // all 0: button's top-left as last drawn
extern int16_t mycor[17];
extern int16_t eachzero[6];   // all 0: group has no button pressed
extern int16_t paryo;         // 0: the last hit test landed on a button
extern int16_t bigbutt;       // 0: a row button is pressed
extern int16_t smallbutt;     // 0: a level button is pressed
extern int16_t bigret;        // 0: row group last chosen (5, 6: Game, Free)
extern int16_t smallret;      // 0: level last chosen
extern int16_t ftimetool;     // 1: the toolbar states are not set up yet

// --- Lesson exercise --------------------------------------------------------------------
extern char LessonFile[25];   // empty: current lesson or drill file name
extern char questext[30];     // empty: the line to type, at most 26 characters
extern char anstext[30];      // empty: the characters typed correctly so far
extern int16_t di;            // -1: index of the last correct character
extern int16_t qdisp;         // 1: the next line is read from the start of the file
extern int16_t tem;           // 0: a lesson has been started before
extern int16_t grabtime;      // 1: the next key press starts the line timer
extern int32_t surutime, akhirtime;  // 0: clock at the line's first key and at its end
extern float letpermin;       // 0: speed of the last completed line, words per minute

// --- Speeds -----------------------------------------------------------------------------
extern float nepspeed, engspeed;   // 0: sums of line speeds of the current lesson
extern float tnspeed, tespeed;     // 0: running sums behind the user's averages
extern float tanspeed, taespeed;   // 0: the current user's averages (Devanagari, English)
extern int16_t ntime;              // 0: lines completed in the current lesson
extern int16_t tnntime, tentime;   // 0: terms in the Devanagari and English averages

// --- Users ------------------------------------------------------------------------------
extern char UserList[5][13];       // empty: names
extern char Usernspeed[5][10];     // empty: Devanagari average as text
extern char Userespeed[5][10];     // empty: English average as text
extern char TUserList[5][13];      // copies restored by Cancel after Reset or Rename
extern char TUsernspeed[5][10];
extern char TUserespeed[5][10];
extern int16_t iSele;              // 0: selection in the user dialog's list
extern int16_t iSele1;             // 10: current user 0..4; 10 until one is chosen

// --- Free-hand text ---------------------------------------------------------------------
extern input_c *start, *temp, *ttemp, *record, *ptemp, *kecord;  // null: list references
extern char freetext[30];          // empty: the editor line being typed
extern char tempholder[4][27];     // empty: lines of the current editor page
extern int16_t pg;                 // 0: editor page
extern int16_t li;                 // 1: line on the page, 1 or 2
extern int16_t ti;                 // -1: index of the last character in freetext
extern int16_t lpointx, lpointy;   // 0: caret's left end and its text line's bottom

// --- Game -------------------------------------------------------------------------------
extern char ranchar[10];   // "R": target letters of the volley
extern int16_t ranlen;     // 0: number of target letters less one
extern int16_t lenti;      // 0: index of the last target letter (-1 at a game's start)
extern int16_t hii;        // 0: index of the next target letter
extern char hitchar[10];   // empty: target letters typed so far
extern int16_t gamxl, gamy;  // 0: where the opponent's volley is drawn
extern int16_t itt;        // 0: step of the volley
extern int16_t numb;       // 0: score
extern int16_t thik;       // 0: the volley was typed: the next tick shows the hit
extern int16_t justpict;   // 0: the next GameFunc2 also draws the opponent

// --- Start-up and window procedure ------------------------------------------------------
extern char szProgName[9];  // "Kelvaran": class name, caption, menu name
extern int16_t jonce;       // 1: the splash has not been shown yet
extern char kchar;          // 'A': last character handed to the exercise
extern LOGFONT lf;          // all 0: filled by the font dialog

// Puts every variable back to its start value.
void ResetGlobals();
