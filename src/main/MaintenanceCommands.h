#pragma once

namespace store { class ConversionProgressBox; }

// The database maintenance commands of the main window: the conversion of
// old files during the load, "Datenbank sortieren" and "Eigenschaften".
// Kept apart from the window so they reach the open database only here.
namespace mainwin {

class TMain;

// Makes the load convert old files on the working copy, showing its
// progress in `box` (the session calls it after the user agreed).
void installConversion(TMain& window, store::ConversionProgressBox& box);

// "Datenbank sortieren" (Extras): TSortForm, then the list refreshed.
void Datenbanksortieren1Click(TMain& window);

// "Eigenschaften" (Extras): TDetail with the statistics.
void Eigenschaften1Click(TMain& window);

} // namespace mainwin
