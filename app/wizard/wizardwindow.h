#ifndef WIZARDWINDOW_H
#define WIZARDWINDOW_H

class QScrollArea;
class QWidget;

namespace WizardWindow {

// Sizes a wizard window so that its whole page shows, as far as the screen it is on allows: the page in
// `scroll` at its preferred size plus the rest of the window, held inside the screen's free area. What does
// not fit scrolls.
void fitToPage(QWidget *window, QScrollArea *scroll);

} // namespace WizardWindow

#endif // WIZARDWINDOW_H
