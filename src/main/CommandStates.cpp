#include "main/CommandStates.h"

#include "main/MainActions.h"

#include <QAction>
#include <QMenu>

namespace mainwin {

namespace {

// The commands that only make sense with a database open, and whether they
// stay on in read-only mode.
enum class InReadOnly { Off, On, Unchanged };

struct DatabaseCommand {
    QAction* action;
    InReadOnly readOnly;
};

QList<DatabaseCommand> databaseCommands(MainActions& a)
{
    return {
        {a.Speichern1, InReadOnly::Off},
        {a.Speichernals1, InReadOnly::Off},
        {a.Exportieren1, InReadOnly::On},
        {a.Drucken1, InReadOnly::On},
        {a.Schliessen1, InReadOnly::On},
        {a.Anlegen1, InReadOnly::Off},
        {a.Bearbeiten2, InReadOnly::Off},
        {a.Lschen1, InReadOnly::Off},
        {a.Suchen1, InReadOnly::On},
        {a.Eigenschaften1, InReadOnly::Off},
        {a.OnlineInfoSuche1, InReadOnly::Off},
        {a.Datenbanksortieren1, InReadOnly::Off},
        {a.Coverhinzu, InReadOnly::Off},
        {a.ZwischenAblage, InReadOnly::Off},
        {a.Heutezuletztgesehen1, InReadOnly::Off},
        {a.Mediumeinlesen1, InReadOnly::Unchanged}, // read-only mode leaves it alone
        {a.Verleihstatus1->menuAction(), InReadOnly::Off},
    };
}

} // namespace

void enableDatabaseCommands(MainActions& a)
{
    for (const auto& command : databaseCommands(a))
        command.action->setEnabled(true);
    a.Importieren1->setEnabled(true);
}

void disableDatabaseCommands(MainActions& a)
{
    for (const auto& command : databaseCommands(a))
        command.action->setEnabled(false);
    // Without a database the import makes a new one.
    a.Importieren1->setEnabled(true);
}

void readOnlyCommands(MainActions& a)
{
    for (const auto& command : databaseCommands(a)) {
        if (command.readOnly != InReadOnly::Unchanged)
            command.action->setEnabled(command.readOnly == InReadOnly::On);
    }
    a.Importieren1->setEnabled(false);
}

} // namespace mainwin
