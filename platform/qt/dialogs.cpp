#include "platform/qt/dialogs.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

namespace nct::platform::qt {
namespace {

// A message box that, once it has sized itself to its text, centres itself on its screen (rather
// than on its window, as a dialog with a parent would). Its frame, not known before it is shown, is
// taken to be as large as its window's.
class ScreenCentredBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    const QWidget* window = parentWidget();
    const QSize frame = window != nullptr ? window->frameGeometry().size() - window->size() : QSize(0, 0);
    const QSize outer = size() + frame;
    move(screen()->availableGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
  }
};

void show_modal_box(QMessageBox::Icon icon, const QString& title, const QString& text) {
  // The box belongs to the window that was active: the window system keeps it above that window,
  // and minimising it minimises the window with it, so the window never waits behind a box that
  // cannot be seen. A dialog's frame without a minimise button, on window managers that heed it.
  // The window gets the keyboard back when the box closes. The box is written in that window's font,
  // so its Japanese text looks as it does in the window.
  const QPointer<QWidget> active_window = QApplication::activeWindow();
  ScreenCentredBox box(icon, title, text, QMessageBox::Ok, active_window);
  // The modality first: QMessageBox makes a window-modal box a sheet, which the flags then undo.
  box.setWindowModality(active_window != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                     Qt::WindowCloseButtonHint);
  if (active_window != nullptr) {
    box.setFont(active_window->font());
  }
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
