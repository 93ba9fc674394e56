// host.cpp - the host in use, at the bottom of the window layer: every other part of it
// asks here, so none of them needs another to find the host.
#include "platform/user/user_private.h"

namespace {

Host* host = nullptr;

}  // namespace

void PlatformSetHost(Host* h) { host = h; }
Host* PlatformHost() { return host; }
bool PlatformLayoutDiffers() { return host && host->layoutDiffers() == 1; }

std::string PlatformClipboardText(bool selection) { return host ? host->clipboardText(selection) : std::string(); }
void PlatformSetClipboardText(const std::string& utf8) {
    if (host) host->setClipboardText(utf8);
}
std::string PlatformOpenFileName(const char* title) { return host ? host->openFileName(title) : std::string(); }
