#include "platform/qt/edit_field.hpp"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>

namespace nct::platform::qt {

EditField::EditField(QWidget* parent) : QLineEdit(parent) {}

int EditField::width_showing_whole(const QString& text) const {
  QStyleOptionFrame frame;
  initStyleOption(&frame);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &frame, this).marginsRemoved(textMargins());
  // A line edit lays its text out 2 pixels inside its contents at either side, and scrolls it unless
  // the text's advance plus one pixel for the caret fits there.
  constexpr int inner_margin = 2;
  const int room = contents.width() - 2 * inner_margin;
  const auto needed = static_cast<int>(std::ceil(QFontMetricsF(font(), this).horizontalAdvance(text))) + 1;
  return width() - room + needed;
}

void EditField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  switch (event->reason()) {
    case Qt::MouseFocusReason:         // a click puts the caret where it was clicked
    case Qt::ActiveWindowFocusReason:  // the window coming back leaves the field as it was
    case Qt::PopupFocusReason:         // so does a closed context menu
      break;
    default:
      selectAll();
  }
}

void EditField::mouseDoubleClickEvent(QMouseEvent* event) {
  QLineEdit::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) {
    return;
  }
  const QString content = text();
  const auto length = static_cast<int>(content.size());
  const int clicked = cursorPositionAt(event->position().toPoint());
  int start = clicked;
  while (start > 0 && !content.at(start - 1).isSpace()) {
    --start;
  }
  int end = clicked;
  while (end < length && !content.at(end).isSpace()) {
    ++end;
  }
  if (end > start) {
    setSelection(start, end - start);
  }
}

}  // namespace nct::platform::qt
