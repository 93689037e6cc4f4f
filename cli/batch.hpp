// nct-probability --batch: many requests, one a line, evaluated on every core.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace nct::cli {

// The output line for one input line (without its newline): the three field texts, the result text
// and the line's messages joined by "; ", tab-separated. The fields of an input line are separated by
// tabs, or by runs of spaces where the line has no tab. `rejected` tells whether an input was refused.
std::string evaluate_batch_line(std::string_view line, bool& rejected);

// Reads lines from `input` until its end and writes one output line for each non-blank one, in input
// order. Lines are evaluated in chunks on `workers` threads, so memory stays bounded however long the
// input; a line longer than 64 KiB is rejected without being kept. Returns whether every line was
// accepted.
bool run_batch(std::istream& input, std::ostream& output, unsigned workers);

}  // namespace nct::cli
