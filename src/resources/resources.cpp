// resources.cpp - registers the templates once.
#include "resources/resources.h"

#include "resources/dialogs.h"

void RegisterMenus();

void RegisterResources() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterMenus();
    RegisterDialogs();
}
