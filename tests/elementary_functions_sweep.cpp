// The platform's e^x, ln x and x^y against MPFR on COUNT arguments (default 10^7: 4 million for e^x, 3
// million each for ln x and x^y) spread over the whole extended range; exits 1 on any misrounding.
//   nct_elementary_sweep [COUNT]
#include "support/mpfr_reference.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const std::int64_t count = argc > 1 ? std::atoll(argv[1]) : 10000000;
  const struct {
    const char* name;
    nct::testing::Elementary f;
    std::int64_t n;
  } sweeps[] = {{"exp", nct::testing::Elementary::exp, count * 4 / 10},
                {"ln", nct::testing::Elementary::ln, count * 3 / 10},
                {"power", nct::testing::Elementary::power, count - count * 4 / 10 - count * 3 / 10}};
  std::int64_t total = 0;
  std::uint64_t seed = 0;
  for (const auto& sweep : sweeps) {
    std::string report;
    const std::int64_t misroundings = nct::testing::count_misroundings(sweep.f, sweep.n, ++seed, report);
    std::printf("%-6s %lld arguments, %lld misrounded\n%s", sweep.name, static_cast<long long>(sweep.n),
                static_cast<long long>(misroundings), report.c_str());
    total += misroundings;
  }
  return total == 0 ? 0 : 1;
}
