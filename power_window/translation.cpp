/*
 * Loads the embedded English translation for English locales; returns false otherwise or when
 * loading fails.
 */
#include "power_window/translation.hpp"

#include <QLocale>
#include <QTranslator>

namespace nct::power_window {

bool load_translation(QTranslator& translator, const QLocale& locale) {
  return locale.language() == QLocale::English && translator.load(":/i18n/nct-power-analysis_en.qm");
}

}  // namespace nct::power_window
