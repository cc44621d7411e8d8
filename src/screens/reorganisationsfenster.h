// The modeless waiting window of the reorganisation: one line, centred on the main window, shown for
// as long as a compaction runs (the data layer calls it through db::ReorgWartefenster).
#pragma once

class QWidget;

namespace screens {

// Registers the window for compactions started while `hauptfenster` lives; it is unregistered when
// the main window goes.
void ReorganisationsfensterAnmelden(QWidget* hauptfenster);

}  // namespace screens
