#pragma once

#include "zup/UpdateRow.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <vector>

namespace zup {

// The rows of the list `Liste`: seven columns "Name", "Lokal", "Internet",
// "Status", "Url", "Zugehörig", "Installationsverzeichnis". Display texts
// are plain; MarkupRole gives a due row's texts with the highlight markup,
// ProgressRole the status cell's progress bar (-1 for none).
class UpdateListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        NameColumn,
        LocalColumn,
        InternetColumn,
        StatusColumn,
        UrlColumn,
        ApplicationColumn,
        FolderColumn,
        ColumnCount
    };
    enum Role { MarkupRole = Qt::UserRole + 1, ProgressRole, IconRole, DueRole };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The pictures of the row icons, by icon number (from the window).
    void setIcons(const QList<QIcon>& icons);

    const std::vector<UpdateRow>& rows() const { return m_rows; }
    const UpdateRow& row(int index) const { return m_rows.at(static_cast<size_t>(index)); }
    bool hasRow(int index) const { return index >= 0 && static_cast<size_t>(index) < m_rows.size(); }

    void clear();
    void setRows(std::vector<UpdateRow> rows);
    void addRow(const UpdateRow& row);
    // Status text and icon; the progress bar gives way to the text.
    void setStatus(int index, const QString& status, int icon);
    void setStatusText(int index, const QString& status);
    void setProgress(int index, int percent);
    void setIcon(int index, int icon);
    void setDownloaded(int index, bool downloaded);
    // "Caption := name": the caption loses its highlight markup.
    void unmarkCaption(int index);

private:
    void rowChanged(int index);
    QString cellText(const UpdateRow& row, int column) const;

    std::vector<UpdateRow> m_rows;
    QList<QIcon> m_icons;
};

} // namespace zup
