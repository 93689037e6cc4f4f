// The accuracy grid: our probability beside Boost.Math's noncentral t cdf in long double over
// t in [-40, 40], df in [0.1, 1e4] and delta in [-10, 10].
#pragma once

#include "calculator_method/noncentral_t.hpp"
#include "platform/floating_point_guard.hpp"
#include "platform/message_channel.hpp"

#include <boost/math/distributions/non_central_t.hpp>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nct::accuracy {

inline constexpr std::array<long double, 33> grid_t{-40, -30, -20, -15, -10, -7, -5, -4, -3, -2.5L, -2,
                                                    -1.5L, -1, -0.5L, -0.1L, 0, 0.1L, 0.5L, 1, 1.5L, 2, 2.5L,
                                                    3, 4, 5, 7, 10, 15, 20, 25, 30, 35, 40};
inline constexpr std::array<long double, 11> grid_df{0.1L, 0.5L, 1, 2, 3, 5, 10, 30, 100, 1000, 10000};
inline constexpr int delta_steps = 41;  // -10, -9.5, ..., 10

enum class Outcome { converged, no_convergence, betain_limit, fault };

inline const char* outcome_name(Outcome outcome) {
  switch (outcome) {
    case Outcome::converged:
      return "converged";
    case Outcome::no_convergence:
      return "no_convergence";
    case Outcome::betain_limit:
      return "betain_limit";
    case Outcome::fault:
      break;
  }
  return "fault";
}

struct Comparison {
  long double t, df, delta;
  long double ours;
  std::optional<long double> peer;  // nothing where Boost.Math gave up
  Outcome outcome;

  long double absolute_difference() const { return peer ? std::fabs(ours - *peer) : NAN; }
  long double relative_difference() const {
    return peer && *peer != 0 ? std::fabs(ours - *peer) / std::fabs(*peer) : NAN;
  }
  // Boost.Math's long double cdf loses its relative accuracy in the far left tail.
  bool peer_relative_accuracy_known() const {
    return peer && !(t < 0 && delta >= 3 && *peer < 1e-17L) && *peer >= 1e-300L;
  }
};

// The calculator's probability with its messages kept from the user: the value and how it ended.
struct CalculatorResult {
  long double value;
  Outcome outcome;
};

inline CalculatorResult calculator_probability(long double t, long double df, long double delta) {
  class Messages final : public platform::MessageReceiver {
   public:
    void show_message(std::string_view text) override { last = std::string(text); }
    std::string last;
  } messages;
  const platform::MessageRoute route(messages);
  CalculatorResult result{0, Outcome::converged};
  try {
    const platform::FloatingPointGuard guard;
    result.value = calculator_method::noncentral_t_probability(t, df, delta);
    platform::FloatingPointGuard::raise_pending_fault();
    if (messages.last.starts_with("betain")) {
      result.outcome = Outcome::betain_limit;
    } else if (!messages.last.empty()) {
      result.outcome = Outcome::no_convergence;
    }
  } catch (const platform::FloatingPointFault&) {
    result.outcome = Outcome::fault;
  }
  return result;
}

inline Comparison compare(long double t, long double df, long double delta) {
  const CalculatorResult calculator = calculator_probability(t, df, delta);
  Comparison c{t, df, delta, calculator.value, std::nullopt, calculator.outcome};
  try {
    const platform::PreservedFloatingPointEnvironment preserved;  // Boost's flags stay with Boost
    const boost::math::non_central_t_distribution<long double> peer(df, delta);
    c.peer = boost::math::cdf(peer, t);
  } catch (const std::exception&) {
    c.peer.reset();
  }
  return c;
}

// The whole grid, or every `stride`-th point of it.
inline std::vector<Comparison> compare_grid(std::size_t stride = 1) {
  std::vector<Comparison> comparisons;
  std::size_t index = 0;
  for (const long double df : grid_df) {
    for (int step = 0; step < delta_steps; ++step) {
      const int half_steps = step - (delta_steps - 1) / 2;  // whole steps of 1/2 from delta = 0
      const long double delta = static_cast<long double>(half_steps) / 2;
      for (const long double t : grid_t) {
        if (index++ % stride == 0) {
          comparisons.push_back(compare(t, df, delta));
        }
      }
    }
  }
  return comparisons;
}

}  // namespace nct::accuracy
