#include "platform/qt/dialogs.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace nct::platform::qt {
namespace {

void show_modal_box(QMessageBox::Icon icon, const QString& title, const QString& text) {
  // Without a parent, the dialog centres itself on the screen rather than on a window; the window
  // that was active gets the keyboard back when the box closes. The box is written in that window's
  // font, so its Japanese text looks as it does in the window.
  const QPointer<QWidget> active_window = QApplication::activeWindow();
  QMessageBox box(icon, title, text, QMessageBox::Ok);
  if (active_window != nullptr) {
    box.setFont(active_window->font());
  }
  box.setWindowModality(Qt::ApplicationModal);
  box.setTextFormat(Qt::PlainText);
  box.exec();
  if (active_window != nullptr) {
    active_window->activateWindow();
  }
}

}  // namespace

void show_modal_message(const QString& title, const QString& text) {
  show_modal_box(QMessageBox::NoIcon, title, text);
}

void show_error_box(const QString& title, const QString& text) {
  show_modal_box(QMessageBox::Critical, title, text);
}

}  // namespace nct::platform::qt
