#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The update list "updates.ini": one section per application key name, one
// line per file, "key=address,version[,further fields]". The keys are free;
// a field "sha256=" + 64 hexadecimal digits after the version is the file's
// checksum.
namespace zup {

struct UpdateListLine {
    QString key;
    QString value;
};

struct UpdateListSection {
    QString name;
    QList<UpdateListLine> lines; // file order
};

// What one line offers.
struct UpdateOffer {
    QString address; // before the first ","
    QString version; // between the first and the second ","
    QString fileName; // after the value's last "/", up to the first ","
    QString sha256; // lower-case hex, empty when the line carries none
};

// Reads the INI text the way the platform's INI routines do: sections in
// square brackets, "key=value" lines with blanks around key and value
// trimmed, ";" comments and other lines ignored. Section names compare
// without regard to case; of two sections of one name the first counts.
// UTF-8 text, else Windows-1252.
class UpdateList {
public:
    static UpdateList parse(const QByteArray& text);

    bool hasSection(const QString& name) const { return section(name) != nullptr; }
    // The lines of a section in file order; empty when there is none.
    QList<UpdateListLine> lines(const QString& sectionName) const;
    const QList<UpdateListSection>& sections() const { return m_sections; }

private:
    const UpdateListSection* section(const QString& name) const;
    QList<UpdateListSection> m_sections;
};

UpdateOffer parseOffer(const QString& value);

// Whether a file name taken from an address may name a file in the staging
// and program folders: not empty, not "." or "..", no "\" and no control
// character ("/" cannot occur, the name is what follows the last one).
bool isAcceptableFileName(const QString& fileName);

} // namespace zup
