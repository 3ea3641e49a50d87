#pragma once
// AgentStats: the numbers a fighter fights with, each with a counter of how often it has been
// upgraded, and a snapshot of the values the upgrades are measured against.
//
// Cards hold an authored record that is only ever read through Copy(); fighters and the squad
// work on copies, which upgrades change in place. The offer text of an upgrade is written from
// the same numbers, so what a button promises is exactly what the pick then does.
//
// Numbers in offer texts use one fixed culture whatever the device's: "N0", "N1" and "N2" give
// 0, 1 or 2 decimals, rounded to nearest with a midpoint away from zero ("12.5" shows "13"), a
// comma between groups of three digits and a point before the decimals ("1,234.50"); a value
// that rounds to zero shows no minus sign.

#include <memory>
#include <string>

namespace engine {
class AssetReader;
}
class Upgrade;
struct UpgradeInfo;

class AgentStats {
public:
    float MaxHP = 100.0f;
    float Damage = 10.0f;
    float DamageRadius = 0.0f;
    float MovementSpeed = 3.0f;
    float AttackDistance = 8.0f;
    float AttackInterval = 0.2f;
    float Accuracy = 0.3f;

    // The authored stats of a card; every stat must be there, and in the range a fight can use.
    void read(const engine::AssetReader& reader);

    // A working copy: the stats and counters of this record, measured from now on against this
    // record's current values (a copy of a copy measures from where the source had got to).
    AgentStats Copy() const;

    // Applies one pick of `upgrade` in place; a kind no stat follows logs "wrong upgrade type".
    AgentStats& Upgrade(const ::Upgrade& upgrade);
    // Fills the offer's description and level (how often this upgrade was taken before) for
    // `upgradeInfo.upgrade`; changes no stat.
    void SetUpgradeDescription(UpgradeInfo& upgradeInfo) const;

    // "<color=yellow>value code</color><color=green>+ diff</color>", the "+ " only for a
    // positive diff; `format` is "N0", "N1" or "N2".
    static std::string diffString(float value, float diff, const std::string& format, const std::string& variableCode);
    // `value` as "N0", "N1" or "N2" (another format gives two decimals): also the damage numbers
    // that rise from hits.
    static std::string formatNumber(float value, const std::string& format);

private:
    // What upgrades are measured against: the snapshot, or the record itself when it has none
    // (an authored record; nothing upgrades one).
    const AgentStats& base() const { return baseValues ? *baseValues : *this; }

    std::shared_ptr<const AgentStats> baseValues;
    // How often each stat was upgraded; no upgrade changes DamageRadius, so it has no counter.
    int MaxHP_lvl = 0;
    int Damage_lvl = 0;
    int MovementSpeed_lvl = 0;
    int AttackDistance_lvl = 0;
    int AttackInterval_lvl = 0;
    int Accuracy_lvl = 0;
};
