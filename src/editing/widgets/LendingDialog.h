#pragma once

#include "editing/Lending.h"

#include <QDateTime>
#include <QDialog>
#include <functional>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
namespace platform {
class Prompter;
}
namespace store {
class Database;
}

namespace editing {

// The lending dialog, form `TGetOutForm` (caption "Verleihstatus"): to whom and
// since when the entry is lent. Created once by its owner and prepared
// anew for each use; `Tag` holds the record index of the entry.
class LendingDialog : public QDialog {
    Q_OBJECT
public:
    LendingDialog(QWidget* parent, store::Database& database, platform::Prompter& prompter);

    qint64 Tag = -1;

    // Check box off (lending controls hidden), calendar, borrower items and
    // text, the two labels.
    void prepare(const GetOutState& state);
    // The borrower typed or chosen.
    QString borrowerText() const;
    // The lending date: the calendar's day, at the time of day it was set to.
    double lendingDate() const;

    void GetOutClick(); // lending controls follow the check box
    void BtnNowClick(); // calendar to today
    void BtnOkClick(); // "&Übernehmen": writes the entry

    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

private:
    void setCalendar(double oleDate);
    void accepted();

    store::Database& m_database;
    platform::Prompter& m_prompter;
    QLabel* m_label3 = nullptr;
    QLabel* m_label4 = nullptr;
    QCheckBox* m_getOut = nullptr;
    QLabel* m_label1 = nullptr;
    QComboBox* m_getOutTo = nullptr;
    QLabel* m_label2 = nullptr;
    QCalendarWidget* m_getOutAt = nullptr;
    QPushButton* m_now = nullptr;
    QPushButton* m_ok = nullptr;
    double m_calendarValue = 0;
    QDate m_calendarDay;
};

} // namespace editing
