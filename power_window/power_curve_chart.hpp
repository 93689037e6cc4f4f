// The chart of power against sample size, with the window's present sample size and power marked.
#pragma once

#include "power_window/test_picture.hpp"

#include <QChartView>

class QLineSeries;
class QScatterSeries;
class QValueAxis;

class PowerCurveChart : public QChartView {
  Q_OBJECT

 public:
  explicit PowerCurveChart(QWidget* parent = nullptr);

  // Draws the curve and marks `chosen`; an empty chart where `curve` is empty.
  void show_curve(const nct::power_window::Polyline& curve, const nct::power_window::Point& chosen);
  // `sample_size_title` names the sample size along the bottom axis (n, or n1 for two samples).
  void retranslate(const QString& sample_size_title);

  // What is drawn, for the window's tests.
  const QLineSeries& curve() const { return *curve_; }
  const QScatterSeries& chosen_point() const { return *chosen_; }

 private:
  QLineSeries* curve_;
  QScatterSeries* chosen_;
  QValueAxis* sample_size_axis_;
  QValueAxis* power_axis_;
};
