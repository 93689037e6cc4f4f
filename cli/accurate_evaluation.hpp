// The accurate noncentral t functions (nct/accurate/noncentral_t.hpp) as the command line offers them:
// one option each, named as in SciPy, on three texts read like the calculator's fields, with the
// result in the calculator's general format to a chosen number of significant digits.
#pragma once

#include <array>
#include <string_view>

#include "nct/accurate/noncentral_t.hpp"
#include "cli/line_evaluation.hpp"

namespace nct::cli {

// The message where an inverse finds no answer to its full accuracy (also nct-power's).
inline constexpr std::string_view no_accurate_answer_message = "この値の組では精度のある答えが見つかりません";

// What one of the three texts is, which decides how it is read and what a bad text is told.
enum class AccurateInput { t, degrees_of_freedom, delta, probability };

// The three texts a function takes: their names for usage lines and what each one is.
struct AccurateTexts {
  std::string_view names;  // "T DF DELTA"
  std::array<AccurateInput, 3> inputs;
};

inline constexpr AccurateTexts t_df_delta{
    "T DF DELTA", {AccurateInput::t, AccurateInput::degrees_of_freedom, AccurateInput::delta}};
inline constexpr AccurateTexts p_df_delta{
    "P DF DELTA", {AccurateInput::probability, AccurateInput::degrees_of_freedom, AccurateInput::delta}};
inline constexpr AccurateTexts t_df_p{
    "T DF P", {AccurateInput::t, AccurateInput::degrees_of_freedom, AccurateInput::probability}};

struct AccurateFunction {
  std::string_view option;   // "--cdf"
  AccurateTexts texts;
  std::string_view summary;  // one line for --help
  accurate::Result (*compute)(long double, long double, long double) noexcept;
};

inline constexpr std::array accurate_functions{
    AccurateFunction{"--cdf", t_df_delta, "P(T <= t), the lower tail", accurate::lower_tail},
    AccurateFunction{"--sf", t_df_delta, "P(T > t), the upper tail", accurate::upper_tail},
    AccurateFunction{"--logcdf", t_df_delta, "ln P(T <= t), also where the tail is below 1E-4951",
                     accurate::log_lower_tail},
    AccurateFunction{"--logsf", t_df_delta, "ln P(T > t), also where the tail is below 1E-4951",
                     accurate::log_upper_tail},
    AccurateFunction{"--pdf", t_df_delta, "the density f(t)", accurate::density},
    AccurateFunction{"--logpdf", t_df_delta, "ln f(t), also where the density is below 1E-4951",
                     accurate::log_density},
    AccurateFunction{"--quantile", p_df_delta, "t with P(T <= t) = p", accurate::lower_tail_quantile},
    AccurateFunction{"--isf", p_df_delta, "t with P(T > t) = p", accurate::upper_tail_quantile},
    AccurateFunction{"--delta", t_df_p, "delta with P(T <= t; df, delta) = p", accurate::noncentrality},
};

inline constexpr int default_result_digits = 17;
inline constexpr int largest_result_digits = 21;  // enough to give back the same long double

// Reads the three texts, computes `function` in a clean floating-point environment and writes its value with
// `digits` significant digits into `texts`; a text that cannot be used, or a result that does not
// exist, gives a message and no result.
LineEvaluation evaluate_accurate(const AccurateFunction& function, int digits, std::string_view first,
                                 std::string_view second, std::string_view third, LineTexts& texts);

}  // namespace nct::cli
