#pragma once
// The settings a write takes, read from the archive at the moment of use:
// the options (opzioni) as another workstation may have changed them since
// this one opened its copy at start.

#include <QString>
#include <QVariant>

namespace archive {
class Connection;
}

namespace core {

// One field of the options' row as the archive holds it now; null when
// the archive has no options row.
QVariant CurrentOption(archive::Connection& connection, const QString& field);
// The same on the data module's connection.
QVariant CurrentOption(const QString& field);

}  // namespace core
