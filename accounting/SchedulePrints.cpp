/*
 * Builds a menu form whose print buttons differ only in the report number they select. A click
 * puts that number into core::ReportNumber, which belongs to the whole program, and then calls
 * form_DB->Button2Click(); the number has to be in place before that call. The back button only
 * closes the form.
 */
#include "accounting/SchedulePrints.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "platform/forms/Builder.h"

#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

TfrmStampaScadenziario::TfrmStampaScadenziario() {
  setObjectName("frmStampaScadenziario");
  setCaption("Stampa Scadenziario");
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(420, 260);
  forms::Builder ui(this);
  spdIndietro = ui.toolBar().button("spdIndietro", "Indietro");
  // Captures the report number by value: the handler runs after this lambda's parameters are gone,
  // so a reference would dangle. The returned pointer goes into the member that names the button.
  const auto button = [this](forms::Builder& row, const char* name, const char* caption, int report) {
    QPushButton* b = row.button(name, caption);
    forms::on(b, &QPushButton::clicked, this, [report] {
      core::ReportNumber = report;
      form_DB->Button2Click();
    });
    return b;
  };
  auto customers = ui.row();
  SpeedButton2 = button(customers, "SpeedButton2", "Scadenze Clienti", 20);
  SpeedButton1 = button(customers, "SpeedButton1", "Pagamenti Clienti", 21);
  auto suppliers = ui.row();
  SpeedButton3 = button(suppliers, "SpeedButton3", "Scadenze Fornitori", 42);
  SpeedButton4 = button(suppliers, "SpeedButton4", "Pagamenti Fornitori", 43);
  auto situations = ui.row();
  SpeedButton5 = button(situations, "SpeedButton5", "Situazione Clienti", 27);
  SpeedButton6 = button(situations, "SpeedButton6", "Situazione Fornitori", 28);
  auto deadlines = ui.row();
  SpeedButton7 = button(deadlines, "SpeedButton7", "Scadenze Vetture", 51);
  btnPersonale = button(deadlines, "btnPersonale", "Personale Scadenze", 56);
  auto ownerDrivers = ui.row();
  SpeedButton9 = button(ownerDrivers, "SpeedButton9", "Scadenze Padroncini", 82);
  SpeedButton8 = button(ownerDrivers, "SpeedButton8", "Pagamenti Padroncini", 85);
  ui.stretch();
  ui.statusBar();
  // Connected apart from the others because it must leave core::ReportNumber untouched.
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
}
