// The power analysis window: the design, the alternative and three of sample size, effect size d,
// significance level α and power in, the fourth out; below them the test's df, delta, critical
// values, power and β; beside them the two densities with α and β shaded and the power curve. Every
// change of an input recomputes at once; an input that cannot be used is marked at its field with
// a message under it. Laid out in power_window.ui.
#pragma once

#include "nct/power/power_analysis.hpp"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;

namespace Ui {
class PowerAnalysisWindow;
}

class PowerAnalysisWindow : public QWidget {
  Q_OBJECT

 public:
  // The four quantities, in the order of the 「求める値」 list.
  enum class Quantity { sample_size, effect_size, alpha, power };

  explicit PowerAnalysisWindow(QWidget* parent = nullptr);
  ~PowerAnalysisWindow() override;
  PowerAnalysisWindow(const PowerAnalysisWindow&) = delete;
  PowerAnalysisWindow& operator=(const PowerAnalysisWindow&) = delete;

 public slots:
  // Reads the inputs, solves for the chosen quantity and redraws; marks the fields at fault.
  void recompute();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  struct Inputs;
  struct FieldRow {
    QLineEdit* edit;
    QLabel* error;
  };

  Quantity solved() const;
  FieldRow row(Quantity quantity) const;
  nct::power::Study study() const;
  void update_solved_field();
  void show_design();
  QString sample_size_name() const;
  // The given quantities, and the second group's rule's value into `study`; nothing when a field
  // is at fault (each such field is marked).
  std::optional<Inputs> read_inputs(nct::power::Study& study);
  std::optional<long double> read_field(const FieldRow& field, const std::function<bool(long double)>& usable,
                                        const QString& message);
  void show_error(const FieldRow& field, const QString& message);
  void show_no_answer(const QString& message);
  void show_answer(const nct::power::Study& study, const Inputs& inputs, const QString& solved_note);

  std::unique_ptr<Ui::PowerAnalysisWindow> ui_;
};
