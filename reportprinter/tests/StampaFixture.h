#pragma once
// A programs' folder for Stampa: "percorso.txt" naming a fresh archive with
// the company data and a few tables of rows, the test templates beside it,
// and this workstation's job row written as a test asks.

#include "core/ComputerName.h"
#include "core/Deployment.h"
#include "core/PrintHandoff.h"
#include "core/ReportCatalogue.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Prompts.h"
#include "reportprinter/PrintRunner.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <map>

namespace stampatest {

// Copies the files of the folder `from` whose names match `filters` (every
// file when there are none) into `to`, keeping their subfolders.
inline void copyFiles(const QString& from, const QString& to, const QStringList& filters = {}) {
  const QDir source(from);
  QDirIterator it(source.path(), filters, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QString copy = QDir(to).filePath(source.relativeFilePath(file));
    QDir().mkpath(QFileInfo(copy).absolutePath());
    QFile::copy(file, copy);
  }
}

// A programs' folder for Stampa: "percorso.txt" naming the archive and the
// report templates as the build put them beside Stampa.
inline void useBuiltTemplates(const QString& archivePath, const QString& programs) {
  core::WriteArchiveLocation(archivePath, programs);
  copyFiles(testsupport::programsDir(), programs, {QStringLiteral("*.rpt"), QStringLiteral("*.xml")});
}

inline const QString kListQuery = QStringLiteral(
    "SELECT Cliente, Codice, Data, Importo, Pagato, Id FROM ProvaMovimenti ORDER BY Cliente, Codice");

// The list job on its two templates, with the set-up dialog or without.
inline QVariantMap listJob(bool setup) {
  return {{QStringLiteral("NomeReport"), QStringLiteral("Elenco.rpt")},
          {QStringLiteral("NomeReportLandscape"), QStringLiteral("ElencoLan.rpt")},
          {QStringLiteral("Query"), kListQuery},
          {QStringLiteral("Parametro"), QStringLiteral("30/06/2024")},
          {QStringLiteral("Setup"), setup}};
}

class StampaFolder {
 public:
  StampaFolder() {
    auto& c = archive.connection();
    c.execute(QStringLiteral("CREATE TABLE ProvaMovimenti (Id COUNTER CONSTRAINT PK_ProvaMovimenti PRIMARY KEY, "
                             "Cliente TEXT(50), Codice TEXT(20), Data DATETIME, Importo DOUBLE, Pagato YESNO)"));
    c.execute(QStringLiteral("CREATE TABLE ProvaDocumenti (Id COUNTER CONSTRAINT PK_ProvaDocumenti PRIMARY KEY, "
                             "Numero LONG, Cliente TEXT(50), Data DATETIME, Note MEMO)"));
    c.execute(QStringLiteral("CREATE TABLE ProvaRighe (Id COUNTER CONSTRAINT PK_ProvaRighe PRIMARY KEY, "
                             "Documento_ID LONG, Descrizione TEXT(100), Importo DOUBLE)"));
    c.execute(QStringLiteral("CREATE TABLE ProvaScadenze (Id COUNTER CONSTRAINT PK_ProvaScadenze PRIMARY KEY, "
                             "Documento_ID LONG, Numero LONG, DataScadenza DATETIME, Importo DOUBLE)"));
    c.execute(QStringLiteral("UPDATE ditta SET RagSoc = 'Trasporti Esempio S.r.l.', Via = 'Via Roma', Numero = '10', "
                             "Cap = '20100', Comune = 'Milano', Provincia = 'MI', PIva = '01234567890', "
                             "Tel = '02 1234567' WHERE Id = 1"));
    setLogo();
    core::WriteArchiveLocation(archive.path(), programs.path());
    copyFiles(QDir(testsupport::sourceDir()).filePath(QStringLiteral("reportprinter/tests/data")), programs.path());
  }

  void addMovement(const QString& cliente, const QString& codice, const QString& data, const QString& importo,
                   bool pagato) {
    archive.connection().execute(QStringLiteral("INSERT INTO ProvaMovimenti (Cliente, Codice, Data, Importo, Pagato) "
                                                "VALUES ('%1', '%2', #%3#, %4, %5)")
                                     .arg(cliente, codice, data, importo, pagato ? QStringLiteral("True") : QStringLiteral("False")));
  }

  // Rossi 2 rows (112,50), Bianchi 1 row (1.234,56), Verdi 3 rows (30,00).
  void addListRows() {
    addMovement(QStringLiteral("Rossi"), QStringLiteral("A001"), QStringLiteral("1/15/2024"), QStringLiteral("12.5"), true);
    addMovement(QStringLiteral("Rossi"), QStringLiteral("A002"), QStringLiteral("2/20/2024"), QStringLiteral("100"), false);
    addMovement(QStringLiteral("Bianchi"), QStringLiteral("B001"), QStringLiteral("3/1/2024"), QStringLiteral("1234.56"), true);
    addMovement(QStringLiteral("Verdi"), QStringLiteral("C001"), QStringLiteral("3/5/2024"), QStringLiteral("10"), false);
    addMovement(QStringLiteral("Verdi"), QStringLiteral("C002"), QStringLiteral("3/6/2024"), QStringLiteral("10"), false);
    addMovement(QStringLiteral("Verdi"), QStringLiteral("C003"), QStringLiteral("3/7/2024"), QStringLiteral("10"), false);
  }

  // This workstation's single job row with the columns given; the others
  // stay Null. Template names are put in the programs' folder.
  void postJob(QVariantMap columns) {
    auto& c = archive.connection();
    c.execute(QStringLiteral("DELETE FROM TempStampa"));
    if (!columns.contains(QStringLiteral("NomeComputer"))) columns.insert(QStringLiteral("NomeComputer"), core::ReadComputerName());
    for (const char* name : {"NomeReport", "NomeReportLandscape"}) {
      const QString key = QString::fromLatin1(name);
      if (columns.contains(key)) columns[key] = templatePath(columns[key].toString());
    }
    archive::Query q(&c);
    q.setSql(QStringLiteral("select top 1 * from TempStampa"));
    q.open();
    q.append();
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) q.fieldByName(it.key()).setValue(it.value());
    q.post();
  }

  QString templatePath(const QString& name) const { return QDir(programs.path()).filePath(name); }
  // A file of the export folder, removed first: each export writes a new file.
  QString exportFile(const QString& name) const {
    const QString path = QDir(core::ExportFolder()).filePath(name);
    QFile::remove(path);
    return path;
  }
  QString folder() const { return programs.path() + u'/'; }
  QString file(const QString& name) const { return programs.file(name); }

  testsupport::TempUserData user;  // holds the export folder
  testsupport::TempArchive archive;
  testsupport::TempDir programs;

 private:
  void setLogo() {
    QImage logo(60, 40, QImage::Format_RGB32);
    logo.fill(QColor(20, 90, 160));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    archive::Query q(&archive.connection());
    q.setSql(QStringLiteral("select * from ditta"));
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("Logo")).setAsBytes(png);
    q.post();
  }
};

// A command's standard output; "" when it could not run.
inline QString runTool(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfText(const QString& pdf) {
  return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// The kind printed by the report printer to the PDF `pdf` (in the export
// folder), as the job of the inputs' workstation in the programs' folder: the
// text of its pages; "" when the kind has no report for the inputs.
inline QString printToPdf(archive::Connection& connection, const QString& programs, int kind,
                          const core::ReportInputs& in, const QString& pdf) {
  const std::optional<core::ReportRow> row = core::BuildReportRow(kind, in);
  if (!row) return {};
  QFile::remove(pdf);
  core::DeletePrintJobs(connection, in.ComputerName);
  core::PostPrintJob(connection, core::MakePrintJob(*row, core::PrintRequest{kind, true, pdf}, in), programs + u'/');
  reportprinter::PrintRunner runner(programs + u'/', in.ComputerName);
  const reportprinter::RunOutcome out = runner.run([](reportprinter::PrintState&) {});
  EXPECT_EQ(out.exitStatus, reportprinter::kExitDone) << out.error.toStdString();
  return pdfText(pdf);
}

inline QString pdfInfo(const QString& pdf, const QString& key) {
  for (const QString& line : runTool(QStringLiteral("pdfinfo"), {pdf}).split(u'\n'))
    if (line.startsWith(key + u':')) return line.mid(key.size() + 1).trimmed();
  return {};
}

inline int pdfPages(const QString& pdf) { return pdfInfo(pdf, QStringLiteral("Pages")).toInt(); }

// A word of a PDF: its text, its page (0-based) and its box in points from
// the page's top left.
struct PdfWord {
  QString text;
  int page = 0;
  QRectF box;
};

// The words of a PDF in the order its pages draw them, and the size of each
// page in points.
struct PdfWords {
  std::vector<PdfWord> words;
  std::vector<QSizeF> pages;
  QStringList texts() const {
    QStringList out;
    for (const PdfWord& w : words) out << w.text;
    return out;
  }
};

inline PdfWords pdfWords(const QString& pdf) {
  PdfWords out;
  const QString html =
      runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  static const QRegularExpression item(
      QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">|)re"
                     R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  for (auto it = item.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (!m.captured(1).isEmpty()) {
      out.pages.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
      continue;
    }
    QString text = m.captured(7);
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    out.words.push_back({text, static_cast<int>(out.pages.size()) - 1,
                         QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                                QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()))});
  }
  return out;
}

// The strips of a sheet printed turned, whichever way its driver turns it:
// each side the wider of the two it may come on (points).
inline QMarginsF turnedStrips(const QMarginsF& strips) {
  const double sides = std::max(strips.top(), strips.bottom()), ends = std::max(strips.left(), strips.right());
  return QMarginsF(sides, ends, sides, ends);
}

// The area a printer prints of a page of the size (points) whose paper it
// feeds with these strips, turned when the page is.
inline std::function<QRectF(const QSizeF&)> printableWith(const QMarginsF& strips, const QSizeF& fed) {
  return [strips, fed](const QSizeF& page) {
    const bool turned = std::abs(page.width() - fed.width()) > 1;
    return QRectF(QPointF(), page).marginsRemoved(turned ? turnedStrips(strips) : strips);
  };
}

// The job holds every word of the export, in its order, each where the
// printer prints (`printable` gives that area of a job's page by its size,
// in points), each page of the job the export's words it holds at one
// scale, in their places: on the same pages as the export when
// `samePages`. The scale, the same for every page; 0 when the words differ.
inline double expectPlacedAsExported(const PdfWords& job, const PdfWords& exported,
                                     const std::function<QRectF(const QSizeF&)>& printable, bool samePages) {
  EXPECT_EQ(job.texts().join(u' ').toStdString(), exported.texts().join(u' ').toStdString());
  if (job.texts() != exported.texts() || job.words.empty()) return 0;
  if (samePages) {
    EXPECT_EQ(job.pages.size(), exported.pages.size());
  }
  // The scale and each page's offset that best carry the export's places
  // onto the job's.
  std::map<int, std::pair<QPointF, QPointF>> sums;  // by the job's page: the job's and the export's places
  std::map<int, int> counts;
  for (size_t i = 0; i < job.words.size(); ++i) {
    auto& [printed, laid] = sums[job.words[i].page];
    printed += job.words[i].box.topLeft();
    laid += exported.words[i].box.topLeft();
    ++counts[job.words[i].page];
  }
  std::map<int, std::pair<QPointF, QPointF>> means;
  for (const auto& [page, sum] : sums) means[page] = {sum.first / counts[page], sum.second / counts[page]};
  // The words move along their lines by a few per cent, as fonts measure
  // at the printer's resolution; their lines do not: the scale is read from
  // the lines' places down the page where there are several, the words'
  // spread across from their places along the lines.
  double covarianceAcross = 0, varianceAcross = 0, covarianceDown = 0, varianceDown = 0, printedWidth = 0, laidWidth = 0;
  for (size_t i = 0; i < job.words.size(); ++i) {
    const auto& [printedMean, laidMean] = means[job.words[i].page];
    const QPointF printed = job.words[i].box.topLeft() - printedMean, laid = exported.words[i].box.topLeft() - laidMean;
    covarianceAcross += printed.x() * laid.x();
    varianceAcross += laid.x() * laid.x();
    covarianceDown += printed.y() * laid.y();
    varianceDown += laid.y() * laid.y();
    printedWidth += job.words[i].box.width();
    laidWidth += exported.words[i].box.width();
  }
  const double across = varianceAcross > 1 ? covarianceAcross / varianceAcross : printedWidth / laidWidth;
  const double scale = varianceDown > 1 ? covarianceDown / varianceDown : across;
  EXPECT_NEAR(across / scale, 1, 0.03) << "the words spread across " << across << ", down " << scale;
  for (size_t i = 0; i < job.words.size(); ++i) {
    const PdfWord& printed = job.words[i];
    const PdfWord& laid = exported.words[i];
    const QRectF area = printable(job.pages[static_cast<size_t>(printed.page)]).adjusted(-0.5, -0.5, 0.5, 0.5);
    EXPECT_TRUE(area.contains(printed.box)) << printed.text.toStdString() << " at " << printed.box.x() << ","
                                            << printed.box.y() << " on page " << printed.page + 1;
    if (samePages) {
      EXPECT_EQ(printed.page, laid.page) << printed.text.toStdString();
    }
    // A word may move by a hair, the more the further along its line: fonts
    // measure so at the printer's resolution, and the smaller the print the
    // more their advances round.
    const auto& [printedMean, laidMean] = means[printed.page];
    const QPointF expected(printedMean.x() + (laid.box.x() - laidMean.x()) * across,
                           printedMean.y() + (laid.box.y() - laidMean.y()) * scale);
    EXPECT_NEAR(printed.box.x(), expected.x(), 1.5 + 0.015 * printed.box.x())
        << printed.text.toStdString() << " on page " << printed.page + 1;
    EXPECT_NEAR(printed.box.y(), expected.y(), 1.5) << printed.text.toStdString() << " on page " << printed.page + 1;
  }
  return scale;
}

// A line of the text holds all the words, in this order.
inline bool hasLine(const QString& text, const QStringList& words) {
  for (const QString& line : text.split(u'\n')) {
    qsizetype at = 0;
    bool all = true;
    for (const QString& w : words) {
      at = line.indexOf(w, at);
      if (at < 0) {
        all = false;
        break;
      }
      at += w.size();
    }
    if (all) return true;
  }
  return false;
}

// The next real print or set-up dialog, answered as a user would by
// `answer` once it is shown.
inline void answerPrintDialogWhenShown(std::function<void(QPrintDialog&)> answer) {
  QTimer::singleShot(0, [answer = std::move(answer)] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QPrintDialog*>(w); dialog && dialog->isVisible()) {
        answer(*dialog);
        return;
      }
  });
}

// The real set-up dialog on the current settings, answered by `answer`.
inline forms::PrinterChoice realSetup(const forms::PrinterChoice& current, std::function<void(QPrintDialog&)> answer) {
  forms::setPrompter(nullptr);
  answerPrintDialogWhenShown(std::move(answer));
  return forms::printerSetupDialog(current);
}

}  // namespace stampatest
