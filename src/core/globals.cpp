// globals.cpp - definitions and start values of the state declared in globals.h.
#include "core/globals.h"

#include <cstring>

// Static storage zeroes all of these first; the values that are not zero come from ResetGlobals,
// so a new variable needs its start value there too. Another file's static initialiser may still
// see the zeros.
int16_t gameon, startgame, freetype, editoron, justdoit, showinfo;
char lanmode;
char FontName[50];
int16_t newfile, justrefresh, carryon, pres;

int16_t xsiz, ysiz, axsiz, aysiz, CNO, RNO, TCOL, TROW, ECOL, EROW;
int16_t MTOOLX1, MTOOLX2, MTOOLX3, MTOOLX4, MTOOLX5;
int16_t MTOOLY1, MTOOLY2, MTOOLY3, MTOOLY4, MTOOLY5;
RECT lt;

int16_t wid, cgap, rgap, hgt, dip;
char rechar;
int16_t shiftit, cnum, rnum;
char rtchar;

int16_t acolo, bcolo, ccolo;

int16_t mstat[17], mxcor[17], mycor[17], eachzero[6];
int16_t paryo, bigbutt, smallbutt, bigret, smallret, ftimetool;

char LessonFile[25], questext[30], anstext[30];
int16_t di, qdisp, tem, grabtime;
int32_t surutime, akhirtime;
float letpermin;

float nepspeed, engspeed, tnspeed, tespeed, tanspeed, taespeed;
int16_t ntime, tnntime, tentime;

char UserList[5][13], Usernspeed[5][10], Userespeed[5][10];
char TUserList[5][13], TUsernspeed[5][10], TUserespeed[5][10];
int16_t iSele, iSele1;

input_c *start, *temp, *ttemp, *record, *ptemp, *kecord;
char freetext[30];
char tempholder[4][27];
int16_t pg, li, ti, lpointx, lpointy;

// Ten letters fill the array with no room for a closing zero, so gameLetter checks hii against 10
// before it indexes.
char ranchar[10];
int16_t ranlen, lenti, hii;
char hitchar[10];
int16_t gamxl, gamy, itt, numb, thik, justpict;

// Eight letters and the closing zero fill this exactly; a longer name needs a larger array here
// and in the header.
char szProgName[9];
int16_t jonce;
char kchar;
LOGFONT lf;

void ResetGlobals() {
    gameon = startgame = freetype = editoron = justdoit = showinfo = 0;
    lanmode = 'n';
    std::memset(FontName, 0, sizeof FontName);
    std::strcpy(FontName, "Nirvel");
    // While this is 1, OnCopy only beeps and DrillTextFile skips the save.
    newfile = 1;
    justrefresh = carryon = pres = 0;

    xsiz = ysiz = axsiz = aysiz = CNO = RNO = TCOL = TROW = ECOL = EROW = 0;
    MTOOLX1 = MTOOLX2 = MTOOLX3 = MTOOLX4 = MTOOLX5 = 0;
    MTOOLY1 = MTOOLY2 = MTOOLY3 = MTOOLY4 = MTOOLY5 = 0;
    lt = RECT{0, 0, 0, 0};

    // OnSize computes the layout from these, so they must be set before the first WM_SIZE. A
    // screen 1024 wide gives CNO = (1024 - 15 * (16 + 21)) / 2 = 234.
    wid = 21;
    cgap = 16;
    rgap = 13;
    hgt = 30;
    dip = 6;
    rechar = ' ';
    shiftit = cnum = rnum = 0;
    rtchar = 0;

    acolo = bcolo = ccolo = 0;

    std::memset(mstat, 0, sizeof mstat);
    std::memset(mxcor, 0, sizeof mxcor);
    std::memset(mycor, 0, sizeof mycor);
    std::memset(eachzero, 0, sizeof eachzero);
    paryo = bigbutt = smallbutt = bigret = smallret = 0;
    // The zeros above last only until the first message: WNDPROC sees this flag and calls
    // SetUpToolbarStates, which marks the groups empty and clears it.
    ftimetool = 1;

    std::memset(LessonFile, 0, sizeof LessonFile);
    std::memset(questext, 0, sizeof questext);
    std::memset(anstext, 0, sizeof anstext);
    di = -1;
    qdisp = 1;
    tem = 0;
    grabtime = 1;
    surutime = akhirtime = 0;
    letpermin = 0.0f;

    nepspeed = engspeed = tnspeed = tespeed = tanspeed = taespeed = 0.0f;
    ntime = tnntime = tentime = 0;

    std::memset(UserList, 0, sizeof UserList);
    std::memset(Usernspeed, 0, sizeof Usernspeed);
    std::memset(Userespeed, 0, sizeof Userespeed);
    std::memset(TUserList, 0, sizeof TUserList);
    std::memset(TUsernspeed, 0, sizeof TUsernspeed);
    std::memset(TUserespeed, 0, sizeof TUserespeed);
    iSele = 0;
    iSele1 = 10;

    // Only the references are dropped; no node is freed, so a list still in use must be released
    // before a reset.
    start = temp = ttemp = record = ptemp = kecord = nullptr;
    std::memset(freetext, 0, sizeof freetext);
    std::memset(tempholder, 0, sizeof tempholder);
    pg = 0;
    li = 1;
    ti = -1;
    lpointx = lpointy = 0;

    std::memset(ranchar, 0, sizeof ranchar);
    ranchar[0] = 'R';
    ranlen = lenti = hii = 0;
    std::memset(hitchar, 0, sizeof hitchar);
    gamxl = gamy = itt = numb = thik = justpict = 0;

    std::memset(szProgName, 0, sizeof szProgName);
    std::strcpy(szProgName, "Kelvaran");
    // WinMain clears this once GetUserInfo has run. Until then OnEndSession returns early, so the
    // blank user lists set above are not written out.
    jonce = 1;
    kchar = 'A';
    lf = LOGFONT{};
}

namespace {
// Start values are in place before main runs.
const bool started = (ResetGlobals(), true);
}  // namespace
