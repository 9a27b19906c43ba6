#pragma once

// "Exportieren ..." and "Drucken ..." of the "Datei" menu: the shown list
// (rows, order, columns as the list shows them) or all entries out of the
// open database, as a file or on paper. Kept apart from the window, which
// only connects them.
namespace mainwin {

class MainWindow;

// The export dialog, then the export with its progress in the status bar;
// a failure ends in the caller's guard and leaves no file behind.
void Exportieren1Click(MainWindow& window);

// The print preview of the shown list; printing starts from it.
void Drucken1Click(MainWindow& window);

} // namespace mainwin
