#pragma once
// A FatturaPA file checked against the schema in force (1.2.3) with
// xmllint, from the reference data beside the checkout.

#include "testsupport/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace einvoicetest {

inline constexpr const char* kSchema = "fatturapa/Schema_VFPR12_v1.2.3_localimport.xsd";

// Why a file cannot be checked against the schema here (no reference data,
// no xmllint); empty when it can.
inline QString SchemaMissing() {
  if (testsupport::sharedDataPath(QLatin1String(kSchema)).isEmpty())
    return testsupport::sharedDataMissing(QLatin1String(kSchema));
  if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
    return QStringLiteral("xmllint (libxml2-utils) is not installed");
  return {};
}

// xmllint's complaints about the file against the schema in force; empty
// when it is valid.
inline QString SchemaErrors(const QString& path) {
  const QString schema = testsupport::sharedDataPath(QLatin1String(kSchema));
  QProcess p;
  p.start(QStringLiteral("xmllint"),
          {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"), schema, path});
  if (!p.waitForFinished(60000)) return QStringLiteral("xmllint did not finish");
  if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
  return QString::fromUtf8(p.readAllStandardError()) + QStringLiteral(" (exit %1)").arg(p.exitCode());
}

}  // namespace einvoicetest
