// The window's languages: its texts are written in Japanese; an English translation, compiled into
// the program, is used where the user's locale's language is English.
#pragma once

class QLocale;
class QTranslator;

namespace nct::power_window {

// Loads the English translation into `translator` when `locale`'s language is English; answers
// whether it did (the Japanese source texts stay otherwise).
bool load_translation(QTranslator& translator, const QLocale& locale);

}  // namespace nct::power_window
