// The compute request: reads the three input texts in order (t, degrees of freedom, delta), computes
// the noncentral t probability and writes its text into the result field. Written against a small
// view so that a window, the command line and tests can all drive it.
#pragma once

#include "platform/message_channel.hpp"

#include <string>
#include <string_view>

namespace nct::request {

enum class Field { t, degrees_of_freedom, delta, result };

// What the request needs of a window: the fields' texts, the focus and a message box.
class CalculatorView : public platform::MessageReceiver {
 public:
  virtual std::string field_text(Field field) const = 0;
  virtual void set_field_text(Field field, const std::string& text) = 0;
  virtual void focus_field(Field field) = 0;
};

// Converts `text` into `value`. On failure shows name + "には数値を入れてください" and answers false.
bool read_number(std::string_view text, std::string_view name, long double& value);

// As read_number, but a negative number fails too (negative zero is accepted); either failure shows
// name + "には０以上の値を入れてください". After a negative number `value` holds it all the same.
bool read_nonnegative_number(std::string_view text, std::string_view name, long double& value);

// How a compute request ended, for front ends that act on it; the view has already been told.
enum class RequestOutcome { result_written, t_rejected, degrees_of_freedom_rejected, delta_rejected };

// The compute button. An input that fails moves the focus to its field and ends the request with the
// result field untouched; later fields are not read. Messages of the computation are shown before the
// result is written. A floating-point fault ends the request by throwing platform::FloatingPointFault,
// before any later message and without writing the result: the front end reports it as it reports
// any exception that ends an event handler.
RequestOutcome compute_probability(CalculatorView& view);

}  // namespace nct::request
