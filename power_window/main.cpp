// nct-power-analysis: the power analysis window, in English where the locale's language is English.
#include "platform/qt/application.hpp"
#include "power_window/power_window.hpp"
#include "power_window/translation.hpp"

#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv) {
  // cppcheck-suppress unreadVariable ; the application object lives for the whole event loop
  nct::platform::qt::Application application(argc, argv);
  QApplication::setApplicationName("nct-power-analysis");
  QTranslator translator;
  if (nct::power_window::load_translation(translator, QLocale::system())) {
    QApplication::installTranslator(&translator);
  }
  PowerAnalysisWindow window;
  window.show();
  return QApplication::exec();
}
