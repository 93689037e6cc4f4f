#include "platform/qt/window_placement.hpp"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace nct::platform::qt {
namespace {

// Along one axis: the start nearest `position` that keeps `length` inside the area; the area's start
// when it cannot fit.
int inside(int position, int length, int area_start, int area_length) {
  return std::max(area_start, std::min(position, area_start + area_length - length));
}

// Watches the window for its first Show event and its native window for the first Expose event,
// fitting the window's frame, as far as it is known then, from the position it was given before it
// was shown; then removes itself.
class ScreenKeeper : public QObject {
 public:
  explicit ScreenKeeper(QWidget& window) : QObject(&window), window_(window), position_(window.pos()) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Show) {
      move_inside_screen();
      window_.removeEventFilter(this);
      if (window_.windowHandle() != nullptr) {
        window_.windowHandle()->installEventFilter(this);
      }
    } else if (watched == window_.windowHandle() && event->type() == QEvent::Expose) {
      move_inside_screen();
      watched->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }

 private:
  // A window that fits is not moved, so the window system places it exactly as it was asked to.
  void move_inside_screen() {
    const QRect area = window_.screen()->availableGeometry();
    const QSize frame = window_.frameGeometry().size();
    const QPoint fitted(inside(position_.x(), frame.width(), area.x(), area.width()),
                        inside(position_.y(), frame.height(), area.y(), area.height()));
    if (fitted != position_) {
      window_.move(fitted);
    }
  }

  QWidget& window_;
  QPoint position_;
};

}  // namespace

void keep_inside_screen_when_shown(QWidget& window) { new ScreenKeeper(window); }

}  // namespace nct::platform::qt
