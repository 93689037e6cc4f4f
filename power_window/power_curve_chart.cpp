/*
 * Plots power against sample size as a line, with a second one-point series marking the current
 * value. The constructor builds the chart once, ties both series to the same pair of axes and
 * leaves the plot empty. After that, show_curve replaces only the data and the horizontal range,
 * and retranslate only the texts, so either can be called without the other.
 */
#include "power_window/power_curve_chart.hpp"

#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

PowerCurveChart::PowerCurveChart(QWidget* parent) : QChartView(parent) {
  auto* chart = new QChart;
  setChart(chart);  // the view owns the chart, the chart its series and axes
  setRenderHint(QPainter::Antialiasing);
  setFocusPolicy(Qt::NoFocus);
  setMinimumSize(420, 200);
  chart->setMargins(QMargins(4, 4, 4, 4));
  chart->legend()->setAlignment(Qt::AlignBottom);

  curve_ = new QLineSeries(chart);
  curve_->setPen(QPen(QColor(0x1f, 0x4e, 0x9a), 2));
  chosen_ = new QScatterSeries(chart);
  chosen_->setMarkerSize(11);
  chosen_->setColor(QColor(0xc2, 0x3b, 0x22));
  chosen_->setBorderColor(Qt::black);
  chart->addSeries(curve_);
  chart->addSeries(chosen_);

  sample_size_axis_ = new QValueAxis(chart);
  power_axis_ = new QValueAxis(chart);
  sample_size_axis_->setLabelFormat("%.0f");
  power_axis_->setLabelFormat("%.1f");
  power_axis_->setRange(0, 1);
  power_axis_->setTickCount(6);
  chart->addAxis(sample_size_axis_, Qt::AlignBottom);
  chart->addAxis(power_axis_, Qt::AlignLeft);
  // attachAxis needs the series and the axis to be in the chart already, so this loop follows
  // addSeries and addAxis.
  for (QAbstractSeries* series : chart->series()) {
    series->attachAxis(sample_size_axis_);
    series->attachAxis(power_axis_);
  }
  retranslate(tr("標本サイズ ｎ"));
  show_curve({}, {});
}

void PowerCurveChart::retranslate(const QString& sample_size_title) {
  curve_->setName(tr("検定力"));
  chosen_->setName(tr("現在の値"));
  sample_size_axis_->setTitleText(sample_size_title);
  power_axis_->setTitleText(tr("検定力"));
}

void PowerCurveChart::show_curve(const nct::power_window::Polyline& curve, const nct::power_window::Point& chosen) {
  if (curve.empty()) {
    curve_->clear();
    chosen_->clear();
    sample_size_axis_->setRange(0, 100);
    return;
  }
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(curve.size()));
  for (const auto& point : curve) {
    points.append({point.x, point.y});
  }
  curve_->replace(points);
  chosen_->replace(QList<QPointF>{{chosen.x, chosen.y}});
  // Taking the ends as the range relies on points in ascending x; applyNiceNumbers then widens it
  // to round tick values.
  sample_size_axis_->setRange(curve.front().x, curve.back().x);
  sample_size_axis_->applyNiceNumbers();
}
