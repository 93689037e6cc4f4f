// nct-calculator: the calculator's window.
#include "window/main_window.hpp"
#include "platform/qt/application.hpp"

int main(int argc, char** argv) {
  // cppcheck-suppress unreadVariable ; the application object lives for the whole event loop
  nct::platform::qt::Application application(argc, argv);
  QApplication::setApplicationName("nct-calculator");
  TForm1 form;
  form.show();
  return QApplication::exec();
}
