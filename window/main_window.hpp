// The calculator's window, Form1: three input fields (t, degrees of freedom, delta), the compute
// button with the result field beside it, and the example button. Laid out in main_window.ui.
#pragma once

#include "request/calculation_request.hpp"

#include <QWidget>

#include <memory>

class QLineEdit;

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget, public nct::request::CalculatorView {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  std::string field_text(nct::request::Field field) const override;
  void set_field_text(nct::request::Field field, const std::string& text) override;
  void focus_field(nct::request::Field field) override;
  void show_message(std::string_view text) override;

 public slots:
  // The compute button: the request on the three fields; a fault is reported in an error box.
  void Button1Click();
  // The example button: fills in t = 3.0, df = 10 and delta = 3.0, with the locale's decimal
  // separator, and nothing else.
  void Button2Click();

 protected:
  // Return and keypad Enter press the focused button, as a dialog button does on most desktops.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* edit(nct::request::Field field) const;

  std::unique_ptr<Ui::TForm1> ui_;
};
