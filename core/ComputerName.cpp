/*
 * Shapes the host name into a column value; the cut follows upper-casing, which can lengthen text
 * (ß becomes SS).
 */
#include "core/ComputerName.h"

#include <QSysInfo>

namespace core {

QString ComputerNameFromHostName(const QString& hostName) {
  QString name = hostName.trimmed().toUpper();
  name.truncate(kComputerNameMaxLength);
  if (name.isEmpty()) return QString::fromUtf16(kNoComputerName);
  return name;
}

QString ReadComputerName() { return ComputerNameFromHostName(QSysInfo::machineHostName()); }

}  // namespace core
