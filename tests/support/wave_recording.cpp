/*
 * Measures peaks in recorded WAV files and manages the folder that a test shares with its
 * recording children. The parent's constructor puts the folder in the environment; a child finds
 * it there, and recordInto() points OpenAL Soft at a numbered file in it. Back in the parent,
 * peaks() reads the files by the same numbers, so it must run before the destructor removes the
 * folder.
 */
#include "tests/support/wave_recording.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

namespace {

constexpr const char* kFolderVariable = "RINGSQUAD_WAVE_RECORDINGS";

std::uint32_t le(const std::vector<char>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    // Goes from the highest byte down, so the bytes 34 12 give 0x1234; the cast keeps a negative
    // char from sign-extending over the rest.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

}  // namespace

bool readPeaks(const std::filesystem::path& file, Peaks& out) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return false;
    std::uint32_t format = 0, channels = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = le(b, at + 4, 4);
        const std::size_t body = at + 8;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && body + 16 <= b.size()) {
            format = le(b, body, 2);
            channels = le(b, body + 2, 2);
            bits = le(b, body + 14, 2);
            // The extensible format keeps its real code in the first two bytes of the subformat
            // GUID, 24 bytes into the chunk.
            if (format == 0xFFFE && body + 26 <= b.size()) format = le(b, body + 24, 2);  // extensible
        } else if (std::memcmp(b.data() + at, "data", 4) == 0 && channels == 2) {
            // Clamped to the file, so a data size larger than what was written still reads just
            // the whole frames present.
            const std::size_t end = std::min(b.size(), body + size);
            const std::size_t frame = 2 * bits / 8;
            for (std::size_t f = body; f + frame <= end; f += frame) {
                float s[2];
                for (std::size_t c = 0; c < 2; ++c) {
                    const std::size_t p = f + c * bits / 8;
                    if (format == 3 && bits == 32) {
                        const std::uint32_t raw = le(b, p, 4);
                        std::memcpy(&s[c], &raw, 4);
                    } else if (format == 1 && bits == 16) {
                        s[c] = static_cast<float>(static_cast<std::int16_t>(le(b, p, 2))) / 32768.0f;
                    } else {
                        return false;
                    }
                }
                out.left = std::max(out.left, std::abs(s[0]));
                out.right = std::max(out.right, std::abs(s[1]));
            }
            return true;
        }
        // RIFF chunks are padded to even length: a size of 5 moves on by 6 past the header.
        at = body + size + (size & 1u);
    }
    return false;
}

WaveRecordings::WaveRecordings() {
    if (const char* dir = std::getenv(kFolderVariable)) {
        dir_ = dir;
        return;
    }
    // Only the process that makes the folder fills owned_, so a child's destructor leaves both
    // folder and variable alone.
    dir_ = owned_.emplace("ringsquad-wave").path();
    ::setenv(kFolderVariable, dir_.c_str(), 1);
}

WaveRecordings::~WaveRecordings() {
    if (owned_) ::unsetenv(kFolderVariable);
}

std::filesystem::path WaveRecordings::file(int index) const { return dir_ / (std::to_string(index) + ".wav"); }

void WaveRecordings::recordInto(int index) const {
    const std::filesystem::path conf = dir_ / (std::to_string(index) + ".conf");
    std::ofstream(conf) << "[wave]\nfile = " << file(index).string() << "\n";
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
}

std::optional<std::vector<Peaks>> WaveRecordings::peaks(int count) const {
    std::vector<Peaks> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        if (!readPeaks(file(i), out[static_cast<std::size_t>(i)])) return std::nullopt;
    return out;
}

}  // namespace testsupport
