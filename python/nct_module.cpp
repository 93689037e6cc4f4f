// The compiled half of the Python module `nct`: one loop that applies an accurate noncentral t
// function, or a power analysis function of a fixed study, to three equally long, contiguous long
// double arrays and writes each element's answers (as double or long double) and its status.
// Broadcasting and warnings are done by nct/_elementwise.py. The loop runs without the interpreter
// lock, split over the machine's cores for large arrays.
#include "nct/accurate/noncentral_t.hpp"
#include "nct/power/power_analysis.hpp"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace {

// One element's answers: the first `width` of `values` (the function's own number of them), and
// its status as the library's enum value (0 is ok in both libraries).
constexpr std::size_t max_width = 7;
struct Answers {
  std::array<long double, max_width> values;
  std::uint8_t status;
};

template <class Status>
Answers answers_of(Status status, std::initializer_list<long double> values) {
  Answers answers{{}, static_cast<std::uint8_t>(status)};
  std::copy(values.begin(), values.end(), answers.values.begin());
  return answers;
}

using AccurateFunction = nct::accurate::Result (*)(long double, long double, long double);

// The functions by the name the Python side asks for; the order of arguments is each one's own.
struct NamedFunction {
  // cppcheck-suppress unusedStructMember ; read through entry_named, a template cppcheck does not follow
  const char* name;
  // cppcheck-suppress unusedStructMember ; as name
  AccurateFunction function;
};

constexpr std::array<NamedFunction, 9> functions{{
    {"cdf", nct::accurate::lower_tail},
    {"sf", nct::accurate::upper_tail},
    {"logcdf", nct::accurate::log_lower_tail},
    {"logsf", nct::accurate::log_upper_tail},
    {"pdf", nct::accurate::density},
    {"logpdf", nct::accurate::log_density},
    {"ppf", nct::accurate::lower_tail_quantile},
    {"isf", nct::accurate::upper_tail_quantile},
    {"noncentrality", nct::accurate::noncentrality},
}};

// What a power analysis function needs besides its three numbers.
struct Setting {
  nct::power::Study study;
  long double max_sample_size;
};

using PowerFunction = Answers (*)(const Setting&, long double, long double, long double);

Answers power(const Setting& setting, long double n, long double d, long double alpha) {
  const nct::power::Result power = nct::power::power(setting.study, n, d, alpha);
  return answers_of(power.status, {power.value});
}

Answers sample_size(const Setting& setting, long double d, long double alpha, long double target) {
  const nct::power::SampleSize size = nct::power::sample_size(setting.study, d, alpha, target, setting.max_sample_size);
  return answers_of(size.status, {size.n, size.power, size.exact_n, size.n2});
}

Answers effect_size(const Setting& setting, long double n, long double alpha, long double target) {
  const nct::power::Result d = nct::power::effect_size(setting.study, n, alpha, target);
  return answers_of(d.status, {d.value});
}

Answers significance_level(const Setting& setting, long double n, long double d, long double target) {
  const nct::power::Result alpha = nct::power::significance_level(setting.study, n, d, target);
  return answers_of(alpha.status, {alpha.value});
}

// The limits of d and delta, then 1 for each delta limit beyond the supported range (its value is
// the range's edge) and 0 otherwise.
Answers effect_size_interval(const Setting& setting, long double n, long double t, long double level) {
  const nct::power::EffectSizeInterval interval = nct::power::effect_size_interval(setting.study, n, t, level);
  const auto beyond = [](const nct::power::Limit& limit) {
    return limit.kind == nct::power::Limit::Kind::beyond_range ? 1.0L : 0.0L;
  };
  return answers_of(interval.status, {interval.observed_d, interval.d.lower.value, interval.d.upper.value,
                                      interval.delta.lower.value, interval.delta.upper.value,
                                      beyond(interval.delta.lower), beyond(interval.delta.upper)});
}

struct NamedPowerFunction {
  // cppcheck-suppress unusedStructMember ; read through entry_named, as NamedFunction's
  const char* name;
  std::size_t width;  // how many answers an element
  // cppcheck-suppress unusedStructMember ; as name
  PowerFunction function;
};

constexpr std::array<NamedPowerFunction, 5> power_functions{{
    {"power", 1, power},
    {"sample_size", 4, sample_size},
    {"effect_size", 1, effect_size},
    {"significance_level", 1, significance_level},
    {"effect_size_interval", 7, effect_size_interval},
}};

template <class Entry, std::size_t size>
const Entry& entry_named(const std::array<Entry, size>& entries, const std::string& name) {
  for (const Entry& entry : entries) {
    if (name == entry.name) {
      return entry;
    }
  }
  throw std::invalid_argument("unknown function: " + name);
}

template <class Value, class Element>
void apply(const Element& element, std::size_t width, std::size_t elements_per_thread, Value* values,
           std::uint8_t* statuses, std::size_t count) {
  const auto run = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const Answers answers = element(i);
      const bool ok = answers.status == 0;
      for (std::size_t j = 0; j < width; ++j) {
        values[i * width + j] =
            static_cast<Value>(ok ? answers.values[j] : std::numeric_limits<long double>::quiet_NaN());
      }
      statuses[i] = answers.status;
    }
  };
  const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
  const std::size_t threads = std::min(cores, std::max<std::size_t>(1, count / elements_per_thread));
  if (threads == 1) {
    run(0, count);
    return;
  }
  std::vector<std::thread> workers;
  workers.reserve(threads - 1);
  const std::size_t share = (count + threads - 1) / threads;
  for (std::size_t k = 1; k < threads; ++k) {
    workers.emplace_back(run, std::min(count, k * share), std::min(count, (k + 1) * share));
  }
  run(0, std::min(count, share));
  for (std::thread& worker : workers) {
    worker.join();
  }
}

using LongDoubleArray = py::array_t<long double, py::array::c_style>;
using StatusArray = py::array_t<std::uint8_t, py::array::c_style>;

// Checks the arrays and applies function(context, first[i], second[i], third[i]) to each element
// without the interpreter lock: values holds `width` answers an element, statuses one.
template <class Context, class Function>
void evaluate_elements(const Context& context, Function function, std::size_t width, std::size_t elements_per_thread,
                       const LongDoubleArray& first, const LongDoubleArray& second, const LongDoubleArray& third,
                       py::array& values, StatusArray& statuses) {
  const auto count = static_cast<std::size_t>(first.size());
  if (static_cast<std::size_t>(second.size()) != count || static_cast<std::size_t>(third.size()) != count ||
      static_cast<std::size_t>(values.size()) != count * width || static_cast<std::size_t>(statuses.size()) != count ||
      (values.flags() & py::array::c_style) == 0) {
    throw std::invalid_argument("evaluate needs contiguous arrays of one length (values: its width each)");
  }
  const long double* a = first.data();
  const long double* b = second.data();
  const long double* c = third.data();
  const auto element = [&](std::size_t i) { return function(context, a[i], b[i], c[i]); };
  std::uint8_t* status = statuses.mutable_data();
  if (py::isinstance<py::array_t<double>>(values)) {
    auto* out = static_cast<double*>(values.mutable_data());
    const py::gil_scoped_release unlocked;
    apply(element, width, elements_per_thread, out, status, count);
  } else if (py::isinstance<py::array_t<long double>>(values)) {
    auto* out = static_cast<long double*>(values.mutable_data());
    const py::gil_scoped_release unlocked;
    apply(element, width, elements_per_thread, out, status, count);
  } else {
    throw std::invalid_argument("values must be float64 or long double");
  }
}

// Below this many elements a second thread costs more than it saves: an accurate evaluation takes 2
// to 20 µs, a power analysis one 20 µs to 4 ms.
constexpr std::size_t accurate_elements_per_thread = 256;
constexpr std::size_t power_elements_per_thread = 4;

// evaluate(name, first, second, third, values, statuses): the arrays one-dimensional and equally
// long; values float64 or long double, statuses uint8.
void evaluate(const std::string& name, const LongDoubleArray& first, const LongDoubleArray& second,
              const LongDoubleArray& third, py::array& values, StatusArray& statuses) {
  const AccurateFunction function = entry_named(functions, name).function;
  const auto accurate = [](AccurateFunction function, long double a, long double b, long double c) {
    const nct::accurate::Result result = function(a, b, c);
    return answers_of(result.status, {result.value});
  };
  evaluate_elements(function, accurate, 1, accurate_elements_per_thread, first, second, third, values, statuses);
}

// evaluate_power(name, design, alternative, n2_fixed, second_group, max_sample_size, first, second,
// third, values, statuses): as evaluate, for the study given by the codes of `designs` and
// `alternatives` and the second group's rule (n2 = second_group, or n2 = second_group * n1);
// values holds the function's width of answers an element.
void evaluate_power(const std::string& name, int design, int alternative, bool n2_fixed, long double second_group,
                    long double max_sample_size, const LongDoubleArray& first, const LongDoubleArray& second,
                    const LongDoubleArray& third, py::array& values, StatusArray& statuses) {
  using nct::power::SecondGroup;
  const NamedPowerFunction& entry = entry_named(power_functions, name);
  const Setting setting{{static_cast<nct::power::Design>(design), static_cast<nct::power::Alternative>(alternative),
                         {n2_fixed ? SecondGroup::Rule::fixed : SecondGroup::Rule::ratio, second_group}},
                        max_sample_size};
  evaluate_elements(setting, entry.function, entry.width, power_elements_per_thread, first, second, third, values,
                    statuses);
}

// Each value by its name, as {name: (code, sentence)}.
template <class Enum>
py::dict named_codes(std::initializer_list<std::pair<const char*, Enum>> entries,
                     std::string_view (*describe)(Enum) noexcept) {
  py::dict codes;
  for (const auto& [name, value] : entries) {
    codes[name] = py::make_tuple(static_cast<int>(value), std::string(describe(value)));
  }
  return codes;
}

// {name: code} for values that the library names.
template <class Enum>
py::dict codes_by_name(std::initializer_list<Enum> values, std::string_view (*name)(Enum) noexcept) {
  py::dict codes;
  for (const Enum value : values) {
    codes[py::str(std::string(name(value)))] = static_cast<int>(value);
  }
  return codes;
}

}  // namespace

PYBIND11_MODULE(_nct, module) {
  module.doc() = "Compiled loop of the nct module; use the functions of nct and nct.power instead.";
  module.def("evaluate", &evaluate, py::arg("name"), py::arg("first"), py::arg("second"), py::arg("third"),
             py::arg("values"), py::arg("statuses"));
  module.def("evaluate_power", &evaluate_power, py::arg("name"), py::arg("design"), py::arg("alternative"),
             py::arg("n2_fixed"), py::arg("second_group"), py::arg("max_sample_size"), py::arg("first"),
             py::arg("second"), py::arg("third"), py::arg("values"), py::arg("statuses"));
  // Each status by its name, with the library's sentence for it.
  {
    using nct::accurate::Status;
    module.attr("statuses") = named_codes<Status>(
        {{"ok", Status::ok},
         {"invalid_argument", Status::invalid_argument},
         {"probability_out_of_range", Status::probability_out_of_range},
         {"not_reachable", Status::not_reachable},
         {"no_accurate_answer", Status::no_accurate_answer}},
        nct::accurate::describe);
  }
  {
    using nct::power::Status;
    module.attr("power_statuses") = named_codes<Status>(
        {{"ok", Status::ok},
         {"invalid_argument", Status::invalid_argument},
         {"probability_out_of_range", Status::probability_out_of_range},
         {"not_reachable", Status::not_reachable},
         {"beyond_max_sample_size", Status::beyond_max_sample_size},
         {"power_stays_at_alpha", Status::power_stays_at_alpha},
         {"no_accurate_answer", Status::no_accurate_answer}},
        nct::power::describe);
  }
  // The designs and alternatives by the library's names for them (nct-power's too).
  {
    using nct::power::Design;
    module.attr("designs") =
        codes_by_name({Design::one_sample, Design::paired, Design::two_sample}, nct::power::design_name);
  }
  {
    using nct::power::Alternative;
    module.attr("alternatives") = codes_by_name({Alternative::two_sided, Alternative::greater, Alternative::less},
                                                nct::power::alternative_name);
  }
  module.attr("max_noncentrality") = static_cast<double>(nct::accurate::max_noncentrality);
  module.attr("default_max_sample_size") = static_cast<double>(nct::power::default_max_sample_size);
}
