#pragma once

#include "richtext/CharAttributes.h"
#include "richtext/ControlDocument.h"
#include "richtext/DescriptionText.h"
#include "richtext/RtfReader.h"

#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace testsupport {

inline QString fixturePath(const QString& name)
{
    return QStringLiteral(FIMBREL_FIXTURES "/rtf/") + name;
}

inline QByteArray fixture(const QString& name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// A document with the rich-text box's defaults, as the program uses them.
inline std::unique_ptr<QTextDocument> newDocument()
{
    auto document = std::make_unique<QTextDocument>();
    richtext::resetDocument(*document);
    return document;
}

// Every read also checks that the search's way to the text (rtfPlainText,
// no document) gives what the document holds.
inline std::unique_ptr<QTextDocument> readDocument(const QByteArray& rtf)
{
    auto document = newDocument();
    richtext::readRtf(rtf, *document);
    if (richtext::rtfPlainText(rtf) != richtext::plainTextOf(*document))
        QTest::qFail(qPrintable("rtfPlainText differs from the document's text for: "
                                + QString::fromLatin1(rtf.left(200).toBase64())),
                     __FILE__, __LINE__);
    return document;
}

// The formatting of the first character of the first occurrence of a text.
inline richtext::CharAttributes attributesAt(const QTextDocument& document, const QString& text)
{
    const QTextCursor found = document.find(text);
    if (found.isNull())
        qFatal("text not found: %s", qPrintable(text));
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(found.selectionStart() + 1);
    return richtext::effectiveAttributes(cursor.charFormat(), document.defaultFont());
}

inline QTextBlock blockWith(const QTextDocument& document, const QString& text)
{
    const QTextCursor found = document.find(text);
    if (found.isNull())
        qFatal("text not found: %s", qPrintable(text));
    return found.block();
}

} // namespace testsupport
