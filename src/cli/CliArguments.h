#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// The options of one fimbrel-cli command: long options only ("--name",
// "--name=value" or "--name value"), "-h", "-?" and "--help", and "--"
// before arguments that start with "-". Every complaint is German, as all
// the tool says.
namespace cli {

struct ArgumentError : std::runtime_error {
    explicit ArgumentError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
};

class CliArguments {
public:
    struct Option {
        QString name; // without the dashes
        bool takesValue = false;
        QString defaultValue; // value() when the option is not given
    };

    explicit CliArguments(QList<Option> options);

    // Throws ArgumentError for an unknown option, a value after an option
    // that takes none, or an option whose value is missing.
    void parse(const QStringList& arguments);

    bool isSet(const QString& name) const;
    QString value(const QString& name) const; // the last one given
    QStringList values(const QString& name) const; // every one given, in order
    bool helpRequested() const { return m_help; }
    QStringList positionalArguments() const { return m_positional; }

private:
    const Option* find(const QString& name) const;

    QList<Option> m_options;
    QHash<QString, QString> m_values;
    QHash<QString, QStringList> m_all;
    QStringList m_positional;
    bool m_help = false;
};

} // namespace cli
