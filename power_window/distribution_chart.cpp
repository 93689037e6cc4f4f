/*
 * Draws the densities of a test statistic under two hypotheses, with shaded areas and dashed
 * critical lines, in a Qt chart view. The constructor builds the series and axes once and keeps
 * pointers to them. Afterwards show_picture swaps only points and axis ranges, and retranslate
 * only texts, so either can be called repeatedly. The constructor calls both last, because they
 * use the series and axes it has just made.
 */
#include "power_window/distribution_chart.hpp"

#include <QAreaSeries>
#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>

namespace {

using nct::power_window::Polyline;

QList<QPointF> points_of(const Polyline& line) {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(line.size()));
  for (const auto& point : line) {
    points.append({point.x, point.y});
  }
  return points;
}

// The boundary line is not added to the chart as a series of its own, so it gets the chart as
// parent to have an owner. With no lower series given, the area is filled down to the horizontal
// axis. An alpha of 110 out of 255 (about 43 %) lets overlapping areas show through each other.
QAreaSeries* new_area(QChart& chart, const QColor& colour) {
  auto* area = new QAreaSeries(new QLineSeries(&chart));
  QColor fill = colour;
  fill.setAlpha(110);
  area->setBrush(fill);
  area->setPen(Qt::NoPen);
  chart.addSeries(area);
  return area;
}

QLineSeries* new_line(QChart& chart, const QColor& colour, Qt::PenStyle style = Qt::SolidLine) {
  auto* line = new QLineSeries(&chart);
  line->setPen(QPen(colour, 2, style));
  chart.addSeries(line);
  return line;
}

}  // namespace

DistributionChart::DistributionChart(QWidget* parent) : QChartView(parent) {
  auto* chart = new QChart;
  setChart(chart);  // the view owns the chart, the chart its series and axes
  setRenderHint(QPainter::Antialiasing);
  setFocusPolicy(Qt::NoFocus);
  setMinimumSize(420, 260);
  chart->setMargins(QMargins(4, 4, 4, 4));
  chart->legend()->setAlignment(Qt::AlignBottom);

  // Each area in the colour of the density it lies under.
  const QColor null_colour(0xc2, 0x3b, 0x22);
  const QColor alternative_colour(0x1f, 0x4e, 0x9a);
  // Areas first, so the lines are drawn over them.
  alpha_areas_ = {new_area(*chart, null_colour), new_area(*chart, null_colour)};
  beta_area_ = new_area(*chart, alternative_colour);
  null_density_ = new_line(*chart, null_colour);
  alternative_density_ = new_line(*chart, alternative_colour);
  critical_lines_ = {new_line(*chart, Qt::black, Qt::DashLine), new_line(*chart, Qt::black, Qt::DashLine)};

  t_axis_ = new QValueAxis(chart);
  density_axis_ = new QValueAxis(chart);
  t_axis_->setLabelFormat("%g");
  density_axis_->setLabelFormat("%g");
  chart->addAxis(t_axis_, Qt::AlignBottom);
  chart->addAxis(density_axis_, Qt::AlignLeft);
  // A series can be attached only to axes already in its chart, so this follows both addAxis calls
  // and the creation of every series.
  for (QAbstractSeries* series : chart->series()) {
    series->attachAxis(t_axis_);
    series->attachAxis(density_axis_);
  }
  // One legend entry for each kind: the second α area and critical line share the first's.
  chart->legend()->markers(alpha_areas_[1]).constFirst()->setVisible(false);
  chart->legend()->markers(critical_lines_[1]).constFirst()->setVisible(false);
  retranslate();
  show_picture(std::nullopt);
}

void DistributionChart::retranslate() {
  null_density_->setName(tr("帰無仮説 (中心ｔ)"));
  alternative_density_->setName(tr("対立仮説 (非心ｔ)"));
  alpha_areas_[0]->setName(tr("α"));
  alpha_areas_[1]->setName(alpha_areas_[0]->name());
  beta_area_->setName(tr("β"));
  critical_lines_[0]->setName(tr("臨界値"));
  critical_lines_[1]->setName(critical_lines_[0]->name());
  t_axis_->setTitleText(tr("検定統計量 ｔ"));
  density_axis_->setTitleText(tr("確率密度"));
}

// The reference stays good across show_picture, which replaces the points of a series and never
// the series itself.
const QLineSeries& DistributionChart::critical_line(int index) const { return *critical_lines_.at(index); }

const QAreaSeries& DistributionChart::alpha_area(int index) const { return *alpha_areas_.at(index); }

// Without a picture the series are emptied but kept, and the axes get a fixed default range.
void DistributionChart::show_picture(const std::optional<nct::power_window::TestPicture>& picture) {
  if (!picture) {
    for (QLineSeries* line : {null_density_, alternative_density_, critical_lines_[0], critical_lines_[1],
                              alpha_areas_[0]->upperSeries(), alpha_areas_[1]->upperSeries(),
                              beta_area_->upperSeries()}) {
      line->clear();
    }
    t_axis_->setRange(-4, 4);
    density_axis_->setRange(0, 0.5);
    return;
  }
  null_density_->replace(points_of(picture->null_density));
  alternative_density_->replace(points_of(picture->alternative_density));
  beta_area_->upperSeries()->replace(points_of(picture->beta_area));
  // Leaves 8 % of headroom above the curves: a peak of 0.4 gives a top of 0.432.
  const double top = picture->peak * 1.08;
  for (std::size_t i = 0; i < critical_lines_.size(); ++i) {
    // Both slots are written on each call. With one critical value the second slot gets an empty
    // list, which removes a line left from the previous picture.
    const bool drawn = i < picture->critical_values.size();
    const double c = drawn ? picture->critical_values[i] : 0.0;
    critical_lines_[i]->replace(drawn ? QList<QPointF>{{c, 0.0}, {c, top}} : QList<QPointF>{});
    alpha_areas_[i]->upperSeries()->replace(i < picture->alpha_areas.size() ? points_of(picture->alpha_areas[i])
                                                                             : QList<QPointF>{});
  }
  t_axis_->setRange(picture->left, picture->right);
  // Rounds the range just set to even tick values, so it must come after setRange.
  t_axis_->applyNiceNumbers();
  density_axis_->setRange(0, top);
  density_axis_->applyNiceNumbers();
}
