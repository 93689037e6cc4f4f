// Runs the built nct-probability as a user would and checks its streams and exit status.
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CliCase {
  std::vector<std::string> arguments;
  std::string standard_output;
  std::string standard_error;
  int exit_status;
};

void PrintTo(const CliCase& c, std::ostream* os) {
  for (const auto& argument : c.arguments) {
    *os << '"' << argument << "\" ";
  }
}

class NctProbabilityCommand : public ::testing::TestWithParam<CliCase> {};

TEST_P(NctProbabilityCommand, PrintsResultMessagesAndStatus) {
  const CliCase& c = GetParam();
  const auto run = nct::testing::run_process(NCT_PROBABILITY_EXECUTABLE, c.arguments, {"LC_ALL=C"});
  EXPECT_EQ(run.standard_output, c.standard_output);
  EXPECT_EQ(run.standard_error, c.standard_error);
  EXPECT_EQ(run.exit_status, c.exit_status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NctProbabilityCommand,
    ::testing::Values(
        CliCase{{"3.0", "10", "3.0"}, "0.472762909901227\n", "", 0},
        CliCase{{"-2", "5", "1"}, "0.00589646228984229\n", "", 0},
        CliCase{{" 1 ", "1", "0"}, "0.75\n", "", 0},
        CliCase{{"3", "0", "3"}, "0\n", "自由度は１以上でないといけません。 df=   0.000\n", 0},
        CliCase{{"5", "10", "12"}, "3.19585283911754E-6\n", "101回では収束しませんでした\n", 0},
        CliCase{{"t", "10", "3"}, "", "t値には数値を入れてください\n", 1},
        CliCase{{"3", "-1", "3"}, "", "dfには０以上の値を入れてください\n", 1},
        CliCase{{"3", "10", "1,5"}, "", "deltaには数値を入れてください\n", 1},
        CliCase{{"1e3000", "10", "3"}, "", "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ.\n", 3},
        CliCase{{"3", "10"}, "", "usage: nct-probability T DF DELTA\n", 2},
        CliCase{{}, "", "usage: nct-probability T DF DELTA\n", 2}));

}  // namespace
