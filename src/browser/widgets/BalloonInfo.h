#pragma once

#include <QPainterPath>
#include <QWidget>

struct ConfigT;
class QLabel;
class QTextEdit;
class QTimer;
namespace store {
class Database;
}

namespace browser {

// The short-info balloon, form `TBallonInfo` (caption "Kurzinformation zum
// Eintrag"): a borderless window shaped like a speech bubble with its tail
// at the lower left, showing the name, description and cover of the entry
// under the mouse for "Baloon Time" seconds with a countdown. Created once
// with the main window and only shown and hidden.
class BalloonInfo : public QWidget {
    Q_OBJECT
public:
    BalloonInfo(const ConfigT& config, store::Database& database, QWidget* mainWindow);

    // InhaltInfoTip for the list row `row` showing record index `key`:
    // nothing when "Display Baloon Info" is off or the row is the one shown
    // last; otherwise the record is read and the balloon shown.
    void InhaltInfoTip(int row, qint64 key);
    // A new list (another database, a refresh) has other rows.
    void forgetLastRow() { m_lastRow = -1; }

    void Timer1Timer(); // hides the balloon
    void Timer2Timer(); // one second of the countdown

    int countdown() const { return m_countdown; }
    QLabel* nameLabel() const { return m_label2; }
    QLabel* coverMessage() const { return m_label3; }
    QLabel* countdownLabel() const { return m_label1; }
    QLabel* coverImage() const { return m_image1; }
    QTextEdit* description() const { return m_richEdit1; }
    QTimer* hideTimer() const { return m_timer1; }
    QTimer* countdownTimer() const { return m_timer2; }

    // The window's shape: the rounded rectangle and the tail.
    static QPainterPath shapePath(const QSize& client);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showCountdown();
    void placeOverMainWindow();

    const ConfigT& m_config;
    store::Database& m_database;
    QWidget* m_mainWindow;
    QLabel* m_label2 = nullptr;
    QTextEdit* m_richEdit1 = nullptr;
    QLabel* m_image1 = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_label1 = nullptr;
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    int m_lastRow = -1;
    int m_countdown = 0;
};

} // namespace browser
