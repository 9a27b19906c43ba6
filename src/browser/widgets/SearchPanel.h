#pragma once

#include "browser/DescriptionCache.h"
#include "browser/SearchMatcher.h"

#include <QPointer>
#include <QWidget>

struct ConfigT;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class Prompter;
}
namespace store {
class Database;
}

namespace browser {

class BrowserShell;
class EntryBrowser;
struct DisplayMode;

inline constexpr char EmptySearchTextMessage[] = "Sie haben keinen Suchtext eingegeben!";
inline constexpr int EmptySearchTextHelpContext = 25003;
inline constexpr int AllesZeigenImage = 72;

// The search panel, form `SuchPanel`, above the pager: filters the entry list by a
// text in one field of every live entry and makes that search the display
// mode, so that every later refresh of the list repeats it. Puts the
// repeat and the panel reset into the entry browser's hooks.
class SearchPanel : public QWidget {
    Q_OBJECT
public:
    SearchPanel(ConfigT& config, store::Database& database, EntryBrowser& browser, BrowserShell& shell,
                platform::Prompter& prompter, DisplayMode& displayMode, QWidget* parent = nullptr);
    ~SearchPanel() override;

    // Empty text, the ten fields, "Name (0)" selected.
    void SucheAktualisieren();
    // Runs the search with the panel's text, field and case box. A file
    // error ends it with an error box; the list keeps what was found.
    // Without an open database it does nothing.
    void Suchen2Click();
    // "Alles anzeigen": all entries once; the display mode stays. Without
    // an open database it does nothing.
    void AllesZeigenClick();
    // The refresh's repeat of the last search: false (and nothing done)
    // while the display mode is all entries.
    bool repeatSearch();
    // A database just opened shows all its entries: the display mode goes
    // back to all entries and "Alles anzeigen" is hidden again.
    void resetDisplayMode();

    // Menu item "Suchen": shows or hides the panel after the item's check
    // state and returns the new one; keeps "Display Searchtool".
    bool Suchen1Click(bool itemChecked);
    // On opening a database: shown after "Display Searchtool" when "Save
    // Searchstate" is on, hidden otherwise. Returns the item's check state.
    bool applySearchstate();

    // The item of `Suchfeld` chosen, or -1 while its text is typed over.
    int selectedField() const;
    // The request the panel's controls make now.
    search::SearchRequest request() const;

    QLineEdit* suchtext() const { return m_suchtext; }
    QCheckBox* checkBox1() const { return m_checkBox1; }
    QComboBox* suchfeld() const { return m_suchfeld; }
    QPushButton* suchen2() const { return m_suchen2; }
    QPushButton* allesZeigen() const { return m_allesZeigen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectField(int index);
    void runSearch(const search::SearchRequest& request);

    ConfigT& m_config;
    store::Database& m_database;
    EntryBrowser& m_browser;
    BrowserShell& m_shell;
    platform::Prompter& m_prompter;
    DisplayMode& m_displayMode;

    QLabel* m_label1 = nullptr;
    QLineEdit* m_suchtext = nullptr;
    QCheckBox* m_checkBox1 = nullptr;
    QLabel* m_label2 = nullptr;
    QComboBox* m_suchfeld = nullptr;
    QPushButton* m_suchen2 = nullptr;
    QPushButton* m_allesZeigen = nullptr;
    bool m_fieldTypedOver = false;
    bool m_givingFocusBack = false; // after a search: no SuchtextEnter
    // Description texts for the session: every database's, across opens.
    search::DescriptionCache m_descriptionCache;
    QPointer<EntryBrowser> m_browserAlive; // the hooks are taken back only while it lives
};

} // namespace browser
