/*
 * Gives the editor's windows their common helpers: limits for number boxes, the "?" button, a grid
 * with its bar of row buttons, maroon labels and the keyboard set-up. BoundByTheFile goes from an
 * element name through a table to a schema type, and from that type to the limits set on the box.
 * MarkRequired and ApplyEditorKeyboard search the window's existing children, so they must run
 * after the controls they concern have been made.
 */
#include "einvoiceeditor/EditorConventions.h"

#include "einvoice/FatturaPaCheck.h"
#include "einvoiceeditor/PickLists.h"
#include "platform/forms/DataControls.h"

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QToolButton>

namespace quintelo {

namespace {

// The schema type of each number field of the body and its blocks, by the
// element the export writes it as.
std::optional<einvoice::PaType> NumberTypeOf(const QString& field) {
  using einvoice::PaType;
  // Built on the first call and kept. A key must match the whole name: ImportoPagamento is an
  // Amount while plain Importo is a Decimal, and a new number field gets no limits until it is
  // added here.
  static const QHash<QString, PaType> types = {
      {QStringLiteral("ImportoTotaleDocumento"), PaType::Amount},
      {QStringLiteral("DatiGenerali_DatiBollo_ImportoBollo"), PaType::Amount},
      {QStringLiteral("ImportoRitenuta"), PaType::Amount},
      {QStringLiteral("SpeseAccessorie"), PaType::Amount},
      {QStringLiteral("ImponibileImporto"), PaType::Amount},
      {QStringLiteral("Imposta"), PaType::Amount},
      {QStringLiteral("ImportoContributoCassa"), PaType::Amount},
      {QStringLiteral("ImponibileCassa"), PaType::Amount},
      {QStringLiteral("ImportoPagamento"), PaType::Amount},
      {QStringLiteral("ScontoPagamentoAnticipato"), PaType::Amount},
      {QStringLiteral("PenalitaPagamentiRitardati"), PaType::Amount},
      {QStringLiteral("Arrotondamento"), PaType::Decimal},
      {QStringLiteral("PrezzoUnitario"), PaType::Decimal},
      {QStringLiteral("PrezzoTotale"), PaType::Decimal},
      {QStringLiteral("Importo"), PaType::Decimal},
      {QStringLiteral("RiferimentoNumero"), PaType::Decimal},
      {QStringLiteral("Quantita"), PaType::Quantity},
      {QStringLiteral("Percentuale"), PaType::Rate},
      {QStringLiteral("AliquotaIva"), PaType::Rate},
      {QStringLiteral("AliquotaRitenuta"), PaType::Rate},
      {QStringLiteral("AlCassa"), PaType::Rate},
      {QStringLiteral("PesoLordo"), PaType::Weight},
      {QStringLiteral("PesoNetto"), PaType::Weight},
      {QStringLiteral("NumeroColli"), PaType::Packages},
      {QStringLiteral("NumeroLinea"), PaType::LineNumber},
      {QStringLiteral("RiferimentoNumeroLinea"), PaType::LineNumber},
      {QStringLiteral("RiferimentoFase"), PaType::Phase},
      {QStringLiteral("GiorniTerminiPagamento"), PaType::Days},
  };
  const auto found = types.constFind(field);
  if (found == types.cend()) return std::nullopt;
  return *found;
}

}  // namespace

// The box is left alone in two cases: its field is not in the table, as with a date or a text, or
// its type has no bounds. The message for a refused number comes with the bounds, not from the
// caller.
void BoundByTheFile(forms::DbEdit* box, const QString& field, const QString& name) {
  const std::optional<einvoice::PaType> type = NumberTypeOf(field);
  if (!type) return;
  if (const std::optional<einvoice::PaNumberBounds> bounds = einvoice::NumberBoundsOf(*type))
    box->setBounds(bounds->low, bounds->high, name, bounds->problem);
}

QToolButton* FieldHelpButton(forms::Builder& row, const QString& controlName, const QString& elementNumber) {
  QToolButton* button = row.sideButton(QStringLiteral("spdHelp") + controlName, QStringLiteral("?"), elementNumber);
  // The number is captured by value, because the click comes after this call has returned and its
  // reference parameter has gone.
  forms::on(button, &QToolButton::clicked, button, [elementNumber] { ShowFieldDescription(elementNumber); });
  return button;
}

BlockControls DeclareBlock(forms::Builder& block, const QString& grid, forms::DataSource* source,
                           const std::vector<forms::GridColumn>& columns, const QString& deleteButton,
                           const QString& addButton, const QString& editButton) {
  // The bar is laid out above the grid but its buttons are made after it:
  // each stands beside the control made just before it.
  BlockControls c{block.row()};
  // The grid is made with no columns and given them afterwards, as the caller's list is a vector
  // filled at run time.
  c.grid = block.grid(grid, source, {});
  c.grid->setColumns(QList<forms::GridColumn>(columns.begin(), columns.end()));
  c.remove = c.bar.sideButton(deleteButton, QStringLiteral("-"), QStringLiteral("Elimina"));
  c.add = c.bar.sideButton(addButton, QStringLiteral("+"), QStringLiteral("Aggiungi"));
  c.open = c.bar.sideButton(editButton, QStringLiteral("..."), QStringLiteral("Modifica"));
  return c;
}

void MarkRequired(QWidget* form, QWidget* control) {
  // The label is found by name alone: DBEdit1 looks for a child of the form called DBEdit1_label.
  // A control without such a label is passed over, but the control itself must not be null.
  if (auto* label = form->findChild<QLabel*>(control->objectName() + QStringLiteral("_label"))) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kRequiredLabelColour);
    label->setPalette(palette);
  }
}

void MarkRequired(QWidget* form, std::initializer_list<QWidget*> controls) {
  for (QWidget* control : controls) MarkRequired(form, control);
}

void ApplyEditorKeyboard(QWidget* window) {
  for (auto* lookup : window->findChildren<forms::DbLookupComboBox*>()) forms::setKeyNavigation(lookup, false);
  for (auto* check : window->findChildren<QCheckBox*>()) forms::setKeyNavigation(check, false);
  for (auto* edit : window->findChildren<forms::DbEdit*>()) edit->setDecimalKey(false);
}

}  // namespace quintelo
