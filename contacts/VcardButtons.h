#pragma once
// "Esporta Vcard" and "Importa Vcard" of the customer list (frmClienti) and
// the supplier list (Fornitori): the lists' btEsportaVCardClick and
// btImportaVCardClick call these with their party (and, for the export, the
// Ids of the rows selected in the grid, in the grid's order).

#include "contacts/VcardExchange.h"

#include <QList>

namespace contacts {

// "Attenzione devi selezionare i contatti da Esportare" without ids; else
// the cards written to the file chosen in the save dialog ("Vcard|*.vcf"),
// ".vcf" added to a name without extension. Nothing written on cancel.
void ExportVcards(VcardParty party, const QList<int>& selectedIds);

// The file chosen in the open dialog imported by opzioni.AzioneImportazioneVCard
// (asking per duplicate when it is 0); afterwards the list's query
// (Table7 / Table9), the town query Table8 and the category query are
// unfiltered and the list's query requeried. Nothing changes on cancel.
void ImportVcards(VcardParty party);

}  // namespace contacts
