#pragma once
// Hearing the real mix: OpenAL Soft's wave writer (ALSOFT_DRIVERS=wave) records what the
// listener hears to a WAV file, which a test then measures.
//
// OpenAL Soft reads its driver settings once per process, at its first use, so each recording
// runs in a child process of its own (a thread-safe death test, which re-runs the test binary
// up to the recording) with the settings in its environment. The recordings of one test share
// a folder that the parent makes and passes on in the environment, so a child finds it instead
// of making (or removing) one of its own.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testsupport {

// The loudest sample of each channel, as a magnitude in [0, 1].
struct Peaks {
    float left = 0.0f, right = 0.0f;
    float loudest() const { return std::max(left, right); }
};

// Peak level per channel of a stereo WAV of 16-bit integers or 32-bit floats; false if the
// file is missing or not such a WAV.
bool readPeaks(const std::filesystem::path& file, Peaks& out);

class WaveRecordings {
public:
    // In the test: makes the folder; in a recording child: finds the test's.
    WaveRecordings();
    // The test's own: forgets the folder (and removes it).
    ~WaveRecordings();
    WaveRecordings(const WaveRecordings&) = delete;
    WaveRecordings& operator=(const WaveRecordings&) = delete;

    // In a child, before the sound device opens: what it plays goes to recording `index`.
    void recordInto(int index) const;
    // In the test: the peaks of recordings 0 to count - 1; none when any of them is missing
    // (no device opened with the wave writer).
    std::optional<std::vector<Peaks>> peaks(int count) const;

private:
    std::filesystem::path file(int index) const;

    std::optional<TempDir> owned_;
    std::filesystem::path dir_;
};

}  // namespace testsupport
