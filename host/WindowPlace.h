#pragma once
// Where the host's windows open: inside the available area of their screen (the screen
// minus task bars and docks), so that a large screen scale never puts a title bar out
// of reach. The library places its own windows with code of its own: the host uses
// nothing of the library but zepl.h, and the two names differ so that a program linking
// both (a test) cannot take one for the other.
class QWidget;

// Shrinks the window's size to the available area of the screen it opens on (the
// screen of over, else the primary one), frame included, and moves it so that it is
// centred over over (else over that area) and lies wholly inside the area. Call before
// the window is first shown; a window that fits keeps its size.
void PlaceHostWindow(QWidget &window, const QWidget *over);
