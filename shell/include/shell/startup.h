#pragma once
// The steps of the first instance's start that have no place of their own.

#include <QStringList>

class MainWindow;

// Plays the start-up animation: 55 frames, frame k shown until 50 k ms after the start.
void playSplash();

// The resource name of frame `frame` of the start-up animation.
QString splashFrameName(int frame);

// Sizes the window for the primary screen, centres it and shows it with its frameless flags.
void placeAndShow(MainWindow& window);

// True when the first-run guide is due: it has never been shown, or the first argument asks
// for it again.
bool firstRunGuideDue(int firstRunFlag, const QList<QByteArray>& arguments);
