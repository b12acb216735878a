/*
 * Builds a record form's tool bar from left to right and stores each button in a pointer the form
 * can reach later. The buttons are created first and the common handlers connected last, as the
 * connections read those stored pointers.
 */
#include "shipments/RecordToolBar.h"

#include <QToolButton>

namespace shipments {

void DeclareRecordToolBar(forms::Builder& ui, MasterRecordForm& form, std::initializer_list<ToolButtonSpec> own,
                          bool helpButton) {
  auto bar = ui.toolBar();
  form.spdAnnulla = bar.button(QStringLiteral("spdAnnulla"), QStringLiteral("Annulla"),
                               QStringLiteral("Torna indietro senza salvare"));
  form.spdSalva = bar.button(QStringLiteral("spdSalva"), QStringLiteral("Salva"),
                             QStringLiteral("Sava le modifiche effettuate"));
  // Each spec's button must point at a live pointer: it is written here, then read back for the
  // connection.
  for (const ToolButtonSpec& b : own) {
    *b.button = bar.button(QString::fromLatin1(b.name), QString::fromUtf8(b.caption), QString::fromUtf8(b.hint));
    forms::on(*b.button, &QToolButton::clicked, &form, b.click);
  }
  if (helpButton) form.spdHelp = bar.button(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"));
  form.spdIndietro = bar.button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
  form.spdAnnulla->hide();
  form.spdSalva->hide();
  MasterRecordForm* f = &form;
  forms::on(form.spdAnnulla, &QToolButton::clicked, f, [f] { f->spdAnnullaClick(); });
  forms::on(form.spdSalva, &QToolButton::clicked, f, [f] { f->spdSalvaClick(); });
  // Without helpButton the pointer keeps its earlier value, so it must be null on entry for this
  // test to skip the connection.
  if (form.spdHelp) forms::on(form.spdHelp, &QToolButton::clicked, f, [f] { f->spdHelpClick(); });
  forms::on(form.spdIndietro, &QToolButton::clicked, f, [f] { f->spdIndietroClick(); });
}

}  // namespace shipments
