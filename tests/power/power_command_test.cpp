// Runs the built nct-power as a user would and checks its streams and exit status.
#include <gtest/gtest.h>

#include <string>

#include "support/command_texts.hpp"
#include "support/process.hpp"

namespace {

using nct::testing::CommandCase;
using nct::testing::run_process;

const std::string usage =
    "usage: nct-power [SETTINGS] [--digits N] --n N --d D [--alpha A] [--power P]\n"
    "       nct-power [SETTINGS] [--digits N] --n N --ci T [--level L]\n"
    "       nct-power [SETTINGS] [--digits N] [--solve WHAT] --batch < LINES\n";

class NctPowerCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(NctPowerCommand, PrintsAnswerMessagesAndStatus) {
  nct::testing::expect_command_texts(NCT_POWER_EXECUTABLE, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NctPowerCommand,
    ::testing::Values(
        CommandCase{"SolvePower",
                    {"--n", "20", "--d", "0.5"},
                    "design:           one-sample t test, two-sided\n"
                    "n:                20\n"
                    "d:                0.5\n"
                    "alpha:            0.05\n"
                    "power:            0.56450441843902034   (solved)\n"
                    "beta:             0.43549558156097966\n"
                    "df:               19\n"
                    "delta:            2.2360679774997897\n"
                    "critical t:       T < -2.0930240544083098 or T > 2.0930240544083098\n",
                    "", 0},
        CommandCase{"SolveN",
                    {"--d", "0.5", "--power", "0.8", "--digits", "8"},
                    "design:           one-sample t test, two-sided\n"
                    "n:                34   (solved)\n"
                    "d:                0.5\n"
                    "alpha:            0.05\n"
                    "power:            0.8077775\n"
                    "n for power 0.8:  33.367129\n"
                    "df:               33\n"
                    "delta:            2.9154759\n"
                    "critical t:       T < -2.0345153 or T > 2.0345153\n",
                    "", 0},
        CommandCase{"SolveNTwoSamplesWithRatio",
                    {"--design", "two-sample", "--ratio", "2", "--alternative", "greater", "--d", "0.4", "--power",
                     "0.9", "--alpha", "0.025", "--digits", "6"},
                    "design:           two-sample t test, greater\n"
                    "n1:               100   (solved)\n"
                    "n2:               200\n"
                    "d:                0.4\n"
                    "alpha:            0.025\n"
                    "power:            0.902422\n"
                    "n for power 0.9:  99.1517\n"
                    "df:               298\n"
                    "delta:            3.26599\n"
                    "critical t:       T > 1.96796\n",
                    "", 0},
        CommandCase{"SolveD",
                    {"--design", "two-sample", "--n", "20", "--power", "0.8", "--digits", "10"},
                    "design:           two-sample t test, two-sided\n"
                    "n1:               20\n"
                    "n2:               20\n"
                    "d:                0.9091290327   (solved)\n"
                    "alpha:            0.05\n"
                    "power:            0.8\n"
                    "df:               38\n"
                    "delta:            2.87491843\n"
                    "critical t:       T < -2.024394164 or T > 2.024394164\n",
                    "", 0},
        CommandCase{"SolveAlphaLess",
                    {"--alternative", "less", "--design", "paired", "--n", "20", "--d", "-0.5", "--power", "0.8",
                     "--digits", "10"},
                    "design:           paired t test, less\n"
                    "n:                20\n"
                    "d:                -0.5\n"
                    "alpha:            0.09002915123   (solved)\n"
                    "power:            0.8\n"
                    "df:               19\n"
                    "delta:            -2.236067977\n"
                    "critical t:       T < -1.391816447\n",
                    "", 0},
        CommandCase{"Interval",
                    {"--n", "21", "--ci", "2.5", "--digits", "6"},
                    "design:           one-sample t test, two-sided\n"
                    "n:                21\n"
                    "t:                2.5\n"
                    "df:               20\n"
                    "observed d:       0.545545\n"
                    "level:            0.95\n"
                    "d interval:       [0.0801545, 0.999157]\n"
                    "delta interval:   [0.367314, 4.57871]\n"
                    "includes 0:       no\n",
                    "", 0},
        CommandCase{"LowerBoundBeyondRange",
                    {"--n", "3", "--ci", "-1e5", "--alternative", "greater", "--digits", "6"},
                    "design:           one-sample t test, greater\n"
                    "n:                3\n"
                    "t:                -100000\n"
                    "df:               2\n"
                    "observed d:       -57735\n"
                    "level:            0.95\n"
                    "d bound:          [below -57735, INF]\n"
                    "delta bound:      [below -100000, INF]\n"
                    "includes 0:       yes\n",
                    "", 0},
        CommandCase{"NotANumber", {"--n", "x", "--d", "0.5"}, "", "nには数値を入れてください\n", 1},
        CommandCase{"SampleSizeTooSmall", {"--n", "1", "--d", "0.5"}, "", "nには2以上の値を入れてください\n", 1},
        CommandCase{"AlphaOutOfRange", {"--n", "10", "--d", "0.5", "--alpha", "1.5"}, "",
                    "alphaには０より大きく１より小さい値を入れてください\n", 1},
        CommandCase{"NoEffect", {"--d", "0", "--power", "0.8"}, "", "このdではnを増やしても検定力がalphaを超えません\n", 1},
        CommandCase{"UnreachableWithFixedSecondGroup",
                    {"--design", "two-sample", "--n2", "5", "--d", "0.5", "--power", "0.9"}, "",
                    "n = 10000000 まででこの検定力に届きません\n", 1},
        CommandCase{"TwoLeftOut", {"--n", "10"}, "",
                    "nct-power: give three of --n, --d, --alpha and --power (the fourth is solved), or --n and --ci\n" +
                        usage,
                    2},
        CommandCase{"RatioWithOneSample", {"--ratio", "2", "--n", "10", "--d", "1"}, "",
                    "nct-power: --ratio goes with --design two-sample\n" + usage, 2},
        CommandCase{"UnknownDesign", {"--design", "three-sample", "--n", "10", "--d", "1"}, "",
                    "nct-power: --design takes one of one-sample, paired, two-sample\n" + usage, 2},
        CommandCase{"GivenTwice", {"--n", "10", "--n", "11", "--d", "1"}, "", "nct-power: --n given twice\n" + usage, 2},
        CommandCase{"StrayArgument", {"--n", "10", "0.5"}, "",
                    "nct-power: unexpected argument 0.5 (values follow their option)\n" + usage, 2},
        CommandCase{"CiWithPower", {"--n", "10", "--ci", "2", "--power", "0.8"}, "",
                    "nct-power: --ci takes --n and --level; --d, --alpha and --power go without it\n" + usage, 2},
        CommandCase{"BatchWithQuantity", {"--batch", "--n", "10"}, "",
                    "nct-power: --batch reads the quantities from standard input: name the one to solve with --solve\n" +
                        usage,
                    2},
        CommandCase{"Version", {"--version"}, "nct-power (nct-calculator) 1.0.0\n", "", 0}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST(NctPowerCommand, HelpGoesToStandardOutputWithSuccess) {
  const auto run = run_process(NCT_POWER_EXECUTABLE, {"--help"}, {"LC_ALL=C"});
  EXPECT_EQ(run.standard_output.substr(0, usage.size()), usage);
  EXPECT_NE(run.standard_output.find("Exit status"), std::string::npos);
  EXPECT_EQ(run.standard_error, "");
  EXPECT_EQ(run.exit_status, 0);
}

TEST(NctPowerCommand, BatchWritesTheTextsTheAnswersColumnsAndTheMessages) {
  const auto run = run_process(NCT_POWER_EXECUTABLE, {"--solve", "n", "--design", "two-sample", "--batch", "--digits", "6"},
                               {"LC_ALL=C"}, "0.5\t0.05\t0.8\n\n0.2 0.01 0.9\nx 0.05 0.8\n0.5 0.05 0.8 1\n");
  EXPECT_EQ(run.standard_output,
            "0.5\t0.05\t0.8\t64\t0.80146\t63.7656\t\n"
            "0.2\t0.01\t0.9\t746\t0.900168\t745.63\t\n"
            "x\t0.05\t0.8\t\t\t\tdには数値を入れてください\n"
            "0.5\t0.05\t0.8\t\t\t\t1行には D ALPHA POWER の3つの値を入れてください\n");
  EXPECT_EQ(run.standard_error, "");
  EXPECT_EQ(run.exit_status, 1);
}

TEST(NctPowerCommand, BatchIntervalsGiveTheDLimitsThenTheDeltaLimits) {
  const auto run = run_process(NCT_POWER_EXECUTABLE, {"--batch", "--solve", "interval", "--digits", "6"}, {"LC_ALL=C"},
                               "21\t2.5\t0.95\n1\t2.5\t0.95\n");
  // a line without an answer has the same columns, empty
  const std::string rejected = "1\t2.5\t0.95\t\t\t\t\t";
  EXPECT_EQ(run.standard_output.substr(0, run.standard_output.find('\n') + 1),
            "21\t2.5\t0.95\t0.0801545\t0.999157\t0.367314\t4.57871\t\n");
  EXPECT_EQ(run.standard_output.substr(run.standard_output.find('\n') + 1, rejected.size()), rejected);
  EXPECT_EQ(run.exit_status, 1);
}

}  // namespace
