#include "cli/power/arguments.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace nct::cli {
namespace {

constexpr int largest_digits = 21;

// Pairs a spelling with its value. One table serves both choose and choice_list, so an error
// message lists exactly the spellings that are accepted.
template <class Value>
struct Choice {
  std::string_view text;
  Value value;
};

template <class Value>
constexpr Choice<Value> named(Value value, std::string_view (*name)(Value) noexcept) {
  return {name(value), value};
}

constexpr std::array designs{named(power::Design::one_sample, power::design_name),
                             named(power::Design::paired, power::design_name),
                             named(power::Design::two_sample, power::design_name)};
constexpr std::array alternatives{named(power::Alternative::two_sided, power::alternative_name),
                                  named(power::Alternative::greater, power::alternative_name),
                                  named(power::Alternative::less, power::alternative_name)};
constexpr std::array solves{Choice<PowerSolve>{"power", PowerSolve::power}, Choice<PowerSolve>{"n", PowerSolve::n},
                            Choice<PowerSolve>{"d", PowerSolve::d}, Choice<PowerSolve>{"alpha", PowerSolve::alpha},
                            Choice<PowerSolve>{"interval", PowerSolve::interval}};

// The whole text has to match, letter case included: "paired" is found, "Paired" or "pair" gives
// nothing.
template <class Value, std::size_t count>
std::optional<Value> choose(const std::array<Choice<Value>, count>& choices, std::string_view text) {
  const auto found = std::find_if(choices.begin(), choices.end(), [&](const auto& c) { return c.text == text; });
  return found == choices.end() ? std::nullopt : std::optional<Value>(found->value);
}

template <class Value, std::size_t count>
std::string choice_list(const std::array<Choice<Value>, count>& choices) {
  std::string list;
  for (const auto& choice : choices) {
    list.append(list.empty() ? "" : ", ").append(choice.text);
  }
  return list;
}

// Gives 0 for anything but a whole number in range, which works as the failure mark because 0 is
// itself out of range: "17" gives 17, while "22", "5x" and an empty text give 0.
int read_digits(std::string_view text) {
  int digits = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), digits);
  return error == std::errc{} && end == text.data() + text.size() && digits >= 1 && digits <= largest_digits ? digits
                                                                                                            : 0;
}

}  // namespace

PowerInvocation parse_power_arguments(std::span<const char* const> arguments) {
  PowerInvocation invocation;
  PowerSettings& settings = invocation.settings;
  std::optional<std::string_view> design_text;
  std::optional<std::string_view> alternative_text;
  std::optional<std::string_view> solve_text;
  std::optional<std::string_view> digits_text;
  const std::array<std::pair<std::string_view, std::optional<std::string_view>*>, 13> valued{{
      {"--n", &invocation.n},
      {"--d", &invocation.d},
      {"--alpha", &invocation.alpha},
      {"--power", &invocation.power},
      {"--ci", &invocation.t},
      {"--level", &invocation.level},
      {"--n2", &settings.n2},
      {"--ratio", &settings.ratio},
      {"--design", &design_text},
      {"--alternative", &alternative_text},
      {"--solve", &solve_text},
      {"--digits", &digits_text},
      {"--batch", nullptr},
  }};
  bool batch = false;
  const auto fail = [&](std::string problem) {
    invocation.action = PowerInvocation::Action::usage_error;
    invocation.problem = std::move(problem);
    return invocation;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument(arguments[i]);
    if (argument == "--help" || argument == "--version") {
      invocation.action = argument == "--help" ? PowerInvocation::Action::show_help
                                               : PowerInvocation::Action::show_version;
      return invocation;
    }
    const auto* const option = std::find_if(valued.begin(), valued.end(), [&](const auto& o) { return o.first == argument; });
    if (option == valued.end()) {
      return fail(argument.starts_with("-") && argument.size() > 1 && !(argument[1] >= '0' && argument[1] <= '9')
                      ? std::string("unknown option ").append(argument)
                      : std::string("unexpected argument ").append(argument).append(" (values follow their option)"));
    }
    if (option->second == nullptr) {
      batch = true;
    } else if (option->second->has_value()) {
      return fail(std::string(argument).append(" given twice"));
    } else if (i + 1 == arguments.size()) {
      return fail(std::string(argument).append(" needs a value"));
    } else {
      *option->second = std::string_view(arguments[i + 1]);
      ++i;
    }
  }

  if (design_text) {
    const auto design = choose(designs, *design_text);
    if (!design) {
      return fail("--design takes one of " + choice_list(designs));
    }
    settings.design = *design;
  }
  if (alternative_text) {
    const auto alternative = choose(alternatives, *alternative_text);
    if (!alternative) {
      return fail("--alternative takes one of " + choice_list(alternatives));
    }
    settings.alternative = *alternative;
  }
  if (digits_text) {
    settings.digits = read_digits(*digits_text);
    if (settings.digits == 0) {
      return fail("--digits takes a whole number from 1 to " + std::to_string(largest_digits));
    }
  }
  if (settings.n2 && settings.ratio) {
    return fail("--n2 and --ratio cannot be combined");
  }
  if ((settings.n2 || settings.ratio) && settings.design != power::Design::two_sample) {
    return fail(std::string(settings.n2 ? "--n2" : "--ratio").append(" goes with --design two-sample"));
  }

  if (batch) {
    if (invocation.n || invocation.d || invocation.alpha || invocation.power || invocation.t || invocation.level) {
      return fail("--batch reads the quantities from standard input: name the one to solve with --solve");
    }
    if (solve_text) {
      const auto solve = choose(solves, *solve_text);
      if (!solve) {
        return fail("--solve takes one of " + choice_list(solves));
      }
      invocation.solve = *solve;
    }
    invocation.action = PowerInvocation::Action::evaluate_batch;
    return invocation;
  }
  if (solve_text) {
    return fail("--solve goes with --batch; otherwise the quantity left out is solved");
  }
  if (invocation.t) {
    if (!invocation.n) {
      return fail("--ci needs the sample size --n");
    }
    if (invocation.d || invocation.alpha || invocation.power) {
      return fail("--ci takes --n and --level; --d, --alpha and --power go without it");
    }
    invocation.solve = PowerSolve::interval;
    invocation.action = PowerInvocation::Action::evaluate_one;
    return invocation;
  }
  if (invocation.level) {
    return fail("--level goes with --ci");
  }
  const std::array<std::pair<PowerSolve, bool>, 4> given{{{PowerSolve::n, invocation.n.has_value()},
                                                          {PowerSolve::d, invocation.d.has_value()},
                                                          {PowerSolve::power, invocation.power.has_value()},
                                                          {PowerSolve::alpha, invocation.alpha.has_value()}}};
  const auto missing = std::count_if(given.begin(), given.end(), [](const auto& g) { return !g.second; });
  const bool alpha_defaults = missing == 2 && !invocation.alpha;
  if (missing != 1 && !alpha_defaults) {
    return fail("give three of --n, --d, --alpha and --power (the fourth is solved), or --n and --ci");
  }
  invocation.solve = std::find_if(given.begin(), given.end(), [](const auto& g) { return !g.second; })->first;
  invocation.action = PowerInvocation::Action::evaluate_one;
  return invocation;
}

}  // namespace nct::cli
