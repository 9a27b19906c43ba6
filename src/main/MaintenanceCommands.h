#pragma once

namespace store {
class ConversionProgressBox;
}

// The database maintenance commands of the main window: the conversion of
// old files during the load, "Datenbank sortieren" and "Eigenschaften".
// Kept apart from the window so they reach the open database only here.
namespace mainwin {

class MainWindow;

// Makes the load convert old files on the working copy, showing its
// progress in `box` (the database calls it after the user agreed).
void installConversion(MainWindow& window, store::ConversionProgressBox& box);

// "Datenbank sortieren" (Extras): TSortForm, then the list refreshed.
void Datenbanksortieren1Click(MainWindow& window);

// "Eigenschaften" (Extras): TDetail with the statistics.
void Eigenschaften1Click(MainWindow& window);

} // namespace mainwin
