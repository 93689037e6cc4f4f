// A single-line edit field that selects as a desktop edit control does: it selects its whole text
// when it receives the focus from the keyboard or from the program (so typing replaces the text),
// and a double-click selects the whole run of non-blank characters under the pointer, so a number
// such as -3.42643670598122E-12 is taken whole, sign, point and exponent included.
#pragma once

#include <QLineEdit>

namespace nct::platform::qt {

class EditField : public QLineEdit {
  Q_OBJECT

 public:
  explicit EditField(QWidget* parent = nullptr);

  // The width at which the field shows `text` whole, in its present font and frame, without
  // scrolling it.
  int width_showing_whole(const QString& text) const;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace nct::platform::qt
