// Runs a program with arguments and optional standard input; captures its output and exit status.
#pragma once

#include <string>
#include <vector>

namespace nct::testing {

struct ProcessResult {
  std::string standard_output;
  std::string standard_error;
  int exit_status = -1;
};

ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment = {}, const std::string& input = {});

}  // namespace nct::testing
