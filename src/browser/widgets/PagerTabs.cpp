/*
 * Keeps the main window's tab widget in step with three page widgets (the list, the cover gallery
 * and the details page) so that the page rules can ask for a page, add it, take it out, make it
 * current or retitle it. Pages are found by their widget, never by a stored tab index, so each
 * call looks the index up again. A removed page is hidden, not deleted, and add brings it back
 * with its picture and caption. Each change of the current tab becomes pageActivated for the page
 * now shown.
 */
#include "browser/widgets/PagerTabs.h"

#include "browser/DetailsPageWriter.h"
#include "browser/widgets/BrowserIcons.h"
#include "browser/widgets/DetailsPage.h"

#include <QTabWidget>

namespace browser {

using pager::Page;

PagerTabs::PagerTabs(QTabWidget* pager, QWidget* listPage, QWidget* coverPage, DetailsPage* detailsPage,
                     QObject* parent)
    : QObject(parent)
    , m_pager(pager)
    , m_list(listPage)
    , m_cover(coverPage)
    , m_details(detailsPage)
    , m_detailsCaption(QString::fromLatin1(details::NoEntryCaption))
{
    // Each tab gets a close button, but closeRequested acts only on the details tab; the tab order
    // stays fixed.
    m_pager->setTabsClosable(true);
    m_pager->setMovable(false);
    // A page out of the tab widget keeps the tab widget as its owner (a
    // removed tab stays a child of it), so it lives as long as the pager.
    if (m_details && !m_details->parent())
        m_details->setParent(m_pager);
    // The list tab keeps its place from the form; only its caption and picture are set here.
    if (m_list && m_pager->indexOf(m_list) >= 0) {
        const int index = m_pager->indexOf(m_list);
        m_pager->setTabText(index, QString::fromLatin1(pager::ListPageCaption));
        m_pager->setTabIcon(index, pictureIcon(pager::ListPageImage));
    }
    if (m_cover && m_pager->indexOf(m_cover) >= 0)
        m_pager->setTabIcon(m_pager->indexOf(m_cover), pictureIcon(pager::CoverPageImage));
    // The details page is absent until the first details command.
    remove(Page::Details);
    // Connected only after the details page is removed, so the setup itself emits no
    // pageActivated.
    connect(m_pager, &QTabWidget::currentChanged, this, &PagerTabs::currentChanged);
    connect(m_pager, &QTabWidget::tabCloseRequested, this, &PagerTabs::closeRequested);
}

PagerTabs::~PagerTabs() = default;

QWidget* PagerTabs::widgetOf(Page page) const
{
    switch (page) {
    case Page::List:
        return m_list;
    case Page::Cover:
        return m_cover;
    case Page::Details:
        return m_details;
    }
    // Reached only for a value outside the three pages.
    return nullptr;
}

bool PagerTabs::contains(Page page) const
{
    QWidget* widget = widgetOf(page);
    // Also false once the tab widget or the page widget is destroyed, because the QPointers then
    // read null.
    return widget && m_pager && m_pager->indexOf(widget) >= 0;
}

void PagerTabs::add(Page page)
{
    QWidget* widget = widgetOf(page);
    // A page already in the tab widget is not added twice. An added page goes behind the others,
    // and the details tab takes the caption stored last.
    if (!widget || !m_pager || contains(page))
        return;
    switch (page) {
    case Page::List:
        m_pager->addTab(widget, pictureIcon(pager::ListPageImage),
                        QString::fromLatin1(pager::ListPageCaption));
        break;
    case Page::Cover:
        m_pager->addTab(widget, pictureIcon(pager::CoverPageImage),
                        QString::fromLatin1(pager::CoverPageCaption));
        break;
    case Page::Details:
        m_pager->addTab(widget, pictureIcon(pager::DetailsPageImage), m_detailsCaption);
        break;
    }
}

void PagerTabs::remove(Page page)
{
    QWidget* widget = widgetOf(page);
    if (!widget || !m_pager)
        return;
    const int index = m_pager->indexOf(widget);
    // A page that is not in the tab widget is left as it is.
    if (index < 0)
        return;
    m_pager->removeTab(index);
    widget->hide();
}

void PagerTabs::activate(Page page)
{
    // Does nothing for a page outside the tab widget; a switch emits currentChanged and so
    // pageActivated.
    if (contains(page))
        m_pager->setCurrentWidget(widgetOf(page));
}

void PagerTabs::setDetailsCaption(const QString& caption)
{
    // Stored even while the details page is out, so that a later add shows it.
    m_detailsCaption = caption;
    if (contains(Page::Details))
        m_pager->setTabText(m_pager->indexOf(m_details), caption);
}

void PagerTabs::setDetailBoxVisible(bool visible)
{
    if (m_details)
        m_details->setDetailBoxVisible(visible);
}

bool PagerTabs::currentPage(Page* page) const
{
    // Returns false and leaves *page untouched when there is no current widget or it is none of
    // the three.
    if (!m_pager)
        return false;
    QWidget* current = m_pager->currentWidget();
    for (Page candidate : {Page::List, Page::Cover, Page::Details}) {
        if (current && current == widgetOf(candidate)) {
            *page = candidate;
            return true;
        }
    }
    return false;
}

void PagerTabs::currentChanged(int)
{
    Page page;
    if (currentPage(&page))
        emit pageActivated(page);
}

void PagerTabs::closeRequested(int index)
{
    // Closing the details tab turns back to the list, whose page rule takes
    // the details page away. The list and the gallery are not closed.
    if (m_details && m_pager->widget(index) == m_details && contains(Page::List))
        activate(Page::List);
}

} // namespace browser
