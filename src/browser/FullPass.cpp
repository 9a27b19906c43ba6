/*
 * Reads a working copy record by record to build the entry-list rows, an optional content tree,
 * the overdue list and additions to the shared value lists; it also runs the tree-node filter over
 * the same file. FullPass::run resets its result and hands each record to visit. visit decodes
 * only the texts the row needs, feeds the tree and value lists with every record, and builds a row
 * only for a live one. treeFilterRows decides how many rows a record gets for one tree node, and
 * filterPass appends that many rows for each live record.
 */
#include "browser/FullPass.h"

#include "browser/Lending.h"

#include "settings/ConfigT.h"
#include "store/WorkingCopy.h"

namespace browser {

// Both text masks are computed once per pass, one for entries not lent and one for lent ones; they
// read m_columns and m_context, which are declared, and so initialised, before them.
FullPass::FullPass(const ConfigT& config, ColumnList columns, RowContext context, ValueLists& valueLists)
    : m_config(config)
    , m_columns(std::move(columns))
    , m_context(std::move(context))
    , m_rowTexts(rowTexts(m_columns, m_context, false))
    , m_lentRowTexts(rowTexts(m_columns, m_context, true))
    , m_valueLists(valueLists)
{
}

void FullPass::run(const QString& workingCopyPath, const store::Progress& progress)
{
    // Resetting makes a second run start empty instead of adding to the rows of the first.
    m_result = FullPassResult();
    std::optional<ContentTreeBuilder> tree;
    if (m_config.showContaintsTree)
        tree.emplace(m_config);

    try {
        const store::WorkingCopy file(workingCopyPath, store::WorkingCopy::Mode::ReadOnly);
        m_result.recordCount = file.count();
        // The count includes the header record, so the reservation can be slightly larger than the
        // number of live rows.
        m_result.rows.reserve(std::size_t(m_result.recordCount));
        file.forEachRecord(
            [&](qint64 index, const char* raw) {
                visit(index, raw, tree);
                return true;
            },
            progress);
    } catch (...) {
        // On a failed read the tree is still finished from the records seen so far, so the result
        // keeps it; the error then goes on to the caller.
        if (tree)
            m_result.tree = tree->finish();
        throw;
    }
    if (tree)
        m_result.tree = tree->finish();
}

void FullPass::visit(qint64 index, const char* stored, std::optional<ContentTreeBuilder>& tree)
{
    // The tree and the value lists read their texts from the stored bytes;
    // only a live entry's row needs some of them as strings.
    const bool live = store::kindOf(stored) == store::RecordKind::Live;
    store::TextMask texts = 0;
    if (live)
        texts = store::rawGetOut(stored) ? m_lentRowTexts : m_rowTexts;
    const store::FilmRecord record = store::decodeTexts(stored, texts);
    if (tree)
        tree->collect(record, stored);
    m_valueLists.collect(record, stored);
    // Deleted and other non-live records still feed the tree and the value lists, but get no row
    // and no overdue check.
    if (!live)
        return;
    appendRow(m_result.rows, record, index, m_columns, m_context, stored);
    if (record.GetOut) {
        const qint64 days = daysLent(m_context.now, record.GetOutAt);
        // The test is >=, so with "Longest Getout" 30 an entry lent exactly 30 days is listed,
        // unless its borrower's name occurs in "Ignore Info".
        if (days >= m_config.longestGetout && !isIgnoredBorrower(record.GetOutTo, m_config.ignoreInfo))
            m_result.overdue.append(overdueLine(index, record, days));
    }
}

int treeFilterRows(const store::FilmRecord& record, const QString& parent, const QString& value,
                   qint32 longestGetout, double now)
{
    // A record that is not live never matches any node.
    if (store::kindOf(record) != store::RecordKind::Live)
        return 0;
    // Under an empty parent only "Alles Anzeigen" selects rows, one per live record; any other
    // top-level value gives none.
    if (parent.isEmpty())
        return value == categoryText(Category::AllesAnzeigen) ? 1 : 0;

    if (parent == categoryText(Category::Genres))
        return record.Genre == value ? 1 : 0;
    if (parent == categoryText(Category::Darsteller)) {
        int matches = 0;
        for (const QString& actor : record.Darsteller)
            matches += actor == value ? 1 : 0;
        return matches;
    }
    if (parent == categoryText(Category::FskEinstufung)) {
        bool ok = false;
        // A value that is not a number matches nothing, not even a record whose Fsk is 0.
        const int fsk = value.toInt(&ok);
        return ok && fsk == record.Fsk ? 1 : 0;
    }
    if (parent == categoryText(Category::Format))
        return record.Format == value ? 1 : 0;
    if (parent == categoryText(Category::Herkunft))
        return record.Herkunft == value ? 1 : 0;
    if (parent == categoryText(Category::Regie))
        return record.Regisseur == value ? 1 : 0;
    if (parent == categoryText(Category::Quellmaterial))
        return record.Quelle == value ? 1 : 0;
    // Rating and year are compared as their decimal text with the node's text.
    if (parent == categoryText(Category::Bewertung))
        return QString::number(record.Note) == value ? 1 : 0;
    if (parent == categoryText(Category::Jahr))
        return QString::number(record.Jahr) == value ? 1 : 0;
    if (parent == categoryText(Category::Verleihadressen)) {
        // The lending nodes only ever match records that are lent.
        if (!record.GetOut)
            return 0;
        int rows = 0;
        // The three tests are separate, so a record lent to a borrower whose name equals a node
        // text gets two rows.
        if (value == QLatin1String(AllLentNode))
            ++rows;
        if (value == QLatin1String(OverdueNode) && daysLent(now, record.GetOutAt) >= longestGetout)
            ++rows;
        if (record.GetOutTo == value)
            ++rows;
        return rows;
    }
    // An unknown category gives no rows.
    return 0;
}

void filterPass(const QString& workingCopyPath, const QString& parent, const QString& value,
                const ColumnList& columns, const RowContext& context, RowStore& rows,
                const store::Progress& progress)
{
    const store::WorkingCopy file(workingCopyPath, store::WorkingCopy::Mode::ReadOnly);
    const qint32 longestGetout = context.config->longestGetout;
    file.forEachRecord(
        [&](qint64 index, const char* raw) {
            // Most records fail the test: skip decoding the deleted ones.
            if (store::kindOf(raw) != store::RecordKind::Live)
                return true;
            const store::FilmRecord record = store::decodeShownFields(raw);
            // A count of 0 skips the record; a count of 2 appends the same row twice.
            const int count = treeFilterRows(record, parent, value, longestGetout, context.now);
            for (int i = 0; i < count; ++i)
                appendRow(rows, record, index, columns, context, raw);
            return true;
        },
        progress);
}

} // namespace browser
