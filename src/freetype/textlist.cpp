// textlist.cpp - the typed-text list: one node per character in typing order, then an empty
// tail that becomes the next character's node.
//
// held is the list's own reference to its first node. The mode commands start a new text by
// setting newfile to 1 without releasing the old one, and a reset of the globals forgets
// start; held still reaches those nodes, so they are released once (by freeall) and never
// leaked.
#include <new>
#include <string>

#include "freetype/editor.h"

namespace {

input_c* held = nullptr;  // first node of the list this file owns; null when none
int alive = 0;            // nodes allocated and not yet released

input_c* newNode() {
    input_c* n = new (std::nothrow) input_c{};
    if (n) ++alive;
    return n;
}

void release(input_c* n) {
    delete n;
    --alive;
}

// A fresh tail: no character yet, the end of the walk.
input_c* newTail() {
    input_c* t = newNode();
    if (t) t->in = 1;
    return t;
}

void store(input_c* n, char c, int lin, int pgn, int stcol) {
    n->inget[0] = c;
    n->inget[1] = 0;
    n->ccol = int16_t(stcol);
    n->crow = int16_t(lin);
    n->pgno = int16_t(pgn);
    n->lastu = 1;
}

// No list reference may be left pointing at a node about to be released.
void forget(const input_c* n) {
    if (start == n) start = nullptr;
    if (temp == n) temp = nullptr;
    if (ttemp == n) ttemp = nullptr;
    if (record == n) record = nullptr;
    if (ptemp == n) ptemp = nullptr;
    if (kecord == n) kecord = nullptr;
}

}  // namespace

// Both walkers are loops: a text of thousands of characters must not grow the stack.
input_c* track(input_c* record) {
    for (input_c* n = record; n && n->next; n = n->next)
        if (n->next->in != 0) return n;
    return nullptr;
}

input_c* dtrack(input_c* record) {
    for (input_c* n = record; n && n->next; n = n->next)
        if (n->next->lastu != 0) return n;
    return nullptr;
}

void dele() {
    if (newfile != 0 || !start || !start->next) return;
    if (start->lastu != 0) {  // the only character: the text is empty again
        freeall();
        newfile = 1;
        return;
    }
    input_c* p = dtrack(start);
    if (!p) return;
    input_c* x = p->next;  // the last character
    input_c* t = x->next;  // the tail
    forget(x);
    release(x);
    p->next = t;
    temp = t;
    t->lastu = 0;
    t->in = 1;
    t->next = nullptr;
    if (p == start) {
        start->lastu = 1;
        start->in = 1;
        record = start;
        return;
    }
    record = track(start);
    record->lastu = 1;
    record->in = 0;
    ptemp = dtrack(start);
    if (ptemp) {
        ptemp->in = 0;
        ptemp->lastu = 0;
    }
}

void pgref(input_c* record, int lin, int pgn) {
    int i = 0;
    // The tail holds no character, so the walk ends before it.
    for (input_c* n = record; n && n->next && i < kLineChars; n = n->next)
        if (n->crow == lin && n->pgno == pgn) freetext[i++] = n->inget[0];
}

int addin(char c, int lin, int pgn, int stcol) {
    input_c* tail = newTail();
    if (!tail) return 0;
    if (newfile != 0 || !start || !record || !temp) {  // a new text
        freeall();
        input_c* first = newNode();
        if (!first) {
            release(tail);
            return 0;
        }
        store(first, c, lin, pgn, stcol);
        first->in = 1;
        first->next = tail;
        start = record = held = first;
        temp = tail;
        newfile = 0;
        return 1;
    }
    start->in = 0;
    ptemp = record;
    ptemp->in = 0;
    ptemp->lastu = 0;
    record = temp;
    store(record, c, lin, pgn, stcol);
    record->in = 0;
    record->next = tail;
    temp = tail;
    return 1;
}

void freeall() {
    input_c* n = held;
    while (n) {
        input_c* next = n->next;
        release(n);
        n = next;
    }
    held = nullptr;
    start = temp = ttemp = record = ptemp = kecord = nullptr;
}

void CarryDown(input_c* record, int count, int lin, int pgn) {
    int chars = 0;
    for (input_c* n = record; n && n->next; n = n->next) ++chars;
    int at = 0;
    for (input_c* n = record; n && n->next; n = n->next, ++at)
        if (at >= chars - 1 - count && at < chars - 1) {
            n->crow = int16_t(lin);
            n->pgno = int16_t(pgn);
        }
}

std::string TextFrom(input_c* record) {
    std::string text;
    for (input_c* n = record; n && n->next; n = n->next) text += n->inget[0];
    return text;
}

int TextNodesAlive() { return alive; }
