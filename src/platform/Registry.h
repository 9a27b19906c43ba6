#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace platform {

namespace detail {
class HiveConnection;
}

// Raised when a value cannot be read as asked (missing integer, wrong type)
// or when the hive cannot be read or written. what() is the German text.
class RegistryError : public std::runtime_error {
public:
    explicit RegistryError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

enum class RegistryValueType { None, String, Integer };

// The machine-wide settings tree the programs share: a hive in one SQLite
// file. Keys are paths written with "\" (a "/" is accepted too); key and
// value names compare case-insensitively and keep the spelling they were
// first written with. Like a registry class, an object has at most one key
// open at a time; writes made while a key is open are committed as one
// transaction when the key is closed (or the object destroyed), so another
// program never sees half of a batch.
//
// All Registry objects of one process that use the same hive share one
// connection, and their batches join one transaction that ends when the
// last of them closes its key; so two objects open at once never wait for
// each other. Use a hive from one thread only.
class Registry {
public:
    // The hive of this process: $KORVANA_REGISTRY, else
    // $XDG_CONFIG_HOME/Korvana/registry.sqlite (~/.config when unset).
    static QString hivePath();

    // Checks that the hive can be opened for reading and writing (creating
    // it, mode 0600 in a 0700 folder, when it does not exist). Returns an
    // empty text when it can, else the German reason. Never changes a file
    // it cannot read.
    static QString checkHive();

    // Switches this process to a hive held in memory only (used when the
    // hive file is unusable): everything works, nothing is stored.
    static void useMemoryHive();
    static bool usingMemoryHive();

    Registry(); // the hive of this process
    explicit Registry(const QString& hiveFile);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Opens a key (closing the one open before); false when it does not
    // exist and canCreate is false. Creating a key creates its parents.
    bool openKey(const QString& key, bool canCreate);
    void closeKey();
    QString currentKey() const { return m_currentKey; }

    bool keyExists(const QString& key) const;
    // Deletes the key with all keys and values below it. False if missing.
    bool deleteKey(const QString& key);

    // Values of the open key (of the root when none is open).
    bool valueExists(const QString& name) const;
    RegistryValueType valueType(const QString& name) const;
    qint32 readInteger(const QString& name) const; // missing/other type: RegistryError
    bool readBool(const QString& name) const; // integer, non-zero = true
    QString readString(const QString& name) const; // missing: ""; other type: RegistryError
    void writeInteger(const QString& name, qint32 value);
    void writeBool(const QString& name, bool value);
    void writeString(const QString& name, const QString& value);
    bool deleteValue(const QString& name);

    QStringList keyNames() const; // subkeys of the open key, in creation order
    QStringList valueNames() const; // values of the open key, in creation order

private:
    void commit();
    void beginWriteIfNeeded();
    detail::HiveConnection& connection() const;

    std::shared_ptr<detail::HiveConnection> m_connection;
    QString m_hiveFile;
    QString m_currentKey; // normalised path of the open key, empty if none
    QString m_currentFold; // its case-folded form, the lookup key
    bool m_inWrite = false;
    quint64 m_writeGeneration = 0;
};

} // namespace platform
