// Runs the built nct-probability as a user would and checks its streams and exit status.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli/batch.hpp"
#include "cli/line_evaluation.hpp"
#include "support/command_texts.hpp"
#include "support/process.hpp"

namespace {

using nct::testing::ChildProcess;
using nct::testing::ChildStreams;
using nct::testing::run_process;
using namespace std::chrono_literals;

// Long enough for a loaded machine: these waits check that an answer comes at all, not its speed.
constexpr auto answer_timeout = 20s;

using nct::testing::CommandCase;
// The full help text must open the output of `--help`, while `usage_end` is the part that follows
// the one-line complaint on standard error when the arguments themselves are wrong (status 2).
const std::string& usage = nct::testing::command_usage;
const std::string& usage_end = nct::testing::command_usage_end;

// Adds nothing to the gtest base; a separate fixture class per table keeps each set of cases tied
// to its own parameter type and test body.
class NctProbabilityCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(NctProbabilityCommand, PrintsResultMessagesAndStatus) {
  nct::testing::expect_command_texts(NCT_PROBABILITY_EXECUTABLE, GetParam());
}

// Statuses pinned here: 0 for a result, even one that comes with a message (ZeroDf,
// NoConvergence), 1 for a rejected text, 2 for wrong arguments, 3 for a numeric overflow, 4 for an
// unreadable input. Exactly three arguments are taken as T DF DELTA even if the first looks like
// an option, so "--5 10 3" is a bad t value (1), not an unknown option (2); a leading "--batch",
// "--header" or "--" is the exception. The 0.75 can be checked by hand: with df 1 and delta 0 the
// distribution is Cauchy, and 1/2 + atan(1)/π = 0.75.
INSTANTIATE_TEST_SUITE_P(
    Cases, NctProbabilityCommand,
    ::testing::Values(
        CommandCase{"Example", {"3.0", "10", "3.0"}, "0.472762909901227\n", "", 0},
        CommandCase{"NegativeT", {"-2", "5", "1"}, "0.00589646228984229\n", "", 0},
        CommandCase{"SpacesAroundNumber", {" 1 ", "1", "0"}, "0.75\n", "", 0},
        CommandCase{"ZeroDf", {"3", "0", "3"}, "0\n", "自由度は１以上でないといけません。 df=   0.000\n", 0},
        CommandCase{"NoConvergence", {"5", "10", "12"}, "3.19585283911754E-6\n", "101回では収束しませんでした\n", 0},
        CommandCase{"TNotANumber", {"t", "10", "3"}, "", "t値には数値を入れてください\n", 1},
        CommandCase{"NegativeDf", {"3", "-1", "3"}, "", "dfには０以上の値を入れてください\n", 1},
        CommandCase{"DeltaNotANumber", {"3", "10", "1,5"}, "", "deltaには数値を入れてください\n", 1},
        CommandCase{"Overflow", {"1e3000", "10", "3"}, "", "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ.\n", 3},
        CommandCase{"TextsAfterDoubleDash", {"--", "-2", "5", "1"}, "0.00589646228984229\n", "", 0},
        CommandCase{"TwoTexts", {"3", "10"}, "",
                    "nct-probability: missing text DELTA (expected the three texts T DF DELTA)\n" + usage_end, 2},
        CommandCase{"NoArguments", {}, "", "nct-probability: missing the three texts T DF DELTA\n" + usage_end, 2},
        CommandCase{"DoubleDashWithTwoTexts", {"--", "-2", "5"}, "",
                    "nct-probability: missing text DELTA (expected the three texts T DF DELTA)\n" + usage_end, 2},
        CommandCase{"FourTexts", {"1", "2", "3", "4"}, "",
                    "nct-probability: expected the three texts T DF DELTA, got 4\n" + usage_end, 2},
        CommandCase{"BatchFromAMissingFile",
                    {"--batch", "/nonexistent/x"},
                    "",
                    "nct-probability: cannot read /nonexistent/x: No such file or directory\n",
                    4},
        CommandCase{"HeaderWithoutBatch", {"--header", "3.0", "10", "3.0"}, "",
                    "nct-probability: --header goes with --batch\n" + usage_end, 2},
        CommandCase{"UnknownOption", {"--precision", "3", "10", "3"}, "", "nct-probability: unknown option --precision\n" + usage_end, 2},
        CommandCase{"ThreeArgumentsAreTextsWhateverTheyLookLike", {"--5", "10", "3"}, "", "t値には数値を入れてください\n", 1},
        CommandCase{"ThreeArgumentsBeginningWithAnUnknownOptionAreTexts", {"--precision", "10", "3"}, "",
                    "t値には数値を入れてください\n", 1},
        CommandCase{"ThreeArgumentsBeginningWithTheBatchOptionAreNot",
                    {"--batch", "/nonexistent/10", "3"},
                    "",
                    "nct-probability: cannot read /nonexistent/10: No such file or directory\n",
                    4},
        CommandCase{"ThreeArgumentsBeginningWithTheHeaderOptionAreNot", {"--header", "10", "3"}, "",
                    "nct-probability: --header goes with --batch\n" + usage_end, 2},
        CommandCase{"Version", {"--version"}, "nct-probability (nct-calculator) 1.0.0\n", "", 0}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

class NctProbabilityHelp : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(NctProbabilityHelp, GoesToStandardOutputWithSuccess) {
  // The C locale keeps messages independent of the language settings of the machine that runs the
  // tests.
  const auto run = run_process(NCT_PROBABILITY_EXECUTABLE, GetParam(), {"LC_ALL=C"});
  // Compares only as many bytes as `usage` has, because the help goes on after it with the exit
  // statuses and examples checked below.
  EXPECT_EQ(run.standard_output.substr(0, usage.size()), usage);
  EXPECT_NE(run.standard_output.find("Exit status"), std::string::npos);
  // The example shown in the help has to agree with what the batch prints: its data line is the
  // same text as `example_output`, so a change of the column layout must reach the help too.
  EXPECT_NE(run.standard_output.find("$ nct-probability --batch --header points.tsv\n"
                                     "t\tdf\tdelta\tresult\tmessages\n"
                                     "3.0\t10\t3.0\t0.472762909901227\t\n"),
            std::string::npos);
  EXPECT_EQ(run.standard_error, "");
  EXPECT_EQ(run.exit_status, 0);
}

// Help wins over the rule that three arguments are texts ("-h 1 2"), over surplus arguments, and
// also when it comes last, after another option and its texts.
INSTANTIATE_TEST_SUITE_P(Forms, NctProbabilityHelp,
                         ::testing::Values(std::vector<std::string>{"--help"}, std::vector<std::string>{"-h"},
                                           std::vector<std::string>{"--help", "x", "y"},
                                           std::vector<std::string>{"-h", "1", "2"},
                                           std::vector<std::string>{"--cdf", "1", "2", "--help"}));

// There is no field for standard error: in batch mode the messages about a line belong in its last
// output column, and the test demands an empty error stream for these cases.
struct BatchCase {
  std::string name;
  std::string input;
  std::string standard_output;
  int exit_status;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `BatchCase`. Without it a failure would dump the raw bytes of the struct instead of the case's
// name.
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

// "3.0 10 3.0" padded with spaces to `size` bytes.
std::string padded_example_line(std::size_t size) { return "3.0 10 3.0" + std::string(size - 10, ' '); }

// Five columns parted by tabs: the three texts as given, the result, the messages. With no message
// the line still ends in a tab before the newline, which makes it 30 bytes long; the signal tests
// divide output sizes by that length.
const std::string example_output = "3.0\t10\t3.0\t0.472762909901227\t\n";
// A line over the limit is not echoed: its three text columns and its result are empty, which
// leaves four tabs before the message.
const std::string too_long_output = "\t\t\t\t1行が長すぎます\n";

class NctProbabilityBatch : public ::testing::TestWithParam<BatchCase> {};

TEST_P(NctProbabilityBatch, WritesLinesAndStatus) {
  const BatchCase& c = GetParam();
  const auto run = run_process(NCT_PROBABILITY_EXECUTABLE, {"--batch"}, {"LC_ALL=C"}, c.input);
  // Compared inside EXPECT_TRUE so that a failure prints the first 300 bytes only; EXPECT_EQ would
  // print both strings whole.
  EXPECT_TRUE(run.standard_output == c.standard_output) << run.standard_output.substr(0, 300);
  EXPECT_EQ(run.standard_error, "");
  EXPECT_EQ(run.exit_status, c.exit_status);
}

// The first case has 11 input lines, two of them blank, and 9 output lines. Runs of spaces become
// single tabs, but in a line with tabs the spaces within a field stay (" -2"). The limit is 65536
// bytes without the line ending: 65536 plus "\r\n" passes, 65537 does not, and an overlong line of
// blanks is still just blank. Status 1 outranks 3 whatever the order of the lines. The byte order
// mark stands in a literal of its own because a hex escape takes in all hex digits that follow:
// "\xBF3" would be a single escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, NctProbabilityBatch,
    ::testing::Values(
        BatchCase{"OneOutputLineForEachNonBlankLineInOrder",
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
                  "0 4 1",  // no newline at the end
                  "3.0\t10\t3.0\t0.472762909901227\t\n"
                  "5\t10\t12\t3.19585283911754E-6\t101回では収束しませんでした\n"
                  "abc\t1\t1\t\tt値には数値を入れてください\n"
                  "3\t0\t3\t0\t自由度は１以上でないといけません。 df=   0.000\n"
                  "1e3000\t10\t3\t\t浮動小数点数のｵｰﾊﾞｰﾌﾛｰ.\n"
                  "1\t2\t3\t\t1行には t値、df、delta の3つの値を入れてください\n"
                  "3,0\t10\t\t\tt値には数値を入れてください\n"
                  " -2\t5\t1 \t0.00589646228984229\t\n"
                  "0\t4\t1\t0.158655253931457\t\n",
                  1},
        BatchCase{"RejectsAnOverlongLineWithoutKeepingIt", "1 1 0\n" + std::string(100000, '1') + "\n2 60 2\n",
                  "1\t1\t0\t0.75\t\n" + too_long_output + "2\t60\t2\t0.496700995286386\t\n", 1},
        BatchCase{"EmptyFieldsAfterTheThirdAreIgnored", "3.0\t10\t3.0\t\n3.0\t10\t3.0\t\t \n",
                  example_output + example_output, 0},
        BatchCase{"AFourthValueAfterATabIsRejected", "3\t10\t3\t1\n",
                  "3\t10\t3\t\t1行には t値、df、delta の3つの値を入れてください\n", 1},
        BatchCase{"ByteOrderMarkAtTheStartIsDropped",
                  "\xEF\xBB\xBF"
                  "3.0 10 3.0\n",
                  example_output, 0},
        BatchCase{"ByteOrderMarkLaterIsText",
                  "3.0 10 3.0\n\xEF\xBB\xBF"
                  "3 1 1\n",
                  example_output + "\xEF\xBB\xBF"
                                   "3\t1\t1\t\tt値には数値を入れてください\n",
                  1},
        BatchCase{"LfLineOfTheLimitIsAccepted", padded_example_line(65536) + "\n", example_output, 0},
        BatchCase{"CrLfLineOfTheLimitIsAccepted", padded_example_line(65536) + "\r\n", example_output, 0},
        BatchCase{"LastLineOfTheLimitWithoutNewlineIsAccepted", padded_example_line(65536), example_output, 0},
        BatchCase{"LineOverTheLimitIsRejected", padded_example_line(65537) + "\r\n3.0 10 3.0\n",
                  too_long_output + example_output, 1},
        BatchCase{
            "LongBlankLinesAreSkipped",
            std::string(100000, ' ') + "\n" + std::string(70000, '\t') + "\r\n3.0 10 3.0\n" + std::string(80000, ' '),
            example_output, 0},
        BatchCase{"FaultedLineGivesStatusThree", "1e3000 10 3\n3.0 10 3.0\n",
                  "1e3000\t10\t3\t\t浮動小数点数のｵｰﾊﾞｰﾌﾛｰ.\n" + example_output, 3},
        BatchCase{"RejectedLineOutranksFaultedLine", "1e3000 10 3\nx 1 1\n",
                  "1e3000\t10\t3\t\t浮動小数点数のｵｰﾊﾞｰﾌﾛｰ.\nx\t1\t1\t\tt値には数値を入れてください\n", 1},
        BatchCase{"EmptyInput", "", "", 0}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return info.param.name; });

// Input files: arguments "{0}", "{1}", ... stand for the paths of temporary files with the case's
// contents; standard input is the case's text.
struct BatchFilesCase {
  std::string name;
  // Contents, not names: the test writes each to a temporary file, and its position here is the
  // digit to use in a placeholder.
  std::vector<std::string> files;
  std::vector<std::string> arguments;
  std::string standard_input;
  std::string standard_output;
  std::string standard_error;
  int exit_status;
};

void PrintTo(const BatchFilesCase& c, std::ostream* os) { *os << c.name; }

class NctProbabilityBatchFiles : public ::testing::TestWithParam<BatchFilesCase> {};

TEST_P(NctProbabilityBatchFiles, ReadsTheFilesInOrder) {
  const BatchFilesCase& c = GetParam();
  // Lives to the end of the test, so the files are still there while the child reads them by path.
  std::vector<std::unique_ptr<nct::testing::TemporaryFile>> files;
  for (const std::string& content : c.files) {
    files.push_back(std::make_unique<nct::testing::TemporaryFile>(content));
  }
  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments) {
    // Only a three-character argument in braces counts, so the index is a single digit and a case
    // can refer to ten files at most: "{1}" gives '1' - '0' = 1, the second file. A digit with no
    // file behind it makes `at` throw rather than pass a wrong path. "-", "--" and the options go
    // through unchanged.
    const bool placeholder = argument.size() == 3 && argument.front() == '{' && argument.back() == '}';
    arguments.push_back(placeholder ? files.at(static_cast<std::size_t>(argument[1] - '0'))->path() : argument);
  }
  const auto run = run_process(NCT_PROBABILITY_EXECUTABLE, arguments, {"LC_ALL=C"}, c.standard_input);
  EXPECT_EQ(run.standard_output, c.standard_output);
  EXPECT_EQ(run.standard_error, c.standard_error);
  EXPECT_EQ(run.exit_status, c.exit_status);
}

// Contains the column names of the input header followed by the two that the batch adds. A header
// with fewer names is filled up with empty columns, as in HeaderWithFewerColumns.
const std::string header_output = "t\tdf\tdelta\tresult\tmessages\n";
const std::string negative_t_output = "-2\t5\t1\t0.00589646228984229\t\n";

// "-" reads standard input at its place among the files, and a file named twice is read twice. A
// file that ends without a newline must not run into the next one. With --header the first line of
// each file is dropped, and the one written comes from the first file that has a line: lower-case
// "t df delta" from the second file, not "T DF DELTA" from the third. A later header-like line in
// the same input is data, hence status 1. An unreadable file ends the run with status 4 after the
// output for earlier files, so the "{0}" after it adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NctProbabilityBatchFiles,
    ::testing::Values(
        BatchFilesCase{"FilesAndStandardInputInOrder",
                       {"3.0 10 3.0\n-2 5 1", "x 1 1\n"},  // the first without a newline at its end
                       {"--batch", "{0}", "-", "{1}", "{0}"},
                       "1 1 0\n",
                       example_output + negative_t_output + "1\t1\t0\t0.75\t\n" +
                           "x\t1\t1\t\tt値には数値を入れてください\n" + example_output + negative_t_output,
                       "",
                       1},
        BatchFilesCase{"HeaderOfEachFileAndOneOutputHeader",
                       {"t\tdf\tdelta\n3.0\t10\t3.0\n", "\xEF\xBB\xBFT DF DELTA\r\n-2 5 1\r\n"},
                       {"--batch", "--header", "{0}", "{1}"},
                       "",
                       header_output + example_output + negative_t_output,
                       "",
                       0},
        BatchFilesCase{"HeaderOfSpaceSeparatedColumnsIsWrittenWithTabs",
                       {},
                       {"--header", "--batch"},
                       "t  df delta\n3.0 10 3.0\nt df delta\n",
                       header_output + example_output + "t\tdf\tdelta\t\tt値には数値を入れてください\n",
                       "",
                       1},
        BatchFilesCase{"HeaderFromTheFirstFileThatHasALine",
                       {"", "t\tdf\tdelta\n", "T\tDF\tDELTA\n3.0\t10\t3.0\n"},
                       {"--batch", "--header", "{0}", "{1}", "{2}"},
                       "",
                       header_output + example_output,
                       "",
                       0},
        BatchFilesCase{"HeaderWithFewerColumns", {"t\n3.0 10 3.0\n"}, {"--batch", "--header", "{0}"}, "",
                       "t\t\t\tresult\tmessages\n" + example_output, "", 0},
        BatchFilesCase{"FunctionWithHeader",
                       {"t\tdf\tdelta\n3\t10\t3\n"},
                       {"--cdf", "--digits=5", "--batch", "--header", "{0}"},
                       "",
                       header_output + "3\t10\t3\t0.47276\t\n",
                       "",
                       0},
        BatchFilesCase{"MissingFileStopsAfterTheLinesBefore",
                       {"3.0 10 3.0\n"},
                       {"--batch", "{0}", "/nonexistent/points.tsv", "{0}"},
                       "",
                       example_output,
                       "nct-probability: cannot read /nonexistent/points.tsv: No such file or directory\n",
                       4},
        BatchFilesCase{"DirectoryAmongTheFiles",
                       {"3.0 10 3.0\n"},
                       {"--batch", "{0}", "/"},
                       "",
                       example_output,
                       "nct-probability: cannot read /: Is a directory\n",
                       4},
        BatchFilesCase{"FileNamesAfterDoubleDash",
                       {"3.0 10 3.0\n"},
                       {"--batch", "--", "{0}"},
                       "",
                       example_output,
                       "",
                       0}),
    [](const ::testing::TestParamInfo<BatchFilesCase>& info) { return info.param.name; });

// Checks the batch against the same line function called directly in this process, so it shows
// that splitting the input into chunks changes neither order nor content; it does not show that
// the numbers themselves are right.
TEST(NctProbabilityBatchChunks, ManyChunksKeepInputOrderAndMatchSingleEvaluations) {
  const char* ts[] = {"-3", "0.5", "2", "10"};
  const char* dfs[] = {"0.5", "2.5", "41", "1000", "0"};
  const char* deltas[] = {"-2", "0", "1", "3", "12"};
  std::string input;
  std::vector<std::string> lines;
  for (int i = 0; i < 20000; ++i) {
    // The divisors 4 and 20 make the three indexes run like the digits of a counter, so 4 * 5 * 5
    // = 100 different lines come up, repeated 200 times. For i = 37 they are 1, 9 % 5 = 4 and 1,
    // which gives "0.5", "0", "0".
    lines.push_back(std::string(ts[i % 4]) + '\t' + dfs[(i / 4) % 5] + '\t' + deltas[(i / 20) % 5]);
    input += lines.back() + '\n';
  }
  const auto run = run_process(NCT_PROBABILITY_EXECUTABLE, {"--batch"}, {"LC_ALL=C"}, input);
  // Status 0 needs all the lines to be accepted; the "0" among the degrees of freedom draws a
  // message but is no rejection. New values in the lists above must keep to this.
  ASSERT_EQ(run.exit_status, 0);
  std::string expected;
  nct::cli::LineTexts texts;
  for (const std::string& line : lines) {
    nct::cli::append_batch_line(expected, line, nct::cli::evaluate_probability, texts);
  }
  // The outputs hold 20000 lines each, so a mismatch is reported without printing them.
  EXPECT_TRUE(run.standard_output == expected) << "batch output differs from single evaluations";
}

// Broken streams: a message naming the stream and the system's reason, and the stream's status.
struct StreamCase {
  std::string name;
  std::vector<std::string> arguments;
  // Says what the child's standard input and output are connected to, or that they are closed,
  // which `run_process` as used above does not offer; hence the direct use of `ChildProcess` in
  // the test.
  ChildStreams streams;
  std::string standard_error;
  int exit_status;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class NctProbabilityStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(NctProbabilityStreams, ReportsTheFailureAndItsStatus) {
  const StreamCase& c = GetParam();
  ChildProcess child(NCT_PROBABILITY_EXECUTABLE, c.arguments, {"LC_ALL=C"}, c.streams);
  const auto run = child.wait();
  EXPECT_EQ(run.standard_error, c.standard_error);
  EXPECT_EQ(run.exit_status, c.exit_status);
}

// `input_text` has two uses: the content to feed for `Input::text`, but the path to open for
// `Input::file`, as with "/" below. `output_path` matters for `Output::file` and can be left out
// otherwise.
ChildStreams make_streams(ChildStreams::Input input, std::string input_text, ChildStreams::Output output,
                          std::string output_path = {}) {
  ChildStreams streams;
  streams.input = input;
  streams.input_text = std::move(input_text);
  streams.output = output;
  streams.output_path = std::move(output_path);
  return streams;
}

// On Linux, writes to /dev/full fail with "No space left on device", which gives a full disk on
// demand. The input line is there for the batch case, which needs something to write; the single
// and help cases share the value but print without any input.
const ChildStreams full_output =
    make_streams(ChildStreams::Input::text, "3.0 10 3.0\n", ChildStreams::Output::file, "/dev/full");

// Reading failures give 4 and writing failures 5. A directory can be opened for reading and fails
// only at the read itself, so BatchFromDirectory exercises an error after a successful open.
// Results and help that could not be delivered count as failures too: --help gives 5 here instead
// of its usual 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NctProbabilityStreams,
    ::testing::Values(StreamCase{"BatchFromClosedInput",
                                 {"--batch"},
                                 make_streams(ChildStreams::Input::closed, "", ChildStreams::Output::captured),
                                 "nct-probability: cannot read standard input: Bad file descriptor\n",
                                 4},
                      StreamCase{"BatchFromDirectory",
                                 {"--batch"},
                                 make_streams(ChildStreams::Input::file, "/", ChildStreams::Output::captured),
                                 "nct-probability: cannot read standard input: Is a directory\n",
                                 4},
                      StreamCase{"BatchToFullDevice",
                                 {"--batch"},
                                 full_output,
                                 "nct-probability: cannot write standard output: No space left on device\n",
                                 5},
                      StreamCase{"SingleToFullDevice",
                                 {"3.0", "10", "3.0"},
                                 full_output,
                                 "nct-probability: cannot write standard output: No space left on device\n",
                                 5},
                      StreamCase{"SingleToClosedOutput",
                                 {"3.0", "10", "3.0"},
                                 make_streams(ChildStreams::Input::text, "", ChildStreams::Output::closed),
                                 "nct-probability: cannot write standard output: Bad file descriptor\n",
                                 5},
                      StreamCase{"HelpToFullDevice",
                                 {"--help"},
                                 full_output,
                                 "nct-probability: cannot write standard output: No space left on device\n",
                                 5}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

// Feeds "3.0 10 3.0" lines to the child's input until it stops reading.
std::jthread feed_example_lines(ChildProcess& child) {
  // The thread keeps a reference to `child`, so callers must declare the returned jthread after
  // the child: it is then destroyed, and thereby joined, first. The lambda takes no stop token, so
  // the stop request from the destructor has no effect and the join ends only once a write fails
  // because the child has stopped reading.
  return std::jthread([&child] {
    // Built once before the loop: 100 lines of 11 bytes, 1100 bytes for each write.
    const std::string lines = [] {
      std::string text;
      for (int i = 0; i < 100; ++i) {
        text += "3.0 10 3.0\n";
      }
      return text;
    }();
    while (child.write_input(lines)) {
    }
  });
}

// With pipes at both ends the test decides when input arrives and when output is read or closed,
// while the child is running.
const ChildStreams piped = make_streams(ChildStreams::Input::pipe, "", ChildStreams::Output::pipe);

TEST(NctProbabilityBatchStreams, ReaderClosingEarlyWithSigpipeIgnoredEndsTheBatch) {
  ChildStreams streams = piped;
  // With SIGPIPE ignored, a write to a pipe without a reader fails with EPIPE instead of killing
  // the process, so the batch has to notice the error, report it and exit with 5 by itself.
  streams.sigpipe_ignored = true;
  ChildProcess child(NCT_PROBABILITY_EXECUTABLE, {"--batch"}, {"LC_ALL=C"}, streams);
  const std::jthread feeder = feed_example_lines(child);
  // Waiting for one answer first makes sure that the batch is running and writing before its
  // reader goes away.
  EXPECT_EQ(child.read_output_line(answer_timeout), example_output);
  child.close_output();
  const auto run = child.wait();
  EXPECT_EQ(run.standard_error, "nct-probability: cannot write standard output: Broken pipe\n");
  EXPECT_EQ(run.exit_status, 5);
}

// Counterpart of the test above with SIGPIPE left alone: the signal ends the process as it would
// in a shell pipeline such as one into `head`, so no message is expected. The status is 128 plus
// the signal number, 141 on Linux.
TEST(NctProbabilityBatchStreams, ReaderClosingEarlyEndsTheBatchBySigpipe) {
  ChildProcess child(NCT_PROBABILITY_EXECUTABLE, {"--batch"}, {"LC_ALL=C"}, piped);
  const std::jthread feeder = feed_example_lines(child);
  EXPECT_EQ(child.read_output_line(answer_timeout), example_output);
  child.close_output();
  const auto run = child.wait();
  EXPECT_EQ(run.standard_error, "");
  EXPECT_EQ(run.exit_status, 128 + SIGPIPE);
}

// Each line is sent only after the previous one has been answered. A batch that held its output
// back until a buffer was full, or until the end of the input, would run into the timeout here.
TEST(NctProbabilityBatchStreams, SlowInputIsAnsweredLineByLine) {
  ChildProcess child(NCT_PROBABILITY_EXECUTABLE, {"--batch"}, {"LC_ALL=C"}, piped);
  // The last two answers are spelled out as std::string so that all three pairs have the same
  // type, pair<const char*, std::string>; a braced list in a range-for needs one common type.
  for (const auto& [line, answer] : {std::pair{"3.0 10 3.0\n", example_output},
                                     std::pair{"x 1 1\n", std::string("x\t1\t1\t\tt値には数値を入れてください\n")},
                                     std::pair{"1 1 0\n", std::string("1\t1\t0\t0.75\t\n")}}) {
    ASSERT_TRUE(child.write_input(line));
    EXPECT_EQ(child.read_output_line(answer_timeout), answer) << "no answer to " << line << "before more input";
  }
  // The batch sees the end of its input only through this; without it `wait` would be waiting for
  // a child that is itself waiting for more lines.
  child.close_input();
  const auto run = child.wait();
  // `wait` returns what has not been read yet, and the three answers were already taken, so
  // anything here would be surplus output. The status stays 1 because of "x 1 1", although a good
  // line came after it.
  EXPECT_EQ(run.standard_output, "");
  EXPECT_EQ(run.exit_status, 1);
}

class NctProbabilityBatchSignal : public ::testing::TestWithParam<int> {};

TEST_P(NctProbabilityBatchSignal, StopsAfterAWholeLineWithTheSignalsStatus) {
  ChildProcess child(NCT_PROBABILITY_EXECUTABLE, {"--batch"}, {"LC_ALL=C"}, piped);
  const std::jthread feeder = feed_example_lines(child);
  for (int i = 0; i < 3; ++i) {
    // Three answers prove that the batch is in the middle of its work when the signal arrives, not
    // still starting up.
    ASSERT_EQ(child.read_output_line(answer_timeout), example_output);
  }
  child.send_signal(GetParam());
  const auto run = child.wait();
  // The usual shell form of the status: 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP.
  EXPECT_EQ(run.exit_status, 128 + GetParam());
  ASSERT_EQ(run.standard_output.size() % example_output.size(), 0U) << "a cut last line";
  for (std::size_t at = 0; at < run.standard_output.size(); at += example_output.size()) {
    ASSERT_EQ(run.standard_output.substr(at, example_output.size()), example_output);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, NctProbabilityBatchSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // glibc's sigabbrev_np gives the name without its prefix, "INT" for
                           // SIGINT, which suits gtest's rule that names consist of letters,
                           // digits and underscores. It returns null for an unknown signal number,
                           // which std::string must not be given, so list real signals only.
                           return std::string(sigabbrev_np(info.param));
                         });

// Input that is always ready, from a large file or from a producer faster than the batch, with the
// output going to a file, which is always ready too: no wait of the batch ever blocks, and a signal
// must still end it early, after a whole line, by that signal.
enum class ReadyInput { large_file, fast_producer };

struct ReadyInputCase {
  ReadyInput input;
  int signal;
};

class NctProbabilityBatchSignalWithReadyStreams : public ::testing::TestWithParam<ReadyInputCase> {};

TEST_P(NctProbabilityBatchSignalWithReadyStreams, StopsEarlyAfterAWholeLineByTheSignal) {
  // Has to be a multiple of `block_lines`, because both kinds of input are made of whole blocks:
  // 2,000,000 / 8000 = 250 blocks, 22,000,000 bytes. It must also stay large enough that the batch
  // cannot finish before the signal reaches it.
  constexpr std::size_t input_lines = 2'000'000;  // many seconds of work, more under the sanitizers
  constexpr std::size_t block_lines = 8000;  // 88,000 bytes in each write
  const std::string block = [] {
    std::string text;
    for (std::size_t i = 0; i < block_lines; ++i) {
      text += "3.0 10 3.0\n";
    }
    return text;
  }();
  const ReadyInputCase& c = GetParam();
  // Filled only for the large-file case; for the producer it stays empty and the lines come
  // through the pipe.
  const nct::testing::TemporaryFile input_file([&] {
    std::string text;
    if (c.input == ReadyInput::large_file) {
      // 11 is the length of "3.0 10 3.0\n"; reserving the 22,000,000 bytes at once avoids repeated
      // copying while the text grows.
      text.reserve(input_lines * 11);
      for (std::size_t i = 0; i < input_lines; i += block_lines) {
        text += block;
      }
    }
    return text;
  }());
  const nct::testing::TemporaryFile output_file;
  ChildStreams streams = make_streams(
      c.input == ReadyInput::large_file ? ChildStreams::Input::file : ChildStreams::Input::pipe, input_file.path(),
      ChildStreams::Output::file, output_file.path());
  // The batch reads at most 256 KiB at a time: a pipe of 1 MiB kept full is never found empty.
  streams.input_pipe_bytes = 1 << 20;
  ChildProcess child(NCT_PROBABILITY_EXECUTABLE, {"--batch"}, {"LC_ALL=C"}, streams);
  // Declared after `child` and `block`, which its thread uses by reference, so it is joined before
  // they are destroyed, also when an ASSERT leaves the test early. In the large-file case it holds
  // no thread and its destruction does nothing.
  std::jthread producer;
  if (c.input == ReadyInput::fast_producer) {
    producer = std::jthread([&child, &block] {
      // Ends after 250 blocks, or at the first write that fails because the batch has gone, which
      // is the expected way.
      for (std::size_t i = 0; i < input_lines && child.write_input(block); i += block_lines) {
      }
      // Gives the batch an end of input. If it ignored the signal it would then finish normally
      // and fail the checks below, instead of leaving the test hanging in `wait`.
      child.close_input();
    });
  }
  // The output goes to a file, so there is no line to wait for as in the pipe tests; its size is
  // polled every millisecond until the first bytes arrive or the timeout passes.
  for (const auto deadline = std::chrono::steady_clock::now() + answer_timeout;
       output_file.size() == 0 && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(1ms);
  }
  // Guards the signal below: sent before any output, it could hit the child while it was still
  // starting, and the test would say nothing about stopping in the middle of the work.
  ASSERT_GT(output_file.size(), 0U) << "no output";
  child.send_signal(c.signal);
  const auto run = child.wait();
  EXPECT_EQ(run.exit_status, 128 + c.signal);
  // Read only after `wait`, when the child can no longer add to the file.
  const std::string output = output_file.content();
  ASSERT_EQ(output.size() % example_output.size(), 0U) << "a cut last line";
  // A batch that worked through all its input would leave 2,000,000 lines, 60,000,000 bytes.
  // Anything less shows that it stopped early, not merely that it exited with the signal's status
  // at the end.
  EXPECT_LT(output.size() / example_output.size(), input_lines) << "the signal did not stop the batch";
  for (std::size_t at = 0; at < output.size(); at += example_output.size()) {
    // Compares in place, without a substring for each of what may be very many lines, and stops at
    // the first difference with its offset.
    ASSERT_EQ(output.compare(at, example_output.size(), example_output), 0) << "at byte " << at;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, NctProbabilityBatchSignalWithReadyStreams,
    ::testing::Values(ReadyInputCase{ReadyInput::large_file, SIGINT}, ReadyInputCase{ReadyInput::large_file, SIGTERM},
                      ReadyInputCase{ReadyInput::large_file, SIGHUP}, ReadyInputCase{ReadyInput::fast_producer, SIGINT},
                      ReadyInputCase{ReadyInput::fast_producer, SIGTERM},
                      ReadyInputCase{ReadyInput::fast_producer, SIGHUP}),
    [](const ::testing::TestParamInfo<ReadyInputCase>& info) {
      // Joins both parts of the parameter, as in "LargeFileINT", because each signal occurs with
      // both kinds of input and gtest requires the names to be unique.
      return std::string(info.param.input == ReadyInput::large_file ? "LargeFile" : "FastProducer") +
             sigabbrev_np(info.param.signal);
    });

}  // namespace
