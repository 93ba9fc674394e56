// lsan_suppressions.cpp - what the leak checker of a sanitizer build is not to report.
// The system font library keeps caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libfreetype.so\n";
}
