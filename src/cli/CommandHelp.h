#pragma once
#include <QString>

// The short usage shown with a usage error.
QString UsageText();

// What `clipharbor-cli --help` prints: every command, and how to ask for one command's help.
QString GeneralHelp();

// What `clipharbor-cli COMMAND --help` prints: every option of that command, an example and the exit
// statuses. Empty for a name that is no command.
QString CommandHelp(const QString &command);
