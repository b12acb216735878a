/*
 * Carries contact cards between the file dialogs and the archive. Export reads the records first
 * and then asks for a file; import reads the file, hands its cards to ImportVcardList and puts the
 * shared list queries back in order on the way out. The party decides which queries are involved.
 */
#include "contacts/VcardButtons.h"

#include "core/DataModule.h"
#include "core/TextFiles.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Behaviour.h"
#include "platform/forms/Prompts.h"

#include <QApplication>
#include <QProgressDialog>

namespace contacts {

namespace {

const QString kVcardFilter = QStringLiteral("Vcard|*.vcf");
constexpr int kProgressAfterMs = 500;  // a short import shows no bar

// Without a row in opzioni the answer is 0, which DuplicateActionOf turns into asking the user.
int storedDuplicateAction() {
  archive::Query q(form_DB->Connessione);
  q.setSql(QStringLiteral("select AzioneImportazioneVCard from opzioni"));
  q.open();
  return q.isEmpty() ? 0 : q.field(0).asInteger();
}

}  // namespace

void ExportVcards(VcardParty party, const QList<int>& selectedIds) {
  if (selectedIds.isEmpty()) {
    forms::showMessage(QStringLiteral("Attenzione devi selezionare i contatti da Esportare"),
                       QStringLiteral("Messaggio di errore"));
    return;
  }
  QList<core::Vcard4> cards;
  {
    forms::BusyCursor busy;
    cards = VcardsOfRecords(*form_DB->Connessione, party, selectedIds);
  }
  QString path = forms::saveFileDialog(kVcardFilter);
  if (path.isEmpty()) return;
  // A typed "contatti" becomes "contatti.vcf", while "contatti.txt" keeps its own extension.
  if (core::FileExtension(path).isEmpty()) path += QStringLiteral(".vcf");
  core::WriteVcardFile(path, cards);
}

void ImportVcards(VcardParty party) {
  const QString path = forms::openFileDialog(kVcardFilter);
  if (path.isEmpty()) return;
  const QList<core::Vcard4> cards = core::ReadVcardFile(path);
  const bool customers = party == VcardParty::Customer;
  archive::Query* list = customers ? form_DB->Table7 : form_DB->Table9;
  archive::Query* categories = customers ? form_DB->TableCategoriaClienti : form_DB->TableCategorieFornitori;
  // The list shows every row afterwards, also when the archive stopped the
  // import half-way.
  struct Restore {
    // The destructor does the work, so it runs on a normal end and on an exception alike. Filters
    // go before the requery, and an archive error is caught because one leaving a destructor
    // during unwinding would end the program.
    archive::Query* list;
    archive::Query* categories;
    ~Restore() {
      list->enableControls();
      try {
        for (archive::Query* q : {categories, form_DB->Table8, list}) q->setFilter(QString());
        if (list->active()) list->requery();
      } catch (const archive::ArchiveError&) {
        // The import's own error is the one the user sees.
      }
    }
  } restore{list, categories};
  // Comes after restore is built, so its destructor is there to enable the controls again.
  list->disableControls();
  forms::BusyCursor busy;
  // A long file shows how far the import is.
  QProgressDialog bar(QStringLiteral("Importazione dei contatti in corso..."), QString(), 0,
                      static_cast<int>(cards.size()), QApplication::activeWindow());
  bar.setObjectName(QStringLiteral("VcardProgress"));
  bar.setWindowTitle(QStringLiteral("Importa Vcard"));
  bar.setWindowModality(Qt::WindowModal);
  bar.setMinimumDuration(kProgressAfterMs);
  ImportVcardList(
      *form_DB->Connessione, party, cards, DuplicateActionOf(storedDuplicateAction()),
      [](const QString& question) { return forms::askYesNo(question, QStringLiteral("Messaggio di avviso")); },
      [&bar](int card, int) { bar.setValue(card); });
  // The import reports the card it is starting, so three cards give 0, 1 and 2; this final 3
  // reaches the maximum and lets the bar close.
  bar.setValue(static_cast<int>(cards.size()));
}

}  // namespace contacts
