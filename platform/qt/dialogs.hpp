// The window system's message boxes: a plain modal message and the error report that ends a
// request which failed with an exception.
#pragma once

#include <QString>

namespace nct::platform::qt {

// A modal box with the text alone: no icon, one OK button, centred on the screen, above the active
// window and modal to it (a dialog's frame, no minimise button), in that window's font. Returns when
// the user has closed it.
void show_modal_message(const QString& title, const QString& text);

// A modal error box: the error icon, the text, one OK button; placed, framed and written as
// show_modal_message's box.
void show_error_box(const QString& title, const QString& text);

}  // namespace nct::platform::qt
