#pragma once

#include <QDateEdit>

namespace editing {

// A date picker over an OLE date-time: it shows the date, and hands the
// held value back exactly unless the user picked another date (which then
// keeps the held time of day).
class OleDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit OleDateEdit(QWidget* parent = nullptr);

    void setOleValue(double value);
    double oleValue() const;

private:
    double m_held = 0;
    QDate m_shownForHeld;
};

} // namespace editing
