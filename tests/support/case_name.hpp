// GoogleTest parameter names that read as their cases, so that a failing row names its inputs
// ("Inputs/ComputeRequest.ShowsMessagesMovesFocusAndWritesResult/t_3p0_df_10_delta_3p0") and not its
// position.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace nct::testing {

// `text` as a fragment of a test name: letters, digits and underscores as they are, the other
// characters spelt out ("-2.5" gives "minus2p5", " " gives "_", "" gives "empty").
inline std::string name_fragment(std::string_view text) {
  if (text.empty()) {
    return "empty";
  }
  std::string name;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
      name.push_back(c);
    } else if (c == '.') {
      name.push_back('p');
    } else if (c == '-') {
      name.append("minus");
    } else if (c == '+') {
      name.append("plus");
    } else if (c == ' ') {
      name.push_back('_');
    } else if (c == ',') {
      name.append("comma");
    } else {
      char hex[4] = {};
      std::snprintf(hex, sizeof hex, "%02X", byte);
      name.append("x").append(hex);
    }
  }
  return name;
}

// A long double written with up to 18 significant digits, as a name fragment.
inline std::string name_fragment(long double value) {
  char text[64] = {};
  std::snprintf(text, sizeof text, "%.18Lg", value);
  return name_fragment(std::string_view(text));
}

// Labelled fragments joined by underscores: {{"t", "3.0"}, {"df", "10"}} gives "t_3p0_df_10".
inline std::string case_name(std::initializer_list<std::pair<std::string_view, std::string>> parts) {
  std::string name;
  for (const auto& [label, fragment] : parts) {
    if (!name.empty()) {
      name.push_back('_');
    }
    name.append(label).append("_").append(fragment);
  }
  return name;
}

// A description as a test name: a minus sign becomes "minus", each run of other characters that are
// neither letters nor digits one underscore ("betain(-0.5) inadmissible" gives
// "betain_minus0_5_inadmissible").
inline std::string identifier(std::string_view description) {
  std::string name;
  for (const char c : description) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      name.push_back(c);
    } else if (c == '-') {
      name.append("minus");
    } else if (!name.empty() && name.back() != '_') {
      name.push_back('_');
    }
  }
  while (!name.empty() && name.back() == '_') {
    name.pop_back();
  }
  return name;
}

// Names a row by its fields t, df and delta (texts or numbers).
struct NameByInputs {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return case_name({{"t", name_fragment(info.param.t)},
                      {"df", name_fragment(info.param.df)},
                      {"delta", name_fragment(info.param.delta)}});
  }
};

}  // namespace nct::testing
