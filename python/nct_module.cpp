// The compiled half of the Python module `nct`: one loop that applies an accurate noncentral t
// function to three equally long, contiguous long double arrays and writes the values (as double or
// long double) and each element's status. Broadcasting and warnings are done by nct/__init__.py.
// The loop runs without the interpreter lock, split over the machine's cores for large arrays.
#include "nct/accurate/noncentral_t.hpp"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace {

using AccurateFunction = nct::accurate::Result (*)(long double, long double, long double);

// The functions by the name the Python side asks for; the order of arguments is each one's own.
struct NamedFunction {
  const char* name;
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

AccurateFunction function_named(const std::string& name) {
  for (const NamedFunction& entry : functions) {
    if (name == entry.name) {
      return entry.function;
    }
  }
  throw std::invalid_argument("unknown function: " + name);
}

// Below this many elements a second thread costs more than it saves (an evaluation takes 2 to 20 µs).
constexpr std::size_t elements_per_thread = 256;

template <class Value>
void apply(AccurateFunction function, const long double* first, const long double* second,
           const long double* third, Value* values, std::uint8_t* statuses, std::size_t count) {
  const auto run = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const nct::accurate::Result result = function(first[i], second[i], third[i]);
      const bool ok = result.status == nct::accurate::Status::ok;
      values[i] = static_cast<Value>(ok ? result.value : std::numeric_limits<long double>::quiet_NaN());
      statuses[i] = static_cast<std::uint8_t>(result.status);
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

// evaluate(name, first, second, third, values, statuses): the arrays one-dimensional and equally
// long; values float64 or long double, statuses uint8.
void evaluate(const std::string& name, const LongDoubleArray& first, const LongDoubleArray& second,
              const LongDoubleArray& third, py::array& values, py::array_t<std::uint8_t, py::array::c_style>& statuses) {
  const AccurateFunction function = function_named(name);
  const auto count = static_cast<std::size_t>(first.size());
  if (static_cast<std::size_t>(second.size()) != count || static_cast<std::size_t>(third.size()) != count ||
      static_cast<std::size_t>(values.size()) != count || static_cast<std::size_t>(statuses.size()) != count ||
      (values.flags() & py::array::c_style) == 0) {
    throw std::invalid_argument("evaluate needs contiguous arrays of one length");
  }
  const long double* a = first.data();
  const long double* b = second.data();
  const long double* c = third.data();
  std::uint8_t* status = statuses.mutable_data();
  if (py::isinstance<py::array_t<double>>(values)) {
    auto* out = static_cast<double*>(values.mutable_data());
    const py::gil_scoped_release unlocked;
    apply(function, a, b, c, out, status, count);
  } else if (py::isinstance<py::array_t<long double>>(values)) {
    auto* out = static_cast<long double*>(values.mutable_data());
    const py::gil_scoped_release unlocked;
    apply(function, a, b, c, out, status, count);
  } else {
    throw std::invalid_argument("values must be float64 or long double");
  }
}

}  // namespace

PYBIND11_MODULE(_nct, module) {
  module.doc() = "Compiled loop of the nct module; use the functions of nct instead.";
  module.def("evaluate", &evaluate, py::arg("name"), py::arg("first"), py::arg("second"), py::arg("third"),
             py::arg("values"), py::arg("statuses"));
  // Each status by its name, with the library's sentence for it.
  py::dict statuses;
  using nct::accurate::Status;
  for (const auto& [name, status] : {std::pair{"ok", Status::ok}, std::pair{"invalid_argument", Status::invalid_argument},
                                     std::pair{"probability_out_of_range", Status::probability_out_of_range},
                                     std::pair{"not_reachable", Status::not_reachable},
                                     std::pair{"no_accurate_answer", Status::no_accurate_answer}}) {
    statuses[name] = py::make_tuple(static_cast<int>(status), std::string(nct::accurate::describe(status)));
  }
  module.attr("statuses") = statuses;
  module.attr("max_noncentrality") = static_cast<double>(nct::accurate::max_noncentrality);
}
