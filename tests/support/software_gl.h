#pragma once
// Tests that draw use Mesa's software GL. Without a display they ask SDL for its offscreen
// driver (EGL, no X server needed); with one (make test starts Xvfb when there is none) they
// draw in hidden windows on it. Either way llvmpipe runs without worker threads: the leak
// checker stops every thread at exit, and llvmpipe's pool made that crash now and then, while
// small test frames draw quickly on one thread.

#include <cstdlib>

namespace testsupport {

inline void useSoftwareGl() {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "0", 0);
}

}  // namespace testsupport
