// The power analysis against tests/data/power_reference.tsv: powers, smallest whole sample sizes,
// effect sizes, significance levels and interval limits made with mpmath by
// scripts/make-power-reference.py, each row agreed by two independent methods. Every row is a named
// test; powers, effect sizes, levels and limits within 1e-13 relative; a sample size exactly, with
// its power and its lower neighbour's on the right sides of the target.
#include "nct/power/power_analysis.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nct::power::Alternative;
using nct::power::Design;
using nct::power::SecondGroup;
using nct::power::Status;
using nct::power::Study;

// Scaled by the expected value in expect_close: for an expected power of 0.8 the computed one may
// be off by at most 8e-14, while an expected 0 has to be met exactly.
constexpr long double tolerance = 1.0e-13L;

struct Row {
  std::string name;                 // "line<N>_<kind>"
  // Kept in file order, so the indices in the tests are column numbers. What the last four mean
  // depends on the kind.
  std::vector<std::string> inputs;  // kind, design, alternative, four more
  // The fields after the bar, without the last one, which read_table drops.
  std::vector<std::string> results;
};

// A table that cannot be opened gives no rows here, not an error; HasRowsOfEveryKind turns that
// into a failure.
std::vector<Row> read_table() {
  std::vector<Row> rows;
  std::ifstream in(NCT_POWER_REFERENCE_TABLE);
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    // Counted before comments and empty lines are skipped, so the number in a test's name is the
    // line in the table.
    ++line_number;
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::istringstream fields(line);
    Row row;
    std::string field;
    bool after_bar = false;
    while (std::getline(fields, field, '\t')) {
      // The bar stands alone in its field and is stored on neither side.
      if (field == "|") {
        after_bar = true;
      } else {
        (after_bar ? row.results : row.inputs).push_back(field);
      }
    }
    row.results.pop_back();  // the methods' agreement
    row.name = "line" + std::to_string(line_number) + "_" + row.inputs.at(0);
    rows.push_back(row);
  }
  return rows;
}

long double number(const std::string& text) {
  if (text == "inf") {
    return INFINITY;
  }
  if (text == "-inf") {
    return -INFINITY;
  }
  // Parsed as long double, so digits beyond double precision are kept.
  return std::strtold(text.c_str(), nullptr);
}

// The second group's column is passed in because it moves: it is 4 where the row gives n first and
// 3 in sample_size rows, which have no n among their inputs.
Study study_of(const Row& row, std::size_t second_column) {
  Study study;
  const std::string& design = row.inputs.at(1);
  // Anything but the two names tested here is taken as one-sample; likewise an alternative that is
  // neither greater nor less is two-sided.
  study.design = design == "paired" ? Design::paired : design == "two-sample" ? Design::two_sample : Design::one_sample;
  const std::string& alternative = row.inputs.at(2);
  study.alternative = alternative == "greater" ? Alternative::greater
                      : alternative == "less"  ? Alternative::less
                                               : Alternative::two_sided;
  const std::string& second = row.inputs.at(second_column);
  // A dash leaves the study's default second group in place. Otherwise the text splits at the
  // equals sign: "ratio=2" gives the rule ratio and the value 2.
  if (second != "-") {
    const std::size_t equals = second.find('=');
    study.second_group = {second.substr(0, equals) == "ratio" ? SecondGroup::Rule::ratio : SecondGroup::Rule::fixed,
                          number(second.substr(equals + 1))};
  }
  return study;
}

void expect_close(long double computed, long double expected, const char* what) {
  // Infinite limits need plain equality. In the relative test the bound itself would be infinite,
  // so a finite answer would pass, and a correct infinite one would fail because inf - inf is NaN.
  if (std::isinf(expected)) {
    EXPECT_EQ(computed, expected) << what;
    return;
  }
  EXPECT_LE(std::fabs(computed - expected), tolerance * std::fabs(expected))
      << what << ": computed " << static_cast<double>(computed) << ", relative error "
      << static_cast<double>(std::fabs(computed / expected - 1));
}

class PowerReference : public ::testing::TestWithParam<Row> {};

TEST_P(PowerReference, AgreesWithTheReference) {
  const Row& row = GetParam();
  const std::string& kind = row.inputs.at(0);
  if (kind == "power") {  // design alternative n second d alpha | power
    const auto result = nct::power::power(study_of(row, 4), number(row.inputs.at(3)), number(row.inputs.at(5)),
                                          number(row.inputs.at(6)));
    // ASSERT rather than EXPECT, here and in the other branches: without an ok status the value is
    // not worth comparing, so the row ends at once.
    ASSERT_EQ(result.status, Status::ok);
    expect_close(result.value, number(row.results.at(0)), "power");
  } else if (kind == "sample_size") {  // design alternative second d alpha target | n power(n) power(n-1)
    const Study study = study_of(row, 3);
    const long double d = number(row.inputs.at(4));
    const long double alpha = number(row.inputs.at(5));
    const long double target = number(row.inputs.at(6));
    const auto size = nct::power::sample_size(study, d, alpha, target);
    ASSERT_EQ(size.status, Status::ok);
    EXPECT_EQ(size.n, number(row.results.at(0)));
    expect_close(size.power, number(row.results.at(1)), "power at n");
    // Checks the table itself: together with the neighbour's power below, it shows that the
    // recorded n is the smallest that reaches the target.
    EXPECT_GE(number(row.results.at(1)), target);
    // A dash means the row records no power for n - 1, so the lower neighbour is not computed.
    if (row.results.at(2) != "-") {
      EXPECT_LT(number(row.results.at(2)), target);
      const auto below = nct::power::power(study, size.n - 1, d, alpha);
      ASSERT_EQ(below.status, Status::ok);
      expect_close(below.value, number(row.results.at(2)), "power at n - 1");
    }
  } else if (kind == "effect_size") {  // design alternative n second alpha target | d
    const auto d = nct::power::effect_size(study_of(row, 4), number(row.inputs.at(3)), number(row.inputs.at(5)),
                                           number(row.inputs.at(6)));
    ASSERT_EQ(d.status, Status::ok);
    expect_close(d.value, number(row.results.at(0)), "d");
  } else if (kind == "alpha") {  // design alternative n second d target | alpha
    const auto alpha = nct::power::significance_level(study_of(row, 4), number(row.inputs.at(3)),
                                                      number(row.inputs.at(5)), number(row.inputs.at(6)));
    ASSERT_EQ(alpha.status, Status::ok);
    expect_close(alpha.value, number(row.results.at(0)), "alpha");
  } else if (kind == "interval") {  // design alternative n second t level | lower upper (delta)
    const auto interval = nct::power::effect_size_interval(study_of(row, 4), number(row.inputs.at(3)),
                                                           number(row.inputs.at(5)), number(row.inputs.at(6)));
    ASSERT_EQ(interval.status, Status::ok);
    expect_close(interval.delta.lower.value, number(row.results.at(0)), "lower limit");
    expect_close(interval.delta.upper.value, number(row.results.at(1)), "upper limit");
  } else {
    // Without this a misspelt kind would pass with nothing checked.
    FAIL() << "unknown kind " << kind;
  }
}

// The table is read while the tests are being registered, before any of them runs, and each row's
// name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(Rows, PowerReference, ::testing::ValuesIn(read_table()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// The row tests cannot notice rows that are absent, so a shortened or unreadable table is caught
// here, by asking for at least five rows of each kind.
TEST(PowerReferenceTable, HasRowsOfEveryKind) {
  const std::vector<Row> rows = read_table();
  for (const char* kind : {"power", "sample_size", "effect_size", "alpha", "interval"}) {
    EXPECT_GE(std::count_if(rows.begin(), rows.end(), [&](const Row& row) { return row.inputs.at(0) == kind; }), 5)
        << kind;
  }
}

}  // namespace
