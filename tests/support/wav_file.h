#pragma once
// Reads back a WAV that OpenAL Soft's wave writer recorded (ALSOFT_DRIVERS=wave), so a test can
// measure what a listener heard.

#include <algorithm>
#include <filesystem>

namespace testsupport {

// The loudest sample of each channel, as a magnitude in [0, 1].
struct Peaks {
    float left = 0.0f, right = 0.0f;
    float loudest() const { return std::max(left, right); }
};

// Peak level per channel of a stereo WAV of 16-bit integers or 32-bit floats; false if the
// file is missing or not such a WAV.
bool readPeaks(const std::filesystem::path& file, Peaks& out);

}  // namespace testsupport
