#pragma once
// The reference list of the codes for which the exchange system rejects an
// electronic invoice (PA_Errori through the shared query
// TableErroriScartoFatturazioneElettronica), filtered by code and title as
// the user types, and the read-only view of one code.

#include "platform/forms/Builder.h"

#include <QString>

class QLineEdit;
class QMenu;
class QToolButton;

namespace einvoice {

// The list's filter: "Codice like '<code>*'" and "Titolo like '<title>*'"
// for the boxes neither empty nor "*", apostrophes doubled, joined with
// " and "; "" when neither counts.
QString RejectionFilterText(const QString& code, const QString& title);

class TfrmGrigliaErroriFatturazioneElettronica : public forms::Form {
  Q_OBJECT
 public:
  TfrmGrigliaErroriFatturazioneElettronica();

  QToolButton* spdHelp = nullptr;
  QToolButton* spdRicarica = nullptr;
  QToolButton* spdIndietro = nullptr;
  QToolButton* spdAvanti = nullptr;
  QLineEdit* Edit2 = nullptr;  // Codice
  QLineEdit* Edit4 = nullptr;  // Titolo
  forms::DbGrid* DBGrid1 = nullptr;
  QMenu* PopupMenu1 = nullptr;

  // Every change of either box: the filter rebuilt from both.
  void Edit2Change();
  // "Avanti" and the double click: the detail on the current code.
  void spdAvantiClick();
  void spdRicaricaClick();
  void DBGrid1TitleClick(int column);
};

class TfrmDettaglioErroriFatturazioneElettronica : public forms::Form {
  Q_OBJECT
 public:
  TfrmDettaglioErroriFatturazioneElettronica();

  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;
  forms::DbText* DBText1 = nullptr;  // Codice
  forms::DbText* DBText2 = nullptr;  // Titolo
  forms::DbText* DBText3 = nullptr;  // Descrizione
  forms::DbText* DBText4 = nullptr;  // Suggerimenti
};

inline forms::Global<TfrmGrigliaErroriFatturazioneElettronica> frmGrigliaErroriFatturazioneElettronica;
inline forms::Global<TfrmDettaglioErroriFatturazioneElettronica> frmDettaglioErroriFatturazioneElettronica;

// The main window's "Errori di scarto Fattura Elettronica": both boxes and
// the filter emptied, the list shown modally.
void ShowRejectionCodes();

}  // namespace einvoice
