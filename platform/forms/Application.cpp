/*
 * Sets up Qt's process-wide state and drives a main window from first show to exit code.
 * prepareApplication changes the application object, the default locale and the icon theme, so it
 * has to run after the QApplication is built and before icons are looked up. actionIcon turns a
 * caption into a theme name and passes it to themeIcon, which reads that global theme. runMainForm
 * destroys the forms on both of its ways out.
 */
#include "platform/forms/Application.h"

#include "platform/forms/Form.h"
#include "platform/forms/Prompts.h"
#include "platform/regional/Regional.h"

#include <QApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStringList>
#include <QTranslator>

namespace forms {

namespace {

// Loads one catalogue of Qt's translations into the application; the
// translator lives as long as the program.
bool loadQtCatalogue(const QString& name) {
  // The application object is the parent and deletes the translator at its own end;
  // installTranslator takes no ownership.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QLocale(QLocale::Italian, QLocale::Italy), name, QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(translator))
    return true;
  // Reached when loading or installing fails; without the delete, the unused translator would stay
  // with its parent until exit.
  delete translator;
  return false;
}

}  // namespace

bool prepareApplication(const QString& programName) {
  QCoreApplication::setApplicationName(programName);
  QLocale::setDefault(regional::locale());
  // "qt" gathers the catalogues of Qt's modules; "qtbase" alone holds the
  // dialogs and the widgets.
  const bool translated = loadQtCatalogue(QStringLiteral("qt")) || loadQtCatalogue(QStringLiteral("qtbase"));
  // The desktop's icon folders, which not every platform plug-in adds.
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    const QString icons = folder + QStringLiteral("/icons");
    if (!paths.contains(icons)) paths << icons;
  }
  // This call replaces the whole list, which is why paths starts from the current folders and only
  // gains those not yet in it.
  QIcon::setThemeSearchPaths(paths);
  QIcon::setThemeName(QString::fromUtf16(kIconTheme));
  return translated;
}

int showProgramNotAvailable(const QString& programName) {
  showMessage(QStringLiteral("Il programma %1 non è ancora disponibile in questa versione di Velmora.").arg(programName),
              programName);
  return 0;
}

QIcon themeIcon(const QString& name) { return QIcon::fromTheme(name); }

QIcon actionIcon(const QString& caption) {
  static const QHash<QString, QString> names = {
      {QStringLiteral("Indietro"), QStringLiteral("go-previous")},
      {QStringLiteral("Avanti"), QStringLiteral("go-next")},
      {QStringLiteral("Modifica"), QStringLiteral("document-properties")},
      {QStringLiteral("Aiuto"), QStringLiteral("help-browser")},
      {QStringLiteral("Salva"), QStringLiteral("document-save")},
      {QStringLiteral("Aggiungi"), QStringLiteral("list-add")},
      {QStringLiteral("+"), QStringLiteral("list-add")},
      {QStringLiteral("Elimina"), QStringLiteral("edit-delete")},
      {QStringLiteral("-"), QStringLiteral("list-remove")},
      {QStringLiteral("Annulla"), QStringLiteral("edit-undo")},
      {QStringLiteral("Ricarica"), QStringLiteral("view-refresh")},
      {QStringLiteral("Aggiorna"), QStringLiteral("view-refresh")},
      {QStringLiteral("Stampa"), QStringLiteral("document-print")},
      {QStringLiteral("Anteprima"), QStringLiteral("document-print-preview")},
      {QStringLiteral("Cerca"), QStringLiteral("edit-find")},
      {QStringLiteral("Esci"), QStringLiteral("system-log-out")},
      {QStringLiteral("Apri"), QStringLiteral("document-open")},
      {QStringLiteral("Chiudi"), QStringLiteral("window-close")},
  };
  // The match is exact and case-sensitive once outer spaces are trimmed: " Salva " gives
  // document-save, while "salva" gives an empty name and so an empty icon.
  const QString name = names.value(caption.trimmed());
  return name.isEmpty() ? QIcon() : themeIcon(name);
}

int runMainForm(Form& mainForm, const std::function<bool()>& endedAtStart) {
  mainForm.showModeless();
  // Asked only after the window is shown, because showing it may end the program. A quit requested
  // before exec has no effect, so entering the loop then could leave it running.
  if (endedAtStart()) {
    destroyAllForms();
    return 0;
  }
  const int code = QApplication::exec();
  destroyAllForms();
  return code;
}

}  // namespace forms
