// nct-probability: the calculator's compute request from the command line.
//
//   nct-probability T DF DELTA   the three arguments are the texts of the t, degrees-of-freedom and
//                                delta fields. The result text goes to standard output; every message
//                                the request shows goes to standard error, one a line, in order.
//   nct-probability --batch      one request a line from standard input (see cli/batch.hpp).
//
// Exit status: 0 result printed (also after a message of the computation), 1 an input was rejected
// (in batch mode: any line), 2 wrong usage, 3 a floating-point fault ended the computation.
#include "cli/batch.hpp"
#include "cli/text_request.hpp"

#include <iostream>
#include <string_view>
#include <thread>

namespace {

constexpr int exit_input_rejected = 1;
constexpr int exit_usage = 2;
constexpr int exit_fault = 3;

int run_single(const char* t, const char* df, const char* delta) {
  const auto outcome = nct::cli::run_text_request(t, df, delta);
  for (const std::string& message : outcome.messages) {
    std::cerr << message << '\n';
  }
  std::cerr.flush();
  if (outcome.faulted) {
    return exit_fault;
  }
  if (outcome.input_rejected || !outcome.result) {
    return exit_input_rejected;
  }
  std::cout << *outcome.result << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--batch") {
    std::ios::sync_with_stdio(false);
    const unsigned workers = std::max(1U, std::thread::hardware_concurrency());
    return nct::cli::run_batch(std::cin, std::cout, workers) ? 0 : exit_input_rejected;
  }
  if (argc != 4) {
    std::cerr << "usage: nct-probability T DF DELTA\n       nct-probability --batch < LINES" << std::endl;
    return exit_usage;
  }
  return run_single(argv[1], argv[2], argv[3]);
}
