// The accurate routines against tests/data/accurate_reference.tsv: values made with mpmath by
// scripts/make-accurate-reference.py, each row agreed by two independent methods. Every row is a
// named test; a summary prints the largest and the median relative error of each column.
#include "nct/accurate/noncentral_t.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t column_count = 5;  // lower, upper, log_lower, log_upper, density
constexpr std::array<const char*, column_count> column_names{"lower", "upper", "log_lower", "log_upper", "density"};
constexpr long double tolerance = 1.0e-15L;

struct Row {
  std::string name;  // "line<N>"
  std::string text;  // the three inputs as written
  long double t, df, delta;
  std::array<long double, column_count> expected;
};

std::vector<Row> read_table() {
  std::vector<Row> rows;
  std::ifstream in(NCT_ACCURATE_REFERENCE_TABLE);
  std::string line;
  int number = 0;
  bool header_seen = false;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') {
      continue;
    }
    if (!header_seen) {  // t df delta lower upper log_lower log_upper density ...
      header_seen = true;
      continue;
    }
    std::istringstream fields(line);
    std::array<std::string, 3> inputs;
    std::array<std::string, column_count> values;
    for (std::string& text : inputs) {
      std::getline(fields, text, '\t');
    }
    for (std::string& text : values) {
      std::getline(fields, text, '\t');
    }
    Row row{"line" + std::to_string(number), inputs[0] + " " + inputs[1] + " " + inputs[2], 0, 0, 0, {}};
    row.t = std::strtold(inputs[0].c_str(), nullptr);
    row.df = std::strtold(inputs[1].c_str(), nullptr);
    row.delta = std::strtold(inputs[2].c_str(), nullptr);
    for (std::size_t c = 0; c < column_count; ++c) {
      row.expected[c] = std::strtold(values[c].c_str(), nullptr);
    }
    rows.push_back(row);
  }
  return rows;
}

const std::vector<Row>& table() {
  static const std::vector<Row> rows = read_table();
  return rows;
}

std::array<long double, column_count> computed(const Row& r) {
  return {nct::accurate::lower_tail(r.t, r.df, r.delta).value, nct::accurate::upper_tail(r.t, r.df, r.delta).value,
          nct::accurate::log_lower_tail(r.t, r.df, r.delta).value,
          nct::accurate::log_upper_tail(r.t, r.df, r.delta).value, nct::accurate::density(r.t, r.df, r.delta).value};
}

// Relative error, or -1 where the reference value lies below the normal long double range (the value
// columns there; their logarithms are still compared).
long double relative_error(long double value, long double expected) {
  if (std::fabs(expected) < std::numeric_limits<long double>::min()) {
    return expected == 0 && value == 0 ? 0 : -1;
  }
  return std::fabs(value - expected) / std::fabs(expected);
}

class ReferenceRow : public testing::TestWithParam<Row> {};

TEST_P(ReferenceRow, EveryColumnWithin1e15) {
  const Row& r = GetParam();
  const auto values = computed(r);
  for (std::size_t c = 0; c < column_count; ++c) {
    EXPECT_LE(relative_error(values[c], r.expected[c]), tolerance)
        << r.text << ' ' << column_names[c] << " computed " << static_cast<double>(values[c]);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ReferenceRow, testing::ValuesIn(table()),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

TEST(ReferenceTable, HasTheRowsAndReportsTheErrors) {
  ASSERT_FALSE(table().empty()) << "no rows read from " << NCT_ACCURATE_REFERENCE_TABLE;
  std::array<std::vector<long double>, column_count> errors;
  for (const Row& r : table()) {
    const auto values = computed(r);
    for (std::size_t c = 0; c < column_count; ++c) {
      const long double e = relative_error(values[c], r.expected[c]);
      if (e >= 0) {
        errors[c].push_back(e);
      }
    }
  }
  for (std::size_t c = 0; c < column_count; ++c) {
    std::sort(errors[c].begin(), errors[c].end());
    std::cout << column_names[c] << ": " << errors[c].size() << " values, largest relative error "
              << static_cast<double>(errors[c].back()) << ", median "
              << static_cast<double>(errors[c][errors[c].size() / 2]) << '\n';
  }
}

}  // namespace
