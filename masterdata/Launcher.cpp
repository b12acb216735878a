/*
 * Opens the suite's windows by form name, and starts programs and links. Window openers are
 * registered under a name; OpenWindow looks the name up and runs the opener, or shows one shared
 * placeholder window with the title registered for it. Programs and links go through functions
 * that can be replaced, with the system's own way as the fallback. The tables and replacements are
 * shared by the whole process and have no locking. The icon functions at the end draw a lettered
 * tile where the theme has no icon.
 */
#include "masterdata/Launcher.h"

#include "core/Deployment.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Prompts.h"
#include "platform/forms/AddAndChoose.h"
#include "platform/forms/Application.h"
#include "platform/forms/Builder.h"

#include <QDesktopServices>
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// Like the tables below, a local static made on first use, so a registration that runs during the
// start-up of another source file finds it ready whatever the order of initialisation.
ProgramStarter& starter() {
  static ProgramStarter current;
  return current;
}

UrlOpener& urlOpener() {
  static UrlOpener current;
  return current;
}

QHash<QString, WindowOpener>& registry() {
  static QHash<QString, WindowOpener> windows;
  return windows;
}

// Kept apart from the openers because inserting a name again replaces its opener; the count still
// tells that the name was registered more than once.
QHash<QString, int>& registrations() {
  static QHash<QString, int> counts;
  return counts;
}

QHash<QString, QString>& titles() {
  static QHash<QString, QString> list;
  return list;
}

void openPlaceholder(const std::function<void(TfrmNonDisponibile&)>& describe, ShowMode mode) {
  TfrmNonDisponibile* form = frmNonDisponibile;
  // One window stands for all: a modeless one still open gives way.
  if (form->isVisible() && !form->isModal()) form->hide();
  // Runs before the window is shown and before this function returns, so the callers' lambdas may
  // hold references to their own locals.
  describe(*form);
  if (mode == ShowMode::Modal)
    form->showModal();
  else
    form->showModeless();
}

bool startDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments, core::ProgramsFolder());
}

}  // namespace

void SetProgramStarter(ProgramStarter start) { starter() = std::move(start); }

void StartProgram(const QString& programFileName, const QStringList& arguments) {
  // The two parts are joined as they are, so ProgramsFolder() has to end with a separator.
  const QString program = core::ProgramsFolder() + programFileName;
  const ProgramStarter& start = starter() ? starter() : ProgramStarter(startDetached);
  start(program, arguments);
}

void SetUrlOpener(UrlOpener open) { urlOpener() = std::move(open); }

// An installed opener takes the place of the desktop's entirely, and its result is returned as is;
// setting an empty one brings the desktop's back.
bool OpenWithAssociatedProgram(const QUrl& url) {
  if (urlOpener()) return urlOpener()(url);
  return QDesktopServices::openUrl(url);
}

void RegisterWindow(WindowName formName, WindowOpener open) {
  registry().insert(formName.text(), std::move(open));
  ++registrations()[formName.text()];
}

bool IsWindowRegistered(WindowName formName) { return registry().contains(formName.text()); }

int WindowRegistrations(WindowName formName) { return registrations().value(formName.text()); }

void RegisterWindowTitle(WindowName formName, const QString& title) { titles().insert(formName.text(), title); }

QString WindowTitle(const QString& formName) { return titles().value(formName); }

void OpenWindow(WindowName formName, ShowMode mode) {
  const QString name = formName.text();
  const auto found = registry().constFind(name);
  if (found != registry().constEnd())
    (*found)(mode);
  else
    openPlaceholder([&name](TfrmNonDisponibile& form) { form.setTarget(name); }, mode);
}

// The list is read afresh before the search, so a row deleted in the meantime is noticed instead
// of opened. locate leaves the list on the row found, which is how the window gets its record.
// True means that the window was opened, not that anything was saved in it.
bool OpenRecordWindow(archive::Query& list, const QString& field, const QVariant& value, WindowName window) {
  if (!list.active())
    list.open();
  else
    list.requery();
  if (!list.locate(field, value)) {
    forms::showMessage(QString::fromUtf16(core::kDeletedElsewhere), QString::fromUtf16(core::kPostFailedCaption));
    return false;
  }
  OpenWindow(window, ShowMode::Modal);
  return true;
}

void AddThroughWindow(forms::DbLookupComboBox* box, WindowName formName) {
  // The name is captured by value, so the callback does not depend on this call's argument.
  forms::addAndChoose(box, [formName] { OpenWindow(formName, ShowMode::Modal); });
}

void OpenNotAvailable(const QString& title, ShowMode mode) {
  openPlaceholder([&title](TfrmNonDisponibile& form) { form.setTitle(title); }, mode);
}

TfrmNonDisponibile::TfrmNonDisponibile(QWidget* parent) : forms::Form(parent) {
  setObjectName("frmNonDisponibile");
  setCaption("Funzione non disponibile");
  setPlacement(Placement::Centred);
  forms::Builder ui(this);
  Label1 = ui.label("Label1", "Questa funzione non è ancora disponibile");
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Label2 = ui.label("Label2", QString());
  spdIndietro = ui.button("spdIndietro", "Indietro");
  forms::on(spdIndietro, &QPushButton::clicked, this, [this] { close(); });
  resize(360, 120);
}

void TfrmNonDisponibile::setTarget(const QString& formName) {
  setTitle(WindowTitle(formName));
  // Set after setTitle, which clears the target; in the other order the name would be lost.
  target_ = formName;
}

void TfrmNonDisponibile::setTitle(const QString& title) {
  // A title given directly belongs to no registered name, so a target left from an earlier use of
  // this shared window is dropped.
  target_.clear();
  Label2->setText(title);
  setCaption(title.isEmpty() ? u"Funzione non disponibile"_s : title);
}

QIcon LauncherIcon(const QString& text, const QColor& colour, int size) {
  QPixmap pixmap(size, size);
  // A new pixmap's content is undefined, so the corners outside the rounded square must be cleared
  // first.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath square;
  const qreal margin = size / 20.0;
  square.addRoundedRect(QRectF(margin, margin, size - 2 * margin, size - 2 * margin), size / 6.0, size / 6.0);
  painter.fillPath(square, colour);
  painter.setPen(colour.darker(140));
  painter.drawPath(square);
  QFont font;
  font.setBold(true);
  // Longer texts get a smaller letter to fit the tile: at size 40, one character is 20 pixels high
  // and two or more are 16.
  font.setPixelSize(text.size() > 1 ? size * 2 / 5 : size / 2);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, text);
  painter.end();
  return QIcon(pixmap);
}

// An empty theme name goes straight to the tile, as does a name for which the theme gives a null
// icon.
QIcon ThemeOrTileIcon(const QString& themeName, const QString& text, const QColor& colour, int size) {
  const QIcon themed = themeName.isEmpty() ? QIcon() : forms::themeIcon(themeName);
  return themed.isNull() ? LauncherIcon(text, colour, size) : themed;
}

}  // namespace shell
