/*
 * Runs the form: it turns the combo boxes and texts into a study and three given numbers, solves
 * for the fourth and shows the result as text and two charts. Typing, a new selection and a
 * language change all end in recompute, which reads through read_inputs and finishes in
 * show_no_answer or show_answer; the widgets hold the only state kept between runs. Combo box
 * indices are cast straight to enums, so the list items must stay in the order of the enumerators.
 */
#include "power_window/power_window.hpp"

#include "platform/number_text.hpp"
#include "power_window/test_picture.hpp"
#include "ui_power_window.h"

#include <QEvent>

#include <cmath>
#include <functional>
#include <string>

namespace power = nct::power;

namespace {

// Points of the power curve: it is smooth, and each point costs two tail probabilities.
constexpr int curve_points = 60;

QString text_of(long double value) { return QString::fromStdString(nct::platform::number_to_text(value)); }

// Six significant digits, for the test's description under the fields.
QString short_text_of(long double value) {
  return QString::fromStdString(nct::platform::number_to_text(value, 6));
}

// Both ends are excluded, so 0 and 1 are refused as α or power, and a NaN fails the comparisons
// too.
bool is_probability(long double value) { return value > 0 && value < 1; }
bool is_any_number(long double /*value*/) { return true; }

}  // namespace

// The three given quantities and the solved one, once all are known.
struct PowerAnalysisWindow::Inputs {
  long double n = 0;
  long double d = 0;
  long double alpha = 0;
  long double power = 0;
};

PowerAnalysisWindow::PowerAnalysisWindow(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::PowerAnalysisWindow>()) {
  ui_->setupUi(this);
  // A study people plan often: two equal groups, two-sided, d = 0.5, α = 0.05, power 0.8.
  ui_->designCombo->setCurrentIndex(static_cast<int>(power::Design::two_sample));
  ui_->secondGroupEdit->setText(text_of(1));
  ui_->effectSizeEdit->setText(text_of(0.5L));
  ui_->alphaEdit->setText(text_of(0.05L));
  ui_->powerEdit->setText(text_of(0.8L));
  for (QLabel* error : {ui_->secondGroupError, ui_->sampleSizeError, ui_->effectSizeError, ui_->alphaError,
                        ui_->powerError}) {
    error->setStyleSheet("color: #b00000;");
    error->setMinimumHeight(error->fontMetrics().height());  // the layout stays put as messages come and go
  }
  ui_->inputGrid->setVerticalSpacing(2);
  ui_->summaryLabel->setMinimumWidth(260);
  update_solved_field();
  show_design();

  // Connected after the defaults are set, so that choosing the design above does not start
  // recompute on a half-filled form.
  for (QComboBox* combo : {ui_->designCombo, ui_->secondGroupCombo, ui_->alternativeCombo}) {
    connect(combo, &QComboBox::currentIndexChanged, this, [this] {
      show_design();
      recompute();
    });
  }
  connect(ui_->solveForCombo, &QComboBox::currentIndexChanged, this, [this] {
    // Has to precede recompute: show_error picks a field's normal colour from the read-only flag
    // set here.
    update_solved_field();
    recompute();
  });
  for (QLineEdit* edit :
       {ui_->secondGroupEdit, ui_->sampleSizeEdit, ui_->effectSizeEdit, ui_->alphaEdit, ui_->powerEdit}) {
    // textEdited fires for the user's typing but not for setText, so writing the answer into its
    // field does not start recompute again.
    connect(edit, &QLineEdit::textEdited, this, &PowerAnalysisWindow::recompute);
  }
  recompute();
}

// Defined here, where ui_power_window.h makes the Ui class complete; unique_ptr cannot delete the
// type that the header only declares.
PowerAnalysisWindow::~PowerAnalysisWindow() = default;

PowerAnalysisWindow::Quantity PowerAnalysisWindow::solved() const {
  return static_cast<Quantity>(ui_->solveForCombo->currentIndex());
}

PowerAnalysisWindow::FieldRow PowerAnalysisWindow::row(Quantity quantity) const {
  switch (quantity) {
    case Quantity::sample_size:
      return {ui_->sampleSizeEdit, ui_->sampleSizeError};
    case Quantity::effect_size:
      return {ui_->effectSizeEdit, ui_->effectSizeError};
    case Quantity::alpha:
      return {ui_->alphaEdit, ui_->alphaError};
    case Quantity::power:
      break;
  }
  return {ui_->powerEdit, ui_->powerError};
}

// Reads the combo boxes only. The second group's value is left for read_inputs to fill in, so
// callers that just need the design parse no text.
power::Study PowerAnalysisWindow::study() const {
  power::Study study;
  study.design = static_cast<power::Design>(ui_->designCombo->currentIndex());
  study.alternative = static_cast<power::Alternative>(ui_->alternativeCombo->currentIndex());
  study.second_group.rule = static_cast<power::SecondGroup::Rule>(ui_->secondGroupCombo->currentIndex());
  return study;
}

void PowerAnalysisWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    // retranslateUi puts back the form's own texts, so show_design must follow to set the captions
    // for the present design; recompute then renews the messages and the summary.
    ui_->retranslateUi(this);
    ui_->distributionChart->retranslate();
    show_design();
    recompute();
  }
  QWidget::changeEvent(event);
}

// The solved quantity's field shows the answer and takes no typing; the other three are inputs.
void PowerAnalysisWindow::update_solved_field() {
  for (const Quantity quantity : {Quantity::sample_size, Quantity::effect_size, Quantity::alpha, Quantity::power}) {
    QLineEdit* edit = row(quantity).edit;
    const bool is_solved = quantity == solved();
    edit->setReadOnly(is_solved);
    QPalette palette = edit->palette();
    // Brushes come from the window's palette, not the field's, which may still hold the error
    // colour.
    palette.setBrush(QPalette::Base, is_solved ? QWidget::palette().brush(QPalette::Window)
                                               : QWidget::palette().brush(QPalette::Base));
    edit->setPalette(palette);
  }
}

// The captions that depend on the design: n or n1, and the second group's row only for two samples.
void PowerAnalysisWindow::show_design() {
  const bool two_samples = study().design == power::Design::two_sample;
  // Only the label takes the &N shortcut; the accessible name, axis title and list entry use the
  // plain text.
  ui_->sampleSizeLabel->setText(two_samples ? tr("第１群の標本サイズ ｎ１(&N)") : tr("標本サイズ ｎ(&N)"));
  ui_->sampleSizeEdit->setAccessibleName(two_samples ? tr("第１群の標本サイズ ｎ１") : tr("標本サイズ ｎ"));
  ui_->powerCurveChart->retranslate(two_samples ? tr("第１群の標本サイズ ｎ１") : tr("標本サイズ ｎ"));
  ui_->solveForCombo->setItemText(static_cast<int>(Quantity::sample_size),
                                  two_samples ? tr("標本サイズ ｎ１") : tr("標本サイズ ｎ"));
  for (QWidget* widget : {static_cast<QWidget*>(ui_->secondGroupLabel), static_cast<QWidget*>(ui_->secondGroupCombo),
                          static_cast<QWidget*>(ui_->secondGroupEdit)}) {
    widget->setEnabled(two_samples);
  }
}

// An empty message removes the mark: text and tooltip are cleared and the background goes back to
// normal, which differs between read-only and editable fields.
void PowerAnalysisWindow::show_error(const FieldRow& field, const QString& message) {
  field.error->setText(message);
  field.edit->setToolTip(message);
  QPalette palette = field.edit->palette();
  palette.setColor(QPalette::Base, message.isEmpty() ? QWidget::palette().color(field.edit->isReadOnly()
                                                                                    ? QPalette::Window
                                                                                    : QPalette::Base)
                                                     : QColor(0xff, 0xe0, 0xe0));
  field.edit->setPalette(palette);
}

// Settles the field's mark either way: text that does not parse and a number that `usable` refuses
// get the same message, while a good value clears an earlier one.
std::optional<long double> PowerAnalysisWindow::read_field(const FieldRow& field,
                                                           const std::function<bool(long double)>& usable,
                                                           const QString& message) {
  const std::optional<long double> value = nct::platform::text_to_number(field.edit->text().toStdString());
  if (!value || !usable(*value)) {
    show_error(field, message);
    return std::nullopt;
  }
  show_error(field, {});
  return value;
}

// Goes on after a faulty field so that all of them are marked in one pass. The second group is
// read first because its value goes into the study from which the lower limit for the sample size
// is computed.
std::optional<PowerAnalysisWindow::Inputs> PowerAnalysisWindow::read_inputs(power::Study& study) {
  Inputs inputs;
  bool complete = true;
  const bool two_samples = study.design == power::Design::two_sample;
  const FieldRow second_group{ui_->secondGroupEdit, ui_->secondGroupError};
  show_error(second_group, {});
  if (two_samples) {
    const bool ratio = study.second_group.rule == power::SecondGroup::Rule::ratio;
    const std::optional<long double> value =
        ratio ? read_field(second_group, [](long double k) { return k > 0; }, tr("ｋには０より大きい値を入れてください"))
              : read_field(second_group, [](long double n2) { return n2 >= 1; }, tr("ｎ２には１以上の値を入れてください"));
    complete = value.has_value();
    // The 1 merely lets the limit below be computed when the field is unusable; `complete` is
    // already false then, so no answer is built on it.
    study.second_group.value = value.value_or(1);
  }
  const power::Result smallest = power::smallest_sample_size(study);
  // Without a computed minimum, 2 serves as the limit in both the check and its message.
  const long double smallest_n = smallest.status == power::Status::ok ? smallest.value : 2;
  struct Given {
    Quantity quantity;
    long double* value;
    std::function<bool(long double)> usable;
    QString message;
  };
  const Given given[] = {
      {Quantity::sample_size, &inputs.n, [smallest_n](long double n) { return n >= smallest_n; },
       tr("%1には%2以上の値を入れてください").arg(sample_size_name(), text_of(smallest_n))},
      {Quantity::effect_size, &inputs.d, is_any_number, tr("ｄには数値を入れてください")},
      {Quantity::alpha, &inputs.alpha, is_probability, tr("αには０より大きく１より小さい値を入れてください")},
      {Quantity::power, &inputs.power, is_probability, tr("検定力には０より大きく１より小さい値を入れてください")},
  };
  for (const Given& field : given) {
    // The solved field is output, so its text is not parsed, and its member of `inputs` stays 0
    // until recompute stores the answer.
    if (field.quantity == solved()) {
      show_error(row(field.quantity), {});
      continue;
    }
    const std::optional<long double> value = read_field(row(field.quantity), field.usable, field.message);
    complete = complete && value.has_value();
    *field.value = value.value_or(0);
  }
  if (!complete) {
    return std::nullopt;
  }
  return inputs;
}

QString PowerAnalysisWindow::sample_size_name() const {
  return study().design == power::Design::two_sample ? tr("ｎ１") : tr("ｎ");
}

// Each failure returns early through show_no_answer, so show_answer is reached only with all four
// quantities filled in. When solving for sample size, for example, d, α and power come from the
// fields and n stays 0 until answer.n is stored.
void PowerAnalysisWindow::recompute() {
  power::Study chosen = study();
  const std::optional<Inputs> read = read_inputs(chosen);
  if (!read) {
    show_no_answer(tr("赤で示した欄を直してください"));
    return;
  }
  Inputs inputs = *read;
  const QString n_name = sample_size_name();
  QString note;
  switch (solved()) {
    case Quantity::power: {
      const power::Result answer = power::power(chosen, inputs.n, inputs.d, inputs.alpha);
      if (answer.status != power::Status::ok) {
        // n and α have passed their checks by now, so the failure is put down to d and its field
        // is marked; the other cases give only a message.
        show_error(row(Quantity::effect_size), tr("ｄの絶対値が大きすぎます"));
        show_no_answer(tr("赤で示した欄を直してください"));
        return;
      }
      inputs.power = answer.value;
      break;
    }
    case Quantity::sample_size: {
      const power::SampleSize answer = power::sample_size(chosen, inputs.d, inputs.alpha, inputs.power);
      // The two statuses with their own explanation are tested before the general one, which would
      // catch them as well.
      if (answer.status == power::Status::power_stays_at_alpha) {
        show_no_answer(tr("この ｄ では %1 を増やしても検定力は α より大きくなりません").arg(n_name));
        return;
      }
      if (answer.status == power::Status::beyond_max_sample_size) {
        show_no_answer(tr("%1＝%2 まででは検定力 %3 に届きません")
                           .arg(n_name, text_of(power::default_max_sample_size), text_of(inputs.power)));
        return;
      }
      if (answer.status != power::Status::ok) {
        show_no_answer(tr("この ｄ、α、検定力に合う %1 はありません").arg(n_name));
        return;
      }
      inputs.n = answer.n;
      // If the smallest allowed n already reaches the power, the note says so; otherwise it gives
      // exact_n, where the power is met exactly.
      note = answer.reached_at_smallest
                 ? tr("最小の %1 で検定力 %2 に達します").arg(n_name, text_of(inputs.power))
                 : tr("検定力がちょうど %1 になる %2：%3").arg(text_of(inputs.power), n_name, text_of(answer.exact_n));
      break;
    }
    case Quantity::effect_size: {
      const power::Result answer = power::effect_size(chosen, inputs.n, inputs.alpha, inputs.power);
      if (answer.status != power::Status::ok) {
        show_no_answer(tr("この %1、α で検定力 %2 になる ｄ はありません").arg(n_name, text_of(inputs.power)));
        return;
      }
      inputs.d = answer.value;
      break;
    }
    case Quantity::alpha: {
      const power::Result answer = power::significance_level(chosen, inputs.n, inputs.d, inputs.power);
      if (answer.status != power::Status::ok) {
        show_no_answer(tr("この %1、ｄ で検定力 %2 になる α はありません").arg(n_name, text_of(inputs.power)));
        return;
      }
      inputs.alpha = answer.value;
      break;
    }
  }
  show_answer(chosen, inputs, note);
}

// Overwrites everything the previous answer left, in the solved field, the summary and both
// charts, but leaves error marks on the inputs as they are.
void PowerAnalysisWindow::show_no_answer(const QString& message) {
  QLineEdit* answer = row(solved()).edit;
  answer->clear();
  ui_->summaryLabel->setText(message);
  ui_->distributionChart->show_picture(std::nullopt);
  ui_->powerCurveChart->show_curve({}, {});
}

void PowerAnalysisWindow::show_answer(const power::Study& study, const Inputs& inputs, const QString& solved_note) {
  // Indexed by Quantity, so the order must follow the enumerators: with α solved, index 2 picks
  // inputs.alpha.
  const long double answers[] = {inputs.n, inputs.d, inputs.alpha, inputs.power};
  QLineEdit* answer = row(solved()).edit;
  answer->setText(text_of(answers[static_cast<int>(solved())]));
  // setText leaves the cursor at the end; moving it to the start keeps the leading digits of a
  // long number in view.
  answer->setCursorPosition(0);

  const power::TestOutline outline = power::outline(study, inputs.n, inputs.d, inputs.alpha);
  QStringList lines;
  if (!solved_note.isEmpty()) {
    lines << solved_note;
  }
  if (outline.status == power::Status::ok) {
    if (study.design == power::Design::two_sample) {
      lines << tr("第２群の標本サイズ ｎ２：%1").arg(text_of(outline.n2));
    }
    lines << tr("自由度：%1").arg(short_text_of(outline.df));
    lines << tr("非心度 δ：%1").arg(short_text_of(outline.delta));
    // A side that is not tested has an infinite critical value. With both finite, only the upper
    // one is printed after ±, taking the pair as symmetric about 0: −2 and 2 give ±2. With −1.7
    // and infinity, the lower value is printed without the sign.
    const bool two_sided = std::isfinite(outline.critical.lower) && std::isfinite(outline.critical.upper);
    const long double critical = std::isfinite(outline.critical.upper) ? outline.critical.upper : outline.critical.lower;
    lines << tr("臨界値：%1").arg((two_sided ? QStringLiteral("±") : QString()) + short_text_of(critical));
    lines << tr("検定力：%1").arg(text_of(outline.power));
    lines << tr("β：%1").arg(text_of(outline.beta));
  }
  ui_->summaryLabel->setText(lines.join('\n'));
  ui_->distributionChart->show_picture(nct::power_window::test_picture(outline));
  // The marker uses outline.power because, after solving for n, inputs.power is still the power
  // asked for, not the one reached at that n.
  ui_->powerCurveChart->show_curve(nct::power_window::power_curve(study, inputs.n, inputs.d, inputs.alpha, curve_points),
                                   {static_cast<double>(inputs.n), static_cast<double>(outline.power)});
}
