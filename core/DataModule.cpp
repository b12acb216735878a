/*
 * Builds the data module from one list: SharedQueries.def is expanded here into kCatalogue and in
 * the class into the member pointers, so both name the same queries. The constructor walks the
 * catalogue, creates each query with its data source, and stores them in the named members and in
 * shared_, which lookup by name and the destructor use. For a print, the program-wide request, the
 * current rows of the shared queries and the dialog boxes are gathered and passed to the hand-off.
 */
#include "core/DataModule.h"

#include "core/ComputerName.h"
#include "core/ProgramState.h"
#include "platform/forms/DataSource.h"
#include "platform/forms/ErrorGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

namespace {

// The two pointers to members say which fields of the form an entry fills, so one constructor loop
// serves the whole catalogue.
struct CatalogueEntry {
  archive::Query* Tform_DB::*query;
  forms::DataSource* Tform_DB::*source;
  const char16_t* name;
  const char16_t* sourceName;
  SharedQueryGroup group;
  std::array<const char16_t*, 4> lines;  // nullptr after the last line
};

// The shared queries with their default SQL text, line by line.
#define VELMORA_SHARED_QUERY(query, source, group, ...) \
  {&Tform_DB::query, &Tform_DB::source, u"" #query, u"" #source, SharedQueryGroup::group, {__VA_ARGS__}},
// The object names are made from the member names themselves, so the entry for Table7 is also
// found under the text "Table7". The order here becomes the order of shared_. An entry has room
// for four SQL lines; slots left out are nullptr.
const CatalogueEntry kCatalogue[] = {
#include "core/SharedQueries.def"

};
#undef VELMORA_SHARED_QUERY

QStringList linesOf(const CatalogueEntry& entry) {
  QStringList lines;
  for (const char16_t* line : entry.lines)
    if (line != nullptr) lines << QString::fromUtf16(line);
  return lines;
}

const QString kPictureDialogFilter = QStringLiteral("JPEG Images (*.jpg)|*.jpg| Bitmap Images (*.bmp)|*.BMP");

}  // namespace

QString PictureDialog::Execute(const QString& startFolder, const QString& fileName) const {
  forms::FileRequest request;
  request.kind = kind;
  request.title = Title;
  request.filter = Filter;
  request.startFolder = startFolder;
  request.fileName = fileName;
  request.defaultExt = DefaultExt;
  return forms::prompter().file(request);
}

QIcon DocumentIcons::icon(int index) const {
  // The second modulo brings negative indexes into range: -1 % 16 is -1 in C++, and adding 16
  // gives slot 15. Index 17 gives slot 1.
  const int slot = ((index % kCount) + kCount) % kCount;
  QPixmap picture(kSize, kSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::darkGray, 1));
  // Spreads the slots over the hue circle: slot 1 gets hue 22, slot 15 gets 337, so the hue stays
  // below 360.
  painter.setBrush(QColor::fromHsv(slot * 360 / kCount, 110, 235));
  // The half-pixel offsets make the one-pixel outline cover whole pixels instead of blurring over
  // two.
  painter.drawRoundedRect(QRectF(7.5, 3.5, 25, 33), 3, 3);
  painter.setPen(QPen(Qt::darkGray, 2));
  // Text strokes at heights 12, 18, 24 and 30, inside the sheet, which ends at 36.5.
  for (int line = 0; line < 4; ++line) painter.drawLine(12, 12 + line * 6, 28, 12 + line * 6);
  painter.end();
  return QIcon(picture);
}

// The connection is made in the initialiser list because the queries created below need it.
// Connessione is a plain pointer to it; connection_ keeps the ownership.
Tform_DB::Tform_DB(QWidget* parent) : forms::Form(parent), connection_(std::make_unique<archive::Connection>()) {
  setObjectName(QStringLiteral("form_DB"));
  setCaption(QStringLiteral("databases"));
  setPlacement(Placement::Centred);
  resize(1489, 846);

  Connessione = connection_.get();
  Connessione->setObjectName(QStringLiteral("Connessione"));

  shared_.reserve(static_cast<qsizetype>(std::size(kCatalogue)));
  for (const CatalogueEntry& entry : kCatalogue) {
    auto* query = new archive::Query(Connessione, this);
    query->setObjectName(QString::fromUtf16(entry.name));
    query->setSql(linesOf(entry));
    query->setFiltered(true);
    auto* source = new forms::DataSource(query, this);
    source->setObjectName(QString::fromUtf16(entry.sourceName));
    // The named member and the shared_ entry point to the same query, so a filter set through
    // Table7 is also seen by code that found it by name.
    this->*entry.query = query;
    this->*entry.source = source;
    // The SQL text is recorded before any window can change it, so defaultSql keeps the
    // catalogue's version.
    shared_.append({query->objectName(), source->objectName(), entry.group, query->sql(), query, source});
  }

  auto* layout = new QVBoxLayout(this);
  cmdFiltri = new QPushButton(QStringLiteral("Filtri"), this);
  cmdFiltri->setObjectName(QStringLiteral("cmdFiltri"));
  Button2 = new QPushButton(QStringLiteral("crea testo"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  QFont bold = Button2->font();
  bold.setBold(true);
  Button2->setFont(bold);
  Memo1 = new QPlainTextEdit(QStringLiteral("Memo1"), this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  layout->addWidget(cmdFiltri);
  layout->addWidget(Button2);
  layout->addWidget(Memo1);
  forms::on(cmdFiltri, &QPushButton::clicked, this, [this] { cmdFiltriClick(); });
  forms::on(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  PrinterLaunch = core::ReportPrinterLaunch::forRunningProgram();
  // Set after the assignment above, which replaces the whole PrinterLaunch and would wipe it out.
  PrinterLaunch.exportWait = core::ExportWaitWindow;
}

// connection_ is destroyed right after this body, while Qt deletes child objects later, in the
// base class destructor. Left to Qt, the queries would outlive their connection. A child deleted
// by hand leaves its parent's list, so none is deleted twice. The sources go first because each
// was built on its query.
Tform_DB::~Tform_DB() {
  // The queries go before the connection they run on.
  for (const SharedQuery& s : shared_) delete s.source;
  for (const SharedQuery& s : shared_) delete s.query;
  shared_.clear();
}

// The result points into shared_, which stays unchanged from the end of the constructor until the
// destructor, so it is valid as long as the form is.
const Tform_DB::SharedQuery* Tform_DB::sharedQuery(const QString& name) const {
  for (const SharedQuery& s : shared_)
    if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

// Reads the catalogue and not shared_, so it needs no form.
QStringList Tform_DB::DefaultSql(const QString& queryName) {
  for (const CatalogueEntry& entry : kCatalogue)
    if (queryName.compare(QString::fromUtf16(entry.name), Qt::CaseInsensitive) == 0) return linesOf(entry);
  return {};
}

int Tform_DB::SharedQueryCount() { return static_cast<int>(std::size(kCatalogue)); }

void Tform_DB::FormCreate() {
  // CurrentReportInputs passes this name on, so it must be set before the first print.
  core::ComputerName = core::ReadComputerName();

  OpenPictureDialog.kind = forms::FileDialogKind::OpenPicture;
  OpenPictureDialog.Title = QStringLiteral("Carica immagine..");
  OpenPictureDialog.DefaultExt = QStringLiteral("JPG");
  OpenPictureDialog.Filter = kPictureDialogFilter;
  OpenPictureDialog.HideReadOnly = true;
  OpenPictureDialog.FileMustExist = true;

  SavePictureDialog.kind = forms::FileDialogKind::SavePicture;
  SavePictureDialog.Title = QStringLiteral("Salva Immagine con nome..");
  SavePictureDialog.DefaultExt = QStringLiteral("JPG");
  SavePictureDialog.Filter = kPictureDialogFilter;
  SavePictureDialog.HideReadOnly = false;
  SavePictureDialog.FileMustExist = false;

  // Qt gives the path with forward slashes; converted first, a Windows path yields "C:\" and not
  // "C:/".
  core::ProgramDrive = ProgramDriveOf(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
}

// Replaces whatever filter a window had set on the queries named here. Table9 and TablePersonale
// go back to hiding rows marked Annullato; the others lose their filter. Queries not named, such
// as TableSpedizioni, keep theirs.
void Tform_DB::cmdFiltriClick() {
  for (archive::Query* q : {Table2, Table3, Table4, Table5, Table7}) q->setFilter(QString());
  Table9->setFilter(QStringLiteral("Annullato = false"));
  for (archive::Query* q : {TableIva, Table11, Table12}) q->setFilter(QString());
  TablePersonale->setFilter(QStringLiteral("Annullato = false"));
  for (archive::Query* q :
       {Table16, TableVettore, TableNotaCredito, TableModPaga, TableNCRighe, TableFatturaStorico,
        TableFatturaScadenze, TableMovimentiCarico, TableProvince, TableRegioni, TableModelli,
        TableMovimentiCaricoTestata, TableAspetto, TablePorto, TableCategoriaClienti, TableCategorieFornitori,
        TablePersonalizzazioni, TableSerieFatturazione, TableColori, TableVetture, TableVeicoli, TableUnitaMisura,
        TableNazioni, TableVettureSchede, TableVettureScadenze, TableTipoDocumenti, TableContabilitaConti,
        TableContabilitaRaggruppamenti, TableContabilitaClassi})
    q->setFilter(QString());
}

// Takes the row each query stands on now, so callers must move the queries to the wanted rows
// first. The dialog boxes come as last written to PrintDialogs.
core::ReportInputs Tform_DB::CurrentReportInputs() {
  core::ReportInputs in;
  in.ComputerName = core::ComputerName;
  in.opzioni = core::OpzioniOf(*TableOpzioni);
  in.Table3 = core::CurrentRowOf(*Table3);
  in.Table7 = core::CurrentRowOf(*Table7);
  in.Table9 = core::CurrentRowOf(*Table9);
  in.Table16 = core::CurrentRowOf(*Table16);
  in.TableNotaCredito = core::CurrentRowOf(*TableNotaCredito);
  in.TableGiacenze = core::CurrentRowOf(*TableGiacenze);
  in.TableSpedizioni = core::CurrentRowOf(*TableSpedizioni);
  in.TableBorderau = core::CurrentRowOf(*TableBorderau);
  in.TableDistinteUscita = core::CurrentRowOf(*TableDistinteUscita);
  in.TableDistinteResiTestata = core::CurrentRowOf(*TableDistinteResiTestata);
  in.TableRimesseTestata = core::CurrentRowOf(*TableRimesseTestata);
  in.TableBuoni = core::CurrentRowOf(*TableBuoni);
  in.TableVetture = core::CurrentRowOf(*TableVetture);
  in.TablePersonale = core::CurrentRowOf(*TablePersonale);
  in.TableEsportazioni = core::CurrentRowOf(*TableEsportazioni);
  in.TableSpedizioniPagamenti = core::CurrentRowOf(*TableSpedizioniPagamenti);
  in.frmPrimaNotaStampaBanca = PrintDialogs.frmPrimaNotaStampaBanca;
  in.frmPrimaNotaStampaMese = PrintDialogs.frmPrimaNotaStampaMese;
  in.frmStampaPrimaNotaSituazioneClienti = PrintDialogs.frmStampaPrimaNotaSituazioneClienti;
  in.frmStampaPrimaNotaSituazioneFornitori = PrintDialogs.frmStampaPrimaNotaSituazioneFornitori;
  return in;
}

core::HandoffResult Tform_DB::Button2Click() {
  return core::RunPrintHandoff(*Connessione, core::CurrentPrintRequest(), CurrentReportInputs(), PrinterLaunch);
}

// Writes straight to the table, past the shared query, whose loaded rows would otherwise still
// show the old bank.
void Tform_DB::UpdateDueDatesBank(int bankId, int documentId) {
  archive::Command command(*Connessione);
  command.setCommandText(QStringLiteral("update FatturaScadenze set Banca_ID = %1 where Fattura_ID = %2")
                             .arg(bankId)
                             .arg(documentId));
  command.execute();
  // A closed query is left closed.
  if (TableFatturaScadenze->active()) TableFatturaScadenze->requery();
}

// Null gives an empty text; a longer memo is cut without any mark.
QString Tform_DB::ConvertiMemo(const QVariant& value) {
  return value.isNull() ? QString() : value.toString().left(100);
}

QString ProgramDriveOf(const QString& programPath) { return programPath.left(3); }
