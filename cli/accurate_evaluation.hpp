// The accurate noncentral t functions (accurate/noncentral_t.hpp) as the command line offers them:
// one option each, named as in SciPy, on three texts read like the calculator's fields, with the
// result in the calculator's general format to a chosen number of significant digits.
#pragma once

#include <array>
#include <string_view>

#include "accurate/noncentral_t.hpp"
#include "cli/line_evaluation.hpp"

namespace nct::cli {

// What one of the three texts is, which decides how it is read and what a bad text is told.
enum class AccurateInput { t, degrees_of_freedom, delta, probability };

struct AccurateFunction {
  std::string_view option;     // "--cdf"
  std::string_view arguments;  // the texts' names in order, "T DF DELTA"
  std::string_view summary;    // one line for --help
  std::array<AccurateInput, 3> inputs;
  accurate::Result (*compute)(long double, long double, long double);
};

inline constexpr std::array accurate_functions{
    AccurateFunction{"--cdf", "T DF DELTA", "P(T <= t), the lower tail",
                     {AccurateInput::t, AccurateInput::degrees_of_freedom, AccurateInput::delta}, accurate::lower_tail},
    AccurateFunction{"--sf", "T DF DELTA", "P(T > t), the upper tail",
                     {AccurateInput::t, AccurateInput::degrees_of_freedom, AccurateInput::delta}, accurate::upper_tail},
    AccurateFunction{"--logcdf", "T DF DELTA", "ln P(T <= t), also where the tail is below 1E-4951",
                     {AccurateInput::t, AccurateInput::degrees_of_freedom, AccurateInput::delta},
                     accurate::log_lower_tail},
    AccurateFunction{"--logsf", "T DF DELTA", "ln P(T > t), also where the tail is below 1E-4951",
                     {AccurateInput::t, AccurateInput::degrees_of_freedom, AccurateInput::delta},
                     accurate::log_upper_tail},
    AccurateFunction{"--pdf", "T DF DELTA", "the density f(t)",
                     {AccurateInput::t, AccurateInput::degrees_of_freedom, AccurateInput::delta}, accurate::density},
    AccurateFunction{"--quantile", "P DF DELTA", "t with P(T <= t) = p",
                     {AccurateInput::probability, AccurateInput::degrees_of_freedom, AccurateInput::delta},
                     accurate::lower_tail_quantile},
    AccurateFunction{"--isf", "P DF DELTA", "t with P(T > t) = p",
                     {AccurateInput::probability, AccurateInput::degrees_of_freedom, AccurateInput::delta},
                     accurate::upper_tail_quantile},
    AccurateFunction{"--delta", "T DF P", "delta with P(T <= t; df, delta) = p",
                     {AccurateInput::t, AccurateInput::degrees_of_freedom, AccurateInput::probability},
                     accurate::noncentrality},
};

inline constexpr int default_result_digits = 17;
inline constexpr int largest_result_digits = 21;  // enough to give back the same long double

// Reads the three texts, computes `function` in a clean floating-point environment and writes its value with
// `digits` significant digits; a text that cannot be used, or a result that does not exist, gives a
// message and no result.
LineEvaluation evaluate_accurate(const AccurateFunction& function, int digits, std::string_view first,
                                 std::string_view second, std::string_view third);

}  // namespace nct::cli
