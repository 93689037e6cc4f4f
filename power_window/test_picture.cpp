#include "power_window/test_picture.hpp"

#include "nct/accurate/noncentral_t.hpp"

#include <algorithm>
#include <cmath>

namespace nct::power_window {
namespace {

namespace power = nct::power;

// Each density costs a few tenths of a millisecond, and the picture is redrawn at every keystroke.
constexpr int dense_points = 120;  // over a density's own central part
constexpr int coarse_points = 60;  // over the whole range
constexpr long double outer_tail = 0.005L;

struct Range {
  long double low;
  long double high;
};

std::optional<Range> central_part(long double df, long double delta) {
  const accurate::Result low = accurate::lower_tail_quantile(outer_tail, df, delta);
  const accurate::Result high = accurate::upper_tail_quantile(outer_tail, df, delta);
  if (low.status != accurate::Status::ok || high.status != accurate::Status::ok) {
    return std::nullopt;
  }
  return Range{low.value, high.value};
}

// The density at `count` evenly spaced points over `range`, both ends included (one point: its low
// end), appended.
void sample(long double df, long double delta, Range range, int count, Polyline& points) {
  for (int i = 0; i < count; ++i) {
    const long double x = count == 1 ? range.low
                                     : range.low + (range.high - range.low) * static_cast<long double>(i) /
                                                       static_cast<long double>(count - 1);
    const power::Result f = power::statistic_density(x, df, delta);
    points.push_back({static_cast<double>(x), f.status == power::Status::ok ? static_cast<double>(f.value) : 0.0});
  }
}

Polyline density_curve(long double df, long double delta, Range own, Range whole) {
  Polyline points;
  sample(df, delta, whole, coarse_points, points);
  sample(df, delta, {std::max(own.low, whole.low), std::min(own.high, whole.high)}, dense_points, points);
  std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
  return points;
}

// The part of a drawn density over [from, to] (clipped to the range drawn), from the curve's own
// points and the density at the ends; nothing where that is empty.
Polyline area(const Polyline& curve, long double df, long double delta, long double from, long double to,
              Range whole) {
  Polyline points;
  from = std::max(from, whole.low);
  to = std::min(to, whole.high);
  if (!(from < to)) {
    return points;
  }
  sample(df, delta, {from, from}, 1, points);
  for (const Point& point : curve) {
    if (point.x > from && point.x < to) {
      points.push_back(point);
    }
  }
  sample(df, delta, {to, to}, 1, points);
  return points;
}

}  // namespace

std::optional<TestPicture> test_picture(const power::TestOutline& outline) {
  if (outline.status != power::Status::ok) {
    return std::nullopt;
  }
  const std::optional<Range> null_part = central_part(outline.df, 0);
  const std::optional<Range> alternative_part = central_part(outline.df, outline.delta);
  if (!null_part || !alternative_part) {
    return std::nullopt;
  }
  // The critical values that exist: infinite on the side the alternative does not test.
  std::vector<long double> critical;
  for (const long double c : {outline.critical.lower, outline.critical.upper}) {
    if (std::isfinite(c)) {
      critical.push_back(c);
    }
  }
  long double low = std::min(null_part->low, alternative_part->low);
  long double high = std::max(null_part->high, alternative_part->high);
  for (const long double c : critical) {
    low = std::min(low, c);
    high = std::max(high, c);
  }
  const long double margin = (high - low) / 20;
  const Range whole{low - margin, high + margin};

  TestPicture picture{static_cast<double>(whole.low), static_cast<double>(whole.high), 0.0, {}, {}, {}, {}, {}};
  picture.null_density = density_curve(outline.df, 0, *null_part, whole);
  picture.alternative_density = density_curve(outline.df, outline.delta, *alternative_part, whole);
  for (const long double c : critical) {
    picture.critical_values.push_back(static_cast<double>(c));
  }
  // Rejected: T < lower or T > upper; each finite critical value bounds one part of the region.
  const long double lower = outline.critical.lower;
  const long double upper = outline.critical.upper;
  if (std::isfinite(lower)) {
    picture.alpha_areas.push_back(area(picture.null_density, outline.df, 0, whole.low, lower, whole));
  }
  if (std::isfinite(upper)) {
    picture.alpha_areas.push_back(area(picture.null_density, outline.df, 0, upper, whole.high, whole));
  }
  picture.beta_area = area(picture.alternative_density, outline.df, outline.delta, lower, upper, whole);
  for (const Polyline* curve : {&picture.null_density, &picture.alternative_density}) {
    for (const Point& point : *curve) {
      picture.peak = std::max(picture.peak, point.y);
    }
  }
  return picture;
}

Polyline power_curve(const power::Study& study, long double n, long double d, long double alpha, int points) {
  Polyline curve;
  const power::Result smallest = power::smallest_sample_size(study);
  if (smallest.status != power::Status::ok || !(n >= smallest.value)) {
    return curve;
  }
  const long double first = smallest.value;
  const long double last = std::max(first + 10, std::ceil(2 * n));
  const long double step = std::max(1.0L, std::ceil((last - first) / static_cast<long double>(points - 1)));
  for (int i = 0; first + step * static_cast<long double>(i) <= last; ++i) {
    const long double size = first + step * static_cast<long double>(i);
    const power::Result p = power::power(study, size, d, alpha);
    if (p.status != power::Status::ok) {
      break;  // |delta| beyond the supported range from here on
    }
    curve.push_back({static_cast<double>(size), static_cast<double>(p.value)});
  }
  return curve;
}

}  // namespace nct::power_window
