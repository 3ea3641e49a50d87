#pragma once
// What a run of the program is asked to do: the command line's flags, or a test's settings.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

struct AppOptions {
    bool headless = false;
    double seconds = 0.0;  // 0: not limited by time
    long frames = 0;       // 0: not limited by frames
    std::uint64_t seed = 1;
    std::string traceFile;
    std::string dataDir;    // empty: the user's data directory
    std::string assetsDir;  // empty: the assets of this build
    std::string screenshotFile;  // non-empty: draw (hidden) up to the last frame, save it as PNG, stop
    std::string scene;           // non-empty: start in this debug scene instead of the intro
    bool autoplay = false;       // a bot plays, through injected fingers
    int levels = 0;              // with autoplay: stop after this many levels have ended (0: no limit)
    // Non-empty: save pictures of the fight, a choice panel and the result into this folder,
    // drawn in a hidden window only on the frames saved (the run itself stays headless).
    std::string shotsDir;
    // The window's size in screen points; 0 by 0: the platform's portrait default (540x960).
    int windowWidth = 0;
    int windowHeight = 0;
    bool printSceneLoads = true;
    // The wall clock a window's frames follow (tests give a manual one).
    std::function<std::chrono::steady_clock::time_point()> clock = std::chrono::steady_clock::now;
};
