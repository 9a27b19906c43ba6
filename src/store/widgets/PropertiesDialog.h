#pragma once

#include "store/PropertiesEdit.h"
#include "store/Statistics.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;

class QChartView;

namespace platform {
class Prompter;
}

namespace store {

// The dialog `TDetail` ("Datenbank Details"): the properties of the open
// database in three group boxes, the statistics tree `Info` and, on the
// page "Diagramme", bar charts of the same counts.
class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    struct Context {
        StatisticsInput statistics; // paths, properties, access, changed flag, lists
        bool securityQuestions = true; // "Security Questions"
        platform::Prompter* prompter = nullptr;
        std::function<void()> markChanged; // sets the changed flag
        std::function<void(const Propertys&)> storeProperties; // "&Ok" with valid input
        std::function<QDateTime()> now; // the date and time blank edits take
    };

    explicit PropertiesDialog(Context context, QWidget* parent = nullptr);
    ~PropertiesDialog() override;

    // UpdateDetailsExecute: the tree, the charts and the edits.
    void UpdateDetailsExecute();
    void Button1Click(); // "&Ok"
    void Button3Click(); // "Zeigen", full access
    void Button4Click(); // "Zeigen", read only
    void Button5Click(); // "Löschen", all passwords
    void Button6Click(); // "Löschen", read only
    void AuthorChange();

    // The charts page: which chart is shown and its bars.
    enum class Chart { Genres, Formats, Decades, Lending };
    void showChart(Chart chart);
    QList<QPair<QString, qint64>> shownBars() const { return m_shownBars; }
    // "Als PNG speichern ...": the shown chart as a picture.
    void saveChartClick();

    QLineEdit* Author = nullptr;
    QLineEdit* CDate = nullptr;
    QLineEdit* CTime = nullptr;
    QLineEdit* Version = nullptr;
    QLineEdit* LoadVersion = nullptr;
    QLineEdit* RwPasswort1 = nullptr;
    QLineEdit* RwPasswort2 = nullptr;
    QLineEdit* RoPasswort1 = nullptr;
    QLineEdit* RoPasswort2 = nullptr;
    QTreeWidget* Info = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* AbortButton = nullptr;
    QGroupBox* BasicBox = nullptr;
    QGroupBox* SecurityBox = nullptr;
    QGroupBox* BackgroundBox = nullptr;
    QTabWidget* Pages = nullptr;
    QComboBox* ChartChoice = nullptr;
    QChartView* ChartView = nullptr;

private:
    PropertiesFields fields() const;
    void fillTree(const QList<StatNode>& roots);
    bool confirmDeletion(const QString& question);

    Context m_context;
    ChartCounts m_counts;
    QList<QPair<QString, qint64>> m_shownBars;
};

} // namespace store
