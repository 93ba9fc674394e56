// records.cpp - loading and saving the user table; the file arrives with the users.
#include "users/records.h"

void GetUserInfo() {}
void SaveUserInfo() {}
