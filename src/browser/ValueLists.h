#pragma once

#include "browser/RawTextSet.h"
#include "browser/TextSet.h"

#include "store/FilmRecord.h"

#include <QString>
#include <QStringList>

namespace browser {

// A program-wide list of distinct values in the order they were first met;
// two values are the same when they are equal upper-cased.
class ValueList {
public:
    // false when an equal value (upper-cased) is already in the list.
    bool add(const QString& value);
    // add() for a text as stored in a record, decoded only the first time
    // its bytes are met.
    void addStored(QByteArrayView stored);
    bool contains(const QString& value) const;
    const QStringList& values() const { return m_values; }
    qsizetype size() const { return m_values.size(); }

private:
    TextSet m_keys; // upper-cased
    TextSet m_met; // exactly as met: a value met again needs no upper-casing
    RawTextSet m_stored; // bytes already handed to add()
    QStringList m_values;
};

// The value lists the full pass collects for the editor, the lending dialog
// and the database properties. Created empty at program start, never
// cleared: values of a database closed earlier stay.
struct ValueLists {
    ValueList genres; // Genre, not empty
    ValueList formats; // Format, not empty
    ValueList sources; // Quelle, not empty
    ValueList origins; // Herkunft, not empty
    ValueList borrowers; // GetOutTo of lent entries, also when empty
    ValueList allBorrowers; // GetOutTo, not empty

    // Every record but the header record counts, deleted entries included.
    // The numbers and flags come from `record`, the texts from the record's
    // stored bytes, so `record` may leave its texts undecoded.
    void collect(const store::FilmRecord& record, const char* stored);
};

} // namespace browser
