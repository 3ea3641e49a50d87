// Leaks that LeakSanitizer is to ignore in the test binary, and in the program the tests run
// (a sanitized build links this file into both). It asks for this list at start-up, so every
// way of running the tests (ctest, the binary by hand, under Xvfb or not) gets it.
// Only libraries that are not ours belong here, each with the reason.
//
// libdbus: under X11, SDL connects to the session bus (input methods, screen saver) and libdbus
// keeps its tables until dbus_shutdown(), which SDL 2.26 never calls. The offscreen driver has
// no bus, so only tests on a display (Xvfb) see it.

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
