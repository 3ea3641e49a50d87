// Settings the AddressSanitizer runtime of the test binary starts with; ASAN_OPTIONS still
// overrides each. It asks for them at start-up, so ctest and the binary run by hand agree.
//
// intercept_tls_get_addr=0: Clang 14's runtime follows every __tls_get_addr call to track the
// thread-local blocks of libraries loaded later, and with Debian 12's glibc it can record a
// block of Mesa's driver at a bogus address range. LeakSanitizer then faults scanning it at
// exit, after every test passed, depending only on how the binary and its arguments lie in
// memory (seen on the GLES context test run by ctest). Not following those calls loses no
// leak report: glibc keeps those blocks in its thread vector, itself found from the thread's
// own static storage, which is still scanned.

extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
