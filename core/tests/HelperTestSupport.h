#pragma once
// Small helpers of the shared-helper tests: the bytes of a file, and a Python
// check run by the system's own interpreter (where Debian's python3-icalendar
// and python3-vobject live; a python first on PATH may lack them).

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

namespace helpertest {

inline QByteArray readBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

inline const QString kSystemPython = QStringLiteral("/usr/bin/python3");

// True when /usr/bin/python3 exists and imports the module.
inline bool pythonHasModule(const QString& module) {
  return QFile::exists(kSystemPython) &&
         QProcess::execute(kSystemPython, {QStringLiteral("-c"), QStringLiteral("import ") + module}) == 0;
}

struct PythonRun {
  int exitCode = -1;
  QStringList output;  // the lines printed
  QString errors;
};

// Runs a Python script on one file argument.
inline PythonRun runPython(const QString& script, const QString& fileArgument) {
  QProcess p;
  p.start(kSystemPython, {QStringLiteral("-c"), script, fileArgument});
  PythonRun run;
  if (!p.waitForFinished(30000)) return run;
  run.exitCode = p.exitCode();
  run.output = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
  run.errors = QString::fromUtf8(p.readAllStandardError());
  return run;
}

}  // namespace helpertest
