#pragma once

#include <QStringList>

// fimbrel-cli: inspect, export, check and generate database files.
//
// Exit codes: 0 done; 1 check found problems; 2 usage or file error;
// 3 password missing or wrong (nothing is written to standard output then).
namespace cli {

enum ExitCode { Success = 0, ProblemsFound = 1, Failure = 2, PasswordRefused = 3 };

// arguments[0] is the program name, as QCoreApplication::arguments() gives.
int runCli(const QStringList& arguments);

} // namespace cli
