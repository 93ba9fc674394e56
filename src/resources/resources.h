// resources.h - the program's menu and dialog templates.
#pragma once

// Hands every template to the platform layer; called once before WinMain.
void RegisterResources();
