// Replays the calculator's regression table against a built nct-probability: every row runs the
// single-result command `nct-probability T DF DELTA` in its locale, and its exit status, standard
// output and standard error must equal the recorded ones byte for byte. Prints each differing row by
// its inputs and fails if there is any.
//
//   nct_calculator_texts_replay NCT_PROBABILITY TABLE LOCALE_DIRECTORY
//
// The table (tests/data/calculator_texts.tsv) is written by scripts/make-calculator-regression-table.py,
// which documents its format; LOCALE_DIRECTORY holds the compiled comma locale and becomes LOCPATH.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// One recorded run, already unescaped: the inputs, then the status and the exact bytes expected on
// each stream. The line number serves only to report a difference.
struct Row {
  std::size_t line = 0;
  std::string locale, t, df, delta;
  int exit_status = 0;
  std::string standard_output, standard_error;
};

struct Run {
  // Stays -1 when the program could not be started. Real exit statuses run from 0 to 255, so such
  // a run cannot pass for a recorded normal exit.
  int exit_status = -1;
  std::string standard_output, standard_error;
};

// Capital letters only: a lower-case digit gives -1, which makes unescape refuse the field.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Nothing is passed over silently: an unknown escape or one cut short gives nullopt, and main then
// stops at that row.
std::optional<std::string> unescape(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      text.push_back(field[i]);
      continue;
    }
    // Steps on to the character after the backslash; a backslash at the very end has none.
    if (++i == field.size()) {
      return std::nullopt;
    }
    switch (field[i]) {
      case '\\':
        text.push_back('\\');
        break;
      case 't':
        text.push_back('\t');
        break;
      case 'n':
        text.push_back('\n');
        break;
      case 'r':
        text.push_back('\r');
        break;
      case 'x': {
        // i stands on the x, so both digits exist only if i + 2 is still inside the field.
        if (i + 2 >= field.size()) {
          return std::nullopt;
        }
        const int high = hex_digit(field[i + 1]);
        const int low = hex_digit(field[i + 2]);
        if (high < 0 || low < 0) {
          return std::nullopt;
        }
        // For example \x41 gives 4 * 16 + 1 = 65, the letter A.
        text.push_back(static_cast<char>(high * 16 + low));
        // Moves to the second digit; the loop's own increment then goes past it.
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return text;
}

std::optional<Row> parse_row(const std::string& line, std::size_t line_number) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  // Splits at real tabs before unescaping, so a tab written as \t inside a field does not separate
  // anything.
  for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  // The rest after the last tab counts even when empty, as it is for a run that wrote nothing to
  // standard error.
  fields.push_back(line.substr(start));
  if (fields.size() != 7) {
    return std::nullopt;
  }
  std::vector<std::string> texts;
  for (const std::string& field : fields) {
    auto text = unescape(field);
    if (!text) {
      return std::nullopt;
    }
    texts.push_back(std::move(*text));
  }
  Row row;
  row.line = line_number;
  row.locale = texts[0];
  row.t = texts[1];
  row.df = texts[2];
  row.delta = texts[3];
  // stoi throws on text that is no number or does not fit; that too makes the row malformed.
  try {
    row.exit_status = std::stoi(texts[4]);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  row.standard_output = texts[5];
  row.standard_error = texts[6];
  return row;
}

// Runs the program with exactly this environment; both output streams are read as they come, so
// neither pipe can fill up.
Run run(const std::string& program, const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  Run result;
  std::array<int, 2> out{};
  std::array<int, 2> err{};
  // Close-on-exec matters because workers spawn in parallel: a child started by another thread
  // would otherwise inherit these write ends, and the reader would not see the end of the output
  // until that child exited too. The copies made by dup2 do not carry the flag.
  if (pipe2(out.data(), O_CLOEXEC) != 0 || pipe2(err.data(), O_CLOEXEC) != 0) {
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With empty input the program cannot wait for the terminal or take input meant for this one.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  // posix_spawn takes pointers to non-const char; they point into the caller's strings, which
  // outlive the call.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (const std::string& variable : environment) {
    envp.push_back(const_cast<char*>(variable.c_str()));
  }
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's own write ends have to go, or the reads below would never reach end of file.
  close(out[1]);
  close(err[1]);

  std::array<pollfd, 2> streams{pollfd{out[0], POLLIN, 0}, pollfd{err[0], POLLIN, 0}};
  std::array<std::string*, 2> sinks{&result.standard_output, &result.standard_error};
  int open_streams = 2;
  while (open_streams > 0 && poll(streams.data(), streams.size(), -1) > 0) {
    for (std::size_t i = 0; i < streams.size(); ++i) {
      // A finished stream has fd -1, which poll ignores, and a stream without events would block
      // in read.
      if (streams[i].fd < 0 || streams[i].revents == 0) {
        continue;
      }
      std::array<char, 4096> buffer{};
      const ssize_t count = read(streams[i].fd, buffer.data(), buffer.size());
      // A result of 0 is the end of the output; a read error ends the stream in the same way.
      if (count > 0) {
        sinks[i]->append(buffer.data(), static_cast<std::size_t>(count));
      } else {
        close(streams[i].fd);
        streams[i].fd = -1;
        --open_streams;
      }
    }
  }
  // Without a child there is nothing to wait for; the loop above has then already ended with both
  // outputs empty.
  if (spawned == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal is reported as a shell does it: signal 11 becomes 139.
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return result;
}

// Makes invisible differences visible: a line feed prints as \x0A. Bytes from 0x80 up pass
// unchanged, so UTF-8 text stays readable.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.append("\\").push_back(c);
    } else if (byte < 0x20 || byte == 0x7F) {
      // Room for the backslash, the x, two digits and the terminating zero.
      std::array<char, 5> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\x%02X", byte);
      out.append(escaped.data());
    } else {
      out.push_back(c);
    }
  }
  return out + "\"";
}

// Names only the parts that differ, under a line that shows the row's locale and inputs.
std::string difference(const Row& row, const Run& got) {
  std::ostringstream text;
  text << "line " << row.line << ": LC_ALL=" << row.locale << " nct-probability " << quoted(row.t) << ' '
       << quoted(row.df) << ' ' << quoted(row.delta) << '\n';
  if (got.exit_status != row.exit_status) {
    text << "  exit status " << got.exit_status << ", recorded " << row.exit_status << '\n';
  }
  if (got.standard_output != row.standard_output) {
    text << "  standard output " << quoted(got.standard_output) << ", recorded " << quoted(row.standard_output)
         << '\n';
  }
  if (got.standard_error != row.standard_error) {
    text << "  standard error " << quoted(got.standard_error) << ", recorded " << quoted(row.standard_error)
         << '\n';
  }
  return text.str();
}

}  // namespace

// Exits with 2 when the arguments or the table are unusable, 1 when rows differ or there are none,
// and 0 when every row matches. The table is parsed completely before the first run.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: nct_calculator_texts_replay NCT_PROBABILITY TABLE LOCALE_DIRECTORY\n";
    return 2;
  }
  const std::string program = argv[1];
  std::ifstream table(argv[2], std::ios::binary);
  if (!table) {
    std::cerr << "cannot read " << argv[2] << '\n';
    return 2;
  }
  const std::string locale_path = std::string("LOCPATH=") + argv[3];

  std::vector<Row> rows;
  std::string line;
  for (std::size_t number = 1; std::getline(table, line); ++number) {
    if (line.empty() || line.front() == '#') {
      continue;
    }
    auto row = parse_row(line, number);
    if (!row) {
      std::cerr << argv[2] << ':' << number << ": malformed row\n";
      return 2;
    }
    rows.push_back(std::move(*row));
  }

  // Shared by the workers: each increment hands out an index once, so no row is run twice or left
  // out.
  std::atomic<std::size_t> next{0};
  // Sized in advance, so each worker writes only to its own row's element and no lock is needed.
  // The report then follows the table's order, whichever run finishes first.
  std::vector<std::string> differences(rows.size());
  const auto replay = [&] {
    for (std::size_t i = next++; i < rows.size(); i = next++) {
      const Row& row = rows[i];
      // The child gets these two variables and nothing else, so the caller's own language settings
      // cannot affect the output.
      const Run got = run(program, {row.t, row.df, row.delta}, {"LC_ALL=" + row.locale, locale_path});
      if (got.exit_status != row.exit_status || got.standard_output != row.standard_output ||
          got.standard_error != row.standard_error) {
        differences[i] = difference(row, got);
      }
    }
  };
  {
    // The threads join when this block ends, so all differences are in place before they are read.
    std::vector<std::jthread> workers;
    // Counts from 1 because the main thread works too: 8 hardware threads give 7 workers plus this
    // one. An unknown count is reported as 0 and leaves the main thread alone.
    for (unsigned w = 1; w < std::max(1U, std::thread::hardware_concurrency()); ++w) {
      workers.emplace_back(replay);
    }
    replay();
  }

  std::size_t differing = 0;
  for (const std::string& text : differences) {
    if (!text.empty()) {
      std::cout << text;
      ++differing;
    }
  }
  std::cout << rows.size() << " rows replayed, " << differing << " differ\n";
  // An empty table fails as well, since a replay of nothing proves nothing.
  return differing == 0 && !rows.empty() ? 0 : 1;
}
