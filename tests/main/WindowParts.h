#pragma once

// The main window's parts, found by their object names as a user's view of
// the window would name them; the window keeps no accessors for tests.

#include "browser/widgets/DetailsController.h"
#include "browser/widgets/SearchPanel.h"
#include "store/Database.h"

#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtGlobal>

template <class Part>
Part& partOf(const QObject& window, const char* name)
{
    Part* part = window.findChild<Part*>(QLatin1String(name));
    if (!part)
        qFatal("The main window has no part named %s", name);
    return *part;
}

inline store::Database& databaseOf(const QObject& window)
{
    return partOf<store::Database>(window, "Database");
}
inline QWidget* browserPanelOf(const QObject& window)
{
    return &partOf<QWidget>(window, "BrowserPanel");
}
inline QTabWidget* pagerOf(const QObject& window)
{
    return &partOf<QTabWidget>(window, "Pager");
}
inline browser::SearchPanel* searchPanelOf(const QObject& window)
{
    return &partOf<browser::SearchPanel>(window, "SuchPanel");
}
inline browser::DetailsController& detailsOf(const QObject& window)
{
    return partOf<browser::DetailsController>(window, "DetailsController");
}
inline QTableView* inhaltOf(const QObject& window)
{
    return &partOf<QTableView>(window, "Inhalt");
}
inline QTreeWidget* inhaltTreeOf(const QObject& window)
{
    return &partOf<QTreeWidget>(window, "InhaltTree");
}
