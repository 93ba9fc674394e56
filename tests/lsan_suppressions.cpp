// lsan_suppressions.cpp - what the leak checker of a sanitizer build is not to report.
// The system font library keeps caches for the life of the process, and so does the D-Bus
// library the Qt host's X11 platform opens (the program's own sanitizer build links this too).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libfreetype.so\n"
           "leak:libdbus-1.so\n";
}
