#include "window/main_window.hpp"

#include "platform/qt/application.hpp"
#include "platform/qt/dialogs.hpp"
#include "ui_main_window.h"

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()) {
  ui_->setupUi(this);
  // Labels size themselves to their captions from their described top-left corner, so no font
  // clips them.
  for (QLabel* label : {ui_->Label1, ui_->Label2, ui_->Label3}) {
    label->resize(label->size().expandedTo(label->sizeHint()));
  }
  // The form's geometry is the client area; the window itself opens at 200, 107 on the screen.
  move(200, 107);
}

TForm1::~TForm1() = default;

QLineEdit* TForm1::edit(nct::request::Field field) const {
  switch (field) {
    case nct::request::Field::t:
      return ui_->Edit1;
    case nct::request::Field::degrees_of_freedom:
      return ui_->Edit2;
    case nct::request::Field::delta:
      return ui_->Edit3;
    case nct::request::Field::result:
      break;
  }
  return ui_->Edit4;
}

std::string TForm1::field_text(nct::request::Field field) const { return edit(field)->text().toStdString(); }

void TForm1::set_field_text(nct::request::Field field, const std::string& text) {
  edit(field)->setText(QString::fromStdString(text));
}

void TForm1::focus_field(nct::request::Field field) { edit(field)->setFocus(Qt::OtherFocusReason); }

void TForm1::show_message(std::string_view text) {
  nct::platform::qt::show_modal_message(windowTitle(),
                                        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TForm1::Button1Click() {
  nct::platform::qt::Application::run_event_handler([this] { nct::request::compute_probability(*this); });
}

void TForm1::Button2Click() {
  ui_->Edit1->setText("3.0");
  ui_->Edit2->setText("10");
  ui_->Edit3->setText("3.0");
}
