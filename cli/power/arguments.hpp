// The command line of nct-power:
//
//   nct-power [SETTINGS] [--digits N] --n N --d D [--alpha A] [--power P]   three of n, d, alpha,
//                                                                           power: the fourth solved
//   nct-power [SETTINGS] [--digits N] --n N --ci T [--level L]              intervals for delta and d
//   nct-power [SETTINGS] [--digits N] [--solve WHAT] --batch                one solve a line
//   nct-power --help | --version
//
// SETTINGS: --design one-sample|paired|two-sample (default one-sample), --alternative
// two-sided|greater|less (default two-sided), and for two samples --n2 N2 or --ratio K (n2 = K n1,
// default 1). Every option takes the next argument as its value, whatever it looks like ("--d -0.5").
// Of n, d, alpha and power exactly one is left out and solved; when alpha and one other are left
// out, alpha is 0.05 (as in R's power.t.test) and the other is solved. --batch reads the three
// quantities WHAT does not name from each line (--solve power: N D ALPHA; n: D ALPHA POWER;
// d: N ALPHA POWER; alpha: N D POWER; interval: N T LEVEL). Values are read when evaluated, so a
// text that is not a number is an input error, not a usage error.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "nct/power/power_analysis.hpp"

namespace nct::cli {

enum class PowerSolve { power, n, d, alpha, interval };

// The design settings shared by every evaluation of one invocation.
struct PowerSettings {
  power::Design design = power::Design::one_sample;
  power::Alternative alternative = power::Alternative::two_sided;
  std::optional<std::string_view> n2;     // --n2
  std::optional<std::string_view> ratio;  // --ratio
  int digits = 0;                         // --digits, 0 when not given
};

struct PowerInvocation {
  enum class Action { evaluate_one, evaluate_batch, show_help, show_version, usage_error };
  Action action = Action::usage_error;
  PowerSettings settings;
  PowerSolve solve = PowerSolve::power;
  std::optional<std::string_view> n, d, alpha, power, t, level;  // evaluate_one
  std::string problem;                                            // usage_error: one line
};

// `arguments` without the program name.
PowerInvocation parse_power_arguments(std::span<const char* const> arguments);

}  // namespace nct::cli
