// records.h - the user records file "KelvaUsr.lsn": five users' names and speeds.
#pragma once

// Loads the user table at start-up.
void GetUserInfo();
// Writes the user table back.
void SaveUserInfo();
