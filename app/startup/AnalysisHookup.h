// SPDX-License-Identifier: GPL-3.0-or-later
// Joins the analysis window to the measurement window from outside, without
// touching the measurement window's controls, handlers or pixels: the analysis
// window observes the measurement window's run, and the measurement window's
// plot gets an action in its context menu (and its keyboard shortcut) that
// brings the analysis window back. The analysis window
// offers the device dialog too.
//
// GUI thread.
#pragma once

#include <QRect>

class TAnalysisWindow;
class TForm1;

// Connects the two windows for as long as both exist.
void ConnectAnalysisWindow(TForm1& form, TAnalysisWindow& analysis);

// Brings the analysis window up (shown, raised and active).
void RaiseAnalysisWindow(TAnalysisWindow& analysis);

// The outer frame of the analysis window: below the measurement window's frame,
// as wide as the screen's available area and down to its bottom, but at least
// the size that fits below the measurement window on a 1366 x 768 screen.
QRect AnalysisFrame(const QRect& measurementFrame, const QRect& available);
// Places the analysis window by AnalysisFrame on the measurement window's screen.
void PlaceAnalysisWindow(const TForm1& form, TAnalysisWindow& analysis);
