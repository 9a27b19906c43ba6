#pragma once

#include "ConfigT.h"

#include <QColor>
#include <QFont>

// Copying the three stored fonts (0 entry list, 1 details tree,
// 2 "Filmbeschreibung") into font objects and back. A slot number outside
// 0..2 changes nothing.

// Sets the font from the slot: pixel height first, then the point size,
// which decides the final height; pitch and style follow. The colour is
// resolved against the application palette when it names a system colour.
void ApplyFont(const ConfigT& config, int slot, QFont& font, QColor& color);

// Stores the font into the slot; the face name is cut to 200 characters.
// The window-text colour of the palette is stored as the system colour, so
// the slot follows the desktop's colours.
void TakeFont(ConfigT& config, int slot, const QFont& font, const QColor& color);

// The registry's colour encoding: 0x00BBGGRR, or 0xFF0000nn for system
// colour nn.
QColor colorFromRegistryValue(qint32 value);
qint32 colorToRegistryValue(const QColor& color);
