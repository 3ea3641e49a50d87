#include "app/command_line.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <string_view>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

namespace {

// The value as typed, short enough for one line: a 300-digit number is no clearer in full.
std::string asTyped(std::string_view text) {
    constexpr std::size_t kShown = 24;
    return text.size() <= kShown ? fmt::format("\"{}\"", text) : fmt::format("\"{}...\"", text.substr(0, kShown));
}

bool allDigits(std::string_view text) {
    // Without this an empty value would pass the loop, and wholeNumber would read it as 0.
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Digits only, read as decimal (a leading zero is not octal), refused past `max`.
std::optional<std::uint64_t> wholeNumber(std::string_view text, std::uint64_t max) {
    if (!allDigits(text)) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so the new value cannot pass `max` or wrap round. With max
        // 100, "101" reaches value 10 and digit 1: (100 - 1) / 10 is 9, so it is refused, while
        // "100" gives 10 and passes. The subtraction is unsigned and needs a `max` of at least 9.
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// "90", "2.5", ".5" or "2.": digits with at most one decimal point, read the same whatever the
// locale; no sign, exponent, hex, "inf" or "nan".
std::optional<double> decimalNumber(std::string_view text) {
    const std::size_t point = text.find('.');
    // Without a point, find gives npos and substr takes the whole text: "90" is all whole part,
    // with an empty fraction.
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    // A second point ends up in the fraction, so "1.2.3" fails on "2.3". One side may be empty, as
    // in ".5", since the check above has ruled out both.
    if ((!whole.empty() && !allDigits(whole)) || (!fraction.empty() && !allDigits(fraction))) return std::nullopt;
    std::istringstream in{std::string(text)};
    // A new stream takes the global locale, whose decimal separator may be a comma; the classic
    // one reads a point.
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> value;
    // Digits alone can still be too large for a double, as 400 nines are; the stream then reports
    // failure.
    if (in.fail() || !std::isfinite(value)) return std::nullopt;
    return value;
}

[[noreturn]] void refuse(const std::string& flag, const std::string& takes, const std::string& text) {
    throw CLI::ValidationError(flag, fmt::format("takes {}, not {}", takes, asTyped(text)));
}

// A flag whose value is a whole number from `least` to `most`, stored into `target`.
template <class T>
void addWholeNumber(CLI::App& cli, const std::string& flag, T& target, std::uint64_t least, std::uint64_t most,
                    const std::string& help) {
    // The callback runs during the parse, after this function has returned: flag and limits are
    // therefore copied, and `target`, held by reference, must outlive the parse.
    cli.add_option_function<std::string>(
           flag,
           [&target, flag, least, most](const std::string& text) {
               const std::optional<std::uint64_t> value = wholeNumber(text, most);
               if (!value || *value < least) refuse(flag, fmt::format("a whole number from {} to {}", least, most), text);
               // The range check has passed, so the cast keeps the value as long as `most` fits in
               // T.
               target = static_cast<T>(*value);
           },
           help)
        ->type_name("N");
}

}  // namespace

std::optional<int> parseCommandLine(int argc, const char* const* argv, const std::string& sceneNames, AppOptions& options,
                                    std::ostream& out, std::ostream& err) {
    CLI::App cli{"Ring Squad: steer a squad of soldiers through waves of enemies."};
    cli.add_flag("--headless", options.headless, "Run without a window, sound or GL, at a fixed frame step, as fast as possible");
    cli.add_option_function<std::string>(
           "--seconds",
           [&options](const std::string& text) {
               const std::optional<double> seconds = decimalNumber(text);
               if (!seconds || *seconds <= 0.0) refuse("--seconds", "a number of seconds above 0, such as 90 or 2.5", text);
               options.seconds = *seconds;
           },
           "Stop after this much game time")
        ->type_name("SECONDS");
    addWholeNumber(cli, "--frames", options.frames, 1, static_cast<std::uint64_t>(std::numeric_limits<long>::max()),
                   "Stop after this many frames");
    addWholeNumber(cli, "--seed", options.seed, 0, std::numeric_limits<std::uint64_t>::max(),
                   "Seed of the run's random numbers (same seed, same run)");
    cli.add_option("--trace", options.traceFile, "Write one JSON line per game event to FILE (see docs/trace.md)");
    cli.add_option("--data-dir", options.dataDir, "Folder of the saved progress (default: $XDG_DATA_HOME/ringsquad)");
    cli.add_option("--assets", options.assetsDir, "Folder of the game's assets (default: the build's own)");
    cli.add_option("--scene", options.scene, "Start in a debug scene instead of the game: " + sceneNames);
    cli.add_option("--screenshot", options.screenshotFile,
                   "Draw without showing a window and save the last frame (--frames N, default 1) as a PNG")
        ->excludes("--headless");
    cli.add_flag("--autoplay", options.autoplay, "Let a bot play, with a finger on the joystick and one for the buttons");
    addWholeNumber(cli, "--levels", options.levels, 1, 1'000'000,
                   "With --autoplay: print a line per level and stop after N levels");
    cli.add_option("--shots", options.shotsDir,
                   "Save pictures of the fight, a choice panel and the result into DIR (needs GL; drawn hidden)")
        ->type_name("DIR")
        ->excludes("--screenshot");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e, out, err);
    }
    // Counting levels is the bot's: without it a level ends only when a person plays it out.
    if (options.levels > 0 && !options.autoplay) {
        err << "--levels needs --autoplay: only the bot plays levels out on its own\n";
        return 2;
    }
    // The debug scenes hold no level: the bot would wait for the end of one forever.
    if (options.levels > 0 && !options.scene.empty()) {
        err << "--levels does not go with --scene: only the game has levels to end\n";
        return 2;
    }
    // An empty folder would quietly mean the default one, the player's real saved game.
    if (cli.count("--data-dir") > 0 && options.dataDir.empty()) {
        err << "--data-dir takes a folder, not an empty name\n";
        return 2;
    }
    if (!options.shotsDir.empty() && !options.autoplay) {
        err << "--shots needs --autoplay: the pictures are of what the bot plays\n";
        return 2;
    }
    return std::nullopt;
}
