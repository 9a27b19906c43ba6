#pragma once

namespace mainwin {

struct MainActions;

// Switches the commands of the main window according to the database state.
// The browser panel and the context menu are the window's business; these
// only set the actions.
void enableDatabaseCommands(MainActions& a); // EnabledButtons, the command part
void disableDatabaseCommands(MainActions& a); // DisabledButtons, the command part
void readOnlyCommands(MainActions& a); // ReadOnlyButtons, the command part

} // namespace mainwin
