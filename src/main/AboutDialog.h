#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace mainwin {

// The about box, form `TAboutForm`. Shown at start as a borderless splash (picture and version
// only) and from "..über" as a dialog that also shows the terms of use.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    void showAsSplash(); // 466 x 365, centred on the desktop, no border
    int showAsAboutBox(); // 474 x 597, modal; returns the dialog result

    static QString termsOfUse();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_splash = false;
    QLabel* m_picture;
    QLabel* m_version;
    QPlainTextEdit* m_terms;
    QPushButton* m_ok;
};

} // namespace mainwin
