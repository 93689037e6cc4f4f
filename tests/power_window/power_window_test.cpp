// Drives the power analysis window with the keyboard, as a user would, and reads its fields, its
// messages and what its two charts draw. The answers it shows are the library's, in the general
// 15-digit format; a few are checked against published figures as well.
#include "nct/power/power_analysis.hpp"
#include "platform/number_text.hpp"
#include "power_window/distribution_chart.hpp"
#include "power_window/power_curve_chart.hpp"
#include "power_window/power_window.hpp"
#include "power_window/translation.hpp"

#include <QAreaSeries>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QScatterSeries>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <memory>

namespace power = nct::power;

namespace {

// Expected answers go through the same formatter and are compared as text, so a field that shows
// one digit more or less than the library's value fails.
QString text_of(long double value) { return QString::fromStdString(nct::platform::number_to_text(value)); }

// The highest point of a drawn curve.
QPointF peak_of(const QLineSeries& series) {
  // Starts below any density, so the first point always replaces it. A series without points gives
  // (0, -1), and among equal heights the first is kept.
  QPointF peak(0, -1);
  for (const QPointF& point : series.points()) {
    if (point.y() > peak.y()) {
      peak = point;
    }
  }
  return peak;
}

}  // namespace

// Each slot, and each row of a data-driven slot, gets a new window from init, so a test starts
// from the window's initial inputs whatever ran before. Widgets are found by object name, which
// makes those names part of what the tests depend on.
class PowerWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    window_ = std::make_unique<PowerAnalysisWindow>();
    window_->show();
    QApplication::setActiveWindow(window_.get());
    // Focus and key events depend on an active window; without the wait, focusWidget could still
    // be null when a test sends its first key.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }
  // Destroys the window after each run, so references handed out by distribution() and curve()
  // must not outlive the test.
  void cleanup() { window_.reset(); }

  void starts_solving_the_sample_size_of_two_equal_groups();
  void each_quantity_is_solved_from_the_other_three_data();
  void each_quantity_is_solved_from_the_other_three();
  void densities_critical_values_and_areas_follow_the_alternative_data();
  void densities_critical_values_and_areas_follow_the_alternative();
  void typing_redraws_at_once();
  void a_fixed_second_group_sets_its_size();
  void bad_input_is_marked_at_its_field_data();
  void bad_input_is_marked_at_its_field();
  void no_answer_is_said_in_words_data();
  void no_answer_is_said_in_words();
  void tab_order_follows_the_layout();
  void keyboard_alone_chooses_and_types();
  void english_texts_where_the_locale_is_english();

 private:
  template <typename T>
  T* child(const char* name) {
    // Ends the whole program on an unknown name, so callers can use the result without a null
    // check.
    auto* widget = window_->findChild<T*>(name);
    if (widget == nullptr) {
      qFatal("no component named %s", name);
    }
    return widget;
  }
  // Replaces a field's text as one edit (pasted over the whole text, or deleted), so the window
  // recomputes once; keyboard_alone_chooses_and_types types character by character.
  void type_into(const char* edit, const QString& text) {
    auto* field = child<QLineEdit>(edit);
    field->setFocus();
    // Selecting everything first makes the paste or the Backspace replace the old text instead of
    // adding to it.
    field->selectAll();
    if (text.isEmpty()) {
      // There is nothing to paste for an empty text, so the selection is deleted instead.
      QTest::keyClick(field, Qt::Key_Backspace);
    } else {
      QApplication::clipboard()->setText(text);
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    // Shows that the field accepted the whole text. A failing QCOMPARE returns from this helper
    // only; the calling test is marked failed but runs on.
    QCOMPARE(field->text(), text);
  }
  // Callers pass enum values cast to int, so the entries of each list must stand in the order of
  // the enumerators.
  void choose(const char* combo, int index) { child<QComboBox>(combo)->setCurrentIndex(index); }
  QString text(const char* edit) { return child<QLineEdit>(edit)->text(); }
  QString summary() { return child<QLabel>("summaryLabel")->text(); }
  DistributionChart& distribution() { return *child<DistributionChart>("distributionChart"); }
  PowerCurveChart& curve() { return *child<PowerCurveChart>("powerCurveChart"); }
  static QString focused_name() {
    // Null when no widget has the focus; the placeholder then makes a failed comparison readable.
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr ? focused->objectName() : QString("(nothing)");
  }

  std::unique_ptr<PowerAnalysisWindow> window_;
};

void PowerWindowTest::starts_solving_the_sample_size_of_two_equal_groups() {
  QCOMPARE(window_->windowTitle(), QString("検定力分析"));
  QCOMPARE(child<QComboBox>("designCombo")->currentText(), QString("独立な２標本"));
  QCOMPARE(child<QComboBox>("solveForCombo")->currentText(), QString("標本サイズ ｎ１"));
  // d = 0.5, α = 0.05, power 0.8, two-sided: 64 per group (power 0.7952 at 63, 0.8015 at 64).
  QCOMPARE(text("sampleSizeEdit"), QString("64"));
  // The quantity being solved for is shown but cannot be edited, while the others take input.
  QVERIFY(child<QLineEdit>("sampleSizeEdit")->isReadOnly());
  QVERIFY(!child<QLineEdit>("effectSizeEdit")->isReadOnly());
  // Only the design is set: the window is expected to start with the same alternative and second
  // group as a default Study.
  power::Study study;
  study.design = power::Design::two_sample;
  const power::SampleSize answer = power::sample_size(study, 0.5L, 0.05L, 0.8L);
  // Besides the whole 64, the summary gives the fractional n1 at which the power is exactly the
  // target.
  QVERIFY(summary().contains("検定力がちょうど 0.8 になる ｎ１：" + text_of(answer.exact_n)));
  QVERIFY(summary().contains("検定力：" + text_of(answer.power)));
  // Two groups of 64 have 64 + 64 - 2 = 126 degrees of freedom.
  QVERIFY2(summary().contains("自由度：126"), qPrintable(summary()));
  // The marked point is the answer on the drawn curve.
  QCOMPARE(curve().chosen_point().points().size(), 1);
  // The height is the power reached at 64, about 0.8015, not the target 0.8 that was typed.
  QCOMPARE(curve().chosen_point().points().first(), QPointF(64, static_cast<double>(answer.power)));
  // Enough points for a drawn curve, not just a few marks around the answer.
  QVERIFY(curve().curve().points().size() > 20);
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static) ; a Qt Test data slot
void PowerWindowTest::each_quantity_is_solved_from_the_other_three_data() {
  QTest::addColumn<int>("design");
  QTest::addColumn<int>("alternative");
  QTest::addColumn<int>("solved");
  // The next four columns are the texts to type, in the order of the window's fields; the one
  // being solved for stays empty in each row.
  QTest::addColumn<QString>("n");
  QTest::addColumn<QString>("d");
  QTest::addColumn<QString>("alpha");
  QTest::addColumn<QString>("target");  // the power
  QTest::addColumn<double>("independent");  // from a 30-digit integral over the chi-square variable
  using Q = PowerAnalysisWindow::Quantity;
  const int one = static_cast<int>(power::Design::one_sample);
  const int paired = static_cast<int>(power::Design::paired);
  const int two = static_cast<int>(power::Design::two_sample);
  const int both = static_cast<int>(power::Alternative::two_sided);
  const int greater = static_cast<int>(power::Alternative::greater);
  // The last number is compared within 5e-4 relative, so the digits given are enough: for
  // 0.5645044 the answer may differ by about 0.00028.
  QTest::newRow("power, one sample") << one << both << int(Q::power) << "20" << "0.5" << "0.05" << "" << 0.5645044;
  QTest::newRow("power, two samples, one-sided") << two << greater << int(Q::power) << "20" << "1" << "0.01" << ""
                                                 << 0.7650025;
  // Here the tolerance is 0.022, less than one observation, so the whole number 44 has to be met
  // exactly.
  QTest::newRow("n, paired") << paired << both << int(Q::sample_size) << "" << "0.5" << "0.05" << "0.9" << 44.0;
  QTest::newRow("d, two samples") << two << both << int(Q::effect_size) << "20" << "" << "0.05" << "0.8"
                                  << 0.9091;
  QTest::newRow("alpha, one sample") << one << greater << int(Q::alpha) << "30" << "0.5" << "" << "0.9" << 0.0793569;
}

void PowerWindowTest::each_quantity_is_solved_from_the_other_three() {
  QFETCH(int, design);
  QFETCH(int, alternative);
  QFETCH(int, solved);
  QFETCH(QString, n);
  QFETCH(QString, d);
  QFETCH(QString, alpha);
  QFETCH(QString, target);
  QFETCH(double, independent);
  choose("designCombo", design);
  choose("alternativeCombo", alternative);
  // Chosen before any typing, because it decides which field is read-only and the other three must
  // accept text.
  choose("solveForCombo", solved);
  // The order has to match the Quantity enumerators: the loop compares its index with the solved
  // quantity, and the answer is read from edits[solved].
  const char* edits[] = {"sampleSizeEdit", "effectSizeEdit", "alphaEdit", "powerEdit"};
  const QString given[] = {n, d, alpha, target};
  for (int i = 0; i < 4; ++i) {
    QCOMPARE(child<QLineEdit>(edits[i])->isReadOnly(), i == solved);
    if (i != solved) {
      type_into(edits[i], given[i]);
    }
  }
  power::Study study;
  study.design = static_cast<power::Design>(design);
  study.alternative = static_cast<power::Alternative>(alternative);
  // Text that is no number becomes 0. The empty text of the solved quantity is not converted,
  // since each case below leaves it out.
  const auto number = [](const QString& text) { return nct::platform::text_to_number(text.toStdString()).value_or(0); };
  long double expected = 0;
  // Asks the library the same question directly, with the three given values.
  switch (static_cast<PowerAnalysisWindow::Quantity>(solved)) {
    case PowerAnalysisWindow::Quantity::power:
      expected = power::power(study, number(n), number(d), number(alpha)).value;
      break;
    case PowerAnalysisWindow::Quantity::sample_size:
      expected = power::sample_size(study, number(d), number(alpha), number(target)).n;
      break;
    case PowerAnalysisWindow::Quantity::effect_size:
      expected = power::effect_size(study, number(n), number(alpha), number(target)).value;
      break;
    case PowerAnalysisWindow::Quantity::alpha:
      expected = power::significance_level(study, number(n), number(d), number(target)).value;
      break;
  }
  const QString shown = text(edits[solved]);
  // Two separate checks: the text proves that the window passes on the library's answer unchanged,
  // and the number below it tests that answer against a value computed another way.
  QCOMPARE(shown, text_of(expected));
  QVERIFY2(std::abs(shown.toDouble() - independent) <= 5e-4 * independent, qPrintable(shown));
  // Both charts have to be filled whichever quantity was solved for.
  QVERIFY(!distribution().null_density().points().isEmpty());
  QCOMPARE(curve().chosen_point().points().size(), 1);
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static) ; a Qt Test data slot
void PowerWindowTest::densities_critical_values_and_areas_follow_the_alternative_data() {
  QTest::addColumn<int>("alternative");
  // The number of critical values drawn: two-sided tests have one in each tail, one-sided tests a
  // single one.
  QTest::addColumn<int>("critical_lines");
  QTest::addColumn<double>("critical_value");  // the one drawn last: upper, or the lower alone
  // One sample, n = 11 (df = 10), d = 0.9 (delta = 0.9 √11), α = 0.05; qt(0.975, 10), qt(0.95, 10).
  QTest::newRow("two-sided") << static_cast<int>(power::Alternative::two_sided) << 2 << 2.228138851986;
  // With all of α in one tail the critical value lies closer to 0 than in the two-sided case,
  // 1.812 against 2.228.
  QTest::newRow("greater") << static_cast<int>(power::Alternative::greater) << 1 << 1.812461122811;
  // The mirror image of the row above, since the central t distribution is symmetric about 0.
  QTest::newRow("less") << static_cast<int>(power::Alternative::less) << 1 << -1.812461122811;
}

void PowerWindowTest::densities_critical_values_and_areas_follow_the_alternative() {
  QFETCH(int, alternative);
  QFETCH(int, critical_lines);
  QFETCH(double, critical_value);
  choose("designCombo", static_cast<int>(power::Design::one_sample));
  choose("alternativeCombo", alternative);
  // Solving for the power leaves n, d and α free to be typed.
  choose("solveForCombo", static_cast<int>(PowerAnalysisWindow::Quantity::power));
  type_into("sampleSizeEdit", "11");
  type_into("effectSizeEdit", "0.9");
  type_into("alphaEdit", "0.05");

  // The null density peaks at 0 with the central t's height 0.3891; the alternative's near delta.
  const double delta = 0.9 * std::sqrt(11.0);
  // The peak is the highest of the plotted points, not the exact maximum, so its position is only
  // required to be near.
  QVERIFY(std::abs(peak_of(distribution().null_density()).x()) < 0.1);
  QVERIFY(std::abs(peak_of(distribution().null_density()).y() - 0.389108) < 1e-3);
  // Wider than for the null density because the noncentral t is skewed: its peak lies near delta
  // but not on it.
  QVERIFY(std::abs(peak_of(distribution().alternative_density()).x() - delta) < 0.5);
  // With two lines, index 1 is the upper one; with one line, index 0 is the only one drawn.
  const QList<QPointF> last_line = distribution().critical_line(critical_lines - 1).points();
  QCOMPARE(last_line.size(), 2);
  QVERIFY(std::abs(last_line.first().x() - critical_value) < 1e-9);
  // The second line can be asked for in every case; a one-sided test leaves it without points.
  QCOMPARE(distribution().critical_line(1).points().isEmpty(), critical_lines == 1);
  // α lies under the null density beyond each critical value; β under the alternative between.
  for (int i = 0; i < critical_lines; ++i) {
    const QList<QPointF> alpha = distribution().alpha_area(i).upperSeries()->points();
    QVERIFY(!alpha.isEmpty());
    const double c = distribution().critical_line(i).points().first().x();
    // A right tail starts at its critical value and a left tail ends there, so the sign tells
    // which end of the area to compare.
    const bool right = c > 0;
    QVERIFY(std::abs((right ? alpha.first().x() : alpha.last().x()) - c) < 1e-9);
  }
  // Like the second line, the second α area is empty when the test is one-sided.
  QCOMPARE(distribution().alpha_area(1).upperSeries()->points().isEmpty(), critical_lines == 1);
  const QList<QPointF> beta = distribution().beta_area().upperSeries()->points();
  QVERIFY(!beta.isEmpty());
  // Two-sided, β fills the span from -2.228 to 2.228. For one-sided tests only the presence of the
  // area is checked.
  if (critical_lines == 2) {
    QVERIFY(std::abs(beta.first().x() + critical_value) < 1e-9 && std::abs(beta.last().x() - critical_value) < 1e-9);
  }
  // The summary names the same critical value.
  const QString critical_text = QString::fromStdString(nct::platform::number_to_text(std::abs(critical_value), 6));
  QVERIFY2(summary().contains(critical_text), qPrintable(summary()));
}

void PowerWindowTest::typing_redraws_at_once() {
  const QPointF before = peak_of(distribution().alternative_density());
  // A copy of the point taken before the edit, so the old position can still be checked after the
  // chart has been redrawn.
  const QPointF point_before = curve().chosen_point().points().first();
  type_into("effectSizeEdit", "0.8");  // a larger effect needs fewer observations
  QCOMPARE(text("sampleSizeEdit"), QString("26"));  // power 0.7915 at 25, 0.8075 at 26
  const QPointF after = peak_of(distribution().alternative_density());
  // Only inequality is asked for, because the shift is small: the smaller n nearly offsets the
  // larger d, and delta goes from 0.5 √32 = 2.83 to 0.8 √13 = 2.88.
  QVERIFY(after.x() != before.x());
  QCOMPARE(curve().chosen_point().points().first().x(), 26.0);
  QVERIFY(point_before.x() == 64.0);
  // d is still 0.8 here, so the rise from 26 to 39 comes from the stricter α alone.
  type_into("alphaEdit", "0.01");
  QCOMPARE(text("sampleSizeEdit"), QString("39"));  // power 0.7975 at 38, 0.8104 at 39
}

void PowerWindowTest::a_fixed_second_group_sets_its_size() {
  // Makes the first group's size an input; while n1 is the unknown, its field is read-only.
  choose("solveForCombo", static_cast<int>(PowerAnalysisWindow::Quantity::power));
  // The rule is set before the number is typed, so that 30 is taken as a size and not as a ratio.
  choose("secondGroupCombo", static_cast<int>(power::SecondGroup::Rule::fixed));
  type_into("secondGroupEdit", "30");
  type_into("sampleSizeEdit", "20");
  power::Study study;
  study.design = power::Design::two_sample;
  study.second_group = {power::SecondGroup::Rule::fixed, 30};
  // d and α were not touched, so the window's initial 0.5 and 0.05 apply.
  QCOMPARE(text("powerEdit"), text_of(power::power(study, 20, 0.5L, 0.05L).value));
  QVERIFY2(summary().contains("第２群の標本サイズ ｎ２：30"), qPrintable(summary()));
  // Unequal groups: 20 + 30 - 2 = 48.
  QVERIFY2(summary().contains("自由度：48"), qPrintable(summary()));
  // One sample: the second group's row takes no input.
  choose("designCombo", static_cast<int>(power::Design::one_sample));
  QVERIFY(!child<QLineEdit>("secondGroupEdit")->isEnabled());
  // The fixed size entered above must also disappear from the summary, not only from the input
  // row.
  QVERIFY(!summary().contains("ｎ２"));
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static) ; a Qt Test data slot
void PowerWindowTest::bad_input_is_marked_at_its_field_data() {
  // Object names are byte arrays because child() looks widgets up by a plain C string.
  QTest::addColumn<QByteArray>("edit");
  QTest::addColumn<QByteArray>("error");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");
  QTest::newRow("d not a number") << QByteArray("effectSizeEdit") << QByteArray("effectSizeError") << "abc"
                                  << "ｄには数値を入れてください";
  QTest::newRow("d empty") << QByteArray("effectSizeEdit") << QByteArray("effectSizeError") << ""
                           << "ｄには数値を入れてください";
  // The limits themselves are excluded: 1 is refused here and a power of 0 in the next row.
  QTest::newRow("α of 1") << QByteArray("alphaEdit") << QByteArray("alphaError") << "1"
                          << "αには０より大きく１より小さい値を入れてください";
  QTest::newRow("power of 0") << QByteArray("powerEdit") << QByteArray("powerError") << "0"
                              << "検定力には０より大きく１より小さい値を入れてください";
  // Relies on the second group starting under the ratio rule, where the field holds k.
  QTest::newRow("ratio of 0") << QByteArray("secondGroupEdit") << QByteArray("secondGroupError") << "0"
                              << "ｋには０より大きい値を入れてください";
  // Text with a comma must not be read as 0.05; it gets the same message as an α out of range.
  QTest::newRow("comma where the separator is a full stop") << QByteArray("alphaEdit") << QByteArray("alphaError")
                                                            << "0,05"
                                                            << "αには０より大きく１より小さい値を入れてください";
}

void PowerWindowTest::bad_input_is_marked_at_its_field() {
  QFETCH(QByteArray, edit);
  QFETCH(QByteArray, error);
  QFETCH(QString, typed);
  QFETCH(QString, message);
  // Remembered so that the end of the test can put the field right again.
  const QString good = text(edit.constData());
  type_into(edit.constData(), typed);
  QCOMPARE(child<QLabel>(error.constData())->text(), message);
  QCOMPARE(child<QLineEdit>(edit.constData())->toolTip(), message);
  QCOMPARE(focused_name(), QString(edit));  // typing goes on where it was
  // Goes through all the error labels, so a message that also appears at a wrong field is caught.
  for (const char* other : {"secondGroupError", "sampleSizeError", "effectSizeError", "alphaError", "powerError"}) {
    if (error != other) {
      QVERIFY2(child<QLabel>(other)->text().isEmpty(), other);
    }
  }
  // The sample size is the unknown, so its field must be emptied; an old 64 left standing would
  // look like the answer to the bad input.
  QCOMPARE(text("sampleSizeEdit"), QString());  // no answer, nothing drawn
  QVERIFY(distribution().null_density().points().isEmpty());
  QVERIFY(curve().curve().points().isEmpty());
  QCOMPARE(summary(), QString("赤で示した欄を直してください"));

  // Correcting the field is enough to recover: the message goes, and the answer and the drawing
  // return without any other action.
  type_into(edit.constData(), good);
  QCOMPARE(child<QLabel>(error.constData())->text(), QString());
  QCOMPARE(text("sampleSizeEdit"), QString("64"));
  QVERIFY(!distribution().null_density().points().isEmpty());
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static) ; a Qt Test data slot
void PowerWindowTest::no_answer_is_said_in_words_data() {
  QTest::addColumn<QString>("d");
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("message");
  // Without an effect the power equals α, here 0.05, at every n, so no sample size can reach 0.8.
  QTest::newRow("d of 0") << "0" << "0.8" << "この ｄ では ｎ１ を増やしても検定力は α より大きくなりません";
  // Even at ten million per group delta is only 0.001 √5000000, about 2.24, while a power of 0.99
  // at a two-sided α of 0.05 needs about 4.29.
  QTest::newRow("beyond the largest n") << "0.001" << "0.99" << "ｎ１＝10000000 まででは検定力 0.99 に届きません";
}

void PowerWindowTest::no_answer_is_said_in_words() {
  QFETCH(QString, d);
  QFETCH(QString, target);
  QFETCH(QString, message);
  type_into("effectSizeEdit", d);
  type_into("powerEdit", target);
  QCOMPARE(summary(), message);
  QCOMPARE(text("sampleSizeEdit"), QString());
  // The inputs are valid one by one, so no field is marked; only the summary explains why there is
  // no answer.
  QVERIFY(child<QLabel>("effectSizeError")->text().isEmpty());
  // Without an answer there is no point to mark on the curve.
  QVERIFY(curve().chosen_point().points().isEmpty());
}

void PowerWindowTest::tab_order_follows_the_layout() {
  child<QComboBox>("designCombo")->setFocus();
  // Begins after the design list and ends with it, so the last step checks that Tab wraps around.
  // The read-only sample size is still a stop, which lets its value be reached and copied.
  const QStringList two_samples{"secondGroupCombo", "secondGroupEdit", "alternativeCombo", "solveForCombo",
                                "sampleSizeEdit",   "effectSizeEdit",  "alphaEdit",        "powerEdit",
                                "designCombo"};
  for (const QString& name : two_samples) {
    // Each key goes to the widget that has the focus at that moment, so a wrong stop shows up at
    // the step where it happens.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focused_name(), name);
  }
  // One sample: the second group's row is passed over.
  choose("designCombo", static_cast<int>(power::Design::one_sample));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(focused_name(), QString("alternativeCombo"));
  // Going backwards has to pass over the disabled row as well.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QCOMPARE(focused_name(), QString("designCombo"));
}

void PowerWindowTest::keyboard_alone_chooses_and_types() {
  // Alt with a caption's underlined letter goes to its field; arrow keys choose in a list.
  QTest::keyClick(window_.get(), Qt::Key_S, Qt::AltModifier);
  QCOMPARE(focused_name(), QString("solveForCombo"));
  // One step down from the sample size is the effect size, the next entry in the list.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // solve for d
  QVERIFY(child<QLineEdit>("effectSizeEdit")->isReadOnly());
  QVERIFY(!child<QLineEdit>("sampleSizeEdit")->isReadOnly());
  QCOMPARE(text("sampleSizeEdit"), QString("64"));  // the solved n stays, now as an input
  QTest::keyClick(window_.get(), Qt::Key_N, Qt::AltModifier);
  QCOMPARE(focused_name(), QString("sampleSizeEdit"));
  // Selects the 64 left in the field, so the digits replace it instead of extending it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  // Typed one character at a time, so the window also passes through 1 and 10; only the state
  // after the last digit is checked.
  QTest::keyClicks(QApplication::focusWidget(), "100");
  power::Study study;
  study.design = power::Design::two_sample;
  QCOMPARE(text("effectSizeEdit"), text_of(power::effect_size(study, 100, 0.05L, 0.8L).value));
  QTest::keyClick(window_.get(), Qt::Key_A, Qt::AltModifier);
  // Alt+A belongs to the alternative, not to the α field.
  QCOMPARE(focused_name(), QString("alternativeCombo"));
}

void PowerWindowTest::english_texts_where_the_locale_is_english() {
  // For these locales no translation is loaded, so German gets the source texts rather than the
  // English ones.
  for (const char* name : {"ja_JP", "de_DE", "C"}) {
    QTranslator translator;
    QVERIFY2(!nct::power_window::load_translation(translator, QLocale(name)), name);
  }
  QTranslator english;
  QVERIFY(nct::power_window::load_translation(english, QLocale("en_GB")));
  QVERIFY(QApplication::installTranslator(&english));
  // Qt delivers the language change to open windows through the event loop, so the comparison is
  // retried until it arrives.
  QTRY_COMPARE(window_->windowTitle(), QString("Power Analysis"));  // the open window follows
  // A second window, built with the translator already installed, checks the texts set during
  // construction; the one from init checks the change at run time.
  PowerAnalysisWindow window;
  QCOMPARE(window.windowTitle(), QString("Power Analysis"));
  QCOMPARE(window.findChild<QComboBox*>("designCombo")->currentText(), QString("Two independent samples"));
  // The ampersand marks the letter that works with Alt, so a translation has to carry it too.
  QCOMPARE(window.findChild<QLabel*>("sampleSizeLabel")->text(), QString("First group's sample size &n1"));
  QVERIFY(window.findChild<QLabel*>("summaryLabel")->text().contains("Degrees of freedom: 126"));
  window.findChild<QLineEdit*>("alphaEdit")->setText("2");
  // This window is never shown and its text is set from code, so the recomputation is requested
  // directly instead of through key events.
  window.recompute();
  QCOMPARE(window.findChild<QLabel*>("alphaError")->text(),
           QString("Enter a value greater than 0 and less than 1 for α"));
  // Takes the English texts out of the application before the translator, a local object, goes
  // away.
  QApplication::removeTranslator(&english);
}

// Supplies a main that creates the QApplication and runs the slots. The moc output is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(PowerWindowTest)
#include "power_window_test.moc"
