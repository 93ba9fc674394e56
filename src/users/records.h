// records.h - the user records file "KelvaUsr.lsn": five users' names and speeds.
#pragma once

// Loads the user table at start-up. A file that exists but cannot be read is reported once
// and is then never written over in this session.
void GetUserInfo();
// Writes the user table back; a failure is reported with Retry and Cancel (go on unsaved).
void SaveUserInfo();
// The same without asking anyone (the session is ending); false if the save failed.
bool WriteUserInfo();
