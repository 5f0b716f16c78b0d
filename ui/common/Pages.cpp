/*
 * Switches between five panels by page number; a number outside 1 to 5 changes nothing.
 */
#include "ui/common/Pages.h"

namespace brevalo::ui {

void ShowPage(const std::array<QWidget*, 5>& panels, int page, QPoint displayPosition) {
    if (page < 1 || page > 5) {
        return;
    }
    QWidget* shown = panels[static_cast<std::size_t>(page - 1)];
    for (QWidget* panel : panels) {
        if (panel != nullptr && panel != shown) {
            panel->hide();
        }
    }
    // The others are hidden by now, so a null page leaves none shown.
    if (shown == nullptr) {
        return;
    }
    shown->raise();
    // Moved before show, so a hidden panel first appears in place.
    shown->move(displayPosition);
    shown->show();
}

}  // namespace brevalo::ui
