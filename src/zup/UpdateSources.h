#pragma once

#include <QString>
#include <QUrl>

// Where the update program finds its files and its server.
namespace zup {

// "C:\" of the update program: the staging folder, $ZUP_STAGING_DIR if set,
// else $XDG_CACHE_HOME/Korvana/ZUP/ (~/.cache when unset), ending with "/".
QString stagingFolder();

// Makes the staging folder exist and keeps it private: created 0700 with
// its missing parents, an existing one must be a real folder (no symbolic
// link) of this user and is set to 0700. Returns an empty text when the
// folder is fit for use, else the German reason it is not.
QString ensurePrivateStaging(const QString& folder);

// The marker file "zembra.txt" in the staging folder switches to the test
// server; a non-empty first line names its host ("host:port").
QString testServerMarker(const QString& staging);
bool testServerMode(const QString& staging);
QString testServerHost(const QString& staging);

// The public update list: $ZUP_UPDATE_URL if set, else built in.
QString publicListAddress();
// "http://" + host + "/updates/updates.ini"
QString testListAddress(const QString& host);
// A file's address in test-server mode: the file part of its address after
// "http://" + host + "/updates/".
QString testFileAddress(const QString& address, const QString& host);

// `IsConnected`: the system's connection state where it can tell
// (QNetworkInformation), "connected" where it cannot. A server on this
// machine is always reachable.
bool IsConnected(const QUrl& address);

} // namespace zup
