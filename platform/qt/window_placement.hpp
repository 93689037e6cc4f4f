// Where a top-level window opens: at the position its form describes, moved in only as far as it must
// to lie wholly inside the available area of its screen (the screen less panels and docks).
#pragma once

class QWidget;

namespace nct::platform::qt {

// Keeps a window that is not shown yet inside the available area of its screen when it is first
// shown: when its frame, placed at the window's present position, would cross an edge, the window
// moves in to that edge; a window larger than the area keeps its top-left corner in view. Checked
// when the window is shown and again when it is first drawn, by when the window manager has given it
// its frame. A window that fits stays where it is.
void keep_inside_screen_when_shown(QWidget& window);

}  // namespace nct::platform::qt
