// Both tails of the noncentral t against the high-precision reference table
// (tests/data/accurate_reference.tsv, mpmath, each value agreed by two methods), for
//   the accurate routines: lower_tail, upper_tail and their logarithms;
//   the calculator's method: P = noncentral_t_probability (its messages kept from the user, as the
//     accuracy grid does) and 1 - P, the upper tail a user of it gets;
//   Boost.Math's noncentral t in long double and in double: cdf and cdf(complement(...));
//   where a second file is given, SciPy's nct.cdf and nct.sf at the same points (written by
//     tools/accuracy/scipy_peer.py: t,df,delta,lower,upper with the table's texts).
// Writes one CSV row per (point, tail, method) on standard output and, on standard error, a Markdown
// table per region: how many values, the largest and median relative error, how many are off by more
// than 1e-15 and 1e-6, and how many gave no usable number. Then a table of the accurate tails within
// the normal long double range by the method that answers them (accurate/method_choice.hpp): how many,
// the largest and the median relative error, and where the largest is.
//   build/tools/accuracy/nct_reference_comparison tests/data/accurate_reference.tsv [scipy.csv] > build/reference.csv
// (scripts/accuracy-report.sh runs it so and draws docs/accuracy-reference.png from the CSV).
#include "accurate/method_choice.hpp"
#include "nct/accurate/noncentral_t.hpp"
#include "tools/accuracy/accuracy_grid.hpp"

#include <boost/math/distributions/non_central_t.hpp>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Tail { lower, upper };

constexpr long double ln10 = 2.302585092994045684017991454684364208L;

struct ReferencePoint {
  std::string t_text, df_text, delta_text;
  long double t, df, delta;
  std::array<long double, 2> value;      // lower, upper (0 where below the long double range)
  std::array<long double, 2> log_value;  // their natural logarithms
  std::array<long double, 2> scipy{NAN, NAN};  // SciPy's lower and upper tail, where given
};

std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::istringstream stream(line);
  for (std::string field; std::getline(stream, field, separator);) {
    fields.push_back(field);
  }
  return fields;
}

std::vector<ReferencePoint> read_reference(const char* path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path);
    std::exit(2);
  }
  std::vector<ReferencePoint> points;
  std::map<std::string, std::size_t> column;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    const std::vector<std::string> fields = split(line, '\t');
    if (column.empty()) {  // the header: t df delta lower upper log_lower log_upper ...
      for (std::size_t i = 0; i < fields.size(); ++i) {
        column[fields[i]] = i;
      }
      continue;
    }
    const auto number = [&](const char* name) { return std::strtold(fields.at(column.at(name)).c_str(), nullptr); };
    points.push_back({fields.at(column.at("t")), fields.at(column.at("df")), fields.at(column.at("delta")),
                      number("t"), number("df"), number("delta"), {number("lower"), number("upper")},
                      {number("log_lower"), number("log_upper")}});
  }
  return points;
}

// Adds SciPy's values from `path` to the points with the same three texts; false if unreadable.
bool read_scipy(const char* path, std::vector<ReferencePoint>& points) {
  std::ifstream in(path);
  std::map<std::string, std::array<long double, 2>> values;
  std::string line;
  if (!in || !std::getline(in, line)) {  // the header: t,df,delta,lower,upper
    return false;
  }
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = split(line, ',');
    if (fields.size() == 5) {
      values[fields[0] + " " + fields[1] + " " + fields[2]] = {std::strtold(fields[3].c_str(), nullptr),
                                                               std::strtold(fields[4].c_str(), nullptr)};
    }
  }
  for (ReferencePoint& p : points) {
    const auto found = values.find(p.t_text + " " + p.df_text + " " + p.delta_text);
    if (found != values.end()) {
      p.scipy = found->second;
    }
  }
  return true;
}

// What a method gave for one tail: a number, or none (and why).
struct Answer {
  long double value;
  const char* failure;  // nullptr when value is a number the method stands by
};

enum class Kind { probability_long_double, probability_double, logarithm };

struct Method {
  const char* name;
  Kind kind;
  Answer (*evaluate)(const ReferencePoint&, Tail);
};

Answer from_result(nct::accurate::Result r) { return {r.value, r.status == nct::accurate::Status::ok ? nullptr : "status"}; }

Answer accurate_tail(const ReferencePoint& p, Tail tail) {
  return from_result(tail == Tail::lower ? nct::accurate::lower_tail(p.t, p.df, p.delta)
                                         : nct::accurate::upper_tail(p.t, p.df, p.delta));
}

Answer accurate_log_tail(const ReferencePoint& p, Tail tail) {
  return from_result(tail == Tail::lower ? nct::accurate::log_lower_tail(p.t, p.df, p.delta)
                                         : nct::accurate::log_upper_tail(p.t, p.df, p.delta));
}

Answer calculator_tail(const ReferencePoint& p, Tail tail) {
  const auto result = nct::accuracy::calculator_probability(p.t, p.df, p.delta);
  const long double value = tail == Tail::lower ? result.value : 1 - result.value;
  return {value, result.outcome == nct::accuracy::Outcome::converged ? nullptr
                                                                      : nct::accuracy::outcome_name(result.outcome)};
}

template <typename Real>
Answer boost_tail(const ReferencePoint& p, Tail tail) {
  try {
    const nct::platform::PreservedFloatingPointEnvironment preserved;
    const boost::math::non_central_t_distribution<Real> distribution(static_cast<Real>(p.df),
                                                                      static_cast<Real>(p.delta));
    const Real t = static_cast<Real>(p.t);
    const Real value = tail == Tail::lower ? boost::math::cdf(distribution, t)
                                           : boost::math::cdf(boost::math::complement(distribution, t));
    return {value, nullptr};
  } catch (const std::exception&) {
    return {NAN, "exception"};
  }
}

Answer scipy_tail(const ReferencePoint& p, Tail tail) {
  const long double value = p.scipy[static_cast<std::size_t>(tail)];
  return {value, std::isnan(value) ? "no value" : nullptr};
}

constexpr std::array<Method, 6> methods{{
    {"accurate", Kind::probability_long_double, accurate_tail},
    {"accurate_log", Kind::logarithm, accurate_log_tail},
    {"calculator", Kind::probability_long_double, calculator_tail},
    {"boost_long_double", Kind::probability_long_double, boost_tail<long double>},
    {"boost_double", Kind::probability_double, boost_tail<double>},
    {"scipy", Kind::probability_double, scipy_tail},  // only where a SciPy file is given
}};

// Regions by the size of the reference tail and by the parameters; the last one holds every value.
constexpr std::array<const char*, 6> region_names{
    "tail >= 1e-15, |delta| < 9.5, df <= 1e4",
    "tail >= 1e-15, |delta| >= 9.5 or df > 1e4",
    "1e-15 > tail >= 2.2e-308 (double range)",
    "2.2e-308 > tail >= 3.4e-4932 (long double range only)",
    "tail < 3.4e-4932 (logarithm only)",
    "all values",
};
constexpr std::size_t all_regions = region_names.size() - 1;

std::size_t region_of(const ReferencePoint& p, Tail tail) {
  const long double log10_tail = p.log_value[static_cast<std::size_t>(tail)] / ln10;
  if (log10_tail >= -15) {
    return std::fabs(p.delta) < 9.5L && p.df <= 1e4L ? 0 : 1;
  }
  if (log10_tail >= std::log10(static_cast<long double>(DBL_MIN))) {
    return 2;
  }
  return log10_tail >= std::log10(LDBL_MIN) ? 3 : 4;
}

struct Sample {
  long double relative_error;  // NaN when the method gave no usable number
  const ReferencePoint* point;
};

struct Tally {
  std::vector<Sample> samples;
  std::map<std::string, int> failures;  // why -> how many
};

// "0", or "23: 19 no_convergence, 2 betain_limit, 2 zero or negative".
std::string failure_text(const std::map<std::string, int>& failures) {
  int total = 0;
  std::string reasons;
  for (const auto& [why, count] : failures) {
    total += count;
    reasons += (reasons.empty() ? "" : ", ") + std::to_string(count) + " " + why;
  }
  return total == 0 ? "0" : std::to_string(total) + ": " + reasons;
}

std::string tail_name(Tail tail) { return tail == Tail::lower ? "lower" : "upper"; }

// The method that answers the tail: P(T > t) is P(T <= -t; df, -delta).
nct::accurate::detail::Method answering_method(const ReferencePoint& p, Tail tail) {
  return tail == Tail::lower ? nct::accurate::detail::lower_tail_by_method(p.t, p.df, p.delta).method
                             : nct::accurate::detail::lower_tail_by_method(-p.t, p.df, -p.delta).method;
}

void print_errors_by_method(const std::vector<ReferencePoint>& points) {
  std::map<nct::accurate::detail::Method, std::vector<Sample>> by_method;
  for (const ReferencePoint& p : points) {
    for (const Tail tail : {Tail::lower, Tail::upper}) {
      const long double expected = p.value[static_cast<std::size_t>(tail)];
      if (expected >= LDBL_MIN) {
        const long double error = std::fabs(accurate_tail(p, tail).value - expected) / expected;
        by_method[answering_method(p, tail)].push_back({error, &p});
      }
    }
  }
  std::fprintf(stderr, "\n**accurate tails >= 3.4e-4932 by the method that answers them**\n\n");
  std::fprintf(stderr, "| method | tails | max rel. error | median | worst at (t, df, delta) |\n"
                       "|---|---:|---:|---:|---|\n");
  for (auto& [method, samples] : by_method) {
    std::sort(samples.begin(), samples.end(),
              [](const Sample& a, const Sample& b) { return a.relative_error < b.relative_error; });
    const ReferencePoint& worst = *samples.back().point;
    std::fprintf(stderr, "| %s | %zu | %.2Lg | %.2Lg | %s, %s, %s |\n",
                 std::string(nct::accurate::detail::method_name(method)).c_str(), samples.size(),
                 samples.back().relative_error, samples[samples.size() / 2].relative_error, worst.t_text.c_str(),
                 worst.df_text.c_str(), worst.delta_text.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s REFERENCE_TABLE [SCIPY_CSV]\n", argv[0]);
    return 2;
  }
  std::vector<ReferencePoint> points = read_reference(argv[1]);
  const bool with_scipy = argc == 3;
  if (with_scipy && !read_scipy(argv[2], points)) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 2;
  }
  // (region, method and tail) -> samples
  std::map<std::pair<std::size_t, std::string>, Tally> tallies;
  std::printf("t,df,delta,tail,method,log10_reference,value,relative_error,failure\n");
  for (const ReferencePoint& p : points) {
    for (const Tail tail : {Tail::lower, Tail::upper}) {
      const auto index = static_cast<std::size_t>(tail);
      const std::size_t region = region_of(p, tail);
      for (const Method& method : methods) {
        if (method.evaluate == scipy_tail && !with_scipy) {
          continue;
        }
        const long double expected = method.kind == Kind::logarithm ? p.log_value[index] : p.value[index];
        const long double smallest =
            method.kind == Kind::probability_double ? static_cast<long double>(DBL_MIN) : LDBL_MIN;
        if (std::fabs(expected) < smallest) {
          continue;  // outside the method's type: compared through the logarithm or not at all
        }
        Answer answer = method.evaluate(p, tail);
        if (answer.failure == nullptr && !std::isfinite(answer.value)) {
          answer.failure = "not finite";
        } else if (answer.failure == nullptr && method.kind != Kind::logarithm && answer.value <= 0) {
          answer.failure = "zero or less";
        }
        const long double error =
            answer.failure != nullptr ? NAN : std::fabs(answer.value - expected) / std::fabs(expected);
        const std::string series = std::string(method.name) + " " + tail_name(tail);
        for (const std::size_t tallied : {region, all_regions}) {
          Tally& tally = tallies[{tallied, series}];
          tally.samples.push_back({error, &p});
          if (answer.failure != nullptr) {
            ++tally.failures[answer.failure];
          }
        }
        std::printf("%s,%s,%s,%s,%s,%.6Lf,%.21Lg,%.3Lg,%s\n", p.t_text.c_str(), p.df_text.c_str(), p.delta_text.c_str(),
                    tail_name(tail).c_str(), method.name, p.log_value[index] / ln10, answer.value, error,
                    answer.failure != nullptr ? answer.failure : "");
      }
    }
  }

  std::fprintf(stderr, "%zu reference points\n", points.size());
  for (std::size_t region = 0; region < region_names.size(); ++region) {
    std::fprintf(stderr, "\n**%s**\n\n", region_names[region]);
    std::fprintf(stderr,
                 "| method, tail | values | max rel. error | median | > 1e-15 | > 1e-6 | no number | worst at (t, df, "
                 "delta) |\n|---|---:|---:|---:|---:|---:|---:|---|\n");
    for (const Method& method : methods) {
      for (const Tail tail : {Tail::lower, Tail::upper}) {
        const std::string series = std::string(method.name) + " " + tail_name(tail);
        const auto found = tallies.find({region, series});
        if (found == tallies.end()) {
          continue;
        }
        const Tally& tally = found->second;
        std::vector<long double> errors;
        const Sample* worst = nullptr;
        for (const Sample& s : tally.samples) {
          if (!std::isnan(s.relative_error)) {
            errors.push_back(s.relative_error);
            if (worst == nullptr || s.relative_error > worst->relative_error) {
              worst = &s;
            }
          }
        }
        std::sort(errors.begin(), errors.end());
        const auto above = [&errors](long double bound) {
          return std::count_if(errors.begin(), errors.end(), [bound](long double e) { return e > bound; });
        };
        const long double median = errors.empty() ? NAN : errors[errors.size() / 2];
        std::fprintf(stderr, "| %s | %zu | %.2Lg | %.2Lg | %td | %td | %s | %s |\n", series.c_str(), tally.samples.size(),
                     errors.empty() ? NAN : errors.back(), median, above(1e-15L), above(1e-6L),
                     failure_text(tally.failures).c_str(),
                     worst == nullptr ? "" : (worst->point->t_text + ", " + worst->point->df_text + ", " + worst->point->delta_text).c_str());
      }
    }
  }
  print_errors_by_method(points);
  return 0;
}
