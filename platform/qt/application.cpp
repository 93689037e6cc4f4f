#include "platform/qt/application.hpp"

#include "platform/message_channel.hpp"
#include "platform/qt/dialogs.hpp"

#include <QFont>
#include <QStringList>
#include <QWidget>

namespace nct::platform::qt {
namespace {

QString active_title() {
  const QWidget* window = QApplication::activeWindow();
  return window != nullptr ? window->windowTitle() : QApplication::applicationName();
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // Windows Japanese UI fonts that forms ask for, mapped to free fonts with the same metrics
  // (IPA's) and then to any Japanese sans font.
  const QStringList japanese_sans{"IPAPGothic", "IPAexGothic", "VL PGothic", "Noto Sans CJK JP", "Droid Sans Japanese"};
  QFont::insertSubstitutions("ＭＳ Ｐゴシック", japanese_sans);
  QFont::insertSubstitutions("MS PGothic", japanese_sans);
}

void Application::run_event_handler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    report_error(error);
  }
}

void Application::report_error(const std::exception& error) {
  show_error_box(active_title(), QString::fromStdString(error_report_text(error)));
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    report_error(error);
  }
  return false;
}

}  // namespace nct::platform::qt
