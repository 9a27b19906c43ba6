/*
 * Parses one command's arguments against its list of known long options. parse walks the list once
 * from left to right: m_values keeps the last value of each option (empty for flags), m_all keeps
 * every value of a valued option in order, and m_positional keeps the rest. value() falls back to
 * the option's default only when the option was not given.
 */
#include "cli/CliArguments.h"

namespace cli {

CliArguments::CliArguments(QList<Option> options)
    : m_options(std::move(options))
{
}

const CliArguments::Option* CliArguments::find(const QString& name) const
{
    for (const Option& option : m_options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

void CliArguments::parse(const QStringList& arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Everything after "--" is positional, even words that start with "-".
        if (argument == QLatin1String("--")) {
            m_positional += arguments.mid(i + 1);
            return;
        }
        // A help word anywhere only sets the flag; the parse goes on.
        if (argument == QLatin1String("-h") || argument == QLatin1String("-?")
            || argument == QLatin1String("--help")) {
            m_help = true;
            continue;
        }
        // A lone "-" is positional.
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            m_positional << argument;
            continue;
        }
        if (!argument.startsWith(QLatin1String("--")))
            throw ArgumentError(
                QStringLiteral("Unbekannte Option: %1 (Optionen beginnen mit \"--\")").arg(argument));

        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // For "--format=csv" equals is 8, so mid(2, 6) gives "format"; without "=" mid(2, -1)
        // takes the rest.
        const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
        const Option* option = find(name);
        if (!option)
            throw ArgumentError(QStringLiteral("Unbekannte Option: --%1").arg(name));
        // A flag counts as set through its empty entry in m_values but gets no entry in m_all.
        if (!option->takesValue) {
            if (equals >= 0)
                throw ArgumentError(QStringLiteral("Die Option --%1 erwartet keinen Wert.").arg(name));
            m_values.insert(name, QString());
            continue;
        }
        if (equals >= 0) {
            m_values.insert(name, argument.mid(equals + 1));
            m_all[name].append(m_values.value(name));
        } else if (i + 1 < arguments.size()) {
            m_values.insert(name, arguments.at(++i));
            m_all[name].append(m_values.value(name));
        } else {
            throw ArgumentError(QStringLiteral("Bei der Option --%1 fehlt der Wert.").arg(name));
        }
    }
}

bool CliArguments::isSet(const QString& name) const
{
    return m_values.contains(name);
}

QStringList CliArguments::values(const QString& name) const
{
    return m_all.value(name);
}

QString CliArguments::value(const QString& name) const
{
    // A given value, even an empty one, takes precedence over the default.
    if (const auto found = m_values.constFind(name); found != m_values.cend())
        return *found;
    const Option* option = find(name);
    return option ? option->defaultValue : QString();
}

} // namespace cli
