// SPDX-License-Identifier: GPL-3.0-or-later
// The context menu of the measurement window's plot, and its entry that opens
// the dialog "Audiogeräte", which any other menu can add too.
//
// GUI thread only.
#pragma once

class QMenu;
class QWidget;
class TForm1;

// Adds "Audiogeräte …" to `menu`; chosen, it opens the dialog over `parent`.
void AddAudioSettingsAction(QMenu* menu, QWidget* parent);

// Gives the plot (PaintBox1) of `form` its context menu: the actions added to
// the plot (such as the analysis window's, with its shortcut), then
// "Audiogeräte …".
void InstallPlotMenu(TForm1& form);
