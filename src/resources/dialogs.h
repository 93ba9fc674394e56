// dialogs.h - the dialog templates: "listdialog", "namedialog", "infodialog" and
// "progressdialog" and "summarydialog".
//
// Positions and sizes are in dialog units of the dialog's font (a quarter of the average
// letter across, an eighth of the cell down); the dialog manager lays them out.
#pragma once

#include "platform/user/dialog_private.h"

// The template of that name, matched without regard to case, or null.
const DialogTemplate* FindDialogTemplate(const char* name);
// Hands the templates to the dialog manager. The user dialogs do it when they are linked
// in; calling it again does no harm.
void RegisterDialogs();
