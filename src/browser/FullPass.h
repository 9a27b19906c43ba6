#pragma once

#include "browser/ColumnSet.h"
#include "browser/ContentTree.h"
#include "browser/ListRow.h"
#include "browser/RowBuilder.h"
#include "browser/ValueLists.h"

#include "store/Progress.h"

#include <QStringList>
#include <optional>
#include <vector>

struct ConfigT;

namespace browser {

// What one full pass gathered. After a failed read it holds what was
// gathered before the failure.
struct FullPassResult {
    RowStore rows;
    std::optional<ContentTree> tree; // only while "Show ContaintsTree" is on
    QStringList overdue;
    qint64 recordCount = 0; // records in the file, header included
};

// The full pass InhaltAnzeigen2 without widgets: reads the working copy
// once, builds the list rows, the content tree, the overdue list, and adds
// to the program-wide value lists.
class FullPass {
public:
    // The columns are copied: the column set may change while the pass
    // lets the window handle events.
    FullPass(const ConfigT& config, ColumnList columns, RowContext context, ValueLists& valueLists);
    const ColumnList& columns() const { return m_columns; }

    // Throws platform::FileError when the working copy cannot be read; the
    // result then keeps what was gathered so far (the tree is sorted).
    void run(const QString& workingCopyPath, const store::Progress& progress = {});
    FullPassResult& result() { return m_result; }

private:
    void visit(qint64 index, const char* stored, std::optional<ContentTreeBuilder>& tree);

    const ConfigT& m_config;
    ColumnList m_columns;
    RowContext m_context;
    store::TextMask m_rowTexts; // of an entry not lent
    store::TextMask m_lentRowTexts;
    ValueLists& m_valueLists;
    FullPassResult m_result;
};

// InhaltTreeDblClick for one record: how many rows it gets when the list is
// filtered by the node `value` under the category `parent` (an empty parent
// for the top-level node "Alles Anzeigen"). An actor named in two slots
// counts twice; the three lending tests count one each.
int treeFilterRows(const store::FilmRecord& record, const QString& parent, const QString& value,
                   qint32 longestGetout, double now);

// The filter pass behind a double click: appends to `rows` as it reads, so
// a failed read leaves what was found so far.
void filterPass(const QString& workingCopyPath, const QString& parent, const QString& value,
                const ColumnList& columns, const RowContext& context, RowStore& rows,
                const store::Progress& progress = {});

} // namespace browser
