// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the analysis window's pictures without painting at once.
//
// GUI thread.
#pragma once

class TPaintBox;

namespace analysis {

// Draws the paint box's picture anew as TPaintBox::Repaint does (erased to its
// colour, its font set, its OnPaint run), but leaves showing it to the window's
// next paint, so that all a refresh changes reaches the screen in one paint.
void Redraw(TPaintBox& box);

}  // namespace analysis
