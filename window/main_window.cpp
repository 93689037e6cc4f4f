#include "window/main_window.hpp"

#include "platform/number_text.hpp"
#include "platform/qt/application.hpp"
#include "platform/qt/dialogs.hpp"
#include "platform/qt/window_placement.hpp"
#include "ui_main_window.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QIcon>
#include <QKeyEvent>

#include <algorithm>
#include <string>

namespace {

// The widest text the calculator can write into the result field in `field`'s font: a sign, 15
// significant digits with the decimal separator in force, and an exponent of four digits with its
// sign (the smallest denormal long double is about 3.6E-4951), every digit the font's widest.
QString widest_result_text(const QWidget& field) {
  const QFontMetricsF metrics(field.font(), &field);
  QChar widest('0');
  for (const QChar digit : QStringLiteral("123456789")) {
    if (metrics.horizontalAdvance(digit) > metrics.horizontalAdvance(widest)) {
      widest = digit;
    }
  }
  const std::string_view separator = nct::platform::decimal_separator();
  return QString("-") + widest +
         QString::fromUtf8(separator.data(), static_cast<qsizetype>(separator.size())) + QString(14, widest) +
         "E-" + QString(4, widest);
}

// The calculator's icon: the installed one from the icon theme, or else the sizes built into the program.
QIcon calculator_icon() {
  QIcon built_in;
  for (const QFileInfo& file : QDir(":/icons").entryInfoList(QDir::Files)) {
    built_in.addFile(file.filePath());
  }
  return QIcon::fromTheme("io.github.nct_calculator.NctCalculator", built_in);
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()) {
  ui_->setupUi(this);
  connect(ui_->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(ui_->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  setWindowIcon(calculator_icon());
  // Labels size themselves to their captions from their described top-left corner, so no font
  // clips them.
  for (QLabel* label : {ui_->Label1, ui_->Label2, ui_->Label3}) {
    label->resize(label->size().expandedTo(label->sizeHint()));
  }
  // The result field widens to the right, and the window with it, as far as its font needs to show
  // the longest result whole; nothing else moves.
  ensurePolished();
  ui_->Edit4->ensurePolished();
  const int widening =
      std::max(0, ui_->Edit4->width_showing_whole(widest_result_text(*ui_->Edit4)) - ui_->Edit4->width());
  ui_->Edit4->resize(ui_->Edit4->width() + widening, ui_->Edit4->height());
  resize(width() + widening, height());
  // The form's geometry is the client area; the window itself opens at 200, 107 on the screen, or
  // as near to it as keeps it on a small or strongly scaled screen.
  move(200, 107);
  nct::platform::qt::keep_inside_screen_when_shown(*this);
  for (QPushButton* button : {ui_->Button1, ui_->Button2}) {
    button->installEventFilter(this);
  }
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
  // A desktop edit field shows the start of a text that is set, not its end: a long result keeps its
  // leading digits in view.
  QLineEdit* field_edit = edit(field);
  field_edit->setText(QString::fromStdString(text));
  field_edit->setCursorPosition(0);
}

void TForm1::focus_field(nct::request::Field field) {
  // The field selects its text on taking the focus; selected here too, since in a window that is not
  // active yet (a message box has just closed) the focus arrives later, as the window's activation.
  QLineEdit* field_edit = edit(field);
  field_edit->setFocus(Qt::OtherFocusReason);
  field_edit->selectAll();
}

void TForm1::show_message(std::string_view text) {
  nct::platform::qt::show_modal_message(windowTitle(),
                                        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TForm1::Button1Click() {
  nct::platform::qt::Application::run_event_handler([this] { nct::request::compute_probability(*this); });
}

void TForm1::Button2Click() {
  const std::string three = "3" + std::string(nct::platform::decimal_separator()) + "0";
  set_field_text(nct::request::Field::t, three);
  set_field_text(nct::request::Field::degrees_of_freedom, "10");
  set_field_text(nct::request::Field::delta, three);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button != nullptr && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      button->click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
