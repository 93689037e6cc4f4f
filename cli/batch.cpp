#include "cli/batch.hpp"

#include "cli/text_request.hpp"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace nct::cli {
namespace {

constexpr std::size_t chunk_lines = 8192;
constexpr std::size_t max_line_bytes = 65536;
constexpr std::string_view too_many_fields_message = "1行には t値、df、delta の3つの値を入れてください";
constexpr std::string_view line_too_long_message = "1行が長すぎます";

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  if (line.find('\t') != std::string_view::npos) {
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', start)) {
      fields.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
  }
  std::size_t start = line.find_first_not_of(' ');
  while (start != std::string_view::npos) {
    const std::size_t end = std::min(line.find(' ', start), line.size());
    fields.push_back(line.substr(start, end - start));
    start = line.find_first_not_of(' ', end);
  }
  return fields;
}

bool is_blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

std::string join_messages(const std::vector<std::string>& messages) {
  std::string joined;
  for (const std::string& message : messages) {
    if (!joined.empty()) {
      joined.append("; ");
    }
    joined.append(message);
  }
  return joined;
}

// Reads one line without its end-of-line characters ("\n" or "\r\n"). Past max_line_bytes the rest
// of the line is skipped and `too_long` is set. False when the input has no more characters.
bool read_line(std::streambuf& input, std::string& line, bool& too_long) {
  line.clear();
  too_long = false;
  auto c = input.sbumpc();
  if (c == std::char_traits<char>::eof()) {
    return false;
  }
  while (c != std::char_traits<char>::eof() && c != '\n') {
    if (line.size() < max_line_bytes) {
      line.push_back(std::char_traits<char>::to_char_type(c));
    } else {
      too_long = true;
    }
    c = input.sbumpc();
  }
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return true;
}

}  // namespace

std::string evaluate_batch_line(std::string_view line, bool& rejected) {
  const std::vector<std::string_view> fields = split_fields(line);
  const auto field = [&](std::size_t i) { return std::string(i < fields.size() ? fields[i] : std::string_view{}); };
  TextRequestOutcome outcome;
  if (fields.size() > 3) {
    outcome.messages.emplace_back(too_many_fields_message);
    outcome.input_rejected = true;
  } else {
    outcome = run_text_request(field(0), field(1), field(2));
  }
  rejected = outcome.input_rejected;
  return field(0) + '\t' + field(1) + '\t' + field(2) + '\t' + outcome.result.value_or("") + '\t' +
         join_messages(outcome.messages);
}

bool run_batch(std::istream& input, std::ostream& output, unsigned workers) {
  struct Line {
    std::string text;
    bool too_long = false;
    std::string output;
    bool rejected = false;
  };
  std::vector<Line> chunk(chunk_lines);
  std::streambuf& source = *input.rdbuf();
  bool all_accepted = true;
  bool more = true;
  while (more) {
    std::size_t count = 0;
    while (count < chunk_lines) {
      Line& line = chunk[count];
      if (!read_line(source, line.text, line.too_long)) {
        more = false;
        break;
      }
      if (line.too_long || !is_blank(line.text)) {
        ++count;
      }
    }

    // Workers take small blocks of lines in turn, since the cost of a line varies a hundredfold.
    constexpr std::size_t block = 32;
    std::atomic<std::size_t> next{0};
    const auto evaluate_blocks = [&] {
      for (std::size_t begin = next.fetch_add(block); begin < count; begin = next.fetch_add(block)) {
        for (std::size_t i = begin; i < std::min(begin + block, count); ++i) {
          Line& line = chunk[i];
          if (line.too_long) {
            line.output = std::string("\t\t\t\t").append(line_too_long_message);
            line.rejected = true;
          } else {
            line.output = evaluate_batch_line(line.text, line.rejected);
          }
        }
      }
    };
    {
      std::vector<std::jthread> helpers;
      for (unsigned w = 1; w < workers && w * block < count; ++w) {
        helpers.emplace_back(evaluate_blocks);
      }
      evaluate_blocks();
    }

    for (std::size_t i = 0; i < count; ++i) {
      output.write(chunk[i].output.data(), static_cast<std::streamsize>(chunk[i].output.size()));
      output.put('\n');
      all_accepted = all_accepted && !chunk[i].rejected;
    }
  }
  output.flush();
  return all_accepted;
}

}  // namespace nct::cli
