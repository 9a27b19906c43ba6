#pragma once

#include "online/ProductDownload.h"
#include "online/ResultMerge.h"

#include <QDateTime>
#include <QDialog>
#include <functional>

struct ConfigT;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
namespace platform {
class Prompter;
}
namespace store {
class Database;
}

namespace online {

// The dialog "Online Info Suche" (form TAmazon): the hit list of a product
// search, the comparison table of one hit with the entry, and "Übernehmen".
class OnlineSearchDialog : public QDialog {
    Q_OBJECT
public:
    OnlineSearchDialog(QWidget* parent, ConfigT& config, store::Database& database,
                       platform::Prompter& prompter);

    qint64 Tag = -1; // the record index of the entry

    // Suchtext and the table from the current-record buffer.
    void prepare(qint64 recordIndex);

    void SetAmazonDataExecute();
    void AdvGlowButton4Click(); // "Suchen", also on activation
    void GetAmazonData(const QString& searchText, const QString& section, const QString& responseGroup,
                       const QString& encodedPiece, bool listMode);
    void lviewResultsDblClick();
    void CheckNews();
    void AdvGlowButton1Click(); // "Übernehmen"
    void SetObjects(bool enabled);

    QString stateText() const;
    QTreeWidget* hitList() const { return m_results; }
    QTreeWidget* table() const { return m_daten; }
    QLineEdit* searchEdit() const { return m_suchtext; }
    QCheckBox* ownTextBox() const { return m_ownText; }
    const TakeOverResult& written() const { return m_written; }
    bool takenOver() const { return m_takenOver; }

    Downloader download = networkDownloader();
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

protected:
    void changeEvent(QEvent* event) override;
    void reject() override;

private:
    void setState(const QString& text);
    void keepPainted();
    void ownTextToggled(bool checked);
    void paintTicks(QTreeWidgetItem* row);
    TableColumn column(int index) const;

    ConfigT& m_config;
    store::Database& m_database;
    platform::Prompter& m_prompter;
    QLabel* m_state;
    QCheckBox* m_ownText;
    QLabel* m_suchtextLabel;
    QLineEdit* m_suchtext;
    QPushButton* m_suchen;
    QSplitter* m_splitter;
    QTreeWidget* m_results;
    QTreeWidget* m_daten;
    QPushButton* m_uebernehmen;
    QPushButton* m_abbrechen;
    QString m_detailItemNumber; // the hit whose details the table shows
    TakeOverResult m_written;
    bool m_busy = false;
    bool m_takenOver = false;
};

} // namespace online
