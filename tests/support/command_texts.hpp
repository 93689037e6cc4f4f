// A case of nct-probability's texts: arguments in; the exact standard output, standard error and exit
// status out, in the C locale. Shared by the command-line tests of the calculator and of the accurate
// functions.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace nct::testing {

struct CommandCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string standard_output;
  std::string standard_error;
  int exit_status;
};

inline void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// The usage, which begins the help.
inline const std::string command_usage =
    "usage: nct-probability T DF DELTA\n       nct-probability --batch [--header] [FILE]...\n";

// What a usage error prints after its first line: the usage and where help is.
inline const std::string command_usage_end = command_usage + "Try 'nct-probability --help'.\n";

// Runs `program` with the case's arguments in the C locale and compares its streams and exit status.
inline void expect_command_texts(const std::string& program, const CommandCase& c) {
  const ProcessResult run = run_process(program, c.arguments, {"LC_ALL=C"});
  EXPECT_EQ(run.standard_output, c.standard_output);
  EXPECT_EQ(run.standard_error, c.standard_error);
  EXPECT_EQ(run.exit_status, c.exit_status);
}

}  // namespace nct::testing
