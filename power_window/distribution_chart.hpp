// The chart of the test statistic's two densities: the null hypothesis's central t and the
// alternative's noncentral t, the critical values as vertical lines, α shaded under the null density
// beyond them and β under the alternative density between them.
#pragma once

#include "power_window/test_picture.hpp"

#include <QChartView>

#include <array>

class QAreaSeries;
class QLineSeries;
class QValueAxis;

class DistributionChart : public QChartView {
  Q_OBJECT

 public:
  explicit DistributionChart(QWidget* parent = nullptr);

  // Draws `picture`; an empty chart (axes and legend only) where there is none.
  void show_picture(const std::optional<nct::power_window::TestPicture>& picture);
  // The legend's and axes' texts in the present language.
  void retranslate();

  // What is drawn, for the window's tests.
  const QLineSeries& null_density() const { return *null_density_; }
  const QLineSeries& alternative_density() const { return *alternative_density_; }
  const QLineSeries& critical_line(int index) const;  // 0 or 1; an empty series where there is none
  const QAreaSeries& alpha_area(int index) const;     // 0 or 1; an empty area where there is none
  const QAreaSeries& beta_area() const { return *beta_area_; }

 private:
  QLineSeries* null_density_;
  QLineSeries* alternative_density_;
  std::array<QAreaSeries*, 2> alpha_areas_;
  QAreaSeries* beta_area_;
  std::array<QLineSeries*, 2> critical_lines_;
  QValueAxis* t_axis_;
  QValueAxis* density_axis_;
};
