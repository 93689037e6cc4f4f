// Drives the real calculator window with the keyboard and mouse, as a user would. Message boxes are
// read and closed by a timer, which records each box's text and icon.
#include "window/main_window.hpp"
#include "platform/number_text.hpp"
#include "platform/qt/application.hpp"

#include <QClipboard>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <utility>

namespace {

// A snapshot of one message box, taken while it is open, so that a test can examine it after the
// box has gone.
struct ShownBox {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  bool centred_on_screen;
  QString text_font_family;
  int text_font_pixels;
  // This pointer and the next serve as identities: the tests compare them with the form's
  // addresses and do not dereference them.
  const QWidget* parent;
  const QWindow* transient_parent;
  Qt::WindowFlags flags;
  Qt::WindowModality modality;
};

// Closes every modal message box as soon as it is open, recording what it showed.
class MessageBoxCloser : public QObject {
 public:
  // A click that opens a box returns only once the box is closed, so the test cannot close it
  // itself. The timer keeps firing in the event loop that runs meanwhile and does it instead.
  MessageBoxCloser() {
    connect(&timer_, &QTimer::timeout, this, [this] { close_open_box(); });
    timer_.start(10);
  }
  // In the order shown; each test starts with an empty list because init() makes a new closer.
  QList<ShownBox> boxes;

 private:
  void close_open_box() {
    // Null when no modal widget is open, and also when the modal widget is not a message box.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A box can already be the active modal widget before it is on screen; its geometry and native
    // window are read below, so such a box waits for a later tick.
    if (box == nullptr || !box->isVisible()) {
      return;
    }
    const QRect screen = box->screen()->availableGeometry();
    // The frame is measured, title bar included, against the screen area left free by panels. Two
    // pixels of difference are allowed on each axis below.
    const QPoint offset = box->frameGeometry().center() - screen.center();
    // Qt gives the text label of a message box this object name. QFontInfo reports the font really
    // used, which can differ from the one requested.
    const QFontInfo text_font(box->findChild<QLabel*>("qt_msgbox_label")->font());
    // Recorded before the click, because the click ends the box and its properties may not be
    // readable afterwards.
    boxes.append({box->windowTitle(), box->text(), box->icon(),
                  std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2, text_font.family(), text_font.pixelSize(),
                  box->parentWidget(), box->windowHandle()->transientParent(), box->windowFlags(),
                  box->windowModality()});
    // The box must offer OK and nothing else; button() returns null for a standard button that a
    // box does not have.
    QCOMPARE(box->standardButtons(), QMessageBox::Ok);
    box->button(QMessageBox::Ok)->click();
  }
  QTimer timer_;
};

}  // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after every test and
// every data row. A slot ending in _data supplies the rows for the slot of the same name without
// that ending. Helpers therefore stand in the plain private section, where they are not taken for
// tests.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // A new form for each test or row, so that texts, focus and results do not carry over. The
  // window must be active before a test begins, since keyboard focus belongs to the active window.
  void init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QApplication::setActiveWindow(form_.get());
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    closer_ = std::make_unique<MessageBoxCloser>();
  }
  // Stops the closer's timer before the form is destroyed, the reverse of the order in init().
  void cleanup() {
    closer_.reset();
    form_.reset();
  }

  void form_matches_its_description();
  void font_is_a_japanese_font_of_twelve_pixels();
  void fields_and_buttons_have_accessible_names();
  void tab_moves_through_the_fields_and_buttons_in_order();
  void example_then_compute_gives_the_worked_example();
  void example_button_only_fills_the_three_inputs();
  void bad_input_shows_its_message_and_focuses_its_field_data();
  void bad_input_shows_its_message_and_focuses_its_field();
  void zero_degrees_of_freedom_shows_its_message_then_zero();
  void overflow_shows_the_error_box_and_keeps_the_result();
  void long_result_shows_its_start_data();
  void long_result_shows_its_start();
  void return_and_enter_press_the_focused_button_data();
  void return_and_enter_press_the_focused_button();
  void example_computes_with_the_locale_separator_data();
  void example_computes_with_the_locale_separator();
  void window_lies_inside_the_available_screen();
  void message_boxes_use_the_window_font_data();
  void message_boxes_use_the_window_font();
  void longest_results_show_whole_data();
  void longest_results_show_whole();
  void double_click_selects_the_whole_number_data();
  void double_click_selects_the_whole_number();
  void field_taking_the_focus_selects_its_text_data();
  void field_taking_the_focus_selects_its_text();
  void typing_after_a_rejected_input_replaces_it_data();
  void typing_after_a_rejected_input_replaces_it();
  void pasted_number_with_blanks_around_it_computes_data();
  void pasted_number_with_blanks_around_it_computes();
  void message_boxes_stay_above_their_window_data();
  void message_boxes_stay_above_their_window();
  void window_shows_the_calculator_icon();

 private:
  // Finds a widget by object name and type, and never returns null: a missing name or a wrong type
  // ends the whole run with that name. QVERIFY would not do here, as it leaves the function by a
  // return without a value.
  template <typename T>
  T* child(const char* name) {
    auto* widget = form_->findChild<T*>(name);
    if (widget == nullptr) {
      qFatal("no component named %s", name);
    }
    return widget;
  }
  void type_inputs(const QString& t, const QString& df, const QString& delta) {
    type_into("Edit1", t);
    type_into("Edit2", df);
    type_into("Edit3", delta);
  }
  // Replaces the field's text through key events, so the field handles it as typing. The events go
  // to the field directly and leave the focus where it was; an empty text just clears the field.
  void type_into(const char* edit, const QString& text) {
    auto* field = child<QLineEdit>(edit);
    field->clear();
    QTest::keyClicks(field, text);
  }
  // Gives a readable name when nothing has the focus, so that a failed comparison prints
  // "(nothing)" and no null pointer is followed.
  static QString focused_name() {
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr ? focused->objectName() : QString("(nothing)");
  }
  // Presses and releases at the button's centre. When the click opens a message box, this returns
  // after the closer has dismissed it.
  void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

  std::unique_ptr<TForm1> form_;
  std::unique_ptr<MessageBoxCloser> closer_;
};

void MainWindowTest::form_matches_its_description() {
  QCOMPARE(form_->objectName(), QString("Form1"));
  QCOMPARE(form_->windowTitle(), QString("非心ｔ分布確率"));
  // The result field is as described but wider as its font needs (longest_results_show_whole), and
  // the window wider by as much.
  const int widening = child<QLineEdit>("Edit4")->width() - 137;
  // The result field may be wider than 137 pixels but not narrower. The window must grow by the
  // same amount: a widening of 20 makes it 385 by 167.
  QVERIFY(widening >= 0);
  QCOMPARE(form_->size(), QSize(365 + widening, 167));
  struct Component {
    const char* name;
    QRect geometry;
    QString text;
  };
  const Component labels[] = {{"Label1", {80, 32, 16, 12}, "ｔ値"},
                              {"Label2", {176, 32, 36, 12}, "自由度"},
                              {"Label3", {256, 32, 25, 12}, "delta"}};
  // Just the corner of a label's geometry is compared. Its width depends on the font, so it is
  // held to the least that shows the text.
  for (const auto& c : labels) {
    auto* label = child<QLabel>(c.name);
    QCOMPARE(label->pos(), c.geometry.topLeft());
    QCOMPARE(label->text(), c.text);
    QVERIFY2(label->width() >= label->sizeHint().width(), c.name);  // never clipped
  }
  // The result field keeps its left edge at 184 and takes the whole widening on its right.
  const Component edits[] = {{"Edit1", {56, 48, 89, 20}, ""},
                             {"Edit2", {160, 48, 57, 20}, ""},
                             {"Edit3", {240, 48, 57, 20}, ""},
                             {"Edit4", {184, 104, 137 + widening, 20}, "result"}};
  for (const auto& c : edits) {
    auto* edit = child<QLineEdit>(c.name);
    QCOMPARE(edit->geometry(), c.geometry);
    QCOMPARE(edit->text(), c.text);
    // Holds for the result field too: the user can type into it.
    QVERIFY(!edit->isReadOnly());
  }
  const Component buttons[] = {{"Button1", {80, 104, 75, 25}, "確率計算"}, {"Button2", {80, 136, 75, 25}, "例"}};
  for (const auto& c : buttons) {
    auto* button = child<QPushButton>(c.name);
    QCOMPARE(button->geometry(), c.geometry);
    QCOMPARE(button->text(), c.text);
  }
}

// Both checks use the resolved font, so a requested family that is not installed and gets replaced
// by a non-Japanese one fails here.
void MainWindowTest::font_is_a_japanese_font_of_twelve_pixels() {
  const QFontInfo info(child<QLabel>("Label2")->font());
  QCOMPARE(info.pixelSize(), 12);
  QVERIFY2(info.family().contains("IPA") || info.family().contains("Gothic") || info.family().contains("CJK"),
           qPrintable(info.family()));
}

// A line edit has no caption of its own for a screen reader to announce, so its name must be set.
// The descriptions only have to be present; their wording is not fixed.
void MainWindowTest::fields_and_buttons_have_accessible_names() {
  const std::pair<const char*, QString> named[] = {{"Edit1", "ｔ値"},     {"Edit2", "自由度"},   {"Edit3", "delta"},
                                                   {"Edit4", "result"}, {"Button1", "確率計算"}, {"Button2", "例"}};
  for (const auto& [name, accessible_name] : named) {
    auto* widget = child<QWidget>(name);
    QCOMPARE(widget->accessibleName(), accessible_name);
    QVERIFY2(!widget->accessibleDescription().isEmpty(), name);
  }
  // A label's buddy is the field it stands for, which ties the visible caption to its input.
  QCOMPARE(child<QLabel>("Label1")->buddy(), child<QLineEdit>("Edit1"));
  QCOMPARE(child<QLabel>("Label2")->buddy(), child<QLineEdit>("Edit2"));
  QCOMPARE(child<QLabel>("Label3")->buddy(), child<QLineEdit>("Edit3"));
}

void MainWindowTest::tab_moves_through_the_fields_and_buttons_in_order() {
  child<QLineEdit>("Edit1")->setFocus();
  // The order is not that of the names: compute comes before the result field and the example
  // button last. The sixth Tab returns to Edit1, which shows that the cycle is closed and holds no
  // other widget.
  const QStringList expected{"Edit2", "Edit3", "Button1", "Edit4", "Button2", "Edit1"};
  for (const QString& name : expected) {
    // Sent to the widget that the previous Tab reached, so one wrong step shows at once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focused_name(), name);
  }
}

void MainWindowTest::example_then_compute_gives_the_worked_example() {
  click("Button2");
  click("Button1");
  QCOMPARE(child<QLineEdit>("Edit4")->text(), QString("0.472762909901227"));
  QVERIFY(closer_->boxes.isEmpty());
}

// The "7" shows that old input is replaced, "kept" that the result field is left alone, and the
// second click that filling again does not append.
void MainWindowTest::example_button_only_fills_the_three_inputs() {
  type_into("Edit1", "7");
  type_into("Edit4", "kept");
  child<QLineEdit>("Edit4")->setFocus();
  click("Button2");
  click("Button2");
  QCOMPARE(child<QLineEdit>("Edit1")->text(), QString("3.0"));
  QCOMPARE(child<QLineEdit>("Edit2")->text(), QString("10"));
  QCOMPARE(child<QLineEdit>("Edit3")->text(), QString("3.0"));
  QCOMPARE(child<QLineEdit>("Edit4")->text(), QString("kept"));
  QVERIFY(closer_->boxes.isEmpty());
}

// Qt Test calls data functions as slots of the test object.
// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void MainWindowTest::bad_input_shows_its_message_and_focuses_its_field_data() {
  // QFETCH looks columns up by name and type, so both must match those in the test. Each row has a
  // single bad field, which leaves no doubt about the message and focus to expect.
  QTest::addColumn<QString>("t");
  QTest::addColumn<QString>("df");
  QTest::addColumn<QString>("delta");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  QTest::newRow("bad t") << "abc" << "10" << "3" << "t値には数値を入れてください" << "Edit1";
  // An empty df gets the same message as a negative one.
  QTest::newRow("empty df") << "3" << "" << "3" << "dfには０以上の値を入れてください" << "Edit2";
  QTest::newRow("negative df") << "3" << "-1" << "3" << "dfには０以上の値を入れてください" << "Edit2";
  // The comma makes this invalid because main() sets the full stop as the decimal separator.
  QTest::newRow("bad delta") << "3" << "10" << "1,5" << "deltaには数値を入れてください" << "Edit3";
}

void MainWindowTest::bad_input_shows_its_message_and_focuses_its_field() {
  QFETCH(QString, t);
  QFETCH(QString, df);
  QFETCH(QString, delta);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  type_into("Edit1", t);
  type_into("Edit2", df);
  type_into("Edit3", delta);
  click("Button1");
  // Checked first, since a failed QCOMPARE leaves the test before boxes[0] is read.
  QCOMPARE(closer_->boxes.size(), 1);
  QCOMPARE(closer_->boxes[0].text, message);
  QCOMPARE(closer_->boxes[0].icon, QMessageBox::NoIcon);
  QCOMPARE(closer_->boxes[0].title, QString("非心ｔ分布確率"));
  QVERIFY(closer_->boxes[0].centred_on_screen);
  // Retried for a while, because the focus can arrive only after the box has closed and the window
  // is active again.
  QTRY_COMPARE(focused_name(), focus);
  // Still the text the form starts with: a rejected request writes no result.
  QCOMPARE(child<QLineEdit>("Edit4")->text(), QString("result"));
}

void MainWindowTest::zero_degrees_of_freedom_shows_its_message_then_zero() {
  type_into("Edit1", "3");
  type_into("Edit2", "0");
  type_into("Edit3", "3");
  // Differs from both the initial "result" and the final "0", so the two later checks can tell
  // whether a write has happened.
  child<QLineEdit>("Edit4")->setText("before");
  // The result is written only after the box is closed.
  QString result_while_box_open;
  // Reads the result field from inside the click: the timer needs a running event loop, and while
  // click() waits that is the box's own. If it never fired, the string would stay empty and the
  // comparison with "before" would fail.
  QTimer probe;
  probe.setSingleShot(true);
  connect(&probe, &QTimer::timeout, this, [&] { result_while_box_open = child<QLineEdit>("Edit4")->text(); });
  probe.start(0);
  click("Button1");
  QCOMPARE(closer_->boxes.size(), 1);
  // The number is padded to eight characters with three decimals: three blanks and "0.000".
  QCOMPARE(closer_->boxes[0].text, QString("自由度は１以上でないといけません。 df=   0.000"));
  QCOMPARE(result_while_box_open, QString("before"));
  QCOMPARE(child<QLineEdit>("Edit4")->text(), QString("0"));
}

// 1e3000 is itself a valid long double, whose range ends near 1.19E4932, so it is accepted as
// input and the overflow arises in the calculation. Such a failure gets an error box with the
// critical icon, unlike the plain box for bad input.
void MainWindowTest::overflow_shows_the_error_box_and_keeps_the_result() {
  type_into("Edit1", "1e3000");
  type_into("Edit2", "10");
  type_into("Edit3", "3");
  click("Button1");
  QCOMPARE(closer_->boxes.size(), 1);
  QCOMPARE(closer_->boxes[0].text, QString("浮動小数点数のｵｰﾊﾞｰﾌﾛｰ."));
  QCOMPARE(closer_->boxes[0].icon, QMessageBox::Critical);
  QCOMPARE(closer_->boxes[0].title, QString("非心ｔ分布確率"));
  QCOMPARE(child<QLineEdit>("Edit4")->text(), QString("result"));
  // The window stays usable.
  click("Button2");
  // Computing again after the error must give the normal result with no trace of the overflow.
  click("Button1");
  QCOMPARE(child<QLineEdit>("Edit4")->text(), QString("0.472762909901227"));
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void MainWindowTest::long_result_shows_its_start_data() {
  QTest::addColumn<QString>("t");
  QTest::addColumn<QString>("df");
  QTest::addColumn<QString>("delta");
  QTest::addColumn<QString>("result");
  // This value lies below the smallest double, about 4.9E-324, so it appears only if the result
  // stays in long double up to its text.
  QTest::newRow("far lower tail") << "0" << "10" << "40" << "3.65589354091503E-350";
  QTest::newRow("after the pass limit") << "5" << "10" << "12" << "3.19585283911754E-6";
}

void MainWindowTest::long_result_shows_its_start() {
  QFETCH(QString, t);
  QFETCH(QString, df);
  QFETCH(QString, delta);
  QFETCH(QString, result);
  auto* field = child<QLineEdit>("Edit4");
  // The empty field supplies the reference: its caret rectangle is where unscrolled text begins.
  field->clear();
  field->grab();  // painting places the text in the field
  const QRect start_of_empty_field = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  type_inputs(t, df, delta);
  click("Button1");
  QCOMPARE(field->text(), result);
  // Painted again so that the caret query answers for the new text and not for an earlier layout.
  field->grab();
  QCOMPARE(field->cursorPosition(), 0);
  QCOMPARE(field->inputMethodQuery(Qt::ImCursorRectangle).toRect(), start_of_empty_field);  // not scrolled: the first digit is in view
  // The clipboard must receive the whole number, whatever part of it the field has room to show.
  field->selectAll();
  field->copy();
  QCOMPARE(QGuiApplication::clipboard()->text(), result);
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void MainWindowTest::return_and_enter_press_the_focused_button_data() {
  // Keys and modifiers travel as int, a type QFETCH can read without registration, and are cast
  // back in the test. The keypad's Enter is a different key from Return and carries its own
  // modifier.
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::newRow("Return on compute") << "Button1" << int{Qt::Key_Return} << int{Qt::NoModifier} << "Edit4"
                                     << "0.472762909901227";
  QTest::newRow("keypad Enter on compute") << "Button1" << int{Qt::Key_Enter} << int{Qt::KeypadModifier} << "Edit4"
                                           << "0.472762909901227";
  QTest::newRow("Return on example") << "Button2" << int{Qt::Key_Return} << int{Qt::NoModifier} << "Edit1" << "3.0";
  QTest::newRow("keypad Enter on example") << "Button2" << int{Qt::Key_Enter} << int{Qt::KeypadModifier} << "Edit1"
                                           << "3.0";
}

void MainWindowTest::return_and_enter_press_the_focused_button() {
  QFETCH(QString, button);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, field);
  QFETCH(QString, text);
  // The inputs are typed as "3" so that the "3.0" written by the example button is a visible
  // change.
  type_inputs("3", "10", "3");
  auto* pressed = child<QPushButton>(qPrintable(button));
  // Must be connected before the key press, as it counts just the signals sent after its
  // construction.
  const QSignalSpy clicks(pressed, &QPushButton::clicked);
  // Tab from the field before the button, as a user reaches it.
  QWidget* before = pressed->previousInFocusChain();
  before->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(before, Qt::Key_Tab);
  QCOMPARE(focused_name(), button);
  QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
  // Exactly one click: a key handled both by the button and by the window would count twice.
  QCOMPARE(clicks.count(), 1);
  QCOMPARE(child<QLineEdit>(qPrintable(field))->text(), text);
  QVERIFY(closer_->boxes.isEmpty());
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void MainWindowTest::example_computes_with_the_locale_separator_data() {
  // With a comma, both the example inputs and the computed result must use it, so one row covers
  // writing, reading and formatting.
  QTest::addColumn<QString>("separator");
  QTest::addColumn<QString>("three");
  QTest::addColumn<QString>("result");
  QTest::newRow("full stop") << "." << "3.0" << "0.472762909901227";
  QTest::newRow("comma") << "," << "3,0" << "0,472762909901227";
}

void MainWindowTest::example_computes_with_the_locale_separator() {
  QFETCH(QString, separator);
  QFETCH(QString, three);
  QFETCH(QString, result);
  // Named so that it lives to the end of the test: filling the inputs, reading them back and
  // writing the result must all happen under the same separator.
  const nct::platform::ScopedDecimalSeparator locale_separator(separator.toStdString());
  click("Button2");
  QCOMPARE(child<QLineEdit>("Edit1")->text(), three);
  QCOMPARE(child<QLineEdit>("Edit2")->text(), QString("10"));
  QCOMPARE(child<QLineEdit>("Edit3")->text(), three);
  click("Button1");
  QCOMPARE(child<QLineEdit>("Edit4")->text(), result);
  QVERIFY(closer_->boxes.isEmpty());
}

// CTest runs this once as it is and once at QT_SCALE_FACTOR=2, where the window does not fit at its
// described position.
void MainWindowTest::window_lies_inside_the_available_screen() {
  // The frame's size and position are meaningful only once the window is on screen.
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  const QRect area = form_->screen()->availableGeometry();
  // Retried because a window manager may place the window, or add its frame, after the window is
  // first shown.
  QTRY_VERIFY(area.contains(form_->frameGeometry()));
  // Along each axis the window keeps its described coordinate where that fits, and otherwise moves in
  // only to the screen's far edge.
  const QRect frame = form_->frameGeometry();
  const QPoint described(200, 107);
  // QRect::right() is the last pixel inside, hence the + 1. On a screen 800 wide starting at 0,
  // right() is 799, and a frame 600 wide placed at 200 ends at 800 and just fits.
  if (described.x() + frame.width() <= area.right() + 1) {
    QCOMPARE(frame.x(), described.x());
  } else {
    QCOMPARE(frame.right(), area.right());
  }
  // Decided apart from the horizontal axis: the window may keep its x and still have to move up.
  if (described.y() + frame.height() <= area.bottom() + 1) {
    QCOMPARE(frame.y(), described.y());
  } else {
    QCOMPARE(frame.bottom(), area.bottom());
  }
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void MainWindowTest::message_boxes_use_the_window_font_data() {
  // One row for each kind of box: rejected input gives the plain one, an overflow the critical
  // one.
  QTest::addColumn<QString>("t");
  QTest::addColumn<int>("icon");
  QTest::newRow("message") << "abc" << int{QMessageBox::NoIcon};
  QTest::newRow("error") << "1e3000" << int{QMessageBox::Critical};
}

void MainWindowTest::message_boxes_use_the_window_font() {
  QFETCH(QString, t);
  QFETCH(int, icon);
  type_inputs(t, "10", "3");
  click("Button1");
  QCOMPARE(closer_->boxes.size(), 1);
  QCOMPARE(int{closer_->boxes[0].icon}, icon);
  // Resolved fonts are compared on both sides, since two different requests can end in the same
  // font and the same request in two.
  const QFontInfo window_font(child<QLabel>("Label2")->font());
  QCOMPARE(closer_->boxes[0].text_font_family, window_font.family());
  QCOMPARE(closer_->boxes[0].text_font_pixels, window_font.pixelSize());
}

// The longest texts the calculator writes, and for each digit a text of that length made of it alone
// (so the widest digit of a proportional font is covered). CTest runs this once as it is, once at
// QT_SCALE_FACTOR=2 and once with a larger font (QT_FONT_DPI=144).
// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void MainWindowTest::longest_results_show_whole_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("two-digit exponent") << "3.42643665177111E-12";
  QTest::newRow("smallest denormal, negative") << "-3.65589354091503E-4951";
  QTest::newRow("largest long double, negative") << "-1.18973149535723E4932";
  QTest::newRow("longest plain") << "-0.000123456789012345";
  // For '8' this gives "-8.88888888888888E-8888": 23 characters, as many as the smallest denormal
  // above.
  for (char digit = '0'; digit <= '9'; ++digit) {
    const QString d(digit);
    QTest::addRow("all %c", digit) << "-" + d + "." + d.repeated(14) + "E-" + d.repeated(4);
  }
}

void MainWindowTest::longest_results_show_whole() {
  QFETCH(QString, text);
  auto* field = child<QLineEdit>("Edit4");
  field->clear();
  field->grab();  // painting places the text in the field
  // The caret before the first character of an unscrolled field, from which both margins below are
  // measured.
  const QRect start = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // Goes through the view interface, the way a calculation writes its result, rather than through
  // the line edit.
  form_->set_field_text(nct::request::Field::result, text.toStdString());
  QCOMPARE(field->text(), text);
  // With the caret after the last character the field scrolls its text if it does not fit whole.
  field->setCursorPosition(static_cast<int>(text.size()));
  field->grab();
  const QRect end = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // Back to the start before the comparison: a field that had to scroll for the last character
  // would show the caret elsewhere.
  field->setCursorPosition(0);
  QCOMPARE(field->inputMethodQuery(Qt::ImCursorRectangle).toRect(), start);  // not scrolled
  // The text's advance lies between the carets, and the caret after it is as far inside the field's
  // right edge as the text starts inside its left edge.
  const qreal advance = QFontMetricsF(field->font(), field).horizontalAdvance(text);
  // Both carets are measured at the centre of their rectangle, so the rectangle's own width
  // cancels out of the difference.
  const int start_caret = start.center().x();
  const int end_caret = end.center().x();
  // In a scrolled field the end caret stays inside the frame, and the distance comes out shorter
  // than the text. One pixel is allowed for rounding.
  QVERIFY2(std::abs(end_caret - start_caret - advance) <= 1, qPrintable(QString::number(advance)));
  // With the start caret at 4 in a field 180 wide, the end caret may stand at 176 at most.
  QVERIFY2(end_caret <= field->width() - start_caret,
           qPrintable(QString("caret at %1 in a field %2 wide").arg(end_caret).arg(field->width())));
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void MainWindowTest::double_click_selects_the_whole_number_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  // Counted from 0: in "3.42643665177111E-12" the E is character 16 and the last digit 19.
  QTest::addColumn<int>("clicked_character");
  QTest::addColumn<QString>("selected");
  QTest::newRow("fraction digits") << "Edit4" << "0.472762909901227" << 6 << "0.472762909901227";
  QTest::newRow("integer digit") << "Edit4" << "0.472762909901227" << 0 << "0.472762909901227";
  QTest::newRow("exponent marker") << "Edit4" << "3.42643665177111E-12" << 16 << "3.42643665177111E-12";
  QTest::newRow("exponent digits") << "Edit4" << "3.42643665177111E-12" << 19 << "3.42643665177111E-12";
  QTest::newRow("sign") << "Edit4" << "-3.65589354091503E-4951" << 0 << "-3.65589354091503E-4951";
  // Character 5 is the digit after the point; the two blanks on either side must stay out of the
  // selection.
  QTest::newRow("input field, spaces around") << "Edit1" << "  -2.5e3  " << 5 << "-2.5e3";
}

void MainWindowTest::double_click_selects_the_whole_number() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(int, clicked_character);
  QFETCH(QString, selected);
  auto* edit = child<QLineEdit>(qPrintable(field));
  edit->setText(text);
  // Gives the x of the caret before the character at this position. The field is painted after the
  // move because the query relies on the current layout.
  const auto caret_x = [edit](int position) {
    edit->setCursorPosition(position);
    edit->grab();
    return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  };
  // Midway between the carets on either side of the character, so the click lands on it in any
  // font. For the last character the second position is the end of the text, which is still valid.
  const int x = (caret_x(clicked_character) + caret_x(clicked_character + 1)) / 2;
  QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, edit->height() / 2));
  QCOMPARE(edit->selectedText(), selected);
  edit->copy();
  QCOMPARE(QGuiApplication::clipboard()->text(), selected);
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void MainWindowTest::field_taking_the_focus_selects_its_text_data() {
  // The text in this column selects the branch in the test, so the two must agree; "mouse" is the
  // one that reaches the final else.
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("after_typing");
  QTest::newRow("Tab") << "Tab" << "Edit3" << "9";
  QTest::newRow("Shift+Tab") << "Shift+Tab" << "Edit2" << "9";
  QTest::newRow("Tab to the result") << "Tab to the result" << "Edit4" << "9";
  QTest::newRow("program") << "program" << "Edit1" << "9";
  QTest::newRow("program, window not active") << "program, window not active" << "Edit1" << "9";
  QTest::newRow("mouse click at the end keeps the caret there") << "mouse" << "Edit1" << "t9";
}

void MainWindowTest::field_taking_the_focus_selects_its_text() {
  QFETCH(QString, how);
  QFETCH(QString, field);
  QFETCH(QString, after_typing);
  // With the caret at 0 the outcomes differ: "9" if the old text was selected, "9t" if it was not,
  // and "t9" if the caret moved to the end.
  for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4"}) {
    child<QLineEdit>(name)->setText("t");
    child<QLineEdit>(name)->setCursorPosition(0);
  }
  if (how == "Tab") {
    child<QLineEdit>("Edit2")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  } else if (how == "Shift+Tab") {
    child<QLineEdit>("Edit3")->setFocus(Qt::OtherFocusReason);
    // Qt delivers Shift+Tab as the separate key Backtab, with the Shift modifier still set.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  } else if (how == "Tab to the result") {
    child<QPushButton>("Button1")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  } else if (how == "program") {
    child<QPushButton>("Button1")->setFocus(Qt::OtherFocusReason);
    form_->focus_field(nct::request::Field::t);
  } else if (how == "program, window not active") {
    // As after a message box on a desktop: the focus is set before the window is active again.
    child<QPushButton>("Button1")->setFocus(Qt::OtherFocusReason);
    // With no active window the focus request can take effect only when the form becomes active
    // again, and the selection must survive that delay.
    QApplication::setActiveWindow(nullptr);
    form_->focus_field(nct::request::Field::t);
    QApplication::setActiveWindow(form_.get());
  } else {
    auto* edit = child<QLineEdit>(qPrintable(field));
    // Four pixels inside the right edge lies beyond the single letter, so the click puts the caret
    // after it. Selecting everything here would take away the place the user chose.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 4, edit->height() / 2));
  }
  // Waited for before typing, since the key goes to whichever widget has the focus at that moment.
  QTRY_COMPARE(focused_name(), field);
  QTest::keyClicks(QApplication::focusWidget(), "9");
  QCOMPARE(child<QLineEdit>(qPrintable(field))->text(), after_typing);
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void MainWindowTest::typing_after_a_rejected_input_replaces_it_data() {
  QTest::addColumn<QString>("t");
  QTest::addColumn<QString>("df");
  QTest::addColumn<QString>("delta");
  QTest::addColumn<QString>("focus");
  // Typed over the rejected text; with it the three inputs are 3, 10 and 3, so each row ends in
  // the same result.
  QTest::addColumn<QString>("correction");
  QTest::newRow("t") << "abc" << "10" << "3" << "Edit1" << "3";
  QTest::newRow("df") << "3" << "-1" << "3" << "Edit2" << "10";
  QTest::newRow("delta") << "3" << "10" << "1,5" << "Edit3" << "3";
}

void MainWindowTest::typing_after_a_rejected_input_replaces_it() {
  QFETCH(QString, t);
  QFETCH(QString, df);
  QFETCH(QString, delta);
  QFETCH(QString, focus);
  QFETCH(QString, correction);
  type_inputs(t, df, delta);
  click("Button1");
  QCOMPARE(closer_->boxes.size(), 1);
  QTRY_COMPARE(focused_name(), focus);
  // Typed without clearing the field, unlike type_into: "abc" becomes "3" only if the rejected
  // text was selected when the focus returned.
  QTest::keyClicks(QApplication::focusWidget(), correction);
  QCOMPARE(child<QLineEdit>(qPrintable(focus))->text(), correction);
  click("Button1");
  // The count is still the one box from the first attempt, so the corrected request showed none.
  QCOMPARE(closer_->boxes.size(), 1);
  QCOMPARE(child<QLineEdit>("Edit4")->text(), QString("0.472762909901227"));
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void MainWindowTest::pasted_number_with_blanks_around_it_computes_data() {
  QTest::addColumn<QString>("pasted");
  QTest::newRow("line feed after") << "3.0\n";
  QTest::newRow("carriage return and line feed after") << "3.0\r\n";
  QTest::newRow("tab before") << "\t3.0";
  QTest::newRow("no-break spaces around") << "\u00A03.0\u00A0";
  QTest::newRow("ideographic spaces around") << "\u30003.0\u3000";
}

void MainWindowTest::pasted_number_with_blanks_around_it_computes() {
  QFETCH(QString, pasted);
  // The first field is left empty so that it will hold the pasted text and nothing else.
  type_inputs("", "10", "3.0");
  QGuiApplication::clipboard()->setText(pasted);
  auto* field = child<QLineEdit>("Edit1");
  field->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  // The field keeps the blanks and line breaks as pasted; they are ignored when the number is
  // read, not removed on pasting.
  QCOMPARE(field->text(), pasted);
  click("Button1");
  QVERIFY(closer_->boxes.isEmpty());
  QCOMPARE(child<QLineEdit>("Edit4")->text(), QString("0.472762909901227"));
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void MainWindowTest::message_boxes_stay_above_their_window_data() {
  QTest::addColumn<QString>("t");
  QTest::newRow("message") << "abc";
  QTest::newRow("error") << "1e3000";
}

// A box that belongs to its window stays above it, and a window manager that minimises it minimises
// the window with it; a dialog's frame offers no minimise or maximise button.
void MainWindowTest::message_boxes_stay_above_their_window() {
  // The t of the row decides which of the two boxes opens; both must meet the same conditions.
  QFETCH(QString, t);
  type_inputs(t, "10", "3");
  click("Button1");
  QCOMPARE(closer_->boxes.size(), 1);
  const ShownBox& box = closer_->boxes[0];
  QCOMPARE(box.parent, static_cast<const QWidget*>(form_.get()));
  // The transient parent is the native counterpart of the parent widget, and it is what the window
  // manager goes by when it stacks the two windows.
  QCOMPARE(box.transient_parent, static_cast<const QWindow*>(form_->windowHandle()));
  QCOMPARE(box.modality, Qt::WindowModal);
  // The type is compared as a whole under its mask: Qt::Tool contains the bits of Qt::Dialog, so
  // testing for the flag alone would accept a tool window.
  QCOMPARE(box.flags & Qt::WindowType_Mask, Qt::Dialog);
  QVERIFY(box.flags.testFlag(Qt::CustomizeWindowHint));  // the frame has the buttons named here, no more
  QVERIFY(!box.flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!box.flags.testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(box.flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(box.centred_on_screen);
}

void MainWindowTest::window_shows_the_calculator_icon() {
  const QIcon icon = form_->windowIcon();
  QVERIFY(!icon.isNull());
  // Each size must be present in the icon itself, so that none of them depends on scaling another.
  for (const int size : {16, 32, 48, 256}) {
    QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
  }
  // Drawn, not blank: the corner is clear and the middle is not.
  const QImage picture = icon.pixmap(48).toImage();
  // Transparency is tested and not colour, which leaves the drawing free to change; 0 is fully
  // transparent.
  QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
  QVERIFY(qAlpha(picture.pixel(24, 24)) > 0);
}

// The application object comes first because widgets cannot be created without one. The full stop
// then holds for the whole run, and the test of a comma sets its own separator within it. qExec
// returns 0 only when no test failed, which makes its result usable as the exit status.
int main(int argc, char** argv) {
  // cppcheck-suppress unreadVariable ; the application object lives for the whole test run
  nct::platform::qt::Application application(argc, argv);
  const nct::platform::ScopedDecimalSeparator full_stop(".");
  MainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
