#include "game/combat/agent_stats.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "engine/assets/asset_reader.h"
#include "engine/core/log.h"
#include "game/progression/upgrade.h"
#include "game/progression/upgrade_info.h"

namespace {

// A stat a data file gives, refused below `least` (or at it, when `least` itself is not allowed).
float readStat(const engine::AssetReader& reader, const char* field, float least, bool leastAllowed) {
    const float value = reader.getFloat(field);
    if (value < least || (!leastAllowed && value == least))
        reader.fail(field, fmt::format("must be {} {}, not {}", leastAllowed ? "at least" : "more than", least, value));
    return value;
}

// The digits of |value| with `decimals` decimals, a midpoint rounded away from zero as a
// person rounds ("12.5" gives "13"). The float is written out exactly first (a float has at
// most 149 decimals), so 2.675f, stored as 2.67499995..., still gives "2.67". The exact form
// is written into the buffer's own inline room, so the number of a hit costs no allocation.
std::string roundedDigits(float value, int decimals) {
    // Whole numbers, as every damage number is shown, without the long form: below 2^23 a float
    // less its whole part is exact, so the half is told exactly; from 2^23 on a float is whole.
    if (const float a = std::abs(value); decimals == 0 && a < 9.0e18f) {
        const float whole = std::floor(a);
        return fmt::format("{}", static_cast<std::uint64_t>(whole) + (a - whole >= 0.5f ? 1u : 0u));
    }
    fmt::memory_buffer written;
    fmt::format_to(std::back_inserter(written), "{:.150f}", std::abs(static_cast<double>(value)));
    const std::string_view full(written.data(), written.size());
    const std::size_t point = full.find('.');
    const bool up = full[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
    std::string exact(full.substr(0, decimals > 0 ? point + 1 + static_cast<std::size_t>(decimals) : point));
    for (std::size_t i = exact.size(); up && i-- > 0;) {
        if (exact[i] == '.') continue;
        if (exact[i] != '9') {
            ++exact[i];
            return exact;
        }
        exact[i] = '0';
    }
    return up ? "1" + exact : exact;
}

void logWrongType() { engine::log::warn("wrong upgrade type"); }

}  // namespace

void AgentStats::read(const engine::AssetReader& reader) {
    MaxHP = readStat(reader, "MaxHP", 0.0f, false);
    Damage = readStat(reader, "Damage", 0.0f, true);
    DamageRadius = readStat(reader, "DamageRadius", 0.0f, true);
    MovementSpeed = readStat(reader, "MovementSpeed", 0.0f, false);
    AttackDistance = readStat(reader, "AttackDistance", 0.0f, false);
    AttackInterval = readStat(reader, "AttackInterval", 0.0f, false);
    Accuracy = readStat(reader, "Accuracy", 0.0f, true);
}

AgentStats AgentStats::Copy() const {
    AgentStats copy = *this;
    // The snapshot is this record's numbers as they are now; only its values are ever read.
    auto snapshot = std::make_shared<AgentStats>(*this);
    snapshot->baseValues.reset();
    copy.baseValues = std::move(snapshot);
    return copy;
}

AgentStats& AgentStats::Upgrade(const ::Upgrade& upgrade) {
    const float d = upgrade.upgradeDifference;
    const AgentStats& b = base();
    switch (upgrade.upgradeType) {
        case UpgradeType::Health:
            MaxHP += b.MaxHP * d;
            ++MaxHP_lvl;
            break;
        case UpgradeType::MovementSpeed:
            MovementSpeed += b.MovementSpeed * d;
            ++MovementSpeed_lvl;
            break;
        case UpgradeType::AttackDistance:
            AttackDistance += b.AttackDistance * d;
            ++AttackDistance_lvl;
            break;
        case UpgradeType::Damage:
            Damage += b.Damage * d;
            ++Damage_lvl;
            break;
        case UpgradeType::Accuracy:
            Accuracy += b.Accuracy * d;
            // The counter tells "taken once" from "taken more than once", and no more.
            Accuracy_lvl = std::clamp(Accuracy_lvl, 0, 1) + 1;
            break;
        case UpgradeType::AttackInterval:
            // Compounds on the current interval: each pick shortens it by the same fraction.
            AttackInterval = std::clamp(AttackInterval * (1.0f + d), 0.0f, std::numeric_limits<float>::max());
            ++AttackInterval_lvl;
            break;
        default:
            logWrongType();
    }
    return *this;
}

void AgentStats::SetUpgradeDescription(UpgradeInfo& upgradeInfo) const {
    const float d = upgradeInfo.upgrade->upgradeDifference;
    const AgentStats& b = base();
    const auto describe = [&upgradeInfo](float value, float diff, const char* format, const char* code, int level) {
        upgradeInfo.description = diffString(value, diff, format, code);
        upgradeInfo.level = level;
    };
    switch (upgradeInfo.upgrade->upgradeType) {
        case UpgradeType::Health: return describe(MaxHP, b.MaxHP * d, "N0", "", MaxHP_lvl);
        case UpgradeType::MovementSpeed: return describe(MovementSpeed, b.MovementSpeed * d, "N1", "", MovementSpeed_lvl);
        case UpgradeType::AttackDistance:
            return describe(AttackDistance, b.AttackDistance * d, "N1", "", AttackDistance_lvl);
        case UpgradeType::AttackInterval:
            return describe(AttackInterval, AttackInterval * d, "N2", "sec", AttackInterval_lvl);
        case UpgradeType::Accuracy: return describe(Accuracy, b.Accuracy * d, "N2", "", Accuracy_lvl);
        case UpgradeType::Damage: return describe(Damage, b.Damage * d, "N0", "", Damage_lvl);
        default: logWrongType();
    }
}

std::string AgentStats::diffString(float value, float diff, const std::string& format, const std::string& variableCode) {
    return fmt::format("<color=yellow>{} {}</color><color=green>{}{}</color>", formatNumber(value, format), variableCode,
                       diff > 0.0f ? "+ " : "", formatNumber(diff, format));
}

std::string AgentStats::formatNumber(float value, const std::string& format) {
    int decimals = 2;
    if (format.size() == 2 && format[0] == 'N' && format[1] >= '0' && format[1] <= '9') decimals = format[1] - '0';
    const std::string digits = roundedDigits(value, decimals);
    const std::size_t point = std::min(digits.find('.'), digits.size());
    // "-0.00" is no number a player should read.
    std::string out = value < 0.0f && digits.find_first_not_of("0.") != std::string::npos ? "-" : "";
    for (std::size_t i = 0; i < point; ++i) {
        if (i > 0 && (point - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out.append(digits, point);
}
