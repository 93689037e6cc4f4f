// Runs the built nct-probability as a user would and checks its streams and exit status.
#include "cli/batch.hpp"
#include "support/case_name.hpp"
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

const std::string usage = "usage: nct-probability T DF DELTA\n       nct-probability --batch < LINES\n";

std::string cli_case_name(const ::testing::TestParamInfo<CliCase>& info) {
  std::string name = "arguments";
  for (const auto& argument : info.param.arguments) {
    name.append("_").append(nct::testing::name_fragment(argument));
  }
  return info.param.arguments.empty() ? "no_arguments" : name;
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
        CliCase{{"3", "10"}, "", usage, 2}, CliCase{{}, "", usage, 2}, CliCase{{"--batch", "x"}, "", usage, 2}),
    cli_case_name);

}  // namespace

namespace {

TEST(NctProbabilityBatch, OneOutputLineForEachNonBlankLineInOrder) {
  const std::string input =
      "3.0\t10\t3.0\n"
      "\n"
      "5 10 12\n"
      "   \n"
      "abc  1   1\n"
      "3\t0\t3\n"
      "1e3000 10 3\n"
      "1 2 3 4\n"
      "3,0\t10\n"
      " -2\t5\t1 \r\n"
      "0 4 1";  // no newline at the end
  const std::string expected =
      "3.0\t10\t3.0\t0.472762909901227\t\n"
      "5\t10\t12\t3.19585283911754E-6\t101回では収束しませんでした\n"
      "abc\t1\t1\t\tt値には数値を入れてください\n"
      "3\t0\t3\t0\t自由度は１以上でないといけません。 df=   0.000\n"
      "1e3000\t10\t3\t\t浮動小数点数のｵｰﾊﾞｰﾌﾛｰ.\n"
      "1\t2\t3\t\t1行には t値、df、delta の3つの値を入れてください\n"
      "3,0\t10\t\t\tt値には数値を入れてください\n"
      " -2\t5\t1 \t0.00589646228984229\t\n"
      "0\t4\t1\t0.158655253931457\t\n";
  const auto run = nct::testing::run_process(NCT_PROBABILITY_EXECUTABLE, {"--batch"}, {"LC_ALL=C"}, input);
  EXPECT_EQ(run.standard_output, expected);
  EXPECT_EQ(run.standard_error, "");
  EXPECT_EQ(run.exit_status, 1);
}

TEST(NctProbabilityBatch, RejectsAnOverlongLineWithoutKeepingIt) {
  const std::string input = "1 1 0\n" + std::string(100000, '1') + "\n2 60 2\n";
  const auto run = nct::testing::run_process(NCT_PROBABILITY_EXECUTABLE, {"--batch"}, {"LC_ALL=C"}, input);
  EXPECT_EQ(run.standard_output, "1\t1\t0\t0.75\t\n\t\t\t\t1行が長すぎます\n2\t60\t2\t0.496700995286386\t\n");
  EXPECT_EQ(run.exit_status, 1);
}

TEST(NctProbabilityBatch, ManyChunksKeepInputOrderAndMatchSingleEvaluations) {
  const char* ts[] = {"-3", "0.5", "2", "10"};
  const char* dfs[] = {"0.5", "2.5", "41", "1000", "0"};
  const char* deltas[] = {"-2", "0", "1", "3", "12"};
  std::string input;
  std::vector<std::string> lines;
  for (int i = 0; i < 20000; ++i) {
    lines.push_back(std::string(ts[i % 4]) + '\t' + dfs[(i / 4) % 5] + '\t' + deltas[(i / 20) % 5]);
    input += lines.back() + '\n';
  }
  const auto run = nct::testing::run_process(NCT_PROBABILITY_EXECUTABLE, {"--batch"}, {"LC_ALL=C"}, input);
  ASSERT_EQ(run.exit_status, 0);
  std::string expected;
  for (const std::string& line : lines) {
    bool rejected = false;
    expected += nct::cli::evaluate_batch_line(line, rejected) + '\n';
  }
  EXPECT_TRUE(run.standard_output == expected) << "batch output differs from single evaluations";
}

}  // namespace
