#pragma once

#include "browser/PagerRules.h"

#include <QObject>
#include <QPointer>

class QTabWidget;
class QWidget;

namespace browser {

class DetailsPage;

// The page rules' view of the main window's tab widget `Pager`. Knows the
// three page widgets with their captions and pictures; pages taken out of
// the tab widget stay alive and can be added again. Reports every change of
// the active page, also one the program makes itself.
class PagerTabs : public QObject, public pager::PagerPages {
    Q_OBJECT
public:
    // The cover page may be null (a pager without gallery).
    PagerTabs(QTabWidget* pager, QWidget* listPage, QWidget* coverPage, DetailsPage* detailsPage,
              QObject* parent = nullptr);
    ~PagerTabs() override;

    bool contains(pager::Page page) const override;
    void add(pager::Page page) override;
    void remove(pager::Page page) override;
    void activate(pager::Page page) override;
    void setDetailsCaption(const QString& caption) override;
    void setDetailBoxVisible(bool visible) override;

    QString detailsCaption() const { return m_detailsCaption; }
    // The page now shown, if it is one of the three.
    bool currentPage(pager::Page* page) const;
    QTabWidget* tabWidget() const { return m_pager; }

signals:
    void pageActivated(browser::pager::Page page);

private:
    QWidget* widgetOf(pager::Page page) const;
    void currentChanged(int index);
    void closeRequested(int index);

    QPointer<QTabWidget> m_pager;
    QPointer<QWidget> m_list;
    QPointer<QWidget> m_cover;
    QPointer<DetailsPage> m_details;
    QString m_detailsCaption;
};

} // namespace browser
