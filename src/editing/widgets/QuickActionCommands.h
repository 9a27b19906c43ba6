#pragma once

#include "store/SideFiles.h"

#include <QDateTime>
#include <QDialog>
#include <functional>

struct ConfigT;
class QWidget;
namespace browser {
class EntryBrowser;
}
namespace platform {
class Prompter;
}
namespace store {
class Database;
}

namespace editing {

// The main window's quick entry actions: "Löschen", "Cover hinzufügen",
// "Beschreibung aus Zwischenablage" and "Heute zuletzt gesehen". They ask
// the user through the Prompter and update the entry list; the records are
// changed by QuickActions. Handlers may throw platform::FileError; the
// caller's guard shows the message.
class QuickActionCommands {
public:
    QuickActionCommands(ConfigT& config, store::Database& database, browser::EntryBrowser& browser,
                        platform::Prompter& prompter);

    void Lschen1Click();
    void CoverhinzuClick();
    void ZwischenAblageClick();
    void Heutezuletztgesehen1Click();
    // "Medium einlesen": the read-medium dialog; the list is reloaded when
    // entries were written.
    void Mediumeinlesen1Click();

    // The gallery's hooks (unset: no gallery): reload it from the image
    // folder, and forget the entry it chose for the details page.
    std::function<void()> reloadGallery;
    std::function<void()> resetGalleryEntry;
    // Repaint of the main window after "Cover hinzufügen".
    std::function<void()> repaint;
    // The clipboard's text; tests give their own.
    std::function<QString()> clipboardText;
    // Shows a dialog modally; tests drive it here in place of the user.
    std::function<int(QDialog&)> runDialog = [](QDialog& dialog) { return dialog.exec(); };
    QWidget* dialogParent = nullptr;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    store::RandomSource random = store::systemRandom();

private:
    ConfigT& m_config;
    store::Database& m_database;
    browser::EntryBrowser& m_browser;
    platform::Prompter& m_prompter;
};

} // namespace editing
