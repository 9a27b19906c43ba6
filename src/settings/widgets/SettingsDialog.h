#pragma once

#include "settings/ConfigT.h"
#include "settings/SettingsForm.h"

#include <QDialog>
#include <QStringList>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
namespace platform {
class Prompter;
}

namespace settings {

class SettingsShell;

// The settings dialog "Einstellungen", form `TConfig`: three pages of
// controls over the settings record. Fonts, "Ignore Info", "Show
// ContaintsTree" and everything "Standard" sets change the record at once;
// the rest reaches it through "Ok", which also stores every setting.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // columnHeaders: the 26 headers of the entry list in column-number
    // order; programFolder: where the default cover folder lies.
    SettingsDialog(QWidget* parent, ConfigT& config, SettingsShell& shell, platform::Prompter& prompter,
                   const QStringList& columnHeaders, const QString& programFolder);

    // Controls from the record; the change handlers of the texts run.
    void DatenSetzen();
    // The values the controls hold now.
    SettingsValues values() const;

    void OkClick();
    void UndoClick(); // "Rückgängig"
    void DefaultClick(); // "Standard" of the bottom panel
    void ShowUndo();

    // The buttons under the cover folder (`AdvGlowButton1`, `AdvGlowButton3`).
    void BrowseBtnClick();
    void DefaultTempClick();
    // The buttons under the temp folder (`BrowseBtn`, `DefaultTemp`) act on
    // the temp folder itself: a chosen folder, or the default rule.
    void TempBrowseClick();
    void TempDefaultClick();

    // Button1Click, Button2Click, Button3Click: the font of slot 0, 1, 2.
    void FontButtonClick(int slot);

    void InfoGetOutClick();
    void IgnoreInfoChange();
    void UseProxyClick();
    void BallonInfoClick();
    void ShowthumbClick();
    void ShowInhaltTreeClick();
    void ViewEnter(); // also InhaltTreeItemsEnter
    void EntryLookClick(); // MarkEntryClick, DspDetailInfoClick, ColorGetOutToLongClick

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGeneralPage();
    QWidget* buildLookPage();
    QWidget* buildInternetPage();
    QWidget* page(const QString& title, int helpContext);
    void setValues(const SettingsValues& v);
    void applyVisibility();
    void showFontOnButton(int slot);
    QString browseFolder(const QString& title, const QString& start);

    ConfigT& m_config;
    SettingsShell& m_shell;
    platform::Prompter& m_prompter;
    QStringList m_columnHeaders;
    QString m_programFolder;

    QTabWidget* m_pages = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_default = nullptr;
    QPushButton* m_undo = nullptr;

    // "Allgemein"
    QCheckBox* m_secAsk = nullptr;
    QCheckBox* m_loadLast = nullptr;
    QCheckBox* m_autoSave = nullptr;
    QCheckBox* m_showTip = nullptr;
    QCheckBox* m_infoGetOut = nullptr;
    QGroupBox* m_rememberPanel = nullptr;
    QLineEdit* m_ignoreInfo = nullptr;
    QSpinBox* m_longestGetOut = nullptr;
    QLineEdit* m_tempDir = nullptr;
    QLineEdit* m_coverDirectory = nullptr;

    // "Optische Einstellungen"
    QListWidget* m_view = nullptr;
    QCheckBox* m_savePos = nullptr;
    QCheckBox* m_suchtoolMerken = nullptr;
    QCheckBox* m_showGridLines = nullptr;
    QCheckBox* m_dspDetailInfo = nullptr;
    QCheckBox* m_markEntry = nullptr;
    QCheckBox* m_wordWrap = nullptr;
    QCheckBox* m_colorGetOutToLong = nullptr;
    QCheckBox* m_ballonInfo = nullptr;
    QLabel* m_label12 = nullptr;
    QSpinBox* m_ballonTime = nullptr;
    QCheckBox* m_showThumb = nullptr;
    QLabel* m_label13 = nullptr;
    QSpinBox* m_thumbnailSize = nullptr;
    std::array<QPushButton*, ConfigT::FontSlotCount> m_fontButtons{};
    QCheckBox* m_showInhaltTree = nullptr;
    QListWidget* m_inhaltTreeItems = nullptr;

    // "Internet Einstellungen"
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_username = nullptr;
    QLineEdit* m_passwort = nullptr;
    QCheckBox* m_useProxy = nullptr;
    QGroupBox* m_proxyGroup = nullptr;
    QLineEdit* m_proxyHost = nullptr;
    QLineEdit* m_proxyPort = nullptr;
    QLineEdit* m_proxyUser = nullptr;
    QLineEdit* m_proxyPasswort = nullptr;
};

} // namespace settings
