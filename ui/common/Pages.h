#pragma once

#include <QPoint>
#include <QWidget>

#include <array>

namespace brevalo::ui {

// Brings page p (1 to 5) into view: its panel goes to the display position and is raised
// and shown; the other panels are hidden, so Tab never reaches a control out of view.
void ShowPage(const std::array<QWidget*, 5>& panels, int page, QPoint displayPosition);

}  // namespace brevalo::ui
