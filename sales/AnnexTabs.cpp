/*
 * Builds the button bar and grid of two tabs through one shared helper, so both get the same
 * connections and sorting. Each public function supplies its data source from form_DB, its columns
 * and its three actions. Remove and edit are passed as plain functions, while add first asks the
 * caller's callbacks for the current document values.
 */
#include "sales/AnnexTabs.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "sales/DocumentAnnexes.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace sales {

namespace {

// `edit` is connected twice, to its button and to the grid's double click.
AnnexTab declare(forms::Builder& ui, QObject* owner, const AnnexTabNames& names, forms::DataSource* source,
                 std::initializer_list<forms::GridColumn> columns, std::function<void()> remove,
                 std::function<void()> add, std::function<void()> edit) {
  AnnexTab tab;
  auto bar = ui.row();
  tab.remove = bar.sideButton(QStringView(names.remove), u"Elimina", u"Elimina il record");
  tab.add = bar.sideButton(QStringView(names.add), u"Aggiungi", u"Aggiungi un record");
  tab.edit = bar.sideButton(QStringView(names.edit), u"Modifica", u"Modifica il record");
  bar.stretch();
  tab.grid = ui.grid(QStringView(names.grid), source, columns);
  forms::on(tab.remove, &QToolButton::clicked, owner, remove);
  forms::on(tab.add, &QToolButton::clicked, owner, add);
  forms::on(tab.edit, &QToolButton::clicked, owner, edit);
  forms::on(tab.grid, &forms::DbGrid::dblClick, owner, edit);
  // The handler captures this pointer by value: `tab` is a local, so a reference to it would
  // dangle after the return. Sorting goes by field, not heading: "Codice Cig" sorts by CodiceCig.
  forms::DbGrid* grid = tab.grid;
  forms::on(grid, &forms::DbGrid::titleClick, owner, [grid](int column) {
    forms::applyTitleClickSort(*grid->dataSource()->dataSet(), grid->columns().at(column).fieldName);
  });
  return tab;
}

}  // namespace

AnnexTab DeclareOrdersTab(forms::Builder& ui, QObject* owner, const AnnexTabNames& names,
                          std::function<int()> invoiceId, std::function<QDate()> invoiceDate) {
  // The callbacks run at each click on "Aggiungi", so id and date are those of that moment, not of
  // the tab's creation.
  return declare(ui, owner, names, form_DB->SourceOrdiniClienti,
                 {{u"Data"_s, 90}, {u"Numero"_s, 120}, {u"CodiceCig"_s, 120, u"Codice Cig"_s},
                  {u"CodiceCup"_s, 120, u"Codice Cup"_s},
                  {u"CodiceCommessaConvenzione"_s, 200, u"Codice Commessa Convenzione"_s}, {u"Note"_s, 200}},
                 &DeleteOrderReference, [invoiceId, invoiceDate] { AddOrderReference(invoiceId(), invoiceDate()); },
                 &EditOrderReference);
}

AnnexTab DeclareAttachmentsTab(forms::Builder& ui, QObject* owner, const AnnexTabNames& names,
                               std::function<int()> documentId) {
  return declare(ui, owner, names, form_DB->SourceFatturaAllegati,
                 {{u"NomeAttachment"_s, 200, u"Nome"_s}, {u"DescrizioneAttachment"_s, 300, u"Descrizione"_s},
                  {u"PercorsoCompleto"_s, 400, u"Percorso"_s}},
                 &DeleteAttachment, [documentId] { AddAttachment(documentId()); }, &EditAttachment);
}

}  // namespace sales
