// Drives the real calculator window with the keyboard and mouse, as a user would. Message boxes are
// read and closed by a timer, which records each box's text and icon.
#include "window/main_window.hpp"
#include "platform/number_text.hpp"
#include "platform/qt/application.hpp"

#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <utility>

namespace {

struct ShownBox {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  bool centred_on_screen;
  QString text_font_family;
  int text_font_pixels;
};

// Closes every modal message box as soon as it is open, recording what it showed.
class MessageBoxCloser : public QObject {
 public:
  MessageBoxCloser() {
    connect(&timer_, &QTimer::timeout, this, [this] { close_open_box(); });
    timer_.start(10);
  }
  QList<ShownBox> boxes;

 private:
  void close_open_box() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      return;
    }
    const QRect screen = box->screen()->availableGeometry();
    const QPoint offset = box->frameGeometry().center() - screen.center();
    const QFontInfo text_font(box->findChild<QLabel*>("qt_msgbox_label")->font());
    boxes.append({box->windowTitle(), box->text(), box->icon(),
                  std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2, text_font.family(), text_font.pixelSize()});
    QCOMPARE(box->standardButtons(), QMessageBox::Ok);
    box->button(QMessageBox::Ok)->click();
  }
  QTimer timer_;
};

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QApplication::setActiveWindow(form_.get());
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    closer_ = std::make_unique<MessageBoxCloser>();
  }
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

 private:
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
  void type_into(const char* edit, const QString& text) {
    auto* field = child<QLineEdit>(edit);
    field->clear();
    QTest::keyClicks(field, text);
  }
  static QString focused_name() {
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr ? focused->objectName() : QString("(nothing)");
  }
  void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

  std::unique_ptr<TForm1> form_;
  std::unique_ptr<MessageBoxCloser> closer_;
};

void MainWindowTest::form_matches_its_description() {
  QCOMPARE(form_->objectName(), QString("Form1"));
  QCOMPARE(form_->windowTitle(), QString("非心ｔ分布確率"));
  QCOMPARE(form_->size(), QSize(365, 167));
  struct Component {
    const char* name;
    QRect geometry;
    QString text;
  };
  const Component labels[] = {{"Label1", {80, 32, 16, 12}, "ｔ値"},
                              {"Label2", {176, 32, 36, 12}, "自由度"},
                              {"Label3", {256, 32, 25, 12}, "delta"}};
  for (const auto& c : labels) {
    auto* label = child<QLabel>(c.name);
    QCOMPARE(label->pos(), c.geometry.topLeft());
    QCOMPARE(label->text(), c.text);
    QVERIFY2(label->width() >= label->sizeHint().width(), c.name);  // never clipped
  }
  const Component edits[] = {{"Edit1", {56, 48, 89, 20}, ""},
                             {"Edit2", {160, 48, 57, 20}, ""},
                             {"Edit3", {240, 48, 57, 20}, ""},
                             {"Edit4", {184, 104, 137, 20}, "result"}};
  for (const auto& c : edits) {
    auto* edit = child<QLineEdit>(c.name);
    QCOMPARE(edit->geometry(), c.geometry);
    QCOMPARE(edit->text(), c.text);
    QVERIFY(!edit->isReadOnly());
  }
  const Component buttons[] = {{"Button1", {80, 104, 75, 25}, "確率計算"}, {"Button2", {80, 136, 75, 25}, "例"}};
  for (const auto& c : buttons) {
    auto* button = child<QPushButton>(c.name);
    QCOMPARE(button->geometry(), c.geometry);
    QCOMPARE(button->text(), c.text);
  }
}

void MainWindowTest::font_is_a_japanese_font_of_twelve_pixels() {
  const QFontInfo info(child<QLabel>("Label2")->font());
  QCOMPARE(info.pixelSize(), 12);
  QVERIFY2(info.family().contains("IPA") || info.family().contains("Gothic") || info.family().contains("CJK"),
           qPrintable(info.family()));
}

void MainWindowTest::fields_and_buttons_have_accessible_names() {
  const std::pair<const char*, QString> named[] = {{"Edit1", "ｔ値"},     {"Edit2", "自由度"},   {"Edit3", "delta"},
                                                   {"Edit4", "result"}, {"Button1", "確率計算"}, {"Button2", "例"}};
  for (const auto& [name, accessible_name] : named) {
    auto* widget = child<QWidget>(name);
    QCOMPARE(widget->accessibleName(), accessible_name);
    QVERIFY2(!widget->accessibleDescription().isEmpty(), name);
  }
  QCOMPARE(child<QLabel>("Label1")->buddy(), child<QLineEdit>("Edit1"));
  QCOMPARE(child<QLabel>("Label2")->buddy(), child<QLineEdit>("Edit2"));
  QCOMPARE(child<QLabel>("Label3")->buddy(), child<QLineEdit>("Edit3"));
}

void MainWindowTest::tab_moves_through_the_fields_and_buttons_in_order() {
  child<QLineEdit>("Edit1")->setFocus();
  const QStringList expected{"Edit2", "Edit3", "Button1", "Edit4", "Button2", "Edit1"};
  for (const QString& name : expected) {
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
  QTest::addColumn<QString>("t");
  QTest::addColumn<QString>("df");
  QTest::addColumn<QString>("delta");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  QTest::newRow("bad t") << "abc" << "10" << "3" << "t値には数値を入れてください" << "Edit1";
  QTest::newRow("empty df") << "3" << "" << "3" << "dfには０以上の値を入れてください" << "Edit2";
  QTest::newRow("negative df") << "3" << "-1" << "3" << "dfには０以上の値を入れてください" << "Edit2";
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
  QCOMPARE(closer_->boxes.size(), 1);
  QCOMPARE(closer_->boxes[0].text, message);
  QCOMPARE(closer_->boxes[0].icon, QMessageBox::NoIcon);
  QCOMPARE(closer_->boxes[0].title, QString("非心ｔ分布確率"));
  QVERIFY(closer_->boxes[0].centred_on_screen);
  QTRY_COMPARE(focused_name(), focus);
  QCOMPARE(child<QLineEdit>("Edit4")->text(), QString("result"));
}

void MainWindowTest::zero_degrees_of_freedom_shows_its_message_then_zero() {
  type_into("Edit1", "3");
  type_into("Edit2", "0");
  type_into("Edit3", "3");
  child<QLineEdit>("Edit4")->setText("before");
  // The result is written only after the box is closed.
  QString result_while_box_open;
  QTimer probe;
  probe.setSingleShot(true);
  connect(&probe, &QTimer::timeout, this, [&] { result_while_box_open = child<QLineEdit>("Edit4")->text(); });
  probe.start(0);
  click("Button1");
  QCOMPARE(closer_->boxes.size(), 1);
  QCOMPARE(closer_->boxes[0].text, QString("自由度は１以上でないといけません。 df=   0.000"));
  QCOMPARE(result_while_box_open, QString("before"));
  QCOMPARE(child<QLineEdit>("Edit4")->text(), QString("0"));
}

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
  click("Button1");
  QCOMPARE(child<QLineEdit>("Edit4")->text(), QString("0.472762909901227"));
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void MainWindowTest::long_result_shows_its_start_data() {
  QTest::addColumn<QString>("t");
  QTest::addColumn<QString>("df");
  QTest::addColumn<QString>("delta");
  QTest::addColumn<QString>("result");
  QTest::newRow("far lower tail") << "0" << "10" << "40" << "3.65589354091503E-350";
  QTest::newRow("after the pass limit") << "5" << "10" << "12" << "3.19585283911754E-6";
}

void MainWindowTest::long_result_shows_its_start() {
  QFETCH(QString, t);
  QFETCH(QString, df);
  QFETCH(QString, delta);
  QFETCH(QString, result);
  auto* field = child<QLineEdit>("Edit4");
  field->clear();
  field->grab();  // painting places the text in the field
  const QRect start_of_empty_field = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  type_inputs(t, df, delta);
  click("Button1");
  QCOMPARE(field->text(), result);
  field->grab();
  QCOMPARE(field->cursorPosition(), 0);
  QCOMPARE(field->inputMethodQuery(Qt::ImCursorRectangle).toRect(), start_of_empty_field);  // not scrolled: the first digit is in view
  field->selectAll();
  field->copy();
  QCOMPARE(QGuiApplication::clipboard()->text(), result);
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void MainWindowTest::return_and_enter_press_the_focused_button_data() {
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
  type_inputs("3", "10", "3");
  auto* pressed = child<QPushButton>(qPrintable(button));
  const QSignalSpy clicks(pressed, &QPushButton::clicked);
  // Tab from the field before the button, as a user reaches it.
  QWidget* before = pressed->previousInFocusChain();
  before->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(before, Qt::Key_Tab);
  QCOMPARE(focused_name(), button);
  QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
  QCOMPARE(clicks.count(), 1);
  QCOMPARE(child<QLineEdit>(qPrintable(field))->text(), text);
  QVERIFY(closer_->boxes.isEmpty());
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void MainWindowTest::example_computes_with_the_locale_separator_data() {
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
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  const QRect area = form_->screen()->availableGeometry();
  QTRY_VERIFY(area.contains(form_->frameGeometry()));
  // Along each axis the window keeps its described coordinate where that fits, and otherwise moves in
  // only to the screen's far edge.
  const QRect frame = form_->frameGeometry();
  const QPoint described(200, 107);
  if (described.x() + frame.width() <= area.right() + 1) {
    QCOMPARE(frame.x(), described.x());
  } else {
    QCOMPARE(frame.right(), area.right());
  }
  if (described.y() + frame.height() <= area.bottom() + 1) {
    QCOMPARE(frame.y(), described.y());
  } else {
    QCOMPARE(frame.bottom(), area.bottom());
  }
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void MainWindowTest::message_boxes_use_the_window_font_data() {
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
  const QFontInfo window_font(child<QLabel>("Label2")->font());
  QCOMPARE(closer_->boxes[0].text_font_family, window_font.family());
  QCOMPARE(closer_->boxes[0].text_font_pixels, window_font.pixelSize());
}

int main(int argc, char** argv) {
  // cppcheck-suppress unreadVariable ; the application object lives for the whole test run
  nct::platform::qt::Application application(argc, argv);
  const nct::platform::ScopedDecimalSeparator full_stop(".");
  MainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
